#ifndef RTFLISTREADER_H
#define RTFLISTREADER_H

#include "rtfcontrolwords.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QTextBlock>
#include <QTextList>
#include <QTextListFormat>
#include <QVector>

class QTextBlockFormat;
class QTextCursor;

// Builds the lists of one RTF read: the list table's definitions and the
// text lists of the paragraphs that name them. RTFDocumentReader hands it
// the list words and asks it where list text goes.
class RtfListReader
{
public:
    // A damaged list table cannot make the reader keep more than this.
    static constexpr int MaxDefinitions = 4096;
    static constexpr int MaxLevels = 9;

    RtfListReader() = default;

    // True from \listtemplateid until the definition's \listid: indents and
    // fonts then belong to the list level, not to a paragraph.
    bool definitionOpen() const { return !m_definitions.isEmpty() && m_definitions.last().inDefinition; }

    // The words of the list table and the list override table, and \ls in
    // the body, which chooses the list of the next list paragraph.
    void handleWord(RtfWord word, qint64 value, bool hasValue);
    // The text of a level's \leveltext group: a bullet level draws its
    // character, which tells a disc from a circle or a square.
    void levelText(const QString &text);
    // \\li inside a level of the list table: where that level's text begins.
    void levelIndent(qint64 twips);
    // Where the text of the list's level begins, in twips, as the list table
    // defines it: an item's left indent counts from there. False when the
    // table does not say, or when the list's items hold their own indents
    // (see Definition::itemIndents).
    bool levelIndentOf(const QTextList *list, qint64 *twips);
    // \li in the paragraph of the current item, after its list words.
    void itemIndentRead();

    // \listtext, \pntext or \ilvl in the body. The paragraph at the cursor
    // (the document's last) becomes a list item; level is the \ilvl
    // number, or -1 for the words without one.
    void beginItem(QTextCursor &cursor, const QTextBlockFormat &groupFormat, int depth, int level);

    // Text of the body: true when it belongs to the current list item.
    bool takesText() const { return m_item.active && m_item.depth >= 1; }
    // The block that text of an item ended in joins the item's list.
    void addToList(const QTextBlock &block);

    void paragraphBreak();
    // A flush with nothing pending ends the list once its paragraph ended.
    void flushed();
    bool hasItem() const { return m_item.active; }

private:
    struct Definition
    {
        bool inDefinition = true;
        qint64 templateId = 0;
        qint64 listId = 0;
        QTextListFormat::Style style = QTextListFormat::ListDisc;
        QVector<QTextListFormat::Style> levelStyles;
        QHash<int, qint64> levelIndents; // twips, by level
        int levelCount = 0;              // \listlevel groups met so far
        // How the items' left indents are meant. Lists written before their
        // items stood at their level hold each item's own indent, counted
        // from the page: the items give it both before their list words and
        // again after them. Other lists count it from the item's level. The
        // first item that gives a left indent decides.
        enum class ItemIndents { Unknown, FromLevel, Own } itemIndents = ItemIndents::Unknown;
    };

    struct Item
    {
        bool active = false;
        int depth = 0;
        bool paragraphEnded = false;
        int level = 0;
        QTextBlock block;
        int definition = -1; // the current list when the item began
        bool named = false;  // chosen by \ls, so items of it form one list
        qint64 number = 0;   // the \ls number
        QPointer<QTextList> list;
        bool indentBefore = false; // the paragraph had a left indent before its list words
        bool indentAfter = false;  // and one after them
    };

    struct LevelIndent
    {
        int definition = -1;
        qint64 twips = 0;
    };

    QTextListFormat formatOf(int definition, int level) const;
    void selectList(qint64 number);
    void bind();

    QVector<Definition> m_definitions;
    // \ls numbers of the list override table to the \listid they name.
    QHash<qint64, qint64> m_overrides;
    qint64 m_overrideListId = 0;
    bool m_inOverride = false;
    int m_current = 0;
    bool m_currentNamed = false;
    qint64 m_currentNumber = 0;
    Item m_item;
    // The text list made for each \ls number and level, so that the items of
    // one list stay one list across the paragraphs between them. Another
    // number is another list, which counts from its start.
    QHash<QPair<qint64, int>, QPointer<QTextList>> m_lists;
    // The indent of the level each text list was made for, where the list
    // table gives one.
    QHash<const QTextList *, LevelIndent> m_levelIndents;
};

#endif // RTFLISTREADER_H
