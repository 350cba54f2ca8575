/*
 * Builds a temporary project on disk and opens a model on it, and offers a document owner for
 * texts that belong to no project. The EditorProject constructor writes the text files first, then
 * builds the binder tree by hand, sets the project up and looks up the indexes for tests to use.
 * The IDs tie these steps together: the text stored under 3 belongs to the binder item made with
 * 3.
 */
#ifndef EDITORPROJECT_H
#define EDITORPROJECT_H

#include "binderitem.h"
#include "foldocumentowner.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QTemporaryDir>

#include <memory>

// A small project on disk for editors to show:
// Draft(0) > Scene(3, text), Screenplay(4, text in script mode), Link(5,
// text with a link to item 3); Research(1); Trash(2).
struct EditorProject
{
    // Members are destroyed in reverse order, so the model goes before the format it points to and
    // before this folder, which holds its path.
    QTemporaryDir folder;
    QString path;
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model;
    QModelIndex draft, scene, screenplay, linking;

    EditorProject()
    {
        path = folder.filePath(QStringLiteral("Novel.folia"));
        store(3, QStringLiteral("It was a dark and stormy night."));
        store(4, QStringLiteral("INT. HOUSE - NIGHT"));
        FOLTextDocument linkText;
        QTextCursor cursor(&linkText);
        cursor.insertText(QStringLiteral("See "));
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(QStringLiteral("3"));
        cursor.insertText(QStringLiteral("the scene"), link);
        // Without the empty format, insertText would carry on in the link's format. The finished
        // text is "See the scene or the web", with links over characters 4 to 12 and 17 to 23.
        cursor.insertText(QStringLiteral(" or "), QTextCharFormat());
        link.setAnchorHref(QStringLiteral("https://example.org/"));
        cursor.insertText(QStringLiteral("the web"), link);
        linkText.setUnchanged(false);
        if (!format.writeDocumentFile(path, 5, &linkText))
            qFatal("could not store the fixture's link text");

        model = std::make_unique<FOLProjectModel>(path, &format);
        auto make = [](int ID, BinderItem *parent, BinderItemType type, const QString &title) {
            auto *item = new BinderItem(ID, parent);
            item->type = type;
            item->title = title;
            return item;
        };
        BinderItem *draftItem =
            make(0, model->rootItem(), BinderItemType::DraftFolder, QStringLiteral("Draft"));
        make(3, draftItem, BinderItemType::Text, QStringLiteral("Scene"));
        make(4, draftItem, BinderItemType::Text, QStringLiteral("Screenplay"))->textMode =
            QStringLiteral("Script");
        make(5, draftItem, BinderItemType::Text, QStringLiteral("Links"));
        make(1, model->rootItem(), BinderItemType::ResearchFolder, QStringLiteral("Research"));
        make(2, model->rootItem(), BinderItemType::TrashFolder, QStringLiteral("Trash"));
        model->setUpProject();
        model->markProjectAsUnmodified();
        // These are plain indexes, not persistent ones: a test that inserts, moves or removes rows
        // has to look them up again.
        draft = model->indexForIdentity(0);
        scene = model->indexForIdentity(3);
        screenplay = model->indexForIdentity(4);
        linking = model->indexForIdentity(5);
    }

    // Needs path to be set. A failed write ends the whole test run through qFatal.
    void store(int ID, const QString &text)
    {
        FOLTextDocument document;
        document.setPlainText(text);
        document.setUnchanged(false);
        if (!format.writeDocumentFile(path, ID, &document))
            qFatal("could not store the fixture's documents");
    }

    // Gives the use count as it stands after this method has released the document it asked for,
    // or -1 when the index has no document.
    int uses(const QModelIndex &index)
    {
        FOLTextDocument *document = model->textDocument(index);
        if (!document)
            return -1;
        model->releaseDocument(document);
        return document->useCount();
    }
};

// A project without a binder for free documents: it takes no notice of their
// changes and offers the spell checker a test gives it.
class StubProject : public FOLDocumentOwner
{
public:
    // Not owned: a test that sets it keeps the checker alive as long as it may be asked for.
    FOLSpellChecker *checker = nullptr;

    void documentContentsChanged(FOLTextDocument *) override {}
    bool save(bool) override { return true; }
    FOLSpellChecker *spellChecker() const override { return checker; }
    QModelIndex indexForDocument(const FOLTextDocument *) const override { return QModelIndex(); }
};

#endif // EDITORPROJECT_H
