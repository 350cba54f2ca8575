/*
 * Builds small projects with CompileProject, compiles them with FOLCompileEngine and compares the
 * resulting QTextDocument, or a file written from it, with a literal expectation. The usual path
 * is to add items, call open() so that the model can be used, set the options, and go through
 * compile(), which hands the engine the rows' page breaks and as-is marks. The result is then
 * checked as a one-line outline, by the character format at a given word, or after a round trip
 * through RTF, HTML, PDF or plain text. Tests that need end notes or counts keep an engine of
 * their own and read them from it after compiling.
 */
#include "../rtf/nestedlists.h"
#include "compileproject.h"
#include "folapplicationoptions.h"
#include "folcompileengine.h"
#include "folcompilepresets.h"
#include "folcompilesettings.h"
#include "folformatcombobox.h"
#include "foloptions.h"
#include "foltextformat.h"
#include "pdfwords.h"
#include "rtfdocumentreader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <memory>

using Options = FOLCompileOptions;

// Compiling small projects stored in a temporary folder: the order, the
// separators, the elements and their formats, the text conversions, end notes
// and the end-of-text mark, and the compiled document written out and read back.
class tst_CompileEngine : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name without
    // it once per row, so the two names and the columns read by QFETCH have to change together.
    void separators_data();
    void separators();
    void manuscriptSceneWithoutText();
    void blankSceneWritesNothing_data();
    void blankSceneWritesNothing();
    void listAfterASeparator_data();
    void listAfterASeparator();
    void pageBreakBeforeAFolder_data();
    void pageBreakBeforeAFolder();
    void pageBreakBeforeAFolderOnPagesAndInRichText_data();
    void pageBreakBeforeAFolderOnPagesAndInRichText();
    void compiledNestedListsStepInInAnotherProgram();
    void elementsWithHeadings();
    void elementsByKindOfItem();
    void overrideFormatting_data();
    void overrideFormatting();
    void overriddenTextDropsItsPictures();
    void plainTextConversions_data();
    void plainTextConversions();
    void italicsAndUnderlines_data();
    void italicsAndUnderlines();
    void annotations_data();
    void annotations();
    void footnotesBecomeNumberedEndNotes();
    void footnotesStayOrGo();
    void notesTakeTheTextOptions();
    void countsIncludeTagsMarkAndEndNotes();
    void emptyListAndItemsWithoutDocuments();
    void picturesComeAlong();
    void documentsAreReleased();
    void writtenAsRichTextAndPlainText();
    void plainTextKeepsNoteNumbersApart_data();
    void plainTextKeepsNoteNumbersApart();
    void textComesOutInTheFontItShowsIn();
    void separatorsAndEndMatterKeepTheirOwnFormat_data();
    void separatorsAndEndMatterKeepTheirOwnFormat();

private:
    // The texts compared through this must not hold " / " themselves, or one paragraph would read
    // as two.
    static QString outline(const QTextDocument *document);
    // Without indexes it compiles what the content model lists for the chosen document set.
    // Passing an engine lets the test ask it for end notes and counts afterwards; otherwise one is
    // made for this call alone. The returned document belongs to the caller.
    static std::unique_ptr<QTextDocument> compile(CompileProject &project, const Options &options,
                                                  const QModelIndexList &indexes = QModelIndexList(),
                                                  FOLCompileEngine *engine = nullptr);
    static QTextCharFormat formatAt(const QTextDocument *document, const QString &text);
    // The document as the compile dialog saves it as RTF, read back; false when it could not be.
    static bool savedAsRichText(QTextDocument *document, QTextDocument *read);
    // The options of the built-in Novel Standard Manuscript Format preset.
    static Options manuscriptOptions(const CompileProject &project);
    // A Draft of chapters and scenes, one item a line: "<ID> <parent ID> F|T
    // [text]", a trailing "!" asking for a page break before the item.
    static void addItems(CompileProject &project, const QStringList &items);
};

// Paragraphs joined by " / ", each marked <pb> when a page break comes
// before it and <c> when it is centred.
QString tst_CompileEngine::outline(const QTextDocument *document)
{
    // A centred paragraph "#" that starts a page becomes "<pb><c>#": the marks come in this fixed
    // order, page break first, so expected strings must keep it.
    QStringList parts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString part;
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            part += QLatin1String("<pb>");
        // The test is for the one bit and not for equality, because Qt::AlignCenter also carries a
        // vertical flag and such a paragraph still has to count as centred.
        if (block.blockFormat().alignment() & Qt::AlignHCenter)
            part += QLatin1String("<c>");
        // An empty paragraph adds an empty part, so it shows as two separators with nothing
        // between them: One, an empty line and Two give "One /  / Two", with two spaces in the
        // middle.
        parts << part + block.text();
    }
    return parts.join(QLatin1String(" / "));
}

std::unique_ptr<QTextDocument> tst_CompileEngine::compile(CompileProject &project, const Options &options,
                                                          const QModelIndexList &indexes,
                                                          FOLCompileEngine *engine)
{
    // The content model stands in for the rows of the compile dialog: it is rooted at the Draft
    // and answers, for an index, whether its row asks for a page break or is to be compiled as it
    // is.
    FOLCompileContentModel rows;
    rows.setRoot(project.model->draftFolderIndex());
    FOLCompileEngine own(project.model.get(), options);
    FOLCompileEngine &used = engine ? *engine : own;
    // The options are set again so that an engine handed in by the caller works with the same ones
    // the conversion flags and the document set are taken from below.
    used.setOptions(options);
    used.setPageBreakBefore([&rows](const QModelIndex &index) { return rows.pageBreakBefore(index); });
    used.setCompileAsIs([&rows](const QModelIndex &index) { return rows.compileAsIs(index); });
    // An empty list means "all that the rows offer" here, so this helper cannot compile an empty
    // selection; emptyListAndItemsWithoutDocuments() calls the engine itself for that.
    const QModelIndexList items = indexes.isEmpty() ? rows.compileItems(options.documentSet) : indexes;
    return std::unique_ptr<QTextDocument>(used.compile(nullptr, items, options.conversionFlags()));
}

// The character format of the first character of the text's first occurrence.
QTextCharFormat tst_CompileEngine::formatAt(const QTextDocument *document, const QString &text)
{
    // The search minds case, so "Text" finds a heading and not the word "text" in a sentence. It
    // looks within single paragraphs, so the text asked for must not run over a paragraph's end.
    const QTextCursor found = document->find(text, 0, QTextDocument::FindCaseSensitively);
    // Text that is not found gives a format with nothing set, which makes a check for a face, a
    // size or bold fail. A check that something is absent would pass on it, so it needs another
    // check that the text is there.
    if (found.isNull())
        return QTextCharFormat();
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    // QTextCursor::charFormat() tells the format of the character before the cursor, hence the
    // step of one: for a word starting at 5 the cursor goes to 6 and reports on the character at
    // 5. At 5 it would report on the one before the word.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

bool tst_CompileEngine::savedAsRichText(QTextDocument *document, QTextDocument *read)
{
    // The folder and the file in it are gone when this returns; only what was read into the second
    // document remains.
    QTemporaryDir out;
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    // The path is given without an extension and the file is opened below as Novel.rtf, so the
    // check also depends on the writer adding the extension of the format.
    if (!writer.writeDocumentAs(document, out.filePath("Novel"), nullptr, FOLFormatComboBox::RichText))
        return false;
    QFile rtf(out.filePath("Novel.rtf"));
    RTFDocumentReader reader(&rtf);
    // The reader was given the file while it was still closed. The order of the two conditions
    // opens it before read() runs, and a file that does not open gives false without reading.
    return rtf.open(QIODevice::ReadOnly) && reader.read(read);
}

Options tst_CompileEngine::manuscriptOptions(const CompileProject &project)
{
    FOLCompileSettings settings(project.path);
    // QVERIFY returns without a value and so cannot stand in a function that returns options;
    // qFatal ends the whole run instead, since no test using the preset would mean anything
    // without it.
    if (!FOLCompilePresets::apply(
            &settings, QStringLiteral(":/CompileSettings/Novel Standard Manuscript Format"), nullptr))
        qFatal("the built-in preset does not load");
    return Options::fromSettings(settings);
}

void tst_CompileEngine::addItems(CompileProject &project, const QStringList &items)
{
    // Traced: "20 0 F !" becomes folder 20 at the top of the Draft, titled "Chapter 20", without
    // text and with a page break before it; "11 10 T One." becomes the text "Scene 11" inside item
    // 10, holding "One.".
    for (const QString &item : items) {
        QStringList words = item.split(QLatin1Char(' '));
        // Only an exclamation mark standing alone at the end counts, so "Two. !" asks for a page
        // break and a text "Two!" would not. It is taken off before the text is put together, or
        // it would end up in the scene.
        const bool pageBreak = words.last() == QLatin1String("!");
        if (pageBreak)
            words.removeLast();
        const bool folder = words.at(2) == QLatin1String("F");
        // With nothing after the third word this is empty, and the item gets an empty filler
        // instead of a text, which is how the rows describe a scene never written in.
        const QString text = words.mid(3).join(QLatin1Char(' '));
        CompileProject::Entry &entry = project.add(
            words.at(0).toInt(), words.at(1).toInt(), folder ? BinderItemType::Folder : BinderItemType::Text,
            (folder ? QStringLiteral("Chapter ") : QStringLiteral("Scene ")) + words.at(0),
            text.isEmpty() ? CompileProject::Filler() : project.plain(text));
        entry.pageBreakBefore = pageBreak;
    }
}

void tst_CompileEngine::separators_data()
{
    // Items at the top of the Draft: "T title text" is a text, "F title
    // text" a folder, a text left out is empty; "!" asks for a page break before.
    QTest::addColumn<QStringList>("items");
    // Text after text, folder after folder, folder after text, text after folder.
    QTest::addColumn<QList<int>>("types");
    // The custom text is given to two pairs only, text after text and folder after folder; a row
    // that chooses the custom separator for another pair leaves that pair's text at its default.
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("expected");

    // The rows that spell the numbers out use 0 for a plain new paragraph, 2 for a page break and
    // 3 for the custom text, in the order text-text, folder-folder, folder after text, text after
    // folder.
    const QList<int> defaults{Options::EmptyLine, Options::EmptyLine, Options::PageBreak, Options::EmptyLine};
    QTest::newRow("two texts: the first fills the first paragraph, an empty line between")
        << QStringList{"T a One", "T b Two"} << defaults << ""
        << "One /  / Two";
    QTest::newRow("single return: no empty paragraph")
        << QStringList{"T a One", "T b Two"} << QList<int>{0, 1, 2, 1} << ""
        << "One / Two";
    QTest::newRow("custom text between two texts, centred")
        << QStringList{"T a One", "T b Two"} << QList<int>{3, 1, 2, 1} << "#"
        << "One / <c># / Two";
    QTest::newRow("empty custom text: an empty centred paragraph")
        << QStringList{"T a One", "T b Two"} << QList<int>{3, 1, 2, 1} << ""
        << "One / <c> / Two";
    QTest::newRow("page break between texts")
        << QStringList{"T a One", "T b Two"} << QList<int>{2, 1, 2, 1} << ""
        << "One / <pb>Two";
    // "c" is the folder's title and "Chapter" its text. Titles are not included by default, so
    // only the text shows up in the expected outlines.
    QTest::newRow("folder after a text: the folder's first element breaks the page")
        << QStringList{"T a One", "F c Chapter"} << defaults << ""
        << "One / <pb>Chapter";
    // The break belongs to the step from a text to a folder. The folder writes nothing, so the
    // step that counts is the one to "Two", an empty line.
    QTest::newRow("a folder that writes nothing leaves no page break")
        << QStringList{"T a One", "F c", "T b Two"} << defaults << ""
        << "One /  / Two";
    // A new block takes over the format of the one before it unless it is given another, so the
    // break on "Chapter" could be carried on to the empty line and to "Two". Just one <pb> may
    // appear.
    QTest::newRow("the empty line after a broken page has no break of its own")
        << QStringList{"T a One", "F c Chapter", "T b Two"} << defaults << ""
        << "One / <pb>Chapter /  / Two";
    QTest::newRow("page break before an item replaces its custom separator")
        << QStringList{"T a One", "T b Two !"} << QList<int>{3, 1, 2, 1} << "#"
        << "One / <pb>Two";
    QTest::newRow("page break before the first item is dropped")
        << QStringList{"T a One !", "T b Two"} << defaults << ""
        << "One /  / Two";
    QTest::newRow("an empty first item leaves no empty paragraph")
        << QStringList{"T a", "T b One"} << QList<int>{0, 1, 2, 1} << ""
        << "One";
    QTest::newRow("folders without titles: the file begins with the first text")
        << QStringList{"F c", "F d", "T a One", "T b Two"} << defaults << ""
        << "One /  / Two";
    // All four pairs use the custom text here, so whichever pair was wrongly applied after the two
    // silent items, a "#" would appear before "One".
    QTest::newRow("no separator after items that wrote nothing")
        << QStringList{"T a", "F c", "T b One"} << QList<int>{3, 3, 3, 3} << "#"
        << "One";
    QTest::newRow("no page break after items that wrote nothing")
        << QStringList{"F c", "T a One !"} << defaults << ""
        << "One";
    // There are two steps, a to b and b to c, and both would give "#"; since b writes nothing, a
    // single one is expected.
    QTest::newRow("an item that writes nothing adds no custom separator of its own")
        << QStringList{"T a One", "T b", "T c Two"} << QList<int>{3, 1, 2, 1} << "#"
        << "One / <c># / Two";
    QTest::newRow("an item that writes nothing adds no empty line of its own")
        << QStringList{"T a One", "T b", "T c Two"} << defaults << ""
        << "One /  / Two";
    // The types tell the candidates apart: text after text is "#", folder after text a page break,
    // text after folder a plain return. Counting from the silent folder would give "One / Two";
    // the "#" shows that the separator is chosen from the last item that wrote something.
    QTest::newRow("the separator after an empty folder is the one between the texts")
        << QStringList{"T a One", "F c", "T b Two"} << QList<int>{3, 1, 2, 0} << "#"
        << "One / <c># / Two";
    // Folder after folder is 3, hence the centred "*" between Part and Chapter; text after folder
    // is 0, hence no paragraph between Chapter and One.
    QTest::newRow("folder after folder, text after folder")
        << QStringList{"F c Part", "F d Chapter", "T a One"} << QList<int>{0, 3, 1, 0} << "*"
        << "Part / <c>* / Chapter / One";
}

void tst_CompileEngine::separators()
{
    QFETCH(QStringList, items);
    QFETCH(QList<int>, types);
    QFETCH(QString, custom);
    QFETCH(QString, expected);

    CompileProject project;
    // The IDs only have to differ; with 0 as the parent, the items become siblings at the top of
    // the Draft, in the order of the list.
    int ID = 10;
    for (const QString &item : qAsConst(items)) {
        QStringList words = item.split(QLatin1Char(' '));
        const bool pageBreak = words.last() == QLatin1String("!");
        if (pageBreak)
            words.removeLast();
        const BinderItemType type =
            words.at(0) == QLatin1String("F") ? BinderItemType::Folder : BinderItemType::Text;
        // "T a" has no third word, so the text is empty and the item gets a filler. The title, a
        // single word, is used only to name the item.
        const QString text = words.mid(2).join(QLatin1Char(' '));
        CompileProject::Entry &entry = project.add(
            ID++, 0, type, words.at(1), text.isEmpty() ? CompileProject::Filler() : project.plain(text));
        entry.pageBreakBefore = pageBreak;
    }
    project.open();

    Options options;
    // The first index is the kind of the item that follows and the second the kind of the one
    // before it, 1 standing for a folder: [1][0] is a folder after a text, and so takes the third
    // number of the row.
    options.separatorType[0][0] = types.at(0);
    options.separatorType[1][1] = types.at(1);
    options.separatorType[1][0] = types.at(2);
    options.separatorType[0][1] = types.at(3);
    options.customSeparator[0][0] = custom;
    options.customSeparator[1][1] = custom;
    QCOMPARE(outline(compile(project, options).get()), expected);
}

// The Novel Standard Manuscript Format puts "#" between two scenes. A scene
// that was named but never typed in writes nothing, and puts no "#" of its
// own between the scenes around it.
void tst_CompileEngine::manuscriptSceneWithoutText()
{
    // Three scenes in one folder, the middle one without a text. The folder's title is missing
    // from the expected outline because the preset leaves such titles out.
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Chapter One");
    project.text(11, "Aftermath", "The storm had passed.", 10);
    project.add(12, 10, BinderItemType::Text, "Empty scene");
    project.text(13, "Inventory", "They counted what was left.", 10);
    project.open();
    FOLCompileSettings settings(project.path);
    QVERIFY(FOLCompilePresets::apply(
        &settings, QStringLiteral(":/CompileSettings/Novel Standard Manuscript Format"), nullptr));
    const Options options = Options::fromSettings(settings);
    // Checked first so that a change of the preset itself fails here, and not as a puzzling
    // difference in the outline below.
    QCOMPARE(options.separatorType[0][0], int(Options::Custom));

    const auto document = compile(project, options);
    // The last paragraph is the preset's end mark: <c> is put in front by outline(), and the angle
    // brackets after it are the text of the mark.
    QCOMPARE(outline(document.get()),
             "The storm had passed. / <c># / They counted what was left. / <c><<<<>>>>");

    // The same in the RTF the compile dialog saves.
    QTextDocument read;
    QVERIFY(savedAsRichText(document.get(), &read));
    QCOMPARE(read.toPlainText().count(QLatin1Char('#')), 1);
}

void tst_CompileEngine::blankSceneWritesNothing_data()
{
    QTest::addColumn<QString>("blank");
    QTest::newRow("Return, Return, a space, Return") << "\n\n \n";
    QTest::newRow("a single space") << " ";
    // No-break spaces count as blank here as well as tabs and line ends, so a test for ordinary
    // spaces alone in the engine would not do.
    QTest::newRow("tabs and no-break spaces") << "\t\u00A0\n\u00A0";
}

// A scene that holds only blank lines writes nothing a reader sees, as an
// empty one: it leaves no blank paragraphs, and only one "#" stands between
// the scenes around it, in the compiled document and in its RTF.
void tst_CompileEngine::blankSceneWritesNothing()
{
    QFETCH(QString, blank);
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Chapter One");
    project.text(11, "Aftermath", "The storm had passed.", 10);
    project.add(12, 10, BinderItemType::Text, "Blank scene", CompileProject::plain(blank));
    project.text(13, "Inventory", "They counted what was left.", 10);
    // The second blank scene stands last, where it could leave a "#" or an empty paragraph between
    // the final sentence and the end mark.
    project.add(14, 10, BinderItemType::Text, "Blank at the end", CompileProject::plain(blank));
    project.open();

    const auto document = compile(project, manuscriptOptions(project));
    QCOMPARE(outline(document.get()),
             "The storm had passed. / <c># / They counted what was left. / <c><<<<>>>>");
    QTextDocument read;
    QVERIFY(savedAsRichText(document.get(), &read));
    QCOMPARE(read.toPlainText().count(QLatin1Char('#')), 1);
    // The four are the first sentence, the "#", the second sentence and the end mark. Counting
    // them catches blank paragraphs, which the count of "#" would miss.
    QCOMPARE(read.blockCount(), 4);
}

void tst_CompileEngine::listAfterASeparator_data()
{
    QTest::addColumn<bool>("first");     // the list's scene is the first one compiled
    QTest::addColumn<bool>("pageBreak"); // its row asks for a page break before it
    QTest::addColumn<QString>("expected");
    QTest::newRow("after the \"#\" of the scene before")
        << false << false << "The storm had passed. / <c># / *Rope / *Lamp / Nothing else. / <c><<<<>>>>";
    QTest::newRow("at the very start") << true << false << "*Rope / *Lamp / Nothing else. / <c><<<<>>>>";
    QTest::newRow("on a new page")
        << false << true << "The storm had passed. / <pb>*Rope / *Lamp / Nothing else. / <c><<<<>>>>";
}

// A scene that opens with a list follows its separator at once: no empty
// paragraph stands between them, and a page break goes on the list's first item.
void tst_CompileEngine::listAfterASeparator()
{
    QFETCH(bool, first);
    QFETCH(bool, pageBreak);
    QFETCH(QString, expected);
    CompileProject project;
    // Leaving this scene out makes the list the first thing compiled, so the file has to begin
    // with the list item itself.
    if (!first)
        project.text(10, "Aftermath", "The storm had passed.");
    CompileProject::Entry &list =
        project.add(11, 0, BinderItemType::Text, "Inventory", [](QTextDocument *document) {
            QTextCursor cursor(document);
            // insertList() adds a new block for the list, which leaves the empty paragraph the
            // document began with above "Rope". The expected outlines show no trace of it, so it
            // is that paragraph this test is about.
            cursor.insertList(QTextListFormat::ListDisc);
            cursor.insertText("Rope");
            cursor.insertBlock();
            cursor.insertText("Lamp");
            // A plain insertBlock() would go on with the list, as it does for "Lamp". The fresh
            // block format carries no list, so "Nothing else." is an ordinary paragraph.
            cursor.insertBlock(QTextBlockFormat());
            cursor.insertText("Nothing else.");
        });
    list.pageBreakBefore = pageBreak;
    project.open();

    const auto document = compile(project, manuscriptOptions(project));
    // The outline has one part for each paragraph in document order, so the paragraph's number is
    // also the index of its part.
    QStringList parts = outline(document.get()).split(" / ");
    int number = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++number) {
        // The star goes behind the marks and before the text: in "<pb>Rope" the last ">" is at 3,
        // so it is inserted at 4 and gives "<pb>*Rope"; without a mark the search gives -1, so it
        // goes in at 0.
        if (block.textList())
            parts[number].insert(parts[number].lastIndexOf(QLatin1Char('>')) + 1, QLatin1Char('*'));
    }
    QCOMPARE(parts.join(" / "), expected);
}

void tst_CompileEngine::pageBreakBeforeAFolder_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");

    // The first chapter is the same in the rows that look at a later one, so what differs between
    // their outlines comes from the items added after it.
    const QStringList chapterOne{"10 0 F", "11 10 T One.", "12 10 T Uno."};
    QTest::newRow("a chapter that writes nothing: the break goes before its first scene")
        << chapterOne + QStringList{"20 0 F !", "21 20 T Two.", "22 20 T Dos."}
        << "One. / <c># / Uno. / <pb>Two. / <c># / Dos. / <c><<<<>>>>";
    // Both the folder and its first scene ask for a break, and both fall on "Two."; a second one
    // would push an empty page in between.
    QTest::newRow("the chapter's first scene asks too: one break")
        << chapterOne + QStringList{"20 0 F !", "21 20 T Two. !", "22 20 T Dos."}
        << "One. / <c># / Uno. / <pb>Two. / <c># / Dos. / <c><<<<>>>>";
    QTest::newRow("a first scene that writes nothing: the break goes before the next")
        << chapterOne + QStringList{"20 0 F !", "21 20 T", "22 20 T Dos."}
        << "One. / <c># / Uno. / <pb>Dos. / <c><<<<>>>>";
    // The break passes through two folders that write nothing, 20 and 21, before it reaches the
    // scene 22.
    QTest::newRow("through a chapter inside a part")
        << chapterOne + QStringList{"20 0 F !", "21 20 F", "22 21 T Two."}
        << "One. / <c># / Uno. / <pb>Two. / <c><<<<>>>>";
    // The break asked for before chapter 20 may not travel out of it: its only scene is empty, so
    // "Three." in chapter 30 gets the ordinary "#" and no <pb>.
    QTest::newRow("a chapter whose scenes write nothing: no break after it")
        << chapterOne + QStringList{"20 0 F !", "21 20 T", "30 0 F", "31 30 T Three."}
        << "One. / <c># / Uno. / <c># / Three. / <c><<<<>>>>";
    QTest::newRow("the first chapter: no break at the very start")
        << QStringList{"10 0 F !", "11 10 T One.", "12 10 T Uno."} << "One. / <c># / Uno. / <c><<<<>>>>";
}

// The Novel Standard Manuscript Format leaves the titles of folders out, so
// a chapter writes nothing of its own: a page break asked for before it goes
// before the first thing its contents write, once, and never at the start.
void tst_CompileEngine::pageBreakBeforeAFolder()
{
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    CompileProject project;
    addItems(project, items);
    project.open();
    QCOMPARE(outline(compile(project, manuscriptOptions(project)).get()), expected);
}

void tst_CompileEngine::pageBreakBeforeAFolderOnPagesAndInRichText_data()
{
    QTest::addColumn<bool>("titles");
    QTest::addColumn<QString>("firstOnPageTwo");
    QTest::newRow("folder titles left out") << false << "Two.";
    // The title comes from addItems(), which names folder 20 "Chapter 20". With titles shown the
    // break goes before the title, and without them before the first scene.
    QTest::newRow("folder titles shown") << true << "Chapter 20";
}

// The same on paper: the chapter asking for a page break starts the second
// page, in the PDF the compile writes and in its RTF (one page break, between
// the chapters).
void tst_CompileEngine::pageBreakBeforeAFolderOnPagesAndInRichText()
{
    QFETCH(bool, titles);
    QFETCH(QString, firstOnPageTwo);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    CompileProject project;
    addItems(project, {"10 0 F", "11 10 T One.", "12 10 T Uno.", "20 0 F !", "21 20 T Two.", "22 20 T Dos."});
    project.open();
    Options options = manuscriptOptions(project);
    // This overrides the preset for folders only; the scenes' own titles stay as the preset has
    // them.
    options.included[FOLCompileSettings::Title][FOLCompileSettings::Folder] = titles;
    const auto document = compile(project, options);

    QTemporaryDir out;
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    QVERIFY(writer.writeDocumentAs(document.get(), out.filePath("Novel"), nullptr, FOLFormatComboBox::PDF));
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {out.filePath("Novel.pdf"), QStringLiteral("-")});
    QVERIFY(tool.waitForFinished(60000));
    // pdftotext ends a page with a form feed, so the split leaves an empty piece after the last
    // page; it is removed before the pages are counted.
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeAll(QString());
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages.at(0).contains("Uno.") && !pages.at(0).contains("Two."), qPrintable(pages.at(0)));
    // Trimming drops the blank lines the tool may put above the first words; what is left has to
    // begin with the chapter.
    QVERIFY2(pages.at(1).trimmed().startsWith(firstOnPageTwo), qPrintable(pages.at(1)));

    QVERIFY(
        writer.writeDocumentAs(document.get(), out.filePath("Novel"), nullptr, FOLFormatComboBox::RichText));
    QFile file(out.filePath("Novel.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(file.readAll());
    // RTF can break a page with a control word of its own or with a property of the paragraph,
    // \page or \pagebb, and either will do. The look-ahead keeps longer words that merely begin
    // the same way from being counted.
    static const QRegularExpression pageBreak(QStringLiteral("\\\\page(bb)?(?![a-z])"));
    QCOMPARE(rtf.count(pageBreak), 1);
    const int at = pageBreak.match(rtf).capturedStart();
    // The one break has to stand after the last scene of the first chapter and before whatever
    // opens the second, so a break in the wrong place fails although the count is right.
    QVERIFY(rtf.indexOf("Uno.") < at && at < rtf.indexOf(firstOnPageTwo));
}

// A scene with lists nested three deep, its paragraphs indented on their
// first line as a novel's are, compiled as a standard manuscript and saved as
// RTF: LibreOffice draws each level further in than the one above it.
void tst_CompileEngine::compiledNestedListsStepInInAnotherProgram()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP(
            "soffice (LibreOffice) or pdftotext is not installed: the check with another program cannot run");
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "Lists",
                [](QTextDocument *document) { writeNestedLists(document, false); });
    project.open();
    FOLCompileSettings settings(project.path);
    QVERIFY(FOLCompilePresets::apply(
        &settings, QStringLiteral(":/CompileSettings/Novel Standard Manuscript Format"), nullptr));
    const auto document = compile(project, Options::fromSettings(settings));

    QTemporaryDir out;
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    QVERIFY(
        writer.writeDocumentAs(document.get(), out.filePath("Novel"), nullptr, FOLFormatComboBox::RichText));
    QProcess office;
    // LibreOffice gets a profile folder of its own, because an instance already running on the
    // user's profile would otherwise take over the call or block it. The folder goes away with the
    // temporary one.
    office.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                 {QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                  QStringLiteral("--outdir"), out.filePath(QStringLiteral("office")),
                  out.filePath("Novel.rtf")});
    // There is no time limit, as a first start with an empty profile can take long; the empty word
    // list below is what reports a conversion that produced nothing.
    QVERIFY(office.waitForFinished(-1));
    const QList<PdfWord> words = pdfWords(out.filePath(QStringLiteral("office/Novel.pdf")));
    QVERIFY2(!words.isEmpty(), office.readAllStandardError().constData());
    // The level names are written as single words so that each can be looked up as one word of the
    // PDF and its left edge compared.
    const PdfWord zero = pdfWord(words, QStringLiteral("Levelzero"));
    const PdfWord one = pdfWord(words, QStringLiteral("Levelone"));
    const PdfWord two = pdfWord(words, QStringLiteral("Leveltwo"));
    const PdfWord again = pdfWord(words, QStringLiteral("Backagain"));
    for (const PdfWord &word : {zero, one, two, again})
        QVERIFY2(!word.box.isEmpty(), qPrintable(word.text));
    // Put together beforehand so that either failing check below reports all four positions. They
    // are in points, 72 to the inch, so the 18 used there is a quarter of an inch.
    const QString where = QStringLiteral("levels %1 %2 %3, again %4")
                              .arg(zero.box.left())
                              .arg(one.box.left())
                              .arg(two.box.left())
                              .arg(again.box.left());
    // A step is a quarter inch at least.
    QVERIFY2(one.box.left() >= zero.box.left() + 18 && two.box.left() >= one.box.left() + 18,
             qPrintable(where));
    // The item that returns to the top level must line up with the first one again, within a
    // point, so the indents of the deeper levels must not add up.
    QVERIFY2(qAbs(again.box.left() - zero.box.left()) < 1, qPrintable(where));
}

void tst_CompileEngine::elementsWithHeadings()
{
    CompileProject project;
    CompileProject::Entry &full = project.text(10, "Storm", "It was a dark and stormy night.");
    // The line break makes two paragraphs of the synopsis, which lets the checks tell a format
    // given to the whole body from one given to its first line.
    full.synopsis = "A storm.\nThunder.";
    full.notes = project.plain("Check the weather.");
    project.text(11, "Calm", "The sea was calm.");
    project.open();

    Options options;
    // All three are switched on for plain texts only, the kind both items are. The second has
    // neither synopsis nor notes, so it shows what happens to headings when there is nothing to
    // separate.
    for (int element : {FOLCompileSettings::Title, FOLCompileSettings::Synopsis, FOLCompileSettings::Notes})
        options.included[element][FOLCompileSettings::File] = true;
    // Every format set from here on differs from the others in some property, so a format applied
    // to the wrong element or to a heading instead of its body is noticed.
    options.heading[FOLCompileSettings::Synopsis].charFormat.setFontWeight(QFont::Bold);
    options.heading[FOLCompileSettings::Synopsis].blockFormat.setAlignment(Qt::AlignHCenter);
    options.heading[FOLCompileSettings::Notes].charFormat.setFontItalic(true);
    options.heading[FOLCompileSettings::Text].charFormat.setFontPointSize(14);
    options.body[FOLCompileSettings::Title].charFormat.setFontUnderline(true);
    options.body[FOLCompileSettings::Title].blockFormat.setAlignment(Qt::AlignRight);
    options.body[FOLCompileSettings::Synopsis].charFormat.setFontFamily("DejaVu Serif");
    options.separatorType[0][0] = Options::PageBreak;

    const auto document = compile(project, options);
    // The item without synopsis and notes has no "Text" heading.
    QCOMPARE(outline(document.get()),
             "Storm / <c>Synopsis / A storm. / Thunder. / Notes / Check the weather. / "
             "Text / It was a dark and stormy night. / <pb>Calm / The sea was calm.");
    QVERIFY(formatAt(document.get(), "Synopsis").fontWeight() == QFont::Bold);
    QVERIFY(formatAt(document.get(), "Notes").fontItalic());
    QCOMPARE(formatAt(document.get(), "Text").fontPointSize(), 14.0);
    QVERIFY(formatAt(document.get(), "Storm").fontUnderline());
    // The title has no heading of its own, so the first paragraph is the title itself and must
    // have the title's body alignment.
    QCOMPARE(document->findBlock(0).blockFormat().alignment(), Qt::AlignRight);
    // Both lines of the synopsis take its body format; the heading's stays with the heading.
    QCOMPARE(formatAt(document.get(), "Thunder").fontFamily(), QString("DejaVu Serif"));
    QVERIFY(formatAt(document.get(), "Thunder").fontWeight() != QFont::Bold);
    QVERIFY(!(document->find("Thunder").block().blockFormat().alignment() & Qt::AlignHCenter));
}

void tst_CompileEngine::elementsByKindOfItem()
{
    // The Draft is a Group (it has children); an empty folder is a Folder;
    // a folder with children is a Folder too; a text with children is a Group.
    CompileProject project;
    // The texts are empty, so the titles are all that can be written and the outline shows
    // directly which items were taken for the chosen kind.
    project.add(10, 0, BinderItemType::Folder, "Empty folder");
    project.add(11, 0, BinderItemType::Folder, "Full folder");
    project.text(12, "Inside", "", 11);
    project.text(13, "Parent text", "");
    project.text(14, "Child text", "", 13);
    project.open();

    // The Draft itself is put in the list by hand, as it is needed to show a group that is neither
    // a text nor an ordinary folder.
    QModelIndexList indexes{project.model->draftFolderIndex()};
    indexes << project.draftItems();

    const QStringList kinds{"File", "Group", "Folder"};
    // One kind at a time: 0 takes the texts without children, 1 the Draft and the text with a
    // child, 2 both folders. Each title must come up under exactly one of the three.
    for (int kind = 0; kind < 3; ++kind) {
        Options options;
        options.included[FOLCompileSettings::Title][kind] = true;
        // With single returns for all four pairs, the outline has no empty paragraphs and holds
        // titles alone.
        options.separatorType[0][0] = options.separatorType[0][1] = Options::SingleReturn;
        options.separatorType[1][0] = options.separatorType[1][1] = Options::SingleReturn;
        // The Draft comes first: when it writes nothing, the next item fills the first paragraph.
        const QString expected =
            QStringList{"Inside / Child text", "Draft / Parent text", "Empty folder / Full folder"}.at(kind);
        QCOMPARE(outline(compile(project, options, indexes).get()), expected);
    }
}

void tst_CompileEngine::overrideFormatting_data()
{
    QTest::addColumn<bool>("override");
    QTest::addColumn<bool>("asIs");
    QTest::addColumn<bool>("boldKept");
    QTest::newRow("own formatting") << false << false << true;
    QTest::newRow("overridden: the Text body formats") << true << false << false;
    // The mark on the single row wins over the option for the whole compile.
    QTest::newRow("overridden, but the row is as-is") << true << true << true;
}

void tst_CompileEngine::overrideFormatting()
{
    QFETCH(bool, override);
    QFETCH(bool, asIs);
    QFETCH(bool, boldKept);

    CompileProject project;
    // Centred as the editor centres.
    project
        .add(10, 0, BinderItemType::Text, "Scene",
             [](QTextDocument *document) {
                 document->setHtml("<p>A <b>bold</b> word.</p><p>Second <i>line</i>.</p>");
                 QTextBlockFormat centred;
                 centred.setAlignment(Qt::AlignCenter);
                 // The cursor stands at the start without a selection, so only the first paragraph
                 // is centred; that is why the check for kept formatting looks at the first one
                 // alone.
                 QTextCursor(document).mergeBlockFormat(centred);
             })
        .asIs = asIs;
    project.open();

    Options options;
    options.overrideFormatting = override;
    options.body[FOLCompileSettings::Text].charFormat.setFontFamily("DejaVu Sans Mono");
    options.body[FOLCompileSettings::Text].blockFormat.setAlignment(Qt::AlignJustify);
    const auto document = compile(project, options);

    QCOMPARE(document->blockCount(), 2);
    QCOMPARE(document->toPlainText(), QString("A bold word.\nSecond line."));
    // Bold and italics stand in different paragraphs, so this pair of checks covers both.
    QCOMPARE(formatAt(document.get(), "bold").fontWeight() == QFont::Bold, boldKept);
    QCOMPARE(formatAt(document.get(), "line").fontItalic(), boldKept);
    if (boldKept) {
        QVERIFY(document->begin().blockFormat().alignment() & Qt::AlignHCenter);
    } else {
        // Compared for equality, since nothing of the centring may be left beside the new
        // alignment, and for both paragraphs, as only the first had been centred.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QCOMPARE(block.blockFormat().alignment(), Qt::AlignJustify);
        QCOMPARE(formatAt(document.get(), "Second").fontFamily(), QString("DejaVu Sans Mono"));
    }
}

// Plain text stands a picture's place with an object replacement character;
// overridden, the text keeps its words and nothing of the picture.
void tst_CompileEngine::overriddenTextDropsItsPictures()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "Scene", [](QTextDocument *document) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        document->addResource(QTextDocument::ImageResource, QUrl("picture"), image);
        // The picture is put directly after the colon. The expected text therefore shows whether
        // anything was left in its place, as a stray character would stand between the colon and
        // the space.
        QTextCursor cursor(document);
        cursor.insertText("The lighthouse:");
        QTextImageFormat picture;
        picture.setName("picture");
        cursor.insertImage(picture);
        cursor.insertText(" stood on the point.");
    });
    project.open();

    Options options;
    options.overrideFormatting = true;
    const auto document = compile(project, options);

    QCOMPARE(document->toPlainText(), QString("The lighthouse: stood on the point."));
    // The text says nothing about formats, so the runs are looked through as well for one that
    // would still be drawn as a picture.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().isImageFormat());
    }
}

void tst_CompileEngine::plainTextConversions_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("expected");
    // The sample mixes curly double and single quotes, single and double primes in both
    // directions, an em dash and an ellipsis, so each conversion can also be seen to leave the
    // others' characters alone.
    const QString text =
        QString::fromUtf8("\u201Cquoted\u201D and \u2018quoted\u2019 \u2032\u2033\u2035\u2036 "
                          "\u2014 dash\u2026");
    QTest::newRow("nothing") << 0 << text;
    // Both kinds of primes are straightened with the quotes: the four in a row become ' " ' \" in
    // turn, while the dash and the ellipsis stay.
    QTest::newRow("straighten quotes")
        << 1 << QString::fromUtf8("\"quoted\" and 'quoted' '\"'\" \u2014 dash\u2026");
    QTest::newRow("em dashes") << 2
                               << QString::fromUtf8(
                                      "\u201Cquoted\u201D and \u2018quoted\u2019 \u2032\u2033\u2035"
                                      "\u2036 -- dash\u2026");
    QTest::newRow("ellipses") << 3
                              << QString::fromUtf8(
                                     "\u201Cquoted\u201D and \u2018quoted\u2019 \u2032\u2033\u2035"
                                     "\u2036 \u2014 dash...");
}

void tst_CompileEngine::plainTextConversions()
{
    QFETCH(int, option);
    QFETCH(QString, expected);

    const QString original =
        QString::fromUtf8("\u201Cquoted\u201D and \u2018quoted\u2019 \u2032\u2033\u2035\u2036 "
                          "\u2014 dash\u2026");
    CompileProject project;
    project
        .add(10, 0, BinderItemType::Text, "Scene",
             [&](QTextDocument *document) {
                 QTextCursor cursor(document);
                 QTextCharFormat bold;
                 bold.setFontWeight(QFont::Bold);
                 // The text is bold and the notes are not given any format, so a replacement
                 // written without the format of the characters it replaces shows up in the check
                 // at the end.
                 cursor.insertText(original, bold);
             })
        .notes = project.plain(original);
    project.open();

    Options options;
    options.included[FOLCompileSettings::Notes][FOLCompileSettings::File] = true;
    // The row's number switches on one conversion at most, and 0 none at all.
    options.straightenQuotes = option == 1;
    options.convertEmDashes = option == 2;
    options.convertEllipses = option == 3;
    const auto document = compile(project, options);

    // Notes and text alike; the replacements keep the text's format.
    QCOMPARE(document->toPlainText(), "Notes\n" + expected + "\nText\n" + expected);
    // At the end of the document the cursor reports on the last character. In the ellipses row
    // that is the last of the three dots put in, so it is the replacement itself that must be
    // bold.
    QTextCursor end(document.get());
    end.movePosition(QTextCursor::End);
    QCOMPARE(end.charFormat().fontWeight(), int(QFont::Bold));
    // The item's own text is untouched.
    QCOMPARE(project.model->plainText(project.at(10)), original);
}

void tst_CompileEngine::italicsAndUnderlines_data()
{
    QTest::addColumn<bool>("toUnderline");
    QTest::addColumn<bool>("toItalic");
    QTest::addColumn<QString>("expected"); // italic? underline? of: plain, italic bold, underlined, dotted
    QTest::newRow("no conversion") << false << false << "-- i- -u -u";
    QTest::newRow("italics to underlines") << true << false << "-- -u -u -u";
    // Only the plain underline turns into italics; the dotted one is another style of line and
    // keeps both its style and its upright letters.
    QTest::newRow("underlines to italics, a dotted line stays") << false << true << "-- i- i- -u";
    // Were the two conversions run one after the other, the new underlines would turn back into
    // italics. The expected result is that of the first option alone.
    QTest::newRow("both chosen: italics to underlines only") << true << true << "-- -u -u -u";
}

void tst_CompileEngine::italicsAndUnderlines()
{
    QFETCH(bool, toUnderline);
    QFETCH(bool, toItalic);
    QFETCH(QString, expected);

    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "Scene", [](QTextDocument *document) {
        QTextCursor cursor(document);
        QTextCharFormat italicBold;
        italicBold.setFontItalic(true);
        italicBold.setFontWeight(QFont::Bold);
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        QTextCharFormat dotted;
        dotted.setUnderlineStyle(QTextCharFormat::DotLine);
        cursor.insertText("plain ", QTextCharFormat());
        cursor.insertText("italic ", italicBold);
        cursor.insertText("underlined ", underlined);
        cursor.insertText("dotted", dotted);
    });
    project.open();

    Options options;
    options.italicToUnderline = toUnderline;
    options.underlineToItalic = toItalic;
    const auto document = compile(project, options);

    QStringList found;
    for (const QString word : {"plain", "italic", "underlined", "dotted"}) {
        const QTextCharFormat format = formatAt(document.get(), word);
        // fontUnderline() is true only for the plain single line, so the style is asked for
        // instead; otherwise the dotted word would count as not underlined.
        const bool underlined = format.underlineStyle() != QTextCharFormat::NoUnderline;
        // Two characters for each word, italics first: "i-" is italic without a line, "-u" upright
        // with one. The four pairs are joined in the order of the words.
        found << QString(format.fontItalic() ? "i" : "-") + QString(underlined ? "u" : "-");
        if (word == QLatin1String("dotted") && underlined)
            QCOMPARE(format.underlineStyle(), QTextCharFormat::DotLine);
    }
    QCOMPARE(found.join(' '), expected);
    // The italic word was bold as well, and the conversion may change nothing but the slant and
    // the line.
    QCOMPARE(formatAt(document.get(), "italic").fontWeight(), int(QFont::Bold));
}

namespace {

// "Before <note>annotation</note> after", the note marked as an annotation
// made of two touching runs, or as a footnote.
void writeMarked(QTextDocument *document, int property, const QStringList &runs)
{
    // The runs alternate, plain at even places and marked at odd ones. Writing starts at the
    // document's end, so two calls in a row continue the same paragraph, as
    // notesTakeTheTextOptions() does to mix both kinds of marks.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat marked;
    marked.setProperty(property, true);
    for (int i = 0; i < runs.size(); ++i) {
        if (i % 2 == 0) {
            // The empty format is given on purpose: without it the words after a note would take
            // over the mark of the note before them.
            cursor.insertText(runs.at(i), QTextCharFormat());
        } else {
            // The first note is of normal weight and later ones are bold. In {"First", "Note A", "
            // and", "Note B", "."} "Note B" is bold, which lets a test see whether a note keeps
            // its format when it moves.
            marked.setFontWeight(i == 1 ? QFont::Normal : QFont::Bold);
            cursor.insertText(runs.at(i), marked);
        }
    }
}

bool hasProperty(const QTextDocument *document, int property)
{
    // Asks for the property on every run of text and stops at the first that has it. It is used to
    // prove both that marks are kept and that none are left behind.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().hasProperty(property))
                return true;
        }
    }
    return false;
}

} // namespace

void tst_CompileEngine::annotations_data()
{
    QTest::addColumn<bool>("include");
    QTest::addColumn<bool>("asComments");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("stillAnnotation");
    // The spaces on both sides of a removed note belong to the plain text and stay, so two of them
    // stand together where the note was.
    QTest::newRow("not included: removed") << false << true << "Before  after, then  end." << false;
    QTest::newRow("not included, whatever the comments box says")
        << false << false << "Before  after, then  end." << false;
    QTest::newRow("as RTF comments: kept as annotations")
        << true << true << "Before note after, then onetwo end." << true;
    QTest::newRow("inline: red, in brackets, touching runs share a pair")
        << true << false << "Before [note] after, then [onetwo] end." << false;
}

void tst_CompileEngine::annotations()
{
    QFETCH(bool, include);
    QFETCH(bool, asComments);
    QFETCH(QString, expected);
    QFETCH(bool, stillAnnotation);

    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "Scene", [](QTextDocument *document) {
        // The document continues after this call: "one" and "two" are appended as two marked runs
        // that differ only in weight. Qt stores them as separate fragments, yet they are one
        // annotation and must share one pair of brackets.
        writeMarked(document, AnnotationProperty, {"Before ", "note", " after, then "});
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat marked;
        marked.setProperty(AnnotationProperty, true);
        cursor.insertText("one", marked);
        marked.setFontWeight(QFont::Bold);
        cursor.insertText("two", marked);
        cursor.insertText(" end.", QTextCharFormat());
    });
    project.open();

    Options options;
    options.includeAnnotations = include;
    // Converting means writing the remark into the text in brackets; without it the run keeps its
    // mark, so that a format with comments can use it.
    options.convertAnnotations = !asComments;
    const auto document = compile(project, options);
    QCOMPARE(document->toPlainText(), expected);
    QCOMPARE(hasProperty(document.get(), AnnotationProperty), stillAnnotation);
    if (include && !asComments) {
        // The first search lands on the bracket itself and the next on the first letter of the
        // note, so both are known to be red; the words after them must have no colour at all.
        QCOMPARE(formatAt(document.get(), "[note").foreground().color(), QColor(Qt::red));
        QCOMPARE(formatAt(document.get(), "note]").foreground().color(), QColor(Qt::red));
        QCOMPARE(formatAt(document.get(), "after").foreground().style(), Qt::NoBrush);
    }
}

void tst_CompileEngine::footnotesBecomeNumberedEndNotes()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "One", [](QTextDocument *document) {
        writeMarked(document, FootnoteProperty, {"First", "Note A", " and", "Note B", "."});
    });
    project.add(11, 0, BinderItemType::Text, "Two", [](QTextDocument *document) {
        writeMarked(document, FootnoteProperty, {"Second", "Note C", " and", "Note D", "."});
    });
    project.open();

    Options options;
    options.markEnd = true;
    options.markEndText = "<<<<>>>>";
    // The engine is made here and not in compile(), because its list of end notes is asked for
    // after the compile.
    FOLCompileEngine engine(project.model.get(), options);
    const auto document = compile(project, options, {}, &engine);

    // The mark centred; the end notes after it are paragraphs of the body.
    QCOMPARE(outline(document.get()), "First1 and2. /  / Second3 and4. / <c><<<<>>>> / 1. Note A / "
                                      "2. Note B / 3. Note C / 4. Note D");
    // Two notes from each item in a single list: the numbering runs on from one text to the next
    // and does not start again.
    QCOMPARE(engine.endNotes().size(), 4);
    // The numbers are superscript, and neither they nor the notes are footnotes any more.
    QCOMPARE(formatAt(document.get(), "3").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // This note was the second of its text and therefore written in bold, which it has to keep on
    // its way to the end of the document.
    QCOMPARE(formatAt(document.get(), "Note D").fontWeight(), int(QFont::Bold));
    QVERIFY(!hasProperty(document.get(), FootnoteProperty));
    // The items keep their footnotes.
    FOLTextDocument *own = project.model->textDocument(project.at(11));
    // The compile has to work on a copy, or taking the notes out would change the project. The
    // words of a footnote are part of the item's text, so they appear in the middle of the
    // sentence here.
    QVERIFY(hasProperty(own, FootnoteProperty));
    QCOMPARE(own->toPlainText(), QString("SecondNote C andNote D."));
    // Every textDocument() is matched by a releaseDocument(), as the model counts the users of a
    // document; documentsAreReleased() checks that the engine keeps to the same rule.
    project.model->releaseDocument(own);

    // Without the mark the notes follow the text's last paragraph.
    options.markEnd = false;
    QCOMPARE(outline(compile(project, options).get()),
             "First1 and2. /  / Second3 and4. / 1. Note A / 2. Note B / 3. Note C / 4. Note D");
}

void tst_CompileEngine::footnotesStayOrGo()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "One", [](QTextDocument *document) {
        writeMarked(document, FootnoteProperty, {"Text", "Note", "."});
    });
    project.open();

    Options options;
    options.convertFootnotes = false;
    auto document = compile(project, options);
    // Without conversion the note's words stay where they were written, with their mark, and no
    // number is added.
    QCOMPARE(document->toPlainText(), QString("TextNote."));
    QVERIFY(hasProperty(document.get(), FootnoteProperty));

    // Leaving footnotes out wins over converting them: neither a number nor an end note is
    // written.
    options.includeFootnotes = false;
    options.convertFootnotes = true;
    document = compile(project, options);
    QCOMPARE(document->toPlainText(), QString("Text."));
}

void tst_CompileEngine::notesTakeTheTextOptions()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "One").notes = [](QTextDocument *document) {
        // The second call goes on after " about ", so the notes hold one sentence with an
        // annotation and then a footnote. The item has no text, hence the "Notes" heading and no
        // "Text" heading in the result.
        writeMarked(document, AnnotationProperty, {"Ask ", "editor", " about "});
        writeMarked(document, FootnoteProperty, {"it", "source", "."});
    };
    project.open();

    Options options;
    options.included[FOLCompileSettings::Notes][FOLCompileSettings::File] = true;
    options.includeAnnotations = true; // inline
    options.convertAnnotations = true;
    FOLCompileEngine engine(project.model.get(), options);
    const auto document = compile(project, options, {}, &engine);
    // The notes take the text's choices: the comment inline, the footnote an end note.
    QCOMPARE(document->toPlainText(), QString("Notes\nAsk [editor] about it1.\n1. source"));
    QVERIFY(!hasProperty(document.get(), AnnotationProperty));
    QVERIFY(!hasProperty(document.get(), FootnoteProperty));
    QCOMPARE(engine.endNotes().size(), 1);
}

void tst_CompileEngine::countsIncludeTagsMarkAndEndNotes()
{
    CompileProject project;
    // The tags for the counts stand in the very text that is counted, so the numbers have to be
    // fixed before the tags are filled in.
    project.text(10, "One", "Chapter <$n>: <$wc> words, <$cc> characters.");
    project.add(11, 0, BinderItemType::Text, "Two", [](QTextDocument *document) {
        writeMarked(document, FootnoteProperty, {"Chapter <$n> ends", "Source here", "."});
    });
    project.open();

    Options options;
    options.markEnd = true;
    options.markEndText = "The End";
    FOLCompileEngine engine(project.model.get(), options);
    const auto document = compile(project, options, {}, &engine);

    // Words before replacement: Chapter <$n>: <$wc> words, <$cc> characters. (6)
    // Chapter <$n> ends1. (3) The End (2) 1. Source here (3).
    const QString before = "Chapter <$n>: <$wc> words, <$cc> characters.\n\nChapter <$n> ends1.\nThe End\n"
                           "1. Source here";
    // Counted with the tags as written and with line ends included, the text has 88 characters;
    // once filled in it is only 76 long. Counting after the replacement would therefore put
    // another number in the text.
    QCOMPARE(engine.wordCount(), 14);
    QCOMPARE(engine.characterCount(), before.size());
    QCOMPARE(document->toPlainText(),
             QString("Chapter 1: 14 words, %1 characters.\n\nChapter 2 ends1.\nThe End\n"
                     "1. Source here")
                 .arg(before.size()));
}

void tst_CompileEngine::emptyListAndItemsWithoutDocuments()
{
    CompileProject project;
    project.add(10, 1, BinderItemType::Image, "Photo");
    project.open();

    Options options;
    std::unique_ptr<QTextDocument> document;
    // The Draft has no text of its own and the picture is no text document, so each of them,
    // compiled alone, gives an empty document and not a failure.
    for (const QModelIndex &index : {project.model->draftFolderIndex(), project.at(10)}) {
        document = compile(project, options, {index});
        QVERIFY(document->isEmpty());
    }
    // An empty result still has the compiled document's own default font set.
    QCOMPARE(document->defaultFont().family(), QString("Verdana"));
    QCOMPARE(document->defaultFont().pointSize(), 10);

    FOLCompileEngine engine(project.model.get(), options);
    // The engine is called directly, since compile() would take the empty list for the whole
    // Draft. The document it returns is the caller's to delete, which reset() sees to.
    document.reset(engine.compile(nullptr, {}, options.conversionFlags()));
    QVERIFY(document->isEmpty());
    options.markEnd = true;
    options.markEndText = "END";
    engine.setOptions(options);
    document.reset(engine.compile(nullptr, {}, options.conversionFlags()));
    // The end mark is written even when no item is, and fills the first paragraph instead of
    // leaving an empty one above it.
    QCOMPARE(outline(document.get()), QString("<c>END"));
}

void tst_CompileEngine::picturesComeAlong()
{
    // Each stored text holds a picture that the reader names like the other's.
    auto withPicture = [](QColor colour) {
        // The inner function runs later, when the project is stored, so it has to hold the colour
        // by value: the outer one's argument is gone by then.
        return [colour](QTextDocument *document) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(colour);
            document->addResource(QTextDocument::ImageResource, QUrl("picture"), image);
            QTextCursor cursor(document);
            cursor.insertText("See ");
            QTextImageFormat picture;
            picture.setName("picture");
            cursor.insertImage(picture);
        };
    };
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "Red", withPicture(Qt::red));
    project.add(11, 0, BinderItemType::Text, "Blue", withPicture(Qt::blue));
    project.open();

    const auto document = compile(project, Options());
    QList<QColor> colours;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                continue;
            // The name is read from the run and looked up as it stands, as the engine may rename a
            // picture to keep two of the same name apart.
            const QString name = it.fragment().charFormat().toImageFormat().name();
            const QImage image = document->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            // A picture that cannot be found adds an invalid colour instead of being passed over,
            // so the comparison below fails and the list keeps its length.
            colours << (image.isNull() ? QColor() : image.pixelColor(0, 0));
        }
    }
    // Red and then blue also proves that the second picture did not replace the first one under a
    // shared name.
    QCOMPARE(colours, (QList<QColor>{QColor(Qt::red), QColor(Qt::blue)}));
}

void tst_CompileEngine::documentsAreReleased()
{
    CompileProject project;
    project.text(10, "One", "Text.").notes = project.plain("Notes.");
    project.text(11, "Empty", "");
    project.open();

    // Held through the compile to show that the engine gives back just what it took: one use too
    // few would show here as clearly as one too many.
    FOLTextDocument *held = project.model->textDocument(project.at(10));
    QCOMPARE(held->useCount(), 1);
    Options options;
    options.included[FOLCompileSettings::Notes][FOLCompileSettings::File] = true;
    compile(project, options);
    QCOMPARE(held->useCount(), 1);
    project.model->releaseDocument(held);
    // Asking for a document adds one use. If the compile had kept one, the count would be 2 here;
    // the item with an empty text is included because it writes nothing and might be left early.
    for (int ID : {10, 11}) {
        FOLTextDocument *text = project.model->textDocument(project.at(ID));
        FOLTextDocument *notes = project.model->notesDocument(project.at(ID));
        QCOMPARE(text->useCount(), 1);
        QCOMPARE(notes->useCount(), 1);
        // Compiling also must not touch the text it reads, or the project would have to be saved
        // again.
        QVERIFY(text->unchanged());
        project.model->releaseDocument(text);
        project.model->releaseDocument(notes);
    }
    QVERIFY(!project.model->isModified());
}

void tst_CompileEngine::writtenAsRichTextAndPlainText()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Part One");
    project.add(11, 10, BinderItemType::Text, "Scene",
                project.html(QString::fromUtf8("<p>It was a <b>dark</b> night \u2014 \u00e9t\u00e9.</p>"
                                               "<p>Chapter &lt;$n&gt;</p>")));
    // An item left out of the compile must not count for the chapter numbers either; the tag in
    // the next item becomes 2, following the one in "Scene".
    project.add(12, 10, BinderItemType::Text, "Excluded", project.plain("Not this.")).include = false;
    project.add(13, 10, BinderItemType::Text, "Another", project.plain("Chapter <$n>")).pageBreakBefore =
        true;
    project.open();

    Options options;
    options.included[FOLCompileSettings::Title][FOLCompileSettings::Folder] = true;
    options.body[FOLCompileSettings::Title].charFormat.setFontWeight(QFont::Bold);
    options.markEnd = true;
    options.markEndText = "#";
    const auto document = compile(project, options);
    // The empty line follows the folder's title. In plain text the page break before the last item
    // is no more than the start of a new line.
    const QString expected =
        QString::fromUtf8("Part One\n\nIt was a dark night \u2014 \u00e9t\u00e9.\nChapter 1\n"
                          "Chapter 2\n#");

    QTemporaryDir out;
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    QVERIFY(
        writer.writeDocumentAs(document.get(), out.filePath("Novel"), nullptr, FOLFormatComboBox::PlainText));
    QFile text(out.filePath("Novel.txt"));
    QVERIFY(text.open(QIODevice::ReadOnly));
    // A text file's last line ends as every line does.
    QCOMPARE(text.readAll(), (expected + '\n').toUtf8());

    QTextDocument read;
    QVERIFY(savedAsRichText(document.get(), &read));
    QCOMPARE(read.toPlainText(), expected);
    QCOMPARE(formatAt(&read, "Part").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(&read, "dark").fontWeight(), int(QFont::Bold));
    QVERIFY(formatAt(&read, "night").fontWeight() != int(QFont::Bold));
    // The page break before the last chapter and the centred mark survive.
    QVERIFY(read.findBlockByNumber(4).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    // Counting from 0, the paragraphs are the title, the empty line, the two of "Scene", the last
    // chapter and the mark. So 4 must start a page, 3 must not, and 5 is the mark.
    QVERIFY(
        !(read.findBlockByNumber(3).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
    QVERIFY(read.findBlockByNumber(5).blockFormat().alignment() & Qt::AlignHCenter);
}

// Superscript cannot show in a text file: there a note's number, left bare,
// ran into a page number before it ("p. 12.1") and into the number of the
// note beside it ("23").
void tst_CompileEngine::plainTextKeepsNoteNumbersApart_data()
{
    QTest::addColumn<bool>("overrideFormatting");
    QTest::newRow("the texts' own formatting") << false;
    QTest::newRow("formatting overridden") << true;
}

void tst_CompileEngine::plainTextKeepsNoteNumbersApart()
{
    QFETCH(bool, overrideFormatting);
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "Scene", [](QTextDocument *document) {
        writeMarked(document, FootnoteProperty,
                    {"The longest record, p. 12.", "See Smyth 2019.", " And it was ", "Second note."});
        // The first run is empty, so the annotation touches the second footnote directly. That is
        // how two note numbers come to stand side by side.
        writeMarked(document, AnnotationProperty, {"", "Check this.", " written down."});
    });
    project.open();

    Options options;
    options.includeAnnotations = true;
    // The annotation is to be a comment and not inline text. A plain text file has no comments, so
    // it is expected among the end notes as number 3.
    options.convertAnnotations = false;
    options.convertFootnotes = true;
    options.overrideFormatting = overrideFormatting;
    FOLCompileEngine engine(project.model.get(), options);
    engine.setOptions(options);
    FOLCompileContentModel rows;
    rows.setRoot(project.model->draftFolderIndex());
    // compile() is passed over because it takes conversionFlags() without an argument. With false
    // the annotation becomes a numbered note, whereas annotations() shows it staying marked in the
    // text under the default.
    const std::unique_ptr<QTextDocument> document(
        engine.compile(nullptr, rows.compileItems(options.documentSet), options.conversionFlags(false)));

    QTemporaryDir out;
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    QVERIFY(
        writer.writeDocumentAs(document.get(), out.filePath("Novel"), nullptr, FOLFormatComboBox::PlainText));
    QFile text(out.filePath("Novel.txt"));
    QVERIFY(text.open(QIODevice::ReadOnly));
    // The brackets are the writer's doing and appear only in the file; the compiled document,
    // checked next, still has the bare digits.
    QCOMPARE(QString::fromUtf8(text.readAll()),
             QString("The longest record, p. 12.[1] And it was [2][3] written down.\n"
                     "1. See Smyth 2019.\n2. Second note.\n3. Check this.\n"));
    // The other formats show the numbers as superscript digits, in the
    // overriding format too.
    QCOMPARE(document->toPlainText(), QString("The longest record, p. 12.1 And it was 23 written down.\n"
                                              "1. See Smyth 2019.\n2. Second note.\n3. Check this."));
    QTextCursor mark(document.get());
    // The cursor is put after the first digit, whose format it then reports. A position in
    // toPlainText() is also one in the document, as a paragraph's end takes one character in both.
    mark.setPosition(document->toPlainText().indexOf("23") + 1);
    QCOMPARE(mark.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The page number in the sentence is checked too, so that raising the note number did not
    // raise the digits in front of it.
    QCOMPARE(formatAt(document.get(), "12.").verticalAlignment(), QTextCharFormat::AlignNormal);
}

void tst_CompileEngine::separatorsAndEndMatterKeepTheirOwnFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("compiled document") << -1;
    QTest::newRow("RTF") << int(FOLFormatComboBox::RichText);
    QTest::newRow("HTML") << int(FOLFormatComboBox::WebPage);
    QTest::newRow("PDF") << int(FOLFormatComboBox::PDF);
}

// A text that ends in an inline annotation, then one that ends in a footnote:
// the separator after the red annotation, and the end-of-text mark after the
// superscript footnote number, are written in the Text body format, not in
// the format of the character before them; the end-note number after the
// mark is in the note's words' format, neither the mark's nor superscript.
void tst_CompileEngine::separatorsAndEndMatterKeepTheirOwnFormat()
{
    QFETCH(int, format);

    CompileProject project;
    // Both texts end in a marked run, with no plain words after it. What the engine writes next is
    // therefore placed right behind a red or a superscript character, whose format it could take
    // over.
    project.add(10, 0, BinderItemType::Text, "One", [](QTextDocument *document) {
        writeMarked(document, AnnotationProperty, {"Plain words ", "remark"});
    });
    project.add(11, 0, BinderItemType::Text, "Two", [](QTextDocument *document) {
        writeMarked(document, FootnoteProperty, {"Closing words", "Source"});
    });
    project.open();

    Options options;
    options.includeAnnotations = true;
    options.convertAnnotations = true; // inline, red
    options.separatorType[0][0] = Options::Custom;
    options.customSeparator[0][0] = "#";
    options.markEnd = true;
    options.markEndText = "THE END";
    QTextCharFormat body;
    body.setFontFamily("DejaVu Serif");
    body.setFontPointSize(12);
    // Formatting is not overridden, so the texts keep their own face and size, and only what the
    // engine adds is expected in this one.
    options.body[FOLCompileSettings::Text].charFormat = body;
    const auto compiled = compile(project, options);
    QCOMPARE(outline(compiled.get()),
             "Plain words [remark] / <c># / Closing words1 / <c>THE END / 1. Source");

    // A PDF can only be checked by the size of its words on the page, so this case compares
    // heights; the rest read character formats and share the code below.
    if (format == FOLFormatComboBox::PDF) {
        QTemporaryDir out;
        FOLFormatComboBox writer;
        QVERIFY(writer.writeDocumentAs(compiled.get(), out.filePath("Novel"), nullptr, format));
        const QList<PdfWord> words = pdfWords(out.filePath("Novel.pdf"));
        // The separator after the annotation is set in the body's 12 pt; a
        // superscript word would be set smaller.
        const qreal line = pdfWord(words, "#").box.height();
        QVERIFY2(line > 12, qPrintable(QStringLiteral("# is %1 pt high").arg(line)));
        // The separator serves as the measure, as both words of the mark should be in the same
        // face and size; half a point allows for rounding.
        for (const QString &word : QStringList{"THE", "END"}) {
            const QRectF box = pdfWord(words, word).box;
            QVERIFY2(qAbs(box.height() - line) < 0.5,
                     qPrintable(QStringLiteral("%1: %2 pt high, the separator %3 pt")
                                    .arg(word)
                                    .arg(box.height())
                                    .arg(line)));
        }
        // The number is measured against the words of its note, as it takes their format and not
        // that of the mark before it.
        const qreal number = pdfWord(words, "1.").box.height();
        QVERIFY2(qAbs(number - pdfWord(words, "Source").box.height()) < 0.5,
                 qPrintable(QStringLiteral("the end note's number is %1 pt high").arg(number)));
        return;
    }

    std::unique_ptr<QTextDocument> read;
    // The compiled document itself is copied, so that it goes through the same checks as those
    // read back from a file.
    if (format < 0) {
        read.reset(compiled->clone());
    } else {
        QTemporaryDir out;
        FOLFormatComboBox writer;
        QVERIFY(writer.writeDocumentAs(compiled.get(), out.filePath("Novel"), nullptr, format));
        QFile file(out.filePath(format == FOLFormatComboBox::RichText ? "Novel.rtf" : "Novel.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Created outside the temporary folder's scope: the file is read completely in here and is
        // deleted with the folder when the block ends.
        read = std::make_unique<QTextDocument>();
        if (format == FOLFormatComboBox::RichText) {
            RTFDocumentReader reader(&file);
            QVERIFY(reader.read(read.get()));
        } else {
            read->setHtml(QString::fromUtf8(file.readAll()));
        }
    }
    // What comes before is as it was: a red annotation, a superscript number.
    QCOMPARE(formatAt(read.get(), "remark]").foreground().color(), QColor(Qt::red));
    QCOMPARE(formatAt(read.get(), "1").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // Kept as the standard for the end note's number, whose face and size depend on the note and
    // not on a value set in this test.
    const QTextCharFormat note = formatAt(read.get(), "Source");
    // The blank after the full stop matters: it finds the number of the end note, while the
    // superscript 1 in "Closing words1" ends its paragraph.
    for (const QString &text : QStringList{"#", "THE END", "1. "}) {
        const QTextCharFormat found = formatAt(read.get(), text);
        QVERIFY2(found.verticalAlignment() == QTextCharFormat::AlignNormal, qPrintable(text));
        // A file format may write the ordinary text colour out as black, so no colour and black
        // are both accepted.
        QVERIFY2(found.foreground().style() == Qt::NoBrush || found.foreground().color() == QColor(Qt::black),
                 qPrintable(text));
        const bool endNote = text == "1. ";
        QCOMPARE(found.fontFamily(), endNote ? note.fontFamily() : QString("DejaVu Serif"));
        QCOMPARE(found.fontPointSize(), endNote ? note.fontPointSize() : 12.0);
    }
}

// A text without a face or size of its own (a built-in template's sample, a
// plain text) shows in the writer's default font, as the texts the writer
// types do; the compiled file must not put it in the compiled document's
// own default instead.
void tst_CompileEngine::textComesOutInTheFontItShowsIn()
{
    // Both the face and the size are chosen to differ from the compiled document's own default of
    // Verdana 10, so the two sources cannot be confused.
    QTextCharFormat preferred;
    preferred.setFontFamily(QStringLiteral("DejaVu Serif"));
    preferred.setFontPointSize(13);
    applicationOptions()->setCharFormat(FOLSettings::DefaultCharFormat, preferred);
    // The options are shared by the whole program and a failed check returns at once, so they are
    // reset by a guard; a reset at the end of the function would be skipped and spoil the tests
    // that follow.
    const auto restore = qScopeGuard([] { applicationOptions()->reset(); });
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "Sample", project.plain("Sample words."));
    project.add(
        11, 0, BinderItemType::Text, "Typed",
        project.html("<p><span style=\"font-family:'DejaVu Sans Mono'; font-size:9pt\">Own face</span>"
                     "</p>"));
    project.open();
    // The sample as a template holds it: RTF without a face or size, which
    // the program itself, saving the text shown, would no longer write.
    QDirIterator stored(project.path, {QStringLiteral("10.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    // The stored file carries the item's ID as its name and is looked for in all subfolders, so
    // the test does not depend on the layout of the project folder.
    QVERIFY(stored.hasNext());
    QFile sample(stored.next());
    // The file is replaced after open(), when it exists, and before compile(), so that the compile
    // meets the bare text.
    QVERIFY(sample.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(sample.write("{\\rtf1\\ansi Sample words.\\par}") > 0);
    // Closing writes the buffered bytes out; the compile reads the file by its own path and needs
    // it complete.
    sample.close();

    const auto document = compile(project, Options());
    QTextDocument read;
    QVERIFY(savedAsRichText(document.get(), &read));
    // The same checks run on the compiled document and on its RTF read back, so a font lost only
    // in saving is caught as well. "Own" must keep the face and size it was given, as the default
    // is for texts that have none.
    for (const QTextDocument *compiled :
         {static_cast<const QTextDocument *>(document.get()), static_cast<const QTextDocument *>(&read)}) {
        QCOMPARE(formatAt(compiled, "Sample").fontFamily(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(formatAt(compiled, "Sample").fontPointSize(), 13.0);
        QCOMPARE(formatAt(compiled, "Own").fontFamily(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(formatAt(compiled, "Own").fontPointSize(), 9.0);
    }
}

// Supplies main() with an application object, which fonts and widgets such as the format box need.
// The moc file is included below because the class with its slots is declared in a source file and
// not in a header.
QTEST_MAIN(tst_CompileEngine)
#include "tst_compileengine.moc"
