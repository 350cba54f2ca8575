/*
 * Gives the default answer to each question on which dialects differ, and holds the one slot that
 * selects a dialect for the whole process. install() fills the slot and current() reads it,
 * falling back to a shared default object while it is null. The methods that read and write
 * formats keep no state of their own.
 */
#include "rtfdialect.h"

#include "folparagraphindents.h"
#include "foltextformat.h"
#include "rtfdocumentwriter.h"
#include "rtfunits.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace {

// Returned by reference so that install() can write what current() reads.
const RTFDialect *&installed()
{
    static const RTFDialect *dialect = nullptr;
    return dialect;
}

} // namespace

RTFDialect::~RTFDialect() = default;

const RTFDialect &RTFDialect::current()
{
    static const RTFDialect mainDialect;
    const RTFDialect *dialect = installed();
    return dialect ? *dialect : mainDialect;
}

void RTFDialect::install(const RTFDialect *dialect)
{
    installed() = dialect;
}

std::unique_ptr<RTFDocumentWriter> RTFDialect::createWriter(QIODevice *device, QObject *parent) const
{
    return std::make_unique<RTFDocumentWriter>(device, parent);
}

double RTFDialect::lengthFromTwips(qint64 twips) const
{
    return twipsToPoints(twips);
}

void RTFDialect::resetCharFormat(QTextCharFormat &format) const
{
    format = QTextCharFormat();
}

void RTFDialect::resetBlockFormat(QTextBlockFormat &format) const
{
    format = QTextBlockFormat();
}

bool RTFDialect::readsWord(RtfWord) const
{
    return true;
}

void RTFDialect::applyIndent(RtfWord word, qint64 value, QTextBlockFormat &format, bool listOpen) const
{
    // A list item's lines are placed by its list: a margin would move them twice.
    switch (word) {
    case RtfWord::li:
        // Only stored here: RTFDocumentReader::placeAtListLevel later takes off the level's own
        // indent and sets the margin. With 54 points read and a level beginning at 36, the item
        // keeps 18.
        if (listOpen)
            format.setProperty(LeftIndentProperty, lengthFromTwips(value));
        else
            setParagraphLeftIndent(format, lengthFromTwips(value));
        break;
    case RtfWord::ri:
        if (listOpen)
            format.setProperty(RightIndentProperty, lengthFromTwips(value));
        else
            setParagraphRightIndent(format, lengthFromTwips(value));
        break;
    case RtfWord::fi:
        // Applies in and out of lists alike; a negative value makes the first line hang.
        format.setTextIndent(lengthFromTwips(value));
        break;
    default:
        break;
    }
}

bool RTFDialect::indentsItemsFromTheirLevel() const
{
    return true;
}

bool RTFDialect::carriageReturnMarksParagraph() const
{
    return true;
}

bool RTFDialect::removesKeepWithNextPlaceholder() const
{
    return true;
}
