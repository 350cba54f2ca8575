#include "folprojectfolderformat.h"

#include "folxmlwriter.h"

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
    if (canonicalFolderPath(text("project_path")) != canonicalProjectPath(path))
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
    const QDir docs = docsDirectory(path);
    return QUrl::fromLocalFile(docs.absoluteFilePath(QString::number(itemId) + QLatin1Char('.') + extension));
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
    bool ok = false;
    QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return false;
    docs.setFilter(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    docs.setNameFilters(itemFileFilters(itemId));
    bool allDeleted = true;
    for (const QFileInfo &info : docs.entryInfoList()) {
        // A file the user marked read-only stays, even for a program that
        // could delete it anyway.
        if (!info.isWritable() || !info.permission(QFile::WriteOwner))
            continue;
        allDeleted = QFile::remove(info.absoluteFilePath()) && allDeleted;
    }
    return allDeleted;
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
