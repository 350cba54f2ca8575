#ifndef FOLSTARTUP_H
#define FOLSTARTUP_H

// The program's entry, shared by both programs: runs start-up and the event
// loop. installBuild, when given, puts a program's own implementations in
// place once the application object exists, before any project is opened.
int folianterMain(int argc, char **argv, void (*installBuild)() = nullptr);

#endif // FOLSTARTUP_H
