#ifndef FOLPRINTDIALOG_H
#define FOLPRINTDIALOG_H

#include <functional>

class QPrinter;
class QWidget;

// Lets the user set up a printer before printing. Everything in the program
// that prints asks through here, so that a test can answer in the user's place
// (and send the pages to a PDF file) instead of waiting for a person or
// reaching a real printer.
class FOLPrintDialog
{
public:
    // True when the user accepted; the printer then holds the user's choices.
    static bool exec(QPrinter *printer, QWidget *parent);

    // The page setup dialog on the printer: paper, orientation and margins.
    // True when the user accepted.
    static bool execPageSetup(QPrinter *printer, QWidget *parent);

    // From now on answers with this function instead of the dialog; an empty
    // function brings the dialog back. For tests.
    using Answer = std::function<bool(QPrinter *printer, QWidget *parent)>;
    static void setAnswer(Answer answer);
    // The same for the page setup dialog.
    static void setPageSetupAnswer(Answer answer);

    FOLPrintDialog() = delete;
};

#endif // FOLPRINTDIALOG_H
