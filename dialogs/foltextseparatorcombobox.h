#ifndef FOLTEXTSEPARATORCOMBOBOX_H
#define FOLTEXTSEPARATORCOMBOBOX_H

#include "foltextseparatormodel.h"

#include <QComboBox>

// The editor of a separator's type: its value is the type whose item is
// chosen (each item carries its type as user data).
class FOLTextSeparatorComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(FOLTextSeparatorModel::Type value READ value WRITE setValue USER true)
public:
    explicit FOLTextSeparatorComboBox(QWidget *parent = nullptr);

    FOLTextSeparatorModel::Type value() const;
    // Chooses the item of exactly that type; none when no item has it.
    void setValue(FOLTextSeparatorModel::Type value);
};

#endif // FOLTEXTSEPARATORCOMBOBOX_H
