// Poppler's headers use QLinkedList, which the project's cut-off for deprecated
// Qt hides; this file alone sees Qt as of 5.14. It must come before any Qt header.
#undef QT_DISABLE_DEPRECATED_BEFORE
#define QT_DISABLE_DEPRECATED_BEFORE 0x050E00

#include "folpdfbackend.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QtMath>

#include <poppler-qt5.h>

namespace {

Q_LOGGING_CATEGORY(pdfLog, "folianter.pdf", QtWarningMsg)

// Poppler reports every flaw of a damaged file; they matter to no writer.
void logPopplerMessage(const QString &message, const QVariant &)
{
    qCDebug(pdfLog, "%s", qPrintable(message));
}

bool pastDeadline(const QVariant &deadline)
{
    return QDeadlineTimer::current().deadline() > deadline.toLongLong();
}

QVariant deadlineFromNow()
{
    return QDeadlineTimer(FOLPDFBackend::PageTimeLimit).deadline();
}

double boundedSide(double side)
{
    if (!(side > 0.0)) // NaN too
        return 0.0;
    return qMin(side, FOLPDFBackend::MaximumPageSide);
}

} // namespace

FOLPDFBackend::FOLPDFBackend()
{
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(logPopplerMessage, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
}

FOLPDFBackend::~FOLPDFBackend() = default;

bool FOLPDFBackend::open(const QString &path)
{
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    if (!document || document->isLocked())
        return false;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    m_document = std::move(document);
    return true;
}

void FOLPDFBackend::close()
{
    m_document.reset();
}

int FOLPDFBackend::pageCount() const
{
    return m_document ? qMax(0, m_document->numPages()) : 0;
}

QSizeF FOLPDFBackend::pageSize(int page) const
{
    if (!m_document || page < 1 || page > pageCount())
        return QSizeF();
    const std::unique_ptr<Poppler::Page> p(m_document->page(page - 1));
    if (!p)
        return QSizeF();
    const QSizeF size = p->pageSizeF();
    return QSizeF(boundedSide(size.width()), boundedSide(size.height()));
}

QImage FOLPDFBackend::render(int page, int dpi, const QSize &size) const
{
    if (!m_document || page < 1 || page > pageCount() || size.isEmpty() || dpi < 1)
        return QImage();
    const std::unique_ptr<Poppler::Page> p(m_document->page(page - 1));
    if (!p)
        return QImage();
    double resolution = dpi;
    QSize pixels = size;
    const qint64 area = qint64(size.width()) * size.height();
    if (area > MaximumPixels) {
        const double shrink = std::sqrt(double(MaximumPixels) / double(area));
        resolution = dpi * shrink;
        pixels = QSize(qMax(1, int(size.width() * shrink)), qMax(1, int(size.height() * shrink)));
    }
    return p->renderToImage(resolution, resolution, 0, 0, pixels.width(), pixels.height(),
                            Poppler::Page::Rotate0, nullptr, nullptr, pastDeadline, deadlineFromNow());
}

QList<FOLPDFBackend::Word> FOLPDFBackend::words(int page) const
{
    QList<Word> words;
    if (!m_document || page < 1 || page > pageCount())
        return words;
    const std::unique_ptr<Poppler::Page> p(m_document->page(page - 1));
    if (!p)
        return words;
    const QList<Poppler::TextBox *> boxes =
        p->textList(Poppler::Page::Rotate0, pastDeadline, deadlineFromNow());
    words.reserve(qMin(boxes.size(), MaximumWords));
    for (const Poppler::TextBox *box : boxes) {
        if (words.size() >= MaximumWords)
            break;
        QString text = box->text();
        if (!box->nextWord())
            text += QLatin1Char('\n');
        else if (box->hasSpaceAfter())
            text += QLatin1Char(' ');
        words.append({text, box->boundingBox()});
    }
    qDeleteAll(boxes);
    return words;
}
