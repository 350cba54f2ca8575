/*
 * Holds a fixed table of three rows, for the contexts 0 to 2, and serves it to views. Edits come
 * in by index through setData or by context through the public setters. Both ways end in setType
 * and setCustom, which ignore an unchanged value and announce a changed one with dataChanged, so
 * changes to the list should go through them.
 */
#include "foltextseparatormodel.h"

FOLTextSeparatorModel::FOLTextSeparatorModel(QObject *parent) : QAbstractTableModel(parent)
{
    for (int context = 0; context < 3; ++context)
        m_separators.append({context, SingleReturn, QString()});
}

int FOLTextSeparatorModel::rowCount(const QModelIndex &parent) const
{
    // Cells of a table have no children, so a valid parent has 0 rows; columnCount follows the
    // same rule.
    return parent.isValid() ? 0 : m_separators.size();
}

int FOLTextSeparatorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QString FOLTextSeparatorModel::contextTitle(int context)
{
    switch (context) {
    case 0:
        return tr("Foliations");
    case 1:
        return tr("Merged Documents");
    case 2:
        return tr("Clippings");
    default:
        // A number without a title is shown as digits: context 7 gives "7".
        return QString::number(context);
    }
}

QString FOLTextSeparatorModel::typeTitle(int type)
{
    switch (type) {
    case SingleReturn:
        return tr("Single Return");
    case EmptyLine:
        return tr("Empty Line");
    case Custom:
        return tr("Custom...");
    default:
        return QString::number(type);
    }
}

QVariant FOLTextSeparatorModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that are invalid, out of range or from another model, so that the row can
    // be used for the list access below without a further check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const TextSeparator &separator = m_separators.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ContextColumn:
            return contextTitle(separator.context);
        case TypeColumn:
            return typeTitle(separator.type);
        case CustomTextColumn:
            return separator.custom;
        }
    } else if (role == Qt::EditRole) {
        // The edit role hands out the raw numbers that editors and setData exchange, where the
        // display role gives translated titles.
        switch (index.column()) {
        case ContextColumn:
            return separator.context;
        case TypeColumn:
            return int(separator.type);
        case CustomTextColumn:
            return separator.custom;
        }
    }
    return QVariant();
}

Qt::ItemFlags FOLTextSeparatorModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    switch (index.column()) {
    case ContextColumn:
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    case TypeColumn:
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    case CustomTextColumn:
        if (m_separators.at(index.row()).type == Custom)
            return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
        // Leaving out the enabled flag makes views draw the text as disabled and refuse to edit
        // it, while data still returns it.
        return Qt::ItemIsSelectable;
    }
    return Qt::NoItemFlags;
}

bool FOLTextSeparatorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    if (index.column() == TypeColumn)
        setType(index.row(), Type(value.toInt()));
    else if (index.column() == CustomTextColumn)
        setCustom(index.row(), value.toString());
    else
        return false;
    // Also true when the value was the same as before, although no dataChanged is sent then.
    return true;
}

int FOLTextSeparatorModel::rowForContext(int context) const
{
    for (int row = 0; row < m_separators.size(); ++row) {
        if (m_separators.at(row).context == context)
            return row;
    }
    return -1;
}

void FOLTextSeparatorModel::setSeparatorType(int context, Type type)
{
    const int row = rowForContext(context);
    // An unknown context gives row -1 and is ignored without a signal.
    if (row >= 0)
        setType(row, type);
}

void FOLTextSeparatorModel::setCustomText(int context, const QString &text)
{
    const int row = rowForContext(context);
    if (row >= 0)
        setCustom(row, text);
}

// The row must exist: setData has checked its index and setSeparatorType its search result before
// they come here.
void FOLTextSeparatorModel::setType(int row, Type type)
{
    if (m_separators.at(row).type == type)
        return;
    m_separators[row].type = type;
    // The custom text becomes editable or not with the type.
    emit dataChanged(index(row, TypeColumn), index(row, CustomTextColumn));
}

void FOLTextSeparatorModel::setCustom(int row, const QString &text)
{
    if (m_separators.at(row).custom == text)
        return;
    m_separators[row].custom = text;
    emit dataChanged(index(row, CustomTextColumn), index(row, CustomTextColumn));
}
