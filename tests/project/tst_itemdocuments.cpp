/*
 * Saves and loads the documents of one binder item in a temporary project folder and checks both
 * the files on disk and the documents read back. The usual path is to build an Item, fill it
 * through edit() and setLink(), write it with the folder format, perhaps tamper with a file, and
 * read into a fresh Item. Links are stored apart from the text in a file of their own, so many
 * tests look at how the two stay in step. The later tests damage, lock or block files and check
 * that nothing still on disk is lost.
 */
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "foltextdocument.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <unistd.h>

// Reading and writing the documents of a binder item: text, notes, synopsis
// and the link file beside them.
class tst_ItemDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and around each row of a table,
    // so no test sees files that another has left.
    void init();
    void cleanup();

    void missingFilesReadAsEmptyWithDefaultFormats();
    void storedTextKeepsTheDefaultFont();
    void storedTextTakesNoStyleFromTheDefaultFormat_data();
    void storedTextTakesNoStyleFromTheDefaultFormat();
    void documentsAndLinksSurviveARoundTrip_data();
    void documentsAndLinksSurviveARoundTrip();
    void editingOnlyTheNotesRewritesOnlyTheNotes();
    void unchangedDocumentIsNotWritten();
    void linkFileIsAppliedToTextAndNotes();
    void webLinksSurviveReading();
    void linkFileProblems_data();
    void linkFileProblems();
    void synopsisEncodings_data();
    void synopsisEncodings();

    void unreadableDocumentIsNeverOverwritten_data();
    void unreadableDocumentIsNeverOverwritten();
    void unreadableDocumentKeepsItsStoredLinks_data();
    void unreadableDocumentKeepsItsStoredLinks();
    void failedWriteFailsTheSaveAndKeepsTheOldFile();

private:
    // Owns the three documents of one binder item. The text may be null, as for an item that has
    // only notes and a synopsis, so callers pass get() on without assuming that it is set.
    struct Item
    {
        std::unique_ptr<FOLTextDocument> text;
        std::unique_ptr<FOLTextDocument> notes;
        std::unique_ptr<FOLTextDocument> synopsis;
    };
    static Item makeItem(bool withText = true);
    static void edit(FOLTextDocument *document, const QString &text);
    static void setLink(QTextDocument *document, int start, int end, int target);
    // Item files lie under Files/Docs in the project and are named after the item's number, such
    // as 5.rtf, 5_notes.rtf, 5_synopsis.txt and 5.links for item 5.
    QString docsFile(const QString &name) const { return m_project + QStringLiteral("/Files/Docs/") + name; }
    void writeFile(const QString &name, const QByteArray &content) const;
    QByteArray fileContent(const QString &name) const;

    // Deletes the folder and everything in it when it is reset, so m_project is valid only between
    // init() and cleanup().
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_project;
};

void tst_ItemDocuments::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // This is only a path: the project folder itself is not made here. Saving or writeFile() makes
    // it, which lets one test check that reading does not.
    m_project = m_temp->path() + QStringLiteral("/Novel.folia");
}

void tst_ItemDocuments::cleanup()
{
    m_temp.reset();
}

tst_ItemDocuments::Item tst_ItemDocuments::makeItem(bool withText)
{
    Item item;
    if (withText) {
        item.text = std::make_unique<FOLTextDocument>(nullptr);
        // The kind decides which file a document belongs to: 0 is the text, 1 the notes and 2 the
        // synopsis. Tests that index arrays by kind rely on this order.
        item.text->setKind(0);
    }
    item.notes = std::make_unique<FOLTextDocument>(nullptr);
    item.notes->setKind(1);
    item.synopsis = std::make_unique<FOLTextDocument>(nullptr);
    item.synopsis->setKind(2);
    return item;
}

void tst_ItemDocuments::edit(FOLTextDocument *document, const QString &text)
{
    document->setPlainText(text);
    // Saving skips a document that counts as unchanged, and setPlainText() alone does not alter
    // that. Without this line the edit would never reach the disk.
    document->setUnchanged(false);
}

// Links the characters from start up to, but not including, end. The target is an item number
// stored as the anchor's address; a web link is an anchor too, but with a URL in that place.
void tst_ItemDocuments::setLink(QTextDocument *document, int start, int end, int target)
{
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(QString::number(target));
    // Merging adds the anchor and leaves the other properties of the characters as they are.
    cursor.mergeCharFormat(format);
}

// Puts raw bytes in place of an item's file, replacing what was there. A failed check leaves only
// this helper, not the calling test, which is then marked as failed but runs on.
void tst_ItemDocuments::writeFile(const QString &name, const QByteArray &content) const
{
    QVERIFY(QDir().mkpath(m_project + QStringLiteral("/Files/Docs")));
    QFile file(docsFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

QByteArray tst_ItemDocuments::fileContent(const QString &name) const
{
    QFile file(docsFile(name));
    // A missing file and an empty one both come back as an empty array, so tests that care about
    // the difference ask QFileInfo::exists() instead.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void tst_ItemDocuments::missingFilesReadAsEmptyWithDefaultFormats()
{
    {
        // The options object is gone before the folder format is created, so the formats must
        // reach it through the stored settings and not through this object.
        FOLOptions options;
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        block.setTextIndent(12);
        options.setBlockFormat(FOLSettings::DefaultBlockFormat, block);
        QTextCharFormat character;
        character.setFontFamily(QStringLiteral("DejaVu Serif"));
        character.setFontPointSize(14);
        options.setCharFormat(FOLSettings::DefaultCharFormat, character);
    }

    Item item = makeItem();
    FOLProjectFolderFormat format;
    // A project without any files is no error: reading succeeds and leaves empty documents.
    QVERIFY(format.readItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));

    QVERIFY(item.text->isEmpty());
    // Even an empty document has one block, and its formats are what the first typed words will
    // take on.
    const QTextBlock first = item.text->begin();
    QCOMPARE(first.blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(first.blockFormat().textIndent(), 12.0);
    QCOMPARE(first.charFormat().fontFamily(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(first.charFormat().fontPointSize(), 14.0);
    // Applying the default formats must not leave an undo step, or the writer's first undo would
    // take them away.
    QVERIFY(!item.text->isUndoAvailable());
    QVERIFY(item.notes->isEmpty());
    QVERIFY(item.synopsis->isEmpty());
    QVERIFY(!FOLProjectFolderFormat::documentReadFailed(item.text.get()));
    QVERIFY2(!QFileInfo::exists(m_project), "reading must not make the project folder");

    FOLTextDocument notesOnly(nullptr);
    notesOnly.setKind(1);
    QVERIFY(format.readDocumentFile(m_project, 5, &notesOnly));
    QVERIFY(notesOnly.isEmpty());
    // The preferred paragraph format is meant for the text. Notes stay without the indent of 12
    // set above.
    QCOMPARE(notesOnly.begin().blockFormat().textIndent(), 0.0);
}

void tst_ItemDocuments::storedTextKeepsTheDefaultFont()
{
    {
        FOLOptions options;
        QTextCharFormat character;
        character.setFontFamily(QStringLiteral("DejaVu Serif"));
        character.setFontPointSize(14);
        options.setCharFormat(FOLSettings::DefaultCharFormat, character);
    }
    FOLProjectFolderFormat format;
    QFont shown;
    {
        // Typed text carries no family or size of its own: it shows in the
        // document's default font, and is stored without them.
        Item item = makeItem();
        QVERIFY(
            format.readItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
        // The explicit empty format keeps the inserted words free of any font property, so that
        // what shows can only come from the document's default font.
        QTextCursor(item.text.get()).insertText(QStringLiteral("Typed words"), QTextCharFormat());
        item.text->setUnchanged(false);
        // Copied out because the item is destroyed at the end of this block, before the comparison
        // with the text read back.
        shown = item.text->defaultFont();
        QVERIFY(
            format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    }
    QCOMPARE(shown.pointSizeF(), 14.0);

    // Read again, it shows as it did.
    Item again = makeItem();
    QVERIFY(
        format.readItemDocuments(m_project, 5, again.text.get(), again.notes.get(), again.synopsis.get()));
    QCOMPARE(again.text->toPlainText(), QStringLiteral("Typed words"));
    // The first fragment of the first block holds all the words, as they share one format.
    const QTextCharFormat typed = again.text->begin().begin().fragment().charFormat();
    QFont font = again.text->defaultFont().resolve(typed.font());
    QCOMPARE(font.pointSizeF(), shown.pointSizeF());
    QCOMPARE(font.family(), shown.family());
}

void tst_ItemDocuments::storedTextTakesNoStyleFromTheDefaultFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("family");
    // RTF counts font sizes in half points, so the fs24 in the first row stands for 12 points.
    QTest::addColumn<qreal>("size");

    // What the file says of the text stands; only what it leaves open comes
    // from the preferred format, and that is a family and a size.
    QTest::newRow("text with a family and size of its own")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}\\pard\\plain\\f0\\fs24 Plain words}")
        << "DejaVu Serif" << qreal(12);
    // Here the file names neither a font nor a size, so both come from the preferred format,
    // DejaVu Sans at 14 points.
    QTest::newRow("text without a size of its own")
        << QByteArray("{\\rtf1\\ansi\\pard\\plain Plain words}") << "DejaVu Sans" << qreal(14);
}

void tst_ItemDocuments::storedTextTakesNoStyleFromTheDefaultFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, family);
    QFETCH(qreal, size);
    {
        // New text is to be bold, italic, underlined and struck through:
        // text that is stored without any of these is not.
        FOLOptions options;
        QTextCharFormat character;
        character.setFontFamily(QStringLiteral("DejaVu Sans"));
        character.setFontPointSize(14);
        character.setFontWeight(QFont::Bold);
        character.setFontItalic(true);
        character.setFontUnderline(true);
        character.setFontStrikeOut(true);
        options.setCharFormat(FOLSettings::DefaultCharFormat, character);
    }
    // The file is written by hand, not saved from a document, so that the test controls exactly
    // which properties the RTF states.
    writeFile(QStringLiteral("5.rtf"), rtf);

    Item item = makeItem();
    FOLProjectFolderFormat format;
    QVERIFY(format.readItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    QCOMPARE(item.text->toPlainText(), QStringLiteral("Plain words"));
    const QTextCharFormat stored = item.text->begin().begin().fragment().charFormat();
    // resolve() keeps what the stored font sets itself and fills only the gaps from the document's
    // default font. This gives the font that the words show in.
    const QFont shown = stored.font().resolve(item.text->defaultFont());
    QCOMPARE(shown.family(), family);
    QCOMPARE(shown.pointSizeF(), size);
    // The preferred format asks for bold, italic, underline and strike-out. None of them may come
    // through, or old text would change its look whenever the preference does.
    QCOMPARE(shown.weight(), int(QFont::Normal));
    QVERIFY(!shown.italic());
    QVERIFY(!shown.underline());
    QVERIFY(!shown.strikeOut());
}

void tst_ItemDocuments::documentsAndLinksSurviveARoundTrip_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("synopsis");
    QTest::addColumn<QByteArray>("file"); // the synopsis file's bytes

    QTest::newRow("plain names") << "Novel.folia"
                                 << "A short synopsis." << QByteArray("A short synopsis.");
    // Covers the folder path as well as the content. The synopsis also holds a no-break space,
    // which a careless round trip would turn into an ordinary one.
    QTest::newRow("non-ASCII letters everywhere")
        << "Roman Ärger – Ñandú.folia" << QString::fromUtf8("Zoë’s café\nnaïve 日本語 Ω\u00a0€")
        << QString::fromUtf8("Zoë’s café\nnaïve 日本語 Ω\u00a0€").toUtf8();
    // A line end after the last line ends it, as a text editor writes one:
    // an empty last line has one of its own.
    QTest::newRow("empty last line") << "Novel.folia"
                                     << "First line\n\nThird\n"
                                     << QByteArray("First line\n\nThird\n\n");
}

void tst_ItemDocuments::documentsAndLinksSurviveARoundTrip()
{
    QFETCH(QString, folder);
    QFETCH(QString, synopsis);
    QFETCH(QByteArray, file);
    // Replaces the path from init(), since the folder name is part of the row.
    m_project = m_temp->path() + QLatin1Char('/') + folder;

    Item item = makeItem();
    edit(item.text.get(), QStringLiteral("It was a dark and stormy night.\nSee the chapter on storms."));
    // Positions 9 to 13 are the word "dark". The first line takes 31 characters and its end counts
    // as one more, so the second line begins at 32 and the next link lies within it.
    setLink(item.text.get(), 9, 13, 7);
    setLink(item.text.get(), 45, 52, 12);
    edit(item.notes.get(), QStringLiteral("Check the weather of 1830."));
    setLink(item.notes.get(), 10, 17, 3);
    edit(item.synopsis.get(), synopsis);

    FOLProjectFolderFormat format;
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    QVERIFY(fileContent(QStringLiteral("5.rtf")).startsWith("{\\rtf1"));
    QCOMPARE(fileContent(QStringLiteral("5_synopsis.txt")), file);
    const QByteArray links = fileContent(QStringLiteral("5.links"));
    QVERIFY(links.contains("<TextLinks>"));
    // The link file stores a start and a length, not a start and an end: 9 to 13 becomes "9,4".
    QVERIFY(links.contains("<LinkID Range=\"9,4\">7</LinkID>"));
    QVERIFY(links.contains("<NotesLinks>"));

    Item read = makeItem();
    QVERIFY(format.readItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    QCOMPARE(read.text->toPlainText(), item.text->toPlainText());
    QCOMPARE(read.notes->toPlainText(), item.notes->toPlainText());
    // The raw text is compared because toPlainText() replaces no-break spaces with ordinary ones
    // and would hide their loss.
    QCOMPARE(read.synopsis->toRawText(), item.synopsis->toRawText());
    QCOMPARE(documentLinksOf(read.text.get()), documentLinksOf(item.text.get()));
    QCOMPARE(documentLinksOf(read.notes.get()), documentLinksOf(item.notes.get()));
    // The comparisons above would also hold if both sides had no links at all, so the count is
    // checked as well.
    QCOMPARE(documentLinksOf(read.text.get()).links.size(), 2);
}

void tst_ItemDocuments::editingOnlyTheNotesRewritesOnlyTheNotes()
{
    Item item = makeItem();
    edit(item.text.get(), QStringLiteral("Text"));
    edit(item.notes.get(), QStringLiteral("Notes"));
    edit(item.synopsis.get(), QStringLiteral("Synopsis"));
    FOLProjectFolderFormat format;
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));

    // The edit has to start from documents that were just read, since only then do the text and
    // the synopsis count as unchanged.
    Item read = makeItem();
    QVERIFY(format.readItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    // A date far in the past marks each file. If a file still has it after the save, it was not
    // rewritten, and the test need not wait for the clock to move on.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    const QStringList names{"5.rtf", "5_notes.rtf", "5_synopsis.txt", "5.links"};
    for (const QString &name : names) {
        QFile file(docsFile(name));
        // Setting a file's time needs the file open, and this mode, unlike WriteOnly, does not
        // empty it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    edit(read.notes.get(), QStringLiteral("Notes, revised"));
    QVERIFY(format.writeItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    QCOMPARE(QFileInfo(docsFile("5.rtf")).lastModified(), old.toLocalTime());
    QCOMPARE(QFileInfo(docsFile("5_synopsis.txt")).lastModified(), old.toLocalTime());
    // Counterpart to the checks above: the one edited document must really have been written.
    QVERIFY(QFileInfo(docsFile("5_notes.rtf")).lastModified() != old.toLocalTime());
    // The links came out as they were: their file stays.
    QCOMPARE(QFileInfo(docsFile("5.links")).lastModified(), old.toLocalTime());
    QCOMPARE(fileContent(QStringLiteral("5_synopsis.txt")), QByteArray("Synopsis"));
}

void tst_ItemDocuments::unchangedDocumentIsNotWritten()
{
    Item item = makeItem();
    // Sets the text without marking it as changed, which is the very step that edit() adds.
    item.text->setPlainText(QStringLiteral("Never reported as changed"));
    FOLProjectFolderFormat format;
    // Skipping an unchanged document counts as success, so the result alone does not say that a
    // file exists.
    QVERIFY(format.writeDocumentFile(m_project, 8, item.text.get()));
    QVERIFY(!QFileInfo::exists(docsFile("8.rtf")));

    // The link file is written with the item's documents all the same.
    QVERIFY(format.writeItemDocuments(m_project, 8, nullptr, item.notes.get(), item.synopsis.get()));
    QVERIFY(!QFileInfo::exists(docsFile("8_notes.rtf")));
    // With no links to store, the file still gets its element, only empty.
    QVERIFY(fileContent("8.links").contains("<FolianterLinks/>"));
}

void tst_ItemDocuments::linkFileIsAppliedToTextAndNotes()
{
    Item item = makeItem();
    // Twenty characters, positions 0 to 19, against which the ranges written below are measured.
    edit(item.text.get(), QStringLiteral("0123456789abcdefghij"));
    edit(item.notes.get(), QStringLiteral("notes text"));
    FOLProjectFolderFormat format;
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    // Written after the save so that it replaces the link file made there. The RTF files hold no
    // links, so those found later can come only from here.
    writeFile("5.links",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Links Version=\"1.0\"><FolianterLinks>"
              "<TextLinks><LinkID Range=\"10,4\">7</LinkID><LinkID Range=\"18,9\">8</LinkID></TextLinks>"
              "<NotesLinks><LinkID Range=\"0,5\">2</LinkID></NotesLinks>"
              "</FolianterLinks></Links>\n");

    Item read = makeItem();
    QVERIFY(format.readItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    // Positions 10 to 14 link to item 7; a range past the end of the text is dropped.
    DocumentLinks expected;
    // Range "10,4" becomes the pair 10 and 14. Range "18,9" would end at 27, beyond the 20
    // characters, and is left out whole, not shortened.
    expected.links.insert({10, 14}, 7);
    QCOMPARE(documentLinksOf(read.text.get()), expected);
    DocumentLinks notes;
    notes.links.insert({0, 5}, 2);
    QCOMPARE(documentLinksOf(read.notes.get()), notes);

    // Without a text document the text links are left alone.
    Item notesOnly = makeItem(false);
    // The link file still has a section for the text. A null text document must not stop the notes
    // from getting their links.
    QVERIFY(format.readItemDocuments(m_project, 5, nullptr, notesOnly.notes.get(), notesOnly.synopsis.get()));
    QCOMPARE(documentLinksOf(notesOnly.notes.get()), notes);
}

void tst_ItemDocuments::webLinksSurviveReading()
{
    Item item = makeItem();
    edit(item.text.get(), QStringLiteral("See the map online and chapter two."));
    QTextCursor cursor(item.text.get());
    // Positions 8 to 18 are "map online", and 23 to 34 below are "chapter two".
    cursor.setPosition(8);
    cursor.setPosition(18, QTextCursor::KeepAnchor);
    QTextCharFormat web;
    web.setAnchor(true);
    web.setAnchorHref(QStringLiteral("https://example.com/map"));
    cursor.mergeCharFormat(web);
    setLink(item.text.get(), 23, 34, 6);
    FOLProjectFolderFormat format;
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));

    Item read = makeItem();
    QVERIFY(format.readItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    QTextCursor check(read.text.get());
    // The cursor reports the format of the character before it, so position 12 asks about
    // character 11, which lies inside the web link.
    check.setPosition(12);
    QVERIFY(check.charFormat().isAnchor());
    QCOMPARE(check.charFormat().anchorHref(), QStringLiteral("https://example.com/map"));
    // Only the link to an item counts among the document's links. The web address lives in the RTF
    // alone, so applying the link file must leave such anchors in place.
    DocumentLinks expected;
    expected.links.insert({23, 34}, 6);
    QCOMPARE(documentLinksOf(read.text.get()), expected);
}

void tst_ItemDocuments::linkFileProblems_data()
{
    QTest::addColumn<QByteArray>("links");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("warns");
    // The count is 1 in every row because the text's RTF carries one link of its own, which a
    // rejected link file must not remove.
    QTest::addColumn<int>("linkCount");

    QTest::newRow("another root element is ignored")
        << QByteArray("<Other Version=\"1.0\"/>") << true << false << 1;
    // A well-formed file of another version fails the read but gives no warning here, while
    // damaged XML in the rows below does the reverse: it warns, and the read succeeds.
    QTest::newRow("another version")
        << QByteArray("<Links Version=\"2.0\"><FolianterLinks><TextLinks>"
                      "<LinkID Range=\"0,2\">9</LinkID></TextLinks></FolianterLinks></Links>")
        << false << false << 1;
    QTest::newRow("no version") << QByteArray("<Links><FolianterLinks/></Links>") << false << false << 1;
    // Damage costs the links that could not be read, never the documents.
    QTest::newRow("junk lines")
        << QByteArray("<Links Version=\"1.0\"><FolianterLinks><TextLinks><LinkID Range=\"0,2\">9</LinkID>\n"
                      "%%% not xml <<<\n\x01\x02 garbage\n")
        << true << true << 1;
    QTest::newRow("not XML at all") << QByteArray("just some words\n") << true << true << 1;
    QTest::newRow("empty file") << QByteArray("") << true << true << 1;
    // The length is given because the bytes include zeros.
    QTest::newRow("binary bytes") << QByteArray("\x00\xff\xfe\x00<\x01", 6) << true << true << 1;
}

void tst_ItemDocuments::linkFileProblems()
{
    QFETCH(QByteArray, links);
    QFETCH(bool, result);
    QFETCH(bool, warns);
    QFETCH(int, linkCount);

    Item item = makeItem();
    edit(item.text.get(), QStringLiteral("Linked text"));
    setLink(item.text.get(), 0, 6, 4);
    edit(item.notes.get(), QStringLiteral("Notes"));
    edit(item.synopsis.get(), QStringLiteral("Synopsis"));
    FOLProjectFolderFormat format;
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    // Replaces only the link file, so whatever the read makes of it, the three documents beside it
    // are intact.
    writeFile("5.links", links);

    Item read = makeItem();
    if (warns)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Could not read the file at .*5\\.links")));
    QCOMPARE(format.readItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()),
             result);
    // The documents are read whatever became of their links.
    QCOMPARE(read.text->toPlainText(), QStringLiteral("Linked text"));
    QCOMPARE(read.notes->toPlainText(), QStringLiteral("Notes"));
    QCOMPARE(read.synopsis->toPlainText(), QStringLiteral("Synopsis"));
    // Trouble with the links must not mark the text as failed, for a marked document is not saved
    // over its file.
    QVERIFY(!FOLProjectFolderFormat::documentReadFailed(read.text.get()));
    // The RTF keeps its own anchors; a link file that cannot be read, even in
    // part, changes none.
    QCOMPARE(documentLinksOf(read.text.get()).links.size(), linkCount);
    // The junk row contains one complete link, 0 to 2 to item 9, before the damage. It must not be
    // applied: the document keeps its own link, 0 to 6 to item 4.
    if (warns)
        QCOMPARE(documentLinksOf(read.text.get()), documentLinksOf(item.text.get()));
}

void tst_ItemDocuments::synopsisEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");

    // Stands in the expected text for each byte that could not be read.
    const QString bad(QChar::ReplacementCharacter);
    QTest::newRow("UTF-8") << QByteArray(
                                  "Caf\xc3\xa9 cr\xc3\xa8me \xe2\x80\x9cquoted\xe2\x80\x9d \xf0\x9f\x8e\xad")
                           << QString::fromUtf8("Café crème “quoted” 🎭") << true;
    // The mark at the start tells the encoding and is not part of the text.
    QTest::newRow("with a byte-order mark") << QByteArray("\xef\xbb\xbfWith a byte-order mark")
                                            << QStringLiteral("With a byte-order mark") << true;
    // No byte here forms a valid UTF-8 letter, so the whole text is read in the older code page,
    // where 0x93 and 0x94 are curly quotes. Nothing is lost, and the read counts as whole.
    QTest::newRow("an older code page")
        << QByteArray("Caf\xe9 cr\xe8me \x93quoted\x94") << QString::fromUtf8("Café crème “quoted”") << true;
    // The letters around the bad byte are valid UTF-8. The file is therefore not read in the old
    // code page, which would garble them; the lone 0xE8 alone is replaced.
    QTest::newRow("UTF-8 but for one byte")
        << QByteArray("Caf\xc3\xa9 cr\xe8me br\xc3\xbbl\xc3\xa9!")
        << QString::fromUtf8("Café cr") + bad + "me br\u00fbl\u00e9!" << false;
    // The last byte opens a two-byte letter whose second byte is missing, which gives one
    // replacement character.
    QTest::newRow("UTF-8 cut inside its last letter")
        << QByteArray("Stra\xc3\x9f\x65 na\xc3") << QString::fromUtf8("Straße na") + bad << false;
    // Bytes are replaced one by one: two for the overlong form and three for the surrogate, five
    // in all.
    QTest::newRow("UTF-8 with an overlong form and a surrogate")
        << QByteArray("\xc3\xa9t\xc3\xa9 \xc0\xaf \xed\xa0\x80")
        << QString::fromUtf8("été ") + bad + bad + " " + bad + bad + bad << false;
}

// A synopsis is UTF-8; one from an older version holds its code page. A
// UTF-8 synopsis with bad bytes keeps every intact letter: only the bad bytes
// are replaced, its file is kept aside byte for byte before anything can
// replace it, and an edit saved afterwards writes the intact letters.
void tst_ItemDocuments::synopsisEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, whole);

    writeFile("5_synopsis.txt", bytes);
    Item item = makeItem();
    FOLProjectFolderFormat format;
    // The result is false for a synopsis with bad bytes, even though the document then holds
    // usable text.
    QCOMPARE(format.readDocumentFile(m_project, 5, item.synopsis.get()), whole);
    QCOMPARE(item.synopsis->toPlainText(), text);
    // Reads the same file a second time by another route. The text must agree, and the last check
    // of the test shows that no second copy is kept for it.
    QCOMPARE(format.readSynopsis(m_project, 5), text);
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(item.synopsis.get());
    QCOMPARE(read.fileName.isEmpty(), whole);
    QCOMPARE(QFileInfo::exists(docsFile("5_synopsis.txt.damaged")), !whole);
    if (!whole) {
        QCOMPARE(read.keptAs, docsFile("5_synopsis.txt.damaged"));
        QCOMPARE(fileContent("5_synopsis.txt.damaged"), bytes);
        // Since the original bytes are kept aside, the document is not marked as failed, which
        // leaves it free to be saved.
        QVERIFY(!FOLProjectFolderFormat::documentReadFailed(item.synopsis.get()));
    }

    // Adds at the end through a cursor, because edit() would replace the whole text and with it
    // the letters whose survival is being tested.
    QTextCursor cursor(item.synopsis.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(" Edited.");
    item.synopsis->setUnchanged(false);
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    // Whatever encoding was read, UTF-8 is written.
    QCOMPARE(QString::fromUtf8(fileContent("5_synopsis.txt")), text + " Edited.");
    if (!whole)
        QCOMPARE(fileContent("5_synopsis.txt.damaged"), bytes);
    QVERIFY(!QFileInfo::exists(docsFile("5_synopsis.txt.2.damaged")));
}

void tst_ItemDocuments::unreadableDocumentIsNeverOverwritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("unreadable"); // nothing of it is read
    QTest::addColumn<bool>("locked");     // this account may not read it

    // "Chapter one" and more can be read before the cut, so this is the row in which a copy is
    // kept and a later save may replace the file.
    QTest::newRow("RTF text cut inside a group")
        << 0 << QByteArray("{\\rtf1\\ansi {\\b Chapter one} and {\\i then") << false << false;
    QTest::newRow("RTF text cut before its first word")
        << 0 << QByteArray("{\\rtf1\\ansi {\\b") << true << false;
    QTest::newRow("notes that are not RTF") << 1 << QByteArray("PK\x03\x04 zipped?") << true << false;
    // The content is sound RTF; only the missing permission makes it unreadable.
    QTest::newRow("unreadable text") << 0 << QByteArray("{\\rtf1 Secret}") << true << true;
    QTest::newRow("unreadable synopsis") << 2 << QByteArray("Private synopsis") << true << true;
}

// A file read only in part is never replaced unasked: it is kept as
// "<name>.damaged" as it is read, before any new text can take its place. A
// file of which nothing could be read (this account may not read it, it
// holds no text, it was cut before its first word) is never kept nor
// replaced; the item's other documents save all the same.
void tst_ItemDocuments::unreadableDocumentIsNeverOverwritten()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    QFETCH(bool, locked);

    // Good files for the other documents, then the bad one.
    Item item = makeItem();
    edit(item.text.get(), QStringLiteral("Good text"));
    edit(item.notes.get(), QStringLiteral("Good notes"));
    edit(item.synopsis.get(), QStringLiteral("Good synopsis"));
    setLink(item.text.get(), 0, 4, 9);
    FOLProjectFolderFormat format;
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    // Gives the name that belongs to the kind, so one test body serves all three documents.
    const QString name = documentFileName(5, kind);
    writeFile(name, content);
    // Remembered for the rows in which the text cannot be read: its links must still be in this
    // file after the save.
    const QByteArray links = fileContent("5.links");
    if (locked) {
        QVERIFY(QFile::setPermissions(docsFile(name), QFileDevice::Permissions()));
        QFile probe(docsFile(name));
        // Root can read a file whatever its permissions say, and the row would then test nothing,
        // so this is found out first.
        QVERIFY2(!probe.open(QIODevice::ReadOnly),
                 "this process reads files without read permission: run it through tests/run-isolated.sh, "
                 "which takes root's privileges away");
    }

    Item read = makeItem();
    // In the order of the kinds, so that documents[kind] is the document whose file was spoiled.
    FOLTextDocument *documents[] = {read.text.get(), read.notes.get(), read.synopsis.get()};
    QVERIFY(!format.readItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    const QStringList good{"Good text", "Good notes", "Good synopsis"};
    for (int other = 0; other < 3; ++other) {
        // Marked only when it could not be kept aside.
        QCOMPARE(FOLProjectFolderFormat::documentReadFailed(documents[other]), other == kind && unreadable);
        QCOMPARE(FOLProjectFolderFormat::documentUnreadable(documents[other]), other == kind && unreadable);
        QCOMPARE(FOLProjectFolderFormat::partialRead(documents[other]).fileName,
                 other == kind ? docsFile(name) : QString());
        if (other != kind)
            QCOMPARE(documents[other]->toPlainText(), good.at(other));
    }
    // Kept as it was read, before anything was saved.
    QCOMPARE(FOLProjectFolderFormat::partialRead(documents[kind]).keptAs,
             unreadable ? QString() : docsFile(name + ".damaged"));
    QCOMPARE(QFileInfo::exists(docsFile(name + ".damaged")), !unreadable);
    if (!unreadable)
        QCOMPARE(fileContent(name + ".damaged"), content);

    // Unedited, the file read in part stays as it is, and the save is good.
    edit(documents[(kind + 1) % 3], QStringLiteral("Edited first"));
    // Another document was edited, the one after it in the cycle: notes for text, synopsis for
    // notes, text for synopsis. The save thus has work to do while the spoiled one is untouched.
    QVERIFY(format.writeItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    if (!unreadable)
        QCOMPARE(fileContent(name), content);
    // The copy was made while reading, so the save has none to report.
    QVERIFY(format.takeKeptFiles().isEmpty());

    // The writer edits every document.
    for (int other = 0; other < 3; ++other)
        edit(documents[other], QStringLiteral("Edited ") + QString::number(other));
    const bool saved =
        format.writeItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get());
    const QList<FOLProjectFolderFormat::KeptFile> kept = format.takeKeptFiles();
    if (unreadable) {
        // Nothing of it was read, so nothing replaces it: the file stays,
        // and the item's other documents save.
        QVERIFY2(saved, qPrintable(format.lastError()));
        QVERIFY(kept.isEmpty());
        // Permission has to come back before the comparison, as fileContent() returns an empty
        // array for a file it may not open.
        QVERIFY(QFile::setPermissions(docsFile(name), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(fileContent(name), content);
        if (kind == 0)
            QCOMPARE(fileContent("5.links"), links); // the links of the text still on disk
    } else {
        // Kept already when it was read: the save only writes.
        QVERIFY2(saved, qPrintable(format.lastError()));
        QVERIFY(kept.isEmpty());
        QCOMPARE(fileContent(name + ".damaged"), content);
        QVERIFY(!QFileInfo::exists(docsFile(name + ".2.damaged")));
    }
    Item check = makeItem();
    // The result is not checked because it depends on the row: where the file was left unreadable,
    // this read fails again.
    format.readItemDocuments(m_project, 5, check.text.get(), check.notes.get(), check.synopsis.get());
    FOLTextDocument *checked[] = {check.text.get(), check.notes.get(), check.synopsis.get()};
    for (int other = 0; other < 3; ++other) {
        if (other != kind || !unreadable)
            QCOMPARE(checked[other]->toPlainText(), QStringLiteral("Edited ") + QString::number(other));
    }
    // The edits replaced the linked words, so the link is gone with them. An unreadable text is
    // left out, as its stored links were kept on purpose.
    if (kind != 0 || !unreadable)
        QCOMPARE(documentLinksOf(check.text.get()).links.size(), 0);

    // A damaged file of the same name from an earlier save is not replaced:
    // the next one is kept under a free name.
    if (!unreadable) {
        // Spoils the file once more with different bytes, so that the two copies can be told
        // apart.
        writeFile(name, content + "another damage");
        Item again = makeItem();
        QVERIFY(!format.readItemDocuments(m_project, 5, again.text.get(), again.notes.get(),
                                          again.synopsis.get()));
        FOLTextDocument *againDocuments[] = {again.text.get(), again.notes.get(), again.synopsis.get()};
        QCOMPARE(FOLProjectFolderFormat::partialRead(againDocuments[kind]).keptAs,
                 docsFile(name + ".2.damaged"));
        edit(againDocuments[kind], QStringLiteral("Edited again"));
        QVERIFY(format.writeItemDocuments(m_project, 5, again.text.get(), again.notes.get(),
                                          again.synopsis.get()));
        // Both copies must still hold their own bytes after the save: the first is not overwritten
        // and the second is complete.
        QCOMPARE(fileContent(name + ".damaged"), content);
        QCOMPARE(fileContent(name + ".2.damaged"), content + "another damage");
    }
}

void tst_ItemDocuments::unreadableDocumentKeepsItsStoredLinks_data()
{
    // The synopsis is not among the rows, since the link file has sections for the text and the
    // notes only.
    QTest::addColumn<int>("kind");

    QTest::newRow("text") << 0;
    QTest::newRow("notes") << 1;
}

void tst_ItemDocuments::unreadableDocumentKeepsItsStoredLinks()
{
    QFETCH(int, kind);

    Item item = makeItem();
    edit(item.text.get(), QStringLiteral("Text with a link"));
    edit(item.notes.get(), QStringLiteral("Notes with a link"));
    edit(item.synopsis.get(), QStringLiteral("Synopsis"));
    setLink(item.text.get(), 0, 4, 9);
    setLink(item.notes.get(), 0, 5, 11);
    FOLProjectFolderFormat format;
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));

    // One document is damaged on disk; the writer leaves it alone and edits the other.
    const QString name = documentFileName(5, kind);
    // Cuts the saved RTF just before the word "with" and adds a group that is never closed. The
    // words before the cut stay readable, and the linked first word is among them.
    const QByteArray damaged = fileContent(name).left(fileContent(name).indexOf("with")) + "{\\b with a li";
    writeFile(name, damaged);
    Item read = makeItem();
    QVERIFY(!format.readItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    // The document that is still sound. Editing it makes the save write something, and the link
    // file is then put together while the other document is known only in part.
    FOLTextDocument *other = kind == 0 ? read.notes.get() : read.text.get();
    edit(other, QStringLiteral("Edited"));
    QVERIFY(format.writeItemDocuments(m_project, 5, read.text.get(), read.notes.get(), read.synopsis.get()));
    QCOMPARE(fileContent(name), damaged);

    // Once the file is mended, its links are still there.
    QFile::remove(docsFile(name));
    FOLTextDocument *original = kind == 0 ? item.text.get() : item.notes.get();
    // An unchanged document is skipped when saving, so the whole original is marked as changed to
    // make certain that its file is written again.
    original->setUnchanged(false);
    QVERIFY(format.writeDocumentFile(m_project, 5, original));
    Item mended = makeItem();
    QVERIFY(
        format.readItemDocuments(m_project, 5, mended.text.get(), mended.notes.get(), mended.synopsis.get()));
    const DocumentLinks links = documentLinksOf(kind == 0 ? mended.text.get() : mended.notes.get());
    QCOMPARE(links.links.size(), 1);
    // The numbers differ by document, 9 for the text and 11 for the notes, so links that ended up
    // in the wrong section would be noticed.
    QCOMPARE(links.links.first(), kind == 0 ? 9 : 11);
}

void tst_ItemDocuments::failedWriteFailsTheSaveAndKeepsTheOldFile()
{
    Item item = makeItem();
    edit(item.text.get(), QStringLiteral("First version"));
    setLink(item.text.get(), 0, 5, 3);
    edit(item.notes.get(), QStringLiteral("Notes"));
    edit(item.synopsis.get(), QStringLiteral("Synopsis"));
    FOLProjectFolderFormat format;
    QVERIFY(format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    const QByteArray text = fileContent("5.rtf");

    // Something in the way of the notes file: a folder cannot be replaced.
    QVERIFY(QFile::remove(docsFile("5_notes.rtf")));
    // A folder under the file's own name makes the write fail for any account, root included,
    // which permissions would not.
    QVERIFY(QDir().mkpath(docsFile("5_notes.rtf")));
    edit(item.notes.get(), QStringLiteral("Notes, second version"));
    edit(item.synopsis.get(), QStringLiteral("Synopsis, second version"));
    // The save reports failure, yet goes on to the synopsis after the notes have failed: one bad
    // file must not cost the others.
    QVERIFY(!format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    // The error has to name the file, so that the user can find what is in the way.
    QVERIFY(format.lastError().contains(QStringLiteral("5_notes.rtf")));
    QCOMPARE(fileContent("5_synopsis.txt"), QByteArray("Synopsis, second version"));
    QCOMPARE(fileContent("5.rtf"), text);

    // The text itself cannot be written: its old file and links stay.
    QVERIFY(QFile::rename(docsFile("5.rtf"), docsFile("5.rtf.old")));
    // Takes the place of the text file, which was moved aside in the step before. The notes are
    // still blocked as well.
    QVERIFY(QDir().mkpath(docsFile("5.rtf")));
    const QByteArray links = fileContent("5.links");
    // Plain text replaces the linked words, so the document in memory now has no link while the
    // link file still lists one.
    edit(item.text.get(), QStringLiteral("Second version, with no link"));
    QVERIFY(!format.writeDocumentFile(m_project, 5, item.text.get()));
    QVERIFY(!format.writeItemDocuments(m_project, 5, item.text.get(), item.notes.get(), item.synopsis.get()));
    // The links must go on matching the text that was last stored. Writing the new, empty set
    // after the text had failed would strip the old text of its link.
    QCOMPARE(fileContent("5.links"), links);
}

// Text documents with fonts and layout need a GUI application, so the guiless variant would not do
// here. The moc output is included for the class declared in this source file.
QTEST_MAIN(tst_ItemDocuments)
#include "tst_itemdocuments.moc"
