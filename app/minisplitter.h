#ifndef MINISPLITTER_H
#define MINISPLITTER_H

#include <QSplitter>

// A splitter whose handles are one black pixel wide, for the window's slim panes. The
// handles still take the mouse a few pixels either side of the line, and panes cannot
// be collapsed by dragging, since a one-pixel handle at the window's edge could not be
// found again. The application style knows it by its "minisplitter" property.
class MiniSplitter : public QSplitter
{
public:
    explicit MiniSplitter(QWidget *parent = nullptr);
    explicit MiniSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    QSplitterHandle *createHandle() override;

private:
    void setUp();
};

#endif // MINISPLITTER_H
