/*
 * Makes a new project or format action set for the given model on each call; nothing is kept here,
 * so two calls give two separate objects.
 */
#include "folwindowactionsets.h"

#include "folformatactions.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"

FOLWindowActionSets::FOLWindowActionSets() = default;

FOLWindowActionSets::~FOLWindowActionSets() = default;

FOLProjectActions *FOLWindowActionSets::createProjectActions(FOLProjectModel *model)
{
    return new FOLProjectActions(model);
}

FOLFormatActions *FOLWindowActionSets::createFormatActions(FOLProjectModel *model)
{
    return new FOLFormatActions(model);
}
