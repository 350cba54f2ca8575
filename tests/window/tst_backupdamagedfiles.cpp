#include "earlierprojects.h"
#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folselection.h"
#include "folsnapshotdamage.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"
#include "folziparchive.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>

namespace {

const QDateTime Taken = QDateTime::fromString(QStringLiteral("2024-03-01T10:00:00Z"), Qt::ISODate);

QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A backup of a project one of whose files other than a scene's text is
// damaged (its notes, synopsis, a project note, a snapshot): gone, cut
// short, emptied or unreadable. The backup, to a folder or as a ZIP file,
// names the file as Save As names it, and holds what Save As's copy holds:
// never a silent copy without it, nor one of it cut short.
class tst_BackupDamagedFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void everyDamagedFileIsNamed_data();
    void everyDamagedFileIsNamed();
    void theCopyOpenedSaysTrulyWhyAFileIsMissing_data();
    void theCopyOpenedSaysTrulyWhyAFileIsMissing();

private:
    // A project at m_path whose scene has text, notes, a synopsis and a
    // snapshot, with a project note beside it; closed.
    void makeProject();
    // The backup of the open project, at copy (an archive unzipped there).
    void backup(bool zip, QString *copy);
    QString told() const { return m_boxes.join(QStringLiteral("\n--\n")); }

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLProjectModel> m_model;
    QString m_path;
    QString m_damaged;
    int m_projects = 0;
    int m_scene = -1;
    int m_note = -1;
    QStringList m_boxes;
};

void tst_BackupDamagedFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLSelection::setPlaysSnapshotSound(false);
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                       box->informativeText() + QLatin1Char('\n') + box->detailedText();
        return box->standardButtons().testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    });
}

void tst_BackupDamagedFiles::cleanup()
{
    m_model.reset();
    m_format.waitForBackgroundWrites();
    if (!m_damaged.isEmpty())
        QFile::setPermissions(m_damaged, QFile::ReadOwner | QFile::WriteOwner);
    FOLFileDialog::setAnswer(nullptr);
    useEarlierProjects(false);
}

void tst_BackupDamagedFiles::makeProject()
{
    // A folder of its own for each: the folder format keeps the last list
    // of snapshots it read, by path.
    m_path = m_dir.filePath(QStringLiteral("%1/Novel.folia").arg(++m_projects));
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(model);
    const QPersistentModelIndex scene = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(scene, QStringLiteral("Harbour"));
    m_scene = model->identity(scene);
    FOLTextDocument *text = model->textDocument(scene);
    QTextCursor(text).insertText(QStringLiteral("Gulls over the harbour."));
    model->releaseDocument(text);
    FOLTextDocument *notes = model->notesDocument(scene);
    QTextCursor(notes).insertText(QStringLiteral("Check the tides before the ferry leaves at dawn."));
    model->releaseDocument(notes);
    model->setSynopsis(scene, QStringLiteral("The crossing, and what the gulls saw of it."));
    QVERIFY(model->addSnapshot(scene, FOLSnapshotInfo(QStringLiteral("Gulls"), Taken)));
    m_note = model->addProjectNote(QStringLiteral("Timetable"));
    QTextCursor(model->projectNote(m_note)).insertText(QStringLiteral("Ferries at six, and at nine."));
    QVERIFY(model->save());
    model.reset();
    m_format.waitForBackgroundWrites();
}

void tst_BackupDamagedFiles::backup(bool zip, QString *copy)
{
    const QString out = m_dir.filePath(QStringLiteral("%1/out").arg(m_projects));
    QVERIFY(QDir().mkpath(out));
    FOLBackupDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        FOLFileDialog::setAnswer([out](const FOLFileDialog::Request &) { return QStringList{out}; });
        dialog.findChild<FOLLocationCombo *>()->browse();
        dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Kept"));
        dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
        dialog.accept();
    });
    QVERIFY(dialog.backupProject(m_model.get()));
    *copy = QDir(out).filePath(zip ? QStringLiteral("Kept.zip") : QStringLiteral("Kept.folia"));
    QVERIFY(QFileInfo::exists(*copy));
    if (zip) {
        QFile file(*copy);
        FOLZipArchive archive(&file);
        const QString unzipped = QDir(out).filePath(QStringLiteral("unzipped"));
        QVERIFY(QDir().mkpath(unzipped));
        QVERIFY(archive.open(FOLZipArchive::ReadOnly) && archive.extractAll(unzipped));
        *copy = QDir(unzipped).filePath(QStringLiteral("Novel.folia"));
    }
}

void tst_BackupDamagedFiles::everyDamagedFileIsNamed_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("when");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *file : {"notes", "synopsis", "project note", "snapshot"}) {
            for (const char *damage : {"gone", "cut short", "unreadable", "empty"}) {
                for (const char *when : {"before the start", "while open", "while shown"}) {
                    for (const bool zip : {false, true}) {
                        QTest::addRow("%s, %s %s %s, %s", program, file, damage, when, zip ? "ZIP" : "folder")
                            << program << file << damage << zip << when;
                    }
                }
            }
        }
    }
}

void tst_BackupDamagedFiles::everyDamagedFileIsNamed()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(bool, zip);
    QFETCH(QString, when);
    const bool whileOpen = when != QLatin1String("before the start");

    useEarlierProjects(program == QLatin1String("earlier build"));
    makeProject();
    // The file in the project at a path.
    const auto fileIn = [&](const QString &project) {
        if (file == QLatin1String("notes"))
            return docsPathOf(project).absoluteFilePath(documentFileName(m_scene, FOLTextDocument::Notes));
        if (file == QLatin1String("synopsis"))
            return docsPathOf(project).absoluteFilePath(documentFileName(m_scene, FOLTextDocument::Synopsis));
        if (file == QLatin1String("project note"))
            return QFileInfo(filesEntryPath(project, QStringLiteral("ProjectNotes/Note-%1.rtf").arg(m_note)))
                .absoluteFilePath();
        return QDir(snapshotsPathOf(project, m_scene))
            .absoluteFilePath(formatDateTime(Taken, true) + QStringLiteral(".rtf"));
    };
    m_damaged = fileIn(m_path);
    const QByteArray whole = bytesOf(m_damaged);
    QVERIFY2(whole.size() > 20, qPrintable(m_damaged));
    // Damaged before the project is opened, or while it is open (by a disk,
    // or another program).
    if (whileOpen) {
        m_model.reset(m_format.openProjectFolder(m_path, QString(), nullptr));
        QVERIFY(m_model);
        m_format.waitForBackgroundWrites();
    }
    // The scene shown: its text and notes held by their panes, its
    // synopsis and snapshots read.
    if (when == QLatin1String("while shown")) {
        const QModelIndex scene = m_model->indexForIdentity(m_scene);
        QVERIFY(m_model->textDocument(scene) && m_model->notesDocument(scene));
        m_model->synopsisText(scene);
        QCOMPARE(m_model->snapshots(scene).size(), 1);
    }
    QByteArray left;
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(m_damaged));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(m_damaged, {}));
        if (QFile(m_damaged).open(QIODevice::ReadOnly))
            QSKIP("Permissions do not hold this test back.");
    } else {
        left = damage == QLatin1String("empty") ? QByteArray() : whole.left(whole.size() / 2);
        QFile cut(m_damaged);
        QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(cut.write(left), qint64(left.size()));
    }
    if (!whileOpen) {
        m_model.reset(m_format.openProjectFolder(m_path, QString(), nullptr));
        QVERIFY(m_model);
        m_format.waitForBackgroundWrites();
    }

    m_boxes.clear();
    QString copy;
    backup(zip, &copy);
    if (QTest::currentTestFailed())
        return;
    const QString shown = QDir::toNativeSeparators(m_damaged);
    const QString inCopy = fileIn(copy);
    // Every project note is read as the project opens: damaged since, the
    // copy holds it whole, as the window has it.
    if (whileOpen && file == QLatin1String("project note")) {
        QVERIFY2(bytesOf(inCopy).contains("Ferries at six, and at nine."), qPrintable(inCopy));
        const QString saved = m_dir.filePath(QStringLiteral("%1/Copy.folia").arg(m_projects));
        QVERIFY2(m_model->saveAs(saved), qPrintable(m_model->saveErrors().join('\n')));
        QVERIFY(bytesOf(fileIn(saved)).contains("Ferries at six, and at nine."));
        return;
    }
    // One box of the backup's names it (a project note's damage found as
    // the project opens is told then too, in a box of its own).
    const QStringList backupBoxes = m_boxes.filter(QRegularExpression(QStringLiteral("^Backup ")));
    QVERIFY2(backupBoxes.size() == 1 && backupBoxes.first().contains(shown), qPrintable(told()));
    // Never a copy of it cut short without a word: what the backup holds of
    // it is the file as it stands, or nothing.
    if (damage == QLatin1String("gone") || damage == QLatin1String("unreadable"))
        QVERIFY2(!QFileInfo::exists(inCopy), qPrintable(inCopy));
    else if (QFileInfo::exists(inCopy))
        QCOMPARE(bytesOf(inCopy), left);

    // Save As names it as the backup does.
    m_boxes.clear();
    const QString saved = m_dir.filePath(QStringLiteral("%1/Copy.folia").arg(m_projects));
    QVERIFY2(m_model->saveAs(saved), qPrintable(m_model->saveErrors().join('\n')));
    QTRY_VERIFY2(told().contains(shown), qPrintable(told()));
    QVERIFY2(QFileInfo::exists(inCopy) == QFileInfo::exists(fileIn(saved)),
             qPrintable(inCopy + " / " + fileIn(saved)));
}

void tst_BackupDamagedFiles::theCopyOpenedSaysTrulyWhyAFileIsMissing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("copy");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *file : {"text", "notes", "synopsis", "project note", "snapshot"}) {
            for (const char *damage : {"gone", "unreadable", "cut short", "not rich text", "empty"}) {
                for (const char *copy : {"Save As", "backup folder", "backup ZIP", "template"}) {
                    QTest::addRow("%s, %s %s, %s", program, file, damage, copy)
                        << program << file << damage << copy;
                }
            }
        }
    }
}

// Each file damaged before the project is opened, then the project copied:
// the copy, opened, shows each document it lacks or holds cut as such,
// read-only where nothing of it is there, with the reason that is true of
// the copy: one the project had lost before is named so, never as lost by
// the copy since. Nothing it shows is an empty text to type into.
void tst_BackupDamagedFiles::theCopyOpenedSaysTrulyWhyAFileIsMissing()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QString, copy);

    useEarlierProjects(program == QLatin1String("earlier build"));
    makeProject();
    const auto fileIn = [&](const QString &project) {
        if (file == QLatin1String("text") || file == QLatin1String("notes") ||
            file == QLatin1String("synopsis"))
            return docsPathOf(project).absoluteFilePath(
                documentFileName(m_scene, file == QLatin1String("text")    ? FOLTextDocument::MainText
                                          : file == QLatin1String("notes") ? FOLTextDocument::Notes
                                                                           : FOLTextDocument::Synopsis));
        if (file == QLatin1String("project note"))
            return QFileInfo(filesEntryPath(project, QStringLiteral("ProjectNotes/Note-%1.rtf").arg(m_note)))
                .absoluteFilePath();
        return QDir(snapshotsPathOf(project, m_scene))
            .absoluteFilePath(formatDateTime(Taken, true) + QStringLiteral(".rtf"));
    };
    m_damaged = fileIn(m_path);
    const QByteArray bytes = bytesOf(m_damaged);
    QVERIFY2(bytes.size() > 20, qPrintable(m_damaged));
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(m_damaged));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(m_damaged, {}));
        if (QFile(m_damaged).open(QIODevice::ReadOnly))
            QSKIP("Permissions do not hold this test back.");
    } else {
        const QByteArray left = damage == QLatin1String("empty") ? QByteArray()
                                : damage == QLatin1String("cut short")
                                    ? bytes.left(bytes.size() / 2)
                                    : QByteArray("Plain words, no braces.");
        QFile cut(m_damaged);
        QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(cut.write(left), qint64(left.size()));
    }
    m_model.reset(m_format.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(m_model);
    m_format.waitForBackgroundWrites();

    QString made;
    if (copy == QLatin1String("template")) {
        // A template hands on what it holds as whole: one it could not
        // make names the file; a project made from one it made is the copy.
        const QString templateFile = m_dir.filePath(QStringLiteral("%1/Novel.foliatemplate").arg(m_projects));
        if (!m_model->saveAsTemplate(templateFile)) {
            QVERIFY2(m_model->saveErrors().join('\n').contains(QDir::toNativeSeparators(m_damaged)),
                     qPrintable(m_model->saveErrors().join('\n')));
            return;
        }
        made = m_dir.filePath(QStringLiteral("%1/New.folia").arg(m_projects));
        std::unique_ptr<FOLProjectModel> fresh(m_format.openProjectFolder(made, templateFile, nullptr));
        QVERIFY2(fresh, qPrintable(m_format.lastError()));
        QVERIFY(fresh->save());
    } else if (copy == QLatin1String("Save As")) {
        made = m_dir.filePath(QStringLiteral("%1/Copy.folia").arg(m_projects));
        QVERIFY2(m_model->saveAs(made), qPrintable(m_model->saveErrors().join('\n')));
    } else {
        backup(copy == QLatin1String("backup ZIP"), &made);
    }
    if (QTest::currentTestFailed())
        return;
    m_model.reset();
    m_format.waitForBackgroundWrites();

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(made, QString(), nullptr));
    QVERIFY2(opened, qPrintable(format.lastError()));
    format.waitForBackgroundWrites();
    const QModelIndex scene = opened->indexForIdentity(m_scene);
    QVERIFY(scene.isValid());
    // What the copy shows of the document, and whether it can be typed into.
    QString shown;
    bool editable = false;
    bool whole = false;
    if (file == QLatin1String("snapshot")) {
        const QList<FOLSnapshotInfo> snapshots = opened->snapshots(scene);
        // A template hands on no snapshots.
        if (copy == QLatin1String("template")) {
            QVERIFY(snapshots.isEmpty());
            return;
        }
        QCOMPARE(snapshots.size(), 1);
        QTextDocument document;
        whole = opened->loadSnapshot(scene, snapshots.first(), &document);
        shown = whole ? document.toPlainText() : FOLSnapshotDamage::text(&document);
    } else if (file == QLatin1String("synopsis")) {
        // Shown in a card, a cell or the inspector, never as a document of its own.
        const QString unreadable = opened->unreadableSynopsisText(scene);
        const QString inPart = opened->readInPartSynopsisText(scene);
        editable = unreadable.isEmpty();
        whole = editable && inPart.isEmpty();
        shown = !editable ? unreadable : whole ? opened->synopsisText(scene) : inPart;
        if (editable)
            QVERIFY2(!opened->synopsisText(scene).isEmpty(), "an empty synopsis to type into");
    } else {
        QTextDocument *document = file == QLatin1String("project note") ? opened->projectNote(m_note)
                                  : file == QLatin1String("text")       ? opened->textDocument(scene)
                                                                        : opened->notesDocument(scene);
        QVERIFY(document);
        editable = !FOLProjectFolderFormat::documentUnreadable(document);
        whole = editable && !FOLProjectModel::readInPart(document);
        shown = !editable ? FOLProjectModel::unreadableReason(document)
                : whole   ? document->toPlainText()
                          : FOLProjectModel::partialReadText(document);
        if (editable)
            QVERIFY2(!document->toPlainText().isEmpty(), "an empty text to type into");
    }
    QVERIFY2(!shown.isEmpty(), qPrintable(fileIn(made)));
    // The copy lost nothing since it was made.
    QVERIFY2(!shown.contains(QLatin1String("deleted or lost after")), qPrintable(shown));
    if (damage == QLatin1String("gone")) {
        QVERIFY(!editable && !whole);
        QVERIFY2(shown.contains(QLatin1String("was already gone")), qPrintable(shown));
        QVERIFY2(shown.contains(QDir::toNativeSeparators(m_damaged)), qPrintable(shown));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(!editable && !whole);
        QVERIFY2(shown.contains(QLatin1String("could not be read")), qPrintable(shown));
    } else if (damage == QLatin1String("cut short") || damage == QLatin1String("empty")) {
        // A synopsis is plain text: cut, what is left of it is text.
        QVERIFY2(!whole || file == QLatin1String("synopsis"), qPrintable(shown));
    } else if (file == QLatin1String("synopsis")) {
        // Plain text in place of the synopsis the project saved is a
        // change by another program, told as such.
        QVERIFY2(!whole, qPrintable(shown));
    } else {
        QVERIFY2(shown.contains(QLatin1String("Plain words")), qPrintable(shown));
    }
}

QTEST_MAIN(tst_BackupDamagedFiles)
#include "tst_backupdamagedfiles.moc"
