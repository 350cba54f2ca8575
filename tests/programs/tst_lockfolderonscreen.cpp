// Starting the real program on a virtual X screen when the folder that keeps
// its single-instance lock (the runtime and temporary folder) cannot be
// written, or holds the lock of a program killed there: it starts and shows
// its window; where it cannot start (another instance holds the lock and
// does not answer) it says so and ends with a failure status, never ending
// quietly as if it had handed its project over.
#include "folprogramsession.h"
#include "folrunningprogram.h"
#include "folscreen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_LockFolderOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void startsOrSaysWhy_data();
    void startsOrSaysWhy();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_readOnly;
};

namespace {

enum class Lock { None, OfKilledProgram, CutShort, HeldWithoutAnswer };

// Where the program keeps its lock in the runtime folder: one per program file.
QString lockPath(const QString &folder, const QString &program)
{
    const QString canonical = QFileInfo(program).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(folder).filePath(QFileInfo(canonical).fileName() + QLatin1Char('-') +
                                 QString::fromLatin1(hash) + QStringLiteral(".lock"));
}

} // namespace

Q_DECLARE_METATYPE(Lock)

void tst_LockFolderOnScreen::cleanup()
{
    if (!m_readOnly.isEmpty())
        QFile::setPermissions(m_readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_readOnly.clear();
    m_dir.reset();
}

void tst_LockFolderOnScreen::startsOrSaysWhy_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<Lock>("lock");
    for (const char *program : {FOLIANTER_PROGRAM, FOLIANTER_EARLY_PROGRAM}) {
        const QString path = QString::fromLocal8Bit(program);
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        QTest::addRow("%s, folder not writable", name.constData()) << path << false << Lock::None;
        QTest::addRow("%s, folder not writable, lock of a killed program", name.constData())
            << path << false << Lock::OfKilledProgram;
        QTest::addRow("%s, folder not writable, lock cut short as it was written", name.constData())
            << path << false << Lock::CutShort;
        QTest::addRow("%s, lock of a killed program", name.constData())
            << path << true << Lock::OfKilledProgram;
        QTest::addRow("%s, lock held by a program that does not answer", name.constData())
            << path << true << Lock::HeldWithoutAnswer;
    }
}

void tst_LockFolderOnScreen::startsOrSaysWhy()
{
    QFETCH(QString, program);
    QFETCH(bool, writable);
    QFETCH(Lock, lock);

    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString project = m_dir->filePath(QStringLiteral("Novel.folia"));
    QVERIFY(FOLProgramSession::makeEmptyProject(project));

    const QString folder = m_dir->filePath(QStringLiteral("runtime"));
    QVERIFY(FOLProgramSession::makeFolder(folder));
    const QString path = lockPath(folder, program);
    QLockFile held(path);
    if (lock == Lock::OfKilledProgram || lock == Lock::CutShort) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // No process has this number.
        if (lock == Lock::OfKilledProgram)
            QVERIFY(file.write("2147483646\n" + QFileInfo(program).fileName().toUtf8() + '\n' +
                               QSysInfo::machineHostName().toUtf8() + '\n') > 0);
    } else if (lock == Lock::HeldWithoutAnswer) {
        // This test holds it, alive, and listens for nothing.
        QVERIFY(held.tryLock(0));
    }
    if (!writable) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        m_readOnly = folder;
        QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly))
            QSKIP("The folder stays writable: the test runs with root's rights");
    }

    FOLRunningProgram running;
    QVERIFY(FOLProgramSession::launch(&running, program, project, folder));
    if (lock != Lock::HeldWithoutAnswer) {
        QVERIFY2(!running.focusWindow(QStringLiteral("Novel")).isEmpty(), qPrintable(running.failure()));
        QVERIFY(running.state() == QProcess::Running);
        return;
    }

    // Nobody took the project: a box says so, and the program ends with a failure.
    // It shows before the program traces its painting: looked for by its
    // title, given the keyboard and answered as soon as the X server has it.
    // (xdotool may report a failure of the box's window gone as the key closed it.)
    const auto answer = [] {
        return FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--name"), QStringLiteral("^Folianter$"),
                                   QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                   QStringLiteral("key"), QStringLiteral("Return")});
    };
    const auto answered = [&running, &answer] { return running.state() == QProcess::NotRunning || answer(); };
    QVERIFY2(running.waitUntil(answered, QStringLiteral("a box titled Folianter answered")),
             qPrintable(running.failure()));
    // A key that reaches the box before Qt takes keys for it is lost: the
    // box is answered again for as long as it shows.
    const auto ended = [&running, &answer] {
        if (running.state() == QProcess::NotRunning)
            return true;
        answer();
        return false;
    };
    QVERIFY2(running.waitUntil(ended, QStringLiteral("the program to end")), qPrintable(running.failure()));
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.exitCode(), 1);
}

QTEST_MAIN(tst_LockFolderOnScreen)
#include "tst_lockfolderonscreen.moc"
