/*
 * Works the label and status dialog through its own widgets, found by object name, and compares
 * the lists it shows with what the project model holds before and after OK or Cancel. init builds
 * a project in memory with known labels and defaults, hands it to the dialog and populates it; the
 * tests then select, click and type through small helpers that take a list's or button's name.
 * Entries are told apart by the ID stored in their row, since rows move. Edits stay in the dialog
 * until accept writes them to the model, while reject drops them and shows the project's lists
 * again.
 */
#include "folapplicationoptions.h"
#include "follabelstatusdialog.h"
#include "foloptions.h"
#include "folprojectmodel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {
// These roles must match the ones under which the dialog stores an entry's ID and colour in its
// list items.
constexpr int IDRole = Qt::UserRole;
constexpr int ColorRole = Qt::UserRole + 1;
} // namespace

// The label and status editor over a project: what it shows, the IDs it hands
// out, and what OK and Cancel do to the project's lists.
class tst_LabelStatusDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheProjectsLists();
    void buttonsFollowTheCurrentEntry();
    void newEntriesTakeTheSmallestFreeID();
    void removedIDsAreFreeOnlyInTheNextShowing();
    void newLabelsGetAnOpaqueColour();
    void okHandsEverythingToTheProject();
    void draggingKeepsEachEntryWhole();
    void removingTheDefaultLeavesNoDefault();
    void cancelWritesNothing();
    void okWithoutChangesStillHandsTheListsOver();

private:
    QListView *list(const QString &name) const;
    QStandardItemModel *rows(const QString &name) const;
    // Gives the row that holds the ID, or -1 if no entry has it.
    int row(const QString &name, int ID) const;
    void select(const QString &name, int ID);
    void click(const QString &name);
    // Commits the title editor that adding an entry opens.
    void finishEditing(const QString &name, const QString &title);
    // The IDs in row order, so one comparison checks both which entries exist and how they are
    // arranged.
    QList<int> IDs(const QString &name) const;

    std::unique_ptr<FOLProjectModel> m_model;
    // Declared after the model so that it is destroyed before it; the dialog is given a plain
    // pointer to the model.
    std::unique_ptr<FOLLabelStatusDialog> m_dialog;
};

void tst_LabelStatusDialog::init()
{
    // There is no file and no format behind this project, so it lives in memory alone. It has no
    // parent either, which leaves the unique pointer as its owner.
    m_model = std::make_unique<FOLProjectModel>(QStringLiteral("/nonexistent/Novel.folia"), nullptr);
    m_model->setUpProject();
    // The gap at ID 2 is deliberate: the tests for new entries expect it to be filled before 4 is
    // handed out. The entry with ID -1 stands for having no label and has an invalid colour.
    m_model->setLabels({Label(-1, QStringLiteral("No Label"), QColor()),
                        Label(0, QStringLiteral("Concept"), QColor(192, 192, 255)),
                        Label(1, QStringLiteral("Chapter"), QColor(255, 192, 192)),
                        Label(3, QStringLiteral("Scene"), QColor(10, 200, 10))});
    // Because ID -1 takes row 0, label 1 is shown in row 2 and status 2 in row 3.
    m_model->setDefaultLabelID(1);
    m_model->setDefaultStatusID(2);
    // Setting up has changed the project. Clearing the mark lets a later isModified speak for the
    // dialog alone.
    m_model->markProjectAsUnmodified();
    m_dialog = std::make_unique<FOLLabelStatusDialog>();
    m_dialog->setProjectModel(m_model.get());
    // The model must be set first, as the lists are filled from it here.
    m_dialog->populate();
}

void tst_LabelStatusDialog::cleanup()
{
    // The dialog goes first, while the model it points to is still there.
    m_dialog.reset();
    m_model.reset();
}

QListView *tst_LabelStatusDialog::list(const QString &name) const
{
    // Gives null for a name that no list view has, and the callers use the result unchecked.
    return m_dialog->findChild<QListView *>(name);
}

QStandardItemModel *tst_LabelStatusDialog::rows(const QString &name) const
{
    return qobject_cast<QStandardItemModel *>(list(name)->model());
}

int tst_LabelStatusDialog::row(const QString &name, int ID) const
{
    const QStandardItemModel *model = rows(name);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->data(IDRole).toInt() == ID)
            return row;
    }
    return -1;
}

void tst_LabelStatusDialog::select(const QString &name, int ID)
{
    // An ID that is not in the list gives row -1 and so an invalid index; no check fails here.
    list(name)->setCurrentIndex(rows(name)->index(row(name, ID), 0));
}

void tst_LabelStatusDialog::click(const QString &name)
{
    // A disabled button ignores click(), as it would ignore the mouse.
    m_dialog->findChild<QAbstractButton *>(name)->click();
}

void tst_LabelStatusDialog::finishEditing(const QString &name, const QString &title)
{
    auto *editor = list(name)->viewport()->findChild<QLineEdit *>();
    // A failure here leaves this helper but not the test that called it, which runs on with the
    // failure recorded.
    QVERIFY(editor);
    editor->setText(title);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits and closes the editor a moment later.
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletes. Without this line the closed editor could
    // still be a child of the viewport, and the next search might find it instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<int> tst_LabelStatusDialog::IDs(const QString &name) const
{
    QList<int> result;
    const QStandardItemModel *model = rows(name);
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->item(row)->data(IDRole).toInt();
    return result;
}

void tst_LabelStatusDialog::showsTheProjectsLists()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Label & Status"));
    QCOMPARE(m_dialog->findChild<QLineEdit *>(QStringLiteral("labelEdit"))->text(), QStringLiteral("Label"));
    QCOMPARE(m_dialog->findChild<QLineEdit *>(QStringLiteral("statusEdit"))->text(),
             QStringLiteral("Status"));
    QCOMPARE(IDs(QStringLiteral("labelList")), QList<int>({-1, 0, 1, 3}));
    // The statuses come from setUpProject and not from init. They run from 0 to 5 without a gap,
    // so the next free ID is 6.
    QCOMPARE(IDs(QStringLiteral("statusList")), QList<int>({-1, 0, 1, 2, 3, 4, 5}));

    const QStandardItemModel *labels = rows(QStringLiteral("labelList"));
    QCOMPARE(labels->item(2)->text(), QStringLiteral("Chapter"));
    QCOMPARE(labels->item(2)->data(ColorRole).value<QColor>(), QColor(255, 192, 192));
    QVERIFY(!labels->item(2)->icon().isNull());
    QVERIFY(!labels->item(0)->icon().isNull()); // "no label" has its own icon
    QVERIFY(!labels->item(0)->data(ColorRole).value<QColor>().isValid());
    // The default is the bold row.
    for (int row = 0; row < labels->rowCount(); ++row)
        QCOMPARE(labels->item(row)->font().bold(), row == 2);
    QVERIFY(rows(QStringLiteral("statusList"))->item(3)->font().bold());
    // The drop flag is absent, so a dragged entry can land between rows but not on top of another
    // entry.
    QCOMPARE(labels->item(2)->flags(),
             Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);

    m_dialog->showStatusTab();
    QCOMPARE(m_dialog->findChild<QTabWidget *>()->currentIndex(), 1);
    m_dialog->showLabelsTab();
    QCOMPARE(m_dialog->findChild<QTabWidget *>()->currentIndex(), 0);
}

void tst_LabelStatusDialog::buttonsFollowTheCurrentEntry()
{
    auto *remove = m_dialog->findChild<QAbstractButton *>(QStringLiteral("labelRemove"));
    auto *makeDefault = m_dialog->findChild<QAbstractButton *>(QStringLiteral("labelDefault"));
    // Nothing is current right after populate, so there is nothing for either button to act on.
    QVERIFY(!remove->isEnabled());
    QVERIFY(!makeDefault->isEnabled());

    // The entry for no label may become the default, but it may not be removed.
    select(QStringLiteral("labelList"), -1);
    QVERIFY(!remove->isEnabled());
    QVERIFY(makeDefault->isEnabled());
    // "No Label" cannot be removed, even when asked directly.
    m_dialog->removeLabel();
    QCOMPARE(IDs(QStringLiteral("labelList")).first(), -1);

    select(QStringLiteral("labelList"), 3);
    QVERIFY(remove->isEnabled());
    click(QStringLiteral("labelRemove"));
    QCOMPARE(IDs(QStringLiteral("labelList")), QList<int>({-1, 0, 1}));
}

void tst_LabelStatusDialog::newEntriesTakeTheSmallestFreeID()
{
    click(QStringLiteral("labelAdd"));
    // The new entry takes the free ID 2 yet stands last: rows are added at the end and are not
    // sorted by ID.
    QCOMPARE(IDs(QStringLiteral("labelList")), QList<int>({-1, 0, 1, 3, 2}));
    // The new row becomes the current one, so the remove and default buttons would act on it next.
    QCOMPARE(list(QStringLiteral("labelList"))->currentIndex().row(), 4);
    // While the new row's title is being edited, adding again does nothing.
    click(QStringLiteral("labelAdd"));
    QCOMPARE(rows(QStringLiteral("labelList"))->rowCount(), 5);
    // Ends the editing, which frees the add button to work again.
    finishEditing(QStringLiteral("labelList"), QStringLiteral("Outline"));
    QCOMPARE(rows(QStringLiteral("labelList"))->item(4)->text(), QStringLiteral("Outline"));

    click(QStringLiteral("labelAdd"));
    // 0 to 3 are now taken, so the next ID is 4.
    QCOMPARE(IDs(QStringLiteral("labelList")).last(), 4);

    // Statuses count on their own.
    click(QStringLiteral("statusAdd"));
    QCOMPARE(IDs(QStringLiteral("statusList")).last(), 6);
    // The list had seven rows, 0 to 6, so the new status is row 7. Statuses carry no colour.
    QVERIFY(!rows(QStringLiteral("statusList"))->item(7)->data(ColorRole).isValid());
}

void tst_LabelStatusDialog::removedIDsAreFreeOnlyInTheNextShowing()
{
    select(QStringLiteral("labelList"), 3);
    click(QStringLiteral("labelRemove"));
    click(QStringLiteral("labelAdd"));
    finishEditing(QStringLiteral("labelList"), QStringLiteral("Two"));
    click(QStringLiteral("labelAdd"));
    finishEditing(QStringLiteral("labelList"), QStringLiteral("Four"));
    // 2 was free from the start. 3 is passed over although its entry is gone, and 4 follows.
    // Handing out 3 again at once would make the new entry look the same by ID as the removed one.
    QCOMPARE(IDs(QStringLiteral("labelList")), QList<int>({-1, 0, 1, 2, 4}));
    m_dialog->accept();

    // Starts the next showing from the stored lists, where 3 is no longer held back: with -1, 0,
    // 1, 2 and 4 in use it is the smallest free ID.
    m_dialog->populate();
    click(QStringLiteral("labelAdd"));
    QCOMPARE(IDs(QStringLiteral("labelList")).last(), 3);
}

void tst_LabelStatusDialog::newLabelsGetAnOpaqueColour()
{
    // Repeated so that the rule is checked over many new colours and not just one.
    for (int i = 0; i < 40; ++i) {
        click(QStringLiteral("labelAdd"));
        // Four labels exist at the start, so the entry added in round i is row 4 + i.
        const QStandardItem *item = rows(QStringLiteral("labelList"))->item(4 + i);
        QVERIFY(item);
        const QColor color = item->data(ColorRole).value<QColor>();
        QVERIFY(color.isValid());
        QCOMPARE(color.alpha(), 255);
        // The mask drops the alpha byte and leaves red, green and blue. Being below 0xFFFFFF rules
        // out pure white.
        QVERIFY((color.rgb() & 0xFFFFFF) < 0xFFFFFF);
        QVERIFY(!item->icon().isNull());
        // Needed in each round, as adding does nothing while a title is still being edited.
        finishEditing(QStringLiteral("labelList"), QString::number(i));
    }
}

void tst_LabelStatusDialog::okHandsEverythingToTheProject()
{
    // This item wears label 0, which is removed further down, to show what becomes of items whose
    // label disappears.
    const QModelIndex text = m_model->index(0, 0, m_model->draftFolderIndex());
    m_model->setLabelID(text, 0);

    m_dialog->findChild<QLineEdit *>(QStringLiteral("labelEdit"))->setText(QStringLiteral("Colour"));
    m_dialog->findChild<QLineEdit *>(QStringLiteral("statusEdit"))->setText(QStringLiteral("Stage"));
    QStandardItemModel *labels = rows(QStringLiteral("labelList"));
    // "No Label" can be renamed and made the default.
    labels->item(0)->setText(QStringLiteral("Plain"));
    select(QStringLiteral("labelList"), -1);
    click(QStringLiteral("labelDefault"));
    // A colour changed as the swatch editor changes it.
    labels->item(row(QStringLiteral("labelList"), 3))->setData(QColor(1, 2, 3), ColorRole);
    select(QStringLiteral("labelList"), 0);
    // Acts on the current entry, here label 0, and leaves -1, 1 and 3.
    click(QStringLiteral("labelRemove"));
    // A new status becomes the default.
    click(QStringLiteral("statusAdd"));
    finishEditing(QStringLiteral("statusList"), QStringLiteral("Sent Out"));
    // The added status is still current after its title was typed, so it is the one made the
    // default.
    click(QStringLiteral("statusDefault"));

    // The removal has not reached the project yet: it still has its four labels until OK.
    QCOMPARE(m_model->labels().size(), 4);
    m_dialog->accept();
    QCOMPARE(m_model->labelTitle(), QStringLiteral("Colour"));
    QCOMPARE(m_model->statusTitle(), QStringLiteral("Stage"));
    const QList<Label> stored = m_model->labels();
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored.at(0).title, QStringLiteral("Plain"));
    // With label 0 gone, 3 has moved up to the last of three places.
    QCOMPARE(stored.at(2).ID, 3);
    QCOMPARE(stored.at(2).color, QColor(1, 2, 3));
    QCOMPARE(m_model->defaultLabelID(), -1);
    QCOMPARE(m_model->statusItems().last().title, QStringLiteral("Sent Out"));
    // The new status got 6, the first ID after 0 to 5, and the default follows it by ID.
    QCOMPARE(m_model->defaultStatusID(), 6);
    // The item whose label went away has none.
    QCOMPARE(m_model->labelID(text), -1);
    QVERIFY(m_model->isModified());
}

void tst_LabelStatusDialog::draggingKeepsEachEntryWhole()
{
    // A move within the list, as the list view carries it out: the dragged row
    // is dropped at its new place, then removed from its old one.
    QStandardItemModel *labels = rows(QStringLiteral("labelList"));
    const QModelIndex chapter = labels->index(row(QStringLiteral("labelList"), 1), 0);
    // mimeData hands over a new object that the caller must delete, hence the unique pointer.
    std::unique_ptr<QMimeData> chapterData(labels->mimeData({chapter}));
    QVERIFY(labels->dropMimeData(chapterData.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    // The copy dropped at row 0 pushed the original from row 2 down to row 3. Removing row 2 would
    // delete label 0 instead.
    QVERIFY(labels->removeRow(3));
    std::unique_ptr<QMimeData> noneData(labels->mimeData({labels->index(1, 0)}));
    // Row 4 is past the last entry, so the copy goes to the end. It lands below the original,
    // which therefore stays at row 1.
    QVERIFY(labels->dropMimeData(noneData.get(), Qt::MoveAction, 4, 0, QModelIndex()));
    QVERIFY(labels->removeRow(1));
    QCOMPARE(IDs(QStringLiteral("labelList")), QList<int>({1, 0, 3, -1}));

    m_dialog->accept();
    const QList<Label> stored = m_model->labels();
    QCOMPARE(stored.size(), 4);
    QCOMPARE(stored.at(0).ID, 1);
    QCOMPARE(stored.at(0).title, QStringLiteral("Chapter"));
    // The drop makes a new item from the dragged data, so the colour has to travel with it, as the
    // ID and title do.
    QCOMPARE(stored.at(0).color, QColor(255, 192, 192));
    QCOMPARE(stored.at(3).ID, -1);
    // The bold row stayed bold on its way.
    QCOMPARE(m_model->defaultLabelID(), 1);
}

void tst_LabelStatusDialog::removingTheDefaultLeavesNoDefault()
{
    select(QStringLiteral("statusList"), 2);
    click(QStringLiteral("statusRemove"));
    m_dialog->accept();
    // No neighbour inherits the default: it falls back to -1. The label default is kept apart and
    // stays as it was.
    QCOMPARE(m_model->defaultStatusID(), -1);
    QCOMPARE(m_model->defaultLabelID(), 1);
}

void tst_LabelStatusDialog::cancelWritesNothing()
{
    // Created after init has filled the project, so the spy counts just what the dialog causes.
    QSignalSpy labelsChanged(m_model.get(), &FOLProjectModel::labelsChanged);
    m_dialog->findChild<QLineEdit *>(QStringLiteral("labelEdit"))->setText(QStringLiteral("Colour"));
    select(QStringLiteral("labelList"), 3);
    click(QStringLiteral("labelRemove"));
    // The new entry's title editor is still open when the dialog is cancelled, so an unfinished
    // edit is dropped too.
    click(QStringLiteral("labelAdd"));
    m_dialog->reject();

    QCOMPARE(labelsChanged.count(), 0);
    QVERIFY(!m_model->isModified());
    QCOMPARE(m_model->labelTitle(), QStringLiteral("Label"));
    // The dialog shows the project's lists again.
    QCOMPARE(IDs(QStringLiteral("labelList")), QList<int>({-1, 0, 1, 3}));
    QCOMPARE(m_dialog->findChild<QLineEdit *>(QStringLiteral("labelEdit"))->text(), QStringLiteral("Label"));
}

void tst_LabelStatusDialog::okWithoutChangesStillHandsTheListsOver()
{
    // OK hands the lists over without comparing them first, so listeners hear one signal per list
    // even when nothing changed.
    QSignalSpy labelsChanged(m_model.get(), &FOLProjectModel::labelsChanged);
    QSignalSpy statusesChanged(m_model.get(), &FOLProjectModel::statusItemsChanged);
    const QList<Label> labels = m_model->labels();
    const QList<Status> statuses = m_model->statusItems();
    m_dialog->accept();
    QCOMPARE(labelsChanged.count(), 1);
    QCOMPARE(statusesChanged.count(), 1);
    // The round trip through the dialog's items must lose nothing: the order and the contents of
    // both lists come back equal.
    QCOMPARE(m_model->labels(), labels);
    QCOMPARE(m_model->statusItems(), statuses);
    QCOMPARE(m_model->defaultLabelID(), 1);
    QCOMPARE(m_model->defaultStatusID(), 2);
}

QTEST_MAIN(tst_LabelStatusDialog)
#include "tst_labelstatusdialog.moc"
