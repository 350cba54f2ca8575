// Two running programs on one project, started on a virtual X screen as a
// writer starts them (each in a session of its own, so that neither hands
// its project to the other): the second asks before it opens a project that
// the first has open, whether the first is a copy of the same program file or
// the other program. A lock that a program left as it was killed is asked
// about only when the other program wrote it.
#include "folfilebytes.h"
#include "folprogramsession.h"
#include "folrunningprogram.h"
#include "folscreen.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString AlreadyOpen = QStringLiteral("^Project Already Open$");

} // namespace

class tst_TwoCopiesOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void aProjectOpenInTheOtherIsAskedAbout_data();
    void aProjectOpenInTheOtherIsAskedAbout();

private:
    // Starts the program on the project in a session of its own.
    bool launch(FOLRunningProgram *running, const QString &program, const QString &project,
                const QString &session);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_TwoCopiesOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
}

void tst_TwoCopiesOnScreen::cleanup()
{
    m_dir.reset();
}

bool tst_TwoCopiesOnScreen::launch(FOLRunningProgram *running, const QString &program, const QString &project,
                                   const QString &session)
{
    const QString folder = m_dir->filePath(session);
    return FOLProgramSession::makeFolder(folder) &&
           FOLProgramSession::launch(running, program, project, folder);
}

void tst_TwoCopiesOnScreen::aProjectOpenInTheOtherIsAskedAbout_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("running"); // the first still runs as the second starts; else it was killed
    QTest::addColumn<bool>("asked");

    const QString programs[] = {QStringLiteral(FOLIANTER_PROGRAM), QStringLiteral(FOLIANTER_EARLY_PROGRAM)};
    for (const QString &first : programs) {
        for (const QString &second : programs) {
            const QByteArray pair =
                QFileInfo(first).fileName().toUtf8() + " then " +
                (first == second ? QByteArray("another copy of it") : QFileInfo(second).fileName().toUtf8());
            QTest::addRow("%s, the first running", pair.constData()) << first << second << true << true;
            QTest::addRow("%s, the first killed", pair.constData())
                << first << second << false << (first != second);
        }
    }
}

void tst_TwoCopiesOnScreen::aProjectOpenInTheOtherIsAskedAbout()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, running);
    QFETCH(bool, asked);

    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString project = m_dir->filePath(QStringLiteral("Novel.folia"));
    QVERIFY(FOLProgramSession::makeEmptyProject(project));
    const QString lockFile = project + QStringLiteral("/Files/user.lock");

    FOLRunningProgram one;
    QVERIFY(launch(&one, first, project, QStringLiteral("one")));
    QVERIFY2(!one.focusWindow(QStringLiteral("Novel")).isEmpty(), qPrintable(one.failure()));
    const QByteArray lock = FOLFileBytes::read(lockFile);
    QVERIFY(lock.contains(QFileInfo(first).fileName().toUtf8()));
    if (!running) {
        // Gone without closing its project: its lock stays behind.
        one.kill();
        QVERIFY(one.waitForFinished(FOLRunningProgram::Deadline));
        QCOMPARE(FOLFileBytes::read(lockFile), lock);
    }

    FOLRunningProgram two;
    QVERIFY(launch(&two, second, project, QStringLiteral("two")));
    const QString shot =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    if (!asked) {
        // Opened at once, as after a crash of its own.
        QVERIFY2(!two.focusWindow(QStringLiteral("Novel")).isEmpty(), qPrintable(two.failure()));
        FOLScreen::save(FOLScreen::grabScreen(), shot + QStringLiteral("-opened"));
        QVERIFY(FOLScreen::findWindow(AlreadyOpen, 0).isEmpty());
        QVERIFY(FOLFileBytes::read(lockFile).contains(QFileInfo(second).fileName().toUtf8()));
        return;
    }

    // The question, before any window of the project: it takes the
    // keyboard as it shows, and Escape declines it.
    QVERIFY2(two.waitForKeyboardOn(AlreadyOpen), qPrintable(two.failure()));
    FOLScreen::save(FOLScreen::grabScreen(), shot + QStringLiteral("-asked"));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(two.waitForNoWindow(AlreadyOpen), qPrintable(two.failure()));
    // The first program's lock stands as it wrote it, and the second
    // showed the project nowhere.
    QCOMPARE(FOLFileBytes::read(lockFile), lock);
    QVERIFY(!two.traceLines().join(QLatin1Char('\n')).contains(QStringLiteral("painted ")));
    if (running)
        QCOMPARE(one.state(), QProcess::Running);
}

QTEST_MAIN(tst_TwoCopiesOnScreen)
#include "tst_twocopiesonscreen.moc"
