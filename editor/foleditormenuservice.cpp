/*
 * Holds one shared pointer that install() overwrites without taking ownership; the destructor
 * clears it only if it still names the dying service.
 */
#include "foleditormenuservice.h"

namespace {

FOLEditorMenuService *installedService = nullptr;

} // namespace

FOLEditorMenuService::~FOLEditorMenuService()
{
    if (installedService == this)
        installedService = nullptr;
}

FOLEditorMenuService *FOLEditorMenuService::instance()
{
    return installedService;
}

void FOLEditorMenuService::install(FOLEditorMenuService *service)
{
    installedService = service;
}
