/*
 * Shows a generated form as a dialog and reads the title straight from its line edit, so title()
 * gives whatever stands there at that moment, untrimmed and possibly empty.
 */
#include "folsnapshottitledialog.h"
#include "ui_folsnapshottitledialog.h"

#include <QEvent>

FOLSnapshotTitleDialog::FOLSnapshotTitleDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLSnapshotTitleDialog>())
{
    m_ui->setupUi(this);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
FOLSnapshotTitleDialog::~FOLSnapshotTitleDialog() = default;

QString FOLSnapshotTitleDialog::title() const
{
    return m_ui->lineEdit->text();
}

QLineEdit *FOLSnapshotTitleDialog::lineEdit() const
{
    return m_ui->lineEdit;
}

void FOLSnapshotTitleDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
