#ifndef FOLFORMATPREVIEW_H
#define FOLFORMATPREVIEW_H

#include <QFrame>
#include <QMap>

class FOLFormatActions;
class FOLRuler;
class FOLTextEdit;
class QTextDocument;
class QToolBar;

// A sample document in which formats can be applied but nothing typed: a
// format tool bar and a ruler over a read-only text editor. The compile settings and the
// editor preferences set formats by example in it. Paragraphs can be linked
// so that formatting one gives its partner the same formats.
class FOLFormatPreview : public QFrame
{
    Q_OBJECT
public:
    explicit FOLFormatPreview(QWidget *parent = nullptr);
    ~FOLFormatPreview() override;

    // Shows the document (without pages), the cursor on its first paragraph
    // (selected, so that the format bar acts on it at once), unless the
    // program chose to leave the cursor where the editor puts it.
    void setDocument(QTextDocument *document);
    static void setSelectsFirstParagraph(bool selects);
    static bool selectsFirstParagraph();
    FOLTextEdit *textEdit() const { return m_textEdit; }
    QToolBar *toolBar() const { return m_toolBar; }
    FOLRuler *ruler() const { return m_ruler; }
    FOLFormatActions *formatActions() const { return m_formatActions; }

    // Paragraph number to the paragraph that takes its formats; the owner fills it.
    QMap<int, int> linkedBlocks;

public slots:
    void updateLinkedBlocks();

private:
    QToolBar *m_toolBar = nullptr;
    FOLRuler *m_ruler = nullptr;
    FOLTextEdit *m_textEdit = nullptr;
    FOLFormatActions *m_formatActions = nullptr;
};

#endif // FOLFORMATPREVIEW_H
