/*
 * Returns the result of an installed answer function when there is one, and otherwise runs the Qt
 * dialog modally. Each dialog has its own function, so answering for one leaves the other in use.
 */
#include "folprintdialog.h"

#include <QPageSetupDialog>
#include <QPrintDialog>

namespace {

FOLPrintDialog::Answer &installedAnswer()
{
    // Starts empty, and an empty std::function tests false, which sends exec() on to the real
    // dialog.
    static FOLPrintDialog::Answer answer;
    return answer;
}

FOLPrintDialog::Answer &installedPageSetupAnswer()
{
    static FOLPrintDialog::Answer answer;
    return answer;
}

} // namespace

bool FOLPrintDialog::exec(QPrinter *printer, QWidget *parent)
{
    if (const Answer &answer = installedAnswer())
        return answer(printer, parent);
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void FOLPrintDialog::setAnswer(Answer answer)
{
    installedAnswer() = std::move(answer);
}

bool FOLPrintDialog::execPageSetup(QPrinter *printer, QWidget *parent)
{
    if (const Answer &answer = installedPageSetupAnswer())
        return answer(printer, parent);
    QPageSetupDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void FOLPrintDialog::setPageSetupAnswer(Answer answer)
{
    installedPageSetupAnswer() = std::move(answer);
}
