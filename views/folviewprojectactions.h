#ifndef FOLVIEWPROJECTACTIONS_H
#define FOLVIEWPROJECTACTIONS_H

class FOLProjectActions;
class QAction;
class QEvent;
class QMenu;
class QToolBar;

// What the corkboard and the outliner share of the project's action set.

// Fills the footer of a corkboard or an outliner: New Text, New Folder, an
// "Options" gear button that pops the context menu up at once, and Open In
// Other Editor, each followed by a separator. The Open In Other Editor
// action, null without an action set.
QAction *fillViewFooter(QToolBar *footer, FOLProjectActions *actions, QMenu *contextMenu);

// Whether the footers' gear and layout buttons carry tool tips ("Options",
// "Layout Options"); the earlier build shows none. Chosen once by the program.
void setFooterToolTipsShown(bool shown);
bool footerToolTipsShown();

// Whether the event is a key press of Return or Enter while the preference
// to make a new item with it is on.
bool asksForNewItem(const QEvent *event);

#endif // FOLVIEWPROJECTACTIONS_H
