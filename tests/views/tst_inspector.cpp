// The inspector frame and its General, Synopsis and Notes panes over a project in a
// temporary folder: which panes and views show for which item, when the panes
// refresh, and what each edit writes to the project.
#include "cardviewsproject.h"
#include "folcorkdelegate.h"
#include "folformatactions.h"
#include "folinspector.h"
#include "folinspectorgeneral.h"
#include "folinspectorkeywords.h"
#include "folinspectornotes.h"
#include "folinspectorreferences.h"
#include "folinspectorsnapshots.h"
#include "folinspectorsynopsis.h"
#include "folmessagebox.h"
#include "folnotemarks.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folselector.h"
#include "folsingleitemview.h"
#include "folstatusbar.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "folwindowactionsets.h"
#include "rtfdocumentreader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

// Stands in for the project window: the General pane asks it for its label and
// status editor by slot name.
class LabelEditorWindow : public QWidget
{
    Q_OBJECT
public:
    int labelRequests = 0;
    int statusRequests = 0;
public slots:
    void showLabelDialog() { ++labelRequests; }
    void showStatusDialog() { ++statusRequests; }
};

class tst_Inspector : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void footerAndPages();
    void rootFoldersHideWhatTheyLack_data();
    void rootFoldersHideWhatTheyLack();
    void panesRefreshOnlyForTheShownItem_data();
    void panesRefreshOnlyForTheShownItem();
    void removingTheShownItemEmptiesTheInspector_data();
    void removingTheShownItemEmptiesTheInspector();
    void aNewModelForgetsTheOldOne();

    void generalShowsTheItem();
    void generalEditsGoToTheProject_data();
    void generalEditsGoToTheProject();
    void showingAnItemWritesNothing();
    void editEntryAsksTheWindow_data();
    void editEntryAsksTheWindow();
    void generalFollowsTheProjectsLists_data();
    void generalFollowsTheProjectsLists();

    void aSynopsisBeingWrittenSurvivesItemChanges();
    void keysOnTheCardNeverChangeItsItem_data();
    void keysOnTheCardNeverChangeItsItem();
    void escapeOnTheCardCancelsTheEdit_data();
    void escapeOnTheCardCancelsTheEdit();
    void autoPopulateSynopsis_data();
    void autoPopulateSynopsis();

    void notesFollowTheItem();
    void notesHoldOnlyTheShownDocument();
    void notesShowCommentsAndFootnotesApart_data();
    void notesShowCommentsAndFootnotesApart();
    void notesStayApartThroughCopyAndPaste_data();
    void notesStayApartThroughCopyAndPaste();
    void unreadableNotesNameTheFileWhereTheProjectIsNow();
    void documentsReadInPartKeepTheirMark_data();
    void documentsReadInPartKeepTheirMark();
    void notesReadAsPlainTextAreMarkedUntilSaved_data();
    void notesReadAsPlainTextAreMarkedUntilSaved();
    void notesOutliveTheirProject_data();
    void notesOutliveTheirProject();

private:
    QModelIndex at(int ID) const { return m_project->at(ID); }
    // Sets a check box without the pane hearing of it, so that a refresh shows
    // by putting it back.
    static void setQuietly(QCheckBox *box, bool on)
    {
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }

    FOLWindowActionSets m_actionSets;
    std::unique_ptr<CardViewsProject> m_project;
    std::unique_ptr<LabelEditorWindow> m_window;
    FOLInspector *m_inspector = nullptr;
};

void tst_Inspector::initTestCase()
{
    // The synopsis pane reads the selection of the editor the format actions
    // are bound to: projects get their action sets at set-up.
    FOLActionSetService::install(&m_actionSets);
}

void tst_Inspector::init()
{
    m_project = std::make_unique<CardViewsProject>();
    m_window = std::make_unique<LabelEditorWindow>();
    m_inspector = new FOLInspector(m_window.get());
    m_inspector->setModel(m_project->model());
}

void tst_Inspector::cleanup()
{
    m_inspector->aboutToClose();
    m_window.reset();
    m_project.reset();
}

void tst_Inspector::footerAndPages()
{
    QStringList footer;
    for (QAction *action : m_inspector->footer()->actions())
        footer << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    QCOMPARE(footer, QStringList({"Notes", "|", "References", "|", "Keywords", "|", "Snapshots", "|",
                                  "Footnotes & Comments", "|"}));
    QVERIFY(!m_inspector->viewAction(FOLInspector::CommentsView)->isVisible());
    QVERIFY(m_inspector->viewAction(FOLInspector::NotesView)->isChecked());

    const QSize hint = m_inspector->sizeHint();
    m_project->model()->setSynopsis(at(11), QString(400, QLatin1Char('x')));
    m_inspector->setIndex(at(11));
    QCOMPARE(m_inspector->sizeHint(), hint);

    // Each view's pages; the comments label is reached only from code.
    const struct
    {
        FOLInspector::View view;
        QWidget *top;
        QWidget *lower;
    } pages[] = {
        {FOLInspector::ReferencesView, m_inspector->topStack()->widget(0), m_inspector->referencesPane()},
        {FOLInspector::KeywordsView, m_inspector->topStack()->widget(0), m_inspector->keywordsPane()},
        {FOLInspector::SnapshotsView, m_inspector->snapshotsPane(), nullptr},
        {FOLInspector::CommentsView, m_inspector->topStack()->widget(2), nullptr},
        {FOLInspector::NotesView, m_inspector->topStack()->widget(0), m_inspector->notesPane()},
    };
    for (const auto &page : pages) {
        m_inspector->viewAction(page.view)->trigger();
        QCOMPARE(m_inspector->currentView(), page.view);
        QCOMPARE(m_inspector->topStack()->currentWidget(), page.top);
        if (page.lower)
            QCOMPARE(m_inspector->lowerStack()->currentWidget(), page.lower);
    }
    QVERIFY(qobject_cast<QLabel *>(m_inspector->topStack()->widget(2)));
}

void tst_Inspector::rootFoldersHideWhatTheyLack_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("itemPanes");

    QTest::newRow("keywords, then the Draft: notes")
        << int(FOLInspector::KeywordsView) << 0 << int(FOLInspector::NotesView) << false;
    QTest::newRow("snapshots, then the Research folder: notes")
        << int(FOLInspector::SnapshotsView) << 1 << int(FOLInspector::NotesView) << false;
    QTest::newRow("references stay for the Trash")
        << int(FOLInspector::ReferencesView) << 2 << int(FOLInspector::ReferencesView) << false;
    QTest::newRow("snapshots, then no item: notes")
        << int(FOLInspector::SnapshotsView) << -1 << int(FOLInspector::NotesView) << false;
    QTest::newRow("keywords stay for a text")
        << int(FOLInspector::KeywordsView) << 12 << int(FOLInspector::KeywordsView) << true;
    QTest::newRow("snapshots stay for a folder")
        << int(FOLInspector::SnapshotsView) << 10 << int(FOLInspector::SnapshotsView) << true;
}

void tst_Inspector::rootFoldersHideWhatTheyLack()
{
    QFETCH(int, chosen);
    QFETCH(int, item);
    QFETCH(int, shown);
    QFETCH(bool, itemPanes);

    m_window->show();
    m_inspector->setIndex(at(13));
    m_inspector->viewAction(FOLInspector::View(chosen))->trigger();
    m_inspector->setIndex(item == -1 ? QModelIndex() : at(item));

    QCOMPARE(int(m_inspector->currentView()), shown);
    QCOMPARE(m_inspector->topStack()->currentIndex(), shown == FOLInspector::SnapshotsView ? 1 : 0);
    QCOMPARE(m_inspector->viewAction(FOLInspector::KeywordsView)->isVisible(), itemPanes);
    QCOMPARE(m_inspector->viewAction(FOLInspector::SnapshotsView)->isVisible(), itemPanes);
    QVERIFY(m_inspector->viewAction(FOLInspector::NotesView)->isVisible());
    QVERIFY(m_inspector->viewAction(FOLInspector::ReferencesView)->isVisible());
    QCOMPARE(!m_inspector->synopsisPane()->isHidden(), itemPanes);
    QCOMPARE(!m_inspector->generalPane()->isHidden(), itemPanes);
    int separators = 0;
    for (QAction *action : m_inspector->footer()->actions())
        separators += action->isSeparator() && action->isVisible();
    QCOMPARE(separators, itemPanes ? 5 : 2);
}

void tst_Inspector::panesRefreshOnlyForTheShownItem_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("refreshed");

    QTest::newRow("the same index again") << "same" << false;
    QTest::newRow("the same item through a view's proxy") << "proxy" << false;
    QTest::newRow("another item changes") << "other" << false;
    QTest::newRow("the shown item changes") << "shown" << true;
}

void tst_Inspector::panesRefreshOnlyForTheShownItem()
{
    QFETCH(QString, event);
    QFETCH(bool, refreshed);

    FOLProjectModel *model = m_project->model();
    m_inspector->setIndex(at(12));
    QCheckBox *include = m_inspector->generalPane()->includeDocument();
    QVERIFY(include->isChecked());
    setQuietly(include, false);

    if (event == QLatin1String("same"))
        m_inspector->setIndex(at(12));
    else if (event == QLatin1String("proxy"))
        m_inspector->setIndex(m_project->row(12));
    else if (event == QLatin1String("other"))
        model->setCompileAsIs(at(13), true);
    else
        model->setCompileAsIs(at(12), true);

    QCOMPARE(include->isChecked(), refreshed);
    QCOMPARE(m_inspector->index(), at(12));
}

void tst_Inspector::removingTheShownItemEmptiesTheInspector_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("emptied");

    QTest::newRow("the item itself") << 14 << true;
    QTest::newRow("the folder that holds it") << 15 << true;
    QTest::newRow("items elsewhere") << 13 << false;
}

void tst_Inspector::removingTheShownItemEmptiesTheInspector()
{
    QFETCH(int, shown);
    QFETCH(bool, emptied);

    FOLProjectModel *model = m_project->model();
    QVERIFY(model->moveToTrash({at(14)}));
    m_inspector->setIndex(at(shown));
    QCOMPARE(m_inspector->notesPane()->index(), at(shown));
    m_inspector->viewAction(FOLInspector::KeywordsView)->trigger();

    QVERIFY(model->emptyTrash());

    QCOMPARE(m_inspector->index().isValid(), !emptied);
    for (FOLInspectorComponent *pane : m_inspector->findChildren<FOLInspectorComponent *>())
        QCOMPARE(pane->index().isValid(), !emptied && pane != m_inspector->snapshotsPane());
    QCOMPARE(m_inspector->currentView(), emptied ? FOLInspector::NotesView : FOLInspector::KeywordsView);
}

void tst_Inspector::aNewModelForgetsTheOldOne()
{
    CardViewsProject other;
    m_inspector->setIndex(at(12));
    m_inspector->setModel(other.model());
    QVERIFY(!m_inspector->index().isValid());
    QCOMPARE(m_inspector->generalPane()->model(), other.model());

    // The old project's items are neither shown nor followed.
    m_inspector->setIndex(at(12));
    QVERIFY(!m_inspector->index().isValid());
    m_inspector->setIndex(other.at(12));
    setQuietly(m_inspector->generalPane()->includeDocument(), false);
    m_project->model()->setCompileAsIs(at(12), true);
    QVERIFY(!m_inspector->generalPane()->includeDocument()->isChecked());
    other.model()->setCompileAsIs(other.at(12), true);
    QVERIFY(m_inspector->generalPane()->includeDocument()->isChecked());
    m_inspector->setModel(m_project->model());
}

void tst_Inspector::generalShowsTheItem()
{
    FOLProjectModel *model = m_project->model();
    model->itemForIndex(at(12))->created = QDateTime(QDate(2021, 3, 4), QTime(10, 0));
    model->itemForIndex(at(12))->modified = QDateTime(QDate(2023, 11, 30), QTime(9, 0));
    model->setBreakBeforeParagraph(at(12), true);
    model->itemForIndex(at(12))->modified = QDateTime(QDate(2023, 11, 30), QTime(9, 0));
    m_inspector->setIndex(at(12));

    FOLInspectorGeneral *general = m_inspector->generalPane();
    QCOMPARE(general->labelSelect()->currentText(), QStringLiteral("Concept"));
    QCOMPARE(general->statusSelect()->currentText(), QStringLiteral("First Draft"));
    QVERIFY(general->includeDocument()->isChecked());
    QVERIFY(general->pageBreakBefore()->isChecked());
    QVERIFY(!general->preserveFormatting()->isChecked());
    QCOMPARE(general->dateTimeLabel()->text(), QLocale().toString(QDate(2023, 11, 30), QLocale::ShortFormat));
    general->timestampSelect()->setCurrentIndex(1);
    QCOMPARE(general->dateTimeLabel()->text(), QLocale().toString(QDate(2021, 3, 4), QLocale::ShortFormat));

    // The header folds the pane; the inspector keeps that state for the window.
    m_window->show();
    QVERIFY(general->body()->isVisible());
    m_inspector->setGeneralExpanded(false);
    QVERIFY(!general->body()->isVisible());
    QVERIFY(!m_inspector->isGeneralExpanded());
    m_inspector->setSynopsisExpanded(false);
    QVERIFY(!m_inspector->synopsisPane()->cardView()->isVisible());
    QVERIFY(!m_inspector->isSynopsisExpanded());
}

void tst_Inspector::generalEditsGoToTheProject_data()
{
    QTest::addColumn<QString>("control");

    QTest::newRow("label") << "labelSelect";
    QTest::newRow("status") << "statusSelect";
    QTest::newRow("included in draft") << "includeDocument";
    QTest::newRow("page break before") << "pageBreakBefore";
    QTest::newRow("compile as-is") << "preserveFormatting";
}

void tst_Inspector::generalEditsGoToTheProject()
{
    QFETCH(QString, control);

    FOLProjectModel *model = m_project->model();
    m_inspector->setIndex(at(11));
    FOLInspectorGeneral *general = m_inspector->generalPane();
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    auto *combo = general->findChild<QComboBox *>(control);
    auto *box = general->findChild<QCheckBox *>(control);
    QVERIFY(combo || box);
    if (combo) {
        // The entry with ID 1 ("Chapter" and "First Draft"), as the writer picks it.
        const int entry = combo->findData(1);
        combo->setCurrentIndex(entry);
        emit combo->activated(entry);
        QCOMPARE(control == QLatin1String("labelSelect") ? model->labelID(at(11)) : model->statusID(at(11)),
                 1);
    } else {
        box->click();
        const bool expected = box->isChecked();
        if (control == QLatin1String("includeDocument"))
            QCOMPARE(model->includeInCompile(at(11)), expected);
        else if (control == QLatin1String("pageBreakBefore"))
            QCOMPARE(model->breakBeforeParagraph(at(11)), expected);
        else
            QCOMPARE(model->compileAsIs(at(11)), expected);
    }
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toModelIndex(), at(11));
    QVERIFY(model->isModified());
}

void tst_Inspector::showingAnItemWritesNothing()
{
    FOLProjectModel *model = m_project->model();
    model->setCompileAsIs(at(12), true);
    model->setIncludeInCompile(at(13), false);
    model->markProjectAsUnmodified();
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    for (int ID : {12, 13, 0, 11, 12}) {
        m_inspector->setIndex(at(ID));
        m_inspector->viewAction(FOLInspector::KeywordsView)->trigger();
        m_inspector->viewAction(FOLInspector::NotesView)->trigger();
    }
    QCOMPARE(changes.count(), 0);
    QVERIFY(!model->isModified());
    QCOMPARE(model->labelID(at(12)), 0);
    QVERIFY(model->compileAsIs(at(12)));
    QVERIFY(!model->includeInCompile(at(13)));
}

void tst_Inspector::editEntryAsksTheWindow_data()
{
    QTest::addColumn<bool>("labels");
    QTest::newRow("label editor") << true;
    QTest::newRow("status editor") << false;
}

void tst_Inspector::editEntryAsksTheWindow()
{
    QFETCH(bool, labels);

    FOLProjectModel *model = m_project->model();
    m_inspector->setIndex(at(12));
    FOLInspectorGeneral *general = m_inspector->generalPane();
    QComboBox *combo = labels ? general->labelSelect() : general->statusSelect();
    const QString shown = combo->currentText();
    const int edit = combo->count() - 1;
    QCOMPARE(combo->itemText(edit), QStringLiteral("Edit..."));

    combo->setCurrentIndex(edit);
    emit combo->activated(edit);

    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(labels ? model->labelID(at(12)) : model->statusID(at(12)), labels ? 0 : 1);
    // The window's editor runs once the event loop comes back.
    QCOMPARE(m_window->labelRequests + m_window->statusRequests, 0);
    QTRY_COMPARE(labels ? m_window->labelRequests : m_window->statusRequests, 1);
    QCOMPARE(labels ? m_window->statusRequests : m_window->labelRequests, 0);
}

void tst_Inspector::generalFollowsTheProjectsLists_data()
{
    QTest::addColumn<QString>("fieldTitle");
    QTest::addColumn<QString>("shown");

    QTest::newRow("the project's own title") << "Colour"
                                             << "Colour:";
    QTest::newRow("an empty title") << ""
                                    << "Label:";
}

void tst_Inspector::generalFollowsTheProjectsLists()
{
    QFETCH(QString, fieldTitle);
    QFETCH(QString, shown);

    FOLProjectModel *model = m_project->model();
    m_inspector->setIndex(at(12));
    FOLInspectorGeneral *general = m_inspector->generalPane();
    QCOMPARE(general->labelLabel()->text(), QStringLiteral("Label:"));
    model->setLabelTitle(fieldTitle);
    QCOMPARE(general->labelLabel()->text(), shown);

    model->setLabels({Label(-1, QStringLiteral("No Label"), QColor()),
                      Label(7, QStringLiteral("Flashback"), QColor(0, 160, 0)),
                      Label(0, QStringLiteral("Idea"), QColor(220, 0, 0))});
    QComboBox *combo = general->labelSelect();
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << (combo->itemText(i).isEmpty() ? QStringLiteral("---") : combo->itemText(i));
    QCOMPARE(entries, QStringList({"No Label", "Flashback", "Idea", "---", "Edit..."}));
    QCOMPARE(combo->currentText(), QStringLiteral("Idea"));
    QVERIFY(!combo->itemIcon(1).isNull());
}

void tst_Inspector::aSynopsisBeingWrittenSurvivesItemChanges()
{
    FOLProjectModel *model = m_project->model();
    m_window->resize(300, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_inspector->setIndex(at(12));
    FOLSingleItemView *card = m_inspector->synopsisPane()->cardView();
    m_inspector->synopsisPane()->cardDelegate()->setEditSynopsis(true);
    card->edit(card->currentIndex());
    auto *editor = card->viewport()->findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    editor->setPlainText(QStringLiteral("Anna hides the letter in"));

    // The item changes meanwhile (the text typed a moment ago is reported, a flag
    // is set elsewhere): the words on the card stay.
    model->setCompileAsIs(at(12), true);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Anna hides the letter in"));
    QCOMPARE(model->synopsisText(at(12)), QStringLiteral("Anna finds the letter."));
}

void tst_Inspector::keysOnTheCardNeverChangeItsItem_data()
{
    QTest::addColumn<bool>("ownWindow");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    // Scene B stands between Chapter and Loose: a letter that starts a
    // sibling's title, keys that move through a list, keys that select.
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"L (Loose)", Qt::Key_L, Qt::NoModifier},       {"C (Chapter)", Qt::Key_C, Qt::NoModifier},
        {"Shift+L", Qt::Key_L, Qt::ShiftModifier},      {"S (the item's own)", Qt::Key_S, Qt::NoModifier},
        {"Down", Qt::Key_Down, Qt::NoModifier},         {"Up", Qt::Key_Up, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},         {"Right", Qt::Key_Right, Qt::NoModifier},
        {"Home", Qt::Key_Home, Qt::NoModifier},         {"End", Qt::Key_End, Qt::NoModifier},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier}, {"PageUp", Qt::Key_PageUp, Qt::NoModifier},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier}, {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier},
        {"Tab", Qt::Key_Tab, Qt::NoModifier},           {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},       {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},     {"Escape", Qt::Key_Escape, Qt::NoModifier},
    };
    for (const bool ownWindow : {false, true}) {
        for (const auto &key : keys) {
            QTest::addRow("%s, %s", ownWindow ? "inspector window" : "inspector", key.name)
                << ownWindow << int(key.key) << int(key.modifiers);
        }
    }
}

void tst_Inspector::keysOnTheCardNeverChangeItsItem()
{
    QFETCH(bool, ownWindow);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    // The full-screen window shows the inspector as a window of its own.
    std::unique_ptr<FOLInspector> window;
    FOLInspector *inspector = m_inspector;
    if (ownWindow) {
        window = std::make_unique<FOLInspector>();
        window->setWindowFlags(Qt::Tool);
        window->setModel(m_project->model());
        inspector = window.get();
    }
    QWidget *shown = ownWindow ? static_cast<QWidget *>(inspector) : m_window.get();
    shown->resize(300, 600);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    inspector->setIndex(at(12));
    FOLSingleItemView *card = inspector->synopsisPane()->cardView();
    card->setFocus();
    QCOMPARE(card->currentIndex(), at(12));

    QTest::keyClick(card, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(card->currentIndex(), at(12));
    // Typed quickly after it, letters would make a longer search.
    QTest::keyClicks(card, QStringLiteral("lo"));
    QCOMPARE(card->currentIndex(), at(12));
    QCOMPARE(inspector->index(), QModelIndex(at(12)));

    // The synopsis written next goes to the item the inspector shows.
    FOLProjectModel *model = m_project->model();
    inspector->synopsisPane()->cardDelegate()->setEditSynopsis(true);
    card->edit(card->currentIndex());
    auto *editor = card->viewport()->findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    editor->setPlainText(QStringLiteral("Anna burns the letter."));
    emit inspector->synopsisPane()->cardDelegate()->commitData(editor);
    QCOMPARE(model->synopsisText(at(12)), QStringLiteral("Anna burns the letter."));
    QCOMPARE(model->synopsisText(at(13)), QString());
    QCOMPARE(model->synopsisText(at(10)), QString());
    if (ownWindow)
        window->aboutToClose();
}

void tst_Inspector::escapeOnTheCardCancelsTheEdit_data()
{
    QTest::addColumn<bool>("title");
    QTest::newRow("title") << true;
    QTest::newRow("synopsis") << false;
}

void tst_Inspector::escapeOnTheCardCancelsTheEdit()
{
    QFETCH(bool, title);
    FOLProjectModel *model = m_project->model();
    m_window->resize(300, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_inspector->setIndex(at(12));
    FOLSingleItemView *card = m_inspector->synopsisPane()->cardView();
    FOLCorkDelegate *delegate = m_inspector->synopsisPane()->cardDelegate();
    delegate->setEditTitle(title);
    delegate->setEditSynopsis(!title);
    card->edit(card->currentIndex());
    QWidget *editor = title ? static_cast<QWidget *>(card->viewport()->findChild<QLineEdit *>())
                            : card->viewport()->findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("XX"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!card->viewport()->findChild<QLineEdit *>() &&
                !card->viewport()->findChild<QPlainTextEdit *>());

    // Nothing typed reaches the item, not once the card lost its focus either.
    m_window->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(model->title(at(12)), QStringLiteral("Scene B"));
    QCOMPARE(model->synopsisText(at(12)), QStringLiteral("Anna finds the letter."));
    QVERIFY(!model->isModified());
}

void tst_Inspector::autoPopulateSynopsis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectTo");
    QTest::addColumn<bool>("editorShowsItem");
    QTest::addColumn<QString>("synopsis");
    QTest::addColumn<bool>("unreadable"); // the text's file could not be read

    QStringList thirty;
    for (int n = 1; n <= 30; ++n)
        thirty << QStringLiteral("w%1").arg(n);
    const QString first20 = thirty.mid(0, 20).join(QLatin1Char(' '));

    QTest::newRow("first paragraph with words, first 20 of them")
        << QStringLiteral("\n   \n%1\nlater").arg(thirty.join(QStringLiteral(" \t "))) << -1 << -1 << true
        << first20 << false;
    QTest::newRow("a short paragraph whole")
        << "One  two\u00a0three" << -1 << -1 << true << "One two three" << false;
    QTest::newRow("the selection in the item's editor")
        << "Alpha beta gamma delta epsilon zeta eta theta" << 6 << 30 << true << "beta gamma delta epsilon"
        << false;
    QTest::newRow("a selection across paragraphs")
        << "one two\nthree four" << 4 << 18 << true << "two three four" << false;
    QTest::newRow("a selection in another item's editor is ignored")
        << "Alpha beta gamma" << 6 << 16 << false << "Alpha beta gamma" << false;
    QTest::newRow("an empty text keeps the synopsis")
        << "\n \n"
        << -1 << -1 << true << "The storm breaks over the harbour." << false;
    // None of its words could be read: nothing is taken, and the action says why.
    QTest::newRow("a text that could not be read keeps the synopsis")
        << "" << -1 << -1 << true << "The storm breaks over the harbour." << true;
}

void tst_Inspector::autoPopulateSynopsis()
{
    QFETCH(QString, text);
    QFETCH(int, selectFrom);
    QFETCH(int, selectTo);
    QFETCH(bool, editorShowsItem);
    QFETCH(QString, synopsis);
    QFETCH(bool, unreadable);

    FOLProjectModel *model = m_project->model();
    FOLTextDocument *document = model->textDocument(at(11));
    QVERIFY(document);
    document->setPlainText(text);
    if (unreadable) {
        // As the folder format marks a text whose file this account may not read.
        FOLProjectFolderFormat::markDocumentUnreadable(document);
        FOLProjectFolderFormat::setPartialRead(
            document, {QStringLiteral("/novel/Files/Docs/11.rtf"), QString(),
                       QStringLiteral("the file could not be opened (Permission denied)")});
    }
    FOLTextDocument *other = model->textDocument(at(12));
    other->setPlainText(QStringLiteral("Somewhere else entirely"));

    FOLTextEdit editor;
    editor.setTextDocument(editorShowsItem ? document : other);
    if (selectFrom >= 0) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(selectFrom);
        cursor.setPosition(selectTo, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }
    QVERIFY(model->formatActions());
    model->formatActions()->setTextEdit(&editor);

    m_inspector->setIndex(at(11));
    QAction *autoPopulate = m_inspector->synopsisPane()->autoPopulateAction();
    QCOMPARE(autoPopulate->isEnabled(), !unreadable);
    const QString tip = autoPopulate->toolTip();
    QCOMPARE(tip.contains(QLatin1String("11.rtf")), unreadable);
    if (unreadable) {
        // Why, naming the file, in a few short lines: never one line
        // across the screen.
        const QStringList lines = tip.split(QLatin1Char('\n'));
        const QString said = lines.join(QLatin1Char(' '));
        QVERIFY2(lines.size() >= 2 && lines.size() <= 8 &&
                     said.contains(QLatin1String("Permission denied")) &&
                     said.contains(QLatin1String("readable for your account")),
                 qPrintable(tip));
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 64, qPrintable(line));
    }
    autoPopulate->trigger();
    QCOMPARE(model->synopsisText(at(11)), synopsis);

    model->formatActions()->setTextEdit(nullptr);
    editor.setTextDocument(nullptr);
    model->releaseDocument(document);
    model->releaseDocument(other);
}

void tst_Inspector::notesFollowTheItem()
{
    FOLProjectModel *model = m_project->model();
    FOLTextDocument *notes = model->notesDocument(at(12));
    notes->setPlainText(QStringLiteral("Anna's notes"));
    model->releaseDocument(notes);
    model->projectNote(-1)->setPlainText(QStringLiteral("Project-wide notes"));

    FOLInspectorNotes *pane = m_inspector->notesPane();
    QTextEdit *editor = pane->editor();
    auto shows = [&] { return editor->document()->toPlainText(); };
    auto background = [&] { return editor->viewport()->palette().color(QPalette::Base); };

    m_inspector->setIndex(at(12));
    QCOMPARE(shows(), QStringLiteral("Anna's notes"));
    QCOMPARE(background(), QColor(255, 250, 240));
    QVERIFY(pane->documentNotesAction()->isVisible());

    // A root folder has no notes of its own.
    m_inspector->setIndex(at(0));
    QCOMPARE(shows(), QStringLiteral("Project-wide notes"));
    QCOMPARE(background(), QColor(Qt::white));
    QVERIFY(!pane->documentNotesAction()->isVisible());

    // The next item shows its own notes again, and a new, empty page when it has none.
    m_inspector->setIndex(at(11));
    QCOMPARE(pane->selector()->currentIndex(), int(FOLInspectorNotes::DocumentNotes));
    QCOMPARE(shows(), QString());
    m_inspector->setIndex(at(12));
    QCOMPARE(shows(), QStringLiteral("Anna's notes"));

    // The writer's choice of the project notes stays from item to item.
    pane->selector()->setCurrentIndex(FOLInspectorNotes::ProjectNotes);
    QCOMPARE(shows(), QStringLiteral("Project-wide notes"));
    m_inspector->setIndex(at(13));
    QCOMPARE(shows(), QStringLiteral("Project-wide notes"));

    // Edits go into the item's notes document.
    pane->selector()->setCurrentIndex(FOLInspectorNotes::DocumentNotes);
    editor->setPlainText(QStringLiteral("Typed in the inspector"));
    QCOMPARE(model->notesText(at(13)), QStringLiteral("Typed in the inspector"));
}

// A notes file may hold comments and footnotes (made in another program, or
// an earlier notes editor): the pane marks each as the editor does, apart from
// its sentence, and words typed after a note the cursor came to from outside
// are the sentence's, while words typed inside one are the note's.
void tst_Inspector::notesShowCommentsAndFootnotesApart_data()
{
    QTest::addColumn<int>("type");
    // Where the cursor is put, the key that takes it on from there, and
    // what the next letter typed becomes.
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typedInto");

    // "Check the harbour[Port records, box 4.] before the spring."
    // "Ask [a comment in notes]"
    const struct
    {
        const char *name;
        int paragraph;
        int offset;
        int key;
        const char *into;
    } places[] = {
        {"after a footnote inside a sentence", 0, 36, Qt::Key_Right, "body"},
        {"before a footnote", 0, 16, Qt::Key_Right, "body"},
        {"inside a footnote", 0, 20, Qt::Key_Right, "footnote"},
        {"after a comment ending its paragraph", 1, 21, Qt::Key_Right, "body"},
        {"inside a comment", 1, 6, Qt::Key_Left, "comment"},
    };
    for (const auto &place : places) {
        for (int type : {int(FOLInspectorNotes::DocumentNotes), int(FOLInspectorNotes::ProjectNotes)}) {
            QTest::addRow("%s, %s",
                          type == FOLInspectorNotes::DocumentNotes ? "document notes" : "project notes",
                          place.name)
                << type << place.paragraph << place.offset << place.key << QString::fromLatin1(place.into);
        }
    }
}

void tst_Inspector::notesShowCommentsAndFootnotesApart()
{
    QFETCH(int, type);
    QFETCH(int, paragraph);
    QFETCH(int, offset);
    QFETCH(int, key);
    QFETCH(QString, typedInto);

    FOLProjectModel *model = m_project->model();
    FOLTextDocument *itemNotes = model->notesDocument(at(12));
    QTextDocument *notes = type == FOLInspectorNotes::DocumentNotes ? itemNotes : model->projectNote(-1);
    QVERIFY(notes);
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    QTextCharFormat comment;
    comment.setProperty(AnnotationProperty, true);
    {
        QTextCursor cursor(notes);
        cursor.select(QTextCursor::Document);
        cursor.insertText(QStringLiteral("Check the harbour"), QTextCharFormat());
        cursor.insertText(QStringLiteral("Port records, box 4."), footnote);
        cursor.insertText(QStringLiteral(" before the spring."), QTextCharFormat());
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Ask "), QTextCharFormat());
        cursor.insertText(QStringLiteral("a comment in notes"), comment);
    }
    model->releaseDocument(itemNotes);

    m_inspector->setIndex(at(12));
    FOLInspectorNotes *pane = m_inspector->notesPane();
    pane->selector()->setCurrentIndex(type);
    QTextEdit *editor = pane->editor();
    QCOMPARE(editor->document(), notes);

    // Each note is marked on its own, in the look of its kind.
    const auto marked = [&] {
        QStringList runs;
        for (const QTextEdit::ExtraSelection &selection : editor->extraSelections()) {
            runs << QStringLiteral("%1: %2").arg(selection.format.boolProperty(AnnotationProperty)
                                                     ? QStringLiteral("comment")
                                                     : QStringLiteral("footnote"),
                                                 selection.cursor.selectedText());
        }
        return runs;
    };
    QCOMPARE(marked(), QStringList({QStringLiteral("footnote: Port records, box 4."),
                                    QStringLiteral("comment: a comment in notes")}));

    // The cursor taken there by a key, as a writer takes it, and a letter typed.
    QTextCursor cursor(notes->findBlockByNumber(paragraph));
    cursor.setPosition(cursor.position() + offset);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor, Qt::Key(key));
    const int typedAt = editor->textCursor().position();
    QTest::keyClicks(editor, QStringLiteral("X"));
    // The format of the letter typed: the one before the cursor after it.
    QTextCursor probe(notes);
    probe.setPosition(typedAt + 1);
    const QTextCharFormat typed = probe.charFormat();
    QCOMPARE(notes->characterAt(typedAt), QLatin1Char('X'));
    const QString into = typed.boolProperty(AnnotationProperty) ? QStringLiteral("comment")
                         : typed.boolProperty(FootnoteProperty) ? QStringLiteral("footnote")
                                                                : QStringLiteral("body");
    QCOMPARE(into, typedInto);

    // The marks follow the notes as they now stand.
    QStringList expected;
    for (const QTextEdit::ExtraSelection &selection : FOLNoteMarks::selections(notes, 0, false))
        expected << QStringLiteral("%1: %2").arg(selection.format.boolProperty(AnnotationProperty)
                                                     ? QStringLiteral("comment")
                                                     : QStringLiteral("footnote"),
                                                 selection.cursor.selectedText());
    QCOMPARE(expected.size(), 2);
    QTRY_COMPARE(marked(), expected);
    QCOMPARE(expected.join(QLatin1Char('|')).count(QLatin1Char('X')),
             typedInto == QLatin1String("body") ? 0 : 1);
}

// A paragraph holding a footnote and a comment, copied and pasted from the
// main editor into the Notes pane, from the pane into the editor, or within
// the pane: the notes stay notes apart from their sentence, in the pane, in
// the notes file saved and read back, and what is typed after the paste goes
// on as the paragraph's plain words.
void tst_Inspector::notesStayApartThroughCopyAndPaste_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("into");
    QTest::newRow("editor into the pane") << "editor"
                                          << "pane";
    QTest::newRow("pane into the editor") << "pane"
                                          << "editor";
    QTest::newRow("within the pane") << "pane"
                                     << "pane";
}

void tst_Inspector::notesStayApartThroughCopyAndPaste()
{
    QFETCH(QString, from);
    QFETCH(QString, into);

    FOLProjectModel *model = m_project->model();
    FOLTextDocument *text = model->textDocument(at(11));
    FOLTextDocument *notes = model->notesDocument(at(12));
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    QTextCharFormat comment;
    comment.setProperty(AnnotationProperty, true);
    QTextDocument *source = from == QLatin1String("editor") ? text : notes;
    QTextDocument *target = into == QLatin1String("editor") ? text : notes;
    {
        QTextCursor cursor(source);
        cursor.select(QTextCursor::Document);
        cursor.insertText(QStringLiteral("It needs support"), QTextCharFormat());
        cursor.insertText(QStringLiteral("Smith 2001, p. 4."), footnote);
        cursor.insertText(QStringLiteral(" and more"), QTextCharFormat());
        cursor.insertText(QStringLiteral("check this"), comment);
        cursor.insertText(QStringLiteral(" here."), QTextCharFormat());
    }
    if (target != source) {
        QTextCursor cursor(target);
        cursor.select(QTextCursor::Document);
        cursor.insertText(QStringLiteral("Kept."), QTextCharFormat());
    }

    FOLTextEdit editor;
    editor.setTextDocument(text);
    m_inspector->setIndex(at(12));
    FOLInspectorNotes *pane = m_inspector->notesPane();
    pane->selector()->setCurrentIndex(FOLInspectorNotes::DocumentNotes);
    QTextEdit *notesEditor = pane->editor();
    QCOMPARE(notesEditor->document(), notes);
    QTextEdit *copyFrom = source == text ? static_cast<QTextEdit *>(&editor) : notesEditor;
    QTextEdit *pasteInto = target == text ? static_cast<QTextEdit *>(&editor) : notesEditor;

    // The whole paragraph copied, as a writer selects it.
    QTextCursor all(source);
    all.select(QTextCursor::Document);
    copyFrom->setTextCursor(all);
    copyFrom->copy();
    QTextCursor end(target);
    end.movePosition(QTextCursor::End);
    if (target != source) {
        pasteInto->setTextCursor(end);
    } else {
        end.insertBlock();
        pasteInto->setTextCursor(end);
    }
    pasteInto->paste();
    pasteInto->insertPlainText(QStringLiteral(" Typed"));
    // The next line, as a writer types it, is a paragraph of plain words.
    QTest::keyClick(pasteInto, Qt::Key_Return);
    QTest::keyClicks(pasteInto, QStringLiteral("Next line"));

    const auto runs = [](const QTextDocument *document) {
        QStringList found;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QString line;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.boolProperty(FootnoteProperty))
                    line += QStringLiteral("[footnote: %1]").arg(it.fragment().text());
                else if (format.boolProperty(AnnotationProperty))
                    line += QStringLiteral("[comment: %1]").arg(it.fragment().text());
                else
                    line += it.fragment().text();
            }
            found << line + (block.textList() ? QStringLiteral(" (list item)") : QString());
        }
        return found;
    };
    const QString pasted = QStringLiteral(
        "It needs support[footnote: Smith 2001, p. 4.] and more[comment: check this] here. Typed");
    const QStringList expected =
        target != source ? QStringList{QStringLiteral("Kept.") + pasted, QStringLiteral("Next line")}
                         : QStringList{pasted.left(pasted.size() - 6), pasted, QStringLiteral("Next line")};
    QCOMPARE(runs(target), expected);

    // The notes file written by a save keeps them as notes.
    if (target == notes) {
        QVERIFY(model->forceSave());
        QString path;
        for (QDirIterator it(m_project->folder(), {QStringLiteral("12_notes.rtf")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            path = it.next();
        QVERIFY2(!path.isEmpty(), "the notes file saved");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument read;
        RTFDocumentReader reader(&file);
        QVERIFY(reader.read(&read));
        QCOMPARE(runs(&read), expected);
    }
    editor.setTextDocument(nullptr);
    model->releaseDocument(text);
    model->releaseDocument(notes);
}

// Notes whose file could not be read say why, naming their file; after Save
// As (which reads them again from the copy) they name the copy's file at
// once, not the old project's until another item is chosen.
void tst_Inspector::unreadableNotesNameTheFileWhereTheProjectIsNow()
{
    FOLProjectModel *model = m_project->model();
    FOLTextDocument *notes = model->notesDocument(at(12));
    FOLProjectFolderFormat::markDocumentUnreadable(notes);
    const QString problem = QStringLiteral("the file could not be opened (Permission denied).");
    FOLProjectFolderFormat::setPartialRead(
        notes, {QStringLiteral("/old/Novel.folia/Files/Docs/12_notes.rtf"), QString(), problem});
    m_inspector->setIndex(at(12));
    QTextEdit *editor = m_inspector->notesPane()->editor();
    QVERIFY(editor->isReadOnly());
    QVERIFY2(editor->placeholderText().contains(QLatin1String("/old/Novel.folia")),
             qPrintable(editor->placeholderText()));

    FOLProjectFolderFormat::setPartialRead(
        notes, {QStringLiteral("/new/Novel.folia/Files/Docs/12_notes.rtf"), QString(), problem});
    emit model->pathChanged(QStringLiteral("/new/Novel.folia"));
    QVERIFY(editor->isReadOnly());
    QVERIFY2(editor->placeholderText().contains(QLatin1String("/new/Novel.folia")) &&
                 !editor->placeholderText().contains(QLatin1String("/old/")),
             qPrintable(editor->placeholderText()));
    model->releaseDocument(notes);
}

// Notes read only in part (item notes, or a project note), and a synopsis
// read only in part, carry a mark above them for as long as they are shown,
// naming the copy kept of their file; so do notes read whole as the plain
// text their file holds, naming that file. The same read whole, or of which
// nothing could be read (said in their place, read-only) carry none. The
// synopsis's mark folds away with its card.
void tst_Inspector::documentsReadInPartKeepTheirMark_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("marked");
    for (const char *which : {"item notes", "project note", "synopsis"}) {
        const bool notes = qstrcmp(which, "synopsis") != 0;
        QTest::addRow("%s cut short", which) << which << "cut short" << true;
        QTest::addRow("%s cut short, not kept", which) << which << "not kept" << true;
        // A synopsis file is plain text by nature.
        QTest::addRow("%s plain text", which) << which << "plain text" << notes;
        QTest::addRow("%s unreadable", which) << which << "unreadable" << false;
        QTest::addRow("%s gone", which) << which << "gone" << false;
        QTest::addRow("%s whole", which) << which << "whole" << false;
    }
}

void tst_Inspector::documentsReadInPartKeepTheirMark()
{
    QFETCH(QString, which);
    QFETCH(QString, read);
    QFETCH(bool, marked);
    const bool projectNote = which == QLatin1String("project note");
    const bool synopsis = which == QLatin1String("synopsis");
    const bool plain = read == QLatin1String("plain text");
    const bool unread = read == QLatin1String("unreadable") || read == QLatin1String("gone");

    FOLProjectModel *model = m_project->model();
    FOLTextDocument *itemNotes = projectNote ? nullptr : model->notesDocument(at(12));
    QTextDocument *notes = projectNote ? model->projectNote(-1)
                           : synopsis  ? model->itemForIndex(at(12))->synopsisDocument
                                       : itemNotes;
    notes->setPlainText(unread ? QString() : QStringLiteral("Alpha beta gamma"));
    const QString fileName =
        QStringLiteral("/p/Novel.folia/Files/Docs/12_%1").arg(synopsis ? "synopsis.txt" : "notes.rtf");
    FOLProjectFolderFormat::PartialRead partial{fileName, fileName + QStringLiteral(".damaged"),
                                                QStringLiteral("the file ends before its text does.")};
    if (read == QLatin1String("not kept"))
        partial.keptAs.clear();
    if (plain) {
        partial.keptAs.clear();
        partial.plainText = true;
        partial.problem = QStringLiteral("the file holds plain text, not rich text.");
    }
    if (unread) {
        partial.keptAs.clear();
        partial.problem = QStringLiteral("the file could not be opened (Permission denied).");
        FOLProjectFolderFormat::markDocumentUnreadable(notes);
    }
    if (read == QLatin1String("gone")) {
        partial.missing = true;
        partial.gone = true;
        partial.problem = QStringLiteral("the file is not there.");
    }
    if (read != QLatin1String("whole"))
        FOLProjectFolderFormat::setPartialRead(notes, partial);

    // Shown from another item first, then the item whose notes these are.
    m_inspector->setIndex(at(11));
    m_inspector->setIndex(projectNote ? at(0) : at(12));
    QWidget *pane = synopsis ? static_cast<QWidget *>(m_inspector->synopsisPane())
                             : static_cast<QWidget *>(m_inspector->notesPane());
    auto *mark = pane->findChild<QLabel *>(QStringLiteral("readInPartNotice"));
    QVERIFY(mark);
    QCOMPARE(mark->isVisibleTo(pane), marked);
    if (marked && plain) {
        // Briefly in the narrow pane, naming the file; in the notice's own
        // words, its path whole, on the tip.
        QVERIFY2(mark->text().startsWith(QLatin1String("Read as plain text:")) &&
                     mark->text().contains(QFileInfo(fileName).fileName()),
                 qPrintable(mark->text()));
        QCOMPARE(mark->toolTip(), FOLProjectModel::partialReadText(notes));
        QVERIFY2(mark->toolTip().contains(QLatin1String(" plain text: ")) &&
                     mark->toolTip().contains(fileName),
                 qPrintable(mark->toolTip()));
    } else if (marked) {
        QVERIFY2(mark->text().contains(read == QLatin1String("not kept")
                                           ? QStringLiteral("not replaced")
                                           : QFileInfo(fileName).fileName() + QStringLiteral(".damaged")),
                 qPrintable(mark->text()));
        // A synopsis's tip is a few short lines: its file by name.
        QVERIFY2(mark->toolTip().contains(QLatin1String("Alpha beta gamma")) &&
                     mark->toolTip().contains(synopsis ? QFileInfo(fileName).fileName() : fileName),
                 qPrintable(mark->toolTip()));
    }
    if (!synopsis) {
        // Notes of which nothing could be read say why in their place, and
        // take no typing; any other notes show their words, to be edited.
        QTextEdit *editor = m_inspector->notesPane()->editor();
        QCOMPARE(editor->isReadOnly(), unread);
        if (unread) {
            const QString why = editor->placeholderText();
            QVERIFY2(why.contains(fileName) &&
                         why.contains(read == QLatin1String("gone") ? QStringLiteral("deleted or lost")
                                                                    : QStringLiteral("Permission denied")),
                     qPrintable(why));
        } else {
            QCOMPARE(editor->toPlainText(), QStringLiteral("Alpha beta gamma"));
        }
    }
    if (synopsis && unread) {
        // The synopsis takes nothing from the text, and the fill action's
        // tip, as the card's, says why in a few short lines naming its file.
        QAction *fill = m_inspector->synopsisPane()->autoPopulateAction();
        QVERIFY(!fill->isEnabled());
        for (const QString &tip : {fill->toolTip(), model->data(at(12), Qt::ToolTipRole).toString()}) {
            const QStringList lines = tip.split(QLatin1Char('\n'));
            QVERIFY2(lines.size() <= 8 && lines.first().startsWith(QLatin1String("The synopsis ")) &&
                         tip.contains(QLatin1String("12_synopsis.txt")) && !tip.contains(fileName),
                     qPrintable(tip));
            for (const QString &line : lines)
                QVERIFY2(line.size() <= 64, qPrintable(line));
        }
    }
    if (synopsis) {
        // The card folded away takes the mark with it, and brings it back.
        m_inspector->synopsisPane()->setExpanded(false);
        QVERIFY(!mark->isVisibleTo(pane));
        m_inspector->synopsisPane()->setExpanded(true);
        QCOMPARE(mark->isVisibleTo(pane), marked);
    }
    // Notes read whole, shown next, carry no mark.
    m_inspector->setIndex(at(13));
    QVERIFY(!mark->isVisibleTo(pane));
    if (itemNotes)
        model->releaseDocument(itemNotes);
}

void tst_Inspector::notesReadAsPlainTextAreMarkedUntilSaved_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("save");
    QTest::addColumn<bool>("markedAfter");
    for (const char *which : {"item notes", "project note"}) {
        // Ctrl+S and the autosave save in the background; closing, at once.
        for (const char *save : {"save", "save in background", "save as"}) {
            const bool copy = qstrcmp(save, "save as") == 0;
            QTest::addRow("%s, typed, %s", which, save) << which << true << save << false;
            // A copy takes an unchanged text's file as it is, and writes
            // every project note anew.
            QTest::addRow("%s, unchanged, %s", which, save)
                << which << false << save << (!copy || qstrcmp(which, "item notes") == 0);
        }
    }
}

// A scene's notes, or a project note, whose file holds plain text where rich
// text was expected: the notes pane shows every word, to be edited, and
// carries a mark that says so (its tip in the words of the notice told as
// they were read) for as long as their file is plain text: until a save, or
// the copy Save As makes, writes them as rich text. Notes not edited are not
// written, and stay marked.
void tst_Inspector::notesReadAsPlainTextAreMarkedUntilSaved()
{
    QFETCH(QString, which);
    QFETCH(bool, typed);
    QFETCH(QString, save);
    QFETCH(bool, markedAfter);
    const bool saveAs = save == QLatin1String("save as");
    const bool projectNote = which == QLatin1String("project note");

    QStringList told;
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        told << box->windowTitle();
        return QMessageBox::Ok;
    });
    const auto answered = qScopeGuard([] { FOLMessageBox::setAnswer(nullptr); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plain.folia"));
    FOLProjectFolderFormat format;
    int scene = -1;
    int noteId = -1;
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(first, QStringLiteral("Crossing"));
        scene = model->identity(first);
        FOLTextDocument *notes = model->notesDocument(first);
        QTextCursor(notes).insertText(QStringLiteral("Rich notes."));
        model->releaseDocument(notes);
        // The notes pane shows the project's first note.
        noteId = model->projectNoteIDs().isEmpty() ? model->addProjectNote(QStringLiteral("Plot"))
                                                   : model->projectNoteIDs().constFirst();
        QTextCursor(model->projectNote(noteId)).insertText(QStringLiteral("Rich plot."));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    const auto fileIn = [&](const QString &project) {
        return projectNote
                   ? QDir(project).filePath(QStringLiteral("Files/ProjectNotes/Note-%1.rtf").arg(noteId))
                   : docsPathOf(project).filePath(documentFileName(scene, FOLTextDocument::Notes));
    };
    const QByteArray plain("The ferry left at dawn.\nThe tide was high at noon.\n");
    {
        QFile file(fileIn(path));
        QVERIFY(file.exists());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(plain), qint64(plain.size()));
    }

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    m_inspector->setModel(model.get());
    const auto letGo = qScopeGuard([&] {
        m_inspector->setIndex(QModelIndex());
        m_inspector->aboutToClose();
        m_inspector->setModel(m_project->model());
    });
    const QModelIndex shown = projectNote ? model->draftFolderIndex() : model->indexForIdentity(scene);
    m_inspector->setIndex(shown);
    FOLInspectorNotes *pane = m_inspector->notesPane();
    QTextEdit *editor = pane->editor();
    auto *mark = pane->findChild<QLabel *>(QStringLiteral("readInPartNotice"));
    QVERIFY(mark);
    // Every word, to be edited, and the mark over them: a paragraph a line,
    // none after the last line's end.
    QCOMPARE(editor->toPlainText(), QString::fromLatin1(plain).chopped(1));
    QVERIFY(!editor->isReadOnly());
    QTRY_VERIFY(told.contains(QStringLiteral("Document Read as Plain Text")));
    QVERIFY(mark->isVisibleTo(pane));
    const QString fileName = QFileInfo(fileIn(path)).fileName();
    QVERIFY2(mark->text().startsWith(QLatin1String("Read as plain text:")) && mark->text().contains(fileName),
             qPrintable(mark->text()));
    // The line says what a save does, as the rows below find it on disk:
    // unchanged notes keep their file as it is.
    const QString promise = QStringLiteral("The file stays as it is until an edit is saved");
    QVERIFY2(mark->text().contains(promise), qPrintable(mark->text()));
    QVERIFY2(mark->toolTip().startsWith(projectNote
                                            ? QStringLiteral("The project note \"")
                                            : QStringLiteral("The notes of \"Crossing\" are plain text:")) &&
                 mark->toolTip().contains(QLatin1String(" plain text: ")) &&
                 mark->toolTip().contains(QDir::toNativeSeparators(fileIn(path))),
             qPrintable(mark->toolTip()));
    // Another item's notes, read whole, and back: the mark is the notes'.
    if (!projectNote) {
        m_inspector->setIndex(model->draftFolderIndex());
        QVERIFY(!mark->isVisibleTo(pane));
        m_inspector->setIndex(shown);
        QVERIFY(mark->isVisibleTo(pane));
    }

    if (typed) {
        editor->moveCursor(QTextCursor::Start);
        editor->insertPlainText(QStringLiteral("Grey. "));
    }
    const QString savedIn = saveAs ? dir.filePath(QStringLiteral("Copy.folia")) : path;
    if (save == QLatin1String("save in background")) {
        QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
        model->saveInBackground(true);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
    } else {
        QVERIFY(saveAs ? model->saveAs(savedIn) : model->save(true));
    }
    format.waitForBackgroundWrites();
    QTRY_COMPARE(mark->isVisibleTo(pane), markedAfter);
    // The mark says what the file is: plain text still, or rich text now.
    QFile saved(fileIn(QFileInfo(model->path()).absoluteFilePath()));
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
    const QByteArray bytes = saved.readAll();
    QCOMPARE(bytes.startsWith("{\\rtf"), !markedAfter);
    QVERIFY(bytes.contains("high at noon"));
    QCOMPARE(bytes.contains("Grey."), typed);
    if (markedAfter) {
        QVERIFY2(mark->toolTip().contains(QDir::toNativeSeparators(saved.fileName())),
                 qPrintable(mark->toolTip()));
        QVERIFY2(mark->text().contains(promise), qPrintable(mark->text()));
    }
    // Nothing else is said of it: the notice was told once.
    QCOMPARE(told.count(QStringLiteral("Document Read as Plain Text")), 1);
}

void tst_Inspector::notesHoldOnlyTheShownDocument()
{
    FOLProjectModel *model = m_project->model();
    auto uses = [&](int ID) {
        FOLTextDocument *notes = model->notesDocument(at(ID));
        const int count = notes->useCount() - 1;
        model->releaseDocument(notes);
        return count;
    };

    m_inspector->setIndex(at(12));
    QCOMPARE(uses(12), 1);
    m_inspector->setIndex(at(13));
    QCOMPARE(uses(12), 0);
    QCOMPARE(uses(13), 1);
    // Refreshes (item changes) take no further uses.
    model->setCompileAsIs(at(13), true);
    model->setCompileAsIs(at(13), false);
    QCOMPARE(uses(13), 1);
    m_inspector->notesPane()->selector()->setCurrentIndex(FOLInspectorNotes::ProjectNotes);
    QCOMPARE(uses(13), 0);
    m_inspector->notesPane()->selector()->setCurrentIndex(FOLInspectorNotes::DocumentNotes);
    QCOMPARE(uses(13), 1);

    m_inspector->aboutToClose();
    QCOMPARE(uses(13), 0);
    QVERIFY(!qobject_cast<FOLTextDocument *>(m_inspector->notesPane()->editor()->document()));
}

void tst_Inspector::notesOutliveTheirProject_data()
{
    QTest::addColumn<int>("shown");
    QTest::newRow("an item's notes") << 12;
    QTest::newRow("the project's notes") << 0;
}

void tst_Inspector::notesOutliveTheirProject()
{
    // A window that goes without aboutToClose, its project first: the notes editor
    // must not be left on a deleted document.
    QFETCH(int, shown);
    m_window->show();
    m_inspector->setIndex(at(shown));
    QTextEdit *editor = m_inspector->notesPane()->editor();
    QVERIFY(editor->document() != nullptr);
    m_project.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor->repaint();
    editor->insertPlainText(QStringLiteral("still an editor"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("still an editor"));
    m_inspector->setModel(nullptr);
    m_project = std::make_unique<CardViewsProject>();
}

QTEST_MAIN(tst_Inspector)
#include "tst_inspector.moc"
