#ifndef FOLEXPORTDIALOGSERVICE_H
#define FOLEXPORTDIALOGSERVICE_H

#include "folexportservice.h"

// The export service of the program's windows: "Export Files" and "Export
// Annotations" as dialogs, each made for one export and deleted afterwards.
class FOLExportDialogService : public FOLExportService
{
public:
    FOLExportDialogService() = default;

    bool exportFiles(QWidget *parent, const QModelIndexList &indexes) override;
    bool exportAnnotations(QWidget *parent, FOLProjectModel *model, const QModelIndexList &indexes) override;
};

#endif // FOLEXPORTDIALOGSERVICE_H
