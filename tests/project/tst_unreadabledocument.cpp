#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folsearchindex.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>
#include <QTreeView>

#include <memory>

#include <sys/stat.h>

// One document file of a project that this user may not read (left so by a
// backup tool or another account): the document shows empty and nothing
// done to it reaches its file, which stays as it was, byte for byte; every
// other edit saves, in place and in a copy of the project, and the writer is
// told which file the copy lacks and what to do.
class tst_UnreadableDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onlyShownItBlocksNothing();
    void everyOtherEditSaves_data();
    void everyOtherEditSaves();
    void copyHoldsEveryEditAndNamesTheFileLeftOut_data();
    void copyHoldsEveryEditAndNamesTheFileLeftOut();
    void synopsisShowsWhyBeforeAnyEditorOpens_data();
    void synopsisShowsWhyBeforeAnyEditorOpens();
    void hoverTellsWhyAndRaisesNothing_data();
    void hoverTellsWhyAndRaisesNothing();

private:
    struct Locked
    {
        QString fileName;
        QByteArray bytes;
        ino_t inode = 0;
    };
    // Draft > "Scene" (3, with text, notes, synopsis and one snapshot) and
    // "Harbour" (4, with text), saved; then the file of kind of the scene is
    // made unreadable.
    Locked makeProject(const QString &path, int kind);
    // The locked file given back its rights and damaged another way: a
    // picture, another kind of file, cut inside a letter or between two.
    bool damage(const Locked &locked, const QString &how);
    // The locked file as it is on disk now, read once its rights are given back.
    static bool untouched(const Locked &locked, QString *why);
    static QByteArray fileBytes(const QString &fileName);
    int boxesTitled(const QString &title) const;

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    QStringList m_boxes; // the title, a line feed and the text of each box shown
    QStringList m_locked;
};

namespace {

const int Scene = 3;
const int Harbour = 4;

} // namespace

void tst_UnreadableDocument::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text();
        return QMessageBox::Ok;
    });
}

void tst_UnreadableDocument::init()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 1);
    m_boxes.clear();
}

void tst_UnreadableDocument::cleanup()
{
    for (const QString &fileName : qAsConst(m_locked))
        ::chmod(QFile::encodeName(fileName).constData(), 0644);
    m_locked.clear();
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QVERIFY(QDir(m_dir.filePath(name)).removeRecursively() || QFile::remove(m_dir.filePath(name)));
}

QByteArray tst_UnreadableDocument::fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

int tst_UnreadableDocument::boxesTitled(const QString &title) const
{
    return int(std::count_if(m_boxes.cbegin(), m_boxes.cend(),
                             [&](const QString &box) { return box.startsWith(title + QLatin1Char('\n')); }));
}

tst_UnreadableDocument::Locked tst_UnreadableDocument::makeProject(const QString &path, int kind)
{
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        if (!model)
            return Locked();
        const QModelIndex scene = model->indexForIdentity(Scene);
        model->setTitle(scene, "Scene");
        if (!model->insertRows(1, 1, model->draftFolderIndex()))
            return Locked();
        const QModelIndex harbour = model->index(1, 0, model->draftFolderIndex());
        if (model->identity(harbour) != Harbour)
            return Locked();
        model->setTitle(harbour, "Harbour");
        for (const auto &[index, words] :
             {std::pair{scene, "The ferry left at dawn."}, std::pair{harbour, "Gulls over the harbour."}}) {
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(words);
            model->releaseDocument(text);
        }
        FOLTextDocument *notes = model->notesDocument(scene);
        QTextCursor(notes).insertText("Check the timetable.");
        model->releaseDocument(notes);
        model->setSynopsis(scene, "The crossing.");
        if (!model->takeSnapshot(scene, "First") || !model->save())
            return Locked();
        m_format.waitForBackgroundWrites();
    }
    Locked locked;
    locked.fileName = docsPathOf(path).filePath(documentFileName(Scene, kind));
    locked.bytes = fileBytes(locked.fileName);
    struct stat status;
    if (locked.bytes.isEmpty() || ::stat(QFile::encodeName(locked.fileName).constData(), &status) != 0 ||
        ::chmod(QFile::encodeName(locked.fileName).constData(), 0) != 0)
        return Locked();
    locked.inode = status.st_ino;
    m_locked << locked.fileName;
    // Run without the rights to read any file (tests/run-isolated.sh), as a
    // writer is.
    if (QFile(locked.fileName).open(QIODevice::ReadOnly))
        return Locked();
    return locked;
}

bool tst_UnreadableDocument::untouched(const Locked &locked, QString *why)
{
    struct stat status;
    if (::stat(QFile::encodeName(locked.fileName).constData(), &status) != 0) {
        *why = locked.fileName + " is gone";
        return false;
    }
    // The same file, with the rights it was left with: never replaced.
    if (status.st_ino != locked.inode || (status.st_mode & 07777) != 0) {
        *why = locked.fileName + " was replaced or its rights changed";
        return false;
    }
    ::chmod(QFile::encodeName(locked.fileName).constData(), 0644);
    const QByteArray bytes = fileBytes(locked.fileName);
    ::chmod(QFile::encodeName(locked.fileName).constData(), 0);
    if (bytes != locked.bytes) {
        *why = locked.fileName + " holds other bytes";
        return false;
    }
    if (QFileInfo::exists(locked.fileName + ".damaged")) {
        *why = locked.fileName + " was copied aside";
        return false;
    }
    return true;
}

bool tst_UnreadableDocument::damage(const Locked &locked, const QString &how)
{
    if (!QFile::setPermissions(locked.fileName, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    m_locked.removeAll(locked.fileName);
    QFile file(locked.fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes =
        how == QLatin1String("picture") ? QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)
        : how == QLatin1String("cut inside a letter") ? QByteArray("The crossing \xc3")
        : how == QLatin1String("cut between letters") ? QByteArray("The cross")
                                                      : QByteArray("Words\0\x01\x02 of a database", 24);
    return file.write(bytes) == qint64(bytes.size());
}

// Shown (and shown again), it makes no change: nothing to save, and a save
// that is made anyway leaves the file alone. The writer hears once which
// text could not be read, from which file, and what to do.
void tst_UnreadableDocument::onlyShownItBlocksNothing()
{
    const QString path = m_dir.filePath("Shown.folia");
    const Locked locked = makeProject(path, FOLTextDocument::MainText);
    QVERIFY(!locked.fileName.isEmpty());

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *text = model->textDocument(model->indexForIdentity(Scene));
    QVERIFY(text);
    QVERIFY(text->isEmpty());
    QTRY_COMPARE(m_boxes.size(), 1);
    const QString box = m_boxes.first();
    QVERIFY2(box.startsWith("Document Could Not Be Read\n") && box.contains("\"Scene\"") &&
                 box.contains(locked.fileName) && box.contains("Permission denied") &&
                 box.contains("make the file readable"),
             qPrintable(box));
    QVERIFY(FOLProjectModel::unreadableDocumentText(text).contains(locked.fileName));
    FOLTextDocument *again = model->textDocument(model->indexForIdentity(Scene));
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QCOMPARE(m_boxes.size(), 1);
    model->releaseDocument(again);
    model->releaseDocument(text);

    QVERIFY(!model->isModified());
    QVERIFY(model->forceSave());
    m_format.waitForBackgroundWrites();
    QString why;
    QVERIFY2(untouched(locked, &why), qPrintable(why));
    QCOMPARE(m_boxes.size(), 1);
}

void tst_UnreadableDocument::everyOtherEditSaves_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("inBackground");

    const int text = FOLTextDocument::MainText;
    QTest::newRow("text typed into, saved") << text << "type" << false;
    QTest::newRow("text typed into, autosaved") << text << "type" << true;
    QTest::newRow("text rolled back to a snapshot") << text << "roll back" << false;
    QTest::newRow("notes typed into, autosaved") << int(FOLTextDocument::Notes) << "type" << true;
    QTest::newRow("synopsis set") << int(FOLTextDocument::Synopsis) << "set synopsis" << false;
}

// Whatever is done to the document whose file could not be read, the edits
// of the other texts (and of the scene's other documents) save, the project
// counts as saved, the file stays as it was, and the project opens again
// with every edit and the same notice.
void tst_UnreadableDocument::everyOtherEditSaves()
{
    QFETCH(int, kind);
    QFETCH(QString, change);
    QFETCH(bool, inBackground);

    const QString path = m_dir.filePath("Novel.folia");
    const Locked locked = makeProject(path, kind);
    QVERIFY(!locked.fileName.isEmpty());
    const QString docs = docsPathOf(path).path() + QLatin1Char('/');

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(Scene);
    const QModelIndex harbour = model->indexForIdentity(Harbour);
    FOLTextDocument *text = model->textDocument(scene);
    FOLTextDocument *notes = model->notesDocument(scene);
    QTRY_COMPARE(boxesTitled("Document Could Not Be Read"), 1);
    FOLTextDocument *locking = kind == FOLTextDocument::Notes ? notes : text;

    if (change == "type") {
        QTextCursor(locking).insertText("Typed where nothing was read. ");
    } else if (change == "roll back") {
        const QList<FOLSnapshotInfo> snapshots = model->snapshots(scene);
        QCOMPARE(snapshots.size(), 1);
        QVERIFY(!model->rollBackToSnapshot(scene, snapshots.first()));
        QVERIFY2(model->snapshotErrors().join(' ').contains(locked.fileName),
                 qPrintable(model->snapshotErrors().join(' ')));
    } else {
        model->setSynopsis(scene, "A synopsis where nothing was read.");
        QVERIFY(model->synopsisText(scene).isEmpty());
    }
    // The other texts, and the scene's documents that were read.
    FOLTextDocument *other = model->textDocument(harbour);
    QTextCursor(other).insertText("Rain. ");
    model->releaseDocument(other);
    if (kind != FOLTextDocument::MainText)
        QTextCursor(text).insertText("At dusk. ");
    else
        QTextCursor(notes).insertText("Ask about fares. ");
    QVERIFY(model->isModified());

    if (inBackground) {
        QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
        QVERIFY(model->isAutosavePending());
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        QVERIFY2(finished.first().first().toBool(), qPrintable(model->saveErrors().join('\n')));
    } else {
        QVERIFY2(model->save(), qPrintable(model->saveErrors().join('\n')));
    }
    m_format.waitForBackgroundWrites();
    QVERIFY(!model->isModified());
    QVERIFY(fileBytes(docs + "4.rtf").contains("Rain."));
    if (kind != FOLTextDocument::MainText)
        QVERIFY(fileBytes(docs + "3.rtf").contains("At dusk."));
    else
        QVERIFY(fileBytes(docs + "3_notes.rtf").contains("Ask about fares."));
    // The links of the scene stay those of its files.
    QVERIFY(QFileInfo::exists(docs + "3.links"));
    QString why;
    QVERIFY2(untouched(locked, &why), qPrintable(why));
    QCOMPARE(boxesTitled("Document Could Not Be Read"), 1);
    model->releaseDocument(notes);
    model->releaseDocument(text);

    // Closed and opened again: every edit is there, and the file still is
    // what it was.
    model.reset();
    m_format.waitForBackgroundWrites();
    QVERIFY2(untouched(locked, &why), qPrintable(why));
    model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(model->plainText(model->indexForIdentity(Harbour)).startsWith("Rain. Gulls"));
    // A count tells nothing (its readers name what they left out); the
    // scene shown again tells it.
    QVERIFY(model->wordCount(model->indexForIdentity(Scene)) >= 0);
    QCOMPARE(boxesTitled("Document Could Not Be Read"), 1);
    FOLTextDocument *shownText = model->textDocument(model->indexForIdentity(Scene));
    FOLTextDocument *shownNotes = model->notesDocument(model->indexForIdentity(Scene));
    model->shownSynopsisText(model->indexForIdentity(Scene));
    QTRY_COMPARE(boxesTitled("Document Could Not Be Read"), 2);
    model->releaseDocument(shownNotes);
    model->releaseDocument(shownText);
}

void tst_UnreadableDocument::copyHoldsEveryEditAndNamesTheFileLeftOut_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("saveAs");

    for (const int kind : {int(FOLTextDocument::MainText), int(FOLTextDocument::Notes)}) {
        for (const bool saveAs : {true, false})
            QTest::addRow("%s, %s", kind == FOLTextDocument::Notes ? "notes" : "text",
                          saveAs ? "save as" : "save a copy")
                << kind << saveAs;
    }
}

// A copy of the project holds every other file and every edit, the file
// that could not be read is left out of it and named, with what the writer
// can do, and stays as it was in the project. Put back in the copy, the
// file is read whole there, and the copy's mark of it goes as the copy
// opens.
void tst_UnreadableDocument::copyHoldsEveryEditAndNamesTheFileLeftOut()
{
    QFETCH(int, kind);
    QFETCH(bool, saveAs);

    const QString path = m_dir.filePath("Novel.folia");
    const Locked locked = makeProject(path, kind);
    QVERIFY(!locked.fileName.isEmpty());
    const QString lockedName = QFileInfo(locked.fileName).fileName();
    const QString mark = missingDocumentNoteName(Scene, kind);
    // The scene's other document of the two, which is read.
    const int otherKind = kind == FOLTextDocument::Notes ? FOLTextDocument::MainText : FOLTextDocument::Notes;
    const QString otherName = documentFileName(Scene, otherKind);

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(Scene);
    FOLTextDocument *text = model->textDocument(scene);
    FOLTextDocument *notes = model->notesDocument(scene);
    QTextCursor(kind == FOLTextDocument::Notes ? notes : text).insertText("Typed where nothing was read. ");
    QTextCursor(kind == FOLTextDocument::Notes ? text : notes).insertText("Ask about fares. ");
    FOLTextDocument *other = model->textDocument(model->indexForIdentity(Harbour));
    QTextCursor(other).insertText("Rain. ");
    QTRY_COMPARE(boxesTitled("Document Could Not Be Read"), 1);

    const QString copy = m_dir.filePath("Elsewhere/Novel copy.folia");
    QVERIFY2(saveAs ? model->saveAs(copy) : model->save(copy), qPrintable(model->saveErrors().join('\n')));
    m_format.waitForBackgroundWrites();
    const QString copyDocs = docsPathOf(copy).path() + QLatin1Char('/');
    QVERIFY(fileBytes(copyDocs + "4.rtf").contains("Rain."));
    QVERIFY(fileBytes(copyDocs + otherName).contains("Ask about fares."));
    QCOMPARE(fileBytes(copyDocs + "3_synopsis.txt"), QByteArray("The crossing."));
    QVERIFY(!QFileInfo::exists(copyDocs + lockedName));
    // The copy knows the scene's document is missing, and why.
    QVERIFY(fileBytes(copyDocs + mark).contains(QFile::encodeName(locked.fileName)));
    QCOMPARE(model->filesLeftOut(), QStringList{locked.fileName + ": Permission denied"});
    // Save As tells the writer; a copy made for another command (a backup)
    // leaves that to the command, which names what it made of the copy.
    QCOMPARE(boxesTitled("File Not Copied"), saveAs ? 1 : 0);
    if (saveAs) {
        const QString box = m_boxes.last();
        QVERIFY2(box.contains(locked.fileName + ", of \"Scene\": Permission denied.") &&
                     box.contains(QDir::cleanPath(QFileInfo(copy).absoluteFilePath())) &&
                     box.contains("make it readable") && !box.contains("each of them"),
                 qPrintable(box));
        // Where the copy is, said once.
        QCOMPARE(box.count("with every edit"), 1);
    }
    QCOMPARE(model->path(), saveAs ? QDir::cleanPath(QFileInfo(copy).absoluteFilePath()) : path);
    QVERIFY(!model->isModified() || !saveAs);
    model->releaseDocument(other);
    model->releaseDocument(notes);
    model->releaseDocument(text);
    model.reset();
    m_format.waitForBackgroundWrites();
    QString why;
    QVERIFY2(untouched(locked, &why), qPrintable(why));

    // The copy opens with every edit.
    std::unique_ptr<FOLProjectModel> opened(m_format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY(opened);
    QVERIFY(opened->plainText(opened->indexForIdentity(Harbour)).startsWith("Rain. Gulls"));
    const QModelIndex copiedScene = opened->indexForIdentity(Scene);
    QVERIFY((otherKind == FOLTextDocument::Notes ? opened->notesText(copiedScene)
                                                 : opened->plainText(copiedScene))
                .startsWith("Ask about fares. "));
    QVERIFY(opened->documentUnreadable(opened->indexForIdentity(Scene), kind));
    opened.reset();
    QVERIFY(QFileInfo::exists(copyDocs + mark));

    // The scene's file put back in the copy: its mark goes as the copy
    // opens, before any copy of it is made, and the document reads whole.
    QFile putBack(copyDocs + lockedName);
    QVERIFY(putBack.open(QIODevice::WriteOnly));
    QCOMPARE(putBack.write(locked.bytes), qint64(locked.bytes.size()));
    putBack.close();
    m_boxes.clear();
    opened.reset(m_format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY(opened);
    QVERIFY(!QFileInfo::exists(copyDocs + mark));
    QVERIFY(!opened->documentUnreadable(opened->indexForIdentity(Scene), kind));
    const QModelIndex sceneAgain = opened->indexForIdentity(Scene);
    const QString putBackText =
        kind == FOLTextDocument::Notes ? opened->notesText(sceneAgain) : opened->plainText(sceneAgain);
    QVERIFY2(putBackText.contains(kind == FOLTextDocument::Notes ? "Check the timetable."
                                                                 : "The ferry left at dawn."),
             qPrintable(putBackText));
    // A copy of it neither carries the mark nor names the file.
    const QString again = m_dir.filePath("Elsewhere/Novel again.folia");
    QVERIFY2(opened->save(again), qPrintable(opened->saveErrors().join('\n')));
    m_format.waitForBackgroundWrites();
    QVERIFY(opened->filesMissing().isEmpty());
    QVERIFY(!QFileInfo::exists(docsPathOf(again).filePath(mark)));
    QCOMPARE(fileBytes(docsPathOf(again).filePath(lockedName)), locked.bytes);
    // Nor is anything told of it.
    QCoreApplication::processEvents();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
    opened.reset();
    m_format.waitForBackgroundWrites();
    QVERIFY(!QFileInfo::exists(copyDocs + mark));
}

void tst_UnreadableDocument::synopsisShowsWhyBeforeAnyEditorOpens_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("told");

    QTest::newRow("unreadable") << "unreadable"
                                << "could not be read";
    QTest::newRow("a picture in its place") << "picture"
                                            << "nothing of its file could be read";
    QTest::newRow("another kind of file") << "binary"
                                          << "nothing of its file could be read";
    // Cut short, inside a letter or (as only the records tell) between two:
    // read in part, kept aside and told at this first reading as at any.
    QTest::newRow("cut inside a letter") << "cut inside a letter"
                                         << "could not be read whole";
    QTest::newRow("cut between two letters") << "cut between letters"
                                             << "could not be read whole";
}

// The synopsis of a scene not yet opened anywhere: the outliner's cell and
// its tip (and the cards, which show the same text) say why it is not
// there, never a blank synopsis nor the bytes of another kind of file.
void tst_UnreadableDocument::synopsisShowsWhyBeforeAnyEditorOpens()
{
    QFETCH(QString, damage);
    QFETCH(QString, told);

    const QString path = m_dir.filePath("Synopsis.folia");
    const Locked locked = makeProject(path, FOLTextDocument::Synopsis);
    QVERIFY(!locked.fileName.isEmpty());
    if (damage != QLatin1String("unreadable"))
        QVERIFY(this->damage(locked, damage));
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(Scene);
    if (damage.startsWith(QLatin1String("cut"))) {
        // Asked as a card asks, before any other reader: what was read,
        // never the whole synopsis, and under it the mark of a synopsis
        // read in part, naming the copy kept of its file; the writer told
        // so, naming both.
        const QString shown = model->shownSynopsisText(scene);
        const QString text = model->synopsisText(scene);
        QVERIFY2(text.startsWith("The cross") && !text.contains("crossing."), qPrintable(text));
        // Kept aside by that very reading.
        const QStringList kept =
            docsPathOf(path).entryList({documentFileName(Scene, FOLTextDocument::Synopsis) + "*.damaged*"});
        QCOMPARE(kept.size(), 1);
        const QString mark = model->readInPartSynopsisText(scene);
        QVERIFY2(mark.startsWith("Read only in part") && mark.contains(kept.first()), qPrintable(mark));
        // The cell's mark under what was read is short enough for a narrow
        // column; its tip names the copy kept.
        QCOMPARE(shown.section(QLatin1Char('\n'), 0, -2), text);
        const QString cellMark = shown.section(QLatin1Char('\n'), -1);
        QVERIFY2(cellMark.startsWith(QLatin1String("Read only in part")) && cellMark.size() <= 48,
                 qPrintable(cellMark));
        QVERIFY(model->unreadableSynopsisText(scene).isEmpty());
        QTRY_VERIFY(!m_boxes.isEmpty());
        const QString boxes = m_boxes.join('\n');
        QVERIFY2(boxes.contains(told) && boxes.contains(QDir::toNativeSeparators(locked.fileName)) &&
                     boxes.contains(kept.first()),
                 qPrintable(boxes));
        FOLProjectProxyModel proxy;
        proxy.setSourceModel(model.get());
        proxy.setSourceRoot(model->draftFolderIndex());
        const QModelIndex cell =
            proxy.mapFromSource(scene).siblingAtColumn(FOLProjectProxyModel::SynopsisColumn);
        QCOMPARE(cell.data().toString(), shown);
        // Its tips (the cell's, the title's, the binder's and a card's)
        // say why and name the copy kept, then start with what was read,
        // in a few short lines.
        for (const QString &tip :
             {cell.data(Qt::ToolTipRole).toString(),
              cell.siblingAtColumn(FOLProjectProxyModel::TitleColumn).data(Qt::ToolTipRole).toString(),
              scene.data(Qt::ToolTipRole).toString()})
            QVERIFY2(
                tip.startsWith(QLatin1String("The synopsis ")) && tip.contains(told) &&
                    tip.contains(kept.first()) &&
                    tip.section(QStringLiteral("\n\n"), 1).startsWith(text.section(QLatin1Char(' '), 0, 1)) &&
                    tip.count(QLatin1Char('\n')) < 8,
                qPrintable(tip));
        // Edited, it is the writer's synopsis, and the mark stays while it
        // is shown: what was read is still all that was read.
        model->setSynopsis(scene, QStringLiteral("The crossing at night."));
        QCOMPARE(model->readInPartSynopsisText(scene), mark);
        // Saved, it is whole from then on: the next start marks nothing.
        QVERIFY(model->save());
        model.reset();
        m_format.waitForBackgroundWrites();
        model.reset(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex again = model->indexForIdentity(Scene);
        QCOMPARE(model->shownSynopsisText(again), QStringLiteral("The crossing at night."));
        QVERIFY(model->readInPartSynopsisText(again).isEmpty());
        return;
    }
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setSourceRoot(model->draftFolderIndex());
    const QModelIndex cell = proxy.mapFromSource(scene).siblingAtColumn(FOLProjectProxyModel::SynopsisColumn);
    QVERIFY(cell.isValid());
    // The cell, short enough for a narrow column, marks it.
    const QString cellMark = cell.data(Qt::DisplayRole).toString();
    QVERIFY2(cellMark.startsWith("Not read: ") && cellMark.size() <= 48, qPrintable(cellMark));
    // The card says why, as a note (no synopsis is there to edit, nor a
    // mark of one read in part), and the tips over the cell and the
    // binder's row, in a few short lines that name the file.
    const QString shown = model->shownSynopsisText(scene);
    QVERIFY2(shown.startsWith("This synopsis cannot be edited") && shown.contains(locked.fileName) &&
                 shown.contains(told),
             qPrintable(shown));
    const QString tip = cell.data(Qt::ToolTipRole).toString();
    QCOMPARE(scene.data(Qt::ToolTipRole).toString(), tip);
    QVERIFY2(tip.startsWith(damage == QLatin1String("unreadable")
                                ? QStringLiteral("The synopsis could not be read:")
                                : QStringLiteral("Nothing of the synopsis could be read:")) &&
                 tip.contains(QFileInfo(locked.fileName).fileName()) &&
                 tip.contains(QLatin1String("cannot be edited")) && tip.count(QLatin1Char('\n')) < 8,
             qPrintable(tip));
    QVERIFY(model->readInPartSynopsisText(scene).isEmpty());
    QVERIFY2(model->synopsisText(scene).isEmpty(), qPrintable(model->synopsisText(scene)));
    // A readable one shows as it is.
    QCOMPARE(proxy.mapFromSource(model->indexForIdentity(Harbour))
                 .siblingAtColumn(FOLProjectProxyModel::SynopsisColumn)
                 .data(Qt::DisplayRole)
                 .toString(),
             model->synopsisText(model->indexForIdentity(Harbour)));
}

void tst_UnreadableDocument::hoverTellsWhyAndRaisesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("told");

    const std::pair<const char *, const char *> damages[] = {
        {"unreadable", "could not be read"},
        {"picture", "Nothing of the synopsis could be read"},
        {"cut between letters", "could not be read whole"}};
    for (const auto &[damage, told] : damages) {
        for (const char *view : {"binder", "outliner's title", "outliner's synopsis"})
            QTest::addRow("%s, %s", damage, view) << damage << view << told;
    }
}

// A tip over the scene (the binder's, the outliner's; the cards ask the
// model as the binder does) says why its synopsis is not there, and raises
// no box over the window: the writer was told as the project opened (the
// search index reads the synopsis then), once, and a view that shows the
// synopsis later tells it no more.
void tst_UnreadableDocument::hoverTellsWhyAndRaisesNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, view);
    QFETCH(QString, told);

    const QString path = m_dir.filePath("Hover.folia");
    const Locked locked = makeProject(path, FOLTextDocument::Synopsis);
    QVERIFY(!locked.fileName.isEmpty());
    if (damage != QLatin1String("unreadable"))
        QVERIFY(this->damage(locked, damage));
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(Scene);
    model->searchIndex()->staleProperties();

    QTreeView tree;
    FOLProjectProxyModel proxy;
    QModelIndex hovered;
    const bool binder = view == QLatin1String("binder");
    if (binder) {
        tree.setModel(model.get());
        tree.expandAll();
        hovered = scene;
    } else {
        proxy.setSourceModel(model.get());
        proxy.setSourceRoot(model->draftFolderIndex());
        tree.setModel(&proxy);
        hovered = proxy.mapFromSource(scene).siblingAtColumn(view == QLatin1String("outliner's title")
                                                                 ? FOLProjectProxyModel::TitleColumn
                                                                 : FOLProjectProxyModel::SynopsisColumn);
    }
    tree.resize(900, 500);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.scrollTo(hovered);
    tree.viewport()->repaint();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Told as the project opened; the outliner that shows it tells it no more.
    const int shown = m_boxes.size();
    QVERIFY2(shown == 1 && m_boxes.first().contains("The synopsis of \"Scene\""),
             qPrintable(m_boxes.join('\n')));
    const QRect cell = tree.visualRect(hovered);
    QVERIFY(cell.isValid());
    QHelpEvent hover(QEvent::ToolTip, cell.center(), tree.viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(tree.viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    // In a few short lines, naming its file by name.
    QVERIFY2(tip.contains(told) && tip.contains(QFileInfo(locked.fileName).fileName()), qPrintable(tip));
    const QStringList lines = tip.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() <= 8, qPrintable(tip));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 64, qPrintable(line));
    tree.viewport()->repaint();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY2(m_boxes.size() == shown, qPrintable(m_boxes.join('\n')));
    QToolTip::hideText();

    // Shown, as a card or the inspector shows it: told no more.
    QVERIFY(!model->shownSynopsisText(scene).isEmpty());
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains("The synopsis of \"Scene\" could not be read") &&
                 m_boxes.first().contains(QDir::toNativeSeparators(locked.fileName)),
             qPrintable(m_boxes.first()));
    model->shownSynopsisText(scene);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes.size(), 1);
}

QTEST_MAIN(tst_UnreadableDocument)
#include "tst_unreadabledocument.moc"
