#include "folstatusbar.h"

FOLStatusBar::FOLStatusBar(QWidget *parent) : QToolBar(parent)
{
    // While QToolBar's constructor ran, the style saw a plain tool bar and gave it the
    // plain metrics; setting the style again makes it measure the bar as what it is.
    setStyle(style());
}
