#ifndef FOLSCRIPTMODE_H
#define FOLSCRIPTMODE_H

#include "folscriptelements.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct ScriptElement;

// The scriptwriting state of one editor: whether script mode is on and which
// element the writer is typing in. The elements themselves are the
// application's one list (FOLScriptElements), shared by every editor.
class FOLScriptMode : public QObject
{
    Q_OBJECT
public:
    // Uses the given list, or the application's one when none is given; the
    // last element is current until something else is chosen.
    explicit FOLScriptMode(QObject *parent = nullptr, FOLScriptElements *elements = nullptr);
    // Stores the element list when it changed.
    ~FOLScriptMode() override;

    bool isEnabled() const { return m_enabled; }
    // True while switching reports update(): the element is applied again
    // only when the writer chooses it, never because the mode was switched.
    bool isSwitching() const { return m_switching; }

    // Null while the list is empty or no element is chosen.
    ScriptElement *currentElement() const;
    // The first element of that name, exactly; none for any other name
    // ("General Text", for one). Emits nothing.
    void setCurrentElement(const QString &name);

    // The application's elements, in order; the list owns them.
    QList<ScriptElement *> elements() const;
    // Takes the element (made with new) into the list and makes it current.
    void addElement(ScriptElement *element);
    // Deletes the element from the list; none is current when it was.
    void removeElement(ScriptElement *element);

    // Puts the built-in elements in place of the list; the last is current.
    void loadDefaultElements();
    // Puts the elements of a script format file in place of the list, when
    // the file holds any it can use (the last becomes current); false and the
    // reason when it does not, and the list is left alone.
    bool readScriptFormat(const QString &path, QString *error = nullptr);
    // Writes the list to a script format file; false and the reason when it
    // could not be written (an existing file is then left as it was).
    bool writeScriptFormat(const QString &path, QString *error = nullptr) const;

    FOLScriptElements *sharedElements() const { return m_elements; }

    // Whether switching script mode on forgets the current element (the
    // default), or leaves the writer in the element chosen before.
    static void setForgetsElementWhenSwitchedOn(bool forgets);
    static bool forgetsElementWhenSwitchedOn();

public slots:
    // Asks for the current element to be applied again at the cursor.
    void forceUpdate();
    // Switching on forgets the current element (unless the program keeps
    // it); switching off keeps it.
    void setEnabled(bool enabled);

signals:
    void update();
    void enabledChanged(bool enabled);

private:
    void makeLastCurrent();

    QPointer<FOLScriptElements> m_elements;
    ScriptElement *m_current = nullptr;
    QString m_nameBeforeReplacing;
    bool m_enabled = false;
    bool m_switching = false;
};

#endif // FOLSCRIPTMODE_H
