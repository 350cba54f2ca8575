#ifndef FOLLABELSTATUSDIALOG_H
#define FOLLABELSTATUSDIALOG_H

#include <QDialog>
#include <QPointer>
#include <QSet>

#include <memory>

class FOLProjectModel;
class QListView;
class QModelIndex;
class QAbstractButton;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class FOLLabelStatusDialog;
}

// Edits a project's label and status lists: entries are added, removed,
// renamed, reordered and (labels) recoloured, one entry of each list is
// made the default for new items, and the two fields can be given titles of
// their own. Edits live in the dialog until OK hands them to the project;
// Cancel drops them. The project window keeps one dialog and fills it again
// before every showing.
class FOLLabelStatusDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLLabelStatusDialog(QWidget *parent = nullptr);
    ~FOLLabelStatusDialog() override;

    void setProjectModel(FOLProjectModel *model);
    // Fills both lists and both title fields from the project.
    void populate();
    void showLabelsTab();
    void showStatusTab();

public slots:
    void done(int result) override;
    void currentStatusItemChanged(const QModelIndex &index);
    void currentLabelChanged(const QModelIndex &index);
    void addStatusItem();
    void addLabel();
    void removeStatusItem();
    void removeLabel();
    void setDefaultLabel();
    void setDefaultStatus();

private:
    // One list with its buttons and the IDs handed out in this showing.
    struct List
    {
        QListView *view;
        QStandardItemModel *model;
        QAbstractButton *remove;
        QAbstractButton *makeDefault;
        QSet<int> *IDs;
    };

    QStandardItem *newRow(const QString &title, int ID, bool isDefault) const;
    void addEntry(const List &list, bool withColor);
    void removeEntry(const List &list);
    void setDefaultEntry(const List &list);
    void currentEntryChanged(const List &list, const QModelIndex &index);
    void applyToProject();
    List labelList();
    List statusList();

    std::unique_ptr<Ui::FOLLabelStatusDialog> m_ui;
    QPointer<FOLProjectModel> m_model;
    QStandardItemModel *m_labelModel = nullptr;
    QStandardItemModel *m_statusModel = nullptr;
    // Every ID listed at the last filling plus every ID handed out since, so
    // that a removed entry's ID is not given to a new one in the same showing.
    QSet<int> m_labelIDs;
    QSet<int> m_statusIDs;
};

#endif // FOLLABELSTATUSDIALOG_H
