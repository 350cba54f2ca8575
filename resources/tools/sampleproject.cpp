/*
 * Fills a project model with sample items. first() describes the row that already stands at the
 * top of the draft folder, while add() appends a row under a given parent; both then hand the
 * index to describe(), which sets type, title, synopsis and text. Item texts and the project note
 * are written by the same fill().
 */
#include "sampleproject.h"

#include "foltextdocument.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

QTextCharFormat font(const QString &family, bool bold, bool italic)
{
    QTextCharFormat format;
    format.setFontFamily(family);
    format.setFontPointSize(12);
    if (bold)
        format.setFontWeight(QFont::Bold);
    if (italic)
        format.setFontItalic(true);
    return format;
}

void fill(QTextDocument *document, const Text &text)
{
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    bool first = true;
    for (const Paragraph &paragraph : text) {
        if (first) {
            // A cleared document still holds one paragraph, so the first entry takes that one
            // over. Inserting a block for it too would leave an empty paragraph on top: two
            // entries give two paragraphs, not three.
            cursor.setBlockFormat(paragraph.block);
            cursor.setBlockCharFormat(paragraph.chars);
            first = false;
        } else {
            cursor.insertBlock(paragraph.block, paragraph.chars);
        }
        cursor.insertText(paragraph.text, paragraph.chars);
    }
}

QModelIndex SampleProject::first(BinderItemType type, const QString &title, const QString &synopsis,
                                 const Text &text)
{
    return describe(m_model->index(0, 0, draft()), type, title, synopsis, text);
}

QModelIndex SampleProject::add(const QModelIndex &parent, BinderItemType type, const QString &title,
                               const QString &synopsis, const Text &text)
{
    // The count taken before the insert is the number of the new last row: with three children the
    // new one is row 3.
    const int row = m_model->rowCount(parent);
    if (!m_model->insertRows(row, 1, parent))
        return QModelIndex();
    return describe(m_model->index(row, 0, parent), type, title, synopsis, text);
}

void SampleProject::note(const Text &text)
{
    fill(m_model->projectNote(0), text);
}

QModelIndex SampleProject::describe(const QModelIndex &index, BinderItemType type, const QString &title,
                                    const QString &synopsis, const Text &text)
{
    m_model->setType(index, type);
    m_model->setTitle(index, title);
    if (!synopsis.isEmpty())
        m_model->setSynopsis(index, synopsis);
    // An item without sample text never has its document requested; otherwise the document is held
    // just long enough to fill it.
    if (!text.isEmpty()) {
        FOLTextDocument *document = m_model->textDocument(index);
        fill(document, text);
        m_model->releaseDocument(document);
    }
    return index;
}

void isolateFromTheBuilder(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
