/*
 * Builds a complete small project in code and opens a proxy onto it, so that a view test starts
 * from known items, labels and files. The constructor does all the work in a fixed order: the item
 * tree, the project set-up, the label and status lists, what single items carry, the picture on
 * disk, and last the proxy. Tests then name an item by its number: at() finds it in the model, and
 * row() carries that index over to the proxy.
 */
#ifndef CARDVIEWSPROJECT_H
#define CARDVIEWSPROJECT_H

// A project in a temporary folder for the corkboard and outliner tests:
//
//   Draft(0) > Chapter(10, folder) > Scene A(11), Part(14, folder) > Scene C(15)
//              Scene B(12, label "Concept" red, status "First Draft")
//              Loose(13)
//   Research(1) > Photo(20, image: red left half, blue right half), Clippings(21)
//   Trash(2)
//
// Scene A and Scene B have synopses; a proxy model shows the Draft's children.

#include "binderitem.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

class CardViewsProject
{
public:
    CardViewsProject()
    {
        m_model = std::make_unique<FOLProjectModel>(m_dir.filePath(QStringLiteral("Novel.folia")), &m_format);
        BinderItem *root = m_model->rootItem();
        BinderItem *draft = make(0, root, BinderItemType::DraftFolder, "Draft");
        BinderItem *chapter = make(10, draft, BinderItemType::Folder, "Chapter");
        make(11, chapter, BinderItemType::Text, "Scene A");
        BinderItem *part = make(14, chapter, BinderItemType::Folder, "Part");
        make(15, part, BinderItemType::Text, "Scene C");
        make(12, draft, BinderItemType::Text, "Scene B");
        make(13, draft, BinderItemType::Text, "Loose");
        BinderItem *research = make(1, root, BinderItemType::ResearchFolder, "Research");
        BinderItem *photo = make(20, research, BinderItemType::Image, "Photo");
        photo->fileExtension = QStringLiteral("png");
        make(21, research, BinderItemType::Text, "Clippings");
        make(2, root, BinderItemType::TrashFolder, "Trash");
        m_model->setUpProject();
        m_model->setLabels({Label(-1, QStringLiteral("No Label"), QColor()),
                            Label(0, QStringLiteral("Concept"), QColor(220, 0, 0)),
                            Label(1, QStringLiteral("Chapter"), QColor(0, 0, 220))});
        m_model->setStatusItems({Status(-1, QStringLiteral("No Status")), Status(0, QStringLiteral("To Do")),
                                 Status(1, QStringLiteral("First Draft"))});
        // These are IDs, not places in the lists above: label 0 is "Concept" although "No Label"
        // with ID -1 stands first, and status 1 is "First Draft".
        m_model->setLabelID(at(12), 0);
        m_model->setStatusID(at(12), 1);
        m_model->setSynopsis(at(11), QStringLiteral("The storm breaks over the harbour."));
        m_model->setSynopsis(at(12), QStringLiteral("Anna finds the letter."));

        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The painter is a temporary that ends with this statement, so the picture is finished and
        // free before it is saved.
        QPainter(&picture).fillRect(0, 0, 100, 100, Qt::red);
        // QImage::save creates no folders, so the picture's folder has to exist first.
        QDir().mkpath(QFileInfo(m_model->fileUrl(at(20)).toLocalFile()).absolutePath());
        picture.save(m_model->fileUrl(at(20)).toLocalFile(), "PNG");
        // Comes after the edits above, so that a test can tell its own changes from those of the
        // set-up.
        m_model->markProjectAsUnmodified();

        m_proxy.setSourceModel(m_model.get());
        // The root is an index of the source model, so that model has to be set first.
        m_proxy.setSourceRoot(m_model->indexForIdentity(0));
    }

    FOLProjectModel *model() const { return m_model.get(); }
    FOLProjectProxyModel *proxy() { return &m_proxy; }
    QModelIndex at(int ID) const { return m_model->indexForIdentity(ID); }
    // The item's row in the proxy (column 0 unless asked).
    QModelIndex row(int ID, int column = 0) const
    {
        // An item the proxy does not map gives an invalid index here, which is returned as such
        // for every column.
        const QModelIndex shown = m_proxy.mapFromSource(at(ID));
        return shown.isValid() ? shown.sibling(shown.row(), column) : QModelIndex();
    }
    QString folder() const { return m_dir.path(); }

private:
    static BinderItem *make(int ID, BinderItem *parent, BinderItemType type, const char *title)
    {
        auto *item = new BinderItem(ID, parent);
        item->type = type;
        item->title = QString::fromUtf8(title);
        return item;
    }

    // Members are destroyed from the last to the first: the proxy goes before the model it shows,
    // the model before the format it was given, and the folder is removed at the end.
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLProjectModel> m_model;
    FOLProjectProxyModel m_proxy;
};

#endif // CARDVIEWSPROJECT_H
