#ifndef FOLXMLWRITER_H
#define FOLXMLWRITER_H

#include <QString>
#include <QXmlStreamWriter>

class QIODevice;

// The writer of every XML file in a project folder: UTF-8, one element a line,
// indented by four spaces. Made on the stack over an opened device, one file each.
// Whether everything reached the device is hasError() (and the device's own result).
class FOLXmlWriter : public QXmlStreamWriter
{
public:
    explicit FOLXmlWriter(QIODevice *device);

    // The format version of the document being written.
    QString version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }

    // Text from a writer's documents may hold characters that XML cannot carry
    // (control characters pasted from elsewhere, broken surrogate pairs). Qt's
    // writer would fail on them, and with it every save of the project, so
    // these drop such characters first.
    using QXmlStreamWriter::writeAttribute;
    using QXmlStreamWriter::writeCharacters;
    using QXmlStreamWriter::writeTextElement;
    void writeAttribute(const QString &qualifiedName, const QString &value);
    void writeCharacters(const QString &text);
    void writeTextElement(const QString &qualifiedName, const QString &text);

    // The text without the characters that XML 1.0 does not allow.
    static QString xmlSafe(const QString &text);

private:
    QString m_version;
};

#endif // FOLXMLWRITER_H
