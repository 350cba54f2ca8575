// The text editor's core: documents of a project and their uses, the empty
// editor, counts, annotation and footnote runs, links, script mode per item
// and the signals of the current formats.
#include "editorproject.h"

#include "folscriptmode.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>

// QtTest runs the private slots in the order they are declared, and a slot ending in _data first
// fills the rows its namesake is run with. The class has no fields: each test builds its own
// project, documents and editor as locals, so no state passes from one test to the next. Where a
// local document is declared before the editor, it also outlives it.
class tst_TextEdit : public QObject
{
    Q_OBJECT
private slots:
    void newEditorIsEmptyAndDisabled();
    void itemDocumentsAreHeldOnce();
    void typingInAnItemIsUndoneAsOneStep();
    void noDocumentLeavesAnEmptyDisabledEditor();
    void destroyedDocumentIsForgottenUntouched();
    void statisticsFollowTheText_data();
    void statisticsFollowTheText();
    void runSelections_data();
    void runSelections();
    void ghostModeFadesRunsAwayFromTheCursor();
    void typingIntoANewRunMarksIt_data();
    void typingIntoANewRunMarksIt();
    void pastedRunsAreMarked();
    void scriptModeFollowsTheItem();
    void clickedInternalLinkNamesItsItem();
    void currentFormatSignalsOnlyOnChange();
    void aDocumentShownAgainIsHeardOnce();

private:
    // A character format with just the one property set, so text inserted with it differs from
    // plain text by its mark alone.
    static QTextCharFormat runFormat(int property)
    {
        QTextCharFormat format;
        format.setProperty(property, true);
        return format;
    }
};

// An editor with nothing set must already answer every query. The counts are zero and the script
// mode object exists but is switched off, so callers need no null check for it, while the spell
// checker is null.
void tst_TextEdit::newEditorIsEmptyAndDisabled()
{
    FOLTextEdit editor;
    QVERIFY(!editor.isEnabled());
    QVERIFY(!editor.documentIndex().isValid());
    QCOMPARE(editor.characterCount(), 0);
    QCOMPARE(editor.wordCount(), 0);
    QVERIFY(editor.ghostMode());
    QVERIFY(editor.scriptMode());
    QVERIFY(!editor.scriptMode()->isEnabled());
    QVERIFY(!editor.spellChecker());
}

// Holds the balance of uses: showing an item takes one use of its document, and moving to another
// item or destroying the editor gives it back.
void tst_TextEdit::itemDocumentsAreHeldOnce()
{
    EditorProject project;
    // Kept on the heap so the editor can be destroyed before the project, whose count of uses is
    // still read afterwards.
    auto editor = std::make_unique<FOLTextEdit>();
    QSignalSpy changed(editor.get(), &FOLTextEdit::documentChanged);

    editor->setIndex(project.scene);
    editor->setIndex(project.scene);
    // The second call names the item already shown. It must neither announce a change nor take a
    // second use, which a single later release would leave behind.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(project.uses(project.scene), 1);
    QVERIFY(editor->isEnabled());
    QCOMPARE(editor->documentIndex(), project.scene);
    QCOMPARE(editor->toPlainText(), QStringLiteral("It was a dark and stormy night."));

    editor->setIndex(project.linking);
    QCOMPARE(project.uses(project.scene), 0);
    QCOMPARE(project.uses(project.linking), 1);

    // A second editor on the same item holds a use of its own.
    {
        FOLTextEdit other;
        other.setIndex(project.linking);
        QCOMPARE(project.uses(project.linking), 2);
        // Both editors show the very same document object, not copies, so an edit in one is an
        // edit in the other.
        QCOMPARE(other.document(), editor->document());
    }
    QCOMPARE(project.uses(project.linking), 1);

    editor.reset();
    QCOMPARE(project.uses(project.linking), 0);
}

// Three ways of ending up without a document are tried in turn: a folder's index, an index of a
// foreign model and a null document. Each must release the scene's use and leave an empty,
// disabled editor.
void tst_TextEdit::noDocumentLeavesAnEmptyDisabledEditor()
{
    EditorProject project;
    FOLTextEdit editor;
    editor.setIndex(project.scene);
    // Both spies start after the scene is shown, so the single change counted below is the one
    // that leaves it.
    QSignalSpy changed(&editor, &FOLTextEdit::documentChanged);
    QSignalSpy statistics(&editor, &FOLTextEdit::statisticsChanged);

    // A root folder has no text.
    editor.setIndex(project.draft);
    QVERIFY(!editor.isEnabled());
    QCOMPARE(project.uses(project.scene), 0);
    QCOMPARE(changed.count(), 1);
    // The signal carries the empty document the editor now shows instead, not null, so a listener
    // can use the pointer as it comes.
    QCOMPARE(changed.first().first().value<QTextDocument *>(), editor.document());
    QVERIFY(editor.document()->isEmpty());
    QVERIFY(!editor.documentIndex().isValid());
    QCOMPARE(editor.characterCount(), 0);

    // An index of another model, and no document at all, do the same.
    editor.setIndex(project.scene);
    QStringListModel other(QStringList{QStringLiteral("not an item")});
    // This index is valid in its own model, so a check for validity alone would let it through;
    // the model it belongs to has to count as well.
    editor.setIndex(other.index(0, 0));
    QVERIFY(!editor.isEnabled());
    QCOMPARE(project.uses(project.scene), 0);
    editor.setIndex(project.scene);
    editor.setTextDocument(nullptr);
    QVERIFY(!editor.isEnabled());
    QCOMPARE(project.uses(project.scene), 0);
    QVERIFY(editor.document()->isEmpty());
    QVERIFY(!statistics.isEmpty());
    // The first argument is the number of words. Listeners are told of the drop to zero and need
    // not ask for it.
    QCOMPARE(statistics.last().at(0).toInt(), 0);
}

// A document may be deleted by its owner while the editor still shows it. The editor then has to
// fall back to an empty document by itself, announce that once, and stay usable.
void tst_TextEdit::destroyedDocumentIsForgottenUntouched()
{
    StubProject owner;

    FOLTextEdit editor;
    auto *document = new FOLTextDocument(nullptr, &owner, nullptr);
    document->setPlainText(QStringLiteral("Going."));
    editor.setTextDocument(document);
    QVERIFY(editor.isEnabled());
    QSignalSpy changed(&editor, &FOLTextEdit::documentChanged);

    // Deleted directly, with no call to the editor beforehand, so the document's destruction is
    // the editor's only notice.
    delete document;
    QVERIFY(!editor.isEnabled());
    QCOMPARE(changed.count(), 1);
    QVERIFY(editor.document());
    QVERIFY(editor.document()->isEmpty());
    // The editor works on afterwards.
    editor.setTextDocument(nullptr);
    // Declared after the editor and therefore destroyed before it: at the end of the test a shown
    // document disappears under the editor a second time.
    FOLTextDocument next;
    editor.setTextDocument(&next);
    QVERIFY(editor.isEnabled());
}

void tst_TextEdit::statisticsFollowTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("characters");

    QTest::newRow("a sentence") << "It was a dark and stormy night." << 7 << 31;
    // Two words, "Well-known" and "3rd": a hyphen does not split a word, and the dash and the dots
    // hold no letter or digit. Characters count everything, spaces too: 10 + 1 + 1 + 1 + 3 + 1 + 3
    // = 20.
    QTest::newRow("dashes and marks are no words") << "Well-known — ... 3rd" << 2 << 20;
    // The text makes three paragraphs, the last one empty. Six letters and the two separators
    // between paragraphs give 8; the end of the last paragraph, which a Qt document counts as a
    // character, is left out.
    QTest::newRow("paragraph separators count, the last one not") << "One\nTwo\n" << 2 << 8;
    QTest::newRow("nothing") << "" << 0 << 0;
}

void tst_TextEdit::statisticsFollowTheText()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    QFETCH(int, characters);

    FOLTextDocument document;
    FOLTextEdit editor;
    editor.setTextDocument(&document);
    QSignalSpy statistics(&editor, &FOLTextEdit::statisticsChanged);
    // Inserted through a cursor on the document, not through the editor, so the counts must follow
    // the document's own changes.
    QTextCursor(&document).insertText(text);
    // Inserting an empty string changes nothing, so no signal is asked for in that row and only
    // the getters are checked.
    if (!text.isEmpty()) {
        QVERIFY(!statistics.isEmpty());
        QCOMPARE(statistics.last().at(0).toInt(), words);
        QCOMPARE(statistics.last().at(1).toInt(), characters);
    }
    QCOMPARE(editor.wordCount(), words);
    QCOMPARE(editor.characterCount(), characters);
}

void tst_TextEdit::typingInAnItemIsUndoneAsOneStep()
{
    // An item's document tells its project of every change; the typed
    // characters still join into one step, as in any editor.
    EditorProject project;
    FOLTextEdit editor;
    editor.setIndex(project.scene);
    editor.show();
    editor.setFocus();
    editor.moveCursor(QTextCursor::End);
    QSignalSpy itemChanged(project.model.get(), &FOLProjectModel::dataChanged);
    QTest::keyClicks(&editor, QStringLiteral(" Rain fell"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("It was a dark and stormy night. Rain fell"));
    QVERIFY(project.model->isModified());
    // The modified flag is expected at once, but the model's signal may come later from the event
    // loop, hence the waiting check.
    QTRY_VERIFY(!itemChanged.isEmpty());

    // One undo must take away all ten characters of " Rain fell". Had reporting to the project
    // split the typing into steps, only part of it would go.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.toPlainText(), QStringLiteral("It was a dark and stormy night."));

    // Undo and redo are changes the project hears of as well.
    QVERIFY(project.model->save());
    // Saving clears the flag, so when it is set again below, only the redo can have done it.
    QVERIFY(!project.model->isModified());
    editor.document()->redo();
    QCOMPARE(editor.toPlainText(), QStringLiteral("It was a dark and stormy night. Rain fell"));
    QVERIFY(project.model->isModified());
}

void tst_TextEdit::runSelections_data()
{
    // Pieces of text, each "a:" (annotation), "f:" (footnote) or plain; "|"
    // ends a paragraph. Expected: the runs marked, as "kind start-end".
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("runs");

    QTest::newRow("plain text has none") << QStringList{"Plain text."} << QStringList{};
    QTest::newRow("one annotation inside text")
        << QStringList{"Before ", "a:note", " after"} << QStringList{"a 7-11"};
    // "Start " fills 0-6 and "one" 6-9. The separator takes position 9, so "two" begins at 10. A
    // run never includes the separator, so a note over two paragraphs gives two runs.
    QTest::newRow("annotation across two paragraphs")
        << QStringList{"Start ", "a:one", "|", "a:two", " end"} << QStringList{"a 6-9", "a 10-13"};
    QTest::newRow("annotation followed by a footnote")
        << QStringList{"a:note", "f:foot", "."} << QStringList{"a 0-4", "f 4-8"};
    // Bold makes Qt store the note as two fragments, 0-5 and 5-9. Runs go by the kind of mark and
    // not by equal formats, so the two are joined to 0-9.
    QTest::newRow("two formats of one annotation are one run")
        << QStringList{"a:plain", "ab:bold", " x"} << QStringList{"a 0-9"};
    QTest::newRow("a run at the end of a paragraph ends there")
        << QStringList{"x ", "f:foot", "|", "f:more"} << QStringList{"f 2-6", "f 7-11"};
}

void tst_TextEdit::runSelections()
{
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, runs);

    FOLTextDocument document;
    QTextCursor cursor(&document);
    for (const QString &piece : qAsConst(pieces)) {
        if (piece == QLatin1String("|")) {
            cursor.insertBlock();
            continue;
        }
        // Starts out empty for each piece, so a plain piece after a note is inserted unmarked and
        // does not take over the format before it.
        QTextCharFormat format;
        QString text = piece;
        if (piece.startsWith(QLatin1String("a:")) || piece.startsWith(QLatin1String("f:"))) {
            format.setProperty(piece.startsWith('a') ? AnnotationProperty : FootnoteProperty, true);
            text = piece.mid(2);
        } else if (piece.startsWith(QLatin1String("ab:"))) {
            format.setProperty(AnnotationProperty, true);
            format.setFontWeight(QFont::Bold);
            text = piece.mid(3);
        }
        cursor.insertText(text, format);
    }

    FOLTextEdit editor;
    editor.setTextDocument(&document);
    QStringList found;
    for (const QTextEdit::ExtraSelection &selection : editor.extraSelections()) {
        const bool annotation = selection.format.boolProperty(AnnotationProperty);
        // Exactly one of the two properties must be set; a selection carrying both, or neither,
        // fails here.
        QCOMPARE(selection.format.boolProperty(FootnoteProperty), !annotation);
        found << QStringLiteral("%1 %2-%3")
                     .arg(annotation ? "a" : "f")
                     .arg(selection.cursor.selectionStart())
                     .arg(selection.cursor.selectionEnd());
    }
    // Compared as ordered lists, so the editor must return the runs in the order they stand in the
    // text.
    QCOMPARE(found, runs);
}

void tst_TextEdit::ghostModeFadesRunsAwayFromTheCursor()
{
    FOLTextDocument document;
    QTextCursor cursor(&document);
    // The pieces below put the runs at 5-10 ("first"), 19-25 ("second") and 30-34 ("foot"), which
    // the cursor positions further down rely on.
    cursor.insertText(QStringLiteral("Text "));
    cursor.insertText(QStringLiteral("first"), runFormat(AnnotationProperty));
    cursor.insertText(QStringLiteral(" between "), QTextCharFormat());
    cursor.insertText(QStringLiteral("second"), runFormat(AnnotationProperty));
    cursor.insertText(QStringLiteral(" and "), QTextCharFormat());
    cursor.insertText(QStringLiteral("foot"), runFormat(FootnoteProperty));

    FOLTextEdit editor;
    editor.setTextDocument(&document);
    // One colour for each run in text order, read afresh at each call: annotation, annotation,
    // footnote.
    auto colours = [&editor] {
        QStringList list;
        for (const QTextEdit::ExtraSelection &selection : editor.extraSelections())
            list << selection.format.foreground().color().name();
        return list;
    };
    const QString red = QColor(255, 0, 0).name();
    const QString faded = QColor(255, 196, 196).name();
    const QString black = QColor(Qt::black).name();
    const QString grey = QColor(196, 196, 196).name();

    QTextCursor at(&document);
    at.setPosition(0);
    editor.setTextCursor(at);
    QCOMPARE(colours(), (QStringList{faded, faded, grey}));

    // Inside the first run, and at the very end of the second.
    at.setPosition(7);
    editor.setTextCursor(at);
    QCOMPARE(colours(), (QStringList{red, faded, grey}));
    // 25 is the position just behind "second". It still counts as inside, so a note keeps its full
    // colour while the writer types at its end.
    at.setPosition(25);
    editor.setTextCursor(at);
    QCOMPARE(colours(), (QStringList{faded, red, grey}));
    at.movePosition(QTextCursor::End);
    editor.setTextCursor(at);
    QCOMPARE(colours(), (QStringList{faded, faded, black}));
    QCOMPARE(editor.extraSelections().last().format.background().color(), QColor(225, 225, 225));

    QSignalSpy noChange(&editor, &FOLTextEdit::documentChanged);
    editor.setGhostMode(false);
    // The cursor still stands in the footnote, yet both annotations get their full colour at once:
    // switching the mode recolours without waiting for a cursor move.
    QCOMPARE(colours(), (QStringList{red, red, black}));
    at.setPosition(0);
    editor.setTextCursor(at);
    QCOMPARE(colours(), (QStringList{red, red, black}));
    // Recolouring must not pass for a change of document.
    QVERIFY(noChange.isEmpty());
}

void tst_TextEdit::typingIntoANewRunMarksIt_data()
{
    QTest::addColumn<bool>("ghost");
    QTest::newRow("ghost notes") << true;
    QTest::newRow("notes in full") << false;
}

// The run's mark follows each typed character of the note, and stops where
// the note stops.
void tst_TextEdit::typingIntoANewRunMarksIt()
{
    QFETCH(bool, ghost);
    FOLTextDocument document;
    document.setPlainText(QStringLiteral("Plain "));
    FOLTextEdit editor;
    editor.setTextDocument(&document);
    editor.setGhostMode(ghost);
    editor.moveCursor(QTextCursor::End);
    editor.setFontAnnotation(true);
    QTest::keyClicks(&editor, QStringLiteral("a note"));
    // Checked without waiting: for typed text the mark has to be up to date as soon as the key is
    // handled.
    QCOMPARE(editor.extraSelections().size(), 1);
    QCOMPARE(editor.extraSelections().first().cursor.selectedText(), QStringLiteral("a note"));
    // Nothing is selected, so this changes only the format for what is typed next; the note
    // already written keeps its mark.
    editor.setFontAnnotation(false);
    QTest::keyClicks(&editor, QStringLiteral(" and on"));
    QCOMPARE(editor.extraSelections().size(), 1);
    QCOMPARE(editor.extraSelections().first().cursor.selectedText(), QStringLiteral("a note"));

    // Switched off for the typing format, footnote on: never both at once.
    editor.setFontFootnote(true);
    editor.insertPlainText(QStringLiteral("foot"));
    const QTextCharFormat typed = editor.currentCharFormat();
    QVERIFY(typed.boolProperty(FootnoteProperty));
    QVERIFY(!typed.boolProperty(AnnotationProperty));
    QCOMPARE(editor.extraSelections().size(), 2);
    QTest::keyClicks(&editor, QStringLiteral("note"));
    // The typed letters extend the run begun by the inserted "foot" instead of starting a third
    // one.
    QCOMPARE(editor.extraSelections().last().cursor.selectedText(), QStringLiteral("footnote"));
}

void tst_TextEdit::pastedRunsAreMarked()
{
    FOLTextDocument document;
    document.setPlainText(QStringLiteral("Plain text"));
    FOLTextEdit editor;
    editor.setTextDocument(&document);
    editor.setGhostMode(false);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" pasted note"), runFormat(AnnotationProperty));
    // Marked once the current event is handled.
    QTRY_COMPARE(editor.extraSelections().size(), 1);

    // Undo and redo alter the text without any typing, so the marks must be gathered again after
    // these as well.
    document.undo();
    QTRY_COMPARE(editor.extraSelections().size(), 0);
    document.redo();
    QTRY_COMPARE(editor.extraSelections().size(), 1);
}

void tst_TextEdit::scriptModeFollowsTheItem()
{
    EditorProject project;
    FOLTextEdit editor;
    QSignalSpy script(&editor, &FOLTextEdit::scriptModeChanged);

    editor.setIndex(project.screenplay);
    QVERIFY(editor.scriptMode()->isEnabled());
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.first().first().toBool(), true);

    editor.setIndex(project.scene);
    QVERIFY(!editor.scriptMode()->isEnabled());

    editor.setIndex(project.screenplay);
    FOLTextDocument free;
    editor.setTextDocument(&free);
    QVERIFY(!editor.scriptMode()->isEnabled());
    // The four signals are on for the screenplay, off for the scene, on again, and off for a
    // document that belongs to no item.
    QCOMPARE(script.count(), 4);
    QCOMPARE(script.last().first().toBool(), false);
}

void tst_TextEdit::clickedInternalLinkNamesItsItem()
{
    EditorProject project;
    FOLTextEdit editor;
    editor.resize(400, 200);
    editor.setIndex(project.linking);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy clicked(&editor, &FOLTextEdit::internalLinkClicked);

    // Measures with a cursor of its own, so the editor's caret and selection stay put. The
    // cursor's rectangle lies on the border between two characters; three pixels to the right hits
    // the one after the position.
    auto pointAt = [&editor](int position) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        return editor.cursorRect(cursor).center() + QPoint(3, 0);
    };
    // "See the scene or the web": the scene's link, then the web's.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(6));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toModelIndex(), project.scene);

    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(19));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(1));
    // Neither the web link nor the plain word "See" may add to the count: the signal is for links
    // to items only.
    QCOMPARE(clicked.count(), 1);

    // Dragging across the link selects text and opens nothing.
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(5));
    // Built by hand to say that the left button is held; without that a text edit does not extend
    // the selection on a move.
    QMouseEvent move(QEvent::MouseMove, pointAt(12), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.viewport(), &move);
    QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(12));
    QCOMPARE(clicked.count(), 1);
}

void tst_TextEdit::currentFormatSignalsOnlyOnChange()
{
    FOLTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("First"));
    QTextBlockFormat indented;
    indented.setProperty(LeftIndentProperty, 36.0);
    cursor.insertBlock(indented);
    cursor.insertText(QStringLiteral("Second"));
    // An empty format is passed on purpose, since a new paragraph otherwise takes over the indent
    // of the one before.
    cursor.insertBlock(QTextBlockFormat());
    QTextTable *table = cursor.insertTable(2, 2);

    FOLTextEdit editor;
    QList<QTextBlockFormat> blocks;
    // Holds one table signal. A null table with row -1 means the cursor has left the table.
    struct Cell
    {
        const QTextTable *table;
        int row, column;
    };
    QList<Cell> tables;
    // Lambdas take the arguments with their own types, whereas a signal spy stores them as
    // variants and needs types known to the meta-object system.
    connect(&editor, &FOLTextEdit::currentBlockFormatChanged, this,
            [&blocks](const QTextBlockFormat &format) { blocks << format; });
    connect(&editor, &FOLTextEdit::currentTableFormatChanged, this,
            [&tables](const QTextTable *table, int row, int column) {
                tables << Cell{table, row, column};
            });
    QSignalSpy pages(&editor, &FOLTextEdit::pageSizeChanged);
    editor.setTextDocument(&document);
    QCOMPARE(blocks.count(), 1);
    QVERIFY(tables.isEmpty());

    QTextCursor at(&document);
    at.setPosition(2);
    editor.setTextCursor(at);
    // "First" covers 0-5 and "Second" 6-12, so position 2 is still in the first paragraph and adds
    // nothing, while position 8 is in the second.
    QCOMPARE(blocks.count(), 1);
    at.setPosition(8);
    editor.setTextCursor(at);
    QCOMPARE(blocks.count(), 2);
    QCOMPARE(blocks.last().doubleProperty(LeftIndentProperty), 36.0);

    editor.setTextCursor(table->cellAt(1, 0).firstCursorPosition());
    QCOMPARE(tables.count(), 1);
    QCOMPARE(tables.last().table, table);
    QCOMPARE(tables.last().row, 1);
    QCOMPARE(tables.last().column, 0);
    // Set to the same cell again: no signal, as neither table, row nor column differs.
    editor.setTextCursor(table->cellAt(1, 0).firstCursorPosition());
    QCOMPARE(tables.count(), 1);
    editor.setTextCursor(table->cellAt(1, 1).firstCursorPosition());
    QCOMPARE(tables.count(), 2);
    QCOMPARE(tables.last().column, 1);
    at.setPosition(0);
    editor.setTextCursor(at);
    QCOMPARE(tables.count(), 3);
    QVERIFY(!tables.last().table);
    QCOMPARE(tables.last().row, -1);

    // A paragraph's own format changing under the cursor is announced too.
    editor.setLeftIndentPosition(72);
    QCOMPARE(blocks.last().doubleProperty(LeftIndentProperty), 72.0);

    // Another document: the table is left.
    editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    const int inTable = tables.count();
    FOLTextDocument second;
    editor.setTextDocument(&second);
    QCOMPARE(tables.count(), inTable + 1);
    QVERIFY(!tables.last().table);
    editor.setTextDocument(&document);
    // Coming back announces no table, so the editor is not expected to return to the cell it was
    // in before.
    QCOMPARE(tables.count(), inTable + 1);

    const int before = pages.count();
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setLineWrapMode(QTextEdit::WidgetWidth);
    editor.resize(500, 300);
    // Compared with the count taken before resizing, as showing the document may have sent sizes
    // already. The new size may arrive late, so the check waits.
    QTRY_VERIFY(pages.count() > before);
    QCOMPARE(pages.last().first().toSizeF(), document.pageSize());
}

namespace {

// A layout that tells how many connections its size signal has.
class CountedLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;
    int sizeListeners() const { return receivers(SIGNAL(documentSizeChanged(QSizeF))); }
};

} // namespace

// An editor that shows documents in turn, as a pane does while the writer
// goes from scene to scene, listens to each one's layout only while it
// shows it.
void tst_TextEdit::aDocumentShownAgainIsHeardOnce()
{
    FOLTextDocument first;
    FOLTextDocument second;
    // The document owns the layout, so the pointer stays good as long as the document does. It is
    // installed before the editor sees the document, so the editor connects to this layout.
    auto *layout = new CountedLayout(&first);
    first.setDocumentLayout(layout);
    FOLTextEdit editor;
    // The baseline before the editor shows the document. Only differences from it are judged, so
    // the test does not depend on how many connections one showing makes.
    const int unheard = layout->sizeListeners();
    editor.setTextDocument(&first);
    const int heard = layout->sizeListeners();
    QVERIFY(heard > unheard);
    // If leaving a document left even one connection behind, twenty rounds would raise the count
    // by twenty.
    for (int i = 0; i < 20; ++i) {
        editor.setTextDocument(&second);
        editor.setTextDocument(&first);
    }
    QCOMPARE(layout->sizeListeners(), heard);
    editor.setTextDocument(&second);
    QCOMPARE(layout->sizeListeners(), unheard);
}

// Provides a main function with the application object that widgets need. The moc output is
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(tst_TextEdit)
#include "tst_textedit.moc"
