// Prints how fast RTF of novel-like text is read, and the peak memory of the
// read, for a 1 MB and a 20 MB file; times unrtf and LibreOffice on the same
// files for comparison.
// Usage: bench_rtfreader [--no-external] [sizes in MB, default 1 20]

#include "rtfdocumentreader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

// RTF as a word processor writes a novel: a header with font, colour and
// style tables, paragraphs with first-line indents, runs of italic and bold,
// escaped accents, \u quotes and dashes, a coloured word now and then.
QByteArray novelRtf(qint64 bytes)
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 DejaVu Serif;}{\\f1\\fswiss\\fprq2\\fcharset0 "
        "DejaVu Sans;}{\\f2\\fmodern\\fprq1\\fcharset0 DejaVu Sans Mono;}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green0\\blue128;}\n"
        "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\f1\\fs32\\b Heading 1;}}\n"
        "{\\info{\\title A Long Novel}{\\author Someone}}\n"
        "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n";
    const QByteArray sentences[] = {
        "The rain had not stopped since the morning, and the streets of the old town were empty. ",
        "\\u8220\\'93Where were you last night?\\u8221\\'94 she asked, without looking up from her letter. ",
        "He shrugged and poured himself another cup of coffee, black and bitter as always. ",
        "Somewhere below, a door slammed; the caf\\'e9 owner was closing early again. ",
        "It was the kind of silence that made every clock in the house sound louder\\u8212\\'97and slower. ",
        "{\\i You know exactly where I was,} he said at last. {\\b We both do.} ",
        "She folded the letter twice, {\\cf2 the red ink} showing through the paper like a bruise. ",
    };
    int paragraph = 0;
    // The size is tested only between paragraphs, so the result runs past the requested bytes by
    // up to one paragraph, its heading and the closing brace.
    while (rtf.size() < bytes) {
        // Paragraph 0 gets the heading Chapter 1, paragraph 40 Chapter 2, and so on.
        if (paragraph % 40 == 0) {
            rtf += "\\pard\\plain\\s1\\qc\\sb480\\sa240\\f1\\fs32\\b Chapter ";
            rtf += QByteArray::number(paragraph / 40 + 1);
            rtf += "\\par\n";
        }
        rtf += "\\pard\\plain\\s0\\fi360\\sa120\\qj\\f0\\fs24 ";
        // Each paragraph holds all seven sentences, starting one further on: paragraph 2 takes 2,
        // 3, 4, 5, 6, 0, 1. Both sevens must match the length of the array, or the index leaves it
        // or skips entries.
        for (int s = 0; s < 7; ++s)
            rtf += sentences[(paragraph + s) % 7];
        rtf += "{\\i\\f0\\fs24 Nevermore}, he thought.\\par\n";
        ++paragraph;
    }
    // Closes the group that the first brace of the header opened.
    rtf += "}\n";
    return rtf;
}

// The largest resident size of this process since the last reset, in kB.
long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so a loop on atEnd() would stop at once; readAll()
    // reads until nothing more comes.
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For "VmHWM:   20480 kB", mid(6) drops the label, trimming leaves "20480 kB", and the
        // part before the space gives 20480.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Writing 5 makes Linux set the peak back to the current resident size. If the file cannot be
// opened the old peak stays, and later readings then include earlier work of the process.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double seconds(qint64 nanoseconds)
{
    return nanoseconds / 1e9;
}

// Runs a program to its end; -1 when it cannot run or fails.
double timeProgram(const QString &program, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return -1;
    QProcess process;
    // Discarding both streams keeps the cost of passing the program's output through pipes out of
    // the time.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // The -1 turns off the default limit of 30 seconds, which a slow conversion of a large file
    // could exceed. A program that fails to start also makes the wait return false.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return seconds(timer.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    // Qt takes the options it knows out of argc and argv here, so the loop below sees only what
    // remains.
    QApplication app(argc, argv);
    bool external = true;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--no-external")
            external = false;
        else if (argument.toInt() > 0)
            sizes.append(argument.toInt());
    }
    if (sizes.isEmpty())
        sizes = {1, 20};

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    double firstPerMegabyte = 0;
    for (int megabytes : sizes) {
        const QString path = folder.filePath(QStringLiteral("novel-%1MB.rtf").arg(megabytes));
        // A megabyte is 1,000,000 bytes here, matching the 1e6 in the rates. The cast comes first
        // so that the product is computed in 64 bits.
        const QByteArray rtf = novelRtf(qint64(megabytes) * 1000 * 1000);
        {
            // The inner scope closes the file, which flushes it to disk before the reader opens
            // the same path.
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        const double size = rtf.size() / 1e6;

        QTextDocument document;
        // Read straight after the reset, the peak equals the memory in use now, including the
        // generated text, so it serves as the baseline. With 204800 kB before and 307200 kB after,
        // the line shows 300 MB and 100 MB above the start.
        resetPeakMemory();
        const long before = peakMemoryKb();
        QElapsedTimer timer;
        timer.start();
        QFile file(path);
        RTFDocumentReader reader(&file);
        const bool ok = reader.read(&document);
        // Taken before the peak is looked up, so that parsing /proc does not count as reading
        // time.
        const double readTime = seconds(timer.nsecsElapsed());
        const long peak = peakMemoryKb();

        std::printf("%d MB file (%.1f MB, %d paragraphs): read %s in %.2f s: %.1f MB/s; peak memory %.0f MB "
                    "(%.0f MB above the start)\n",
                    megabytes, size, document.blockCount(), ok ? "ok" : "FAILED", readTime, size / readTime,
                    peak / 1024.0, (peak - before) / 1024.0);
        const double perMegabyte = readTime / size;
        // Zero means that no size has been measured yet; the first size given becomes the
        // baseline, whether or not it is the smallest. With 0.05 s per MB first and 0.06 later,
        // the ratio printed is 1.20.
        if (firstPerMegabyte == 0)
            firstPerMegabyte = perMegabyte;
        else
            std::printf("  cost per MB against the first size: %.2f (1.00 is linear)\n",
                        perMegabyte / firstPerMegabyte);

        if (!external)
            continue;
        const double unrtf = timeProgram(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
        if (unrtf > 0)
            std::printf("  unrtf --text: %.2f s: %.1f MB/s; this reader is %.1f times as fast\n", unrtf,
                        size / unrtf, unrtf / readTime);
        else
            std::printf("  unrtf --text: not run\n");
        // A profile of its own inside the temporary folder keeps the conversion apart from a
        // LibreOffice that is already open. The profile is shared by all sizes, so the first
        // conversion also pays for creating it.
        const double office = timeProgram(
            QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("office")),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt"),
             QStringLiteral("--outdir"), folder.path(), path});
        if (office > 0)
            std::printf("  soffice --convert-to txt: %.2f s: %.1f MB/s; this reader is %.1f times as fast\n",
                        office, size / office, office / readTime);
        else
            std::printf("  soffice --convert-to txt: not run\n");
    }
    return 0;
}
