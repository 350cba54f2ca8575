// The search index's files in the project folder: Files/search.indexes with
// the values, Files/Docs/docs.checksum with the checksums of the document
// files they were taken from.
#include "folsearchindex.h"

#include "binderitem.h"
#include "foldocumentrecords.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "folsearchindexfile.h"
#include "foltextdocument.h"
#include "folxmlwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

namespace {

const QString IndexFileName = QStringLiteral("search.indexes");
const QString ChecksumFileName = QStringLiteral("docs.checksum");
const QString UnsavedChecksum = QString(40, QLatin1Char('0'));

// Larger files are not read: no project holds that much text, and a file
// that claims to must not fill the memory.
constexpr qint64 MaximumIndexFileSize = qint64(256) << 20;

// Where each stored value comes from, by its slot in the index file: the
// document file whose checksum guards it (by document kind), and the row it
// is restored into. Comments name a type that no row has; they are read and
// dropped.
struct StoredValue
{
    int kind;
    int type;
};
const StoredValue StoredValues[FOLSearchIndexFile::SlotCount] = {
    {2, FOLSearchIndex::Synopsis},
    {0, FOLSearchIndex::Text},
    {0, 4},
    {1, FOLSearchIndex::Notes},
};

// Only ordinary files are read (links to them included): opening a pipe
// would wait for ever, a device would never end.
bool openRegularFile(QFile &file)
{
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

QString checksumText(const QString &fileName)
{
    QFile file(fileName);
    if (!openRegularFile(file))
        return QString();
    // In pieces: a document with pictures can be large.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    while (true) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            return QString();
        if (read == 0)
            break;
        hash.addData(buffer.constData(), int(read));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The checksums of document files, taken by a few threads from the moment
// it is made: at open most of the time would go to opening and reading the
// files one by one.
class FileChecksums
{
public:
    FileChecksums(const QDir &folder, const QStringList &names) : m_names(names), m_checksums(names.size())
    {
        for (const QString &name : names)
            m_fileNames << folder.absoluteFilePath(name);
        const int threads = qBound(1, QThread::idealThreadCount(), 8);
        if (names.size() < 64 || threads == 1) {
            work();
            return;
        }
        m_pool.setMaxThreadCount(threads);
        for (int thread = 0; thread < threads; ++thread)
            m_pool.start([this] { work(); });
    }
    ~FileChecksums() { m_pool.waitForDone(); }

    // File name to checksum text; an empty text for a file that could not be read.
    QHash<QString, QString> result()
    {
        m_pool.waitForDone();
        QHash<QString, QString> checksums;
        for (int i = 0; i < m_names.size(); ++i)
            checksums.insert(m_names.at(i), m_checksums.at(i));
        return checksums;
    }

private:
    void work()
    {
        // Each slot is written by one thread only; the names are only read.
        for (int i = m_next++; i < m_fileNames.size(); i = m_next++)
            m_checksums[i] = checksumText(m_fileNames.at(i));
    }

    const QStringList m_names;
    QStringList m_fileNames;
    QVector<QString> m_checksums;
    std::atomic<int> m_next{0};
    QThreadPool m_pool;
};

// Names of the files that documents are stored in (documentFileName).
bool isDocumentFileName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9]{1,5}(\\.rtf|_notes\\.rtf|_synopsis\\.txt)\\z"));
    return pattern.match(name).hasMatch();
}

bool isChecksumText(const QString &text)
{
    static const QRegularExpression sha1(QStringLiteral("\\A[0-9a-fA-F]{40}\\z"));
    return sha1.match(text).hasMatch();
}

} // namespace

namespace {

bool keptOnDisk = true;

} // namespace

void FOLSearchIndex::setKeptInProjectFolder(bool kept)
{
    keptOnDisk = kept;
}

bool FOLSearchIndex::keptInProjectFolder()
{
    return keptOnDisk;
}

QSet<QString> FOLSearchIndex::filesHoldingWords(const QString &path)
{
    QSet<QString> names;
    if (!keptInProjectFolder())
        return names;
    QFile file(filesEntryPath(path, IndexFileName));
    if (!openRegularFile(file) || file.size() > MaximumIndexFileSize)
        return names;
    const QByteArray bytes = file.readAll();
    QVector<FOLSearchIndexFile::Value> values;
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size() ||
        !FOLSearchIndexFile::read(bytes, &values))
        return names;
    for (const FOLSearchIndexFile::Value &value : qAsConst(values)) {
        // Words of the comments are words of the text, whose file holds them.
        if (value.ID >= 0 && !value.text.trimmed().isEmpty())
            names.insert(documentFileName(value.ID, StoredValues[value.slot].kind));
    }
    return names;
}

FOLSearchIndex::StoredIndex FOLSearchIndex::readStoredIndex(const QString &path,
                                                            const QHash<int, int> &rowOrder)
{
    StoredIndex result;
    if (!keptInProjectFolder())
        return result;
    QFile file(filesEntryPath(path, IndexFileName));
    if (!openRegularFile(file)) {
        qDebug() << "could not read from search indexes file";
        return result;
    }
    if (file.size() > MaximumIndexFileSize) {
        qDebug() << "search indexes file too large; it is rebuilt from the documents";
        return result;
    }
    const QDir docs = docsPathOf(path);
    if (!docs.exists())
        return result;

    // The files that have a line that can match get their checksum, in
    // threads of their own while the index file is read.
    const QHash<QString, QString> stored =
        FOLDocumentRecords::readChecksumFile(docs.absoluteFilePath(ChecksumFileName));
    QStringList names;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (isDocumentFileName(it.key()) && isChecksumText(it.value()))
            names << it.key();
    }
    FileChecksums checksums(docs, names);
    // Whole: the values are read from these bytes without copies.
    result.source = file.readAll();
    QVector<FOLSearchIndexFile::Value> values;
    const bool whole =
        file.error() == QFileDevice::NoError && FOLSearchIndexFile::read(result.source, &values);
    const QHash<QString, QString> current = checksums.result();
    if (!whole) {
        // Nothing of a file that is not whole is trusted.
        qDebug() << "search indexes file damaged; it is rebuilt from the documents";
        return StoredIndex();
    }

    // A value is restored when its document file is as it was when the value
    // was stored, or when there was no file then and there is none now.
    const auto unchanged = [&](int ID, int slot, bool *gone) {
        const QString name = documentFileName(ID, StoredValues[slot].kind);
        // A document a copy of the project could not take holds words the
        // index never had: it is read again, and found once its file is put
        // back.
        if (QFileInfo::exists(docs.absoluteFilePath(missingDocumentNoteName(ID, StoredValues[slot].kind))))
            return false;
        const auto entry = stored.constFind(name);
        if (entry == stored.constEnd())
            return !QFileInfo::exists(docs.absoluteFilePath(name));
        // A file that is gone since (deleted or lost) keeps the words it
        // held: its document shows as missing, and the index is no place
        // to forget what it was.
        if (FOLDocumentRecords::listedFileGone(docs.absoluteFilePath(name), *entry)) {
            *gone = true;
            return true;
        }
        const QString checksum = current.value(name);
        return !checksum.isEmpty() && checksum.compare(*entry, Qt::CaseInsensitive) == 0;
    };
    result.read = true;
    result.values.reserve(values.size());
    for (FOLSearchIndexFile::Value &value : values) {
        // Comments have no row.
        bool gone = false;
        if (StoredValues[value.slot].type <= Notes && unchanged(value.ID, value.slot, &gone)) {
            if (gone)
                result.gone << qMakePair(value.ID, StoredValues[value.slot].type);
            result.values.append({value.ID, StoredValues[value.slot].type, std::move(value.text)});
        }
    }
    // Stable: of two values for the same row, the later in the file still wins.
    const auto place = [&](const StoredIndex::Value &value) {
        return qMakePair(rowOrder.value(value.ID, std::numeric_limits<int>::max()), value.type);
    };
    std::stable_sort(
        result.values.begin(), result.values.end(),
        [&](const StoredIndex::Value &a, const StoredIndex::Value &b) { return place(a) < place(b); });
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        if (!it.value().isEmpty())
            result.checksums.insert(it.key(), it.value());
    }
    return result;
}

void FOLSearchIndex::restore(const StoredIndex &stored)
{
    if (!stored.read)
        return;
    // One transaction for all: a large project restores thousands.
    const bool begun = beginTransaction();
    restoreValues(stored, 0, stored.values.size());
    commitTransaction(begun);
    // The rows restored just now are as their files: only later changes make
    // a save read a file again.
    m_knownChecksums = stored.checksums;
    m_changedItems.clear();
    lookAtGone(stored.gone);
}

bool FOLSearchIndex::save(const QString &path, QString *error)
{
    return saveInto(path, nullptr, error, nullptr);
}

bool FOLSearchIndex::saveToCopy(const QString &path, const QSet<QString> &written, QString *error,
                                QString *notSaved)
{
    return saveInto(path, &written, error, notSaved);
}

void FOLSearchIndex::saveWhenLoaded(const QString &path)
{
    if (!isLoading()) {
        save(path);
        return;
    }
    m_saveWhenLoaded = path;
}

void FOLSearchIndex::saveAskedWhileLoading()
{
    const QString path = std::exchange(m_saveWhenLoaded, QString());
    if (!path.isEmpty() && !isLoading())
        save(path);
}

bool FOLSearchIndex::saveInto(const QString &path, const QSet<QString> *written, QString *error,
                              QString *notSaved)
{
    settle();
    // A save of the project's own folder asked for while the index was
    // loading is written first: the folder's checksums are still the ones
    // its save left to vouch for nothing.
    if (const QString asked = std::exchange(m_saveWhenLoaded, QString());
        !asked.isEmpty() && (written || asked != path))
        save(asked);
    refreshStaleProperties();
    if (!keptInProjectFolder())
        return true;

    const auto fail = [this, error, written](const QString &reason) {
        qWarning("Search index not saved: %s", qPrintable(reason));
        if (error)
            *error = reason;
        // A copy's failure fails the copy, which tells it.
        if (!written)
            tellNotSaved(reason);
        return false;
    };
    bool ok = false;
    const QDir files = filesDirectory(path, &ok);
    if (!ok)
        return fail(QCoreApplication::translate("FOLSearchIndex", "%1: the Files folder could not be made")
                        .arg(QDir(path).absolutePath()));
    const QString indexPath = files.absoluteFilePath(IndexFileName);
    const QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return fail(QCoreApplication::translate("FOLSearchIndex", "%1: the Docs folder could not be made")
                        .arg(QDir(path).absolutePath()));

    // Title, synopsis, text, comments, notes: the order of the elements.
    const int types[] = {Title, Synopsis, Text, 4, Notes};
    const char *const elements[] = {"Title", "Synopsis", "Text", "Comments", "Notes"};
    // Every value in one pass over the table, item by item: a query for each
    // value of each item made a large project's save, and so its close, slow.
    QSqlQuery rows(m_connection);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral(
            "SELECT identity, type, propertyValue FROM DocumentSearchProperties ORDER BY identity, type")))
        return fail(indexPath + QStringLiteral(": ") + rows.lastError().text());
    struct Document
    {
        int ID;
        QString values[5];
    };
    QVector<Document> documents;
    while (rows.next()) {
        const int ID = rows.value(0).toInt();
        if (documents.isEmpty() || documents.last().ID != ID)
            documents.append(Document{ID, {}});
        const int type = rows.value(1).toInt();
        for (int i = 0; i < 5; ++i) {
            if (types[i] == type)
                documents.last().values[i] = rows.value(2).toString();
        }
    }

    QMap<QString, QString> checksums; // sorted by file name
    QStringList names;
    // The files the list names that are gone (deleted or lost, not by the
    // program: it forgets the files it deletes) stay in it as they were, so
    // that the next open still tells a missing document from one that was
    // never written.
    const QHash<QString, QString> listed =
        FOLDocumentRecords::readChecksumFile(docs.absoluteFilePath(ChecksumFileName));
    // The lines as they stand: one written while the program wrote its file
    // vouches for the bytes before and after that write.
    const QHash<QString, QString> lineTexts =
        FOLDocumentRecords::readChecksumLines(docs.absoluteFilePath(ChecksumFileName));
    const auto vouchedBy = [&](const QString &name) {
        return FOLDocumentRecords::checksumsVouchedBy(lineTexts.value(name));
    };
    // The files this session read in part or not at all, whether their
    // documents are still loaded or not: their bytes are not the
    // documents', so their lines stay as they were (one that vouched for
    // nothing still does) and the values taken from them are not stored.
    const QSet<QString> notWhole = m_model ? m_model->filesNotReadWhole() : QSet<QString>();
    QSet<QPair<int, int>> notStored;
    QSet<QString> evidence;
    // The project's own folder, of which path may be a copy.
    const QDir ownDocs = docsPathOf(m_model ? m_model->path() : path);
    // A file of an item whose rows did not change since the index was loaded
    // or saved was not written since either: its checksum then still holds.
    for (const Document &document : qAsConst(documents)) {
        const int ID = document.ID;
        const QModelIndex index = m_model ? m_model->indexForIdentity(ID) : QModelIndex();
        BinderItem *item = m_model ? m_model->itemForIndex(index) : nullptr;
        const FOLTextDocument *loaded[] = {item ? item->textDocument : nullptr,
                                           item ? item->notesDocument : nullptr,
                                           item ? item->synopsisDocument : nullptr};
        for (int kind = 0; kind < 3; ++kind) {
            const QString name = documentFileName(ID, kind);
            const int type = kind == FOLTextDocument::MainText ? Text
                             : kind == FOLTextDocument::Notes  ? Notes
                                                               : Synopsis;
            const auto entry = listed.constFind(name);
            if (entry != listed.constEnd() &&
                FOLDocumentRecords::listedFileGone(docs.absoluteFilePath(name), *entry)) {
                checksums.insert(name, lineTexts.value(name, *entry));
                // A file a copy left out (the project has it, but it could
                // not be read) holds words the index never took: once put
                // back in the copy, it is read again.
                const QFileInfo own(ownDocs.absoluteFilePath(name));
                if (written && (own.exists() || own.isSymLink())) {
                    notStored.insert(qMakePair(ID, type));
                    if (type == Text)
                        notStored.insert(qMakePair(ID, 4));
                }
                continue;
            }
            // In a copy, the documents its save wrote are whole there: their
            // files hold the text the index holds.
            const bool writtenHere = written && written->contains(name);
            if (notWhole.contains(name) && !writtenHere) {
                const bool vouches = !vouchedBy(name).isEmpty();
                checksums.insert(name, vouches ? lineTexts.value(name) : UnsavedChecksum);
                if (vouches)
                    evidence.insert(name);
                notStored.insert(qMakePair(ID, type));
                if (type == Text)
                    notStored.insert(qMakePair(ID, 4));
                continue;
            }
            // A line names a file the project has: a document that never
            // had one (a new text whose first save failed) gets none, or
            // the next open would take it for a file deleted or lost.
            if (entry == listed.constEnd() && !QFileInfo::exists(docs.absoluteFilePath(name)) &&
                !QFileInfo(docs.absoluteFilePath(name)).isSymLink())
                continue;
            // A document that could not be written is newer than its file:
            // a checksum that no file has makes the next open read it again.
            if (loaded[kind] && !loaded[kind]->unchanged() && !writtenHere) {
                checksums.insert(name, UnsavedChecksum);
                continue;
            }
            // So is a value taken from a document whose file could not be
            // read: it holds none of the words the file may hold by the next
            // open (made readable, or put back in a copy of the project).
            if (m_unreadable.contains(qMakePair(ID, type))) {
                checksums.insert(name, UnsavedChecksum);
                continue;
            }
            // A file the program wrote since the list was written has no
            // checksum there that vouches for it: it is taken anew.
            const bool vouched = entry != listed.constEnd() && FOLDocumentRecords::isFileChecksum(*entry);
            const auto known = m_knownChecksums.constFind(name);
            if (vouched && known != m_knownChecksums.constEnd() && !m_changedItems.contains(ID))
                checksums.insert(name, *known);
            else
                names << name;
        }
    }
    const QHash<QString, QString> current = FileChecksums(docs, names).result();
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        if (!it.value().isEmpty())
            checksums.insert(it.key(), it.value());
    }
    // A text or notes file that holds plain text (another program saved it
    // there; the program writes rich text) is vouched for as plain text:
    // cut short later, what is left still reads, and only the mark tells
    // that it is not the plain text read whole.
    for (auto it = checksums.begin(); it != checksums.end(); ++it) {
        if (!FOLDocumentRecords::isFileChecksum(it.value()))
            continue;
        const QString line = lineTexts.value(it.key());
        if (FOLDocumentRecords::isPlainTextRecord(line) &&
            line.section(QLatin1Char('='), 0, 0).compare(it.value(), Qt::CaseInsensitive) == 0)
            it.value() = line;
        else if (!current.value(it.key()).isEmpty() &&
                 FOLDocumentRecords::holdsPlainText(docs.absoluteFilePath(it.key())))
            it.value() = FOLDocumentRecords::plainTextRecordOf(it.value());
    }
    // A line that still vouches for a file's bytes means that the program
    // did not write the file since (a save makes the line vouch for nothing
    // first). When those are not the bytes there now, the file was cut
    // short, emptied or changed by something else: the line stays as the
    // evidence that tells so at the next open. So it does for a file the
    // program could not read, or whose document's changes it could not
    // write. The values taken from such a document are not stored: they
    // are not those of the file the line vouches for, and the next open
    // takes them from the file again.
    // Plain text another program saved over a text's or notes' rich text
    // is no damage: it is the text it is, and is vouched for from now on.
    // Its values are taken from the file again at the next open.
    for (auto it = checksums.begin(); it != checksums.end(); ++it) {
        const auto entry = listed.constFind(it.key());
        const QStringList vouched = vouchedBy(it.key());
        const QString checksum = FOLDocumentRecords::isPlainTextRecord(it.value())
                                     ? it.value().section(QLatin1Char('='), 0, 0)
                                     : it.value();
        if (entry == listed.constEnd() || vouched.isEmpty() || vouched.contains(checksum.toLower()) ||
            FOLDocumentRecords::listedFileGone(docs.absoluteFilePath(it.key()), *entry))
            continue;
        const int ID = itemIdOfDocsFile(it.key());
        const int type = it.key().endsWith(QLatin1String("_notes.rtf"))      ? Notes
                         : it.key().endsWith(QLatin1String("_synopsis.txt")) ? Synopsis
                                                                             : Text;
        notStored.insert(qMakePair(ID, type));
        if (type == Text)
            notStored.insert(qMakePair(ID, 4));
        if (FOLDocumentRecords::isFileChecksum(lineTexts.value(it.key())) &&
            FOLDocumentRecords::isPlainTextRecord(it.value()))
            continue;
        it.value() = lineTexts.value(it.key());
        evidence.insert(it.key());
    }

    // Composed in memory first: a project closed with nothing changed finds
    // its file holding these very bytes and leaves it alone, as a rewrite
    // waits for the disk.
    QByteArray indexBytes;
    QBuffer buffer(&indexBytes);
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("SearchIndexes"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("Documents"));
    for (const Document &document : qAsConst(documents)) {
        writer.writeStartElement(QStringLiteral("Document"));
        writer.writeAttribute(QStringLiteral("ID"), QString::number(document.ID));
        for (int i = 0; i < 5; ++i) {
            if (!document.values[i].isEmpty() && !notStored.contains(qMakePair(document.ID, types[i])))
                writer.writeTextElement(QLatin1String(elements[i]), document.values[i]);
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    buffer.close();
    if (writer.hasError())
        return fail(indexPath + QStringLiteral(": ") + buffer.errorString());
    QString reason;
    QString indexFailure;
    if (!FOLSaveFile::writeFileUnlessSame(indexPath, indexBytes, &reason)) {
        indexFailure = reason;
        // The index file left in place holds the values the old checksums
        // vouch for: a new checksum beside it would pair an old value with
        // the file as it is now, if the file can be read one day (its
        // rights given back). Such a line names its file and vouches for
        // no bytes; the lines that stay as they were go on vouching. A
        // folder or another thing that is no file holds no values at all.
        const QFileInfo left(indexPath);
        if (left.isFile() || left.isSymLink()) {
            for (auto it = checksums.begin(); it != checksums.end(); ++it) {
                if (it.value().compare(lineTexts.value(it.key()), Qt::CaseInsensitive) != 0)
                    it.value() = UnsavedChecksum;
            }
        }
    }

    // Written even when the index could not be: the list is also the
    // project's record of the files its documents have.
    QByteArray text;
    for (auto it = checksums.constBegin(); it != checksums.constEnd(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toLatin1() + '\n';
    if (!FOLSaveFile::writeFileUnlessSame(docs.absoluteFilePath(ChecksumFileName), text, &reason))
        return fail(indexFailure.isEmpty() ? reason : indexFailure + QLatin1Char('\n') + reason);
    // The project's own files are still as the index last knew them. A
    // copy without its index is whole all the same: its next open reads
    // the documents again.
    if (written) {
        if (!indexFailure.isEmpty()) {
            qWarning("Search index not saved: %s", qPrintable(indexFailure));
            if (notSaved)
                *notSaved = indexFailure;
        }
        return true;
    }
    m_knownChecksums.clear();
    for (auto it = checksums.constBegin(); it != checksums.constEnd(); ++it) {
        if (FOLDocumentRecords::isFileChecksum(it.value()) && !evidence.contains(it.key()))
            m_knownChecksums.insert(it.key(), it.value());
    }
    m_changedItems.clear();
    if (!indexFailure.isEmpty())
        return fail(indexFailure);
    m_failureTold = false;
    return true;
}

void FOLSearchIndex::tellNotSaved(const QString &reason)
{
    if (std::exchange(m_failureTold, true))
        return;
    FOLMessageBox::notifyAside(
        QMessageBox::Warning, nullptr,
        QCoreApplication::translate("FOLSearchIndex", "Search Index Not Saved"),
        QCoreApplication::translate(
            "FOLSearchIndex",
            "The project's search index could not be saved:\n\n%1\n\nThe documents themselves are not "
            "affected: the index is only what the program searches them with. Until it can be saved, the "
            "program reads every document again each time the project is opened, and a search just after "
            "opening may take longer. This is told once while the project stays open.")
            .arg(reason));
}
