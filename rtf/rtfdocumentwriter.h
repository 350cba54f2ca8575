#ifndef RTFDOCUMENTWRITER_H
#define RTFDOCUMENTWRITER_H

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QSize>
#include <QString>
#include <QTextBlock>
#include <QVector>

class QIODevice;
class QTextCharFormat;
class QTextDocument;
class QTextFrame;
class QTextImageFormat;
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

    // The paper and margins the document is laid out on elsewhere (as the
    // compile prints it), written in place of the document's own page size
    // so that other programs lay the text out on the same page, with the
    // page numbers that printing puts under the text.
    void setPageLayout(const QPageLayout &layout) { m_pageLayout = layout; }

    // Whether the file is for other programs (a compiled manuscript, an
    // exported copy) rather than a file of the project that this program
    // reads back. Where other programs lay out the same words differently
    // from this program, such a file is written in their terms, so that they
    // show the text as it is printed here.
    void setForOtherPrograms(bool other) { m_forOtherPrograms = other; }

    // Whether links to a place in the document (#name) lead there: the run
    // named so becomes a bookmark and the link one to it, as other programs
    // read them. Off at first: the program's own files keep their links as
    // they are.
    void setLinksWithinFile(bool on) { m_linksWithinFile = on; }

protected:
    // Output is gathered in the buffer and handed to the device in large
    // pieces once it holds this many bytes.
    static constexpr int FlushThreshold = 1 << 20;

    struct FontEntry
    {
        QString family;
        bool fixedPitch;
    };

    // The parts of the document's header after the font and colour tables:
    // the list tables when the document has lists.
    virtual void writeListTables();
    // What follows the header tables before the text.
    virtual void writePageSize();
    // Writes (or, with collect, gathers the fonts and colours of) one
    // paragraph outside lists, one list item and one table.
    virtual bool writeBlock(const QTextBlock &block, bool collect);
    virtual bool writeListItem(QTextList *list, int itemNumber, const QTextBlock &block, bool collect);
    virtual bool writeTable(QTextTable *table, bool collect);
    // The size a picture of w by h pixels is shown at, in twips.
    virtual QSize pictureGoal(const QTextImageFormat &format, int w, int h) const;

    bool writeFrame(QTextFrame *frame, bool collect);
    bool writeFragment(const QTextFragment &fragment, const QTextBlock &block, bool collect);
    void writeRuns(const QTextBlock &block);
    bool writeCharFormat(const QTextCharFormat &format);
    void collectColor(const QColor &color);
    int colorIndex(const QColor &color) const;
    void writeControlWord(const char *word, qint64 n);
    void put(const char *text) { m_buffer.append(text); }
    void put(char c) { m_buffer.append(c); }
    void put(const QByteArray &bytes) { m_buffer.append(bytes); }
    void flushBuffer();

    QTextDocument *m_document = nullptr;
    QList<FontEntry> m_fonts;
    QList<QColor> m_colors;
    QList<QTextList *> m_lists;
    // The deepest level each list's items stand at.
    QHash<QTextList *, int> m_listLevels;
    // RTF lists have nine levels.
    static constexpr int MaxListLevel = 8;
    // How much further in each level of a list stands: half an inch.
    static constexpr qint64 ListLevelTwips = 720;
    static int listLevel(QTextList *list, const QTextBlock &block);
    // Where the text of a list level begins, in twips: one step in for each
    // level. An item's own left indent is counted from there.
    static qint64 listLevelIndent(int level) { return (level + 1) * ListLevelTwips; }
    // The width in points of the text on the page a table is laid out on.
    qreal availableWidth() const;
    // The space above a paragraph as this program lays it out: between two
    // paragraphs of one flow the larger of the upper one's space below and
    // the lower one's space above, and none at the top of a frame, a table
    // cell or after a table.
    static qreal spaceAbove(const QTextBlock &block);
    QByteArray m_buffer;
    bool m_forOtherPrograms = false;
    // A table was just written and an empty paragraph after it is left out.
    bool m_skipEmptyParagraph = false;
    bool m_inListItem = false;
    bool m_firstParagraph = true;

private:
    void writeHeader();
    void writeLevelNumber(const QTextListFormat &format, int level);
    void writeRowDefinition(QTextTable *table, int row);
    bool writeTableCell(const QTextTableCell &cell, bool collect);
    void writeCellBackground(const QTextTableCell &cell);
    void endTableCell(QTextTable *table, int row, int columnSpan);
    qint64 cellEdgeTwips(QTextTable *table, int column) const;
    static qint64 borderTwips(const QTextTableFormat &format);
    struct RunFrame
    {
        QByteArray opening;
        QByteArray closing;
        bool operator==(const RunFrame &other) const
        {
            return opening == other.opening && closing == other.closing;
        }
    };
    // A run of a footnote or comment is framed inside its note's group unless
    // inNote says the caller has opened that group for it.
    RunFrame runFrame(const QTextCharFormat &format, bool inNote = false);
    void writeFontWord(const QTextCharFormat &format);
    void writeImage(const QTextImageFormat &format, const QTextBlock &block);
    void writeText(const QString &text);
    void writeFieldText(const QString &text);

    void collectFragment(const QTextCharFormat &format);
    void collectFont(const QTextCharFormat &format);
    int fontIndex(const QTextCharFormat &format) const;

    void writePageLayout();

    QIODevice *m_device;
    QPageLayout m_pageLayout;
    bool m_linksWithinFile = false;

    // The tables being written, innermost last.
    struct TableEntry
    {
        QTextTable *table;
        int column;     // 1-based position of the next cell in the row
        int paragraphs; // paragraphs written in the current cell so far
    };
    QVector<TableEntry> m_tables;

    bool m_needsDefaultFont = false;
    bool m_failed = false;
};

#endif // RTFDOCUMENTWRITER_H
