#include "folapplicationoptions.h"
#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "folselection.h"
#include "folsnapshotinfo.h"
#include "foltemplateinfodialog.h"
#include "foltextdocument.h"
#include "folziparchive.h"
#include "usertemplatesfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

// One scene's text file that this user may not read, and every command
// that copies the project or a part of it. Each either refuses, naming the
// file and why, or makes its copy without the file and names both the copy
// and the file; nothing says plain success, no snapshot is taken of the
// text that could not be read, and no copy shows it as an empty text that
// could be typed into: a copy knows it is missing.
class tst_UnreadableCopies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyCopyRefusesOrNamesWhatItLacks_data();
    void everyCopyRefusesOrNamesWhatItLacks();
    void aMissingDocumentStaysMissingUntilItsFileIsBack();
    void notesAndSynopsisAreMissingInACopyToo_data();
    void notesAndSynopsisAreMissingInACopyToo();

private:
    // Draft > "Chapter" (a folder) > "Scene" (with text, notes and one
    // snapshot) and "Harbour", saved; then the scene's text file is made
    // unreadable. The project opened again, as a writer would find it.
    bool makeProject();
    // The scene's text as the model at path reads it: missing, read-only
    // with the reason naming the file, never an empty editable text.
    void checkSceneMissing(FOLProjectModel *model, const QString &path);
    QStringList boxesTitled(const QString &title) const;
    static QStringList tree(const QString &folder);

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    QString m_path;
    QString m_locked;
    std::unique_ptr<FOLProjectModel> m_model;
    int m_projects = 0;
    int m_scene = -1;
    int m_chapter = -1;
    int m_harbour = -1;
    // The title, a line feed, the text and the informative text of each box.
    QStringList m_boxes;
};

void tst_UnreadableCopies::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                       box->informativeText();
        return QMessageBox::Ok;
    });
}

void tst_UnreadableCopies::init()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    m_boxes.clear();
    QVERIFY(makeProject());
}

void tst_UnreadableCopies::cleanup()
{
    m_model.reset();
    m_format.waitForBackgroundWrites();
    ::chmod(QFile::encodeName(m_locked).constData(), 0644);
    FOLFileDialog::setAnswer(nullptr);
    for (const QString &name :
         QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QVERIFY(QDir(m_dir.filePath(name)).removeRecursively() || QFile::remove(m_dir.filePath(name)));
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
}

QStringList tst_UnreadableCopies::boxesTitled(const QString &title) const
{
    QStringList boxes;
    for (const QString &box : m_boxes) {
        if (box.startsWith(title + QLatin1Char('\n')) || box.section(QLatin1Char('\n'), 1, 1) == title)
            boxes << box;
    }
    return boxes;
}

QStringList tst_UnreadableCopies::tree(const QString &folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

bool tst_UnreadableCopies::makeProject()
{
    // A folder of its own for each: the folder format keeps the last list
    // of snapshots it read, by path.
    m_path = m_dir.filePath(QStringLiteral("%1/Novel.folia").arg(++m_projects));
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(m_path, QString(), nullptr));
        if (!model)
            return false;
        const QModelIndex draft = model->draftFolderIndex();
        QPersistentModelIndex scene = model->index(0, 0, draft);
        if (!model->insertRows(0, 2, draft))
            return false;
        const QPersistentModelIndex chapter = model->index(0, 0, draft);
        const QPersistentModelIndex harbour = model->index(1, 0, draft);
        model->setType(chapter, BinderItemType::Folder);
        model->setTitle(chapter, QStringLiteral("Chapter"));
        model->setTitle(scene, QStringLiteral("Scene"));
        model->setTitle(harbour, QStringLiteral("Harbour"));
        if (!model->moveIndexes(chapter, {QModelIndex(scene)}, -1))
            return false;
        m_scene = model->identity(scene);
        m_chapter = model->identity(chapter);
        m_harbour = model->identity(harbour);
        for (const auto &[index, words] : {std::pair{QModelIndex(scene), "The ferry left at dawn."},
                                           std::pair{QModelIndex(harbour), "Gulls over the harbour."}}) {
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(QString::fromUtf8(words));
            model->releaseDocument(text);
        }
        FOLTextDocument *notes = model->notesDocument(scene);
        QTextCursor(notes).insertText(QStringLiteral("Check the timetable."));
        model->releaseDocument(notes);
        model->setSynopsis(scene, QStringLiteral("The crossing."));
        if (!model->takeSnapshot(scene, QStringLiteral("First")) || !model->save())
            return false;
        m_format.waitForBackgroundWrites();
    }
    m_locked = docsPathOf(m_path).absoluteFilePath(documentFileName(m_scene, FOLTextDocument::MainText));
    if (::chmod(QFile::encodeName(m_locked).constData(), 0) != 0)
        return false;
    // Without the rights to read any file (tests/run-isolated.sh), as a
    // writer is.
    if (QFile(m_locked).open(QIODevice::ReadOnly))
        return false;
    m_model.reset(m_format.openProjectFolder(m_path, QString(), nullptr));
    // The copy of the project file an open renews.
    m_format.waitForBackgroundWrites();
    return m_model && !m_model->isModified();
}

void tst_UnreadableCopies::checkSceneMissing(FOLProjectModel *model, const QString &path)
{
    const QString missing =
        docsPathOf(path).absoluteFilePath(documentFileName(m_scene, FOLTextDocument::MainText));
    QVERIFY2(!QFileInfo::exists(missing), qPrintable(missing));
    const QModelIndex scene = model->indexForIdentity(m_scene);
    FOLTextDocument *text = model->textDocument(scene);
    QVERIFY(text);
    QVERIFY(text->isEmpty());
    QVERIFY(FOLProjectFolderFormat::documentUnreadable(text));
    const QString shown = FOLProjectModel::unreadableDocumentText(text);
    QVERIFY2(shown.contains(QDir::toNativeSeparators(missing)) && shown.contains(m_locked) &&
                 shown.contains(QLatin1String("Permission denied")) &&
                 shown.contains(QLatin1String("missing")),
             qPrintable(shown));
    // What is typed there reaches no file, and the project still saves.
    const bool wasModified = model->isModified();
    QTextCursor(text).insertText(QStringLiteral("Typed into a missing text. "));
    QCOMPARE(model->isModified(), wasModified);
    model->releaseDocument(text);
    QVERIFY2(model->save(true), qPrintable(model->saveErrors().join('\n')));
    m_format.waitForBackgroundWrites();
    QVERIFY(!QFileInfo::exists(missing));
    // The other texts came along whole.
    QVERIFY(model->plainText(model->indexForIdentity(m_harbour)).startsWith(QLatin1String("Gulls")));
    QCOMPARE(model->notesText(scene), QStringLiteral("Check the timetable."));
}

void tst_UnreadableCopies::everyCopyRefusesOrNamesWhatItLacks_data()
{
    QTest::addColumn<QString>("command");

    QTest::newRow("backup as ZIP") << "backup zip";
    QTest::newRow("backup as a folder") << "backup folder";
    QTest::newRow("save as template") << "template";
    QTest::newRow("take snapshot") << "snapshot";
    QTest::newRow("take snapshot with a title") << "snapshot titled";
    QTest::newRow("duplicate the scene") << "duplicate scene";
    QTest::newRow("duplicate its chapter") << "duplicate chapter";
    QTest::newRow("new from the scene as template") << "new from template";
    QTest::newRow("save as, then the copy opened") << "save as";
    QTest::newRow("save as, the text shown meanwhile") << "save as shown";
    // A copy made while the file could not be read lacks the scene itself:
    // what is copied from it lacks it too, and says so.
    QTest::newRow("backup as ZIP, of a copy") << "backup zip, of a copy";
    QTest::newRow("backup as a folder, of a copy") << "backup folder, of a copy";
    QTest::newRow("take snapshot, of a copy") << "snapshot, of a copy";
    QTest::newRow("duplicate its chapter, of a copy") << "duplicate chapter, of a copy";
    QTest::newRow("save as, of a copy") << "save as, of a copy";
}

void tst_UnreadableCopies::everyCopyRefusesOrNamesWhatItLacks()
{
    QFETCH(QString, command);

    const QString ofACopy = QStringLiteral(", of a copy");
    if (command.endsWith(ofACopy)) {
        command.chop(ofACopy.size());
        // Under the same folder name: a ZIP backup holds the folder by name.
        const QString copy = m_dir.filePath(QStringLiteral("%1/copy/Novel.folia").arg(m_projects));
        QVERIFY(m_model->save(copy));
        QCOMPARE(m_model->filesLeftOut().size(), 1);
        m_model.reset();
        m_format.waitForBackgroundWrites();
        m_model.reset(m_format.openProjectFolder(copy, QString(), nullptr));
        QVERIFY(m_model);
        m_format.waitForBackgroundWrites();
        m_path = copy;
        m_boxes.clear();
    }
    FOLProjectModel *model = m_model.get();
    const QPersistentModelIndex scene = model->indexForIdentity(m_scene);
    const QPersistentModelIndex chapter = model->indexForIdentity(m_chapter);
    // Not a child of the model: the model may go first.
    QItemSelectionModel binder;
    binder.setModel(model);
    auto *selection = new FOLSelection(model);
    selection->setSelectionModel(&binder);
    const QString lockedName = QFileInfo(m_locked).fileName();
    const QStringList before = tree(m_path);

    if (command.startsWith(QLatin1String("backup"))) {
        const bool zip = command == QLatin1String("backup zip");
        const QString destination = QFileInfo(m_path).absoluteDir().filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(destination));
        FOLBackupDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            FOLFileDialog::setAnswer(
                [destination](const FOLFileDialog::Request &) { return QStringList{destination}; });
            dialog.findChild<FOLLocationCombo *>()->browse();
            dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Kept"));
            dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
            dialog.accept();
        });
        QVERIFY(dialog.backupProject(model));
        const QString written =
            QDir(destination).filePath(zip ? QStringLiteral("Kept.zip") : QStringLiteral("Kept.folia"));
        QVERIFY(QFileInfo::exists(written));
        // The notice names the backup itself and the file it lacks, never
        // a temporary folder.
        const QStringList notices = boxesTitled(QStringLiteral("Backup Made Without a File"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(
            notices.first().contains(written) &&
                notices.first().contains(m_locked.startsWith(m_path + QLatin1Char('/'))
                                             ? m_locked + QStringLiteral(", of \"Scene\": Permission denied.")
                                             : m_locked + QStringLiteral(": Permission denied).")) &&
                notices.first().contains(QLatin1String("\"Scene\"")) &&
                !notices.first().contains(QLatin1String("The project was saved at")),
            qPrintable(notices.first()));
        const QString note = QStringLiteral("Files/Docs/") + missingDocumentNoteName(m_scene, 0);
        if (zip) {
            QFile file(written);
            FOLZipArchive archive(&file);
            QVERIFY(archive.open(FOLZipArchive::ReadOnly));
            QStringList names;
            for (const FOLZipArchive::Entry &entry : archive.entries())
                names << entry.name;
            QVERIFY2(names.contains("Novel.folia/" + note) &&
                         !names.contains("Novel.folia/Files/Docs/" + lockedName),
                     qPrintable(names.join(' ')));
        } else {
            QVERIFY(QFileInfo::exists(QDir(written).filePath(note)));
            std::unique_ptr<FOLProjectModel> opened(m_format.openProjectFolder(written, QString(), nullptr));
            QVERIFY(opened);
            checkSceneMissing(opened.get(), written);
        }
    } else if (command == QLatin1String("template")) {
        QTimer::singleShot(0, this, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        QVERIFY(!FOLTemplateInfoDialog::saveProjectAsTemplate(model, nullptr));
        QCOMPARE(m_boxes.size(), 1);
        // The document is named, as by every other command, in whole sentences.
        QVERIFY2(m_boxes.first().contains(m_locked) && m_boxes.first().contains(QLatin1String("\"Scene\"")) &&
                     m_boxes.first().contains(QLatin1String("(Permission denied).")),
                 qPrintable(m_boxes.first()));
        QVERIFY(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    } else if (command.startsWith(QLatin1String("snapshot"))) {
        binder.setCurrentIndex(scene, QItemSelectionModel::ClearAndSelect);
        if (command == QLatin1String("snapshot"))
            selection->takeSnapshot();
        else
            QVERIFY(!model->takeSnapshot(scene, QStringLiteral("Before the storm")));
        if (command == QLatin1String("snapshot")) {
            QCOMPARE(m_boxes.size(), 1);
            QVERIFY2(m_boxes.first().contains(m_locked) &&
                         m_boxes.first().contains(QLatin1String("Permission denied")),
                     qPrintable(m_boxes.first()));
        } else {
            QVERIFY2(model->snapshotErrors().join(' ').contains(m_locked),
                     qPrintable(model->snapshotErrors().join(' ')));
        }
        // The one snapshot taken while the text could be read, and no other.
        const QList<FOLSnapshotInfo> snapshots = model->snapshots(scene);
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(snapshots.first().title(), QStringLiteral("First"));
    } else if (command.startsWith(QLatin1String("duplicate")) ||
               command == QLatin1String("new from template")) {
        const QModelIndex draft = model->draftFolderIndex();
        const int rows = model->rowCount(draft);
        const int inChapter = model->rowCount(chapter);
        const QPersistentModelIndex source = command == QLatin1String("duplicate chapter") ? chapter : scene;
        binder.setCurrentIndex(source, QItemSelectionModel::ClearAndSelect);
        if (command == QLatin1String("new from template"))
            QVERIFY(!selection->createNewFromTemplate(scene).isValid());
        else
            selection->duplicateCurrent();
        QCOMPARE(model->rowCount(draft), rows);
        QCOMPARE(model->rowCount(chapter), inChapter);
        QVERIFY(!model->isModified());
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().contains(m_locked) &&
                     m_boxes.first().contains(QLatin1String("Permission denied")) &&
                     m_boxes.first().contains(QLatin1String("\"Scene\"")),
                 qPrintable(m_boxes.first()));
    } else {
        FOLTextDocument *shown = nullptr;
        if (command == QLatin1String("save as shown")) {
            shown = model->textDocument(scene);
            QTRY_COMPARE(boxesTitled(QStringLiteral("Document Could Not Be Read")).size(), 1);
            m_boxes.clear();
        }
        const QString copy =
            QFileInfo(m_path).absoluteDir().filePath(QStringLiteral("Elsewhere/Novel copy.folia"));
        QVERIFY2(model->saveAs(copy), qPrintable(model->saveErrors().join('\n')));
        m_format.waitForBackgroundWrites();
        const QStringList notices = boxesTitled(QStringLiteral("File Not Copied"));
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QDir::cleanPath(copy)) && notices.first().contains(m_locked) &&
                     notices.first().contains(QLatin1String("missing")),
                 qPrintable(notices.first()));
        // The window goes on with the copy: there the scene is missing.
        if (shown) {
            QVERIFY(FOLProjectFolderFormat::documentUnreadable(shown));
            QVERIFY2(FOLProjectModel::unreadableDocumentText(shown).contains(QDir::cleanPath(copy)),
                     qPrintable(FOLProjectModel::unreadableDocumentText(shown)));
            model->releaseDocument(shown);
        }
        checkSceneMissing(model, copy);
        m_model.reset();
        m_format.waitForBackgroundWrites();
        // And so it is in the copy opened again.
        std::unique_ptr<FOLProjectModel> opened(m_format.openProjectFolder(copy, QString(), nullptr));
        QVERIFY(opened);
        checkSceneMissing(opened.get(), copy);
    }

    // Whatever was made, the project itself and the file are as they were.
    if (m_model)
        QVERIFY(!m_model->isModified() || command.startsWith(QLatin1String("save as")));
    const QStringList after = tree(m_path);
    QVERIFY2(after == before, qPrintable(after.join(' ') + " | " + before.join(' ')));
    QVERIFY(!QFile(m_locked).open(QIODevice::ReadOnly));
}

// A copy of a copy still knows the scene is missing; once the file is put
// in its place, it is the scene's text again, to edit and to save.
void tst_UnreadableCopies::aMissingDocumentStaysMissingUntilItsFileIsBack()
{
    const QString copy = m_dir.filePath(QStringLiteral("Copy.folia"));
    QVERIFY(m_model->save(copy));
    QCOMPARE(m_model->filesLeftOut().size(), 1);
    QVERIFY(m_boxes.isEmpty());
    const QString further = m_dir.filePath(QStringLiteral("Further.folia"));
    {
        std::unique_ptr<FOLProjectModel> opened(m_format.openProjectFolder(copy, QString(), nullptr));
        QVERIFY(opened);
        // Duplicating the missing scene makes nothing either.
        QItemSelectionModel binder;
        binder.setModel(opened.get());
        auto *selection = new FOLSelection(opened.get());
        selection->setSelectionModel(&binder);
        binder.setCurrentIndex(opened->indexForIdentity(m_scene), QItemSelectionModel::ClearAndSelect);
        m_boxes.clear();
        selection->duplicateCurrent();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().contains(QLatin1String("missing")) && m_boxes.first().contains(m_locked),
                 qPrintable(m_boxes.first()));
        QVERIFY(!opened->isModified());
        // Nor is a template made of it.
        m_boxes.clear();
        QTimer::singleShot(0, this, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        QVERIFY(!FOLTemplateInfoDialog::saveProjectAsTemplate(opened.get(), nullptr));
        // (Besides the notice of the missing text, once it is read.)
        const QStringList refusals = m_boxes.filter(QStringLiteral("Template Not Made"));
        QVERIFY2(refusals.size() == 1, qPrintable(m_boxes.join("\n---\n")));
        QVERIFY2(refusals.first().contains(QLatin1String("It is missing")) &&
                     refusals.first().contains(m_locked),
                 qPrintable(refusals.first()));
        QVERIFY(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(opened->save(further));
        QVERIFY(opened->filesLeftOut().isEmpty());
    }
    std::unique_ptr<FOLProjectModel> opened(m_format.openProjectFolder(further, QString(), nullptr));
    QVERIFY(opened);
    checkSceneMissing(opened.get(), further);
    opened.reset();

    // The file made readable and copied to its place, as the notice says.
    QVERIFY(::chmod(QFile::encodeName(m_locked).constData(), 0644) == 0);
    const QString restored = docsPathOf(copy).absoluteFilePath(documentFileName(m_scene, 0));
    QVERIFY(QFile::copy(m_locked, restored));
    opened.reset(m_format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY(opened);
    FOLTextDocument *text = opened->textDocument(opened->indexForIdentity(m_scene));
    QVERIFY(!FOLProjectFolderFormat::documentUnreadable(text));
    QCOMPARE(text->toPlainText(), QStringLiteral("The ferry left at dawn."));
    QTextCursor(text).insertText(QStringLiteral("At last. "));
    opened->releaseDocument(text);
    QVERIFY(opened->isModified());
    QVERIFY(opened->save());
    m_format.waitForBackgroundWrites();
    opened.reset(m_format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY(
        opened->plainText(opened->indexForIdentity(m_scene)).startsWith(QLatin1String("At last. The ferry")));
}

void tst_UnreadableCopies::notesAndSynopsisAreMissingInACopyToo_data()
{
    QTest::addColumn<int>("kind");

    QTest::newRow("notes") << int(FOLTextDocument::Notes);
    QTest::newRow("synopsis") << int(FOLTextDocument::Synopsis);
    QTest::newRow("a project note") << -1;
}

void tst_UnreadableCopies::notesAndSynopsisAreMissingInACopyToo()
{
    QFETCH(int, kind);

    // The scene's text readable again; its notes or synopsis not, or a
    // project note.
    int note = -1;
    if (kind < 0) {
        note = m_model->addProjectNote(QStringLiteral("Timetable"));
        QTextCursor(m_model->projectNote(note)).insertText(QStringLiteral("Ferries at six."));
        QVERIFY(m_model->save());
    }
    m_model.reset();
    m_format.waitForBackgroundWrites();
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0644), 0);
    const auto lockedFile = [&](const QString &project) {
        return kind < 0
                   ? QFileInfo(filesEntryPath(project, QStringLiteral("ProjectNotes/Note-%1.rtf").arg(note)))
                         .absoluteFilePath()
                   : docsPathOf(project).absoluteFilePath(documentFileName(m_scene, kind));
    };
    m_locked = lockedFile(m_path);
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0), 0);
    m_model.reset(m_format.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(m_model);
    // Read, and told of, as the project opens: a project note by the
    // project itself, notes and a synopsis by the search index.
    m_model->searchIndex()->staleProperties();
    QTRY_COMPARE(boxesTitled(QStringLiteral("Document Could Not Be Read")).size(), 1);

    const QString copy = m_dir.filePath(QStringLiteral("Copy.folia"));
    QVERIFY(m_model->save(copy));
    QCOMPARE(m_model->filesLeftOut(), QStringList{m_locked + ": Permission denied"});
    if (kind < 0)
        QVERIFY2(m_model->filesLeftOutText().contains(QLatin1String("the project note \"Timetable\"")),
                 qPrintable(m_model->filesLeftOutText()));
    const QString missing = lockedFile(copy);
    m_boxes.clear();
    std::unique_ptr<FOLProjectModel> opened(m_format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY(opened);
    const QModelIndex scene = opened->indexForIdentity(m_scene);
    QCOMPARE(opened->plainText(scene), QStringLiteral("The ferry left at dawn."));
    if (kind < 0) {
        // Missing, read-only with the reason; never an empty note to type into.
        QTextDocument *shownNote = opened->projectNote(note);
        QVERIFY(shownNote);
        QVERIFY(FOLProjectFolderFormat::documentUnreadable(shownNote));
        const QString shown = FOLProjectModel::unreadableDocumentText(shownNote);
        QVERIFY2(shown.contains(missing) && shown.contains(m_locked) && shown.contains("missing"),
                 qPrintable(shown));
        QTextCursor(shownNote).insertText(QStringLiteral("Typed into a missing note."));
    } else if (kind == FOLTextDocument::Notes) {
        FOLTextDocument *notes = opened->notesDocument(scene);
        QVERIFY(FOLProjectFolderFormat::documentUnreadable(notes));
        const QString shown = FOLProjectModel::unreadableDocumentText(notes);
        QVERIFY2(shown.contains(missing) && shown.contains(m_locked), qPrintable(shown));
        QTextCursor(notes).insertText(QStringLiteral("Typed into missing notes."));
        opened->releaseDocument(notes);
    } else {
        opened->setSynopsis(scene, QStringLiteral("Typed into a missing synopsis."));
        QVERIFY(opened->synopsisText(scene).isEmpty());
    }
    QTRY_COMPARE(boxesTitled(QStringLiteral("Document Could Not Be Read")).size(), 1);
    QVERIFY2(
        boxesTitled(QStringLiteral("Document Could Not Be Read")).first().contains(QLatin1String("missing")),
        qPrintable(m_boxes.join('\n')));
    QVERIFY(opened->save(true));
    m_format.waitForBackgroundWrites();
    QVERIFY(!QFileInfo::exists(missing));
    // A copy of the copy lacks it too, and names it.
    QVERIFY(opened->save(m_dir.filePath(QStringLiteral("Further.folia"))));
    QVERIFY(opened->filesLeftOut().isEmpty());
    QCOMPARE(opened->filesMissing().size(), 1);
    QVERIFY2(opened->filesMissing().first().startsWith(missing + ": ") &&
                 opened->filesMissing().first().contains(m_locked),
             qPrintable(opened->filesMissing().first()));
    // Nor is a template made of it.
    m_boxes.clear();
    QTimer::singleShot(0, this, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    QVERIFY(!FOLTemplateInfoDialog::saveProjectAsTemplate(opened.get(), nullptr));
    const QStringList refusals = m_boxes.filter(QStringLiteral("Template Not Made"));
    QVERIFY2(refusals.size() == 1 && refusals.first().contains(QLatin1String("It is missing")) &&
                 refusals.first().contains(m_locked),
             qPrintable(m_boxes.join("\n---\n")));
    QVERIFY(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(tst_UnreadableCopies)
#include "tst_unreadablecopies.moc"
