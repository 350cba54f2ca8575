// The search index: its connection and rows, the SQL function that matches
// searches, and the queries. Its files in the project folder are in
// folsearchindexfiles.cpp.
#include "folsearchindex.h"

#include "folcollectionmetadata.h"
#include "folprojectmodel.h"
#include "folsearchindexfile.h"
#include "folsearchmatcher.h"
#include "foltextdocument.h"
#include "foltrace.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

#include <future>
#include <limits>

namespace {

const char *const CreateStatement =
    "CREATE TABLE DocumentSearchProperties (identity INT, type INT, propertyValue "
    "TEXT, confirmed BOOLEAN, UNIQUE(identity, type))";
const char *const InsertStatement = "INSERT INTO DocumentSearchProperties (identity, type, propertyValue, "
                                    "confirmed) VALUES (:i, :t, :v, :c)";
const char *const SetStatement =
    "UPDATE DocumentSearchProperties SET propertyValue = :v, confirmed = :c WHERE "
    "identity = :id AND type = :t";
const char *const UnconfirmStatement =
    "UPDATE DocumentSearchProperties SET confirmed = :c WHERE identity = :i and type = :t";
const char *const DeleteStatement = "DELETE FROM DocumentSearchProperties WHERE identity = :i";
const char *const StaleStatement =
    "SELECT identity, type FROM DocumentSearchProperties WHERE type != :t AND confirmed = :c";
const char *const ValueStatement =
    "SELECT propertyValue FROM DocumentSearchProperties WHERE type=:t AND identity = :i";
// The words go to the function as one argument (FOLSearchMatcher::joinWords):
// SQLite caps the arguments of a function, a search may have any number of words.
const char *const SearchAllTypesStatement =
    "SELECT identity, type FROM DocumentSearchProperties WHERE matchQString(propertyValue, ?, ?, ?)";
const char *const SearchOneTypeStatement =
    "SELECT identity, type FROM DocumentSearchProperties WHERE type is ? "
    "AND matchQString(propertyValue, ?, ?, ?)";

void reportError(const QSqlQuery &query)
{
    qDebug() << "sql error" << query.lastQuery() << query.lastError().text();
}

bool run(QSqlQuery &query)
{
    if (query.exec())
        return true;
    reportError(query);
    return false;
}

QSqlQuery prepared(const QSqlDatabase &connection, const char *statement)
{
    QSqlQuery query(connection);
    if (!query.prepare(QString::fromLatin1(statement)))
        reportError(query);
    return query;
}

// The matcher of the search being run. Every row of one query calls the
// function with the same flags and words, so it is compiled once per search.
struct MatchCache
{
    int flags = -1;
    int count = -1;
    QString words;
    std::unique_ptr<FOLSearchMatcher> matcher;
};

// The text of an argument, without copying it: valid until the argument
// changes, that is for one call.
QString valueText(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return QString();
    const void *data = sqlite3_value_text16(value);
    const int bytes = sqlite3_value_bytes16(value);
    return data ? QString::fromRawData(static_cast<const QChar *>(data), bytes / int(sizeof(QChar)))
                : QString();
}

void matchQString(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *cache = static_cast<MatchCache *>(sqlite3_user_data(context));
    if (argc != 4 || !cache) {
        sqlite3_result_int(context, 0);
        return;
    }
    const int flags = sqlite3_value_int(argv[1]);
    const int count = sqlite3_value_int(argv[2]);
    const QString words = valueText(argv[3]);
    if (!cache->matcher || cache->flags != flags || cache->count != count || cache->words != words) {
        cache->matcher =
            std::make_unique<FOLSearchMatcher>(flags, FOLSearchMatcher::unjoinWords(words, count));
        cache->flags = flags;
        cache->count = count;
        // A copy: the argument's text is SQLite's, and gone after this call.
        cache->words = QString(words.constData(), words.size());
    }
    sqlite3_result_int(context, cache->matcher->matches(valueText(argv[0])) ? 1 : 0);
}

} // namespace

struct FOLSearchIndex::Statements
{
    ~Statements() { sqlite3_finalize(restore); }

    QSqlQuery set;
    QSqlQuery unconfirm;
    // The set statement on SQLite's own handle, for the thousands of values
    // an open restores: through QSqlQuery each would be converted to UTF-16
    // and back, and bound through variants. Null when the handle is not ours.
    sqlite3 *database = nullptr;
    sqlite3_stmt *restore = nullptr;
    int value = 0, confirmed = 0, identity = 0, type = 0; // parameter positions
};

struct FOLSearchIndex::Loading
{
    ~Loading()
    {
        // The thread may still read the files; it must not outlive what it reports to.
        if (files.valid())
            files.wait();
    }

    std::future<StoredIndex> files;
    StoredIndex stored;
    bool filesRead = false;
    bool restored = false; // every value of stored is in its row
    bool staleListed = false;
    QList<QPair<int, int>> stale;
    // The next value of stored to restore, then the next of stale to reload.
    int next = 0;
    bool busy = false; // a slice is under way
    bool done = false;
    // Slices run as this object's: they end with it.
    QObject context;
};

namespace {

// How long one slice of a load in the background keeps the event loop from
// the writer's input and the window's painting.
constexpr qint64 SliceNanoseconds = 8 * 1000 * 1000;

} // namespace

FOLSearchIndex::FOLSearchIndex(FOLProjectModel *model) : m_model(model)
{
    m_connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QUuid::createUuid().toString());
    m_connection.setDatabaseName(QString());
    m_statements = std::make_unique<Statements>();
    if (!m_connection.open()) {
        qDebug() << "could not open QSQLITE connection" << m_connection.lastError().text();
    } else {
        m_statements->database = sqliteHandle();
        if (!registerMatchFunction(m_statements->database))
            qDebug() << "could not register matchQString: searches will find nothing";
    }

    QSqlQuery create(m_connection);
    // Before the table exists: the values are kept in pages large enough for
    // a scene's text (as UTF-8, the database's encoding, so that values read
    // from the index file go in as they are), the whole table stays in memory,
    // its rollback journal too (a private database that goes with the
    // connection needs none on disk). Each only makes the index faster.
    for (const char *pragma :
         {"PRAGMA page_size = 16384", "PRAGMA cache_size = -262144", "PRAGMA journal_mode = MEMORY"}) {
        if (!create.exec(QString::fromLatin1(pragma)))
            reportError(create);
    }
    if (!create.exec(QString::fromLatin1(CreateStatement)))
        qDebug() << "could not create schema:" << create.lastError().text();

    m_statements->set = prepared(m_connection, SetStatement);
    m_statements->unconfirm = prepared(m_connection, UnconfirmStatement);
    if (sqlite3 *database = m_statements->database) {
        Statements &statements = *m_statements;
        if (sqlite3_prepare_v2(database, SetStatement, -1, &statements.restore, nullptr) == SQLITE_OK) {
            statements.value = sqlite3_bind_parameter_index(statements.restore, ":v");
            statements.confirmed = sqlite3_bind_parameter_index(statements.restore, ":c");
            statements.identity = sqlite3_bind_parameter_index(statements.restore, ":id");
            statements.type = sqlite3_bind_parameter_index(statements.restore, ":t");
        } else {
            sqlite3_finalize(statements.restore);
            statements.restore = nullptr;
        }
    }

    if (!m_model)
        return;
    // One transaction for all rows: a large project has tens of thousands.
    const bool begun = beginTransaction();
    QSqlQuery insert = prepared(m_connection, InsertStatement);
    const QModelIndex root = m_model->rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row)
        insertItemTree(m_model->index(row, 0, root), insert);
    insert.clear();
    commitTransaction(begun);
}

FOLSearchIndex::~FOLSearchIndex()
{
    m_loading.reset();
    // Every query must end before the connection can be removed.
    m_statements.reset();
    const QString name = m_connection.connectionName();
    m_connection.close();
    m_connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

sqlite3 *FOLSearchIndex::sqliteHandle() const
{
    const QVariant handle = m_connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3 *database = *static_cast<sqlite3 *const *>(handle.constData());
    if (!database)
        return nullptr;
    // The driver must use this very SQLite library: a handle of another
    // build must never reach our calls.
    QSqlQuery version(m_connection);
    if (!version.exec(QStringLiteral("SELECT sqlite_version()")) || !version.next() ||
        version.value(0).toString() != QLatin1String(sqlite3_libversion()))
        return nullptr;
    return database;
}

bool FOLSearchIndex::registerMatchFunction(sqlite3 *database)
{
    if (!database)
        return false;
    auto *cache = new MatchCache;
    const int result = sqlite3_create_function_v2(
        database, "matchQString", 4, SQLITE_UTF16 | SQLITE_DETERMINISTIC, cache, matchQString, nullptr,
        nullptr, [](void *data) { delete static_cast<MatchCache *>(data); });
    // On failure SQLite has already destroyed the cache.
    return result == SQLITE_OK;
}

bool FOLSearchIndex::beginTransaction()
{
    return m_connection.isOpen() && m_connection.transaction();
}

void FOLSearchIndex::commitTransaction(bool begun)
{
    if (begun && !m_connection.commit())
        qDebug() << "sql error"
                 << "COMMIT" << m_connection.lastError().text();
}

void FOLSearchIndex::insertProperties(const QModelIndex &index, QSqlQuery &insert)
{
    const int ID = m_model->identity(index);
    if (!m_rowOrder.contains(ID))
        m_rowOrder.insert(ID, m_rowOrder.size());
    insert.bindValue(QStringLiteral(":i"), ID);
    for (int type = Title; type <= Notes; ++type) {
        insert.bindValue(QStringLiteral(":t"), type);
        insert.bindValue(QStringLiteral(":v"),
                         type == Title ? FOLSearchIndexFile::storable(m_model->title(index)) : QString());
        insert.bindValue(QStringLiteral(":c"), type == Title);
        run(insert);
    }
}

void FOLSearchIndex::insertItemTree(const QModelIndex &index, QSqlQuery &insert)
{
    // Depth-first with an explicit stack: binders can nest a thousand levels.
    QList<QModelIndex> stack{index};
    while (!stack.isEmpty()) {
        const QModelIndex current = stack.takeLast();
        insertProperties(current, insert);
        for (int row = m_model->rowCount(current) - 1; row >= 0; --row)
            stack.append(m_model->index(row, 0, current));
    }
}

void FOLSearchIndex::insertItem(int ID)
{
    settle();
    if (!m_model)
        return;
    const QModelIndex index = m_model->indexForIdentity(ID);
    if (!index.isValid())
        return;
    QSqlQuery insert = prepared(m_connection, InsertStatement);
    insertProperties(index, insert);
    m_changedItems.insert(ID);
    forgetUnconfirmed(ID);
}

void FOLSearchIndex::setProperty(int ID, int type, const QString &value)
{
    settle();
    setValue(ID, type, value);
}

void FOLSearchIndex::setValue(int ID, int type, const QString &value)
{
    QSqlQuery &set = m_statements->set;
    set.bindValue(QStringLiteral(":v"), FOLSearchIndexFile::storable(value));
    set.bindValue(QStringLiteral(":c"), true);
    set.bindValue(QStringLiteral(":id"), ID);
    set.bindValue(QStringLiteral(":t"), type);
    run(set);
    m_changedItems.insert(ID);
    m_unconfirmed.remove(qMakePair(ID, type));
    m_unreadable.remove(qMakePair(ID, type));
}

void FOLSearchIndex::restoreValues(const StoredIndex &stored, int from, int to)
{
    const Statements &statements = *m_statements;
    sqlite3_stmt *restore = statements.restore;
    for (int i = from; i < to; ++i) {
        const StoredIndex::Value &value = stored.values.at(i);
        if (!restore) {
            setValue(value.ID, value.type, QString::fromUtf8(value.text));
            continue;
        }
        // As valid UTF-8 the text is stored as it is: no conversion, no copy
        // before SQLite's own. The values are bound as QSqlQuery binds them.
        if (value.text.isNull())
            sqlite3_bind_null(restore, statements.value);
        else
            sqlite3_bind_text(restore, statements.value, value.text.constData(), value.text.size(),
                              SQLITE_STATIC);
        sqlite3_bind_int(restore, statements.confirmed, 1);
        sqlite3_bind_int(restore, statements.identity, value.ID);
        sqlite3_bind_int(restore, statements.type, value.type);
        if (sqlite3_step(restore) != SQLITE_DONE)
            qDebug() << "sql error" << SetStatement << sqlite3_errmsg(statements.database);
        sqlite3_reset(restore);
        m_changedItems.insert(value.ID);
        m_unconfirmed.remove(qMakePair(value.ID, value.type));
        m_unreadable.remove(qMakePair(value.ID, value.type));
    }
    if (restore)
        sqlite3_clear_bindings(restore);
}

void FOLSearchIndex::unconfirmProperty(int ID, int type)
{
    settle();
    m_changedItems.insert(ID);
    const QPair<int, int> row(ID, type);
    if (m_unconfirmed.contains(row))
        return;
    QSqlQuery &unconfirm = m_statements->unconfirm;
    unconfirm.bindValue(QStringLiteral(":c"), false);
    unconfirm.bindValue(QStringLiteral(":i"), ID);
    unconfirm.bindValue(QStringLiteral(":t"), type);
    if (run(unconfirm))
        m_unconfirmed.insert(row);
}

void FOLSearchIndex::removeItem(int ID)
{
    settle();
    QSqlQuery remove = prepared(m_connection, DeleteStatement);
    remove.bindValue(QStringLiteral(":i"), ID);
    run(remove);
    m_changedItems.insert(ID);
    forgetUnconfirmed(ID);
}

void FOLSearchIndex::forgetUnconfirmed(int ID)
{
    for (int type = Title; type <= Notes; ++type) {
        m_unconfirmed.remove(qMakePair(ID, type));
        m_unreadable.remove(qMakePair(ID, type));
    }
}

QList<QPair<int, int>> FOLSearchIndex::staleProperties() const
{
    // Looking is no change, but what is left of a load must be seen done.
    const_cast<FOLSearchIndex *>(this)->settle();
    return listStale();
}

QList<QPair<int, int>> FOLSearchIndex::listStale() const
{
    QList<QPair<int, int>> stale;
    QSqlQuery query = prepared(m_connection, StaleStatement);
    query.bindValue(QStringLiteral(":t"), int(Title));
    query.bindValue(QStringLiteral(":c"), false);
    if (!run(query))
        return stale;
    while (query.next())
        stale << qMakePair(query.value(0).toInt(), query.value(1).toInt());
    return stale;
}

QString FOLSearchIndex::propertyValue(int ID, int type) const
{
    const_cast<FOLSearchIndex *>(this)->settle();
    QSqlQuery query = prepared(m_connection, ValueStatement);
    query.bindValue(QStringLiteral(":t"), type);
    query.bindValue(QStringLiteral(":i"), ID);
    if (run(query) && query.next())
        return query.value(0).toString();
    return QString();
}

void FOLSearchIndex::refreshStaleProperties()
{
    settle();
    refreshStale(listStale());
}

void FOLSearchIndex::refreshStale(const QList<QPair<int, int>> &stale)
{
    if (stale.isEmpty() || !m_model)
        return;
    const bool begun = beginTransaction();
    for (const auto &property : stale) {
        const QModelIndex index = m_model->indexForIdentity(property.first);
        const QString value = index.isValid() ? readValue(index, property.second) : QString();
        setValue(property.first, property.second, value);
        const int kind = property.second == Text    ? FOLTextDocument::MainText
                         : property.second == Notes ? FOLTextDocument::Notes
                                                    : FOLTextDocument::Synopsis;
        if (index.isValid() && m_model->documentUnreadable(index, kind))
            m_unreadable.insert(property);
    }
    commitTransaction(begun);
}

QString FOLSearchIndex::readValue(const QModelIndex &index, int type) const
{
    switch (type) {
    case Text:
        return m_model->plainText(index);
    case Notes:
        return m_model->notesText(index);
    default:
        return m_model->synopsisText(index);
    }
}

void FOLSearchIndex::lookAtGone(const QList<QPair<int, int>> &gone)
{
    if (!m_model)
        return;
    for (const auto &property : gone) {
        const QModelIndex index = m_model->indexForIdentity(property.first);
        if (index.isValid())
            readValue(index, property.second);
    }
}

void FOLSearchIndex::load(const QString &path)
{
    settle();
    restore(readStoredIndex(path, m_rowOrder));
}

void FOLSearchIndex::loadInBackground(const QString &path)
{
    settle();
    m_loading = std::make_unique<Loading>();
    QObject *context = &m_loading->context;
    m_loading->files = std::async(std::launch::async, [this, path, context, rowOrder = m_rowOrder] {
        StoredIndex stored = readStoredIndex(path, rowOrder);
        // The rows are filled on the thread that owns the index.
        QMetaObject::invokeMethod(
            context, [this] { continueLoading(); }, Qt::QueuedConnection);
        return stored;
    });
}

bool FOLSearchIndex::isLoading() const
{
    return m_loading && !m_loading->done;
}

void FOLSearchIndex::settle()
{
    // A load already under way on the stack (a document it reads may report
    // back) goes on from where it is.
    if (isLoading() && !m_loading->busy && advanceLoading(std::numeric_limits<qint64>::max()) &&
        !m_saveWhenLoaded.isEmpty()) {
        // Not from inside whatever asked for the index now.
        QMetaObject::invokeMethod(
            &m_loading->context, [this] { saveAskedWhileLoading(); }, Qt::QueuedConnection);
    }
}

void FOLSearchIndex::continueLoading()
{
    if (!isLoading() || m_loading->busy)
        return;
    if (!advanceLoading(SliceNanoseconds))
        QTimer::singleShot(0, &m_loading->context, [this] { continueLoading(); });
    else
        saveAskedWhileLoading();
}

bool FOLSearchIndex::advanceLoading(qint64 nanoseconds)
{
    Loading &loading = *m_loading;
    loading.busy = true;
    QElapsedTimer timer;
    timer.start();
    const auto timeIsUp = [&] { return timer.nsecsElapsed() >= nanoseconds; };

    if (!loading.filesRead) {
        loading.stored = loading.files.get();
        loading.filesRead = true;
    }
    const StoredIndex &stored = loading.stored;
    if (stored.read && !loading.restored) {
        const bool begun = beginTransaction();
        while (loading.next < stored.values.size()) {
            // A few at a time between looks at the clock.
            const int end = qMin(loading.next + 64, stored.values.size());
            restoreValues(stored, loading.next, end);
            loading.next = end;
            if (loading.next < stored.values.size() && timeIsUp())
                break;
        }
        commitTransaction(begun);
        if (loading.next < stored.values.size()) {
            loading.busy = false;
            return false;
        }
        // As load() leaves them.
        m_knownChecksums = stored.checksums;
        m_changedItems.clear();
        loading.restored = true;
        loading.next = 0;
    }
    if (!loading.staleListed) {
        loading.stale = listStale();
        loading.staleListed = true;
        loading.next = 0;
    }
    while (loading.next < loading.stale.size()) {
        // Each may read a document: one at a time.
        refreshStale({loading.stale.at(loading.next++)});
        if (loading.next < loading.stale.size() && timeIsUp()) {
            loading.busy = false;
            return false;
        }
    }
    lookAtGone(stored.gone);
    loading.stored = StoredIndex();
    loading.stale.clear();
    loading.done = true;
    loading.busy = false;
    // The tests that drive the program from outside wait for the documents
    // read as the project opens to be read.
    folTrace(QStringLiteral("search index read"));
    return true;
}

QList<int> FOLSearchIndex::search(const FOLCollectionMetaData &settings)
{
    refreshStaleProperties();

    int type = -1;
    switch (settings.searchType) {
    case SearchType::All:
        break;
    case SearchType::Text:
        type = Text;
        break;
    case SearchType::Title:
        type = Title;
        break;
    case SearchType::Notes:
        type = Notes;
        break;
    case SearchType::Synopsis:
        type = Synopsis;
        break;
    default:
        return {};
    }

    int flags = settings.caseSensitive ? FOLSearchMatcher::CaseSensitive : 0;
    QStringList words;
    switch (settings.searchOperator) {
    case SearchOperator::Exact:
        flags |= FOLSearchMatcher::Phrase;
        words << settings.searchText;
        break;
    case SearchOperator::All:
        flags |= FOLSearchMatcher::AllWords;
        words = FOLSearchMatcher::splitWords(settings.searchText);
        break;
    case SearchOperator::WholeWord:
        flags |= FOLSearchMatcher::WordStart | FOLSearchMatcher::WordEnd;
        words = FOLSearchMatcher::splitWords(settings.searchText);
        break;
    case SearchOperator::Any:
    default:
        words = FOLSearchMatcher::splitWords(settings.searchText);
        break;
    }
    if (words.isEmpty())
        return {};

    QSqlQuery query = prepared(m_connection, type < 0 ? SearchAllTypesStatement : SearchOneTypeStatement);
    int position = 0;
    if (type >= 0)
        query.bindValue(position++, type);
    query.bindValue(position++, flags);
    query.bindValue(position++, words.size());
    query.bindValue(position++, FOLSearchMatcher::joinWords(words));
    QList<int> IDs;
    if (!run(query))
        return IDs;
    QSet<int> found;
    while (query.next()) {
        const int ID = query.value(0).toInt();
        if (found.contains(ID) || !holdsCurrentText(ID, query.value(1).toInt()))
            continue;
        found.insert(ID);
        IDs << ID;
    }
    if (query.lastError().isValid())
        reportError(query);
    return IDs;
}

bool FOLSearchIndex::holdsCurrentText(int ID, int type) const
{
    if (type == Title || !m_model)
        return true;
    // The row of a document whose file is gone keeps the words the file held
    // (the evidence for the next open), but they are not its current text: the
    // document shows as missing, so it is named as not searched, never found.
    const int kind = type == Text    ? FOLTextDocument::MainText
                     : type == Notes ? FOLTextDocument::Notes
                                     : FOLTextDocument::Synopsis;
    const QModelIndex index = m_model->indexForIdentity(ID);
    return !index.isValid() || !m_model->documentUnreadable(index, kind);
}
