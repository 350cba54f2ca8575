#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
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
// the paragraph's body, not the footnote's; a link ends where the writer
// made it end. All of it as the saved RTF (and the compiled one) holds it.
class tst_BodyTextOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void pastedPlainTextKeepsTheParagraphsIndent();
    void textTypedAfterAFootnoteOrPictureTakesTheBodyFont_data();
    void textTypedAfterAFootnoteOrPictureTakesTheBodyFont();
    void textTypedAfterALinkIsNoPartOfIt_data();
    void textTypedAfterALinkIsNoPartOfIt();

private:
    // A project at path with one scene holding what fill writes; its ID.
    int makeProject(const QString &path, const std::function<void(QTextCursor &)> &fill);
    // A project at path whose first scene is filled by fill, with a second
    // text item "Chapter Two" and Rich Text as its compile format; the
    // scene's ID, and the chapter's in chapterID.
    int makeLinkProject(const QString &path, int *chapterID,
                        const std::function<void(QTextCursor &, int chapterID)> &fill);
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

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of each HYPERLINK field's result in the RTF, its groups and
// control words left out.
QStringList linkResults(const QByteArray &rtf)
{
    QStringList results;
    for (int at = rtf.indexOf("HYPERLINK"); at >= 0; at = rtf.indexOf("HYPERLINK", at + 1)) {
        const int start = rtf.indexOf("{\\fldrslt", at);
        if (start < 0) {
            results << QStringLiteral("<no result>");
            continue;
        }
        QByteArray text;
        int depth = 0;
        for (int i = start; i < rtf.size(); ++i) {
            const char c = rtf.at(i);
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0)
                    break;
            } else if (c == '\\') {
                while (i + 1 < rtf.size() &&
                       (QChar::fromLatin1(rtf.at(i + 1)).isLetterOrNumber() || rtf.at(i + 1) == '-'))
                    ++i;
                if (i + 1 < rtf.size() && rtf.at(i + 1) == ' ')
                    ++i;
            } else if (c != '\n' && c != '\r') {
                text += c;
            }
        }
        results << QString::fromLatin1(text);
    }
    return results;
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

int tst_BodyTextOnScreen::makeLinkProject(const QString &path, int *chapterID,
                                          const std::function<void(QTextCursor &, int chapterID)> &fill)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return -1;
    const QModelIndex draft = model->draftFolderIndex();
    if (!model->insertRows(model->rowCount(draft), 1, draft))
        return -1;
    const QModelIndex scene = model->index(0, 0, draft);
    const QModelIndex chapter = model->index(model->rowCount(draft) - 1, 0, draft);
    model->setTitle(scene, QStringLiteral("Scene"));
    model->setTitle(chapter, QStringLiteral("Chapter Two"));
    *chapterID = model->identity(chapter);
    FOLTextDocument *document = model->textDocument(scene);
    if (!document)
        return -1;
    QTextCursor cursor(document);
    fill(cursor, *chapterID);
    model->releaseDocument(document);
    model->projectSettings()->setCompileFormat(2); // the Compile dialog's "Rich Text (.rtf)"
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

void tst_BodyTextOnScreen::textTypedAfterAFootnoteOrPictureTakesTheBodyFont_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("a footnote") << false;
    QTest::newRow("a picture") << true;
}

// A paragraph of serif body text ends in a footnote set in a smaller sans
// font, or in a picture, which has no font: words typed after it, and in a
// new paragraph after Return there, are set in the body's font.
void tst_BodyTextOnScreen::textTypedAfterAFootnoteOrPictureTakesTheBodyFont()
{
    QFETCH(bool, picture);
    const QString path =
        m_dir.filePath(picture ? QStringLiteral("Picture.folia") : QStringLiteral("Footnote.folia"));
    const int sceneID = makeProject(path, [picture](QTextCursor &cursor) {
        QTextCharFormat body;
        body.setFontFamily(QStringLiteral("DejaVu Serif"));
        body.setFontPointSize(12);
        cursor.insertText(QStringLiteral("The sea rose."), body);
        if (picture) {
            QImage image(24, 16, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            cursor.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("harbour")),
                                           image);
            QTextImageFormat format;
            format.setName(QStringLiteral("harbour"));
            cursor.insertImage(format);
            return;
        }
        QTextCharFormat footnote;
        footnote.setFontFamily(QStringLiteral("DejaVu Sans"));
        footnote.setFontPointSize(10);
        footnote.setProperty(FootnoteProperty, true);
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
    FOLScreen::save(typed,
                    picture ? QStringLiteral("typed-after-picture") : QStringLiteral("typed-after-footnote"));
    QVERIFY(typed != shown);

    FOLTextDocument *scene = savedScene(path, sceneID);
    QVERIFY2(scene, qPrintable(m_program->failure()));
    const QString run = picture ? QString(QChar::ObjectReplacementCharacter) : QStringLiteral("A note.");
    QCOMPARE(scene->toPlainText(),
             QStringLiteral("The sea rose.") + run + QStringLiteral(" Fifth sentence.\nThen the wind rose."));
    if (picture)
        QVERIFY(formatOf(scene, run).isImageFormat());
    else
        QVERIFY(formatOf(scene, QStringLiteral("A note")).boolProperty(FootnoteProperty));
    for (const char *typedWords : {"Fifth", "Then the"}) {
        const QTextCharFormat format = formatOf(scene, QLatin1String(typedWords));
        QVERIFY2(!format.boolProperty(FootnoteProperty) && !format.isImageFormat(), typedWords);
        QCOMPARE(format.fontFamily(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(format.fontPointSize(), 12.0);
    }
    m_model->releaseDocument(scene);
}

void tst_BodyTextOnScreen::textTypedAfterALinkIsNoPartOfIt_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("linked");
    QTest::newRow("an internal link that ends the paragraph") << false << "See the next chapter";
    QTest::newRow("a web link pasted from a web page") << true << "today";
}

// The writer goes to the end of a paragraph that ends in a link (made
// earlier, or pasted with a web page's words just now), types a sentence's
// end, begins a paragraph and types a caption. The saved text and the
// manuscript compiled to RTF hold one link, over the words the writer
// linked; what was typed after it is body text.
void tst_BodyTextOnScreen::textTypedAfterALinkIsNoPartOfIt()
{
    QFETCH(bool, pasted);
    QFETCH(QString, linked);
    const QString name = pasted ? QStringLiteral("Pasted link") : QStringLiteral("Linked");
    const QString path = m_dir.filePath(name + QStringLiteral(".folia"));
    const QString manuscript = m_dir.filePath(name + QStringLiteral(" manuscript.rtf"));
    int chapterID = -1;
    const int sceneID = makeLinkProject(path, &chapterID, [pasted](QTextCursor &cursor, int chapter) {
        QTextCharFormat body;
        body.setFontFamily(QStringLiteral("DejaVu Serif"));
        body.setFontPointSize(12);
        if (pasted) {
            cursor.insertText(QStringLiteral("The forecast said it rained "), body);
            return;
        }
        cursor.insertText(QStringLiteral("The race is told elsewhere. "), body);
        QTextCharFormat link = body;
        link.setAnchor(true);
        link.setAnchorHref(QString::number(chapter));
        link.setAnchorNames({QStringLiteral("Chapter Two")});
        cursor.insertText(QStringLiteral("See the next chapter"), link);
    });
    QVERIFY(sceneID >= 0);
    const QRect window = openScene(path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QRect editor = EditorArea.translated(window.topLeft());

    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(400, 200)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    if (pasted) {
        // The test is the browser: it owns the clipboard and hands over the
        // page's words while it waits for the screen.
        auto *page = new QMimeData;
        page->setHtml(QStringLiteral("<a href=\"https://example.org/weather\">today</a>"));
        page->setText(QStringLiteral("today"));
        QGuiApplication::clipboard()->setMimeData(page);
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+v")));
    }
    QVERIFY(type(QStringLiteral(" for Fastnet.")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(type(QStringLiteral("A caption.")));
    FOLScreen::parkMouse();
    QImage typed;
    m_program->waitForScreen(
        editor, [](const QImage &image) { return lineStarts(image).size() >= 2; },
        QStringLiteral("two lines of text"), &typed);
    FOLScreen::save(typed, pasted ? QStringLiteral("typed-after-pasted-link")
                                  : QStringLiteral("typed-after-internal-link"));

    // Compiled to RTF, the file named in the compile's file dialog.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As Rich Text$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(type(manuscript));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(manuscript).contains("caption"); },
                                  QStringLiteral("the compile written")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - ")).isEmpty(),
             qPrintable(m_program->failure()));

    FOLTextDocument *scene = savedScene(path, sceneID);
    QVERIFY2(scene, qPrintable(m_program->failure()));
    const QString paragraph =
        pasted ? QStringLiteral("The forecast said it rained today for Fastnet.")
               : QStringLiteral("The race is told elsewhere. See the next chapter for Fastnet.");
    QCOMPARE(scene->toPlainText(), paragraph + QStringLiteral("\nA caption."));
    for (const char *typedWords : {"for Fastnet", "A caption"}) {
        const QTextCharFormat format = formatOf(scene, QLatin1String(typedWords));
        QVERIFY2(!format.isAnchor() && format.anchorHref().isEmpty(), typedWords);
        QVERIFY2(!format.fontUnderline(), typedWords);
        QCOMPARE(format.fontFamily(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(format.fontPointSize(), 12.0);
    }
    QVERIFY(formatOf(scene, linked).isAnchor());
    m_model->releaseDocument(scene);

    const QByteArray saved =
        fileBytes(docsPathOf(path).filePath(QString::number(sceneID) + QStringLiteral(".rtf")));
    const QByteArray compiled = fileBytes(manuscript);
    QVERIFY2(saved.contains("Fastnet") && saved.contains("caption"), "saved");
    QCOMPARE(saved.count("HYPERLINK"), 1);
    QCOMPARE(linkResults(saved), QStringList{linked});
    // The chapter linked to is empty and the compile writes nothing of it:
    // a link there would lead nowhere, so its words are plain text.
    QVERIFY2(compiled.contains("Fastnet") && compiled.contains("caption"), "compiled");
    QCOMPARE(compiled.count("HYPERLINK"), pasted ? 1 : 0);
    QCOMPARE(linkResults(compiled), pasted ? QStringList{linked} : QStringList());
    QVERIFY2(compiled.contains(linked.toUtf8()), compiled.constData());
}

QTEST_MAIN(tst_BodyTextOnScreen)
#include "tst_bodytextonscreen.moc"
