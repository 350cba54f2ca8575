/*
 * Tracks which element of a shared list one editor is typing in, as a bare pointer into that list.
 * Signals of the list keep the pointer valid: removing the element clears it, and replacing the
 * list turns it into a name beforehand and looks that name up afterwards. Changes go through the
 * shared list, and the destructor saves it. Switching the mode is reported by enabledChanged() and
 * then by update().
 */
#include "folscriptmode.h"

#include "folscriptelements.h"
#include "folscriptformat.h"
#include "scriptelement.h"

#include <QDebug>

namespace {

bool elementForgottenWhenSwitchedOn = true;

} // namespace

void FOLScriptMode::setForgetsElementWhenSwitchedOn(bool forgets)
{
    elementForgottenWhenSwitchedOn = forgets;
}

bool FOLScriptMode::forgetsElementWhenSwitchedOn()
{
    return elementForgottenWhenSwitchedOn;
}

FOLScriptMode::FOLScriptMode(QObject *parent, FOLScriptElements *elements)
    : QObject(parent), m_elements(elements ? elements : FOLScriptElements::instance())
{
    connect(m_elements, &FOLScriptElements::elementAboutToBeRemoved, this, [this](ScriptElement *element) {
        if (m_current == element)
            m_current = nullptr;
    });
    // Another editor's change of the list keeps this one in the element of
    // the same name, when there still is one.
    connect(m_elements, &FOLScriptElements::elementsAboutToBeReplaced, this, [this] {
        // The name has to be taken now, while the element still exists. A null name records that
        // no element was current, and then none is looked up afterwards.
        m_nameBeforeReplacing = m_current ? m_current->name : QString();
        m_current = nullptr;
    });
    connect(m_elements, &FOLScriptElements::elementsReplaced, this, [this] {
        if (!m_nameBeforeReplacing.isNull())
            m_current = m_elements->find(m_nameBeforeReplacing);
    });
    const QString start = m_elements->store()->startElementName();
    if (start.isEmpty())
        makeLastCurrent();
    else
        m_current = m_elements->find(start);
}

FOLScriptMode::~FOLScriptMode()
{
    QString error;
    // The list may be destroyed before the editor; the guarded pointer is then null and there is
    // nothing to save.
    if (m_elements && !m_elements->save(&error))
        qWarning().noquote() << "Script elements: could not store them in" << m_elements->store()->location()
                             << ":" << error;
}

ScriptElement *FOLScriptMode::currentElement() const
{
    if (!m_elements || m_elements->count() == 0)
        return nullptr;
    return m_current;
}

void FOLScriptMode::setCurrentElement(const QString &name)
{
    m_current = m_elements ? m_elements->find(name) : nullptr;
}

QList<ScriptElement *> FOLScriptMode::elements() const
{
    return m_elements ? m_elements->elements() : QList<ScriptElement *>();
}

void FOLScriptMode::addElement(ScriptElement *element)
{
    if (!m_elements || !element)
        return;
    m_elements->append(element);
    m_current = element;
}

void FOLScriptMode::removeElement(ScriptElement *element)
{
    // The current element is not cleared here: the elementAboutToBeRemoved connection does it
    // before the pointer goes stale.
    if (m_elements)
        m_elements->remove(element);
}

void FOLScriptMode::makeLastCurrent()
{
    const QList<ScriptElement *> list = elements();
    m_current = list.isEmpty() ? nullptr : list.last();
}

void FOLScriptMode::loadDefaultElements()
{
    if (!m_elements)
        return;
    m_elements->replace(m_elements->store()->defaultElements());
    // replace() may have put the editor back in an element of the same name; the last one is
    // chosen over it.
    makeLastCurrent();
}

bool FOLScriptMode::readScriptFormat(const QString &path, QString *error)
{
    if (!m_elements)
        return false;
    const FOLScriptFormat::Result result = FOLScriptFormat::read(path);
    if (result.status == FOLScriptFormat::Result::Failed) {
        if (error)
            *error = result.problem;
        return false;
    }
    // A partly used file counts as success, so a caller can get true together with a problem text.
    if (error)
        *error = result.problem;
    m_elements->replace(result.elements);
    makeLastCurrent();
    return true;
}

bool FOLScriptMode::writeScriptFormat(const QString &path, QString *error) const
{
    const QList<ScriptElement> values = m_elements ? m_elements->values() : QList<ScriptElement>();
    return FOLScriptFormat::write(path, values, error);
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
    if (enabled && elementForgottenWhenSwitchedOn)
        m_current = nullptr;
    emit enabledChanged(enabled);
    // The flag is up only during this emit, which lets a directly connected listener tell a switch
    // from forceUpdate().
    m_switching = true;
    emit update();
    m_switching = false;
}
