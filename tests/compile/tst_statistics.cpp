// Project and text statistics: what each counts of which items, with the
// options of the Project Statistics dialog, the word table of the Text
// Statistics dialog, and the paperback page estimate.
#include "compileproject.h"
#include "folcompiledraft.h"
#include "folprojectstatistics.h"
#include "foltextformat.h"
#include "foltextstatistics.h"
#include "formchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

namespace {

// Reads a count from the label with the given object name. toInt() returns 0 for text that is not
// a plain number, an empty label included, so an expected 0 alone does not show that the label was
// filled.
int number(QObject *dialog, const char *name)
{
    return formChild<QLabel>(dialog, name)->text().toInt();
}

// "One two three. <annotation>check</annotation>"
CompileProject::Filler withAnnotation(const QString &text, const QString &note)
{
    // The text and note are captured by value because the filler runs after this function has
    // returned.
    return [text, note](QTextDocument *document) {
        QTextCursor cursor(document);
        cursor.insertText(text);
        QTextCharFormat annotation;
        // The property marks only the note, not the text before it. The callers' text ends in a
        // space, so the note stands as a word of its own: "one two three " plus "check" is 4
        // words, or 3 without the annotation.
        annotation.setProperty(AnnotationProperty, true);
        cursor.insertText(note, annotation);
    };
}

// Draft: One (3 words and a one-word annotation), Two (2 words, not in the
// draft), Part (folder, 1 word) > Three (2 words) > Four (1 word).
void describe(CompileProject &project)
{
    project.add(10, 0, BinderItemType::Text, "One", withAnnotation("one two three ", "check"));
    // text() returns the project's entry by reference, so the flag is changed in place, before the
    // caller opens the project.
    project.text(11, "Two", "four five").include = false;
    project.add(12, 0, BinderItemType::Folder, "Part", CompileProject::plain("six"));
    // Three is a text with a child of its own, so counting Part with its sub-documents has to go
    // down two levels: 1 + 2 + 1 = 4 words.
    project.text(13, "Three", "seven eight", 12);
    project.text(14, "Four", "nine", 13);
}

} // namespace

// Qt Test runs each slot as a test and feeds it the rows of the slot with the same name and _data.
// Each test builds its own project and dialogs, so no counts carry over from one to the next.
class tst_Statistics : public QObject
{
    Q_OBJECT
private slots:
    void textCounts_data();
    void textCounts();
    void wordFrequencyTable();
    void paperbackPages_data();
    void paperbackPages();
    void projectSelection_data();
    void projectSelection();
    void projectDraftAndEmptyDocument();
    void optionsRelabelOnlyAndRecountOnReturn();
};

void tst_Statistics::textCounts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("counts"); // words, with spaces, no spaces, paragraphs, hard lines

    QTest::newRow("nothing selected") << QStringList() << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("one empty paragraph") << QStringList{""} << QList<int>{0, 0, 0, 0, 1};
    QTest::newRow("a soft line break is a space, not a paragraph")
        << QStringList{QStringLiteral("one\u2028two")} << QList<int>{2, 7, 6, 1, 1};
    // A paragraph break counts as a character with spaces: each document has 10 + 1 + 10 = 21,
    // together 42, and 40 without the breaks. The break between the two documents is not counted.
    QTest::newRow("two documents of two paragraphs")
        << QStringList{"0123456789\n0123456789", "abcdefghij\nabcdefghij"} << QList<int>{4, 42, 40, 4, 4};
    // With spaces: 18 + 8 characters and 3 breaks make 29. Without: 15 + 7 = 22. The two empty
    // paragraphs add to the hard lines (4) but not to the paragraphs (2).
    QTest::newRow("empty paragraphs are lines, not paragraphs")
        << QStringList{"It rained all day.\n\n\nThe end."} << QList<int>{6, 29, 22, 2, 4};
}

void tst_Statistics::textCounts()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, counts);

    CompileProject project;
    QModelIndexList selection;
    for (int i = 0; i < texts.size(); ++i) {
        CompileProject::Entry &entry = project.text(10 + i, QStringLiteral("Text %1").arg(i), QString());
        // Replaces the entry's empty text with a filler, before open(); the indexes for the
        // selection are taken only afterwards.
        entry.text = CompileProject::plain(texts.at(i));
    }
    project.open();
    for (int i = 0; i < texts.size(); ++i)
        selection.append(project.at(10 + i));

    FOLTextStatistics dialog;
    dialog.setSelection(selection);
    const QList<int> shown{number(&dialog, "wordCount"), number(&dialog, "charactersAndSpaceCount"),
                           number(&dialog, "charactersCount"), number(&dialog, "paragraphCount"),
                           number(&dialog, "blockCount")};
    QCOMPARE(shown, counts);
    QCOMPARE(dialog.wordFrequencyModel()->columnCount(), 3);
    QCOMPARE(dialog.wordFrequencyModel()->headerData(2, Qt::Horizontal).toString(),
             QStringLiteral("Frequency"));
    // isHidden() reports that the label itself was hidden. isVisible() would be false for every
    // child here, since the dialog is never shown.
    QVERIFY(formChild<QLabel>(&dialog, "lineCount")->isHidden());
    // Every document read is given back.
    for (const QModelIndex &index : qAsConst(selection)) {
        // The dialog is still alive at this point, so the use count must drop once the counting is
        // done, not when the dialog is destroyed. The item keeps the document it loaded.
        const FOLTextDocument *document = project.model->itemForIndex(index)->textDocument;
        QVERIFY(document);
        QCOMPARE(document->useCount(), 0);
    }
}

void tst_Statistics::wordFrequencyTable()
{
    CompileProject project;
    project.text(10, "Cat", "The cat saw the Cat. Don't!");
    // Typographic quotes have to be stripped like the full stop and exclamation mark above, while
    // the apostrophe inside "don't" stays.
    project.add(11, 0, BinderItemType::Folder, "Folder", CompileProject::plain(QStringLiteral("“cat”")));
    project.add(12, 1, BinderItemType::Image, "Picture");
    project.open();

    FOLTextStatistics dialog;
    dialog.setSelection({project.at(10), project.at(11), project.at(12)});
    const QStandardItemModel *table = dialog.wordFrequencyModel();
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        // The third column is the count relative to the most frequent word, not to the total:
        // "cat" has 3 of 3, "the" 2 / 3 = 0.666667, and the others 1 / 3. Upper and lower case are
        // counted together.
        rows.append(QStringLiteral("%1 %2 %3")
                        .arg(table->index(row, 0).data().toString())
                        .arg(table->index(row, 1).data().toInt())
                        .arg(table->index(row, 2).data().toDouble()));
        QCOMPARE(table->item(row, 0)->flags(), Qt::ItemIsEnabled);
    }
    // The most frequent first, words of one count by the word; punctuation
    // around a word is not part of it. The folder's own text counts, the
    // picture has none.
    QCOMPARE(rows, QStringList({"cat 3 1", "the 2 0.666667", "don't 1 0.333333", "saw 1 0.333333"}));
    QCOMPARE(table->index(0, 2).data().userType(), int(QMetaType::Double));
    // The table starts out hidden and its box unticked, yet the model has already been filled.
    QVERIFY(!formChild<QCheckBox>(&dialog, "wordFrequencyCheck")->isChecked());
    QVERIFY(formChild<QTableView>(&dialog, "wordFrequencyView")->isHidden());
}

void tst_Statistics::paperbackPages_data()
{
    // Method 0 divides the words by perPage and method 1 the characters; the other count has no
    // effect. The result is the whole quotient plus one: 699 / 350 gives 1 + 1 = 2, 700 / 350
    // gives 2 + 1 = 3, and 3001 / 1500 gives 2 + 1 = 3.
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("pages");

    QTest::newRow("nothing is one page") << 0 << 350 << 0 << 0 << 1;
    QTest::newRow("two full pages and a started one") << 0 << 350 << 700 << 5000 << 3;
    QTest::newRow("one word short of two pages") << 0 << 350 << 699 << 5000 << 2;
    QTest::newRow("by characters") << 1 << 1500 << 10 << 3001 << 3;
}

void tst_Statistics::paperbackPages()
{
    QFETCH(int, method);
    QFETCH(int, perPage);
    QFETCH(int, words);
    QFETCH(int, characters);
    QFETCH(int, pages);

    FOLProjectStatistics dialog;
    formChild<QComboBox>(&dialog, "paperbackPageMethod")->setCurrentIndex(method);
    // A spin box silently clamps a value outside its range, so a new row's perPage must lie within
    // it or the test would divide by another number.
    formChild<QSpinBox>(&dialog, "paperbackCount")->setValue(perPage);
    QCOMPARE(dialog.estimatedPages(words, characters), pages);
}

void tst_Statistics::projectSelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("subDocuments");
    QTest::addColumn<bool>("excludeAnnotations");
    QTest::addColumn<int>("words");

    QTest::newRow("all selected documents")
        << QList<int>{10, 11} << "countAllDocuments" << false << true << 5;
    QTest::newRow("only those in the draft")
        << QList<int>{10, 11} << "countIncludedDocuments" << false << true << 3;
    QTest::newRow("only those not in the draft")
        << QList<int>{10, 11} << "countExcludedDocuments" << false << true << 2;
    // The annotation "check" raises One from 3 words to 4.
    QTest::newRow("annotations counted when not excluded")
        << QList<int>{10} << "countAllDocuments" << false << false << 4;
    QTest::newRow("a folder without its sub-documents")
        << QList<int>{12} << "countAllDocuments" << false << true << 1;
    QTest::newRow("a folder with all its sub-documents")
        << QList<int>{12} << "countAllDocuments" << true << true << 4;
    // Three comes before its ancestor Part in the selection, and is reached again through it with
    // Four. Counted twice, they would make 7 words instead of 4.
    QTest::newRow("sub-documents selected too are counted once")
        << QList<int>{13, 12} << "countAllDocuments" << true << true << 4;
    QTest::newRow("nothing selected") << QList<int>() << "countAllDocuments" << true << true << 0;
}

void tst_Statistics::projectSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, which);
    QFETCH(bool, subDocuments);
    QFETCH(bool, excludeAnnotations);
    QFETCH(int, words);

    CompileProject project;
    describe(project);
    project.open();
    // Declared before the dialog, which is given a pointer to it, so that it is destroyed after
    // the dialog.
    FOLCompileDraft compileDraft;
    compileDraft.setProjectModel(project.model.get());
    QModelIndexList selection;
    for (int ID : selected)
        selection.append(project.at(ID));

    FOLProjectStatistics dialog;
    dialog.setCompileDraft(&compileDraft);
    formChild<QRadioButton>(&dialog, qPrintable(which))->setChecked(true);
    formChild<QCheckBox>(&dialog, "countSubDocuments")->setChecked(subDocuments);
    formChild<QCheckBox>(&dialog, "excludeAnnotations")->setChecked(excludeAnnotations);
    // The selection is set last because it starts the count; ticking an option afterwards would
    // not recount by itself.
    dialog.setSelection(selection);
    QCOMPARE(number(&dialog, "selectionWordCount"), words);
    // Every row stays far below one page of words, and an empty selection still gives one page.
    QCOMPARE(number(&dialog, "selectionPaperbackPagesCount"), 1);
    QVERIFY(number(&dialog, "selectionCharacterCount") >= words);
}

void tst_Statistics::projectDraftAndEmptyDocument()
{
    CompileProject project;
    describe(project);
    // Enough paragraphs for several pages of the project's paper.
    project.text(15, "Long", QStringLiteral("A line of the long chapter.\n").repeated(200));
    project.open();
    FOLCompileDraft compileDraft;
    compileDraft.setProjectModel(project.model.get());

    FOLProjectStatistics dialog;
    dialog.setCompileDraft(&compileDraft);
    dialog.setSelection({});
    // The draft as compile makes it: what Contents chooses, annotations as
    // the Text Options say, laid out on the project's paper.
    const std::unique_ptr<QTextDocument> compiled(
        compileDraft.compile(nullptr, compileDraft.compileItems(), compileDraft.conversionFlags()));
    // Guards the comparisons below: the compiled draft must really hold the text of a nested
    // document.
    QVERIFY(compiled->toPlainText().contains(QStringLiteral("seven eight")));
    // characterCount() includes the final paragraph separator that every QTextDocument has, so one
    // is taken off.
    QCOMPARE(number(&dialog, "draftCharacterCount"), compiled->characterCount() - 1);
    // One, Part, Three and Four give 3 + 1 + 2 + 1 = 7 words, Two being left out, and the long
    // chapter 200 times 6 = 1200. As a lower bound it holds whether or not the annotation is
    // compiled.
    QVERIFY(number(&dialog, "draftWordCount") >= 7 + 1200);
    // The page size has to be set before pageCount() is asked: without one the document is not
    // divided into pages.
    compiled->setPageSize(project.model->printer()->pageLayout().fullRect(QPageLayout::Point).size());
    QCOMPARE(number(&dialog, "draftPrintedPagesCount"), compiled->pageCount());
    QVERIFY(number(&dialog, "draftPrintedPagesCount") > 2);
    // Uses the dialog's initial setting of 350 words a page: 1207 words, for example, would give 3
    // + 1 = 4 pages.
    QCOMPARE(number(&dialog, "draftPaperbackPagesCount"), number(&dialog, "draftWordCount") / 350 + 1);
    // An empty compiled document: nothing, and one page of each.
    QCOMPARE(number(&dialog, "selectionWordCount"), 0);
    QCOMPARE(number(&dialog, "selectionCharacterCount"), 0);
    QCOMPARE(number(&dialog, "selectionPaperbackPagesCount"), 1);
    QCOMPARE(number(&dialog, "selectionPrintedPagesCount"), 1);

    // A compile dialog without a project counts nothing.
    FOLCompileDraft none;
    FOLProjectStatistics without;
    without.setCompileDraft(&none);
    without.setSelection({project.at(10)});
    // Compared as text, since number() would return 0 for an empty label too.
    QCOMPARE(formChild<QLabel>(&without, "selectionWordCount")->text(), QStringLiteral("0"));
}

void tst_Statistics::optionsRelabelOnlyAndRecountOnReturn()
{
    CompileProject project;
    describe(project);
    project.open();
    FOLCompileDraft compileDraft;
    compileDraft.setProjectModel(project.model.get());
    FOLProjectStatistics dialog;
    dialog.setCompileDraft(&compileDraft);
    dialog.setSelection({project.at(12)});
    QCOMPARE(number(&dialog, "selectionWordCount"), 1);

    auto *tabs = formChild<QTabWidget>(&dialog, "tabWidget");
    tabs->setCurrentIndex(1);
    auto *method = formChild<QComboBox>(&dialog, "paperbackPageMethod");
    method->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which QComboBox sends only when the user
    // chooses, so the signal is emitted by hand.
    emit method->activated(1);
    QCOMPARE(formChild<QLabel>(&dialog, "paperbackCountLabel")->text(),
             QStringLiteral("Characters per page:"));
    formChild<QCheckBox>(&dialog, "countSubDocuments")->setChecked(true);
    // Still the count of Part alone: ticking the box has not recounted.
    QCOMPARE(number(&dialog, "selectionWordCount"), 1);
    tabs->setCurrentIndex(0);
    // Returning to the first tab recounts with the new option: Part 1, Three 2 and Four 1 make 4.
    QCOMPARE(number(&dialog, "selectionWordCount"), 4);
}

// Supplies main() with the application object that the dialogs need before any widget is created.
QTEST_MAIN(tst_Statistics)
#include "tst_statistics.moc"
