#ifndef FOLFIXEDLAYOUTITEM_H
#define FOLFIXEDLAYOUTITEM_H

#include <QLayoutItem>

// A place of fixed size in a layout that only computes rectangles: the PDF
// renderer lays out one per page and reads back where the layout put it.
class FOLFixedLayoutItem : public QLayoutItem
{
public:
    FOLFixedLayoutItem(int width, int height) : m_width(width), m_height(height) {}

    QSize sizeHint() const override { return QSize(m_width, m_height); }
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override { return sizeHint(); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return m_width <= 0 || m_height <= 0; }
    void setGeometry(const QRect &rect) override { m_geometry = rect; }
    QRect geometry() const override { return m_geometry; }

private:
    int m_width;
    int m_height;
    QRect m_geometry;
};

#endif // FOLFIXEDLAYOUTITEM_H
