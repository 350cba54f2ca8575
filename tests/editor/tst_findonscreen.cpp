// Find, the context menu and the composite editor as a writer meets them, in
// real windows on an X screen driven through the window system: a word found
// from the find dialog shows in red, a right-click on a misspelt word offers
// its guesses and takes one, and the arrow keys walk from one document of a
// composite editor into the next. The screenshots stay in the build folder
// (tests/editor/screenshots).
#include "foleditorspellingservice.h"
#include "folfinddialog.h"
#include "folmultitextedit.h"
#include "folprojectmodel.h"
#include "folscreen.h"
#include "folspellchecker.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// All three bounds are strict: pure red (255, 0, 0) counts, while a pixel blended half with white
// (255, 128, 128) does not, so softened edges lower the share.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// The share of red pixels in a rectangle of the picture.
double redShare(const QImage &image, const QRect &area)
{
    int red = 0;
    int all = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Points outside the picture stay out of both counts, so an area that sticks out is
            // judged by its visible part.
            if (!image.valid(x, y))
                continue;
            ++all;
            if (isRed(image.pixel(x, y)))
                ++red;
        }
    }
    // An area without a valid point, or a null image, gives 0.0 instead of a division by zero.
    return all ? double(red) / all : 0.0;
}

// The rectangle a stretch of text covers in the editor's viewport.
QRect textArea(const FOLTextEdit *editor, int start, int end)
{
    // A cursor of its own reads the positions, so the editor's cursor and selection stay where the
    // test left them.
    QTextCursor cursor(editor->document());
    cursor.setPosition(start);
    const QRect first = editor->cursorRect(cursor);
    cursor.setPosition(end);
    const QRect last = editor->cursorRect(cursor);
    // Both ends must lie on one line of the layout, as the right edge is the x of the end
    // position. The inset of 2 pixels keeps neighbouring letters out of the sample.
    return QRect(first.topLeft(), QPoint(last.left(), last.bottom())).adjusted(2, 2, -2, -2);
}

} // namespace

// Each case calls newDocument() first, which creates the project on demand, then builds its window
// in m_window and drives it with real clicks and keys. cleanup() takes all of it down again, so
// cases share just the service, the folder and the project counter.
class tst_FindOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void foundWordShowsInRed();
    void contextMenuTakesAGuess();
    void arrowsWalkIntoTheNextDocument();

private:
    FOLTextDocument *newDocument(const QString &text);

    // Members are destroyed in reverse order, so the service, whose address initTestCase()
    // installs, outlives the window and the model.
    FOLEditorSpellingService m_service;
    QTemporaryDir m_folder;
    std::unique_ptr<FOLProjectModel> m_model;
    std::unique_ptr<QWidget> m_window;
    QList<FOLTextDocument *> m_documents;
    int m_projects = 0;
};

void tst_FindOnScreen::initTestCase()
{
    QString why;
    // A skip here skips every case of the class, and it comes before the check that would
    // otherwise fail on another platform.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    FOLSpellingService::install(&m_service);
}

void tst_FindOnScreen::cleanup()
{
    // The window goes first because its editors show the documents. These are then given back to
    // the model that handed them out, and the model goes last. The list is empty whenever there is
    // no model, so the loop never meets a null one.
    m_window.reset();
    for (FOLTextDocument *document : qAsConst(m_documents))
        m_model->releaseDocument(document);
    m_documents.clear();
    m_model.reset();
}

// Appends a text item to the Draft and returns its document, or null if the row could not be
// inserted. The document stays listed in m_documents until cleanup() releases it; callers must not
// release it themselves.
FOLTextDocument *tst_FindOnScreen::newDocument(const QString &text)
{
    if (!m_model) {
        // The counter runs on across cases, so each project gets a new path in the shared folder:
        // Novel1.folia, Novel2.folia and so on.
        m_model = std::make_unique<FOLProjectModel>(
            m_folder.filePath(QStringLiteral("Novel%1.folia").arg(++m_projects)), nullptr);
        m_model->setUpProject();
    }
    const QModelIndex draft = m_model->draftFolderIndex();
    // The row count before the insertion is the row of the new item after it.
    const int row = m_model->rowCount(draft);
    if (!m_model->insertRows(row, 1, draft))
        return nullptr;
    FOLTextDocument *document = m_model->textDocument(m_model->index(row, 0, draft));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(18);
    document->setDefaultFont(font);
    document->setPlainText(text);
    m_documents << document;
    return document;
}

void tst_FindOnScreen::foundWordShowsInRed()
{
    FOLTextDocument *document = newDocument(QStringLiteral("The storm broke over the harbour and the town."));
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Manuscript"));
    auto *layout = new QVBoxLayout(m_window.get());
    auto *editor = new FOLTextEdit(m_window.get());
    editor->setIndex(document->itemIndex());
    layout->addWidget(editor);
    m_window->resize(520, 220);
    QVERIFY(FOLScreen::showWindow(m_window.get()));

    FOLFindDialog dialog(m_window.get());
    dialog.setSearchTarget(editor);
    QVERIFY(FOLScreen::showWindow(&dialog, QPoint(600, 40)));
    auto *findEdit = dialog.findChild<QLineEdit *>(QStringLiteral("findEdit"));
    // The keys sent next go to whatever holds the keyboard focus, so the field is clicked first.
    QVERIFY(FOLScreen::click(findEdit->mapToGlobal(findEdit->rect().center())));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "15", "the"}));
    // Keys and clicks travel through the X server and arrive later, so their effects are awaited
    // rather than compared at once.
    QTRY_COMPARE(findEdit->text(), QStringLiteral("the"));
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("nextButton"));
    QVERIFY(next->isEnabled());

    // "The" first, then "the" of "the harbour".
    QVERIFY(FOLScreen::click(next->mapToGlobal(next->rect().center())));
    QTRY_COMPARE(editor->textCursor().selectionStart(), 0);
    QVERIFY(FOLScreen::click(next->mapToGlobal(next->rect().center())));
    // Two clicks end at 21 because the lower-case search also matched "The" at 0; matching case,
    // they would have reached 37.
    QTRY_COMPARE(editor->textCursor().selectionStart(), 21);
    const QRect match = textArea(editor, 21, 24);
    const QImage shot = FOLScreen::grabWidgetWhen(
        editor->viewport(), [&](const QImage &image) { return redShare(image, match) > 0.4; });
    // Saved before the checks, so the picture is there to look at when one of them fails.
    FOLScreen::save(shot, QStringLiteral("found-in-red"));
    QVERIFY(redShare(shot, match) > 0.4);
    // The first match must have lost its colour entirely once the search moved on.
    QCOMPARE(redShare(shot, textArea(editor, 0, 3)), 0.0);
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("find-dialog")));
}

void tst_FindOnScreen::contextMenuTakesAGuess()
{
    FOLTextDocument *document = newDocument(QStringLiteral("The stormm broke over the harbour."));
    if (!m_model->spellChecker() || !m_model->spellChecker()->hasSpeller())
        QSKIP("No dictionary for the spell checker");
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Manuscript"));
    auto *layout = new QVBoxLayout(m_window.get());
    auto *editor = new FOLTextEdit(m_window.get());
    editor->setIndex(document->itemIndex());
    layout->addWidget(editor);
    m_window->resize(520, 400);
    QVERIFY(FOLScreen::showWindow(m_window.get()));

    // The expected word comes from the same checker the model uses. value(0) turns an empty list
    // into an empty string, which the next line reports.
    const QString guess = m_model->spellChecker()->suggestions(QStringLiteral("stormm")).value(0);
    QVERIFY(!guess.isEmpty());
    const QRect word = textArea(editor, 4, 10);

    // The menu runs its own event loop: it is looked at, photographed and
    // answered from inside it, as soon as it is up.
    QImage shot;
    QString selected;
    bool answered = false;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu || !menu->isVisible() || answered)
            return;
        // Set and stopped before the grab, which may let further events through: a second tick
        // must not answer the menu again.
        answered = true;
        poll.stop();
        // Read while the menu is up, as taking the guess replaces the selected word.
        selected = editor->textCursor().selectedText();
        shot = FOLScreen::grabWidgetWhen(menu, [](const QImage &image) { return !image.isNull(); });
        // The first entry is the best guess.
        FOLScreen::key(QStringLiteral("Down Return"));
    });
    // Started before the click, since the timer has to tick inside the menu's own loop.
    poll.start();
    QVERIFY(FOLScreen::click(editor->viewport()->mapToGlobal(word.center()), Qt::RightButton));
    QTRY_VERIFY(answered);
    QTRY_COMPARE(document->toPlainText(), QStringLiteral("The %1 broke over the harbour.").arg(guess));
    QCOMPARE(selected, QStringLiteral("stormm"));
    FOLScreen::save(shot, QStringLiteral("context-menu-guesses"));
    QVERIFY(!shot.isNull());
}

void tst_FindOnScreen::arrowsWalkIntoTheNextDocument()
{
    newDocument(QStringLiteral("First scene, one line."));
    newDocument(QStringLiteral("Second scene."));
    newDocument(QStringLiteral("Third scene."));
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Foliation"));
    auto *layout = new QVBoxLayout(m_window.get());
    auto *composite = new FOLMultiTextEdit(m_window.get());
    layout->addWidget(composite);
    QList<QPersistentModelIndex> items;
    for (FOLTextDocument *document : qAsConst(m_documents))
        items << QPersistentModelIndex(document->itemIndex());
    composite->setIndexes(items);
    m_window->resize(620, 400);
    QVERIFY(FOLScreen::showWindow(m_window.get()));

    FOLTextEdit *first = composite->editors().at(0);
    FOLTextEdit *second = composite->editors().at(1);
    // The first scene is a single line, so one Down from anywhere in it leaves the document.
    QVERIFY(FOLScreen::click(first->viewport()->mapToGlobal(textArea(first, 0, 5).center())));
    QTRY_COMPARE(composite->focusedEditor(), first);
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QTRY_COMPARE(composite->focusedEditor(), second);
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "15", "Now the "}));
    // The typed words stand before "Second", which shows that the cursor entered at position 0.
    QTRY_COMPARE(m_documents.at(1)->toPlainText(), QStringLiteral("Now the Second scene."));
    QCOMPARE(m_documents.at(0)->toPlainText(), QStringLiteral("First scene, one line."));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("composite-editor")));
}

// Creates the application object, then runs the private slots in the order they are declared.
QTEST_MAIN(tst_FindOnScreen)
#include "tst_findonscreen.moc"
