#include "folcompileengine.h"

#include "binderitem.h"
#include "folplaceholdertags.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextformat.h"
#include "folwordcount.h"

#include <QDir>
#include <QFont>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

QTextBlockFormat centredFormat()
{
    QTextBlockFormat format;
    // Centred as the editor centres (and as RTF keeps it).
    format.setAlignment(Qt::AlignCenter);
    return format;
}

// A new paragraph in the current paragraph's block format, its text in the
// given format: what ends the paragraph before (a footnote's superscript, an
// annotation's colour) is no format of its own. A page break belongs to the
// paragraph that took it and is not passed on.
//
// Nor is a list: the paragraph after a list item would be its next item
// (an empty one for a separator, a second number before an end note's).
void continueParagraph(QTextCursor &cursor, const QTextCharFormat &charFormat)
{
    QTextBlockFormat format = cursor.blockFormat();
    format.clearProperty(QTextFormat::PageBreakPolicy);
    format.clearProperty(QTextFormat::ObjectIndex);
    cursor.insertBlock(format, charFormat);
}

// A paragraph's format taken from another document: the list it belongs to
// there is an object of that document, which here would name another one.
QTextBlockFormat withoutList(QTextBlockFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

// Takes the paragraphs from first to last, both included, out of the lists
// they are items of.
void leaveLists(QTextDocument *document, int first, int last)
{
    for (QTextBlock block = document->findBlockByNumber(first);
         block.isValid() && block.blockNumber() <= last; block = block.next()) {
        QTextList *list = block.textList();
        if (!list)
            continue;
        // Taken out of a list, a paragraph would step in by the list's indent.
        const QTextBlockFormat own = withoutList(block.blockFormat());
        list->remove(block);
        QTextCursor(block).setBlockFormat(own);
    }
}

QTextCharFormat propertyFormat(int property, const QVariant &value)
{
    QTextCharFormat format;
    format.setProperty(property, value);
    return format;
}

void clearFootnoteMarks(QTextDocument *document)
{
    FOLTextDocument::replaceCharProperties(document, propertyFormat(FootnoteProperty, true),
                                           QTextCharFormat());
}

void clearAnnotationMarks(QTextDocument *document)
{
    FOLTextDocument::replaceCharProperties(document, propertyFormat(AnnotationProperty, true),
                                           QTextCharFormat());
}

void clearNoteMarks(QTextDocument *document)
{
    clearFootnoteMarks(document);
    clearAnnotationMarks(document);
}

// Gives each picture of the copy a name of its own in the target and hands
// its image over: every item's pictures are numbered from 1 by the reader.
void carryPictures(QTextDocument *copy, QTextDocument *target, int &count)
{
    QList<QPair<int, QTextImageFormat>> pictures;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.charFormat().toImageFormat()});
        }
    }
    for (auto &picture : pictures) {
        const QVariant image = copy->resource(QTextDocument::ImageResource, QUrl(picture.second.name()));
        if (!image.isValid())
            continue;
        const QString name = QStringLiteral("compiled-picture-%1").arg(++count);
        target->addResource(QTextDocument::ImageResource, QUrl(name), image);
        picture.second.setName(name);
        QTextCursor cursor(copy);
        cursor.setPosition(picture.first);
        cursor.setPosition(picture.first + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.second);
    }
}

// Text without a face or size of its own shows in its document's default
// font, the writer's preferred one, as a new text is written in it. The
// compiled document has a default of its own, so such text takes along the
// font it showed in: a sample text and the scenes added after it come out
// alike.
void keepTheShownFont(QTextDocument *copy)
{
    const QFont shown = copy->defaultFont();
    QList<QPair<QPair<int, int>, QTextCharFormat>> runs;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            QTextCharFormat missing;
            if (!format.hasProperty(QTextFormat::FontFamily))
                missing.setFontFamily(shown.family());
            if (!format.hasProperty(QTextFormat::FontPointSize) && shown.pointSizeF() > 0)
                missing.setFontPointSize(shown.pointSizeF());
            if (!missing.properties().isEmpty())
                runs.append({{fragment.position(), fragment.length()}, missing});
        }
    }
    QTextCursor cursor(copy);
    for (const auto &run : qAsConst(runs)) {
        cursor.setPosition(run.first.first);
        cursor.setPosition(run.first.first + run.first.second, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(run.second);
    }
}

// Whether the document holds anything a reader of the compiled text would
// see: a text of blank lines and spaces is left out like an empty one, while
// a picture, a table or a list item shows even without words.
bool showsSomething(const QTextDocument *document)
{
    if (!document->rootFrame()->childFrames().isEmpty())
        return true;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            return true;
        const QString text = block.text();
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); }))
            return true;
    }
    return false;
}

// A fragment that begins with a list item is put into a paragraph of its
// own, which leaves the paragraph opened for it empty in front of the list.
// That paragraph goes, and the list takes its page break.
void dropParagraphBeforeList(QTextDocument *document, int number)
{
    const QTextBlock opened = document->findBlockByNumber(number);
    const QTextBlock list = opened.next();
    if (!opened.isValid() || opened.length() != 1 || opened.textList() || !list.isValid() ||
        !list.textList() || list.textList()->itemNumber(list) != 0)
        return;
    const bool pageBreak = opened.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    QTextCursor cursor(opened);
    cursor.setPosition(list.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (pageBreak) {
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.mergeBlockFormat(format);
    }
}

bool isWithin(QModelIndex index, const QModelIndex &ancestor)
{
    for (; index.isValid(); index = index.parent()) {
        if (index == ancestor)
            return true;
    }
    return false;
}

// A note's text as an end note: no longer marked as a note, and outside the
// list its reference stood in (an end note has its own number only).
QTextDocumentFragment endNoteText(const QTextDocumentFragment &fragment)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(fragment);
    // A note cut from a list item comes in as that item, a paragraph of its
    // own after an empty one.
    // (A note that begins with a table keeps its paragraph before it.)
    for (QTextBlock first = document.begin(); first.length() == 1 && first.next().isValid();
         first = document.begin()) {
        const int blocks = document.blockCount();
        QTextCursor cursor(first);
        cursor.setPosition(first.next().position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (document.blockCount() == blocks)
            break;
    }
    clearNoteMarks(&document);
    leaveLists(&document, 0, document.blockCount() - 1);
    return QTextDocumentFragment(&document);
}

// The format of a note's first words, without a link they may be.
QTextCharFormat firstCharFormat(const QTextDocumentFragment &note)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertFragment(note);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextCharacter);
    QTextCharFormat format = cursor.charFormat();
    for (int property :
         {int(QTextFormat::IsAnchor), int(QTextFormat::AnchorHref), int(QTextFormat::AnchorName),
          int(QTextFormat::TextVerticalAlignment), int(QTextFormat::ObjectType)})
        format.clearProperty(property);
    return format;
}

QString itemAnchorName(int ID)
{
    return QStringLiteral("item%1").arg(ID);
}

} // namespace

FOLCompileEngine::FOLCompileEngine(FOLProjectModel *model, const FOLCompileOptions &options)
    : m_model(model), m_options(options)
{}

namespace {

bool replaceTags = true;

} // namespace

void FOLCompileEngine::setReplacesPlaceholderTags(bool replace)
{
    replaceTags = replace;
}

bool FOLCompileEngine::replacesPlaceholderTags()
{
    return replaceTags;
}

QTextDocument *FOLCompileEngine::compile(QObject *parent, const QModelIndexList &indexes, int flags)
{
    // A document read in part is named by the compile, before anything is
    // written; the writer hears of it again when an editor first shows it.
    const FOLProjectModel::QuietReading quiet(m_model);
    auto *document = new QTextDocument(parent);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(QFont(QStringLiteral("Verdana"), 10));
    QTextCursor cursor(document);
    m_endNotes.clear();
    m_missing.clear();
    m_pictureCount = 0;
    m_itemStarts.clear();
    m_readInPartMarks.clear();

    // Separators stand between items that wrote something.
    QModelIndex previous;
    m_breakAskedBy = QPersistentModelIndex();
    for (const QModelIndex &index : indexes) {
        if (appendItem(cursor, index, previous, flags))
            previous = index;
    }
    m_breakAskedBy = QPersistentModelIndex();
    appendEndMatter(document);
    linkItems(document);

    m_wordCount = FOLWordCount::documentWordCount(document);
    m_characterCount = document->characterCount() - 1;
    if (replaceTags)
        replacePlaceholderTags(document, m_wordCount, m_characterCount);
    // The marks are the program's words, not the writer's: put in after the
    // counts and the tags.
    insertReadInPartMarks(document);
    return document;
}

void FOLCompileEngine::noteReadInPart(const QTextCursor &cursor, const QTextDocument *document, int element)
{
    if (!m_marksReadInPart || !FOLProjectModel::readInPart(document))
        return;
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    QString why = read.problem.trimmed();
    if (why.isEmpty())
        why = tr("the reason is not known.");
    const QString fileName = QDir::toNativeSeparators(read.fileName);
    const QString kept = read.keptAs.isEmpty() ? tr("Its file %1 stays as it is.").arg(fileName)
                                               : tr("Its file %1 is kept as it was, as %2.")
                                                     .arg(fileName, QDir::toNativeSeparators(read.keptAs));
    m_readInPartMarks.append(
        {cursor.blockNumber(), element,
         tr("[read only in part, compiled as far as it could be read: %1 %2]").arg(why, kept)});
}

void FOLCompileEngine::insertReadInPartMarks(QTextDocument *document) const
{
    // From the last: each mark adds a paragraph after those of the marks
    // before it, whose numbers stay as they were noted.
    for (auto mark = m_readInPartMarks.crbegin(); mark != m_readInPartMarks.crend(); ++mark) {
        const QTextBlock block = document->findBlockByNumber(mark->block);
        if (!block.isValid())
            continue;
        const FOLCompileOptions::Formats &body = m_options.body[mark->element];
        QTextBlockFormat format = withoutList(body.blockFormat);
        format.clearProperty(QTextFormat::PageBreakPolicy);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock(format, body.charFormat);
        cursor.insertText(mark->text, body.charFormat);
    }
}

void FOLCompileEngine::appendEndMatter(QTextDocument *document)
{
    if (!m_options.markEnd && m_endNotes.isEmpty())
        return;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat format = separatorFormat();
    if (m_options.markEnd) {
        // In a document that is still empty the mark fills the first paragraph.
        if (document->isEmpty()) {
            cursor.mergeBlockFormat(centredFormat());
            cursor.setBlockCharFormat(format);
        } else {
            cursor.insertBlock(centredFormat(), format);
        }
        cursor.insertText(m_options.markEndText, format);
    }
    // Each end note is a paragraph of its own with its one number, never an
    // item of a list the text ends in or the note's text stood in. It is a
    // paragraph of the body, in the body's layout: not centred as the mark
    // of the end, nor laid out as whatever paragraph came last. Its number
    // is in the format of the note's words.
    const bool plain = m_options.overrideFormatting;
    const FOLCompileOptions::Formats &body = m_options.body[FOLCompileSettings::Text];
    const QTextBlockFormat noteBlock = plain ? withoutList(body.blockFormat) : QTextBlockFormat();
    int number = 1;
    for (const QTextDocumentFragment &note : qAsConst(m_endNotes)) {
        const QTextCharFormat noteFormat = plain ? body.charFormat : firstCharFormat(note);
        cursor.insertBlock(noteBlock, noteFormat);
        const int first = cursor.blockNumber();
        cursor.insertText(tr("%1. ", "end note numbering").arg(number++), noteFormat);
        if (plain)
            cursor.insertText(note.toPlainText(), noteFormat);
        else
            cursor.insertFragment(note);
        leaveLists(document, first, cursor.blockNumber());
    }
}

// A link to another item leads to where that item's first element starts in
// the compiled document, named there; a link to an item the compile left
// out (or that wrote nothing) would lead nowhere and becomes plain text.
// Web links stay as they are.
void FOLCompileEngine::linkItems(QTextDocument *document) const
{
    QList<QPair<QPair<int, int>, int>> links;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int target = FOLTextDocument::internalLinkTarget(fragment.charFormat());
            if (target >= 0)
                links.append({{fragment.position(), fragment.position() + fragment.length()}, target});
        }
    }
    if (links.isEmpty())
        return;
    QSet<int> named;
    for (const auto &link : qAsConst(links)) {
        QTextCursor cursor(document);
        cursor.setPosition(link.first.first);
        cursor.setPosition(link.first.second, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        // The target's name the link carries in the project is no place in
        // the compiled file: it would stand where the link stands.
        format.clearProperty(QTextFormat::AnchorName);
        const auto start = m_itemStarts.constFind(link.second);
        if (start == m_itemStarts.constEnd()) {
            format.clearProperty(QTextFormat::AnchorHref);
            format.clearProperty(QTextFormat::IsAnchor);
            cursor.setCharFormat(format);
            continue;
        }
        format.setAnchorHref(QLatin1Char('#') + itemAnchorName(link.second));
        cursor.setCharFormat(format);
        named.insert(link.second);
    }
    // The name goes on the first character the item wrote: an empty
    // paragraph gives a name nothing to stand on.
    for (int ID : qAsConst(named)) {
        QTextBlock block = document->findBlock(m_itemStarts.value(ID));
        while (block.isValid() && block.length() <= 1)
            block = block.next();
        if (!block.isValid())
            continue;
        QTextCursor cursor(document);
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
        QTextCharFormat name;
        name.setAnchor(true);
        name.setAnchorNames({itemAnchorName(ID)});
        cursor.mergeCharFormat(name);
    }
}

QTextCharFormat FOLCompileEngine::separatorFormat() const
{
    return m_options.body[FOLCompileSettings::Text].charFormat;
}

bool FOLCompileEngine::appendItem(QTextCursor &cursor, const QModelIndex &index,
                                  const QModelIndex &previousIndex, int flags)
{
    if (!m_model)
        return false;
    cursor.movePosition(QTextCursor::End);
    m_itemWritten = false;
    m_pendingSeparator = -1;
    bool pendingPageBreak = false;
    // The compiled file begins with the first element written: items before
    // it that wrote nothing (a folder without a title) leave no empty
    // paragraph, and there is nothing yet for a separator to stand after.
    bool started = previousIndex.isValid() && !cursor.document()->isEmpty();
    bool headingWritten = false;

    // A page break asked for by an item that wrote nothing (a chapter whose
    // title is left out) goes before what its contents write first; once
    // the compile is past its contents, it is dropped.
    if (m_breakAskedBy.isValid() && !isWithin(index, m_breakAskedBy))
        m_breakAskedBy = QPersistentModelIndex();
    const bool breakAsked = m_pageBreakBefore && m_pageBreakBefore(index);
    if (breakAsked || m_breakAskedBy.isValid()) {
        pendingPageBreak = true;
    } else if (started) {
        const bool current = isFolderType(m_model->type(index));
        const bool previous = isFolderType(m_model->type(previousIndex));
        switch (m_options.separatorType[current][previous]) {
        case FOLCompileOptions::EmptyLine:
            m_pendingSeparator = FOLCompileOptions::EmptyLine;
            break;
        case FOLCompileOptions::PageBreak:
            pendingPageBreak = true;
            break;
        case FOLCompileOptions::Custom:
            m_pendingSeparator = FOLCompileOptions::Custom;
            m_pendingCustomSeparator = m_options.customSeparator[current][previous];
            break;
        default: // a single return, or a number no choice has
            break;
        }
    }

    const int kind = FOLCompileOptions::kindOf(int(m_model->type(index)), m_model->hasChildren(index));
    const bool asIs = m_compileAsIs && m_compileAsIs(index);
    const FOLCompileOptions::Formats *body = m_options.body;
    const FOLCompileOptions::Formats *heading = m_options.heading;

    if (m_options.isIncluded(FOLCompileSettings::Title, kind)) {
        const QString title = m_model->title(index);
        if (!title.isEmpty()) {
            insertElementBlock(cursor, body[FOLCompileSettings::Title].blockFormat,
                               body[FOLCompileSettings::Title].charFormat, pendingPageBreak, started);
            cursor.insertText(title, body[FOLCompileSettings::Title].charFormat);
        }
    }
    // Meta-data has its place here and writes nothing.

    // A document whose file could not be read is left out and named, never
    // compiled as an empty one.
    if (m_options.isIncluded(FOLCompileSettings::Synopsis, kind) &&
        !m_missing.leavesOutSynopsis(m_model, index)) {
        const QString synopsis = m_model->synopsisText(index);
        if (!synopsis.isEmpty()) {
            headingWritten = true;
            const int element = FOLCompileSettings::Synopsis;
            insertElementBlock(cursor, heading[element].blockFormat, heading[element].charFormat,
                               pendingPageBreak, started);
            cursor.insertText(tr("Synopsis"), heading[element].charFormat);
            cursor.insertBlock(body[element].blockFormat, body[element].charFormat);
            cursor.insertText(synopsis, body[element].charFormat);
            if (const BinderItem *item = m_model->itemForIndex(index))
                noteReadInPart(cursor, item->synopsisDocument, element);
        }
    }

    if (m_options.isIncluded(FOLCompileSettings::Notes, kind)) {
        if (FOLTextDocument *notes = m_model->notesDocument(index)) {
            if (!m_missing.leavesOut(notes) && showsSomething(notes)) {
                std::unique_ptr<QTextDocument> copy(convertDocument(notes, flags, false));
                headingWritten = true;
                const int element = FOLCompileSettings::Notes;
                insertElementBlock(cursor, heading[element].blockFormat, heading[element].charFormat,
                                   pendingPageBreak, started);
                cursor.insertText(tr("Notes"), heading[element].charFormat);
                appendBody(cursor, copy.get(), element, asIs, pendingPageBreak, started);
                noteReadInPart(cursor, notes, element);
            }
            m_model->releaseDocument(notes);
        }
    }

    if (m_options.isIncluded(FOLCompileSettings::Text, kind)) {
        if (FOLTextDocument *text = m_model->textDocument(index)) {
            if (!m_missing.leavesOut(text) && showsSomething(text)) {
                std::unique_ptr<QTextDocument> copy(convertDocument(text, flags, true));
                const int element = FOLCompileSettings::Text;
                if (headingWritten) {
                    insertElementBlock(cursor, heading[element].blockFormat, heading[element].charFormat,
                                       pendingPageBreak, started);
                    cursor.insertText(tr("Text"), heading[element].charFormat);
                }
                appendBody(cursor, copy.get(), element, asIs, pendingPageBreak, started);
                noteReadInPart(cursor, text, element);
            }
            m_model->releaseDocument(text);
        }
    }
    // An item that wrote nothing leaves no separator behind.
    m_pendingSeparator = -1;
    if (m_itemWritten) {
        m_breakAskedBy = QPersistentModelIndex();
        m_itemStarts.insert(m_model->identity(index), m_itemStart);
    } else if (breakAsked && !m_breakAskedBy.isValid())
        m_breakAskedBy = index;
    return m_itemWritten;
}

void FOLCompileEngine::appendBody(QTextCursor &cursor, QTextDocument *copy, int content, bool asIs,
                                  bool &pendingPageBreak, bool &started)
{
    const bool plain = m_options.overrideFormatting && !asIs;
    const FOLCompileOptions::Formats &formats = m_options.body[content];
    const QTextBlockFormat blockFormat =
        plain ? formats.blockFormat : withoutList(copy->begin().blockFormat());
    // The paragraph's own character format, not the one of the element
    // before it (a title's): a list item, or a paragraph's empty end, shows
    // in it.
    const QTextCharFormat charFormat = plain ? formats.charFormat : copy->begin().charFormat();
    if (content == FOLCompileSettings::Notes)
        cursor.insertBlock(blockFormat, charFormat);
    else
        insertElementBlock(cursor, blockFormat, charFormat, pendingPageBreak, started);
    if (plain) {
        // Plain text keeps a mark where each picture stood; the picture
        // itself is dropped with the other formatting.
        const QString text = copy->toPlainText();
        const int start = cursor.position();
        cursor.insertText(QString(text).remove(QChar::ObjectReplacementCharacter), formats.charFormat);
        keepMarks(copy, text, start, cursor.document());
    } else {
        carryPictures(copy, cursor.document(), m_pictureCount);
        const int opened = cursor.blockNumber();
        cursor.insertFragment(QTextDocumentFragment(copy));
        dropParagraphBeforeList(cursor.document(), opened);
    }
}

// What the format that overrides the text's own keeps of it, being no
// formatting but what was written: the numbers of the notes collected as end
// notes stay superscript and known as numbers (plain digits would run into
// the words and numbers beside them); footnotes and comments kept as notes
// stay notes, not words of their sentences; links stay links; a list's items
// keep their list, its numbers and levels. The text was inserted from the
// copy's plain text, which holds one character for each of the copy's, less
// the pictures' marks: the marks are counted on in one pass over the text.
void FOLCompileEngine::keepMarks(const QTextDocument *copy, const QString &plainText, int start,
                                 QTextDocument *target)
{
    int dropped = 0;
    int counted = 0;
    const auto targetPosition = [&](int position) {
        for (; counted < position && counted < plainText.size(); ++counted) {
            if (plainText.at(counted) == QChar::ObjectReplacementCharacter)
                ++dropped;
        }
        return start + position - dropped;
    };
    QHash<const QTextList *, QTextList *> lists;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        if (const QTextList *list = block.textList()) {
            QTextCursor item(target->findBlock(targetPosition(block.position())));
            QTextList *&kept = lists[list];
            if (kept)
                kept->add(item.block());
            else
                kept = item.createList(list->format());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QTextCharFormat marks;
            if (format.hasProperty(NoteNumberProperty)) {
                marks.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                marks.setProperty(NoteNumberProperty, format.property(NoteNumberProperty));
            }
            for (int note : {int(FootnoteProperty), int(AnnotationProperty)}) {
                if (format.boolProperty(note))
                    marks.setProperty(note, true);
            }
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                marks.setAnchor(true);
                marks.setAnchorHref(format.anchorHref());
            }
            if (marks.properties().isEmpty() || format.isImageFormat())
                continue;
            QTextCursor mark(target);
            mark.setPosition(targetPosition(fragment.position()));
            mark.setPosition(mark.position() + fragment.length(), QTextCursor::KeepAnchor);
            mark.mergeCharFormat(marks);
        }
    }
}

void FOLCompileEngine::insertElementBlock(QTextCursor &cursor, const QTextBlockFormat &format,
                                          const QTextCharFormat &charFormat, bool &pendingPageBreak,
                                          bool &started)
{
    const bool first = !m_itemWritten;
    m_itemWritten = true;
    if (m_pendingSeparator == FOLCompileOptions::EmptyLine) {
        continueParagraph(cursor, separatorFormat());
    } else if (m_pendingSeparator == FOLCompileOptions::Custom) {
        cursor.insertBlock(centredFormat(), separatorFormat());
        cursor.insertText(m_pendingCustomSeparator, separatorFormat());
    }
    m_pendingSeparator = -1;
    if (!started) {
        // The document's first paragraph: a page break before it would only
        // leave an empty page, so it is dropped.
        cursor.mergeBlockFormat(format);
        cursor.setBlockCharFormat(charFormat);
        started = true;
        pendingPageBreak = false;
    } else {
        QTextBlockFormat copy = format;
        if (pendingPageBreak) {
            copy.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            pendingPageBreak = false;
        }
        cursor.insertBlock(copy, charFormat);
    }
    if (first)
        m_itemStart = cursor.block().position();
}

QTextDocument *FOLCompileEngine::convertDocument(const QTextDocument *document, int flags, bool isMainText)
{
    QTextDocument *copy = document->clone();
    copy->setUndoRedoEnabled(false);
    keepTheShownFont(copy);

    if (m_options.straightenQuotes) {
        static const struct
        {
            ushort from;
            char to;
        } quotes[] = {{0x2033, '"'},  {0x2036, '"'},  {0x201C, '"'},  {0x201D, '"'},
                      {0x2032, '\''}, {0x2035, '\''}, {0x2018, '\''}, {0x2019, '\''}};
        for (const auto &quote : quotes)
            FOLTextDocument::replaceAll(copy, QString(QChar(quote.from)), QString(QLatin1Char(quote.to)));
    }
    if (m_options.convertEmDashes)
        FOLTextDocument::replaceAll(copy, QString(QChar(0x2014)), QStringLiteral("--"));
    if (m_options.convertEllipses)
        FOLTextDocument::replaceAll(copy, QString(QChar(0x2026)), QStringLiteral("..."));

    const QTextCharFormat italic = propertyFormat(QTextFormat::FontItalic, true);
    const QTextCharFormat underline =
        propertyFormat(QTextFormat::TextUnderlineStyle, int(QTextCharFormat::SingleUnderline));
    if (m_options.italicToUnderline) {
        FOLTextDocument::replaceCharProperties(copy, italic, underline);
    } else if (m_options.underlineToItalic) {
        // An older underline property left beside the style would keep the line.
        QTextCharFormat replacement = italic;
        replacement.setProperty(QTextFormat::FontUnderline, false);
        FOLTextDocument::replaceCharProperties(copy, underline, replacement);
    }

    // An item's notes take the writer's choices for comments and footnotes
    // as its text does: a comment left out is left out everywhere, and a
    // note kept runs into no sentence.
    Q_UNUSED(isMainText)
    if (flags & FOLCompileOptions::StripAnnotations)
        FOLTextDocument::removeAnnotations(copy);
    else if (flags & FOLCompileOptions::InlineAnnotations)
        FOLTextDocument::convertAnnotationsToInline(copy);
    if (flags & FOLCompileOptions::StripFootnotes)
        FOLTextDocument::removeFootnotes(copy);
    const bool footnotes =
        (flags & FOLCompileOptions::EndNotes) && !(flags & FOLCompileOptions::StripFootnotes);
    const bool annotations =
        (flags & FOLCompileOptions::AnnotationEndNotes) &&
        !(flags & (FOLCompileOptions::StripAnnotations | FOLCompileOptions::InlineAnnotations));
    if (footnotes || annotations)
        collectEndNotes(copy, footnotes, annotations);
    return copy;
}

void FOLCompileEngine::collectEndNotes(QTextDocument *document, bool footnotes, bool annotations)
{
    QList<int> kinds;
    if (footnotes)
        kinds << FootnoteProperty;
    if (annotations)
        kinds << AnnotationProperty;
    const QList<QTextDocumentFragment> notes =
        FOLTextDocument::convertNotesToEndnotes(document, m_endNotes.size() + 1, kinds);
    // The numbers and the collected texts are ordinary text now: left marked,
    // they would be written out as notes after all.
    if (footnotes)
        clearFootnoteMarks(document);
    if (annotations)
        clearAnnotationMarks(document);
    for (const QTextDocumentFragment &note : notes)
        m_endNotes.append(endNoteText(note));
}
