#pragma once

#include "settings/server_names.h"

#include <QString>
#include <QStringList>

// How the description list is ordered and searched. It is filled from DescriptionsFromServerNames
// (settings/server_names.h).

// Descriptions that name the store's own sections or its placeholder key: a profile of such a name would
// share a section with the options, or never be listed again. Compared exactly, as the store does.
bool IsReservedDescription(const QString& text);

// The list sorts as a sorted list box does, ignoring case; descriptions that differ only in case (two
// profiles in the case-sensitive store) follow each other in a fixed order.
bool DescriptionSortsBefore(const QString& left, const QString& right);
// Where text goes in a list kept sorted: after every entry that does not sort after it.
int SortedInsertIndex(const QStringList& sortedList, const QString& text);

// The entry to select at start: the last one equal to lastServer (exactly), else the first.
int LastServerIndex(const QStringList& list, const QString& lastServer);

// Index of the first entry equal to text (exactly, case included), or -1.
int ExactEntryIndex(const QStringList& list, const QString& text);

// The user-name box's anonymous rule: the text, trimmed and in upper case, is "ANONYMOUS".
bool IsAnonymousUserName(const QString& text);

// The main window's caption for a version.
QString MainWindowCaption(int major, int minor);
