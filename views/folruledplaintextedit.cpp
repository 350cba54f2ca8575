/*
 * Lets the base class paint the text, then draws the ruling over it from the same block layout, so
 * the lines follow scrolling, wrapping and taller fonts.
 */
#include "folruledplaintextedit.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

FOLRuledPlainTextEdit::FOLRuledPlainTextEdit(QWidget *parent) : QPlainTextEdit(parent) {}

void FOLRuledPlainTextEdit::setRuledLinesColor(const QColor &color)
{
    if (color == m_ruledLinesColor)
        return;
    m_ruledLinesColor = color;
    viewport()->update();
}

void FOLRuledPlainTextEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!m_ruledLinesColor.isValid())
        return;

    QPainter painter(viewport());
    painter.setPen(m_ruledLinesColor);
    const int right = viewport()->width();
    const int bottom = viewport()->height();
    const qreal spacing = QFontMetricsF(font()).lineSpacing();
    const QPointF offset = contentOffset();
    // Bottom of the last ruled line, from which the ruling goes on below the text.
    qreal last = offset.y();
    // Under each laid-out line of the blocks on view.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF geometry = blockBoundingGeometry(block).translated(offset);
        // Blocks come top to bottom, so the first one below the viewport ends the walk.
        if (geometry.top() > bottom)
            break;
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            last = geometry.top() + line.y() + line.height();
            // One pixel up keeps the rule inside its own line: block top 4, line y 16 and height
            // 16 end at 36, ruled at 35.
            const int y = int(last) - 1;
            painter.drawLine(0, y, right, y);
        }
    }
    // And on down the empty part of the editor.
    for (qreal y = last + spacing; spacing > 0 && y <= bottom; y += spacing)
        painter.drawLine(0, int(y) - 1, right, int(y) - 1);
}
