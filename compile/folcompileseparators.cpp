/*
 * Moves four separator choices and their custom texts between the page's widgets, the settings
 * store and the options of a compile run. Everything is addressed by two flags, whether the
 * current item is a folder and whether the previous one is, and the loops run them as 0 and 1. The
 * same order indexes the key tables, the widget lookups and the option arrays, so these must stay
 * in step. Edits by the user end in one signal without arguments.
 */
#include "folcompileseparators.h"
#include "ui_folcompileseparators.h"

#include "folcompileoptions.h"
#include "folcompilesettings.h"

namespace {

// The first index is the current item and the second the previous one, the reverse of the order in
// the key names: [1][0] is a folder after a text, hence FromTextToFolderType.
const FOLSettings::IntKey typeKeys[2][2] = {
    {FOLSettings::FromTextToTextType, FOLSettings::FromFolderToTextType},
    {FOLSettings::FromTextToFolderType, FOLSettings::FromFolderToFolderType}};
const FOLSettings::StringKey customKeys[2][2] = {
    {FOLSettings::FromTextToTextCustom, FOLSettings::FromFolderToTextCustom},
    {FOLSettings::FromTextToFolderCustom, FOLSettings::FromFolderToFolderCustom}};

} // namespace

FOLCompileSeparators::FOLCompileSeparators(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::FOLCompileSeparators>())
{
    m_ui->setupUi(this);
    for (int current = 0; current < 2; ++current) {
        for (int previous = 0; previous < 2; ++previous) {
            // activated comes only from a choice by the user, not from setCurrentIndex, so
            // loadSettings has to set the line edits' enabled state itself. This connection is
            // made before the forwarding one so that the line edit is up to date when
            // contentsChanged goes out.
            connect(combo(current, previous), QOverload<int>::of(&QComboBox::activated), this,
                    &FOLCompileSeparators::comboChanged);
            connect(combo(current, previous), QOverload<int>::of(&QComboBox::activated), this,
                    &FOLCompileSeparators::forwardContentsChanged);
            // Unlike activated, textChanged also fires for setText, so loading a different custom
            // text emits contentsChanged.
            connect(lineEdit(current, previous), &QLineEdit::textChanged, this,
                    &FOLCompileSeparators::forwardContentsChanged);
        }
    }
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
FOLCompileSeparators::~FOLCompileSeparators() = default;

QComboBox *FOLCompileSeparators::combo(bool currentIsFolder, bool previousIsFolder) const
{
    if (currentIsFolder)
        return previousIsFolder ? m_ui->folderCombo : m_ui->textFolderCombo;
    return previousIsFolder ? m_ui->folderTextCombo : m_ui->textCombo;
}

QLineEdit *FOLCompileSeparators::lineEdit(bool currentIsFolder, bool previousIsFolder) const
{
    if (currentIsFolder)
        return previousIsFolder ? m_ui->folderLineEdit : m_ui->textFolderLineEdit;
    return previousIsFolder ? m_ui->folderTextLineEdit : m_ui->textLineEdit;
}

int FOLCompileSeparators::separatorType(bool currentIsFolder, bool previousIsFolder) const
{
    // This is -1 when no entry is chosen, and it is saved and handed to the options as such.
    return combo(currentIsFolder, previousIsFolder)->currentIndex();
}

QString FOLCompileSeparators::customSeparator(bool currentIsFolder, bool previousIsFolder) const
{
    return lineEdit(currentIsFolder, previousIsFolder)->text();
}

void FOLCompileSeparators::saveSettings(FOLCompileSettings *settings) const
{
    if (!settings)
        return;
    for (int current = 0; current < 2; ++current)
        for (int previous = 0; previous < 2; ++previous)
            settings->setInt(typeKeys[current][previous], separatorType(current, previous));
    // The custom texts are stored whatever the type, so one typed earlier survives a switch to
    // another separator.
    for (int current = 0; current < 2; ++current)
        for (int previous = 0; previous < 2; ++previous)
            settings->setString(customKeys[current][previous], customSeparator(current, previous));
}

void FOLCompileSeparators::loadSettings(const FOLCompileSettings *settings)
{
    if (!settings)
        return;
    for (int current = 0; current < 2; ++current) {
        for (int previous = 0; previous < 2; ++previous) {
            // A number that names no entry chooses none, and the engine writes a single return.
            combo(current, previous)->setCurrentIndex(settings->intValue(typeKeys[current][previous]));
        }
    }
    for (int current = 0; current < 2; ++current) {
        for (int previous = 0; previous < 2; ++previous) {
            lineEdit(current, previous)->setText(settings->stringValue(customKeys[current][previous]));
            // The state is read back from the combo, which is why the combos are filled in the
            // loop before.
            lineEdit(current, previous)->setEnabled(separatorType(current, previous) == Custom);
        }
    }
}

void FOLCompileSeparators::fillOptions(FOLCompileOptions &options) const
{
    for (int current = 0; current < 2; ++current) {
        for (int previous = 0; previous < 2; ++previous) {
            options.separatorType[current][previous] = separatorType(current, previous);
            options.customSeparator[current][previous] = customSeparator(current, previous);
        }
    }
}

void FOLCompileSeparators::comboChanged(int index)
{
    for (int current = 0; current < 2; ++current) {
        for (int previous = 0; previous < 2; ++previous) {
            // The index alone doesn't tell which combo changed, so the sender is matched against
            // all four. Called directly rather than by a signal, the slot finds no sender and
            // changes nothing.
            if (sender() == combo(current, previous))
                lineEdit(current, previous)->setEnabled(index == Custom);
        }
    }
}

void FOLCompileSeparators::forwardContentsChanged()
{
    emit contentsChanged();
}

void FOLCompileSeparators::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
