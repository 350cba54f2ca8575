#include "folmultitextedit.h"

#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folruler.h"
#include "foltextedit.h"

#include "folapplicationoptions.h"
#include "foloptions.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace {

// Resizing an editor can lay its document out again, which reports a new
// size and asks for the sizes again: one guard for every composite editor.
bool s_updatingSizes = false;

} // namespace

FOLMultiTextEdit::FOLMultiTextEdit(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameStyle(0);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

FOLMultiTextEdit::~FOLMultiTextEdit()
{
    clear();
}

void FOLMultiTextEdit::setIndexes(const QList<QPersistentModelIndex> &indexes)
{
    if (indexes == m_indexes && !m_editors.isEmpty())
        return;
    clear();
    m_indexes = indexes;

    m_filling = true;
    if (indexes.size() == 1) {
        const QModelIndex index = indexes.first();
        if (index.isValid()) {
            const FOLOptions *options = applicationOptions();
            if (!options || options->boolValue(FOLSettings::IncludeEnclosingGroup)) {
                addIndex(index);
            } else {
                const QAbstractItemModel *model = index.model();
                for (int row = 0; row < model->rowCount(index); ++row)
                    addIndex(model->index(row, 0, index));
            }
        }
    } else {
        for (const QPersistentModelIndex &index : indexes)
            addTextEdit(createEditor(index));
    }
    m_filling = false;

    updateStatistics();
    updateSizes();
    viewport()->update();
}

void FOLMultiTextEdit::addIndex(const QModelIndex &index)
{
    const auto *model = qobject_cast<const FOLProjectModel *>(index.model());
    if (!model)
        return;
    const BinderItemType type = model->type(index);
    if (type == BinderItemType::Folder || type == BinderItemType::Text)
        addTextEdit(createEditor(index));
    for (int row = 0; row < model->rowCount(index); ++row)
        addIndex(model->index(row, 0, index));
}

FOLTextEdit *FOLMultiTextEdit::createEditor(const QModelIndex &index)
{
    auto *editor = new FOLTextEdit(viewport());
    // Set before the document comes, so that it is laid out once.
    editor->setLineWrapColumnOrWidth(m_wrapWidth);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No header says which text a section is.
    editor->setNamesItsDocument(true);
    editor->setIndex(index);
    return editor;
}

void FOLMultiTextEdit::addTextEdit(FOLTextEdit *editor)
{
    // Each of these lays the document out again, even without a change.
    if (editor->lineWrapColumnOrWidth() != m_wrapWidth)
        editor->setLineWrapColumnOrWidth(m_wrapWidth);
    if (editor->parentWidget() != viewport())
        editor->setParent(viewport());
    m_editors.append(editor);
    if (editor->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (editor->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The editor travels with each connection: asking for the sender costs a
    // walk over every editor's connections.
    connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &FOLMultiTextEdit::updateSizes);
    connect(editor, &FOLTextEdit::documentLimitReached, this,
            [this, editor](bool forward) { changeFocusedItem(editor, forward); });
    connect(editor, &QTextEdit::cursorPositionChanged, this, [this, editor] {
        if (editor == m_focusedEditor)
            ensureCursorVisible();
    });
    // Each key changes one document: its counts replace what it counted
    // before, and the others are not counted again.
    m_counts.insert(editor, {editor->wordCount(), editor->characterCount()});
    connect(editor, &FOLTextEdit::statisticsChanged, this,
            [this, editor](int words, int characters) { editorCountsChanged(editor, words, characters); });
    connect(editor, &FOLTextEdit::internalLinkClicked, this, &FOLMultiTextEdit::internalLinkClicked);
    editor->installEventFilter(this);
    editor->show();

    if (!m_filling) {
        updateStatistics();
        updateSizes();
    }
}

void FOLMultiTextEdit::clear()
{
    m_indexes.clear();
    attachRuler(nullptr);
    for (FOLTextEdit *editor : qAsConst(m_editors)) {
        // Gone from the list, it must not steer the view any more.
        disconnect(editor, nullptr, this, nullptr);
        disconnect(editor->document()->documentLayout(), nullptr, this, nullptr);
        editor->hide();
        editor->deleteLater();
    }
    m_editors.clear();
    m_counts.clear();
    m_focusedEditor = nullptr;
    updateSizes();
}

void FOLMultiTextEdit::attachRuler(FOLTextEdit *editor)
{
    if (m_ruler)
        m_ruler->setTextEdit(editor);
}

void FOLMultiTextEdit::setRuler(FOLRuler *ruler)
{
    attachRuler(nullptr);
    m_ruler = ruler;
    attachRuler(m_focusedEditor);
}

void FOLMultiTextEdit::setLineWrapWidth(int width)
{
    m_wrapWidth = width;
    for (FOLTextEdit *editor : qAsConst(m_editors))
        editor->setLineWrapColumnOrWidth(width);
    updateSizes();
}

void FOLMultiTextEdit::setSelectionModel(QItemSelectionModel *selectionModel)
{
    m_selectionModel = selectionModel;
}

FOLTextEdit *FOLMultiTextEdit::focusedEditor() const
{
    return m_focusedEditor;
}

QModelIndex FOLMultiTextEdit::documentIndex() const
{
    return QModelIndex();
}

int FOLMultiTextEdit::wordCount() const
{
    int words = 0;
    for (const FOLTextEdit *editor : m_editors)
        words += editor->wordCount();
    return words;
}

int FOLMultiTextEdit::characterCount() const
{
    int characters = 0;
    for (const FOLTextEdit *editor : m_editors)
        characters += editor->characterCount();
    return characters;
}

void FOLMultiTextEdit::updateStatistics()
{
    // Counted afresh, document by document.
    m_words = 0;
    m_characters = 0;
    for (FOLTextEdit *editor : qAsConst(m_editors)) {
        const Counts counts{editor->wordCount(), editor->characterCount()};
        m_counts.insert(editor, counts);
        m_words += counts.words;
        m_characters += counts.characters;
    }
    emit statisticsChanged(m_words, m_characters);
}

void FOLMultiTextEdit::editorCountsChanged(FOLTextEdit *editor, int words, int characters)
{
    auto counts = m_counts.find(editor);
    if (counts == m_counts.end())
        return;
    m_words += words - counts->words;
    m_characters += characters - counts->characters;
    *counts = {words, characters};
    emit statisticsChanged(m_words, m_characters);
}

// Layout: the editors stand one below the other, each as high as its
// document and as wide as the widest above it, the viewport at least. An
// editor needs its wrap width and its frame, no more: the wrap width already
// holds the document's margins, and anything wider than the viewport shows a
// horizontal scroll bar that scrolls over nothing but blank paper.

void FOLMultiTextEdit::updateSizes()
{
    if (s_updatingSizes || m_filling)
        return;
    s_updatingSizes = true;
    int width = viewport()->width();
    int total = 0;
    for (FOLTextEdit *editor : qAsConst(m_editors)) {
        const qreal margin = editor->document()->documentMargin();
        width = qMax(width, editor->lineWrapColumnOrWidth() + 2 * editor->frameWidth());
        // Most calls change one editor at most: the others are left alone.
        if (editor->width() != width)
            editor->resize(width, editor->height());
        int height = int(editor->document()->documentLayout()->documentSize().height() + 2 * margin);
        // An empty text shows why in its place (one whose file could not be
        // read): its editor is as high as that reason, to its last line.
        if (editor->document()->isEmpty() && !editor->placeholderText().isEmpty()) {
            // Drawn inside the margin on either side of the viewport.
            const int inner = qMax(1, width - 2 * editor->frameWidth() - int(2 * margin));
            const QRect reason = editor->viewport()->fontMetrics().boundingRect(
                QRect(0, 0, inner, 1 << 20), Qt::AlignTop | Qt::TextWordWrap, editor->placeholderText());
            height = qMax(height, reason.height() + int(2 * margin) + 2 * editor->frameWidth());
        }
        total += height;
        if (editor->size() != QSize(width, height))
            editor->resize(width, height);
    }
    verticalScrollBar()->setRange(0, qMax(0, total - viewport()->height()));
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setPageStep(viewport()->width());
    updateWidgetPosition();
    s_updatingSizes = false;
}

void FOLMultiTextEdit::updateWidgetPosition()
{
    const QRect area = viewport()->rect();
    int y = 0;
    for (FOLTextEdit *editor : qAsConst(m_editors)) {
        editor->move(area.left() - horizontalScrollBar()->value(),
                     area.top() + y - verticalScrollBar()->value());
        y += editor->height();
    }
}

void FOLMultiTextEdit::scrollContentsBy(int, int)
{
    updateWidgetPosition();
}

void FOLMultiTextEdit::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateSizes();
}

void FOLMultiTextEdit::ensureCursorVisible()
{
    if (m_focusedEditor)
        scrollToCursor(m_focusedEditor);
}

void FOLMultiTextEdit::scrollToCursor(FOLTextEdit *editor)
{
    QRect cursor = editor->cursorRect().adjusted(-5, 0, 5, 0);
    for (FOLTextEdit *above : qAsConst(m_editors)) {
        if (above == editor)
            break;
        cursor.translate(0, above->height());
    }
    QScrollBar *horizontal = horizontalScrollBar();
    QScrollBar *vertical = verticalScrollBar();
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (cursor.left() < horizontal->value())
        horizontal->setValue(cursor.left());
    else if (cursor.right() + 1 > horizontal->value() + width)
        horizontal->setValue(cursor.right() + 1 - width);
    if (cursor.top() < vertical->value())
        vertical->setValue(cursor.top());
    else if (cursor.bottom() + 1 > vertical->value() + height)
        vertical->setValue(cursor.bottom() + 1 - height);
}

// Focus.

bool FOLMultiTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        auto *editor = qobject_cast<FOLTextEdit *>(watched);
        if (!editor || !m_editors.contains(editor))
            setFocusedEditor(nullptr);
        else if (editor != m_focusedEditor)
            setFocusedEditor(editor);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void FOLMultiTextEdit::setFocusedEditor(FOLTextEdit *editor)
{
    if (!editor) {
        attachRuler(nullptr);
        m_focusedEditor = nullptr;
        if (m_selectionModel)
            m_selectionModel->clearSelection();
        emit focusedItemChanged(nullptr);
        return;
    }
    m_focusedEditor = editor;
    attachRuler(editor);
    if (m_selectionModel) {
        QModelIndex current = editor->documentIndex();
        if (const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(m_selectionModel->model()))
            current = proxy->mapFromSource(current);
        m_selectionModel->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    }
    emit focusedItemChanged(editor);
}

void FOLMultiTextEdit::changeFocusedItem(FOLTextEdit *editor, bool forward)
{
    const int at = m_editors.indexOf(editor);
    if (at < 0)
        return;
    FOLTextEdit *next = nullptr;
    if (forward && at + 1 < m_editors.size()) {
        next = m_editors.at(at + 1);
        next->enterAt(QTextCursor::Start);
    } else if (!forward && at > 0) {
        next = m_editors.at(at - 1);
        next->enterAt(QTextCursor::End);
    }
    if (!next)
        return;
    next->setFocus(Qt::OtherFocusReason);
    // Without an active window no focus event comes: the move still counts.
    if (next != m_focusedEditor)
        setFocusedEditor(next);
    scrollToCursor(next);
}

// Find and replace follow the focused editor.

void FOLMultiTextEdit::find(const QString &text, bool inSelection, QTextDocument::FindFlags flags)
{
    FOLTextEdit *editor = m_focusedEditor;
    if (!editor || editor->find(text, inSelection, flags) || inSelection)
        return;
    const int at = m_editors.indexOf(editor);
    if (at < 0)
        return;

    // On to the next document that holds a match, or the last one: the
    // documents passed over are looked into without moving into each.
    const bool backward = flags & QTextDocument::FindBackward;
    const int step = backward ? -1 : 1;
    FOLTextEdit *next = nullptr;
    for (int i = at + step; i >= 0 && i < m_editors.size(); i += step) {
        next = m_editors.at(i);
        QTextCursor from(next->document());
        if (backward)
            from.movePosition(QTextCursor::End);
        if (!FOLTextEdit::findInDocument(next->document(), text, from, flags).isNull())
            break;
    }
    if (!next)
        return;
    editor->moveCursor(backward ? QTextCursor::Start : QTextCursor::End);
    next->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    next->setFocus(Qt::OtherFocusReason);
    // Without an active window no focus event comes: the move still counts.
    if (next != m_focusedEditor)
        setFocusedEditor(next);
    next->find(text, false, flags);
}

void FOLMultiTextEdit::replaceSelection(const QString &replacement)
{
    if (m_focusedEditor)
        m_focusedEditor->replaceSelection(replacement);
}

void FOLMultiTextEdit::replaceAll(const QString &text, bool inSelection, QTextDocument::FindFlags flags,
                                  const QString &replacement)
{
    if (inSelection) {
        if (m_focusedEditor)
            m_focusedEditor->replaceAll(text, true, flags, replacement);
        return;
    }
    for (FOLTextEdit *editor : qAsConst(m_editors))
        editor->replaceAll(text, false, flags, replacement);
}
