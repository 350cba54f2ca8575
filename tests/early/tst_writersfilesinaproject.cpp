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
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "folziparchive.h"
#include "templateinfo.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>

namespace {

const QByteArray WritersBytes("the writer's own");

// A project at path with all that a writer's work leaves in it: two texts
// (the scene, item 3, and a second with notes), a snapshot of the scene, a
// project note, the settings of its window and of its compiling, and its
// description as a template. The model, still open; null when a step failed.
std::unique_ptr<FOLProjectModel> makeProject(FOLProjectFolderFormat &format, const QString &path,
                                             const QString &words)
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
    if (!model->save(true) || !model->takeSnapshot(scene, QStringLiteral("Kept")) || !model->save(true))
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
        QVERIFY2(!QFileInfo::exists(copy + QLatin1Char('/') + named) &&
                     !QFileInfo(copy + QLatin1Char('/') + named).isSymLink(),
                 qPrintable(named));
        // Named once, by its place in the project, with what it is or why
        // it is not there.
        QCOMPARE(all.count(project + QLatin1Char('/') + named + QStringLiteral(": ")), 1);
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

QTEST_MAIN(tst_WritersFilesInAProject)
#include "tst_writersfilesinaproject.moc"
