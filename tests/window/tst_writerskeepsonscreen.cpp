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
const QString More = QStringLiteral(" Rain fell.");
const QString Idea = QStringLiteral("Idea: a flood.");

} // namespace

// What a writer types or has on the screen stays there, in the real program
// driven from outside with the mouse and the keyboard: a click beside the
// binder's items leaves the text in the editor; a title typed in the pane's
// header just after typing in the text is kept, though the text's change is
// announced while the title is typed; the scratch pad's idea, sent to the
// text, follows it as a paragraph of its own in the text's format.
//
// The X server hands the program the clicks and keys in the order they were
// sent, so the test sends them on without pausing, and waits only where what
// it sends next needs a state of the program: a window up, a menu open, the
// change announced.
class tst_WritersKeepOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void whatTheWriterTypedStays();

private:
    // Whether every change typed so far has been announced: the model's
    // timer for the next announcement is not running.
    bool changesAnnounced() const;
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

bool tst_WritersKeepOnScreen::changesAnnounced() const
{
    const QStringList lines = m_program->traceLines();
    for (int at = lines.size() - 1; at >= 0; --at) {
        if (lines.at(at) == QLatin1String("changes queued"))
            return false;
        if (lines.at(at) == QLatin1String("changes announced"))
            return true;
    }
    return true;
}

QImage tst_WritersKeepOnScreen::shoot(const QRect &area, const QString &name)
{
    const QImage shot = FOLScreen::grabScreen(area);
    FOLScreen::save(shot, QStringLiteral("%1-%2").arg(++m_shots).arg(name));
    return shot;
}

namespace {

// Whether the picture shows the paper of a text with writing on it: mostly
// white, some of it dark. The corkboard is neither.
bool showsPaper(const QImage &image)
{
    int white = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            white += grey > 240;
            dark += grey < 100;
        }
    }
    return white > image.width() * image.height() * 8 / 10 && dark > 50;
}

// The keys that type the text, for xdotool's key command: unlike its type
// command, more commands may follow it in one call.
QStringList typing(const QString &text)
{
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")};
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            keys << QStringLiteral("space");
        else if (c == QLatin1Char('.'))
            keys << QStringLiteral("period");
        else if (c == QLatin1Char(':'))
            keys << QStringLiteral("colon");
        else if (c.isUpper())
            keys << QStringLiteral("shift+") + c.toLower();
        else
            keys << c;
    }
    return keys;
}

QStringList clicking(const QPoint &global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
            QStringLiteral("click"), QStringLiteral("1")};
}

} // namespace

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
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QCOMPARE(window.size(), QSize(1000, 800));
    const QPoint at = window.topLeft();
    const QRect lines = PaneLines.translated(at);

    // The scene, chosen in the binder, shows in the pane; the Draft, chosen
    // first, shows its corkboard.
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY2(m_program->waitForScreen(
                 lines, [](const QImage &now) { return !showsPaper(now); }, QStringLiteral("no corkboard")),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QImage shown;
    QVERIFY2(m_program->waitForScreen(lines, showsPaper, QStringLiteral("no text in the pane"), &shown),
             qPrintable(m_program->failure()));
    shoot(window, QStringLiteral("scene-shown"));

    // A click on the binder's empty space below its items leaves the pane
    // showing the text, and the writer types on at its end.
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(at + EmptyBinder));
    QVERIFY(FOLScreen::click(at + PaneText));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    // In the text: every click before was handled.
    QVERIFY2(m_program->waitForTrace({QStringLiteral("focus FOLTextEdit")}, mark),
             qPrintable(m_program->failure()));
    QImage beside;
    const bool same = m_program->waitForScreen(
        lines,
        [&](const QImage &now) {
            const FOLScreen::Difference difference =
                FOLScreen::compare(now, shown, FOLScreen::windowTolerance);
            return !difference.sizesDiffer && difference.share <= 0.01;
        },
        QStringLiteral("the pane's lines not as before"), &beside);
    QString report;
    QVERIFY2(same || !FOLScreen::matches(beside, shown, FOLScreen::windowTolerance, 0.01,
                                         QStringLiteral("lines"), &report),
             qPrintable(report));
    shoot(window, QStringLiteral("binder-clicked"));

    // The sentence, and at once a new title in the pane's header: the text's
    // change is announced a second after its first key, while the title is
    // being typed. All of it reaches the program in one go, so that the
    // announcement cannot come before the title's first keys are in; none
    // is waiting from before.
    QVERIFY2(m_program->waitUntil([this] { return changesAnnounced(); },
                                  QStringLiteral("changes still to be announced")),
             qPrintable(m_program->failure()));
    mark = m_program->traceLines().size();
    const int half = Title.indexOf(QLatin1Char(' '), 4);
    QVERIFY(FOLScreen::xdotool(typing(Typed) + clicking(at + PaneTitle) +
                               QStringList{QStringLiteral("key"), QStringLiteral("ctrl+a")} +
                               typing(Title.left(half))));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("focus FOLLineEdit"), QStringLiteral("changes announced")},
                                     mark),
             qPrintable(m_program->failure()));
    shoot(window, QStringLiteral("title-announced"));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool(typing(Title.mid(half))));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    // Return leaves the header for the pane's editor, and typing goes on in the text.
    QVERIFY2(m_program->waitForTrace({QStringLiteral("focus FOLTextEdit")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool(typing(More)));
    shoot(window, QStringLiteral("title-typed"));

    // The scratch pad: an idea, sent to the end of the scene through
    // "Send to Project..." > "Append Text To" > Novel > Draft > the scene.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+slash")));
    const QRect pad = m_program->focusWindow(QStringLiteral("^Scratch Pad$"));
    QVERIFY2(!pad.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(pad.topLeft() + PadText));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a Delete")));
    QVERIFY(FOLScreen::xdotool(typing(Idea)));
    QVERIFY(FOLScreen::click(QPoint(pad.left(), pad.bottom()) + PadSendTo));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    shoot(pad, QStringLiteral("pad"));
    // Each Right opens the next menu; the pointer stays still meanwhile, as a
    // move would close a submenu a moment later.
    QVERIFY(FOLScreen::key(QStringLiteral("Down Down Right")));
    QVERIFY2(m_program->waitForPopups(2), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Right")));
    QVERIFY2(m_program->waitForPopups(3), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Right")));
    QVERIFY2(m_program->waitForPopups(4), qPrintable(m_program->failure()));
    shoot(QRect(), QStringLiteral("send-to-scene"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
    QVERIFY2(m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isValid(),
             qPrintable(m_program->failure()));
    shoot(window, QStringLiteral("sent"));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex index = model->indexForIdentity(scene);
    QCOMPARE(model->title(index), Title);
    FOLTextDocument *document = model->textDocument(index);
    QVERIFY(document);
    QCOMPARE(document->toPlainText(), Opening + Typed + More + QLatin1Char('\n') + Idea);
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
