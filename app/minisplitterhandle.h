#ifndef MINISPLITTERHANDLE_H
#define MINISPLITTERHANDLE_H

#include <QSplitterHandle>

// The handle of a MiniSplitter: the splitter lays it out two pixels wider on each side
// than the line it draws, so the mouse finds it easily while only the one-pixel line in
// its middle covers the panes.
class MiniSplitterHandle : public QSplitterHandle
{
public:
    MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

#endif // MINISPLITTERHANDLE_H
