#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QAbstractTextDocumentLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <functional>
#include <memory>

// A writer formats text through the menu bar of the running program: the text
// selected in the editor, Format > Font > Bold from the keyboard, and the
// bold text is there when the project opens again; Format > List > None on a
// list's last paragraph, which is drawn where it is saved.
class tst_FormatMenuOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void boldFromTheFormatMenu();
    void noListPutsTheParagraphBack();
    void rulerNestedListOpensAsItWasDrawn();

private:
    // Makes the project with its first text as fill writes it.
    static bool writeProject(const QString &path, const std::function<void(QTextCursor &)> &fill);
    // Starts the program on the project; where its window lies, empty when
    // none showed.
    QRect start(const QString &path, const QString &titlePattern);
    // Quits with Ctrl+Q and opens the project as the program left it; null
    // when the program did not end well or the project does not open.
    std::unique_ptr<FOLProjectModel> quitAndReopen(const QString &path);
    static QModelIndex firstText(FOLProjectModel *model)
    {
        return model->index(0, 0, model->draftFolderIndex());
    }

    QTemporaryDir m_dir;
    // The format of the projects the test opens; it outlives them.
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_FormatMenuOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_FormatMenuOnScreen::cleanup()
{
    m_program.reset();
}

bool tst_FormatMenuOnScreen::writeProject(const QString &path, const std::function<void(QTextCursor &)> &fill)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    FOLTextDocument *document = model ? model->textDocument(firstText(model.get())) : nullptr;
    if (!document)
        return false;
    QTextCursor cursor(document);
    fill(cursor);
    model->releaseDocument(document);
    return model->save(true);
}

QRect tst_FormatMenuOnScreen::start(const QString &path, const QString &titlePattern)
{
    m_program = std::make_unique<FOLRunningProgram>();
    if (!m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}))
        return QRect();
    return m_program->focusWindow(titlePattern);
}

std::unique_ptr<FOLProjectModel> tst_FormatMenuOnScreen::quitAndReopen(const QString &path)
{
    if (!FOLScreen::key(QStringLiteral("ctrl+q")) || !m_program->waitForEnd()) {
        qWarning("%s", qPrintable(m_program->failure()));
        return nullptr;
    }
    return std::unique_ptr<FOLProjectModel>(m_format.openProjectFolder(path, QString(), nullptr));
}

void tst_FormatMenuOnScreen::boldFromTheFormatMenu()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    const QString text = QStringLiteral("It was a dark and stormy night.");
    QVERIFY(writeProject(path, [&text](QTextCursor &cursor) { cursor.insertText(text); }));
    const QRect window = start(path, QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), "no window for the project");

    // Into the editor, below the text; select it all. The X server hands the
    // program the click and the keys in the order they were sent.
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(window.width() / 2 - 100, window.height() / 2)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    // The pointer out of the way before the menus open: a move while a menu
    // holds the pointer closes its submenu after a moment.
    FOLScreen::parkMouse();
    // Format (Alt+R), its first entry Font, opened with Right, then Bold by its mnemonic.
    QVERIFY(FOLScreen::key(QStringLiteral("alt+r")));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Right")));
    QVERIFY2(m_program->waitForPopups(2), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("tst_formatmenuonscreen-fontmenu"));
    QVERIFY(FOLScreen::key(QStringLiteral("b")));
    QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("tst_formatmenuonscreen-bold"));
    const std::unique_ptr<FOLProjectModel> model = quitAndReopen(path);
    QVERIFY(model);
    FOLTextDocument *document = model->textDocument(firstText(model.get()));
    QVERIFY(document);
    QCOMPARE(document->toPlainText(), text);
    QTextCursor cursor(document);
    cursor.setPosition(text.size() / 2);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    model->releaseDocument(document);
}

namespace {

// The lines of text in the picture, top to bottom: for each band of rows
// that hold dark pixels, the leftmost dark pixel's x.
QList<int> lineStarts(const QImage &image)
{
    QList<int> starts;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1;
        for (int x = 0; x < image.width() && left < 0; ++x) {
            if (QColor(image.pixel(x, y)).lightness() < 100)
                left = x;
        }
        if (left < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            starts.append(left);
        else
            starts.last() = qMin(starts.last(), left);
        inLine = true;
    }
    return starts;
}

// Where the first line of the block starts once the document is laid out.
qreal lineX(QTextDocument *document, int blockNumber)
{
    document->documentLayout()->documentSize();
    const QTextBlock block = document->findBlockByNumber(blockNumber);
    return block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).x() : -1;
}

} // namespace

// The last paragraph of a list taken out of it with Format > List > None is
// drawn where a paragraph outside the list stands, as the saved text has it.
void tst_FormatMenuOnScreen::noListPutsTheParagraphBack()
{
    const QString path = m_dir.filePath(QStringLiteral("Lists.folia"));
    QVERIFY(writeProject(path, [](QTextCursor &cursor) {
        cursor.insertText(QStringLiteral("A list follows."));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Apples"));
        cursor.createList(QTextListFormat::ListDisc);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Pears"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("After the list."));
    }));
    const QRect window = start(path, QStringLiteral("^Folianter - Lists"));
    QVERIFY2(!window.isEmpty(), "no window for the project");
    // The editor's text, below its ruler.
    const QRect text(window.left() + 160, window.top() + 175, 400, 150);

    // Into the editor, to the end of the last item.
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(window.width() / 2 - 100, window.height() / 2)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    FOLScreen::parkMouse();
    QImage listed;
    QVERIFY2(m_program->waitForScreen(
                 text, [](const QImage &image) { return lineStarts(image).size() == 4; },
                 QStringLiteral("the four lines"), &listed),
             qPrintable(m_program->failure()));
    FOLScreen::save(listed, QStringLiteral("list"));
    const QList<int> before = lineStarts(listed);
    // The items stand further in than the paragraph before them.
    QVERIFY(before.at(3) > before.at(0) + 10);

    // Format (Alt+R): Font, Text, Table..., List..., whose first entry is None.
    QVERIFY(FOLScreen::key(QStringLiteral("alt+r")));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Down Down Down Right")));
    QVERIFY2(m_program->waitForPopups(2), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("listmenu"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
    // The screen as it stands once the last line has changed.
    QImage unlisted;
    QVERIFY2(m_program->waitForScreen(
                 text,
                 [&before](const QImage &image) {
                     const QList<int> starts = lineStarts(image);
                     return starts.size() == 4 && starts.at(3) != before.at(3);
                 },
                 QStringLiteral("the last line changed"), &unlisted),
             qPrintable(m_program->failure()));
    FOLScreen::save(unlisted, QStringLiteral("unlisted"));
    const QList<int> after = lineStarts(unlisted);
    QCOMPARE(after.at(1), before.at(1));
    QCOMPARE(after.at(3), after.at(0));

    // Saved and opened again: the paragraph is no item, at the indent of the
    // one before the list.
    const std::unique_ptr<FOLProjectModel> model = quitAndReopen(path);
    QVERIFY(model);
    FOLTextDocument *document = model->textDocument(firstText(model.get()));
    QVERIFY(document);
    QCOMPARE(document->blockCount(), 4);
    QVERIFY(document->findBlockByNumber(1).textList());
    QVERIFY(!document->lastBlock().textList());
    QCOMPARE(document->lastBlock().text(), QStringLiteral("After the list."));
    QCOMPARE(lineX(document, 3), lineX(document, 0));
    model->releaseDocument(document);
}

// A list nested with the ruler, each item's left indent marker dragged a step
// further in, is drawn as it was when the project opens again, in the text's
// own view and as combined text, and nesting an item once more takes it one
// step further in.
void tst_FormatMenuOnScreen::rulerNestedListOpensAsItWasDrawn()
{
    const QString path = m_dir.filePath(QStringLiteral("Nested.folia"));
    QVERIFY(writeProject(path, [](QTextCursor &cursor) {
        cursor.insertText(QStringLiteral("A list follows."));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Outer item"));
        cursor.createList(QTextListFormat::ListDisc);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Middle item"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Inner item"));
    }));
    QRect window = start(path, QStringLiteral("^Folianter - Nested"));
    QVERIFY2(!window.isEmpty(), "no window for the project");
    // The editor's text, below its ruler; the ruler's marker strip, whose
    // left indent marker stands at the text's left edge for a paragraph
    // without a left indent; a point in each item's line.
    const QRect text(window.left() + 160, window.top() + 175, 400, 150);
    const auto onRuler = [&window](int fromText) { return window.topLeft() + QPoint(171 + fromText, 145); };
    const auto inItem = [&window](int item) { return window.topLeft() + QPoint(300, 214 + 17 * item); };
    const auto starts = [this, &text](const std::function<bool(const QList<int> &)> &check,
                                      const QString &what) {
        QImage shot;
        if (!m_program->waitForScreen(
                text, [&check](const QImage &image) { return check(lineStarts(image)); }, what, &shot)) {
            qWarning("%s", qPrintable(m_program->failure()));
            return QList<int>();
        }
        return lineStarts(shot);
    };
    const QList<int> flat =
        starts([](const QList<int> &lines) { return lines.size() == 4; }, "the four lines");
    QVERIFY(flat.size() == 4 && flat.at(3) == flat.at(1));

    // The middle item's left indent half an inch in, the inner one's an inch.
    QVERIFY(FOLScreen::click(inItem(1)));
    QVERIFY(FOLScreen::drag(onRuler(0), onRuler(36)));
    QVERIFY(FOLScreen::click(inItem(2)));
    QVERIFY(FOLScreen::drag(onRuler(0), onRuler(72)));
    FOLScreen::parkMouse();
    const QList<int> nested =
        starts([&flat](const QList<int> &lines) { return lines.size() == 4 && lines.at(3) > flat.at(3); },
               "the items nested");
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("nested-made"));
    QVERIFY(nested.size() == 4);
    QVERIFY2(nested.at(2) >= nested.at(1) + 30 && nested.at(3) >= nested.at(2) + 30,
             qPrintable(QTest::toString(nested)));

    // Quit and start again: the items stand where they stood.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    window = start(path, QStringLiteral("^Folianter - Nested"));
    QVERIFY2(!window.isEmpty(), "no window for the project once more");
    FOLScreen::parkMouse();
    const QList<int> reopened =
        starts([](const QList<int> &lines) { return lines.size() == 4; }, "the four lines again");
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("nested-reopened"));
    QCOMPARE(reopened, nested);

    // Nested once more, the middle item goes one step, to the inner one's place.
    QVERIFY(FOLScreen::click(inItem(1)));
    QVERIFY(FOLScreen::drag(onRuler(36), onRuler(72)));
    FOLScreen::parkMouse();
    const QList<int> again = starts(
        [&nested](const QList<int> &lines) { return lines.size() == 4 && lines.at(2) != nested.at(2); },
        "the middle item moved");
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("nested-again"));
    QCOMPARE(again.at(2), nested.at(3));
    QCOMPARE(again.at(3), nested.at(3));

    // Once more from the start, the draft shown as combined text: there too
    // the items stand as the document's own view has them.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    window = start(path, QStringLiteral("^Folianter - Nested"));
    QVERIFY2(!window.isEmpty(), "no window for the project a third time");
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(65, 79)));  // the Draft in the binder
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(477, 45))); // Combined Text
    FOLScreen::parkMouse();
    const QList<int> combined =
        starts([&again](const QList<int> &lines) { return lines == again; }, "the items as combined text");
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("nested-combined"));
    QCOMPARE(combined, again);

    const std::unique_ptr<FOLProjectModel> model = quitAndReopen(path);
    QVERIFY(model);
    FOLTextDocument *document = model->textDocument(firstText(model.get()));
    QVERIFY(document);
    QCOMPARE(document->findBlockByNumber(2).blockFormat().doubleProperty(LeftIndentProperty), 72.0);
    QCOMPARE(lineX(document, 2), lineX(document, 3));
    model->releaseDocument(document);
}

QTEST_MAIN(tst_FormatMenuOnScreen)
#include "tst_formatmenuonscreen.moc"
