#include "windows/form_font.h"

#include <QStringList>

namespace {

void InstallSubstitutionsOnce()
{
    static const bool installed = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
        QFont::insertSubstitutions(QStringLiteral("Courier New"),
                                   {QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
        QFont::insertSubstitutions(QStringLiteral("Fixedsys"),
                                   {QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("Serif")});
        return true;
    }();
    (void)installed;
}

} // namespace

QFont FormFont(const QString& family, double pointSize, bool bold)
{
    InstallSubstitutionsOnce();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont DefaultFormFont(bool bold)
{
    return FormFont(QStringLiteral("MS Sans Serif"), 8.25, bold);
}
