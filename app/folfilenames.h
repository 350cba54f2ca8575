#ifndef FOLFILENAMES_H
#define FOLFILENAMES_H

#include <QString>

// A name for a file or folder made from a title the user typed or an item
// carries: each of the characters % * , . / : ; < = > ? [ \ ] ^ | becomes "_",
// and a run of them (or one right after a "_") gives a single "_". Nothing
// else changes and nothing is trimmed, so a title that is not empty never
// gives an empty name, and no name can climb out of its folder.
QString safeFileName(const QString &title);

#endif // FOLFILENAMES_H
