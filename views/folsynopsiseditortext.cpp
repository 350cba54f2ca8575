/*
 * Keeps the text an editor was last filled with in a dynamic property on the editor itself, and
 * compares it with the current text to tell whether the writer typed. fill() sets both together;
 * follow() replaces both only while typed() is false.
 */
#include "folsynopsiseditortext.h"

#include "folviewplaces.h"

#include <QPlainTextEdit>
#include <QString>
#include <QVariant>

namespace {
const char *const filledWith = "folSynopsisFilledWith";
} // namespace

void FOLSynopsisEditorText::fill(QPlainTextEdit *editor, const QString &synopsis)
{
    editor->setPlainText(synopsis);
    // Read back from the editor, not taken from synopsis: the document turns "\r\n" into "\n", so
    // comparing with the raw string would report typing in an untouched editor.
    editor->setProperty(filledWith, editor->toPlainText());
}

void FOLSynopsisEditorText::follow(QPlainTextEdit *editor, const QString &synopsis)
{
    if (typed(editor) || editor->toPlainText() == synopsis)
        return;
    FOLViewPlaces places(editor->document());
    editor->setPlainText(synopsis);
    editor->setProperty(filledWith, editor->toPlainText());
    places.restore();
}

bool FOLSynopsisEditorText::typed(const QPlainTextEdit *editor)
{
    // An editor that never went through fill() has no property and counts as typed in, so follow()
    // leaves its text alone.
    const QVariant filled = editor->property(filledWith);
    return !filled.isValid() || editor->toPlainText() != filled.toString();
}
