#include "windows/profile_list_rules.h"

#include "settings/setting_keys.h"

bool IsReservedDescription(const QString& text)
{
    return text == kSetupSection || text == kServerNamesSection || text == kDummyKey;
}

bool DescriptionSortsBefore(const QString& left, const QString& right)
{
    const int ignoringCase = QString::compare(left, right, Qt::CaseInsensitive);
    if (ignoringCase != 0)
        return ignoringCase < 0;
    return QString::compare(left, right, Qt::CaseSensitive) < 0;
}

int SortedInsertIndex(const QStringList& sortedList, const QString& text)
{
    int index = 0;
    while (index < sortedList.size() && !DescriptionSortsBefore(text, sortedList.at(index)))
        ++index;
    return index;
}

int LastServerIndex(const QStringList& list, const QString& lastServer)
{
    int chosen = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) == lastServer)
            chosen = i;
    }
    return chosen;
}

int ExactEntryIndex(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) == text)
            return i;
    }
    return -1;
}

bool IsAnonymousUserName(const QString& text)
{
    return text.trimmed().toUpper() == QLatin1String("ANONYMOUS");
}

QString MainWindowCaption(int major, int minor)
{
    return QStringLiteral("Dropvane! - V ") + QString::number(major) + QLatin1Char('.') + QString::number(minor);
}
