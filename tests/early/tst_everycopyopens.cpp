#include "earlierprojects.h"
#include "folbackupdialog.h"
#include "folfailingcallsrun.h"
#include "folfiledialog.h"
#include "folfilestamp.h"
#include "follocationcombo.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectlock.h"
#include "folprojectmanager.h"
#include "folprojectmodel.h"
#include "folstagingfolder.h"
#include "foltemplateinfodialog.h"
#include "foltextdocument.h"
#include "folziparchive.h"
#include "usertemplatesfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include <dlfcn.h>

// Every kind of copy that either program makes of a project (Save As, a
// backup as a folder or as a ZIP archive, a template and a new project made
// from it) is whole, carries its project file under the name that program
// looks for, and opens in it with every document; one cut short leaves
// nothing hidden behind once the same copy is made again.
namespace {

const char *const ChildOption = "--copy-child";

// The earlier build names a project file after its folder and keeps the
// list of its document files in Files/Docs; the main program takes a
// folder's one project file, or "project.foliax", and keeps the search index
// with the checksums of the document files.
void useProgram(bool earlier)
{
    useEarlierProjects(earlier);
}

QStringList boxes;

// The question before an earlier copy of the same name is replaced.
bool isReplaceQuestion(const QMessageBox *box)
{
    return box->standardButtons().testFlag(QMessageBox::Yes) &&
           box->text().contains(QLatin1String("Already Exists"));
}

// The project at path: the scene (item 3) with saved words and words not
// saved yet, and a second text with notes, all saved but the last words.
std::unique_ptr<FOLProjectModel> makeProject(FOLProjectFolderFormat &format, const QString &path)
{
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return model;
    const QModelIndex draft = model->draftFolderIndex();
    model->insertRows(1, 1, draft);
    const QModelIndex second = model->index(1, 0, draft);
    model->setTitle(second, QStringLiteral("Second"));
    FOLTextDocument *text = model->textDocument(second);
    QTextCursor(text).insertText(QStringLiteral("Second text."));
    model->releaseDocument(text);
    FOLTextDocument *notes = model->notesDocument(second);
    QTextCursor(notes).insertText(QStringLiteral("A note."));
    model->releaseDocument(notes);
    FOLTextDocument *scene = model->textDocument(model->indexForIdentity(3));
    QTextCursor(scene).insertText(QStringLiteral("Saved words."));
    if (!model->save(true))
        return nullptr;
    QTextCursor cursor(scene);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Unsaved words."));
    model->releaseDocument(scene);
    return model;
}

// The project at path as the program leaves it after a writer's work: the
// texts of makeProject saved, a snapshot kept and one taken and removed, a
// project note, an item emptied from the Trash, and the project closed and
// opened once more. False when any step failed.
bool writeProjectAsAWriterWould(const QString &path)
{
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model = makeProject(format, path);
        if (!model)
            return false;
        const QModelIndex scene = model->indexForIdentity(3);
        if (!model->takeSnapshot(scene, QStringLiteral("Kept")))
            return false;
        const QModelIndex second = model->index(1, 0, model->draftFolderIndex());
        if (!model->takeSnapshot(second, QStringLiteral("Gone")) ||
            !model->removeSnapshot(second, model->snapshots(second).value(0)))
            return false;
        const int note = model->addProjectNote(QStringLiteral("Plan"));
        QTextCursor(model->projectNote(note)).insertText(QStringLiteral("The plan."));
        const QModelIndex draft = model->draftFolderIndex();
        model->insertRows(2, 1, draft);
        const QModelIndex thrown = model->index(2, 0, draft);
        FOLTextDocument *text = model->textDocument(thrown);
        QTextCursor(text).insertText(QStringLiteral("Thrown away."));
        model->releaseDocument(text);
        if (!model->save(true) || !model->moveToTrash({thrown}) || !model->save(true) ||
            !model->emptyTrash() || !model->save(true))
            return false;
    }
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> again(format.openProjectFolder(path, QString(), nullptr));
    return again && again->save(true);
}

// The texts and notes of the draft's items, by title.
QMap<QString, QString> documentsOf(FOLProjectModel *model)
{
    QMap<QString, QString> documents;
    const QModelIndex draft = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(draft); ++row) {
        const QModelIndex item = model->index(row, 0, draft);
        const QString title = item.data().toString();
        FOLTextDocument *notes = model->notesDocument(item);
        documents.insert(title, model->plainText(item) + QStringLiteral(" | ") + notes->toPlainText());
        model->releaseDocument(notes);
    }
    return documents;
}

// The backup dialog, filled in and accepted as a writer would.
bool backUp(FOLProjectModel *model, const QString &folder, const QString &name, bool zip)
{
    FOLBackupDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        FOLFileDialog::setAnswer([folder](const FOLFileDialog::Request &) { return QStringList{folder}; });
        dialog.findChild<FOLLocationCombo *>()->browse();
        dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(name);
        dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
        dialog.accept();
    });
    const bool made = dialog.backupProject(model);
    FOLFileDialog::setAnswer(nullptr);
    return made;
}

// Makes the copy of the kind in root; the project folder that holds the
// copy (the archive unpacked, for a ZIP backup), or an empty path when the
// copy was not made. Under another name than Copy, a template and the new
// project made from it are named after it too.
QString makeCopy(FOLProjectFolderFormat &format, FOLProjectModel *model, const QString &kind,
                 const QString &root, const QString &name = QStringLiteral("Copy"))
{
    const bool renamed = name != QLatin1String("Copy");
    if (renamed && kind != QLatin1String("Save As in the window")) {
        if (kind == QLatin1String("Save As"))
            return model->saveAs(root + '/' + name + ".folia") ? root + '/' + name + ".folia" : QString();
        if (kind == QLatin1String("backup folder"))
            return backUp(model, root + QStringLiteral("/backups"), name, false)
                       ? root + QStringLiteral("/backups/") + name + ".folia"
                       : QString();
        if (kind == QLatin1String("backup ZIP"))
            return backUp(model, root + QStringLiteral("/backups"), name, true) &&
                           QFileInfo(root + QStringLiteral("/backups/") + name + ".zip").isFile()
                       ? root + QStringLiteral("/backups/") + name + ".zip"
                       : QString();
        const QString templateFile = root + '/' + name + QStringLiteral(".foliatemplate");
        if (!model->saveAsTemplate(templateFile))
            return QString();
        const QString made = root + '/' + name + QStringLiteral("New.folia");
        std::unique_ptr<FOLProjectModel> newProject(format.openProjectFolder(made, templateFile, nullptr));
        return newProject && newProject->save(true) ? made : QString();
    }
    if (kind == QLatin1String("Save As"))
        return model->saveAs(root + QStringLiteral("/Copy.folia")) ? root + QStringLiteral("/Copy.folia")
                                                                   : QString();
    // As the window's Save As Template makes it, into the user templates
    // folder, the description's form accepted as it stands.
    if (kind == QLatin1String("Save As Template")) {
        QTimer::singleShot(0, [] {
            if (auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                form->accept();
        });
        const QStringList before = QDir(userTemplatesFolder()).entryList(QDir::Files);
        if (!FOLTemplateInfoDialog::saveProjectAsTemplate(model, nullptr))
            return QString();
        const QStringList after = QDir(userTemplatesFolder()).entryList(QDir::Files);
        return after.size() == before.size() + 1 ? userTemplatesFolder() : QString();
    }
    // As the window's Save As makes it, the place chosen in the dialog.
    if (kind == QLatin1String("Save As in the window")) {
        FOLFileDialog::setAnswer([root](const FOLFileDialog::Request &) {
            return QStringList{root + QStringLiteral("/backups/Copy")};
        });
        const bool saved = FOLMainWindow::saveProjectAs(nullptr, model);
        FOLFileDialog::setAnswer(nullptr);
        return saved ? root + QStringLiteral("/backups/Copy.folia") : QString();
    }
    if (kind == QLatin1String("backup folder"))
        return backUp(model, root + QStringLiteral("/backups"), QStringLiteral("Copy"), false)
                   ? root + QStringLiteral("/backups/Copy.folia")
                   : QString();
    if (kind == QLatin1String("backup ZIP")) {
        if (!backUp(model, root + QStringLiteral("/backups"), QStringLiteral("Copy"), true))
            return QString();
        QFile file(root + QStringLiteral("/backups/Copy.zip"));
        FOLZipArchive archive(&file);
        const QString unpacked = root + QStringLiteral("/unpacked");
        QDir(unpacked).removeRecursively();
        if (!archive.open(FOLZipArchive::ReadOnly) || !QDir().mkpath(unpacked) ||
            !archive.extractAll(unpacked))
            return QString();
        return unpacked + QStringLiteral("/Novel.folia");
    }
    // A template of the project, then a new project made from it.
    const QString templateFile = root + QStringLiteral("/Novel.foliatemplate");
    if (!model->saveAsTemplate(templateFile))
        return QString();
    const QString made = root + QStringLiteral("/New.folia");
    std::unique_ptr<FOLProjectModel> newProject(format.openProjectFolder(made, templateFile, nullptr));
    return newProject && newProject->save(true) ? made : QString();
}

// What the folder holds, hidden entries included, as relative paths.
QStringList entriesOf(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// What a copy cut short may leave among them: hidden entries, and the
// temporary file of a file saved whole ("Copy.zip.Ab3dEf").
QStringList hiddenOf(const QStringList &entries)
{
    static const QRegularExpression savedWhole(QStringLiteral("\\.(zip|foliatemplate)\\.[A-Za-z0-9]{6}$"));
    QStringList hidden;
    for (const QString &entry : entries) {
        if (entry.startsWith(QLatin1Char('.')) || entry.contains(QLatin1String("/.")) ||
            savedWhole.match(entry).hasMatch())
            hidden << entry;
    }
    return hidden;
}

// Makes the copy of the kind in a child, once whole to count its calls
// (clearCopy then takes away what it made), then again and again cut short
// at calls spread over it: afterCut runs after each, told whether the child
// ended at that call (or, where it made fewer calls than the one counted, as
// the disk's syncs are not the same each time, finished).
void cutCopyShort(const QString &root, bool earlier, const QString &kind,
                  const std::function<void()> &clearCopy, const std::function<void(bool)> &afterCut)
{
    const QStringList arguments{QString::fromLatin1(ChildOption), kind, root,
                                QString::fromLatin1(earlier ? "earlier" : "main")};
    const QHash<QString, QString> counting{{QStringLiteral("FOLFAULT_UNDER"), root}};
    const QString log = QDir(QDir::tempPath()).filePath(QStringLiteral("calls.log"));
    const FailingCallsRun whole = runWithFailingCalls(arguments, counting, log);
    QVERIFY(whole.ended);
    QCOMPARE(whole.exitCode, 0);
    const int calls = whole.calls.size();
    QVERIFY2(calls > 8, qPrintable(QString::number(calls)));
    QFile::remove(log);
    clearCopy();
    for (const int eighth : {1, 3, 5, 7}) {
        QHash<QString, QString> cut = counting;
        cut.insert(QStringLiteral("FOLFAULT_EXIT"), QString::number(calls * eighth / 8));
        const FailingCallsRun run = runWithFailingCalls(arguments, cut, log);
        QFile::remove(log);
        QVERIFY(run.ended);
        QVERIFY2(run.exitCode == 86 || run.exitCode == 0, qPrintable(QString::number(run.exitCode)));
        afterCut(run.exitCode == 86);
        if (QTest::currentTestFailed())
            return;
    }
}

// The child: opens root/Novel.folia and makes the copy of the kind given,
// with the failing-calls library armed for the copy only.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7; // the library was not preloaded
    useProgram(qstrcmp(argv[4], "earlier") == 0);
    // Each box the writer would see, on one line.
    FOLMessageBox::setAnswer([](QMessageBox *box) {
        // The writer agrees to replace an earlier copy of the same name.
        if (isReplaceQuestion(box))
            return QMessageBox::Yes;
        const QString text = box->text() + QLatin1Char(' ') + box->informativeText();
        std::printf("box %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
        return QMessageBox::Ok;
    });
    const QString kind = QString::fromLocal8Bit(argv[2]);
    const QString root = QString::fromLocal8Bit(argv[3]);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(
        format.openProjectFolder(root + QStringLiteral("/Novel.folia"), QString(), nullptr));
    if (!model)
        return 3;
    // A new project from a template made before, as the new-project
    // window has the project manager make it.
    if (kind == QLatin1String("New Project from template")) {
        const QString templateFile = root + QStringLiteral("/Novel.foliatemplate");
        if (!model->saveAsTemplate(templateFile))
            return 5;
        FOLProjectManager *manager = FOLProjectManager::instance();
        arm(1);
        manager->newProject(root + QStringLiteral("/backups/New.folia"), templateFile);
        arm(0);
        const bool made = manager->mainWindows().size() == 1;
        manager->closeAllWindows();
        return made ? 0 : 4;
    }
    arm(1);
    const bool made = !makeCopy(format, model.get(), kind, root).isEmpty();
    arm(0);
    return made ? 0 : 4;
}

const char *const SaveChildOption = "--save-child";

// The second child: opens the project at argv[2] with the program argv[3]
// names, adds an item with a text, says its ID ("item 12"), and saves it
// with the failing-calls library armed for the save only.
int runSaveChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7;
    useProgram(qstrcmp(argv[3], "earlier") == 0);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(
        format.openProjectFolder(QString::fromLocal8Bit(argv[2]), QString(), nullptr));
    if (!model)
        return 3;
    const QModelIndex draft = model->draftFolderIndex();
    const int row = model->rowCount(draft);
    model->insertRows(row, 1, draft);
    const QModelIndex added = model->index(row, 0, draft);
    FOLTextDocument *text = model->textDocument(added);
    QTextCursor(text).insertText(QStringLiteral("New words."));
    model->releaseDocument(text);
    std::printf("item %d\n", model->identity(added));
    std::fflush(stdout);
    arm(1);
    const bool saved = model->save(true);
    model.reset();
    arm(0);
    return saved ? 0 : 4;
}

// Copies the folder with all it holds to copy, which must not exist.
bool copyFolder(const QString &folder, const QString &copy)
{
    if (!QDir().mkpath(copy))
        return false;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString to = copy + QLatin1Char('/') + QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir() ? !QDir().mkpath(to) : !QFile::copy(path, to))
            return false;
    }
    return true;
}

// Saves a new item into the project as the program does, killed part-way
// once the item's text is staged and before any project file in use lists
// the item (the project file and the record of the save may or may not be
// staged by then, as the threads of the save went). The path of the staged
// text in the project, or an empty one when no cut left it so.
QString cutSaveOfANewItemShort(const QString &project, bool earlier)
{
    const QString pristine = project + QStringLiteral(".pristine");
    if (!copyFolder(project, pristine))
        return QString();
    const QStringList arguments{QString::fromLatin1(SaveChildOption), project,
                                QString::fromLatin1(earlier ? "earlier" : "main")};
    const QHash<QString, QString> counting{{QStringLiteral("FOLFAULT_UNDER"), project}};
    const QString log = QDir(QDir::tempPath()).filePath(QStringLiteral("save-calls.log"));
    const FailingCallsRun whole = runWithFailingCalls(arguments, counting, log);
    QFile::remove(log);
    const int item = whole.said(QStringLiteral("item")).toInt();
    if (!whole.ended || whole.exitCode != 0 || item <= 0)
        return QString();
    const QString relative = QStringLiteral("Files/Docs/.%1.rtf.staged").arg(item);
    const QString staged = project + QLatin1Char('/') + relative;
    const auto named = std::find_if(whole.calls.cbegin(), whole.calls.cend(), [&](const FailingCall &call) {
        return call.path == staged || call.second == staged;
    });
    if (named == whole.calls.cend())
        return QString();
    const QRegularExpression lists(QStringLiteral("<BinderItem[^>]* ID=\"%1\"").arg(item));
    for (int cut = named->number + 1; cut <= named->number + 40 && cut <= whole.calls.size(); ++cut) {
        if (!QDir(project).removeRecursively() || !copyFolder(pristine, project))
            return QString();
        QHash<QString, QString> settings = counting;
        settings.insert(QStringLiteral("FOLFAULT_EXIT"), QString::number(cut));
        const FailingCallsRun run = runWithFailingCalls(arguments, settings, log);
        QFile::remove(log);
        if (!run.ended || run.exitCode != 86 || !QFileInfo(staged).isFile())
            continue;
        QFile projectFile(findProjectFile(QDir(project)));
        if (projectFile.open(QIODevice::ReadOnly) &&
            !lists.match(QString::fromUtf8(projectFile.readAll())).hasMatch()) {
            QDir(pristine).removeRecursively();
            return relative;
        }
    }
    return QString();
}

} // namespace

class tst_EveryCopyOpens : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensInTheProgramThatMadeIt_data();
    void opensInTheProgramThatMadeIt();
    void aCopyOpensFromItsSafetyCopies_data();
    void aCopyOpensFromItsSafetyCopies();
    void aCopyTakesInWhatAnotherProgramSaved_data();
    void aCopyTakesInWhatAnotherProgramSaved();
    void savesAfterACopyKeepEverySceneOnce_data();
    void savesAfterACopyKeepEverySceneOnce();
    void aCopyCutShortLeavesNothingHidden_data();
    void aCopyCutShortLeavesNothingHidden();
    void aCopyCutShortIsClearedAtTheNextStart_data();
    void aCopyCutShortIsClearedAtTheNextStart();
    void aCopyCutShortIsClearedByAnyCopyThere_data();
    void aCopyCutShortIsClearedByAnyCopyThere();
    void backupsNeedNoTemporaryFolder_data();
    void backupsNeedNoTemporaryFolder();
    void aFullDiskIsNamed_data();
    void aFullDiskIsNamed();
    void aCopyNamesTheOtherProgramsFilesAfterItsOwn_data();
    void aCopyNamesTheOtherProgramsFilesAfterItsOwn();
    void aCopyOntoAProjectKeepsTheWritersFiles_data();
    void aCopyOntoAProjectKeepsTheWritersFiles();
    void aCopyReplacesAProjectEitherProgramWrote_data();
    void aCopyReplacesAProjectEitherProgramWrote();
    void whatIsTheProjectsFollowsItsProjectFiles_data();
    void whatIsTheProjectsFollowsItsProjectFiles();
    void aTemplateTooLargeSaysByHowMuchAndWhy_data();
    void aTemplateTooLargeSaysByHowMuchAndWhy();

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

void tst_EveryCopyOpens::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    boxes.clear();
    FOLMessageBox::setAnswer([](QMessageBox *box) {
        // The writer agrees to replace an earlier copy of the same name.
        if (isReplaceQuestion(box))
            return QMessageBox::Yes;
        boxes << box->text() + QLatin1Char('\n') + box->informativeText();
        return QMessageBox::Ok;
    });
}

void tst_EveryCopyOpens::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    useProgram(false);
    m_root.reset();
}

void tst_EveryCopyOpens::opensInTheProgramThatMadeIt_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("projectFile"); // the name the program reads

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        const auto named = [earlier](const char *name) {
            return earlier ? QString::fromLatin1(name) : QStringLiteral("project.foliax");
        };
        QTest::addRow("%s, Save As", program) << earlier << "Save As" << named("Copy.foliax");
        QTest::addRow("%s, backup as a folder", program)
            << earlier << "backup folder" << named("Copy.foliax");
        // The archive holds the project under its own folder's name.
        QTest::addRow("%s, backup as ZIP", program) << earlier << "backup ZIP" << named("Novel.foliax");
        QTest::addRow("%s, template, then a new project", program)
            << earlier << "template" << named("New.foliax");
    }
}

void tst_EveryCopyOpens::opensInTheProgramThatMadeIt()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, projectFile);
    useProgram(earlier);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model =
        makeProject(format, m_root->filePath(QStringLiteral("Novel.folia")));
    QVERIFY(model);
    const QMap<QString, QString> documents = documentsOf(model.get());
    QCOMPARE(documents.value(QStringLiteral("Second")), QStringLiteral("Second text. | A note."));

    const QString copy = makeCopy(format, model.get(), kind, m_root->path());
    QVERIFY2(!copy.isEmpty(), qPrintable(boxes.join('\n') + format.lastError()));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    model.reset();

    // One project file, under the name the program looks for.
    QCOMPARE(QDir(copy).entryList({QStringLiteral("*.foliax")}, QDir::Files | QDir::Hidden),
             QStringList{projectFile});
    QCOMPARE(QFileInfo(findProjectFile(QDir(copy))).fileName(), projectFile);
    // Nothing of the staging stayed beside it, nor anywhere else.
    QCOMPARE(hiddenOf(entriesOf(m_root->path())), QStringList());

    // Opened, as read from its own project file, with every document.
    FOLProjectFolderFormat again;
    std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(copy, QString(), nullptr));
    QVERIFY2(opened, qPrintable(again.lastError()));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    QCOMPARE(documentsOf(opened.get()), documents);
    opened.reset();
    // The main program opens the earlier build's copies too: it takes a
    // folder's one project file, whatever its name.
    if (earlier) {
        useProgram(false);
        std::unique_ptr<FOLProjectModel> inMain(again.openProjectFolder(copy, QString(), nullptr));
        QVERIFY2(inMain, qPrintable(again.lastError()));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QCOMPARE(documentsOf(inMain.get()), documents);
    }
}

void tst_EveryCopyOpens::aCopyOpensFromItsSafetyCopies_data()
{
    QTest::addColumn<bool>("madeEarlier"); // the program that made the project
    QTest::addColumn<bool>("earlier");     // the program that copies it and opens the copy
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("kept"); // the one zipped copy of the project file left in the copy

    // The main program copies a project the earlier build made, whose
    // project file is named after its folder; the earlier build does not
    // open a folder that holds only the main program's project file.
    const QList<QPair<bool, bool>> programs{{false, false}, {true, true}, {true, false}};
    for (const auto &program : programs) {
        const QByteArray made = program.first ? "made by the earlier build" : "made by the main program";
        const QByteArray copied =
            program.second ? "copied by the earlier build" : "copied by the main program";
        for (const char *kind : {"Save As", "backup folder", "backup ZIP", "template"}) {
            for (const char *kept : {"binder.autosave", "binder.backup"}) {
                QTest::addRow("%s, %s, %s, %s alone", made.constData(), copied.constData(), kind, kept)
                    << program.first << program.second << QString::fromLatin1(kind)
                    << QString::fromLatin1(kept);
            }
        }
    }
}

// Whatever the copy and the name its project file takes there, the zipped
// copies of the project file that came with it serve it: with its project
// file cut short, the copy opens from either of them alone, in the program
// that made the copy, with every document.
void tst_EveryCopyOpens::aCopyOpensFromItsSafetyCopies()
{
    QFETCH(bool, madeEarlier);
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, kept);
    const QString project = m_root->filePath(QStringLiteral("Novel.folia"));
    useProgram(madeEarlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model = makeProject(format, project);
        QVERIFY(model);
        QVERIFY(model->save(true));
    }
    useProgram(earlier);
    QString copy;
    QMap<QString, QString> documents;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(project, QString(), nullptr));
        QVERIFY2(model, qPrintable(format.lastError()));
        documents = documentsOf(model.get());
        QCOMPARE(documents.value(QStringLiteral("Second")), QStringLiteral("Second text. | A note."));
        copy = makeCopy(format, model.get(), kind, m_root->path());
        QVERIFY2(!copy.isEmpty(), qPrintable(boxes.join('\n') + format.lastError()));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        // Every copy of the project file is written before it is cut.
        model.reset();
        format.waitForBackgroundWrites();
    }

    // The project file cut half-way, and one zipped copy left.
    const QString projectFile = findProjectFile(QDir(copy));
    QByteArray bytes;
    {
        QFile file(projectFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        bytes = file.readAll();
        QVERIFY(bytes.size() > 100);
        QVERIFY(file.resize(bytes.size() / 2));
    }
    const QString files = copy + QStringLiteral("/Files/");
    QVERIFY(QFileInfo(files + kept).isFile());
    QFile::remove(files + (kept == QLatin1String("binder.autosave") ? QStringLiteral("binder.backup")
                                                                    : QStringLiteral("binder.autosave")));

    FOLProjectFolderFormat again;
    std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(copy, QString(), nullptr));
    QVERIFY2(opened, qPrintable(again.lastError()));
    QCOMPARE(documentsOf(opened.get()), documents);
    // The writer hears which copy it was opened from; every item was in it.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QStringLiteral("Was Recovered.")) &&
                 boxes.first().contains(QStringLiteral("copy \"%1\"").arg(kept)) &&
                 !boxes.first().contains(QStringLiteral("does not list")),
             qPrintable(boxes.first()));
}

void tst_EveryCopyOpens::aCopyTakesInWhatAnotherProgramSaved_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("here"); // what this window did with the text the other deleted

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const char *kind : {"Save As", "backup folder", "backup ZIP", "template"}) {
            for (const char *here : {"edited its text", "only showed it", "never opened it"})
                QTest::addRow("%s, %s, this window %s", program, kind, here) << earlier << kind << here;
        }
    }
}

// Two windows on one project: the other moves a scene to the Trash, empties
// it and saves, adding a scene of its own; this window then makes a copy.
// The copy holds what a save in place would: the scene this window edited
// with its words, not one it left as it was, and the other's new scene; every
// document it lists has its text file, with its words. After Save As the
// copy's next save keeps it so. The box says what was taken in, and why.
void tst_EveryCopyOpens::aCopyTakesInWhatAnotherProgramSaved()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, here);
    useProgram(earlier);
    const QString path = m_root->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    const QModelIndex draft = a->draftFolderIndex();
    const auto addScene = [](FOLProjectModel *model, const QString &title, const QString &words) {
        const QModelIndex parent = model->draftFolderIndex();
        model->insertRows(model->rowCount(parent), 1, parent);
        const QModelIndex index = model->index(model->rowCount(parent) - 1, 0, parent);
        model->setTitle(index, title);
        FOLTextDocument *text = model->textDocument(index);
        QTextCursor(text).insertText(words);
        model->releaseDocument(text);
        return model->identity(index);
    };
    const int scene = a->identity(a->index(0, 0, draft));
    FOLTextDocument *first = a->textDocument(a->index(0, 0, draft));
    QTextCursor(first).insertText(QStringLiteral("First words."));
    a->releaseDocument(first);
    const int doomed = addScene(a.get(), QStringLiteral("Doomed"), QStringLiteral("Doomed words."));
    QVERIFY(a->save(true));
    const QString sceneTitle = a->indexForIdentity(scene).data().toString();

    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    QPointer<FOLTextDocument> shown;
    const auto letGo = qScopeGuard([&] {
        if (shown && shown->model())
            b->releaseDocument(shown);
        else
            delete shown;
    });
    if (here != QLatin1String("never opened it"))
        shown = b->textDocument(b->indexForIdentity(doomed));
    // The other deletes it for good and adds a scene, and saves.
    QVERIFY(a->moveToTrash({a->indexForIdentity(doomed)}));
    QVERIFY(a->emptyTrash());
    const int added = addScene(a.get(), QStringLiteral("Added"), QStringLiteral("Added words."));
    QVERIFY(a->save(true));
    QVERIFY(!itemFilesExist(path, doomed));
    // This window types into the text the other deleted.
    if (here == QLatin1String("edited its text")) {
        QTextCursor cursor(shown);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" This window's words."));
    }
    QMap<QString, QString> expected{{sceneTitle, QStringLiteral("First words.")},
                                    {QStringLiteral("Added"), QStringLiteral("Added words.")}};
    const bool kept = here == QLatin1String("edited its text");
    if (kept)
        expected.insert(QStringLiteral("Doomed"), QStringLiteral("Doomed words. This window's words."));

    boxes.clear();
    const QString copy = makeCopy(formatB, b.get(), kind, m_root->path());
    QVERIFY2(!copy.isEmpty(), qPrintable(boxes.join('\n') + formatB.lastError()));
    // The copy as read from disk: each document listed with its text file,
    // holding its words; nothing listed without them.
    const auto checkCopy = [&](const QString &when) {
        FOLProjectFolderFormat again;
        std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(copy, QString(), nullptr));
        QVERIFY2(opened, qPrintable(when + again.lastError()));
        const QModelIndex copyDraft = opened->draftFolderIndex();
        QMap<QString, QString> texts;
        for (int row = 0; row < opened->rowCount(copyDraft); ++row) {
            const QModelIndex index = opened->index(row, 0, copyDraft);
            const QString file = docsPathOf(copy).filePath(documentFileName(opened->identity(index), 0));
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(when + index.data().toString() + ": " + file));
            texts.insert(index.data().toString(), opened->plainText(index));
        }
        QCOMPARE(texts, expected);
        QCOMPARE(opened->rowCount(opened->trashFolderIndex()), 0);
        QVERIFY2(opened->indexForIdentity(added).isValid(), qPrintable(when));
    };
    checkCopy(QStringLiteral("made: "));
    if (QTest::currentTestFailed())
        return;
    // The box tells what the copy took in, and why.
    const QString told = boxes.join(QLatin1Char('\n'));
    QVERIFY2(told.contains(kept ? QStringLiteral("It deleted \"Doomed\", which this window changed since: "
                                                 "this window keeps it.")
                                : QStringLiteral("It deleted \"Doomed\": this window removed it too.")),
             qPrintable(told));
    QVERIFY2(told.count(QLatin1String("It deleted")) == 1, qPrintable(told));
    if (kind != QLatin1String("template"))
        QVERIFY2(told.contains(QStringLiteral("made the copy from the project as this window shows it.")),
                 qPrintable(told));

    // A backup leaves the project as it was: what the window took in is
    // its change, written by its next save, which the project then holds
    // as the backup does.
    if (kind.startsWith(QLatin1String("backup"))) {
        QVERIFY(b->isModified());
        QVERIFY(b->save());
        FOLProjectFolderFormat again;
        std::unique_ptr<FOLProjectModel> project(again.openProjectFolder(path, QString(), nullptr));
        QVERIFY(project);
        QCOMPARE(documentsOf(project.get()).keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(documentsOf(project.get()).value(it.key()), it.value() + QStringLiteral(" | "));
    }
    // The window that is the copy now writes every document it lists.
    if (kind == QLatin1String("Save As")) {
        QCOMPARE(QDir::cleanPath(b->path()), QDir::cleanPath(copy));
        FOLTextDocument *text = b->textDocument(b->indexForIdentity(scene));
        QTextCursor cursor(text);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" More."));
        b->releaseDocument(text);
        QVERIFY(b->save(true));
        expected[sceneTitle] = QStringLiteral("First words. More.");
        checkCopy(QStringLiteral("saved again: "));
    }
}

void tst_EveryCopyOpens::savesAfterACopyKeepEverySceneOnce_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("then");    // what the other program does after the copy
    QTest::addColumn<bool>("ownChanges"); // this window renamed a scene and added one, unsaved

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const char *kind : {"Save As", "backup folder", "backup ZIP", "template"}) {
            for (const char *then :
                 {"adds a scene", "empties the taken scene from the Trash", "does nothing"}) {
                for (const bool own : {false, true})
                    QTest::addRow("%s, %s, the other %s%s", program, kind, then,
                                  own ? ", this window's own changes unsaved" : "")
                        << earlier << kind << then << own;
            }
        }
    }
}

// Two windows on one project. The other adds "Eight" and saves; this window
// makes a copy, which takes "Eight" in. Then the other adds "Nine", or
// deletes "Eight" for good, and saves. This window's next save, and the
// other's after it, leave every scene in the project once, bring back
// nothing deleted, and their boxes name only what the other did: this
// window took "Eight" from the project file, it never made one of its own.
// What this window changed itself before the copy (a title, a scene of its
// own) stays its change, and reaches the project with its save.
void tst_EveryCopyOpens::savesAfterACopyKeepEverySceneOnce()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, then);
    QFETCH(bool, ownChanges);
    useProgram(earlier);
    const QString path = m_root->filePath(QStringLiteral("Novel.folia"));
    const auto addScene = [](FOLProjectModel *model, const QString &title) {
        const QModelIndex parent = model->draftFolderIndex();
        model->insertRows(model->rowCount(parent), 1, parent);
        const QModelIndex index = model->index(model->rowCount(parent) - 1, 0, parent);
        model->setTitle(index, title);
        FOLTextDocument *text = model->textDocument(index);
        QTextCursor(text).insertText(title + QStringLiteral(" words."));
        model->releaseDocument(text);
        return model->identity(index);
    };
    // Every title in the binder but its own folders', in order.
    const auto titlesOf = [](FOLProjectModel *model) {
        QStringList titles;
        QList<QModelIndex> parents{QModelIndex()};
        while (!parents.isEmpty()) {
            const QModelIndex parent = parents.takeFirst();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if (index != model->draftFolderIndex() && index != model->trashFolderIndex() &&
                    index != model->researchFolderIndex())
                    titles << index.data().toString();
                parents << index;
            }
        }
        titles.sort();
        return titles;
    };
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    addScene(a.get(), QStringLiteral("Seven"));
    QVERIFY(a->save(true));
    QStringList expected = titlesOf(a.get());

    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    const int eight = addScene(a.get(), QStringLiteral("Eight"));
    QVERIFY(a->save(true));
    expected << QStringLiteral("Eight");
    // The other's titles and scenes the project holds once this window saved.
    QStringList theirs = expected;
    if (ownChanges) {
        const QModelIndex seven = b->index(b->rowCount(b->draftFolderIndex()) - 1, 0, b->draftFolderIndex());
        QCOMPARE(seven.data().toString(), QStringLiteral("Seven"));
        b->setTitle(seven, QStringLiteral("Seven here"));
        addScene(b.get(), QStringLiteral("Mine"));
        expected.removeOne(QStringLiteral("Seven"));
        expected << QStringLiteral("Seven here") << QStringLiteral("Mine");
    }

    // The files of "Eight" as the other wrote them: this window took the
    // scene in and never changed it, so no copy of its writes them again.
    const auto filesOfEight = [&path, eight] {
        QStringList files;
        const QDir docs(path + QStringLiteral("/Files/Docs"));
        for (const QString &name : docs.entryList({QStringLiteral("%1.*").arg(eight)}, QDir::Files)) {
            const FOLFileStamp stamp = FOLFileStamp::of(docs.filePath(name));
            files << QStringLiteral("%1 %2 %3").arg(name).arg(stamp.inode).arg(stamp.modifiedNanoseconds);
        }
        return files;
    };
    const QStringList eightBefore = filesOfEight();
    QVERIFY(!eightBefore.isEmpty());
    const QString copy = kind == QLatin1String("save in place")
                             ? (b->save(true) ? path : QString())
                             : makeCopy(formatB, b.get(), kind, m_root->path());
    QVERIFY2(!copy.isEmpty(), qPrintable(boxes.join('\n') + formatB.lastError()));
    QVERIFY2(b->indexForIdentity(eight).isValid(), qPrintable(titlesOf(b.get()).join(", ")));
    QCOMPARE(filesOfEight(), eightBefore);
    expected.sort();
    const QStringList inTheCopy = expected;
    // A template is made from the project as saved in place first.
    if ((kind == QLatin1String("template") || kind == QLatin1String("save in place")) &&
        then != QLatin1String("does nothing"))
        theirs = expected;
    boxes.clear();

    if (then == QLatin1String("adds a scene")) {
        addScene(a.get(), QStringLiteral("Nine"));
        expected << QStringLiteral("Nine");
    } else if (then == QLatin1String("empties the taken scene from the Trash")) {
        QVERIFY(a->moveToTrash({a->indexForIdentity(eight)}));
        QVERIFY(a->emptyTrash());
        expected.removeOne(QStringLiteral("Eight"));
        theirs.removeOne(QStringLiteral("Eight"));
    }
    if (then == QLatin1String("adds a scene"))
        theirs << QStringLiteral("Nine");
    if (then != QLatin1String("does nothing"))
        QVERIFY(a->save(true));
    expected.sort();
    theirs.sort();
    // The other's save after this window's own in place (a template saves
    // first) meets the files of the scene it deleted still on disk: they
    // hold what they held, and the scene stays deleted.
    QCOMPARE(titlesOf(a.get()), theirs);

    // This window saves: after Save As into the copy, which the other never
    // saw; else into the project, taking in what the other saved since.
    const bool moved = kind == QLatin1String("Save As");
    QVERIFY2(b->save(true), qPrintable(boxes.join('\n')));
    const QString savedByB = boxes.join(QLatin1Char('\n'));
    QCOMPARE(titlesOf(b.get()), moved ? inTheCopy : expected);
    boxes.clear();
    // The other saves after it, taking in what this window saved.
    QVERIFY(a->save(true));
    const QString savedByA = boxes.join(QLatin1Char('\n'));
    QCOMPARE(titlesOf(a.get()), moved ? theirs : expected);

    // As read from disk: every scene once, the deleted one nowhere.
    for (const QString &folder : moved ? QStringList{path, copy} : QStringList{path}) {
        FOLProjectFolderFormat again;
        std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(folder, QString(), nullptr));
        QVERIFY2(opened, qPrintable(again.lastError()));
        QCOMPARE(titlesOf(opened.get()), folder == copy ? inTheCopy : moved ? theirs : expected);
        QCOMPARE(opened->rowCount(opened->trashFolderIndex()), 0);
    }
    // The boxes name only what happened: no number both gave, no deletion
    // of the other's that did not happen, and none by this window.
    // Only a scene each made while the other did too shares a number: this
    // window's own, never the one it took in.
    for (const QString &told : {savedByB, savedByA}) {
        QVERIFY2(!told.contains(QLatin1String("same number")) ||
                     (ownChanges && then == QLatin1String("adds a scene") &&
                      told.contains(QLatin1String("this window's \"Mine\" now has a number of its own."))),
                 qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("\"Eight\" now has a number")), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("Saved by Another Program")), qPrintable(told));
    }
    QVERIFY2(!savedByA.contains(QLatin1String("deleted")), qPrintable(savedByA));
    if (then == QLatin1String("empties the taken scene from the Trash") && !moved)
        QVERIFY2(savedByB.contains(QStringLiteral("It deleted \"Eight\": this window removed it too.")),
                 qPrintable(savedByB));
    else
        QVERIFY2(!savedByB.contains(QLatin1String("deleted")), qPrintable(savedByB));
}

void tst_EveryCopyOpens::aCopyCutShortLeavesNothingHidden_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("over"); // onto an earlier copy of the same name

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, Save As", program) << earlier << "Save As" << false;
        QTest::addRow("%s, Save As over an earlier copy", program) << earlier << "Save As" << true;
        QTest::addRow("%s, backup as a folder", program) << earlier << "backup folder" << false;
        QTest::addRow("%s, backup as ZIP", program) << earlier << "backup ZIP" << false;
        QTest::addRow("%s, backup as ZIP over an earlier one", program) << earlier << "backup ZIP" << true;
        QTest::addRow("%s, template, then a new project", program) << earlier << "template" << false;
        QTest::addRow("%s, template over an earlier one, then a new project", program)
            << earlier << "template" << true;
    }
}

// The copy is made in a child that ends at once, as a killed or crashed
// program would, at points spread over it; then the program is started
// again (this process, on a project opened afresh) and makes the same copy.
// Neither beside the copy nor in the temporary folder may anything hidden
// be left, and the copy opens with every document.
void tst_EveryCopyOpens::aCopyCutShortLeavesNothingHidden()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(bool, over);
    if (failingCallsLibrary().isEmpty())
        QSKIP("The failing-calls library was not built.");
    useProgram(earlier);
    const QString root = m_root->path();
    const QString project = root + QStringLiteral("/Novel.folia");
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model = makeProject(format, project);
        QVERIFY(model);
        QVERIFY(model->save(true));
        if (over)
            QVERIFY(!makeCopy(format, model.get(), kind, root).isEmpty());
    }
    // What the child leaves is looked for beside the copy, and in the
    // temporary folder, which it shares with this process.
    const QString temporary = QDir::tempPath();
    const auto temporaryEntries = [&] {
        QStringList entries;
        const QString ours = QDir(temporary).relativeFilePath(root);
        for (const QString &entry : entriesOf(temporary)) {
            if (entry != ours && !entry.startsWith(ours + QLatin1Char('/')))
                entries << entry;
        }
        return entries;
    };
    const QStringList temporaryBefore = temporaryEntries();
    // Each cut copies to the same place as the first: free, or taken by an
    // earlier copy (a folder backup never replaces one).
    const auto clearCopy = [&] {
        QDir(root + QStringLiteral("/unpacked")).removeRecursively();
        QDir(root + QStringLiteral("/backups/Copy.folia")).removeRecursively();
        QDir(root + QStringLiteral("/New.folia")).removeRecursively();
        if (!over) {
            QFile::remove(root + QStringLiteral("/Novel.foliatemplate"));
            QDir(root + QStringLiteral("/Copy.folia")).removeRecursively();
            QFile::remove(root + QStringLiteral("/backups/Copy.zip"));
        }
    };
    QStringList leftAtSomePoint;
    int cuts = 0;
    cutCopyShort(root, earlier, kind, clearCopy, [&](bool cutShort) {
        if (cutShort)
            ++cuts;
        leftAtSomePoint << hiddenOf(entriesOf(root));

        // A folder backup the child finished before it ended is whole;
        // as a backup never replaces a folder, the writer moves it away.
        if (kind == QLatin1String("backup folder"))
            QDir(root + QStringLiteral("/backups/Copy.folia")).removeRecursively();
        // So too a new project the child made whole: the same is made again.
        if (kind == QLatin1String("template"))
            QDir(root + QStringLiteral("/New.folia")).removeRecursively();
        // Started again, the same copy.
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(project, QString(), nullptr));
        QVERIFY2(model, qPrintable(format.lastError()));
        const QMap<QString, QString> documents = documentsOf(model.get());
        const QString copy = makeCopy(format, model.get(), kind, root);
        QVERIFY2(!copy.isEmpty(), qPrintable(boxes.join('\n') + format.lastError()));
        model.reset();
        QVERIFY2(hiddenOf(entriesOf(root)).isEmpty(), qPrintable(hiddenOf(entriesOf(root)).join(' ')));
        QCOMPARE(temporaryEntries(), temporaryBefore);
        std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(copy, QString(), nullptr));
        QVERIFY2(opened, qPrintable(format.lastError()));
        QCOMPARE(documentsOf(opened.get()), documents);
        opened.reset();
        clearCopy();
    });
    if (QTest::currentTestFailed())
        return;
    // The cuts did come while the copy was under way.
    QVERIFY2(cuts >= 2, qPrintable(QString::number(cuts)));
    QVERIFY2(!leftAtSomePoint.isEmpty(), "no cut left anything to clear");
    QVERIFY(boxes.isEmpty());
}

void tst_EveryCopyOpens::aCopyCutShortIsClearedAtTheNextStart_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("kind");

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const char *kind : {"Save As", "backup folder", "backup ZIP", "template"})
            QTest::addRow("%s, %s", program, kind) << earlier << QString::fromLatin1(kind);
    }
}

// The copy is cut short as above, and no copy goes to its place again (a
// backup's name carries the time it was made): the program's next start
// removes what it left.
void tst_EveryCopyOpens::aCopyCutShortIsClearedAtTheNextStart()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    if (failingCallsLibrary().isEmpty())
        QSKIP("The failing-calls library was not built.");
    useProgram(earlier);
    const QString root = m_root->path();
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model = makeProject(format, root + QStringLiteral("/Novel.folia"));
        QVERIFY(model);
        QVERIFY(model->save(true));
    }
    const auto clearCopy = [&] {
        for (const QString &made : {QStringLiteral("/Copy.folia"), QStringLiteral("/backups"),
                                    QStringLiteral("/unpacked"), QStringLiteral("/New.folia")})
            QVERIFY(QDir(root + made).removeRecursively());
        QFile::remove(root + QStringLiteral("/Novel.foliatemplate"));
    };
    int leftBehind = 0;
    cutCopyShort(root, earlier, kind, clearCopy, [&](bool) {
        if (!hiddenOf(entriesOf(root)).isEmpty())
            ++leftBehind;

        // The start-up's clean-up, as the program's next start runs it.
        QCOMPARE(FOLStagingFolder::removeListedLeftovers(), QStringList());
        QVERIFY2(hiddenOf(entriesOf(root)).isEmpty(), qPrintable(hiddenOf(entriesOf(root)).join(' ')));
        // Nothing of it stays for a later copy to the same place to clear.
        clearCopy();
    });
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(leftBehind > 0, "no cut left anything to clear");
    QVERIFY(boxes.isEmpty());
}

void tst_EveryCopyOpens::aCopyCutShortIsClearedByAnyCopyThere_data()
{
    QTest::addColumn<bool>("earlier"); // the program whose copy was cut short
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("nextEarlier"); // the program that makes the next copy
    QTest::addColumn<QString>("name");     // of the next copy

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const char *kind : {"Save As", "backup folder", "backup ZIP", "template"}) {
            for (const bool other : {false, true}) {
                for (const char *name : {"Copy", "Other"}) {
                    QTest::addRow("%s, %s, then %s, %s name", program, kind,
                                  other ? "the other program" : "the same program",
                                  qstrcmp(name, "Copy") == 0 ? "same" : "other")
                        << earlier << QString::fromLatin1(kind) << (other ? !earlier : earlier)
                        << QString::fromLatin1(name);
                }
            }
        }
    }
}

// The copy is cut short in a child, as a killed program would leave it, and
// the program it ran in is not started again; a copy of the same kind to
// the same folder, by either program and under any name, clears what it
// left there (a backup's name carries its time, so none may ever come to the
// same place again), and the list of staging folders names none of it.
void tst_EveryCopyOpens::aCopyCutShortIsClearedByAnyCopyThere()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(bool, nextEarlier);
    QFETCH(QString, name);
    if (failingCallsLibrary().isEmpty())
        QSKIP("The failing-calls library was not built.");
    const QString root = m_root->path();
    {
        useProgram(earlier);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model = makeProject(format, root + QStringLiteral("/Novel.folia"));
        QVERIFY(model);
        QVERIFY(model->save(true));
    }
    const auto mainProgram = qScopeGuard([] { useProgram(false); });
    const QStringList arguments{QString::fromLatin1(ChildOption), kind, root,
                                QString::fromLatin1(earlier ? "earlier" : "main")};
    const QHash<QString, QString> counting{{QStringLiteral("FOLFAULT_UNDER"), root}};
    const QString log = QDir(QDir::tempPath()).filePath(QStringLiteral("calls.log"));
    const FailingCallsRun whole = runWithFailingCalls(arguments, counting, log);
    QFile::remove(log);
    QVERIFY(whole.ended);
    QCOMPARE(whole.exitCode, 0);
    const auto clearCopy = [&] {
        for (const QString &made : {QStringLiteral("/Copy.folia"), QStringLiteral("/backups"),
                                    QStringLiteral("/unpacked"), QStringLiteral("/New.folia")})
            QVERIFY(QDir(root + made).removeRecursively());
        QFile::remove(root + QStringLiteral("/Novel.foliatemplate"));
    };
    clearCopy();
    const QString list = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                         QStringLiteral("/staging-folders");
    const auto listedUnderRoot = [&] {
        QFile file(list);
        QStringList listed;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(line));
                if (path.startsWith(root + QLatin1Char('/')))
                    listed << path;
            }
        }
        return listed;
    };
    // Cut at points spread over the copy until one leaves a staging folder.
    QStringList left;
    for (const int eighth : {4, 2, 6, 1, 3, 5, 7}) {
        QHash<QString, QString> cut = counting;
        cut.insert(QStringLiteral("FOLFAULT_EXIT"), QString::number(whole.calls.size() * eighth / 8));
        const FailingCallsRun run = runWithFailingCalls(arguments, cut, log);
        QFile::remove(log);
        QVERIFY(run.ended);
        left = hiddenOf(entriesOf(root));
        if (run.exitCode == 86 && !left.isEmpty())
            break;
        clearCopy();
        left.clear();
    }
    QVERIFY2(!left.isEmpty(), "no cut left anything to clear");
    QVERIFY(!listedUnderRoot().isEmpty());

    // The next copy there, by the program and under the name of the row,
    // of a project of that program's own.
    useProgram(nextEarlier);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model =
        nextEarlier == earlier ? std::unique_ptr<FOLProjectModel>(format.openProjectFolder(
                                     root + QStringLiteral("/Novel.folia"), QString(), nullptr))
                               : makeProject(format, root + QStringLiteral("/Next.folia"));
    QVERIFY2(model, qPrintable(format.lastError()));
    // A folder backup never replaces one the cut copy finished.
    if (kind == QLatin1String("backup folder") && name == QLatin1String("Copy"))
        QDir(root + QStringLiteral("/backups/Copy.folia")).removeRecursively();
    if (kind == QLatin1String("template") && name == QLatin1String("Copy"))
        QDir(root + QStringLiteral("/New.folia")).removeRecursively();
    const QString copy = makeCopy(format, model.get(), kind, root, name);
    QVERIFY2(!copy.isEmpty(), qPrintable(boxes.join('\n') + format.lastError()));
    model.reset();
    QVERIFY2(hiddenOf(entriesOf(root)).isEmpty(),
             qPrintable(QStringLiteral("left: ") + left.join(' ') + QStringLiteral("; still there: ") +
                        hiddenOf(entriesOf(root)).join(' ')));
    QVERIFY2(listedUnderRoot().isEmpty(), qPrintable(listedUnderRoot().join(' ')));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
}

void tst_EveryCopyOpens::backupsNeedNoTemporaryFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("as a folder") << "backup folder";
    QTest::newRow("as ZIP") << "backup ZIP";
}

// A temporary folder that takes nothing (full, or not the writer's to
// write) stops no backup to a disk with room: the copy is made there.
void tst_EveryCopyOpens::backupsNeedNoTemporaryFolder()
{
    QFETCH(QString, kind);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model =
        makeProject(format, m_root->filePath(QStringLiteral("Novel.folia")));
    QVERIFY(model);
    const QMap<QString, QString> documents = documentsOf(model.get());
    const QString closed = m_root->filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(closed));
    QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(closed));
    const QString copy = makeCopy(format, model.get(), kind, m_root->path());
    qputenv("TMPDIR", temporary);
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(!copy.isEmpty(), qPrintable(boxes.join('\n')));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    QCOMPARE(hiddenOf(entriesOf(m_root->path())), QStringList());
    std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY2(opened, qPrintable(format.lastError()));
    QCOMPARE(documentsOf(opened.get()), documents);
}

void tst_EveryCopyOpens::aFullDiskIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("advice"); // %1: the folder chosen
    QTest::addColumn<bool>("halfWay");   // else at its first write
    QTest::addColumn<bool>("templates"); // the folder is the user templates folder, else backups
    const QString backup =
        QStringLiteral("The disk that holds %1 is full: the backup needs room there for a whole copy of the "
                       "project. Free some room on that disk, or choose a location on another disk, then "
                       "make the backup again.");
    const QString saveAs =
        QStringLiteral("The disk that holds %1 is full: the project needs room there for a whole copy of "
                       "itself. Free some room on that disk, or choose a location on another disk, then save "
                       "the project again with Save As.");
    const QString asTemplate = QStringLiteral(
        "The disk that holds %1 is full: the template needs room there for a whole copy of "
        "the project. Free some room on that disk, then save the project as a template again.");
    const QString newProject =
        QStringLiteral("The disk that holds %1 is full: the new project needs room there for all the "
                       "template holds. Free some room on that disk, or choose a location on another disk, "
                       "then make the new project again.");
    for (const bool halfWay : {false, true}) {
        const char *when = halfWay ? "half-way" : "at once";
        for (const bool earlier : {false, true}) {
            const char *program = earlier ? "earlier build" : "main program";
            QTest::addRow("backup as a folder, %s, full %s", program, when)
                << "backup folder" << earlier << "Could Not Create Project Copy." << backup << halfWay
                << false;
            QTest::addRow("backup as ZIP, %s, full %s", program, when)
                << "backup ZIP" << earlier << "Could Not Create File Copy.zip." << backup << halfWay << false;
            QTest::addRow("Save As, %s, full %s", program, when)
                << "Save As in the window" << earlier << "Could Not Save Project Copy." << saveAs << halfWay
                << false;
            QTest::addRow("Save As Template, %s, full %s", program, when)
                << "Save As Template" << earlier << "Could Not Save the File " << asTemplate << halfWay
                << true;
            QTest::addRow("New Project from template, %s, full %s", program, when)
                << "New Project from template" << earlier << "Could Not Create Project New." << newProject
                << halfWay << false;
        }
    }
}

// A copy whose disk is full says so, names the place the writer chose
// (never a hidden or temporary one) and what to do, and leaves nothing.
void tst_EveryCopyOpens::aFullDiskIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(bool, earlier);
    QFETCH(QString, title);
    QFETCH(QString, advice);
    QFETCH(bool, halfWay);
    QFETCH(bool, templates);
    if (failingCallsLibrary().isEmpty())
        QSKIP("The failing-calls library was not built.");
    const QString root = m_root->path();
    // The user templates folder lies on the disk that fills up: the child's
    // data folder is there.
    QString where = root + QStringLiteral("/backups");
    const QString data = root + QStringLiteral("/backups/data");
    if (templates) {
        const QByteArray own = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        where = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                QStringLiteral("/ProjectTemplates");
        qputenv("XDG_DATA_HOME", own);
    }
    {
        useProgram(earlier);
        const auto mainProgram = qScopeGuard([] { useProgram(false); });
        FOLProjectFolderFormat format;
        QVERIFY(makeProject(format, root + QStringLiteral("/Novel.folia")));
    }
    QVERIFY(QDir().mkpath(root + QStringLiteral("/backups")));
    const QString log = QDir::temp().filePath(QStringLiteral("calls.log"));
    const QStringList arguments{QString::fromLatin1(ChildOption), kind, root,
                                QLatin1String(earlier ? "earlier" : "main")};
    // The staged copy finds the disk full (the archive's own writes are
    // another matter: the box of a failed archive names its file; nor does
    // a lock's file hold anything of the backup, nor the lock a project
    // saved elsewhere takes once it is there).
    QHash<QString, QString> settings{
        {QStringLiteral("FOLFAULT_UNDER"), root + QStringLiteral("/backups")},
        {QStringLiteral("FOLFAULT_SKIP"),
         QStringLiteral("/Copy.zip:/backups/#:/.archive/#:/.lock:/user.lock")},
        {QStringLiteral("FOLFAULT_CALLS"), QStringLiteral("write,pwrite,fsync,fdatasync,syncfs")}};
    // Only the template's own folder fills up (the list of staging folders
    // beside it holds nothing of the template).
    if (templates) {
        settings.insert(QStringLiteral("XDG_DATA_HOME"), data);
        settings.insert(QStringLiteral("FOLFAULT_UNDER"), where);
    }
    int failing = 1;
    if (halfWay) {
        // Counted once, made whole.
        const FailingCallsRun whole = runWithFailingCalls(arguments, settings, log);
        QCOMPARE(whole.exitCode, 0);
        failing = whole.calls.size() / 2;
        // A copy saved under another name stays in its place when only the
        // sync of the folder that took its name fails (the disk may hold it
        // under that name), and the project saved there writes on there:
        // half-way through the copy made beside its place here.
        if (kind == QLatin1String("Save As in the window")) {
            QList<int> inCopy;
            for (const FailingCall &call : whole.calls) {
                if (call.path.contains(QLatin1String("/.Copy.folia.saving")))
                    inCopy << call.number;
            }
            failing = inCopy.value(inCopy.size() / 2);
        }
        // A template, and a new project made from one, half-way through
        // what is made in the staging folder.
        const QString staged =
            kind == QLatin1String("Save As Template")            ? QStringLiteral(".foliatemplate.template-")
            : kind == QLatin1String("New Project from template") ? QStringLiteral("/.New.folia.unpacking-")
                                                                 : QString();
        if (!staged.isEmpty()) {
            QList<int> inStaging;
            for (const FailingCall &call : whole.calls) {
                if (call.path.contains(staged))
                    inStaging << call.number;
            }
            failing = inStaging.value(inStaging.size() / 2);
        }
        QVERIFY(failing > 1);
        QDir(root + QStringLiteral("/backups")).removeRecursively();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/backups")));
    }
    // That write under the backups' folder finds the disk full.
    settings.insert(QStringLiteral("FOLFAULT_FAIL"), QString::number(failing));
    settings.insert(QStringLiteral("FOLFAULT_ERRNO"), QStringLiteral("ENOSPC"));
    const FailingCallsRun run = runWithFailingCalls(arguments, settings, log);
    QFile::remove(log);
    QVERIFY(run.ended);
    QStringList injected;
    for (const FailingCall &call : run.calls) {
        if (call.outcome == QLatin1String("injected"))
            injected << call.call + QLatin1Char(' ') + call.path;
    }
    QVERIFY2(run.exitCode == 4, qPrintable(injected.join(' '))); // not made
    QCOMPARE(run.injected(), 1);
    const QString shown = run.said(QStringLiteral("box"));
    QVERIFY2(shown.startsWith(title), qPrintable(shown));
    // The earlier build's copy rewrites its zipped copies of the project file
    // under the copy's name first: a disk full at that first write is told
    // as full, like any other.
    QVERIFY2(shown.endsWith(advice.arg(where)), qPrintable(shown + QLatin1Char('\n') + injected.join(' ')));
    QVERIFY2(!shown.contains(QLatin1String("/.")), qPrintable(shown));
    // What could not be done is said once, not again among the reasons.
    const int opening = shown.indexOf(QLatin1String("Could not "));
    QVERIFY2(opening >= 0, qPrintable(shown));
    const QString said = shown.mid(opening, shown.indexOf(QLatin1String(". "), opening) + 1 - opening);
    QVERIFY2(shown.count(said) == 1, qPrintable(shown));
    // An archive is named as the file it is, never as a folder holding the
    // project: what could not be put into it is named as its entry.
    if (kind == QLatin1String("backup ZIP")) {
        const QString archive = root + QStringLiteral("/backups/Copy.zip");
        QVERIFY2(!shown.contains(archive + QLatin1Char('/')), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral(" to %1.").arg(archive)), qPrintable(shown));
        if (shown.contains(QLatin1String(" Novel.folia")))
            QVERIFY2(
                shown.contains(QStringLiteral(" Novel.folia (to go into the archive %1)").arg(archive)) ||
                    shown.contains(
                        QStringLiteral(" Novel.folia/Files (to go into the archive %1)").arg(archive)),
                qPrintable(shown));
    }
    QCOMPARE(entriesOf(where), QStringList());
}

void tst_EveryCopyOpens::aCopyNamesTheOtherProgramsFilesAfterItsOwn_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("madeByEarlier"); // the project's file named after its folder
    QTest::addColumn<QString>("kind");

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        // Either program opens a project of the other's making.
        for (const bool madeByEarlier : {false, true}) {
            const char *made = madeByEarlier ? "made by the earlier build" : "made by the main program";
            for (const char *kind : {"Save As", "backup folder", "backup ZIP", "template"})
                QTest::addRow("%s, a project %s, %s", program, made, kind)
                    << earlier << madeByEarlier << QString::fromLatin1(kind);
        }
    }
}

// A save that met another program's keeps that program's project file
// beside the project's own, named after it ("<project file>.other", then
// ".2.other"...). A copy carries them under its own project file's name,
// each with its bytes, so that they name the file they stand beside; the
// project keeps its own. A template carries none into the projects made
// from it: they are no part of a new project.
void tst_EveryCopyOpens::aCopyNamesTheOtherProgramsFilesAfterItsOwn()
{
    QFETCH(bool, earlier);
    QFETCH(bool, madeByEarlier);
    QFETCH(QString, kind);
    const QString path = m_root->filePath(QStringLiteral("Novel.folia"));
    {
        useProgram(madeByEarlier);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made = makeProject(format, path);
        QVERIFY(made && made->save(true));
    }
    useProgram(earlier);
    const QString projectFile = QFileInfo(findProjectFile(QDir(path))).fileName();
    const QMap<QString, QByteArray> kept{{QStringLiteral(".other"), "first kept"},
                                         {QStringLiteral(".2.other"), "second kept"}};
    const auto bytesOf = [](const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        QFile file(path + QLatin1Char('/') + projectFile + it.key());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size());
    }
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QString copy = makeCopy(format, model.get(), kind, m_root->path());
    QVERIFY2(!copy.isEmpty(), qPrintable(boxes.join('\n') + format.lastError()));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    model.reset();

    const QString copyFile = QFileInfo(findProjectFile(QDir(copy))).fileName();
    QVERIFY(QFileInfo::exists(copy + QLatin1Char('/') + copyFile));
    QMap<QString, QByteArray> found;
    for (const QString &name : QDir(copy).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden))
        found.insert(name, bytesOf(copy + QLatin1Char('/') + name));
    QMap<QString, QByteArray> expected;
    if (kind != QLatin1String("template")) {
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            expected.insert(copyFile + it.key(), it.value());
    }
    QCOMPARE(found, expected);
    // The project keeps its own.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QCOMPARE(bytesOf(path + QLatin1Char('/') + projectFile + it.key()), it.value());
}

void tst_EveryCopyOpens::aCopyOntoAProjectKeepsTheWritersFiles_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QStringList>("writers"); // files of the writer's in the project replaced
    QTest::addColumn<QString>("named");       // empty: the copy takes the project's place

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, only the project's own", program) << earlier << QStringList{} << "";
        QTest::addRow("%s, a file beside the project's", program)
            << earlier << QStringList{"my-notes.txt"} << "my-notes.txt";
        QTest::addRow("%s, a file among the documents", program)
            << earlier << QStringList{"Files/Docs/my-draft.txt"} << "Files/Docs/my-draft.txt";
        QTest::addRow("%s, a folder of the writer's in Files", program)
            << earlier << QStringList{"Files/Mine/keep.txt"} << "Files/Mine";
        QTest::addRow("%s, among the snapshots and settings", program)
            << earlier << QStringList{"Snapshots/mysnap.txt", "Settings/.mine", "Files/ProjectNotes/todo.txt"}
            << "Files/ProjectNotes/todo.txt, Settings/.mine, Snapshots/mysnap.txt";
    }
}

// Save As onto a project replaces only what that project wrote: files of the
// writer's anywhere in it are named and the project is left as it was.
void tst_EveryCopyOpens::aCopyOntoAProjectKeepsTheWritersFiles()
{
    QFETCH(bool, earlier);
    QFETCH(QStringList, writers);
    QFETCH(QString, named);
    useProgram(earlier);
    FOLProjectFolderFormat format;
    const QString target = m_root->filePath(QStringLiteral("Copy.folia"));
    {
        std::unique_ptr<FOLProjectModel> old = makeProject(format, target);
        QVERIFY(old && old->save(true));
    }
    for (const QString &name : writers) {
        QVERIFY(QDir().mkpath(QFileInfo(target + '/' + name).absolutePath()));
        QFile mine(target + '/' + name);
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    }
    const QStringList before = entriesOf(target);
    std::unique_ptr<FOLProjectModel> model =
        makeProject(format, m_root->filePath(QStringLiteral("Novel.folia")));
    QVERIFY(model);
    const QMap<QString, QString> documents = documentsOf(model.get());

    QCOMPARE(model->saveAs(target), named.isEmpty());
    if (named.isEmpty()) {
        model.reset();
        FOLProjectFolderFormat again;
        std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(target, QString(), nullptr));
        QVERIFY2(opened, qPrintable(again.lastError()));
        QCOMPARE(documentsOf(opened.get()), documents);
        return;
    }
    QVERIFY2(format.lastError().contains(QStringLiteral("holds files that are not the project's: ") + named +
                                         QStringLiteral(".")),
             qPrintable(format.lastError()));
    QCOMPARE(entriesOf(target), before);
    for (const QString &name : writers)
        QCOMPARE(QFileInfo(target + '/' + name).size(), 4);
    // Nothing of a staging was left beside it (the writer's hidden file aside).
    QCOMPARE(hiddenOf(entriesOf(m_root->path())).filter(QStringLiteral("/.mine")).size(),
             hiddenOf(entriesOf(m_root->path())).size());
}

void tst_EveryCopyOpens::aCopyReplacesAProjectEitherProgramWrote_data()
{
    QTest::addColumn<bool>("madeEarlier");  // the program that wrote the project replaced
    QTest::addColumn<bool>("savedEarlier"); // the program whose Save As replaces it
    QTest::addColumn<QString>("writers");   // a file of the writer's put in it
    QTest::addColumn<QString>("named");     // empty: the copy takes the project's place
    QTest::addColumn<bool>("lost");         // the project replaced is a copy of one with unreadable files
    QTest::addColumn<bool>("cut");          // a save of a new item into it was killed part-way
    QTest::addColumn<bool>("notesUnread");  // its notes' index no longer reads

    for (const bool madeEarlier : {false, true}) {
        for (const bool savedEarlier : {false, true}) {
            const char *made = madeEarlier ? "the earlier build's" : "the main program's";
            const char *saved = savedEarlier ? "the earlier build" : "the main program";
            QTest::addRow("%s project, by %s", made, saved) << madeEarlier << savedEarlier << ""
                                                            << "" << false << false << false;
            QTest::addRow("%s project with the writer's file among the documents' records, by %s", made,
                          saved)
                << madeEarlier << savedEarlier << "Files/Docs/docs.files.txt"
                << "Files/Docs/docs.files.txt" << false << false << false;
            QTest::addRow("%s project with the writer's file beside its project file, by %s", made, saved)
                << madeEarlier << savedEarlier << "Copy.foliax.txt"
                << "Copy.foliax.txt" << false << false << false;
            // Named as the project names its files, but none it wrote:
            // the writer's copies of a text (a word is no random suffix of
            // a file being saved), a text no item lists, and snapshots of
            // an item the project does not have.
            for (const char *file :
                 {"Files/Docs/3.rtf.bak", "Files/Docs/3.rtf.orig", "Files/Docs/3.rtf.backup",
                  "Files/Docs/3_notes.rtf.old", "Files/Docs/99.rtf", "Files/Docs/99_notes.rtf",
                  "Files/Docs/.3.rtf.staged.bak", "Files/ProjectNotes/Note-77.rtf",
                  "Files/ProjectNotes/Note-77.rtf.missing"}) {
                QTest::addRow("%s project with the writer's %s, by %s", made, file, saved)
                    << madeEarlier << savedEarlier << file << file << false << false << false;
            }
            QTest::addRow("%s project with snapshots of an item it does not have, by %s", made, saved)
                << madeEarlier << savedEarlier << "Snapshots/77.snapshots/index.xml"
                << "Snapshots/77.snapshots" << false << false << false;
            // Its copy of a project whose text and project note could not
            // be read holds the notes that say they are missing.
            QTest::addRow("%s copy of a project with unreadable files, by %s", made, saved)
                << madeEarlier << savedEarlier << ""
                << "" << true << false << false;
            // A save of the project's own, killed once it staged the text
            // of an item that no project file lists yet: that file is the
            // project's, and only the writer's own are named.
            QTest::addRow("%s project with a save killed part-way, by %s", made, saved)
                << madeEarlier << savedEarlier << ""
                << "" << false << true << false;
            QTest::addRow("%s project with a save killed part-way and the writer's file, by %s", made, saved)
                << madeEarlier << savedEarlier << "my-notes.txt"
                << "my-notes.txt" << false << true << false;
            // Which notes are the project's is not known: the files under
            // notes' names are named, and stay.
            QTest::addRow("%s project whose notes' index does not read, by %s", made, saved)
                << madeEarlier << savedEarlier << ""
                << "" << false << false << true;
        }
    }
}

// A project as either program writes it is the project's through and
// through: Save As by either program replaces it (the window asks first, as
// for any project), and never takes a file the program wrote for one of the
// writer's. A file of the writer's beside them is still named, and kept.
void tst_EveryCopyOpens::aCopyReplacesAProjectEitherProgramWrote()
{
    QFETCH(bool, madeEarlier);
    QFETCH(bool, savedEarlier);
    QFETCH(QString, writers);
    QFETCH(QString, named);
    QFETCH(bool, lost);
    QFETCH(bool, cut);
    QFETCH(bool, notesUnread);
    if (cut && failingCallsLibrary().isEmpty())
        QSKIP("The failing-calls library was not built.");
    const QString target = m_root->filePath(QStringLiteral("Copy.folia"));
    useProgram(madeEarlier);
    if (lost) {
        const QString source = m_root->filePath(QStringLiteral("Lost.folia"));
        QVERIFY(writeProjectAsAWriterWould(source));
        int second = 0;
        {
            FOLProjectFolderFormat format;
            std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(source, QString(), nullptr));
            QVERIFY(model);
            second = model->identity(model->index(1, 0, model->draftFolderIndex()));
        }
        QVERIFY(QFile::setPermissions(source + QStringLiteral("/Files/Docs/%1.rtf").arg(second), {}));
        const QDir notes(source + QStringLiteral("/Files/ProjectNotes"));
        const QStringList noteFiles = notes.entryList({QStringLiteral("Note-*.rtf")}, QDir::Files);
        QVERIFY(!noteFiles.isEmpty());
        QVERIFY(QFile::setPermissions(notes.filePath(noteFiles.first()), {}));
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(source, QString(), nullptr));
        QVERIFY(model);
        QVERIFY2(model->saveAs(target), qPrintable(format.lastError()));
        model.reset();
        // What the lost files' copies would be, told by notes of their own.
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/Files/Docs/%1.text.missing").arg(second)));
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/Files/ProjectNotes/") + noteFiles.first() +
                                  QStringLiteral(".missing")));
        boxes.clear();
    } else {
        QVERIFY(writeProjectAsAWriterWould(target));
    }
    // What each program keeps of its own is there to be replaced.
    QCOMPARE(QFileInfo::exists(target + QStringLiteral("/Files/Docs/docs.files")), madeEarlier);
    QCOMPARE(QFileInfo::exists(target + QStringLiteral("/Files/Docs/docs.checksum")), !madeEarlier);
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/Files/ProjectNotes/index.xml")));
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/Snapshots/3.snapshots/index.xml")));
    QString staged;
    if (cut) {
        staged = cutSaveOfANewItemShort(target, madeEarlier);
        QVERIFY2(!staged.isEmpty(), "no cut left the text of the new item staged");
    }
    if (notesUnread) {
        // Broken off before the first note it lists.
        QFile index(target + QStringLiteral("/Files/ProjectNotes/index.xml"));
        QVERIFY(index.open(QIODevice::ReadWrite));
        const QByteArray bytes = index.readAll();
        QVERIFY(bytes.contains("<Note "));
        QVERIFY(index.resize(bytes.indexOf("<Note ") + 3));
        index.close();
        QStringList notes;
        for (const QString &note : QDir(target + QStringLiteral("/Files/ProjectNotes"))
                                       .entryList({QStringLiteral("Note-*.rtf")}, QDir::Files, QDir::Name))
            notes << QStringLiteral("Files/ProjectNotes/") + note;
        QVERIFY(!notes.isEmpty());
        named = notes.join(QStringLiteral(", "));
    }
    if (!writers.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(target + QLatin1Char('/') + writers).absolutePath()));
        QFile mine(target + QLatin1Char('/') + writers);
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    }
    const QStringList before = entriesOf(target);

    useProgram(savedEarlier);
    QCOMPARE(FOLProjectFolderFormat::othersInProject(target),
             named.isEmpty() ? QStringList() : named.split(QStringLiteral(", ")));
    QCOMPARE(FOLProjectFolderFormat::placeTaken(target),
             named.isEmpty() ? FOLProjectFolderFormat::PlaceTaken::ByProject
                             : FOLProjectFolderFormat::PlaceTaken::ByProjectWithOthers);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model =
        makeProject(format, m_root->filePath(QStringLiteral("Novel.folia")));
    QVERIFY(model);
    const QMap<QString, QString> documents = documentsOf(model.get());

    const bool saved = model->saveAs(target);
    QVERIFY2(saved == named.isEmpty(), qPrintable(format.lastError()));
    if (!named.isEmpty()) {
        QVERIFY2(format.lastError().contains(QStringLiteral("holds files that are not the project's: ") +
                                             named + QStringLiteral(".")),
                 qPrintable(format.lastError()));
        QCOMPARE(entriesOf(target), before);
        if (!writers.isEmpty())
            QCOMPARE(QFileInfo(target + QLatin1Char('/') + writers).size(), 4);
        if (notesUnread) {
            QVERIFY2(
                format.lastError().contains(
                    QStringLiteral("The list of the project's notes, %1/Files/ProjectNotes/index.xml, cannot "
                                   "be read: the notes' files among them may be the project's own, but which "
                                   "notes it has is not known.")
                        .arg(target)),
                qPrintable(format.lastError()));
            for (const QString &note : named.split(QStringLiteral(", ")))
                QVERIFY(QFileInfo(target + QLatin1Char('/') + note).size() > 0);
        }
        return;
    }
    model.reset();
    if (cut)
        QVERIFY(!QFileInfo::exists(target + QLatin1Char('/') + staged));
    // The copy alone stands there, under the name the saving program reads.
    QCOMPARE(QDir(target).entryList({QStringLiteral("*.foliax")}, QDir::Files),
             QStringList{savedEarlier ? QStringLiteral("Copy.foliax") : QStringLiteral("project.foliax")});
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/Snapshots/3.snapshots")));
    QCOMPARE(hiddenOf(entriesOf(m_root->path())), QStringList());
    FOLProjectFolderFormat again;
    std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(target, QString(), nullptr));
    QVERIFY2(opened, qPrintable(again.lastError()));
    QCOMPARE(documentsOf(opened.get()), documents);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
}

void tst_EveryCopyOpens::whatIsTheProjectsFollowsItsProjectFiles_data()
{
    QTest::addColumn<bool>("earlier");           // the program that looks
    QTest::addColumn<QByteArray>("projectFile"); // the project file in use
    QTest::addColumn<QByteArray>("notesIndex");  // Files/ProjectNotes/index.xml, when not empty
    QTest::addColumn<QString>("aside");          // a further file of the program's ("%1": the project file)
    QTest::addColumn<QByteArray>("asideBytes");  // what it holds ("%1" as above)
    QTest::addColumn<QString>("file");           // put in the project
    QTest::addColumn<bool>("projects");

    const QByteArray lists = "<FolianterProject><Binder><BinderItem ID=\"0\" Type=\"DraftFolder\"><Children>"
                             "<BinderItem ID=\"3\" Type=\"Text\"><Title>One</Title></BinderItem>"
                             "<BinderItem ID=\"7\" Type=\"Image\"><MetaData><FileExtension>tar.gz"
                             "</FileExtension></MetaData></BinderItem></Children></BinderItem>"
                             "</Binder></FolianterProject>";
    const QByteArray damaged = lists.left(lists.size() / 2);
    const QByteArray other = "<FolianterProject><Binder><BinderItem ID=\"99\" Type=\"Text\"/></Binder>"
                             "</FolianterProject>";
    const QByteArray notes = "<?xml version=\"1.0\"?><ProjectNotes Version=\"1.0\">"
                             "<Note ID=\"5\"><Title>Plan</Title></Note></ProjectNotes>";
    const QByteArray otherNotes = "<?xml version=\"1.0\"?><ProjectNotes Version=\"1.0\">"
                                  "<Note ID=\"6\"><Title>Cast</Title></Note></ProjectNotes>";
    // Note 5 whole, and the index broken off in note 6.
    const QByteArray brokenNotes = "<?xml version=\"1.0\"?><ProjectNotes Version=\"1.0\">"
                                   "<Note ID=\"5\"><Title>Plan</Title></Note><Note ID=\"6\"><Tit";
    // A save cut short after its record was made, before the project file
    // listing the new item 12 took its place.
    const QByteArray record = "Folianter save record 1\nFiles/Docs/12.rtf\n%1\nend 2\n";
    struct Row
    {
        const char *name;
        QByteArray projectFile;
        QByteArray notesIndex;
        QString aside;
        QByteArray asideBytes;
        QString file;
        bool projects;
    };
    const QList<Row> rows{
        {"a listed item's text", lists, notes, "", "", "Files/Docs/3.rtf", true},
        {"a listed item's imported file", lists, notes, "", "", "Files/Docs/7.tar.gz", true},
        {"a listed item's file under another extension", lists, notes, "", "", "Files/Docs/7.gz", false},
        {"a text no item lists", lists, notes, "", "", "Files/Docs/99.rtf", false},
        {"a text an item of a copy kept aside lists", lists, notes, "%1.other", other, "Files/Docs/99.rtf",
         true},
        {"a listed item's snapshots", lists, notes, "", "", "Snapshots/3.snapshots/index.xml", true},
        // What a project file that cannot be read lists is not known: an
        // item's exact names are the project's, and nothing more.
        {"a text, by an unreadable project file", damaged, notes, "", "", "Files/Docs/99.rtf", true},
        {"a writer's copy of a text, by an unreadable project file", damaged, notes, "", "",
         "Files/Docs/3.rtf.bak", false},
        {"snapshots, by an unreadable project file", damaged, notes, "", "",
         "Snapshots/77.snapshots/index.xml", true},
        {"a folder in the snapshots of an item, by an unreadable project file", damaged, notes, "", "",
         "Snapshots/77.snapshots/old/index.xml", false},
        // A save stages an item's files before the project file that lists
        // it takes its place, and may be cut short at any point.
        {"a text a save staged for an item not listed yet", lists, notes, "", "", "Files/Docs/.12.rtf.staged",
         true},
        {"the file a staged text was being written as", lists, notes, "", "",
         "Files/Docs/.12.rtf.staged.Qx3bZ9", true},
        {"notes a save staged for an item not listed yet", lists, notes, "", "",
         "Files/Docs/.12_notes.rtf.staged", true},
        {"the checksums a save staged", lists, notes, "", "", "Files/Docs/.docs.checksum.staged", true},
        {"a text the record of a save cut short puts in place", lists, notes, "Files/save.journal", record,
         "Files/Docs/12.rtf", true},
        {"a text listed by the project file a save staged", lists, notes, ".%1.staged", other,
         "Files/Docs/99.rtf", true},
        {"a writer's file named like a staged text", lists, notes, "", "", "Files/Docs/.3.rtf.staged.bak",
         false},
        {"the file a staged text was being written as, in small letters", lists, notes, "", "",
         "Files/Docs/.3.rtf.staged.qxbzmw", true},
        {"a writer's file named like a staged text, and more", lists, notes, "", "",
         "Files/Docs/.3.rtf.staged.backup.txt", false},
        {"a writer's file named like a staged file of its own", lists, notes, "", "",
         "Files/Docs/.mine.txt.staged", false},
        {"a staged imported file, which no save writes", lists, notes, "", "", "Files/Docs/.7.tar.gz.staged",
         false},
        {"a staged file among snapshots, where no save stages", lists, notes, "", "",
         "Snapshots/3.snapshots/.index.xml.staged", false},
        // The notes the index lists are the project's, and no others.
        {"a listed note", lists, notes, "", "", "Files/ProjectNotes/Note-5.rtf", true},
        {"the note that says a listed note is missing", lists, notes, "", "",
         "Files/ProjectNotes/Note-5.rtf.missing", true},
        {"a listed note kept as damaged", lists, notes, "", "", "Files/ProjectNotes/Note-5.rtf.damaged",
         true},
        {"a writer's copy of a listed note", lists, notes, "", "", "Files/ProjectNotes/Note-5.rtf.bak",
         false},
        {"a note the index does not list", lists, notes, "", "", "Files/ProjectNotes/Note-6.rtf", false},
        {"the note that says an unlisted note is missing", lists, notes, "", "",
         "Files/ProjectNotes/Note-6.rtf.missing", false},
        {"a note, without an index", lists, "", "", "", "Files/ProjectNotes/Note-5.rtf", false},
        // Which notes an index that cannot be read lists is not known:
        // their files are named, never taken for the project's.
        {"a note, by an index that cannot be read", lists, notes.left(notes.indexOf("<Note")) + "<No", "", "",
         "Files/ProjectNotes/Note-5.rtf", false},
        {"a note listed before the index breaks off", lists, brokenNotes, "", "",
         "Files/ProjectNotes/Note-5.rtf", true},
        {"a note named after the index breaks off", lists, brokenNotes, "", "",
         "Files/ProjectNotes/Note-6.rtf", false},
        {"a note of an index in another form", lists,
         QByteArray(notes).replace("Version=\"1.0\"", "Version=\"9.0\""), "", "",
         "Files/ProjectNotes/Note-5.rtf", false},
        {"a note listed by the index a save staged", lists, notes, "Files/ProjectNotes/.index.xml.staged",
         otherNotes, "Files/ProjectNotes/Note-6.rtf", true},
        {"a note listed by the index kept as damaged", lists, notes, "Files/ProjectNotes/index.xml.damaged",
         otherNotes, "Files/ProjectNotes/Note-6.rtf", true},
        {"a note a save staged before the index lists it", lists, notes, "", "",
         "Files/ProjectNotes/.Note-6.rtf.staged", true},
        {"a staged note, by an index that cannot be read", lists, brokenNotes, "", "",
         "Files/ProjectNotes/.Note-6.rtf.staged", true},
    };
    for (const bool earlier : {false, true}) {
        for (const Row &row : rows) {
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", row.name)
                << earlier << row.projectFile << row.notesIndex << row.aside << row.asideBytes << row.file
                << row.projects;
        }
    }
}

// Which of a project folder's files are the project's follows what its
// project files and its notes' index list, as far as they can be read, and
// what a save cut short staged or recorded; to either program.
void tst_EveryCopyOpens::whatIsTheProjectsFollowsItsProjectFiles()
{
    QFETCH(bool, earlier);
    QFETCH(QByteArray, projectFile);
    QFETCH(QByteArray, notesIndex);
    QFETCH(QString, aside);
    QFETCH(QByteArray, asideBytes);
    QFETCH(QString, file);
    QFETCH(bool, projects);
    useProgram(earlier);
    const QString target = m_root->filePath(QStringLiteral("Copy.folia"));
    // Named after its folder by the earlier build.
    const QString projectFileName =
        earlier ? QStringLiteral("Copy.foliax") : QStringLiteral("project.foliax");
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    QVERIFY(write(target + QLatin1Char('/') + projectFileName, projectFile));
    if (!notesIndex.isEmpty())
        QVERIFY(write(target + QStringLiteral("/Files/ProjectNotes/index.xml"), notesIndex));
    if (!aside.isEmpty())
        QVERIFY(
            write(target + QLatin1Char('/') + QString(aside).replace(QStringLiteral("%1"), projectFileName),
                  QByteArray(asideBytes).replace("%1", projectFileName.toUtf8())));
    QVERIFY(write(target + QStringLiteral("/Files/Docs/3.rtf"), "{\\rtf1 One}"));
    QVERIFY(write(target + QLatin1Char('/') + file, "mine"));
    QCOMPARE(QFileInfo(findProjectFile(QDir(target))).fileName(), projectFileName);

    const QStringList others = FOLProjectFolderFormat::othersInProject(target);
    QVERIFY2(projects ? others.isEmpty() : others.size() == 1 && file.startsWith(others.first()),
             qPrintable(others.join(QStringLiteral(", "))));
}

void tst_EveryCopyOpens::aTemplateTooLargeSaysByHowMuchAndWhy_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("main program") << false;
    QTest::newRow("earlier build") << true;
}

// A template too large for either program to open again is not written,
// and the writer learns the limit, how far the project is past it, which
// files make it large, and what to do.
void tst_EveryCopyOpens::aTemplateTooLargeSaysByHowMuchAndWhy()
{
    QFETCH(bool, earlier);
    useProgram(earlier);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model =
        makeProject(format, m_root->filePath(QStringLiteral("Novel.folia")));
    QVERIFY(model);
    QVERIFY(model->save(true));
    // A film in the item "Second", which no packing makes smaller.
    const QModelIndex second = model->index(1, 0, model->draftFolderIndex());
    const QString film = QStringLiteral("Files/Docs/%1.mov").arg(model->identity(second));
    {
        QFile file(m_root->filePath(QStringLiteral("Novel.folia/") + film));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QRandomGenerator random(76);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (int mebibyte = 0; mebibyte < 130; ++mebibyte) {
            random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
            QCOMPARE(file.write(chunk), qint64(chunk.size()));
        }
    }
    const QString templateFile = m_root->filePath(QStringLiteral("Novel.foliatemplate"));

    QVERIFY(!model->saveAsTemplate(templateFile));
    const QString said = format.lastError();
    QVERIFY2(said.startsWith(QStringLiteral("The project is too large to be saved as a template: packed, its "
                                            "files take 130.")),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("a template holds at most 127.50 MiB. Its largest files: ") + film +
                           QStringLiteral(" (130.00 MiB, \"Second\"). A template is the start")),
             qPrintable(said));
    QVERIFY2(
        said.contains(QStringLiteral("leave large research files (pictures, sound, video, PDF) out of it")),
        qPrintable(said));
    QVERIFY(!QFileInfo::exists(templateFile));
    QCOMPARE(hiddenOf(entriesOf(m_root->path())), QStringList());
}

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], ChildOption) == 0)
        return runChild(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], SaveChildOption) == 0)
        return runSaveChild(argc, argv);
    QApplication app(argc, argv);
    tst_EveryCopyOpens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_everycopyopens.moc"
