#ifndef RTFEARLIERDIALECT_H
#define RTFEARLIERDIALECT_H

#include "rtfdialect.h"

// How the earlier build reads and writes RTF: lengths are pixels at 96 dots
// per inch, \plain and \pard keep part of the formats, paragraph spacing,
// right, centred and decimal tabs and empty borders are not read, indents
// combine with tab stops and lists, and documents are written by
// RTFEarlierDocumentWriter.
class RTFEarlierDialect : public RTFDialect
{
public:
    std::unique_ptr<RTFDocumentWriter> createWriter(QIODevice *device,
                                                    QObject *parent = nullptr) const override;
    double lengthFromTwips(qint64 twips) const override;
    void resetCharFormat(QTextCharFormat &format) const override;
    void resetBlockFormat(QTextBlockFormat &format) const override;
    bool readsWord(RtfWord word) const override;
    void applyIndent(RtfWord word, qint64 value, QTextBlockFormat &format, bool listOpen) const override;
    bool indentsItemsFromTheirLevel() const override;
    bool carriageReturnMarksParagraph() const override;
    bool removesKeepWithNextPlaceholder() const override;

    // Twips as the earlier build's pixels: the parameter as a signed 16-bit
    // number, times 96, divided by 1440, truncated toward zero.
    static int pixelsFromTwips(qint64 twips);
    // And back: the whole pixels as a signed 16-bit number, times 1440, divided by 96.
    static qint64 twipsFromPixels(double pixels);
};

#endif // RTFEARLIERDIALECT_H
