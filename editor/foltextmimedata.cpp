#include "foltextmimedata.h"

namespace {

const QString Html = QStringLiteral("text/html");
const QString Plain = QStringLiteral("text/plain");

} // namespace

FOLTextMimeData::FOLTextMimeData(const QTextDocumentFragment &fragment) : m_fragment(fragment) {}

QStringList FOLTextMimeData::formats() const
{
    return {Html, Plain};
}

QVariant FOLTextMimeData::retrieveData(const QString &mimeType, QVariant::Type type) const
{
    if (mimeType == Html)
        return m_fragment.toHtml("utf-8").toUtf8();
    if (mimeType == Plain)
        return m_fragment.toPlainText();
    return QMimeData::retrieveData(mimeType, type);
}
