#include "earlierprojects.h"
#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "folinspectorsnapshots.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folreadnotice.h"
#include "folselection.h"
#include "folsnapshotdamage.h"
#include "folsnapshotinfo.h"
#include "folsnapshotlistnotice.h"
#include "folsnapshottable.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"
#include "folziparchive.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <memory>

// An item's snapshot list (Snapshots/<id>.snapshots/index.xml) that cannot
// be opened, that is gone while the snapshots are there, or that is read
// only in part (emptied, cut short, plain words, a picture). Whatever
// reaches it first (the Snapshots pane, Take Snapshot, either backup, Save
// As), in either program and after the project was opened and quit twice:
// the writer is told, with the list's file and its item; the snapshot files
// stay listed, untitled where the titles are lost; the list on disk is not
// rewritten from what is left, save by a change the writer was told of; a
// copy names the list and tells it again where it is opened; and the next
// start tells it still. A snapshot whose own file cannot be read, or an
// item's snapshot folder that cannot be entered, is left out of every copy,
// and the copy's Snapshots pane tells it as left out, with where it still
// stands, never as deleted or lost or as no snapshots at all.
namespace {

const QDateTime Nets = QDateTime::fromString(QStringLiteral("2024-03-01T10:00:00Z"), Qt::ISODate);
const QDateTime Gulls = QDateTime::fromString(QStringLiteral("2024-03-01T10:01:00Z"), Qt::ISODate);

} // namespace

class tst_SnapshotListDamage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyReaderTellsTheDamagedList_data();
    void everyReaderTellsTheDamagedList();
    void aSnapshotLeftOutOfACopyIsToldSo_data();
    void aSnapshotLeftOutOfACopyIsToldSo();
    void aSnapshotFolderLeftOutOfACopyIsToldSo_data();
    void aSnapshotFolderLeftOutOfACopyIsToldSo();
    void aNoteOfASnapshotLeftOutGoesWithIt_data();
    void aNoteOfASnapshotLeftOutGoesWithIt();

private:
    bool open(const QString &path);
    void close();
    QString listOf(const QString &path) const
    {
        return QDir(snapshotsPathOf(path, m_harbour)).absoluteFilePath(QStringLiteral("index.xml"));
    }
    // The item's snapshots as the pane lists them in the model at its path,
    // and the line over them.
    void checkListed(FOLProjectModel *model, bool damaged, int snapshots, const QString &context);
    QString told() const { return m_boxes.join(QStringLiteral("\n--\n")); }
    // The copy of the project in the model that a backup (to a folder, or
    // to an archive, unzipped then) or Save As makes, at copy.
    void makeCopy(FOLProjectModel *model, const QString &kind, QString *copy);
    // The file of the later snapshot, in the project at the path.
    QString gullsOf(const QString &path) const
    {
        return QDir(snapshotsPathOf(path, m_harbour))
            .absoluteFilePath(formatDateTime(Gulls, true) + QStringLiteral(".rtf"));
    }

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLProjectModel> m_model;
    QString m_path;
    int m_projects = 0;
    int m_harbour = -1;
    QStringList m_boxes;
    // The title of the later snapshot, when the damage left it whole.
    bool m_gullsTitleRead = false;
};

namespace {

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int snapshotFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files).size();
}

} // namespace

void tst_SnapshotListDamage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLSelection::setPlaysSnapshotSound(false);
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                       box->informativeText() + QLatin1Char('\n') + box->detailedText();
        return box->standardButtons().testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    });
}

void tst_SnapshotListDamage::init()
{
    QFETCH(QString, program);
    useEarlierProjects(program == QLatin1String("earlier build"));
    m_boxes.clear();
    // A folder of its own for each: the folder format keeps the last list
    // of snapshots it read, by path.
    m_path = m_dir.filePath(QStringLiteral("%1/Novel.folia").arg(++m_projects));
    QVERIFY(open(m_path));
    FOLProjectModel *model = m_model.get();
    const QPersistentModelIndex harbour = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(harbour, QStringLiteral("Harbour"));
    m_harbour = model->identity(harbour);
    FOLTextDocument *text = model->textDocument(harbour);
    QTextCursor(text).insertText(QStringLiteral("Gulls over the harbour."));
    model->releaseDocument(text);
    QVERIFY(model->addSnapshot(harbour, FOLSnapshotInfo(QStringLiteral("Nets"), Nets)));
    QVERIFY(model->addSnapshot(harbour, FOLSnapshotInfo(QStringLiteral("Gulls only"), Gulls)));
    QVERIFY(model->save());
    close();
    QVERIFY(bytesOf(listOf(m_path)).contains("Gulls only"));
}

void tst_SnapshotListDamage::cleanup()
{
    close();
    QFile::setPermissions(QFileInfo(QFileInfo(listOf(m_path)).absolutePath()).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(QFileInfo(listOf(m_path)).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(listOf(m_path), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(gullsOf(m_path), QFile::ReadOwner | QFile::WriteOwner);
    FOLFileDialog::setAnswer(nullptr);
    FOLSnapshotTable::setFollowsEveryItemChange(false);
}

bool tst_SnapshotListDamage::open(const QString &path)
{
    m_model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    m_format.waitForBackgroundWrites();
    return bool(m_model);
}

void tst_SnapshotListDamage::close()
{
    m_model.reset();
    m_format.waitForBackgroundWrites();
}

void tst_SnapshotListDamage::checkListed(FOLProjectModel *model, bool damaged, int snapshots,
                                         const QString &context)
{
    const QModelIndex harbour = model->indexForIdentity(m_harbour);
    const QList<FOLSnapshotInfo> list = model->snapshots(harbour);
    QVERIFY2(list.size() == snapshots, qPrintable(context + QStringLiteral(": %1 listed").arg(list.size())));
    bool netsListed = false;
    for (const FOLSnapshotInfo &snapshot : list) {
        netsListed = netsListed || snapshot.date().toSecsSinceEpoch() == Nets.toSecsSinceEpoch();
        // Every field read whole is kept: a title is never dropped because
        // the date after it was cut.
        if (m_gullsTitleRead && snapshot.date().toSecsSinceEpoch() == Gulls.toSecsSinceEpoch())
            QVERIFY2(snapshot.title() == QLatin1String("Gulls only"),
                     qPrintable(context + QStringLiteral(": titled \"") + snapshot.title() + '"'));
    }
    QVERIFY2(netsListed, qPrintable(context));
    // The line over the list, for as long as the item is chosen.
    const QString line =
        FOLSnapshotListNotice::mark(FOLSnapshotListNotice::of(model, model->indexForIdentity(m_harbour)));
    QVERIFY2(line.isEmpty() != damaged, qPrintable(context + QStringLiteral(": line \"") + line + '"'));
    if (!damaged)
        return;
    // And a box at the first reading, naming the list and its item.
    QTRY_VERIFY2(told().contains(QStringLiteral("\"Harbour\"")) &&
                     told().contains(QDir::toNativeSeparators(listOf(model->path()))),
                 qPrintable(context + QStringLiteral(": told\n") + told()));
}

void tst_SnapshotListDamage::everyReaderTellsTheDamagedList_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("restarted"); // opened and quit twice before the reader

    const QStringList damages{"unreadable",        "gone",       "emptied", "cut short",
                              "cut after a title", "plain text", "picture"};
    const QStringList readers{"pane", "take snapshot", "backup zip", "backup folder", "save as"};
    for (const char *program : {"main program", "earlier build"}) {
        for (const QString &damage : damages) {
            for (const QString &reader : readers) {
                for (const bool restarted : {false, true}) {
                    QTest::addRow("%s, %s, %s%s", program, qPrintable(damage), qPrintable(reader),
                                  restarted ? ", after two quits" : "")
                        << program << damage << reader << restarted;
                }
            }
        }
    }
}

void tst_SnapshotListDamage::everyReaderTellsTheDamagedList()
{
    QFETCH(QString, damage);
    QFETCH(QString, reader);
    QFETCH(bool, restarted);

    const QString list = listOf(m_path);
    const QString folder = QFileInfo(list).absolutePath();
    const QByteArray whole = bytesOf(list);
    QByteArray damaged;
    if (damage == QLatin1String("emptied"))
        damaged = QByteArray();
    else if (damage == QLatin1String("cut short"))
        damaged = whole.left(whole.size() / 2);
    else if (damage == QLatin1String("cut after a title"))
        damaged = whole.left(whole.indexOf("Gulls only</Title>") + int(qstrlen("Gulls only</Title>")));
    else if (damage == QLatin1String("plain text"))
        damaged = "Nets\nGulls only\n";
    else if (damage == QLatin1String("picture"))
        damaged = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    else
        damaged = whole;
    QVERIFY(!damaged.isEmpty() || damage == QLatin1String("emptied"));
    m_gullsTitleRead = damage == QLatin1String("cut after a title");
    const bool unreadable = damage == QLatin1String("unreadable");
    const bool gone = damage == QLatin1String("gone");
    if (gone)
        QVERIFY(QFile::remove(list));
    else
        QVERIFY(writeBytes(list, damaged));
    if (unreadable)
        QVERIFY(QFile::setPermissions(list, QFileDevice::Permissions()));
    // What stands on disk of the list is what the damage left.
    const auto listAsLeft = [&] {
        if (gone)
            return !QFileInfo::exists(list);
        if (!unreadable)
            return bytesOf(list) == damaged;
        const bool closed = QFileInfo(list).permissions() == QFileDevice::Permissions();
        QFile::setPermissions(list, QFile::ReadOwner | QFile::WriteOwner);
        const bool same = bytesOf(list) == damaged;
        QFile::setPermissions(list, QFileDevice::Permissions());
        return closed && same;
    };

    for (int start = 0; restarted && start < 2; ++start) {
        QVERIFY(open(m_path));
        close();
        QVERIFY2(listAsLeft(), "rewritten by a start");
    }
    QVERIFY(open(m_path));
    FOLProjectModel *model = m_model.get();
    const QPersistentModelIndex harbour = model->indexForIdentity(m_harbour);
    m_boxes.clear();
    // A change rewrites the list, except one that cannot be read: once the
    // writer was told, the list is of the snapshots shown.
    bool rewritten = false;

    if (reader == QLatin1String("pane")) {
        checkListed(model, true, 2, reader);
        if (QTest::currentTestFailed())
            return;
    } else if (reader == QLatin1String("take snapshot")) {
        QItemSelectionModel binder(model);
        auto *selection = new FOLSelection(model);
        selection->setSelectionModel(&binder);
        binder.setCurrentIndex(harbour, QItemSelectionModel::ClearAndSelect);
        selection->takeSnapshot();
        rewritten = !unreadable;
        QCOMPARE(snapshotFiles(folder), unreadable ? 2 : 3);
        if (unreadable) {
            // Refused, with the reason.
            QTRY_VERIFY2(m_boxes.filter(QStringLiteral("Could Not Take Snapshot")).size() == 1 &&
                             told().contains(QDir::toNativeSeparators(list)) &&
                             told().contains(QStringLiteral("Permission denied")),
                         qPrintable(told()));
            // Once: the reading that failed is the refusal's reason.
            const QString refused = m_boxes.filter(QStringLiteral("Could Not Take Snapshot")).first();
            QVERIFY2(refused.count(QStringLiteral("Permission denied")) == 1 &&
                         refused.count(QDir::toNativeSeparators(list)) == 1,
                     qPrintable(refused));
        } else {
            // Taken, and the list written anew: never in silence.
            QTRY_VERIFY2(told().contains(QStringLiteral("\"Harbour\"")) &&
                             told().contains(QDir::toNativeSeparators(list)),
                         qPrintable(told()));
            QVERIFY2(!told().contains(QStringLiteral("Could Not Take Snapshot")), qPrintable(told()));
        }
    } else {
        QString copy;
        makeCopy(model, reader, &copy);
        if (QTest::currentTestFailed())
            return;
        if (reader == QLatin1String("save as")) {
            // The window goes on with the copy: its list is told there at once.
            const QString saved = told();
            checkListed(model, true, 2, QStringLiteral("the window on the copy"));
            if (QTest::currentTestFailed())
                return;
            m_boxes = QStringList{saved};
        }
        // The copy names the list by its item, with why, never as a
        // document.
        QVERIFY2(told().contains(QDir::toNativeSeparators(list)) &&
                     told().contains(QStringLiteral("the snapshot list of \"Harbour\"")) &&
                     (!unreadable || !told().contains(QStringLiteral("document"))),
                 qPrintable(told()));
        // The copy holds both snapshots, and tells of its list where it is
        // opened, as the project does.
        close();
        m_boxes.clear();
        QVERIFY(open(copy));
        QCOMPARE(snapshotFiles(snapshotsPathOf(copy, m_harbour)), 2);
        checkListed(m_model.get(), true, 2, QStringLiteral("in the copy"));
        if (QTest::currentTestFailed())
            return;
        if (unreadable)
            QVERIFY2(told().contains(QStringLiteral("left out when the project was copied")) &&
                         told().contains(QStringLiteral("Permission denied")),
                     qPrintable(told()));
    }

    // On disk: the snapshots all there, the list as the damage left it
    // unless a change was made, and a list read in part kept aside as it was.
    close();
    QCOMPARE(snapshotFiles(folder), rewritten ? 3 : 2);
    if (rewritten)
        QVERIFY(bytesOf(list).contains("<Snapshots") &&
                (!m_gullsTitleRead || bytesOf(list).contains("<Title>Gulls only</Title>")));
    else
        QVERIFY2(listAsLeft(), "rewritten");
    if (!gone && !unreadable)
        QCOMPARE(bytesOf(list + QStringLiteral(".damaged")), damaged);

    // The next start tells it still, until a change wrote the list anew.
    m_boxes.clear();
    QVERIFY(open(m_path));
    checkListed(m_model.get(), !rewritten, rewritten ? 3 : 2, QStringLiteral("after a new start"));
}

void tst_SnapshotListDamage::makeCopy(FOLProjectModel *model, const QString &kind, QString *copy)
{
    if (kind.startsWith(QLatin1String("backup"))) {
        const bool zip = kind == QLatin1String("backup zip");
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
        QVERIFY(dialog.backupProject(model));
        *copy = QDir(out).filePath(zip ? QStringLiteral("Kept.zip") : QStringLiteral("Kept.folia"));
        QVERIFY2(told().contains(QDir::toNativeSeparators(*copy)), qPrintable(told()));
        if (zip) {
            QFile file(*copy);
            FOLZipArchive archive(&file);
            const QString unzipped = QDir(out).filePath(QStringLiteral("unzipped"));
            QVERIFY(QDir().mkpath(unzipped));
            QVERIFY(archive.open(FOLZipArchive::ReadOnly) && archive.extractAll(unzipped));
            *copy = QDir(unzipped).filePath(QStringLiteral("Novel.folia"));
        }
        return;
    }
    QCOMPARE(kind, QStringLiteral("save as"));
    *copy = m_dir.filePath(QStringLiteral("%1/Copy.folia").arg(m_projects));
    QVERIFY2(model->saveAs(*copy), qPrintable(model->saveErrors().join('\n')));
    m_format.waitForBackgroundWrites();
}

void tst_SnapshotListDamage::aSnapshotLeftOutOfACopyIsToldSo_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("where"); // chosen in the pane, or rolled back to

    // A copy made before copies noted the snapshots they leave out tells
    // the snapshot as it always did.
    for (const char *program : {"main program", "earlier build"}) {
        for (const char *copy : {"save as", "backup folder", "backup zip", "save as, then of that copy",
                                 "save as, without its note"}) {
            for (const char *where : {"pane", "roll back"})
                QTest::addRow("%s, %s, %s", program, copy, where) << program << copy << where;
        }
    }
}

void tst_SnapshotListDamage::aSnapshotLeftOutOfACopyIsToldSo()
{
    QFETCH(QString, program);
    QFETCH(QString, copy);
    QFETCH(QString, where);
    FOLSnapshotTable::setFollowsEveryItemChange(program == QLatin1String("earlier build"));
    const bool noted = !copy.endsWith(QLatin1String("without its note"));

    const QString gulls = gullsOf(m_path);
    const QByteArray gullsBytes = bytesOf(gulls);
    QVERIFY(!gullsBytes.isEmpty());
    QVERIFY(QFile::setPermissions(gulls, QFileDevice::Permissions()));
    QVERIFY(open(m_path));
    m_boxes.clear();
    QString made;
    makeCopy(m_model.get(), copy.section(QLatin1Char(','), 0, 0), &made);
    if (QTest::currentTestFailed())
        return;
    // The copy's box names the snapshot it is without, with why: a
    // snapshot of its item, left out, never a document.
    const auto toldLeftOut = [this](const QString &file) {
        return told().contains(QDir::toNativeSeparators(file)) &&
               told().contains(QStringLiteral("Permission denied")) &&
               told().contains(QStringLiteral("a snapshot of \"Harbour\"")) &&
               told().contains(QStringLiteral("left out of the")) &&
               !told().contains(QStringLiteral("document"));
    };
    QTRY_VERIFY2(toldLeftOut(gulls), qPrintable(told()));
    if (copy.endsWith(QLatin1String("then of that copy"))) {
        // The copy of that copy lacks it too, and says so.
        const QString first = made;
        made = m_dir.filePath(QStringLiteral("%1/Copy of copy.folia").arg(m_projects));
        m_boxes.clear();
        QVERIFY2(m_model->saveAs(made), qPrintable(m_model->saveErrors().join('\n')));
        m_format.waitForBackgroundWrites();
        QTRY_VERIFY2(toldLeftOut(gullsOf(first)), qPrintable(told()));
    }
    close();
    QVERIFY(!QFileInfo::exists(gullsOf(made)));
    if (!noted)
        QFile::remove(gullsOf(made) + QStringLiteral(".missing"));

    m_boxes.clear();
    QVERIFY(open(made));
    FOLProjectModel *model = m_model.get();
    const QModelIndex harbour = model->indexForIdentity(m_harbour);
    const QString textBefore = model->plainText(harbour);
    FOLInspectorSnapshots pane;
    pane.setIndex(harbour);
    FOLSnapshotTable *table = pane.table();
    const QAbstractItemModel *rows = table->model();
    int row = -1;
    for (int each = 0; rows && each < rows->rowCount(); ++each) {
        if (rows->index(each, 1).data().toString() == QLatin1String("Gulls only"))
            row = each;
    }
    QVERIFY2(row >= 0, "the copy's list names the snapshot");
    table->setCurrentIndex(rows->index(row, 1));

    // Left out of the copy: where it still stands, and why it was left out.
    const auto toldAsLeftOut = [&](const QString &text) {
        if (!noted)
            return text.contains(QStringLiteral("deleted or lost")) &&
                   !text.contains(QStringLiteral("left out"));
        return text.contains(QStringLiteral("left out of this copy")) &&
               text.contains(QDir::toNativeSeparators(m_path) + QLatin1Char(' ')) &&
               text.contains(QDir::toNativeSeparators(gulls)) &&
               text.contains(QStringLiteral("Permission denied")) &&
               text.contains(QDir::toNativeSeparators(gullsOf(made))) &&
               !text.contains(QStringLiteral("deleted or lost"));
    };
    if (where == QLatin1String("pane")) {
        // On the line over the preview, for as long as it is chosen, and in
        // the notice told once.
        QVERIFY(table->previewNotice());
        QTRY_VERIFY2(toldAsLeftOut(table->previewNotice()->text()),
                     qPrintable(table->previewNotice()->text()));
        QTRY_VERIFY2(std::any_of(m_boxes.cbegin(), m_boxes.cend(), toldAsLeftOut), qPrintable(told()));
    } else {
        m_boxes.clear();
        table->rollBackAction()->trigger();
        QTRY_VERIFY2(!m_boxes.filter(QStringLiteral("Could Not Roll Back")).isEmpty(), qPrintable(told()));
        const QString refused = m_boxes.filter(QStringLiteral("Could Not Roll Back")).first();
        QVERIFY2(toldAsLeftOut(refused), qPrintable(refused));
        QCOMPARE(model->plainText(harbour), textBefore);
        QCOMPARE(model->snapshots(harbour).size(), 2);
    }

    // The snapshot stands in the project it was copied from as it was.
    close();
    QVERIFY(QFile::setPermissions(gulls, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(bytesOf(gulls), gullsBytes);
}

void tst_SnapshotListDamage::aSnapshotFolderLeftOutOfACopyIsToldSo_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder"); // that cannot be entered
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("then"); // in the copy

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *folder : {"the item's", "the project's"}) {
            for (const char *copy :
                 {"save as", "backup folder", "backup zip", "save as, then of that copy"}) {
                for (const char *then : {"pane", "take snapshot"})
                    QTest::addRow("%s, %s, %s, %s", program, folder, copy, then)
                        << program << folder << copy << then;
            }
        }
    }
}

// An item's folder of snapshots, or the project's whole Snapshots folder,
// that cannot be entered leaves them out of a copy: the copy's box names
// them as snapshots left out of it, and the copy's pane lists none, and
// says so, with the folder they stand in and why, never as an item without
// snapshots. A snapshot taken there is taken with that said, and leaves the
// note of the other items' snapshots as it is.
void tst_SnapshotListDamage::aSnapshotFolderLeftOutOfACopyIsToldSo()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QString, copy);
    QFETCH(QString, then);
    FOLSnapshotTable::setFollowsEveryItemChange(program == QLatin1String("earlier build"));
    const bool whole = folder == QLatin1String("the project's");

    const QString itemFolder = QFileInfo(listOf(m_path)).absolutePath();
    const QString closed = whole ? QFileInfo(itemFolder).absolutePath() : itemFolder;
    QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
    QVERIFY(open(m_path));
    m_boxes.clear();
    QString made;
    makeCopy(m_model.get(), copy.section(QLatin1Char(','), 0, 0), &made);
    if (QTest::currentTestFailed())
        return;
    // The copy's box names the folder, with why: the snapshots of the item,
    // or of every item, left out of it, never documents.
    const auto boxTellsLeftOut = [&] {
        return told().contains(QDir::toNativeSeparators(closed)) &&
               told().contains(QStringLiteral("Permission denied")) &&
               told().contains(whole ? QStringLiteral("the snapshots of every item")
                                     : QStringLiteral("of \"Harbour\"")) &&
               told().contains(QStringLiteral("left out of the")) &&
               !told().contains(QStringLiteral("document"));
    };
    QTRY_VERIFY2(boxTellsLeftOut(), qPrintable(told()));
    if (copy.endsWith(QLatin1String("then of that copy"))) {
        // The copy of that copy lacks them too, and says so.
        made = m_dir.filePath(QStringLiteral("%1/Copy of copy.folia").arg(m_projects));
        m_boxes.clear();
        QVERIFY2(m_model->saveAs(made), qPrintable(m_model->saveErrors().join('\n')));
        m_format.waitForBackgroundWrites();
        QTRY_VERIFY2(boxTellsLeftOut(), qPrintable(told()));
    }
    close();
    QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(snapshotFiles(snapshotsPathOf(made, m_harbour)), 0);

    m_boxes.clear();
    QVERIFY(open(made));
    FOLProjectModel *model = m_model.get();
    const QModelIndex harbour = model->indexForIdentity(m_harbour);
    const auto toldLeftOut = [&](const QString &text) {
        return text.contains(QStringLiteral("left out when the project was copied")) &&
               text.contains(QDir::toNativeSeparators(closed)) &&
               text.contains(QStringLiteral("Permission denied"));
    };
    const auto boxNamesItem = [&] {
        return std::any_of(m_boxes.cbegin(), m_boxes.cend(), [&](const QString &box) {
            return toldLeftOut(box) && box.contains(QStringLiteral("\"Harbour\""));
        });
    };
    if (then == QLatin1String("take snapshot")) {
        // Taken over the note, never in silence: the writer hears that the
        // item's snapshots were left out, and where they stand.
        QItemSelectionModel binder(model);
        auto *selection = new FOLSelection(model);
        selection->setSelectionModel(&binder);
        binder.setCurrentIndex(harbour, QItemSelectionModel::ClearAndSelect);
        selection->takeSnapshot();
        QTRY_VERIFY2(boxNamesItem(), qPrintable(told()));
        QCOMPARE(model->snapshots(harbour).size(), 1);
        QCOMPARE(snapshotFiles(snapshotsPathOf(made, m_harbour)), 1);
        // The other items' snapshots are still left out, and said so.
        if (whole)
            QVERIFY(
                QFileInfo::exists(QFileInfo(made).absoluteFilePath() + QStringLiteral("/Snapshots.missing")));
        return;
    }
    FOLInspectorSnapshots pane;
    pane.setIndex(harbour);
    QCOMPARE(pane.table()->model()->rowCount(), 0);
    // On the line over the list, for as long as the item is chosen, and in
    // a notice naming the item.
    QVERIFY(pane.table()->listNotice());
    QTRY_VERIFY2(toldLeftOut(pane.table()->listNotice()->text()),
                 qPrintable(pane.table()->listNotice()->text()));
    QTRY_VERIFY2(boxNamesItem(), qPrintable(told()));
}

void tst_SnapshotListDamage::aNoteOfASnapshotLeftOutGoesWithIt_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("then");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *then : {"put back", "put back, then deleted", "removed from the list"})
            QTest::addRow("%s, %s", program, then) << program << then;
    }
}

// The note of a snapshot a copy left out says so only while it is so: the
// snapshot put back in its place as the copy's box says is the copy's
// again (gone later, it is told as gone), and one removed from the list
// leaves no note behind.
void tst_SnapshotListDamage::aNoteOfASnapshotLeftOutGoesWithIt()
{
    QFETCH(QString, then);

    const QString gulls = gullsOf(m_path);
    QVERIFY(QFile::setPermissions(gulls, QFileDevice::Permissions()));
    QVERIFY(open(m_path));
    QString copy;
    makeCopy(m_model.get(), QStringLiteral("save as"), &copy);
    if (QTest::currentTestFailed())
        return;
    close();
    QVERIFY(QFile::setPermissions(gulls, QFile::ReadOwner | QFile::WriteOwner));
    const QString note = gullsOf(copy) + QStringLiteral(".missing");
    QVERIFY(QFileInfo::exists(note));

    if (then.startsWith(QLatin1String("put back"))) {
        QVERIFY(QFile::copy(gulls, gullsOf(copy)));
        QVERIFY(open(copy));
        QVERIFY(!QFileInfo::exists(note));
        if (then.endsWith(QLatin1String("deleted"))) {
            close();
            QVERIFY(QFile::remove(gullsOf(copy)));
            QVERIFY(open(copy));
        }
    } else {
        QVERIFY(open(copy));
    }
    FOLProjectModel *model = m_model.get();
    const QModelIndex harbour = model->indexForIdentity(m_harbour);
    const QList<FOLSnapshotInfo> listed = model->snapshots(harbour);
    const auto found = std::find_if(listed.cbegin(), listed.cend(), [](const FOLSnapshotInfo &snapshot) {
        return snapshot.date().toSecsSinceEpoch() == Gulls.toSecsSinceEpoch();
    });
    QVERIFY(found != listed.cend());
    if (then == QLatin1String("removed from the list")) {
        QVERIFY(model->removeSnapshot(harbour, *found));
        QCOMPARE(model->snapshots(harbour).size(), 1);
        QVERIFY(!QFileInfo::exists(note));
        return;
    }
    QTextDocument read;
    const bool whole = model->loadSnapshot(harbour, *found, &read);
    if (then == QLatin1String("put back")) {
        QVERIFY2(whole, qPrintable(FOLSnapshotDamage::text(&read)));
        QVERIFY(read.toPlainText().contains(QStringLiteral("Gulls over the harbour.")));
    } else {
        QVERIFY(!whole);
        QVERIFY2(FOLSnapshotDamage::text(&read).contains(QStringLiteral("deleted or lost")),
                 qPrintable(FOLSnapshotDamage::text(&read)));
    }
}

QTEST_MAIN(tst_SnapshotListDamage)
#include "tst_snapshotlistdamage.moc"
