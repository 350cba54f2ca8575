#include "earlierprojects.h"
#include "folcompilesettings.h"
#include "foliniformat.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);

// The compile separator "Page Break", as the compile settings store it.
const int PageBreakSeparator = 2;

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The real program has a scene on screen, as read, while another program
// with the project open moves it to the Trash and empties the Trash. The
// writer saves: the scene leaves the binder and the editor, no file of it
// comes back, the project file no longer lists it, and the box says that it
// was deleted there and removed here too. The same in both programs.
class tst_DeletedElsewhereOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aSceneEmptiedFromTheTrashElsewhereGoesHereToo_data();
    void aSceneEmptiedFromTheTrashElsewhereGoesHereToo();
    void compileSettingsTheOtherWroteAreTaken_data();
    void compileSettingsTheOtherWroteAreTaken();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_DeletedElsewhereOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_DeletedElsewhereOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

void tst_DeletedElsewhereOnScreen::aSceneEmptiedFromTheTrashElsewhereGoesHereToo_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");

    QTest::addRow("main program") << "main program" << QStringLiteral(FOLIANTER_PROGRAM);
    QTest::addRow("earlier build") << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM);
}

void tst_DeletedElsewhereOnScreen::aSceneEmptiedFromTheTrashElsewhereGoesHereToo()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    const QString path = m_dir.filePath(program + QStringLiteral("/Novel.folia"));
    const QString shot = QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    // The other program: one of the same kind, its project open from the start.
    useEarlierProjects(program == QLatin1String("earlier build"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex draft = other->draftFolderIndex();
    QVERIFY(other->insertRows(1, 1, draft));
    other->setTitle(other->index(0, 0, draft), QStringLiteral("Crossing"));
    other->setTitle(other->index(1, 0, draft), QStringLiteral("Harbour"));
    const int crossing = other->identity(other->index(0, 0, draft));
    for (int row = 0; row < 2; ++row) {
        FOLTextDocument *text = other->textDocument(other->index(row, 0, draft));
        QTextCursor(text).insertText(row == 0 ? QStringLiteral("The ferry left at dawn.")
                                              : QStringLiteral("Gulls over the harbour."));
        other->releaseDocument(text);
    }
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    const QString projectFile = findProjectFile(QDir(path));
    QVERIFY(fileBytes(projectFile).contains("Crossing"));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // The Draft, then the scene below it, shown in the editor.
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    const QImage onDraft = FOLScreen::grabScreen(window);
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QImage shown;
    QVERIFY2(m_program->waitForChange(window, onDraft, &shown), qPrintable(m_program->failure()));
    FOLScreen::save(shown, shot + QStringLiteral("1-shown"));

    // The other program deletes it for good.
    QVERIFY(other->moveToTrash({other->indexForIdentity(crossing)}));
    QVERIFY(other->emptyTrash());
    format.waitForBackgroundWrites();
    QVERIFY(!fileBytes(projectFile).contains("Crossing"));
    QVERIFY(!itemFilesExist(path, crossing));

    // Saved here: told, and gone from the binder and the editor.
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("documents let go %1").arg(crossing)}, mark),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    const QImage after = FOLScreen::grabScreen(window);
    QVERIFY(after != shown);
    FOLScreen::save(after, shot + QStringLiteral("3-gone"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // On disk as the other program left it: no scene, no file of it.
    QVERIFY(!fileBytes(projectFile).contains("Crossing"));
    QVERIFY(fileBytes(projectFile).contains("Harbour"));
    QVERIFY(!itemFilesExist(path, crossing));
}

void tst_DeletedElsewhereOnScreen::compileSettingsTheOtherWroteAreTaken_data()
{
    aSceneEmptiedFromTheTrashElsewhereGoesHereToo_data();
}

// The real program opened Compile once; another program changes a compile
// setting of the project. Compile opened again shows it and says so, and
// closing it leaves the other's setting on disk, not the old one.
void tst_DeletedElsewhereOnScreen::compileSettingsTheOtherWroteAreTaken()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    const QString path = m_dir.filePath(program + QStringLiteral("/Stories.folia"));
    const QString shot = QStringLiteral("compile-") +
                         QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    useEarlierProjects(program == QLatin1String("earlier build"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->save(true));
        format.waitForBackgroundWrites();
    }
    const QString settingsFile = FOLCompileSettings::settingsFilePath(path);
    const QString key = FOLCompileSettings(path).intKeyName(FOLSettings::FromTextToTextType);
    const auto separatorOnDisk = [&settingsFile, &key] {
        return FOLIniFormat::parse(fileBytes(settingsFile)).value(key, -1).toInt();
    };

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Stories")).isEmpty(),
             qPrintable(m_program->failure()));
    // Compile opened and closed: its settings are on disk.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QVERIFY(QFile::exists(settingsFile));
    const int before = separatorOnDisk();
    QVERIFY(before != PageBreakSeparator);

    // The other program changes the separator between texts.
    {
        FOLCompileSettings theirs(path);
        theirs.setInt(FOLSettings::FromTextToTextType, PageBreakSeparator);
        QVERIFY(theirs.sync());
    }
    QCOMPARE(separatorOnDisk(), PageBreakSeparator);

    const int mark = m_program->traceLines().size();
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Stories")).isEmpty());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    const QString told = QStringLiteral("notice aside Compile Settings Changed by Another Program: ");
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QStringList lines = m_program->traceLines().mid(mark);
                     return std::any_of(lines.cbegin(), lines.cend(),
                                        [&told](const QString &line) { return line.startsWith(told); });
                 },
                 QStringLiteral("the box about the compile settings")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("1-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QCOMPARE(separatorOnDisk(), PageBreakSeparator);
    // The box stays beside the project window, which takes the keys.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Stories")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(separatorOnDisk(), PageBreakSeparator);
}

QTEST_MAIN(tst_DeletedElsewhereOnScreen)
#include "tst_deletedelsewhereonscreen.moc"
