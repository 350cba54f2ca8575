#ifndef FOLINIFORMAT_H
#define FOLINIFORMAT_H

#include "folsavefile.h"

#include <QByteArray>
#include <QSettings>
#include <QStringList>

class QIODevice;

// The file format of every settings store: the syntax of Qt's INI files, so
// that files Qt wrote read here and other programs read what is written here,
// but read by our own code. Qt's INI reader hands any "@Variant(...)" value to
// its variant decoding, which trusts every count it finds; the preferences, a
// project's settings and imported preset files all come from outside.
//
// Reading keeps only the value forms the stores use: plain text and text
// lists, "@ByteArray", "@String", "@Size", "@Point", "@Rect", "@Invalid" and
// "@Variant" holding one of the few types FOLStreamDecoder reads. Any other
// value is left out, so its key reads its default, and one warning names the
// file. Writing gives exactly the text Qt's INI format writes.
class FOLIniFormat
{
public:
    // What a read left out.
    struct Problems
    {
        QStringList droppedKeys;   // keys whose values could not be read
        int linesWithoutValue = 0; // lines that are neither a section, a key nor a comment

        bool isEmpty() const { return droppedKeys.isEmpty() && linesWithoutValue == 0; }
    };

    // A settings file larger than this is not read at all.
    static const qint64 maximumFileSize = 16 * 1024 * 1024;

    // The format to open a QSettings with; registered on first use. Stores
    // over the per-user location get the extension "conf".
    static QSettings::Format format();

    // The keys of INI text with their values, as QSettings keeps them; what
    // cannot be read is listed in problems instead.
    static QSettings::SettingsMap parse(const QByteArray &text, Problems *problems = nullptr);
    // The INI text of the keys and values.
    static QByteArray compose(const QSettings::SettingsMap &values);
    // Whether the store already holds a value under key (relative to its
    // group) that its file spells exactly as it would spell value: writing
    // value then changes nothing, and must not make the store rewrite its
    // file, which waits for the disk.
    static bool holds(const QSettings &settings, const QString &key, const QVariant &value);

    // The functions the format is registered with. Reading warns once for a
    // file with problems and fails (every key reads its default) only for a
    // device that cannot be read or holds more than maximumFileSize bytes.
    static bool readDevice(QIODevice &device, QSettings::SettingsMap &map);
    static bool writeDevice(QIODevice &device, const QSettings::SettingsMap &map);

    // Writes the changes of a store over this format to its file now. The
    // file is replaced as FOLSaveFile replaces one: a link in its place is
    // replaced, or written through when links say so, and a write the disk
    // cut short leaves the old file. False, with "<path>: <reason>" in error,
    // when the changes could not be written; they stay in the store for a
    // later try.
    static bool sync(QSettings &settings, QString *error = nullptr,
                     FOLSaveFile::LinkHandling links = FOLSaveFile::ReplaceLink);
};

#endif // FOLINIFORMAT_H
