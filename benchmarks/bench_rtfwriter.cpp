// Prints how fast a long novel is written as RTF, and how fast it is written
// and read back. Usage: bench_rtfwriter [megabytes of text, default 20]

#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

// Paragraphs of narration and dialogue with some italic and bold words and a
// few accented letters, like the chapters of a novel.
void fillNovel(QTextDocument *document, qint64 characters)
{
    const QStringList sentences = {
        QStringLiteral(
            "The rain had not stopped since the morning, and the streets of the old town were empty."),
        QStringLiteral(
            "\u201CWhere were you last night?\u201D she asked, without looking up from her letter."),
        QStringLiteral("He shrugged and poured himself another cup of coffee, black and bitter as always."),
        QStringLiteral("Somewhere below, a door slammed; the café owner was closing early again."),
        QStringLiteral("It was the kind of silence that made every clock in the house sound louder."),
        QStringLiteral("\u201CYou know exactly where I was,\u201D he said at last. \u201CWe both do.\u201D"),
    };
    QTextCharFormat plain;
    plain.setFontFamily(QStringLiteral("DejaVu Serif"));
    plain.setFontPointSize(12);
    // Italic and bold start as copies of plain, so each differs from it in one property only.
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextBlockFormat paragraph;
    paragraph.setTextIndent(18);

    QTextCursor cursor(document);
    // Grouping the insertions into one edit block lets the document report a single change at the
    // end instead of one for each insertion.
    cursor.beginEditBlock();
    qint64 written = 0;
    int n = 0;
    while (written < characters) {
        // A new document already has one empty block, which takes paragraph 0; that paragraph
        // therefore keeps the default block format, without the indent.
        if (n > 0)
            cursor.insertBlock(paragraph);
        // The starting sentence moves on by one with each paragraph: for n = 2 the order is 2, 3,
        // 4, 5, 0, 1.
        for (int s = 0; s < 6; ++s) {
            const QString &sentence = sentences.at((n + s) % sentences.size());
            cursor.insertText(sentence + QLatin1Char(' '), plain);
            written += sentence.size() + 1;
        }
        // Paragraphs 0, 3, 6 and so on get the bold word, the others the italic one.
        cursor.insertText(QStringLiteral("Nevermore"), n % 3 ? italic : bold);
        cursor.insertText(QStringLiteral(", he thought."), plain);
        // "Nevermore" has 9 characters and ", he thought." has 13. Paragraph separators are not
        // counted, so characterCount() comes out somewhat higher than this total.
        written += 22;
        ++n;
    }
    cursor.endEditBlock();
}

double megabytesPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return nanoseconds > 0 ? (bytes / 1e6) / (nanoseconds / 1e9) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;

    QTextDocument document;
    // Without this, the document would keep undo steps for the text inserted below.
    document.setUndoRedoEnabled(false);
    fillNovel(&document, megabytes * 1000 * 1000);
    std::printf("document: %d paragraphs, %d characters\n", document.blockCount(), document.characterCount());

    QByteArray rtf;
    QElapsedTimer timer;
    {
        // The writer and then the buffer are destroyed at the end of this scope, before the time
        // is taken, so work done in their destructors counts; their construction does not.
        QBuffer buffer(&rtf);
        RTFDocumentWriter writer(&buffer);
        timer.start();
        if (!writer.write(&document)) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
    }
    const qint64 writeTime = timer.nsecsElapsed();
    std::printf("write: %.1f MB of RTF in %.2f s: %.1f MB/s\n", rtf.size() / 1e6, writeTime / 1e9,
                megabytesPerSecond(rtf.size(), writeTime));

    QTextDocument back;
    {
        QBuffer buffer(&rtf);
        RTFDocumentReader reader(&buffer);
        // Starting the same timer again discards the write time, which was saved above.
        timer.start();
        if (!reader.read(&back)) {
            std::fprintf(stderr, "read failed\n");
            return 1;
        }
    }
    const qint64 readTime = timer.nsecsElapsed();
    std::printf("read: %.2f s: %.1f MB/s\n", readTime / 1e9, megabytesPerSecond(rtf.size(), readTime));
    // Both times are set against one count of the bytes: 60 MB written in 1 s and read in 2 s
    // gives 20 MB/s.
    std::printf("round trip (write and read): %.2f s: %.1f MB/s\n", (writeTime + readTime) / 1e9,
                megabytesPerSecond(rtf.size(), writeTime + readTime));
    // Only the lengths are compared, so equal counts say nothing about formatting or the
    // characters themselves. A difference is printed but leaves the exit code at 0.
    if (back.characterCount() != document.characterCount())
        std::printf("warning: %d characters read back, %d written\n", back.characterCount(),
                    document.characterCount());
    return 0;
}
