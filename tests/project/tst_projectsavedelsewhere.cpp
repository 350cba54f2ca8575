#include "binderitem.h"
#include "earlierprojects.h"
#include "folbinderitems.h"
#include "folboxrecorder.h"
#include "foldocumentrecords.h"
#include "folkeywordmodel.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsavelock.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"
#include "saveleftovers.h"
#include "typingintoprojects.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>

// Two programs with one project open (the second was warned that the
// project is open, and opened it all the same): a save of either never
// drops unseen what the other saved since it read the project.
class tst_ProjectSavedElsewhere : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whatTheOtherSavedStays_data();
    void whatTheOtherSavedStays();
    void savesInTurn_data();
    void savesInTurn();
    void bothAddAnItemBeforeEitherSaves_data();
    void anImportRenumberedTakesItsFilesAlong_data();
    void anImportRenumberedTakesItsFilesAlong();
    void bothAddAnItemBeforeEitherSaves();
    void aRenameByTheOtherKeepsTheItem_data();
    void aRenameByTheOtherKeepsTheItem();
    void aTitleTakenInKeepsTheOthersDate_data();
    void aTitleTakenInKeepsTheOthersDate();
    void aShownTextWhoseFileWentIsWrittenAgain_data();
    void aShownTextWhoseFileWentIsWrittenAgain();
    void aLinkToAMovedItemFollowsIt();
    void oneSaveAtATime();
    void anEditAfterASaveStillKeepsTheirs_data();
    void anEditAfterASaveStillKeepsTheirs();
    void snapshotsOfBothStay_data();
    void snapshotsOfBothStay();
    void titlesAndPlacesOfBothStay_data();
    void titlesAndPlacesOfBothStay();
    void aVersionTheOtherKeptIsNamed_data();
    void aTitleSharedIsToldApartByItsFile_data();
    void aTitleSharedIsToldApartByItsFile();
    void aVersionTheOtherKeptIsNamed();
    void aProjectFileNotKeptStopsWhatWasUnderWay_data();
    void aProjectFileNotKeptStopsWhatWasUnderWay();
    void aCopyThatStopsSaysWhatItTookIn_data();
    void aCopyThatStopsSaysWhatItTookIn();
    void theBoxSaysWhatHappened_data();
    void theBoxSaysWhatHappened();
    void aShownTextFollowsTheOthersSaves_data();
    void aShownTextFollowsTheOthersSaves();
    void aShownTextKeepsEachViewsPlace_data();
    void aShownTextKeepsEachViewsPlace();
    void theOthersProjectFileIsKeptOnlyForWhatTheSaveLeavesOut_data();
    void theOthersProjectFileIsKeptOnlyForWhatTheSaveLeavesOut();
    void listsAndOrdersOfBothStay_data();
    void listsAndOrdersOfBothStay();
    void theDefaultNoteOfBothIsOneNote_data();
    void theDefaultNoteOfBothIsOneNote();
    void saveAsLeavesTheProjectAsTheOtherSavedIt_data();
    void saveAsLeavesTheProjectAsTheOtherSavedIt();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

namespace {

// Every item's text in the project, whatever its place.
QStringList textsOf(FOLProjectModel *model)
{
    QStringList texts;
    for (const QModelIndex &index : FOLBinderItems::of(model)) {
        const QString text = model->plainText(index);
        if (!text.isEmpty())
            texts << text;
    }
    texts.sort();
    return texts;
}

// Every project note as "title: text".
QStringList notesOf(FOLProjectModel *model)
{
    QStringList notes;
    for (int ID : model->projectNoteIDs()) {
        const QTextDocument *note = model->projectNote(ID);
        notes << note->metaInformation(QTextDocument::DocumentTitle) + QStringLiteral(": ") +
                     note->toPlainText();
    }
    notes.sort();
    return notes;
}

// The title of the text or note whose version another program saved, and
// when it saved it, that a kept version's title gives (with its number
// after the time where versions were kept in one second); null for any other.
std::pair<QString, QDateTime> keptVersionOf(const QString &title)
{
    static const QRegularExpression kept(
        QStringLiteral("\\A(.*) \\(as another program saved it, (\\d{4}-\\d\\d-\\d\\d "
                       "\\d\\d:\\d\\d)(:\\d\\d)?(, \\d+)?\\)\\z"));
    const QRegularExpressionMatch match = kept.match(title);
    if (!match.hasMatch())
        return {};
    return {match.captured(1),
            QDateTime::fromString(
                match.captured(2) + (match.captured(3).isEmpty() ? QStringLiteral(":00") : match.captured(3)),
                QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
}

// Every file under folder, hidden ones too, by its path there, with its
// bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir top(folder);
    const std::function<void(const QString &)> walk = [&](const QString &path) {
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.isSymLink()) {
                files.insert(top.relativeFilePath(entry.filePath()) + QLatin1Char('/'), QByteArray());
                walk(entry.filePath());
                continue;
            }
            QFile file(entry.filePath());
            files.insert(top.relativeFilePath(entry.filePath()),
                         file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
        }
    };
    walk(folder);
    return files;
}

} // namespace

void tst_ProjectSavedElsewhere::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    FOLBoxRecorder::install(&m_boxes, QMessageBox::Ok);
}

void tst_ProjectSavedElsewhere::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    useEarlierProjects(false);
    m_dir.reset();
}

void tst_ProjectSavedElsewhere::whatTheOtherSavedStays_data()
{
    QTest::addColumn<bool>("inBackground"); // Ctrl+S and the autosave; else as quitting saves
    QTest::addColumn<QString>("other");     // what the other program did
    QTest::addColumn<bool>("told");
    QTest::addColumn<bool>("keptAside"); // the other's project file, as this one renames the scene too

    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "in the background" : "at once";
        QTest::addRow("an item added and saved by the other, saved %s", how)
            << inBackground << "added an item" << true << false;
        QTest::addRow("a title changed and saved by the other, saved %s", how)
            << inBackground << "changed a title" << true << true;
        QTest::addRow("the other opened and saved nothing, saved %s", how)
            << inBackground << "nothing" << false << false;
        QTest::addRow("this program saved as a copy and then again, saved %s", how)
            << inBackground << "Save As here" << false << false;
    }
}

void tst_ProjectSavedElsewhere::whatTheOtherSavedStays()
{
    QFETCH(bool, inBackground);
    QFETCH(QString, other);
    QFETCH(bool, told);
    QFETCH(bool, keptAside);
    QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat firstFormat;
    std::unique_ptr<FOLProjectModel> first(firstFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(first);
    typeInScene(first.get(), QStringLiteral("First words."));
    QVERIFY(saveToTheEnd(first.get(), inBackground));
    // A save that follows its own compares with what it wrote itself.
    typeInScene(first.get(), QStringLiteral(" More."));
    first->setTitle(first->indexForIdentity(3), QStringLiteral("Scene"));
    QVERIFY(saveToTheEnd(first.get(), inBackground));

    FOLProjectFolderFormat secondFormat;
    std::unique_ptr<FOLProjectModel> second(secondFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(second);
    if (other == QLatin1String("added an item")) {
        const QModelIndex draft = second->draftFolderIndex();
        QVERIFY(second->insertRows(second->rowCount(draft), 1, draft));
        const QModelIndex added = second->index(second->rowCount(draft) - 1, 0, draft);
        second->setTitle(added, QStringLiteral("From the other"));
        FOLTextDocument *document = second->textDocument(added);
        QTextCursor(document).insertText(QStringLiteral("Their words."));
        second->releaseDocument(document);
        QVERIFY(second->save(true));
    } else if (other == QLatin1String("changed a title")) {
        second->setTitle(second->indexForIdentity(3), QStringLiteral("Their title"));
        QVERIFY(second->save(true));
    } else if (other == QLatin1String("Save As here")) {
        path = m_dir->filePath(QStringLiteral("Copy.folia"));
        QVERIFY(first->saveAs(path));
    }
    const QByteArray theirs = [&] {
        QFile file(QDir(path).filePath(QStringLiteral("project.foliax")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!theirs.isEmpty());

    // The first program saves a change of its own.
    first->setTitle(first->indexForIdentity(3), QStringLiteral("Our title"));
    typeInScene(first.get(), QStringLiteral(" Ours."));
    QVERIFY(saveToTheEnd(first.get(), inBackground));

    const QString kept = QDir(path).filePath(QStringLiteral("project.foliax.other"));
    if (!told) {
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
        QVERIFY(!QFile::exists(kept));
    } else {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(
                     QStringLiteral("Project Changed by Another Program\nThe project file ")),
                 qPrintable(m_boxes.first()));
        QVERIFY2(m_boxes.first().contains(QDir::toNativeSeparators(kept)) == keptAside,
                 qPrintable(m_boxes.first()));
        // The other program's version, byte for byte, when this save wrote
        // over what it holds; none when this save holds all of it.
        QFile file(kept);
        QCOMPARE(file.exists(), keptAside);
        if (keptAside) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), theirs);
        }
        // A second save, with nothing new from the other, asks nothing more.
        typeInScene(first.get(), QStringLiteral(" Again."));
        QVERIFY(saveToTheEnd(first.get(), inBackground));
        QCOMPARE(m_boxes.size(), 1);
    }

    // Opened again, the project holds what both saved.
    second.reset();
    first.reset();
    FOLProjectFolderFormat again;
    std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(path, QString(), nullptr));
    QVERIFY(opened);
    const QStringList texts = textsOf(opened.get());
    QVERIFY2(texts.filter(QStringLiteral("First words. More. Ours.")).size() == 1,
             qPrintable(texts.join('|')));
    if (other == QLatin1String("added an item"))
        QVERIFY2(texts.contains(QStringLiteral("Their words.")), qPrintable(texts.join('|')));
    QCOMPARE(opened->indexForIdentity(3).data().toString(), QStringLiteral("Our title"));
}

void tst_ProjectSavedElsewhere::savesInTurn_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("edits"); // what both edit, besides a new item of each at every turn
                                        // ("... alone": without it)

    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "in the background" : "at once";
        QTest::addRow("each edits its own item, saved %s", how) << inBackground << "own item";
        QTest::addRow("both edit the scene, saved %s", how) << inBackground << "scene";
        QTest::addRow("both edit the scene and add nothing, saved %s", how) << inBackground << "scene alone";
        QTest::addRow("both edit the project note, saved %s", how) << inBackground << "project note";
        QTest::addRow("each adds a project note of its own, saved %s", how)
            << inBackground << "own project note";
    }
}

// Two programs take turns, A, B, A, B: each adds an item with words of its
// own and edits a text or a project note, then saves. After every save the
// disk holds what that program's window shows, every text and note either
// program ever saved is still in the project, and the box names what was
// kept, where; the other's project file is taken in whole, and kept nowhere.
void tst_ProjectSavedElsewhere::savesInTurn()
{
    QFETCH(bool, inBackground);
    QFETCH(QString, edits);
    const bool addsItems = !edits.endsWith(QLatin1String(" alone"));
    const bool sameText = edits.startsWith(QLatin1String("scene"));
    const bool sameNote = edits == QLatin1String("project note");
    const bool ownNotes = edits == QLatin1String("own project note");
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    const QString projectFile = QDir(path).filePath(QStringLiteral("project.foliax"));
    const auto bytesOf = [](const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    const QList<int> firstNotes = a->projectNoteIDs();
    QVERIFY(!firstNotes.isEmpty());
    const int sharedNote = firstNotes.first();
    typeAtEnd(a->projectNote(sharedNote), QStringLiteral("Shared note."));
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    QCOMPARE(notesOf(b.get()), notesOf(a.get()));
    // Both windows show the scene from the start.
    QList<std::pair<FOLProjectModel *, FOLTextDocument *>> shownScenes;
    if (sameText) {
        for (FOLProjectModel *model : {a.get(), b.get()})
            shownScenes.append({model, model->textDocument(model->indexForIdentity(3))});
    }
    const auto releaseScenes = qScopeGuard([&] {
        for (const auto &shownScene : qAsConst(shownScenes))
            shownScene.first->releaseDocument(shownScene.second);
    });
    // Each adds a note before either saves: both give it the same ID.
    QHash<FOLProjectModel *, QTextDocument *> ownNote;
    if (ownNotes) {
        for (const auto &[name, model] : {std::pair{"A", a.get()}, std::pair{"B", b.get()}}) {
            const int ID = model->addProjectNote(QStringLiteral("Note of %1").arg(name));
            ownNote.insert(model, model->projectNote(ID));
            typeAtEnd(ownNote.value(model), QStringLiteral("Words of note %1.").arg(name));
        }
    }

    QStringList everSaved;                            // every text a save put on disk
    QHash<FOLProjectModel *, QStringList> notesSaved; // each one's notes' texts at its last save
    QHash<int, QString> titleOfID;                    // each item's title, by its number
    QHash<int, QString> keptText;                     // each kept version's words, by its number
    int versionsKept = 0;                             // the versions the boxes name
    QHash<FOLProjectModel *, QByteArray> lastSeen;    // the project file each read or wrote last
    for (FOLProjectModel *model : {a.get(), b.get()})
        lastSeen.insert(model, bytesOf(projectFile));
    const QList<std::pair<QString, FOLProjectModel *>> turns{
        {"A1", a.get()}, {"B1", b.get()}, {"A2", a.get()}, {"B2", b.get()}};
    for (int turn = 0; turn < turns.size(); ++turn) {
        const QString name = turns.at(turn).first;
        FOLProjectModel *model = turns.at(turn).second;
        const QModelIndex draft = model->draftFolderIndex();
        if (addsItems) {
            QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
            const QModelIndex added = model->index(model->rowCount(draft) - 1, 0, draft);
            model->setTitle(added, name);
            FOLTextDocument *document = model->textDocument(added);
            QTextCursor(document).insertText(QStringLiteral("Words of %1.").arg(name));
            model->releaseDocument(document);
        }
        if (sameText) {
            typeInScene(model, QStringLiteral(" %1.").arg(name));
        } else if (sameNote) {
            typeAtEnd(model->projectNote(sharedNote), QStringLiteral(" %1.").arg(name));
        } else if (ownNotes) {
            typeAtEnd(ownNote.value(model), QStringLiteral(" More of %1.").arg(name));
        } else {
            // Its own earlier item, or, at the first turn, the new one again.
            const QModelIndex own = model->index(model->rowCount(draft) - 1, 0, draft);
            FOLTextDocument *text = model->textDocument(own);
            QTextCursor cursor(text);
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral(" More of %1.").arg(name));
            model->releaseDocument(text);
        }
        const QByteArray before = bytesOf(projectFile);
        const int boxes = m_boxes.size();
        QVERIFY2(saveToTheEnd(model, inBackground), qPrintable(name));
        // What the save took in from the other program is saved with it.
        QVERIFY2(!model->isModified(), qPrintable(name));
        const QStringList shown = textsOf(model);
        everSaved << shown;
        everSaved.removeDuplicates();
        const QStringList shownNotes = notesOf(model);
        QStringList &saved = notesSaved[model];
        saved.clear();
        for (const QString &note : shownNotes)
            saved << note.mid(note.indexOf(QLatin1String(": ")) + 2);

        // What the box said.
        if (turn == 0) {
            QVERIFY2(m_boxes.size() == boxes, qPrintable(m_boxes.join('\n')));
        } else {
            QCOMPARE(m_boxes.size(), boxes + 1);
            const QString box = m_boxes.last();
            QVERIFY2(box.startsWith(QStringLiteral("Project Changed by Another Program\n")), qPrintable(box));
            QVERIFY2(box.contains(QStringLiteral("saved the project as this window shows it.")),
                     qPrintable(box));
            // What the other program wrote into the project file since this
            // one read or wrote it (its items, its folder of versions) this
            // save holds: its project file is kept nowhere.
            if (before != lastSeen.value(model))
                QVERIFY2(box.startsWith(QStringLiteral("Project Changed by Another Program\nThe project "
                                                       "file ")),
                         qPrintable(box));
            QVERIFY2(!box.contains(QStringLiteral(".other")), qPrintable(box));
            const QStringList kept =
                QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden);
            QVERIFY2(kept.isEmpty(), qPrintable(name + ": " + kept.join(' ')));
            QVERIFY2(box.contains(QStringLiteral("Its version of a document")) == sameText, qPrintable(box));
            versionsKept += box.contains(QStringLiteral("Its version of a document")) ||
                            box.contains(QStringLiteral("Its version of a project note"));
            QVERIFY2(box.contains(QStringLiteral("Its version of a project note that this window changed "
                                                 "too is in the folder")) == sameNote,
                     qPrintable(box));
            // Only the first save after the other added its note finds it new.
            QVERIFY2(box.contains(QStringLiteral("The project note it added is listed with the project "
                                                 "notes.")) == (ownNotes && turn <= 2),
                     qPrintable(box));
        }
        lastSeen.insert(model, bytesOf(projectFile));

        // What is on disk: this program's window as it stands, and nothing
        // that either program saved is gone.
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        const QStringList onDisk = textsOf(read.get());
        QCOMPARE(onDisk, shown);
        QCOMPARE(notesOf(read.get()), shownNotes);
        // Each text is an item of its own: none became the text of a folder
        // made to gather what the other program saved.
        int versionItems = 0;
        const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int row = 0; row < read->rowCount(parent); ++row) {
                const QModelIndex index = read->index(row, 0, parent);
                if (index.data().toString().startsWith(QLatin1String("Saved by Another Program")))
                    QVERIFY2(read->plainText(index).isEmpty(),
                             qPrintable(name + ": " + read->plainText(index)));
                if (keptVersionOf(index.data().toString()).first ==
                    read->projectNote(sharedNote)->metaInformation(QTextDocument::DocumentTitle))
                    ++versionItems;
                walk(index);
            }
        };
        walk(QModelIndex());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(versionItems >= (sameNote && turn > 0 ? 1 : 0));
        // What the other program saved is gathered in one folder a day,
        // each item in it keeps the title it was given, and a number once
        // given to an item is never another's, in either window or on disk.
        for (FOLProjectModel *seen : {read.get(), a.get(), b.get()}) {
            const QModelIndex research = seen->researchFolderIndex();
            int folders = 0;
            for (int row = 0; row < seen->rowCount(research); ++row)
                folders += seen->index(row, 0, research)
                               .data()
                               .toString()
                               .startsWith(QLatin1String("Saved by Another Program"));
            QVERIFY2(folders <= 1, qPrintable(QStringLiteral("%1: %2 folders").arg(name).arg(folders)));
            const std::function<void(const QModelIndex &)> note = [&](const QModelIndex &parent) {
                for (int row = 0; row < seen->rowCount(parent); ++row) {
                    const QModelIndex index = seen->index(row, 0, parent);
                    const int ID = seen->identity(index);
                    // A version kept is named alike in either window and on
                    // disk, whose words it holds.
                    const QString title = index.data().toString();
                    const auto known = titleOfID.constFind(ID);
                    if (known == titleOfID.constEnd())
                        titleOfID.insert(ID, title);
                    else
                        QVERIFY2(*known == title, qPrintable(QStringLiteral("%1: item %2 \"%3\" was \"%4\"")
                                                                 .arg(name)
                                                                 .arg(ID)
                                                                 .arg(title, *known)));
                    note(index);
                }
            };
            note(QModelIndex());
            if (QTest::currentTestFailed())
                return;
        }
        // A kept version keeps its words: no later keeping writes over it.
        const std::function<void(const QModelIndex &)> keptWords = [&](const QModelIndex &parent) {
            for (int row = 0; row < read->rowCount(parent); ++row) {
                const QModelIndex index = read->index(row, 0, parent);
                if (!keptVersionOf(index.data().toString()).first.isNull()) {
                    const int ID = read->identity(index);
                    const QString text = read->plainText(index);
                    const auto known = keptText.constFind(ID);
                    if (known == keptText.constEnd())
                        keptText.insert(ID, text);
                    else
                        QVERIFY2(*known == text,
                                 qPrintable(QStringLiteral("%1: item %2 holds \"%3\", kept as \"%4\"")
                                                .arg(name)
                                                .arg(ID)
                                                .arg(text, *known)));
                }
                keptWords(index);
            }
        };
        keptWords(QModelIndex());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(keptText.size(), versionsKept);
        for (const QString &text : qAsConst(everSaved))
            QVERIFY2(onDisk.contains(text), qPrintable(name + ": " + text + " not in " + onDisk.join('|')));
        // The notes' texts as the other program last saved them are notes
        // still, or the texts of the items that hold its versions (every
        // edit here adds at the end: a later text begins with the earlier).
        QStringList notesOnDisk;
        for (const QString &note : notesOf(read.get()))
            notesOnDisk << note.mid(note.indexOf(QLatin1String(": ")) + 2);
        for (const QString &text : notesSaved.value(model == a.get() ? b.get() : a.get())) {
            const auto startsIt = [&](const QString &onDisk) { return onDisk.startsWith(text); };
            QVERIFY2(std::any_of(onDisk.cbegin(), onDisk.cend(), startsIt) ||
                         std::any_of(notesOnDisk.cbegin(), notesOnDisk.cend(), startsIt),
                     qPrintable(name + ": " + text + " not in " + notesOnDisk.join('|')));
        }
        read.reset();
    }
    // All four items, by their own titles, and the scene as the last saved it.
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    const QStringList texts = textsOf(read.get());
    for (const char *name : {"A1", "B1", "A2", "B2"})
        QVERIFY2(!addsItems || texts.filter(QStringLiteral("Words of %1.").arg(name)).size() >= 1,
                 qPrintable(texts.join('|')));
    if (sameText)
        QVERIFY2(texts.contains(QStringLiteral(" B1. B2.")), qPrintable(texts.join('|')));
    const QStringList notes = notesOf(read.get());
    if (sameNote) {
        QVERIFY2(notes.filter(QStringLiteral("Shared note. B1. B2.")).size() == 1,
                 qPrintable(notes.join('|')));
        // The versions B2 and A2 found: A's at each of B's saves, B's at A's.
        QVERIFY2(texts.contains(QStringLiteral("Shared note. A1. A2.")), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QStringLiteral("Shared note. B1.")), qPrintable(texts.join('|')));
    }
    if (ownNotes) {
        // Each note under its own title, with all its words.
        QVERIFY2(notes.contains(QStringLiteral("Note of A: Words of note A. More of A1. More of A2.")),
                 qPrintable(notes.join('|')));
        QVERIFY2(notes.contains(QStringLiteral("Note of B: Words of note B. More of B1. More of B2.")),
                 qPrintable(notes.join('|')));
    }
}

void tst_ProjectSavedElsewhere::bothAddAnItemBeforeEitherSaves_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("order"); // who saves, turn by turn
    QTest::addColumn<QString>("added"); // what each new item holds, and whether it stays shown
    QTest::addColumn<bool>(
        "snapshots"); // each takes snapshots of its own item, before either saves and later

    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "in the background" : "at once";
        for (const char *order : {"ABAB", "BABA"}) {
            for (const char *added : {"words", "words, shown throughout", "a title only",
                                      "a title only, opened after the other saved its words"}) {
                for (const bool snapshots : {false, true})
                    QTest::addRow("%s, %s%s, saved %s", order, added, snapshots ? ", with snapshots" : "",
                                  how)
                        << inBackground << order << added << snapshots;
            }
        }
    }
}

// Both programs add an item before either saves, so both give it the same
// free ID; then they save in turn, each adding words to its own item. At
// every save and opened again from disk, each item is there once, under its
// own title, with its own text, notes and synopsis, and the box of the
// first save that found the other's item says what became of this one.
void tst_ProjectSavedElsewhere::bothAddAnItemBeforeEitherSaves()
{
    QFETCH(bool, inBackground);
    QFETCH(QString, order);
    QFETCH(QString, added);
    QFETCH(bool, snapshots);
    const bool words = !added.startsWith(QLatin1String("a title only"));
    // The first to save gives its item words; the other's item, a title
    // only, is first opened after that save.
    const bool opensLate = added == QLatin1String("a title only, opened after the other saved its words");
    const bool shown = added == QLatin1String("words, shown throughout");
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    const auto projectFileBytes = [&path] {
        QFile file(QDir(path).filePath(QStringLiteral("project.foliax")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);

    // Each program's item: what its window shows, and the last text it saved.
    struct Own
    {
        QString name;
        FOLProjectModel *model = nullptr;
        QPersistentModelIndex index;
        FOLTextDocument *shownText = nullptr;
        QString text;
        QString savedText;
        bool saved = false;
        QByteArray projectFile; // as its program last read or wrote it
        bool words = false;
        QStringList snapshots; // the titles of the snapshots it took of its item
    };
    int minute = 0;
    const auto takeSnapshot = [&minute](Own &one, const QString &title) {
        const QDateTime date(QDate(2026, 1, 1), QTime(10, minute++), Qt::UTC);
        QVERIFY2(one.model->addSnapshot(one.index, FOLSnapshotInfo(title, date)), qPrintable(title));
        one.snapshots << title;
        one.snapshots.sort();
    };
    Own own[2];
    for (int p = 0; p < 2; ++p) {
        own[p].name = p == 0 ? QStringLiteral("A") : QStringLiteral("B");
        own[p].model = p == 0 ? a.get() : b.get();
        own[p].projectFile = projectFileBytes();
        FOLProjectModel *model = own[p].model;
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
        own[p].index = model->index(model->rowCount(draft) - 1, 0, draft);
        model->setTitle(own[p].index, QStringLiteral("Item ") + own[p].name);
        own[p].words = words || (opensLate && order.at(0) == own[p].name.at(0));
        if (own[p].words) {
            own[p].text = QStringLiteral("Words of %1.").arg(own[p].name);
            FOLTextDocument *text = model->textDocument(own[p].index);
            QTextCursor(text).insertText(own[p].text);
            FOLTextDocument *notes = model->notesDocument(own[p].index);
            QTextCursor(notes).insertText(QStringLiteral("Notes of %1.").arg(own[p].name));
            model->releaseDocument(notes);
            model->setSynopsis(own[p].index, QStringLiteral("Synopsis of %1.").arg(own[p].name));
            if (shown)
                own[p].shownText = text;
            else
                model->releaseDocument(text);
        }
    }
    const auto release = qScopeGuard([&] {
        for (const Own &one : own) {
            if (one.shownText)
                one.model->releaseDocument(one.shownText);
        }
    });
    // The same free ID for both.
    QCOMPARE(a->identity(own[0].index), b->identity(own[1].index));
    if (snapshots) {
        for (Own &one : own) {
            takeSnapshot(one, QStringLiteral("First of %1").arg(one.name));
            if (QTest::currentTestFailed())
                return;
        }
    }
    // The snapshots of every item titled "Item A" or "Item B" in a model,
    // by title; each must be there to read, with the item's words.
    const auto snapshotsOf = [](FOLProjectModel *model, QStringList *unreadable) {
        QMultiHash<QString, QStringList> items;
        for (const QModelIndex &index : FOLBinderItems::of(model)) {
            const QString title = index.data().toString();
            if (title.startsWith(QLatin1String("Item "))) {
                QStringList titles;
                for (const FOLSnapshotInfo &snapshot : model->snapshots(index)) {
                    titles << snapshot.title();
                    QTextDocument text;
                    if (!model->loadSnapshot(index, snapshot, &text))
                        *unreadable << title + QStringLiteral(": ") + snapshot.title();
                }
                titles.sort();
                items.insert(title, titles);
            }
        }
        return items;
    };

    // Every item titled "Item A" or "Item B" in a model, with its texts.
    const auto itemsOf = [](FOLProjectModel *model) {
        QMultiHash<QString, QStringList> items;
        for (const QModelIndex &index : FOLBinderItems::of(model)) {
            const QString title = index.data().toString();
            if (title.startsWith(QLatin1String("Item ")))
                items.insert(title,
                             {model->plainText(index), model->notesText(index), model->synopsisText(index)});
        }
        return items;
    };

    for (int turn = 0; turn < order.size(); ++turn) {
        const int p = order.at(turn) == QLatin1Char('A') ? 0 : 1;
        Own &saver = own[p];
        const QString when = QStringLiteral("turn %1 (%2)").arg(turn + 1).arg(saver.name);
        if (saver.words && turn >= 2) {
            const QString more = QStringLiteral(" More of %1.").arg(saver.name);
            FOLTextDocument *text = saver.model->textDocument(saver.index);
            typeAtEnd(text, more);
            saver.model->releaseDocument(text);
            saver.text += more;
        } else if (turn >= 2) {
            // A change of the item itself, so that there is a save.
            saver.model->setIncludeInCompile(saver.index, false);
        }
        if (snapshots && turn >= 2) {
            takeSnapshot(saver, QStringLiteral("Later of %1").arg(saver.name));
            if (QTest::currentTestFailed())
                return;
        }
        const int boxes = m_boxes.size();
        // A save that finds a project file the other wrote since tells of it.
        const bool changedElsewhere = turn > 0 && projectFileBytes() != saver.projectFile;
        QVERIFY2(saveToTheEnd(saver.model, inBackground), qPrintable(when));
        saver.projectFile = projectFileBytes();
        // What the save took in from the other program is saved with it.
        QVERIFY2(!saver.model->isModified(), qPrintable(when));
        saver.savedText = saver.text;
        saver.saved = true;
        if (opensLate && turn == 0) {
            // Its own item, never written, holds nothing of the other's
            // item that was saved under the same number.
            Own &other = own[1 - p];
            FOLTextDocument *text = other.model->textDocument(other.index);
            FOLTextDocument *notes = other.model->notesDocument(other.index);
            QVERIFY(text && notes);
            const QString read =
                text->toPlainText() + notes->toPlainText() + other.model->synopsisText(other.index);
            other.model->releaseDocument(text);
            other.model->releaseDocument(notes);
            QVERIFY2(read.isEmpty(), qPrintable(when + ": " + other.name + " reads " + read));
        }

        // This window, and the disk opened again: each item saved so far
        // once, under its own title, with its own words.
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        for (FOLProjectModel *model : {saver.model, read.get()}) {
            const QMultiHash<QString, QStringList> items = itemsOf(model);
            const QString where = when + (model == read.get() ? QStringLiteral(", on disk") : QString());
            for (const Own &one : own) {
                const QString title = QStringLiteral("Item ") + one.name;
                if (!one.saved && model == read.get()) {
                    QVERIFY2(!items.contains(title), qPrintable(where + ": " + title));
                    continue;
                }
                if (!one.saved && model != one.model)
                    continue;
                QVERIFY2(
                    items.values(title).size() == 1,
                    qPrintable(where + ": " + title + " " + QString::number(items.values(title).size())));
                const QStringList texts = items.value(title);
                const QString text = one.model == model ? one.text : one.savedText;
                QVERIFY2(texts.at(0) == text, qPrintable(where + ": " + title + ": " + texts.join('|')));
                // In the Draft, where each program put its own.
                const QModelIndex draft = model->draftFolderIndex();
                QStringList inDraft;
                for (int row = 0; row < model->rowCount(draft); ++row)
                    inDraft << model->index(row, 0, draft).data().toString();
                QVERIFY2(inDraft.contains(title), qPrintable(where + ": " + inDraft.join('|')));
                if (one.words)
                    QCOMPARE(texts.mid(1), (QStringList{QStringLiteral("Notes of %1.").arg(one.name),
                                                        QStringLiteral("Synopsis of %1.").arg(one.name)}));
                else
                    QVERIFY2(texts.mid(1).join(QString()).isEmpty(),
                             qPrintable(where + ": " + texts.join('|')));
            }
        }
        // Each item with the snapshots its program took of it, in both
        // windows and on disk; until the second program's first save both
        // items' snapshots are listed under the one number both gave.
        for (FOLProjectModel *model : {own[0].model, own[1].model, read.get()}) {
            if (!snapshots)
                break;
            QStringList unreadable;
            const QMultiHash<QString, QStringList> listed = snapshotsOf(model, &unreadable);
            const QString where =
                when + (model == read.get() ? QStringLiteral(", on disk")
                                            : QStringLiteral(", in ") + (model == a.get() ? "A" : "B"));
            QVERIFY2(unreadable.isEmpty(), qPrintable(where + ": " + unreadable.join('|')));
            for (const Own &one : own) {
                const QString title = QStringLiteral("Item ") + one.name;
                if (!listed.contains(title))
                    continue;
                const QStringList titles = listed.value(title);
                if (turn == 0) {
                    for (const QString &snapshot : one.snapshots)
                        QVERIFY2(titles.contains(snapshot),
                                 qPrintable(where + ": " + title + ": " + titles.join('|')));
                } else {
                    QVERIFY2(titles == one.snapshots,
                             qPrintable(where + ": " + title + ": " + titles.join('|')));
                }
            }
        }
        // The box: the first save that finds the other's item says that
        // this window's took a number of its own; no later one does.
        // Until the other saves its first, each finds something new there.
        QVERIFY2(turn == 0 || turn > 2 || changedElsewhere, qPrintable(when));
        if (!changedElsewhere) {
            QVERIFY2(m_boxes.size() == boxes, qPrintable(when + ": " + m_boxes.join('\n')));
        } else {
            QCOMPARE(m_boxes.size(), boxes + 1);
            const QString box = m_boxes.last();
            QVERIFY2(box.contains(QStringLiteral("saved the project as this window shows it.")),
                     qPrintable(box));
            const QString moved = QStringLiteral("The other program and this window had each added a "
                                                 "document under the same number. Both are kept, each "
                                                 "under its own title with its own text: this window's "
                                                 "\"Item %1\" now has a number of its own.")
                                      .arg(saver.name);
            QVERIFY2(box.contains(moved) == (turn == 1), qPrintable(when + ": " + box));
            // The other's item is where the other put it, in the Draft: the
            // first save of each that finds it says so.
            const QString other =
                saver.name == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
            QVERIFY2(box.contains(QStringLiteral("It added \"Item %1\" to \"Draft\": this window has it "
                                                 "there too.")
                                      .arg(other)) == (turn <= 2),
                     qPrintable(when + ": " + box));
            QVERIFY2(!box.contains(QStringLiteral("The document it added is in the folder")),
                     qPrintable(box));
        }
    }
    // The two items have IDs of their own in both windows, the same in each.
    for (FOLProjectModel *model : {a.get(), b.get()})
        QCOMPARE(itemsOf(model).size(), 2);
    for (const Own &one : own) {
        const int ID = one.model->identity(one.index);
        const Own &other = own[&one == &own[0] ? 1 : 0];
        const QModelIndex there = other.model->indexForIdentity(ID);
        QVERIFY(there.isValid());
        QCOMPARE(there.data().toString(), QStringLiteral("Item ") + one.name);
    }
}

void tst_ProjectSavedElsewhere::anImportRenumberedTakesItsFilesAlong_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("theirs"); // the other program's new item of the same number

    for (const bool earlier : {false, true}) {
        for (const bool inBackground : {false, true}) {
            for (const char *theirs : {"folder", "text, a title only", "text, its words saved after"})
                QTest::addRow("%s, their %s, saved %s", earlier ? "earlier build" : "main program", theirs,
                              inBackground ? "in the background" : "at once")
                    << earlier << inBackground << theirs;
        }
    }
}

// The other program adds an item without a file and saves; this one, not
// knowing of it, imports a file under the same free number, which its save
// gives another. The imported file goes with it, and none is left under the
// old number; what the other program writes there later stays its own.
void tst_ProjectSavedElsewhere::anImportRenumberedTakesItsFilesAlong()
{
    QFETCH(bool, earlier);
    QFETCH(bool, inBackground);
    QFETCH(QString, theirs);
    useEarlierProjects(earlier);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    const QDir docs(path + QStringLiteral("/Files/Docs"));
    const auto bytesOf = [](const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto writeFile = [](const QString &fileName, const QByteArray &bytes) {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString pdf = m_dir->filePath(QStringLiteral("Letter.pdf"));
    const QByteArray pdfBytes("%PDF-1.4\n% a letter\n%%EOF\n");
    QVERIFY(writeFile(pdf, pdfBytes));

    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);

    const QModelIndex research = a->researchFolderIndex();
    QVERIFY(a->insertRows(a->rowCount(research), 1, research));
    const QPersistentModelIndex added = a->index(a->rowCount(research) - 1, 0, research);
    a->setTitle(added, QStringLiteral("Theirs"));
    if (theirs == QLatin1String("folder"))
        a->setType(added, BinderItemType::Folder);
    const int number = a->identity(added);
    QVERIFY(saveToTheEnd(a.get(), false));
    QCOMPARE(docs.entryList({QString::number(number) + QStringLiteral(".*")}, QDir::Files), QStringList());

    QVERIFY(b->importFiles({pdf}, -1, b->researchFolderIndex()));
    const QModelIndex imported =
        b->index(b->rowCount(b->researchFolderIndex()) - 1, 0, b->researchFolderIndex());
    QCOMPARE(b->identity(imported), number);
    QCOMPARE(bytesOf(docs.filePath(QString::number(number) + QStringLiteral(".pdf"))), pdfBytes);
    QVERIFY(saveToTheEnd(b.get(), inBackground));

    const int renumbered = b->identity(imported);
    QVERIFY(renumbered != number);
    QCOMPARE(bytesOf(docs.filePath(QString::number(renumbered) + QStringLiteral(".pdf"))), pdfBytes);
    QCOMPARE(docs.entryList({QString::number(number) + QStringLiteral(".*")}, QDir::Files), QStringList());
    QVERIFY2(m_boxes.join(QLatin1Char('\n')).contains(QLatin1String("\"Letter\"")),
             qPrintable(m_boxes.join(QLatin1Char('\n'))));

    // The other program's words under that number, saved after, and this
    // one's next save: each keeps its own file.
    if (theirs == QLatin1String("text, its words saved after")) {
        FOLTextDocument *text = a->textDocument(added);
        typeAtEnd(text, QStringLiteral("Their words."));
        a->releaseDocument(text);
        QVERIFY(saveToTheEnd(a.get(), false));
        typeInScene(b.get(), QStringLiteral(" More."));
        QVERIFY(saveToTheEnd(b.get(), inBackground));
        const QStringList theirFiles =
            docs.entryList({QString::number(number) + QStringLiteral("*")}, QDir::Files);
        QVERIFY2(theirFiles.contains(QString::number(number) + QStringLiteral(".rtf")) &&
                     !theirFiles.contains(QString::number(number) + QStringLiteral(".pdf")),
                 qPrintable(theirFiles.join(QLatin1Char(' '))));
        QCOMPARE(bytesOf(docs.filePath(QString::number(renumbered) + QStringLiteral(".pdf"))), pdfBytes);
    }

    // Opened again, each item has its own file.
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    const BinderItem *letter = read->itemForIndex(read->indexForIdentity(renumbered));
    QVERIFY(letter);
    QCOMPARE(letter->title, QStringLiteral("Letter"));
    QCOMPARE(letter->fileExtension, QStringLiteral("pdf"));
    const BinderItem *their = read->itemForIndex(read->indexForIdentity(number));
    QVERIFY(their);
    QVERIFY(their->fileExtension != QLatin1String("pdf"));
    QCOMPARE(their->title, QStringLiteral("Theirs"));
    if (theirs == QLatin1String("text, its words saved after"))
        QCOMPARE(read->plainText(read->indexForIdentity(number)), QStringLiteral("Their words."));
}

void tst_ProjectSavedElsewhere::aRenameByTheOtherKeepsTheItem_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("order"); // who saves, turn by turn, after both items have words
    QTest::addColumn<bool>("typesToo"); // the renaming one types into its item as well
    QTest::addColumn<bool>("shownInB"); // B has A's item's text open throughout

    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "in the background" : "at once";
        for (const char *order : {"ABAB", "BABA"}) {
            for (const bool typesToo : {false, true}) {
                for (const bool shownInB : {false, true})
                    QTest::addRow("%s, %s%s, saved %s", order, typesToo ? "types and renames" : "renames",
                                  shownInB ? ", open in B" : "", how)
                        << inBackground << order << typesToo << shownInB;
            }
        }
    }
}

// A and B each add an item before either saves; B's takes a number of its
// own and A's is gathered in B. Both type into their own items and save.
// Then A renames its item at every turn of its own, and B types into its
// own. A title the other program gave an item makes no other item of it:
// after every save and opened again, each item has its text under its own
// number, no file the project lists is missing, and no box keeps the
// project file aside: each save takes in all the other's holds.
void tst_ProjectSavedElsewhere::aRenameByTheOtherKeepsTheItem()
{
    QFETCH(bool, inBackground);
    QFETCH(QString, order);
    QFETCH(bool, typesToo);
    QFETCH(bool, shownInB);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);

    FOLProjectModel *models[2] = {a.get(), b.get()};
    QPersistentModelIndex own[2];
    QString text[2];
    for (int p = 0; p < 2; ++p) {
        const QModelIndex draft = models[p]->draftFolderIndex();
        QVERIFY(models[p]->insertRows(models[p]->rowCount(draft), 1, draft));
        own[p] = models[p]->index(models[p]->rowCount(draft) - 1, 0, draft);
        QVERIFY(saveToTheEnd(models[p], inBackground));
    }
    const int IDs[2] = {a->identity(own[0]), b->identity(own[1])};
    QVERIFY(IDs[0] != IDs[1]);
    QVERIFY(b->indexForIdentity(IDs[0]).isValid());
    const auto type = [&](int p, const QString &words) {
        FOLTextDocument *document = models[p]->textDocument(own[p]);
        typeAtEnd(document, words);
        models[p]->releaseDocument(document);
        text[p] += words;
    };
    // The project file as each last read or wrote it: a save that finds
    // another there tells of it.
    const QString projectFile = QDir(path).filePath(QStringLiteral("project.foliax"));
    const auto projectFileBytes = [&projectFile] {
        QFile file(projectFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray seen[2];
    type(0, QStringLiteral("Text by A."));
    QVERIFY(saveToTheEnd(a.get(), inBackground));
    seen[0] = projectFileBytes();
    type(1, QStringLiteral("Text by B."));
    QVERIFY(saveToTheEnd(b.get(), inBackground));
    seen[1] = projectFileBytes();
    FOLTextDocument *shown = shownInB ? b->textDocument(b->indexForIdentity(IDs[0])) : nullptr;
    const auto release = qScopeGuard([&] {
        if (shown)
            b->releaseDocument(shown);
    });
    if (shown)
        QCOMPARE(shown->toPlainText(), text[0]);

    QString title = QStringLiteral("Untitled");
    for (int turn = 0; turn < order.size(); ++turn) {
        const int p = order.at(turn) == QLatin1Char('A') ? 0 : 1;
        const QString when = QStringLiteral("turn %1 (%2)").arg(turn + 1).arg(order.at(turn));
        if (p == 0) {
            if (typesToo)
                type(0, QStringLiteral(" More by A%1.").arg(turn + 1));
            title = QStringLiteral("Ay item %1").arg(turn + 1);
            a->setTitle(own[0], title);
        } else {
            type(1, QStringLiteral(" More by B%1.").arg(turn + 1));
        }
        const int boxes = m_boxes.size();
        const bool changedElsewhere = projectFileBytes() != seen[p];
        const QString titleBefore = models[p]->indexForIdentity(IDs[0]).data().toString();
        // Untitled, it shares its title with the other untitled texts: the
        // box names it with its file.
        QStringList titlesBefore = FOLBinderItems::titles(models[p]);
        titlesBefore.replaceInStrings(QRegularExpression(QStringLiteral("\\A\\z")),
                                      QStringLiteral("Untitled"));
        const QString shownBefore = titleBefore.isEmpty() ? QStringLiteral("Untitled") : titleBefore;
        const QString namedBefore =
            titlesBefore.count(shownBefore) > 1
                ? QStringLiteral("\"%1\" (%2)")
                      .arg(shownBefore, docsPathOf(path).filePath(QStringLiteral("%1.rtf").arg(IDs[0])))
                : QStringLiteral("\"%1\"").arg(shownBefore);
        QVERIFY2(saveToTheEnd(models[p], inBackground), qPrintable(when));
        QVERIFY2(!models[p]->isModified(), qPrintable(when));
        seen[p] = projectFileBytes();
        if (changedElsewhere) {
            QVERIFY2(m_boxes.size() == boxes + 1,
                     qPrintable(when + QStringLiteral(": %1 boxes: ").arg(m_boxes.size() - boxes) +
                                m_boxes.mid(boxes).join('\n')));
            // Only A renames, and B takes its titles: nothing is kept aside.
            QVERIFY2(!m_boxes.last().contains(QStringLiteral("version was kept as")) &&
                         m_boxes.last().contains(
                             QStringLiteral("Folianter took in what it saved, and saved the project as this "
                                            "window shows it.")),
                     qPrintable(when + ": " + m_boxes.last()));
            // B takes the title A gave its item since, and says so.
            const QString renamed = QStringLiteral("It renamed %1 to \"%2\": this window took that title.")
                                        .arg(namedBefore, title);
            QVERIFY2(m_boxes.last().contains(renamed) == (p == 1 && titleBefore != title),
                     qPrintable(when + ": " + m_boxes.last()));
        } else {
            QVERIFY2(m_boxes.size() == boxes, qPrintable(when + ": " + m_boxes.mid(boxes).join('\n')));
        }

        // The disk: each item's text under its own number, and nothing else
        // holding it; no file the project lists is missing.
        QVERIFY2(FOLDocumentRecords::goneFiles(path).isEmpty(),
                 qPrintable(when + ": " + FOLDocumentRecords::goneFiles(path).join('\n')));
        const int boxesBeforeOpening = m_boxes.size();
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        QVERIFY2(m_boxes.size() == boxesBeforeOpening,
                 qPrintable(when + ": opening told " + m_boxes.mid(boxesBeforeOpening).join('\n')));
        for (FOLProjectModel *model : {read.get(), models[p]}) {
            const QString where = when + (model == read.get() ? QStringLiteral(", on disk") : QString());
            for (int q = 0; q < 2; ++q) {
                const QModelIndex index = model->indexForIdentity(IDs[q]);
                QVERIFY2(index.isValid(), qPrintable(where));
                if (!(shown && model == b.get() && q == 0))
                    QVERIFY2(model->plainText(index) == text[q],
                             qPrintable(where + ": " + model->plainText(index)));
            }
            // B's open text of A's item shows it as B read it.
            const QStringList texts = textsOf(model);
            for (int q = 0; q < 2; ++q) {
                if (!(shown && model == b.get() && q == 0))
                    QVERIFY2(texts.count(text[q]) == 1, qPrintable(where + ": " + texts.join('|')));
            }
        }
        // The title A gave its item last, whoever saved last.
        QCOMPARE(read->indexForIdentity(IDs[0]).data().toString(), title);
        QCOMPARE(models[p]->indexForIdentity(IDs[0]).data().toString(), title);
        // No project file is kept aside; were one kept, every item it lists
        // would be in the project.
        const QStringList kept =
            QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden);
        QVERIFY2(kept.isEmpty(), qPrintable(when + ": " + kept.join(' ')));
        for (const QString &name : kept) {
            QFile file(QDir(path).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(file.readAll());
            // A folder holds no words of its own: its items are looked at.
            QRegularExpressionMatchIterator it =
                QRegularExpression(QStringLiteral("<BinderItem [^>]*>")).globalMatch(xml);
            QVERIFY2(it.hasNext(), qPrintable(name));
            while (it.hasNext()) {
                const QString tag = it.next().captured();
                const int ID =
                    QRegularExpression(QStringLiteral(" ID=\"(\\d+)\"")).match(tag).captured(1).toInt();
                if (!tag.contains(QLatin1String(" Type=\"Folder\"")))
                    QVERIFY2(read->indexForIdentity(ID).isValid(),
                             qPrintable(when + ": " + name + " lists " + tag));
            }
        }
    }
}

// A title taken in from another program's save dates the item as that
// program renamed it, or as this window last changed it where that is
// later; never as the moment of the look. Else each program's save gives
// the item a date of its own, and the other sees the project file changed
// at its every save.
void tst_ProjectSavedElsewhere::aTitleTakenInKeepsTheOthersDate_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<int>("theirDays"); // their date of the item, in days from now
    QTest::addColumn<int>("keptDays");  // the date this window keeps

    // This window read the item dated three days ago.
    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "in the background" : "at once";
        QTest::addRow("their date later, saved %s", how) << inBackground << -1 << -1;
        QTest::addRow("their date earlier, saved %s", how) << inBackground << -5 << -3;
    }
}

void tst_ProjectSavedElsewhere::aTitleTakenInKeepsTheOthersDate()
{
    QFETCH(bool, inBackground);
    QFETCH(int, theirDays);
    QFETCH(int, keptDays);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->save(true));
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto stamp = [](const QDateTime &when) {
        return when.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    };
    // Another program's save of the scene under a title, dated: a new file
    // in the project file's place.
    const QString projectFile = QDir(path).filePath(QStringLiteral("project.foliax"));
    const auto saveScene = [&](const QString &title, const QDateTime &modified) {
        QFile file(projectFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        static const QRegularExpression scene(
            QStringLiteral("<BinderItem ID=\"3\"[^>]*>\\s*<Title>[^<]*</Title>"));
        const QRegularExpressionMatch match = scene.match(text);
        static const QRegularExpression date(QStringLiteral("Modified=\"[^\"]*\""));
        static const QRegularExpression titled(QStringLiteral("<Title>[^<]*</Title>"));
        if (!match.hasMatch() || !match.captured().contains(date))
            return false;
        QString item = match.captured();
        item.replace(date, QStringLiteral("Modified=\"%1\"").arg(stamp(modified)));
        item.replace(titled, QStringLiteral("<Title>%1</Title>").arg(title));
        const QByteArray bytes = text.replace(match.capturedStart(), match.capturedLength(), item).toUtf8();
        const QString written = projectFile + QStringLiteral(".theirs");
        QFile theirs(written);
        if (!theirs.open(QIODevice::WriteOnly) || theirs.write(bytes) != bytes.size() || !theirs.flush())
            return false;
        theirs.close();
        return std::rename(QFile::encodeName(written).constData(),
                           QFile::encodeName(projectFile).constData()) == 0;
    };
    QVERIFY(saveScene(QStringLiteral("Scene"), now.addDays(-3)));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(stamp(model->itemForIndex(model->indexForIdentity(3))->modified), stamp(now.addDays(-3)));
    QVERIFY(saveScene(QStringLiteral("Renamed there"), now.addDays(theirDays)));

    typeInScene(model.get(), QStringLiteral("Words here."));
    QVERIFY(saveToTheEnd(model.get(), inBackground));
    const QModelIndex index = model->indexForIdentity(3);
    QCOMPARE(index.data().toString(), QStringLiteral("Renamed there"));
    QCOMPARE(stamp(model->itemForIndex(index)->modified), stamp(now.addDays(keptDays)));
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> reopened(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(reopened);
    QCOMPARE(stamp(reopened->itemForIndex(reopened->indexForIdentity(3))->modified),
             stamp(now.addDays(keptDays)));
}

void tst_ProjectSavedElsewhere::aShownTextWhoseFileWentIsWrittenAgain_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<bool>("renamed"); // the file went to another number, or away
    for (const bool inBackground : {false, true}) {
        for (const bool renamed : {false, true})
            QTest::addRow("%s, saved %s", renamed ? "moved to another number" : "removed",
                          inBackground ? "in the background" : "at once")
                << inBackground << renamed;
    }
}

// The window shows the scene as it saved it; then its file goes (another
// program's save moved it, or removed it, and wrote its project file). The next save, made for another
// change, writes the scene again: what the window shows as saved is on disk.
void tst_ProjectSavedElsewhere::aShownTextWhoseFileWentIsWrittenAgain()
{
    QFETCH(bool, inBackground);
    QFETCH(bool, renamed);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *scene = model->textDocument(model->indexForIdentity(3));
    const auto release = qScopeGuard([&] { model->releaseDocument(scene); });
    typeAtEnd(scene, QStringLiteral("Words shown."));
    QVERIFY(saveToTheEnd(model.get(), inBackground));
    const QString file = QDir(path).filePath(QStringLiteral("Files/Docs/3.rtf"));
    QVERIFY(QFile::exists(file));
    if (renamed)
        QVERIFY(QFile::rename(file, QDir(path).filePath(QStringLiteral("Files/Docs/90.rtf"))));
    else
        QVERIFY(QFile::remove(file));
    // The other program's save wrote its project file too (a new file put
    // in place of the old).
    const QString projectFile = QDir(path).filePath(QStringLiteral("project.foliax"));
    QVERIFY(QFile::copy(projectFile, projectFile + QStringLiteral(".new")));
    QVERIFY(QFile::remove(projectFile));
    QVERIFY(QFile::rename(projectFile + QStringLiteral(".new"), projectFile));

    model->setIncludeInCompile(model->draftFolderIndex(), false);
    QVERIFY(saveToTheEnd(model.get(), inBackground));
    QVERIFY(!model->isModified());
    QVERIFY2(FOLDocumentRecords::goneFiles(path).isEmpty(),
             qPrintable(FOLDocumentRecords::goneFiles(path).join('\n')));
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    QVERIFY2(read->plainText(read->indexForIdentity(3)).endsWith(QLatin1String("Words shown.")),
             qPrintable(read->plainText(read->indexForIdentity(3))));
}

// A text of this window links to the item it added, which must take a new
// ID as it is saved after the other program's of that ID: the link leads to
// this window's item still, not to the other's.
void tst_ProjectSavedElsewhere::aLinkToAMovedItemFollowsIt()
{
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    for (FOLProjectModel *model : {a.get(), b.get()}) {
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
        model->setTitle(model->index(model->rowCount(draft) - 1, 0, draft),
                        model == a.get() ? QStringLiteral("Item A") : QStringLiteral("Item B"));
    }
    const QModelIndex ownB = b->index(b->rowCount(b->draftFolderIndex()) - 1, 0, b->draftFolderIndex());
    FOLTextDocument *scene = b->textDocument(b->indexForIdentity(3));
    QTextCursor(scene).insertText(QStringLiteral("See it."));
    FOLTextDocument::applyInternalLinks(scene, {{{0, 3}, b->identity(ownB)}});
    b->releaseDocument(scene);
    QVERIFY(a->save(true));
    QVERIFY(b->save(true));
    QVERIFY(b->identity(ownB) !=
            a->identity(a->index(a->rowCount(a->draftFolderIndex()) - 1, 0, a->draftFolderIndex())));

    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    FOLTextDocument *text = read->textDocument(read->indexForIdentity(3));
    FOLTextDocument::LinkMap links;
    FOLTextDocument::collectInternalLinks(text, links);
    read->releaseDocument(text);
    QCOMPARE(links.size(), 1);
    QCOMPARE(read->indexForIdentity(links.first()).data().toString(), QStringLiteral("Item B"));
}

// A save waits while another program's save holds the project, and a save
// that finds it still held after the wait is no save, and says why.
void tst_ProjectSavedElsewhere::oneSaveAtATime()
{
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(model->save(true));
    {
        FOLProjectSaveLock first(path, 0);
        QVERIFY(first.isHeld());
        FOLProjectSaveLock second(path, 0);
        QVERIFY(!second.isHeld());
    }
    FOLProjectSaveLock again(path, 0);
    QVERIFY(again.isHeld());
}

void tst_ProjectSavedElsewhere::anEditAfterASaveStillKeepsTheirs_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("saved at once") << false;
    QTest::newRow("saved in the background") << true;
}

// The scene is shown here, unchanged, while the other program edits and
// saves it; this program saves something else first, which shows the scene
// as the other saved it, and only then is the scene edited here and saved:
// the edit follows the other's words, which stay, and no version of the
// scene is needed.
void tst_ProjectSavedElsewhere::anEditAfterASaveStillKeepsTheirs()
{
    QFETCH(bool, inBackground);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    FOLTextDocument *shown = a->textDocument(a->indexForIdentity(3));
    const auto release = qScopeGuard([&] { a->releaseDocument(shown); });

    typeInScene(b.get(), QStringLiteral("Their words."));
    QVERIFY(saveToTheEnd(b.get(), inBackground));
    a->setTitle(a->indexForIdentity(3), QStringLiteral("Our title"));
    QVERIFY(saveToTheEnd(a.get(), inBackground));
    QCOMPARE(shown->toPlainText(), QStringLiteral("Their words."));
    QTextCursor cursor(shown);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Our words."));
    QVERIFY(saveToTheEnd(a.get(), inBackground));

    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    QCOMPARE(textsOf(read.get()), QStringList{QStringLiteral("Their words. Our words.")});
    QVERIFY2(!m_boxes.join('\n').contains(QStringLiteral("(as another program saved it")),
             qPrintable(m_boxes.join('\n')));
}

void tst_ProjectSavedElsewhere::snapshotsOfBothStay_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<bool>("savesBetween"); // each saves right after its snapshot, else both at the end
    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "in the background" : "at once";
        QTest::addRow("each saves after its snapshot, %s", how) << inBackground << true;
        QTest::addRow("both snapshots, then both save, %s", how) << inBackground << false;
    }
}

// Snapshots go to disk as they are taken, renamed or removed, each change
// made to the list as it stands on disk then: what the other program did to
// the scene's snapshots stays, whatever either saves.
void tst_ProjectSavedElsewhere::snapshotsOfBothStay()
{
    QFETCH(bool, inBackground);
    QFETCH(bool, savesBetween);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    typeInScene(a.get(), QStringLiteral("First words."));
    const QDateTime first(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    QVERIFY(a->addSnapshot(a->indexForIdentity(3), FOLSnapshotInfo(QStringLiteral("Old"), first)));
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);

    const QList<std::tuple<FOLProjectModel *, QString, int>> turns{{a.get(), QStringLiteral("A"), 1},
                                                                   {b.get(), QStringLiteral("B"), 2}};
    for (const auto &[model, name, minute] : turns) {
        typeInScene(model, QStringLiteral(" %1.").arg(name));
        const QDateTime date(QDate(2026, 1, 1), QTime(10, minute), Qt::UTC);
        QVERIFY(model->addSnapshot(model->indexForIdentity(3), FOLSnapshotInfo(name, date)));
        if (savesBetween)
            QVERIFY(saveToTheEnd(model, inBackground));
    }
    // B renames the first snapshot, A removes nothing of B's by renaming its own.
    QVERIFY(b->setSnapshotTitle(b->indexForIdentity(3), first, QStringLiteral("Renamed by B")));
    const QDateTime ofA(QDate(2026, 1, 1), QTime(10, 1), Qt::UTC);
    QVERIFY(a->setSnapshotTitle(a->indexForIdentity(3), ofA, QStringLiteral("A's, renamed")));
    for (FOLProjectModel *model : {a.get(), b.get()}) {
        typeInScene(model, QStringLiteral(" Last."));
        QVERIFY(saveToTheEnd(model, inBackground));
    }

    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    const QList<FOLSnapshotInfo> list = read->snapshots(read->indexForIdentity(3));
    QStringList titles;
    for (const FOLSnapshotInfo &snapshot : list) {
        titles << snapshot.title();
        QTextDocument text;
        QVERIFY2(read->loadSnapshot(read->indexForIdentity(3), snapshot, &text),
                 qPrintable(snapshot.title()));
        QVERIFY2(text.toPlainText().startsWith(QLatin1String("First words.")),
                 qPrintable(text.toPlainText()));
    }
    titles.sort();
    QCOMPARE(titles, (QStringList{"A's, renamed", "B", "Renamed by B"}));
    // Both windows list them as the disk does.
    for (FOLProjectModel *model : {a.get(), b.get()})
        QCOMPARE(model->snapshots(model->indexForIdentity(3)).size(), 3);
}

void tst_ProjectSavedElsewhere::titlesAndPlacesOfBothStay_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("order"); // who saves, turn by turn: the first is "the other"
    QTest::addColumn<QString>("change");

    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "in the background" : "at once";
        for (const char *order : {"ABAB", "BABA"}) {
            for (const char *change :
                 {"the other renames", "both rename", "the other adds a text in the Draft",
                  "the other adds a text in a folder only it has",
                  "the other adds a text in a folder this one removed",
                  "the other moves a text into a folder", "the other moves a text into the Trash",
                  "both move the same text", "the other moves a text into a folder this one removed"})
                QTest::addRow("%s, %s, saved %s", order, change, how) << inBackground << order << change;
        }
    }
}

// Two programs on one project take turns; the first of the order (the
// other) renames a text or adds texts at each of its turns, the second types
// into the scene (or renames the same text). After every save, in the
// window that saved and opened again from disk: each item has the title
// last given to it and its text under its number; an item the other added
// is where the other put it when the saving window has that place, and
// else gathered; the box says what the save took in.
void tst_ProjectSavedElsewhere::titlesAndPlacesOfBothStay()
{
    QFETCH(bool, inBackground);
    QFETCH(QString, order);
    QFETCH(QString, change);
    const bool renames = change.contains(QLatin1String("rename"));
    const bool bothRename = change == QLatin1String("both rename");
    const bool inNewFolders = change.endsWith(QLatin1String("only it has"));
    const bool inRemoved = change.endsWith(QLatin1String("this one removed"));
    const bool moves = change.contains(QLatin1String(" move"));
    const bool toTrash = change.endsWith(QLatin1String("the Trash"));
    const bool bothMove = change.startsWith(QLatin1String("both move"));
    // Into the shelf, which this one then removes for good.
    const bool intoRemoved = moves && inRemoved;
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    // A text and a folder that both know.
    const QModelIndex draft = a->draftFolderIndex();
    QVERIFY(a->insertRows(a->rowCount(draft), 2, draft));
    const int alpha = a->identity(a->index(a->rowCount(draft) - 2, 0, draft));
    const int shelf = a->identity(a->index(a->rowCount(draft) - 1, 0, draft));
    a->setTitle(a->indexForIdentity(alpha), QStringLiteral("Alpha"));
    FOLTextDocument *alphaText = a->textDocument(a->indexForIdentity(alpha));
    QTextCursor(alphaText).insertText(QStringLiteral("Alpha words."));
    a->releaseDocument(alphaText);
    a->setTitle(a->indexForIdentity(shelf), QStringLiteral("Shelf"));
    a->setType(a->indexForIdentity(shelf), BinderItemType::Folder);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    QCOMPARE(b->indexForIdentity(alpha).data().toString(), QStringLiteral("Alpha"));

    const auto bytesOf = [&path] {
        QFile file(QDir(path).filePath(QStringLiteral("project.foliax")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The Draft, the Research and the Trash as titles, an item's own after it
    // in brackets.
    const std::function<QString(FOLProjectModel *, const QModelIndex &)> layout =
        [&layout](FOLProjectModel *model, const QModelIndex &parent) {
            QStringList titles;
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                titles << index.data().toString();
                if (model->rowCount(index) > 0)
                    titles.last() += QLatin1Char('[') + layout(model, index) + QLatin1Char(']');
            }
            return titles.join(QLatin1Char(','));
        };
    const auto binderOf = [&layout](FOLProjectModel *model) {
        return layout(model, model->draftFolderIndex()) + QStringLiteral(" | ") +
               layout(model, model->researchFolderIndex()) + QStringLiteral(" | ") +
               layout(model, model->trashFolderIndex());
    };

    FOLProjectModel *other = order.at(0) == QLatin1Char('A') ? a.get() : b.get();
    FOLProjectModel *own = other == a.get() ? b.get() : a.get();
    QHash<FOLProjectModel *, QByteArray> seen{{a.get(), bytesOf()}, {b.get(), bytesOf()}};
    const QString ownBinder = binderOf(own);
    QString title = QStringLiteral("Alpha"); // the title last given to Alpha
    QHash<int, QString> added;               // the texts the other added: their words, by number
    QHash<int, QString> addedTitles;
    for (int turn = 0; turn < order.size(); ++turn) {
        FOLProjectModel *saver = order.at(turn) == QLatin1Char('A') ? a.get() : b.get();
        const QString name = QStringLiteral("%1%2").arg(order.at(turn)).arg(turn + 1);
        const QString when = QStringLiteral("turn %1 (%2)").arg(turn + 1).arg(order.at(turn));
        const int boxes = m_boxes.size();
        const QString titleBefore = saver->indexForIdentity(alpha).data().toString();
        const bool changedElsewhere = bytesOf() != seen.value(saver);
        QPersistentModelIndex madeNow;
        if (renames && (saver == other || bothRename)) {
            title = QStringLiteral("Alpha by %1").arg(name);
            saver->setTitle(saver->indexForIdentity(alpha), title);
        } else if (moves && saver == other) {
            if (turn == 0 && toTrash)
                QVERIFY(saver->moveToTrash({saver->indexForIdentity(alpha)}));
            else if (turn == 0)
                QVERIFY(
                    saver->moveIndexes(saver->indexForIdentity(shelf), {saver->indexForIdentity(alpha)}, 0));
            else
                typeInScene(saver, QStringLiteral(" %1.").arg(name));
        } else if (bothMove && turn == 1) {
            // Not knowing that the other put it in the shelf.
            QVERIFY(saver->moveToTrash({saver->indexForIdentity(alpha)}));
        } else if (saver == other) {
            // A text with words of its own, in the Draft after the scene, in
            // a new folder at the end of the Draft, or in the shelf.
            QModelIndex parent = saver->draftFolderIndex();
            int row = 1;
            if (inNewFolders) {
                QVERIFY(saver->insertRows(saver->rowCount(parent), 1, parent));
                parent = saver->index(saver->rowCount(parent) - 1, 0, parent);
                saver->setTitle(parent, QStringLiteral("Folder ") + name);
                saver->setType(parent, BinderItemType::Folder);
                row = 0;
            } else if (inRemoved) {
                parent = saver->indexForIdentity(shelf);
                row = saver->rowCount(parent);
            }
            QVERIFY(saver->insertRows(row, 1, parent));
            const QModelIndex index = saver->index(row, 0, parent);
            saver->setTitle(index, name);
            FOLTextDocument *text = saver->textDocument(index);
            QTextCursor(text).insertText(QStringLiteral("Words of %1.").arg(name));
            saver->releaseDocument(text);
            // Its number once saved: one the other program gave an item
            // meanwhile is that item's.
            madeNow = index;
        } else if (inRemoved && turn == 1) {
            // This one removes the shelf for good (emptying the Trash saves).
            QVERIFY(saver->moveToTrash({saver->indexForIdentity(shelf)}));
            QVERIFY(saver->emptyTrash());
            QVERIFY(!saver->indexForIdentity(shelf).isValid());
        } else {
            typeInScene(saver, QStringLiteral(" %1.").arg(name));
        }
        QVERIFY2(saveToTheEnd(saver, inBackground), qPrintable(when));
        QVERIFY2(!saver->isModified(), qPrintable(when));
        seen.insert(saver, bytesOf());
        if (madeNow.isValid()) {
            added.insert(saver->identity(madeNow), QStringLiteral("Words of %1.").arg(name));
            addedTitles.insert(saver->identity(madeNow), name);
        }

        // The window that saved, and the disk opened again.
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        QCOMPARE(binderOf(read.get()), binderOf(saver));
        for (FOLProjectModel *model : {saver, read.get()}) {
            const QString where = when + (model == read.get() ? QStringLiteral(", on disk") : QString());
            QVERIFY2(model->indexForIdentity(alpha).data().toString() == title,
                     qPrintable(where + ": " + model->indexForIdentity(alpha).data().toString()));
            QCOMPARE(model->plainText(model->indexForIdentity(alpha)), QStringLiteral("Alpha words."));
            for (auto it = added.cbegin(); it != added.cend(); ++it) {
                const QModelIndex index = model->indexForIdentity(it.key());
                QVERIFY2(index.isValid(), qPrintable(where + ": " + addedTitles.value(it.key())));
                QCOMPARE(index.data().toString(), addedTitles.value(it.key()));
                QCOMPARE(model->plainText(index), it.value());
            }
        }
        // Where the other's texts are: as the other put them, unless the
        // shelf they are in is gone from this window, where they are
        // gathered at the end of the Research.
        const QString binder = binderOf(saver);
        if (bothRename) {
            // Each window shows its own title, the rest alike.
            QVERIFY2(QString(binder).replace(title, QStringLiteral("Alpha")) ==
                         binderOf(saver == a.get() ? b.get() : a.get())
                             .replace(QRegularExpression(QStringLiteral("Alpha by [AB]\\d")),
                                      QStringLiteral("Alpha")),
                     qPrintable(when + ": " + binder));
        } else if (moves) {
            // An item both have is where the program that moved it last put
            // it, in both windows.
            const bool inTrash = toTrash || (bothMove && turn > 0);
            if (intoRemoved && turn > 0)
                QVERIFY2(binder.startsWith(QLatin1String("Untitled,Alpha,")) ||
                             binder.startsWith(QLatin1String("Untitled,Alpha |")),
                         qPrintable(when + ": " + binder));
            else
                QVERIFY2(binder == (inTrash ? QStringLiteral("Untitled,Shelf |  | Alpha")
                                            : QStringLiteral("Untitled,Shelf[Alpha] |  | ")),
                         qPrintable(when + ": " + binder));
        } else if (!inRemoved || saver == other) {
            QVERIFY2(binder == binderOf(other), qPrintable(when + ": " + binder + " / " + binderOf(other)));
        } else {
            QVERIFY2(!binder.contains(QLatin1String("Shelf")), qPrintable(when + ": " + binder));
            const QStringList names = addedTitles.values();
            for (const QString &addedName : names)
                QVERIFY2(
                    binder.contains(QRegularExpression(
                        QStringLiteral("Saved by Another Program [^\\[]*\\[[^\\]]*\\b%1\\b").arg(addedName))),
                    qPrintable(when + ": " + binder));
        }

        // What the box said.
        const QStringList told = m_boxes.mid(boxes);
        // The other's last save only wrote again what it took from this
        // one's (the move this window could not take): nothing is news.
        if ((!changedElsewhere && !(inRemoved && turn == 1)) || (intoRemoved && turn == 3)) {
            QVERIFY2(told.isEmpty(), qPrintable(when + ": " + told.join('\n')));
            continue;
        }
        QVERIFY2(told.size() == 1, qPrintable(when + ": " + told.join('\n')));
        const QString box = told.first();
        const QString took = QStringLiteral("It renamed \"%1\" to \"%2\": this window took that title.")
                                 .arg(titleBefore, title);
        QVERIFY2(box.contains(took) == (renames && !bothRename && saver == own),
                 qPrintable(when + ": " + box));
        const QString stands =
            QStringLiteral("It renamed a document that this window renamed too: this "
                           "window's title \"%1\" stands; it had named it \"%2\".")
                .arg(title,
                     (saver == a.get() ? b.get() : a.get())->indexForIdentity(alpha).data().toString());
        QVERIFY2(box.contains(stands) == (bothRename && turn > 0), qPrintable(when + ": " + box));
        QVERIFY2(!box.contains(QLatin1String("this window took")) || saver == own,
                 qPrintable(when + ": " + box));
        // A move is told by the first save that takes it in, and only then.
        const QString tookMove = QStringLiteral("It moved \"Alpha\" to %1: this window has it there too.")
                                     .arg(toTrash || bothMove ? QStringLiteral("the Trash")
                                          : intoRemoved       ? QStringLiteral("\"Draft\"")
                                                              : QStringLiteral("\"Shelf\""));
        QVERIFY2(box.contains(tookMove) == (moves && turn == (bothMove || intoRemoved ? 2 : 1)),
                 qPrintable(when + ": " + box));
        const QString cannot =
            QStringLiteral("It moved \"Alpha\" to \"Shelf\", where this window cannot put it: "
                           "it stays where this window has it.");
        QVERIFY2(box.contains(cannot) == (intoRemoved && turn == 1), qPrintable(when + ": " + box));
        const QString placeStands =
            QStringLiteral("It moved a document that this window moved too: this "
                           "window's place stands; it had put \"Alpha\" in \"Shelf\".");
        QVERIFY2(box.contains(placeStands) == (bothMove && turn == 1), qPrintable(when + ": " + box));
        // The text this window gathered out of the shelf it removed is
        // moved there in the other window too, which still has the shelf.
        const bool gatheredMoved = inRemoved && !moves && turn == 2;
        if (gatheredMoved)
            QVERIFY2(box.contains(QStringLiteral("It moved \"%1\" to \"Saved by Another Program ")
                                      .arg(QStringLiteral("%1%2").arg(order.at(0)).arg(1))),
                     qPrintable(when + ": " + box));
        QVERIFY2(box.count(QLatin1String("It moved")) ==
                     (box.contains(tookMove) || box.contains(placeStands) || box.contains(cannot) ||
                      gatheredMoved),
                 qPrintable(when + ": " + box));
        if (saver == own && !renames && !moves) {
            const QString last = QStringLiteral("%1%2").arg(order.at(turn - 1)).arg(turn);
            if (inNewFolders)
                QVERIFY2(
                    box.contains(QStringLiteral("It added 2 documents (\"Folder %1\", \"%1\") to \"Draft\", "
                                                "\"Folder %1\": this window has them there too.")
                                     .arg(last)),
                    qPrintable(when + ": " + box));
            else if (inRemoved)
                QVERIFY2(box.contains(QStringLiteral("The document it added is in the folder \"Saved by "
                                                     "Another Program")),
                         qPrintable(when + ": " + box));
            else
                QVERIFY2(box.contains(QStringLiteral("It added \"%1\" to \"Draft\": this window has it there "
                                                     "too.")
                                          .arg(last)),
                         qPrintable(when + ": " + box));
        } else if (inRemoved && !moves && turn == 2) {
            // The folder that gathered its texts there is this one's too.
            QVERIFY2(box.contains(QStringLiteral("It added \"Saved by Another Program ")) &&
                         box.contains(QStringLiteral("\" to \"Research\": this window has it there too.")),
                     qPrintable(when + ": " + box));
        } else {
            QVERIFY2(!box.contains(QLatin1String("It added")), qPrintable(when + ": " + box));
        }
    }
}

void tst_ProjectSavedElsewhere::aVersionTheOtherKeptIsNamed_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<QString>("what"); // what both edit: the project note, or the scene's text or notes
    QTest::addColumn<QString>("how");  // how this window then saves: in place, a backup, or Save As

    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const char *what : {"project note", "text", "notes"}) {
                for (const char *how : {"a save", "a backup", "Save As"})
                    QTest::addRow("this %s, the other %s, both edit the %s, then %s",
                                  thisEarlier ? "earlier build" : "main program",
                                  otherEarlier ? "earlier build" : "main program", what, how)
                        << thisEarlier << otherEarlier << QString::fromLatin1(what)
                        << QString::fromLatin1(how);
            }
        }
    }
}

// This window edits a text and saves; the other edits the same text and
// saves, keeping this window's version beside its own as a text in its
// folder of what another program saved, titled as another program's there.
// The box of this window's next save, in place or as a copy, names that
// version by what it is of (the project note by its title, a scene's text or
// notes by the scene's title) and by the title the other gave it, the one
// both binders show and the project file holds: neither window takes the
// other's title of it as a rename.
void tst_ProjectSavedElsewhere::aVersionTheOtherKeptIsNamed()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(QString, what);
    QFETCH(QString, how);
    const bool saveAs = how == QLatin1String("Save As");
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    useEarlierProjects(true);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->save(true));
    }
    useEarlierProjects(thisEarlier);
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> own(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(own);
    useEarlierProjects(otherEarlier);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> other(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex draft = own->draftFolderIndex();
    QVERIFY(own->rowCount(draft) > 0);
    const int scene = own->identity(own->index(0, 0, draft));
    const QString sceneTitle = own->indexForIdentity(scene).data().toString();
    const int note = own->projectNoteIDs().value(0, -1);
    QVERIFY(note >= 0);
    const QString noteTitle = own->projectNote(note)->metaInformation(QTextDocument::DocumentTitle);
    QVERIFY(!noteTitle.isEmpty());

    // Each window shows what both edit from the start, as read then.
    QList<std::pair<FOLProjectModel *, FOLTextDocument *>> shown;
    for (FOLProjectModel *model : {own.get(), other.get()}) {
        const QModelIndex index = model->indexForIdentity(scene);
        if (what == QLatin1String("text"))
            shown.append({model, model->textDocument(index)});
        else if (what == QLatin1String("notes"))
            shown.append({model, model->notesDocument(index)});
    }
    const auto release = qScopeGuard([&] {
        for (const auto &[model, document] : qAsConst(shown))
            model->releaseDocument(document);
    });
    const auto edit = [&](FOLProjectModel *model, const QString &words) {
        if (what == QLatin1String("project note")) {
            typeAtEnd(model->projectNote(note), words);
            return;
        }
        for (const auto &[holder, document] : qAsConst(shown)) {
            if (holder == model)
                typeAtEnd(document, words);
        }
    };

    useEarlierProjects(thisEarlier);
    edit(own.get(), QStringLiteral(" This window's words."));
    QVERIFY(saveToTheEnd(own.get(), false));
    useEarlierProjects(otherEarlier);
    edit(other.get(), QStringLiteral(" The other's words."));
    QVERIFY(saveToTheEnd(other.get(), false));
    const QString ofTitle = what == QLatin1String("project note") ? noteTitle : sceneTitle;
    // The version it kept holds this window's text: another program's, to it.
    const QString theirs = ofTitle + QStringLiteral(" (as another program saved it, ");
    const QString ours = ofTitle + QStringLiteral(" (as this window saved it, ");
    const auto titledAs = [](FOLProjectModel *model, const QString &start) {
        const QStringList titles = FOLBinderItems::titles(model);
        return titles.filter(QRegularExpression(QStringLiteral("\\A") + QRegularExpression::escape(start)));
    };
    QCOMPARE(titledAs(other.get(), theirs).size(), 1);
    QCOMPARE(titledAs(other.get(), ours).size(), 0);
    const QString keptTitle = titledAs(other.get(), theirs).first();

    useEarlierProjects(thisEarlier);
    const int boxes = m_boxes.size();
    const QModelIndex first = own->index(0, 0, own->draftFolderIndex());
    own->setIncludeInCompile(first, !own->includeInCompile(first));
    const QString copy = m_dir->filePath(QStringLiteral("Copy.folia"));
    if (saveAs)
        QVERIFY2(own->saveAs(copy), qPrintable(m_boxes.join('\n')));
    else if (how == QLatin1String("a backup"))
        QVERIFY2(own->save(copy), qPrintable(m_boxes.join('\n')));
    else
        QVERIFY(saveToTheEnd(own.get(), false));
    const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    const QString of = what == QLatin1String("project note")
                           ? QStringLiteral("the project note \"%1\"").arg(noteTitle)
                           : QStringLiteral("the %1 of the document \"%2\"").arg(what, sceneTitle);
    // This window names it by the same title, in the box and in the binder.
    const QString named =
        QStringLiteral(
            "The version of a text of this window's that it kept, as this window "
            "had saved it, is in the folder \"Saved by Another Program %1\" at the end of the Research: "
            "%2, as \"%3\".")
            .arg(QDate::currentDate().toString(Qt::ISODate), of, keptTitle);
    QVERIFY2(box.contains(named), qPrintable(box));
    QCOMPARE(titledAs(own.get(), ours).size(), 0);
    QCOMPARE(FOLBinderItems::titles(own.get()).count(keptTitle), 1);
    // Its text or notes, which the other program saved over this window's
    // words without taking them in, are kept as its version in turn: this
    // window's words stay as they were shown, and are saved again.
    QCOMPARE(titledAs(own.get(), theirs).size(), what == QLatin1String("project note") ? 1 : 2);
    // The project file names it as the other program did, where this window
    // wrote it and in the project the other has open.
    for (const QString &folder : {own->path(), path}) {
        QFile projectFile(findProjectFile(QDir(folder)));
        QVERIFY(projectFile.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(projectFile.readAll());
        QVERIFY2(written.contains(QStringLiteral("<Title>%1</Title>").arg(keptTitle.toHtmlEscaped())),
                 qPrintable(folder));
        QVERIFY2(!written.contains(QStringLiteral("(as this window saved it")), qPrintable(folder));
    }
    // Nor does either window take the other's title of it as a rename: each
    // keeps naming it as whose version it holds.
    QVERIFY2(!box.contains(QLatin1String("It renamed")), qPrintable(box));
    useEarlierProjects(otherEarlier);
    const int otherBoxes = m_boxes.size();
    other->setIncludeInCompile(other->index(0, 0, other->draftFolderIndex()), true);
    QVERIFY(saveToTheEnd(other.get(), false));
    QCOMPARE(titledAs(other.get(), theirs), QStringList{keptTitle});
    QVERIFY2(!m_boxes.mid(otherBoxes).join('\n').contains(QLatin1String("It renamed")),
             qPrintable(m_boxes.mid(otherBoxes).join('\n')));
    useEarlierProjects(thisEarlier);
    if (!saveAs) {
        const int ownBoxes = m_boxes.size();
        own->setIncludeInCompile(own->index(0, 0, own->draftFolderIndex()), false);
        QVERIFY(saveToTheEnd(own.get(), false));
        QCOMPARE(titledAs(own.get(), ours).size(), 0);
        QCOMPARE(FOLBinderItems::titles(own.get()).count(keptTitle), 1);
        QVERIFY2(!m_boxes.mid(ownBoxes).join('\n').contains(QLatin1String("It renamed")),
                 qPrintable(m_boxes.mid(ownBoxes).join('\n')));
    }
    // After Save As this window is on the copy: the project the other
    // program has open is no longer its own to close there.
    const QString closeIt = QStringLiteral("Close the project in the other program");
    if (saveAs) {
        QVERIFY2(!box.contains(closeIt), qPrintable(box));
        QVERIFY2(
            box.contains(QStringLiteral("This window now works on the copy at %1; the project at %2 is left "
                                        "to the other program")
                             .arg(QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("Copy.folia"))),
                                  QDir::toNativeSeparators(path))),
            qPrintable(box));
    } else {
        QVERIFY2(box.contains(closeIt), qPrintable(box));
    }
}

void tst_ProjectSavedElsewhere::aTitleSharedIsToldApartByItsFile_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<QString>("change"); // what the other does to the second of the two texts
    QTest::addColumn<QString>("titles"); // the two texts' titles
    QTest::addColumn<QString>("told");   // %1: how the box names the second text

    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            const QString programs = QStringLiteral("this %1, the other %2")
                                         .arg(thisEarlier ? "earlier build" : "main program",
                                              otherEarlier ? "earlier build" : "main program");
            for (const char *titles : {"Scene,Scene", ",", "Scene,Other"}) {
                const char *shown = *titles == ',' ? "untitled" : titles;
                QTest::addRow("%s, renames it, %s", qPrintable(programs), shown)
                    << thisEarlier << otherEarlier << "renames" << titles
                    << "It renamed %1 to \"Opening\": this window took that title.";
                QTest::addRow("%s, moves it, %s", qPrintable(programs), shown)
                    << thisEarlier << otherEarlier << "moves" << titles
                    << "It moved %1 to \"Research\": this window has it there too.";
                QTest::addRow("%s, deletes it, %s", qPrintable(programs), shown)
                    << thisEarlier << otherEarlier << "deletes" << titles
                    << "It deleted %1: this window removed it too.";
                // %1 here: the title of the text, %2 what tells it apart.
                QTest::addRow("%s, edits it as this one does, %s", qPrintable(programs), shown)
                    << thisEarlier << otherEarlier << "edits" << titles
                    << "Its version of a document that this window changed too is in the folder \"Saved by "
                       "Another Program \\d{4}-\\d\\d-\\d\\d\" at the end of the Research, as \"%1 \\(as "
                       "another "
                       "program saved it, [^\"]+\\)\"%2\\.";
            }
        }
    }
}

// Two texts of the Draft, of one title or of two. The other program renames,
// moves or deletes the second; this window's next save tells of it. Where
// the other text has that title too (untitled ones are both "Untitled"), the
// box names the text with its file, which tells it apart; a title of its
// own is named alone.
void tst_ProjectSavedElsewhere::aTitleSharedIsToldApartByItsFile()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(QString, change);
    QFETCH(QString, titles);
    QFETCH(QString, told);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    int second = -1;
    {
        // Made by the earlier build, which opens only the projects it makes:
        // both programs open it.
        useEarlierProjects(true);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        const QModelIndex draft = made->draftFolderIndex();
        while (made->rowCount(draft) < 2)
            QVERIFY(made->insertRows(made->rowCount(draft), 1, draft));
        for (int row = 0; row < 2; ++row) {
            const QModelIndex text = made->index(row, 0, draft);
            made->setTitle(text, titles.section(QLatin1Char(','), row, row));
            FOLTextDocument *document = made->textDocument(text);
            typeAtEnd(document, QStringLiteral("Words of text %1.").arg(row + 1));
            made->releaseDocument(document);
        }
        second = made->identity(made->index(1, 0, draft));
        QVERIFY(made->save(true));
    }
    useEarlierProjects(thisEarlier);
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> own(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(own);
    useEarlierProjects(otherEarlier);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> other(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QString title = other->indexForIdentity(second).data().toString();
    if (change == QLatin1String("edits")) {
        // Each window's words in it: this one's not saved yet.
        for (FOLProjectModel *model : {own.get(), other.get()}) {
            FOLTextDocument *document = model->textDocument(model->indexForIdentity(second));
            typeAtEnd(document, model == own.get() ? QStringLiteral(" Ours.") : QStringLiteral(" Theirs."));
            model->releaseDocument(document);
        }
    } else if (change == QLatin1String("renames")) {
        other->setTitle(other->indexForIdentity(second), QStringLiteral("Opening"));
    } else if (change == QLatin1String("moves")) {
        QVERIFY(other->moveIndexes(other->researchFolderIndex(), {other->indexForIdentity(second)}, 0));
    } else {
        QVERIFY(other->moveToTrash({other->indexForIdentity(second)}));
        QVERIFY(other->emptyTrash());
    }
    QVERIFY(saveToTheEnd(other.get(), false));

    useEarlierProjects(thisEarlier);
    const int boxes = m_boxes.size();
    const QModelIndex first = own->index(0, 0, own->draftFolderIndex());
    own->setIncludeInCompile(first, !own->includeInCompile(first));
    QVERIFY(saveToTheEnd(own.get(), false));
    const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    const bool shared = titles.section(QLatin1Char(','), 0, 0) == titles.section(QLatin1Char(','), 1, 1);
    const QString quoted =
        QLatin1Char('"') + (title.isEmpty() ? QStringLiteral("Untitled") : title) + QLatin1Char('"');
    const QString file = docsPathOf(path).filePath(QString::number(second) + QStringLiteral(".rtf"));
    if (change == QLatin1String("edits")) {
        // Its version the other saved, named with the file it is a version of.
        const QRegularExpression version(told.arg(
            QRegularExpression::escape(title.isEmpty() ? QStringLiteral("Untitled") : title),
            shared ? QRegularExpression::escape(QStringLiteral(" (a version of %1)").arg(file)) : QString()));
        QVERIFY2(version.match(box).hasMatch(), qPrintable(version.pattern() + QLatin1Char('\n') + box));
        return;
    }
    const QString named = shared ? QStringLiteral("%1 (%2)").arg(quoted, file) : quoted;
    QVERIFY2(box.contains(told.arg(named)), qPrintable(told.arg(named) + QLatin1Char('\n') + box));
}

void tst_ProjectSavedElsewhere::aProjectFileNotKeptStopsWhatWasUnderWay_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("kind"); // what this window was doing: a save, a backup or Save As
    QTest::addColumn<QString>("stopped");

    const QString save = QStringLiteral("Folianter did not save over it, as it could not keep the other "
                                        "program's version first (%1). Close the project in the other "
                                        "program, then save again.");
    const QString backup = QStringLiteral("Folianter did not make the backup, as it could not keep the other "
                                          "program's version first (%1). Close the project in the other "
                                          "program, then make the backup again.");
    const QString saveAs =
        QStringLiteral("Folianter did not save the project under the new name, as it could "
                       "not keep the other program's version first (%1); this window is "
                       "still on the project. Close the project in the other program, "
                       "then save the project again with Save As.");
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, a save", program) << earlier << "save" << save;
        QTest::addRow("%s, a backup", program) << earlier << "backup" << backup;
        QTest::addRow("%s, Save As", program) << earlier << "Save As" << saveAs;
    }
}

// The other program saved the project file, and this window cannot keep
// that file beside its own (the project's folder takes no new file): what
// this window was doing stops, and the box says which of them it was and
// what to do again, where this window still is.
void tst_ProjectSavedElsewhere::aProjectFileNotKeptStopsWhatWasUnderWay()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, stopped);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    useEarlierProjects(earlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->save(true));
    }
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> own(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(own);
    QVERIFY(saveToTheEnd(own.get(), false));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> other(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex theirs = other->index(0, 0, other->draftFolderIndex());
    QVERIFY(other->setData(theirs, QStringLiteral("Their Title")));
    QVERIFY(saveToTheEnd(other.get(), false));

    const QModelIndex first = own->index(0, 0, own->draftFolderIndex());
    own->setIncludeInCompile(first, !own->includeInCompile(first));
    const QString projectFile = findProjectFile(QDir(path));
    QVERIFY(QFileInfo(projectFile).isFile());
    QFile folder(path);
    const QFile::Permissions permissions = folder.permissions();
    QVERIFY(folder.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const auto writable = qScopeGuard([&] { QFile(path).setPermissions(permissions); });
    const int boxes = m_boxes.size();
    const QString copy = m_dir->filePath(kind == QLatin1String("backup") ? QStringLiteral("Backup.folia")
                                                                         : QStringLiteral("Copy.folia"));
    if (kind == QLatin1String("save"))
        QVERIFY(!saveToTheEnd(own.get(), false));
    else if (kind == QLatin1String("backup"))
        QVERIFY(!own->save(copy));
    else
        QVERIFY(!own->saveAs(copy));
    const QStringList told = m_boxes.mid(boxes);
    const QStringList keptNot = told.filter(QStringLiteral("could not keep the other program's version"));
    QVERIFY2(keptNot.size() == 1, qPrintable(told.join('\n')));
    const QString box = keptNot.first();
    QVERIFY2(
        box.startsWith(QStringLiteral("Project Changed by Another Program\nThe project file %1 was changed "
                                      "by another program since Folianter read it: the project is open in "
                                      "two places. ")
                           .arg(QDir::toNativeSeparators(projectFile))),
        qPrintable(box));
    // The reason is the system's, whatever it says; the rest is the advice.
    const QString before = stopped.section(QStringLiteral("%1"), 0, 0);
    const QString after = stopped.section(QStringLiteral("%1"), 1);
    QVERIFY2(box.contains(before) && box.endsWith(after), qPrintable(box));
    // The window is where it was: on the project, which holds no copy kept.
    QCOMPARE(QDir::cleanPath(own->path()), QDir::cleanPath(path));
    QVERIFY(!QFileInfo::exists(projectFile + QStringLiteral(".other")));
    QVERIFY(!QFileInfo::exists(copy));
}

void tst_ProjectSavedElsewhere::aCopyThatStopsSaysWhatItTookIn_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("saveAs"); // else a backup

    for (const bool earlier : {false, true}) {
        for (const bool saveAs : {false, true})
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program",
                          saveAs ? "Save As" : "a backup")
                << earlier << saveAs;
    }
}

// The other program renamed the scene and wrote into it, as this window
// did; the texts' folder takes no new file, so the other's version of the
// scene cannot be kept, and the copy stops. The window took the other's
// title before it stopped: a box says so, and that no copy was made, as a
// save that stops says what it took in.
void tst_ProjectSavedElsewhere::aCopyThatStopsSaysWhatItTookIn()
{
    QFETCH(bool, earlier);
    QFETCH(bool, saveAs);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    useEarlierProjects(earlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->setData(made->index(0, 0, made->draftFolderIndex()), QStringLiteral("Crossing")));
        QVERIFY(made->save(true));
    }
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> own(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(own);
    QVERIFY(saveToTheEnd(own.get(), false));
    // This window shows the scene, as read before the other's save.
    const QModelIndex scene = own->index(0, 0, own->draftFolderIndex());
    FOLTextDocument *text = own->textDocument(scene);
    const auto release = qScopeGuard([&] { own->releaseDocument(text); });
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> other(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex theirs = other->index(0, 0, other->draftFolderIndex());
    QVERIFY(other->setData(theirs, QStringLiteral("The Crossing")));
    FOLTextDocument *theirText = other->textDocument(theirs);
    typeAtEnd(theirText, QStringLiteral(" Their words."));
    QVERIFY(saveToTheEnd(other.get(), false));
    other->releaseDocument(theirText);

    typeAtEnd(text, QStringLiteral(" This window's words."));
    const QString docs = docsPathOf(path).path();
    const QFile::Permissions permissions = QFile::permissions(docs);
    QVERIFY(QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner));
    const auto writable = qScopeGuard([&] { QFile::setPermissions(docs, permissions); });
    const int boxes = m_boxes.size();
    const QString copy = m_dir->filePath(QStringLiteral("Copy.folia"));
    QVERIFY(saveAs ? !own->saveAs(copy) : !own->save(copy));
    QCOMPARE(QDir::cleanPath(own->path()), QDir::cleanPath(path));
    QCOMPARE(scene.data().toString(), QStringLiteral("The Crossing"));
    const QStringList told = m_boxes.mid(boxes);
    QVERIFY2(told.size() == 1, qPrintable(told.join('\n')));
    const QString box = told.first();
    QVERIFY2(box.startsWith(QStringLiteral("Project Changed by Another Program\n")), qPrintable(box));
    for (const QString &sentence :
         {QStringLiteral("Folianter could not make the copy."),
          QStringLiteral("It renamed \"Crossing\" to \"The Crossing\": this window took that title."),
          QStringLiteral("Close the project in the other program to work on it in one place.")})
        QVERIFY2(box.contains(sentence), qPrintable(box));
}

void tst_ProjectSavedElsewhere::theBoxSaysWhatHappened_data()
{
    QTest::addColumn<bool>("earlier");
    // Who does what, turn by turn: "A:<step>,B:<step>,..."; the steps:
    // scene (words at the end of the scene), note (words in the project
    // note), add (a new text with words), change (a change of the first
    // folder's, so that there is a save), then "save"; "lock" and "unlock"
    // take and give back the texts' folder's writes, and "fails" is a save
    // that must fail, and say nothing of the other program; "rename" gives
    // the scene a title of the window's, and "fails, telling" is a save that
    // must fail after it took the other's title and value of the scene in,
    // and says so in its box (at once, or "in the background").
    QTest::addColumn<QString>("story");
    // What the box of each save says, one entry a save: "-" for no box,
    // else the counts "added versions theirVersions moved noteVersions".
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("apart"); // seconds from one save to the next

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, both edit the scene in turn", program)
            << earlier << "A:scene,A:save,B:scene,B:save,A:scene,A:save,B:scene,B:save"
            << QStringList{"-", "0 1 0 0 0", "0 1 1 0 0", "0 1 1 0 0"} << 3600;
        // The other took this one's change of the folder: the project file
        // it wrote holds nothing this one lacks, and there is nothing to tell.
        QTest::addRow("%s, the other only edits the scene", program)
            << earlier << "A:change,A:save,B:scene,B:save,A:change,A:save"
            << QStringList{"-", "0 0 0 0 0", "-"} << 3600;
        QTest::addRow("%s, the other adds a text", program)
            << earlier << "A:change,A:save,B:add,B:save,A:change,A:save"
            << QStringList{"-", "0 0 0 0 0", "1 0 0 0 0"} << 3600;
        QTest::addRow("%s, both add a text before either saves", program)
            << earlier << "A:add,B:add,A:save,B:save" << QStringList{"-", "1 0 0 1 0"} << 3600;
        QTest::addRow("%s, the other saves its new text before this one adds one", program)
            << earlier << "B:add,B:save,A:add,A:save" << QStringList{"-", "1 0 0 0 0"} << 3600;
        // The save that moved this window's new text off the other's number
        // failed after that (the other's version of the note could not be
        // kept): the next save's box names the move.
        QTest::addRow("%s, both add a text, and the first save after fails", program)
            << earlier << "A:add,B:add,B:note,B:save,A:note,A:lock,A:fails,A:unlock,A:save"
            << QStringList{"-", "1 0 0 1 1"} << 3600;
        // The same, where the other renamed the scene and changed a value
        // of it as well: the window that failed to save shows them as
        // taken, and its box says so; the next save has no more to take.
        QTest::addRow("%s, the other renames and changes the scene, and the save after fails", program)
            << earlier
            << "B:rename,B:change,B:scene,B:note,B:save,A:note,A:lock,A:fails telling,A:unlock,A:save"
            << QStringList{"-", "0 0 0 0 1"} << 3600;
        QTest::addRow(
            "%s, the other renames and changes the scene, and the save after fails in the background",
            program)
            << earlier
            << "B:rename,B:change,B:scene,B:note,B:save,A:note,A:lock,A:fails telling in the background,"
               "A:unlock,A:save"
            << QStringList{"-", "0 0 0 0 1"} << 3600;
        // Saves within one minute: the versions are told apart to the second.
        QTest::addRow("%s, both edit the scene in turn within a minute", program)
            << earlier << "A:scene,A:save,B:scene,B:save,A:scene,A:save,B:scene,B:save"
            << QStringList{"-", "0 1 0 0 0", "0 1 1 0 0", "0 1 1 0 0"} << 10;
        QTest::addRow("%s, both edit the project note in turn within a minute", program)
            << earlier << "A:note,A:save,B:note,B:save,A:note,A:save,B:note,B:save"
            << QStringList{"-", "0 0 0 0 1", "0 0 1 0 1", "0 0 1 0 1"} << 10;
        QTest::addRow("%s, both edit the project note in turn", program)
            << earlier << "A:note,A:save,B:note,B:save,A:note,A:save"
            << QStringList{"-", "0 0 0 0 1", "0 0 1 0 1"} << 3600;
    }
}

// Two programs save one project in turn. The box of each save that meets
// the other's counts what the other program did, and nothing it did not: a
// text it only edited is no text it added, and the version of this window's
// text that it kept is none either. Each version kept of a text or a note
// carries when the other program saved it (its file's time), so that the
// versions of one text kept at several saves are told apart, and the box
// names each under the title it has in the binder.
void tst_ProjectSavedElsewhere::theBoxSaysWhatHappened()
{
    QFETCH(bool, earlier);
    QFETCH(QString, story);
    QFETCH(QStringList, told);
    QFETCH(int, apart);
    useEarlierProjects(earlier);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    const int note = a->projectNoteIDs().value(0, -1);
    QVERIFY(note >= 0);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    const QString sceneTitle = a->indexForIdentity(3).data().toString();
    const QString noteTitle = a->projectNote(note)->metaInformation(QTextDocument::DocumentTitle);
    const QString sceneFile = docsPathOf(path).filePath(QStringLiteral("3.rtf"));
    const QString noteFile =
        filesEntryPath(path, QStringLiteral("ProjectNotes/") + projectNoteFileName(note));
    // Both windows show the scene from the start, as read then.
    QList<std::pair<FOLProjectModel *, FOLTextDocument *>> shownScenes;
    for (FOLProjectModel *model : {a.get(), b.get()})
        shownScenes.append({model, model->textDocument(model->indexForIdentity(3))});
    const auto releaseScenes = qScopeGuard([&] {
        for (const auto &shownScene : qAsConst(shownScenes))
            shownScene.first->releaseDocument(shownScene.second);
    });

    // The sentences of the box, each with what it counts: one, or the
    // number it names.
    const auto countIn = [](const QString &box, const QString &one, const QString &many) {
        if (box.contains(one))
            return 1;
        const QRegularExpressionMatch match = QRegularExpression(many).match(box);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    const auto countsOf = [&](const QString &box) {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(countIn(box, QStringLiteral("The document it added is in the folder"),
                         QStringLiteral("The (\\d+) documents it added are")) +
                 countIn(box, QStringLiteral("It added \""), QStringLiteral("It added (\\d+) documents \\(")))
            .arg(countIn(box, QStringLiteral("Its version of a document that this window changed too"),
                         QStringLiteral("Its versions of (\\d+) documents that")))
            .arg(countIn(box, QStringLiteral("The version of a text of this window's that it kept"),
                         QStringLiteral("The versions of (\\d+) texts of this window's")))
            .arg(countIn(box, QStringLiteral("had each added a document under the same number"),
                         QStringLiteral("this window's (\\d+) documents \\(")))
            .arg(countIn(box, QStringLiteral("Its version of a project note that"),
                         QStringLiteral("Its versions of (\\d+) project notes")));
    };

    // Every version's title, and when the other program saved it as the
    // test set its file's time after each save: a time of its own a save.
    QStringList versionTitles;
    int saves = 0;
    QDateTime savedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    QHash<FOLProjectModel *, QList<QPersistentModelIndex>> added;
    for (const QString &step : story.split(QLatin1Char(','))) {
        FOLProjectModel *model = step.startsWith(QLatin1Char('A')) ? a.get() : b.get();
        const QString who = step.left(1);
        const QString what = step.mid(2);
        if (what == QLatin1String("scene")) {
            typeInScene(model, QStringLiteral(" %1%2.").arg(who).arg(saves));
        } else if (what == QLatin1String("note")) {
            typeAtEnd(model->projectNote(note), QStringLiteral(" %1%2.").arg(who).arg(saves));
        } else if (what == QLatin1String("change")) {
            const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
            model->setIncludeInCompile(first, !model->includeInCompile(first));
        } else if (what == QLatin1String("add")) {
            const QModelIndex draft = model->draftFolderIndex();
            QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
            const QModelIndex item = model->index(model->rowCount(draft) - 1, 0, draft);
            model->setTitle(item, QStringLiteral("Item ") + who);
            FOLTextDocument *text = model->textDocument(item);
            QTextCursor(text).insertText(QStringLiteral("Words of %1.").arg(who));
            model->releaseDocument(text);
            added[model] << item;
        } else if (what == QLatin1String("lock") || what == QLatin1String("unlock")) {
            QVERIFY(QFile::setPermissions(docsPathOf(path).path(),
                                          what == QLatin1String("lock")
                                              ? QFile::ReadOwner | QFile::ExeOwner
                                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        } else if (what == QLatin1String("rename")) {
            model->setTitle(model->indexForIdentity(3), QStringLiteral("Scene of %1").arg(who));
        } else if (what == QLatin1String("fails")) {
            const int boxes = m_boxes.size();
            QVERIFY2(!model->save(true), qPrintable(step));
            QVERIFY2(m_boxes.size() == boxes, qPrintable(step + ": " + m_boxes.join('\n')));
        } else if (what.startsWith(QLatin1String("fails telling"))) {
            const QModelIndex scene = model->indexForIdentity(3);
            const QString before = scene.data().toString();
            const int boxes = m_boxes.size();
            QVERIFY2(!saveToTheEnd(model, what.endsWith(QLatin1String("in the background"))),
                     qPrintable(step));
            // The window shows the other's title and value of the scene...
            const QString theirs = QStringLiteral("Scene of %1").arg(who == QLatin1String("A") ? "B" : "A");
            QCOMPARE(scene.data().toString(), theirs);
            QVERIFY(!model->includeInCompile(scene));
            // ... and the box says that it took them, and that nothing was saved.
            QVERIFY2(m_boxes.size() == boxes + 1, qPrintable(step + ": " + m_boxes.join('\n')));
            const QString box = m_boxes.last();
            for (const QString &sentence :
                 {QStringLiteral("Folianter could not save the project: on disk it is still as the other "
                                 "program saved it."),
                  QStringLiteral("It renamed \"%1\" to \"%2\": this window took that title.")
                      .arg(before, theirs),
                  QStringLiteral("It gave \"%1\" \"Included in Draft\" off: this window took that.")
                      .arg(theirs)})
                QVERIFY2(box.contains(sentence), qPrintable(sentence + "\n" + box));
        } else {
            const int boxes = m_boxes.size();
            QVERIFY2(model->save(true),
                     qPrintable(step + ": " + model->saveErrors().join(QLatin1Char('\n'))));
            const QString expected = told.value(saves);
            const QString when = QStringLiteral("save %1 (%2)").arg(saves + 1).arg(who);
            if (expected == QLatin1String("-")) {
                QVERIFY2(m_boxes.size() == boxes, qPrintable(when + ": " + m_boxes.join('\n')));
            } else {
                QVERIFY2(m_boxes.size() == boxes + 1, qPrintable(when + ": " + m_boxes.join('\n')));
                const QString box = m_boxes.last();
                QVERIFY2(countsOf(box) == expected, qPrintable(when + ": " + countsOf(box) + "\n" + box));
                // The versions this save kept, named in the box as the
                // binder shows them, each with the time of the other's save.
                const QDateTime theirs = savedAt.addSecs(-apart);
                QStringList kept;
                for (const QString &title : FOLBinderItems::titles(model)) {
                    if (!keptVersionOf(title).first.isNull() && !versionTitles.contains(title))
                        kept << title;
                }
                const int versions = expected.section(QLatin1Char(' '), 1, 1).toInt() +
                                     expected.section(QLatin1Char(' '), 4, 4).toInt();
                QVERIFY2(kept.size() == versions, qPrintable(when + ": " + kept.join('|')));
                for (const QString &title : qAsConst(kept)) {
                    const auto [of, at] = keptVersionOf(title);
                    QVERIFY2(of == sceneTitle || of == noteTitle, qPrintable(title));
                    // To the minute where that tells it apart.
                    QVERIFY2(at == theirs || (at == theirs.addSecs(-theirs.time().second()) &&
                                              title.endsWith(at.toString(QStringLiteral("HH:mm)")))),
                             qPrintable(title));
                    QVERIFY2(box.contains(QStringLiteral("as \"%1\".").arg(title)), qPrintable(box));
                }
                versionTitles << kept;
                // The version of this window's text that the other kept is
                // named by what it is of (the scene's text, or the project
                // note) and by the title the other gave it, the one the
                // binder shows.
                if (expected.section(QLatin1Char(' '), 2, 2).toInt() == 1) {
                    const QString named =
                        story.contains(QLatin1String("scene"))
                            ? QStringLiteral(
                                  "as this window had saved it, is in the folder \"Saved by Another "
                                  "Program %1\" at the end of the Research: the text of the document \"%2\", "
                                  "as \"%2 (as "
                                  "another program saved it, ")
                                  .arg(QDate::currentDate().toString(Qt::ISODate), sceneTitle)
                            : QStringLiteral(
                                  "as this window had saved it, is in the folder \"Saved by Another "
                                  "Program %1\" at the end of the Research: the project note \"%2\", as \"%2 "
                                  "(as another "
                                  "program saved it, ")
                                  .arg(QDate::currentDate().toString(Qt::ISODate), noteTitle);
                    QVERIFY2(box.contains(named), qPrintable(when + ": " + box));
                }
            }
            // What this save wrote of the texts both edit carries a time of
            // its own, as when the other's save is an hour after this one.
            for (const QString &file : {sceneFile, noteFile}) {
                QFile written(file);
                if (!written.exists())
                    continue;
                QVERIFY(written.open(QIODevice::ReadWrite));
                QVERIFY(written.setFileTime(savedAt, QFileDevice::FileModificationTime));
            }
            savedAt = savedAt.addSecs(apart);
            ++saves;
        }
    }
    QCOMPARE(saves, told.size());
    // All the versions kept are told apart.
    QStringList distinct = versionTitles;
    distinct.removeDuplicates();
    QCOMPARE(distinct, versionTitles);
    // Each item added keeps a number of its own in both windows.
    if (added.value(a.get()).size() == 1 && added.value(b.get()).size() == 1)
        QVERIFY(a->identity(added.value(a.get()).first()) != b->identity(added.value(b.get()).first()));
}

void tst_ProjectSavedElsewhere::aShownTextFollowsTheOthersSaves_data()
{
    QTest::addColumn<QString>("order");  // who types into the scene and saves, turn by turn
    QTest::addColumn<QString>("reader"); // how the other one shows the scene meanwhile
    QTest::addColumn<bool>("comesBack"); // the other's window comes to the front, else it saves

    for (const char *order : {"ABAB", "BABA"}) {
        for (const char *reader : {"unedited", "edited", "read in part"}) {
            for (const bool comesBack : {true, false})
                QTest::addRow("%s, %s, %s", order, reader, comesBack ? "comes back" : "saves")
                    << order << reader << comesBack;
        }
    }
}

// Both programs show the scene throughout; they take turns typing into it
// and saving. The other one, as it comes back to its window or at its next
// save, shows the scene as the disk holds it when it did not edit it since
// it read or wrote it; what it edited, or read only in part, stays as it
// is. Whatever either saved is in the project at the end, and a text shown
// unedited leaves no version of the other's behind when typed into later.
void tst_ProjectSavedElsewhere::aShownTextFollowsTheOthersSaves()
{
    QFETCH(QString, order);
    QFETCH(QString, reader);
    QFETCH(bool, comesBack);
    const bool edits = reader == QLatin1String("edited");
    const bool inPart = reader == QLatin1String("read in part");
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> first(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(first);
        FOLTextDocument *scene = first->textDocument(first->indexForIdentity(3));
        QTextCursor cursor(scene);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        cursor.insertText(QStringLiteral("Heading"));
        cursor.insertBlock(QTextBlockFormat());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("First words "), bold);
        cursor.insertText(QStringLiteral("and the middle of the scene, which runs on."), QTextCharFormat());
        first->releaseDocument(scene);
        QVERIFY(first->save(true));
    }
    const QString sceneFile = QDir(path).filePath(QStringLiteral("Files/Docs/3.rtf"));
    if (inPart) {
        QFile file(sceneFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        file.close();
        const int cut = stored.indexOf("the middle");
        QVERIFY(cut > 0);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(stored.left(cut)) == cut);
        file.close();
    }

    FOLProjectFolderFormat formats[2];
    std::unique_ptr<FOLProjectModel> models[2];
    FOLTextDocument *shown[2] = {};
    for (int p = 0; p < 2; ++p) {
        models[p].reset(formats[p].openProjectFolder(path, QString(), nullptr));
        QVERIFY(models[p]);
        shown[p] = models[p]->textDocument(models[p]->indexForIdentity(3));
        QVERIFY(shown[p]);
        QCOMPARE(shown[p]->toPlainText().contains(QLatin1String("runs on.")), !inPart);
    }
    const auto release = qScopeGuard([&] {
        for (int p = 0; p < 2; ++p)
            models[p]->releaseDocument(shown[p]);
    });
    // Whether each one's scene holds all its file held when last read or
    // written by it: one read in part does from its own first save on.
    bool whole[2] = {!inPart, !inPart};
    QStringList everSaved; // the scene as each save left it on disk
    for (int turn = 0; turn < order.size(); ++turn) {
        const int s = order.at(turn) == QLatin1Char('A') ? 0 : 1;
        const int r = 1 - s;
        const QString name = QStringLiteral("%1%2").arg(order.at(turn)).arg(turn + 1);
        if (edits)
            typeAtEnd(shown[r],
                      QStringLiteral(" Unsaved of %1 at %2.").arg(r == 0 ? 'A' : 'B').arg(turn + 1));
        typeAtEnd(shown[s], QStringLiteral(" %1.").arg(name));
        const int boxesBefore = m_boxes.size();
        QVERIFY2(models[s]->save(true), qPrintable(name));
        // Whether its save kept the other's text as a version, not taking it in.
        const bool keptTheOthers =
            m_boxes.mid(boxesBefore).join('\n').contains(QStringLiteral("Its version of a document"));
        whole[s] = true;
        everSaved << shown[s]->toPlainText();
        QCOMPARE(QFileInfo(sceneFile).exists(), true);

        const QString before = shown[r]->toPlainText();
        const bool unedited = shown[r]->unchanged();
        const QModelIndex readerScene = models[r]->indexForIdentity(3);
        const int sessionWords = models[r]->sessionWordCount(readerScene);
        QCOMPARE(unedited, !edits);
        if (comesBack)
            models[r]->showDocumentsSavedElsewhere();
        else
            QVERIFY2(models[r]->save(true), qPrintable(name));
        const QString where = name + QStringLiteral(", the other: ");
        // Words the other saved here that this save wrote over without
        // taking them in stay shown there, as an edit to be saved again.
        const bool held = unedited && whole[r] && keptTheOthers && shown[r]->toPlainText() == before &&
                          before != shown[s]->toPlainText();
        if (held) {
            if (comesBack) {
                QVERIFY(!shown[r]->unchanged());
                QVERIFY2(models[r]->isModified(), qPrintable(where));
            } else {
                FOLProjectFolderFormat readFormat;
                std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
                QVERIFY(read);
                QCOMPARE(read->plainText(read->indexForIdentity(3)), before);
            }
        } else if (unedited && whole[r]) {
            // As the disk holds it, formats and all, and as read: unedited.
            FOLProjectFolderFormat readFormat;
            std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
            QVERIFY(read);
            FOLTextDocument *onDisk = read->textDocument(read->indexForIdentity(3));
            QVERIFY2(shown[r]->toHtml() == onDisk->toHtml(), qPrintable(where + shown[r]->toPlainText()));
            read->releaseDocument(onDisk);
            QCOMPARE(shown[r]->toPlainText(), shown[s]->toPlainText());
            QVERIFY(shown[r]->unchanged());
            QVERIFY2(!models[r]->isModified(), qPrintable(where));
            // No undo brings back the words the other program replaced.
            QVERIFY(!shown[r]->isUndoAvailable());
            // Nor are the other's words counted as written in this session.
            QCOMPARE(models[r]->sessionWordCount(readerScene), sessionWords);
        } else {
            QVERIFY2(shown[r]->toPlainText() == before, qPrintable(where + shown[r]->toPlainText()));
        }
        if (!comesBack)
            everSaved << shown[r]->toPlainText();
    }

    // Each text either saved is in the project, as the scene or as a
    // version of it; texts shown unedited made no versions.
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    const QStringList texts = textsOf(read.get());
    // (Every edit adds at the end: a later text begins with the earlier.)
    for (const QString &text : qAsConst(everSaved)) {
        const auto startsIt = [&text](const QString &onDisk) { return onDisk.startsWith(text); };
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), startsIt),
                 qPrintable(text + " not in " + texts.join('|')));
    }
    const QString boxes = m_boxes.join('\n');
    QVERIFY2(boxes.contains(QStringLiteral("Its version of a document")) == (edits || inPart),
             qPrintable(boxes));
    if (!edits && !inPart) {
        QCOMPARE(
            read->plainText(read->indexForIdentity(3)),
            QStringLiteral("Heading\nFirst words and the middle of the scene, which runs on. %1 %2 %3 %4")
                .arg(QStringLiteral("%1%2.").arg(order.at(0)).arg(1),
                     QStringLiteral("%1%2.").arg(order.at(1)).arg(2),
                     QStringLiteral("%1%2.").arg(order.at(2)).arg(3),
                     QStringLiteral("%1%2.").arg(order.at(3)).arg(4)));
    }
}

void tst_ProjectSavedElsewhere::aShownTextKeepsEachViewsPlace_data()
{
    QTest::addColumn<QString>("what");   // the scene's text, notes or synopsis, or a project note
    QTest::addColumn<QString>("reader"); // how the other window shows it meanwhile
    QTest::addColumn<bool>("comesBack"); // the other's window comes to the front, else it saves
    QTest::addColumn<bool>("shorter");   // the saved text ends before the reader's cursor

    for (const char *what : {"text", "item notes", "synopsis", "project note"}) {
        for (const char *reader : {"unedited", "edited", "read in part"}) {
            for (const bool comesBack : {true, false}) {
                for (const bool shorter : {false, true})
                    QTest::addRow("%s, %s, %s, %s", what, reader, comesBack ? "comes back" : "saves",
                                  shorter ? "cut shorter" : "added to")
                        << what << reader << comesBack << shorter;
            }
        }
    }
}

// One program shows a text in an editor, its cursor and selection in the
// middle and the view scrolled down; the other program changes the text
// and saves. As the first comes back to its window, or at its own save,
// the text unedited there shows what the other saved: its cursor stays at
// the same place (at the end of a text now shorter), the view scrolled as
// it was, and nothing is edited or can be undone. One edited there, or
// read only in part, stays as it is, and so do its cursor and view. The
// same for the item's text, notes and synopsis and for a project note.
void tst_ProjectSavedElsewhere::aShownTextKeepsEachViewsPlace()
{
    QFETCH(QString, what);
    QFETCH(QString, reader);
    QFETCH(bool, comesBack);
    QFETCH(bool, shorter);
    const bool edits = reader == QLatin1String("edited");
    const bool inPart = reader == QLatin1String("read in part");
    const bool note = what == QLatin1String("project note");
    const auto lines = [](const QString &words, int count) {
        QStringList lines;
        for (int n = 1; n <= count; ++n)
            lines << QStringLiteral("%1 %2, café.").arg(words).arg(n);
        return lines.join(QLatin1Char('\n'));
    };
    const QString first = lines(QStringLiteral("Line as first saved"), 60);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    int noteID = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex scene = model->indexForIdentity(3);
        FOLTextDocument *text = model->textDocument(scene);
        FOLTextDocument *notes = model->notesDocument(scene);
        QTextCursor(text).insertText(first);
        QTextCursor(notes).insertText(first);
        model->setSynopsis(scene, first);
        noteID = model->addProjectNote(QStringLiteral("Research"));
        QTextCursor(model->projectNote(noteID)).insertText(first);
        model->releaseDocument(text);
        model->releaseDocument(notes);
        QVERIFY(model->save(true));
    }
    const QDir docs(QDir(path).filePath(QStringLiteral("Files/Docs")));
    const QString fileName =
        note ? QDir(path).filePath(QStringLiteral("Files/ProjectNotes/") + projectNoteFileName(noteID))
        : what == QLatin1String("text")       ? docs.filePath(QStringLiteral("3.rtf"))
        : what == QLatin1String("item notes") ? docs.filePath(QStringLiteral("3_notes.rtf"))
                                              : docs.filePath(QStringLiteral("3_synopsis.txt"));
    QVERIFY2(QFileInfo(fileName).isFile(), qPrintable(fileName));
    if (inPart) {
        // Rich text cut short; a synopsis that ends within a letter.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray stored = file.readAll();
        file.close();
        if (what == QLatin1String("synopsis")) {
            stored += "\xC3";
        } else {
            const int cut = stored.indexOf("Line as first saved 40");
            QVERIFY(cut > 0);
            stored.truncate(cut);
        }
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(stored), qint64(stored.size()));
        file.close();
    }

    FOLProjectFolderFormat formats[2];
    std::unique_ptr<FOLProjectModel> models[2];
    FOLTextDocument *held[2] = {};
    QTextDocument *shown[2] = {};
    for (int p = 0; p < 2; ++p) {
        models[p].reset(formats[p].openProjectFolder(path, QString(), nullptr));
        QVERIFY(models[p]);
        held[p] = what == QLatin1String("item notes")
                      ? models[p]->notesDocument(models[p]->indexForIdentity(3))
                      : models[p]->textDocument(models[p]->indexForIdentity(3));
        QVERIFY(held[p]);
        shown[p] = note                                ? models[p]->projectNote(noteID)
                   : what == QLatin1String("synopsis") ? held[p]->item()->synopsisDocument
                                                       : held[p];
        QVERIFY(shown[p]);
    }
    const auto release = qScopeGuard([&] {
        for (int p = 0; p < 2; ++p)
            models[p]->releaseDocument(held[p]);
    });
    const bool rich = what != QLatin1String("synopsis");
    QTextDocument *theirs = shown[0];
    QTextDocument *ours = shown[1];
    // (A synopsis read in part has all its lines but for a letter.)
    QCOMPARE(ours->toPlainText().contains(QLatin1String("first saved 60,")), !inPart || !rich);
    QCOMPARE(FOLProjectFolderFormat::partialRead(ours).fileName.isEmpty(), !inPart);

    // This window's views, as in a window split in two: the cursor in line
    // 20 with a word selected and scrolled well down in one, in line 35 and
    // scrolled to the end in the other. A synopsis is plain text.
    const bool plain = qobject_cast<QPlainTextDocumentLayout *>(ours->documentLayout());
    struct View
    {
        std::unique_ptr<QTextEdit> rich;
        std::unique_ptr<QPlainTextEdit> plain;
        QAbstractScrollArea *area() const
        {
            return rich ? static_cast<QAbstractScrollArea *>(rich.get()) : plain.get();
        }
        QTextCursor cursor() const { return rich ? rich->textCursor() : plain->textCursor(); }
        void setCursor(const QTextCursor &cursor) const
        {
            if (rich)
                rich->setTextCursor(cursor);
            else
                plain->setTextCursor(cursor);
        }
        int scrolled() const { return area()->verticalScrollBar()->value(); }
        int anchor = 0;
        int position = 0;
        int scroll = 0;
    };
    View views[2];
    const int lineStarts[2] = {20, 35};
    for (int v = 0; v < 2; ++v) {
        View &view = views[v];
        if (plain) {
            view.plain = std::make_unique<QPlainTextEdit>();
            view.plain->setDocument(ours);
        } else {
            view.rich = std::make_unique<QTextEdit>();
            view.rich->setDocument(ours);
        }
        view.area()->resize(320, 160);
        view.area()->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.area()));
        const int at = ours->toPlainText().indexOf(QStringLiteral("first saved %1,").arg(lineStarts[v]));
        QVERIFY(at > 0);
        QTextCursor cursor(ours);
        cursor.setPosition(at);
        cursor.setPosition(at + 5, QTextCursor::KeepAnchor);
        view.setCursor(cursor);
        QScrollBar *scrollBar = view.area()->verticalScrollBar();
        QVERIFY(scrollBar->maximum() > 20);
        scrollBar->setValue(v == 0 ? scrollBar->maximum() / 2 : scrollBar->maximum());
    }
    if (edits) {
        QTextCursor typed(ours);
        typed.movePosition(QTextCursor::End);
        typed.insertText(QStringLiteral(" Typed here."));
    }
    const QString before = ours->toPlainText();
    for (View &view : views) {
        view.anchor = view.cursor().anchor();
        view.position = view.cursor().position();
        view.scroll = view.scrolled();
    }
    QVERIFY(views[0].anchor != views[1].anchor);
    QVERIFY(views[0].scroll != views[1].scroll);

    // The other program's words: a first line of its own and more at the
    // end, or only the first few lines, which end before the cursor.
    {
        QTextCursor cursor(theirs);
        if (shorter) {
            cursor.select(QTextCursor::Document);
            cursor.insertText(lines(QStringLiteral("Their short line"), 3));
        } else {
            cursor.insertText(QStringLiteral("Their first line.\n"));
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral("\nTheir last line."));
        }
        if (what == QLatin1String("synopsis"))
            models[0]->setSynopsis(models[0]->indexForIdentity(3), theirs->toPlainText());
    }
    QVERIFY(models[0]->save(true));
    const QString saved = theirs->toPlainText();

    if (comesBack)
        models[1]->showDocumentsSavedElsewhere();
    else
        QVERIFY(models[1]->save(true));
    if (!edits && !inPart) {
        QCOMPARE(ours->toPlainText(), saved);
        QVERIFY(!ours->isModified());
        QVERIFY(!ours->isUndoAvailable());
        QVERIFY(!models[1]->isModified());
        const int last = ours->characterCount() - 1;
        for (const View &view : views) {
            QCOMPARE(view.cursor().anchor(), qMin(view.anchor, last));
            QCOMPARE(view.cursor().position(), qMin(view.position, last));
            QCOMPARE(view.scrolled(), qMin(view.scroll, view.area()->verticalScrollBar()->maximum()));
            if (shorter)
                QCOMPARE(view.cursor().position(), last);
            else
                QVERIFY(view.scrolled() > 0);
        }
    } else {
        QCOMPARE(ours->toPlainText(), before);
        for (const View &view : views) {
            QCOMPARE(view.cursor().anchor(), view.anchor);
            QCOMPARE(view.cursor().position(), view.position);
            QCOMPARE(view.scrolled(), view.scroll);
        }
    }

    // Saved now (again), this window keeps what the other saved: as it is
    // where it was shown unedited, as a version beside this window's where
    // not; nothing of it is lost either way.
    if (comesBack)
        QVERIFY(models[1]->save(true));
    for (View &view : views) {
        view.rich.reset();
        view.plain.reset();
    }
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    const QModelIndex scene = read->indexForIdentity(3);
    QString onDisk;
    if (note) {
        onDisk = read->projectNote(noteID)->toPlainText();
    } else if (what == QLatin1String("item notes")) {
        FOLTextDocument *notes = read->notesDocument(scene);
        onDisk = notes->toPlainText();
        read->releaseDocument(notes);
    } else {
        onDisk = what == QLatin1String("text") ? read->plainText(scene) : read->synopsisText(scene);
    }
    const QString boxes = m_boxes.join('\n');
    if (!edits && !inPart) {
        // No version of it kept beside it: nothing doubled. (The box may
        // still say that the other program changed the project file.)
        QCOMPARE(onDisk, saved);
        QVERIFY2(!boxes.contains(QLatin1String("Its version of")), qPrintable(boxes));
    } else if (edits) {
        // The writer's words are saved, and the other's kept beside them.
        QCOMPARE(onDisk, before);
        QVERIFY2(boxes.contains(QLatin1String("Its version of")), qPrintable(boxes));
    } else {
        // Read in part and never edited here: never saved over theirs.
        QCOMPARE(onDisk, saved);
    }
}

void tst_ProjectSavedElsewhere::theOthersProjectFileIsKeptOnlyForWhatTheSaveLeavesOut_data()
{
    QTest::addColumn<QString>("programs"); // A's and B's
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("story");
    QTest::addColumn<QString>("kept"); // at each save: y, the other's project file is kept aside

    const struct
    {
        const char *name;
        const char *story;
        const char *kept;
    } stories[] = {
        {"the other only adds, renames and moves",
         "A:add,A:save,B:rename,B:save,A:shelf,A:add,A:save,B:add,B:type,B:save,A:rename,A:save,B:save",
         "nnnnnn"},
        {"both add an item before either saves", "A:add,B:add,A:save,B:save,A:add,A:save,B:save", "nnnn"},
        {"both rename the same item", "A:rename,B:rename,A:save,B:save,A:save,B:save", "nynn"},
        {"both move the same item", "A:shelf,B:trash,A:save,B:save,A:save,B:save", "nynn"},
        // A label the other gave is taken in: nothing of its file is left out.
        {"the other gives an item a label", "A:label,A:save,B:type,B:save,A:save,B:save,A:save", "nnnnn"},
        // An order only the other changed is taken in; where both changed
        // one, this window's stands.
        {"the other reorders the Draft", "A:order,A:save,B:add,B:save,A:save,B:save,A:save", "nnnnn"},
        {"both reorder the Draft", "A:order,B:reorder,A:save,B:save,A:save,B:save", "nynn"},
        // As a crash or a full disk may leave it.
        {"the other's project file is cut short", "A:save,B:add,B:save,B:cut,A:save,B:save", "nnyn"},
    };
    for (const char *programs : {"main/main", "main/early", "early/main"}) {
        for (const bool inBackground : {false, true}) {
            for (const auto &story : stories)
                QTest::addRow("%s, %s, saved %s", programs, story.name,
                              inBackground ? "in the background" : "at once")
                    << programs << inBackground << story.story << story.kept;
        }
    }
}

// Two programs (either may be the earlier build) take turns on one project.
// A save that meets the other's project file takes in what it can; it keeps
// that file aside, names it in its box, only when the file holds something
// the save lacks and this window never knew: a title or a place that both
// gave an item (this window's stands), a label or an order the save does not
// take in. What the other only added, renamed or moved is all in the save,
// and no copy is kept; a copy that was there before stays as it was.
void tst_ProjectSavedElsewhere::theOthersProjectFileIsKeptOnlyForWhatTheSaveLeavesOut()
{
    QFETCH(QString, programs);
    QFETCH(bool, inBackground);
    QFETCH(QString, story);
    QFETCH(QString, kept);
    const bool earlier[2] = {programs.startsWith(QLatin1String("early")),
                             programs.endsWith(QLatin1String("early"))};
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    // Made by the earlier build when either is: its project file is named
    // after the folder, which the main program finds too.
    useEarlierProjects(earlier[0] || earlier[1]);
    int alpha = -1;
    int beta = -1;
    int shelf = -1;
    int ownText[2] = {-1, -1};
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        const QModelIndex draft = made->draftFolderIndex();
        QVERIFY(made->insertRows(made->rowCount(draft), 3, draft));
        alpha = made->identity(made->index(made->rowCount(draft) - 3, 0, draft));
        beta = made->identity(made->index(made->rowCount(draft) - 2, 0, draft));
        shelf = made->identity(made->index(made->rowCount(draft) - 1, 0, draft));
        made->setTitle(made->indexForIdentity(alpha), QStringLiteral("Alpha"));
        made->setTitle(made->indexForIdentity(beta), QStringLiteral("Beta"));
        made->setTitle(made->indexForIdentity(shelf), QStringLiteral("Shelf"));
        made->setType(made->indexForIdentity(shelf), BinderItemType::Folder);
        // A text each types into before it saves.
        QVERIFY(made->insertRows(made->rowCount(draft), 2, draft));
        ownText[0] = made->identity(made->index(made->rowCount(draft) - 2, 0, draft));
        ownText[1] = made->identity(made->index(made->rowCount(draft) - 1, 0, draft));
        QVERIFY(made->save(true));
    }
    // The main program gives a project that the earlier build made the
    // standard collections, which the earlier build's save leaves out.
    if (!earlier[0] || !earlier[1]) {
        useEarlierProjects(false);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(opened);
        QVERIFY(opened->save(true));
    }
    const QStringList projectFiles = QDir(path).entryList({QStringLiteral("*.foliax")}, QDir::Files);
    QCOMPARE(projectFiles.size(), 1);
    const QString projectFile = QDir(path).filePath(projectFiles.first());
    const auto bytesOf = [](const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto keptFiles = [&path] {
        QStringList names = QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    };
    // A copy an earlier session kept.
    const QString earlierCopy = projectFile + QStringLiteral(".other");
    const QByteArray earlierBytes = bytesOf(projectFile).replace("Alpha", "Alpha as it was");
    {
        QFile file(earlierCopy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlierBytes), earlierBytes.size());
    }

    std::unique_ptr<FOLProjectFolderFormat> formats[2];
    std::unique_ptr<FOLProjectModel> models[2];
    QByteArray seen[2];
    for (int p = 0; p < 2; ++p) {
        useEarlierProjects(earlier[p]);
        formats[p] = std::make_unique<FOLProjectFolderFormat>();
        models[p].reset(formats[p]->openProjectFolder(path, QString(), nullptr));
        QVERIFY(models[p]);
        // The main program gives a project made by the earlier build the
        // standard collections: that is its change, saved at its first save.
        seen[p] = bytesOf(projectFile);
    }
    int saves = 0;
    int added = 0;
    const QStringList steps = story.split(QLatin1Char(','));
    for (const QString &step : steps) {
        const int p = step.startsWith(QLatin1Char('A')) ? 0 : 1;
        const QString name = step.left(1);
        const QString what = step.mid(2);
        const QString when = QStringLiteral("%1 (save %2)").arg(step).arg(saves + 1);
        FOLProjectModel *model = models[p].get();
        useEarlierProjects(earlier[p]);
        const QModelIndex draft = model->draftFolderIndex();
        if (what == QLatin1String("add")) {
            QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
            const QModelIndex item = model->index(model->rowCount(draft) - 1, 0, draft);
            model->setTitle(item, QStringLiteral("Added by %1 %2").arg(name).arg(++added));
            FOLTextDocument *document = model->textDocument(item);
            QTextCursor(document).insertText(QStringLiteral("Words of %1 %2.").arg(name).arg(added));
            model->releaseDocument(document);
        } else if (what == QLatin1String("rename")) {
            model->setTitle(model->indexForIdentity(alpha),
                            QStringLiteral("Alpha by %1 %2").arg(name).arg(saves));
        } else if (what == QLatin1String("shelf")) {
            QVERIFY(model->moveIndexes(model->indexForIdentity(shelf), {model->indexForIdentity(alpha)}, 0));
        } else if (what == QLatin1String("trash")) {
            QVERIFY(model->moveToTrash({model->indexForIdentity(alpha)}));
        } else if (what == QLatin1String("label")) {
            model->setLabelID(model->indexForIdentity(alpha), 1);
        } else if (what == QLatin1String("order")) {
            QVERIFY(model->moveIndexes(draft, {model->indexForIdentity(beta)}, 0));
        } else if (what == QLatin1String("reorder")) {
            QVERIFY(model->moveIndexes(draft, {model->indexForIdentity(shelf)}, 0));
        } else if (what == QLatin1String("type")) {
            typeInScene(model, QStringLiteral(" %1.").arg(name));
        } else if (what == QLatin1String("cut")) {
            // Its project file, as that program last wrote it, ends half-way.
            const QByteArray whole = bytesOf(projectFile);
            QFile file(projectFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(whole.left(whole.size() / 2)), qint64(whole.size() / 2));
            file.close();
            seen[p] = bytesOf(projectFile);
            // The other program, finding documents no list names, dates each
            // by its files: as they would be when written in the second the
            // item was made (else the two programs take them for two items,
            // and the next save keeps the other's project file aside too).
            const QDir docs = docsPathOf(path);
            for (const QString &entry : docs.entryList(QDir::Files)) {
                const int ID = entry.section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0).toInt();
                const BinderItem *item = model->itemForIndex(model->indexForIdentity(ID));
                if (ID <= 0 || !item || !item->created.isValid())
                    continue;
                QFile dated(docs.filePath(entry));
                QVERIFY(dated.open(QIODevice::ReadWrite));
                QVERIFY(dated.setFileTime(item->created, QFileDevice::FileModificationTime));
            }
        } else {
            QCOMPARE(what, QStringLiteral("save"));
            // Always something to save.
            FOLTextDocument *own = model->textDocument(model->indexForIdentity(ownText[p]));
            typeAtEnd(own, QStringLiteral(" %1.").arg(saves));
            model->releaseDocument(own);
            const QByteArray theirs = bytesOf(projectFile);
            const bool changedElsewhere = theirs != seen[p];
            const QStringList keptBefore = keptFiles();
            const int boxes = m_boxes.size();
            QVERIFY2(saveToTheEnd(model, inBackground), qPrintable(when));
            QVERIFY2(!model->isModified(), qPrintable(when));
            seen[p] = bytesOf(projectFile);
            const bool keptNow = kept.at(saves++) == QLatin1Char('y');
            // A box only where the other saved something, and one that
            // names what it saved, or what was kept aside.
            QVERIFY2(m_boxes.size() <= boxes + (changedElsewhere ? 1 : 0),
                     qPrintable(when + ": " + m_boxes.mid(boxes).join('\n')));
            QVERIFY2(!m_boxes.mid(boxes).join('\n').contains(
                         QLatin1String("as this window shows it. Close the project")),
                     qPrintable(when + ": " + m_boxes.mid(boxes).join('\n')));
            QVERIFY2(m_boxes.size() > boxes || !keptNow, qPrintable(when));
            const QString box = m_boxes.size() > boxes ? m_boxes.last() : QString();
            const QStringList keptAfter = keptFiles();
            if (keptNow) {
                // One more, of the other's bytes, named in the box.
                QCOMPARE(keptAfter.size(), keptBefore.size() + 1);
                QString copy;
                for (const QString &one : keptAfter) {
                    if (!keptBefore.contains(one))
                        copy = QDir(path).filePath(one);
                }
                QVERIFY2(box.contains(QStringLiteral("was kept as %1").arg(QDir::toNativeSeparators(copy))),
                         qPrintable(when + ": " + box));
                QVERIFY2(bytesOf(copy) == theirs, qPrintable(when));
            } else {
                QVERIFY2(keptAfter == keptBefore, qPrintable(when + ": " + keptAfter.join(' ')));
                QVERIFY2(!box.contains(QStringLiteral(".other")), qPrintable(when + ": " + box));
                if (!box.isEmpty())
                    QVERIFY2(box.contains(QStringLiteral("saved the project as this window shows it.")),
                             qPrintable(when + ": " + box));
            }
            QVERIFY2(bytesOf(earlierCopy) == earlierBytes, qPrintable(when));
        }
    }
    QCOMPARE(saves, kept.size());
    // Every text either saved is on disk, under the title its item has.
    useEarlierProjects(earlier[0]);
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    const QStringList texts = textsOf(read.get());
    for (int n = 1; n <= added; ++n)
        QVERIFY2(
            texts.filter(QRegularExpression(QStringLiteral("\\AWords of [AB] %1\\.\\z").arg(n))).size() == 1,
            qPrintable(texts.join('|')));
}

void tst_ProjectSavedElsewhere::listsAndOrdersOfBothStay_data()
{
    QTest::addColumn<QString>("programs"); // A's and B's
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("order"); // who saves, turn by turn: the first is "the other"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("here");     // what this window changed before its save
    QTest::addColumn<QString>("expected"); // after its save, besides what stays as it was
    QTest::addColumn<QStringList>("told"); // in its box
    QTest::addColumn<bool>("keptAside");   // the other's project file, at that save

    const QString took = QStringLiteral("It changed the order of the documents in \"Draft\": this window "
                                        "took that order.");
    const QString renamed =
        QStringLiteral("It changed the keyword \"Dawn\" to \"Daybreak\": this window took that.");
    const auto removedToo = [](const QString &what) {
        return QStringLiteral("It removed %1 from the project: this window removed it too.").arg(what);
    };
    const QString addedOmega = QStringLiteral("It added \"Omega\" to \"Draft\"");
    const auto notTaken = [](const QString &what) {
        return QStringLiteral("It gave \"Omega\" %1, where this window changed that too: this window's stands.")
            .arg(what);
    };
    const auto keptHere = [](const QString &what) {
        return QStringLiteral("It removed %1, which this window changed or gave a document since: this "
                              "window keeps it.")
            .arg(what);
    };
    const struct
    {
        const char *kind;
        const char *here;
        QString expected;
        QStringList told;
        bool keptAside;
    } rows[] = {
        // The other puts Gamma first in the Draft.
        {"order", "the same", "draft=Beta,Untitled,Alpha,Gamma",
         {QStringLiteral("It changed the order of the documents in \"Draft\", which this window changed too: "
                         "this window's order stands.")},
         true},
        {"order", "something else", "draft=Gamma,Untitled,Alpha,Delta,Beta", {took}, false},
        {"order", "nothing", "draft=Gamma,Untitled,Alpha,Beta", {took}, false},
        // The other renames Dawn (Alpha's) to Daybreak.
        {"keyword rename", "the same", "keywords=Dusk,Sunrise;Alpha keywords=Sunrise",
         {QStringLiteral("It renamed the keyword \"Dawn\", which this window renamed too: this window named "
                         "it \"Sunrise\"; the other program named it \"Daybreak\". The project keeps "
                         "\"Sunrise\".")},
         true},
        {"keyword rename", "something else",
         "keywords=Daybreak,Nightfall;Alpha keywords=Daybreak;Beta keywords=Nightfall", {renamed}, false},
        {"keyword rename", "nothing", "keywords=Daybreak,Dusk;Alpha keywords=Daybreak", {renamed}, false},
        // This one gives Beta Dawn as well: no rename of its own, and Beta
        // keeps the keyword under its new title.
        {"keyword rename", "gives it", "keywords=Daybreak,Dusk;Alpha keywords=Daybreak;Beta keywords=Daybreak,Dusk",
         {renamed}, false},
        // The other gives Beta Dawn, which this one renames: Beta has it under its new title.
        {"keyword given", "renames it", "keywords=Daybreak,Dusk;Alpha keywords=Daybreak;Beta keywords=Daybreak,Dusk",
         {QStringLiteral("It gave \"Beta\" the keywords \"Dusk\", \"Daybreak\": this window took that.")},
         false},
        // The other gives Beta Dawn, which this one removes: that stands.
        {"keyword given", "removes it", "keywords=Dusk;Alpha keywords=;Beta keywords=Dusk",
         {QStringLiteral("It gave \"Beta\" the keywords \"Dusk\", \"Dawn\", where this window changed that "
                         "too: this window's stands.")},
         true},
        // The other removes Dawn: Alpha loses it.
        {"keyword removal", "the same", "Alpha keywords=;Beta keywords=Dawn,Dusk",
         {keptHere(QStringLiteral("the keyword \"Dawn\"")),
          QStringLiteral("It gave \"Alpha\" no keywords: this window took that.")},
         false},
        {"keyword removal", "something else", "keywords=;Alpha keywords=;Beta keywords=",
         {removedToo(QStringLiteral("the keyword \"Dawn\""))}, false},
        {"keyword removal", "nothing", "keywords=Dusk;Alpha keywords=",
         {removedToo(QStringLiteral("the keyword \"Dawn\""))}, false},
        // The other removes Red: Alpha has no label there.
        {"label removal", "the same", "Alpha label=;Beta label=Red",
         {keptHere(QStringLiteral("the label \"Red\""))}, false},
        {"label removal", "something else", "labels=;Alpha label=;Gamma label=",
         {removedToo(QStringLiteral("the label \"Red\""))}, false},
        {"label removal", "nothing", "labels=Blue;Alpha label=", {removedToo(QStringLiteral("the label \"Red\""))},
         false},
        {"status removal", "the same", "Alpha status=;Beta status=Rough",
         {keptHere(QStringLiteral("the status \"Rough\""))}, false},
        {"status removal", "something else", "statuses=;Alpha status=;Gamma status=",
         {removedToo(QStringLiteral("the status \"Rough\""))}, false},
        {"status removal", "nothing", "statuses=Final;Alpha status=",
         {removedToo(QStringLiteral("the status \"Rough\""))}, false},
        // The items keep their values of a field that goes.
        {"field removal", "the same", "Beta fields=Mood:tense",
         {keptHere(QStringLiteral("the metadata field \"Mood\""))}, false},
        {"field removal", "something else", "fields=",
         {removedToo(QStringLiteral("the metadata field \"Mood\""))}, false},
        {"field removal", "nothing", "fields=Weather", {removedToo(QStringLiteral("the metadata field \"Mood\""))},
         false},
        {"completion removal", "the same", "completions=Camelot", {}, false},
        {"completion removal", "something else", "completions=",
         {removedToo(QStringLiteral("the completion \"Avalon\""))}, false},
        {"completion removal", "nothing", "completions=Camelot",
         {removedToo(QStringLiteral("the completion \"Avalon\""))}, false},
        // The other adds Green (Spare, Pace, Tintagel) and gives it Beta.
        {"label added", "the same", "labels=Blue,Green,Red,Teal;Beta label=Teal",
         {QStringLiteral("It added the label \"Green\" to the project: this window has it too."),
          QStringLiteral("It gave \"Beta\" the label \"Green\", where this window changed that too: this "
                         "window's stands.")},
         true},
        {"label added", "something else", "labels=Blue,Green,Red,Teal;Beta label=Green",
         {QStringLiteral("It added the label \"Green\" to the project: this window has it too.")}, false},
        {"label added", "nothing", "labels=Blue,Green,Red;Beta label=Green",
         {QStringLiteral("It added the label \"Green\" to the project: this window has it too.")}, false},
        {"status added", "the same", "statuses=Final,Revised,Rough,Spare;Beta status=Revised",
         {QStringLiteral("It added the status \"Spare\" to the project: this window has it too."),
          QStringLiteral("It gave \"Beta\" the status \"Spare\", where this window changed that too: this "
                         "window's stands.")},
         true},
        {"status added", "something else", "statuses=Final,Revised,Rough,Spare;Beta status=Spare",
         {QStringLiteral("It added the status \"Spare\" to the project: this window has it too.")}, false},
        {"status added", "nothing", "statuses=Final,Rough,Spare;Beta status=Spare",
         {QStringLiteral("It added the status \"Spare\" to the project: this window has it too.")}, false},
        {"field added", "the same", "fields=Mood,Pace,Weather;Beta fields=Pace:fast",
         {QStringLiteral("It changed the metadata field \"Pace\", which this window changed too: this "
                         "window's stands."),
          QStringLiteral("It gave \"Beta\" \"Pace\" \"slow\", where this window changed that too: this "
                         "window's stands.")},
         true},
        {"field added", "something else", "fields=Mood,Pace,Tone,Weather;Beta fields=Pace:slow",
         {QStringLiteral("It added the metadata field \"Pace\" to the project: this window has it too.")}, false},
        {"field added", "nothing", "fields=Mood,Pace,Weather;Beta fields=Pace:slow",
         {QStringLiteral("It added the metadata field \"Pace\" to the project: this window has it too.")}, false},
        {"completion added", "the same", "completions=Avalon,Camelot,Tintagel", {}, false},
        {"completion added", "something else", "completions=Avalon,Camelot,Lyonesse,Tintagel",
         {QStringLiteral("It added the completion \"Tintagel\" to the project: this window has it too.")}, false},
        {"completion added", "nothing", "completions=Avalon,Camelot,Tintagel",
         {QStringLiteral("It added the completion \"Tintagel\" to the project: this window has it too.")}, false},
        // The other adds Omega to the Draft and gives it Dawn (Red, Rough,
        // a value of Mood); this one renames or removes that, before the
        // other's save or after it (saved first), or changes nothing. The
        // new scene carries what this window has under its title; a
        // removal here stands, and is told, unless it was saved before the
        // other gave Omega that value, where the other kept it for Omega
        // and this window takes that.
        {"keyword on a new scene", "renames it", "keywords=Dusk,Hero;Alpha keywords=Hero;Omega keywords=Hero",
         {addedOmega}, false},
        {"keyword on a new scene", "renames it, saved first",
         "keywords=Dusk,Hero;Alpha keywords=Hero;Omega keywords=Hero", {addedOmega}, false},
        {"keyword on a new scene", "removes it", "keywords=Dusk;Alpha keywords=;Omega keywords=",
         {addedOmega, notTaken(QStringLiteral("the keyword \"Dawn\""))}, true},
        {"keyword on a new scene", "removes it, saved first", "keywords=Dawn,Dusk;Alpha keywords=;Omega keywords=Dawn",
         {addedOmega, QStringLiteral("It added the keyword \"Dawn\" to the project")}, false},
        {"keyword on a new scene", "nothing", "Omega keywords=Dawn", {addedOmega}, false},
        {"label on a new scene", "renames it", "labels=Blue,Crimson;Alpha label=Crimson;Omega label=Crimson",
         {addedOmega}, false},
        {"label on a new scene", "renames it, saved first",
         "labels=Blue,Crimson;Alpha label=Crimson;Omega label=Crimson", {addedOmega}, false},
        {"label on a new scene", "removes it", "labels=Blue;Alpha label=;Omega label=",
         {addedOmega, notTaken(QStringLiteral("the label \"Red\""))}, true},
        {"label on a new scene", "removes it, saved first", "labels=Blue,Red;Alpha label=;Omega label=Red",
         {addedOmega, QStringLiteral("It added the label \"Red\" to the project")}, false},
        {"label on a new scene", "nothing", "Omega label=Red", {addedOmega}, false},
        {"status on a new scene", "renames it",
         "statuses=Final,Sketch;Alpha status=Sketch;Omega status=Sketch", {addedOmega}, false},
        {"status on a new scene", "renames it, saved first",
         "statuses=Final,Sketch;Alpha status=Sketch;Omega status=Sketch", {addedOmega}, false},
        {"status on a new scene", "removes it", "statuses=Final;Alpha status=;Omega status=",
         {addedOmega, notTaken(QStringLiteral("the status \"Rough\""))}, true},
        {"status on a new scene", "removes it, saved first",
         "statuses=Final,Rough;Alpha status=;Omega status=Rough",
         {addedOmega, QStringLiteral("It added the status \"Rough\" to the project")}, false},
        {"status on a new scene", "nothing", "Omega status=Rough", {addedOmega}, false},
        // A field is named by its name, and never renamed; its values stay
        // with the items when it goes.
        {"field on a new scene", "removes it", "fields=Weather;Omega fields=Mood:calm",
         {addedOmega, notTaken(QStringLiteral("the metadata field \"Mood\""))}, false},
        {"field on a new scene", "removes it, saved first", "fields=Mood,Weather;Omega fields=Mood:calm",
         {addedOmega, QStringLiteral("It added the metadata field \"Mood\" to the project")}, false},
        {"field on a new scene", "nothing", "Omega fields=Mood:calm", {addedOmega}, false},
        // A collection's items are taken one by one.
        {"collection on a new scene", "renames it", "collections=First Act:Alpha,Omega",
         {addedOmega, QStringLiteral("It changed the collection \"First Act\": this window took that.")}, false},
        {"collection on a new scene", "renames it, saved first", "collections=First Act:Alpha,Omega",
         {addedOmega, QStringLiteral("It changed the collection \"First Act\": this window took that.")}, false},
        {"collection on a new scene", "removes it", "collections=",
         {addedOmega, notTaken(QStringLiteral("a place in the collection \"Act One\""))}, true},
        {"collection on a new scene", "removes it, saved first", "collections=Act One:Alpha,Omega",
         {addedOmega, QStringLiteral("It added the collection \"Act One\" to the project")}, false},
        {"collection on a new scene", "nothing", "collections=Act One:Alpha,Omega",
         {addedOmega, QStringLiteral("It changed the collection \"Act One\": this window took that.")}, false},
    };
    for (const char *programs : {"main/main", "main/early", "early/main"}) {
        for (const bool inBackground : {false, true}) {
            for (const char *order : {"ABAB", "BABA"}) {
                for (const auto &row : rows)
                    QTest::addRow("%s, saved %s, %s, %s, this one changes %s", programs,
                                  inBackground ? "in the background" : "at once", order, row.kind, row.here)
                        << programs << inBackground << order << row.kind << row.here << row.expected << row.told
                        << row.keptAside;
            }
        }
    }
}

namespace {

// The collections with the item of ID put in "Act One" (C-1).
QList<FOLCollectionMetaData> inActOne(QList<FOLCollectionMetaData> collections, int ID)
{
    for (FOLCollectionMetaData &collection : collections) {
        if (collection.ID == QLatin1String("C-1"))
            collection.binderIDs << ID;
    }
    return collections;
}

// The lists of a project and what its three texts hold of them, each as
// "name=value": the Draft's order, the keywords, labels, statuses, fields
// and completions, each text's keywords, label, status and field values.
QMap<QString, QString> listsOf(FOLProjectModel *model, const QHash<QString, int> &IDs)
{
    const auto sorted = [](QStringList list) {
        list.sort();
        return list.join(QLatin1Char(','));
    };
    QMap<QString, QString> lists;
    QStringList draft;
    const QModelIndex parent = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(parent); ++row)
        draft << model->index(row, 0, parent).data().toString();
    lists.insert(QStringLiteral("draft"), draft.join(QLatin1Char(',')));
    QStringList keywords;
    const FOLKeywordModel *keywordModel = model->keywordModel();
    QList<QModelIndex> open{QModelIndex()};
    while (!open.isEmpty()) {
        const QModelIndex at = open.takeLast();
        for (int row = 0; row < keywordModel->rowCount(at); ++row) {
            keywords << keywordModel->title(keywordModel->index(row, 0, at));
            open << keywordModel->index(row, 0, at);
        }
    }
    lists.insert(QStringLiteral("keywords"), sorted(keywords));
    QStringList labels;
    for (const Label &label : model->labels()) {
        if (label.ID >= 0)
            labels << label.title;
    }
    lists.insert(QStringLiteral("labels"), sorted(labels));
    QStringList statuses;
    for (const Status &status : model->statusItems()) {
        if (status.ID >= 0)
            statuses << status.title;
    }
    lists.insert(QStringLiteral("statuses"), sorted(statuses));
    QStringList fields;
    for (const MetaDataField &field : model->metaDataFields())
        fields << field.ID;
    lists.insert(QStringLiteral("fields"), sorted(fields));
    lists.insert(QStringLiteral("completions"), sorted(model->autoCompleteList()));
    // The writer's collections, each "title:its items' titles".
    QStringList collections;
    for (const FOLCollectionMetaData &collection : model->collections()) {
        if (collection.type != CollectionType::Arbitrary)
            continue;
        QStringList items;
        for (int ID : collection.binderIDs)
            items << model->indexForIdentity(ID).data().toString();
        collections << collection.title + QLatin1Char(':') + sorted(items);
    }
    collections.sort();
    lists.insert(QStringLiteral("collections"), collections.join(QLatin1Char('|')));
    for (auto it = IDs.cbegin(); it != IDs.cend(); ++it) {
        const QModelIndex index = model->indexForIdentity(*it);
        const BinderItem *item = model->itemForIndex(index);
        if (!item)
            continue;
        lists.insert(it.key() + QStringLiteral(" keywords"), sorted(model->keywordTitles(index)));
        lists.insert(it.key() + QStringLiteral(" label"), model->label(index).ID < 0 ? QString()
                                                                                     : model->label(index).title);
        lists.insert(it.key() + QStringLiteral(" status"),
                     model->status(index).ID < 0 ? QString() : model->status(index).title);
        QStringList values;
        for (auto value = item->customMetaData.cbegin(); value != item->customMetaData.cend(); ++value)
            values << value.key() + QLatin1Char(':') + *value;
        lists.insert(it.key() + QStringLiteral(" fields"), sorted(values));
    }
    return lists;
}

QString shown(const QMap<QString, QString> &lists)
{
    QStringList lines;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + *it;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Two programs (either may be the earlier build) take turns on one project;
// the first of the order (the other) changes the order of the Draft, renames
// or removes a keyword, removes or adds a label, status, field or
// completion; the second changes the same thing, something else of the
// same kind, or nothing, then saves. What only the other changed is taken
// in; where both changed one thing, this window's stands; the box says
// which; the other's project file is kept aside only when this window did
// not take all of it. After every save, in the window that saved and
// opened again from disk; by the last save both windows agree.
void tst_ProjectSavedElsewhere::listsAndOrdersOfBothStay()
{
    QFETCH(QString, programs);
    QFETCH(bool, inBackground);
    QFETCH(QString, order);
    QFETCH(QString, kind);
    QFETCH(QString, here);
    QFETCH(QString, expected);
    QFETCH(QStringList, told);
    QFETCH(bool, keptAside);
    const bool earlier[2] = {programs.startsWith(QLatin1String("early")),
                             programs.endsWith(QLatin1String("early"))};
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    useEarlierProjects(earlier[0] || earlier[1]);
    QHash<QString, int> IDs;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        const QModelIndex draft = made->draftFolderIndex();
        QVERIFY(made->insertRows(made->rowCount(draft), 3, draft));
        const QStringList titles{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
        for (int n = 0; n < 3; ++n) {
            const QModelIndex index = made->index(made->rowCount(draft) - 3 + n, 0, draft);
            made->setTitle(index, titles.at(n));
            IDs.insert(titles.at(n), made->identity(index));
        }
        const auto item = [&](const char *title) { return made->indexForIdentity(IDs.value(title)); };
        made->setKeywordTitles(item("Alpha"), {QStringLiteral("Dawn")});
        made->setKeywordTitles(item("Beta"), {QStringLiteral("Dusk")});
        made->setLabels({Label(0, QStringLiteral("Red"), Qt::red), Label(1, QStringLiteral("Blue"), Qt::blue)});
        made->setLabelID(item("Alpha"), 0);
        made->setLabelID(item("Gamma"), 1);
        made->setStatusItems({Status(0, QStringLiteral("Rough")), Status(1, QStringLiteral("Final"))});
        made->setStatusID(item("Alpha"), 0);
        made->setStatusID(item("Gamma"), 1);
        MetaDataField mood;
        mood.ID = QStringLiteral("Mood");
        mood.color = QColor(1, 2, 3);
        MetaDataField weather;
        weather.ID = QStringLiteral("Weather");
        weather.color = QColor(4, 5, 6);
        made->setMetaDataFields({mood, weather});
        made->itemForIndex(item("Alpha"))->customMetaData.insert(QStringLiteral("Mood"), QStringLiteral("calm"));
        made->itemForIndex(item("Gamma"))->customMetaData.insert(QStringLiteral("Weather"), QStringLiteral("rain"));
        made->setAutoCompleteList({QStringLiteral("Avalon"), QStringLiteral("Camelot")});
        if (kind.startsWith(QLatin1String("collection"))) {
            FOLCollectionMetaData actOne(CollectionType::Arbitrary, QStringLiteral("C-1"), QColor(1, 2, 3));
            actOne.title = QStringLiteral("Act One");
            actOne.binderIDs << IDs.value(QStringLiteral("Alpha"));
            made->setCollections(made->collections() << actOne);
        }
        made->markProjectAsModified(true);
        QVERIFY(made->save(true));
    }
    // The main program gives a project that the earlier build made the
    // standard collections: saved here, before either window opens it.
    if (!earlier[0] || !earlier[1]) {
        useEarlierProjects(false);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(opened);
        QVERIFY(opened->save(true));
    }
    std::unique_ptr<FOLProjectFolderFormat> formats[2];
    std::unique_ptr<FOLProjectModel> models[2];
    for (int p = 0; p < 2; ++p) {
        useEarlierProjects(earlier[p]);
        formats[p] = std::make_unique<FOLProjectFolderFormat>();
        models[p].reset(formats[p]->openProjectFolder(path, QString(), nullptr));
        QVERIFY(models[p]);
    }
    QMap<QString, QString> lists = listsOf(models[0].get(), IDs);
    QCOMPARE(shown(listsOf(models[1].get(), IDs)), shown(lists));
    QCOMPARE(lists.value(QStringLiteral("draft")), QStringLiteral("Untitled,Alpha,Beta,Gamma"));
    QCOMPARE(lists.value(QStringLiteral("Gamma label")), QStringLiteral("Blue"));
    const int otherOne = order.at(0) == QLatin1Char('A') ? 0 : 1;
    // The scene the other adds, in the Draft's end, with nothing of its own
    // but what the row names.
    const bool newScene = kind.endsWith(QLatin1String("on a new scene"));
    if (newScene) {
        lists.insert(QStringLiteral("draft"), lists.value(QStringLiteral("draft")) + QStringLiteral(",Omega"));
        for (const char *value : {"keywords", "label", "status", "fields"})
            lists.insert(QStringLiteral("Omega ") + QLatin1String(value), QString());
    }
    const QStringList changes = expected.split(QLatin1Char(';'));
    for (const QString &change : changes) {
        QVERIFY2(lists.contains(change.section(QLatin1Char('='), 0, 0)), qPrintable(change));
        lists.insert(change.section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));
    }
    const auto keptFiles = [&path] {
        return QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden);
    };
    const QString projectFile =
        QDir(path).filePath(QDir(path).entryList({QStringLiteral("*.foliax")}, QDir::Files).value(0));
    const auto bytesOf = [&projectFile] {
        QFile file(projectFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray seen[2] = {bytesOf(), bytesOf()};

    // A label or a status: the other adds one and gives it Beta, or removes
    // the first (Alpha's); this one adds one of its own (and gives it Beta
    // where it changes the same), or gives Beta the first, or removes the
    // second (Gamma's).
    const auto changeList = [&](auto entries, const auto &make, const auto &setEntries, const auto &giveBeta,
                                bool other, const char *theirs, const char *ours) {
        using Entry = typename decltype(entries)::value_type;
        const bool same = here == QLatin1String("the same");
        int next = 0;
        for (const Entry &entry : qAsConst(entries))
            next = std::max(next, entry.ID + 1);
        if (kind.endsWith(QLatin1String("added"))) {
            entries << make(next, QLatin1String(other ? theirs : ours));
            setEntries(entries);
            if (other || same)
                giveBeta(next);
        } else if (!other && same) {
            giveBeta(0);
        } else {
            entries.erase(std::find_if(entries.begin(), entries.end(),
                                       [other](const Entry &entry) { return entry.ID == (other ? 0 : 1); }));
            setEntries(entries);
        }
    };
    // What each changes: the other at its first turn, this one at its first.
    const auto change = [&](FOLProjectModel *model, bool other) {
        const auto item = [&](const char *title) { return model->indexForIdentity(IDs.value(title)); };
        const QModelIndex draft = model->draftFolderIndex();
        FOLKeywordModel *keywords = model->keywordModel();
        const bool same = here == QLatin1String("the same");
        if (!other && here == QLatin1String("nothing"))
            return true;
        if (newScene && other) {
            if (!model->insertRows(model->rowCount(draft), 1, draft))
                return false;
            const QModelIndex omega = model->index(model->rowCount(draft) - 1, 0, draft);
            model->setTitle(omega, QStringLiteral("Omega"));
            IDs.insert(QStringLiteral("Omega"), model->identity(omega));
            if (kind.startsWith(QLatin1String("keyword")))
                model->setKeywordTitles(omega, {QStringLiteral("Dawn")});
            else if (kind.startsWith(QLatin1String("label")))
                model->setLabelID(omega, 0);
            else if (kind.startsWith(QLatin1String("status")))
                model->setStatusID(omega, 0);
            else if (kind.startsWith(QLatin1String("collection")))
                model->setCollections(inActOne(model->collections(), model->identity(omega)));
            else
                model->itemForIndex(omega)->customMetaData.insert(QStringLiteral("Mood"), QStringLiteral("calm"));
            model->markProjectAsModified(true);
            return true;
        }
        if (newScene) {
            const bool renames = here.startsWith(QLatin1String("renames"));
            if (kind.startsWith(QLatin1String("keyword"))) {
                const QModelIndex dawn = keywords->indexForTitle(QStringLiteral("Dawn"));
                return renames ? keywords->setTitle(dawn, QStringLiteral("Hero")) : keywords->removeKeyword(dawn);
            }
            if (kind.startsWith(QLatin1String("label"))) {
                QList<Label> labels = model->labels();
                const auto red = std::find_if(labels.begin(), labels.end(),
                                              [](const Label &label) { return label.ID == 0; });
                if (renames)
                    red->title = QStringLiteral("Crimson");
                else
                    labels.erase(red);
                model->setLabels(labels);
            } else if (kind.startsWith(QLatin1String("collection"))) {
                QList<FOLCollectionMetaData> collections = model->collections();
                const auto actOne =
                    std::find_if(collections.begin(), collections.end(), [](const FOLCollectionMetaData &one) {
                        return one.ID == QLatin1String("C-1");
                    });
                if (renames)
                    actOne->title = QStringLiteral("First Act");
                else
                    collections.erase(actOne);
                model->setCollections(collections);
                model->markProjectAsModified(true);
            } else if (kind.startsWith(QLatin1String("status"))) {
                QList<Status> statuses = model->statusItems();
                const auto rough = std::find_if(statuses.begin(), statuses.end(),
                                                [](const Status &status) { return status.ID == 0; });
                if (renames)
                    rough->title = QStringLiteral("Sketch");
                else
                    statuses.erase(rough);
                model->setStatusItems(statuses);
            } else {
                QList<MetaDataField> fields = model->metaDataFields();
                fields.removeAt(0);
                model->setMetaDataFields(fields);
                model->markProjectAsModified(true);
            }
            return true;
        }
        if (kind == QLatin1String("order")) {
            if (other)
                return model->moveIndexes(draft, {item("Gamma")}, 0);
            if (same)
                return model->moveIndexes(draft, {item("Beta")}, 0);
            if (!model->insertRows(item("Alpha").row() + 1, 1, draft))
                return false;
            model->setTitle(model->index(item("Alpha").row() + 1, 0, draft), QStringLiteral("Delta"));
        } else if (kind == QLatin1String("keyword given")) {
            if (!other && here == QLatin1String("removes it"))
                return keywords->removeKeyword(keywords->indexForTitle(QStringLiteral("Dawn")));
            if (!other)
                return keywords->setTitle(keywords->indexForTitle(QStringLiteral("Dawn")),
                                          QStringLiteral("Daybreak"));
            model->setKeywordTitles(item("Beta"), {QStringLiteral("Dusk"), QStringLiteral("Dawn")});
        } else if (kind == QLatin1String("keyword rename")) {
            if (!other && here == QLatin1String("gives it")) {
                model->setKeywordTitles(item("Beta"), {QStringLiteral("Dusk"), QStringLiteral("Dawn")});
                return true;
            }
            const char *from = other || same ? "Dawn" : "Dusk";
            const char *to = other ? "Daybreak" : same ? "Sunrise" : "Nightfall";
            return keywords->setTitle(keywords->indexForTitle(QLatin1String(from)), QLatin1String(to));
        } else if (kind == QLatin1String("keyword removal")) {
            if (!other && same)
                model->setKeywordTitles(item("Beta"), {QStringLiteral("Dusk"), QStringLiteral("Dawn")});
            else
                return keywords->removeKeyword(keywords->indexForTitle(other ? QStringLiteral("Dawn")
                                                                             : QStringLiteral("Dusk")));
        } else if (kind.startsWith(QLatin1String("label"))) {
            changeList(
                model->labels(), [](int ID, const QString &title) { return Label(ID, title, Qt::green); },
                [model](const QList<Label> &labels) { model->setLabels(labels); },
                [model, &item] (int ID) { model->setLabelID(item("Beta"), ID); }, other, "Green", "Teal");
        } else if (kind.startsWith(QLatin1String("status"))) {
            changeList(
                model->statusItems(), [](int ID, const QString &title) { return Status(ID, title); },
                [model](const QList<Status> &statuses) { model->setStatusItems(statuses); },
                [model, &item](int ID) { model->setStatusID(item("Beta"), ID); }, other, "Spare", "Revised");
        } else if (kind == QLatin1String("field removal") || kind == QLatin1String("field added")) {
            QList<MetaDataField> fields = model->metaDataFields();
            BinderItem *beta = model->itemForIndex(item("Beta"));
            if (kind == QLatin1String("field added")) {
                MetaDataField field;
                field.ID = QLatin1String(other || same ? "Pace" : "Tone");
                field.color = other ? QColor(7, 8, 9) : QColor(9, 8, 7);
                fields << field;
                if (other || same)
                    beta->customMetaData.insert(QStringLiteral("Pace"), QLatin1String(other ? "slow" : "fast"));
            } else if (!other && same) {
                beta->customMetaData.insert(QStringLiteral("Mood"), QStringLiteral("tense"));
            } else {
                fields.removeAt(other ? 0 : 1);
            }
            model->setMetaDataFields(fields);
            model->markProjectAsModified(true);
        } else {
            QStringList completions = model->autoCompleteList();
            if (kind == QLatin1String("completion added"))
                completions << QLatin1String(other || same ? "Tintagel" : "Lyonesse");
            else
                completions.removeAll(QLatin1String(other || same ? "Avalon" : "Camelot"));
            model->setAutoCompleteList(completions);
            model->markProjectAsModified(true);
        }
        return true;
    };

    // This one's change saved before the other's turn, which read the
    // project before it.
    const bool savedFirst = here.endsWith(QLatin1String(", saved first"));
    if (savedFirst) {
        const int p = 1 - otherOne;
        useEarlierProjects(earlier[p]);
        QVERIFY(change(models[p].get(), false));
        QVERIFY(saveToTheEnd(models[p].get(), inBackground));
        seen[p] = bytesOf();
    }
    for (int turn = 0; turn < order.size(); ++turn) {
        const int p = order.at(turn) == QLatin1Char('A') ? 0 : 1;
        FOLProjectModel *saver = models[p].get();
        useEarlierProjects(earlier[p]);
        const QString when = QStringLiteral("turn %1 (%2)").arg(turn + 1).arg(order.at(turn));
        if (turn < 2 && !(savedFirst && p != otherOne))
            QVERIFY2(change(saver, p == otherOne), qPrintable(when));
        // Always something to save.
        typeInScene(saver, QStringLiteral(" %1.").arg(turn));
        const int boxes = m_boxes.size();
        const QStringList keptBefore = keptFiles();
        const bool changedElsewhere = bytesOf() != seen[p];
        // The other's first save changes the project file; a later one may
        // write it as this window did, once each took in all of the other's.
        if (turn == 1)
            QVERIFY2(changedElsewhere, qPrintable(when));
        QVERIFY2(saveToTheEnd(saver, inBackground), qPrintable(when));
        QVERIFY2(!saver->isModified(), qPrintable(when));
        seen[p] = bytesOf();
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        // Only the lines that differ, as the window has them and as expected.
        const auto differing = [&lists, &IDs](FOLProjectModel *model) {
            const QMap<QString, QString> now = listsOf(model, IDs);
            QStringList lines;
            for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
                if (now.value(it.key()) != *it)
                    lines << it.key() + QLatin1Char('=') + now.value(it.key()) + QStringLiteral(" in place of ") + *it;
            }
            return lines.join(QLatin1Char('\n'));
        };
        if (turn > 0) {
            QVERIFY2(shown(listsOf(saver, IDs)) == shown(lists), qPrintable(when + ": " + differing(saver)));
            QVERIFY2(shown(listsOf(read.get(), IDs)) == shown(lists),
                     qPrintable(when + ", on disk: " + differing(read.get())));
        }
        const QStringList box = m_boxes.mid(boxes);
        // A box only where the other saved something, and one that names
        // what it saved: never one that says only that the file changed.
        QVERIFY2(box.size() <= (changedElsewhere ? 1 : 0), qPrintable(when + ": " + box.join('\n')));
        QVERIFY2(!box.join('\n').contains(QLatin1String("as this window shows it. Close the project")),
                 qPrintable(when + ": " + box.join('\n')));
        if (turn == 1)
            QVERIFY2(box.size() == (told.isEmpty() && !keptAside ? 0 : 1), qPrintable(when + ": " + box.join('\n')));
        const QStringList keptAfter = keptFiles();
        if (turn != 1 || box.isEmpty()) {
            QVERIFY2(keptAfter == keptBefore, qPrintable(when + ": " + box.join('\n')));
            continue;
        }
        for (const QString &line : told)
            QVERIFY2(box.first().contains(line), qPrintable(when + ": " + line + "\n" + box.first()));
        // Nothing is called added that nobody added.
        if (std::none_of(told.cbegin(), told.cend(),
                         [](const QString &line) { return line.startsWith(QLatin1String("It added")); }))
            QVERIFY2(!box.first().contains(QLatin1String("It added")), qPrintable(when + ": " + box.first()));
        QVERIFY2((keptAfter.size() == keptBefore.size() + 1) == keptAside, qPrintable(when + ": " + box.first()));
        QVERIFY2(box.first().contains(QLatin1String(".other")) == keptAside, qPrintable(when + ": " + box.first()));
    }
}

void tst_ProjectSavedElsewhere::theDefaultNoteOfBothIsOneNote_data()
{
    QTest::addColumn<QString>("programs");  // A's and B's
    QTest::addColumn<QString>("typing");    // who types into the note each made as it opened
    QTest::addColumn<QStringList>("notes"); // in both and on disk after each save
    QTest::addColumn<int>("toldInB");       // boxes of B's save that tell of a note A added
    QTest::addColumn<int>("toldInA");       // the same of A's save after B's

    for (const char *programs : {"main/main", "main/early", "early/main"}) {
        QTest::addRow("%s, neither types", programs) << programs << "" << QStringList{"General: "} << 0 << 0;
        QTest::addRow("%s, this window types", programs)
            << programs << "B" << QStringList{"General: Words of B."} << 0 << 0;
        QTest::addRow("%s, the other types", programs)
            << programs << "A" << QStringList{"General: Words of A."} << 1 << 0;
        QTest::addRow("%s, both type", programs)
            << programs << "AB" << QStringList{"General: Words of A.", "General: Words of B."} << 1 << 1;
    }
}

// A project without project notes, opened by two programs (either may be
// the earlier build): each gives it an empty note "General" as it opens it.
// A saves, then B, then A again. The two untouched notes are one, which no
// box calls a note the other added; a note the writer typed into takes the
// place of the other's untouched one; where both typed, each is a note of
// its own, and each program's box tells of the other's.
void tst_ProjectSavedElsewhere::theDefaultNoteOfBothIsOneNote()
{
    QFETCH(QString, programs);
    QFETCH(QString, typing);
    QFETCH(QStringList, notes);
    QFETCH(int, toldInB);
    QFETCH(int, toldInA);
    const bool earlier[2] = {programs.startsWith(QLatin1String("early")),
                             programs.endsWith(QLatin1String("early"))};
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    useEarlierProjects(earlier[0] || earlier[1]);
    int ownText[2] = {-1, -1};
    std::unique_ptr<FOLProjectFolderFormat> formats[2];
    std::unique_ptr<FOLProjectModel> models[2];
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        // A text each types into before it saves, so that each save is one.
        const QModelIndex draft = made->draftFolderIndex();
        QVERIFY(made->insertRows(made->rowCount(draft), 2, draft));
        ownText[0] = made->identity(made->index(made->rowCount(draft) - 2, 0, draft));
        ownText[1] = made->identity(made->index(made->rowCount(draft) - 1, 0, draft));
        QVERIFY(made->save(true));
    }
    const auto save = [&](int p) {
        useEarlierProjects(earlier[p]);
        FOLProjectModel *model = models[p].get();
        FOLTextDocument *own = model->textDocument(model->indexForIdentity(ownText[p]));
        typeAtEnd(own, QStringLiteral(" More."));
        model->releaseDocument(own);
        return saveToTheEnd(model, false) && !model->isModified();
    };
    // No notes at all, as in a project made before there were any.
    QDir notesFolder(filesEntryPath(path, QStringLiteral("ProjectNotes")));
    QVERIFY(notesFolder.exists());
    QVERIFY(notesFolder.removeRecursively());

    for (int p = 0; p < 2; ++p) {
        useEarlierProjects(earlier[p]);
        formats[p] = std::make_unique<FOLProjectFolderFormat>();
        models[p].reset(formats[p]->openProjectFolder(path, QString(), nullptr));
        QVERIFY(models[p]);
        QCOMPARE(notesOf(models[p].get()), QStringList{"General: "});
        const QString name = p == 0 ? QStringLiteral("A") : QStringLiteral("B");
        if (typing.contains(name)) {
            const int note = models[p]->projectNoteIDs().value(0);
            typeAtEnd(models[p]->projectNote(note), QStringLiteral("Words of %1.").arg(name));
        }
    }
    for (int p = 0; p < 2; ++p)
        QVERIFY(save(p));
    QCOMPARE(notesOf(models[1].get()), notes);
    const auto toldOfAdded = [this] {
        return m_boxes.filter(QStringLiteral("project note it added")).size();
    };
    QVERIFY2(toldOfAdded() == toldInB, qPrintable(m_boxes.join('\n')));
    for (const int p : {1, 0}) {
        useEarlierProjects(earlier[p]);
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        QCOMPARE(notesOf(read.get()), notes);
    }
    QVERIFY(save(0));
    QCOMPARE(notesOf(models[0].get()), notes);
    QVERIFY2(toldOfAdded() == toldInB + toldInA, qPrintable(m_boxes.join('\n')));
    useEarlierProjects(earlier[1]);
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    QCOMPARE(notesOf(read.get()), notes);
}

void tst_ProjectSavedElsewhere::saveAsLeavesTheProjectAsTheOtherSavedIt_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<QString>("other"); // what the other program did before saving

    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const char *other : {"changed the text", "added a scene", "changed the project note"})
                QTest::addRow("this %s, the other %s %s", thisEarlier ? "earlier build" : "main program",
                              otherEarlier ? "earlier build" : "main program", other)
                    << thisEarlier << otherEarlier << QString::fromLatin1(other);
        }
    }
}

// Both programs have the project open; the other saves a change, then this
// window, having changed the same text (and the project note), saves as a
// copy. The copy holds what both saved, the other's versions kept beside
// this window's; the project stays byte for byte as the other program
// saved it, with no file of this window's added.
void tst_ProjectSavedElsewhere::saveAsLeavesTheProjectAsTheOtherSavedIt()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(QString, other);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    const QString copy = m_dir->filePath(QStringLiteral("Copy.folia"));
    useEarlierProjects(thisEarlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        typeInScene(made.get(), QStringLiteral("Story as both read it."));
        QVERIFY(made->save(true));
    }
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> own(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(own);
    useEarlierProjects(otherEarlier);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> second(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(second);
    const int note = own->projectNoteIDs().value(0, -1);
    QVERIFY(note >= 0);
    // This window shows the scene from the start, as read then.
    FOLTextDocument *story = own->textDocument(own->indexForIdentity(3));
    QVERIFY(story);
    auto release = qScopeGuard([&] { own->releaseDocument(story); });

    if (other == QLatin1String("changed the text")) {
        typeInScene(second.get(), QStringLiteral(" Their words."));
    } else if (other == QLatin1String("added a scene")) {
        const QModelIndex draft = second->draftFolderIndex();
        QVERIFY(second->insertRows(second->rowCount(draft), 1, draft));
        const QModelIndex added = second->index(second->rowCount(draft) - 1, 0, draft);
        second->setTitle(added, QStringLiteral("Their scene"));
        FOLTextDocument *document = second->textDocument(added);
        QTextCursor(document).insertText(QStringLiteral("Their scene's words."));
        second->releaseDocument(document);
    } else {
        typeAtEnd(second->projectNote(note), QStringLiteral(" Their note."));
    }
    QVERIFY(saveToTheEnd(second.get(), false));
    // Its save as a whole, the copy it makes of the project file after it
    // too.
    formatB.waitForBackgroundWrites();
    const QMap<QString, QByteArray> theirs = filesUnder(path);

    useEarlierProjects(thisEarlier);
    typeAtEnd(story, QStringLiteral(" Our words."));
    if (other == QLatin1String("changed the project note"))
        typeAtEnd(own->projectNote(note), QStringLiteral(" Our note."));
    const int boxes = m_boxes.size();
    QVERIFY2(own->saveAs(copy), qPrintable(m_boxes.join('\n')));
    const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    if (other != QLatin1String("added a scene"))
        QVERIFY2(box.contains(QStringLiteral("Saved by Another Program")), qPrintable(box));

    // The project as the other program left it: no file more or less, and
    // each one as it wrote it.
    const QMap<QString, QByteArray> after = filesUnder(path);
    QStringList added;
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!theirs.contains(it.key()))
            added << it.key();
        else if (theirs.value(it.key()) != it.value())
            changed << it.key();
    }
    QStringList gone;
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
        if (!after.contains(it.key()))
            gone << it.key();
    }
    QVERIFY2(added.isEmpty() && changed.isEmpty() && gone.isEmpty(),
             qPrintable(QStringLiteral("added: %1; changed: %2; gone: %3")
                            .arg(added.join(' '), changed.join(' '), gone.join(' '))));

    // The copy holds what both wrote, the other's versions kept in it.
    release.dismiss();
    own->releaseDocument(story);
    second.reset();
    own.reset();
    for (const QString &folder : {path, copy}) {
        FOLProjectFolderFormat again;
        std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(folder, QString(), nullptr));
        QVERIFY(opened);
        const QStringList texts = textsOf(opened.get());
        const QStringList notes = notesOf(opened.get());
        const bool isCopy = folder == copy;
        const bool ours = texts.filter(QStringLiteral("Our words.")).size() == 1;
        QVERIFY2(ours == isCopy, qPrintable(texts.join('|')));
        if (other == QLatin1String("changed the text")) {
            QVERIFY2(texts.contains(QStringLiteral("Story as both read it. Their words.")),
                     qPrintable(texts.join('|')));
        } else if (other == QLatin1String("added a scene")) {
            QVERIFY2(texts.contains(QStringLiteral("Their scene's words.")), qPrintable(texts.join('|')));
        } else {
            // The other's note: a note in the project, kept as a text in the
            // copy beside this window's.
            const bool theirNote = notes.filter(QStringLiteral("Their note.")).size() == 1;
            const bool theirNoteKept = texts.filter(QStringLiteral("Their note.")).size() == 1;
            QVERIFY2(isCopy ? theirNoteKept && notes.filter(QStringLiteral("Our note.")).size() == 1
                            : theirNote && !theirNoteKept,
                     qPrintable(texts.join('|') + QStringLiteral(" / ") + notes.join('|')));
        }
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_ProjectSavedElsewhere test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projectsavedelsewhere.moc"
