#include "folpreferencesdialog.h"

#include "ui_folpreferencesdialog.h"

FOLPreferencesDialog::FOLPreferencesDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLPreferencesDialog>())
{
    m_ui->setupUi(this);
}

FOLPreferencesDialog::~FOLPreferencesDialog() = default;
