#ifndef PLAINTEXTFILES_H
#define PLAINTEXTFILES_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

// Plain text files as other programs write them, for the tests that read
// them as a scene's text or notes, a synopsis or an imported file: their
// lines end in LF, CRLF or CR, most often with one after the last line too.
namespace PlainTextFiles {

// The scene of the test projects: Draft > Scene.
constexpr int Scene = 10;

// A file's bytes, and the paragraphs they are read as.
struct Ending
{
    const char *name;
    QByteArray bytes;
    QStringList paragraphs;
};

// The line ends every plain text file is read alike with: the line end
// after the last line closes it and starts no empty paragraph of its own,
// CRLF is one line end, and empty lines inside the text, or a second line
// end after it, are the writer's and stay.
inline QList<Ending> sharedEndings()
{
    const QStringList two{"First line.", "Second line."};
    const QStringList emptyLast{"First line.", "Second line.", ""};
    return {
        {"LF", "First line.\nSecond line.\n", two},
        {"CRLF", "First line.\r\nSecond line.\r\n", two},
        {"CR", "First line.\rSecond line.\r", two},
        {"no final line end", "First line.\nSecond line.", two},
        {"two final LF", "First line.\nSecond line.\n\n", emptyLast},
        {"two final CRLF", "First line.\r\nSecond line.\r\n\r\n", emptyLast},
        {"an empty line inside, LF", "First line.\n\nSecond line.\n", {"First line.", "", "Second line."}},
        {"empty lines inside, CRLF",
         "First line.\r\n\r\n\r\nSecond line.\r\n",
         {"First line.", "", "", "Second line."}},
    };
}

inline QStringList paragraphsOf(const QTextDocument *document)
{
    QStringList paragraphs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    return paragraphs;
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        qFatal("could not write %s", qPrintable(path));
}

// Removes everything in the folder, hidden entries too; the first entry
// that stays is named in failed.
inline bool emptyFolder(const QString &path, QString *failed)
{
    for (const QFileInfo &entry :
         QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()))) {
            *failed = entry.filePath();
            return false;
        }
    }
    return true;
}

} // namespace PlainTextFiles

#endif // PLAINTEXTFILES_H
