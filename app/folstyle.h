#ifndef FOLSTYLE_H
#define FOLSTYLE_H

#include <QProxyStyle>

class FOLStyleOptionShadow;

// The application's style: the platform style with the program's slim panes. Splitters
// that carry the "minisplitter" property get one-pixel handles; FOLStatusBar headers and
// footers get a gradient, tight spacing, one-pixel separators and small icons; check
// boxes that show or hide something ("visibilityToggle" property, or inside a status
// bar) are drawn as disclosure arrows; tool buttons of the full-screen window are drawn
// bare; wrapping list views get a soft glow around their drop target.
//
// The status bar and the full-screen window are recognised by class name, so that this
// library does not depend on the window library.
class FOLStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Wraps the given style, which the proxy then owns; without one, the platform default.
    explicit FOLStyle(QStyle *baseStyle = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;

    // Shades the band around the option's rectangle: solid for the corner radius inside
    // the rectangle, then fading out over the shadow width outside it, with rounded
    // corners. The rectangle's inside is left untouched.
    static void drawShadow(QPainter *painter, const FOLStyleOptionShadow &option);
};

#endif // FOLSTYLE_H
