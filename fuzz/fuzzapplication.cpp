#include "fuzzapplication.h"

#include <QApplication>

#include <climits>

void ensureFuzzApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings about damaged input are expected by the thousand.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole run
}

QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    if (size == 0 || size > size_t(INT_MAX))
        return QByteArray();
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
}
