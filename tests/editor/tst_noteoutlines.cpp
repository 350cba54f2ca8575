// The outline the editor draws around a footnote or comment leaves every letter
// of the note visible: the note's ink lies inside its outline, a pixel clear of
// it, whatever the font, its size, and where the note stands on its line.
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QTest>
#include <QTextCursor>

class tst_NoteOutlines : public QObject
{
    Q_OBJECT
private slots:
    void lettersStayClearOfTheOutline_data();
    void lettersStayClearOfTheOutline();
};

namespace {

enum Place { LineStart, Middle, LineEnd, AcrossLines };

// Close to the outline's colour (the box is drawn without antialiasing, the
// long ones' brackets fade away from their ends).
bool outlineColoured(QRgb pixel, const QColor &color)
{
    return qAbs(qRed(pixel) - color.red()) + qAbs(qGreen(pixel) - color.green()) +
               qAbs(qBlue(pixel) - color.blue()) <
           90;
}

} // namespace

void tst_NoteOutlines::lettersStayClearOfTheOutline_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ghost");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("note");

    const struct
    {
        const char *name;
        int property;
        bool ghost;
    } kinds[] = {{"footnote", FootnoteProperty, false},
                 {"ghost footnote", FootnoteProperty, true},
                 {"comment", AnnotationProperty, false},
                 {"ghost comment", AnnotationProperty, true}};
    const QList<QPair<const char *, int>> places{
        {"line start", LineStart}, {"middle", Middle}, {"line end", LineEnd}, {"across lines", AcrossLines}};
    for (const auto &kind : kinds) {
        for (const char *family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
            for (int size : {9, 12, 20}) {
                for (const auto &place : places) {
                    for (const char *note : {"Ibid.", "too early?", "1821", "fj"}) {
                        QTest::addRow("%s, %s %d, %s, \"%s\"", kind.name, family, size, place.first, note)
                            << kind.property << kind.ghost << QString::fromLatin1(family) << size
                            << place.second << QString::fromLatin1(note);
                    }
                }
            }
        }
    }
}

void tst_NoteOutlines::lettersStayClearOfTheOutline()
{
    QFETCH(int, kind);
    QFETCH(bool, ghost);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(int, place);
    QFETCH(QString, note);

    // The body is written in white: what shows without the outlines is the
    // note's ink alone.
    QTextCharFormat body;
    body.setForeground(Qt::white);
    QTextCharFormat noted;
    noted.setProperty(kind, true);
    QString words = note;
    if (place == AcrossLines)
        words = note + QStringLiteral(" and so on").repeated(12) + QLatin1Char(' ') + note;

    FOLTextDocument document;
    document.setDefaultFont(QFont(family, size));
    QTextCursor cursor(&document);
    if (place != LineStart)
        cursor.insertText(QStringLiteral("The wall stood"), body);
    const int start = cursor.position();
    cursor.insertText(words, noted);
    const int end = cursor.position();
    if (place == LineStart || place == Middle || place == AcrossLines)
        cursor.insertText(QStringLiteral(" in the rain tonight."), body);

    FOLTextEdit editor;
    editor.setTextDocument(&document);
    editor.setGhostMode(ghost);
    // Wider than the lines the editor wraps at, so nothing scrolls sideways.
    editor.resize(640, 400);
    // No caret in the picture.
    editor.setFocusPolicy(Qt::NoFocus);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The caret away from the note, which then shows ghosted in ghost mode.
    QTextCursor away(&document);
    away.movePosition(place == LineStart ? QTextCursor::End : QTextCursor::Start);
    editor.setTextCursor(away);
    QCOMPARE(editor.extraSelections().size(), 1);
    const QColor color = editor.extraSelections().first().format.foreground().color();
    QCOMPARE(color != QColor(kind == FootnoteProperty ? Qt::black : Qt::red), ghost);

    const QImage outlined = editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Without outlines, the note in the outline's colour.
    QTextCursor run(&document);
    run.setPosition(start);
    run.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat colour;
    colour.setForeground(color);
    run.mergeCharFormat(colour);
    editor.setExtraSelections({});
    const QImage bare = editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The note's first and last lines: the outline opens on the one and
    // closes on the other.
    QTextCursor first(&document);
    first.setPosition(start);
    QTextCursor last(&document);
    last.setPosition(end - 1);
    const QRect firstLine = editor.cursorRect(first);
    const QRect lastLine = editor.cursorRect(last);
    QCOMPARE(firstLine.top() == lastLine.top(), place != AcrossLines);

    const auto check = [&](const QRect &line, bool left, bool right) {
        int inkLeft = INT_MAX, inkRight = INT_MIN, edgeLeft = INT_MAX, edgeRight = INT_MIN;
        for (int y = qMax(0, line.top()); y <= qMin(bare.height() - 1, line.bottom()); ++y) {
            for (int x = 0; x < bare.width(); ++x) {
                if (bare.pixel(x, y) != qRgb(255, 255, 255)) {
                    inkLeft = qMin(inkLeft, x);
                    inkRight = qMax(inkRight, x);
                } else if (outlineColoured(outlined.pixel(x, y), color)) {
                    edgeLeft = qMin(edgeLeft, x);
                    edgeRight = qMax(edgeRight, x);
                }
            }
        }
        const QString where = QStringLiteral("ink %1-%2, outline %3-%4")
                                  .arg(inkLeft)
                                  .arg(inkRight)
                                  .arg(edgeLeft)
                                  .arg(edgeRight);
        QVERIFY2(inkLeft <= inkRight && edgeLeft <= edgeRight, qPrintable(where));
        // A clear column stands between the outline and the first or last letter.
        if (left)
            QVERIFY2(edgeLeft < inkLeft - 1, qPrintable(where));
        if (right)
            QVERIFY2(edgeRight > inkRight + 1, qPrintable(where));
    };
    if (place == AcrossLines) {
        check(firstLine, true, false);
        if (QTest::currentTestFailed())
            return;
        check(lastLine, false, true);
    } else {
        check(firstLine, true, true);
    }
}

QTEST_MAIN(tst_NoteOutlines)
#include "tst_noteoutlines.moc"
