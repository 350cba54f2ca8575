#ifndef FOLTRACE_H
#define FOLTRACE_H

#include <QString>

// Appends one line to the file named by FOLIANTER_TRACE_FILE. Only the tests
// set that variable: they watch real processes start and talk through it.
// Without it nothing happens.
void folTrace(const QString &line);
bool folTraceEnabled();

#endif // FOLTRACE_H
