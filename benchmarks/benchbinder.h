#ifndef BENCHBINDER_H
#define BENCHBINDER_H

#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <cmath>

// Fills the Draft of a set-up model with about `wanted` items, three levels
// deep (parts, chapters, scenes), each with a short text and a target.
// Answers the number made; lastText, when given, becomes the last scene.
inline int fillDraft(FOLProjectModel &model, int wanted, QModelIndex *lastText = nullptr)
{
    const int fanOut = int(std::ceil(std::cbrt(double(wanted))));
    const QModelIndex draft = model.draftFolderIndex();
    int made = 0;
    auto addChildren = [&](const QModelIndex &parent, int count, BinderItemType type) {
        count = qMin(count, wanted - made);
        if (count <= 0 || !model.insertRows(model.rowCount(parent), count, parent))
            return;
        for (int row = model.rowCount(parent) - count; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            model.setType(index, type);
            model.setTargetCount(index, 100 + made % 900);
            FOLTextDocument *text = model.textDocument(index);
            text->setPlainText(QStringLiteral("Some words of item %1, ").arg(made).repeated(1 + made % 7));
            model.releaseDocument(text);
            if (type == BinderItemType::Text && lastText)
                *lastText = index;
            ++made;
        }
    };
    addChildren(draft, fanOut, BinderItemType::Folder);
    for (int part = 0; part < model.rowCount(draft) && made < wanted; ++part) {
        const QModelIndex partIndex = model.index(part, 0, draft);
        addChildren(partIndex, fanOut, BinderItemType::Folder);
        for (int chapter = 0; chapter < model.rowCount(partIndex) && made < wanted; ++chapter)
            addChildren(model.index(chapter, 0, partIndex), fanOut, BinderItemType::Text);
    }
    return made;
}

#endif // BENCHBINDER_H
