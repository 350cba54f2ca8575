/*
 * Enters folianterMain without installBuild, so its step 11 installs nothing extra.
 */
#include "folstartup.h"

int main(int argc, char **argv)
{
    return folianterMain(argc, argv);
}
