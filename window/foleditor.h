#ifndef FOLEDITOR_H
#define FOLEDITOR_H

#include "minisplitter.h"

// The split editor of a project window: the splitter that holds its two
// editor panes, one above the other or side by side.
class FOLEditor : public MiniSplitter
{
    Q_OBJECT
public:
    explicit FOLEditor(QWidget *parent = nullptr);
    ~FOLEditor() override;

signals:
    // The width of the widest text view of the panes changed.
    void widestViewSizeChanged(int width);
};

#endif // FOLEDITOR_H
