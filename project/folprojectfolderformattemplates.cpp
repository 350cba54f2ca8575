// The project folder format: template descriptions and template files.

#include "folprojectfolderformat.h"

#include "binderitem.h"
#include "folcopyadvice.h"

#include "folprojectfilewriter.h"
#include "folprojectfolders.h"
#include "folprojectmodel.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folstagingfolder.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"
#include "folxmlwriter.h"
#include "folziparchive.h"
#include "templateinfo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString TemplateInfoFileName = QStringLiteral("templateinfo.xml");
const QString TemplateRoot = QStringLiteral("FolianterTemplate");
const QString TemplateInfoRoot = QStringLiteral("TemplateSettings");
const QString ProjectFolderSuffix = QStringLiteral(".folia");
const QString ProjectFileSuffix = QStringLiteral(".foliax");
const QString LockFileName = QStringLiteral("user.lock");
// The zipped copies of the project file an open falls back on.
const QStringList SafetyCopyNames{QStringLiteral("binder.autosave"), QStringLiteral("binder.backup")};

// The folders a template carries, in the order they are packed.
const QStringList PackedFolders{QStringLiteral("Files"), QStringLiteral("Files/Docs"),
                                QStringLiteral("Files/ProjectNotes"), QStringLiteral("Settings"),
                                QStringLiteral("Snapshots")};

// A template's picture is an icon; one that claims more is not decoded.
constexpr int MaxImageSide = 4096;

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QImage decodeImage(const QString &hex)
{
    QByteArray bytes = textToBytes(hex);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "tiff");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide)
        return QImage();
    return reader.read();
}

QString encodeImage(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(image))
        return QString();
    return bytesToText(buffer.data());
}

// The description's elements, the same in "templateinfo.xml" and in a
// template file; the caller ends the root.
void writeDescription(FOLXmlWriter &writer, const QString &root, const TemplateInfo &info)
{
    writer.writeStartDocument();
    writer.writeStartElement(root);
    writer.writeAttribute(QStringLiteral("Version"), info.version());
    writer.writeTextElement(QStringLiteral("Title"), info.title());
    writer.writeTextElement(QStringLiteral("Description"), info.description());
    writer.writeTextElement(QStringLiteral("Category"), info.category());
    const QImage image = info.image();
    if (!image.isNull()) {
        // A built-in icon is stored as its picture too, so that the template
        // shows the same on a program that lacks the icon.
        const QString data = encodeImage(image);
        if (!data.isEmpty())
            writer.writeTextElement(QStringLiteral("CustomImageData"), data);
    }
}

// Hexadecimal in pieces: a large project must not need its archive twice
// over as one string.
void writeHexElement(FOLXmlWriter &writer, const QString &name, QIODevice *source)
{
    writer.writeStartElement(name);
    while (true) {
        const QByteArray chunk = source->read(1 << 16);
        if (chunk.isEmpty())
            break;
        writer.writeCharacters(bytesToText(chunk));
    }
    writer.writeEndElement();
}

// Makes a folder with its missing parents and, unless told to keep them,
// removes those it made again when it goes, so that a failed unpacking
// leaves no empty folders behind.
class MadeFolders
{
public:
    bool make(const QString &folder)
    {
        m_folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        for (QString path = m_folder; !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();) {
            m_top = path;
            const QString parent = QFileInfo(path).absolutePath();
            if (parent == path)
                break;
            path = parent;
        }
        return QDir().mkpath(m_folder);
    }
    void keep() { m_top.clear(); }
    // Makes the names in the folder made for, and in every folder made
    // above it, durable, from the inside out.
    bool makeDurable(QString *error) const
    {
        return syncFoldersUpTo(m_folder, m_top.isEmpty() ? m_folder : QFileInfo(m_top).absolutePath(), error);
    }
    ~MadeFolders()
    {
        if (m_top.isEmpty())
            return;
        for (QString path = m_folder; QDir().rmdir(path) && path != m_top;)
            path = QFileInfo(path).absolutePath();
    }

private:
    QString m_folder;
    QString m_top; // the outermost folder made; empty when none was or all are kept
};

// The name a project's folder or project file takes in a template's
// archive. Any name the writer may give a project on this system is kept,
// except what an archive reader takes for more than one plain name: a
// backslash (a folder separator elsewhere), a colon (a drive after a
// letter), the characters other systems refuse in names, and a leading dot
// (a hidden entry). The unpacked project takes the name the writer gives it
// then, so this name only has to come back as one name with its suffix.
QString packedName(const QString &name, const QString &suffix)
{
    QString base = name.endsWith(suffix) ? name.left(name.size() - suffix.size()) : name;
    static const QString Unportable = QStringLiteral("\\:*?\"<>|");
    for (QChar &c : base) {
        if (Unportable.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    for (int i = 0; i < base.size() && base.at(i) == QLatin1Char('.'); ++i)
        base[i] = QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("Project");
    return base + suffix;
}

bool tooLargeForTemplate(const QFileInfo &file)
{
    return file.size() > FOLProjectFolderFormat::MaxTemplateFileSize;
}

bool opensForReading(const QString &path)
{
    FOLRegularFile file(path);
    return file.open(QIODevice::ReadOnly);
}

// Whether a file straight in a folder a template carries that cannot be
// opened is one of the writer's own, which the template is made without
// (and leftOutOfTemplate names), rather than the project's, which keeps a
// template from being made. Through a folder that is a link every entry
// counts as the writer's, so there none is: a document of the project
// must never be left out unnoticed.
bool writersUnreadableFile(const QDir &project, const QString &folder, const QString &name)
{
    const QString root = QDir::cleanPath(project.absolutePath());
    for (QString step = folder; step != QLatin1String("."); step = QFileInfo(step).path()) {
        if (QFileInfo(root + QLatin1Char('/') + step).isSymLink())
            return false;
    }
    const QString entry = folder + QLatin1Char('/') + name;
    return FOLProjectFolderFormat::writersEntriesAmong(root, {entry}) == QStringList{entry};
}

} // namespace

bool FOLProjectFolderFormat::readTemplateInfoFile(const QString &fileName, TemplateInfo &info)
{
    FOLRegularFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = translate("Could not open file %1").arg(fileName);
        return false;
    }
    if (tooLargeForTemplate(QFileInfo(file))) {
        m_lastError = translate("The file %1 is too large to be a project template.").arg(fileName);
        return false;
    }
    FOLXmlReader reader(&file);
    if (!reader.readNextStartElement() ||
        (reader.name() != TemplateRoot && reader.name() != TemplateInfoRoot)) {
        m_lastError = reader.hasError() ? reader.errorString()
                                        : translate("The file %1 is not a project template.").arg(fileName);
        return false;
    }
    const QXmlStreamAttributes attributes = reader.attributes();
    if (attributes.hasAttribute(QLatin1String("Version")))
        info.setVersion(attributes.value(QLatin1String("Version")).toString());

    while (reader.readNextStartElement()) {
        const QStringRef name = reader.name();
        if (name == QLatin1String("Title")) {
            info.setTitle(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (name == QLatin1String("Description")) {
            info.setDescription(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (name == QLatin1String("Category")) {
            info.setCategory(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (name == QLatin1String("ImageName")) {
            info.setImageName(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (name == QLatin1String("CustomImageData")) {
            const QImage image = decodeImage(reader.readElementText(QXmlStreamReader::SkipChildElements));
            if (!image.isNull())
                info.setImageName(QString());
            info.setCustomImage(image);
        } else {
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError()) {
        m_lastError = reader.errorString();
        return false;
    }
    return true;
}

bool FOLProjectFolderFormat::readTemplateInfo(const QString &path, TemplateInfo &info)
{
    // Reading a project's description makes no Settings folder.
    return readTemplateInfoFile(
        projectDirectory(path).absoluteFilePath(QStringLiteral("Settings/") + TemplateInfoFileName), info);
}

bool FOLProjectFolderFormat::writeTemplateInfo(const QString &path, const TemplateInfo &info)
{
    bool ok = false;
    const QDir settings = settingsDirectory(path, &ok);
    if (!ok) {
        m_lastError = translate("Could not create directory at %1.")
                          .arg(projectDirectory(path).absoluteFilePath(QStringLiteral("Settings")));
        return false;
    }
    const QString fileName = settings.absoluteFilePath(TemplateInfoFileName);
    FOLSaveFile file(FOLSaveJournal::target(m_journal.get(), fileName));
    file.setPlace(fileName);
    const auto failed = [&]() {
        m_lastError =
            translate("Could not save the file at %1.").arg(fileName) + QLatin1Char(' ') + file.failure();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    FOLXmlWriter writer(&file);
    writeDescription(writer, TemplateInfoRoot, info);
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError() || !file.commit()) {
        failed();
        return false;
    }
    if (m_journal)
        m_journal->add(fileName);
    return true;
}

QStringList FOLProjectFolderFormat::templateBlockers(const FOLProjectModel *model) const
{
    QStringList blockers;
    if (!model)
        return blockers;
    const QDir project = projectDirectory(model->path());
    // The same files as the packing below refuses, in the same way.
    for (const QString &gone : model->ownGoneFiles()) {
        const QString folder = QFileInfo(gone.section(QStringLiteral(": "), 0, 0)).absoluteDir().dirName();
        if (folder == QLatin1String("Docs") || folder == QLatin1String("ProjectNotes"))
            blockers << gone;
    }
    const QStringList leftovers = FOLSaveJournal::leftovers(project.absolutePath());
    QStringList missing;
    bool missingRead = false;
    for (const QString &folder : PackedFolders) {
        const QDir dir(project.absoluteFilePath(folder));
        if (!dir.exists())
            continue;
        for (const QString &name : dir.entryList(QDir::Files)) {
            if ((folder == QLatin1String("Files") && name == LockFileName) ||
                leftovers.contains(folder + QLatin1Char('/') + name))
                continue;
            if (folder == QLatin1String("Files/Docs") && name.endsWith(QLatin1String(".missing"))) {
                for (const auto &lacking :
                     uncopyableItemFiles(project.absolutePath(), itemIdOfDocsFile(name)))
                    blockers << lacking.first + QStringLiteral(": ") +
                                    translate("It is %1.").arg(lacking.second);
            }
            if (folder == QLatin1String("Files/ProjectNotes") && name.endsWith(QLatin1String(".missing"))) {
                if (!missingRead) {
                    missing = missingDocumentFiles(project.absolutePath());
                    missingRead = true;
                }
                const QString note = dir.absoluteFilePath(name.left(name.size() - int(qstrlen(".missing"))));
                for (const QString &lacking : qAsConst(missing)) {
                    if (lacking.startsWith(note + QStringLiteral(": ")))
                        blockers << note + QStringLiteral(": ") +
                                        translate("It is %1.").arg(lacking.mid(note.size() + 2));
                }
            }
            FOLRegularFile file(dir.absoluteFilePath(name));
            if (!file.open(QIODevice::ReadOnly) && !writersUnreadableFile(project, folder, name))
                blockers << file.fileName() + QStringLiteral(": ") +
                                translate("the file could not be opened (%1).").arg(file.errorString());
        }
    }
    return blockers;
}

QStringList FOLProjectFolderFormat::leftOutOfTemplate(const QString &path, bool *snapshots)
{
    const QDir project = projectDirectory(path);
    const QString folder = project.absolutePath();
    QStringList writers = writersEntriesAmong(folder, othersInProject(folder));
    // A folder a template carries that is a link to a folder is packed as
    // if it were one, through the link: what it holds is named here instead,
    // each entry as the writer's, but for the folders packed in turn and
    // the project's snapshots.
    for (int i = 0; i < writers.size();) {
        const QString entry = writers.at(i);
        if (!PackedFolders.contains(entry) || !QFileInfo(project.absoluteFilePath(entry)).isDir()) {
            ++i;
            continue;
        }
        writers.removeAt(i);
        QStringList inside;
        for (const QString &name :
             QDir(project.absoluteFilePath(entry))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDir::Name)) {
            const QString each = entry + QLatin1Char('/') + name;
            if (PackedFolders.contains(each) && QFileInfo(project.absoluteFilePath(each)).isDir())
                writers << each;
            else
                inside << each;
        }
        writers << writersEntriesAmong(folder, inside);
    }
    QStringList leftOut;
    for (const QString &entry : writers) {
        const QFileInfo info(project.absoluteFilePath(entry));
        const bool hidden = info.fileName().startsWith(QLatin1Char('.'));
        // Packed as saveAsTemplate packs: a file (or a link to one) that is
        // not hidden and can be read, straight in a folder a template
        // carries.
        if (!hidden && info.isFile() && PackedFolders.contains(QFileInfo(entry).path()) &&
            opensForReading(info.absoluteFilePath()))
            continue;
        QString what;
        QString reason;
        if (info.isSymLink())
            what = translate("a link to %1").arg(QDir::toNativeSeparators(info.symLinkTarget()));
        else if (info.isDir() && hidden)
            what = translate("a hidden folder, with all it holds");
        else if (info.isDir() && !canListFolder(info.absoluteFilePath(), &reason))
            what =
                translate("a folder that cannot be read (%1)").arg(reason.section(QStringLiteral(": "), -1));
        else if (info.isDir())
            what = translate("a folder, with all it holds");
        else if (hidden)
            what = translate("a hidden file");
        else if (!info.isFile())
            what = translate("no ordinary file");
        else if (!opensForReading(info.absoluteFilePath()))
            what = translate("a file that cannot be read");
        else
            what = translate("a file");
        leftOut << entry + QStringLiteral(": ") + what;
    }
    if (snapshots) {
        // The folders of the items' snapshots (a folder of the writer's
        // among them is named above), with a snapshot in them, or that
        // cannot be listed and so may hold any.
        *snapshots = false;
        const QDir all(project.absoluteFilePath(QStringLiteral("Snapshots")));
        for (const QFileInfo &each :
             all.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!each.fileName().endsWith(QLatin1String(".snapshots")) ||
                writers.contains(QStringLiteral("Snapshots/") + each.fileName()))
                continue;
            if (!canListFolder(each.absoluteFilePath()) ||
                !QDir(each.absoluteFilePath()).entryList({QStringLiteral("*.rtf")}, QDir::Files).isEmpty()) {
                *snapshots = true;
                break;
            }
        }
    }
    return leftOut;
}

bool FOLProjectFolderFormat::saveAsTemplate(const QString &templatePath, FOLProjectModel *model)
{
    if (!model)
        return false;
    waitForBackgroundWrites();
    const QDir project = projectDirectory(model->path());
    const QString projectName = packedName(project.dirName(), ProjectFolderSuffix);
    const QString projectFileName =
        packedName(QFileInfo(findProjectFile(project)).fileName(), ProjectFileSuffix);

    // A folder it carries that cannot be listed would be in the template as
    // if it held nothing: refused, with the folder and why, before anything
    // is made.
    for (const QString &folder : PackedFolders) {
        const QString place = project.absoluteFilePath(folder);
        QString reason;
        if (QFileInfo(place).isDir() && !canListFolder(place, &reason)) {
            m_lastError = translate("No template was made: the folder %1 cannot be read (%2), and the "
                                    "template would be without all it holds.")
                              .arg(QDir::toNativeSeparators(place), reason.section(QStringLiteral(": "), -1));
            return false;
        }
    }

    // The project file as the model is now, not as it was last saved.
    QBuffer projectFile;
    projectFile.open(QIODevice::WriteOnly);
    {
        FOLXmlWriter writer(&projectFile);
        if (!FOLProjectFileWriter::writeProjectFile(writer, model, model->rootItem())) {
            m_lastError = translate("Could not save the file at %1.").arg(templatePath);
            return false;
        }
    }

    // The title of the document a file of Docs or ProjectNotes holds; null
    // for any other file.
    const auto documentOf = [model](const QString &file) {
        const QString folder = QFileInfo(file).absoluteDir().dirName();
        const QString name = QFileInfo(file).fileName();
        QString title;
        if (folder == QLatin1String("Docs")) {
            const BinderItem *item = model->itemForIndex(model->indexForIdentity(itemIdOfDocsFile(name)));
            title = item ? item->title : QString();
        } else if (folder == QLatin1String("ProjectNotes")) {
            const QTextDocument *note = model->projectNote(projectNoteIdOfFile(name));
            title = note ? note->metaInformation(QTextDocument::DocumentTitle) : QString();
        } else {
            return QString();
        }
        return title.isEmpty() ? translate("Untitled") : title;
    };

    // A template without a document whose file is gone would pass an empty
    // text off as the writer's: refused, with the file and why.
    for (const QString &gone : model->ownGoneFiles()) {
        const QString file = gone.section(QStringLiteral(": "), 0, 0);
        const QString title = documentOf(file);
        if (title.isNull())
            continue;
        m_lastError = translate("Could not read the file at %1, which holds \"%2\": %3")
                          .arg(file, title, gone.mid(file.size() + 2));
        return false;
    }

    // The archive and the template are made in a staging folder beside the
    // template's place, on the disk that must hold the template anyway; the
    // template then takes its place by one rename, and what a save cut
    // short left goes with that folder.
    FOLStagingFolder staging;
    QString stagingError;
    const bool staged = staging.make(templatePath, QStringLiteral("template"), &stagingError);
    QTemporaryFile archiveFile(staging.path() + QStringLiteral("/archive-XXXXXX.zip"));
    if (!staged || !archiveFile.open()) {
        if (staged)
            stagingError = archiveFile.errorString();
        // Named as the writer knows it, not by the hidden folder tried.
        const QString folder = QFileInfo(templatePath).absolutePath();
        const QString reason = stagingError.section(QStringLiteral(": "), -1);
        m_lastError =
            translate("Could not save the file at %1.").arg(templatePath) + QLatin1Char(' ') +
            (FOLCopyAdvice::isFull(folder, {reason}, QString())
                 ? QDir::toNativeSeparators(folder) + QStringLiteral(": ") + reason + QLatin1Char('\n') +
                       FOLCopyAdvice::fullDisk(FOLCopyAdvice::Copy::Template, folder)
                 : translate("The folder %1 cannot be written to: %2. Choose a folder you can "
                             "write to.")
                       .arg(QDir::toNativeSeparators(folder), reason));
        return false;
    }
    // What failed in the staging folder is named as the template it was
    // for, and a full disk is said to be full, with what to do.
    const auto savingFailed = [&staging, &templatePath](const QString &reason) {
        QString named = reason;
        named.replace(
            QRegularExpression(QRegularExpression::escape(staging.path()) + QStringLiteral("(/[^/:]*)?")),
            templatePath);
        QString text = translate("Could not save the file at %1.").arg(templatePath);
        if (!named.isEmpty())
            text += QLatin1Char(' ') + named;
        const QString folder = QFileInfo(templatePath).absolutePath();
        if (FOLCopyAdvice::isFull(folder, {named}, QString()))
            text += QLatin1Char('\n') + FOLCopyAdvice::fullDisk(FOLCopyAdvice::Copy::Template, folder);
        return text;
    };
    // What a save that stopped half-way left would be carried out over the
    // template's files in every project made from it.
    const QStringList leftovers = FOLSaveJournal::leftovers(project.absolutePath());
    // Each packed file's size, to name the largest when the template would
    // be too large.
    QList<QPair<qint64, QString>> packedSizes;
    FOLZipArchive archive(&archiveFile);
    bool packed = archive.open(FOLZipArchive::WriteOnly) && archive.addDirectory(projectName) &&
                  archive.addFile(projectName + QLatin1Char('/') + projectFileName, projectFile.data());
    for (const QString &folder : PackedFolders) {
        if (!packed)
            break;
        packed = archive.addDirectory(projectName + QLatin1Char('/') + folder);
        const QDir dir(project.absoluteFilePath(folder));
        if (!dir.exists())
            continue;
        for (const QString &name : dir.entryList(QDir::Files)) {
            // A template made from an open project must not bring its lock
            // into every project made from it.
            if ((folder == QLatin1String("Files") && name == LockFileName) ||
                leftovers.contains(folder + QLatin1Char('/') + name))
                continue;
            // Nor a document this project lacks, whose note says why.
            if (folder == QLatin1String("Files/Docs") && name.endsWith(QLatin1String(".missing"))) {
                const auto lacking = uncopyableItemFiles(project.absolutePath(), itemIdOfDocsFile(name));
                if (!lacking.isEmpty()) {
                    m_lastError = translate("Could not read the file at %1.").arg(lacking.first().first) +
                                  QLatin1Char(' ') + translate("It is %1.").arg(lacking.first().second);
                    return false;
                }
            }
            // Nor a project note it lacks.
            if (folder == QLatin1String("Files/ProjectNotes") && name.endsWith(QLatin1String(".missing"))) {
                const QString note = dir.absoluteFilePath(name.left(name.size() - int(qstrlen(".missing"))));
                for (const QString &lacking : missingDocumentFiles(project.absolutePath())) {
                    if (lacking.startsWith(note + QStringLiteral(": "))) {
                        m_lastError = translate("Could not read the file at %1.").arg(note) +
                                      QLatin1Char(' ') +
                                      translate("It is %1.").arg(lacking.mid(note.size() + 2));
                        return false;
                    }
                }
            }
            FOLRegularFile file(dir.absoluteFilePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                // A file of the writer's own is left out, and named in
                // leftOutOfTemplate, like the others a template is without.
                if (writersUnreadableFile(project, folder, name))
                    continue;
                // A template without it would pass an empty text off as the
                // writer's: refused, with the file and the reason.
                const QString reason =
                    translate("the file could not be opened (%1).").arg(file.errorString());
                const QString title = documentOf(file.fileName());
                m_lastError =
                    title.isNull()
                        ? translate("Could not read the file at %1: %2").arg(file.fileName(), reason)
                        : translate("Could not read the file at %1, which holds \"%2\": %3")
                              .arg(file.fileName(), title, reason);
                return false;
            }
            packedSizes.append({file.size(), folder + QLatin1Char('/') + name});
            packed =
                archive.addFile(projectName + QLatin1Char('/') + folder + QLatin1Char('/') + name, &file);
            if (!packed)
                break;
        }
    }
    // What stopped the packing, with the system's reason ("No space left on
    // device"); a file that could not be read was named above.
    const bool closed = archive.close();
    if (!closed || !packed) {
        m_lastError = savingFailed(archive.errorString());
        return false;
    }
    // A template this program could not open again is not written.
    // A template holds its archive as hexadecimal text, two characters a
    // byte, beside its description.
    const qint64 maxArchiveSize = (MaxTemplateFileSize - (qint64(1) << 20)) / 2;
    if (archiveFile.size() > maxArchiveSize) {
        // The writer is told by how much, and which files weigh most.
        std::sort(packedSizes.begin(), packedSizes.end(),
                  [](const QPair<qint64, QString> &a, const QPair<qint64, QString> &b) {
                      return a.first > b.first;
                  });
        const QLocale locale;
        QStringList largest;
        // At most three, and none of a few kilobytes beside them.
        for (const QPair<qint64, QString> &each : packedSizes.mid(0, 3)) {
            if (!largest.isEmpty() && each.first < (qint64(1) << 20))
                break;
            const QString title = documentOf(project.absoluteFilePath(each.second));
            largest << (title.isNull()
                            ? translate("%1 (%2)").arg(each.second, locale.formattedDataSize(each.first))
                            : translate("%1 (%2, \"%3\")")
                                  .arg(each.second, locale.formattedDataSize(each.first), title));
        }
        m_lastError =
            translate(
                "The project is too large to be saved as a template: packed, its files take %1, and a "
                "template holds at most %2. Its largest files: %3. A template is the start of new projects, "
                "so leave large research files (pictures, sound, video, PDF) out of it: save a copy of "
                "the project, move those items to the copy's Trash and empty it, then save the template "
                "from the copy.")
                .arg(locale.formattedDataSize(archiveFile.size()), locale.formattedDataSize(maxArchiveSize),
                     largest.join(QStringLiteral(", ")));
        return false;
    }

    FOLSaveFile file(staging.inner());
    const auto failed = [&]() {
        m_lastError = savingFailed(file.failure().replace(staging.inner(), templatePath));
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    archiveFile.seek(0);
    FOLXmlWriter writer(&file);
    writeDescription(writer, TemplateRoot, model->templateInfo());
    writeHexElement(writer, QStringLiteral("ProjectZipData"), &archiveFile);
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError() || archiveFile.error() != QFileDevice::NoError || !file.commit())
        return failed();
    archiveFile.close();
    QString placeError;
    if (!staging.placeFile(staging.inner(), &placeError)) {
        m_lastError = savingFailed(placeError);
        return false;
    }
    return true;
}

bool FOLProjectFolderFormat::unpackTemplate(const QString &templatePath, const QString &path)
{
    const QDir project = projectDirectory(path);
    const QString projectPath = QDir::cleanPath(project.absolutePath());
    const bool projectExists = QFileInfo(projectPath).isDir();
    const QString projectFileName =
        projectExists ? QFileInfo(findProjectFile(project)).fileName() : newProjectFileName(project);

    // The archive, from the template file.
    FOLRegularFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = translate("Could not open file %1").arg(templatePath);
        return false;
    }
    if (tooLargeForTemplate(QFileInfo(file))) {
        m_lastError = translate("The file %1 is too large to be a project template.").arg(templatePath);
        return false;
    }
    QByteArray archiveBytes;
    {
        FOLXmlReader reader(&file);
        if (!reader.readNextStartElement() || reader.name() != TemplateRoot) {
            m_lastError = reader.hasError()
                              ? reader.errorString()
                              : translate("The file %1 is not a project template.").arg(templatePath);
            return false;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("ProjectZipData"))
                archiveBytes = textToBytes(reader.readElementText(QXmlStreamReader::SkipChildElements));
            else
                reader.skipCurrentElement();
        }
        if (reader.hasError()) {
            m_lastError = reader.errorString();
            return false;
        }
    }
    if (archiveBytes.isEmpty()) {
        m_lastError = translate("The template %1 holds no project.").arg(templatePath);
        return false;
    }

    // Unpacked beside the project folder, on the same file system, so that
    // the result moves into place by renaming and a failure leaves nothing.
    const QString parent = QFileInfo(projectPath).absolutePath();
    MadeFolders parents;
    if (!parents.make(parent)) {
        m_lastError = translate("Could not create directory at %1.").arg(parent);
        return false;
    }
    // What an unpacking cut short left beside the place goes first.
    // A full disk is no fault of the template's: said so, with what to do,
    // and with the new project's own paths, never the hidden folder's.
    const auto asProject = [&projectPath](const QString &reason, const QString &staged) {
        QString named = reason;
        if (!staged.isEmpty())
            named.replace(
                QRegularExpression(QRegularExpression::escape(staged) + QStringLiteral("(/[^/:]*)?")),
                projectPath);
        return named;
    };
    const auto onFullDisk = [&parent, &asProject](const QString &reason, const QString &staged) {
        const QString named = asProject(reason, staged);
        if (!FOLCopyAdvice::isFull(parent, {named}, QString()))
            return QString();
        return named + QLatin1Char('\n') + FOLCopyAdvice::fullDisk(FOLCopyAdvice::Copy::NewProject, parent);
    };
    FOLStagingFolder staging;
    QString made;
    if (!staging.make(projectPath, QStringLiteral("unpacking"), &made)) {
        const QString full = onFullDisk(made.section(QStringLiteral(": "), -1), QString());
        m_lastError = full.isEmpty() ? translate("Could not create directory at %1.").arg(parent)
                                     : translate("Could not create directory at %1.").arg(projectPath) +
                                           QLatin1Char(' ') + full;
        return false;
    }
    QBuffer buffer(&archiveBytes);
    FOLZipArchive archive(&buffer);
    if (!archive.open(FOLZipArchive::ReadOnly) || !archive.extractAll(staging.path())) {
        qDebug() << "Unable to extract data" << archive.errorString();
        const QString full = onFullDisk(archive.errorString(), staging.path());
        m_lastError = full.isEmpty() ? translate("The template %1 could not be unpacked: %2")
                                           .arg(templatePath, archive.errorString())
                                     : full;
        return false;
    }
    archive.close();

    // The archive holds one project folder, with its project file in it;
    // earlier templates of a project whose name began with a dot hold it
    // under that name.
    const QDir extracted(staging.path());
    const QStringList folders =
        extracted.entryList({QLatin1Char('*') + ProjectFolderSuffix},
                            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    if (folders.isEmpty()) {
        qDebug() << "Unable to find extracted template information";
        m_lastError = translate("The template %1 holds no project.").arg(templatePath);
        return false;
    }
    QDir source(extracted.absoluteFilePath(folders.first()));
    const QStringList projectFiles = source.entryList(
        {QLatin1Char('*') + ProjectFileSuffix}, QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name);
    if (projectFiles.isEmpty()) {
        qDebug() << "Unable to find binder information";
        m_lastError = translate("The template %1 holds no project file.").arg(templatePath);
        return false;
    }
    // A lock comes from whoever packed the template, not from this project;
    // nor does a save that stopped half-way there, which the new project's
    // first save would carry out over the template's files.
    source.remove(QStringLiteral("Files/") + LockFileName);
    for (const QString &left : FOLSaveJournal::leftovers(source.absolutePath()))
        source.remove(left);
    // The project file is newer than every document it lists, as after a
    // save (which writes them first): a document's file that is newer was
    // written since by another program, one older was the template's.
    if (::utimensat(AT_FDCWD, QFile::encodeName(source.absoluteFilePath(projectFiles.first())).constData(),
                    nullptr, AT_SYMLINK_NOFOLLOW) != 0) {
        m_lastError = translate("The template %1 could not be unpacked.").arg(templatePath) +
                      QLatin1Char(' ') + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // The zipped copies of the project file that came with the template
    // hold the file of the project it was made from, under that project's
    // name: an open of the new project that cannot read its project file
    // takes only an entry of its own name. They hold the new project's
    // file instead, under its name.
    for (const QString &name : SafetyCopyNames) {
        const QString archive = source.absoluteFilePath(QStringLiteral("Files/") + name);
        const QFileInfo info(archive);
        if (!info.isFile() && !info.isSymLink())
            continue;
        // A link the template brought is replaced, never written through.
        FOLRegularFile input(source.absoluteFilePath(projectFiles.first()));
        if (!QFile::remove(archive) || !input.open(QIODevice::ReadOnly) ||
            !zipInto(archive, projectFileName, &input)) {
            m_lastError = translate("The template %1 could not be unpacked.").arg(templatePath);
            return false;
        }
    }

    const QStringList subfolders = source.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (!projectExists) {
        // Only the folders and the project file make the project.
        for (const QString &name : source.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name != projectFiles.first())
                source.remove(name);
        }
        if (projectFiles.first() != projectFileName &&
            !source.rename(projectFiles.first(), projectFileName)) {
            m_lastError = translate("The template %1 could not be unpacked.").arg(templatePath);
            return false;
        }
        // Every file and folder of the project is durable before it takes
        // its name, and that name (with the folders made for it) before the
        // project counts as made.
        QString reason;
        if (!makeTreeDurable(source.absolutePath(), &reason)) {
            const QString full = onFullDisk(reason, staging.path());
            m_lastError = translate("Could not create directory at %1.").arg(projectPath) + QLatin1Char(' ') +
                          (full.isEmpty() ? asProject(reason, staging.path()) : full);
            return false;
        }
        if (!QDir().rename(source.absolutePath(), projectPath)) {
            m_lastError = translate("Could not create directory at %1.").arg(projectPath);
            return false;
        }
        if (!parents.makeDurable(&reason)) {
            // Not made: nothing of it stays, not even the folders made for it.
            removeDirectoryRecursively(projectPath);
            const QString full = onFullDisk(reason, QString());
            m_lastError = translate("Could not create directory at %1.").arg(projectPath) + QLatin1Char(' ') +
                          (full.isEmpty() ? reason : full);
            return false;
        }
        parents.keep();
        return true;
    }

    // An existing folder takes the template only where nothing is replaced.
    if (QFileInfo::exists(project.absoluteFilePath(projectFileName))) {
        m_lastError = translate("%1 already holds a project.").arg(projectPath);
        return false;
    }
    for (const QString &name : subfolders) {
        if (QFileInfo::exists(project.absoluteFilePath(name)) ||
            QFileInfo(project.absoluteFilePath(name)).isSymLink()) {
            m_lastError = translate("%1 already holds a project.").arg(projectPath);
            return false;
        }
    }
    QString reason;
    if (!makeTreeDurable(source.absolutePath(), &reason)) {
        const QString full = onFullDisk(reason, staging.path());
        m_lastError = full.isEmpty() ? translate("The template %1 could not be unpacked.").arg(templatePath) +
                                           QLatin1Char(' ') + asProject(reason, staging.path())
                                     : full;
        return false;
    }
    bool moved = true;
    for (const QString &name : subfolders)
        moved = QDir().rename(source.absoluteFilePath(name), project.absoluteFilePath(name)) && moved;
    moved = QDir().rename(source.absoluteFilePath(projectFiles.first()),
                          project.absoluteFilePath(projectFileName)) &&
            moved;
    if (!moved) {
        m_lastError = translate("The template %1 could not be unpacked.").arg(templatePath);
        return false;
    }
    if (!syncFolder(projectPath, &reason)) {
        const QString full = onFullDisk(reason, QString());
        m_lastError = full.isEmpty() ? translate("The template %1 could not be unpacked.").arg(templatePath) +
                                           QLatin1Char(' ') + reason
                                     : full;
        return false;
    }
    return true;
}
