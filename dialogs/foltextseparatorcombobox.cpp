/*
 * Maps between the chosen entry and a separator type through the entries' user data, not their
 * position or wording.
 */
#include "foltextseparatorcombobox.h"

FOLTextSeparatorComboBox::FOLTextSeparatorComboBox(QWidget *parent) : QComboBox(parent) {}

FOLTextSeparatorModel::Type FOLTextSeparatorComboBox::value() const
{
    // With no entry chosen the data is invalid and converts to 0, which is SingleReturn.
    return FOLTextSeparatorModel::Type(currentData().toInt());
}

void FOLTextSeparatorComboBox::setValue(FOLTextSeparatorModel::Type value)
{
    setCurrentIndex(findData(int(value), Qt::UserRole, Qt::MatchExactly));
}
