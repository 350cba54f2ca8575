/*
 * Checks that an action bound by slot signature is enabled only while its target has that slot,
 * and that a trigger then calls the slot once. A local QObject with a counter is the usual target,
 * so the number of calls can be read after trigger(). Each test makes its own action, hands
 * targets to setTargetObject() and reads isEnabled(), targetObject() or the counter. The slot has
 * to be set first: without one no target is kept.
 */
#include "folfocusaction.h"

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Counts the calls of the one slot a Copy action binds.
class Copier : public QObject
{
    Q_OBJECT
public:
    int copies = 0;
public slots:
    void copy() { ++copies; }
};

} // namespace

// An action bound by slot signature to whatever has the focus.
class tst_FocusAction : public QObject
{
    Q_OBJECT

private slots:
    void withoutASlotItNeverBinds();
    void bindsOnlyWhatHasTheSlot();
    void bindingTwiceCallsOnce();
    void aDestroyedTargetIsLetGo();
};

void tst_FocusAction::withoutASlotItNeverBinds()
{
    FOLFocusAction action(QStringLiteral("&Copy"), nullptr);
    Copier copier;
    action.setTargetObject(&copier);
    QVERIFY(!action.isEnabled());
    QCOMPARE(action.targetObject(), nullptr);
    action.trigger();
    QCOMPARE(copier.copies, 0);
}

void tst_FocusAction::bindsOnlyWhatHasTheSlot()
{
    FOLFocusAction action(QStringLiteral("&Copy"), nullptr);
    // The leading 1 is the code that SLOT() puts before a signature, so this equals SLOT(copy()).
    action.setSlot("1copy()");
    QVERIFY(!action.isEnabled());

    Copier copier;
    action.setTargetObject(&copier);
    QVERIFY(action.isEnabled());
    action.trigger();
    QCOMPARE(copier.copies, 1);

    // A button cannot copy: the action goes off and the copier is no longer reached.
    QPushButton button;
    action.setTargetObject(&button);
    QVERIFY(!action.isEnabled());
    QCOMPARE(action.targetObject(), nullptr);
    action.trigger();
    QCOMPARE(copier.copies, 1);

    action.setTargetObject(&copier);
    action.setTargetObject(nullptr);
    QVERIFY(!action.isEnabled());
    action.trigger();
    QCOMPARE(copier.copies, 1);
}

void tst_FocusAction::bindingTwiceCallsOnce()
{
    FOLFocusAction action(QStringLiteral("&Copy"), nullptr);
    action.setSlot("1copy()");
    Copier copier;
    action.setTargetObject(&copier);
    // If the second binding added a connection, one trigger would count 2.
    action.setTargetObject(&copier);
    action.trigger();
    QCOMPARE(copier.copies, 1);
}

void tst_FocusAction::aDestroyedTargetIsLetGo()
{
    FOLFocusAction action(QStringLiteral("&Copy"), nullptr);
    action.setSlot("1copy()");
    auto gone = std::make_unique<Copier>();
    action.setTargetObject(gone.get());
    QVERIFY(action.isEnabled());
    // The target dies while still bound, so the action itself has to notice; a kept pointer would
    // dangle in the trigger below.
    gone.reset();
    QVERIFY(!action.isEnabled());
    QCOMPARE(action.targetObject(), nullptr);
    action.trigger();

    Copier next;
    action.setTargetObject(&next);
    QVERIFY(action.isEnabled());
    action.trigger();
    QCOMPARE(next.copies, 1);
}

QTEST_MAIN(tst_FocusAction)
#include "tst_focusaction.moc"
