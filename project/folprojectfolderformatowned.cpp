// Which entries of a project folder are the project's own, and which are
// the writer's: a copy that replaces the project may remove only the first.
#include "folprojectfolderformat.h"

#include "folprojectlayout.h"
#include "folprojectnotes.h"
#include "folregularfile.h"
#include "folsavejournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// The name of the file that an entry stands for: itself, or the file that
// it is kept aside for as damaged ("<name>.damaged", "<name>.2.damaged"),
// or which is being saved whole or written as settings ("<name>.Ab3dEf",
// "<name>.lock"); the entry is the project's when any of them is.
QStringList ownBaseNames(const QString &name)
{
    static const QRegularExpression damaged(
        QStringLiteral("\\A((.+?)(\\.[0-9]+)?)\\.damaged(\\.[0-9]+)?\\z"));
    // A file being saved whole carries six random letters and digits; six
    // lower-case letters are a word ("12.rtf.backup"), the writer's.
    static const QRegularExpression written(
        QStringLiteral("\\A(.+)\\.(lock|(?![a-z]{6}\\z)[A-Za-z0-9]{6})\\z"));
    QStringList names{name};
    if (const QRegularExpressionMatch match = damaged.match(name); match.hasMatch()) {
        // "12.rtf.2.damaged" is the second damaged copy of "12.rtf", and
        // perhaps the first of "12.rtf.2".
        names = QStringList{match.captured(1)};
        if (!match.captured(3).isEmpty())
            names << match.captured(2);
    }
    for (const QString &each : QStringList(names)) {
        if (const QRegularExpressionMatch match = written.match(each); match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

bool matchesAny(const QRegularExpression &pattern, const QStringList &names)
{
    return std::any_of(names.cbegin(), names.cend(),
                       [&pattern](const QString &name) { return pattern.match(name).hasMatch(); });
}

// What either program writes in each folder of a project (by the folder's
// path in the project): the files by name pattern, the folders it writes
// into in turn, and the files a save stages there, by the exact name of the
// file each is to replace. Anything else there is the writer's. Files: the
// lock, the format version, the zipped copies of the project file, the
// search index and the record of a save under way. Files/Docs: the
// checksums of the document files, or in the earlier build the list of
// them (docs.files), and the files of the items the project lists
// (ItemFiles). Files/ProjectNotes: the notes' index, and the notes it lists
// (NoteFiles), and the records of their bytes. Settings: the project's
// settings ("ui.ini", "compile.ini") and its description as a template.
// Snapshots: the folder of each listed item's snapshots, and the
// hidden one it is made in or leaves through (".12.snapshots.new",
// ".12.snapshots.removed"); in it, the index, and each snapshot, named by
// its date and its offset from UTC ("2026-01-02-10-20-30+0000.rtf"), each
// with the note that says a copy lacks it.
//
// A save stages an item's documents and a project note before the project
// file or the index that lists them, and the next open of the project drops
// whatever a save that was cut short staged without a whole record: such a
// file is the project's whether or not anything lists it yet.
struct OwnEntries
{
    QRegularExpression files;
    QRegularExpression folders;
    QRegularExpression staged;
};

const QRegularExpression &nothing()
{
    static const QRegularExpression none(QStringLiteral("\\A\\z.\\A"));
    return none;
}

const OwnEntries *ownEntriesOf(const QString &relative)
{
    static const QRegularExpression files(
        QStringLiteral("\\A(user\\.lock|version\\.txt|binder\\.autosave|"
                       "binder\\.backup|search\\.indexes|save\\.journal)\\z"));
    // The settings of the project's windows and of its compiling, and its
    // description as a template: no other file there is the program's.
    static const QRegularExpression settings(
        QStringLiteral("\\A(ui\\.ini|compile\\.ini|templateinfo\\.xml)\\z"));
    static const QHash<QString, OwnEntries> own{
        {QStringLiteral("Files"),
         {files, QRegularExpression(QStringLiteral("\\A(Docs|ProjectNotes)\\z")), files}},
        {QStringLiteral("Files/Docs"),
         {QRegularExpression(QStringLiteral("\\A(docs\\.checksum|docs\\.files)\\z")), nothing(),
          QRegularExpression(QStringLiteral("\\A(docs\\.checksum|docs\\.files|(0|[1-9][0-9]{0,8})"
                                            "(\\.rtf|_notes\\.rtf|_synopsis\\.txt|\\.links))\\z"))}},
        {QStringLiteral("Files/ProjectNotes"),
         {QRegularExpression(QStringLiteral("\\A(index\\.xml|notes\\.checksum)\\z")), nothing(),
          QRegularExpression(QStringLiteral("\\A(index\\.xml|notes\\.checksum|Note-[0-9]{1,9}\\.rtf)\\z"))}},
        {QStringLiteral("Settings"), {settings, nothing(), settings}},
        {QStringLiteral("Snapshots"),
         {nothing(), QRegularExpression(QStringLiteral("\\A\\.[0-9]{1,9}\\.snapshots\\.(new|removed)\\z")),
          nothing()}},
    };
    static const OwnEntries snapshots{
        QRegularExpression(QStringLiteral(
            "\\A(index\\.xml(\\.missing)?|"
            "[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}[+-][0-9]{4}\\.rtf(\\.missing)?)\\z")),
        nothing(), nothing()};
    const auto it = own.constFind(relative);
    if (it != own.constEnd())
        return &*it;
    if (relative.startsWith(QLatin1String("Snapshots/")) && relative.count(QLatin1Char('/')) == 1)
        return &snapshots;
    return nullptr;
}

// The items a project folder's project files list, with the names of the
// files in Docs that the project writes for each: its text, notes and
// synopsis, its links, an imported file under its own extension, its index
// card's picture, and the notes that say one of them is missing. The
// project files in use ("*.foliax", as either program names it) say what
// the project has; an item that a copy kept aside lists (another
// program's, or one kept as damaged), or the project file that a save cut
// short staged, counts too, as far as that copy can be read. When a
// project file in use cannot be read, what the project has is not known,
// and any item's exact names count, without a further suffix.
class ItemFiles
{
public:
    explicit ItemFiles(const QString &folder)
    {
        static const QRegularExpression inUse(QStringLiteral("\\A[^/]*\\.foliax\\z"));
        static const QRegularExpression keptAside(
            QStringLiteral("\\A([^/]*\\.foliax(\\.[0-9]+)?(\\.other|\\.damaged)(\\.[0-9]+)?|\\.[^/"
                           "]*\\.foliax\\.staged)\\z"));
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        bool whole = true;
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink())
                continue;
            if (inUse.match(entry.fileName()).hasMatch()) {
                m_known = true;
                whole = read(entry.absoluteFilePath()) && whole;
            } else if (keptAside.match(entry.fileName()).hasMatch()) {
                read(entry.absoluteFilePath());
            }
        }
        m_known = m_known && whole;
    }

    bool ownsDocsFile(const QString &name) const
    {
        static const QRegularExpression item(
            QStringLiteral("\\A(0|[1-9][0-9]{0,8})(_notes\\.rtf|_synopsis\\.txt|"
                           "_icImages\\.[^./]+|\\.[^./]*|\\.(text|notes|"
                           "synopsis)\\.missing)\\z"));
        static const QRegularExpression anyName(QStringLiteral("\\A(0|[1-9][0-9]{0,8})(\\..*|_.*)\\z"));
        if (!m_known) {
            const QRegularExpressionMatch match = item.match(name);
            return match.hasMatch();
        }
        const QRegularExpressionMatch match = anyName.match(name);
        if (!match.hasMatch())
            return false;
        const auto it = m_items.constFind(match.captured(1).toInt());
        return it != m_items.constEnd() && it->contains(match.captured(2));
    }

    bool ownsSnapshots(const QString &name) const
    {
        static const QRegularExpression snapshots(QStringLiteral("\\A(0|[1-9][0-9]{0,8})\\.snapshots\\z"));
        const QRegularExpressionMatch match = snapshots.match(name);
        return match.hasMatch() && (!m_known || m_items.contains(match.captured(1).toInt()));
    }

private:
    // Whether the project file at path was read whole.
    bool read(const QString &path)
    {
        FOLRegularFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader reader(&file);
        QVector<int> open;
        QHash<int, QSet<QString>> items;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("BinderItem")) {
                if (!open.isEmpty())
                    open.removeLast();
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("BinderItem")) {
                bool ok = false;
                const int ID = reader.attributes().value(QLatin1String("ID")).toInt(&ok);
                open.append(ok && ID >= 0 ? ID : -1);
                if (ok && ID >= 0) {
                    QSet<QString> &names = items[ID];
                    for (int kind = 0; kind < 3; ++kind) {
                        names << documentFileName(ID, kind).mid(QString::number(ID).size())
                              << missingDocumentNoteName(ID, kind).mid(QString::number(ID).size());
                    }
                    // The links, and an imported file that came without an extension ("12.").
                    names << QStringLiteral(".links") << QStringLiteral(".");
                }
            } else if (!open.isEmpty() && open.last() >= 0 &&
                       (reader.name() == QLatin1String("FileExtension") ||
                        reader.name() == QLatin1String("IndexCardImageFileExtension"))) {
                const bool picture = reader.name() == QLatin1String("IndexCardImageFileExtension");
                const QString extension = reader.readElementText();
                if (!extension.isEmpty() && !extension.contains(QLatin1Char('/')))
                    items[open.last()]
                        << (picture ? QStringLiteral("_icImages.") : QStringLiteral(".")) + extension;
            }
        }
        if (reader.hasError())
            return false;
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            m_items[it.key()].unite(it.value());
        return true;
    }

    bool m_known = false;
    QHash<int, QSet<QString>> m_items;
};

// The project notes that the notes' index lists, with the copies of it
// that a save kept aside as damaged or staged before it was cut short, each
// as far as it can be read. A note is the project's only when one of them
// lists it: the program shows no other. When none can be read, which notes
// the project has is not known, and no file under a note's name may be
// taken for its: they are named with the writer's.
class NoteFiles
{
public:
    explicit NoteFiles(const QString &folder)
    {
        static const QRegularExpression index(
            QStringLiteral("\\A(index\\.xml|index\\.xml(\\.[0-9]+)?\\.damaged(\\.[0-9]+)?|"
                           "\\.index\\.xml\\.staged)\\z"));
        const QDir notes(folder + QStringLiteral("/Files/ProjectNotes"));
        const QFileInfoList entries = notes.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink() || !index.match(entry.fileName()).hasMatch())
                continue;
            const bool whole = read(entry.absoluteFilePath());
            if (entry.fileName() == QLatin1String("index.xml"))
                m_indexUnread = !whole;
        }
    }

    // Whether the index is there and could not be read whole.
    bool indexUnread() const { return m_indexUnread; }

    // Whether the file of that name is a listed note's, or the one that says it is missing.
    bool owns(const QString &name) const
    {
        static const QRegularExpression note(QStringLiteral("\\ANote-([0-9]{1,9})\\.rtf(\\.missing)?\\z"));
        const QRegularExpressionMatch match = note.match(name);
        return match.hasMatch() && m_listed.contains(match.captured(1).toInt());
    }

private:
    // Whether the index at path was read whole.
    bool read(const QString &path)
    {
        FOLRegularFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader reader(&file);
        ProjectNotesIndex index;
        // What an index that breaks off lists before it does stands.
        const bool known = readProjectNotesIndexXml(reader, index);
        for (auto it = index.cbegin(); it != index.cend(); ++it)
            m_listed.insert(it.key());
        return known && !reader.hasError();
    }

    QSet<int> m_listed;
    bool m_indexUnread = false;
};

struct Owners
{
    ItemFiles items;
    NoteFiles notes;
    // The files that the record of a save cut short puts in place: some may
    // be in place already, before the project file that lists them.
    QSet<QString> recorded;
};

// Whether the file of that name in the project's folder at relative is one
// that the project wrote.
bool ownsFile(const QString &relative, const QString &name, const OwnEntries &own, const Owners &owners)
{
    if (owners.recorded.contains(relative + QLatin1Char('/') + name))
        return true;
    const QString place = FOLSaveJournal::stagedPlace(name);
    if (!place.isEmpty())
        return own.staged.match(place).hasMatch();
    const QStringList names = ownBaseNames(name);
    if (matchesAny(own.files, names))
        return true;
    const auto any = [&names](const auto &owns) { return std::any_of(names.cbegin(), names.cend(), owns); };
    if (relative == QLatin1String("Files/Docs"))
        return any([&owners](const QString &each) { return owners.items.ownsDocsFile(each); });
    if (relative == QLatin1String("Files/ProjectNotes"))
        return any([&owners](const QString &each) { return owners.notes.owns(each); });
    return false;
}

// The writer's entries in the project's folder at relative (a folder of the
// writer's is named whole), added to others; a folder that cannot be listed
// is named too, as it may hold anything.
void addOthersIn(const QString &root, const QString &relative, const Owners &owners, QStringList *others)
{
    const OwnEntries *own = ownEntriesOf(relative);
    const QDir dir(root + QLatin1Char('/') + relative);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    if (!own || (entries.isEmpty() && !dir.isReadable())) {
        *others << relative;
        return;
    }
    for (const QFileInfo &entry : entries) {
        const QString path = relative + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            *others << path;
        } else if (entry.isDir()) {
            const bool snapshots =
                relative == QLatin1String("Snapshots") && owners.items.ownsSnapshots(entry.fileName());
            if (snapshots || own->folders.match(entry.fileName()).hasMatch())
                addOthersIn(root, path, owners, others);
            else
                *others << path;
        } else if (!ownsFile(relative, entry.fileName(), *own, owners)) {
            *others << path;
        }
    }
}

} // namespace

QStringList FOLProjectFolderFormat::othersInProject(const QString &folder)
{
    const QDir dir(folder);
    const QString projectFile = QFileInfo(findProjectFile(dir)).fileName();
    // Project files, and those kept as damaged, set aside as another
    // program's, or staged by a save.
    static const QRegularExpression projectFiles(
        QStringLiteral("\\A[^/]*\\.foliax(\\.[0-9]+)?(\\.other)?\\z"));
    static const QRegularExpression staged(QStringLiteral("\\A[^/]*\\.foliax\\z"));
    const QStringList recorded = FOLSaveJournal::recordedPlaces(folder);
    const Owners owners{ItemFiles(folder), NoteFiles(folder),
                        QSet<QString>(recorded.cbegin(), recorded.cend())};
    QStringList others;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (entry.isSymLink()) {
            others << name;
        } else if (entry.isDir()) {
            if (name == QLatin1String("Files") || name == QLatin1String("Settings") ||
                name == QLatin1String("Snapshots"))
                addOthersIn(folder, name, owners, &others);
            else
                others << name;
        } else if (const QString place = FOLSaveJournal::stagedPlace(name); !place.isEmpty()) {
            if (!staged.match(place).hasMatch())
                others << name;
        } else if (name != projectFile && name != leftOutSnapshotsFolderNoteName() &&
                   !matchesAny(projectFiles, ownBaseNames(name))) {
            others << name;
        }
    }
    return others;
}

QStringList FOLProjectFolderFormat::writersEntriesAmong(const QString &folder, const QStringList &entries)
{
    if (entries.isEmpty())
        return entries;
    const QStringList others = othersInProject(folder);
    std::unique_ptr<ItemFiles> items;
    // A folder the project writes is its own, though othersInProject names
    // one that cannot be listed, as it may hold anything.
    const auto projectsFolder = [&](const QString &path) {
        const QFileInfo info(QDir(folder).absoluteFilePath(path));
        if (!info.isDir() || info.isSymLink())
            return false;
        if (path.startsWith(QLatin1String("Snapshots/")) && path.count(QLatin1Char('/')) == 1) {
            if (!items)
                items = std::make_unique<ItemFiles>(folder);
            return items->ownsSnapshots(info.fileName());
        }
        return ownEntriesOf(path) != nullptr;
    };
    QStringList writers;
    for (const QString &entry : entries) {
        const QString path = QDir::cleanPath(entry);
        if (projectsFolder(path))
            continue;
        if (std::any_of(others.cbegin(), others.cend(), [&path](const QString &other) {
                return path == other || path.startsWith(other + QLatin1Char('/'));
            }))
            writers << entry;
    }
    return writers;
}

QString FOLProjectFolderFormat::placeTakenReason(const QString &folder)
{
    const QFileInfo place(folder);
    const QString shown = QDir::toNativeSeparators(place.absoluteFilePath());
    if (place.isSymLink() && !place.exists())
        return translate("%1 is a link to something that is not there, not a project. Only a project can be "
                         "replaced, so the link was left as it is. Choose another name for the project.")
            .arg(shown);
    if (place.isDir() && (!place.isReadable() || !place.isExecutable()))
        return translate(
                   "%1 is a folder whose contents cannot be read, so it cannot be told to be a project. "
                   "Only a project can be replaced, so the folder was left as it is. Choose another "
                   "name for the project.")
            .arg(shown);
    if (place.isDir() && placeTaken(folder) == PlaceTaken::ByProjectWithOthers) {
        const QStringList others = othersInProject(folder);
        QString text =
            translate("%1 is a project that also holds files that are not the project's: %2. A project put "
                      "there would replace the whole folder with them, so it was left as it is. Move those "
                      "files out of the folder first, or choose another name for the project.")
                .arg(shown, others.join(QStringLiteral(", ")));
        // Files of its own notes may be among them.
        const QString notes = QStringLiteral("Files/ProjectNotes/Note-");
        if (std::any_of(others.cbegin(), others.cend(),
                        [&notes](const QString &other) { return other.startsWith(notes); }) &&
            NoteFiles(folder).indexUnread())
            text += QLatin1Char(' ') +
                    translate("The list of the project's notes, %1, cannot be read: the notes' files among "
                              "them may be the project's own, but which notes it has is not known.")
                        .arg(QDir::toNativeSeparators(
                            QDir(place.absoluteFilePath())
                                .absoluteFilePath(QStringLiteral("Files/ProjectNotes/index.xml"))));
        return text;
    }
    if (place.isDir())
        return translate(
                   "%1 is a folder that holds other files, not a project. Only a project can be replaced, "
                   "so the folder was left as it is. Choose another name for the project.")
            .arg(shown);
    return translate(
               "%1 is a file, not a project. Only a project can be replaced, so the file was left as it "
               "is. Choose another name for the project.")
        .arg(shown);
}
