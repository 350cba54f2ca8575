#ifndef RTFDOCUMENTREADER_H
#define RTFDOCUMENTREADER_H

#include "rtfbyteinput.h"
#include "rtfcontrolwords.h"
#include "rtfdialect.h"
#include "rtfgroupstate.h"
#include "rtflistreader.h"
#include "rtftablereader.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTextCursor>
#include <QVector>

#include <memory>
#include <vector>

class QIODevice;
class QTextDecoder;
class QTextDocument;

// Reads RTF from a device into a QTextDocument, one document per reader: make
// one with the device, call read() once, let it go. The device may be given
// open or closed; it is closed when the read ends.
//
// The reader is one pass over the bytes. Every control word is looked up
// once (rtfcontrolwords.cpp), which gives its family; the family's handler
// acts on the current group's state. Text reaches the document only through
// flushText(). Its work lies in several files:
//   rtfdocumentreader.cpp            the byte loop, control words, groups, flushing
//   rtfdocumentreaderformatting.cpp  character, paragraph and page words, colours, fonts
//   rtfdocumentreaderobjects.cpp     pictures, fields, notes and markers
//   rtfdocumentreaderstructure.cpp   what tables and lists need of the reader
// and the tables and lists themselves are built by RtfTableReader and
// RtfListReader.
class RTFDocumentReader : public QObject
{
    Q_OBJECT
public:
    // Result codes of a parse; anything but Ok makes read() return false.
    enum Result {
        Ok = 0,
        StackOverflow = 2,    // groups nested deeper than MaxDepth
        UnmatchedBrace = 3,   // groups still open at the end
        UnexpectedEnd = 7,    // the input ends inside a control word or escape
        NotRtf = 8,           // no "rtf" first, or a control word too long
        ParameterTooLong = 9, // 20 or more digits
        CannotOpen = 10,
        ReadError = 11 // the device failed before the end of its bytes
    };

    // The width of a list level in a document read, as a new one has it.
    static constexpr qreal ListLevelWidth = 40;

    // Limits that keep broken or hostile input from exhausting memory.
    static constexpr int MaxDepth = 4096;
    static constexpr int MaxWordLength = 29;
    static constexpr int MaxParameterDigits = 19;
    static constexpr int MaxFonts = 16384;
    // Stands in the pending text of the font table for a raw ";", which ends
    // an entry, so that an escaped one stays part of the family. No text of the
    // file can give it: control characters are dropped as they arrive.
    static constexpr ushort FontEntryEnd = 0x1f;
    static constexpr int MaxColors = 16384;
    static constexpr int MaxFileNameBytes = 4096;
    // The decoded pictures of one document take at most this many bytes
    // unless setPictureLimit() says otherwise; further pictures are dropped.
    static constexpr qint64 MaxPictureBytes = qint64(1) << 30;
    // A picture decodes to at most this many bytes plus PictureRatio times
    // its encoded size: no real picture compresses further.
    static constexpr qint64 PictureAllowance = qint64(1) << 20;
    static constexpr qint64 PictureRatio = 4096;
    // The encoded data of one picture; more is taken for damage.
    static constexpr int MaxEncodedPictureBytes = 256 << 20;

    explicit RTFDocumentReader(QIODevice *device, QObject *parent = nullptr);
    ~RTFDocumentReader() override;

    // Replaces the contents of the document with the RTF read from the
    // device. The document keeps what was read before any failure; its undo
    // history is empty afterwards.
    bool read(QTextDocument *document);

    // How many bytes the decoded pictures of a read may take in all.
    void setPictureLimit(qint64 bytes) { m_pictureLimit = bytes; }

    // The code of the last read, for callers that tell the failures apart.
    Result result() const { return m_result; }
    // Why the last read was not whole, in words a writer understands, as
    // the end of a sentence ("the file ends before ...; it may have been cut
    // short."); empty when it was read whole. Anything but a whole read
    // (Ok) leaves the document holding only part of the file: a file that
    // ends inside any group, its own outermost one included, was cut short.
    QString problem() const;

private:
    struct FontEntry
    {
        QString family;
        bool fixedPitch = false;
        int codePage = 0; // from \fcharset; 0 for the document's code page
    };

    Result parse();
    Result interpretByte(int byte);
    Result readControlWord();
    Result handleControlWord(const QByteArray &name, qint64 value, bool hasValue);
    Result handleEscapedByte();
    void appendCharacter(uchar byte);
    void appendUnicode(uint code);
    void appendByte8(uchar byte);
    bool consumeUnicodeSubstitute();

    void handleCharacterWord(RtfWord word, qint64 value, bool hasValue);
    void handleUnicodeWord(qint64 value, bool hasValue);
    void handleParagraphWord(RtfWord word, qint64 value, bool hasValue);
    void handleDocumentWord(RtfWord word, qint64 value, bool hasValue);
    void handleParagraphControlWord(RtfWord word);
    void handleSpecialCharacter(RtfWord word);
    void handleDestinationWord(RtfWord word);
    void handleColorWord(RtfWord word, qint64 value, bool hasValue);
    void handlePictureWord(RtfWord word, qint64 value, bool hasValue);
    void handleTableWord(RtfWord word, qint64 value, bool hasValue);
    void handleListWord(RtfWord word, qint64 value, bool hasValue);
    // A flush with nothing pending ends what waits for the end of a
    // paragraph: a table after its last row, a list after its last item.
    void emptyFlush();
    void enterPendingCell();
    void setBlockFormat(const QTextBlockFormat &format);
    void placeAtListLevel(QTextBlockFormat &format, const QTextList *list);
    void handleFieldWord(RtfWord word);
    void handleCodePageWord(RtfWord word, qint64 value, bool hasValue);

    void handleNoteWord(RtfWord word);
    bool takeNoteText();
    // Inline marker words after an escaped backslash; true when one was read.
    bool readMarker();
    QImage decodePicture(QIODevice *device, const QByteArray &format, qint64 encodedBytes, bool *refused);
    QImage decodePicture(const QByteArray &bytes);
    // A byte of picture data; false when the byte is not one.
    bool takePictureByte(int byte);
    void finishPicture();
    void insertImage(const QImage &image, const QSizeF &size = QSizeF());
    void readNeXTGraphic();

    Result pushGroup();
    void popGroup();
    void flushText();
    void flushFontName();
    void insertText();
    void paragraphBreak();

    QTextDecoder *decoderFor(int codePage);
    RtfGroupState *current() { return m_groups.empty() ? nullptr : m_groups.back().get(); }

    QIODevice *m_device;
    const RTFDialect &m_dialect;
    QTextDocument *m_document = nullptr;
    QTextCursor m_cursor;
    Result m_result = Ok;
    // NotRtf came from a control word longer than any RTF has.
    bool m_wordTooLong = false;
    QString m_readError; // the device's own words for a ReadError

    RtfByteInput m_input;

    std::vector<std::unique_ptr<RtfGroupState>> m_groups;
    int m_depth = 0;
    bool m_rtfSeen = false;
    bool m_anyByteSeen = false;
    int m_ignorableDepth = -1;
    bool m_destinationWordPending = false;
    // Nothing but the group's opening brace was read yet: only there does
    // "*" mark the group's destination.
    bool m_groupStart = false;
    bool m_firstParagraph = true;
    QString m_pendingText;
    // Substitute characters still to drop after a \u character.
    int m_unicodeSkipLeft = 0;

    // The block format the document's last block was given last, so that an
    // unchanged format is not set again for every run.
    QTextBlockFormat m_lastBlockFormat;
    bool m_lastBlockFormatKnown = false;

    // The footnote or comment being read: the depth of the group that made
    // it one (0 when none), the paragraph format of the text it stands in,
    // whether text of it arrived, whether a paragraph mark waits to become a
    // line break, and whether its mark was read.
    struct NoteState
    {
        int depth = 0;
        QTextBlockFormat blockFormat;
        bool blockFormatSet = false;
        bool hasText = false;
        bool breakPending = false;
        bool afterMark = false;
    };
    NoteState m_note;

    int m_fieldDepth = 0;
    int m_fieldStage = 0; // 0 none, 1 instruction, 2 result
    QString m_linkTarget;
    QString m_linkName;

    int m_tabKind = 0; // 0 left, 1 right, 2 centre, 3 decimal

    QVector<QColor> m_colors;

    QMap<int, FontEntry> m_fonts;
    int m_currentFont = -1;

    int m_codePage = 1252;
    QHash<int, QTextDecoder *> m_decoders;

    // Set while a list definition is open; paragraph indents then belong to
    // the list level, not to a paragraph.
    bool m_listDefinitionOpen = false;
    RtfListReader m_lists;
    std::unique_ptr<RtfTableReader> m_tables;
    // The \itap of the paragraph: how deep in nested tables it stands; 0
    // when not given.
    int m_nestingLevel = 0;
    // The file gives nesting levels; a \intbl paragraph waits for its own.
    bool m_itapSeen = false;
    bool m_cellPending = false;

    // The picture of the \pict group being read: the depth of that group (0
    // outside one), the form of its data (empty for a form the program cannot
    // show), the data as far as it came, whether it is broken, and the size it
    // is shown at (twips and percent).
    struct PictureState
    {
        int depth = 0;
        QByteArray format;
        bool collecting = false;
        bool broken = false;
        QByteArray bytes;
        int hexAccumulator = 0;
        int hexNibbles = 0;
        qint64 goalWidth = 0;
        qint64 goalHeight = 0;
        qint64 scaleX = 100;
        qint64 scaleY = 100;
    };
    PictureState m_picture;
    // The drawing shape being read: a picture shape (other programs write
    // pictures anchored to a paragraph this way) gives its picture through
    // its "pib" property, and its stand-in for programs that cannot draw
    // shapes is then left out.
    struct ShapeState
    {
        int depth = 0;            // of the shape's properties group; 0 outside one
        QString propertyName;     // of the property being read
        bool pictureRead = false; // the last shape's picture is in the document
    };
    ShapeState m_shape;
    int m_pictureCount = 0;
    qint64 m_pictureLimit = MaxPictureBytes;
    qint64 m_pictureBytesLeft = MaxPictureBytes;
};

#endif // RTFDOCUMENTREADER_H
