// The text editor's context menu with what the window's library gives it: the
// binder's items to link to, nested as the binder is.
#include "foleditormenus.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class tst_EditorMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FOLEditorMenuService::install(&m_menus); }
    void cleanupTestCase() { FOLEditorMenuService::install(nullptr); }
    void linkMenuHoldsTheWholeBinder();

private:
    FOLEditorMenus m_menus;
};

void tst_EditorMenus::linkMenuHoldsTheWholeBinder()
{
    QTemporaryDir folder;
    FOLProjectModel model(folder.filePath(QStringLiteral("Novel.folia")), nullptr);
    model.setUpProject();
    const QModelIndex draft = model.draftFolderIndex();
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
        for (QAction *action : links ? links->actions() : QList<QAction *>()) {
            if (action->text() == QLatin1String("Draft"))
                draftMenu = action->menu();
        }
        if (!draftMenu) {
            menu->close();
            return;
        }
        for (QAction *action : draftMenu->actions())
            draftEntries << action->text();
        // Choosing the item makes the word under the mouse a link to it.
        draftMenu->actions().last()->trigger();
        menu->close();
    });
    QTextCursor word(editor.document());
    word.setPosition(4);
    const QPoint point = editor.cursorRect(word).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, editor.viewport()->mapToGlobal(point));
    QApplication::sendEvent(editor.viewport(), &event);

    QVERIFY(top.contains(QStringLiteral("Folianter Link")));
    QCOMPARE(draftEntries.size(), model.rowCount(draft));
    QCOMPARE(draftEntries.last(), QStringLiteral("Scene"));
    QTextCursor probe(editor.document());
    probe.setPosition(5);
    QVERIFY(probe.charFormat().isAnchor());
    QCOMPARE(probe.charFormat().anchorHref(), QString::number(model.identity(scene)));
}

QTEST_MAIN(tst_EditorMenus)
#include "tst_editormenus.moc"
