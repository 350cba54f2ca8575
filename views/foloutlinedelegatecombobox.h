#ifndef FOLOUTLINEDELEGATECOMBOBOX_H
#define FOLOUTLINEDELEGATECOMBOBOX_H

#include <QComboBox>

// The outliner's choice of a label, a status or a target type: its value is
// the user data of the chosen entry (an ID or a type number).
class FOLOutlineDelegateComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue USER true)
public:
    explicit FOLOutlineDelegateComboBox(QWidget *parent = nullptr);

    int value() const;
    // Chooses the entry whose user data is the value; none when no entry has it.
    void setValue(int value);
};

#endif // FOLOUTLINEDELEGATECOMBOBOX_H
