#ifndef FOLTOOLBUTTONBOX_H
#define FOLTOOLBUTTONBOX_H

#include <QPixmap>
#include <QSize>
#include <QWidget>

class QAction;
class QStyleOptionToolButton;

// A row of icon buttons joined into one rounded box, as on the project window's tool
// bar. Each action added with QWidget::addAction takes one segment; a click triggers
// the action under the mouse when the button is released over the segment where it
// went down (dragging past either end still counts as the end segments). Checked
// actions show darker, the pressed one lighter.
class FOLToolButtonBox : public QWidget
{
    Q_OBJECT
public:
    explicit FOLToolButtonBox(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // The option the icons are measured with: the parent tool bar's icon size (16 by
    // 16 outside a tool bar), a raised, icon-only tool button.
    virtual void initStyleOption(QStyleOptionToolButton *option) const;

protected:
    void actionEvent(QActionEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int segmentWidth() const;
    void updateMetrics();
    // Makes the action under the point the hovered one; with no actions there is none.
    void hitTest(const QPoint &point);

    int m_iconWidth = -1;
    int m_iconHeight = -1;
    QSize m_sizeHint{-1, -1};
    QAction *m_pressedAction = nullptr;
    QAction *m_hoveredAction = nullptr;
    // The rounded outline of the box: white inside, transparent outside.
    QPixmap m_mask;
};

#endif // FOLTOOLBUTTONBOX_H
