#ifndef TYPINGINTOPROJECTS_H
#define TYPINGINTOPROJECTS_H

#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QTextCursor>
#include <QTextDocument>

// What a writer types, as the tests of two programs on one project type it.

// Words typed at the end of a text.
inline void typeAtEnd(QTextDocument *document, const QString &text)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// Words typed at the end of the first scene of a new project (item 3).
inline void typeInScene(FOLProjectModel *model, const QString &text)
{
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
    typeAtEnd(document, text);
    model->releaseDocument(document);
}

#endif // TYPINGINTOPROJECTS_H
