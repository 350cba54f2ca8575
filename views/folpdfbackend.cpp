/*
 * Stands between callers that count pages from 1 and a plugin document that counts them from 0,
 * and bounds what passes each way. open has to succeed before the page calls give anything: with
 * no document they return 0 or empty values.
 */
#include "folpdfbackend.h"

#include "folmediaplugin.h"
#include "folmediapluginloader.h"
#include "folpluginpdfdocument.h"

#include <QFileInfo>
#include <QtMath>

namespace {

double boundedSide(double side)
{
    // Written as a negated test because every comparison with NaN is false; a side of 20000 comes
    // back as 14400.
    if (!(side > 0.0)) // NaN too
        return 0.0;
    return qMin(side, FOLPDFBackend::MaximumPageSide);
}

} // namespace

FOLPDFBackend::FOLPDFBackend() = default;

FOLPDFBackend::~FOLPDFBackend() = default;

bool FOLPDFBackend::hasLibrary() const
{
    return FOLMediaPluginLoader::plugin();
}

bool FOLPDFBackend::open(const QString &path)
{
    // A pipe would keep the reader waiting for ever, a device may never end.
    if (!QFileInfo(path).isFile())
        return false;
    FOLMediaPlugin *plugin = FOLMediaPluginLoader::plugin();
    if (!plugin)
        return false;
    std::unique_ptr<FOLPluginPDFDocument> document(plugin->openPDF(path));
    if (!document)
        return false;
    // Assigning frees the earlier document, and each failure above returns before this point.
    m_document = std::move(document);
    return true;
}

void FOLPDFBackend::close()
{
    m_document.reset();
}

int FOLPDFBackend::pageCount() const
{
    return m_document ? qMax(0, m_document->pageCount()) : 0;
}

QSizeF FOLPDFBackend::pageSize(int page) const
{
    if (!m_document || page < 1 || page > pageCount())
        return QSizeF();
    const QSizeF size = m_document->pageSize(page - 1);
    return QSizeF(boundedSide(size.width()), boundedSide(size.height()));
}

QImage FOLPDFBackend::render(int page, int dpi, const QSize &size) const
{
    if (!m_document || page < 1 || page > pageCount() || size.isEmpty() || dpi < 1)
        return QImage();
    double resolution = dpi;
    QSize pixels = size;
    // Widened before multiplying: 50000 by 50000 would overflow an int.
    const qint64 area = qint64(size.width()) * size.height();
    if (area > MaximumPixels) {
        const double shrink = std::sqrt(double(MaximumPixels) / double(area));
        // Both sides and the resolution shrink by one factor, so the same part of the page is
        // drawn. 10000 by 8000 at 300 dpi is 80 million pixels: the factor is about 0.707, giving
        // 7071 by 5656 at about 212 dpi.
        resolution = dpi * shrink;
        pixels = QSize(qMax(1, int(size.width() * shrink)), qMax(1, int(size.height() * shrink)));
    }
    return m_document->render(page - 1, resolution, pixels, PageTimeLimit);
}

QList<FOLPDFBackend::Word> FOLPDFBackend::words(int page) const
{
    QList<Word> words;
    if (!m_document || page < 1 || page > pageCount())
        return words;
    const QList<QPair<QString, QRectF>> found = m_document->words(page - 1, MaximumWords, PageTimeLimit);
    words.reserve(qMin(found.size(), MaximumWords));
    for (const QPair<QString, QRectF> &word : found) {
        // The plugin was given the same limit; a longer list is still cut here.
        if (words.size() >= MaximumWords)
            break;
        words.append({word.first, word.second});
    }
    return words;
}
