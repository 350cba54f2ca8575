#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "folbinder.h"
#include "foldocument.h"
#include "foleditor.h"
#include "foleditormenus.h"
#include "foleditorpane.h"
#include "folfocusaction.h"
#include "folformatactions.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folmultitextedit.h"
#include "foloptions.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folscreen.h"
#include "foltestwindowhost.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

// How long a state may take to arrive on a busy machine.
const int Deadline = 60000;

// Takes the shortcut events of the actions it watches and keeps them from
// running: the test only asks which action a key reaches.
class ShortcutCatcher : public QObject
{
public:
    QList<QAction *> reached;
    QList<QAction *> ambiguous;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto *action = qobject_cast<QAction *>(object);
        if (static_cast<QShortcutEvent *>(event)->isAmbiguous())
            ambiguous << action;
        else
            reached << action;
        return true;
    }
};

// The keys a writer presses on a US keyboard for a shortcut, in xdotool's names.
QString keysFor(const QKeySequence &shortcut)
{
    const int combination = shortcut[0];
    const int key = combination & ~int(Qt::KeyboardModifierMask);
    bool shift = combination & Qt::ShiftModifier;
    QString name;
    static const QHash<QChar, QString> plain = {
        {'\'', "apostrophe"}, {'=', "equal"},     {'-', "minus"},        {'/', "slash"},
        {',', "comma"},       {'.', "period"},    {';', "semicolon"},    {'[', "bracketleft"},
        {']', "bracketright"}, {'\\', "backslash"}, {'`', "grave"}};
    static const QHash<QChar, QString> shifted = {
        {'"', "apostrophe"}, {'+', "equal"},        {'_', "minus"},         {'?', "slash"},
        {'<', "comma"},      {'>', "period"},       {':', "semicolon"},     {'{', "bracketleft"},
        {'}', "bracketright"}, {'|', "backslash"},  {'~', "grave"},         {'!', "1"},
        {'@', "2"},          {'#', "3"},            {'$', "4"},             {'%', "5"},
        {'^', "6"},          {'&', "7"},            {'*', "8"},             {'(', "9"},
        {')', "0"}};
    static const QHash<int, QString> special = {
        {Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"},     {Qt::Key_Left, "Left"},
        {Qt::Key_Right, "Right"},   {Qt::Key_Delete, "Delete"}, {Qt::Key_Backspace, "BackSpace"},
        {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "KP_Enter"}, {Qt::Key_Tab, "Tab"},
        {Qt::Key_Escape, "Escape"}, {Qt::Key_Home, "Home"},     {Qt::Key_End, "End"},
        {Qt::Key_PageUp, "Prior"},  {Qt::Key_PageDown, "Next"}, {Qt::Key_Insert, "Insert"},
        {Qt::Key_Space, "space"}};
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        name = QChar(key).toLower();
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        name = QChar(key);
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    } else if (special.contains(key)) {
        name = special.value(key);
    } else if (plain.contains(QChar(key))) {
        name = plain.value(QChar(key));
    } else if (shifted.contains(QChar(key))) {
        name = shifted.value(QChar(key));
        shift = true;
    } else {
        return QString();
    }
    QStringList keys;
    if (combination & Qt::ControlModifier)
        keys << QStringLiteral("ctrl");
    if (combination & Qt::AltModifier)
        keys << QStringLiteral("alt");
    if (combination & Qt::MetaModifier)
        keys << QStringLiteral("super");
    if (shift)
        keys << QStringLiteral("shift");
    keys << name;
    return keys.join(QLatin1Char('+'));
}

void collectActions(const QList<QAction *> &actions, QList<QAction *> *into)
{
    for (QAction *action : actions) {
        if (action->isSeparator() || into->contains(action))
            continue;
        into->append(action);
        if (action->menu())
            collectActions(action->menu()->actions(), into);
    }
}

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

// Editing in a project window on a real X screen, with the keyboard and the
// mouse as a writer uses them: every shortcut the menus show, menus opened
// from the keyboard, the View menu's toggles while the binder has the focus,
// and two panes side by side.
class tst_EditingOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyMenuShortcutReachesItsAction();
    void menusFromTheKeyboardActOnTheFocusedView();
    void viewTogglesWorkWhileTheBinderHasTheFocus();
    void aContextMenuWalkedWithKeysActsOnItsText();
    void undoAfterANewMarginTakesBackTheTyping();
    void panesSideBySideWrapAtTheirOwnWidth_data();
    void panesSideBySideWrapAtTheirOwnWidth();
    void aFolderAsOneTextScrollsOnlyDownwards_data();
    void aFolderAsOneTextScrollsOnlyDownwards();

private:
    FOLMainWindow *openWindow();
    QModelIndex item(int row) const;
    QMenu *openMenu(const QString &keys, const QString &objectName);

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<FOLTestWindowHost> m_host;
    QPointer<FOLMainWindow> m_window;
    int m_projects = 0;
};

void tst_EditingOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    m_host = std::make_unique<FOLTestWindowHost>();
    FOLActionSetService::install(&m_actionSets);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_EditingOnScreen::init()
{
    FOLMainWindowHost::install(m_host.get());
}

void tst_EditingOnScreen::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    for (FOLMainWindow *window : m_host->windows)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
}

// A project of two texts with a few long paragraphs each; both panes start on the first.
FOLMainWindow *tst_EditingOnScreen::openWindow()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel%1.folia").arg(++m_projects));
    FOLProjectModel *model = m_format.openProjectFolder(path, QString(), nullptr);
    if (!model)
        return nullptr;
    const QModelIndex draft = model->draftFolderIndex();
    model->insertRows(1, 1, draft);
    const QString line = QStringLiteral("The storm came in from the sea and the harbour lights went out one "
                                        "by one while the fishermen pulled their boats up the shingle. ");
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = model->index(row, 0, draft);
        model->setTitle(index, row == 0 ? QStringLiteral("Storm") : QStringLiteral("Harbour"));
        FOLTextDocument *document = model->textDocument(index);
        if (!document)
            return nullptr;
        QTextCursor cursor(document);
        for (int paragraph = 0; paragraph < 4; ++paragraph) {
            cursor.insertText(line + line);
            cursor.insertBlock();
        }
        document->clearUndoRedoStacks();
        model->releaseDocument(document);
    }
    const int first = model->identity(model->index(0, 0, draft));
    model->projectSettings()->setIntList(FOLSettings::FirstEditorSource, {first});
    model->projectSettings()->setIntList(FOLSettings::SecondEditorSource, {first});
    m_window = new FOLMainWindow(model);
    m_window->resize(1200, 900);
    if (!FOLScreen::showWindow(m_window, QPoint(20, 20)))
        return nullptr;
    return m_window;
}

QModelIndex tst_EditingOnScreen::item(int row) const
{
    FOLProjectModel *model = m_window->projectModel();
    return model->index(row, 0, model->draftFolderIndex());
}

QMenu *tst_EditingOnScreen::openMenu(const QString &keys, const QString &objectName)
{
    if (!FOLScreen::key(keys))
        return nullptr;
    auto *menu = m_window->menuBar()->findChild<QMenu *>(objectName);
    const bool open = QTest::qWaitFor(
        [&] { return menu && menu->isVisible() && QApplication::activePopupWidget() == menu; }, Deadline);
    if (!open)
        qWarning("The menu %s did not open; the open pop-up is %s.", qPrintable(objectName),
                 QApplication::activePopupWidget()
                     ? qPrintable(QApplication::activePopupWidget()->objectName())
                     : "none");
    return open ? menu : nullptr;
}

void tst_EditingOnScreen::everyMenuShortcutReachesItsAction()
{
    FOLMainWindow *window = openWindow();
    QVERIFY(window);
    // A widget that takes no key for itself: an editor or a list would act on
    // Copy or Select All before the menus saw them.
    auto *neutral = new QWidget(window->statusBar());
    neutral->setFocusPolicy(Qt::StrongFocus);
    neutral->setFixedSize(4, 4);
    neutral->show();
    neutral->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(neutral->hasFocus(), Deadline);

    QList<QAction *> actions;
    collectActions(window->menuBar()->actions(), &actions);
    ShortcutCatcher catcher;
    QList<QAction *> withShortcut;
    for (QAction *action : qAsConst(actions)) {
        if (action->shortcut().isEmpty())
            continue;
        // Each action answers here whatever its state: the catcher keeps it from running. The
        // window enables and disables actions as its selection's summary is refreshed, which may
        // come at any time during the loop, so they are kept enabled until the test ends.
        action->setEnabled(true);
        connect(action, &QAction::changed, &catcher, [action] {
            if (!action->isEnabled())
                action->setEnabled(true);
        });
        action->installEventFilter(&catcher);
        withShortcut << action;
    }
    QVERIFY2(withShortcut.size() > 30, qPrintable(QString::number(withShortcut.size())));

    // A key of no menu, pressed after each shortcut: X hands the keys over in order, so once it
    // arrived the shortcut before it has had its chance.
    QAction marker(window);
    marker.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Shift+F12")));
    window->addAction(&marker);
    marker.installEventFilter(&catcher);

    QStringList failures;
    for (QAction *action : qAsConst(withShortcut)) {
        // The shortcut as the menu shows it.
        const QKeySequence shown = action->shortcut();
        const QString keys = keysFor(shown);
        const QString name = action->text().remove(QLatin1Char('&')) + QStringLiteral(" (") +
                             shown.toString(QKeySequence::NativeText) + QLatin1Char(')');
        if (keys.isEmpty()) {
            failures << name + QStringLiteral(": no key to press");
            continue;
        }
        catcher.reached.clear();
        catcher.ambiguous.clear();
        QVERIFY(FOLScreen::key(keys));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+alt+shift+F12")));
        QTRY_VERIFY2_WITH_TIMEOUT(catcher.reached.contains(&marker), qPrintable(name), Deadline);
        catcher.reached.removeAll(&marker);
        if (!catcher.ambiguous.isEmpty())
            failures << name + QStringLiteral(": more than one action has it");
        else if (catcher.reached != QList<QAction *>{action}) {
            QStringList reached;
            for (const QAction *other : qAsConst(catcher.reached))
                reached << other->objectName();
            failures << name + QStringLiteral(": did not fire (reached: %1)")
                                   .arg(reached.join(QStringLiteral(", ")));
        }
        QVERIFY2(!QApplication::activePopupWidget(), qPrintable(name));
        QVERIFY2(QApplication::activeWindow() == window, qPrintable(name));
    }
    for (QAction *action : qAsConst(withShortcut)) {
        action->removeEventFilter(&catcher);
        disconnect(action, nullptr, &catcher, nullptr);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
}

void tst_EditingOnScreen::menusFromTheKeyboardActOnTheFocusedView()
{
    FOLMainWindow *window = openWindow();
    QVERIFY(window);
    FOLFormatActions *format = nullptr;
    FOLTextEdit *editor = window->firstPane()->textEdit();
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible() && editor->isEnabled(), Deadline);

    // The writer clicks into the text, goes to its end and types.
    QVERIFY(FOLScreen::click(centreOf(editor->viewport())));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Gulls")}));
    QTRY_VERIFY_WITH_TIMEOUT(editor->toPlainText().endsWith(QStringLiteral("Gulls")), Deadline);

    // Edit opened with Alt+E: its commands are for the editor.
    QMenu *edit = openMenu(QStringLiteral("alt+e"), QStringLiteral("editMenu"));
    QVERIFY(edit);
    format = window->projectModel()->formatActions();
    QVERIFY(format);
    for (QAction *action : {format->undoAction(), format->cutAction(), format->copyAction(),
                            format->pasteAction(), format->selectAllAction()})
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabWidget(window), QStringLiteral("tst_editingonscreen-editmenu"));
    // Undo chosen in it takes the typing back.
    edit->setActiveAction(format->undoAction());
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(!editor->toPlainText().contains(QStringLiteral("Gulls")), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);

    // The binder's tree, then Documents opened with Alt+D: Move acts on its selection.
    QTreeView *tree = window->binder()->treeView();
    const QRect row = tree->visualRect(tree->model()->index(0, 0, tree->rootIndex()));
    QVERIFY(FOLScreen::click(tree->viewport()->mapToGlobal(row.center())));
    QTRY_VERIFY_WITH_TIMEOUT(tree->hasFocus(), Deadline);
    FOLProjectActions *project = window->projectModel()->projectActions();
    QVERIFY(project);
    QVERIFY(project->moveDownAction()->isEnabled());
    QMenu *documents = openMenu(QStringLiteral("alt+d"), QStringLiteral("documentsMenu"));
    QVERIFY(documents);
    for (QAction *move : {project->moveUpAction(), project->moveDownAction(), project->moveLeftAction(),
                          project->moveRightAction()})
        QVERIFY2(move->isEnabled(), qPrintable(move->text()));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(!documents->isVisible(), Deadline);
}

void tst_EditingOnScreen::viewTogglesWorkWhileTheBinderHasTheFocus()
{
    FOLMainWindow *window = openWindow();
    QVERIFY(window);
    FOLTextEdit *editor = window->firstPane()->textEdit();
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible() && editor->isEnabled(), Deadline);
    QVERIFY(FOLScreen::click(centreOf(editor->viewport())));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);
    QVERIFY(!editor->showsInvisibles());
    QVERIFY(editor->ghostMode());

    // The writer moves to the binder, onto the text shown, and picks both from the View menu.
    QTreeView *tree = window->binder()->treeView();
    const QModelIndexList shown = tree->model()->match(tree->model()->index(0, 0, tree->rootIndex()),
                                                       Qt::DisplayRole, QStringLiteral("Storm"), 1,
                                                       Qt::MatchRecursive | Qt::MatchExactly);
    QCOMPARE(shown.size(), 1);
    QVERIFY(FOLScreen::click(tree->viewport()->mapToGlobal(tree->visualRect(shown.first()).center())));
    QTRY_VERIFY_WITH_TIMEOUT(tree->hasFocus(), Deadline);
    auto *format = window->projectModel()->formatActions();
    QVERIFY(format);
    const QImage before = FOLScreen::grabWidget(editor);
    for (QAction *toggle : {format->invisiblesAction(), format->ghostNotesAction()}) {
        QMenu *view = openMenu(QStringLiteral("alt+v"), QStringLiteral("viewMenu"));
        QVERIFY(view);
        QVERIFY(toggle->isEnabled());
        view->setActiveAction(toggle);
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), Deadline);
    }
    QTRY_VERIFY_WITH_TIMEOUT(editor->showsInvisibles(), Deadline);
    QVERIFY(!editor->ghostMode());
    QVERIFY(format->invisiblesAction()->isChecked());
    QVERIFY(!format->ghostNotesAction()->isChecked());
    QVERIFY(tree->hasFocus());
    // The pilcrows show in the text.
    const QImage after = FOLScreen::grabWidgetWhen(editor, [&](const QImage &shot) { return shot != before; });
    FOLScreen::save(after, QStringLiteral("tst_editingonscreen-invisibles"));
    QVERIFY(after != before);

    // Back in the text, the toggles show the editor's state and switch it back.
    QVERIFY(FOLScreen::click(centreOf(editor->viewport())));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);
    QVERIFY(format->invisiblesAction()->isChecked());
    format->invisiblesAction()->trigger();
    QVERIFY(!editor->showsInvisibles());
}

// The editor's context menu, opened with the Menu key and walked with the
// arrow keys, takes the keyboard; its edit commands still act on the text.
void tst_EditingOnScreen::aContextMenuWalkedWithKeysActsOnItsText()
{
    // The program's own entries of the menu: the edit commands among them.
    FOLEditorMenus menus;
    FOLEditorMenuService::install(&menus);
    const std::unique_ptr<FOLEditorMenus, void (*)(FOLEditorMenus *)> uninstall(
        &menus, [](FOLEditorMenus *) { FOLEditorMenuService::install(nullptr); });
    FOLMainWindow *window = openWindow();
    QVERIFY(window);
    FOLTextEdit *editor = window->firstPane()->textEdit();
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible() && editor->isEnabled(), Deadline);
    QVERIFY(FOLScreen::click(centreOf(editor->viewport())));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home shift+ctrl+Right")));
    QTRY_COMPARE_WITH_TIMEOUT(editor->textCursor().selectedText(), QStringLiteral("The "), Deadline);
    QApplication::clipboard()->clear();

    FOLFormatActions *format = window->projectModel()->formatActions();
    QVERIFY(format);
    // The menu runs a loop of its own until it closes: the walk through it is
    // driven from inside that loop, a step each time the menu has handled the last.
    int step = 0;
    QAction *first = nullptr;
    QStringList disabled;
    QDeadlineTimer deadline(Deadline);
    QTimer walk;
    walk.setInterval(20);
    connect(&walk, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (deadline.hasExpired()) {
            if (menu)
                menu->close();
            walk.stop();
            return;
        }
        if (step == 0 && menu && menu->isVisible() && menu->actions().contains(format->copyAction())) {
            // The first arrow key gives the menu the keyboard.
            first = menu->activeAction();
            step = FOLScreen::key(QStringLiteral("Down")) ? 1 : 3;
        } else if (step == 1 && menu && menu->activeAction() && menu->activeAction() != first) {
            for (QAction *action : {format->cutAction(), format->copyAction(), format->pasteAction(),
                                    format->selectAllAction()}) {
                if (!action->isEnabled())
                    disabled << action->text();
            }
            FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("context-menu-from-keys"));
            menu->setActiveAction(format->copyAction());
            step = FOLScreen::key(QStringLiteral("Return")) ? 2 : 3;
        } else if (step >= 2 && !menu) {
            walk.stop();
        }
    });
    walk.start();
    QVERIFY(FOLScreen::key(QStringLiteral("Menu")));
    QTRY_VERIFY_WITH_TIMEOUT(!walk.isActive(), Deadline);
    QCOMPARE(step, 2);
    QVERIFY2(disabled.isEmpty(), qPrintable(disabled.join(QStringLiteral(", "))));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QStringLiteral("The "), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);
    QCOMPARE(format->textEdit(), editor);
}

// The writer types, sets a wider margin in the preferences, and presses
// Ctrl+Z: the typing goes, the text keeps the new margin.
void tst_EditingOnScreen::undoAfterANewMarginTakesBackTheTyping()
{
    FOLOptions *options = applicationOptions();
    QVERIFY(options);
    const qreal before = options->realValue(FOLSettings::TextMargin);
    const std::unique_ptr<FOLOptions, std::function<void(FOLOptions *)>> restore(
        options, [before](FOLOptions *kept) { kept->setReal(FOLSettings::TextMargin, before); });
    FOLMainWindow *window = openWindow();
    QVERIFY(window);
    FOLTextEdit *editor = window->firstPane()->textEdit();
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible() && editor->isEnabled(), Deadline);
    QVERIFY(FOLScreen::click(centreOf(editor->viewport())));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Gulls")}));
    QTRY_VERIFY_WITH_TIMEOUT(editor->toPlainText().endsWith(QStringLiteral("Gulls")), Deadline);
    const QString typed = editor->toPlainText();

    // What the preferences dialog's OK does.
    const qreal margin = before + 30;
    options->setReal(FOLSettings::TextMargin, margin);
    QTRY_COMPARE_WITH_TIMEOUT(editor->document()->documentMargin(), margin, Deadline);
    const auto textLeft = [editor] { return editor->document()->firstBlock().layout()->position().x(); };
    QTRY_VERIFY_WITH_TIMEOUT(textLeft() >= margin, Deadline);
    const qreal left = textLeft();
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+z")));
    QTRY_VERIFY_WITH_TIMEOUT(!editor->toPlainText().contains(QStringLiteral("Gulls")), Deadline);
    QCOMPARE(editor->toPlainText(), typed.chopped(5));
    // The text stands where the new margin puts it.
    QCOMPARE(editor->document()->rootFrame()->frameFormat().margin(), margin);
    QCOMPARE(textLeft(), left);
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabWidget(window), QStringLiteral("undo-after-margin"));
}

void tst_EditingOnScreen::panesSideBySideWrapAtTheirOwnWidth_data()
{
    QTest::addColumn<bool>("sameText");
    QTest::newRow("one text in both panes") << true;
    QTest::newRow("a text in each pane") << false;
}

void tst_EditingOnScreen::panesSideBySideWrapAtTheirOwnWidth()
{
    QFETCH(bool, sameText);
    FOLMainWindow *window = openWindow();
    QVERIFY(window);
    FOLProjectActions *project = window->projectModel()->projectActions();
    QVERIFY(project);
    project->splitVerticallyAction()->trigger();
    FOLEditorPane *first = window->firstPane();
    FOLEditorPane *second = window->secondPane();
    QTRY_VERIFY_WITH_TIMEOUT(first->isVisible() && second->isVisible(), Deadline);
    if (!sameText)
        second->setSource(item(1));
    // The first pane made narrow, as the splitter's handle does.
    FOLEditor *split = window->splitEditor();
    QCOMPARE(split->orientation(), Qt::Horizontal);
    const int narrow = 320;
    split->setSizes({narrow, split->width() - narrow - split->handleWidth()});
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(first->width() - narrow) < 20, Deadline);
    QVERIFY(second->width() > first->width() + 100);

    // Each pane's text fits its pane: no line runs out of sight.
    for (FOLEditorPane *pane : {first, second}) {
        FOLTextEdit *editor = pane->textEdit();
        QTRY_VERIFY2_WITH_TIMEOUT(editor->lineWrapColumnOrWidth() <= editor->viewport()->width(),
                                  qPrintable(QStringLiteral("wraps at %1 in a view %2 wide")
                                                 .arg(editor->lineWrapColumnOrWidth())
                                                 .arg(editor->viewport()->width())),
                                  Deadline);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->horizontalScrollBar()->isVisible(), Deadline);
        QVERIFY(editor->document()->size().width() <= editor->viewport()->width() + 1);
    }
    // The wide pane uses its room when it has a text of its own.
    if (!sameText)
        QVERIFY(second->textEdit()->lineWrapColumnOrWidth() > first->width());
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabWidget(window),
                    sameText ? QStringLiteral("tst_editingonscreen-sidebyside-same")
                             : QStringLiteral("tst_editingonscreen-sidebyside"));
}

void tst_EditingOnScreen::aFolderAsOneTextScrollsOnlyDownwards_data()
{
    QTest::addColumn<int>("split");
    QTest::newRow("one pane") << 0;
    QTest::newRow("panes one above the other") << 1;
    QTest::newRow("panes side by side") << 2;
}

// The Draft's texts shown one after the other in a pane wrap inside it, as a
// single text does: the pane scrolls down through them and never sideways.
void tst_EditingOnScreen::aFolderAsOneTextScrollsOnlyDownwards()
{
    QFETCH(int, split);
    FOLMainWindow *window = openWindow();
    QVERIFY(window);
    FOLProjectActions *project = window->projectModel()->projectActions();
    QVERIFY(project);
    FOLEditorPane *pane = window->firstPane();
    if (split != 0) {
        (split == 1 ? project->splitHorizontallyAction() : project->splitVerticallyAction())->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window->secondPane()->isVisible(), Deadline);
    }
    // Side by side, the pane made the narrower one.
    if (split == 2) {
        FOLEditor *editor = window->splitEditor();
        editor->setSizes({320, editor->width() - 320 - editor->handleWidth()});
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(pane->width() - 320) < 20, Deadline);
    }
    // More than the pane can show, so that its scroll bar takes room beside the texts.
    FOLProjectModel *model = window->projectModel();
    FOLTextDocument *harbour = model->textDocument(item(1));
    QVERIFY(harbour);
    QTextCursor cursor(harbour);
    cursor.movePosition(QTextCursor::End);
    for (int paragraph = 0; paragraph < 12; ++paragraph)
        cursor.insertText(QStringLiteral("\nThe gulls came back at dawn and sat on the harbour wall."));
    model->releaseDocument(harbour);

    // The writer picks the Draft in the binder and asks for its combined text.
    QTreeView *tree = window->binder()->treeView();
    const QModelIndexList draft =
        tree->model()->match(tree->model()->index(0, 0, tree->rootIndex()), Qt::DisplayRole,
                             QStringLiteral("Draft"), 1, Qt::MatchRecursive | Qt::MatchExactly);
    QCOMPARE(draft.size(), 1);
    QVERIFY(FOLScreen::click(tree->viewport()->mapToGlobal(tree->visualRect(draft.first()).center())));
    QTRY_VERIFY_WITH_TIMEOUT(tree->hasFocus(), Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(pane->sourceIndexes().size(), 1, Deadline);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+1")));
    FOLMultiTextEdit *composite = pane->documentView()->compositeEditor();
    QTRY_VERIFY_WITH_TIMEOUT(composite->isVisible() && composite->editors().size() >= 2, Deadline);

    // Once the window has handled all that, the view stands as the writer sees it.
    QVERIFY(FOLScreen::flush());
    QVERIFY2(composite->verticalScrollBar()->isVisible(), "the texts fit the pane");
    QVERIFY2(!composite->horizontalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("%1 pixels to scroll sideways in a view %2 wide")
                            .arg(composite->horizontalScrollBar()->maximum())
                            .arg(composite->viewport()->width())));
    for (FOLTextEdit *editor : composite->editors()) {
        QVERIFY(editor->width() <= composite->viewport()->width());
        // Nor does a text slide sideways inside its own editor.
        QCOMPARE(editor->horizontalScrollBar()->maximum(), 0);
    }
    // Its lines use the pane's room, as the text alone does.
    const FOLTextEdit *first = composite->editors().first();
    QVERIFY2(first->lineWrapColumnOrWidth() > composite->viewport()->width() - 60,
             qPrintable(QStringLiteral("wraps at %1 in a view %2 wide")
                            .arg(first->lineWrapColumnOrWidth())
                            .arg(composite->viewport()->width())));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabWidget(window),
                    QStringLiteral("combined-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
}

QTEST_MAIN(tst_EditingOnScreen)
#include "tst_editingonscreen.moc"
