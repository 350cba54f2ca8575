// The editor's find and replace, its internal links and splitting a text
// into a new item.
#include "editorproject.h"

#include "foltextedit.h"
#include "foltextformat.h"

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QUrl>

using Flags = QTextDocument::FindFlags;
Q_DECLARE_METATYPE(QTextDocument::FindFlags)

class tst_TextFind : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests in the order declared here. A slot ending in _data
    // fills the table for the slot of the same name without that ending, so the two must be
    // renamed together or the test loses its rows.
    void findsWithTheDialogsFlags_data();
    void findsWithTheDialogsFlags();
    void successiveFindsMoveOnWithoutWrapping();
    void findInSelectionKeepsToIt_data();
    void findInSelectionKeepsToIt();
    void replaceAndFindInSelectionGoesOn();
    void matchIsShownInRedUntilTheCursorMoves();
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneUndoStepAfterTheEarlierOnes();
    void replaceSelectionNeedsASelection();
    void insertsLinksToItems();
    void linksFromMenuActions();
    void linksSurviveSaveAndReopen();
    void splitTitles_data();
    void splitTitles();
    void splitMovesTheRestIntoANewItem();
    void splitWithSelectionAsTitle();
    void refusedSplitLeavesTheTextAlone();
    void splitKeepsTheParagraphsFormats_data();
    void splitKeepsTheParagraphsFormats();
    void splitTakesThePicturesAlong();

private:
    // Selects from start to end, leaving the cursor at end. The first setPosition() also moves the
    // anchor, the second keeps it. textCursor() returns a copy, so nothing changes in the editor
    // until setTextCursor() hands it back.
    static void select(FOLTextEdit &editor, int start, int end)
    {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }
    // A document of no project, which the editor's parent keeps.
    static QTextDocument *freeDocument(const QString &text)
    {
        // The application object is the parent, so the document outlives an editor on a test's
        // stack and needs no delete in the tests.
        auto *document = new FOLTextDocument(qApp);
        document->setPlainText(text);
        return document;
    }
};

void tst_TextFind::findsWithTheDialogsFlags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    // The flags are plain numbers because the rows use a bit that Qt's FindFlag does not name. 1
    // searches backward, 2 heeds case, 4 wants the match to begin a word and 8 wants it to end
    // one. They add up: 12 is a whole word, 14 a whole word heeding case.
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("start"); // -1: not found

    QTest::newRow("contains, inside a word") << "concatenate"
                                             << "cat" << 0 << 3;
    QTest::newRow("whole word") << "the cat sat"
                                << "cat" << 12 << 4;
    QTest::newRow("whole word, not inside one") << "concatenate"
                                                << "cat" << 12 << -1;
    // The "cat" at 3 ends a word but does not begin one, so the search has to go on past this
    // half-fitting match to the one at 7.
    QTest::newRow("whole word, past a longer word") << "bobcat cat"
                                                    << "cat" << 12 << 7;
    QTest::newRow("starts with") << "catalogue"
                                 << "cat" << 4 << 0;
    QTest::newRow("starts with, not at a word's end") << "bobcat"
                                                      << "cat" << 4 << -1;
    QTest::newRow("ends with") << "bobcat"
                               << "cat" << 8 << 3;
    QTest::newRow("ends with, not at a word's start") << "catalogue"
                                                      << "cat" << 8 << -1;
    QTest::newRow("ignoring case") << "The Cat"
                                   << "cAT" << 0 << 4;
    QTest::newRow("case-sensitive") << "The Cat"
                                    << "cAT" << 2 << -1;
    QTest::newRow("whole word ignoring case") << "The Cat"
                                              << "cAT" << 12 << 4;
    QTest::newRow("whole word, case-sensitive") << "The Cat"
                                                << "cAT" << 14 << -1;
    // The accented letters must count as letters: with ASCII word boundaries there would be none
    // between the space and the "é", and the word at 3 would be missed.
    QTest::newRow("whole word beyond ASCII") << "un été chaud"
                                             << "été" << 12 << 3;
    // The opposite case: with ASCII rules a word would seem to begin between "é" and "s", and
    // "été" would wrongly pass as a whole word.
    QTest::newRow("whole word, not inside a word beyond ASCII") << "étés"
                                                                << "été" << 12 << -1;
    // The match would begin with a bracket, which starts no word. Read as a regular expression,
    // the search would wrongly find the "b" at 3.
    QTest::newRow("pattern characters are text") << "a (b) c"
                                                 << "(b)" << 4 << -1;
    // The match starts at the bracket, at 2. As a regular expression "(b)" would be a group and
    // match from 3.
    QTest::newRow("pattern characters, contained") << "a (b) c"
                                                   << "(b)" << 0 << 2;
    // An empty search must count as not found, although an empty string could be said to match at
    // 0.
    QTest::newRow("nothing to find") << "the cat"
                                     << "" << 0 << -1;
}

void tst_TextFind::findsWithTheDialogsFlags()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(int, flags);
    QFETCH(int, start);

    FOLTextEdit editor;
    editor.setTextDocument(freeDocument(text));
    // A start of -1 stands for a find that returns false. In that case the cursor has to stay at 0
    // with nothing selected, as it was when the document was set.
    QCOMPARE(editor.find(search, false, Flags(flags)), start >= 0);
    if (start >= 0) {
        QCOMPARE(editor.textCursor().selectionStart(), start);
        // Lower case on both sides, since a search that ignores case selects the text's own
        // spelling: "cAT" finds "Cat".
        QCOMPARE(editor.textCursor().selectedText().toLower(), search.toLower());
    } else {
        QVERIFY(!editor.textCursor().hasSelection());
        QCOMPARE(editor.textCursor().position(), 0);
    }
}

// Each find goes on from the match the last one selected, even when the flags change in between.
// The three matches start at 0, 8 and 16; the line break at 11 counts as one position.
void tst_TextFind::successiveFindsMoveOnWithoutWrapping()
{
    FOLTextEdit editor;
    editor.setTextDocument(freeDocument(QStringLiteral("cat and cat\nand cat")));
    QVERIFY(editor.find(QStringLiteral("cat"), false, Flags()));
    QCOMPARE(editor.textCursor().selectionStart(), 0);
    QVERIFY(editor.find(QStringLiteral("cat"), false, Flags()));
    QCOMPARE(editor.textCursor().selectionStart(), 8);
    QVERIFY(editor.find(QStringLiteral("cat"), false, Flags(12)));
    QCOMPARE(editor.textCursor().selectionStart(), 16);

    // No wrap-around: the last match stays selected.
    QVERIFY(!editor.find(QStringLiteral("cat"), false, Flags()));
    QCOMPARE(editor.textCursor().selectionStart(), 16);

    // Backward from the selected match at 16, the next one is at 8, not the selected match again.
    QVERIFY(editor.find(QStringLiteral("cat"), false, QTextDocument::FindBackward));
    QCOMPARE(editor.textCursor().selectionStart(), 8);
    // 13 is a whole word (12) searched backward (1).
    QVERIFY(editor.find(QStringLiteral("cat"), false, Flags(13)));
    QCOMPARE(editor.textCursor().selectionStart(), 0);
    QVERIFY(!editor.find(QStringLiteral("cat"), false, QTextDocument::FindBackward));
    QCOMPARE(editor.textCursor().selectionStart(), 0);
}

void tst_TextFind::findInSelectionKeepsToIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<int>>("matches"); // the starts of the matches found, one per Find Next

    // "cat" starts at 0, 4, 8 and 16 here. In the range 4 to 15 the matches at 4 and 8 fit. An end
    // of 10 cuts through the match from 8 to 11, and a start of 5 cuts through the one from 4 to
    // 7; a match has to lie wholly inside.
    const QString text = QStringLiteral("cat cat cat dog cat");
    QTest::newRow("forward through the range") << text << 4 << 15 << 0 << QList<int>{4, 8};
    QTest::newRow("backward through the range") << text << 4 << 15 << 1 << QList<int>{8, 4};
    QTest::newRow("a match across the range's end") << text << 4 << 10 << 0 << QList<int>{4};
    QTest::newRow("a match across the range's start, backward") << text << 5 << 15 << 1 << QList<int>{8};
    QTest::newRow("only match crosses the end") << QStringLiteral("the cat") << 0 << 6 << 0 << QList<int>{};
    // The "cat" inside "concat" starts at 7 and begins no word. The one from 11 to 14 ends exactly
    // at the range's end and still counts.
    QTest::newRow("whole words in the range")
        << QStringLiteral("cat concat cat cat") << 0 << 14 << 12 << QList<int>{0, 11};
}

void tst_TextFind::findInSelectionKeepsToIt()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, flags);
    QFETCH(QList<int>, matches);

    FOLTextEdit editor;
    editor.setTextDocument(freeDocument(text));
    select(editor, start, end);
    // The first find takes the selection as its range, then selects its match. The later finds
    // must still search the first range and not the match that is now selected, or the second one
    // would have nowhere to go.
    for (int match : matches) {
        QVERIFY(editor.find(QStringLiteral("cat"), true, Flags(flags)));
        QCOMPARE(editor.textCursor().selectionStart(), match);
    }
    // One find more than there are matches has to fail and keep the selection as it stands. In the
    // row without matches that is the range selected at the start.
    const QTextCursor before = editor.textCursor();
    QVERIFY(!editor.find(QStringLiteral("cat"), true, Flags(flags)));
    QCOMPARE(editor.textCursor().selectionStart(), before.selectionStart());
    QCOMPARE(editor.textCursor().selectionEnd(), before.selectionEnd());

    // A new selection is a new range.
    select(editor, 0, text.size());
    // The mask keeps the word bits (4 and 8) and drops the backward bit, so this search runs
    // forward. The whole text is now the range, so even "the cat", which had no match before,
    // gives one.
    QVERIFY(editor.find(QStringLiteral("cat"), true, Flags(flags & 12)));
    QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("cat"));
}

void tst_TextFind::replaceAndFindInSelectionGoesOn()
{
    FOLTextEdit editor;
    editor.setTextDocument(freeDocument(QStringLiteral("cat cat cat cat")));
    // The range from 4 to 11 holds the second and third "cat".
    select(editor, 4, 11);
    QVERIFY(editor.find(QStringLiteral("cat"), true, Flags()));
    // "lion" is one letter longer, so the range's end has to move from 11 to 12. The next "cat"
    // now lies from 9 to 12 and would cross an end left at 11.
    editor.replaceSelection(QStringLiteral("lion"));
    QVERIFY(editor.find(QStringLiteral("cat"), true, Flags()));
    editor.replaceSelection(QStringLiteral("lion"));
    // After the second replacement the range ends at 13. The last "cat" starts at 14 and must not
    // be reached.
    QVERIFY(!editor.find(QStringLiteral("cat"), true, Flags()));
    QCOMPARE(editor.toPlainText(), QStringLiteral("cat lion lion cat"));

    // Replace All in the same range reaches the words replaced one by one
    // and nothing outside.
    editor.replaceAll(QStringLiteral("lion"), true, Flags(), QStringLiteral("ox"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("cat ox ox cat"));
}

void tst_TextFind::matchIsShownInRedUntilTheCursorMoves()
{
    QWidget parent;
    auto *editor = new FOLTextEdit(&parent);
    editor->setTextDocument(freeDocument(QStringLiteral("a cat")));
    const QColor normal = editor->palette().color(QPalette::Active, QPalette::Highlight);
    // If the normal highlight were red already, the checks below could not tell a shown match from
    // an ordinary selection.
    QVERIFY(normal != QColor(Qt::red));

    QVERIFY(editor->find(QStringLiteral("cat"), false, Flags()));
    // All three colour groups matter: Qt paints with the Inactive group while another window, such
    // as a dialog, has the focus, and the match has to be red then too.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(editor->palette().color(group, QPalette::Highlight), QColor(Qt::red));
        QCOMPARE(editor->palette().color(group, QPalette::HighlightedText), QColor(Qt::white));
    }
    // Moving the cursor alone has to bring the usual highlight back, without another search.
    editor->moveCursor(QTextCursor::Start);
    QCOMPARE(editor->palette().color(QPalette::Active, QPalette::Highlight), normal);

    // A search that finds nothing leaves the palette alone.
    QVERIFY(!editor->find(QStringLiteral("dog"), false, Flags()));
    QCOMPARE(editor->palette().color(QPalette::Active, QPalette::Highlight), normal);
}

void tst_TextFind::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start"); // the selection, used with inSelection
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("inSelection");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");

    // The search must go on behind the inserted text. Each "a" becomes "aa", three letters become
    // six; searching the replacement again would find a new "a" every time and not come to an end.
    QTest::newRow("replacement holds the text") << "aaa" << 0 << 0 << false << "a" << 0 << "aa"
                                                << "aaaaaa";
    QTest::newRow("whole words") << "cat concat cat" << 0 << 0 << false << "cat" << 12 << "dog"
                                 << "dog concat dog";
    // With 8 the match must end a word, so "bobcat" changes and the "cat" that opens "catalogue"
    // stays.
    QTest::newRow("ends with") << "bobcat catalogue" << 0 << 0 << false << "cat" << 8 << "dog"
                               << "bobdog catalogue";
    QTest::newRow("case-sensitive") << "Cat cat" << 0 << 0 << false << "cat" << 2 << "dog"
                                    << "Cat dog";
    // Obeying the backward bit from the cursor at 0 would find nothing to replace; both letters
    // have to change all the same.
    QTest::newRow("a backward flag is ignored") << "a a" << 0 << 0 << false << "a" << 1 << "b"
                                                << "b b";
    QTest::newRow("across paragraphs") << "cat\ncat" << 0 << 0 << false << "cat" << 0 << "dog"
                                       << "dog\ndog";
    // The range from 2 to 5 holds two letters. The first replacement adds two characters, so the
    // second "a" moves from 4 to 6 and the range's end from 5 to 7. With the end left at 5 it
    // would be missed.
    QTest::newRow("in the selection, longer replacement") << "a a a a" << 2 << 5 << true << "a" << 0 << "bbb"
                                                          << "a bbb bbb a";
    // The second "cat" runs from 4 to 7 and crosses the end at 6, so it stays.
    QTest::newRow("in the selection, a match across its end")
        << "cat cat" << 0 << 6 << true << "cat" << 0 << "dog"
        << "dog cat";
    // An empty selection is an empty range, so nothing is replaced. It must not be taken to mean
    // the whole text.
    QTest::newRow("in the selection without one") << "cat cat" << 3 << 3 << true << "cat" << 0 << "dog"
                                                  << "cat cat";
    QTest::newRow("by nothing") << "a-b-c" << 0 << 0 << false << "-" << 0 << ""
                                << "abc";
}

void tst_TextFind::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, inSelection);
    QFETCH(QString, search);
    QFETCH(int, flags);
    QFETCH(QString, replacement);
    QFETCH(QString, result);

    FOLTextEdit editor;
    editor.setTextDocument(freeDocument(text));
    // The selection is set in every row, but it bounds the replacing just in those with
    // inSelection.
    select(editor, start, end);
    editor.replaceAll(search, inSelection, Flags(flags), replacement);
    QCOMPARE(editor.toPlainText(), result);
}

// Checks that the replacements are undone together and stay apart from the typing before them, in
// both directions.
void tst_TextFind::replaceAllIsOneUndoStepAfterTheEarlierOnes()
{
    FOLTextEdit editor;
    editor.setTextDocument(freeDocument(QStringLiteral("one cat, two cats")));
    editor.moveCursor(QTextCursor::End);
    // This insertion is the earlier step. The replacing must not merge with it, or the first undo
    // below would take away " and a cat" as well.
    editor.textCursor().insertText(QStringLiteral(" and a cat"));
    const int steps = editor.document()->availableUndoSteps();

    editor.replaceAll(QStringLiteral("cat"), false, Flags(), QStringLiteral("dog"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("one dog, two dogs and a dog"));
    const int afterReplacing = editor.document()->availableUndoSteps();
    // The count has to grow, but by how much is left open. That the three replacements are one
    // step shows in the single undo() that brings all of them back.
    QVERIFY(afterReplacing > steps);

    editor.undo();
    QCOMPARE(editor.toPlainText(), QStringLiteral("one cat, two cats and a cat"));
    editor.undo();
    QCOMPARE(editor.toPlainText(), QStringLiteral("one cat, two cats"));
    editor.redo();
    editor.redo();
    QCOMPARE(editor.toPlainText(), QStringLiteral("one dog, two dogs and a dog"));

    // Nothing found, nothing to undo.
    editor.replaceAll(QStringLiteral("emu"), false, Flags(), QStringLiteral("dog"));
    QCOMPARE(editor.document()->availableUndoSteps(), afterReplacing);
}

void tst_TextFind::replaceSelectionNeedsASelection()
{
    FOLTextEdit editor;
    editor.setTextDocument(freeDocument(QStringLiteral("a cat")));
    editor.moveCursor(QTextCursor::End);
    // With the cursor at the end and nothing selected, the replacement must not be inserted as if
    // it had been typed.
    editor.replaceSelection(QStringLiteral("dog"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("a cat"));
    select(editor, 2, 5);
    editor.replaceSelection(QStringLiteral("dog"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("a dog"));
}

void tst_TextFind::insertsLinksToItems()
{
    EditorProject project;
    FOLTextEdit editor;
    editor.setIndex(project.linking);
    editor.moveCursor(QTextCursor::End);

    // Nothing selected: the item's title becomes the link text.
    editor.insertLink(project.screenplay);
    QCOMPARE(editor.toPlainText(), QStringLiteral("See the scene or the webScreenplay"));
    QTextCursor probe(editor.document());
    // charFormat() describes the character before the cursor, so two positions before the end it
    // reads a letter inside "Screenplay" and not the edge of the link.
    probe.setPosition(editor.toPlainText().size() - 2);
    QTextCharFormat format = probe.charFormat();
    QVERIFY(format.isAnchor());
    // A link to an item holds the item's identity number as its address, here 4, and the title as
    // the anchor's name.
    QCOMPARE(format.anchorHref(), QStringLiteral("4"));
    QCOMPARE(format.anchorNames(), QStringList{QStringLiteral("Screenplay")});
    // Typing goes on in plain text.
    editor.insertPlainText(QStringLiteral("!"));
    probe.movePosition(QTextCursor::End);
    QVERIFY(!probe.charFormat().isAnchor());

    // A selection becomes the link text, keeping its own formats.
    QTextCursor bold(editor.document());
    bold.setPosition(0);
    bold.setPosition(3, QTextCursor::KeepAnchor);
    QTextCharFormat boldFormat;
    boldFormat.setFontWeight(QFont::Bold);
    // Makes "See" bold before it is linked. The link's format must be merged into the text's own;
    // setting it outright would lose the weight checked below.
    bold.mergeCharFormat(boldFormat);
    select(editor, 0, 3);
    editor.insertLink(project.scene);
    probe.setPosition(2);
    QCOMPARE(probe.charFormat().anchorHref(), QStringLiteral("3"));
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(editor.toPlainText(), QStringLiteral("See the scene or the webScreenplay!"));

    // Links are made to project items only.
    const QString before = editor.toHtml();
    QStringListModel other({QStringLiteral("x")});
    // A valid index, but of another model. The next call passes an invalid one; both must be
    // refused.
    editor.insertLink(other.index(0));
    editor.insertLink(QModelIndex());
    QCOMPARE(editor.toHtml(), before);
}

void tst_TextFind::linksFromMenuActions()
{
    EditorProject project;
    FOLTextEdit editor;
    editor.setIndex(project.scene);
    editor.moveCursor(QTextCursor::End);
    const QString before = editor.toPlainText();

    // Acts as a menu entry: the slot takes no arguments, so the target's identity travels in the
    // action's data. The action lives until the lambda returns, which is long enough because
    // trigger() calls the slot directly.
    auto trigger = [&](const QVariant &data) {
        QAction action;
        action.setData(data);
        connect(&action, SIGNAL(triggered()), &editor, SLOT(insertLinkFromAction()));
        action.trigger();
    };
    // QVariant turns a string that is no number into 0, and 0 is the Draft folder's identity. A
    // failed conversion therefore has to be told from a real 0, or this line would add a "Draft"
    // of its own.
    trigger(QStringLiteral("not a number"));
    trigger(4711); // no such item
    trigger(0);    // the Draft folder
    QCOMPARE(editor.toPlainText(), before + QStringLiteral("Draft"));
    trigger(5);
    QCOMPARE(editor.toPlainText(), before + QStringLiteral("DraftLinks"));

    // An editor that shows no item of a project makes no links.
    FOLTextEdit free;
    free.setTextDocument(freeDocument(QStringLiteral("text")));
    QAction action;
    // 3 is an item's number in a project, but this editor shows none, so there is nothing to look
    // it up in and the text stays as it is.
    action.setData(3);
    connect(&action, SIGNAL(triggered()), &free, SLOT(insertLinkFromAction()));
    action.trigger();
    QCOMPARE(free.toPlainText(), QStringLiteral("text"));
}

void tst_TextFind::linksSurviveSaveAndReopen()
{
    EditorProject project;
    {
        // The inner block ends this editor before the project is opened again. The save happens
        // inside it, while the editor still shows the changed text, so it has to include edits in
        // an open document.
        FOLTextEdit editor;
        editor.setIndex(project.scene);
        editor.moveCursor(QTextCursor::End);
        editor.insertPlainText(QStringLiteral(" See "));
        editor.insertLink(project.screenplay);
        QVERIFY(project.model->save(true));
    }

    // Opened without a parent, so the pointer owns the model. The editor below is declared later
    // and is therefore destroyed first, while its model still exists.
    std::unique_ptr<FOLProjectModel> reopened(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(reopened);
    FOLTextEdit editor;
    // The item is looked up again by its identity, since project.scene belongs to the first model
    // and means nothing to this one.
    editor.setIndex(reopened->indexForIdentity(3));
    QCOMPARE(editor.toPlainText(), QStringLiteral("It was a dark and stormy night. See Screenplay"));
    QTextCursor probe(editor.document());
    probe.movePosition(QTextCursor::End);
    // One step back from the end, so that charFormat() reads a letter inside the link.
    probe.movePosition(QTextCursor::Left);
    QVERIFY(probe.charFormat().isAnchor());
    QCOMPARE(probe.charFormat().anchorHref(), QStringLiteral("4"));

    // And it still leads to its item.
    QSignalSpy clicked(&editor, &FOLTextEdit::internalLinkClicked);
    // Calls activateLink by name through Qt's meta-object system, so the link can be followed
    // without a shown window or a mouse click. The address read back from the file is what is
    // passed on.
    QMetaObject::invokeMethod(&editor, "activateLink", Q_ARG(QUrl, QUrl(probe.charFormat().anchorHref())));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().value<QModelIndex>(), reopened->indexForIdentity(4));
}

void tst_TextFind::splitTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("next");

    // Trailing digits are read as a number and counted up, so 9 becomes 10 and may gain a digit.
    QTest::newRow("a number goes up") << "Chapter 9"
                                      << "Chapter 10";
    // A title that does not end in digits gets "-1" appended.
    QTest::newRow("no number") << "Scene"
                               << "Scene-1";
    // The digits are replaced by the number's plain form: 007 is read as 7 and comes out as 8,
    // without its zeros.
    QTest::newRow("leading zeros go") << "Part 007"
                                      << "Part 8";
    QTest::newRow("digits only") << "12"
                                 << "13";
    // Digits count at the title's end alone; the leading 3 is left as it is.
    QTest::newRow("digits inside only") << "3 Kings"
                                        << "3 Kings-1";
    // Twenty nines do not fit even a 64-bit integer. The number then counts as 0, so the next
    // title is "Take 1".
    QTest::newRow("a number too long to count") << "Take 99999999999999999999"
                                                << "Take 1";
    QTest::newRow("empty") << ""
                           << "-1";
}

void tst_TextFind::splitTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, next);

    EditorProject project;
    project.model->setTitle(project.scene, title);
    FOLTextEdit editor;
    editor.setIndex(project.scene);
    editor.moveCursor(QTextCursor::End);
    editor.splitAtSelection();
    // The new item comes directly after the split one, under the same folder. The cursor stood at
    // the end, so no text is moved and the title is all that matters here.
    const QModelIndex added = project.model->index(project.scene.row() + 1, 0, project.draft);
    QCOMPARE(project.model->title(added), next);
}

void tst_TextFind::splitMovesTheRestIntoANewItem()
{
    EditorProject project;
    FOLTextEdit editor;
    editor.setIndex(project.linking);
    const int rows = project.model->rowCount(project.draft);

    // "See the scene or the web": the rest keeps its links.
    QTextCursor cursor = editor.textCursor();
    // Position 4 is just after "See ", so the space stays behind and the new item starts with
    // "the".
    cursor.setPosition(4);
    editor.setTextCursor(cursor);
    editor.splitAtSelection();

    QCOMPARE(editor.toPlainText(), QStringLiteral("See "));
    QCOMPARE(project.model->rowCount(project.draft), rows + 1);
    const QModelIndex added = project.model->index(project.linking.row() + 1, 0, project.draft);
    QCOMPARE(project.model->title(added), QStringLiteral("Links-1"));
    QCOMPARE(project.model->type(added), BinderItemType::Text);
    QVERIFY(project.model->isModified());

    FOLTextEdit other;
    other.setIndex(added);
    QCOMPARE(other.toPlainText(), QStringLiteral("the scene or the web"));
    QTextCursor probe(other.document());
    // Position 2 lies in the link to the scene. Position 19 below lies in the last word, which
    // links to the web: both kinds of address have to survive the move.
    probe.setPosition(2);
    QCOMPARE(probe.charFormat().anchorHref(), QStringLiteral("3"));
    probe.setPosition(19);
    QCOMPARE(probe.charFormat().anchorHref(), QStringLiteral("https://example.org/"));
    QCOMPARE(project.uses(added), 1); // the split itself holds no use
}

void tst_TextFind::splitWithSelectionAsTitle()
{
    EditorProject project;
    project.store(3, QStringLiteral("Part One ends.\nPart Two begins."));
    FOLTextEdit editor;
    editor.setIndex(project.scene);
    // The first paragraph takes 0 to 13 and its break is at 14, so "Part Two" runs from 15 to 23.
    // The split is made at the selection's start.
    select(editor, 15, 23);
    QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("Part Two"));
    editor.splitWithSelectionAsTitle();

    const QModelIndex added = project.model->index(project.scene.row() + 1, 0, project.draft);
    QCOMPARE(project.model->title(added), QStringLiteral("Part Two"));
    // The selected words are copied for the title and not cut: they still open the new item's
    // text, while the old item keeps the paragraph break before them.
    QCOMPARE(editor.toPlainText(), QStringLiteral("Part One ends.\n"));
    FOLTextEdit other;
    other.setIndex(added);
    QCOMPARE(other.toPlainText(), QStringLiteral("Part Two begins."));

    // Without a selection the title is numbered on; a selection across
    // paragraphs gives a title of one line.
    editor.moveCursor(QTextCursor::Start);
    // From the "e" at 9 over the break at 14 into the empty last paragraph. The title has to come
    // out without that break.
    select(editor, 9, 15);
    editor.splitWithSelectionAsTitle();
    const QModelIndex second = project.model->index(project.scene.row() + 1, 0, project.draft);
    QCOMPARE(project.model->title(second), QStringLiteral("ends."));
    editor.moveCursor(QTextCursor::End);
    editor.splitWithSelectionAsTitle();
    // The newest item takes the row right after the scene and pushes those split off earlier
    // further down. "Scene" ends in no number, so "-1" is appended.
    QCOMPARE(project.model->title(project.model->index(project.scene.row() + 1, 0, project.draft)),
             QStringLiteral("Scene-1"));
}

void tst_TextFind::splitKeepsTheParagraphsFormats_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("moved");

    // "Intro." then the heading "Chapter Two" then "Body text."
    QTest::newRow("at a paragraph's start") << 7 << "Chapter Two\nBody text.";
    // The heading starts at 7, so 11 lies after "Chap" and leaves "ter Two" to be moved.
    QTest::newRow("in a paragraph's middle") << 11 << "ter Two\nBody text.";
}

void tst_TextFind::splitKeepsTheParagraphsFormats()
{
    QFETCH(int, at);
    QFETCH(QString, moved);

    EditorProject project;
    project.store(3, QStringLiteral("Intro.\nChapter Two\nBody text."));
    FOLTextEdit editor;
    editor.setIndex(project.scene);
    // Mixes Qt's own block settings with LeftIndentProperty, so that neither kind can be dropped
    // unnoticed.
    QTextBlockFormat heading;
    heading.setAlignment(Qt::AlignHCenter);
    heading.setProperty(LeftIndentProperty, 36.0);
    heading.setBottomMargin(12);
    QTextBlockFormat body;
    body.setTextIndent(18);
    QTextCursor(editor.document()->findBlockByNumber(1)).setBlockFormat(heading);
    QTextCursor(editor.document()->findBlockByNumber(2)).setBlockFormat(body);
    // Read back from the document before the split, so that the comparisons use what the
    // paragraphs really carry.
    const QTextBlockFormat headingFormat = editor.document()->findBlockByNumber(1).blockFormat();
    const QTextBlockFormat bodyFormat = editor.document()->findBlockByNumber(2).blockFormat();

    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(at);
    editor.setTextCursor(cursor);
    // Split at 7, the old text ends in an empty paragraph, whose length is 1 because the block
    // separator counts; the check below skips it. Split at 11, the last paragraph is "Chap" and
    // has to be a heading still.
    editor.splitAtSelection();

    // Both halves of a paragraph split in its middle keep its format.
    if (editor.document()->lastBlock().length() > 1)
        QCOMPARE(editor.document()->lastBlock().blockFormat(), headingFormat);
    FOLTextEdit other;
    other.setIndex(project.model->index(project.scene.row() + 1, 0, project.draft));
    QCOMPARE(other.toPlainText(), moved);
    // A text document begins with one empty block in the default format. The first moved paragraph
    // must not take that format over when its text is put there.
    QCOMPARE(other.document()->firstBlock().blockFormat(), headingFormat);
    QCOMPARE(other.document()->lastBlock().blockFormat(), bodyFormat);
}

void tst_TextFind::splitTakesThePicturesAlong()
{
    EditorProject project;
    FOLTextEdit editor;
    editor.setIndex(project.scene);
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The text holds a picture's name and size alone; the pixels are a resource of the document.
    // Moving the text without the resource would leave a name that leads to nothing.
    editor.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtf-picture-1")), red);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("rtf-picture-1"));
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertImage(picture);
    editor.setTextCursor(cursor);
    // A picture takes one position in the text. One step left puts the cursor before it, so the
    // picture is what the split moves.
    editor.moveCursor(QTextCursor::Left);
    editor.splitAtSelection();

    FOLTextEdit other;
    other.setIndex(project.model->index(project.scene.row() + 1, 0, project.draft));
    QTextCursor probe(other.document());
    probe.setPosition(1);
    QVERIFY(probe.charFormat().isImageFormat());
    // The name is taken from the moved picture and not repeated from above, so the test holds even
    // if the picture gets another name in its new document.
    const QVariant moved = other.document()->resource(QTextDocument::ImageResource,
                                                      QUrl(probe.charFormat().toImageFormat().name()));
    QCOMPARE(moved.value<QImage>().pixelColor(0, 0), QColor(Qt::red));
}

void tst_TextFind::refusedSplitLeavesTheTextAlone()
{
    EditorProject project;
    QVERIFY(project.model->moveToTrash({project.scene}));
    // Moving the item gives it another parent, so its index is fetched again by its identity, 3,
    // and not taken from project.scene.
    const QModelIndex trashed = project.model->indexForIdentity(3);
    const QModelIndex trash = project.model->trashFolderIndex();
    FOLTextEdit editor;
    editor.setIndex(trashed);
    const int rows = project.model->rowCount(trash);
    editor.moveCursor(QTextCursor::Start);
    // An item in the trash cannot be split. With the cursor at the start the whole text would
    // move, so a refusal that came too late would show as an empty editor or as one more row.
    editor.splitAtSelection();
    QCOMPARE(editor.toPlainText(), QStringLiteral("It was a dark and stormy night."));
    QCOMPARE(project.model->rowCount(trash), rows);

    // A document of no project item cannot be split.
    FOLTextEdit free;
    free.setTextDocument(freeDocument(QStringLiteral("free text")));
    free.moveCursor(QTextCursor::Start);
    free.splitAtSelection();
    QCOMPARE(free.toPlainText(), QStringLiteral("free text"));
}

// Creates the QApplication that the widgets need and that freeDocument() uses as the parent of its
// documents.
QTEST_MAIN(tst_TextFind)
#include "tst_textfind.moc"
