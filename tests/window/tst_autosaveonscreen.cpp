#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <sys/stat.h>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint InTheText(450, 450);

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// The writer types on while the project's folder takes no more writes (a
// full disk, a medium gone read-only): the first autosave that fails says
// so in a box of its own, with what failed and what to do; the next ones
// keep quiet, and once the folder takes writes again, Save writes all that
// was typed. A notice still on screen when a save succeeds goes with it.
// A search index that cannot be written is told once, beside the text,
// while every save writes what was typed.
class tst_AutosaveOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aFailedAutosaveIsToldOnce();
    void theBoxOfAnAutosaveThatMetAnotherProgramsLeavesTheKeys();
    void aSearchIndexThatCannotBeWrittenIsToldOnce();
    void aLabelTheOtherGaveIsSavedAndTold();

private:
    void setWritable(bool writable);
    // A project at path whose Draft holds the scene "Crossing" with a
    // sentence, saved and closed; the scene's ID in scene.
    void makeProject(const QString &path, int *scene);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QStringList m_folders;
};

void tst_AutosaveOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_AutosaveOnScreen::cleanup()
{
    m_program.reset();
    setWritable(true);
}

void tst_AutosaveOnScreen::setWritable(bool writable)
{
    for (const QString &folder : qAsConst(m_folders))
        ::chmod(QFile::encodeName(folder).constData(), writable ? 0755 : 0555);
}

void tst_AutosaveOnScreen::makeProject(const QString &path, int *scene)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(first, QStringLiteral("Crossing"));
    *scene = model->identity(first);
    FOLTextDocument *text = model->textDocument(first);
    QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
    model->releaseDocument(text);
    QVERIFY(model->save(true));
    format.waitForBackgroundWrites();
}

void tst_AutosaveOnScreen::aFailedAutosaveIsToldOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    int scene = -1;
    makeProject(path, &scene);
    if (QTest::currentTestFailed())
        return;
    const QString docs = docsPathOf(path).path();
    const QString sceneFile = docs + QLatin1Char('/') + QString::number(scene) + QStringLiteral(".rtf");
    m_folders = QStringList{path, docs};

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::click(at + InTheText));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));

    // The project's folders take no more writes; the autosave of what is
    // typed fails and says so.
    setWritable(false);
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Rain ")}));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save failed")}, mark),
             qPrintable(m_program->failure()));
    const QRect notice = FOLScreen::findWindow(QStringLiteral("^Autosave Failed$"));
    QVERIFY(!notice.isEmpty());
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("1-autosave-failed"));
    // The notice takes no keys; the writer closes it with its button, and
    // the text keeps the keyboard.
    QVERIFY(FOLScreen::click(notice.bottomRight() - QPoint(45, 25)));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Autosave Failed$")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));

    // Typed on: the next autosave fails too, without a word.
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Fog ")}));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save failed")}, mark),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("2-second-autosave-failed"));
    QVERIFY(m_program->waitForNoWindow(QStringLiteral("^Autosave Failed$"), 0));
    QVERIFY(!fileBytes(sceneFile).contains("Rain"));

    // Writable again, Save writes everything typed.
    setWritable(true);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(sceneFile).contains("Rain Fog The ferry"); },
                                  QStringLiteral("the typed words saved")),
             qPrintable(m_program->failure()));

    // After a save that worked, the next failure is told again. The writer
    // leaves that notice on screen and types on; once an autosave succeeds,
    // the notice (which says the changes are not saved) goes by itself.
    setWritable(false);
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Hail ")}));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save failed")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Autosave Failed$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    setWritable(true);
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Snow ")}));
    QVERIFY2(
        m_program->waitUntil([&] { return fileBytes(sceneFile).contains("Rain Fog Hail Snow The ferry"); },
                             QStringLiteral("the autosave of the typed words")),
        qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Autosave Failed$")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("3-saved-again-notice-gone"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

// Another program saved into the project while the writer types here: the
// autosave that meets its save says so in a box, which comes up beside the
// text without taking the keyboard. The writer types on, spaces and Return
// among the keys (each of which would press the box's button); every
// character goes into the text, the box stays on screen until the writer
// clicks its button, and the text keeps the keyboard throughout.
void tst_AutosaveOnScreen::theBoxOfAnAutosaveThatMetAnotherProgramsLeavesTheKeys()
{
    const QString path = m_dir.filePath(QStringLiteral("Shared.folia"));
    int scene = -1;
    makeProject(path, &scene);
    if (QTest::currentTestFailed())
        return;
    const QString projectFile = findProjectFile(QDir(path));
    const QString sceneFile =
        docsPathOf(path).path() + QLatin1Char('/') + QString::number(scene) + QStringLiteral(".rtf");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Shared"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::click(at + InTheText));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));

    // The other program adds a text of its own and saves.
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(other);
        const QModelIndex draft = other->draftFolderIndex();
        QVERIFY(other->insertRows(other->rowCount(draft), 1, draft));
        other->setTitle(other->index(other->rowCount(draft) - 1, 0, draft), QStringLiteral("Their text"));
        QVERIFY(other->save(true));
        format.waitForBackgroundWrites();
    }

    // The writer types; the autosave after the first words meets the
    // other's save, and its box comes up while the writer types on.
    const QString boxTitle = QStringLiteral("^Project Changed by Another Program$");
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral(" Rain")}));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     return !m_program->traceLines()
                                 .mid(mark)
                                 .filter(QRegularExpression(
                                     QStringLiteral("^notice (aside )?Project Changed by Another Program: ")))
                                 .isEmpty();
                 },
                 QStringLiteral("the box of the autosave")),
             qPrintable(m_program->failure()));
    const QRect box = FOLScreen::findWindow(boxTitle);
    QVERIFY(!box.isEmpty());
    // It asks a window manager, where there is one, never to give it the
    // keyboard (this screen has none to hand the keyboard out).
    const auto output = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(FOLRunningProgram::Deadline) ? process.readAllStandardOutput()
                                                                    : QByteArray();
    };
    const QByteArray boxId =
        output(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), boxTitle})
            .split('\n')
            .first();
    QVERIFY(!boxId.isEmpty());
    const QByteArray hints =
        output(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::fromLatin1(boxId), QStringLiteral("WM_HINTS")});
    QVERIFY2(hints.contains("Client accepts input or input focus: False"), hints.constData());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                QStringLiteral(" and fog ")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                QStringLiteral("Snow fell.")}));
    QVERIFY(FOLScreen::key(QStringLiteral("space")));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    // Every key went into the text, and the next save holds it all: the
    // spaces and the new paragraph too.
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QByteArray bytes = fileBytes(sceneFile);
                     return bytes.contains("The ferry left at dawn. Rain and fog ") &&
                            bytes.contains("\\par") && bytes.contains("Snow fell. ");
                 },
                 QStringLiteral("the typed words saved")),
             qPrintable(m_program->failure() + QLatin1Char('\n') + fileBytes(sceneFile)));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("4-typed-past-the-box"));
    // The box is still there, and the text kept the keyboard.
    QVERIFY(!FOLScreen::findWindow(boxTitle, 0).isEmpty());
    const QStringList focus =
        m_program->traceLines().mid(mark).filter(QRegularExpression(QStringLiteral("^focus ")));
    QVERIFY2(focus.filter(QRegularExpression(QStringLiteral("^focus (?!FOLTextEdit)"))).isEmpty(),
             qPrintable(focus.join('\n')));
    // What the other program saved is in the project too, and its project
    // file, which holds nothing more, is kept nowhere aside.
    QVERIFY(fileBytes(projectFile).contains("<Title>Their text</Title>"));
    QVERIFY(!QFileInfo::exists(projectFile + QStringLiteral(".other")));

    // The writer closes the box with its button.
    QVERIFY(FOLScreen::click(box.bottomRight() - QPoint(45, 25)));
    QVERIFY2(m_program->waitForNoWindow(boxTitle), qPrintable(m_program->failure()));
    // The writer types on where the text was.
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Then sun.")}));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(sceneFile).contains("Snow fell. Then sun."); },
                                  QStringLiteral("the words typed after the box saved")),
             qPrintable(m_program->failure() + QLatin1Char('\n') + fileBytes(sceneFile)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

// The project's search index file has lost its rights (copied in from
// elsewhere, say): the index is only a cache, and the writer's saves go on
// writing the text and the records of the document files. The first save
// tells the index's failure in a box beside the text, which keeps the
// keyboard; the next save and the quit say nothing more, and the quit is
// not held up by the box left on screen.
void tst_AutosaveOnScreen::aSearchIndexThatCannotBeWrittenIsToldOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("Index/Novel.folia"));
    int scene = -1;
    makeProject(path, &scene);
    if (QTest::currentTestFailed())
        return;
    const QString index = filesEntryPath(path, QStringLiteral("search.indexes"));
    QVERIFY(QFile::setPermissions(index, QFileDevice::Permissions()));
    const QString sceneName = QString::number(scene) + QStringLiteral(".rtf");
    const QString sceneFile = docsPathOf(path).filePath(sceneName);
    const QString checksums = docsPathOf(path).filePath(QStringLiteral("docs.checksum"));
    QVERIFY(QFile::remove(checksums));

    // Opened and quit without an edit: the close's save of the index fails,
    // and holds nothing up; the records are written all the same.
    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QVERIFY(fileBytes(checksums).contains(sceneName.toUtf8() + '='));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::click(at + InTheText));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    const auto told = [this] {
        return m_program->traceLines().filter(
            QRegularExpression(QStringLiteral("^notice aside Search Index Not Saved: ")));
    };

    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral(" Rain came later.")}));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(
        m_program->waitUntil([&] { return told().size() == 1; }, QStringLiteral("the index's failure told")),
        qPrintable(m_program->failure()));
    QVERIFY2(told().first().contains(index), qPrintable(told().first()));
    const QRect notice = FOLScreen::findWindow(QStringLiteral("^Search Index Not Saved$"));
    QVERIFY(!notice.isEmpty());
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("index-1-told"));
    QVERIFY(fileBytes(sceneFile).contains("Rain came later."));
    // The records name the text's file, though the index could not be written.
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(checksums).contains(sceneName.toUtf8() + '='); },
                                  QStringLiteral("the records written")),
             qPrintable(m_program->failure()));

    // The text kept the keyboard: typed on, saved, and quit with the box
    // still on screen.
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral(" Fog lifted.")}));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(sceneFile).contains("later. Fog lifted."); },
                                  QStringLiteral("the typed words saved")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(told().size(), 1);
    QVERIFY(fileBytes(checksums).contains(sceneName.toUtf8() + '='));
}

// The other program gives a text a label of its own and leaves it out of
// the draft; the writer, who changed neither, saves: the window takes both,
// the box says so, and the project file holds them.
void tst_AutosaveOnScreen::aLabelTheOtherGaveIsSavedAndTold()
{
    const QString path = m_dir.filePath(QStringLiteral("Labelled.folia"));
    int scene = -1;
    makeProject(path, &scene);
    if (QTest::currentTestFailed())
        return;
    const QString projectFile = findProjectFile(QDir(path));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Labelled"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::click(at + InTheText));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));

    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(other);
        QList<Label> labels = other->labels();
        int ID = 0;
        for (const Label &label : qAsConst(labels))
            ID = std::max(ID, label.ID + 1);
        labels << Label(ID, QStringLiteral("Harbour"), QColor(40, 120, 200));
        other->setLabels(labels);
        const QModelIndex crossing = other->indexForIdentity(scene);
        other->setLabelID(crossing, ID);
        other->setIncludeInCompile(crossing, false);
        QVERIFY(other->save(true));
        format.waitForBackgroundWrites();
    }

    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral(" Rain.")}));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    const QString told =
        QStringLiteral("It added the label \"Harbour\" to the project: this window has it too. "
                       "It gave \"Crossing\" the label \"Harbour\", \"Included in Draft\" off: "
                       "this window took that.");
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     return !m_program->traceLines()
                                 .mid(mark)
                                 .filter(QRegularExpression(
                                     QStringLiteral("^notice (aside )?Project Changed by Another Program: ")))
                                 .isEmpty();
                 },
                 QStringLiteral("the box of the save")),
             qPrintable(m_program->failure()));
    const QStringList notices = m_program->traceLines().mid(mark).filter(QStringLiteral("Project Changed"));
    QVERIFY2(notices.join('\n').contains(told), qPrintable(notices.join('\n')));
    const QRect box = FOLScreen::findWindow(QStringLiteral("^Project Changed by Another Program$"));
    QVERIFY(!box.isEmpty());
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("label-taken-box"));
    QVERIFY(FOLScreen::click(box.bottomRight() - QPoint(45, 25)));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("label-taken-window"));

    // On disk as the window has it: the label, on the text, out of the draft.
    const QByteArray bytes = fileBytes(projectFile);
    QVERIFY2(bytes.contains(">Harbour</Label>"), bytes.constData());
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> read(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    const QModelIndex crossing = read->indexForIdentity(scene);
    QCOMPARE(read->label(crossing).title, QStringLiteral("Harbour"));
    QVERIFY(!read->includeInCompile(crossing));
    QVERIFY(read->plainText(crossing).contains(QStringLiteral("Rain.")));
    read.reset();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_AutosaveOnScreen)
#include "tst_autosaveonscreen.moc"
