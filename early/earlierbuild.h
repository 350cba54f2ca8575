#ifndef EARLIERBUILD_H
#define EARLIERBUILD_H

// Puts the earlier build's own ways in place of the main program's, through
// the seams the libraries declare. Called by the earlier program once its
// application object exists and before any project or editor is made.
void installEarlierBuild();

#endif // EARLIERBUILD_H
