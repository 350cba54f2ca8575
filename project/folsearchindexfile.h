#ifndef FOLSEARCHINDEXFILE_H
#define FOLSEARCHINDEXFILE_H

#include <QByteArray>
#include <QString>
#include <QVector>

// Reads Files/search.indexes: for each Document with a numeric ID, the values
// of its Synopsis, Text, Comments and Notes elements as UTF-8.
//
// The file holds all the text of a project and is read at every open, so the
// form the program writes is read straight from the bytes. A file in any
// other form (comments, character references, a byte order mark, other line
// ends, characters that XML readers treat differently, damage) goes to Qt's
// XML reader, which gives the same values for the written form.
class FOLSearchIndexFile
{
public:
    // A Document's values, in the order StoredValues lists them.
    enum Slot { Synopsis, Text, Comments, Notes, SlotCount };

    struct Value
    {
        int ID;
        int slot;
        // UTF-8; null when the Document has no such element or it is empty.
        // It may point into the bytes read: they must outlive it.
        QByteArray text;
    };

    // The values of the Documents in the file's order: those of the elements
    // a Document has in their order, then one with a null text for each slot
    // it lacks. False, and no values, for a file that is not a whole,
    // well-formed index.
    static bool read(const QByteArray &data, QVector<Value> *values);

    // The two ways read() takes. readWritten() reads only the form the
    // program writes and is false, with no values, for any other;
    // readAnyForm() reads any well-formed file through Qt's XML reader.
    static bool readWritten(const QByteArray &data, QVector<Value> *values);
    static bool readAnyForm(const QByteArray &data, QVector<Value> *values);

    // The text as SQLite can keep it. It stores UTF-8: a surrogate without its
    // pair would take the character after it along when converted, and the
    // words around it could no longer be found, so it becomes U+FFFD.
    static QString storable(const QString &text);
    // The same as UTF-8; an empty text is null.
    static QByteArray storableUtf8(const QString &text);
};

#endif // FOLSEARCHINDEXFILE_H
