/*
 * Checks the binder tree, the selection, the command menu and the project model together, driving
 * one window with real X clicks and keys. A small novel is built in a temporary folder once, then
 * model, tree, menu and selection are wired to each other, and both tests work on that same window
 * and project. Input arrives as events some time after it is sent, so the QTRY macros wait for a
 * result before a later step relies on it. Tests run in the order declared: the first moves three
 * of the four texts into a folder and leaves Departure in the draft for the second.
 */
#include "../support/folscreen.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folselection.h"
#include "foltextdocument.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

// A binder: a tree of the project that carries out the selection's requests.
class BinderTree : public QTreeView
{
    Q_OBJECT
public:
    // The state of an item view is protected, so the subclass exposes it; the tests wait on it
    // before typing, or the keys would arrive before the title editor is open.
    bool isEditing() const { return state() == EditingState; }

public slots:
    // Not through QAbstractItemView::setCurrentIndex: it reads the keys
    // held, and the Ctrl of the command's shortcut would deselect the item.
    void renameProjectItem(const QModelIndex &index)
    {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // Called this way, edit() opens the editor whatever edit triggers the tree has, so a
        // command can start a rename although a click cannot.
        edit(index);
    }
    void expandProjectItem(const QModelIndex &index) { expand(index); }
    void selectProjectItem(const QModelIndex &index)
    {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    void selectProjectItems(const QModelIndexList &indexes)
    {
        // One range per item, so the selection may have gaps. It replaces the old selection in a
        // single call, and an empty list just clears it; the current item does not move.
        QItemSelection selection;
        for (const QModelIndex &index : indexes)
            selection.select(index, index);
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
};

// The item commands in a real window on a virtual X screen, as a writer
// meets them: chosen in the binder with the mouse, the menu shows what the
// selection allows, and a new text opens its title for typing.
class tst_SelectionOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void menuFollowsTheSelection();
    void newTextIsTitledAtOnce();

private:
    // The rectangle is in viewport coordinates, hence the mapping from the viewport and not from
    // the tree. An item inside a collapsed folder has an empty rectangle, and a click would then
    // miss it.
    QPoint centreOf(const QModelIndex &index) const
    {
        return m_tree->viewport()->mapToGlobal(m_tree->visualRect(index).center());
    }
    // Looks only at direct children and returns the first with that title, or an invalid index
    // when there is none, so the tests can poll it until a title appears.
    QModelIndex child(const QModelIndex &parent, const QString &title) const;

    // Members are destroyed in reverse order: the window goes first, then the format and the
    // folder that the model was given.
    QTemporaryDir m_folder;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<QMainWindow> m_window;
    BinderTree *m_tree = nullptr;
    FOLProjectModel *m_model = nullptr;
    FOLProjectActions *m_actions = nullptr;
    FOLSelection *m_selection = nullptr;
    QMenu *m_menu = nullptr;
};

void tst_SelectionOnScreen::initTestCase()
{
    QString why;
    // A skip here skips every test in the class, so none of them runs without the window built
    // below.
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(QStringLiteral("Novel"));
    m_window->resize(420, 460);
    m_model =
        new FOLProjectModel(m_folder.filePath(QStringLiteral("Novel.folia")), &m_format, m_window.get());
    m_model->setUpProject();
    const QModelIndex draft = m_model->draftFolderIndex();
    m_model->setTitle(m_model->index(0, 0, draft), QStringLiteral("Opening"));
    // Rows 1 to 3 go in after the text already at row 0, giving Opening, Arrival, Storm and
    // Departure in that order.
    QVERIFY(m_model->insertRows(1, 3, draft));
    m_model->setTitle(m_model->index(1, 0, draft), QStringLiteral("Arrival"));
    m_model->setTitle(m_model->index(2, 0, draft), QStringLiteral("Storm"));
    m_model->setTitle(m_model->index(3, 0, draft), QStringLiteral("Departure"));
    // Only the first three texts get content, and Departure stays as it was inserted. They hold 3,
    // 6 and 8 words and 12, 25 and 38 characters, the sums the menu must show later.
    const QStringList texts{QStringLiteral("It was late."), QStringLiteral("The boat came in at dawn."),
                            QStringLiteral("Rain, rain and more rain on the roofs.")};
    for (int row = 0; row < 3; ++row) {
        FOLTextDocument *document = m_model->textDocument(m_model->index(row, 0, draft));
        document->setPlainText(texts.at(row));
        m_model->releaseDocument(document);
    }

    m_tree = new BinderTree;
    m_tree->setHeaderHidden(true);
    // Setting a model gives the view a new selection model, so this has to come before the
    // selection model is handed to the selection below.
    m_tree->setModel(m_model);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Leaves out double clicks, so the mouse only selects and an open editor comes from a command
    // or the edit key.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->expandAll();
    m_window->setCentralWidget(m_tree);

    m_actions = new FOLProjectActions(m_model);
    m_menu = m_window->menuBar()->addMenu(QStringLiteral("Documents"));
    m_menu->addActions({m_actions->newTextAction(), m_actions->newFolderAction(),
                        m_actions->duplicateAction(), m_actions->groupAction(), m_actions->ungroupAction(),
                        m_actions->convertAction()});
    m_menu->addSeparator();
    m_menu->addActions({m_actions->takeSnapshotAction(), m_actions->snapshotSelectedAction()});
    m_menu->addSeparator();
    m_menu->addAction(m_actions->selectionCountAction());

    m_selection = new FOLSelection(m_model);
    m_selection->setBinder(m_tree);
    m_selection->setSelectionModel(m_tree->selectionModel());
    m_selection->setProjectActions(m_actions);
    QVERIFY(FOLScreen::showWindow(m_window.get()));
}

QModelIndex tst_SelectionOnScreen::child(const QModelIndex &parent, const QString &title) const
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        if (m_model->title(m_model->index(row, 0, parent)) == title)
            return m_model->index(row, 0, parent);
    }
    return QModelIndex();
}

void tst_SelectionOnScreen::menuFollowsTheSelection()
{
    const QModelIndex draft = m_model->draftFolderIndex();
    QVERIFY(FOLScreen::click(centreOf(child(draft, QStringLiteral("Opening")))));
    // Extends the range from Opening over Arrival to Storm, which needs the extended selection
    // mode; Departure stays out.
    QVERIFY(FOLScreen::key(QStringLiteral("shift+Down shift+Down")));
    QTRY_COMPARE(m_tree->selectionModel()->selectedRows().size(), 3);

    // Three texts: grouped, converted, counted; not duplicated.
    QVERIFY(FOLScreen::click(m_window->menuBar()->mapToGlobal(
        m_window->menuBar()->actionGeometry(m_menu->menuAction()).center())));
    QTRY_VERIFY(m_menu->isVisible());
    QVERIFY(m_actions->groupAction()->isEnabled());
    QVERIFY(!m_actions->duplicateAction()->isEnabled());
    QCOMPARE(m_actions->convertAction()->text(), QStringLiteral("Convert to Folder"));
    // 3 + 6 + 8 words and 12 + 25 + 38 characters, with spaces and punctuation counted.
    QCOMPARE(m_actions->selectionCountAction()->text(), QStringLiteral("Words: 17   Chars: 75"));
    QVERIFY(FOLScreen::showsWindow(m_menu, QStringLiteral("menu-of-three-texts")));

    // Group them from the menu, with the keyboard as a writer would.
    QVERIFY(FOLScreen::click(m_menu->mapToGlobal(m_menu->actionGeometry(m_actions->groupAction()).center())));
    QTRY_VERIFY(child(draft, QStringLiteral("New Folder")).isValid());
    // The folder appears under its default title first and the editor opens on it. Ctrl+A then
    // selects that title so that the typed one replaces it.
    QTRY_VERIFY(m_tree->isEditing());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Part One")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    // Return commits the editor, and the model has the new title only after that event is handled.
    QTRY_VERIFY(child(draft, QStringLiteral("Part One")).isValid());
    const QModelIndex part = child(draft, QStringLiteral("Part One"));
    QCOMPARE(m_model->type(part), BinderItemType::Folder);
    QCOMPARE(m_model->rowCount(part), 3);
    // Opens the new folder so that the screenshot shows the three texts inside it.
    m_tree->expandAll();
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("grouped-and-titled")));
}

void tst_SelectionOnScreen::newTextIsTitledAtOnce()
{
    const QModelIndex draft = m_model->draftFolderIndex();
    const QModelIndex departure = child(draft, QStringLiteral("Departure"));
    QVERIFY(FOLScreen::click(centreOf(departure)));
    // The shortcut must not be sent before the click has taken effect, as the new text is expected
    // right after the current item.
    QTRY_COMPARE(m_tree->currentIndex(), departure);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+n")));
    QTRY_VERIFY(m_tree->isEditing());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Epilogue")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY(child(draft, QStringLiteral("Epilogue")).isValid());
    // The new text goes in below Departure, so the row held in the older index is still right; an
    // insertion above it would have made that index stale.
    QCOMPARE(child(draft, QStringLiteral("Epilogue")).row(), departure.row() + 1);
    // The new text alone is selected, and Departure no longer is.
    QCOMPARE(m_selection->selectedIDs(),
             QSet<int>{m_model->identity(child(draft, QStringLiteral("Epilogue")))});
    QCOMPARE(m_actions->convertAction()->text(), QStringLiteral("Convert to Folder"));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("new-text-titled")));
}

QTEST_MAIN(tst_SelectionOnScreen)
#include "tst_selectiononscreen.moc"
