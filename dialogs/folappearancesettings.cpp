/*
 * Lets the writer pick a colour in a tree, see it as a swatch and edit it or set it back to its
 * default. The previewed index is the shared state: the tree's current row sets it, and both
 * buttons act on it. Edits go into the colour model, which readSettings() fills from a store and
 * writeSettings() writes out. With the static switch on, a reset also removes the colour's key
 * from the application options at once.
 */
#include "folappearancesettings.h"

#include "folapplicationoptions.h"
#include "folcolordialog.h"
#include "folcolormodel.h"
#include "folicon.h"
#include "foloptions.h"
#include "ui_folappearancesettings.h"

#include <QEvent>

namespace {

// Shared by all pages. The constructor reads it once and resetColor() at each click, so set it
// before a page is made.
bool colorRemovedOnReset = false;

} // namespace

void FOLAppearanceSettings::setResetRemovesColor(bool removes)
{
    colorRemovedOnReset = removes;
}

bool FOLAppearanceSettings::resetRemovesColor()
{
    return colorRemovedOnReset;
}

FOLAppearanceSettings::FOLAppearanceSettings(QWidget *parent)
    : FOLPreferencesPane(parent), m_ui(std::make_unique<Ui::FOLAppearenceSettings>())
{
    m_ui->setupUi(this);
    m_ui->previewLayout->setAlignment(m_ui->colorButton, Qt::AlignHCenter);
    m_ui->previewLayout->setAlignment(m_ui->resetButton, Qt::AlignHCenter);
    m_ui->previewFrame->setFrameShape(QFrame::Box);
    m_ui->previewFrame->setFrameShadow(QFrame::Plain);
    // This runs before the colour model exists, which works because an invalid index takes the
    // branch that never asks the model.
    setPreviewedIndex(QModelIndex());

    m_colors = new FOLColorModel(this);
    m_ui->colorTreeView->setModel(m_colors);
    // The selection model comes with setModel(), so this connection has to be made after it.
    connect(m_ui->colorTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLAppearanceSettings::setPreviewedIndex);
    connect(m_ui->colorButton, &QToolButton::clicked, this, &FOLAppearanceSettings::editColor);
    connect(m_ui->resetButton, &QPushButton::clicked, this, &FOLAppearanceSettings::resetColor);

    if (colorRemovedOnReset)
        m_ui->resetButton->setProperty(storesItselfProperty, true);

    // Not offered yet; its options are still read and written.
    m_ui->optionsGroup->hide();
}

FOLAppearanceSettings::~FOLAppearanceSettings() = default;

void FOLAppearanceSettings::setPreviewedIndex(const QModelIndex &index)
{
    m_previewedIndex = index;
    // A top-level row has no colour of its own and is shown like no row at all: black swatch, no
    // name, frame disabled.
    if (index.isValid() && index.parent().isValid()) {
        m_ui->colorLabel->setText(index.data(Qt::DisplayRole).toString());
        m_ui->colorButton->setIcon(
            colorSwatchIcon(m_colors->color(FOLColorModel::colorId(index)), false).icon);
        m_ui->previewFrame->setEnabled(true);
        return;
    }
    m_ui->colorButton->setIcon(colorSwatchIcon(Qt::black, false).icon);
    m_ui->colorLabel->clear();
    m_ui->previewFrame->setEnabled(false);
}

void FOLAppearanceSettings::editColor()
{
    if (!m_previewedIndex.isValid())
        return;
    const FOLSettings::ColorKey id = FOLColorModel::colorId(m_previewedIndex);
    const QColor chosen =
        FOLColorDialog::getColor(m_colors->color(id), this, tr("Colors"), QColorDialog::ShowAlphaChannel);
    // An invalid colour means nothing was chosen, and the model keeps what it had.
    if (chosen.isValid())
        m_colors->setColorAt(id, chosen);
    // The current row has not changed, so no signal redraws the swatch; setting the same index
    // again does.
    setPreviewedIndex(m_previewedIndex);
}

void FOLAppearanceSettings::resetColor()
{
    FOLOptions *options = applicationOptions();
    // Without the application options there is no default to go back to, so the click does
    // nothing.
    if (!m_previewedIndex.isValid() || !options)
        return;
    const FOLSettings::ColorKey id = FOLColorModel::colorId(m_previewedIndex);
    m_colors->setColorAt(id, options->defaultColor(id));
    // Taken out only after the page shows the default, which a dialog that
    // stores every change at once has just stored.
    if (colorRemovedOnReset)
        options->removeAndNotify(options->colorKeyName(id));
    setPreviewedIndex(m_previewedIndex);
}

void FOLAppearanceSettings::readSettings(FOLOptions *store)
{
    m_ui->labelTintOpacitySlider->setValue(store->intValue(FOLSettings::LabelTintOpacity));
    m_ui->showSubdocumentCounts->setChecked(store->boolValue(FOLSettings::ShowDocumentCounts));
    const QModelIndex previewed = m_previewedIndex;
    m_colors->readColors(store);
    // A tree view forgets its expanded rows when its model is reset.
    m_ui->colorTreeView->expandAll();
    // Reading starts the model afresh: choose the same colour row again, so that
    // the tree and the preview keep showing the same setting.
    if (FOLColorModel::isColorRow(previewed)) {
        const QModelIndex again = m_colors->indexForColor(FOLColorModel::colorId(previewed));
        m_ui->colorTreeView->setCurrentIndex(again);
        // Called directly too, since currentChanged is not sent if the tree already stands on this
        // row, and the swatch must show the colour just read.
        setPreviewedIndex(again);
    } else {
        setPreviewedIndex(QModelIndex());
    }
}

void FOLAppearanceSettings::writeSettings(FOLOptions *store)
{
    // The controls are written as they stand, changed or not, so readSettings() has to come first
    // or the form's starting values would replace the stored ones.
    store->setInt(FOLSettings::LabelTintOpacity, m_ui->labelTintOpacitySlider->value());
    store->setBool(FOLSettings::ShowDocumentCounts, m_ui->showSubdocumentCounts->isChecked());
    m_colors->writeColors(store);
}

void FOLAppearanceSettings::changeEvent(QEvent *event)
{
    FOLPreferencesPane::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
