/*
 * Carries startup, saving, import and text separator settings between the option store and the
 * page. Check boxes go through two binding lists that reading and writing share, so a box added to
 * a list is handled in both directions. Separators live in a table model, filled by readSettings
 * and read back row by row in writeSettings.
 */
#include "folgeneralsettings.h"

#include "foloptions.h"
#include "foltextseparatordelegate.h"
#include "foltextseparatormodel.h"
#include "ui_folgeneralsettings.h"

#include <QEvent>
#include <QHeaderView>

FOLGeneralSettings::FOLGeneralSettings(QWidget *parent)
    : FOLPreferencesPane(parent), m_ui(std::make_unique<Ui::FOLGeneralSettings>())
{
    m_ui->setupUi(this);
    m_separators = new FOLTextSeparatorModel(m_ui->separatorTableView);
    m_ui->separatorTableView->setModel(m_separators);
    m_ui->separatorTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->separatorTableView->horizontalHeader()->hide();
    // A view does not take ownership of its delegate, so the page is made its parent.
    m_ui->separatorTableView->setItemDelegate(new FOLTextSeparatorDelegate(this));

    // Not offered yet; the bound ones are still read and written.
    m_ui->manageBCGroup->hide();
    m_ui->enableCMSCompatibility->hide();
    m_ui->checkForUpdates->hide();
    m_ui->separatorsGroup->hide();
}

FOLGeneralSettings::~FOLGeneralSettings() = default;

// Pairs each check box with its setting key. The list is built from m_ui on each call, so it can
// be used only after setupUi.
QList<FOLPreferencesPane::CheckBoxBinding> FOLGeneralSettings::startupBindings() const
{
    return {
        {m_ui->openRecentOnLaunch, FOLSettings::OpenRecentProjects},
        {m_ui->showStartPanel, FOLSettings::ShowStartPanel},
        {m_ui->checkForUpdates, FOLSettings::CheckForUpdates},
    };
}

QList<FOLPreferencesPane::CheckBoxBinding> FOLGeneralSettings::savingAndImportBindings() const
{
    return {
        {m_ui->nameUntitledDocumentsOnSave, FOLSettings::RenameUntitledOnSave},
        {m_ui->convertHtml, FOLSettings::ConvertHTMLToText},
        {m_ui->showImportWarning, FOLSettings::ShowImportWarning},
    };
}

void FOLGeneralSettings::readSettings(FOLOptions *store)
{
    readCheckBoxes(startupBindings(), store);
    m_ui->saveAfterNSeconds->setValue(store->intValue(FOLSettings::SaveInterval));
    readCheckBoxes(savingAndImportBindings(), store);

    // The context comes from the row's own cell rather than the row number, so the order of rows
    // in the model does not matter. The type is cast straight between the two enums, so their
    // numbers must agree.
    for (int row = 0; row < m_separators->rowCount(); ++row) {
        const auto context = FOLOptions::SeparatorContext(
            m_separators->index(row, FOLTextSeparatorModel::ContextColumn).data(Qt::EditRole).toInt());
        m_separators->setSeparatorType(context, FOLTextSeparatorModel::Type(store->separatorType(context)));
        m_separators->setCustomText(context, store->customSeparator(context));
    }
}

void FOLGeneralSettings::writeSettings(FOLOptions *store)
{
    writeCheckBoxes(startupBindings(), store);
    store->setInt(FOLSettings::SaveInterval, m_ui->saveAfterNSeconds->value());
    writeCheckBoxes(savingAndImportBindings(), store);

    for (int row = 0; row < m_separators->rowCount(); ++row) {
        // Reads the edit value of a cell in this row, which gives the raw enum numbers that the
        // casts below need rather than display text.
        const auto cell = [this, row](int column) {
            return m_separators->index(row, column).data(Qt::EditRole);
        };
        store->setSeparator(FOLOptions::SeparatorContext(cell(FOLTextSeparatorModel::ContextColumn).toInt()),
                            FOLOptions::SeparatorType(cell(FOLTextSeparatorModel::TypeColumn).toInt()),
                            cell(FOLTextSeparatorModel::CustomTextColumn).toString());
    }
}

void FOLGeneralSettings::changeEvent(QEvent *event)
{
    FOLPreferencesPane::changeEvent(event);
    // Only the form's texts are renewed; the values being edited are not read from the store
    // again.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
