// Spelling as a writer meets it, in real windows on an X screen: words typed into
// the program's editor through the window system are underlined in red when they are
// misspelt, a word never joins the first or last word of a note, a link it touches,
// and the Spelling panel, a tool window beside it, and the editor's menu change them
// with a real click. The screenshots stay in the build folder
// (tests/editor/screenshots).
#include "foleditorspellingservice.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folscreen.h"
#include "folspellchecker.h"
#include "folspellingpopup.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

bool isRed(QRgb pixel)
{
    // The wave is thin: its pixels are red blended into the white paper.
    return qRed(pixel) > 200 && qGreen(pixel) < 170 && qBlue(pixel) < 170;
}

// Red pixels in the band just below a stretch of text of the editor.
int redBelow(const QImage &viewport, const FOLTextEdit *edit, int start, int end)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(start);
    const QRect first = edit->cursorRect(cursor);
    cursor.setPosition(end);
    const QRect last = edit->cursorRect(cursor);
    const QRect band(first.left(), first.bottom() - 4, last.left() - first.left(), 9);
    int red = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (viewport.valid(x, y) && isRed(viewport.pixel(x, y)))
                ++red;
        }
    }
    return red;
}

// The words the highlighter underlines in the paragraph, as they read.
QStringList underlinedIn(const QTextBlock &block)
{
    QStringList words;
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            words << block.text().mid(range.start, range.length);
    }
    return words;
}

enum NoteKind { Footnote, Comment, Link };

// The format of a note of the kind over the body's.
QTextCharFormat noteFormat(const QTextCharFormat &body, int kind, int linkedItem)
{
    QTextCharFormat format = body;
    if (kind == Footnote)
        format.setProperty(FootnoteProperty, true);
    else if (kind == Comment)
        format.setProperty(AnnotationProperty, true);
    else {
        format.setAnchor(true);
        format.setAnchorHref(QString::number(linkedItem));
    }
    return format;
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class tst_SpellingOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aMisspeltWordTypedIsUnderlined();
    void theSpellingPanelChangesAWordWithAClick();
    void aMisspellingStaysOnItsSideOfANote_data();
    void aMisspellingStaysOnItsSideOfANote();
    void aSuggestionChosenStaysOutOfTheFootnote();

private:
    // Where a word stands in the editor's text.
    int at(const QString &word) const { return m_editor->document()->toPlainText().indexOf(word); }
    int redUnder(const QImage &viewport, const QString &word) const
    {
        return redBelow(viewport, m_editor, at(word), at(word) + word.size());
    }

    FOLEditorSpellingService m_service;
    QTemporaryDir m_folder;
    QString m_path;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLProjectModel> m_model;
    std::unique_ptr<QWidget> m_window;
    FOLTextEdit *m_editor = nullptr;
    FOLTextDocument *m_document = nullptr;
};

void tst_SpellingOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    FOLSpellingService::install(&m_service);
}

void tst_SpellingOnScreen::init()
{
    // A project of its own for every case, saved as the program saves it.
    static int made = 0;
    m_path = m_folder.filePath(QStringLiteral("Novel%1.folia").arg(++made));
    m_model.reset(m_format.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(m_model);
    m_document = m_model->textDocument(m_model->index(0, 0, m_model->draftFolderIndex()));
    QVERIFY(m_document);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(18);
    m_document->setDefaultFont(font);

    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Manuscript"));
    auto *layout = new QVBoxLayout(m_window.get());
    m_editor = new FOLTextEdit(m_window.get());
    m_editor->setIndex(m_document->itemIndex());
    layout->addWidget(m_editor);
    m_window->resize(520, 220);
    QVERIFY(FOLScreen::showWindow(m_window.get()));
    QTRY_VERIFY(m_editor->hasFocus());
}

void tst_SpellingOnScreen::cleanup()
{
    m_window.reset();
    if (m_document)
        m_model->releaseDocument(m_document);
    m_document = nullptr;
    m_model.reset();
}

void tst_SpellingOnScreen::aMisspeltWordTypedIsUnderlined()
{
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "15", "The stormm broke over the harbr"}));
    QTRY_COMPARE(m_document->toPlainText(), QStringLiteral("The stormm broke over the harbr"));
    const QImage screen = FOLScreen::grabWidgetWhen(m_editor->viewport(), [this](const QImage &shot) {
        return redUnder(shot, "stormm") > 10 && redUnder(shot, "harbr") > 10;
    });
    FOLScreen::save(screen, QStringLiteral("typed-misspellings"));
    QVERIFY(redUnder(screen, "stormm") > 10);
    QVERIFY(redUnder(screen, "harbr") > 10);
    for (const char *word : {"The", "broke", "over"})
        QCOMPARE(redUnder(screen, word), 0);

    // Mending the word as a writer does takes the underline away.
    QVERIFY(FOLScreen::key(QStringLiteral("End BackSpace o u r")));
    QTRY_COMPARE(m_document->toPlainText(), QStringLiteral("The stormm broke over the harbour"));
    const QImage mended = FOLScreen::grabWidgetWhen(
        m_editor->viewport(), [this](const QImage &shot) { return redUnder(shot, "harbour") == 0; });
    FOLScreen::save(mended, QStringLiteral("mended-misspelling"));
    QCOMPARE(redUnder(mended, "harbour"), 0);
    QVERIFY(redUnder(mended, "stormm") > 10);
}

void tst_SpellingOnScreen::theSpellingPanelChangesAWordWithAClick()
{
    m_document->setPlainText(QStringLiteral("The stormm broke over the harbour."));
    FOLSpellingPopup panel;
    panel.setWindowFlags(Qt::Tool);
    panel.setTextEdit(m_editor);
    // Shown, the panel finds the word and the editor selects it.
    QVERIFY(FOLScreen::showWindow(&panel, QPoint(600, 40)));
    QCOMPARE(m_editor->textCursor().selectedText(), QStringLiteral("stormm"));
    QVERIFY(FOLScreen::showsWindow(&panel, QStringLiteral("spelling-panel")));

    auto *change = panel.findChild<QPushButton *>(QStringLiteral("changeButton"));
    QVERIFY(FOLScreen::click(change->mapToGlobal(change->rect().center())));
    QTRY_COMPARE(m_document->toPlainText(), QStringLiteral("The storm broke over the harbour."));
    QVERIFY(FOLScreen::showsWindow(&panel, QStringLiteral("spelling-panel-done")));
    QVERIFY(!change->isEnabled());
    const QImage screen = FOLScreen::grabWidgetWhen(
        m_editor->viewport(), [this](const QImage &shot) { return redUnder(shot, "storm") == 0; });
    FOLScreen::save(screen, QStringLiteral("changed-by-the-panel"));
    QCOMPARE(redUnder(screen, "storm"), 0);
}

// A word touching a footnote, a comment or a link on either side is checked
// apart from the note's word: "harbour" and "wall in the rain" are two
// correct words, never "harbourwall"; a misspelt word is underlined on its
// own side only, in the body or in the note.
void tst_SpellingOnScreen::aMisspellingStaysOnItsSideOfANote_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("bodyOnTheLeft");
    const struct
    {
        const char *name;
        int kind;
    } kinds[] = {{"footnote", Footnote}, {"comment", Comment}, {"link", Link}};
    for (const auto &kind : kinds) {
        QTest::addRow("%s, body word on its left", kind.name) << kind.kind << true;
        QTest::addRow("%s, body word on its right", kind.name) << kind.kind << false;
    }
}

void tst_SpellingOnScreen::aMisspellingStaysOnItsSideOfANote()
{
    QFETCH(int, kind);
    QFETCH(bool, bodyOnTheLeft);
    // Three paragraphs: correct words on both sides, the body's word
    // misspelt, the note's word misspelt.
    struct Paragraph
    {
        const char *before, *note, *after, *misspelt;
    };
    static const Paragraph onTheLeft[] = {
        {"Waves broke on the harbour", "wall in the rain", " again.", ""},
        {"Waves broke on the harbuor", "wall in the rain", " again.", "harbuor"},
        {"Waves broke on the harbour", "wlal in the rain", " again.", "wlal"}};
    static const Paragraph onTheRight[] = {
        {"Frost came in ", "check the date", "January and stayed.", ""},
        {"Frost came in ", "check the date", "Januray and stayed.", "Januray"},
        {"Frost came in ", "check the dtae", "January and stayed.", "dtae"}};
    const Paragraph(&paragraphs)[3] = bodyOnTheLeft ? onTheLeft : onTheRight;
    const int linked = m_model->identity(m_model->index(0, 0, m_model->draftFolderIndex()));
    QTextCursor cursor(m_document);
    const QTextCharFormat body = cursor.charFormat();
    for (const Paragraph &paragraph : paragraphs) {
        if (cursor.position() > 0)
            cursor.insertBlock();
        cursor.insertText(QString::fromLatin1(paragraph.before), body);
        cursor.insertText(QString::fromLatin1(paragraph.note), noteFormat(body, kind, linked));
        cursor.insertText(QString::fromLatin1(paragraph.after), body);
    }
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("The end."), body);
    // The writer's cursor away from the notes: comments are drawn faded.
    m_editor->setTextCursor(cursor);

    // On the screen: the body's correct word touching the note carries no
    // underline, the misspelt one does.
    const QString correct = bodyOnTheLeft ? QStringLiteral("harbour") : QStringLiteral("January");
    const QString misspelt = QString::fromLatin1(paragraphs[1].misspelt);
    const int correctAt = m_document->begin().position() + m_document->begin().text().indexOf(correct);
    const QTextBlock second = m_document->begin().next();
    const int misspeltAt = second.position() + second.text().indexOf(misspelt);
    const QImage screen = FOLScreen::grabWidgetWhen(m_editor->viewport(), [&](const QImage &shot) {
        return redBelow(shot, m_editor, misspeltAt, misspeltAt + misspelt.size()) > 10;
    });
    FOLScreen::save(
        screen,
        QStringLiteral("note-edge-%1")
            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-")));

    QTextBlock block = m_document->begin();
    for (const Paragraph &paragraph : paragraphs) {
        const QStringList expected =
            *paragraph.misspelt ? QStringList{QString::fromLatin1(paragraph.misspelt)} : QStringList();
        QCOMPARE(underlinedIn(block), expected);
        block = block.next();
    }
    QVERIFY(redBelow(screen, m_editor, misspeltAt, misspeltAt + misspelt.size()) > 10);
    QCOMPARE(redBelow(screen, m_editor, correctAt + 1, correctAt + correct.size() - 1), 0);
}

// The writer right-clicks the misspelt word just before a footnote and
// chooses the correction from the menu: the word is mended where it stands,
// in the body, and the footnote keeps its own words, as the saved file holds
// them.
void tst_SpellingOnScreen::aSuggestionChosenStaysOutOfTheFootnote()
{
    QTextCursor cursor(m_document);
    const QTextCharFormat body = cursor.charFormat();
    cursor.insertText(QStringLiteral("The harvest failed twice in Januray"), body);
    cursor.insertText(QStringLiteral("The mantle froze."), noteFormat(body, Footnote, 0));
    cursor.insertText(QStringLiteral(" and the supply boat was late."), body);
    m_editor->setTextCursor(QTextCursor(m_document));
    const int word = at(QStringLiteral("Januray"));
    const QImage underlined = FOLScreen::grabWidgetWhen(m_editor->viewport(), [&](const QImage &shot) {
        return redBelow(shot, m_editor, word, word + 7) > 10;
    });
    QVERIFY(redBelow(underlined, m_editor, word, word + 7) > 10);

    // The menu runs a loop of its own: the correction is chosen from there,
    // once the menu shows it. A menu without it is closed after a while.
    QString chosen;
    QStringList offered;
    const QDeadlineTimer deadline(30000);
    std::function<void()> choose = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *correction = nullptr;
        offered.clear();
        for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
            offered << action->text();
            if (action->text() == QLatin1String("January"))
                correction = action;
        }
        if (!correction || !menu->isVisible()) {
            if (deadline.hasExpired()) {
                FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("suggestions-without-the-word"));
                if (menu)
                    menu->close();
            } else {
                QTimer::singleShot(50, this, choose);
            }
            return;
        }
        FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("suggestions"));
        chosen = correction->text();
        FOLScreen::clickHandled(menu, menu->actionGeometry(correction).center());
    };
    QTimer::singleShot(0, this, choose);
    QTextCursor middle(m_document);
    middle.setPosition(word + 3);
    const QPoint inWord = m_editor->viewport()->mapToGlobal(m_editor->cursorRect(middle).center());
    QVERIFY(FOLScreen::click(inWord, Qt::RightButton));
    QTRY_VERIFY2_WITH_TIMEOUT(!chosen.isEmpty() || deadline.hasExpired(),
                              qPrintable(offered.join(QStringLiteral(", "))), 60000);
    QVERIFY2(chosen == QLatin1String("January"), qPrintable(offered.join(QStringLiteral(", "))));
    QTRY_COMPARE_WITH_TIMEOUT(m_document->toPlainText(),
                              QStringLiteral("The harvest failed twice in JanuaryThe mantle froze. and the "
                                             "supply boat was late."),
                              60000);
    FOLScreen::parkMouse();
    const QImage mended = FOLScreen::grabWidgetWhen(m_editor->viewport(), [&](const QImage &shot) {
        return redBelow(shot, m_editor, word, word + 7) == 0;
    });
    FOLScreen::save(mended, QStringLiteral("suggestion-chosen"));
    QCOMPARE(redBelow(mended, m_editor, word, word + 7), 0);

    // Saved: "January" in the body, the footnote as it was.
    const int item = m_model->identity(m_document->itemIndex());
    QVERIFY(m_model->save(true));
    const QByteArray rtf =
        fileBytes(docsPathOf(m_path).filePath(documentFileName(item, FOLTextDocument::MainText)));
    QVERIFY2(!rtf.contains("Januray"), rtf.constData());
    const int footnote = rtf.indexOf("{\\*\\footnote");
    QVERIFY2(footnote > 0, rtf.constData());
    const int footnoteEnd = rtf.indexOf('}', footnote);
    const QByteArray inFootnote = rtf.mid(footnote, footnoteEnd - footnote);
    QVERIFY2(inFootnote.contains("The mantle froze."), inFootnote.constData());
    QVERIFY2(!inFootnote.contains("January"), inFootnote.constData());
    QVERIFY2(rtf.left(footnote).contains("failed twice in January"), rtf.constData());

    // Read back, the body and the note each have their own words.
    cleanup();
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(item));
    QVERIFY(document);
    const QString text = document->toPlainText();
    QCOMPARE(text,
             QStringLiteral("The harvest failed twice in JanuaryThe mantle froze. and the supply boat was "
                            "late."));
    for (int i = 0; i < text.size(); ++i) {
        QTextCursor character(document);
        character.setPosition(i + 1);
        const bool inNote = i >= text.indexOf(QLatin1String("The mantle")) &&
                            i < text.indexOf(QLatin1String(" and the supply"));
        QVERIFY2(character.charFormat().boolProperty(FootnoteProperty) == inNote,
                 qPrintable(QStringLiteral("at %1 of \"%2\"").arg(i).arg(text)));
    }
    model->releaseDocument(document);
}

QTEST_MAIN(tst_SpellingOnScreen)
#include "tst_spellingonscreen.moc"
