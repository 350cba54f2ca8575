#ifndef FOLINSPECTOR_H
#define FOLINSPECTOR_H

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

class FOLInspectorComponent;
class FOLInspectorGeneral;
class FOLInspectorKeywords;
class FOLInspectorNotes;
class FOLInspectorReferences;
class FOLInspectorSnapshots;
class FOLInspectorSynopsis;
class FOLProjectModel;
class FOLStatusBar;
class QAction;
class QActionGroup;
class QLabel;
class QStackedWidget;

// The panel beside the editors that shows and edits one binder item's metadata:
// its synopsis card and general properties above, and below them the notes,
// references or keywords; the snapshots take the whole panel. The project window
// gives it the project model once and then the index of every item it is to
// show; the inspector hands both to each pane and refreshes the panes whenever
// the model reports a change of that item. Root folders have no synopsis,
// properties, keywords or snapshots, so those are hidden for them.
class FOLInspector : public QFrame
{
    Q_OBJECT
public:
    // The views of the footer buttons; the number is each action's data.
    enum View { NotesView = 0, ReferencesView = 1, KeywordsView = 2, SnapshotsView = 3, CommentsView = 4 };

    explicit FOLInspector(QWidget *parent = nullptr);
    ~FOLInspector() override;

    void setModel(FOLProjectModel *model);
    FOLProjectModel *model() const;
    // The shown item, an index of the project model; invalid while none is shown.
    QModelIndex index() const { return m_index; }

    // Lets every pane finish its edits before the window closes.
    void aboutToClose();

    void setSynopsisExpanded(bool expanded);
    bool isSynopsisExpanded() const;
    void setGeneralExpanded(bool expanded);
    bool isGeneralExpanded() const;

    // The size the inspector had when it was built, whatever the panes show later:
    // the window's splitter must not jump when a long synopsis or note appears.
    QSize sizeHint() const override;

    QAction *viewAction(View view) const;
    View currentView() const;
    FOLInspectorSynopsis *synopsisPane() const { return m_synopsis; }
    FOLInspectorGeneral *generalPane() const { return m_general; }
    FOLInspectorNotes *notesPane() const { return m_notes; }
    FOLInspectorReferences *referencesPane() const { return m_references; }
    FOLInspectorKeywords *keywordsPane() const { return m_keywords; }
    FOLInspectorSnapshots *snapshotsPane() const { return m_snapshots; }
    QStackedWidget *topStack() const { return m_topStack; }
    QStackedWidget *lowerStack() const { return m_lowerStack; }
    FOLStatusBar *footer() const { return m_footer; }

public slots:
    // Shows the item in every pane; the index it already shows changes nothing.
    void setIndex(const QModelIndex &index);
    // The window stays open after aboutToClose (its close was refused): every
    // pane takes up its item again.
    void closeRefused();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void reflectDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void reflectRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void reflectReset();
    void displayViewForAction(QAction *action);

private:
    void updateComponents();
    // The item went away (rows removed, model reset): every pane drops it before it
    // refreshes, so no pane reads an item that is no longer there.
    void forgetIndex();
    void retranslate();

    QPointer<FOLProjectModel> m_model;
    QPersistentModelIndex m_index;

    QActionGroup *m_viewGroup;
    QList<QAction *> m_viewActions;
    QStackedWidget *m_topStack;
    QStackedWidget *m_lowerStack;
    FOLInspectorSynopsis *m_synopsis;
    FOLInspectorGeneral *m_general;
    FOLInspectorNotes *m_notes;
    FOLInspectorReferences *m_references;
    FOLInspectorKeywords *m_keywords;
    FOLInspectorSnapshots *m_snapshots;
    QLabel *m_commentsLabel;
    // Every broadcast goes to the panes in this order.
    QList<FOLInspectorComponent *> m_components;
    FOLStatusBar *m_footer;
    // Footer entries (buttons and separators) that root folders do not show.
    QList<QAction *> m_rootHidden;
    QHash<int, int> m_topPages;
    QHash<int, int> m_lowerPages;
    QSize m_sizeHint;
};

#endif // FOLINSPECTOR_H
