#ifndef FOLSETTINGSCARRY_H
#define FOLSETTINGSCARRY_H

#include <QSettings>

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

    // The keys a settings file holds on disk now; none for a file that is
    // not there. False in read when it is there and cannot be read.
    static QSettings::SettingsMap keysOnDisk(const QString &fileName, bool *read);
    // Whether two values of key are spelled alike in a settings file (one
    // read from a file is text, one set in a store is typed); an invalid
    // value is a key that is not there.
    static bool sameValue(const QString &key, const QVariant &one, const QVariant &other);
};

#endif // FOLSETTINGSCARRY_H
