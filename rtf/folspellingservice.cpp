/*
 * Holds one process-wide service pointer, null at first; install() overwrites it without deleting
 * the previous service.
 */
#include "folspellingservice.h"

namespace {
FOLSpellingService *installedService = nullptr;
}

FOLSpellingService::~FOLSpellingService() = default;

FOLSpellingService *FOLSpellingService::instance()
{
    return installedService;
}

void FOLSpellingService::install(FOLSpellingService *service)
{
    installedService = service;
}
