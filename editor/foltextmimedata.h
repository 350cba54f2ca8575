#ifndef FOLTEXTMIMEDATA_H
#define FOLTEXTMIMEDATA_H

#include <QMimeData>
#include <QTextDocumentFragment>

// What an editor puts on the clipboard or drags: the selected fragment
// itself, so that another editor of the program pastes the text with every
// format the program gives it (annotation and footnote marks, script
// elements, indents, pictures), which the HTML offered to other programs
// leaves out. Other programs get HTML and plain text, made when asked for.
class FOLTextMimeData : public QMimeData
{
    Q_OBJECT
public:
    explicit FOLTextMimeData(const QTextDocumentFragment &fragment);

    QTextDocumentFragment fragment() const { return m_fragment; }

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QVariant::Type type) const override;

private:
    QTextDocumentFragment m_fragment;
};

#endif // FOLTEXTMIMEDATA_H
