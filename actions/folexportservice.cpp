/*
 * Holds the one installed export service for the program; a service destroyed while installed
 * clears the pointer.
 */
#include "folexportservice.h"

namespace {

FOLExportService *installedService = nullptr;

} // namespace

FOLExportService::~FOLExportService()
{
    if (installedService == this)
        installedService = nullptr;
}

FOLExportService *FOLExportService::instance()
{
    return installedService;
}

void FOLExportService::install(FOLExportService *service)
{
    installedService = service;
}
