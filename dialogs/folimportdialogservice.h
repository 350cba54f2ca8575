#ifndef FOLIMPORTDIALOGSERVICE_H
#define FOLIMPORTDIALOGSERVICE_H

#include "folimportservice.h"

// The import service of the program's windows: the "Import Files" warning
// before an import, unless the writer switched it off, and a message naming
// a file of which nothing could be made.
class FOLImportDialogService : public FOLImportService
{
public:
    FOLImportDialogService() = default;

    bool confirmImport(FOLProjectModel *model, QWidget *window) override;
    void reportFailedImports(FOLProjectModel *model, QWidget *window, const QStringList &paths) override;
};

#endif // FOLIMPORTDIALOGSERVICE_H
