/*
 * Keeps one program-wide pointer, null until install() sets it, which instance() hands out
 * unchecked.
 */
#include "folnewprojecthost.h"

namespace {
FOLNewProjectHost *installedHost = nullptr;
}

FOLNewProjectHost::~FOLNewProjectHost() = default;

FOLNewProjectHost *FOLNewProjectHost::instance()
{
    return installedHost;
}

void FOLNewProjectHost::install(FOLNewProjectHost *host)
{
    installedHost = host;
}
