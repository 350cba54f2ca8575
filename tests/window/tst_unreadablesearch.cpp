#include "../compile/compileproject.h"
#include "earlierprojects.h"
#include "folcollectionmetadata.h"
#include "folmessagebox.h"
#include "folprojectlayout.h"
#include "folprojectproxymodel.h"
#include "folsearchedit.h"
#include "folsearchindex.h"
#include "folsearchresults.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

#include <memory>

#include <sys/stat.h>

// A project search reads the search index, which holds each document's words
// as they were last read: a document whose file this account may not read
// now is named above the results as not searched, so that a search that does
// not find it is never taken for one that looked through it. So is a
// document missing from a copy of the project, whose file was left out.
class tst_UnreadableSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aSearchNamesWhatItCouldNotRead_data();
    void aSearchNamesWhatItCouldNotRead();
    void aDocumentReadAgainIsSearchedAgain_data();
    void aDocumentReadAgainIsSearchedAgain();
    void aSearchNamesADamagedDocument_data();
    void aSearchNamesADamagedDocument();
    void aGoneDocumentIsNamedAndNotFound_data();
    void aGoneDocumentIsNamedAndNotFound();
    void theNoteAboveTheResultsShowsWhole_data();
    void theNoteAboveTheResultsShowsWhole();

private:
    QString m_locked;
};

namespace {

const int Opening = 10;
const int Locked = 11;
const int Research = 20;

} // namespace

void tst_UnreadableSearch::initTestCase()
{
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_UnreadableSearch::cleanup()
{
    if (!m_locked.isEmpty())
        ::chmod(QFile::encodeName(m_locked).constData(), 0644);
    m_locked.clear();
    useEarlierProjects(false);
}

void tst_UnreadableSearch::aSearchNamesWhatItCouldNotRead_data()
{
    QTest::addColumn<int>("kind"); // the document of the scene whose file is locked
    QTest::addColumn<int>("type"); // what the search looks through
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("loaded"); // the scene was read before the search
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("copy"); // searched in a copy made while the file could not be read

    const int text = FOLTextDocument::MainText;
    const int notes = FOLTextDocument::Notes;
    const int synopsis = FOLTextDocument::Synopsis;
    const int all = int(SearchScope::All);
    const int draft = int(SearchScope::Draft);
    QTest::newRow("every field, the text") << text << int(SearchType::All) << all << false << true << false;
    QTest::newRow("every field, the text, read before")
        << text << int(SearchType::All) << all << true << true << false;
    QTest::newRow("texts, the text") << text << int(SearchType::Text) << all << false << true << false;
    QTest::newRow("texts in the draft, the text")
        << text << int(SearchType::Text) << draft << false << true << false;
    QTest::newRow("notes, the notes") << notes << int(SearchType::Notes) << all << false << true << false;
    QTest::newRow("synopses, the synopsis")
        << synopsis << int(SearchType::Synopsis) << all << false << true << false;
    QTest::newRow("every field, the synopsis, read before")
        << synopsis << int(SearchType::All) << all << true << true << false;
    // What the search does not look through is not named.
    QTest::newRow("titles, the text") << text << int(SearchType::Title) << all << false << false << false;
    QTest::newRow("notes, the text") << text << int(SearchType::Notes) << all << false << false << false;
    QTest::newRow("texts, the notes") << notes << int(SearchType::Text) << all << true << false << false;
    // In a copy the file is missing, and the document is read only when needed.
    QTest::newRow("copy, every field, the text")
        << text << int(SearchType::All) << all << false << true << true;
    QTest::newRow("copy, notes, the notes")
        << notes << int(SearchType::Notes) << all << false << true << true;
    QTest::newRow("copy, synopses, the synopsis")
        << synopsis << int(SearchType::Synopsis) << all << false << true << true;
    QTest::newRow("copy, titles, the text")
        << text << int(SearchType::Title) << all << false << false << true;
}

void tst_UnreadableSearch::aSearchNamesWhatItCouldNotRead()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, scope);
    QFETCH(bool, loaded);
    QFETCH(bool, named);
    QFETCH(bool, copy);

    CompileProject project;
    CompileProject::Entry &opening = project.text(Opening, "Opening", "The ferry left at dawn.");
    opening.notes = CompileProject::plain("Ferry notes.");
    opening.synopsis = "Ferry synopsis.";
    CompileProject::Entry &locked = project.text(Locked, "Locked", "The ferry hid.");
    locked.notes = CompileProject::plain("Ferry notes hidden.");
    locked.synopsis = "Ferry synopsis hidden.";
    project.add(Research, 1, BinderItemType::Text, "Clipping", CompileProject::plain("A ferry timetable."));
    project.open();
    m_locked = docsPathOf(project.path).filePath(documentFileName(Locked, kind));
    QVERIFY(QFile::exists(m_locked));
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0), 0);
    QFile probe(m_locked);
    QVERIFY2(!probe.open(QIODevice::ReadOnly), "the test runs with rights that read any file");
    FOLProjectModel *model = project.model.get();
    std::unique_ptr<FOLProjectModel> opened;
    if (copy) {
        const QString copyPath = QDir(project.folder.path()).filePath("Copy.folia");
        QVERIFY(model->save(copyPath));
        project.format.waitForBackgroundWrites();
        opened.reset(project.format.openProjectFolder(copyPath, QString(), nullptr));
        QVERIFY(opened);
        model = opened.get();
    }
    if (loaded)
        model->loadItemDocuments(model->itemForIndex(model->indexForIdentity(Locked)));

    FOLSearchResults results;
    results.setProjectModel(model);
    FOLCollectionMetaData search(CollectionType::RecentSearch);
    search.searchText = QStringLiteral("ferry");
    search.searchOperator = SearchOperator::All;
    search.searchType = SearchType(type);
    search.searchScope = SearchScope(scope);
    results.showCollection(search);

    const QString note = results.notSearchedText();
    QCOMPARE(note.contains(QDir::toNativeSeparators(m_locked)), named);
    if (named) {
        QVERIFY2(note.contains("\"Locked\"") && note.contains("Permission denied"), qPrintable(note));
        QVERIFY(!note.contains("Opening"));
    }
    // The rest is searched as ever.
    if (type != int(SearchType::Title))
        QVERIFY(!results.isEmpty());
    results.showKeywords({});
    QVERIFY(results.notSearchedText().isEmpty());
}

void tst_UnreadableSearch::aDocumentReadAgainIsSearchedAgain_data()
{
    QTest::addColumn<bool>("copy");

    QTest::newRow("the file made readable") << false;
    QTest::newRow("the file put back in a copy") << true;
}

// The index holds none of the words of a document it could not read: once
// the file can be read (made readable, or put in its place in a copy of the
// project, as the writer is told to), the next open reads it again, and a
// search finds its words.
void tst_UnreadableSearch::aDocumentReadAgainIsSearchedAgain()
{
    QFETCH(bool, copy);

    CompileProject project;
    project.text(Opening, "Opening", "The ferry left at dawn.");
    project.text(Locked, "Locked", "The ferry hid in the fog.");
    project.open();
    m_locked = docsPathOf(project.path).filePath(documentFileName(Locked, FOLTextDocument::MainText));
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0), 0);
    QFile probe(m_locked);
    QVERIFY2(!probe.open(QIODevice::ReadOnly), "the test runs with rights that read any file");

    QString path = project.path;
    std::unique_ptr<FOLProjectModel> opened;
    FOLProjectModel *model = project.model.get();
    if (copy) {
        path = QDir(project.folder.path()).filePath("Copy.folia");
        QVERIFY(model->save(path));
        project.format.waitForBackgroundWrites();
        opened.reset(project.format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(opened);
        model = opened.get();
    }
    FOLCollectionMetaData search(CollectionType::RecentSearch);
    search.searchText = QStringLiteral("fog");
    search.searchOperator = SearchOperator::All;
    search.searchType = SearchType::Text;
    const auto found = [&search](FOLProjectModel *searched) {
        QStringList titles;
        for (const QModelIndex &index : searched->collectionIndexes(search))
            titles << searched->title(index);
        return titles;
    };
    QCOMPARE(found(model), QStringList());

    // Readable again while the project is open; saved and closed.
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0644), 0);
    if (copy)
        QVERIFY(QFile::copy(m_locked, docsPathOf(path).filePath(documentFileName(Locked, 0))));
    QVERIFY(model->forceSave());
    project.format.waitForBackgroundWrites();
    opened.reset();
    project.model.reset();
    project.format.waitForBackgroundWrites();

    opened.reset(project.format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(opened);
    QCOMPARE(found(opened.get()), QStringList{"Locked"});
}

void tst_UnreadableSearch::aSearchNamesADamagedDocument_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("bytes"); // the scene's text file now
    QTest::addColumn<QString>("when");     // how the scene was last read before the search
    QTest::addColumn<QString>("word");     // the word searched for
    QTest::addColumn<QString>("named");    // what the note says of it; empty: nothing
    QTest::addColumn<QString>("read");     // what could be read of the scene's text

    // The scene holds "The ferry hid in the fog.": "ferry" is in what a cut
    // leaves, "fog" only in what it took.
    const QByteArray cut("{\\rtf1\\ansi The ferry hid in");
    const QString inPart =
        QStringLiteral("could be read only in part, so only what could be read of them was "
                       "searched:");
    for (const char *program : {"main program", "earlier build"}) {
        // Read in this session, or not read since it was cut, or not read
        // since a new start whose stored index the cut file is older than.
        for (const char *when : {"read before", "not read", "after a new start"}) {
            for (const char *word : {"ferry", "fog"}) {
                QTest::addRow("%s, cut short, %s, %s", program, when, word)
                    << program << cut << when << word << inPart << "The ferry hid in";
            }
            QTest::addRow("%s, empty, %s", program, when) << program << QByteArray() << when << "fog"
                                                          << "the file is empty"
                                                          << "";
            QTest::addRow("%s, a picture, %s", program, when)
                << program << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << when << "fog"
                << "holds no text"
                << "";
            QTest::addRow("%s, plain text, %s", program, when)
                << program << QByteArray("The ferry hid in the fog.") << when << "fog"
                << ""
                << "The ferry hid in the fog.";
        }
    }
}

// A scene whose text file holds nothing to search, or was read only in part,
// is named beside the results whenever a search looks through it, whether it
// finds the word or not, and whatever read the file first; plain text is read
// as the text it is, and is searched like any other. The same in both
// programs, whose RTF readers and search indexes differ.
void tst_UnreadableSearch::aSearchNamesADamagedDocument()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, when);
    QFETCH(QString, word);
    QFETCH(QString, named);
    QFETCH(QString, read);

    useEarlierProjects(program == QLatin1String("earlier build"));
    CompileProject project;
    project.text(Opening, "Opening", "The ferry left at dawn.");
    project.text(Locked, "Damaged", "The ferry hid in the fog.");
    project.open();
    std::unique_ptr<FOLProjectModel> opened;
    if (when == QLatin1String("after a new start")) {
        // The stored index holds the whole text, as it was last saved.
        QVERIFY(project.model->forceSave());
        project.format.waitForBackgroundWrites();
        project.model.reset();
        project.format.waitForBackgroundWrites();
    }
    const QString file =
        docsPathOf(project.path).filePath(documentFileName(Locked, FOLTextDocument::MainText));
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(damaged.write(bytes), qint64(bytes.size()));
    damaged.close();
    FOLProjectModel *model = project.model.get();
    if (!model) {
        opened.reset(project.format.openProjectFolder(project.path, QString(), nullptr));
        QVERIFY(opened);
        model = opened.get();
    }
    if (when == QLatin1String("read before"))
        model->loadItemDocuments(model->itemForIndex(model->indexForIdentity(Locked)));

    FOLSearchResults results;
    results.setProjectModel(model);
    FOLCollectionMetaData search(CollectionType::RecentSearch);
    search.searchText = word;
    search.searchOperator = SearchOperator::All;
    search.searchType = SearchType::All;
    search.searchScope = SearchScope::All;
    results.showCollection(search);
    const QString note = results.notSearchedText();
    if (named.isEmpty()) {
        QVERIFY2(note.isEmpty(), qPrintable(note));
        // Every word of plain text is searched.
        QVERIFY(!results.isEmpty());
    } else {
        QVERIFY2(note.contains(named) && note.contains("\"Damaged\"") &&
                     note.contains(QDir::toNativeSeparators(file)),
                 qPrintable(note));
        // What was read in part is told as what was searched, never as taken.
        if (bytes.startsWith("{\\rtf"))
            QVERIFY2(note.contains("What could be read holds 4 words, up to \"The ferry hid in\"") &&
                         !note.contains("is taken") && !note.contains("not searched"),
                     qPrintable(note));
    }

    // A search from the field (case sensitive, as it starts) finds the
    // whole scene by its words, and the damaged one by what could be read
    // of it, never by what the cut took.
    const QString opening = QStringLiteral("The ferry left at dawn.");
    for (const QString &searched : {word, QStringLiteral("ferry")}) {
        FOLSearchEdit field;
        field.setText(searched);
        QVERIFY(field.caseSensitiveAction()->isChecked());
        results.showCollection(field.buildCollection());
        QStringList found;
        for (int row = 0; row < results.proxyModel()->rowCount(); ++row)
            found << results.proxyModel()->index(row, 0).data().toString();
        QStringList expected;
        if (opening.contains(searched))
            expected << QStringLiteral("Opening");
        if (read.contains(searched))
            expected << QStringLiteral("Damaged");
        QCOMPARE(found, expected);
        QCOMPARE(results.notSearchedText().contains(QStringLiteral("\"Damaged\"")), !named.isEmpty());
    }
}

void tst_UnreadableSearch::aGoneDocumentIsNamedAndNotFound_data()
{
    QTest::addColumn<int>("kind");    // the document of the scene whose file is gone
    QTest::addColumn<int>("type");    // what the search looks through
    QTest::addColumn<bool>("loaded"); // the scene was read before the search

    const int text = FOLTextDocument::MainText;
    const int notes = FOLTextDocument::Notes;
    const int synopsis = FOLTextDocument::Synopsis;
    for (bool loaded : {false, true}) {
        const char *when = loaded ? ", read before" : "";
        QTest::addRow("every field, the text%s", when) << text << int(SearchType::All) << loaded;
        QTest::addRow("texts, the text%s", when) << text << int(SearchType::Text) << loaded;
        QTest::addRow("every field, the notes%s", when) << notes << int(SearchType::All) << loaded;
        QTest::addRow("notes, the notes%s", when) << notes << int(SearchType::Notes) << loaded;
        QTest::addRow("every field, the synopsis%s", when) << synopsis << int(SearchType::All) << loaded;
        QTest::addRow("synopses, the synopsis%s", when) << synopsis << int(SearchType::Synopsis) << loaded;
    }
}

// The stored index keeps the words of a file that is gone since it was
// written, as the evidence of what the document held; a search never finds
// the document by them: it is named as not searched, and left out of the
// results, as one whose file cannot be read.
void tst_UnreadableSearch::aGoneDocumentIsNamedAndNotFound()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(bool, loaded);

    CompileProject project;
    CompileProject::Entry &opening = project.text(Opening, "Opening", "The ferry left at dawn.");
    opening.notes = CompileProject::plain("Ferry notes.");
    opening.synopsis = "Ferry synopsis.";
    // A word of its own in each of the scene's documents.
    CompileProject::Entry &gone = project.text(Locked, "Gone", "The ferry hid in the fog.");
    gone.notes = CompileProject::plain("Ferry notes of the mist.");
    gone.synopsis = "Ferry synopsis of the haze.";
    project.open();
    QVERIFY(project.model->forceSave());
    project.format.waitForBackgroundWrites();
    project.model.reset(); // writes the stored index
    project.format.waitForBackgroundWrites();
    QVERIFY(QFile::exists(QDir(project.path).filePath("Files/search.indexes")));

    const QString file = docsPathOf(project.path).filePath(documentFileName(Locked, kind));
    QVERIFY(QFile::remove(file));
    std::unique_ptr<FOLProjectModel> opened(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(opened);
    if (loaded)
        opened->loadItemDocuments(opened->itemForIndex(opened->indexForIdentity(Locked)));

    FOLSearchResults results;
    results.setProjectModel(opened.get());
    FOLCollectionMetaData search(CollectionType::RecentSearch);
    search.searchText = kind == FOLTextDocument::MainText ? QStringLiteral("fog")
                        : kind == FOLTextDocument::Notes  ? QStringLiteral("mist")
                                                          : QStringLiteral("haze");
    search.searchOperator = SearchOperator::All;
    search.searchType = SearchType(type);
    search.searchScope = SearchScope::All;
    results.showCollection(search);
    const QString note = results.notSearchedText();
    QVERIFY2(note.contains("\"Gone\"") && note.contains(QDir::toNativeSeparators(file)), qPrintable(note));
    // Only the gone file held the word: a hit would be the old words.
    QVERIFY(opened->collectionIndexes(search).isEmpty());
    QVERIFY(results.isEmpty());

    // The rest is found as ever, the scene by what is left of it, and by its
    // title.
    search.searchText = QStringLiteral("ferry");
    QStringList titles;
    for (const QModelIndex &index : opened->collectionIndexes(search))
        titles << opened->title(index);
    const QStringList left =
        type == int(SearchType::All) ? QStringList{"Opening", "Gone"} : QStringList{"Opening"};
    QCOMPARE(titles, left);
    search.searchText = QStringLiteral("Gone");
    search.searchType = SearchType::Title;
    QCOMPARE(opened->collectionIndexes(search).size(), 1);
}

void tst_UnreadableSearch::theNoteAboveTheResultsShowsWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("documents"); // how many scenes are cut short
    for (int width : {160, 220, 300, 500}) {
        for (int documents : {1, 3})
            QTest::addRow("%d px, %d cut", width, documents) << width << documents;
    }
}

// The note above the results names each file and the copy kept of it in
// full, however narrow the binder: it is never cut off at its last lines,
// and a note taller than the room left for the results scrolls.
void tst_UnreadableSearch::theNoteAboveTheResultsShowsWhole()
{
    QFETCH(int, width);
    QFETCH(int, documents);
    CompileProject project;
    project.text(Opening, "Opening", "The ferry left at dawn.");
    for (int i = 0; i < documents; ++i)
        project.text(Locked + i, QStringLiteral("Damaged %1").arg(i), "The ferry hid in the fog.");
    project.open();
    for (int i = 0; i < documents; ++i) {
        QFile damaged(
            docsPathOf(project.path).filePath(documentFileName(Locked + i, FOLTextDocument::MainText)));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(damaged.write("{\\rtf1\\ansi The ferry hid in") > 0);
    }

    // As in the binder: a page of a stack, under a tab bar.
    QStackedWidget pages;
    pages.addWidget(new QWidget);
    auto *results = new FOLSearchResults;
    pages.addWidget(results);
    pages.setCurrentWidget(results);
    pages.resize(width, 640);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    results->setProjectModel(project.model.get());
    FOLCollectionMetaData search(CollectionType::RecentSearch);
    search.searchText = QStringLiteral("ferry");
    search.searchOperator = SearchOperator::All;
    search.searchType = SearchType::All;
    search.searchScope = SearchScope::All;
    results->showCollection(search);
    QCoreApplication::processEvents();

    auto *note = results->findChild<QTextBrowser *>(QStringLiteral("notSearchedNote"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QVERIFY2(note->toPlainText().contains(QStringLiteral(".damaged")), qPrintable(note->toPlainText()));
    // No line runs past the right edge, long file names included...
    QVERIFY2(
        note->document()->idealWidth() <= note->viewport()->width() + 1,
        qPrintable(
            QStringLiteral("%1 > %2").arg(note->document()->idealWidth()).arg(note->viewport()->width())));
    // ... and what the pane does not show of it can be scrolled to.
    const int shown = note->viewport()->height();
    const int reach = note->verticalScrollBar()->maximum();
    const int tall = int(note->document()->size().height());
    QVERIFY2(shown + reach >= tall,
             qPrintable(QStringLiteral("%1 + %2 < %3").arg(shown).arg(reach).arg(tall)));
    QVERIFY(reach == 0 || note->verticalScrollBar()->isVisible());
    // The results keep room too.
    QVERIFY(results->listView()->height() >= results->height() / 3);
}

QTEST_MAIN(tst_UnreadableSearch)
#include "tst_unreadablesearch.moc"
