// Poppler's headers use QLinkedList, which the project's cut-off for deprecated
// Qt hides; this file alone sees Qt as of 5.14. It must come before any Qt header.
#undef QT_DISABLE_DEPRECATED_BEFORE
#define QT_DISABLE_DEPRECATED_BEFORE 0x050E00

#include "pdflinks.h"

#include <memory>

#include <poppler-qt5.h>

QStringList pdfLinks(const QString &path)
{
    QStringList links;
    const std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    if (!pdf)
        return {"unreadable"};
    for (int number = 0; number < pdf->numPages(); ++number) {
        const std::unique_ptr<Poppler::Page> page(pdf->page(number));
        for (Poppler::Link *link : page->links()) {
            if (link->linkType() == Poppler::Link::Browse)
                links << (static_cast<Poppler::LinkBrowse *>(link)->url().isEmpty()
                              ? QStringLiteral("nowhere")
                              : static_cast<Poppler::LinkBrowse *>(link)->url());
            else if (link->linkType() == Poppler::Link::Goto)
                links << QStringLiteral("page %1").arg(
                    static_cast<Poppler::LinkGoto *>(link)->destination().pageNumber());
            else
                links << QStringLiteral("nowhere");
            delete link;
        }
    }
    return links;
}
