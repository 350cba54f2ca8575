#ifndef FOLSNAPSHOTTABLE_H
#define FOLSNAPSHOTTABLE_H

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTextDocument>

class FOLProjectModel;
class FOLReadNotice;
class FOLSnapshotInfo;
class QAction;
class QStandardItemModel;

// The snapshots of one item as a table of dates and titles, with the actions to
// take one (Add), roll the item's text back to one and delete one. Titles are
// renamed in place. Whoever embeds the table may give it a document in which the
// selected snapshot's text is shown, links as plain text.
//
// Rolling back first offers to keep the current text as a new snapshot; when that
// snapshot cannot be taken the text is not replaced.
class FOLSnapshotTable : public QTableView
{
    Q_OBJECT
public:
    explicit FOLSnapshotTable(QWidget *parent = nullptr);
    using QTableView::edit;

    // Whether the table reads the snapshot list again at every change of its
    // item that the project model reports (each change of its text), rather
    // than only when the item's snapshots change: the earlier build's way.
    static void setFollowsEveryItemChange(bool follows);
    static bool followsEveryItemChange();

    // Follows the snapshots of the item (an index of a project model); any other
    // index follows nothing, and every action then does nothing.
    void setIndex(const QModelIndex &index);
    QModelIndex followedIndex() const { return m_index; }

    // Not owned; null shows no preview.
    void setPreviewDocument(QTextDocument *document) { m_previewDocument = document; }
    QTextDocument *previewDocument() const { return m_previewDocument; }
    // The line over the preview that says, for as long as a snapshot is
    // chosen, why its preview is not the whole snapshot (its file read in
    // part, as plain text, not at all, or gone). Not owned.
    void setPreviewNotice(FOLReadNotice *notice);
    FOLReadNotice *previewNotice() const;
    // The line over the list that says, for as long as the item is
    // followed, that its snapshot list could be read only in part and where
    // the list as it was is kept: what the table shows is then not every
    // snapshot as it was listed. Not owned.
    void setListNotice(FOLReadNotice *notice);
    FOLReadNotice *listNotice() const;

    QAction *takeSnapshotAction() const { return m_takeSnapshotAction; }
    QAction *rollBackAction() const { return m_rollBackAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    // Null until the first refresh with an item.
    QStandardItemModel *itemModel() const { return m_items; }

protected:
    void changeEvent(QEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private slots:
    void snapshotIndexSelected(const QModelIndex &index);
    void takeSnapshot();
    void rollBack();
    void remove();
    void checkDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void applyUserChange(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void checkRowRemove(const QModelIndex &parent, int first, int last);
    void refresh();
    // The same, after a title was stored from here: rows that show the same
    // snapshots stay as they are.
    void refreshAfterTitle();
    // Stores what an open title editor shows (the project asks before every
    // save and new item); the editor stays open.
    void commitOpenEdit();

private:
    FOLProjectModel *projectModel() const;
    QString shownTitle(const FOLSnapshotInfo &snapshot) const;
    // Brings the rows up to date when they show the same snapshots (by date,
    // in the same order); false, changing nothing, when they do not.
    bool updateInPlace(const QList<FOLSnapshotInfo> &snapshots);
    void retranslate();
    // Shows on the preview's line what the preview's last read left out.
    void showPreviewDamage();
    // Shows on the list's line what the list as it stands left out.
    void showListDamage();
    static void setNotesApart(QTextDocument *document);
    // Shows why the model's last snapshot operation failed, when it said,
    // under text that names the operation; informative takes the item's title.
    void tellFailure(FOLProjectModel *model, const QString &text, const QString &informative);

    QPersistentModelIndex m_index;
    QPointer<FOLProjectModel> m_followedModel;
    QPointer<QTextDocument> m_previewDocument;
    QPointer<FOLReadNotice> m_previewNotice;
    QPointer<FOLReadNotice> m_listNotice;
    // While the rows are filled, their changes are not the writer's.
    bool m_updating = false;
    // While a renamed title is stored: the rows it came from must outlive it, so
    // the refresh the model asks for waits for the event loop.
    bool m_storingTitle = false;
    // While refreshAfterTitle runs.
    bool m_keepRows = false;
    QStandardItemModel *m_items = nullptr;
    QAction *m_takeSnapshotAction;
    QAction *m_rollBackAction;
    QAction *m_deleteAction;
};

#endif // FOLSNAPSHOTTABLE_H
