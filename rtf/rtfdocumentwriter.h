#ifndef RTFDOCUMENTWRITER_H
#define RTFDOCUMENTWRITER_H

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QVector>

class QIODevice;
class QTextCharFormat;
class QTextDocument;
class QTextFrame;
class QTextList;
class QTextListFormat;
class QTextTable;
class QTextTableCell;
class QTextTableFormat;

// Writes one QTextDocument as RTF, in the form RTFDocumentReader reads back:
// annotation and footnote runs become ignorable groups, anchors hyperlink
// fields and images PNG pictures. Made for one call of write().
class RTFDocumentWriter : public QObject
{
    Q_OBJECT
public:
    explicit RTFDocumentWriter(QIODevice *device, QObject *parent = nullptr);
    ~RTFDocumentWriter() override;

    // False when nothing could be written or when any write failed: a
    // caller must never take a partly written file for a saved document.
    bool write(QTextDocument *document);

private:
    struct FontEntry
    {
        QString family;
        bool fixedPitch;
    };

    void writeHeader();
    void writePageSize();
    void writeLevelNumber(const QTextListFormat &format);
    bool writeFrame(QTextFrame *frame, bool collect);
    bool writeTable(QTextTable *table, bool collect);
    void writeRowDefinition(QTextTable *table, int row);
    bool writeTableCell(const QTextTableCell &cell, bool collect);
    void writeCellBackground(const QTextTableCell &cell);
    void endTableCell(QTextTable *table, int row, int columnSpan);
    qint64 cellEdgeTwips(QTextTable *table, int column) const;
    static qint64 borderTwips(const QTextTableFormat &format);
    bool writeBlock(const QTextBlock &block, bool collect);
    bool writeListItem(QTextList *list, int itemNumber, const QTextBlock &block, bool collect);
    bool writeFragment(const QTextFragment &fragment, const QTextBlock &block, bool collect);
    void writeRuns(const QTextBlock &block);
    struct RunFrame
    {
        QByteArray opening;
        QByteArray closing;
        bool operator==(const RunFrame &other) const
        {
            return opening == other.opening && closing == other.closing;
        }
    };
    RunFrame runFrame(const QTextCharFormat &format);
    bool writeCharFormat(const QTextCharFormat &format);
    void writeFontWord(const QTextCharFormat &format);
    void writeImage(const QTextImageFormat &format, const QTextBlock &block);
    void writeText(const QString &text);
    void writeFieldText(const QString &text);

    void collectFragment(const QTextCharFormat &format);
    void collectFont(const QTextCharFormat &format);
    void collectColor(const QColor &color);
    int fontIndex(const QTextCharFormat &format) const;
    int colorIndex(const QColor &color) const;

    void writeControlWord(const char *word, qint64 n);
    void put(const char *text) { m_buffer.append(text); }
    void put(char c) { m_buffer.append(c); }
    void put(const QByteArray &bytes) { m_buffer.append(bytes); }
    void flushBuffer();

    QIODevice *m_device;
    QTextDocument *m_document = nullptr;

    QList<FontEntry> m_fonts;
    QList<QColor> m_colors;
    QList<QTextList *> m_lists;

    // The tables being written, innermost last.
    struct TableEntry
    {
        QTextTable *table;
        int column;     // 1-based position of the next cell in the row
        int paragraphs; // paragraphs written in the current cell so far
    };
    QVector<TableEntry> m_tables;

    bool m_skipEmptyParagraph = false;
    bool m_inListItem = false;
    bool m_firstParagraph = true;
    bool m_needsDefaultFont = false;

    QByteArray m_buffer;
    bool m_failed = false;
};

#endif // RTFDOCUMENTWRITER_H
