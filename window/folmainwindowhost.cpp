/*
 * Holds one application-wide pointer to the host, null until one is installed, and never deletes
 * it.
 */
#include "folmainwindowhost.h"

namespace {

FOLMainWindowHost *installedHost = nullptr;

} // namespace

FOLMainWindowHost::~FOLMainWindowHost() = default;

FOLMainWindowHost *FOLMainWindowHost::instance()
{
    return installedHost;
}

void FOLMainWindowHost::install(FOLMainWindowHost *host)
{
    installedHost = host;
}
