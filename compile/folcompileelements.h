#ifndef FOLCOMPILEELEMENTS_H
#define FOLCOMPILEELEMENTS_H

#include "folcompilesettings.h"

#include <QWidget>

#include <memory>

struct FOLCompileOptions;
class QCheckBox;

namespace Ui {
class FOLCompileElements;
}

// The Compile dialog's page that chooses which of an item's Title,
// Meta-Data, Synopsis, Notes and Text are written, for files, file groups
// (items with children) and folders apart.
class FOLCompileElements : public QWidget
{
    Q_OBJECT
public:
    explicit FOLCompileElements(QWidget *parent = nullptr);
    ~FOLCompileElements() override;

    static FOLCompileSettings::ItemKind kindOf(int type, bool hasChildren);
    // False for an element or kind outside the grid.
    bool isIncluded(int element, int kind) const;
    QCheckBox *checkBox(int element, int kind) const;

    void saveSettings(FOLCompileSettings *settings) const;
    void loadSettings(const FOLCompileSettings *settings);
    void fillOptions(FOLCompileOptions &options) const;

signals:
    void contentsChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateColumnWidths();

    std::unique_ptr<Ui::FOLCompileElements> m_ui;
    QCheckBox *m_boxes[5][3] = {};
};

#endif // FOLCOMPILEELEMENTS_H
