#ifndef VIEWSTESTHELPERS_H
#define VIEWSTESTHELPERS_H

#include "folprojectmodel.h"

#include <QApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <memory>

// A small project made the way the file reader makes one:
// Draft(0) > [Chapter(10) > [Scene A(11), Scene B(12)], Loose(13)]
// Research(1) > [Photo(20)]
// Trash(2) > [Old(30)]
inline std::unique_ptr<FOLProjectModel>
makeViewsTestProject(const QString &path = QStringLiteral("/tmp/Novel.folia"))
{
    auto model = std::make_unique<FOLProjectModel>(path, nullptr);
    auto make = [](int ID, BinderItem *parent, BinderItemType type, const QString &title) {
        auto *item = new BinderItem(ID, parent);
        item->type = type;
        item->title = title;
        return item;
    };
    BinderItem *draft = make(0, model->rootItem(), BinderItemType::DraftFolder, "Draft");
    BinderItem *chapter = make(10, draft, BinderItemType::Folder, "Chapter");
    make(11, chapter, BinderItemType::Text, "Scene A");
    make(12, chapter, BinderItemType::Text, "Scene B");
    make(13, draft, BinderItemType::Text, "Loose");
    BinderItem *research = make(1, model->rootItem(), BinderItemType::ResearchFolder, "Research");
    make(20, research, BinderItemType::Image, "Photo");
    BinderItem *trash = make(2, model->rootItem(), BinderItemType::TrashFolder, "Trash");
    make(30, trash, BinderItemType::Text, "Old");
    model->setUpProject();
    return model;
}

inline FOLReference external(const QString &title, const QUrl &url)
{
    FOLReference reference;
    reference.title = title;
    reference.setUrl(url);
    return reference;
}

inline FOLReference internal(const QString &title, int ID)
{
    FOLReference reference;
    reference.title = title;
    reference.setInternalId(ID);
    return reference;
}

// Binder items as the binder drags them: the project path, then each item ID.
inline QMimeData *binderDragData(const QString &projectPath, const QList<qint32> &IDs)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << projectPath;
    for (qint32 ID : IDs)
        stream << ID;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/folianter.node"), bytes);
    return data;
}

// Drops the data on a widget the way a drag does: the widget must take the drag when
// it enters before it may take the drop. Whether the drop was taken.
inline bool dropOnWidget(QWidget *widget, const QPoint &position, const QMimeData *data,
                         Qt::DropActions possible, Qt::DropAction proposed)
{
    QDragEnterEvent enter(position, possible, data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(position, possible, data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(position, possible, data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(proposed);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

#endif // VIEWSTESTHELPERS_H
