#include "folcompileengine.h"

#include "folplaceholdertags.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextformat.h"
#include "folwordcount.h"

#include <QFont>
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
void continueParagraph(QTextCursor &cursor, const QTextCharFormat &charFormat)
{
    QTextBlockFormat format = cursor.blockFormat();
    format.clearProperty(QTextFormat::PageBreakPolicy);
    cursor.insertBlock(format, charFormat);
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

QTextDocumentFragment withoutNoteMarks(const QTextDocumentFragment &fragment)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(fragment);
    clearNoteMarks(&document);
    return QTextDocumentFragment(&document);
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

    // Separators stand between items that wrote something.
    QModelIndex previous;
    m_breakAskedBy = QPersistentModelIndex();
    for (const QModelIndex &index : indexes) {
        if (appendItem(cursor, index, previous, flags))
            previous = index;
    }
    m_breakAskedBy = QPersistentModelIndex();
    appendEndMatter(document);

    m_wordCount = FOLWordCount::documentWordCount(document);
    m_characterCount = document->characterCount() - 1;
    if (replaceTags)
        replacePlaceholderTags(document, m_wordCount, m_characterCount);
    return document;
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
    int number = 1;
    for (const QTextDocumentFragment &note : qAsConst(m_endNotes)) {
        continueParagraph(cursor, format);
        cursor.insertText(tr("%1. ", "end note numbering").arg(number++), format);
        cursor.insertFragment(note);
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
            insertElementBlock(cursor, body[FOLCompileSettings::Title].blockFormat, pendingPageBreak,
                               started);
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
            insertElementBlock(cursor, heading[element].blockFormat, pendingPageBreak, started);
            cursor.insertText(tr("Synopsis"), heading[element].charFormat);
            cursor.insertBlock(body[element].blockFormat);
            cursor.insertText(synopsis, body[element].charFormat);
        }
    }

    if (m_options.isIncluded(FOLCompileSettings::Notes, kind)) {
        if (FOLTextDocument *notes = m_model->notesDocument(index)) {
            if (!m_missing.leavesOut(notes) && showsSomething(notes)) {
                std::unique_ptr<QTextDocument> copy(convertDocument(notes, flags, false));
                headingWritten = true;
                const int element = FOLCompileSettings::Notes;
                insertElementBlock(cursor, heading[element].blockFormat, pendingPageBreak, started);
                cursor.insertText(tr("Notes"), heading[element].charFormat);
                appendBody(cursor, copy.get(), element, asIs, pendingPageBreak, started);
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
                    insertElementBlock(cursor, heading[element].blockFormat, pendingPageBreak, started);
                    cursor.insertText(tr("Text"), heading[element].charFormat);
                }
                appendBody(cursor, copy.get(), element, asIs, pendingPageBreak, started);
            }
            m_model->releaseDocument(text);
        }
    }
    // An item that wrote nothing leaves no separator behind.
    m_pendingSeparator = -1;
    if (m_itemWritten)
        m_breakAskedBy = QPersistentModelIndex();
    else if (breakAsked && !m_breakAskedBy.isValid())
        m_breakAskedBy = index;
    return m_itemWritten;
}

void FOLCompileEngine::appendBody(QTextCursor &cursor, QTextDocument *copy, int content, bool asIs,
                                  bool &pendingPageBreak, bool &started)
{
    const bool plain = m_options.overrideFormatting && !asIs;
    const FOLCompileOptions::Formats &formats = m_options.body[content];
    const QTextBlockFormat blockFormat = plain ? formats.blockFormat : copy->begin().blockFormat();
    if (content == FOLCompileSettings::Notes)
        cursor.insertBlock(blockFormat);
    else
        insertElementBlock(cursor, blockFormat, pendingPageBreak, started);
    if (plain) {
        // Plain text keeps a mark where each picture stood; the picture
        // itself is dropped with the other formatting.
        const QString text = copy->toPlainText();
        const int start = cursor.position();
        cursor.insertText(QString(text).remove(QChar::ObjectReplacementCharacter), formats.charFormat);
        keepNoteNumbers(copy, text, start, cursor.document());
    } else {
        carryPictures(copy, cursor.document(), m_pictureCount);
        const int opened = cursor.blockNumber();
        cursor.insertFragment(QTextDocumentFragment(copy));
        dropParagraphBeforeList(cursor.document(), opened);
    }
}

// The numbers of the notes collected as end notes stay superscript, and
// stay known as numbers, in the format that overrides the text's own: plain
// digits would run into the words and numbers beside them. The text was
// inserted from the copy's plain text, which holds one character for each of
// the copy's, less the pictures' marks.
void FOLCompileEngine::keepNoteNumbers(const QTextDocument *copy, const QString &plainText, int start,
                                       QTextDocument *target)
{
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(NoteNumberProperty))
                continue;
            const int dropped = plainText.left(fragment.position()).count(QChar::ObjectReplacementCharacter);
            QTextCursor mark(target);
            mark.setPosition(start + fragment.position() - dropped);
            mark.setPosition(mark.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat number;
            number.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            number.setProperty(NoteNumberProperty, format.property(NoteNumberProperty));
            mark.mergeCharFormat(number);
        }
    }
}

void FOLCompileEngine::insertElementBlock(QTextCursor &cursor, const QTextBlockFormat &format,
                                          bool &pendingPageBreak, bool &started)
{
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
        started = true;
        pendingPageBreak = false;
        return;
    }
    QTextBlockFormat copy = format;
    if (pendingPageBreak) {
        copy.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        pendingPageBreak = false;
    }
    cursor.insertBlock(copy);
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

    if (isMainText) {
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
    }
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
        m_endNotes.append(withoutNoteMarks(note));
}
