#ifndef FOLINSPECTORREFERENCESLISTVIEW_H
#define FOLINSPECTORREFERENCESLISTVIEW_H

#include <QListView>

// The list of the references pane: its own rows dragged within it move; files, web
// addresses and binder items dropped on it are linked.
class FOLInspectorReferencesListView : public QListView
{
    Q_OBJECT
public:
    explicit FOLInspectorReferencesListView(QWidget *parent = nullptr);

protected:
    void dropEvent(QDropEvent *event) override;
};

#endif // FOLINSPECTORREFERENCESLISTVIEW_H
