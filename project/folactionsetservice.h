#ifndef FOLACTIONSETSERVICE_H
#define FOLACTIONSETSERVICE_H

class FOLFormatActions;
class FOLProjectActions;
class FOLProjectModel;

// Makes the action sets of a project at its set-up. They belong to the
// project window's library, which stands above the model's: the window
// library implements this and the program installs it at start-up. Without
// one installed (tools, tests of the model alone) a project has no action
// sets.
class FOLActionSetService
{
public:
    virtual ~FOLActionSetService();

    // Each a QObject child of the model.
    virtual FOLProjectActions *createProjectActions(FOLProjectModel *model) = 0;
    virtual FOLFormatActions *createFormatActions(FOLProjectModel *model) = 0;

    // The installed service, or null.
    static FOLActionSetService *instance();
    // Installs service (null: none); the caller keeps it alive while installed.
    static void install(FOLActionSetService *service);

protected:
    FOLActionSetService() = default;
};

#endif // FOLACTIONSETSERVICE_H
