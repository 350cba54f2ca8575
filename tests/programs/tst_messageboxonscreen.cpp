/*
 * Opens projects that must be refused and answers the box that says why with key presses sent from
 * outside through xdotool. The test builds the state a data row asks for on disk, then calls
 * openProject, which waits while the box is up. A timer started beforehand fires during that wait,
 * notes the box's text and presses the key. Afterwards the test checks the text, that no window
 * opened and, where it applies, what became of the lock.
 */
#include "folapplicationoptions.h"
#include "foliniformat.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectlock.h"
#include "folprojectmanager.h"
#include "folprojectmodel.h"
#include "folsavejournal.h"
#include "folscreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QTimer>

// The project manager's boxes as a writer meets them: a real box on an X
// screen, answered from the keyboard.
class tst_MessageBoxOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedProjectsAreAnsweredFromTheKeyboard_data();
    void refusedProjectsAreAnsweredFromTheKeyboard();

private:
    QString makeProject(const QString &name, int version);
};

// Saves a fresh project in the home folder, then overwrites its version file, so that a whole
// project can claim another format version. Returns an empty string when the save or that write
// fails.
QString tst_MessageBoxOnScreen::makeProject(const QString &name, int version)
{
    const QString path = QDir::home().absoluteFilePath(name);
    QDir(path).removeRecursively();
    FOLProjectFolderFormat format;
    {
        FOLProjectModel model(path, &format);
        model.setUpProject();
        if (!format.saveProject(path, &model))
            return QString();
        model.markProjectAsUnmodified();
    }
    QFile file(filesEntryPath(path, QStringLiteral("version.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::number(version)) <= 0)
        return QString();
    return path;
}

void tst_MessageBoxOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, false);
}

void tst_MessageBoxOnScreen::refusedProjectsAreAnsweredFromTheKeyboard_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("lockedElsewhere");
    QTest::addColumn<bool>("saveCutShort");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    // 17 is one above the version that opens, so this project is refused for its version; the rows
    // with 16 pass that check and reach the lock or the unfinished save. "Newer" in the texts is
    // the name of Newer.folia, whatever the version.
    QTest::newRow("a newer project, Return") << 17 << false << false << "Return"
                                             << "Folianter Requires Updating to Open Project Newer.";
    QTest::newRow("open on another machine, Escape cancels")
        << 16 << true << false << "Escape"
        << "Project appears to already be opened on another machine.  Continue?";
    QTest::newRow("a save cut short in a read-only folder, Return") << 16 << false << true << "Return"
                                                                    << "Could Not Open Project Newer.";
}

void tst_MessageBoxOnScreen::refusedProjectsAreAnsweredFromTheKeyboard()
{
    QFETCH(int, version);
    QFETCH(bool, lockedElsewhere);
    QFETCH(bool, saveCutShort);
    QFETCH(QString, keys);
    QFETCH(QString, text);

    const QString project = makeProject(QStringLiteral("Newer.folia"), version);
    QVERIFY(!project.isEmpty());
    const QString lockFile = filesEntryPath(project, QStringLiteral("user.lock"));
    if (lockedElsewhere) {
        QVERIFY(writeUserLock(project));
        // Only the host differs from this program's own lock. The change is on disk by the end of
        // this block, when QSettings is destroyed, and so before the project is opened.
        QSettings lock(lockFile, FOLIniFormat::format());
        lock.setValue(QStringLiteral("host"), QStringLiteral("elsewhere.example"));
    }
    // A crash left this program's lock and a save whose new project file
    // waits beside its place, in a folder that cannot be written now.
    if (saveCutShort) {
        QVERIFY(writeUserLock(project));
        const QString projectFile = project + QStringLiteral("/project.foliax");
        QVERIFY(QFile::copy(projectFile, FOLSaveJournal::stagedName(projectFile)));
        QFile record(FOLSaveJournal::recordPath(project));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write("Folianter save record 1\nproject.foliax\nend 1\n");
        record.close();
        // Comes after the copy, which needs a writable folder. The folder can still be read, but
        // the staged file cannot be renamed into place.
        QVERIFY(QFile::setPermissions(project, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Also runs when a failed check returns early; a folder left read-only could not be cleared by
    // a later makeProject.
    const auto writable = qScopeGuard([&] {
        if (saveCutShort)
            QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    // No answer installed: the real box runs, and is answered from outside the program.
    QMessageBox *shown = nullptr;
    // Copied while the box is alive, as it may be gone once openProject returns; the pointer
    // itself is then only tested for null.
    QString shownText;
    QString shownInformative;
    bool onScreen = false;
    bool pressed = false;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || shown)
            return;
        shown = box;
        shownText = box->text();
        shownInformative = box->informativeText();
        // The waits below process events, so a running timer would tick in the middle of them.
        poll.stop();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(FOLScreen::xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(box->winId())}));
        // Waits for the focus to arrive, since a key sent earlier could miss the box.
        QVERIFY(QTest::qWaitForWindowActive(box));
        onScreen = FOLScreen::showsWindow(
            box, QString::fromLatin1(QTest::currentDataTag())
                     .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-")));
        pressed = FOLScreen::key(keys);
    });
    poll.start();
    const bool opened = FOLProjectManager::instance()->openProject(project);
    poll.stop();

    QVERIFY(shown);
    QCOMPARE(shownText, text);
    QVERIFY(onScreen);
    QVERIFY(pressed);
    QVERIFY(!opened);
    QVERIFY(FOLProjectManager::instance()->mainWindows().isEmpty());
    if (saveCutShort) {
        QVERIFY2(shownInformative.startsWith(
                     QStringLiteral("The last save of the project at %1 was cut short").arg(project)),
                 qPrintable(shownInformative));
        // This row wrote a lock without being lockedElsewhere, so the comparison below does not
        // fit it.
        return;
    }
    // A refusal leaves the lock as it was found: none is made for the newer project, and after
    // Escape the other machine's is still there.
    QCOMPARE(QFileInfo::exists(lockFile), lockedElsewhere);
    if (lockedElsewhere)
        QCOMPARE(checkUserLock(project), OtherMachine);
}

QTEST_MAIN(tst_MessageBoxOnScreen)
#include "tst_messageboxonscreen.moc"
