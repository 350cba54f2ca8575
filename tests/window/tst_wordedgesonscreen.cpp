#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

#include <memory>

// A word and a sentence of the body end at a note's or a link's edge, in the
// running program: a double click on a body word that touches a footnote or
// a web link selects the body's word only, and the word typed over it stays
// in the body; a right-click and Cut take the body's word only; and the
// question mark or full stop that ends a comment, a footnote or an internal
// link ends no sentence of the body, so what the writer types after it keeps
// its small letter. All of it as the saved RTF and the compiled RTF hold it.
class tst_WordEdgesOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void wordsAndSentencesEndAtANotesEdge();
    void aWordSelectedLeftwardsIsReplacedInTheBody();

private:
    // Opens the project in the program and its first scene in the editor,
    // and waits until the editor shows the scene's lines: where the editor
    // is, and what it shows.
    void openScene(const QString &path, const QString &name, int lines, QRect *editor, QImage *shown);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    // The program's window, once open.
    QRect m_window;
};

namespace {

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool isBackground(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// Where the picture of the editor shows ink (anything but the page's white):
// the rectangle around it all.
QRect inked(const QImage &image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isBackground(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The paragraph's runs as "body:text", "footnote:text", "comment:text",
// "link:text".
QStringList runsOf(const QTextBlock &block)
{
    QStringList runs;
    QString last;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        const QString kind = format.boolProperty(FootnoteProperty)     ? QStringLiteral("footnote")
                             : format.boolProperty(AnnotationProperty) ? QStringLiteral("comment")
                             : format.isAnchor()                       ? QStringLiteral("link")
                                                                       : QStringLiteral("body");
        if (kind == last)
            runs.last() += it.fragment().text();
        else
            runs << kind + QLatin1Char(':') + it.fragment().text();
        last = kind;
    }
    return runs;
}

} // namespace

void tst_WordEdgesOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_WordEdgesOnScreen::cleanup()
{
    m_program.reset();
}

void tst_WordEdgesOnScreen::openScene(const QString &path, const QString &name, int lines, QRect *editor,
                                      QImage *shown)
{
    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    m_window = m_program->focusWindow(QStringLiteral("^Folianter - ") + name);
    QVERIFY2(!m_window.isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    // The scene in the binder; its lines in the editor beside it.
    QVERIFY(FOLScreen::click(m_window.topLeft() + QPoint(86, 99)));
    *editor = QRect(m_window.left() + 160, m_window.top() + 175, 570, 200);
    QVERIFY2(m_program->waitForScreen(
                 *editor, [lines](const QImage &image) { return inked(image).height() > lines * 14; },
                 QStringLiteral("the scene's %1 lines").arg(lines), shown),
             qPrintable(m_program->failure()));
}

void tst_WordEdgesOnScreen::wordsAndSentencesEndAtANotesEdge()
{
    // Draft > "Harbour": a word touching a footnote, one touching a comment,
    // a paragraph ending in a comment's question, one ending in a footnote's
    // full stop, a word touching a web link and an internal link's question
    // before the body's last word. The project compiles to Rich Text.
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    int sceneID = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        model->projectSettings()->setCompileFormat(2); // the Compile dialog's "Rich Text (.rtf)"
        const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(scene, QStringLiteral("Harbour"));
        sceneID = model->identity(scene);
        FOLTextDocument *document = model->textDocument(scene);
        QVERIFY(document);
        QTextCursor cursor(document);
        const QTextCharFormat body = cursor.charFormat();
        QTextCharFormat footnote = body;
        footnote.setProperty(FootnoteProperty, true);
        QTextCharFormat comment = body;
        comment.setProperty(AnnotationProperty, true);
        cursor.insertText(QStringLiteral("harbour"), body);
        cursor.insertText(QStringLiteral("wall in the rain"), footnote);
        cursor.insertText(QStringLiteral(" was empty."), body);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("stones"), body);
        cursor.insertText(QStringLiteral("check the wall"), comment);
        cursor.insertText(QStringLiteral(" fell."), body);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("The lamp was lit"), body);
        cursor.insertText(QStringLiteral("too early?"), comment);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("The ferry exists"), body);
        cursor.insertText(QStringLiteral("Ibid."), footnote);
        // The same at a web link's and an internal link's edge.
        QTextCharFormat web = body;
        web.setAnchor(true);
        web.setAnchorHref(QStringLiteral("https://example.org/"));
        web.setForeground(Qt::blue);
        web.setFontUnderline(true);
        QTextCharFormat link = body;
        link.setAnchor(true);
        link.setAnchorHref(QString::number(sceneID));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("pier"), body);
        cursor.insertText(QStringLiteral("wall in the dark"), web);
        cursor.insertText(QStringLiteral(" stood."), body);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("The gate was shut"), body);
        cursor.insertText(QStringLiteral("too soon?"), link);
        cursor.insertText(QStringLiteral(" before"), body);
        model->releaseDocument(document);
        QVERIFY(model->save(true));
    }
    const QString manuscript = m_dir.filePath(QStringLiteral("Manuscript.rtf"));

    // The scene's six lines, one under the other, each line's text
    // starting at the same left edge.
    QRect editor;
    QImage shown;
    openScene(path, QStringLiteral("Novel"), 6, &editor, &shown);
    if (QTest::currentTestFailed())
        return;
    FOLScreen::save(shown, QStringLiteral("1-scene"));
    const QRect text = inked(shown).translated(editor.topLeft());
    const int pitch = text.height() / 6;
    // A point inside the first word of a line: its second letter.
    const auto firstWord = [&](int line) {
        return QPoint(text.left() + 12, text.top() + pitch * line + pitch / 2);
    };

    // Point 2: a double click on "harbour", which touches the footnote's
    // "wall", and "quay" typed over it.
    QVERIFY(FOLScreen::click(firstWord(0), Qt::LeftButton, 2));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("quay")}));
    // A right-click on "stones", which touches the comment's "check", and
    // Cut from the menu.
    QVERIFY(FOLScreen::click(firstWord(1), Qt::RightButton));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("2-menu"));
    QVERIFY(FOLScreen::key(QStringLiteral("t")));
    QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
    // Point 3: the body goes on after the comment's question and after the
    // footnote's full stop.
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("End")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral(" before dusk.")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("End")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral(" and more follows.")}));
    // A double click on "pier", which touches the web link, and "mole"
    // typed over it; the body goes on after the internal link's question.
    QVERIFY(FOLScreen::click(firstWord(4), Qt::LeftButton, 2));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("mole")}));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral(" dawn.")}));
    FOLScreen::parkMouse();
    QImage typed;
    QVERIFY2(m_program->waitForChange(editor, shown, &typed), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    const QString sceneFile = docsPathOf(path).filePath(documentFileName(sceneID, FOLTextDocument::MainText));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(sceneFile).contains("efore dawn."); },
                                  QStringLiteral("the typed words saved")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(m_window), QStringLiteral("3-typed"));

    // Compiled to Rich Text.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As Rich Text$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), manuscript}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(manuscript).contains("efore dawn."); },
                                  QStringLiteral("the compile written")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // The saved RTF, read back: every note whole, the body's words where the
    // writer put them.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *scene = model->textDocument(model->indexForIdentity(sceneID));
    QVERIFY(scene);
    QTextBlock block = scene->begin();
    QCOMPARE(runsOf(block), QStringList({"body:quay", "footnote:wall in the rain", "body: was empty."}));
    block = block.next();
    QCOMPARE(runsOf(block), QStringList({"comment:check the wall", "body: fell."}));
    block = block.next();
    QCOMPARE(runsOf(block),
             QStringList({"body:The lamp was lit", "comment:too early?", "body: before dusk."}));
    block = block.next();
    QCOMPARE(runsOf(block),
             QStringList({"body:The ferry exists", "footnote:Ibid.", "body: and more follows."}));
    block = block.next();
    QCOMPARE(runsOf(block), QStringList({"body:mole", "link:wall in the dark", "body: stood."}));
    block = block.next();
    QCOMPARE(runsOf(block), QStringList({"body:The gate was shut", "link:too soon?", "body: before dawn."}));
    model->releaseDocument(scene);

    const QByteArray saved = fileBytes(sceneFile);
    QVERIFY2(!saved.contains("harbour") && !saved.contains("stones"), saved.constData());
    QVERIFY2(saved.contains("wall in the rain") && saved.contains("check the wall"), saved.constData());
    QVERIFY2(saved.contains(" before dusk.") && !saved.contains("Before"), saved.constData());
    QVERIFY2(saved.contains(" and more follows.") && !saved.contains("And more"), saved.constData());
    QVERIFY2(saved.contains("mole") && !saved.contains("pier") && saved.contains(" before dawn."),
             saved.constData());

    // The compiled manuscript: the same words, no capital carried over.
    const QByteArray compiled = fileBytes(manuscript);
    QVERIFY2(compiled.contains("quay") && !compiled.contains("harbour"), compiled.constData());
    QVERIFY2(compiled.contains("wall in the rain"), compiled.constData());
    QVERIFY2(!compiled.contains("stones") && compiled.contains(" fell."), compiled.constData());
    QVERIFY2(compiled.contains("The lamp was lit") && compiled.contains(" before dusk.") &&
                 !compiled.contains("Before"),
             compiled.constData());
    QVERIFY2(compiled.contains(" and more follows.") && !compiled.contains("And more"), compiled.constData());
    QVERIFY2(compiled.contains("mole") && compiled.contains("wall in the dark"), compiled.constData());
    QVERIFY2(compiled.contains(" before dawn."), compiled.constData());
}

// The body word after a footnote, selected with Shift+Left from its end and
// typed over, is replaced by body text in the paragraph's font, and the
// footnote keeps its words; an address and a file name typed in a sentence
// keep their small letters after their full stops. As the saved RTF holds it.
void tst_WordEdgesOnScreen::aWordSelectedLeftwardsIsReplacedInTheBody()
{
    const QString path = m_dir.filePath(QStringLiteral("Leftwards.folia"));
    int sceneID = -1;
    QTextCharFormat body;
    body.setFontFamily(QStringLiteral("DejaVu Serif"));
    body.setFontPointSize(14);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(scene, QStringLiteral("Harbour"));
        sceneID = model->identity(scene);
        FOLTextDocument *document = model->textDocument(scene);
        QVERIFY(document);
        QTextCursor cursor(document);
        cursor.setBlockCharFormat(body);
        QTextCharFormat footnote = body;
        footnote.setProperty(FootnoteProperty, true);
        cursor.insertText(QStringLiteral("The harbour"), body);
        cursor.insertText(QStringLiteral("wall in the rain."), footnote);
        cursor.insertText(QStringLiteral("tonight"), body);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Later."), body);
        model->releaseDocument(document);
        QVERIFY(model->save(true));
    }

    QRect editor;
    QImage shown;
    openScene(path, QStringLiteral("Leftwards"), 2, &editor, &shown);
    if (QTest::currentTestFailed())
        return;
    FOLScreen::save(shown, QStringLiteral("leftwards-1-scene"));

    // "tonight", at the first line's end, selected leftwards up to the
    // footnote's end, and "today" typed over it. A click into the first
    // line gives the editor the keys.
    const QRect text = inked(shown).translated(editor.topLeft());
    QVERIFY(FOLScreen::click(QPoint(text.left() + 12, text.top() + 8)));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::key(QStringLiteral("End")));
    for (int i = 0; i < 7; ++i)
        QVERIFY(FOLScreen::key(QStringLiteral("shift+Left")));
    QImage selected;
    QVERIFY2(m_program->waitForChange(editor, shown, &selected), qPrintable(m_program->failure()));
    FOLScreen::save(selected, QStringLiteral("leftwards-2-selected"));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("today")}));
    // A sentence with an address and a file name after the second line.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral(" see example.org/keepers and notes.txt, then more.")}));
    QImage typed;
    QVERIFY2(m_program->waitForChange(editor, selected, &typed), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    const QString sceneFile = docsPathOf(path).filePath(documentFileName(sceneID, FOLTextDocument::MainText));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(sceneFile).contains("then more."); },
                                  QStringLiteral("the typed words saved")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(editor), QStringLiteral("leftwards-3-typed"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    const QByteArray saved = fileBytes(sceneFile);
    QVERIFY2(saved.contains("example.org/keepers") && saved.contains("notes.txt, then more."),
             saved.constData());
    QVERIFY2(!saved.contains("tonight") && !saved.contains("rain.today"), saved.constData());

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *scene = model->textDocument(model->indexForIdentity(sceneID));
    QVERIFY(scene);
    QTextBlock block = scene->begin();
    QCOMPARE(runsOf(block), QStringList({"body:The harbour", "footnote:wall in the rain.", "body:today"}));
    // "today" in the paragraph's font, as "The harbour" is.
    QTextCursor word(scene);
    word.setPosition(block.text().indexOf(QLatin1String("today")) + 1);
    QCOMPARE(word.charFormat().fontFamily(), body.fontFamily());
    QCOMPARE(word.charFormat().fontPointSize(), body.fontPointSize());
    block = block.next();
    QCOMPARE(runsOf(block), QStringList({"body:Later. See example.org/keepers and notes.txt, then more."}));
    model->releaseDocument(scene);
}

QTEST_MAIN(tst_WordEdgesOnScreen)
#include "tst_wordedgesonscreen.moc"
