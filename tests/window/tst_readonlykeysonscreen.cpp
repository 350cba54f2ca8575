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
#include <QRegularExpression>
#include <QScopeGuard>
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
// The inspector's notes pane under a scene's synopsis and general pane: a
// place in it, and its header's choice of notes.
const QPoint InTheNotes(872, 700);
const QPoint NotesChoice(790, 555);

const QString Title = QStringLiteral("^Folianter - Novel");

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The binder as titles, each below its parent: "Draft/Landing".
QStringList binderOf(const FOLProjectModel &model, const QModelIndex &parent = QModelIndex(),
                     const QString &path = QString())
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString here = path + model.title(index);
        rows << here;
        rows << binderOf(model, index, here + QLatin1Char('/'));
    }
    return rows;
}

} // namespace

// A text that cannot be read is shown read-only, and the keys a writer
// presses in it are its own: each editing key (and the word keys) does there
// what it does in a read-only text, nothing, where a window's shortcut with
// that key moved the binder's item to the Trash or out of its folder. In the
// real programs, with real keys: the main editor on a damaged scene, and the
// inspector's project notes, damaged, beside a sound scene chosen in the
// binder. The binder, the sound texts and the damaged files stay as they were.
class tst_ReadOnlyKeysOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void keysStayInTheReadOnlyText_data();
    void keysStayInTheReadOnlyText();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QString m_locked;
};

void tst_ReadOnlyKeysOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_ReadOnlyKeysOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
    if (!m_locked.isEmpty())
        ::chmod(QFile::encodeName(m_locked).constData(), 0644);
    m_locked.clear();
}

void tst_ReadOnlyKeysOnScreen::keysStayInTheReadOnlyText_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("projectNotes"); // else the scene in the editor
    QTest::addColumn<QString>("damage");

    const std::pair<const char *, QString> programs[] = {
        {"main program", QStringLiteral(FOLIANTER_PROGRAM)},
        {"earlier build", QStringLiteral(FOLIANTER_EARLY_PROGRAM)}};
    for (const auto &[program, executable] : programs) {
        for (const bool projectNotes : {false, true}) {
            for (const char *damage : {"empty file", "a picture's bytes", "no right to read"}) {
                QTest::addRow("%s, %s, %s", program, projectNotes ? "project notes" : "editor", damage)
                    << executable << (QByteArray(program) == "earlier build") << projectNotes
                    << QString::fromLatin1(damage);
            }
        }
    }
}

void tst_ReadOnlyKeysOnScreen::keysStayInTheReadOnlyText()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);
    QFETCH(bool, projectNotes);
    QFETCH(QString, damage);

    const QString tag = QString(QTest::currentDataTag())
                            .replace(QLatin1String(", "), QLatin1String("-"))
                            .replace(QLatin1Char(' '), QLatin1Char('-'))
                            .remove(QLatin1Char('\''));
    const QString folder = m_dir.filePath(tag);
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Novel.folia"));
    // Draft > Landing, Crossing; the project's notes. Written the way the
    // program writes its projects.
    useEarlierProjects(earlier);
    QString damaged;
    QStringList binder;
    QString crossingFile;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const QModelIndex landing = model->index(0, 0, draft);
        const QModelIndex crossing = model->index(1, 0, draft);
        model->setTitle(landing, QStringLiteral("Landing"));
        model->setTitle(crossing, QStringLiteral("Crossing"));
        for (const auto &[index, words] :
             {std::pair{landing, "The quay was empty."}, std::pair{crossing, "The ferry left at dawn."}}) {
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(QString::fromUtf8(words));
            model->releaseDocument(text);
        }
        QTextDocument *notes = model->projectNote(-1);
        QVERIFY(notes);
        QTextCursor(notes).insertText(QStringLiteral("Check the tides."));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
        binder = binderOf(*model);
        crossingFile =
            docsPathOf(path).filePath(QString::number(model->identity(crossing)) + QStringLiteral(".rtf"));
        damaged = projectNotes ? QDir(path).filePath(QStringLiteral("Files/ProjectNotes/Note-%1.rtf")
                                                         .arg(model->projectNoteIDs().constFirst()))
                               : crossingFile;
    }
    QVERIFY2(QFileInfo::exists(damaged), qPrintable(damaged));
    QVERIFY2(QFileInfo::exists(crossingFile), qPrintable(crossingFile));
    const QByteArray crossingBytes = fileBytes(crossingFile);
    if (damage != QLatin1String("no right to read")) {
        // A picture's bytes: the start of a PNG file.
        const QByteArray bytes = damage == QLatin1String("empty file")
                                     ? QByteArray()
                                     : QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    const QByteArray damagedBytes = fileBytes(damaged);
    if (damage == QLatin1String("no right to read")) {
        m_locked = damaged;
        QCOMPARE(::chmod(QFile::encodeName(damaged).constData(), 0), 0);
        // Without the rights to read any file (tests/run-isolated.sh), as a writer is.
        QVERIFY(!QFile(damaged).open(QIODevice::ReadOnly));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    // The project's notes are read as it opens, and told of at once.
    if (projectNotes) {
        const QString notice = QStringLiteral("^Document Could Not Be Read$");
        QVERIFY2(!m_program->focusWindow(notice).isEmpty(), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
    }
    const QRect window = m_program->focusWindow(Title);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();

    // The Draft, then the scene below it (Crossing, the second): chosen in
    // the binder. A damaged one is told of as it shows.
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    if (!projectNotes) {
        const QString notice = QStringLiteral("^Document Could Not Be Read$");
        QVERIFY2(!m_program->focusWindow(notice).isEmpty(), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
        QVERIFY2(!m_program->focusWindow(Title).isEmpty(), qPrintable(m_program->failure()));
    } else {
        // The notes pane shows the project's notes in place of the scene's.
        QVERIFY(FOLScreen::click(at + NotesChoice));
        QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
        FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-0-choice"));
        QVERIFY(FOLScreen::key(QStringLiteral("Down")));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
    }
    const QPoint inside = at + (projectNotes ? InTheNotes : InTheText);
    const QString field = QLatin1String(projectNotes ? "FOLNotesEdit" : "FOLTextEdit");
    QVERIFY(FOLScreen::click(inside));
    QVERIFY2(m_program->waitForFocus(field), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-1-read-only"));

    // Each key pressed in the read-only text, the text given the keyboard
    // again before each. Tab comes last: the keyboard passed on from the
    // text tells that every key before it was handled.
    const QStringList keys = {
        QStringLiteral("Delete"),       QStringLiteral("BackSpace"), QStringLiteral("ctrl+x"),
        QStringLiteral("ctrl+v"),       QStringLiteral("Return"),    QStringLiteral("x"),
        QStringLiteral("shift+Delete"), QStringLiteral("ctrl+z"),    QStringLiteral("ctrl+Left"),
        QStringLiteral("ctrl+Right"),   QStringLiteral("Tab")};
    for (const QString &key : keys) {
        QVERIFY(FOLScreen::click(inside));
        QVERIFY2(m_program->waitForFocus(field), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(key));
    }
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QStringList focus =
                         m_program->traceLines().filter(QRegularExpression(QStringLiteral("^focus ")));
                     return !focus.isEmpty() && focus.constLast() != QLatin1String("focus ") + field;
                 },
                 QStringLiteral("the keyboard passed on from the text")),
             qPrintable(m_program->failure()));
    // Looked at right after the keys: the binder as it was, the text
    // read-only and saying why.
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-2-after-the-keys"));
    QVERIFY(FOLScreen::findWindow(QStringLiteral("^Document Could Not Be Read$"), 0).isEmpty());

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // Nothing moved, nothing was written over.
    if (!m_locked.isEmpty()) {
        QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0644), 0);
        m_locked.clear();
    }
    QCOMPARE(fileBytes(damaged), damagedBytes);
    QVERIFY(!QFileInfo::exists(damaged + QStringLiteral(".damaged")));
    if (projectNotes)
        QCOMPARE(fileBytes(crossingFile), crossingBytes);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(binderOf(*model), binder);
    const QModelIndex landing = model->index(0, 0, model->draftFolderIndex());
    FOLTextDocument *text = model->textDocument(landing);
    const auto release = qScopeGuard([&] { model->releaseDocument(text); });
    QCOMPARE(text->toPlainText(), QStringLiteral("The quay was empty."));
}

QTEST_MAIN(tst_ReadOnlyKeysOnScreen)
#include "tst_readonlykeysonscreen.moc"
