/*
 * Runs a small name prompt whose OK button follows the line edit, so the dialog can be accepted
 * only while something is typed. Calling clear() between two uses empties the edit and, through
 * textChanged, disables OK again.
 */
#include "folsavecompilesettings.h"

#include "folcompilepresets.h"
#include "folfilenames.h"
#include "ui_folsavecompilesettings.h"

#include <QEvent>
#include <QPushButton>
#include <QStandardPaths>

FOLSaveCompileSettings::FOLSaveCompileSettings(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLSaveCompileSettings>())
{
    m_ui->setupUi(this);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A preset without a name would be saved as a hidden file that no list shows.
    QPushButton *ok = m_ui->buttonBox->button(QDialogButtonBox::Ok);
    // The signal below reports only later edits, so the state for the empty edit is set by hand.
    ok->setEnabled(false);
    connect(m_ui->lineEdit, &QLineEdit::textChanged, ok,
            [ok](const QString &text) { ok->setEnabled(!text.isEmpty()); });
    updateTexts();
}

FOLSaveCompileSettings::~FOLSaveCompileSettings() = default;

QString FOLSaveCompileSettings::name() const
{
    return safeFileName(m_ui->lineEdit->text());
}

void FOLSaveCompileSettings::clear()
{
    m_ui->lineEdit->clear();
}

void FOLSaveCompileSettings::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // This must follow retranslateUi(), which cannot know the folder filled into the label at
        // run time.
        updateTexts();
    }
    QDialog::changeEvent(event);
}

void FOLSaveCompileSettings::updateTexts()
{
    // Both values go in with one arg() call, so a folder name containing "%2" is not taken for a
    // placeholder.
    m_ui->detailsLabel->setText(tr("These settings will be saved in the %1 folder\nat %2.")
                                    .arg(QStandardPaths::displayName(QStandardPaths::AppLocalDataLocation),
                                         FOLCompilePresets::userFolder()));
}
