#ifndef FOLEXPORTSERVICE_H
#define FOLEXPORTSERVICE_H

#include <QModelIndexList>

class FOLProjectModel;
class QWidget;

// Exports items of a project file by file, or the annotations of their
// documents into one file. The export dialogs belong to the compile library,
// which stands above the actions: it implements this and the program
// installs it at start-up. Without one installed nothing is exported.
class FOLExportService
{
public:
    virtual ~FOLExportService();

    // Each runs its dialog with the parent and exports when the writer
    // accepts it; false when the writer cancelled or the export failed (the
    // dialogs show their own messages). The indexes are the project model's.
    virtual bool exportFiles(QWidget *parent, const QModelIndexList &indexes) = 0;
    virtual bool exportAnnotations(QWidget *parent, FOLProjectModel *model,
                                   const QModelIndexList &indexes) = 0;

    // The installed service, or null.
    static FOLExportService *instance();
    // Installs service (null: none); the caller keeps it alive while installed.
    static void install(FOLExportService *service);

protected:
    FOLExportService() = default;
};

#endif // FOLEXPORTSERVICE_H
