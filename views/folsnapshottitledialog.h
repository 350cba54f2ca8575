#ifndef FOLSNAPSHOTTITLEDIALOG_H
#define FOLSNAPSHOTTITLEDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class FOLSnapshotTitleDialog;
}

class QLineEdit;

// Asks the title of a snapshot about to be taken.
class FOLSnapshotTitleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLSnapshotTitleDialog(QWidget *parent = nullptr);
    ~FOLSnapshotTitleDialog() override;

    QString title() const;
    QLineEdit *lineEdit() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::FOLSnapshotTitleDialog> m_ui;
};

#endif // FOLSNAPSHOTTITLEDIALOG_H
