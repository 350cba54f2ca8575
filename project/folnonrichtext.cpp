#include "folnonrichtext.h"

#include "foltextfiledecoder.h"

#include <QIODevice>
#include <QMimeDatabase>

namespace {

// Tabs, line and page ends are text; any other control character is not.
bool holdsOnlyText(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f')
            return false;
        if (u == 0x7f || c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

} // namespace

FOLNonRichText::Result FOLNonRichText::examine(QIODevice *file)
{
    Result result;
    const QByteArray head = file->peek(64);
    // Rich text starts with a brace, after a byte order mark or blanks at most.
    QByteArray lead = head;
    if (lead.startsWith("\xef\xbb\xbf"))
        lead.remove(0, 3);
    lead = lead.trimmed();
    if (lead.startsWith('{') || (lead.isEmpty() && head.size() >= 64))
        return result;
    if (head.isEmpty() && file->atEnd()) {
        result.nature = Empty;
        result.problem = tr("the file is empty: whatever it held was lost before it was read, perhaps as it "
                            "was being written.");
        return result;
    }
    // A text no writer keeps in one document is looked at by its start only.
    const qint64 limit = qint64(64) << 20;
    const QByteArray bytes = file->size() > limit ? file->peek(1 << 20) : file->readAll();
    if (file->size() > limit) {
        const QMimeType type = QMimeDatabase().mimeTypeForData(bytes);
        result.nature = NotText;
        result.problem = tr("the file is not rich text, and too large to be read as a text (%1 bytes; %2).")
                             .arg(file->size())
                             .arg(type.isValid() && !type.comment().isEmpty() ? type.comment() : type.name());
        return result;
    }
    const FOLTextFileDecoder::Result decoded = FOLTextFileDecoder::decode(bytes);
    if (decoded.badBytes == 0 && holdsOnlyText(decoded.text) && decoded.text.trimmed().isEmpty()) {
        result.nature = Empty;
        result.problem =
            tr("the file holds nothing but blanks: whatever it held was lost before it was read.");
        return result;
    }
    // Cut inside its last letter: the bytes of that letter are the only
    // ones that are no text, and everything before them reads.
    const bool cut = decoded.badBytes > 0 && decoded.badBytes == decoded.cutBytes;
    const QString readable = cut ? decoded.text.chopped(decoded.cutBytes) : decoded.text;
    if ((decoded.badBytes == 0 || cut) && holdsOnlyText(readable)) {
        result.nature = cut ? CutPlainText : PlainText;
        result.text = cut ? withLineFeeds(readable) : linesOf(readable);
        if (cut) {
            result.problem = tr("the file was cut short inside a letter. It holds text, not rich text: the "
                                "text before the cut is read, and whatever followed it is lost.");
            return result;
        }
        // An unchanged text leaves its file alone: the first edit saved
        // writes it as rich text.
        result.said = tr("the file holds plain text, not rich text: it is read as the plain text it is, "
                         "every word of it. The file stays as it is until an edit is saved, which writes "
                         "it as rich text.");
        return result;
    }
    // The kind's name stands alone, quoted: it is a name, not a phrase
    // that fits in a sentence.
    const QMimeType type = QMimeDatabase().mimeTypeForData(bytes);
    result.nature = NotText;
    result.problem = type.isValid() && !type.isDefault() && !type.comment().isEmpty()
                         ? tr("the file holds no text: it is not rich text, and its content is of the kind "
                              "\"%1\" (%2 bytes).")
                               .arg(type.comment())
                               .arg(bytes.size())
                         : tr("the file holds no text: it is not rich text, only bytes that are not text (%1 "
                              "bytes).")
                               .arg(bytes.size());
    return result;
}

QString FOLNonRichText::withLineFeeds(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QString FOLNonRichText::linesOf(const QString &text)
{
    QString lines = withLineFeeds(text);
    // A text editor ends the last line with a line end too: it closes that
    // paragraph and starts none.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    return lines;
}
