#ifndef EARLIERIMPORTFILTER_H
#define EARLIERIMPORTFILTER_H

#include <QString>

// The earlier build's filters for Import Files outside the Draft: "Any (*)",
// "Text (*.txt)" (plain text only), "Web archive (*.webarchive)",
// "PDF (*.pdf)" and the images the toolkit reads; no media. Into the Draft it
// offers plain text alone.
QString earlierImportFilter(bool intoDraft);

#endif // EARLIERIMPORTFILTER_H
