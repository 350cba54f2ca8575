#include "folsnapshottable.h"

#include "folicon.h"
#include "folmessagebox.h"
#include "folopeneditor.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folreadnotice.h"
#include "folselection.h"
#include "folsnapshotdamage.h"
#include "folsnapshotinfo.h"
#include "folsnapshotlistnotice.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

FOLSnapshotTable::FOLSnapshotTable(QWidget *parent)
    : QTableView(parent), m_takeSnapshotAction(new QAction(this)), m_rollBackAction(new QAction(this)),
      m_deleteAction(new QAction(this))
{
    FOLSnapshotInfo::registerMetaType();
    m_takeSnapshotAction->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Add")).icon);
    m_deleteAction->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Remove")).icon);
    connect(m_takeSnapshotAction, &QAction::triggered, this, &FOLSnapshotTable::takeSnapshot);
    connect(m_rollBackAction, &QAction::triggered, this, &FOLSnapshotTable::rollBack);
    connect(m_deleteAction, &QAction::triggered, this, &FOLSnapshotTable::remove);

    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSortIndicatorShown(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    retranslate();
}

void FOLSnapshotTable::retranslate()
{
    m_takeSnapshotAction->setText(tr("Add"));
    m_rollBackAction->setText(tr("Roll Back"));
    m_deleteAction->setText(tr("Delete", "delete a snapshot"));
    if (m_items)
        m_items->setHorizontalHeaderLabels({tr("Date"), tr("Title")});
}

void FOLSnapshotTable::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

FOLProjectModel *FOLSnapshotTable::projectModel() const
{
    // const_cast: the index hands out its model as const, but the table changes
    // the item's snapshots through it.
    return qobject_cast<FOLProjectModel *>(const_cast<QAbstractItemModel *>(m_index.model()));
}

namespace {

bool everyItemChange = false;

// What failed, under a box's own words.
QString withReasons(const QStringList &reasons)
{
    return reasons.isEmpty() ? QString() : QStringLiteral("\n\n") + reasons.join(QLatin1Char('\n'));
}

} // namespace

void FOLSnapshotTable::setFollowsEveryItemChange(bool follows)
{
    everyItemChange = follows;
}

bool FOLSnapshotTable::followsEveryItemChange()
{
    return everyItemChange;
}

void FOLSnapshotTable::setIndex(const QModelIndex &index)
{
    m_index = index;
    FOLProjectModel *model = projectModel();
    if (model && model != m_followedModel) {
        if (m_followedModel)
            disconnect(m_followedModel, nullptr, this, nullptr);
        m_followedModel = model;
        if (followsEveryItemChange())
            connect(model, &QAbstractItemModel::dataChanged, this, &FOLSnapshotTable::checkDataChange);
        else
            connect(model, &FOLProjectModel::snapshotsChanged, this, &FOLSnapshotTable::checkDataChange);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FOLSnapshotTable::checkRowRemove);
        connect(model, &QAbstractItemModel::modelReset, this, &FOLSnapshotTable::refresh);
        // A title being typed is stored before every save and new item, also
        // in a window the project's windows do not own (the Snapshots window).
        connect(model, &FOLProjectModel::openEditsCommitRequested, this, &FOLSnapshotTable::commitOpenEdit);
    }
    refresh();
}

void FOLSnapshotTable::refresh()
{
    FOLProjectModel *model = projectModel();
    // Whatever the rows show, the line speaks of the item followed now.
    const auto listShown = qScopeGuard([this] { showListDamage(); });
    if (!model)
        return;
    m_updating = true;
    // The chosen snapshot stays chosen when the list is read again (a snapshot was
    // added or retitled, the text rolled back).
    QDateTime chosen;
    if (m_items && currentIndex().isValid())
        chosen = m_items->index(currentIndex().row(), 0).data(Qt::UserRole).value<FOLSnapshotInfo>().date();
    const QList<FOLSnapshotInfo> snapshots = model->snapshots(m_index);
    // After a title typed here was stored, the same snapshots: the rows stay,
    // and with them the title's editor, open while the project was saved,
    // which the writer goes on typing in.
    if (m_keepRows && m_items && updateInPlace(snapshots)) {
        m_updating = false;
        return;
    }
    if (m_items) {
        m_items->clear();
    } else {
        m_items = new QStandardItemModel(this);
        setModel(m_items);
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &FOLSnapshotTable::snapshotIndexSelected);
        connect(m_items, &QStandardItemModel::dataChanged, this, &FOLSnapshotTable::applyUserChange);
    }
    m_items->setColumnCount(2);
    m_items->setHorizontalHeaderLabels({tr("Date"), tr("Title")});

    m_items->setRowCount(snapshots.size());
    for (int row = 0; row < snapshots.size(); ++row) {
        const FOLSnapshotInfo &snapshot = snapshots.at(row);
        auto *date = new QStandardItem;
        date->setData(snapshot.date(), Qt::EditRole);
        date->setData(QVariant::fromValue(snapshot), Qt::UserRole);
        m_items->setItem(row, 0, date);
        auto *title = new QStandardItem;
        title->setData(shownTitle(snapshot), Qt::EditRole);
        m_items->setItem(row, 1, title);
    }
    // The whole date, however narrow the pane: the title takes what is left.
    resizeColumnToContents(0);
    for (int row = 0; chosen.isValid() && row < snapshots.size(); ++row) {
        if (snapshots.at(row).date() == chosen) {
            selectionModel()->setCurrentIndex(m_items->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
            break;
        }
    }
    snapshotIndexSelected(currentIndex());
    m_updating = false;
}

QString FOLSnapshotTable::shownTitle(const FOLSnapshotInfo &snapshot) const
{
    return snapshot.title().isEmpty() ? tr("Untitled Snapshot") : snapshot.title();
}

bool FOLSnapshotTable::updateInPlace(const QList<FOLSnapshotInfo> &snapshots)
{
    if (m_items->rowCount() != snapshots.size() || m_items->columnCount() != 2)
        return false;
    for (int row = 0; row < snapshots.size(); ++row) {
        const auto shown = m_items->index(row, 0).data(Qt::UserRole).value<FOLSnapshotInfo>();
        if (shown.date() != snapshots.at(row).date())
            return false;
    }
    for (int row = 0; row < snapshots.size(); ++row) {
        const FOLSnapshotInfo &snapshot = snapshots.at(row);
        QStandardItem *date = m_items->item(row, 0);
        date->setData(QVariant::fromValue(snapshot), Qt::UserRole);
        // A date typed over is not stored: the row shows the snapshot's again.
        if (date->data(Qt::EditRole) != QVariant(snapshot.date()))
            date->setData(snapshot.date(), Qt::EditRole);
        QStandardItem *title = m_items->item(row, 1);
        if (title->data(Qt::EditRole).toString() != shownTitle(snapshot))
            title->setData(shownTitle(snapshot), Qt::EditRole);
    }
    return true;
}

void FOLSnapshotTable::refreshAfterTitle()
{
    m_keepRows = true;
    refresh();
    m_keepRows = false;
}

void FOLSnapshotTable::commitOpenEdit()
{
    FOLOpenEditor::commit(this);
}

bool FOLSnapshotTable::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // A title typed in marks the project modified, so that the next autosave
    // stores it, wherever the table is shown.
    if (auto *line = qobject_cast<QLineEdit *>(indexWidget(index))) {
        connect(line, &QLineEdit::textEdited, this, [this] {
            if (FOLProjectModel *model = projectModel())
                model->openEditChanged();
        });
    }
    return true;
}

void FOLSnapshotTable::setPreviewNotice(FOLReadNotice *notice)
{
    m_previewNotice = notice;
    showPreviewDamage();
}

FOLReadNotice *FOLSnapshotTable::previewNotice() const
{
    return m_previewNotice;
}

void FOLSnapshotTable::setListNotice(FOLReadNotice *notice)
{
    m_listNotice = notice;
    // The rows keep the room the line's words do not take.
    if (m_listNotice)
        m_listNotice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    showListDamage();
}

FOLReadNotice *FOLSnapshotTable::listNotice() const
{
    return m_listNotice;
}

void FOLSnapshotTable::showListDamage()
{
    if (!m_listNotice)
        return;
    FOLProjectModel *model = projectModel();
    const FOLProjectFolderFormat::SnapshotListDamage damage = FOLSnapshotListNotice::of(model, m_index);
    if (damage.fileName.isEmpty()) {
        m_listNotice->setNotice(QString());
        return;
    }
    const QString title = model->title(m_index);
    m_listNotice->setNotice(FOLSnapshotListNotice::mark(damage),
                            FOLSnapshotListNotice::notice(title.isEmpty() ? tr("Untitled") : title, damage));
}

void FOLSnapshotTable::showPreviewDamage()
{
    if (m_previewNotice)
        m_previewNotice->setNotice(FOLSnapshotDamage::text(m_previewDocument));
}

void FOLSnapshotTable::snapshotIndexSelected(const QModelIndex &index)
{
    if (!m_previewDocument)
        return;
    const auto shown = qScopeGuard([this] { showPreviewDamage(); });
    FOLProjectModel *model = projectModel();
    if (!index.isValid() || !model || !m_items) {
        m_previewDocument->clear();
        FOLSnapshotDamage::clear(m_previewDocument);
        return;
    }
    const auto snapshot = m_items->index(index.row(), 0).data(Qt::UserRole).value<FOLSnapshotInfo>();
    // A snapshot read in part shows what could be read, one of which nothing
    // could be read shows nothing: the model tells the writer once, and the
    // line over the preview says so for as long as it is shown.
    m_previewDocument->clear();
    model->loadSnapshot(m_index, snapshot, m_previewDocument);
    FOLTextDocument::removeLinks(m_previewDocument);
    setNotesApart(m_previewDocument);
}

// A preview draws no note outlines: each footnote and comment leaves its
// number in the sentence and follows the text under that number, as the
// compiled end notes show them.
void FOLSnapshotTable::setNotesApart(QTextDocument *document)
{
    const QList<QTextDocumentFragment> notes =
        FOLTextDocument::convertNotesToEndnotes(document, 1, {FootnoteProperty, AnnotationProperty});
    if (notes.isEmpty())
        return;
    // The numbers and the notes' words are plain text now: copied from the
    // preview into a text, they are not notes again.
    for (const int property : {FootnoteProperty, AnnotationProperty}) {
        QTextCharFormat marked;
        marked.setProperty(property, true);
        FOLTextDocument::replaceCharProperties(document, marked, QTextCharFormat());
    }
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // An empty paragraph sets the notes off from the text; neither is part of
    // a list or a table the text may end in.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    int number = 1;
    for (const QTextDocumentFragment &note : notes) {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(tr("%1. ", "end note numbering").arg(number++), QTextCharFormat());
        // The note's words in their formats, without the paragraph (a list
        // item, a table cell) they were written in.
        QTextDocument words;
        QTextCursor(&words).insertFragment(note);
        bool started = false;
        for (QTextBlock block = words.begin(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty())
                continue;
            if (started)
                cursor.insertText(QString(QChar::LineSeparator));
            started = true;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                QTextCharFormat format = it.fragment().charFormat();
                format.clearProperty(FootnoteProperty);
                format.clearProperty(AnnotationProperty);
                cursor.insertText(it.fragment().text(), format);
            }
        }
    }
}

void FOLSnapshotTable::takeSnapshot()
{
    FOLProjectModel *model = projectModel();
    // Told in the box of Take Snapshot from the menu: one failure, one box.
    if (model && !model->takeSnapshot(m_index, QString()))
        FOLSelection::tellSnapshotFailures(this, model->snapshotErrors());
}

// The writer asked for a change of the snapshots that did not happen: the
// box names that step, with what failed. The project itself was not saved
// nor failed to be.
void FOLSnapshotTable::tellFailure(FOLProjectModel *model, const QString &text, const QString &informative)
{
    const QStringList reasons = model->snapshotErrors();
    if (reasons.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, FOLMessageBox::titleFor(text), text, QMessageBox::Ok, this);
    box.setInformativeText(informative.arg(model->title(m_index)) + withReasons(reasons));
    FOLMessageBox::run(&box);
}

void FOLSnapshotTable::applyUserChange(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_updating || topLeft != bottomRight || topLeft.column() != 1)
        return;
    FOLProjectModel *model = projectModel();
    if (!model || !m_index.isValid())
        return;
    const auto snapshot = m_items->index(topLeft.row(), 0).data(Qt::UserRole).value<FOLSnapshotInfo>();
    QString title = topLeft.data(Qt::EditRole).toString();
    if (snapshot.title().isEmpty() && title == tr("Untitled Snapshot"))
        title.clear();
    if (title == snapshot.title())
        return;
    m_storingTitle = true;
    const bool stored = model->setSnapshotTitle(m_index, snapshot.date(), title);
    m_storingTitle = false;
    if (!stored) {
        tellFailure(model, tr("Could Not Rename Snapshot."),
                    tr("The snapshot of \"%1\" keeps its title. Its text is as it was, and the project saves "
                       "as usual."));
        // The row shows the title the snapshot kept.
        QMetaObject::invokeMethod(this, &FOLSnapshotTable::refresh, Qt::QueuedConnection);
    }
}

void FOLSnapshotTable::rollBack()
{
    FOLProjectModel *model = projectModel();
    const QModelIndex current = currentIndex();
    if (!model || !current.isValid() || !m_items)
        return;
    // Read now: taking a snapshot first rebuilds the rows.
    const QString title = model->title(m_index);
    const auto snapshot = m_items->index(current.row(), 0).data(Qt::UserRole).value<FOLSnapshotInfo>();
    const QPersistentModelIndex item = m_index;

    // A text whose file could not be read is never rolled back, nor is a
    // text rolled back to a snapshot that cannot be read whole, so nothing
    // is asked about keeping it first, and no snapshot is taken: the writer
    // hears why at once.
    FOLTextDocument *text = model->textDocument(item);
    const bool unreadable = FOLProjectFolderFormat::documentUnreadable(text);
    const FOLProjectFolderFormat::PartialRead cut = FOLProjectFolderFormat::partialRead(text);
    const bool edited = text && text->isModified();
    model->releaseDocument(text);
    if ((unreadable && !model->rollBackToSnapshot(item, snapshot)) || !model->canRollBackTo(item, snapshot)) {
        QMessageBox failed(QMessageBox::Warning, FOLMessageBox::titleFor(tr("Could Not Roll Back.")),
                           tr("Could Not Roll Back."), QMessageBox::Ok, this);
        failed.setInformativeText(tr("The document \"%1\" was left as it was.").arg(title) +
                                  withReasons(model->snapshotErrors()));
        FOLMessageBox::run(&failed);
        return;
    }

    // A snapshot read whole, but not as it was written (plain text in place
    // of rich text), is named in the question as the preview names it.
    QTextDocument read;
    model->loadSnapshot(item, snapshot, &read);
    const QString damage = FOLSnapshotDamage::text(&read);
    QStringList reasons;
    if (!damage.isEmpty())
        reasons << damage;
    // A text read only in part cannot be kept as a snapshot (it would stand
    // in the list as a whole version): Yes is refused, and No loses the text
    // shown. The writer hears both before answering.
    if (!cut.fileName.isEmpty() && !cut.plainText) {
        QString told = tr("No snapshot can be taken of the current text of '%1': it was read only in part "
                          "from its file %2. Answered No, it is rolled back without one, and the text as it "
                          "is shown now is not kept.")
                           .arg(title, QDir::toNativeSeparators(cut.fileName));
        if (!cut.keptAs.isEmpty())
            told += QLatin1Char(' ') +
                    (edited ? tr("The file as it was read stays in the copy kept of it, %1, without the "
                                 "changes made to the text since.")
                            : tr("What could be read of the file stays in the copy kept of it, %1."))
                        .arg(QDir::toNativeSeparators(cut.keptAs));
        reasons << told;
    }
    QMessageBox box(QMessageBox::Question, QString(), tr("Take Snapshot Before Rolling Back?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setInformativeText(tr("Rolling back to a different version of the document '%1' will cause the "
                              "current document to be lost. Would you like to take a snapshot of the current "
                              "version before rolling back?")
                               .arg(title) +
                           withReasons(reasons));
    const QMessageBox::StandardButton answer = FOLMessageBox::run(&box);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    // The question ran an event loop: the item may be gone meanwhile.
    if (!item.isValid() || projectModel() != model)
        return;

    if (answer == QMessageBox::Yes && !model->takeSnapshot(item, QString())) {
        // The writer asked to keep the current text: without that snapshot it
        // stays as it is.
        QMessageBox failed(QMessageBox::Warning, FOLMessageBox::titleFor(tr("Could Not Take Snapshot.")),
                           tr("Could Not Take Snapshot."), QMessageBox::Ok, this);
        failed.setInformativeText(tr("The current version of the document \"%1\" could not be kept as a "
                                     "snapshot, so it was not rolled back.")
                                      .arg(title) +
                                  withReasons(model->snapshotErrors()));
        FOLMessageBox::run(&failed);
        return;
    }
    if (!model->rollBackToSnapshot(item, snapshot)) {
        QMessageBox failed(QMessageBox::Warning, FOLMessageBox::titleFor(tr("Could Not Roll Back.")),
                           tr("Could Not Roll Back."), QMessageBox::Ok, this);
        failed.setInformativeText(
            tr("The snapshot could not be read. The document \"%1\" was left as it was.").arg(title) +
            withReasons(model->snapshotErrors()));
        FOLMessageBox::run(&failed);
    }
}

void FOLSnapshotTable::checkDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!m_index.isValid() || m_index.parent() != topLeft.parent() || m_index.row() < topLeft.row() ||
        m_index.row() > bottomRight.row())
        return;
    if (m_storingTitle)
        QMetaObject::invokeMethod(this, &FOLSnapshotTable::refreshAfterTitle, Qt::QueuedConnection);
    else
        refresh();
}

void FOLSnapshotTable::remove()
{
    FOLProjectModel *model = projectModel();
    const QModelIndex current = currentIndex();
    if (!model || !current.isValid() || !m_items)
        return;
    const auto snapshot = m_items->index(current.row(), 0).data(Qt::UserRole).value<FOLSnapshotInfo>();
    if (!model->removeSnapshot(m_index, snapshot))
        tellFailure(
            model, tr("Could Not Delete Snapshot."),
            tr("The snapshot of \"%1\" is still there. The text is as it was, and the project saves as "
               "usual."));
    // The model's announcement has read the list again; a failed removal
    // announces nothing, and the list shows what the disk holds all the same.
    refresh();
    QModelIndex next = currentIndex();
    if (!next.isValid())
        next = m_items->index(0, 0);
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Current | QItemSelectionModel::Rows);
    else
        snapshotIndexSelected(QModelIndex());
}

void FOLSnapshotTable::checkRowRemove(const QModelIndex &parent, int first, int last)
{
    if (m_index.isValid() && m_index.parent() == parent && m_index.row() >= first && m_index.row() <= last)
        setIndex(QModelIndex());
}
