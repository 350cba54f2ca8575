#include "../compile/exportanswers.h"
#include "../compile/pdfwords.h"
#include "../project/saveleftovers.h"
#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "folbackupdialog.h"
#include "folcollectionmetadata.h"
#include "folcompiledraft.h"
#include "folcompilesettings.h"
#include "foldocumentrecords.h"
#include "folexportannotations.h"
#include "folexportfiles.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprintdialog.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "folsearchresults.h"
#include "folselection.h"
#include "folsnapshotinfo.h"
#include "foltemplateinfodialog.h"
#include "foltextdocument.h"
#include "foltextstatistics.h"
#include "folxmlvalues.h"
#include "folziparchive.h"
#include "usertemplatesfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <QProcess>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// A file of a document that the project's own records name (the checksum
// list of Docs, the index of the project notes, an item's snapshot index)
// and that is gone from the disk: deleted or lost. Whichever reader reaches
// it first, and again after the project was opened and quit twice, the
// document is missing: shown read-only with the reason, named by every
// operation that leaves it out, never an empty text to type into, never an
// empty file or snapshot, never plain success. And the records keep naming
// the file, so that the next start still knows it is missing. The same in
// both programs: the earlier build keeps no checksum list, and a list of
// the document files in its place.
class tst_GoneDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyReaderTellsTheDocumentIsMissing_data();
    void everyReaderTellsTheDocumentIsMissing();
    void noFileEverWrittenIsNoneMissing_data();
    void noFileEverWrittenIsNoneMissing();
    void eachProgramReadsTheOthersRecords_data();
    void eachProgramReadsTheOthersRecords();
    void aProjectWithoutRecordsTakesTheSearchIndexAsEvidence_data();
    void aProjectWithoutRecordsTakesTheSearchIndexAsEvidence();
    void aFirstSessionKilledBeforeItsSaveLeavesTheFilesOnRecord_data();
    void aFirstSessionKilledBeforeItsSaveLeavesTheFilesOnRecord();
    void anEmptyTrashCutShortLeavesNoEmptyDocument_data();
    void anEmptyTrashCutShortLeavesNoEmptyDocument();
    void aFileGoneWhileBothProgramsHaveTheProjectStaysOnRecord_data();
    void aFileGoneWhileBothProgramsHaveTheProjectStaysOnRecord();
    void aBackupUnderTheOfferedNameNamesTheFileGone_data();
    void aBackupUnderTheOfferedNameNamesTheFileGone();

private:
    // Runs this program as a second one that opens the project, does what
    // is asked (childOpen, childEmptyTrash, childEmptyTrashUnsaved) and is
    // killed (SIGKILL) once it says it is done: whatever it did not live to
    // do at a close is not done.
    void runKilledChild(const QString &action);
    // Draft > "Chapter" (a folder) > "Scene" (text, notes, synopsis and the
    // snapshot "First"), and "Harbour" (a text alone); the project note
    // "Timetable". Saved and closed, as the writer left it.
    bool makeProject();
    bool open(const QString &path);
    void close();
    // The file of the kind, in the project at path.
    QString fileOf(const QString &kind, const QString &path) const;
    // The words of the scene's document of the kind, as made.
    static QString wordsOf(const QString &kind);
    // Whether the records of the project at path still name it.
    bool recorded(const QString &kind, const QString &path) const;
    // Whether the list of Docs that the running program keeps (the checksum
    // list, or the earlier build's list of files) names the file.
    bool listed(const QString &path, const QString &name) const;
    // The document of the kind in the model: missing, read-only with the
    // reason naming its file, and nothing typed there reaches a file.
    // noticed: told in a notice as it is read (not by the window that made
    // the copy at path: the copy's box told it there).
    void checkMissing(FOLProjectModel *model, const QString &kind, const QString &path, bool noticed = true);
    QString runReader(const QString &reader, const QString &kind);
    QStringList written() const;

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    QString m_path;
    std::unique_ptr<FOLProjectModel> m_model;
    bool m_earlier = false; // the earlier build's ways with projects
    int m_projects = 0;
    int m_scene = -1;
    int m_harbour = -1;
    int m_note = -1;
    QDateTime m_snapshot;
    QString m_out;
    // The title, text, informative and detailed text of each box.
    QStringList m_boxes;
    QString m_goOn;         // the button a question is answered with
    QStringList m_failures; // what a reader did that it must not
};

namespace {

// Files written by a reader go into this folder beside the project.
const QString OutFolder = QStringLiteral("out");

// The second program run by runKilledChild: the option, then the action,
// the project's path and the program whose ways it takes.
const char ChildOption[] = "--killed-child";
const QString ChildOpen = QStringLiteral("open");
const QString ChildEmptyTrash = QStringLiteral("empty trash");
// Empty Trash with the project's own folder read-only: the project file
// cannot be rewritten, and the program is killed before it could be.
const QString ChildEmptyTrashUnsaved = QStringLiteral("empty trash, project file not rewritten");

} // namespace

void tst_GoneDocuments::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                       box->informativeText() + QLatin1Char('\n') + box->detailedText();
        for (QAbstractButton *button : box->buttons()) {
            // The same answer for one document left out or several.
            const QString answer =
                QString(button->text()).replace(QLatin1String(" Without Them"), QLatin1String(" Without It"));
            if (!m_goOn.isEmpty() && answer == m_goOn) {
                button->click();
                return QMessageBox::NoButton;
            }
        }
        return box->standardButtons().testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    });
}

void tst_GoneDocuments::init()
{
    QFETCH(QString, program);
    m_earlier = program == QLatin1String("earlier build");
    useEarlierProjects(m_earlier);
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    m_boxes.clear();
    m_goOn.clear();
    m_failures.clear();
    QVERIFY(makeProject());
    m_out = QDir(QFileInfo(m_path).absolutePath()).filePath(OutFolder);
    QVERIFY(QDir().mkpath(m_out));
}

void tst_GoneDocuments::cleanup()
{
    close();
    FOLFileDialog::setAnswer(nullptr);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
}

bool tst_GoneDocuments::open(const QString &path)
{
    m_model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    m_format.waitForBackgroundWrites();
    return bool(m_model);
}

void tst_GoneDocuments::close()
{
    m_model.reset();
    m_format.waitForBackgroundWrites();
}

bool tst_GoneDocuments::makeProject()
{
    // A folder of its own for each: the folder format keeps the last list
    // of snapshots it read, by path.
    m_path = m_dir.filePath(QStringLiteral("%1/Novel.folia").arg(++m_projects));
    if (!open(m_path))
        return false;
    FOLProjectModel *model = m_model.get();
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
    m_note = model->addProjectNote(QStringLiteral("Timetable"));
    QTextCursor(model->projectNote(m_note)).insertText(QStringLiteral("Ferries at six."));
    if (!model->takeSnapshot(scene, QStringLiteral("First")) || !model->save())
        return false;
    m_snapshot = model->snapshots(scene).value(0).date();
    close();
    return m_snapshot.isValid();
}

QString tst_GoneDocuments::fileOf(const QString &kind, const QString &path) const
{
    if (kind == QLatin1String("project note"))
        return QFileInfo(filesEntryPath(path, QStringLiteral("ProjectNotes/Note-%1.rtf").arg(m_note)))
            .absoluteFilePath();
    if (kind == QLatin1String("snapshot"))
        return QDir(snapshotsPathOf(path, m_scene))
            .absoluteFilePath(formatDateTime(m_snapshot, true) + QStringLiteral(".rtf"));
    const int documentKind = kind == QLatin1String("notes")      ? FOLTextDocument::Notes
                             : kind == QLatin1String("synopsis") ? FOLTextDocument::Synopsis
                                                                 : FOLTextDocument::MainText;
    return docsPathOf(path).absoluteFilePath(documentFileName(m_scene, documentKind));
}

QString tst_GoneDocuments::wordsOf(const QString &kind)
{
    return kind == QLatin1String("notes")      ? QStringLiteral("Check the timetable.")
           : kind == QLatin1String("synopsis") ? QStringLiteral("The crossing.")
                                               : QStringLiteral("The ferry left at dawn.");
}

bool tst_GoneDocuments::recorded(const QString &kind, const QString &path) const
{
    const QString file = fileOf(kind, path);
    const QString name = QFileInfo(file).fileName();
    QString list = QFileInfo(file).absoluteDir().filePath(QStringLiteral("index.xml"));
    QByteArray entry = QStringLiteral("<Date>%1</Date>").arg(formatDateTime(m_snapshot)).toUtf8();
    if (kind == QLatin1String("project note")) {
        entry = QStringLiteral("ID=\"%1\"").arg(m_note).toUtf8();
    } else if (kind != QLatin1String("snapshot")) {
        return listed(path, name);
    }
    QFile records(list);
    return records.open(QIODevice::ReadOnly) && records.readAll().contains(entry);
}

bool tst_GoneDocuments::listed(const QString &path, const QString &name) const
{
    QFile records(docsPathOf(path).filePath(m_earlier ? QStringLiteral("docs.files")
                                                      : QStringLiteral("docs.checksum")));
    if (!records.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : records.readAll().split('\n')) {
        // The list of files names a file alone until its first close.
        if ((m_earlier && line == name.toUtf8()) || line.startsWith(name.toUtf8() + '='))
            return true;
    }
    return false;
}

void tst_GoneDocuments::checkMissing(FOLProjectModel *model, const QString &kind, const QString &path,
                                     bool noticed)
{
    const QString file = QDir::toNativeSeparators(fileOf(kind, path));
    QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    const QModelIndex scene = model->indexForIdentity(m_scene);
    QVERIFY(scene.isValid());
    const auto told = [&](const QString &shown) {
        return shown.contains(file) && shown.contains(QLatin1String("not there"));
    };
    if (kind == QLatin1String("snapshot")) {
        // Listed still, and never shown as an empty version of the text.
        const QList<FOLSnapshotInfo> snapshots = model->snapshots(scene);
        QCOMPARE(snapshots.size(), 1);
        QTextDocument shown;
        QVERIFY(!model->loadSnapshot(scene, snapshots.first(), &shown));
        QVERIFY(shown.isEmpty());
        QTRY_VERIFY2(!m_boxes.filter(QStringLiteral("Snapshot Missing")).isEmpty(),
                     qPrintable(m_boxes.join('\n')));
        QVERIFY2(told(m_boxes.filter(QStringLiteral("Snapshot Missing")).first()),
                 qPrintable(m_boxes.join('\n')));
        return;
    }
    if (kind == QLatin1String("synopsis")) {
        QVERIFY2(told(model->unreadableSynopsisText(scene)),
                 qPrintable(model->unreadableSynopsisText(scene)));
        // So does the tip over the item (the binder's, a card's), never a
        // blank one: in a few short lines, naming the file by name.
        const QString tip = scene.data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QFileInfo(file).fileName()) && tip.contains(QLatin1String("not there")) &&
                     tip.count(QLatin1Char('\n')) < 8,
                 qPrintable(tip));
        model->setSynopsis(scene, QStringLiteral("Typed into a missing synopsis."));
        QVERIFY(model->synopsisText(scene).isEmpty());
    } else {
        QTextDocument *document = kind == QLatin1String("project note") ? model->projectNote(m_note)
                                  : kind == QLatin1String("notes")      ? model->notesDocument(scene)
                                                                        : model->textDocument(scene);
        QVERIFY(document);
        QVERIFY(document->isEmpty());
        QVERIFY(FOLProjectFolderFormat::documentUnreadable(document));
        const QString shown = FOLProjectModel::unreadableDocumentText(document);
        QVERIFY2(told(shown) && shown.contains(QLatin1String("missing")), qPrintable(shown));
        const bool wasModified = model->isModified();
        QTextCursor(document).insertText(QStringLiteral("Typed into a missing document. "));
        QCOMPARE(model->isModified(), wasModified);
        if (auto *own = qobject_cast<FOLTextDocument *>(document))
            model->releaseDocument(own);
    }
    // Told as it is first read (with its item's other documents, when
    // their files are gone too).
    static const QRegularExpression notice(QStringLiteral("^Documents? Could Not Be Read\n"));
    QTRY_VERIFY2(!noticed || told(m_boxes.filter(notice).join('\n')), qPrintable(m_boxes.join('\n')));
    // A save writes nothing in its place.
    QVERIFY2(model->save(true), qPrintable(model->saveErrors().join('\n')));
    m_format.waitForBackgroundWrites();
    QVERIFY(!QFileInfo::exists(file));
}

QStringList tst_GoneDocuments::written() const
{
    QStringList files;
    QDirIterator it(m_out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Runs the reader on the open project; what it told beside its boxes (a
// count's note, a search's, an error list).
QString tst_GoneDocuments::runReader(const QString &reader, const QString &kind)
{
    FOLProjectModel *model = m_model.get();
    const QPersistentModelIndex scene = model->indexForIdentity(m_scene);
    const QPersistentModelIndex harbour = model->indexForIdentity(m_harbour);
    QItemSelectionModel binder;
    binder.setModel(model);
    auto *selection = new FOLSelection(model);
    selection->setSelectionModel(&binder);
    const QModelIndexList draft = model->descendants(model->draftFolderIndex());
    QString told;

    if (reader == QLatin1String("editor")) {
        checkMissing(model, kind, m_path);
    } else if (reader == QLatin1String("compile") || reader == QLatin1String("print")) {
        const bool print = reader == QLatin1String("print");
        m_goOn = print ? QStringLiteral("Print Without It") : QStringLiteral("Compile Without It");
        FOLCompileDraft dialog;
        dialog.setProjectModel(model);
        for (auto element : {FOLCompileSettings::Synopsis, FOLCompileSettings::Notes})
            dialog.settings()->setIncluded(element, FOLCompileSettings::File, true);
        dialog.loadSettings();
        auto *output = dialog.findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"));
        output->setCurrentIndex(
            output->findData(int(print ? FOLFormatComboBox::Print : FOLFormatComboBox::RichText)));
        const QString path = QDir(m_out).filePath(QStringLiteral("Novel"));
        FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) { return QStringList{path}; });
        FOLPrintDialog::setAnswer([path](QPrinter *printer, QWidget *) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path + QStringLiteral(".pdf"));
            return true;
        });
        dialog.show();
        dialog.accept();
        FOLPrintDialog::setAnswer(nullptr);
        if (print) {
            QStringList words;
            for (const PdfWord &word : pdfWords(path + QStringLiteral(".pdf")))
                words << word.text;
            if (!words.contains(QStringLiteral("Gulls")))
                m_failures << QStringLiteral("no printed manuscript with the other scene");
        }
        QFile manuscript(path + QStringLiteral(".rtf"));
        if (!print && (!manuscript.open(QIODevice::ReadOnly) || !manuscript.readAll().contains("Gulls")))
            m_failures << QStringLiteral("no manuscript with the other scene");
    } else if (reader == QLatin1String("export files")) {
        m_goOn = QStringLiteral("Export Without It");
        FOLExportFiles dialog;
        ExportAnswers::whenShown(&dialog, m_out, QString(), [](QDialog *shown) {
            shown->findChild<QCheckBox *>(QStringLiteral("exportNotes"))->setChecked(true);
            shown->findChild<QCheckBox *>(QStringLiteral("exportMetaData"))->setChecked(true);
        });
        dialog.exportItems(draft);
    } else if (reader == QLatin1String("export annotations")) {
        m_goOn = QStringLiteral("Export Without It");
        FOLExportAnnotations dialog;
        ExportAnswers::whenShown(&dialog, m_out, QStringLiteral("Annotations"));
        dialog.exportAnnotations(model, draft);
    } else if (reader == QLatin1String("statistics")) {
        FOLTextStatistics statistics;
        statistics.setSelection(draft);
        const auto *label = statistics.findChild<QLabel *>(QStringLiteral("missingLabel"));
        told += label && !label->isHidden() ? label->text() : QString();
        // "Gulls over the harbour." alone.
        if (statistics.findChild<QLabel *>(QStringLiteral("wordCount"))->text() != QLatin1String("4"))
            m_failures << QStringLiteral("counted wrongly");
    } else if (reader.startsWith(QLatin1String("backup"))) {
        const bool zip = reader == QLatin1String("backup zip");
        FOLBackupDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            FOLFileDialog::setAnswer([this](const FOLFileDialog::Request &) { return QStringList{m_out}; });
            dialog.findChild<FOLLocationCombo *>()->browse();
            dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Kept"));
            dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
            dialog.accept();
        });
        if (!dialog.backupProject(model))
            m_failures << QStringLiteral("no backup made");
        const QString backup =
            QDir(m_out).filePath(zip ? QStringLiteral("Kept.zip") : QStringLiteral("Kept.folia"));
        // One gone file, or every file of a scene the other program deleted.
        const QStringList notices =
            m_boxes.filter(QRegularExpression(QStringLiteral("Backup Made Without (a File|Some Files)")));
        if (notices.size() != 1 || !notices.first().contains(backup))
            m_failures << QStringLiteral("the backup not named as made without the file");
        if (zip) {
            QFile file(backup);
            FOLZipArchive archive(&file);
            if (!archive.open(FOLZipArchive::ReadOnly))
                m_failures << QStringLiteral("no archive");
            for (const FOLZipArchive::Entry &entry : archive.entries()) {
                if (entry.name.endsWith(QStringLiteral("/") + QFileInfo(fileOf(kind, m_path)).fileName()))
                    m_failures << QStringLiteral("the archive holds ") + entry.name;
            }
        } else {
            // The backup opened: missing there too, and told as such.
            close();
            if (!open(backup)) {
                m_failures << QStringLiteral("the backup does not open");
                return told;
            }
            checkMissing(m_model.get(), kind, backup);
            if (QTest::currentTestFailed())
                return told;
            close();
            open(m_path);
        }
    } else if (reader == QLatin1String("save as")) {
        const QString copy = QDir(m_out).filePath(QStringLiteral("Copy.folia"));
        if (!model->saveAs(copy)) {
            m_failures << QStringLiteral("not saved as ") + model->saveErrors().join('\n');
            return told;
        }
        m_format.waitForBackgroundWrites();
        const QStringList notices = m_boxes.filter(QRegularExpression(QStringLiteral("Files? Not Copied")));
        if (notices.size() != 1 || !notices.first().contains(QDir::cleanPath(copy)))
            m_failures << QStringLiteral("the copy not named as made without the file");
        // The window goes on with the copy: there the document is missing,
        // as the copy's box told, and no notice tells it again.
        checkMissing(model, kind, copy, false);
        if (QTest::currentTestFailed())
            return told;
        // Whatever would be told is told once the event loop comes back.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        if (!m_boxes.filter(QRegularExpression(QStringLiteral("^Documents? Could Not Be Read\n")))
                 .filter(QDir::toNativeSeparators(fileOf(kind, copy)))
                 .isEmpty())
            m_failures << QStringLiteral("told again in the copy: ") + m_boxes.join('\n');
        close();
        if (!open(copy)) {
            m_failures << QStringLiteral("the copy does not open");
            return told;
        }
        checkMissing(m_model.get(), kind, copy);
        if (QTest::currentTestFailed())
            return told;
        close();
        open(m_path);
    } else if (reader == QLatin1String("template")) {
        QTimer::singleShot(0, this, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        if (FOLTemplateInfoDialog::saveProjectAsTemplate(model, nullptr))
            m_failures << QStringLiteral("a template was made");
        if (!QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            m_failures << QStringLiteral("a template file was written");
    } else if (reader == QLatin1String("take snapshot")) {
        binder.setCurrentIndex(scene, QItemSelectionModel::ClearAndSelect);
        selection->takeSnapshot();
        if (model->snapshots(scene).size() != 1)
            m_failures << QStringLiteral("a snapshot was taken");
    } else if (reader == QLatin1String("roll back")) {
        const QString before = model->plainText(scene);
        if (model->rollBackToSnapshot(scene, model->snapshots(scene).value(0)))
            m_failures << QStringLiteral("rolled back");
        told += model->snapshotErrors().join('\n');
        if (model->plainText(scene) != before)
            m_failures << QStringLiteral("the text changed");
    } else if (reader == QLatin1String("duplicate") || reader == QLatin1String("new from template")) {
        const int rows = model->rowCount(scene.parent());
        binder.setCurrentIndex(scene, QItemSelectionModel::ClearAndSelect);
        if (reader == QLatin1String("duplicate"))
            selection->duplicateCurrent();
        else if (selection->createNewFromTemplate(scene).isValid())
            m_failures << QStringLiteral("made from the scene");
        if (model->rowCount(scene.parent()) != rows || model->isModified())
            m_failures << QStringLiteral("duplicated");
    } else if (reader == QLatin1String("search")) {
        FOLSearchResults results;
        results.setProjectModel(model);
        FOLCollectionMetaData search(CollectionType::RecentSearch);
        search.searchText = QStringLiteral("the");
        search.searchOperator = SearchOperator::All;
        search.searchType = SearchType::All;
        results.showCollection(search);
        told += results.notSearchedText();
        // The rest is searched as ever.
        if (!model->collectionIndexes(search).contains(harbour))
            m_failures << QStringLiteral("the other scene not found");
    } else {
        qFatal("no reader %s", qPrintable(reader));
    }
    m_goOn.clear();
    return told;
}

void tst_GoneDocuments::everyReaderTellsTheDocumentIsMissing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("restarted"); // opened and quit twice before the reader
    // Whether the project keeps its lists of document files: one that does
    // not (made before they were kept) has the search index alone to tell.
    QTest::addColumn<bool>("lists");

    const QStringList copies{"backup folder", "backup zip", "save as"};
    const QStringList itemReaders = QStringList{"editor",    "compile",           "export files", "template",
                                                "duplicate", "new from template", "search"} +
                                    copies;
    const QList<QPair<QString, QStringList>> kinds{
        {"text", itemReaders +
                     QStringList{"print", "export annotations", "statistics", "take snapshot", "roll back"}},
        {"notes", itemReaders},
        {"synopsis", itemReaders},
        {"project note", QStringList{"editor", "template"} + copies},
        {"snapshot", QStringList{"editor", "roll back"} + copies},
    };
    for (const char *program : {"main program", "earlier build"}) {
        for (const auto &[kind, readers] : kinds) {
            // The index holds the words of an item's documents, and only
            // the main program keeps it in the project.
            const bool indexed = QString::fromLatin1(program) == QLatin1String("main program") &&
                                 (kind == "text" || kind == "notes" || kind == "synopsis");
            for (const bool lists : {true, false}) {
                for (const QString &reader : readers) {
                    for (const bool restarted : {false, true}) {
                        if (!lists && !indexed)
                            continue;
                        QTest::addRow("%s, %s, %s%s%s", program, qPrintable(kind), qPrintable(reader),
                                      restarted ? ", after two quits" : "",
                                      lists ? "" : ", no lists, the search index alone")
                            << program << kind << reader << restarted << lists;
                    }
                }
            }
        }
    }
}

void tst_GoneDocuments::everyReaderTellsTheDocumentIsMissing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reader);
    QFETCH(bool, restarted);
    QFETCH(bool, lists);

    const QString file = fileOf(kind, m_path);
    // The earlier build keeps no checksum list: its own records tell.
    QCOMPARE(QFileInfo::exists(docsPathOf(m_path).filePath(QStringLiteral("docs.checksum"))), !m_earlier);
    if (!lists)
        QVERIFY(QFile::remove(docsPathOf(m_path).filePath(QStringLiteral("docs.checksum"))));
    QVERIFY(QFile::remove(file));
    QCOMPARE(recorded(kind, m_path), lists);
    // Opened and quit without an edit, twice: the records still name the file.
    for (int start = 0; restarted && start < 2; ++start) {
        QVERIFY(open(m_path));
        close();
        QVERIFY2(recorded(kind, m_path), qPrintable(kind));
    }
    if (restarted && kind == QLatin1String("text") && !m_earlier) {
        // Nor are its words dropped from what the search keeps of it.
        QFile index(filesEntryPath(m_path, QStringLiteral("search.indexes")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        QVERIFY(index.readAll().contains("The ferry left at dawn."));
    }
    QVERIFY(open(m_path));
    m_boxes.clear();

    QString told = runReader(reader, kind);
    told += QLatin1Char('\n') + m_boxes.join(QStringLiteral("\n--\n"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join('\n') + "\n--\n" + told));
    // The file named, with why, and whose document it is.
    QVERIFY2(told.contains(QDir::toNativeSeparators(file)) && told.contains(QLatin1String("not there")),
             qPrintable(told));
    // (Rolling back names the snapshot in the list it is chosen from.)
    if (kind != QLatin1String("snapshot") || reader != QLatin1String("roll back"))
        QVERIFY2(told.contains(kind == QLatin1String("project note") ? QLatin1String("\"Timetable\"")
                                                                     : QLatin1String("\"Scene\"")),
                 qPrintable(told));
    // Notes or a synopsis left out leave their item's text in: what is
    // left out is said as it is.
    if ((kind == QLatin1String("notes") || kind == QLatin1String("synopsis")) &&
        (reader == QLatin1String("export files") || reader == QLatin1String("compile")))
        QVERIFY2(!told.contains(QLatin1String("without the document")) &&
                     told.contains(QLatin1String("with the text of every document")),
                 qPrintable(told));
    // What to put back is named as what is gone.
    if (reader == QLatin1String("export files") || reader == QLatin1String("compile")) {
        const QString gone =
            kind == QLatin1String("synopsis") ? QStringLiteral("To include the synopsis whose file is gone")
            : kind == QLatin1String("notes")  ? QStringLiteral("To include the notes whose file is gone")
                                              : QStringLiteral("To include the document whose file is gone");
        if (kind != QLatin1String("project note") && kind != QLatin1String("snapshot"))
            QVERIFY2(told.contains(gone), qPrintable(told));
    }
    // Nothing written is empty, and nothing is written for the document.
    for (const QString &out : written()) {
        QVERIFY2(QFileInfo(out).size() > 0, qPrintable(out + " is empty"));
        if (kind == QLatin1String("text") && reader.startsWith(QLatin1String("export")))
            QVERIFY2(!QFileInfo(out).fileName().startsWith(QLatin1String("Scene.")), qPrintable(out));
    }

    // And the next start still knows it is missing.
    close();
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY2(recorded(kind, m_path), qPrintable(kind));
    m_boxes.clear();
    QVERIFY(open(m_path));
    checkMissing(m_model.get(), kind, m_path);
}

void tst_GoneDocuments::noFileEverWrittenIsNoneMissing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("state");

    for (const char *program : {"main program", "earlier build"}) {
        QTest::addRow("%s, notes never written", program) << program << "notes never written";
        QTest::addRow("%s, an item removed, its ID taken by a new one", program)
            << program << "ID taken again";
        QTest::addRow("%s, the records named a file the trash took", program) << program << "trash emptied";
        QTest::addRow("%s, a project closed by a run that kept no records", program)
            << program << "no records";
        // A new text typed into, whose file was never written when the
        // search index was saved (its save failed, or was yet to come).
        QTest::addRow("%s, a new text not written when the index was saved", program)
            << program << "index saved first";
    }
}

// What the records and the disk may differ in without any loss: a document
// that never had a file, files the program deleted itself, records that were
// never made. Each such document is an ordinary empty text.
void tst_GoneDocuments::noFileEverWrittenIsNoneMissing()
{
    QFETCH(QString, state);

    const QString records = docsPathOf(m_path).filePath(m_earlier ? QStringLiteral("docs.files")
                                                                  : QStringLiteral("docs.checksum"));
    QVERIFY(open(m_path));
    FOLProjectModel *model = m_model.get();
    int item = m_harbour;
    int kind = FOLTextDocument::Notes;
    if (state == QLatin1String("ID taken again") || state == QLatin1String("trash emptied")) {
        // The harbour goes with the trash; a new item takes its ID at once.
        QVERIFY(model->moveToTrash({model->indexForIdentity(m_harbour)}));
        QVERIFY(model->emptyTrash());
        QVERIFY(!QFileInfo::exists(docsPathOf(m_path).filePath(documentFileName(m_harbour, 0))));
        // Stopped here (a power cut before the next save): the records name
        // none of the files deleted.
        QVERIFY(QFileInfo::exists(records));
        QVERIFY(!listed(m_path, documentFileName(m_harbour, 0)));
        kind = FOLTextDocument::MainText;
        if (state == QLatin1String("ID taken again")) {
            // In a later session, new items take the lowest free IDs.
            QVERIFY(model->save());
            close();
            QVERIFY(open(m_path));
            model = m_model.get();
            const QModelIndex draft = model->draftFolderIndex();
            for (int tries = 0; tries < 20; ++tries) {
                QVERIFY(model->insertRows(0, 1, draft));
                if (model->identity(model->index(0, 0, draft)) == m_harbour)
                    break;
            }
            QCOMPARE(model->identity(model->index(0, 0, draft)), m_harbour);
        }
    } else if (state == QLatin1String("no records")) {
        close();
        QVERIFY(QFile::remove(records));
        // Nor an index kept in the project, which would tell what the
        // files held (aProjectWithoutRecordsTakesTheSearchIndexAsEvidence).
        const QString index = filesEntryPath(m_path, QStringLiteral("search.indexes"));
        QVERIFY(QFile::remove(index) || m_earlier);
        QVERIFY(QFile::remove(docsPathOf(m_path).filePath(documentFileName(m_scene, 1))));
        QVERIFY(open(m_path));
        model = m_model.get();
        item = m_scene;
    } else if (state == QLatin1String("index saved first")) {
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(0, 1, draft));
        item = model->identity(model->index(0, 0, draft));
        kind = FOLTextDocument::MainText;
        FOLTextDocument *document = model->textDocument(model->index(0, 0, draft));
        QTextCursor(document).insertText(QStringLiteral("Not written yet. "));
        model->releaseDocument(document);
        QVERIFY(model->searchIndex()->save(m_path));
        // Its line would name a file deleted or lost at the next start.
        QVERIFY(!QFileInfo::exists(docsPathOf(m_path).filePath(documentFileName(item, kind))));
        QVERIFY(!FOLDocumentRecords::recordsItem(m_path, item));
        // Taken back: what follows writes the text.
        document = model->textDocument(model->index(0, 0, draft));
        QTextCursor all(document);
        all.select(QTextCursor::Document);
        all.removeSelectedText();
        model->releaseDocument(document);
    }
    if (state != QLatin1String("trash emptied")) {
        const QModelIndex index = model->indexForIdentity(item);
        FOLTextDocument *document =
            kind == FOLTextDocument::Notes ? model->notesDocument(index) : model->textDocument(index);
        QVERIFY(document);
        QVERIFY(!FOLProjectFolderFormat::documentUnreadable(document));
        QVERIFY(!model->documentUnreadable(index, kind));
        QTextCursor(document).insertText(QStringLiteral("Written at last."));
        model->releaseDocument(document);
        QVERIFY(model->isModified());
        QVERIFY(model->save());
    }
    close();
    QVERIFY(open(m_path));
    if (state == QLatin1String("trash emptied")) {
        QVERIFY(!m_model->indexForIdentity(m_harbour).isValid());
    } else {
        const QModelIndex index = m_model->indexForIdentity(item);
        FOLTextDocument *document =
            kind == FOLTextDocument::Notes ? m_model->notesDocument(index) : m_model->textDocument(index);
        QCOMPARE(document->toPlainText().right(16), QStringLiteral("Written at last."));
        m_model->releaseDocument(document);
    }
    QVERIFY2(m_boxes.filter(QStringLiteral("Could Not Be Read")).isEmpty(), qPrintable(m_boxes.join('\n')));
}

void tst_GoneDocuments::eachProgramReadsTheOthersRecords_data()
{
    QTest::addColumn<QString>("program"); // that made the project: its file is named for both
    QTest::addColumn<bool>("writtenByEarlier");

    QTest::newRow("notes written by the main program, read by the earlier build") << "earlier build" << false;
    QTest::newRow("notes written by the earlier build, read by the main program") << "earlier build" << true;
}

// A project moves between the two programs: a file written and recorded by
// one and gone before the other opens the project is missing there too, two
// starts on; and the trash emptied there leaves neither program's records
// naming the files it took.
void tst_GoneDocuments::eachProgramReadsTheOthersRecords()
{
    QFETCH(bool, writtenByEarlier);

    const QString file =
        docsPathOf(m_path).absoluteFilePath(documentFileName(m_harbour, FOLTextDocument::Notes));
    useEarlierProjects(writtenByEarlier);
    QVERIFY(open(m_path));
    FOLTextDocument *notes = m_model->notesDocument(m_model->indexForIdentity(m_harbour));
    QTextCursor(notes).insertText(QStringLiteral("Gulls nest on the pier."));
    m_model->releaseDocument(notes);
    QVERIFY(m_model->save());
    close();
    QVERIFY(QFile::remove(file));

    useEarlierProjects(!writtenByEarlier);
    for (int start = 0; start < 3; ++start) {
        m_boxes.clear();
        QVERIFY(open(m_path));
        notes = m_model->notesDocument(m_model->indexForIdentity(m_harbour));
        QVERIFY2(FOLProjectFolderFormat::documentUnreadable(notes), qPrintable(notes->toPlainText()));
        const QString shown = FOLProjectModel::unreadableDocumentText(notes);
        QVERIFY2(shown.contains(QDir::toNativeSeparators(file)) && shown.contains(QLatin1String("not there")),
                 qPrintable(shown));
        m_model->releaseDocument(notes);
        QTRY_VERIFY2(!m_boxes.filter(QStringLiteral("Document Could Not Be Read")).isEmpty(),
                     qPrintable(m_boxes.join('\n')));
        close();
    }

    // Emptying the trash forgets the item's files in both lists.
    QVERIFY(open(m_path));
    QVERIFY(m_model->moveToTrash({m_model->indexForIdentity(m_harbour)}));
    QVERIFY(m_model->emptyTrash());
    close();
    for (const char *list : {"docs.checksum", "docs.files"}) {
        QFile records(docsPathOf(m_path).filePath(QString::fromLatin1(list)));
        if (records.open(QIODevice::ReadOnly))
            QVERIFY2(
                !records.readAll().contains(documentFileName(m_harbour, FOLTextDocument::Notes).toUtf8()),
                list);
    }
    useEarlierProjects(writtenByEarlier);
    m_boxes.clear();
    QVERIFY(open(m_path));
    QVERIFY(!m_model->indexForIdentity(m_harbour).isValid());
    QVERIFY2(FOLDocumentRecords::goneFiles(m_path).isEmpty(),
             qPrintable(FOLDocumentRecords::goneFiles(m_path).join('\n')));
    close();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
}

void tst_GoneDocuments::aProjectWithoutRecordsTakesTheSearchIndexAsEvidence_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("index"); // what the search index kept holds of the scene's document
    QTest::addColumn<bool>("gone");     // whether the document's file is gone
    // The programs that opened and closed the project, in turn, before the
    // main program's starts that are checked.
    QTest::addColumn<QStringList>("before");

    const QStringList befores[] = {{},
                                   {QStringLiteral("earlier build")},
                                   {QStringLiteral("earlier build"), QStringLiteral("earlier build")},
                                   {QStringLiteral("main program"), QStringLiteral("earlier build")}};
    for (const QStringList &before : befores) {
        for (const char *kind : {"text", "notes", "synopsis"}) {
            for (const char *index :
                 {"its words", "it empty", "no such item", "its words, cut short after them", "unreadable",
                  "a pipe in its place"}) {
                for (const bool gone : {true, false}) {
                    const QString opened = before.isEmpty()
                                               ? QString()
                                               : QStringLiteral("opened first by the %1; ")
                                                     .arg(before.join(QStringLiteral(", then the ")));
                    QTest::addRow("%s%s, the index holding %s, the file %s", qPrintable(opened), kind, index,
                                  gone ? "gone" : "there")
                        << (before.isEmpty() ? "main program" : "earlier build") << kind << index << gone
                        << before;
                }
            }
        }
    }
}

// A project that keeps neither list of its document files (made before the
// programs kept them, or by one that keeps neither) still has the search
// index the main program kept in it: a document it knew with words whose
// file is not there was deleted or lost, and is missing from the first
// start on, on the record from then on. A document the index knew nothing
// of, or knew empty, was never written: an ordinary empty text. An index
// that cannot be read whole tells nothing either way. So it is when the
// earlier build opened the project first: it keeps no index, and begins
// its list of files with the files it finds, which tells nothing of a file
// gone before it looked. What one program put on the record, the other
// keeps telling.
void tst_GoneDocuments::aProjectWithoutRecordsTakesTheSearchIndexAsEvidence()
{
    QFETCH(QString, kind);
    QFETCH(QString, index);
    QFETCH(bool, gone);
    QFETCH(QStringList, before);

    const QString file = fileOf(kind, m_path);
    const QString name = QFileInfo(file).fileName();
    const QString words = wordsOf(kind);
    const QDir docs = docsPathOf(m_path);
    if (m_earlier) {
        // A project both programs open (its file named for both), closed
        // last by the main program, which kept its index there.
        useEarlierProjects(false);
        QVERIFY(open(m_path));
        close();
        QVERIFY(QFile::remove(docs.filePath(QStringLiteral("docs.files"))));
        m_earlier = false;
    }
    QVERIFY(QFile::remove(docs.filePath(QStringLiteral("docs.checksum"))));
    QVERIFY(!QFileInfo::exists(docs.filePath(QStringLiteral("docs.files"))));

    const QString indexFile = filesEntryPath(m_path, QStringLiteral("search.indexes"));
    QFile stored(indexFile);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QByteArray bytes = stored.readAll();
    stored.close();
    QVERIFY(bytes.contains('>' + words.toUtf8() + '<'));
    if (index == QLatin1String("it empty")) {
        bytes.replace('>' + words.toUtf8() + '<', "><");
    } else if (index == QLatin1String("no such item")) {
        const QRegularExpression scene(QStringLiteral("<Document ID=\"%1\">.*?</Document>").arg(m_scene),
                                       QRegularExpression::DotMatchesEverythingOption);
        bytes = QString::fromUtf8(bytes).remove(scene).toUtf8();
        QVERIFY(bytes.contains("Gulls over the harbour."));
    } else if (index.endsWith(QLatin1String("cut short after them"))) {
        bytes.truncate(bytes.indexOf(words.toUtf8()) + words.size() + 1);
    }
    // Words of an item the binder does not hold (its files deleted with it
    // by a session that did not live to save the index) tell nothing.
    const QString stray = documentFileName(m_scene + 100, FOLTextDocument::MainText);
    if (!index.endsWith(QLatin1String("cut short after them")))
        bytes.replace("</Documents>", QStringLiteral("<Document ID=\"%1\"><Text>Gone with the trash.</Text>"
                                                     "</Document></Documents>")
                                          .arg(m_scene + 100)
                                          .toUtf8());
    // Unreadable, the index still holds the words: they tell nothing all the same.
    QCOMPARE(bytes.contains(words.toUtf8()),
             index != QLatin1String("it empty") && index != QLatin1String("no such item"));
    QVERIFY(QFile::remove(indexFile));
    if (index == QLatin1String("a pipe in its place")) {
        QCOMPARE(::mkfifo(QFile::encodeName(indexFile).constData(), 0600), 0);
    } else {
        QVERIFY(stored.open(QIODevice::WriteOnly));
        QCOMPARE(stored.write(bytes), qint64(bytes.size()));
        stored.close();
        // Unreadable, and still replaced by the next save.
        if (index == QLatin1String("unreadable"))
            QVERIFY(stored.setPermissions(QFileDevice::WriteOwner));
    }
    if (gone)
        QVERIFY(QFile::remove(file));

    const bool missing = gone && index == QLatin1String("its words");
    const int documentKind = kind == QLatin1String("notes")      ? FOLTextDocument::Notes
                             : kind == QLatin1String("synopsis") ? FOLTextDocument::Synopsis
                                                                 : FOLTextDocument::MainText;
    bool toldGone = false; // by a program that opened the project before
    for (const QString &program : qAsConst(before)) {
        const bool earlier = program == QLatin1String("earlier build");
        useEarlierProjects(earlier);
        m_boxes.clear();
        QVERIFY(open(m_path));
        const QModelIndex scene = m_model->indexForIdentity(m_scene);
        // Once one program told the file gone, the other tells it too.
        if (toldGone) {
            checkMissing(m_model.get(), kind, m_path);
            if (QTest::currentTestFailed())
                return;
        } else if (earlier) {
            // The writer looks at the document, and types nothing: the
            // earlier build, without the index, cannot tell the file gone.
            if (documentKind == FOLTextDocument::Synopsis) {
                m_model->synopsisText(scene);
            } else {
                FOLTextDocument *document = documentKind == FOLTextDocument::Notes
                                                ? m_model->notesDocument(scene)
                                                : m_model->textDocument(scene);
                QVERIFY(document);
                m_model->releaseDocument(document);
            }
        }
        if (!earlier)
            QCOMPARE(m_model->documentUnreadable(scene, documentKind), missing);
        toldGone = toldGone || m_model->documentUnreadable(scene, documentKind);
        close();
        QCOMPARE(QFileInfo::exists(file), !gone);
    }
    useEarlierProjects(false);
    for (int start = 1; start <= 2; ++start) {
        m_boxes.clear();
        QVERIFY(open(m_path));
        FOLProjectModel *model = m_model.get();
        const QPersistentModelIndex scene = model->indexForIdentity(m_scene);
        QVERIFY2(!FOLDocumentRecords::goneFiles(m_path).join('\n').contains(stray),
                 qPrintable(FOLDocumentRecords::goneFiles(m_path).join('\n')));
        if (missing) {
            checkMissing(model, kind, m_path);
            if (QTest::currentTestFailed())
                return;
            // Named by what names the files the records tell gone (backups,
            // Save As, compile), and by the search.
            QVERIFY2(FOLDocumentRecords::goneFiles(m_path).join('\n').contains(file),
                     qPrintable(FOLDocumentRecords::goneFiles(m_path).join('\n')));
            const QString told = runReader(QStringLiteral("search"), kind);
            QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join('\n')));
            QVERIFY2(told.contains(QDir::toNativeSeparators(file)) &&
                         told.contains(QLatin1String("not there")),
                     qPrintable(told));
        } else {
            QVERIFY(!model->documentUnreadable(scene, documentKind));
            QString shown = model->synopsisText(scene);
            if (documentKind != FOLTextDocument::Synopsis) {
                FOLTextDocument *document = documentKind == FOLTextDocument::Notes
                                                ? model->notesDocument(scene)
                                                : model->textDocument(scene);
                QVERIFY(!FOLProjectFolderFormat::documentUnreadable(document));
                shown = document->toPlainText();
                model->releaseDocument(document);
            }
            QCOMPARE(shown, gone ? QString() : words);
            // The search finds what the documents hold, and only that.
            for (const auto &[sought, found] :
                 {std::pair{words.section(' ', -1).remove(QLatin1Char('.')), QModelIndex(scene)},
                  std::pair{QStringLiteral("Gulls"), model->indexForIdentity(m_harbour)}}) {
                FOLCollectionMetaData search(CollectionType::RecentSearch);
                search.searchText = sought;
                search.searchOperator = SearchOperator::All;
                search.searchType = SearchType::All;
                const bool expected = found != QModelIndex(scene) || !gone;
                QVERIFY2(model->collectionIndexes(search).contains(found) == expected, qPrintable(sought));
            }
            QVERIFY2(m_boxes.filter(QStringLiteral("Could Not Be Read")).isEmpty(),
                     qPrintable(m_boxes.join('\n')));
        }
        close();
        QVERIFY(!QFileInfo::exists(file) == gone);
        // On the record from the first start: the index is rewritten from
        // what the documents hold, and tells no more by the next.
        QCOMPARE(listed(m_path, name), missing || !gone);
        QVERIFY(!listed(m_path, stray));
    }
    if (!gone || missing)
        return;
    // Written at last, as any new text is.
    QVERIFY(open(m_path));
    const QModelIndex scene = m_model->indexForIdentity(m_scene);
    if (kind == QLatin1String("synopsis")) {
        m_model->setSynopsis(scene, QStringLiteral("Written at last."));
    } else {
        FOLTextDocument *document =
            kind == QLatin1String("notes") ? m_model->notesDocument(scene) : m_model->textDocument(scene);
        QTextCursor(document).insertText(QStringLiteral("Written at last."));
        m_model->releaseDocument(document);
    }
    QVERIFY(m_model->save());
    close();
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("Written at last."));
}

void tst_GoneDocuments::runKilledChild(const QString &action)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ChildOption), action, m_path,
                 m_earlier ? QStringLiteral("earlier build") : QStringLiteral("main program")});
    QByteArray output;
    while (!output.contains("done\n")) {
        QVERIFY2(child.state() != QProcess::NotRunning || child.bytesAvailable() > 0,
                 qPrintable("the child ended by itself after saying: " + output));
        child.waitForReadyRead(100);
        output += child.readAllStandardOutput();
    }
    child.kill();
    QVERIFY(child.waitForFinished(-1));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

void tst_GoneDocuments::aFirstSessionKilledBeforeItsSaveLeavesTheFilesOnRecord_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("kind");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *kind : {"text", "notes", "synopsis"})
            QTest::addRow("%s, %s", program, kind) << program << kind;
    }
}

// A project that keeps no records of its files yet (made by hand, or its
// lists removed) is opened, and the program is killed before it saves or
// quits: the files it had are on the record all the same. One lost after
// that is missing at the next start, and still after a quit and another.
void tst_GoneDocuments::aFirstSessionKilledBeforeItsSaveLeavesTheFilesOnRecord()
{
    QFETCH(QString, kind);

    const QDir docs = docsPathOf(m_path);
    for (const QString &records :
         {docs.filePath(QStringLiteral("docs.checksum")), docs.filePath(QStringLiteral("docs.files")),
          filesEntryPath(m_path, QStringLiteral("search.indexes"))})
        QVERIFY(!QFileInfo::exists(records) || QFile::remove(records));

    runKilledChild(ChildOpen);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(recorded(kind, m_path));
    QVERIFY(QFile::remove(fileOf(kind, m_path)));

    for (int start = 1; start <= 2; ++start) {
        m_boxes.clear();
        QVERIFY(open(m_path));
        checkMissing(m_model.get(), kind, m_path);
        if (QTest::currentTestFailed())
            return;
        close();
        QVERIFY2(recorded(kind, m_path), qPrintable(QString::number(start)));
    }
}

void tst_GoneDocuments::anEmptyTrashCutShortLeavesNoEmptyDocument_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("action");

    for (const char *program : {"main program", "earlier build"}) {
        for (const QString &action : {ChildEmptyTrashUnsaved, ChildEmptyTrash})
            QTest::addRow("%s, %s", program, qPrintable(action)) << program << action;
    }
}

// Empty Trash stopped part-way (killed, or its save refused): at the next
// start an item the project still lists is whole, its files on the record,
// and the next Empty Trash takes it; an item it no longer lists is gone
// with its files and their records. Never an empty document to type into.
void tst_GoneDocuments::anEmptyTrashCutShortLeavesNoEmptyDocument()
{
    QFETCH(QString, action);

    const QString text = docsPathOf(m_path).absoluteFilePath(documentFileName(m_harbour, 0));
    QVERIFY(open(m_path));
    QVERIFY(m_model->moveToTrash({m_model->indexForIdentity(m_harbour)}));
    QVERIFY(m_model->save());
    close();

    runKilledChild(action);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const bool listedStill = action == ChildEmptyTrashUnsaved;
    for (int start = 1; start <= 2; ++start) {
        m_boxes.clear();
        QVERIFY(open(m_path));
        const QModelIndex harbour = m_model->indexForIdentity(m_harbour);
        QCOMPARE(harbour.isValid(), listedStill);
        QCOMPARE(QFileInfo::exists(text), listedStill);
        QCOMPARE(FOLDocumentRecords::recordsDocsFile(m_path, QFileInfo(text).fileName()), listedStill);
        if (listedStill) {
            QCOMPARE(m_model->parent(harbour), m_model->trashFolderIndex());
            FOLTextDocument *document = m_model->textDocument(harbour);
            QVERIFY(!FOLProjectFolderFormat::documentUnreadable(document));
            QCOMPARE(document->toPlainText(), QStringLiteral("Gulls over the harbour."));
            m_model->releaseDocument(document);
        }
        QVERIFY2(FOLDocumentRecords::goneFiles(m_path).isEmpty(),
                 qPrintable(FOLDocumentRecords::goneFiles(m_path).join('\n')));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
        if (start == 2)
            break;
        close();
    }
    // The next Empty Trash takes what the cut one left.
    QVERIFY(m_model->emptyTrash());
    QVERIFY(!m_model->indexForIdentity(m_harbour).isValid());
    QVERIFY(!QFileInfo::exists(text));
    QVERIFY(!FOLDocumentRecords::recordsDocsFile(m_path, QFileInfo(text).fileName()));
    close();
    QVERIFY(open(m_path));
    QVERIFY(!m_model->indexForIdentity(m_harbour).isValid());
    QVERIFY(FOLDocumentRecords::goneFiles(m_path).isEmpty());
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
}

void tst_GoneDocuments::aFileGoneWhileBothProgramsHaveTheProjectStaysOnRecord_data()
{
    QTest::addColumn<QString>("program"); // that made the project: its file is named for both
    QTest::addColumn<QString>("there");   // the program in which the scene's file goes, which saves first
    QTest::addColumn<QString>("kind");    // the scene's document whose file goes
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("through"); // how the second takes in the first's save
    QTest::addColumn<bool>("again");      // the first takes in the second's with a save of its own

    for (const char *there : {"main program", "earlier build"}) {
        for (const char *through : {"a save", "a save in the background", "a copy"}) {
            for (const bool again : {false, true}) {
                for (const char *kind : {"text", "notes", "synopsis"}) {
                    for (const char *how :
                         {"its file lost, the scene still listed", "the scene deleted there, let go here",
                          "the scene deleted there, kept here for a label given it"})
                        QTest::addRow("%s first, the other through %s%s, %s: %s", there, through,
                                      again ? ", then the first again" : "", kind, how)
                            << "earlier build" << there << kind << how << through << again;
                }
            }
        }
    }
}

// Both programs have the project open when the scene's file goes, in one
// program's session: lost (deleted by something else), the scene still
// listed; or with the scene and all its files, emptied from the Trash
// there. That program saves, then the other, which takes in the first's
// save and lets the scene go or keeps it (given a label since); then, as
// asked, the first takes in the second's save with one of its own; then
// each quits. A file gone while its scene is still listed stays on the
// record through every save of either program: after two starts of each,
// the document is missing, with the reason, and compile and a backup name
// it. A scene deleted there and let go here is gone with its records.
void tst_GoneDocuments::aFileGoneWhileBothProgramsHaveTheProjectStaysOnRecord()
{
    QFETCH(QString, there);
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(QString, through);
    QFETCH(bool, again);
    const bool thereEarlier = there == QLatin1String("earlier build");
    const bool deleted = how.contains(QLatin1String("deleted there"));
    const bool letGo = how.contains(QLatin1String("let go"));
    const QString file = fileOf(kind, m_path);
    const QString name = QFileInfo(file).fileName();

    // Each program has had the project open and keeps its records of it.
    useEarlierProjects(false);
    QVERIFY(open(m_path));
    close();
    useEarlierProjects(thereEarlier);
    FOLProjectFolderFormat thereFormat;
    std::unique_ptr<FOLProjectModel> first(thereFormat.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(first);
    useEarlierProjects(!thereEarlier);
    QVERIFY(open(m_path));
    FOLProjectModel *second = m_model.get();
    // Each saves a change of its own.
    const auto save = [this](FOLProjectModel *model, bool earlier, const QString &words,
                             const QString &way = QStringLiteral("a save")) {
        useEarlierProjects(earlier);
        FOLTextDocument *text = model->textDocument(model->indexForIdentity(m_harbour));
        QTextCursor cursor(text);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(words);
        model->releaseDocument(text);
        // A copy (a backup) takes in the other's save as a save does; the
        // project file is written by the save at the quit.
        const bool saved = way == QLatin1String("a copy")
                               ? model->save(QDir(m_out).filePath(QStringLiteral("Copy.folia")))
                               : saveToTheEnd(model, way == QLatin1String("a save in the background"));
        m_format.waitForBackgroundWrites();
        return saved;
    };

    useEarlierProjects(thereEarlier);
    if (deleted) {
        QVERIFY(first->moveToTrash({first->indexForIdentity(m_scene)}));
        QVERIFY(first->emptyTrash());
    } else {
        QVERIFY(QFile::remove(file));
    }
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY2(save(first.get(), thereEarlier, QStringLiteral(" First.")),
             qPrintable(first->saveErrors().join('\n')));
    thereFormat.waitForBackgroundWrites();
    if (deleted && !letGo) {
        useEarlierProjects(!thereEarlier);
        for (const Label &label : second->labels()) {
            if (label.title == QLatin1String("Concept"))
                second->setLabelID(second->indexForIdentity(m_scene), label.ID);
        }
    }
    QVERIFY2(save(second, !thereEarlier, QStringLiteral(" Second."), through),
             qPrintable(second->saveErrors().join('\n')));
    QCOMPARE(second->indexForIdentity(m_scene).isValid(), !letGo);
    if (through == QLatin1String("a copy")) {
        // The copy tells the file gone as the project does.
        const QString copy = QDir(m_out).filePath(QStringLiteral("Copy.folia"));
        QVERIFY2(FOLDocumentRecords::recordsDocsFile(copy, name) == !letGo, qPrintable(copy));
        QVERIFY(QDir(m_out).removeRecursively() && QDir().mkpath(m_out));
    }
    if (again) {
        QVERIFY2(save(first.get(), thereEarlier, QStringLiteral(" Again.")),
                 qPrintable(first->saveErrors().join('\n')));
        thereFormat.waitForBackgroundWrites();
        // A copy leaves the project file as the first saved it: the scene
        // deleted there and kept here comes back to it with the second's
        // save at its quit.
        QCOMPARE(first->indexForIdentity(m_scene).isValid(),
                 !deleted || (!letGo && through != QLatin1String("a copy")));
    }
    useEarlierProjects(thereEarlier);
    first.reset();
    thereFormat.waitForBackgroundWrites();
    useEarlierProjects(!thereEarlier);
    close();
    QVERIFY(!QFileInfo::exists(file));

    // Two starts of each program, then its readers.
    for (const bool earlier : {!thereEarlier, thereEarlier}) {
        useEarlierProjects(earlier);
        m_earlier = earlier;
        const QString program = earlier ? QStringLiteral("earlier build") : QStringLiteral("main program");
        for (int start = 0; start < 2; ++start) {
            QVERIFY(open(m_path));
            close();
            QVERIFY2(FOLDocumentRecords::recordsDocsFile(m_path, name) == !letGo, qPrintable(program));
        }
        m_boxes.clear();
        QVERIFY(open(m_path));
        if (letGo) {
            QVERIFY(!m_model->indexForIdentity(m_scene).isValid());
            QVERIFY2(FOLDocumentRecords::goneFiles(m_path).isEmpty(),
                     qPrintable(FOLDocumentRecords::goneFiles(m_path).join('\n')));
            close();
            QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
            continue;
        }
        checkMissing(m_model.get(), kind, m_path);
        if (QTest::currentTestFailed())
            return;
        for (const QString &reader : {QStringLiteral("compile"), QStringLiteral("backup folder")}) {
            m_boxes.clear();
            QString told = runReader(reader, kind);
            told += QLatin1Char('\n') + m_boxes.join(QStringLiteral("\n--\n"));
            if (QTest::currentTestFailed())
                return;
            const QString at = program + QStringLiteral(", ") + reader + QStringLiteral(": ");
            QVERIFY2(m_failures.isEmpty(), qPrintable(at + m_failures.join('\n') + "\n--\n" + told));
            QVERIFY2(told.contains(QDir::toNativeSeparators(file)) &&
                         told.contains(QLatin1String("not there")) &&
                         told.contains(QLatin1String("\"Scene\"")),
                     qPrintable(at + told));
            QVERIFY(QDir(m_out).removeRecursively() && QDir().mkpath(m_out));
        }
        close();
    }
}

void tst_GoneDocuments::aBackupUnderTheOfferedNameNamesTheFileGone_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("offered"); // the name the dialog offers, or one typed
    QTest::addColumn<bool>("zip");
    QTest::addColumn<bool>("shown"); // the scene read before the backup

    for (const char *program : {"main program", "earlier build"}) {
        for (const bool offered : {true, false}) {
            for (const bool zip : {false, true}) {
                for (const bool shown : {false, true})
                    QTest::addRow("%s, %s name, %s%s", program, offered ? "offered" : "typed",
                                  zip ? "ZIP" : "folder", shown ? ", the scene shown first" : "")
                        << program << offered << zip << shown;
            }
        }
    }
}

// A backup of a project whose scene's text file is gone, under the name the
// dialog offers (spaces, the date in brackets) as under one typed: the
// backup is made without the file, and the writer is told so.
void tst_GoneDocuments::aBackupUnderTheOfferedNameNamesTheFileGone()
{
    QFETCH(bool, offered);
    QFETCH(bool, zip);
    QFETCH(bool, shown);

    const QString file = fileOf(QStringLiteral("text"), m_path);
    QVERIFY(QFile::remove(file));
    QVERIFY(open(m_path));
    if (shown) {
        FOLTextDocument *text = m_model->textDocument(m_model->indexForIdentity(m_scene));
        QVERIFY(text);
        m_model->releaseDocument(text);
    }
    m_boxes.clear();
    const QString out = QFileInfo(m_path).absolutePath();
    const QStringList before = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QString name;
    FOLBackupDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        FOLFileDialog::setAnswer([out](const FOLFileDialog::Request &) { return QStringList{out}; });
        dialog.findChild<FOLLocationCombo *>()->browse();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        if (!offered)
            edit->setText(QStringLiteral("Kept"));
        name = edit->text();
        dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
        dialog.accept();
    });
    QVERIFY(dialog.backupProject(m_model.get()));
    QStringList made = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : before)
        made.removeAll(entry);
    QCOMPARE(made.size(), 1);
    const QString backup = QDir(out).filePath(made.first());
    const QStringList notices =
        m_boxes.filter(QRegularExpression(QStringLiteral("^Backup Made Without a File\\n")));
    QVERIFY2(notices.size() == 1 && notices.first().contains(QDir::toNativeSeparators(backup)) &&
                 notices.first().contains(QDir::toNativeSeparators(file)),
             qPrintable(m_boxes.join(QStringLiteral("\\n--\\n"))));
}

namespace {

// The second program: opens the project, does the action, says "done" and
// waits to be killed.
int runKilledChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString action = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    useEarlierProjects(qstrcmp(argv[4], "earlier build") == 0);
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    FOLProjectFolderFormat format;
    // Never deleted: the program is killed with it open.
    FOLProjectModel *model = format.openProjectFolder(path, QString(), nullptr);
    if (!model)
        return 1;
    if (action == ChildEmptyTrashUnsaved && !QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner))
        return 1;
    if (action != ChildOpen && !model->emptyTrash())
        return 1;
    format.waitForBackgroundWrites();
    std::fputs("done\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], ChildOption) == 0)
        return runKilledChild(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_GoneDocuments test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gonedocuments.moc"
