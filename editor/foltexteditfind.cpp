// The editor's find and replace, its internal links to project items, and
// splitting the shown text into a new item.
#include "foltextedit.h"

#include "folmessagebox.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextmimedata.h"
#include "foltextruns.h"
#include "foltypingformat.h"

#include <QAction>
#include <QMessageBox>
#include <QPalette>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <memory>

namespace {

const QTextDocument::FindFlags wordStart(4);
const QTextDocument::FindFlags wordEnd(8);

} // namespace

// The toolkit knows no match that only starts (4) or only ends (8) at a word
// boundary, and its flag 4 means whole words: those searches go through a
// regular expression. The edge of a note, a link or a picture is a word
// boundary too, and such a match never reaches across one: "harbour" is a
// whole word before a footnote that begins "wall".
QTextCursor FOLTextEdit::findInDocument(const QTextDocument *document, const QString &text,
                                        const QTextCursor &from, QTextDocument::FindFlags flags)
{
    if (text.isEmpty())
        return QTextCursor();
    const bool atStart = flags & wordStart;
    const bool atEnd = flags & wordEnd;
    if (!atStart && !atEnd)
        return document->find(text, from, flags);

    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!(flags & QTextDocument::FindCaseSensitively))
        options |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression expression(QRegularExpression::escape(text), options);
    static const QRegularExpression boundary(QStringLiteral("\\b"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const auto atBoundary = [&](int position) {
        const QTextBlock block = document->findBlock(position);
        return boundary
                   .match(block.text(), position - block.position(), QRegularExpression::NormalMatch,
                          QRegularExpression::AnchoredMatchOption)
                   .hasMatch() ||
               FOLTextRuns::isEdge(document, position);
    };
    const QTextDocument::FindFlags plain = flags & ~(wordStart | wordEnd);
    const bool backward = flags & QTextDocument::FindBackward;
    QTextCursor match = document->find(expression, from, plain);
    while (!match.isNull() && match.hasSelection()) {
        const int start = match.selectionStart();
        const int end = match.selectionEnd();
        if ((!atStart || atBoundary(start)) && (!atEnd || atBoundary(end)) &&
            FOLTextRuns::stopAtEdge(document, start, end) == end)
            return match;
        // On from the next place a match may start.
        QTextCursor next(const_cast<QTextDocument *>(document));
        next.setPosition(backward ? start : start + 1);
        match = document->find(expression, next, plain);
        // Each search goes on past the last one, or ends.
        if (!match.isNull() && (backward ? match.selectionStart() >= start : match.selectionStart() <= start))
            break;
    }
    return QTextCursor();
}

// Find and replace.

bool FOLTextEdit::findScope(bool inSelection, int *start, int *end, bool *fresh)
{
    const QTextCursor cursor = textCursor();
    const bool remembered = inSelection && !m_findScopeStart.isNull() &&
                            m_findScopeStart.document() == document() &&
                            m_findScopeStart.position() < m_findScopeEnd.position();
    if (remembered) {
        const int scopeStart = m_findScopeStart.position();
        const int scopeEnd = m_findScopeEnd.position();
        const bool onMatch = cursor.hasSelection() && !m_findMatch.isNull() &&
                             cursor.selectionStart() == m_findMatch.selectionStart() &&
                             cursor.selectionEnd() == m_findMatch.selectionEnd();
        const bool inside =
            !cursor.hasSelection() && cursor.position() >= scopeStart && cursor.position() <= scopeEnd;
        if (onMatch || inside) {
            *start = scopeStart;
            *end = scopeEnd;
            *fresh = false;
            return true;
        }
    }

    m_findScopeStart = m_findScopeEnd = m_findMatch = QTextCursor();
    if (!inSelection || !cursor.hasSelection())
        return false;
    // Text typed at the range's start stays outside it, at its end inside.
    m_findScopeStart = QTextCursor(document());
    m_findScopeStart.setPosition(cursor.selectionStart());
    m_findScopeStart.setKeepPositionOnInsert(true);
    m_findScopeEnd = QTextCursor(document());
    m_findScopeEnd.setPosition(cursor.selectionEnd());
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
    *fresh = true;
    return true;
}

bool FOLTextEdit::find(const QString &text, bool inSelection, QTextDocument::FindFlags flags)
{
    int start = 0;
    int end = 0;
    bool fresh = false;
    const bool scoped = findScope(inSelection, &start, &end, &fresh);
    const bool backward = flags & QTextDocument::FindBackward;

    QTextCursor from = textCursor();
    if (scoped && fresh) {
        from = QTextCursor(document());
        from.setPosition(backward ? end : start);
    }
    const QTextCursor match = findInDocument(document(), text, from, flags);
    if (match.isNull() || !match.hasSelection())
        return false;
    if (scoped && (match.selectionStart() < start || match.selectionEnd() > end))
        return false;
    if (scoped)
        m_findMatch = match;
    showFindMatch(match);
    return true;
}

void FOLTextEdit::showFindMatch(const QTextCursor &match)
{
    // The match shows in red until the cursor moves, the editor loses the
    // focus or another document is shown.
    m_findHighlightActive = true;
    QPalette highlight = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        highlight.setBrush(QPalette::ColorGroup(group), QPalette::Highlight, QBrush(Qt::red));
        highlight.setBrush(QPalette::ColorGroup(group), QPalette::HighlightedText, QBrush(Qt::white));
    }
    setPalette(highlight);
    setTextCursor(match);
    ensureCursorVisible();
    m_findHighlightActive = false;
}

void FOLTextEdit::replaceSelection(const QString &replacement)
{
    if (showsUnreadable())
        return;
    // The selection the writer made, whichever way: the replacement takes
    // the format of the run it lies in.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.insertText(replacement, FOLTypingFormat::replacementFormat(cursor));
}

void FOLTextEdit::replaceAll(const QString &text, bool inSelection, QTextDocument::FindFlags flags,
                             const QString &replacement)
{
    if (text.isEmpty() || showsUnreadable())
        return;
    // The range's ends move with the replacements: one at its start stays
    // inside, as does one at its end.
    QTextCursor rangeStart(document());
    QTextCursor rangeEnd(document());
    rangeStart.setKeepPositionOnInsert(true);
    if (inSelection) {
        int start = 0;
        int end = 0;
        bool fresh = false;
        if (!findScope(true, &start, &end, &fresh))
            start = end = textCursor().position();
        rangeStart.setPosition(start);
        rangeEnd.setPosition(end);
    } else {
        rangeEnd.setPosition(document()->characterCount() - 1);
    }

    flags &= ~QTextDocument::FindBackward;
    QTextCursor edit(document());
    edit.beginEditBlock();
    QTextCursor match = findInDocument(document(), text, rangeStart, flags);
    while (!match.isNull() && match.hasSelection() && match.selectionEnd() <= rangeEnd.position()) {
        match.insertText(replacement, FOLTypingFormat::replacementFormat(match));
        match = findInDocument(document(), text, match, flags);
    }
    edit.endEditBlock();
}

// Internal links.

void FOLTextEdit::insertLink(const QModelIndex &index)
{
    if (showsUnreadable())
        return;
    const auto *model = qobject_cast<const FOLProjectModel *>(index.model());
    if (!index.isValid() || !model)
        return;
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QString::number(model->identity(index)));
    link.setAnchorNames({model->title(index)});

    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(link);
        return;
    }
    QTextCharFormat format = cursor.charFormat();
    format.merge(link);
    cursor.insertText(model->title(index), format);
    // What is typed after the link is no part of it (nor of a link before it).
    setTextCursor(cursor);
    leaveRunAtItsEdge(FOLTypingFormat::LinksAndPictures);
}

void FOLTextEdit::insertLinkFromAction()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    bool ok = false;
    const int ID = action->data().toInt(&ok);
    const QModelIndex item = documentIndex();
    const auto *model = qobject_cast<const FOLProjectModel *>(item.model());
    if (!ok || !model)
        return;
    insertLink(model->indexForIdentity(ID));
}

// Splitting.

QString FOLTextEdit::nextSplitTitle(const QString &title)
{
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch number = trailingNumber.match(title);
    if (!number.hasMatch())
        return title + QStringLiteral("-1");
    bool ok = false;
    const qlonglong value = number.captured(1).toLongLong(&ok);
    return title.left(number.capturedStart(1)) + QString::number(ok ? value + 1 : 1);
}

void FOLTextEdit::splitAtSelection()
{
    splitDocument(false);
}

void FOLTextEdit::splitWithSelectionAsTitle()
{
    splitDocument(true);
}

void FOLTextEdit::splitDocument(bool selectionAsTitle)
{
    auto *model = m_document ? dynamic_cast<FOLProjectModel *>(m_document->model()) : nullptr;
    const QModelIndex item = m_document ? m_document->itemIndex() : QModelIndex();
    if (!model || !item.isValid())
        return;
    // A text whose file could not be read, is gone or was read only in part
    // is not the text as written: nothing is made of it, and the writer
    // hears why.
    if (const QString refusal = FOLProjectModel::splitRefusal(m_document); !refusal.isEmpty()) {
        const QString heading = tr("Could Not Split.");
        QMessageBox box(QMessageBox::Warning, FOLMessageBox::titleFor(heading), heading, QMessageBox::Ok,
                        window());
        box.setInformativeText(tr("Nothing was split, and no document was made: the text and the project are "
                                  "as they were.") +
                               QStringLiteral("\n\n") + refusal);
        FOLMessageBox::run(&box);
        return;
    }

    const QTextCursor current = textCursor();
    QTextCursor moving(document());
    moving.setPosition(current.selectionStart());
    moving.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);

    const QPersistentModelIndex shown(item);
    const int row = item.row() + 1;
    const QModelIndex parent = item.parent();
    if (!model->insertRow(row, parent))
        return;
    const QModelIndex added = model->index(row, 0, parent);
    if (!added.isValid())
        return;

    // A selection across paragraphs makes a title of one line.
    const QString selected = current.selectedText().simplified();
    model->setTitle(added,
                    selectionAsTitle && !selected.isEmpty() ? selected : nextSplitTitle(model->title(shown)));

    FOLTextDocument *target = model->textDocument(added);
    if (!target) {
        // Nothing can hold the text: it stays where it is, and the empty item goes.
        model->moveToTrash({added});
        return;
    }
    QTextCursor insertion(target);
    // The paragraph split keeps its format in both halves, and the pictures
    // go along.
    const std::unique_ptr<FOLTextMimeData> moved(FOLTextMimeData::fromSelection(moving, true));
    moved->insertInto(insertion);
    model->releaseDocument(target);
    moving.removeSelectedText();
}
