/*
 * Draws a measuring scale with draggable markers for a paragraph's first-line, left and right
 * indents and its tab stops, and keeps them in step with an attached text editor. The editor's
 * block format, page width and scroll offset come in through setters, which store the value and
 * repaint; those for indents and tabs also emit a Changed signal. A finished drag, double click,
 * menu choice or drop emits an Edited signal as well, and just the Edited signals are wired to the
 * editor, so showing a format does not write it back. During a drag m_pressedMarker holds what was
 * grabbed, m_dragMarker what is shown and applied on release, and m_indicatorPosition where it
 * stands, with -1 for nowhere.
 */
#include "folruler.h"

#include "folapplicationoptions.h"
#include "follengths.h"
#include "foloptions.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// The marker pictures, decoded once and shared by every ruler.
enum MarkerImage {
    // The values index the name table in markerImages as well as both arrays of MarkerImages, so a
    // new picture needs its name at the same place in that table and must stand before ImageCount,
    // which sizes all three.
    FirstLineIndentImage,
    LeftMarginImage,
    RightMarginImage,
    LeftTabImage,
    RightTabImage,
    CenterTabImage,
    DecimalTabImage,
    ImageCount
};

struct MarkerImages
{
    QIcon icons[ImageCount];
    QSize sizes[ImageCount];
};

MarkerImages *markerImagesStore = nullptr;

// Runs while the application object is being destroyed. Resetting the pointer makes a later call
// to markerImages load the pictures again instead of returning a dangling reference.
void releaseMarkerImages()
{
    delete markerImagesStore;
    markerImagesStore = nullptr;
}

// Loads on first use, because a QPixmap needs a running GUI application and so cannot be built as
// a plain static object. The reference stays valid until releaseMarkerImages runs.
const MarkerImages &markerImages()
{
    if (!markerImagesStore) {
        static const char *const names[ImageCount] = {
            "FirstLineIndent", "LeftMargin", "RightMargin", "LeftTab", "RightTab", "CenterTab", "DecimalTab"};
        markerImagesStore = new MarkerImages;
        for (int i = 0; i < ImageCount; ++i) {
            const QPixmap pixmap(QStringLiteral(":/Style/Ruler/%1").arg(QLatin1String(names[i])));
            markerImagesStore->icons[i] = QIcon(pixmap);
            markerImagesStore->sizes[i] = pixmap.size();
        }
        // Pixmaps must go before the application object does.
        qAddPostRoutine(releaseMarkerImages);
    }
    return *markerImagesStore;
}

// Gives -1 for a type without a picture. Callers test for it before they index the image arrays,
// so such a tab is neither drawn nor hit.
int tabImage(QTextOption::TabType type)
{
    switch (type) {
    case QTextOption::LeftTab:
        return LeftTabImage;
    case QTextOption::RightTab:
        return RightTabImage;
    case QTextOption::CenterTab:
        return CenterTabImage;
    case QTextOption::DelimiterTab:
        return DecimalTabImage;
    }
    return -1;
}

// v limited to [0, m]; the upper limit is taken first, so that a negative m gives 0.
qreal clamped(qreal v, qreal m)
{
    const qreal upper = m < v ? m : v;
    return upper > 0 ? upper : 0;
}

// Compares in order and with exact positions, so two lists with the same tabs in a different order
// count as different. setTabPositions therefore sorts the incoming list first.
bool sameTabs(const QList<QTextOption::Tab> &a, const QList<QTextOption::Tab> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).position != b.at(i).position || a.at(i).type != b.at(i).type ||
            a.at(i).delimiter != b.at(i).delimiter)
            return false;
    }
    return true;
}

// The sort is stable: tabs at the same position keep their order, and one appended by insertTab
// ends up behind those already there. Duplicates are kept.
void sortTabs(QList<QTextOption::Tab> &tabs)
{
    std::stable_sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab &a, const QTextOption::Tab &b) {
        return a.position < b.position;
    });
}

// The position is a placeholder: a release or a drop replaces it before the tab enters m_tabs, and
// the marker under the pointer is drawn at m_indicatorPosition instead.
QTextOption::Tab newDragTab()
{
    return QTextOption::Tab(80.0, QTextOption::LeftTab);
}

// Reads marker drag data. The data comes from other programs: only a whole,
// well-formed record of a known kind (and, for a tab, a known type) counts.
bool readMarkerData(const QMimeData *data, int *kind, QTextOption::Tab *tab)
{
    if (!data || !data->hasFormat(FOLRuler::tabStopMimeType()))
        return false;
    QDataStream stream(data->data(FOLRuler::tabStopMimeType()));
    // The version is pinned so that both ends of a drag agree on the encoding, whichever Qt
    // version each runs on.
    stream.setVersion(QDataStream::Qt_5_15);
    qint32 marker = 0;
    stream >> marker;
    if (stream.status() != QDataStream::Ok || marker < FOLRuler::FirstIndentMarker ||
        marker > FOLRuler::TabMarker)
        return false;
    QTextOption::Tab read = newDragTab();
    if (marker == FOLRuler::TabMarker) {
        qint32 type = -1;
        QChar delimiter;
        stream >> type >> delimiter;
        if (stream.status() != QDataStream::Ok || type < QTextOption::LeftTab ||
            type > QTextOption::DelimiterTab)
            return false;
        read.type = QTextOption::TabType(type);
        read.delimiter = delimiter;
    }
    // Left-over bytes make the record invalid. An indent marker is exactly 4 bytes, a tab 10: two
    // 32-bit integers and a 16-bit character. The outputs are written after this last test, so a
    // rejected record leaves the caller's values as they were.
    if (!stream.atEnd())
        return false;
    *kind = marker;
    // For an indent marker *tab is left alone, which lets callers pass a tab with a value of their
    // own.
    if (marker == FOLRuler::TabMarker)
        *tab = read;
    return true;
}

} // namespace

FOLRuler::FOLRuler(QWidget *parent)
    : QWidget(parent), m_dragTab(newDragTab()), m_measure(QStringLiteral("2cm"))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAcceptDrops(true);
    const MarkerImages &images = markerImages();

    m_tabMenu = new QMenu(this);
    struct MenuEntry
    {
        const char *text;
        int image;
        QTextOption::TabType type;
    };
    // The texts are just marked for translation here, as the table is static; tr looks them up
    // when the menu is built.
    static const MenuEntry entries[] = {
        {QT_TR_NOOP("Add Left Tab"), LeftTabImage, QTextOption::LeftTab},
        {QT_TR_NOOP("Add Center Tab"), CenterTabImage, QTextOption::CenterTab},
        {QT_TR_NOOP("Add Right Tab"), RightTabImage, QTextOption::RightTab},
        {QT_TR_NOOP("Add Decimal Tab"), DecimalTabImage, QTextOption::DelimiterTab},
    };
    for (const MenuEntry &entry : entries) {
        QAction *action = m_tabMenu->addAction(images.icons[entry.image], tr(entry.text));
        // The tab type travels as the action's data, and addTabFromMenu reads it back from there,
        // so the order of the entries carries no meaning.
        action->setData(int(entry.type));
    }
    connect(m_tabMenu, &QMenu::triggered, this, &FOLRuler::addTabFromMenu);

    if (FOLOptions *options = applicationOptions())
        connect(options, &FOLSettings::groupsChanged, this, &FOLRuler::reflectSettings);
    readSettings();
}

FOLRuler::~FOLRuler()
{
    disconnectEditor();
}

QString FOLRuler::tabStopMimeType()
{
    return QStringLiteral("application/folianter-tabstop");
}

// Settings.

void FOLRuler::readSettings()
{
    FOLOptions *options = applicationOptions();
    if (!options)
        return;
    m_measure = options->stringValue(FOLSettings::RulerMeasure);
    const qreal snap = lengthToPoints(options->stringValue(FOLSettings::RulerSnap));
    // A length that is zero, negative or not a number becomes 0, which snappedPosition takes as no
    // snapping.
    m_snap = snap > 0 ? snap : 0;
    m_documentMargin = options->realValue(FOLSettings::TextMargin);
}

void FOLRuler::reflectSettings(const QStringList &groups)
{
    FOLOptions *options = applicationOptions();
    if (!options)
        return;
    if (groups.contains(QStringLiteral("Ruler"))) {
        m_measure = options->stringValue(FOLSettings::RulerMeasure);
        update();
        const qreal snap = lengthToPoints(options->stringValue(FOLSettings::RulerSnap));
        m_snap = snap > 0 ? snap : 0;
        update();
    }
    if (groups.contains(QStringLiteral("TextEditing")))
        setDocumentMargin(options->realValue(FOLSettings::TextMargin));
}

// The attached editor.

void FOLRuler::setTextEdit(FOLTextEdit *edit)
{
    // Must come before m_textEdit changes, since disconnectEditor works on the editor stored
    // there.
    disconnectEditor();
    m_textEdit = edit;
    if (!edit)
        return;
    // The present state is fetched by hand because the signals connected below report later
    // changes only. With a null editor the method has already returned, and the ruler goes on
    // showing the last values.
    setPageSize(edit->document()->pageSize());
    setHorizontalOffset(edit->horizontalScrollBar()->value());
    reflectFormat(edit->textCursor().blockFormat());
    connectEditor();
}

void FOLRuler::connectEditor()
{
    FOLTextEdit *edit = m_textEdit;
    connect(this, &FOLRuler::tabPositionsEdited, edit, &FOLTextEdit::setTabs);
    connect(this, &FOLRuler::firstIndentPositionEdited, edit, &FOLTextEdit::setFirstIndentPosition);
    connect(this, &FOLRuler::leftIndentPositionEdited, edit, &FOLTextEdit::setLeftIndentPosition);
    connect(this, &FOLRuler::rightIndentPositionEdited, edit, &FOLTextEdit::setRightIndentPosition);
    connect(edit, &FOLTextEdit::currentBlockFormatChanged, this, &FOLRuler::reflectFormat);
    connect(edit, &FOLTextEdit::pageSizeChanged, this, &FOLRuler::setPageSize);
    connect(edit->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FOLRuler::setHorizontalOffset);
}

void FOLRuler::disconnectEditor()
{
    FOLTextEdit *edit = m_textEdit;
    if (!edit)
        return;
    // A null signal and slot match every connection between the two objects, so links made
    // elsewhere between this ruler and this editor would go as well. The scroll bar is a sender of
    // its own and needs its own call.
    disconnect(this, nullptr, edit, nullptr);
    disconnect(edit, nullptr, this, nullptr);
    disconnect(edit->horizontalScrollBar(), nullptr, this, nullptr);
}

// Values.

void FOLRuler::setZoom(qreal zoom)
{
    Q_UNUSED(zoom)
}

void FOLRuler::setDocumentMargin(qreal margin)
{
    if (margin == m_documentMargin)
        return;
    m_documentMargin = margin;
    update();
}

void FOLRuler::setPageSize(const QSizeF &size)
{
    if (size.width() == m_pageWidth)
        return;
    m_pageWidth = size.width();
    update();
}

void FOLRuler::setHorizontalOffset(int offset)
{
    if (offset == m_horizontalOffset)
        return;
    m_horizontalOffset = offset;
    update();
}

void FOLRuler::setTabPositions(const QList<QTextOption::Tab> &tabs)
{
    QList<QTextOption::Tab> sorted = tabs;
    sortTabs(sorted);
    // An equal list ends here without a signal. This stops the round trip after an edit: the
    // editor takes the new tabs, reports its format, and reflectFormat brings the same tabs back.
    if (sameTabs(sorted, m_tabs))
        return;
    m_tabs = sorted;
    update();
    emit tabPositionsChanged(m_tabs);
}

// The position counts from the text margin, not from the left indent, so it is the place where the
// first line starts.
void FOLRuler::setFirstIndentPosition(qreal position)
{
    if (position == m_firstIndent)
        return;
    m_firstIndent = position;
    update();
    emit firstIndentPositionChanged(position);
}

void FOLRuler::setLeftIndentPosition(qreal position)
{
    if (position == m_leftIndent)
        return;
    m_leftIndent = position;
    update();
    emit leftIndentPositionChanged(position);
}

void FOLRuler::setRightIndentPosition(qreal position)
{
    if (position == m_rightIndent)
        return;
    m_rightIndent = position;
    update();
    emit rightIndentPositionChanged(position);
}

// With a left indent of 36 and a text indent of -18 (a hanging indent) the first-line marker goes
// to 18 and the left marker to 36.
void FOLRuler::reflectFormat(const QTextBlockFormat &format)
{
    // The first line starts at the text indent from the left indent, as the
    // layout, RTF and compile place it: the marker stands where it starts.
    setFirstIndentPosition(format.doubleProperty(LeftIndentProperty) +
                           format.doubleProperty(QTextFormat::TextIndent));
    setRightIndentPosition(format.doubleProperty(RightIndentProperty));
    setLeftIndentPosition(format.doubleProperty(LeftIndentProperty));
    setTabPositions(format.tabPositions());
}

// Geometry.

int FOLRuler::markerHeight() const
{
    const MarkerImages &images = markerImages();
    return images.sizes[FirstLineIndentImage].height() + images.sizes[RightMarginImage].height();
}

// The vertical size policy is fixed, so this height is what layouts give the ruler: the two marker
// rows, then room for the ticks and labels that drawScale places upwards from the bottom edge by
// the font's descent.
QSize FOLRuler::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int side = markerHeight() + metrics.height() + metrics.descent() + 1;
    return QSize(side, side);
}

// This and the next two methods give the x of a marker before scrolling. It is held within 0 and
// the widget's width, so an indent beyond either end leaves its marker at that edge.
qreal FOLRuler::firstIndentX() const
{
    return clamped(m_documentMargin + m_firstIndent, width());
}

qreal FOLRuler::leftIndentX() const
{
    return clamped(m_documentMargin + m_leftIndent, width());
}

qreal FOLRuler::rightIndentX() const
{
    return clamped(m_pageWidth - m_documentMargin - m_rightIndent, width());
}

// Turns a position counted from the left text margin into an indent counted back from the right
// one. With a page width of 600 and a margin of 20 the text is 560 wide, so position 530 gives 30;
// rightIndentX then puts the marker at 600 - 20 - 30 = 550, which is 530 from the margin.
qreal FOLRuler::rightIndentFor(qreal position) const
{
    const qreal textWidth = m_pageWidth - 2 * m_documentMargin;
    return clamped(textWidth - position, textWidth);
}

// Takes an x in widget coordinates and converts it itself, so callers must not pass one already
// put through rulerX. The result counts from the text margin and is never negative, which leaves
// -1 free to mean no indicator.
qreal FOLRuler::snappedPosition(qreal widgetX) const
{
    const qreal p = rulerX(widgetX) - m_documentMargin;
    const qreal room = width() - m_documentMargin;
    if (m_snap <= 0)
        return clamped(p, room);
    // The limit is the last whole step that fits, so rounding up cannot pass it. With a step of 10
    // and room for 185 the limit is 180; 37 becomes 40, 35 stays at 30 because exactly half a step
    // rounds down, and 183 becomes 180.
    const qreal limit = std::trunc(room / m_snap) * m_snap;
    const qreal y = clamped(p, limit);
    qreal k = std::trunc(y / m_snap);
    if (y - k * m_snap > m_snap / 2)
        k += 1;
    return k * m_snap;
}

// Expects the x already put through rulerX, as the markers are placed before scrolling. The order
// of the tests decides between overlapping markers: left indent, right indent, first line, then
// the tabs, of which the lowest index wins.
FOLRuler::Hit FOLRuler::hitTest(const QPointF &point) const
{
    const MarkerImages &images = markerImages();
    const int h = markerHeight();
    const int rightHeight = images.sizes[RightMarginImage].height();
    auto rectAt = [&](qreal x, int image, qreal top) {
        const QSize size = images.sizes[image];
        // The width is halved as an integer, just as drawImage does, so that the area that can be
        // hit matches the picture.
        return QRectF(x - size.width() / 2, top, size.width(), size.height());
    };
    Hit hit;
    if (rectAt(leftIndentX(), LeftMarginImage, h - rightHeight).contains(point)) {
        hit.marker = LeftIndentMarker;
    } else if (m_pageWidth > 0 && rectAt(rightIndentX(), RightMarginImage, h - rightHeight).contains(point)) {
        hit.marker = RightIndentMarker;
    } else if (rectAt(firstIndentX(), FirstLineIndentImage, 0).contains(point)) {
        hit.marker = FirstIndentMarker;
    } else {
        for (int i = 0; i < m_tabs.size(); ++i) {
            const int image = tabImage(m_tabs.at(i).type);
            if (image < 0)
                continue;
            const QSize size = images.sizes[image];
            const QRectF rect(int(m_documentMargin) + int(m_tabs.at(i).position) - size.width() / 2,
                              h - size.height(), size.width(), size.height());
            if (rect.contains(point)) {
                hit.marker = TabMarker;
                hit.tabIndex = i;
                break;
            }
        }
    }
    return hit;
}

// Painting.

void FOLRuler::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // Everything below is drawn in unscrolled coordinates, the same ones hitTest uses.
    painter.translate(-m_horizontalOffset, 0);
    drawScale(&painter);

    const int h = markerHeight();
    const bool tabPressed = m_pressedMarker == TabMarker;
    for (int i = 0; i < m_tabs.size(); ++i) {
        // A grabbed tab is left out at its old place even while the pointer is outside the ruler,
        // so it already looks removed when letting go would delete it.
        if (tabPressed && i == m_pressedTabIndex)
            continue;
        drawTabMarker(&painter, m_tabs.at(i), QPointF(m_documentMargin + m_tabs.at(i).position, h));
    }
    // An indent marker being dragged is drawn once, at the indicator. If the two fields differ, it
    // is drawn at its stored position.
    auto moving = [this](int marker) { return m_pressedMarker == marker && m_dragMarker == marker; };
    if (!moving(FirstIndentMarker))
        drawFirstIndentMarker(&painter, QPointF(firstIndentX(), h));
    if (!moving(LeftIndentMarker))
        drawLeftIndentMarker(&painter, QPointF(leftIndentX(), h));
    if (m_pageWidth > 0 && !moving(RightIndentMarker))
        drawRightIndentMarker(&painter, QPointF(rightIndentX(), h));
    if (m_indicatorPosition != -1)
        drawMarker(&painter, m_dragMarker, m_dragTab, QPointF(m_documentMargin + m_indicatorPosition, h));
}

// The point's y is the bottom of the marker rows for all kinds; each drawing method moves up from
// there by its own height.
void FOLRuler::drawMarker(QPainter *painter, int marker, const QTextOption::Tab &tab, const QPointF &point)
{
    switch (marker) {
    case FirstIndentMarker:
        drawFirstIndentMarker(painter, point);
        break;
    case LeftIndentMarker:
        drawLeftIndentMarker(painter, point);
        break;
    case RightIndentMarker:
        drawRightIndentMarker(painter, point);
        break;
    case TabMarker:
        drawTabMarker(painter, tab, point);
        break;
    default:
        break;
    }
}

namespace {

void drawImage(QPainter *painter, QWidget *ruler, int image, qreal x, qreal top)
{
    const MarkerImages &images = markerImages();
    const QSize size = images.sizes[image];
    // The pixmap is taken through a QIcon because that supplies the greyed form for a disabled
    // ruler.
    const QPixmap pixmap =
        images.icons[image].pixmap(size, ruler->isEnabled() ? QIcon::Normal : QIcon::Disabled);
    painter->drawPixmap(QPointF(x - size.width() / 2, top), pixmap);
}

} // namespace

void FOLRuler::drawFirstIndentMarker(QPainter *painter, const QPointF &point)
{
    const MarkerImages &images = markerImages();
    const int top = images.sizes[FirstLineIndentImage].height() + images.sizes[RightMarginImage].height();
    drawImage(painter, this, FirstLineIndentImage, point.x(), point.y() - top);
}

void FOLRuler::drawLeftIndentMarker(QPainter *painter, const QPointF &point)
{
    drawImage(painter, this, LeftMarginImage, point.x(),
              point.y() - markerImages().sizes[RightMarginImage].height());
}

void FOLRuler::drawRightIndentMarker(QPainter *painter, const QPointF &point)
{
    drawImage(painter, this, RightMarginImage, point.x(),
              point.y() - markerImages().sizes[RightMarginImage].height());
}

void FOLRuler::drawTabMarker(QPainter *painter, const QTextOption::Tab &tab, const QPointF &point)
{
    const int image = tabImage(tab.type);
    if (image < 0)
        return;
    drawImage(painter, this, image, point.x(), point.y() - markerImages().sizes[image].height());
}

void FOLRuler::drawScale(QPainter *painter)
{
    const QFontMetrics metrics = fontMetrics();
    const int d = metrics.descent();
    const int h = height();
    const int w = width();
    const int marker = markerHeight();
    // The painter is shifted left by the scroll offset, so the drawing has to run that much
    // further to fill the visible width.
    const qreal end = w + m_horizontalOffset;

    painter->setPen(isEnabled() ? Qt::black : Qt::darkGray);
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(QPointF(0, marker), QPointF(end, marker));

    QString format;
    int decimals = 0;
    qreal value = 0;
    qreal points = 0;
    // Without a usable measure only the base line appears. The length must also be above zero,
    // because the loop below advances by it and would otherwise never end.
    if (!parseLength(m_measure, &format, &decimals, &value, &points, nullptr) || !(points > 0))
        return;
    const qreal major = points;
    // n divisions split a span into n + 1 parts. For a major step of 60 with 1 mid and 4 minor
    // divisions, mid is 30 and minor 6: small ticks at 6, 12, 18 and 24, a longer one at 30, then
    // small ones from 36 to 54.
    const qreal mid = m_midDivisions > 0 ? major / (m_midDivisions + 1) : 0;
    const qreal minor = m_minorDivisions > 0 ? mid / (m_minorDivisions + 1) : 0;

    qreal x = m_documentMargin;
    qreal label = 0;
    int count = 0;
    while (x < end) {
        const int tick = int(x);
        painter->drawLine(tick, marker, tick, h - 2 * d);
        painter->drawText(QPointF(tick + d, h - d), format.arg(label, 0, 'f', decimals));
        if (m_midDivisions > 0) {
            qreal position = x;
            for (int i = 0; i <= m_midDivisions; ++i) {
                for (int j = 1; j <= m_minorDivisions; ++j)
                    painter->drawLine(QPointF(position + j * minor, marker),
                                      QPointF(position + j * minor, marker + 2));
                position += mid;
                // The last round draws no mid tick, since the next major tick stands there.
                if (i < m_midDivisions)
                    painter->drawLine(QPointF(position, marker), QPointF(position, marker + 4));
            }
        }
        ++count;
        // Computed afresh from the count, so that rounding errors do not add up along the ruler.
        x = m_documentMargin + count * major;
        label += value;
    }
}

// The pointer.

void FOLRuler::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const Hit hit = hitTest(QPointF(rulerX(event->localPos().x()), event->localPos().y()));
    if (hit.marker == NoMarker) {
        event->ignore();
        return;
    }
    m_pressedMarker = hit.marker;
    m_dragTab = newDragTab();
    if (hit.marker == TabMarker) {
        m_pressedTabIndex = hit.tabIndex;
        // A copy, so that the tab's type and delimiter survive when the release removes the
        // original from the list.
        m_dragTab = m_tabs.at(hit.tabIndex);
    }
    m_dragMarker = m_pressedMarker;
    m_indicatorPosition = snappedPosition(event->localPos().x());
    update();
    event->accept();
}

void FOLRuler::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_pressedMarker == NoMarker) {
        event->ignore();
        return;
    }
    // Pulling a tab out of the ruler marks it for removal by setting m_dragMarker to NoMarker;
    // coming back in restores it. Indent markers skip this branch and just stop at the ends of the
    // range. The inner test makes the clearing signal go out once per exit.
    if (m_pressedMarker == TabMarker && !rect().contains(event->pos())) {
        if (m_dragMarker != NoMarker) {
            m_indicatorPosition = -1;
            m_dragMarker = NoMarker;
            emit rulerIndicatorCleared();
            update();
        }
    } else {
        if (m_dragMarker == NoMarker)
            m_dragMarker = m_pressedMarker;
        m_indicatorPosition = snappedPosition(event->localPos().x());
        emit rulerIndicatorChanged(m_indicatorPosition);
        update();
    }
    event->accept();
}

void FOLRuler::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressedMarker == NoMarker) {
        event->ignore();
        return;
    }
    const qreal c = snappedPosition(event->localPos().x());
    m_indicatorPosition = c;
    switch (m_dragMarker) {
    case NoMarker:
        // The index is checked again because reflectFormat may have replaced m_tabs since the
        // press.
        if (m_pressedTabIndex >= 0 && m_pressedTabIndex < m_tabs.size())
            m_tabs.removeAt(m_pressedTabIndex);
        emitTabsEdited();
        break;
    case FirstIndentMarker:
        // Written directly rather than through the setter, which returns early on an unchanged
        // value and does not emit the Edited signal the editor listens to.
        m_firstIndent = c;
        emit firstIndentPositionChanged(c);
        emit firstIndentPositionEdited(c);
        break;
    case LeftIndentMarker:
        m_leftIndent = c;
        emit leftIndentPositionChanged(c);
        emit leftIndentPositionEdited(c);
        break;
    case RightIndentMarker:
        m_rightIndent = rightIndentFor(c);
        emit rightIndentPositionChanged(m_rightIndent);
        emit rightIndentPositionEdited(m_rightIndent);
        break;
    case TabMarker: {
        // Removed first and put back by insertTab, which sorts, so a tab dragged past its
        // neighbours takes its new place and the editor hears of the move once.
        if (m_pressedTabIndex >= 0 && m_pressedTabIndex < m_tabs.size())
            m_tabs.removeAt(m_pressedTabIndex);
        QTextOption::Tab tab = m_dragTab;
        tab.position = c;
        insertTab(tab);
        break;
    }
    default:
        break;
    }
    m_indicatorPosition = -1;
    m_pressedTabIndex = -1;
    m_pressedMarker = NoMarker;
    m_dragMarker = NoMarker;
    event->accept();
    update();
}

void FOLRuler::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF point(rulerX(event->localPos().x()), event->localPos().y());
    // A tab is added only in the marker rows above the base line and where no marker stands;
    // elsewhere the event is passed on.
    if (hitTest(point).marker != NoMarker || !(event->localPos().y() < markerHeight())) {
        event->ignore();
        return;
    }
    insertTab(QTextOption::Tab(snappedPosition(event->localPos().x()), QTextOption::LeftTab));
    update();
    event->accept();
    // Qt sends one more release after a double click. With no marker pressed, mouseReleaseEvent
    // ignores it.
    m_pressedMarker = NoMarker;
    m_pressedTabIndex = -1;
}

void FOLRuler::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once, so the place of the click is kept for addTabFromMenu. It is a widget
    // coordinate, as snappedPosition expects.
    m_menuX = event->pos().x();
    m_tabMenu->popup(event->globalPos());
    event->accept();
}

void FOLRuler::addTabFromMenu(QAction *action)
{
    bool ok = false;
    const int type = action->data().toInt(&ok);
    if (!ok || type < QTextOption::LeftTab || type > QTextOption::DelimiterTab)
        return;
    // The delimiter goes with all four types, but Qt's layout uses it for delimiter tabs alone.
    insertTab(QTextOption::Tab(snappedPosition(m_menuX), QTextOption::TabType(type), QLatin1Char('.')));
    update();
}

void FOLRuler::insertTab(const QTextOption::Tab &tab)
{
    m_tabs.append(tab);
    sortTabs(m_tabs);
    emitTabsEdited();
}

void FOLRuler::emitTabsEdited()
{
    // Both signals carry the whole sorted list, so a receiver replaces its tabs rather than
    // applying a difference.
    emit tabPositionsChanged(m_tabs);
    emit tabPositionsEdited(m_tabs);
}

// Drag and drop of markers.

void FOLRuler::dragEnterEvent(QDragEnterEvent *event)
{
    int kind = NoMarker;
    QTextOption::Tab tab = m_dragTab;
    if (!readMarkerData(event->mimeData(), &kind, &tab)) {
        event->ignore();
        return;
    }
    // Tells paintEvent which picture to show at the indicator while the drag is over the ruler; a
    // leave or a drop resets it.
    m_dragMarker = kind;
    if (kind == TabMarker)
        m_dragTab = tab;
    event->acceptProposedAction();
}

void FOLRuler::dragMoveEvent(QDragMoveEvent *event)
{
    if (rulerX(event->posF().x()) > m_documentMargin) {
        m_indicatorPosition = snappedPosition(event->posF().x());
        emit rulerIndicatorChanged(m_indicatorPosition);
        update();
    } else if (m_indicatorPosition != -1) {
        // Left of the text margin the indicator is hidden, but the drag is still accepted: a drop
        // there lands at position 0.
        clearIndicator();
    }
    event->acceptProposedAction();
}

void FOLRuler::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event)
    m_dragMarker = NoMarker;
    if (m_indicatorPosition != -1)
        clearIndicator();
}

void FOLRuler::clearIndicator()
{
    m_indicatorPosition = -1;
    emit rulerIndicatorCleared();
    update();
}

void FOLRuler::dropEvent(QDropEvent *event)
{
    int kind = NoMarker;
    QTextOption::Tab tab;
    // The data is decoded again here, so what is applied comes from the drop itself and not from
    // the fields kept for painting.
    if (!readMarkerData(event->mimeData(), &kind, &tab)) {
        event->ignore();
        m_dragMarker = NoMarker;
        if (m_indicatorPosition != -1)
            clearIndicator();
        return;
    }
    const qreal position = snappedPosition(event->posF().x());
    m_indicatorPosition = position;
    switch (kind) {
    case FirstIndentMarker:
        m_firstIndent = position;
        emit firstIndentPositionChanged(position);
        emit firstIndentPositionEdited(position);
        break;
    case LeftIndentMarker:
        m_leftIndent = position;
        emit leftIndentPositionChanged(position);
        emit leftIndentPositionEdited(position);
        break;
    case RightIndentMarker:
        m_rightIndent = rightIndentFor(position);
        emit rightIndentPositionChanged(m_rightIndent);
        emit rightIndentPositionEdited(m_rightIndent);
        break;
    case TabMarker:
        // Moving one of this ruler's own tabs takes away the original, while a copy or a tab from
        // elsewhere is just added. The pressed state is cleared with it, or paintEvent would go on
        // hiding whichever tab now has that index.
        if (event->source() == this && event->proposedAction() == Qt::MoveAction) {
            if (m_pressedTabIndex >= 0 && m_pressedTabIndex < m_tabs.size())
                m_tabs.removeAt(m_pressedTabIndex);
            m_pressedMarker = NoMarker;
            m_pressedTabIndex = -1;
        }
        tab.position = position;
        insertTab(tab);
        break;
    }
    event->acceptProposedAction();
    update();
    m_dragMarker = NoMarker;
    clearIndicator();
}
