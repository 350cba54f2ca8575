/*
 * Gives menu actions a second shortcut without Shift where the key is punctuation, so the shortcut
 * matches whether or not Shift is reported with the character. The walk starts at a widget's
 * actions and descends through submenus, changing the actions in place.
 */
#include "folkeysequences.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// The punctuation of the ASCII range: what some keyboard types with Shift.
bool isPunctuation(int key)
{
    // Digits and letters fall between these ranges, so Ctrl+Shift+A keeps its Shift.
    return (key >= Qt::Key_Exclam && key <= Qt::Key_Slash) || (key >= Qt::Key_Colon && key <= Qt::Key_At) ||
           (key >= Qt::Key_BracketLeft && key <= Qt::Key_QuoteLeft) ||
           (key >= Qt::Key_BraceLeft && key <= Qt::Key_AsciiTilde);
}

void addToActions(const QList<QAction *> &actions, QList<const QMenu *> *seen)
{
    for (QAction *action : actions) {
        const QList<QKeySequence> shortcuts = action->shortcuts();
        // An action that already has two shortcuts is left alone, so a repeated walk adds nothing.
        if (shortcuts.size() == 1) {
            const QList<QKeySequence> typed = FOLKeySequences::asTyped(shortcuts.first());
            if (typed.size() > 1)
                action->setShortcuts(typed);
        }
        if (QMenu *menu = action->menu()) {
            // Ends the recursion if menus contain each other.
            if (!seen->contains(menu)) {
                seen->append(menu);
                addToActions(menu->actions(), seen);
            }
        }
    }
}

} // namespace

QList<QKeySequence> FOLKeySequences::asTyped(const QKeySequence &shortcut)
{
    QList<QKeySequence> result{shortcut};
    // Empty and multi-chord sequences come back unchanged.
    if (shortcut.count() != 1)
        return result;
    const int combination = shortcut[0];
    const int key = combination & ~int(Qt::KeyboardModifierMask);
    // Ctrl+Shift+? yields itself, then Ctrl+?.
    if ((combination & Qt::ShiftModifier) && isPunctuation(key))
        result.append(QKeySequence(combination & ~int(Qt::ShiftModifier)));
    return result;
}

void FOLKeySequences::addTypedShortcuts(QWidget *menus)
{
    if (!menus)
        return;
    QList<const QMenu *> seen;
    addToActions(menus->actions(), &seen);
}
