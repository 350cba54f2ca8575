#ifndef FOLEDITOR_H
#define FOLEDITOR_H

#include "minisplitter.h"

#include <QPointer>

class FOLFullScreen;

// The split editor of a project window: the splitter that holds its two
// editor panes, one above the other or side by side. It tells the panes the
// width their text may take: the editor's own width with the panes one above
// the other, the wider pane's side by side, and the paper's while the
// project's full-screen window shows.
class FOLEditor : public MiniSplitter
{
    Q_OBJECT
public:
    explicit FOLEditor(QWidget *parent = nullptr);
    ~FOLEditor() override;

    // The project's full-screen window, once it exists; its paper width
    // counts while it shows.
    void setFullScreen(FOLFullScreen *fullScreen);
    // The width last announced; -1 before the first.
    int widestViewSize() const { return m_widestViewSize; }
    // Whether the width announced is the full-screen paper's. A text shown
    // there and in a pane has one layout: the pane then wraps it as the
    // paper does, whatever its own width.
    bool followsFullScreen() const { return fullScreenWidth() >= 0; }

    // What the texts' lines leave free of the width they are given.
    static constexpr int TextMargin = 30;

    // The panes' resizes reach the editor through this filter.
    bool eventFilter(QObject *object, QEvent *event) override;

signals:
    void widestViewSizeChanged(int width);

public slots:
    void updateWidestViewSize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The full-screen window's paper width while it shows, else -1.
    int fullScreenWidth() const;

    QPointer<FOLFullScreen> m_fullScreen;
    int m_widestViewSize = -1;
};

#endif // FOLEDITOR_H
