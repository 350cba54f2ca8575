#ifndef BINDERFIXTURE_H
#define BINDERFIXTURE_H

#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A small project in a temporary folder, its items made straight into the
// tree as the file reader makes them:
//
//   Draft(0) > Chapter(10) > Scene 11 .. Scene 16
//              Loose(17)
//   Research(1) > Photo(20, image), Clippings(21) > Cutting(22)
//   Trash(2) > Old(30) > Older(31)
//
// Items 11, 12 and 31 have a stored text. A model tester watches every
// change for the item model's rules.
struct BinderFixture
{
    QTemporaryDir folder;
    QString path;
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit BinderFixture(QObject *parent = nullptr)
    {
        path = folder.filePath("Novel.folia");
        for (int ID : {11, 12, 31})
            storeText(ID, QStringLiteral("Text of %1.").arg(ID));
        model = std::make_unique<FOLProjectModel>(path, &format, parent);
        BinderItem *root = model->rootItem();
        BinderItem *draft = make(0, root, BinderItemType::DraftFolder, "Draft");
        BinderItem *chapter = make(10, draft, BinderItemType::Folder, "Chapter");
        for (int ID = 11; ID <= 16; ++ID)
            make(ID, chapter, BinderItemType::Text, QStringLiteral("Scene %1").arg(ID));
        make(17, draft, BinderItemType::Text, "Loose");
        BinderItem *research = make(1, root, BinderItemType::ResearchFolder, "Research");
        make(20, research, BinderItemType::Image, "Photo");
        BinderItem *clippings = make(21, research, BinderItemType::Folder, "Clippings");
        make(22, clippings, BinderItemType::Text, "Cutting");
        BinderItem *trash = make(2, root, BinderItemType::TrashFolder, "Trash");
        BinderItem *old = make(30, trash, BinderItemType::Folder, "Old");
        make(31, old, BinderItemType::Text, "Older");
        model->setUpProject();
        model->markProjectAsUnmodified();
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    static BinderItem *make(int ID, BinderItem *parent, BinderItemType type, const QString &title)
    {
        auto *item = new BinderItem(ID, parent);
        item->type = type;
        item->title = title;
        return item;
    }

    QModelIndex at(int ID) const { return ID == -1 ? QModelIndex() : model->indexForIdentity(ID); }
    BinderItem *item(int ID) const { return model->itemForIndex(at(ID)); }

    void storeText(int ID, const QString &text)
    {
        FOLTextDocument document;
        document.setKind(FOLTextDocument::MainText);
        document.setPlainText(text);
        document.setUnchanged(false);
        if (!format.writeDocumentFile(path, ID, &document))
            qFatal("could not store the fixture's text");
    }
    // The stored text of an item, or "<no file>".
    QString storedText(int ID)
    {
        if (!QFile::exists(docsPathOf(path).filePath(documentFileName(ID, FOLTextDocument::MainText))))
            return QStringLiteral("<no file>");
        FOLTextDocument document;
        document.setKind(FOLTextDocument::MainText);
        format.readDocumentFile(path, ID, &document);
        return document.toPlainText();
    }

    // The tree as text: "0(10(11 12) 17) 1 2", IDs in binder order with
    // each item's children in brackets.
    QString tree(const QModelIndex &parent = QModelIndex()) const
    {
        QStringList parts;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            QString part = QString::number(model->identity(child));
            if (model->rowCount(child) > 0)
                part += QLatin1Char('(') + tree(child) + QLatin1Char(')');
            parts << part;
        }
        return parts.join(QLatin1Char(' '));
    }
};

#endif // BINDERFIXTURE_H
