#include "folcollectionmetadata.h"
#include "foldocumentrecords.h"
#include "folmessagebox.h"
#include "folprojectfilereader.h"
#include "folprojectfilewriter.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "folsearchindexfuzzing.h"
#include "folsearchmatcher.h"
#include "foltextdocument.h"
#include "folxmlwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <sys/stat.h>

Q_DECLARE_METATYPE(SearchOperator)
Q_DECLARE_METATYPE(SearchType)

namespace {

// Failed statements only ever show as debug lines; the tests count them.
QtMessageHandler previousHandler = nullptr;
int sqlErrors = 0;

void countSqlErrors(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("sql error")))
        ++sqlErrors;
    previousHandler(type, context, message);
}

struct Entry
{
    QString title;
    QString text;
    QString notes;
    QString synopsis;
};

QByteArray rtf(const QString &text)
{
    QByteArray body;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            body += '\\' + QByteArray(1, char(c.unicode()));
        else if (c.unicode() < 128)
            body += char(c.unicode());
        else
            body += "\\u" + QByteArray::number(c.unicode() > 32767 ? int(c.unicode()) - 65536 : c.unicode()) +
                    '?';
    }
    return "{\\rtf1\\ansi\\uc1 " + body + "}";
}

bool writeFile(const QString &fileName, const QByteArray &content)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Replaces the first text by the second in a file; false when the file does not hold it.
bool replaceInFile(const QString &fileName, const QByteArray &before, const QByteArray &after)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray content = file.readAll();
    file.close();
    return content.contains(before) && writeFile(fileName, content.replace(before, after));
}

FOLCollectionMetaData searchFor(const QString &text, SearchOperator op, SearchType type = SearchType::All,
                                bool caseSensitive = false)
{
    FOLCollectionMetaData settings(CollectionType::RecentSearch);
    settings.searchText = text;
    settings.searchOperator = op;
    settings.searchType = type;
    settings.caseSensitive = caseSensitive;
    return settings;
}

} // namespace

// The project search index: its rows follow the model, its searches give the
// items a writer expects, and its files restore only what is still true.
class tst_SearchIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void matcher_data();
    void matcher();
    void searches_data();
    void searches();
    void searchTextIsOnlyEverText_data();
    void searchTextIsOnlyEverText();
    void twoHundredWords();
    void consecutiveSearches();
    void titleChangesAreFoundAtOnce();
    void newAndRemovedItems();
    void changedDocumentsAreReadAgain();
    void editsThroughTheModelAreFound();

    void newProjectReadsEveryDocument();
    void reopeningRestoresWithoutReading();
    void valuesGoBackToTheirItemsInAnyOrder();
    void documentChangedWhileClosedIsReadAgain();
    void documentChangedElsewhereWhileOpenIsReadAgain();
    void storedValuesOfFilesThatNeverExisted();
    void fileMadeWhileClosedIsRead_data();
    void fileMadeWhileClosedIsRead();
    void checksumFileFormat();
    void projectClosedAndOpenedAgain();
    void searchRightAfterOpening_data();
    void searchRightAfterOpening();
    void editRightAfterOpeningIsKept();
    void closedWhileTheIndexLoads();
    void aSaveRightAfterOpeningVouchesBeforeAnyClose_data();
    void aSaveRightAfterOpeningVouchesBeforeAnyClose();
    void damagedIndexFileIsNotTrusted_data();
    void damagedIndexFileIsNotTrusted();
    void damagedChecksumFile_data();
    void damagedChecksumFile();
    void failedWriteKeepsTheOldFiles();
    void anIndexThatCannotBeWrittenLeavesTheRecordsWritten_data();
    void anIndexThatCannotBeWrittenLeavesTheRecordsWritten();
    void aCopyIsWholeThoughItsIndexCannotBeWritten_data();
    void aCopyIsWholeThoughItsIndexCannotBeWritten();
    void aTemplateNamesTheIndexItCouldNotWrite_data();
    void aTemplateNamesTheIndexItCouldNotWrite();
    void charactersXmlCannotHold();
    void pipesAreNotRead();
    void linksAreReplacedNotFollowed();
    void fuzzingEntryPoints();

private:
    void makeProject(const QList<Entry> &entries);
    int idOf(const QString &title) const;
    QStringList titlesOf(const QList<int> &IDs) const;
    QStringList searchTitles(const FOLCollectionMetaData &settings) const;
    void writeDocument(int ID, int kind, const QString &text) const;
    // Closes the project, which writes its index files, and opens it again
    // as the program does: the index then loads in the background.
    void closeProject();
    void openProject();
    // A project of many texts, each with words of its own.
    void makeLargeProject(int texts);
    QString docsFile(const QString &name) const { return m_path + QStringLiteral("/Files/Docs/") + name; }
    QString indexFile() const { return m_path + QStringLiteral("/Files/search.indexes"); }
    // Makes the index file one that cannot be written: without any rights
    // ("no rights"), or a folder in its place ("folder").
    void blockIndexFile(const QString &blocker) const;
    // The lines of docs.checksum for the project's files as they are now.
    QByteArray currentChecksums() const;
    static QList<Entry> standardEntries();

    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_path;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLProjectModel> m_model;
    // The title and text of each box the program showed.
    QStringList m_boxes;
};

void tst_SearchIndex::initTestCase()
{
    previousHandler = qInstallMessageHandler(countSqlErrors);
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text();
        return QMessageBox::Ok;
    });
}

void tst_SearchIndex::init()
{
    m_boxes.clear();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_path = m_temp->filePath(QStringLiteral("Novel.folia"));
    sqlErrors = 0;
}

void tst_SearchIndex::cleanup()
{
    m_model.reset();
    m_temp.reset();
    QCOMPARE(sqlErrors, 0);
    // Each index removes its connection when it goes.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
}

QList<Entry> tst_SearchIndex::standardEntries()
{
    return {
        {"The Lighthouse", "Waves broke on the rocks. The keeper's lamp burned all night.",
         "check tide tables", "A storm night"},
        {"Harbour", "Boats rocked in the harbour; the keeper  slept.", "100% done_ (draft)", ""},
        {"Epilogue", "THE END.", "", "after the storm"},
        {"Été", QString::fromUtf8("Un été à Brest, naïve et mûre."), "", ""},
        {"Quotes", "She said \"no\" -- twice; 'never' again.", "SELECT * FROM x", ""},
    };
}

void tst_SearchIndex::makeProject(const QList<Entry> &entries)
{
    m_model = std::make_unique<FOLProjectModel>(m_path, &m_format);
    m_model->setUpProject();
    QVERIFY(m_model->searchIndex());
    const QModelIndex draft = m_model->draftFolderIndex();
    for (const Entry &entry : entries) {
        const int row = m_model->rowCount(draft);
        QVERIFY(m_model->insertRows(row, 1, draft));
        const QModelIndex index = m_model->index(row, 0, draft);
        const int ID = m_model->identity(index);
        m_model->setTitle(index, entry.title);
        writeDocument(ID, 0, entry.text);
        writeDocument(ID, 1, entry.notes);
        writeDocument(ID, 2, entry.synopsis);
    }
}

void tst_SearchIndex::writeDocument(int ID, int kind, const QString &text) const
{
    if (text.isEmpty())
        return;
    bool ok = false;
    const QDir docs = docsDirectory(m_path, &ok);
    QVERIFY(ok);
    QFile file(docs.filePath(documentFileName(ID, kind)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kind == 2 ? text.toUtf8() : rtf(text));
}

int tst_SearchIndex::idOf(const QString &title) const
{
    int ID = -1;
    m_model->forEachItem([&](BinderItem *item) {
        if (item->title == title)
            ID = item->ID;
    });
    return ID;
}

QStringList tst_SearchIndex::titlesOf(const QList<int> &IDs) const
{
    QStringList titles;
    for (int ID : IDs)
        titles << m_model->title(m_model->indexForIdentity(ID));
    titles.sort();
    return titles;
}

QStringList tst_SearchIndex::searchTitles(const FOLCollectionMetaData &settings) const
{
    const QList<int> IDs = m_model->searchIndex()->search(settings);
    // Each item once.
    if (QSet<int>(IDs.begin(), IDs.end()).size() != IDs.size())
        return {QStringLiteral("duplicate IDs")};
    return titlesOf(IDs);
}

QByteArray tst_SearchIndex::currentChecksums() const
{
    QStringList names = QDir(m_path + QStringLiteral("/Files/Docs"))
                            .entryList({"*.rtf", "*_synopsis.txt"}, QDir::Files, QDir::Name);
    names.sort();
    QByteArray lines;
    for (const QString &name : names) {
        QFile file(docsFile(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        lines += name.toUtf8() + '=' +
                 QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex() + '\n';
    }
    return lines;
}

void tst_SearchIndex::matcher_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    const int whole = FOLSearchMatcher::WordStart | FOLSearchMatcher::WordEnd;
    const int all = FOLSearchMatcher::AllWords;
    const int cs = FOLSearchMatcher::CaseSensitive;
    QTest::newRow("any word, case ignored") << 0 << QStringList{"CAT", "dog"} << "a cat" << true;
    QTest::newRow("any word, none there") << 0 << QStringList{"cow", "dog"} << "a cat" << false;
    QTest::newRow("case-sensitive") << cs << QStringList{"Cat"} << "a cat" << false;
    QTest::newRow("all words") << all << QStringList{"cat", "mat"} << "the cat sat on the mat" << true;
    QTest::newRow("all words, one missing")
        << all << QStringList{"cat", "hat"} << "the cat sat on the mat" << false;
    QTest::newRow("inside a word") << 0 << QStringList{"sat"} << "satin" << true;
    QTest::newRow("whole word only") << whole << QStringList{"sat"} << "satin" << false;
    QTest::newRow("whole word at the end") << whole << QStringList{"mat"} << "on the mat" << true;
    QTest::newRow("word start only") << int(FOLSearchMatcher::WordStart) << QStringList{"sat"} << "satin"
                                     << true;
    QTest::newRow("word start, inside")
        << int(FOLSearchMatcher::WordStart) << QStringList{"tin"} << "satin" << false;
    QTest::newRow("word end only") << int(FOLSearchMatcher::WordEnd) << QStringList{"tin"} << "satin" << true;
    QTest::newRow("whole word ending in a mark") << whole << QStringList{"end."} << "The end." << true;
    QTest::newRow("whole word starting with a mark") << whole << QStringList{"-ish"} << "warm -ish" << true;
    QTest::newRow("whole word: letters of other scripts")
        << whole << QStringList{QString::fromUtf8("été")} << QString::fromUtf8("étés") << false;
    QTest::newRow("case of other scripts")
        << 0 << QStringList{QString::fromUtf8("ÉTÉ")} << QString::fromUtf8("un été") << true;
    QTest::newRow("pattern characters are text") << 0 << QStringList{"a.c"} << "abc" << false;
    QTest::newRow("brackets and backslashes") << 0 << QStringList{"[x]\\d+"} << "see [x]\\d+ here" << true;
    QTest::newRow("empty word matches any text")
        << int(FOLSearchMatcher::Phrase) << QStringList{""} << "" << true;
    QTest::newRow("no words match nothing") << 0 << QStringList{} << "text" << false;
}

void tst_SearchIndex::matcher()
{
    QFETCH(int, flags);
    QFETCH(QStringList, words);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(FOLSearchMatcher(flags, words).matches(text), matches);
    // The words arrive at the SQL function joined; they must come apart the same.
    QCOMPARE(FOLSearchMatcher::unjoinWords(FOLSearchMatcher::joinWords(words), words.size()), words);
}

void tst_SearchIndex::searches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchOperator>("op");
    QTest::addColumn<SearchType>("type");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("titles");

    using O = SearchOperator;
    using T = SearchType;
    const QStringList none;
    QTest::newRow("exact, case ignored")
        << "the keeper" << O::Exact << T::All << false << QStringList{"Harbour", "The Lighthouse"};
    QTest::newRow("exact, case-sensitive")
        << "The keeper" << O::Exact << T::All << true << QStringList{"The Lighthouse"};
    QTest::newRow("exact keeps its spaces")
        << "keeper  slept" << O::Exact << T::All << false << QStringList{"Harbour"};
    QTest::newRow("exact with one space is another phrase")
        << "keeper slept" << O::Exact << T::All << false << none;
    QTest::newRow("exact, empty text finds everything")
        << "" << O::Exact << T::All << false << QStringList{"Draft",  "Epilogue", "Harbour",
                                                            "Quotes", "Research", "The Lighthouse",
                                                            "Trash",  "",         QString::fromUtf8("Été")};
    QTest::newRow("all words") << "keeper lamp" << O::All << T::All << false << QStringList{"The Lighthouse"};
    QTest::newRow("all words, several spaces")
        << "  keeper \t  lamp " << O::All << T::All << false << QStringList{"The Lighthouse"};
    QTest::newRow("all words across text and title")
        << "lighthouse lamp" << O::All << T::All << false << none;
    QTest::newRow("any word") << "lamp boats" << O::Any << T::All << false
                              << QStringList{"Harbour", "The Lighthouse"};
    QTest::newRow("any word, inside words")
        << "rock" << O::Any << T::All << false << QStringList{"Harbour", "The Lighthouse"};
    QTest::newRow("whole words") << "rock" << O::WholeWord << T::All << false << none;
    QTest::newRow("whole words, one matches")
        << "rock keeper" << O::WholeWord << T::All << false << QStringList{"Harbour", "The Lighthouse"};
    QTest::newRow("whole word at a sentence end")
        << "end." << O::WholeWord << T::All << false << QStringList{"Epilogue"};
    QTest::newRow("whole word, case-sensitive") << "end" << O::WholeWord << T::All << true << none;
    QTest::newRow("whole word, other scripts") << QString::fromUtf8("ÉTÉ") << O::WholeWord << T::All << false
                                               << QStringList{QString::fromUtf8("Été")};
    QTest::newRow("empty text, any") << "" << O::Any << T::All << false << none;
    QTest::newRow("only spaces, all") << "   " << O::All << T::All << false << none;
    QTest::newRow("empty text, whole words") << "" << O::WholeWord << T::All << false << none;
    QTest::newRow("titles only") << "harbour" << O::Any << T::Title << false << QStringList{"Harbour"};
    QTest::newRow("titles only, not in a title") << "storm" << O::Any << T::Title << false << none;
    QTest::newRow("texts only") << "harbour" << O::Any << T::Text << false << QStringList{"Harbour"};
    QTest::newRow("texts only, not in a text") << "lighthouse" << O::Any << T::Text << false << none;
    QTest::newRow("notes only") << "tide" << O::Any << T::Notes << false << QStringList{"The Lighthouse"};
    QTest::newRow("synopses only") << "storm" << O::Any << T::Synopsis << false
                                   << QStringList{"Epilogue", "The Lighthouse"};
    QTest::newRow("keywords are not the index's") << "storm" << O::Any << T::Keywords << false << none;
    QTest::newRow("labels are not the index's") << "storm" << O::Any << T::Label << false << none;
    QTest::newRow("custom metadata is not the index's")
        << "storm" << O::Any << T::CustomMetaData << false << none;
}

void tst_SearchIndex::searches()
{
    QFETCH(QString, text);
    QFETCH(SearchOperator, op);
    QFETCH(SearchType, type);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, titles);
    makeProject(standardEntries());
    titles.sort();
    QCOMPARE(searchTitles(searchFor(text, op, type, caseSensitive)), titles);
}

void tst_SearchIndex::searchTextIsOnlyEverText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchOperator>("op");
    QTest::addColumn<QStringList>("titles");

    using O = SearchOperator;
    const QStringList none;
    QTest::newRow("percent") << "%" << O::Any << QStringList{"Harbour"};
    QTest::newRow("underscore") << "_" << O::Any << QStringList{"Harbour"};
    QTest::newRow("percent inside a phrase") << "100% done" << O::Exact << QStringList{"Harbour"};
    QTest::newRow("apostrophe") << "keeper's" << O::Any << QStringList{"The Lighthouse"};
    QTest::newRow("single quotes") << "'never'" << O::WholeWord << QStringList{"Quotes"};
    QTest::newRow("double quotes") << "\"no\"" << O::Exact << QStringList{"Quotes"};
    QTest::newRow("closing the statement") << "') OR 1=1 --" << O::Exact << none;
    QTest::newRow("an SQL statement") << "SELECT * FROM x" << O::Exact << QStringList{"Quotes"};
    QTest::newRow("dropping the table") << "x'); DROP TABLE DocumentSearchProperties; --" << O::Exact << none;
    QTest::newRow("pattern characters") << ".*" << O::Any << none;
    QTest::newRow("parentheses") << "(draft)" << O::WholeWord << QStringList{"Harbour"};
    QTest::newRow("backslash") << "\\" << O::Any << none;
    QTest::newRow("a null character") << QString(QChar(0)) << O::Any << none;
}

void tst_SearchIndex::searchTextIsOnlyEverText()
{
    QFETCH(QString, text);
    QFETCH(SearchOperator, op);
    QFETCH(QStringList, titles);
    makeProject(standardEntries());
    QCOMPARE(searchTitles(searchFor(text, op)), titles);
    // The index is whole afterwards.
    QCOMPARE(searchTitles(searchFor("harbour", SearchOperator::Any, SearchType::Title)),
             QStringList{"Harbour"});
    QCOMPARE(m_model->searchIndex()->propertyValue(idOf("Harbour"), FOLSearchIndex::Notes),
             QStringLiteral("100% done_ (draft)"));
}

void tst_SearchIndex::twoHundredWords()
{
    QStringList words;
    for (int i = 0; i < 200; ++i)
        words << QStringLiteral("w%1x").arg(i);
    makeProject({{"Every word", words.join(' '), "", ""}, {"The last word", "only w199x is here", "", ""}});

    // SQLite caps a function's arguments; a long search must still work.
    QCOMPARE(searchTitles(searchFor(words.join(' '), SearchOperator::All)), QStringList{"Every word"});
    QCOMPARE(searchTitles(searchFor(words.join(' '), SearchOperator::Any)),
             (QStringList{"Every word", "The last word"}));
    QCOMPARE(searchTitles(searchFor(words.join(' '), SearchOperator::WholeWord)),
             (QStringList{"Every word", "The last word"}));
    QCOMPARE(searchTitles(searchFor(words.join(' ') + " w200x", SearchOperator::All)), QStringList());
    words.removeLast();
    QCOMPARE(searchTitles(searchFor(words.join(' ') + " missing", SearchOperator::Any)),
             QStringList{"Every word"});
}

void tst_SearchIndex::consecutiveSearches()
{
    makeProject(standardEntries());
    // Searches of the same shape one after the other must each match their
    // own words: the SQL function keeps the last search's matcher.
    const struct
    {
        const char *word;
        QStringList titles;
    } searches[] = {{"lamp", {"The Lighthouse"}}, {"boat", {"Harbour"}}, {"tide", {"The Lighthouse"}},
                    {"done", {"Harbour"}},        {"twic", {"Quotes"}},  {"afte", {"Epilogue"}}};
    for (int round = 0; round < 20; ++round) {
        for (const auto &search : searches)
            QCOMPARE(searchTitles(searchFor(search.word, SearchOperator::Any)), search.titles);
    }
}

void tst_SearchIndex::titleChangesAreFoundAtOnce()
{
    makeProject(standardEntries());
    FOLSearchIndex *index = m_model->searchIndex();
    const QModelIndex harbour = m_model->indexForIdentity(idOf("Harbour"));
    const auto titleSearch = [](const QString &text) {
        return searchFor(text, SearchOperator::Any, SearchType::Title);
    };

    m_model->setTitle(harbour, QStringLiteral("Quay"));
    QCOMPARE(searchTitles(titleSearch("quay")), QStringList{"Quay"});
    QCOMPARE(searchTitles(titleSearch("harbour")), QStringList());

    // A rename in a view goes through setData; it is found as soon.
    QVERIFY(m_model->setData(harbour, QStringLiteral("Pier"), Qt::EditRole));
    QCOMPARE(searchTitles(titleSearch("pier")), QStringList{"Pier"});
    QCOMPARE(searchTitles(titleSearch("quay")), QStringList());
    QCOMPARE(index->propertyValue(idOf("Pier"), FOLSearchIndex::Title), QStringLiteral("Pier"));
}

void tst_SearchIndex::newAndRemovedItems()
{
    makeProject(standardEntries());
    FOLSearchIndex *index = m_model->searchIndex();
    const int epilogue = idOf("Epilogue");

    index->refreshStaleProperties();
    // A new item has its rows at once; its documents are read when searched.
    const QModelIndex research = m_model->researchFolderIndex();
    QVERIFY(m_model->insertRows(0, 1, research));
    const QModelIndex item = m_model->index(0, 0, research);
    const int ID = m_model->identity(item);
    QCOMPARE(index->staleProperties().count(), 3);
    writeDocument(ID, 0, "a new chapter about lanterns");
    m_model->setTitle(item, "Lanterns");
    QCOMPARE(searchTitles(searchFor("lantern", SearchOperator::Any)), QStringList{"Lanterns"});

    // An item whose files are gone is forgotten; the rest stays.
    index->removeItem(epilogue);
    QCOMPARE(searchTitles(searchFor("end.", SearchOperator::Exact)), QStringList());
    QCOMPARE(searchTitles(searchFor("storm", SearchOperator::Any)), QStringList{"The Lighthouse"});
    QCOMPARE(index->propertyValue(epilogue, FOLSearchIndex::Title), QString());
    // Inserting the rows of an item again is refused by the table, reported,
    // and changes nothing.
    index->insertItem(ID);
    QCOMPARE(sqlErrors, 4);
    sqlErrors = 0;
    QCOMPARE(searchTitles(searchFor("lanterns", SearchOperator::Any)), QStringList{"Lanterns"});
}

void tst_SearchIndex::changedDocumentsAreReadAgain()
{
    makeProject(standardEntries());
    FOLSearchIndex *index = m_model->searchIndex();
    const int lighthouse = idOf("The Lighthouse");
    QCOMPARE(searchTitles(searchFor("lamp", SearchOperator::Any)), QStringList{"The Lighthouse"});
    QVERIFY(index->staleProperties().isEmpty());

    // A confirmed value is the index's: a file changing behind it is not read...
    writeDocument(lighthouse, 0, "candles only");
    QCOMPARE(searchTitles(searchFor("candles", SearchOperator::Any)), QStringList());
    // ...until the model reports the document as changed.
    index->unconfirmProperty(lighthouse, FOLSearchIndex::Text);
    QCOMPARE(index->staleProperties(), (QList<QPair<int, int>>{{lighthouse, FOLSearchIndex::Text}}));
    QCOMPARE(searchTitles(searchFor("candles", SearchOperator::Any)), QStringList{"The Lighthouse"});
    QCOMPARE(searchTitles(searchFor("lamp", SearchOperator::Any)), QStringList());

    // Read again, the value is the index's once more; the next changes (one
    // report for each key typed) make it stale again.
    QVERIFY(index->staleProperties().isEmpty());
    writeDocument(lighthouse, 0, "oil lamps");
    index->unconfirmProperty(lighthouse, FOLSearchIndex::Text);
    index->unconfirmProperty(lighthouse, FOLSearchIndex::Text);
    QCOMPARE(index->staleProperties(), (QList<QPair<int, int>>{{lighthouse, FOLSearchIndex::Text}}));
    QCOMPARE(searchTitles(searchFor("oil", SearchOperator::Any)), QStringList{"The Lighthouse"});

    // A value set by the model needs no reading.
    index->unconfirmProperty(lighthouse, FOLSearchIndex::Notes);
    index->setProperty(lighthouse, FOLSearchIndex::Notes, "moon phases");
    QVERIFY(index->staleProperties().isEmpty());
    QCOMPARE(searchTitles(searchFor("moon", SearchOperator::Any, SearchType::Notes)),
             QStringList{"The Lighthouse"});
}

void tst_SearchIndex::editsThroughTheModelAreFound()
{
    makeProject(standardEntries());
    FOLSearchIndex *index = m_model->searchIndex();
    const int lighthouse = idOf("The Lighthouse");
    QCOMPARE(searchTitles(searchFor("lamp", SearchOperator::Any)), QStringList{"The Lighthouse"});

    // A keystroke in a loaded document: the next search finds the new text,
    // before anything was saved.
    FOLTextDocument *text = m_model->textDocument(m_model->indexForIdentity(lighthouse));
    QVERIFY(text);
    QTextCursor cursor(text);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(" Fog horns.");
    QVERIFY(index->staleProperties().contains(qMakePair(lighthouse, int(FOLSearchIndex::Text))));
    QCOMPARE(searchTitles(searchFor("fog horns", SearchOperator::Exact)), QStringList{"The Lighthouse"});

    // Closed before the text reached its file: the stored value must not be
    // taken for the file's at the next open.
    index->save(m_path);
    QFile checksums(docsFile("docs.checksum"));
    QVERIFY(checksums.open(QIODevice::ReadOnly));
    QVERIFY(
        checksums.readAll().contains(documentFileName(lighthouse, 0).toUtf8() + '=' + QByteArray(40, '0')));
    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    QCOMPARE(reopened.staleProperties(), (QList<QPair<int, int>>{{lighthouse, FOLSearchIndex::Text}}));
    m_model->releaseDocument(text);
}

void tst_SearchIndex::newProjectReadsEveryDocument()
{
    // Documents exist before the index does (a project from elsewhere).
    makeProject(standardEntries());
    FOLSearchIndex fresh(m_model.get());
    // Three root folders, the first text and five entries, three rows each.
    QCOMPARE(fresh.staleProperties().count(), 9 * 3);
    QTest::ignoreMessage(QtDebugMsg, "could not read from search indexes file");
    fresh.load(m_path);
    QCOMPARE(fresh.staleProperties().count(), 9 * 3);
    fresh.refreshStaleProperties();
    QVERIFY(fresh.staleProperties().isEmpty());
    const int lighthouse = idOf("The Lighthouse");
    QCOMPARE(fresh.propertyValue(lighthouse, FOLSearchIndex::Text), standardEntries().at(0).text);
    QCOMPARE(fresh.propertyValue(lighthouse, FOLSearchIndex::Notes), standardEntries().at(0).notes);
    QCOMPARE(fresh.propertyValue(lighthouse, FOLSearchIndex::Synopsis), standardEntries().at(0).synopsis);
    QCOMPARE(fresh.propertyValue(lighthouse, FOLSearchIndex::Title), QStringLiteral("The Lighthouse"));
}

void tst_SearchIndex::reopeningRestoresWithoutReading()
{
    makeProject(standardEntries());
    m_model->searchIndex()->save(m_path);
    const int lighthouse = idOf("The Lighthouse");

    // Values restored from the file must be the file's: plant one that no
    // document holds, beside the true checksums.
    QVERIFY(replaceInFile(indexFile(), "<Text>Waves broke", "<Text>planted Waves broke"));

    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    // Nothing is left to read.
    QCOMPARE(reopened.staleProperties(), (QList<QPair<int, int>>()));
    QVERIFY(reopened.propertyValue(lighthouse, FOLSearchIndex::Text).startsWith("planted Waves"));
    QCOMPARE(reopened.propertyValue(idOf("Epilogue"), FOLSearchIndex::Synopsis),
             QStringLiteral("after the storm"));
    QCOMPARE(reopened.propertyValue(idOf("Harbour"), FOLSearchIndex::Synopsis), QString());
    QCOMPARE(titlesOf(reopened.search(searchFor("planted", SearchOperator::Any))),
             QStringList{"The Lighthouse"});
}

void tst_SearchIndex::valuesGoBackToTheirItemsInAnyOrder()
{
    // Each item added at the top of the Draft: the binder holds them in the
    // reverse of their IDs' order, which is the index file's.
    makeProject({});
    const QModelIndex draft = m_model->draftFolderIndex();
    QHash<int, Entry> entries;
    for (const Entry &entry : standardEntries()) {
        QVERIFY(m_model->insertRows(0, 1, draft));
        const QModelIndex index = m_model->index(0, 0, draft);
        const int ID = m_model->identity(index);
        m_model->setTitle(index, entry.title);
        writeDocument(ID, 0, entry.text);
        writeDocument(ID, 1, entry.notes);
        writeDocument(ID, 2, entry.synopsis);
        entries.insert(ID, entry);
    }
    QVERIFY(m_model->searchIndex()->save(m_path));
    // A second element for one item, after the others: its value is the
    // one that holds, as the later of two always has.
    const int harbour = idOf("Harbour");
    QVERIFY(replaceInFile(indexFile(), "</Documents>",
                          "<Document ID=\"" + QByteArray::number(harbour) +
                              "\"><Title>Harbour</Title><Text>second thoughts</Text>"
                              "<Notes>100% done_ (draft)</Notes></Document></Documents>"));
    entries[harbour].text = QStringLiteral("second thoughts");

    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    QCOMPARE(reopened.staleProperties(), (QList<QPair<int, int>>()));
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        QCOMPARE(reopened.propertyValue(it.key(), FOLSearchIndex::Title), it->title);
        QCOMPARE(reopened.propertyValue(it.key(), FOLSearchIndex::Text), it->text);
        QCOMPARE(reopened.propertyValue(it.key(), FOLSearchIndex::Notes), it->notes);
        QCOMPARE(reopened.propertyValue(it.key(), FOLSearchIndex::Synopsis), it->synopsis);
    }
    QCOMPARE(titlesOf(reopened.search(searchFor("keeper", SearchOperator::Any))),
             QStringList{"The Lighthouse"});
    QCOMPARE(titlesOf(reopened.search(searchFor("thoughts", SearchOperator::Any))), QStringList{"Harbour"});
}

void tst_SearchIndex::documentChangedWhileClosedIsReadAgain()
{
    makeProject(standardEntries());
    m_model->searchIndex()->save(m_path);
    const int lighthouse = idOf("The Lighthouse");
    const int harbour = idOf("Harbour");
    // Another program edits one text; one notes file is deleted or lost.
    writeDocument(lighthouse, 0, "rewritten elsewhere");
    QVERIFY(QFile::remove(docsFile(documentFileName(harbour, 1))));

    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    QCOMPARE(reopened.staleProperties(), (QList<QPair<int, int>>{{lighthouse, FOLSearchIndex::Text}}));
    QCOMPARE(titlesOf(reopened.search(searchFor("elsewhere", SearchOperator::Any))),
             QStringList{"The Lighthouse"});
    QCOMPARE(titlesOf(reopened.search(searchFor("waves", SearchOperator::Any))), QStringList());
    // The notes whose file is gone keep the words the index had of them
    // (their document shows as missing), and the file stays listed with
    // them: the next open still tells a missing file from one never written.
    QCOMPARE(reopened.propertyValue(harbour, FOLSearchIndex::Notes), QStringLiteral("100% done_ (draft)"));
    QVERIFY(reopened.save(m_path));
    QFile list(docsFile("docs.checksum"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QVERIFY(list.readAll().contains(documentFileName(harbour, 1).toUtf8() + '='));
    QFile index(indexFile());
    QVERIFY(index.open(QIODevice::ReadOnly));
    QVERIFY(index.readAll().contains("100% done_ (draft)"));
}

void tst_SearchIndex::documentChangedElsewhereWhileOpenIsReadAgain()
{
    makeProject(standardEntries());
    m_model->searchIndex()->save(m_path);
    const int lighthouse = idOf("The Lighthouse");
    const int harbour = idOf("Harbour");
    FOLSearchIndex index(m_model.get());
    index.load(m_path);
    QVERIFY(index.staleProperties().isEmpty());

    // While the project is open the writer changes one text, which the
    // program saves (its records first stop vouching for the file, as a
    // save makes them); another program rewrites another.
    QVERIFY(FOLDocumentRecords::noteWrites(m_path, {documentFileName(harbour, 0)}, nullptr));
    writeDocument(harbour, 0, "moored for the winter");
    index.setProperty(harbour, FOLSearchIndex::Text, QStringLiteral("moored for the winter"));
    writeDocument(lighthouse, 0, "rewritten elsewhere");
    index.save(m_path);

    // The saved value is trusted at the next open; the text the index never
    // saw is read again, not taken for the old one.
    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    QCOMPARE(reopened.staleProperties(), (QList<QPair<int, int>>{{lighthouse, FOLSearchIndex::Text}}));
    QCOMPARE(reopened.propertyValue(harbour, FOLSearchIndex::Text), QStringLiteral("moored for the winter"));
    QCOMPARE(titlesOf(reopened.search(searchFor("elsewhere", SearchOperator::Any))),
             QStringList{"The Lighthouse"});
    QCOMPARE(titlesOf(reopened.search(searchFor("waves", SearchOperator::Any))), QStringList());
}

void tst_SearchIndex::storedValuesOfFilesThatNeverExisted()
{
    makeProject(standardEntries());
    const int harbour = idOf("Harbour"); // has no synopsis file
    m_model->searchIndex()->save(m_path);
    QVERIFY(!QFile::exists(docsFile(documentFileName(harbour, 2))));

    // A stored synopsis without file and checksum line is kept as stored.
    const QByteArray document = "<Document ID=\"" + QByteArray::number(harbour) + "\">";
    QVERIFY(replaceInFile(indexFile(), document, document + "<Synopsis>kept as stored</Synopsis>"));

    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    QVERIFY(reopened.staleProperties().isEmpty());
    QCOMPARE(reopened.propertyValue(harbour, FOLSearchIndex::Synopsis), QStringLiteral("kept as stored"));
    // The default text item never had files: its empty values are final too.
    QCOMPARE(reopened.propertyValue(3, FOLSearchIndex::Text), QString());
}

void tst_SearchIndex::fileMadeWhileClosedIsRead_data()
{
    QTest::addColumn<bool>("listable");
    QTest::newRow("Docs can be listed") << true;
    // Its files can still be opened by name.
    QTest::newRow("Docs cannot be listed") << false;
}

void tst_SearchIndex::fileMadeWhileClosedIsRead()
{
    QFETCH(bool, listable);
    makeProject(standardEntries());
    const int harbour = idOf("Harbour");   // has no synopsis file
    const int epilogue = idOf("Epilogue"); // has no notes file
    m_model->searchIndex()->save(m_path);
    const QByteArray document = "<Document ID=\"" + QByteArray::number(epilogue) + "\">";
    QVERIFY(replaceInFile(indexFile(), document, document + "<Notes>kept as stored</Notes>"));
    // Another program gives Harbour a synopsis while the project is closed.
    QVERIFY(writeFile(docsFile(documentFileName(harbour, 2)), "a synopsis made elsewhere"));

    QFile docs(m_path + QStringLiteral("/Files/Docs"));
    const QFileDevice::Permissions permissions = docs.permissions();
    if (!listable)
        QVERIFY(docs.setPermissions(QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    const auto stale = reopened.staleProperties();
    docs.setPermissions(permissions);
    QCOMPARE(stale, (QList<QPair<int, int>>{{harbour, FOLSearchIndex::Synopsis}}));
    QCOMPARE(reopened.propertyValue(epilogue, FOLSearchIndex::Notes), QStringLiteral("kept as stored"));
    QCOMPARE(titlesOf(reopened.search(searchFor("elsewhere", SearchOperator::Any, SearchType::Synopsis))),
             QStringList{"Harbour"});
}

void tst_SearchIndex::checksumFileFormat()
{
    makeProject(standardEntries());
    m_model->searchIndex()->save(m_path);
    QFile file(docsFile("docs.checksum"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    // One line per document file, sorted by name, no spaces, 40 lowercase digits.
    QCOMPARE(written, currentChecksums());
    QVERIFY(QRegularExpression("\\A([0-9]+(_notes\\.rtf|_synopsis\\.txt|\\.rtf)=[0-9a-f]{40}\\n)+\\z")
                .match(QString::fromLatin1(written))
                .hasMatch());

    // Spaces around "=", upper-case digits and a stray empty line read the same.
    QByteArray spaced = written;
    spaced.replace("=", " = ");
    spaced = "\n" + spaced.toUpper()
                        .replace("_NOTES.RTF", "_notes.rtf")
                        .replace("_SYNOPSIS.TXT", "_synopsis.txt")
                        .replace(".RTF", ".rtf");
    QVERIFY(writeFile(file.fileName(), spaced));
    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    QVERIFY(reopened.staleProperties().isEmpty());
}

void tst_SearchIndex::projectClosedAndOpenedAgain()
{
    makeProject(standardEntries());
    const int lighthouse = idOf("The Lighthouse");
    m_model->setTitle(m_model->indexForIdentity(lighthouse), "Beacon");
    QCOMPARE(searchTitles(searchFor("keeper", SearchOperator::Any)), (QStringList{"Beacon", "Harbour"}));
    // Closing writes the index files.
    closeProject();
    QVERIFY(QFile::exists(docsFile("docs.checksum")));

    writeDocument(lighthouse, 1, "notes changed while closed");
    QFile projectFile(QDir(m_path).filePath("Novel.foliax"));
    QVERIFY(projectFile.open(QIODevice::ReadOnly));
    m_model.reset(FOLProjectFileReader::readProjectModel(&projectFile, QDir(m_path), &m_format));
    QVERIFY(m_model);
    m_model->setUpProject();
    FOLSearchIndex *index = m_model->searchIndex();
    QVERIFY(index);
    QVERIFY(index->staleProperties().isEmpty());
    QCOMPARE(searchTitles(searchFor("keeper", SearchOperator::Any)), (QStringList{"Beacon", "Harbour"}));
    QCOMPARE(searchTitles(searchFor("closed", SearchOperator::Any, SearchType::Notes)),
             QStringList{"Beacon"});
    QCOMPARE(searchTitles(searchFor("beacon", SearchOperator::Exact, SearchType::Title)),
             QStringList{"Beacon"});
}

void tst_SearchIndex::closeProject()
{
    {
        QFile projectFile(QDir(m_path).filePath("Novel.foliax"));
        QVERIFY(projectFile.open(QIODevice::WriteOnly));
        FOLXmlWriter writer(&projectFile);
        QVERIFY(FOLProjectFileWriter::writeProjectFile(writer, m_model.get(), m_model->rootItem()));
    }
    m_model.reset();
    QVERIFY(QFile::exists(indexFile()));
}

void tst_SearchIndex::openProject()
{
    QFile projectFile(QDir(m_path).filePath("Novel.foliax"));
    QVERIFY(projectFile.open(QIODevice::ReadOnly));
    m_model.reset(FOLProjectFileReader::readProjectModel(&projectFile, QDir(m_path), &m_format));
    QVERIFY(m_model);
    m_model->setUpProject();
    QVERIFY(m_model->searchIndex());
}

void tst_SearchIndex::makeLargeProject(int texts)
{
    QList<Entry> entries;
    for (int i = 0; i < texts; ++i) {
        const QString number = QString::number(i);
        entries.append({"Scene " + number, "The tide came in at dawn, word" + number + " and more.",
                        "notes" + number, i % 2 ? QString() : "synopsis" + number});
    }
    makeProject(entries);
}

void tst_SearchIndex::searchRightAfterOpening_data()
{
    QTest::addColumn<QString>("whileClosed");
    QTest::addColumn<bool>("waitForTheLoad");

    for (const bool wait : {false, true}) {
        const char *const when = wait ? ", searched once loaded" : ", searched at once";
        for (const char *change : {"nothing", "index damaged", "index removed", "text rewritten"})
            QTest::newRow(qPrintable(QString::fromLatin1(change) + QLatin1String(when))) << change << wait;
    }
}

void tst_SearchIndex::searchRightAfterOpening()
{
    QFETCH(QString, whileClosed);
    QFETCH(bool, waitForTheLoad);
    // Large enough that reading the index files is real work.
    const int texts = 400;
    makeLargeProject(texts);
    const int last = idOf("Scene 399");
    const int rewritten = idOf("Scene 7");

    closeProject();
    if (whileClosed == "index damaged")
        QVERIFY(replaceInFile(indexFile(), "</Documents>", "</Document>"));
    else if (whileClosed == "index removed")
        QVERIFY(QFile::remove(indexFile()));
    else if (whileClosed == "text rewritten")
        writeDocument(rewritten, 0, "rewritten while closed");
    openProject();
    FOLSearchIndex *index = m_model->searchIndex();
    // Nothing ran the event loop since the project opened: the index has not been filled yet.
    QVERIFY(index->isLoading());
    if (waitForTheLoad) {
        // It fills itself from the event loop, restoring what it can without reading the texts.
        QTRY_VERIFY_WITH_TIMEOUT(!index->isLoading(), 60000);
        if (whileClosed == "nothing")
            QVERIFY(m_model->loadedItems().isEmpty());
    }

    QCOMPARE(searchTitles(searchFor("word" + QString::number(texts - 1), SearchOperator::Any)),
             QStringList{"Scene 399"});
    QCOMPARE(searchTitles(searchFor("notes0", SearchOperator::WholeWord, SearchType::Notes)),
             QStringList{"Scene 0"});
    QCOMPARE(searchTitles(searchFor("synopsis398", SearchOperator::Any, SearchType::Synopsis)),
             QStringList{"Scene 398"});
    QCOMPARE(searchTitles(searchFor("tide", SearchOperator::Any)).size(),
             whileClosed == "text rewritten" ? texts - 1 : texts);
    QCOMPARE(searchTitles(searchFor("rewritten while closed", SearchOperator::Exact)),
             whileClosed == "text rewritten" ? QStringList{"Scene 7"} : QStringList());
    QVERIFY(!index->isLoading());
    QVERIFY(index->staleProperties().isEmpty());
    QCOMPARE(index->propertyValue(last, FOLSearchIndex::Title), QStringLiteral("Scene 399"));
}

void tst_SearchIndex::editRightAfterOpeningIsKept()
{
    makeLargeProject(200);
    const int edited = idOf("Scene 150");
    closeProject();
    openProject();
    QVERIFY(m_model->searchIndex()->isLoading());

    // The writer types before the index has been filled: what the files
    // held for that text must not come back over the change.
    FOLTextDocument *text = m_model->textDocument(m_model->indexForIdentity(edited));
    QVERIFY(text);
    QTextCursor cursor(text);
    cursor.select(QTextCursor::Document);
    cursor.insertText(QStringLiteral("a heron stood in the shallows"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->searchIndex()->isLoading(), 60000);

    QCOMPARE(searchTitles(searchFor("heron", SearchOperator::Any)), QStringList{"Scene 150"});
    QCOMPARE(searchTitles(searchFor("word150", SearchOperator::Any)), QStringList());
    m_model->releaseDocument(text);
}

void tst_SearchIndex::closedWhileTheIndexLoads()
{
    makeLargeProject(200);
    closeProject();
    openProject();
    QVERIFY(m_model->searchIndex()->isLoading());
    // Closed before the event loop ran: the index files are written whole,
    // with every value, as they were.
    QFile file(indexFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    closeProject();
    openProject();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QVERIFY(m_model->searchIndex()->staleProperties().isEmpty());
    QVERIFY(m_model->loadedItems().isEmpty());
    QCOMPARE(searchTitles(searchFor("word199", SearchOperator::Any)), QStringList{"Scene 199"});
}

// A save made right after a large project opened, while its index may still
// be loading, leaves the records of the files it wrote vouching for
// nothing at first, for their checksums go with the index's values. Once
// the index has loaded, both are written, before any close: a file the
// save wrote and something else cut or emptied afterwards is then told as
// damage even when the program never closes the project (a crash). The
// same for a copy made by Save As, and for a save asked of the index
// itself while it loads (the project's records left vouching for nothing).
void tst_SearchIndex::aSaveRightAfterOpeningVouchesBeforeAnyClose_data()
{
    QTest::addColumn<QString>("save");
    QTest::newRow("save") << "save";
    QTest::newRow("autosave") << "autosave";
    QTest::newRow("Save As") << "Save As";
    QTest::newRow("asked of the index while it loads") << "asked";
}

void tst_SearchIndex::aSaveRightAfterOpeningVouchesBeforeAnyClose()
{
    QFETCH(QString, save);
    makeLargeProject(200);
    const int edited = idOf("Scene 150");
    const QString name = documentFileName(edited, 0);
    closeProject();
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    if (save == "asked") {
        // As a save leaves them before it writes the file.
        const QString list = docsFile(QStringLiteral("docs.checksum"));
        QByteArray lines = bytesOf(list);
        const QString recorded = FOLDocumentRecords::readChecksumFile(list).value(name);
        QVERIFY(FOLDocumentRecords::isFileChecksum(recorded));
        lines.replace(recorded.toLatin1(), QByteArray(40, '0'));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(lines), qint64(lines.size()));
    }
    openProject();
    FOLSearchIndex *index = m_model->searchIndex();
    QVERIFY(index->isLoading());

    QString folder = m_path;
    if (save == "asked") {
        index->saveWhenLoaded(m_path);
        // Left to the load, which goes on from the event loop.
        QVERIFY(index->isLoading());
    } else {
        FOLTextDocument *text = m_model->textDocument(m_model->indexForIdentity(edited));
        QVERIFY(text);
        QTextCursor(text).insertText(QStringLiteral("A heron stood in the shallows. "));
        m_model->releaseDocument(text);
    }
    if (save == "save") {
        QVERIFY(m_model->save(true));
    } else if (save == "autosave") {
        QSignalSpy finished(m_model.get(), &FOLProjectModel::saveFinished);
        m_model->saveInBackground(false);
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QVERIFY(finished.first().first().toBool());
    } else if (save == "Save As") {
        folder = m_temp->filePath(QStringLiteral("Copy.folia"));
        QVERIFY(m_model->saveAs(folder));
    }
    const QString list = folder + QStringLiteral("/Files/Docs/docs.checksum");
    const QByteArray written = bytesOf(folder + QStringLiteral("/Files/Docs/") + name);
    QVERIFY(written.contains(save == "asked" ? "word150" : "heron"));
    QTRY_VERIFY_WITH_TIMEOUT(!index->isLoading(), 60000);
    // Written from the event loop once the load is done.
    QTRY_COMPARE_WITH_TIMEOUT(FOLDocumentRecords::readChecksumFile(list).value(name),
                              FOLDocumentRecords::checksumOf(written), 60000);
    QVERIFY(bytesOf(folder + QStringLiteral("/Files/search.indexes"))
                .contains(save == "asked" ? "word150" : "heron"));
    // Every other file of the folder is vouched for as well.
    const QHash<QString, QString> recorded = FOLDocumentRecords::readChecksumFile(list);
    const QStringList names = QDir(folder + QStringLiteral("/Files/Docs"))
                                  .entryList({"*.rtf", "*_synopsis.txt"}, QDir::Files, QDir::Name);
    QCOMPARE(recorded.size(), names.size());
    for (const QString &each : names)
        QCOMPARE(recorded.value(each),
                 FOLDocumentRecords::checksumOf(bytesOf(folder + QStringLiteral("/Files/Docs/") + each)));
}

void tst_SearchIndex::damagedIndexFileIsNotTrusted_data()
{
    QTest::addColumn<QByteArray>("content");

    // Each would restore "planted" for the first item if it were trusted.
    const QByteArray good =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SearchIndexes Version=\"1.0\">"
        "<Documents><Document ID=\"4\"><Text>planted</Text></Document>"
        "<Document ID=\"5\"><Text>planted too</Text></Document></Documents></SearchIndexes>\n";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not XML") << QByteArray("planted\0\1\2 binary", 18);
    QTest::newRow("truncated in a document") << good.left(good.indexOf("too") + 2);
    QTest::newRow("truncated after a document") << good.left(good.indexOf("<Document ID=\"5\""));
    QTest::newRow("truncated before the end") << good.left(good.indexOf("</SearchIndexes>"));
    QTest::newRow("another root") << QByteArray(good).replace("SearchIndexes", "Index");
    QTest::newRow("no Documents") << QByteArray(good).replace("Documents>", "Files>");
    QTest::newRow("markup inside a value") << QByteArray(good).replace("planted too", "<b>x</b>");
    QTest::newRow("two roots") << good + "<SearchIndexes/>";
    QTest::newRow("undefined entity") << QByteArray(good).replace("planted too", "&unknown;");
    QByteArray laughs = "<!DOCTYPE SearchIndexes [<!ENTITY l0 \"planted\">";
    for (int level = 1; level < 10; ++level) {
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&l" + QByteArray::number(level - 1) + ';';
        laughs += "\">";
    }
    laughs += "]><SearchIndexes";
    QTest::newRow("entities expanding a billion times")
        << QByteArray(good).replace("planted too", "&l9;").replace("<SearchIndexes", laughs);
    QTest::newRow("UTF-16 junk") << QByteArray("\xff\xfe<\0S\0", 6);

    // An SQLite database where the index file should be.
    QTemporaryDir folder;
    const QString name = folder.filePath("db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(name);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(
            query.exec("CREATE TABLE DocumentSearchProperties (identity INT, type INT, propertyValue TEXT)"));
        QVERIFY(query.exec("INSERT INTO DocumentSearchProperties VALUES (4, 2, 'planted')"));
        query.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    QFile db(name);
    QVERIFY(db.open(QIODevice::ReadOnly));
    QTest::newRow("an SQLite database") << db.readAll();
}

void tst_SearchIndex::damagedIndexFileIsNotTrusted()
{
    QFETCH(QByteArray, content);
    makeProject({{"One", "first text", "", ""}, {"Two", "second text", "", ""}});
    QCOMPARE(idOf("One"), 4);
    QCOMPARE(idOf("Two"), 5);
    m_model->searchIndex()->save(m_path);
    QVERIFY(writeFile(indexFile(), content));

    FOLSearchIndex reopened(m_model.get());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^search indexes file damaged"));
    reopened.load(m_path);
    QCOMPARE(reopened.staleProperties().count(), 6 * 3);
    reopened.refreshStaleProperties();
    QCOMPARE(reopened.propertyValue(4, FOLSearchIndex::Text), QStringLiteral("first text"));
    QCOMPARE(titlesOf(reopened.search(searchFor("planted", SearchOperator::Any))), QStringList());
}

void tst_SearchIndex::damagedChecksumFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("stale");

    // Two items with a text each, three values each: checksum lines guard the texts.
    QTest::newRow("missing lines") << QByteArray() << 2;
    QTest::newRow("not a checksum") << QByteArray("4.rtf=zz\n5.rtf=\n") << 2;
    QTest::newRow("checksum too short") << QByteArray("4.rtf=da39a3ee\n") << 2;
    QTest::newRow("names without checksums") << QByteArray("4.rtf\n=\n==\n 5.rtf = \n") << 2;
    QTest::newRow("binary") << QByteArray("\0\xff\n\x01=\x02\n", 7) << 2;
    // A file the list names that is not there is one deleted or lost: what
    // the index holds of it is kept. So is one named with zeros, which the
    // program was writing when it last stopped.
    QTest::newRow("a line for a file that does not exist")
        << QByteArray("4_notes.rtf=da39a3ee5e6b4b0d3255bfef95601890afd80709\n") << 2;
    QTest::newRow("a line of zeros for a file that does not exist")
        << QByteArray("4_notes.rtf=0000000000000000000000000000000000000000\n") << 2;
    QTest::newRow("a path leading out of Docs")
        << QByteArray("../search.indexes=da39a3ee5e6b4b0d3255bfef95601890afd80709\n") << 2;
}

void tst_SearchIndex::damagedChecksumFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, stale);
    makeProject({{"One", "first text", "", ""}, {"Two", "second text", "", ""}});
    m_model->searchIndex()->save(m_path);
    QVERIFY(writeFile(docsFile("docs.checksum"), content));

    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    // Only values whose file has no line (or a line of a file that is gone)
    // and does not exist are restored.
    QCOMPARE(reopened.staleProperties().count(), stale);
    QCOMPARE(titlesOf(reopened.search(searchFor("text", SearchOperator::Any))), (QStringList{"One", "Two"}));
}

void tst_SearchIndex::failedWriteKeepsTheOldFiles()
{
    makeProject(standardEntries());
    FOLSearchIndex *index = m_model->searchIndex();
    index->save(m_path);
    QFile checksums(docsFile("docs.checksum"));
    QVERIFY(checksums.open(QIODevice::ReadOnly));
    const QByteArray before = checksums.readAll();
    checksums.close();

    // The project folder is a file now: nothing can be written.
    const QString moved = m_path + QStringLiteral(".moved");
    QVERIFY(QDir().rename(m_path, moved));
    QFile blocker(m_path);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Search index not saved: "));
    QString reason;
    QVERIFY(!index->save(m_path, &reason));
    QVERIFY2(reason.startsWith(m_path), qPrintable(reason));
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QDir().rename(moved, m_path));

    // A text changes, and its new value cannot be stored: the checksums must
    // stay those of the values stored before, or the next open would pair
    // the old value with the new file.
    const int lighthouse = idOf("The Lighthouse");
    writeDocument(lighthouse, 0, "a new text");
    index->unconfirmProperty(lighthouse, FOLSearchIndex::Text);
    QVERIFY(QFile::remove(indexFile()));
    QVERIFY(QDir().mkpath(indexFile()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Search index not saved: .*A folder stands at"));
    QVERIFY(!index->save(m_path));
    QVERIFY(checksums.open(QIODevice::ReadOnly));
    QCOMPARE(checksums.readAll(), before);
    // Told once, though two saves failed.
    QCOMPARE(m_boxes.filter(QStringLiteral("Search Index Not Saved")).size(), 1);
}

void tst_SearchIndex::blockIndexFile(const QString &blocker) const
{
    if (blocker == QLatin1String("folder")) {
        QVERIFY(QFile::remove(indexFile()));
        QVERIFY(QDir().mkpath(indexFile() + QStringLiteral("/inside")));
    } else {
        QVERIFY(QFile::setPermissions(indexFile(), QFileDevice::Permissions()));
    }
}

void tst_SearchIndex::anIndexThatCannotBeWrittenLeavesTheRecordsWritten_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::newRow("an index file without any rights") << "no rights";
    QTest::newRow("a folder in its place") << "folder";
}

// The index is only a cache of what the documents hold, but the checksum
// list beside it is also the project's record of its document files. An
// index file that cannot be replaced fails every save of the index, told
// to the writer once; the documents are saved as ever, and the list names
// each of their files all the same. It vouches for the bytes of each file
// that did not change; where an old index file stays, that could be read
// one day, it vouches for no bytes of a file that changed, so that none of
// the old values is ever taken for the new text.
void tst_SearchIndex::anIndexThatCannotBeWrittenLeavesTheRecordsWritten()
{
    QFETCH(QString, blocker);
    makeProject(standardEntries());
    closeProject();
    const QByteArray before = currentChecksums();
    blockIndexFile(blocker);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Search index not saved: .*search.indexes"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Search index not saved: .*search.indexes"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Search index not saved: .*search.indexes"));

    openProject();
    const int lighthouse = idOf("The Lighthouse");
    const QModelIndex draft = m_model->draftFolderIndex();
    for (int save = 0; save < 2; ++save) {
        // A text rewritten, and at the first save a new one.
        FOLTextDocument *text = m_model->textDocument(m_model->indexForIdentity(lighthouse));
        QTextCursor all(text);
        all.select(QTextCursor::Document);
        all.insertText(save == 0 ? QStringLiteral("A heron stood in the shallows.")
                                 : QStringLiteral("A heron stood in the reeds."));
        m_model->releaseDocument(text);
        if (save == 0) {
            QVERIFY(m_model->insertRows(0, 1, draft));
            m_model->setTitle(m_model->index(0, 0, draft), QStringLiteral("Cormorant"));
            FOLTextDocument *added = m_model->textDocument(m_model->index(0, 0, draft));
            QTextCursor(added).insertText(QStringLiteral("Wings spread to dry."));
            m_model->releaseDocument(added);
        }
        // The writer's save succeeds: the documents are written.
        QVERIFY2(m_model->save(), qPrintable(m_model->saveErrors().join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->searchIndex()->isLoading(), 60000);
        QTRY_VERIFY(!currentChecksums().isEmpty() &&
                    FOLDocumentRecords::readChecksumFile(docsFile("docs.checksum")).size() ==
                        currentChecksums().count('\n'));
    }
    const int cormorant = idOf("Cormorant");
    QFile written(docsFile(documentFileName(lighthouse, 0)));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("reeds"));
    closeProject();

    // Every file named; each vouched for whose bytes the old index's
    // checksums vouched for, and, beside a folder that holds no values,
    // every file.
    const QHash<QString, QString> listed = FOLDocumentRecords::readChecksumFile(docsFile("docs.checksum"));
    const QHash<QString, QString> vouchedBefore = [&before] {
        QHash<QString, QString> lines;
        for (const QByteArray &line : before.split('\n')) {
            if (!line.isEmpty())
                lines.insert(QString::fromUtf8(line.split('=').first()),
                             QString::fromUtf8(line.split('=').last()));
        }
        return lines;
    }();
    const QByteArray now = currentChecksums();
    for (const QByteArray &line : now.split('\n')) {
        if (line.isEmpty())
            continue;
        const QString name = QString::fromUtf8(line.split('=').first());
        const QString checksum = QString::fromUtf8(line.split('=').last());
        QVERIFY2(listed.contains(name), qPrintable(name));
        const bool vouched = blocker == QLatin1String("folder") || vouchedBefore.value(name) == checksum;
        QCOMPARE(listed.value(name), vouched ? checksum : QString(40, QLatin1Char('0')));
    }
    QCOMPARE(listed.size(), now.count('\n'));
    QVERIFY(listed.contains(documentFileName(cormorant, 0)));
    // Told once, at the first save: not at the second, nor at the close.
    const QStringList told = m_boxes.filter(QRegularExpression(QStringLiteral("^Search Index Not Saved\n")));
    QVERIFY2(told.size() == 1 && told.first().contains(indexFile()), qPrintable(m_boxes.join('\n')));

    // The index given back its rights (or its place): the next start finds
    // the texts as they are, never the old index's values for them.
    if (blocker == QLatin1String("folder")) {
        QVERIFY(QDir(indexFile()).removeRecursively());
    } else {
        QVERIFY(QFile::setPermissions(indexFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    openProject();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->searchIndex()->isLoading(), 60000);
    QCOMPARE(searchTitles(searchFor("reeds", SearchOperator::Any)), QStringList{"The Lighthouse"});
    QCOMPARE(searchTitles(searchFor("lamp", SearchOperator::Any)), QStringList());
    QCOMPARE(searchTitles(searchFor("wings", SearchOperator::Any)), QStringList{"Cormorant"});
    closeProject();
    QCOMPARE(FOLDocumentRecords::readChecksumFile(docsFile("docs.checksum")).size(), now.count('\n'));
    QCOMPARE(m_boxes.filter(QStringLiteral("Search Index Not Saved")), told);
}

void tst_SearchIndex::aCopyIsWholeThoughItsIndexCannotBeWritten_data()
{
    anIndexThatCannotBeWrittenLeavesTheRecordsWritten_data();
}

// Save As and backups copy the project and write the index into the copy:
// an index file that cannot be copied, or whose place the copy takes over
// as it is, leaves the copy without an index, told once, never without the
// copy. The copy's records vouch for its files, and its search finds the
// texts as they are.
void tst_SearchIndex::aCopyIsWholeThoughItsIndexCannotBeWritten()
{
    QFETCH(QString, blocker);
    makeProject(standardEntries());
    closeProject();
    blockIndexFile(blocker);
    openProject();
    const int lighthouse = idOf("The Lighthouse");
    FOLTextDocument *text = m_model->textDocument(m_model->indexForIdentity(lighthouse));
    QTextCursor all(text);
    all.select(QTextCursor::Document);
    all.insertText(QStringLiteral("A heron stood in the reeds."));
    m_model->releaseDocument(text);

    const QString copy = m_temp->filePath(QStringLiteral("copy/Novel.folia"));
    QVERIFY2(m_model->saveAs(copy), qPrintable(m_model->saveErrors().join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->searchIndex()->isLoading(), 60000);
    const QDir docs(copy + QStringLiteral("/Files/Docs"));
    const QHash<QString, QString> listed =
        FOLDocumentRecords::readChecksumFile(docs.filePath("docs.checksum"));
    const QStringList names = docs.entryList({"*.rtf", "*_synopsis.txt"}, QDir::Files, QDir::Name);
    QCOMPARE(listed.size(), names.size());
    for (const QString &name : names) {
        QFile file(docs.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(listed.value(name), FOLDocumentRecords::checksumOf(file.readAll()));
    }
    m_model.reset();
    // A folder in the index's place, taken over by the copy, is told; an
    // index file that could not be read is left behind, and the copy has
    // one made anew, whole.
    const bool folder = blocker == QLatin1String("folder");
    const QStringList told = m_boxes.filter(QRegularExpression(QStringLiteral("^Search Index Not Saved\n")));
    QVERIFY2(told.size() == (folder ? 1 : 0), qPrintable(m_boxes.join('\n')));
    // By the copy's own name, never the folder it was made in.
    QVERIFY2(told.isEmpty() || (told.first().contains(copy + QStringLiteral("/Files/search.indexes")) &&
                                !told.first().contains(QStringLiteral(".saving"))),
             qPrintable(told.join('\n')));
    QVERIFY2(m_boxes.filter(QStringLiteral("search.indexes")).size() == told.size(),
             qPrintable(m_boxes.join('\n')));
    QCOMPARE(QFileInfo(copy + QStringLiteral("/Files/search.indexes")).isFile(), !folder);

    m_model.reset(m_format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY(m_model && m_model->searchIndex());
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->searchIndex()->isLoading(), 60000);
    QCOMPARE(searchTitles(searchFor("reeds", SearchOperator::Any)), QStringList{"The Lighthouse"});
    QCOMPARE(searchTitles(searchFor("lamp", SearchOperator::Any)), QStringList());
}

void tst_SearchIndex::aTemplateNamesTheIndexItCouldNotWrite_data()
{
    anIndexThatCannotBeWrittenLeavesTheRecordsWritten_data();
}

// A template hands on the search index with its documents: one that cannot
// be written makes no template, and says so, not that the records of the
// documents could not be written (they are).
void tst_SearchIndex::aTemplateNamesTheIndexItCouldNotWrite()
{
    QFETCH(QString, blocker);
    makeProject(standardEntries());
    closeProject();
    blockIndexFile(blocker);
    openProject();
    const QString made = m_temp->filePath(QStringLiteral("Novel.foltemplate"));
    QVERIFY(!m_model->saveAsTemplate(made));
    const QString told = m_model->saveErrors().join('\n');
    QVERIFY2(told.contains(QStringLiteral("No template was made: the search index could not be written")) &&
                 !told.contains(QStringLiteral("records of the documents")),
             qPrintable(told));
    QVERIFY(!QFileInfo::exists(made));
    QVERIFY(!FOLDocumentRecords::readChecksumFile(docsFile("docs.checksum")).isEmpty());
}

void tst_SearchIndex::charactersXmlCannotHold()
{
    makeProject(standardEntries());
    FOLSearchIndex *index = m_model->searchIndex();
    const int harbour = idOf("Harbour");
    // Titles and texts can hold what XML cannot: the file must still be written.
    m_model->setTitle(m_model->indexForIdentity(harbour),
                      QStringLiteral("Bell\x01 ") + QChar(0xd800) + "tower");
    index->setProperty(harbour, FOLSearchIndex::Notes, QStringLiteral("tide\x0b table ") + QChar(0xdc00));
    index->save(m_path);

    FOLSearchIndex reopened(m_model.get());
    reopened.load(m_path);
    QVERIFY(reopened.staleProperties().isEmpty());
    // The control character is gone (the broken surrogate was already
    // replaced when the index stored it).
    QVERIFY(reopened.propertyValue(harbour, FOLSearchIndex::Notes).startsWith("tide table "));
    QCOMPARE(titlesOf(reopened.search(searchFor("tower", SearchOperator::Any, SearchType::Title))),
             QStringList{m_model->title(m_model->indexForIdentity(harbour))});
}

void tst_SearchIndex::pipesAreNotRead()
{
    makeProject(standardEntries());
    const int lighthouse = idOf("The Lighthouse");
    m_model->searchIndex()->save(m_path);

    // A pipe would wait for a writer for ever.
    const QByteArray text = QFile::encodeName(docsFile(documentFileName(lighthouse, 0)));
    QVERIFY(QFile::remove(docsFile(documentFileName(lighthouse, 0))));
    QCOMPARE(::mkfifo(text.constData(), 0600), 0);
    const QByteArray checksums = QFile::encodeName(docsFile("docs.checksum"));
    const QString saved = docsFile("docs.checksum.saved");
    QVERIFY(QFile::rename(docsFile("docs.checksum"), saved));
    QCOMPARE(::mkfifo(checksums.constData(), 0600), 0);
    {
        FOLSearchIndex reopened(m_model.get());
        reopened.load(m_path);
        // Without checksums only files that do not exist keep their values.
        QVERIFY(reopened.staleProperties().contains(qMakePair(lighthouse, int(FOLSearchIndex::Text))));
    }
    QVERIFY(QFile::remove(docsFile("docs.checksum")));
    QVERIFY(QFile::rename(saved, docsFile("docs.checksum")));
    {
        FOLSearchIndex reopened(m_model.get());
        reopened.load(m_path);
        QCOMPARE(reopened.staleProperties(), (QList<QPair<int, int>>{{lighthouse, FOLSearchIndex::Text}}));
    }
    QVERIFY(QFile::remove(docsFile(documentFileName(lighthouse, 0))));

    const QByteArray index = QFile::encodeName(indexFile());
    QVERIFY(QFile::remove(indexFile()));
    QCOMPARE(::mkfifo(index.constData(), 0600), 0);
    FOLSearchIndex reopened(m_model.get());
    QTest::ignoreMessage(QtDebugMsg, "could not read from search indexes file");
    reopened.load(m_path);
    QCOMPARE(reopened.staleProperties().count(), 9 * 3);
}

void tst_SearchIndex::linksAreReplacedNotFollowed()
{
    makeProject(standardEntries());
    // A project from elsewhere may hold links where the index's files go.
    const QString precious = m_temp->filePath("precious.txt");
    QVERIFY(writeFile(precious, "a writer's other text"));
    QVERIFY(QDir().mkpath(m_path + "/Files/Docs"));
    QVERIFY(QFile::link(precious, indexFile()));
    QVERIFY(QFile::link(precious, docsFile("docs.checksum")));

    // Reading through a link to an ordinary file is harmless.
    FOLSearchIndex reopened(m_model.get());
    QTest::ignoreMessage(QtDebugMsg, "search indexes file damaged; it is rebuilt from the documents");
    reopened.load(m_path);

    m_model->searchIndex()->save(m_path);
    QFile file(precious);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("a writer's other text"));
    for (const QString &written : {indexFile(), docsFile("docs.checksum")}) {
        QVERIFY2(!QFileInfo(written).isSymLink(), qPrintable(written));
        QVERIFY(QFileInfo(written).size() > 0);
    }
}

void tst_SearchIndex::fuzzingEntryPoints()
{
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("\0", 1),
        QByteArray(1, '\0') + "<SearchIndexes><Documents><Document ID=\"3\"><Text>x</Text></Document>"
                              "</Documents></SearchIndexes>",
        QByteArray("\1"
                   "3.rtf = 00\n\n=\n"),
        QByteArray("\x0f keeper lamp"),
        QByteArray("\x02\xff\xfe\xfd"),
    };
    for (const QByteArray &input : inputs) {
        const auto *data = reinterpret_cast<const uint8_t *>(input.constData());
        QCOMPARE(fuzzSearchIndexFiles(data, size_t(input.size())), 0);
        QCOMPARE(fuzzSearchText(data, size_t(input.size())), 0);
        QCOMPARE(fuzzSearchIndexForms(data, size_t(input.size())), 0);
        if (!input.isEmpty())
            QCOMPARE(fuzzSearchIndexForms(data + 1, size_t(input.size() - 1)), 0);
    }
}

QTEST_MAIN(tst_SearchIndex)
#include "tst_searchindex.moc"
