#ifndef FOLEDITORPREFERENCES_H
#define FOLEDITORPREFERENCES_H

#include "folpreferencespane.h"

#include <memory>

class FOLFormatPreview;
class FOLTextDocument;
class QDoubleSpinBox;

namespace Ui {
class FOLEditorPreferences;
}

// The Editor page of the preferences: the default format of new text, set by
// example in a sample of two linked paragraphs, the insertion point, the
// ruler's units and snap, and the margin around the text in the editor.
//
// The ruler snap is kept as a length text ("0.5cm") and shown as a number in
// the unit chosen for the ruler. The ruler unit is the one control that
// stores at once, when the writer picks it, so that the ruler follows.
class FOLEditorPreferences : public FOLPreferencesPane
{
    Q_OBJECT
public:
    enum RulerUnit { Centimeters = 0, Inches = 1, Picas = 2, Points = 3 };

    explicit FOLEditorPreferences(QWidget *parent = nullptr);
    ~FOLEditorPreferences() override;

    void readSettings(FOLOptions *store) override;
    void writeSettings(FOLOptions *store) override;

    // Shows a snap length in the unit of the current ruler units choice.
    void showRulerSnap(const QString &snap);

    // The ruler units choice for a "Ruler/measure" text, and the text stored for a choice.
    static int rulerUnitOf(const QString &measure);
    static QString measureOf(int rulerUnit);

    FOLTextDocument *sampleDocument() const { return m_sample; }
    FOLFormatPreview *preview() const;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void setRulerUnits(int index);
    void toggleBlockCursor();

private:
    std::unique_ptr<Ui::FOLEditorPreferences> m_ui;
    FOLTextDocument *m_sample = nullptr;
    // Set while the page shows stored values: the ruler units choice then stores nothing.
    bool m_loading = false;
};

#endif // FOLEDITORPREFERENCES_H
