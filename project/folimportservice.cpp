/*
 * Keeps one pointer for the whole program: install replaces it, instance returns it, neither
 * deletes it.
 */
#include "folimportservice.h"

namespace {
FOLImportService *installedService = nullptr;
}

FOLImportService::~FOLImportService() = default;

FOLImportService *FOLImportService::instance()
{
    return installedService;
}

void FOLImportService::install(FOLImportService *service)
{
    installedService = service;
}
