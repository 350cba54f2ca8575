#include "earlierbuild.h"

#include "folearlierpreferencesdialog.h"
#include "folscriptelements.h"
#include "folscriptinifile.h"
#include "rtfearlierdialect.h"

#include <QCoreApplication>

#include <memory>

void installEarlierBuild()
{
    // RTF is read and written in the earlier form.
    static const RTFEarlierDialect dialect;
    RTFDialect::install(&dialect);

    // Preference pages store each change at once.
    FOLPreferencesDialog::setMaker(&FOLEarlierPreferencesDialog::make);

    // Script elements live in "script.ini" in the working folder.
    FOLScriptElements::setInstance(
        new FOLScriptElements(std::make_unique<FOLScriptIniFile>(), QCoreApplication::instance()));
}
