// The editor's formatting commands: character formats, paragraph indents and
// tabs, lists, tables, invisible characters and the style clipboard.
#include "foltextedit.h"

#include "folparagraphindents.h"
#include "foltextdocument.h"
#include "foltextformat.h"
#include "foltextmimedata.h"
#include "foltypingformat.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QMimeData>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

namespace {

// Falls back to the document's default size, because fontPointSize() returns 0 for a run that sets
// none: growing such a run would give it 2 points instead of 13 in an 11 point document. The
// default comes as a QVariant since every function handed to applyFormatToFragments has the same
// two parameters.
qreal runPointSize(const QTextCharFormat &run, const QVariant &defaultSize)
{
    return run.hasProperty(QTextFormat::FontPointSize) ? run.fontPointSize() : defaultSize.toReal();
}

QTextCharFormat enlarged(const QTextCharFormat &run, const QVariant &defaultSize)
{
    QTextCharFormat format = run;
    format.setFontPointSize(runPointSize(run, defaultSize) + 2);
    return format;
}

// The size never falls below 1, as a point size must stay above zero: 12 gives 10, 3 gives 1, and
// 2.5 gives 1 too, where a plain subtraction would give 0.5.
qreal shrunkSize(qreal size)
{
    return size - 2 > 1 ? size - 2 : 1;
}

QTextCharFormat shrunk(const QTextCharFormat &run, const QVariant &defaultSize)
{
    QTextCharFormat format = run;
    format.setFontPointSize(shrunkSize(runPointSize(run, defaultSize)));
    return format;
}

// Outlined text takes its colour from its outline.
QTextCharFormat coloured(const QTextCharFormat &run, const QVariant &color)
{
    // The fill is left alone when the run has an outline, so the transparent fill that outlined()
    // gives it stays transparent and only the line changes colour.
    QTextCharFormat format = run;
    if (run.textOutline().style() == Qt::NoPen)
        format.setForeground(QBrush(color.value<QColor>()));
    else
        format.setTextOutline(QPen(color.value<QColor>()));
    return format;
}

// The property is removed, not set to some default colour, so the run is drawn in whatever text
// colour applies around it. The unnamed argument is there only to fit the signature
// applyFormatToFragments expects.
QTextCharFormat withoutForeground(const QTextCharFormat &run, const QVariant &)
{
    QTextCharFormat format = run;
    format.clearForeground();
    return format;
}

QTextCharFormat withoutBackground(const QTextCharFormat &run, const QVariant &)
{
    QTextCharFormat format = run;
    format.clearBackground();
    return format;
}

// applyFormatToFragments sets this empty format in place of the run's own, so everything the run's
// character format held goes, not just its font.
QTextCharFormat plain(const QTextCharFormat &, const QVariant &)
{
    return QTextCharFormat();
}

// The colour moves between fill and line, so switching there and back keeps it: red text becomes a
// red outline with a transparent fill, then red text again with no outline.
QTextCharFormat outlined(const QTextCharFormat &run, const QVariant &outline)
{
    QTextCharFormat format = run;
    if (outline.toBool()) {
        format.setTextOutline(QPen(run.foreground().color()));
        format.setForeground(QBrush(Qt::transparent));
    } else if (run.textOutline().style() != Qt::NoPen) {
        // Text that has no outline keeps its colour.
        format.setForeground(QBrush(run.textOutline().color()));
        format.setTextOutline(QPen(Qt::NoPen));
    }
    return format;
}

} // namespace

// copyStyle() writes under this name and pasteStyle() looks for it, so a changed name leaves
// styles already on the clipboard unrecognised.
QString FOLTextEdit::styleMimeType()
{
    return QStringLiteral("application/folianter.qt.style");
}

void FOLTextEdit::mergeFormatOnSelection(const QTextCharFormat &format)
{
    // Each command that changes formats makes this check, here or before it calls
    // applyFormatToFragments, which has none of its own.
    if (showsUnreadable())
        return;
    // A merge changes only the properties that the format sets. With a selection it goes onto the
    // selected text; without one it changes what is typed next.
    mergeCurrentCharFormat(format);
    // An empty paragraph has no run to hold the format, so it goes into the paragraph's own
    // character format as well. Otherwise it would be lost once the cursor moved away.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && cursor.block().begin() == cursor.block().end())
        cursor.setBlockCharFormat(cursor.charFormat());
}

// Gives each run in the selection a format worked out from its own, which a merge of one format
// cannot do. Runs are cut to the selection: with 3 to 10 selected over runs 0 to 5 and 5 to 12,
// the changes are 3 to 5 and 5 to 10. The caller checks showsUnreadable() first.
void FOLTextEdit::applyFormatToFragments(const QTextCursor &cursor, FragmentFunction function,
                                         const QVariant &argument)
{
    if (!cursor.hasSelection() || !function)
        return;
    QTextDocument *doc = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();

    // A cursor of its own leaves the editor's selection as it was, and the edit block makes all
    // the runs one undo step.
    QTextCursor edit(doc);
    edit.beginEditBlock();
    // The changes are gathered first and made afterwards, because setting a format splits and
    // joins fragments under the iterator that is walking them.
    QList<QPair<QPair<int, int>, QTextCharFormat>> changes;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int fragmentStart = fragment.position();
            const int fragmentEnd = fragmentStart + fragment.length();
            // A run that only touches the start of the selection has no selected character. The
            // same goes for one that begins at its end, which stops the walk of this paragraph.
            if (fragmentEnd <= start)
                continue;
            if (fragmentStart >= end)
                break;
            changes.append(qMakePair(qMakePair(qMax(fragmentStart, start), qMin(fragmentEnd, end)),
                                     function(fragment.charFormat(), argument)));
        }
    }
    // A character format changes no text lengths, so the positions gathered above still hold after
    // each change.
    for (const auto &change : qAsConst(changes)) {
        edit.setPosition(change.first.first);
        edit.setPosition(change.first.second, QTextCursor::KeepAnchor);
        // The format is set, not merged: a merge could not take away a property that the function
        // cleared.
        edit.setCharFormat(change.second);
    }
    edit.endEditBlock();
}

// Character formats.

void FOLTextEdit::setFontBold(bool bold)
{
    // Only the weight goes into the merge, so a selection of mixed sizes and colours keeps them. A
    // merge cannot remove a property either, so switching off writes the normal weight. The
    // setters below work the same way.
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setFontItalic(bool italic)
{
    QTextCharFormat format;
    format.setFontItalic(italic);
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setFontUnderline(bool underline)
{
    QTextCharFormat format;
    format.setUnderlineStyle(underline ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setFontStrikeOut(bool strikeOut)
{
    QTextCharFormat format;
    format.setFontStrikeOut(strikeOut);
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setFontSuperScript(bool superScript)
{
    // Superscript and subscript are values of one property: switching one on replaces the other,
    // and switching either off puts the text on the baseline whichever it had.
    QTextCharFormat format;
    format.setVerticalAlignment(superScript ? QTextCharFormat::AlignSuperScript
                                            : QTextCharFormat::AlignNormal);
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setFontSubScript(bool subScript)
{
    QTextCharFormat format;
    format.setVerticalAlignment(subScript ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setFontFamily(const QString &family)
{
    QTextCharFormat format;
    format.setFontFamily(family);
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setFontPointSize(int size)
{
    QTextCharFormat format;
    format.setFontPointSize(qreal(size));
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setFont(const QFont &font)
{
    // Unlike the setters above, this puts every property of the font into the merge, so runs that
    // differed in weight, slant or size all end up in the one font. Colours are not part of a font
    // and stay.
    QTextCharFormat format;
    format.setFont(font);
    mergeFormatOnSelection(format);
}

// The typing format's size, with the same fallback as runPointSize(), for changes made without a
// selection.
qreal FOLTextEdit::currentPointSize() const
{
    const QTextCharFormat current = currentCharFormat();
    return current.hasProperty(QTextFormat::FontPointSize) ? current.fontPointSize()
                                                           : document()->defaultFont().pointSizeF();
}

void FOLTextEdit::enlargeFont()
{
    if (showsUnreadable())
        return;
    const QTextCursor cursor = textCursor();
    // Each run grows from its own size: 10 and 14 points become 12 and 16. Merging a single size
    // would level them.
    if (cursor.hasSelection()) {
        applyFormatToFragments(cursor, enlarged, document()->defaultFont().pointSizeF());
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(currentPointSize() + 2);
    mergeFormatOnSelection(format);
}

void FOLTextEdit::shrinkFont()
{
    if (showsUnreadable())
        return;
    // Sizes stop at 1 point, so enlarging does not always bring back what shrinking took: 2 goes
    // to 1, then to 3.
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        applyFormatToFragments(cursor, shrunk, document()->defaultFont().pointSizeF());
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(shrunkSize(currentPointSize()));
    mergeFormatOnSelection(format);
}

void FOLTextEdit::setTextColor(const QColor &color)
{
    if (showsUnreadable())
        return;
    // An invalid colour stands for no colour of the text's own, so it removes the property.
    if (!color.isValid()) {
        clearTextColor();
        return;
    }
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        applyFormatToFragments(cursor, coloured, color);
        return;
    }
    // coloured() returns the whole typing format with the colour changed, so it can replace the
    // current one without losing anything else.
    setCurrentCharFormat(coloured(currentCharFormat(), color));
}

void FOLTextEdit::setTextBackground(const QColor &color)
{
    if (showsUnreadable())
        return;
    if (!color.isValid()) {
        clearTextBackgroundColor();
        return;
    }
    // The background is one property whatever the run looks like, so the toolkit's merge is enough
    // and no walk over the runs is needed.
    setTextBackgroundColor(color);
}

void FOLTextEdit::clearTextColor()
{
    if (showsUnreadable())
        return;
    // Removing a property takes a full format without it, so a selection goes run by run; one
    // format set over all of it would wipe out the differences between its runs.
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        applyFormatToFragments(cursor, withoutForeground, QVariant());
        return;
    }
    setCurrentCharFormat(withoutForeground(currentCharFormat(), QVariant()));
}

void FOLTextEdit::clearTextBackgroundColor()
{
    if (showsUnreadable())
        return;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        applyFormatToFragments(cursor, withoutBackground, QVariant());
        return;
    }
    setCurrentCharFormat(withoutBackground(currentCharFormat(), QVariant()));
}

void FOLTextEdit::clearFontFormatting()
{
    if (showsUnreadable())
        return;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        applyFormatToFragments(cursor, plain, QVariant());
        return;
    }
    // Without a selection only the format of what is typed next is reset; the text already there
    // keeps its own.
    setCurrentCharFormat(QTextCharFormat());
}

void FOLTextEdit::setFontOutline(bool outline)
{
    if (showsUnreadable())
        return;
    // Each run's outline takes that run's own colour, so a selection of red and blue words becomes
    // red and blue outlines.
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        applyFormatToFragments(cursor, outlined, outline);
        return;
    }
    mergeFormatOnSelection(outlined(currentCharFormat(), outline));
}

// Paragraphs: the cursor paragraph's format with one value changed goes to
// every selected paragraph.

void FOLTextEdit::setAlignment(Qt::Alignment alignment)
{
    if (!showsUnreadable())
        QTextEdit::setAlignment(alignment);
}

void FOLTextEdit::setTabs(const QList<QTextOption::Tab> &tabs)
{
    if (showsUnreadable())
        return;
    // The paragraph read here is the one at the selection's moving end, so the direction in which
    // it was selected decides whose format the others receive.
    QTextCursor cursor = textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    format.setTabPositions(tabs);
    cursor.setBlockFormat(format);
}

// With a left indent of 36, a position of 54 stores a text indent of 18, and a position of 0
// stores -36, a hanging first line.
void FOLTextEdit::setFirstIndentPosition(qreal position)
{
    if (showsUnreadable())
        return;
    QTextCursor cursor = textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    // The position is the first line's, from the text's left edge; the
    // paragraph holds it from its left indent.
    format.setTextIndent(position - format.doubleProperty(LeftIndentProperty));
    cursor.setBlockFormat(format);
}

void FOLTextEdit::setLeftIndentPosition(qreal position)
{
    if (showsUnreadable())
        return;
    QTextCursor cursor = textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    setParagraphLeftIndent(format, position);
    cursor.setBlockFormat(format);
}

void FOLTextEdit::setRightIndentPosition(qreal position)
{
    if (showsUnreadable())
        return;
    QTextCursor cursor = textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    setParagraphRightIndent(format, position);
    cursor.setBlockFormat(format);
}

// Lists.

void FOLTextEdit::clearList()
{
    if (showsUnreadable())
        return;
    const QTextCursor cursor = textCursor();
    QTextDocument *doc = document();
    // Both ends count: a selection that ends at the very start of a paragraph includes that
    // paragraph. Without a selection the two ends are the same and only the cursor's paragraph is
    // treated.
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (QTextBlock block = doc->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
        if (QTextList *list = block.textList()) {
            // The toolkit adds the list's indent to the paragraph's own, but
            // a paragraph is saved at its own indent only: it is drawn there.
            const int indent = block.blockFormat().indent();
            list->remove(block);
            // The format is read again after the removal, since the one from before still ties the
            // paragraph to the list. With a list indent of 1 and a paragraph indent of 0, the
            // removal leaves 1 and the next line puts 0 back.
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(indent);
            QTextCursor(block).setBlockFormat(format);
        }
        if (block == last)
            break;
    }
    edit.endEditBlock();
}

void FOLTextEdit::insertList(QTextListFormat::Style style)
{
    if (showsUnreadable())
        return;
    // Paragraphs leave their old lists first, with their own indents restored, and then all the
    // selected ones join a single new list.
    clearList();
    textCursor().createList(style);
}

void FOLTextEdit::insertList()
{
    insertList(QTextListFormat::ListDisc);
}

// Tables.

void FOLTextEdit::insertTable()
{
    if (showsUnreadable())
        return;
    QTextCursor cursor = textCursor();
    // Inside a table no second one is nested: the command then only asks for the table's
    // properties.
    if (!cursor.currentTable()) {
        QTextTableFormat format;
        // Two columns of half the width each make the table fill the width available to it.
        format.setColumnWidthConstraints(
            {QTextLength(QTextLength::PercentageLength, 50), QTextLength(QTextLength::PercentageLength, 50)});
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        QTextTable *table = cursor.insertTable(2, 2, format);
        // The cursor goes into the first cell before the properties are asked for, so
        // currentTable() already finds the new table by then.
        setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    }
    // The project window shows its table properties; other windows have none.
    QWidget *top = window();
    // The slot is found by name, so the editor need not know the window's class. The lookup takes
    // the signature with its parentheses, the call the bare name.
    if (top && top->metaObject()->indexOfSlot("showTableProperties()") >= 0)
        QMetaObject::invokeMethod(top, "showTableProperties");
}

void FOLTextEdit::mergeTableCells()
{
    if (showsUnreadable())
        return;
    // The toolkit merges only a selection of several cells; a cursor or a selection within one
    // cell changes nothing.
    const QTextCursor cursor = textCursor();
    if (QTextTable *table = cursor.currentTable())
        table->mergeCells(cursor);
}

// Invisible characters.

bool FOLTextEdit::showsInvisibles() const
{
    // Both flags must be on: a text that shows only its tabs and spaces counts as not showing
    // invisibles.
    const QTextOption::Flags flags = document()->defaultTextOption().flags();
    return flags.testFlag(QTextOption::ShowTabsAndSpaces) &&
           flags.testFlag(QTextOption::ShowLineAndParagraphSeparators);
}

void FOLTextEdit::showInvisibles(bool show)
{
    // Setting the text option lays out the whole document again, so nothing is done when the state
    // is already right.
    if (show == showsInvisibles())
        return;
    // The option is changed from a copy of the current one, which keeps its other settings, such
    // as wrapping and tab stops.
    QTextOption option = document()->defaultTextOption();
    QTextOption::Flags flags = option.flags();
    flags.setFlag(QTextOption::ShowTabsAndSpaces, show);
    flags.setFlag(QTextOption::ShowLineAndParagraphSeparators, show);
    option.setFlags(flags);
    document()->setDefaultTextOption(option);
}

// Copying and pasting text.

QMimeData *FOLTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QTextEdit::createMimeDataFromSelection();
    // Whole paragraphs travel with their formats; words from a paragraph's
    // middle take the format of the paragraph they are pasted into.
    QTextCursor start(cursor);
    // The cursor itself may stand at either end of the selection, so a copy is moved to the first
    // selected character to ask whether the selection begins its paragraph.
    start.setPosition(cursor.selectionStart());
    return FOLTextMimeData::fromSelection(cursor, start.atBlockStart());
}

void FOLTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    // What is pasted over a selection takes the format of the run the
    // selection lay in, whichever way it was made.
    const bool replacing = cursor.hasSelection();
    // This must be read while the selection still exists; once the text is removed, the run it lay
    // in may be gone.
    const QTextCharFormat replaced = FOLTypingFormat::replacementFormat(cursor);
    // The removal, the insertion and the restored paragraph format below form one undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (replacing)
        cursor.setCharFormat(replaced);
    // At the very start of a text Qt gives the paragraph pasted into the
    // format of the first one pasted, none for words from a paragraph's
    // middle: a few words pasted there would wipe the paragraph's alignment,
    // indents and spacing. It keeps its own unless the text brings
    // paragraphs of its own.
    const bool atStart = cursor.atBlockStart();
    // A note the writer is typing in takes what is pasted and goes on;
    // a paste that brings a note, a link or a picture along ends beside it.
    const int edges = FOLTypingFormat::isNote(cursor.charFormat()) ? FOLTypingFormat::LinksAndPictures
                                                                   : FOLTypingFormat::AllEdges;
    // These are taken after the removal, so the later comparison counts only paragraphs the paste
    // brings, not those the deleted selection took away.
    const QTextBlockFormat paragraph = cursor.blockFormat();
    const int blockNumber = cursor.blockNumber();
    const int blocks = document()->blockCount();

    const bool richText = acceptRichText() &&
                          (source->hasHtml() || source->hasFormat(QStringLiteral("application/x-qrichtext")));
    // The cast succeeds only for data this running program put on the clipboard itself. The same
    // text coming from another process arrives as plain mime data and takes one of the branches
    // below.
    if (const auto *own = qobject_cast<const FOLTextMimeData *>(source)) {
        own->insertInto(cursor);
        setTextCursor(cursor);
        ensureCursorVisible();
    } else if (!richText && source->hasText()) {
        // Plain text from another program brings no paragraph formats: each
        // paragraph it starts takes the format of the one it lands in, its
        // indents and spacing, and its words the character format there.
        cursor.insertText(source->text());
        setTextCursor(cursor);
        ensureCursorVisible();
    } else {
        // The toolkit pastes at the editor's own cursor, so the local one, with its selection gone
        // and its format set, has to be put in place first.
        setTextCursor(cursor);
        QTextEdit::insertFromMimeData(source);
    }

    // Five paragraphs before and five after means only words came in, and the paragraph gets its
    // format back; six means the paste brought a paragraph, and its formats stand.
    if (atStart && document()->blockCount() == blocks) {
        QTextCursor block(document()->findBlockByNumber(blockNumber));
        if (block.blockFormat() != paragraph)
            block.setBlockFormat(paragraph);
    }
    cursor.endEditBlock();
    // This comes last, when the text is final, and only changes what is typed next.
    leaveRunAtItsEdge(edges);
    scheduleSelectionRebuild();
}

void FOLTextEdit::cut()
{
    const QTextCursor cursor = textCursor();
    if (isReadOnly() || !cursor.hasSelection())
        return;
    // Read before the cut, for the same reason as in a paste: afterwards the run may no longer
    // exist.
    const QTextCharFormat cutFormat = FOLTypingFormat::replacementFormat(cursor);
    const int edges =
        FOLTypingFormat::isNote(cutFormat) ? FOLTypingFormat::LinksAndPictures : FOLTypingFormat::AllEdges;
    QTextEdit::cut();
    // A selection that is still there means nothing was removed, so the typing format must stay as
    // it is.
    if (textCursor().hasSelection())
        return;
    // Cut with the whole of its paragraph's text, it leaves nothing to
    // type on from.
    if (textCursor().block().length() == 1)
        setCurrentCharFormat(cutFormat);
    leaveRunAtItsEdge(edges);
}

// The style clipboard.

void FOLTextEdit::copyStyle()
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // pasteStyle() sets the same stream version. The two must change together, or a copied style
    // may not read back.
    stream.setVersion(QDataStream::Qt_5_15);
    // Written as the base format, which the stream supports; the format's type travels with it,
    // and pasteStyle() checks it.
    stream << QTextFormat(currentCharFormat());
    auto *mime = new QMimeData;
    mime->setData(styleMimeType(), data);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void FOLTextEdit::pasteStyle()
{
    if (showsUnreadable())
        return;
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(styleMimeType()))
        return;
    // The clipboard comes from any program: take only one whole, readable
    // character format.
    const QByteArray data = mime->data(styleMimeType());
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_5_15);
    QTextFormat format;
    stream >> format;
    // Data cut short sets an error status, extra bytes fail the end check, and a stored paragraph
    // or list format fails the type check.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || !format.isCharFormat())
        return;
    // The style replaces the format instead of merging with it: a property it lacks, such as a
    // background colour, also goes from the selected text.
    setCurrentCharFormat(format.toCharFormat());
    updateSelectionsFromDocumentFormat();
}

void FOLTextEdit::copyWithoutAnnotationOrFootnotes()
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    // The start of the selection is found as in createMimeDataFromSelection(), so whole paragraphs
    // carry their formats here under the same rule.
    QTextCursor start(cursor);
    start.setPosition(cursor.selectionStart());
    QApplication::clipboard()->setMimeData(
        FOLTextMimeData::fromSelection(cursor, start.atBlockStart(), [](QTextDocument *copy) {
            FOLTextDocument::removeAnnotations(copy);
            FOLTextDocument::removeFootnotes(copy);
        }));
}

void FOLTextEdit::pasteAndMatchStyle()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText() || isReadOnly())
        return;
    // The style matched over a selection is that of the run it lies in,
    // whichever way it was made; else the one typing takes.
    QTextCursor cursor = textCursor();
    // Only the plain text is taken, so none of the source's formatting comes along. insertText()
    // replaces the selection itself, and the format argument is worked out before it does.
    cursor.insertText(mime->text(), FOLTypingFormat::replacementFormat(cursor));
    // textCursor() hands out a copy, so the editor's own cursor moves behind the pasted text only
    // when this one is set.
    setTextCursor(cursor);
    ensureCursorVisible();
}
