#ifndef POWERCUT_H
#define POWERCUT_H

#include "folapplicationoptions.h"
#include "folbackupdialog.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectfolders.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "saveleftovers.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <dlfcn.h>
#include <unistd.h>

// What a power cut may leave of an operation on a project, and whether the
// project opens as exactly before or exactly after it.
//
// A child makes the operation with the failing-calls library preloaded in its
// recording mode: the library writes down the folder as it stood when the
// operation began, then every call that changes what a disk keeps (names
// made, linked, renamed and removed, the bytes of each file after each
// change, each sync), in the order they were made. From that record the test
// rebuilds the folder as a disk may hold it after a cut that comes after any
// one of the calls, under two models:
//
// - strict (what POSIX promises, and no more): a file keeps the bytes it held
//   at its last fsync or fdatasync (or syncfs or sync), or holds its latest
//   bytes: each file on its own. A name made, linked, renamed or removed
//   since the last sync of its folder (of either folder, for a rename, which
//   is one step) may be lost, each on its own, in any combination with the
//   others, the rest replayed as made (a rename moves what its name holds
//   then): up to twelve changes still open every combination is built, past
//   that each one lost alone, each one kept alone, every prefix, none and
//   all, and a sample of the rest.
// - ext4 with data=ordered: name changes reach the disk in the order they
//   were made, each sync (of anything) making every earlier one durable: any
//   prefix of the changes since the last sync is kept, with the bytes not
//   yet synced either all kept or all lost.
//
// Each distinct folder is opened with the program's own open, and the
// projects an operation touches must read as exactly before it or exactly
// after it (the binder's items, titles and texts); once the operation said
// it succeeded, only after.
namespace {

const char *const ChildOption = "--power-cut-child";
const char *const OldText = "Sentence 0.";
const char *const NewText = "Sentence 1.";

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The child: argv[2] the operation, argv[3] the folder recorded, argv[4] a
// file or folder outside it that the operation reads (the file to import,
// the template, the copy the backup dialog made).
bool isPowerCutChild(int argc, char **argv)
{
    return argc >= 4 && qstrcmp(argv[1], ChildOption) == 0;
}

int runPowerCutChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    // "... over a copy": the same, where a copy stands already.
    const QString how = QString::fromLatin1(argv[2]).remove(QLatin1String(" over a copy"));
    const QString root = QString::fromLocal8Bit(argv[3]);
    const QString outside = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    const QString path = root + "/Novel.folia";
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    const auto mark = reinterpret_cast<void (*)(const char *)>(dlsym(RTLD_DEFAULT, "folfault_mark"));
    if (!arm || !mark)
        return 7; // the library was not preloaded
    const auto reported = [&](bool ok) {
        if (ok)
            mark("reported");
        return ok;
    };
    FOLProjectFolderFormat format;
    if (how == "finish") {
        // Recorded from the start, after the record of the save it finishes.
        mark("begin");
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        if (!reported(model != nullptr))
            return 3;
        model.reset();
        format.waitForBackgroundWrites();
        return 0;
    }
    if (how == "template" || how == "backup dialog") {
        arm(1);
        bool ok = false;
        if (how == "template") {
            std::unique_ptr<FOLProjectModel> made(
                format.openProjectFolder(root + "/New.folia", outside, nullptr));
            ok = reported(made != nullptr);
            made.reset();
        } else {
            ok = reported(FOLBackupDialog::copyFolder(outside, root + "/Backup.folia"));
        }
        format.waitForBackgroundWrites();
        arm(0);
        return ok ? 0 : 4;
    }

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return 3;
    const QModelIndex draft = model->draftFolderIndex();
    const QModelIndex scene = model->indexForIdentity(3);
    if (how == "one file") {
        FOLTextDocument *document = model->textDocument(scene);
        QTextCursor cursor(document);
        cursor.select(QTextCursor::Document);
        cursor.insertText(NewText);
        model->releaseDocument(document);
    } else if (how != "Duplicate" && how != "import" && !moveSceneText(model.get(), "Moved", NewText)) {
        return 5;
    }
    // The open's zipped copy of the project file is no part of the operation.
    format.waitForBackgroundWrites();
    ::sync();
    arm(1);
    bool ok = false;
    if (how == "close") {
        bool closedAsSaved = false;
        QObject::connect(model.get(), &FOLProjectModel::modifiedChanged,
                         [&](bool modified) { closedAsSaved = closedAsSaved || !modified; });
        model.reset();
        ok = reported(closedAsSaved);
    } else if (how == "waited" || how == "one file") {
        ok = reported(model->save());
    } else if (how == "background") {
        ok = reported(saveToTheEnd(model.get(), true));
    } else if (how == "Save As") {
        ok = reported(model->saveAs(root + "/Copy.folia"));
    } else if (how == "backup") {
        ok = reported(model->save(root + "/Copy.folia"));
        // The project keeps its changes unsaved: the program ends here, as
        // closing would save them.
        format.waitForBackgroundWrites();
        arm(0);
        std::_Exit(ok ? 0 : 4);
    } else if (how == "Duplicate") {
        ok = model->insertRows(scene.row() + 1, 1, draft) &&
             model->duplicateItem(scene, model->index(scene.row() + 1, 0, draft), false) &&
             reported(model->save());
    } else if (how == "import") {
        const QModelIndex research = model->researchFolderIndex();
        ok = model->importFiles({outside}, model->rowCount(research), research) && reported(model->save());
    }
    if (!ok)
        for (const QString &error : model ? model->saveErrors() : QStringList())
            say("error " + error);
    format.waitForBackgroundWrites();
    model.reset();
    format.waitForBackgroundWrites();
    arm(0);
    return ok ? 0 : 4;
}

// ---- The record, read back ----

struct Event
{
    int number = 0;
    char kind = 0;
    quint64 inode = 0;
    quint64 folder = 0;
    QByteArray name;
    quint64 folder2 = 0;
    QByteArray name2;
    unsigned flags = 0;
    quint64 inode2 = 0;
    QByteArray bytes; // W and F: the content; K: the text
};

bool readRecord(const QString &fileName, QList<Event> *events, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = fileName + ": " + file.errorString();
        return false;
    }
    const QByteArray all = file.readAll();
    int at = 0;
    while (at < all.size()) {
        const int end = all.indexOf('\n', at);
        if (end < 0) {
            *error = QStringLiteral("a cut line at byte %1").arg(at);
            return false;
        }
        const QList<QByteArray> fields = all.mid(at, end - at).split('\t');
        at = end + 1;
        Event event;
        event.number = fields.value(0).toInt();
        event.kind = fields.value(1).isEmpty() ? char(0) : fields.value(1).at(0);
        const auto number = [&](int i) { return fields.value(i).toULongLong(); };
        switch (event.kind) {
        case 'R':
        case 'T':
        case 'S':
            event.inode = number(2);
            break;
        case 'D':
        case 'C':
        case 'M':
        case 'L':
        case 'U':
            event.inode = number(2);
            event.folder = number(3);
            event.name = fields.value(4);
            break;
        case 'F':
        case 'W': {
            event.inode = number(2);
            const int sizeField = event.kind == 'F' ? 5 : 3;
            if (event.kind == 'F') {
                event.folder = number(3);
                event.name = fields.value(4);
            }
            const int size = fields.value(sizeField).toInt();
            event.bytes = all.mid(at, size);
            at += size;
            break;
        }
        case 'N':
            event.inode = number(2);
            event.folder = number(3);
            event.name = fields.value(4);
            event.folder2 = number(5);
            event.name2 = fields.value(6);
            event.flags = fields.value(7).toUInt();
            event.inode2 = number(8);
            break;
        case 'K':
            event.bytes = fields.value(2);
            break;
        case 'A':
            break;
        default:
            *error = QStringLiteral("an unknown event: %1").arg(QString::fromUtf8(fields.join(' ')));
            return false;
        }
        events->append(event);
    }
    return true;
}

// A folder as a disk may hold it: every path below the root, with the
// content of each file (a folder's is null).
using Tree = QMap<QString, QByteArray>;

QByteArray digestOf(const Tree &tree)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        hash.addData(it.key().toUtf8());
        hash.addData(it.value().isNull() ? QByteArray("/", 1) : QByteArray("=", 1));
        hash.addData(QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1));
    }
    return hash.result();
}

// The calls of a record, replayed on files and folders known by number.
class Replay
{
public:
    bool load(const QList<Event> &events, QString *error);
    int size() const { return m_events.size(); }
    const Event &event(int i) const { return m_events.at(i); }
    // The first event the cuts come after (the first of the operation).
    int firstCut() const { return m_firstCut; }
    void setFirstCut(int index) { m_firstCut = index; }
    int markAt(const QByteArray &text) const;
    QString describe(int i) const;

    // Every folder a cut after event cut may leave, with the model that
    // gives it ("strict", "ordered").
    struct CutState
    {
        Tree tree;
        QString model;
        QStringList lost; // what of the changes made did not reach the disk
    };
    QList<CutState> statesAfter(int cut) const;
    // Everything made durable: as the folder stands after event cut.
    Tree treeAfter(int cut) const;

private:
    struct Object
    {
        bool folder = false;
        QList<QPair<int, QByteArray>> contents; // (event index, bytes)
        QList<int> syncs;                       // event indices
    };
    // A name change: the event index, the folders it touches.
    struct Change
    {
        int index = 0;
        int folder = -1;
        int folder2 = -1;
    };
    QString describeNow(int i, const QHash<int, QPair<int, QByteArray>> &places) const;
    QByteArray contentAt(int object, int index) const;
    QByteArray syncedContentAt(int object, int index) const;
    Tree build(int cut, const QVector<bool> &applied, const QVector<bool> &lost,
               const QList<int> &dataObjects) const;

    QList<Event> m_events;
    int m_firstCut = 0;
    int m_root = -1;
    QString m_rootPath;
    QVector<Object> m_objects;
    // Per event: the object it names (its inode as it stood then), and for
    // N and the folder events, the folders.
    QVector<int> m_object, m_folder, m_folder2, m_object2;
    QHash<int, QMap<QByteArray, int>> m_initial; // folder -> name -> object
    QList<Change> m_changes;
    QList<int> m_allSyncs; // A events
    QList<int> m_anySyncs; // A and S events
    QStringList m_descriptions;
    QHash<int, QString> m_lastPath; // a file's last name, for messages
};

bool Replay::load(const QList<Event> &events, QString *error)
{
    m_events = events;
    QHash<quint64, int> live;
    const auto fresh = [&](quint64 inode, bool folder) {
        Object object;
        object.folder = folder;
        m_objects.append(object);
        live[inode] = m_objects.size() - 1;
        return m_objects.size() - 1;
    };
    const auto known = [&](quint64 inode) { return live.value(inode, -1); };
    QHash<int, QPair<int, QByteArray>> places; // object -> its folder and name
    m_object.fill(-1, events.size());
    m_folder.fill(-1, events.size());
    m_folder2.fill(-1, events.size());
    m_object2.fill(-1, events.size());
    for (int i = 0; i < events.size(); ++i) {
        const Event &event = events.at(i);
        switch (event.kind) {
        case 'R':
            m_root = fresh(event.inode, true);
            m_object[i] = m_root;
            m_rootPath = QString::fromUtf8(event.bytes);
            break;
        case 'D':
        case 'F': {
            const int parent = known(event.folder);
            int object = known(event.inode);
            if (object < 0)
                object = fresh(event.inode, event.kind == 'D');
            if (event.kind == 'F' && m_objects[object].contents.isEmpty())
                m_objects[object].contents.append({-1, event.bytes});
            if (parent < 0) {
                *error = QStringLiteral("a picture entry %1 in an unknown folder").arg(QString(event.name));
                return false;
            }
            m_initial[parent][event.name] = object;
            m_object[i] = object;
            break;
        }
        case 'T':
            m_object[i] = fresh(event.inode, false);
            break;
        case 'W': {
            int object = known(event.inode);
            if (object < 0 || m_objects[object].folder)
                object = fresh(event.inode, false);
            m_objects[object].contents.append({i, event.bytes});
            m_object[i] = object;
            break;
        }
        case 'S': {
            const int object = known(event.inode);
            if (object >= 0)
                m_objects[object].syncs.append(i);
            m_object[i] = object;
            m_anySyncs.append(i);
            break;
        }
        case 'A':
            m_allSyncs.append(i);
            m_anySyncs.append(i);
            break;
        case 'C':
        case 'M':
        case 'L':
        case 'U':
        case 'N': {
            m_folder[i] = known(event.folder);
            if (event.kind == 'N')
                m_folder2[i] = known(event.folder2);
            if (event.kind == 'C' || event.kind == 'M')
                m_object[i] = fresh(event.inode, event.kind == 'M');
            else
                m_object[i] = known(event.inode);
            if (event.kind == 'N' && event.inode2)
                m_object2[i] = known(event.inode2);
            if (m_object[i] < 0 || m_folder[i] < 0 || (event.kind == 'N' && m_folder2[i] < 0)) {
                *error = QStringLiteral("event %1 names what the record does not know: %2")
                             .arg(event.number)
                             .arg(describeNow(i, places));
                return false;
            }
            m_changes.append({i, m_folder[i], m_folder2[i]});
            break;
        }
        default:
            break;
        }
        m_descriptions << describeNow(i, places);
        if (QByteArray("DFCML").contains(event.kind) && m_object[i] >= 0)
            places[m_object[i]] = {known(event.folder), event.name};
        else if (event.kind == 'N')
            places[m_object[i]] = {m_folder2[i], event.name2};
    }
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        QString path = QString::fromUtf8(it.value().second);
        for (int folder = it.value().first; folder >= 0 && folder != m_root && places.contains(folder);
             folder = places.value(folder).first)
            path = QString::fromUtf8(places.value(folder).second) + QLatin1Char('/') + path;
        m_lastPath.insert(it.key(), path);
    }
    if (m_root < 0) {
        *error = QStringLiteral("no picture of the folder");
        return false;
    }
    return true;
}

int Replay::markAt(const QByteArray &text) const
{
    for (int i = 0; i < m_events.size(); ++i) {
        if (m_events.at(i).kind == 'K' && m_events.at(i).bytes == text)
            return i;
    }
    return -1;
}

QString Replay::describe(int i) const
{
    return m_descriptions.value(i);
}

QString Replay::describeNow(int i, const QHash<int, QPair<int, QByteArray>> &places) const
{
    const std::function<QString(int)> pathOf = [&](int object) -> QString {
        if (object == m_root)
            return QString();
        if (!places.contains(object))
            return QStringLiteral("(unnamed)");
        const auto place = places.value(object);
        return pathOf(place.first) + QLatin1Char('/') + QString::fromUtf8(place.second);
    };
    const auto in = [&](int folder, const QByteArray &name) {
        return (folder >= 0 ? pathOf(folder) : QStringLiteral("(elsewhere)")) + QLatin1Char('/') +
               QString::fromUtf8(name);
    };
    const Event &event = m_events.at(i);
    const int object = m_object.at(i);
    switch (event.kind) {
    case 'W':
        return QStringLiteral("a write of %1 (%2 bytes now)").arg(pathOf(object)).arg(event.bytes.size());
    case 'S':
        return QStringLiteral("a sync of %1").arg(object >= 0 ? pathOf(object) : QStringLiteral("a file"));
    case 'A':
        return QStringLiteral("a sync of the file system");
    case 'T':
        return QStringLiteral("a new unnamed file");
    case 'K':
        return QStringLiteral("the program's \"%1\"").arg(QString(event.bytes));
    case 'N':
        return QStringLiteral("a rename of %1 to %2%3")
            .arg(in(m_folder.at(i), event.name), in(m_folder2.at(i), event.name2),
                 event.flags & RENAME_EXCHANGE ? QStringLiteral(", exchanged") : QString());
    case 'C':
        return QStringLiteral("a new file %1").arg(in(m_folder.at(i), event.name));
    case 'M':
        return QStringLiteral("a new folder %1").arg(in(m_folder.at(i), event.name));
    case 'L':
        return QStringLiteral("a link of %1 as %2").arg(pathOf(object), in(m_folder.at(i), event.name));
    case 'U':
        return QStringLiteral("a removal of %1").arg(in(m_folder.at(i), event.name));
    default:
        return QStringLiteral("the picture of the folder");
    }
}

QByteArray Replay::contentAt(int object, int index) const
{
    QByteArray content("");
    for (const auto &each : m_objects.at(object).contents) {
        if (each.first > index)
            break;
        content = each.second;
    }
    return content;
}

QByteArray Replay::syncedContentAt(int object, int index) const
{
    int synced = -1;
    for (int each : m_objects.at(object).syncs) {
        if (each <= index)
            synced = each;
    }
    for (int each : m_allSyncs) {
        if (each <= index)
            synced = std::max(synced, each);
    }
    return contentAt(object, synced);
}

Tree Replay::build(int cut, const QVector<bool> &applied, const QVector<bool> &lost,
                   const QList<int> &dataObjects) const
{
    QHash<int, QMap<QByteArray, int>> entries = m_initial;
    for (int c = 0; c < m_changes.size() && m_changes.at(c).index <= cut; ++c) {
        if (!applied.at(c))
            continue;
        const int i = m_changes.at(c).index;
        const Event &event = m_events.at(i);
        switch (event.kind) {
        case 'C':
        case 'M':
        case 'L':
            entries[m_folder[i]][event.name] = m_object[i];
            break;
        case 'U':
            entries[m_folder[i]].remove(event.name);
            break;
        case 'N': {
            // A rename moves what the name holds in this state: when an
            // earlier change was lost, that may be another file than the one
            // the program moved, or nothing.
            QMap<QByteArray, int> &from = entries[m_folder[i]];
            QMap<QByteArray, int> &to = entries[m_folder2[i]];
            const int moved = from.value(event.name, -1);
            if (event.flags & RENAME_EXCHANGE) {
                const int other = to.value(event.name2, -1);
                if (moved >= 0 && other >= 0) {
                    to[event.name2] = moved;
                    from[event.name] = other;
                }
            } else if (moved >= 0 && !(m_folder[i] == m_folder2[i] && event.name == event.name2)) {
                from.remove(event.name);
                to[event.name2] = moved;
            }
            break;
        }
        }
    }
    Tree tree;
    QSet<int> visited;
    std::function<void(int, const QString &)> walk = [&](int folder, const QString &path) {
        if (visited.contains(folder))
            return;
        visited.insert(folder);
        const QMap<QByteArray, int> names = entries.value(folder);
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            const QString child = path + QLatin1Char('/') + QString::fromUtf8(it.key());
            const int object = it.value();
            if (m_objects.at(object).folder) {
                tree.insert(child, QByteArray());
                walk(object, child);
            } else {
                const int data = dataObjects.indexOf(object);
                const QByteArray bytes =
                    data >= 0 && lost.at(data) ? syncedContentAt(object, cut) : contentAt(object, cut);
                tree.insert(child, bytes.isNull() ? QByteArray("") : bytes);
            }
        }
    };
    walk(m_root, QString());
    return tree;
}

Tree Replay::treeAfter(int cut) const
{
    QVector<bool> all(m_changes.size(), true);
    return build(cut, all, {}, {});
}

QList<Replay::CutState> Replay::statesAfter(int cut) const
{
    QList<CutState> states;
    // The changes made by then, and which of them may still be lost.
    int made = 0;
    while (made < m_changes.size() && m_changes.at(made).index <= cut)
        ++made;
    const auto syncedAfter = [&](const QList<int> &syncs, int from) {
        return std::any_of(syncs.cbegin(), syncs.cend(), [&](int s) { return s > from && s <= cut; });
    };
    QList<int> openStrict, openOrdered;
    for (int c = 0; c < made; ++c) {
        const Change &change = m_changes.at(c);
        bool settled = syncedAfter(m_allSyncs, change.index);
        for (int folder : {change.folder, change.folder2}) {
            if (folder >= 0)
                settled = settled || syncedAfter(m_objects.at(folder).syncs, change.index);
        }
        if (!settled)
            openStrict << c;
        if (!syncedAfter(m_anySyncs, change.index))
            openOrdered << c;
    }
    // Files whose latest bytes are not yet synced, among those that have a name.
    QSet<int> named;
    for (auto it = m_initial.cbegin(); it != m_initial.cend(); ++it) {
        for (int object : it.value())
            named.insert(object);
    }
    for (int c = 0; c < made; ++c)
        named.insert(m_object.at(m_changes.at(c).index));
    QList<int> dataObjects;
    for (int object : qAsConst(named)) {
        if (!m_objects.at(object).folder && contentAt(object, cut) != syncedContentAt(object, cut))
            dataObjects << object;
    }
    std::sort(dataObjects.begin(), dataObjects.end());

    // Strict: each open change and each unsynced file, kept or lost.
    const int changes = openStrict.size();
    const int pieces = changes + dataObjects.size();
    QSet<QVector<bool>> choices; // true: lost
    const auto add = [&](const QVector<bool> &lost) { choices.insert(lost); };
    if (pieces <= 12) {
        for (int mask = 0; mask < (1 << pieces); ++mask) {
            QVector<bool> lost(pieces);
            for (int b = 0; b < pieces; ++b)
                lost[b] = mask & (1 << b);
            add(lost);
        }
    } else {
        add(QVector<bool>(pieces, false));
        add(QVector<bool>(pieces, true));
        for (int b = 0; b < pieces; ++b) {
            QVector<bool> one(pieces, false);
            one[b] = true;
            add(one);
            QVector<bool> allBut(pieces, true);
            allBut[b] = false;
            add(allBut);
        }
        for (int kept = 0; kept <= changes; ++kept) {
            for (bool dataLost : {false, true}) {
                QVector<bool> prefix(pieces, dataLost);
                for (int b = 0; b < changes; ++b)
                    prefix[b] = b >= kept;
                add(prefix);
            }
        }
        QRandomGenerator random(quint32(cut) * 7919u + 13u);
        for (int n = 0; n < 256; ++n) {
            QVector<bool> lost(pieces);
            for (int b = 0; b < pieces; ++b)
                lost[b] = random.bounded(2) == 1;
            add(lost);
        }
    }
    for (const QVector<bool> &lost : qAsConst(choices)) {
        QVector<bool> applied(m_changes.size(), true);
        for (int b = 0; b < changes; ++b)
            applied[openStrict.at(b)] = !lost.at(b);
        QStringList what;
        for (int b = 0; b < pieces; ++b) {
            if (lost.at(b))
                what << (b < changes ? describe(m_changes.at(openStrict.at(b)).index)
                                     : QStringLiteral("the latest bytes of %1")
                                           .arg(m_lastPath.value(dataObjects.at(b - changes))));
        }
        states.append({build(cut, applied, lost.mid(changes), dataObjects), QStringLiteral("strict"), what});
    }

    // Ordered: a prefix of the open changes, unsynced bytes all kept or all lost.
    for (int kept = 0; kept <= openOrdered.size(); ++kept) {
        QVector<bool> applied(m_changes.size(), true);
        for (int b = kept; b < openOrdered.size(); ++b)
            applied[openOrdered.at(b)] = false;
        QStringList what;
        if (kept < openOrdered.size())
            what << QStringLiteral("every change from %1 on")
                        .arg(describe(m_changes.at(openOrdered.at(kept)).index));
        for (bool dataLost : {false, true})
            states.append(
                {build(cut, applied, QVector<bool>(dataObjects.size(), dataLost), dataObjects),
                 QStringLiteral("ordered"),
                 dataLost && !dataObjects.isEmpty() ? what + QStringList{"every unsynced byte"} : what});
    }
    return states;
}

// The folder as it stands on disk, read as a Tree; the pieces of paths
// left out are those the recording leaves out.
Tree treeOnDisk(const QString &root, const QStringList &skipped)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (std::any_of(skipped.cbegin(), skipped.cend(), [&](const QString &s) { return path.contains(s); }))
            continue;
        const QString relative = path.mid(root.size());
        if (it.fileInfo().isDir()) {
            tree.insert(relative, QByteArray());
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            tree.insert(relative, bytes.isNull() ? QByteArray("") : bytes);
        }
    }
    return tree;
}

bool writeTree(const Tree &tree, const QString &root)
{
    if (!QDir().mkpath(root))
        return false;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        const QString path = root + it.key();
        if (it.value().isNull()) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// Runs an operation in a child under the recording library, and checks
// every folder a power cut during or after it may leave.
class PowerCutFixture
{
public:
    // The project the operations start from, and what they read from
    // outside the folder recorded.
    void init();
    // The operation (see runChild), the projects it touches (folders under
    // the recorded one), and for "finish" the move of the save before which
    // a crash stopped it.
    void check(const QString &how, const QStringList &projects, int stoppedAt = 0);

private:
    // The projects at the paths (relative to the root) as the program's own
    // open reads them: for each, "absent", why it did not open, or every
    // item of the binder with its title and text.
    QString projectsIn(const QString &root, const QStringList &projects);
    bool runChild(const QString &how, const QString &root, const QString &outside, const QString &record,
                  const QHash<QString, QString> &extra, int *exitCode);

    QTemporaryDir m_dir;
    QString m_base;
    QString m_library;
    QString m_template;
    QString m_backupCopy;
    QString m_imported;
    FOLProjectFolderFormat m_format;
};

inline void PowerCutFixture::init()
{
    QVERIFY(m_dir.isValid());
    // Thousands of folders are opened: what an open says in passing is noise.
    QLoggingCategory::setFilterRules("default.debug=false");
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
    m_library = qEnvironmentVariable("FOLIANTER_FAILING_CALLS");
    if (m_library.isEmpty())
        m_library = QCoreApplication::applicationDirPath() + "/../support/libfolfailingcalls.so";
    QVERIFY2(QFileInfo(m_library).isFile(), qPrintable(m_library));
    m_library = QFileInfo(m_library).absoluteFilePath();

    // Draft > Scene with a sentence, and a note in Research beside it.
    m_base = m_dir.filePath("Base.folia");
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(m_base, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(3);
    model->setTitle(scene, "Scene");
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor(document).insertText(OldText);
    model->releaseDocument(document);
    QVERIFY(model->save());

    // What the operations that read from outside the folder read: a
    // template, and the copy with unsaved changes that the backup dialog
    // makes first (of another copy of the project: closing saves).
    m_template = m_dir.filePath("Novel.foliatemplate");
    QVERIFY(model->saveAsTemplate(m_template));
    model.reset();
    m_format.waitForBackgroundWrites();
    const QString other = m_dir.filePath("Other.folia");
    QVERIFY(QDir().mkpath(other));
    QVERIFY(copyDirectoryRecursively(m_base, other));
    model.reset(m_format.openProjectFolder(other, QString(), nullptr));
    QVERIFY(model);
    m_backupCopy = m_dir.filePath("Staging/Novel.folia");
    QVERIFY(QDir().mkpath(m_dir.filePath("Staging")));
    QVERIFY(moveSceneText(model.get(), "Moved", NewText));
    QVERIFY(model->save(m_backupCopy));
    model.reset();
    m_format.waitForBackgroundWrites();
    m_imported = m_dir.filePath("Clipping.txt");
    QFile clipping(m_imported);
    QVERIFY(clipping.open(QIODevice::WriteOnly));
    clipping.write("An imported clipping.\n");
}

inline QString PowerCutFixture::projectsIn(const QString &root, const QStringList &projects)
{
    QStringList said;
    for (const QString &name : projects) {
        const QString path = root + "/" + name;
        if (!QFileInfo::exists(path)) {
            said << name + ": absent";
            continue;
        }
        if (!QFileInfo::exists(path + "/project.foliax")) {
            said
                << name + ": no project file, holding " +
                       QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(",");
            continue;
        }
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        if (!model) {
            said << name + ": not opened: " + m_format.lastError();
            continue;
        }
        QStringList items;
        std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                items << QString(depth * 2, QLatin1Char(' ')) + model->title(index) + ": " +
                             model->plainText(index).trimmed();
                walk(index, depth + 1);
            }
        };
        walk(QModelIndex(), 0);
        const QStringList left = saveLeftovers(path);
        model.reset();
        m_format.waitForBackgroundWrites();
        said << name + ":\n" + items.join("\n") + (left.isEmpty() ? "" : "\nleft over: " + left.join(", "));
    }
    return said.join("\n");
}

inline bool PowerCutFixture::runChild(const QString &how, const QString &root, const QString &outside,
                                      const QString &record, const QHash<QString, QString> &extra,
                                      int *exitCode)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", m_library);
    environment.insert("FOLFAULT_UNDER", root);
    // The search index and the lock are no part of what is kept.
    environment.insert("FOLFAULT_SKIP", "search.indexes:user.lock");
    environment.insert("FOLFAULT_RECORD", record);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments{ChildOption, how, root};
    if (!outside.isEmpty())
        arguments << outside;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit)
        return false;
    *exitCode = child.exitCode();
    return true;
}

inline void PowerCutFixture::check(const QString &how, const QStringList &projects, int stoppedAt)
{
    QElapsedTimer clock;
    clock.start();
    const QString work = m_dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_').remove(','));
    QDir(work).removeRecursively();
    const QString root = work + "/root";
    QVERIFY(QDir().mkpath(root + "/Novel.folia"));
    QVERIFY(copyDirectoryRecursively(m_base, root + "/Novel.folia"));
    if (how.endsWith(" over a copy")) {
        QVERIFY(QDir().mkpath(root + "/Copy.folia"));
        QVERIFY(copyDirectoryRecursively(m_base, root + "/Copy.folia"));
    }
    const QString record = work + "/record";
    const QString outside = how == "import"          ? m_imported
                            : how == "template"      ? m_template
                            : how == "backup dialog" ? m_backupCopy
                                                     : QString();
    int exitCode = -1;
    if (how == "finish") {
        // A waited save that a crash stops before its move, recorded; then
        // the open that finishes it, recorded after it.
        QVERIFY(runChild(
            "waited", root, QString(), record,
            {{"FOLFAULT_CALLS", "rename,renameat,renameat2"}, {"FOLFAULT_EXIT", QString::number(stoppedAt)}},
            &exitCode));
        if (exitCode == 0)
            QSKIP("the save makes fewer moves");
        QCOMPARE(exitCode, 86);
        QVERIFY(runChild("finish", root, QString(), record,
                         {{"FOLFAULT_RECORD_APPEND", "1"}, {"FOLFAULT_ARMED", "1"}}, &exitCode));
    } else {
        QVERIFY(runChild(how, root, outside, record, {}, &exitCode));
    }
    QCOMPARE(exitCode, 0);

    QList<Event> events;
    QString error;
    QVERIFY2(readRecord(record, &events, &error), qPrintable(error));
    Replay replay;
    QVERIFY2(replay.load(events, &error), qPrintable(error));
    const int reported = replay.markAt("reported");
    QVERIFY(reported > 0);
    int first = 0;
    while (first < replay.size() && QByteArray("RDF").contains(replay.event(first).kind))
        ++first;
    if (how == "finish")
        first = replay.markAt("begin");
    QVERIFY(first > 0);

    // The record holds every change: replayed whole, it gives the folder as
    // the operation left it.
    const QStringList skipped{"search.indexes", "user.lock"};
    const Tree finalTree = replay.treeAfter(replay.size() - 1);
    const Tree onDisk = treeOnDisk(root, skipped);
    if (finalTree != onDisk) {
        QStringList differing;
        for (const QString &path : (QSet<QString>(finalTree.keyBegin(), finalTree.keyEnd()) +
                                    QSet<QString>(onDisk.keyBegin(), onDisk.keyEnd()))) {
            if (finalTree.value(path, "?") != onDisk.value(path, "?"))
                differing << path;
        }
        QFAIL(qPrintable("the record misses calls; replayed, these differ: " + differing.join(", ")));
    }

    const QString scratch = work + "/state";
    // An open reads its project's folder and nothing beside it: states that
    // differ only elsewhere (in a copy's staging folder) read the same.
    const auto projectParts = [&](const Tree &tree) {
        Tree parts;
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            for (const QString &project : projects) {
                if (it.key() == "/" + project || it.key().startsWith("/" + project + "/"))
                    parts.insert(it.key(), it.value());
            }
        }
        return parts;
    };
    const auto projectsOf = [&](const Tree &tree) {
        QDir(scratch).removeRecursively();
        if (!writeTree(tree, scratch))
            return QStringLiteral("could not be written");
        return projectsIn(scratch, projects);
    };
    const QString before = projectsOf(replay.treeAfter(first - 1));
    const QString after = projectsOf(finalTree);
    QVERIFY2(before != after || how == "finish", qPrintable(before));
    // The finished save is after; the stopped save before.
    const QString expectedAfter = after;
    QString older = before;
    if (how == "finish")
        older = projectsOf(replay.treeAfter(0));

    QHash<QByteArray, QString> seen;
    int states = 0;
    QStringList whileRunning, afterSuccess;
    QMap<QString, QSet<QByteArray>> failing; // by model and moment: the distinct folders
    for (int cut = first - 1; cut < replay.size(); ++cut) {
        for (const auto &state : replay.statesAfter(cut)) {
            ++states;
            const Tree parts = projectParts(state.tree);
            const QByteArray digest = digestOf(parts);
            if (!seen.contains(digest))
                seen.insert(digest, projectsOf(parts));
            const QString found = seen.value(digest);
            const bool saidSo = cut >= reported;
            if (found == expectedAfter || (!saidSo && found == older))
                continue;
            failing[state.model + (saidSo ? " after success" : " while it ran")].insert(digest);
            QStringList &samples = saidSo ? afterSuccess : whileRunning;
            if (samples.size() < 2)
                samples << QStringLiteral("a cut after call %1 (%2), %3, %4, losing %5:\n%6")
                               .arg(cut - first + 1)
                               .arg(replay.describe(cut), state.model,
                                    saidSo ? QStringLiteral("after it said it succeeded")
                                           : QStringLiteral("while it ran"),
                                    state.lost.isEmpty() ? QStringLiteral("nothing") : state.lost.join("; "),
                                    found);
        }
    }
    qInfo("%d calls, %d states, %d of them distinct in the projects, opened in %lld ms",
          replay.size() - first, states, int(seen.size()), clock.elapsed());
    QStringList counts;
    for (auto it = failing.cbegin(); it != failing.cend(); ++it)
        counts << QStringLiteral("%1 %2").arg(it.value().size()).arg(it.key());
    const QString failures = (afterSuccess + whileRunning).join("\n\n");
    if (!failures.isEmpty())
        qInfo("distinct states neither before nor after: %s\n%s", qPrintable(counts.join("; ")),
              qPrintable(failures));
    QVERIFY2(failures.isEmpty(),
             qPrintable(QStringLiteral("states neither before nor after (%1):\n").arg(counts.join("; ")) +
                        failures + "\n\nbefore:\n" + older + "\n\nafter:\n" + expectedAfter));
}

} // namespace

#endif // POWERCUT_H
