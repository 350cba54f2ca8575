#include "folfocusaction.h"

#include <QMetaObject>

FOLFocusAction::FOLFocusAction(const QString &text, QObject *parent) : QAction(text, parent)
{
    setEnabled(false);
}

FOLFocusAction::FOLFocusAction(const QIcon &icon, const QString &text, QObject *parent)
    : QAction(icon, text, parent)
{
    setEnabled(false);
}

void FOLFocusAction::setSlot(const char *signature)
{
    m_signature = signature;
}

bool FOLFocusAction::hasSlot(const QObject *object) const
{
    // The first character is the code digit that SLOT() puts before the signature.
    return object && m_signature && m_signature[0] != '\0' &&
           object->metaObject()->indexOfSlot(m_signature + 1) != -1;
}

void FOLFocusAction::disconnectTarget()
{
    if (!m_target)
        return;
    disconnect(m_target, SIGNAL(destroyed(QObject *)), this, SLOT(releaseObject(QObject *)));
    if (hasSlot(m_target))
        disconnect(this, nullptr, m_target, m_signature);
}

void FOLFocusAction::setTargetObject(QObject *object)
{
    if (!m_signature)
        return;
    disconnectTarget();
    if (hasSlot(object)) {
        m_target = object;
        connect(this, SIGNAL(triggered()), object, m_signature);
        connect(object, SIGNAL(destroyed(QObject *)), this, SLOT(releaseObject(QObject *)));
        updateEnabled();
        return;
    }
    m_target = nullptr;
    setEnabled(false);
}

void FOLFocusAction::setChangesTarget(bool changes)
{
    m_changesTarget = changes;
    updateEnabled();
}

void FOLFocusAction::updateEnabled()
{
    setEnabled(m_target && !(m_changesTarget && m_target->property("showsUnreadable").toBool()));
}

void FOLFocusAction::releaseObject(QObject *object)
{
    if (!m_signature || object != m_target)
        return;
    // The object is being destroyed: its own meta-object is no longer asked,
    // and Qt drops the connections to it by itself.
    m_target = nullptr;
    setEnabled(false);
}
