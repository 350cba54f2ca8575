/*
 * Detaches the registered documents, walking a copy because setModel() removes entries from
 * m_documents.
 */
#include "foldocumentowner.h"

#include "foltextdocument.h"

FOLDocumentOwner::~FOLDocumentOwner()
{
    const QSet<FOLTextDocument *> documents = m_documents;
    for (FOLTextDocument *document : documents)
        document->setModel(nullptr);
}
