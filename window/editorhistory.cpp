/*
 * Moves a position through a list of visited places and keeps the two in step whenever entries are
 * added, trimmed or removed.
 */
#include "editorhistory.h"

#include <algorithm>

const HistoryEntry *EditorHistory::current() const
{
    return m_position >= 0 ? &m_entries.at(m_position) : nullptr;
}

void EditorHistory::record(const HistoryEntry &entry)
{
    // With five entries and position 2, the position becomes 3, entries 3 and 4 go, and the new
    // place lands at index 3.
    ++m_position;
    while (m_entries.size() > m_position)
        m_entries.removeLast();
    m_entries.append(entry);
    // Dropping the oldest shifts the rest down, so the position follows: 201 entries at position
    // 200 become 200 at 199.
    while (m_entries.size() > Limit) {
        m_entries.removeFirst();
        --m_position;
    }
}

void EditorHistory::setCurrentMode(int viewMode)
{
    if (m_position >= 0)
        m_entries[m_position].viewMode = viewMode;
}

bool EditorHistory::next()
{
    if (m_position < 0)
        return false;
    // At the last place the position stays put and the result is still true; canGoForward() tells
    // whether a step would move.
    m_position = qMin(m_position + 1, m_entries.size() - 1);
    return true;
}

bool EditorHistory::previous()
{
    if (m_position < 0)
        return false;
    m_position = qMax(m_position - 1, 0);
    return true;
}

void EditorHistory::removeAt(int index)
{
    m_entries.removeAt(index);
    // Removing index 0 while at position 0 gives -1 even if entries remain; clean() puts that
    // right at its end.
    if (m_position >= index)
        --m_position;
}

void EditorHistory::clean()
{
    for (int i = 0; i < m_entries.size();) {
        QList<QPersistentModelIndex> &items = m_entries[i].items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [](const QPersistentModelIndex &item) { return !item.isValid(); }),
                    items.end());
        if (items.isEmpty())
            removeAt(i);
        else
            ++i;
    }
    // Neighbours that have become the same place are one place.
    for (int i = 1; i < m_entries.size();) {
        // Dropping items or a place between two others can leave equal neighbours; the later one
        // goes, and the same index is then tested again.
        if (m_entries.at(i) == m_entries.at(i - 1))
            removeAt(i);
        else
            ++i;
    }
    if (!m_entries.isEmpty() && m_position < 0)
        m_position = 0;
}
