#include "folprojectmodelpendingsave.h"

#include <QLatin1Char>

// A copy that took in what another program saved leaves the project file as
// that program wrote it: the items it lists are listed, under its titles and
// in its places, with its values, and what this window changed since still
// counts as changed here. Compared with this window's own view, the items it
// took in would pass for ones it made, and another program's later deletion
// of one for none.
void FOLProjectModel::PendingSave::ListedThere::rememberIn(FOLProjectModel *model) const
{
    model->m_listedIDs.clear();
    model->m_listedParents.clear();
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        model->m_listedIDs.insert(it.key(), it.value().section(QLatin1Char('\n'), 2));
        model->m_listedParents.insert(it.key(), places.value(it.key()).parentID);
    }
    if (values)
        model->m_listedValues = values;
    // An item deleted here whose ID that file gives another item is gone
    // from it already.
    for (auto it = model->m_removedIDs.begin(); it != model->m_removedIDs.end();) {
        const auto there = items.constFind(it.key());
        if (there != items.cend() &&
            there->section(QLatin1Char('\n'), 0, 1) != it.value().section(QLatin1Char('\n'), 0, 1)) {
            model->m_removedFiles.remove(it.key());
            it = model->m_removedIDs.erase(it);
        } else {
            ++it;
        }
    }
    model->rememberListedProjectFile();
}
