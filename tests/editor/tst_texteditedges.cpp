// The edge of a footnote, a comment, a link or a picture is a wall for every
// edit that works on words or sentences: a word selected with the mouse or the
// keys, a word deleted, a word cut from the right-click menu, a whole word
// found and replaced, and each auto-correction of a typed character stay on
// their side of it. Each case goes through the editor's own key and mouse
// handling and reads the paragraph's runs afterwards.
#include "folapplicationoptions.h"
#include "foleditormenuservice.h"
#include "foleditorspellingservice.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folspellchecker.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextFragment>
#include <QTimer>

#include <memory>

namespace {

enum Kind { Footnote, Comment, InternalLink, WebLink, Picture };
enum Edit {
    DoubleClick,     // and a replacement typed
    RightClickCut,   // the word the right-click selects, cut from the menu
    SelectWordRight, // Ctrl+Shift+Right, then Backspace
    SelectWordLeft,  // Ctrl+Shift+Left, then Backspace
    DeleteWordRight, // Ctrl+Delete
    DeleteWordLeft,  // Ctrl+Backspace
    MoveWordRight,   // Ctrl+Right: where the cursor stops
    MoveWordLeft,    // Ctrl+Left
    FindWholeWord,   // Replace All of a whole word
    Capitals,
    CapitalI, // a lone i
    SmartQuotes,
    EmDashes,
    Ellipses,
    SpellingCorrection
};
// Which edge of the note, link or picture the edit meets: its start, with
// the body on its left, or its end, with the body on its right.
enum Edge { Left, Right };

const QChar picture(QChar::ObjectReplacementCharacter);

// Stands in for the window's library: the shared Cut action.
class CutMenu : public FOLEditorMenuService
{
public:
    QAction cut{QStringLiteral("Cu&t")};

    void addFormatActions(QMenu *menu, FOLFormatActions *) override { menu->addAction(&cut); }
    QMenu *itemMenu(QWidget *parent, const QModelIndex &, QObject *, const char *) override
    {
        return new QMenu(parent);
    }
};

QString kindName(int kind)
{
    static const char *const names[] = {"footnote", "comment", "internal link", "web link", "picture"};
    return QString::fromLatin1(names[kind]);
}

// A run as "kind:text", the kinds named as the writer knows them.
QString runName(const QTextCharFormat &format)
{
    if (format.isImageFormat())
        return QStringLiteral("picture");
    if (format.boolProperty(FootnoteProperty))
        return QStringLiteral("footnote");
    if (format.boolProperty(AnnotationProperty))
        return QStringLiteral("comment");
    if (format.isAnchor())
        return format.anchorHref().startsWith(QLatin1String("http")) ? QStringLiteral("web link")
                                                                     : QStringLiteral("internal link");
    return QStringLiteral("body");
}

// The paragraph's runs in order, neighbours of one kind as one.
QStringList runsOf(const QTextBlock &block)
{
    QStringList runs;
    QString last;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString name = runName(fragment.charFormat());
        if (name == last)
            runs.last() += fragment.text();
        else
            runs << name + QLatin1Char(':') + fragment.text();
        last = name;
    }
    return runs;
}

// The runs a paragraph of body text, a note, link or picture, and body text
// has, empty ones left out.
QStringList runs(int kind, const QString &before, const QString &run, const QString &after)
{
    QStringList list;
    if (!before.isEmpty())
        list << QStringLiteral("body:") + before;
    if (!run.isEmpty())
        list << kindName(kind) + QLatin1Char(':') + run;
    if (!after.isEmpty()) {
        if (run.isEmpty() && !list.isEmpty())
            list.last() += after;
        else
            list << QStringLiteral("body:") + after;
    }
    return list;
}

} // namespace

class tst_TextEditEdges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void anEditStaysOnItsSideOfTheEdge_data();
    void anEditStaysOnItsSideOfTheEdge();

private:
    QTextCharFormat runFormat(int kind) const;
    // Where the middle of the paragraph's character at index is drawn.
    QPoint pointOf(int index) const;
    // Right-clicks the character at index and takes "Cu&t" from the menu.
    void rightClickAndCut(int index);

    FOLEditorSpellingService m_spelling;
    CutMenu m_menu;
    QTemporaryDir m_folder;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLProjectModel> m_model;
    std::unique_ptr<FOLTextEdit> m_editor;
    FOLTextDocument *m_document = nullptr;
    int m_linked = -1;
    int m_projects = 0;
};

void tst_TextEditEdges::initTestCase()
{
    FOLSpellingService::install(&m_spelling);
    FOLEditorMenuService::install(&m_menu);
}

void tst_TextEditEdges::cleanupTestCase()
{
    FOLSpellingService::install(nullptr);
    FOLEditorMenuService::install(nullptr);
}

void tst_TextEditEdges::cleanup()
{
    QObject::disconnect(&m_menu.cut, nullptr, nullptr, nullptr);
    m_editor.reset();
    if (m_document)
        m_model->releaseDocument(m_document);
    m_document = nullptr;
    m_model.reset();
}

QTextCharFormat tst_TextEditEdges::runFormat(int kind) const
{
    QTextCharFormat format;
    switch (kind) {
    case Footnote:
        format.setProperty(FootnoteProperty, true);
        break;
    case Comment:
        format.setProperty(AnnotationProperty, true);
        break;
    case InternalLink:
        format.setAnchor(true);
        format.setAnchorHref(QString::number(m_linked));
        break;
    case WebLink:
        format.setAnchor(true);
        format.setAnchorHref(QStringLiteral("https://example.org/harbour"));
        format.setForeground(Qt::blue);
        format.setFontUnderline(true);
        break;
    default:
        break;
    }
    return format;
}

QPoint tst_TextEditEdges::pointOf(int index) const
{
    const int at = m_document->begin().position() + index;
    QTextCursor left(m_document);
    left.setPosition(at);
    QTextCursor right(m_document);
    right.setPosition(at + 1);
    const QRect from = m_editor->cursorRect(left);
    const QRect to = m_editor->cursorRect(right);
    return QPoint((from.center().x() + to.center().x()) / 2, from.center().y());
}

void tst_TextEditEdges::rightClickAndCut(int index)
{
    const QPoint point = pointOf(index);
    bool shown = false;
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        menu->setActiveAction(&m_menu.cut);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, m_editor->viewport()->mapToGlobal(point));
    QApplication::sendEvent(m_editor->viewport(), &event);
    QVERIFY2(shown, "no menu");
}

void tst_TextEditEdges::anEditStaysOnItsSideOfTheEdge_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("edit");
    // The paragraph: body text, the note, link or picture, body text.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("after");
    // Where the edit acts: the character clicked, the cursor before a key,
    // or where typing starts.
    QTest::addColumn<int>("at");
    // What is typed (a replacement after a double click, the characters an
    // auto-correction follows) or found, and its replacement.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    // Typing goes on in the note or link, not in the body.
    QTest::addColumn<bool>("typedInRun");
    QTest::addColumn<QStringList>("expected");

    static const char *const edits[] = {
        "double click",   "right click, cut", "Ctrl+Shift+Right", "Ctrl+Shift+Left", "Ctrl+Delete",
        "Ctrl+Backspace", "Ctrl+Right",       "Ctrl+Left",        "whole word",      "capitals",
        "capital I",      "smart quotes",     "em dashes",        "ellipses",        "spelling correction"};
    static_assert(sizeof(edits) / sizeof(*edits) == SpellingCorrection + 1, "a name for every edit");
    for (int kind = Footnote; kind <= Picture; ++kind) {
        const bool isPicture = kind == Picture;
        const auto row = [&](int edit, int edge) -> QTestData & {
            return QTest::addRow("%s, %s, %s edge", qPrintable(kindName(kind)), edits[edit],
                                 edge == Left ? "left" : "right")
                   << kind << edit;
        };

        // Words: "harbour" touches the start of the run, "tonight" its end.
        const QString before = QStringLiteral("Waves broke on the harbour");
        const QString run = isPicture ? QString(picture) : QStringLiteral("wall in the dark");
        const QString after = QStringLiteral("tonight, it said.");
        const int harbour = before.size() - 7;
        const int tonight = before.size() + run.size();
        const int dark = isPicture ? before.size() : tonight - 4;
        const int wall = isPicture ? before.size() + 1 : before.size() + 4;
        const QString runAfterFirstWord = isPicture ? QString() : QStringLiteral(" in the dark");
        const QString runBeforeLastWord = isPicture ? QString() : QStringLiteral("wall in the ");

        // The body's word on the left is replaced, cut, selected and deleted,
        // found as a whole word; so is the body's word on the right.
        row(DoubleClick, Left) << before << run << after << harbour + 3 << "quay" << QString() << false
                               << runs(kind, "Waves broke on the quay", run, after);
        row(DoubleClick, Right) << before << run << after << tonight + 3 << "today" << QString() << false
                                << runs(kind, before, run, "today, it said.");
        row(RightClickCut, Left) << before << run << after << harbour + 3 << QString() << QString() << false
                                 << runs(kind, "Waves broke on the ", run, after);
        row(RightClickCut, Right) << before << run << after << tonight + 3 << QString() << QString() << false
                                  << runs(kind, before, run, ", it said.");
        row(FindWholeWord, Left) << before << run << after << 0 << "harbour"
                                 << "quay" << false << runs(kind, "Waves broke on the quay", run, after);
        row(FindWholeWord, Right) << before << run << after << 0 << "tonight"
                                  << "today" << false << runs(kind, before, run, "today, it said.");
        // A step by a word towards the edge stops at it, from either side.
        // A picture is no word: a word deleted beside it, from the body,
        // leaves it; selected, it goes.
        for (int edit : {SelectWordRight, DeleteWordRight}) {
            row(edit, Left) << before << run << after << harbour << QString() << QString() << false
                            << runs(kind, "Waves broke on the ", run, after);
            row(edit, Right) << before << run << after << dark << QString() << QString() << false
                             << runs(kind, before,
                                     isPicture && edit == DeleteWordRight ? run : runBeforeLastWord, after);
        }
        // The cursor alone stops there too, and the text stays as it was.
        const QString caret = QStringLiteral("cursor at %1");
        row(MoveWordRight, Left) << before << run << after << harbour << QString() << QString() << false
                                 << runs(kind, before, run, after) + QStringList(caret.arg(before.size()));
        row(MoveWordRight, Right) << before << run << after << dark << QString() << QString() << false
                                  << runs(kind, before, run, after) + QStringList(caret.arg(tonight));
        row(MoveWordLeft, Left) << before << run << after << wall << QString() << QString() << false
                                << runs(kind, before, run, after) + QStringList(caret.arg(before.size()));
        row(MoveWordLeft, Right) << before << run << after << tonight + 7 << QString() << QString() << false
                                 << runs(kind, before, run, after) + QStringList(caret.arg(tonight));
        for (int edit : {SelectWordLeft, DeleteWordLeft}) {
            row(edit, Left) << before << run << after << wall << QString() << QString() << false
                            << runs(kind, before,
                                    isPicture && edit == DeleteWordLeft ? run : runAfterFirstWord, after);
            row(edit, Right) << before << run << after << tonight + 7 << QString() << QString() << false
                             << runs(kind, before, run, ", it said.");
        }

        // Auto-correction. A picture holds no text to type into: its rows
        // type in the body beside it, where the corrections work as ever.
        if (isPicture) {
            row(Capitals, Left) << "It was late. the" << run << "" << 16 << "," << QString() << false
                                << runs(kind, "It was late. The,", run, "");
            row(Capitals, Right) << "The lamp was lit" << run << " before" << 24 << " " << QString() << false
                                 << runs(kind, "The lamp was lit", run, " before ");
            row(CapitalI, Left) << "So then i" << run << "" << 9 << "," << QString() << false
                                << runs(kind, "So then I,", run, "");
            row(CapitalI, Right) << "They said" << run << "" << 10 << " i " << QString() << false
                                 << runs(kind, "They said", run, " I ");
            row(SmartQuotes, Left) << "As Smith wrote " << run << "" << 15 << "\"" << QString() << false
                                   << runs(kind, "As Smith wrote \u201C", run, "");
            row(SmartQuotes, Right) << "\u201CStay," << run << "" << 7 << "\"" << QString() << false
                                    << runs(kind, "\u201CStay,", run, "\u201D");
            row(EmDashes, Left) << "Wait -" << run << "" << 6 << "- " << QString() << false
                                << runs(kind, "Wait \u2014 ", run, "");
            row(EmDashes, Right) << "Wait" << run << "" << 5 << "-- " << QString() << false
                                 << runs(kind, "Wait", run, "\u2014 ");
            row(Ellipses, Left) << "It trailed off.." << run << "" << 16 << "." << QString() << false
                                << runs(kind, "It trailed off\u2026", run, "");
            row(Ellipses, Right) << "It trailed off" << run << "" << 15 << "..." << QString() << false
                                 << runs(kind, "It trailed off", run, "\u2026");
            row(SpellingCorrection, Left)
                << "Waves broke on the quay tonihgt" << run << "" << 31 << " " << QString() << false
                << runs(kind, "Waves broke on the quay tonight ", run, "");
            row(SpellingCorrection, Right) << "Waves broke" << run << "tonihgt" << 19 << " " << QString()
                                           << false << runs(kind, "Waves broke", run, "tonight ");
            continue;
        }
        // Capitals: the body's full stop ends no sentence of the note or
        // link typed after it, and the note's question mark none of the body.
        row(Capitals, Left) << "It was late."
                            << "too early"
                            << "" << 15 << "," << QString() << true
                            << runs(kind, "It was late.", "too, early", "");
        row(Capitals, Right) << "The lamp was lit"
                             << "too early?"
                             << " before" << 33 << " " << QString() << false
                             << runs(kind, "The lamp was lit", "too early?", " before ");
        // A lone i: an i in one run is not taken for a word by what is typed
        // in the next.
        row(CapitalI, Left) << "So then i"
                            << "see page 4"
                            << "" << 9 << "," << QString() << true
                            << runs(kind, "So then i", ",see page 4", "");
        row(CapitalI, Right) << "They said"
                             << "ask i"
                             << "" << 14 << " " << QString() << false
                             << runs(kind, "They said", "ask i", " ");
        // Quotes: a quote that starts a note opens, one that follows the
        // body's word closes even when the note ends in a space.
        row(SmartQuotes, Left) << "As Smith wrote"
                               << "Never again."
                               << "" << 14 << "\"" << QString() << true
                               << runs(kind, "As Smith wrote", "\u201CNever again.", "");
        row(SmartQuotes, Right) << "\u201CStay,"
                                << "rephrase "
                                << "" << 15 << "\"" << QString() << false
                                << runs(kind, "\u201CStay,", "rephrase ", "\u201D");
        // Replacements never join characters of two runs.
        row(EmDashes, Left) << "Wait -"
                            << "see page 4"
                            << "" << 6 << "- " << QString() << true
                            << runs(kind, "Wait -", "- see page 4", "");
        row(EmDashes, Right) << "Wait"
                             << "see page 4-"
                             << "" << 15 << "- " << QString() << false
                             << runs(kind, "Wait", "see page 4-", "- ");
        row(Ellipses, Left) << "It trailed off.."
                            << "see page 4"
                            << "" << 16 << "." << QString() << true
                            << runs(kind, "It trailed off..", ".see page 4", "");
        row(Ellipses, Right) << "It trailed off"
                             << "see page 4.."
                             << "" << 26 << "." << QString() << false
                             << runs(kind, "It trailed off", "see page 4..", ".");
        // A misspelt word of one run is not corrected by typing in the next.
        row(SpellingCorrection, Left) << "Waves broke on the quay tonihgt"
                                      << "see page 4"
                                      << "" << 31 << " " << QString() << true
                                      << runs(kind, "Waves broke on the quay tonihgt", " see page 4", "");
        row(SpellingCorrection, Right)
            << "Waves broke"
            << "see the log tonihgt"
            << "" << 30 << " " << QString() << false << runs(kind, "Waves broke", "see the log tonihgt", " ");
    }
}

void tst_TextEditEdges::anEditStaysOnItsSideOfTheEdge()
{
    QFETCH(int, kind);
    QFETCH(int, edit);
    QFETCH(QString, before);
    QFETCH(QString, run);
    QFETCH(QString, after);
    QFETCH(int, at);
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(bool, typedInRun);
    QFETCH(QStringList, expected);

    // Spelling only where it is tried: a word the dictionary does not know
    // is then selected as a misspelling.
    const bool spelling = edit == SpellingCorrection;
    applicationOptions()->setBool(FOLSettings::CheckSpellingInNewProjects, spelling);
    applicationOptions()->setBool(FOLSettings::CorrectSpelling, spelling);
    // A project of its own for every case, on disk as the program keeps it.
    m_model.reset(m_format.openProjectFolder(m_folder.filePath(QStringLiteral("P%1.folia").arg(++m_projects)),
                                             QString(), nullptr));
    QVERIFY(m_model);
    const QModelIndex draft = m_model->draftFolderIndex();
    QVERIFY(m_model->insertRows(0, 2, draft));
    const QModelIndex scene = m_model->index(0, 0, draft);
    m_linked = m_model->identity(m_model->index(1, 0, draft));
    if (spelling && (!m_model->spellChecker() || !m_model->spellChecker()->hasSpeller()))
        QSKIP("No dictionary for the spell checker");

    m_document = m_model->textDocument(scene);
    QVERIFY(m_document);
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    m_document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("harbour.png")), image);
    QTextCursor cursor(m_document);
    const QTextCharFormat body = cursor.charFormat();
    cursor.insertText(before, body);
    if (kind == Picture) {
        QTextImageFormat format;
        format.setName(QStringLiteral("harbour.png"));
        cursor.insertImage(format);
    } else {
        cursor.insertText(run, runFormat(kind));
    }
    cursor.insertText(after, body);
    QCOMPARE(runsOf(m_document->begin()), runs(kind, before, run, after));

    m_editor = std::make_unique<FOLTextEdit>();
    m_editor->setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    m_editor->resize(900, 300);
    m_editor->setIndex(scene);
    m_editor->readAutoCorrectionSettings();
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    QObject::connect(&m_menu.cut, &QAction::triggered, m_editor.get(), &FOLTextEdit::cut);

    QTextCursor place(m_document);
    place.setPosition(at);
    m_editor->setTextCursor(place);
    switch (edit) {
    case DoubleClick:
        QTest::mouseDClick(m_editor->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(at));
        QTest::keyClicks(m_editor.get(), text);
        break;
    case RightClickCut:
        rightClickAndCut(at);
        break;
    case SelectWordRight:
    case SelectWordLeft:
        QTest::keyClick(m_editor.get(), edit == SelectWordRight ? Qt::Key_Right : Qt::Key_Left,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(m_editor.get(), Qt::Key_Backspace);
        break;
    case DeleteWordRight:
        QTest::keyClick(m_editor.get(), Qt::Key_Delete, Qt::ControlModifier);
        break;
    case DeleteWordLeft:
        QTest::keyClick(m_editor.get(), Qt::Key_Backspace, Qt::ControlModifier);
        break;
    case MoveWordRight:
    case MoveWordLeft:
        QTest::keyClick(m_editor.get(), edit == MoveWordRight ? Qt::Key_Right : Qt::Key_Left,
                        Qt::ControlModifier);
        QCOMPARE(runsOf(m_document->begin()) +
                     QStringList(QStringLiteral("cursor at %1").arg(m_editor->textCursor().position())),
                 expected);
        return;
    case FindWholeWord:
        QVERIFY(m_editor->find(text, false, QTextDocument::FindFlags(12)));
        QCOMPARE(m_editor->textCursor().selectedText(), text);
        m_editor->replaceAll(text, false, QTextDocument::FindFlags(12), replacement);
        break;
    default: {
        // The writer types on in the body, or in the note or link.
        QTextCharFormat typing = body;
        if (typedInRun)
            typing = runFormat(kind);
        m_editor->setCurrentCharFormat(typing);
        QTest::keyClicks(m_editor.get(), text);
        break;
    }
    }

    QCOMPARE(runsOf(m_document->begin()), expected);
}

QTEST_MAIN(tst_TextEditEdges)
#include "tst_texteditedges.moc"
