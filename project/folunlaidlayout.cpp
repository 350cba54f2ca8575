/*
 * Answers layout queries with constants and ignores edits, keeping no geometry that could go
 * stale.
 */
#include "folunlaidlayout.h"

#include <QRectF>
#include <QSizeF>

FOLUnlaidLayout::FOLUnlaidLayout(QTextDocument *document) : QAbstractTextDocumentLayout(document) {}

void FOLUnlaidLayout::draw(QPainter *, const PaintContext &) {}

int FOLUnlaidLayout::hitTest(const QPointF &, Qt::HitTestAccuracy) const
{
    // Document positions start at 0, so -1 means no hit.
    return -1;
}

int FOLUnlaidLayout::pageCount() const
{
    return 1;
}

QSizeF FOLUnlaidLayout::documentSize() const
{
    // Default-built, this is -1 by -1: invalid, not zero.
    return QSizeF();
}

QRectF FOLUnlaidLayout::frameBoundingRect(QTextFrame *) const
{
    return QRectF();
}

QRectF FOLUnlaidLayout::blockBoundingRect(const QTextBlock &) const
{
    return QRectF();
}

// Emits no size or update signals either.
void FOLUnlaidLayout::documentChanged(int, int, int) {}
