#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>
#include <memory>

// What a writer types in the running program is body text unless the writer
// is typing on inside a note. With a paragraph that ends in a comment and one
// that ends in a footnote: a click or a key that puts the cursor at a note's
// end starts body text there, typing inside a note goes on with it, Return
// at a note's end starts body text, Shift+Tab leaves the words in the text,
// and another, empty scene chosen in the binder takes its typing as body
// text; all of it as the saved RTF holds it.
class tst_NoteTypingOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typedTextIsBodyTextUnlessANote();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

namespace {

// How many pixels of the picture are reddish: comment text, strong at the
// cursor, faded away from it.
int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() - qMax(colour.green(), colour.blue()) > 35)
                ++count;
        }
    }
    return count;
}

// How many pixels are dark: the colour of body text.
int darkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)).lightness() < 80)
                ++count;
        }
    }
    return count;
}

// Takes the area of the screen until the check accepts it or a minute has
// passed; the last picture, saved under the name.
QImage screenWhen(const QRect &area, const QString &name, const std::function<bool(const QImage &)> &check)
{
    QElapsedTimer timer;
    timer.start();
    QImage image;
    do {
        image = FOLScreen::grabScreen(area);
        if (!image.isNull() && check(image))
            break;
        QTest::qWait(100);
    } while (timer.elapsed() < 60000);
    FOLScreen::save(image, name);
    return image;
}

bool isNote(const QTextCharFormat &format)
{
    return format.boolProperty(AnnotationProperty) || format.boolProperty(FootnoteProperty);
}

// The format of the character where the text starts in the document.
QTextCharFormat formatOf(QTextDocument *document, const QString &text)
{
    const int at = document->toPlainText().indexOf(text);
    if (at < 0)
        return QTextCharFormat();
    QTextCursor cursor(document);
    cursor.setPosition(at + 1);
    return cursor.charFormat();
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void tst_NoteTypingOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_NoteTypingOnScreen::cleanup()
{
    m_program.reset();
}

void tst_NoteTypingOnScreen::typedTextIsBodyTextUnlessANote()
{
    // Draft > "Scene" (a paragraph ending in a comment, one ending in a
    // footnote), "Empty Scene".
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    int sceneID = -1;
    int emptyID = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const QModelIndex scene = model->index(0, 0, draft);
        const QModelIndex empty = model->index(1, 0, draft);
        model->setTitle(scene, QStringLiteral("Scene"));
        model->setTitle(empty, QStringLiteral("Empty Scene"));
        sceneID = model->identity(scene);
        emptyID = model->identity(empty);
        FOLTextDocument *document = model->textDocument(scene);
        QVERIFY(document);
        QTextCursor cursor(document);
        cursor.insertText(QStringLiteral("The rain fell."));
        const QTextCharFormat body = cursor.charFormat();
        QTextCharFormat comment = body;
        comment.setProperty(AnnotationProperty, true);
        cursor.insertText(QStringLiteral(" Check the weather"), comment);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("The sea rose."), body);
        QTextCharFormat footnote = body;
        footnote.setProperty(FootnoteProperty, true);
        cursor.insertText(QStringLiteral("A note."), footnote);
        model->releaseDocument(document);
        QVERIFY(model->save(true));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), "no window for the project");
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("opened"));

    // The binder's rows: Draft, then its two scenes; the editor beside it,
    // its first line of text near its top.
    const QPoint sceneRow = window.topLeft() + QPoint(86, 99);
    const QPoint emptyRow = window.topLeft() + QPoint(100, 119);
    const QRect editor(window.left() + 160, window.top() + 175, 570, 200);
    const QPoint endOfFirstLine(window.left() + 700, window.top() + 197);
    const auto type = [](const QString &text) {
        return FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    };

    QVERIFY(FOLScreen::click(sceneRow));
    const QImage shown = screenWhen(editor, QStringLiteral("scene"),
                                    [](const QImage &image) { return redPixels(image) > 50; });
    QVERIFY2(redPixels(shown) > 50, "the scene with its comment did not show");

    // A click at the comment's end: what is typed there is body text.
    QVERIFY(FOLScreen::click(endOfFirstLine));
    QVERIFY(type(QStringLiteral(" Gulls screamed.")));
    // Inside the comment, typing goes on with it ("Check| the weather").
    QVERIFY(FOLScreen::key(QStringLiteral("Home")));
    for (int i = 0; i < 20; ++i)
        QVERIFY(FOLScreen::key(QStringLiteral("Right")));
    QVERIFY(type(QStringLiteral(" up on")));
    // Ctrl+End at the footnote's end: body text again, and Return there too.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(type(QStringLiteral(" Fifth sentence.")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(type(QStringLiteral("Then the wind rose.")));
    // Shift+Tab leaves the next words where the writer types.
    QVERIFY(FOLScreen::key(QStringLiteral("shift+Tab")));
    QVERIFY(type(QStringLiteral(" Still here.")));
    FOLScreen::parkMouse();
    const QImage typed =
        screenWhen(editor, QStringLiteral("typed"), [&shown](const QImage &image) { return image != shown; });

    // Another, empty scene: what is typed there is body text.
    QVERIFY(FOLScreen::click(emptyRow));
    const QImage empty = screenWhen(editor, QStringLiteral("empty"),
                                    [](const QImage &image) { return redPixels(image) == 0; });
    QCOMPARE(redPixels(empty), 0);
    QVERIFY(empty != typed);
    const int emptyDark = darkPixels(empty);
    QVERIFY(FOLScreen::click(QPoint(window.left() + 400, window.top() + 197)));
    QVERIFY(type(QStringLiteral("A new scene begins.")));
    const QImage fresh = screenWhen(editor, QStringLiteral("fresh"), [emptyDark](const QImage &image) {
        return darkPixels(image) > emptyDark + 100;
    });
    QVERIFY2(darkPixels(fresh) > emptyDark + 100, "the typed text does not show as body text");
    QCOMPARE(redPixels(fresh), 0);

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY(m_program->waitForFinished(60000));
    QCOMPARE(m_program->exitCode(), 0);

    // The saved RTF: the new scene holds no note at all, the first one its
    // comment, grown only by what was typed inside it, and its footnote.
    const QString emptyFile = docsPathOf(path).filePath(documentFileName(emptyID, FOLTextDocument::MainText));
    const QByteArray emptyRtf = fileBytes(emptyFile);
    QVERIFY2(emptyRtf.contains("A new scene begins."), emptyRtf.constData());
    QVERIFY2(!emptyRtf.contains("\\annotation") && !emptyRtf.contains("\\footnote"), emptyRtf.constData());
    const QByteArray sceneRtf =
        fileBytes(docsPathOf(path).filePath(documentFileName(sceneID, FOLTextDocument::MainText)));
    QCOMPARE(sceneRtf.count("\\annotation"), 1);
    QCOMPARE(sceneRtf.count("\\footnote"), 1);

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex sceneIndex = model->indexForIdentity(sceneID);
    QCOMPARE(model->title(sceneIndex), QStringLiteral("Scene"));
    FOLTextDocument *scene = model->textDocument(sceneIndex);
    QVERIFY(scene);
    QCOMPARE(scene->toPlainText(), QStringLiteral("The rain fell. Check up on the weather Gulls screamed.\n"
                                                  "The sea rose.A note. Fifth sentence.\n"
                                                  "Then the wind rose. Still here."));
    QVERIFY(!isNote(formatOf(scene, QStringLiteral("rain"))));
    QVERIFY(isNote(formatOf(scene, QStringLiteral("up on"))));
    QVERIFY(isNote(formatOf(scene, QStringLiteral("weather"))));
    QVERIFY(!isNote(formatOf(scene, QStringLiteral("Gulls"))));
    QVERIFY(isNote(formatOf(scene, QStringLiteral("A note"))));
    QVERIFY(!isNote(formatOf(scene, QStringLiteral("Fifth"))));
    QVERIFY(!isNote(formatOf(scene, QStringLiteral("Then"))));
    QVERIFY(!isNote(formatOf(scene, QStringLiteral("Still"))));
    model->releaseDocument(scene);
}

QTEST_MAIN(tst_NoteTypingOnScreen)
#include "tst_notetypingonscreen.moc"
