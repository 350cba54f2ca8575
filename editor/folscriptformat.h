#ifndef FOLSCRIPTFORMAT_H
#define FOLSCRIPTFORMAT_H

#include "scriptelement.h"

#include <QList>
#include <QString>

class QIODevice;

// The script format file: script elements as XML under the root
// "FolianterScriptFormat", with indents in inches. The writer replaces a file
// only once its new content is complete; the reader takes what the file holds
// within sane limits and says what it could not use, since element files come
// from anywhere.
class FOLScriptFormat
{
public:
    struct Result
    {
        enum Status {
            Read,    // the whole file was used
            Partial, // the elements were read, but some values or elements were left out
            Failed,  // nothing usable: the file is missing, unreadable, not XML or not an element file
        };
        Status status = Failed;
        QList<ScriptElement> elements;
        QString problem; // why the file was not used whole; empty for Read
    };

    // Limits on what one file may hold.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
    static constexpr int MaxElements = 1000;
    static constexpr int MaxCompletions = 10000;
    static constexpr int MaxTextLength = 1000;

    static Result read(const QString &path);
    static Result read(QIODevice *device);
    // Replaces the file only once all of it is written; false and the reason
    // when it could not be.
    static bool write(const QString &path, const QList<ScriptElement> &elements, QString *error = nullptr);
    static bool write(QIODevice *device, const QList<ScriptElement> &elements);

    // The seven screenplay elements that stand in when the user has none.
    static QList<ScriptElement> defaultElements();

    // "scriptformat.xml" in the folder ".folia/Settings" of the user's home folder.
    static QString userFolderPath();
    static QString userFilePath();

    FOLScriptFormat() = delete;
};

#endif // FOLSCRIPTFORMAT_H
