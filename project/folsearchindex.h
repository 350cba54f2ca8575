#ifndef FOLSEARCHINDEX_H
#define FOLSEARCHINDEX_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <memory>

class FOLCollectionMetaData;
class FOLProjectModel;
class QModelIndex;
class QSqlQuery;
struct sqlite3;

// The search index of an open project: for every binder item its title,
// synopsis, text and notes as plain text, in a private SQLite database of its
// own, so that a project search is one query and never opens the documents.
//
// A title row is always current. The other rows are filled lazily: a row is
// unconfirmed until its value was taken from the model (refreshStaleProperties)
// or restored from the project folder (load), and the model marks it
// unconfirmed again whenever the document behind it changes. While the project
// is closed the values live in Files/search.indexes, with the checksums of the
// document files they came from in Files/Docs/docs.checksum; a value is
// restored only when its document file is unchanged.
//
// No operation fails to its caller: a statement that fails leaves a debug
// message and the index as it was, and a search then finds less.
class FOLSearchIndex
{
public:
    // What a row holds; the numbers are part of the queries.
    enum SearchPropertyType { Title = 0, Synopsis = 1, Text = 2, Notes = 3 };

    // Opens the connection, makes the table and adds the rows of every item
    // of the model, titles confirmed.
    explicit FOLSearchIndex(FOLProjectModel *model);
    ~FOLSearchIndex();
    FOLSearchIndex(const FOLSearchIndex &) = delete;
    FOLSearchIndex &operator=(const FOLSearchIndex &) = delete;

    // The four rows of a new item (not of its children).
    void insertItem(int ID);
    // One row's value, now confirmed.
    void setProperty(int ID, int type, const QString &value);
    // The document behind a row changed: its value is reloaded before the
    // next search or save.
    void unconfirmProperty(int ID, int type);
    // Forgets an item whose files were deleted.
    void removeItem(int ID);
    // Reloads every unconfirmed row from the model, which reads the documents
    // that are not loaded.
    void refreshStaleProperties();

    // The IDs of the items that match a search collection's settings
    // (searchText, searchOperator, searchType, caseSensitive), each once.
    // Searches of keywords, labels, statuses and custom metadata are not the
    // index's: they find nothing here.
    QList<int> search(const FOLCollectionMetaData &settings);

    // Restores what the project folder holds: values whose document file is
    // unchanged become confirmed; everything else stays to be reloaded. A
    // file that cannot be read whole is not trusted at all.
    void load(const QString &path);
    // load() and then refreshStaleProperties(), done after the caller
    // returns, so that a project's window need not wait for them: the files
    // are read in a thread of their own, and the rows are filled from the
    // event loop in short slices. Every operation that reads or changes rows
    // first finishes what is left of it, so none sees the index half made.
    void loadInBackground(const QString &path);
    // Whether loadInBackground() has yet to finish.
    bool isLoading() const;
    // Writes the values and the document files' checksums into the project
    // folder, after reloading what is stale. False, with "<file>: <reason>"
    // in error when given, when a file could not be written. An index file
    // that cannot be replaced stays as it was; the checksum list is written
    // all the same, for it is also the project's record of its document
    // files: a line whose checksum changed since vouches for no bytes while
    // the old index file could still be read beside it, so that none of its
    // values is ever taken for the file as it is now. A failure in the
    // project's own folder is told to the writer, once until a save
    // succeeds again.
    bool save(const QString &path, QString *error = nullptr);
    // save(), or, while a load in the background has yet to finish, the
    // same once it has: the values are then all there, and the checksums go
    // with them.
    void saveWhenLoaded(const QString &path);
    // Writes the index into a copy of the project just saved at path, whose
    // files named written (names in Docs) hold their documents as the
    // copy's save wrote them; the others are as the project's own. What
    // the index knows of the project's own files stays as it was. False
    // when the checksum list could not be written there. An index file
    // that could not be leaves the copy whole, as by save(): the reason is
    // then in notSaved, for the caller to tell (tellNotSaved) once it
    // knows the copy by its final name.
    bool saveToCopy(const QString &path, const QSet<QString> &written, QString *error = nullptr,
                    QString *notSaved = nullptr);
    // Tells the writer that the index could not be saved, unless told
    // already since the last save of the project's own folder that
    // succeeded.
    void tellNotSaved(const QString &reason);

    // Whether the index is kept in the project folder while the project is
    // closed. A program that keeps none (the earlier build) neither reads nor
    // writes those files: load() leaves every row to be reloaded and save()
    // only reloads. Chosen once, at start-up.
    static void setKeptInProjectFolder(bool kept);
    static bool keptInProjectFolder();
    // The document files (names in Docs, "12_notes.rtf") whose documents
    // held words when the index kept in the project folder at path was last
    // written, whether the files are there or not. None when the program
    // keeps no index there, or its file cannot be read whole: a damaged
    // index is no evidence of anything.
    static QSet<QString> filesHoldingWords(const QString &path);

    // The rows waiting for a reload, as (ID, type).
    QList<QPair<int, int>> staleProperties() const;
    // One row's value as the index holds it; empty when there is none.
    QString propertyValue(int ID, int type) const;

private:
    struct Statements;
    struct Loading;
    // The values of the index files whose document files are unchanged, in
    // the order of their rows in the table, and the checksums the document
    // files have now.
    struct StoredIndex
    {
        struct Value
        {
            int ID;
            int type;
            QByteArray text; // UTF-8, null for none; may point into source
        };
        bool read = false;
        QByteArray source; // the index file's bytes
        QVector<Value> values;
        QHash<QString, QString> checksums;
        // The rows among values whose document files are gone since they
        // were stored: they keep the words the files held.
        QList<QPair<int, int>> gone;
    };

    // What the index files hold that still matches the document files; reads
    // no rows and touches nothing else, so that it can run in any thread.
    // rowOrder gives each item's place among the rows (see m_rowOrder).
    static StoredIndex readStoredIndex(const QString &path, const QHash<int, int> &rowOrder);
    // False for a hit in the text, notes or synopsis of a document that
    // cannot be read now (its file gone, say): the row holds no current text.
    bool holdsCurrentText(int ID, int type) const;
    // Puts a whole StoredIndex into the rows.
    void restore(const StoredIndex &stored);
    // Puts the values from .. to (not included) into their rows.
    void restoreValues(const StoredIndex &stored, int from, int to);
    // Finishes a load in the background now, waiting for its files.
    void settle();
    // One slice of a load in the background, from the event loop.
    void continueLoading();
    // Goes on with a load in the background for about the time given; true
    // when it is done.
    bool advanceLoading(qint64 nanoseconds);
    void setValue(int ID, int type, const QString &value);
    void refreshStale(const QList<QPair<int, int>> &stale);
    // The value of a row as the model reads it now from its document.
    QString readValue(const QModelIndex &index, int type) const;
    // The rows kept from files gone since are not read again, but their
    // documents are, as the project opens: a document missing is told at
    // its first reading, as any other that could not be read whole.
    void lookAtGone(const QList<QPair<int, int>> &gone);
    QList<QPair<int, int>> listStale() const;

    void insertProperties(const QModelIndex &index, QSqlQuery &insert);
    void insertItemTree(const QModelIndex &index, QSqlQuery &insert);
    // SQLite's own handle of the connection, when the driver uses the very
    // library the program is built with; null otherwise.
    sqlite3 *sqliteHandle() const;
    bool registerMatchFunction(sqlite3 *database);
    bool beginTransaction();
    void commitTransaction(bool begun);
    void forgetUnconfirmed(int ID);
    // save() and saveToCopy(): written is null for the project's own folder.
    bool saveInto(const QString &path, const QSet<QString> *written, QString *error, QString *notSaved);
    // The save asked for while loading, once the load is done.
    void saveAskedWhileLoading();

    QSqlDatabase m_connection;
    FOLProjectModel *m_model = nullptr;
    // The checksums of the document files as load() or the last save() found
    // them, and the items whose rows changed since: a save reads again only
    // the files of those, not every document of the project.
    QHash<QString, QString> m_knownChecksums;
    QSet<int> m_changedItems;
    // Rows whose last statement unconfirmed them: typing reports a change
    // with every key, and the row stays unconfirmed until it is set again.
    QSet<QPair<int, int>> m_unconfirmed;
    // Rows taken from a document whose file could not be read: they hold
    // none of its words, so the file's checksum never vouches for them and
    // the next open reads the file again.
    QSet<QPair<int, int>> m_unreadable;
    // Each item's place among the rows of the table, in the order they were
    // inserted: values restored in that order fill the table's pages one
    // after another, where the files' order (by ID) splits them again and
    // again, leaving them half empty (half again as much memory, and slower).
    QHash<int, int> m_rowOrder;
    // Statements run for every edit, prepared once.
    std::unique_ptr<Statements> m_statements;
    // A load in the background that has not finished.
    std::unique_ptr<Loading> m_loading;
    // The project folder a save asked to be written once the load is done.
    QString m_saveWhenLoaded;
    // Whether the writer was told that the index could not be saved in the
    // project's folder, since the last save that succeeded.
    bool m_failureTold = false;
};

#endif // FOLSEARCHINDEX_H
