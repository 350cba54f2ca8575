/*
 * Constructs the QApplication, then returns 0 without starting an event loop.
 */
#include "folstartup.h"

#include <QApplication>

int folianterMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    return 0;
}
