#ifndef USERTEMPLATESFOLDER_H
#define USERTEMPLATESFOLDER_H

#include <QString>

// The folder of the writer's own template files, "ProjectTemplates" in the
// per-user data folder, made when missing; the temporary folder when it
// cannot be made.
QString userTemplatesFolder();

#endif // USERTEMPLATESFOLDER_H
