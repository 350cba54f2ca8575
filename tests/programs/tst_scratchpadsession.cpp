// The scratch pad in the real program on a virtual X screen: what the writer
// notes in it is there in the next run, however the program ended.
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_ScratchPadSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void notesSurviveTheEndOfTheProgram_data();
    void notesSurviveTheEndOfTheProgram();
    void aDamagedPadIsKeptAsideAndTheWriterTold();

private:
    FOLRunningProgram *launch();
    // Types the note on a line of its own at the end of the pad once its
    // window has the focus, and waits until the pad shows it.
    void typeInThePad(const QString &note, QImage *typed = nullptr);
    static QString padFile()
    {
        // The program's per-user data folder, as the program names it.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Folianter/ScratchPad.rtf");
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString padText() { return QString::fromLatin1(bytesOf(padFile())); }

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_process;
};

void tst_ScratchPadSession::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(
        format.openProjectFolder(m_dir.filePath(QStringLiteral("Novel.folia")), QString(), nullptr));
    QVERIFY(model);
    QVERIFY(model->save(true));
    // Closing the last project ends the program instead of offering a new one.
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, false);
    applicationOptions()->sync();
}

void tst_ScratchPadSession::cleanup()
{
    m_process.reset();
}

FOLRunningProgram *tst_ScratchPadSession::launch()
{
    m_process = std::make_unique<FOLRunningProgram>();
    return m_process->launch(QStringLiteral(FOLIANTER_PROGRAM),
                             {m_dir.filePath(QStringLiteral("Novel.folia"))})
               ? m_process.get()
               : nullptr;
}

void tst_ScratchPadSession::typeInThePad(const QString &note, QImage *typed)
{
    const QRect pad = m_process->focusWindow(QStringLiteral("^Scratch Pad$"));
    QVERIFY2(!pad.isEmpty(), qPrintable(m_process->failure()));
    // After what an earlier run left, which is there.
    QVERIFY(FOLScreen::click(pad.topLeft() + QPoint(pad.width() / 2, 40)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End Return")));
    FOLScreen::parkMouse();
    const QImage before = FOLScreen::grabScreen(pad);
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), note}));
    QVERIFY2(m_process->waitForChange(pad, before, typed), qPrintable(m_process->failure()));
}

void tst_ScratchPadSession::notesSurviveTheEndOfTheProgram_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("note");
    QTest::newRow("closing the last project window") << "ctrl+w"
                                                     << "Note from the first run";
    // Quit is the project windows' (a side window's keys act there or
    // nowhere): the pad stays open as the program ends.
    QTest::newRow("quitting with the pad open") << "ctrl+q"
                                                << "And a second thought";
    // The pad is written with every save of a project, as every field is
    // that the writer has typed in: the machine may stop right after.
    QTest::newRow("saving the project, then the machine stopping") << "ctrl+s"
                                                                   << "A third before the storm";
}

void tst_ScratchPadSession::notesSurviveTheEndOfTheProgram()
{
    QFETCH(QString, ending);
    QFETCH(QString, note);
    const QString before = padText();

    QVERIFY(launch());
    QVERIFY2(!m_process->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_process->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+slash")));
    QImage typed;
    typeInThePad(note, &typed);
    if (QTest::currentTestFailed())
        return;
    FOLScreen::save(typed, QStringLiteral("scratchpad-") + ending);

    QVERIFY2(!m_process->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_process->failure()));
    if (ending == QLatin1String("ctrl+s")) {
        const int mark = m_process->traceLines().size();
        QVERIFY(FOLScreen::key(ending));
        QVERIFY2(m_process->waitForTrace({QStringLiteral("save finished")}, mark),
                 qPrintable(m_process->failure()));
        m_process->kill();
        QVERIFY(m_process->waitForFinished(FOLRunningProgram::Deadline));
    } else {
        QVERIFY(FOLScreen::key(ending));
        QVERIFY2(m_process->waitForEnd(), qPrintable(m_process->failure()));
    }

    const QString after = padText();
    QVERIFY2(after.contains(note), qPrintable(after));
    // The earlier note was read back and kept.
    if (before.contains(QLatin1String("Note from the first run")))
        QVERIFY(after.contains(QLatin1String("Note from the first run")));
}

void tst_ScratchPadSession::aDamagedPadIsKeptAsideAndTheWriterTold()
{
    // A pad file cut off in the middle, as a full disk of another program may leave it.
    const QByteArray broken("{\\rtf1 Half a thought {{{ and then nothing");
    QVERIFY(QDir().mkpath(QFileInfo(padFile()).absolutePath()));
    QFile file(padFile());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(broken) == broken.size());
    file.close();

    QVERIFY(launch());
    QVERIFY2(!m_process->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_process->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+slash")));
    const QRect box = m_process->focusWindow(QStringLiteral("^Damaged File Kept$"));
    QVERIFY2(!box.isEmpty(), qPrintable(m_process->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("scratchpad-damaged"));
    QCOMPARE(bytesOf(padFile() + QStringLiteral(".damaged")), broken);
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));

    typeInThePad(QStringLiteral("Whole again"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!m_process->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_process->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_process->waitForEnd(), qPrintable(m_process->failure()));

    // The new text took the file's place; the damaged one lies beside it, as it was.
    const QString after = padText();
    QVERIFY2(after.contains(QLatin1String("Half a thought")) && after.contains(QLatin1String("Whole again")),
             qPrintable(after));
    QCOMPARE(bytesOf(padFile() + QStringLiteral(".damaged")), broken);
}

QTEST_MAIN(tst_ScratchPadSession)
#include "tst_scratchpadsession.moc"
