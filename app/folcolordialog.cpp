/*
 * Sends a colour question to the installed answer function, or to QColorDialog when that function
 * is empty, deciding anew at each call.
 */
#include "folcolordialog.h"

namespace {

// Made on first use, so that it is ready however early setAnswer() is called.
FOLColorDialog::Answer &installedAnswer()
{
    static FOLColorDialog::Answer answer;
    return answer;
}

} // namespace

QColor FOLColorDialog::getColor(const QColor &initial, QWidget *parent, const QString &title,
                                QColorDialog::ColorDialogOptions options)
{
    if (const Answer &answer = installedAnswer())
        return answer(initial, parent, title, options);
    return QColorDialog::getColor(initial, parent, title, options);
}

void FOLColorDialog::setAnswer(Answer answer)
{
    installedAnswer() = std::move(answer);
}
