#include "folxmlwriter.h"

FOLXmlWriter::FOLXmlWriter(QIODevice *device) : QXmlStreamWriter(device)
{
    setAutoFormatting(true);
}
