/*
 * Runs Save As on real project windows inside the test process and checks the result on disk, in
 * the model and in the texts shown. File dialogs and message boxes are answered from queues: a
 * test fills m_fileAnswers and m_answers, calls FOLMainWindow::saveProjectAs, then reads what
 * m_boxes and m_informativeTexts collected. The services and answer hooks are installed once for
 * the run, and init empties the queues before each row. Tests that must show that nothing changed
 * read a folder before and after the call and compare the two. Permissions, file size limits and
 * the switch between the two programs outlast a test, so guards put them back even when a check
 * returns early.
 */
#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "folfiledialog.h"
#include "folformatactions.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "folwindowactionsets.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

// Every file under folder, by its path there, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    // Keys are relative to folder and QMap keeps them sorted, so two readings of the same folder
    // compare directly. Folders go in with a marker instead of bytes, which makes an empty folder
    // that appears or vanishes count as a difference.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // Hidden and system entries are included, so a staged file or a lock with a leading dot cannot
    // slip past the comparison. A file that does not open gets a marker of its own, so losing read
    // access shows up as a change rather than as an empty file.
    while (it.hasNext()) {
        const QString name = it.next();
        QFile file(name);
        files.insert(QDir(folder).relativeFilePath(name), it.fileInfo().isDir() ? QByteArray("<folder>")
                                                          : file.open(QIODevice::ReadOnly)
                                                              ? file.readAll()
                                                              : QByteArray("<unreadable>"));
    }
    return files;
}

// Turns two results of filesUnder into text for a failure message, empty when they are equal. With
// before {a: 1, b: 2} and after {b: 3, c: 4} it gives "a is gone", "b changed" and "c is new", one
// to a line.
QString differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed << it.key() + " is gone";
        else if (after.value(it.key()) != it.value())
            changed << it.key() + " changed";
    }
    // The first loop walks the keys of before alone and so cannot meet an added file; this one
    // looks for just those.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed << it.key() + " is new";
    }
    return changed.join('\n');
}

// Keeps the list of windows and the recent projects as the project manager does.
class Host : public FOLMainWindowHost
{
public:
    // Plain pointers that the host does not own. An entry stays until windowClosed takes it out,
    // so a test should close its windows before it ends: init does not empty this list.
    QList<FOLMainWindow *> windows;
    // Newest first. Repeated paths are kept, so a test that expects exactly one entry also proves
    // the project was added once.
    QStringList recent;
    void windowOpened(FOLMainWindow *window) override { windows << window; }
    void windowClosed(FOLMainWindow *window) override { windows.removeAll(window); }
    FOLMainWindow *mainWindowForProject(const QString &path) const override
    {
        // Both paths are put through canonicalProjectPath before they are compared, so the match
        // does not hang on how the caller spelled the path. The first window that matches wins,
        // and null means that no window holds the project.
        for (FOLMainWindow *window : windows) {
            if (canonicalProjectPath(window->projectPath()) == canonicalProjectPath(path))
                return window;
        }
        return nullptr;
    }
    QList<FOLMainWindow *> mainWindows() const override { return windows; }
    void addRecentProject(const QString &path) override { recent.prepend(path); }
};

} // namespace

// A project gets its action sets at set-up, and its window saves it
// elsewhere on "Save As", never over or around a project that is open.
class tst_SaveProjectAs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before every data row as well as before every test function, so no row
    // sees the answers or boxes of the one before.
    void init();
    void cleanupTestCase();
    void setUpGivesActionSets();
    void saveProjectAs_data();
    void saveProjectAs();
    void failedSaveAsNamesTheNewPathAndWhy();
    void aCopyWhoseRecordsCannotBeWrittenFails();
    void aProjectEitherProgramWroteIsReplacedAfterTheQuestion_data();
    void aProjectEitherProgramWroteIsReplacedAfterTheQuestion();
    void theDialogProposesTheProjectsName_data();
    void theDialogProposesTheProjectsName();
    void theOldProjectStaysAsItWas_data();
    void theOldProjectStaysAsItWas();

private:
    static void type(FOLProjectModel *model, const QString &text);
    void answerFileDialogs();

    // Used by setUpGivesActionSets alone; the other tests make a temporary folder of their own, so
    // their files cannot meet.
    QTemporaryDir m_dir;
    // Shared by the tests for the windows they open. A test that reads a folder byte for byte has
    // to wait for this object's background writes first.
    FOLProjectFolderFormat m_format;
    FOLWindowActionSets m_actionSets;
    Host m_host;
    // The main text of each box in the order shown. m_informativeTexts grows in step with it, so
    // the same index in both lists belongs to the same box.
    QStringList m_boxes;
    QStringList m_informativeTexts;
    // Taken from the front, one for each box. When the list has run out the answer is Ok, so a
    // test queues only the answers it cares about.
    QList<QMessageBox::StandardButton> m_answers;
    // Taken from the front, one for each file dialog. An empty string in the list still counts as
    // an answer, and is how the "cancelled" row chooses nothing.
    QStringList m_fileAnswers;
    // What happens while the writer reads a dialog or a question.
    std::function<void()> m_whileAsked;
};

void tst_SaveProjectAs::initTestCase()
{
    // The services are given pointers to members of this object, so cleanupTestCase has to take
    // them out again before the object goes.
    FOLActionSetService::install(&m_actionSets);
    FOLMainWindowHost::install(&m_host);
    // The texts are stored before m_whileAsked runs and the answer is taken after it. The hook can
    // therefore let time pass, or change the disk, at the moment the writer would be reading the
    // question.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text();
        m_informativeTexts << box->informativeText();
        if (m_whileAsked)
            m_whileAsked();
        return m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
    });
    answerFileDialogs();
}

// Kept apart from initTestCase because theDialogProposesTheProjectsName puts in an answer of its
// own and calls this to bring the queue back.
void tst_SaveProjectAs::answerFileDialogs()
{
    FOLFileDialog::setAnswer([this](const FOLFileDialog::Request &) {
        if (m_whileAsked)
            m_whileAsked();
        return m_fileAnswers.isEmpty() ? QStringList() : QStringList{m_fileAnswers.takeFirst()};
    });
}

void tst_SaveProjectAs::init()
{
    // Undoes the interval of 0 that theOldProjectStaysAsItWas sets, which would otherwise carry
    // over into whatever runs next.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 2);
    m_boxes.clear();
    m_informativeTexts.clear();
    m_answers.clear();
    m_fileAnswers.clear();
    // The hook captures local variables of its test by reference, so it must not live on into
    // another test.
    m_whileAsked = nullptr;
    m_host.recent.clear();
}

void tst_SaveProjectAs::cleanupTestCase()
{
    // Passing null takes out the pointers to members and the lambdas that captured this object, so
    // none is left behind when the object is destroyed.
    FOLActionSetService::install(nullptr);
    FOLMainWindowHost::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
}

void tst_SaveProjectAs::type(FOLProjectModel *model, const QString &text)
{
    // A cursor made from a document stands at its start, so the text goes in front of what is
    // there. The release at the end pairs with textDocument; an early return between the two would
    // leave the document held.
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
    QTextCursor(document).insertText(text);
    model->releaseDocument(document);
}

void tst_SaveProjectAs::setUpGivesActionSets()
{
    // Nothing stands at this path yet, so the call sets up a new project. The checks below look at
    // what set-up alone gives it, since no window is ever made for it.
    std::unique_ptr<FOLProjectModel> model(
        m_format.openProjectFolder(m_dir.filePath("Sets.folia"), QString(), nullptr));
    QVERIFY(model);
    QVERIFY(model->projectActions());
    QVERIFY(model->formatActions());
    // The model as QObject parent means both sets are deleted with it, and nobody else has to free
    // them.
    QCOMPARE(model->projectActions()->parent(), static_cast<QObject *>(model.get()));
    QCOMPARE(model->formatActions()->parent(), static_cast<QObject *>(model.get()));
}

void tst_SaveProjectAs::saveProjectAs_data()
{
    // The path the dialog returns, relative to the row's temporary folder, written with the
    // project's ending, the project file's ending or none. Empty stands for a cancelled dialog.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("existing"); // what stands at "Old.folia" before
    // A QMessageBox::StandardButton held as an int; the test casts it back when it queues the
    // answer. Rows that expect no question carry one too, and it is simply not used.
    QTest::addColumn<int>("replace");
    QTest::addColumn<QString>("savedAt"); // empty: not saved
    // Compared with the start of what was shown, so a row may stop in the middle of the message.
    // Empty means that no box may appear at all.
    QTest::addColumn<QString>("says");    // the box's text and informative text; %1: the folder of all

    QTest::newRow("new name") << "Second"
                              << "" << int(QMessageBox::Ok) << "Second.folia"
                              << "";
    // The ending of a project file is exchanged for that of a project folder: Third.foliax is
    // saved as Third.folia.
    QTest::newRow("project file name") << "Third.foliax"
                                       << "" << int(QMessageBox::Ok) << "Third.folia"
                                       << "";
    // A project file in a project's folder stands for that project, as
    // either program names the file: never a place for a new project
    // inside it.
    QTest::newRow("a project file in a new project's folder") << "New.folia/project.foliax"
                                                              << "" << int(QMessageBox::Ok) << "New.folia"
                                                              << "";
    // In a folder of projects that is none itself, whatever its name, it
    // names a project of its own there.
    QTest::newRow("a project file in a folder named like a project")
        << "Shelf.folia/Fourth.foliax"
        << "" << int(QMessageBox::Ok) << "Shelf.folia/Fourth.folia"
        << "";
    QTest::newRow("a project's project file, replaced") << "Old.folia/project.foliax"
                                                        << "project" << int(QMessageBox::Yes) << "Old.folia"
                                                        << "Project Old Already Exists";
    // The main program names the file project.foliax, so no Old.foliax exists in the folder. The
    // name still stands for the project Old, and the question is asked about that.
    QTest::newRow("a project's project file named after its folder, kept")
        << "Old.folia/Old.foliax"
        << "project" << int(QMessageBox::No) << ""
        << "Project Old Already Exists";
    QTest::newRow("the project file of a project that holds the writer's files")
        << "Old.folia/project.foliax"
        << "project and the writer's files" << int(QMessageBox::Yes) << ""
        << "\"Old.folia\" holds files of yours and cannot be replaced\n%1/Old.folia is a project that also "
           "holds files that are not the project's: Extra, my-notes.txt. A project put there";
    QTest::newRow("cancelled") << ""
                               << "" << int(QMessageBox::Ok) << ""
                               << "";
    QTest::newRow("existing, replaced") << "Old.folia"
                                        << "project" << int(QMessageBox::Yes) << "Old.folia"
                                        << "Project Old Already Exists";
    QTest::newRow("existing, kept") << "Old.folia"
                                    << "project" << int(QMessageBox::No) << ""
                                    << "Project Old Already Exists";
    // "Old" has no ending, so the project goes to Old.folia. Yes is queued, but the empty last
    // column demands that no box asks for it.
    QTest::newRow("an empty folder is taken without a question")
        << "Old"
        << "empty folder" << int(QMessageBox::Yes) << "Old.folia"
        << "";
    QTest::newRow("a folder of other files is never replaced")
        << "Old"
        << "other files" << int(QMessageBox::Yes) << ""
        << "\"Old.folia\" is not a project and cannot be replaced\n%1/Old.folia is a folder that holds "
           "other files, not a project. Only a project can be replaced, so the folder was left as it is. "
           "Choose another name for the project.";
    QTest::newRow("a project that holds the writer's own files is never replaced")
        << "Old"
        << "project and the writer's files" << int(QMessageBox::Yes) << ""
        << "\"Old.folia\" holds files of yours and cannot be replaced\n%1/Old.folia is a project that also "
           "holds files that are not the project's: Extra, my-notes.txt. A project put there would replace "
           "the whole folder with them, so it was left as it is. Move those files out of the folder first, "
           "or choose another name for the project.";
    // The expected list is sorted, and it names a foreign folder once instead of the files in it:
    // Files/Mine/keep.txt appears as Files/Mine, and the folder 3.rtf.old by its own name. Inside
    // a folder the project does keep, such as Snapshots/3.snapshots, each foreign file is named
    // singly.
    QTest::newRow("the writer's files deep in a project's folders are found")
        << "Old"
        << "project and the writer's files in its folders" << int(QMessageBox::Yes) << ""
        << "\"Old.folia\" holds files of yours and cannot be replaced\n%1/Old.folia is a project that also "
           "holds files that are not the project's: Files/Docs/3.rtf.old, Files/Docs/my-draft.txt, "
           "Files/Mine, Files/ProjectNotes/todo.txt, Settings/Mine, Settings/my-own.ini, "
           "Snapshots/3.snapshots/2024.rtf, Snapshots/3.snapshots/mine.rtf, Snapshots/mysnap.txt. A "
           "project put there";
    // These names differ from a project's own by an added ending or by a number the project does
    // not list. The docs.files planted with them is the project's and must be missing from the
    // message, while docs.files.bak must be in it.
    QTest::newRow("the writer's files beside a project's lists of documents are found")
        << "Old"
        << "project and the writer's files beside its lists" << int(QMessageBox::Yes) << ""
        << "\"Old.folia\" holds files of yours and cannot be replaced\n%1/Old.folia is a project that also "
           "holds files that are not the project's: Files/Docs/.3.rtf.staged.bak, Files/Docs/docs.files.bak, "
           "Files/ProjectNotes/Note-2.rtf.mine, Files/ProjectNotes/Note-9.rtf, Snapshots/.4.snapshots.mine. "
           "A project put there";
    // The counterpart of the refusals above: every planted name is one a project may keep, so the
    // question must come as for a plain project and Yes must replace it.
    QTest::newRow("a project's own files are no obstacle")
        << "Old"
        << "project and its own files" << int(QMessageBox::Yes) << "Old.folia"
        << "Project Old Already Exists";
    QTest::newRow("a file is never replaced")
        << "Old"
        << "file" << int(QMessageBox::Yes) << ""
        << "\"Old.folia\" is not a project and cannot be replaced\n%1/Old.folia is a file, not a project. "
           "Only a project can be replaced, so the file was left as it is. Choose another name for the "
           "project.";
    QTest::newRow("a link to nothing is never replaced")
        << "Old"
        << "dangling link" << int(QMessageBox::Yes) << ""
        << "\"Old.folia\" is not a project and cannot be replaced\n%1/Old.folia is a link to something "
           "that is not there, not a project.";
    // This row and the read-only ones need an account that file permissions hold back. Run as
    // root, the folders would stay readable and writable and the expected refusals would not come.
    QTest::newRow("a folder that cannot be read is never replaced")
        << "Old"
        << "unreadable folder" << int(QMessageBox::Yes) << ""
        << "\"Old.folia\" is not a project and cannot be replaced\n%1/Old.folia is a folder whose contents "
           "cannot be read";
    QTest::newRow("a folder that cannot be written to")
        << "Locked/Copy"
        << "read-only folder" << int(QMessageBox::Ok) << ""
        << "Could Not Save Project Copy.\nCould not save the project at %1/Locked/Copy.folia.\n\nThe "
           "project cannot be saved in the folder %1/Locked: Permission denied. Choose a folder you can "
           "write to.";
    // The one row with two boxes. The question gets the queued Yes, the failure message gets the
    // default Ok, and the text here is that of the second box.
    QTest::newRow("a project that cannot be moved aside")
        << "Old"
        << "read-only project" << int(QMessageBox::Yes) << ""
        << "Could Not Save Project Old.\nCould not save the project at %1/Old.folia.\n\nCould not remove the "
           "directory at %1/Old.folia. %1/Old.folia: Permission denied\nChoose a location you can write to, "
           "then save the project again with Save As.";
    QTest::newRow("a folder that cannot be made")
        << "Locked/Shelf/Copy"
        << "read-only folder" << int(QMessageBox::Ok) << ""
        << "Could Not Save Project Copy.\nCould not save the project at %1/Locked/Shelf/Copy.folia.\n\nCould "
           "not create directory at %1/Locked/Shelf. %1/Locked/Shelf: Permission denied\nChoose a folder you "
           "can write to.";
    QTest::newRow("the open project itself")
        << "Shelf.folia/Novel.folia"
        << "" << int(QMessageBox::Ok) << ""
        << "\"Novel\" is already open and cannot be overwritten\nA project with the same path is already "
           "open.";
    // The chosen place is a folder within the open project's own folder, at a depth, so a check of
    // the direct parent alone would not catch it.
    QTest::newRow("inside the open project")
        << "Shelf.folia/Novel.folia/Files/Copy"
        << "" << int(QMessageBox::Ok) << ""
        << "\"Copy\" cannot be saved inside an open project\n%1/Shelf.folia/Novel.folia/Files/Copy.folia "
           "lies inside the folder of the open project %1/Shelf.folia/Novel.folia, and a project saved there "
           "would become part of it. Choose a place outside %1/Shelf.folia/Novel.folia.";
    // Shelf.folia is a plain folder that happens to hold the open Novel.folia. The refusal has to
    // come from what lies inside the target, not from the target being open itself.
    QTest::newRow("around the open project")
        << "Shelf.folia"
        << "" << int(QMessageBox::Ok) << ""
        << "\"Shelf\" would replace an open project\nThe open project %1/Shelf.folia/Novel.folia lies "
           "inside %1/Shelf.folia, which saving there would replace. Choose another name or place, or close "
           "that project first.";
    // A name of nothing but the ending would make a hidden project folder.
    QTest::newRow("no name before the ending")
        << ".folia"
        << "" << int(QMessageBox::Ok) << ""
        << "A project needs a name\n%1/.folia gives the project no name of its own. Type a name before the "
           "ending .folia.";
    // The message speaks of .folia although .foliax was typed, so the ending is exchanged before
    // the name is found to be missing.
    QTest::newRow("no name before the project file's ending")
        << ".foliax"
        << "" << int(QMessageBox::Ok) << ""
        << "A project needs a name\n%1/.folia gives the project no name of its own.";
    QTest::newRow("inside another open project")
        << "Other.folia/Copy"
        << "" << int(QMessageBox::Ok) << ""
        << "\"Copy\" cannot be saved inside an open project\n%1/Other.folia/Copy.folia lies inside the "
           "folder of the open project %1/Other.folia";
}

// Save As never goes over or around a project that is open, replaces only a
// project and only when the writer agrees, and says why when it refuses.
void tst_SaveProjectAs::saveProjectAs()
{
    QFETCH(QString, chosen);
    QFETCH(QString, existing);
    QFETCH(int, replace);
    QFETCH(QString, savedAt);
    QFETCH(QString, says);
    QTemporaryDir dir;
    // The project lies one folder down so that rows can aim at the project itself, at a place
    // inside it, and at the Shelf.folia around it.
    const QString path = dir.filePath("Shelf.folia/Novel.folia");
    // The window is deleted some time after it closes. QPointer turns null then, which is what the
    // wait at the end looks for.
    QPointer<FOLMainWindow> window = new FOLMainWindow(m_format.openProjectFolder(path, QString(), nullptr));
    // A second open project, so that the rules are also tried against a project other than the one
    // being saved.
    QPointer<FOLMainWindow> other =
        new FOLMainWindow(m_format.openProjectFolder(dir.filePath("Other.folia"), QString(), nullptr));
    FOLProjectModel *model = window->projectModel();
    QVERIFY(model->save());
    const QString old = dir.filePath("Old.folia");
    // The model lives only to the end of this block, so the old project is complete on disk and no
    // longer open when Save As meets it.
    if (existing == "project") {
        std::unique_ptr<FOLProjectModel> oldProject(m_format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(oldProject && oldProject->save());
    } else if (existing.startsWith("project and")) {
        std::unique_ptr<FOLProjectModel> oldProject(m_format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(oldProject && oldProject->save());
        if (existing == "project and its own files") {
            // The model is let go before its files are edited by hand, so it does not hold the
            // project while they change beneath it.
            oldProject.reset();
            // Two imported files besides its text (3): a picture with its
            // index card's, and a file that came without an extension.
            QFile projectFile(old + "/project.foliax");
            QVERIFY(projectFile.open(QIODevice::ReadOnly));
            QByteArray xml = projectFile.readAll();
            projectFile.close();
            // QByteArray::replace does nothing when it finds no match. Without this check a change
            // in the file's layout would leave items 7 and 8 out, and the row would fail later for
            // a reason hard to see.
            QVERIFY(xml.contains("</Binder>"));
            // Item 7 makes 7.jpg and 7_icImages.png the project's own files, and item 8, which has
            // no extension, does the same for the file named "8." with nothing after its dot.
            xml.replace("</Binder>", "<BinderItem ID=\"7\" Type=\"Image\"><Title>Map</Title><MetaData>"
                                     "<FileExtension>jpg</FileExtension><IndexCardImageFileExtension>png"
                                     "</IndexCardImageFileExtension></MetaData></BinderItem>"
                                     "<BinderItem ID=\"8\" Type=\"Other\"><Title>Dropped</Title></BinderItem>"
                                     "</Binder>");
            QVERIFY(projectFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(projectFile.write(xml), qint64(xml.size()));
            projectFile.close();
            // And a project note (2), whose files follow.
            QFile notesIndex(old + "/Files/ProjectNotes/index.xml");
            QVERIFY(notesIndex.open(QIODevice::ReadOnly));
            QByteArray notes = notesIndex.readAll();
            notesIndex.close();
            QVERIFY(notes.contains("</ProjectNotes>"));
            // Listing note 2 is what makes Note-2.rtf and the names derived from it the project's
            // own. In the row for files beside the lists no note is added by hand, and Note-9.rtf
            // counts as the writer's.
            notes.replace("</ProjectNotes>", "<Note ID=\"2\"><Title>Plan</Title></Note></ProjectNotes>");
            QVERIFY(notesIndex.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(notesIndex.write(notes), qint64(notes.size()));
        }
        // Beside the project's own: the writer's, or more that a project keeps.
        const QStringList files =
            existing.endsWith("the writer's files") ? QStringList{"my-notes.txt", "Extra/plan.txt"}
            : existing.endsWith("in its folders")
                ? QStringList{"Files/Docs/my-draft.txt",       "Files/Mine/keep.txt",
                              "Snapshots/mysnap.txt",          "Snapshots/3.snapshots/mine.rtf",
                              "Files/ProjectNotes/todo.txt",   "Settings/Mine/a.ini",
                              "Files/Docs/3.rtf.old/keep.txt", "Settings/my-own.ini",
                              "Snapshots/3.snapshots/2024.rtf"}
            : existing.endsWith("beside its lists")
                ? QStringList{"Files/Docs/docs.files",
                              "Files/Docs/docs.files.bak",
                              "Files/ProjectNotes/Note-2.rtf.mine",
                              "Files/ProjectNotes/Note-9.rtf",
                              "Files/Docs/.3.rtf.staged.bak",
                              "Snapshots/.4.snapshots.mine/a.rtf"}
                : QStringList{
                      "Settings/compile.ini", "Snapshots/3.snapshots/index.xml",
                      "Snapshots/3.snapshots/2026-01-02-10-20-30+0000.rtf", "project.foliax.damaged",
                      "project.foliax.2.other", "Files/Docs/3.rtf.damaged", "Files/Docs/.3.rtf.staged",
                      // staged by a save cut short, for an item and a note not listed yet
                      "Files/Docs/.12.rtf.staged", "Files/ProjectNotes/.Note-5.rtf.staged",
                      "Files/Docs/7.jpg", "Files/Docs/3_notes.rtf", "Files/Docs/7_icImages.png",
                      "Files/ProjectNotes/Note-2.rtf", "Files/binder.backup", "Files/save.journal",
                      "Files/user.lock.lock", "Settings/ui.ini.lock", "Files/Docs/3_synopsis.txt.Ab3dEf",
                      // the earlier build's list of document files
                      "Files/Docs/docs.files", "Files/Docs/.docs.files.staged", "Files/Docs/docs.checksum",
                      "Files/search.indexes", "Files/Docs/3.text.missing",
                      "Snapshots/3.snapshots/2026-01-02-10-20-31+0000.rtf.missing",
                      "Files/ProjectNotes/Note-2.rtf.missing", "Files/ProjectNotes/Note-2.rtf.2.damaged",
                      "Files/ProjectNotes/index.xml.damaged", "Settings/templateinfo.xml",
                      "Settings/ui.ini.2.damaged",
                      // a file dropped in without an extension
                      "Files/Docs/8.",
                      // an item's first snapshot on its way in, and
                      // a removed item's on its way out
                      "Snapshots/.4.snapshots.new/2026-01-02-10-20-30+0000.rtf",
                      "Snapshots/.5.snapshots.removed/index.xml"};
        // Every file gets the same four bytes, so what differs from file to file is the name and
        // the place. Opening with WriteOnly also empties a file the project had already written
        // under that name.
        for (const QString &name : files) {
            QVERIFY(QDir().mkpath(QFileInfo(old + '/' + name).absolutePath()));
            QFile mine(old + '/' + name);
            QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("kept") == 4);
        }
    } else if (existing == "read-only project") {
        std::unique_ptr<FOLProjectModel> oldProject(m_format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(oldProject && oldProject->save());
        oldProject.reset();
        // Without write permission on the folder its entries can be neither removed nor renamed,
        // while it can still be read. The project is therefore recognised and asked about, and the
        // failure comes only after the Yes.
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::ExeOwner));
    } else if (existing == "empty folder") {
        QVERIFY(QDir().mkpath(old));
    } else if (existing == "other files") {
        QVERIFY(QDir().mkpath(old + "/Drafts"));
        QFile mine(old + "/Drafts/letter.txt");
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("the writer's own") == 16);
    } else if (existing == "file") {
        QFile mine(old);
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("the writer's own") == 16);
    } else if (existing == "dangling link") {
        // The target "gone" is never made. QFileInfo::exists follows links and would call this
        // path free, yet something does stand there.
        QVERIFY(QFile::link(dir.filePath("gone"), old));
    } else if (existing == "unreadable folder") {
        QVERIFY(QDir().mkpath(old + "/Drafts"));
        // Write permission alone: without read and search permission the folder's contents cannot
        // be listed, so nobody can tell whether it is a project.
        QVERIFY(QFile::setPermissions(old, QFile::WriteOwner));
    } else if (existing == "read-only folder") {
        QVERIFY(QDir().mkpath(dir.filePath("Locked")));
        QVERIFY(QFile::setPermissions(dir.filePath("Locked"), QFile::ReadOwner | QFile::ExeOwner));
    }
    // Declared after dir, so it runs before the temporary folder is removed, which would fail on
    // locked folders. For rows without these paths setPermissions merely returns false.
    const auto writable = qScopeGuard([&] {
        for (const QString &folder : {dir.filePath("Locked"), old})
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Each entry is its path with its contents joined on, so one sorted list shows added, removed
    // and altered files alike. The folders of the two open projects stay in the list themselves;
    // only what lies below them is skipped.
    const auto entries = [&dir] {
        QStringList found;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            // The open projects save themselves meanwhile.
            if (name.startsWith(dir.filePath("Other.folia/")) ||
                name.startsWith(dir.filePath("Shelf.folia/Novel.folia/")))
                continue;
            QFile file(name);
            found << name + (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
        }
        found.sort();
        return found;
    };
    type(model, "Latest words.");
    // Read after everything is planted and locked, and just before the call, so any difference
    // found later comes from Save As.
    const QStringList before = entries();
    // For a cancelled dialog an empty string is queued rather than dir.filePath(""), which would
    // name the temporary folder itself.
    m_fileAnswers << (chosen.isEmpty() ? QString() : dir.filePath(chosen));
    m_answers << QMessageBox::StandardButton(replace);

    QCOMPARE(FOLMainWindow::saveProjectAs(window, model), !savedAt.isEmpty());
    if (savedAt.isEmpty()) {
        // A refusal must leave the model as it was too: the old path, the typed words still
        // unsaved, and no new entry among the recent projects.
        QCOMPARE(model->path(), path);
        QVERIFY(model->isModified());
        QVERIFY(m_host.recent.isEmpty());
        // Nothing anywhere changed, nor was anything left beside it.
        const QStringList after = entries();
        QVERIFY2(after == before, qPrintable(after.join('\n') + "\n----\n" + before.join('\n')));
    } else {
        QCOMPARE(model->path(), dir.filePath(savedAt));
        // The last ending is dropped for the title, so "Shelf.folia/Fourth.folia" must show as
        // "Folianter - Fourth[*]". The [*] is where Qt puts its mark for a modified window.
        QCOMPARE(window->windowTitle(),
                 QString("Folianter - %1[*]").arg(QFileInfo(savedAt).completeBaseName()));
        QCOMPARE(m_host.recent, QStringList{model->path()});
        QVERIFY(!model->isModified());
        // The copy is read back from disk by a second model, so the words must have been written
        // and not just be held by the window.
        std::unique_ptr<FOLProjectModel> copy(
            m_format.openProjectFolder(dir.filePath(savedAt), QString(), nullptr));
        QCOMPARE(copy->plainText(copy->indexForIdentity(3)), QString("Latest words."));
    }
    // A project that cannot be replaced is found so after the question.
    QCOMPARE(m_boxes.size(), says.isEmpty() ? 0 : existing == "read-only project" ? 2 : 1);
    if (!says.isEmpty()) {
        // QString::arg fills every %1 in the text with the same folder, so a message may name
        // several paths. The last box is the one that counts when a question came before it.
        const QString shown = m_boxes.last() + '\n' + m_informativeTexts.last();
        QVERIFY2(shown.startsWith(says.arg(dir.path())), qPrintable(shown));
    }
    for (FOLMainWindow *open : {window.data(), other.data()})
        QVERIFY(open->close());
    QTRY_VERIFY(!window && !other);
}

void tst_SaveProjectAs::failedSaveAsNamesTheNewPathAndWhy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Novel.folia");
    QPointer<FOLMainWindow> window = new FOLMainWindow(m_format.openProjectFolder(path, QString(), nullptr));
    FOLProjectModel *model = window->projectModel();
    QVERIFY(model->save());
    type(model, "Latest words.");
    // A file where the new project's folder would need a folder.
    QFile blocking(dir.filePath("Shelf"));
    QVERIFY(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    // "Shelf" is a file, so the folder for Shelf/Copy.folia cannot be made beneath it, whatever
    // the permissions are.
    m_fileAnswers << dir.filePath("Shelf/Copy");
    m_answers << QMessageBox::Ok;

    QVERIFY(!FOLMainWindow::saveProjectAs(window, model));
    QCOMPARE(model->path(), path);
    QCOMPARE(m_boxes.last(), QString("Could Not Save Project Copy."));
    const QString informative = m_informativeTexts.last();
    const QString target = dir.filePath("Shelf/Copy.folia");
    // The path named must be the new one, with the ending added to what was chosen, and not that
    // of the project still open.
    QVERIFY2(informative.startsWith(QString("Could not save the project at %1.\n\n").arg(target)),
             qPrintable(informative));
    // The reason names what could not be made.
    QVERIFY2(informative.mid(informative.indexOf("\n\n")).contains(dir.filePath("Shelf")),
             qPrintable(informative));
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
}

// A copy vouches for its document files from the start; one whose records
// of them cannot be written is no copy: Save As fails, says why, and leaves
// nothing at the place chosen. Here the list of files the project brought
// along is a folder in the copy too.
void tst_SaveProjectAs::aCopyWhoseRecordsCannotBeWrittenFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Novel.folia");
    QPointer<FOLMainWindow> window = new FOLMainWindow(m_format.openProjectFolder(path, QString(), nullptr));
    FOLProjectModel *model = window->projectModel();
    QVERIFY(model->save());
    type(model, "Latest words.");
    // A folder under the name of the list of document files: opening it for writing fails, even
    // for an account that permissions do not stop.
    QVERIFY(QDir().mkpath(path + "/Files/Docs/docs.files"));
    const QString target = dir.filePath("Copy.folia");
    m_fileAnswers << target;
    m_answers << QMessageBox::Ok;

    QVERIFY(!FOLMainWindow::saveProjectAs(window, model));
    QCOMPARE(model->path(), path);
    QCOMPARE(m_boxes.last(), QString("Could Not Save Project Copy."));
    const QString informative = m_informativeTexts.last();
    QVERIFY2(informative.contains("the records of the documents could not be written") &&
                 informative.contains("docs.files"),
             qPrintable(informative));
    QVERIFY(!QFileInfo::exists(target));
    // Hidden entries are listed as well, so a half-made copy under a staged name beside the target
    // would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Novel.folia"});
    // The obstacle goes before the window closes, because the model still holds words that are not
    // saved.
    QVERIFY(QDir(path + "/Files/Docs/docs.files").removeRecursively());
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
}

void tst_SaveProjectAs::aProjectEitherProgramWroteIsReplacedAfterTheQuestion_data()
{
    QTest::addColumn<bool>("madeEarlier");
    QTest::addColumn<bool>("savedEarlier");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("projectFile"); // its project file chosen, not its folder
    // Four choices of two give 16 rows. Each choice adds its own words to the row's name, which
    // keeps the names distinct.
    for (const bool madeEarlier : {false, true}) {
        for (const bool savedEarlier : {false, true}) {
            for (const int answer : {int(QMessageBox::Yes), int(QMessageBox::No)}) {
                for (const bool projectFile : {false, true}) {
                    QTest::addRow("%s project%s, %s, %s",
                                  madeEarlier ? "the earlier build's" : "the main program's",
                                  projectFile ? " by its project file" : "",
                                  savedEarlier ? "the earlier build" : "the main program",
                                  answer == QMessageBox::Yes ? "replaced" : "kept")
                        << madeEarlier << savedEarlier << answer << projectFile;
                }
            }
        }
    }
}

// A project that either program wrote and closed, with every list it keeps
// of its documents, is a project to both: Save As asks, and replaces it
// when the writer agrees, never refusing it for files the program wrote.
void tst_SaveProjectAs::aProjectEitherProgramWroteIsReplacedAfterTheQuestion()
{
    QFETCH(bool, madeEarlier);
    QFETCH(bool, savedEarlier);
    QFETCH(int, answer);
    QFETCH(bool, projectFile);
    // The switch between the two programs holds for the whole process. The guard sets it back to
    // the main program even when a check below returns early.
    const auto mainProgram = qScopeGuard([] { useEarlierProjects(false); });
    QTemporaryDir dir;
    const QString old = dir.filePath("Old.folia");
    // The switch has to be set before a project is opened. The block below ends with the old
    // project closed, and only then is the program changed for the one that saves over it.
    useEarlierProjects(madeEarlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> oldProject(format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(oldProject);
        type(oldProject.get(), "Old words.");
        QVERIFY(oldProject->save(true));
    }
    // Proves that the switch took effect: only the earlier build leaves docs.files behind. Without
    // this the rows could all be testing the same program.
    QCOMPARE(QFileInfo::exists(old + "/Files/Docs/docs.files"), madeEarlier);
    // The two programs name the project file differently: for Old.folia the earlier build writes
    // Old.foliax and the main program project.foliax.
    const QString oldProjectFile = old + (madeEarlier ? "/Old.foliax" : "/project.foliax");
    QVERIFY(QFileInfo(oldProjectFile).isFile());

    useEarlierProjects(savedEarlier);
    QPointer<FOLMainWindow> window =
        new FOLMainWindow(m_format.openProjectFolder(dir.filePath("Novel.folia"), QString(), nullptr));
    FOLProjectModel *model = window->projectModel();
    QVERIFY(model->save());
    type(model, "Latest words.");
    m_fileAnswers << (projectFile ? oldProjectFile : old);
    m_answers << QMessageBox::StandardButton(answer);

    QCOMPARE(FOLMainWindow::saveProjectAs(window, model), answer == QMessageBox::Yes);
    QCOMPARE(m_boxes, QStringList{"Project Old Already Exists. Continue?"});
    QCOMPARE(model->path(), answer == QMessageBox::Yes ? old : dir.filePath("Novel.folia"));
    // Never a project inside it.
    QCOMPARE(QDir(old).entryList({"*.folia"}, QDir::AllEntries | QDir::Hidden), QStringList());
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
    // There stands the copy, or the old project as it was, each opened by
    // the program that wrote it.
    useEarlierProjects(answer == QMessageBox::Yes ? savedEarlier : madeEarlier);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> there(format.openProjectFolder(old, QString(), nullptr));
    QVERIFY2(there, qPrintable(format.lastError()));
    // Read from disk after the window has gone. Yes must have put the new words there, and No must
    // have left the old ones.
    QCOMPARE(there->plainText(there->indexForIdentity(3)),
             QString(answer == QMessageBox::Yes ? "Latest words." : "Old words."));
}

void tst_SaveProjectAs::theDialogProposesTheProjectsName_data()
{
    QTest::addColumn<bool>("documentsFolder");
    QTest::addColumn<QString>("proposedIn"); // under the home folder

    // A new account has no Documents folder: the dialog must not offer its name.
    QTest::newRow("no Documents folder") << false << "";
    QTest::newRow("a Documents folder") << true << "Documents";
}

// The writer accepts the dialog as it comes.
void tst_SaveProjectAs::theDialogProposesTheProjectsName()
{
    QFETCH(bool, documentsFolder);
    QFETCH(QString, proposedIn);
    const QDir home = QDir::home();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // This deletes the account's Documents folder with all it holds, and the test later saves into
    // the home folder. It has to run with a home folder made for testing.
    QVERIFY(QDir(documents).removeRecursively());
    if (documentsFolder)
        QVERIFY(home.mkpath(documents));
    // Only the copy saved straight into the home folder needs removing by name; the one saved in
    // Documents goes with that folder.
    const auto tidy = qScopeGuard([&] {
        QDir(documents).removeRecursively();
        QDir(home.filePath(QStringLiteral("Epic Poem.folia"))).removeRecursively();
    });

    QTemporaryDir dir;
    QPointer<FOLMainWindow> window =
        new FOLMainWindow(m_format.openProjectFolder(dir.filePath("Epic Poem.folia"), QString(), nullptr));
    FOLProjectModel *model = window->projectModel();
    QVERIFY(model->save());
    FOLFileDialog::Request asked;
    // Returns the proposed path unchanged, as if the writer pressed Save at once, and keeps the
    // request so that the proposal itself can be checked.
    FOLFileDialog::setAnswer([&asked](const FOLFileDialog::Request &request) {
        asked = request;
        return QStringList{request.directory};
    });
    // The answer above refers to the local variable asked. This guard is declared later and so
    // runs first, which puts the queue back while asked still exists.
    const auto answers = qScopeGuard([this] { answerFileDialogs(); });

    QVERIFY(FOLMainWindow::saveProjectAs(window, model));
    QCOMPARE(asked.kind, FOLFileDialog::SaveFile);
    // With "Documents" this gives Documents/Epic Poem under the home folder, and the project is
    // then saved as Epic Poem.folia there. With an empty proposedIn it lies directly in the home
    // folder.
    const QString expected = QDir(home.filePath(proposedIn)).filePath(QStringLiteral("Epic Poem"));
    QCOMPARE(asked.directory, QDir::cleanPath(expected));
    QCOMPARE(model->path(), QDir::cleanPath(expected) + QStringLiteral(".folia"));
    // This is what would have been made had the dialog offered the path of the missing Documents
    // folder as the project's name.
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Documents.folia"))));
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
}

void tst_SaveProjectAs::theOldProjectStaysAsItWas_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("pending"); // the change not saved yet
    // Two programs, four endings and six kinds of change give 48 rows. "none" shows that Save As
    // on an unmodified project leaves the old folder alone as well.
    for (const bool earlier : {false, true}) {
        for (const char *ending : {"made", "declined", "disk full", "read-only folder"}) {
            for (const char *pending : {"text", "notes", "synopsis", "project note", "new item", "none"}) {
                QTest::addRow("%s, %s, %s pending", earlier ? "earlier build" : "main program", ending,
                              pending)
                    << earlier << QString(ending) << QString(pending);
            }
        }
    }
}

// Save As takes the changes not saved yet into the copy only: the project's
// old folder keeps every file, byte for byte, whether the copy is made, the
// writer declines to replace a project, or the copy fails; and that however
// long the writer takes over the dialog and the question (the autosave is
// due at once here). A project still modified saves itself again later.
void tst_SaveProjectAs::theOldProjectStaysAsItWas()
{
    QFETCH(bool, earlier);
    QFETCH(QString, ending);
    QFETCH(QString, pending);
    const auto mainProgram = qScopeGuard([] { useEarlierProjects(false); });
    useEarlierProjects(earlier);
    QTemporaryDir dir;
    const QString path = dir.filePath("Novel.folia");
    QPointer<FOLMainWindow> window = new FOLMainWindow(m_format.openProjectFolder(path, QString(), nullptr));
    FOLProjectModel *model = window->projectModel();
    const QModelIndex scene = model->indexForIdentity(3);
    const QModelIndex draft = model->draftFolderIndex();
    // Every kind of content gets a saved value first. The copy can then be checked for the pending
    // change and also for the saved values of everything else.
    type(model, "Saved words.");
    FOLTextDocument *notes = model->notesDocument(scene);
    QTextCursor(notes).insertText("Saved note.");
    model->releaseDocument(notes);
    model->setSynopsis(scene, "Saved synopsis.");
    const int note = model->addProjectNote("Plan");
    QTextCursor(model->projectNote(note)).insertText("Saved plan.");
    // The save and both waits are needed before the folder is read: a write still on its way would
    // land later and look like a change made by Save As.
    QVERIFY(model->save(true));
    model->finishBackgroundSave();
    m_format.waitForBackgroundWrites();
    // What the window keeps in the project's settings is on disk too.
    QCoreApplication::processEvents();
    QVERIFY(!model->isModified());

    QString target = dir.filePath("Copy.folia");
    // Only this ending needs a project at the target, since the question the writer declines is
    // asked only when there is one to replace.
    if (ending == "declined") {
        target = dir.filePath("Old.folia");
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> old(format.openProjectFolder(target, QString(), nullptr));
        QVERIFY(old && old->save(true));
    } else if (ending == "read-only folder") {
        QVERIFY(QDir().mkpath(dir.filePath("Locked")));
        QVERIFY(QFile::setPermissions(dir.filePath("Locked"), QFile::ReadOwner | QFile::ExeOwner));
        target = dir.filePath("Locked/Copy.folia");
    }
    // Gives the folder its write permission back before dir is removed. In rows without a Locked
    // folder the call fails and nothing depends on it.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(dir.filePath("Locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // The autosave is due as soon as anything changes.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 0);
    if (pending == "text") {
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor cursor(text);
        // Moves to the end first, unlike type, so the text becomes "Saved words. Pending words."
        // The notes below are changed at the start instead and become "Pending note. Saved note."
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(" Pending words.");
        model->releaseDocument(text);
    } else if (pending == "notes") {
        FOLTextDocument *notes = model->notesDocument(scene);
        QTextCursor(notes).insertText("Pending note. ");
        model->releaseDocument(notes);
    } else if (pending == "synopsis") {
        model->setSynopsis(scene, "Pending synopsis.");
    } else if (pending == "project note") {
        QTextCursor(model->projectNote(note)).insertText("Pending plan. ");
    } else if (pending == "new item") {
        // One item stands in the draft folder, so row 1 is the place after it. The copy must then
        // hold two rows there.
        QVERIFY(model->insertRows(1, 1, draft));
        model->setTitle(model->index(1, 0, draft), "Pending item");
    }
    QCOMPARE(model->isModified(), pending != "none");
    // Read after the change was made but before events are processed again, so it shows the folder
    // without the pending change. The check on 3.rtf makes sure that two empty readings cannot
    // pass as equal.
    QMap<QString, QByteArray> before = filesUnder(path);
    QVERIFY(before.contains("Files/Docs/3.rtf"));

    // The writer takes a while over each: what is due meanwhile runs.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going past the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, which the program can report as it
    // would a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The limit and the signal handler belong to the whole process, so they are restored even if
    // the test leaves early.
    const auto unlimited = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    });
    const auto roomAgain = [&saved] { setrlimit(RLIMIT_FSIZE, &saved); };
    m_whileAsked = [&] {
        // Events are processed so that the autosave that is due gets its chance, and the two waits
        // let what it started reach the disk. If Save As did not hold it back, the old folder
        // would differ in the comparison below.
        QCoreApplication::processEvents();
        model->finishBackgroundSave();
        m_format.waitForBackgroundWrites();
        // No file may grow from the moment the name is chosen, as on a disk
        // that has filled up.
        if (ending == "disk full") {
            // Only the soft limit goes to 0; the hard limit stays, which lets an ordinary account
            // raise the soft one again afterwards. At 0 even the first byte written to a regular
            // file fails.
            struct rlimit full = saved;
            full.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &full);
        }
    };
    m_fileAnswers << target;
    // No goes to the question about replacing Old.folia. In the failing rows Ok closes the
    // message, and in the "made" rows it is left unused.
    m_answers << (ending == "declined" ? QMessageBox::No : QMessageBox::Ok);

    const bool made = FOLMainWindow::saveProjectAs(window, model);
    m_whileAsked = nullptr;
    // The limit is lifted before the first check, so neither the test's own reports nor the later
    // saves run into it.
    roomAgain();
    QCOMPARE(made, ending == "made");
    QCOMPARE(model->path(), made ? target : path);
    QMap<QString, QByteArray> after = filesUnder(path);
    // A lock goes with the project to its new folder; nothing else moves.
    if (made) {
        // Taken out of both readings, so the comparison holds whether or not the lock was there
        // before.
        before.remove("Files/user.lock");
        after.remove("Files/user.lock");
    }
    QVERIFY2(after == before, qPrintable(differences(before, after)));
    if (made) {
        QVERIFY(!model->isModified());
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> copy(format.openProjectFolder(target, QString(), nullptr));
        QVERIFY2(copy, qPrintable(format.lastError()));
        const QModelIndex copied = copy->indexForIdentity(3);
        // Each of these checks expects the new value only for the kind of change that was pending,
        // and the saved value otherwise. A change that was lost or that reached the wrong item
        // would both show.
        QCOMPARE(copy->plainText(copied),
                 QString(pending == "text" ? "Saved words. Pending words." : "Saved words."));
        QCOMPARE(copy->notesText(copied),
                 QString(pending == "notes" ? "Pending note. Saved note." : "Saved note."));
        QCOMPARE(copy->synopsisText(copied),
                 QString(pending == "synopsis" ? "Pending synopsis." : "Saved synopsis."));
        QCOMPARE(copy->projectNote(note)->toPlainText(),
                 QString(pending == "project note" ? "Pending plan. Saved plan." : "Saved plan."));
        const QModelIndex copiedDraft = copy->draftFolderIndex();
        QCOMPARE(copy->rowCount(copiedDraft), pending == "new item" ? 2 : 1);
        if (pending == "new item")
            QCOMPARE(copy->title(copy->index(1, 0, copiedDraft)), QString("Pending item"));
        return;
    }
    // Not saved anywhere: still the writer's to save, and saved after the
    // next pause as before.
    QCOMPARE(model->isModified(), pending != "none");
    // With no copy made, the autosave must be armed again for a modified project; otherwise the
    // words would stay in memory alone until the writer saved by hand.
    QCOMPARE(model->isAutosavePending(), pending != "none");
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
}

// Supplies main, which makes the application object and runs the private slots. The moc file is
// included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_SaveProjectAs)
#include "tst_saveprojectas.moc"
