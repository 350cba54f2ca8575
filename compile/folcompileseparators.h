#ifndef FOLCOMPILESEPARATORS_H
#define FOLCOMPILESEPARATORS_H

#include <QWidget>

#include <memory>

class FOLCompileSettings;
struct FOLCompileOptions;
class QComboBox;
class QLineEdit;

namespace Ui {
class FOLCompileSeparators;
}

// The Compile dialog's page that chooses what goes between two consecutive
// items, for each pair of text and folder: a single return, an empty line, a
// page break or a custom text, which its line edit holds (editable only while
// "Custom" is chosen, and kept when another choice is made).
class FOLCompileSeparators : public QWidget
{
    Q_OBJECT
public:
    // The combos' entries, in order.
    enum SeparatorType { SingleReturn = 0, EmptyLine = 1, PageBreak = 2, Custom = 3 };

    explicit FOLCompileSeparators(QWidget *parent = nullptr);
    ~FOLCompileSeparators() override;

    int separatorType(bool currentIsFolder, bool previousIsFolder) const;
    QString customSeparator(bool currentIsFolder, bool previousIsFolder) const;

    void saveSettings(FOLCompileSettings *settings) const;
    void loadSettings(const FOLCompileSettings *settings);
    void fillOptions(FOLCompileOptions &options) const;

    QComboBox *combo(bool currentIsFolder, bool previousIsFolder) const;
    QLineEdit *lineEdit(bool currentIsFolder, bool previousIsFolder) const;

signals:
    void contentsChanged();

public slots:
    // The user picked an entry: the combo's own line edit is editable for "Custom" only.
    void comboChanged(int index);
    void forwardContentsChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::FOLCompileSeparators> m_ui;
};

#endif // FOLCOMPILESEPARATORS_H
