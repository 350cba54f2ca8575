#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint HarbourRow(60, 120);
const QPoint InTheText(450, 450);

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// A scene whose file this user may not read, opened in the real program:
// chosen in the binder, the program says so and what to do; the editor
// shows the scene empty, refuses what the writer types into it and says
// why in its place. The next scene's typed words are saved, Quit saves and
// ends the program, and the unreadable file is as it was. So it goes in a
// copy of the project made without that file: there the scene is missing,
// never an empty text to type into.
class tst_UnreadableOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typingIsRefusedAndTheRestSaves_data();
    void typingIsRefusedAndTheRestSaves();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QString m_locked;
};

void tst_UnreadableOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_UnreadableOnScreen::cleanup()
{
    m_program.reset();
    if (!m_locked.isEmpty())
        ::chmod(QFile::encodeName(m_locked).constData(), 0644);
    for (const QString &name :
         QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QVERIFY(QDir(m_dir.filePath(name)).removeRecursively() || QFile::remove(m_dir.filePath(name)));
}

void tst_UnreadableOnScreen::typingIsRefusedAndTheRestSaves_data()
{
    QTest::addColumn<bool>("copied");

    QTest::newRow("the project") << false;
    QTest::newRow("a copy made without the file") << true;
}

void tst_UnreadableOnScreen::typingIsRefusedAndTheRestSaves()
{
    QFETCH(bool, copied);

    const QString original =
        m_dir.filePath(copied ? QStringLiteral("Original.folia") : QStringLiteral("Novel.folia"));
    QString path = original;
    int crossing = -1;
    int harbour = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const QModelIndex first = model->index(0, 0, draft);
        const QModelIndex second = model->index(1, 0, draft);
        model->setTitle(first, QStringLiteral("Crossing"));
        model->setTitle(second, QStringLiteral("Harbour"));
        crossing = model->identity(first);
        harbour = model->identity(second);
        for (const auto &[index, words] :
             {std::pair{first, "The ferry left at dawn."}, std::pair{second, "Gulls over the harbour."}}) {
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(QString::fromUtf8(words));
            model->releaseDocument(text);
        }
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    m_locked =
        docsPathOf(original).path() + QLatin1Char('/') + QString::number(crossing) + QStringLiteral(".rtf");
    const QByteArray lockedBytes = fileBytes(m_locked);
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(m_locked).constData(), &before), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0), 0);
    // Without the rights to read any file (tests/run-isolated.sh), as a writer is.
    QVERIFY(!QFile(m_locked).open(QIODevice::ReadOnly));
    if (copied) {
        path = m_dir.filePath(QStringLiteral("Novel.folia"));
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(original, QString(), nullptr));
        QVERIFY(model);
        QVERIFY(model->save(path));
        QCOMPARE(model->filesLeftOut().size(), 1);
        format.waitForBackgroundWrites();
    }
    const QString docs = docsPathOf(path).path() + QLatin1Char('/');
    const QString other = docs + QString::number(harbour) + QStringLiteral(".rtf");
    const QString scene = docs + QString::number(crossing) + QStringLiteral(".rtf");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();

    // The Draft, then the scene below it: the writer is told at once.
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    const QRect notice = m_program->focusWindow(QStringLiteral("^Document Could Not Be Read$"));
    QVERIFY2(!notice.isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QString(copied ? "copy-1-notice" : "1-notice"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Could Not Be Read$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));

    // Typed into, the text stays empty and says why in its place. A Tab
    // after the words tells that they were handled: a text that can be
    // edited takes it as a character, one that cannot passes the keyboard
    // on to the next part of the window.
    QVERIFY(FOLScreen::click(at + InTheText));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Grey ")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QStringList lines = m_program->traceLines().mid(mark);
                     return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
                         return line.startsWith(QLatin1String("focus ")) &&
                                line != QLatin1String("focus FOLTextEdit");
                     });
                 },
                 QStringLiteral("the keyboard passed on from the text")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), QString(copied ? "copy-2-typed-into-the-missing-text"
                                                                  : "2-typed-into-the-unreadable-text"));
    QVERIFY(!m_program->traceLines().mid(mark).contains(QStringLiteral("changes queued")));

    // A snapshot of it is refused, with why: none would hold its text.
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+d")));
    // The box is titled for what it says.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Could Not Take Snapshot$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()),
                    QString(copied ? "copy-2b-no-snapshot" : "2b-no-snapshot"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Could Not Take Snapshot$")),
             qPrintable(m_program->failure()));
    QVERIFY(!QFileInfo::exists(QFileInfo(path).absoluteFilePath() + QStringLiteral("/Snapshots/") +
                               QString::number(crossing) + QStringLiteral(".snapshots")));

    // The next scene, chosen in the binder, takes what is typed, and the
    // autosave writes it.
    QVERIFY(FOLScreen::click(at + HarbourRow));
    QVERIFY(FOLScreen::click(at + InTheText));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Rain ")}));
    FOLScreen::save(FOLScreen::grabScreen(window),
                    QString(copied ? "copy-3-typed-into-the-next-scene" : "3-typed-into-the-next-scene"));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(other).contains("Rain Gulls"); },
                                  QStringLiteral("the next scene's typed word saved")),
             qPrintable(m_program->failure()));

    // One more word, and Quit saves it and ends.
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Fog ")}));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QVERIFY(fileBytes(other).contains("Rain Fog Gulls"));
    // In the copy, nothing took the missing file's place.
    if (copied)
        QVERIFY(!QFileInfo::exists(scene));

    // The unreadable file is the same file, with the same rights and bytes.
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(m_locked).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & 07777, mode_t(0));
    QVERIFY(!QFileInfo::exists(m_locked + QStringLiteral(".damaged")));
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0644), 0);
    QCOMPARE(fileBytes(m_locked), lockedBytes);
}

QTEST_MAIN(tst_UnreadableOnScreen)
#include "tst_unreadableonscreen.moc"
