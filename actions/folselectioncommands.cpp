// The item commands of a selection: creating, importing, duplicating,
// grouping, moving, converting and labelling items, snapshots and export.
#include "folselection.h"

#include "folapplicationoptions.h"
#include "folexportservice.h"
#include "folfiledialog.h"
#include "folfilenames.h"
#include "folitemdialogservice.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folpluginsound.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folselectionpane.h"
#include "foltextdocument.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

// Without an options object this answers false, so HTML files are then not offered for the Draft.
bool convertsHTMLToText()
{
    const FOLOptions *options = applicationOptions();
    return options && options->boolValue(FOLSettings::ConvertHTMLToText);
}

// The project proxy a selection model's rows come from, through any proxies
// a view put above it; null for the binder's tree.
FOLProjectProxyModel *projectProxyOf(const QItemSelectionModel *selectionModel)
{
    // A missing selection model leaves the pointer null, and the loop below is skipped.
    const QAbstractItemModel *model = selectionModel ? selectionModel->model() : nullptr;
    while (model) {
        // The selection model is const here and so hands out a const model; the cast takes that
        // off again because callers need a proxy they can use freely.
        if (auto *projectProxy = qobject_cast<const FOLProjectProxyModel *>(model))
            return const_cast<FOLProjectProxyModel *>(projectProxy);
        auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        // A model that is no proxy ends the walk. With a sort proxy over a project proxy, the
        // first pass steps down one level and the second returns; with the project model itself,
        // the first pass sets null and the loop stops.
        model = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

// Null means that importFilter() falls back on defaultImportFilter().
FOLSelection::ImportFilter installedImportFilter = nullptr;
// Held once for the whole program, not per selection, like the import filter above.
bool snapshotSoundPlayed = true;

} // namespace

void FOLSelection::setPlaysSnapshotSound(bool plays)
{
    snapshotSoundPlayed = plays;
}

bool FOLSelection::playsSnapshotSound()
{
    return snapshotSoundPlayed;
}

void FOLSelection::setImportFilter(ImportFilter filter)
{
    installedImportFilter = filter;
}

QString FOLSelection::importFilter(bool intoDraft)
{
    // The installed function is called anew for each request, so its answer may differ from one
    // dialog to the next.
    return installedImportFilter ? installedImportFilter(intoDraft) : defaultImportFilter(intoDraft);
}

// Texts alone for the Draft, else anything, texts, web archives, PDF and the
// pictures and media the program knows.
QString FOLSelection::defaultImportFilter(bool intoDraft)
{
    // The Draft gets a single entry with no "Any" choice. HTML is listed only while the option to
    // convert it to text is on.
    if (intoDraft) {
        return convertsHTMLToText() ? tr("Text (*.txt *.rtf *.html)") : tr("Text (*.txt *.rtf)");
    }
    // "Any (*)": with no pattern the dialog would show "Any ()" as its choice.
    QString filter = tr("Any (*);;Text (*.txt *.rtf *.html);;Web archive (*.webarchive);;PDF (*.pdf)");
    // The list depends on the image plugins Qt finds at run time, so it can be empty; the whole
    // entry is then left out, since empty parentheses would make a useless choice.
    const QList<QByteArray> imageFormats = QImageReader::supportedImageFormats();
    if (!imageFormats.isEmpty()) {
        // The first format goes into the translated opening, the loop adds the rest from position
        // 1, and the bracket is closed last. Formats png and jpg give ";;Image (*.png *.jpg)".
        filter += tr(";;Image (*.%1").arg(QString::fromLatin1(imageFormats.first()));
        for (int i = 1; i < imageFormats.size(); ++i)
            filter += QStringLiteral(" *.%1").arg(QString::fromLatin1(imageFormats.at(i)));
        filter += QLatin1Char(')');
    }
    const QStringList media = mediaFileExtensions();
    if (!media.isEmpty()) {
        filter += tr(";;Media (*.%1").arg(media.first());
        for (const QString &extension : media)
            filter += QStringLiteral(" *.%1").arg(extension);
        filter += QLatin1Char(')');
    }
    return filter;
}

// Insertion ---------------------------------------------------------------

FOLSelection::InsertionPoint FOLSelection::insertionPoint() const
{
    InsertionPoint point;
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        // A container takes the new item as its last child, any other item takes it as the next
        // sibling. A container with three children gives row 3 inside it; a plain item at row 2
        // gives row 3 beside it.
        if (m_model->isContainer(current)) {
            point.parent = current;
            point.row = m_model->rowCount(current);
        } else {
            point.parent = current.parent();
            point.row = current.row() + 1;
        }
        return point;
    }
    // With no current item, the place is the end of the one item the pane shows. A pane that shows
    // several items, or none, names no single parent, so the point keeps its initial values.
    const QList<QPersistentModelIndex> shown =
        pane() ? pane()->sourceIndexes() : QList<QPersistentModelIndex>();
    if (shown.size() == 1 && shown.first().isValid()) {
        point.parent = shown.first();
        point.row = m_model->rowCount(point.parent);
    }
    return point;
}

QModelIndex FOLSelection::createNewItem()
{
    const InsertionPoint point = insertionPoint();
    // When the model refuses the row, no signal goes out and the caller gets an invalid index.
    if (!m_model->insertRow(point.row, point.parent))
        return QModelIndex();
    const QModelIndex item = m_model->index(point.row, 0, point.parent);
    // The parent is opened first, so that the new row can be seen when it is selected and its
    // title is edited. The other creating commands keep this order.
    emit expandProjectItem(point.parent);
    emit selectProjectItem(item);
    emit renameProjectItem(item);
    return item;
}

QModelIndex FOLSelection::createNewText()
{
    const QModelIndex item = createNewItem();
    // By now createNewItem() has already sent its select and rename signals, so directly connected
    // receivers have met the item before it gets this type.
    if (item.isValid())
        m_model->setType(item, BinderItemType::Text);
    return item;
}

QModelIndex FOLSelection::createNewFolder()
{
    const QModelIndex item = createNewItem();
    if (item.isValid())
        m_model->setType(item, BinderItemType::Folder);
    return item;
}

QModelIndex FOLSelection::createNewFromTemplate(const QModelIndex &templateIndex)
{
    // Only an index of the project model itself will do; one from a proxy must be mapped to the
    // source first.
    if (!templateIndex.isValid() || templateIndex.model() != m_model)
        return QModelIndex();
    // Kept across the insertion, which may move the template's row.
    const QPersistentModelIndex source(templateIndex);
    const InsertionPoint point = insertionPoint();
    // The parent is needed again after the insertion and the copying, so it is held in a form that
    // follows its row.
    const QPersistentModelIndex parent(point.parent);
    // A file that cannot be read would make the copy's text empty.
    if (const QStringList files = m_model->filesThatCannotBeCopied(source, false); !files.isEmpty()) {
        tellCopyFailures(tr("Could Not Create Document from Template."), files);
        return QModelIndex();
    }
    // Read before insertRow(), which can itself mark the project as modified. Read any later, it
    // could no longer tell whether the project was saved when the command began.
    const bool saved = !m_model->isModified();
    if (!m_model->insertRow(point.row, parent))
        return QModelIndex();
    const QPersistentModelIndex item(m_model->index(point.row, 0, parent));
    // A copy that cannot be made (a research file for the Draft, files that
    // cannot be copied) leaves no empty item behind. Files that could not
    // be copied are told; the placement rules refuse without a word.
    if (!m_model->duplicateItem(source, item, false)) {
        // The reasons are copied out before the item is discarded, so that no later call on the
        // model can replace them.
        const QStringList reasons = m_model->duplicateErrors();
        m_model->discardItem(item);
        // The modified mark is taken back only if it was absent at the start; earlier unsaved
        // edits must keep theirs.
        if (saved)
            m_model->markProjectAsUnmodified();
        // An empty list shows no box, which is how a refusal by the placement rules stays silent.
        tellCopyFailures(tr("Could Not Create Document from Template."), reasons);
        return QModelIndex();
    }
    emit expandProjectItem(parent);
    emit selectProjectItem(item);
    emit renameProjectItem(item);
    return item;
}

QModelIndex FOLSelection::createNewFromExistingFiles()
{
    const InsertionPoint point = insertionPoint();
    // The Draft folder itself counts as well as whatever lies in it, since files imported straight
    // into the folder become part of the Draft.
    const bool intoDraft =
        m_model->type(point.parent) == BinderItemType::DraftFolder || m_model->isInDraft(point.parent);
    const QStringList paths =
        FOLFileDialog::getOpenFileNames(QApplication::activeWindow(), tr("Select files to import"),
                                        FOLFileDialog::documentsFolder(), importFilter(intoDraft));
    // The list is empty when the writer cancels the dialog.
    if (paths.isEmpty())
        return QModelIndex();
    const QPersistentModelIndex parent(point.parent);
    if (!m_model->importFiles(paths, point.row, parent))
        return QModelIndex();
    emit expandProjectItem(parent);
    // Only a lone file is selected and opened for renaming. After importing several the result is
    // invalid although the import succeeded, so callers cannot take an invalid index as a sign of
    // failure.
    if (paths.size() != 1)
        return QModelIndex();
    // The single file was imported at the insertion row, so it is looked up there.
    const QModelIndex item = m_model->index(point.row, 0, parent);
    emit selectProjectItem(item);
    emit renameProjectItem(item);
    return item;
}

QModelIndex FOLSelection::createNewFromWebpage()
{
    const InsertionPoint point = insertionPoint();
    // Refused before the dialog opens, so the writer is not asked for a page that could not be
    // placed.
    if (m_model->isInDraft(point.parent))
        return QModelIndex();
    FOLItemDialogService *dialogs = FOLItemDialogService::instance();
    if (!dialogs)
        return QModelIndex();
    // The download dialog can let other events through while it is open, so the parent is held
    // persistently across it.
    const QPersistentModelIndex parent(point.parent);
    QByteArray data;
    QString title;
    // QObject's parent() is named in full because an item model also has a parent() for indexes.
    // If the owner is no widget, the cast gives null and the dialog has no parent window. A
    // confirmed dialog with no data counts as cancelled.
    if (!dialogs->downloadWebPage(qobject_cast<QWidget *>(m_model->QObject::parent()), &data, &title) ||
        data.isEmpty())
        return QModelIndex();
    // The buffer reads from data in place and holds no copy, so data must stay alive and unchanged
    // until the import is done.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    if (!m_model->importWebPage(QStringLiteral("html"), &buffer, point.row, parent))
        return QModelIndex();
    const QModelIndex item = m_model->index(point.row, 0, parent);
    // The title is set before the rename signal, so that editing starts from the page's own title.
    m_model->setTitle(item, title);
    emit expandProjectItem(parent);
    emit selectProjectItem(item);
    emit renameProjectItem(item);
    return item;
}

// Duplicating and grouping ---------------------------------------------------

void FOLSelection::duplicateCurrent()
{
    duplicate(currentIndex());
}

void FOLSelection::duplicate(const QModelIndex &index)
{
    // Root folders are refused along with invalid indexes and indexes of another model.
    if (!index.isValid() || index.model() != m_model || m_model->isRootFolder(index))
        return;
    const QPersistentModelIndex source(index);
    const QModelIndex parent = index.parent();
    // The copy goes directly below its source: for an item at row 4 it is made at row 5, and the
    // source keeps its row.
    const int row = index.row() + 1;
    // A file that cannot be read would make the copy's text empty: nothing
    // is made, and the writer hears which file and why.
    if (const QStringList files = m_model->filesThatCannotBeCopied(source, true); !files.isEmpty()) {
        tellCopyFailures(tr("Could Not Duplicate."), files);
        return;
    }
    // Remembered before the insertion for the same reason as in createNewFromTemplate().
    const bool saved = !m_model->isModified();
    if (!m_model->insertRow(row, parent))
        return;
    const QPersistentModelIndex copy(m_model->index(row, 0, parent));
    // The row inserted above is still an empty item; this call fills it. On failure it has to be
    // discarded, or the writer would find a blank item beside the source.
    if (!m_model->duplicateItem(source, copy, true)) {
        const QStringList reasons = m_model->duplicateErrors();
        m_model->discardItem(copy);
        // Nothing was made: the project is as it was saved.
        if (saved)
            m_model->markProjectAsUnmodified();
        tellCopyFailures(tr("Could Not Duplicate."), reasons);
        return;
    }
    emit selectProjectItem(copy);
    emit renameProjectItem(copy);
}

void FOLSelection::groupSelectedIndexes()
{
    const QModelIndex group = m_model->groupIndexes(selectedIndexes());
    // An invalid index means that nothing was grouped, so there is no folder to set up.
    if (!group.isValid())
        return;
    // Type and title are in place before the signals go out, so the writer starts renaming from
    // "New Folder" and not from an untitled item.
    m_model->setType(group, BinderItemType::Folder);
    m_model->setTitle(group, tr("New Folder"));
    emit selectProjectItem(group);
    emit renameProjectItem(group);
}

void FOLSelection::ungroupSelectedIndexes()
{
    QModelIndexList selection = selectedIndexes();
    std::sort(selection.begin(), selection.end(), FOLProjectModel::binderOrderLessThan);
    // Each group with its last child, which ends the moved rows afterwards.
    QList<QPair<QPersistentModelIndex, QPersistentModelIndex>> groups;
    // This must run before ungrouping, while the children still lie under their group. Persistent
    // indexes are stored because the ungrouping moves the rows. An item without children has
    // nothing to release and is passed over.
    for (const QModelIndex &index : qAsConst(selection)) {
        const int children = m_model->rowCount(index);
        if (children > 0)
            groups.append(qMakePair(QPersistentModelIndex(index),
                                    QPersistentModelIndex(m_model->index(children - 1, 0, index))));
    }
    if (!m_model->ungroupIndex(selection))
        return;
    QItemSelection formerGroups;
    for (const auto &group : qAsConst(groups)) {
        // A selection range needs both ends under one parent. The ends share one only if the
        // children really moved up beside their group, so a group that was left as it was drops
        // out here. For a group at row 2 whose three children now follow it, the range covers rows
        // 2 to 5.
        if (group.first.isValid() && group.second.isValid() && group.first.parent() == group.second.parent())
            formerGroups.merge(QItemSelection(group.first, group.second), QItemSelectionModel::Select);
    }
    if (!formerGroups.isEmpty())
        emit selectProjectItems(formerGroups.indexes());
}

// Moving -----------------------------------------------------------------------

QModelIndexList FOLSelection::movableSelection() const
{
    // In the binder there is no project proxy, so this test does not apply and moving depends on
    // the selection alone.
    if (FOLProjectProxyModel *proxy = projectProxyOf(m_selectionModel)) {
        // Only an outliner shows the tree below the item it stands on.
        if (!pane() || pane()->viewMode() != FOLSelectionPane::OutlineMode || !proxy->sourceRoot().isValid())
            return {};
    }
    QModelIndexList selection = selectedIndexes();
    if (selection.isEmpty())
        return {};
    // The selection moves as one block of siblings. A single item with another parent makes the
    // whole list empty, which every move command takes as nothing to do.
    const QModelIndex parent = selection.first().parent();
    for (const QModelIndex &index : qAsConst(selection)) {
        if (index.parent() != parent)
            return {};
    }
    // The move commands rely on this order: first() must be the topmost item, because they work
    // out the destination from its row.
    std::sort(selection.begin(), selection.end(), FOLProjectModel::binderOrderLessThan);
    return selection;
}

void FOLSelection::moveSelectedIndexesLeft()
{
    const QModelIndexList selection = movableSelection();
    if (selection.isEmpty())
        return;
    const QModelIndex parent = selection.first().parent();
    // The outliner's top rows cannot leave the item it shows.
    if (FOLProjectProxyModel *proxy = projectProxyOf(m_selectionModel)) {
        // The source root is stored as another index type, so it is turned into a plain index for
        // the comparison.
        if (parent == QModelIndex(proxy->sourceRoot()))
            return;
    }
    // Items at the top level have no parent to leave.
    if (!parent.isValid())
        return;
    // The items land directly below their former parent, in its own parent. If that parent is at
    // row 3, the destination is row 4.
    m_model->moveIndexes(parent.parent(), selection, parent.row() + 1);
}

void FOLSelection::moveSelectedIndexesRight()
{
    const QModelIndexList selection = movableSelection();
    // The topmost item at row 0 has no sibling above it that could take the selection in.
    if (selection.isEmpty() || selection.first().row() == 0)
        return;
    // This sibling cannot itself be selected, since it lies above the topmost selected item. The
    // selection therefore never moves into itself.
    const QModelIndex above = selection.first().sibling(selection.first().row() - 1, 0);
    emit expandProjectItem(above);
    // The row count makes the moved items the last children of that sibling, after those it
    // already has.
    m_model->moveIndexes(above, selection, m_model->rowCount(above));
}

void FOLSelection::moveSelectedIndexesUp()
{
    const QModelIndexList selection = movableSelection();
    if (selection.isEmpty() || selection.first().row() == 0)
        return;
    // The destination depends on the topmost item alone: with rows 3 and 5 selected it is row 2,
    // whatever lies between them.
    m_model->moveIndexes(selection.first().parent(), selection, selection.first().row() - 1);
}

void FOLSelection::moveSelectedIndexesDown()
{
    const QModelIndexList selection = movableSelection();
    if (selection.isEmpty())
        return;
    const QModelIndex parent = selection.first().parent();
    const int rows = m_model->rowCount(parent);
    // Looks for the first sibling below the topmost item that is not selected, and moves the
    // selection past it. The destination is counted as the rows stand before the move: with rows 2
    // and 3 selected, row 4 is the first free one and the destination is 5. If all rows down to
    // the end are selected, nothing moves.
    for (int row = selection.first().row() + 1; row < rows; ++row) {
        if (!m_selectedIDs.contains(m_model->identity(m_model->index(row, 0, parent)))) {
            m_model->moveIndexes(parent, selection, row + 1);
            return;
        }
    }
}

// Other commands on the selection -------------------------------------------------

void FOLSelection::moveSelectedItemsToTrash()
{
    m_model->moveToTrash(selectedIndexes());
}

void FOLSelection::convertCurrentItem()
{
    const QModelIndexList selection = selectedIndexes();
    if (selection.isEmpty())
        return;
    // The first selected item decides for all of them, so a mixed selection ends up with one type.
    // If the first is a folder, every item becomes a text; otherwise every item becomes a folder.
    const BinderItemType type = m_model->type(selection.first()) == BinderItemType::Folder
                                    ? BinderItemType::Text
                                    : BinderItemType::Folder;
    for (const QModelIndex &index : selection)
        m_model->setType(index, type);
}

void FOLSelection::setLabelIdentity(int ID)
{
    for (const QModelIndex &index : selectedIndexes())
        m_model->setLabelID(index, ID);
}

void FOLSelection::setStatusIdentity(int ID)
{
    for (const QModelIndex &index : selectedIndexes())
        m_model->setStatusID(index, ID);
}

void FOLSelection::setTargetType(int type)
{
    const QModelIndexList selection = selectedIndexes();
    // The number is checked before it is cast, so that no value outside the two known targets
    // reaches the model. A target is set for one item at a time; with several selected the call
    // does nothing.
    if (selection.size() != 1 || (type != int(TargetType::Words) && type != int(TargetType::Characters)))
        return;
    m_model->setTargetType(selection.first(), TargetType(type));
}

void FOLSelection::renameCurrentItem()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        emit renameProjectItem(current);
}

void FOLSelection::revealInBinder()
{
    // This is the signal of the same name, told apart from this slot by its list argument.
    emit revealInBinder(selectedIndexes());
}

void FOLSelection::setSelectedToTemplateFolder()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        m_model->setTemplateFolder(current);
}

void FOLSelection::clearTemplateFolder()
{
    // An invalid index stands for no template folder.
    m_model->setTemplateFolder(QModelIndex());
}

// Snapshots and export ---------------------------------------------------------------

void FOLSelection::playSnapshotSound()
{
    // This test comes first because m_snapshotSound is used without a check of its own below.
    if (!snapshotSound())
        return;
    m_snapshotSound->play(QUrl(QStringLiteral("qrc:///Sounds/Camera Click")));
}

void FOLSelection::showSnapshots()
{
    const QModelIndex current = currentIndex();
    FOLItemDialogService *dialogs = FOLItemDialogService::instance();
    // Without a dialog service the command does nothing, and the same holds for a missing current
    // item.
    if (current.isValid() && dialogs)
        dialogs->showSnapshots(current);
}

void FOLSelection::takeSnapshot()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The sound comes before the attempt, so it is also heard when the snapshot then fails.
    playSnapshotSound();
    // The empty string means that the snapshot was given no title.
    if (!m_model->takeSnapshot(current, QString()))
        tellSnapshotFailures(QApplication::activeWindow(), m_model->snapshotErrors());
}

// A snapshot the writer asked for and did not get: the writer goes on
// believing the text is kept, unless told. Told as what it is: the project
// was neither saved nor failed to save. The heading says that it was not
// taken, the reasons say why; the rest says only what stays as it was.
void FOLSelection::tellSnapshotFailures(QWidget *parent, const QStringList &reasons, const QString &heading,
                                        const QString &told)
{
    // A failure for which the model gives no reason passes without a box.
    if (reasons.isEmpty())
        return;
    // An empty heading or told text selects the wording for a single document;
    // takeSnapshotOfSelection() passes its own for several.
    const QString text = heading.isEmpty() ? tr("Could Not Take Snapshot.") : heading;
    QMessageBox box(QMessageBox::Warning, FOLMessageBox::titleFor(text), text, QMessageBox::Ok, parent);
    box.setInformativeText(
        (told.isEmpty() ? tr("The text is as it was, and the project saves as usual.") : told) +
        QStringLiteral("\n\n") + reasons.join(QLatin1Char('\n')));
    FOLMessageBox::run(&box);
}

void FOLSelection::tellCopyFailures(const QString &title, const QStringList &reasons)
{
    if (reasons.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, FOLMessageBox::titleFor(title), title, QMessageBox::Ok,
                    QApplication::activeWindow());
    // The same flag picks the opening and the closing sentence, so both agree in number with the
    // list between them.
    const bool one = reasons.size() == 1;
    box.setInformativeText(
        (one ? tr("Nothing was copied, and the project is as it was. This file could not be copied:")
             : tr("Nothing was copied, and the project is as it was. These files could not be copied:")) +
        QStringLiteral("\n\n") + reasons.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
        (one ? tr("Once it can be read and written, try again.")
             : tr("Once each of them can be read and written, try again.")));
    FOLMessageBox::run(&box);
}

void FOLSelection::takeSnapshotWithTitle()
{
    // Held persistently because the item may be removed while the title dialog is open.
    const QPersistentModelIndex current(currentIndex());
    FOLItemDialogService *dialogs = FOLItemDialogService::instance();
    if (!current.isValid() || !dialogs)
        return;
    QString title;
    // The index is tested again after the dialog: a persistent index turns invalid when its row is
    // removed.
    if (!dialogs->snapshotTitle(QApplication::activeWindow(), &title) || !current.isValid())
        return;
    playSnapshotSound();
    if (!m_model->takeSnapshot(current, title))
        tellSnapshotFailures(QApplication::activeWindow(), m_model->snapshotErrors());
}

void FOLSelection::takeSnapshotOfSelection()
{
    const QModelIndexList selection = selectedIndexes();
    if (selection.isEmpty())
        return;
    // Played once for the whole selection, not once for each document.
    playSnapshotSound();
    QStringList reasons;
    QStringList taken;
    // Counted apart from the reasons, because one failed document can add several lines to them.
    int failed = 0;
    for (const QModelIndex &index : selection) {
        if (m_model->takeSnapshot(index, QString())) {
            // By its title and its file: documents of one title are told apart.
            // A text never saved has no file yet: it is told by its words.
            const QString title = m_model->title(index).isEmpty() ? tr("Untitled") : m_model->title(index);
            // The name is built from the item's identity, so two documents with the same title
            // still show different files.
            const QString file =
                docsPathOf(m_model->path())
                    .filePath(documentFileName(m_model->identity(index), FOLTextDocument::MainText));
            if (QFileInfo::exists(file)) {
                // Both values go into one arg() call, which fills the places in a single pass. A
                // title that itself contains "%2" therefore stays as it is.
                taken << tr("A snapshot was taken of \"%1\", whose text is %2.")
                             .arg(title, QDir::toNativeSeparators(file));
            } else {
                // Line breaks and runs of spaces become single spaces, so the excerpt stays on one
                // line of the message.
                const QString words = m_model->plainText(index).simplified();
                // Longer texts are cut here and end in an ellipsis: 55 characters become 40 and
                // the ellipsis, while exactly 40 are shown whole.
                constexpr int shown = 40;
                if (words.isEmpty())
                    taken << tr("A snapshot was taken of \"%1\", whose text is empty.").arg(title);
                else
                    taken << tr("A snapshot was taken of \"%1\", whose text, not saved yet, begins \"%2\".")
                                 .arg(title, words.size() > shown ? words.left(shown) + QChar(0x2026) : words);
            }
        } else {
            reasons << m_model->snapshotErrors();
            ++failed;
        }
    }
    // When every snapshot succeeds, nothing is shown and the collected list is dropped.
    if (reasons.isEmpty())
        return;
    // With one document there are no others to report on, so the default heading and text fit.
    if (selection.size() == 1) {
        tellSnapshotFailures(QApplication::activeWindow(), reasons);
        return;
    }
    // Of several documents, the writer hears which have a snapshot now and
    // which have none.
    QStringList told;
    if (!taken.isEmpty())
        told << taken.join(QLatin1Char('\n'));
    // More than one document was selected, so "other" makes sense only if at least one snapshot
    // was taken. With five selected and one failure, four lines of taken snapshots come before the
    // singular sentence.
    if (taken.isEmpty())
        told << tr("No snapshot was taken. The texts are as they were, and the project saves as usual.");
    else if (failed == 1)
        told << tr("No snapshot could be taken of the other document. Its text is as it was, and the project "
                   "saves as usual.");
    else
        told << tr("No snapshots could be taken of the other documents. Their texts are as they were, and "
                   "the project saves as usual.");
    // The heading follows the same three cases as the text above, with the empty list tested
    // first.
    tellSnapshotFailures(QApplication::activeWindow(), reasons,
                         taken.isEmpty() ? tr("Could Not Take Snapshots.")
                         : failed == 1   ? tr("One Snapshot Could Not Be Taken.")
                                         : tr("Some Snapshots Could Not Be Taken."),
                         told.join(QStringLiteral("\n\n")));
}

void FOLSelection::exportFiles()
{
    // Nothing chosen, nothing to export (the entry is disabled then).
    const QModelIndexList selection = selectedIndexes();
    if (selection.isEmpty())
        return;
    // The files hold what the writer sees.
    m_model->commitOpenEdits();
    // Without an export service the open edits are still committed, but no export follows.
    if (FOLExportService *service = FOLExportService::instance())
        service->exportFiles(QApplication::activeWindow(), selection);
}

void FOLSelection::exportAnnotations()
{
    // Open edits go in first here too. Unlike exportFiles(), an empty selection is passed on
    // together with the model, and the service decides what to do with it.
    m_model->commitOpenEdits();
    if (FOLExportService *service = FOLExportService::instance())
        service->exportAnnotations(QApplication::activeWindow(), m_model, selectedIndexes());
}
