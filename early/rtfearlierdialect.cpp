/*
 * Supplies the rules by which RTF control words change Qt text formats, and the writer that puts
 * such formats back into RTF. Lengths read here pass through pixelsFromTwips, and its counterpart
 * twipsFromPixels serves the writer, so both directions share one rounding and one 16-bit range.
 * The class keeps no state of its own: indents build on what the passed format already holds, so
 * the order in which words are applied can change the result.
 */
#include "rtfearlierdialect.h"

#include "folparagraphindents.h"
#include "foltextformat.h"
#include "rtfearlierdocumentwriter.h"

#include <QGuiApplication>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cmath>

std::unique_ptr<RTFDocumentWriter> RTFEarlierDialect::createWriter(QIODevice *device, QObject *parent) const
{
    return std::make_unique<RTFEarlierDocumentWriter>(device, parent);
}

int RTFEarlierDialect::pixelsFromTwips(qint64 twips)
{
    // Only the low 16 bits count, read as signed: 720 gives 48 pixels, while 40000 becomes -25536
    // and gives -1702.
    const int word = qint16(quint16(quint64(twips) & 0xFFFF));
    return word * 96 / 1440;
}

qint64 RTFEarlierDialect::twipsFromPixels(double pixels)
{
    if (!std::isfinite(pixels))
        return 0;
    // The bound comes before the cast because converting a double outside the integer's range is
    // undefined. The fraction is dropped first, so 10.9 pixels become 10 and give 150 twips.
    const qint64 whole = qint64(qBound(-1.0e9, std::trunc(pixels), 1.0e9));
    const int word = qint16(quint16(quint64(whole) & 0xFFFF));
    return qint64(word) * 1440 / 96;
}

double RTFEarlierDialect::lengthFromTwips(qint64 twips) const
{
    return pixelsFromTwips(twips);
}

void RTFEarlierDialect::resetCharFormat(QTextCharFormat &format) const
{
    // This must precede the clearing: done afterwards, it would put the application font's size
    // and weight back into the format.
    format.setFont(QGuiApplication::font());
    // The font and what only text of a link or an object carries; colours,
    // backgrounds and the program's own marks stay.
    static const int cleared[] = {
        QTextFormat::FontCapitalization, QTextFormat::FontLetterSpacing,  QTextFormat::FontWordSpacing,
        QTextFormat::FontStyleHint,      QTextFormat::FontStyleStrategy,  QTextFormat::FontKerning,
        QTextFormat::FontFamily,         QTextFormat::FontPointSize,      QTextFormat::FontSizeAdjustment,
        QTextFormat::FontWeight,         QTextFormat::FontItalic,         QTextFormat::FontUnderline,
        QTextFormat::FontOverline,       QTextFormat::FontStrikeOut,      QTextFormat::FontFixedPitch,
        QTextFormat::FontPixelSize,      QTextFormat::TextUnderlineColor, QTextFormat::TextVerticalAlignment,
        QTextFormat::TextOutline,        QTextFormat::TextUnderlineStyle, QTextFormat::TextToolTip,
        QTextFormat::IsAnchor,           QTextFormat::AnchorHref,         QTextFormat::AnchorName,
        QTextFormat::ObjectType};
    for (const int property : cleared)
        format.clearProperty(property);
}

void RTFEarlierDialect::resetBlockFormat(QTextBlockFormat &format) const
{
    // Alignment, margins and indents; the tab stops and the rest stay.
    static const int cleared[] = {QTextFormat::BlockAlignment,
                                  QTextFormat::BlockTopMargin,
                                  QTextFormat::BlockBottomMargin,
                                  QTextFormat::BlockLeftMargin,
                                  QTextFormat::BlockRightMargin,
                                  QTextFormat::BlockIndent,
                                  QTextFormat::TextIndent,
                                  LeftIndentProperty,
                                  RightIndentProperty};
    // The tab stops that survive here still steer applyIndent for the next paragraph.
    for (const int property : cleared)
        format.clearProperty(property);
}

bool RTFEarlierDialect::readsWord(RtfWord word) const
{
    switch (word) {
    case RtfWord::sb:
    case RtfWord::sa:
    case RtfWord::sl:
    case RtfWord::slmulti:
    case RtfWord::tqr:
    case RtfWord::tqc:
    case RtfWord::tqdec:
    case RtfWord::brdrnil:
        return false;
    default:
        return true;
    }
}

void RTFEarlierDialect::applyIndent(RtfWord word, qint64 value, QTextBlockFormat &format, bool listOpen) const
{
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    switch (word) {
    case RtfWord::li: {
        double left = pixelsFromTwips(value);
        // A negative first-line indent is taken relative to the new left indent, before any tab
        // stop is added. With no tabs and no list, \\fi-360 then \\li720 gives a text indent of
        // -24 + 48 = 24, but the reverse order leaves -24.
        if (format.textIndent() < 0)
            format.setTextIndent(format.textIndent() + left);
        if (tabs.size() > 2)
            left += tabs.at(1).position;
        if (listOpen)
            format.setProperty(LeftIndentProperty, left);
        else
            setParagraphLeftIndent(format, left);
        break;
    }
    case RtfWord::fi:
        if (tabs.size() < 3) {
            double indent = pixelsFromTwips(value);
            // Adding the stored left indent makes both orders agree within a list: \\li720 then
            // \\fi-360 also gives 24. An unset property counts as 0.
            if (listOpen)
                indent += format.doubleProperty(LeftIndentProperty);
            format.setTextIndent(indent);
        } else {
            // With three or more tab stops the word's own value is ignored, and each \\fi moves
            // the indent on by the first stop.
            format.setTextIndent(format.textIndent() + tabs.at(0).position);
        }
        break;
    case RtfWord::ri:
        if (listOpen)
            format.setProperty(RightIndentProperty, double(pixelsFromTwips(value)));
        else
            setParagraphRightIndent(format, double(pixelsFromTwips(value)));
        break;
    default:
        break;
    }
}

// The earlier build takes an item's \\li as its own indent, whatever its
// level says.
bool RTFEarlierDialect::indentsItemsFromTheirLevel() const
{
    return false;
}

bool RTFEarlierDialect::carriageReturnMarksParagraph() const
{
    return false;
}

bool RTFEarlierDialect::removesKeepWithNextPlaceholder() const
{
    return false;
}
