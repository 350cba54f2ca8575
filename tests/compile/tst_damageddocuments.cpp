#include "../project/diskcalls.h"
#include "compileanswers.h"
#include "compileproject.h"
#include "earlierprojects.h"
#include "exportanswers.h"
#include "folbackupdialog.h"
#include "folcompiledraft.h"
#include "folcompilesettings.h"
#include "foldocumentrecords.h"
#include "folexportannotations.h"
#include "folexportfiles.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folprintdialog.h"
#include "folprojectlayout.h"
#include "folprojectproxymodel.h"
#include "folsnapshotinfo.h"
#include "foltextformat.h"
#include "foltextstatistics.h"
#include "folziparchive.h"
#include "pdfwords.h"
#include "rtfdocumentwriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <QProcess>

// A document file damaged some other way than by its rights: cut short, left
// empty, or holding no rich text at all (plain text another program saved,
// a picture). Whatever reads it first, the document is one case with one
// treatment: plain text is read as the text it is, and said so; a file cut
// short is taken only as far as it reads, and every reader names it; a file
// of no text at all is never passed off as an empty document. Nothing
// reports plain success while a document was taken cut, no exported file
// or snapshot is empty, and the writer hears of the damage when an editor
// first shows the document, whoever read it before. The same in both
// programs, whose RTF readers and writers differ.
class tst_DamagedDocuments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyReaderNamesTheDamage_data();
    void everyReaderNamesTheDamage();
    void writerEditsSurviveACrashBeforeTheClose_data();
    void writerEditsSurviveACrashBeforeTheClose();
    void damageAfterASaveAndACrashIsTold_data();
    void damageAfterASaveAndACrashIsTold();
    void anOlderListNeverVouchesForADamagedFile_data();
    void anOlderListNeverVouchesForADamagedFile();
    void plainTextIsOnRecordInTheChecksumListLeft_data();
    void plainTextIsOnRecordInTheChecksumListLeft();
    void readingAgainFindsTheSame_data();
    void readingAgainFindsTheSame();
    void writerTakesTheCutTextBySavingIt_data();
    void writerTakesTheCutTextBySavingIt();
    void unshownDamageIsNeverRecorded_data();
    void unshownDamageIsNeverRecorded();
    void aCopyVouchesForWhatItTookWhole_data();
    void aCopyVouchesForWhatItTookWhole();

private:
    struct Outcome
    {
        QString told;        // every box, note and error the reader gave
        QStringList written; // files the reader wrote, relative to m_out
        QString text;        // the words of what it wrote, or what it read
    };
    // Draft > Opening (10), Damaged (11), Closing (12): texts, notes and
    // synopses; a project note "Plot"; a snapshot of Damaged. Saved, then
    // the file of the given file kind is damaged; the path of that file.
    QString makeProject(const QString &file, const QString &damage);
    std::unique_ptr<FOLProjectModel> openProject();
    Outcome run(FOLProjectModel *model, const QString &reader, const QString &file, int session);
    // What an editor shows of the damaged document now, with the notices
    // it brought.
    QString showInEditor(FOLProjectModel *model, const QString &file, bool *readOnly);
    // The file the damaged document (text, notes or synopsis) names as what
    // it was read from; empty for one read whole.
    static QString shownFile(FOLProjectModel *model, const QString &file);
    // Where the damaged scene's synopsis shows without an editor of it (a
    // card, the outliner's cell, the binder's tip), what lacks the mark of
    // a synopsis read in part, or the reason of one of which nothing could
    // be read; empty when each carries it.
    QString unmarkedSynopsis(FOLProjectModel *model, bool nothingRead) const;
    QStringList writtenFiles() const;
    static QString fileText(const QString &path);
    // A copy of the open project made as the row says, as the disk holds
    // it before the copy is ever closed; its folder.
    QString makeCopy(FOLProjectModel *model, const QString &how, const QString &crashes);

    CompileProject *m_project = nullptr;
    std::unique_ptr<CompileProject> m_owned;
    QTemporaryDir m_out;
    QStringList m_boxes;
    int m_noteId = -1;
    QString m_damagedFile;
    bool m_earlier = false; // the earlier build's ways with projects
    // The project's record of the damaged file before the damage.
    QString m_recorded;
};

namespace {

const int Opening = 10;
const int Damaged = 11;
const int Closing = 12;
// Each file ends in a word of its own, which a cut after "gamma" loses.
QString whole(const QString &last)
{
    return QStringLiteral("Alpha beta gamma delta. Epsilon zeta eta %1.").arg(last);
}
QString lostWord(const QString &file)
{
    return file == QLatin1String("notes")          ? QStringLiteral("kappa")
           : file == QLatin1String("synopsis")     ? QStringLiteral("lambda")
           : file == QLatin1String("project note") ? QStringLiteral("omicron")
                                                   : QStringLiteral("theta");
}

// Run as a child of the test, with the project, the program, the synopsis
// ("=<text>", or "-" to leave it) and the documents that get a foreword
// ("text", "notes", "project note", several joined by "+", or "-"): the
// child edits and saves the project and ends where the save has put its
// files in place and before it records their bytes, as a crash or a power
// cut would end it.
const char *const SaveThenEndOption = "--save-then-end";
constexpr int NoPointReached = 3;

// The list each program keeps of the checksums of the document files.
QString recordsList(bool earlier)
{
    return earlier ? QStringLiteral("docs.files") : QStringLiteral("docs.checksum");
}

void editDocuments(FOLProjectModel *model, const QString &synopsis, const QString &foreword)
{
    const QModelIndex scene = model->indexForIdentity(11);
    if (synopsis.startsWith(QLatin1Char('=')))
        model->setSynopsis(scene, synopsis.mid(1));
    for (const QString &each : foreword.split(QLatin1Char('+'))) {
        if (each == QLatin1String("-"))
            continue;
        // The note "Plot", the last the project has.
        if (each == QLatin1String("project note")) {
            QTextCursor(model->projectNote(model->projectNoteIDs().last()))
                .insertText(QStringLiteral("Foreword. "));
            continue;
        }
        FOLTextDocument *document =
            each == QLatin1String("notes") ? model->notesDocument(scene) : model->textDocument(scene);
        QTextCursor(document).insertText(QStringLiteral("Foreword. "));
        model->releaseDocument(document);
    }
}

int runSaveThenEnd(char **argv)
{
    const QString path = QString::fromLocal8Bit(argv[2]);
    const bool earlier = qstrcmp(argv[3], "earlier build") == 0;
    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *box) {
        qWarning("box in the saving child: %s", qPrintable(box->text()));
        return QMessageBox::Ok;
    });
    // Once the save's files are in place, the list is written anew to vouch
    // for their bytes (its rename onto the list from a name of its own; the
    // save's own files take their places from their staged names).
    // So are the records of the project notes.
    const QString list = QLatin1Char('/') + recordsList(earlier);
    diskcalls::endBefore = [list](const QString &call, const QString &from, const QString &to) {
        return call == QLatin1String("rename") &&
               (to.endsWith(list) || to.endsWith(QLatin1String("/ProjectNotes/notes.checksum"))) &&
               !from.endsWith(QLatin1String(".staged"));
    };
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return 2;
    editDocuments(model.get(), QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    model->save(true);
    format.waitForBackgroundWrites();
    return NoPointReached;
}

// Runs the child on the project; whether it ended at the point named.
bool saveThenEnd(const QString &path, bool earlier, const QString &synopsis, const QString &foreword)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(SaveThenEndOption), path,
                 earlier ? QStringLiteral("earlier build") : QStringLiteral("main program"), synopsis,
                 foreword});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == diskcalls::Ended;
}

// Rich text cut after "gamma", its groups closed where it was cut: what is
// left still reads as a whole document, of the first words alone.
QByteArray cutWhereItStillReads(const QByteArray &rtf)
{
    QByteArray bytes = rtf.left(rtf.indexOf("gamma") + 5);
    int open = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\')
            ++i;
        else if (bytes.at(i) == '{')
            ++open;
        else if (bytes.at(i) == '}')
            --open;
    }
    return bytes + QByteArray(qMax(open, 0), '}') + '\n';
}

// The records of the project notes' files.
QString noteRecords(const QString &project)
{
    return project + QStringLiteral("/Files/ProjectNotes/notes.checksum");
}

QByteArray pictureBytes()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("could not damage %s", qPrintable(path));
}

} // namespace

void tst_DamagedDocuments::init()
{
    QFETCH(QString, program);
    m_earlier = program == QLatin1String("earlier build");
    useEarlierProjects(m_earlier);
    QVERIFY(m_out.isValid());
    m_boxes.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                       box->informativeText();
        // Go on with what could be read, where a question offers it.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().contains(QLatin1String("What Was Read")) ||
                button->text().contains(QLatin1String("Without"))) {
                button->click();
                return QMessageBox::NoButton;
            }
        }
        return box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
}

void tst_DamagedDocuments::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    FOLPrintDialog::setAnswer(nullptr);
    m_owned.reset();
    m_project = nullptr;
    for (const QFileInfo &entry :
         QDir(m_out.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
}

QString tst_DamagedDocuments::makeProject(const QString &file, const QString &damage)
{
    m_owned = std::make_unique<CompileProject>();
    m_project = m_owned.get();
    const auto annotated = [](const QString &text) {
        return [text](QTextDocument *document) {
            QTextCursor cursor(document);
            cursor.insertText(text, QTextCharFormat());
            QTextCharFormat comment;
            comment.setProperty(AnnotationProperty, true);
            cursor.insertText(QStringLiteral("check this"), comment);
        };
    };
    m_project->add(Opening, 0, BinderItemType::Text, "Opening",
                   CompileProject::plain("The ferry left at dawn."));
    // The damaged scene's only annotation is in its text.
    m_project->add(Damaged, 0, BinderItemType::Text, "Damaged", annotated(whole("theta") + QLatin1Char(' ')));
    m_project->add(Closing, 0, BinderItemType::Text, "Closing", CompileProject::plain("The harbour slept."));
    for (CompileProject::Entry &entry : m_project->entries) {
        entry.notes = CompileProject::plain(entry.title + QStringLiteral(" notes."));
        entry.synopsis = entry.title + QStringLiteral(" synopsis.");
    }
    m_project->entries[1].notes = CompileProject::plain(whole(lostWord("notes")));
    m_project->entries[1].synopsis = whole(lostWord("synopsis"));
    m_project->open();
    FOLProjectModel *model = m_project->model.get();
    m_noteId = model->addProjectNote(QStringLiteral("Plot"));
    QTextCursor(model->projectNote(m_noteId)).insertText(whole(lostWord("project note")));
    if (!model->takeSnapshot(m_project->at(Damaged), QStringLiteral("Before")))
        qFatal("no snapshot");
    if (!model->forceSave())
        qFatal("not saved");
    m_project->format.waitForBackgroundWrites();
    m_project->model.reset();

    const QDir docs = docsPathOf(m_project->path);
    QString path;
    if (file == QLatin1String("text"))
        path = docs.filePath(documentFileName(Damaged, FOLTextDocument::MainText));
    else if (file == QLatin1String("notes"))
        path = docs.filePath(documentFileName(Damaged, FOLTextDocument::Notes));
    else if (file == QLatin1String("synopsis"))
        path = docs.filePath(documentFileName(Damaged, FOLTextDocument::Synopsis));
    else if (file == QLatin1String("project note"))
        path = m_project->path + QStringLiteral("/Files/ProjectNotes/Note-%1.rtf").arg(m_noteId);
    else {
        QDirIterator it(snapshotsPathOf(m_project->path, Damaged), {"*.rtf"}, QDir::Files);
        path = it.hasNext() ? it.next() : QString();
    }
    const QByteArray stored = fileBytes(path);
    if (stored.isEmpty())
        qFatal("no file %s", qPrintable(path));
    m_damagedFile = path;
    if (damage == QLatin1String("none"))
        return path;
    // Written by the program's own RTF writer: the earlier one's output
    // carries an information group.
    if (path.endsWith(QLatin1String(".rtf")) && stored.contains("{\\info") != m_earlier)
        qFatal("%s was not written by the program of the row", qPrintable(path));
    // A note, a text or notes that hold plain text another program saved:
    // read once, they are on the record as they read, and then cut between
    // two letters.
    if (file != QLatin1String("synopsis") && damage == QLatin1String("cut between letters")) {
        writeBytes(path, whole(lostWord(file)).toUtf8());
        std::unique_ptr<FOLProjectModel> reading(
            m_project->format.openProjectFolder(m_project->path, QString(), nullptr));
        if (!reading)
            qFatal("the project did not open");
        if (file != QLatin1String("project note")) {
            const QModelIndex scene = reading->indexForIdentity(Damaged);
            FOLTextDocument *document =
                file == QLatin1String("notes") ? reading->notesDocument(scene) : reading->textDocument(scene);
            if (!document || !document->toPlainText().contains(lostWord(file)))
                qFatal("the plain text was not read whole");
            reading->releaseDocument(document);
        }
        reading.reset();
        m_project->format.waitForBackgroundWrites();
    }
    m_recorded = file == QLatin1String("project note")
                     ? FOLDocumentRecords::readChecksumLines(noteRecords(m_project->path))
                           .value(QFileInfo(path).fileName())
                     : FOLDocumentRecords::readChecksumFile(docs.filePath(QStringLiteral("docs.checksum")))
                           .value(QFileInfo(path).fileName());
    QByteArray bytes;
    if (damage == QLatin1String("cut short"))
        bytes = stored.left(stored.indexOf("gamma") + 5);
    else if (damage == QLatin1String("cut where it still reads"))
        bytes = cutWhereItStillReads(stored);
    else if (damage == QLatin1String("plain text"))
        bytes = whole(lostWord(file)).toUtf8();
    else if (damage == QLatin1String("picture"))
        bytes = pictureBytes();
    else if (damage == QLatin1String("unreadable"))
        bytes = stored;
    // A synopsis cut inside a letter: its last byte is no UTF-8.
    if (file == QLatin1String("synopsis") && damage == QLatin1String("cut short"))
        bytes = QStringLiteral("Caf\u00e9 alpha beta gamm\u00e4").toUtf8().chopped(1);
    // Or between two letters: every byte left is good text, and only the
    // project's records tell that it is not what was saved.
    if (damage == QLatin1String("cut between letters"))
        bytes =
            whole(lostWord(file)).left(whole(lostWord(file)).indexOf(QLatin1String("gamma")) + 5).toUtf8();
    // Plain UTF-8 text another program saved, cut inside a letter of three
    // bytes after two: only its last two bytes are no text.
    if (damage == QLatin1String("plain text cut inside a letter"))
        bytes =
            QStringLiteral("Caf\u00e9 ").toUtf8() +
            whole(lostWord(file)).left(whole(lostWord(file)).indexOf(QLatin1String("gamma")) + 5).toUtf8() +
            QByteArray("\xe2\x80");
    if (damage == QLatin1String("gone")) {
        if (!QFile::remove(path))
            qFatal("could not remove %s", qPrintable(path));
    } else {
        writeBytes(path, bytes);
    }
    // As another account's file: this one may not read it.
    if (damage == QLatin1String("unreadable") &&
        !QFile::setPermissions(path, QFileDevice::WriteOwner | QFileDevice::WriteUser))
        qFatal("could not take the rights to %s", qPrintable(path));
    m_damagedFile = path;
    return path;
}

std::unique_ptr<FOLProjectModel> tst_DamagedDocuments::openProject()
{
    std::unique_ptr<FOLProjectModel> model(
        m_project->format.openProjectFolder(m_project->path, QString(), nullptr));
    return model;
}

QString tst_DamagedDocuments::fileText(const QString &path)
{
    if (path.endsWith(QLatin1String(".pdf"))) {
        QStringList words;
        for (const PdfWord &word : pdfWords(path))
            words << word.text;
        return words.join(QLatin1Char(' '));
    }
    return QString::fromUtf8(fileBytes(path));
}

QStringList tst_DamagedDocuments::writtenFiles() const
{
    QStringList files;
    QDirIterator it(m_out.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_out.path()).relativeFilePath(it.next());
    files.sort();
    return files;
}

tst_DamagedDocuments::Outcome tst_DamagedDocuments::run(FOLProjectModel *model, const QString &reader,
                                                        const QString &file, int session)
{
    Outcome outcome;
    const int boxesBefore = m_boxes.size();
    const QModelIndex scene = model->indexForIdentity(Damaged);
    const QModelIndexList draft{model->indexForIdentity(Opening), scene, model->indexForIdentity(Closing)};
    const QString copy = m_out.filePath(QStringLiteral("Copy%1.folia").arg(session));
    QString own; // what the reader itself reports

    if (reader == QLatin1String("editor")) {
        bool readOnly = false;
        outcome.text = showInEditor(model, file, &readOnly);
    } else if (reader.startsWith(QLatin1String("compile"))) {
        FOLCompileDraft dialog;
        dialog.setProjectModel(model);
        for (auto element : {FOLCompileSettings::Synopsis, FOLCompileSettings::Notes})
            dialog.settings()->setIncluded(element, FOLCompileSettings::File, true);
        dialog.loadSettings();
        const int format = CompileAnswers::formatOf(reader);
        auto *output = dialog.findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"));
        output->setCurrentIndex(output->findData(format));
        CompileAnswers::chooseFiles(m_out.filePath(QStringLiteral("Novel%1").arg(session)),
                                    m_out.filePath(QStringLiteral("Printed%1.pdf").arg(session)));
        dialog.show();
        dialog.accept();
    } else if (reader == QLatin1String("export annotations")) {
        FOLExportAnnotations dialog;
        ExportAnswers::whenShown(&dialog, m_out.path(), QStringLiteral("Annotations%1").arg(session));
        dialog.exportAnnotations(model, draft);
    } else if (reader == QLatin1String("export files")) {
        FOLExportFiles dialog;
        ExportAnswers::whenShown(
            &dialog, m_out.path(), QStringLiteral("Export%1").arg(session), [](QDialog *shown) {
                shown->findChild<QCheckBox *>(QStringLiteral("exportNotes"))->setChecked(true);
                shown->findChild<QCheckBox *>(QStringLiteral("exportMetaData"))->setChecked(true);
            });
        dialog.exportItems(draft);
    } else if (reader == QLatin1String("statistics")) {
        FOLTextStatistics statistics;
        statistics.setSelection(draft);
        const auto *label = statistics.findChild<QLabel *>(QStringLiteral("missingLabel"));
        own = label && !label->isHidden() ? label->text() + QLatin1Char('\n') + label->toolTip() : QString();
    } else if (reader.startsWith(QLatin1String("backup"))) {
        // As the writer makes it: a folder beside the others written, or
        // a ZIP file.
        FOLBackupDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            FOLFileDialog::setAnswer(
                [this](const FOLFileDialog::Request &) { return QStringList{m_out.path()}; });
            dialog.findChild<FOLLocationCombo *>()->browse();
            dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))
                ->setText(QFileInfo(copy).completeBaseName());
            dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))
                ->setChecked(reader == QLatin1String("backup to ZIP"));
            dialog.accept();
        });
        if (!dialog.backupProject(model))
            own = QStringLiteral("no backup made");
        FOLFileDialog::setAnswer(nullptr);
        QDirIterator it(copy, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            outcome.written << QDir(m_out.path()).relativeFilePath(it.next());
    } else if (reader == QLatin1String("Save As")) {
        if (!model->saveAs(copy))
            own = model->saveErrors().join(QLatin1Char('\n'));
        QDirIterator it(copy, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            outcome.written << QDir(m_out.path()).relativeFilePath(it.next());
    } else if (reader == QLatin1String("template")) {
        const QString path = m_out.filePath(QStringLiteral("Template%1.foliatemplate").arg(session));
        if (!model->saveAsTemplate(path))
            own = model->saveErrors().join(QLatin1Char('\n'));
    } else if (reader.startsWith(QLatin1String("take snapshot"))) {
        if (reader.endsWith(QLatin1String("after an edit"))) {
            // The writer types into what is shown (an editor of a text of
            // which nothing could be read takes no keys).
            FOLTextDocument *text = model->textDocument(scene);
            if (text && !FOLProjectFolderFormat::documentUnreadable(text))
                QTextCursor(text).insertText(QStringLiteral("Typed "));
            model->releaseDocument(text);
            // Snapshots are told apart by the second they were taken in.
            const QList<FOLSnapshotInfo> earlier = model->snapshots(scene);
            const qint64 last = earlier.isEmpty() ? 0 : earlier.last().date().toSecsSinceEpoch();
            if (!QTest::qWaitFor([last] { return QDateTime::currentSecsSinceEpoch() > last; }, 60000))
                qFatal("the clock stood still for a minute");
        }
        const int before = model->snapshots(scene).size();
        if (!model->takeSnapshot(scene, QString()))
            own = model->snapshotErrors().join(QLatin1Char('\n'));
        else if (model->snapshots(scene).size() > before) {
            QTextDocument taken;
            model->loadSnapshot(scene, model->snapshots(scene).last(), &taken);
            outcome.text = taken.toPlainText();
        }
    } else if (reader == QLatin1String("roll back")) {
        const QList<FOLSnapshotInfo> snapshots = model->snapshots(scene);
        if (snapshots.isEmpty() || !model->rollBackToSnapshot(scene, snapshots.first()))
            own = model->snapshotErrors().join(QLatin1Char('\n'));
        FOLTextDocument *text = model->textDocument(scene);
        outcome.text = text ? text->toPlainText() : QString();
        model->releaseDocument(text);
    } else if (reader == QLatin1String("duplicate")) {
        own = model->filesThatCannotBeCopied(scene, false).join(QLatin1Char('\n'));
    } else {
        qFatal("no reader %s", qPrintable(reader));
    }
    // A notice the reader's reading queued is told now.
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    outcome.told = m_boxes.mid(boxesBefore).join(QStringLiteral("\n--\n")) + QLatin1Char('\n') + own;
    for (const QString &written : writtenFiles()) {
        if (!written.startsWith(QLatin1String("Copy")) && !written.endsWith(QLatin1String(".foliatemplate")))
            outcome.written << written;
    }
    for (const QString &written : qAsConst(outcome.written)) {
        if (!written.startsWith(QLatin1String("Copy")))
            outcome.text += fileText(m_out.filePath(written)) + QLatin1Char('\n');
    }
    return outcome;
}

QString tst_DamagedDocuments::showInEditor(FOLProjectModel *model, const QString &file, bool *readOnly)
{
    const QModelIndex scene = model->indexForIdentity(Damaged);
    QString shown;
    *readOnly = false;
    if (file == QLatin1String("text") || file == QLatin1String("notes") ||
        file == QLatin1String("snapshot")) {
        FOLTextDocument *document =
            file == QLatin1String("notes") ? model->notesDocument(scene) : model->textDocument(scene);
        shown = document->toPlainText();
        *readOnly = FOLProjectFolderFormat::documentUnreadable(document);
        model->releaseDocument(document);
        if (file == QLatin1String("snapshot")) {
            QTextDocument snapshot;
            const QList<FOLSnapshotInfo> snapshots = model->snapshots(scene);
            if (!snapshots.isEmpty())
                model->loadSnapshot(scene, snapshots.first(), &snapshot);
            shown = snapshot.toPlainText();
        }
    } else if (file == QLatin1String("synopsis")) {
        FOLTextDocument *notes = model->notesDocument(scene);
        shown = model->synopsisText(scene);
        *readOnly = !model->unreadableSynopsisText(scene).isEmpty();
        model->releaseDocument(notes);
    } else {
        QTextDocument *note = model->projectNote(m_noteId);
        shown = note ? note->toPlainText() : QString();
        *readOnly = FOLProjectFolderFormat::documentUnreadable(note);
    }
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    return shown;
}

QString tst_DamagedDocuments::shownFile(FOLProjectModel *model, const QString &file)
{
    BinderItem *item = model->itemForIndex(model->indexForIdentity(Damaged));
    if (!item)
        return QString();
    const FOLProjectModel::QuietReading quiet(model);
    model->loadItemDocuments(item);
    const QTextDocument *document = file == QLatin1String("notes")      ? item->notesDocument
                                    : file == QLatin1String("synopsis") ? item->synopsisDocument
                                                                        : item->textDocument;
    return FOLProjectFolderFormat::partialRead(document).fileName;
}

QString tst_DamagedDocuments::unmarkedSynopsis(FOLProjectModel *model, bool nothingRead) const
{
    const QModelIndex scene = model->indexForIdentity(Damaged);
    const QString name = QFileInfo(m_damagedFile).fileName();
    const QString text = model->synopsisText(scene);
    FOLProjectProxyModel outliner;
    outliner.setSourceModel(model);
    outliner.setSourceRoot(model->draftFolderIndex());
    const QModelIndex cell =
        outliner.mapFromSource(scene).siblingAtColumn(FOLProjectProxyModel::SynopsisColumn);
    if (nothingRead) {
        // The card, the cell and every tip give the reason, never a blank.
        const QString reason = model->shownSynopsisText(scene);
        QStringList unmarked;
        if (!reason.startsWith(QLatin1String("This synopsis cannot be edited")) || !reason.contains(name))
            unmarked << QStringLiteral("the card: ") + reason;
        // The cell, short enough for a narrow column, marks it; its tip says why.
        const QString cellMark = cell.data().toString();
        if (!cellMark.startsWith(QLatin1String("Not read: ")) || cellMark.size() > 48)
            unmarked << QStringLiteral("the cell: ") + cellMark;
        // The tips in a few short lines that name the file.
        for (const QString &tip :
             {cell.data(Qt::ToolTipRole).toString(), scene.data(Qt::ToolTipRole).toString()}) {
            if (!tip.startsWith(QLatin1String("Nothing of the synopsis could be read")) ||
                !tip.contains(name) || tip.count(QLatin1Char('\n')) >= 8)
                unmarked << QStringLiteral("a tip: ") + tip;
        }
        return unmarked.join(QLatin1Char('\n'));
    }
    const QString mark = model->readInPartSynopsisText(scene);
    QStringList unmarked;
    if (!mark.startsWith(QLatin1String("Read only in part")) || !mark.contains(name))
        unmarked << QStringLiteral("the card's mark: ") + mark;
    // The cell's own mark is short: a narrow column shows it whole.
    const QString cellMark = cell.data().toString().section(QLatin1Char('\n'), -1);
    if (!cell.data().toString().startsWith(text + QLatin1Char('\n')) ||
        !cellMark.startsWith(QLatin1String("Read only in part")) || cellMark.size() > 48)
        unmarked << QStringLiteral("the outliner's cell: ") + cell.data().toString();
    // The tips tell in a few short lines: why, the file by name, then how
    // what was read starts.
    for (const QString &tip :
         {cell.data(Qt::ToolTipRole).toString(), scene.data(Qt::ToolTipRole).toString()}) {
        if (!tip.startsWith(QLatin1String("The synopsis could not be read whole")) || !tip.contains(name) ||
            !tip.section(QStringLiteral("\n\n"), 1).startsWith(text.section(QLatin1Char(' '), 0, 1)) ||
            tip.count(QLatin1Char('\n')) >= 8)
            unmarked << QStringLiteral("a tip: ") + tip;
    }
    if (text.contains(lostWord(QStringLiteral("synopsis"))))
        unmarked << QStringLiteral("shown whole: ") + text;
    return unmarked.join(QLatin1Char('\n'));
}

void tst_DamagedDocuments::everyReaderNamesTheDamage_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reader");

    const QStringList everyReader{"editor",
                                  "compile to PDF",
                                  "compile to RTF",
                                  "compile to plain text",
                                  "compile to web page",
                                  "compile, print",
                                  "export files",
                                  "export annotations",
                                  "statistics",
                                  "backup",
                                  "Save As",
                                  "template",
                                  "take snapshot",
                                  "take snapshot after an edit",
                                  "roll back",
                                  "duplicate"};
    // The readers that read each kind of file.
    const QHash<QString, QStringList> readers{
        {"text", everyReader},
        {"notes",
         {"editor", "compile to RTF", "compile, print", "export files", "backup", "Save As", "template",
          "duplicate"}},
        {"synopsis", {"editor", "compile to RTF", "export files", "backup", "Save As", "template", "duplicate"}},
        {"project note", {"editor", "backup", "backup to ZIP", "Save As", "template"}},
        {"snapshot", {"editor", "roll back", "backup", "Save As"}},
    };
    for (const char *program : {"main program", "earlier build"}) {
        for (const char *file : {"text", "notes", "synopsis", "project note", "snapshot"}) {
            for (const char *damage : {"cut short", "cut between letters", "cut where it still reads",
                                       "plain text cut inside a letter", "empty", "plain text", "picture"}) {
                // A synopsis is plain text, which can be cut anywhere (cut
                // short, it is cut inside a letter); emptied,
                // only the records tell it from a synopsis the writer cleared.
                // So do they a project note cut where what is left still
                // reads: rich text whose groups close there, or plain text
                // another program saved in its place.
                const bool synopsis = qstrcmp(file, "synopsis") == 0;
                const bool note = qstrcmp(file, "project note") == 0;
                // So do they a text or notes that hold plain text, cut
                // between two letters.
                const bool snapshot = qstrcmp(file, "snapshot") == 0;
                if ((synopsis && (qstrcmp(damage, "plain text") == 0 ||
                                  qstrcmp(damage, "plain text cut inside a letter") == 0)) ||
                    (snapshot && qstrcmp(damage, "cut between letters") == 0) ||
                    (!note && qstrcmp(damage, "cut where it still reads") == 0))
                    continue;
                for (const QString &reader : readers.value(QString::fromLatin1(file)))
                    QTest::addRow("%s, %s %s, %s first", program, damage, file, qPrintable(reader))
                        << program << damage << file << reader;
            }
        }
    }
}

void tst_DamagedDocuments::everyReaderNamesTheDamage()
{
    QFETCH(QString, damage);
    QFETCH(QString, file);
    QFETCH(QString, reader);

    const QString path = makeProject(file, damage);
    const QString name = QFileInfo(path).fileName();
    const bool plain = damage == QLatin1String("plain text");
    const bool nothing = damage == QLatin1String("empty") || damage == QLatin1String("picture");
    // Plain text cut inside a letter reads as far as the cut, as rich text
    // cut short does.
    const bool cutInPlain = damage == QLatin1String("plain text cut inside a letter");
    const bool cut =
        damage == QLatin1String("cut short") || damage == QLatin1String("cut between letters") || cutInPlain;
    const QByteArray damaged = fileBytes(path);
    const QString lost = lostWord(file);

    // The reader reached first, then again after a quit and a new start.
    // A roll back that put a whole text in its place mended the damage, and
    // so did an edit saved at the close: the writer took the text shown.
    const int sessions = (reader == QLatin1String("roll back") && file != QLatin1String("snapshot")) ||
                                 reader == QLatin1String("take snapshot after an edit")
                             ? 1
                             : 2;
    for (int session = 1; session <= sessions; ++session) {
        const QString at = QStringLiteral("session %1: ").arg(session);
        const int sessionStart = m_boxes.size();
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        const Outcome outcome = run(model.get(), reader, file, session);

        if (plain) {
            // Read whole, as the text it is: no damage told, nothing kept.
            QVERIFY2(!outcome.told.contains(QLatin1String("could not be read")) &&
                         !outcome.told.contains(QLatin1String("in part")) &&
                         !outcome.told.contains(QLatin1String("could only be read")),
                     qPrintable(at + outcome.told));
            QVERIFY2(!QFileInfo::exists(path + QStringLiteral(".damaged")), qPrintable(at));
            // Every word of it, in what carries the document.
            const bool carries =
                reader == QLatin1String("editor") || reader.startsWith(QLatin1String("compile")) ||
                reader == QLatin1String("export files") || reader == QLatin1String("roll back") ||
                reader == QLatin1String("take snapshot after an edit");
            if (carries)
                QVERIFY2(outcome.text.contains(lost), qPrintable(at + outcome.text));
            // What shows or takes its text says it was plain text: a
            // compile or an export when it is done, as a notice.
            if (reader == QLatin1String("editor") || reader == QLatin1String("roll back") ||
                reader.startsWith(QLatin1String("compile")) || reader == QLatin1String("export files"))
                QVERIFY2(outcome.told.contains(name) && outcome.told.contains(QLatin1String("plain text")),
                         qPrintable(at + reader + " told: " + outcome.told));
        } else {
            // Named, with its file, by whatever took it cut or left it out.
            QVERIFY2(outcome.told.contains(name), qPrintable(at + reader + " told: " + outcome.told));
            // What took it cut says so, and where the file is kept as it was.
            const bool takes =
                reader.startsWith(QLatin1String("compile")) || reader.startsWith(QLatin1String("export")) ||
                reader == QLatin1String("statistics") || reader.startsWith(QLatin1String("backup")) ||
                reader == QLatin1String("Save As");
            if (cut && (file == QLatin1String("text") || file == QLatin1String("notes")) && takes)
                QVERIFY2(outcome.told.contains(name + QStringLiteral(".damaged")) &&
                             (outcome.told.contains(QLatin1String("could only be read in part")) ||
                              outcome.told.contains(QLatin1String("could be read only in part"))),
                         qPrintable(at + reader + " told: " + outcome.told));
            // Notes or a synopsis left out leave the text in what is written.
            if (nothing && (file == QLatin1String("notes") || file == QLatin1String("synopsis")) &&
                (reader.startsWith(QLatin1String("compile")) || reader == QLatin1String("export files")))
                QVERIFY2(!outcome.told.contains(QLatin1String("without the document")) &&
                             outcome.told.contains(QLatin1String("with the text of every document")),
                         qPrintable(at + reader + " told: " + outcome.told));
            // Notes taken in part leave the whole text in what is written.
            if ((damage == QLatin1String("cut short") || cutInPlain) && file == QLatin1String("notes") &&
                (reader.startsWith(QLatin1String("compile")) || reader == QLatin1String("export files")))
                QVERIFY2(!outcome.told.contains(QLatin1String("with the document below")) &&
                             outcome.told.contains(QLatin1String("with the text of every document")),
                         qPrintable(at + reader + " told: " + outcome.told));
            // The meta-data carries what was read of a synopsis read in part,
            // then the mark that it was, never the fragment alone.
            if (file == QLatin1String("synopsis") && reader == QLatin1String("export files")) {
                QString line;
                const QString metaData =
                    fileText(m_out.filePath(QStringLiteral("Export%1/Damaged_MetaData.txt").arg(session)));
                for (const QString &each : metaData.split(QLatin1Char('\n'))) {
                    if (each.startsWith(QLatin1String("Synopsis: ")))
                        line = each;
                }
                if (damage.startsWith(QLatin1String("cut")))
                    QVERIFY2(
                        line.contains(QLatin1String("gamm")) && !line.contains(lost) &&
                            line.contains(QLatin1String(" [read only in part, exported as far as it could "
                                                        "be read: ")) &&
                            line.contains(name) && line.endsWith(QLatin1Char(']')),
                        qPrintable(at + metaData));
                else
                    QVERIFY2(line.startsWith(QLatin1String("Synopsis: [not exported: ")) &&
                                 line.contains(name),
                             qPrintable(at + metaData));
            }
            // A synopsis is plain text: one of no text is never called "not rich text".
            if (file == QLatin1String("synopsis"))
                QVERIFY2(!outcome.told.contains(QLatin1String("rich text")),
                         qPrintable(at + reader + " told: " + outcome.told));
            // What nothing was written from is never said to be taken.
            if (outcome.told.contains(QLatin1String("Nothing was exported")))
                QVERIFY2(!outcome.told.contains(QLatin1String("is taken")),
                         qPrintable(at + reader + " told: " + outcome.told));
            // A file of which nothing could be read is never said to be read in part.
            if (nothing)
                QVERIFY2(!outcome.told.contains(QLatin1String("in part")),
                         qPrintable(at + reader + " told: " + outcome.told));
            QVERIFY2(!outcome.text.contains(QLatin1String("IHDR")), qPrintable(at + outcome.text));
            // Nothing beyond the cut, but where a roll back put the snapshot's text back.
            if (reader != QLatin1String("roll back"))
                QVERIFY2(!outcome.text.contains(lost), qPrintable(at + outcome.text));
        }
        // Copies kept of damaged files are spoken of only where there are some.
        if (outcome.told.contains(QLatin1String("copies kept")) ||
            outcome.told.contains(QLatin1String("copy kept")))
            QVERIFY2(outcome.told.contains(QLatin1String(".damaged")),
                     qPrintable(at + reader + " told: " + outcome.told));
        // Nothing written is empty.
        for (const QString &written : outcome.written) {
            if (written.startsWith(QLatin1String("Copy")))
                continue;
            QVERIFY2(!fileText(m_out.filePath(written)).trimmed().isEmpty(),
                     qPrintable(at + written + " is empty"));
        }
        // No snapshot of a fragment, nor an empty one, edited or not.
        if (reader.startsWith(QLatin1String("take snapshot")) && !plain)
            QVERIFY2(outcome.text.isEmpty(), qPrintable(at + outcome.text));
        // Rolled back to a whole snapshot, the text shown is no fragment:
        // its mark goes, and the copy kept of the cut file stays.
        if (reader == QLatin1String("roll back") && file == QLatin1String("text") &&
            damage == QLatin1String("cut short")) {
            FOLTextDocument *text = model->textDocument(model->indexForIdentity(Damaged));
            QVERIFY2(FOLProjectFolderFormat::partialRead(text).fileName.isEmpty(), qPrintable(at));
            QVERIFY2(text->toPlainText().contains(lost), qPrintable(at + text->toPlainText()));
            model->releaseDocument(text);
            QVERIFY2(QFileInfo::exists(path + QStringLiteral(".damaged")), qPrintable(at));
        }

        // The editor shows it now, with the notice: whoever read it first,
        // the writer hears of it as an editor shows it (a reader that is no
        // view names it in its own words, never with the notice). A reader
        // that refused the text (a snapshot or a roll back of it) said why
        // in its own words, which told the writer: no notice repeats them.
        // So did the box of a copy saved as, which names each file it could
        // not take whole: the window goes on with the copy, and shows it
        // there with no notice.
        bool readOnly = false;
        const int shownStart = m_boxes.size();
        const QString shown = showInEditor(model.get(), file, &readOnly);
        QStringList notices;
        QStringList shownNotices; // those raised as the editor showed it
        for (int i = sessionStart; i < m_boxes.size(); ++i) {
            const QString &box = m_boxes.at(i);
            if (i >= shownStart && box.contains(name))
                shownNotices << box;
            if (box.startsWith(QLatin1String("Document ")) || box.startsWith(QLatin1String("Snapshot ")) ||
                (reader == QLatin1String("Save As") && i < shownStart))
                notices << box;
        }
        const bool refused =
            (reader.startsWith(QLatin1String("take snapshot")) || reader == QLatin1String("roll back")) &&
            outcome.told.contains(name) &&
            (outcome.told.contains(QLatin1String("No snapshot of")) ||
             outcome.told.contains(QLatin1String("cannot be rolled back")));
        QVERIFY2(notices.join("\n").contains(name) || refused,
                 qPrintable(at + reader + ", then shown: " + notices.join("\n--\n")));
        // In one notice: what happened to one file is never told in two boxes.
        QVERIFY2(shownNotices.size() <= 1,
                 qPrintable(at + reader + ", then shown: " + shownNotices.join("\n--\n")));
        // After Save As, the document is the copy's, and named so where it
        // shows.
        if (reader == QLatin1String("Save As") && !plain &&
            (file == QLatin1String("text") || file == QLatin1String("notes") ||
             file == QLatin1String("synopsis"))) {
            const QString inCopy = QStringLiteral("Copy%1.folia/Files/Docs/").arg(session) + name;
            QVERIFY2(shownFile(model.get(), file).endsWith(inCopy),
                     qPrintable(at + shownFile(model.get(), file)));
            QVERIFY2(shownNotices.isEmpty(), qPrintable(at + shownNotices.join("\n--\n")));
        }
        // Told once: shown again, it tells nothing new.
        const int after = m_boxes.size();
        showInEditor(model.get(), file, &readOnly);
        QCOMPARE(m_boxes.size(), after);
        if (plain) {
            QVERIFY2(shown.contains(lost) && !readOnly, qPrintable(at + shown));
            QVERIFY2(notices.join("\n").contains(QLatin1String("plain text")),
                     qPrintable(at + notices.join("\n")));
        } else if (nothing && file != QLatin1String("snapshot")) {
            // Never an empty text to type into.
            QVERIFY2(readOnly, qPrintable(at + shown));
        } else if (file != QLatin1String("snapshot") && reader != QLatin1String("roll back")) {
            QVERIFY2(shown.contains(QLatin1String("gamm")) && !shown.contains(lost), qPrintable(at + shown));
        }
        if (file == QLatin1String("snapshot"))
            QVERIFY2(!shown.contains(QLatin1String("IHDR")), qPrintable(at + shown));
        // A synopsis read in part carries its mark wherever it shows, for as
        // long as it shows: told once, never passed off as whole after, nor
        // once a save unloaded its item and it is read anew, nor after a new
        // start (the next session).
        // One of which nothing could be read gives its reason in its place.
        if (file == QLatin1String("synopsis") && (nothing || damage.startsWith(QLatin1String("cut")))) {
            QString unmarked = unmarkedSynopsis(model.get(), nothing);
            QVERIFY2(unmarked.isEmpty(), qPrintable(at + reader + ", then shown: " + unmarked));
            QVERIFY(model->save());
            unmarked = unmarkedSynopsis(model.get(), nothing);
            QVERIFY2(unmarked.isEmpty(), qPrintable(at + reader + ", saved, then shown: " + unmarked));
            QCOMPARE(m_boxes.size(), after);
        }
        // A note cut where it still reads is read in part as any other cut
        // note: kept aside, never said to be plain text. So is a text or
        // notes of plain text cut between two letters, and a text, notes
        // or note of plain text cut inside a letter.
        if ((file == QLatin1String("project note") &&
             (damage.startsWith(QLatin1String("cut")) || cutInPlain)) ||
            ((file == QLatin1String("text") || file == QLatin1String("notes")) &&
             (damage == QLatin1String("cut between letters") || cutInPlain))) {
            if (file == QLatin1String("project note")) {
                QVERIFY2(FOLProjectFolderFormat::documentReadFailed(model->projectNote(m_noteId)),
                         qPrintable(at));
            } else if (reader != QLatin1String("roll back") &&
                       reader != QLatin1String("take snapshot after an edit")) {
                const QModelIndex scene = model->indexForIdentity(Damaged);
                FOLTextDocument *document =
                    file == QLatin1String("notes") ? model->notesDocument(scene) : model->textDocument(scene);
                const FOLProjectFolderFormat::PartialRead read =
                    FOLProjectFolderFormat::partialRead(document);
                // Every letter before the cut, and nothing of the cut one.
                const QString text = document->toPlainText();
                model->releaseDocument(document);
                QVERIFY2(!read.fileName.isEmpty() && !read.plainText, qPrintable(at + read.problem));
                if (cutInPlain)
                    QCOMPARE(text, QStringLiteral("Caf\u00e9 Alpha beta gamma"));
            }
            QVERIFY2(fileBytes(path + QStringLiteral(".damaged")) == damaged, qPrintable(at));
            QVERIFY2(!notices.join("\n").contains(QLatin1String("plain text")),
                     qPrintable(at + notices.join("\n--\n")));
        }
        model.reset();
        m_project->format.waitForBackgroundWrites();
        // Nor are the records of a note rewritten from it, but where plain
        // text another program saved is read whole.
        if (file == QLatin1String("project note") && !plain && !m_recorded.isEmpty())
            QCOMPARE(FOLDocumentRecords::readChecksumLines(noteRecords(m_project->path)).value(name),
                     m_recorded);
        // Damage that holds nothing to replace stays as it was found.
        if (nothing || file == QLatin1String("snapshot"))
            QCOMPARE(fileBytes(path), damaged);
        // The project's records still tell what the file held: nothing
        // wrote it, so nothing rewrote them from the damaged file.
        // Plain text another program saved is no damage: it is on the
        // record as it reads from then on, so that a cut is told later.
        const bool edited =
            reader == QLatin1String("roll back") || reader == QLatin1String("take snapshot after an edit");
        if (!edited && !m_recorded.isEmpty() && path.startsWith(docsPathOf(m_project->path).absolutePath())) {
            QCOMPARE(fileBytes(path), damaged);
            if (!plain)
                QCOMPARE(FOLDocumentRecords::readChecksumFile(
                             docsPathOf(m_project->path).filePath(QStringLiteral("docs.checksum")))
                             .value(name),
                         m_recorded);
        }
        if (plain && !edited && reader != QLatin1String("Save As") &&
            (file == QLatin1String("text") || file == QLatin1String("notes")))
            QCOMPARE(FOLDocumentRecords::readChecksumLines(
                         docsPathOf(m_project->path).filePath(recordsList(m_earlier)))
                         .value(name),
                     FOLDocumentRecords::checksumOf(damaged) + QStringLiteral("=plain"));
    }
}

namespace {

// The project folder as the disk holds it now, as a crash would leave it.
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Damages a document file the program saved: removed ("gone" too), cut
// short after "gamma", or emptied.
void damageSaved(const QString &path, const QByteArray &saved, const QString &damage)
{
    if (damage == QLatin1String("gone") || damage == QLatin1String("removed")) {
        if (!QFile::remove(path))
            qFatal("could not remove %s", qPrintable(path));
    } else if (damage == QLatin1String("cut short")) {
        writeBytes(path, saved.left(saved.indexOf("gamma") + 5));
    } else if (damage == QLatin1String("cut where it still reads")) {
        writeBytes(path, cutWhereItStillReads(saved));
    } else {
        writeBytes(path, QByteArray());
    }
}

// How an editor shows a document so damaged, when it shows it wrongly:
// a text cut short as far as it reads, anything else read-only, never as
// an empty text to type into. Empty when it shows it rightly.
QString shownWrongly(const QString &damage, const QString &shown, bool readOnly, const QString &lost)
{
    if (damage.startsWith(QLatin1String("cut")))
        return shown.contains(QLatin1String("gamm")) && !shown.contains(lost) ? QString()
                                                                              : shown + QStringLiteral(" ");
    return readOnly ? QString() : shown + QStringLiteral(" (editable)");
}

} // namespace

// The writer's own edits, saved, and then the program dies before the
// project is closed (its checksum list is rewritten at the close): the next
// start shows them as the writer's, never as damage, and the close after
// records them.
void tst_DamagedDocuments::writerEditsSurviveACrashBeforeTheClose_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("then");
    const QList<QPair<const char *, QString>> edits{{"rewritten", QStringLiteral("Rewritten alpha.")},
                                                    {"shortened", QStringLiteral("Alpha beta gamma")},
                                                    {"cleared", QString()}};
    // Saved in the project's own folder (the program ended after the save,
    // or inside it: its files in place, their bytes not yet recorded), or
    // written into a copy (a backup or Save As) from memory, without a save
    // of the project before.
    for (const char *program : {"main program", "earlier build"}) {
        for (const char *then : {"save", "save, ended before its records", "backup", "Save As"}) {
            for (const auto &edit : edits)
                QTest::addRow("%s, synopsis %s, %s", program, edit.first, then)
                    << QString::fromLatin1(program) << edit.second << QString::fromLatin1(then);
        }
    }
}

void tst_DamagedDocuments::writerEditsSurviveACrashBeforeTheClose()
{
    QFETCH(QString, edit);
    QFETCH(QString, then);
    makeProject(QStringLiteral("project note"), QStringLiteral("none"));
    // The scene's notes hold plain text another program saved.
    writeBytes(docsPathOf(m_project->path).filePath(documentFileName(Damaged, FOLTextDocument::Notes)),
               whole(lostWord(QStringLiteral("notes"))).toUtf8());
    const QString copy = m_out.filePath(QStringLiteral("Copy.folia"));
    // Under the same folder name in another parent: the earlier build names
    // its project file after its folder.
    const bool inPlace = then.startsWith(QLatin1String("save"));
    const QString crashed =
        m_out.filePath(QStringLiteral("Crashed/") + QFileInfo(inPlace ? m_project->path : copy).fileName());
    const QString name = documentFileName(Damaged, FOLTextDocument::Synopsis);
    const QString textName = documentFileName(Damaged, FOLTextDocument::MainText);
    // The project note too, whose records are kept apart.
    const QString noteName = QFileInfo(m_damagedFile).fileName();
    const QString notePath = crashed + QStringLiteral("/Files/ProjectNotes/") + noteName;
    const QString edited = QStringLiteral("text+project note");
    if (then == QLatin1String("save, ended before its records")) {
        QVERIFY(saveThenEnd(m_project->path, m_earlier, QLatin1Char('=') + edit, edited));
        QVERIFY(copyFolder(m_project->path, crashed));
    } else {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        editDocuments(model.get(), QLatin1Char('=') + edit, edited);
        if (then == QLatin1String("save"))
            QVERIFY(model->save(true));
        else if (then == QLatin1String("backup"))
            QVERIFY(model->save(copy));
        else
            QVERIFY(model->saveAs(copy));
        m_project->format.waitForBackgroundWrites();
        QVERIFY(copyFolder(inPlace ? m_project->path : copy, crashed));
    }
    QCOMPARE(fileBytes(docsPathOf(crashed).filePath(name)), edit.toUtf8());

    for (int session = 1; session <= 2; ++session) {
        const QString at = QStringLiteral("session %1: ").arg(session);
        m_boxes.clear();
        std::unique_ptr<FOLProjectModel> model(
            m_project->format.openProjectFolder(crashed, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex scene = model->indexForIdentity(Damaged);
        QCOMPARE(model->synopsisText(scene), edit);
        QVERIFY2(model->unreadableSynopsisText(scene).isEmpty(), qPrintable(at));
        QVERIFY2(!model->documentUnreadable(scene, FOLTextDocument::Synopsis), qPrintable(at));
        FOLTextDocument *text = model->textDocument(scene);
        QVERIFY(text->toPlainText().startsWith(QLatin1String("Foreword. ")));
        model->releaseDocument(text);
        QTextDocument *note = model->projectNote(m_noteId);
        QVERIFY2(note->toPlainText().startsWith(QLatin1String("Foreword. ")), qPrintable(at));
        QVERIFY2(!FOLProjectFolderFormat::readNotWhole(note), qPrintable(at));
        QVERIFY2(model->save(m_out.filePath(QStringLiteral("Backup%1.folia").arg(session))), qPrintable(at));
        QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
        QVERIFY2(!model->filesReadInPartText().contains(name) &&
                     !model->filesReadInPartText().contains(textName),
                 qPrintable(at + model->filesReadInPartText()));
        // The notes file holds plain text, and is said to; nothing else is told.
        for (const QString &box : qAsConst(m_boxes))
            QVERIFY2(!box.contains(name) && !box.contains(textName) && !box.contains(noteName),
                     qPrintable(at + box));
        QVERIFY2(!QFileInfo::exists(docsPathOf(crashed).filePath(name + QStringLiteral(".damaged"))),
                 qPrintable(at));
        QVERIFY2(!QFileInfo::exists(notePath + QStringLiteral(".damaged")), qPrintable(at));
        model.reset();
        m_project->format.waitForBackgroundWrites();
        // Closed, the records vouch for the file as the writer left it: in
        // the list each program keeps.
        QCOMPARE(FOLDocumentRecords::readChecksumFile(
                     docsPathOf(crashed).filePath(m_earlier ? QStringLiteral("docs.files")
                                                            : QStringLiteral("docs.checksum")))
                     .value(name),
                 FOLDocumentRecords::checksumOf(edit.toUtf8()));
        // So do the note's records, kept by both programs.
        QCOMPARE(FOLDocumentRecords::readChecksumLines(noteRecords(crashed)).value(noteName),
                 FOLDocumentRecords::checksumOf(fileBytes(notePath)));
    }
}

void tst_DamagedDocuments::damageAfterASaveAndACrashIsTold_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("crash"); // after the save was in place, or before its records were

    const QHash<QString, QStringList> readers{{"text", {"editor", "statistics", "compile to RTF"}},
                                              {"notes", {"editor", "compile to RTF"}},
                                              {"synopsis", {"editor", "compile to RTF"}},
                                              {"project note", {"editor", "backup", "Save As"}}};
    for (const char *program : {"main program", "earlier build"}) {
        for (const char *file : {"text", "notes", "synopsis", "project note"}) {
            // A note's rich text cut where its groups close still reads:
            // only its records tell.
            QStringList damages{"gone", "cut short", "emptied"};
            if (qstrcmp(file, "project note") == 0)
                damages << QStringLiteral("cut where it still reads");
            for (const QString &damage : qAsConst(damages)) {
                for (const QString &reader : readers.value(QString::fromLatin1(file)))
                    QTest::addRow("%s, %s %s, %s first", program, file, qPrintable(damage),
                                  qPrintable(reader))
                        << program << file << damage << reader << "after the save";
            }
            // Autosave takes the same way, in the background.
            for (const QString &damage : qAsConst(damages))
                QTest::addRow("%s, %s %s after an autosave, editor first", program, file, qPrintable(damage))
                    << program << file << damage << "editor"
                    << "after an autosave";
            // The program ended with the save's files in place, their
            // records still saying they are being written: a file gone
            // since is still missing, never a document that was never
            // written; one cut or emptied since is told as damage, never
            // taken for a text the writer shortened or a synopsis cleared.
            for (const QString &damage : qAsConst(damages)) {
                for (const QString &reader : readers.value(QString::fromLatin1(file)))
                    QTest::addRow("%s, %s %s, ended while saving, %s first", program, file,
                                  qPrintable(damage), qPrintable(reader))
                        << program << file << damage << reader << "while saving";
            }
        }
    }
}

// The writer edits a document and saves, and the program dies before the
// project is closed (a crash or a power cut). Damage done to the saved file
// afterwards is told as it is after an ordinary close, whatever reads it
// first: never an empty or shortened text passed off as the writer's, and
// the record of what the save wrote outlives the closes after.
void tst_DamagedDocuments::damageAfterASaveAndACrashIsTold()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QString, reader);
    QFETCH(QString, crash);
    makeProject(file, QStringLiteral("none"));
    const QString name = QFileInfo(m_damagedFile).fileName();
    // Beside what the readers write, which is looked into.
    QTemporaryDir crashes;
    QVERIFY(crashes.isValid());
    const QString crashed = crashes.filePath(QFileInfo(m_project->path).fileName());
    const bool note = file == QLatin1String("project note");
    const QString list = note ? noteRecords(crashed) : docsPathOf(crashed).filePath(recordsList(m_earlier));
    const QString path =
        note ? crashed + QStringLiteral("/Files/ProjectNotes/") + name : docsPathOf(crashed).filePath(name);
    const QString lost = lostWord(file);
    if (crash == QLatin1String("while saving")) {
        const bool synopsis = file == QLatin1String("synopsis");
        QVERIFY(saveThenEnd(m_project->path, m_earlier,
                            synopsis ? QStringLiteral("=Revised. ") + whole(lost) : QStringLiteral("-"),
                            synopsis ? QStringLiteral("-") : file));
        QVERIFY(copyFolder(m_project->path, crashed));
    } else {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        const bool synopsis = file == QLatin1String("synopsis");
        editDocuments(model.get(),
                      synopsis ? QStringLiteral("=Revised. ") + whole(lost) : QStringLiteral("-"),
                      synopsis ? QStringLiteral("-") : file);
        if (crash == QLatin1String("after an autosave")) {
            QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
            model->saveInBackground(false);
            QVERIFY(finished.count() == 1 || finished.wait(60000));
            QVERIFY(finished.first().first().toBool());
        } else {
            QVERIFY(model->save(true));
        }
        m_project->format.waitForBackgroundWrites();
        QVERIFY(copyFolder(m_project->path, crashed));
    }
    const QByteArray saved = fileBytes(path);
    QVERIFY(saved.contains("Foreword") || saved.contains("Revised"));
    // The save vouches for what it wrote at once, in the list each program
    // keeps; ended before, the list still says the file is being written
    // (zeros, to a reader that knows no more), and vouches for the bytes
    // before and after.
    const QString recorded = crash == QLatin1String("while saving") ? QString(40, QLatin1Char('0'))
                                                                    : FOLDocumentRecords::checksumOf(saved);
    QCOMPARE(FOLDocumentRecords::readChecksumFile(list).value(name), recorded);
    const auto vouchesForSaved = [&] {
        return FOLDocumentRecords::checksumsVouchedBy(FOLDocumentRecords::readChecksumLines(list).value(name))
            .contains(FOLDocumentRecords::checksumOf(saved));
    };
    QVERIFY2(vouchesForSaved(), qPrintable(FOLDocumentRecords::readChecksumLines(list).value(name)));

    damageSaved(path, saved, damage);

    // The reader reached first, then again after a quit and a new start.
    for (int session = 1; session <= 2; ++session) {
        const QString at = QStringLiteral("session %1: ").arg(session);
        const int sessionStart = m_boxes.size();
        std::unique_ptr<FOLProjectModel> model(
            m_project->format.openProjectFolder(crashed, QString(), nullptr));
        QVERIFY(model);
        const Outcome outcome = run(model.get(), reader, file, session);
        QVERIFY2(outcome.told.contains(name), qPrintable(at + reader + " told: " + outcome.told));
        QVERIFY2(!outcome.text.contains(lost) || damage == QLatin1String("gone"),
                 qPrintable(at + outcome.text));

        bool readOnly = false;
        const int shownStart = m_boxes.size();
        const QString shown = showInEditor(model.get(), file, &readOnly);
        QStringList notices;
        QStringList shownNotices; // those raised as the editor showed it
        for (int i = sessionStart; i < m_boxes.size(); ++i) {
            const QString &box = m_boxes.at(i);
            if (i >= shownStart && box.contains(name))
                shownNotices << box;
            if (box.startsWith(QLatin1String("Document ")))
                notices << box;
        }
        QVERIFY2(notices.join("\n").contains(name),
                 qPrintable(at + reader + ", then shown: " + m_boxes.mid(sessionStart).join("\n--\n")));
        const QString wrongly = shownWrongly(damage, shown, readOnly, lost);
        QVERIFY2(wrongly.isEmpty(), qPrintable(at + wrongly));
        model.reset();
        m_project->format.waitForBackgroundWrites();
        // Closed, the record still vouches for what the save wrote: the
        // damage is never taken for the writer's text.
        QCOMPARE(FOLDocumentRecords::readChecksumFile(list).value(name), recorded);
        QVERIFY2(vouchesForSaved(), qPrintable(at + FOLDocumentRecords::readChecksumLines(list).value(name)));
        if (damage == QLatin1String("gone")) {
            QVERIFY2(!QFileInfo::exists(path), qPrintable(at));
            // Search keeps the words the file held.
            if (!m_earlier && !note)
                QVERIFY2(fileBytes(crashed + QStringLiteral("/Files/search.indexes"))
                             .contains(file == QLatin1String("synopsis") ? "Revised" : "Foreword"),
                         qPrintable(at));
        }
    }
}

// The earlier build's list of files from before it carried checksums, one
// bare name a line: the close records the checksums of the files it read
// whole, and none for a file read in part, whose cut bytes it would then
// vouch for as the writer's at every later open.
void tst_DamagedDocuments::anOlderListNeverVouchesForADamagedFile_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");

    for (const char *file : {"text", "notes", "synopsis"})
        QTest::addRow("earlier build, %s cut short", file) << QStringLiteral("earlier build") << file;
}

void tst_DamagedDocuments::anOlderListNeverVouchesForADamagedFile()
{
    QFETCH(QString, file);
    const QString damaged = makeProject(file, QStringLiteral("cut short"));
    const QString name = QFileInfo(damaged).fileName();
    const QString whole = documentFileName(Opening, FOLTextDocument::MainText);
    const QString list = docsPathOf(m_project->path).filePath(QStringLiteral("docs.files"));
    QByteArray names;
    for (const QString &listed : FOLDocumentRecords::readChecksumFile(list).keys())
        names += listed.toUtf8() + '\n';
    QVERIFY(names.contains(name.toUtf8()) && names.contains(whole.toUtf8()));
    writeBytes(list, names);
    {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        bool readOnly = false;
        QVERIFY(!showInEditor(model.get(), file, &readOnly).contains(lostWord(file)));
        // The whole scene read too.
        FOLTextDocument *text = model->textDocument(model->indexForIdentity(Opening));
        model->releaseDocument(text);
        QVERIFY2(!m_boxes.isEmpty(), "the damage was not told");
    }
    m_project->format.waitForBackgroundWrites();
    const QHash<QString, QString> recorded = FOLDocumentRecords::readChecksumFile(list);
    QCOMPARE(recorded.value(whole),
             FOLDocumentRecords::checksumOf(fileBytes(docsPathOf(m_project->path).filePath(whole))));
    QVERIFY2(!FOLDocumentRecords::isFileChecksum(recorded.value(name)), qPrintable(recorded.value(name)));
    QVERIFY(FOLDocumentRecords::recordsDocsFile(m_project->path, name));
}

namespace {

// What a reading of the document found, as the program keeps it on the
// document, with its paths relative to the project folder it was read in.
QString readState(const QTextDocument *document, const QString &project)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    const auto relative = [&](const QString &file) {
        return file.isEmpty() ? QStringLiteral("-") : QDir(project).relativeFilePath(file);
    };
    QStringList state{relative(read.fileName), relative(read.keptAs), read.problem};
    if (read.missing)
        state << QStringLiteral("missing");
    if (read.gone)
        state << QStringLiteral("gone");
    if (read.damaged)
        state << QStringLiteral("damaged");
    if (read.plainText)
        state << QStringLiteral("plain text");
    if (FOLProjectFolderFormat::documentUnreadable(document))
        state << QStringLiteral("unreadable");
    if (FOLProjectFolderFormat::documentReadFailed(document))
        state << QStringLiteral("not to be replaced");
    if (!FOLProjectFolderFormat::documentUnreadable(document))
        state << QStringLiteral("text: ") + document->toPlainText().simplified();
    return state.join(QStringLiteral(" | "));
}

// The list of Docs that the program keeps.
QString recordsList(const QString &project, bool earlier)
{
    return docsPathOf(project).filePath(earlier ? QStringLiteral("docs.files")
                                                : QStringLiteral("docs.checksum"));
}

// The line that list holds for the file.
QString recordOf(const QString &project, const QString &name, bool earlier)
{
    return FOLDocumentRecords::readChecksumFile(recordsList(project, earlier)).value(name);
}

// Its line for the file vouches for nothing, as a save leaves it before the
// file is written, or a program that kept no records.
void recordNothing(const QString &project, const QString &name, bool earlier)
{
    QByteArray lines;
    for (const QByteArray &line : fileBytes(recordsList(project, earlier)).split('\n')) {
        if (line.startsWith(name.toUtf8() + '='))
            lines += name.toUtf8() + '=' + QByteArray(40, '0') + '\n';
        else if (!line.isEmpty())
            lines += line + '\n';
    }
    writeBytes(recordsList(project, earlier), lines);
}
} // namespace

// A document read in part or not at all keeps what its reading found when
// the model lets it go (another item chosen, its editor closed) and reads it
// again, in the project and in a copy made by Save As, and after a close
// and a new start: the editor shows the same mark, compile and backup still
// name the file, and no close makes the project's records vouch for the
// damaged bytes as the document's, whether they vouched for the file's
// earlier bytes or for nothing (a file the program had just written, or a
// project from before the records).
void tst_DamagedDocuments::readingAgainFindsTheSame_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("vouching");
    QTest::addColumn<bool>("saveAs");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *damage : {"cut short", "cut between letters", "plain text cut inside a letter",
                                   "empty", "picture", "plain text", "gone", "unreadable"}) {
            for (const char *file : {"text", "notes", "synopsis"}) {
                // A synopsis is plain text, which can be cut anywhere (cut
                // short, inside a letter); rich text cut anywhere is cut
                // short. A text or notes cut between letters hold plain
                // text another program saved.
                const bool synopsis = qstrcmp(file, "synopsis") == 0;
                if (synopsis && (qstrcmp(damage, "plain text") == 0 ||
                                 qstrcmp(damage, "plain text cut inside a letter") == 0))
                    continue;
                for (const bool vouching : {true, false}) {
                    // Without a record that vouched for it, a file gone is
                    // one never written.
                    if (!vouching && qstrcmp(damage, "gone") == 0)
                        continue;
                    for (const bool saveAs : {false, true})
                        QTest::addRow("%s, %s %s, records %s, %s", program, damage, file,
                                      vouching ? "vouching" : "vouching for nothing",
                                      saveAs ? "Save As, let go" : "let go")
                            << program << damage << file << vouching << saveAs;
                }
            }
        }
    }
}

void tst_DamagedDocuments::readingAgainFindsTheSame()
{
    QFETCH(QString, damage);
    QFETCH(QString, file);
    QFETCH(bool, vouching);
    QFETCH(bool, saveAs);

    const QString path = makeProject(file, damage);
    const QString name = QFileInfo(path).fileName();
    if (damage == QLatin1String("unreadable") && QFile(path).open(QIODevice::ReadOnly))
        QSKIP("an unreadable file needs a run without root's rights (tests/run-isolated.sh)");
    const bool plain = damage == QLatin1String("plain text");
    // Only the records tell a synopsis cut between two letters, or emptied,
    // from one the writer left so: without them it is read whole. So do
    // they plain text cut between two letters from the plain text another
    // program saved, which is told as plain text.
    const bool synopsis = file == QLatin1String("synopsis");
    const bool cutBetween = damage == QLatin1String("cut between letters");
    const bool readWhole =
        plain || (!vouching && (cutBetween || (synopsis && damage == QLatin1String("empty"))));
    const bool toldAsPlain = plain || (cutBetween && !synopsis && readWhole);
    if (!vouching)
        recordNothing(m_project->path, name, m_earlier);
    const QString recorded = recordOf(m_project->path, name, m_earlier);
    QCOMPARE(FOLDocumentRecords::isFileChecksum(recorded), vouching);
    const QString copy = m_out.filePath(QStringLiteral("Copy.folia"));
    // The document, held as a view holds it; a synopsis with the notes.
    const auto documentOf = [&](FOLProjectModel *model) {
        const QModelIndex scene = model->indexForIdentity(Damaged);
        if (file == QLatin1String("text"))
            return model->textDocument(scene);
        FOLTextDocument *notes = model->notesDocument(scene);
        return synopsis ? model->itemForIndex(scene)->synopsisDocument : notes;
    };
    const auto release = [&](FOLProjectModel *model) {
        BinderItem *item = model->itemForIndex(model->indexForIdentity(Damaged));
        model->releaseDocument(file == QLatin1String("text") ? item->textDocument : item->notesDocument);
    };
    const auto toldOf = [&] { return m_boxes.join(QLatin1Char('\n')).contains(name); };

    QString found;
    {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        BinderItem *item = model->itemForIndex(model->indexForIdentity(Damaged));
        FOLTextDocument *document = documentOf(model.get());
        found = readState(document, m_project->path);
        // Plain text cut inside a letter is read in part as far as the cut,
        // never as a file of no text.
        if (damage == QLatin1String("plain text cut inside a letter"))
            QVERIFY2(found.endsWith(QStringLiteral(" | text: Caf\u00e9 Alpha beta gamma")) &&
                         !found.contains(QLatin1String(" | damaged")),
                     qPrintable(found));
        QVERIFY2(toldAsPlain ? FOLProjectFolderFormat::partialRead(document).plainText
                             : FOLProjectFolderFormat::readNotWhole(document) != readWhole,
                 qPrintable(found));
        QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
        QVERIFY2(toldOf() == (toldAsPlain || !readWhole), qPrintable(m_boxes.join(QLatin1Char('\n'))));
        if (saveAs) {
            QVERIFY2(model->saveAs(copy), qPrintable(model->saveErrors().join(QLatin1Char('\n'))));
            // Read from the copy from now on, as the copy holds it.
            found = readState(document, copy);
        }
        const QString project = saveAs ? copy : m_project->path;
        release(model.get());
        // Let go by the save that finds nothing changed.
        QVERIFY(model->save(true));
        m_project->format.waitForBackgroundWrites();
        QVERIFY(!model->loadedItems().contains(item));

        document = documentOf(model.get());
        QCOMPARE(readState(document, project), found);
        release(model.get());
        QVERIFY(model->save(true));
        QVERIFY(!model->loadedItems().contains(item));
        // Readers that are no view name it, whether loaded or not.
        for (const QString &reader :
             {QStringLiteral("compile to RTF"), QStringLiteral("export files"), QStringLiteral("backup")}) {
            const Outcome outcome = run(model.get(), reader, file, 1);
            if (!readWhole)
                QVERIFY2(outcome.told.contains(name), qPrintable(reader + " told: " + outcome.told));
            // Nothing it wrote is empty.
            for (const QString &written : outcome.written) {
                if (!written.startsWith(QLatin1String("Copy")))
                    QVERIFY2(!fileText(m_out.filePath(written)).trimmed().isEmpty(),
                             qPrintable(reader + ": " + written + " is empty"));
            }
        }
        // And closed with nothing of the item loaded.
        QVERIFY(model->save(true));
        m_project->format.waitForBackgroundWrites();
        QVERIFY(!model->loadedItems().contains(item));
    }
    m_project->format.waitForBackgroundWrites();
    const QString project = saveAs ? copy : m_project->path;
    // The copy holds the records as they stood. A file read whole holds
    // the document: a close may vouch for it where nothing else was. Plain
    // text another program saved is the document too: the close vouches
    // for it as plain text, where the records vouched for rich text.
    const QString kept = readWhole && (!vouching || plain)
                             ? FOLDocumentRecords::checksumOf(fileBytes(docsPathOf(project).filePath(name)))
                             : recorded;
    QCOMPARE(recordOf(project, name, m_earlier), kept);
    if (toldAsPlain)
        QCOMPARE(FOLDocumentRecords::readChecksumLines(recordsList(project, m_earlier)).value(name),
                 kept + QStringLiteral("=plain"));

    // A new start reads it as the first did, and closes as it found it.
    m_boxes.clear();
    {
        std::unique_ptr<FOLProjectModel> model(
            m_project->format.openProjectFolder(project, QString(), nullptr));
        QVERIFY(model);
        FOLTextDocument *document = documentOf(model.get());
        QCOMPARE(readState(document, project), found);
        QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
        QVERIFY2(toldOf() == (toldAsPlain || !readWhole), qPrintable(m_boxes.join(QLatin1Char('\n'))));
        release(model.get());
    }
    m_project->format.waitForBackgroundWrites();
    QCOMPARE(recordOf(project, name, m_earlier), kept);
}

// The checksum list the main program keeps, found by the earlier build
// vouching for the rich text the program wrote (as the main program's
// close left it, or as a later save left it, "zeros=before=after"): plain
// text another program saved there, read whole and closed, is vouched for
// as plain text there too, so that the plain text cut between two letters
// after the close is read in part, kept aside and told at the next start.
void tst_DamagedDocuments::plainTextIsOnRecordInTheChecksumListLeft_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("afterASave");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *file : {"text", "notes"}) {
            // Only the earlier build leaves a save's line in the list, which
            // it never writes anew; in the main program such a line is
            // that of a write a crash cut off.
            for (const bool afterASave : {false, true}) {
                if (afterASave && qstrcmp(program, "main program") == 0)
                    continue;
                QTest::addRow("%s, %s, checksum list as %s left it", program, file,
                              afterASave ? "a save" : "a close")
                    << program << file << afterASave;
            }
        }
    }
}

void tst_DamagedDocuments::plainTextIsOnRecordInTheChecksumListLeft()
{
    QFETCH(QString, file);
    QFETCH(bool, afterASave);

    const QString path = makeProject(file, QStringLiteral("none"));
    const QString name = QFileInfo(path).fileName();
    const QDir docs = docsPathOf(m_project->path);
    const QString list = docs.filePath(QStringLiteral("docs.checksum"));
    // Every document file as the program left it.
    QByteArray lines;
    for (const QFileInfo &info : docs.entryInfoList(QDir::Files, QDir::Name)) {
        if (!info.fileName().startsWith(QLatin1String("docs."))) {
            const QString checksum = FOLDocumentRecords::checksumOf(fileBytes(info.filePath()));
            lines +=
                info.fileName().toUtf8() + '=' +
                (afterASave && info.fileName() == name
                     ? QByteArray(40, '0') + '=' + FOLDocumentRecords::checksumOf("older").toLatin1() + '='
                     : QByteArray()) +
                checksum.toLatin1() + '\n';
        }
    }
    QVERIFY(lines.contains(name.toUtf8()));
    writeBytes(list, lines);
    const QByteArray plain = whole(lostWord(file)).toUtf8();
    writeBytes(path, plain);
    const auto documentOf = [&](FOLProjectModel *model) {
        const QModelIndex scene = model->indexForIdentity(Damaged);
        return file == QLatin1String("notes") ? model->notesDocument(scene) : model->textDocument(scene);
    };

    // Read whole as the plain text it is, then closed.
    {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        FOLTextDocument *document = documentOf(model.get());
        const QString found = readState(document, m_project->path);
        QVERIFY2(found.contains(QLatin1String("plain text")) && found.contains(lostWord(file)),
                 qPrintable(found));
        model->releaseDocument(document);
    }
    m_project->format.waitForBackgroundWrites();
    QCOMPARE(FOLDocumentRecords::readChecksumLines(list).value(name),
             FOLDocumentRecords::checksumOf(plain) + QStringLiteral("=plain"));

    // Cut between two letters: every byte left still reads.
    const QByteArray cut = plain.left(plain.indexOf("gamma") + 5);
    writeBytes(path, cut);
    m_boxes.clear();
    {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        FOLTextDocument *document = documentOf(model.get());
        const QString found = readState(document, m_project->path);
        QVERIFY2(FOLProjectFolderFormat::readNotWhole(document) &&
                     !found.contains(QLatin1String("plain text")),
                 qPrintable(found));
        QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
        QVERIFY2(m_boxes.join(QLatin1Char('\n')).contains(name), qPrintable(m_boxes.join(QLatin1Char('\n'))));
        model->releaseDocument(document);
    }
    m_project->format.waitForBackgroundWrites();
    QCOMPARE(fileBytes(path + QStringLiteral(".damaged")), cut);
    QCOMPARE(fileBytes(path), cut);
}

// The writer takes a text read in part as it stands by editing it and
// saving: the cut file is kept aside first, the text as it is now takes its
// place, and the close records that file as the document's, once its
// document was let go as well as while it is loaded. A new start reads it
// whole.
void tst_DamagedDocuments::writerTakesTheCutTextBySavingIt_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("vouching");
    QTest::addColumn<bool>("letGo");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *file : {"text", "notes", "synopsis"}) {
            for (const bool vouching : {true, false}) {
                for (const bool letGo : {true, false})
                    QTest::addRow("%s, %s, records %s, %s", program, file,
                                  vouching ? "vouching" : "vouching for nothing", letGo ? "let go" : "held")
                        << program << file << vouching << letGo;
            }
        }
    }
}

void tst_DamagedDocuments::writerTakesTheCutTextBySavingIt()
{
    QFETCH(QString, file);
    QFETCH(bool, vouching);
    QFETCH(bool, letGo);

    const QString path = makeProject(file, QStringLiteral("cut short"));
    const QString name = QFileInfo(path).fileName();
    const QByteArray cut = fileBytes(path);
    if (!vouching)
        recordNothing(m_project->path, name, m_earlier);
    {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        const QModelIndex scene = model->indexForIdentity(Damaged);
        BinderItem *item = model->itemForIndex(scene);
        FOLTextDocument *held =
            file == QLatin1String("text") ? model->textDocument(scene) : model->notesDocument(scene);
        FOLTextDocument *document = file == QLatin1String("synopsis") ? item->synopsisDocument : held;
        QVERIFY(FOLProjectFolderFormat::readNotWhole(document));
        if (file == QLatin1String("synopsis"))
            model->setSynopsis(scene, QStringLiteral("Mended ") + document->toPlainText());
        else
            QTextCursor(document).insertText(QStringLiteral("Mended "));
        if (letGo)
            model->releaseDocument(held);
        QVERIFY(model->save(true));
        m_project->format.waitForBackgroundWrites();
        QCOMPARE(model->loadedItems().contains(item), !letGo);
        QVERIFY(fileBytes(path).contains("Mended"));
        QCOMPARE(fileBytes(path + QStringLiteral(".damaged")), cut);
        if (!letGo)
            model->releaseDocument(held);
    }
    m_project->format.waitForBackgroundWrites();
    const QString written = FOLDocumentRecords::checksumOf(fileBytes(path));
    QCOMPARE(recordOf(m_project->path, name, m_earlier), written);

    m_boxes.clear();
    {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        const QModelIndex scene = model->indexForIdentity(Damaged);
        FOLTextDocument *held =
            file == QLatin1String("text") ? model->textDocument(scene) : model->notesDocument(scene);
        const FOLTextDocument *document =
            file == QLatin1String("synopsis") ? model->itemForIndex(scene)->synopsisDocument : held;
        QVERIFY2(!FOLProjectFolderFormat::readNotWhole(document),
                 qPrintable(readState(document, m_project->path)));
        QVERIFY2(document->toPlainText().startsWith(QLatin1String("Mended ")) &&
                     document->toPlainText().contains(QLatin1String("beta gamm")),
                 qPrintable(document->toPlainText()));
        QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
        model->releaseDocument(held);
    }
    m_project->format.waitForBackgroundWrites();
    QCOMPARE(recordOf(m_project->path, name, m_earlier), written);
}

// A project opened and closed without a view showing the damaged document
// (its records vouching for nothing, as from a program that kept none, or
// after a save that was to write it): the close does not vouch for the
// damaged bytes either, whatever read them meanwhile.
void tst_DamagedDocuments::unshownDamageIsNeverRecorded_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("file");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *file : {"text", "notes", "synopsis"}) {
            for (const char *damage : {"cut short", "empty", "picture"}) {
                // Without a record, an empty synopsis is one the writer cleared.
                if (qstrcmp(file, "synopsis") == 0 && qstrcmp(damage, "empty") == 0)
                    continue;
                QTest::addRow("%s, %s %s", program, damage, file) << program << damage << file;
            }
        }
    }
}

void tst_DamagedDocuments::unshownDamageIsNeverRecorded()
{
    QFETCH(QString, damage);
    QFETCH(QString, file);

    const QString path = makeProject(file, damage);
    const QString name = QFileInfo(path).fileName();
    recordNothing(m_project->path, name, m_earlier);
    for (int session = 1; session <= 2; ++session) {
        {
            std::unique_ptr<FOLProjectModel> model = openProject();
            QVERIFY(model);
        }
        m_project->format.waitForBackgroundWrites();
        QCOMPARE(recordOf(m_project->path, name, m_earlier), QString(40, QLatin1Char('0')));
    }
}

// A copy of the project (Save As, a backup as a folder or a ZIP file, a
// template and a new project made from it) vouches from the start for each
// document file it took whole: the file cut short, emptied or removed
// before the copy is ever closed is told as damage when the copy is opened,
// never taken for the writer's text or for a document never written; and
// again after a close and a new start. Whether the copy wrote the document
// itself (edited since the last save) or took its file as the project had
// it (records vouching for nothing, as a save leaves them). A document the
// project had already lost or read in part is never vouched for in the
// copy: it stays named there as gone, or as read in part.
void tst_DamagedDocuments::aCopyVouchesForWhatItTookWhole_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("edited");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *copy : {"Save As", "backup folder", "backup ZIP", "template"}) {
            for (const char *file : {"text", "notes", "synopsis"}) {
                for (const char *damage : {"cut short", "emptied", "removed"}) {
                    for (const bool edited : {true, false})
                        QTest::addRow("%s, %s, %s %s, %s", program, copy, file, damage,
                                      edited ? "edited before the copy" : "records vouching for nothing")
                            << program << copy << file << damage << edited;
                }
            }
        }
    }
}

QString tst_DamagedDocuments::makeCopy(FOLProjectModel *model, const QString &how, const QString &crashes)
{
    QString copy;
    if (how == QLatin1String("Save As")) {
        // The model is the copy's from now on: the disk as a crash leaves it.
        copy = m_out.filePath(QStringLiteral("Copy.folia"));
        if (!model->saveAs(copy))
            return QStringLiteral("not saved: ") + model->saveErrors().join(QLatin1Char('\n'));
        m_project->format.waitForBackgroundWrites();
        const QString crashed = crashes + QStringLiteral("/Copy.folia");
        return copyFolder(copy, crashed) ? crashed : QString();
    }
    if (how == QLatin1String("template")) {
        const QString path = m_out.filePath(QStringLiteral("Novel.foliatemplate"));
        if (!model->saveAsTemplate(path))
            return QStringLiteral("no template: ") + model->saveErrors().join(QLatin1Char('\n'));
        std::unique_ptr<FOLProjectModel> made(
            m_project->format.openProjectFolder(m_out.filePath(QStringLiteral("New.folia")), path, nullptr));
        if (!made)
            return QStringLiteral("no project from the template: ") + m_project->format.lastError();
        m_project->format.waitForBackgroundWrites();
        // Never closed: the disk as a crash leaves it.
        const QString crashed = crashes + QStringLiteral("/New.folia");
        return copyFolder(made->path(), crashed) ? crashed : QString();
    }
    const bool zip = how == QLatin1String("backup ZIP");
    FOLBackupDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        FOLFileDialog::setAnswer(
            [this](const FOLFileDialog::Request &) { return QStringList{m_out.path()}; });
        dialog.findChild<FOLLocationCombo *>()->browse();
        dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Backup"));
        dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
        dialog.accept();
    });
    const bool made = dialog.backupProject(model);
    FOLFileDialog::setAnswer(nullptr);
    if (!made)
        return QStringLiteral("no backup made");
    if (!zip)
        return m_out.filePath(QStringLiteral("Backup.folia"));
    QFile file(m_out.filePath(QStringLiteral("Backup.zip")));
    FOLZipArchive archive(&file);
    if (!file.open(QIODevice::ReadOnly) || !archive.open(FOLZipArchive::ReadOnly) ||
        !archive.extractAll(crashes))
        return QStringLiteral("the ZIP file could not be read");
    return crashes + QLatin1Char('/') + QFileInfo(m_project->path).fileName();
}

void tst_DamagedDocuments::aCopyVouchesForWhatItTookWhole()
{
    QFETCH(QString, copy);
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(bool, edited);
    makeProject(file, QStringLiteral("none"));
    const QString name = QFileInfo(m_damagedFile).fileName();
    const QString lost = lostWord(file);
    if (!edited)
        recordNothing(m_project->path, name, m_earlier);
    // Damage the project itself has already (a template refuses it): the
    // opening scene's text gone, the closing scene's notes cut short with
    // records that vouch for nothing.
    const bool template_ = copy == QLatin1String("template");
    const QString goneName = documentFileName(Opening, FOLTextDocument::MainText);
    const QString cutName = documentFileName(Closing, FOLTextDocument::Notes);
    if (!template_) {
        const QDir docs = docsPathOf(m_project->path);
        QVERIFY(QFile::remove(docs.filePath(goneName)));
        const QByteArray notes = fileBytes(docs.filePath(cutName));
        writeBytes(docs.filePath(cutName), notes.left(notes.size() / 2));
        recordNothing(m_project->path, cutName, m_earlier);
    }

    QTemporaryDir crashes;
    QVERIFY(crashes.isValid());
    QString copied;
    {
        std::unique_ptr<FOLProjectModel> model = openProject();
        QVERIFY(model);
        if (edited) {
            const QModelIndex scene = model->indexForIdentity(Damaged);
            if (file == QLatin1String("synopsis")) {
                model->setSynopsis(scene, QStringLiteral("Revised. ") + whole(lost));
            } else {
                FOLTextDocument *document =
                    file == QLatin1String("notes") ? model->notesDocument(scene) : model->textDocument(scene);
                QTextCursor(document).insertText(QStringLiteral("Foreword. "));
                model->releaseDocument(document);
            }
        }
        copied = makeCopy(model.get(), copy, crashes.path());
        QVERIFY2(QFileInfo(copied).isDir(), qPrintable(copied));
    }
    m_project->format.waitForBackgroundWrites();
    const QString path = docsPathOf(copied).filePath(name);
    const QByteArray taken = fileBytes(path);
    QVERIFY2(taken.contains(edited ? (file == QLatin1String("synopsis") ? "Revised" : "Foreword") : "gamma"),
             taken.constData());
    // The copy vouches for the bytes it holds, in the list the program keeps.
    QCOMPARE(recordOf(copied, name, m_earlier), FOLDocumentRecords::checksumOf(taken));
    // Never for the bytes of a file the project read in part; a file gone
    // stays on the record.
    if (!template_) {
        QCOMPARE(recordOf(copied, cutName, m_earlier), QString(40, QLatin1Char('0')));
        QVERIFY(FOLDocumentRecords::recordsDocsFile(copied, goneName));
    }

    damageSaved(path, taken, damage);

    for (int session = 1; session <= 2; ++session) {
        const QString at = QStringLiteral("session %1: ").arg(session);
        m_boxes.clear();
        std::unique_ptr<FOLProjectModel> model(
            m_project->format.openProjectFolder(copied, QString(), nullptr));
        QVERIFY2(model, qPrintable(m_project->format.lastError()));
        bool readOnly = false;
        const QString shown = showInEditor(model.get(), file, &readOnly);
        QVERIFY2(m_boxes.join(QLatin1Char('\n')).contains(name),
                 qPrintable(at + shown + "\n" + m_boxes.join("\n--\n")));
        const QString wrongly = shownWrongly(damage, shown, readOnly, lost);
        QVERIFY2(wrongly.isEmpty(), qPrintable(at + wrongly));
        if (!template_) {
            const QModelIndex opening = model->indexForIdentity(Opening);
            FOLTextDocument *text = model->textDocument(opening);
            QVERIFY2(FOLProjectFolderFormat::documentUnreadable(text),
                     qPrintable(at + readState(text, copied)));
            model->releaseDocument(text);
            FOLTextDocument *notes = model->notesDocument(model->indexForIdentity(Closing));
            QVERIFY2(FOLProjectFolderFormat::readNotWhole(notes), qPrintable(at + readState(notes, copied)));
            model->releaseDocument(notes);
        }
        model.reset();
        m_project->format.waitForBackgroundWrites();
        // The close keeps the evidence.
        QCOMPARE(recordOf(copied, name, m_earlier), FOLDocumentRecords::checksumOf(taken));
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], SaveThenEndOption) == 0)
        return runSaveThenEnd(argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_DamagedDocuments test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_damageddocuments.moc"
