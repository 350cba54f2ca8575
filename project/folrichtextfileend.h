#ifndef FOLRICHTEXTFILEEND_H
#define FOLRICHTEXTFILEEND_H

#include <QString>

// Whether a rich text file ends as a whole one does: with its last brace.
// A file cut short almost never does; one that does is read whole. An
// empty file does not; one that cannot be opened is taken as whole here,
// for whoever reads it tells it as unreadable.
bool richTextFileEndsWhole(const QString &fileName);

#endif // FOLRICHTEXTFILEEND_H
