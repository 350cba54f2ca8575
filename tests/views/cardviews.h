#ifndef CARDVIEWS_H
#define CARDVIEWS_H

// The corkboard and the outliner on the Draft's children of a
// CardViewsProject, set up as an editor pane sets them up.

#include "cardviewsproject.h"
#include "folcorkboard.h"
#include "folcorkboardview.h"
#include "folcorkdelegate.h"
#include "foloutline.h"
#include "foloutlinepanelheader.h"
#include "folprojectactions.h"
#include "folprojectsettings.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

// A corkboard on the Draft's children (Chapter, Scene B, Loose), set up as
// an editor pane sets it up.
struct Board
{
    CardViewsProject project;
    QItemSelectionModel selection{project.proxy()};
    FOLProjectActions *actions = new FOLProjectActions(project.model());
    QAction *openInOther = nullptr;
    FOLCorkboard corkboard;

    Board()
    {
        openInOther = actions->openInOtherEditorAction();
        project.proxy()->setItemDropsFollowOption(true);
        corkboard.setModel(project.proxy());
        corkboard.setSelectionModel(&selection);
        corkboard.setProjectModel(project.model());
        corkboard.setProjectActions(actions);
        corkboard.resize(800, 600);
    }

    FOLCorkboardView *view() const { return corkboard.view(); }
    FOLCorkDelegate *delegate() const { return corkboard.delegate(); }
    FOLProjectSettings *settings() const { return project.model()->projectSettings(); }

    bool showWithFocus()
    {
        corkboard.show();
        QApplication::setActiveWindow(&corkboard);
        if (!QTest::qWaitForWindowActive(&corkboard))
            return false;
        view()->setFocus();
        return view()->hasFocus();
    }
    // A part of the card of the item as the view shows it.
    QRect element(int ID, FOLCorkDelegate::CardElement part) const
    {
        QStyleOptionViewItem option;
        option.rect = view()->visualRect(project.row(ID));
        option.fontMetrics = QFontMetrics(delegate()->titleFont());
        return delegate()->elementRect(part, option, project.row(ID));
    }
    QWidget *editor(int ID) const { return view()->indexWidget(project.row(ID)); }
};

// An outliner on the Draft's children, set up as an editor pane sets it up.
struct Outline
{
    CardViewsProject project;
    QItemSelectionModel selection{project.proxy()};
    FOLProjectActions *actions = new FOLProjectActions(project.model());
    QAction *openInOther = nullptr;
    FOLOutline outline;

    Outline()
    {
        openInOther = actions->openInOtherEditorAction();
        outline.setModel(project.proxy());
        outline.setSelectionModel(&selection);
        outline.setProjectActions(actions);
        outline.resize(900, 500);
    }

    QTreeView *tree() const { return outline.treeView(); }
    FOLOutlinePanelHeader *header() const { return outline.header(); }
    FOLProjectSettings *settings() const { return project.model()->projectSettings(); }
    QWidget *editor(int ID, int column) const { return tree()->indexWidget(project.row(ID, column)); }

    bool showWithFocus()
    {
        outline.show();
        QApplication::setActiveWindow(&outline);
        if (!QTest::qWaitForWindowActive(&outline))
            return false;
        tree()->setFocus();
        return tree()->hasFocus();
    }
    QList<int> shownColumns() const
    {
        QList<int> columns;
        for (int column = 0; column < FOLProjectProxyModel::ColumnCount; ++column) {
            if (!tree()->isColumnHidden(column))
                columns << column;
        }
        return columns;
    }
};

#endif // CARDVIEWS_H
