#ifndef FOLSCRIPTSETTINGS_H
#define FOLSCRIPTSETTINGS_H

#include "scriptelement.h"

#include <QDialog>
#include <QFontDatabase>
#include <QList>

#include <memory>

class FOLScriptMode;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;

// The "Script Settings" dialog: the script elements in a list and, for the
// element chosen there, its font, paragraph, Tab and Return behaviour and
// phrases; elements are added and removed, reset to the built-in ones, and
// loaded from or saved to element files. It edits a copy of the elements: OK
// puts the copy in place of the application's elements, Cancel forgets it.
namespace Ui {
class ScriptDialog;
}

class FOLScriptSettings : public QDialog
{
    Q_OBJECT
public:
    explicit FOLScriptSettings(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FOLScriptSettings() override;

    // Fills the dialog from the script mode's elements, its current one
    // chosen; call once, before showing.
    void setScriptMode(FOLScriptMode *mode);

    // Whether the dialog offers the menu shortcut field, "Allow tabs" and the
    // "Manage..." menu (reset to defaults, element files); a program whose
    // element store keeps neither shortcuts nor the tab choice offers none of
    // them, so that nothing typed there is lost at the next start.
    static void setOffersShortcutsTabsAndFiles(bool offers);
    static bool offersShortcutsTabsAndFiles();

    // Whether the Caps choices edit the element's capitals modes (all
    // capitals, capitals to the first tab, capitals for a number of
    // characters typed beside "Character(s):") rather than where the
    // capitals end (its style delimiter): what a store that keeps the modes
    // reads back at the next start.
    static void setEditsCapitalsModes(bool edits);
    static bool editsCapitalsModes();

    // The elements as edited so far, and the one being edited (-1 for none).
    QList<ScriptElement> editedElements() const { return m_elements; }
    int editedRow() const { return m_current; }

public slots:
    // Puts the edited elements in place of the application's, stores them, and
    // makes the edited element current in the script mode.
    void accept() override;

private slots:
    void manageChanged(int index);
    void fontChanged(int index);
    void fontSizeChanged(int index);
    void boldChanged(bool checked);
    void italicChanged(bool checked);
    void underlineChanged(bool checked);
    void parenthesisChanged(bool checked);
    void allCapsChanged(bool checked);
    void endingChanged(bool checked);
    void capsLengthChanged(const QString &text);
    void fontShortcutChanged(const QString &text);
    void allowTabsChanged(bool checked);
    void alignmentChanged(int index);
    void spacingChanged(int index);
    void spacingBeforeChanged(int index);
    void firstIndentChanged(double inches);
    void leftIndentChanged(double inches);
    void rightIndentChanged(double inches);
    void firstTabChanged(double inches);
    void tabOnReturnChanged(int index);
    void tabELChanged(int index);
    void tabATChanged(int index);
    void tabATInsertChanged(const QString &text);
    void tabATInsertChanged(bool checked);
    void tabATChanged(bool checked);
    void addAutoComplete();
    void removeAutoComplete();
    void acEntryChanged(QStandardItem *item);
    void addElement();
    void removeElement();
    void elementChanged(const QModelIndex &index);

private:
    // The element the controls show and edit; null when there is none.
    ScriptElement *current();
    void setCurrentRow(int row);
    void rebuildElementLists();
    void showCurrentElement();
    void fillFontSizes(const QString &family, double selected);
    void updateTabControls();
    // The capitals mode the Caps choices show, into the current element.
    void storeCapitalsMode();
    void connectControls();
    void loadFromFile();
    void saveToFile();
    QString askText(const QString &title, const QString &label);

    std::unique_ptr<Ui::ScriptDialog> m_ui;
    QFontDatabase m_fonts;
    FOLScriptMode *m_mode = nullptr;
    QList<ScriptElement> m_elements;
    int m_current = -1;
    QStandardItemModel *m_elementModel;
    QStandardItemModel *m_completionModel;
    // Set while the controls are filled from the element: filling them is no edit.
    bool m_showing = false;
};

#endif // FOLSCRIPTSETTINGS_H
