#ifndef FOLTEXTMIMEDATA_H
#define FOLTEXTMIMEDATA_H

#include <QImage>
#include <QMap>
#include <QMimeData>
#include <QTextDocumentFragment>

#include <functional>

class QTextCursor;
class QTextDocument;

// What an editor puts on the clipboard or drags, and what a split moves into
// a new item: the selected text itself, so that another editor of the
// program pastes it with every format the program gives it (annotation and
// footnote marks, script elements, indents) and with its pictures, which the
// HTML offered to other programs leaves out. Other programs get HTML and
// plain text, made when asked for.
class FOLTextMimeData : public QMimeData
{
    Q_OBJECT
public:
    // The selection of cursor. With paragraphFormat the first paragraph
    // keeps the format of the one the selection starts in, which Qt's own
    // copy leaves out (a paragraph of a list or a table excepted). What
    // leave takes out of the copied text (notes, say) is left out.
    static FOLTextMimeData *fromSelection(const QTextCursor &cursor, bool paragraphFormat,
                                          const std::function<void(QTextDocument *)> &leave = nullptr);

    QTextDocumentFragment fragment() const { return m_fragment; }
    // Inserts the text at the cursor, its pictures into the cursor's document.
    void insertInto(QTextCursor &cursor) const;

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QVariant::Type type) const override;

private:
    FOLTextMimeData() = default;

    QTextDocumentFragment m_fragment;
    // A picture is a resource of its document, found by a name that is
    // only unique in it: each travels under a name of its own.
    QMap<QString, QImage> m_pictures;
};

#endif // FOLTEXTMIMEDATA_H
