#ifndef FOLPROGRAMSESSION_H
#define FOLPROGRAMSESSION_H

#include <QString>

class FOLRunningProgram;

// What a test makes to start the real program as a writer starts it: a
// project the program opens as an empty one, and a session folder of the
// program's own (its runtime and temporary folder, where it keeps its
// single-instance lock), so that two programs started side by side do not
// hand their projects to each other.
class FOLProgramSession
{
public:
    // Makes a project folder of this version at path, which the program
    // opens as an empty project; false when it could not be made.
    static bool makeEmptyProject(const QString &path);
    // Makes the session folder, open to its owner alone as a runtime folder
    // is; false when it could not be made so.
    static bool makeFolder(const QString &folder);
    // Starts the program on the project with the folder as its runtime and
    // temporary folder; false when it did not start.
    static bool launch(FOLRunningProgram *running, const QString &program, const QString &project,
                       const QString &folder);
};

#endif // FOLPROGRAMSESSION_H
