#ifndef FOLXMLREADER_H
#define FOLXMLREADER_H

#include <QDir>
#include <QString>
#include <QXmlStreamReader>

class QIODevice;

// The reader of every XML file in a project folder, made on the stack over an
// opened device, one file each. Readers report their errors on it through
// raiseXmlError and raiseUnexpectedTag, after which it yields no more elements.
class FOLXmlReader : public QXmlStreamReader
{
public:
    explicit FOLXmlReader(QIODevice *device);
    // Over a whole document in memory, which parses faster than a device.
    explicit FOLXmlReader(const QByteArray &data);

    // The project folder the document belongs to; the caller sets it before reading.
    QDir projectFolder() const { return m_projectFolder; }
    void setProjectFolder(const QDir &folder) { m_projectFolder = folder; }

    // The format version taken from the root element.
    QString version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }

private:
    QDir m_projectFolder;
    QString m_version;
};

// Puts the reader into its error state with the message and leaves one debug
// line with the diagnostic number and the position in the document.
void raiseXmlError(QXmlStreamReader &reader, const QString &message, int diagnostic);

// The same, with "Unexpected tag <found> on line <n>.  Expected tag <expected>".
void raiseUnexpectedTag(QXmlStreamReader &reader, const QString &expected, const QString &found,
                        int diagnostic);

#endif // FOLXMLREADER_H
