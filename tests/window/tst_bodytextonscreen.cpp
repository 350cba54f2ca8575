#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>
#include <memory>

// Body text as the writer adds it in the running program keeps the look of
// the scene it goes into: paragraphs pasted from another program take the
// indent of the paragraph they land in, and so does what is typed after
// them; words typed after a footnote at a paragraph's end take the font of
// the paragraph's body, not the footnote's. All of it as the saved RTF
// holds it.
class tst_BodyTextOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void pastedPlainTextKeepsTheParagraphsIndent();
    void textTypedAfterAFootnoteTakesTheBodyFont();

private:
    // A project at path with one scene holding what fill writes; its ID.
    int makeProject(const QString &path, const std::function<void(QTextCursor &)> &fill);
    // Starts the program on the project and shows the scene in the editor;
    // the project window's place on the screen.
    QRect openScene(const QString &path);
    // Quits the program, which saves, and opens the saved scene; the model
    // holds it until the next call.
    FOLTextDocument *savedScene(const QString &path, int sceneID);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    std::unique_ptr<FOLProjectModel> m_model;
    FOLProjectFolderFormat m_format;
};

namespace {

// The editor's part of the project window (its parts at their first sizes),
// from the window's top left corner.
const QPoint SceneRow(86, 99);
const QRect EditorArea(160, 175, 570, 220);

// Where each line of text in the picture begins: the leftmost dark pixel of
// each run of rows that hold dark pixels.
QVector<int> lineStarts(const QImage &image)
{
    QVector<int> starts;
    int start = -1;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1;
        for (int x = 0; x < image.width() && left < 0; ++x) {
            if (QColor(image.pixel(x, y)).lightness() < 100)
                left = x;
        }
        if (left >= 0)
            start = start < 0 ? left : qMin(start, left);
        else if (start >= 0) {
            starts << start;
            start = -1;
        }
    }
    if (start >= 0)
        starts << start;
    return starts;
}

bool type(const QString &text)
{
    return FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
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

} // namespace

void tst_BodyTextOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_BodyTextOnScreen::cleanup()
{
    m_program.reset();
    m_model.reset();
}

int tst_BodyTextOnScreen::makeProject(const QString &path, const std::function<void(QTextCursor &)> &fill)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return -1;
    const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(scene, QStringLiteral("Scene"));
    FOLTextDocument *document = model->textDocument(scene);
    if (!document)
        return -1;
    QTextCursor cursor(document);
    fill(cursor);
    model->releaseDocument(document);
    return model->save(true) ? model->identity(scene) : -1;
}

QRect tst_BodyTextOnScreen::openScene(const QString &path)
{
    m_program = std::make_unique<FOLRunningProgram>();
    if (!m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}))
        return QRect();
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - "));
    if (window.isEmpty())
        return QRect();
    // The scene chosen in the binder, if it is not shown already: its text
    // shows in the editor.
    FOLScreen::click(window.topLeft() + SceneRow);
    if (!m_program->waitForScreen(
            EditorArea.translated(window.topLeft()),
            [](const QImage &image) { return !lineStarts(image).isEmpty(); },
            QStringLiteral("the scene's text")))
        return QRect();
    return window;
}

FOLTextDocument *tst_BodyTextOnScreen::savedScene(const QString &path, int sceneID)
{
    if (!FOLScreen::key(QStringLiteral("ctrl+q")) || !m_program->waitForEnd())
        return nullptr;
    m_model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    return m_model ? m_model->textDocument(m_model->indexForIdentity(sceneID)) : nullptr;
}

// Three lines of plain text from another program pasted at the start of a
// new paragraph of a scene whose paragraphs open indented, and a sentence
// typed after them and another after Return: every paragraph opens with the
// scene's indent, on the screen and in the saved file.
void tst_BodyTextOnScreen::pastedPlainTextKeepsTheParagraphsIndent()
{
    const QString path = m_dir.filePath(QStringLiteral("Pasted.folia"));
    const int sceneID = makeProject(path, [](QTextCursor &cursor) {
        QTextBlockFormat indented;
        indented.setTextIndent(36);
        indented.setBottomMargin(6);
        cursor.setBlockFormat(indented);
        cursor.insertText(QStringLiteral("The harbour lay still."));
        cursor.insertBlock(indented);
        cursor.insertText(QStringLiteral("Boats rocked at anchor."));
    });
    QVERIFY(sceneID >= 0);
    const QRect window = openScene(path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QRect editor = EditorArea.translated(window.topLeft());

    // The test is the other program: it owns the clipboard and hands over
    // its text while it waits for the screen.
    QGuiApplication::clipboard()->setText(QStringLiteral("The tide turned.\nGulls came back.\nNight fell."));
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(400, 200)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End Return ctrl+v")));
    QVERIFY(type(QStringLiteral(" Then rain.")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(type(QStringLiteral("Morning came.")));
    FOLScreen::parkMouse();
    QImage typed;
    m_program->waitForScreen(
        editor, [](const QImage &image) { return lineStarts(image).size() >= 6; },
        QStringLiteral("six lines of text"), &typed);
    FOLScreen::save(typed, QStringLiteral("pasted-and-typed"));
    // Every paragraph's line begins at the same indent.
    const QVector<int> starts = lineStarts(typed);
    QCOMPARE(starts.size(), 6);
    for (int start : starts)
        QVERIFY2(qAbs(start - starts.first()) <= 4, qPrintable(QStringLiteral("lines begin at %1").arg([&] {
                     QStringList xs;
                     for (int x : starts)
                         xs << QString::number(x);
                     return xs.join(QStringLiteral(", "));
                 }())));

    FOLTextDocument *scene = savedScene(path, sceneID);
    QVERIFY2(scene, qPrintable(m_program->failure()));
    QCOMPARE(scene->toPlainText(),
             QStringLiteral("The harbour lay still.\nBoats rocked at anchor.\n"
                            "The tide turned.\nGulls came back.\nNight fell. Then rain.\n"
                            "Morning came."));
    for (QTextBlock block = scene->begin(); block.isValid(); block = block.next()) {
        QVERIFY2(qFuzzyCompare(block.blockFormat().textIndent(), 36.0), qPrintable(block.text()));
        QVERIFY2(qFuzzyCompare(block.blockFormat().bottomMargin(), 6.0), qPrintable(block.text()));
    }
    m_model->releaseDocument(scene);
}

// A paragraph of serif body text ends in a footnote set in a smaller sans
// font: words typed after the footnote, and in a new paragraph after Return
// there, are set in the body's font.
void tst_BodyTextOnScreen::textTypedAfterAFootnoteTakesTheBodyFont()
{
    const QString path = m_dir.filePath(QStringLiteral("Footnote.folia"));
    const int sceneID = makeProject(path, [](QTextCursor &cursor) {
        QTextCharFormat body;
        body.setFontFamily(QStringLiteral("DejaVu Serif"));
        body.setFontPointSize(12);
        QTextCharFormat footnote;
        footnote.setFontFamily(QStringLiteral("DejaVu Sans"));
        footnote.setFontPointSize(10);
        footnote.setProperty(FootnoteProperty, true);
        cursor.insertText(QStringLiteral("The sea rose."), body);
        cursor.insertText(QStringLiteral("A note."), footnote);
    });
    QVERIFY(sceneID >= 0);
    const QRect window = openScene(path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QRect editor = EditorArea.translated(window.topLeft());
    const QImage shown = FOLScreen::grabScreen(editor);

    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(400, 200)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(type(QStringLiteral(" Fifth sentence.")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(type(QStringLiteral("Then the wind rose.")));
    FOLScreen::parkMouse();
    QImage typed;
    m_program->waitForScreen(
        editor, [](const QImage &image) { return lineStarts(image).size() >= 2; },
        QStringLiteral("two lines of text"), &typed);
    FOLScreen::save(typed, QStringLiteral("typed-after-footnote"));
    QVERIFY(typed != shown);

    FOLTextDocument *scene = savedScene(path, sceneID);
    QVERIFY2(scene, qPrintable(m_program->failure()));
    QCOMPARE(scene->toPlainText(),
             QStringLiteral("The sea rose.A note. Fifth sentence.\nThen the wind rose."));
    QVERIFY(formatOf(scene, QStringLiteral("A note")).boolProperty(FootnoteProperty));
    for (const char *typedWords : {"Fifth", "Then the"}) {
        const QTextCharFormat format = formatOf(scene, QLatin1String(typedWords));
        QVERIFY2(!format.boolProperty(FootnoteProperty), typedWords);
        QCOMPARE(format.fontFamily(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(format.fontPointSize(), 12.0);
    }
    m_model->releaseDocument(scene);
}

QTEST_MAIN(tst_BodyTextOnScreen)
#include "tst_bodytextonscreen.moc"
