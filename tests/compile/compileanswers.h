#ifndef COMPILEANSWERS_H
#define COMPILEANSWERS_H

#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "folprintdialog.h"

#include <QPrinter>
#include <QString>
#include <QStringList>

// Answers a compile in the writer's place, for tests that name the compile
// they run in words: "compile to PDF", "compile to plain text", "compile to
// web page", "compile, print"; any other is to rich text.
namespace CompileAnswers {

inline int formatOf(const QString &reader)
{
    if (reader.contains(QLatin1String("PDF")))
        return FOLFormatComboBox::PDF;
    if (reader.contains(QLatin1String("plain text")) || reader.contains(QLatin1String("to text")))
        return FOLFormatComboBox::PlainText;
    if (reader.contains(QLatin1String("web page")))
        return FOLFormatComboBox::WebPage;
    if (reader.contains(QLatin1String("print")))
        return FOLFormatComboBox::Print;
    return FOLFormatComboBox::RichText;
}

// The file dialog chooses path; the print dialog prints to the PDF file printed.
inline void chooseFiles(const QString &path, const QString &printed)
{
    FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) { return QStringList{path}; });
    FOLPrintDialog::setAnswer([printed](QPrinter *printer, QWidget *) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return true;
    });
}

} // namespace CompileAnswers

#endif // COMPILEANSWERS_H
