#include "folprojectnoterecords.h"

#include "foldocumentrecords.h"
#include "folprojectlayout.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace {

const QString RecordsFileName = QStringLiteral("notes.checksum");
const QString PlainMark = QStringLiteral("plain");
const QString Zeros = QString(40, QLatin1Char('0'));

// Larger files are not read: no project holds that many notes, nor a note
// that much text, and a file that claims to must not fill the memory.
constexpr qint64 MaximumRecordsSize = qint64(4) << 20;
constexpr qint64 MaximumNoteSize = qint64(256) << 20;

// The lines of the records file, in order; false when it is there and
// cannot be read whole.
bool readLines(const QString &fileName, QList<QByteArray> *lines, QString *error)
{
    return FOLDocumentRecords::readRecordLines(fileName, MaximumRecordsSize, lines, error);
}

// The name and the text of a line ("name=text", spaces around each "="
// dropped); an empty name for a line that holds no record.
QPair<QString, QString> parseLine(const QByteArray &line)
{
    QList<QByteArray> parts = line.split('=');
    for (QByteArray &part : parts)
        part = part.trimmed();
    parts.removeAll(QByteArray());
    if (parts.size() < 2)
        return {};
    const QString name = QString::fromUtf8(parts.takeFirst());
    return {name, QString::fromUtf8(parts.join('='))};
}

bool writeRecords(const QString &fileName, const QByteArray &bytes, FOLSaveJournal *journal, QString *error)
{
    QString reason;
    if (journal ? !FOLSaveJournal::writeFile(journal, fileName, bytes, &reason)
                : !FOLSaveFile::writeFile(fileName, bytes, &reason) ||
                      !syncFolder(QFileInfo(fileName).absolutePath(), &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

} // namespace

QString FOLProjectNoteRecords::fileName(const QString &path)
{
    return QFileInfo(filesEntryPath(path, QStringLiteral("ProjectNotes/") + RecordsFileName))
        .absoluteFilePath();
}

QHash<QString, QString> FOLProjectNoteRecords::read(const QString &path)
{
    QHash<QString, QString> records;
    QList<QByteArray> lines;
    if (!readLines(fileName(path), &lines, nullptr))
        return records;
    for (const QByteArray &line : qAsConst(lines)) {
        const auto parsed = parseLine(line);
        if (!parsed.first.isEmpty())
            records.insert(parsed.first, parsed.second);
    }
    return records;
}

QStringList FOLProjectNoteRecords::vouchedBy(const QString &text)
{
    QStringList parts = text.split(QLatin1Char('='));
    if (parts.size() > 1 && parts.last() == PlainMark)
        parts.removeLast();
    return FOLDocumentRecords::checksumsVouchedBy(parts.join(QLatin1Char('=')));
}

bool FOLProjectNoteRecords::vouchesForPlainText(const QString &text)
{
    return text.split(QLatin1Char('=')).size() == 2 && text.endsWith(QLatin1Char('=') + PlainMark) &&
           vouchedBy(text).size() == 1;
}

QString FOLProjectNoteRecords::recordOf(const QByteArray &bytes, bool plainText)
{
    return FOLDocumentRecords::recordOf(bytes, plainText);
}

bool FOLProjectNoteRecords::looksWhole(const QByteArray &bytes, bool *plainText)
{
    return FOLDocumentRecords::looksWholeText(bytes, plainText);
}

bool FOLProjectNoteRecords::readBytes(const QString &fileName, QByteArray *bytes)
{
    FOLRegularFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > MaximumNoteSize)
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError && bytes->size() == file.size();
}

bool FOLProjectNoteRecords::change(const QString &path, const QHash<QString, QString> &lines,
                                   FOLSaveJournal *journal, QString *error)
{
    if (lines.isEmpty())
        return true;
    const QString records = fileName(path);
    QList<QByteArray> read;
    if (!readLines(records, &read, error))
        return false;
    // Sorted by name, as the program writes them; lines it does not know
    // stay as they stand.
    QMap<QString, QByteArray> sorted;
    QByteArray others;
    for (const QByteArray &line : qAsConst(read)) {
        const auto parsed = parseLine(line);
        if (parsed.first.isEmpty()) {
            if (!line.trimmed().isEmpty())
                others += line + '\n';
            continue;
        }
        sorted.insert(parsed.first, parsed.first.toUtf8() + '=' + parsed.second.toUtf8() + '\n');
    }
    for (auto it = lines.constBegin(); it != lines.constEnd(); ++it) {
        if (it.value().isEmpty())
            sorted.remove(it.key());
        else
            sorted.insert(it.key(), it.key().toUtf8() + '=' + it.value().toUtf8() + '\n');
    }
    QByteArray bytes;
    for (const QByteArray &line : qAsConst(sorted))
        bytes += line;
    bytes += others;
    if (FOLSaveFile::holds(records, bytes))
        return true;
    return writeRecords(records, bytes, journal, error);
}

bool FOLProjectNoteRecords::noteWrites(const QString &path, const QHash<QString, QByteArray> &toBe,
                                       FOLSaveJournal *journal, QString *error)
{
    const QHash<QString, QString> records = read(path);
    const QDir notes = QFileInfo(fileName(path)).absoluteDir();
    QHash<QString, QString> lines;
    for (auto it = toBe.constBegin(); it != toBe.constEnd(); ++it) {
        const QString text = records.value(it.key());
        QStringList before = vouchedBy(text);
        if (before.isEmpty())
            continue;
        const QString after = FOLDocumentRecords::checksumOf(it.value());
        // Written before in this session: the file holds one of them whole,
        // unless something else changed it since, which the line still tells.
        QByteArray now;
        if (before.size() > 1 && readBytes(notes.absoluteFilePath(it.key()), &now) &&
            before.contains(FOLDocumentRecords::checksumOf(now)))
            before = QStringList{FOLDocumentRecords::checksumOf(now)};
        before.removeAll(after);
        // Writes that kept failing do not make the line grow for ever.
        while (before.size() > 7)
            before.removeFirst();
        const QString line = Zeros + QLatin1Char('=') + (before << after).join(QLatin1Char('='));
        if (line != text)
            lines.insert(it.key(), line);
    }
    return change(path, lines, journal, error);
}

bool FOLProjectNoteRecords::recordSaved(const QString &path, const QSet<QString> &names, QString *error)
{
    const QHash<QString, QString> records = read(path);
    const QDir notes = QFileInfo(fileName(path)).absoluteDir();
    QHash<QString, QString> lines;
    for (const QString &name : names) {
        QByteArray bytes;
        bool plainText = false;
        if (!readBytes(notes.absoluteFilePath(name), &bytes) || !looksWhole(bytes, &plainText))
            continue;
        const QString text = records.value(name);
        const QStringList vouched = vouchedBy(text);
        const QString checksum = FOLDocumentRecords::checksumOf(bytes);
        // A line of zeros alone names a note the program was about to
        // write without knowing its bytes: it vouches for none.
        if ((text.isEmpty() || (vouched.size() > 1 && vouched.contains(checksum))) &&
            recordOf(bytes, plainText) != text)
            lines.insert(name, recordOf(bytes, plainText));
    }
    return change(path, lines, nullptr, error);
}
