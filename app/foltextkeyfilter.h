#ifndef FOLTEXTKEYFILTER_H
#define FOLTEXTKEYFILTER_H

#include <QObject>

class QKeyEvent;
class QWidget;

// Keeps the editing keys of a text that takes no typing to that text. A text
// field that can be edited claims its editing keys (Delete, Backspace,
// Return, letters, Ctrl+V, Ctrl+Left) before any shortcut sees them; the
// toolkit's read-only one claims none, so that Delete pressed in a damaged
// scene shown read-only moved the scene to the Trash, and in the read-only
// project notes the item chosen in the binder. Set on the application, this
// filter lets a read-only text field (a rich or plain text editor, a line
// edit) claim the keys its editable kind claims: the key then does there
// what it does in a read-only field, which is nothing or moving through it.
// Nor does a key that such a field leaves go on to the widgets it lies in
// (a corkboard behind a card's editor made a new card from Return); the
// window itself still hears it, so that Return presses a dialog's default
// button as it does from a label. Fields that can be edited, and the keys no
// field claims (Ctrl+D, Ctrl+Up, F11, Escape), are left as they are.
class FOLTextKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit FOLTextKeyFilter(QObject *parent = nullptr);

    // Sets a filter on the running application, once.
    static void install();

    // Whether an editable field of the widget's kind claims the key before
    // the shortcuts: false for widgets that are no text field.
    static bool isEditingKey(const QWidget *field, const QKeyEvent *key);
    // Whether the widget is a text field that takes no typing.
    static bool isReadOnlyField(const QWidget *widget);
    // Marks a widget that shows one text and is no text field itself (a view
    // painting one card, whose editor opens over it): its keys are those of
    // a read-only text, so that Delete pressed on it never acts elsewhere.
    static void standsForText(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // FOLTEXTKEYFILTER_H
