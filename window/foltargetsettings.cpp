/*
 * Passes a target's count and type into the form's widgets and reads them back from there, keeping
 * no copy.
 */
#include "foltargetsettings.h"

#include "ui_foltargetsettings.h"

#include <QEvent>

FOLTargetSettings::FOLTargetSettings(QWidget *parent) : QDialog(parent), m_ui(new Ui::FOLTargetSettings)
{
    m_ui->setupUi(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it.
FOLTargetSettings::~FOLTargetSettings() = default;

void FOLTargetSettings::setTarget(int count, int type)
{
    m_ui->targetCount->setValue(count);
    // Any nonzero type selects entry 1, so 5 reads back as 1.
    m_ui->targetType->setCurrentIndex(type != 0 ? 1 : 0);
}

int FOLTargetSettings::targetCount() const
{
    return m_ui->targetCount->value();
}

int FOLTargetSettings::targetType() const
{
    return m_ui->targetType->currentIndex() == 1 ? 1 : 0;
}

void FOLTargetSettings::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
