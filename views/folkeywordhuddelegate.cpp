/*
 * Commits an edited keyword title to the keyword model, stopping to ask when documents carry the
 * keyword. Unchanged titles and unused keywords go straight to the base class; otherwise the
 * answer decides between renaming the keyword and inserting a new one. The in-use test is static,
 * so the keywords panel runs the same one before it deletes.
 */
#include "folkeywordhuddelegate.h"

#include "folkeywordmodel.h"
#include "folprojectmodel.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

FOLKeywordHUDDelegate::FOLKeywordHUDDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void FOLKeywordHUDDelegate::setProjectModel(FOLProjectModel *model)
{
    m_projectModel = model;
}

FOLProjectModel *FOLKeywordHUDDelegate::projectModel() const
{
    return m_projectModel;
}

bool FOLKeywordHUDDelegate::keywordsInUse(const FOLProjectModel *model, const QList<int> &IDs)
{
    // Without a project no keyword counts as in use, so renames and deletions go ahead unasked.
    if (!model)
        return false;
    // One keyword at a time: an item counts when it carries any of them.
    const QModelIndex first = model->index(0, 0);
    for (int ID : IDs) {
        if (!model->indexesWithKeywords(first, {ID}, 1).isEmpty())
            return true;
    }
    return false;
}

void FOLKeywordHUDDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    auto *keywords = qobject_cast<FOLKeywordModel *>(model);
    if (!line || !keywords) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString title = line->text();
    if (keywords->title(index) == title) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The model keeps the keyword's ID in the index's internal id; -1 stands for no keyword.
    const int ID = index.isValid() ? int(index.internalId()) : -1;
    if (!keywordsInUse(m_projectModel, {ID})) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }

    // The editor may be gone once the question is answered: only the title and a
    // persistent index are used from here on.
    const QPersistentModelIndex keyword(index);
    QMessageBox box;
    box.setWindowTitle(tr("Keyword in Use"));
    box.setText(tr("This keyword is in use by documents in the project.  Would you like to update the name "
                   "of this keyword throughout the project?"));
    box.addButton(QMessageBox::Cancel);
    QPushButton *createButton = box.addButton(tr("Create as New Keyword"), QMessageBox::NoRole);
    QPushButton *updateButton = box.addButton(tr("Update Existing Documents"), QMessageBox::YesRole);
    box.setDefaultButton(updateButton);
    box.exec();

    // The box runs its own event loop, so the keyword can be removed while it is open; the typed
    // title is then dropped.
    if (!keyword.isValid())
        return;
    // Cancel matches neither branch and leaves the old title. A new keyword lands just below under
    // the same parent: beside row 2 it is inserted at row 3.
    if (box.clickedButton() == updateButton)
        keywords->setData(keyword, title, Qt::EditRole);
    else if (box.clickedButton() == createButton)
        keywords->insertKeyword(keyword.row() + 1, keyword.parent(), title);
}
