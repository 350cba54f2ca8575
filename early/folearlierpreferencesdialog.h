#ifndef FOLEARLIERPREFERENCESDIALOG_H
#define FOLEARLIERPREFERENCESDIALOG_H

#include "folpreferencesdialog.h"

#include <QHash>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

class FOLOptions;
class FOLPreferencesPane;

// The earlier build's preferences dialog: the same pages, but each change of
// a control is stored in the application preferences at once, so there is
// nothing to apply when the dialog closes; loading a preference file imports
// it into the preferences at once, and saving one exports the preferences as
// they are stored.
class FOLEarlierPreferencesDialog : public FOLPreferencesDialog
{
    Q_OBJECT
public:
    explicit FOLEarlierPreferencesDialog(QWidget *parent = nullptr);
    ~FOLEarlierPreferencesDialog() override;

    static FOLPreferencesDialog *make(QWidget *parent) { return new FOLEarlierPreferencesDialog(parent); }

protected:
    void showEvent(QShowEvent *event) override;

protected slots:
    void resetToDefaults() override;
    void loadSettings() override;
    void saveSettings() override;
    void accept() override;
    void apply() override;

private:
    // Every control of the page stores what it shows the moment it changes.
    void writeAtOnce(FOLPreferencesPane *pane);
    // Stores the options whose controls changed since the page last showed
    // or stored its values, and only those: a value the page shows in
    // another form (a length in the ruler's unit) is never written back
    // unless its own control changed.
    void store(FOLPreferencesPane *pane);
    // What the page writes, key by key.
    QSettings::SettingsMap pageValues(FOLPreferencesPane *pane);
    void readAll();

    // Set while the pages show the stored values: what they emit then is no change.
    bool m_loading = false;
    // A store of no consequence that the pages write into, to see what changed.
    QTemporaryDir m_scratchFolder;
    std::unique_ptr<FOLOptions> m_scratch;
    QHash<FOLPreferencesPane *, QSettings::SettingsMap> m_shown;
};

#endif // FOLEARLIERPREFERENCESDIALOG_H
