/*
 * Ties the text of a binder item to its owner and supplies static helpers that work on any
 * QTextDocument. A document registers through setModel(), and forwardContentsChanged() passes
 * changes on unless a flag says they stem from applying settings or re-running the highlighter.
 * The note, annotation and property helpers share one pattern: findNextWithProperties() selects a
 * run, the helper handles it, and the search goes on from the cursor, which must by then be past
 * the finished text. Internal links are anchors whose address is a decimal item ID; they are
 * collected into a map and applied from one.
 */
#include "foltextdocument.h"

#include "foldocumentowner.h"
#include "folspellingservice.h"
#include "foltextformat.h"
#include "folwordcount.h"

#include "folapplicationoptions.h"
#include "foloptions.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QUrl>

namespace {

// Sets a document's margin when it is taken back: what changes while an undo
// step is taken back is not recorded as a step of its own.
class MarginSetter : public QAbstractUndoItem
{
public:
    MarginSetter(QTextDocument *document, qreal margin) : m_document(document), m_margin(margin) {}
    // Runs when applyEditorSettings() undoes the step it has just appended. redo() can stay empty
    // because that step is dropped right afterwards.
    void undo() override { m_document->setDocumentMargin(m_margin); }
    void redo() override {}

private:
    QTextDocument *m_document;
    qreal m_margin;
};

// A property absent from format fails the match whatever value is wanted, while extra properties
// in format do not matter. With nothing wanted, the loop does not run and the answer is true.
bool hasAllProperties(const QTextCharFormat &format, const QTextCharFormat &properties)
{
    const QMap<int, QVariant> wanted = properties.properties();
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        if (!format.hasProperty(it.key()) || format.property(it.key()) != it.value())
            return false;
    }
    return true;
}

// The search compares values as well as keys, so a run matches this format when it stores the
// property as true.
QTextCharFormat propertyFormat(int property)
{
    QTextCharFormat format;
    format.setProperty(property, true);
    return format;
}

// The anchor goes to start and the position to end, so charFormat() on the result of a range
// within a paragraph reads its last character. With start equal to end nothing is selected, and
// the cursor marks a place to search from or to read a format at.
QTextCursor selectRange(QTextDocument *document, int start, int end)
{
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

// A decimal item ID, or -1.
int decimalId(const QString &text)
{
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < text.size(); ++i) {
        // isDigit() also accepts the digits of other scripts, hence the upper bound. Signs and
        // spaces, which toInt() would take, are refused here: "12" gives 12, but "+12" gives -1.
        if (!text.at(i).isDigit() || text.at(i).unicode() > '9')
            return -1;
    }
    bool ok = false;
    const int id = text.toInt(&ok, 10);
    // Too many digits for an int end here: "99999999999" passes the loop, fails in toInt() and
    // gives -1.
    return ok ? id : -1;
}

} // namespace

FOLTextDocument::FOLTextDocument(QObject *parent) : FOLTextDocument(parent, nullptr, nullptr) {}

FOLTextDocument::FOLTextDocument(QObject *parent, FOLDocumentOwner *model, BinderItem *item)
    : QTextDocument(parent), m_item(item)
{
    // Goes through setModel() so that the owner's set gains this document, and comes before the
    // highlighter is made, which is given the spell checker of m_model.
    setModel(model);
    if (FOLOptions *options = applicationOptions())
        connect(options, &FOLSettings::groupsChanged, this, &FOLTextDocument::reflectSettings);
    applyEditorSettings();
    if (FOLSpellingService *spelling = FOLSpellingService::instance())
        m_highlighter = spelling->createHighlighter(this, m_model ? m_model->spellChecker() : nullptr);
}

FOLTextDocument::~FOLTextDocument()
{
    // Saving has to come first, while the document still has its text and is still registered with
    // its owner.
    if (m_useCount > 0 && m_model && m_item)
        m_model->save(true);
    // Takes the document out of the owner's set, so that the owner's destructor does not later
    // call a destroyed object.
    setModel(nullptr);
}

// Keeps m_model and the owner's m_documents in step: the document leaves the old owner's set
// before it enters the new one's. Null just detaches it.
void FOLTextDocument::setModel(FOLDocumentOwner *model)
{
    if (m_model)
        m_model->m_documents.remove(this);
    m_model = model;
    if (m_model)
        m_model->m_documents.insert(this);
}

QModelIndex FOLTextDocument::itemIndex() const
{
    return m_model && m_item ? m_model->indexForDocument(this) : QModelIndex();
}

int FOLTextDocument::wordCount() const
{
    return FOLWordCount::documentWordCount(this);
}

void FOLTextDocument::forwardContentsChanged()
{
    // Every change reaches the model. The document's own modified flag is
    // left alone: clearing it after each change would keep the undo stack
    // from joining typed characters, and each undo would take back one.
    if (!m_model || m_applyingSettings || m_rehighlighting)
        return;
    m_model->documentContentsChanged(this);
    // Set after the call, so the flag ends up false even if the owner changed it while handling
    // the report. A document without an owner returns above and keeps its flag as it was.
    m_unchanged = false;
}

void FOLTextDocument::reflectSettings(const QStringList &groups)
{
    if (groups.contains(QStringLiteral("TextEditing")))
        applyEditorSettings();
}

void FOLTextDocument::processSpellCheckBlocks() {}

void FOLTextDocument::applyEditorSettings()
{
    FOLOptions *options = applicationOptions();
    if (!options)
        return;
    // Comes before the margin comparison, which returns early when the margin is the same and the
    // cursor width alone has changed.
    documentLayout()->setProperty("cursorWidth", options->intValue(FOLSettings::CursorWidth));
    const qreal margin = options->realValue(FOLSettings::TextMargin);
    if (qFuzzyCompare(margin, documentMargin()))
        return;
    // A margin is no change to the text: it must not reach the model as one,
    // nor the undo history, where the toolkit records it as a step of its own
    // that the writer's next Undo would take back instead of the last edit.
    // Without a history (a new or freshly read document) undo is off
    // meanwhile. With one, switching it off would throw the history away: the
    // margin is set while a step of our own is taken back, and that step is
    // dropped; only the steps to redo are lost with it.
    const bool wasModified = isModified();
    m_applyingSettings = true;
    if (!isUndoRedoEnabled()) {
        setDocumentMargin(margin);
    } else if (!isUndoAvailable() && !isRedoAvailable()) {
        // Both stacks are empty, so switching undo off loses nothing and keeps the margin from
        // being recorded.
        setUndoRedoEnabled(false);
        setDocumentMargin(margin);
        setUndoRedoEnabled(true);
    } else {
        appendUndoItem(new MarginSetter(this, margin));
        // The setter is the newest step, so undo() runs it and moves it to the redo stack, which
        // is then cleared. The last edit is again the next one to be undone.
        undo();
        clearUndoRedoStacks(RedoStack);
    }
    // Restored while m_applyingSettings is still set, so a report set off by setModified() is held
    // back too.
    if (isModified() != wasModified)
        setModified(wasModified);
    m_applyingSettings = false;
}

void FOLTextDocument::rehighlightBlocks(int first, int last)
{
    if (!m_highlighter)
        return;
    // Declared before the edit block so that it outlasts endEditBlock(), when the collected change
    // notice goes out; forwardContentsChanged() must still see the flag then.
    const QScopedValueRollback<bool> rehighlighting(m_rehighlighting, true);
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    // In a document of five paragraphs, first -2 and last 9 come down to numbers 0 to 4.
    for (int number = qMax(0, first); number <= last && number < blockCount(); ++number)
        m_highlighter->rehighlightBlock(findBlockByNumber(number));
    cursor.endEditBlock();
}

void FOLTextDocument::rehighlight()
{
    if (!m_highlighter)
        return;
    const QScopedValueRollback<bool> rehighlighting(m_rehighlighting, true);
    m_highlighter->rehighlight();
}

// A null document or a number that names no paragraph gives a default format, which a caller
// cannot tell from a paragraph that has no settings.
QTextBlockFormat FOLTextDocument::blockFormatAt(const QTextDocument *document, int paragraph)
{
    const QTextBlock block = document ? document->findBlockByNumber(paragraph) : QTextBlock();
    return block.isValid() ? block.blockFormat() : QTextBlockFormat();
}

// Replaces the paragraph's whole format, so properties missing from the new one are lost. To
// change a single property, start from the result of blockFormatAt().
void FOLTextDocument::setBlockFormatAt(QTextDocument *document, int paragraph, const QTextBlockFormat &format)
{
    const QTextBlock block = document ? document->findBlockByNumber(paragraph) : QTextBlock();
    if (block.isValid())
        QTextCursor(block).setBlockFormat(format);
}

// Reads the first run alone; later runs of the same paragraph may be formatted differently.
QTextCharFormat FOLTextDocument::charFormatAt(const QTextDocument *document, int paragraph)
{
    const QTextBlock block = document ? document->findBlockByNumber(paragraph) : QTextBlock();
    // An empty paragraph has no run; asking its end for one is undefined.
    if (!block.isValid() || block.begin().atEnd())
        return QTextCharFormat();
    const QTextFragment run = block.begin().fragment();
    return run.isValid() ? run.charFormat() : QTextCharFormat();
}

void FOLTextDocument::setCharFormatAt(QTextDocument *document, int paragraph, const QTextCharFormat &format)
{
    const QTextBlock block = document ? document->findBlockByNumber(paragraph) : QTextBlock();
    if (!block.isValid() || block.begin().atEnd())
        return;
    const QTextFragment run = block.begin().fragment();
    // Like charFormatAt(), this covers the first run and leaves the rest of the paragraph alone.
    // The run's old format is replaced, not merged.
    if (run.isValid())
        selectRange(document, run.position(), run.position() + run.length()).setCharFormat(format);
}

void FOLTextDocument::replaceAll(QTextDocument *document, const QString &text, const QString &replacement)
{
    if (!document || text.isEmpty())
        return;
    QTextCursor cursor(document);
    for (;;) {
        cursor = document->find(text, cursor, QTextDocument::FindCaseSensitively);
        if (cursor.isNull() || !cursor.hasSelection())
            break;
        // Replaces the match and leaves the cursor behind the new text, where the next find()
        // starts. Replacing "a" by "aa" therefore turns "aba" into "aabaa" and ends.
        cursor.insertText(replacement);
    }
}

QTextCursor FOLTextDocument::findNextWithProperties(const QTextCharFormat &properties,
                                                    const QTextCursor &cursor)
{
    QTextDocument *document = cursor.document();
    if (!document)
        return QTextCursor();
    const int start = cursor.selectionEnd();
    QTextBlock block = document->findBlock(start);
    int offset = block.isValid() ? qMax(0, start - block.position()) : 0;
    // The offset counts in the starting paragraph alone; later ones are searched from their
    // beginning.
    for (; block.isValid(); block = block.next(), offset = 0) {
        const int from = block.position() + offset;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment run = it.fragment();
            // A run that begins before the starting point is passed over whole. From position 7, a
            // run covering 5 to 9 is skipped, while one that starts at 7 is tested.
            if (!run.isValid() || run.position() < from)
                continue;
            if (hasAllProperties(run.charFormat(), properties))
                return selectRange(document, run.position(), run.position() + run.length());
        }
    }
    return QTextCursor();
}

void FOLTextDocument::removeAnnotations(QTextDocument *document)
{
    if (!document)
        return;
    const QTextCharFormat annotation = propertyFormat(AnnotationProperty);
    QTextCursor cursor(document);
    // Removal leaves the cursor where the run began, without a selection, so a run that moves up
    // to that position is tested next.
    while (!(cursor = findNextWithProperties(annotation, cursor)).isNull())
        cursor.removeSelectedText();
}

QStringList FOLTextDocument::annotationTexts(const QTextDocument *document)
{
    QStringList texts;
    if (!document)
        return texts;
    const QTextCharFormat annotation = propertyFormat(AnnotationProperty);
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    // The selection just found is where the next search starts from. An annotation made of two
    // differently formatted runs gives two entries.
    while (!(cursor = findNextWithProperties(annotation, cursor)).isNull())
        texts.append(cursor.selectedText());
    return texts;
}

void FOLTextDocument::removeFootnotes(QTextDocument *document)
{
    if (!document)
        return;
    const QTextCharFormat footnote = propertyFormat(FootnoteProperty);
    QTextCursor cursor(document);
    while (!(cursor = findNextWithProperties(footnote, cursor)).isNull())
        cursor.removeSelectedText();
}

void FOLTextDocument::convertAnnotationsToInline(QTextDocument *document)
{
    if (!document)
        return;
    const QTextCharFormat annotation = propertyFormat(AnnotationProperty);
    QTextCursor cursor(document);
    int previousEnd = -1;
    // An annotation may consist of several runs, and previousEnd tells whether the last one is
    // still open. Take runs 10-14 and 14-18: "[" goes in at 10 and moves the first end to 15,
    // where the second run now starts, so no "]" follows. The second run starts at previousEnd,
    // gets no "[", and is closed at 19. A paragraph break counts as a gap, so each paragraph's
    // part has its own brackets.
    while (!(cursor = findNextWithProperties(annotation, cursor)).isNull()) {
        int start = cursor.selectionStart();
        int end = cursor.selectionEnd();
        // The format of the run's last character.
        QTextCursor last = selectRange(document, end, end);
        QTextCharFormat format = last.charFormat();
        format.clearProperty(AnnotationProperty);
        format.setForeground(QBrush(Qt::red));
        // The brackets inserted below use this same format, so they are red and are not
        // annotations themselves.
        cursor.setCharFormat(format);

        if (start != previousEnd) {
            QTextCursor open(document);
            open.setPosition(start);
            open.insertText(QStringLiteral("["), format);
            ++start;
            ++end;
        }
        const QTextCursor next = findNextWithProperties(annotation, selectRange(document, end, end));
        if (next.isNull() || next.selectionStart() != end) {
            QTextCursor close(document);
            close.setPosition(end);
            close.insertText(QStringLiteral("]"), format);
            previousEnd = -1;
            ++end;
        } else {
            previousEnd = end;
        }
        // Continues behind the closing bracket, or at the start of the adjoining run if the
        // annotation is still open.
        cursor = selectRange(document, end, end);
    }
}

QList<QTextDocumentFragment> FOLTextDocument::convertFootnotesToEndnotes(QTextDocument *document,
                                                                         int firstNumber)
{
    return convertNotesToEndnotes(document, firstNumber, {FootnoteProperty});
}

QList<QTextDocumentFragment> FOLTextDocument::convertNotesToEndnotes(QTextDocument *document, int firstNumber,
                                                                     const QList<int> &noteProperties)
{
    QList<QTextDocumentFragment> notes;
    if (!document)
        return notes;
    // The earliest note after the cursor, of whichever kind, and its kind.
    const auto nextNote = [document, &noteProperties](int from, int *kind) {
        QTextCursor found;
        for (int property : noteProperties) {
            const QTextCursor next =
                findNextWithProperties(propertyFormat(property), selectRange(document, from, from));
            // If a run carries several of the properties, the one listed first in noteProperties
            // wins, because a later one must start strictly earlier to replace it.
            if (!next.isNull() && (found.isNull() || next.selectionStart() < found.selectionStart())) {
                found = next;
                *kind = property;
            }
        }
        return found;
    };
    int number = firstNumber;
    int from = 0;
    int kind = 0;
    QTextCursor cursor;
    while (!(cursor = nextNote(from, &kind)).isNull()) {
        const int start = cursor.selectionStart();
        int end = cursor.selectionEnd();
        // A note goes on through the runs of its kind that follow it without a gap.
        for (;;) {
            const QTextCursor next =
                findNextWithProperties(propertyFormat(kind), selectRange(document, end, end));
            // The paragraph separator is such a gap: a note that spans two paragraphs is taken as
            // two notes with two numbers.
            if (next.isNull() || next.selectionStart() != end)
                break;
            end = next.selectionEnd();
        }
        QTextCursor stretch = selectRange(document, start, end);
        // Copied out before insertText() below overwrites the stretch with its number.
        notes.append(stretch.selection());
        // The mark takes over the format of the note's last character, including the property that
        // made it a note.
        QTextCharFormat format = selectRange(document, end, end).charFormat();
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        // Known by its number, a mark stays apart from the one beside it where
        // no superscript shows it (plain text).
        format.setProperty(NoteNumberProperty, number);
        stretch.insertText(QString::number(number++), format);
        // Because the mark still carries the note property, searching from start would find it
        // again. Behind it, an adjoining note is still seen: with a footnote at 10-14 and an
        // annotation at 14-20, mark "1" fills 10-11 and the annotation is found at 11.
        from = stretch.position();
    }
    return notes;
}

void FOLTextDocument::replaceCharProperties(QTextDocument *document, const QTextCharFormat &find,
                                            const QTextCharFormat &replacement)
{
    if (!document)
        return;
    const QList<int> removed = find.properties().keys();
    QTextCursor cursor(document);
    while (!(cursor = findNextWithProperties(find, cursor)).isNull()) {
        QTextCharFormat format = cursor.charFormat();
        // Clearing comes before merging, so a property named in both formats ends with the
        // replacement's value, and one named in find alone disappears. Finding bold and replacing
        // it by italic turns bold red text into italic red text.
        for (int property : removed)
            format.clearProperty(property);
        format.merge(replacement);
        cursor.setCharFormat(format);
        // An empty search format matches every run; step past this one.
        const int end = cursor.selectionEnd();
        cursor = selectRange(document, end, end);
    }
}

void FOLTextDocument::removeLinks(QTextDocument *document)
{
    removeAnchors(document, false);
}

// The document must not be null. Stored bytes are decoded at each call, and bytes that cannot be
// read as an image give a null image, just as a missing resource does.
QImage FOLTextDocument::pictureResource(const QTextDocument *document, const QString &name)
{
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
    switch (resource.userType()) {
    case QMetaType::QImage:
        return resource.value<QImage>();
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().toImage();
    case QMetaType::QByteArray:
        return QImage::fromData(resource.toByteArray());
    default:
        return QImage();
    }
}

void FOLTextDocument::removeAnchors(QTextDocument *document, bool internalOnly)
{
    if (!document)
        return;
    // Ranges are gathered first because changing formats can split or join the runs being walked.
    // Formatting moves no text, so the positions stay valid throughout the second loop.
    QList<QPair<int, int>> ranges;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment run = it.fragment();
            if (!run.isValid() || !run.charFormat().isAnchor())
                continue;
            // Web links, and anchors that have a name but no address, yield -1 here and are kept.
            if (internalOnly && internalLinkTarget(run.charFormat()) < 0)
                continue;
            ranges.append(qMakePair(run.position(), run.position() + run.length()));
        }
    }
    for (const auto &range : qAsConst(ranges)) {
        QTextCursor cursor = selectRange(document, range.first, range.second);
        QTextCharFormat format = selectRange(document, range.second, range.second).charFormat();
        format.clearProperty(QTextFormat::AnchorHref);
        format.clearProperty(QTextFormat::AnchorName);
        format.clearProperty(QTextFormat::IsAnchor);
        // The full format is set because merging can add or change properties but not take any
        // away.
        cursor.setCharFormat(format);
    }
}

// Adds to the map without clearing it, so entries from an earlier call remain unless they have the
// same range.
void FOLTextDocument::collectInternalLinks(const QTextDocument *document, LinkMap &links)
{
    if (!document)
        return;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        int currentId = -1;
        int rangeStart = 0;
        int rangeEnd = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment run = it.fragment();
            if (!run.isValid())
                continue;
            const int id = internalLinkTarget(run.charFormat());
            if (id < 0)
                continue;
            // Runs that adjoin and lead to the same item form one link: with item 7 linked from
            // plain text at 3-8 and bold text at 8-12, the map gets (3, 12) with 7. Another ID or
            // a gap stores the range so far and opens a new one.
            if (id != currentId || run.position() != rangeEnd) {
                if (currentId >= 0)
                    links.insert(qMakePair(rangeStart, rangeEnd), currentId);
                currentId = id;
                rangeStart = run.position();
            }
            rangeEnd = run.position() + run.length();
        }
        // The loop stores a range when the next one begins, so the paragraph's last link is still
        // pending here.
        if (currentId >= 0)
            links.insert(qMakePair(rangeStart, rangeEnd), currentId);
    }
}

void FOLTextDocument::applyInternalLinks(QTextDocument *document, const LinkMap &links)
{
    if (!document)
        return;
    // Web links are not in the map: removing them would lose them at every
    // load of the document.
    removeAnchors(document, true);
    // Ranges come from a file beside the document: one that does not lie
    // within the text belongs to another text and is left out.
    const int last = document->characterCount() - 1;
    for (auto it = links.constBegin(); it != links.constEnd(); ++it) {
        const int start = it.key().first;
        const int end = it.key().second;
        // characterCount() includes the final paragraph separator, so last is the end of the text.
        // For "Hello" it is 5: the range (0, 5) is applied and (0, 6) is skipped. Empty and
        // reversed ranges are skipped too.
        if (start < 0 || end > last || start >= end)
            continue;
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(QString::number(it.value()));
        // Merging adds the anchor properties and keeps the font and colours of the text. The
        // address is the plain decimal ID that internalLinkTarget() reads back.
        selectRange(document, start, end).mergeCharFormat(link);
    }
}

// Tells the kinds of link apart by the address alone: "42" leads to item 42, while a web address
// or an empty one gives -1.
int FOLTextDocument::internalLinkTarget(const QTextCharFormat &format)
{
    if (!format.isAnchor())
        return -1;
    return decimalId(format.anchorHref());
}
