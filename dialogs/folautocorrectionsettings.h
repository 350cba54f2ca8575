#ifndef FOLAUTOCORRECTIONSETTINGS_H
#define FOLAUTOCORRECTIONSETTINGS_H

#include "folpreferencespane.h"

#include <memory>

namespace Ui {
class FOLAutoCorrectionSettings;
}

// The Auto-Correction page of the preferences: spelling as you type,
// capitalisation and typographic substitutions, which the text editor and
// the spell checker follow.
class FOLAutoCorrectionSettings : public FOLPreferencesPane
{
    Q_OBJECT
public:
    explicit FOLAutoCorrectionSettings(QWidget *parent = nullptr);
    ~FOLAutoCorrectionSettings() override;

    void readSettings(FOLOptions *store) override;
    void writeSettings(FOLOptions *store) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QList<CheckBoxBinding> bindings() const;

    std::unique_ptr<Ui::FOLAutoCorrectionSettings> m_ui;
};

#endif // FOLAUTOCORRECTIONSETTINGS_H
