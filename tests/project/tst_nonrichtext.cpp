#include "folnonrichtext.h"

#include <QBuffer>
#include <QTest>

// What a file that should hold rich text holds: rich text goes to the RTF
// reader untouched; plain text in any of its encodings is read as the text
// it is; a file of nothing or of no text gives no text, and says why.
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
    QTest::newRow("plain text") << QByteArray("Dear diary,\r\nit rained.\n") << plain
                                << QStringLiteral("Dear diary,\nit rained.\n");
    QTest::newRow("plain UTF-8 text")
        << QByteArray("Caf\xc3\xa9 cr\xc3\xa8me.") << plain << QString::fromUtf8("Café crème.");
    QTest::newRow("plain text of an older code page")
        << QByteArray("Caf\xe9 cr\xe8me.") << plain << QString::fromUtf8("Café crème.");
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << none << QString();
    QTest::newRow("text with a zero byte") << QByteArray("Dear\0diary", 10) << none << QString();
    QTest::newRow("UTF-8 text with a bad byte") << QByteArray("Caf\xc3\xa9 cr\xe8me.") << none << QString();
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
    // Rich text is left where it starts, for the RTF reader.
    if (nature == FOLNonRichText::RichText)
        QCOMPARE(buffer.pos(), qint64(0));
}

QTEST_MAIN(tst_NonRichText)
#include "tst_nonrichtext.moc"
