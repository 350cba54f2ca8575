/*
 * Shows a page of check boxes and moves their states to and from the options store through a
 * single table, which reading and writing both hand to helpers of the base class.
 */
#include "folnavigationsettings.h"

#include "ui_folnavigationsettings.h"

#include <QEvent>

FOLNavigationSettings::FOLNavigationSettings(QWidget *parent)
    : FOLPreferencesPane(parent), m_ui(std::make_unique<Ui::FOLNavigationSettings>())
{
    m_ui->setupUi(this);
    // Not offered yet; their options are still read and written.
    m_ui->collapseOutlineItems->hide();
    m_ui->clickedInAlternate->setEnabled(false);
    m_ui->newInAlternate->setEnabled(false);
}

FOLNavigationSettings::~FOLNavigationSettings() = default;

// Ties each check box to its option. A new box on the page needs a row here, or it is neither read
// nor written; hidden and disabled boxes are listed too, so their options pass through unchanged
// by the writer.
QList<FOLPreferencesPane::CheckBoxBinding> FOLNavigationSettings::bindings() const
{
    return {
        {m_ui->collectionAsFolders, FOLSettings::CollectionsAsFolders},
        {m_ui->enclosingInFoliations, FOLSettings::IncludeEnclosingGroup},
        {m_ui->allInSearchResults, FOLSettings::OpenAllInEditorInSearchResults},
        {m_ui->collapseOutlineItems, FOLSettings::CollapseAutoExpandedOutlineItems},
        {m_ui->returnEndsEdit, FOLSettings::ReturnEndsEditingSynopsis},
        {m_ui->returnCreatesItem, FOLSettings::ReturnCreatesNewItem},
        {m_ui->clickedInAlternate, FOLSettings::OpenLinksInAlternate},
        {m_ui->newInAlternate, FOLSettings::OpenNewLinksInAlternateEditor},
    };
}

void FOLNavigationSettings::readSettings(FOLOptions *store)
{
    readCheckBoxes(bindings(), store);
}

void FOLNavigationSettings::writeSettings(FOLOptions *store)
{
    writeCheckBoxes(bindings(), store);
}

void FOLNavigationSettings::changeEvent(QEvent *event)
{
    FOLPreferencesPane::changeEvent(event);
    // Only the form's texts are set again; ticks not yet written stay as they are.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
