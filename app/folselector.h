#ifndef FOLSELECTOR_H
#define FOLSELECTOR_H

#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;

// A compact choice button: it shows the text of the chosen action and, when there is
// more than one choice, a small arrow; a click opens the choices as a menu. Choices are
// the actions added with QWidget::addAction; they become checkable members of one
// exclusive group, whose checked action is the choice. With a single visible choice the
// selector only shows its text, and that choice is always the checked one.
class FOLSelector : public QWidget
{
    Q_OBJECT
public:
    explicit FOLSelector(QWidget *parent = nullptr);

    QAction *currentAction() const;
    // The position of the checked action among the choices, -1 when none is checked.
    int currentIndex() const;
    // All choices, hidden ones included.
    int count() const;
    // The choice at that position; null when there is none.
    QAction *actionAt(int index) const;

    QSize sizeHint() const override;

public slots:
    // Checks one of the selector's actions and reports it; anything else is ignored.
    void setCurrentAction(QAction *action);
    void setCurrentIndex(int index);
    // Opens the menu of choices over the selector, on the current choice; only when
    // there is something to choose between.
    void showPopup();

signals:
    void currentActionChanged(QAction *action);
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QActionGroup *m_group;
    QMenu *m_menu;
    int m_visibleCount = 0;
    // The choice last announced, while it stays checked: picking it again is no change.
    QAction *m_currentAction = nullptr;
};

#endif // FOLSELECTOR_H
