#ifndef FOLSCRIPTSTORE_H
#define FOLSCRIPTSTORE_H

#include "scriptelement.h"

#include <QList>
#include <QString>

// Where the application keeps the writer's script elements between runs, and
// which elements stand in when there are none yet. The program chooses one
// (the main program a script format file in the home folder) for the
// application's element list.
class FOLScriptStore
{
public:
    struct Loaded
    {
        enum Status {
            Read,    // the stored elements, whole
            Missing, // nothing stored yet: the defaults
            Damaged, // the store could not be used whole: the valid part, or the defaults
        };
        Status status = Missing;
        QList<ScriptElement> elements;
        QString problem; // for Damaged: what went wrong
    };

    virtual ~FOLScriptStore() = default;

    // The file (or other place) that the user is told about.
    virtual QString location() const = 0;
    virtual Loaded load() = 0;
    // Stores the elements; false and the reason when they could not be stored,
    // in which case what was stored before is still there.
    virtual bool save(const QList<ScriptElement> &elements, QString *error) = 0;
    virtual QList<ScriptElement> defaultElements() const = 0;
    // The element a new editor starts in, when the list holds one of that
    // name; empty (the default): the last element of the list.
    virtual QString startElementName() const { return QString(); }
};

#endif // FOLSCRIPTSTORE_H
