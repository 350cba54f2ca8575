#ifndef FOLACTIONMENU_H
#define FOLACTIONMENU_H

#include <QMenu>

// A submenu whose own entry can be chosen as well as the entries inside it: the
// user presses on a folder's entry, which opens the folder's submenu, and releases
// without moving into it; the folder's own action then fires and every menu of the
// cascade closes. The binder's item menus use it so that a folder can be picked as
// well as each of its children.
class FOLActionMenu : public QMenu
{
    Q_OBJECT
public:
    explicit FOLActionMenu(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif // FOLACTIONMENU_H
