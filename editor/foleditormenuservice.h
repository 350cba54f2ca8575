#ifndef FOLEDITORMENUSERVICE_H
#define FOLEDITORMENUSERVICE_H

class FOLFormatActions;
class QMenu;
class QModelIndex;
class QObject;
class QWidget;

// What the text editor's context menu takes from the project window's
// library, which stands above the editor's: the project's shared edit and
// style actions, and the menu of binder items to link to. The window's
// library implements it and the program installs it at start-up; without
// one installed the menu has neither.
class FOLEditorMenuService
{
public:
    virtual ~FOLEditorMenuService();

    // Adds the entries of a project's format actions that the menu shows,
    // top to bottom: undo and redo, the clipboard actions, the two splits;
    // actions is null for a project without action sets. The entries act on
    // the menu's parent, the editor it opened on.
    virtual void addFormatActions(QMenu *menu, FOLFormatActions *actions) = 0;
    // A new menu (a child of parent) of the binder items below index, the
    // model's root index for the whole binder. Each entry carries its item's
    // ID as its data and triggers receiver's slot, given in SLOT() form.
    virtual QMenu *itemMenu(QWidget *parent, const QModelIndex &index, QObject *receiver,
                            const char *slot) = 0;

    // The installed service, or null.
    static FOLEditorMenuService *instance();
    // Installs service (null: none); the caller keeps it alive while installed.
    static void install(FOLEditorMenuService *service);

protected:
    FOLEditorMenuService() = default;
};

#endif // FOLEDITORMENUSERVICE_H
