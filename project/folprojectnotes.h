#ifndef FOLPROJECTNOTES_H
#define FOLPROJECTNOTES_H

#include "documentlinks.h"

#include <QMap>
#include <QPair>
#include <QString>

class FOLXmlWriter;
class QTextDocument;
class QXmlStreamReader;

// Project notes live in Files/ProjectNotes: "Note-<id>.rtf" per note and
// "index.xml" with their titles and links. FOLProjectFolderFormat reads and
// writes them.

// The notes of a project by ID; a note is a QTextDocument whose title is its
// DocumentTitle meta information.
using ProjectNotes = QMap<int, QTextDocument *>;
// The title and the links of each note an index lists.
using ProjectNotesIndex = QMap<int, QPair<QString, DocumentLinks>>;

// The whole index document, notes in ID order.
void writeProjectNotesIndexXml(FOLXmlWriter &writer, const ProjectNotes &notes);
// False on an index of another version; damaged XML shows on the reader,
// with the notes read before the damage in the map.
bool readProjectNotesIndexXml(QXmlStreamReader &reader, ProjectNotesIndex &notes);

#endif // FOLPROJECTNOTES_H
