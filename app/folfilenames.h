#ifndef FOLFILENAMES_H
#define FOLFILENAMES_H

#include <QString>
#include <QStringList>

// A name for a file or folder made from a title the user typed or an item
// carries: each of the characters % * , . / : ; < = > ? [ \ ] ^ | becomes "_",
// and a run of them (or one right after a "_") gives a single "_". Nothing
// else changes and nothing is trimmed, so a title that is not empty never
// gives an empty name, and no name can climb out of its folder.
QString safeFileName(const QString &title);

// The next name of a numbered series: the number at the end of the name plus
// one ("Scene 9" gives "Scene 10", "Scene 007" gives "Scene 8"), or "-1"
// appended to a name that ends in no digit. A number too large for an int
// starts the series again at 1.
QString nextNumberedName(const QString &name);

// The file extensions (lower case, without the full stop) that count as
// audio or video, in ascending order. An extension appears once for each
// MIME type the program knows for it: "mp3" five times, 124 entries in all.
QStringList mediaFileExtensions();

#endif // FOLFILENAMES_H
