#ifndef FOLICONONLYBUTTON_H
#define FOLICONONLYBUTTON_H

#include <QAbstractButton>

class QMenu;

// A small button that draws nothing but its icon, and nothing at all while it is
// disabled; clicked, it pops up its menu below its left edge.
class FOLIconOnlyButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FOLIconOnlyButton(QWidget *parent = nullptr);

    void setMenu(QMenu *menu) { m_popupMenu = menu; }
    QMenu *menu() const { return m_popupMenu; }

    QSize sizeHint() const override;

public slots:
    void showMenu();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *m_popupMenu = nullptr;
};

#endif // FOLICONONLYBUTTON_H
