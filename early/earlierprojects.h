#ifndef EARLIERPROJECTS_H
#define EARLIERPROJECTS_H

// How the earlier build reads, writes and keeps a project, where it differs
// from the main program: its RTF, the name of a project's file and what
// counts as a project path, a search index that lives only while the
// project is open with the list of document files in place of its checksum
// list, how the model reports changes, and what set-up adds to a project.
// On (the earlier build's ways) or off (the main program's); the earlier
// program switches it on once, at start-up, and its tests choose a program
// for each case.
void useEarlierProjects(bool earlier);

#endif // EARLIERPROJECTS_H
