#ifndef PDFWRITING_H
#define PDFWRITING_H

// PDF files for the viewer tests: pages of exact sizes with words at known
// places, written by Qt's own PDF writer, and hand-laid files for what no
// writer makes (damaged and hostile ones).

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QSizeF>
#include <QString>

struct PdfPage
{
    QSizeF size; // points
    // Each line's text with the left end of its baseline, in points from the
    // page's top-left corner.
    QList<QPair<QPointF, QString>> lines;
};

// Writes the pages in 12-point DejaVu Sans; false when the file could not be written.
inline bool writePdf(const QString &path, const QList<PdfPage> &pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(pages.first().size, QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(
                QPageSize(pages.at(i).size, QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.newPage();
        }
        for (const auto &line : pages.at(i).lines)
            painter.drawText(line.first, line.second);
    }
    return painter.end();
}

// A PDF laid out by hand from its objects ("1 0 obj" ... "endobj" added), with
// a correct cross-reference table, the first object as the catalog.
inline QByteArray handMadePdf(const QList<QByteArray> &objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const int xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A document of pages with the given media boxes and no content.
inline QByteArray emptyPagesPdf(const QList<QByteArray> &mediaBoxes,
                                const QByteArray &pagesExtra = QByteArray())
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    QByteArray kids;
    for (int i = 0; i < mediaBoxes.size(); ++i)
        kids += QByteArray::number(i + 3) + " 0 R ";
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(mediaBoxes.size()) +
                   " " + pagesExtra + " >>");
    for (const QByteArray &box : mediaBoxes)
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] >>");
    return handMadePdf(objects);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

#endif // PDFWRITING_H
