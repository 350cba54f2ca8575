#pragma once

#include "foltextformat.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

// Lists nested three deep, with the paragraph formats of a novel as the
// editor saves them (a first-line indent) or as compile gives them (a left
// indent of 0 besides). With endsDeepest the text ends with the deepest
// item; otherwise an item back at the first level and a paragraph follow it.
inline void writeNestedLists(QTextDocument *document, bool compiled, bool endsDeepest = false)
{
    document->setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 12));
    QTextBlockFormat format;
    if (compiled)
        format.setProperty(LeftIndentProperty, 0.0);
    format.setTextIndent(36);
    QTextCursor cursor(document);
    cursor.setBlockFormat(format);
    cursor.insertText(QStringLiteral("Plainwords before the lists."));
    QTextList *lists[3] = {};
    QList<QPair<QString, int>> items = {{"Levelzero", 0}, {"Levelone", 1}, {"Leveltwo", 2}};
    if (!endsDeepest)
        items.append({"Backagain", 0});
    for (const auto &item : items) {
        cursor.insertBlock(format);
        cursor.insertText(item.first + QStringLiteral(" item text."));
        if (QTextList *list = lists[item.second]) {
            list->add(cursor.block());
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(item.second == 1 ? QTextListFormat::ListCircle : QTextListFormat::ListDisc);
            listFormat.setIndent(item.second + 1);
            lists[item.second] = cursor.createList(listFormat);
        }
    }
    if (endsDeepest)
        return;
    cursor.insertBlock(format);
    cursor.insertText(QStringLiteral("Plainwords after the lists."));
}
