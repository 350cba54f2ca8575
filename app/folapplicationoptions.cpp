/*
 * Makes the one options object on the first call and has Qt's post routines delete it as the
 * application object is destroyed.
 */
#include "folapplicationoptions.h"

#include "foloptions.h"

#include <QCoreApplication>

namespace {

FOLOptions *theOptions = nullptr;
// Tells "already deleted" from "not made yet", since the pointer is null in both.
bool optionsDeleted = false;

void deleteOptions()
{
    optionsDeleted = true;
    delete theOptions;
    theOptions = nullptr;
}

} // namespace

FOLOptions *applicationOptions()
{
    if (!theOptions && !optionsDeleted) {
        theOptions = new FOLOptions;
        qAddPostRoutine(deleteOptions);
    }
    return theOptions;
}
