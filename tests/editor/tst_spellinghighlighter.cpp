/*
 * Checks which words the spelling highlighter underlines in text documents, and that those
 * underlines stay out of the document itself. Each case feeds text to a document, reads the
 * highlighter's formats back with marks(), and compares them with the places marksOf() finds for
 * the expected words. Some cases use a bare QTextDocument with a checker shared by the whole run;
 * others go through a project model, whose own checker serves its documents. The spelling service
 * has to be installed before a checker is made and is taken out after the shared one is gone.
 */
#include "folapplicationoptions.h"
#include "foleditorspellingservice.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folspellchecker.h"
#include "folspellinghighlighter.h"
#include "foltextdocument.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <memory>

namespace {

// An underlined stretch: paragraph number, position in it, length.
struct Mark
{
    // Counted from 0, as QTextBlock::blockNumber() does. Start and length count UTF-16 units, the
    // units of QString and QTextLayout.
    int block;
    int start;
    int length;
    bool operator==(const Mark &other) const
    {
        return block == other.block && start == other.start && length == other.length;
    }
};

// Qt Test finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Mark. Qt Test frees the result with delete[], hence qstrdup. Mark {1, 4, 5}
// reads "paragraph 1 from 4, 5 characters".
char *toString(const Mark &mark)
{
    return qstrdup(QByteArray("paragraph " + QByteArray::number(mark.block) + " from " +
                              QByteArray::number(mark.start) + ", " + QByteArray::number(mark.length) +
                              " characters")
                       .constData());
}

// What the highlighter put on the document's paragraphs. Every mark must be
// the red spell-check underline and nothing more: any other format shows as
// a mark at paragraph -1.
QList<Mark> marks(const QTextDocument *document)
{
    // A syntax highlighter leaves its formats in the block's layout, not in the characters' own
    // formats, so the layout is the place to look.
    QList<Mark> list;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            // Qt keeps a plain "underline" flag beside the style: off here.
            const bool underline = range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline &&
                                   range.format.underlineColor() == QColor(Qt::red) &&
                                   !range.format.fontUnderline() && range.format.properties().size() == 3;
            // The three properties are the style, the colour and the plain flag, stored as false.
            // A fourth, say a background, gives paragraph -1, which marksOf() never produces, so
            // the comparison fails and shows where the range is.
            list.append({underline ? block.blockNumber() : -1, range.start, range.length});
        }
    }
    return list;
}

// Where the words lie in the document's paragraphs, in order.
QList<Mark> marksOf(const QTextDocument *document, const QStringList &words)
{
    // The search only moves forward, so the words must be given in text order. A word given twice
    // matches two successive places. For "Zenthe slept.\nVorlak woke." and {"Zenthe", "Vorlak"}
    // the result is {0, 0, 6}, {1, 0, 6}.
    QList<Mark> list;
    QTextBlock block = document->begin();
    int from = 0;
    for (const QString &word : words) {
        while (block.isValid() && block.text().indexOf(word, from) < 0) {
            block = block.next();
            // The offset belongs to the paragraph just left; kept, it would skip the start of the
            // next one.
            from = 0;
        }
        // One word that can't be found empties the whole list, so a partial list never comes back.
        if (!block.isValid())
            return {};
        const int start = block.text().indexOf(word, from);
        list.append({block.blockNumber(), start, int(word.size())});
        // Searching on from the end of this word keeps the next one from matching inside it.
        from = start + word.size();
    }
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Mark)

// The red underline under misspelt words, in documents of a project.
class tst_SpellingHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void underlinesExactlyTheMisspeltWords_data();
    void underlinesExactlyTheMisspeltWords();
    void followsEditsAsTheWriterTypes();
    void listAndSwitchChangesReachEveryDocumentOfTheProject();
    void rehighlightingChangesNoDocument();
    void documentsWithoutACheckerShowNothing();
    void underlinesNeverReachTheSavedText();
    void documentsReadFromTheProjectAreUnderlinedAtOnce();

private:
    FOLEditorSpellingService m_service;
    // One folder serves the whole run, so a project written by one case is still there for the
    // next; QTemporaryDir removes it at the end.
    QTemporaryDir m_folder;
    std::unique_ptr<FOLSpellChecker> m_checker;
};

void tst_SpellingHighlighter::initTestCase()
{
    // The service is a member of the test object, so it outlives every case. It goes in before the
    // first checker is made.
    FOLSpellingService::install(&m_service);
    m_checker = std::make_unique<FOLSpellChecker>();
}

void tst_SpellingHighlighter::cleanupTestCase()
{
    // The reverse of initTestCase(): the checker goes while the service is still installed.
    m_checker.reset();
    FOLSpellingService::install(nullptr);
}

void tst_SpellingHighlighter::init()
{
    // Runs before each case and each data row. A failed check leaves its case at once, perhaps
    // with as-you-type checking still switched off; the reset keeps that from reaching the next
    // case.
    applicationOptions()->reset();
    QCoreApplication::processEvents();
}

void tst_SpellingHighlighter::underlinesExactlyTheMisspeltWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("misspelt");

    QTest::newRow("no misspelt word") << "It was a dark and stormy night.\nThe rain fell." << QStringList();
    QTest::newRow("one word in the second paragraph")
        << "It was a dark night.\nThe rainn fell." << QStringList({"rainn"});
    // The empty paragraph counts too: the marks are {0, 0, 5}, {2, 2, 5} and {2, 14, 6}.
    QTest::newRow("several words in several paragraphs")
        << "Thiss one.\n\nA secnd and a thirdd.\nfine" << QStringList({"Thiss", "secnd", "thirdd"});
    // Each emoji takes two UTF-16 units, so "wrongg" starts at 5, not 3, and "stormmy" at 13,
    // after the opening quote. Counting whole characters would shift both marks.
    QTest::newRow("after characters beyond the basic plane")
        << "😀😀 wrongg “stormmy” night" << QStringList({"wrongg", "stormmy"});
    // The apostrophe is part of the word: one mark of six characters from 6, not one for "wonn"
    // alone.
    QTest::newRow("typographic apostrophes") << "don’t wonn’t" << QStringList({"wonn’t"});
}

void tst_SpellingHighlighter::underlinesExactlyTheMisspeltWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, misspelt);
    QTextDocument document;
    document.setPlainText(text);
    auto *highlighter = new FOLSpellingHighlighter(&document);
    highlighter->setSpellChecker(m_checker.get());
    // Qt highlights a document handed to it once control is back in the event loop.
    highlighter->setDocument(&document);
    QCoreApplication::processEvents();
    const QList<Mark> expected = marksOf(&document, misspelt);
    // Guards the next comparison: a mistyped word in a row would give an empty list, which would
    // match a document without any underline.
    QCOMPARE(expected.size(), misspelt.size());
    QCOMPARE(marks(&document), expected);
}

void tst_SpellingHighlighter::followsEditsAsTheWriterTypes()
{
    QTextDocument document;
    document.documentLayout(); // as an editor showing it does: edits are then reported
    document.setPlainText(QStringLiteral("The rainn fell.\nAll night."));
    auto *highlighter = new FOLSpellingHighlighter(&document);
    highlighter->setSpellChecker(m_checker.get());
    highlighter->setDocument(&document);
    // Only this first pass has to be waited for. The later checks compare directly, so an edit
    // must have its marks updated by the time the cursor call returns.
    QTRY_COMPARE(marks(&document), marksOf(&document, {"rainn"}));

    // Mending the word takes its underline away; the paragraph keeps none.
    QTextCursor cursor(&document);
    // Finds 7, the first "n" of the pair in "rainn"; deleting it leaves "rain".
    cursor.setPosition(document.toPlainText().indexOf(QStringLiteral("nn")));
    cursor.deleteChar();
    QCOMPARE(marks(&document), QList<Mark>());

    // A misspelt word typed into the other paragraph is underlined.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Stormmy"));
    QCOMPARE(marks(&document), marksOf(&document, {"Stormmy"}));
    // A new paragraph split from a misspelt one takes its underline along.
    cursor.setPosition(document.toPlainText().indexOf(QStringLiteral("All")));
    cursor.insertBlock();
    QCOMPARE(marks(&document), marksOf(&document, {"Stormmy"}));
    // marksOf() finds the word wherever it stands, so the paragraph is checked apart: the split
    // leaves paragraph 1 empty and moves the text to 2. With no marks, value(0) yields a default
    // Mark instead of reading past the end.
    QCOMPARE(marks(&document).value(0).block, 2);
}

void tst_SpellingHighlighter::listAndSwitchChangesReachEveryDocumentOfTheProject()
{
    FOLProjectModel model(m_folder.filePath(QStringLiteral("Novel.folia")), nullptr);
    model.setUpProject();
    QVERIFY(model.spellChecker());
    const QModelIndex draft = model.draftFolderIndex();
    // The new project's draft already has a text in row 0; this adds row 1 beside it.
    QVERIFY(model.insertRows(1, 1, draft));
    FOLTextDocument *first = model.textDocument(model.index(0, 0, draft));
    FOLTextDocument *second = model.textDocument(model.index(1, 0, draft));
    QVERIFY(first && second && first != second);
    first->setPlainText(QStringLiteral("Vorlak met Zenthe."));
    second->setPlainText(QStringLiteral("Zenthe slept.\nVorlak woke."));
    QCOMPARE(marks(first), marksOf(first, {"Vorlak", "Zenthe"}));
    QCOMPARE(marks(second), marksOf(second, {"Zenthe", "Vorlak"}));

    // "Check spelling as you type" off: every underline goes at once.
    applicationOptions()->setBool(FOLSettings::CheckSpellingInNewProjects, false);
    // The option reaches the checker with a delay, hence the wait. Once the checker reports itself
    // off, the underlines must already be gone, so the next checks don't wait.
    QTRY_VERIFY(!model.spellChecker()->isEnabled());
    QCOMPARE(marks(first), QList<Mark>());
    QCOMPARE(marks(second), QList<Mark>());
    // Typing while it is off underlines nothing.
    QTextCursor(first).insertText(QStringLiteral("Qwertz "));
    QCOMPARE(marks(first), QList<Mark>());
    applicationOptions()->setBool(FOLSettings::CheckSpellingInNewProjects, true);
    QTRY_VERIFY(model.spellChecker()->isEnabled());
    // "Qwertz" was typed while checking was off, so switching it on has to check the whole text
    // again, not just bring the old marks back.
    QCOMPARE(marks(first), marksOf(first, {"Qwertz", "Vorlak", "Zenthe"}));
    QCOMPARE(marks(second), marksOf(second, {"Zenthe", "Vorlak"}));

    // Ignoring a word in one document takes it from both; so does learning.
    model.spellChecker()->ignoreWord(QStringLiteral("Zenthe"));
    QCOMPARE(marks(first), marksOf(first, {"Qwertz", "Vorlak"}));
    QCOMPARE(marks(second), marksOf(second, {"Vorlak"}));
    model.spellChecker()->learnWord(QStringLiteral("Vorlak"));
    QCOMPARE(marks(first), marksOf(first, {"Qwertz"}));
    QCOMPARE(marks(second), QList<Mark>());
    // Clearing the ignored words brings theirs back.
    model.spellChecker()->clearSession();
    // Only the ignored word returns; "Vorlak" was learnt, and clearing the session leaves it
    // accepted.
    QCOMPARE(marks(second), marksOf(second, {"Zenthe"}));

    // Each document taken with textDocument() is given back while the model still exists.
    model.releaseDocument(first);
    model.releaseDocument(second);
}

// Ignore, Learn and the switch change the underline of every open text; none
// of them is an edit: no text is to be written again, the project has
// nothing to save. A real edit afterwards still counts.
void tst_SpellingHighlighter::rehighlightingChangesNoDocument()
{
    const QString path = m_folder.filePath(QStringLiteral("Stored.folia"));
    FOLProjectFolderFormat format;
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const QStringList texts{"Quelbrin met Tarvosh.", "Tarvosh slept.\nQuelbrin woke."};
        for (int row = 0; row < 2; ++row) {
            FOLTextDocument *document = model->textDocument(model->index(row, 0, draft));
            QVERIFY(document);
            QTextCursor(document).insertText(texts.at(row));
            model->releaseDocument(document);
        }
        // The first model ends with this block, so the one opened below reads its texts from the
        // disk and starts with nothing changed.
        QVERIFY(model->save(true));
    }
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(model->spellChecker() && model->spellChecker()->isEnabled());
    const QModelIndex draft = model->draftFolderIndex();
    FOLTextDocument *first = model->textDocument(model->index(0, 0, draft));
    FOLTextDocument *second = model->textDocument(model->index(1, 0, draft));
    QVERIFY(first && second);
    QCOMPARE(marks(second), marksOf(second, {"Tarvosh", "Quelbrin"}));
    QCoreApplication::processEvents();
    // The starting point for the checks below: a change seen later comes from the spelling calls,
    // not from opening the project.
    QVERIFY(!model->isModified());

    const auto untouched = [&] {
        // Lets notices still in the queue arrive first; a late one could otherwise mark a text or
        // start an autosave after the look.
        QCoreApplication::processEvents();
        return first->unchanged() && second->unchanged() && !model->isModified() &&
               !model->isAutosavePending();
    };
    model->spellChecker()->ignoreWord(QStringLiteral("Tarvosh"));
    QCOMPARE(marks(second), marksOf(second, {"Quelbrin"}));
    QVERIFY(untouched());
    model->spellChecker()->learnWord(QStringLiteral("Quelbrin"));
    QCOMPARE(marks(second), QList<Mark>());
    QVERIFY(untouched());
    model->spellChecker()->clearSession();
    QCOMPARE(marks(second), marksOf(second, {"Tarvosh"}));
    QVERIFY(untouched());
    applicationOptions()->setBool(FOLSettings::CheckSpellingInNewProjects, false);
    QTRY_VERIFY(!model->spellChecker()->isEnabled());
    QCOMPARE(marks(second), QList<Mark>());
    QVERIFY(untouched());
    applicationOptions()->setBool(FOLSettings::CheckSpellingInNewProjects, true);
    QTRY_VERIFY(model->spellChecker()->isEnabled());
    QCOMPARE(marks(second), marksOf(second, {"Tarvosh"}));
    QVERIFY(untouched());

    QTextCursor(first).insertText(QStringLiteral("Then "));
    // Shows that the flags tested by untouched() do turn on an edit, and for the edited text
    // alone.
    QVERIFY(!first->unchanged());
    QVERIFY(second->unchanged());
    QVERIFY(model->isModified());
    model->releaseDocument(first);
    model->releaseDocument(second);
}

void tst_SpellingHighlighter::documentsWithoutACheckerShowNothing()
{
    // A document outside a project.
    FOLTextDocument free;
    free.setPlainText(QStringLiteral("Thiss is wrongg."));
    // The document brings a highlighter of its own even here; it simply has no checker to ask.
    QVERIFY(free.spellingHighlighter());
    QCOMPARE(marks(&free), QList<Mark>());

    // A highlighter that stops following its checker shows nothing at the
    // next highlighting; one whose checker went away likewise.
    QTextDocument document;
    document.documentLayout();
    auto *highlighter = new FOLSpellingHighlighter(&document);
    auto checker = std::make_unique<FOLSpellChecker>();
    highlighter->setSpellChecker(checker.get());
    highlighter->setDocument(&document);
    document.setPlainText(QStringLiteral("Thiss is wrongg."));
    // Both words must be marked first, or the empty lists below would prove nothing.
    QTRY_COMPARE(marks(&document).size(), 2);
    highlighter->setSpellChecker(nullptr);
    highlighter->rehighlight();
    QCOMPARE(marks(&document), QList<Mark>());
    // Its signals no longer reach the highlighter.
    highlighter->setSpellChecker(checker.get());
    checker.reset();
    // The highlighter has to drop its pointer by itself when the checker is destroyed; otherwise
    // the rehighlighting below would use a dead object.
    QCOMPARE(highlighter->spellChecker(), nullptr);
    highlighter->rehighlight();
    QCOMPARE(marks(&document), QList<Mark>());
}

void tst_SpellingHighlighter::underlinesNeverReachTheSavedText()
{
    FOLTextDocument document;
    // The document hands out its highlighter under a more general type; setting a checker needs
    // the cast.
    auto *highlighter = qobject_cast<FOLSpellingHighlighter *>(document.spellingHighlighter());
    QVERIFY(highlighter);
    highlighter->setSpellChecker(m_checker.get());
    document.setPlainText(QStringLiteral("The rainn fell."));
    QCOMPARE(marks(&document).size(), 1);

    QTextCursor cursor(&document);
    // A cursor reports the format of the character before it: position 6 gives the "a" of "rainn",
    // inside the underlined stretch.
    cursor.setPosition(6);
    QCOMPARE(cursor.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
    QBuffer buffer;
    RTFDocumentWriter writer(&buffer);
    QVERIFY(writer.write(&document));
    const QByteArray rtf = buffer.data();
    QVERIFY(rtf.contains("rainn"));
    QVERIFY2(!rtf.contains("\\ul") && !rtf.contains("\\cf"), rtf.constData());
}

void tst_SpellingHighlighter::documentsReadFromTheProjectAreUnderlinedAtOnce()
{
    const QString path = m_folder.filePath(QStringLiteral("Stored.folia"));
    FOLProjectFolderFormat format;
    // The model holds a pointer to the format, so the format is declared first and destroyed last.
    FOLProjectModel model(path, &format);
    model.setUpProject();
    model.markProjectAsUnmodified();
    const QModelIndex text = model.index(0, 0, model.draftFolderIndex());
    {
        FOLTextDocument stored;
        stored.setPlainText(QStringLiteral("A stormm.\nRainn fell."));
        stored.setUnchanged(false);
        // Written under the identity of the draft's first text, and before the model is asked for
        // that text, so textDocument() below finds these words on the disk.
        QVERIFY(format.writeDocumentFile(path, model.identity(text), &stored));
    }
    FOLTextDocument *document = model.textDocument(text);
    QVERIFY(document);
    QCOMPARE(document->toPlainText(), QStringLiteral("A stormm.\nRainn fell."));
    // No event loop runs between opening and this check: the marks, {0, 2, 6} and {1, 0, 5}, must
    // be there when textDocument() returns.
    QCOMPARE(marks(document), marksOf(document, {"stormm", "Rainn"}));
    // Reading and highlighting it is no change to the project.
    QVERIFY(!model.isModified());
    model.releaseDocument(document);
}

QTEST_MAIN(tst_SpellingHighlighter)
#include "tst_spellinghighlighter.moc"
