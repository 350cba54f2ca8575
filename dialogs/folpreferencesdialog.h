#ifndef FOLPREFERENCESDIALOG_H
#define FOLPREFERENCESDIALOG_H

#include <QDialog>

#include <memory>

class FOLOptions;
class QTabWidget;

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

    // A new preferences dialog of the program's kind: this one unless the
    // program installed another maker.
    using Maker = FOLPreferencesDialog *(*)(QWidget *parent);
    static FOLPreferencesDialog *create(QWidget *parent = nullptr);
    static void setMaker(Maker maker);

    // Every page that is a preferences page, in tab order, shows the store's
    // values or writes its controls into the store.
    void readPanes(FOLOptions *store);
    void writePanes(FOLOptions *store);

protected:
    void showEvent(QShowEvent *event) override;
    QTabWidget *tabWidget() const;
    // Asks where to save a preference file: a name chosen without the
    // ".prefs" ending gets it, so that Load Preferences lists the file, and
    // a file already there is replaced only when the writer agrees. Empty
    // when the writer cancelled or declined.
    QString preferenceFileToSave();

protected slots:
    virtual void resetToDefaults();
    virtual void loadSettings();
    virtual void saveSettings();
    void accept() override;
    virtual void apply();

private:
    std::unique_ptr<Ui::FOLPreferencesDialog> m_ui;
};

#endif // FOLPREFERENCESDIALOG_H
