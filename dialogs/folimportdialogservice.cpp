#include "folimportdialogservice.h"

#include "folimportwarningbox.h"
#include "folmessagebox.h"
#include "folprojectmodel.h"

bool FOLImportDialogService::confirmImport(FOLProjectModel *model, QWidget *window)
{
    FOLImportWarningBox box(window);
    box.setModel(model);
    box.updateText();
    if (!FOLImportWarningBox::warningEnabled())
        return true;
    return box.exec() == QDialog::Accepted;
}

void FOLImportDialogService::reportFailedImports(FOLProjectModel *model, QWidget *window,
                                                 const QStringList &paths)
{
    // One message naming them all, each with why: a failed drop of a
    // thousand files must not bring a thousand boxes.
    QStringList reasons;
    for (const QString &path : paths)
        reasons << (model ? model->failedImportReason(path) : QString());
    FOLMessageBox::couldNotReadFiles(window, paths, QMessageBox::Ok, QMessageBox::NoButton, reasons);
}
