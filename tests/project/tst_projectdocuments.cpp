/*
 * Checks how a project model loads, shares, edits, counts, saves and drops the documents of its
 * items, along with project notes and snapshots. makeProject stores three files for one scene in a
 * temporary folder and builds a small item tree over them; the tests act through the model and
 * check both its memory and the files, which storedText reads back without the model. A document
 * is asked for, used and released, and a successful save drops those that nobody holds, so the
 * order of release, save and check matters. The application options outlive a single test and are
 * set anew before each.
 */
#include "../support/foltimersentinel.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfilereader.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "removingmodel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

// The model's documents, as a project uses them: read from a real project
// folder on first use, shared by holders, written and dropped by saves.
class tst_ProjectDocuments : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // QTest pairs a slot with the one of the same name plus _data: the latter fills a table, and
    // the test then runs once for each row.
    void documentsByItemType_data();
    void documentsByItemType();
    void heldDocumentsStayUntilReleased();
    void editMarksProjectAndQueuesOneNotice_data();
    void editMarksProjectAndQueuesOneNotice();
    void autosaveRunsOnceAfterTheLastEdit();
    void saveWritesProjectFileBeforeTexts();
    void failedWriteKeepsTheTextInMemory();
    void removedItemsLeaveTheLoadedList();
    void setSynopsis();
    void counts();
    void wordCountText_data();
    void wordCountText();
    void projectNotes();
    void newNotesLeaveUnlistedNoteFilesAlone_data();
    void newNotesLeaveUnlistedNoteFilesAlone();
    void snapshots();
    void rollBackToDamagedSnapshotKeepsTheText();
    void aCutSnapshotIsOneCaseForEveryReader_data();
    void aCutSnapshotIsOneCaseForEveryReader();

private:
    // Draft(0) > Chapter(3, folder) > Scene(4); Research(1) > Photo(5, image); Trash(2).
    // The scene's text, notes and synopsis are stored; the others have no files.
    struct Project
    {
        // Members are destroyed in reverse order: the model goes before the format it points to,
        // and the folder with its files goes last. Reordering them would leave the model with a
        // dangling format pointer while it is torn down.
        QTemporaryDir folder;
        QString path;
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model;
        // Plain indexes, not persistent ones: they hold only while the tree keeps its shape, so a
        // test that removes items must not use the indexes of the removed ones afterwards.
        QModelIndex draft, chapter, scene, photo;
        QString docsFile(const QString &name) const { return docsPathOf(path).filePath(name); }
    };
    static std::unique_ptr<Project> makeProject();
    static QString storedText(Project &project, int ID, int kind);
    // Appends at the end through a cursor, so the document reports the change as it would for a
    // user's typing. Nothing is saved here.
    static void type(FOLTextDocument *document, const QString &text)
    {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    // deleteLater only posts an event, and a test that does not return to the event loop would not
    // see it handled. Sending the posted deletions at once, for all receivers, lets a QPointer
    // show whether a document was really dropped.
    static void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Runs before each test and each data row. saveWritesProjectFileBeforeTexts turns the renaming on,
// and without this reset later tests would inherit it; the autosave test counts on the interval of
// 2 seconds.
void tst_ProjectDocuments::init()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 2);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
}

// Builds the project in two stages: first the scene's files, written by the format alone, then the
// model and its items. The files must be there before setUpProject and before the first document
// is asked for, because the tests expect the model to find them on disk.
std::unique_ptr<tst_ProjectDocuments::Project> tst_ProjectDocuments::makeProject()
{
    auto project = std::make_unique<Project>();
    project->path = project->folder.filePath("Novel.folia");
    // Stores one document of item 4, the scene. An empty text counts as stored without writing a
    // file; a failed write gives false and ends the whole run through qFatal, since no test could
    // mean anything without its fixture.
    auto store = [&](int kind, const QString &text) {
        FOLTextDocument document;
        document.setKind(kind);
        document.setPlainText(text);
        document.setUnchanged(false);
        return document.isEmpty() || project->format.writeDocumentFile(project->path, 4, &document);
    };
    if (!store(FOLTextDocument::MainText, "It was a dark and stormy night.") ||
        !store(FOLTextDocument::Notes, "Check the weather.") || !store(FOLTextDocument::Synopsis, "A storm."))
        qFatal("could not store the fixture's documents");

    // A RemovingModel is made behind the base class pointer. removedItemsLeaveTheLoadedList casts
    // back to it, so another class here would break that cast.
    project->model = std::make_unique<RemovingModel>(project->path, &project->format);
    FOLProjectModel *model = project->model.get();
    auto make = [](int ID, BinderItem *parent, BinderItemType type, const QString &title) {
        auto *item = new BinderItem(ID, parent);
        item->type = type;
        item->title = title;
        return item;
    };
    BinderItem *draft = make(0, model->rootItem(), BinderItemType::DraftFolder, "Draft");
    BinderItem *chapter = make(3, draft, BinderItemType::Folder, "Chapter");
    make(4, chapter, BinderItemType::Text, "Scene");
    BinderItem *research = make(1, model->rootItem(), BinderItemType::ResearchFolder, "Research");
    make(5, research, BinderItemType::Image, "Photo");
    make(2, model->rootItem(), BinderItemType::TrashFolder, "Trash");
    model->setUpProject();
    // Setting up may leave the project marked as changed, and the tests watch for the first change
    // after this point, so they start from an unmodified project.
    model->markProjectAsUnmodified();
    // The indexes are looked up only after the tree is complete, since adding items could make
    // earlier ones invalid.
    project->draft = model->indexForIdentity(0);
    project->chapter = model->indexForIdentity(3);
    project->scene = model->indexForIdentity(4);
    project->photo = model->indexForIdentity(5);
    return project;
}

// Reads a document straight from its file into a fresh one, so the answer shows what is on disk
// and not what the model holds. A missing file gives a marker text, which keeps it apart from a
// file that holds an empty text.
QString tst_ProjectDocuments::storedText(Project &project, int ID, int kind)
{
    if (!QFile::exists(project.docsFile(documentFileName(ID, kind))))
        return QStringLiteral("<no file>");
    FOLTextDocument document;
    document.setKind(kind);
    project.format.readDocumentFile(project.path, ID, &document);
    return document.toPlainText();
}

void tst_ProjectDocuments::documentsByItemType_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<bool>("hasNotes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("synopsis");

    QTest::newRow("text item: its stored documents")
        << "scene" << true << true << "It was a dark and stormy night."
        << "A storm.";
    // The chapter has an empty text where the photo has none at all; both compare equal to an
    // empty string, so only hasText tells them apart.
    QTest::newRow("folder without files: empty documents") << "chapter" << true << true << ""
                                                           << "";
    QTest::newRow("image: notes and synopsis, no text") << "photo" << false << true << ""
                                                        << "";
    QTest::newRow("root folder: nothing") << "draft" << false << false << ""
                                          << "";
    // The foreign index is valid, and its item has the same ID 4 in a project of the same shape.
    // The model must therefore tell by the index's model, not by its ID, that it is not its own.
    QTest::newRow("another model's index: nothing") << "foreign" << false << false << ""
                                                    << "";
}

void tst_ProjectDocuments::documentsByItemType()
{
    QFETCH(QString, which);
    QFETCH(bool, hasText);
    QFETCH(bool, hasNotes);
    QFETCH(QString, text);
    QFETCH(QString, synopsis);

    auto project = makeProject();
    auto other = makeProject();
    FOLProjectModel *model = project->model.get();
    const QMap<QString, QModelIndex> indexes{{"scene", project->scene},
                                             {"chapter", project->chapter},
                                             {"photo", project->photo},
                                             {"draft", project->draft},
                                             {"foreign", other->scene}};
    const QModelIndex index = indexes.value(which);

    FOLTextDocument *textDocument = model->textDocument(index);
    FOLTextDocument *notesDocument = model->notesDocument(index);
    QCOMPARE(textDocument != nullptr, hasText);
    QCOMPARE(notesDocument != nullptr, hasNotes);
    // Text and notes were asked for separately, yet the item stands once in the list; an item that
    // has no notes document is not loaded at all.
    QCOMPARE(model->loadedItems().size(), hasNotes ? 1 : 0);
    QCOMPARE(textDocument ? textDocument->toPlainText() : QString(), text);
    QCOMPARE(model->synopsisText(index), synopsis);
    if (textDocument) {
        QCOMPARE(textDocument->kind(), int(FOLTextDocument::MainText));
        // Uses are counted for each document by itself: asking for the notes as well has not
        // raised the count of the text.
        QCOMPARE(textDocument->useCount(), 1);
        QCOMPARE(textDocument->item(), model->itemForIndex(index));
        QCOMPARE(textDocument->itemIndex(), index);
        QVERIFY(!textDocument->isModified());
        QVERIFY(textDocument->unchanged());
    }
    if (notesDocument)
        QCOMPARE(notesDocument->kind(), int(FOLTextDocument::Notes));
    // Reading the documents is no change to the project.
    QVERIFY(!model->isModified());
    QVERIFY(!other->model->isModified());
    // In the rows without documents these calls get null pointers, so releaseDocument has to
    // accept null.
    model->releaseDocument(textDocument);
    model->releaseDocument(notesDocument);
    // Holds for the foreign row too: asking one model with the index of another loads nothing in
    // the index's own model.
    QCOMPARE(other->model->loadedItems().size(), 0);
}

// Follows one document through its uses: two holders, then one, then none while the notes are
// held, then none at all. A forced save after each stage, with the deferred deletions run, shows
// whether the item stayed loaded.
void tst_ProjectDocuments::heldDocumentsStayUntilReleased()
{
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    BinderItem *scene = model->itemForIndex(project->scene);

    QPointer<FOLTextDocument> text = model->textDocument(project->scene);
    QCOMPARE(model->textDocument(project->scene), text.data()); // the same document, shared
    QCOMPARE(text->useCount(), 2);
    // Two requests need two releases. This takes the count from 2 to 1, so the save below still
    // finds a holder.
    model->releaseDocument(text);
    type(text, " The end.");
    QVERIFY(model->save());
    // Had the save dropped the text, it would be destroyed here and the QPointer would turn null.
    deleteLaterNow();
    // Written, but still held: loaded as it was.
    QCOMPARE(storedText(*project, 4, FOLTextDocument::MainText),
             QString("It was a dark and stormy night. The end."));
    QVERIFY(text);
    QCOMPARE(scene->textDocument, text.data());
    QVERIFY(text->unchanged());

    // A holder of the notes alone keeps the whole item loaded.
    model->releaseDocument(text);
    // The text has no holder left at this point, but no save has run since its release, so it is
    // still loaded and the notes join it.
    FOLTextDocument *notes = model->notesDocument(project->scene);
    // The project has not changed since the last save, so the save is forced; it is the save that
    // decides which items to drop.
    QVERIFY(model->forceSave());
    deleteLaterNow();
    QVERIFY(text);
    model->releaseDocument(notes);
    model->releaseDocument(notes); // one release too many counts nothing
    // The count stops at zero. If it went to -1, the next holder would bring it to 0, and a save
    // could drop a document in use.
    QCOMPARE(notes->useCount(), 0);

    // Released everywhere: the next save drops them, keeping what the item
    // shows while not loaded.
    QVERIFY(model->forceSave());
    QCOMPARE(model->loadedItems(), QList<BinderItem *>());
    QCOMPARE(scene->textDocument, nullptr);
    QCOMPARE(scene->notesDocument, nullptr);
    QCOMPARE(scene->synopsisDocument, nullptr);
    // The counts were taken with the added words: 7 words and 2 more make 9, and 31 characters and
    // the 9 of \" The end.\" make 40.
    QCOMPARE(scene->wordCount, 9);
    QCOMPARE(scene->characterCount, 40);
    QVERIFY(scene->hasTextFile && scene->hasNotesFile && scene->hasSynopsisFile);
    QCOMPARE(model->decorationFlags(project->scene) & 3, 3);
    // The index holds the texts as they left memory.
    QCOMPARE(model->searchIndex()->propertyValue(4, FOLSearchIndex::Text),
             QString("It was a dark and stormy night. The end."));
    QCOMPARE(model->searchIndex()->propertyValue(4, FOLSearchIndex::Notes), QString("Check the weather."));
    // Dropping the documents has already put their last texts into the index, so nothing is left
    // marked for reading from them.
    QVERIFY(model->searchIndex()->staleProperties().isEmpty());
    deleteLaterNow();
    QVERIFY(!text);

    // Loading again reads what was saved.
    FOLTextDocument *again = model->textDocument(project->scene);
    // The first document is gone, as the null QPointer has shown, so this text can only come from
    // the file.
    QCOMPARE(again->toPlainText(), QString("It was a dark and stormy night. The end."));
    model->releaseDocument(again);
}

void tst_ProjectDocuments::editMarksProjectAndQueuesOneNotice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("searchRow");
    QTest::newRow("text") << int(FOLTextDocument::MainText) << int(FOLSearchIndex::Text);
    QTest::newRow("notes") << int(FOLTextDocument::Notes) << int(FOLSearchIndex::Notes);
    QTest::newRow("synopsis") << int(FOLTextDocument::Synopsis) << int(FOLSearchIndex::Synopsis);
}

// Two edits in a row have effects of two kinds: the marks on project, index and document are set
// at once, while the views hear of them once, later, from the event loop.
void tst_ProjectDocuments::editMarksProjectAndQueuesOneNotice()
{
    QFETCH(int, kind);
    QFETCH(int, searchRow);
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    BinderItem *scene = model->itemForIndex(project->scene);
    // Loads all three documents of the scene without asking for any by kind, so the synopsis can
    // be picked from the item like the other two.
    model->loadItemDocuments(scene);
    FOLTextDocument *document = kind == FOLTextDocument::MainText ? scene->textDocument
                                : kind == FOLTextDocument::Notes  ? scene->notesDocument
                                                                  : scene->synopsisDocument;
    const QDateTime modified(QDate(2001, 1, 1), QTime(9, 0));
    // Set on the item directly, which marks nothing as changed. The old date shows below that
    // typing leaves it alone, and the snapshot date that typing clears it.
    scene->modified = modified;
    scene->snapshotDate = QDateTime(QDate(2010, 11, 5), QTime(14, 3, 27), Qt::UTC);

    FOLSearchIndex *index = model->searchIndex();
    // Must be empty before the edits, or the single stale row expected after them would prove
    // nothing.
    QVERIFY(index->staleProperties().isEmpty());
    QSignalSpy changed(model, &FOLProjectModel::dataChanged);
    QSignalSpy modifiedChanged(model, &FOLProjectModel::modifiedChanged);
    type(document, " One.");
    type(document, " Two.");
    // The index's row of that document is the one to be read again.
    QCOMPARE(index->staleProperties(), (QList<QPair<int, int>>{{4, searchRow}}));
    QVERIFY(model->isModified());
    // The signal tells of the change of state, not of each edit: the second edit finds the project
    // already marked.
    QCOMPARE(modifiedChanged.count(), 1);
    QVERIFY(model->isAutosavePending());
    QVERIFY(!document->unchanged());
    QCOMPARE(scene->modified, modified);
    QVERIFY(scene->snapshotDate.isNull());
    // No events have been handled since the edits, so a notice at this point would have been sent
    // directly. The wait below runs the event loop and lets the queued one through.
    QCOMPARE(changed.count(), 0);
    QVERIFY(changed.wait(60000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toModelIndex(), project->scene);
}

// Edits twice, about 600 ms apart, and expects one save, counted from the second edit. The signal
// spy sees it as two changes of state: modified by the first edit, unmodified by the save.
void tst_ProjectDocuments::autosaveRunsOnceAfterTheLastEdit()
{
    // The default interval: two seconds after the last change.
    QCOMPARE(applicationOptions()->intValue(FOLSettings::SaveInterval), 2);
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    FOLTextDocument *text = model->textDocument(project->scene);
    // Held but not edited, and without a file: if the save wrote each loaded document, 3.rtf would
    // appear.
    FOLTextDocument *chapter = model->textDocument(project->chapter);
    // Documents that did not change are not written: a file taken away
    // behind the model's back stays away.
    QVERIFY(QFile::remove(project->docsFile("4_notes.rtf")));
    QSignalSpy saved(model, &FOLProjectModel::modifiedChanged);

    // The second edit comes from a timer due before the save would be: a busy
    // machine holding the test up cannot let the save in between.
    type(text, " First.");
    // Starts as true, so the check below also fails if the timer's function does not run.
    bool savedMeanwhile = true;
    QElapsedTimer sinceLastEdit;
    QVERIFY(FOLTimerSentinel::runAfter(600, [&] {
        // makeProject writes no project file, so one that exists here can only come from a save.
        savedMeanwhile = QFile::exists(findProjectFile(projectDirectory(project->path)));
        type(text, " Second.");
        sinceLastEdit.start();
    }));
    QVERIFY(!savedMeanwhile);
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, 60000);
    // A save counted from the first edit would come about 1400 ms after the second. The limit lies
    // 100 ms under the full 2000, which is the 5 per cent by which a coarse Qt timer may be early.
    QVERIFY2(sinceLastEdit.elapsed() >= 1900, qPrintable(QString::number(sinceLastEdit.elapsed())));
    QCOMPARE(saved.at(0).first().toBool(), true);
    QCOMPARE(saved.at(1).first().toBool(), false);
    QVERIFY(!model->isModified());
    QVERIFY(!model->isAutosavePending());

    QCOMPARE(storedText(*project, 4, FOLTextDocument::MainText),
             QString("It was a dark and stormy night. First. Second."));
    QVERIFY(!QFile::exists(project->docsFile("4_notes.rtf")));
    QVERIFY(!QFile::exists(project->docsFile("3.rtf")));
    QVERIFY(QFile::exists(findProjectFile(projectDirectory(project->path))));
    // Still held: still loaded.
    QCOMPARE(model->loadedItems().size(), 2);

    // Past the save's interval once more: it saved once.
    QVERIFY(FOLTimerSentinel::waitPast(2000));
    // A save that wrongly left the timer running would have fired again by now, and any further
    // change of state would raise the count above 2.
    QCOMPARE(saved.count(), 2);
    model->releaseDocument(text);
    model->releaseDocument(chapter);
}

// Breaks and repairs the project file's path to show the order of a save, then reads the written
// file back with the reader alone to see what really reached the disk.
void tst_ProjectDocuments::saveWritesProjectFileBeforeTexts()
{
    // Overrides what init has set, so the item whose title is cleared below gets a name during the
    // save.
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, true);
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    model->setSynopsis(project->chapter, "Where it begins.");
    const QModelIndex untitled = model->indexForIdentity(5);
    model->setTitle(untitled, QString());

    // A project file that cannot be written fails the save before any text
    // is written.
    const QString projectFile = findProjectFile(projectDirectory(project->path));
    // A folder with the project file's name makes opening the file for writing fail on any
    // platform, whatever rights the test runs with.
    QVERIFY(QDir().mkpath(projectFile));
    QVERIFY(!model->save());
    QVERIFY(model->isModified());
    // The chapter's synopsis is the text that was waiting to be written; its missing file shows
    // that the save stopped before the texts.
    QVERIFY(!QFile::exists(project->docsFile("3_synopsis.txt")));
    QVERIFY2(project->format.lastError().startsWith("Could not open binder file. "),
             qPrintable(project->format.lastError()));

    QVERIFY(QDir(projectFile).removeRecursively());
    // The failed save has left the project modified and the synopsis in memory, so the same call
    // now completes the work.
    QVERIFY(model->save());
    QVERIFY(!model->isModified());
    QCOMPARE(storedText(*project, 3, FOLTextDocument::Synopsis), QString("Where it begins."));
    QCOMPARE(readFormatVersion(project->path), 16);
    // The note is the one that set-up gave the project; nobody has edited it, and the first save
    // still writes its file.
    QVERIFY(QFile::exists(projectNotesDirectory(project->path).filePath("Note-10.rtf")));
    QCOMPARE(model->title(untitled), QString("Untitled"));
    // The new name has to reach the search index as well, or a search for the item would still go
    // by the empty title.
    QCOMPARE(model->searchIndex()->propertyValue(5, FOLSearchIndex::Title), QString("Untitled"));
    // The renaming is part of the save, not a change after it.
    QVERIFY(!model->isModified());

    QFile file(projectFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The reader hands over a new model that the caller owns, hence the unique_ptr.
    std::unique_ptr<FOLProjectModel> read(
        FOLProjectFileReader::readProjectModel(&file, projectDirectory(project->path), nullptr));
    QVERIFY(read);
    QCOMPARE(read->title(read->indexForIdentity(4)), QString("Scene"));
    QCOMPARE(read->title(read->indexForIdentity(5)), QString("Untitled"));
}

void tst_ProjectDocuments::failedWriteKeepsTheTextInMemory()
{
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    BinderItem *scene = model->itemForIndex(project->scene);
    FOLTextDocument *text = model->textDocument(project->scene);
    type(text, " Unsaved words.");
    // With no holder left, a successful save would drop the text. Only the failed write keeps it
    // loaded, which is what this test is about.
    model->releaseDocument(text);

    // Something in the way of the text's file: the save fails, and the text
    // stays in memory, still marked as changed.
    QVERIFY(QFile::remove(project->docsFile("4.rtf")));
    // A folder now has the name of the text's file, so the write cannot succeed; the file itself
    // had to go first to make room for it.
    QVERIFY(QDir().mkpath(project->docsFile("4.rtf")));
    QVERIFY(!model->save());
    QVERIFY(model->isModified());
    QCOMPARE(model->loadedItems(), QList<BinderItem *>{scene});
    QCOMPARE(scene->textDocument, text);
    // The mark decides what a save writes. Were it cleared by the failed attempt, the next save
    // would skip the text and then drop it, and the words would be lost.
    QVERIFY(!text->unchanged());

    QVERIFY(QDir(project->docsFile("4.rtf")).removeRecursively());
    QVERIFY(model->save());
    QCOMPARE(storedText(*project, 4, FOLTextDocument::MainText),
             QString("It was a dark and stormy night. Unsaved words."));
    // Written this time and held by nobody, so the item leaves the list.
    QCOMPARE(model->loadedItems(), QList<BinderItem *>());
}

void tst_ProjectDocuments::removedItemsLeaveTheLoadedList()
{
    auto project = makeProject();
    // Holds because makeProject creates a RemovingModel; removeItem is called through that type.
    auto *model = static_cast<RemovingModel *>(project->model.get());
    BinderItem *photo = model->itemForIndex(project->photo);
    model->loadItemDocuments(photo);
    QPointer<FOLTextDocument> held = model->textDocument(project->scene);
    model->loadItemDocuments(model->itemForIndex(project->chapter));
    // Photo, scene and chapter. Only the scene's text has a holder; the other two were loaded
    // without one.
    QCOMPARE(model->loadedItems().size(), 3);

    // The chapter goes with its scene; a view still holding the scene's text
    // keeps a detached document.
    model->removeItem(project->chapter);
    // Removing the chapter takes its child along. An entry left in the list would point to an item
    // that is gone, and the next save would walk over it.
    QCOMPARE(model->loadedItems(), QList<BinderItem *>{photo});
    QVERIFY(held);
    QVERIFY(!held->model());
    QCOMPARE(held->item(), nullptr);
    // Releasing a detached document must still work, since a view cannot know that the item has
    // gone in the meantime.
    model->releaseDocument(held);
    QVERIFY(model->forceSave());
    QCOMPARE(model->loadedItems(), QList<BinderItem *>());
    deleteLaterNow();
    QVERIFY(held);
    // A detached document is no longer reached by saves, so its release does not delete it. It
    // stays a child of the model and is destroyed with it.
    QCOMPARE(held->parent(), model);
}

void tst_ProjectDocuments::setSynopsis()
{
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    BinderItem *scene = model->itemForIndex(project->scene);
    BinderItem *draft = model->itemForIndex(project->draft);
    const QDateTime old(QDate(2001, 1, 1), QTime(9, 0));
    // Dates far in the past make the later comparison certain, however coarse the clock is.
    scene->modified = old;
    draft->modified = old;
    QSignalSpy changed(model, &FOLProjectModel::dataChanged);

    model->setSynopsis(project->scene, "Rewritten,\nnot yet saved.");
    QCOMPARE(model->data(project->scene, Qt::ToolTipRole).toString(), QString("Rewritten,\nnot yet saved."));
    QVERIFY(model->isModified());
    QVERIFY(scene->modified > old);
    // The signal is out when the call returns, with no event loop run, unlike the queued notice
    // after typing.
    QCOMPARE(changed.count(), 1);

    // A root folder has no synopsis, but the change is recorded all the same.
    model->markProjectAsUnmodified();
    model->setSynopsis(project->draft, "Ignored");
    QCOMPARE(model->synopsisText(project->draft), QString());
    // The draft has not been loaded by the attempt; the scene is still there from the first call,
    // since no save has run.
    QCOMPARE(model->loadedItems(), QList<BinderItem *>{scene});
    QVERIFY(model->isModified());
    QVERIFY(draft->modified > old);

    model->markProjectAsUnmodified();
    model->setSynopsis(QModelIndex(), "Nothing");
    // An invalid index names no item, so in contrast to the draft there is nothing to record and
    // the project stays unmodified.
    QVERIFY(!model->isModified());

    // The project's mark was cleared by hand, so the save is forced. The synopsis document keeps
    // its own mark of being changed and is written all the same.
    QVERIFY(model->forceSave());
    QCOMPARE(storedText(*project, 4, FOLTextDocument::Synopsis), QString("Rewritten,\nnot yet saved."));
}

// Session counts are the current count less a base taken when the item was first counted; the test
// follows them through an edit, the dropping of the text and a reset.
void tst_ProjectDocuments::counts()
{
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    auto other = makeProject();
    BinderItem *scene = model->itemForIndex(project->scene);

    // Counting loads the text and takes the session's base.
    QCOMPARE(model->wordCount(project->scene), 7);
    QCOMPARE(model->characterCount(project->scene), 31);
    QCOMPARE(model->loadedItems(), QList<BinderItem *>{scene});
    QCOMPARE(model->sessionWordCount(project->scene), 0);
    QCOMPARE(model->sessionCharacterCount(project->scene), 0);

    // The text can be reached through the item because counting has loaded it; before that the
    // pointer could not be used.
    type(scene->textDocument, " Thunder — and then ... rain.");
    QCOMPARE(model->wordCount(project->scene), 11); // the dash and the dots are no words
    QCOMPARE(model->sessionWordCount(project->scene), 4);
    // Characters include spaces, the dash and the dots, which words do not: 29 characters are
    // added here, but only 4 words.
    QCOMPARE(model->sessionCharacterCount(project->scene), 29);
    QCOMPARE(model->targetProgressCount(project->scene), 11);
    model->setTargetType(project->scene, TargetType::Characters);
    // With characters as the target type, progress follows the character count: 31 and 29 make 60.
    QCOMPARE(model->targetProgressCount(project->scene), 60);

    // Unloaded, the item keeps its counts; the base stays for the session.
    QVERIFY(model->save());
    QCOMPARE(scene->wordCount, 11);
    QCOMPARE(scene->characterCount, 60);
    // Still 11 less 7: the base belongs to the item and not to the dropped document.
    QCOMPARE(model->sessionWordCount(project->scene), 4);

    QSignalSpy metaData(model, &FOLProjectModel::metaDataChanged);
    model->resetSessionCounts();
    QCOMPARE(metaData.count(), 1);
    // The reset makes the present count the new base, so 11 less 11 gives 0.
    QCOMPARE(model->sessionWordCount(project->scene), 0);
    QCOMPARE(model->sessionCharacterCount(project->scene), 0);
    // Items whose base was never taken keep none.
    QCOMPARE(model->itemForIndex(project->chapter)->sessionWordBase, -1);

    // Items without a text answer the kept counts, -1 when never taken.
    QCOMPARE(model->wordCount(project->photo), -1);
    QCOMPARE(model->characterCount(project->draft), -1);
    QCOMPARE(model->targetProgressCount(project->photo), -1);
    QCOMPARE(model->wordCount(other->scene), 0);
    QCOMPARE(model->sessionWordCount(other->scene), 0);
    QCOMPARE(model->targetProgressCount(QModelIndex()), 0);
    // The chapter does have a text, an empty one, so it answers 0 and not -1. The check of its
    // untouched base above has to stay before this, since counting loads the text.
    QCOMPARE(model->wordCount(project->chapter), 0);
    QCOMPARE(model->characterCount(project->chapter), 0);
}

void tst_ProjectDocuments::wordCountText_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("target");
    // The type travels as an int, which a QTest column takes without the enum being declared as a
    // meta type.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");

    const int words = int(TargetType::Words);
    const int characters = int(TargetType::Characters);
    QTest::newRow("no target") << 120 << 700 << 0 << words << "Words 120 Chars 700";
    QTest::newRow("no target, whatever the type") << 120 << 700 << 0 << characters << "Words 120 Chars 700";
    // A target above zero changes the form of the whole line: both labels get a colon, and the
    // target follows the count it belongs to after a slash.
    QTest::newRow("word target") << 120 << 700 << 1000 << words << "Words: 120/1000 Chars: 700";
    QTest::newRow("character target") << 120 << 700 << 5000 << characters << "Words: 120 Chars: 700/5000";
    QTest::newRow("nothing written") << 0 << 0 << 0 << words << "Words 0 Chars 0";
}

void tst_ProjectDocuments::wordCountText()
{
    QFETCH(int, words);
    QFETCH(int, characters);
    QFETCH(int, target);
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(FOLProjectModel::wordCountText(words, characters, target, TargetType(type)), text);
}

void tst_ProjectDocuments::projectNotes()
{
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    // Set-up gave the project its first note.
    QCOMPARE(model->projectNoteIDs(), QList<int>{10});
    QCOMPARE(model->projectNote(10)->metaInformation(QTextDocument::DocumentTitle), QString("General"));

    // Notes read with a project: the model takes them over.
    FOLProjectModel read(project->path, &project->format);
    ProjectNotes stored;
    // Inserted with the higher ID first; the model must still list them in ascending order.
    for (int ID : {15, 12}) {
        auto *note = new QTextDocument;
        note->setMetaInformation(QTextDocument::DocumentTitle, QString("Note %1").arg(ID));
        stored.insert(ID, note);
    }
    read.setProjectNotes(stored);
    // Set-up adds a first note only when there is none: with 12 and 15 present, no note 10
    // appears.
    read.setUpProject();
    QCOMPARE(read.projectNoteIDs(), QList<int>({12, 15}));
    // The notes were created without a parent, so being a child of the model is what frees them.
    QCOMPARE(read.projectNote(12)->parent(), &read);
    QCOMPARE(read.projectNote(3), read.projectNote(12)); // below 10: the first note
    // Only IDs below 10 fall back to the first note. 13 lies in the range of notes but is not
    // there, so the answer is null.
    QCOMPARE(read.projectNote(13), nullptr);

    // The first free ID from 10.
    QSignalSpy aboutToBeAdded(&read, &FOLProjectModel::projectNoteAboutToBeAdded);
    QSignalSpy added(&read, &FOLProjectModel::projectNoteAdded);
    QCOMPARE(read.addProjectNote("Characters"), 10);
    QCOMPARE(read.addProjectNote(QString()), 11);
    // 10 and 11 have just been given out and 12 came with the stored notes, so 13 is the next free
    // one; 15 is not reached.
    QCOMPARE(read.addProjectNote("Places"), 13);
    QCOMPARE(aboutToBeAdded.count(), 3);
    QCOMPARE(added.last().first().toInt(), 13);
    QCOMPARE(read.projectNote(11)->metaInformation(QTextDocument::DocumentTitle), QString());

    // Every edit of a note marks the project, one after another.
    model->markProjectAsUnmodified();
    QTextDocument *general = model->projectNote(10);
    QTextCursor(general).insertText("Remember the storm.");
    QVERIFY(model->isModified());
    // The model clears the note's own flag after the edit. QTextDocument signals
    // modificationChanged only when that flag flips, so a flag left set would hide the next edit
    // from a listener to that signal.
    QVERIFY(!general->isModified());
    model->markProjectAsUnmodified();
    // A new cursor stands at the start of the document, so this goes in front of the first
    // sentence, as the text read back below shows.
    QTextCursor(general).insertText("Again. ");
    QVERIFY(model->isModified());

    QVERIFY(model->save());
    ProjectNotes back;
    QVERIFY(project->format.readProjectNotes(project->path, back));
    // The second model uses the same folder but is not saved, so its notes 11, 12, 13 and 15 have
    // left no files.
    QCOMPARE(back.keys(), QList<int>{10});
    QCOMPARE(back.value(10)->toPlainText(), QString("Again. Remember the storm."));
    // The notes read into the map have no model to take them over, so the test deletes them
    // itself.
    qDeleteAll(back);
}

void tst_ProjectDocuments::newNotesLeaveUnlistedNoteFilesAlone_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QList<int>>("listed");

    QTest::newRow("a list that is no XML") << QByteArray("\x01\x02\x03 rubbish") << QList<int>();
    // The list breaks off inside the second title, so note 10 is listed in full and note 11 is
    // not, though its file is there.
    QTest::newRow("a list cut short after its first note")
        << QByteArray("<ProjectNotes Version=\"1.0\"><Note ID=\"10\"><Title>Storm</Title></Note>"
                      "<Note ID=\"11\"><Title>Harb")
        << QList<int>{10};
}

// The writer's notes are on disk while their list cannot be read: a note the
// project makes at opening or the writer adds must not take one's file.
void tst_ProjectDocuments::newNotesLeaveUnlistedNoteFilesAlone()
{
    QFETCH(QByteArray, index);
    QFETCH(QList<int>, listed);

    auto project = makeProject();
    QVERIFY(project->model->forceSave());
    // The first model has only made a complete project on disk. It is gone before the files are
    // changed, so it cannot write over them.
    project->model.reset();
    const QString notes = project->path + QStringLiteral("/Files/ProjectNotes/");
    // True only when all bytes were taken; the file is closed as the lambda returns, so the
    // content is on disk for the next step.
    const auto write = [](const QString &fileName, const QByteArray &bytes) {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto contents = [](const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray storm("{\\rtf1 The storm breaks in chapter two.}");
    const QByteArray harbour("{\\rtf1 The harbour has three piers.}");
    QVERIFY(write(notes + QStringLiteral("Note-10.rtf"), storm));
    QVERIFY(write(notes + QStringLiteral("Note-11.rtf"), harbour));
    QVERIFY(write(notes + QStringLiteral("index.xml"), index));

    std::unique_ptr<FOLProjectModel> opened(
        project->format.openProjectFolder(project->path, QString(), nullptr));
    QVERIFY(opened);
    QList<int> made = opened->projectNoteIDs();
    // What is left after taking out the listed notes are those made while opening. Together with
    // the one added next, these are the notes that must keep off the IDs 10 and 11.
    for (int ID : qAsConst(listed))
        made.removeOne(ID);
    made << opened->addProjectNote(QStringLiteral("Places"));
    // Each open note is edited so that the save has a reason to write it. A new note wrongly given
    // ID 10 or 11 would then overwrite the stored file.
    for (int ID : opened->projectNoteIDs())
        QTextCursor(opened->projectNote(ID)).insertText(QStringLiteral("Written now. "));
    QVERIFY(opened->save());

    for (int ID : qAsConst(made))
        QVERIFY2(ID != 10 && ID != 11, qPrintable(QString::number(ID)));
    QCOMPARE(contents(notes + QStringLiteral("Note-11.rtf")), harbour);
    // When listed, note 10 is a note of the open project and its edit must reach the file; when
    // not, the file has to keep its bytes exactly.
    if (listed.contains(10))
        QVERIFY(contents(notes + QStringLiteral("Note-10.rtf")).contains("Written now. "));
    else
        QCOMPARE(contents(notes + QStringLiteral("Note-10.rtf")), storm);
}

void tst_ProjectDocuments::snapshots()
{
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    QSignalSpy snapshotsChanged(model, &FOLProjectModel::snapshotsChanged);
    QSignalSpy dataChanged(model, &FOLProjectModel::dataChanged);

    const FOLSnapshotInfo first("Before the storm", QDateTime(QDate(2010, 11, 5), QTime(14, 3, 27), Qt::UTC));
    QVERIFY(model->addSnapshot(project->scene, first));
    QCOMPARE(snapshotsChanged.count(), 1);
    // The item's row is announced as well, once, apart from the signal for the snapshot lists.
    QCOMPARE(dataChanged.count(), 1);
    // The same second twice is refused.
    QVERIFY(!model->addSnapshot(project->scene, first));
    QVERIFY(model->takeSnapshot(project->scene, "Now"));
    QCOMPARE(model->snapshots(project->scene).size(), 2);
    // The list runs from the oldest: the date of 2010 comes before the snapshot taken just now.
    QCOMPARE(model->snapshots(project->scene).first().title(), first.title());
    // None of this changed the project, and the text was given back.
    QVERIFY(!model->isModified());
    // Taking a snapshot has loaded the text. It is still in memory, but the use was given back, so
    // the next save can drop it.
    QCOMPARE(model->itemForIndex(project->scene)->textDocument->useCount(), 0);

    QVERIFY(model->setSnapshotTitle(project->scene, first.date(), "Calm"));
    // One signal each for adding, taking and renaming; the refused second add has sent none.
    QCOMPARE(snapshotsChanged.count(), 3);
    const FOLSnapshotInfo calm = model->snapshots(project->scene).first();
    QCOMPARE(calm.title(), QString("Calm"));

    // Shown in a document of the caller's, without touching the item.
    QTextDocument shown;
    QVERIFY(model->loadSnapshot(project->scene, calm, &shown));
    QCOMPARE(shown.toPlainText(), QString("It was a dark and stormy night."));

    // Rolled back: the text is the snapshot's, and the item remembers which.
    FOLTextDocument *text = model->textDocument(project->scene);
    type(text, " Later words.");
    model->markProjectAsUnmodified();
    QVERIFY(model->rollBackToSnapshot(project->scene, calm));
    // The snapshot is put into the same document that the holder has, so an open view shows the
    // restored text without asking again.
    QCOMPARE(text->toPlainText(), QString("It was a dark and stormy night."));
    QCOMPARE(model->snapshotDate(project->scene), calm.date());
    QVERIFY(model->isModified());
    // One use, the test's own: whatever the rollback needed for itself has been given back.
    QCOMPARE(text->useCount(), 1);
    type(text, "!");
    // The item no longer matches the snapshot after a single typed character, so it stops naming
    // one.
    QVERIFY(model->snapshotDate(project->scene).isNull());
    model->releaseDocument(text);

    // Removing tells every list of the item's snapshots.
    snapshotsChanged.clear();
    QVERIFY(model->removeSnapshot(project->scene, calm));
    QCOMPARE(snapshotsChanged.count(), 1);
    QCOMPARE(model->snapshots(project->scene).size(), 1);

    // Only Folder and Text items have snapshots.
    QVERIFY(!model->takeSnapshot(project->photo, "Picture"));
    // The draft is a folder to the reader but has the type DraftFolder, which is not Folder, so it
    // is refused.
    QVERIFY(!model->takeSnapshot(project->draft, "Draft"));
    QVERIFY(model->snapshots(project->photo).isEmpty());
    // The snapshot was removed above and there is no document to fill; the call has to answer
    // false.
    QVERIFY(!model->loadSnapshot(project->scene, calm, nullptr));
}

void tst_ProjectDocuments::rollBackToDamagedSnapshotKeepsTheText()
{
    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    const FOLSnapshotInfo snapshot("Whole", QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5), Qt::UTC));
    QVERIFY(model->addSnapshot(project->scene, snapshot));
    // Cut off half-way, as a full disk or a crash leaves a file.
    QFile file(QDir(snapshotsPathOf(project->path, 4)).filePath("2012-01-02-03-04-05+0000.rtf"));
    // ReadWrite keeps the content on opening. WriteOnly alone would empty the file, and there
    // would be no half left to keep.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() / 2));
    file.close();

    FOLTextDocument *text = model->textDocument(project->scene);
    const QDateTime earlier(QDate(2011, 5, 6), QTime(7, 8, 9), Qt::UTC);
    // Set without an edit, so the project stays unmodified. A rollback that changed the text
    // before finding the damage would clear or replace this date.
    model->itemForIndex(project->scene)->snapshotDate = earlier;
    QVERIFY(!model->rollBackToSnapshot(project->scene, snapshot));
    QCOMPARE(text->toPlainText(), QString("It was a dark and stormy night."));
    QCOMPARE(model->snapshotDate(project->scene), earlier);
    QVERIFY(!model->isModified());
    model->releaseDocument(text);
}

void tst_ProjectDocuments::aCutSnapshotIsOneCaseForEveryReader_data()
{
    QTest::addColumn<QByteArray>("keptUpTo"); // the file is cut right before these bytes
    QTest::addColumn<bool>("nothingRead");

    // The cut falls right where the text begins, so only the file's opening formatting is left.
    QTest::newRow("cut before its text") << QByteArray("It was") << true;
    // Leaves \"It was a dark and \" in the file, a text that breaks off but can be shown.
    QTest::newRow("cut inside its text") << QByteArray("stormy") << false;
}

// The Snapshots pane, which reads a snapshot, and a copy of the project,
// which names the damaged files it holds, say the same of a cut snapshot:
// nothing of it could be read, or it could be read only in part.
void tst_ProjectDocuments::aCutSnapshotIsOneCaseForEveryReader()
{
    QFETCH(QByteArray, keptUpTo);
    QFETCH(bool, nothingRead);

    auto project = makeProject();
    FOLProjectModel *model = project->model.get();
    const FOLSnapshotInfo snapshot("Whole", QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5), Qt::UTC));
    QVERIFY(model->addSnapshot(project->scene, snapshot));
    const QString fileName =
        QDir(snapshotsPathOf(project->path, 4)).filePath("2012-01-02-03-04-05+0000.rtf");
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // Without a match indexOf would give -1, which is no size to cut a file to; this check stops
    // the test first.
    QVERIFY(bytes.contains(keptUpTo));
    QVERIFY(file.resize(bytes.indexOf(keptUpTo)));
    file.close();

    QTextDocument shown;
    QVERIFY(!model->loadSnapshot(project->scene, snapshot, &shown));
    // Loading fails in both rows, yet what could be read is left in the document: an empty one
    // means nothing was read, a filled one that a part was.
    QCOMPARE(shown.isEmpty(), nothingRead);

    // The survey fills the two lists read below, so it has to run first.
    model->surveyFilesReadInPart();
    // Keeps only entries that contain this file's path, so other files in the lists do not disturb
    // the counts.
    const QStringList nothing = model->filesNothingRead().filter(fileName);
    const QStringList inPart = model->filesReadInPart().filter(fileName);
    // The file must stand in exactly one of the two lists: the one for files not read at all in
    // the first row, the one for files read in part in the second.
    QCOMPARE(nothing.size(), nothingRead ? 1 : 0);
    QCOMPARE(inPart.size(), nothingRead ? 0 : 1);
}

// The class with Q_OBJECT is declared in a source file and not in a header, so moc's output has to
// be included after it; without that its meta-object would be missing at link time.
QTEST_MAIN(tst_ProjectDocuments)
#include "tst_projectdocuments.moc"
