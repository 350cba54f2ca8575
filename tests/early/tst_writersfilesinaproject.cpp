// Save As onto a project replaces what the project wrote and nothing else:
// in every folder of a project either program writes, a file or a folder of
// the writer's is named and the project left as it was; once the writer has
// moved it away, the copy takes the project's place. Every copy of a project
// holds the writer's files in it, or names those it is without.
#include "earlierprojects.h"
#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltemplateinfodialog.h"
#include "foltextdocument.h"
#include "folziparchive.h"
#include "templateinfo.h"
#include "usertemplatesfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

const QByteArray WritersBytes("the writer's own");

// A project at path with all that a writer's work leaves in it: two texts
// (the scene, item 3, and a second with notes), a snapshot of the scene
// (unless told not to take one), a project note, the settings of its window
// and of its compiling, and its description as a template. The model, still open; null when a step failed.
std::unique_ptr<FOLProjectModel> makeProject(FOLProjectFolderFormat &format, const QString &path,
                                             const QString &words, bool snapshot = true)
{
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return nullptr;
    const QModelIndex draft = model->draftFolderIndex();
    model->insertRows(1, 1, draft);
    const QModelIndex second = model->index(1, 0, draft);
    model->setTitle(second, QStringLiteral("Second"));
    FOLTextDocument *notes = model->notesDocument(second);
    QTextCursor(notes).insertText(QStringLiteral("A note."));
    model->releaseDocument(notes);
    const QModelIndex scene = model->indexForIdentity(3);
    FOLTextDocument *text = model->textDocument(scene);
    QTextCursor(text).insertText(words);
    model->releaseDocument(text);
    const int note = model->addProjectNote(QStringLiteral("Plan"));
    QTextCursor(model->projectNote(note)).insertText(QStringLiteral("The plan."));
    TemplateInfo info = model->templateInfo();
    info.setTitle(QStringLiteral("Novel"));
    model->setTemplateInfo(info);
    if (!model->save(true) || (snapshot && !model->takeSnapshot(scene, QStringLiteral("Kept"))) ||
        !model->save(true))
        return nullptr;
    return model;
}

// What the folder holds, hidden entries included, as relative paths.
QStringList entriesOf(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Runs "Backup To..." on the model into folder, under name, as the writer
// fills the dialog.
bool backUp(FOLProjectModel *model, const QString &folder, const QString &name, bool zip)
{
    FOLBackupDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        FOLFileDialog::setAnswer([folder](const FOLFileDialog::Request &) { return QStringList{folder}; });
        dialog.findChild<FOLLocationCombo *>()->browse();
        dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(name);
        dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
        dialog.accept();
    });
    const bool made = dialog.backupProject(model);
    FOLFileDialog::setAnswer(nullptr);
    return made;
}

// Runs Save As Template on the model as the writer does, the form given
// the title; returns whether a template was reported made.
bool saveAsTemplate(FOLProjectModel *model, const QString &title)
{
    bool shown = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<FOLTemplateInfoDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(title);
        dialog->accept();
    });
    timer.start(0);
    const bool made = FOLTemplateInfoDialog::saveProjectAsTemplate(model, nullptr);
    return shown && made;
}

} // namespace

class tst_WritersFilesInAProject : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveAsNamesTheWritersFilesAndKeepsThem_data();
    void saveAsNamesTheWritersFilesAndKeepsThem();
    void everyCopyHoldsTheWritersFilesOrNamesThem_data();
    void everyCopyHoldsTheWritersFilesOrNamesThem();
    void aTemplateNamesWhatItIsWithout_data();
    void aTemplateNamesWhatItIsWithout();
    void aTemplateRefusedCallsEachFileWhatItIs_data();
    void aTemplateRefusedCallsEachFileWhatItIs();

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

void tst_WritersFilesInAProject::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    FOLMessageBox::setAnswer([](QMessageBox *box) {
        qWarning() << "unexpected box:" << box->text() << box->informativeText();
        return QMessageBox::Ok;
    });
}

void tst_WritersFilesInAProject::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    useEarlierProjects(false);
    m_root.reset();
}

void tst_WritersFilesInAProject::saveAsNamesTheWritersFilesAndKeepsThem_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("writers"); // the writer's file put in the project replaced
    QTest::addColumn<QString>("named"); // what the refusal names: the file, or its top folder of the writer's

    // Every folder that either program writes in a project.
    const QStringList folders{QString(),
                              QStringLiteral("Files"),
                              QStringLiteral("Files/Docs"),
                              QStringLiteral("Files/ProjectNotes"),
                              QStringLiteral("Settings"),
                              QStringLiteral("Snapshots"),
                              QStringLiteral("Snapshots/3.snapshots")};
    // A file, a folder with a file, and folders in a folder of the writer's.
    const QList<QPair<QString, QString>> kinds{
        {QStringLiteral("my-own.ini"), QStringLiteral("my-own.ini")},
        {QStringLiteral("Mine/keep.txt"), QStringLiteral("Mine")},
        {QStringLiteral("Mine/Deeper/keep.txt"), QStringLiteral("Mine")}};
    // Named as the program names its files there, but none it writes.
    const QStringList alike{QStringLiteral("Settings/notes.xml"),
                            QStringLiteral("Settings/UI.ini"),
                            QStringLiteral("Settings/ui.ini.bak"),
                            QStringLiteral("Settings/compile.ini.old"),
                            QStringLiteral("Files/version.txt.old"),
                            QStringLiteral("Files/ProjectNotes/index.xml.bak"),
                            QStringLiteral("Snapshots/3.snapshots/2024.rtf"),
                            QStringLiteral("Snapshots/3.snapshots/2026-01-02.rtf"),
                            QStringLiteral("Snapshots/3.snapshots/index.xml.bak")};
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const QString &folder : folders) {
            const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
            for (const auto &kind : kinds) {
                QTest::addRow("%s, %s in %s", program, qPrintable(kind.first),
                              folder.isEmpty() ? "the project folder" : qPrintable(folder))
                    << earlier << prefix + kind.first << prefix + kind.second;
            }
        }
        for (const QString &file : alike)
            QTest::addRow("%s, %s", program, qPrintable(file)) << earlier << file << file;
    }
}

void tst_WritersFilesInAProject::saveAsNamesTheWritersFilesAndKeepsThem()
{
    QFETCH(bool, earlier);
    QFETCH(QString, writers);
    QFETCH(QString, named);
    useEarlierProjects(earlier);
    const QString target = m_root->filePath(QStringLiteral("Copy.folia"));
    {
        FOLProjectFolderFormat format;
        QVERIFY(makeProject(format, target, QStringLiteral("Old words.")));
    }
    // The folder is one the project has, with the program's own entries in it.
    const QString place = QFileInfo(target + QLatin1Char('/') + writers).path();
    const QString folder = QFileInfo(target + QLatin1Char('/') + named).path();
    QVERIFY2(!QDir(folder).isEmpty(), qPrintable(folder));
    QVERIFY(QDir().mkpath(place));
    {
        QFile mine(target + QLatin1Char('/') + writers);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        QCOMPARE(mine.write(WritersBytes), qint64(WritersBytes.size()));
    }
    const QStringList before = entriesOf(target);

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model =
        makeProject(format, m_root->filePath(QStringLiteral("Novel.folia")), QStringLiteral("New words."));
    QVERIFY(model);
    QVERIFY(!model->saveAs(target));
    QVERIFY2(format.lastError().contains(QStringLiteral("holds files that are not the project's: ") + named +
                                         QStringLiteral(". A project put there")),
             qPrintable(format.lastError()));
    QCOMPARE(entriesOf(target), before);
    QCOMPARE(bytesOf(target + QLatin1Char('/') + writers), WritersBytes);

    // Moved away, it no longer stands in the way, and stays where it went.
    const QString moved = m_root->filePath(QStringLiteral("Moved"));
    QVERIFY(QDir().mkpath(moved));
    QVERIFY(QDir().rename(target + QLatin1Char('/') + named,
                          moved + QLatin1Char('/') + QFileInfo(named).fileName()));
    QVERIFY2(model->saveAs(target), qPrintable(format.lastError()));
    model.reset();
    QCOMPARE(
        bytesOf(moved + QLatin1Char('/') + writers.mid(named.size() - QFileInfo(named).fileName().size())),
        WritersBytes);
    FOLProjectFolderFormat again;
    std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(target, QString(), nullptr));
    QVERIFY2(opened, qPrintable(again.lastError()));
    QCOMPARE(opened->plainText(opened->indexForIdentity(3)), QStringLiteral("New words."));
    QVERIFY(!QFileInfo::exists(target + QLatin1Char('/') + named));
}

// What becomes of a file of the writer's in a copy of the project.
enum class Fate {
    Held,       // in the copy, byte for byte, and not named
    Named,      // not in the copy, and named in what the writer is told
    HeldAsLink, // in the copy as the same link
};
Q_DECLARE_METATYPE(Fate)

void tst_WritersFilesInAProject::everyCopyHoldsTheWritersFilesOrNamesThem_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("kind");       // "Save As", "backup folder", "backup ZIP"
    QTest::addColumn<QString>("writers");    // the writer's file, by its path in the project
    QTest::addColumn<QString>("named");      // the entry named when it is not in the copy
    QTest::addColumn<QString>("unreadable"); // what this user may not read: the file or a folder
    QTest::addColumn<bool>("link");          // a link to a file outside the project
    QTest::addColumn<Fate>("fate");

    struct Entry
    {
        const char *what;
        const char *writers;
        const char *named;
        const char *unreadable;
        bool link;
        bool hidden;
    };
    const Entry entries[] = {
        {"a hidden file", ".my-notes.txt", ".my-notes.txt", "", false, true},
        {"a hidden folder with a file", ".ideas/idea.txt", ".ideas", "", false, true},
        {"a hidden file in a folder of the project's", "Files/Docs/.mine.txt", "Files/Docs/.mine.txt", "",
         false, true},
        {"a hidden file in a folder of the writer's", "Mine/.secret.txt", "Mine/.secret.txt", "", false,
         true},
        {"a visible file", "my-notes.txt", "my-notes.txt", "", false, false},
        {"a visible folder with a file", "Mine/idea.txt", "Mine", "", false, false},
        {"an unreadable hidden file", ".private.txt", ".private.txt", ".private.txt", false, true},
        {"an unreadable hidden folder", ".locked/in.txt", ".locked", ".locked", false, true},
        {"a link", "linked.txt", "linked.txt", "", true, false},
        // Not the writer's: the folder of the scene's snapshots.
        {"an unreadable folder of the project's", "Snapshots/3.snapshots/mine.txt", "Snapshots/3.snapshots",
         "Snapshots/3.snapshots", false, false},
    };
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const char *kind : {"Save As", "backup folder", "backup ZIP"}) {
            const QString copy = QString::fromLatin1(kind);
            for (const Entry &entry : entries) {
                // A copy holds what it can read; a backup holds no link, and
                // an archive no hidden entry.
                const Fate fate = *entry.unreadable ? Fate::Named
                                  : entry.link
                                      ? (copy == QLatin1String("Save As") ? Fate::HeldAsLink : Fate::Named)
                                  : entry.hidden && copy == QLatin1String("backup ZIP") ? Fate::Named
                                                                                        : Fate::Held;
                QTest::addRow("%s, %s, %s", program, kind, entry.what)
                    << earlier << copy << QString::fromLatin1(entry.writers)
                    << QString::fromLatin1(entry.named) << QString::fromLatin1(entry.unreadable) << entry.link
                    << fate;
            }
        }
    }
}

void tst_WritersFilesInAProject::everyCopyHoldsTheWritersFilesOrNamesThem()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, writers);
    QFETCH(QString, named);
    QFETCH(QString, unreadable);
    QFETCH(bool, link);
    QFETCH(Fate, fate);
    useEarlierProjects(earlier);

    const QString project = m_root->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model = makeProject(format, project, QStringLiteral("Words."));
    QVERIFY(model);
    const QString mine = project + QLatin1Char('/') + writers;
    QVERIFY(QDir().mkpath(QFileInfo(mine).path()));
    const QString outside = m_root->filePath(QStringLiteral("outside.txt"));
    if (link) {
        QFile target(outside);
        QVERIFY(target.open(QIODevice::WriteOnly));
        QCOMPARE(target.write(WritersBytes), qint64(WritersBytes.size()));
        target.close();
        QVERIFY(QFile::link(outside, mine));
    } else {
        QFile file(mine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(WritersBytes), qint64(WritersBytes.size()));
    }
    // What the program itself leaves hidden in a project: a file a save
    // staged, and the folder an item's snapshots left through, each left
    // behind when the program stopped half-way.
    const QStringList own{QStringLiteral("Files/Docs/.3.rtf.staged"),
                          QStringLiteral("Snapshots/.3.snapshots.removed/2026-01-02-10-20-30+0000.rtf")};
    for (const QString &entry : own) {
        QVERIFY(QDir().mkpath(QFileInfo(project + QLatin1Char('/') + entry).path()));
        QFile file(project + QLatin1Char('/') + entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("{\\rtf1 the program's}") > 0);
    }
    const QString locked = unreadable.isEmpty() ? QString() : project + QLatin1Char('/') + unreadable;
    const auto readable = qScopeGuard([&locked] {
        if (!locked.isEmpty())
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (!locked.isEmpty()) {
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
        if (QFile(mine).open(QIODevice::ReadOnly))
            QSKIP("Permissions do not hold this test back.");
    }

    QStringList told;
    FOLMessageBox::setAnswer([&told](QMessageBox *box) {
        told << box->text() + QLatin1Char('\n') + box->informativeText();
        return QMessageBox::Ok;
    });
    QString copy;
    const QString backups = m_root->filePath(QStringLiteral("backups"));
    if (kind == QLatin1String("Save As")) {
        copy = m_root->filePath(QStringLiteral("Copy.folia"));
        QVERIFY2(model->saveAs(copy), qPrintable(format.lastError()));
    } else if (kind == QLatin1String("backup folder")) {
        QVERIFY(backUp(model.get(), backups, QStringLiteral("Copy"), false));
        copy = backups + QStringLiteral("/Copy.folia");
    } else {
        QVERIFY(backUp(model.get(), backups, QStringLiteral("Copy"), true));
        QFile file(backups + QStringLiteral("/Copy.zip"));
        FOLZipArchive archive(&file);
        const QString unpacked = m_root->filePath(QStringLiteral("unpacked"));
        QVERIFY(archive.open(FOLZipArchive::ReadOnly));
        QVERIFY(QDir().mkpath(unpacked));
        QVERIFY(archive.extractAll(unpacked));
        copy = unpacked + QStringLiteral("/Novel.folia");
    }
    model.reset();
    const QString all = told.join(QLatin1Char('\n'));
    const QString copied = copy + QLatin1Char('/') + writers;
    switch (fate) {
    case Fate::Held:
        QCOMPARE(bytesOf(copied), WritersBytes);
        QVERIFY2(!all.contains(mine) && !all.contains(project + QLatin1Char('/') + named + QLatin1Char(':')),
                 qPrintable(all));
        break;
    case Fate::HeldAsLink:
        QCOMPARE(QFileInfo(copied).symLinkTarget(), outside);
        break;
    case Fate::Named:
        if (named.startsWith(QLatin1String("Snapshots/"))) {
            // The project's folder of snapshots that could not be entered
            // holds in the copy only the note that says they were left out.
            const QStringList inCopy =
                QDir(copy + QLatin1Char('/') + named)
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QVERIFY2(
                std::all_of(inCopy.cbegin(), inCopy.cend(),
                            [](const QString &entry) { return entry.endsWith(QLatin1String(".missing")); }),
                qPrintable(inCopy.join(QLatin1String(", "))));
            QVERIFY2(!QFileInfo::exists(copied) && !QFileInfo(copied).isSymLink(), qPrintable(writers));
        } else {
            QVERIFY2(!QFileInfo::exists(copy + QLatin1Char('/') + named) &&
                         !QFileInfo(copy + QLatin1Char('/') + named).isSymLink(),
                     qPrintable(named));
        }
        // Named once, by its place in the project, with what it is or why
        // it is not there (the project's snapshots with the item they are of
        // first).
        QVERIFY2(all.count(project + QLatin1Char('/') + named + QStringLiteral(": ")) +
                         all.count(project + QLatin1Char('/') + named + QStringLiteral(", ")) ==
                     1,
                 qPrintable(all));
        // A file of the writer's as theirs, never as a document of the
        // project; the project's own folder never as theirs.
        if (named.startsWith(QLatin1String("Snapshots/")))
            QVERIFY2(!all.contains(QLatin1String(" of yours")), qPrintable(all));
        else
            QVERIFY2((link || all.contains(QLatin1String(" of yours"))) &&
                         !all.contains(QLatin1String("document")),
                     qPrintable(all));
        break;
    }
    // The program's own hidden entries are no part of a backup, nor named.
    if (kind != QLatin1String("Save As")) {
        for (const QString &entry : own) {
            QVERIFY2(!QFileInfo::exists(copy + QLatin1Char('/') + entry), qPrintable(entry));
            QVERIFY2(!all.contains(QFileInfo(entry).fileName()), qPrintable(all));
        }
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/Snapshots/.3.snapshots.removed")));
    }
    // The copy opens, with the writer's text.
    FOLProjectFolderFormat again;
    std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(copy, QString(), nullptr));
    QVERIFY2(opened, qPrintable(again.lastError()));
    QCOMPARE(opened->plainText(opened->indexForIdentity(3)), QStringLiteral("Words."));
}

void tst_WritersFilesInAProject::aTemplateNamesWhatItIsWithout_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QStringList>("files");      // the writer's files, by their paths in the project
    QTest::addColumn<QStringList>("links");      // links of the writer's: to outside.txt, or to nothing
    QTest::addColumn<QStringList>("unreadable"); // what this user may not read: a file or a folder
    QTest::addColumn<bool>("snapshot");          // whether the project has a snapshot
    QTest::addColumn<QString>("title");          // the box's title; empty when none is shown
    QTest::addColumn<QStringList>("named");      // each line of the box that names an entry
    QTest::addColumn<QStringList>("linked");     // folders it carries, moved out and linked back

    const QString file = QStringLiteral("Template Made Without a File");
    const QString folder = QStringLiteral("Template Made Without a Folder");
    const QString some = QStringLiteral("Template Made Without Some Files");
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        const auto row = [program, earlier](const char *what) -> QTestData & {
            return QTest::addRow("%s, %s", program, what) << earlier;
        };
        row("a hidden file") << QStringList{".idea.txt"} << QStringList() << QStringList() << false << file
                             << QStringList{".idea.txt: a hidden file."} << QStringList();
        row("a hidden file in a folder a template carries")
            << QStringList{"Files/Docs/.mine.txt"} << QStringList() << QStringList() << false << file
            << QStringList{"Files/Docs/.mine.txt: a hidden file."} << QStringList();
        row("a hidden folder") << QStringList{".ideas/idea.txt"} << QStringList() << QStringList() << false
                               << folder << QStringList{".ideas: a hidden folder, with all it holds."}
                               << QStringList();
        row("a link") << QStringList() << QStringList{"linked.txt"} << QStringList() << false << file
                      << QStringList{"linked.txt: a link to <outside>."} << QStringList();
        row("a link to nothing in a folder a template carries")
            << QStringList() << QStringList{"Settings/gone.ini"} << QStringList() << false << file
            << QStringList{"Settings/gone.ini: a link to <nowhere>."} << QStringList();
        row("an unreadable file") << QStringList{"private.txt"} << QStringList() << QStringList{"private.txt"}
                                  << false << file << QStringList{"private.txt: a file that cannot be read."}
                                  << QStringList();
        row("an unreadable folder")
            << QStringList{"Locked/in.txt"} << QStringList() << QStringList{"Locked"} << false << folder
            << QStringList{"Locked: a folder that cannot be read (Permission denied)."} << QStringList();
        row("an unreadable folder in a folder a template carries")
            << QStringList{"Files/Locked/in.txt"} << QStringList() << QStringList{"Files/Locked"} << false
            << folder << QStringList{"Files/Locked: a folder that cannot be read (Permission denied)."}
            << QStringList();
        row("a file beside the project's")
            << QStringList{"my-notes.txt"} << QStringList() << QStringList() << false << file
            << QStringList{"my-notes.txt: a file."} << QStringList();
        row("a folder in a folder a template carries")
            << QStringList{"Files/Docs/Sub/idea.txt"} << QStringList() << QStringList() << false << folder
            << QStringList{"Files/Docs/Sub: a folder, with all it holds."} << QStringList();
        // What a template carries of the writer's is no reason for a box.
        row("files a template carries")
            << QStringList{"Files/Docs/mine.txt", "Settings/mine.ini", "Files/ProjectNotes/plan.txt"}
            << QStringList{"Snapshots/linked.txt"} << QStringList() << false << QString() << QStringList()
            << QStringList();
        row("snapshots") << QStringList() << QStringList() << QStringList() << true
                         << QStringLiteral("Template Made Without Snapshots") << QStringList()
                         << QStringList();
        row("nothing left out") << QStringList() << QStringList() << QStringList() << false << QString()
                                << QStringList() << QStringList();
        row("several together, with snapshots")
            << QStringList{".idea.txt", ".ideas/idea.txt", "private.txt", "Snapshots/3.snapshots/mine.txt",
                           "Files/Docs/mine.txt"}
            << QStringList{"linked.txt"} << QStringList{"private.txt"} << true << some
            << QStringList{".idea.txt: a hidden file.", ".ideas: a hidden folder, with all it holds.",
                           "linked.txt: a link to <outside>.", "private.txt: a file that cannot be read.",
                           "Snapshots/3.snapshots/mine.txt: a file."}
            << QStringList();
        // A file of the writer's that cannot be read is left out like the
        // others: it is not the project's, whose documents must be whole.
        row("an unreadable file of the writer's in a folder a template carries")
            << QStringList{"Settings/mine.ini"} << QStringList() << QStringList{"Settings/mine.ini"} << false
            << file << QStringList{"Settings/mine.ini: a file that cannot be read."} << QStringList();
        row("an unreadable file of the writer's among the documents")
            << QStringList{"Files/Docs/my-draft.txt"} << QStringList()
            << QStringList{"Files/Docs/my-draft.txt"} << false << file
            << QStringList{"Files/Docs/my-draft.txt: a file that cannot be read."} << QStringList();
        row("unreadable files of the writer's in the other folders a template carries")
            << QStringList{"Files/mine.txt", "Files/ProjectNotes/plan.txt", "Snapshots/mine.txt"}
            << QStringList()
            << QStringList{"Files/mine.txt", "Files/ProjectNotes/plan.txt", "Snapshots/mine.txt"} << false
            << some
            << QStringList{"Files/mine.txt: a file that cannot be read.",
                           "Files/ProjectNotes/plan.txt: a file that cannot be read.",
                           "Snapshots/mine.txt: a file that cannot be read."}
            << QStringList();
        // A folder it carries that is a link to a folder is carried with
        // what lies straight in it: only what it holds beyond that is named.
        row("a linked folder a template carries")
            << QStringList{"Settings/mine.ini"} << QStringList() << QStringList() << false << QString()
            << QStringList() << QStringList{"Settings"};
        row("linked folders a template carries, one inside another")
            << QStringList{"Files/mine.txt", "Files/Docs/mine.txt", "Files/ProjectNotes/plan.txt"}
            << QStringList() << QStringList() << false << QString() << QStringList()
            << QStringList{"Files", "Files/Docs"};
        row("what a linked folder holds beyond what a template carries")
            << QStringList{"Settings/mine.ini", "Settings/.hidden.ini", "Settings/Sub/deep.txt"}
            << QStringList{"Settings/gone.ini"} << QStringList() << false << some
            << QStringList{"Settings/.hidden.ini: a hidden file.",
                           "Settings/Sub: a folder, with all it holds.",
                           "Settings/gone.ini: a link to <nowhere>."}
            << QStringList{"Settings"};
        row("a linked snapshots folder")
            << QStringList{"Snapshots/mine.txt"} << QStringList() << QStringList() << true
            << QStringLiteral("Template Made Without Snapshots") << QStringList() << QStringList{"Snapshots"};
    }
}

// Save As Template carries the project and the writer's files that lie
// straight in the folders it packs; whatever else of theirs the project
// folder holds, and the project's snapshots, it is made without: one box,
// titled for what it names, names each by its path in the project and
// what it is. The template holds everything else.
void tst_WritersFilesInAProject::aTemplateNamesWhatItIsWithout()
{
    QFETCH(bool, earlier);
    QFETCH(QStringList, files);
    QFETCH(QStringList, links);
    QFETCH(QStringList, unreadable);
    QFETCH(bool, snapshot);
    QFETCH(QString, title);
    QFETCH(QStringList, named);
    QFETCH(QStringList, linked);
    useEarlierProjects(earlier);
    QDir(userTemplatesFolder()).removeRecursively();

    const QString project = m_root->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model = makeProject(format, project, QStringLiteral("Words."), snapshot);
    QVERIFY(model);
    for (const QString &each : files) {
        const QString mine = project + QLatin1Char('/') + each;
        QVERIFY(QDir().mkpath(QFileInfo(mine).path()));
        QFile file(mine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(WritersBytes + each.toUtf8()),
                 qint64(WritersBytes.size() + each.toUtf8().size()));
    }
    const QString outside = m_root->filePath(QStringLiteral("outside.txt"));
    const QString nowhere = m_root->filePath(QStringLiteral("nowhere.txt"));
    {
        QFile target(outside);
        QVERIFY(target.open(QIODevice::WriteOnly));
        QCOMPARE(target.write(WritersBytes), qint64(WritersBytes.size()));
    }
    for (const QString &each : links) {
        QVERIFY(QDir().mkpath(QFileInfo(project + QLatin1Char('/') + each).path()));
        QVERIFY(QFile::link(each.endsWith(QLatin1String(".ini")) ? nowhere : outside,
                            project + QLatin1Char('/') + each));
    }
    // Moved out of the project, the innermost first, and linked back.
    for (int i = linked.size() - 1; i >= 0; --i) {
        const QString place = project + QLatin1Char('/') + linked.at(i);
        const QString elsewhere = m_root->filePath(QStringLiteral("Elsewhere ") + QString::number(i));
        QVERIFY(QDir().rename(place, elsewhere));
        QVERIFY(QFile::link(elsewhere, place));
    }
    const auto readable = qScopeGuard([&] {
        for (const QString &each : unreadable)
            QFile::setPermissions(project + QLatin1Char('/') + each,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    for (const QString &each : unreadable) {
        QVERIFY(QFile::setPermissions(project + QLatin1Char('/') + each, QFileDevice::Permissions()));
        if (QFileInfo(project + QLatin1Char('/') + each).isReadable())
            QSKIP("Permissions do not hold this test back.");
    }

    QStringList titles;
    QStringList texts;
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        titles << box->windowTitle();
        texts << box->text() + QLatin1Char('\n') + box->informativeText();
        return QMessageBox::Ok;
    });
    QVERIFY(saveAsTemplate(model.get(), QStringLiteral("Harbour")));
    const QString made = QDir(userTemplatesFolder()).filePath(QStringLiteral("Harbour.foliatemplate"));
    QVERIFY(QFileInfo(made).isFile());

    // One box, titled for what it names, when anything is left out.
    QCOMPARE(titles, title.isEmpty() ? QStringList() : QStringList{title});
    const QString text = texts.join(QLatin1Char('\n'));
    // Each entry in a line of its own, by its path in the project and what
    // it is; nothing else is named.
    QStringList lines;
    static const QRegularExpression entryLine(QStringLiteral("\\A[^ ]+: "));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (entryLine.match(line).hasMatch())
            lines << line;
    }
    QStringList expected;
    for (const QString &each : named)
        expected << QString(each)
                        .replace(QStringLiteral("<outside>"), outside)
                        .replace(QStringLiteral("<nowhere>"), nowhere);
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
    // Where they stay, and that the snapshots are not in it.
    if (!named.isEmpty())
        QVERIFY2(text.contains(QStringLiteral("in %1.").arg(project)) ||
                     text.contains(QStringLiteral("in %1,").arg(project)),
                 qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("snapshots are not part of a template")), snapshot);

    // The template holds all else: every file that lies straight in the
    // folders it carries and is not hidden, the writer's among them, as
    // it stands in the project.
    const QString copy = m_root->filePath(QStringLiteral("Made.folia"));
    FOLProjectFolderFormat again;
    QVERIFY2(again.unpackTemplate(made, copy), qPrintable(again.lastError()));
    int compared = 0;
    for (const QString &folder :
         {QStringLiteral("Files"), QStringLiteral("Files/Docs"), QStringLiteral("Files/ProjectNotes"),
          QStringLiteral("Settings"), QStringLiteral("Snapshots")}) {
        for (const QString &name : QDir(project + QLatin1Char('/') + folder).entryList(QDir::Files)) {
            // Not the project's lock, nor its zipped project files, which
            // a project made from a template holds of its own.
            if (name == QLatin1String("user.lock") || name.startsWith(QLatin1String("binder.")))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            if (unreadable.contains(path))
                continue;
            QCOMPARE(bytesOf(copy + QLatin1Char('/') + path), bytesOf(project + QLatin1Char('/') + path));
            ++compared;
        }
    }
    QVERIFY(compared > 5);
    // Whatever of the writer's the box does not name is in the template.
    for (const QString &each : files + links) {
        const bool left = std::any_of(named.cbegin(), named.cend(), [&each](const QString &line) {
            const QString path = line.section(QStringLiteral(": "), 0, 0);
            return each == path || each.startsWith(path + QLatin1Char('/'));
        });
        QVERIFY2(QFileInfo::exists(copy + QLatin1Char('/') + each) != left, qPrintable(each));
    }
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/Snapshots/3.snapshots")));
}

void tst_WritersFilesInAProject::aTemplateRefusedCallsEachFileWhatItIs_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QStringList>("unreadable"); // by their paths in the project
    QTest::addColumn<QString>("linked");         // a folder it carries, moved out and linked back
    QTest::addColumn<QString>("said");           // what the refusal calls them

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        const auto row = [program, earlier](const char *what) -> QTestData & {
            return QTest::addRow("%s, %s", program, what) << earlier;
        };
        row("a document") << QStringList{"Files/Docs/3.rtf"} << QString() << "the document below";
        row("a file of the project's that is no document")
            << QStringList{"Files/version.txt"} << QString() << "the file below";
        row("a document and a file of the project's")
            << QStringList{"Files/Docs/3.rtf", "Files/version.txt"} << QString() << "the files below";
        // Through a link, what is the project's is not known: it is refused.
        row("a file of the writer's in a linked folder") << QStringList{"Settings/mine.ini"} << "Settings"
                                                         << "the file below";
    }
}

// A template that cannot be made whole is refused before the form, and
// the box calls what could not be read what it is: a document only when
// it is one.
void tst_WritersFilesInAProject::aTemplateRefusedCallsEachFileWhatItIs()
{
    QFETCH(bool, earlier);
    QFETCH(QStringList, unreadable);
    QFETCH(QString, linked);
    QFETCH(QString, said);
    useEarlierProjects(earlier);
    QDir(userTemplatesFolder()).removeRecursively();

    const QString project = m_root->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model = makeProject(format, project, QStringLiteral("Words."));
    QVERIFY(model);
    for (const QString &each : unreadable) {
        QFile file(project + QLatin1Char('/') + each);
        if (!file.exists()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(WritersBytes), qint64(WritersBytes.size()));
        }
    }
    if (!linked.isEmpty()) {
        const QString elsewhere = m_root->filePath(QStringLiteral("Elsewhere"));
        QVERIFY(QDir().rename(project + QLatin1Char('/') + linked, elsewhere));
        QVERIFY(QFile::link(elsewhere, project + QLatin1Char('/') + linked));
    }
    const auto readable = qScopeGuard([&] {
        for (const QString &each : unreadable)
            QFile::setPermissions(project + QLatin1Char('/') + each, QFile::ReadOwner | QFile::WriteOwner);
    });
    for (const QString &each : unreadable) {
        QVERIFY(QFile::setPermissions(project + QLatin1Char('/') + each, QFileDevice::Permissions()));
        if (QFileInfo(project + QLatin1Char('/') + each).isReadable())
            QSKIP("Permissions do not hold this test back.");
    }

    QStringList titles;
    QStringList texts;
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        titles << box->windowTitle();
        texts << box->text() + QLatin1Char('\n') + box->informativeText();
        return QMessageBox::Ok;
    });
    QVERIFY(!saveAsTemplate(model.get(), QStringLiteral("Harbour")));
    QCOMPARE(titles, QStringList{QStringLiteral("Template Not Made")});
    const QString text = texts.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QStringLiteral("No template was made from this project: ") + said +
                           QStringLiteral(" could not be read whole")),
             qPrintable(text));
    // Each named, and no template made.
    for (const QString &each : unreadable)
        QVERIFY2(text.contains(QFileInfo(project + QLatin1Char('/') + each).absoluteFilePath()),
                 qPrintable(text));
    QCOMPARE(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(tst_WritersFilesInAProject)
#include "tst_writersfilesinaproject.moc"
