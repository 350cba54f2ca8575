// The editor's core: documents and items, the annotation and footnote runs
// and their outlines, counts, links and the signals of the current formats.
#include "foltextedit.h"

#include "folnotemarks.h"
#include "folprojectmodel.h"
#include "folscriptaction.h"
#include "folscriptmode.h"
#include "folspellchecker.h"
#include "folspellinghighlighter.h"
#include "foltextdocument.h"
#include "foltextformat.h"
#include "foltypingformat.h"
#include "folwordcount.h"

#include "folapplicationoptions.h"
#include "foloptions.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextTable>
#include <QTimer>

namespace {
// Links open with a click, also while the text is edited.
constexpr Qt::TextInteractionFlags EditorInteraction =
    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse | Qt::TextEditable;
} // namespace

FOLTextEdit::FOLTextEdit(QWidget *parent) : QTextEdit(parent)
{
    setTextInteractionFlags(EditorInteraction);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(500);

    // First of all: whatever shows the current element reads it after this.
    connect(this, &QTextEdit::cursorPositionChanged, this, &FOLTextEdit::followScriptElement);
    connect(this, &QTextEdit::cursorPositionChanged, this, &FOLTextEdit::updateSelectionsFromCursor);
    connect(this, &QTextEdit::cursorPositionChanged, this, &FOLTextEdit::announceCurrentFormats);
    connect(this, &QTextEdit::cursorPositionChanged, this, &FOLTextEdit::followRunEdges);
    connect(this, &QTextEdit::textChanged, this, &FOLTextEdit::updateStatistics);
    connect(this, &QTextEdit::textChanged, this, &FOLTextEdit::announceCurrentFormats);

    setEnabled(false);

    m_scriptMode = new FOLScriptMode(this);
    m_scriptAction = new FOLScriptAction(this);
    connect(m_scriptMode, &FOLScriptMode::enabledChanged, this, &FOLTextEdit::scriptModeChanged);

    if (FOLOptions *options = applicationOptions())
        connect(options, &FOLSettings::groupsChanged, this, &FOLTextEdit::reflectSettings);
    readAutoCorrectionSettings();
}

FOLTextEdit::~FOLTextEdit()
{
    delete m_scriptMode;
    m_scriptMode = nullptr;
    if (m_document) {
        disconnect(m_document, nullptr, this, nullptr);
        if (auto *model = dynamic_cast<FOLProjectModel *>(m_document->model()))
            model->releaseDocument(m_document);
        m_document = nullptr;
    }
}

void FOLTextEdit::setTextDocument(QTextDocument *document)
{
    if (parentWidget())
        setPalette(parentWidget()->palette());

    disconnect(QTextEdit::document(), nullptr, this, nullptr);
    // And from its layout: a document shown again would be heard once more
    // for each showing.
    disconnect(QTextEdit::document()->documentLayout(), nullptr, this, nullptr);
    if (m_document) {
        if (auto *model = dynamic_cast<FOLProjectModel *>(m_document->model()))
            model->releaseDocument(m_document);
        m_document = nullptr;
    }
    attachDocument(document);
}

void FOLTextEdit::setNamesItsDocument(bool names)
{
    if (names == m_namesItsDocument)
        return;
    m_namesItsDocument = names;
    showUnreadable();
}

void FOLTextEdit::showUnreadable()
{
    // A text whose file could not be read is shown as it is, empty, with
    // why and what to do in its place: typed words could go nowhere.
    const QString unreadable = FOLProjectModel::unreadableDocumentText(m_document, m_namesItsDocument);
    // Only the lock set here is taken off again: an editor its owner made
    // read-only (a preview) stays so.
    if (!unreadable.isEmpty()) {
        if (!isReadOnly())
            m_lockedUnreadable = true;
        setReadOnly(true);
    } else if (m_lockedUnreadable) {
        m_lockedUnreadable = false;
        setReadOnly(false);
        setTextInteractionFlags(EditorInteraction);
    }
    setPlaceholderText(unreadable);
    if (unreadable.isEmpty() == m_unreadable) {
        m_unreadable = !unreadable.isEmpty();
        emit unreadableChanged(m_unreadable);
    }
}

void FOLTextEdit::attachDocument(QTextDocument *document)
{
    QTextDocument *previousEmpty = m_emptyDocument;
    m_emptyDocument = nullptr;
    // What the switch itself reports is announced once, below.
    m_attaching = true;
    if (document) {
        setEnabled(true);
        setDocument(document);
        // QTextEdit hands the typing format of the document shown before to
        // the new one: a note at the end of that text would make everything
        // typed into an empty scene a note. A fresh cursor types in the
        // document's own format (an empty text's: the preferred default).
        setTextCursor(QTextCursor(document));
    } else {
        setEnabled(false);
        m_emptyDocument = new QTextDocument(this);
        setDocument(m_emptyDocument);
    }
    delete previousEmpty;
    m_attaching = false;

    emit documentChanged(QTextEdit::document());

    m_document = qobject_cast<FOLTextDocument *>(document);
    showUnreadable();
    // Saved elsewhere, the project may lack the file: the reason changes.
    disconnect(m_pathConnection);
    if (auto *model = m_document ? dynamic_cast<FOLProjectModel *>(m_document->model()) : nullptr)
        m_pathConnection = connect(model, &FOLProjectModel::pathChanged, this, &FOLTextEdit::showUnreadable);
    m_undoSteps = QTextEdit::document()->availableUndoSteps();
    m_undoCommandAdded = false;
    m_elementStale = false;
    if (document) {
        connect(document, &QTextDocument::undoCommandAdded, this, &FOLTextEdit::noteUndoCommand);
        connect(document, &QTextDocument::contentsChange, this, &FOLTextEdit::autoCorrect);
        connect(document, &QObject::destroyed, this, &FOLTextEdit::unsetDocument);
        // A new wrap width lays the document out again at its new page size.
        connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &FOLTextEdit::announceCurrentFormats);
    }

    // Every value the gap signals announce is new for this document.
    m_formatsAnnounced = false;
    m_lastPageSize = QSizeF();
    announceCurrentFormats();

    m_spellChecker = m_document && m_document->model() ? m_document->model()->spellChecker() : nullptr;

    updateSelectionsFromDocumentFormat();

    auto *model = m_document ? dynamic_cast<FOLProjectModel *>(m_document->model()) : nullptr;
    // The element follows the cursor from its first move in this document.
    m_scriptParagraph = -1;
    m_scriptMode->setEnabled(model && model->textMode(m_document->itemIndex()) == QLatin1String("Script"));
    // Nor does a text that opens with a note, a link or a picture lend it
    // to the words typed before it.
    if (document)
        leaveRunAtItsEdge(FOLTypingFormat::AllEdges);
}

void FOLTextEdit::unsetDocument(QObject *document)
{
    // The document is being destroyed: it must not be called into, nor
    // released, any more.
    if (!document || (document != QTextEdit::document() && document != m_document))
        return;
    m_document = nullptr;
    attachDocument(nullptr);
}

void FOLTextEdit::setIndex(const QModelIndex &index)
{
    if (m_document && m_document->itemIndex() == index && index.isValid())
        return;
    auto *model = qobject_cast<FOLProjectModel *>(const_cast<QAbstractItemModel *>(index.model()));
    setTextDocument(model ? model->textDocument(index) : nullptr);
}

QModelIndex FOLTextEdit::documentIndex() const
{
    return m_document ? m_document->itemIndex() : QModelIndex();
}

int FOLTextEdit::wordCount() const
{
    return FOLWordCount::documentWordCount(document());
}

int FOLTextEdit::characterCount() const
{
    return qMax(0, document()->characterCount() - 1);
}

void FOLTextEdit::updateStatistics()
{
    emit statisticsChanged(wordCount(), characterCount());
}

void FOLTextEdit::setTextCursor(const QTextCursor &cursor)
{
    QTextEdit::setTextCursor(cursor);
}

void FOLTextEdit::resetPalette()
{
    if (parentWidget())
        setPalette(parentWidget()->palette());
}

// Annotation and footnote runs.

void FOLTextEdit::updateSelectionsFromDocumentFormat()
{
    m_rebuildSelections = false;
    setExtraSelections(FOLNoteMarks::selections(document(), textCursor().position(), m_ghostMode));
}

void FOLTextEdit::updateSelectionsFromCursor()
{
    if (!m_findHighlightActive)
        resetPalette();

    QList<ExtraSelection> selections = extraSelections();
    if (FOLNoteMarks::uncovered(selections, currentCharFormat(), textCursor().position())) {
        updateSelectionsFromDocumentFormat();
        return;
    }
    // Note text typed in full colours is marked as in ghost mode; only the
    // runs' looks stay as they are while the cursor moves.
    if (!m_ghostMode)
        return;
    // Most moves change no run's look: then nothing is set, and nothing repainted.
    if (FOLNoteMarks::restyle(&selections, textCursor().position(), m_ghostMode))
        setExtraSelections(selections);
}

void FOLTextEdit::setGhostMode(bool ghost)
{
    if (ghost == m_ghostMode)
        return;
    m_ghostMode = ghost;
    updateSelectionsFromDocumentFormat();
}

void FOLTextEdit::setFontAnnotation(bool annotation)
{
    if (showsUnreadable())
        return;
    QTextCharFormat format;
    format.setProperty(AnnotationProperty, annotation);
    if (annotation)
        format.setProperty(FootnoteProperty, false);
    mergeFormatOnSelection(format);
    updateSelectionsFromDocumentFormat();
}

void FOLTextEdit::setFontFootnote(bool footnote)
{
    if (showsUnreadable())
        return;
    QTextCharFormat format;
    format.setProperty(FootnoteProperty, footnote);
    if (footnote)
        format.setProperty(AnnotationProperty, false);
    mergeFormatOnSelection(format);
    updateSelectionsFromDocumentFormat();
}

void FOLTextEdit::scheduleSelectionRebuild()
{
    m_rebuildSelections = true;
    scheduleFlush();
}

void FOLTextEdit::scheduleFlush()
{
    if (!m_flushQueued) {
        m_flushQueued = true;
        QTimer::singleShot(0, this, &FOLTextEdit::flushPendingWork);
    }
}

void FOLTextEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    FOLNoteMarks::paintOutlines(this, event->rect());
}

void FOLTextEdit::focusOutEvent(QFocusEvent *event)
{
    resetPalette();
    QTextEdit::focusOutEvent(event);
}

// Links: an editable editor gets no anchor clicks from the toolkit, so a click
// without a drag on an anchor activates it.

void FOLTextEdit::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->pos();
    m_pressAnchor = event->button() == Qt::LeftButton ? anchorAt(event->pos()) : QString();
    const int changes = m_contentChanges;
    QTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_contentChanges == changes)
        leaveRunAtItsEdge(FOLTypingFormat::AllEdges);
}

void FOLTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const int changes = m_contentChanges;
    const QTextCursor clicked = textCursor();
    QTextEdit::mouseReleaseEvent(event);
    const QString pressed = m_pressAnchor;
    m_pressAnchor.clear();
    const bool linkClick =
        event->button() == Qt::LeftButton && !pressed.isEmpty() &&
        (event->pos() - m_pressPosition).manhattanLength() < QApplication::startDragDistance() &&
        anchorAt(event->pos()) == pressed;
    // The toolkit selects the whole link that a click follows, drawn only
    // as a dotted frame: the next key typed would replace the linked words.
    // The cursor stays where the click put it.
    if (linkClick && !clicked.hasSelection() && textCursor().hasSelection() && m_contentChanges == changes)
        setTextCursor(clicked);
    if (event->button() == Qt::LeftButton && m_contentChanges == changes)
        leaveRunAtItsEdge(FOLTypingFormat::AllEdges);
    if (linkClick)
        activateLink(QUrl(pressed));
}

void FOLTextEdit::activateLink(const QUrl &link)
{
    bool ok = false;
    const int ID = link.toString().toInt(&ok, 10);
    if (!ok || !m_document)
        return;
    auto *model = dynamic_cast<FOLProjectModel *>(m_document->model());
    if (!model || !m_document->itemIndex().isValid())
        return;
    const QModelIndex index = model->indexForIdentity(ID);
    if (index.isValid())
        emit internalLinkClicked(index);
}

// What the toolkit does not announce: the paragraph format and table cell at
// the cursor, and the page size, each only when it changed.

void FOLTextEdit::announceCurrentFormats()
{
    if (m_attaching)
        return;
    const QTextCursor cursor = textCursor();
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    const bool firstTime = !m_formatsAnnounced;
    m_formatsAnnounced = true;
    if (firstTime || blockFormat != m_lastBlockFormat) {
        m_lastBlockFormat = blockFormat;
        emit currentBlockFormatChanged(blockFormat);
    }

    QTextTable *table = cursor.currentTable();
    int row = -1;
    int column = -1;
    if (table) {
        const QTextTableCell cell = table->cellAt(cursor);
        if (cell.isValid()) {
            row = cell.row();
            column = cell.column();
        }
    }
    // A new document is announced when it or the one before had a table
    // at the cursor: one table's address may come again with another.
    if ((firstTime && (table || m_lastTable)) || table != m_lastTable || row != m_lastRow ||
        column != m_lastColumn) {
        m_lastTable = table;
        m_lastRow = row;
        m_lastColumn = column;
        emit currentTableFormatChanged(table, row, column);
    }

    const QSizeF pageSize = document()->pageSize();
    if (pageSize != m_lastPageSize) {
        m_lastPageSize = pageSize;
        emit pageSizeChanged(pageSize);
    }
}

void FOLTextEdit::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    announceCurrentFormats();
}

void FOLTextEdit::flushPendingWork()
{
    m_flushQueued = false;
    if (m_rehighlightFirst >= 0 && m_document) {
        // The highlighter went over most changed paragraphs already, as the
        // document reported their change. Going over them again would lay
        // them out again, and the edit block around it would have the whole
        // document counted again: on a long text the larger part of a key's
        // cost. Only the paragraphs it has not seen as they stand are left.
        int first = m_rehighlightFirst;
        int last = qMin(m_rehighlightLast, m_document->blockCount() - 1);
        if (const auto *highlighter =
                qobject_cast<FOLSpellingHighlighter *>(m_document->spellingHighlighter())) {
            while (first <= last && highlighter->isHighlighted(m_document->findBlockByNumber(first)))
                ++first;
            while (last >= first && highlighter->isHighlighted(m_document->findBlockByNumber(last)))
                --last;
        }
        if (first <= last)
            m_document->rehighlightBlocks(first, last);
    }
    m_rehighlightFirst = m_rehighlightLast = -1;
    if (m_rebuildSelections)
        updateSelectionsFromDocumentFormat();
    if (m_elementStale) {
        // An undo or a redo that left the cursor where it was: the element
        // is taken from the paragraph as it now stands, and shown.
        m_elementStale = false;
        if (m_scriptMode->isEnabled()) {
            const ScriptElement *before = m_scriptMode->currentElement();
            m_scriptParagraph = textCursor().blockNumber();
            detectScriptElement(true);
            if (m_scriptMode->currentElement() != before)
                updateStatistics();
        }
    }
}
