#ifndef FOLINSPECTORREFERENCES_H
#define FOLINSPECTORREFERENCES_H

#include "folinspectorcomponent.h"

class FOLInspectorReferencesDelegate;
class FOLInspectorReferencesListView;
class FOLReferenceModel;
class FOLSelector;
class QAction;
class QMenu;
class QTimer;

// The inspector's references pane: the references of the shown item, or the
// project's, chosen in its header. References are links to binder items, files and
// web addresses; they are added from a menu of the binder, from a file dialog, by
// hand or by dropping files, addresses and binder items, edited in a two-line
// pop-up, and opened from the list. Edits are stored 200 ms after the last change,
// and at once before the pane shows something else or closes, and whenever the
// project asks for what its open fields show (before every save and new item):
// then what the pop-up shows goes in too.
class FOLInspectorReferences : public FOLInspectorComponent
{
    Q_OBJECT
public:
    // How long after the last change the list is stored.
    static constexpr int WriteBackDelay = 200;

    explicit FOLInspectorReferences(QWidget *parent = nullptr);

    void setIndex(const QModelIndex &index) override;
    void setModel(FOLProjectModel *model) override;
    void refresh() override;
    void aboutToClose() override;

    FOLInspectorReferencesListView *listView() const { return m_view; }
    FOLReferenceModel *referenceModel() const { return m_model; }
    FOLInspectorReferencesDelegate *delegate() const { return m_delegate; }
    FOLSelector *selector() const { return m_selector; }
    QAction *documentReferencesAction() const { return m_documentReferences; }
    QAction *projectReferencesAction() const { return m_projectReferences; }
    QAction *removeAction() const { return m_removeAction; }
    QAction *addReferenceAction() const { return m_addAction; }
    QMenu *addMenu() const { return m_addMenu; }
    QAction *addInternalAction() const { return m_addInternalAction; }
    QAction *lookUpAction() const { return m_lookUpAction; }
    QAction *createAction() const { return m_createAction; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QAction *openInCurrentAction() const { return m_openInCurrentAction; }
    QAction *openInAlternateAction() const { return m_openInAlternateAction; }
    QAction *openFileAction() const { return m_openFileAction; }
    QAction *openLocationAction() const { return m_openLocationAction; }
    QTimer *writeBackTimer() const { return m_timer; }

signals:
    void openIndexInCurrent(const QModelIndex &index);
    void openIndexInAlternate(const QModelIndex &index);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void addInternalReference();
    void addManualReference();
    void addExternalReference();
    void removeCurrentReference();
    void selectionChanged(const QModelIndex &current);
    void updateAddExistingMenu();
    void updateModel();
    void openLink(const QModelIndex &index);
    void openLinkInAlternatePane(const QModelIndex &index);
    void openLinkLocation(const QModelIndex &index);
    void openLink();
    void openLinkInAlternatePane();
    void openLinkLocation();
    void showItemContextMenu(const QPoint &position);
    void setType(int position);
    void commitOpenEdit();
    // Shows the project's references anew when the project's changed
    // outside this pane.
    void followProjectReferences();

private:
    bool showsDocumentReferences() const;
    // Stores the list now when a change is waiting for the timer.
    void writePendingChanges();
    // The binder menu of "Add Internal Reference" is built when the add menu opens:
    // a large binder makes a large menu, and the pane refreshes at every change of
    // its item.
    void buildAddExistingMenu();
    void retranslate();

    FOLReferenceModel *m_model;
    FOLInspectorReferencesListView *m_view;
    FOLInspectorReferencesDelegate *m_delegate;
    FOLSelector *m_selector;
    QAction *m_documentReferences;
    QAction *m_projectReferences;
    QAction *m_removeAction;
    QAction *m_addAction;
    QMenu *m_addMenu;
    QAction *m_addInternalAction;
    QAction *m_lookUpAction;
    QAction *m_createAction;
    QMenu *m_contextMenu;
    QAction *m_openInCurrentAction;
    QAction *m_openInAlternateAction;
    QAction *m_openFileAction;
    QAction *m_openLocationAction;
    QPersistentModelIndex m_contextIndex;
    QTimer *m_timer;
    bool m_addExistingMenuWanted = false;
    // What the list was loaded from: the shown item's references or the project's.
    // Pending changes go back there, even when the selector has moved on.
    bool m_listHoldsProjectReferences = false;
};

#endif // FOLINSPECTORREFERENCES_H
