#ifndef FOLCORKBOARDOPTIONS_H
#define FOLCORKBOARDOPTIONS_H

#include "folpreferencespane.h"

#include <QFont>

#include <memory>

class QLineEdit;

namespace Ui {
class FOLCorkboardOptions;
}

// The Corkboard page of the preferences: how index cards look (shadow and
// stamp opacity, corners, label indicator), their three fonts, and whether
// items may be dropped onto cards. Fonts chosen here are held until the
// dialog writes the page.
class FOLCorkboardOptions : public FOLPreferencesPane
{
    Q_OBJECT
public:
    explicit FOLCorkboardOptions(QWidget *parent = nullptr);
    ~FOLCorkboardOptions() override;

    void readSettings(FOLOptions *store) override;
    void writeSettings(FOLOptions *store) override;

    // Shows each chosen font's family and size, in that family at the page's size.
    void updateFontDisplays();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void selectTitleFont();
    void selectSynopsisFont();
    void selectStatusFont();

private:
    void nameIndicators();
    void selectFont(QFont *font);
    void showFont(QLineEdit *display, const QFont &font);

    std::unique_ptr<Ui::FOLCorkboardOptions> m_ui;
    QFont m_titleFont;
    QFont m_synopsisFont;
    QFont m_statusFont;
};

#endif // FOLCORKBOARDOPTIONS_H
