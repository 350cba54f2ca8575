#include "earlierprojects.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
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
// first, which the program shows as it opens; "Crossing", whose notes file
// is cut short half way through its bytes. That file; empty when the
// project could not be made.
QString makeProject(const QString &path)
{
    QString notesFile;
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
            notesFile =
                docsPathOf(path).filePath(documentFileName(model->identity(scene), FOLTextDocument::Notes));
        }
        if (!model->save(true))
            return {};
        format.waitForBackgroundWrites();
    }
    const QByteArray stored = fileBytes(notesFile);
    if (stored.size() < 100 || !writeBytes(notesFile, stored.left(stored.size() / 2)))
        return {};
    return notesFile;
}

} // namespace

// A scene's notes file cut short, in the real program, while another scene
// is shown: the program reads the notes as the project opens (to search
// them), keeps the file aside and tells the writer so at once, in one box,
// without the notes pane being opened. In both programs.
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

    QTest::newRow("main program") << QStringLiteral(FOLIANTER_PROGRAM) << false;
    QTest::newRow("earlier build") << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << true;
}

void tst_BackgroundReadToldOnScreen::notesReadInPartAreToldAsTheProjectOpens()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);

    const QString folder = m_dir.filePath(earlier ? QStringLiteral("earlier") : QStringLiteral("main"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Notes.folia"));
    useEarlierProjects(earlier);
    const QString notesFile = makeProject(path);
    QVERIFY(!notesFile.isEmpty());
    const QString windowTitle = QStringLiteral("^Folianter - Notes");
    const QString box = QStringLiteral("^Document Read in Part$");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    QVERIFY2(!m_program->focusWindow(windowTitle).isEmpty(), qPrintable(m_program->failure()));
    // No key pressed, nothing chosen: the box comes as the notes are read.
    QVERIFY2(!m_program->focusWindow(box).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()),
                    (earlier ? QStringLiteral("earlier-") : QString()) + QStringLiteral("notes-told"));
    QVERIFY(QFileInfo::exists(notesFile + QStringLiteral(".damaged")));
    const QStringList shown = boxesShown(*m_program);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("The notes of \"Crossing\" could not be read whole:")),
             qPrintable(shown.first()));
    QVERIFY2(shown.first().contains(QDir::toNativeSeparators(notesFile + QStringLiteral(".damaged"))),
             qPrintable(shown.first()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(box), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(windowTitle).isEmpty(), qPrintable(m_program->failure()));

    // Saved: no box of the same notes again.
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
