// A project that holds both programs' project files, as older versions of
// the programs could leave one: opened in either program, the box tells the
// writer of both files before the window shows the one this program reads;
// the other is left as it is. Real windows on an X screen, driven with real
// keys; the screenshots stay in the build folder.
#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_TwoProjectFilesOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void theWriterIsToldOfBothProjectFiles_data();
    void theWriterIsToldOfBothProjectFiles();

private:
    QTemporaryDir m_dir;
};

namespace {

QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

void tst_TwoProjectFilesOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
}

void tst_TwoProjectFilesOnScreen::cleanup()
{
    useEarlierProjects(false);
}

void tst_TwoProjectFilesOnScreen::theWriterIsToldOfBothProjectFiles_data()
{
    QTest::addColumn<bool>("earlier"); // the program on screen is the earlier build
    QTest::newRow("main program") << false;
    QTest::newRow("earlier build") << true;
}

void tst_TwoProjectFilesOnScreen::theWriterIsToldOfBothProjectFiles()
{
    QFETCH(bool, earlier);
    const QString shot = QStringLiteral("two-project-files-") +
                         QString::fromLatin1(QTest::currentDataTag())
                             .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
    const QString name = earlier ? QStringLiteral("Pair1") : QStringLiteral("Pair0");
    const QString path = m_dir.filePath(name + QStringLiteral(".folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        made->setTitle(made->indexForIdentity(3), QStringLiteral("Main scene"));
        QVERIFY(made->save(true));
    }
    const QString mainFile = path + QStringLiteral("/project.foliax");
    const QString earlierFile = path + QLatin1Char('/') + name + QStringLiteral(".foliax");
    {
        QFile out(earlierFile);
        const QByteArray bytes = bytesOf(mainFile).replace("Main scene", "Earlier scene");
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    }
    const QString other = earlier ? mainFile : earlierFile;
    const QByteArray otherBytes = bytesOf(other);

    FOLRunningProgram running;
    QVERIFY(running.launch(
        earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM) : QStringLiteral(FOLIANTER_PROGRAM), {path}));
    // The box shows before the project window, with the keyboard on its button.
    const QString boxTitle = QStringLiteral("^Project Has Two Project Files$");
    const QRect box = FOLScreen::findWindow(boxTitle);
    QVERIFY(!box.isEmpty());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), boxTitle, QStringLiteral("windowfocus"),
                                QStringLiteral("--sync")}));
    QVERIFY2(running.waitForFocus(QStringLiteral("QPushButton")), qPrintable(running.failure()));
    QVERIFY(FOLScreen::parkMouse());
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(box), shot + QStringLiteral("-1-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(running.waitForNoWindow(boxTitle), qPrintable(running.failure()));

    // The window shows the project as this program's own file holds it.
    const QRect window = running.focusWindow(QStringLiteral("^Folianter - ") + name);
    QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-2-window"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    // Both files stay; the other as it was.
    QVERIFY(QFile::exists(mainFile) && QFile::exists(earlierFile));
    QCOMPARE(bytesOf(other), otherBytes);
    QVERIFY(bytesOf(earlier ? earlierFile : mainFile).contains(earlier ? "Earlier scene" : "Main scene"));
}

QTEST_MAIN(tst_TwoProjectFilesOnScreen)
#include "tst_twoprojectfilesonscreen.moc"
