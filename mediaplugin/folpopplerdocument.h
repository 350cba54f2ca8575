#ifndef FOLPOPPLERDOCUMENT_H
#define FOLPOPPLERDOCUMENT_H

#include "folpluginpdfdocument.h"

#include <memory>

namespace Poppler {
class Document;
}

// A PDF file opened by Poppler. Poppler's flaw reports for damaged files go to
// a debug category ("folianter.pdf"), off by default.
class FOLPopplerDocument : public FOLPluginPDFDocument
{
public:
    // Null when the file cannot be read or is locked with a password.
    static std::unique_ptr<FOLPopplerDocument> open(const QString &path);
    ~FOLPopplerDocument() override;

    int pageCount() const override;
    QSizeF pageSize(int page) const override;
    QImage render(int page, double dpi, const QSize &pixels, int timeLimit) const override;
    QList<QPair<QString, QRectF>> words(int page, int maximum, int timeLimit) const override;

private:
    explicit FOLPopplerDocument(std::unique_ptr<Poppler::Document> document);

    std::unique_ptr<Poppler::Document> m_document;
};

#endif // FOLPOPPLERDOCUMENT_H
