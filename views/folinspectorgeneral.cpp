/*
 * Shows the General properties of the current item and writes the user's choices to the project
 * model. Data flows in through refresh, which reads the item into the widgets, and out through the
 * apply slots, which compare with the model before they write; that comparison keeps the two
 * directions from feeding each other. The label and status combos share one layout, the entries
 * with their IDs, then a separator and "Edit...", and the code that fills, reads and retranslates
 * them relies on it. setModel builds that layout before the lists are filled.
 */
#include "folinspectorgeneral.h"
#include "ui_folinspectorgeneral.h"

#include "folicon.h"
#include "folprojectmodel.h"
#include "folstatusbar.h"

#include <QCheckBox>
#include <QEvent>
#include <QLocale>
#include <QVBoxLayout>

FOLInspectorGeneral::FOLInspectorGeneral(QWidget *parent)
    : FOLInspectorComponent(parent), m_ui(std::make_unique<Ui::FOLInspectorGeneral>()),
      m_expand(new QCheckBox(tr("General"))), m_body(new QWidget(this))
{
    auto *header = new FOLStatusBar(this);
    m_expand->setProperty("visibilityToggle", true);
    m_expand->setChecked(true);
    m_expand->setSizePolicy(QSizePolicy::Expanding, m_expand->sizePolicy().verticalPolicy());
    header->addWidget(m_expand);

    // The form is set up inside m_body, not the pane itself, so folding hides the form and leaves
    // the header with its check box in place.
    m_ui->setupUi(m_body);
    m_ui->dateTimeLabel->setMinimumWidth(6 * fontMetrics().averageCharWidth());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_body);

    connect(m_expand, &QCheckBox::toggled, m_body, &QWidget::setVisible);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so the
    // selections made by refresh do not reach the apply slots.
    connect(m_ui->labelSelect, QOverload<int>::of(&QComboBox::activated), this,
            &FOLInspectorGeneral::applyLabelFromIndex);
    connect(m_ui->statusSelect, QOverload<int>::of(&QComboBox::activated), this,
            &FOLInspectorGeneral::applyStatusFromIndex);
    // toggled, in contrast, also fires when refresh calls setChecked, which is why the slots
    // behind these three boxes compare with the model first.
    connect(m_ui->pageBreakBefore, &QCheckBox::toggled, this, &FOLInspectorGeneral::applyBreakBefore);
    connect(m_ui->includeDocument, &QCheckBox::toggled, this, &FOLInspectorGeneral::applyCompileInDraft);
    connect(m_ui->preserveFormatting, &QCheckBox::toggled, this,
            &FOLInspectorGeneral::applyPreserveFormatting);
    connect(m_ui->timestampSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLInspectorGeneral::setDateType);
}

FOLInspectorGeneral::~FOLInspectorGeneral() = default;

QComboBox *FOLInspectorGeneral::labelSelect() const
{
    return m_ui->labelSelect;
}
QComboBox *FOLInspectorGeneral::statusSelect() const
{
    return m_ui->statusSelect;
}
QComboBox *FOLInspectorGeneral::timestampSelect() const
{
    return m_ui->timestampSelect;
}
QLabel *FOLInspectorGeneral::labelLabel() const
{
    return m_ui->labelLabel;
}
QLabel *FOLInspectorGeneral::statusLabel() const
{
    return m_ui->statusLabel;
}
QLabel *FOLInspectorGeneral::dateTimeLabel() const
{
    return m_ui->dateTimeLabel;
}
QCheckBox *FOLInspectorGeneral::includeDocument() const
{
    return m_ui->includeDocument;
}
QCheckBox *FOLInspectorGeneral::pageBreakBefore() const
{
    return m_ui->pageBreakBefore;
}
QCheckBox *FOLInspectorGeneral::preserveFormatting() const
{
    return m_ui->preserveFormatting;
}

bool FOLInspectorGeneral::isExpanded() const
{
    return m_expand->isChecked();
}

void FOLInspectorGeneral::setExpanded(bool expanded)
{
    m_expand->setChecked(expanded);
}

// Both parts can lapse on their own, since the base class holds the model and the index in guarded
// form. Code here that reads the item checks this first.
bool FOLInspectorGeneral::hasItem() const
{
    return model() && index().isValid();
}

void FOLInspectorGeneral::setModel(FOLProjectModel *newModel)
{
    if (FOLProjectModel *old = model()) {
        disconnect(old, &FOLProjectModel::labelsChanged, this, &FOLInspectorGeneral::updateLabels);
        disconnect(old, &FOLProjectModel::statusItemsChanged, this, &FOLInspectorGeneral::updateStatusItems);
        disconnect(old, &FOLProjectModel::labelTitleChanged, this, &FOLInspectorGeneral::updateLabelTitle);
        disconnect(old, &FOLProjectModel::statusTitleChanged, this, &FOLInspectorGeneral::updateStatusTitle);
    }
    // Must come before the lists are filled, because updateLabels and updateStatusItems read the
    // project through model(). With a null model the combos stay empty, without even the "Edit..."
    // entry.
    FOLInspectorComponent::setModel(newModel);
    m_ui->labelSelect->clear();
    m_ui->statusSelect->clear();
    if (!newModel)
        return;

    // Lays down the two closing rows that replaceEntries keeps. "Edit..." gets no data, and
    // applyID recognises it by that.
    for (QComboBox *combo : {m_ui->labelSelect, m_ui->statusSelect}) {
        combo->insertSeparator(0);
        combo->addItem(tr("Edit..."));
    }
    updateLabelTitle(newModel->labelTitle());
    updateStatusTitle(newModel->statusTitle());
    updateLabels();
    updateStatusItems();

    connect(newModel, &FOLProjectModel::labelsChanged, this, &FOLInspectorGeneral::updateLabels);
    connect(newModel, &FOLProjectModel::statusItemsChanged, this, &FOLInspectorGeneral::updateStatusItems);
    connect(newModel, &FOLProjectModel::labelTitleChanged, this, &FOLInspectorGeneral::updateLabelTitle);
    connect(newModel, &FOLProjectModel::statusTitleChanged, this, &FOLInspectorGeneral::updateStatusTitle);
}

namespace {
// One entry of the label or status list: its ID is the entry's data.
struct Entry
{
    int ID;
    QString title;
    QIcon icon;
};

QIcon noneIcon()
{
    return namedIcon(QStringLiteral("Style"), QStringLiteral("Close")).icon;
}

// Replaces the entries before the separator and "Edit...", which stay at the end.
void replaceEntries(QComboBox *combo, const QList<Entry> &entries)
{
    // Two rows are the separator and "Edit...", so both must be present before the first call.
    // With three labels the new entries take rows 0 to 2, the separator ends up at 3 and "Edit..."
    // at 4.
    while (combo->count() > 2)
        combo->removeItem(0);
    for (int row = 0; row < entries.size(); ++row)
        combo->insertItem(row, entries.at(row).icon, entries.at(row).title, entries.at(row).ID);
}
} // namespace

void FOLInspectorGeneral::updateLabels()
{
    FOLProjectModel *project = model();
    if (!project)
        return;
    QList<Entry> entries;
    // The entry with ID -1 gets the "none" icon in place of a colour swatch.
    for (const Label &label : project->labels())
        entries.append(
            {label.ID, label.title, label.ID == -1 ? noneIcon() : colorSwatchIcon(label.color, true).icon});
    replaceEntries(m_ui->labelSelect, entries);
    // Rebuilding the list disturbs the combo's selection, so the item's label is selected again.
    // Nothing is written to the model by this.
    refresh();
}

void FOLInspectorGeneral::updateStatusItems()
{
    FOLProjectModel *project = model();
    if (!project)
        return;
    QList<Entry> entries;
    // Statuses carry no colour, so apart from the entry with ID -1 they get an empty icon.
    for (const Status &status : project->statusItems())
        entries.append({status.ID, status.title, status.ID == -1 ? noneIcon() : QIcon()});
    replaceEntries(m_ui->statusSelect, entries);
    refresh();
}

namespace {
QString shortDate(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime.date(), QLocale::ShortFormat);
}

// Selects the entry that carries the ID; none carrying it leaves the combo where it is.
void selectID(QComboBox *combo, int ID)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        // The validity test is needed because an invalid QVariant converts to 0: without it, the
        // separator or "Edit..." could be taken for an entry with ID 0.
        if (data.isValid() && data.toInt() == ID) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}
} // namespace

// Without an item the widgets keep what they show; the inspector hides the pane in that state.
void FOLInspectorGeneral::refresh()
{
    if (!hasItem())
        return;
    FOLProjectModel *project = model();
    const QModelIndex item = index();
    // Entry 0 of the timestamp combo stands for the modification date and any other for the
    // creation date; setDateType follows the same rule.
    m_ui->dateTimeLabel->setText(shortDate(
        m_ui->timestampSelect->currentIndex() == 0 ? project->modified(item) : project->created(item)));
    // The apply slots write only values that differ, so showing the flags
    // writes nothing back.
    m_ui->includeDocument->setChecked(project->includeInCompile(item));
    m_ui->pageBreakBefore->setChecked(project->breakBeforeParagraph(item));
    m_ui->preserveFormatting->setChecked(project->compileAsIs(item));
    selectID(m_ui->labelSelect, project->labelID(item));
    selectID(m_ui->statusSelect, project->statusID(item));
}

void FOLInspectorGeneral::setDateType(int kind)
{
    if (!hasItem())
        return;
    m_ui->dateTimeLabel->setText(
        shortDate(kind == 0 ? model()->modified(index()) : model()->created(index())));
}

void FOLInspectorGeneral::askWindow(const char *slot)
{
    QWidget *holder = window();
    // The meta-object lists methods by signature, so "showLabelDialog" is looked up as
    // "showLabelDialog()", while invokeMethod below takes the bare name. A pane that is its own
    // window has nobody to ask.
    if (holder == this || holder->metaObject()->indexOfMethod(QByteArray(slot) + "()") == -1)
        return;
    // Queued, so the dialog starts after the combo has finished handling the choice that led here.
    QMetaObject::invokeMethod(holder, slot, Qt::QueuedConnection);
}

void FOLInspectorGeneral::applyLabelFromIndex(int i)
{
    applyID(m_ui->labelSelect, i, "showLabelDialog", &FOLProjectModel::labelID, &FOLProjectModel::setLabelID);
}

void FOLInspectorGeneral::applyStatusFromIndex(int i)
{
    applyID(m_ui->statusSelect, i, "showStatusDialog", &FOLProjectModel::statusID,
            &FOLProjectModel::setStatusID);
}

// Serves both combos; the member pointers say which ID of the item is read and written. Picking
// the entry with ID 3 for an item that already has 3 writes nothing, so the model is not changed
// for a repeated choice.
void FOLInspectorGeneral::applyID(QComboBox *combo, int i, const char *editorSlot, Getter current, Setter set)
{
    const QVariant data = combo->itemData(i);
    if (!data.isValid()) {
        // "Edit...": the combo goes back to the item's entry, the window's editor opens.
        refresh();
        askWindow(editorSlot);
        return;
    }
    if (hasItem() && data.toInt() != (model()->*current)(index()))
        (model()->*set)(index(), data.toInt());
}

// When the user clicks, the box differs from the model and the value is written; when refresh sets
// the box, the two agree and the slot does nothing. The next two slots work the same way.
void FOLInspectorGeneral::applyCompileInDraft(bool on)
{
    if (hasItem() && on != model()->includeInCompile(index()))
        model()->setIncludeInCompile(index(), on);
}

void FOLInspectorGeneral::applyBreakBefore(bool on)
{
    if (hasItem() && on != model()->breakBeforeParagraph(index()))
        model()->setBreakBeforeParagraph(index(), on);
}

void FOLInspectorGeneral::applyPreserveFormatting(bool on)
{
    if (hasItem() && on != model()->compileAsIs(index()))
        model()->setCompileAsIs(index(), on);
}

// A project title of "Point of View" gives "Point of View:", and an empty one falls back to the
// standard caption. The colon is part of the translatable text, so languages can space it their
// own way.
void FOLInspectorGeneral::updateLabelTitle(const QString &title)
{
    m_ui->labelLabel->setText(title.isEmpty() ? tr("Label:")
                                              : tr("%1:", "label/status selection label").arg(title));
}

void FOLInspectorGeneral::updateStatusTitle(const QString &title)
{
    m_ui->statusLabel->setText(title.isEmpty() ? tr("Status:")
                                               : tr("%1:", "label/status selection label").arg(title));
}

void FOLInspectorGeneral::changeEvent(QEvent *event)
{
    FOLInspectorComponent::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // Puts the form's own texts back, captions included, so the project's label and status titles
    // have to be set again afterwards.
    m_ui->retranslateUi(m_body);
    m_expand->setText(tr("General"));
    if (FOLProjectModel *project = model()) {
        // "Edit..." is the last row, hence count() - 1. This holds only with a model, since the
        // combos are empty otherwise.
        for (QComboBox *combo : {m_ui->labelSelect, m_ui->statusSelect})
            combo->setItemText(combo->count() - 1, tr("Edit..."));
        updateLabelTitle(project->labelTitle());
        updateStatusTitle(project->statusTitle());
    }
    refresh();
}
