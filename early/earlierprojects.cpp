#include "earlierprojects.h"
#include "earlierprojectfile.h"

#include "foldocumentrecords.h"
#include "folprojectlayout.h"
#include "folprojectlock.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "rtfearlierdialect.h"

void useEarlierProjects(bool earlier)
{
    // RTF is read and written in the earlier form.
    static const RTFEarlierDialect dialect;
    RTFDialect::install(earlier ? &dialect : nullptr);

    // A project's file is named after its folder...
    setProjectFileNaming(earlier ? &earlierProjectFile : nullptr);
    // ...and a path is a project by the earlier rules.
    setProjectPathRule(earlier ? &earlierIsProjectPath : nullptr);

    // The search index lives only while the project is open, and with it
    // the checksum list of the document files; the project keeps the list
    // of its document files in its place, so that a file gone while the
    // project was closed is still told from one never written.
    FOLSearchIndex::setKeptInProjectFolder(!earlier);
    FOLDocumentRecords::setKeepsFileList(earlier);

    // Views hear of every change of a text at once.
    FOLProjectModel::setNotifiesDocumentChangesAtOnce(earlier);
    // A new project's label and status fields have no titles of their own.
    FOLProjectModel::setTitlesLabelAndStatusFields(!earlier);
    // A project keeps the collections its file holds, and no others.
    FOLProjectModel::setAddsStandardCollections(!earlier);
}
