#ifndef FOLEDITORMENUS_H
#define FOLEDITORMENUS_H

#include "foleditormenuservice.h"

// Gives the text editors' context menus the project's edit and style actions
// and the menus of binder items. The program installs one at start-up
// (FOLEditorMenuService::install) and keeps it for the run.
class FOLEditorMenus : public FOLEditorMenuService
{
public:
    FOLEditorMenus();
    ~FOLEditorMenus() override;

    void addFormatActions(QMenu *menu, FOLFormatActions *actions) override;
    QMenu *itemMenu(QWidget *parent, const QModelIndex &index, QObject *receiver, const char *slot) override;
};

#endif // FOLEDITORMENUS_H
