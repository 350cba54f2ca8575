#ifndef FOLKEYSEQUENCES_H
#define FOLKEYSEQUENCES_H

#include <QKeySequence>
#include <QList>

class QWidget;

// Shortcuts as a real keyboard types them. A shortcut such as Ctrl+Shift+"
// names a character that is itself typed with Shift; under X11 the toolkit
// matches such a key press only as Ctrl+Shift+' or as Ctrl+", never as the
// shortcut's own spelling, so it would never fire.
namespace FOLKeySequences {

// The shortcut, followed by its spelling without Shift when it holds Shift
// and a character that is typed with Shift on some keyboard.
QList<QKeySequence> asTyped(const QKeySequence &shortcut);

// Gives every action of the menus under the widget (a menu bar, a menu) the
// shortcuts of asTyped; the shortcut the menus show stays the first. Running
// it again changes nothing.
void addTypedShortcuts(QWidget *menus);

} // namespace FOLKeySequences

#endif // FOLKEYSEQUENCES_H
