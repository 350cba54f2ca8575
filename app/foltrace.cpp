#include "foltrace.h"

#include <QFile>

bool folTraceEnabled()
{
    return qEnvironmentVariableIsSet("FOLIANTER_TRACE_FILE");
}

void folTrace(const QString &line)
{
    if (!folTraceEnabled())
        return;
    QFile file(qEnvironmentVariable("FOLIANTER_TRACE_FILE"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8() + '\n');
}
