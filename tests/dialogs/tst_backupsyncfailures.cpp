#include "folbackupdialog.h"
#include "folfailingcallsrun.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <dlfcn.h>

namespace {

// The child: writes the backup of the project folder given ("zip" or
// "folder") to a place in a folder not there yet, with the failing-calls
// library armed, and says how it ended ("result 1" or "result 0", then
// "error <text>").
const char *const ChildOption = "--backup-with-failing-calls";

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7; // the library was not preloaded
    const QString how = QString::fromLatin1(argv[2]);
    const QString project = QString::fromLocal8Bit(argv[3]);
    const QString path = QString::fromLocal8Bit(argv[4]);
    QString error;
    arm(1);
    const bool ok = how == QLatin1String("zip") ? FOLBackupDialog::writeZip(project, path, &error)
                                                : FOLBackupDialog::copyFolder(project, path, &error);
    arm(0);
    std::printf("result %d\nerror %s\n", ok ? 1 : 0,
                qPrintable(error.replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
    return 0;
}

} // namespace

// The backup dialog's last step, the backup written from its temporary copy
// to the place chosen, counts as done only once the backup's data and every
// name it made (the folders made for it, its own) are durable: a sync the
// disk fails fails the backup, which says why and leaves no folder copy.
class tst_BackupSyncFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aFailedSyncFailsTheBackup_data();
    void aFailedSyncFailsTheBackup();

private:
    QTemporaryDir m_dir;
    QString m_project;
};

void tst_BackupSyncFailures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!failingCallsLibrary().isEmpty(), "the failing-calls library was not built");
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    m_project = m_dir.filePath("Novel.folia");
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(m_project, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
    QVERIFY(document);
    QTextCursor(document).insertText("A scene.");
    model->releaseDocument(document);
    QVERIFY(model->save());
    model.reset();
    format.waitForBackgroundWrites();
}

void tst_BackupSyncFailures::aFailedSyncFailsTheBackup_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("fileByFile");
    QTest::newRow("zip") << "zip" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("folder, file by file") << "folder" << true;
}

// Every sync of a file, of a folder or of the file system in turn.
void tst_BackupSyncFailures::aFailedSyncFailsTheBackup()
{
    QFETCH(QString, how);
    QFETCH(bool, fileByFile);
    const QString target = m_dir.filePath("Backups");
    const QString path = target + (how == "zip" ? "/Novel.zip" : "/Novel.folia");
    QHash<QString, QString> settings{{"FOLFAULT_UNDER", m_dir.path()},
                                     {"FOLFAULT_CALLS", "fsync,fdatasync,syncfs"}};
    if (fileByFile)
        settings.insert("FOLFAULT_SYNCFS_ERRNO", "ENOSYS");
    const QString logName = m_dir.filePath("calls.log");
    const auto run = [&] {
        QDir(target).removeRecursively();
        return runWithFailingCalls({ChildOption, how, m_project, path}, settings, logName);
    };
    const FailingCallsRun counted = run();
    QVERIFY2(counted.ended && counted.exitCode == 0, qPrintable(counted.lines.join('\n')));
    QVERIFY2(counted.said("result") == "1", qPrintable(counted.lines.join('\n')));
    QVERIFY(QFileInfo::exists(path));
    // The folder made for the backup, and the backup's name in it.
    for (const QString &folder : {m_dir.path(), target}) {
        QVERIFY2(std::any_of(counted.calls.cbegin(), counted.calls.cend(),
                             [&](const FailingCall &call) {
                                 return call.call == "fsync" && call.path == folder && call.outcome == "ok";
                             }),
                 qPrintable(folder + " never synced"));
    }

    const QString reason = qt_error_string(EIO);
    for (const FailingCall &call : counted.calls) {
        if (call.outcome == "injected")
            continue; // the file system's sync that cannot be made
        settings.insert("FOLFAULT_FAIL", QString::number(call.number));
        const FailingCallsRun failed = run();
        const QString what =
            QStringLiteral("with %1 %2 %3 failing: ").arg(call.number).arg(call.call, call.path);
        QVERIFY2(failed.ended && failed.exitCode == 0, qPrintable(what + failed.lines.join('\n')));
        QVERIFY2(failed.injected() >= 1, qPrintable(what + "no call failed"));
        QVERIFY2(failed.said("result") == "0", qPrintable(what + "the backup said it was made"));
        QVERIFY2(failed.said("error").contains(reason), qPrintable(what + failed.said("error")));
        if (how == "folder")
            QVERIFY2(!QFileInfo::exists(path), qPrintable(what + "a folder copy was left"));
    }
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], ChildOption) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    tst_BackupSyncFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backupsyncfailures.moc"
