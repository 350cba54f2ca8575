// A body word that touches a footnote, a comment, a link or a picture,
// selected in any way the writer selects and then typed over, pasted over,
// deleted or cut, with a word typed after: the new word is the body's, in the
// paragraph's font, and the note, link or picture is what it was; a word of
// the note or link itself typed over stays the note's or link's. And a word
// deleted with Ctrl+Delete or Ctrl+Backspace from a run's edge is one of the
// run the cursor stands in. Each case goes through the editor's own key and
// mouse handling, in the editor pane and in the combined view, and is read
// back from the document and from its RTF.
#include "editorproject.h"
#include "folapplicationoptions.h"
#include "folmultitextedit.h"
#include "foloptions.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "rtfreopen.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextFragment>

#include <memory>

namespace {

enum class Kind { Footnote, Comment, InternalLink, WebLink, Picture };
// The word the edit is on: the body's that ends where the run starts or the
// one that starts where it ends, or the run's own first or last word.
enum class Word { BeforeTheRun, AfterTheRun, FirstOfTheRun, LastOfTheRun };
enum class Way {
    ShiftRight,
    ShiftLeft,
    CtrlShiftRight,
    CtrlShiftLeft,
    DragRight,
    DragLeft,
    DoubleClick,
    SelectAll
};
enum class Edit {
    Type,
    InputMethod,
    Paste,
    PasteMatchingStyle,
    Replace,
    Delete,
    Backspace,
    CtrlDelete,
    CtrlBackspace,
    CutKey,
    CutMenu
};
enum class View { Pane, Combined };
// How the cursor came to the run's edge.
enum class Arrival { Arrows, Click, TypingInTheNote };

const QString Body = QStringLiteral("body DejaVu Serif 12");
const QString Before = QStringLiteral("Waves broke on the harbour");
const QString After = QStringLiteral("tonight, it said.");
const QString PictureText(QChar::ObjectReplacementCharacter);

QTextCharFormat bodyFormat()
{
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("DejaVu Serif"));
    format.setFontPointSize(12);
    return format;
}

// The run of each kind as a writer meets it: notes in a smaller sans font of
// their own, an internal link in the body's font, a web link drawn as a web
// page draws it, a picture without a font.
QTextCharFormat runFormat(Kind kind, QString *text)
{
    QTextCharFormat note;
    note.setFontFamily(QStringLiteral("DejaVu Sans"));
    note.setFontPointSize(9);
    QTextCharFormat format;
    switch (kind) {
    case Kind::Footnote:
        format = note;
        format.setProperty(FootnoteProperty, true);
        *text = QStringLiteral("wall in the rain");
        break;
    case Kind::Comment:
        format = note;
        format.setProperty(AnnotationProperty, true);
        *text = QStringLiteral("too early");
        break;
    case Kind::InternalLink:
        format = bodyFormat();
        format.setAnchor(true);
        format.setAnchorHref(QStringLiteral("5"));
        *text = QStringLiteral("the next chapter");
        break;
    case Kind::WebLink:
        format = bodyFormat();
        format.setAnchor(true);
        format.setAnchorHref(QStringLiteral("https://example.org/harbour"));
        format.setForeground(QColor(Qt::blue));
        format.setFontUnderline(true);
        *text = QStringLiteral("the port in the rain");
        break;
    case Kind::Picture: {
        QTextImageFormat picture;
        picture.setName(QStringLiteral("harbour.png"));
        picture.setWidth(16);
        picture.setHeight(16);
        format = picture;
        *text = PictureText;
        break;
    }
    }
    return format;
}

// What a run is, as far as the rule goes: its kind, and for body text its
// font and whether it looks like a link.
QString describe(const QTextCharFormat &format)
{
    if (format.isImageFormat())
        return QStringLiteral("picture");
    if (format.boolProperty(FootnoteProperty))
        return QStringLiteral("footnote");
    if (format.boolProperty(AnnotationProperty))
        return QStringLiteral("comment");
    if (format.isAnchor() || format.hasProperty(QTextFormat::AnchorHref))
        return QStringLiteral("link ") + format.anchorHref();
    QString look = QStringLiteral("body %1 %2").arg(format.fontFamily()).arg(format.fontPointSize());
    if (format.hasProperty(QTextFormat::ImageName))
        look += QStringLiteral(" with a picture's name");
    if (format.fontUnderline())
        look += QStringLiteral(" underlined");
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        look += QStringLiteral(" coloured");
    return look;
}

// The first paragraph's runs as "what:text", neighbours of one description
// as one.
QStringList runsOf(const QTextDocument *document)
{
    QStringList runs;
    QString last;
    const QTextBlock block = document->begin();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QString what = describe(it.fragment().charFormat());
        const QString text =
            it.fragment().text() == PictureText ? QStringLiteral("<picture>") : it.fragment().text();
        if (what == last && what != QLatin1String("picture"))
            runs.last() += text;
        else
            runs << what + QLatin1Char(':') + text;
        last = what;
    }
    if (document->blockCount() > 1)
        runs << QStringLiteral("and %1 more paragraphs").arg(document->blockCount() - 1);
    return runs;
}

const QList<QPair<Kind, const char *>> kinds = {{Kind::Footnote, "footnote"},
                                                {Kind::Comment, "comment"},
                                                {Kind::InternalLink, "internal link"},
                                                {Kind::WebLink, "web link"},
                                                {Kind::Picture, "picture"}};
const QList<QPair<View, const char *>> views = {{View::Pane, "pane"}, {View::Combined, "combined view"}};

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Footnote:
        return QStringLiteral("footnote");
    case Kind::Comment:
        return QStringLiteral("comment");
    case Kind::InternalLink:
        return QStringLiteral("link 5");
    case Kind::WebLink:
        return QStringLiteral("link https://example.org/harbour");
    case Kind::Picture:
        return QStringLiteral("picture");
    }
    return QString();
}

// The paragraph's runs: body before, the run, body after (empty ones left out).
QStringList runs(Kind kind, const QString &before, const QString &run, const QString &after)
{
    QStringList list;
    if (!before.isEmpty())
        list << Body + QLatin1Char(':') + before;
    if (!run.isEmpty())
        list << kindName(kind) + QLatin1Char(':') + (run == PictureText ? QStringLiteral("<picture>") : run);
    if (!after.isEmpty())
        list << Body + QLatin1Char(':') + after;
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Word)
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(View)
Q_DECLARE_METATYPE(Arrival)

class tst_SelectionEdges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void aSelectionIsReplacedInItsOwnRun_data();
    void aSelectionIsReplacedInItsOwnRun();
    void aWordDeletedAtAnEdgeIsOfTheCursorsRun_data();
    void aWordDeletedAtAnEdgeIsOfTheCursorsRun();
    void aWordTypedOverIsUndoneAsOneStep_data();
    void aWordTypedOverIsUndoneAsOneStep();

private:
    // Fills the scene's text with Before, the run and After, and shows it in
    // a new editor of the view; the editor, or null.
    FOLTextEdit *show(Kind kind, View view, QString *runText);
    // Where the caret stands before the document position, in the editor's
    // viewport.
    QPoint pointAt(int position) const;
    // The middle of the character at position.
    QPoint pointOn(int position) const;
    void drag(int from, int to);
    // The text's runs are the expected ones, and so they are once saved as
    // RTF and read again.
    void checkRuns(const QStringList &expected);

    std::unique_ptr<EditorProject> m_project;
    FOLTextDocument *m_document = nullptr;
    std::unique_ptr<FOLTextEdit> m_pane;
    std::unique_ptr<FOLMultiTextEdit> m_combined;
    FOLTextEdit *m_editor = nullptr;
};

void tst_SelectionEdges::initTestCase()
{
    // Only the runs are looked at: nothing typed is corrected.
    FOLOptions *options = applicationOptions();
    for (FOLSettings::BoolKey key : {FOLSettings::CapitalizeSentences, FOLSettings::CapitalizeI,
                                     FOLSettings::SmartQuotes, FOLSettings::EmDash, FOLSettings::Ellipses,
                                     FOLSettings::CorrectSpelling, FOLSettings::CheckSpellingInNewProjects})
        options->setBool(key, false);
    m_project = std::make_unique<EditorProject>();
    m_document = m_project->model->textDocument(m_project->scene);
    QVERIFY(m_document);
    // What a run without a font of its own would be drawn in.
    m_document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    m_document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("harbour.png")), image);
}

void tst_SelectionEdges::cleanupTestCase()
{
    if (m_document)
        m_project->model->releaseDocument(m_document);
    m_project.reset();
}

void tst_SelectionEdges::cleanup()
{
    m_editor = nullptr;
    m_pane.reset();
    m_combined.reset();
}

FOLTextEdit *tst_SelectionEdges::show(Kind kind, View view, QString *runText)
{
    QTextCursor cursor(m_document);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // The paragraph's own format says nothing of the body's font: text that
    // took it would be drawn in the document's default font.
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(Before, bodyFormat());
    const QTextCharFormat format = runFormat(kind, runText);
    if (format.isImageFormat())
        cursor.insertImage(format.toImageFormat());
    else
        cursor.insertText(*runText, format);
    cursor.insertText(After, bodyFormat());
    m_document->clearUndoRedoStacks();

    QWidget *window = nullptr;
    if (view == View::Pane) {
        m_pane = std::make_unique<FOLTextEdit>();
        m_pane->setIndex(m_project->scene);
        m_editor = m_pane.get();
        window = m_pane.get();
    } else {
        m_combined = std::make_unique<FOLMultiTextEdit>();
        m_combined->setIndexes({QPersistentModelIndex(m_project->scene)});
        if (m_combined->editors().size() != 1)
            return nullptr;
        m_editor = m_combined->editors().first();
        window = m_combined.get();
    }
    window->resize(900, 300);
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    m_editor->setFocus();
    return m_editor->document() == m_document ? m_editor : nullptr;
}

QPoint tst_SelectionEdges::pointAt(int position) const
{
    QTextCursor cursor(m_document);
    cursor.setPosition(position);
    return m_editor->cursorRect(cursor).center();
}

QPoint tst_SelectionEdges::pointOn(int position) const
{
    const QPoint left = pointAt(position);
    const QPoint right = pointAt(position + 1);
    return QPoint((left.x() + right.x()) / 2, left.y());
}

void tst_SelectionEdges::drag(int from, int to)
{
    QWidget *viewport = m_editor->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(from));
    for (int step = 1; step <= 4; ++step) {
        const QPoint point = pointAt(from) + (pointAt(to) - pointAt(from)) * step / 4;
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(to));
}

void tst_SelectionEdges::checkRuns(const QStringList &expected)
{
    QCOMPARE(runsOf(m_document), expected);
    const std::unique_ptr<FOLTextDocument> reopened = reopenedAsRtf(m_document);
    QVERIFY(reopened);
    QCOMPARE(runsOf(reopened.get()), expected);
}

void tst_SelectionEdges::aSelectionIsReplacedInItsOwnRun_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Word>("word");
    QTest::addColumn<Way>("way");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<View>("view");

    const QList<QPair<Way, const char *>> ways = {
        {Way::ShiftRight, "Shift+Right"},          {Way::ShiftLeft, "Shift+Left"},
        {Way::CtrlShiftRight, "Ctrl+Shift+Right"}, {Way::CtrlShiftLeft, "Ctrl+Shift+Left"},
        {Way::DragRight, "a drag rightwards"},     {Way::DragLeft, "a drag leftwards"},
        {Way::DoubleClick, "a double click"},      {Way::SelectAll, "Select All"}};
    const QList<QPair<Edit, const char *>> edits = {
        {Edit::Type, "typed over"},
        {Edit::InputMethod, "an input method's text over it"},
        {Edit::Paste, "pasted over"},
        {Edit::PasteMatchingStyle, "pasted over matching its style"},
        {Edit::Replace, "replaced from the Find window"},
        {Edit::Delete, "Delete"},
        {Edit::Backspace, "Backspace"},
        {Edit::CtrlDelete, "Ctrl+Delete"},
        {Edit::CtrlBackspace, "Ctrl+Backspace"},
        {Edit::CutKey, "Ctrl+X"},
        {Edit::CutMenu, "Cut from a menu"}};
    const QList<QPair<Word, const char *>> words = {{Word::BeforeTheRun, "the word before it"},
                                                    {Word::AfterTheRun, "the word after it"},
                                                    {Word::FirstOfTheRun, "its first word"},
                                                    {Word::LastOfTheRun, "its last word"}};
    for (const auto &view : views) {
        for (const auto &kind : kinds) {
            for (const auto &way : ways) {
                for (const auto &word : words) {
                    // Select All takes in the whole text from anywhere.
                    if (way.first == Way::SelectAll && word.first != Word::BeforeTheRun)
                        continue;
                    // A picture has no words.
                    const bool inTheRun =
                        word.first == Word::FirstOfTheRun || word.first == Word::LastOfTheRun;
                    if (inTheRun && kind.first == Kind::Picture)
                        continue;
                    const char *which = way.first == Way::SelectAll ? "all" : word.second;
                    for (const auto &edit : edits) {
                        // The run's own word replaced: what is typed after
                        // a deletion there is no replacement.
                        if (inTheRun && edit.first != Edit::Type && edit.first != Edit::InputMethod &&
                            edit.first != Edit::Paste && edit.first != Edit::PasteMatchingStyle &&
                            edit.first != Edit::Replace)
                            continue;
                        QTest::addRow("%s, %s: %s by %s, %s", view.second, kind.second, which, way.second,
                                      edit.second)
                            << kind.first << word.first << way.first << edit.first << view.first;
                    }
                }
            }
        }
    }
}

// The selection is made, the edit done, and "today" typed (or pasted) in
// its place.
void tst_SelectionEdges::aSelectionIsReplacedInItsOwnRun()
{
    QFETCH(Kind, kind);
    QFETCH(Word, word);
    QFETCH(Way, way);
    QFETCH(Edit, edit);
    QFETCH(View, view);

    QString run;
    FOLTextEdit *editor = show(kind, view, &run);
    QVERIFY(editor);
    const int runStart = Before.size();
    const int runEnd = runStart + run.size();
    // "harbour" or "tonight", or the run's own first or last word.
    int start = runStart - 7;
    int end = runStart;
    if (word == Word::AfterTheRun) {
        start = runEnd;
        end = runEnd + 7;
    } else if (word == Word::FirstOfTheRun) {
        start = runStart;
        end = runStart + run.indexOf(QLatin1Char(' '));
    } else if (word == Word::LastOfTheRun) {
        start = runStart + run.lastIndexOf(QLatin1Char(' ')) + 1;
        end = runEnd;
    }
    const QString text = m_document->toPlainText();

    QTextCursor place(m_document);
    const bool leftwards = way == Way::ShiftLeft || way == Way::CtrlShiftLeft || way == Way::DragLeft;
    place.setPosition(leftwards ? end : start);
    editor->setTextCursor(place);
    switch (way) {
    case Way::ShiftRight:
    case Way::ShiftLeft:
        for (int i = start; i < end; ++i)
            QTest::keyClick(editor, leftwards ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
        break;
    case Way::CtrlShiftRight:
    case Way::CtrlShiftLeft:
        QTest::keyClick(editor, leftwards ? Qt::Key_Left : Qt::Key_Right,
                        Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case Way::DragRight:
        drag(start, end);
        break;
    case Way::DragLeft:
        drag(end, start);
        break;
    case Way::DoubleClick:
        QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, pointOn(start + 1));
        break;
    case Way::SelectAll:
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        break;
    }
    const QTextCursor selection = editor->textCursor();
    if (way == Way::SelectAll) {
        QCOMPARE(selection.selectionStart(), 0);
        QCOMPARE(selection.selectionEnd(), m_document->characterCount() - 1);
    } else {
        // The word, and with Ctrl+Shift+Right the space after it.
        QCOMPARE(selection.selectedText().trimmed(), text.mid(start, end - start));
        QCOMPARE(selection.selectionStart(), start);
        end = selection.selectionEnd();
        QCOMPARE(selection.position(), leftwards ? start : end);
    }

    const QString today = QStringLiteral("today");
    switch (edit) {
    case Edit::Type:
        QTest::keyClicks(editor, today);
        break;
    case Edit::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(today);
        QApplication::sendEvent(editor, &commit);
        break;
    }
    case Edit::Paste:
        QApplication::clipboard()->setText(today);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        break;
    case Edit::Replace:
        // As the Find window's Replace calls it.
        QVERIFY(QMetaObject::invokeMethod(editor, "replaceSelection", Q_ARG(QString, today)));
        break;
    case Edit::PasteMatchingStyle:
        QApplication::clipboard()->setText(today);
        // As the Edit menu's Paste and Match Style calls it.
        QVERIFY(QMetaObject::invokeMethod(editor, "pasteAndMatchStyle"));
        break;
    case Edit::Delete:
    case Edit::Backspace:
    case Edit::CtrlDelete:
    case Edit::CtrlBackspace:
    case Edit::CutKey:
    case Edit::CutMenu:
        if (edit == Edit::Delete || edit == Edit::CtrlDelete)
            QTest::keyClick(editor, Qt::Key_Delete,
                            edit == Edit::CtrlDelete ? Qt::ControlModifier : Qt::NoModifier);
        else if (edit == Edit::Backspace || edit == Edit::CtrlBackspace)
            QTest::keyClick(editor, Qt::Key_Backspace,
                            edit == Edit::CtrlBackspace ? Qt::ControlModifier : Qt::NoModifier);
        else if (edit == Edit::CutKey)
            QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        else
            // As the Edit menu's and the context menu's Cut call it.
            QVERIFY(QMetaObject::invokeMethod(editor, "cut"));
        QVERIFY(!editor->textCursor().hasSelection());
        QCOMPARE(editor->textCursor().position(), way == Way::SelectAll ? 0 : start);
        QTest::keyClicks(editor, today);
        break;
    }

    QStringList expected;
    if (way == Way::SelectAll)
        expected = runs(kind, today, QString(), QString());
    else if (word == Word::BeforeTheRun)
        expected = runs(kind, QString(Before).replace(start, end - start, today), run, After);
    else if (word == Word::AfterTheRun)
        expected = runs(kind, Before, run, QString(After).replace(0, end - start, today));
    else
        expected = runs(kind, Before, QString(run).replace(start - runStart, end - start, today), After);
    QCOMPARE(editor->textCursor().position(), (way == Way::SelectAll ? 0 : start) + today.size());
    checkRuns(expected);
}

void tst_SelectionEdges::aWordDeletedAtAnEdgeIsOfTheCursorsRun_data()
{
    QTest::addColumn<Kind>("kind");
    // Where the cursor stands: at the run's start or at its end.
    QTest::addColumn<bool>("atTheEnd");
    QTest::addColumn<Arrival>("arrival");
    QTest::addColumn<bool>("forwards");
    QTest::addColumn<View>("view");

    for (const auto &view : views) {
        for (const auto &kind : kinds) {
            for (bool atTheEnd : {false, true}) {
                for (const auto &arrival :
                     QList<QPair<Arrival, const char *>>{{Arrival::Arrows, "by the arrows"},
                                                         {Arrival::Click, "by a click"},
                                                         {Arrival::TypingInTheNote, "typing in the note"}}) {
                    // Only a note is typed on to its end.
                    const bool note = kind.first == Kind::Footnote || kind.first == Kind::Comment;
                    if (arrival.first == Arrival::TypingInTheNote && (!note || !atTheEnd))
                        continue;
                    for (bool forwards : {true, false}) {
                        QTest::addRow("%s, %s: at its %s %s, %s", view.second, kind.second,
                                      atTheEnd ? "end" : "start", arrival.second,
                                      forwards ? "Ctrl+Delete" : "Ctrl+Backspace")
                            << kind.first << atTheEnd << arrival.first << forwards << view.first;
                    }
                }
            }
        }
    }
}

// The cursor comes to the run's edge; a word is deleted forwards or
// backwards, and "today" typed. From the body, the word deleted is the body's
// and towards the run there is none; from inside a note typed up to its end,
// the note's.
void tst_SelectionEdges::aWordDeletedAtAnEdgeIsOfTheCursorsRun()
{
    QFETCH(Kind, kind);
    QFETCH(bool, atTheEnd);
    QFETCH(Arrival, arrival);
    QFETCH(bool, forwards);
    QFETCH(View, view);

    QString run;
    FOLTextEdit *editor = show(kind, view, &run);
    QVERIFY(editor);
    const int runStart = Before.size();
    int runEnd = runStart + run.size();
    const int edge = atTheEnd ? runEnd : runStart;
    QTextCursor place(m_document);
    switch (arrival) {
    case Arrival::Arrows:
        // From inside the neighbouring body word.
        place.setPosition(atTheEnd ? edge + 3 : edge - 3);
        editor->setTextCursor(place);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(editor, atTheEnd ? Qt::Key_Left : Qt::Key_Right);
        break;
    case Arrival::Click:
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(edge));
        break;
    case Arrival::TypingInTheNote:
        // Its last letter typed again: "wall in the rain" or "too early".
        place.setPosition(runEnd - 1);
        editor->setTextCursor(place);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, run.right(1));
        break;
    }
    QCOMPARE(editor->textCursor().position(), edge);
    QVERIFY(!editor->textCursor().hasSelection());
    QCOMPARE(runsOf(m_document), runs(kind, Before, run, After));

    QTest::keyClick(editor, forwards ? Qt::Key_Delete : Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("today"));

    QStringList expected;
    if (arrival == Arrival::TypingInTheNote) {
        // In the note: its last word ("rain" or "early") goes backwards;
        // forwards lies the body, and nothing goes.
        QString note = run;
        if (!forwards)
            note.truncate(run.lastIndexOf(QLatin1Char(' ')) + 1);
        note += QStringLiteral("today");
        expected = runs(kind, Before, note, After);
    } else if (!atTheEnd) {
        // Before the run: backwards goes "harbour", forwards nothing.
        expected = runs(kind,
                        forwards ? QStringLiteral("Waves broke on the harbourtoday")
                                 : QStringLiteral("Waves broke on the today"),
                        run, After);
    } else {
        // After it: forwards goes "tonight", backwards nothing.
        expected =
            runs(kind, Before, run,
                 forwards ? QStringLiteral("today, it said.") : QStringLiteral("todaytonight, it said."));
    }
    checkRuns(expected);
}

void tst_SelectionEdges::aWordTypedOverIsUndoneAsOneStep_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("leftwards");
    for (const auto &kind : kinds) {
        QTest::addRow("%s, selected leftwards", kind.second) << kind.first << true;
        QTest::addRow("%s, selected rightwards", kind.second) << kind.first << false;
    }
}

// "tonight" after the run, selected and typed over: one undo brings it back
// as it was, and a redo the word typed.
void tst_SelectionEdges::aWordTypedOverIsUndoneAsOneStep()
{
    QFETCH(Kind, kind);
    QFETCH(bool, leftwards);
    QString run;
    FOLTextEdit *editor = show(kind, View::Pane, &run);
    QVERIFY(editor);
    const int start = Before.size() + run.size();
    QTextCursor place(m_document);
    place.setPosition(leftwards ? start + 7 : start);
    editor->setTextCursor(place);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(editor, leftwards ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("today"));
    const QStringList typed = runs(kind, Before, run, QStringLiteral("today, it said."));
    QCOMPARE(runsOf(m_document), typed);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(runsOf(m_document), runs(kind, Before, run, After));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(runsOf(m_document), typed);
}

QTEST_MAIN(tst_SelectionEdges)
#include "tst_selectionedges.moc"
