/*
 * Copies a selection into a scratch document, adjusts it there and keeps the result as a fragment
 * together with the images it uses. fromSelection gives each picture whose image it finds a fresh
 * name and stores the image under it; insertInto registers those images with the target document
 * before inserting the fragment that refers to them. HTML and plain text are generated from the
 * same fragment on request.
 */
#include "foltextmimedata.h"

#include "foltextdocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QUuid>

namespace {

const QString Html = QStringLiteral("text/html");
const QString Plain = QStringLiteral("text/plain");

} // namespace

FOLTextMimeData *FOLTextMimeData::fromSelection(const QTextCursor &cursor, bool paragraphFormat,
                                                const std::function<void(QTextDocument *)> &leave)
{
    auto *data = new FOLTextMimeData;
    QTextDocument copy;
    QTextCursor into(&copy);
    into.insertFragment(cursor.selection());

    QTextCursor start(cursor);
    start.setPosition(cursor.selectionStart());
    QTextCursor first(&copy);
    if (paragraphFormat && !start.currentList() && !start.currentTable() && !first.currentList() &&
        !first.currentTable())
        first.setBlockFormat(start.blockFormat());
    // Runs before the pictures are looked for, as removing text shifts positions and may take
    // pictures with it.
    if (leave)
        leave(&copy);

    struct Picture
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    // Gathered first and renamed afterwards, since changing a format during the walk would alter
    // the fragments being iterated.
    QList<Picture> pictures;
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                pictures.append(
                    {fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    for (Picture &picture : pictures) {
        const QImage image = FOLTextDocument::pictureResource(cursor.document(), picture.format.name());
        // A picture whose image can't be found keeps its old name, and nothing is stored for it.
        if (image.isNull())
            continue;
        const QString name =
            QStringLiteral("pasted-picture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        data->m_pictures.insert(name, image);
        picture.format.setName(name);
        QTextCursor range(&copy);
        range.setPosition(picture.position);
        range.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        range.setCharFormat(picture.format);
    }

    data->m_fragment = QTextDocumentFragment(&copy);
    return data;
}

void FOLTextMimeData::insertInto(QTextCursor &cursor) const
{
    QTextDocument *document = cursor.document();
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        document->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    cursor.insertFragment(m_fragment);
}

QStringList FOLTextMimeData::formats() const
{
    return {Html, Plain};
}

QVariant FOLTextMimeData::retrieveData(const QString &mimeType, QVariant::Type type) const
{
    // The bytes are UTF-8 to match the charset named in the HTML.
    if (mimeType == Html)
        return m_fragment.toHtml("utf-8").toUtf8();
    if (mimeType == Plain)
        return m_fragment.toPlainText();
    return QMimeData::retrieveData(mimeType, type);
}
