#ifndef FOLPREFERENCESPANE_H
#define FOLPREFERENCESPANE_H

#include "folsettings.h"

#include <QList>
#include <QWidget>

class FOLOptions;
class QCheckBox;

// One page of the preferences dialog. A page never writes while the user
// edits: it shows the values of a store when asked (readSettings) and writes
// its controls back into a store when asked (writeSettings): the application
// preferences on Apply and OK, or a preference file being loaded or saved.
// Hidden and disabled controls are read and written like the others.
class FOLPreferencesPane : public QWidget
{
    Q_OBJECT
public:
    explicit FOLPreferencesPane(QWidget *parent = nullptr);

    virtual void readSettings(FOLOptions *store) = 0;
    virtual void writeSettings(FOLOptions *store) = 0;

    // The dialog keeps one size for all its pages: a page whose height
    // followed its width (a wrapping label) would make it jump from tab to tab.
    bool hasHeightForWidth() const override { return false; }

    // Set (true) on a control that stores its own option the moment it
    // changes, so that nothing stores it again with the rest of its page.
    static constexpr const char *storesItselfProperty = "storesItself";

protected:
    // A check box that shows one bool option.
    struct CheckBoxBinding
    {
        QCheckBox *box;
        FOLSettings::BoolKey id;
    };
    // Each box takes its option's value, or each option its box's state, in
    // the order of the list.
    static void readCheckBoxes(const QList<CheckBoxBinding> &bindings, const FOLOptions *store);
    static void writeCheckBoxes(const QList<CheckBoxBinding> &bindings, FOLOptions *store);
};

#endif // FOLPREFERENCESPANE_H
