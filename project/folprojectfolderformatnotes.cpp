// The project folder format: project notes and their index.

#include "folprojectfolderformat.h"

#include "foldocumentrecords.h"
#include "folnonrichtext.h"
#include "folprojectlayout.h"
#include "folprojectnoterecords.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "foltextdocument.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"
#include "folxmlwriter.h"
#include "rtfdialect.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace {

const QString IndexFileName = QStringLiteral("index.xml");
const QString DamagedIndexFileName = QStringLiteral("index.xml.damaged");

// More notes than any writer keeps; an index that lists more is not read
// past it, so that a hostile file cannot make a document for each of
// millions of entries.
constexpr int MaxProjectNotes = 65535;

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString noteFileName(int id)
{
    return projectNoteFileName(id);
}

QString noteTitle(const QTextDocument *note)
{
    return note->metaInformation(QTextDocument::DocumentTitle);
}

// The index with the links of some notes given apart: a note that could not
// be read keeps the links stored for its file.
void writeNotesIndex(FOLXmlWriter &writer, const ProjectNotes &notes,
                     const QMap<int, DocumentLinks> &storedLinks)
{
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("ProjectNotes"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        if (!it.value())
            continue;
        writer.writeStartElement(QStringLiteral("Note"));
        writer.writeAttribute(QStringLiteral("ID"), QString::number(it.key()));
        writer.writeTextElement(QStringLiteral("Title"), noteTitle(it.value()));
        const DocumentLinks links =
            storedLinks.contains(it.key()) ? storedLinks.value(it.key()) : documentLinksOf(it.value());
        if (!links.links.isEmpty())
            writeLinksXml(writer, DocumentLinks(), links);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
}

enum class IndexRead { Read, OtherVersion, Damaged };

IndexRead readIndexFile(QFile &file, ProjectNotesIndex &index, QString *error)
{
    FOLXmlReader reader(&file);
    const bool read = readProjectNotesIndexXml(reader, index);
    if (reader.hasError()) {
        *error = reader.errorString();
        return IndexRead::Damaged;
    }
    if (!read) {
        *error = translate("it is not a list this program reads.");
        return IndexRead::OtherVersion;
    }
    return IndexRead::Read;
}

// False when the note could not be read whole, with why in problem.
// A file that could not be opened at all sets unreadable.
// Plain text in place of rich text is read whole and sets plainText, with
// what to tell in problem; a file of no text at all sets nothingRead.
bool readNoteFile(const QString &fileName, QTextDocument *note, QString *problem, bool *unreadable,
                  bool *nothingRead, bool *plainText)
{
    FOLRegularFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = translate("the file could not be opened (%1).").arg(file.errorString());
        // A pipe or a device in its place holds no text to keep.
        *unreadable = QFileInfo(fileName).isFile();
        return false;
    }
    // The program never writes an empty note file.
    const FOLNonRichText::Result other = FOLNonRichText::examine(&file);
    if (other.nature == FOLNonRichText::PlainText) {
        note->setPlainText(other.text);
        *plainText = true;
        *problem = other.said;
        return true;
    }
    // Plain text cut inside a letter: read as far as the cut, in part.
    if (other.nature == FOLNonRichText::CutPlainText) {
        note->setPlainText(other.text);
        *problem = other.problem;
        *nothingRead = FOLProjectFolderFormat::holdsNothingRead(note);
        return false;
    }
    if (other.nature != FOLNonRichText::RichText) {
        *problem = other.problem;
        *nothingRead = true;
        return false;
    }
    RTFDocumentReader reader(&file);
    if (!reader.read(note)) {
        *problem = reader.problem();
        *nothingRead = FOLProjectFolderFormat::holdsNothingRead(note);
        return false;
    }
    return true;
}

} // namespace

void writeProjectNotesIndexXml(FOLXmlWriter &writer, const ProjectNotes &notes)
{
    writeNotesIndex(writer, notes, QMap<int, DocumentLinks>());
}

bool readProjectNotesIndexXml(QXmlStreamReader &reader, ProjectNotesIndex &notes)
{
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("ProjectNotes"))
        return true;
    if (reader.attributes().value(QLatin1String("Version")) != QLatin1String("1.0"))
        return false;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Note")) {
            reader.skipCurrentElement();
            continue;
        }
        const int id = textToInt(reader.attributes().value(QLatin1String("ID")).toString(), 0);
        QString title;
        DocumentLinks links;
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("Title"))
                title = reader.readElementText(QXmlStreamReader::SkipChildElements);
            else if (reader.name() == QLatin1String("Links"))
                readLinksXml(reader, nullptr, &links);
            else
                reader.skipCurrentElement();
        }
        // A note cut short by damage is not taken half-read.
        if (reader.hasError())
            break;
        if (notes.size() >= MaxProjectNotes && !notes.contains(id)) {
            reader.raiseError(translate("The list holds more than %1 notes.").arg(MaxProjectNotes));
            break;
        }
        notes.insert(id, qMakePair(title, links));
    }
    return true;
}

bool FOLProjectFolderFormat::notesFolder(const QString &path, QDir *folder)
{
    bool ok = false;
    *folder = projectNotesDirectory(path, &ok);
    if (!ok)
        m_lastError = translate("Could not create directory at %1.")
                          .arg(projectDirectory(path).absoluteFilePath(QStringLiteral("Files/ProjectNotes")));
    return ok;
}

bool FOLProjectFolderFormat::writeProjectNotes(const QString &path, const ProjectNotes &notes,
                                               const QSet<int> &asOnDisk)
{
    QDir folder;
    if (!notesFolder(path, &folder))
        return false;

    bool allWritten = true;
    QList<int> unread;
    // The bytes of each note a save writes, composed first: the records of
    // the notes stop vouching for one set of bytes before any file changes.
    QHash<int, QByteArray> composed;
    QHash<QString, QByteArray> toBe;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        QTextDocument *note = it.value();
        const QString fileName = folder.absoluteFilePath(noteFileName(it.key()));
        if (!note || documentUnreadable(note) || (documentReadFailed(note) && !note->isModified()) ||
            (!documentReadFailed(note) && asOnDisk.contains(it.key()) && QFileInfo(fileName).isFile()))
            continue;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const auto writer = RTFDialect::current().createWriter(&buffer);
        if (!writer->write(note))
            continue;
        composed.insert(it.key(), bytes);
        // Most saves find a note as it was: its file is then left alone.
        if (!FOLSaveFile::holds(fileName, bytes))
            toBe.insert(noteFileName(it.key()), bytes);
    }
    {
        QString reason;
        if (!FOLProjectNoteRecords::noteWrites(path, toBe, m_journal.get(), &reason)) {
            m_lastError =
                translate("Could not save the file at %1.").arg(FOLProjectNoteRecords::fileName(path)) +
                QLatin1Char(' ') + reason;
            return false;
        }
    }
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        QTextDocument *note = it.value();
        if (!note)
            continue;
        const QString fileName = folder.absoluteFilePath(noteFileName(it.key()));
        QString reason;
        const auto write = [&] {
            if (!composed.contains(it.key())) {
                reason = fileName + QStringLiteral(": ") + translate("The note could not be written.");
                return false;
            }
            return FOLSaveJournal::writeFileUnlessSame(m_journal.get(), fileName, composed.value(it.key()),
                                                       &reason);
        };
        if (documentUnreadable(note)) {
            unread.append(it.key());
            continue;
        }
        if (documentReadFailed(note)) {
            // What was read of it replaces nothing until the writer edits it.
            if (!note->isModified() ||
                !replaceDamagedFile(fileName, note->metaInformation(QTextDocument::DocumentTitle), note,
                                    write)) {
                unread.append(it.key());
                allWritten = allWritten && !note->isModified();
                if (!reason.isEmpty())
                    m_lastError = reason;
            }
            continue;
        }
        // A note that was not edited since its file was written keeps that
        // file: writing it again would change only what the writer dates.
        if (asOnDisk.contains(it.key()) && QFileInfo(fileName).isFile())
            continue;
        if (!write()) {
            m_lastError =
                translate("Could not save the file at %1.").arg(fileName) + QLatin1Char(' ') + reason;
            allWritten = false;
        }
    }

    // The index on disk gives the links of notes that could not be read, and
    // is kept aside when it no longer reads: it may hold titles of notes
    // that this project did not get to show.
    const QString indexName = folder.absoluteFilePath(IndexFileName);
    QMap<int, DocumentLinks> storedLinks;
    FOLRegularFile stored(indexName);
    if (stored.open(QIODevice::ReadOnly)) {
        ProjectNotesIndex index;
        QString error;
        const IndexRead state = readIndexFile(stored, index, &error);
        stored.close();
        if (state != IndexRead::Read) {
            const QString damaged = folder.absoluteFilePath(DamagedIndexFileName);
            QFile::remove(damaged);
            QString reason;
            if (!FOLSaveFile::copyFile(indexName, damaged, &reason)) {
                m_lastError = translate("Could not save the file at %1.").arg(damaged);
                m_lastError = reason;
                return false;
            }
        }
        for (int id : qAsConst(unread))
            storedLinks.insert(id, index.value(id).second);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    writeNotesIndex(writer, notes, storedLinks);
    QString reason;
    if (writer.hasError() ||
        !FOLSaveJournal::writeFileUnlessSame(m_journal.get(), indexName, bytes, &reason)) {
        m_lastError = translate("Could not save the file at %1.").arg(indexName) +
                      (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
        return false;
    }
    return allWritten;
}

bool FOLProjectFolderFormat::hasProjectNoteFile(const QString &path, int id) const
{
    return QFileInfo::exists(filesEntryPath(path, QStringLiteral("ProjectNotes/") + noteFileName(id)));
}

bool FOLProjectFolderFormat::readProjectNotes(const QString &path, ProjectNotes &notes)
{
    QDir folder;
    if (!notesFolder(path, &folder))
        return false;
    FOLRegularFile file(folder.absoluteFilePath(IndexFileName));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "failed to open project notes" << file.fileName() << file.errorString();
        m_lastError = translate("Could not read the file at %1.").arg(file.fileName());
        return false;
    }
    ProjectNotesIndex index;
    QString error;
    const IndexRead state = readIndexFile(file, index, &error);
    if (state == IndexRead::OtherVersion) {
        m_lastError =
            translate("The list of project notes at %1 could not be read: %2").arg(file.fileName(), error);
        return false;
    }

    bool allRead = true;
    // What the project recorded of the notes' bytes, and what this reading
    // records of those it read whole.
    const QHash<QString, QString> records = FOLProjectNoteRecords::read(path);
    QHash<QString, QString> recorded;
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        auto *note = new QTextDocument;
        const QString fileName = folder.absoluteFilePath(noteFileName(it.key()));
        if (QFile::exists(fileName)) {
            QString problem;
            bool unreadable = false;
            bool nothingRead = false;
            bool plainText = false;
            QByteArray bytes;
            const bool bytesRead = FOLProjectNoteRecords::readBytes(fileName, &bytes);
            bool whole = readNoteFile(fileName, note, &problem, &unreadable, &nothingRead, &plainText);
            // What still reads as a note (plain text cut between two
            // letters, rich text cut where its groups close) is not the
            // note the project saved when the bytes are none its records
            // vouch for. Plain text saved over rich text by another
            // program is the text it is.
            const QString name = noteFileName(it.key());
            const QString line = records.value(name);
            const QStringList vouched = FOLProjectNoteRecords::vouchedBy(line);
            if (whole && bytesRead && !vouched.isEmpty() &&
                !vouched.contains(FOLDocumentRecords::checksumOf(bytes)) &&
                (!plainText || FOLProjectNoteRecords::vouchesForPlainText(line))) {
                whole = false;
                plainText = false;
                problem = translate("the file is not as the project last saved it: it was cut short or "
                                    "changed by another program.");
            } else if (whole && bytesRead) {
                bool looksPlain = false;
                const QString text = FOLProjectNoteRecords::recordOf(bytes, plainText);
                if (FOLProjectNoteRecords::looksWhole(bytes, &looksPlain) && looksPlain == plainText &&
                    text != line)
                    recorded.insert(name, text);
            }
            if (plainText) {
                PartialRead read{fileName, QString(), problem};
                read.plainText = true;
                setPartialRead(note, read);
            } else if (!whole && (unreadable || nothingRead)) {
                // Nothing of it was read, and its file is left as it is.
                markDocumentUnreadable(note);
                note->clear();
                PartialRead read{fileName, QString(), problem};
                read.damaged = nothingRead;
                setPartialRead(note, read);
                m_lastError = translate("Could not read the file at %1.").arg(fileName);
                allRead = false;
            } else if (!problem.isEmpty()) {
                // Whatever was read is shown; the file itself is kept aside
                // at once, and stays marked: an unedited note never replaces
                // it, and an edited one is saved over it only once kept.
                QString kept;
                if (!keepDamagedFile(fileName, &kept))
                    kept.clear();
                markDocumentReadFailed(note);
                setPartialRead(note, {fileName, kept, problem});
                m_lastError = translate("Could not read the file at %1.").arg(fileName);
                allRead = false;
            }
            FOLTextDocument::applyInternalLinks(note, it.value().second.links);
        } else if (FOLRegularFile why(folder.absoluteFilePath(missingProjectNoteName(it.key())));
                   !QFileInfo(fileName).isSymLink() && why.open(QIODevice::ReadOnly)) {
            // Left out of a copy of the project, whose note says why: the
            // note is missing, never an empty one to type into.
            markDocumentUnreadable(note);
            PartialRead read{fileName, QString(), QString::fromUtf8(why.read(4096)).simplified()};
            read.missing = true;
            setPartialRead(note, read);
            m_lastError = translate("Could not read the file at %1.").arg(fileName);
            allRead = false;
        } else if (!QFileInfo(fileName).isSymLink()) {
            // The index names the note, whose file is gone (every note's
            // file is written before the index that lists it): the note is
            // missing, never an empty one to type into. It keeps its place
            // and title, and the index keeps listing it.
            markDocumentUnreadable(note);
            PartialRead read{fileName, QString(), FOLDocumentRecords::goneProblem()};
            read.missing = true;
            read.gone = true;
            setPartialRead(note, read);
            m_lastError = translate("Could not read the file at %1.").arg(fileName);
            allRead = false;
        } else {
            // A link to nothing in the note's place.
            m_lastError = translate("Could not read the file at %1.").arg(fileName);
            allRead = false;
        }
        note->setMetaInformation(QTextDocument::DocumentTitle, it.value().first);
        note->setModified(false);
        notes.insert(it.key(), note);
    }
    if (!allRead)
        qWarning().noquote() << m_lastError;
    // Records that cannot be written (a folder this user may only read)
    // leave the notes read whole without a line: they are taken as they
    // read, as before the records were kept, until a reading can record
    // them.
    QString reason;
    if (!FOLProjectNoteRecords::change(path, recorded, nullptr, &reason))
        qWarning().noquote() << "The records of the project notes were not brought up to date:" << reason;

    if (state == IndexRead::Damaged) {
        m_lastError =
            translate("The list of project notes at %1 could not be read: %2").arg(file.fileName(), error);
        qWarning().noquote() << m_lastError;
        return false;
    }
    return allRead;
}
