#ifndef HISTORYENTRY_H
#define HISTORYENTRY_H

#include <QList>
#include <QPersistentModelIndex>

// One place in an editor pane's history: the items it showed and the view
// mode they were last shown in. Two entries are the same place when they show
// the same items in the same order, whatever the mode.
struct HistoryEntry
{
    QList<QPersistentModelIndex> items;
    int viewMode = 0;

    bool operator==(const HistoryEntry &other) const { return items == other.items; }
    bool operator!=(const HistoryEntry &other) const { return !(*this == other); }
};

#endif // HISTORYENTRY_H
