/*
 * Fills a view's footer tool bar, holds the process-wide tool tip switch and recognises the key
 * press that asks for a new item. The switch is read while a footer is being filled, so it has to
 * be set before fillViewFooter() runs; footers already filled keep what they have.
 */
#include "folviewprojectactions.h"

#include "folapplicationoptions.h"
#include "folicon.h"
#include "foloptions.h"
#include "folprojectactions.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

bool footerToolTips = true;

} // namespace

void setFooterToolTipsShown(bool shown)
{
    footerToolTips = shown;
}

bool footerToolTipsShown()
{
    return footerToolTips;
}

QAction *fillViewFooter(QToolBar *footer, FOLProjectActions *actions, QMenu *contextMenu)
{
    if (actions)
        footer->addAction(actions->newTextAction());
    footer->addSeparator();
    if (actions)
        footer->addAction(actions->newFolderAction());
    footer->addSeparator();

    auto *options =
        new QAction(namedIcon(QStringLiteral("Style"), QStringLiteral("Gear")).icon, QString(), footer);
    if (footerToolTipsShown())
        options->setToolTip(QCoreApplication::translate("FOLViewFooter", "Options"));
    options->setMenu(contextMenu);
    footer->addAction(options);
    // The tool bar creates the button when the action is added, so it can be looked up only now.
    // InstantPopup makes a press open the menu instead of triggering the action, to which nothing
    // is connected here.
    if (auto *button = qobject_cast<QToolButton *>(footer->widgetForAction(options)))
        button->setPopupMode(QToolButton::InstantPopup);
    footer->addSeparator();

    QAction *openInOtherEditor = actions ? actions->openInOtherEditorAction() : nullptr;
    if (openInOtherEditor)
        footer->addAction(openInOtherEditor);
    footer->addSeparator();
    return openInOtherEditor;
}

bool asksForNewItem(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    const FOLOptions *options = applicationOptions();
    // Key_Return is the main key and Key_Enter the one on the keypad. Without application options
    // the answer is false.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && options &&
           options->boolValue(FOLSettings::ReturnCreatesNewItem);
}
