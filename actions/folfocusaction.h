#ifndef FOLFOCUSACTION_H
#define FOLFOCUSACTION_H

#include <QAction>

// An action without a receiver of its own: its triggered() reaches the slot of
// one fixed signature on whatever object it is bound to, so that one Copy
// entry copies in whichever editor, line edit or list has the focus. It is
// disabled while no object with that slot is bound, and never keeps an object
// that was destroyed.
class FOLFocusAction : public QAction
{
    Q_OBJECT
public:
    FOLFocusAction(const QString &text, QObject *parent);
    FOLFocusAction(const QIcon &icon, const QString &text, QObject *parent);

    // The slot as Qt's SLOT() macro spells it ("1copy()"). The text stays the
    // caller's and must live as long as the action: callers pass literals.
    void setSlot(const char *signature);
    const char *slot() const { return m_signature; }
    // Binds the action to the object when the object has the slot; otherwise
    // unbinds and disables it. Null unbinds.
    void setTargetObject(QObject *object);
    QObject *targetObject() const { return m_target; }
    // An action that changes what its object holds (Cut, Paste, Undo) is
    // disabled while the object shows a text whose file could not be read
    // (its showsUnreadable property): a text that takes no typing takes no
    // paste either. Any other object, read-only or not, keeps the action as
    // the object's own slot decides. False at start.
    void setChangesTarget(bool changes);
    // Enables the action again when its object takes changes, or disables
    // it; called when the object's text became unreadable or readable.
    void updateEnabled();

private slots:
    void releaseObject(QObject *object);

private:
    bool hasSlot(const QObject *object) const;
    void disconnectTarget();

    const char *m_signature = nullptr;
    QObject *m_target = nullptr;
    bool m_changesTarget = false;
};

#endif // FOLFOCUSACTION_H
