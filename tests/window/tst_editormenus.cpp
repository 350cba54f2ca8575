// The text editor's context menu with what the window's library gives it: the
// project's edit and split commands, and the binder's items to link to,
// nested as the binder is.
#include "folactionsetservice.h"
#include "foleditormenus.h"
#include "folfocusaction.h"
#include "folformatactions.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "folwindowactionsets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Opens the real context menu by sending the editor's viewport a context menu event. The menu runs
// a nested event loop inside sendEvent(), so a zero timer started beforehand reads the entries and
// closes it; the checks follow once sendEvent() has returned.
class tst_EditorMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Installed before the first test builds a project or an editor, and taken out in
        // cleanupTestCase() so that no pointer to these members stays installed after the test
        // object is gone.
        FOLEditorMenuService::install(&m_menus);
        FOLActionSetService::install(&m_sets);
    }
    void cleanupTestCase()
    {
        FOLEditorMenuService::install(nullptr);
        FOLActionSetService::install(nullptr);
    }
    void editCommandsAreTheProjectsOwn();
    void linkMenuHoldsTheWholeBinder();

private:
    FOLEditorMenus m_menus;
    FOLWindowActionSets m_sets;
};

void tst_EditorMenus::editCommandsAreTheProjectsOwn()
{
    // Declared before the model and so destroyed after it: the folder has to outlast the project
    // inside it.
    QTemporaryDir folder;
    FOLProjectModel model(folder.filePath(QStringLiteral("Novel.folia")), nullptr);
    model.setUpProject();
    FOLFormatActions *format = model.formatActions();
    QVERIFY(format);
    // Relies on setUpProject() having put an item into the Draft.
    const QModelIndex scene = model.index(0, 0, model.draftFolderIndex());

    FOLTextEdit editor;
    editor.setIndex(scene);
    editor.textCursor().insertText(QStringLiteral("Call me Ishmael."));
    editor.resize(400, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // The entries made for this menu go with it: they are read while it is
    // open (a separator as null), and only the shared ones compared later.
    QList<QAction *> entries;
    QStringList texts;
    // Has to be queued before sendEvent(), which does not return while the menu is open. If no
    // menu is found, the lists stay empty and the search for the undo action fails the test.
    QTimer::singleShot(0, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions()) {
                entries << (action->isSeparator() ? nullptr : action);
                texts << action->text();
            }
            menu->close();
        }
    });
    QTextCursor word(editor.document());
    // Between a and l, inside "Call". The point is in viewport coordinates, which is why the event
    // goes to the viewport and not to the editor itself.
    word.setPosition(2);
    const QPoint point = editor.cursorRect(word).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, editor.viewport()->mapToGlobal(point));
    QApplication::sendEvent(editor.viewport(), &event);

    // The project's shared actions, in the order of the Edit menu, then the two splits.
    const QList<QAction *> expected = {format->undoAction(),
                                       format->redoAction(),
                                       nullptr,
                                       format->cutAction(),
                                       format->copyAction(),
                                       format->copyStyleAction(),
                                       format->copyWithoutAnnotationsAction(),
                                       format->pasteAction(),
                                       format->pasteStyleAction(),
                                       format->pasteAndMatchStyleAction(),
                                       format->selectAllAction(),
                                       nullptr,
                                       format->splitAtSelectionAction(),
                                       format->splitWithTitleAction()};
    // The comparison starts at the undo action, however many entries stand above it. It compares
    // pointers, not texts, and so shows that the menu holds the very action objects of the
    // project.
    const int first = entries.indexOf(format->undoAction());
    QVERIFY(first >= 0);
    QVERIFY(first + expected.size() <= entries.size());
    QCOMPARE(entries.mid(first, expected.size()), expected);
    // The spelling entries stand above them, the link menu below.
    QCOMPARE(texts.first(), QStringLiteral("Spelling"));
    // Passes over the 14 expected entries and one more after them: with undo at index 2, the
    // splits end at 15 and the link menu is looked for at 17.
    QCOMPARE(texts.at(first + expected.size() + 1), QStringLiteral("Folianter Link"));
}

void tst_EditorMenus::linkMenuHoldsTheWholeBinder()
{
    QTemporaryDir folder;
    FOLProjectModel model(folder.filePath(QStringLiteral("Novel.folia")), nullptr);
    model.setUpProject();
    const QModelIndex draft = model.draftFolderIndex();
    // Appended as the last child, so that the new item is also the last entry of the Draft's
    // submenu. Its index is taken afterwards, when the row exists.
    QVERIFY(model.insertRows(model.rowCount(draft), 1, draft));
    const QModelIndex scene = model.index(model.rowCount(draft) - 1, 0, draft);
    model.setTitle(scene, QStringLiteral("Scene"));

    FOLTextEdit editor;
    editor.setIndex(scene);
    editor.textCursor().insertText(QStringLiteral("Go there."));
    editor.resize(400, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // The menu runs its own loop: it is read and answered from inside it.
    QStringList top;
    QStringList draftEntries;
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QMenu *links = nullptr;
        for (QAction *action : menu->actions()) {
            top << action->text();
            if (action->text() == QLatin1String("Folianter Link"))
                links = action->menu();
        }
        QMenu *draftMenu = nullptr;
        // Without a link menu the loop runs over an empty list and draftMenu stays null.
        for (QAction *action : links ? links->actions() : QList<QAction *>()) {
            if (action->text() == QLatin1String("Draft"))
                draftMenu = action->menu();
        }
        if (!draftMenu) {
            // This way out has to close the menu too, or its loop would go on and sendEvent()
            // would not return.
            menu->close();
            return;
        }
        for (QAction *action : draftMenu->actions())
            draftEntries << action->text();
        // Choosing the item makes the word under the mouse a link to it.
        draftMenu->actions().last()->trigger();
        // Triggering an action from code does not close the popup.
        menu->close();
    });
    QTextCursor word(editor.document());
    // In "Go there." position 4 lies between t and h, inside the second word.
    word.setPosition(4);
    const QPoint point = editor.cursorRect(word).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, editor.viewport()->mapToGlobal(point));
    QApplication::sendEvent(editor.viewport(), &event);

    QVERIFY(top.contains(QStringLiteral("Folianter Link")));
    // One entry per child, so the submenu has no separator or extra command.
    QCOMPARE(draftEntries.size(), model.rowCount(draft));
    QCOMPARE(draftEntries.last(), QStringLiteral("Scene"));
    QTextCursor probe(editor.document());
    // charFormat() describes the character before the cursor: at 5 that is the h at index 4,
    // inside the word.
    probe.setPosition(5);
    QVERIFY(probe.charFormat().isAnchor());
    // The link's target is the identity of the item, written as a decimal number.
    QCOMPARE(probe.charFormat().anchorHref(), QString::number(model.identity(scene)));
}

QTEST_MAIN(tst_EditorMenus)
#include "tst_editormenus.moc"
