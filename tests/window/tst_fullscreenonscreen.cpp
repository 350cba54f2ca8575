// Writing with the format actions and in full screen on a virtual X screen,
// driven with real keys and pointer moves, as a writer meets them.
#include "fullscreenproject.h"

#include "folapplicationoptions.h"
#include "folbinder.h"
#include "foleditorpane.h"
#include "folformatactions.h"
#include "folfullscreen.h"
#include "folinspector.h"
#include "folinspectorsynopsis.h"
#include "folmultitextedit.h"
#include "foloptions.h"
#include "folscreen.h"
#include "folsingleitemview.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {
// Clicks the one item of that title in the window's shown binder tree; the
// tree, or null when there is no such item or the click could not be made.
QTreeView *clickInBinder(FOLMainWindow *window, const QString &title)
{
    QTreeView *binder = nullptr;
    for (QTreeView *tree : window->binder()->findChildren<QTreeView *>()) {
        if (tree->isVisible())
            binder = tree;
    }
    if (!binder)
        return nullptr;
    binder->expandAll();
    const QModelIndexList rows =
        binder->model()->match(binder->model()->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchRecursive);
    if (rows.size() != 1 ||
        !FOLScreen::click(binder->viewport()->mapToGlobal(binder->visualRect(rows.first()).center())))
        return nullptr;
    return binder;
}
} // namespace

class tst_FullScreenOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formatBarActsOnTheFocusedEditor();
    void writingInFullScreen();
    void foldersTextFillsThePaper();
    void thePaperShowsTheTextAsWritten_data();
    void thePaperShowsTheTextAsWritten();
    void keysInFullScreen();
    void keysOnTheInspectorsCard();
    void wordsAfterANoteStayOutOfIt();

private:
    static QPoint centreOf(QWidget *widget) { return widget->mapToGlobal(widget->rect().center()); }
    static bool type(const QString &text)
    {
        return FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    static int brightness(const QColor &color) { return qGray(color.rgb()); }
    // A full-screen window of the project window on the item, opaque, the
    // cursor at the end of its first 31 characters; null when it did not show.
    static FOLFullScreen *showInFullScreen(FOLMainWindow *window, const QModelIndex &item)
    {
        auto *fullScreen = new FOLFullScreen(window);
        fullScreen->setOpacity(255);
        fullScreen->present({QPersistentModelIndex(item)}, false, 31, item);
        return QTest::qWaitForWindowExposed(fullScreen) ? fullScreen : nullptr;
    }
    // Gives the window the keyboard through the window system.
    static bool giveKeyboard(QWidget *window)
    {
        return FOLScreen::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                   QString::number(window->winId())}) &&
               QTest::qWaitForWindowActive(window);
    }
};

void tst_FullScreenOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
}

// The project window's format tool bar works only while one of its editors
// has the focus, and acts on that editor's text.
void tst_FullScreenOnScreen::formatBarActsOnTheFocusedEditor()
{
    ProjectWindows projects;
    FOLMainWindow *window = projects.open(QStringLiteral("Novel"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex scene = ProjectWindows::find(model, QStringLiteral("Scene"));
    window->resize(1000, 640);
    QVERIFY(FOLScreen::showWindow(window, QPoint(20, 20)));

    FOLFormatActions *actions = model->formatActions();
    QToolBar *bar = window->formatToolBar();
    QComboBox *sizes = actions->sizeCombo();
    QVERIFY(bar && sizes);
    // Chosen in the binder, which keeps the focus: nothing to format yet.
    QTreeView *binder = clickInBinder(window, QStringLiteral("Scene"));
    QVERIFY(binder);
    QTRY_VERIFY(binder->hasFocus());
    FOLTextEdit *editor = nullptr;
    const auto shownEditor = [&] {
        for (FOLTextEdit *candidate : window->findChildren<FOLTextEdit *>()) {
            if (candidate->isVisible() && candidate->documentIndex() == scene)
                editor = candidate;
        }
        return editor != nullptr;
    };
    QTRY_VERIFY(shownEditor());
    QTRY_VERIFY(!bar->isEnabled());
    QVERIFY(FOLScreen::showsWindow(window, QStringLiteral("format-bar-without-editor")));

    // Into the text: the bar wakes up and shows the text's format.
    QVERIFY(FOLScreen::click(editor->viewport()->mapToGlobal(QPoint(40, 12))));
    QTRY_VERIFY(editor->hasFocus());
    QTRY_VERIFY(bar->isEnabled());
    QCOMPARE(actions->textEdit(), editor);
    QVERIFY(FOLScreen::key(QStringLiteral("End")));
    QTRY_COMPARE(editor->textCursor().position(), 31);
    const QString plainSize = sizes->currentText();
    QVERIFY(actions->alignLeftAction()->isChecked() || actions->justifyAction()->isChecked());

    // Select "night" and make it bold, 24 points and highlighted from the bar.
    QVERIFY(FOLScreen::key(QStringLiteral("Left shift+ctrl+Left")));
    QTRY_COMPARE(editor->textCursor().selectedText(), QStringLiteral("night"));
    QVERIFY(FOLScreen::click(centreOf(bar->widgetForAction(actions->boldAction()))));
    QTRY_VERIFY(actions->boldAction()->isChecked());
    QVERIFY(FOLScreen::click(centreOf(sizes)));
    QTRY_VERIFY(sizes->view()->isVisible());
    QVERIFY(FOLScreen::key(QStringLiteral("2 4 Return")));
    QTRY_COMPARE(sizes->currentText(), QStringLiteral("24"));
    // The swatch itself, not the arrow of its menu.
    QWidget *highlight = bar->widgetForAction(actions->highlightAction());
    QVERIFY(
        FOLScreen::click(highlight->mapToGlobal(QPoint(highlight->height() / 2, highlight->height() / 2))));

    QTextDocument *document = editor->document();
    QTextCursor night(document);
    night.setPosition(27);
    QTRY_VERIFY(night.charFormat().hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(night.charFormat().background().color(), QColor(230, 255, 79));
    QCOMPARE(night.charFormat().fontPointSize(), 24.0);
    QCOMPARE(night.charFormat().fontWeight(), int(QFont::Bold));
    night.setPosition(3);
    QCOMPARE(night.charFormat().fontWeight(), int(QFont::Normal));
    QVERIFY(!night.charFormat().hasProperty(QTextFormat::BackgroundBrush));
    // The editor keeps the focus throughout.
    QVERIFY(editor->hasFocus());

    // Back into plain text the bar follows the cursor, and into "night" again.
    QVERIFY(FOLScreen::key(QStringLiteral("Home Right Right")));
    QTRY_VERIFY(!actions->boldAction()->isChecked());
    QCOMPARE(sizes->currentText(), plainSize);
    QVERIFY(FOLScreen::key(QStringLiteral("End Left Left")));
    QTRY_VERIFY(actions->boldAction()->isChecked());
    QTRY_COMPARE(sizes->currentText(), QStringLiteral("24"));

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(window, QStringLiteral("format-bar-with-editor"), &screen));
    // The highlight reaches the screen: yellow pixels inside the editor.
    const QRect area(editor->viewport()->mapTo(window, QPoint(0, 0)), editor->viewport()->size());
    int yellow = 0;
    for (int y = area.top(); y < area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            if (FOLScreen::near(screen.pixelColor(x, y), QColor(230, 255, 79), 6))
                ++yellow;
        }
    }
    QVERIFY2(yellow > 100, qPrintable(QString::number(yellow)));
    model->markProjectAsUnmodified();
}

void tst_FullScreenOnScreen::writingInFullScreen()
{
    ProjectWindows projects;
    FOLMainWindow *window = projects.open(QStringLiteral("Novel"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex scene = ProjectWindows::find(model, QStringLiteral("Scene"));
    FOLFullScreen *fullScreen = showInFullScreen(window, scene);
    QVERIFY(fullScreen);
    QCOMPARE(fullScreen->geometry(), QRect(0, 0, 1280, 1024));

    // At first the bar shows along the bottom edge, its light top line included.
    QWidget *bar = fullScreen->controlBar();
    const int h = bar->height();
    QTRY_VERIFY(brightness(FOLScreen::grabScreen(QRect(300, 1024 - h, 1, 1)).pixelColor(0, 0)) > 200);
    QImage shot = FOLScreen::grabScreen();
    FOLScreen::save(shot, QStringLiteral("fullscreen-bar-shown"));
    QVERIFY(brightness(shot.pixelColor(300, 1021)) < 110);

    QVERIFY(giveKeyboard(fullScreen));
    QTRY_VERIFY(fullScreen->textEdit()->hasFocus());

    // Writing: the cursor waits at the end, the counts follow, Ctrl+B is the window's own.
    QVERIFY(type(QStringLiteral(" Thunder rolled.")));
    QTRY_COMPARE(fullScreen->findChild<QLabel *>(QStringLiteral("statsLabel"))->text(),
                 QStringLiteral("Words 9 Chars 47"));
    QVERIFY(FOLScreen::key(QStringLiteral("shift+Home ctrl+b")));
    QTextCursor rolled(fullScreen->textEdit()->document());
    rolled.setPosition(44);
    QTRY_COMPARE(rolled.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(FOLScreen::key(QStringLiteral("End")));
    QVERIFY(!model->formatActions()->boldAction()->isChecked());

    // The bar slides away; the paper stands centred on the backdrop.
    QTRY_COMPARE_WITH_TIMEOUT(fullScreen->barPosition(), 0, 60000);
    const QRect paper = fullScreen->paper()->geometry();
    QVERIFY(qAbs(paper.center().x() - 640) <= 1);
    QVERIFY(FOLScreen::moveMouse(QPoint(640, 500)));
    // The last frames of the bar reach the screen a moment after it stopped.
    QTRY_VERIFY(brightness(FOLScreen::grabScreen(QRect(640, 1020, 1, 1)).pixelColor(0, 0)) > 200);
    // The text's line is repainted after the bar's last frame on a busy
    // machine: wait for its ink.
    auto inkOnTop = [&paper](const QImage &image) {
        int ink = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = paper.left(); x < paper.right(); ++x)
                ink += brightness(image.pixelColor(x, y)) < 100;
        }
        return ink;
    };
    const QDeadlineTimer deadline(60000);
    while (inkOnTop(shot = FOLScreen::grabScreen()) <= 50 && !deadline.hasExpired())
        QTest::qWait(50);
    FOLScreen::save(shot, QStringLiteral("fullscreen-writing"));
    QVERIFY2(inkOnTop(shot) > 50, "no text on the paper");
    QVERIFY(FOLScreen::near(shot.pixelColor(paper.left() / 2, 500), Qt::black, 8));
    QVERIFY(brightness(shot.pixelColor(paper.left() + 20, 900)) > 200);
    QVERIFY(brightness(shot.pixelColor(640, 1020)) > 200);

    // The pointer at the bottom edge brings the bar back.
    QVERIFY(FOLScreen::moveMouse(QPoint(640, 1022)));
    QTRY_COMPARE(fullScreen->barPosition(), h);
    QTRY_VERIFY(brightness(FOLScreen::grabScreen(QRect(300, 1024 - h, 1, 1)).pixelColor(0, 0)) > 200);
    shot = FOLScreen::grabScreen();
    FOLScreen::save(shot, QStringLiteral("fullscreen-bar-slid-in"));
    QVERIFY(brightness(shot.pixelColor(300, 1024 - h)) > 200);
    QVERIFY(brightness(shot.pixelColor(300, 1021)) < 110);

    // Escape leaves full screen; the text stays in the project.
    QVERIFY(FOLScreen::moveMouse(QPoint(640, 500)));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QTRY_VERIFY(!fullScreen->isVisible());
    QCOMPARE(ProjectWindows::text(model, scene),
             QStringLiteral("It was a dark and stormy night. Thunder rolled."));
}

// A folder's cards on the corkboard of the project window; in full screen its
// texts run one below the other across the whole paper.
void tst_FullScreenOnScreen::foldersTextFillsThePaper()
{
    ProjectWindows projects;
    FOLMainWindow *window = projects.open(QStringLiteral("Novel"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex chapter = ProjectWindows::find(model, QStringLiteral("Chapter"));
    const QModelIndex one = ProjectWindows::find(model, QStringLiteral("One"));
    const QString rain =
        QStringLiteral("The rain fell in torrents, except at occasional intervals, when it was "
                       "checked by a violent gust of wind which swept up the streets and "
                       "rattled along the housetops.");
    for (const QModelIndex &index : {one, chapter}) {
        FOLTextDocument *text = model->textDocument(index);
        QVERIFY(text);
        text->setPlainText(rain);
        model->releaseDocument(text);
    }
    window->resize(1000, 640);
    QVERIFY(FOLScreen::showWindow(window, QPoint(20, 20)));

    QTreeView *binder = clickInBinder(window, QStringLiteral("Chapter"));
    QVERIFY(binder);
    QTRY_VERIFY(binder->hasFocus());
    QTRY_COMPARE(window->activePane()->sourceIndexes(), QList<QPersistentModelIndex>{chapter});
    // Its cards, not its text.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+2")));
    QTRY_COMPARE(int(window->activePane()->viewMode()), int(FOLEditorPane::CorkboardMode));

    QVERIFY(FOLScreen::key(QStringLiteral("F11")));
    FOLFullScreen *fullScreen = nullptr;
    QTRY_VERIFY((fullScreen = window->findChild<FOLFullScreen *>()) && fullScreen->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(fullScreen));
    QTRY_COMPARE(fullScreen->multiTextEdit()->editors().size(), 3);
    const QRect paper = fullScreen->paper()->geometry();
    QVERIFY2(paper.width() > 900 && qAbs(paper.center().x() - 640) <= 1,
             qPrintable(QString::number(paper.width())));

    // The first line of the long text reaches across most of the paper.
    FOLTextEdit *oneEditor = nullptr;
    for (FOLTextEdit *editor : fullScreen->multiTextEdit()->editors()) {
        if (editor->documentIndex() == one)
            oneEditor = editor;
    }
    QVERIFY(oneEditor);
    QTRY_VERIFY(oneEditor->document()->firstBlock().layout()->lineCount() > 0);
    const qreal firstLine = oneEditor->document()->firstBlock().layout()->lineAt(0).naturalTextWidth();
    QVERIFY2(firstLine > paper.width() / 2, qPrintable(QString::number(firstLine)));

    // And so it shows: ink on the right half of the paper.
    QTRY_COMPARE_WITH_TIMEOUT(fullScreen->barPosition(), 0, 60000);
    const QRect lineOnScreen(oneEditor->viewport()->mapToGlobal(QPoint(0, 0)),
                             QSize(oneEditor->viewport()->width(), 40));
    int ink = 0;
    QImage shot;
    const auto rightHalfInked = [&] {
        shot = FOLScreen::grabScreen();
        ink = 0;
        for (int y = lineOnScreen.top(); y < lineOnScreen.bottom(); ++y) {
            for (int x = paper.center().x(); x < paper.right(); ++x)
                ink += brightness(shot.pixelColor(x, y)) < 100;
        }
        return ink > 50;
    };
    QTRY_VERIFY(rightHalfInked());
    FOLScreen::save(shot, QStringLiteral("fullscreen-folder"));
    // Wrapped at the paper, the texts need no scrolling sideways.
    FOLMultiTextEdit *texts = fullScreen->multiTextEdit();
    QVERIFY2(!texts->horizontalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("%1 pixels to scroll").arg(texts->horizontalScrollBar()->maximum())));

    // Nor does the folder's own text alone, the only text on the paper: its two lines.
    fullScreen->setComposite(false);
    auto *single =
        qobject_cast<FOLTextEdit *>(static_cast<QStackedWidget *>(fullScreen->paper())->currentWidget());
    QVERIFY(single);
    QCOMPARE(single->documentIndex(), QModelIndex(chapter));
    QTRY_VERIFY(single->document()->firstBlock().layout()->lineCount() > 1);
    QVERIFY(single->document()->firstBlock().layout()->lineAt(0).naturalTextWidth() > paper.width() / 2);
    QVERIFY2(!single->horizontalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("%1 pixels to scroll").arg(single->horizontalScrollBar()->maximum())));
    const QRect inside = paper.adjusted(10, 0, -10, 0);
    const auto linesShown = [&] {
        shot = FOLScreen::grabScreen();
        int lines = 0;
        bool inked = false;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            bool row = false;
            for (int x = inside.left(); x <= inside.right() && !row; ++x)
                row = brightness(shot.pixelColor(x, y)) < 100;
            lines += row && !inked ? 1 : 0;
            inked = row;
        }
        return lines;
    };
    QTRY_COMPARE(linesShown(), 2);
    FOLScreen::save(shot, QStringLiteral("fullscreen-folder-text"));

    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QTRY_VERIFY(!fullScreen->isVisible());
    model->markProjectAsUnmodified();
}

// A scene with a first-line indent, shown in full screen from the project
// window again and again: each time its first line steps in and its lines run
// across the paper, as the editor lays them out.
void tst_FullScreenOnScreen::thePaperShowsTheTextAsWritten_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("a scene, one pane") << "Scene" << false;
    QTest::newRow("a scene, two panes side by side") << "Scene" << true;
    QTest::newRow("a chapter's texts, one pane") << "Chapter" << false;
    QTest::newRow("a chapter's texts, two panes side by side") << "Chapter" << true;
}

void tst_FullScreenOnScreen::thePaperShowsTheTextAsWritten()
{
    QFETCH(QString, shown);
    QFETCH(bool, sideBySide);
    ProjectWindows projects;
    FOLMainWindow *window = projects.open(QStringLiteral("Novel"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    // The scene, or the chapter's first text, indented.
    const QModelIndex item = ProjectWindows::find(model, shown);
    const QModelIndex indented = shown == QLatin1String("Scene") ? item : model->index(0, 0, item);
    {
        FOLTextDocument *text = model->textDocument(indented);
        QVERIFY(text);
        text->clear();
        QTextBlockFormat indent;
        indent.setTextIndent(48);
        QTextCursor cursor(text);
        cursor.setBlockFormat(indent);
        cursor.insertText(
            QStringLiteral("The rain fell in torrents, except at occasional intervals, when it was "
                           "checked by a violent gust of wind which swept up the streets, for it "
                           "is in London that our scene lies, rattling along the housetops, and "
                           "fiercely agitating the scanty flame of the lamps that struggled "
                           "against the darkness."));
        model->releaseDocument(text);
    }
    window->resize(1000, 640);
    QVERIFY(FOLScreen::showWindow(window, QPoint(20, 20)));
    QTreeView *binder = clickInBinder(window, shown);
    QVERIFY(binder);
    QTRY_COMPARE(window->activePane()->sourceIndexes(), QList<QPersistentModelIndex>{item});
    if (item != indented) {
        // Its cards: full screen shows its texts one below the other.
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+2")));
        QTRY_COMPARE(int(window->activePane()->viewMode()), int(FOLEditorPane::CorkboardMode));
    }
    if (sideBySide)
        window->showVerticalSplitView();

    for (int entry = 1; entry <= 3; ++entry) {
        QVERIFY(giveKeyboard(window));
        QVERIFY(FOLScreen::key(QStringLiteral("F11")));
        FOLFullScreen *fullScreen = nullptr;
        QTRY_VERIFY((fullScreen = window->findChild<FOLFullScreen *>()) && fullScreen->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(fullScreen));
        FOLTextEdit *paper = nullptr;
        const auto paperShown = [&] {
            const QList<FOLTextEdit *> editors = fullScreen->isComposite()
                                                     ? fullScreen->multiTextEdit()->editors()
                                                     : QList<FOLTextEdit *>{fullScreen->textEdit()};
            for (FOLTextEdit *editor : editors) {
                if (editor->documentIndex() == indented)
                    paper = editor;
            }
            return paper != nullptr;
        };
        QTRY_VERIFY(paperShown());
        const QRect shownPaper = fullScreen->paper()->geometry();

        // Laid out at the paper's width, the first line stepping in.
        QTextLayout *layout = paper->document()->firstBlock().layout();
        QTRY_VERIFY(layout->lineCount() > 2);
        const QString where = QStringLiteral("entry %1: first line at %2, lines %3 wide on a paper of %4")
                                  .arg(entry)
                                  .arg(layout->lineAt(0).x())
                                  .arg(layout->lineAt(1).width())
                                  .arg(shownPaper.width());
        QVERIFY2(qAbs(layout->lineAt(0).x() - layout->lineAt(1).x() - 48) < 1, qPrintable(where));
        QCOMPARE(paper->document()->textWidth(), qreal(paper->lineWrapColumnOrWidth()));
        QVERIFY2(layout->lineAt(1).width() > shownPaper.width() * 8 / 10, qPrintable(where));
        QVERIFY2(layout->lineAt(1).width() <= paper->viewport()->width(), qPrintable(where));

        // And so it shows: the first line's ink starts further right than the second's.
        QTRY_COMPARE_WITH_TIMEOUT(fullScreen->barPosition(), 0, 60000);
        QImage shot;
        const auto firstInk = [&](int line) {
            const QTextLine text = layout->lineAt(line);
            const QPoint origin = paper->viewport()->mapToGlobal(QPoint(0, 0));
            const int y = origin.y() + int(layout->position().y() + text.y() + text.height() / 2) -
                          paper->verticalScrollBar()->value();
            for (int x = origin.x(); x < origin.x() + paper->viewport()->width(); ++x) {
                for (int dy = -4; dy <= 4; ++dy) {
                    if (brightness(shot.pixelColor(x, y + dy)) < 100)
                        return x - origin.x();
                }
            }
            return -1;
        };
        const auto indentShows = [&] {
            shot = FOLScreen::grabScreen();
            const int first = firstInk(0);
            const int second = firstInk(1);
            return second >= 0 && first - second > 40;
        };
        QTRY_VERIFY2(
            indentShows(),
            qPrintable(where + QStringLiteral(", ink from %1 and %2").arg(firstInk(0)).arg(firstInk(1))));
        FOLScreen::save(shot,
                        QStringLiteral("fullscreen-indent-%1-%2").arg(QTest::currentDataTag()).arg(entry));

        QVERIFY(FOLScreen::key(entry == 2 ? QStringLiteral("F11") : QStringLiteral("Escape")));
        QTRY_VERIFY(!fullScreen->isVisible());
    }
    model->markProjectAsUnmodified();
}

// Ctrl+S in full screen saves the project; the full-screen window's keys
// stay in it: Ctrl+B pressed in its inspector (in its notes) leaves the text
// on the paper behind as it was.
void tst_FullScreenOnScreen::keysInFullScreen()
{
    // No autosave: what is saved was saved by the key.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    ProjectWindows projects;
    FOLMainWindow *window = projects.open(QStringLiteral("Novel"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex scene = ProjectWindows::find(model, QStringLiteral("Scene"));
    FOLFullScreen *fullScreen = showInFullScreen(window, scene);
    QVERIFY(fullScreen);
    QVERIFY(giveKeyboard(fullScreen));
    QTRY_VERIFY(fullScreen->textEdit()->hasFocus());

    // Written and saved from full screen.
    QVERIFY(type(QStringLiteral(" Thunder.")));
    QTRY_VERIFY(model->isModified());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QTRY_VERIFY_WITH_TIMEOUT(!model->isModified(), 60000);
    QCOMPARE(ProjectWindows::text(model, scene), QStringLiteral("It was a dark and stormy night. Thunder."));

    // The whole text chosen on the paper; the inspector opened over it with
    // its key, the writer in its notes.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QTRY_COMPARE(fullScreen->textEdit()->textCursor().selectedText().size(), 40);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+i")));
    QTRY_VERIFY(fullScreen->inspectorWindow() && fullScreen->inspectorWindow()->isVisible());
    FOLInspector *inspector = fullScreen->inspectorWindow();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    // The notes, below the synopsis card.
    QTextEdit *notes = nullptr;
    for (QTextEdit *edit : inspector->findChildren<QTextEdit *>()) {
        if (!notes && edit->isVisible() && !edit->isReadOnly())
            notes = edit;
    }
    QVERIFY(notes);
    QVERIFY(giveKeyboard(inspector));
    QVERIFY(FOLScreen::click(centreOf(notes)));
    QTRY_VERIFY(notes->hasFocus());

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+b")));
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("fullscreen-inspector-ctrl-b"));
    QTextCursor text(fullScreen->textEdit()->document());
    for (int position : {3, 20, 38}) {
        text.setPosition(position);
        QCOMPARE(text.charFormat().fontWeight(), int(QFont::Normal));
    }
    QVERIFY(fullScreen->isVisible());
    model->markProjectAsUnmodified();
}

// The inspector over full screen shows the text's card: a letter typed on
// the card, clicked once, leaves it on the text (no jump to "Chapter", the
// sibling the letter starts), and the synopsis written on it next is the
// text's.
void tst_FullScreenOnScreen::keysOnTheInspectorsCard()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    ProjectWindows projects;
    FOLMainWindow *window = projects.open(QStringLiteral("Cards"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex scene = ProjectWindows::find(model, QStringLiteral("Scene"));
    const QModelIndex chapter = ProjectWindows::find(model, QStringLiteral("Chapter"));
    model->setSynopsis(scene, QStringLiteral("A storm at night."));
    FOLFullScreen *fullScreen = showInFullScreen(window, scene);
    QVERIFY(fullScreen);
    QVERIFY(giveKeyboard(fullScreen));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+i")));
    QTRY_VERIFY(fullScreen->inspectorWindow() && fullScreen->inspectorWindow()->isVisible());
    FOLInspector *inspector = fullScreen->inspectorWindow();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    QVERIFY(giveKeyboard(inspector));
    FOLSingleItemView *card = inspector->synopsisPane()->cardView();
    QCOMPARE(card->currentIndex(), scene);

    QVERIFY(FOLScreen::click(centreOf(card)));
    QTRY_VERIFY(card->hasFocus());
    QVERIFY(FOLScreen::key(QStringLiteral("c h Down End")));
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("fullscreen-inspector-card-keys"));
    QCOMPARE(card->currentIndex(), scene);
    QCOMPARE(inspector->index(), QModelIndex(scene));

    QVERIFY(FOLScreen::click(centreOf(card), Qt::LeftButton, 2));
    QPlainTextEdit *synopsis = nullptr;
    QTRY_VERIFY((synopsis = card->viewport()->findChild<QPlainTextEdit *>()) && synopsis->hasFocus());
    QVERIFY(type(QStringLiteral("Tide tables")));
    QTRY_COMPARE(synopsis->toPlainText(), QStringLiteral("Tide tables"));
    // Leaving the card stores what it shows.
    QVERIFY(giveKeyboard(fullScreen));
    QTRY_COMPARE(model->synopsisText(scene), QStringLiteral("Tide tables"));
    QCOMPARE(model->synopsisText(chapter), QString());
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("fullscreen-inspector-card-typed"));
    model->markProjectAsUnmodified();
}

// A footnote typed at a paragraph's end and left with the Footnote
// command: the words typed on after F11 are body text, as in the pane.
void tst_FullScreenOnScreen::wordsAfterANoteStayOutOfIt()
{
    ProjectWindows projects;
    FOLMainWindow *window = projects.open(QStringLiteral("Novel"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex scene = ProjectWindows::find(model, QStringLiteral("Scene"));
    window->resize(1000, 640);
    QVERIFY(FOLScreen::showWindow(window, QPoint(20, 20)));
    QVERIFY(clickInBinder(window, QStringLiteral("Scene")));
    FOLTextEdit *editor = nullptr;
    const auto shownEditor = [&] {
        for (FOLTextEdit *candidate : window->findChildren<FOLTextEdit *>()) {
            if (candidate->isVisible() && candidate->documentIndex() == scene)
                editor = candidate;
        }
        return editor != nullptr;
    };
    QTRY_VERIFY(shownEditor());
    QVERIFY(FOLScreen::click(editor->viewport()->mapToGlobal(QPoint(40, 12))));
    QTRY_VERIFY(editor->hasFocus());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QTRY_VERIFY(editor->textCursor().atEnd());
    QTRY_COMPARE(model->formatActions()->textEdit(), editor);
    QAction *footnote = model->formatActions()->footnoteAction();
    footnote->trigger();
    QVERIFY(editor->currentCharFormat().boolProperty(FootnoteProperty));
    QVERIFY(type(QStringLiteral(" Ibid.")));
    QTRY_VERIFY(editor->document()->toPlainText().endsWith(QLatin1String("Ibid.")));
    footnote->trigger();

    QVERIFY(FOLScreen::key(QStringLiteral("F11")));
    QTRY_VERIFY(window->fullScreenWindow() && window->fullScreenWindow()->isVisible());
    FOLFullScreen *fullScreen = window->fullScreenWindow();
    fullScreen->setOpacity(255);
    QVERIFY(giveKeyboard(fullScreen));
    QTRY_VERIFY(fullScreen->textEdit()->hasFocus());
    QVERIFY(type(QStringLiteral(" at night")));
    QTRY_VERIFY(fullScreen->textEdit()->document()->toPlainText().endsWith(QLatin1String("night")));
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("fullscreen-words-after-a-footnote"));

    QStringList runs;
    const QTextBlock block = fullScreen->textEdit()->document()->lastBlock();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const bool inNote = it.fragment().charFormat().boolProperty(FootnoteProperty);
        runs << (inNote ? QStringLiteral("footnote:") : QStringLiteral("body:")) + it.fragment().text();
    }
    QCOMPARE(runs,
             QStringList({"body:It was a dark and stormy night.", "footnote: Ibid.", "body: At night"}));
    model->markProjectAsUnmodified();
}

QTEST_MAIN(tst_FullScreenOnScreen)
#include "tst_fullscreenonscreen.moc"
