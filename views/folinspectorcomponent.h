#ifndef FOLINSPECTORCOMPONENT_H
#define FOLINSPECTORCOMPONENT_H

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

class FOLProjectModel;
class FOLReadNotice;

// The base of the inspector's panes. The inspector gives each pane the project
// model once, then the index of every item it is to show, and asks it to refresh
// whenever that item changes; before the window closes it calls aboutToClose so
// that a pane can write back what it still holds.
class FOLInspectorComponent : public QWidget
{
    Q_OBJECT
public:
    explicit FOLInspectorComponent(QWidget *parent = nullptr);

    // An index of a view's proxy model is mapped to the project model first.
    virtual void setIndex(const QModelIndex &index);
    virtual void setModel(FOLProjectModel *model);
    virtual void refresh();
    virtual void aboutToClose();

    QModelIndex index() const { return m_index; }
    FOLProjectModel *model() const;

    // The project model's index for an index of a view's model: views show the
    // project through a FOLProjectProxyModel, possibly under further proxies.
    static QModelIndex projectIndex(const QModelIndex &index);

protected:
    // The mark over a pane's document read only in part, hidden until
    // showReadInPart gives it one: briefly what is shown and the copy kept,
    // in full on its tip.
    static FOLReadNotice *makeReadInPartMark(QWidget *parent);
    static void showReadInPart(FOLReadNotice *mark, const QString &brief, const QString &full);

private:
    // Both are guarded: a pane never reads an item that went away or a model that
    // was destroyed, even before the inspector has told it so.
    QPersistentModelIndex m_index;
    QPointer<FOLProjectModel> m_model;
};

#endif // FOLINSPECTORCOMPONENT_H
