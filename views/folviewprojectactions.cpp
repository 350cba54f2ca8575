#include "folviewprojectactions.h"

#include "folapplicationoptions.h"
#include "folicon.h"
#include "foloptions.h"
#include "folprojectactions.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QToolBar>
#include <QToolButton>

namespace {

QAction *namedAction(FOLProjectActions *actions, const char *name)
{
    return actions ? actions->findChild<QAction *>(QLatin1String(name)) : nullptr;
}

QMenu *contextMenu(FOLProjectActions *actions, QWidget *parent, const char *builder, const char *signature,
                   const char *title)
{
    QMenu *menu = nullptr;
    if (actions && actions->metaObject()->indexOfMethod(signature) >= 0)
        QMetaObject::invokeMethod(actions, builder, Qt::DirectConnection, Q_RETURN_ARG(QMenu *, menu),
                                  Q_ARG(QWidget *, parent));
    if (!menu)
        menu = new QMenu(QCoreApplication::translate("FOLProjectActions", title), parent);
    return menu;
}

} // namespace

FOLViewFooterActions viewFooterActions(FOLProjectActions *actions)
{
    FOLViewFooterActions result;
    result.newText = namedAction(actions, "newTextAction");
    result.newFolder = namedAction(actions, "newFolderAction");
    result.openInOtherEditor = namedAction(actions, "openInOtherEditorAction");
    return result;
}

QMenu *viewCorkboardContextMenu(FOLProjectActions *actions, QWidget *parent)
{
    return contextMenu(actions, parent, "corkboardContextMenu", "corkboardContextMenu(QWidget*)",
                       QT_TRANSLATE_NOOP("FOLProjectActions", "Corkboard"));
}

QMenu *viewOutlineContextMenu(FOLProjectActions *actions, QWidget *parent)
{
    return contextMenu(actions, parent, "outlineContextMenu", "outlineContextMenu(QWidget*)",
                       QT_TRANSLATE_NOOP("FOLProjectActions", "Outline"));
}

QAction *fillViewFooter(QToolBar *footer, FOLProjectActions *actions, QMenu *contextMenu)
{
    const FOLViewFooterActions found = viewFooterActions(actions);
    if (found.newText)
        footer->addAction(found.newText);
    footer->addSeparator();
    if (found.newFolder)
        footer->addAction(found.newFolder);
    footer->addSeparator();

    auto *options =
        new QAction(namedIcon(QStringLiteral("Style"), QStringLiteral("Gear")).icon, QString(), footer);
    options->setToolTip(QCoreApplication::translate("FOLViewFooter", "Options"));
    options->setMenu(contextMenu);
    footer->addAction(options);
    if (auto *button = qobject_cast<QToolButton *>(footer->widgetForAction(options)))
        button->setPopupMode(QToolButton::InstantPopup);
    footer->addSeparator();

    if (found.openInOtherEditor)
        footer->addAction(found.openInOtherEditor);
    footer->addSeparator();
    return found.openInOtherEditor;
}

bool asksForNewItem(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    const FOLOptions *options = applicationOptions();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && options &&
           options->boolValue(FOLSettings::ReturnCreatesNewItem);
}
