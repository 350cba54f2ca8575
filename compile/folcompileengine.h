#ifndef FOLCOMPILEENGINE_H
#define FOLCOMPILEENGINE_H

#include "folcompileoptions.h"
#include "folmissingdocuments.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QTextDocumentFragment>

#include <functional>

class FOLProjectModel;
class QObject;
class QTextCursor;
class QTextDocument;

// Turns an ordered list of binder items into one new rich-text document. For
// each item it writes a separator (or a page break) chosen by whether it and
// the item before it are folders, then its Title, Meta-Data, Synopsis, Notes
// and Text in the formats of the options. Notes and texts go through the text
// conversions on a copy; the item's own documents are never changed. After the
// last item come the end-of-text mark and the collected end notes; then the
// placeholder tags are counted and numbered.
class FOLCompileEngine
{
    Q_DECLARE_TR_FUNCTIONS(FOLCompileDraft)
public:
    using ItemCheck = std::function<bool(const QModelIndex &)>;

    FOLCompileEngine(FOLProjectModel *model, const FOLCompileOptions &options);

    const FOLCompileOptions &options() const { return m_options; }
    void setOptions(const FOLCompileOptions &options) { m_options = options; }
    // The Contents page's per-row checks; an item without a row answers false.
    void setPageBreakBefore(ItemCheck check) { m_pageBreakBefore = std::move(check); }
    void setCompileAsIs(ItemCheck check) { m_compileAsIs = std::move(check); }

    // Whether compiling replaces the count and numbering tags (the program
    // chooses once; the earlier build leaves them as they were typed).
    static void setReplacesPlaceholderTags(bool replace);
    static bool replacesPlaceholderTags();

    // Whether a synopsis, notes or text whose file could be read only in
    // part is followed in the compiled document by a mark that says so,
    // with why and where its file is kept as it was (false at first). The
    // manuscript written for the writer carries it; a compile that is only
    // counted does not. The mark is no part of the counts either way.
    void setMarksReadInPart(bool mark) { m_marksReadInPart = mark; }
    bool marksReadInPart() const { return m_marksReadInPart; }

    // A new document owned by the caller (and by parent, when given). Its
    // default font is Verdana 10 pt.
    QTextDocument *compile(QObject *parent, const QModelIndexList &indexes, int flags);

    // Writes one item at the end of the document; previousIndex is the last
    // item that wrote something, invalid before the first. Until an item
    // wrote something, the next one is written as the first: no separator,
    // and its first element fills the document's first paragraph. The
    // separator goes before the item's first element, so an item that writes
    // nothing leaves none; a page break asked for before such an item goes
    // before the first item inside it that writes something. True when the
    // item wrote something.
    bool appendItem(QTextCursor &cursor, const QModelIndex &index, const QModelIndex &previousIndex,
                    int flags);

    // A converted copy of the document, owned by the caller. An item's notes
    // (isMainText false) are converted as its text is.
    QTextDocument *convertDocument(const QTextDocument *document, int flags, bool isMainText);
    // Turns the document's footnotes (and, when asked, its annotations) into
    // superscript numbers that go on from the end notes collected so far, and
    // collects their texts.
    void collectEndNotes(QTextDocument *document, bool footnotes = true, bool annotations = false);
    QList<QTextDocumentFragment> endNotes() const { return m_endNotes; }

    // The synopses, notes and texts the last compile left out because their
    // files could not be read.
    const FOLMissingDocuments &missingDocuments() const { return m_missing; }

    // The counts of the last compile, taken before any tag was replaced.
    int wordCount() const { return m_wordCount; }
    int characterCount() const { return m_characterCount; }

private:
    // Starts the paragraph of one element in the element's formats, nothing
    // of the element before it passed on: the first one fills the
    // document's first paragraph, each later one is a new paragraph, which
    // takes a pending page break; the item's first one comes after its
    // pending separator.
    void insertElementBlock(QTextCursor &cursor, const QTextBlockFormat &format,
                            const QTextCharFormat &charFormat, bool &pendingPageBreak, bool &started);
    static void keepMarks(const QTextDocument *copy, const QString &plainText, int start,
                          QTextDocument *target);
    void appendBody(QTextCursor &cursor, QTextDocument *copy, int content, bool asIs, bool &pendingPageBreak,
                    bool &started);
    void appendEndMatter(QTextDocument *document);
    void linkItems(QTextDocument *document) const;
    // The text format of separators, the end-of-text mark and the end-note
    // numbers: the body format of the Text element.
    QTextCharFormat separatorFormat() const;
    // Notes the mark that follows the element's body, which ends in the
    // cursor's paragraph, when the document was read only in part.
    void noteReadInPart(const QTextCursor &cursor, const QTextDocument *document, int element);
    // Puts each mark noted in a paragraph of its own after the body it
    // follows, in the element's body formats.
    void insertReadInPartMarks(QTextDocument *document) const;

    FOLProjectModel *m_model = nullptr;
    FOLCompileOptions m_options;
    ItemCheck m_pageBreakBefore;
    ItemCheck m_compileAsIs;
    QList<QTextDocumentFragment> m_endNotes;
    FOLMissingDocuments m_missing;
    int m_pictureCount = 0;
    // Where each item that wrote something starts in the compiled document,
    // by its identity; the start of the item being written.
    QHash<int, int> m_itemStarts;
    int m_itemStart = 0;
    // The separator before the item being written, until its first element.
    int m_pendingSeparator = -1;
    QString m_pendingCustomSeparator;
    bool m_itemWritten = false;
    // An item that asked for a page break before it and wrote nothing: the
    // break waits for the first item inside it that writes something.
    QPersistentModelIndex m_breakAskedBy;
    int m_wordCount = 0;
    int m_characterCount = 0;
    bool m_marksReadInPart = false;
    struct ReadInPartMark
    {
        int block;   // the body's last paragraph
        int element; // FOLCompileSettings::Content
        QString text;
    };
    QList<ReadInPartMark> m_readInPartMarks;
};

#endif // FOLCOMPILEENGINE_H
