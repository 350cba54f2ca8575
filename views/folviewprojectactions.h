#ifndef FOLVIEWPROJECTACTIONS_H
#define FOLVIEWPROJECTACTIONS_H

class FOLProjectActions;
class QAction;
class QEvent;
class QMenu;
class QToolBar;
class QWidget;

// What the corkboard and the outliner take from a project's action set for
// their footers and context menus, gathered in one place. The action set
// names its actions "newTextAction", "newFolderAction" and
// "openInOtherEditorAction" and may offer the invokable menu builders
// corkboardContextMenu(QWidget*) and outlineContextMenu(QWidget*); what it
// lacks is left out of the footer, and a menu it cannot build starts empty.
struct FOLViewFooterActions
{
    QAction *newText = nullptr;
    QAction *newFolder = nullptr;
    QAction *openInOtherEditor = nullptr;
};

FOLViewFooterActions viewFooterActions(FOLProjectActions *actions);
// New menus ("Corkboard", "Outline") owned by the parent.
QMenu *viewCorkboardContextMenu(FOLProjectActions *actions, QWidget *parent);
QMenu *viewOutlineContextMenu(FOLProjectActions *actions, QWidget *parent);

// Fills the footer of a corkboard or an outliner: New Text, New Folder, an
// "Options" gear button that pops the context menu up at once, and Open In
// Other Editor, each followed by a separator. The Open In Other Editor
// action, null when the set has none.
QAction *fillViewFooter(QToolBar *footer, FOLProjectActions *actions, QMenu *contextMenu);

// Whether the event is a key press of Return or Enter while the preference
// to make a new item with it is on.
bool asksForNewItem(const QEvent *event);

#endif // FOLVIEWPROJECTACTIONS_H
