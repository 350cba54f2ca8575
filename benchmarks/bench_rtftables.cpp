// Prints how long long tables take to read and to write back: a table of
// 1000, 5000 and 20000 rows, damaged input that names 40000 columns, and a
// row of 1000 columns followed by 100, 400 and 800 rows of one cell or of
// none (reading must take time in proportion to the cells, and stop making
// cells at the cap).
// Usage: bench_rtftables [rows ...]

#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTextDocument>

#include <cstdio>

namespace {

QByteArray tableRtf(int rows)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\n";
    for (int r = 0; r < rows; ++r) {
        rtf += "\\trowd\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl Row ";
        rtf += QByteArray::number(r);
        rtf += "\\cell second\\cell third\\cell\\row\n";
    }
    rtf += "\\pard\\par after}";
    return rtf;
}

QByteArray manyColumnsRtf(int columns)
{
    QByteArray rtf = "{\\rtf1 \\trowd";
    for (int c = 1; c <= columns; ++c)
        rtf += "\\cellx" + QByteArray::number(c * 10);
    rtf += "\\intbl a\\cell\\row\\lastrow}";
    return rtf;
}

// A first row of 1000 columns, then rows of one wide cell, or rows that
// only end (\\row without cells) and a last cell definition.
QByteArray wideTableRtf(int rows, bool withCells)
{
    QByteArray rtf = "{\\rtf1 \\trowd";
    for (int c = 1; c <= 1000; ++c)
        rtf += "\\cellx" + QByteArray::number(c * 10);
    rtf += "\\intbl first\\cell\\row\n";
    for (int r = 0; r < rows; ++r)
        rtf += withCells ? QByteArray("\\trowd\\cellx10000\\intbl row\\cell\\row\n") : QByteArray("\\row");
    rtf += withCells ? "\\pard\\par}" : "\\clvertalc}";
    return rtf;
}

void measure(const char *name, QByteArray rtf)
{
    QTextDocument document;
    QElapsedTimer timer;
    timer.start();
    {
        QBuffer buffer(&rtf);
        RTFDocumentReader reader(&buffer);
        reader.read(&document);
    }
    const qint64 readMs = timer.restart();
    QByteArray out;
    {
        QBuffer buffer(&out);
        RTFDocumentWriter writer(&buffer);
        writer.write(&document);
    }
    const qint64 writeMs = timer.elapsed();
    std::printf("%-28s %9d bytes  read %6lld ms  write %6lld ms\n", name, int(rtf.size()), readMs, writeMs);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 5000, 20000};
    for (const int rows : qAsConst(sizes))
        measure(qPrintable(QStringLiteral("table of %1 rows").arg(rows)), tableRtf(rows));
    measure("40000 column definitions", manyColumnsRtf(40000));
    for (const int rows : {100, 400, 800}) {
        measure(qPrintable(QStringLiteral("1000 columns, %1 rows").arg(rows)), wideTableRtf(rows, true));
        measure(qPrintable(QStringLiteral("1000 columns, %1 bare rows").arg(rows)),
                wideTableRtf(rows, false));
    }
    return 0;
}
