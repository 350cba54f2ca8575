#include "folprojectfolderformat.h"

#include "folapplicationoptions.h"
#include "foloptions.h"
#include "foltextdocument.h"
#include "folxmlreader.h"
#include "folxmlwriter.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <limits>

namespace {

const QString ProjectFileSuffix = QStringLiteral(".foliax");
const QString DefaultProjectFileName = QStringLiteral("project.foliax");
const QString FilesFolderName = QStringLiteral("Files");
const QString LockFileName = QStringLiteral("user.lock");
const QString VersionFileName = QStringLiteral("version.txt");

// Where a file of the Files folder would be, without making anything.
QString filesEntryPath(const QString &path, const QString &name)
{
    return projectDirectory(path).absoluteFilePath(FilesFolderName + QLatin1Char('/') + name);
}

// Where an item's files are, without making any folder: reading a project
// must not change it.
QDir docsPathOf(const QString &path)
{
    return QDir(projectDirectory(path).absoluteFilePath(QStringLiteral("Files/Docs")));
}

QString snapshotsPathOf(const QString &path, int itemId)
{
    return projectDirectory(path).absoluteFilePath(QStringLiteral("Snapshots/%1.snapshots").arg(itemId));
}

QString lockFilePath(const QString &path)
{
    return filesEntryPath(path, LockFileName);
}

// The canonical form of a stored folder path: a lock written through a link
// to the folder still names the same folder.
QString canonicalFolderPath(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QDir makeSubdirectory(const QDir &parent, const QString &name, bool *ok)
{
    QDir dir = parent;
    if (!dir.exists(name) && !dir.mkdir(name)) {
        if (ok)
            *ok = false;
        return parent;
    }
    const bool entered = dir.cd(name);
    if (ok)
        *ok = entered;
    return dir;
}

// Files and Settings sit directly in the project folder, which is made with
// all its missing parents.
QDir projectSubdirectory(const QString &path, const QString &name, bool *ok)
{
    const QDir project = projectDirectory(path);
    if (!project.exists() && !QDir::root().mkpath(project.absolutePath())) {
        if (ok)
            *ok = false;
        return project;
    }
    return makeSubdirectory(project, name, ok);
}

QString currentUserName()
{
    return QString::fromLocal8Bit(qgetenv("USER"));
}

QString lockPlatform()
{
    // Lock files of every platform carry this value; keep it so that locks
    // stay comparable with those written elsewhere.
    return QStringLiteral("win");
}

} // namespace

QDir projectDirectory(const QString &path)
{
    if (path.endsWith(ProjectFileSuffix, Qt::CaseSensitive))
        return QFileInfo(path).dir();
    return QDir(QFileInfo(path).absoluteFilePath());
}

QString absoluteProjectPath(const QString &path)
{
    return projectDirectory(path).absolutePath();
}

QString canonicalProjectPath(const QString &path)
{
    return canonicalFolderPath(absoluteProjectPath(path));
}

QDir filesDirectory(const QString &path, bool *ok)
{
    return projectSubdirectory(path, FilesFolderName, ok);
}

QDir settingsDirectory(const QString &path, bool *ok)
{
    return projectSubdirectory(path, QStringLiteral("Settings"), ok);
}

QDir docsDirectory(const QString &path, bool *ok)
{
    bool filesOk = false;
    const QDir files = filesDirectory(path, &filesOk);
    if (!filesOk) {
        if (ok)
            *ok = false;
        return files;
    }
    return makeSubdirectory(files, QStringLiteral("Docs"), ok);
}

QDir projectNotesDirectory(const QString &path, bool *ok)
{
    bool filesOk = false;
    const QDir files = filesDirectory(path, &filesOk);
    if (!filesOk) {
        if (ok)
            *ok = false;
        return files;
    }
    const QString name = QStringLiteral("ProjectNotes");
    if (!files.exists(name) && !QDir(files).mkdir(name)) {
        qDebug() << "failed to make project notes subdir";
        if (ok)
            *ok = false;
        return files;
    }
    QDir dir = files;
    const bool entered = dir.cd(name);
    if (!entered)
        qDebug() << "failed to enter project notes directory";
    if (ok)
        *ok = entered;
    return dir;
}

QDir snapshotsDirectory(const QString &path, bool *ok)
{
    const QDir project = projectDirectory(path);
    const QString name = QStringLiteral("Snapshots");
    // One level only: snapshots never bring a missing project folder into being.
    if (!project.exists(name) && (!project.exists() || !QDir(project).mkdir(name))) {
        qDebug() << "failed to make snapshots subdir";
        if (ok)
            *ok = false;
        return project;
    }
    QDir dir = project;
    const bool entered = dir.cd(name);
    if (!entered)
        qDebug() << "failed to enter dir";
    if (ok)
        *ok = entered;
    return dir;
}

QString findProjectFile(const QDir &folder)
{
    const QStringList files = folder.entryList({QLatin1Char('*') + ProjectFileSuffix},
                                               QDir::Files | QDir::CaseSensitive, QDir::Unsorted);
    if (files.size() == 1)
        return folder.absoluteFilePath(files.first());
    return folder.absoluteFilePath(DefaultProjectFileName);
}

QUuid machineLockId()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString path = folder + QStringLiteral("/userlock.id");

    QUuid id;
    if (QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "Could not open userlock.id file:" << path;
            return QUuid();
        }
        QDataStream stream(&file);
        stream.setVersion(QDataStream::Qt_5_15);
        stream >> id;
        if (stream.status() != QDataStream::Ok) {
            // A short file is not an id; the file is left for the user to
            // inspect rather than replaced, which would orphan existing locks.
            qWarning() << "Could not read userlock.id file:" << path;
            return QUuid();
        }
        return id;
    }

    QDir().mkpath(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Could not open userlock.id file:" << path;
        return QUuid();
    }
    id = QUuid::createUuid();
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << id;
    if (stream.status() != QDataStream::Ok || !file.commit()) {
        qWarning() << "Could not write userlock.id file:" << path;
        return QUuid();
    }
    return id;
}

bool userLockExists(const QString &path)
{
    return QFileInfo::exists(lockFilePath(path));
}

bool writeUserLock(const QString &path)
{
    if (userLockExists(path))
        return false;
    // A lock never brings a project folder into being; it may add Files to one.
    if (!projectDirectory(path).exists())
        return false;
    bool ok = false;
    filesDirectory(path, &ok);
    if (!ok)
        return false;

    QSettings lock(lockFilePath(path), QSettings::IniFormat);
    lock.setValue(QStringLiteral("platform"), lockPlatform());
    lock.setValue(QStringLiteral("host"), QHostInfo::localHostName());
    lock.setValue(QStringLiteral("user"), currentUserName());
    lock.setValue(QStringLiteral("uuid"), machineLockId().toString());
    lock.setValue(QStringLiteral("project_path"), canonicalProjectPath(path));
    lock.setValue(QStringLiteral("app_path"), QCoreApplication::applicationFilePath());
    lock.sync();
    return lock.status() == QSettings::NoError && userLockExists(path);
}

UserLockState checkUserLock(const QString &path)
{
    if (!userLockExists(path))
        return NoLock;

    const QSettings lock(lockFilePath(path), QSettings::IniFormat);
    const auto text = [&lock](const char *key) { return lock.value(QLatin1String(key)).toString(); };
    if (text("platform") != lockPlatform() || text("host") != QHostInfo::localHostName() ||
        text("user") != currentUserName() || text("uuid") != machineLockId().toString())
        return OtherMachine;
    const QString storedPath = text("project_path");
    if (storedPath.isEmpty() || canonicalFolderPath(storedPath) != canonicalProjectPath(path))
        return OtherPath;
    if (text("app_path") != QCoreApplication::applicationFilePath())
        return OtherProgram;
    return SameProgram;
}

bool removeUserLock(const QString &path)
{
    const QString lock = lockFilePath(path);
    if (!QFileInfo::exists(lock))
        return true;
    return QFile::remove(lock);
}

bool removeOwnUserLock(const QString &path)
{
    switch (checkUserLock(path)) {
    case NoLock:
        return true;
    case SameProgram:
        return removeUserLock(path);
    default:
        return true;
    }
}

int readFormatVersion(const QString &path)
{
    QFile file(filesEntryPath(path, VersionFileName));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The file holds a few digits; anything long is not a version file.
    const QByteArray text = file.read(64).trimmed();
    if (!file.atEnd())
        return 0;
    bool ok = false;
    const int version = text.toInt(&ok);
    return ok && version > 0 ? version : 0;
}

bool writeFormatVersion(const QString &path)
{
    bool ok = false;
    const QDir files = filesDirectory(path, &ok);
    if (!ok)
        return false;
    QSaveFile file(files.absoluteFilePath(VersionFileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = QByteArray::number(ProjectFormatVersion);
    return file.write(text) == text.size() && file.commit();
}

bool isProjectPath(int mode, const QString &path)
{
    if (mode == 1)
        return QFileInfo(findProjectFile(projectDirectory(path))).isFile() &&
               readFormatVersion(path) == ProjectFormatVersion;
    return path.endsWith(ProjectFileSuffix, Qt::CaseSensitive) ||
           path.endsWith(QStringLiteral(".folia"), Qt::CaseSensitive);
}

FOLProjectFolderFormat::FOLProjectFolderFormat() = default;

FOLProjectFolderFormat::~FOLProjectFolderFormat() = default;

QString FOLProjectFolderFormat::formatVersion() const
{
    return QStringLiteral("1.0");
}

QString FOLProjectFolderFormat::uiSettingsPath(const QString &path) const
{
    bool ok = false;
    const QDir settings = settingsDirectory(path, &ok);
    if (!ok)
        return QString();
    return settings.absoluteFilePath(QStringLiteral("ui.ini"));
}

QUrl FOLProjectFolderFormat::documentUrl(const QString &path, int itemId, const QString &extension) const
{
    // The extension comes from the project file; it must not name a file
    // outside Docs.
    if (extension.contains(QLatin1Char('/')) || extension.contains(QLatin1Char('\\')))
        return QUrl();
    // Viewers are given the place of the file even when Docs cannot be made:
    // never a file of the same name elsewhere.
    docsDirectory(path);
    return QUrl::fromLocalFile(
        docsPathOf(path).absoluteFilePath(QString::number(itemId) + QLatin1Char('.') + extension));
}

namespace {

// The names of all files in Docs that belong to one item.
QStringList itemFileFilters(int itemId)
{
    const QString id = QString::number(itemId);
    return {id + QStringLiteral(".*"), id + QStringLiteral("_notes.rtf"),
            id + QStringLiteral("_synopsis.txt"), id + QStringLiteral("_icImages.*")};
}

bool isPlainExtension(const QString &extension)
{
    return !extension.contains(QLatin1Char('/')) && !extension.contains(QLatin1Char('\\'));
}

// The ID in a "LinkID" element's text; 0 for anything that is not a number.
int parseNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void writeLinkList(FOLXmlWriter &writer, const QString &name, const DocumentLinks &links)
{
    if (links.links.isEmpty())
        return;
    writer.writeStartElement(name);
    for (auto it = links.links.cbegin(); it != links.links.cend(); ++it) {
        writer.writeStartElement(QStringLiteral("LinkID"));
        writer.writeAttribute(
            QStringLiteral("Range"),
            QStringLiteral("%1,%2").arg(it.key().first).arg(it.key().second - it.key().first));
        writer.writeCharacters(QString::number(it.value()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readLinkList(QXmlStreamReader &reader, DocumentLinks *links)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("LinkID")) {
            reader.skipCurrentElement();
            continue;
        }
        const QStringRef range = reader.attributes().value(QLatin1String("Range"));
        const int comma = range.indexOf(QLatin1Char(','));
        qint64 start = 0;
        qint64 end = 0;
        if (comma > 0) {
            start = parseNumber(range.left(comma).toString());
            end = start + parseNumber(range.mid(comma + 1).toString());
        }
        const int id = parseNumber(reader.readElementText(QXmlStreamReader::SkipChildElements));
        // A reversed, negative or overflowing range selects nothing sensible.
        if (!links || id <= 0 || start < 0 || end <= start || end > std::numeric_limits<int>::max())
            continue;
        links->links.insert(DocumentLinks::Range(int(start), int(end)), id);
    }
}

} // namespace

QString documentFileName(int itemId, int kind)
{
    switch (kind) {
    case 1:
        return QString::number(itemId) + QStringLiteral("_notes.rtf");
    case 2:
        return QString::number(itemId) + QStringLiteral("_synopsis.txt");
    default:
        return QString::number(itemId) + QStringLiteral(".rtf");
    }
}

QByteArray documentChecksum(const QString &path, int itemId, int kind)
{
    QFile file(docsDirectory(path).absoluteFilePath(documentFileName(itemId, kind)));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

void writeLinksXml(FOLXmlWriter &writer, const DocumentLinks &textLinks, const DocumentLinks &notesLinks)
{
    writer.writeStartElement(QStringLiteral("Links"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("FolianterLinks"));
    writeLinkList(writer, QStringLiteral("TextLinks"), textLinks);
    writeLinkList(writer, QStringLiteral("NotesLinks"), notesLinks);
    writer.writeEndElement();
    writer.writeEndElement();
}

void readLinksXml(QXmlStreamReader &reader, DocumentLinks *textLinks, DocumentLinks *notesLinks)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("FolianterLinks")) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("TextLinks"))
                readLinkList(reader, textLinks);
            else if (reader.name() == QLatin1String("NotesLinks"))
                readLinkList(reader, notesLinks);
            else
                reader.skipCurrentElement();
        }
    }
}

bool FOLProjectFolderFormat::writeMediaFile(const QString &path, int itemId, const QString &extension,
                                            QIODevice *source)
{
    if (!source || !isPlainExtension(extension))
        return false;
    if (!source->isOpen() && !source->open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return false;
    QSaveFile file(docs.absoluteFilePath(QString::number(itemId) + QLatin1Char('.') + extension));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Copied in pieces: imported films and recordings can be large.
    qint64 written = 0;
    QByteArray buffer;
    while (true) {
        buffer = source->read(1 << 20);
        if (buffer.isEmpty())
            break;
        if (file.write(buffer) != buffer.size()) {
            file.cancelWriting();
            return false;
        }
        written += buffer.size();
    }
    if (written == 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FOLProjectFolderFormat::deleteItemFiles(const QString &path, int itemId)
{
    bool allDeleted = true;
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    docs.setNameFilters(itemFileFilters(itemId));
    for (const QFileInfo &info : docs.entryInfoList()) {
        // A file the user marked read-only stays, even for a program that
        // could delete it anyway.
        if (!info.isWritable() || !info.permission(QFile::WriteOwner))
            continue;
        allDeleted = QFile::remove(info.absoluteFilePath()) && allDeleted;
    }

    // The snapshots go with the item: a later item that is given the same ID
    // must not inherit them.
    const QFileInfo snapshots(snapshotsPathOf(path, itemId));
    if (snapshots.isSymLink())
        allDeleted = QFile::remove(snapshots.absoluteFilePath()) && allDeleted;
    else if (snapshots.isDir())
        allDeleted = QDir(snapshots.absoluteFilePath()).removeRecursively() && allDeleted;
    return allDeleted;
}

bool itemFilesExist(const QString &path, int itemId)
{
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    docs.setNameFilters(itemFileFilters(itemId));
    return !docs.entryList().isEmpty() || QFileInfo(snapshotsPathOf(path, itemId)).exists() ||
           QFileInfo(snapshotsPathOf(path, itemId)).isSymLink();
}

bool FOLProjectFolderFormat::copyItemFiles(const QString &path, int fromId, int toId)
{
    if (fromId == toId)
        return true;
    bool ok = false;
    QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return false;
    docs.setFilter(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    docs.setNameFilters(itemFileFilters(fromId));
    const QString from = QString::number(fromId);
    const QString to = QString::number(toId);
    bool allCopied = true;
    for (const QString &name : docs.entryList()) {
        // Every name of the item begins with its ID: 3.rtf, 3_notes.rtf, 3.tar.gz.
        const QString target = to + name.mid(from.size());
        if (docs.exists(target)) {
            allCopied = false;
            continue;
        }
        allCopied = QFile::copy(docs.absoluteFilePath(name), docs.absoluteFilePath(target)) && allCopied;
    }
    return allCopied;
}

namespace {

const char ReadFailedProperty[] = "folianterReadFailed";

enum DocumentKind { TextKind = 0, NotesKind = 1, SynopsisKind = 2 };

void applyDefaultTextFormats(QTextDocument *document)
{
    const FOLOptions *options = applicationOptions();
    if (!options)
        return;
    const QTextBlockFormat blockFormat = options->blockFormatValue(FOLSettings::DefaultBlockFormat);
    const QTextCharFormat charFormat = options->charFormatValue(FOLSettings::DefaultCharFormat);

    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    if (charFormat.hasProperty(QTextFormat::FontFamily) || charFormat.hasProperty(QTextFormat::FontPointSize))
        document->setDefaultFont(charFormat.font());
    QTextCursor cursor(document);
    cursor.setBlockFormat(blockFormat);
    cursor.setBlockCharFormat(charFormat);
    cursor.setCharFormat(charFormat);
    document->setUndoRedoEnabled(undo);
}

// Synopses are UTF-8. Files written by older versions hold Windows-1252
// bytes that are not valid UTF-8; those are read with that code page rather
// than turned into replacement characters that the next save would keep.
QString decodeSynopsis(const QByteArray &bytes)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0)
        return text.startsWith(QChar(QChar::ByteOrderMark)) ? text.mid(1) : text;
    if (QTextCodec *windows = QTextCodec::codecForName("Windows-1252"))
        return windows->toUnicode(bytes);
    return QString::fromLatin1(bytes);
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

bool readDocumentContents(const QString &fileName, int kind, QTextDocument *document)
{
    QFile file(fileName);
    if (!file.exists()) {
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        document->clear();
        document->setUndoRedoEnabled(undo);
        if (kind == TextKind)
            applyDefaultTextFormats(document);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (kind == SynopsisKind) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        document->setPlainText(decodeSynopsis(bytes));
        document->setUndoRedoEnabled(undo);
        return true;
    }
    RTFDocumentReader reader(&file);
    return reader.read(document);
}

bool writeDocumentContents(const QString &fileName, int kind, QTextDocument *document)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (kind == SynopsisKind) {
        const QByteArray bytes = synopsisText(document).toUtf8();
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
    } else {
        RTFDocumentWriter writer(&file);
        if (!writer.write(document)) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

// The links stored for the texts on disk, for documents whose new text could
// not be written.
void readStoredLinks(const QString &fileName, DocumentLinks *textLinks, DocumentLinks *notesLinks)
{
    QFile file(fileName);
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

} // namespace

DocumentLinks documentLinksOf(QTextDocument *document)
{
    DocumentLinks links;
    if (document)
        FOLTextDocument::collectInternalLinks(document, links.links);
    return links;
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

bool FOLProjectFolderFormat::readDocumentFile(const QString &path, int itemId, FOLTextDocument *document)
{
    if (!document)
        return false;
    const QString fileName = docsPathOf(path).absoluteFilePath(documentFileName(itemId, document->kind()));
    const bool ok = readDocumentContents(fileName, document->kind(), document);
    document->setProperty(ReadFailedProperty, ok ? QVariant() : QVariant(true));
    if (!ok)
        qWarning() << "Could not read the file at" << fileName;
    return ok;
}

bool FOLProjectFolderFormat::writeDocumentFile(const QString &path, int itemId, FOLTextDocument *document)
{
    if (!document)
        return false;
    if (document->unchanged())
        return true;
    const QString name = documentFileName(itemId, document->kind());
    if (documentReadFailed(document)) {
        m_lastError = QCoreApplication::translate(
                          "QObject", "The file at %1 could not be read when the project was opened; "
                                     "it was not replaced.")
                          .arg(docsPathOf(path).absoluteFilePath(name));
        return false;
    }
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    const QString fileName = docs.absoluteFilePath(name);
    if (!ok || !writeDocumentContents(fileName, document->kind(), document)) {
        m_lastError = QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(fileName);
        return false;
    }
    return true;
}

bool FOLProjectFolderFormat::readItemDocuments(const QString &path, int itemId, FOLTextDocument *text,
                                               FOLTextDocument *notes, FOLTextDocument *synopsis)
{
    // Each document on its own: a damaged text must not hide readable notes.
    const bool textOk = !text || readDocumentFile(path, itemId, text);
    const bool notesOk = !notes || readDocumentFile(path, itemId, notes);
    const bool synopsisOk = !synopsis || readDocumentFile(path, itemId, synopsis);
    bool ok = textOk && notesOk && synopsisOk;

    QFile file(docsPathOf(path).absoluteFilePath(QString::number(itemId) + QStringLiteral(".links")));
    if (!file.open(QIODevice::ReadOnly))
        return ok;
    FOLXmlReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Links")) {
        if (reader.hasError())
            qWarning() << "Could not read the file at" << file.fileName() << reader.errorString();
        return ok && !reader.hasError();
    }
    if (reader.attributes().value(QLatin1String("Version")) != QLatin1String("1.0"))
        return false;

    DocumentLinks textLinks;
    DocumentLinks notesLinks;
    readLinksXml(reader, &textLinks, &notesLinks);
    if (reader.hasError()) {
        // What was read before the damage is applied all the same.
        qWarning() << "Could not read the file at" << file.fileName() << reader.errorString();
        ok = false;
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

    // A document that could not be written, or not read, holds no links of
    // its own: the stored ones still belong to its file on disk.
    const bool textHasLinks = textOk && !documentReadFailed(text);
    const bool notesHaveLinks = notesOk && !documentReadFailed(notes);
    DocumentLinks textLinks;
    DocumentLinks notesLinks;
    if (!textHasLinks || !notesHaveLinks)
        readStoredLinks(fileName, &textLinks, &notesLinks);
    if (textHasLinks)
        textLinks = documentLinksOf(text);
    if (notesHaveLinks)
        notesLinks = documentLinksOf(notes);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(fileName);
        return false;
    }
    FOLXmlWriter writer(&file);
    writer.writeStartDocument();
    writeLinksXml(writer, textLinks, notesLinks);
    writer.writeEndDocument();
    if (writer.hasError() || !file.commit()) {
        m_lastError = QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(fileName);
        return false;
    }
    return textOk && notesOk && synopsisOk;
}
