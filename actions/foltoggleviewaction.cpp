/*
 * Turns a trigger into a request to show or hide, and keeps the action's text in step with
 * m_shown. Changes of state come in through setShown(), called by the owner or on the watched
 * widget's events. A trigger changes neither the state nor the text itself; both wait for that
 * report.
 */
#include "foltoggleviewaction.h"

#include <QEvent>
#include <QWidget>

FOLToggleViewAction::FOLToggleViewAction(QObject *parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, &FOLToggleViewAction::redirectTrigger);
}

FOLToggleViewAction::FOLToggleViewAction(const QIcon &icon, QObject *parent)
    : QAction(icon, QString(), parent)
{
    connect(this, &QAction::triggered, this, &FOLToggleViewAction::redirectTrigger);
}

void FOLToggleViewAction::setShowHideText(const QString &showText, const QString &hideText)
{
    m_showText = showText;
    m_hideText = hideText;
    updateText();
}

void FOLToggleViewAction::setShown(bool shown)
{
    m_shown = shown;
    updateText();
}

void FOLToggleViewAction::setWatchedWidget(QWidget *widget)
{
    // The pointer clears itself when the widget is destroyed, so only a living one is asked to
    // drop the filter.
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = widget;
    if (!widget)
        return;
    setShown(widget->isVisible());
    widget->installEventFilter(this);
}

bool FOLToggleViewAction::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_watched.data()) {
        if (event->type() == QEvent::Show)
            setShown(true);
        else if (event->type() == QEvent::Hide)
            setShown(false);
    }
    // False lets the widget handle the event as usual.
    return false;
}

void FOLToggleViewAction::redirectTrigger()
{
    if (m_shown)
        emit hideView();
    else
        emit showView();
}

void FOLToggleViewAction::updateText()
{
    setText(m_shown ? m_hideText : m_showText);
}
