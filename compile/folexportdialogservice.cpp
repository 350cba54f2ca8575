/*
 * Each call builds one dialog on the stack over the given parent, runs its export to the end and
 * returns the dialog's own result.
 */
#include "folexportdialogservice.h"

#include "folexportannotations.h"
#include "folexportfiles.h"

bool FOLExportDialogService::exportFiles(QWidget *parent, const QModelIndexList &indexes)
{
    FOLExportFiles dialog(parent);
    return dialog.exportItems(indexes);
}

bool FOLExportDialogService::exportAnnotations(QWidget *parent, FOLProjectModel *model,
                                               const QModelIndexList &indexes)
{
    FOLExportAnnotations dialog(parent);
    return dialog.exportAnnotations(model, indexes);
}
