/*
 * Adjusts menus, menu bars, pane selectors, dialogs and main windows from outside, through an
 * event filter that acts when they are polished or shown. eventFilter() picks the helper by the
 * type of the object and lets the event go on to it. The same widget can pass many times, so texts
 * and visibility are set only where they differ, and a window's binder is expanded just once.
 * Nothing is undone here: what was hidden stays hidden until other code shows it, and is hidden
 * again at the next pass.
 */
#include "folearlierdressing.h"

#include "folapplicationactions.h"
#include "folmainwindowhost.h"
#include "folselector.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

#include <algorithm>

FOLEarlierDressing::FOLEarlierDressing(QObject *parent) : QObject(parent) {}

// Reads from left to right and takes ampersands in pairs: "&&&File" gives "&&File", the first two
// kept as a pair and the third dropped as a marker. A lone "&" at the end is dropped too. Running
// the result through again changes nothing, which lets the same action be dressed repeatedly.
QString FOLEarlierDressing::withoutMnemonics(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            plain.append(text.at(i));
            continue;
        }
        // "&&" shows one ampersand and must stay escaped.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            plain.append(QLatin1String("&&"));
            ++i;
        }
    }
    return plain;
}

bool FOLEarlierDressing::isUntitledDialog(const QWidget *dialog)
{
    static const char *const classes[] = {
        "FOLImportWebPageDialog", "FOLScriptSettings",      "FOLTargetSettings",    "FOLTemplateInfoDialog",
        "FOLSnapshotsDialog",     "FOLSnapshotTitleDialog", "FOLProjectStatistics", "FOLTextStatistics",
    };
    // A null pointer fails this cast as well, so the class name below is never asked of one.
    if (!qobject_cast<const QDialog *>(dialog))
        return false;
    const char *name = dialog->metaObject()->className();
    for (const char *each : classes) {
        // Compares the exact class name, so a subclass of a listed dialog does not match, whereas
        // inherits() in headingPicture() accepts subclasses.
        if (qstrcmp(name, each) == 0)
            return true;
    }
    return false;
}

QString FOLEarlierDressing::headingPicture(const QWidget *dialog)
{
    if (!dialog)
        return QString();
    if (dialog->inherits("FOLLabelStatusDialog"))
        return QStringLiteral(":/WindowIcons/LabelAndStatus");
    if (dialog->inherits("FOLSnapshotsDialog"))
        return QStringLiteral(":/WindowIcons/Snapshots");
    return QString();
}

bool FOLEarlierDressing::isMissingCommand(const QAction *action)
{
    static const char *const names[] = {
        "moveUpAction",      "moveDownAction",           "moveLeftAction",
        "moveRightAction",   "showLabelIndicatorAction", "showStatusStampAction",
        "elementsMenuAction"};
    // The object name must match exactly, including case; an action without a name is kept. The
    // action itself must not be null.
    const QString name = action->objectName();
    if (name.isEmpty())
        return false;
    for (const char *each : names) {
        if (name == QLatin1String(each))
            return true;
    }
    return false;
}

void FOLEarlierDressing::dressActions(const QList<QAction *> &actions, bool deep)
{
    for (QAction *action : actions) {
        if (isMissingCommand(action)) {
            // An invisible action takes no shortcut, and stays off when enabled.
            if (action->isVisible())
                action->setVisible(false);
            // Leaves out the submenu as well: the texts and entries below a hidden command stay as
            // they were.
            continue;
        }
        const QString text = action->text();
        const QString plain = withoutMnemonics(text);
        if (plain != text)
            action->setText(plain);
        QMenu *menu = action->menu();
        if (!menu)
            continue;
        const QString title = withoutMnemonics(menu->title());
        if (title != menu->title())
            menu->setTitle(title);
        // Submenus are dressed before the test below, so that it sees what was just hidden in
        // them. When a single menu opens, deep is false and each submenu is dressed at its own
        // show event instead.
        if (deep)
            dressActions(menu->actions(), true);
        const QList<QAction *> entries = menu->actions();
        // Separators do not count: a submenu of one separator and moveUpAction is empty once that
        // action is hidden. A submenu with no entries at all is not treated as empty, so one that
        // is filled only on opening can still be reached.
        const bool empty =
            !entries.isEmpty() && std::none_of(entries.begin(), entries.end(), [](QAction *entry) {
                return !entry->isSeparator() && entry->isVisible();
            });
        if (empty && action->isVisible())
            action->setVisible(false);
    }
}

void FOLEarlierDressing::hideMissingHelp()
{
    FOLMainWindowHost *host = FOLMainWindowHost::instance();
    FOLApplicationActions *actions = host ? host->applicationActions() : nullptr;
    if (!actions)
        return;
    for (QAction *action :
         {actions->aboutAction(), actions->reportBugAction(), actions->videoTutorialAction()}) {
        // An entry that is already hidden is passed over, and its enabled state is left alone.
        if (action && action->isVisible()) {
            action->setVisible(false);
            action->setEnabled(false);
        }
    }
}

void FOLEarlierDressing::addPaneShortcuts(FOLSelector *selector)
{
    QKeySequence first, second;
    // The nearest enclosing pane of either kind decides the pair of keys. A selector outside both
    // leaves the sequences empty and gets no shortcuts.
    for (QWidget *up = selector->parentWidget(); up; up = up->parentWidget()) {
        if (up->inherits("FOLInspectorNotes")) {
            first = QKeySequence(tr("Alt+Ctrl+6", "Document Notes"));
            second = QKeySequence(tr("Meta+Ctrl+6", "Project Notes"));
            break;
        }
        if (up->inherits("FOLInspectorReferences")) {
            first = QKeySequence(tr("Alt+Ctrl+7", "Document References"));
            second = QKeySequence(tr("Meta+Ctrl+7", "Project References"));
            break;
        }
    }
    QAction *document = selector->actionAt(0);
    QAction *project = selector->actionAt(1);
    // A shortcut already on the first choice ends the work, so later passes do not set the pair
    // again.
    if (first.isEmpty() || !document || !project || !document->shortcut().isEmpty())
        return;
    document->setShortcut(first);
    project->setShortcut(second);
}

void FOLEarlierDressing::expandBinder(QWidget *window)
{
    // Once, as the window first shows: later the writer folds what he likes.
    if (window->property("earlierBinderExpanded").toBool())
        return;
    // Marked before the search, so a window in which no tree is found yet is not tried again
    // either.
    window->setProperty("earlierBinderExpanded", true);
    for (QTreeView *tree : window->findChildren<QTreeView *>()) {
        // Walks up from each tree to the window; trees without a FOLBinder on the way keep their
        // state.
        for (QWidget *up = tree->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (up->inherits("FOLBinder")) {
                tree->expandAll();
                break;
            }
        }
    }
}

bool FOLEarlierDressing::eventFilter(QObject *object, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Polish reaches a widget before it is first displayed, Show each time it appears, when its
    // actions may have changed since.
    if (type != QEvent::Show && type != QEvent::Polish)
        return false;
    if (auto *menu = qobject_cast<QMenu *>(object)) {
        dressActions(menu->actions(), false);
    } else if (auto *selector = qobject_cast<FOLSelector *>(object)) {
        addPaneShortcuts(selector);
    } else if (auto *bar = qobject_cast<QMenuBar *>(object)) {
        // Goes before dressActions(), which can then hide a menu that these entries leave empty.
        hideMissingHelp();
        dressActions(bar->actions(), true);
    } else if (type == QEvent::Show && object->inherits("FOLMainWindow")) {
        expandBinder(static_cast<QWidget *>(object));
    } else if (type == QEvent::Show && qobject_cast<QDialog *>(object)) {
        auto *dialog = static_cast<QDialog *>(object);
        if (isUntitledDialog(dialog))
            dialog->setWindowTitle(QStringLiteral("Dialog"));
        const QString picture = headingPicture(dialog);
        auto *heading = dialog->findChild<QLabel *>(QStringLiteral("iconLabel"));
        if (!picture.isEmpty() && heading) {
            // A picture that cannot be loaded leaves the heading as it is. Scaling keeps the
            // proportions: a 64 by 64 picture in a label of 32 by 48 becomes 32 by 32.
            const QPixmap pixmap(picture);
            if (!pixmap.isNull())
                heading->setPixmap(
                    pixmap.scaled(heading->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    // The event is not consumed, so the widget still handles it itself.
    return false;
}
