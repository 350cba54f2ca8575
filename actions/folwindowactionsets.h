#ifndef FOLWINDOWACTIONSETS_H
#define FOLWINDOWACTIONSETS_H

#include "folactionsetservice.h"

// Gives every project that is set up its project and format action sets.
// The program installs one at start-up (FOLActionSetService::install) and
// keeps it for the run.
class FOLWindowActionSets : public FOLActionSetService
{
public:
    FOLWindowActionSets();
    ~FOLWindowActionSets() override;

    FOLProjectActions *createProjectActions(FOLProjectModel *model) override;
    FOLFormatActions *createFormatActions(FOLProjectModel *model) override;
};

#endif // FOLWINDOWACTIONSETS_H
