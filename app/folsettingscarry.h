#ifndef FOLSETTINGSCARRY_H
#define FOLSETTINGSCARRY_H

class FOLSettings;
class QString;

// A settings store that follows its project to a copy: the store of the
// copy's file takes every key the old store holds, written or not yet, and
// the old store is set back to what its file holds, so that nothing it had
// not written reaches the project left behind.
class FOLSettingsCarry
{
public:
    // Makes to hold what from holds and writes it; from is left holding what
    // its file holds. False, with the reason in error, when to's file could
    // not be written (it still holds the keys, and writes them later).
    static bool carry(FOLSettings *from, FOLSettings *to, QString *error = nullptr);
};

#endif // FOLSETTINGSCARRY_H
