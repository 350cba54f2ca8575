#ifndef FOLEARLIERDRESSING_H
#define FOLEARLIERDRESSING_H

#include <QObject>

class FOLSelector;
class QAction;
class QWidget;

// What the earlier build shows differently on the shared windows and
// dialogs, put in place as each menu, menu bar or dialog is about to show,
// so that the shared code keeps one form:
// - menu titles and action texts carry no "&" mnemonic markers (so the menus
//   have no Alt-key accelerators);
// - the Help menu has no About, problem-report or video tutorial entries;
// - there are no commands that move binder items, nor "Show Label Indicator"
//   and "Show Status Stamp" (the cards always show both), nor "Show Script
//   Elements Menu" (the Scriptwriting menu holds script mode and settings);
// - a few dialogs are titled "Dialog";
// - the Snapshots and Label & Status dialogs show their own picture in the
//   heading instead of the application's;
// - a project window opens with its binder expanded completely;
// - the choices of the Notes and References panes carry shortcuts
//   (Alt+Ctrl+6 and Meta+Ctrl+6, Alt+Ctrl+7 and Meta+Ctrl+7).
// Installed once on the application by the earlier program.
class FOLEarlierDressing : public QObject
{
    Q_OBJECT
public:
    explicit FOLEarlierDressing(QObject *parent = nullptr);

    // A text without its mnemonic markers; "&&" (a literal ampersand) stays.
    static QString withoutMnemonics(const QString &text);
    // Whether the dialog class is one the earlier build titles "Dialog".
    static bool isUntitledDialog(const QWidget *dialog);
    // The heading picture of the dialog in the earlier build; empty for the application's.
    static QString headingPicture(const QWidget *dialog);
    // Whether the action (by its object name) is a command the earlier build lacks.
    static bool isMissingCommand(const QAction *action);

    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // Strips the texts and hides the commands the earlier build lacks, in the
    // menu's actions and (when deep) in every submenu; a submenu left with
    // nothing to show is hidden too.
    static void dressActions(const QList<QAction *> &actions, bool deep);
    static void hideMissingHelp();
    static void addPaneShortcuts(FOLSelector *selector);
    static void expandBinder(QWidget *window);
};

#endif // FOLEARLIERDRESSING_H
