#include "folimportdialogservice.h"

#include "folimportwarningbox.h"
#include "folmessagebox.h"

bool FOLImportDialogService::confirmImport(FOLProjectModel *model, QWidget *window)
{
    FOLImportWarningBox box(window);
    box.setModel(model);
    box.updateText();
    if (!FOLImportWarningBox::warningEnabled())
        return true;
    return box.exec() == QDialog::Accepted;
}

void FOLImportDialogService::reportFailedImports(FOLProjectModel *, QWidget *window, const QStringList &paths)
{
    // One message naming them all: a failed drop of a thousand files must
    // not bring a thousand boxes.
    FOLMessageBox::couldNotReadFiles(window, paths, QMessageBox::Ok);
}
