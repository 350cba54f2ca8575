#ifndef FOLPDFBACKEND_H
#define FOLPDFBACKEND_H

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class FOLPluginPDFDocument;

// What the PDF renderer needs of a PDF library, over the media plugin's
// (Poppler): open a file, count its pages, give their sizes in points, draw a
// page and list its words. PDFs come from outside: sizes are bounded, a page
// is drawn with a bounded number of pixels, and drawing or reading a page that
// takes too long is given up. Without the plugin there is no library: every
// file fails to open.
class FOLPDFBackend
{
public:
    // One word of a page, in reading order: its text, followed by a space when
    // the page has one after it and by a line feed when it ends its line, and
    // its box in points from the page's top-left corner.
    struct Word
    {
        QString text;
        QRectF rect;
    };

    // Largest page side taken from a file, in points (200 inches).
    static constexpr double MaximumPageSide = 14400.0;
    // Larger page images are drawn at a lower resolution.
    static constexpr qint64 MaximumPixels = 40 * 1000 * 1000;
    // Words kept of one page.
    static constexpr int MaximumWords = 200000;
    // How long drawing or reading one page may take, in milliseconds.
    static constexpr int PageTimeLimit = 10000;

    FOLPDFBackend();
    ~FOLPDFBackend();

    FOLPDFBackend(const FOLPDFBackend &) = delete;
    FOLPDFBackend &operator=(const FOLPDFBackend &) = delete;

    // Whether the PDF library could be loaded.
    bool hasLibrary() const;

    // Opens the file in place of the open one; false, keeping the open one,
    // when it cannot be read or is locked with a password.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return bool(m_document); }

    int pageCount() const;
    // Pages count from 1. Sizes are as the page is shown (rotation applied),
    // bounded to 0 .. MaximumPageSide; an empty size for a page not there.
    QSizeF pageSize(int page) const;
    // The page drawn from its top-left corner at the resolution, cut to the
    // size in pixels; smaller (a lower resolution, the same part of the page)
    // when the size holds more than MaximumPixels. A null image when the page
    // cannot be drawn.
    QImage render(int page, int dpi, const QSize &size) const;
    QList<Word> words(int page) const;

private:
    std::unique_ptr<FOLPluginPDFDocument> m_document;
};

#endif // FOLPDFBACKEND_H
