#ifndef FOLPREFERENCESDIALOG_H
#define FOLPREFERENCESDIALOG_H

#include <QDialog>

#include <memory>

class FOLOptions;

namespace Ui {
class FOLPreferencesDialog;
}

// The one application-wide dialog in which the writer edits the preferences,
// one tab page per area. The project manager makes it once, without a
// parent, and shows the same dialog at every later request.
//
// Nothing is written while the writer edits: every showing reads the
// preferences into the pages, Apply and OK write every page back, Cancel
// drops the edits. The pages can also be filled from a preference file
// ("*.prefs") and saved into one, and the preferences reset to their defaults.
class FOLPreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLPreferencesDialog(QWidget *parent = nullptr);
    ~FOLPreferencesDialog() override;

    // Every page that is a preferences page, in tab order, shows the store's
    // values or writes its controls into the store.
    void readPanes(FOLOptions *store);
    void writePanes(FOLOptions *store);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void resetToDefaults();
    void loadSettings();
    void saveSettings();
    void accept() override;
    void apply();

private:
    std::unique_ptr<Ui::FOLPreferencesDialog> m_ui;
};

#endif // FOLPREFERENCESDIALOG_H
