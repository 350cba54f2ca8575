#ifndef FOLSCRIPTELEMENTS_H
#define FOLSCRIPTELEMENTS_H

#include "folscriptstore.h"

#include <QList>
#include <QObject>

#include <memory>

struct ScriptElement;

// The writer's script elements, one list for the whole application: every
// editor's script mode uses it, so that an element changed anywhere is changed
// everywhere, and no editor writes back an older copy. The list is read from
// its store when it is made and stored again only when it changed.
class FOLScriptElements : public QObject
{
    Q_OBJECT
public:
    // Reads the elements from the store at once.
    explicit FOLScriptElements(std::unique_ptr<FOLScriptStore> store, QObject *parent = nullptr);
    // Stores the elements when they changed.
    ~FOLScriptElements() override;

    // The application's list, made on first use over the program's store (the
    // user's script format file unless the program chose another), stored again
    // when the application quits. A store that could not be read whole is
    // reported to the user once.
    static FOLScriptElements *instance();
    // The program's choice of list; call before the first editor is made.
    static void setInstance(FOLScriptElements *elements);

    FOLScriptStore *store() const { return m_store.get(); }
    FOLScriptStore::Loaded::Status loadStatus() const { return m_loadStatus; }
    QString loadProblem() const { return m_loadProblem; }

    // The elements in the order the writer sees them; the list owns them.
    QList<ScriptElement *> elements() const { return m_elements; }
    QList<ScriptElement> values() const;
    int count() const { return m_elements.size(); }
    // The first element of that name, exactly; null when there is none.
    ScriptElement *find(const QString &name) const;

    // Takes the element (made with new) into the list.
    void append(ScriptElement *element);
    // Deletes the element when it is in the list.
    void remove(ScriptElement *element);
    // Puts these elements in place of the list, unless they are the same.
    void replace(const QList<ScriptElement> &elements);
    // Says that fields of an element were edited in place.
    void markChanged();
    bool isChanged() const { return m_changed; }

    // Stores the elements when they changed since they were read or stored;
    // false and the reason when they could not be.
    bool save(QString *error = nullptr);

signals:
    void elementAboutToBeRemoved(ScriptElement *element);
    void elementsAboutToBeReplaced();
    void elementsReplaced();

private:
    std::unique_ptr<FOLScriptStore> m_store;
    QList<ScriptElement *> m_elements;
    bool m_changed = false;
    FOLScriptStore::Loaded::Status m_loadStatus = FOLScriptStore::Loaded::Missing;
    QString m_loadProblem;
};

#endif // FOLSCRIPTELEMENTS_H
