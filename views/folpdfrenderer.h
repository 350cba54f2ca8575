#ifndef FOLPDFRENDERER_H
#define FOLPDFRENDERER_H

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>
#include <unordered_map>

class FOLPDFBackend;
class QMimeData;
class QVBoxLayout;

// Every page of one PDF file, one under another in a scrolling column, at a
// chosen resolution. The column is laid out from the page sizes alone; a page
// is drawn when it is first painted or its text is first needed, and kept in
// a cache of the most recently used pages. The renderer follows the page at
// the top of the view, can fit the widest page to the window's width, and
// lets the user select text with the mouse and copy or drag it as plain text
// and HTML.
//
// Positions called content positions are pixels of the whole column, from
// its top-left corner; the view shows the part that begins at the scroll
// values.
class FOLPDFRenderer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // One word of a page: its text (with the space or line feed after it) and
    // its box in points from the page's top-left corner.
    struct TextRun
    {
        QString text;
        QRectF rect;
    };
    // A drawn page. Its image may be smaller than the page's place when the
    // page is very large; it is drawn scaled.
    struct PageEntry
    {
        QImage image;
        QList<TextRun> runs;
    };

    static constexpr int PageSpacing = 20;
    static constexpr int ColumnMargin = 20;
    static constexpr int CacheSize = 100;
    // The cache also keeps to this many bytes of page images.
    static constexpr qint64 CacheBytes = 256 * 1024 * 1024;
    static constexpr int RefitDelay = 150;
    static constexpr int MinimumDpi = 1;
    static constexpr int MaximumDpi = 576;

    explicit FOLPDFRenderer(QWidget *parent = nullptr);
    ~FOLPDFRenderer() override;

    bool hasLibrary() const { return bool(m_backend); }
    // False, changing nothing, when the file cannot be opened; otherwise shows
    // it from page 1, fitted to the width when fitting is on.
    bool loadFile(const QString &path);
    void closeFile();

    int pageCount() const { return m_slots.size(); }
    int currentPage() const { return m_currentPage; }
    int dpi() const { return m_dpi; }
    bool fitToWidth() const { return m_fitToWidth; }
    // The place of a page (from 1) in content positions, as wide as the
    // widest page; an empty rectangle for a page not there.
    QRect pageSlot(int page) const;
    // The page there in content positions, 0 when none.
    int pageAt(const QPointF &point) const;
    // The drawn page, from the cache or drawn now; null for a page not there.
    // It stays the cache's and may go at the next call for another page.
    const PageEntry *renderPage(int page);
    // The pages in the cache, most recently used first.
    QList<int> cachedPages() const;
    // The dpi at which the widest page fills the view's width.
    int fitWidthDpi() const;

    // The selected text as plain text and as HTML.
    QPair<QString, QString> selectionText();
    bool hasSelection() const { return m_selection.startPage >= 0; }

signals:
    void currentPageChanged(int page);
    void pageCountChanged(int count);
    void contentsSizeChanged(const QSize &size);
    void dpiChanged(int dpi);

public slots:
    void setDpi(int dpi);
    // Off returns to 72 dpi.
    void setFitToWidth(bool on);
    void nextPage();
    void previousPage();
    // Scrolls the page's top edge to just below the view's top.
    void setCurrentPage(int page);
    void copy();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Pages and runs count from 0 here; both ends are inclusive. A start run
    // equal to the page's run count, or an end run of -1, selects nothing on
    // that page.
    struct Selection
    {
        int startPage = -1;
        int startRun = -1;
        int endPage = -1;
        int endRun = -1;
    };
    struct RunPosition
    {
        int page;
        int run;
    };

    void relayoutPages();
    void applyDpi(int dpi);
    void updateScrollBars();
    QPointF contentPosition(const QPoint &viewportPosition) const;
    // The page image's place: the top-left part of the page's slot.
    QRect pageRect(int pageIndex) const;
    void clearCache();
    void trimCache();

    // Selection (folpdfrendererselection.cpp).
    QRectF runRect(int pageIndex, int run);
    int hitRun(int pageIndex, const QPointF &point, bool endSense);
    QRegion selectionRegion(int pageIndex);
    QMimeData *selectionMimeData();
    void clearSelection();

    std::unique_ptr<FOLPDFBackend> m_backend;
    std::unordered_map<int, std::unique_ptr<PageEntry>> m_cache;
    QList<int> m_recentPages; // most recent first
    qint64 m_cachedBytes = 0;
    std::unique_ptr<QVBoxLayout> m_layout;
    QVector<QRect> m_slots;
    QVector<QSize> m_pageSizes; // pixels at the current dpi
    int m_currentPage = 0;
    int m_dpi = 72;
    bool m_fitToWidth = false;
    int m_refitTimer = -1;
    QPointF m_pressPoint;
    Selection m_selection;
};

#endif // FOLPDFRENDERER_H
