/*
 * Draws the cards of a corkboard and runs the editing of their titles and synopses. readSettings
 * gathers the look from the application's options and the layout from the project, then signals
 * the change. elementRect divides a card into its parts, and painting, double-click tests and
 * editor placement all use it, so they agree. A double click or key press sets flags that
 * createEditor reads and clears; setEditorData then fills the editor, eventFilter handles its
 * keys, and finishEdit commits before it closes. source() leads from a view's index to the project
 * model, past any proxy.
 */
#include "folcorkdelegate.h"

#include "folapplicationoptions.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folruledplaintextedit.h"
#include "folstyle.h"
#include "folstyleoptionshadow.h"
#include "folsynopsiseditortext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextCursor>
#include <QTextLayout>

namespace {

constexpr qreal squareRootOfTwo = 1.41421356;
constexpr int cornerRadius = 10;

QFont helvetica10()
{
    QFont font(QStringLiteral("Helvetica"), 10);
    font.setStyleHint(QFont::Helvetica);
    return font;
}

int smallIconSize()
{
    return QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

FOLCorkDelegate::FOLCorkDelegate(QObject *parent) : QAbstractItemDelegate(parent), m_smallFont(helvetica10())
{
    // The title font has to be known before the first card size can be measured from it.
    readSettings();
    // Starting size until setCardWidth is called: an average character width of 7 gives a card 160
    // wide and 128 high.
    m_cardWidth = (QFontMetrics(m_titleFont).averageCharWidth() + 1) * 20;
    m_cardHeight = m_cardWidth * 4 / 5;
    if (FOLOptions *options = applicationOptions()) {
        connect(options, &FOLSettings::groupsChanged, this,
                qOverload<const QStringList &>(&FOLCorkDelegate::readSettings));
        connect(options, &FOLSettings::settingsReset, this, qOverload<>(&FOLCorkDelegate::readSettings));
    }
    readSettings();
}

FOLCorkDelegate::~FOLCorkDelegate() = default;

namespace {

// One switch for all delegates: when off, readSettings takes no layout from the project and
// setCardWidth stores none there.
bool layoutInProject = true;

} // namespace

void FOLCorkDelegate::setLayoutKeptInProject(bool kept)
{
    layoutInProject = kept;
}

bool FOLCorkDelegate::layoutKeptInProject()
{
    return layoutInProject;
}

// The first model given stays for the delegate's life. Null and later models are ignored, so the
// settings are connected only once.
void FOLCorkDelegate::setProjectModel(FOLProjectModel *model)
{
    if (m_projectModel || !model)
        return;
    m_projectModel = model;
    // Only the card groups: the outliner's state lives in the same store and
    // must not relay the cards each time it is saved.
    if (FOLProjectSettings *settings = model->projectSettings())
        connect(settings, &FOLSettings::groupsChanged, this,
                qOverload<const QStringList &>(&FOLCorkDelegate::readSettings));
    readSettings();
}

FOLProjectModel *FOLCorkDelegate::projectModel() const
{
    return m_projectModel;
}

// Serves both the application's options and the project's settings. One matching group is enough
// to read everything again.
void FOLCorkDelegate::readSettings(const QStringList &groups)
{
    if (groups.contains(QLatin1String("IndexCard")) || groups.contains(QLatin1String("IndexCard/Colors")))
        readSettings();
}

// Values whose store is not available keep what they had. The card width is not read here, only
// the ratio, and both signals go out even when nothing has changed.
void FOLCorkDelegate::readSettings()
{
    if (const FOLOptions *options = applicationOptions()) {
        // Both opacities end up as the alpha of a QColor, which takes 0 to 255.
        m_shadowOpacity = qBound(0, options->intValue(FOLSettings::ShadowOpacity), 255);
        m_stampOpacity = qBound(0, options->intValue(FOLSettings::StatusOpacity), 255);
        m_labelIndicator = options->labelIndicator();
        m_cornerStyle = options->cornerStyle();
        m_titleFont = options->fontValue(FOLSettings::TitleFont);
        m_synopsisFont = options->fontValue(FOLSettings::SynopsisFont);
        m_statusFont = options->fontValue(FOLSettings::StatusFont);
        m_borderColor = options->colorValue(FOLSettings::BorderColor);
        m_statusColor = options->colorValue(FOLSettings::StatusColor);
        m_notepadLinesColor = options->colorValue(FOLSettings::NotepadLinesColor);
        m_dividerColor = options->colorValue(FOLSettings::DividerColor);
    }
    if (m_projectModel && layoutKeptInProject()) {
        if (const FOLProjectSettings *settings = m_projectModel->projectSettings()) {
            m_showLabelMark = settings->boolValue(FOLSettings::ShowLabelMark);
            m_showStatusStamp = settings->boolValue(FOLSettings::ShowStatusStamp);
            m_ratio = qBound(1, settings->intValue(FOLSettings::CardRatio), 9);
            m_smallFonts = settings->boolValue(FOLSettings::SmallFont);
            // A ratio chosen on the other pane's corkboard reaches this one's
            // cards too, not only its popup.
            if (m_cardWidth > 0)
                updateCardHeight();
        }
    }
    emit sizeChanged();
    emit designChanged();
}

void FOLCorkDelegate::updateCardHeight()
{
    // The 20 is the margin of 10 on each side that elementRect takes off, so the ratio applies to
    // the visible card. A width of 220 at ratio 3 gives 200 * 3 / 5 + 20 = 140.
    m_cardHeight = (m_cardWidth - 20) * m_ratio / 5 + 20;
}

void FOLCorkDelegate::setCardWidth(int width)
{
    if (m_projectModel && layoutKeptInProject()) {
        if (FOLProjectSettings *settings = m_projectModel->projectSettings())
            settings->setInt(FOLSettings::CardSize, width);
    }
    // Every card is painted into an image of its size: a width beyond what the
    // popup offers, from a damaged or hand-edited settings file, would take
    // gigabytes for each card.
    m_cardWidth = qBound(minimumCardWidth(), width, maximumCardWidth());
    updateCardHeight();
    emit sizeChanged();
}

// Changes this delegate alone; unlike setCardWidth, it writes nothing to the project.
void FOLCorkDelegate::setRatio(int ratio)
{
    m_ratio = qBound(1, ratio, 9);
    updateCardHeight();
    emit sizeChanged();
}

void FOLCorkDelegate::setSmallFonts(bool on)
{
    // An unchanged value sends no signal, which spares the views a new layout.
    if (on == m_smallFonts)
        return;
    m_smallFonts = on;
    emit sizeChanged();
}

void FOLCorkDelegate::setSingleCardMode(bool on)
{
    m_singleCardMode = on;
    emit designChanged();
}

// Measured with the fixed small font, not the chosen title font, so the limits stay put when the
// fonts in the options change. An icon of 16 and an average character width of 6 give 16 + 30 + 35
// = 81.
int FOLCorkDelegate::minimumCardWidth()
{
    return smallIconSize() + 5 * QFontMetrics(helvetica10()).averageCharWidth() + 35;
}

int FOLCorkDelegate::maximumCardWidth()
{
    // Ten times the minimum is also what the popup's slider reaches at position 100; the two have
    // to change together, or setCardWidth would cut off widths the slider offers.
    return 10 * minimumCardWidth();
}

QFont FOLCorkDelegate::titleFont() const
{
    return m_smallFonts ? m_smallFont : m_titleFont;
}

QFont FOLCorkDelegate::synopsisFont() const
{
    return m_smallFonts ? m_smallFont : m_synopsisFont;
}

// Gives the pin tinted with the label's colour, or the separate unlabelled pin when the colour is
// invalid. The two pictures are loaded on first use and shared by all delegates.
QPixmap FOLCorkDelegate::pinPixmap(const QColor &color)
{
    static QPixmap pin;
    static QPixmap noLabelPin;
    static bool loaded = false;
    if (!loaded) {
        pin.load(QStringLiteral(":/Corkboard/Pin"));
        noLabelPin.load(QStringLiteral(":/Corkboard/NoLabelPin"));
        loaded = true;
    }
    if (!color.isValid())
        return noLabelPin.copy();
    if (pin.isNull())
        return QPixmap();
    QImage image = pin.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    // The colour fills the whole image first; the pin's light and dark parts are then blended over
    // it with HardLight, which keeps its shading.
    painter.fillRect(image.rect(), color);
    painter.setCompositionMode(QPainter::CompositionMode_HardLight);
    painter.drawPixmap(0, 0, pin);
    // Keeps the coloured pin only where the pin itself is.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
    painter.drawPixmap(0, 0, pin);
    painter.end();
    return QPixmap::fromImage(image);
}

// Accepts an index of the proxy or of the project model itself. The const_cast is there because
// setModelData writes through the same result.
FOLCorkDelegate::Source FOLCorkDelegate::source(const QModelIndex &index) const
{
    Source result;
    if (const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(index.model())) {
        result.model = proxy->sourceModel();
        result.index = proxy->mapToSource(index);
    } else if (const auto *model = qobject_cast<const FOLProjectModel *>(index.model())) {
        result.model = const_cast<FOLProjectModel *>(model);
        result.index = index;
    }
    // A model is returned only together with a valid index, so callers need to test the model
    // alone. An index of an unrelated model ends here as well.
    if (!result.index.isValid())
        result.model = nullptr;
    return result;
}

// elementRect takes its line height from the option's font metrics. Callers pass the view's option
// through here first; with the view's own font, the hit areas and editors would be shifted against
// what is painted.
QStyleOptionViewItem FOLCorkDelegate::cardOption(const QStyleOptionViewItem &option) const
{
    QStyleOptionViewItem card(option);
    card.fontMetrics = QFontMetrics(titleFont());
    return card;
}

// A card of 220 by 140 at the origin, with a line height of 15 and an icon of 16, has its content
// from (10, 10) to (209, 129), its title from (35, 10) to (204, 39) and its synopsis from (15, 44)
// to (204, 124). A single card has no margin, and its content is the whole rectangle.
QRect FOLCorkDelegate::elementRect(CardElement element, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QRect rect = option.rect;
    if (element == Card)
        return rect;
    const int lineHeight = option.fontMetrics.height();
    const int iconSize = smallIconSize();

    const QRect content = m_singleCardMode ? rect : rect.adjusted(10, 10, -10, -10);
    if (element == Content)
        return content;

    // The title is two text lines high. A QRect made from two corners includes both of them, hence
    // the - 1.
    QRect title(QPoint(content.left() + iconSize + 9, content.top()),
                QPoint(content.right() - 5, content.top() + 2 * lineHeight - 1));
    if (element == Icon) {
        QRect icon(content.left() + 5, content.top(), iconSize, iconSize);
        // Centred on the height of the title, whatever the icon's size.
        icon.moveCenter(QPoint((icon.left() + icon.right()) / 2, (content.top() + title.bottom()) / 2));
        return icon;
    }
    if (element == Synopsis) {
        QRect synopsis = m_singleCardMode ? content : content.adjusted(5, 5, -5, -5);
        // setTop leaves the bottom edge where it is, so a low card can end up with an empty
        // synopsis rectangle. Painting has to cope with that.
        synopsis.setTop(title.bottom() + 5);
        return synopsis;
    }

    // Stays null unless the corner style is chosen and the item has a label; paint tests for that.
    // When there is a mark, the title gives up 20 pixels on the right for it.
    QRect labelMark;
    if (m_labelIndicator == FOLOptions::CornerGradient) {
        const Source item = source(index);
        if (item.model && item.model->label(item.index).ID != -1) {
            title.setRight(title.right() - 20);
            labelMark =
                QRect(QPoint(content.right() - 20, title.top()), QPoint(content.right(), title.bottom()));
        }
    }
    return element == Title ? title : labelMark;
}

QSize FOLCorkDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The same size for each index, which the view relies on when it asks for uniform item sizes.
    return QSize(m_cardWidth, m_cardHeight);
}

void FOLCorkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const Source item = source(index);
    const QRect cardRect = option.rect;
    // An empty rectangle would give a null image that cannot be painted on.
    if (!item.model || cardRect.isEmpty())
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool translucent = int(option.state) & TranslucentState;
    const bool rounded = m_cornerStyle == FOLOptions::Rounded;
    // m_editing says that some card is being edited, not which one, so the selection stands in for
    // it. The stamp and the pin are left out on such a card.
    const bool editingThis = m_editing && selected;

    // The whole card is drawn off screen and put on the view at once, so
    // that the rounded corners and the translucency apply to it as one.
    QImage image(cardRect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter card(&image);
    card.setRenderHint(QPainter::Antialiasing);
    QStyleOptionViewItem local = cardOption(option);
    // From here on, the parts are measured from the image's own top left corner, not from the
    // view's.
    local.rect = QRect(QPoint(0, 0), cardRect.size());
    QRect content = elementRect(Content, local, index);
    const QRect iconRect = elementRect(Icon, local, index);
    const QRect titleRect = elementRect(Title, local, index);
    const QRect synopsisRect = elementRect(Synopsis, local, index);
    const QRect labelRect = elementRect(LabelMark, local, index);

    const QIcon icon = qvariant_cast<QIcon>(item.model->data(item.index, Qt::DecorationRole));
    const QString title = item.model->title(item.index);
    const Label label = item.model->label(item.index);
    // Without a label the colour stays invalid, which makes pinPixmap choose the unlabelled pin.
    const QColor labelColor = label.ID == -1 ? QColor() : label.color;
    const QString status = item.model->status(item.index).title;
    const QColor cardColor = QApplication::palette().color(QPalette::Base);
    const QColor textColor = option.palette.color(QPalette::Text);
    QColor stampColor = m_statusColor;
    stampColor.setAlpha(m_stampOpacity);
    const QPen borderPen(m_borderColor, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);

    card.fillRect(content, cardColor);
    if (!icon.isNull())
        card.drawPixmap(iconRect.topLeft(), icon.pixmap(iconRect.size(), QIcon::Normal, QIcon::Off));

    if (m_showLabelMark && m_labelIndicator == FOLOptions::CornerGradient && !labelRect.isNull()) {
        QLinearGradient gradient(labelRect.topLeft(), labelRect.topRight());
        gradient.setColorAt(0, labelColor);
        gradient.setColorAt(1, labelColor.darker(120));
        card.fillRect(labelRect, gradient);
        card.setPen(QPen(m_borderColor, 1));
        card.drawLine(labelRect.topLeft(), labelRect.bottomLeft());
    }

    card.setPen(textColor);
    card.setFont(titleFont());
    const QString elided =
        QFontMetrics(titleFont()).elidedText(title, Qt::ElideRight, titleRect.width() - 10);
    card.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, elided);

    if (item.model->type(item.index) == BinderItemType::Image) {
        const QPixmap picture = item.model->pixmap(item.index);
        if (!picture.isNull() && !synopsisRect.isEmpty()) {
            const qreal aspect = qreal(synopsisRect.width()) / synopsisRect.height();
            QRect part;
            // Cuts the middle out of the picture so that it fills the space undistorted. For a
            // space of 200 by 100 (aspect 2), a picture of 800 by 600 is too high: the height
            // becomes 800 / 2 = 400, and the part used starts at y = 100.
            if (qreal(picture.width()) / picture.height() > aspect) {
                const int width = int(picture.height() * aspect);
                part = QRect((picture.width() - width) / 2, 0, width, picture.height());
            } else {
                const int height = int(picture.width() / aspect);
                part = QRect(0, (picture.height() - height) / 2, picture.width(), height);
            }
            card.save();
            card.setRenderHint(QPainter::SmoothPixmapTransform);
            card.drawPixmap(synopsisRect, picture, part);
            card.restore();
        }
    } else {
        // Why a synopsis is not there, or not whole, reads as a note, not as
        // the synopsis. The mark of one read only in part keeps the card's
        // last line, whatever the length of what was read (the inspector's
        // card has its mark over it).
        const QString synopsis = item.model->synopsisText(item.index);
        const QString mark = item.model->readInPartSynopsisText(item.index);
        const QColor noteColor = option.palette.color(QPalette::PlaceholderText);
        if (!mark.isEmpty() && m_singleCardMode) {
            card.setPen(textColor);
            paintSynopsis(&card, synopsisRect, synopsis);
        } else if (!mark.isEmpty()) {
            const QFontMetrics metrics(synopsisFont());
            const int line = metrics.lineSpacing();
            // QRect's bottom is the last row inside, so + 1 - line makes the mark exactly one line
            // high and flush with the lower edge.
            QRect markRect(synopsisRect.left(), synopsisRect.bottom() + 1 - line, synopsisRect.width(), line);
            // On a card with less than one line of room, the mark must not reach up into the
            // title.
            if (markRect.top() < synopsisRect.top())
                markRect.setTop(synopsisRect.top());
            card.setPen(textColor);
            // The synopsis is given one line less, so that it never runs under the mark.
            paintSynopsis(&card, synopsisRect.adjusted(0, 0, 0, -line), synopsis);
            card.setPen(noteColor);
            card.setFont(synopsisFont());
            card.drawText(markRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(mark, Qt::ElideRight, markRect.width()));
        } else {
            const QString shown = item.model->shownSynopsisText(item.index);
            // When the text to show is not the synopsis itself, it is a note and takes the paler
            // placeholder colour.
            card.setPen(shown == synopsis ? textColor : noteColor);
            paintSynopsis(&card, synopsisRect, shown);
        }
    }

    // Drawn after the title and the picture or synopsis, so neither can cover the divider.
    card.setPen(m_dividerColor);
    card.setBrush(Qt::NoBrush);
    card.drawLine(content.left(), titleRect.bottom() + 1, content.right(), titleRect.bottom() + 1);

    if (!m_singleCardMode) {
        if (rounded) {
            QPixmap mask(cardRect.size());
            mask.fill(Qt::transparent);
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.setPen(Qt::NoPen);
            maskPainter.setBrush(Qt::white);
            maskPainter.drawRoundedRect(content, cornerRadius, cornerRadius);
            maskPainter.end();
            // DestinationAtop keeps what has been painted only where the mask is opaque, which
            // cuts off the corners. The mode has to go back to SourceOver before the border is
            // drawn over the result.
            card.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
            card.drawPixmap(0, 0, mask);
            card.setCompositionMode(QPainter::CompositionMode_SourceOver);
            card.setPen(borderPen);
            card.setBrush(Qt::NoBrush);
            card.drawRoundedRect(content, cornerRadius, cornerRadius);
        } else {
            card.setPen(borderPen);
            card.setBrush(Qt::NoBrush);
            card.drawRect(content);
        }
    }

    // Comes after the corners are cut and the border is drawn, so the stamp lies over the border
    // too.
    if (m_showStatusStamp && !m_singleCardMode && !editingThis && !status.isEmpty() &&
        item.model->statusID(item.index) != -1)
        paintStamp(&card, content, status);
    card.end();
    // The image is finished; the frame and shadow below are painted straight on the view and need
    // the view's coordinates.
    content.translate(cardRect.topLeft());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (translucent)
        painter->setOpacity(0.8);
    // These parts lie behind the card, so they are painted before the image. A card drawn
    // translucent goes without them.
    if (!m_singleCardMode && !translucent) {
        painter->save();
        if (selected) {
            const QPalette::ColorGroup group =
                local.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
            // The pen is centred on the card's edge: 8 of its 16 pixels show outside, within the
            // margin of 10, and the image covers the inner half.
            painter->setPen(QPen(option.palette.color(group, QPalette::Highlight), 16, Qt::SolidLine,
                                 Qt::SquareCap, Qt::MiterJoin));
            painter->setBrush(Qt::NoBrush);
            if (rounded)
                painter->drawRoundedRect(content, cornerRadius, cornerRadius);
            else
                painter->drawRect(content);
        }
        if (rounded)
            drawShadow(painter, content.translated(2, 2), cornerRadius);
        else
            drawShadow(painter, QRect(content.topLeft() + QPoint(2, 2), content.bottomRight()), 0);
        // An item with children looks like a stack: two sheets stick out 3 and 6 pixels below the
        // card, still inside its margin. They are skipped on a selected card and on one too narrow
        // for the insets.
        if (!selected && item.model->hasChildren(item.index) && content.width() > 20) {
            painter->setPen(borderPen);
            painter->setBrush(cardColor);
            const QRect back(QPoint(content.left() + 6, content.top() + 3),
                             QPoint(content.right() - 6, content.bottom() + 6));
            const QRect middle(QPoint(content.left() + 3, content.top() + 3),
                               QPoint(content.right() - 3, content.bottom() + 3));
            // The lower sheet goes first, so that the middle one overlaps it.
            for (const QRect &under : {back, middle}) {
                if (rounded)
                    painter->drawRoundedRect(under, cornerRadius, cornerRadius);
                else
                    painter->drawRect(under);
            }
        }
        painter->restore();
    }
    painter->drawImage(cardRect.topLeft(), image);

    // Painted last, over the image, because the pin starts in the margin above the card's content.
    if (m_showLabelMark && !m_singleCardMode && !editingThis && !translucent &&
        m_labelIndicator == FOLOptions::Pin) {
        const QPixmap pin = pinPixmap(labelColor);
        painter->drawPixmap((cardRect.left() + cardRect.right()) / 2 - pin.width() / 2, cardRect.top(), pin);
    }
    painter->restore();
}

void FOLCorkDelegate::paintSynopsis(QPainter *painter, const QRect &rect, const QString &text) const
{
    const QFont font = synopsisFont();
    const QFontMetrics metrics(font);
    const int available = rect.height();
    const int leading = metrics.leading();

    // A text layout breaks lines only at a line separator: the synopsis keeps
    // the lines it was written in.
    QString lines = text;
    // Pairs are replaced first; otherwise each \r\n would become two separators and leave an empty
    // line in between.
    lines.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (const QChar breakChar : {QChar('\n'), QChar('\r'), QChar(QChar::ParagraphSeparator)})
        lines.replace(breakChar, QChar::LineSeparator);
    QTextLayout layout(lines, font, painter->device());
    layout.beginLayout();
    // With no height left, no line is laid out at all.
    if (leading <= available) {
        int y = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(rect.width());
            y += leading;
            line.setPosition(QPointF(0, y));
            // Adds lines while another of the same height still fits. With a line height of 15, no
            // leading and 40 available, the second line ends at 30 and a third would need 45, so
            // the loop stops at two. The first line is made even when it is too high, and the clip
            // below cuts it.
            const int height = int(line.height());
            y = int(y + line.height());
            if (y > available || y + height + leading > available)
                break;
        }
    }

    if (m_notepadLinesColor.isValid()) {
        const QFontMetricsF exact(font);
        const qreal spacing = exact.lineSpacing();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        // Moved up by the descent, the rules run along the baselines instead of under the
        // descenders.
        painter->translate(0, rect.top() - exact.descent());
        painter->setPen(m_notepadLinesColor);
        // A spacing of zero would never reach the end of the space, so it is tested along with it.
        for (int i = 1; spacing > 0 && i * spacing < available; ++i) {
            const int y = int(i * spacing);
            painter->drawLine(rect.left(), y, rect.right(), y);
        }
        painter->restore();
    }

    // Lines can be added only until endLayout, and the layout can be drawn only after it. The text
    // comes after the rules and so lies on top of them.
    layout.endLayout();
    painter->save();
    painter->setClipRect(rect);
    layout.draw(painter, rect.topLeft());
    painter->restore();
}

// Writes the status across the card at 45 degrees, as large as fits. Turned this way, a text of w
// by h fills a square with sides of (w + h) / sqrt(2): 100 by 20 needs about 84.9, so a side of
// 120 gives a factor of about 1.41.
void FOLCorkDelegate::paintStamp(QPainter *painter, const QRect &content, const QString &status) const
{
    QColor color = m_statusColor;
    color.setAlpha(m_stampOpacity);
    const QRect bounds = QFontMetrics(m_statusFont).boundingRect(status);
    const qreal textWidth = bounds.width();
    const qreal textHeight = bounds.height();
    const qreal side = qMin(content.width(), content.height());
    const qreal diagonal = textWidth / squareRootOfTwo + textHeight / squareRootOfTwo;
    // The factor divides by the diagonal, so a text without extent ends here.
    if (diagonal <= 0 || side <= 0)
        return;
    const qreal factor = side / diagonal;
    // How far the text's lower left corner sinks below the origin once it is turned. The origin is
    // raised by this much, scaled, so that the corner meets the lower edge of the card.
    const qreal rise = textHeight / squareRootOfTwo;

    painter->save();
    painter->setFont(m_statusFont);
    painter->setClipRect(content);
    painter->setPen(color);
    painter->setBrush(color);
    // Lower left to upper right, in the largest square that fits the card.
    painter->translate(content.left() + (content.width() - side) / 2, content.bottom() + 1 - rise * factor);
    painter->scale(factor, factor);
    painter->rotate(-45);
    // Puts the top left corner of the text's bounding box, not its baseline, at the origin; the
    // calculation above depends on it.
    painter->drawText(QPoint(-bounds.left(), -bounds.top()), status);
    painter->restore();
}

void FOLCorkDelegate::drawShadow(QPainter *painter, const QRect &rect, int radius) const
{
    FOLStyleOptionShadow option;
    option.rect = rect;
    option.shadowWidth = 8;
    option.cornerRadius = radius;
    QPalette palette;
    // The opacity travels to the style as the alpha of the palette's Base colour.
    palette.setBrush(QPalette::Base, QColor(0, 0, 0, m_shadowOpacity));
    option.palette = palette;
    FOLStyle::drawShadow(painter, option);
}

// Editing.

bool FOLCorkDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    // The click only records which part was hit. createEditor gets no position, so it learns from
    // these flags what to open.
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QStyleOptionViewItem card = cardOption(option);
        const QPoint position = static_cast<QMouseEvent *>(event)->pos();
        if (elementRect(Title, card, index).contains(position)) {
            m_editTitle = true;
            m_editSynopsis = false;
        } else if (elementRect(Synopsis, card, index).contains(position)) {
            m_editTitle = false;
            m_editSynopsis = true;
        } else {
            // Outside the title and the synopsis, as on the icon or the label mark, the click is
            // reported and used up, so no editor opens.
            emit decorationDblClicked(index);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // An edit started from the keyboard opens the synopsis; on a picture card createEditor
        // falls back to the title.
        m_editTitle = false;
        m_editSynopsis = true;
    }
    // False lets the view go on and open the editor by its own edit triggers.
    return false;
}

// Also asked by the corkboard view when Tab leaves a title. An index that leads to no project item
// counts as having a synopsis editor.
bool FOLCorkDelegate::hasSynopsisEditor(const QModelIndex &index) const
{
    const Source item = source(index);
    return !item.model || item.model->type(item.index) != BinderItemType::Image;
}

QWidget *FOLCorkDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QPalette palette = option.palette;
    palette.setColor(QPalette::Base, Qt::white);
    const bool image = !hasSynopsisEditor(index);

    QWidget *editor = nullptr;
    // The title is also the fallback when neither part has been asked for.
    if (m_editTitle || !m_editSynopsis || image) {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        line->setPalette(palette);
        line->setFont(titleFont());
        line->setTextMargins(0, 0, 0, 0);
        editor = line;
    } else {
        auto *text = new FOLRuledPlainTextEdit(parent);
        text->setFrameStyle(QFrame::NoFrame);
        text->setPalette(palette);
        text->setFont(synopsisFont());
        text->setRuledLinesColor(m_notepadLinesColor);
        // A synopsis whose file could not be read takes no typing: it says
        // why in its place instead of showing words that could not be kept.
        const Source item = source(index);
        if (const QString unreadable =
                item.model ? item.model->unreadableSynopsisText(item.index) : QString();
            !unreadable.isEmpty()) {
            text->setReadOnly(true);
            text->setPlaceholderText(unreadable);
            // The tip says it in a few short lines.
            text->setToolTip(item.model->synopsisToolTip(item.index));
        } else if (item.model && !item.model->readInPartSynopsisText(item.index).isEmpty()) {
            // One read only in part takes typing, and says on its tip what was read.
            text->setToolTip(item.model->synopsisToolTip(item.index));
        }
        editor = text;
    }
    // The choice holds for one edit only; left set, it would decide the next edit as well.
    m_editTitle = false;
    m_editSynopsis = false;
    // Stays true until finishEdit or Escape clears it, and tells eventFilter that a loss of focus
    // still has something to commit.
    m_editing = true;
    editor->installEventFilter(const_cast<FOLCorkDelegate *>(this));
    return editor;
}

void FOLCorkDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const Source item = source(index);
    if (!item.model)
        return;
    // Views hand an open editor the item's data again whenever the item changes
    // (its text was typed in a moment ago, a flag was set elsewhere): that would
    // replace what the writer is typing. An editor is filled once, when it opens;
    // a synopsis editor the writer has not typed in shows the synopsis as it
    // is now (another program saved it).
    static const char *const filled = "folCardEditorFilled";
    if (editor->property(filled).toBool()) {
        if (auto *text = qobject_cast<QPlainTextEdit *>(editor))
            FOLSynopsisEditorText::follow(text, item.model->synopsisText(item.index));
        return;
    }
    // The mark sits on the editor widget itself, so a new editor starts without it and is filled
    // again.
    editor->setProperty(filled, true);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(item.model->title(item.index));
        line->deselect();
        line->end(false);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
        FOLSynopsisEditorText::fill(text, item.model->synopsisText(item.index));
        // A new cursor starts at position 0, so moving it to the end with the anchor kept selects
        // the whole synopsis, and the first key typed replaces it. The title, by contrast, opens
        // with nothing selected and the cursor at its end.
        QTextCursor cursor(text->document());
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
}

// Writes to the project model found by source(), not to the model the view passes in, which may be
// the proxy.
void FOLCorkDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const Source item = source(index);
    if (!item.model)
        return;
    // An editor closed without a change leaves the item, its date and the
    // project untouched.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (line->text() != item.model->title(item.index))
            item.model->setTitle(item.index, line->text());
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
        // Nor does one the writer typed nothing in: what it was filled with
        // may be older than the synopsis now.
        const QString synopsis = text->toPlainText();
        if (FOLSynopsisEditorText::typed(text) && synopsis != item.model->synopsisText(item.index))
            item.model->setSynopsis(item.index, synopsis);
    }
}

void FOLCorkDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    // Uses the same metrics as paint, so the editor lies exactly over the part it replaces.
    const QStyleOptionViewItem card = cardOption(option);
    if (qobject_cast<QLineEdit *>(editor))
        editor->setGeometry(elementRect(Title, card, index).adjusted(0, 0, 0, -1));
    else if (qobject_cast<QPlainTextEdit *>(editor))
        editor->setGeometry(elementRect(Synopsis, card, index));
}

void FOLCorkDelegate::finishEdit(QWidget *editor, EndEditHint hint)
{
    // Has to be cleared first: closing the editor takes its focus away, and FocusOut would
    // otherwise finish the same edit a second time. The commit comes before the close, while the
    // editor still holds its text.
    m_editing = false;
    emit commitData(editor);
    emit closeEditor(editor, hint);
}

bool FOLCorkDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (!editor)
        return QAbstractItemDelegate::eventFilter(object, event);

    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Escape belongs to the edit, not to a window's shortcut.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
            // Accepting the override makes Qt deliver Escape as an ordinary key press, which the
            // case below then handles.
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool press = event->type() == QEvent::KeyPress;
        // Escape cancels the edit: the card keeps the title or synopsis it had.
        if (key->matches(QKeySequence::Cancel)) {
            if (press) {
                // Cleared before the editor closes, or the loss of focus would commit the very
                // text being thrown away.
                m_editing = false;
                emit closeEditor(editor, RevertModelCache);
            }
            // The release is swallowed too, so half of the key stroke does not reach the editor.
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The hint says which way to go; the corkboard view's closeEditor picks the next title
            // or synopsis from it.
            if (press)
                finishEdit(editor, key->key() == Qt::Key_Tab ? EditNextItem : EditPreviousItem);
            return true;
        }
        if (isEnterKey(key->key())) {
            if (!press)
                return true;
            // In a synopsis, Enter ends the edit unless the option is switched off; then the key
            // goes on to the text and starts a new line. In a title it ends the edit whatever the
            // option says.
            if (qobject_cast<QPlainTextEdit *>(editor)) {
                const FOLOptions *options = applicationOptions();
                if (options && !options->boolValue(FOLSettings::ReturnEndsEditingSynopsis))
                    return false;
            }
            finishEdit(editor, NoHint);
            return true;
        }
        return false;
    }
    case QEvent::FocusOut:
        // Once per edit: an editor that is being closed loses its focus too.
        if (m_editing && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            finishEdit(editor, NoHint);
        return false;
    default:
        return false;
    }
}
