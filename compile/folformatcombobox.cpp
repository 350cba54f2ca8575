#include "folformatcombobox.h"

#include "folmessagebox.h"
#include "folprintdialog.h"
#include "folsavefile.h"
#include "rtfdialect.h"
#include "rtfdocumentwriter.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

namespace {

struct FormatEntry
{
    const char *text;
    const char *suffixes[2];
};

const FormatEntry formats[] = {
    {QT_TRANSLATE_NOOP("FOLFormatComboBox", "Print"), {nullptr, nullptr}},
    {QT_TRANSLATE_NOOP("FOLFormatComboBox", "PDF (.pdf)"), {"pdf", nullptr}},
    {QT_TRANSLATE_NOOP("FOLFormatComboBox", "Rich Text (.rtf - Word compatible)"), {"rtf", nullptr}},
    {QT_TRANSLATE_NOOP("FOLFormatComboBox", "Plain Text (.txt)"), {"txt", nullptr}},
    {QT_TRANSLATE_NOOP("FOLFormatComboBox", "Web Page (.html)"), {"html", "htm"}},
};
const int formatCount = int(sizeof(formats) / sizeof(formats[0]));

bool writeBytes(QIODevice *device, const QByteArray &bytes)
{
    return device->write(bytes) == bytes.size();
}

// Pages are laid out as a PDF printer of the system lays them out by default,
// but written to the device, so that the file can be replaced in one step.
bool writePdf(QTextDocument *document, QIODevice *device)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPdfWriter writer(device);
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    document->print(&writer);
    // A printer that could not start paints nothing and says nothing.
    return device->pos() > 0;
}

bool writeFile(QTextDocument *document, const QString &path, int format)
{
    FOLSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool written = false;
    switch (format) {
    case FOLFormatComboBox::PDF:
        written = writePdf(document, &file);
        break;
    case FOLFormatComboBox::RichText: {
        const auto writer = RTFDialect::current().createWriter(&file);
        written = writer->write(document);
        break;
    }
    case FOLFormatComboBox::PlainText:
        written = writeBytes(&file, document->toPlainText().toUtf8());
        break;
    case FOLFormatComboBox::WebPage:
        // Named in the page, so that a browser does not guess another encoding.
        written = writeBytes(&file, document->toHtml("utf-8").toUtf8());
        break;
    default:
        break;
    }
    return written && file.commit();
}

} // namespace

FOLFormatComboBox::FOLFormatComboBox(QWidget *parent) : QComboBox(parent)
{
    for (int format = 0; format < formatCount; ++format)
        addItem(QIcon(), tr(formats[format].text), format);
}

int FOLFormatComboBox::currentFormat() const
{
    return currentData(Qt::UserRole).toInt();
}

bool FOLFormatComboBox::writeDocumentAs(QTextDocument *document, const QString &path, QPrinter *printer,
                                        int format)
{
    if (!document || format < 0 || format >= formatCount)
        return false;
    if (format == Print)
        return print(document, printer);
    if (path.isEmpty())
        return false;

    const QString target = filePathFor(path, format);
    if (m_confirmOverwrite && QFileInfo::exists(target) &&
        FOLMessageBox::alreadyExists(window(), FOLMessageBox::File, target,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::NoButton) != QMessageBox::Yes)
        return false;
    if (writeFile(document, target, format))
        return true;
    FOLMessageBox::couldNotSave(window(), FOLMessageBox::File, target, QMessageBox::Ok);
    return false;
}

bool FOLFormatComboBox::writeDocument(QTextDocument *document, const QString &path)
{
    return writeDocumentAs(document, path, nullptr, currentFormat());
}

bool FOLFormatComboBox::printDocument(QTextDocument *document, QPrinter *printer)
{
    return writeDocumentAs(document, QString(), printer, Print);
}

bool FOLFormatComboBox::print(QTextDocument *document, QPrinter *printer)
{
    if (!printer || !FOLPrintDialog::exec(printer, window()))
        return false;
    document->print(printer);
    if (printer->printerState() != QPrinter::Error)
        return true;
    // Printing into a file (chosen in the print dialog) that cannot be written.
    if (!printer->outputFileName().isEmpty())
        FOLMessageBox::couldNotSave(window(), FOLMessageBox::File, printer->outputFileName(),
                                    QMessageBox::Ok);
    return false;
}

QString FOLFormatComboBox::filePathFor(const QString &path, int format)
{
    if (format <= Print || format >= formatCount)
        return path;
    const QString suffix = QFileInfo(path).suffix();
    for (const char *accepted : formats[format].suffixes) {
        if (accepted && suffix.compare(QLatin1String(accepted), Qt::CaseInsensitive) == 0)
            return path;
    }
    return path + QLatin1Char('.') + QLatin1String(formats[format].suffixes[0]);
}
