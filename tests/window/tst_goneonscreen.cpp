#include "earlierprojects.h"
#include "folbackupdialog.h"
#include "foldocumentrecords.h"
#include "folfiledialog.h"
#include "follocationcombo.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
// The File menu's title.
const QPoint FileMenu(20, 10);
// Within the editor's text.
const QPoint EditorPoint(600, 300);

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A scene whose text file is gone (deleted or lost) while the project's
// records still list it, in the real program started twice and quit
// without an edit before: chosen in the binder, the writer is told it is
// missing and why, and the editor shows it read-only with the reason, never
// as an empty text to type into. Take Snapshot makes no snapshot of it, and
// says why. The same in both programs: the earlier build keeps the list of
// a project's document files in place of a checksum list. And the same in
// a project that keeps neither list, where the search index kept in it
// held the scene's words. And the same for a scene that the other program
// deleted, its files and their records with it, while this one had the
// project open and gave the scene a label: this one's save keeps it.
class tst_GoneOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aSceneWhoseFileIsGoneIsShownMissing_data();
    void aSceneWhoseFileIsGoneIsShownMissing();
    void aBackupTellsAFileDamagedBeforeItWasOpened_data();
    void aBackupTellsAFileDamagedBeforeItWasOpened();
    void theBoxAfterACopyNamesEachFileOnTheScreen_data();
    void theBoxAfterACopyNamesEachFileOnTheScreen();
    void saveAsTemplateTellsEveryDamagedDocumentFirst_data();
    void saveAsTemplateTellsEveryDamagedDocumentFirst();
    void saveAsTemplateNamesWhatItIsWithout_data();
    void saveAsTemplateNamesWhatItIsWithout();
    void aBackupFromTheMenuNamesTheFileGone_data();
    void aBackupFromTheMenuNamesTheFileGone();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_GoneOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_GoneOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

void tst_GoneOnScreen::aSceneWhoseFileIsGoneIsShownMissing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    // What came before the file went: an ordinary close, or the writer's
    // edit saved and then the program stopped at once (a crash, a power
    // cut), before any close recorded the project's files.
    QTest::addColumn<QString>("before");

    for (const QString &before : {QStringLiteral("closed"), QStringLiteral("saved, then a crash")}) {
        QTest::addRow("main program, %s", qPrintable(before))
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << before;
        QTest::addRow("earlier build, %s", qPrintable(before))
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << before;
    }
    // A project that keeps no lists of its document files (made before
    // they were kept): the search index the main program kept in it tells.
    QTest::addRow("main program, closed, no lists kept")
        << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << QStringLiteral("closed, no lists kept");
    // The same project opened and quit by the earlier build first, which
    // keeps no index and begins its list of files with the files it finds.
    QTest::addRow("main program, closed, no lists kept, opened first by the earlier build")
        << "main program" << QStringLiteral(FOLIANTER_PROGRAM)
        << QStringLiteral("closed, no lists kept, earlier build first");
    // The other program emptied the scene from the Trash while this one had
    // the project open and gave the scene a label: this one's save keeps the
    // scene, whose files and their records went with the other's deletion.
    QTest::addRow("main program, kept after the earlier build deleted it")
        << "main program" << QStringLiteral(FOLIANTER_PROGRAM)
        << QStringLiteral("kept, deleted by the other");
    QTest::addRow("earlier build, kept after the main program deleted it")
        << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM)
        << QStringLiteral("kept, deleted by the other");
}

void tst_GoneOnScreen::aSceneWhoseFileIsGoneIsShownMissing()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(QString, before);

    const QString path = m_dir.filePath(program + QLatin1Char('/') + before + QStringLiteral("/Novel.folia"));
    const QString shot = QString(program + QLatin1Char(' ') + before)
                             .replace(QRegularExpression(QStringLiteral("[ ,]+")), QStringLiteral("-")) +
                         QLatin1Char('-');
    const bool earlierFirst = before.endsWith(QLatin1String("earlier build first"));
    const bool deletedByOther = before == QLatin1String("kept, deleted by the other");
    // Written the way the program writes its projects; one that both open,
    // named as the earlier build names its projects' files.
    useEarlierProjects(program == QLatin1String("earlier build") || earlierFirst || deletedByOther);
    int crossing = -1;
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
        for (const auto &[index, words] :
             {std::pair{first, "The ferry left at dawn."}, std::pair{second, "Gulls over the harbour."}}) {
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(QString::fromUtf8(words));
            model->releaseDocument(text);
        }
        QVERIFY(model->takeSnapshot(first, QStringLiteral("First")));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    if (earlierFirst) {
        // Closed last by the main program, which keeps its index there.
        useEarlierProjects(false);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        model.reset();
        format.waitForBackgroundWrites();
        QVERIFY(QFile::remove(docsPathOf(path).filePath(QStringLiteral("docs.files"))));
    }
    const QString gone = docsPathOf(path).filePath(documentFileName(crossing, FOLTextDocument::MainText));
    if (before == QLatin1String("saved, then a crash")) {
        m_program = std::make_unique<FOLRunningProgram>();
        QVERIFY(m_program->launch(executable, {path}));
        const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
        QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
        // The scene in the editor, a sentence typed at its end, saved.
        QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
        QVERIFY(FOLScreen::key(QStringLiteral("Down")));
        int mark = m_program->traceLines().size();
        QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
        QVERIFY2(m_program->waitForTrace({QStringLiteral("focus FOLTextEdit")}, mark),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
        QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                    QStringLiteral(" Rain came later.")}));
        mark = m_program->traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
        QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
                 qPrintable(m_program->failure()));
        FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("0-saved"));
        m_program->kill();
        QVERIFY(m_program->waitForFinished(FOLRunningProgram::Deadline));
        QVERIFY(fileBytes(gone).contains("Rain came later."));
    }
    const bool earlier = program == QLatin1String("earlier build");
    if (deletedByOther) {
        // Each program opened and closed it once, then both have it open.
        for (const bool each : {!earlier, earlier}) {
            useEarlierProjects(each);
            FOLProjectFolderFormat format;
            std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
            QVERIFY(model);
            model.reset();
            format.waitForBackgroundWrites();
        }
        useEarlierProjects(!earlier);
        FOLProjectFolderFormat otherFormat;
        std::unique_ptr<FOLProjectModel> other(otherFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(other);
        useEarlierProjects(earlier);
        FOLProjectFolderFormat ownFormat;
        std::unique_ptr<FOLProjectModel> own(ownFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(own);
        useEarlierProjects(!earlier);
        QVERIFY(other->moveToTrash({other->indexForIdentity(crossing)}));
        QVERIFY(other->emptyTrash());
        QVERIFY(other->save(true));
        otherFormat.waitForBackgroundWrites();
        other.reset();
        otherFormat.waitForBackgroundWrites();
        QVERIFY(!QFileInfo::exists(gone));
        useEarlierProjects(earlier);
        for (const Label &label : own->labels()) {
            if (label.title == QLatin1String("Concept"))
                own->setLabelID(own->indexForIdentity(crossing), label.ID);
        }
        QVERIFY(own->save());
        own.reset();
        ownFormat.waitForBackgroundWrites();
        useEarlierProjects(false);
    }
    // The earlier build keeps no checksum list: only its list of files names the text.
    QCOMPARE(QFileInfo::exists(docsPathOf(path).filePath(QStringLiteral("docs.checksum"))),
             !earlier || deletedByOther);
    const QString checksums = docsPathOf(path).filePath(QStringLiteral("docs.checksum"));
    if (before.startsWith(QLatin1String("closed, no lists kept"))) {
        QVERIFY(fileBytes(filesEntryPath(path, QStringLiteral("search.indexes"))).contains("The ferry left"));
        QVERIFY(QFile::remove(checksums));
    }
    QVERIFY(deletedByOther || QFile::remove(gone));
    // (Its snapshots went with the other's deletion.)
    const QString snapshots = QFileInfo(snapshotsPathOf(path, crossing)).absoluteFilePath();
    const QByteArray snapshotIndex = fileBytes(QDir(snapshots).filePath(QStringLiteral("index.xml")));
    QVERIFY(snapshotIndex.contains("First") != deletedByOther);

    // Opened and quit without an edit by the earlier build, which cannot
    // tell the file gone without the index.
    if (earlierFirst) {
        m_program = std::make_unique<FOLRunningProgram>();
        QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_EARLY_PROGRAM), {path}));
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
        QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
        QVERIFY(QFileInfo::exists(docsPathOf(path).filePath(QStringLiteral("docs.files"))));
        QVERIFY(!QFileInfo::exists(checksums));
    }
    // Opened and quit without an edit, twice.
    for (int start = 0; start < 2; ++start) {
        m_program = std::make_unique<FOLRunningProgram>();
        QVERIFY(m_program->launch(executable, {path}));
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
        QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    }
    QVERIFY(!QFileInfo::exists(gone));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();

    // The Draft, then the scene below it: the writer is told at once.
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Could Not Be Read$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("1-notice"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Could Not Be Read$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("2-shown-missing"));

    // Take Snapshot: refused, with why; the one snapshot is all there is.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+d")));
    // The box is titled for what it says.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Could Not Take Snapshot$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("3-no-snapshot"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Could Not Take Snapshot$")),
             qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(QDir(snapshots).filePath(QStringLiteral("index.xml"))), snapshotIndex);
    QCOMPARE(QDir(snapshots).entryList({QStringLiteral("*.rtf")}, QDir::Files).size(),
             deletedByOther ? 0 : 1);

    // The Draft as combined text: the reason stands in the scene's place,
    // to its last line.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(at + DraftRow));
    FOLScreen::parkMouse();
    const QImage single = FOLScreen::grabScreen(window);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+1")));
    QImage combined;
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &image) { return image != single; },
                 QStringLiteral("the combined texts"), &combined),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::flush());
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("4-combined"));

    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QVERIFY(!QFileInfo::exists(gone));
    // Still on the record, as a file the project had.
    if (program == QLatin1String("main program"))
        QVERIFY(fileBytes(checksums).contains(QFileInfo(gone).fileName().toUtf8() + '='));
    QVERIFY(FOLDocumentRecords::recordsDocsFile(path, QFileInfo(gone).fileName()));
}

void tst_GoneOnScreen::aBackupTellsAFileDamagedBeforeItWasOpened_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("damage");

    for (const QString &damage : {QStringLiteral("cut short"), QStringLiteral("removed")}) {
        QTest::addRow("main program, %s", qPrintable(damage))
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << damage;
        QTest::addRow("earlier build, %s", qPrintable(damage))
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << damage;
    }
}

// A backup of a project holding a new scene not saved yet: the scene's text
// is written into the backup by the backup itself. Its file cut short or
// removed before the backup was ever opened, the writer opening the backup
// is told at once when the scene shows, as in the project itself: never an
// ordinary text cut short, nor an empty one to type into.
void tst_GoneOnScreen::aBackupTellsAFileDamagedBeforeItWasOpened()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(QString, damage);

    const QString folder = m_dir.filePath(QStringLiteral("backups/") + program + QLatin1Char('/') + damage);
    const QString path = folder + QStringLiteral("/Novel.folia");
    const QString backup = folder + QStringLiteral("/Backup.folia");
    const QString shot = QString(QStringLiteral("backup ") + program + QLatin1Char(' ') + damage)
                             .replace(QRegularExpression(QStringLiteral("[ ,]+")), QStringLiteral("-")) +
                         QLatin1Char('-');
    useEarlierProjects(program == QLatin1String("earlier build"));
    int crossing = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(first, QStringLiteral("Crossing"));
        crossing = model->identity(first);
        QVERIFY(model->save(true));
        // Typed into a new scene, never saved in the project itself: the
        // project has no record of its file, and only the backup's own
        // records can tell that file gone from one never written.
        FOLTextDocument *text = model->textDocument(first);
        QTextCursor(text).insertText(QStringLiteral("Fog. The ferry left at dawn. Gulls followed it out."));
        model->releaseDocument(text);
        QVERIFY2(model->save(backup), qPrintable(model->saveErrors().join(QLatin1Char('\n'))));
        format.waitForBackgroundWrites();
    }
    const QString file = docsPathOf(backup).filePath(documentFileName(crossing, FOLTextDocument::MainText));
    const QByteArray taken = fileBytes(file);
    QVERIFY(taken.contains("Fog. The ferry"));
    if (damage == QLatin1String("removed")) {
        QVERIFY(QFile::remove(file));
    } else {
        QFile cut(file);
        QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray left = taken.left(taken.indexOf("Gulls"));
        QCOMPARE(cut.write(left), qint64(left.size()));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {backup}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Backup"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    const QString notice = damage == QLatin1String("removed") ? QStringLiteral("^Document Could Not Be Read$")
                                                              : QStringLiteral("^Document Read in Part$");
    QVERIFY2(!m_program->focusWindow(notice).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("1-notice"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Backup")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("2-shown"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_GoneOnScreen::theBoxAfterACopyNamesEachFileOnTheScreen_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<int>("gone");
    QTest::addColumn<int>("cut");

    for (const bool earlier : {false, true}) {
        for (const char *copy : {"save as", "backup zip", "backup folder"}) {
            const char *program = earlier ? "earlier build" : "main program";
            QTest::addRow("%s, %s, one file gone", program, copy) << earlier << copy << 1 << 0;
            QTest::addRow("%s, %s, one file cut short", program, copy) << earlier << copy << 0 << 1;
            QTest::addRow("%s, %s, 40 files gone and 2 cut short", program, copy)
                << earlier << copy << 40 << 2;
        }
    }
}

// A copy made (Save As, or a backup) of a project whose files are gone or
// cut short: one box says where the copy is, once, then lists each kind of
// damage in the singular or the plural as the case is. However many files it
// names, the box stays on the screen with its OK button there to be pressed,
// in a real window on the X screen.
void tst_GoneOnScreen::theBoxAfterACopyNamesEachFileOnTheScreen()
{
    QFETCH(bool, earlier);
    QFETCH(QString, copy);
    QFETCH(int, gone);
    QFETCH(int, cut);

    useEarlierProjects(earlier);
    const QString folder = m_dir.filePath(QStringLiteral("copies/%1").arg(QTest::currentDataTag()));
    const QString path = folder + QStringLiteral("/Novel.folia");
    FOLProjectFolderFormat format;
    QList<int> scenes;
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        const int count = gone + cut + 1;
        QVERIFY(model->insertRows(0, count - model->rowCount(draft), draft));
        for (int row = 0; row < count; ++row) {
            const QModelIndex scene = model->index(row, 0, draft);
            model->setTitle(scene, QStringLiteral("Scene %1").arg(row + 1));
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(
                QStringLiteral("The ferry left at dawn, and the gulls followed it out past the light."));
            model->releaseDocument(text);
            scenes << model->identity(scene);
        }
        QVERIFY(model->save());
        format.waitForBackgroundWrites();
    }
    for (int i = 0; i < gone + cut; ++i) {
        const QString file =
            docsPathOf(path).filePath(documentFileName(scenes.at(i), FOLTextDocument::MainText));
        if (i < gone) {
            QVERIFY(QFile::remove(file));
            continue;
        }
        const QByteArray bytes = fileBytes(file);
        QFile shortened(file);
        QVERIFY(shortened.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(shortened.write(bytes.left(bytes.indexOf("gulls"))), qint64(bytes.indexOf("gulls")));
    }

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QString destination = folder + QStringLiteral("/copy");
    QVERIFY(QDir().mkpath(destination));
    QString title;
    if (copy == QLatin1String("save as")) {
        QVERIFY2(model->saveAs(destination + QStringLiteral("/Copy.folia")),
                 qPrintable(model->saveErrors().join(QLatin1Char('\n'))));
        title = gone
                    ? (gone == 1 ? QStringLiteral("File Not Copied") : QStringLiteral("Files Not Copied"))
                    : (cut == 1 ? QStringLiteral("File Read in Part") : QStringLiteral("Files Read in Part"));
    } else {
        FOLBackupDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            FOLFileDialog::setAnswer(
                [destination](const FOLFileDialog::Request &) { return QStringList{destination}; });
            dialog.findChild<FOLLocationCombo *>()->browse();
            dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Kept"));
            dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(copy == "backup zip");
            dialog.accept();
        });
        QVERIFY(dialog.backupProject(model.get()));
        FOLFileDialog::setAnswer(nullptr);
        title = gone ? (gone == 1 ? QStringLiteral("Backup Made Without a File")
                                  : QStringLiteral("Backup Made Without Some Files"))
                     : (cut == 1 ? QStringLiteral("Backup Made of a File Read in Part")
                                 : QStringLiteral("Backup Made of Files Read in Part"));
    }
    const auto theBox = [&title]() -> QMessageBox * {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible() && box->windowTitle() == title)
                return box;
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(theBox(), FOLRunningProgram::Deadline);
    QMessageBox *box = theBox();
    QVERIFY(QTest::qWaitForWindowExposed(box, FOLRunningProgram::Deadline));
    const QString text = box->text();
    const QString shot = QString(QTest::currentDataTag())
                             .replace(QRegularExpression(QStringLiteral("[ ,]+")), QStringLiteral("-"));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("copy-box-") + shot);

    // Where the copy is, said once.
    QCOMPARE(text.count(QStringLiteral("with every edit")), 1);
    // Each list in the singular or the plural as it is.
    if (gone + cut == 1) {
        QVERIFY2(text.contains(QStringLiteral("this file"), Qt::CaseInsensitive) &&
                     !text.contains(QStringLiteral("these files"), Qt::CaseInsensitive) &&
                     !text.contains(QStringLiteral("each document among them")),
                 qPrintable(text));
    } else {
        QVERIFY2(text.contains(QStringLiteral("these files"), Qt::CaseInsensitive) &&
                     text.contains(QStringLiteral("each document among them")),
                 qPrintable(text));
    }
    for (int i = 0; i < gone + cut; ++i)
        QVERIFY2(text.contains(QStringLiteral("\"Scene %1\"").arg(i + 1)), qPrintable(text));

    // Wholly on the screen, its OK button with it.
    const QRect screen = box->screen()->availableGeometry();
    QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(box->frameGeometry()),
                              qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                             .arg(box->frameGeometry().width())
                                             .arg(box->frameGeometry().height())
                                             .arg(box->frameGeometry().x())
                                             .arg(box->frameGeometry().y())),
                              FOLRunningProgram::Deadline);
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QVERIFY(ok && ok->isVisible());
    QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    QVERIFY(FOLScreen::clickHandled(ok));
    QTRY_VERIFY_WITH_TIMEOUT(!theBox(), FOLRunningProgram::Deadline);
    // The notices of the documents read meanwhile go with the project.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(widget))
            widget->close();
    }
}

void tst_GoneOnScreen::saveAsTemplateTellsEveryDamagedDocumentFirst_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::newRow("main program") << "main program" << QStringLiteral(FOLIANTER_PROGRAM);
    QTest::newRow("earlier build") << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM);
}

// Save As Template from the File menu of a project whose first scene's text
// is gone and whose project note cannot be opened: the box naming both comes
// first, before any form for the template's details, and no template is
// written.
void tst_GoneOnScreen::saveAsTemplateTellsEveryDamagedDocumentFirst()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const QString path =
        m_dir.filePath(QStringLiteral("template/") + program + QStringLiteral("/Novel.folia"));
    const QString shot = QStringLiteral("template-") +
                         QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    useEarlierProjects(program == QLatin1String("earlier build"));
    QString gone;
    QString note;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(first, QStringLiteral("Crossing"));
        FOLTextDocument *text = model->textDocument(first);
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
        model->releaseDocument(text);
        const int id = model->addProjectNote(QStringLiteral("Timetable"));
        QTextCursor(model->projectNote(id)).insertText(QStringLiteral("Ferries at six."));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
        gone = docsPathOf(path).filePath(documentFileName(model->identity(first), FOLTextDocument::MainText));
        note = QFileInfo(filesEntryPath(path, QStringLiteral("ProjectNotes/") + projectNoteFileName(id)))
                   .absoluteFilePath();
    }
    QVERIFY(QFile::remove(gone));
    QVERIFY(QFile::setPermissions(note, QFileDevice::Permissions()));
    const auto readable =
        qScopeGuard([&] { QFile::setPermissions(note, QFile::ReadOwner | QFile::WriteOwner); });
    const auto templateFiles = [&] {
        QStringList found;
        for (const QString &folder : {QDir::homePath(), QDir::tempPath()}) {
            QDirIterator it(folder, {QStringLiteral("*.foliatemplate")}, QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
        }
        return found;
    };
    QCOMPARE(templateFiles(), QStringList());

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // The note that cannot be read is told as the project opens.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Documents Could Not Be Read$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Documents Could Not Be Read$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    // File (the earlier build's menu titles have no underlined letters),
    // then up from its first entry past Quit, Compile, Print and Page Setup.
    QVERIFY(FOLScreen::click(window.topLeft() + FileMenu));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Down Up Up Up Up Up")));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("1-menu"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    // The box comes first: no form for the template's details before it.
    const QRect box = m_program->focusWindow(QStringLiteral("^(Template Not Made|Template Info|Dialog)$"));
    QVERIFY2(!box.isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    const QImage told = FOLScreen::grabScreen(QRect());
    FOLScreen::save(told, shot + QStringLiteral("2-told"));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^(Template Info|Dialog)$"), 0),
             "the template's form came before the box");
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Template Not Made$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Template Not Made$")),
             qPrintable(m_program->failure()));
    // Nothing else is asked.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^(Template Info|Dialog|Template Not Made)$"), 0),
             qPrintable(m_program->failure()));
    QCOMPARE(templateFiles(), QStringList());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_GoneOnScreen::saveAsTemplateNamesWhatItIsWithout_data()
{
    saveAsTemplateTellsEveryDamagedDocumentFirst_data();
}

// Save As Template from the File menu of a project whose folder holds a
// hidden file of the writer's, and whose scene has a snapshot: once the
// form is filled in, the template is made, and a box over the window says
// that it is without that file (by its path in the project) and without
// the snapshots, which stay in the project.
void tst_GoneOnScreen::saveAsTemplateNamesWhatItIsWithout()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const QString path =
        m_dir.filePath(QStringLiteral("without/") + program + QStringLiteral("/Novel.folia"));
    const QString shot = QStringLiteral("template-without-") +
                         QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    useEarlierProjects(program == QLatin1String("earlier build"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(first, QStringLiteral("Crossing"));
        FOLTextDocument *text = model->textDocument(first);
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
        model->releaseDocument(text);
        QVERIFY(model->save(true));
        QVERIFY(model->takeSnapshot(first, QStringLiteral("Before the storm")));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    {
        QFile idea(path + QStringLiteral("/.idea.txt"));
        QVERIFY(idea.open(QIODevice::WriteOnly));
        QVERIFY(idea.write("A ferry that never arrives.") > 0);
    }
    // Wherever the program keeps its templates: among the test's own data.
    const auto templateFile = [] {
        QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                        {QStringLiteral("Harbour.foliatemplate")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    };
    if (!templateFile().isEmpty())
        QVERIFY(QFile::remove(templateFile()));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // File, then up from its first entry past Quit, Compile, Print and Page
    // Setup, as above.
    QVERIFY(FOLScreen::click(window.topLeft() + FileMenu));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Down Up Up Up Up Up")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    // The form (untitled in the earlier build).
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^(Template Info|Dialog)$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                QStringLiteral("Harbour")}));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("1-form"));
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    const QString title = QStringLiteral("Template Made Without a File");
    QVERIFY2(!m_program->focusWindow(QLatin1Char('^') + title + QLatin1Char('$')).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    QVERIFY(!templateFile().isEmpty());
    // What the box says: the file by its path in the project, and the
    // snapshots.
    QString told;
    for (const QString &line : m_program->traceLines().mid(mark)) {
        if (line.startsWith(QStringLiteral("notice ") + title + QStringLiteral(": ")))
            told = line;
    }
    QVERIFY2(told.contains(QStringLiteral(" .idea.txt: a hidden file. ")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("snapshots are not part of a template")), qPrintable(told));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QLatin1Char('^') + title + QLatin1Char('$')),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // The file stays where it was.
    QVERIFY(QFileInfo(path + QStringLiteral("/.idea.txt")).isFile());
}

void tst_GoneOnScreen::aBackupFromTheMenuNamesTheFileGone_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("offered"); // the name the dialog offers, or one typed over it
    QTest::addColumn<bool>("zip");
    QTest::addColumn<bool>("shown"); // the scene chosen in the binder first

    for (const bool earlier : {false, true}) {
        for (const bool offered : {true, false}) {
            for (const bool zip : {false, true}) {
                for (const bool shown : {false, true}) {
                    QTest::addRow("%s, %s name, %s%s", earlier ? "earlier build" : "main program",
                                  offered ? "offered" : "typed", zip ? "ZIP" : "folder",
                                  shown ? ", the scene shown first" : "")
                        << (earlier ? "earlier build" : "main program")
                        << (earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM)
                                    : QStringLiteral(FOLIANTER_PROGRAM))
                        << offered << zip << shown;
                }
            }
        }
    }
}

// Backup Project To... from the File menu of a project of three scenes, the
// second's text file removed while the program was closed: under the name
// the dialog offers (spaces, the date in brackets) as under one typed, as a
// folder or a ZIP file, the backup is made without the file, and a box over
// the window says so.
void tst_GoneOnScreen::aBackupFromTheMenuNamesTheFileGone()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(bool, offered);
    QFETCH(bool, zip);
    QFETCH(bool, shown);

    static int rows = 0;
    const QString name = QStringLiteral("Tale%1").arg(++rows);
    const QString path = m_dir.filePath(QStringLiteral("menu backups/") + name + QStringLiteral(".folia"));
    const QString shot = QStringLiteral("menu-backup-") +
                         QString(QTest::currentDataTag())
                             .replace(QRegularExpression(QStringLiteral("[ ,]+")), QStringLiteral("-")) +
                         QLatin1Char('-');
    useEarlierProjects(program == QLatin1String("earlier build"));
    QString gone;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 2, draft));
        for (int row = 0; row < 3; ++row) {
            const QModelIndex scene = model->index(row, 0, draft);
            model->setTitle(scene, QStringLiteral("Scene %1").arg(row + 1));
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
            model->releaseDocument(text);
        }
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
        gone = docsPathOf(path).filePath(
            documentFileName(model->identity(model->index(1, 0, draft)), FOLTextDocument::MainText));
    }
    useEarlierProjects(false);
    QVERIFY(QFile::remove(gone));
    // Where the dialog offers to put it.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir())
        documents = QDir::homePath();
    const QStringList before = QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QString windowTitle = QStringLiteral("^Folianter - ") + name;
    const QRect window = m_program->focusWindow(windowTitle);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    if (shown) {
        QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
        QVERIFY(FOLScreen::key(QStringLiteral("Down Down")));
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Could Not Be Read$")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Could Not Be Read$")),
                 qPrintable(m_program->failure()));
        QVERIFY2(!m_program->focusWindow(windowTitle).isEmpty(), qPrintable(m_program->failure()));
    }
    // File, then up from its first entry past Quit, Compile, Print, Page
    // Setup and Save As Template.
    QVERIFY(FOLScreen::click(window.topLeft() + FileMenu));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Down Up Up Up Up Up Up")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Backup To\\.\\.\\.$")).isEmpty(),
             qPrintable(m_program->failure()));
    // From the location, past Browse, to the name and the ZIP box.
    QVERIFY(FOLScreen::key(QStringLiteral("Tab Tab")));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QLineEdit")), qPrintable(m_program->failure()));
    if (!offered) {
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a BackSpace")));
        QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                    name + QStringLiteral("Kept")}));
    }
    if (zip) {
        QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
        QVERIFY2(m_program->waitForFocus(QStringLiteral("QCheckBox")), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("space")));
    }
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("1-dialog"));
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    const QString title = QStringLiteral("Backup Made Without a File");
    const QRect box = m_program->focusWindow(QLatin1Char('^') + title + QLatin1Char('$'));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    QVERIFY2(!box.isEmpty(), qPrintable(m_program->failure()));
    QStringList made = QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &entry : before)
        made.removeAll(entry);
    QCOMPARE(made.size(), 1);
    // Under the name the dialog offered (the brackets of the date made
    // underscores), or the one typed; each row a name of its own.
    const QString suffix = zip ? QStringLiteral(".zip") : QStringLiteral(".folia");
    if (offered)
        QVERIFY2(made.first().startsWith(name + QStringLiteral(" _")) &&
                     made.first().endsWith(QStringLiteral("_") + suffix),
                 qPrintable(made.first()));
    else
        QCOMPARE(made.first(), name + QStringLiteral("Kept") + suffix);
    const QString backup = QDir(documents).filePath(made.first());
    // The box names the backup and the file it is without.
    QString told;
    for (const QString &line : m_program->traceLines().mid(mark)) {
        if (line.startsWith(QStringLiteral("notice ") + title + QStringLiteral(": ")))
            told = line;
    }
    QVERIFY2(told.contains(QDir::toNativeSeparators(backup)) && told.contains(QDir::toNativeSeparators(gone)),
             qPrintable(told));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QLatin1Char('^') + title + QLatin1Char('$')),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(windowTitle).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // Made without it, and with the other scenes.
    if (!zip) {
        QVERIFY(!QFileInfo::exists(docsPathOf(backup).filePath(QFileInfo(gone).fileName())));
        QCOMPARE(docsPathOf(backup).entryList({QStringLiteral("*.rtf")}, QDir::Files).size(),
                 docsPathOf(path).entryList({QStringLiteral("*.rtf")}, QDir::Files).size());
    }
}

QTEST_MAIN(tst_GoneOnScreen)
#include "tst_goneonscreen.moc"
