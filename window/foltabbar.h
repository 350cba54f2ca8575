#ifndef FOLTABBAR_H
#define FOLTABBAR_H

#include <QList>
#include <QString>
#include <QWidget>

// The tab bar above the binder's pages. Its tabs are stacked as rows, one tab
// per row, each drawn as a slanted folder tab across the whole bar; the current
// tab always takes the bottom row, next to the page it belongs to. Tabs are never
// removed: they are hidden, by the program or with their close button, and shown
// again. A tab can carry a widget on its left and right side (side 0 and 1).
class FOLTabBar : public QWidget
{
    Q_OBJECT
public:
    enum Side { LeftSide = 0, RightSide = 1 };

    explicit FOLTabBar(QWidget *parent = nullptr);
    ~FOLTabBar() override;

    int insertTab(int index, const QString &text);
    int count() const { return m_tabs.size(); }
    QString tabText(int index) const;

    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;
    // A closable tab gets a close button on the side the style puts it.
    void setTabClosable(int index, bool closable);
    bool isTabClosable(int index) const;
    // The bar takes the widget; the one it replaces is deleted later.
    void setTabButton(int index, int side, QWidget *widget);
    QWidget *tabButton(int index, int side) const;

    int currentIndex() const { return m_current; }
    int visibleCount() const;
    // Empty for a hidden tab.
    QRect tabRect(int index) const;
    int tabAt(const QPoint &point) const;

    int rowHeight() const { return m_rowHeight; }
    int slant() const { return m_slant; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // A hidden tab made current is shown first.
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);
    void visibleCountChanged(int count);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void closeTab();

private:
    struct Tab
    {
        QString text;
        bool visible = true;
        bool closable = false;
        QWidget *buttons[2] = {nullptr, nullptr};
    };

    bool isValidIndex(int index) const { return index >= 0 && index < m_tabs.size(); }
    void layoutButtons();
    void paintTab(QPainter &painter, int index) const;

    QList<Tab> m_tabs;
    int m_current = -1;
    // The tab under the pointer when a button went down, and while it is held.
    int m_pressed = -1;
    int m_hover = -1;
    // Of the visible tabs at the last button layout: room kept for the text.
    int m_widestLeftButton = 0;
    int m_widestRightButton = 0;
    // Measured once, when the bar is made.
    int m_rowHeight = 0;
    int m_slant = 0;
};

#endif // FOLTABBAR_H
