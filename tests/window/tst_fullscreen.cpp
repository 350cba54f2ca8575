// The full-screen window: what it shows and where, its control bar, its
// statistics line and inspector, how it closes and the settings it keeps.
#include "../support/foltimersentinel.h"
#include "fullscreenproject.h"

#include "folapplicationoptions.h"
#include "foleditorpane.h"
#include "folformatactions.h"
#include "folfullscreen.h"
#include "folinspector.h"
#include "folmultitextedit.h"
#include "foloptions.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "foltoggleviewaction.h"

#include <QAbstractAnimation>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextCursor>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>
#include <memory>

// Drives a full-screen window over the "Novel" project much as a writer would, with its sliders,
// buttons, keys and mouse moves, and checks what it then shows or stores. Qt Test runs init()
// before and cleanup() after each data row, so a row starts with a newly opened project and a new
// window. Tests either load m_fullScreen directly with setIndexes() or present(), or trigger the
// project's toggle action and work with the window that m_window then returns. setIndexes() names
// the items and setComposite() afterwards chooses between one document and the combined text.
// Focus, animations and delayed writes arrive through the event loop, so those results are waited
// for.
class tst_FullScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paperGeometry_data();
    void paperGeometry();
    void singleOrComposite_data();
    void singleOrComposite();
    void theShownModeIsNotReloaded();
    void presentShowsThePanesItemsOverTheScreen();
    void keysGoToTheEditorOfTheCursor_data();
    void keysGoToTheEditorOfTheCursor();
    void theCursorIsOnThePaperWhenItShows_data();
    void theCursorIsOnThePaperWhenItShows();
    void thePaneShowsItsCursorAfterFullScreen_data();
    void thePaneShowsItsCursorAfterFullScreen();
    void theProjectWindowsToggleShowsTheActivePane();
    void typingGoesOnInTheFormatOfThePane_data();
    void typingGoesOnInTheFormatOfThePane();
    void cursorAndFormatActionsFollowTheShownEditor();
    void statisticsLine_data();
    void statisticsLine();
    void statisticsLineOfATextNotRead_data();
    void statisticsLineOfATextNotRead();
    void barSlidesWithThePointer();
    void closing_data();
    void closing();
    void inspectorWindow();
    void keywordsButtonShowsTheProjectsKeywords();
    void settingsAreWrittenTwoSecondsAfterTheLastChange();
    void backdropFollowsThePreferences();

private:
    QModelIndex item(const QString &title) const { return ProjectWindows::find(m_model, title); }
    // The order of the titles is kept, and combined text shows its editors in that order.
    // Persistent indexes go on pointing at the same items if rows move in the model.
    QList<QPersistentModelIndex> items(const QStringList &titles) const
    {
        QList<QPersistentModelIndex> list;
        for (const QString &title : titles)
            list << QPersistentModelIndex(item(title));
        return list;
    }
    // Sends a plain mouse move at half the window's width and the given number of pixels above its
    // bottom edge.
    void moveTo(int distanceFromBottom);
    bool barMoves() const;

    std::unique_ptr<ProjectWindows> m_projects;
    // Becomes null by itself if the window is destroyed, as m_fullScreen does; a plain pointer
    // would dangle.
    QPointer<FOLMainWindow> m_window;
    // Set by init() and not cleared by cleanup(), so it may be used only while a test runs.
    FOLProjectModel *m_model = nullptr;
    QPointer<FOLFullScreen> m_fullScreen;
};

void tst_FullScreen::init()
{
    m_projects = std::make_unique<ProjectWindows>();
    m_window = m_projects->open(QStringLiteral("Novel"));
    // A failed check here returns from init() and Qt Test then skips the test function, so the
    // tests use m_window and m_model without checking them again.
    QVERIFY(m_window);
    m_model = m_window->projectModel();
    m_fullScreen = new FOLFullScreen(m_window);
    // Fixed so that paperGeometry() can expect exact numbers whatever the real screen measures.
    // The tests that show the window read its size again.
    m_fullScreen->setGeometry(0, 0, 1280, 1024);
}

// The order matters. Deleting the full-screen window writes settings still waiting, so the options
// are reset last; reset earlier, they would carry this test's values into the next. The window
// also has to go before the project it shows.
void tst_FullScreen::cleanup()
{
    delete m_fullScreen;
    m_projects.reset();
    applicationOptions()->reset();
}

bool tst_FullScreen::barMoves() const
{
    // The bar moves in and out by animations, started by the very move that
    // asks for it: one not running now will not move the bar later.
    const QList<QAbstractAnimation *> animations = m_fullScreen->findChildren<QAbstractAnimation *>();
    // An animation that has reached its end value can still count as running for a frame, so
    // callers wait for this to turn false before they test that a further move starts nothing.
    return std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation *animation) {
        return animation->state() == QAbstractAnimation::Running;
    });
}

void tst_FullScreen::moveTo(int distanceFromBottom)
{
    // The application-wide filter sees moves over any part of the window.
    QWidget *under = m_fullScreen->paper();
    // The position goes through global coordinates because the paper need not start at the
    // window's left edge: the local point is worked out for the paper, the global one stays that
    // of the window.
    const QPoint global = m_fullScreen->mapToGlobal(
        QPoint(m_fullScreen->width() / 2, m_fullScreen->height() - distanceFromBottom));
    // The first NoButton says that no button caused the event, the second that none is held during
    // the move. barSlidesWithThePointer() builds its own event to vary the second.
    QMouseEvent move(QEvent::MouseMove, under->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent() delivers before it returns, event filters included, so a caller may ask
    // barMoves() on the next line.
    QCoreApplication::sendEvent(under, &move);
}

void tst_FullScreen::paperGeometry_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("position");
    QTest::addColumn<QRect>("paper");

    // On a 1280-pixel screen with the paper's preferred width of 256.
    QTest::newRow("narrowest is the preferred width") << 0 << 1 << QRect(512, 0, 256, 1024);
    // The expected width fits a straight line from 256 at slider value 0 to 1280 at 99: 256 + 1024
    // * 79 / 99 = 1073.1, cut to 1073. Centred, the left edge is (1280 - 1073) / 2 = 103.5, cut to
    // 103; on the right it is 1280 - 1073 = 207.
    QTest::newRow("79, centred") << 79 << 1 << QRect(103, 0, 1073, 1024);
    QTest::newRow("79, left") << 79 << 0 << QRect(0, 0, 1073, 1024);
    QTest::newRow("79, right") << 79 << 2 << QRect(207, 0, 1073, 1024);
    QTest::newRow("widest fills the screen wherever placed") << 99 << 2 << QRect(0, 0, 1280, 1024);
}

void tst_FullScreen::paperGeometry()
{
    QFETCH(int, width);
    QFETCH(int, position);
    QFETCH(QRect, paper);
    // The rows are worked out from this width, so a changed size hint fails here, with a plain
    // reason, and not in the geometry below.
    QCOMPARE(m_fullScreen->paper()->sizeHint().width(), 256);

    auto *slider = m_fullScreen->findChild<QSlider *>(QStringLiteral("paperWidthSlider"));
    auto *combo = m_fullScreen->findChild<QComboBox *>(QStringLiteral("paperPositionCombo"));
    QVERIFY(slider && combo);
    combo->setCurrentIndex(position);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so the
    // test sends it. The rows with 79 depend on it: the slider already stands at 79, and setting
    // the same value again sends no change.
    emit combo->activated(position);
    slider->setValue(width);
    QCOMPARE(m_fullScreen->paper()->geometry(), paper);
    QCOMPARE(m_fullScreen->editWidth(), paper.width());
}

void tst_FullScreen::singleOrComposite_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("askComposite");
    QTest::addColumn<bool>("composite");
    QTest::addColumn<QStringList>("documents");

    QTest::newRow("a document") << QStringList{"Scene"} << false << false << QStringList{"Scene"};
    // Combined text is asked for but not given: a single item needs children for it, so
    // isComposite() can differ from what setComposite() was told.
    QTest::newRow("a document without children is never composite")
        << QStringList{"Scene"} << true << false << QStringList{"Scene"};
    // The folder's own text comes first, then its children in their order, although only the
    // folder was passed in.
    QTest::newRow("a folder with children as combined text")
        << QStringList{"Chapter"} << true << true << QStringList{"Chapter", "One", "Two"};
    QTest::newRow("a folder with children as a document")
        << QStringList{"Chapter"} << false << false << QStringList{"Chapter"};
    QTest::newRow("several items as combined text")
        << QStringList{"One", "Scene"} << true << true << QStringList{"One", "Scene"};
    QTest::newRow("several items as a document: the first")
        << QStringList{"One", "Scene"} << false << false << QStringList{"One"};
}

void tst_FullScreen::singleOrComposite()
{
    QFETCH(QStringList, shown);
    QFETCH(bool, askComposite);
    QFETCH(bool, composite);
    QFETCH(QStringList, documents);

    m_fullScreen->setIndexes(items(shown));
    m_fullScreen->setComposite(askComposite);
    QCOMPARE(m_fullScreen->isComposite(), composite);

    QStringList titles;
    if (composite) {
        // The titles are read back from the editors themselves, so both the choice of items and
        // their order are compared with the row.
        for (FOLTextEdit *editor : m_fullScreen->multiTextEdit()->editors())
            titles << m_model->title(editor->documentIndex());
        // Just one of the two views may hold documents. With combined text the single editor has
        // no item and there is no current index; in the other branch the combined view has no
        // editors.
        QVERIFY(!m_fullScreen->textEdit()->documentIndex().isValid());
        QVERIFY(!m_fullScreen->currentIndex().isValid());
    } else {
        titles << m_model->title(m_fullScreen->textEdit()->documentIndex());
        QVERIFY(m_fullScreen->multiTextEdit()->editors().isEmpty());
        QCOMPARE(m_fullScreen->currentIndex(), item(documents.first()));
    }
    QCOMPARE(titles, documents);

    // A new list keeps the display of the one before where it can.
    m_fullScreen->setIndexes(items({"Scene"}));
    // After a composite row the display cannot be kept, as Scene has no children, so the window
    // must fall back to the single editor.
    QVERIFY(!m_fullScreen->isComposite());
    QCOMPARE(m_fullScreen->textEdit()->documentIndex(), item("Scene"));
}

void tst_FullScreen::theShownModeIsNotReloaded()
{
    m_fullScreen->setIndexes(items({"One", "Two"}));
    m_fullScreen->setComposite(true);
    // The editors are compared by pointer: a reload would build new ones, and with them lose the
    // cursor and scroll position.
    const QList<FOLTextEdit *> editors = m_fullScreen->multiTextEdit()->editors();
    QCOMPARE(editors.size(), 2);
    m_fullScreen->setComposite(true);
    QCOMPARE(m_fullScreen->multiTextEdit()->editors(), editors);

    m_fullScreen->setComposite(false);
    FOLTextDocument *document = qobject_cast<FOLTextDocument *>(m_fullScreen->textEdit()->document());
    QVERIFY(document);
    m_fullScreen->setComposite(false);
    // The same test for the single editor: still the same document object, not one loaded again.
    QCOMPARE(m_fullScreen->textEdit()->document(), document);
}

void tst_FullScreen::presentShowsThePanesItemsOverTheScreen()
{
    // The arguments are the items, whether they show as combined text, the cursor position and the
    // item that position belongs to.
    m_fullScreen->present(items({"One", "Two"}), true, 6, item("Two"));
    QVERIFY(QTest::qWaitForWindowExposed(m_fullScreen));
    QVERIFY(m_fullScreen->isVisible());
    QVERIFY(m_fullScreen->windowState() & Qt::WindowFullScreen);
    QVERIFY(m_fullScreen->windowFlags() & Qt::FramelessWindowHint);
    // Compared with the screen of the project window, so full screen has to open where the writer
    // works and not on some other display.
    QCOMPARE(m_fullScreen->geometry(), m_window->screen()->geometry());
    QVERIFY(m_fullScreen->isComposite());

    // Shown already: nothing changes.
    m_fullScreen->present(items({"Scene"}), false, 0, item("Scene"));
    // Both the mode and the items are checked, because a present() that took over only one of them
    // would leave a mixed state.
    QVERIFY(m_fullScreen->isComposite());
    QCOMPARE(m_fullScreen->indexes(), items({"One", "Two"}));
}

void tst_FullScreen::keysGoToTheEditorOfTheCursor_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("composite");
    QTest::addColumn<QString>("cursorItem");

    QTest::newRow("one document") << QStringList{"Scene"} << false << "Scene";
    QTest::newRow("the second of the combined texts") << QStringList{"One", "Two"} << true << "Two";
    QTest::newRow("the first of the combined texts") << QStringList{"One", "Two"} << true << "One";
}

void tst_FullScreen::keysGoToTheEditorOfTheCursor()
{
    QFETCH(QStringList, shown);
    QFETCH(bool, composite);
    QFETCH(QString, cursorItem);

    // Read before the window opens, since the typed letter changes the text. The cursor is placed
    // at 0, so the letter must end up in front of the old text; in a wrong editor it would leave
    // this item's text as it was.
    const QString before = ProjectWindows::text(m_model, item(cursorItem));
    m_fullScreen->present(items(shown), composite, 0, item(cursorItem));
    QVERIFY(QTest::qWaitForWindowActive(m_fullScreen));
    QCOMPARE(m_fullScreen->isComposite(), composite);
    // Focus arrives only through the event loop once the window is active. The key goes to
    // whichever widget has the focus, not to an editor picked by the test, so the test shows where
    // a real key would land.
    QTRY_VERIFY(qobject_cast<FOLTextEdit *>(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Q"));
    QCOMPARE(ProjectWindows::text(m_model, item(cursorItem)), QStringLiteral("Q") + before);
}

void tst_FullScreen::theCursorIsOnThePaperWhenItShows_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("composite");
    QTest::addColumn<QString>("cursorItem");

    QTest::newRow("the end of one long document") << QStringList{"Scene"} << false << "Scene";
    // Both texts are made long, so this cursor lies below the whole of One and the whole of Two.
    QTest::newRow("the combined text after a long one") << QStringList{"One", "Two"} << true << "Two";
    QTest::newRow("the end of a long combined text") << QStringList{"One", "Two"} << true << "One";
}

// The writer typed far down in a pane: full screen showed the top of the text
// while the keys went on down there, out of sight.
void tst_FullScreen::theCursorIsOnThePaperWhenItShows()
{
    QFETCH(QStringList, shown);
    QFETCH(bool, composite);
    QFETCH(QString, cursorItem);

    for (const QString &title : shown) {
        // Each document fetched here is released again below. The longer text has to outlast the
        // release, as it is read back through the model and then shown.
        FOLTextDocument *document = m_model->textDocument(item(title));
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        // A line feed given to insertText() starts a new paragraph, so 150 rounds make the text
        // far taller than the paper and the cursor can show only if the window scrolls to it.
        for (int paragraph = 0; paragraph < 150; ++paragraph)
            cursor.insertText(QStringLiteral("\nA paragraph of the long text, number %1.").arg(paragraph));
        m_model->releaseDocument(document);
    }
    // The length of the text is also the last cursor position in it, and it is taken after the
    // paragraphs are in.
    const int end = ProjectWindows::text(m_model, item(cursorItem)).size();
    m_fullScreen->present(items(shown), composite, end, item(cursorItem));
    QVERIFY(QTest::qWaitForWindowActive(m_fullScreen));
    QTRY_VERIFY(qobject_cast<FOLTextEdit *>(QApplication::focusWidget()));
    auto *editor = qobject_cast<FOLTextEdit *>(QApplication::focusWidget());
    QCOMPARE(editor->documentIndex(), item(cursorItem));
    QCOMPARE(editor->textCursor().position(), end);
    QWidget *paper = m_fullScreen->paper();
    // Taken in the paper's coordinates, which holds for both displays: in combined text the editor
    // itself may lie partly outside the paper, and its own viewport would not tell.
    const QRect cursor(editor->viewport()->mapTo(paper, editor->cursorRect().topLeft()),
                       editor->cursorRect().size());
    // The whole cursor has to be inside, not just its top. The message gives the numbers, as a
    // bare failure would not tell whether the view was off by a line or by pages.
    QVERIFY2(paper->rect().contains(cursor), qPrintable(QStringLiteral("cursor at %1,%2 on a paper %3 high")
                                                            .arg(cursor.x())
                                                            .arg(cursor.y())
                                                            .arg(paper->height())));
}

void tst_FullScreen::thePaneShowsItsCursorAfterFullScreen_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("composite");
    QTest::addColumn<QString>("cursorItem");

    QTest::newRow("one document") << "Scene" << false << "Scene";
}

// Full screen lays the pane's texts out at the paper's width, shorter: back
// in the pane, the view stood higher up than the cursor, where the keys went.
void tst_FullScreen::thePaneShowsItsCursorAfterFullScreen()
{
    QFETCH(QString, source);
    QFETCH(bool, composite);
    QFETCH(QString, cursorItem);

    for (const QString &title : {QStringLiteral("Scene"), QStringLiteral("One"), QStringLiteral("Two")}) {
        FOLTextDocument *document = m_model->textDocument(item(title));
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        // The paragraphs have to wrap in the narrow pane and not on the wide paper, for then the
        // text is taller in the pane and a scroll position kept from full screen falls short of
        // the cursor.
        for (int paragraph = 0; paragraph < 60; ++paragraph)
            cursor.insertText(QStringLiteral("\nA paragraph long enough to wrap in a pane of the project "
                                             "window, but on one line of the paper, number %1.")
                                  .arg(paragraph));
        m_model->releaseDocument(document);
    }
    // A set size keeps the pane narrow enough for the paragraphs to wrap, whatever size the
    // project window would otherwise open with.
    m_window->resize(1000, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    FOLEditorPane *pane = m_window->activePane();
    pane->setSource(item(source));
    if (composite)
        QVERIFY(pane->setViewMode(FOLSelectionPane::CombinedTextMode));
    QTRY_VERIFY(qobject_cast<FOLTextEdit *>(pane->currentView()) ||
                qobject_cast<FOLMultiTextEdit *>(pane->currentView()));
    FOLTextEdit *editor = pane->textEdit();
    // The area is what scrolls: the editor itself for one document, the combined view around the
    // editors otherwise. The cursor has to be visible in that one's viewport.
    QAbstractScrollArea *area = editor;
    if (composite) {
        auto *combined = qobject_cast<FOLMultiTextEdit *>(pane->currentView());
        QVERIFY(combined);
        area = combined;
        for (FOLTextEdit *shown : combined->editors()) {
            if (shown->documentIndex() == item(cursorItem))
                editor = shown;
        }
    }
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    if (auto *combined = qobject_cast<FOLMultiTextEdit *>(area))
        combined->scrollToCursor(editor);
    // The pane may learn of the cursor a little later than the editor moves it. Full screen opened
    // before that could start from an old position.
    QTRY_COMPARE(pane->cursorPosition(), editor->textCursor().position());
    // Captures the two pointers and works out the rectangle at each call, so the same check serves
    // before and after full screen.
    const auto cursorShows = [editor, area] {
        const QRect cursor(editor->viewport()->mapTo(area->viewport(), editor->cursorRect().topLeft()),
                           editor->cursorRect().size());
        return area->viewport()->rect().contains(cursor);
    };
    // The starting point has to hold, or the last check would say nothing about what full screen
    // did to the view.
    QVERIFY(cursorShows());

    FOLToggleViewAction *toggle = m_model->projectActions()->fullScreenToggleAction();
    toggle->trigger();
    FOLFullScreen *shown = m_window->fullScreenWindow();
    QVERIFY(shown && shown->isVisible());
    shown->close();
    QVERIFY(!shown->isVisible());
    // Checked without waiting: the pane has to have the cursor in view by the time close()
    // returns.
    QVERIFY(cursorShows());
}

void tst_FullScreen::theProjectWindowsToggleShowsTheActivePane()
{
    FOLEditorPane *pane = m_window->activePane();
    QVERIFY(pane);
    pane->setSource(item("Scene"));
    FOLToggleViewAction *toggle = m_model->projectActions()->fullScreenToggleAction();
    QVERIFY(!toggle->isShown());
    toggle->trigger();
    // Asked of the project window, because the toggle works with that window's full screen and not
    // with the one init() made for the other tests.
    FOLFullScreen *shown = m_window->fullScreenWindow();
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->currentIndex(), item("Scene"));
    QVERIFY(toggle->isShown());
    // The same window again, and the toggle takes it away.
    toggle->trigger();
    QVERIFY(!shown->isVisible());
    // The action's state has to follow the window both ways, or the next trigger would hide a
    // window that is already gone.
    QVERIFY(!toggle->isShown());
    toggle->trigger();
    // Hidden, not deleted: the pointer from the first showing is still the window that comes back.
    QCOMPARE(m_window->fullScreenWindow(), shown);
    QVERIFY(shown->isVisible());
}

void tst_FullScreen::typingGoesOnInTheFormatOfThePane_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<bool>("steppedOut");

    QTest::newRow("stepped out of a footnote at its end") << int(FootnoteProperty) << true;
    QTest::newRow("stepped out of a comment at its end") << int(AnnotationProperty) << true;
    QTest::newRow("typing on in a footnote") << int(FootnoteProperty) << false;
    QTest::newRow("typing on in a comment") << int(AnnotationProperty) << false;
}

// The writer types a note at a paragraph's end, steps out of it (or not)
// and goes to full screen: the words typed there go where they would have
// gone in the pane.
void tst_FullScreen::typingGoesOnInTheFormatOfThePane()
{
    QFETCH(int, note);
    QFETCH(bool, steppedOut);

    FOLEditorPane *pane = m_window->activePane();
    QVERIFY(pane);
    pane->setSource(item("Scene"));
    FOLTextEdit *editor = pane->textEdit();
    QVERIFY(editor);
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Taken before the note goes in. Afterwards the character before the cursor belongs to the
    // note, and charFormat() would give the note's format.
    const QTextCharFormat body = cursor.charFormat();
    QTextCharFormat noteFormat = body;
    noteFormat.setProperty(note, true);
    cursor.insertText(QStringLiteral(" Ibid."), noteFormat);
    editor->setTextCursor(cursor);
    // This is what tells the two cases apart. The cursor stands at the same place in both, right
    // after the note, and only the editor's current format says whether the next letter belongs to
    // it. Full screen has to take that format over along with the position.
    editor->setCurrentCharFormat(steppedOut ? body : noteFormat);

    m_model->projectActions()->fullScreenToggleAction()->trigger();
    FOLFullScreen *shown = m_window->fullScreenWindow();
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowActive(shown));
    // The keys below are sent to this editor directly, so the wait for focus makes sure the window
    // has finished setting it up.
    QTRY_COMPARE(QApplication::focusWidget(), shown->textEdit());
    QTest::keyClicks(shown->textEdit(), QStringLiteral(" at night"));

    QString noteText;
    QString bodyEnd;
    const QTextBlock last = shown->textEdit()->document()->lastBlock();
    // Splits the last paragraph by format. Text before the note is dropped, as noteText is still
    // empty then; plain text after it gathers in bodyEnd. Stepped out, this gives " Ibid." and "
    // at night"; typing on, " Ibid. at night" and nothing.
    for (QTextBlock::iterator it = last.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().boolProperty(note))
            noteText += it.fragment().text();
        else
            bodyEnd = noteText.isEmpty() ? QString() : bodyEnd + it.fragment().text();
    }
    if (steppedOut) {
        QCOMPARE(noteText, QStringLiteral(" Ibid."));
        // Compared in lower case, so a capital put in while typing does not matter; the test is
        // about the format the words get.
        QCOMPARE(bodyEnd.toLower(), QStringLiteral(" at night"));
    } else {
        QCOMPARE(noteText.toLower(), QStringLiteral(" ibid. at night"));
        QCOMPARE(bodyEnd, QString());
    }
}

void tst_FullScreen::cursorAndFormatActionsFollowTheShownEditor()
{
    FOLFormatActions *actions = m_fullScreen->formatActions();
    // The window has a set of actions of its own. Shared with the project window, they would
    // change format in an editor the writer cannot see.
    QVERIFY(actions != m_model->formatActions());
    QCOMPARE(actions->parent(), m_fullScreen.data());
    // The window itself has to hold the action, as a shortcut works only through a widget its
    // action was added to.
    QVERIFY(m_fullScreen->actions().contains(actions->boldAction()));
    QCOMPARE(actions->textEdit(), m_fullScreen->textEdit());

    m_fullScreen->setIndexes(items({"Scene"}));
    m_fullScreen->setCursorPosition(7, item("Scene"));
    QCOMPARE(m_fullScreen->textEdit()->textCursor().position(), 7);
    // Another item, or a position past the end.
    m_fullScreen->setCursorPosition(3, item("One"));
    // Still 7: a position for an item the single editor does not show is ignored, not applied to
    // the wrong text.
    QCOMPARE(m_fullScreen->textEdit()->textCursor().position(), 7);
    m_fullScreen->setCursorPosition(500, item("Scene"));
    // Scene holds 31 characters, so 500 is brought back to the end of the text.
    QCOMPARE(m_fullScreen->textEdit()->textCursor().position(), 31);

    // In combined text the editor of the item takes the cursor and the
    // focus, and the format actions follow it.
    m_fullScreen->show();
    m_fullScreen->activateWindow();
    // A widget has focus only in an active window, so the checks of hasFocus() below need this
    // first.
    QVERIFY(QTest::qWaitForWindowActive(m_fullScreen));
    m_fullScreen->setIndexes(items({"One", "Two"}));
    m_fullScreen->setComposite(true);
    m_fullScreen->setCursorPosition(6, item("Two"));
    FOLTextEdit *two = m_fullScreen->multiTextEdit()->editors().at(1);
    QCOMPARE(two->textCursor().position(), 6);
    QTRY_VERIFY(two->hasFocus());
    QTRY_COMPARE(actions->textEdit(), two);

    // Bold through the window's own actions lands in that document only.
    QTextCursor cursor = two->textCursor();
    cursor.setPosition(0);
    // Set to 0 first and then to 6 with the anchor kept, so the first six characters are selected
    // and the cursor stands at their end.
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    two->setTextCursor(cursor);
    actions->boldAction()->trigger();
    // charFormat() reads the character before the cursor, here the sixth and last of the
    // selection. The cursor is a copy, but it works on the same document and sees the change.
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(!m_model->formatActions()->boldAction()->isChecked());
}

void tst_FullScreen::statisticsLine_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("targetType");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("afterTyping");

    // The typed " Rain" adds one word and five characters: 7 and 31 become 8 and 36. A colon
    // follows the names only when a target is shown, and the target stands behind the count it is
    // for.
    QTest::newRow("no target") << QStringList{"Scene"} << 0 << 0 << "Words 7 Chars 31"
                               << "Words 8 Chars 36";
    QTest::newRow("word target") << QStringList{"Scene"} << 0 << 500 << "Words: 7/500 Chars: 31"
                                 << "Words: 8/500 Chars: 36";
    QTest::newRow("character target") << QStringList{"Scene"} << 1 << 2000 << "Words: 7 Chars: 31/2000"
                                      << "Words: 8 Chars: 36/2000";
    // Scene's 7 words and 31 characters and One's 2 and 11 make 9 and 42. The target of 500
    // belongs to Scene alone, so the sum is shown without it.
    QTest::newRow("several items show no target")
        << QStringList{"Scene", "One"} << 0 << 500 << "Words 9 Chars 42"
        << "Words 10 Chars 47";
}

void tst_FullScreen::statisticsLine()
{
    QFETCH(QStringList, shown);
    QFETCH(int, targetType);
    QFETCH(int, target);
    QFETCH(QString, line);
    QFETCH(QString, afterTyping);

    auto *label = m_fullScreen->findChild<QLabel *>(QStringLiteral("statsLabel"));
    QVERIFY(label);
    // What the label reads before a text has been loaded.
    QCOMPARE(label->text(), QStringLiteral("words"));
    // The target is set before the items are shown, so the first line has to pick it up by itself,
    // without a change to tell it.
    m_model->setTargetType(item(shown.first()), TargetType(targetType));
    m_model->setTargetCount(item(shown.first()), target);

    m_fullScreen->setIndexes(items(shown));
    m_fullScreen->setComposite(shown.size() > 1);
    QCOMPARE(label->text(), line);

    // Typing counts, in whichever editor shows; what is typed right after
    // other keys is counted a moment later.
    FOLTextEdit *editor =
        shown.size() > 1 ? m_fullScreen->multiTextEdit()->editors().first() : m_fullScreen->textEdit();
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QStringLiteral(" Ra"));
    // The second piece finishes the word begun by the first. Counting stopped after " Ra" would
    // give three characters too many or two too few, so the expected 36 proves that the later
    // piece was counted.
    editor->insertPlainText(QStringLiteral("in"));
    QTRY_COMPARE(label->text(), afterTyping);
}

void tst_FullScreen::statisticsLineOfATextNotRead_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("twoReadInPart"); // else read whole
    QTest::addColumn<QString>("line");

    QTest::newRow("alone") << QStringList{"One"} << false << "Not read";
    // The 3 words and 17 characters are those of Two alone; One adds only its note in brackets.
    QTest::newRow("with a text read")
        << QStringList{"One", "Two"} << false << "Words 3 Chars 17 (1 not read)";
    QTest::newRow("with a text read in part")
        << QStringList{"One", "Two"} << true << "Words 3 Chars 17 (1 not read) (1 read in part)";
    // For a single text the note has no number in front; with several, each kind of note says how
    // many texts it is about.
    QTest::newRow("a text read in part alone")
        << QStringList{"Two"} << true << "Words 3 Chars 17 (read in part)";
}

// A text whose file could not be read holds no words to count: the line
// says it was not read, never that it holds 0 words. One read only in part
// counts what was read, and the line says so.
void tst_FullScreen::statisticsLineOfATextNotRead()
{
    QFETCH(QStringList, shown);
    QFETCH(bool, twoReadInPart);
    QFETCH(QString, line);

    FOLTextDocument *unread = m_model->textDocument(item(QStringLiteral("One")));
    unread->clear();
    // One carries both marks, unread and read in part. The expected lines name it only as not
    // read, so the first mark wins and the text is not counted under both notes.
    FOLProjectFolderFormat::markDocumentUnreadable(unread);
    FOLProjectFolderFormat::PartialRead read;
    read.fileName = QStringLiteral("/p/Files/Docs/5.rtf");
    read.problem = QStringLiteral("Permission denied.");
    FOLProjectFolderFormat::setPartialRead(unread, read);
    FOLTextDocument *two = m_model->textDocument(item(QStringLiteral("Two")));
    if (twoReadInPart)
        FOLProjectFolderFormat::setPartialRead(two, {QStringLiteral("/p/Files/Docs/6.rtf"),
                                                     QStringLiteral("/p/Files/Docs/6.rtf.damaged"),
                                                     QStringLiteral("the file ends before its text does.")});

    auto *label = m_fullScreen->findChild<QLabel *>(QStringLiteral("statsLabel"));
    m_fullScreen->setIndexes(items(shown));
    m_fullScreen->setComposite(shown.size() > 1);
    QCOMPARE(label->text(), line);
    // Both documents are held until the line has been compared, so the marks set on them are still
    // there when the window loads the items.
    m_model->releaseDocument(two);
    m_model->releaseDocument(unread);
}

void tst_FullScreen::barSlidesWithThePointer()
{
    QWidget *bar = m_fullScreen->controlBar();
    const int h = bar->sizeHint().height();
    // The moves at 9 and 12 pixels below have to lie within the bar's height, or they would test
    // something else.
    QVERIFY(h > 20);
    m_fullScreen->setIndexes(items({"Scene"}));
    m_fullScreen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fullScreen));
    // Read once the window shows, because the size from init() need not be the one it has on the
    // screen.
    const int W = m_fullScreen->width();
    const int H = m_fullScreen->height();

    // Shown whole at first, whatever the pointer does during the pause.
    QCOMPARE(m_fullScreen->barPosition(), h);
    QCOMPARE(bar->geometry(), QRect(0, H - h, W, h));
    moveTo(2);
    moveTo(3 * h);
    QCOMPARE(m_fullScreen->barPosition(), h);
    // The long limit is only for a slow machine; the bar leaves by itself once its pause is over.
    QTRY_COMPARE_WITH_TIMEOUT(m_fullScreen->barPosition(), 0, 60000);
    QCOMPARE(bar->geometry().top(), H);
    // The animation that reached the end stops a frame later.
    QTRY_VERIFY(!barMoves());

    // Into the last pixels: in. Up a little: stays. Higher: out.
    moveTo(12);
    // Together with the move to 9 this pins the edge zone: 12 pixels from the bottom does nothing,
    // 9 brings the bar in.
    QVERIFY(!barMoves());
    QCOMPARE(m_fullScreen->barPosition(), 0);
    moveTo(9);
    QTRY_COMPARE(m_fullScreen->barPosition(), h);
    QCOMPARE(bar->geometry(), QRect(0, H - h, W, h));
    QTRY_VERIFY(!barMoves());
    // The bar goes at one and a half times its height. With h at 40, 59 pixels from the bottom
    // keeps it and 61 sends it away. The gap between this limit and the edge zone stops it from
    // flickering in and out.
    moveTo(h + h / 2 - 1);
    QVERIFY(!barMoves());
    QCOMPARE(m_fullScreen->barPosition(), h);
    moveTo(h + h / 2 + 1);
    QTRY_COMPARE(m_fullScreen->barPosition(), 0);
    QTRY_VERIFY(!barMoves());

    // Moves with a button held, and moves outside the window, are not the pointer coming near.
    const QPoint global = m_fullScreen->mapToGlobal(QPoint(W / 2, H - 4));
    // Four pixels from the bottom would bring the bar in if no button were held. With one held the
    // writer is selecting text, and the bar must not cover it.
    QMouseEvent drag(QEvent::MouseMove, m_fullScreen->paper()->mapFromGlobal(global), global, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_fullScreen->paper(), &drag);
    QWidget elsewhere;
    // The global point is the same one near the bottom edge, but the event goes to a widget of
    // another window: the receiver counts, not the place alone.
    QMouseEvent outside(QEvent::MouseMove, QPoint(1, 1), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&elsewhere, &outside);
    QVERIFY(!barMoves());
    QCOMPARE(m_fullScreen->barPosition(), 0);

    // The project window hears of every change of the paper's width.
    QSignalSpy widthChanges(m_fullScreen.data(), &FOLFullScreen::editWidthChanged);
    const int before = m_fullScreen->editWidth();
    m_fullScreen->findChild<QSlider *>(QStringLiteral("paperWidthSlider"))->setValue(20);
    // From 79 to 20 on the slider, so the paper has to get narrower and the signal must have been
    // sent.
    QVERIFY(m_fullScreen->editWidth() < before);
    QVERIFY(!widthChanges.isEmpty());

    // The bar paints its own backdrop: a gradient with a light top edge.
    const QBrush brush = bar->palette().brush(QPalette::Window);
    QVERIFY(brush.gradient());
    QCOMPARE(bar->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(bar->autoFillBackground());
}

void tst_FullScreen::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape passed on by the editor") << "Escape";
    QTest::newRow("F11") << "F11";
    QTest::newRow("the exit button") << "button";
}

void tst_FullScreen::closing()
{
    QFETCH(QString, how);
    m_fullScreen->setIndexes(items({"One", "Two"}));
    m_fullScreen->setComposite(true);
    m_fullScreen->show();
    m_fullScreen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fullScreen));
    FOLTextEdit *editor = m_fullScreen->multiTextEdit()->editors().first();
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    // Made only after the texts are loaded and shown, so what it records comes from the closing.
    QSignalSpy widthChanges(m_fullScreen.data(), &FOLFullScreen::editWidthChanged);

    // The keys are sent to the editor, which has the focus as in real use; they close the window
    // only if they get past it.
    if (how == QLatin1String("Escape"))
        QTest::keyClick(editor, Qt::Key_Escape);
    else if (how == QLatin1String("F11"))
        QTest::keyClick(editor, Qt::Key_F11);
    else
        m_fullScreen->findChild<QToolButton *>(QStringLiteral("fullScreenButton"))->click();

    // A shortcut presses the button for a moment first.
    QTRY_VERIFY(!m_fullScreen->isVisible());
    QVERIFY(!widthChanges.isEmpty());
    // Closing lets go of the items and empties both views, so a hidden window does not hold on to
    // documents.
    QVERIFY(m_fullScreen->indexes().isEmpty());
    QVERIFY(m_fullScreen->multiTextEdit()->editors().isEmpty());
    QVERIFY(!m_fullScreen->textEdit()->documentIndex().isValid());
    // Closed, not gone; shown again, it loads anew.
    m_fullScreen->present(items({"Scene"}), false, 0, item("Scene"));
    // present() does nothing on a visible window, so this also shows that the close was complete.
    QCOMPARE(m_fullScreen->textEdit()->documentIndex(), item("Scene"));
}

void tst_FullScreen::inspectorWindow()
{
    auto *button = m_fullScreen->findChild<QToolButton *>(QStringLiteral("inspectorButton"));
    QVERIFY(button);
    m_fullScreen->setIndexes(items({"One", "Two"}));
    m_fullScreen->setComposite(true);
    m_fullScreen->show();
    button->click();
    // Combined text shows no inspector.
    QVERIFY(!m_fullScreen->inspectorWindow() || !m_fullScreen->inspectorWindow()->isVisible());

    m_fullScreen->setComposite(false);
    button->click();
    FOLInspector *inspector = m_fullScreen->inspectorWindow();
    QVERIFY(inspector);
    QVERIFY(inspector->isVisible());
    QVERIFY(inspector->isWindow());
    QCOMPARE(inspector->windowType(), Qt::Tool);
    // Back from combined text the single editor shows the first of the two items, and the
    // inspector describes that one.
    QCOMPARE(inspector->index(), item("One"));

    // From now on the inspector follows the shown item and the format
    // actions stay where they were.
    FOLTextEdit *bound = m_fullScreen->formatActions()->textEdit();
    m_fullScreen->setComposite(true);
    // Called directly with the second editor, so the test does not hang on the focus moving there.
    m_fullScreen->updateCurrentItem(m_fullScreen->multiTextEdit()->editors().at(1));
    QCOMPARE(inspector->index(), item("Two"));
    QCOMPARE(m_fullScreen->formatActions()->textEdit(), bound);
}

void tst_FullScreen::keywordsButtonShowsTheProjectsKeywords()
{
    FOLToggleViewAction *toggle = m_model->projectActions()->keywordsToggleAction();
    QVERIFY(!toggle->isShown());
    // The click has to work through the project's action, whose state is read before and after; no
    // panel is looked for in the full-screen window.
    m_fullScreen->findChild<QToolButton *>(QStringLiteral("keywordsButton"))->click();
    // The project window's own keywords panel, as its toggle tells.
    QVERIFY(toggle->isShown());
}

void tst_FullScreen::settingsAreWrittenTwoSecondsAfterTheLastChange()
{
    FOLOptions *options = applicationOptions();
    // The starting values the window was built with in init(). They hold because cleanup() resets
    // the options after each test.
    QCOMPARE(options->intValue(FOLSettings::BackgroundOpacity), 128);
    QCOMPARE(options->intValue(FOLSettings::PaperWidth), 79);
    QCOMPARE(options->intValue(FOLSettings::PaperPosition), 1);
    auto *opacity = m_fullScreen->findChild<QSlider *>(QStringLiteral("opacitySlider"));
    auto *width = m_fullScreen->findChild<QSlider *>(QStringLiteral("paperWidthSlider"));
    QCOMPARE(opacity->value(), 128);
    QCOMPARE(width->value(), 79);

    // What the window before this one wrote at its end is announced first.
    QCoreApplication::processEvents();
    QSignalSpy writes(options, &FOLSettings::groupsChanged);
    // A drag: several values, one write two seconds after the last. Each
    // step comes from a timer due before the write would be, so that a busy
    // machine holding the test up cannot let the write in between.
    m_fullScreen->setOpacity(140);
    // The changes fall at about 0, 300, 600 and 900 ms. Each has to start the two seconds again;
    // counted from the first, the write would come at 2000 ms.
    QVERIFY(FOLTimerSentinel::runAfter(300, [&] { m_fullScreen->setOpacity(170); }));
    QVERIFY(FOLTimerSentinel::runAfter(300, [&] { m_fullScreen->setOpacity(200); }));
    QElapsedTimer sinceLastChange;
    QVERIFY(FOLTimerSentinel::runAfter(300, [&] {
        width->setValue(50);
        sinceLastChange.start();
    }));
    // A value no opacity has, so a callback that did not run cannot pass for a stored 128.
    int storedMeanwhile = -1;
    // About 2400 ms after the first change but only 1500 after the last: a wait not started again
    // would have written by now, a correct one still has some 500 ms to go.
    QVERIFY(FOLTimerSentinel::runAfter(
        1500, [&] { storedMeanwhile = options->intValue(FOLSettings::BackgroundOpacity); }));
    QCOMPARE(storedMeanwhile, 128);
    QTRY_COMPARE_WITH_TIMEOUT(options->intValue(FOLSettings::BackgroundOpacity), 200, 60000);
    // A coarse timer may fire a little early, never a second early.
    QVERIFY(sinceLastChange.elapsed() >= 1800);
    QCOMPARE(options->intValue(FOLSettings::PaperWidth), 50);
    // Counts the announcements that name the full-screen group. Others may be sent in between and
    // must not count; contains() adds 1 or 0 for each.
    const auto fullScreenWrites = [&writes] {
        int count = 0;
        for (const QList<QVariant> &signal : writes)
            count += signal.first().toStringList().contains(QStringLiteral("FullScreen"));
        return count;
    };
    // Opacity and width both changed, yet one write covers them. Waited for, since the
    // announcement may come after the value can already be read.
    QTRY_COMPARE(fullScreenWrites(), 1);
    // Two seconds more: no second write.
    QVERIFY(FOLTimerSentinel::waitPast(2000));
    QCOMPARE(fullScreenWrites(), 1);

    // At once when the window closes with a change waiting.
    m_fullScreen->show();
    m_fullScreen->setOpacity(90);
    m_fullScreen->close();
    // Read straight after close(), without waiting: the change must not be left to the timer.
    QCOMPARE(options->intValue(FOLSettings::BackgroundOpacity), 90);

    // And once more as the window goes.
    m_fullScreen->setOpacity(64);
    // The window is closed already, so this change still waits for its timer and only the
    // destructor can write it. The QPointer is null afterwards, and the new window below takes its
    // place for cleanup().
    delete m_fullScreen;
    QCOMPARE(options->intValue(FOLSettings::BackgroundOpacity), 64);

    // A new window starts from them.
    m_fullScreen = new FOLFullScreen(m_window);
    QCOMPARE(m_fullScreen->findChild<QSlider *>(QStringLiteral("opacitySlider"))->value(), 64);
    QCOMPARE(m_fullScreen->findChild<QSlider *>(QStringLiteral("paperWidthSlider"))->value(), 50);
}

void tst_FullScreen::backdropFollowsThePreferences()
{
    // Fully opaque, so the pixels grabbed below show the colour itself.
    m_fullScreen->setOpacity(255);
    QCOMPARE(m_fullScreen->backdropColor(), QColor(Qt::black));
    m_fullScreen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fullScreen));
    // Looks at a small patch in the top left corner. At the default paper width and position that
    // corner lies beside the paper, so it shows nothing but the backdrop.
    auto backdrop = [this] { return m_fullScreen->grab(QRect(2, 2, 4, 4)).toImage().pixelColor(1, 1); };
    QCOMPARE(backdrop().rgb(), QColor(Qt::black).rgb());

    applicationOptions()->setColor(FOLSettings::FullScreenBackgroundColor, QColor(40, 60, 90));
    // Waited for, as the window hears of a changed option through a signal that may come later.
    QTRY_COMPARE(m_fullScreen->backdropColor(), QColor(40, 60, 90));
    // rgb() leaves the alpha out and gives an opaque value, so this compares the colour only; the
    // alpha has its own check below.
    QCOMPARE(backdrop().rgb(), QColor(40, 60, 90).rgb());

    // The opacity is the backdrop's alpha.
    m_fullScreen->setOpacity(100);
    QCOMPARE(backdrop().alpha(), 100);

    applicationOptions()->reset();
    // The colour equals opaque black although the opacity was last set to 100: backdropColor()
    // carries the colour alone, without the alpha.
    QTRY_COMPARE(m_fullScreen->backdropColor(), QColor(Qt::black));
}

// Makes the main function with a QApplication, which widgets need. The class has Q_OBJECT inside a
// .cpp file, so the moc output must be included after it or the program does not link.
QTEST_MAIN(tst_FullScreen)
#include "tst_fullscreen.moc"
