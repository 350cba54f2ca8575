#ifndef FOLEARLIERPREFERENCESDIALOG_H
#define FOLEARLIERPREFERENCESDIALOG_H

#include "folpreferencesdialog.h"

class FOLPreferencesPane;

// The earlier build's preferences dialog: the same pages, but each change of
// a control is stored in the application preferences at once, so there is
// nothing to apply when the dialog closes; loading a preference file imports
// it into the preferences at once.
class FOLEarlierPreferencesDialog : public FOLPreferencesDialog
{
    Q_OBJECT
public:
    explicit FOLEarlierPreferencesDialog(QWidget *parent = nullptr);

    static FOLPreferencesDialog *make(QWidget *parent) { return new FOLEarlierPreferencesDialog(parent); }

protected:
    void showEvent(QShowEvent *event) override;

protected slots:
    void resetToDefaults() override;
    void loadSettings() override;
    void accept() override;
    void apply() override;

private:
    // Every control of the page stores the page the moment it changes.
    void writeAtOnce(FOLPreferencesPane *pane);
    void store(FOLPreferencesPane *pane);
    void readAll();

    // Set while the pages show the stored values: what they emit then is no change.
    bool m_loading = false;
};

#endif // FOLEARLIERPREFERENCESDIALOG_H
