#ifndef FOLSTARTUP_H
#define FOLSTARTUP_H

// The program's entry, shared by both programs: runs start-up and the event loop.
int folianterMain(int argc, char **argv);

#endif // FOLSTARTUP_H
