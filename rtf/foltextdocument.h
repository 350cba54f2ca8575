#ifndef FOLTEXTDOCUMENT_H
#define FOLTEXTDOCUMENT_H

#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

class BinderItem;
class FOLDocumentOwner;
class QSyntaxHighlighter;
class QTextBlockFormat;
class QTextCharFormat;

// The rich text of one binder item: its main text, notes or synopsis. The
// project model makes it, hands it to views with a use count and hears of
// every change; a free document (no model) reports nothing. It carries a
// spelling highlighter and follows the editor preferences.
//
// The static members are the text utilities the rest of the program shares;
// they work on any QTextDocument.
class FOLTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    enum Kind { MainText = 0, Notes = 1, Synopsis = 2 };

    // Character ranges (start, end) of internal links, with the linked item's ID.
    using LinkMap = QMap<QPair<int, int>, int>;

    explicit FOLTextDocument(QObject *parent = nullptr);
    FOLTextDocument(QObject *parent, FOLDocumentOwner *model, BinderItem *item);
    // A document that goes while a view still holds it saves its project
    // first, so that its changes reach the disk.
    ~FOLTextDocument() override;

    FOLDocumentOwner *model() const { return m_model; }
    void setModel(FOLDocumentOwner *model);
    BinderItem *item() const { return m_item; }
    void setItem(BinderItem *item) { m_item = item; }
    // The project model's index of the item; invalid for a free document.
    QModelIndex itemIndex() const;

    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }

    // Holders that acquired the document through the project model.
    int useCount() const { return m_useCount; }
    void setUseCount(int count) { m_useCount = count; }

    // True while the document holds no change that still needs writing.
    bool unchanged() const { return m_unchanged; }
    void setUnchanged(bool unchanged) { m_unchanged = unchanged; }

    // The spelling highlighter (a child of the document) that the installed
    // spelling service made; null when none is installed.
    QSyntaxHighlighter *spellingHighlighter() const { return m_highlighter; }

    int wordCount() const;

    // Re-runs the spelling highlighter over paragraphs first to last, both
    // included; numbers that name no paragraph are passed over.
    void rehighlightBlocks(int first, int last);
    // Re-runs it over the whole document, as when the checker learns or
    // ignores a word or is switched on or off.
    //
    // A new underline changes how the text looks, never the text: neither
    // re-run reaches the model as a change.
    void rehighlight();

    static QTextBlockFormat blockFormatAt(const QTextDocument *document, int paragraph);
    static void setBlockFormatAt(QTextDocument *document, int paragraph, const QTextBlockFormat &format);
    static QTextCharFormat charFormatAt(const QTextDocument *document, int paragraph);
    static void setCharFormatAt(QTextDocument *document, int paragraph, const QTextCharFormat &format);

    // Replaces every occurrence, case-sensitive; replacement text is not
    // searched again.
    static void replaceAll(QTextDocument *document, const QString &text, const QString &replacement);
    // The next run after the cursor's selection whose format has every
    // property of the given format with an equal value; a null cursor when
    // there is none.
    static QTextCursor findNextWithProperties(const QTextCharFormat &properties, const QTextCursor &cursor);

    static void removeAnnotations(QTextDocument *document);
    static QStringList annotationTexts(const QTextDocument *document);
    static void removeFootnotes(QTextDocument *document);
    // Annotations become red text in brackets, one pair for each stretch.
    static void convertAnnotationsToInline(QTextDocument *document);
    // Each footnote is replaced by its superscript number, counting from
    // firstNumber; the footnote texts are returned in order.
    static QList<QTextDocumentFragment> convertFootnotesToEndnotes(QTextDocument *document, int firstNumber);
    // The same for every note whose runs carry one of the properties
    // (FootnoteProperty, AnnotationProperty): one numbering, in text order.
    static QList<QTextDocumentFragment> convertNotesToEndnotes(QTextDocument *document, int firstNumber,
                                                               const QList<int> &noteProperties);
    // In every run that has all properties of find, those properties are
    // replaced by the properties of replacement.
    static void replaceCharProperties(QTextDocument *document, const QTextCharFormat &find,
                                      const QTextCharFormat &replacement);

    // Removes every link, internal links and web links alike.
    static void removeLinks(QTextDocument *document);
    static void collectInternalLinks(const QTextDocument *document, LinkMap &links);
    // Replaces the document's internal links by those of the map; web links stay.
    static void applyInternalLinks(QTextDocument *document, const LinkMap &links);
    // The item an anchor format links to, or -1 for ordinary text and web links.
    static int internalLinkTarget(const QTextCharFormat &format);
    // The picture the document holds under the name, in whatever form it was
    // added (image, pixmap or the file's bytes); null when it holds none.
    static QImage pictureResource(const QTextDocument *document, const QString &name);

public slots:
    // Reports each change of the text to the model.
    void forwardContentsChanged();
    void reflectSettings(const QStringList &groups);

private slots:
    void processSpellCheckBlocks();

private:
    void applyEditorSettings();
    static void removeAnchors(QTextDocument *document, bool internalOnly);

    FOLDocumentOwner *m_model = nullptr;
    BinderItem *m_item = nullptr;
    int m_kind = MainText;
    int m_useCount = 0;
    bool m_unchanged = true;
    bool m_applyingSettings = false;
    bool m_rehighlighting = false;
    QSyntaxHighlighter *m_highlighter = nullptr;
};

#endif // FOLTEXTDOCUMENT_H
