#ifndef FOLAPPLICATIONOPTIONS_H
#define FOLAPPLICATIONOPTIONS_H

class FOLOptions;

// The application preferences of the running program: one FOLOptions over the
// user's store, made on the first call and kept until the application object
// ends. Every library reads and writes the preferences through this one store,
// so that a change made anywhere reaches every listener of its groupsChanged.
// Null once the application has ended.
FOLOptions *applicationOptions();

#endif // FOLAPPLICATIONOPTIONS_H
