/*
 * Keeps one rich text pad in an RTF file and sends its text into documents of the open projects.
 * The constructor reads the file; after that each edit restarts a timer, and the timer, hiding,
 * quitting and destruction all end in save(), which returns at once when nothing changed. The
 * send-to menus are rebuilt whenever they open, and a chosen entry finds its project by climbing
 * from its action to a menu recorded in a map. An event filter on the application and the editor
 * sets the window's opacity.
 */
#include "folscratchpad.h"

#include "folmenutext.h"
#include "ui_folscratchpad.h"

#include "folactionmenu.h"
#include "folapplicationactions.h"
#include "folitemmenu.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folprojectmodel.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "foltextdocument.h"
#include "foltextmimedata.h"
#include "foltoggleviewaction.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

FOLScratchPad::FOLScratchPad(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_form(new Ui::FOLScratchPad)
{
    m_form->setupUi(this);

    if (FOLMainWindowHost *host = FOLMainWindowHost::instance()) {
        if (FOLApplicationActions *actions = host->applicationActions()) {
            // Its own key hides it again. Quit is not lent: like every window
            // that floats beside the project windows, the pad leaves Ctrl+Q to
            // them, so that a key pressed in a side window never ends the
            // program.
            addAction(actions->scratchPadToggleAction());
        }
    }

    // Makes every event of the application pass through eventFilter(), which therefore has to
    // check the watched object.
    qApp->installEventFilter(this);
    // Drags reach the editor's viewport, not the editor.
    m_form->textEdit->installEventFilter(this);
    m_form->textEdit->viewport()->installEventFilter(this);

    // A folder or a pipe in the file's place holds no text to lose: saving
    // there fails and says so.
    FOLRegularFile file(filePath());
    // No file, as on a first run, is no damage: the pad starts empty and may be saved.
    if (QFileInfo(file.fileName()).isFile()) {
        bool read = false;
        if (file.open(QIODevice::ReadOnly)) {
            RTFDocumentReader reader(&file);
            read = reader.read(m_form->textEdit->document());
        }
        // Still false when the file could not even be opened, so that case is kept aside as well.
        if (!read)
            keepDamagedFile();
    }
    // Reading marked the document as changed. With the mark cleared, save() writes nothing until
    // there is a real edit, so a text read only in part is not written merely because the pad
    // closes.
    m_form->textEdit->document()->setModified(false);

    auto *menu = new QMenu(m_form->sendToButton);
    menu->setObjectName(QStringLiteral("sendToMenu"));
    // Projects and their items come and go, so the submenus are filled afresh each time this menu
    // is about to show.
    connect(menu, &QMenu::aboutToShow, this, &FOLScratchPad::updateMenuActions);
    m_copyAction = new QAction(tr("Copy Document To"), this);
    m_appendAction = new QAction(tr("Append Text To"), this);
    menu->addAction(m_copyAction);
    menu->addAction(m_appendAction);
    m_form->sendToButton->setMenu(menu);

    connect(m_form->textEdit, &QTextEdit::copyAvailable, this, &FOLScratchPad::updateCheckBox);
    updateCheckBox();

    // The application may end without the quit command, when its last window closes.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save(); });
    m_saveTimer = new QTimer(this);
    // Each start() begins the wait anew, so a burst of typing gives one save: changes at 0, 1.5
    // and 3 seconds are written at 5.
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(2000);
    connect(m_saveTimer, &QTimer::timeout, this, [this] { saveOrTell(); });
    // Connected after the file was read, so loading does not start the timer.
    connect(m_form->textEdit->document(), &QTextDocument::contentsChanged, m_saveTimer,
            qOverload<>(&QTimer::start));
}

FOLScratchPad::~FOLScratchPad()
{
    // Keeps application events away from eventFilter(), which uses m_form, before the members go.
    // The application object may be gone already, hence the test.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // The form still exists here, as members are destroyed after this body. A failure now is only
    // logged; no box is shown.
    save();
}

QString FOLScratchPad::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/ScratchPad.rtf");
}

// The pad shows what could be read, as a project's document does; the file
// itself is copied aside before anything may replace it, and the writer is
// told where the copy lies once the pad shows.
void FOLScratchPad::keepDamagedFile()
{
    const QString path = QDir::toNativeSeparators(filePath());
    QString kept;
    // Counts as kept only when the copy succeeded and its name is known. Otherwise save() refuses
    // for the rest of this pad's life, because the file is then the sole record of the damaged
    // text.
    m_unreadable = !FOLSaveFile::keepDamagedCopy(filePath(), &kept) || kept.isEmpty();
    qWarning("The scratch pad's file %s could not be read whole", qPrintable(path));
    m_damagedNotice =
        m_unreadable
            ? tr("The scratch pad's file %1 could not be read whole, and it could not be kept aside. The pad "
                 "shows what could be read; the file is not replaced.")
                  .arg(path)
            : tr("The scratch pad's file %1 could not be read whole. It was kept as %2; the pad shows what "
                 "could be read, and what you write in it now is saved in its place.")
                  .arg(path, QDir::toNativeSeparators(kept));
}

bool FOLScratchPad::save(QString *reason)
{
    // Whoever asked for this save, the pending timed one is no longer needed.
    m_saveTimer->stop();
    QTextDocument *document = m_form->textEdit->document();
    if (!document->isModified())
        return true;
    const QString path = filePath();
    // Each failure leaves the document marked as changed, so the next edit, hiding or quitting
    // tries again.
    const auto fail = [reason](const QString &why) {
        qWarning("Could not write the scratch pad: %s", qPrintable(why));
        if (reason)
            *reason = why;
        return false;
    };
    if (m_unreadable)
        return fail(tr("%1: it could not be read whole and could not be kept aside, so it is not replaced")
                        .arg(path));
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(tr("%1: its folder could not be made").arg(path));
    FOLSaveFile file(path, FOLSaveFile::WriteThroughLink);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.failure());
    RTFDocumentWriter writer(&file);
    // The commit is reached only after a complete write, so a half-written text does not take the
    // file's place.
    if (!writer.write(document) || !file.commit()) {
        // The reason is fetched before the writing is cancelled. A failed commit may have closed
        // the file already, hence the test that follows.
        const QString why = file.failure();
        if (file.isOpen())
            file.cancelWriting();
        return fail(why);
    }
    // Only after the commit, or a failed write would pass for a saved one.
    document->setModified(false);
    m_failureTold = false;
    return true;
}

bool FOLScratchPad::saveOrTell(bool evenIfTold)
{
    QString reason;
    if (save(&reason))
        return true;
    if (!m_failureTold || evenIfTold) {
        // Set before the box opens, so that a timed save failing while the box is up stays silent.
        m_failureTold = true;
        // A hidden pad is not used as the parent of the box.
        FOLMessageBox::couldNotSave(isVisible() ? this : nullptr, FOLMessageBox::File, filePath(), {reason},
                                    QMessageBox::Ok);
    }
    return false;
}

QTextEdit *FOLScratchPad::textEdit() const
{
    return m_form->textEdit;
}

QPushButton *FOLScratchPad::sendToButton() const
{
    return m_form->sendToButton;
}

QCheckBox *FOLScratchPad::selectionOnlyBox() const
{
    return m_form->checkBox;
}

// Sending to projects --------------------------------------------------------------

void FOLScratchPad::updateMenuActions()
{
    for (QAction *action : {m_appendAction, m_copyAction}) {
        // No submenu exists the first time. Later ones are deleted once control is back in the
        // event loop, not in the middle of the signal that led here.
        if (QMenu *old = action->menu())
            old->deleteLater();
    }
    // The keys point to menus that are about to be deleted, so they must not outlive them.
    m_appendMap.clear();
    m_copyMap.clear();

    QMenu *sendTo = m_form->sendToButton->menu();
    auto *appendMenu = new QMenu(sendTo);
    auto *copyMenu = new QMenu(sendTo);
    const FOLMainWindowHost *host = FOLMainWindowHost::instance();
    const QList<FOLMainWindow *> windows = host ? host->mainWindows() : QList<FOLMainWindow *>();
    for (FOLMainWindow *window : windows) {
        FOLProjectModel *model = window->projectModel();
        if (!model)
            continue;
        // Each project gets two item menus, one for each slot, since an entry's slot and map
        // decide what is done with the text.
        const struct
        {
            QMenu *menu;
            QMap<QMenu *, QString> *map;
            const char *slot;
        } targets[] = {{appendMenu, &m_appendMap, SLOT(appendToDocument())},
                       {copyMenu, &m_copyMap, SLOT(copyAsChild())}};
        for (const auto &target : targets) {
            FOLActionMenu *items = itemMenu(target.menu, model->rootIndex(), this, target.slot);
            items->setTitle(menuText(model->projectName()));
            // The project's path is recorded rather than its model, so a project closed in the
            // meantime is simply not found in targetOf().
            target.map->insert(items, model->path());
            target.menu->addMenu(items);
        }
    }
    // An action does not own its menu; the send-to menu is the parent of both.
    m_appendAction->setMenu(appendMenu);
    m_copyAction->setMenu(copyMenu);
}

FOLProjectModel *FOLScratchPad::targetOf(const QMap<QMenu *, QString> &map, QModelIndex *item) const
{
    // Null when the slot was called directly instead of by an action. The item is left untouched
    // on this and the other early returns.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return nullptr;
    QObject *menu = action->parent();
    // Entries may lie several submenus deep, so the climb goes on until a recorded project menu is
    // met. A parent that is no menu casts to null, which is not in the map, and is passed over.
    while (menu && !map.contains(qobject_cast<QMenu *>(menu)))
        menu = menu->parent();
    if (!menu)
        return nullptr;
    const FOLMainWindowHost *host = FOLMainWindowHost::instance();
    FOLMainWindow *window =
        host ? host->mainWindowForProject(map.value(static_cast<QMenu *>(menu))) : nullptr;
    FOLProjectModel *model = window ? window->projectModel() : nullptr;
    if (!model)
        return nullptr;
    bool ok = false;
    // The action's data holds the item's identity. Data that is no number, or an item that no
    // longer exists, gives an invalid index and so a null model: callers need to test the model
    // alone.
    const int ID = action->data().toInt(&ok);
    *item = ok ? model->indexForIdentity(ID) : QModelIndex();
    return item->isValid() ? model : nullptr;
}

namespace {

// Adds the text at the document's end as paragraphs of their own, in the
// document's own format (that of its last paragraph), not glued onto its last
// sentence in the pad's font. The writer's emphasis (bold, italic, underline,
// strike-through) comes along; the pad's font, size and colours do not.
void appendAsParagraphs(QTextDocument *document, const FOLTextMimeData &text)
{
    // The text first goes into a document of its own, where its runs can be read one by one and
    // given new formats.
    QTextDocument sent;
    QTextCursor into(&sent);
    text.insertInto(into);

    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const QTextBlock last = cursor.block();
    QTextCursor first(last);
    // A block's length counts its separator, so an empty paragraph has length 1 and "abc" has 4.
    // charFormat() describes the character before the cursor, so one step forward is needed to get
    // the format of the first character.
    if (last.length() > 1)
        first.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat base = first.charFormat();
    const QTextBlockFormat paragraph = last.blockFormat();

    // Groups all insertions into one undo step; the loops below have no way out that would skip
    // endEditBlock().
    cursor.beginEditBlock();
    // An empty document takes the first paragraph in the block it already has. Two paragraphs sent
    // to a document holding one line make three blocks; sent to an empty one they make two, with
    // no blank line on top.
    bool startsParagraph = !document->isEmpty();
    for (QTextBlock block = sent.begin(); block.isValid(); block = block.next()) {
        if (startsParagraph)
            cursor.insertBlock(paragraph, base);
        startsParagraph = true;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment run = it.fragment();
            if (!run.isValid())
                continue;
            const QTextCharFormat from = run.charFormat();
            if (from.isImageFormat()) {
                const QTextImageFormat picture = from.toImageFormat();
                const QUrl name(picture.name());
                // The picture's format carries only its name, so the image data must be handed to
                // the target document under the same name.
                document->addResource(QTextDocument::ImageResource, name,
                                      sent.resource(QTextDocument::ImageResource, name));
                cursor.insertImage(picture);
                continue;
            }
            // Each run starts from the target's format and takes over only what it sets itself. A
            // run without a weight of its own stays bold in a bold paragraph; one set to normal
            // weight becomes normal there.
            QTextCharFormat format = base;
            if (from.hasProperty(QTextFormat::FontWeight))
                format.setFontWeight(from.fontWeight());
            if (from.hasProperty(QTextFormat::FontItalic))
                format.setFontItalic(from.fontItalic());
            if (from.hasProperty(QTextFormat::TextUnderlineStyle) ||
                from.hasProperty(QTextFormat::FontUnderline))
                format.setFontUnderline(from.fontUnderline());
            if (from.hasProperty(QTextFormat::FontStrikeOut))
                format.setFontStrikeOut(from.fontStrikeOut());
            cursor.insertText(run.text(), format);
        }
    }
    cursor.endEditBlock();
}

} // namespace

std::unique_ptr<FOLTextMimeData> FOLScratchPad::sentText() const
{
    const QTextCursor cursor = m_form->textEdit->textCursor();
    // A ticked box without a selection sends the whole text.
    if (m_form->checkBox->isChecked() && cursor.hasSelection()) {
        QTextCursor start(cursor);
        // The cursor itself may stand at either end of the selection, depending on which way it
        // was made, so its start is looked up.
        start.setPosition(cursor.selectionStart());
        return std::unique_ptr<FOLTextMimeData>(FOLTextMimeData::fromSelection(cursor, start.atBlockStart()));
    }
    // A separate cursor selects everything, which leaves the selection seen in the editor as it
    // is.
    QTextCursor whole(m_form->textEdit->document());
    whole.select(QTextCursor::Document);
    return std::unique_ptr<FOLTextMimeData>(FOLTextMimeData::fromSelection(whole, true));
}

void FOLScratchPad::appendToDocument()
{
    QModelIndex item;
    FOLProjectModel *model = targetOf(m_appendMap, &item);
    if (!model)
        return;
    FOLTextDocument *document = model->textDocument(item);
    if (!document)
        return;
    // Tested before anything is inserted, so a document whose text could not be read gains
    // nothing.
    if (const QString unreadable = FOLProjectModel::unreadableDocumentText(document); !unreadable.isEmpty()) {
        // The pad keeps its text: nothing was sent.
        model->releaseDocument(document);
        FOLMessageBox::notify(QMessageBox::Warning, this, tr("Could Not Append"), unreadable);
        return;
    }
    appendAsParagraphs(document, *sentText());
    // A document obtained from textDocument() is given back on each path, and only after its last
    // use.
    model->releaseDocument(document);
}

void FOLScratchPad::copyAsChild()
{
    QModelIndex parent;
    FOLProjectModel *model = targetOf(m_copyMap, &parent);
    if (!model)
        return;
    // The row equals the present number of children, so the new document comes last: with three
    // children it gets row 3.
    const int row = model->rowCount(parent);
    if (!model->insertRows(row, 1, parent))
        return;
    FOLTextDocument *document = model->textDocument(model->index(row, 0, parent));
    if (!document)
        return;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // Inserted directly, without the reformatting of appendAsParagraphs(): a new document has no
    // style of its own to match.
    sentText()->insertInto(cursor);
    model->releaseDocument(document);
}

void FOLScratchPad::updateCheckBox()
{
    const bool selection = m_form->textEdit->textCursor().hasSelection();
    m_form->checkBox->setEnabled(selection);
    // The tick goes with the selection, so selecting again later does not silently limit what is
    // sent.
    if (!selection)
        m_form->checkBox->setChecked(false);
}

// Events -------------------------------------------------------------------------

void FOLScratchPad::setOpacity(qreal opacity)
{
    setWindowOpacity(opacity);
}

bool FOLScratchPad::eventFilter(QObject *watched, QEvent *event)
{
    // True for the editor and its viewport alike; both have this filter.
    const bool inEditor = watched == m_form->textEdit || watched == m_form->textEdit->viewport();
    switch (event->type()) {
    case QEvent::ApplicationActivate:
        // The filter sees the events of other objects too; only the application's own say whether
        // it is active.
        if (watched == qApp) {
            m_applicationActive = true;
            setOpacity(1.0);
        }
        break;
    case QEvent::ApplicationDeactivate:
        if (watched == qApp) {
            m_applicationActive = false;
            setOpacity(0.5);
        }
        break;
    case QEvent::DragEnter:
        // A drag from another program may arrive while this one is inactive, so the pad turns
        // opaque for as long as the drag is over it.
        if (inEditor)
            setOpacity(1.0);
        break;
    case QEvent::DragLeave:
        // Goes back to what the application's state calls for, as the drag may have ended
        // elsewhere.
        if (inEditor)
            setOpacity(m_applicationActive ? 1.0 : 0.5);
        break;
    case QEvent::Drop:
        if (inEditor) {
            // Brings the pad forward for typing after the drop.
            activateWindow();
            setOpacity(1.0);
        }
        break;
    default:
        break;
    }
    // Events are only watched, never consumed, so the editor still receives the drop itself.
    return false;
}

void FOLScratchPad::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Renews only the texts of the form. The two actions were made in the constructor and are
        // renamed by hand.
        m_form->retranslateUi(this);
        m_copyAction->setText(tr("Copy Document To"));
        m_appendAction->setText(tr("Append Text To"));
    }
    QWidget::changeEvent(event);
}

void FOLScratchPad::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_damagedNotice.isEmpty())
        return;
    // Once the pad is on the screen, so that the writer sees what it speaks of.
    QTimer::singleShot(0, this, [this, text = m_damagedNotice] {
        FOLMessageBox::notify(QMessageBox::Warning, this, tr("Damaged File Kept"), text);
    });
    // The pending call holds its own copy of the text, so the notice can be cleared now and
    // showing the pad again does not repeat it.
    m_damagedNotice.clear();
}

void FOLScratchPad::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Put away, its text should be safe: a failure told before is told again.
    saveOrTell(true);
}
