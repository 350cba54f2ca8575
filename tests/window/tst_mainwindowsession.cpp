#include "folmainwindow.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>

#include <memory>
#include <vector>

namespace {

const QString FirstParagraph = QStringLiteral("The rain had not stopped for days, and the river rose.");
const QString SecondParagraph = QStringLiteral("Nobody in the village believed the old ferryman.");
const QString Note = QStringLiteral("He had been right twice before.");

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint FirstPaneText(450, 450);
const QPoint SecondPaneText(450, 700);
// The first lines of each pane's text, up to the first pane's footnote: the
// footnote draws differently while its pane has the focus.
const QRect FirstPaneLines(208, 187, 330, 38);
const QRect SecondPaneLine(208, 538, 240, 22);

// The text runs of the document with the character property, joined.
QString runsWith(const QTextDocument *document, const std::function<bool(const QTextCharFormat &)> &has)
{
    QStringList runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (has(it.fragment().charFormat()))
                runs << it.fragment().text();
        }
    }
    return runs.join(QLatin1Char('|'));
}

} // namespace

// A writer's session with the real program on a screen, driven from outside
// with the mouse and the keyboard: a new project; a text made in the binder;
// two paragraphs with a bold and an italic word and a footnote; the editor
// split, the new pane showing the project's other text; saved and quit.
// Started again, the window comes back with both panes and the text with its
// formats, and LibreOffice reads the same text from the document's file.
class tst_MainWindowSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aWritersSession();

private:
    QProcess *launch(const QString &path);
    // The project window once it shows, focused; an empty rectangle when none came.
    QRect showWindow(const QString &title);
    bool click(const QPoint &place);
    bool type(const QString &text);
    bool keys(const QString &keys);
    // The window as the screen shows it, kept under the name.
    QImage shoot(const QString &name);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QRect m_window;
    int m_shots = 0;
};

void tst_MainWindowSession::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_MainWindowSession::cleanup()
{
    for (auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    m_processes.clear();
}

QProcess *tst_MainWindowSession::launch(const QString &path)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral(FOLIANTER_PROGRAM), {path});
    if (!process->waitForStarted(10000))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QRect tst_MainWindowSession::showWindow(const QString &title)
{
    m_window = FOLScreen::findWindow(title, 30000);
    if (m_window.isEmpty())
        return m_window;
    QTest::qWait(500);
    FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        title, QStringLiteral("windowfocus"), QStringLiteral("--sync")});
    QTest::qWait(700);
    return m_window;
}

bool tst_MainWindowSession::click(const QPoint &place)
{
    const bool clicked = FOLScreen::click(m_window.topLeft() + place);
    QTest::qWait(400);
    return clicked;
}

bool tst_MainWindowSession::type(const QString &text)
{
    const bool typed =
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("25"), text});
    QTest::qWait(200);
    return typed;
}

bool tst_MainWindowSession::keys(const QString &keys)
{
    const bool pressed = FOLScreen::key(keys);
    QTest::qWait(400);
    return pressed;
}

QImage tst_MainWindowSession::shoot(const QString &name)
{
    FOLScreen::parkMouse();
    QTest::qWait(500);
    const QImage shot = FOLScreen::grabScreen(m_window);
    FOLScreen::save(shot, QStringLiteral("tst_mainwindowsession-%1-%2").arg(++m_shots).arg(name));
    return shot;
}

void tst_MainWindowSession::aWritersSession()
{
    // A new project, as the new-project assistant leaves it: a Draft holding
    // one empty text.
    const QString path = m_dir.filePath(QStringLiteral("Session.folia"));
    int opening = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(first, QStringLiteral("Opening Scene"));
        opening = model->identity(first);
        FOLTextDocument *text = model->textDocument(first);
        QTextCursor(text).insertText(QStringLiteral("It was a dark and stormy night."));
        model->releaseDocument(text);
        QVERIFY(model->save(true));
    }

    QProcess *program = launch(path);
    QVERIFY(program);
    const QString title = QStringLiteral("^Folianter - Session");
    QVERIFY2(!showWindow(title).isEmpty(), "no project window");
    QCOMPARE(m_window.size(), QSize(1000, 800));
    shoot(QStringLiteral("opened"));

    // In the binder, below the Draft, the text; a new text follows it, its
    // title open for typing.
    QVERIFY(click(DraftRow));
    QVERIFY(keys(QStringLiteral("Down")));
    QVERIFY(keys(QStringLiteral("ctrl+n")));
    QVERIFY(type(QStringLiteral("Chapter One")));
    QVERIFY(keys(QStringLiteral("Return")));
    shoot(QStringLiteral("new-text"));

    // Into the pane's editor: two paragraphs with a bold and an italic word,
    // and at the end a footnote through Format > Footnote.
    QVERIFY(click(FirstPaneText));
    QVERIFY(type(QStringLiteral("The rain had not stopped ")));
    QVERIFY(keys(QStringLiteral("ctrl+b")));
    QVERIFY(type(QStringLiteral("for days")));
    QVERIFY(keys(QStringLiteral("ctrl+b")));
    QVERIFY(type(QStringLiteral(", and the river rose.")));
    QVERIFY(keys(QStringLiteral("Return")));
    QVERIFY(type(QStringLiteral("Nobody in the village ")));
    QVERIFY(keys(QStringLiteral("ctrl+i")));
    QVERIFY(type(QStringLiteral("believed")));
    QVERIFY(keys(QStringLiteral("ctrl+i")));
    QVERIFY(type(QStringLiteral(" the old ferryman.")));
    QVERIFY(keys(QStringLiteral("alt+r f")));
    QVERIFY(type(Note));
    QVERIFY(keys(QStringLiteral("alt+r f")));
    const QImage typed = shoot(QStringLiteral("typed"));

    // Split: the second pane opens below with the same text. Made active, it
    // shows the other text, chosen in the binder.
    QVERIFY(keys(QStringLiteral("ctrl+equal")));
    const QImage split = shoot(QStringLiteral("split"));
    QVERIFY(split != typed);
    QVERIFY(click(SecondPaneText));
    QVERIFY(click(DraftRow));
    QVERIFY(keys(QStringLiteral("Down")));
    const QImage before = shoot(QStringLiteral("other-text"));

    QVERIFY(keys(QStringLiteral("ctrl+s")));
    QVERIFY(keys(QStringLiteral("ctrl+q")));
    if (program->state() != QProcess::NotRunning && !program->waitForFinished(30000)) {
        m_window = QRect(0, 0, 1280, 1024);
        shoot(QStringLiteral("still-running"));
        QFAIL("the program did not end");
    }
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);

    // The project holds the new text with its formats, and the window's two
    // panes with what they showed.
    int chapter = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QCOMPARE(model->rowCount(draft), 2);
        const QModelIndex index = model->index(1, 0, draft);
        QCOMPARE(model->title(index), QStringLiteral("Chapter One"));
        chapter = model->identity(index);

        FOLTextDocument *document = model->textDocument(index);
        QVERIFY(document);
        QCOMPARE(document->toPlainText(), FirstParagraph + QLatin1Char('\n') + SecondParagraph + Note);
        QCOMPARE(runsWith(document, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; }),
                 QStringLiteral("for days"));
        QCOMPARE(runsWith(document, [](const QTextCharFormat &f) { return f.fontItalic(); }),
                 QStringLiteral("believed"));
        QCOMPARE(
            runsWith(document, [](const QTextCharFormat &f) { return f.boolProperty(FootnoteProperty); }),
            Note);
        model->releaseDocument(document);

        FOLProjectSettings *ui = model->projectSettings();
        const int panes = FOLMainWindow::FirstPaneVisible | FOLMainWindow::SecondPaneVisible;
        QCOMPARE(ui->visibilityFlags() & panes, panes);
        QCOMPARE(ui->intListValue(FOLSettings::FirstEditorSource), QList<int>{chapter});
        QCOMPARE(ui->intListValue(FOLSettings::SecondEditorSource), QList<int>{opening});
    }

    // Started again, the window shows both panes as they were left: the first
    // lines of each pane's text, in their formats, draw the same.
    program = launch(path);
    QVERIFY(program);
    QVERIFY2(!showWindow(title).isEmpty(), "no project window after the restart");
    const QImage after = shoot(QStringLiteral("restarted"));
    for (const QRect &line : {FirstPaneLines, SecondPaneLine}) {
        QString report;
        QVERIFY2(FOLScreen::matches(after.copy(line), before.copy(line), FOLScreen::windowTolerance, 0.01,
                                    QStringLiteral("tst_mainwindowsession-line"), &report),
                 qPrintable(report));
    }
    QVERIFY(keys(QStringLiteral("ctrl+q")));
    QVERIFY(program->state() == QProcess::NotRunning || program->waitForFinished(30000));

    // LibreOffice reads the same text from the document's file, the footnote
    // standing as its number.
    const QString rtf = QDir(path).filePath(QStringLiteral("Files/Docs/%1.rtf").arg(chapter));
    QVERIFY2(QFile::exists(rtf), qPrintable(rtf));
    QTemporaryDir converted;
    QProcess office;
    office.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    office.start(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://%1").arg(converted.filePath(QStringLiteral("profile"))),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
         QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), converted.path(), rtf});
    if (!office.waitForStarted(10000))
        QSKIP("LibreOffice is not at hand");
    QVERIFY(office.waitForFinished(120000));
    QFile text(converted.filePath(QStringLiteral("%1.txt").arg(chapter)));
    QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(text.fileName()));
    QString read = QString::fromUtf8(text.readAll());
    if (read.startsWith(QChar(0xfeff)))
        read.remove(0, 1);
    QCOMPARE(read.trimmed(), FirstParagraph + QLatin1Char('\n') + SecondParagraph + QLatin1Char('1'));
}

QTEST_MAIN(tst_MainWindowSession)
#include "tst_mainwindowsession.moc"
