#ifndef FOLKEYWORDHUDTREEVIEW_H
#define FOLKEYWORDHUDTREEVIEW_H

#include <QTreeView>

// The keyword tree of the keywords panel. Keywords dragged within the tree move;
// keywords dropped from elsewhere (the inspector's keywords pane, another program's
// text) are copied in as new keywords.
class FOLKeywordHUDTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit FOLKeywordHUDTreeView(QWidget *parent = nullptr);

protected:
    void dropEvent(QDropEvent *event) override;
};

#endif // FOLKEYWORDHUDTREEVIEW_H
