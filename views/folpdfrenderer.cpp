// The PDF renderer's pages: layout, the page cache, painting, scrolling and
// resolution. Text selection is in folpdfrendererselection.cpp.
#include "folpdfrenderer.h"

#include "folfixedlayoutitem.h"
#include "folpdfbackend.h"
#include "folstyle.h"
#include "folstyleoptionshadow.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pages beyond these are not laid out: no honest document has them, and the
// column must stay within what a scroll bar can reach.
constexpr int MaximumPages = 100000;
// The column's height is summed in 64 bits against this limit of 1073741824, about half of what an
// int holds, so that slots and scroll values fit in int.
constexpr qint64 MaximumColumnHeight = qint64(1) << 30;

// Rounds down: 595 points at 100 dpi are 826.4, so 826 pixels.
int pixelsAt(double points, int dpi)
{
    return int(points * dpi / 72.0);
}

} // namespace

// The PDF library comes with the media plugin; without it the renderer stays
// empty for its whole life.
FOLPDFRenderer::FOLPDFRenderer(QWidget *parent) : QAbstractScrollArea(parent)
{
    // A null m_backend is how the other methods know that there is no library.
    auto backend = std::make_unique<FOLPDFBackend>();
    if (backend->hasLibrary())
        m_backend = std::move(backend);
    else
        qWarning("was not able to load pdf renderer");
}

// Defined here because the header only declares FOLPDFBackend and QVBoxLayout, and unique_ptr
// needs the whole types to delete them.
FOLPDFRenderer::~FOLPDFRenderer() = default;

bool FOLPDFRenderer::loadFile(const QString &path)
{
    if (!m_backend || !m_backend->open(path))
        return false;
    clearSelection();
    m_pressPoint = QPointF();
    // A document shown with fitting on is fitted at once, not only at the
    // next resize.
    const int previousDpi = m_dpi;
    // Set directly, not through setDpi, so that the pages are laid out just once, below.
    // fitWidthDpi asks the backend for the page sizes, so it works before there is a layout.
    if (m_fitToWidth)
        m_dpi = qBound(MinimumDpi, fitWidthDpi(), MaximumDpi);
    relayoutPages();
    if (m_dpi != previousDpi)
        emit dpiChanged(m_dpi);
    return true;
}

void FOLPDFRenderer::closeFile()
{
    if (!m_layout)
        return;
    // Goes first: the ranges set to zero below can move the scroll values and so call
    // scrollContentsBy, which returns at once without a layout.
    m_layout.reset();
    m_slots.clear();
    m_pageSizes.clear();
    m_currentPage = 0;
    clearCache();
    clearSelection();
    m_pressPoint = QPointF();
    if (m_backend)
        m_backend->close();
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
    emit pageCountChanged(0);
    emit currentPageChanged(0);
    emit contentsSizeChanged(QSize(-1, -1));
    viewport()->update();
}

// Needs an open backend. Builds the column anew from the page sizes at m_dpi. The cache goes
// because its images were drawn for the old sizes; the selection can stay on a change of dpi, as
// it holds page and run numbers, not pixels.
void FOLPDFRenderer::relayoutPages()
{
    clearCache();
    const int count = qMin(m_backend->pageCount(), MaximumPages);
    m_layout = std::make_unique<QVBoxLayout>();
    m_layout->setSpacing(PageSpacing);
    m_layout->setContentsMargins(ColumnMargin, ColumnMargin, ColumnMargin, ColumnMargin);
    m_pageSizes.clear();
    qint64 height = 2 * ColumnMargin;
    for (int page = 1; page <= count; ++page) {
        const QSizeF points = m_backend->pageSize(page);
        const QSize pixels(pixelsAt(points.width(), m_dpi), pixelsAt(points.height(), m_dpi));
        // Counted before the page is added: the first page to pass the limit is left out with all
        // pages after it, so page numbers stay without gaps.
        height += pixels.height() + PageSpacing;
        if (height > MaximumColumnHeight)
            break;
        // The layout owns the item. Items and m_pageSizes grow together, so one index serves
        // m_slots and m_pageSizes alike.
        m_layout->addItem(new FOLFixedLayoutItem(pixels.width(), pixels.height()));
        m_pageSizes.append(pixels);
    }
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    m_layout->setGeometry(QRect(QPoint(0, 0), m_layout->sizeHint()));
    m_layout->activate();
    m_slots.clear();
    m_slots.reserve(m_layout->count());
    for (int i = 0; i < m_layout->count(); ++i)
        m_slots.append(m_layout->itemAt(i)->geometry());

    // Set before the signals: a page box that goes from 0 to 1 on its new range calls
    // setCurrentPage(1), which then finds nothing to do.
    m_currentPage = m_slots.isEmpty() ? 0 : 1;
    emit pageCountChanged(m_slots.size());
    emit currentPageChanged(m_currentPage);
    emit contentsSizeChanged(viewport()->size());
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    update();
    viewport()->update();
}

// A column 1000 pixels high in a view of 600 gets the range 0 to 400; one that fits gets 0 to 0.
// Needed after a new layout and after a resize.
void FOLPDFRenderer::updateScrollBars()
{
    if (!m_layout)
        return;
    const QSize content = m_layout->geometry().size();
    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0, qMax(0, content.height() - view.height()));
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - view.width()));
    verticalScrollBar()->setPageStep(m_slots.isEmpty() ? 1 : m_slots.first().height() + PageSpacing);
    horizontalScrollBar()->setPageStep(PageSpacing);
    verticalScrollBar()->setSingleStep(PageSpacing);
    horizontalScrollBar()->setSingleStep(PageSpacing);
}

QRect FOLPDFRenderer::pageSlot(int page) const
{
    return page >= 1 && page <= m_slots.size() ? m_slots.at(page - 1) : QRect();
}

QRect FOLPDFRenderer::pageRect(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= m_slots.size())
        return QRect();
    // In a column whose widest page has 600 pixels, a page of 400 has a slot of 600 but a
    // rectangle of 400 at the slot's left.
    return QRect(m_slots.at(pageIndex).topLeft(), m_pageSizes.at(pageIndex));
}

int FOLPDFRenderer::pageAt(const QPointF &point) const
{
    // Slots stand in order from the top: find the first that ends at or
    // below the point.
    const auto it = std::lower_bound(m_slots.cbegin(), m_slots.cend(), point.y(),
                                     [](const QRect &slot, double y) { return slot.bottom() < y; });
    // With slots from 20 to 819 and from 840 to 1339, a y of 825 finds the second slot, which
    // begins below the point, so the loop ends and the answer is 0. Beside a narrow page, but
    // within its slot, a point still counts as on that page.
    for (auto slot = it; slot != m_slots.cend() && slot->top() <= point.y(); ++slot) {
        // Edges included.
        if (point.x() >= slot->left() && point.x() <= slot->right() && point.y() >= slot->top() &&
            point.y() <= slot->bottom())
            return int(slot - m_slots.cbegin()) + 1;
    }
    return 0;
}

// The scroll bar's width is taken off whether the bar shows or not. If 800 pixels are left and the
// widest page has 600 points, the result is 800 * 72 / 600 = 96. A very narrow widget can give
// zero or less, so callers bound the result.
int FOLPDFRenderer::fitWidthDpi() const
{
    const int available = width() - 1 - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 39;
    double widest = 0.0;
    const int count = m_backend ? qMin(m_backend->pageCount(), MaximumPages) : 0;
    for (int page = 1; page <= count; ++page)
        widest = qMax(widest, m_backend->pageSize(page).width());
    // Also the case without pages; it keeps the division below from a width of zero.
    if (widest < 1.0)
        return 72;
    return int(available * 72.0 / widest);
}

// Does not bound the dpi; callers pass a value within the limits. The pages are laid out before
// the signal, so its receivers see the new slots.
void FOLPDFRenderer::applyDpi(int dpi)
{
    m_dpi = dpi;
    if (m_backend && m_layout)
        relayoutPages();
    emit dpiChanged(m_dpi);
}

void FOLPDFRenderer::setDpi(int dpi)
{
    // Bounded before the comparison: asking for 900 while at 576 changes nothing and keeps the
    // cache and the scroll position.
    dpi = qBound(MinimumDpi, dpi, MaximumDpi);
    if (dpi != m_dpi)
        applyDpi(dpi);
}

void FOLPDFRenderer::setFitToWidth(bool on)
{
    if (on == m_fitToWidth)
        return;
    m_fitToWidth = on;
    // Without a document there is nothing to fit, so even turning it on goes back to 72; loadFile
    // then fits the next document.
    if (on && m_layout && m_backend)
        setDpi(fitWidthDpi());
    else if (m_dpi != 72)
        applyDpi(72);
}

void FOLPDFRenderer::setCurrentPage(int page)
{
    if (!m_layout || page <= 0 || page > m_slots.size() || page == m_currentPage)
        return;
    // Set before scrolling, so that scrollContentsBy, called by setValue, finds this page already
    // current and sends no signal for it.
    m_currentPage = page;
    verticalScrollBar()->setValue(m_slots.at(page - 1).top() - ColumnMargin);
}

void FOLPDFRenderer::nextPage()
{
    // Past the last page setCurrentPage refuses the number, as it refuses the 0 that previousPage
    // gives on page 1.
    setCurrentPage(m_currentPage + 1);
}

void FOLPDFRenderer::previousPage()
{
    setCurrentPage(m_currentPage - 1);
}

// A page found in the cache moves to the front of m_recentPages; a new one is drawn, with its
// words read, and put there. A failed drawing is kept too, with its null image, and painted white.
const FOLPDFRenderer::PageEntry *FOLPDFRenderer::renderPage(int page)
{
    if (!m_backend || page < 1 || page > m_slots.size())
        return nullptr;
    const auto found = m_cache.find(page);
    if (found != m_cache.end()) {
        m_recentPages.removeOne(page);
        m_recentPages.prepend(page);
        return found->second.get();
    }
    auto entry = std::make_unique<PageEntry>();
    entry->image = m_backend->render(page, m_dpi, m_pageSizes.at(page - 1));
    for (const FOLPDFBackend::Word &word : m_backend->words(page))
        entry->runs.append({word.text, word.rect});
    // Taken before the move. The entry lives on the heap, so the pointer outlasts changes to the
    // map, and trimCache spares the page at the front.
    PageEntry *result = entry.get();
    m_cachedBytes += entry->image.sizeInBytes();
    m_cache[page] = std::move(entry);
    m_recentPages.prepend(page);
    trimCache();
    return result;
}

// Drops the least recently used pages until both limits are met. m_cache and m_recentPages must
// hold the same pages, and m_cachedBytes the sum of their images: two images of 200 and 100 MB
// pass the 256 MB, so the older goes.
void FOLPDFRenderer::trimCache()
{
    // The page just drawn, first in the list, always stays.
    while (m_recentPages.size() > 1 && (m_recentPages.size() > CacheSize || m_cachedBytes > CacheBytes)) {
        const int page = m_recentPages.takeLast();
        const auto it = m_cache.find(page);
        m_cachedBytes -= it->second->image.sizeInBytes();
        m_cache.erase(it);
    }
}

void FOLPDFRenderer::clearCache()
{
    m_cache.clear();
    m_recentPages.clear();
    m_cachedBytes = 0;
}

QList<int> FOLPDFRenderer::cachedPages() const
{
    return m_recentPages;
}

QPointF FOLPDFRenderer::contentPosition(const QPoint &viewportPosition) const
{
    return QPointF(viewportPosition) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// The painter is shifted by the scroll values, so everything below is drawn in content positions,
// and just the slots that meet the area to repaint are visited.
void FOLPDFRenderer::paintEvent(QPaintEvent *event)
{
    if (!m_layout || !m_backend)
        return;
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::gray);

    QStyleOption base;
    base.initFrom(this);
    FOLStyleOptionShadow shadow(base);
    shadow.shadowWidth = 10;
    shadow.palette.setBrush(QPalette::All, QPalette::Base, QColor(0, 0, 0, 128));
    const bool shadows = qobject_cast<const FOLStyle *>(style()) != nullptr;

    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scroll);
    const QRect area = event->rect().translated(scroll);
    const auto first = std::lower_bound(m_slots.cbegin(), m_slots.cend(), area.top(),
                                        [](const QRect &slot, int y) { return slot.bottom() < y; });
    for (auto slot = first; slot != m_slots.cend() && slot->top() <= area.bottom(); ++slot) {
        if (!slot->intersects(area))
            continue;
        const int index = int(slot - m_slots.cbegin());
        const QRect page = pageRect(index);
        const QRect visible = page.intersected(area);
        const PageEntry *entry = renderPage(index + 1);
        // Comes before the image, which then covers whatever part of the shadow falls on the page.
        if (shadows && !page.isEmpty()) {
            shadow.rect = page;
            FOLStyle::drawShadow(&painter, shadow);
        }
        if (visible.isEmpty())
            continue;
        if (entry && !entry->image.isNull()) {
            // The image fills the page's place; a very large page was drawn smaller.
            const double sx = double(entry->image.width()) / page.width();
            const double sy = double(entry->image.height()) / page.height();
            // For a page 2000 pixels wide with an image of 1000, sx is 0.5: a visible part 600
            // wide that begins 400 into the page takes 300 image pixels from 200 on.
            const QRectF source((visible.left() - page.left()) * sx, (visible.top() - page.top()) * sy,
                                visible.width() * sx, visible.height() * sy);
            painter.drawImage(QRectF(visible), entry->image, source);
        } else {
            painter.fillRect(visible, Qt::white);
        }
        const QRegion selected = selectionRegion(index);
        if (!selected.isEmpty()) {
            // Xor with white inverts the page, so black text on white turns white on black. The
            // rectangles of a QRegion do not overlap, so no pixel is inverted twice. Restoring
            // keeps the mode from the next page.
            painter.save();
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.setBrush(Qt::white);
            painter.setPen(Qt::NoPen);
            for (const QRect &rect : selected)
                painter.drawRect(rect);
            painter.restore();
        }
    }
}

void FOLPDFRenderer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The timer is not started again while it runs: resizes in a row share one refit, which uses
    // the width found when it fires.
    if (m_fitToWidth && m_layout && m_backend && m_refitTimer == -1)
        m_refitTimer = startTimer(RefitDelay);
    updateScrollBars();
    // Shows the middle of a column wider than the view: a maximum of 400 gives 200.
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
}

void FOLPDFRenderer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_refitTimer) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Qt's timers repeat, so it is stopped after one shot; -1 lets the next resize start another.
    killTimer(m_refitTimer);
    m_refitTimer = -1;
    const int dpi = qBound(MinimumDpi, fitWidthDpi(), MaximumDpi);
    if (dpi != m_dpi)
        applyDpi(dpi);
}

void FOLPDFRenderer::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    if (!m_layout)
        return;
    // Just inside the column's margin at the view's top-left corner.
    const QPointF probe(horizontalScrollBar()->value() + ColumnMargin + 5,
                        verticalScrollBar()->value() + ColumnMargin + 5);
    const int page = pageAt(probe);
    // Between two pages pageAt gives 0 and the old page stays current. With slots from 20 to 819
    // and from 840, scroll value 800 probes 825 and keeps page 1, while 815 probes 840 and moves
    // to page 2.
    if (page != 0 && page != m_currentPage) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}
