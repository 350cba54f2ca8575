// The commands of the project window's menus and tool bars that are not item
// commands: its floating windows and dialogs, printing, inserting into the
// bound editor, emptying the Trash, and the searches the binder shows.

#include "folmainwindow.h"

#include "folbackupdialog.h"
#include "folbinder.h"
#include "folcollectionmetadata.h"
#include "folcompiledraft.h"
#include "foldocument.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folfiledialog.h"
#include "folfinddialog.h"
#include "folformatactions.h"
#include "folformatcombobox.h"
#include "folfullscreen.h"
#include "folinspector.h"
#include "folkeywordhud.h"
#include "follabelstatusdialog.h"
#include "folmessagebox.h"
#include "folmissingdocuments.h"
#include "folmultitextedit.h"
#include "folprintdialog.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folprojectstatistics.h"
#include "folprojecttargets.h"
#include "folselection.h"
#include "foltableproperties.h"
#include "foltemplateinfodialog.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextstatistics.h"
#include "foltoggleviewaction.h"
#include "folwindowshortcuts.h"

#include <QAction>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMessageBox>
#include <QPrinter>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextOption>
#include <QTextTable>
#include <QToolBar>
#include <QWindow>

#include <memory>

void FOLMainWindow::updateRecentFileMenu(const QList<QAction *> &actions)
{
    Q_UNUSED(actions)
}

// The window keeps no editor pointer of its own: the format action set is asked each time, so the
// insert commands and the format commands agree on the target. While m_formatActions is still null
// the answer is null too.
FOLTextEdit *FOLMainWindow::boundTextEdit() const
{
    return m_formatActions ? m_formatActions->textEdit() : nullptr;
}

// An editor that shows an unreadable file counts as no editor here, so the insert commands below
// need a single null test to cover both "nothing bound" and "read-only".
FOLTextEdit *FOLMainWindow::changeableTextEdit() const
{
    FOLTextEdit *editor = boundTextEdit();
    return editor && !editor->showsUnreadable() ? editor : nullptr;
}

void FOLMainWindow::followEditorTakesChanges()
{
    if (!m_formatActions)
        return;
    // Both answers come from the format action set. The annotation and footnote toggles need an
    // editor that is bound and takes changes, so they are off when textEdit() is null, whatever
    // editorTakesChanges() says.
    const bool takes = m_formatActions->editorTakesChanges();
    const bool bound = m_formatActions->textEdit() != nullptr;
    m_formatActions->annotationAction()->setEnabled(bound && takes);
    m_formatActions->footnoteAction()->setEnabled(bound && takes);
    // The format toggles above are set even while the project's action set does not exist yet; the
    // insertions below need it.
    if (!m_projectActions)
        return;
    QList<QAction *> insertions = m_projectActions->tokenActions();
    insertions << m_projectActions->insertImageAction() << m_projectActions->insertLineBreakAction()
               << m_projectActions->insertParagraphBreakAction() << m_projectActions->insertPageBreakAction()
               << m_projectActions->insertDateTimeAction();
    // No test of "bound" here: the insert slots go through changeableTextEdit() themselves, so an
    // insertion triggered with no editor bound changes nothing.
    for (QAction *action : qAsConst(insertions))
        action->setEnabled(takes);
}

void FOLMainWindow::setInspectorItem(const QModelIndex &index)
{
    m_inspector->setIndex(index);
}

// Made on the first call and kept, with this window as parent. The wiring to the toggle action
// sits inside the same branch because a second pass would connect hideView once more.
void FOLMainWindow::showKeywordHUD()
{
    if (!m_keywordHUD) {
        m_keywordHUD = new FOLKeywordHUD(this, m_projectModel);
        lendSaveTo(m_keywordHUD);
        if (m_projectActions) {
            FOLToggleViewAction *toggle = m_projectActions->keywordsToggleAction();
            // The toggle watches the window itself rather than being told by this method, and its
            // hideView signal hides the window without destroying it, so the next call shows the
            // same one again.
            toggle->setWatchedWidget(m_keywordHUD);
            connect(toggle, &FOLToggleViewAction::hideView, m_keywordHUD, &QWidget::hide);
            // The key that shows the window hides it again from inside.
            FOLWindowShortcuts::lendTo(toggle, m_keywordHUD);
        }
    }
    m_keywordHUD->show();
    m_keywordHUD->raise();
}

void FOLMainWindow::showLabelDialog()
{
    runLabelStatusDialog(true);
}

void FOLMainWindow::showStatusDialog()
{
    runLabelStatusDialog(false);
}

// Blocks until the dialog is closed, as exec() runs its own event loop. The same object serves
// both commands, so the tab is chosen on each call and does not stay where the last call left it.
void FOLMainWindow::runLabelStatusDialog(bool labels)
{
    // One dialog for both tabs, refilled from the project every time.
    if (!m_labelStatusDialog) {
        m_labelStatusDialog = new FOLLabelStatusDialog(this);
        m_labelStatusDialog->setProjectModel(m_projectModel);
    }
    m_labelStatusDialog->populate();
    if (labels)
        m_labelStatusDialog->showLabelsTab();
    else
        m_labelStatusDialog->showStatusTab();
    m_labelStatusDialog->exec();
}

// Does nothing until showTableProperties() has made the panel, so it may be called whenever the
// bound editor or its cursor changes.
void FOLMainWindow::showTableOf(FOLTextEdit *editor)
{
    if (!m_tableProperties)
        return;
    if (!editor) {
        // A null table with row and column -1 stands for "no table", which keeps the panel from
        // holding on to a table of an editor that is gone.
        m_tableProperties->setTable(nullptr, -1, -1);
        return;
    }
    const QTextCursor cursor = editor->textCursor();
    // currentTable() gives the innermost table when tables are nested, and null outside any table;
    // then the panel keeps what it had. For a merged cell, row() and column() are those of its top
    // left corner: a cell spanning columns 1 and 2 of row 0 gives 0 and 1.
    if (QTextTable *table = cursor.currentTable()) {
        const QTextTableCell cell = table->cellAt(cursor);
        m_tableProperties->setTable(table, cell.row(), cell.column());
    }
}

void FOLMainWindow::showTableProperties()
{
    FOLTextEdit *editor = boundTextEdit();
    if (!m_tableProperties) {
        m_tableProperties = new FOLTableProperties(this);
        m_tableProperties->setObjectName(QStringLiteral("tableProperties"));
        lendSaveTo(m_tableProperties);
        if (editor)
            connect(m_tableProperties, &FOLTableProperties::mergeCells, editor,
                    &FOLTextEdit::mergeTableCells);
    }
    // Comes after the panel is made, since showTableOf() returns at once without one. It runs on
    // each call, so a panel opened again gets the table the cursor is in now.
    showTableOf(editor);
    m_tableProperties->show();
}

// Both panes are switched, a hidden one too, so that the rulers agree once the second pane is
// shown. The toggle is then set to match, whichever way the command was reached.
void FOLMainWindow::showRulers()
{
    m_firstPane->showRulers(true);
    m_secondPane->showRulers(true);
    if (m_projectActions)
        m_projectActions->rulerToggleAction()->setShown(true);
}

void FOLMainWindow::hideRulers()
{
    m_firstPane->showRulers(false);
    m_secondPane->showRulers(false);
    if (m_projectActions)
        m_projectActions->rulerToggleAction()->setShown(false);
}

// Find needs the keyboard at once, hence activateWindow() after raise(); the keyword and targets
// windows are raised without asking for it. The dialog must exist already: unlike those two it is
// not made here.
void FOLMainWindow::showFindDialog()
{
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void FOLMainWindow::backupTo()
{
    FOLBackupDialog dialog(this);
    dialog.backupProject(m_projectModel);
}

// The project model is handed over when the window is made, not on each call: a project window
// keeps one model for its whole life.
void FOLMainWindow::showProjectTargets()
{
    if (!m_projectTargets) {
        m_projectTargets = new FOLProjectTargets(this);
        m_projectTargets->setProjectModel(m_projectModel);
        lendSaveTo(m_projectTargets);
    }
    m_projectTargets->show();
    m_projectTargets->raise();
}

void FOLMainWindow::closeProjectTargets()
{
    if (m_projectTargets)
        m_projectTargets->close();
}

void FOLMainWindow::updateSearchFromToolBar(const FOLCollectionMetaData &collection)
{
    m_binder->showToolBarSearch(collection);
}

void FOLMainWindow::showKeywordSearch(const QList<int> &keywordIDs)
{
    m_binder->showKeywordSearch(keywordIDs);
}

// Shared by the compile command and the project statistics. It does not load settings: the object
// is kept between calls, so both callers run loadSettings() after it to get the project's present
// ones.
FOLCompileDraft *FOLMainWindow::ensureCompileDraft()
{
    if (!m_compileDraft) {
        m_compileDraft = FOLCompileDraft::create(this);
        m_compileDraft->setObjectName(QStringLiteral("compileDraft"));
        m_compileDraft->setProjectModel(m_projectModel);
    }
    return m_compileDraft;
}

void FOLMainWindow::execCompileDraft()
{
    // The draft is compiled as the writer sees it.
    if (m_projectModel)
        m_projectModel->commitOpenEdits();
    FOLCompileDraft *compile = ensureCompileDraft();
    compile->loadSettings();
    compile->exec();
}

void FOLMainWindow::pageSetup()
{
    if (!m_projectModel || !m_projectModel->printer())
        return;
    QPrinter *printer = m_projectModel->printer();
    // The dialog works on the printer the model handed out. setPrinter() gives it back to the
    // model once the writer accepts; after a cancel that call is left out.
    if (FOLPrintDialog::execPageSetup(printer, this))
        m_projectModel->setPrinter(printer);
}

// One test for both the menu entry's state and the command itself, so that the two cannot
// disagree.
bool FOLMainWindow::canPrintCurrentDocument() const
{
    const FOLDocument *view = m_activePane ? m_activePane->documentView() : nullptr;
    // With no active pane the view is null and the first test ends the chain before the pane is
    // used. The view must also be the page on top of the pane's stack: a document view lying
    // behind a corkboard or outline does not count, nor does one in a pane without items.
    if (!view || m_activePane->stack()->currentWidget() != view || m_activePane->sourceIndexes().isEmpty())
        return false;
    // Either there is a single text, or the combined page is up. In the second case
    // currentTextDocument() may be null, and printCurrentDocument() then builds the text to print
    // from the editors.
    return m_activePane->currentTextDocument() || view->currentPage() == FOLDocument::CompositePage;
}

void FOLMainWindow::updatePrintAction()
{
    if (m_projectActions)
        m_projectActions->printAction()->setEnabled(canPrintCurrentDocument());
}

// Takes one of two ways: the combined view is joined into a temporary document, a single text is
// copied. In both, unreadable texts are dealt with before the print dialog opens, and the printer
// goes back to the model once that dialog is accepted.
void FOLMainWindow::printCurrentDocument()
{
    // The test is repeated here although the menu entry follows it, as the slot can be reached
    // while the entry's state lags behind the pane.
    if (!m_projectModel || !m_projectModel->printer() || !canPrintCurrentDocument())
        return;
    QTextDocument *document = m_activePane->currentTextDocument();
    // The combined view with no section chosen prints its texts one after
    // the other, as it shows them.
    std::unique_ptr<QTextDocument> combined;
    FOLDocument *view = m_activePane->documentView();
    if (!document && view && view->currentPage() == FOLDocument::CompositePage) {
        combined = std::make_unique<QTextDocument>();
        FOLMissingDocuments missing;
        QTextCursor cursor(combined.get());
        bool first = true;
        for (FOLTextEdit *editor : view->compositeEditor()->editors()) {
            // leavesOut() does more than answer: it notes the document in "missing", whose count()
            // and text() the messages below use. It has to be asked for each editor, even after
            // one is found unreadable.
            if (missing.leavesOut(editor->document()))
                continue;
            // The separating paragraph goes before each text but the first one inserted, not the
            // first in the view. With three texts and the first unreadable, "first" is still true
            // at the second, so the page has no blank paragraph on top and one break between texts
            // two and three.
            if (!first)
                cursor.insertBlock();
            cursor.insertFragment(QTextDocumentFragment(editor->document()));
            first = false;
        }
        // "first" still true means nothing was inserted. Together with a count above zero, all the
        // texts were left out, and there is nothing to offer the writer but the reason.
        if (first && missing.count() > 0) {
            const bool one = missing.count() == 1;
            QMessageBox box(QMessageBox::Warning,
                            one ? tr("Document Could Not Be Read") : tr("Documents Could Not Be Read"),
                            (one ? tr("Nothing was printed: the document could not be read.")
                                 : tr("Nothing was printed: none of the documents could be read.")) +
                                QStringLiteral("\n\n") + missing.text(),
                            QMessageBox::Ok, this);
            missing.noteTold();
            FOLMessageBox::run(&box);
            return;
        }
        // Reached when something can be printed. Two wordings are passed, one for texts left out
        // and one for texts read in part, because the combined view can hold both kinds. A refusal
        // ends the command before the print dialog.
        if (!missing.askToGoOn(
                this, tr("Documents Could Not Be Read"),
                tr("The combined texts will be printed without the documents below."),
                missing.count() == 1 ? tr("Print Without It") : tr("Print Without Them"),
                tr("The combined texts will be printed with the documents below as far as they "
                   "could be read."),
                tr("Print What Was Read"), tr("The combined texts will be printed.")))
            return;
        QPrinter *printer = m_projectModel->printer();
        if (!FOLPrintDialog::exec(printer, this))
            return;
        m_projectModel->setPrinter(printer);
        // The joined document needs no cleaning for paper as the single text does: fragments carry
        // text and formats, while the text option is the new document's own. It lives until this
        // method returns, so the pages must be done by then.
        FOLFormatComboBox::printPages(combined.get(), printer, this);
        return;
    }
    if (!document)
        return;
    // A text whose file could not be read holds none of it: an empty page
    // would pass for it.
    if (FOLMissingDocuments missing; missing.leavesOut(document)) {
        QMessageBox box(QMessageBox::Warning, tr("Document Could Not Be Read"),
                        tr("Nothing was printed: the document could not be read.") + QStringLiteral("\n\n") +
                            missing.text(),
                        QMessageBox::Ok, this);
        missing.noteTold();
        FOLMessageBox::run(&box);
        return;
    } else if (!missing.isEmpty() &&
               !missing.askToGoOn(this, tr("Document Read in Part"), QString(), QString(),
                                  tr("The document below will be printed as far as it could be read."),
                                  tr("Print What Was Read"))) {
        // A text read only in part is printed only once the writer says so:
        // the pages would pass for the whole of it.
        return;
    }
    QPrinter *printer = m_projectModel->printer();
    if (!FOLPrintDialog::exec(printer, this))
        return;
    m_projectModel->setPrinter(printer);
    // What the editor adds for the screen stays off the paper: a copy carries
    // neither the spelling underline of its paragraphs' layouts nor, once its
    // option says so, the dots and pilcrows of the invisibles.
    const std::unique_ptr<QTextDocument> paper(document->clone());
    QTextOption option = paper->defaultTextOption();
    // Clears two bits and keeps the rest. Flags of 0x7 hold tabs and spaces (0x1), separators
    // (0x2) and one more option (0x4); masking out 0x3 leaves 0x4.
    option.setFlags(option.flags() &
                    ~(QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators));
    paper->setDefaultTextOption(option);
    // A PDF file chosen in the print dialog takes its place whole, or the
    // writer is told.
    FOLFormatComboBox::printPages(paper.get(), printer, this);
}

// U+2028 breaks the line inside the paragraph, so block format, indent and spacing after the
// paragraph are not applied at this point. As with the other insertions, selected text is
// replaced.
void FOLMainWindow::insertLineBreak()
{
    if (FOLTextEdit *editor = changeableTextEdit())
        editor->textCursor().insertText(QString(QChar::LineSeparator));
}

// QTextCursor turns U+2029 into a new block, so this splits the paragraph at the cursor instead of
// storing the character in it.
void FOLMainWindow::insertParagraphBreak()
{
    if (FOLTextEdit *editor = changeableTextEdit())
        editor->textCursor().insertText(QString(QChar::ParagraphSeparator));
}

void FOLMainWindow::insertPageBreak()
{
    // A new paragraph that starts on a new page.
    FOLTextEdit *editor = changeableTextEdit();
    if (!editor)
        return;
    QTextCursor cursor = editor->textCursor();
    // Starting from the present paragraph's format keeps its alignment and indents; the page break
    // is the one property changed. With the cursor between "abc" and "def", "abc" stays as it was
    // and "def" becomes a paragraph that opens the next page.
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(format);
    // textCursor() returned a copy. Setting it back places the editor's cursor in the new
    // paragraph and drops any former selection.
    editor->setTextCursor(cursor);
}

// Inserted as plain text in the default locale's long form, so it keeps the moment of insertion
// and does not follow the clock.
void FOLMainWindow::insertCurrentDateTime()
{
    if (FOLTextEdit *editor = changeableTextEdit())
        editor->textCursor().insertText(
            QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat));
}

// One slot serves all the token actions: the text comes from the data of the action that sent the
// signal. Called directly, without a sending action, it inserts nothing.
void FOLMainWindow::insertToken()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    FOLTextEdit *editor = changeableTextEdit();
    if (!action || !editor)
        return;
    const QString token = action->data().toString();
    if (!token.isEmpty())
        editor->textCursor().insertText(token);
}

void FOLMainWindow::insertImageFromFile()
{
    FOLTextEdit *editor = changeableTextEdit();
    if (!editor)
        return;
    QStringList patterns;
    // The filter follows the image plugins Qt finds at run time. With just "png" and "jpg"
    // supported it reads "Image (*.png *.jpg)".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter =
        tr("Image") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const QString path =
        FOLFileDialog::getOpenFileName(this, tr("Open Image"), FOLFileDialog::documentsFolder(), filter);
    if (path.isEmpty())
        return;
    // The filter goes by file name, so a chosen file may still fail to decode. The image is then
    // null and the text is left as it is.
    const QImage image(path);
    if (image.isNull())
        return;
    // The document keeps the picture as a resource under a name of its own.
    editor->textCursor().insertImage(image);
}

void FOLMainWindow::emptyTrash()
{
    if (!m_projectModel)
        return;
    QMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(tr("Empty Trash"));
    box.setText(tr("Are you sure you want to delete all items in the trash permanently? This operation "
                   "cannot be undone."));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    // The model is asked to delete after OK alone; Cancel, or closing the box, leaves the Trash as
    // it was.
    if (FOLMessageBox::run(&box) == QMessageBox::Ok)
        m_projectModel->emptyTrash();
}

void FOLMainWindow::showProjectStatistics()
{
    FOLProjectStatistics statistics(this);
    // The compile settings decide what the draft counts hold.
    FOLCompileDraft *compile = ensureCompileDraft();
    compile->loadSettings();
    statistics.setCompileDraft(compile);
    statistics.setSelection(m_menuSelection ? m_menuSelection->selectedIndexes() : QModelIndexList());
    statistics.exec();
}

void FOLMainWindow::showTextStatistics()
{
    FOLTextStatistics statistics(this);
    // Uses the binder's own selection, whereas the project statistics take the menus' selection,
    // which may be that of another part of the window.
    FOLSelection *selection = m_binder->selection();
    statistics.setSelection(selection ? selection->selectedIndexes() : QModelIndexList());
    statistics.exec();
}

void FOLMainWindow::saveAsTemplate()
{
    // Named after the title made safe for a file name, asked before an
    // existing template is replaced, and a failure is shown.
    FOLTemplateInfoDialog::saveProjectAsTemplate(m_projectModel, this);
}

// The first call makes the full screen window and wires it once; each call then hands it the
// active pane's items, cursor and typing format. Later openings reuse the window with fresh
// content.
void FOLMainWindow::showFullScreen()
{
    if (!m_fullScreen) {
        m_fullScreen = new FOLFullScreen(this);
        if (m_projectActions) {
            FOLToggleViewAction *toggle = m_projectActions->fullScreenToggleAction();
            toggle->setWatchedWidget(m_fullScreen);
            connect(toggle, &FOLToggleViewAction::hideView, m_fullScreen, &QWidget::hide);
        }
        m_splitEditor->setFullScreen(m_fullScreen);
        // Back from the paper, the pane's texts wrap at its own width again,
        // longer: the pane shows its cursor, where the keys go, not the place
        // that the shorter texts left it at. (After the editor area, which
        // gives the panes their widths back on the same signal.)
        connect(m_fullScreen, &FOLFullScreen::editWidthChanged, this, [this] {
            // The signal also comes while the paper is up, when the pane is not what the writer
            // sees; the visibility test limits this to the way back.
            if (m_fullScreen && !m_fullScreen->isVisible() && m_activePane)
                m_activePane->ensureCursorVisible();
        });
    }
    // Already up, it is left alone: presenting again would replace what the writer is working on
    // there with the pane's state.
    if (m_fullScreen->isVisible())
        return;
    const QList<QPersistentModelIndex> items = m_activePane->sourceIndexes();
    const bool composite = m_activePane->viewMode() != FOLEditorPane::DocumentMode;
    QModelIndex target;
    if (composite) {
        // The pane's current card or row, as an item of the project.
        if (QItemSelectionModel *selection = m_activePane->selectionModel())
            target = m_activePane->proxyModel()->mapToSource(selection->currentIndex());
    } else if (!items.isEmpty()) {
        target = items.first();
    }
    // Shows the items, places the cursor and covers this window's screen.
    m_fullScreen->present(items, composite, m_activePane->cursorPosition(), target,
                          m_activePane->typingFormat());
}

void FOLMainWindow::closeFullScreen()
{
    if (m_fullScreen)
        m_fullScreen->close();
}

void FOLMainWindow::showScratchPad() {}

void FOLMainWindow::editToolBar() {}
