#ifndef FOLEDITORPANE_H
#define FOLEDITORPANE_H

#include "editorhistory.h"
#include "folbinder.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folselection.h"
#include "folselectionpane.h"

#include <QList>
#include <QMetaType>
#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

class FOLBinder;
class FOLCorkboard;
class FOLDocument;
class FOLOutline;
class FOLProjectActions;
class FOLProjectModel;
class FOLProjectProxyModel;
class FOLSelection;
class FOLStatusBar;
class FOLTextDocument;
class FOLTextEdit;
class QAction;
class QTextCharFormat;
class QItemSelectionModel;
class QLineEdit;
class QStackedWidget;

// One of the two editor panes of a project window. It shows a set of binder
// items in one of its views: one item in the document view, several as one
// text in the document view's composite editor, or a group as cards on the
// corkboard or rows of the outliner. A header above offers Back and Forward
// through what the pane showed, the title of the one item shown (editable),
// and the buttons that split and unsplit the editor area.
//
// The pane has its own proxy model over the project model, one selection
// model shared by its views, and its own FOLSelection, which carries out item
// commands for what is selected in the pane; the requests of that selection
// (rename, expand, select) go to the view showing, and to the binder when the
// view does not take them.
class FOLEditorPane : public QWidget, public FOLSelectionPane
{
    Q_OBJECT
public:
    FOLEditorPane(bool firstPane, QWidget *parent = nullptr);
    ~FOLEditorPane() override;

    bool isFirstPane() const { return m_firstPane; }
    // Once, before any source is set.
    void setProjectModel(FOLProjectModel *model);
    FOLProjectModel *projectModel() const { return m_projectModel; }
    // The binder that takes the requests the pane's views do not handle.
    void setBinder(FOLBinder *binder);

    // The project items shown: the proxy's root alone when it has one, else
    // its list (in binder order); empty when nothing is shown.
    QList<QPersistentModelIndex> sourceIndexes() const override;
    // The same, as indexes, leaving out items gone from the project.
    QModelIndexList shownIndexes() const;
    // What the pane's selection holds, as project model indexes.
    QModelIndexList selectedIndexes() const;

    // Switches the view; false (and nothing changes) when the mode does not
    // apply: document mode needs one item, combined text a list or an item
    // with children.
    bool setViewMode(ViewMode mode);
    int viewMode() const override { return m_viewMode; }

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // 0 one pane, 1 one above the other, 2 side by side.
    void setSplitState(int state);
    int splitState() const { return m_splitState; }
    bool rulersShown() const;

    // The editor or viewer showing on the document view's page, else the
    // corkboard or the outliner.
    QWidget *currentView() const;
    FOLTextDocument *currentTextDocument() const;
    int cursorPosition() const;
    // Scrolls the shown text to its cursor.
    void ensureCursorVisible();
    QTextCharFormat typingFormat() const;
    QItemSelectionModel *selectionModel() const { return m_selectionModel; }
    FOLProjectProxyModel *proxyModel() const { return m_proxy; }
    FOLSelection *selection() const { return m_selection; }

    FOLDocument *documentView() const { return m_document; }
    FOLCorkboard *corkboard() const { return m_corkboard; }
    FOLOutline *outliner() const { return m_outline; }
    // The document view's text editor.
    FOLTextEdit *textEdit() const;
    FOLStatusBar *header() const { return m_header; }
    QLineEdit *titleField() const { return m_titleField; }
    QStackedWidget *stack() const { return m_stack; }
    QAction *backAction() const { return m_back; }
    QAction *forwardAction() const { return m_forward; }
    QAction *splitVAction() const { return m_splitV; }
    QAction *splitHAction() const { return m_splitH; }
    QAction *splitNoneAction() const { return m_splitNone; }
    const EditorHistory &history() const { return m_history; }

    // Before the window closes: keeps the outliner's state and lets go of
    // the documents.
    void prepareToClose();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

public slots:
    void setSource(const QList<QPersistentModelIndex> &indexes);
    // An invalid index shows nothing.
    void setSource(const QPersistentModelIndex &index);
    void setSource(const QModelIndex &index);
    void setSource(const QModelIndexList &indexes);
    void showRulers(bool shown);
    // The widest text the editor area allows; the text wraps a little inside it.
    void setWidestViewSize(int width);
    void updateHeader();

    void renameProjectItem(const QModelIndex &index);
    void expandProjectItem(const QModelIndex &index);
    void selectProjectItem(const QModelIndex &index);
    void selectProjectItems(const QModelIndexList &indexes);
    // Stores a title typed into the header for the item shown; the field
    // keeps what it shows.
    void commitTitle();

signals:
    void sourceChanged();
    void selectionChanged(const QModelIndexList &indexes);
    void singleView();
    void horizontalSplitView();
    void verticalSplitView();
    void activate(FOLEditorPane *pane);
    void modeChanged(FOLSelectionPane::ViewMode mode);
    void viewChanged(QWidget *view);
    void showInOtherView(const QModelIndex &index);

private slots:
    void updateDocument();
    // Escape in the title field.
    void cancelTitle();
    void endEditing();
    void checkIfActivated(QWidget *old, QWidget *now);
    void historyNext();
    void historyPrevious();
    void checkHistory();
    void updateDocumentView(QWidget *view);
    void updateView(int index);

private:
    void showCurrentEntry();
    void applyWrapWidth();
    QList<FOLEditorPane *> panesBeside() const;
    void updateHistoryButtons();

    EditorHistory m_history;
    // What the pane last gave its proxy, to tell when those items go.
    QList<QPersistentModelIndex> m_shown;
    FOLProjectProxyModel *m_proxy = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_back = nullptr;
    QAction *m_splitV = nullptr;
    QAction *m_splitH = nullptr;
    QAction *m_splitNone = nullptr;
    QLineEdit *m_titleField = nullptr;
    // The item whose title the field holds.
    QPersistentModelIndex m_titleItem;
    FOLStatusBar *m_header = nullptr;
    QStackedWidget *m_stack = nullptr;
    FOLDocument *m_document = nullptr;
    FOLCorkboard *m_corkboard = nullptr;
    FOLOutline *m_outline = nullptr;
    QItemSelectionModel *m_selectionModel = nullptr;
    // A child of the project model, as every selection is; it goes with the pane.
    QPointer<FOLSelection> m_selection;
    QPointer<FOLProjectModel> m_projectModel;
    QPointer<FOLProjectActions> m_projectActions;
    QPointer<FOLBinder> m_binder;
    bool m_active = false;
    bool m_firstPane;
    ViewMode m_viewMode = DocumentMode;
    int m_splitState = 0;
    int m_widestViewSize = -1;
};

Q_DECLARE_METATYPE(FOLSelectionPane::ViewMode)

#endif // FOLEDITORPANE_H
