#ifndef FOLUNLAIDLAYOUT_H
#define FOLUNLAIDLAYOUT_H

#include <QAbstractTextDocumentLayout>

// The layout of a document that is only filled and written, never shown (a
// file being imported): it lays nothing out, so that filling a long text does
// not shape every line of it.
class FOLUnlaidLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
public:
    explicit FOLUnlaidLayout(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
};

#endif // FOLUNLAIDLAYOUT_H
