#include "folformatcombobox.h"

#include "folmessagebox.h"
#include "foloutputplace.h"
#include "folprintdialog.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "foltextdocument.h"
#include "foltextformat.h"
#include "rtfdialect.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>

#include <memory>

// The resolution the toolkit takes tab stops, paragraph spacing, tables and
// pictures to be in when it lays a document out for a printer (QtGui exports it).
Q_GUI_EXPORT int qt_defaultDpiY();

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

bool hasParagraphLengths(const QTextBlockFormat &format)
{
    return format.hasProperty(QTextFormat::TabPositions) || format.hasProperty(LeftIndentProperty) ||
           format.hasProperty(RightIndentProperty) || format.hasProperty(QTextFormat::TextIndent) ||
           format.hasProperty(QTextFormat::BlockTopMargin) ||
           format.hasProperty(QTextFormat::BlockBottomMargin);
}

// A link that leads nowhere in a file: to an item of the project (its
// number), or within the file (#name) where the format has no such links.
// Where it has none, a place's name is no link either: the toolkit's pages
// would draw it as a link with no address.
bool isDeadLink(const QTextCharFormat &format, bool linksWithinFile)
{
    if (!format.isAnchor())
        return false;
    if (format.anchorHref().isEmpty())
        return !linksWithinFile;
    if (FOLTextDocument::internalLinkTarget(format) >= 0)
        return true;
    return !linksWithinFile && format.anchorHref().startsWith(QLatin1Char('#'));
}

// A copy of the document whose dead links are plain text; none when it has
// no dead link. Without links within the file, the names of places go too.
std::unique_ptr<QTextDocument> withoutDeadLinks(const QTextDocument *document, bool linksWithinFile)
{
    QList<QPair<int, int>> dead;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (isDeadLink(fragment.charFormat(), linksWithinFile))
                dead.append({fragment.position(), fragment.position() + fragment.length()});
        }
    }
    if (dead.isEmpty())
        return nullptr;
    std::unique_ptr<QTextDocument> copy(document->clone());
    copy->setUndoRedoEnabled(false);
    for (const auto &range : qAsConst(dead)) {
        QTextCursor cursor(copy.get());
        cursor.setPosition(range.first);
        cursor.setPosition(range.second, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        format.clearProperty(QTextFormat::AnchorHref);
        if (!linksWithinFile)
            format.clearProperty(QTextFormat::AnchorName);
        if (!format.hasProperty(QTextFormat::AnchorName))
            format.clearProperty(QTextFormat::IsAnchor);
        cursor.setCharFormat(format);
    }
    return copy;
}

// Gives the copy's paragraphs the lengths the toolkit's printing expects at
// this resolution. Indents, spacing and tab stops are
// kept in points of the RTF dialect (as RTF writes them), but printing lays
// left and right margins and the first-line indent out in device pixels, and
// the space above and below and tab stops in pixels of the screen's
// resolution; the left and right indents are properties of our own that the
// toolkit does not lay out at all.
void scaleParagraphLengths(QTextDocument *copy, int resolution)
{
    const qreal unitsPerInch = RTFDialect::current().lengthFromTwips(1440);
    if (unitsPerInch <= 0)
        return;
    const qreal toDevice = resolution / unitsPerInch;
    const qreal toScreen = qt_defaultDpiY() / unitsPerInch;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (!hasParagraphLengths(format))
            continue;
        QTextBlockFormat scaled = format;
        // A paragraph's own indent stands beside the margin that shows it in
        // the editor: it is the margin, not an addition to it.
        const qreal left = format.hasProperty(LeftIndentProperty) ? format.doubleProperty(LeftIndentProperty)
                                                                  : format.leftMargin();
        const qreal right = format.hasProperty(RightIndentProperty)
                                ? format.doubleProperty(RightIndentProperty)
                                : format.rightMargin();
        scaled.setLeftMargin(left * toDevice);
        scaled.setRightMargin(right * toDevice);
        scaled.setTextIndent(format.textIndent() * toDevice);
        scaled.setTopMargin(format.topMargin() * toScreen);
        scaled.setBottomMargin(format.bottomMargin() * toScreen);
        if (format.hasProperty(QTextFormat::TabPositions)) {
            QList<QTextOption::Tab> stops = format.tabPositions();
            for (QTextOption::Tab &stop : stops)
                stop.position *= toScreen;
            scaled.setTabPositions(stops);
        }
        QTextCursor(block).setBlockFormat(scaled);
    }
}

// Prints the document with its paragraph lengths as they are meant: through a
// copy whose lengths are those above, when it has any. Pages have no links
// within them: a link to a place in the document, or to an item of the
// project, is plain text there.
void printOnPages(const QTextDocument *document, QPagedPaintDevice *device, int resolution)
{
    std::unique_ptr<QTextDocument> copy = withoutDeadLinks(document, false);
    const QTextDocument *printed = copy ? copy.get() : document;
    bool lengths = false;
    for (QTextBlock block = printed->begin(); block.isValid() && !lengths; block = block.next())
        lengths = hasParagraphLengths(block.blockFormat());
    if (!lengths) {
        printed->print(device);
        return;
    }
    if (!copy) {
        copy.reset(document->clone());
        copy->setUndoRedoEnabled(false);
    }
    scaleParagraphLengths(copy.get(), resolution);
    copy->print(device);
}

// Whether the document's pages are its own, as the toolkit's printing takes
// them: a document shown in an editor or made by compile has none.
bool laidOutInPages(const QTextDocument *document)
{
    const QSizeF page = document->pageSize();
    return page.isValid() && !page.isNull() && page.height() < INT_MAX;
}

// The paper of a PDF and the margins around its text: the printer's margins,
// and inside them the 2 cm on every side that the toolkit's printing leaves
// around a text (QTextDocument::print), in whole pixels of the printer.
// Other programs lay an RTF out on this page, so that it is the PDF's.
QPageLayout printedTextLayout()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPageLayout layout = printer.pageLayout();
    const int resolution = printer.resolution();
    if (resolution <= 0)
        return layout;
    const qreal frame = int((2 / 2.54) * resolution) * 25.4 / resolution;
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(margins + QMarginsF(frame, frame, frame, frame));
    return layout;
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
    printOnPages(document, &writer, writer.resolution());
    // A printer that could not start paints nothing and says nothing.
    return device->pos() > 0;
}

// What a list item's paragraph begins with in plain text: its number or
// bullet, indented one step for each level below the first.
QString listMarker(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    const QTextListFormat format = list->format();
    QString marker;
    switch (format.style()) {
    case QTextListFormat::ListDisc:
        marker = QString(QChar(0x2022));
        break;
    case QTextListFormat::ListCircle:
        marker = QString(QChar(0x25E6));
        break;
    case QTextListFormat::ListSquare:
        marker = QString(QChar(0x25AA));
        break;
    default:
        marker = list->itemText(block);
        break;
    }
    return QString(4 * qMax(0, format.indent() - 1), QLatin1Char(' ')) + marker + QLatin1Char(' ');
}

// Plain text marks the place of each picture with an object replacement
// character, which a text file has no use for. A note's number, superscript
// in the other formats, is bracketed here: bare, it would run into the words
// and numbers before it ("p. 12.1") and into the next note's ("23"). A list
// item begins with its number or bullet, indented by its level. The plain
// text holds one character for each of the document's, so what is added goes
// in by position, in one pass from the start. Each paragraph is a line.
QString plainTextOf(const QTextDocument *document)
{
    const QString text = document->toPlainText();
    QList<QPair<int, QString>> additions;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            additions.append({block.position(), listMarker(block)});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().hasProperty(NoteNumberProperty))
                continue;
            additions.append({fragment.position(), QStringLiteral("[")});
            additions.append({fragment.position() + fragment.length(), QStringLiteral("]")});
        }
    }
    QString written;
    written.reserve(text.size() + additions.size() * 2);
    int from = 0;
    const auto copyUpTo = [&](int to) {
        to = qBound(from, to, text.size());
        for (int i = from; i < to; ++i) {
            const QChar c = text.at(i);
            if (c != QChar::ObjectReplacementCharacter)
                written += c;
        }
        from = to;
    };
    for (const auto &addition : qAsConst(additions)) {
        copyUpTo(addition.first);
        written += addition.second;
    }
    copyUpTo(text.size());
    // Every line of a text file ends in a line's end, the last one too.
    if (!written.isEmpty())
        written += QLatin1Char('\n');
    return written;
}

// The page names its encoding, so that a browser does not guess another,
// and carries its pictures inside, as data addresses: the names they have in
// the document mean nothing beside the file.
// The toolkit writes a list item whose paragraph has a character format of
// its own with two style attributes, the font's and the paragraph's: a
// browser keeps only the first and loses the item's margins. The two are
// joined in one.
QString withOneStylePerTag(QString html)
{
    static const QRegularExpression twoStyles(
        QStringLiteral("(<[A-Za-z][A-Za-z0-9]*[^<>]*) style=\"([^\"]*)\"([^<>]*) style=\"([^\"]*)\""));
    for (QRegularExpressionMatch match = twoStyles.match(html); match.hasMatch();
         match = twoStyles.match(html, match.capturedStart())) {
        QString first = match.captured(2).trimmed();
        if (!first.isEmpty() && !first.endsWith(QLatin1Char(';')))
            first += QLatin1Char(';');
        html.replace(match.capturedStart(), match.capturedLength(),
                     match.captured(1) + QStringLiteral(" style=\"") + first + match.captured(4) +
                         QLatin1Char('"') + match.captured(3));
    }
    return html;
}

QString webPageOf(const QTextDocument *document)
{
    // A link to a place in the page leads there; one to an item of the
    // project leads nowhere.
    const std::unique_ptr<QTextDocument> linked = withoutDeadLinks(document, true);
    if (linked)
        document = linked.get();
    QList<QPair<int, QTextImageFormat>> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            // Pictures side by side in one format share a fragment.
            for (int position = fragment.position(); position < fragment.position() + fragment.length();
                 ++position)
                pictures.append({position, fragment.charFormat().toImageFormat()});
        }
    }
    if (pictures.isEmpty())
        return withOneStylePerTag(document->toHtml("utf-8"));

    const std::unique_ptr<QTextDocument> copy(document->clone());
    copy->setUndoRedoEnabled(false);
    QHash<QString, QString> addresses;
    for (auto &picture : pictures) {
        const QString name = picture.second.name();
        if (!addresses.contains(name)) {
            const QImage image = FOLTextDocument::pictureResource(document, name);
            QByteArray png;
            QBuffer buffer(&png);
            if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
                continue;
            addresses.insert(name,
                             QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        }
        picture.second.setName(addresses.value(name));
        QTextCursor cursor(copy.get());
        cursor.setPosition(picture.first);
        cursor.setPosition(picture.first + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.second);
    }
    return withOneStylePerTag(copy->toHtml("utf-8"));
}

bool writeFile(QTextDocument *document, const QString &path, int format, QString *error)
{
    FOLSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.failure();
        return false;
    }
    bool written = false;
    switch (format) {
    case FOLFormatComboBox::PDF:
        written = writePdf(document, &file);
        break;
    case FOLFormatComboBox::RichText: {
        const auto writer = RTFDialect::current().createWriter(&file);
        writer->setForOtherPrograms(true);
        if (!laidOutInPages(document))
            writer->setPageLayout(printedTextLayout());
        // A link within the file leads to its bookmark; one to an item of
        // the project leads nowhere, and its words are written as plain text.
        writer->setLinksWithinFile(true);
        const std::unique_ptr<QTextDocument> linked = withoutDeadLinks(document, true);
        written = writer->write(linked ? linked.get() : document);
        break;
    }
    case FOLFormatComboBox::PlainText:
        written = writeBytes(&file, plainTextOf(document).toUtf8());
        break;
    case FOLFormatComboBox::WebPage:
        written = writeBytes(&file, webPageOf(document).toUtf8());
        break;
    default:
        break;
    }
    if (!written) {
        *error = file.failure();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.failure();
        return false;
    }
    // The file's new name lasts only once its folder is synced.
    return syncFolder(QFileInfo(path).absolutePath(), error);
}

// Whether the file holds a whole PDF as the toolkit writes one: the table
// its trailer points at stands where it says. The toolkit's PDF writer does
// not check its own writes, so a disk that filled up (or failed a write)
// under it leaves a file cut short or missing a piece, which this finds.
bool isWholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 32)
        return false;
    const qint64 tailSize = qMin<qint64>(file.size(), 1024);
    if (!file.seek(file.size() - tailSize))
        return false;
    const QByteArray tail = file.read(tailSize);
    if (!tail.trimmed().endsWith("%%EOF"))
        return false;
    const int start = tail.lastIndexOf("startxref");
    if (start < 0)
        return false;
    bool ok = false;
    const qint64 table = tail.mid(start + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    return ok && table > 0 && table < file.size() && file.seek(table) && file.read(4) == "xref";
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
    m_replacingDeclined = false;
    m_writeFailure.clear();
    m_whatBecameOfTheFile.clear();
    if (!document || format < 0 || format >= formatCount)
        return false;
    if (format == Print)
        return print(document, printer);
    if (path.isEmpty())
        return false;

    const QString target = filePathFor(path, format);
    // A folder of that name is not offered for replacing: the write fails
    // and says so.
    if (m_confirmOverwrite && QFileInfo::exists(target) && !QFileInfo(target).isDir() &&
        FOLMessageBox::alreadyExists(window(), FOLMessageBox::File, target,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::NoButton) != QMessageBox::Yes) {
        m_replacingDeclined = true;
        return false;
    }
    const FOLOutputPlace place(target);
    QString error;
    if (writeFile(document, target, format, &error))
        return true;
    m_writeFailure = error;
    m_whatBecameOfTheFile = place.afterFailedWrite(m_writtenFor);
    if (!m_tellsFailedWrites)
        return false;
    QStringList reasons{error};
    if (!m_whatBecameOfTheFile.isEmpty())
        reasons << m_whatBecameOfTheFile;
    reasons << FOLOutputPlace::whatToDo(target, error, m_writtenFor);
    FOLMessageBox::couldNotSave(window(), FOLMessageBox::File, target, reasons, QMessageBox::Ok);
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
    return printPages(document, printer, window(), m_writtenFor);
}

bool FOLFormatComboBox::printPages(QTextDocument *document, QPrinter *printer, QWidget *parent,
                                   FOLCopyAdvice::Copy copy)
{
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        return printToPdfFile(document, printer, parent, copy);
    printOnPages(document, printer, printer->resolution());
    if (printer->printerState() != QPrinter::Error)
        return true;
    // Printing into a file (chosen in the print dialog) that cannot be written.
    if (!printer->outputFileName().isEmpty())
        FOLMessageBox::couldNotSave(parent, FOLMessageBox::File, printer->outputFileName(), QMessageBox::Ok);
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

bool FOLFormatComboBox::printToPdfFile(QTextDocument *document, QPrinter *printer, QWidget *parent,
                                       FOLCopyAdvice::Copy copy)
{
    // The pages go to a file of their own first, with everything the print
    // dialog set; the chosen file is then replaced by a whole copy of it,
    // written beside it, synced and renamed, as a compiled PDF is.
    const QString target = printer->outputFileName();
    const FOLOutputPlace place(target);
    QString error;
    // What to do after a failure of the pages' own file, in the temporary
    // folder, is no choice of the writer's: only the copy's is told.
    bool copying = false;
    QTemporaryDir scratch;
    if (scratch.isValid()) {
        const QString pages = scratch.filePath(QStringLiteral("pages.pdf"));
        printer->setOutputFileName(pages);
        printOnPages(document, printer, printer->resolution());
        const bool printed = printer->printerState() != QPrinter::Error && isWholePdf(pages);
        printer->setOutputFileName(target);
        copying = printed;
        if (!printed)
            error = tr("%1: the pages could not be written whole.").arg(QDir::toNativeSeparators(pages));
        else if (FOLSaveFile::copyFile(pages, target, &error) &&
                 syncFolder(QFileInfo(target).absolutePath(), &error))
            return true;
    } else {
        error = scratch.errorString();
    }
    QStringList reasons{error};
    const QString became = place.afterFailedWrite(copy);
    if (!became.isEmpty())
        reasons << became;
    if (copying)
        reasons << FOLOutputPlace::whatToDo(target, error, copy);
    FOLMessageBox::couldNotSave(parent, FOLMessageBox::File, target, reasons, QMessageBox::Ok);
    return false;
}
