// Poppler's headers use QLinkedList, which the project's cut-off for deprecated
// Qt hides; this file alone sees Qt as of 5.14. It must come before any Qt header.
#undef QT_DISABLE_DEPRECATED_BEFORE
#define QT_DISABLE_DEPRECATED_BEFORE 0x050E00

#include "folpopplerdocument.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

#include <poppler-qt5.h>

namespace {

Q_LOGGING_CATEGORY(pdfLog, "folianter.pdf", QtWarningMsg)

// Poppler reports every flaw of a damaged file; they matter to no writer.
void logPopplerMessage(const QString &message, const QVariant &)
{
    // The message goes through "%s" because text from a damaged file may hold percent signs, which
    // must not be read as a format.
    qCDebug(pdfLog, "%s", qPrintable(message));
}

// Poppler calls this during long work and gives up when it returns true. Both values are
// milliseconds of the same clock: started at 10000 with a limit of 500, work may go on at 10500
// and stops from 10501.
bool pastDeadline(const QVariant &deadline)
{
    return QDeadlineTimer::current().deadline() > deadline.toLongLong();
}

QVariant deadlineIn(int milliseconds)
{
    // A limit of -1 makes a deadline that never passes.
    return QDeadlineTimer(milliseconds).deadline();
}

} // namespace

std::unique_ptr<FOLPopplerDocument> FOLPopplerDocument::open(const QString &path)
{
    // A static initialiser runs once, even with several threads, so the message function is in
    // place before the first document loads.
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(logPopplerMessage, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);

    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<FOLPopplerDocument>(new FOLPopplerDocument(std::move(document)));
}

FOLPopplerDocument::FOLPopplerDocument(std::unique_ptr<Poppler::Document> document)
    : m_document(std::move(document))
{}

FOLPopplerDocument::~FOLPopplerDocument() = default;

int FOLPopplerDocument::pageCount() const
{
    // A negative count becomes 0, so the range checks below refuse every page.
    return qMax(0, m_document->numPages());
}

QSizeF FOLPopplerDocument::pageSize(int page) const
{
    // Checked against the count before Poppler is asked; a page that still fails to load gives the
    // same invalid size.
    if (page < 0 || page >= pageCount())
        return QSizeF();
    const std::unique_ptr<Poppler::Page> p(m_document->page(page));
    return p ? p->pageSizeF() : QSizeF();
}

QImage FOLPopplerDocument::render(int page, double dpi, const QSize &pixels, int timeLimit) const
{
    // Written as !(dpi > 0.0) so that NaN is refused along with zero and negative values.
    if (page < 0 || page >= pageCount() || pixels.isEmpty() || !(dpi > 0.0))
        return QImage();
    const std::unique_ptr<Poppler::Page> p(m_document->page(page));
    if (!p)
        return QImage();
    // The resolution sets the scale and the pixel size only cuts out an area from the top left. A
    // page 612 points wide needs 1224 pixels at 144 dpi; fewer would crop it.
    return p->renderToImage(dpi, dpi, 0, 0, pixels.width(), pixels.height(), Poppler::Page::Rotate0, nullptr,
                            nullptr, pastDeadline, deadlineIn(timeLimit));
}

QList<QPair<QString, QRectF>> FOLPopplerDocument::words(int page, int maximum, int timeLimit) const
{
    QList<QPair<QString, QRectF>> words;
    if (page < 0 || page >= pageCount() || maximum < 1)
        return words;
    const std::unique_ptr<Poppler::Page> p(m_document->page(page));
    if (!p)
        return words;
    const QList<Poppler::TextBox *> boxes =
        p->textList(Poppler::Page::Rotate0, pastDeadline, deadlineIn(timeLimit));
    words.reserve(qMin(boxes.size(), maximum));
    for (const Poppler::TextBox *box : boxes) {
        if (words.size() >= maximum)
            break;
        QString text = box->text();
        // A word with no next one ends its line. Two lines "dark sea" and "storm" come out as
        // "dark ", "sea\n" and "storm\n", so joining the words gives the text back.
        if (!box->nextWord())
            text += QLatin1Char('\n');
        else if (box->hasSpaceAfter())
            text += QLatin1Char(' ');
        words.append({text, box->boundingBox()});
    }
    // The boxes belong to the caller, including those beyond the maximum. They are freed only
    // after the loop, since a box points to its next word.
    qDeleteAll(boxes);
    return words;
}
