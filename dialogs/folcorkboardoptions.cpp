/*
 * Moves the index card preferences between the option store and the page's widgets. readSettings
 * fills the sliders, boxes and three font members, and writeSettings sends them back. The font
 * buttons change only the members and their displays, so a chosen font reaches the store with the
 * next writeSettings. The label indicator box has two or three entries depending on
 * FOLOptions::hasNoLabelIndicator, and nameIndicators, readSettings and writeSettings must agree
 * on that layout.
 */
#include "folcorkboardoptions.h"

#include "folfontdialog.h"
#include "foloptions.h"
#include "ui_folcorkboardoptions.h"

#include <QEvent>

FOLCorkboardOptions::FOLCorkboardOptions(QWidget *parent)
    : FOLPreferencesPane(parent), m_ui(std::make_unique<Ui::FOLCorkboardOptions>())
{
    m_ui->setupUi(this);
    // A program without the option offers no check box for it.
    m_ui->line->setVisible(FOLOptions::hasDropOnCardsOption());
    m_ui->allowDropOns->setVisible(FOLOptions::hasDropOnCardsOption());
    connect(m_ui->selectTitleFontButton, &QPushButton::clicked, this, &FOLCorkboardOptions::selectTitleFont);
    connect(m_ui->selectSynopsisFontButton, &QPushButton::clicked, this,
            &FOLCorkboardOptions::selectSynopsisFont);
    connect(m_ui->selectStatusFontButton, &QPushButton::clicked, this,
            &FOLCorkboardOptions::selectStatusFont);
    nameIndicators();
}

// Adds the "None" entry in front of the two the form supplies. The count check makes the insertion
// happen once, as this also runs after each language change; the texts are set every time.
void FOLCorkboardOptions::nameIndicators()
{
    if (!FOLOptions::hasNoLabelIndicator())
        return;
    QComboBox *box = m_ui->labelIndicatorCombo;
    if (box->count() == 2)
        box->insertItem(0, QString());
    box->setItemText(0, tr("None"));
    box->setItemText(1, tr("Corner Mark"));
    box->setItemText(2, tr("Pin"));
}

FOLCorkboardOptions::~FOLCorkboardOptions() = default;

void FOLCorkboardOptions::readSettings(FOLOptions *store)
{
    m_ui->shadowSlider->setValue(store->intValue(FOLSettings::ShadowOpacity));
    m_ui->statusSlider->setValue(store->intValue(FOLSettings::StatusOpacity));
    // Read and written even while the box is hidden, so a stored value survives a round trip
    // through the page.
    m_ui->allowDropOns->setChecked(store->boolValue(FOLSettings::AllowDropOn));
    // With "None" first, the box lists the indicators in the order of their values shifted by one.
    const int indicator = store->labelIndicator();
    if (FOLOptions::hasNoLabelIndicator())
        m_ui->labelIndicatorCombo->setCurrentIndex(indicator == FOLOptions::NoIndicator ? 0 : indicator + 1);
    else
        m_ui->labelIndicatorCombo->setCurrentIndex(indicator == FOLOptions::Pin ? 1 : 0);
    m_ui->cornerCombo->setCurrentIndex(store->cornerStyle() == FOLOptions::Rounded ? 1 : 0);
    m_titleFont = store->fontValue(FOLSettings::TitleFont);
    m_synopsisFont = store->fontValue(FOLSettings::SynopsisFont);
    m_statusFont = store->fontValue(FOLSettings::StatusFont);
    updateFontDisplays();
}

void FOLCorkboardOptions::writeSettings(FOLOptions *store)
{
    store->setInt(FOLSettings::ShadowOpacity, m_ui->shadowSlider->value());
    store->setInt(FOLSettings::StatusOpacity, m_ui->statusSlider->value());
    store->setBool(FOLSettings::AllowDropOn, m_ui->allowDropOns->isChecked());
    const int indicator = m_ui->labelIndicatorCombo->currentIndex();
    // The inverse of the mapping in readSettings: entry 1 is CornerGradient and entry 2 is Pin.
    // Anything else, including -1 for no selection, stores NoIndicator.
    if (FOLOptions::hasNoLabelIndicator())
        store->setLabelIndicator(indicator == 1   ? FOLOptions::CornerGradient
                                 : indicator == 2 ? FOLOptions::Pin
                                                  : FOLOptions::NoIndicator);
    else
        store->setLabelIndicator(indicator == 1 ? FOLOptions::Pin : FOLOptions::CornerGradient);
    store->setCornerStyle(m_ui->cornerCombo->currentIndex() == 1 ? FOLOptions::Rounded : FOLOptions::Square);
    store->setFont(FOLSettings::TitleFont, m_titleFont);
    store->setFont(FOLSettings::SynopsisFont, m_synopsisFont);
    store->setFont(FOLSettings::StatusFont, m_statusFont);
}

void FOLCorkboardOptions::updateFontDisplays()
{
    showFont(m_ui->titleFontDisplay, m_titleFont);
    showFont(m_ui->synopsisFontDisplay, m_synopsisFont);
    showFont(m_ui->statusFontDisplay, m_statusFont);
}

// The text carries the real size while the sample is drawn at the page's own size, so a 24 point
// font reads "[24]" without outgrowing the line edit.
void FOLCorkboardOptions::showFont(QLineEdit *display, const QFont &font)
{
    display->setText(tr("%1 [%2]", "fontname [pointsize]").arg(font.family()).arg(font.pointSizeF()));
    QFont shown(font);
    shown.setPointSizeF(this->font().pointSizeF());
    display->setFont(shown);
}

// Works on one of the three font members in place. Cancelling the font dialog leaves the member
// and the displays as they were.
void FOLCorkboardOptions::selectFont(QFont *font)
{
    bool ok = false;
    const QFont chosen = FOLFontDialog::getFont(&ok, *font, this);
    if (!ok)
        return;
    *font = chosen;
    updateFontDisplays();
}

void FOLCorkboardOptions::selectTitleFont()
{
    selectFont(&m_titleFont);
}

void FOLCorkboardOptions::selectSynopsisFont()
{
    selectFont(&m_synopsisFont);
}

void FOLCorkboardOptions::selectStatusFont()
{
    selectFont(&m_statusFont);
}

void FOLCorkboardOptions::changeEvent(QEvent *event)
{
    FOLPreferencesPane::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts back the form's own texts, so the indicator names must be set after
        // it. The font displays are rebuilt because their pattern is translated too.
        m_ui->retranslateUi(this);
        nameIndicators();
        updateFontDisplays();
    }
}
