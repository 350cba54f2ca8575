// The PDF renderer's text selection: where words lie on the screen, which
// word a point falls on, selecting with the mouse, and copying or dragging
// the selected text as plain text and HTML.
#include "folpdfrenderer.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFont>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// Turns a word's box from points on its page into content positions. At 100 dpi a word 72 points
// from the left, in a slot that begins at 20, starts at 120. A run that is not there gives an
// empty box.
QRectF FOLPDFRenderer::runRect(int pageIndex, int run)
{
    const PageEntry *entry = renderPage(pageIndex + 1);
    if (!entry || run < 0 || run >= entry->runs.size())
        return QRectF();
    const QRect slot = m_slots.at(pageIndex);
    const QRectF &points = entry->runs.at(run).rect;
    const double scale = m_dpi / 72.0;
    return QRectF(slot.left() + points.x() * scale, slot.top() + points.y() * scale, points.width() * scale,
                  points.height() * scale);
}

// Finds the run at a point, or the nearest one on the side that is asked for, taking the runs to
// be in reading order. Between two words of a line, run 0 ending at 50 and run 1 starting at 60, a
// point at 55 gives 1 as a start and 0 as an end: nothing lies between. With no run after the
// point a start is the run count; with none before it an end is -1.
int FOLPDFRenderer::hitRun(int pageIndex, const QPointF &point, bool endSense)
{
    int result = -1;
    const PageEntry *entry = renderPage(pageIndex + 1);
    const int count = entry ? entry->runs.size() : 0;
    for (int i = 0; i < count; ++i) {
        const QRectF rect = runRect(pageIndex, i);
        const double right = rect.left() + rect.width();
        const double bottom = rect.top() + rect.height();
        if (rect.contains(point))
            return i;
        if (!endSense) {
            // The first run after the point in reading order.
            if (result == -1 && (rect.top() > point.y() || (point.y() < bottom && point.x() < rect.left())))
                result = i;
        } else if (bottom < point.y() || (rect.top() < point.y() && right < point.x())) {
            // The last run before it.
            result = i;
        }
    }
    if (!endSense && result == -1)
        result = count;
    return result;
}

QRegion FOLPDFRenderer::selectionRegion(int pageIndex)
{
    QRegion region;
    if (!hasSelection() || pageIndex < m_selection.startPage || pageIndex > m_selection.endPage)
        return region;
    const PageEntry *entry = renderPage(pageIndex + 1);
    if (!entry)
        return region;
    // Only the first and last pages are cut; a page between them is selected whole. A start equal
    // to the run count or an end of -1 leaves the loop below without a turn.
    const int first = pageIndex == m_selection.startPage ? m_selection.startRun : 0;
    const int last = pageIndex == m_selection.endPage ? m_selection.endRun : entry->runs.size() - 1;
    // Boxes from 20 to 49 and from 55 to 84, both 12 high, are 6 apart, less than the height, so
    // the second is stretched back to 49. The shared column counts once in the region. A gap as
    // wide as the line is high stays open.
    QRect previous;
    for (int run = qMax(first, 0); run <= last && run < entry->runs.size(); ++run) {
        QRect rect = runRect(pageIndex, run).toRect();
        // Close the gaps between the words of one line.
        if (!previous.isEmpty() && previous.top() == rect.top() && previous.bottom() == rect.bottom() &&
            previous.right() < rect.left() && rect.left() - previous.right() < rect.height())
            rect.setLeft(previous.right());
        region += rect;
        previous = rect;
    }
    return region;
}

QPair<QString, QString> FOLPDFRenderer::selectionText()
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Verdana"), 10));
    QTextCursor cursor(&document);
    for (int page = m_selection.startPage; hasSelection() && page <= m_selection.endPage; ++page) {
        // Fetched anew for each page, as an entry may leave the cache when another page is drawn.
        // A long selection thus draws every page of it that is not cached.
        const PageEntry *entry = renderPage(page + 1);
        if (!entry)
            continue;
        const int first = page == m_selection.startPage ? m_selection.startRun : 0;
        const int last = page == m_selection.endPage ? m_selection.endRun : entry->runs.size() - 1;
        // The runs are joined as they are, since each carries its own space or line feed.
        for (int run = qMax(first, 0); run <= last && run < entry->runs.size(); ++run)
            cursor.insertText(entry->runs.at(run).text);
    }
    return qMakePair(document.toPlainText(), document.toHtml());
}

// Null when there is no text. Otherwise the caller owns the data until it hands it to the
// clipboard or to a drag, which take it over.
QMimeData *FOLPDFRenderer::selectionMimeData()
{
    const QPair<QString, QString> text = selectionText();
    if (text.first.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setText(text.first);
    data->setHtml(text.second);
    return data;
}

void FOLPDFRenderer::copy()
{
    // With nothing selected the clipboard keeps what it had.
    if (QMimeData *data = selectionMimeData())
        QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// Does not repaint; the callers see to that.
void FOLPDFRenderer::clearSelection()
{
    m_selection = Selection();
}

void FOLPDFRenderer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = contentPosition(event->pos());
    const int page = pageAt(point);
    // pageAt counts from 1 and selectionRegion from 0. Without a selection the region is empty, so
    // the press starts a new one.
    if (page != 0 && selectionRegion(page - 1).contains(point.toPoint())) {
        // A press on the selection drags it.
        if (QMimeData *data = selectionMimeData()) {
            auto *drag = new QDrag(this);
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
        }
        // A null press point tells mouseMoveEvent that no selection is under way, so moves after
        // the drag leave the selection alone.
        m_pressPoint = QPointF();
        return;
    }
    m_pressPoint = point;
    clearSelection();
    viewport()->update();
}

void FOLPDFRenderer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_layout || m_slots.isEmpty() || !(event->buttons() & Qt::LeftButton) || m_pressPoint.isNull())
        return;
    const QPointF current = contentPosition(event->pos());
    const QPointF press = m_pressPoint;
    // The last page that begins above a point (the first page when none),
    // and the first that ends below it (the last page when none).
    const auto endPageAt = [this](double y) {
        // In the gap between two pages the two functions part: the end falls on the page above and
        // the start on the page below.
        const auto it = std::partition_point(m_slots.cbegin(), m_slots.cend(),
                                             [y](const QRect &slot) { return slot.top() < y; });
        return qMax(0, int(it - m_slots.cbegin()) - 1);
    };
    const auto startPageAt = [this](double y) {
        const auto it = std::partition_point(m_slots.cbegin(), m_slots.cend(),
                                             [y](const QRect &slot) { return slot.bottom() <= y; });
        return qMin(int(it - m_slots.cbegin()), m_slots.size() - 1);
    };
    const auto position = [this](int page, const QPointF &point, bool endSense) {
        return RunPosition{page, hitRun(page, point, endSense)};
    };
    // Both ends are worked out in both senses, as the direction is known only from comparing them.
    // Only numbers are kept, so pages may leave the cache in between.
    const RunPosition ps = position(startPageAt(press.y()), press, false);
    const RunPosition pe = position(endPageAt(press.y()), press, true);
    const RunPosition cs = position(startPageAt(current.y()), current, false);
    const RunPosition ce = position(endPageAt(current.y()), current, true);

    // Dragging forward selects from the press to the mouse, backward from the
    // mouse to the press.
    const bool forward = ps.page < ce.page || (ps.page == ce.page && ps.run <= ce.run);
    const RunPosition from = forward ? ps : cs;
    const RunPosition to = forward ? ce : pe;
    m_selection = {from.page, from.run, to.page, to.run};
    viewport()->update();
}
