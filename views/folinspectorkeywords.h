#ifndef FOLINSPECTORKEYWORDS_H
#define FOLINSPECTORKEYWORDS_H

#include "folinspectorcomponent.h"

class FOLInspectorKeywordsListView;
class FOLInspectorKeywordsModel;
class QAction;
class QLabel;

// The inspector's keywords pane: the keyword titles of the shown item as a plain
// list. Adding, renaming, deleting and dropping titles store the item's whole list at
// once; the project model matches the titles to the project's keywords and makes
// the ones that do not exist yet. The pane never edits the keyword tree itself:
// "Show Keywords HUD" asks the window for its keywords panel.
class FOLInspectorKeywords : public FOLInspectorComponent
{
    Q_OBJECT
public:
    explicit FOLInspectorKeywords(QWidget *parent = nullptr);

    void setIndex(const QModelIndex &index) override;
    void refresh() override;

    FOLInspectorKeywordsListView *listView() const { return m_view; }
    FOLInspectorKeywordsModel *listModel() const { return m_model; }
    QAction *addKeywordAction() const { return m_addAction; }
    QAction *deleteKeywordsAction() const { return m_deleteAction; }
    QAction *showPanelAction() const { return m_showPanelAction; }
    QAction *gearAction() const { return m_gearAction; }

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void removeCurrentKeyword();
    void updateActions();
    void applyUserChanges();

private:
    // Shows the item's stored list. A refresh leaves a row being edited alone (its
    // end stores the whole list); another item replaces the list in any case.
    void load(bool evenWhileEditing);
    void retranslate();

    FOLInspectorKeywordsModel *m_model;
    FOLInspectorKeywordsListView *m_view;
    QAction *m_addAction;
    QAction *m_gearAction;
    QAction *m_showPanelAction;
    QAction *m_deleteAction;
    QLabel *m_title;
};

#endif // FOLINSPECTORKEYWORDS_H
