#ifndef FOLDOCUMENTOWNER_H
#define FOLDOCUMENTOWNER_H

#include <QModelIndex>
#include <QSet>

class FOLSpellChecker;
class FOLTextDocument;

// What an item's text document needs of the project it belongs to. The
// project model implements it; documents hold a pointer to it.
//
// When the owner goes, its documents forget it before any of them is
// destroyed, so that a document that outlives its owner's derived part never
// calls back into it.
class FOLDocumentOwner
{
public:
    virtual ~FOLDocumentOwner();

    // The document became modified; it resets its modified state afterwards.
    virtual void documentContentsChanged(FOLTextDocument *document) = 0;
    // Saves the project; force saves even when nothing is marked modified.
    virtual bool save(bool force) = 0;
    // The project's spell checker, or null.
    virtual FOLSpellChecker *spellChecker() const = 0;
    // Where the document's item stands in the owner's item model; invalid
    // when it is not there (any more).
    virtual QModelIndex indexForDocument(const FOLTextDocument *document) const = 0;

protected:
    FOLDocumentOwner() = default;

private:
    friend class FOLTextDocument;
    QSet<FOLTextDocument *> m_documents;
};

#endif // FOLDOCUMENTOWNER_H
