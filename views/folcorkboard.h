#ifndef FOLCORKBOARD_H
#define FOLCORKBOARD_H

#include <QAction>
#include <QMenu>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class FOLCorkboardBubblePopup;
class FOLCorkboardView;
class FOLCorkDelegate;
class FOLProjectActions;
class FOLProjectModel;
class FOLProjectProxyModel;
class FOLStatusBar;
class QAbstractItemModel;
class QItemSelectionModel;

// The items of an editor pane's group as index cards on a cork background,
// with a footer of item commands and the "Corkboard Tools" popup. Card size,
// ratio, spacing and the small font are kept in the project's settings
// (unless the program keeps no card layout: FOLCorkDelegate::setLayoutKeptInProject).
//
// The public slots take project-model indexes and the index signals carry
// them; inside, the cards are rows of the pane's project proxy model.
class FOLCorkboard : public QWidget
{
    Q_OBJECT
public:
    // The widest gap between cards, the largest the layout popup offers.
    static constexpr int MaximumSpacing = 40;

    explicit FOLCorkboard(QWidget *parent = nullptr);
    ~FOLCorkboard() override;

    // The pane's proxy model and its selection model; every change of the
    // current card then runs itemActivated.
    void setModel(QAbstractItemModel *model);
    void setSelectionModel(QItemSelectionModel *selectionModel);
    // Once each, when the pane gets its project.
    void setProjectModel(FOLProjectModel *model);
    void setProjectActions(FOLProjectActions *actions);

    // A card is a top-level row of the view's model.
    static bool isCardIndex(const QModelIndex &index);
    static bool layoutKeptInProject();

    FOLCorkboardView *view() const { return m_view; }
    FOLCorkDelegate *delegate() const { return m_delegate; }
    FOLStatusBar *footer() const { return m_footer; }
    QMenu *contextMenu() const { return m_contextMenu; }
    FOLCorkboardBubblePopup *layoutPopup() const { return m_popup; }

signals:
    void showInOtherView(const QModelIndex &index);
    void showInCurrentView(const QModelIndex &index);
    void newItemFromReturnKey();

public slots:
    // Nothing to expand on a corkboard: always false.
    bool expand(const QModelIndex &index);
    // These act only while the cards have the keyboard focus, and only on
    // items shown as cards.
    bool rename(const QModelIndex &index);
    bool setCurrent(const QModelIndex &index);
    bool setSelection(const QModelIndexList &indexes);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void showContextMenu(const QPoint &point);
    void showBubble();
    void setCardWidth(int width);
    void setRatio(int ratio);
    void setSpacing(int spacing);
    void setSmallFonts(bool on);
    void itemActivated(const QModelIndex &index);
    void proxyDecorationClicked(const QModelIndex &index);
    void checkSettings(const QStringList &groups);
    void applySettings();

private:
    FOLProjectProxyModel *proxy() const;
    QModelIndex mapFromProject(const QModelIndex &index) const;
    QModelIndex mapToProject(const QModelIndex &index) const;

    FOLCorkboardView *m_view = nullptr;
    FOLCorkDelegate *m_delegate = nullptr;
    FOLStatusBar *m_footer = nullptr;
    QPointer<QMenu> m_contextMenu;
    QPointer<QAction> m_openInOtherEditor;
    FOLCorkboardBubblePopup *m_popup = nullptr;
    QPointer<FOLProjectModel> m_projectModel;
};

#endif // FOLCORKBOARD_H
