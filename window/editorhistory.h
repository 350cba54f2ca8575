#ifndef EDITORHISTORY_H
#define EDITORHISTORY_H

#include "historyentry.h"

#include <QList>

// The browser-like history of an editor pane: the places it showed, oldest
// first, and the one it shows now. Recording a place discards the places
// ahead of the current one; the oldest are dropped beyond the limit. The
// position is -1 exactly when the history is empty.
class EditorHistory
{
public:
    static constexpr int Limit = 200;

    bool isEmpty() const { return m_entries.isEmpty(); }
    int count() const { return m_entries.size(); }
    int position() const { return m_position; }
    const HistoryEntry &at(int index) const { return m_entries.at(index); }
    // Null while the history is empty.
    const HistoryEntry *current() const;

    void record(const HistoryEntry &entry);
    // Keeps the mode the current place is shown in; nothing while empty.
    void setCurrentMode(int viewMode);
    // Steps to the next or previous place, never beyond the ends; false
    // (and nothing done) while empty.
    bool next();
    bool previous();
    bool canGoForward() const { return m_position >= 0 && m_position < m_entries.size() - 1; }
    bool canGoBack() const { return m_position > 0; }

    // After items left the project: drops them from every place, removes the
    // places left without items and places equal to the one before them, and
    // keeps the position on the same place or the one before it.
    void clean();

private:
    void removeAt(int index);

    QList<HistoryEntry> m_entries;
    int m_position = -1;
};

#endif // EDITORHISTORY_H
