#ifndef EXPORTANSWERS_H
#define EXPORTANSWERS_H

#include "folfiledialog.h"
#include "folmessagebox.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the export dialogs in the writer's place: the dialog is filled and
// accepted (or cancelled) once it runs, its location chosen by browsing, and
// every message box is recorded and answered with the given button.
struct ExportAnswers
{
    QStringList boxes; // "<text> | <informative text>" of each box shown
    QMessageBox::StandardButton question = QMessageBox::Yes;

    ExportAnswers()
    {
        FOLMessageBox::setAnswer([this](QMessageBox *box) {
            boxes.append(box->text() + QStringLiteral(" | ") + box->informativeText());
            return box->standardButtons().testFlag(question) ? question : QMessageBox::Ok;
        });
    }
    ~ExportAnswers()
    {
        FOLMessageBox::setAnswer(nullptr);
        FOLFileDialog::setAnswer(nullptr);
    }

    // Once the dialog runs: browses to the folder, types the name, lets fill
    // set the rest, then accepts (or, with accept false, cancels).
    static void whenShown(QDialog *dialog, const QString &folder, const QString &name,
                          std::function<void(QDialog *)> fill = nullptr, bool accept = true)
    {
        QTimer::singleShot(0, dialog, [=] {
            FOLFileDialog::setAnswer(
                [folder](const FOLFileDialog::Request &) { return QStringList{folder}; });
            dialog->findChild<QPushButton *>(QStringLiteral("browseButton"))->click();
            dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(name);
            if (fill)
                fill(dialog);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    }
};

#endif // EXPORTANSWERS_H
