/*
 * Lays out on disk what the program needs and starts it; the project and the session folder must
 * both exist before launch() passes on their paths, one as argument, the other in two environment
 * variables.
 */
#include "folprogramsession.h"

#include "folrunningprogram.h"

#include <QDir>
#include <QFile>

bool FOLProgramSession::makeEmptyProject(const QString &path)
{
    if (!QDir().mkpath(path + QStringLiteral("/Files")))
        return false;
    QFile version(path + QStringLiteral("/Files/version.txt"));
    // Flushing here makes a failed write to disk count in the result.
    return version.open(QIODevice::WriteOnly) && version.write("16") == 2 && version.flush();
}

bool FOLProgramSession::makeFolder(const QString &folder)
{
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool FOLProgramSession::launch(FOLRunningProgram *running, const QString &program, const QString &project,
                               const QString &folder)
{
    return running->launch(program, {project},
                           {QStringLiteral("XDG_RUNTIME_DIR=") + folder, QStringLiteral("TMPDIR=") + folder});
}
