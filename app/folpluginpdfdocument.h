#ifndef FOLPLUGINPDFDOCUMENT_H
#define FOLPLUGINPDFDOCUMENT_H

#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// One PDF file opened by the media plugin (FOLMediaPlugin::openPDF). Pages
// count from 0 here. It keeps no limits of its own: the caller bounds what it
// asks for (FOLPDFBackend).
class FOLPluginPDFDocument
{
public:
    virtual ~FOLPluginPDFDocument() = default;

    virtual int pageCount() const = 0;
    // In points, as the page is shown (rotation applied); an empty size for a
    // page not there.
    virtual QSizeF pageSize(int page) const = 0;
    // The page drawn from its top-left corner at the resolution, cut to the
    // size in pixels; given up after timeLimit milliseconds. A null image
    // when the page cannot be drawn.
    virtual QImage render(int page, double dpi, const QSize &pixels, int timeLimit) const = 0;
    // At most maximum words of the page in reading order, each with the space
    // or line feed that follows it and its box in points from the page's
    // top-left corner; reading is given up after timeLimit milliseconds.
    virtual QList<QPair<QString, QRectF>> words(int page, int maximum, int timeLimit) const = 0;
};

#endif // FOLPLUGINPDFDOCUMENT_H
