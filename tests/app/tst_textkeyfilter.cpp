/*
 * Checks FOLTextKeyFilter by holding each read-only text field against the same field while
 * editable. One data-driven test sends shortcut overrides straight to a lone field and takes the
 * editable field's answer as the expected one, so no key bindings are written down here. The other
 * nests a field in two Listener widgets, clicks keys and looks at which of the two heard them. The
 * filter is installed on the application once, before the tests, and stays there, so the editable
 * fields are measured with it in place too.
 */
#include "foltextkeyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// The field has no parent and belongs to the caller. A kind other than the two named here gives a
// line edit, so a misspelt kind in a data row would quietly test the wrong widget.
std::unique_ptr<QWidget> makeField(const QString &kind)
{
    if (kind == QLatin1String("rich text"))
        return std::make_unique<QTextEdit>();
    if (kind == QLatin1String("plain text"))
        return std::make_unique<QPlainTextEdit>();
    return std::make_unique<QLineEdit>();
}

// The three classes share no base class that has setReadOnly(), hence the casts. A widget of
// another class is left unchanged.
void setReadOnly(QWidget *field, bool readOnly)
{
    if (auto *text = qobject_cast<QTextEdit *>(field))
        text->setReadOnly(readOnly);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        plain->setReadOnly(readOnly);
    else if (auto *line = qobject_cast<QLineEdit *>(field))
        line->setReadOnly(readOnly);
}

// Whether the field claims the key before the shortcuts.
bool claims(QWidget *field, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent event(QEvent::ShortcutOverride, key, modifiers, text);
    // Starts from a known state, so that an accepted event can only mean that something accepted
    // it on the way.
    event.setAccepted(false);
    // Going through the application lets its event filters see the event first; calling the
    // field's own handler would bypass them. The fields tested this way have no parent, so no
    // other widget can accept in their place.
    QApplication::sendEvent(field, &event);
    return event.isAccepted();
}

// Counts the key presses that reach it.
class Listener : public QWidget
{
public:
    // Kept in order of arrival and compared as a whole list, so a key delivered twice fails a test
    // just as a missing one does.
    QList<int> heard;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        heard << event->key();
        // An ignored key press travels on to the parent widget. Without this the inner listener
        // would swallow the key and the window would never hear it.
        event->ignore();
    }
};

} // namespace

// The application's filter of keys in text fields that take no typing: such
// a field claims, before any shortcut, exactly the keys its editable kind
// claims, on this platform's key bindings; an editing key it leaves passes
// by the widgets it lies in and reaches its window alone. Fields that take
// typing, and other keys, are left to the toolkit.
class tst_TextKeyFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FOLTextKeyFilter::install(); }
    void readOnlyFieldsClaimWhatEditableOnesClaim_data();
    void readOnlyFieldsClaimWhatEditableOnesClaim();
    void aLeftKeyReachesTheWindowAlone_data();
    void aLeftKeyReachesTheWindowAlone();
    void installsOnce();
};

void tst_TextKeyFilter::readOnlyFieldsClaimWhatEditableOnesClaim_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    // Carried as a plain int, from which the test rebuilds the flags.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");

    struct Key
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    };
    // The table says nothing about which keys are claimed, as the test finds that out from the
    // editable field. The text is what the key press would type, and is left empty for the Ctrl
    // combinations. A new key needs only a line here, and runs for all three kinds.
    const Key keys[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, ""},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, ""},
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r"},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, "\r"},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
        {"a letter", Qt::Key_X, Qt::NoModifier, "x"},
        {"a capital", Qt::Key_X, Qt::ShiftModifier, "X"},
        {"space", Qt::Key_Space, Qt::NoModifier, " "},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, ""},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, ""},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, ""},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, ""},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, ""},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, ""},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, ""},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, ""},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, ""},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, ""},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, ""},
        {"Ctrl+Shift+Left", Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, ""},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, ""},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, ""},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, ""},
        {"Up", Qt::Key_Up, Qt::NoModifier, ""},
        {"Home", Qt::Key_Home, Qt::NoModifier, ""},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, ""},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, ""},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, ""},
        {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, ""},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, ""},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, ""},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, ""},
        {"F11", Qt::Key_F11, Qt::NoModifier, ""},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, ""},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, ""},
    };
    for (const char *kind : {"rich text", "plain text", "line"}) {
        for (const Key &key : keys)
            QTest::addRow("%s, %s", kind, key.name) << QString::fromLatin1(kind) << key.key
                                                    << int(key.modifiers) << QString::fromLatin1(key.text);
    }
}

void tst_TextKeyFilter::readOnlyFieldsClaimWhatEditableOnesClaim()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);

    const std::unique_ptr<QWidget> field = makeField(kind);
    const Qt::KeyboardModifiers with(modifiers);
    // Has to be measured before the field is made read-only, since both later answers are compared
    // with it.
    const bool editableClaims = claims(field.get(), key, with, text);
    setReadOnly(field.get(), true);
    QVERIFY(FOLTextKeyFilter::isReadOnlyField(field.get()));
    // This event is never sent; it only serves to ask isEditingKey(), whose answer must agree with
    // what the field then really claims.
    QKeyEvent event(QEvent::KeyPress, key, with, text);
    QCOMPARE(FOLTextKeyFilter::isEditingKey(field.get(), &event), editableClaims);
    QCOMPARE(claims(field.get(), key, with, text), editableClaims);
    // Editable again, it claims as the toolkit has it claim.
    setReadOnly(field.get(), false);
    // The same widget is switched back, so an answer remembered from its read-only state would
    // show up here.
    QVERIFY(!FOLTextKeyFilter::isReadOnlyField(field.get()));
    QCOMPARE(claims(field.get(), key, with, text), editableClaims);
}

void tst_TextKeyFilter::aLeftKeyReachesTheWindowAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    // Together with the next column this decides who hears the key: an editing key that the field
    // leaves skips the listener in between, any other key it leaves is heard by both.
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("left"); // by the field: the window hears it

    for (const char *kind : {"rich text", "plain text", "line"}) {
        // A read-only line edit takes Delete itself, and does nothing with it.
        QTest::addRow("%s, Delete", kind)
            << QString::fromLatin1(kind) << int(Qt::Key_Delete) << true << (qstrcmp(kind, "line") != 0);
        QTest::addRow("%s, a letter", kind) << QString::fromLatin1(kind) << int(Qt::Key_X) << true << true;
        // F2 edits nothing, so it climbs through both listeners in the usual way.
        QTest::addRow("%s, F2", kind) << QString::fromLatin1(kind) << int(Qt::Key_F2) << false << true;
    }
    QTest::addRow("rich text, Return") << QStringLiteral("rich text") << int(Qt::Key_Return) << true << true;
    QTest::addRow("plain text, Return")
        << QStringLiteral("plain text") << int(Qt::Key_Return) << true << true;
    // A line edit leaves Return to its form or dialog, as the toolkit's does.
    QTest::addRow("line, Return") << QStringLiteral("line") << int(Qt::Key_Return) << false << true;
}

void tst_TextKeyFilter::aLeftKeyReachesTheWindowAlone()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(bool, editing);
    QFETCH(bool, left);

    Listener window;
    // Becomes a child of the window through the layout, which gives the nesting field, between,
    // window. The window deletes it.
    auto *between = new Listener;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(between);
    auto *inner = new QVBoxLayout(between);
    // Ownership passes on, because adding the field to the layout makes it a child of the listener
    // in between.
    QWidget *field = makeField(kind).release();
    inner->addWidget(field);
    setReadOnly(field, true);
    window.show();
    // Focus only takes effect in an active window, so the test activates it and then waits for
    // both before it clicks a key.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(QApplication::focusWidget(), field);

    QTest::keyClick(field, Qt::Key(key));
    // For example, Delete in rich text is an editing key that the field leaves, so this list is
    // empty and the window has heard Delete. Delete in a line edit is not left, so both lists are
    // empty. F2 appears in both.
    QCOMPARE(between->heard, editing || !left ? QList<int>() : QList<int>{key});
    QCOMPARE(window.heard, left ? QList<int>{key} : QList<int>());

    // Editable, the field is left to the toolkit: what it leaves goes on as before.
    setReadOnly(field, false);
    // The lists still hold the key from the read-only half.
    between->heard.clear();
    window.heard.clear();
    QTest::keyClick(field, Qt::Key_F2);
    QCOMPARE(between->heard, QList<int>{Qt::Key_F2});
    QCOMPARE(window.heard, QList<int>{Qt::Key_F2});
}

void tst_TextKeyFilter::installsOnce()
{
    // The second call, after the one in initTestCase(), must add nothing. The filter is looked for
    // among the application's direct children, so it has to be parented there for the count to be
    // one.
    FOLTextKeyFilter::install();
    QCOMPARE(qApp->findChildren<FOLTextKeyFilter *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

QTEST_MAIN(tst_TextKeyFilter)
#include "tst_textkeyfilter.moc"
