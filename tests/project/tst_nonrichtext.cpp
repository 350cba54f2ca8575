#include "folnonrichtext.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QTest>

// What a file that should hold rich text holds: rich text goes to the RTF
// reader untouched; plain text in any of its encodings is read as the text
// it is, and cut inside its last letter, as far as it goes; a file of
// nothing or of no text gives no text, and says why.
class tst_NonRichText : public QObject
{
    Q_OBJECT

private slots:
    void examine_data();
    void examine();
};

void tst_NonRichText::examine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("nature");
    QTest::addColumn<QString>("text"); // of plain text

    const int rich = FOLNonRichText::RichText;
    const int empty = FOLNonRichText::Empty;
    const int plain = FOLNonRichText::PlainText;
    const int none = FOLNonRichText::NotText;
    QTest::newRow("rich text") << QByteArray("{\\rtf1\\ansi Hello}") << rich << QString();
    QTest::newRow("rich text after a byte order mark and blanks")
        << QByteArray("\xef\xbb\xbf \r\n{\\rtf1 Hello}") << rich << QString();
    QTest::newRow("rich text cut short") << QByteArray("{\\rtf1\\ansi Hel") << rich << QString();
    QTest::newRow("nothing") << QByteArray() << empty << QString();
    QTest::newRow("blanks only") << QByteArray(" \r\n\t\n") << empty << QString();
    // Each line a paragraph: the line end after the last closes it and
    // starts no empty one; CRLF is one line end. Empty lines stay.
    QTest::newRow("plain text") << QByteArray("Dear diary,\r\nit rained.\n") << plain
                                << QStringLiteral("Dear diary,\nit rained.");
    struct Lines
    {
        const char *name;
        QByteArray bytes;
        const char *text;
    };
    const Lines lines[] = {
        {"LF", "Dear diary,\nit rained.\n", "Dear diary,\nit rained."},
        {"CRLF", "Dear diary,\r\nit rained.\r\n", "Dear diary,\nit rained."},
        {"CR", "Dear diary,\rit rained.\r", "Dear diary,\nit rained."},
        {"no line end after the last line", "Dear diary,\nit rained.", "Dear diary,\nit rained."},
        {"two LF after the last line", "Dear diary,\nit rained.\n\n", "Dear diary,\nit rained.\n"},
        {"two CRLF after the last line", "Dear diary,\r\nit rained.\r\n\r\n", "Dear diary,\nit rained.\n"},
        {"two CR after the last line", "Dear diary,\rit rained.\r\r", "Dear diary,\nit rained.\n"},
        {"an empty line inside, LF", "Dear diary,\n\nit rained.\n", "Dear diary,\n\nit rained."},
        {"an empty line inside, CRLF", "Dear diary,\r\n\r\nit rained.\r\n", "Dear diary,\n\nit rained."},
        {"an empty line inside, CR", "Dear diary,\r\rit rained.\r", "Dear diary,\n\nit rained."},
        {"one line and its line end", "Dear diary.\n", "Dear diary."},
        {"a line of blanks last", "Dear diary.\n  \n", "Dear diary.\n  "},
    };
    for (const Lines &each : lines)
        QTest::addRow("plain text, %s", each.name) << each.bytes << plain << QString::fromUtf8(each.text);
    QTest::newRow("a line end alone") << QByteArray("\n") << empty << QString();
    QTest::newRow("a CRLF alone") << QByteArray("\r\n") << empty << QString();
    QTest::newRow("plain UTF-8 text")
        << QByteArray("Caf\xc3\xa9 cr\xc3\xa8me.") << plain << QString::fromUtf8("Café crème.");
    QTest::newRow("plain text of an older code page")
        << QByteArray("Caf\xe9 cr\xe8me.") << plain << QString::fromUtf8("Café crème.");
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << none << QString();
    QTest::newRow("text with a zero byte") << QByteArray("Dear\0diary", 10) << none << QString();
    QTest::newRow("UTF-8 text with a bad byte") << QByteArray("Caf\xc3\xa9 cr\xe8me.") << none << QString();

    // Plain UTF-8 text cut inside its last letter is read as far as the
    // cut, and is not taken whole: only the end may be cut, and only what
    // starts a letter as UTF-8 does.
    const int cut = FOLNonRichText::CutPlainText;
    const QByteArray before("Plain caf\xc3\xa9 text\r\nna");
    const QString read = QString::fromUtf8("Plain café text\nna");
    struct Cut
    {
        const char *name;
        QByteArray end;
    };
    const Cut cuts[] = {
        {"cut inside a letter of two bytes", "\xc3"},
        {"cut inside a letter of three bytes, after one", "\xe2"},
        {"cut inside a letter of three bytes, after two", "\xe2\x80"},
        {"cut inside a letter of four bytes, after one", "\xf0"},
        {"cut inside a letter of four bytes, after two", "\xf0\x9f"},
        {"cut inside a letter of four bytes, after three", "\xf0\x9f\x8e"},
    };
    for (const Cut &each : cuts)
        QTest::addRow("plain text %s", each.name) << before + each.end << cut << read;
    const Cut notCuts[] = {
        // A bad byte before the cut: not text of one encoding.
        {"a bad byte in the middle, cut inside the last letter", "\xe8 \xc3\xa9 na\xc3"},
        {"a bad byte in the middle, the end whole", "\xe8 na."},
        // Bytes at the end that start no letter.
        {"a lone continuation byte at the end", "\x80"},
        {"two lead bytes at the end", "\xc3\xc3"},
        {"the start of an overlong form at the end", "\xe0\x80"},
        {"the start of a surrogate at the end", "\xed\xa0"},
        {"the start of a letter beyond the last at the end", "\xf4\x90"},
        {"a byte that starts no letter at the end", "\xf8"},
    };
    for (const Cut &each : notCuts)
        QTest::addRow("plain text, %s", each.name) << before + each.end << none << QString();
    // Without one letter of UTF-8 before it, the byte is a letter of an
    // older code page, and the text is whole.
    QTest::newRow("text of plain letters and one high byte at the end")
        << QByteArray("Plain text na\xc3") << plain << QString::fromUtf8("Plain text naÃ");
}

void tst_NonRichText::examine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, nature);
    QFETCH(QString, text);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const FOLNonRichText::Result result = FOLNonRichText::examine(&buffer);
    QCOMPARE(int(result.nature), nature);
    QCOMPARE(result.text, text);
    // Said why where no text came of it; what plain text is, where it did.
    QCOMPARE(result.problem.isEmpty(),
             nature == FOLNonRichText::RichText || nature == FOLNonRichText::PlainText);
    QCOMPARE(result.said.isEmpty(), nature != FOLNonRichText::PlainText);
    // The kind of a file of no text is named as a name, whatever it says.
    const QMimeType type = QMimeDatabase().mimeTypeForData(bytes);
    if (nature == FOLNonRichText::NotText && !type.isDefault() && !type.comment().isEmpty())
        QVERIFY2(result.problem.contains(QLatin1Char('"') + type.comment() + QLatin1Char('"')),
                 qPrintable(result.problem));
    // Rich text is left where it starts, for the RTF reader.
    if (nature == FOLNonRichText::RichText)
        QCOMPARE(buffer.pos(), qint64(0));
}

QTEST_MAIN(tst_NonRichText)
#include "tst_nonrichtext.moc"
