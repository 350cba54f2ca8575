#include "foltextkeyfilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The keys that a field claims whatever modifiers came with them, and those
// without a modifier (or with Shift alone), as the toolkit's editable fields
// claim them.
bool plainKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    return modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::KeypadModifier;
}

bool matchesAny(const QKeyEvent *key, std::initializer_list<QKeySequence::StandardKey> sequences)
{
    for (QKeySequence::StandardKey sequence : sequences) {
        if (key->matches(sequence))
            return true;
    }
    return false;
}

// Set on a widget that shows one text without being a text field.
const char *const StandsForTextProperty = "folStandsForText";

// A rich or plain text editor: typed characters, the keys that edit and move
// in it, and the clipboard, undo, word and selection sequences.
bool textEditorKey(const QKeyEvent *key)
{
    if (plainKey(key)) {
        if (key->key() < Qt::Key_Escape)
            return true;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
            return true;
        default:
            return false;
        }
    }
    return matchesAny(key, {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Redo,
                            QKeySequence::Undo, QKeySequence::MoveToNextWord,
                            QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfDocument,
                            QKeySequence::MoveToEndOfDocument, QKeySequence::SelectNextWord,
                            QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine,
                            QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfBlock,
                            QKeySequence::SelectEndOfBlock, QKeySequence::SelectStartOfDocument,
                            QKeySequence::SelectEndOfDocument, QKeySequence::SelectAll});
}

// A line edit: the clipboard, undo, word, line and selection sequences
// first, then typed characters and the keys that edit and move along the
// line. Return, Tab, Up and Down are left to the dialog or form around it.
bool lineEditKey(const QKeyEvent *key)
{
    if (matchesAny(key, {QKeySequence::Copy,
                         QKeySequence::MoveToNextWord,
                         QKeySequence::MoveToPreviousWord,
                         QKeySequence::MoveToStartOfLine,
                         QKeySequence::MoveToEndOfLine,
                         QKeySequence::MoveToStartOfBlock,
                         QKeySequence::MoveToEndOfBlock,
                         QKeySequence::MoveToStartOfDocument,
                         QKeySequence::MoveToEndOfDocument,
                         QKeySequence::SelectNextWord,
                         QKeySequence::SelectPreviousWord,
                         QKeySequence::SelectStartOfLine,
                         QKeySequence::SelectEndOfLine,
                         QKeySequence::SelectStartOfBlock,
                         QKeySequence::SelectEndOfBlock,
                         QKeySequence::SelectStartOfDocument,
                         QKeySequence::SelectAll,
                         QKeySequence::SelectEndOfDocument,
                         QKeySequence::Paste,
                         QKeySequence::Cut,
                         QKeySequence::Redo,
                         QKeySequence::Undo,
                         QKeySequence::DeleteCompleteLine}))
        return true;
    if (!plainKey(key))
        return false;
    if (key->key() < Qt::Key_Escape)
        return true;
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

} // namespace

FOLTextKeyFilter::FOLTextKeyFilter(QObject *parent) : QObject(parent) {}

void FOLTextKeyFilter::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->findChild<FOLTextKeyFilter *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new FOLTextKeyFilter(application));
}

bool FOLTextKeyFilter::isEditingKey(const QWidget *field, const QKeyEvent *key)
{
    if (!field || !key || key->key() == 0 || key->key() == Qt::Key_unknown)
        return false;
    if (qobject_cast<const QTextEdit *>(field) || qobject_cast<const QPlainTextEdit *>(field) ||
        field->property(StandsForTextProperty).toBool())
        return textEditorKey(key);
    if (qobject_cast<const QLineEdit *>(field))
        return lineEditKey(key);
    return false;
}

void FOLTextKeyFilter::standsForText(QWidget *widget)
{
    if (widget)
        widget->setProperty(StandsForTextProperty, true);
}

bool FOLTextKeyFilter::isReadOnlyField(const QWidget *widget)
{
    if (widget && widget->property(StandsForTextProperty).toBool())
        return true;
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->isReadOnly();
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->isReadOnly();
    return false;
}

bool FOLTextKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);

    // Claimed before the shortcuts, the key comes to the field as a key
    // press, where a read-only field does what it does with it.
    if (type == QEvent::ShortcutOverride) {
        if (isReadOnlyField(widget) && isEditingKey(widget, key)) {
            key->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    // A key press the read-only field with the focus left goes on to the
    // widgets it lies in, up to its window. An editing key passes them by
    // unheard (still unhandled, it goes on) and reaches the window alone.
    // The line edit of a combo box or spin box is part of that box, which
    // hears its keys as its own.
    QWidget *focus = QApplication::focusWidget();
    const QWidget *box = qobject_cast<QLineEdit *>(focus) ? focus->parentWidget() : nullptr;
    const bool partOfABox =
        qobject_cast<const QComboBox *>(box) || qobject_cast<const QAbstractSpinBox *>(box);
    if (focus && focus != widget && !widget->isWindow() && widget->isAncestorOf(focus) && !partOfABox &&
        isReadOnlyField(focus) && isEditingKey(focus, key)) {
        key->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
