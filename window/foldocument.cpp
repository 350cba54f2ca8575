#include "foldocument.h"

#include "folcountsthrottle.h"
#include "folformatactions.h"
#include "folicon.h"
#include "folimageview.h"
#include "folmediaplayer.h"
#include "folmenutext.h"
#include "folmultitextedit.h"
#include "folpdfview.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folreadnotice.h"
#include "folruler.h"
#include "folscriptmode.h"
#include "folselector.h"
#include "folstatusbar.h"
#include "foltargetsettings.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltrace.h"
#include "folwebarchiveview.h"
#include "scriptelement.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget *rulerPage(FOLRuler *ruler, QWidget *editor, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ruler);
    layout->addWidget(editor, 1);
    return page;
}

// The mark over a page whose text (or one of whose texts) could be read
// only in part, hidden until there is such a text.
QLabel *readInPartNotice(QWidget *page)
{
    auto *notice = new FOLReadNotice(page);
    static_cast<QVBoxLayout *>(page->layout())->insertWidget(0, notice);
    return notice;
}

// What the mark says of a text shown: read in part, or read as the plain
// text its file holds in place of rich text, until it is saved as rich
// text. Empty for a text read whole, or of which nothing could be read (its
// editor says why in place of the text).
QString readInPartText(const QTextDocument *text)
{
    const auto *document = qobject_cast<const FOLTextDocument *>(text);
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    const bool marked =
        document && !read.fileName.isEmpty() && !FOLProjectFolderFormat::documentUnreadable(document);
    return marked ? FOLProjectModel::partialReadText(document) : QString();
}

} // namespace

FOLDocument::FOLDocument(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentView"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedLayout;
    connect(m_pages, &QStackedLayout::currentChanged, this, &FOLDocument::updateCurrentView);

    m_footer = new FOLStatusBar(this);
    m_footer->setObjectName(QStringLiteral("documentFooter"));
    m_statistics = new QLabel(m_footer);
    m_statistics->setObjectName(QStringLiteral("statistics"));
    m_statistics->setSizePolicy(QSizePolicy::Expanding, m_statistics->sizePolicy().verticalPolicy());
    m_statistics->setAlignment(Qt::AlignCenter);
    m_footer->addWidget(m_statistics);
    m_progressBar = new QProgressBar(m_footer);
    m_progressBar->setObjectName(QStringLiteral("targetProgress"));
    m_progressBar->setSizePolicy(QSizePolicy::Minimum, m_progressBar->sizePolicy().verticalPolicy());
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximumHeight(12);
    m_progressBar->setMaximumWidth(120);
    m_progressSlot = m_footer->addWidget(m_progressBar);
    m_progressSlot->setVisible(false);
    m_targetButton = m_footer->addAction(
        namedIcon(QStringLiteral("Style"), QStringLiteral("TargetUnset")).icon, tr("Document Target"));
    m_targetButton->setObjectName(QStringLiteral("targetButton"));
    connect(m_targetButton, &QAction::triggered, this, &FOLDocument::editSingleTarget);
    m_footer->addSeparator();
    m_selector = new FOLSelector(m_footer);
    m_selector->setObjectName(QStringLiteral("elementSelector"));
    m_selector->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_selectorSlot = m_footer->addWidget(m_selector);
    m_selectorSlot->setVisible(false);
    // Each new text of the counts lays the window out again and repaints
    // the footer: on a key of its own, that would cost typing as much as
    // the paragraph's own layout.
    m_countsThrottle = new FOLCountsThrottle(this);
    connect(m_countsThrottle, &FOLCountsThrottle::show, this, &FOLDocument::updateStatistics);

    m_compositeEdit = new FOLMultiTextEdit(this);
    m_compositeEdit->setObjectName(QStringLiteral("compositeEditor"));
    m_textEdit = new FOLTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEditor"));
    m_textRuler = new FOLRuler(this);
    m_textRuler->setTextEdit(m_textEdit);
    m_compositeRuler = new FOLRuler(this);
    m_compositeEdit->setRuler(m_compositeRuler);
    m_textPage = rulerPage(m_textRuler, m_textEdit, this);
    // A text whose file could be read only in part carries the mark as long
    // as it is shown, not only in the notice told when it was first read:
    // what it shows is not the whole of what was written. So does one read
    // as plain text, until a save makes its file rich text.
    m_readInPartNotice = readInPartNotice(m_textPage);
    m_readInPartNotice->setObjectName(QStringLiteral("readInPartNotice"));
    connect(m_textEdit, &FOLTextEdit::documentChanged, this, &FOLDocument::showReadInPart);
    m_compositePage = rulerPage(m_compositeRuler, m_compositeEdit, this);
    // So do the texts shown together, each named with the copy kept of it.
    m_compositeReadInPartNotice = readInPartNotice(m_compositePage);
    m_compositeReadInPartNotice->setObjectName(QStringLiteral("compositeReadInPartNotice"));

    m_pages->addWidget(m_textPage);
    m_pages->addWidget(m_compositePage);
    // The research viewers are made when an item of their kind is first
    // shown: the media, web and PDF back-ends behind them cost the window's
    // opening more than everything it shows. Until then an empty page keeps
    // each one's place.
    for (Page page : {MediaPage, ImagePage, WebPage, PDFPage})
        m_pages->insertWidget(page, new QWidget(this));
    outer->addLayout(m_pages, 1);
    outer->addWidget(m_footer);

    showPage(TextPage);

    connect(m_textEdit, &FOLTextEdit::internalLinkClicked, this, &FOLDocument::internalLinkClicked);
    connect(m_compositeEdit, &FOLMultiTextEdit::internalLinkClicked, this, &FOLDocument::internalLinkClicked);
    // The hint names what the cursor's paragraph would start next.
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this, [this] {
        if (showsScriptFooter() && currentPage() == TextPage)
            updateStatistics(m_textEdit->wordCount(), m_textEdit->characterCount());
    });
    // A text that stops taking changes says why in the footer, in place of
    // what Tab and Return would start; one read again offers them again.
    connect(m_textEdit, &FOLTextEdit::unreadableChanged, this, [this] {
        if (currentPage() == TextPage)
            updateStatistics(m_textEdit->wordCount(), m_textEdit->characterCount());
    });
}

FOLDocument::~FOLDocument()
{
    // The rulers hold on to their editors; the editors go first.
    m_textRuler->setTextEdit(nullptr);
    m_compositeEdit->setRuler(nullptr);
}

void FOLDocument::setModel(FOLProjectProxyModel *model)
{
    if (m_model) {
        disconnect(m_model, &QAbstractItemModel::layoutChanged, this, &FOLDocument::rebuild);
        disconnect(m_model, &QAbstractItemModel::modelReset, this, &FOLDocument::rebuild);
        disconnect(m_model, qOverload<const QPersistentModelIndex &>(&FOLProjectProxyModel::sourceChanged),
                   this, &FOLDocument::reflectChanges);
    }
    m_model = model;
    rebuild();
    if (m_model) {
        connect(m_model, &QAbstractItemModel::layoutChanged, this, &FOLDocument::rebuild);
        connect(m_model, &QAbstractItemModel::modelReset, this, &FOLDocument::rebuild);
        connect(m_model, qOverload<const QPersistentModelIndex &>(&FOLProjectProxyModel::sourceChanged), this,
                &FOLDocument::reflectChanges);
    }
}

void FOLDocument::setProjectModel(FOLProjectModel *model)
{
    if (m_projectModel && m_projectModel->formatActions())
        disconnect(m_projectModel->formatActions()->elementsMenuAction(), &QAction::triggered, this,
                   &FOLDocument::showElementsPopup);
    if (m_projectModel) {
        disconnect(m_projectModel, &FOLProjectModel::pathChanged, this, &FOLDocument::showReadInPart);
        disconnect(m_projectModel, &QAbstractItemModel::dataChanged, this, &FOLDocument::dropStaleReadInPart);
        disconnect(m_projectModel, &FOLProjectModel::saveFinished, this, &FOLDocument::dropStaleReadInPart);
    }
    m_projectModel = model;
    // Saved elsewhere, the text is the copy's, and so is its file.
    if (m_projectModel)
        connect(m_projectModel, &FOLProjectModel::pathChanged, this, &FOLDocument::showReadInPart);
    // Rolled back to a whole snapshot, the text shown is no fragment any
    // more; saved, a text read as plain text is rich text in its file now.
    if (m_projectModel) {
        connect(m_projectModel, &QAbstractItemModel::dataChanged, this, &FOLDocument::dropStaleReadInPart);
        connect(m_projectModel, &FOLProjectModel::saveFinished, this, &FOLDocument::dropStaleReadInPart);
    }
    if (m_projectModel && m_projectModel->formatActions())
        connect(m_projectModel->formatActions()->elementsMenuAction(), &QAction::triggered, this,
                &FOLDocument::showElementsPopup);
}

void FOLDocument::showReadInPart()
{
    const QString text = readInPartText(m_textEdit->document());
    m_readInPartNotice->setText(text);
    m_readInPartNotice->setVisible(!text.isEmpty());

    QStringList texts;
    for (const FOLTextEdit *editor : m_compositeEdit->editors()) {
        const QString told = readInPartText(editor->document());
        if (!told.isEmpty())
            texts << told;
    }
    m_compositeReadInPartNotice->setText(texts.join(QStringLiteral("\n\n")));
    m_compositeReadInPartNotice->setVisible(!texts.isEmpty());
}

void FOLDocument::dropStaleReadInPart()
{
    // Only a mark shown can have gone: a text is marked when it is read.
    if (!m_readInPartNotice->isHidden() || !m_compositeReadInPartNotice->isHidden())
        showReadInPart();
}

void FOLDocument::setSelectionModel(QItemSelectionModel *selectionModel)
{
    m_compositeEdit->setSelectionModel(selectionModel);
}

void FOLDocument::setComposite(bool composite)
{
    if (composite == m_composite)
        return;
    m_composite = composite;
    if (composite && currentPage() == TextPage)
        showPage(CompositePage);
    else if (!composite && currentPage() == CompositePage)
        showPage(TextPage);
}

FOLDocument::Page FOLDocument::currentPage() const
{
    return Page(m_pages->currentIndex());
}

QWidget *FOLDocument::currentEditor() const
{
    switch (currentPage()) {
    case TextPage:
        return m_textEdit;
    case CompositePage:
        return m_compositeEdit;
    default:
        return m_pages->currentWidget();
    }
}

FOLTextDocument *FOLDocument::currentTextDocument() const
{
    QTextEdit *editor = nullptr;
    if (currentPage() == TextPage)
        editor = m_textEdit;
    else if (currentPage() == CompositePage)
        editor = m_compositeEdit->focusedEditor();
    return editor ? qobject_cast<FOLTextDocument *>(editor->document()) : nullptr;
}

QTextCharFormat FOLDocument::typingFormat() const
{
    if (currentPage() == TextPage)
        return m_textEdit->currentCharFormat();
    if (currentPage() == CompositePage && m_compositeEdit->focusedEditor())
        return m_compositeEdit->focusedEditor()->currentCharFormat();
    return QTextCharFormat();
}

int FOLDocument::cursorPosition() const
{
    if (currentPage() == TextPage)
        return m_textEdit->textCursor().position();
    if (currentPage() == CompositePage && m_compositeEdit->focusedEditor())
        return m_compositeEdit->focusedEditor()->textCursor().position();
    return 0;
}

void FOLDocument::ensureCursorVisible()
{
    if (currentPage() == TextPage)
        m_textEdit->ensureCursorVisible();
    else if (currentPage() == CompositePage && m_compositeEdit->focusedEditor())
        m_compositeEdit->scrollToCursor(m_compositeEdit->focusedEditor());
}

void FOLDocument::setWrapWidth(int width)
{
    m_textEdit->setLineWrapColumnOrWidth(width);
    m_compositeEdit->setLineWrapWidth(width);
}

void FOLDocument::showRulers(bool shown)
{
    m_rulersShown = shown;
    m_textRuler->setVisible(shown);
    m_compositeRuler->setVisible(shown);
}

QModelIndex FOLDocument::rootIndex() const
{
    return m_model && m_model->sourceRoot().isValid() ? QModelIndex(m_model->sourceRoot()) : QModelIndex();
}

bool FOLDocument::rootTakesChanges() const
{
    const QModelIndex root = rootIndex();
    QList<const FOLTextEdit *> shown;
    if (currentPage() == TextPage) {
        shown << m_textEdit;
    } else if (currentPage() == CompositePage) {
        for (const FOLTextEdit *editor : m_compositeEdit->editors())
            shown << editor;
    }
    return std::none_of(shown.cbegin(), shown.cend(), [&root](const FOLTextEdit *editor) {
        return editor->showsUnreadable() && editor->documentIndex() == root;
    });
}

void FOLDocument::showPage(Page page)
{
    QWidget *counted = page == TextPage        ? static_cast<QWidget *>(m_textEdit)
                       : page == CompositePage ? static_cast<QWidget *>(m_compositeEdit)
                                               : nullptr;
    // Counts that wait belong to what was shown before.
    m_countsThrottle->dropPending();
    if (page == CompositePage)
        fillCompositeEditor();
    m_pages->setCurrentIndex(page);
    m_footer->setVisible(counted != nullptr);
    if (page == TextPage)
        updateStatistics(m_textEdit->wordCount(), m_textEdit->characterCount());
    else if (page == CompositePage)
        updateStatistics(m_compositeEdit->wordCount(), m_compositeEdit->characterCount());

    if (counted == m_countedEditor)
        return;
    if (m_countedEditor)
        disconnect(m_countedEditor, SIGNAL(statisticsChanged(int, int)), this, SLOT(countsChanged(int, int)));
    m_countedEditor = counted;
    if (m_countedEditor)
        connect(m_countedEditor, SIGNAL(statisticsChanged(int, int)), this, SLOT(countsChanged(int, int)));
}

void FOLDocument::fillCompositeEditor()
{
    if (!m_compositeStale)
        return;
    m_compositeStale = false;
    m_compositeEdit->setIndexes(m_compositeIndexes);
    showReadInPart();
}

void FOLDocument::setCompositeIndexes(const QList<QPersistentModelIndex> &indexes)
{
    m_compositeIndexes = indexes;
    m_compositeStale = true;
    if (currentPage() == CompositePage)
        fillCompositeEditor();
    else
        m_compositeEdit->clear();
    showReadInPart();
}

void FOLDocument::rebuild()
{
    const QModelIndex root = rootIndex();
    if (!m_model || !root.isValid()) {
        // Nothing to show, as when the pane closes: what played ends now,
        // not in the teardown, where the back-end waits for it.
        if (m_mediaViewer)
            m_mediaViewer->stop();
        m_textEdit->setIndex(QModelIndex());
        setCompositeIndexes(m_model ? m_model->sourceIndexes() : QList<QPersistentModelIndex>());
        return;
    }

    FOLProjectModel *project = m_model->sourceModel();
    Page page = m_composite ? CompositePage : TextPage;
    switch (project ? project->type(root) : BinderItemType::Other) {
    case BinderItemType::Image:
        page = ImagePage;
        break;
    case BinderItemType::PDF:
        page = PDFPage;
        break;
    case BinderItemType::Media:
        page = MediaPage;
        break;
    case BinderItemType::WebArchive:
        page = WebPage;
        break;
    default:
        break;
    }

    // The media viewer stops what it plays before any viewer loads.
    if (m_mediaViewer)
        m_mediaViewer->loadIndex(QModelIndex());
    makeViewer(page);
    for (FOLDocumentInterface *viewer : std::initializer_list<FOLDocumentInterface *>{
             m_mediaViewer, m_imageViewer, m_webViewer, m_pdfViewer}) {
        if (viewer)
            viewer->loadIndex(root);
    }
    m_textEdit->setIndex(root);

    m_compositeIndexes = {QPersistentModelIndex(root)};
    m_compositeStale = true;
    showPage(page);
    // Hidden, the composite editor holds no documents; it is filled as its page comes up.
    if (currentPage() != CompositePage)
        m_compositeEdit->clear();
}

void FOLDocument::makeViewer(Page page)
{
    QWidget *made = nullptr;
    switch (page) {
    case MediaPage:
        if (!m_mediaViewer)
            made = m_mediaViewer = new FOLMediaPlayer(this);
        break;
    case ImagePage:
        if (!m_imageViewer)
            made = m_imageViewer = new FOLImageView(this);
        break;
    case WebPage:
        if (!m_webViewer)
            made = m_webViewer = new FOLWebArchiveView(this);
        break;
    case PDFPage:
        if (!m_pdfViewer)
            made = m_pdfViewer = new FOLPDFView(this);
        break;
    default:
        break;
    }
    if (!made)
        return;
    // In the empty page's place, which the stack keeps showing meanwhile.
    QWidget *placeholder = m_pages->widget(page);
    m_pages->insertWidget(page, made);
    m_pages->removeWidget(placeholder);
    delete placeholder;
}

void FOLDocument::reflectChanges()
{
    if (!rootIndex().isValid())
        return;
    if (currentPage() == TextPage)
        updateStatistics(m_textEdit->wordCount(), m_textEdit->characterCount());
    else if (currentPage() == CompositePage)
        updateStatistics(m_compositeEdit->wordCount(), m_compositeEdit->characterCount());
}

void FOLDocument::countsChanged(int words, int characters)
{
    // The script footer follows the cursor's element, at once, and the
    // counts shown first after it come at once too.
    if (showsScriptFooter()) {
        m_countsThrottle->stop();
        updateStatistics(words, characters);
        return;
    }
    m_countsThrottle->countsChanged(words, characters);
}

void FOLDocument::updateStatistics(int words, int characters)
{
    // What waited is older than these counts.
    m_countsThrottle->dropPending();
    if (showsScriptFooter()) {
        fillElementSelector();
        updateScriptFooter();
        return;
    }
    if (!m_model)
        return;

    m_targetButton->setVisible(true);
    // A text that takes no changes takes no target either.
    m_targetButton->setEnabled(rootTakesChanges());
    m_selectorSlot->setVisible(false);
    const QModelIndex root = rootIndex();
    FOLProjectModel *project = m_model->sourceModel();
    const int target = project && root.isValid() ? project->targetCount(root) : 0;
    const TargetType type = project && root.isValid() ? project->targetType(root) : TargetType::Words;
    // A text whose file could not be read is not one of no words.
    const QList<const QTextDocument *> texts = countedTexts();
    const QString line = FOLProjectModel::shownCountText(texts, words, characters, target, type);
    if (line != m_statistics->text()) {
        m_statistics->setText(line);
        folTrace(QStringLiteral("footer ") + line);
    }
    const bool nothingRead = !texts.isEmpty() && FOLProjectModel::unreadTexts(texts) == texts.size();

    if (target != 0 && nothingRead) {
        // Nothing read meets the target; how far it is, no one knows.
        setTargetIcon(QStringLiteral("TargetNotMet"));
        m_progressBar->setRange(0, 0);
        m_progressBar->setEnabled(false);
        m_progressSlot->setVisible(false);
    } else if (target != 0) {
        const int counted = type == TargetType::Characters ? characters : words;
        m_progressBar->setRange(0, target);
        m_progressBar->setEnabled(true);
        m_progressBar->setValue(qMin(counted, target));
        setTargetIcon(counted >= target ? QStringLiteral("TargetMet") : QStringLiteral("TargetNotMet"));
        m_progressSlot->setVisible(true);
    } else {
        setTargetIcon(QStringLiteral("TargetUnset"));
        m_progressBar->setRange(0, 0);
        m_progressBar->setEnabled(false);
        m_progressSlot->setVisible(false);
    }
}

QList<const QTextDocument *> FOLDocument::countedTexts() const
{
    QList<const QTextDocument *> texts;
    if (currentPage() == TextPage) {
        texts << m_textEdit->document();
    } else if (currentPage() == CompositePage) {
        for (const FOLTextEdit *editor : m_compositeEdit->editors())
            texts << editor->document();
    }
    return texts;
}

void FOLDocument::setTargetIcon(const QString &name)
{
    // A new icon lays the footer out again.
    if (name == m_targetIconName)
        return;
    m_targetIconName = name;
    m_targetButton->setIcon(namedIcon(QStringLiteral("Style"), name).icon);
}

void FOLDocument::fillElementSelector()
{
    if (m_selector->count() > 0)
        return;
    FOLScriptMode *mode = m_textEdit->scriptMode();
    const auto addChoice = [this](const QString &text, const QKeySequence &shortcut) {
        auto *action = new QAction(menuText(text), m_selector);
        action->setData(text);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_selector->addAction(action);
    };
    for (const ScriptElement *element : mode->elements())
        addChoice(element->name, element->keyEquivalent.isNull()
                                     ? QKeySequence()
                                     : QKeySequence(QString(element->keyEquivalent)));
    addChoice(tr("General Text"), QKeySequence(tr("G")));
    connect(m_selector, &FOLSelector::currentIndexChanged, this, &FOLDocument::elementSelectorChanged);
}

namespace {

bool elementSelectorInFooter = true;

} // namespace

void FOLDocument::setHasElementSelector(bool has)
{
    elementSelectorInFooter = has;
}

bool FOLDocument::hasElementSelector()
{
    return elementSelectorInFooter;
}

void FOLDocument::updateScriptFooter()
{
    FOLScriptMode *mode = m_textEdit->scriptMode();
    ScriptElement *current = mode->currentElement();
    {
        // Showing the current element is no choice of the writer's.
        const QSignalBlocker blocker(m_selector);
        if (current) {
            const QAction *shown = m_selector->currentAction();
            if (current->name != (shown ? shown->data().toString() : QString())) {
                const int position = mode->elements().indexOf(current);
                m_selector->setCurrentAction(
                    m_selector->actionAt(position < 0 ? mode->elements().size() : position));
            }
        } else {
            m_selector->setCurrentIndex(m_selector->count() - 1);
        }
    }
    m_targetButton->setVisible(false);
    m_progressSlot->setVisible(false);
    m_selectorSlot->setVisible(elementSelectorInFooter);

    if (!current) {
        m_statistics->clear();
        return;
    }
    const QTextBlock block = m_textEdit->textCursor().block();
    const QTextBlock::iterator first = block.begin();
    const bool empty = first.atEnd() || first.fragment().text().isEmpty();
    const QString onTab = empty ? current->nextElementOnEmptyLineTab : current->nextElementOnTabAfterTyping;
    if (elementSelectorInFooter)
        m_statistics->setText(tr("[Tab] %1, [Enter] %2").arg(onTab, current->nextElement));
    else
        m_statistics->setText(
            tr("[Tab] %1, [Enter] %2                  %3").arg(onTab, current->nextElement, current->name));
}

void FOLDocument::elementSelectorChanged(int index)
{
    FOLScriptMode *mode = m_textEdit->scriptMode();
    const QAction *action = m_selector->actionAt(index);
    if (!mode || !action)
        return;
    mode->setCurrentElement(action->data().toString());
    mode->forceUpdate();
}

void FOLDocument::showElementsPopup()
{
    if (showsScriptFooter())
        m_selector->showPopup();
}

bool FOLDocument::showsScriptFooter() const
{
    // A text that could not be read takes no element: the footer says why
    // it shows nothing, in script mode as in any other.
    const FOLScriptMode *mode = m_textEdit->scriptMode();
    return mode && mode->isEnabled() && !m_textEdit->showsUnreadable();
}

void FOLDocument::editSingleTarget()
{
    const QPersistentModelIndex root = rootIndex();
    FOLProjectModel *project = m_model ? m_model->sourceModel() : nullptr;
    if (!root.isValid() || !project || !rootTakesChanges())
        return;
    FOLTargetSettings dialog(window());
    dialog.setTarget(project->targetCount(root), int(project->targetType(root)));
    dialog.exec();
    // The item may have gone while the dialog was open, or its text have
    // stopped taking changes.
    if (!root.isValid() || !rootTakesChanges())
        return;
    project->setTargetCount(root, dialog.targetCount());
    project->setTargetType(root, dialog.targetType() == 1 ? TargetType::Characters : TargetType::Words);
    // The footer shows the new target at once, not at the next keystroke.
    reflectChanges();
}

void FOLDocument::updateCurrentView(int index)
{
    Q_UNUSED(index)
    emit viewChanged(currentEditor());
}
