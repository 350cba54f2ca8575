/*
 * Loads and stores a page of check boxes through one table that pairs each box with its option.
 * Reading and writing both hand that table to the base class, so the two directions can't drift
 * apart.
 */
#include "folautocorrectionsettings.h"

#include "ui_folautocorrectionsettings.h"

#include <QEvent>

FOLAutoCorrectionSettings::FOLAutoCorrectionSettings(QWidget *parent)
    : FOLPreferencesPane(parent), m_ui(std::make_unique<Ui::FOLAutoCorrectionSettings>())
{
    // Must come first: it creates the widgets that the connection and the hide calls below
    // dereference.
    m_ui->setupUi(this);
    // Correcting needs checking; the box keeps its state while greyed out.
    connect(m_ui->checkSpelling, &QCheckBox::toggled, m_ui->correctSpelling, &QWidget::setEnabled);
    // Not offered yet; their options are still read and written.
    m_ui->superscriptOrdinals->hide();
    m_ui->detectWebAddresses->hide();
    m_ui->detectFolianterLinks->hide();
}

// Defined here, where the Ui class is complete; the header only forward-declares it, and
// unique_ptr can't delete an incomplete type.
FOLAutoCorrectionSettings::~FOLAutoCorrectionSettings() = default;

// A box without a row here is neither read nor written by this page.
QList<FOLPreferencesPane::CheckBoxBinding> FOLAutoCorrectionSettings::bindings() const
{
    return {
        {m_ui->checkSpelling, FOLSettings::CheckSpellingInNewProjects},
        {m_ui->correctSpelling, FOLSettings::CorrectSpelling},
        {m_ui->capitalizeI, FOLSettings::CapitalizeI},
        {m_ui->capitalizeSentences, FOLSettings::CapitalizeSentences},
        {m_ui->smartQuotes, FOLSettings::SmartQuotes},
        {m_ui->emDash, FOLSettings::EmDash},
        {m_ui->ellipses, FOLSettings::Ellipses},
        {m_ui->disableInScriptMode, FOLSettings::DisableInScriptMode},
        {m_ui->superscriptOrdinals, FOLSettings::SuperscriptOrdinals},
        {m_ui->detectWebAddresses, FOLSettings::WebAddress},
        {m_ui->detectFolianterLinks, FOLSettings::FolianterLinks},
    };
}

void FOLAutoCorrectionSettings::readSettings(FOLOptions *store)
{
    readCheckBoxes(bindings(), store);
}

void FOLAutoCorrectionSettings::writeSettings(FOLOptions *store)
{
    writeCheckBoxes(bindings(), store);
}

void FOLAutoCorrectionSettings::changeEvent(QEvent *event)
{
    FOLPreferencesPane::changeEvent(event);
    // Texts set at construction don't follow a language switch by themselves; setting them again
    // leaves the ticks alone.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
