// The commands of the menus on a text that takes no changes, in a project
// window: a scene whose file could not be read, is gone or was emptied. Each
// Format and Edit command that would change it (a character format, the font,
// alignment, a list or a table, the clipboard's Cut and Paste, Undo, the
// insertions, Replace All) is disabled while it is shown, in either editor
// pane, the combined text, full screen and the editor's context menu there;
// a command shared with texts that take changes (Split) is refused with the
// reason. The text stays as it was, also in memory: nothing is left to be
// dropped or written at the next save. The editor itself leaves such a text
// as it is whatever calls it. In both programs' projects.
#include "damagedscenes.h"
#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "folapplicationactions.h"
#include "foldocument.h"
#include "foleditormenus.h"
#include "foleditorpane.h"
#include "folfinddialog.h"
#include "folformatactions.h"
#include "folfullscreen.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folpostedevents.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectsettings.h"
#include "folscriptmode.h"
#include "folsearchindex.h"
#include "foltestwindowhost.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace DamagedScenes;

namespace {

// What a text holds, in memory: its words and formats, and the changes
// that could be undone.
QString stateOf(const QTextDocument *text)
{
    return text ? text->toHtml() + QStringLiteral("\nundo steps: %1").arg(text->availableUndoSteps())
                : QStringLiteral("<no text>");
}

// The commands, by the object name of their action, and where each is
// given: the project window's menu bar (Format and Edit), full screen's own
// keys, the editor's context menu.
struct Command
{
    const char *name;
    bool menuBar;
    bool fullScreen;
    bool contextMenu;
    // Refused with the reason rather than disabled: shared with texts that
    // take changes, and telling why.
    bool refused;
};

const Command Commands[] = {
    {"boldAction", true, true, false, false},
    {"italicAction", true, true, false, false},
    {"underlineAction", true, true, false, false},
    {"strikeThroughAction", true, true, false, false},
    {"superscriptAction", true, true, false, false},
    {"subscriptAction", true, true, false, false},
    {"biggerAction", true, true, false, false},
    {"smallerAction", true, true, false, false},
    {"annotationAction", true, true, false, false},
    {"footnoteAction", true, true, false, false},
    {"fontAction", true, true, false, false},
    {"penColorAction", true, true, false, false},
    {"highlightAction", true, true, false, false},
    {"alignLeftAction", true, true, false, false},
    {"alignCenterAction", true, true, false, false},
    {"alignRightAction", true, true, false, false},
    {"justifyAction", true, true, false, false},
    {"listAction", true, true, false, false},
    {"tableAction", true, true, false, false},
    {"undoAction", true, false, true, false},
    {"redoAction", true, false, true, false},
    {"cutAction", true, false, true, false},
    {"pasteAction", true, false, true, false},
    {"pasteStyleAction", true, false, true, false},
    {"pasteAndMatchStyleAction", true, false, true, false},
    {"insertLineBreakAction", true, false, false, false},
    {"insertParagraphBreakAction", true, false, false, false},
    {"insertPageBreakAction", true, false, false, false},
    {"insertDateTimeAction", true, false, false, false},
    {"insertImageAction", true, false, false, false},
    {"tokenAction_wc", true, false, false, false},
    {"replaceAll", true, false, false, false},
    {"splitAtSelectionAction", true, false, true, true},
    {"splitWithTitleAction", true, false, true, true},
};

const char *const Damages[] = {"unreadable", "gone", "emptied"};

// The editor's own commands that change its text, by name, called as the
// ruler, the find dialog or a format set calls them.
QHash<QString, std::function<void()>> editorCalls(FOLTextEdit &editor, const QModelIndex &linkTarget)
{
    return {
        {QStringLiteral("bold"), [&] { editor.setFontBold(true); }},
        {QStringLiteral("italic"), [&] { editor.setFontItalic(true); }},
        {QStringLiteral("underline"), [&] { editor.setFontUnderline(true); }},
        {QStringLiteral("struck through"), [&] { editor.setFontStrikeOut(true); }},
        {QStringLiteral("superscript"), [&] { editor.setFontSuperScript(true); }},
        {QStringLiteral("subscript"), [&] { editor.setFontSubScript(true); }},
        {QStringLiteral("font family"), [&] { editor.setFontFamily(QStringLiteral("Courier")); }},
        {QStringLiteral("font size"), [&] { editor.setFontPointSize(31); }},
        {QStringLiteral("font"), [&] { editor.setFont(QFont(QStringLiteral("Courier"), 30)); }},
        {QStringLiteral("bigger"), [&] { editor.enlargeFont(); }},
        {QStringLiteral("smaller"), [&] { editor.shrinkFont(); }},
        {QStringLiteral("annotation"), [&] { editor.setFontAnnotation(true); }},
        {QStringLiteral("footnote"), [&] { editor.setFontFootnote(true); }},
        {QStringLiteral("outlined"), [&] { editor.setFontOutline(true); }},
        {QStringLiteral("alignment"), [&] { editor.setAlignment(Qt::AlignRight); }},
        {QStringLiteral("tabs"), [&] { editor.setTabs({QTextOption::Tab(72, QTextOption::LeftTab)}); }},
        {QStringLiteral("first indent"), [&] { editor.setFirstIndentPosition(36); }},
        {QStringLiteral("left indent"), [&] { editor.setLeftIndentPosition(36); }},
        {QStringLiteral("right indent"), [&] { editor.setRightIndentPosition(36); }},
        {QStringLiteral("list"), [&] { editor.insertList(); }},
        {QStringLiteral("table"), [&] { editor.insertTable(); }},
        {QStringLiteral("link"), [&editor, linkTarget] { editor.insertLink(linkTarget); }},
        {QStringLiteral("paste and match style"), [&] { editor.pasteAndMatchStyle(); }},
    };
}

// The names of editorCalls' commands.
const char *const EditorCommands[] = {
    "bold",
    "italic",
    "underline",
    "struck through",
    "superscript",
    "subscript",
    "font family",
    "font size",
    "font",
    "bigger",
    "smaller",
    "annotation",
    "footnote",
    "outlined",
    "alignment",
    "tabs",
    "first indent",
    "left indent",
    "right indent",
    "list",
    "table",
    "link",
    "paste and match style",
};

} // namespace

class tst_ReadOnlyMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void commandsLeaveTheText_data();
    void commandsLeaveTheText();
    void theEditorLeavesTheText_data();
    void theEditorLeavesTheText();
    void otherTextsTakeTheCommands_data();
    void otherTextsTakeTheCommands();
    void formatSetServesOtherTexts_data();
    void formatSetServesOtherTexts();
    void windowCommandsChangeATextReadInPart_data();
    void windowCommandsChangeATextReadInPart();
    void scriptModeStaysAsItWas_data();
    void scriptModeStaysAsItWas();

private:
    FOLWindowActionSets m_actionSets;
    FOLEditorMenus m_menus;
    std::unique_ptr<FOLTestWindowHost> m_host;
    std::unique_ptr<CompileProject> m_project;
    QStringList m_locked;
    QStringList m_boxes;
};

void tst_ReadOnlyMenus::initTestCase()
{
    m_host.reset(new FOLTestWindowHost);
    FOLActionSetService::install(&m_actionSets);
    FOLEditorMenuService::install(&m_menus);
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text() + QLatin1Char('\n') + box->informativeText();
        return QMessageBox::Ok;
    });
}

void tst_ReadOnlyMenus::cleanup()
{
    for (FOLMainWindow *window : m_host->windows)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
    useEarlierProjects(false);
    for (const QString &name : qAsConst(m_locked))
        ::chmod(QFile::encodeName(name).constData(), 0644);
    m_locked.clear();
    m_boxes.clear();
    m_project.reset();
}

void tst_ReadOnlyMenus::cleanupTestCase()
{
    FOLEditorMenuService::install(nullptr);
    FOLActionSetService::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
}

void tst_ReadOnlyMenus::commandsLeaveTheText_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("refused");

    int row = 0;
    for (const bool earlier : {false, true}) {
        for (const Command &command : Commands) {
            QStringList places;
            if (command.menuBar)
                places << QStringLiteral("first editor") << QStringLiteral("second editor")
                       << QStringLiteral("combined text");
            if (command.fullScreen)
                places << QStringLiteral("full screen");
            if (command.contextMenu)
                places << QStringLiteral("context menu");
            // (Full screen splits nothing: its menu's Split stays disabled.)
            if (command.contextMenu && !command.refused)
                places << QStringLiteral("full screen's context menu");
            for (const QString &where : qAsConst(places)) {
                // Each damage in turn: every command meets each of them.
                const char *damage = Damages[row++ % 3];
                QTest::addRow("%s, %s, %s, %s", earlier ? "earlier build" : "main program", command.name,
                              qPrintable(where), damage)
                    << earlier << QString::fromLatin1(damage) << where << QString::fromLatin1(command.name)
                    << command.refused;
            }
        }
    }
}

void tst_ReadOnlyMenus::commandsLeaveTheText()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, where);
    QFETCH(QString, command);
    QFETCH(bool, refused);

    useEarlierProjects(earlier);
    FOLMainWindowHost::install(m_host.get());
    // Draft > Part > Whole, then the two scenes damaged alike.
    m_project.reset(new CompileProject);
    std::unique_ptr<FOLProjectModel> opened = damagedProject(*m_project, damage, &m_locked);
    QVERIFY(opened);
    FOLProjectModel *model = opened.release();
    model->projectSettings()->setVisibilityFlags(383 | FOLMainWindow::SecondPaneVisible);
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    window->resize(1000, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPersistentModelIndex whole = model->indexForIdentity(Whole);
    const QPersistentModelIndex scene = model->indexForIdentity(First);
    QVERIFY(scene.isValid() && whole.isValid());
    const int rows = model->rowCount(scene.parent());

    FOLTextDocument *text = model->textDocument(scene);
    QVERIFY(text);
    const auto release = qScopeGuard([model, text] { model->releaseDocument(text); });
    QVERIFY2(FOLProjectFolderFormat::documentUnreadable(text), "the scene was read");

    // The editor the row's command acts on, with the keyboard.
    FOLEditorPane *first = window->firstPane();
    std::function<FOLTextEdit *()> editor;
    if (where == QLatin1String("first editor") || where == QLatin1String("context menu")) {
        first->setSource(scene);
        editor = [first] { return first->textEdit(); };
    } else if (where == QLatin1String("second editor")) {
        window->showVerticalSplitView();
        window->secondPane()->setSource(scene);
        editor = [&window] { return window->secondPane()->textEdit(); };
    } else if (where == QLatin1String("combined text")) {
        first->setSource(QModelIndexList{whole, scene});
        QVERIFY(first->setViewMode(FOLEditorPane::CombinedTextMode));
        editor = [first, &scene]() -> FOLTextEdit * {
            const QList<FOLTextEdit *> editors = first->findChildren<FOLTextEdit *>();
            for (FOLTextEdit *shown : editors) {
                if (shown->isVisible() && shown->documentIndex() == scene)
                    return shown;
            }
            return nullptr;
        };
    } else {
        // From the pane's editor on the scene, the window's keyboard there.
        first->setSource(scene);
        window->activateWindow();
        first->textEdit()->setFocus(Qt::OtherFocusReason);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first->textEdit()));
        window->showFullScreen();
        QVERIFY(window->fullScreenWindow());
        editor = [&window] { return window->fullScreenWindow()->textEdit(); };
    }
    QVERIFY(editor());
    FOLTextEdit *target = editor();
    target->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    QVERIFY(QTest::qWaitForWindowActive(target->window()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(target));
    QCOMPARE(target->document(), static_cast<QTextDocument *>(text));
    QVERIFY2(target->isReadOnly(), "the text shown takes typing");
    QApplication::clipboard()->setText(QStringLiteral("Pasted words."));
    const QString before = stateOf(text);
    // (The notice the damaged scene gave as it showed.)
    m_boxes.clear();

    const bool onFullScreen = where.startsWith(QLatin1String("full screen"));
    FOLFormatActions *format = where == QLatin1String("full screen")
                                   ? window->fullScreenWindow()->formatActions()
                                   : model->formatActions();
    QVERIFY(format);
    if (command == QLatin1String("replaceAll")) {
        // Find and Replace, on the text shown in the pane.
        FOLFindDialog *find = window->findDialog();
        QVERIFY(find);
        window->showFindDialog();
        find->findChild<QLineEdit *>(QStringLiteral("findEdit"))->setText(QStringLiteral("e"));
        find->findChild<QLineEdit *>(QStringLiteral("replace"))->setText(QStringLiteral("Replaced"));
        auto *replaceAll = find->findChild<QPushButton *>(QStringLiteral("replaceAllButton"));
        QVERIFY(replaceAll);
        // The combined text replaces in its other texts, which take changes.
        if (where != QLatin1String("combined text"))
            QVERIFY2(!replaceAll->isEnabled(), "Replace All is offered on a text that takes no changes");
        replaceAll->click();
    } else {
        QAction *action = nullptr;
        if (where.endsWith(QLatin1String("context menu"))) {
            // The editor's own menu, as a right-click opens it; its entries
            // are read while it is open and chosen once it is closed.
            // (The menu's own entries go with it: only the command is kept.)
            QPointer<QAction> entry;
            bool opened = false;
            QTimer poll;
            poll.setInterval(20);
            connect(&poll, &QTimer::timeout, this, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                poll.stop();
                opened = true;
                for (QAction *shown : menu->actions()) {
                    if (shown->objectName() == command)
                        entry = shown;
                }
                menu->close();
            });
            poll.start();
            const QPoint point = target->viewport()->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, target->viewport()->mapToGlobal(point));
            QApplication::sendEvent(target->viewport(), &event);
            QVERIFY(opened);
            action = entry;
            QVERIFY2(action, "the menu lacks the command");
        } else {
            // The window's commands act on the text with the keyboard.
            QCOMPARE(format->textEdit(), target);
            action = format->findChild<QAction *>(command);
            if (!action && !onFullScreen && model->projectActions())
                action = model->projectActions()->findChild<QAction *>(command);
        }
        QVERIFY(action);
        if (refused) {
            QVERIFY(action->isEnabled());
        } else {
            QVERIFY2(
                !action->isEnabled(),
                qPrintable(QStringLiteral("%1 is offered on a text that takes no changes").arg(command)));
        }
        // What the writer can choose, chosen.
        if (action->isEnabled())
            action->trigger();
    }
    QCoreApplication::processEvents();

    QCOMPARE(stateOf(text), before);
    QCOMPARE(target->toPlainText(), QString());
    QCOMPARE(model->rowCount(scene.parent()), rows);
    if (refused) {
        QVERIFY2(m_boxes.filter(QStringLiteral("Could Not Split.")).size() == 1,
                 qPrintable(m_boxes.join(QStringLiteral("\n--\n"))));
    }
}

// The editor's own commands, whoever calls them (the ruler, the find
// dialog, a format set): none of them changes a text that takes no changes.
void tst_ReadOnlyMenus::theEditorLeavesTheText_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("command");

    int row = 0;
    for (const char *command : EditorCommands) {
        const char *damage = Damages[row++ % 3];
        QTest::addRow("%s, %s", command, damage)
            << QString::fromLatin1(damage) << QString::fromLatin1(command);
    }
}

void tst_ReadOnlyMenus::theEditorLeavesTheText()
{
    QFETCH(QString, damage);
    QFETCH(QString, command);

    m_project.reset(new CompileProject);
    const std::unique_ptr<FOLProjectModel> model = damagedProject(*m_project, damage, &m_locked);
    QVERIFY(model);
    FOLTextEdit editor;
    editor.setIndex(model->indexForIdentity(First));
    QCoreApplication::processEvents();
    QVERIFY(editor.isReadOnly());
    QTextDocument *text = editor.document();
    const QString before = stateOf(text);
    QApplication::clipboard()->setText(QStringLiteral("Pasted words."));

    const QHash<QString, std::function<void()>> calls = editorCalls(editor, model->indexForIdentity(Whole));
    QVERIFY(calls.contains(command));
    calls.value(command)();
    QCoreApplication::processEvents();

    QCOMPARE(stateOf(text), before);
    QCOMPARE(editor.toPlainText(), QString());
}

// Any other text takes the editor's commands: a sample its owner made
// read-only to format it itself (the preferences' and Compile's sample of
// the default format), a scene read in part, a whole scene.
void tst_ReadOnlyMenus::otherTextsTakeTheCommands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");

    for (const char *text : {"sample read-only by its owner", "scene read in part", "whole scene"}) {
        for (const char *command : EditorCommands) {
            const QString name = QString::fromLatin1(command);
            // The sample links to no project; a text read-only by its owner
            // takes no paste, as ever.
            if (text[0] == 's' && (name == QLatin1String("link") || name.startsWith(QLatin1String("paste"))))
                continue;
            QTest::addRow("%s, %s", text, command) << QString::fromLatin1(text) << name;
        }
    }
}

void tst_ReadOnlyMenus::otherTextsTakeTheCommands()
{
    QFETCH(QString, text);
    QFETCH(QString, command);

    std::unique_ptr<FOLProjectModel> model;
    FOLTextDocument sample;
    FOLTextEdit editor;
    if (text.startsWith(QLatin1String("sample"))) {
        sample.setPlainText(QStringLiteral("Sample words.\nAnd more of them."));
        // As the format sample sets up its editor.
        editor.setReadOnly(true);
        editor.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        editor.setTextDocument(&sample);
    } else {
        m_project.reset(new CompileProject);
        model = damagedProject(
            *m_project, text == QLatin1String("whole scene") ? "none" : "rich text cut short", &m_locked);
        QVERIFY(model);
        editor.setIndex(model->indexForIdentity(First));
        QVERIFY(!editor.isReadOnly());
    }
    QCoreApplication::processEvents();
    QVERIFY(!FOLProjectFolderFormat::documentUnreadable(editor.document()));
    QVERIFY(!editor.toPlainText().isEmpty());
    QTextCursor words(editor.document());
    words.movePosition(QTextCursor::NextWord);
    words.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    editor.setTextCursor(words);
    const QString before = stateOf(editor.document());
    QApplication::clipboard()->setText(QStringLiteral("Pasted words."));

    const QHash<QString, std::function<void()>> calls =
        editorCalls(editor, model ? model->indexForIdentity(Whole) : QModelIndex());
    QVERIFY(calls.contains(command));
    calls.value(command)();
    QCoreApplication::processEvents();

    QVERIFY2(stateOf(editor.document()) != before,
             qPrintable(command + QStringLiteral(" left the text as it was")));
}

// A format set bound to any other text offers every command that changes
// it, and its commands change it: the format sample's own tool bar formats
// the sample.
void tst_ReadOnlyMenus::formatSetServesOtherTexts_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("sample read-only by its owner") << QStringLiteral("sample");
    QTest::newRow("scene read in part") << QStringLiteral("rich text cut short");
    QTest::newRow("whole scene") << QStringLiteral("none");
}

void tst_ReadOnlyMenus::formatSetServesOtherTexts()
{
    QFETCH(QString, text);

    std::unique_ptr<FOLProjectModel> model;
    FOLTextDocument sample;
    FOLTextEdit editor;
    if (text == QLatin1String("sample")) {
        sample.setPlainText(QStringLiteral("Sample words.\nAnd more of them."));
        editor.setReadOnly(true);
        editor.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        editor.setTextDocument(&sample);
    } else {
        m_project.reset(new CompileProject);
        model = damagedProject(*m_project, text, &m_locked);
        QVERIFY(model);
        editor.setIndex(model->indexForIdentity(First));
    }
    QCoreApplication::processEvents();
    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&editor);
    QVERIFY(actions.editorTakesChanges());
    QStringList disabled;
    for (const Command &command : Commands) {
        if (!command.fullScreen)
            continue;
        QAction *action = actions.findChild<QAction *>(QString::fromLatin1(command.name));
        QVERIFY2(action, command.name);
        if (!action->isEnabled())
            disabled << QString::fromLatin1(command.name);
    }
    const std::unique_ptr<QWidget> bar(new QWidget);
    if (!actions.fontFamilyCombo(bar.get())->isEnabled())
        disabled << QStringLiteral("font family box");
    if (!actions.fontSizeCombo(bar.get())->isEnabled())
        disabled << QStringLiteral("font size box");
    // Script mode is switched on these texts as on any other.
    for (QAction *action : {actions.scriptModeAction(), actions.elementsMenuAction()}) {
        if (!action->isEnabled())
            disabled << action->objectName();
    }
    QVERIFY2(disabled.isEmpty(), qPrintable(disabled.join(QStringLiteral(", "))));

    QTextCursor all(editor.document());
    all.select(QTextCursor::Document);
    editor.setTextCursor(all);
    const QString before = stateOf(editor.document());
    actions.findChild<QAction *>(QStringLiteral("boldAction"))->trigger();
    actions.findChild<QAction *>(QStringLiteral("alignCenterAction"))->trigger();
    QCoreApplication::processEvents();
    QVERIFY(stateOf(editor.document()) != before);
    QTextCursor firstWord(editor.document());
    firstWord.movePosition(QTextCursor::NextCharacter);
    QVERIFY(firstWord.charFormat().fontWeight() > QFont::Normal);
    QCOMPARE(editor.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
}

// The window's commands on a scene read in part: it is no text that could
// not be read, and takes them as any other.
void tst_ReadOnlyMenus::windowCommandsChangeATextReadInPart_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("command");

    for (const bool earlier : {false, true}) {
        for (const char *command :
             {"tableAction", "listAction", "boldAction", "pasteAction", "insertDateTimeAction",
              "insertLineBreakAction", "tokenAction_wc", "annotationAction"}) {
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", command)
                << earlier << QString::fromLatin1(command);
        }
    }
}

void tst_ReadOnlyMenus::windowCommandsChangeATextReadInPart()
{
    QFETCH(bool, earlier);
    QFETCH(QString, command);

    useEarlierProjects(earlier);
    FOLMainWindowHost::install(m_host.get());
    m_project.reset(new CompileProject);
    std::unique_ptr<FOLProjectModel> opened =
        damagedProject(*m_project, QStringLiteral("rich text cut short"), &m_locked);
    QVERIFY(opened);
    FOLProjectModel *model = opened.release();
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    window->resize(1000, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPersistentModelIndex scene = model->indexForIdentity(First);
    QVERIFY(scene.isValid());
    FOLTextDocument *text = model->textDocument(scene);
    QVERIFY(text);
    const auto release = qScopeGuard([model, text] { model->releaseDocument(text); });
    QVERIFY2(!FOLProjectFolderFormat::documentUnreadable(text), "the scene was not read");

    FOLEditorPane *first = window->firstPane();
    first->setSource(scene);
    FOLTextEdit *target = first->textEdit();
    QVERIFY(target);
    target->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    QVERIFY(QTest::qWaitForWindowActive(target->window()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(target));
    QCOMPARE(target->document(), static_cast<QTextDocument *>(text));
    QVERIFY(!target->isReadOnly());
    QTextCursor words(text);
    words.movePosition(QTextCursor::NextWord);
    words.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    target->setTextCursor(words);
    QApplication::clipboard()->setText(QStringLiteral("Pasted words."));
    const QString before = stateOf(text);

    FOLFormatActions *format = model->formatActions();
    QVERIFY(format);
    QCOMPARE(format->textEdit(), target);
    QAction *action = format->findChild<QAction *>(command);
    if (!action && model->projectActions())
        action = model->projectActions()->findChild<QAction *>(command);
    QVERIFY(action);
    QVERIFY2(action->isEnabled(), qPrintable(command + QStringLiteral(" is not offered")));
    action->trigger();
    QCoreApplication::processEvents();

    QVERIFY2(stateOf(text) != before, qPrintable(command + QStringLiteral(" left the text as it was")));
}

// Script mode, switched on or off from the Format menu's Scriptwriting
// entries, on a text that takes no changes: the entries are disabled, and
// even chosen, they leave the text, its item's text mode (and with it the
// binder's icon) and the project as they were. The footer goes on saying
// why the text shows nothing, with no element selector in its place.
void tst_ReadOnlyMenus::scriptModeStaysAsItWas_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("script");
    QTest::addColumn<QString>("where");

    for (const bool earlier : {false, true}) {
        for (const bool script : {false, true}) {
            for (const char *damage : {"unreadable", "gone", "emptied", "a picture's bytes"}) {
                for (const char *where : {"first editor", "combined text"}) {
                    QTest::addRow("%s, switched %s, %s, %s", earlier ? "earlier build" : "main program",
                                  script ? "off" : "on", where, damage)
                        << earlier << QString::fromLatin1(damage) << script << QString::fromLatin1(where);
                }
            }
        }
    }
}

void tst_ReadOnlyMenus::scriptModeStaysAsItWas()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(bool, script);
    QFETCH(QString, where);

    useEarlierProjects(earlier);
    FOLMainWindowHost::install(m_host.get());
    m_project.reset(new CompileProject);
    const QString mode = script ? QStringLiteral("Script") : QStringLiteral("General");
    std::unique_ptr<FOLProjectModel> opened =
        damagedProject(*m_project, damage, &m_locked, script ? mode : QString());
    QVERIFY(opened);
    FOLProjectModel *model = opened.release();
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    window->resize(1000, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPersistentModelIndex whole = model->indexForIdentity(Whole);
    const QPersistentModelIndex scene = model->indexForIdentity(First);
    QVERIFY(scene.isValid() && whole.isValid());
    QCOMPARE(model->textMode(scene), mode);

    FOLTextDocument *text = model->textDocument(scene);
    QVERIFY(text);
    const auto release = qScopeGuard([model, text] { model->releaseDocument(text); });
    QVERIFY2(FOLProjectFolderFormat::documentUnreadable(text), "the scene was read");

    FOLEditorPane *first = window->firstPane();
    FOLTextEdit *target = nullptr;
    if (where == QLatin1String("first editor")) {
        first->setSource(scene);
        target = first->textEdit();
    } else {
        first->setSource(QModelIndexList{whole, scene});
        QVERIFY(first->setViewMode(FOLEditorPane::CombinedTextMode));
        const QList<FOLTextEdit *> editors = first->findChildren<FOLTextEdit *>();
        for (FOLTextEdit *shown : editors) {
            if (shown->isVisible() && shown->documentIndex() == scene)
                target = shown;
        }
    }
    QVERIFY(target);
    target->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(target));
    QCOMPARE(target->document(), static_cast<QTextDocument *>(text));
    QVERIFY(target->isReadOnly());
    QCOMPARE(target->scriptMode()->isEnabled(), script);
    QCoreApplication::processEvents();
    QVERIFY2(!model->isModified(), "the project was modified as it opened");

    // What the footer says of the text shown.
    FOLDocument *view = first->documentView();
    QVERIFY(view);
    const auto footer = [view] {
        return view->statisticsLabel()->text() +
               (view->selectorSlot()->isVisible() ? QStringLiteral(" + element selector") : QString());
    };
    const QString footerBefore = footer();
    if (where == QLatin1String("first editor"))
        QCOMPARE(footerBefore, QStringLiteral("Not read"));
    const QString before = stateOf(text);
    const qint64 icon = model->data(scene, Qt::DecorationRole).value<QIcon>().cacheKey();
    // What reads as the project opens has read, and told of the other scene
    // damaged the same way: the boxes from here on are the commands'.
    QVERIFY(model->searchIndex());
    model->searchIndex()->staleProperties();
    FOLPostedEvents::settle();
    m_boxes.clear();

    FOLFormatActions *format = model->formatActions();
    QVERIFY(format);
    QCOMPARE(format->textEdit(), target);
    QAction *scriptMode = format->scriptModeAction();
    QVERIFY2(!scriptMode->isEnabled(), "script mode can be switched on a text that takes no changes");
    QVERIFY2(!format->elementsMenuAction()->isEnabled(),
             "the script elements are offered on a text that takes no changes");
    QCOMPARE(scriptMode->isChecked(), script);
    // Chosen all the same, as a key that reached them would choose them.
    scriptMode->trigger();
    QCoreApplication::processEvents();
    format->elementsMenuAction()->trigger();
    QCoreApplication::processEvents();
    QWidget *popup = QApplication::activePopupWidget();
    if (popup)
        popup->close();
    QVERIFY2(!popup, "the script elements were offered");

    QCOMPARE(scriptMode->isChecked(), script);
    QCOMPARE(target->scriptMode()->isEnabled(), script);
    QCOMPARE(model->textMode(scene), mode);
    QVERIFY2(!model->isModified(), "the project was modified");
    QVERIFY2(model->data(scene, Qt::DecorationRole).value<QIcon>().cacheKey() == icon,
             "the binder shows another icon");
    QCOMPARE(stateOf(text), before);
    QCOMPARE(target->toPlainText(), QString());
    QCOMPARE(footer(), footerBefore);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QStringLiteral("\n--\n"))));
}

QTEST_MAIN(tst_ReadOnlyMenus)
#include "tst_readonlymenus.moc"
