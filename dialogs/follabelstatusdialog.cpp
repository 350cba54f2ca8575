/*
 * Edits copies of a project's labels and statuses in two item models and writes them back only
 * when the dialog is accepted. The two lists share one set of helpers: labelList and statusList
 * bundle a view, its model, its buttons and its set of IDs, and the slots pass that bundle on. A
 * row carries its ID and, for labels, its colour in item data, while a bold font marks the
 * default. setProjectModel has to come before populate, which reads the project; done then either
 * applies the rows or fills them again.
 */
#include "follabelstatusdialog.h"

#include "folcoloritemdelegate.h"
#include "folicon.h"
#include "folprojectmodel.h"
#include "ui_follabelstatusdialog.h"

#include <QStandardItemModel>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int IDRole = Qt::UserRole;
constexpr int ColorRole = Qt::UserRole + 1;

// The font is the only record of which row is the default: defaultID reads it back when the lists
// are applied, so nothing else may make a row bold.
void setBold(QStandardItem *item, bool bold)
{
    QFont font = item->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    item->setFont(font);
}

bool isBold(const QStandardItem *item)
{
    return item->font().weight() >= QFont::Bold;
}

// The ID of the bold row (of the last one, were there several); -1 for none.
int defaultID(const QStandardItemModel *model)
{
    int ID = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (isBold(model->item(row)))
            ID = model->item(row)->data(IDRole).toInt();
    }
    return ID;
}

// Whether the view has an editor open: editors are children of its viewport,
// hidden when they close.
bool hasOpenEditor(const QAbstractItemView *view)
{
    const QList<QWidget *> children =
        view->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QWidget *child) { return !child->isHidden(); });
}

} // namespace

FOLLabelStatusDialog::FOLLabelStatusDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLLabelStatusDialog>())
{
    m_ui->setupUi(this);

    const QPixmap icon(QStringLiteral(":FileIcons/Folianter128"));
    const QSize iconSize(48, 48);
    // Scaling a null pixmap only brings a warning from Qt, so an empty one is set and the label
    // keeps its fixed size.
    m_ui->iconLabel->setPixmap(
        icon.isNull() ? QPixmap() : icon.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_ui->iconLabel->setFixedSize(iconSize);

    m_labelModel = new QStandardItemModel(this);
    m_statusModel = new QStandardItemModel(this);
    m_ui->labelList->setModel(m_labelModel);
    m_ui->statusList->setModel(m_statusModel);

    auto *swatches = new FOLColorItemDelegate(m_ui->labelList);
    swatches->setSquareSwatches(true);
    m_ui->labelList->setItemDelegate(swatches);

    m_ui->labelRemove->setEnabled(false);
    m_ui->statusRemove->setEnabled(false);
    m_ui->labelDefault->setEnabled(false);
    m_ui->statusDefault->setEnabled(false);

    // setModel gives a view a new selection model, so these connections have to come after the
    // models are set above.
    connect(m_ui->labelList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLLabelStatusDialog::currentLabelChanged);
    connect(m_ui->statusList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLLabelStatusDialog::currentStatusItemChanged);
    connect(m_ui->labelAdd, &QToolButton::clicked, this, &FOLLabelStatusDialog::addLabel);
    connect(m_ui->statusAdd, &QToolButton::clicked, this, &FOLLabelStatusDialog::addStatusItem);
    connect(m_ui->labelRemove, &QToolButton::clicked, this, &FOLLabelStatusDialog::removeLabel);
    connect(m_ui->statusRemove, &QToolButton::clicked, this, &FOLLabelStatusDialog::removeStatusItem);
    connect(m_ui->labelDefault, &QPushButton::clicked, this, &FOLLabelStatusDialog::setDefaultLabel);
    connect(m_ui->statusDefault, &QPushButton::clicked, this, &FOLLabelStatusDialog::setDefaultStatus);
}

FOLLabelStatusDialog::~FOLLabelStatusDialog() = default;

void FOLLabelStatusDialog::setProjectModel(FOLProjectModel *model)
{
    m_model = model;
}

FOLLabelStatusDialog::List FOLLabelStatusDialog::labelList()
{
    return {m_ui->labelList, m_labelModel, m_ui->labelRemove, m_ui->labelDefault, &m_labelIDs};
}

FOLLabelStatusDialog::List FOLLabelStatusDialog::statusList()
{
    return {m_ui->statusList, m_statusModel, m_ui->statusRemove, m_ui->statusDefault, &m_statusIDs};
}

// Rows can be dragged but do not accept drops, so a dragged row lands between others and never on
// top of one. The ID -1 marks the fixed entry that cannot be removed; it gets the Close icon here.
// The caller takes the item and puts it into a model.
QStandardItem *FOLLabelStatusDialog::newRow(const QString &title, int ID, bool isDefault) const
{
    auto *item = new QStandardItem(title);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    if (ID == -1)
        item->setData(namedIcon(QStringLiteral("Style"), QStringLiteral("Close")).icon, Qt::DecorationRole);
    item->setData(ID, IDRole);
    setBold(item, isDefault);
    return item;
}

void FOLLabelStatusDialog::populate()
{
    m_labelIDs.clear();
    m_statusIDs.clear();
    // Clearing a model resets the selection without a currentChanged signal, so the buttons have
    // to be switched off by hand. This happens before the check for a project, so it holds without
    // one too.
    for (const List &list : {labelList(), statusList()}) {
        list.remove->setEnabled(false);
        list.makeDefault->setEnabled(false);
    }
    if (!m_model)
        return;

    m_ui->statusEdit->setText(m_model->statusTitle());
    m_ui->labelEdit->setText(m_model->labelTitle());

    m_statusModel->clear();
    m_statusModel->setColumnCount(1);
    const int defaultStatus = m_model->defaultStatusID();
    for (const Status &status : m_model->statusItems()) {
        m_statusIDs.insert(status.ID);
        m_statusModel->appendRow(newRow(status.title, status.ID, status.ID == defaultStatus));
    }

    m_labelModel->clear();
    m_labelModel->setColumnCount(1);
    const int defaultLabel = m_model->defaultLabelID();
    for (const Label &label : m_model->labels()) {
        m_labelIDs.insert(label.ID);
        QStandardItem *item = newRow(label.title, label.ID, label.ID == defaultLabel);
        item->setData(label.color, ColorRole);
        // The entry with ID -1 keeps the icon from newRow instead of a swatch.
        if (label.ID != -1)
            item->setData(colorSwatchIcon(label.color, true).icon, Qt::DecorationRole);
        m_labelModel->appendRow(item);
    }
}

void FOLLabelStatusDialog::showLabelsTab()
{
    m_ui->tabWidget->setCurrentIndex(0);
}

void FOLLabelStatusDialog::showStatusTab()
{
    m_ui->tabWidget->setCurrentIndex(1);
}

// OK, Cancel and closing the window all end here, since QDialog's accept and reject call done. The
// rows are dealt with before the base class hides the dialog and sends its signals.
void FOLLabelStatusDialog::done(int result)
{
    if (result != QDialog::Accepted)
        populate(); // the next showing starts from the project's lists
    else if (m_model)
        applyToProject();
    QDialog::done(result);
}

// Needs a project; done checks for one before calling. Row order becomes list order, and each ID
// travels with its row, so an entry that was renamed or moved keeps its ID.
void FOLLabelStatusDialog::applyToProject()
{
    m_model->setLabelTitle(m_ui->labelEdit->text());
    m_model->setStatusTitle(m_ui->statusEdit->text());

    QList<Status> statuses;
    for (int row = 0; row < m_statusModel->rowCount(); ++row) {
        const QStandardItem *item = m_statusModel->item(row);
        statuses.append(Status(item->data(IDRole).toInt(), item->text()));
    }
    QList<Label> labels;
    for (int row = 0; row < m_labelModel->rowCount(); ++row) {
        const QStandardItem *item = m_labelModel->item(row);
        labels.append(Label(item->data(IDRole).toInt(), item->text(), item->data(ColorRole).value<QColor>()));
    }

    // The lists first, so that an entry added in this showing can become the default.
    m_model->setLabels(labels);
    m_model->setStatusItems(statuses);
    // With no bold row left, as after the default was removed, this passes -1.
    m_model->setDefaultLabelID(defaultID(m_labelModel));
    m_model->setDefaultStatusID(defaultID(m_statusModel));
}

// The entry with ID -1 can be made the default but not removed, hence the two different
// conditions. An invalid index switches both buttons off.
void FOLLabelStatusDialog::currentEntryChanged(const List &list, const QModelIndex &index)
{
    list.remove->setEnabled(index.isValid() && index.data(IDRole).toInt() != -1);
    list.makeDefault->setEnabled(index.isValid());
}

void FOLLabelStatusDialog::currentStatusItemChanged(const QModelIndex &index)
{
    currentEntryChanged(statusList(), index);
}

void FOLLabelStatusDialog::currentLabelChanged(const QModelIndex &index)
{
    currentEntryChanged(labelList(), index);
}

void FOLLabelStatusDialog::addEntry(const List &list, bool withColor)
{
    // At most one new, still untitled row is being edited.
    if (hasOpenEditor(list.view))
        return;
    int ID = 0;
    // Takes the lowest free ID from 0 up: with -1, 0, 1 and 3 in the set, the new entry gets 2.
    while (list.IDs->contains(ID))
        ++ID;
    // Removing the row does not take the ID out again; only populate empties the set.
    list.IDs->insert(ID);

    QStandardItem *item = newRow(QString(), ID, false);
    if (withColor) {
        // The remainder runs from 0 to 0xFFFFFE, so pure white does not come up. fromRgb ignores
        // the alpha bits, which are zero here, and gives an opaque colour.
        const QColor color = QColor::fromRgb(QRgb(std::rand() % 0xFFFFFF));
        item->setData(color, ColorRole);
        item->setData(colorSwatchIcon(color, true).icon, Qt::DecorationRole);
    }
    list.model->appendRow(item);
    // Making the row current runs currentEntryChanged, which enables its buttons, before the
    // editor opens for the title.
    list.view->setCurrentIndex(item->index());
    list.view->edit(item->index());
}

void FOLLabelStatusDialog::addStatusItem()
{
    addEntry(statusList(), false);
}

void FOLLabelStatusDialog::addLabel()
{
    addEntry(labelList(), true);
}

void FOLLabelStatusDialog::removeEntry(const List &list)
{
    const QModelIndex current = list.view->currentIndex();
    // The ID is checked here as well as in the button's state, so the fixed entry stays whichever
    // way the slot is called.
    if (current.isValid() && current.data(IDRole).toInt() != -1)
        list.model->removeRow(current.row());
}

void FOLLabelStatusDialog::removeStatusItem()
{
    removeEntry(statusList());
}

void FOLLabelStatusDialog::removeLabel()
{
    removeEntry(labelList());
}

void FOLLabelStatusDialog::setDefaultEntry(const List &list)
{
    const QModelIndex current = list.view->currentIndex();
    if (!current.isValid())
        return;
    // Goes over all rows, not just the current one, so that the former default loses its bold font
    // and exactly one row is left bold.
    for (int row = 0; row < list.model->rowCount(); ++row)
        setBold(list.model->item(row), row == current.row());
}

void FOLLabelStatusDialog::setDefaultLabel()
{
    setDefaultEntry(labelList());
}

void FOLLabelStatusDialog::setDefaultStatus()
{
    setDefaultEntry(statusList());
}
