#ifndef FOLINSPECTOR_H
#define FOLINSPECTOR_H

#include <QPersistentModelIndex>
#include <QWidget>

class FOLProjectModel;
class QLabel;

// The inspector beside the editor: for now the title of the item the active
// pane shows, and the expanded state of its General and Synopsis panes that
// the window stores.
class FOLInspector : public QWidget
{
    Q_OBJECT
public:
    explicit FOLInspector(QWidget *parent = nullptr);
    ~FOLInspector() override;

    void setModel(FOLProjectModel *model);
    void setIndex(const QModelIndex &index);
    QModelIndex index() const { return m_index; }
    // Lets every pane finish its edits before the window closes.
    void aboutToClose() {}

    void setGeneralExpanded(bool expanded) { m_generalExpanded = expanded; }
    bool isGeneralExpanded() const { return m_generalExpanded; }
    void setSynopsisExpanded(bool expanded) { m_synopsisExpanded = expanded; }
    bool isSynopsisExpanded() const { return m_synopsisExpanded; }

private:
    FOLProjectModel *m_model = nullptr;
    QPersistentModelIndex m_index;
    QLabel *m_title = nullptr;
    bool m_generalExpanded = true;
    bool m_synopsisExpanded = true;
};

#endif // FOLINSPECTOR_H
