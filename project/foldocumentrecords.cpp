#include "foldocumentrecords.h"

#include "folfilestamp.h"
#include "folnonrichtext.h"
#include "folprojectfolderformat.h"
#include "folprojectfolders.h"
#include "folprojectlayout.h"
#include "folprojectnotes.h"
#include "folprojectsnapshots.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsnapshotinfo.h"
#include "foltextfiledecoder.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString ChecksumFileName = QStringLiteral("docs.checksum");
const QString FileListName = QStringLiteral("docs.files");

// Larger files are not read: no project holds that many documents, and a
// file that claims to must not fill the memory.
constexpr qint64 MaximumChecksumFileSize = qint64(16) << 20;

bool keepsList = false;

// The kind of document whose file the name is (documentFileName); -1 for
// any other name.
int documentKindOf(const QString &name, int *itemId)
{
    *itemId = itemIdOfDocsFile(name);
    for (int kind = 0; *itemId >= 0 && kind < 3; ++kind) {
        if (name == documentFileName(*itemId, kind))
            return kind;
    }
    return -1;
}

bool isDocumentFileName(const QString &name)
{
    int itemId = -1;
    return documentKindOf(name, &itemId) >= 0;
}

// Whether the text is one a list's line holds for a file: the checksum of
// its bytes, or zeros while the program writes it.
bool isRecordText(const QString &text)
{
    static const QRegularExpression sha1(QStringLiteral("\\A[0-9a-fA-F]{40}\\z"));
    return sha1.match(text).hasMatch();
}

const QString Zeros = QString(40, QLatin1Char('0'));
const QString PlainMark = QStringLiteral("plain");

// Whether the line's text vouches for plain text read whole from a text or
// notes file ("<checksum>=plain"): the bytes another program saved there.
bool isPlainTextLine(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('='));
    return parts.size() == 2 && parts.last() == PlainMark &&
           FOLDocumentRecords::isFileChecksum(parts.first());
}

// The checksums a line's text vouches for: the one of the bytes the program
// last left in the file (or read whole there as plain text), or, while it
// writes the file ("zeros=old=new"), those of the bytes before and after
// that write, either of which the file holds whole. Zeros alone vouch for
// nothing.
QStringList vouchedChecksums(const QString &text)
{
    static const QRegularExpression sha1(QStringLiteral("\\A[0-9a-fA-F]{40}\\z"));
    if (isPlainTextLine(text))
        return {text.section(QLatin1Char('='), 0, 0).toLower()};
    const QStringList parts = text.split(QLatin1Char('='));
    if (parts.isEmpty() || !sha1.match(parts.first()).hasMatch())
        return {};
    if (parts.size() == 1)
        return FOLDocumentRecords::isFileChecksum(parts.first()) ? QStringList{parts.first().toLower()}
                                                                 : QStringList();
    if (parts.first() != Zeros)
        return {};
    QStringList checksums;
    for (const QString &part : parts.mid(1)) {
        if (!FOLDocumentRecords::isFileChecksum(part))
            return {};
        if (!checksums.contains(part.toLower()))
            checksums << part.toLower();
    }
    return checksums;
}

// The text of a line for a file being written: zeros, which vouch for
// nothing to a reader that knows no more, then the checksums of the bytes
// it may hold whole.
QString writingText(const QStringList &checksums)
{
    return checksums.isEmpty() ? Zeros : Zeros + QLatin1Char('=') + checksums.join(QLatin1Char('='));
}

// The text of each line of the checksum list after its file's name, as it
// stands ("name=text"): split at every "=" with the spaces around it, empty
// parts dropped. A line without both is not one the program writes; it
// guards nothing.
QHash<QString, QString> readLineTexts(const QString &fileName)
{
    QHash<QString, QString> texts;
    QFile file(fileName);
    // Only an ordinary file: a pipe would wait for ever, a device never end.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly) ||
        file.size() > MaximumChecksumFileSize)
        return texts;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        QList<QByteArray> parts = line.split('=');
        for (QByteArray &part : parts)
            part = part.trimmed();
        parts.removeAll(QByteArray());
        if (parts.size() < 2)
            continue;
        const QString name = QString::fromUtf8(parts.takeFirst());
        texts.insert(name, QString::fromUtf8(parts.join('=')));
    }
    return texts;
}

bool absent(const QString &fileName)
{
    const QFileInfo info(fileName);
    return !info.exists() && !info.isSymLink();
}

// The lines of a list in Docs; false when it is there and cannot be read
// whole (nor when it claims more than any project holds).
bool readLines(const QString &fileName, QList<QByteArray> *lines, QString *error)
{
    return FOLDocumentRecords::readRecordLines(fileName, MaximumChecksumFileSize, lines, error);
}

// The entries of the list of files (docs.files): one document file name a
// line, alone (an older list, or a file not checked yet) or as
// "name=checksum" with the checksum of its bytes as the program left them
// at the close (zeros once the program is about to write it again). Other
// lines are no entries.
QMap<QString, QString> fileListEntries(const QList<QByteArray> &lines)
{
    static const QRegularExpression sha1(QStringLiteral("\\A[0-9a-fA-F]{40}\\z"));
    QMap<QString, QString> entries;
    for (const QByteArray &line : lines) {
        const int equals = line.indexOf('=');
        const QString name = QString::fromUtf8((equals < 0 ? line : line.left(equals)).trimmed());
        const QString checksum = equals < 0 ? QString() : QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (!isDocumentFileName(name))
            continue;
        // Plain text read whole, as it stands.
        if (equals >= 0 && isPlainTextLine(checksum)) {
            if (!entries.value(name).startsWith(Zeros + QLatin1Char('=')))
                entries.insert(name, checksum.toLower());
            continue;
        }
        // A file being written has a second line with the checksums of the
        // bytes it may hold, after the line of zeros that an older reader
        // takes alone (fileListBytes); whichever comes first.
        if (equals >= 0 && !sha1.match(checksum).hasMatch()) {
            if (checksum.contains(QLatin1Char('=')) && !vouchedChecksums(checksum).isEmpty())
                entries.insert(name, writingText(vouchedChecksums(checksum)));
            continue;
        }
        if (!entries.value(name).contains(QLatin1Char('=')))
            entries.insert(name, checksum.toLower());
    }
    return entries;
}

QMap<QString, QString> readFileList(const QString &fileName)
{
    QList<QByteArray> lines;
    readLines(fileName, &lines, nullptr);
    return fileListEntries(lines);
}

// The list of files as its bytes, sorted by item and kind of document.
QByteArray fileListBytes(const QMap<QString, QString> &entries)
{
    QStringList names = entries.keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        int idA = -1;
        int idB = -1;
        const int kindA = documentKindOf(a, &idA);
        const int kindB = documentKindOf(b, &idB);
        return qMakePair(idA, kindA) < qMakePair(idB, kindB);
    });
    QByteArray bytes;
    for (const QString &name : qAsConst(names)) {
        const QString checksum = entries.value(name);
        if (checksum.startsWith(Zeros + QLatin1Char('=')))
            bytes += name.toUtf8() + '=' + Zeros.toLatin1() + '\n';
        bytes += name.toUtf8() + (checksum.isEmpty() ? QByteArray() : '=' + checksum.toLatin1()) + '\n';
    }
    return bytes;
}

// The names of the document files the lists vouch for, read once for each
// version of the files: a project reads many documents that have no file
// (most items have no notes), and asks each time.
class RecordCache
{
public:
    QSet<QString> names(const QDir &docs) { return entry(docs).names; }
    QHash<QString, QStringList> checksums(const QDir &docs) { return entry(docs).checksums; }
    QStringList checksums(const QDir &docs, const QString &name) { return entry(docs).checksums.value(name); }
    bool plainText(const QDir &docs, const QString &name) { return entry(docs).plainText.contains(name); }

private:
    struct Entry
    {
        FOLFileStamp checksumStamp;
        FOLFileStamp listStamp;
        QSet<QString> names;
        // The checksums that vouch for bytes, by file name; the file list
        // names files without them.
        QHash<QString, QStringList> checksums;
        // The files whose checksums are those of plain text read whole.
        QSet<QString> plainText;
    };

    Entry entry(const QDir &docs)
    {
        const QString checksumFile = docs.absoluteFilePath(ChecksumFileName);
        const QString listFile = docs.absoluteFilePath(FileListName);
        const FOLFileStamp checksumStamp = FOLFileStamp::of(checksumFile);
        const FOLFileStamp listStamp = FOLFileStamp::of(listFile);
        QMutexLocker lock(&m_mutex);
        const auto found = m_entries.constFind(checksumFile);
        if (found != m_entries.constEnd() && found->checksumStamp == checksumStamp &&
            found->listStamp == listStamp)
            return *found;
        Entry entry;
        entry.checksumStamp = checksumStamp;
        entry.listStamp = listStamp;
        if (checksumStamp.isValid()) {
            const QHash<QString, QString> lines = readLineTexts(checksumFile);
            for (auto it = lines.constBegin(); it != lines.constEnd(); ++it) {
                if (!isDocumentFileName(it.key()) ||
                    !isRecordText(it.value().section(QLatin1Char('='), 0, 0)))
                    continue;
                // A line of zeros vouches for no bytes by itself (the program
                // was about to write the file, and did not close the project
                // since), but still names a file the project has; the
                // checksums after it vouch for the bytes before and after.
                entry.names.insert(it.key());
                const QStringList vouched = vouchedChecksums(it.value());
                if (!vouched.isEmpty())
                    entry.checksums.insert(it.key(), vouched);
                if (isPlainTextLine(it.value()))
                    entry.plainText.insert(it.key());
            }
        }
        // The checksum list, kept by the main program, speaks first for a
        // file both name.
        if (listStamp.isValid()) {
            const QMap<QString, QString> listed = readFileList(listFile);
            for (auto it = listed.constBegin(); it != listed.constEnd(); ++it) {
                entry.names.insert(it.key());
                const QStringList vouched = vouchedChecksums(it.value());
                if (!vouched.isEmpty() && !entry.checksums.contains(it.key())) {
                    entry.checksums.insert(it.key(), vouched);
                    if (isPlainTextLine(it.value()))
                        entry.plainText.insert(it.key());
                }
            }
        }
        // A few projects are open at a time at most.
        if (m_entries.size() > 8)
            m_entries.clear();
        m_entries.insert(checksumFile, entry);
        return entry;
    }

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

RecordCache &recordCache()
{
    static RecordCache cache;
    return cache;
}

// The files known gone that could not be put on the record (the project's
// folder read-only, say), by Docs folder: told gone for as long as the
// program runs.
QMutex unrecordedMutex;
QHash<QString, QSet<QString>> unrecordedGone;

QSet<QString> recordedNames(const QString &path)
{
    const QDir docs = docsPathOf(path);
    QSet<QString> names = recordCache().names(docs);
    QMutexLocker lock(&unrecordedMutex);
    if (!unrecordedGone.isEmpty())
        names.unite(unrecordedGone.value(docs.absolutePath()));
    return names;
}

// Writes the bytes as the list's whole new contents, durably: the bytes
// before they take the list's name, and the folder, whose entry changed.
bool writeList(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QString reason;
    if (!FOLSaveFile::writeFile(fileName, bytes, &reason) ||
        !syncFolder(QFileInfo(fileName).absolutePath(), &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

// Drops the lines of the list that name a document file of the items; every
// other line stays as it is. Nothing to do when none names one.
bool dropItemLines(const QString &fileName, const QSet<int> &itemIds, QString *error)
{
    QList<QByteArray> lines;
    if (!readLines(fileName, &lines, error))
        return false;
    QByteArray kept;
    bool dropped = false;
    for (const QByteArray &line : qAsConst(lines)) {
        int itemId = -1;
        const QString name = QString::fromUtf8(line.split('=').first().trimmed());
        if (documentKindOf(name, &itemId) >= 0 && itemIds.contains(itemId)) {
            dropped = true;
            continue;
        }
        if (!line.isEmpty())
            kept += line + '\n';
    }
    // Durable before any file it no longer names goes.
    return !dropped || writeList(fileName, kept, error);
}

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Whether the bytes of the document file look like a whole one, as the
// program writes them: rich text that ends with its last brace (or plain
// text in its place, which is read whole), a synopsis of text alone. A
// file cut short, emptied or of another kind is no document's text, and is
// never recorded as one, whether it was read in this session or not.
// Plain text in place of a text's or notes' rich text sets plainText.
bool looksWhole(const QString &name, const QByteArray &bytes, bool *plainText = nullptr)
{
    if (plainText)
        *plainText = false;
    // The synopsis, the third kind (documentFileName).
    int itemId = -1;
    if (documentKindOf(name, &itemId) == 2)
        return !bytes.contains('\0') && FOLTextFileDecoder::decode(bytes).badBytes == 0;
    return FOLDocumentRecords::looksWholeText(bytes, plainText);
}

// Whether the text or notes file holds plain text: only the start of a
// file of rich text is read.
bool fileHoldsPlainText(const QString &fileName)
{
    int itemId = -1;
    const int kind = documentKindOf(QFileInfo(fileName).fileName(), &itemId);
    QFile file(fileName);
    if ((kind != 0 && kind != 1) || !QFileInfo(fileName).isFile() || file.size() > MaximumChecksumFileSize ||
        !file.open(QIODevice::ReadOnly))
        return false;
    return FOLNonRichText::examine(&file).nature == FOLNonRichText::PlainText;
}

} // namespace

QHash<QString, QString> FOLDocumentRecords::readChecksumFile(const QString &fileName)
{
    QHash<QString, QString> checksums = readLineTexts(fileName);
    for (QString &text : checksums)
        text = text.section(QLatin1Char('='), 0, 0);
    return checksums;
}

QHash<QString, QString> FOLDocumentRecords::readChecksumLines(const QString &fileName)
{
    return readLineTexts(fileName);
}

QStringList FOLDocumentRecords::checksumsVouchedBy(const QString &lineText)
{
    return vouchedChecksums(lineText);
}

bool FOLDocumentRecords::isFileChecksum(const QString &text)
{
    static const QRegularExpression sha1(QStringLiteral("\\A[0-9a-fA-F]{40}\\z"));
    static const QRegularExpression zeros(QStringLiteral("\\A0{40}\\z"));
    return sha1.match(text).hasMatch() && !zeros.match(text).hasMatch();
}

bool FOLDocumentRecords::listedFileGone(const QString &fileName, const QString &checksum)
{
    return isRecordText(checksum) && absent(fileName);
}

bool FOLDocumentRecords::recordsDocsFile(const QString &path, const QString &name)
{
    return recordedNames(path).contains(name);
}

bool FOLDocumentRecords::recordsItem(const QString &path, int itemId)
{
    const QSet<QString> names = recordedNames(path);
    for (int kind = 0; kind < 3; ++kind) {
        if (names.contains(documentFileName(itemId, kind)))
            return true;
    }
    return false;
}

QString FOLDocumentRecords::recordedChecksum(const QString &path, const QString &name)
{
    const QStringList checksums = recordCache().checksums(docsPathOf(path), name);
    return checksums.size() == 1 ? checksums.first() : QString();
}

QHash<QString, QStringList> FOLDocumentRecords::allVouchedChecksums(const QString &path)
{
    return recordCache().checksums(docsPathOf(path));
}

bool FOLDocumentRecords::vouchesForBytes(const QString &path, const QString &name)
{
    return !recordCache().checksums(docsPathOf(path), name).isEmpty();
}

bool FOLDocumentRecords::vouchesForPlainText(const QString &path, const QString &name)
{
    return recordCache().plainText(docsPathOf(path), name);
}

QString FOLDocumentRecords::recordOf(const QByteArray &bytes, bool plainText)
{
    const QString checksum = checksumOf(bytes);
    return plainText ? checksum + QLatin1Char('=') + PlainMark : checksum;
}

bool FOLDocumentRecords::looksWholeText(const QByteArray &bytes, bool *plainText)
{
    if (plainText)
        *plainText = false;
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    switch (FOLNonRichText::examine(&buffer).nature) {
    case FOLNonRichText::PlainText:
        if (plainText)
            *plainText = true;
        return true;
    case FOLNonRichText::RichText:
        return bytes.right(64).trimmed().endsWith('}');
    default:
        return false;
    }
}

bool FOLDocumentRecords::isPlainTextRecord(const QString &lineText)
{
    return isPlainTextLine(lineText);
}

QString FOLDocumentRecords::plainTextRecordOf(const QString &checksum)
{
    return checksum.toLower() + QLatin1Char('=') + PlainMark;
}

bool FOLDocumentRecords::holdsPlainText(const QString &fileName)
{
    return fileHoldsPlainText(fileName);
}

bool FOLDocumentRecords::differsFromRecords(const QString &path, const QString &name, const QByteArray &bytes)
{
    const QStringList checksums = recordCache().checksums(docsPathOf(path), name);
    return !checksums.isEmpty() && !checksums.contains(checksumOf(bytes));
}

QString FOLDocumentRecords::checksumOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

bool FOLDocumentRecords::noteWrites(const QString &path, const QStringList &names, FOLSaveJournal *journal,
                                    QString *error)
{
    QHash<QString, QString> toBe;
    for (const QString &name : names)
        toBe.insert(name, QString());
    return noteWrites(path, toBe, journal, error);
}

namespace {

// The text of the line of a file about to be written, from the text it has
// now: zeros, then the checksums of the bytes the file may hold whole until
// the program closes the project. Those are the bytes it holds now, when
// the line vouched for them, and the bytes about to be written; a line that
// vouched for nothing, or bytes not known, leave zeros alone.
QString textBeforeWriting(const QString &fileName, const QString &text, const QString &toBe)
{
    QStringList before = vouchedChecksums(text);
    if (before.isEmpty() || !FOLDocumentRecords::isFileChecksum(toBe))
        return Zeros;
    // Written before in this session: the file holds one of them whole,
    // unless something else changed it since, which the line still tells.
    if (before.size() > 1) {
        QFile file(fileName);
        if (QFileInfo(fileName).isFile() && file.size() <= MaximumChecksumFileSize &&
            file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            const QString now = FOLDocumentRecords::checksumOf(bytes);
            if (file.error() == QFileDevice::NoError && before.contains(now))
                before = QStringList{now};
        }
    }
    before.removeAll(toBe.toLower());
    // Writes that kept failing do not make the line grow for ever.
    while (before.size() > 7)
        before.removeFirst();
    return writingText(before << toBe.toLower());
}

} // namespace

bool FOLDocumentRecords::noteWrites(const QString &path, const QHash<QString, QString> &toBe,
                                    FOLSaveJournal *journal, QString *error)
{
    bool vouched = false;
    for (auto it = toBe.constBegin(); it != toBe.constEnd(); ++it)
        vouched = vouched || vouchesForBytes(path, it.key());
    if (!vouched)
        return true;
    const QDir docs = docsPathOf(path);
    // Each list whose lines vouch for one of the files: the checksum list
    // line by line, the list of files as its entries.
    for (const QString &list : {ChecksumFileName, FileListName}) {
        const QString fileName = docs.absoluteFilePath(list);
        QList<QByteArray> lines;
        if (!readLines(fileName, &lines, error))
            return false;
        bool changed = false;
        QByteArray text;
        if (list == FileListName) {
            QMap<QString, QString> entries = fileListEntries(lines);
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (toBe.contains(it.key()) && !vouchedChecksums(it.value()).isEmpty()) {
                    it.value() =
                        textBeforeWriting(docs.absoluteFilePath(it.key()), it.value(), toBe.value(it.key()));
                    changed = true;
                }
            }
            text = fileListBytes(entries);
        } else {
            for (const QByteArray &line : qAsConst(lines)) {
                const int equals = line.indexOf('=');
                const QString name = QString::fromUtf8((equals < 0 ? line : line.left(equals)).trimmed());
                if (toBe.contains(name)) {
                    QStringList parts = QString::fromUtf8(line.mid(equals + 1)).split(QLatin1Char('='));
                    for (QString &part : parts)
                        part = part.trimmed();
                    parts.removeAll(QString());
                    const QString now = equals < 0 ? QString() : parts.join(QLatin1Char('='));
                    text += name.toUtf8() + '=' +
                            textBeforeWriting(docs.absoluteFilePath(name), now, toBe.value(name)).toLatin1() +
                            '\n';
                    changed = true;
                } else if (!line.isEmpty()) {
                    text += line + '\n';
                }
            }
        }
        if (!changed)
            continue;
        QString reason;
        if (journal ? !FOLSaveJournal::writeFile(journal, fileName, text, &reason)
                    : !FOLSaveFile::writeFile(fileName, text, &reason) ||
                          !syncFolder(docs.absolutePath(), &reason)) {
            if (error)
                *error = reason;
            return false;
        }
    }
    return true;
}

bool FOLDocumentRecords::docsFileGone(const QString &path, const QString &name)
{
    return absent(docsPathOf(path).absoluteFilePath(name)) && recordsDocsFile(path, name);
}

QString FOLDocumentRecords::goneProblem()
{
    return translate("the file is not there: it was deleted or lost after the project last had it, and the "
                     "project's own records still list it.");
}

QString FOLDocumentRecords::goneBeforeCopyProblem()
{
    return translate(
        "the file was not there when the copy was made: the project had already lost it (deleted "
        "or lost), and its records still listed it.");
}

bool FOLDocumentRecords::saysGoneBeforeCopy(const QString &noteText)
{
    return noteText.simplified().endsWith(goneBeforeCopyProblem());
}

QString FOLDocumentRecords::fileGoneBeforeCopy(const QString &noteText)
{
    const QString text = noteText.simplified();
    const QString end = QStringLiteral(": ") + goneBeforeCopyProblem();
    return text.endsWith(end) ? text.chopped(end.size()) : QString();
}

QStringList FOLDocumentRecords::goneFiles(const QString &path)
{
    QStringList gone;
    const QString why = goneProblem();
    // A document a copy of the project noted as missing is told of by its
    // note (FOLProjectFolderFormat::missingDocumentFiles).
    const QDir docs = docsPathOf(path);
    QStringList names = recordedNames(path).values();
    names.sort();
    for (const QString &name : qAsConst(names)) {
        int itemId = -1;
        const int kind = documentKindOf(name, &itemId);
        if (kind >= 0 && absent(docs.absoluteFilePath(name)) &&
            !QFileInfo::exists(docs.absoluteFilePath(missingDocumentNoteName(itemId, kind))))
            gone << docs.absoluteFilePath(name) + QStringLiteral(": ") + why;
    }

    const QDir notes(filesEntryPath(path, QStringLiteral("ProjectNotes")));
    FOLRegularFile notesIndex(notes.absoluteFilePath(QStringLiteral("index.xml")));
    if (notesIndex.open(QIODevice::ReadOnly)) {
        ProjectNotesIndex index;
        FOLXmlReader reader(&notesIndex);
        readProjectNotesIndexXml(reader, index);
        for (auto it = index.cbegin(); it != index.cend(); ++it) {
            const QString file = notes.absoluteFilePath(projectNoteFileName(it.key()));
            if (absent(file) && !QFileInfo::exists(notes.absoluteFilePath(missingProjectNoteName(it.key()))))
                gone << file + QStringLiteral(": ") + why;
        }
    }

    const QDir snapshots(QFileInfo(snapshotsPathOf(path, 0)).absolutePath());
    const QStringList folders =
        snapshots.entryList({QStringLiteral("*.snapshots")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        const QDir dir(snapshots.absoluteFilePath(folder));
        FOLRegularFile index(dir.absoluteFilePath(QStringLiteral("index.xml")));
        if (!index.open(QIODevice::ReadOnly))
            continue;
        QList<FOLSnapshotInfo> list;
        FOLXmlReader reader(&index);
        readSnapshotIndexXml(reader, list);
        for (const FOLSnapshotInfo &snapshot : qAsConst(list)) {
            const QString file =
                dir.absoluteFilePath(formatDateTime(snapshot.date(), true) + QStringLiteral(".rtf"));
            if (snapshot.date().isValid() && absent(file))
                gone << file + QStringLiteral(": ") + why;
        }
    }
    return gone;
}

bool FOLDocumentRecords::forgetItems(const QString &path, const QSet<int> &itemIds, QString *error)
{
    // Each list read as it is now: one that cannot be read may name the
    // files, which then stay.
    const QDir docs = docsPathOf(path);
    return dropItemLines(docs.absoluteFilePath(ChecksumFileName), itemIds, error) &&
           dropItemLines(docs.absoluteFilePath(FileListName), itemIds, error);
}

bool FOLDocumentRecords::hasChecksumList(const QString &path)
{
    return !absent(docsPathOf(path).absoluteFilePath(ChecksumFileName));
}

namespace {

// The document files among the names that are not in Docs, each once.
QStringList goneDocumentFiles(const QDir &docs, const QStringList &names)
{
    QStringList gone;
    for (const QString &name : names) {
        if (isDocumentFileName(name) && absent(docs.absoluteFilePath(name)) && !gone.contains(name))
            gone << name;
    }
    return gone;
}

} // namespace

bool FOLDocumentRecords::recordGone(const QString &path, const QStringList &names, QStringList *recorded,
                                    QString *error)
{
    if (recorded)
        recorded->clear();
    const QDir docs = docsPathOf(path);
    const QStringList gone = goneDocumentFiles(docs, names);
    if (gone.isEmpty())
        return true;
    const QString fileName = docs.absoluteFilePath(ChecksumFileName);
    QList<QByteArray> lines;
    if (!readLines(fileName, &lines, error))
        return false;
    QByteArray text;
    QSet<QString> listed;
    for (const QByteArray &line : qAsConst(lines)) {
        if (line.trimmed().isEmpty())
            continue;
        listed.insert(QString::fromUtf8(line.split('=').first().trimmed()));
        text += line + '\n';
    }
    QStringList added;
    for (const QString &name : qAsConst(gone)) {
        if (listed.contains(name))
            continue;
        text += name.toUtf8() + '=' + QByteArray(40, '0') + '\n';
        added << name;
    }
    // Docs itself may be what went: made again, durably, to hold the list.
    if (!added.isEmpty() &&
        (!makePathDurable(docs.absolutePath(), error) || !writeList(fileName, text, error))) {
        QMutexLocker lock(&unrecordedMutex);
        for (const QString &name : qAsConst(added))
            unrecordedGone[docs.absolutePath()].insert(name);
        return false;
    }
    if (recorded)
        *recorded = added;
    return true;
}

bool FOLDocumentRecords::recordKeptGone(const QString &path, const QStringList &names, QString *error)
{
    if (!keepsList)
        return recordGone(path, names, nullptr, error);
    const QDir docs = docsPathOf(path);
    const QStringList gone = goneDocumentFiles(docs, names);
    if (gone.isEmpty())
        return true;
    const QString fileName = docs.absoluteFilePath(FileListName);
    QList<QByteArray> lines;
    if (!readLines(fileName, &lines, error))
        return false;
    QMap<QString, QString> entries = fileListEntries(lines);
    const int before = entries.size();
    for (const QString &name : qAsConst(gone)) {
        if (!entries.contains(name))
            entries.insert(name, QString());
    }
    if (entries.size() == before)
        return true;
    // Docs itself may be what went: made again, durably, to hold the list.
    return makePathDurable(docs.absolutePath(), error) && writeList(fileName, fileListBytes(entries), error);
}

bool FOLDocumentRecords::recordFilesFound(const QString &path, QString *error)
{
    const QDir docs = docsPathOf(path);
    if (hasChecksumList(path) || !docs.exists())
        return true;
    QStringList names;
    // Links too, dangling ones included: a file whose place a link takes
    // was there.
    QDirIterator files(docs.absolutePath(), QDir::Files | QDir::System | QDir::Hidden);
    while (files.hasNext()) {
        files.next();
        if (isDocumentFileName(files.fileName()))
            names << files.fileName();
    }
    if (names.isEmpty())
        return true;
    names.sort();
    QByteArray text;
    for (const QString &name : qAsConst(names))
        text += name.toUtf8() + '=' + QByteArray(40, '0') + '\n';
    return writeList(docs.absoluteFilePath(ChecksumFileName), text, error);
}

void FOLDocumentRecords::setKeepsFileList(bool keeps)
{
    keepsList = keeps;
}

bool FOLDocumentRecords::keepsFileList()
{
    return keepsList;
}

bool FOLDocumentRecords::recordFilesPresent(const QString &path, QString *error)
{
    return recordFiles(path, nullptr, nullptr, false, error);
}

bool FOLDocumentRecords::recordFilesAtClose(const QString &path, const QSet<QString> &doubtful,
                                            QString *error)
{
    return recordFiles(path, &doubtful, nullptr, false, error);
}

bool FOLDocumentRecords::recordFilesWritten(const QString &path, const QSet<QString> &written, QString *error)
{
    return recordFiles(path, nullptr, &written, false, error);
}

bool FOLDocumentRecords::recordFilesInCopy(const QString &path, const QSet<QString> &doubtful, QString *error)
{
    return recordFiles(path, &doubtful, nullptr, true, error);
}

bool FOLDocumentRecords::recordFiles(const QString &path, const QSet<QString> *doubtful,
                                     const QSet<QString> *written, bool inCopy, QString *error)
{
    const QDir docs = docsPathOf(path);
    const QString fileName = docs.absoluteFilePath(FileListName);
    // A copy keeps the list its project kept, whichever program reads it.
    if (!keepsList && !(inCopy && !absent(fileName)))
        return true;
    if (!docs.exists())
        return true;
    QList<QByteArray> lines;
    if (!readLines(fileName, &lines, error))
        return false;
    QMap<QString, QString> entries = fileListEntries(lines);
    const QMap<QString, QString> listed = entries;
    QHash<QString, QByteArray> plainRead;
    // Links too, dangling ones included: a file whose place a link takes
    // was there.
    QDirIterator files(docs.absolutePath(), QDir::Files | QDir::System | QDir::Hidden);
    while (files.hasNext()) {
        files.next();
        const QString name = files.fileName();
        if (isDocumentFileName(name) && !entries.contains(name))
            entries.insert(name, QString());
    }
    // At the close, the files whose entries vouch for nothing (the program
    // wrote them, or has not checked them yet) get the checksum of their
    // bytes, unless their documents could not be read whole or hold changes
    // not written, or are not whole as they stand: those bytes are not the
    // document's. An entry that vouches stays as it is, for bytes changed
    // since are the evidence of damage that the next open tells.
    // After a save, the files it wrote: their bytes are the documents' as
    // the save left them, in place and on the disk.
    // Plain text that another program saved over a text's or notes' rich
    // text is the text it is, and is read whole: its entry vouches for it
    // from then on, marked as plain text, so that the plain text cut short
    // later is told as damage.
    if (doubtful || written) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const QString file = docs.absoluteFilePath(it.key());
            const bool vouchesForRichText = !written && isFileChecksum(it.value());
            if (written ? !written->contains(it.key())
                        : doubtful->contains(it.key()) || (vouchesForRichText && !fileHoldsPlainText(file)))
                continue;
            QFile bytes(file);
            if (!QFileInfo(file).isFile() || QFileInfo(file).isSymLink() ||
                bytes.size() > MaximumChecksumFileSize || !bytes.open(QIODevice::ReadOnly))
                continue;
            const QByteArray read = bytes.readAll();
            bool plainText = false;
            if (bytes.error() != QFileDevice::NoError || read.size() != bytes.size() ||
                !looksWhole(it.key(), read, &plainText))
                continue;
            // A file whose write a crash cut off holds whole one of the
            // sets of bytes its entry names, or was damaged since: the
            // entry then stays, the evidence the next open tells.
            const QStringList either = vouchedChecksums(it.value());
            if (written || either.isEmpty() || either.contains(checksumOf(read)) ||
                (vouchesForRichText && plainText))
                it.value() = recordOf(read, plainText);
            if (plainText && isPlainTextLine(it.value()) &&
                vouchedChecksums(it.value()).contains(checksumOf(read)))
                plainRead.insert(it.key(), read);
        }
    }
    return recordPlainTextInChecksumList(docs, plainRead, error) &&
           (entries == listed || writeList(fileName, fileListBytes(entries), error));
}

bool FOLDocumentRecords::recordPlainTextInChecksumList(const QDir &docs,
                                                       const QHash<QString, QByteArray> &plainRead,
                                                       QString *error)
{
    // The checksum list the main program left speaks first for a file both
    // lists name: where it still vouches for rich text, or for these very
    // bytes, it vouches for the plain text read whole as the list of files
    // now does, or plain text cut later would be taken for the whole.
    const QString fileName = docs.absoluteFilePath(ChecksumFileName);
    if (plainRead.isEmpty() || absent(fileName))
        return true;
    QList<QByteArray> lines;
    if (!readLines(fileName, &lines, error))
        return false;
    bool changed = false;
    QByteArray text;
    for (const QByteArray &line : qAsConst(lines)) {
        if (line.isEmpty())
            continue;
        const int equals = line.indexOf('=');
        const QString name = QString::fromUtf8((equals < 0 ? line : line.left(equals)).trimmed());
        const QString now = equals < 0 ? QString() : QString::fromUtf8(line.mid(equals + 1)).trimmed();
        const auto read = plainRead.constFind(name);
        if (read != plainRead.constEnd()) {
            const QStringList vouched = vouchedChecksums(now);
            const QString record = recordOf(*read, true);
            if (!vouched.isEmpty() && now != record &&
                (!isPlainTextLine(now) || vouched.contains(checksumOf(*read)))) {
                text += name.toUtf8() + '=' + record.toLatin1() + '\n';
                changed = true;
                continue;
            }
        }
        text += line + '\n';
    }
    return !changed || writeList(fileName, text, error);
}

bool FOLDocumentRecords::readRecordLines(const QString &fileName, qint64 maximumSize,
                                         QList<QByteArray> *lines, QString *error)
{
    lines->clear();
    if (absent(fileName))
        return true;
    QFile file(fileName);
    // Only an ordinary file: a pipe would wait for ever, a device never end.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > maximumSize) {
        if (error)
            *error = fileName + QStringLiteral(": ") +
                     (file.error() != QFileDevice::NoError
                          ? file.errorString()
                          : QCoreApplication::translate("QObject", "not a file the program wrote"));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = fileName + QStringLiteral(": ") + file.errorString();
        return false;
    }
    *lines = bytes.split('\n');
    return true;
}
