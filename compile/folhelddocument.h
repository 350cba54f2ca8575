#ifndef FOLHELDDOCUMENT_H
#define FOLHELDDOCUMENT_H

#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QModelIndex>

// An item's text or notes document, acquired from the project model for as
// long as this lives and given back on every path out, failures included.
class FOLHeldDocument
{
public:
    enum Kind { Text, Notes };

    FOLHeldDocument(FOLProjectModel *model, const QModelIndex &index, Kind kind = Text) : m_model(model)
    {
        // The reader names a document read in part itself.
        const FOLProjectModel::QuietReading quiet(m_model);
        if (m_model)
            m_document = kind == Text ? m_model->textDocument(index) : m_model->notesDocument(index);
    }
    ~FOLHeldDocument()
    {
        if (m_model && m_document)
            m_model->releaseDocument(m_document);
    }
    FOLHeldDocument(const FOLHeldDocument &) = delete;
    FOLHeldDocument &operator=(const FOLHeldDocument &) = delete;

    // Null when the item has no such document.
    FOLTextDocument *get() const { return m_document; }
    explicit operator bool() const { return m_document != nullptr; }

private:
    FOLProjectModel *m_model = nullptr;
    FOLTextDocument *m_document = nullptr;
};

#endif // FOLHELDDOCUMENT_H
