// The menus of the project actions: the fixed menus the menu bar and the tool
// bar buttons show, the context menus of the binder, outliner and corkboard,
// and the label, status and templates menus that follow the project.

#include "folprojectactions.h"

#include "folitemmenu.h"
#include "folmenutext.h"
#include "folprojectmodel.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

// Builds the menus from the QActions that FOLProjectActions holds, so the same action can stand in
// several menus and one change of its enabled state or text shows in each of them. The functions
// that return a menu make a new one on each call, with the caller's widget as its parent. The
// context menus are put together from the smaller ones. Label and status menus are also entered in
// m_labelMenus and m_statusMenus, and their content comes from fill functions that empty a menu
// first, so they can run again on a menu already in use.
QMenu *FOLProjectActions::importMenu(QWidget *parent) const
{
    auto *menu = new QMenu(tr("&Import..."), parent);
    menu->addAction(m_importFiles);
    menu->addAction(m_importWebPage);
    return menu;
}

QMenu *FOLProjectActions::exportMenu(QWidget *parent) const
{
    auto *menu = new QMenu(tr("&Export..."), parent);
    menu->addAction(m_exportFiles);
    menu->addAction(m_exportAnnotations);
    return menu;
}

QMenu *FOLProjectActions::addMenu(QWidget *parent) const
{
    // The second argument of tr() is a note that tells translators this "Add" from others; it is
    // not shown.
    auto *menu = new QMenu(tr("Add", "Add item"), parent);
    menu->addAction(m_newText);
    menu->addAction(m_newFolder);
    menu->addSeparator();
    menu->addAction(m_addExistingFiles);
    return menu;
}

QMenu *FOLProjectActions::binderAffectsMenu(QWidget *parent) const
{
    auto *menu = new QMenu(tr("Binder Affects"), parent);
    menu->addAction(m_affectsCurrentEditor);
    menu->addAction(m_affectsAlternateEditor);
    menu->addAction(m_affectsFirstEditor);
    menu->addAction(m_affectsSecondEditor);
    return menu;
}

QMenu *FOLProjectActions::openMenu(QWidget *parent) const
{
    auto *menu = new QMenu(tr("Open", "open item"), parent);
    menu->addAction(m_openInAlternateEditor);
    menu->addSeparator();
    // Given a text, addMenu() makes the submenu itself and the outer menu owns it. The context
    // menus below pass finished menus instead and have to see to the ownership themselves.
    QMenu *subdocuments = menu->addMenu(tr("With All Subdocuments"));
    subdocuments->addAction(m_openOnEditorCorkboard);
    subdocuments->addAction(m_openOnAlternateCorkboard);
    menu->addSeparator();
    menu->addAction(m_openInExternalEditor);
    menu->addAction(m_openOriginalURL);
    return menu;
}

QMenu *FOLProjectActions::snapshotsMenu(QWidget *parent) const
{
    auto *menu = new QMenu(tr("S&napshots"), parent);
    menu->addAction(m_takeSnapshot);
    menu->addAction(m_takeSnapshotWithTitle);
    menu->addAction(m_snapshotSelected);
    menu->addAction(m_snapshotAll);
    menu->addSeparator();
    menu->addAction(m_showSnapshots);
    menu->addSeparator();
    menu->addAction(m_loadPreviousSnapshot);
    menu->addAction(m_loadNextSnapshot);
    return menu;
}

// Not const, unlike the fixed menus above, because labelMenu() and statusMenu() enter what they
// make in the member lists.
QMenu *FOLProjectActions::binderContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("Binder"), parent);
    // addMenu(QMenu *) does not take ownership. The submenu is therefore made with this menu as
    // its parent and is deleted along with it; the same holds for the submenus below.
    menu->addMenu(addMenu(menu));
    menu->addAction(m_duplicate);
    menu->addAction(m_rename);
    menu->addAction(m_delete);
    menu->addSeparator();
    menu->addMenu(openMenu(menu));
    menu->addSeparator();
    menu->addMenu(labelMenu(menu));
    menu->addMenu(statusMenu(menu));
    menu->addSeparator();
    menu->addAction(m_group);
    menu->addAction(m_ungroup);
    menu->addAction(m_convert);
    menu->addSeparator();
    menu->addMenu(binderAffectsMenu(menu));
    menu->addSeparator();
    menu->addAction(m_emptyTrash);
    return menu;
}

QMenu *FOLProjectActions::outlineContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("Outline"), parent);
    menu->addMenu(addMenu(menu));
    menu->addAction(m_duplicate);
    menu->addAction(m_rename);
    menu->addAction(m_delete);
    menu->addSeparator();
    menu->addMenu(labelMenu(menu));
    menu->addMenu(statusMenu(menu));
    menu->addSeparator();
    menu->addAction(m_group);
    menu->addAction(m_ungroup);
    menu->addAction(m_convert);
    menu->addSeparator();
    menu->addAction(m_selectionCount);
    return menu;
}

QMenu *FOLProjectActions::corkboardContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("Corkboard"), parent);
    menu->addMenu(addMenu(menu));
    menu->addAction(m_duplicate);
    menu->addAction(m_delete);
    menu->addSeparator();
    menu->addMenu(labelMenu(menu));
    menu->addMenu(statusMenu(menu));
    menu->addSeparator();
    menu->addAction(m_group);
    menu->addAction(m_ungroup);
    menu->addAction(m_convert);
    menu->addSeparator();
    menu->addAction(m_selectionCount);
    return menu;
}

QMenu *FOLProjectActions::labelMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("&Label"), parent);
    m_labelMenus.append(menu);
    // The list keeps the menu's address, while the menu's life is its parent's affair. The
    // destroyed signal tells releaseObject() when a listed menu goes.
    connect(menu, &QObject::destroyed, this, &FOLProjectActions::releaseObject);
    fillLabelMenu(menu);
    return menu;
}

QMenu *FOLProjectActions::statusMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("&Status"), parent);
    m_statusMenus.append(menu);
    connect(menu, &QObject::destroyed, this, &FOLProjectActions::releaseObject);
    fillStatusMenu(menu);
    return menu;
}

void FOLProjectActions::fillLabelMenu(QMenu *menu)
{
    // clear() also deletes the separator, which the menu owns, so a second fill does not pile up
    // separators.
    menu->clear();
    const QString title = m_model ? m_model->labelTitle() : QString();
    // Without a model, or with an empty title in it, the translated default stands. This replaces
    // the title the menu was made with.
    menu->setTitle(title.isEmpty() ? tr("Label") : menuText(title));
    menu->addActions(m_labelGroup->actions());
    menu->addSeparator();
    menu->addAction(m_editLabels);
}

void FOLProjectActions::fillStatusMenu(QMenu *menu)
{
    menu->clear();
    const QString title = m_model ? m_model->statusTitle() : QString();
    menu->setTitle(title.isEmpty() ? tr("Status") : menuText(title));
    menu->addActions(m_statusGroup->actions());
    menu->addSeparator();
    menu->addAction(m_editStatus);
}

void FOLProjectActions::fillTemplatesMenu(QMenu *menu)
{
    // Entries of the previous fill belong to the menu and go with clear().
    menu->clear();
    // Without a valid templates folder the menu holds just the two folder commands; the separator
    // then comes first, and QMenu by default does not show a leading separator.
    if (m_templateFolder.isValid()) {
        const QModelIndex folder(m_templateFolder);
        // Only the folder's direct children are listed, in model order; what lies deeper gets no
        // entry from this loop.
        for (int row = 0; row < folder.model()->rowCount(folder); ++row)
            addItemAction(menu, folder.model()->index(row, 0, folder), this, SLOT(templateActionSelected()));
    }
    menu->addSeparator();
    menu->addAction(m_setTemplatesFolder);
    menu->addAction(m_clearTemplatesFolder);
}
