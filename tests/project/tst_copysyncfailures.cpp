#include "folapplicationoptions.h"
#include "folfailingcallsrun.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <dlfcn.h>

namespace {

// The child: in the folder given, which holds the project Novel.folia (and
// the template Novel.foltemplate), makes one operation with the
// failing-calls library armed and says how it ended ("result 1" or
// "result 0", then "error <text>" lines).
//
//   save as       Save As into a folder that is not there yet
//   save as over  Save As over an earlier copy
//   backup        the model's copy of itself, as the backup dialog makes it
//   template      a new project from the template, in a folder not there yet
//   duplicate     the scene duplicated (unarmed), then a save
//   import        a text file imported (unarmed), then a save
const char *const ChildOption = "--operation-with-failing-calls";
const char *const SceneText = "The scene as it was saved.";

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
}

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString operation = QString::fromLatin1(argv[2]);
    const QDir folder(QString::fromLocal8Bit(argv[3]));
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7; // the library was not preloaded
    FOLProjectFolderFormat format;
    bool ok = false;
    QStringList errors;
    if (operation == QLatin1String("template")) {
        arm(1);
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(
            folder.filePath("Made/New.folia"), folder.filePath("Novel.foltemplate"), nullptr));
        format.waitForBackgroundWrites();
        arm(0);
        ok = model != nullptr;
        errors << format.lastError();
    } else {
        std::unique_ptr<FOLProjectModel> model(
            format.openProjectFolder(folder.filePath("Novel.folia"), QString(), nullptr));
        if (!model)
            return 3;
        const QModelIndex draft = model->draftFolderIndex();
        const QModelIndex scene = model->indexForIdentity(3);
        if (operation == QLatin1String("duplicate")) {
            if (!model->insertRows(scene.row() + 1, 1, draft) ||
                !model->duplicateItem(scene, model->index(scene.row() + 1, 0, draft), false))
                return 4;
        } else if (operation == QLatin1String("import")) {
            if (!model->importFiles({folder.filePath("Imported.txt")}, 0, draft))
                return 4;
        }
        // What the open wrote in the background is no part of the operation.
        format.waitForBackgroundWrites();
        arm(1);
        if (operation.startsWith(QLatin1String("save as")))
            ok = model->saveAs(folder.filePath("Copies/Copy.folia"));
        else if (operation == QLatin1String("backup"))
            ok = model->save(folder.filePath("Copies/Backup.folia"));
        else
            ok = model->save();
        format.waitForBackgroundWrites();
        arm(0);
        errors << model->saveErrors();
        if (operation == QLatin1String("duplicate") || operation == QLatin1String("import"))
            say(QStringLiteral("modified %1").arg(model->isModified()));
    }
    say(QStringLiteral("result %1").arg(ok));
    for (const QString &error : qAsConst(errors))
        say(QStringLiteral("error ") + error);
    return 0;
}

// Copies a folder with everything in it, hidden files too.
bool copyWhole(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString copy = to + entry.mid(from.size());
        if (it.fileInfo().isDir() ? !QDir().mkpath(copy) : !QFile::copy(entry, copy))
            return false;
    }
    return true;
}

} // namespace

// A copy of a project (Save As, a backup), a project made from a template,
// and the save after a duplicate or an import say they are done only once
// every file and every name they made is durable: a sync the disk fails
// fails them, and they say which and why.
class tst_CopySyncFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aFailedSyncFailsTheOperation_data();
    void aFailedSyncFailsTheOperation();
    void aSaveSyncsTheFolderOfNewItemsFirst_data();
    void aSaveSyncsTheFolderOfNewItemsFirst();

private:
    // A fresh folder for one run of the child: the project, the template
    // and the file to import, and for "save as over" an earlier copy.
    QString freshFolder(const QString &operation);
    FailingCallsRun run(const QString &operation, const QHash<QString, QString> &settings);

    QTemporaryDir m_dir;
    QString m_base;
    FOLProjectFolderFormat m_format;
};

void tst_CopySyncFailures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!failingCallsLibrary().isEmpty(), "the failing-calls library was not built");
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    m_base = m_dir.filePath("base");
    QVERIFY(QDir().mkpath(m_base));
    std::unique_ptr<FOLProjectModel> model(
        m_format.openProjectFolder(m_base + "/Novel.folia", QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(3);
    QVERIFY(scene.isValid());
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor(document).insertText(SceneText);
    model->releaseDocument(document);
    QVERIFY(model->save());
    QVERIFY2(model->saveAsTemplate(m_base + "/Novel.foltemplate"), qPrintable(m_format.lastError()));
    model.reset();
    m_format.waitForBackgroundWrites();
    QFile imported(m_base + "/Imported.txt");
    QVERIFY(imported.open(QIODevice::WriteOnly));
    imported.write("An imported text.\n");
}

QString tst_CopySyncFailures::freshFolder(const QString &operation)
{
    const QString folder = m_dir.filePath("run");
    QDir(folder).removeRecursively();
    if (!copyWhole(m_base, folder))
        return QString();
    QFile::remove(folder + "/Novel.folia/Files/user.lock");
    if (operation == "save as over" && !copyWhole(folder + "/Novel.folia", folder + "/Copies/Copy.folia"))
        return QString();
    return folder;
}

FailingCallsRun tst_CopySyncFailures::run(const QString &operation, const QHash<QString, QString> &settings)
{
    const QString folder = freshFolder(operation);
    if (folder.isEmpty())
        return FailingCallsRun();
    QHash<QString, QString> all = settings;
    all.insert("FOLFAULT_UNDER", folder);
    // The search index and the lock are no part of what is made durable.
    all.insert("FOLFAULT_SKIP", "search.indexes:user.lock");
    return runWithFailingCalls({ChildOption, operation, folder}, all, m_dir.filePath("calls.log"));
}

void tst_CopySyncFailures::aFailedSyncFailsTheOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("fileByFile");
    for (const char *operation : {"save as", "save as over", "backup", "template"}) {
        QTest::newRow(operation) << operation << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, file by file").arg(operation))) << operation << true;
    }
}

// Every sync of a folder or of the file system in turn, and where the file
// system cannot be synced at once, every sync of a file of the copy too.
void tst_CopySyncFailures::aFailedSyncFailsTheOperation()
{
    QFETCH(QString, operation);
    QFETCH(bool, fileByFile);
    QHash<QString, QString> settings{{"FOLFAULT_CALLS", "fsync,syncfs"}};
    if (fileByFile)
        settings.insert("FOLFAULT_SYNCFS_ERRNO", "ENOSYS");
    const FailingCallsRun counted = run(operation, settings);
    QVERIFY2(counted.ended && counted.exitCode == 0, qPrintable(counted.lines.join('\n')));
    QVERIFY2(counted.said("result") == "1", qPrintable(counted.lines.join('\n')));
    QVERIFY(counted.calls.size() >= 2);
    // One by one, the copy's files are synced (the texts in Docs among
    // them); at once, the file system is.
    QCOMPARE(std::any_of(counted.calls.cbegin(), counted.calls.cend(),
                         [](const FailingCall &call) {
                             return call.call == "fsync" && call.path.contains("/Files/Docs/");
                         }),
             fileByFile);

    const QString reason = qt_error_string(EIO);
    for (const FailingCall &call : counted.calls) {
        if (call.outcome == "injected")
            continue; // the file system's sync that cannot be made
        settings.insert("FOLFAULT_FAIL", QString::number(call.number));
        const FailingCallsRun failed = run(operation, settings);
        const QString what =
            QStringLiteral("with %1 %2 %3 failing: ").arg(call.number).arg(call.call, call.path);
        QVERIFY2(failed.ended && failed.exitCode == 0, qPrintable(what + failed.lines.join('\n')));
        QVERIFY2(failed.injected() >= 1, qPrintable(what + "no call failed"));
        QVERIFY2(failed.said("result") == "0", qPrintable(what + "it said it was done"));
        const QString error = failed.said("error");
        QVERIFY2(error.contains(reason), qPrintable(what + error));
    }
}

void tst_CopySyncFailures::aSaveSyncsTheFolderOfNewItemsFirst_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("duplicate") << "duplicate";
    QTest::newRow("import") << "import";
}

// The new item's files took their names outside a save; the save that puts
// the item into the project file makes those names durable before the
// project file takes its place, and fails when it cannot.
void tst_CopySyncFailures::aSaveSyncsTheFolderOfNewItemsFirst()
{
    QFETCH(QString, operation);
    const FailingCallsRun counted = run(operation, {});
    QVERIFY2(counted.ended && counted.exitCode == 0, qPrintable(counted.lines.join('\n')));
    QVERIFY2(counted.said("result") == "1", qPrintable(counted.lines.join('\n')));
    const QString folder = m_dir.filePath("run/Novel.folia");
    const QString docs = folder + "/Files/Docs";
    int docsSynced = 0;
    int projectFileInPlace = 0;
    for (const FailingCall &call : counted.calls) {
        if (docsSynced == 0 && call.call == "fsync" && call.path == docs)
            docsSynced = call.number;
        if (projectFileInPlace == 0 && call.call.startsWith("rename") && call.second.endsWith(".foliax"))
            projectFileInPlace = call.number;
    }
    QVERIFY(projectFileInPlace > 0);
    QVERIFY2(docsSynced > 0 && docsSynced < projectFileInPlace,
             qPrintable(QStringLiteral("Files/Docs synced at call %1, the project file in place at %2")
                            .arg(docsSynced)
                            .arg(projectFileInPlace)));

    const FailingCallsRun failed = run(operation, {{"FOLFAULT_FAIL", QString::number(docsSynced)}});
    QVERIFY2(failed.ended && failed.exitCode == 0, qPrintable(failed.lines.join('\n')));
    QCOMPARE(failed.injected(), 1);
    QCOMPARE(failed.said("result"), QString("0"));
    QCOMPARE(failed.said("modified"), QString("1"));
    const QString error = failed.said("error");
    QVERIFY2(error.contains(docs + ": " + qt_error_string(EIO)), qPrintable(error));
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], ChildOption) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    tst_CopySyncFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_copysyncfailures.moc"
