#ifndef FOLIMPORTSERVICE_H
#define FOLIMPORTSERVICE_H

#include <QStringList>

class FOLProjectModel;
class QWidget;

// What an import into a project asks of the writer and tells them. The
// dialogs stand above the project model: the program installs their service
// when it starts. Without one, imports ask nothing and report only through
// their results.
class FOLImportService
{
public:
    virtual ~FOLImportService();

    // Before files are imported into the model, whose project window is
    // window: false when the writer declined the import.
    virtual bool confirmImport(FOLProjectModel *model, QWidget *window) = 0;
    // Files of which no item could be made.
    virtual void reportFailedImports(FOLProjectModel *model, QWidget *window, const QStringList &paths) = 0;

    // The installed service, or null.
    static FOLImportService *instance();
    // Installs service (null: none); the caller keeps it alive while installed.
    static void install(FOLImportService *service);

protected:
    FOLImportService() = default;
};

#endif // FOLIMPORTSERVICE_H
