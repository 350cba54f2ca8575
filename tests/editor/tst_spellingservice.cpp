/*
 * Checks that the installed spelling service reaches a document through its owner. A checker made
 * for a project is handed out by a minimal owner, and the document's highlighter must hold that
 * checker once the document is constructed, while a document without an owner gets a highlighter
 * with no checker.
 */
#include "foldocumentowner.h"
#include "foleditorspellingservice.h"
#include "folspellchecker.h"
#include "folspellinghighlighter.h"
#include "foltextdocument.h"

#include <QTest>

class BinderItem;

namespace {

class Owner : public FOLDocumentOwner
{
public:
    FOLSpellChecker *checker = nullptr;

    void documentContentsChanged(FOLTextDocument *) override {}
    bool save(bool) override { return true; }
    FOLSpellChecker *spellChecker() const override { return checker; }
    QModelIndex indexForDocument(const FOLTextDocument *) const override { return QModelIndex(); }
};

// Yields a non-null pointer to a type that is only declared here. It really points to a static
// int, so it may be passed on as an identity but must not be dereferenced.
BinderItem *someItem()
{
    static int placeholder;
    return reinterpret_cast<BinderItem *>(&placeholder);
}

} // namespace

// The editor's spelling, installed as the program installs it, reaches the
// documents and projects below the editor.
class tst_SpellingService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FOLSpellingService::install(&m_service); }
    void cleanupTestCase() { FOLSpellingService::install(nullptr); }
    void documentsFollowTheProjectChecker();

private:
    FOLEditorSpellingService m_service;
};

void tst_SpellingService::documentsFollowTheProjectChecker()
{
    // Declared first and so destroyed last: the checker is its child, and the document declared
    // further down goes while checker and owner still exist.
    QObject project;
    Owner owner;
    owner.checker = FOLSpellingService::instance()->createSpellChecker(&project);
    QCOMPARE(owner.checker->parent(), &project);

    FOLTextDocument document(nullptr, &owner, someItem());
    auto *highlighter = qobject_cast<FOLSpellingHighlighter *>(document.spellingHighlighter());
    QVERIFY(highlighter);
    QCOMPARE(highlighter->spellChecker(), owner.checker);
    QCOMPARE(highlighter->document(), &document);
    QCOMPARE(highlighter->parent(), &document);

    // A free document's highlighter follows no checker.
    FOLTextDocument free;
    auto *freeHighlighter = qobject_cast<FOLSpellingHighlighter *>(free.spellingHighlighter());
    QVERIFY(freeHighlighter);
    QCOMPARE(freeHighlighter->spellChecker(), nullptr);
    QCOMPARE(freeHighlighter->document(), &free);
}

QTEST_MAIN(tst_SpellingService)
#include "tst_spellingservice.moc"
