/*
 * Gives compile tests a small binder project, on disk and in memory. add() and text() only collect
 * entries, which can still be changed through the reference they return; open() stores their
 * texts, then builds the model and one BinderItem for each entry. The order counts: at() and
 * draftItems() read the model, which exists only after open(), and an entry added after that is
 * not taken up.
 */
#ifndef COMPILEPROJECT_H
#define COMPILEPROJECT_H

#include "folcompilecontentmodel.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QList>
#include <QTemporaryDir>
#include <QTextCursor>

#include <functional>
#include <memory>

// A small project in a temporary folder for compiling. Items are described
// first, each with its texts; open() writes the texts as the project's own
// files and builds the binder as a project file is read:
//
//   Draft(0) > the added items, Research(1), Trash(2)
struct CompileProject
{
    using Filler = std::function<void(QTextDocument *)>;
    struct Entry
    {
        // open() gives 0, 1 and 2 to the three folders, so added items need other numbers. The
        // parent's default of 0 puts an item directly into the Draft.
        int ID = -1;
        int parentID = 0;
        BinderItemType type = BinderItemType::Text;
        QString title;
        Filler text;
        Filler notes;
        QString synopsis;
        bool include = true;
        bool pageBreakBefore = false;
        bool asIs = false;
    };

    // Members are destroyed in reverse order: the model goes before the format it points to, and
    // the folder is removed from disk last.
    QTemporaryDir folder;
    QString path;
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model;
    QList<Entry> entries;

    CompileProject() { path = folder.filePath(QStringLiteral("Novel.folia")); }

    static Filler plain(const QString &text)
    {
        return [text](QTextDocument *document) { document->setPlainText(text); };
    }
    static Filler html(const QString &text)
    {
        return [text](QTextDocument *document) { document->setHtml(text); };
    }

    // Set the entry's other fields through the reference at once, before another add() changes the
    // list.
    Entry &add(int ID, int parentID, BinderItemType type, const QString &title, Filler text = Filler())
    {
        Entry entry;
        entry.ID = ID;
        entry.parentID = parentID;
        entry.type = type;
        entry.title = title;
        entry.text = std::move(text);
        entries.append(entry);
        return entries.last();
    }
    Entry &text(int ID, const QString &title, const QString &body, int parentID = 0)
    {
        // An empty body becomes an empty Filler, so open() stores no main text for the item.
        return add(ID, parentID, BinderItemType::Text, title, body.isEmpty() ? Filler() : plain(body));
    }

    bool store(int ID, int kind, const Filler &fill)
    {
        FOLTextDocument document;
        document.setKind(kind);
        fill(&document);
        document.setUnchanged(false);
        return format.writeDocumentFile(path, ID, &document);
    }

    void open()
    {
        // A text that cannot be stored ends the program, so a broken fixture is not mistaken for a
        // wrong compile.
        for (const Entry &entry : qAsConst(entries)) {
            if ((entry.text && !store(entry.ID, FOLTextDocument::MainText, entry.text)) ||
                (entry.notes && !store(entry.ID, FOLTextDocument::Notes, entry.notes)) ||
                (!entry.synopsis.isEmpty() &&
                 !store(entry.ID, FOLTextDocument::Synopsis, plain(entry.synopsis))))
                qFatal("could not store the fixture's documents");
        }
        model = std::make_unique<FOLProjectModel>(path, &format);
        QHash<int, BinderItem *> items;
        items[0] = make(0, model->rootItem(), BinderItemType::DraftFolder, QStringLiteral("Draft"));
        items[1] = make(1, model->rootItem(), BinderItemType::ResearchFolder, QStringLiteral("Research"));
        items[2] = make(2, model->rootItem(), BinderItemType::TrashFolder, QStringLiteral("Trash"));
        for (const Entry &entry : qAsConst(entries)) {
            // Entries are taken in the order they were added. A parent not made yet is looked up
            // as null, and make() then stops the program.
            BinderItem *item = make(entry.ID, items.value(entry.parentID), entry.type, entry.title);
            item->includeInCompile = entry.include;
            item->breakBeforeParagraph = entry.pageBreakBefore;
            item->compileAsIs = entry.asIs;
            items[entry.ID] = item;
        }
        model->setUpProject();
        model->markProjectAsUnmodified();
    }

    static BinderItem *make(int ID, BinderItem *parent, BinderItemType type, const QString &title)
    {
        if (!parent)
            qFatal("the fixture's parent comes after its child");
        auto *item = new BinderItem(ID, parent);
        item->type = type;
        item->title = title;
        return item;
    }

    QModelIndex at(int ID) const { return model->indexForIdentity(ID); }

    // The Draft's items in binder order, as the Contents page lists them.
    QModelIndexList draftItems() const
    {
        FOLCompileContentModel rows;
        rows.setRoot(model->draftFolderIndex());
        return rows.compileItems(FOLCompileContentModel::AllDocuments);
    }
};

#endif // COMPILEPROJECT_H
