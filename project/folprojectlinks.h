#ifndef FOLPROJECTLINKS_H
#define FOLPROJECTLINKS_H

#include "documentlinks.h"

class FOLXmlWriter;
class QTextDocument;
class QXmlStreamReader;

// The internal links of a document, as they are stored beside it.
DocumentLinks documentLinksOf(QTextDocument *document);

// The "Links" element of the internal links of an item's text and notes.
void writeLinksXml(FOLXmlWriter &writer, const DocumentLinks &textLinks, const DocumentLinks &notesLinks);
// Reads the "Links" element on which the reader stands, up to its end;
// malformed entries are dropped one by one.
void readLinksXml(QXmlStreamReader &reader, DocumentLinks *textLinks, DocumentLinks *notesLinks);

#endif // FOLPROJECTLINKS_H
