/*
 * Holds the script elements as heap objects, so that a pointer handed out stays good until that
 * element is removed or the list is replaced or destroyed. The constructor fills the list from the
 * store, changes set m_changed, and save() writes only while it is set. Code that edits an element
 * through its pointer must call markChanged(), or nothing tells save() of the edit. The
 * application's list is saved at quit and, if still changed, in the destructor.
 */
#include "folscriptelements.h"

#include "folmessagebox.h"
#include "folscriptformatfile.h"
#include "scriptelement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace {

// A QPointer turns null when the list is destroyed, so instance() then makes a new one instead of
// handing out a dangling pointer.
QPointer<FOLScriptElements> &applicationElements()
{
    static QPointer<FOLScriptElements> elements;
    return elements;
}

} // namespace

FOLScriptElements::FOLScriptElements(std::unique_ptr<FOLScriptStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
    FOLScriptStore::Loaded loaded = m_store->load();
    for (const ScriptElement &element : qAsConst(loaded.elements))
        m_elements.append(new ScriptElement(element));
    m_loadStatus = loaded.status;
    m_loadProblem = loaded.problem;
    // Defaults that stand in for a missing file are stored, so that the writer
    // finds them there; elements that could not be read whole are not, until
    // the writer changes them.
    m_changed = loaded.status == FOLScriptStore::Loaded::Missing;
    if (loaded.status == FOLScriptStore::Loaded::Damaged)
        qWarning().noquote() << "Script elements: could not read" << m_store->location()
                             << "whole:" << loaded.problem;
}

FOLScriptElements::~FOLScriptElements()
{
    // Saved before the elements are deleted, because save() copies them through values().
    QString error;
    if (!save(&error))
        qWarning().noquote() << "Script elements: could not store them in" << m_store->location() << ":"
                             << error;
    qDeleteAll(m_elements);
}

FOLScriptElements *FOLScriptElements::instance()
{
    QPointer<FOLScriptElements> &elements = applicationElements();
    if (!elements) {
        elements =
            new FOLScriptElements(std::make_unique<FOLScriptFormatFile>(), QCoreApplication::instance());
        setInstance(elements);
    }
    return elements;
}

void FOLScriptElements::setInstance(FOLScriptElements *elements)
{
    applicationElements() = elements;
    if (!elements)
        return;
    // The list is the context object, so the connection ends with it. A save that works here
    // clears m_changed and the destructor writes nothing more; one that fails is tried again
    // there.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, elements, [elements] {
            QString error;
            if (!elements->save(&error))
                qWarning().noquote() << "Script elements: could not store them in"
                                     << elements->store()->location() << ":" << error;
        });
    if (elements->loadStatus() == FOLScriptStore::Loaded::Damaged) {
        // Told once the editor that made the list is up, not in the middle of making it.
        const QString location = elements->store()->location();
        QTimer::singleShot(0, elements, [location] {
            FOLMessageBox::couldNotRead(nullptr, FOLMessageBox::File, location, QMessageBox::Ok);
        });
    }
}

QList<ScriptElement> FOLScriptElements::values() const
{
    QList<ScriptElement> values;
    values.reserve(m_elements.size());
    for (const ScriptElement *element : m_elements)
        values.append(*element);
    return values;
}

ScriptElement *FOLScriptElements::find(const QString &name) const
{
    for (ScriptElement *element : m_elements) {
        if (element->name == name)
            return element;
    }
    return nullptr;
}

void FOLScriptElements::append(ScriptElement *element)
{
    // A pointer listed twice would be deleted twice by qDeleteAll().
    if (!element || m_elements.contains(element))
        return;
    m_elements.append(element);
    m_changed = true;
}

void FOLScriptElements::remove(ScriptElement *element)
{
    const int index = m_elements.indexOf(element);
    if (index < 0)
        return;
    // Sent while the pointer is still valid, so that receivers can let go of it.
    emit elementAboutToBeRemoved(element);
    m_elements.removeAt(index);
    delete element;
    m_changed = true;
}

void FOLScriptElements::replace(const QList<ScriptElement> &elements)
{
    // Equal values keep the present objects, and with them the pointers held elsewhere.
    if (elements == values())
        return;
    emit elementsAboutToBeReplaced();
    qDeleteAll(m_elements);
    m_elements.clear();
    for (const ScriptElement &element : elements)
        m_elements.append(new ScriptElement(element));
    m_changed = true;
    emit elementsReplaced();
}

void FOLScriptElements::markChanged()
{
    m_changed = true;
}

bool FOLScriptElements::save(QString *error)
{
    if (!m_changed)
        return true;
    if (!m_store->save(values(), error))
        return false;
    // Cleared only after the store took the elements, so a failed save is tried again on the next
    // call.
    m_changed = false;
    return true;
}
