/*
 * Sends each font request to the installed answer function, or to Qt's dialog while none is
 * installed.
 */
#include "folfontdialog.h"

#include <QFontDialog>

namespace {

FOLFontDialog::Answer &installedAnswer()
{
    static FOLFontDialog::Answer answer;
    return answer;
}

} // namespace

QFont FOLFontDialog::getFont(bool *ok, const QFont &initial, QWidget *parent)
{
    bool chosen = false;
    QFont font;
    if (const Answer &answer = installedAnswer())
        font = answer(&chosen, initial, parent);
    else
        font = QFontDialog::getFont(&chosen, initial, parent);
    if (ok)
        *ok = chosen;
    // On a cancel the caller gets its initial font, whatever the answer or dialog returned.
    return chosen ? font : initial;
}

void FOLFontDialog::setAnswer(Answer answer)
{
    installedAnswer() = std::move(answer);
}
