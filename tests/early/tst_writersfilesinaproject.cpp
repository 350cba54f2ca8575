// Save As onto a project replaces what the project wrote and nothing else:
// in every folder of a project either program writes, a file or a folder of
// the writer's is named and the project left as it was; once the writer has
// moved it away, the copy takes the project's place.
#include "earlierprojects.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "templateinfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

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

} // namespace

class tst_WritersFilesInAProject : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveAsNamesTheWritersFilesAndKeepsThem_data();
    void saveAsNamesTheWritersFilesAndKeepsThem();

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
                                         QStringLiteral(". Saving there")),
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

QTEST_MAIN(tst_WritersFilesInAProject)
#include "tst_writersfilesinaproject.moc"
