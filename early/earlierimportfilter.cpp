/*
 * Builds the filter string for a file dialog, its image entry put together at run time.
 */
#include "earlierimportfilter.h"

#include "folselection.h"

#include <QImageReader>

QString earlierImportFilter(bool intoDraft)
{
    if (intoDraft)
        return FOLSelection::tr("Text (*.txt)");
    QString filter = FOLSelection::tr("Any (*);;Text (*.txt);;Web archive (*.webarchive);;PDF (*.pdf)");
    const QList<QByteArray> imageFormats = QImageReader::supportedImageFormats();
    if (!imageFormats.isEmpty()) {
        // The first format opens the bracket and the loop adds the others: "bmp" and "gif" give
        // ";;Image (*.bmp *.gif)".
        filter += FOLSelection::tr(";;Image (*.%1").arg(QString::fromLatin1(imageFormats.first()));
        for (int i = 1; i < imageFormats.size(); ++i)
            filter += QStringLiteral(" *.%1").arg(QString::fromLatin1(imageFormats.at(i)));
        filter += QLatin1Char(')');
    }
    return filter;
}
