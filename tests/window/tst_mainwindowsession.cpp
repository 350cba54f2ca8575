#include "folmainwindow.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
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
// Where the keyboard goes: the binder, an item's title open for editing, a
// pane's text.
const QString BinderTree = QStringLiteral("QTreeView");
const QString TitleEditor = QStringLiteral("QExpandingLineEdit");
const QString TextEditor = QStringLiteral("FOLTextEdit");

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
    FOLRunningProgram *launch(const QString &path);
    // The project window once it shows, focused; an empty rectangle when none came.
    QRect showWindow(const QString &title);
    // Clicks the place of the window and waits for the keyboard to reach a
    // widget of the class there.
    bool click(const QPoint &place, const QString &focusClass);
    // The keys reach the program in the order they were sent: what they do
    // is checked in the project the program leaves.
    bool type(const QString &text);
    bool keys(const QString &keys);
    // The window as the screen shows it, kept under the name.
    QImage shoot(const QString &name);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<FOLRunningProgram>> m_processes;
    FOLRunningProgram *m_program = nullptr;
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
    m_program = nullptr;
    m_processes.clear();
}

FOLRunningProgram *tst_MainWindowSession::launch(const QString &path)
{
    auto process = std::make_unique<FOLRunningProgram>();
    if (!process->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}))
        return nullptr;
    m_processes.push_back(std::move(process));
    m_program = m_processes.back().get();
    return m_program;
}

QRect tst_MainWindowSession::showWindow(const QString &title)
{
    m_window = m_program->focusWindow(title);
    return m_window;
}

bool tst_MainWindowSession::click(const QPoint &place, const QString &focusClass)
{
    if (!FOLScreen::click(m_window.topLeft() + place))
        return false;
    if (m_program->waitForFocus(focusClass))
        return true;
    qWarning("%s", qPrintable(m_program->failure()));
    return false;
}

bool tst_MainWindowSession::type(const QString &text)
{
    return FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("25"), text});
}

bool tst_MainWindowSession::keys(const QString &keys)
{
    return FOLScreen::key(keys);
}

QImage tst_MainWindowSession::shoot(const QString &name)
{
    FOLScreen::parkMouse();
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

    FOLRunningProgram *program = launch(path);
    QVERIFY(program);
    const QString title = QStringLiteral("^Folianter - Session");
    QVERIFY2(!showWindow(title).isEmpty(), qPrintable(program->failure()));
    QCOMPARE(m_window.size(), QSize(1000, 800));
    shoot(QStringLiteral("opened"));

    // In the binder, below the Draft, the text; a new text follows it, its
    // title open for typing.
    QVERIFY(click(DraftRow, BinderTree));
    QVERIFY(keys(QStringLiteral("Down")));
    QVERIFY(keys(QStringLiteral("ctrl+n")));
    QVERIFY2(program->waitForFocus(TitleEditor), qPrintable(program->failure()));
    QVERIFY(type(QStringLiteral("Chapter One")));
    QVERIFY(keys(QStringLiteral("Return")));
    QVERIFY2(program->waitForFocus(BinderTree), qPrintable(program->failure()));
    shoot(QStringLiteral("new-text"));

    // Into the pane's editor: two paragraphs with a bold and an italic word,
    // and at the end a footnote through Format > Footnote.
    QVERIFY(click(FirstPaneText, TextEditor));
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
    // The second pane draws the text's first line where the window showed
    // nothing before.
    const QRect secondPane = SecondPaneLine.translated(m_window.topLeft());
    QVERIFY2(program->waitForChange(secondPane, typed.copy(SecondPaneLine)), qPrintable(program->failure()));
    const QImage split = shoot(QStringLiteral("split"));
    QVERIFY(click(SecondPaneText, TextEditor));
    QVERIFY(click(DraftRow, BinderTree));
    QVERIFY(keys(QStringLiteral("Down")));
    // The second pane shows the other text once the screen stops changing
    // there (the binder has the keyboard: no cursor blinks in the panes).
    QImage before = shoot(QStringLiteral("other-text"));
    QVERIFY2(program->waitForScreen(
                 m_window,
                 [&](const QImage &now) {
                     const bool same = now.copy(SecondPaneLine) == before.copy(SecondPaneLine) &&
                                       now.copy(FirstPaneLines) == before.copy(FirstPaneLines);
                     before = now;
                     return same && now.copy(SecondPaneLine) != split.copy(SecondPaneLine);
                 },
                 QStringLiteral("the second pane did not settle on the other text")),
             qPrintable(program->failure()));
    FOLScreen::save(before, QStringLiteral("tst_mainwindowsession-%1-other-text").arg(m_shots));

    QVERIFY(keys(QStringLiteral("ctrl+s")));
    QVERIFY(keys(QStringLiteral("ctrl+q")));
    QVERIFY2(program->waitForEnd(), qPrintable(program->failure()));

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
    QVERIFY2(!showWindow(title).isEmpty(), qPrintable(program->failure()));
    const auto sameLines = [&](const QImage &after) {
        for (const QRect &line : {FirstPaneLines, SecondPaneLine}) {
            if (FOLScreen::compare(after.copy(line), before.copy(line), FOLScreen::windowTolerance).share >
                0.01)
                return false;
        }
        return true;
    };
    QImage after;
    const bool same = program->waitForScreen(
        m_window, sameLines, QStringLiteral("the panes did not show their texts as they were left"), &after);
    FOLScreen::save(after, QStringLiteral("tst_mainwindowsession-%1-restarted").arg(++m_shots));
    for (const QRect &line : {FirstPaneLines, SecondPaneLine}) {
        QString report;
        QVERIFY2(FOLScreen::matches(after.copy(line), before.copy(line), FOLScreen::windowTolerance, 0.01,
                                    QStringLiteral("tst_mainwindowsession-line"), &report),
                 qPrintable(report));
    }
    QVERIFY2(same, qPrintable(program->failure()));
    QVERIFY(keys(QStringLiteral("ctrl+q")));
    QVERIFY2(program->waitForEnd(), qPrintable(program->failure()));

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
