// The project actions a selection serves: their connections, and their
// enabled states and texts for what is selected.
#include "folselection.h"

#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"

#include <QAction>

// Ties a set of project actions to a selection, in both directions. The actions' signals are
// connected to the selection's command slots, so a triggered entry works on what is selected; in
// return updateActions() sets enabled states, texts and current label, status and target type from
// the summary. It uses the flags, common values and totals as updateSummary() left them, and asks
// the model afresh only about the current item and the trash. A selection serves one action set at
// a time.
FOLProjectActions *FOLSelection::projectActions() const
{
    return m_projectActions;
}

void FOLSelection::setProjectActions(FOLProjectActions *actions)
{
    if (m_projectActions == actions)
        return;
    // The old set is disconnected before the member changes, because setActionConnections() works
    // on m_projectActions. Passing null ends the service and leaves the old actions in the state
    // they had.
    if (m_projectActions)
        setActionConnections(false);
    m_projectActions = actions;
    if (!m_projectActions)
        return;
    setActionConnections(true);
    updateActions();
}

// One list serves for both connecting and disconnecting, so the two cannot drift apart. A new item
// command needs one line here. m_projectActions must not be null, as the getters below are called
// on it.
void FOLSelection::setActionConnections(bool connect)
{
    FOLProjectActions *actions = m_projectActions;
    // The parameter connect hides the QObject function of that name inside this method, which is
    // why the calls below spell out QObject::connect.
    const auto link = [this, connect](auto *sender, auto signal, auto slot) {
        if (!sender)
            return;
        // With a unique connection a pair that is already connected is refused, so a slot does not
        // run twice for one trigger.
        if (connect)
            QObject::connect(sender, signal, this, slot, Qt::UniqueConnection);
        else
            QObject::disconnect(sender, signal, this, slot);
    };
    link(actions, &FOLProjectActions::labelSelected, &FOLSelection::setLabelIdentity);
    link(actions, &FOLProjectActions::statusSelected, &FOLSelection::setStatusIdentity);
    link(actions, &FOLProjectActions::templateDocumentSelected, &FOLSelection::createNewFromTemplate);
    link(actions, &FOLProjectActions::targetTypeSelected, &FOLSelection::setTargetType);

    // triggered() carries a checked flag that the slots do not take; Qt drops the surplus argument
    // and ignores the index some of them return.
    const auto trigger = [&link](QAction *action, auto slot) { link(action, &QAction::triggered, slot); };
    trigger(actions->duplicateAction(), &FOLSelection::duplicateCurrent);
    trigger(actions->newFolderAction(), &FOLSelection::createNewFolder);
    trigger(actions->newTextAction(), &FOLSelection::createNewText);
    trigger(actions->addNewItemAction(), &FOLSelection::createNewText);
    trigger(actions->addExistingFilesAction(), &FOLSelection::createNewFromExistingFiles);
    trigger(actions->importFilesAction(), &FOLSelection::createNewFromExistingFiles);
    trigger(actions->importWebPageAction(), &FOLSelection::createNewFromWebpage);
    // Enabled with the import action, so it does what that one does.
    trigger(actions->addWebPageAction(), &FOLSelection::createNewFromWebpage);
    trigger(actions->exportFilesAction(), &FOLSelection::exportFiles);
    trigger(actions->exportAnnotationsAction(), &FOLSelection::exportAnnotations);
    trigger(actions->deleteAction(), &FOLSelection::moveSelectedItemsToTrash);
    trigger(actions->setTemplatesFolderAction(), &FOLSelection::setSelectedToTemplateFolder);
    trigger(actions->clearTemplatesFolderAction(), &FOLSelection::clearTemplateFolder);
    trigger(actions->renameAction(), &FOLSelection::renameCurrentItem);
    trigger(actions->convertAction(), &FOLSelection::convertCurrentItem);
    trigger(actions->groupAction(), &FOLSelection::groupSelectedIndexes);
    trigger(actions->ungroupAction(), &FOLSelection::ungroupSelectedIndexes);
    trigger(actions->moveLeftAction(), &FOLSelection::moveSelectedIndexesLeft);
    trigger(actions->moveRightAction(), &FOLSelection::moveSelectedIndexesRight);
    trigger(actions->moveUpAction(), &FOLSelection::moveSelectedIndexesUp);
    trigger(actions->moveDownAction(), &FOLSelection::moveSelectedIndexesDown);
    trigger(actions->showSnapshotsAction(), &FOLSelection::showSnapshots);
    trigger(actions->takeSnapshotAction(), &FOLSelection::takeSnapshot);
    trigger(actions->takeSnapshotWithTitleAction(), &FOLSelection::takeSnapshotWithTitle);
    trigger(actions->snapshotSelectedAction(), &FOLSelection::takeSnapshotOfSelection);
    // revealInBinder is both a slot without arguments and a signal with an index list;
    // qOverload<>() picks the slot.
    trigger(actions->revealInBinderAction(), qOverload<>(&FOLSelection::revealInBinder));

    // Inserted or removed rows can fill or empty the trash without any change of selection, and
    // Empty Trash depends on its row count. These links exist only while an action set is served.
    link(m_model, &QAbstractItemModel::rowsRemoved, &FOLSelection::updateActions);
    link(m_model, &QAbstractItemModel::rowsInserted, &FOLSelection::updateActions);
}

void FOLSelection::updateActions()
{
    FOLProjectActions *actions = m_projectActions;
    // itemsChanged() and updateCurrent() call this without checking for an action set.
    if (!actions)
        return;
    const SelectionFlags flags = m_selectionFlags;
    const QModelIndex current = currentIndex();
    const bool currentInTrash =
        current.isValid() && m_model->rootFolderType(current) == BinderItemType::TrashFolder;
    // New items need a place in the tree, so a list of search results rules them out, and so does
    // a current item in the trash. An empty selection in a tree still allows adding.
    const bool canAdd = (flags & TreeSelection) && !currentInTrash;
    const FOLOptions *options = applicationOptions();
    const bool convertsHTML = options && options->boolValue(FOLSettings::ConvertHTMLToText);
    // With a selected item in the draft, a web page can be added only if the option to convert
    // HTML to text is on. Outside the draft the option does not matter. Without an options object
    // it counts as off.
    const bool canAddWebPage = canAdd && (!(flags & InDraft) || convertsHTML);
    const bool single = flags & SingleItem;
    const bool multiple = flags & MultipleItems;
    const bool anySelected = single || multiple;
    const BinderItemType currentType = m_model->type(current);
    // The type is used only together with the validity test, so whatever type() answers for no
    // current item has no effect.
    const bool currentIsDocument =
        current.isValid() && (currentType == BinderItemType::Folder || currentType == BinderItemType::Text);
    const bool singleType = flags & SingleType;
    const QModelIndex trash = m_model->trashFolderIndex();

    for (QAction *action : {actions->newTextAction(), actions->newFolderAction(), actions->addNewItemAction(),
                            actions->addExistingFilesAction(), actions->importFilesAction()})
        action->setEnabled(canAdd);
    actions->addWebPageAction()->setEnabled(canAddWebPage);
    actions->importWebPageAction()->setEnabled(canAddWebPage);
    actions->duplicateAction()->setEnabled(canAdd && single);
    actions->renameAction()->setEnabled(single);
    // InTrash is set as soon as one selected item lies in the trash, so a selection partly in the
    // trash cannot be deleted as a whole.
    actions->deleteAction()->setEnabled(anySelected && !(flags & InTrash));
    actions->setTemplatesFolderAction()->setEnabled(single);
    // Grouping needs at least two items, and one root folder among them is enough to rule it out.
    actions->groupAction()->setEnabled(multiple && !(flags & RootFolderSelected));
    actions->ungroupAction()->setEnabled(flags & HasChildren);
    actions->emptyTrashAction()->setEnabled(trash.isValid() && m_model->rowCount(trash) > 0);
    for (QAction *action : {actions->showSnapshotsAction(), actions->takeSnapshotAction(),
                            actions->takeSnapshotWithTitleAction()})
        action->setEnabled(currentIsDocument);
    actions->snapshotSelectedAction()->setEnabled(flags & AllDocuments);
    actions->addBookmarkAction()->setEnabled(anySelected);
    actions->revealInBinderAction()->setEnabled(anySelected);
    // Files are exported of the items chosen: with none, the entry would
    // ask for a place and a name and then write nothing.
    actions->exportFilesAction()->setEnabled(anySelected);

    QAction *convert = actions->convertAction();
    // The entry names the opposite of the shared type. Folders and texts selected together have no
    // single direction, so the entry falls back to the open wording and is disabled, as it is for
    // an empty selection or any other type.
    if (singleType && m_commonType == BinderItemType::Folder) {
        convert->setText(tr("Convert to File"));
        convert->setEnabled(true);
    } else if (singleType && m_commonType == BinderItemType::Text) {
        convert->setText(tr("Convert to Folder"));
        convert->setEnabled(true);
    } else {
        convert->setText(tr("Convert to ..."));
        convert->setEnabled(false);
    }

    // The view entries speak of groups only when exactly one item is selected and it has children.
    // Several items give "Combined Text", while one childless item or none gives "Document".
    if (single && (flags & HasChildren)) {
        actions->textViewAction()->setText(tr("Groups as Combined Text"));
        actions->corkboardViewAction()->setText(tr("Groups as Corkboard"));
        actions->outlineViewAction()->setText(tr("Groups as Outline"));
    } else {
        actions->textViewAction()->setText(multiple ? tr("Combined Text") : tr("Document"));
        actions->corkboardViewAction()->setText(tr("Corkboard"));
        actions->outlineViewAction()->setText(tr("Outline"));
    }

    // The totals go into the entry's text: 120 words and 640 characters give "Words: 120   Chars:
    // 640". The three text counts are handed along for the reading note.
    actions->selectionCountAction()->setText(
        FOLProjectModel::withReadingNote(tr("Words: %1   Chars: %2").arg(m_wordTotal).arg(m_characterTotal),
                                         m_textsCounted, m_textsNotRead, m_textsReadInPart));

    // Both are -1 when the selected items differ or nothing is selected. The target type follows
    // the current item instead, with 0, which stands for words, when there is none.
    actions->setCurrentLabel(m_commonLabelID);
    actions->setCurrentStatus(m_commonStatusID);
    actions->setCurrentTargetType(current.isValid() ? int(m_model->targetType(current)) : 0);
}
