#include "folscriptmode.h"

#include "scriptelement.h"

FOLScriptMode::FOLScriptMode(QObject *parent) : QObject(parent) {}

FOLScriptMode::~FOLScriptMode()
{
    qDeleteAll(m_elements);
}

ScriptElement *FOLScriptMode::currentElement() const
{
    return m_elements.isEmpty() ? nullptr : m_current;
}

void FOLScriptMode::setCurrentElement(const QString &name)
{
    m_current = nullptr;
    for (ScriptElement *element : qAsConst(m_elements)) {
        if (element->name == name) {
            m_current = element;
            break;
        }
    }
}

void FOLScriptMode::addElement(ScriptElement *element)
{
    if (!element)
        return;
    m_elements.append(element);
    m_current = element;
}

void FOLScriptMode::removeElement(ScriptElement *element)
{
    if (!m_elements.removeOne(element))
        return;
    if (m_current == element)
        m_current = nullptr;
    delete element;
}

void FOLScriptMode::forceUpdate()
{
    emit update();
}

void FOLScriptMode::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_current = nullptr;
    emit enabledChanged(enabled);
    emit update();
}
