#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint EditorPoint(450, 450);

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The real program has a scene on screen, as read, while another program
// with the project open moves it to the Trash and empties the Trash. The
// writer saves: the scene leaves the binder and the editor, no file of it
// comes back, the project file no longer lists it, and the box says that it
// was deleted there and removed here too. Or the writer types into the
// scene, and the other also adds a scene of its own; the writer then saves
// the project under another name: the copy holds the scene with the words
// typed, and the other's scene, each with its text file, and the box says
// that this window kept the scene it changed. The same in both programs.
class tst_DeletedElsewhereOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aSceneEmptiedFromTheTrashElsewhereGoesHereToo_data();
    void aSceneEmptiedFromTheTrashElsewhereGoesHereToo();

private:
    void saveAsAfterTyping(FOLProjectModel *other, const QString &path, int crossing, const QRect &window,
                           const QString &shot);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_DeletedElsewhereOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_DeletedElsewhereOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

void tst_DeletedElsewhereOnScreen::aSceneEmptiedFromTheTrashElsewhereGoesHereToo_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("saveAs");    // the writer types into the scene, then saves under another name
    QTest::addColumn<bool>("otherMain"); // the other program is the main one, whichever is on screen

    for (const bool saveAs : {false, true}) {
        const char *how = saveAs ? ", typed into, then Save As" : "";
        QTest::addRow("main program%s", how)
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << saveAs << true;
        QTest::addRow("earlier build%s", how)
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << saveAs << false;
    }
    QTest::addRow("earlier build, typed into, then Save As, the other the main program")
        << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << true << true;
}

void tst_DeletedElsewhereOnScreen::aSceneEmptiedFromTheTrashElsewhereGoesHereToo()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(bool, saveAs);
    QFETCH(bool, otherMain);
    const bool earlier = program == QLatin1String("earlier build");
    const QString place = program + (saveAs ? QStringLiteral(" save as") : QString()) +
                          (earlier && otherMain ? QStringLiteral(" with main") : QString());
    const QString path = m_dir.filePath(place + QStringLiteral("/Novel.folia"));
    const QString shot = QString(place).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    // No save of the program's own comes between the words typed and the copy.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    // The project as the program on screen makes it.
    if (earlier) {
        useEarlierProjects(true);
        FOLProjectFolderFormat made;
        std::unique_ptr<FOLProjectModel> project(made.openProjectFolder(path, QString(), nullptr));
        QVERIFY(project);
        QVERIFY(project->save(true));
    }
    // The other program, its project open from the start: one of the same
    // kind, or the main one.
    useEarlierProjects(earlier && !otherMain);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex draft = other->draftFolderIndex();
    QVERIFY(other->insertRows(1, 1, draft));
    other->setTitle(other->index(0, 0, draft), QStringLiteral("Crossing"));
    other->setTitle(other->index(1, 0, draft), QStringLiteral("Harbour"));
    const int crossing = other->identity(other->index(0, 0, draft));
    for (int row = 0; row < 2; ++row) {
        FOLTextDocument *text = other->textDocument(other->index(row, 0, draft));
        QTextCursor(text).insertText(row == 0 ? QStringLiteral("The ferry left at dawn.")
                                              : QStringLiteral("Gulls over the harbour."));
        other->releaseDocument(text);
    }
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    const QString projectFile = findProjectFile(QDir(path));
    QVERIFY(fileBytes(projectFile).contains("Crossing"));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // The Draft, then the scene below it, shown in the editor.
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    const QImage onDraft = FOLScreen::grabScreen(window);
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QImage shown;
    QVERIFY2(m_program->waitForChange(window, onDraft, &shown), qPrintable(m_program->failure()));
    FOLScreen::save(shown, shot + QStringLiteral("1-shown"));
    if (saveAs) {
        // Words typed at the end of the scene, not saved yet.
        QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
        QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
        QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                    QStringLiteral(" Typed here.")}));
        QVERIFY2(m_program->waitForChange(window, shown), qPrintable(m_program->failure()));
        // The other program adds a scene of its own.
        QVERIFY(other->insertRows(2, 1, draft));
        other->setTitle(other->index(2, 0, draft), QStringLiteral("Lighthouse"));
        FOLTextDocument *text = other->textDocument(other->index(2, 0, draft));
        QTextCursor(text).insertText(QStringLiteral("A light on the point."));
        other->releaseDocument(text);
        QVERIFY(other->save(true));
    }

    // The other program deletes it for good.
    QVERIFY(other->moveToTrash({other->indexForIdentity(crossing)}));
    QVERIFY(other->emptyTrash());
    format.waitForBackgroundWrites();
    QVERIFY(!fileBytes(projectFile).contains("Crossing"));
    QVERIFY(!itemFilesExist(path, crossing));

    if (saveAs) {
        saveAsAfterTyping(other.get(), path, crossing, window, shot);
        return;
    }

    // Saved here: told, and gone from the binder and the editor.
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("documents let go %1").arg(crossing)}, mark),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    const QImage after = FOLScreen::grabScreen(window);
    QVERIFY(after != shown);
    FOLScreen::save(after, shot + QStringLiteral("3-gone"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // On disk as the other program left it: no scene, no file of it.
    QVERIFY(!fileBytes(projectFile).contains("Crossing"));
    QVERIFY(fileBytes(projectFile).contains("Harbour"));
    QVERIFY(!itemFilesExist(path, crossing));
}

// The writer saves the project under another name: the box says what was
// taken in, and the copy, read from disk, holds the scene with the words
// typed and the other's new scene, each with its text file.
void tst_DeletedElsewhereOnScreen::saveAsAfterTyping(FOLProjectModel *other, const QString &path,
                                                     int crossing, const QRect &window, const QString &shot)
{
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    const QRect dialog = m_program->focusWindow(QStringLiteral("^Save As$"));
    QVERIFY2(!dialog.isEmpty(), qPrintable(m_program->failure()));
    const QString copy = QFileInfo(path).absolutePath() + QStringLiteral("/Copy.folia");
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QFileInfo(path).absolutePath() + QStringLiteral("/Copy")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    const QStringList notices = m_program->traceLines().mid(mark).filter(QStringLiteral("notice "));
    QCOMPARE(notices.size(), 1);
    for (const QString &sentence :
         {QStringLiteral("It deleted \"Crossing\", which this window changed since: this window keeps it."),
          QStringLiteral("made the copy from the project as this window shows it.")})
        QVERIFY2(notices.first().contains(sentence), qPrintable(notices.first()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(m_program->failure()));
    // The window goes by the copy's name.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Copy")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("3-copy"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // The copy, read from disk: every scene it lists with its text file and
    // its words.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY2(opened, qPrintable(format.lastError()));
    const QModelIndex draft = opened->draftFolderIndex();
    QStringList texts;
    for (int row = 0; row < opened->rowCount(draft); ++row) {
        const QModelIndex index = opened->index(row, 0, draft);
        QVERIFY2(QFileInfo(docsPathOf(copy).filePath(documentFileName(opened->identity(index), 0))).isFile(),
                 qPrintable(index.data().toString()));
        texts << index.data().toString() + QStringLiteral(": ") + opened->plainText(index);
    }
    QCOMPARE(texts, QStringList({QStringLiteral("Crossing: The ferry left at dawn. Typed here."),
                                 QStringLiteral("Harbour: Gulls over the harbour."),
                                 QStringLiteral("Lighthouse: A light on the point.")}));
    QVERIFY(opened->indexForIdentity(crossing).isValid());
    // The project itself is as the other program left it.
    QVERIFY(!other->indexForIdentity(crossing).isValid());
}

QTEST_MAIN(tst_DeletedElsewhereOnScreen)
#include "tst_deletedelsewhereonscreen.moc"
