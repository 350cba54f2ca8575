#ifndef FOLSAVECOMPILESETTINGS_H
#define FOLSAVECOMPILESETTINGS_H

#include <QDialog>

#include <memory>

namespace Ui {
class FOLSaveCompileSettings;
}

// "Save Compile Settings": asks for the name of a new preset and says where
// it will be kept. The compile dialog makes one on first use and keeps it.
class FOLSaveCompileSettings : public QDialog
{
    Q_OBJECT
public:
    explicit FOLSaveCompileSettings(QWidget *parent = nullptr);
    ~FOLSaveCompileSettings() override;

    // The name typed, made safe for a file name ("My.Novel" gives "My_Novel").
    QString name() const;
    void clear();

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateTexts();

    std::unique_ptr<Ui::FOLSaveCompileSettings> m_ui;
};

#endif // FOLSAVECOMPILESETTINGS_H
