// Fuzzing entry for the script format files.

#include "fuzzapplication.h"
#include "fuzzentries.h"

#include "folscriptformat.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

// Reads the input, writes its elements and reads them once more. Anything but Failed goes on to
// the writing, with whatever elements came out, while the second reading must give exactly Read.
int fuzzScriptFormat(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    QByteArray bytes = fuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const FOLScriptFormat::Result first = FOLScriptFormat::read(&buffer);
    if (first.status == FOLScriptFormat::Result::Failed)
        return 0;

    // What was read is written, and reads again whole.
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    if (!FOLScriptFormat::write(&out, first.elements)) {
        fprintf(stderr, "script elements that were read could not be written\n");
        abort();
    }
    // Opening the buffer again puts its position back to the start; otherwise the reading would
    // begin behind the last byte written.
    out.close();
    out.open(QIODevice::ReadOnly);
    const FOLScriptFormat::Result again = FOLScriptFormat::read(&out);
    // Compares the number of elements, not their content.
    if (again.status != FOLScriptFormat::Result::Read || again.elements.size() != first.elements.size()) {
        fprintf(stderr, "saved script elements do not read again whole: %s\n", qPrintable(again.problem));
        abort();
    }
    return 0;
}
