#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint EmptyBinder(60, 560);
const QPoint PaneTitle(330, 116);
const QPoint PaneText(450, 450);
// The first lines of the pane's text.
const QRect PaneLines(160, 180, 570, 40);
// In the scratch pad, from its top left corner: its text and, at its foot,
// the "Send to Project..." button.
const QPoint PadText(290, 150);
const QPoint PadSendTo(60, -20);

const QString Opening = QStringLiteral("It was a dark and stormy night.");
const QString Typed = QStringLiteral(" The wind rose.");
const QString Title = QStringLiteral("The Long Night Falls");
const QString Idea = QStringLiteral("Idea: a flood.");

} // namespace

// What a writer types or has on the screen stays there, in the real program
// driven from outside with the mouse and the keyboard: a click beside the
// binder's items leaves the text in the editor; a title typed in the pane's
// header just after typing in the text is kept, though the text's change is
// announced while the title is typed; the scratch pad's idea, sent to the
// text, follows it as a paragraph of its own in the text's format.
class tst_WritersKeepOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void whatTheWriterTypedStays();

private:
    bool click(const QPoint &global);
    bool keys(const QString &keys);
    bool type(const QString &text, int delayMs = 25);
    QImage shoot(const QRect &area, const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    int m_shots = 0;
};

void tst_WritersKeepOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_WritersKeepOnScreen::cleanup()
{
    m_program.reset();
}

// The pauses only pace the events like a hand; each result below is waited
// for or read from the saved project.
bool tst_WritersKeepOnScreen::click(const QPoint &global)
{
    const bool clicked = FOLScreen::click(global);
    QTest::qWait(400);
    return clicked;
}

bool tst_WritersKeepOnScreen::keys(const QString &keys)
{
    const bool pressed = FOLScreen::key(keys);
    QTest::qWait(400);
    return pressed;
}

bool tst_WritersKeepOnScreen::type(const QString &text, int delayMs)
{
    const bool typed = FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delayMs), text});
    QTest::qWait(200);
    return typed;
}

QImage tst_WritersKeepOnScreen::shoot(const QRect &area, const QString &name)
{
    FOLScreen::parkMouse();
    QTest::qWait(500);
    const QImage shot = FOLScreen::grabScreen(area);
    FOLScreen::save(shot, QStringLiteral("%1-%2").arg(++m_shots).arg(name));
    return shot;
}

void tst_WritersKeepOnScreen::whatTheWriterTypedStays()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    int scene = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(first, QStringLiteral("Opening Scene"));
        scene = model->identity(first);
        FOLTextDocument *text = model->textDocument(first);
        QTextCursor(text).insertText(Opening);
        model->releaseDocument(text);
        QVERIFY(model->save(true));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"), 30000);
    QVERIFY2(!window.isEmpty(), "no project window");
    QCOMPARE(window.size(), QSize(1000, 800));
    const QPoint at = window.topLeft();

    // The scene, chosen in the binder, shows in the pane.
    QVERIFY(click(at + DraftRow));
    QVERIFY(keys(QStringLiteral("Down")));
    const QImage shown = shoot(window, QStringLiteral("scene-shown"));

    // A click on the binder's empty space below its items leaves the pane
    // showing the text, and the writer types on at its end.
    QVERIFY(click(at + EmptyBinder));
    const QImage beside = shoot(window, QStringLiteral("binder-clicked"));
    QString report;
    QVERIFY2(FOLScreen::matches(beside.copy(PaneLines), shown.copy(PaneLines), FOLScreen::windowTolerance,
                                0.01, QStringLiteral("lines"), &report),
             qPrintable(report));
    QVERIFY(click(at + PaneText));
    QVERIFY(keys(QStringLiteral("ctrl+End")));
    QVERIFY(type(Typed.chopped(1)));

    // The sentence's full stop, and at once, without a pause, a new title in
    // the pane's header, typed slowly: the text's change is announced a
    // second after the full stop, while the title is being typed.
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), Typed.right(1)}));
    QVERIFY(FOLScreen::click(at + PaneTitle));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(type(Title, 150));
    shoot(window, QStringLiteral("title-typed"));
    QVERIFY(keys(QStringLiteral("Return")));

    // The scratch pad: an idea, sent to the end of the scene through
    // "Send to Project..." > "Append Text To" > Novel > Draft > the scene.
    QVERIFY(keys(QStringLiteral("ctrl+slash")));
    const QRect pad = m_program->focusWindow(QStringLiteral("^Scratch Pad$"), 10000);
    QVERIFY2(!pad.isEmpty(), "no scratch pad");
    QVERIFY(click(pad.topLeft() + PadText));
    QVERIFY(keys(QStringLiteral("ctrl+a Delete")));
    QVERIFY(type(Idea));
    shoot(pad, QStringLiteral("pad"));
    QVERIFY(click(QPoint(pad.left(), pad.bottom()) + PadSendTo));
    shoot(QRect(), QStringLiteral("send-to-menu"));
    QVERIFY(keys(QStringLiteral("Down Down Right")));
    QVERIFY(keys(QStringLiteral("Right")));
    QVERIFY(keys(QStringLiteral("Right")));
    shoot(QRect(), QStringLiteral("send-to-scene"));
    QVERIFY(keys(QStringLiteral("Return")));
    QVERIFY(m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isValid());
    shoot(window, QStringLiteral("sent"));

    QVERIFY(keys(QStringLiteral("ctrl+q")));
    if (m_program->state() != QProcess::NotRunning && !m_program->waitForFinished(30000)) {
        shoot(QRect(), QStringLiteral("still-running"));
        QFAIL("the program did not end");
    }
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex index = model->indexForIdentity(scene);
    QCOMPARE(model->title(index), Title);
    FOLTextDocument *document = model->textDocument(index);
    QVERIFY(document);
    QCOMPARE(document->toPlainText(), Opening + Typed + QLatin1Char('\n') + Idea);
    // The idea's paragraph in the scene's own font, not the pad's.
    const QTextBlock first = document->firstBlock();
    const QTextBlock last = document->lastBlock();
    const QTextCharFormat own = first.begin().fragment().charFormat();
    const QTextCharFormat sent = last.begin().fragment().charFormat();
    QCOMPARE(sent.font().family(), own.font().family());
    QCOMPARE(sent.font().pointSizeF(), own.font().pointSizeF());
    QCOMPARE(last.blockFormat().alignment(), first.blockFormat().alignment());
    QCOMPARE(last.blockFormat().textIndent(), first.blockFormat().textIndent());
    model->releaseDocument(document);
}

QTEST_MAIN(tst_WritersKeepOnScreen)
#include "tst_writerskeepsonscreen.moc"
