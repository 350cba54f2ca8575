/*
 * Exercises FOLTextDocument in two ways. The first tests build real documents around a recording
 * owner and a recording highlighter, then check what the document reports, saves, highlights and
 * keeps in its undo history. The later ones run its static helpers on plain QTextDocuments
 * assembled run by run, and compare the resulting text, formats and character positions. The
 * spelling service is installed globally before the first test and removed after the last, because
 * a document takes its highlighter from that service while it is being constructed.
 */
#include "foldocumentowner.h"
#include "folspellingservice.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include "folapplicationoptions.h"
#include "foloptions.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>

class BinderItem;

namespace {

// Stands in for the editor's highlighter: remembers its checker and the
// paragraphs it was run over.
class FakeHighlighter : public QSyntaxHighlighter
{
public:
    // Passing the document to the base class makes it the highlighter's parent as well, so the
    // document deletes the highlighter and nobody else has to.
    FakeHighlighter(QTextDocument *document, FOLSpellChecker *checker)
        : QSyntaxHighlighter(document), checker(checker)
    {}

    FOLSpellChecker *checker;
    // Block numbers in the order they were highlighted. Ordinary edits add to the list too, so a
    // test clears it just before the call it wants to observe.
    QList<int> highlighted;

protected:
    // Sets no block state, so highlighting one paragraph never makes QSyntaxHighlighter carry on
    // into the next. The list therefore holds just the paragraphs that were asked for.
    void highlightBlock(const QString &) override { highlighted.append(currentBlock().blockNumber()); }
};

class FakeSpelling : public FOLSpellingService
{
public:
    QSyntaxHighlighter *createHighlighter(QTextDocument *document, FOLSpellChecker *checker) override
    {
        // No pointer is kept here: the result belongs to the document through its parent.
        return new FakeHighlighter(document, checker);
    }
    // No test here needs a working checker. The one that looks at a checker gets its pointer from
    // the owner instead.
    FOLSpellChecker *createSpellChecker(QObject *) override { return nullptr; }
};

// Stands in for the project model.
class FakeOwner : public FOLDocumentOwner
{
public:
    // One entry per report, so the size counts notifications and the last entry tells which
    // document sent the latest one.
    QList<FOLTextDocument *> changes;
    // Holds the force argument of each save() call, which lets a test check both how often saving
    // was requested and whether it was forced.
    QList<bool> saves;
    // Null unless a test sets it. It has to be set before the document is constructed, since the
    // highlighter receives its checker at that point.
    FOLSpellChecker *checker = nullptr;

    void documentContentsChanged(FOLTextDocument *document) override { changes.append(document); }
    QModelIndex indexForDocument(const FOLTextDocument *) const override { return QModelIndex(); }
    bool save(bool force) override
    {
        saves.append(force);
        return true;
    }
    FOLSpellChecker *spellChecker() const override { return checker; }
};

// Documents only keep the item and checker pointers; they never look inside.
BinderItem *someItem()
{
    // Static storage gives a non-null address that stays the same for the whole run. The pointer
    // may be stored and compared but not dereferenced, as no BinderItem lives there.
    static int placeholder;
    return reinterpret_cast<BinderItem *>(&placeholder);
}

FOLSpellChecker *someChecker()
{
    // The same address comes back on every call, so a test can compare the highlighter's checker
    // with a second call to this function.
    static int placeholder;
    return reinterpret_cast<FOLSpellChecker *>(&placeholder);
}

// Appends a run with the given extra properties.
void addRun(QTextCursor &cursor, const QString &text, const QMap<int, QVariant> &properties = {})
{
    // Starts from an empty format instead of the cursor's current one, so a run never inherits
    // properties from the run before it. Neighbouring runs with equal formats still merge into one
    // fragment, which is why adjacent runs in these tests differ in at least one property.
    QTextCharFormat format;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        format.setProperty(it.key(), it.value());
    cursor.insertText(text, format);
}

const QMap<int, QVariant> annotation{{AnnotationProperty, true}};
const QMap<int, QVariant> footnote{{FootnoteProperty, true}};

// A number as href makes an internal link to the item with that number; an address makes a web
// link. The anchor properties are inserted last, so they win over equal keys in the extra
// properties.
QMap<int, QVariant> link(const QString &href, const QMap<int, QVariant> &more = {})
{
    QMap<int, QVariant> properties = more;
    properties.insert(QTextFormat::IsAnchor, true);
    properties.insert(QTextFormat::AnchorHref, href);
    return properties;
}

// The text with each run's chosen property shown: [text] for runs that have it.
QString runsWith(const QTextDocument &document, int property)
{
    QString shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            shown += '|';
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment run = it.fragment();
            shown += run.charFormat().hasProperty(property) ? "[" + run.text() + "]" : run.text();
        }
    }
    return shown;
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase() first and
// cleanupTestCase() last. A slot ending in _data fills the table for the slot of the same name,
// which then runs once per row.
class tst_TextDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void freeDocumentReportsNothing();
    void itemDocumentReportsEveryEdit();
    void destroyedWhileInUseSaves_data();
    void destroyedWhileInUseSaves();
    void ownerGoingFirstIsForgotten();
    void highlighterFollowsProjectSpellChecker();
    void editorSettings();

    void paragraphFormats();
    void replaceAll_data();
    void replaceAll();
    void findNextWithProperties();
    void annotations();
    void annotationsToInline();
    void footnotesToEndnotes();
    void replaceCharProperties();
    void internalLinks_data();
    void internalLinks();
    void applyInternalLinks();
    void internalLinkTarget_data();
    void internalLinkTarget();

private:
    // A member, so that it lives as long as the test object and is still there for each document
    // created between installing and removing it.
    FakeSpelling m_spelling;
};

void tst_TextDocument::initTestCase()
{
    // Has to come before the first document is built; a document constructed without a service
    // stays without a highlighter even if one is installed later.
    FOLSpellingService::install(&m_spelling);
}

void tst_TextDocument::cleanupTestCase()
{
    // Takes the global pointer away before the member it points to is destroyed.
    FOLSpellingService::install(nullptr);
}

void tst_TextDocument::freeDocumentReportsNothing()
{
    auto *document = new FOLTextDocument;
    QCOMPARE(document->model(), nullptr);
    QVERIFY(document->spellingHighlighter());
    QCOMPARE(document->spellingHighlighter()->document(), document);
    QTextCursor(document).insertText("text");
    // Called directly, as the signal would do. With no owner to tell, the document also keeps its
    // unchanged flag, although text was inserted.
    document->forwardContentsChanged();
    QVERIFY(document->unchanged());
    // A use count above zero is half of what triggers a save on destruction. Setting it here takes
    // the destructor down that path with no model present.
    document->setUseCount(1);
    delete document; // no model to save: nothing to crash on
}

void tst_TextDocument::itemDocumentReportsEveryEdit()
{
    // Declared before the document, so it is destroyed after it and is still valid while the
    // document's destructor runs.
    FakeOwner owner;
    FOLTextDocument document(nullptr, &owner, someItem());
    // As the project model does after reading the document.
    document.setModified(false);
    connect(&document, &QTextDocument::contentsChanged, &document, &FOLTextDocument::forwardContentsChanged);
    QVERIFY(document.unchanged());

    // One cursor is used for all the insertions. Each text starts where the previous one ended,
    // which lets Qt join them into a single undo step.
    QTextCursor cursor(&document);
    cursor.insertText("one");
    QCOMPARE(owner.changes.size(), 1);
    QVERIFY(!document.unchanged());

    cursor.insertText(" two");
    QCOMPARE(owner.changes.size(), 2);
    QCOMPARE(owner.changes.last(), &document);
    // Reporting leaves the undo stack alone: text added in a row is one step.
    QCOMPARE(document.availableUndoSteps(), 1);

    // The model sets it again after a good write; the next edit is a change.
    document.setUnchanged(true);
    cursor.insertText(" three");
    QCOMPARE(owner.changes.size(), 3);
    QVERIFY(!document.unchanged());
    // One undo removes "one two three" as a whole, since neither the reports nor setUnchanged()
    // split the step. Undo changes the contents as well, so it brings the fourth report.
    document.undo();
    QCOMPARE(document.toPlainText(), QString());
    QCOMPARE(owner.changes.size(), 4);
    QVERIFY(owner.saves.isEmpty());
}

// Saving on destruction takes both a positive use count and an item. The second and third rows
// each drop one of the two and expect no save.
void tst_TextDocument::destroyedWhileInUseSaves_data()
{
    QTest::addColumn<int>("useCount");
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<int>("saves");

    QTest::newRow("in use") << 1 << true << 1;
    QTest::newRow("released") << 0 << true << 0;
    QTest::newRow("without item") << 2 << false << 0;
}

void tst_TextDocument::destroyedWhileInUseSaves()
{
    QFETCH(int, useCount);
    QFETCH(bool, withItem);
    QFETCH(int, saves);
    FakeOwner owner;
    // Created on the heap so that the test decides when the destructor runs and can look at the
    // owner afterwards.
    auto *document = new FOLTextDocument(nullptr, &owner, withItem ? someItem() : nullptr);
    document->setUseCount(useCount);
    delete document;
    QCOMPARE(owner.saves.size(), saves);
    // The list is empty in the rows that expect no save, and first() may not be called on an empty
    // list. Where a save is expected, it must be a forced one.
    if (saves)
        QCOMPARE(owner.saves.first(), true);
}

void tst_TextDocument::ownerGoingFirstIsForgotten()
{
    auto *owner = new FakeOwner;
    FOLTextDocument document(nullptr, owner, someItem());
    // Together with the item this would ask for a save on destruction, so the test does reach the
    // point where a stale owner pointer would be used.
    document.setUseCount(1);
    delete owner;
    QCOMPARE(document.model(), nullptr);
    document.setModified(true);
    // With the owner gone this has to return without reporting, even though the document is marked
    // as modified.
    document.forwardContentsChanged();
    // Destroying the document at the end of this test must not call the owner.
}

void tst_TextDocument::highlighterFollowsProjectSpellChecker()
{
    FakeOwner owner;
    owner.checker = someChecker();
    FOLTextDocument document(nullptr, &owner, someItem());
    // The installed service creates nothing but FakeHighlighter objects, so the static cast holds.
    auto *highlighter = static_cast<FakeHighlighter *>(document.spellingHighlighter());
    QVERIFY(highlighter);
    QCOMPARE(highlighter->checker, someChecker());
    QCOMPARE(highlighter->document(), &document);
    QCOMPARE(highlighter->parent(), &document);

    // Paragraph numbers past the end are passed over.
    QTextCursor(&document).insertText("a\nb\nc");
    // Inserting the three paragraphs has already highlighted them; without clearing, those entries
    // would mix with the ones under test.
    highlighter->highlighted.clear();
    // Both ends are inclusive. The block count is 3 while the last paragraph has number 2, so the
    // request for 1 to 3 yields 1 and 2.
    document.rehighlightBlocks(1, document.blockCount());
    QCOMPARE(highlighter->highlighted, QList<int>({1, 2}));
    highlighter->highlighted.clear();
    // A negative start is tolerated in the same way: of -3 to 0 only paragraph 0 exists.
    document.rehighlightBlocks(-3, 0);
    QCOMPARE(highlighter->highlighted, QList<int>({0}));

    // Without an installed service a document has no highlighter and
    // re-highlighting does nothing.
    FOLSpellingService::install(nullptr);
    FOLTextDocument plain(nullptr, &owner, someItem());
    // Put back before the checks, because a failing QCOMPARE leaves the function at once and later
    // tests would then run without the service. It also shows that the highlighter is decided at
    // construction: installing the service now gives the existing document none.
    FOLSpellingService::install(&m_spelling);
    QCOMPARE(plain.spellingHighlighter(), nullptr);
    plain.rehighlightBlocks(0, 5);
}

void tst_TextDocument::editorSettings()
{
    FOLOptions *options = applicationOptions();
    // The signal arrives through the event loop, not during the setter call, so every change below
    // is followed by its own wait() before the documents are inspected.
    QSignalSpy groups(options, &FOLSettings::groupsChanged);
    FOLTextDocument document;
    QTextCursor(&document).insertText("typed");
    QVERIFY(document.isUndoAvailable());
    FakeOwner owner;
    FOLTextDocument itemDocument(nullptr, &owner, someItem());
    itemDocument.setModified(false);
    // Listens to the modified flag instead of the contents. If applying a margin were to mark the
    // document as modified, even briefly, the owner would receive a report and the check at the
    // end would fail.
    connect(&itemDocument, &QTextDocument::modificationChanged, &itemDocument,
            &FOLTextDocument::forwardContentsChanged);

    // Another group leaves the document alone.
    options->setValueAndNotify(QStringLiteral("Corkboard/someValue"), 3);
    QVERIFY(groups.wait());
    QVERIFY(document.isUndoAvailable());

    // A change of the editing group that leaves the margin keeps every undo step as it was.
    QTextCursor(&document).insertText(" more");
    const int steps = document.availableUndoSteps();
    QVERIFY(steps > 0);
    options->setInt(FOLSettings::CursorWidth, 4);
    QVERIFY(groups.wait());
    QCOMPARE(document.documentLayout()->property("cursorWidth").toInt(), 4);
    QCOMPARE(document.availableUndoSteps(), steps);

    // A new margin keeps the history too, and is no step of it: Undo takes
    // back the writer's last edit, and the text stays at the new margin.
    options->setReal(FOLSettings::TextMargin, 33.0);
    QVERIFY(groups.wait());
    QCOMPARE(document.documentMargin(), 33.0);
    QVERIFY(document.isUndoRedoEnabled());
    QCOMPARE(document.availableUndoSteps(), steps);
    document.undo();
    QCOMPARE(document.toPlainText(), QStringLiteral("typed"));
    QCOMPARE(document.documentMargin(), 33.0);
    // The margin is held both as a document property and in the root frame's format. The frame
    // format is the part that undo could roll back, so it is checked separately after each kind of
    // undo.
    QCOMPARE(document.rootFrame()->frameFormat().margin(), 33.0);
    // Going back to the very first step makes sure that no older entry in the history still
    // carries the former margin.
    while (document.isUndoAvailable())
        document.undo();
    QCOMPARE(document.toPlainText(), QString());
    QCOMPARE(document.rootFrame()->frameFormat().margin(), 33.0);
    document.redo();
    QCOMPARE(document.toPlainText(), QStringLiteral("typed"));
    // A new margin is not a change of the text.
    QCOMPARE(itemDocument.documentMargin(), 33.0);
    QVERIFY(owner.changes.isEmpty());
    QVERIFY(!itemDocument.isModified());

    // New documents start with the current settings.
    FOLTextDocument later;
    // Built after the change, so no notification reaches it; the value must have been read from
    // the options during construction.
    QCOMPARE(later.documentMargin(), 33.0);
}

void tst_TextDocument::paragraphFormats()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    addRun(cursor, "first", {{QTextFormat::FontWeight, int(QFont::Bold)}});
    addRun(cursor, " rest");
    // Leaves paragraph 1 empty. It exists but has no run, which is a different case from paragraph
    // 5, which does not exist; both must give an empty character format.
    cursor.insertBlock();

    QCOMPARE(FOLTextDocument::charFormatAt(&document, 0).fontWeight(), int(QFont::Bold));
    QVERIFY(FOLTextDocument::charFormatAt(&document, 1).properties().isEmpty()); // no run
    QVERIFY(FOLTextDocument::charFormatAt(&document, 5).properties().isEmpty());
    QVERIFY(FOLTextDocument::blockFormatAt(&document, 5).properties().isEmpty());

    QTextCharFormat italic;
    italic.setFontItalic(true);
    FOLTextDocument::setCharFormatAt(&document, 0, italic);
    const QTextCharFormat first = FOLTextDocument::charFormatAt(&document, 0);
    QVERIFY(first.fontItalic());
    QVERIFY(!first.hasProperty(QTextFormat::FontWeight)); // replaced, not merged
    // Only the first run is reformatted. Had the whole paragraph become italic, both runs would
    // have equal formats and merge into a single fragment, "first rest".
    QCOMPARE(document.firstBlock().begin().fragment().text(), QString("first"));

    // The empty paragraph has no run to format.
    FOLTextDocument::setCharFormatAt(&document, 1, italic);
    QVERIFY(FOLTextDocument::charFormatAt(&document, 1).properties().isEmpty());

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    FOLTextDocument::setBlockFormatAt(&document, 1, centred);
    // A paragraph number past the end is ignored. The block count below confirms that no
    // paragraphs are added to reach it.
    FOLTextDocument::setBlockFormatAt(&document, 7, QTextBlockFormat());
    QCOMPARE(FOLTextDocument::blockFormatAt(&document, 1).alignment(), Qt::AlignCenter);
    QCOMPARE(document.blockCount(), 2);
}

void tst_TextDocument::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");

    QTest::newRow("every occurrence") << "cat sat, cat."
                                      << "cat"
                                      << "dog"
                                      << "dog sat, dog.";
    QTest::newRow("case-sensitive") << "Cat cat"
                                    << "cat"
                                    << "dog"
                                    << "Cat dog";
    // The search has to go on behind the inserted text. Starting again inside it would find the
    // "a" of "aa" and never come to an end.
    QTest::newRow("replacement holds the text once") << "a b a"
                                                     << "a"
                                                     << "aa"
                                                     << "aa b aa";
    // An empty search text matches at every position, so it has to be treated as nothing to
    // replace.
    QTest::newRow("empty text to find") << "abc"
                                        << ""
                                        << "x"
                                        << "abc";
    QTest::newRow("removal") << "a-b-c"
                             << "-"
                             << ""
                             << "abc";
}

void tst_TextDocument::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QTextDocument document(text);
    FOLTextDocument::replaceAll(&document, find, replacement);
    QCOMPARE(document.toPlainText(), result);
}

void tst_TextDocument::findNextWithProperties()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    addRun(cursor, "plain ");
    addRun(cursor, "bold", {{QTextFormat::FontWeight, int(QFont::Bold)}});
    addRun(cursor, " mid ");
    // Has the same property as the wanted format but another value, so a search that only tested
    // for the property would stop here.
    addRun(cursor, "light", {{QTextFormat::FontWeight, int(QFont::Light)}});
    cursor.insertBlock();
    addRun(cursor, "again", {{QTextFormat::FontWeight, int(QFont::Bold)}});

    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCursor found = FOLTextDocument::findNextWithProperties(bold, QTextCursor(&document));
    QCOMPARE(found.selectedText(), QString("bold"));
    // Passing the previous result continues behind its selection. When nothing is left, the result
    // is a null cursor, which ends a search loop.
    found = FOLTextDocument::findNextWithProperties(bold, found);
    QCOMPARE(found.selectedText(), QString("again"));
    QVERIFY(FOLTextDocument::findNextWithProperties(bold, found).isNull());

    // A run that started before the cursor is not found again.
    QTextCursor inside(&document);
    // "plain " fills positions 0 to 5 and "bold" starts at 6, so position 8 lies inside the bold
    // run.
    inside.setPosition(8);
    QCOMPARE(FOLTextDocument::findNextWithProperties(bold, inside).selectedText(), QString("again"));

    // A property the run lacks counts as different; no properties match any run.
    QTextCharFormat italic;
    // Setting italic to false still stores the property. The runs here have no italic property at
    // all, so none of them matches.
    italic.setFontItalic(false);
    QVERIFY(FOLTextDocument::findNextWithProperties(italic, QTextCursor(&document)).isNull());
    QCOMPARE(
        FOLTextDocument::findNextWithProperties(QTextCharFormat(), QTextCursor(&document)).selectedText(),
        QString("plain "));
}

void tst_TextDocument::annotations()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    addRun(cursor, "a ");
    addRun(cursor, "one", annotation);
    // Touches the annotation before it but differs in format. The two are listed as separate
    // texts, one per run, and not joined.
    addRun(cursor, "two", {{AnnotationProperty, true}, {QTextFormat::FontItalic, true}});
    addRun(cursor, " b ");
    addRun(cursor, "three", annotation);
    cursor.insertBlock();
    addRun(cursor, "four", annotation);

    QCOMPARE(FOLTextDocument::annotationTexts(&document), QStringList({"one", "two", "three", "four"}));
    FOLTextDocument::removeAnnotations(&document);
    // Both spaces around the removed text stay, hence the two between "a" and "b". The second
    // paragraph remains as an empty one.
    QCOMPARE(document.toPlainText(), QString("a  b \n"));
    QVERIFY(FOLTextDocument::annotationTexts(&document).isEmpty());
}

void tst_TextDocument::annotationsToInline()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    addRun(cursor, "Before ");
    addRun(cursor, "note ", annotation);
    // Directly follows another annotation run. Unlike the list of annotation texts, the conversion
    // treats the stretch as one note with a single pair of brackets: "[note bold]".
    addRun(cursor, "bold", {{AnnotationProperty, true}, {QTextFormat::FontWeight, int(QFont::Bold)}});
    addRun(cursor, " middle ");
    addRun(cursor, "second", annotation);
    addRun(cursor, " after.");
    cursor.insertBlock();
    addRun(cursor, "end", annotation);

    FOLTextDocument::convertAnnotationsToInline(&document);
    QCOMPARE(document.toPlainText(), QString("Before [note bold] middle [second] after.\n[end]"));
    QVERIFY(FOLTextDocument::annotationTexts(&document).isEmpty());

    const auto colorAt = [&](int position) {
        QTextCursor at(&document);
        // A cursor's charFormat() describes the character before it, so the position is moved one
        // further to read the character at the given index.
        at.setPosition(position + 1);
        return at.charFormat().foreground().color();
    };
    const QString text = document.toPlainText();
    for (const char *piece : {"[note", "bold]", "[second]", "[end]"}) {
        const int start = text.indexOf(piece);
        QVERIFY(start >= 0);
        // Goes character by character so that the brackets are covered too; they must be as red as
        // the text they enclose.
        for (int i = start; i < start + int(qstrlen(piece)); ++i)
            QCOMPARE(colorAt(i), QColor(Qt::red));
    }
    QVERIFY(!document.find("middle").charFormat().hasProperty(QTextFormat::ForegroundBrush));
    // The colour is added to the run's own format, so bold text in a note stays bold.
    QCOMPARE(document.find("bold").charFormat().fontWeight(), int(QFont::Bold));
}

void tst_TextDocument::footnotesToEndnotes()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    addRun(cursor, "One");
    addRun(cursor, "first note", footnote);
    addRun(cursor, " two");
    addRun(cursor, "second ", footnote);
    // Belongs to the same footnote as the run before it: a stretch of adjacent footnote runs gives
    // one note and one number, whatever their other formatting.
    addRun(cursor, "in two runs", {{FootnoteProperty, true}, {QTextFormat::FontItalic, true}});
    cursor.insertBlock();
    addRun(cursor, "three");
    addRun(cursor, "third", footnote);

    // Numbering starts at the given 4 and runs on across paragraphs. Each stretch is cut out and
    // returned, and its number takes its place, so three notes become 4, 5 and 6.
    const QList<QTextDocumentFragment> notes = FOLTextDocument::convertFootnotesToEndnotes(&document, 4);
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.at(0).toPlainText(), QString("first note"));
    QCOMPARE(notes.at(1).toPlainText(), QString("second in two runs"));
    QCOMPARE(notes.at(2).toPlainText(), QString("third"));
    // The notes come back as fragments with their character formatting, not as bare text.
    QVERIFY(notes.at(1).toHtml().contains("italic"));
    QCOMPARE(document.toPlainText(), QString("One4 two5\nthree6"));

    // Each number is superscript in the footnote's own format, its mark
    // included (the compile clears it), and known by its number (plain text
    // brackets it).
    for (const char *number : {"4", "5", "6"}) {
        const QTextCharFormat format = document.find(number).charFormat();
        QCOMPARE(format.verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QVERIFY(format.boolProperty(FootnoteProperty));
        QCOMPARE(format.intProperty(NoteNumberProperty), QByteArray(number).toInt());
    }
    // The number of a stretch takes the format of its last run.
    QVERIFY(document.find("5").charFormat().fontItalic());
}

void tst_TextDocument::replaceCharProperties()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    addRun(cursor, "plain ");
    addRun(cursor, "italic", {{QTextFormat::FontItalic, true}});
    addRun(cursor, " and ");
    addRun(cursor, "bold italic",
           {{QTextFormat::FontItalic, true}, {QTextFormat::FontWeight, int(QFont::Bold)}});

    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    FOLTextDocument::replaceCharProperties(&document, italic, underline);

    // No brackets at all means the italic property was removed, not merely set to false. Runs that
    // did not match keep their format and gain no underline.
    QCOMPARE(runsWith(document, QTextFormat::FontItalic), QString("plain italic and bold italic"));
    QCOMPARE(runsWith(document, QTextFormat::TextUnderlineStyle),
             QString("plain [italic] and [bold italic]"));
    // Only the properties named in the two formats are touched; bold in the same run survives.
    QCOMPARE(document.find("bold").charFormat().fontWeight(), int(QFont::Bold));
}

void tst_TextDocument::internalLinks_data()
{
    QTest::addColumn<QString>("layout");
    // Flat triples of start, end and item number, with the end exclusive: {0, 2, 7} means that
    // characters 0 and 1 link to item 7.
    QTest::addColumn<QList<int>>("ranges");

    // Each character of the layout is one run: digits link to that item,
    // "w" is a web link, "i" is italic text linking to item 7, "." is text.
    QTest::newRow("one link per paragraph") << "7.|7" << QList<int>{0, 1, 7, 3, 4, 7};
    // The two runs differ in format but share their target, so they form one range from 0 to 2.
    // The row with two items shows that a change of target does split it.
    QTest::newRow("adjacent runs to one item") << "7i" << QList<int>{0, 2, 7};
    QTest::newRow("interrupted by text") << "7.7" << QList<int>{0, 1, 7, 2, 3, 7};
    QTest::newRow("adjacent runs to two items") << "78" << QList<int>{0, 1, 7, 1, 2, 8};
    QTest::newRow("web links are not collected") << "w7w" << QList<int>{1, 2, 7};
}

void tst_TextDocument::internalLinks()
{
    QFETCH(QString, layout);
    QFETCH(QList<int>, ranges);
    QTextDocument document;
    QTextCursor cursor(&document);
    for (const QChar c : layout) {
        if (c == '|')
            cursor.insertBlock();
        else if (c == '.')
            addRun(cursor, "x");
        else if (c == 'w')
            addRun(cursor, "x", link("https://example.org"));
        else if (c == 'i')
            addRun(cursor, "x", link("7", {{QTextFormat::FontItalic, true}}));
        else
            addRun(cursor, "x", link(QString(c)));
    }
    FOLTextDocument::LinkMap expected;
    for (int i = 0; i + 2 < ranges.size(); i += 3)
        expected.insert(qMakePair(ranges.at(i), ranges.at(i + 1)), ranges.at(i + 2));
    FOLTextDocument::LinkMap links;
    FOLTextDocument::collectInternalLinks(&document, links);
    QCOMPARE(links, expected);
}

void tst_TextDocument::applyInternalLinks()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    addRun(cursor, "see ");
    addRun(cursor, "web", link("https://example.org"));
    addRun(cursor, " and ");
    addRun(cursor, "old", link("9"));
    addRun(cursor, " chapter two", {{QTextFormat::FontItalic, true}});

    FOLTextDocument::LinkMap links;
    // The text is "see web and old chapter two", 27 characters long. "chapter" covers 16 to 22 and
    // "two" covers 24 to 26, so with exclusive ends the ranges are 16-23 and 24-27.
    links.insert(qMakePair(16, 23), 42);
    links.insert(qMakePair(24, 27), 3);
    // Ranges of a damaged or stale file that leave the text are left out.
    links.insert(qMakePair(25, 5000), 5);
    links.insert(qMakePair(-9, 2), 4);
    // An empty range inside "web". It has no character to link and must not disturb the web link
    // around it.
    links.insert(qMakePair(6, 6), 8);
    FOLTextDocument::applyInternalLinks(&document, links);

    // Stale internal links go; web links are kept, they are in no map.
    QVERIFY(!document.find("old").charFormat().isAnchor());
    QVERIFY(!document.find("see").charFormat().isAnchor());
    QCOMPARE(document.find("web").charFormat().anchorHref(), QString("https://example.org"));
    QCOMPARE(FOLTextDocument::internalLinkTarget(document.find("chapter").charFormat()), 42);
    QVERIFY(document.find("chapter").charFormat().fontItalic());
    QCOMPARE(FOLTextDocument::internalLinkTarget(document.find("two").charFormat()), 3);
    FOLTextDocument::LinkMap applied;
    FOLTextDocument::collectInternalLinks(&document, applied);
    // Reading the links back finds just the two valid ranges, so the three bad entries were
    // dropped whole and not cut to fit the text.
    QCOMPARE(applied.size(), 2);

    // Unlike applying a map, this takes web links away as well, and it clears the address along
    // with the anchor flag. Other formatting stays.
    FOLTextDocument::removeLinks(&document);
    FOLTextDocument::LinkMap none;
    FOLTextDocument::collectInternalLinks(&document, none);
    QVERIFY(none.isEmpty());
    QVERIFY(!document.find("web").charFormat().isAnchor());
    QVERIFY(!document.find("chapter").charFormat().hasProperty(QTextFormat::AnchorHref));
    QVERIFY(document.find("chapter").charFormat().fontItalic());
}

// A target is an anchor whose address consists of digits only and fits an int; everything else
// gives -1. The signed row matters because an ordinary number conversion would accept the minus
// sign.
void tst_TextDocument::internalLinkTarget_data()
{
    QTest::addColumn<bool>("anchor");
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("target");

    QTest::newRow("item 42") << true << "42" << 42;
    QTest::newRow("web address") << true << "https://example.org/42" << -1;
    QTest::newRow("not an anchor") << false << "42" << -1;
    QTest::newRow("signed number") << true << "-42" << -1;
    QTest::newRow("spaces") << true << " 42" << -1;
    QTest::newRow("empty") << true << "" << -1;
    QTest::newRow("too large") << true << "99999999999999" << -1;
}

void tst_TextDocument::internalLinkTarget()
{
    QFETCH(bool, anchor);
    QFETCH(QString, href);
    QFETCH(int, target);
    QTextCharFormat format;
    // The anchor flag and the address are independent properties, so a format can have an address
    // without being an anchor. One row relies on this.
    format.setAnchor(anchor);
    format.setAnchorHref(href);
    QCOMPARE(FOLTextDocument::internalLinkTarget(format), target);
}

// Supplies main() with the application object that the waits for settings signals need. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_TextDocument)
#include "tst_textdocument.moc"
