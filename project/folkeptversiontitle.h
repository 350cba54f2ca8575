#ifndef FOLKEPTVERSIONTITLE_H
#define FOLKEPTVERSIONTITLE_H

#include <QDateTime>
#include <QString>
#include <QStringList>

// The title of a version of a text kept beside the one a save writes: the
// text's title, whose version it is, and when it was saved. A save that
// finds a text another program saved since keeps that program's version
// ("as another program saved it"). That one title is the version's
// everywhere: in the box that tells of it, in the binder of both programs
// (the one whose words it holds takes it in as it is), in the project file,
// and once the project is opened again, whichever program opens it. The
// other form ("as this window saved it") names no version a save keeps; a
// title of that form is recognised, and listed in the project file in the
// first form.
class FOLKeptVersionTitle
{
public:
    enum class Whose { Other, ThisWindow };

    // The titles of a version of title saved at saved (invalid: when is not
    // known): to the minute, then to the second, for where the first is
    // taken already.
    static QStringList titles(const QString &title, const QDateTime &saved, Whose whose);
    // The title of another version of the same text kept at the same time,
    // told apart by its number n (2 and up) after when it was saved.
    static QString numbered(const QString &title, int n);
    // Whether title is one that titles gives; whose it names in whose.
    static bool isKept(const QString &title, Whose *whose = nullptr);
    // The title of the text of which title names a version; null for one
    // that names none.
    static QString of(const QString &title);
    // The same version, named as whose version it is; any other title as it is.
    static QString as(const QString &title, Whose whose);
    // The title as the project file holds it: a version by the title that
    // the save that kept it gave it, whichever window holds it.
    static QString onDisk(const QString &title) { return as(title, Whose::Other); }
};

#endif // FOLKEPTVERSIONTITLE_H
