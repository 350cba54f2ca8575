#ifndef FOLNAVIGATIONSETTINGS_H
#define FOLNAVIGATIONSETTINGS_H

#include "folpreferencespane.h"

#include <memory>

namespace Ui {
class FOLNavigationSettings;
}

// The Navigation page of the preferences: how folders and files open, what
// Return does in the corkboard and outliner, and where links open.
class FOLNavigationSettings : public FOLPreferencesPane
{
    Q_OBJECT
public:
    explicit FOLNavigationSettings(QWidget *parent = nullptr);
    ~FOLNavigationSettings() override;

    void readSettings(FOLOptions *store) override;
    void writeSettings(FOLOptions *store) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QList<CheckBoxBinding> bindings() const;

    std::unique_ptr<Ui::FOLNavigationSettings> m_ui;
};

#endif // FOLNAVIGATIONSETTINGS_H
