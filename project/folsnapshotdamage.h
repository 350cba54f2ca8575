#ifndef FOLSNAPSHOTDAMAGE_H
#define FOLSNAPSHOTDAMAGE_H

#include <QString>

class QTextDocument;

// What the last read of a snapshot's file into a document left out, recorded
// on that document for as long as it holds that read: whoever shows the
// document shows why it is not the whole snapshot, in the words the writer
// was told when the file was first read.
class FOLSnapshotDamage
{
public:
    // Why the document is not the whole snapshot as it was taken (cut short,
    // plain text, nothing of it read, its file gone); empty after a read of
    // the whole snapshot and for a document no snapshot was read into.
    static QString text(const QTextDocument *document);
    // Whether nothing of the snapshot could be read into the document: its
    // emptiness is no empty snapshot.
    static bool nothingRead(const QTextDocument *document);
    static void record(QTextDocument *document, const QString &text, bool nothingRead);
    static void clear(QTextDocument *document);
};

#endif // FOLSNAPSHOTDAMAGE_H
