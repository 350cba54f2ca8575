/*
 * Runs the shared entry and returns its exit code.
 */
#include "folstartup.h"
#include "foltrace.h"

int main(int argc, char **argv)
{
    const int code = folianterMain(argc, argv);
    // Skipped when exit() ends the process inside folianterMain.
    folTraceQuit(QStringLiteral("main-returned"));
    return code;
}
