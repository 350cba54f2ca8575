#include "folitemdialogservice.h"

namespace {

FOLItemDialogService *installedService = nullptr;

} // namespace

FOLItemDialogService::~FOLItemDialogService()
{
    if (installedService == this)
        installedService = nullptr;
}

FOLItemDialogService *FOLItemDialogService::instance()
{
    return installedService;
}

void FOLItemDialogService::install(FOLItemDialogService *service)
{
    installedService = service;
}
