#ifndef RTFEARLIERDOCUMENTWRITER_H
#define RTFEARLIERDOCUMENTWRITER_H

#include "rtfdocumentwriter.h"

#include <QDateTime>
#include <QVector>

class QTextTableCell;

// The earlier build's RTF writer. Runs, notes, links, pictures and the font
// and colour tables are the main writer's; paragraphs, list items, tables
// and the list tables are written in the earlier form, with lengths taken
// as pixels at 96 dots per inch, and an information group follows the
// header. A file for other programs leaves that form where they would not
// show the text as it is printed: it carries the space above paragraphs,
// every column of a table has room, and the paragraphs around a table end
// and open as theirs do.
class RTFEarlierDocumentWriter : public RTFDocumentWriter
{
    Q_OBJECT
public:
    explicit RTFEarlierDocumentWriter(QIODevice *device, QObject *parent = nullptr);

    // The creation time the information group names; the local time of
    // writing unless set.
    void setCreationTime(const QDateTime &time) { m_created = time; }

protected:
    void writeListTables() override;
    void writePageSize() override;
    bool writeBlock(const QTextBlock &block, bool collect) override;
    bool writeListItem(QTextList *list, int itemNumber, const QTextBlock &block, bool collect) override;
    bool writeTable(QTextTable *table, bool collect) override;
    QSize pictureGoal(const QTextImageFormat &format, int w, int h) const override;

private:
    void writeInformation();
    void collectBlock(const QTextBlock &block);
    // Whether the paragraph is left out, as the first empty one after a table is.
    bool skipsBlock(const QTextBlock &block);
    // The paragraph's tab stops, indents, alignment and runs.
    void writeParagraphBody(const QTextBlock &block);
    void writeCellParagraph(const QTextBlock &block);
    void writeRowDefinition(QTextTable *table, int row);
    QVector<qint64> columnEdges(QTextTable *table) const;
    void writeCell(QTextTable *table, int row, int column, const QTextTableCell &cell, bool collect);
    void writeTwips(const char *word, double pixels);

    struct TableEntry
    {
        QTextTable *table;
        int cell = 1;
        int row = 1;
        int paragraphs = 0; // paragraphs of the current cell written so far
    };
    QVector<TableEntry> m_tableStack;
    bool m_breakPending = false;
    QDateTime m_created;
};

#endif // RTFEARLIERDOCUMENTWRITER_H
