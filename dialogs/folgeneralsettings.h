#ifndef FOLGENERALSETTINGS_H
#define FOLGENERALSETTINGS_H

#include "folpreferencespane.h"

#include <memory>

class FOLTextSeparatorModel;

namespace Ui {
class FOLGeneralSettings;
}

// The General page of the preferences: start-up, the autosave interval,
// untitled documents, import options, and the separators put between joined
// documents (kept but not shown yet).
class FOLGeneralSettings : public FOLPreferencesPane
{
    Q_OBJECT
public:
    explicit FOLGeneralSettings(QWidget *parent = nullptr);
    ~FOLGeneralSettings() override;

    void readSettings(FOLOptions *store) override;
    void writeSettings(FOLOptions *store) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QList<CheckBoxBinding> startupBindings() const;
    QList<CheckBoxBinding> savingAndImportBindings() const;

    std::unique_ptr<Ui::FOLGeneralSettings> m_ui;
    FOLTextSeparatorModel *m_separators = nullptr;
};

#endif // FOLGENERALSETTINGS_H
