/*
 * Edits the type column of a separator table through a combo box and leaves the other columns to
 * the standard delegate. The view asks for an editor, has it filled from the cell, and later has
 * its choice written back. Filling and writing back take the special path only when both the
 * editor and the model are of the expected classes.
 */
#include "foltextseparatordelegate.h"

#include "foltextseparatorcombobox.h"
#include "foltextseparatormodel.h"

FOLTextSeparatorDelegate::FOLTextSeparatorDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *FOLTextSeparatorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    if (index.column() != FOLTextSeparatorModel::TypeColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new FOLTextSeparatorComboBox(parent);
    // The number stored with an entry is what the combo box later searches for and returns, so
    // each type needs its entry here.
    editor->addItem(tr("Single Return"), int(FOLTextSeparatorModel::SingleReturn));
    editor->addItem(tr("Empty Line"), int(FOLTextSeparatorModel::EmptyLine));
    editor->addItem(tr("Custom"), int(FOLTextSeparatorModel::Custom));
    return editor;
}

void FOLTextSeparatorDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<FOLTextSeparatorComboBox *>(editor);
    if (index.column() == FOLTextSeparatorModel::TypeColumn && combo &&
        qobject_cast<const FOLTextSeparatorModel *>(index.model())) {
        combo->setValue(FOLTextSeparatorModel::Type(index.data(Qt::EditRole).toInt()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void FOLTextSeparatorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                            const QModelIndex &index) const
{
    auto *combo = qobject_cast<FOLTextSeparatorComboBox *>(editor);
    auto *separators = qobject_cast<FOLTextSeparatorModel *>(model);
    if (index.column() == FOLTextSeparatorModel::TypeColumn && combo && separators) {
        // The setter takes a context, not a row, so the context is read from the same row; the
        // edit role gives its number, the display role only a title.
        const int context =
            index.sibling(index.row(), FOLTextSeparatorModel::ContextColumn).data(Qt::EditRole).toInt();
        separators->setSeparatorType(context, combo->value());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
