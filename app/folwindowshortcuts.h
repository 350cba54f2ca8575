#ifndef FOLWINDOWSHORTCUTS_H
#define FOLWINDOWSHORTCUTS_H

class QAction;
class QWidget;

// How far the shortcuts of a window reach. An action's shortcut reaches its
// whole window by default, and the toolkit lets it fire as well while a tool
// window that the window owns is active: Delete pressed in the keywords window
// moved the binder's selection behind it to the Trash, Ctrl+B in the
// full-screen inspector made the text behind it bold. Kept to the window, a
// key pressed in a window that floats beside it goes to that window's own
// widgets, and does nothing there when none of them takes it.
namespace FOLWindowShortcuts {

// Keeps to the window every shortcut that reaches the whole of it: those of
// the actions in its menu bar and their menus, in its tool bars and other
// widgets, and its own. Each of them then fires while the keyboard focus is
// in the window (or in a menu or pop-up of it), never in another window, a
// window it owns included. Shortcuts that reach less far stay as they are.
// Running it again changes nothing.
void keepToWindow(QWidget *window);

// Lets the shortcut of the action, kept to its own window, also fire in a
// window that floats beside that one: Save in a window that edits the
// project.
void lendTo(QAction *action, QWidget *floatingWindow);

// Takes back what lendTo lent.
void takeBack(QAction *action, QWidget *floatingWindow);

} // namespace FOLWindowShortcuts

#endif // FOLWINDOWSHORTCUTS_H
