/*
 * Checks where an editor's cursor ends up when the whole text of its document is replaced while a
 * FOLViewPlaces exists. Each data row gives the two texts and the cursor's place before and after,
 * written as a "|" inside the text. The test sets the cursor, replaces the text within the
 * object's lifetime, then compares once that object is gone.
 */
#include "folviewplaces.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// An editor keeps its place in a text whose whole content is replaced by
// another reading of it: the cursor stays by the same words.
class tst_ViewPlaces : public QObject
{
    Q_OBJECT
private slots:
    void theCursorStaysByItsWords_data();
    void theCursorStaysByItsWords();
};

void tst_ViewPlaces::theCursorStaysByItsWords_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("marked"); // the text as it was, "|" at the cursor
    QTest::addColumn<QString>("expected");

    const QString text = QStringLiteral("The ferry left at dawn.\nGulls followed it.");
    QTest::newRow("words added before")
        << text << QStringLiteral("EARLY ") + text
        << QStringLiteral("The ferry left at dawn.\nGulls fol|lowed it.")
        << QStringLiteral("EARLY The ferry left at dawn.\nGulls fol|lowed it.");
    QTest::newRow("words added after")
        << text << text + QStringLiteral(" Then rain.")
        << QStringLiteral("The ferry left| at dawn.\nGulls followed it.")
        << QStringLiteral("The ferry left| at dawn.\nGulls followed it. Then rain.");
    // The cursor starts at 29 and must end at 21, because the 8 characters of " at dawn" vanish
    // before it.
    QTest::newRow("words removed before") << text << QStringLiteral("The ferry left.\nGulls followed it.")
                                          << QStringLiteral("The ferry left at dawn.\nGulls| followed it.")
                                          << QStringLiteral("The ferry left.\nGulls| followed it.");
    // Position 33 no longer exists in a text of 9 characters, so the end is expected.
    QTest::newRow("cut shorter than the cursor")
        << text << QStringLiteral("The ferry")
        << QStringLiteral("The ferry left at dawn.\nGulls fol|lowed it.") << QStringLiteral("The ferry|");
    QTest::newRow("the cursor's words replaced")
        << text << QStringLiteral("The boat left at dawn.\nGulls followed it.")
        << QStringLiteral("The fe|rry left at dawn.\nGulls followed it.")
        << QStringLiteral("The bo|at left at dawn.\nGulls followed it.");
}

void tst_ViewPlaces::theCursorStaysByItsWords()
{
    QFETCH(QString, before);
    QFETCH(QString, now);
    QFETCH(QString, marked);
    QFETCH(QString, expected);

    QTextDocument document;
    document.setPlainText(before);
    QTextEdit editor;
    editor.setDocument(&document);
    QTextCursor cursor(&document);
    // The mark's index equals the number of characters before it, which is the cursor position; a
    // line feed counts as one, like a paragraph break.
    cursor.setPosition(marked.indexOf(QLatin1Char('|')));
    editor.setTextCursor(cursor);
    {
        // Must be built before the replacement, while the old text and cursor are still there; the
        // closing brace destroys it before the result is read.
        FOLViewPlaces places(&document);
        QTextCursor all(&document);
        all.select(QTextCursor::Document);
        all.insertText(now);
    }
    QString shown = document.toPlainText();
    shown.insert(editor.textCursor().position(), QLatin1Char('|'));
    QCOMPARE(shown, expected);
}

QTEST_MAIN(tst_ViewPlaces)
#include "tst_viewplaces.moc"
