#ifndef VIEWERPROJECT_H
#define VIEWERPROJECT_H

// A project in a temporary folder for the viewer tests: research items of any
// type whose files lie where the project keeps imported files
// (Files/Docs/<ID>.<extension>).

#include "binderitem.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ViewerProject
{
public:
    ViewerProject()
    {
        m_model =
            std::make_unique<FOLProjectModel>(m_dir.filePath(QStringLiteral("Research.folia")), &m_format);
        m_model->setUpProject();
    }

    FOLProjectModel *model() const { return m_model.get(); }

    // A new item at the end of the Research folder with that file extension
    // (none when empty); its file holds the contents unless they are null.
    QModelIndex add(BinderItemType type, const QString &extension, const QByteArray &contents = QByteArray())
    {
        const QModelIndex research = m_model->researchFolderIndex();
        const int row = m_model->rowCount(research);
        if (!m_model->insertRows(row, 1, research))
            return QModelIndex();
        const QModelIndex index = m_model->index(row, 0, research);
        m_model->setType(index, type);
        m_model->itemForIndex(index)->fileExtension = extension;
        if (!contents.isNull())
            write(index, contents);
        return index;
    }

    // The same with a copy of a file as the item's file.
    QModelIndex addCopy(BinderItemType type, const QString &extension, const QString &source)
    {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return QModelIndex();
        return add(type, extension, file.readAll());
    }

    QString filePath(const QModelIndex &index) const { return m_model->fileUrl(index).toLocalFile(); }

    bool write(const QModelIndex &index, const QByteArray &contents) const
    {
        QFile file(filePath(index));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

private:
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLProjectModel> m_model;
};

#endif // VIEWERPROJECT_H
