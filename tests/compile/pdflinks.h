#ifndef PDFLINKS_H
#define PDFLINKS_H

#include <QString>
#include <QStringList>

// Where each link on the PDF's pages leads, as a reader's program finds it:
// a web address, "page N" for a place in the file, or "nowhere"; "unreadable"
// when the file cannot be read.
QStringList pdfLinks(const QString &path);

#endif // PDFLINKS_H
