#ifndef FOLEDITORPANE_H
#define FOLEDITORPANE_H

#include "folselectionpane.h"

#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QWidget>

class FOLBinder;
class FOLProjectModel;
class FOLTextEdit;
class QLabel;

// One of the two editor panes of a project window: a header naming what it
// shows, and the text of the first of its items.
class FOLEditorPane : public QWidget, public FOLSelectionPane
{
    Q_OBJECT
public:
    FOLEditorPane(bool firstPane, QWidget *parent = nullptr);
    ~FOLEditorPane() override;

    bool isFirstPane() const { return m_firstPane; }
    void setProjectModel(FOLProjectModel *model);
    void setBinder(FOLBinder *binder) { m_binder = binder; }

    // The items the pane shows, in order; items gone from the project are left out.
    void setSource(const QModelIndexList &indexes);
    QList<QPersistentModelIndex> sourceIndexes() const override;
    QModelIndexList shownIndexes() const;
    int viewMode() const override { return DocumentMode; }

    // 0 one pane, 1 one above the other, 2 side by side.
    void setSplitState(int state) { m_splitState = state; }
    int splitState() const { return m_splitState; }
    bool rulersShown() const { return m_rulersShown; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // The widget that shows the pane's items.
    QWidget *currentView() const;
    FOLTextEdit *textEdit() const { return m_textEdit; }

    // Lets go of the shown items before the window closes.
    void prepareToClose();

public slots:
    void showRulers(bool shown) { m_rulersShown = shown; }
    void updateHeader();
    void setWidestViewSize(int width) { Q_UNUSED(width) }
    // Requests of a selection controller; the pane has no views of items of
    // its own yet, so the binder answers them.
    void renameProjectItem(const QModelIndex &index);
    void expandProjectItem(const QModelIndex &index);
    void selectProjectItem(const QModelIndex &index);
    void selectProjectItems(const QModelIndexList &indexes);

signals:
    void horizontalSplitView();
    void verticalSplitView();
    void singleView();
    void activate(FOLEditorPane *pane);
    void showInOtherView(const QModelIndex &index);
    void viewChanged(QWidget *view);
    void modeChanged(int mode);
    void sourceChanged();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool m_firstPane;
    bool m_active = false;
    bool m_rulersShown = false;
    int m_splitState = 0;
    FOLProjectModel *m_model = nullptr;
    FOLBinder *m_binder = nullptr;
    QList<QPersistentModelIndex> m_source;
    QLabel *m_header = nullptr;
    FOLTextEdit *m_textEdit = nullptr;
};

#endif // FOLEDITORPANE_H
