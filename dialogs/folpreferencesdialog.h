#ifndef FOLPREFERENCESDIALOG_H
#define FOLPREFERENCESDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class FOLPreferencesDialog;
}

// The one application-wide dialog in which the writer edits the preferences,
// one tab page per area. The project manager makes it once, without a
// parent, and shows the same dialog at every later request.
class FOLPreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLPreferencesDialog(QWidget *parent = nullptr);
    ~FOLPreferencesDialog() override;

private:
    std::unique_ptr<Ui::FOLPreferencesDialog> m_ui;
};

#endif // FOLPREFERENCESDIALOG_H
