#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QFile>
#include <QImage>
#include <QPalette>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint ArrivalRow(86, 99);
// The inspector's notes pane under a scene's synopsis and general pane, and
// alone for the Draft: what it covers (a place below the notes' last line in
// its lower part).
const QRect SceneNotesArea(746, 566, 252, 200);
const QRect DraftNotesArea(746, 124, 252, 200);
// The inspector, below its header: where the notes pane's mark stands.
const QRect InspectorArea(746, 100, 252, 690);

const QString Title = QStringLiteral("^Folianter - Novel");
const QString Footnote = QStringLiteral("Port records, box 4.");
const QString Comment = QStringLiteral("too early?");
const QString Typed = QStringLiteral(" Then sail.");

// How many pixels of the picture are within a few steps of the colour.
int pixelsNear(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (FOLScreen::near(QColor(image.pixel(x, y)), color, 3))
                ++count;
        }
    }
    return count;
}

// How many pixels hold the background of the mark over notes not read as
// rich text (the palette's tool tip base).
int markPixels(const QImage &image)
{
    return FOLScreen::countNear(image, QPalette().color(QPalette::ToolTipBase), 4);
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The runs of the paragraph as "kind: text", the kind body, footnote or comment.
QStringList runsOf(const QTextBlock &block)
{
    QStringList runs;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        const QString kind = format.boolProperty(AnnotationProperty) ? QStringLiteral("comment")
                             : format.boolProperty(FootnoteProperty) ? QStringLiteral("footnote")
                                                                     : QStringLiteral("body");
        if (!runs.isEmpty() && runs.last().startsWith(kind + QLatin1String(": ")))
            runs.last() += it.fragment().text();
        else
            runs << kind + QLatin1String(": ") + it.fragment().text();
    }
    return runs;
}

} // namespace

// The inspector's notes in the real program, as a writer meets them: a
// footnote and a comment that a scene's notes file holds stand apart from
// their sentences, marked as the editor marks them, and what the writer types
// after them is saved as the sentence's words, the notes kept as they were.
class tst_NotesPaneOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void notesStandApartAndStayApartWhenTypedAfter_data();
    void notesStandApartAndStayApartWhenTypedAfter();
    void plainTextNotesAreMarkedUntilSaved_data();
    void plainTextNotesAreMarkedUntilSaved();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_NotesPaneOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_NotesPaneOnScreen::cleanup()
{
    m_program.reset();
}

void tst_NotesPaneOnScreen::notesStandApartAndStayApartWhenTypedAfter_data()
{
    QTest::addColumn<bool>("projectNotes");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("copied");
    // A scene chosen in the binder shows its own notes; the Draft, a root
    // folder, the project's. Copied whole and pasted after themselves, the
    // notes come twice, each note still apart.
    QTest::newRow("a scene's notes") << false << SceneNotesArea << false;
    QTest::newRow("the project's notes") << true << DraftNotesArea << false;
    QTest::newRow("a scene's notes, copied and pasted") << false << SceneNotesArea << true;
    QTest::newRow("the project's notes, copied and pasted") << true << DraftNotesArea << true;
}

void tst_NotesPaneOnScreen::notesStandApartAndStayApartWhenTypedAfter()
{
    QFETCH(bool, projectNotes);
    QFETCH(QRect, area);
    QFETCH(bool, copied);
    const QString tag = QString::fromLatin1(projectNotes ? "project-" : "scene-") +
                        QString::fromLatin1(copied ? "copied-" : "");
    // Draft > Arrival, whose notes (or the project's) hold a footnote inside
    // a sentence and a comment that ends its paragraph.
    const QString path = m_dir.filePath(QStringLiteral("Novel-") + tag + QStringLiteral("notes.folia"));
    int arrivalID = 0;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        const QModelIndex arrival = model->index(0, 0, draft);
        QVERIFY(arrival.isValid());
        model->setTitle(arrival, QStringLiteral("Arrival"));
        arrivalID = model->identity(arrival);
        FOLTextDocument *itemNotes = model->notesDocument(arrival);
        QTextDocument *notes = projectNotes ? model->projectNote(-1) : itemNotes;
        QVERIFY(notes);
        QTextCharFormat footnote;
        footnote.setProperty(FootnoteProperty, true);
        QTextCharFormat comment;
        comment.setProperty(AnnotationProperty, true);
        QTextCursor cursor(notes);
        cursor.insertText(QStringLiteral("Check the harbour"), QTextCharFormat());
        cursor.insertText(Footnote, footnote);
        cursor.insertText(QStringLiteral(" before the spring."), QTextCharFormat());
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Is March "), QTextCharFormat());
        cursor.insertText(Comment, comment);
        model->releaseDocument(itemNotes);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(Title);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    QVERIFY(FOLScreen::click(at + (projectNotes ? DraftRow : ArrivalRow)));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());
    FOLScreen::save(FOLScreen::grabScreen(QRect(at, QSize(1000, 800))), tag + QStringLiteral("1-window"));

    // The footnote on its grey ground, the comment in its faded red, both
    // outlined: the notes stand apart from the words around them.
    const QRect notesArea = area.translated(at);
    QImage shown;
    QVERIFY2(m_program->waitForScreen(
                 notesArea,
                 [](const QImage &image) {
                     return pixelsNear(image, QColor(250, 250, 250)) > 50 &&
                            pixelsNear(image, QColor(255, 196, 196)) > 20 &&
                            pixelsNear(image, QColor(196, 196, 196)) > 20;
                 },
                 QStringLiteral("the footnote and the comment marked in the notes"), &shown),
             qPrintable(m_program->failure()));
    FOLScreen::save(shown, tag + QStringLiteral("2-notes"));

    // Words typed at the end of the notes, after the comment.
    QVERIFY(FOLScreen::click(notesArea.center() + QPoint(0, notesArea.height() / 3)));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLNotesEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Typed}));
    if (copied) {
        for (const char *keys : {"ctrl+a", "ctrl+c", "ctrl+End", "Return", "ctrl+v"})
            QVERIFY(FOLScreen::key(QString::fromLatin1(keys)));
    }
    // The binder takes the keyboard back: every key before it was handled.
    QVERIFY(FOLScreen::click(at + (projectNotes ? DraftRow : ArrivalRow)));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());
    FOLScreen::save(FOLScreen::grabScreen(notesArea), tag + QStringLiteral("3-typed"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // The saved notes: the footnote and the comment as they were, the typed
    // words the sentence's.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *itemNotes = model->notesDocument(model->indexForIdentity(arrivalID));
    const auto release = qScopeGuard([&] { model->releaseDocument(itemNotes); });
    QTextDocument *notes = projectNotes ? model->projectNote(-1) : itemNotes;
    QVERIFY(notes);
    QCOMPARE(notes->blockCount(), copied ? 4 : 2);
    for (int copy = 0; copy < notes->blockCount(); copy += 2) {
        QCOMPARE(
            runsOf(notes->findBlockByNumber(copy)),
            QStringList({QStringLiteral("body: Check the harbour"), QStringLiteral("footnote: ") + Footnote,
                         QStringLiteral("body:  before the spring.")}));
        QCOMPARE(runsOf(notes->findBlockByNumber(copy + 1)),
                 QStringList({QStringLiteral("body: Is March "), QStringLiteral("comment: ") + Comment,
                              QStringLiteral("body: ") + Typed}));
    }
    // The other notes got nothing of it.
    QTextDocument *other = projectNotes ? itemNotes : model->projectNote(-1);
    QVERIFY(!other || !other->toPlainText().contains(Typed.trimmed()));
}

void tst_NotesPaneOnScreen::plainTextNotesAreMarkedUntilSaved_data()
{
    QTest::addColumn<bool>("projectNotes");
    QTest::addColumn<QRect>("area");
    QTest::newRow("a scene's notes") << false << SceneNotesArea;
    QTest::newRow("the project's notes") << true << DraftNotesArea;
}

// A scene's notes file, or the project's note, holding plain text where rich
// text was expected, in the real program: the writer is told once, and then
// the notes pane carries a line over the notes, every word of which is
// shown, for as long as their file is plain text. A word typed and saved
// writes them as rich text, and the line goes.
void tst_NotesPaneOnScreen::plainTextNotesAreMarkedUntilSaved()
{
    QFETCH(bool, projectNotes);
    QFETCH(QRect, area);
    const QString tag = QString::fromLatin1(projectNotes ? "plain-project-" : "plain-scene-");
    const QString path = m_dir.filePath(QStringLiteral("Novel-") + tag + QStringLiteral("notes.folia"));
    QString fileName;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex arrival = model->index(0, 0, model->draftFolderIndex());
        QVERIFY(arrival.isValid());
        model->setTitle(arrival, QStringLiteral("Arrival"));
        FOLTextDocument *itemNotes = model->notesDocument(arrival);
        QTextDocument *notes = projectNotes ? model->projectNote(-1) : itemNotes;
        QVERIFY(notes);
        QTextCursor(notes).insertText(QStringLiteral("Rich notes."));
        model->releaseDocument(itemNotes);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
        fileName = projectNotes ? QDir(path).filePath(QStringLiteral("Files/ProjectNotes/Note-%1.rtf")
                                                          .arg(model->projectNoteIDs().constFirst()))
                                : docsPathOf(path).filePath(
                                      documentFileName(model->identity(arrival), FOLTextDocument::Notes));
    }
    const QByteArray plain("Check the harbour before the spring.\nIs March too early?\n");
    {
        QFile file(fileName);
        QVERIFY2(file.exists(), qPrintable(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(plain), qint64(plain.size()));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QString notice = QStringLiteral("^Document Read as Plain Text$");
    // The project opens on the scene, and has read the project's notes:
    // told at once.
    QVERIFY2(!m_program->focusWindow(notice).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(), tag + QStringLiteral("1-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
    const QRect window = m_program->focusWindow(Title);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    const QRect inspector = InspectorArea.translated(at);
    const int marked = 240 * 30;
    const QPoint own = at + (projectNotes ? DraftRow : ArrivalRow);
    const QPoint other = at + (projectNotes ? ArrivalRow : DraftRow);
    const auto markShown = [&](bool shown, const QString &shot) {
        QImage image;
        const bool reached =
            FOLScreen::parkMouse() &&
            m_program->waitForScreen(
                inspector, [&](const QImage &grabbed) { return (markPixels(grabbed) >= marked) == shown; },
                shown ? QStringLiteral("the mark over the notes") : QStringLiteral("no mark over the notes"),
                &image);
        FOLScreen::save(FOLScreen::grabScreen(QRect(at, QSize(1000, 800))), tag + shot);
        return reached;
    };
    // Shown, the notes carry the mark; the other notes, read as rich text,
    // none; the notes shown again, the mark again.
    QVERIFY(FOLScreen::click(own));
    QVERIFY2(markShown(true, QStringLiteral("2-marked")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(other));
    QVERIFY2(markShown(false, QStringLiteral("3-other")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(own));
    QVERIFY2(markShown(true, QStringLiteral("4-marked-again")), qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(fileName), plain);

    // A word typed at the end of the notes, saved: rich text now, unmarked.
    const QRect notesArea = area.translated(at);
    QVERIFY(FOLScreen::click(notesArea.center() + QPoint(0, notesArea.height() / 3)));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLNotesEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Typed}));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QByteArray bytes = fileBytes(fileName);
                     return bytes.startsWith("{\\rtf") && bytes.contains("Then sail.");
                 },
                 QStringLiteral("the notes saved as rich text")),
             qPrintable(m_program->failure()));
    QVERIFY2(markShown(false, QStringLiteral("5-saved")), qPrintable(m_program->failure()));
    QVERIFY(fileBytes(fileName).contains("Is March too early?"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_NotesPaneOnScreen)
#include "tst_notespaneonscreen.moc"
