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
// made it a note: with a comment at the end of one scene's paragraph, typing
// on there continues the comment, Return there starts body text, and another,
// empty scene chosen in the binder takes its typing as body text; all of it
// as the saved RTF holds it.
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
    // Draft > "Scene" (a paragraph ending in a comment), "Empty Scene".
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
        QTextCharFormat comment = cursor.charFormat();
        comment.setProperty(AnnotationProperty, true);
        cursor.insertText(QStringLiteral(" Check the weather"), comment);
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

    QVERIFY(FOLScreen::click(sceneRow));
    const QImage shown = screenWhen(editor, QStringLiteral("scene"),
                                    [](const QImage &image) { return redPixels(image) > 50; });
    QVERIFY2(redPixels(shown) > 50, "the scene with its comment did not show");
    const int commentRed = redPixels(shown);

    // At the comment's end: typing continues the comment, Return starts body text.
    QVERIFY(FOLScreen::click(endOfFirstLine));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral(" today")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Then the wind rose.")}));
    const QImage typed = screenWhen(editor, QStringLiteral("typed"), [commentRed](const QImage &image) {
        return redPixels(image) > commentRed;
    });
    QVERIFY2(redPixels(typed) > commentRed, "the comment did not grow");

    // Back at the comment's end, then another, empty scene: what is typed
    // there is body text.
    QVERIFY(FOLScreen::click(endOfFirstLine));
    FOLScreen::parkMouse();
    const QImage beforeEmpty = FOLScreen::grabScreen(editor);
    QVERIFY(FOLScreen::click(emptyRow));
    const QImage empty = screenWhen(editor, QStringLiteral("empty"),
                                    [](const QImage &image) { return redPixels(image) == 0; });
    QCOMPARE(redPixels(empty), 0);
    QVERIFY(empty != beforeEmpty);
    const int emptyDark = darkPixels(empty);
    QVERIFY(FOLScreen::click(QPoint(window.left() + 400, window.top() + 197)));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("A new scene begins.")}));
    const QImage fresh = screenWhen(editor, QStringLiteral("fresh"), [emptyDark](const QImage &image) {
        return darkPixels(image) > emptyDark + 100;
    });
    QVERIFY2(darkPixels(fresh) > emptyDark + 100, "the typed text does not show as body text");
    QCOMPARE(redPixels(fresh), 0);

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY(m_program->waitForFinished(60000));
    QCOMPARE(m_program->exitCode(), 0);

    // The saved RTF: the new scene holds no comment at all, the first one
    // its grown comment and a paragraph of body text after it.
    const QString emptyFile = docsPathOf(path).filePath(documentFileName(emptyID, FOLTextDocument::MainText));
    const QByteArray emptyRtf = fileBytes(emptyFile);
    QVERIFY2(emptyRtf.contains("A new scene begins."), emptyRtf.constData());
    QVERIFY2(!emptyRtf.contains("\\annotation") && !emptyRtf.contains("\\footnote"), emptyRtf.constData());
    const QByteArray sceneRtf =
        fileBytes(docsPathOf(path).filePath(documentFileName(sceneID, FOLTextDocument::MainText)));
    QVERIFY2(sceneRtf.contains("Check the weather today"), sceneRtf.constData());
    QCOMPARE(sceneRtf.count("\\annotation"), 1);

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *scene = model->textDocument(model->indexForIdentity(sceneID));
    QVERIFY(scene);
    QCOMPARE(scene->toPlainText(),
             QStringLiteral("The rain fell. Check the weather today\nThen the wind rose."));
    QVERIFY(!isNote(formatOf(scene, QStringLiteral("rain"))));
    QVERIFY(isNote(formatOf(scene, QStringLiteral("today"))));
    QVERIFY(!isNote(formatOf(scene, QStringLiteral("Then"))));
    QVERIFY(!isNote(formatOf(scene, QStringLiteral("rose."))));
    model->releaseDocument(scene);
}

QTEST_MAIN(tst_NoteTypingOnScreen)
#include "tst_notetypingonscreen.moc"
