#include "earlierprojects.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// Every notice of damaged documents the program showed: the trace line of
// each.
QStringList boxesShown(const FOLRunningProgram &program)
{
    QStringList boxes;
    for (const QString &line : program.traceLines()) {
        if (line.contains(QLatin1String("Document")) &&
            (line.contains(QLatin1String(" Read")) || line.contains(QLatin1String("Could Not"))))
            boxes << line;
    }
    return boxes;
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The project at path with two scenes in its Draft: "Landing", whole and
// first; "Crossing", whose text or notes file (kind) is cut short half way
// through its bytes, or so short that nothing of it can be read. The
// program shows Landing as it opens, or the Draft on the corkboard. That
// file; empty when the project could not be made.
QString makeProject(const QString &path, int kind, bool nothingLeft, bool draftShown)
{
    QString damagedFile;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        if (!model)
            return {};
        const QModelIndex draft = model->draftFolderIndex();
        if (!model->insertRows(1, 1, draft))
            return {};
        const QStringList titles{QStringLiteral("Landing"), QStringLiteral("Crossing")};
        for (int i = 0; i < titles.size(); ++i) {
            const QModelIndex scene = model->index(i, 0, draft);
            model->setTitle(scene, titles.at(i));
            const QString words = QStringLiteral("The ferry left at dawn with the mail for %1. ")
                                      .arg(titles.at(i))
                                      .repeated(20);
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(words);
            model->releaseDocument(text);
            FOLTextDocument *notes = model->notesDocument(scene);
            QTextCursor(notes).insertText(words);
            model->releaseDocument(notes);
            damagedFile = docsPathOf(path).filePath(documentFileName(model->identity(scene), kind));
        }
        model->projectSettings()->setIntList(
            FOLSettings::FirstEditorSource,
            {model->identity(draftShown ? draft : model->index(0, 0, draft))});
        if (!model->save(true))
            return {};
        format.waitForBackgroundWrites();
    }
    const QByteArray stored = fileBytes(damagedFile);
    if (stored.size() < 100 || !writeBytes(damagedFile, stored.left(nothingLeft ? 12 : stored.size() / 2)))
        return {};
    return damagedFile;
}

} // namespace

// A scene's text or notes file cut short, or cut so short that nothing of
// it can be read, in the real program, while another scene is shown, or
// the Draft on the corkboard: the program reads the document as the
// project opens (to search it) and tells the writer so at once, in one
// box, without the scene being chosen; one read in part is kept aside
// first. In both programs.
class tst_BackgroundReadToldOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void notesReadInPartAreToldAsTheProjectOpens_data();
    void notesReadInPartAreToldAsTheProjectOpens();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_BackgroundReadToldOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_BackgroundReadToldOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

void tst_BackgroundReadToldOnScreen::notesReadInPartAreToldAsTheProjectOpens_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("nothingLeft");
    QTest::addColumn<bool>("draftShown");

    for (const bool earlier : {false, true}) {
        for (const int kind : {int(FOLTextDocument::Notes), int(FOLTextDocument::MainText)}) {
            for (const bool nothingLeft : {false, true}) {
                for (const bool draftShown : {false, true}) {
                    QTest::addRow("%s, %s %s, %s shown", earlier ? "earlier build" : "main program",
                                  kind == FOLTextDocument::Notes ? "notes" : "text",
                                  nothingLeft ? "cut to nothing" : "cut short",
                                  draftShown ? "the corkboard" : "another scene")
                        << (earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM)
                                    : QStringLiteral(FOLIANTER_PROGRAM))
                        << earlier << kind << nothingLeft << draftShown;
                }
            }
        }
    }
}

void tst_BackgroundReadToldOnScreen::notesReadInPartAreToldAsTheProjectOpens()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);
    QFETCH(int, kind);
    QFETCH(bool, nothingLeft);
    QFETCH(bool, draftShown);

    static int projects = 0;
    const QString folder = m_dir.filePath(QStringLiteral("project-%1").arg(++projects));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Notes.folia"));
    useEarlierProjects(earlier);
    const QString damagedFile = makeProject(path, kind, nothingLeft, draftShown);
    QVERIFY(!damagedFile.isEmpty());
    const QString windowTitle = QStringLiteral("^Folianter - Notes");
    const QString box = nothingLeft ? QStringLiteral("^Document Could Not Be Read$")
                                    : QStringLiteral("^Document Read in Part$");
    const QString which = kind == FOLTextDocument::Notes
                              ? QStringLiteral("The notes of \"Crossing\" could not be read")
                              : QStringLiteral("The text of \"Crossing\" could not be read");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    QVERIFY2(!m_program->focusWindow(windowTitle).isEmpty(), qPrintable(m_program->failure()));
    // No key pressed, nothing chosen: the box comes as the document is read.
    QVERIFY2(!m_program->focusWindow(box).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("told-%1").arg(projects));
    const QStringList shown = boxesShown(*m_program);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(which + (nothingLeft ? QStringLiteral(":") : QStringLiteral(" whole:"))),
             qPrintable(shown.first()));
    QVERIFY2(shown.first().contains(QDir::toNativeSeparators(damagedFile)), qPrintable(shown.first()));
    if (!nothingLeft) {
        // Kept aside before it was told.
        QVERIFY(QFileInfo::exists(damagedFile + QStringLiteral(".damaged")));
        QVERIFY2(shown.first().contains(QDir::toNativeSeparators(damagedFile + QStringLiteral(".damaged"))),
                 qPrintable(shown.first()));
    }
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(box), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(windowTitle).isEmpty(), qPrintable(m_program->failure()));

    // Saved: no box of the same document again.
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    QCOMPARE(boxesShown(*m_program), shown);

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_BackgroundReadToldOnScreen)
#include "tst_backgroundreadtoldonscreen.moc"
