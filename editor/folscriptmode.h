#ifndef FOLSCRIPTMODE_H
#define FOLSCRIPTMODE_H

#include <QList>
#include <QObject>

struct ScriptElement;

// The scriptwriting state of one editor: whether script mode is on, the
// script elements and the element being typed in. Owns its elements.
class FOLScriptMode : public QObject
{
    Q_OBJECT
public:
    explicit FOLScriptMode(QObject *parent = nullptr);
    ~FOLScriptMode() override;

    bool isEnabled() const { return m_enabled; }

    // Null while the list is empty or no element is current.
    ScriptElement *currentElement() const;
    // The element of that name becomes current; a name no element has clears it.
    void setCurrentElement(const QString &name);

    // The elements stay owned by the mode.
    QList<ScriptElement *> elements() const { return m_elements; }
    // Takes ownership; the element becomes current.
    void addElement(ScriptElement *element);
    void removeElement(ScriptElement *element);

signals:
    void update();
    void enabledChanged(bool enabled);

public slots:
    void forceUpdate();
    void setEnabled(bool enabled);

private:
    bool m_enabled = false;
    ScriptElement *m_current = nullptr;
    QList<ScriptElement *> m_elements;
};

#endif // FOLSCRIPTMODE_H
