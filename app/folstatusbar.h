#ifndef FOLSTATUSBAR_H
#define FOLSTATUSBAR_H

#include <QToolBar>

// The slim bar above or below a pane (binder, corkboard, editor, inspector). It is an
// ordinary tool bar; the application style recognises it by its class and draws it
// with a gradient, small icons, no spacing and check boxes shown as arrows.
class FOLStatusBar : public QToolBar
{
    Q_OBJECT
public:
    explicit FOLStatusBar(QWidget *parent = nullptr);
};

#endif // FOLSTATUSBAR_H
