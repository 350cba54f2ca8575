// The editor's core: documents and items, the annotation and footnote runs
// and their outlines, counts, links and the signals of the current formats.
#include "foltextedit.h"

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
#include <QGlyphRun>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>

#include <cmath>

namespace {
// Links open with a click, also while the text is edited.
constexpr Qt::TextInteractionFlags EditorInteraction =
    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse | Qt::TextEditable;
} // namespace

FOLTextEdit::FOLTextEdit(QWidget *parent) : QTextEdit(parent)
{
    // The toolkit skips a selection of coloured text whose area touches one
    // drawn before it (lines of fractional height touch), unless the
    // selection has a background: a clear one.
    m_annotationFormat.setBackground(QBrush(Qt::transparent));
    m_ghostAnnotationFormat.setBackground(QBrush(Qt::transparent));
    m_annotationFormat.setForeground(QColor(255, 0, 0));
    m_annotationFormat.setProperty(AnnotationProperty, true);
    m_annotationFormat.setProperty(FootnoteProperty, false);
    m_ghostAnnotationFormat.setForeground(QColor(255, 196, 196));
    m_ghostAnnotationFormat.setProperty(AnnotationProperty, true);
    m_ghostAnnotationFormat.setProperty(FootnoteProperty, false);
    m_footnoteFormat.setForeground(QColor(Qt::black));
    m_footnoteFormat.setBackground(QColor(225, 225, 225));
    m_footnoteFormat.setProperty(AnnotationProperty, false);
    m_footnoteFormat.setProperty(FootnoteProperty, true);
    m_ghostFootnoteFormat.setForeground(QColor(196, 196, 196));
    m_ghostFootnoteFormat.setBackground(QColor(250, 250, 250));
    m_ghostFootnoteFormat.setProperty(AnnotationProperty, false);
    m_ghostFootnoteFormat.setProperty(FootnoteProperty, true);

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

void FOLTextEdit::showUnreadable()
{
    // A text whose file could not be read is shown as it is, empty, with
    // why and what to do in its place: typed words could go nowhere.
    const QString unreadable = FOLProjectModel::unreadableDocumentText(m_document);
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

QTextCharFormat FOLTextEdit::selectionFormat(bool annotation, int start, int end) const
{
    const int position = textCursor().position();
    const bool ghost = m_ghostMode && (position < start || position > end);
    if (annotation)
        return ghost ? m_ghostAnnotationFormat : m_annotationFormat;
    return ghost ? m_ghostFootnoteFormat : m_footnoteFormat;
}

void FOLTextEdit::updateSelectionsFromDocumentFormat()
{
    m_rebuildSelections = false;
    QList<ExtraSelection> selections;
    QTextCursor annotation;
    QTextCursor footnote;
    auto close = [&](QTextCursor &run, bool isAnnotation) {
        if (run.isNull())
            return;
        ExtraSelection selection;
        selection.cursor = run;
        selection.format = selectionFormat(isAnnotation, run.selectionStart(), run.selectionEnd());
        selections.append(selection);
        run = QTextCursor();
    };

    QTextDocument *doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const int end = fragment.position() + fragment.length();
            // A run that reaches the end of its paragraph ends there: runs
            // never cross paragraphs.
            const bool reachesBlockEnd = end - block.position() + 1 >= block.length();
            bool keepAnnotation = false;
            bool keepFootnote = false;
            auto extend = [&](QTextCursor &run) {
                if (run.isNull()) {
                    run = QTextCursor(doc);
                    // Text typed at the run's end is not the run's: the
                    // outline and colour stay where the note ends. Typing on
                    // in the note is seen at the cursor's next move, which
                    // finds it uncovered and rebuilds.
                    run.setKeepPositionOnInsert(true);
                    run.setPosition(fragment.position());
                }
                run.setPosition(end, QTextCursor::KeepAnchor);
            };
            if (format.boolProperty(AnnotationProperty)) {
                extend(annotation);
                keepAnnotation = !reachesBlockEnd;
            } else if (format.boolProperty(FootnoteProperty)) {
                extend(footnote);
                keepFootnote = !reachesBlockEnd;
            }
            if (!keepAnnotation)
                close(annotation, true);
            if (!keepFootnote)
                close(footnote, false);
        }
        close(annotation, true);
        close(footnote, false);
    }
    setExtraSelections(selections);
}

void FOLTextEdit::updateSelectionsFromCursor()
{
    if (!m_findHighlightActive)
        resetPalette();

    QList<ExtraSelection> selections = extraSelections();
    const QTextCharFormat current = currentCharFormat();
    const bool inAnnotation = current.boolProperty(AnnotationProperty);
    const bool inFootnote = !inAnnotation && current.boolProperty(FootnoteProperty);
    if (inAnnotation || inFootnote) {
        const int position = textCursor().position();
        const int kind = inAnnotation ? AnnotationProperty : FootnoteProperty;
        bool covered = false;
        for (const ExtraSelection &selection : qAsConst(selections)) {
            if (selection.format.boolProperty(kind) && selection.cursor.selectionStart() <= position &&
                position <= selection.cursor.selectionEnd()) {
                covered = true;
                break;
            }
        }
        if (!covered) {
            updateSelectionsFromDocumentFormat();
            return;
        }
    }
    // Note text typed in full colours is marked as in ghost mode; only the
    // runs' looks stay as they are while the cursor moves.
    if (!m_ghostMode)
        return;
    // Most moves change no run's look: then nothing is set, and nothing repainted.
    bool changed = false;
    for (ExtraSelection &selection : selections) {
        const QTextCharFormat format =
            selectionFormat(selection.format.boolProperty(AnnotationProperty),
                            selection.cursor.selectionStart(), selection.cursor.selectionEnd());
        if (format != selection.format) {
            selection.format = format;
            changed = true;
        }
    }
    if (changed)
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
    QTextCharFormat format;
    format.setProperty(AnnotationProperty, annotation);
    if (annotation)
        format.setProperty(FootnoteProperty, false);
    mergeFormatOnSelection(format);
    updateSelectionsFromDocumentFormat();
}

void FOLTextEdit::setFontFootnote(bool footnote)
{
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

namespace {

// The ink of the glyphs drawn for the document's characters from start to
// end that stand on the line holding the position lineAt, in document
// coordinates; null when none of them stands there.
QRectF inkOnLine(const QTextDocument *document, int start, int end, int lineAt)
{
    const QTextBlock block = document->findBlock(lineAt);
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!layout)
        return QRectF();
    const QTextLine line = layout->lineForTextPosition(lineAt - block.position());
    if (!line.isValid())
        return QRectF();
    const int from = qMax(start - block.position(), line.textStart());
    const int to = qMin(end - block.position(), line.textStart() + line.textLength());
    if (to <= from)
        return QRectF();
    QRectF ink;
    for (const QGlyphRun &run : layout->glyphRuns(from, to - from)) {
        const QRawFont font = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF glyph = font.boundingRect(glyphs.at(i)).translated(positions.at(i));
            if (!glyph.isEmpty())
                ink = ink.united(glyph);
        }
    }
    return ink.isNull() ? ink : ink.translated(layout->position());
}

} // namespace

void FOLTextEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);

    const QList<ExtraSelection> selections = extraSelections();
    if (selections.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int margin = int(document()->documentMargin());
    const QRect area = event->rect();
    for (const ExtraSelection &selection : selections) {
        if (!selection.cursor.hasSelection())
            continue;
        QTextCursor anchor = selection.cursor;
        anchor.setPosition(selection.cursor.anchor());
        QTextCursor position = selection.cursor;
        position.setPosition(selection.cursor.position());
        const QRect start = cursorRect(anchor);
        const QRect end = cursorRect(position);
        // Outlines lie at the run's two ends; those out of the area need no paint.
        if (start.top() > area.bottom() || end.bottom() < area.top())
            continue;
        const QColor color = selection.format.foreground().color();

        // The outline stands a pixel clear of the run's letters, whose ink may
        // reach past the caret positions at their ends (a "1", an "I", a
        // "?"): drawn over them it would hide them.
        const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const int first = selection.cursor.selectionStart();
        const int last = selection.cursor.selectionEnd();
        int left = start.left();
        // The letters at the ends are those that reach the outline.
        const QRectF firstInk =
            inkOnLine(document(), first, qMin(last, first + 3), first).translated(-scrolled);
        // Only ink on the outline's own line counts (a run ending at a wrapped
        // line's end has its end caret on the next line).
        const auto onLine = [](const QRectF &ink, const QRect &caret) {
            return !ink.isNull() && ink.center().y() >= caret.top() && ink.center().y() <= caret.bottom();
        };
        if (onLine(firstInk, start))
            left = qMin(left, int(std::floor(firstInk.left())) - 2);
        left = qMax(0, left);
        int right = end.left();
        const QRectF lastInk =
            inkOnLine(document(), qMax(first, last - 3), last, qMax(first, last - 1)).translated(-scrolled);
        if (onLine(lastInk, end))
            right = qMax(right, int(std::ceil(lastInk.right())) + 1);
        right = qMin(viewport()->width() - 1, right);

        if (start.top() == end.top() && start.bottom() == end.bottom() && end.left() - start.left() < 60) {
            painter.setPen(color);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRect(left, start.top(), right - left, start.height() - 1), 3, 3,
                                    Qt::AbsoluteSize);
            continue;
        }

        QPen pen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        QColor clear = color;
        clear.setAlpha(0);

        const int startWidth = qMin(30, viewport()->width() - margin - left - 1);
        QLinearGradient opening(left, 0, left + startWidth, 0);
        opening.setColorAt(0, color);
        opening.setColorAt(1, clear);
        painter.setPen(QPen(QBrush(opening), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRect(left, start.top(), startWidth, start.height() - 1), 3, 3,
                                Qt::AbsoluteSize);

        const int closingLeft = qMax(qMin(margin, right), right - 30);
        QLinearGradient closing(closingLeft, 0, right, 0);
        closing.setColorAt(0, clear);
        closing.setColorAt(1, color);
        painter.setPen(QPen(QBrush(closing), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRoundedRect(QRect(closingLeft, end.top(), right - closingLeft, end.height() - 1), 3, 3,
                                Qt::AbsoluteSize);
    }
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
