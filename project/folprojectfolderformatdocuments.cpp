// Reading and writing an item's documents and their link file.
#include "folprojectfolderformat.h"

#include "binderitem.h"
#include "folapplicationoptions.h"
#include "folbackgroundwriter.h"
#include "folcommitbatch.h"
#include "foldocumentrecords.h"
#include "folnonrichtext.h"
#include "foloptions.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "foltextdocument.h"
#include "foltextfiledecoder.h"
#include "folwordcount.h"
#include "folxmlreader.h"
#include "folxmlwriter.h"
#include "rtfdialect.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const char ReadFailedProperty[] = "folianterReadFailed";
const char PartialReadProperty[] = "folianterPartialRead";
const char UnreadableProperty[] = "folianterUnreadable";

enum DocumentKind { TextKind = 0, NotesKind = 1, SynopsisKind = 2 };

// Text that has no family or size of its own, as the writer types it and as
// it is stored, shows in the document's default font: the preferred one, for
// a stored text as for a new one. Only the family and the size: a stored text
// without a weight, slant or underline of its own is plain, and a bold or
// italic preference is for new text, not for every text already written.
void applyDefaultFont(QTextDocument *document)
{
    const FOLOptions *options = applicationOptions();
    if (!options)
        return;
    const QTextCharFormat charFormat = options->charFormatValue(FOLSettings::DefaultCharFormat);
    const bool family = charFormat.hasProperty(QTextFormat::FontFamily);
    const bool size = charFormat.hasProperty(QTextFormat::FontPointSize);
    if (!family && !size)
        return;
    const QFont preferred = charFormat.font();
    QFont font;
    if (family)
        font.setFamily(preferred.family());
    if (size)
        font.setPointSizeF(preferred.pointSizeF());
    document->setDefaultFont(font);
}

void applyDefaultTextFormats(QTextDocument *document)
{
    const FOLOptions *options = applicationOptions();
    if (!options)
        return;
    const QTextBlockFormat blockFormat = options->blockFormatValue(FOLSettings::DefaultBlockFormat);
    const QTextCharFormat charFormat = options->charFormatValue(FOLSettings::DefaultCharFormat);

    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    applyDefaultFont(document);
    QTextCursor cursor(document);
    cursor.setBlockFormat(blockFormat);
    cursor.setBlockCharFormat(charFormat);
    cursor.setCharFormat(charFormat);
    document->setUndoRedoEnabled(undo);
}

// The plain text of a synopsis, one line per paragraph; unlike
// QTextDocument::toPlainText it keeps non-breaking spaces.
QString synopsisText(const QTextDocument *document)
{
    QString text = document->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    return text;
}

// The bytes of a synopsis's file: its lines, with no line end after the
// last one. A line end there ends the last line, as a text editor writes
// one, so an empty last line gets one of its own.
QByteArray synopsisFileBytes(const QTextDocument *document)
{
    QString text = synopsisText(document);
    if (text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text.toUtf8();
}

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Leaves the document as a document of that kind without a file.
void clearDocument(QTextDocument *document, int kind)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    document->setUndoRedoEnabled(undo);
    if (kind == TextKind)
        applyDefaultTextFormats(document);
}

// Reads the file into the document. False when it could not be read whole,
// with why in problem; whatever was read stays in the document. An ordinary
// file that could not be opened at all (this user may not read it, say) sets
// unreadable: nothing of it was read. One that holds no text at all sets
// nothingRead; plain text in place of rich text is read whole and sets
// plainText, with what to tell the writer in problem; plain text cut inside
// a letter is read as far as the cut, and is not read whole.
bool readDocumentContents(const QString &fileName, int kind, QTextDocument *document, QString *problem,
                          bool *unreadable, bool *nothingRead = nullptr, bool *plainText = nullptr)
{
    FOLRegularFile file(fileName);
    if (!file.exists()) {
        clearDocument(document, kind);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = translate("the file could not be opened (%1).").arg(file.errorString());
        // A pipe or a device in its place holds no text to keep.
        *unreadable = QFileInfo(fileName).isFile();
        return false;
    }
    if (kind == SynopsisKind) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            *problem =
                translate("the disk reported an error while the file was read (%1).").arg(file.errorString());
            return false;
        }
        // No text file holds a zero byte: a picture or another kind of file
        // stands in the synopsis's place, and none of it is the synopsis.
        if (bytes.contains('\0')) {
            // A synopsis is plain text: the file is named by what it holds.
            const QMimeType type = QMimeDatabase().mimeTypeForData(bytes);
            *problem =
                type.isValid() && !type.isDefault() && !type.comment().isEmpty()
                    ? translate("the file holds no text: its content is of the kind \"%1\" (%2 bytes).")
                          .arg(type.comment())
                          .arg(bytes.size())
                    : translate("the file holds no text, only bytes that are not text (%1 bytes).")
                          .arg(bytes.size());
            if (nothingRead)
                *nothingRead = true;
            return false;
        }
        // Synopses are UTF-8; those of older versions, in their code page.
        const FOLTextFileDecoder::Result decoded = FOLTextFileDecoder::decode(bytes);
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        // One line a paragraph; a line end after the last line ends it.
        document->setPlainText(FOLNonRichText::linesOf(decoded.text));
        document->setUndoRedoEnabled(undo);
        if (decoded.badBytes == 0)
            return true;
        // The bad bytes are lost at the next save: the file is kept first.
        // Those of a letter the file ends inside tell of a cut.
        if (decoded.badBytes == decoded.cutBytes) {
            *problem = decoded.cutBytes == 1
                           ? translate("the file was cut short inside a letter, whose first byte shows as "
                                       "\"%1\"; every letter before the cut reads as it was written.")
                                 .arg(QChar(QChar::ReplacementCharacter))
                           : translate("the file was cut short inside a letter, whose first %1 bytes show as "
                                       "\"%2\"; every letter before the cut reads as it was written.")
                                 .arg(decoded.cutBytes)
                                 .arg(QChar(QChar::ReplacementCharacter));
            return false;
        }
        *problem = decoded.badBytes == 1
                       ? translate("one byte in it is not UTF-8 text and shows as \"%1\"; every other "
                                   "letter reads as it was written.")
                             .arg(QChar(QChar::ReplacementCharacter))
                       : translate("%1 bytes in it are not UTF-8 text and show as \"%2\"; every other "
                                   "letter reads as it was written.")
                             .arg(decoded.badBytes)
                             .arg(QChar(QChar::ReplacementCharacter));
        return false;
    }
    if (kind == TextKind)
        applyDefaultFont(document);
    // The program never writes an empty text or notes file: one that is
    // empty lost what it held.
    const FOLNonRichText::Result other = FOLNonRichText::examine(&file);
    if (other.nature == FOLNonRichText::PlainText) {
        clearDocument(document, kind);
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        QTextCursor(document).insertText(other.text);
        document->setUndoRedoEnabled(undo);
        if (plainText)
            *plainText = true;
        *problem = other.said;
        return true;
    }
    // Plain text cut inside a letter: read as far as the cut, in part.
    if (other.nature == FOLNonRichText::CutPlainText) {
        clearDocument(document, kind);
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        QTextCursor(document).insertText(other.text);
        document->setUndoRedoEnabled(undo);
        *problem = other.problem;
        if (nothingRead && FOLProjectFolderFormat::holdsNothingRead(document))
            *nothingRead = true;
        return false;
    }
    if (other.nature != FOLNonRichText::RichText) {
        *problem = other.problem;
        if (nothingRead)
            *nothingRead = true;
        return false;
    }
    RTFDocumentReader reader(&file);
    if (!reader.read(document)) {
        *problem = reader.problem();
        // Cut before its first word (in its header, say, after a paragraph
        // mark): nothing of the text is here to show.
        if (nothingRead && FOLProjectFolderFormat::holdsNothingRead(document))
            *nothingRead = true;
        return false;
    }
    return true;
}

// The bytes of a document's file.
bool documentBytes(int kind, QTextDocument *document, QByteArray *bytes)
{
    if (kind == SynopsisKind) {
        *bytes = synopsisFileBytes(document);
        return true;
    }
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    const auto writer = RTFDialect::current().createWriter(&buffer);
    return writer->write(document);
}

// With a batch, the file is handed to it whole and put in place when the
// batch is committed; with a journal, it is staged in the save under way.
bool writeDocumentContents(const QString &fileName, int kind, QTextDocument *document, QString *error,
                           FOLSaveJournal *journal, FOLCommitBatch *batch = nullptr, int tag = -1)
{
    auto saveFile = std::make_unique<FOLSaveFile>(FOLSaveJournal::target(journal, fileName));
    saveFile->setPlace(fileName);
    if (!saveFile->open(QIODevice::WriteOnly)) {
        *error = saveFile->failure();
        return false;
    }
    bool written = false;
    if (kind == SynopsisKind) {
        const QByteArray bytes = synopsisFileBytes(document);
        written = saveFile->write(bytes) == bytes.size();
    } else {
        const auto writer = RTFDialect::current().createWriter(saveFile.get());
        written = writer->write(document);
    }
    if (!written) {
        *error = saveFile->failure();
        saveFile->cancelWriting();
        return false;
    }
    if (batch) {
        batch->add(std::move(saveFile), tag);
        return true;
    }
    if (!saveFile->commit()) {
        *error = saveFile->failure();
        return false;
    }
    if (journal)
        journal->add(fileName);
    return true;
}

// The links stored for the texts on disk, for documents whose new text could
// not be written.
void readStoredLinks(const QString &fileName, DocumentLinks *textLinks, DocumentLinks *notesLinks)
{
    FOLRegularFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    FOLXmlReader reader(&file);
    if (reader.readNextStartElement() && reader.name() == QLatin1String("Links"))
        readLinksXml(reader, textLinks, notesLinks);
}

// Puts the stored internal links back in place of those the document holds.
// Web links stay: FOLTextDocument::applyInternalLinks drops every link, and a
// writer's hyperlinks must survive reopening the text.
void applyStoredLinks(QTextDocument *document, const DocumentLinks &links)
{
    QList<QPair<QPair<int, int>, QTextCharFormat>> internal;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && FOLTextDocument::internalLinkTarget(fragment.charFormat()) >= 0)
                internal.append(
                    {{fragment.position(), fragment.position() + fragment.length()}, fragment.charFormat()});
        }
    }

    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    for (const auto &entry : internal) {
        QTextCharFormat format = entry.second;
        format.clearProperty(QTextFormat::IsAnchor);
        format.clearProperty(QTextFormat::AnchorHref);
        format.clearProperty(QTextFormat::AnchorName);
        cursor.setPosition(entry.first.first);
        cursor.setPosition(entry.first.second, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    const int last = document->characterCount() - 1;
    for (auto it = links.links.cbegin(); it != links.links.cend(); ++it) {
        if (it.key().first < 0 || it.key().second > last || it.key().first >= it.key().second)
            continue;
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(QString::number(it.value()));
        cursor.setPosition(it.key().first);
        cursor.setPosition(it.key().second, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(link);
    }
    document->setUndoRedoEnabled(undo);
}

// The link file's bytes. A document that was not written (or not read
// and left as it is) holds no links of its own: the stored ones still
// belong to its file on disk. Touches nothing but the link file, so any
// thread may call it.
bool linksFileBytes(const QString &fileName, bool textOwnsLinks, const DocumentLinks &ownTextLinks,
                    bool notesOwnLinks, const DocumentLinks &ownNotesLinks, QByteArray *bytes)
{
    DocumentLinks textLinks;
    DocumentLinks notesLinks;
    if (!textOwnsLinks || !notesOwnLinks)
        readStoredLinks(fileName, &textLinks, &notesLinks);
    if (textOwnsLinks)
        textLinks = ownTextLinks;
    if (notesOwnLinks)
        notesLinks = ownNotesLinks;
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    writer.writeStartDocument();
    writeLinksXml(writer, textLinks, notesLinks);
    writer.writeEndDocument();
    return !writer.hasError();
}

// Names the item as well as the file: a project holds many.
QString couldNotSave(const QString &fileName, const QString &title)
{
    if (title.isEmpty())
        return QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(fileName);
    return QCoreApplication::translate("QObject", "Could not save \"%1\" in the file at %2.")
        .arg(title, fileName);
}

} // namespace

bool FOLProjectFolderFormat::noteDocumentWrites(const QString &path,
                                                const QHash<QString, FOLTextDocument *> &documents,
                                                FOLSaveJournal *journal)
{
    // Only files whose records vouch for their bytes need the bytes to
    // come: the others are recorded at the close.
    QHash<QString, QString> toBe;
    for (auto it = documents.constBegin(); it != documents.constEnd(); ++it) {
        QByteArray bytes;
        toBe.insert(it.key(), FOLDocumentRecords::vouchesForBytes(path, it.key()) &&
                                      documentBytes(it.value()->kind(), it.value(), &bytes)
                                  ? FOLDocumentRecords::checksumOf(bytes)
                                  : QString());
    }
    const QStringList names = documents.keys();
    QString reason;
    if (FOLDocumentRecords::noteWrites(path, toBe, journal, &reason))
        return true;
    // The documents held back are named: the writer looks for them.
    QStringList files;
    const QDir docs = docsPathOf(path);
    for (const QString &name : names)
        files << docs.absoluteFilePath(name);
    m_lastError =
        QCoreApplication::translate(
            "QObject", "%1 could not be saved: the records of the documents could not be written: %2")
            .arg(files.join(QStringLiteral(", ")), reason);
    return false;
}

QString FOLProjectFolderFormat::readSynopsis(const QString &path, int itemId) const
{
    FOLRegularFile file(docsPathOf(path).absoluteFilePath(documentFileName(itemId, SynopsisKind)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QString();
    // A picture or another kind of file in its place holds no synopsis,
    // and shows none when loaded.
    if (bytes.contains('\0'))
        return QString();
    // The text exactly as the synopsis document would give it once loaded.
    QTextDocument document;
    document.setPlainText(FOLNonRichText::linesOf(FOLTextFileDecoder::decode(bytes).text));
    return document.toPlainText();
}

bool FOLProjectFolderFormat::documentUnreadable(const QTextDocument *document)
{
    return document && document->property(UnreadableProperty).toBool();
}

void FOLProjectFolderFormat::markDocumentUnreadable(QTextDocument *document)
{
    if (!document)
        return;
    document->setProperty(UnreadableProperty, true);
    document->setProperty(ReadFailedProperty, true);
}

bool FOLProjectFolderFormat::holdsNothingRead(const QTextDocument *document)
{
    return !document || document->toPlainText().trimmed().isEmpty();
}

bool FOLProjectFolderFormat::documentReadFailed(const QTextDocument *document)
{
    return document && document->property(ReadFailedProperty).toBool();
}

void FOLProjectFolderFormat::acceptDocumentOverwrite(QTextDocument *document)
{
    if (document)
        document->setProperty(ReadFailedProperty, QVariant());
}

void FOLProjectFolderFormat::markDocumentReadFailed(QTextDocument *document)
{
    if (document)
        document->setProperty(ReadFailedProperty, true);
}

FOLProjectFolderFormat::PartialRead FOLProjectFolderFormat::partialRead(const QTextDocument *document)
{
    PartialRead read;
    if (!document)
        return read;
    const QVariantMap map = document->property(PartialReadProperty).toMap();
    read.fileName = map.value(QStringLiteral("fileName")).toString();
    read.keptAs = map.value(QStringLiteral("keptAs")).toString();
    read.problem = map.value(QStringLiteral("problem")).toString();
    read.missing = map.value(QStringLiteral("missing")).toBool();
    read.gone = map.value(QStringLiteral("gone")).toBool();
    read.deletedElsewhere = map.value(QStringLiteral("deletedElsewhere")).toBool();
    read.damaged = map.value(QStringLiteral("damaged")).toBool();
    read.plainText = map.value(QStringLiteral("plainText")).toBool();
    read.words = map.value(QStringLiteral("words"), 0).toInt();
    read.lastWords = map.value(QStringLiteral("lastWords")).toString();
    read.textRead = map.value(QStringLiteral("textRead")).toBool();
    return read;
}

bool FOLProjectFolderFormat::readNotWhole(const QTextDocument *document)
{
    const PartialRead read = partialRead(document);
    return documentUnreadable(document) || documentReadFailed(document) ||
           (!read.fileName.isEmpty() && !read.plainText);
}

void FOLProjectFolderFormat::setPartialRead(QTextDocument *document, const PartialRead &read)
{
    if (!document)
        return;
    int words = read.words;
    QString lastWords = read.lastWords;
    bool textRead = read.textRead;
    if (words < 0 && !read.fileName.isEmpty()) {
        // Counted by the one rule for words, as the editor and the
        // statistics count the same text: "—" or "..." is no word.
        words = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            words += FOLWordCount::blockWordCount(block);
            textRead = textRead || !block.text().trimmed().isEmpty();
        }
        // The last words are quoted as the text has them, with the marks
        // between them ("—", "*") that are no words of their own.
        const QStringList runs =
            document->toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        int first = runs.size();
        for (int quoted = 0; first > 0 && quoted < lastWordsShown;) {
            --first;
            if (FOLWordCount::count(runs.at(first)) > 0)
                ++quoted;
        }
        // Marks before the first word quoted belong to no word shown.
        while (first < runs.size() && FOLWordCount::count(runs.at(first)) == 0)
            ++first;
        lastWords = runs.mid(first).join(QLatin1Char(' '));
    }
    document->setProperty(PartialReadProperty,
                          read.fileName.isEmpty()
                              ? QVariant()
                              : QVariantMap{{QStringLiteral("fileName"), read.fileName},
                                            {QStringLiteral("keptAs"), read.keptAs},
                                            {QStringLiteral("problem"), read.problem},
                                            {QStringLiteral("missing"), read.missing},
                                            {QStringLiteral("gone"), read.gone},
                                            {QStringLiteral("deletedElsewhere"), read.deletedElsewhere},
                                            {QStringLiteral("damaged"), read.damaged},
                                            {QStringLiteral("plainText"), read.plainText},
                                            {QStringLiteral("words"), words},
                                            {QStringLiteral("lastWords"), lastWords},
                                            {QStringLiteral("textRead"), textRead}});
}

bool FOLProjectFolderFormat::markMissingDocuments(const QString &source, const QString &copy,
                                                  const QStringList &uncopied, QString *error)
{
    const QString sourceDocs = docsPathOf(source).absolutePath() + QLatin1Char('/');
    const QDir copyDocs = docsPathOf(copy);
    const QString sourceNotes =
        QFileInfo(filesEntryPath(source, QStringLiteral("ProjectNotes"))).absoluteFilePath() +
        QLatin1Char('/');
    const QDir copyNotes(filesEntryPath(copy, QStringLiteral("ProjectNotes")));
    const auto writeNote = [error](const QString &fileName, const QString &entry) {
        FOLSaveFile note(fileName);
        const QByteArray bytes = entry.toUtf8();
        if (!note.open(QIODevice::WriteOnly) || note.write(bytes) != bytes.size() || !note.commit()) {
            if (error)
                *error = note.failure();
            return false;
        }
        return true;
    };
    const QString sourceSnapshots =
        projectDirectory(source).absoluteFilePath(QStringLiteral("Snapshots")) + QLatin1Char('/');
    // The list, or the item's whole folder of snapshots when it could not
    // be entered: the copy has none of them then, and says why.
    static const QRegularExpression snapshotList(
        QStringLiteral("\\A((0|[1-9][0-9]{0,8})\\.snapshots)(/index\\.xml)?\\z"));
    static const QRegularExpression snapshotFile(
        QStringLiteral("\\A((0|[1-9][0-9]{0,8})\\.snapshots)/"
                       "([0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}[+-][0-9]{4}\\.rtf)\\z"));
    for (const QString &entry : uncopied) {
        // The project's whole Snapshots folder: the copy has no snapshot of
        // any item, and its note says why, and where they stand.
        if (entry.section(QStringLiteral(": "), 0, 0) == sourceSnapshots.chopped(1)) {
            if (!writeNote(projectDirectory(copy).absoluteFilePath(leftOutSnapshotsFolderNoteName()), entry))
                return false;
            continue;
        }
        // So is a snapshot list: the copy's snapshots are shown untitled,
        // with why. A snapshot the list names is told as left out of the
        // copy, never as deleted or lost.
        if (entry.startsWith(sourceSnapshots)) {
            const QString name = entry.mid(sourceSnapshots.size()).section(QStringLiteral(": "), 0, 0);
            QRegularExpressionMatch match = snapshotList.match(name);
            const bool list = match.hasMatch();
            if (!list)
                match = snapshotFile.match(name);
            if (!match.hasMatch())
                continue;
            const QString folder =
                projectDirectory(copy).absoluteFilePath(QStringLiteral("Snapshots/") + match.captured(1));
            if (!QDir().mkpath(folder)) {
                if (error)
                    *error = translate("Could not create directory at %1.").arg(folder);
                return false;
            }
            if (!writeNote(list ? folder + QStringLiteral("/index.xml.missing")
                                : leftOutSnapshotNoteName(folder + QLatin1Char('/') + match.captured(3)),
                           entry))
                return false;
            continue;
        }
        // A project note left out is missing in the copy as well.
        if (entry.startsWith(sourceNotes)) {
            const int noteId =
                projectNoteIdOfFile(entry.mid(sourceNotes.size()).section(QStringLiteral(": "), 0, 0));
            if (noteId >= 0 && !writeNote(copyNotes.absoluteFilePath(missingProjectNoteName(noteId)), entry))
                return false;
            continue;
        }
        if (!entry.startsWith(sourceDocs))
            continue;
        const QString name = entry.mid(sourceDocs.size()).section(QStringLiteral(": "), 0, 0);
        const int itemId = itemIdOfDocsFile(name);
        int kind = -1;
        for (const int each : {TextKind, NotesKind, SynopsisKind}) {
            if (itemId >= 0 && name == documentFileName(itemId, each))
                kind = each;
        }
        if (kind < 0)
            continue;
        if (!writeNote(copyDocs.absoluteFilePath(missingDocumentNoteName(itemId, kind)), entry))
            return false;
    }
    return true;
}

void FOLProjectFolderFormat::readAsNoFile(FOLTextDocument *document)
{
    if (!document)
        return;
    clearDocument(document, document->kind());
    document->setProperty(ReadFailedProperty, QVariant());
    document->setProperty(UnreadableProperty, QVariant());
    setPartialRead(document, PartialRead());
}

bool FOLProjectFolderFormat::readDocumentFile(const QString &path, int itemId, FOLTextDocument *document)
{
    if (!document)
        return false;
    const QString fileName = docsPathOf(path).absoluteFilePath(documentFileName(itemId, document->kind()));
    QString problem;
    bool unreadable = false;
    bool nothingRead = false;
    bool plainText = false;
    bool ok = readDocumentContents(fileName, document->kind(), document, &problem, &unreadable, &nothingRead,
                                   &plainText);
    // A synopsis is plain text, where an empty file is one the writer
    // cleared: only the records tell that the program saved other bytes
    // there, which something else cut short or emptied since.
    if (ok && document->kind() == SynopsisKind) {
        const QString name = documentFileName(itemId, SynopsisKind);
        FOLRegularFile file(fileName);
        if (FOLDocumentRecords::vouchesForBytes(path, name) && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError &&
                FOLDocumentRecords::differsFromRecords(path, name, bytes)) {
                if (bytes.isEmpty()) {
                    nothingRead = true;
                    problem = translate("the file is empty, though the project last saved a synopsis in it.");
                } else {
                    ok = false;
                    problem = translate("the file is not as the project last saved it: it was cut short or "
                                        "changed by another program.");
                }
            }
        }
    }
    // Plain text in place of rich text is the text another program saved
    // there, unless the records vouch for plain text read whole before and
    // the file no longer holds it: cut short between two letters, what is
    // left still reads as plain text.
    if (ok && plainText) {
        const QString name = documentFileName(itemId, document->kind());
        FOLRegularFile file(fileName);
        if (FOLDocumentRecords::vouchesForPlainText(path, name) && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError &&
                FOLDocumentRecords::differsFromRecords(path, name, bytes)) {
                ok = false;
                plainText = false;
                problem = translate("the file is not as the project last saved it: it was cut short or "
                                    "changed by another program.");
            }
        }
    }
    document->setProperty(ReadFailedProperty, QVariant());
    document->setProperty(UnreadableProperty, QVariant());
    setPartialRead(document, PartialRead());
    if (plainText) {
        PartialRead read{fileName, QString(), problem};
        read.plainText = true;
        setPartialRead(document, read);
        return true;
    }
    if (nothingRead) {
        // Nothing of it can be shown or edited: the file stays as it is.
        qWarning().noquote() << "Nothing could be read of the file at" << fileName << ":" << problem;
        markDocumentUnreadable(document);
        clearDocument(document, document->kind());
        PartialRead read{fileName, QString(), problem};
        read.damaged = true;
        setPartialRead(document, read);
        return false;
    }
    // A file left out of a copy of the project is missing, not empty.
    FOLRegularFile note(docsPathOf(path).absoluteFilePath(missingDocumentNoteName(itemId, document->kind())));
    if (ok && !QFileInfo(fileName).exists() && !QFileInfo(fileName).isSymLink() &&
        note.open(QIODevice::ReadOnly)) {
        // A few lines at most: the file it was to be copied from and why not.
        const QString why = QString::fromUtf8(note.read(4096)).simplified();
        qWarning().noquote() << "The file at" << fileName << "is missing:" << why;
        markDocumentUnreadable(document);
        PartialRead read{fileName, QString(), why};
        read.missing = true;
        setPartialRead(document, read);
        return false;
    }
    // So is a file the project's records name that is gone: deleted or lost.
    if (ok && FOLDocumentRecords::docsFileGone(path, documentFileName(itemId, document->kind()))) {
        qWarning().noquote() << "The file at" << fileName << "is missing.";
        markDocumentUnreadable(document);
        PartialRead read{fileName, QString(), FOLDocumentRecords::goneProblem()};
        read.missing = true;
        read.gone = true;
        setPartialRead(document, read);
        return false;
    }
    if (ok)
        return true;
    qWarning().noquote() << "Could not read the file at" << fileName << ":" << problem;
    if (unreadable) {
        // Nothing of it is in the document, and nothing the document comes
        // to hold is its text: the file is left as it is, never copied nor
        // replaced.
        markDocumentUnreadable(document);
        setPartialRead(document, {fileName, QString(), problem});
        return false;
    }
    // Kept aside at once, before anything (the first autosave after a
    // typed word) can replace it. A file that cannot be kept stays marked:
    // no save replaces it then.
    QString kept;
    if (!FOLRegularFile(fileName).exists() || !keepDamagedFile(fileName, &kept) || kept.isEmpty())
        document->setProperty(ReadFailedProperty, true);
    else
        qWarning().noquote() << "kept" << fileName << "as" << kept;
    setPartialRead(document, {fileName, kept, problem});
    return false;
}

bool FOLProjectFolderFormat::writeDocumentFile(const QString &path, int itemId, FOLTextDocument *document)
{
    if (!document)
        return false;
    // The text of a file that could not be read is not in memory: there is
    // nothing of it to write, whatever the document holds.
    if (document->unchanged() || documentUnreadable(document))
        return true;
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    const QString fileName = docs.absoluteFilePath(documentFileName(itemId, document->kind()));
    const QString title = document->item() ? document->item()->title : QString();
    QString reason;
    // A damaged file is replaced only once it was kept aside: never later.
    FOLCommitBatch *batch = documentReadFailed(document) ? nullptr : m_commitBatch;
    const auto write = [&] {
        return ok && writeDocumentContents(fileName, document->kind(), document, &reason,
                                           batch ? nullptr : m_journal.get(), batch, itemId);
    };
    if (documentReadFailed(document)) {
        const bool replaced = replaceDamagedFile(fileName, title, document, write);
        if (!replaced && !reason.isEmpty())
            m_lastError = reason;
        return replaced;
    }
    if (!write()) {
        m_lastError =
            couldNotSave(fileName, title) + (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
        return false;
    }
    return true;
}

bool FOLProjectFolderFormat::replaceDamagedFile(const QString &fileName, const QString &title,
                                                QTextDocument *document, const std::function<bool()> &write)
{
    QString kept;
    if (!keepDamagedFile(fileName, &kept)) {
        m_lastError = title.isEmpty()
                          ? QCoreApplication::translate(
                                "QObject", "The file at %1 could not be read whole when the project was "
                                           "opened, and could not be kept aside; it was not replaced.")
                                .arg(fileName)
                          : QCoreApplication::translate(
                                "QObject", "The file at %1, which holds \"%2\", could not be read whole when "
                                           "the project was opened, and could not be kept aside; it was not "
                                           "replaced.")
                                .arg(fileName, title);
        return false;
    }
    if (!write()) {
        m_lastError = couldNotSave(fileName, title);
        return false;
    }
    if (!kept.isEmpty())
        m_keptFiles.append({document, title, fileName, kept});
    return true;
}

QList<FOLProjectFolderFormat::KeptFile> FOLProjectFolderFormat::takeKeptFiles()
{
    QList<KeptFile> kept;
    kept.swap(m_keptFiles);
    return kept;
}

bool FOLProjectFolderFormat::readItemDocuments(const QString &path, int itemId, FOLTextDocument *text,
                                               FOLTextDocument *notes, FOLTextDocument *synopsis)
{
    // Each document on its own: a damaged text must not hide readable notes.
    const bool textOk = !text || readDocumentFile(path, itemId, text);
    const bool notesOk = !notes || readDocumentFile(path, itemId, notes);
    const bool synopsisOk = !synopsis || readDocumentFile(path, itemId, synopsis);
    const bool ok = textOk && notesOk && synopsisOk;

    FOLRegularFile file(
        docsPathOf(path).absoluteFilePath(QString::number(itemId) + QStringLiteral(".links")));
    if (!file.open(QIODevice::ReadOnly))
        return ok;
    // A link file that is empty or damaged costs its links, never the texts:
    // the documents keep the anchors they were saved with, and the next save
    // writes the link file anew from them.
    FOLXmlReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Links")) {
        if (reader.hasError())
            qWarning() << "Could not read the file at" << file.fileName() << reader.errorString();
        return ok;
    }
    if (reader.attributes().value(QLatin1String("Version")) != QLatin1String("1.0"))
        return false;

    DocumentLinks textLinks;
    DocumentLinks notesLinks;
    readLinksXml(reader, &textLinks, &notesLinks);
    if (reader.hasError()) {
        // Part of a list is worse than the anchors the texts were saved with.
        qWarning() << "Could not read the file at" << file.fileName() << reader.errorString();
        return ok;
    }
    if (text && textOk)
        applyStoredLinks(text, textLinks);
    if (notes && notesOk)
        applyStoredLinks(notes, notesLinks);
    return ok;
}

bool FOLProjectFolderFormat::writeItemDocuments(const QString &path, int itemId, FOLTextDocument *text,
                                                FOLTextDocument *notes, FOLTextDocument *synopsis)
{
    const bool textOk = !text || writeDocumentFile(path, itemId, text);
    const bool notesOk = !notes || writeDocumentFile(path, itemId, notes);
    const bool synopsisOk = !synopsis || writeDocumentFile(path, itemId, synopsis);

    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return false;
    const QString fileName = docs.absoluteFilePath(QString::number(itemId) + QStringLiteral(".links"));

    // A document that could not be written, or not read and left as it is,
    // holds no links of its own: the stored ones still belong to its file on
    // disk.
    const auto ownsLinks = [](bool written, const FOLTextDocument *document) {
        const bool inPart = documentReadFailed(document) || !partialRead(document).fileName.isEmpty();
        return written && !documentUnreadable(document) && (!inPart || !document->unchanged());
    };
    const bool textHasLinks = ownsLinks(textOk, text);
    const bool notesHaveLinks = ownsLinks(notesOk, notes);

    // Typing seldom changes the links: their file is then left alone.
    QByteArray bytes;
    QString reason;
    if (!linksFileBytes(fileName, textHasLinks, textHasLinks ? documentLinksOf(text) : DocumentLinks(),
                        notesHaveLinks, notesHaveLinks ? documentLinksOf(notes) : DocumentLinks(), &bytes) ||
        !FOLSaveJournal::writeFileUnlessSame(m_journal.get(), fileName, bytes, &reason)) {
        m_lastError = QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(fileName) +
                      (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
        return false;
    }
    return textOk && notesOk && synopsisOk;
}

bool FOLProjectFolderFormat::writeDocumentsOfCopy(const QString &path, int toId, FOLTextDocument *text,
                                                  FOLTextDocument *notes, FOLTextDocument *synopsis)
{
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return false;
    const auto changed = [](const FOLTextDocument *document) { return document && !document->unchanged(); };
    for (FOLTextDocument *document : {text, notes, synopsis}) {
        if (!changed(document))
            continue;
        const QString fileName = docs.absoluteFilePath(documentFileName(toId, document->kind()));
        QByteArray bytes;
        QString reason;
        if (QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink() ||
            !documentBytes(document->kind(), document, &bytes) ||
            !FOLSaveFile::writeFile(fileName, bytes, &reason)) {
            m_lastError = couldNotSave(fileName, QString()) +
                          (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
            return false;
        }
    }
    // The links of the copy's documents from memory; those of the others
    // are the ones copied with their files.
    const QString fileName = docs.absoluteFilePath(QString::number(toId) + QStringLiteral(".links"));
    QByteArray bytes;
    QString reason;
    if (!linksFileBytes(fileName, changed(text), changed(text) ? documentLinksOf(text) : DocumentLinks(),
                        changed(notes), changed(notes) ? documentLinksOf(notes) : DocumentLinks(), &bytes) ||
        !FOLSaveFile::writeFileUnlessSame(fileName, bytes, &reason)) {
        m_lastError =
            couldNotSave(fileName, QString()) + (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
        return false;
    }
    return true;
}

bool FOLProjectFolderFormat::prepareItemDocuments(const QString &path, int itemId, FOLTextDocument *text,
                                                  FOLTextDocument *notes, FOLTextDocument *synopsis,
                                                  ItemDocumentsWrite *write)
{
    for (const FOLTextDocument *document : {text, notes, synopsis}) {
        if (document && documentReadFailed(document) && !documentUnreadable(document))
            return false;
    }
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return false;
    write->itemId = itemId;
    for (FOLTextDocument *document : {text, notes, synopsis}) {
        if (!document || document->unchanged() || documentUnreadable(document))
            continue;
        ItemDocumentsWrite::File file;
        file.fileName = docs.absoluteFilePath(documentFileName(itemId, document->kind()));
        const QString title = document->item() ? document->item()->title : QString();
        file.failure = couldNotSave(file.fileName, title);
        if (!documentBytes(document->kind(), document, &file.bytes)) {
            // As a write that failed: nothing is left to the background.
            m_lastError = file.failure;
            return false;
        }
        if (document == text)
            write->textFile = int(write->files.size());
        else if (document == notes)
            write->notesFile = int(write->files.size());
        write->files.push_back(std::move(file));
    }
    write->textLinks = text ? documentLinksOf(text) : DocumentLinks();
    write->notesLinks = notes ? documentLinksOf(notes) : DocumentLinks();
    // The links of a text that could not be read stay those of its file.
    write->textKeepsStoredLinks = documentUnreadable(text);
    write->notesKeepStoredLinks = documentUnreadable(notes);
    write->linksFileName = docs.absoluteFilePath(QString::number(itemId) + QStringLiteral(".links"));
    write->linksFailure =
        QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(write->linksFileName);
    return true;
}

namespace {

// Touches nothing but the item's files, so any thread may run it.
FOLProjectFolderFormat::ItemDocumentsWritten
writePreparedDocuments(const FOLProjectFolderFormat::ItemDocumentsWrite &write, FOLSaveJournal *journal)
{
    FOLProjectFolderFormat::ItemDocumentsWritten written;
    written.itemId = write.itemId;
    std::vector<bool> fileOk(write.files.size(), false);
    for (std::size_t i = 0; i < write.files.size(); ++i) {
        const FOLProjectFolderFormat::ItemDocumentsWrite::File &file = write.files[i];
        QString reason;
        fileOk[i] = FOLSaveJournal::writeFile(journal, file.fileName, file.bytes, &reason);
        if (!fileOk[i])
            written.failures.append(file.failure +
                                    (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
    }
    const bool textOwnsLinks =
        !write.textKeepsStoredLinks && (write.textFile < 0 || fileOk[std::size_t(write.textFile)]);
    const bool notesOwnLinks =
        !write.notesKeepStoredLinks && (write.notesFile < 0 || fileOk[std::size_t(write.notesFile)]);
    QByteArray bytes;
    QString reason;
    if (!linksFileBytes(write.linksFileName, textOwnsLinks, write.textLinks, notesOwnLinks, write.notesLinks,
                        &bytes) ||
        !FOLSaveJournal::writeFileUnlessSame(journal, write.linksFileName, bytes, &reason))
        written.failures.append(write.linksFailure +
                                (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
    written.ok = written.failures.isEmpty();
    return written;
}

} // namespace

std::shared_future<std::vector<FOLProjectFolderFormat::ItemDocumentsWritten>>
FOLProjectFolderFormat::writeItemDocumentsInBackground(std::vector<ItemDocumentsWrite> writes,
                                                       const std::shared_ptr<FOLSaveJournal> &journal)
{
    auto promise = std::make_shared<std::promise<std::vector<ItemDocumentsWritten>>>();
    std::shared_future<std::vector<ItemDocumentsWritten>> outcome = promise->get_future().share();
    auto taken = std::make_shared<std::vector<ItemDocumentsWrite>>(std::move(writes));
    // A name of its own: a write that someone waits for is never merged
    // with another one.
    static quint64 jobs = 0;
    m_documentsWriter->schedule(QStringLiteral("documents#%1").arg(++jobs), [promise, taken, journal] {
        std::vector<ItemDocumentsWritten> written;
        written.reserve(taken->size());
        for (const ItemDocumentsWrite &write : *taken)
            written.push_back(writePreparedDocuments(write, journal.get()));
        promise->set_value(std::move(written));
    });
    return outcome;
}
