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

private:
    QString m_version;
};

#endif // FOLXMLWRITER_H
