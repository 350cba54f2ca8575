#include "foloutlinedelegate.h"

#include "folapplicationoptions.h"
#include "folicon.h"
#include "foloptions.h"
#include "foloutlinedelegatecombobox.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folsynopsiseditortext.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

const FOLProjectModel *projectModelOf(const QModelIndex &index)
{
    const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(index.model());
    return proxy ? proxy->sourceModel() : nullptr;
}

bool isChoiceColumn(int column)
{
    return column == FOLProjectProxyModel::LabelColumn || column == FOLProjectProxyModel::StatusColumn ||
           column == FOLProjectProxyModel::TargetTypeColumn;
}

} // namespace

FOLOutlineDelegate::FOLOutlineDelegate(QObject *parent) : FOLStyledItemDelegate(parent) {}

void FOLOutlineDelegate::setColumnWidth(int section, int, int newSize)
{
    if (section == FOLProjectProxyModel::SynopsisColumn)
        m_synopsisWidth = newSize;
}

void FOLOutlineDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    FOLStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == FOLProjectProxyModel::SynopsisColumn)
        option->features |= QStyleOptionViewItem::WrapText;
}

QSize FOLOutlineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != FOLProjectProxyModel::SynopsisColumn)
        return FOLStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem cell(option);
    // Rows are measured without a rectangle: wrap at the column's width.
    if (!cell.rect.isValid() && m_synopsisWidth >= 0)
        cell.rect = QRect(cell.rect.left(), cell.rect.top(), m_synopsisWidth, 18);
    initStyleOption(&cell, index);
    return FOLStyledItemDelegate::sizeHint(cell, index) + QSize(2, 2);
}

QWidget *FOLOutlineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const FOLProjectModel *model = projectModelOf(index);
    switch (index.column()) {
    case FOLProjectProxyModel::SynopsisColumn: {
        auto *editor = new QPlainTextEdit(parent);
        editor->installEventFilter(const_cast<FOLOutlineDelegate *>(this));
        // A synopsis whose file could not be read takes no typing: it says
        // why in its place instead of showing words that could not be kept.
        const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(index.model());
        const QModelIndex source = proxy ? proxy->mapToSource(index) : QModelIndex();
        if (const QString unreadable = model ? model->unreadableSynopsisText(source) : QString();
            !unreadable.isEmpty()) {
            editor->setReadOnly(true);
            editor->setPlaceholderText(unreadable);
            // The tip says it in a few short lines.
            editor->setToolTip(model->synopsisToolTip(source));
        } else if (model && !model->readInPartSynopsisText(source).isEmpty()) {
            // One read only in part takes typing, and says on its tip what was read.
            editor->setToolTip(model->synopsisToolTip(source));
        }
        return editor;
    }
    case FOLProjectProxyModel::LabelColumn: {
        auto *editor = new FOLOutlineDelegateComboBox(parent);
        if (model) {
            const QList<Label> labels = model->labels();
            for (const Label &label : labels) {
                const QIcon icon = label.ID == -1
                                       ? namedIcon(QStringLiteral("Style"), QStringLiteral("Close")).icon
                                       : colorSwatchIcon(label.color, true).icon;
                editor->addItem(icon, label.title, label.ID);
            }
        }
        return editor;
    }
    case FOLProjectProxyModel::StatusColumn: {
        auto *editor = new FOLOutlineDelegateComboBox(parent);
        if (model) {
            const QList<Status> statuses = model->statusItems();
            for (const Status &status : statuses) {
                if (status.ID == -1)
                    editor->addItem(namedIcon(QStringLiteral("Style"), QStringLiteral("Close")).icon,
                                    status.title, status.ID);
                else
                    editor->addItem(status.title, status.ID);
            }
        }
        return editor;
    }
    case FOLProjectProxyModel::TargetTypeColumn: {
        auto *editor = new FOLOutlineDelegateComboBox(parent);
        editor->addItem(tr("Words"), 0);
        editor->addItem(tr("Characters"), 1);
        return editor;
    }
    default:
        return FOLStyledItemDelegate::createEditor(parent, option, index);
    }
}

void FOLOutlineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The view hands an open editor its row's data again whenever the model
    // announces a change of the row (a text typed a moment ago, a count, a
    // label set elsewhere): that would replace what the writer is typing or
    // has chosen. An editor is filled once, when it opens.
    // A synopsis editor the writer has not typed in shows the synopsis as it
    // is now (another program saved it).
    static const char *const filled = "folOutlineEditorFilled";
    if (editor->property(filled).toBool()) {
        auto *text = qobject_cast<QPlainTextEdit *>(editor);
        if (text && index.column() == FOLProjectProxyModel::SynopsisColumn)
            FOLSynopsisEditorText::follow(text, index.data(Qt::EditRole).toString());
        return;
    }
    editor->setProperty(filled, true);
    if (index.column() == FOLProjectProxyModel::SynopsisColumn) {
        if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
            FOLSynopsisEditorText::fill(text, index.data(Qt::EditRole).toString());
            text->selectAll();
            return;
        }
    } else if (isChoiceColumn(index.column())) {
        if (auto *choice = qobject_cast<FOLOutlineDelegateComboBox *>(editor)) {
            choice->setValue(index.data(Qt::EditRole).toInt());
            return;
        }
    }
    FOLStyledItemDelegate::setEditorData(editor, index);
}

void FOLOutlineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (index.column() == FOLProjectProxyModel::SynopsisColumn) {
        if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
            // Closing the editor without a change leaves the item as it was,
            // and so does one the writer typed nothing in: what it was
            // filled with may be older than the synopsis now.
            if (FOLSynopsisEditorText::typed(text) &&
                text->toPlainText() != index.data(Qt::EditRole).toString())
                model->setData(index, text->toPlainText(), Qt::EditRole);
            return;
        }
    } else if (isChoiceColumn(index.column())) {
        if (auto *choice = qobject_cast<FOLOutlineDelegateComboBox *>(editor)) {
            // An item whose value is not in the list keeps it until one is chosen.
            if (choice->currentIndex() >= 0)
                model->setData(index, choice->value(), Qt::EditRole);
            return;
        }
    }
    FOLStyledItemDelegate::setModelData(editor, model, index);
}

void FOLOutlineDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    if (index.column() == FOLProjectProxyModel::SynopsisColumn && qobject_cast<QPlainTextEdit *>(editor) &&
        editor->parentWidget()) {
        // Room to write in even when the column is narrow, inside the view.
        QRect rect = option.rect;
        rect.setWidth(qMax(rect.width(), 200));
        rect.setHeight(qMax(rect.height(), 200));
        const QWidget *parent = editor->parentWidget();
        if (rect.x() + rect.width() > parent->width())
            rect.moveRight(parent->width() - 1);
        if (rect.y() + rect.height() > parent->height())
            rect.moveBottom(parent->height() - 1);
        editor->setGeometry(rect);
        return;
    }
    if (qobject_cast<QComboBox *>(editor) || qobject_cast<QAbstractSpinBox *>(editor)) {
        QRect rect = option.rect;
        rect.setHeight(qMin(option.rect.height(), editor->sizeHint().height()));
        rect.moveCenter(option.rect.center());
        editor->setGeometry(rect);
        return;
    }
    FOLStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

bool FOLOutlineDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *text = qobject_cast<QPlainTextEdit *>(object);
    if (text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const FOLOptions *options = applicationOptions();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && options &&
            options->boolValue(FOLSettings::ReturnEndsEditingSynopsis)) {
            emit commitData(text);
            emit closeEditor(text, NoHint);
            return true;
        }
        // A text editor would take Tab as a character (the toolkit leaves it
        // to it): here it moves on to the next cell, as from the title.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            emit commitData(text);
            emit closeEditor(text, key == Qt::Key_Tab ? EditNextItem : EditPreviousItem);
            return true;
        }
    }
    return FOLStyledItemDelegate::eventFilter(object, event);
}
