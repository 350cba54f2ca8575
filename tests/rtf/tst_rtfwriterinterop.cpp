#include "foltextformat.h"
#include "rtfdocumentwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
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

        QSaveFile rtf(base + QStringLiteral("_rtf.rtf"));
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        RTFDocumentWriter writer(&rtf);
        QVERIFY(writer.write(&document));
        QVERIFY(rtf.commit());

        QTextDocumentWriter odf(base + QStringLiteral("_odf.odt"), "odf");
        QVERIFY(odf.write(&document));
        inputs << rtf.fileName() << odf.fileName();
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
        QSaveFile rtf(m_dir.filePath(QStringLiteral("notes_rtf.rtf")));
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        RTFDocumentWriter writer(&rtf);
        QVERIFY(writer.write(&document));
        QVERIFY(rtf.commit());
        inputs << rtf.fileName();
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
        QSaveFile rtf(m_dir.filePath(QStringLiteral("formattednotes.rtf")));
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        RTFDocumentWriter writer(&rtf);
        QVERIFY(writer.write(&document));
        QVERIFY(rtf.commit());
    }

    // One run for all files: starting LibreOffice takes seconds.
    QByteArray output;
    QVERIFY2(convert(inputs, QStringLiteral("txt:Text (encoded):UTF8"), &output), output.constData());
    QVERIFY2(convert({m_dir.filePath(QStringLiteral("formattednotes.rtf"))}, QStringLiteral("fodt"), &output),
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

QTEST_MAIN(tst_RTFWriterInterop)
#include "tst_rtfwriterinterop.moc"
