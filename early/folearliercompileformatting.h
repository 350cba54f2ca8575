#ifndef FOLEARLIERCOMPILEFORMATTING_H
#define FOLEARLIERCOMPILEFORMATTING_H

#include <QWidget>

#include <memory>

class FOLCompileElements;
class FOLCompileFormatting;
class QCheckBox;

namespace Ui {
class FOLEarlierCompileFormatting;
}

// The earlier build's Formatting page of the Compile dialog: the grid that
// chooses which parts of files, file groups and folders are compiled (one
// row per kind of item, one column per part), above the format samples.
//
// The grid shows the dialog's own Elements page, which the earlier dialog
// does not offer as a page: each box and its partner there follow each
// other, so that the page stores, loads and compiles the grid as the main
// program does.
class FOLEarlierCompileFormatting : public QWidget
{
    Q_OBJECT
public:
    FOLEarlierCompileFormatting(FOLCompileFormatting *formats, FOLCompileElements *elements,
                                QWidget *parent = nullptr);
    ~FOLEarlierCompileFormatting() override;

    // The box of a part (FOLCompileSettings::Content) and a kind of item (ItemKind).
    QCheckBox *checkBox(int element, int kind) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void layOutGrid();

    std::unique_ptr<Ui::FOLEarlierCompileFormatting> m_ui;
    QCheckBox *m_boxes[5][3] = {};
};

#endif // FOLEARLIERCOMPILEFORMATTING_H
