#include "earlierprojects.h"
#include "folkeptversiontitle.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "saveleftovers.h"
#include "typingintoprojects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

// Two programs with one project open: what a save keeps of the other's
// (its version of a text both changed, a text it added, a text it emptied
// from the Trash that this window changed) carries one title, the one it is
// told by, wherever the writer meets it: in the box, in the binder, in the
// project file, and in the binder once the project is opened again. The
// writer is told of it once, in one box.
class tst_KeptVersionTitles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whatASaveKeptHasOneTitleEverywhere_data();
    void whatASaveKeptHasOneTitleEverywhere();
    void whatASaveKeptIsToldOnce_data();
    void whatASaveKeptIsToldOnce();
    void aVersionHasOneTitleInBothProgramsAndAfterAReopen_data();
    void aVersionHasOneTitleInBothProgramsAndAfterAReopen();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

namespace {

// What the other program does before this window saves: changes the text
// this window changes too ("Scene"), adds a text ("Lighthouse") besides,
// empties "Scene" from the Trash, or changes "Harbour" too.
const char *const OtherDid[] = {"changed a text", "added a text", "deleted a text from the Trash",
                                "changed two texts"};

// Every item of the binder by its ID, with its title as the binder shows it.
QHash<int, QString> binderTitles(FOLProjectModel *model)
{
    QHash<int, QString> titles;
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            titles.insert(model->identity(index), index.data().toString());
            walk(index);
        }
    };
    walk(QModelIndex());
    return titles;
}

// Every item the project file lists, by its ID, with its title there.
QHash<int, QString> projectFileTitles(const QString &path)
{
    QHash<int, QString> titles;
    QFile file(findProjectFile(QDir(path)));
    if (!file.open(QIODevice::ReadOnly))
        return titles;
    QXmlStreamReader reader(&file);
    int ID = -1;
    while (!reader.atEnd()) {
        if (!reader.readNextStartElement())
            continue;
        if (reader.name() == QLatin1String("BinderItem"))
            ID = reader.attributes().value(QLatin1String("ID")).toInt();
        else if (reader.name() == QLatin1String("Title") && ID >= 0)
            titles.insert(std::exchange(ID, -1), reader.readElementText());
    }
    return titles;
}

// How many items hold the title.
int holding(const QHash<int, QString> &titles, const QString &title)
{
    int count = 0;
    for (const QString &each : titles)
        count += each == title;
    return count;
}

void typeIn(FOLProjectModel *model, int ID, const QString &words)
{
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(ID));
    typeAtEnd(document, words);
    model->releaseDocument(document);
}

// Two programs on one project that holds "Scene" (item 3) and "Harbour",
// each with its words: this window has the texts it changes open, and the
// other does what a row asks of it and saves.
struct TwoPrograms
{
    bool thisEarlier = false;
    bool otherEarlier = false;
    QString path;
    int harbour = -1;
    FOLProjectFolderFormat formats[2];
    std::unique_ptr<FOLProjectModel> own;
    std::unique_ptr<FOLProjectModel> other;
    QList<FOLTextDocument *> held;

    ~TwoPrograms()
    {
        for (FOLTextDocument *document : qAsConst(held))
            own->releaseDocument(document);
    }

    bool open(const QString &folder)
    {
        path = folder;
        useEarlierProjects(true);
        {
            FOLProjectFolderFormat format;
            std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
            if (!made)
                return false;
            const QModelIndex draft = made->draftFolderIndex();
            if (!made->insertRows(made->rowCount(draft), 1, draft))
                return false;
            const QModelIndex item = made->index(made->rowCount(draft) - 1, 0, draft);
            made->setTitle(item, QStringLiteral("Harbour"));
            made->setTitle(made->indexForIdentity(3), QStringLiteral("Scene"));
            harbour = made->identity(item);
            typeIn(made.get(), 3, QStringLiteral("The ferry left at dawn."));
            typeIn(made.get(), harbour, QStringLiteral("Gulls over the harbour."));
            if (!made->save(true))
                return false;
        }
        useEarlierProjects(thisEarlier);
        own.reset(formats[0].openProjectFolder(path, QString(), nullptr));
        useEarlierProjects(otherEarlier);
        other.reset(formats[1].openProjectFolder(path, QString(), nullptr));
        return own && other;
    }

    // This window types into the texts it changes; the other does what it
    // did, and saves.
    bool otherSaves(const QString &did)
    {
        useEarlierProjects(thisEarlier);
        held << own->textDocument(own->indexForIdentity(3));
        if (did == QLatin1String("changed two texts"))
            held << own->textDocument(own->indexForIdentity(harbour));
        for (FOLTextDocument *document : qAsConst(held))
            typeAtEnd(document, QStringLiteral(" Ours."));
        useEarlierProjects(otherEarlier);
        if (did == QLatin1String("deleted a text from the Trash"))
            return other->moveToTrash({other->indexForIdentity(3)}) && other->emptyTrash();
        typeIn(other.get(), 3, QStringLiteral(" Theirs."));
        if (did == QLatin1String("changed two texts"))
            typeIn(other.get(), harbour, QStringLiteral(" Theirs."));
        if (did == QLatin1String("added a text")) {
            const QModelIndex draft = other->draftFolderIndex();
            if (!other->insertRows(other->rowCount(draft), 1, draft))
                return false;
            const QModelIndex added = other->index(other->rowCount(draft) - 1, 0, draft);
            other->setTitle(added, QStringLiteral("Lighthouse"));
            typeIn(other.get(), other->identity(added), QStringLiteral("A light on the cape."));
        }
        return other->save(true);
    }
};

} // namespace

void tst_KeptVersionTitles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text();
        return QMessageBox::Ok;
    });
}

void tst_KeptVersionTitles::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    useEarlierProjects(false);
}

void tst_KeptVersionTitles::whatASaveKeptHasOneTitleEverywhere_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<QString>("did");
    QTest::addColumn<QString>("where"); // where the title is read
    // The titles a version would take are held already by versions kept
    // at earlier saves of the same second, here and by the other program.
    QTest::addColumn<bool>("taken");

    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const char *did : OtherDid) {
                for (const char *where :
                     {"the box", "the binder", "the project file", "the reopened binder"}) {
                    for (const bool taken : {false, true}) {
                        // A text emptied from the Trash is kept as itself.
                        if (taken && QByteArray(did).contains("Trash"))
                            continue;
                        QTest::addRow("this the %s, the other the %s, which %s; read in %s%s",
                                      thisEarlier ? "earlier build" : "main program",
                                      otherEarlier ? "earlier build" : "main program", did, where,
                                      taken ? ", its titles taken already" : "")
                            << thisEarlier << otherEarlier << QString::fromLatin1(did)
                            << QString::fromLatin1(where) << taken;
                    }
                }
            }
        }
    }
}

// Whatever the save kept of the other program's is named after the text it
// is of, and by one title that no other item holds: the box names it so,
// the binder shows it so, the project file lists it so under its ID, and
// the project opened again shows it so.
void tst_KeptVersionTitles::whatASaveKeptHasOneTitleEverywhere()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(QString, did);
    QFETCH(QString, where);
    QFETCH(bool, taken);

    TwoPrograms programs;
    programs.thisEarlier = thisEarlier;
    programs.otherEarlier = otherEarlier;
    QVERIFY(programs.open(m_dir->filePath(QStringLiteral("Novel.folia"))));
    QVERIFY(programs.otherSaves(did));
    FOLProjectModel *own = programs.own.get();
    useEarlierProjects(thisEarlier);

    // The texts it keeps a version of, by ID, with their titles.
    QHash<int, QString> versionsOf{{3, QStringLiteral("Scene")}};
    if (did == QLatin1String("changed two texts"))
        versionsOf.insert(programs.harbour, QStringLiteral("Harbour"));
    if (taken) {
        // Both names the other's version of "Scene" would take, held by
        // versions kept earlier, in the Research.
        const QString file = QDir(docsPathOf(programs.path)).filePath(documentFileName(3, 0));
        const QStringList names = FOLKeptVersionTitle::titles(
            QStringLiteral("Scene"), QFileInfo(file).lastModified(), FOLKeptVersionTitle::Whose::Other);
        QCOMPARE(names.size(), 2);
        const QModelIndex research = own->researchFolderIndex();
        for (const QString &name : names) {
            QVERIFY(own->insertRows(own->rowCount(research), 1, research));
            own->setTitle(own->index(own->rowCount(research) - 1, 0, research), name);
        }
    }
    const QHash<int, QString> before = binderTitles(own);
    const int boxes = m_boxes.size();
    QVERIFY(saveToTheEnd(own, false));
    const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    const QHash<int, QString> binder = binderTitles(own);

    // What it kept, and the title each is told by: new versions of the texts
    // both changed, the text it added, the text it emptied from the Trash.
    QHash<int, QString> kept;
    for (auto it = binder.cbegin(); it != binder.cend(); ++it) {
        if (before.contains(it.key()))
            continue;
        if (FOLKeptVersionTitle::isKept(it.value())) {
            QVERIFY2(versionsOf.values().contains(FOLKeptVersionTitle::of(it.value())),
                     qPrintable(it.value()));
            kept.insert(it.key(), it.value());
        } else if (it.value() == QLatin1String("Lighthouse")) {
            kept.insert(it.key(), it.value());
        }
        // The folder that holds the versions is neither.
    }
    if (did == QLatin1String("deleted a text from the Trash"))
        kept.insert(3, binder.value(3));
    const int expected = did == QLatin1String("deleted a text from the Trash") ? 1
                         : did == QLatin1String("changed a text")              ? 1
                                                                               : 2;
    QVERIFY2(kept.size() == expected, qPrintable(QStringList(binder.values()).join(QLatin1String(" | "))));

    if (where == QLatin1String("the box")) {
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            QVERIFY2(box.contains(QLatin1Char('"') + it.value() + QLatin1Char('"')),
                     qPrintable(it.value() + QLatin1String("\n\nin: ") + box));
            QVERIFY2(holding(binder, it.value()) == 1,
                     qPrintable(it.value() + QLatin1String(" is the title of more than one item")));
        }
    } else if (where == QLatin1String("the binder")) {
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            QVERIFY2(holding(binder, it.value()) == 1, qPrintable(it.value()));
            const QString of =
                FOLKeptVersionTitle::isKept(it.value()) ? FOLKeptVersionTitle::of(it.value()) : it.value();
            QVERIFY2(of == QLatin1String("Scene") || of == QLatin1String("Harbour") ||
                         of == QLatin1String("Lighthouse"),
                     qPrintable(it.value()));
        }
    } else if (where == QLatin1String("the project file")) {
        const QHash<int, QString> onDisk = projectFileTitles(programs.path);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            QCOMPARE(onDisk.value(it.key()), it.value());
            QVERIFY2(holding(onDisk, it.value()) == 1, qPrintable(it.value()));
        }
        // The other program takes each in by the same title (a version of
        // its own words as well) and lists it again by that title.
        useEarlierProjects(otherEarlier);
        QVERIFY(programs.other->save(true));
        const QHash<int, QString> there = binderTitles(programs.other.get());
        const QHash<int, QString> again = projectFileTitles(programs.path);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            QCOMPARE(there.value(it.key()), it.value());
            QCOMPARE(again.value(it.key()), it.value());
            QVERIFY2(holding(again, it.value()) == 1, qPrintable(it.value()));
        }
    } else {
        programs.held.clear();
        programs.other.reset();
        QHash<int, QString> ownTitles = kept;
        programs.own.reset();
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> again(format.openProjectFolder(programs.path, QString(), nullptr));
        QVERIFY(again);
        const QHash<int, QString> reopened = binderTitles(again.get());
        for (auto it = ownTitles.cbegin(); it != ownTitles.cend(); ++it) {
            QCOMPARE(reopened.value(it.key()), it.value());
            QVERIFY2(holding(reopened, it.value()) == 1, qPrintable(it.value()));
        }
    }
}

void tst_KeptVersionTitles::whatASaveKeptIsToldOnce_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<QString>("did");
    QTest::addColumn<QString>("how"); // how this window saves first

    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const char *did : OtherDid) {
                for (const char *how : {"a save", "a save in the background", "a backup"})
                    QTest::addRow("this the %s, the other the %s, which %s; then %s",
                                  thisEarlier ? "earlier build" : "main program",
                                  otherEarlier ? "earlier build" : "main program", did, how)
                        << thisEarlier << otherEarlier << QString::fromLatin1(did)
                        << QString::fromLatin1(how);
            }
        }
    }
}

// The save that keeps what the other program saved tells it in one box; the
// saves after it, in place or in the background, tell nothing more while the
// other saves nothing new: neither before nor after the other took in this
// window's save and saved it again.
void tst_KeptVersionTitles::whatASaveKeptIsToldOnce()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(QString, did);
    QFETCH(QString, how);

    TwoPrograms programs;
    programs.thisEarlier = thisEarlier;
    programs.otherEarlier = otherEarlier;
    QVERIFY(programs.open(m_dir->filePath(QStringLiteral("Novel.folia"))));
    QVERIFY(programs.otherSaves(did));
    FOLProjectModel *own = programs.own.get();
    useEarlierProjects(thisEarlier);

    int boxes = m_boxes.size();
    if (how == QLatin1String("a backup"))
        QVERIFY(own->save(m_dir->filePath(QStringLiteral("Backup.folia"))));
    else
        QVERIFY(saveToTheEnd(own, how == QLatin1String("a save in the background")));
    QVERIFY2(m_boxes.size() - boxes == 1, qPrintable(m_boxes.mid(boxes).join(QLatin1String("\n\n"))));
    QVERIFY(m_boxes.last().startsWith(QLatin1String("Project Changed by Another Program\n")));

    for (const bool inBackground : {false, true}) {
        for (FOLTextDocument *document : qAsConst(programs.held))
            typeAtEnd(document, QStringLiteral(" More."));
        boxes = m_boxes.size();
        QVERIFY(saveToTheEnd(own, inBackground));
        QVERIFY2(m_boxes.size() == boxes, qPrintable(m_boxes.mid(boxes).join(QLatin1String("\n\n"))));
    }
    // Nor once the other program took in this window's saves and saved
    // them again, with nothing new of its own: what this window kept of it
    // was told already.
    useEarlierProjects(otherEarlier);
    QVERIFY(programs.other->save(true));
    useEarlierProjects(thisEarlier);
    for (const bool inBackground : {false, true}) {
        for (FOLTextDocument *document : qAsConst(programs.held))
            typeAtEnd(document, QStringLiteral(" Again."));
        boxes = m_boxes.size();
        QVERIFY(saveToTheEnd(own, inBackground));
        QVERIFY2(m_boxes.size() == boxes, qPrintable(m_boxes.mid(boxes).join(QLatin1String("\n\n"))));
    }
}

void tst_KeptVersionTitles::aVersionHasOneTitleInBothProgramsAndAfterAReopen_data()
{
    QTest::addColumn<bool>("saverEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<bool>("reopenerEarlier");

    const auto program = [](bool earlier) { return earlier ? "earlier build" : "main program"; };
    for (const bool saverEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const bool reopenerEarlier : {false, true})
                QTest::addRow("the %s saves over the %s's words; the %s reopens", program(saverEarlier),
                              program(otherEarlier), program(reopenerEarlier))
                    << saverEarlier << otherEarlier << reopenerEarlier;
        }
    }
}

// The other program saved its words of "Scene"; this window saves its own
// over them and keeps the other's as a version. Both windows tell the
// writer of that version, show it in the binder and list it in the project
// file by one title, and whichever program opens the project again shows
// that title: a name the writer was told is never another once the
// project was closed.
void tst_KeptVersionTitles::aVersionHasOneTitleInBothProgramsAndAfterAReopen()
{
    QFETCH(bool, saverEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(bool, reopenerEarlier);

    TwoPrograms programs;
    programs.thisEarlier = saverEarlier;
    programs.otherEarlier = otherEarlier;
    QVERIFY(programs.open(m_dir->filePath(QStringLiteral("Novel.folia"))));
    QVERIFY(programs.otherSaves(QStringLiteral("changed a text")));

    // The saver keeps the other's words as a version, and tells of it.
    useEarlierProjects(saverEarlier);
    FOLProjectModel *saver = programs.own.get();
    const QHash<int, QString> before = binderTitles(saver);
    int boxes = m_boxes.size();
    QVERIFY(saveToTheEnd(saver, false));
    const QString saverBox = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    const QHash<int, QString> saverBinder = binderTitles(saver);
    int version = -1;
    for (auto it = saverBinder.cbegin(); it != saverBinder.cend(); ++it) {
        if (!before.contains(it.key()) && FOLKeptVersionTitle::isKept(it.value())) {
            QVERIFY2(version < 0, qPrintable(QStringList(saverBinder.values()).join(QLatin1String(" | "))));
            version = it.key();
        }
    }
    QVERIFY2(version >= 0, qPrintable(QStringList(saverBinder.values()).join(QLatin1String(" | "))));
    const QString title = saverBinder.value(version);
    QCOMPARE(FOLKeptVersionTitle::of(title), QStringLiteral("Scene"));
    {
        FOLTextDocument *kept = saver->textDocument(saver->indexForIdentity(version));
        QVERIFY(kept);
        const QString words = kept->toPlainText();
        saver->releaseDocument(kept);
        QCOMPARE(words, QStringLiteral("The ferry left at dawn. Theirs."));
    }
    const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    QVERIFY2(saverBox.contains(quoted(title)), qPrintable(title + QLatin1String("\n\nin: ") + saverBox));
    QCOMPARE(projectFileTitles(programs.path).value(version), title);

    // The other program, whose words the version holds, takes the save in
    // at its next save (of a change of no text) and tells of the version by
    // the same title.
    useEarlierProjects(otherEarlier);
    FOLProjectModel *other = programs.other.get();
    const QModelIndex harbour = other->indexForIdentity(programs.harbour);
    other->setIncludeInCompile(harbour, !other->includeInCompile(harbour));
    boxes = m_boxes.size();
    QVERIFY(saveToTheEnd(other, false));
    const QString otherBox = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    QVERIFY2(otherBox.contains(quoted(title)), qPrintable(title + QLatin1String("\n\nin: ") + otherBox));
    QCOMPARE(other->indexForIdentity(version).data().toString(), title);
    QCOMPARE(projectFileTitles(programs.path).value(version), title);
    QCOMPARE(holding(projectFileTitles(programs.path), title), 1);

    // Both close; one of them opens the project again.
    useEarlierProjects(saverEarlier);
    for (FOLTextDocument *document : qAsConst(programs.held))
        programs.own->releaseDocument(document);
    programs.held.clear();
    programs.own.reset();
    useEarlierProjects(otherEarlier);
    programs.other.reset();
    useEarlierProjects(reopenerEarlier);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> again(format.openProjectFolder(programs.path, QString(), nullptr));
    QVERIFY(again);
    QCOMPARE(again->indexForIdentity(version).data().toString(), title);
    QCOMPARE(holding(binderTitles(again.get()), title), 1);
    // And lists it so when it saves.
    QVERIFY(saveToTheEnd(again.get(), false));
    QCOMPARE(projectFileTitles(programs.path).value(version), title);
}

QTEST_MAIN(tst_KeptVersionTitles)
#include "tst_keptversiontitles.moc"
