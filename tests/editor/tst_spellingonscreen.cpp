// Spelling as a writer meets it, in real windows on an X screen: words typed into
// the program's editor through the window system are underlined in red when they are
// misspelt, and the Spelling panel, a tool window beside it, changes them with a
// real click. The screenshots stay in the build folder (tests/editor/screenshots).
#include "foleditorspellingservice.h"
#include "folprojectmodel.h"
#include "folscreen.h"
#include "folspellchecker.h"
#include "folspellingpopup.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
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

private:
    // Where a word stands in the editor's text.
    int at(const QString &word) const { return m_editor->document()->toPlainText().indexOf(word); }
    int redUnder(const QImage &viewport, const QString &word) const
    {
        return redBelow(viewport, m_editor, at(word), at(word) + word.size());
    }

    FOLEditorSpellingService m_service;
    QTemporaryDir m_folder;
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
    m_model = std::make_unique<FOLProjectModel>(m_folder.filePath(QStringLiteral("Novel.folia")), nullptr);
    m_model->setUpProject();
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

QTEST_MAIN(tst_SpellingOnScreen)
#include "tst_spellingonscreen.moc"
