/*
 * Holds the one installed service in a pointer it does not own.
 */
#include "folactionsetservice.h"

namespace {

FOLActionSetService *installedService = nullptr;

} // namespace

FOLActionSetService::~FOLActionSetService()
{
    // A replaced service, destroyed later, must not clear its successor.
    if (installedService == this)
        installedService = nullptr;
}

FOLActionSetService *FOLActionSetService::instance()
{
    return installedService;
}

void FOLActionSetService::install(FOLActionSetService *service)
{
    installedService = service;
}
