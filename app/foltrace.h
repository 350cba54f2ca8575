#ifndef FOLTRACE_H
#define FOLTRACE_H

#include <QString>

// Appends one line to the file named by FOLIANTER_TRACE_FILE. Only the tests
// set that variable: they watch real processes start and talk through it.
// Without it nothing happens.
void folTrace(const QString &line);
bool folTraceEnabled();
// Appends "quit STEP +MS": the time since the writer asked the program to
// end, for the benchmark that finds out where quitting spends it.
void folTraceQuit(const QString &step);
// Appends "NAME +MS": the time since the first such line, for the benchmark
// that finds out where start-up spends its time ("step N" for the steps of
// start-up, "phase NAME" for the parts of opening a project).
void folTraceStart(const QString &name);

#endif // FOLTRACE_H
