#ifndef INTERNALLINK_H
#define INTERNALLINK_H

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

// Makes characters start to end of the document a link to the item.
inline void setInternalLink(QTextDocument *document, int start, int end, int itemId)
{
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QString::number(itemId));
    cursor.mergeCharFormat(link);
}

#endif // INTERNALLINK_H
