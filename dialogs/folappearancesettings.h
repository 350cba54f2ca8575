#ifndef FOLAPPEARANCESETTINGS_H
#define FOLAPPEARANCESETTINGS_H

#include "folpreferencespane.h"

#include <QModelIndex>

#include <memory>

class FOLColorModel;

namespace Ui {
class FOLAppearenceSettings;
}

// The Appearance page of the preferences: the program's colours, chosen from
// a tree of colour settings and shown in a preview beside it. Colours picked
// here are held until the dialog writes the page.
class FOLAppearanceSettings : public FOLPreferencesPane
{
    Q_OBJECT
public:
    explicit FOLAppearanceSettings(QWidget *parent = nullptr);
    ~FOLAppearanceSettings() override;

    void readSettings(FOLOptions *store) override;
    void writeSettings(FOLOptions *store) override;

    // Whether "Use Default Color" takes the colour's key out of the
    // application preferences at once (the colour then follows its default),
    // rather than holding the default colour for the dialog to write.
    static void setResetRemovesColor(bool removes);
    static bool resetRemovesColor();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void editColor();
    void resetColor();
    void setPreviewedIndex(const QModelIndex &index);

private:
    std::unique_ptr<Ui::FOLAppearenceSettings> m_ui;
    FOLColorModel *m_colors = nullptr;
    QModelIndex m_previewedIndex;
};

#endif // FOLAPPEARANCESETTINGS_H
