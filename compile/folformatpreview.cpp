/*
 * Stacks a format bar, a ruler and a read-only editor in one frame and ties the bar's actions and
 * the ruler to that editor. Format changes in the editor arrive as signals at updateLinkedBlocks,
 * which looks up the cursor's paragraph in linkedBlocks and copies its formats to the partner. Two
 * flags are shared by the whole program: the guard against nested copying, and whether setDocument
 * selects the first paragraph.
 */
#include "folformatpreview.h"

#include "folformatactions.h"
#include "folruler.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One guard for the whole program: copying formats into a partner must not
// start another copy, in this preview or in any other.
bool linkingBlocks = false;

} // namespace

FOLFormatPreview::FOLFormatPreview(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setFloatable(false);
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_toolBar->setIconSize(QSize(iconSize, iconSize));
    layout->addWidget(m_toolBar);

    // The layout stacks widgets in the order they are added, so the ruler is made before the
    // editor and is given it further down, once it exists.
    m_ruler = new FOLRuler(this);
    layout->addWidget(m_ruler);

    m_textEdit = new FOLTextEdit(this);
    m_textEdit->setReadOnly(true);
    m_textEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    // Read-only, yet the cursor can be placed and text selected, so that
    // formats apply to the selection.
    m_textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_textEdit);
    m_ruler->setTextEdit(m_textEdit);

    // A format set of its own, so that the preview formats its sample and
    // never the project's editor.
    m_formatActions = new FOLFormatActions(this);
    m_formatActions->setTextEdit(m_textEdit);
    m_toolBar->addAction(m_formatActions->fontAction());
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_formatActions->boldAction());
    m_toolBar->addAction(m_formatActions->italicAction());
    m_toolBar->addAction(m_formatActions->underlineAction());
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_formatActions->alignLeftAction());
    m_toolBar->addAction(m_formatActions->alignCenterAction());
    m_toolBar->addAction(m_formatActions->justifyAction());
    m_toolBar->addAction(m_formatActions->alignRightAction());
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_formatActions->penColorAction());
    m_toolBar->addAction(m_formatActions->highlightAction());

    // Qt also emits currentCharFormatChanged when the cursor moves into text of another format, so
    // a copy can start without a format having been applied.
    connect(m_textEdit, &FOLTextEdit::currentBlockFormatChanged, this, &FOLFormatPreview::updateLinkedBlocks);
    connect(m_textEdit, &QTextEdit::currentCharFormatChanged, this, &FOLFormatPreview::updateLinkedBlocks);
}

FOLFormatPreview::~FOLFormatPreview() = default;

namespace {

// Read when a document is set, so a change here leaves the cursor in documents already shown where
// it is.
bool firstParagraphSelected = true;

} // namespace

void FOLFormatPreview::setSelectsFirstParagraph(bool selects)
{
    firstParagraphSelected = selects;
}

bool FOLFormatPreview::selectsFirstParagraph()
{
    return firstParagraphSelected;
}

void FOLFormatPreview::setDocument(QTextDocument *document)
{
    if (document)
        document->setPageSize(QSizeF(-1, -1));
    m_textEdit->setTextDocument(document);
    if (!document || !selectsFirstParagraph())
        return;
    // A new cursor stands at position 0, and moving it with KeepAnchor selects up to the end of
    // the first paragraph, without the paragraph break. With "One" as first paragraph that is 0 to
    // 3; an empty one gives a cursor without a selection.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_textEdit->setTextCursor(cursor);
}

void FOLFormatPreview::updateLinkedBlocks()
{
    auto *document = qobject_cast<FOLTextDocument *>(m_textEdit->document());
    if (!document || linkingBlocks)
        return;
    // Formatting the partner can emit the signals that lead here again; the nested call then
    // returns at the check above. A return added before the reset below would stop linking in
    // every preview.
    linkingBlocks = true;
    // This is the paragraph of the cursor's moving end, so a selection over several paragraphs
    // passes on the formats of that one.
    const int paragraph = m_textEdit->textCursor().blockNumber();
    // Links work one way: with 0 mapped to 2, formatting paragraph 0 changes 2, but formatting 2
    // changes 0 only if 2 is mapped to 0 as well. A paragraph mapped to itself is skipped.
    const auto partner = linkedBlocks.constFind(paragraph);
    if (partner != linkedBlocks.constEnd() && partner.value() != paragraph) {
        FOLTextDocument::setCharFormatAt(document, partner.value(),
                                         FOLTextDocument::charFormatAt(document, paragraph));
        FOLTextDocument::setBlockFormatAt(document, partner.value(),
                                          FOLTextDocument::blockFormatAt(document, paragraph));
    }
    linkingBlocks = false;
}
