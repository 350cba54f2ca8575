#include "folnotemarks.h"

#include "foltextformat.h"

#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

QTextCharFormat FOLNoteMarks::format(bool comment, bool ghost)
{
    QTextCharFormat format;
    format.setProperty(AnnotationProperty, comment);
    format.setProperty(FootnoteProperty, !comment);
    if (comment) {
        // The toolkit skips a selection of coloured text whose area touches
        // one drawn before it (lines of fractional height touch), unless the
        // selection has a background: a clear one.
        format.setBackground(QBrush(Qt::transparent));
        format.setForeground(ghost ? QColor(255, 196, 196) : QColor(255, 0, 0));
    } else {
        format.setForeground(ghost ? QColor(196, 196, 196) : QColor(Qt::black));
        format.setBackground(ghost ? QColor(250, 250, 250) : QColor(225, 225, 225));
    }
    return format;
}

namespace {

QTextCharFormat formatAt(bool comment, int start, int end, int cursor, bool ghostMode)
{
    return FOLNoteMarks::format(comment, ghostMode && (cursor < start || cursor > end));
}

} // namespace

QList<QTextEdit::ExtraSelection> FOLNoteMarks::selections(QTextDocument *document, int cursor, bool ghostMode)
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextCursor comment;
    QTextCursor footnote;
    auto close = [&](QTextCursor &run, bool isComment) {
        if (run.isNull())
            return;
        QTextEdit::ExtraSelection selection;
        selection.cursor = run;
        selection.format = formatAt(isComment, run.selectionStart(), run.selectionEnd(), cursor, ghostMode);
        selections.append(selection);
        run = QTextCursor();
    };

    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const int end = fragment.position() + fragment.length();
            // A run that reaches the end of its paragraph ends there: runs
            // never cross paragraphs.
            const bool reachesBlockEnd = end - block.position() + 1 >= block.length();
            bool keepComment = false;
            bool keepFootnote = false;
            auto extend = [&](QTextCursor &run) {
                if (run.isNull()) {
                    run = QTextCursor(document);
                    // Text typed at the run's end is not the run's: the
                    // outline and colour stay where the note ends. Typing on
                    // in the note is seen at the cursor's next move, which
                    // finds it uncovered and rebuilds.
                    run.setKeepPositionOnInsert(true);
                    run.setPosition(fragment.position());
                }
                run.setPosition(end, QTextCursor::KeepAnchor);
            };
            if (format.boolProperty(AnnotationProperty)) {
                extend(comment);
                keepComment = !reachesBlockEnd;
            } else if (format.boolProperty(FootnoteProperty)) {
                extend(footnote);
                keepFootnote = !reachesBlockEnd;
            }
            if (!keepComment)
                close(comment, true);
            if (!keepFootnote)
                close(footnote, false);
        }
        close(comment, true);
        close(footnote, false);
    }
    return selections;
}

bool FOLNoteMarks::restyle(QList<QTextEdit::ExtraSelection> *selections, int cursor, bool ghostMode)
{
    bool changed = false;
    for (QTextEdit::ExtraSelection &selection : *selections) {
        const QTextCharFormat format =
            formatAt(selection.format.boolProperty(AnnotationProperty), selection.cursor.selectionStart(),
                     selection.cursor.selectionEnd(), cursor, ghostMode);
        if (format != selection.format) {
            selection.format = format;
            changed = true;
        }
    }
    return changed;
}

bool FOLNoteMarks::uncovered(const QList<QTextEdit::ExtraSelection> &selections,
                             const QTextCharFormat &typing, int cursor)
{
    const bool inComment = typing.boolProperty(AnnotationProperty);
    const bool inFootnote = !inComment && typing.boolProperty(FootnoteProperty);
    if (!inComment && !inFootnote)
        return false;
    const int kind = inComment ? AnnotationProperty : FootnoteProperty;
    for (const QTextEdit::ExtraSelection &selection : selections) {
        if (selection.format.boolProperty(kind) && selection.cursor.selectionStart() <= cursor &&
            cursor <= selection.cursor.selectionEnd())
            return false;
    }
    return true;
}

namespace {

// The ink of the glyphs drawn for the document's characters from start to
// end that stand on the line holding the position lineAt, in document
// coordinates; null when none of them stands there.
QRectF inkOnLine(const QTextDocument *document, int start, int end, int lineAt)
{
    const QTextBlock block = document->findBlock(lineAt);
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!layout)
        return QRectF();
    const QTextLine line = layout->lineForTextPosition(lineAt - block.position());
    if (!line.isValid())
        return QRectF();
    const int from = qMax(start - block.position(), line.textStart());
    const int to = qMin(end - block.position(), line.textStart() + line.textLength());
    if (to <= from)
        return QRectF();
    QRectF ink;
    for (const QGlyphRun &run : layout->glyphRuns(from, to - from)) {
        const QRawFont font = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF glyph = font.boundingRect(glyphs.at(i)).translated(positions.at(i));
            if (!glyph.isEmpty())
                ink = ink.united(glyph);
        }
    }
    return ink.isNull() ? ink : ink.translated(layout->position());
}

} // namespace

void FOLNoteMarks::paintOutlines(QTextEdit *editor, const QRect &area)
{
    const QList<QTextEdit::ExtraSelection> selections = editor->extraSelections();
    if (selections.isEmpty())
        return;
    QWidget *viewport = editor->viewport();
    QTextDocument *document = editor->document();
    QPainter painter(viewport);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int margin = int(document->documentMargin());
    for (const QTextEdit::ExtraSelection &selection : selections) {
        if (!selection.cursor.hasSelection())
            continue;
        QTextCursor anchor = selection.cursor;
        anchor.setPosition(selection.cursor.anchor());
        QTextCursor position = selection.cursor;
        position.setPosition(selection.cursor.position());
        const QRect start = editor->cursorRect(anchor);
        const QRect end = editor->cursorRect(position);
        // Outlines lie at the run's two ends; those out of the area need no paint.
        if (start.top() > area.bottom() || end.bottom() < area.top())
            continue;
        const QColor color = selection.format.foreground().color();

        // The outline stands a pixel clear of the run's letters, whose ink may
        // reach past the caret positions at their ends (a "1", an "I", a
        // "?"): drawn over them it would hide them.
        const QPointF scrolled(editor->horizontalScrollBar()->value(), editor->verticalScrollBar()->value());
        const int first = selection.cursor.selectionStart();
        const int last = selection.cursor.selectionEnd();
        int left = start.left();
        // The letters at the ends are those that reach the outline.
        const QRectF firstInk =
            inkOnLine(document, first, qMin(last, first + 3), first).translated(-scrolled);
        // Only ink on the outline's own line counts (a run ending at a wrapped
        // line's end has its end caret on the next line).
        const auto onLine = [](const QRectF &ink, const QRect &caret) {
            return !ink.isNull() && ink.center().y() >= caret.top() && ink.center().y() <= caret.bottom();
        };
        if (onLine(firstInk, start))
            left = qMin(left, int(std::floor(firstInk.left())) - 2);
        left = qMax(0, left);
        int right = end.left();
        const QRectF lastInk =
            inkOnLine(document, qMax(first, last - 3), last, qMax(first, last - 1)).translated(-scrolled);
        if (onLine(lastInk, end))
            right = qMax(right, int(std::ceil(lastInk.right())) + 1);
        right = qMin(viewport->width() - 1, right);

        if (start.top() == end.top() && start.bottom() == end.bottom() && end.left() - start.left() < 60) {
            painter.setPen(color);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRect(left, start.top(), right - left, start.height() - 1), 3, 3,
                                    Qt::AbsoluteSize);
            continue;
        }

        QColor clear = color;
        clear.setAlpha(0);

        const int startWidth = qMin(30, viewport->width() - margin - left - 1);
        QLinearGradient opening(left, 0, left + startWidth, 0);
        opening.setColorAt(0, color);
        opening.setColorAt(1, clear);
        painter.setPen(QPen(QBrush(opening), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRect(left, start.top(), startWidth, start.height() - 1), 3, 3,
                                Qt::AbsoluteSize);

        const int closingLeft = qMax(qMin(margin, right), right - 30);
        QLinearGradient closing(closingLeft, 0, right, 0);
        closing.setColorAt(0, clear);
        closing.setColorAt(1, color);
        painter.setPen(QPen(QBrush(closing), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRoundedRect(QRect(closingLeft, end.top(), right - closingLeft, end.height() - 1), 3, 3,
                                Qt::AbsoluteSize);
    }
}
