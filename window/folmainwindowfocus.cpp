// The project window follows the keyboard focus: the edit actions act on the
// focused widget, the format actions and the table panel on the focused rich
// text editor, and the menus' item commands on the focused view's selection.

#include "folmainwindow.h"

#include "folbinder.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folformatactions.h"
#include "folinspector.h"
#include "folprojectactions.h"
#include "folselection.h"
#include "foltableproperties.h"
#include "foltextedit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>

namespace {

// Whether the widget lies in the container. A pop-up (a menu, a completion
// list) counts as lying where the widget it belongs to does; any other window
// on the way, a dialog or a tool window of the container's window, does not.
bool liesIn(const QWidget *container, const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == container)
            return true;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return false;
    }
    return false;
}

// Whether the widget belongs to the window, also in a window of its own that
// the window owns (the keywords panel, a pop-up editor); not in a dialog,
// whose edits count only once it is accepted.
bool ownedBy(const QWidget *owner, const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == owner)
            return true;
        if (qobject_cast<const QDialog *>(w))
            return false;
    }
    return false;
}

// Whether the widget is, or lies in, the editor an item view has open on one
// of its items (a title on a card, a synopsis, an outliner cell, a reference
// in its pop-up): such an editor lies on the view's viewport.
bool isItemEditor(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !qobject_cast<const QAbstractItemView *>(w); w = w->parentWidget()) {
        const QWidget *viewport = w->parentWidget();
        const auto *view =
            viewport ? qobject_cast<const QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (view && view->viewport() == viewport)
            return true;
    }
    return false;
}

} // namespace

void FOLMainWindow::updateFormatActionsTextEdit(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    // Focus changes in other windows, the find dialog, the keywords window
    // and the full-screen window included, leave this window as it is.
    if (!now || !liesIn(this, now))
        return;
    // A menu opened from the keyboard gives the menu bar the focus until it
    // closes. Its commands are for the widget the writer was working in, so
    // everything stays bound to that.
    if (qobject_cast<QMenuBar *>(now))
        return;
    // So does a pop-up: a context menu walked with the arrow keys takes the
    // focus, and its Copy or Move is still for the text or the tree it opened on.
    if (now->window()->windowType() == Qt::Popup)
        return;

    if (m_projectActions) {
        const bool tree = now->inherits("QTreeView");
        for (QAction *move : {m_projectActions->moveUpAction(), m_projectActions->moveDownAction(),
                              m_projectActions->moveLeftAction(), m_projectActions->moveRightAction()})
            move->setEnabled(tree);
    }
    if (m_formatActions)
        m_formatActions->retargetFocusActions(now);

    // Tool bar widgets such as the search field keep the editor bound and the
    // menu selection where it was.
    const bool workArea = liesIn(m_inspector, now) || liesIn(m_binder, now) || liesIn(m_splitEditor, now);
    if (!workArea)
        return;

    auto *editor = qobject_cast<FOLTextEdit *>(now);
    if (m_formatActions) {
        // One connection per editor, so that a table change is reported once.
        if (FOLTextEdit *bound = m_formatActions->textEdit()) {
            disconnect(bound, &FOLTextEdit::currentTableFormatChanged, this,
                       &FOLMainWindow::updateTableSettings);
            if (m_tableProperties)
                disconnect(m_tableProperties, &FOLTableProperties::mergeCells, bound,
                           &FOLTextEdit::mergeTableCells);
        }
        m_formatActions->setTextEdit(editor);
        const bool bound = m_formatActions->textEdit() != nullptr;
        followEditorTakesChanges();
        m_formatToolBar->setEnabled(bound);
        if (bound) {
            connect(editor, &FOLTextEdit::currentTableFormatChanged, this,
                    &FOLMainWindow::updateTableSettings);
            if (m_tableProperties)
                connect(m_tableProperties, &FOLTableProperties::mergeCells, editor,
                        &FOLTextEdit::mergeTableCells);
        }
        showTableOf(m_formatActions->textEdit());
    }

    if (m_menuSelection) {
        if (liesIn(m_firstPane, now))
            m_menuSelection->setSelectionModel(m_firstPane->selectionModel(), m_firstPane);
        else if (liesIn(m_secondPane, now))
            m_menuSelection->setSelectionModel(m_secondPane->selectionModel(), m_secondPane);
        else
            m_menuSelection->setSelectionModel(binderSelectionModel());
    }
}

void FOLMainWindow::updateTableSettings(const QTextTable *table, int row, int column)
{
    if (m_tableProperties)
        m_tableProperties->setTable(table, row, column);
}

QItemSelectionModel *FOLMainWindow::binderSelectionModel() const
{
    return m_binder->currentSelectionModel();
}

void FOLMainWindow::followOpenEdit(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    if (!now || !m_projectModel || !ownedBy(this, now))
        return;
    const bool titleField = (m_firstPane && now == m_firstPane->titleField()) ||
                            (m_secondPane && now == m_secondPane->titleField());
    if (!titleField && !isItemEditor(now))
        return;
    // Only what the writer does: an editor is filled before it takes the
    // keyboard, and once.
    if (auto *line = qobject_cast<QLineEdit *>(now))
        connect(line, &QLineEdit::textEdited, this, &FOLMainWindow::openEditChanged, Qt::UniqueConnection);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(now))
        connect(plain, &QPlainTextEdit::textChanged, this, &FOLMainWindow::openEditChanged,
                Qt::UniqueConnection);
    else if (auto *choice = qobject_cast<QComboBox *>(now))
        connect(choice, QOverload<int>::of(&QComboBox::activated), this, &FOLMainWindow::openEditChanged,
                Qt::UniqueConnection);
    else if (auto *number = qobject_cast<QSpinBox *>(now))
        connect(number, QOverload<int>::of(&QSpinBox::valueChanged), this, &FOLMainWindow::openEditChanged,
                Qt::UniqueConnection);
}

void FOLMainWindow::openEditChanged()
{
    if (m_projectModel)
        m_projectModel->openEditChanged();
}
