/*
 * Copies bool options between a store and check boxes, one pair at a time; nothing checks the
 * pointers, so the store and each box must exist.
 */
#include "folpreferencespane.h"

#include "foloptions.h"

#include <QCheckBox>

FOLPreferencesPane::FOLPreferencesPane(QWidget *parent) : QWidget(parent) {}

void FOLPreferencesPane::readCheckBoxes(const QList<CheckBoxBinding> &bindings, const FOLOptions *store)
{
    for (const CheckBoxBinding &binding : bindings)
        binding.box->setChecked(store->boolValue(binding.id));
}

void FOLPreferencesPane::writeCheckBoxes(const QList<CheckBoxBinding> &bindings, FOLOptions *store)
{
    for (const CheckBoxBinding &binding : bindings)
        store->setBool(binding.id, binding.box->isChecked());
}
