/*
 * The value travels as the entry's user data; with no entry chosen, value() reads 0.
 */
#include "foloutlinedelegatecombobox.h"

FOLOutlineDelegateComboBox::FOLOutlineDelegateComboBox(QWidget *parent) : QComboBox(parent) {}

int FOLOutlineDelegateComboBox::value() const
{
    return currentData().toInt();
}

void FOLOutlineDelegateComboBox::setValue(int value)
{
    setCurrentIndex(findData(value));
}
