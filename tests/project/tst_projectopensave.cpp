#include "diskcalls.h"
#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "folfilestamp.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folsavefile.h"
#include "foltextdocument.h"
#include "folziparchive.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Whole projects on disk: opening a folder (new, good, or with a damaged
// project file that falls back on its copies), saving, Save As, copies for
// backups, removing, and closing.
class tst_ProjectOpenSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newFolderBecomesProjectAndFirstSaveWrites();
    void goodOpenRenewsBackupOnly();
    void unreadableProjectFileOpensFromCopy_data();
    void unreadableProjectFileOpensFromCopy();
    void pipesAndDevicesAreNotRead_data();
    void pipesAndDevicesAreNotRead();
    void damagedFileKeptUnderFreeName();
    void documentsTheCopyDoesNotListAreGathered();
    void failedOpensChangeNothing_data();
    void failedOpensChangeNothing();
    void noProjectIsMadeWithoutAName_data();
    void noProjectIsMadeWithoutAName();
    void saveWritesOnlyWhenModifiedOrForced();
    void saveRewritesOnlyWhatChanged_data();
    void saveRewritesOnlyWhatChanged();
    void openingAndSavingChangesNoByte();
    void textsCutShortNeverStopTheSave();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void everyFailureOfASaveIsListed();
    void saveAsMovesToCompleteNewFolder();
    void saveAsReplacesAnotherProjectWhole();
    void saveAsMakesTheCopyDurableBeforeItTakesItsPlace_data();
    void saveAsMakesTheCopyDurableBeforeItTakesItsPlace();
    void saveAsRescuesAProjectOfReadOnlyFiles();
    void saveAsRefusesNestedFolders_data();
    void saveAsRefusesNestedFolders();
    void copyForBackupLeavesProjectAsItWas();
    void copyProjectRenamesProjectFile();
    void aCopyCutShortLeavesNoHalfFile();
    void removingNeverFollowsLinks();
    void closingSavesAndDropsOnlyOwnLock();

private:
    struct Box
    {
        QString text;
        QString informative;
    };
    // A project saved once, all on disk: Draft(0) > Scene(3, "First words."), Research(1), Trash(2).
    std::unique_ptr<FOLProjectModel> makeProject(const QString &path);
    static void type(FOLProjectModel *model, int ID, const QString &text);
    static QString storedText(const QString &path, int ID);
    static QByteArray fileBytes(const QString &fileName);
    // Every file below the folder with its bytes (links by their target).
    static QMap<QString, QByteArray> folderContents(const QString &folder);
    static QStringList hiddenEntries(const QString &folder);

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    QList<Box> m_boxes;
};

void tst_ProjectOpenSave::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << Box{box->text(), box->informativeText()};
        return QMessageBox::Ok;
    });
}

void tst_ProjectOpenSave::init()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 2);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
    m_boxes.clear();
}

void tst_ProjectOpenSave::cleanup()
{
    for (const QString &name :
         QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QVERIFY(removeDirectoryRecursively(m_dir.filePath(name)));
}

std::unique_ptr<FOLProjectModel> tst_ProjectOpenSave::makeProject(const QString &path)
{
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return model;
    type(model.get(), 3, "First words.");
    model->setTitle(model->indexForIdentity(3), "Scene");
    if (!model->save())
        model.reset();
    // Its zipped copy as well, which the save leaves to the background.
    m_format.waitForBackgroundWrites();
    return model;
}

void tst_ProjectOpenSave::type(FOLProjectModel *model, int ID, const QString &text)
{
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(ID));
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    model->releaseDocument(document);
}

QString tst_ProjectOpenSave::storedText(const QString &path, int ID)
{
    FOLProjectFolderFormat format;
    FOLTextDocument document;
    if (!QFile::exists(docsPathOf(path).filePath(documentFileName(ID, FOLTextDocument::MainText))))
        return "<no file>";
    format.readDocumentFile(path, ID, &document);
    return document.toPlainText();
}

QByteArray tst_ProjectOpenSave::fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QMap<QString, QByteArray> tst_ProjectOpenSave::folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            contents.insert(name, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            contents.insert(name + "/", QByteArray());
        else
            contents.insert(name, fileBytes(path));
    }
    return contents;
}

QStringList tst_ProjectOpenSave::hiddenEntries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
        .filter(QRegularExpression("^\\."));
}

void tst_ProjectOpenSave::newFolderBecomesProjectAndFirstSaveWrites()
{
    const QString path = m_dir.filePath("Novel.folia");
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(model->path(), path);
    QCOMPARE(model->projectName(), QString("Novel"));
    QCOMPARE(model->title(model->draftFolderIndex()), QString("Draft"));
    QVERIFY(model->indexForIdentity(3).isValid());
    QVERIFY(model->projectSettings());
    QVERIFY(m_boxes.isEmpty());
    // A new project is not on disk yet: the autosave writes it.
    QVERIFY(model->isModified());
    QVERIFY(model->isAutosavePending());
    const QString projectFile = path + "/project.foliax";
    QVERIFY(!QFile::exists(projectFile));

    QVERIFY(model->save());
    QCOMPARE(readFormatVersion(path), 16);
    QVERIFY(QFileInfo(projectFile).isFile());
    // The zipped copy is made after the save returned.
    m_format.waitForBackgroundWrites();
    QByteArray copy;
    QVERIFY(FOLProjectFolderFormat::readZipFile(path + "/Files/binder.autosave", "project.foliax", &copy));
    QCOMPARE(copy, fileBytes(projectFile));
    QFile archiveFile(path + "/Files/binder.autosave");
    FOLZipArchive archive(&archiveFile);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QCOMPARE(archive.entries().size(), 1);
    QVERIFY(!QFile::exists(path + "/Files/binder.backup"));

    // Opened again, it is the same project, and unmodified.
    model.reset();
    model.reset(m_format.openProjectFolder(path + "/project.foliax", QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(model->path(), path);
    QVERIFY(!model->isModified());
    QCOMPARE(model->title(model->indexForIdentity(1)), QString("Research"));
}

void tst_ProjectOpenSave::goodOpenRenewsBackupOnly()
{
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path));
    // Another program's copy of the file is as good as ours: only the name counts.
    QVERIFY(QFile::rename(path + "/project.foliax", path + "/Novel.foliax"));
    const QByteArray autosave = fileBytes(path + "/Files/binder.autosave");
    const QByteArray opened = fileBytes(path + "/Novel.foliax");

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(fileBytes(path + "/Files/binder.autosave"), autosave);
    // The copy is made after the open returned, of the file as it was read:
    // a save that replaces the file meanwhile does not reach it.
    model->setTitle(model->indexForIdentity(3), "Scene, retitled");
    QVERIFY(model->save());
    QVERIFY(fileBytes(path + "/Novel.foliax") != opened);
    m_format.waitForBackgroundWrites();
    QByteArray backup;
    QVERIFY(FOLProjectFolderFormat::readZipFile(path + "/Files/binder.backup", "Novel.foliax", &backup));
    QCOMPARE(backup, opened);
}

void tst_ProjectOpenSave::unreadableProjectFileOpensFromCopy_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<bool>("dropAutosave");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<bool>("keepsDamaged");

    QTest::newRow("empty") << QByteArray("") << false << "binder.autosave" << true;
    QTest::newRow("not XML") << QByteArray("\x01\x02garbage") << false << "binder.autosave" << true;
    QTest::newRow("cut short") << QByteArray("cut") << false << "binder.autosave" << true;
    QTest::newRow("autosave gone as well") << QByteArray("") << true << "binder.backup" << true;
    QTest::newRow("a folder in its place") << QByteArray("folder") << false << "binder.autosave" << false;
    QTest::newRow("deleted") << QByteArray("deleted") << false << "binder.autosave" << false;
}

void tst_ProjectOpenSave::unreadableProjectFileOpensFromCopy()
{
    QFETCH(QByteArray, damage);
    QFETCH(bool, dropAutosave);
    QFETCH(QString, copy);
    QFETCH(bool, keepsDamaged);

    const QString path = m_dir.filePath("Novel.folia");
    {
        auto model = makeProject(path);
        QVERIFY(model);
        // The backup holds the scene's first title, the autosave the second.
        model.reset(m_format.openProjectFolder(path, QString(), nullptr));
        model->setTitle(model->indexForIdentity(3), "Scene, retitled");
        QVERIFY(model->save());
    }
    const QString projectFile = path + "/project.foliax";
    QByteArray damaged;
    if (damage == "folder") {
        QVERIFY(QFile::remove(projectFile));
        QVERIFY(QDir().mkdir(projectFile));
    } else if (damage == "deleted") {
        QVERIFY(QFile::remove(projectFile));
    } else {
        damaged = damage == "cut" ? fileBytes(projectFile).left(700) : damage;
        QFile file(projectFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    if (dropAutosave)
        QVERIFY(QFile::remove(path + "/Files/binder.autosave"));

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    QCOMPARE(model->title(model->indexForIdentity(3)),
             QString(copy == "binder.backup" ? "Scene" : "Scene, retitled"));
    // The writer hears of it, with the copy and the kept file named.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QString("Project Novel Was Recovered."));
    QVERIFY(m_boxes.first().informative.contains(copy));
    // Every file on disk is an item's of the copy: nothing to gather.
    QVERIFY(!m_boxes.first().informative.contains("Research"));
    QCOMPARE(model->rowCount(model->researchFolderIndex()), 0);
    const QString kept = projectFile + ".damaged";
    QCOMPARE(m_boxes.first().informative.contains(kept), keepsDamaged);
    QCOMPARE(QFile::exists(kept), keepsDamaged);
    if (keepsDamaged)
        QCOMPARE(fileBytes(kept), damaged);
    // No copy is renewed from what was read.
    QCOMPARE(QFile::exists(path + "/Files/binder.autosave"), !dropAutosave);

    // The recovered project is written back at the next save, the kept file stays.
    QVERIFY(model->isModified());
    if (damage == "folder") {
        QVERIFY(!model->save());
        QVERIFY(QFileInfo(projectFile).isDir());
        QVERIFY(QDir().rmdir(projectFile));
    }
    QVERIFY(model->save());
    model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(m_boxes.size(), 1);
    if (keepsDamaged)
        QCOMPARE(fileBytes(kept), damaged);
}

void tst_ProjectOpenSave::pipesAndDevicesAreNotRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");

    const QStringList files = {"project.foliax", "Files/Docs/3.rtf", "Files/Docs/3_synopsis.txt",
                               "Files/Docs/3.links", "Files/ProjectNotes/index.xml"};
    for (const QString &file : files) {
        QTest::newRow(qPrintable(file + ", a pipe")) << file << "pipe";
        QTest::newRow(qPrintable(file + ", endless")) << file << "device";
    }
}

// A pipe where a file belongs would keep the open waiting for ever, a link
// to a device that never ends would fill the memory: both read as files
// that cannot be read. A save puts a file in the place of what it writes
// (the synopsis nobody changed is left alone).
void tst_ProjectOpenSave::pipesAndDevicesAreNotRead()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);

    const QString path = m_dir.filePath("Novel.folia");
    {
        auto model = makeProject(path);
        QVERIFY(model);
        model->setSynopsis(model->indexForIdentity(3), "A synopsis.");
        QVERIFY(model->save());
        m_format.waitForBackgroundWrites();
    }
    const QString target = path + "/" + file;
    QVERIFY(QFile::remove(target));
    if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    else
        QVERIFY(QFile::link("/dev/zero", target));

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    // What could be read is all there.
    QCOMPARE(model->title(model->indexForIdentity(3)), QString("Scene"));
    FOLTextDocument *text = model->textDocument(model->indexForIdentity(3));
    QVERIFY(text);
    if (file != "Files/Docs/3.rtf")
        QCOMPARE(text->toPlainText(), QString("First words."));
    model->releaseDocument(text);
    if (file != "Files/Docs/3_synopsis.txt")
        QCOMPARE(model->synopsisText(model->indexForIdentity(3)), QString("A synopsis."));

    // A save writes whole files again, never into the pipe or the device.
    type(model.get(), 3, "Later words.");
    QVERIFY(model->save());
    m_format.waitForBackgroundWrites();
    model.reset();
    if (file != "Files/Docs/3_synopsis.txt")
        QVERIFY(QFileInfo(target).isFile() && !QFileInfo(target).isSymLink());
    QCOMPARE(storedText(path, 3), QString("Later words."));
}

void tst_ProjectOpenSave::damagedFileKeptUnderFreeName()
{
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path));
    const QString projectFile = path + "/project.foliax";
    auto damage = [&](const QByteArray &bytes) {
        QFile file(projectFile);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    // Each open from a copy repairs the project file as the model closes.
    const auto openAndClose = [&] {
        return bool(std::unique_ptr<FOLProjectModel>(m_format.openProjectFolder(path, QString(), nullptr)));
    };
    QVERIFY(damage("first damage"));
    QVERIFY(openAndClose());
    // The same damage once more is kept once.
    QVERIFY(damage("first damage"));
    QVERIFY(openAndClose());
    QVERIFY(damage("second damage"));
    QVERIFY(openAndClose());
    QCOMPARE(m_boxes.size(), 3);
    QCOMPARE(fileBytes(projectFile + ".damaged"), QByteArray("first damage"));
    QCOMPARE(fileBytes(projectFile + ".2.damaged"), QByteArray("second damage"));
    QVERIFY(!QFile::exists(projectFile + ".3.damaged"));
}

// The project file and its autosave copy both unreadable: the project opens
// from the copy made at an earlier open, which lists none of the items made
// since. Their files are still in the folder; they come back as items,
// under their own IDs, gathered in one folder of the Research, and from
// then on the project saves them like any other.
void tst_ProjectOpenSave::documentsTheCopyDoesNotListAreGathered()
{
    const QString path = m_dir.filePath("Novel.folia");
    const QString picture = m_dir.filePath("harbour.png");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture));
    {
        auto model = makeProject(path);
        QVERIFY(model);
        // The open that makes binder.backup: Draft, Scene (3), Research, Trash.
        model.reset(m_format.openProjectFolder(path, QString(), nullptr));
        m_format.waitForBackgroundWrites();
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 2, draft));
        QVERIFY(model->indexForIdentity(4).parent() == draft && model->indexForIdentity(5).parent() == draft);
        type(model.get(), 4, "The storm came at night.\nNobody slept.");
        model->setTitle(model->indexForIdentity(4), "Storm");
        FOLTextDocument *notes = model->notesDocument(model->indexForIdentity(4));
        QTextCursor(notes).insertText("Check the tides.");
        model->releaseDocument(notes);
        QVERIFY(model->takeSnapshot(model->indexForIdentity(4), "Before the rewrite"));
        type(model.get(), 4, "The storm came at night.\nNobody slept, not even the dog.");
        type(model.get(), 5, "Quiet morning.");
        model->setSynopsis(model->indexForIdentity(5), "\n  Ships leave the harbour  \nat dawn.");
        QVERIFY(model->importFiles({picture}, -1, model->researchFolderIndex()));
        QCOMPARE(model->identity(model->index(0, 0, model->researchFolderIndex())), 6);
        QVERIFY(model->save());
        m_format.waitForBackgroundWrites();
    }
    for (const char *file : {"/project.foliax", "/Files/binder.autosave"}) {
        QFile damaged(path + file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("<?xml version=\"1.0\"?><Proj");
    }
    const auto onDisk = [&path] {
        QMap<QString, QByteArray> files = folderContents(path + "/Files/Docs");
        const QMap<QString, QByteArray> snapshots = folderContents(path + "/Snapshots");
        for (auto it = snapshots.cbegin(); it != snapshots.cend(); ++it)
            files.insert("Snapshots/" + it.key(), it.value());
        // Kept with the search index, for the index alone.
        files.remove("docs.checksum");
        return files;
    };
    const QMap<QString, QByteArray> before = onDisk();

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    const QModelIndex research = model->researchFolderIndex();
    QCOMPARE(model->rowCount(research), 1);
    const QModelIndex folder = model->index(0, 0, research);
    const QString folderTitle = model->title(folder);
    QVERIFY2(folderTitle.startsWith("Recovered Documents "), qPrintable(folderTitle));
    QCOMPARE(model->type(folder), BinderItemType::Folder);
    // The writer is told how many and where.
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().informative.contains("binder.backup"));
    QVERIFY2(m_boxes.first().informative.contains(
                 QString("3 documents that the copy does not list were found in the project and put into "
                         "the folder \"%1\" of the Research.")
                     .arg(folderTitle)),
             qPrintable(m_boxes.first().informative));
    // Opening changed no file of theirs.
    QCOMPARE(onDisk(), before);

    const auto checkGathered = [&](FOLProjectModel *project) {
        const QModelIndex gathered = project->index(0, 0, project->researchFolderIndex());
        QCOMPARE(project->rowCount(gathered), 3);
        const QModelIndex storm = project->index(0, 0, gathered);
        const QModelIndex morning = project->index(1, 0, gathered);
        const QModelIndex harbour = project->index(2, 0, gathered);
        QCOMPARE(project->identity(storm), 4);
        QCOMPARE(project->identity(morning), 5);
        QCOMPARE(project->identity(harbour), 6);
        // Named by their first words (a synopsis first), which are theirs.
        QCOMPARE(project->title(storm), QString("The storm came at night."));
        QCOMPARE(project->title(morning), QString("Ships leave the harbour"));
        QCOMPARE(project->title(harbour), QString("Recovered document 3"));
        QCOMPARE(project->type(storm), BinderItemType::Text);
        QCOMPARE(project->type(harbour), BinderItemType::Image);
        QCOMPARE(project->fileExtension(harbour), QString("png"));
        FOLTextDocument *text = project->textDocument(storm);
        QCOMPARE(text->toPlainText(), QString("The storm came at night.\nNobody slept, not even the dog."));
        project->releaseDocument(text);
        FOLTextDocument *stormNotes = project->notesDocument(storm);
        QCOMPARE(stormNotes->toPlainText(), QString("Check the tides."));
        project->releaseDocument(stormNotes);
        QCOMPARE(project->synopsisText(morning), QString("\n  Ships leave the harbour  \nat dawn."));
        QCOMPARE(project->snapshots(storm).size(), 1);
        QCOMPARE(project->snapshots(storm).first().title(), QString("Before the rewrite"));
        // The folder's own ID names no file, and is none of the copy's.
        const int folderID = project->identity(gathered);
        QVERIFY(folderID > 6);
        QVERIFY(!itemFilesExist(path, folderID));
        // What is made next clashes with none of them.
        QVERIFY(project->insertRows(0, 1, project->draftFolderIndex()));
        const int next = project->identity(project->index(0, 0, project->draftFolderIndex()));
        QVERIFY(next > folderID);
        QVERIFY(project->discardItem(project->index(0, 0, project->draftFolderIndex())));
    };
    checkGathered(model.get());

    // Saved, the project lists them; no file of theirs was lost or replaced.
    QVERIFY(model->isModified());
    QVERIFY(model->save());
    m_format.waitForBackgroundWrites();
    const QMap<QString, QByteArray> after = onDisk();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(model->rowCount(model->researchFolderIndex()), 1);
    QCOMPARE(model->title(model->index(0, 0, model->researchFolderIndex())), folderTitle);
    checkGathered(model.get());
}

void tst_ProjectOpenSave::failedOpensChangeNothing_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::newRow("every copy unreadable") << "copies";
    QTest::newRow("project file of another name deleted") << "renamed";
    QTest::newRow("no Files folder") << "files";
}

void tst_ProjectOpenSave::failedOpensChangeNothing()
{
    QFETCH(QString, breakage);
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path));
    const QString projectFile = path + "/project.foliax";
    if (breakage == "copies") {
        for (const QString &name : {projectFile, path + "/Files/binder.autosave"}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        QVERIFY(QFile::copy(path + "/Files/binder.autosave", path + "/Files/binder.backup"));
    } else if (breakage == "renamed") {
        // The copies name Novel.foliax; without it the project file is
        // taken to be project.foliax, which neither copy holds.
        QVERIFY(QFile::rename(projectFile, path + "/Novel.foliax"));
        QVERIFY(m_format.writeZipFile(path, "binder.autosave", path + "/Novel.foliax"));
        QVERIFY(m_format.writeZipFile(path, "binder.backup", path + "/Novel.foliax"));
        QVERIFY(QFile::remove(path + "/Novel.foliax"));
    } else {
        QVERIFY(removeDirectoryRecursively(path + "/Files"));
    }
    const auto before = folderContents(path);
    m_boxes.clear();
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(!model);
    QVERIFY(!m_format.lastError().isEmpty());
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(folderContents(path), before);
}

void tst_ProjectOpenSave::noProjectIsMadeWithoutAName_data()
{
    QTest::addColumn<bool>("earlier");     // the earlier build's ways with projects
    QTest::addColumn<QString>("path");     // in the test's folder; "-" for an empty path
    QTest::addColumn<QString>("from");     // the template; empty: a blank project
    QTest::addColumn<QString>("existing"); // a named project's folder renamed to this first, or nothing
    QTest::addColumn<bool>("opens");

    const QString novel = QStringLiteral(":/StandardTemplates/Novel (Standard Manuscript Format)");
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const QString &from : {QString(), novel}) {
            const char *kind = from.isEmpty() ? "blank" : "from a template";
            QTest::addRow("%s, %s, an empty path", program, kind) << earlier << "-" << from << "" << false;
            QTest::addRow("%s, %s, .folia", program, kind) << earlier << ".folia" << from << "" << false;
            QTest::addRow("%s, %s, .folia in a folder", program, kind)
                << earlier << "Shelf/.folia" << from << "" << false;
            QTest::addRow("%s, %s, .foliax", program, kind) << earlier << ".foliax" << from << "" << false;
            QTest::addRow("%s, %s, the project file of .folia", program, kind)
                << earlier << ".folia/project.foliax" << from << "" << false;
        }
        // A folder of that name that is no project is not made one either.
        QTest::addRow("%s, .folia of other files", program)
            << earlier << ".folia" << QString() << "other" << false;
    }
    // The earlier build names the project file after the folder up to its
    // first ".folia": this one would have none.
    QTest::newRow("earlier build, .folia.folia") << true << ".folia.folia" << QString() << "" << false;
    QTest::newRow("earlier build, .folia.folia from a template")
        << true << ".folia.folia" << novel << "" << false;
    // What a project of no name the main program holds is still the writer's, and opens.
    QTest::newRow("main program, a project already at .folia")
        << false << ".folia" << QString() << "project" << true;
}

// However it is asked for, a project is never made under no name: not in the
// working folder for an empty path, not as a hidden ".folia" folder (in the
// home folder, the one that holds the writer's script elements).
void tst_ProjectOpenSave::noProjectIsMadeWithoutAName()
{
    QFETCH(bool, earlier);
    QFETCH(QString, path);
    QFETCH(QString, from);
    QFETCH(QString, existing);
    QFETCH(bool, opens);
    useEarlierProjects(earlier);
    const auto ways = qScopeGuard([] { useEarlierProjects(false); });
    // The working folder is one of the test's, so that nothing made there goes unseen.
    QVERIFY(QDir().mkpath(m_dir.filePath("Working")));
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.filePath("Working")));
    const auto back = qScopeGuard([working] { QDir::setCurrent(working); });
    QVERIFY(QDir().mkpath(m_dir.filePath("Shelf")));
    if (existing == "project") {
        QVERIFY(makeProject(m_dir.filePath("Named.folia")));
        QVERIFY(QDir().rename(m_dir.filePath("Named.folia"), m_dir.filePath(path)));
    } else if (existing == "other") {
        QVERIFY(QDir().mkpath(m_dir.filePath(path + "/Settings")));
        QFile mine(m_dir.filePath(path + "/Settings/scriptformat.xml"));
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("the writer's elements") == 21);
    }
    const auto before = folderContents(m_dir.path());

    std::unique_ptr<FOLProjectModel> model(
        m_format.openProjectFolder(path == "-" ? QString() : m_dir.filePath(path), from, nullptr));
    QCOMPARE(bool(model), opens);
    if (!opens) {
        QVERIFY2(m_format.lastError().startsWith("A project needs a name of its own"),
                 qPrintable(m_format.lastError()));
        QVERIFY(m_boxes.isEmpty());
        const auto after = folderContents(m_dir.path());
        QVERIFY2(after == before, qPrintable(QStringList(after.keys()).join('\n')));
        return;
    }
    QCOMPARE(model->plainText(model->indexForIdentity(3)), QString("First words."));
}

void tst_ProjectOpenSave::saveWritesOnlyWhenModifiedOrForced()
{
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    QVERIFY(!model->isModified());
    const QString projectFile = path + "/project.foliax";
    QVERIFY(QFile::remove(projectFile));
    QVERIFY(QFile::remove(path + "/Files/version.txt"));
    QVERIFY(model->save(false));
    QVERIFY(!QFile::exists(projectFile));
    QVERIFY(!QFile::exists(path + "/Files/version.txt"));
    QVERIFY(model->forceSave());
    QVERIFY(QFile::exists(projectFile));
    QCOMPARE(readFormatVersion(path), 16);

    // A change writes only what changed: the unchanged text keeps its file.
    const QDateTime sceneWritten = QFileInfo(docsPathOf(path).filePath("3.rtf")).lastModified();
    QTest::qWait(20);
    model->setTitle(model->indexForIdentity(1), "Sources");
    QSignalSpy modified(model.get(), &FOLProjectModel::modifiedChanged);
    QVERIFY(model->save());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(QFileInfo(docsPathOf(path).filePath("3.rtf")).lastModified(), sceneWritten);
}

// A save puts in place every file whose contents changed, and no other: a
// project file after a change of the project itself (whoever made it, and
// also when another program replaced the file meanwhile), a text after
// typing, a note after an edit of it. Reopened, the project holds the change.
void tst_ProjectOpenSave::saveRewritesOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("written");

    const QString project = "project.foliax";
    QTest::newRow("typing") << "typing" << QStringList{"Files/Docs/3.rtf"};
    QTest::newRow("a title") << "title" << QStringList{project};
    QTest::newRow("a title edited in the binder") << "setData" << QStringList{project};
    QTest::newRow("a label") << "label" << QStringList{project};
    QTest::newRow("a new item") << "insert" << QStringList{project};
    QTest::newRow("a page set-up") << "printer" << QStringList{project};
    QTest::newRow("a project note") << "note" << QStringList{"Files/ProjectNotes/Note-10.rtf"};
    // The project file put in place meanwhile gave the scene another title:
    // the save takes it, as another program's. The file is written again
    // only when the scene's time of change, counted in seconds, moved on
    // with it, and then its copy too: neither is looked at.
    QTest::newRow("typing, with the project file replaced meanwhile")
        << "replaced" << QStringList{"Files/Docs/3.rtf"};
    QTest::newRow("nothing, saved on request") << "nothing" << QStringList{};
}

void tst_ProjectOpenSave::saveRewritesOnlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QStringList, written);

    const QString path = m_dir.filePath("Novel.folia");
    {
        auto model = makeProject(path);
        QVERIFY(model);
    }
    const QString older = m_dir.filePath("older.foliax");
    QVERIFY(QFile::copy(path + "/project.foliax", older));
    // The scene's title in it.
    const QString fileTitle =
        QRegularExpression(QStringLiteral("<BinderItem ID=\"3\"[^>]*>\\s*<Title>([^<]*)</Title>"))
            .match(QString::fromUtf8(fileBytes(older)))
            .captured(1);
    QVERIFY(!fileTitle.isEmpty());
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    // Every file of the project once written by this model.
    type(model.get(), 3, "Second words.");
    model->setTitle(model->indexForIdentity(3), "Scene, the second");
    model->projectNote(10)->setPlainText("A note.");
    QVERIFY(model->save());
    m_format.waitForBackgroundWrites();

    const QStringList files{"project.foliax",
                            "Files/version.txt",
                            "Files/binder.autosave",
                            "Files/Docs/3.rtf",
                            "Files/Docs/3.links",
                            "Files/ProjectNotes/Note-10.rtf",
                            "Files/ProjectNotes/index.xml"};
    QMap<QString, FOLFileStamp> before;
    for (const QString &file : files) {
        before.insert(file, FOLFileStamp::of(path + '/' + file));
        QVERIFY2(before.value(file).isValid(), qPrintable(file));
    }

    const QModelIndex scene = model->indexForIdentity(3);
    if (change == "typing" || change == "replaced")
        type(model.get(), 3, "Third words.");
    if (change == "replaced") {
        QVERIFY(QFile::remove(path + "/project.foliax"));
        QVERIFY(QFile::copy(older, path + "/project.foliax"));
        before.insert("project.foliax", FOLFileStamp::of(path + "/project.foliax"));
    } else if (change == "title") {
        model->setTitle(scene, "Scene, the third");
    } else if (change == "setData") {
        QVERIFY(model->setData(scene, "Scene, the third"));
    } else if (change == "label") {
        model->setLabelID(scene, 1);
    } else if (change == "insert") {
        QVERIFY(model->insertRows(1, 1, model->draftFolderIndex()));
    } else if (change == "printer") {
        QPrinter *printer = model->printer();
        printer->setPageOrientation(QPageLayout::Landscape);
        model->setPrinter(printer);
    } else if (change == "note") {
        model->projectNote(10)->setPlainText("Another note.");
    }
    QVERIFY(model->forceSave());
    m_format.waitForBackgroundWrites();

    for (const QString &file : files) {
        if (change == "replaced" && (file == "project.foliax" || file == "Files/binder.autosave"))
            continue;
        const bool replaced = FOLFileStamp::of(path + '/' + file) != before.value(file);
        // The zipped copy follows the project file.
        const bool expected =
            written.contains(file) || (file == "Files/binder.autosave" && written.contains("project.foliax"));
        QVERIFY2(replaced == expected, qPrintable(file + (replaced ? " was written" : " was not written")));
    }
    // A project file left as another put it there keeps the copy that
    // came with it (here, none came: this model's own may stay).
    QByteArray copy;
    QVERIFY(FOLProjectFolderFormat::readZipFile(path + "/Files/binder.autosave", "project.foliax", &copy));
    if (change != "replaced")
        QCOMPARE(copy, fileBytes(path + "/project.foliax"));

    model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex reopened = model->indexForIdentity(3);
    const bool retitled = change == "title" || change == "setData";
    QCOMPARE(model->title(reopened), QString(retitled               ? "Scene, the third"
                                             : change == "replaced" ? fileTitle
                                                                    : "Scene, the second"));
    QCOMPARE(storedText(path, 3),
             QString(change == "typing" || change == "replaced" ? "Third words." : "Second words."));
    QCOMPARE(model->labelID(reopened), change == "label" ? 1 : -1);
    QCOMPARE(model->rowCount(model->draftFolderIndex()), change == "insert" ? 2 : 1);
    QCOMPARE(model->printer()->pageLayout().orientation(),
             change == "printer" ? QPageLayout::Landscape : QPageLayout::Portrait);
    QCOMPARE(model->projectNote(10)->toPlainText(), QString(change == "note" ? "Another note." : "A note."));
}

// A project file with lists of its own (None entries named and coloured
// otherwise than a new project's, items with labels, statuses, keywords,
// collections and references): opened and saved without an edit, it is
// written again byte for byte, every item's Modified date as it was.
void tst_ProjectOpenSave::openingAndSavingChangesNoByte()
{
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path));
    const QString projectFile = path + "/project.foliax";
    const QByteArray stored = fileBytes(QStringLiteral(FOLIANTER_TEST_DATA "/richlists.foliax"));
    QVERIFY(stored.contains("Unlabelled") && stored.contains("<LabelID>4</LabelID>"));
    QVERIFY(QFile::remove(projectFile));
    QVERIFY(QFile::copy(QStringLiteral(FOLIANTER_TEST_DATA "/richlists.foliax"), projectFile));
    QVERIFY(QFile::setPermissions(projectFile, QFile::ReadOwner | QFile::WriteOwner));

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(!model->isModified());
    QCOMPARE(model->labels().first().title, QString("Unlabelled"));
    // A save leaves a project file alone while it describes the project:
    // a page set-up that kept every setting makes it write the file anew.
    model->setPrinter(model->printer());
    QVERIFY(model->forceSave());
    QCOMPARE(QString::fromUtf8(fileBytes(projectFile)), QString::fromUtf8(stored));

    // A real change of the lists still touches the items it reaches.
    QList<Label> labels = model->labels();
    labels[0].title = "No Label";
    model->setLabels(labels);
    QVERIFY(model->modified(model->indexForIdentity(0)) > QDateTime::currentDateTime().addSecs(-60));
    QCOMPARE(model->modified(model->indexForIdentity(4)).date(), QDate(2025, 10, 4));
}

// Two texts damaged by another program: one lacks only its last brace, one
// is cut inside a group. Both were read in part: each file is kept aside as
// it is read, and the writer told then which item and which file. Edited,
// both are saved. Save As works all the same.
void tst_ProjectOpenSave::textsCutShortNeverStopTheSave()
{
    const QString path = m_dir.filePath("Novel.folia");
    {
        auto model = makeProject(path);
        QVERIFY(model);
        QVERIFY(model->insertRows(1, 1, model->draftFolderIndex()));
        const QModelIndex second = model->index(1, 0, model->draftFolderIndex());
        model->setTitle(second, "The Storm");
        type(model.get(), model->identity(second), "It rained {and} rained; the roof held.");
        QVERIFY(model->save());
        QCOMPARE(model->identity(second), 4);
    }
    const QString whole = docsPathOf(path).filePath("3.rtf");
    const QString cut = docsPathOf(path).filePath("4.rtf");
    QByteArray bytes = fileBytes(whole);
    QVERIFY(bytes.trimmed().endsWith('}'));
    bytes = bytes.trimmed();
    bytes.chop(1);
    QFile file(whole);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(bytes) == bytes.size());
    file.close();
    const QByteArray damaged = fileBytes(cut).left(fileBytes(cut).indexOf("rained;")) + "{\\b the ro";
    QFile cutFile(cut);
    QVERIFY(cutFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(cutFile.write(damaged) == damaged.size());
    cutFile.close();

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(m_boxes.isEmpty());
    FOLTextDocument *first = model->textDocument(model->indexForIdentity(3));
    FOLTextDocument *second = model->textDocument(model->indexForIdentity(4));
    QVERIFY(first && second);
    QCOMPARE(first->toPlainText(), QString("First words."));
    QCOMPARE(fileBytes(whole + ".damaged"), bytes);
    QCOMPARE(fileBytes(cut + ".damaged"), damaged);
    // One notice for the two, once the event loop comes back.
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().text.contains("\"Scene\"") && m_boxes.first().text.contains(whole) &&
                 m_boxes.first().text.contains(whole + ".damaged"),
             qPrintable(m_boxes.first().text));
    QVERIFY2(m_boxes.first().text.contains("\"The Storm\"") && m_boxes.first().text.contains(cut) &&
                 m_boxes.first().text.contains(cut + ".damaged"),
             qPrintable(m_boxes.first().text));
    QTextCursor(first).insertText("New. ");
    QTextCursor(second).insertText("Typed after opening. ");
    QVERIFY2(model->save(), qPrintable(m_format.lastError()));
    QCOMPARE(storedText(path, 3), QString("New. First words."));
    QVERIFY(storedText(path, 4).startsWith("Typed after opening. It rained"));
    QCOMPARE(fileBytes(whole + ".damaged"), bytes);
    QCOMPARE(fileBytes(cut + ".damaged"), damaged);
    QCOMPARE(m_boxes.size(), 1);

    // From now on it is a text like any other: saved without a word.
    QTextCursor(second).insertText("More. ");
    QVERIFY(model->save());
    // The model tells of a text read in part from the event loop: what it
    // queued to tell is told now, and anything told is in the list.
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(!QFileInfo::exists(cut + ".2.damaged"));
    QVERIFY(storedText(path, 4).startsWith("More. Typed after opening."));
    QTextCursor(first).insertText("Later. ");
    QVERIFY(model->saveAs(m_dir.filePath("Copy.folia")));
    QCOMPARE(storedText(m_dir.filePath("Copy.folia"), 3), QString("Later. New. First words."));
    model->releaseDocument(first);
    model->releaseDocument(second);
}

void tst_ProjectOpenSave::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full") << "full";
    QTest::newRow("a folder in the project file's place") << "folder";
    QTest::newRow("read-only project folder") << "read-only";
}

void tst_ProjectOpenSave::failedSaveKeepsEverything()
{
    QFETCH(QString, fault);
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    const QString projectFile = path + "/project.foliax";
    type(model.get(), 3, QString("A longer text than the disk can take. ").repeated(200));
    model->setTitle(model->indexForIdentity(3), "Scene, renamed");
    if (fault == "folder") {
        QVERIFY(QFile::remove(projectFile));
        QVERIFY(QDir().mkdir(projectFile));
    }
    QVERIFY(fault == "folder" || QFileInfo(projectFile).size() > 2048);
    const auto before = folderContents(path);

    bool saved = true;
    if (fault == "full") {
        // Files may not grow past 2 KB, as on a disk that has filled up.
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 2048;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        saved = model->save();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    } else if (fault == "read-only") {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        saved = model->save();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        saved = model->save();
    }
    QVERIFY(!saved);
    QVERIFY(model->isModified());
    QVERIFY2(m_format.lastError().contains(projectFile), qPrintable(m_format.lastError()));
    QVERIFY(hiddenEntries(path).isEmpty());
    const auto after = folderContents(path);
    QCOMPARE(after.keys(), before.keys());
    QCOMPARE(after, before);

    // Once the fault is gone, the text reaches the disk.
    if (fault == "folder")
        QVERIFY(QDir().rmdir(projectFile));
    QVERIFY(model->save());
    QVERIFY(storedText(path, 3).startsWith("A longer text"));
}

void tst_ProjectOpenSave::everyFailureOfASaveIsListed()
{
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    QVERIFY(model->insertRows(0, 1, model->draftFolderIndex()));
    const int second = model->identity(model->index(0, 0, model->draftFolderIndex()));
    type(model.get(), 3, "Changed words.");
    type(model.get(), second, "New words.");
    // A folder where each text goes: neither can be written, and the writer
    // hears of both, each with its reason.
    QStringList blocked;
    for (const int ID : {3, second}) {
        const QString file = docsPathOf(path).filePath(documentFileName(ID, FOLTextDocument::MainText));
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        blocked << file;
    }
    QVERIFY(!model->save());
    const QStringList errors = model->saveErrors();
    for (const QString &file : qAsConst(blocked))
        QVERIFY2(errors.filter(file + ": A folder stands at").size() == 1, qPrintable(errors.join('\n')));

    for (const QString &file : qAsConst(blocked))
        QVERIFY(QDir().rmdir(file));
    QVERIFY(model->save());
    QVERIFY(model->saveErrors().isEmpty());
    QCOMPARE(storedText(path, second), QString("New words."));
}

void tst_ProjectOpenSave::saveAsMovesToCompleteNewFolder()
{
    const QString oldPath = m_dir.filePath("Novel.folia");
    auto model = makeProject(oldPath);
    QVERIFY(model);
    QVERIFY(QFile::rename(oldPath + "/project.foliax", oldPath + "/Novel.foliax"));
    QVERIFY(writeUserLock(oldPath));
    type(model.get(), 3, "Words not saved yet.");
    const int note = model->addProjectNote("Plot");
    const auto before = folderContents(oldPath);

    // A name ending like a project file stands for the project folder.
    const QString newPath = m_dir.filePath("Copies/Second Draft.foliax");
    QSignalSpy moved(model.get(), &FOLProjectModel::pathChanged);
    QVERIFY(model->saveAs(newPath));
    const QString folder = m_dir.filePath("Copies/Second Draft.folia");
    QCOMPARE(model->path(), folder);
    QCOMPARE(model->projectName(), QString("Second Draft"));
    QCOMPARE(moved.count(), 1);
    QVERIFY(!model->isModified());
    QVERIFY(!model->isAutosavePending());

    // The old folder is as it was, but for the lock, which moved with the project.
    auto expected = before;
    QVERIFY(expected.remove("Files/user.lock"));
    QCOMPARE(folderContents(oldPath), expected);
    QCOMPARE(checkUserLock(folder), SameProgram);
    QVERIFY(hiddenEntries(m_dir.filePath("Copies")).isEmpty());

    // The new folder holds the project as it is now.
    QVERIFY(QFile::exists(folder + "/project.foliax"));
    QVERIFY(!QFile::exists(folder + "/Novel.foliax"));
    QCOMPARE(storedText(folder, 3), QString("Words not saved yet."));
    QCOMPARE(storedText(oldPath, 3), QString("First words."));
    QVERIFY(model->projectSettings()->fileName().startsWith(folder + "/"));
    model.reset();
    model.reset(m_format.openProjectFolder(folder, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(model->projectNote(note)->metaInformation(QTextDocument::DocumentTitle), QString("Plot"));
    QCOMPARE(model->title(model->indexForIdentity(3)), QString("Scene"));
}

void tst_ProjectOpenSave::saveAsRescuesAProjectOfReadOnlyFiles()
{
    // A project whose files cannot be written (taken from a read-only medium,
    // or made read-only to keep it): the writer's changes cannot be saved in
    // place, and Save As elsewhere is how they are kept.
    const QString oldPath = m_dir.filePath("Novel.folia");
    auto model = makeProject(oldPath);
    QVERIFY(model);
    type(model.get(), 3, "Words not saved yet.");
    QStringList readOnly;
    QDirIterator files(oldPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup))
            readOnly << file;
    }
    const auto restore = qScopeGuard([&] {
        for (const QString &file : qAsConst(readOnly))
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    });
    QFile probe(oldPath + "/project.foliax");
    if (probe.open(QIODevice::WriteOnly | QIODevice::Append))
        QSKIP("Permissions do not hold this test back.");
    QVERIFY(!model->save());

    const QString folder = m_dir.filePath("Rescued.folia");
    QVERIFY2(model->saveAs(folder), qPrintable(model->saveErrors().join(' ')));
    QCOMPARE(model->path(), folder);
    QCOMPARE(storedText(folder, 3), QString("Words not saved yet."));
    // And the copy goes on being saved as the writer works in it.
    type(model.get(), 3, "More words.");
    QVERIFY(model->save());
    QCOMPARE(storedText(folder, 3), QString("More words."));
}

void tst_ProjectOpenSave::saveAsReplacesAnotherProjectWhole()
{
    const QString other = m_dir.filePath("Other.folia");
    {
        auto model = makeProject(other);
        QVERIFY(model);
        QVERIFY(model->insertRows(0, 3, model->draftFolderIndex()));
        for (int ID : {4, 5, 6})
            type(model.get(), ID, "Another book.");
        QVERIFY(model->save());
    }
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    QVERIFY(model->saveAs(other));
    // Nothing of the replaced project is left to mix with this one.
    QCOMPARE(folderContents(other + "/Files/Docs").keys(), folderContents(path + "/Files/Docs").keys());
    QVERIFY(hiddenEntries(m_dir.path()).isEmpty());
}

void tst_ProjectOpenSave::saveAsMakesTheCopyDurableBeforeItTakesItsPlace_data()
{
    QTest::addColumn<bool>("fileSystemSyncs");
    QTest::newRow("one sync of the file system") << true;
    QTest::newRow("a file system that cannot be synced at once") << false;
}

// Save As copies every file of the project without a sync of each; before
// the copy takes its place, the file system that holds it is synced once,
// or, where it cannot be, every file and folder of the copy is.
void tst_ProjectOpenSave::saveAsMakesTheCopyDurableBeforeItTakesItsPlace()
{
    QFETCH(bool, fileSystemSyncs);
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    type(model.get(), 3, "Written since the last save.");
    const QString copy = m_dir.filePath("Copy.folia");

    diskcalls::log.clear();
    diskcalls::failSyncfs = !fileSystemSyncs;
    diskcalls::logging = true;
    const bool saved = model->saveAs(copy);
    diskcalls::logging = false;
    diskcalls::failSyncfs = false;
    QVERIFY(saved);
    const QStringList calls = diskcalls::log;
    int inPlace = -1;
    for (int i = 0; i < calls.size(); ++i) {
        if (calls.at(i).startsWith("rename ") && calls.at(i).endsWith(" -> " + copy))
            inPlace = i;
    }
    QVERIFY2(inPlace > 0, qPrintable(calls.join('\n')));
    const QString staging = calls.at(inPlace).mid(7).section(" -> ", 0, 0);
    const QStringList before = calls.mid(0, inPlace);
    if (fileSystemSyncs) {
        QVERIFY2(before.contains("syncfs " + staging), qPrintable(before.join('\n')));
        return;
    }
    QDirIterator entries(copy, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    QStringList synced{copy};
    while (entries.hasNext()) {
        // The lock is the open project's, taken once the copy is in place.
        const QString entry = entries.next();
        if (!entry.endsWith("/Files/user.lock"))
            synced << entry;
    }
    for (const QString &entry : qAsConst(synced)) {
        const QString inStaging = staging + entry.mid(copy.size());
        QVERIFY2(before.contains("fsync " + inStaging), qPrintable(inStaging + " was not synced"));
    }
}

void tst_ProjectOpenSave::saveAsRefusesNestedFolders_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("the project itself") << "Novel.folia";
    QTest::newRow("its project file") << "Novel.folia/project.foliax";
    QTest::newRow("inside it") << "Novel.folia/Files/Copy.folia";
    QTest::newRow("the folder that holds it") << ".";
    QTest::newRow("through a link to it") << "Link.folia/Copy.folia";
}

void tst_ProjectOpenSave::saveAsRefusesNestedFolders()
{
    QFETCH(QString, target);
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    QVERIFY(QFile::link(path, m_dir.filePath("Link.folia")));
    type(model.get(), 3, "Unsaved.");
    const auto before = folderContents(m_dir.path());
    QVERIFY(!model->saveAs(m_dir.filePath(target)));
    QVERIFY(!model->save(m_dir.filePath(target)));
    QCOMPARE(model->path(), path);
    QVERIFY(model->isModified());
    QCOMPARE(folderContents(m_dir.path()), before);
}

void tst_ProjectOpenSave::copyForBackupLeavesProjectAsItWas()
{
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    QVERIFY(writeUserLock(path));
    type(model.get(), 3, "Written since the last save.");
    const auto before = folderContents(path);

    const QString copy = m_dir.filePath("Backups/Novel copy.folia");
    QVERIFY(model->save(copy));
    QCOMPARE(model->path(), path);
    QVERIFY(model->isModified());
    QCOMPARE(folderContents(path), before);
    QCOMPARE(storedText(copy, 3), QString("Written since the last save."));
    QVERIFY(!userLockExists(copy));
    // The project still saves its own text where it belongs.
    QVERIFY(model->save());
    QCOMPARE(storedText(path, 3), QString("Written since the last save."));
}

void tst_ProjectOpenSave::copyProjectRenamesProjectFile()
{
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path));
    QVERIFY(QFile::rename(path + "/project.foliax", path + "/Novel.foliax"));
    QFile hidden(path + "/Files/.hidden");
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();

    const QString copy = m_dir.filePath("Copy.folia");
    QVERIFY(m_format.copyProject(path, copy, true));
    QVERIFY(QFile::exists(copy + "/project.foliax"));
    QVERIFY(!QFile::exists(copy + "/Novel.foliax"));
    QVERIFY(QFile::exists(copy + "/Files/.hidden"));
    QCOMPARE(fileBytes(copy + "/project.foliax"), fileBytes(path + "/Novel.foliax"));
    // A folder that already holds a Files folder is no place for a copy.
    QVERIFY(!m_format.copyProject(path, copy, false));
    QVERIFY(!m_format.copyProject(path, path + "/Files/Inner.folia", false));
}

// A copy of a project that the disk cuts short fails and says which file
// and why, and leaves no file half-written: the copy holds only whole files,
// and Save As leaves nothing at the new place.
void tst_ProjectOpenSave::aCopyCutShortLeavesNoHalfFile()
{
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    // A picture among the research, larger than the disk lets a file grow.
    QByteArray picture(16384, Qt::Uninitialized);
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    QVERIFY(FOLSaveFile::writeFile(path + "/Files/Docs/9.png", picture));
    const QString copy = m_dir.filePath("Copy.folia");
    const QString moved = m_dir.filePath("Moved.folia");

    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    m_format.clearErrors();
    const bool copied = m_format.copyProject(path, copy, false);
    const QString copyError = m_format.errors().join('\n');
    const bool saved = model->saveAs(moved);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!copied);
    QVERIFY2(copyError.contains(": Only") && copyError.contains("File too large"), qPrintable(copyError));
    const QMap<QString, QByteArray> original = folderContents(path);
    const QMap<QString, QByteArray> inCopy = folderContents(copy);
    QVERIFY(!inCopy.contains("Files/Docs/9.png"));
    for (auto it = inCopy.cbegin(); it != inCopy.cend(); ++it)
        QVERIFY2(original.value(it.key()) == it.value(), qPrintable(it.key()));

    QVERIFY(!saved);
    const QString saveError = model->saveErrors().join('\n');
    QVERIFY2(saveError.contains(": Only") && saveError.contains("File too large"), qPrintable(saveError));
    QVERIFY(!QFileInfo::exists(moved));
    QVERIFY2(hiddenEntries(m_dir.path()).isEmpty(), qPrintable(hiddenEntries(m_dir.path()).join(", ")));
    QCOMPARE(model->path(), path);
}

void tst_ProjectOpenSave::removingNeverFollowsLinks()
{
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path));
    const QString outside = m_dir.filePath("Documents");
    QVERIFY(QDir().mkpath(outside + "/Letters"));
    QFile letter(outside + "/Letters/letter.txt");
    QVERIFY(letter.open(QIODevice::WriteOnly));
    letter.write("Dear reader");
    letter.close();
    QVERIFY(QFile::link(outside, path + "/Files/Docs/Documents"));
    QVERIFY(QFile::link(outside + "/Letters/letter.txt", path + "/letter.txt"));
    QFile hidden(path + "/.hidden");
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();

    QVERIFY(m_format.removeProject(path));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(fileBytes(outside + "/Letters/letter.txt"), QByteArray("Dear reader"));
    // A folder that cannot be removed is reported.
    QVERIFY(QDir().mkpath(path + "/Files"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    QVERIFY(!m_format.removeProject(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_ProjectOpenSave::closingSavesAndDropsOnlyOwnLock()
{
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    QVERIFY(writeUserLock(path));
    type(model.get(), 3, "Typed just before closing.");
    model.reset();
    QCOMPARE(storedText(path, 3), QString("Typed just before closing."));
    QVERIFY(!userLockExists(path));

    // A lock that another program took over stays.
    model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(writeUserLock(path));
    QSettings lock(path + "/Files/user.lock", QSettings::IniFormat);
    lock.setValue("app_path", "/opt/elsewhere/folianter");
    lock.sync();
    model.reset();
    QVERIFY(userLockExists(path));
}

QTEST_MAIN(tst_ProjectOpenSave)
#include "tst_projectopensave.moc"
