#include "../compile/pdfwords.h"
#include "nestedlists.h"
#include "foltextformat.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>

// Other word processors must read what we write: LibreOffice extracts the
// same plain text from our RTF as from the same document saved as ODF.
class tst_RTFWriterInterop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameTextAsOdf_data();
    void sameTextAsOdf();
    void notesLeaveTheTextAroundThem();
    void formattedNoteIsOneNote();
    void layoutComesThroughAsShown();
    void nestedListLevelsStepIn_data();
    void nestedListLevelsStepIn();
    void libreOfficeRtfReadsWhole();

private:
    QString convertedText(const QString &name, const QString &kind) const;
    bool convert(const QStringList &inputs, const QString &filter, QByteArray *output) const;

    QTemporaryDir m_dir;
    QStringList m_fixtures;
};

namespace {

// The text as LibreOffice's plain-text filter gives it, without the byte
// order mark, trailing blanks and trailing empty lines.
QString normalised(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

struct FoundNote
{
    QString kind; // "footnote" or "comment"
    QString text;
};

// The footnotes and comments of a flat ODF text, each with its own text.
QList<FoundNote> notesOf(QByteArray bytes)
{
    QList<FoundNote> notes;
    QXmlStreamReader xml(bytes);
    int noteDepth = 0; // the depth of the open note element, 0 outside one
    int skipDepth = 0; // inside a note's number or a comment's author and date
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringRef name = xml.name();
            if (noteDepth == 0 && (name == QLatin1String("note") || name == QLatin1String("annotation"))) {
                noteDepth = depth;
                notes.append({name == QLatin1String("note") ? QStringLiteral("footnote") : QStringLiteral("comment"),
                              QString()});
            } else if (noteDepth != 0 && skipDepth == 0 &&
                       (name == QLatin1String("note-citation") || name == QLatin1String("creator") ||
                        name == QLatin1String("date"))) {
                skipDepth = depth;
            }
        } else if (xml.isEndElement()) {
            if (depth == skipDepth)
                skipDepth = 0;
            if (depth == noteDepth)
                noteDepth = 0;
            --depth;
        } else if (xml.isCharacters() && noteDepth != 0 && skipDepth == 0) {
            notes.last().text += xml.text();
        }
    }
    return notes;
}

// What a flat ODF text says of the paragraphs and runs that hold each of the
// words: the size of its text, how many lists it stands in, and the width of
// the table around it, as LibreOffice gives them ("11pt", "6in").
struct FoundLayout
{
    QString size;
    int lists = 0;
    QString tableWidth;
};

QMap<QString, FoundLayout> layoutOf(const QByteArray &bytes, const QStringList &words)
{
    struct Style
    {
        QString size;
        QString parent;
        QString width;
    };
    QMap<QString, Style> styles;
    QString defaultSize;
    struct Open
    {
        QString name;
        QString style;
    };
    QList<Open> open;
    QMap<QString, FoundLayout> found;
    QXmlStreamReader xml(bytes);
    QString current; // the style being read
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString name = xml.name().toString();
            if (name == QLatin1String("style")) {
                current = attributes.value(QLatin1String("style:name")).toString();
                styles[current].parent =
                    attributes.value(QLatin1String("style:parent-style-name")).toString();
            } else if (name == QLatin1String("default-style")) {
                current = attributes.value(QLatin1String("style:family")) == QLatin1String("paragraph")
                              ? QStringLiteral("<default>")
                              : QString();
            } else if (name == QLatin1String("text-properties") && !current.isEmpty() &&
                       attributes.hasAttribute(QLatin1String("fo:font-size"))) {
                const QString size = attributes.value(QLatin1String("fo:font-size")).toString();
                if (current == QLatin1String("<default>"))
                    defaultSize = size;
                else
                    styles[current].size = size;
            } else if (name == QLatin1String("table-properties") && !current.isEmpty()) {
                styles[current].width = attributes.value(QLatin1String("style:width")).toString();
            }
            open.append({name, attributes.value(QLatin1String("text:style-name")).toString() +
                                   attributes.value(QLatin1String("table:style-name")).toString()});
        } else if (xml.isEndElement()) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (xml.isCharacters()) {
            for (const QString &word : words) {
                if (!xml.text().contains(word) || found.contains(word))
                    continue;
                FoundLayout layout;
                for (int i = open.size() - 1; i >= 0; --i) {
                    const Open &element = open.at(i);
                    if (element.name == QLatin1String("list"))
                        ++layout.lists;
                    if (element.name == QLatin1String("table") && layout.tableWidth.isEmpty())
                        layout.tableWidth = styles.value(element.style).width;
                    if (layout.size.isEmpty() &&
                        (element.name == QLatin1String("span") || element.name == QLatin1String("p"))) {
                        for (QString style = element.style; !style.isEmpty() && layout.size.isEmpty();
                             style = styles.value(style).parent)
                            layout.size = styles.value(style).size;
                    }
                }
                if (layout.size.isEmpty())
                    layout.size = defaultSize;
                found.insert(word, layout);
            }
        }
    }
    return found;
}

// Writes the document as an RTF file; false when it could not.
bool writeRtfFile(QTextDocument *document, const QString &fileName)
{
    QSaveFile rtf(fileName);
    if (!rtf.open(QIODevice::WriteOnly))
        return false;
    RTFDocumentWriter writer(&rtf);
    return writer.write(document) && rtf.commit();
}

} // namespace

void tst_RTFWriterInterop::initTestCase()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (LibreOffice) is not installed: the interoperability check cannot run");
    QVERIFY(m_dir.isValid());

    const QDir data(QStringLiteral(FOLIANTER_TEST_DATA "/interop"));
    m_fixtures = data.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    QVERIFY(!m_fixtures.isEmpty());

    QStringList inputs;
    for (const QString &fixture : qAsConst(m_fixtures)) {
        QFile html(data.filePath(fixture));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QTextDocument document;
        document.setHtml(QString::fromUtf8(html.readAll()));
        const QString base = m_dir.filePath(QFileInfo(fixture).completeBaseName());

        const QString rtf = base + QStringLiteral("_rtf.rtf");
        QVERIFY(writeRtfFile(&document, rtf));

        QTextDocumentWriter odf(base + QStringLiteral("_odf.odt"), "odf");
        QVERIFY(odf.write(&document));
        inputs << rtf << odf.fileName();
    }

    // Annotations and footnotes have no counterpart in ODF as Qt writes it.
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat annotation;
        annotation.setProperty(AnnotationProperty, true);
        QTextCharFormat footnote;
        footnote.setProperty(FootnoteProperty, true);
        cursor.insertText(QStringLiteral("Before the note "));
        cursor.insertText(QStringLiteral("check {this} date\\"), annotation);
        cursor.insertText(QStringLiteral("after the note"), QTextCharFormat());
        cursor.insertText(QStringLiteral("Smith, p. 4."), footnote);
        cursor.insertText(QStringLiteral(" and more."), QTextCharFormat());
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("End."));
        const QString rtf = m_dir.filePath(QStringLiteral("notes_rtf.rtf"));
        QVERIFY(writeRtfFile(&document, rtf));
        inputs << rtf;
    }

    // Notes whose words carry several formats.
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat footnote;
        footnote.setProperty(FootnoteProperty, true);
        QTextCharFormat bold = footnote;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat italic = footnote;
        italic.setFontItalic(true);
        QTextCharFormat comment;
        comment.setProperty(AnnotationProperty, true);
        QTextCharFormat underlined = comment;
        underlined.setFontUnderline(true);
        cursor.insertText(QStringLiteral("First."), QTextCharFormat());
        cursor.insertText(QStringLiteral("First footnote."), footnote);
        cursor.insertText(QStringLiteral(" Second."), QTextCharFormat());
        cursor.insertText(QStringLiteral("Second footnote with "), footnote);
        cursor.insertText(QStringLiteral("bold"), bold);
        cursor.insertText(QStringLiteral(" and "), footnote);
        cursor.insertText(QStringLiteral("italic"), italic);
        cursor.insertText(QStringLiteral(" text."), footnote);
        cursor.insertText(QStringLiteral(" Third."), QTextCharFormat());
        cursor.insertText(QStringLiteral("A comment "), comment);
        cursor.insertText(QStringLiteral("underlined"), underlined);
        cursor.insertText(QStringLiteral(" in part."), comment);
        // A footnote straight after a comment is a note of its own.
        cursor.insertText(QStringLiteral("Last footnote."), footnote);
        QVERIFY(writeRtfFile(&document, m_dir.filePath(QStringLiteral("formattednotes.rtf"))));
    }

    // Text without a size of its own, nested lists and a table, as the
    // editor makes them, in a window 1150 pixels wide.
    {
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 11));
        document.setPageSize(QSizeF(1150, -1));
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("Plain words."));
        cursor.insertBlock();
        QTextList *outer = cursor.createList(QTextListFormat::ListDisc);
        cursor.insertText(QStringLiteral("Outer item"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Inner item"));
        outer->remove(cursor.block());
        cursor.createList(QTextListFormat::ListCircle);
        cursor.insertBlock(QTextBlockFormat());
        QTextTableFormat table;
        table.setColumnWidthConstraints(
            {QTextLength(QTextLength::PercentageLength, 50), QTextLength(QTextLength::PercentageLength, 50)});
        cursor.insertTable(1, 2, table);
        cursor.insertText(QStringLiteral("Cell words"));
        QVERIFY(writeRtfFile(&document, m_dir.filePath(QStringLiteral("layout.rtf"))));
    }

    for (const bool compiled : {false, true}) {
        for (const bool endsDeepest : {false, true}) {
            QTextDocument document;
            writeNestedLists(&document, compiled, endsDeepest);
            const QString name = QStringLiteral("levels_%1%2.rtf")
                                     .arg(compiled ? QStringLiteral("compiled") : QStringLiteral("project"),
                                          endsDeepest ? QStringLiteral("_ending") : QString());
            QVERIFY(writeRtfFile(&document, m_dir.filePath(name)));
        }
    }

    // One list nested with the ruler, each item's own left indent a step
    // further in, ending the text.
    {
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 12));
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("Plainwords before the list."));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Levelzero item text."));
        QTextList *list = cursor.createList(QTextListFormat::ListDisc);
        for (const auto &item :
             {qMakePair(QStringLiteral("Levelone"), 36.0), qMakePair(QStringLiteral("Leveltwo"), 72.0)}) {
            QTextBlockFormat format;
            format.setProperty(LeftIndentProperty, item.second);
            format.setLeftMargin(item.second);
            cursor.insertBlock(format);
            cursor.insertText(item.first + QStringLiteral(" item text."));
            list->add(cursor.block());
        }
        QVERIFY(writeRtfFile(&document, m_dir.filePath(QStringLiteral("levels_ruler_ending.rtf"))));
    }

    // A list document saved before list items stood at their level, with
    // items of their own left indents, opened and saved again.
    {
        QFile saved(QStringLiteral(FOLIANTER_TEST_DATA "/lists/saved-before-own-indents.rtf"));
        QTextDocument document;
        RTFDocumentReader reader(&saved);
        QVERIFY(reader.read(&document));
        QVERIFY(writeRtfFile(&document, m_dir.filePath(QStringLiteral("levels_saved_before.rtf"))));
    }

    // One run for all files: starting LibreOffice takes seconds.
    QByteArray output;
    QVERIFY2(convert(inputs, QStringLiteral("txt:Text (encoded):UTF8"), &output), output.constData());
    QVERIFY2(convert({m_dir.filePath(QStringLiteral("formattednotes.rtf")),
                      m_dir.filePath(QStringLiteral("layout.rtf"))},
                     QStringLiteral("fodt"), &output),
             output.constData());
    QVERIFY2(convert({m_dir.filePath(QStringLiteral("levels_project.rtf")),
                      m_dir.filePath(QStringLiteral("levels_compiled.rtf")),
                      m_dir.filePath(QStringLiteral("levels_project_ending.rtf")),
                      m_dir.filePath(QStringLiteral("levels_compiled_ending.rtf")),
                      m_dir.filePath(QStringLiteral("levels_ruler_ending.rtf")),
                      m_dir.filePath(QStringLiteral("levels_saved_before.rtf"))},
                     QStringLiteral("pdf"), &output),
             output.constData());
}

// It gets a profile of its own, so that it never touches or waits for another.
bool tst_RTFWriterInterop::convert(const QStringList &inputs, const QString &filter, QByteArray *output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                  QStringList{QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath("profile"),
                              QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                              QStringLiteral("--outdir"), m_dir.path()}
                      << inputs);
    if (!process.waitForStarted()) {
        *output = "soffice did not start";
        return false;
    }
    if (!process.waitForFinished(300000)) {
        *output = "soffice did not finish";
        return false;
    }
    *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString tst_RTFWriterInterop::convertedText(const QString &name, const QString &kind) const
{
    QFile file(m_dir.filePath(name + QLatin1Char('_') + kind + QStringLiteral(".txt")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no text for %1>").arg(file.fileName());
    return normalised(file.readAll());
}

void tst_RTFWriterInterop::sameTextAsOdf_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &fixture : qAsConst(m_fixtures)) {
        const QString name = QFileInfo(fixture).completeBaseName();
        QTest::newRow(qPrintable(name)) << name;
    }
}

void tst_RTFWriterInterop::sameTextAsOdf()
{
    QFETCH(QString, name);
    const QString fromRtf = convertedText(name, QStringLiteral("rtf"));
    const QString fromOdf = convertedText(name, QStringLiteral("odf"));
    QVERIFY(!fromOdf.isEmpty());
    QCOMPARE(fromRtf, fromOdf);
}

// Whatever another program makes of our annotation and footnote groups, the
// text around them must come through whole and no RTF may show as text.
void tst_RTFWriterInterop::notesLeaveTheTextAroundThem()
{
    const QString text = convertedText(QStringLiteral("notes"), QStringLiteral("rtf"));
    const int before = text.indexOf(QStringLiteral("Before the note "));
    const int after = text.indexOf(QStringLiteral("after the note"), before);
    const int more = text.indexOf(QStringLiteral(" and more."), after);
    const int end = text.indexOf(QStringLiteral("\nEnd."), more);
    QVERIFY2(before >= 0 && after > before && more > after && end > more, qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("annotation")) && !text.contains(QLatin1String("footnote")),
             qPrintable(text));
}

// A note written as one group per formatted run would reach another program as
// one note per run.
void tst_RTFWriterInterop::formattedNoteIsOneNote()
{
    QFile file(m_dir.filePath(QStringLiteral("formattednotes.fodt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<FoundNote> notes = notesOf(file.readAll());
    QStringList found;
    for (const FoundNote &note : notes)
        found << note.kind + QStringLiteral(": ") + note.text.simplified();
    const QStringList expected = {
        QStringLiteral("footnote: First footnote."),
        QStringLiteral("footnote: Second footnote with bold and italic text."),
        QStringLiteral("comment: A comment underlined in part."),
        QStringLiteral("footnote: Last footnote."),
    };
    QCOMPARE(found, expected);
}

// LibreOffice shows what the editor showed: text in the size it had, a list
// made inside another one nested in it, and a table no wider than the text
// of the page.
void tst_RTFWriterInterop::layoutComesThroughAsShown()
{
    QFile file(m_dir.filePath(QStringLiteral("layout.fodt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList words = {QStringLiteral("Plain words"), QStringLiteral("Outer item"),
                               QStringLiteral("Inner item"), QStringLiteral("Cell words")};
    const QMap<QString, FoundLayout> layout = layoutOf(file.readAll(), words);
    for (const QString &word : words) {
        QVERIFY2(layout.contains(word), qPrintable(word));
        QCOMPARE(layout.value(word).size, QStringLiteral("11pt"));
    }
    QCOMPARE(layout.value(QStringLiteral("Outer item")).lists, 1);
    QCOMPARE(layout.value(QStringLiteral("Inner item")).lists, 2);
    QCOMPARE(layout.value(QStringLiteral("Plain words")).lists, 0);
    // Six inches of text; the row reaches into the margin by its cells' gap
    // (0.075 inches), as RTF rows do, so that the cells' text lines up with
    // the text around the table.
    const QString width = layout.value(QStringLiteral("Cell words")).tableWidth;
    QVERIFY2(width.endsWith(QLatin1String("in")) && width.chopped(2).toDouble() > 5.9 &&
                 width.chopped(2).toDouble() <= 6.1,
             qPrintable(width));
}

void tst_RTFWriterInterop::nestedListLevelsStepIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("endsDeepest");
    QTest::newRow("a project's text") << QStringLiteral("levels_project") << false;
    QTest::newRow("a compiled manuscript") << QStringLiteral("levels_compiled") << false;
    QTest::newRow("a text ending with its deepest item") << QStringLiteral("levels_project_ending") << true;
    QTest::newRow("a manuscript ending with its deepest item")
        << QStringLiteral("levels_compiled_ending") << true;
    QTest::newRow("a list nested with the ruler, ending the text")
        << QStringLiteral("levels_ruler_ending") << true;
    QTest::newRow("a list document saved before") << QStringLiteral("levels_saved_before") << false;
}

// LibreOffice draws each level of a nested list further in than the one
// above it, as the editor shows it, and an item back at the first level where
// the first level's items stand.
void tst_RTFWriterInterop::nestedListLevelsStepIn()
{
    QFETCH(QString, name);
    QFETCH(bool, endsDeepest);
    const QList<PdfWord> words = pdfWords(m_dir.filePath(name + QStringLiteral(".pdf")));
    QVERIFY2(!words.isEmpty(), qPrintable(name));
    const PdfWord plain = pdfWord(words, QStringLiteral("Plainwords"));
    const PdfWord zero = pdfWord(words, QStringLiteral("Levelzero"));
    const PdfWord one = pdfWord(words, QStringLiteral("Levelone"));
    const PdfWord two = pdfWord(words, QStringLiteral("Leveltwo"));
    // The text that ends with its deepest item has no item after it.
    const PdfWord again = endsDeepest ? zero : pdfWord(words, QStringLiteral("Backagain"));
    for (const PdfWord &word : {plain, zero, one, two, again})
        QVERIFY2(!word.box.isEmpty(), qPrintable(word.text));
    const QString where = QStringLiteral("plain %1, levels %2 %3 %4, again %5")
                              .arg(plain.box.left())
                              .arg(zero.box.left())
                              .arg(one.box.left())
                              .arg(two.box.left())
                              .arg(again.box.left());
    // A step is a quarter inch at least.
    QVERIFY2(one.box.left() >= zero.box.left() + 18 && two.box.left() >= one.box.left() + 18,
             qPrintable(where));
    QVERIFY2(qAbs(again.box.left() - zero.box.left()) < 1, qPrintable(where));
    QVERIFY2(zero.box.left() > plain.box.left() - 36, qPrintable(where));
}

// What LibreOffice writes as RTF, of texts with lists, tables, pictures,
// comments and footnotes, is read whole: never taken for a file cut short.
// Without its last brace, it is.
void tst_RTFWriterInterop::libreOfficeRtfReadsWhole()
{
    QStringList inputs;
    for (const QString &fixture : qAsConst(m_fixtures))
        inputs << m_dir.filePath(QFileInfo(fixture).completeBaseName() + QStringLiteral("_odf.odt"));
    const QDir data(QStringLiteral(FOLIANTER_TEST_DATA));
    for (const QString &folder : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString &file :
             QDir(data.filePath(folder)).entryList({QStringLiteral("*.fodt")}, QDir::Files))
            inputs << QDir(data.filePath(folder)).filePath(file);
    }
    const QString out = m_dir.filePath(QStringLiteral("from-libreoffice"));
    QVERIFY(QDir().mkpath(out));
    QByteArray output;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                  QStringList{QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath("profile"),
                              QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                              QStringLiteral("rtf"), QStringLiteral("--outdir"), out}
                      << inputs);
    QVERIFY(process.waitForStarted());
    QVERIFY(process.waitForFinished(300000));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAll().constData());

    const QStringList written = QDir(out).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    QCOMPARE(written.size(), inputs.size());
    for (const QString &name : written) {
        QFile file(QDir(out).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        {
            QBuffer buffer;
            buffer.setData(bytes);
            QTextDocument document;
            RTFDocumentReader reader(&buffer);
            QVERIFY2(reader.read(&document), qPrintable(name + ": " + reader.problem()));
            QVERIFY(reader.problem().isEmpty());
            QVERIFY2(!document.isEmpty(), qPrintable(name));
        }
        QBuffer buffer;
        buffer.setData(bytes.left(bytes.lastIndexOf('}')));
        QTextDocument document;
        RTFDocumentReader reader(&buffer);
        QVERIFY2(!reader.read(&document), qPrintable(name));
        QCOMPARE(reader.result(), RTFDocumentReader::UnmatchedBrace);
    }
}

QTEST_MAIN(tst_RTFWriterInterop)
#include "tst_rtfwriterinterop.moc"
