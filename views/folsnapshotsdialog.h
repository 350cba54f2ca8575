#ifndef FOLSNAPSHOTSDIALOG_H
#define FOLSNAPSHOTSDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class FOLSnapshotsDialog;
}

class FOLSnapshotTable;
class QPushButton;
class QTextBrowser;

// The Snapshots window of an item: its snapshots beside a preview of the selected
// one, to roll back to or delete. Snapshots are taken elsewhere.
class FOLSnapshotsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLSnapshotsDialog(QWidget *parent = nullptr);
    ~FOLSnapshotsDialog() override;

    void setIndex(const QModelIndex &index);

    FOLSnapshotTable *table() const;
    QTextBrowser *preview() const;
    QPushButton *rollBackButton() const;
    QPushButton *deleteButton() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void setButtonTexts();

    std::unique_ptr<Ui::FOLSnapshotsDialog> m_ui;
};

#endif // FOLSNAPSHOTSDIALOG_H
