/*
 * Checks how a project's action set follows the selection: which actions are enabled, what their
 * texts say, which menu entries are checked, and what triggering them does to the project. Each
 * test builds its own ActionsFixture, which joins a FOLProjectActions to the fixture's selection,
 * picks items by ID and reads the actions back by object name. In the other direction, a triggered
 * action or an emitted signal goes through the selection into the model, whose tree and values are
 * compared. Application options outlive a fixture, so cleanup() resets the one that is changed
 * here.
 */
#include "selectionfixture.h"

#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectactions.h"

#include <QAction>
#include <QActionGroup>
#include <QSignalSpy>
#include <QTest>

// The selection's fixture with the project's action set served.
struct ActionsFixture : SelectionFixture
{
    // The base class is constructed before this member, so the model already exists when the
    // initialiser reads it.
    FOLProjectActions *actions = new FOLProjectActions(model.get());

    // Members are initialised before the constructor's body runs, so the action set is ready here.
    // It is joined before a test selects anything, so the first selection already reaches the
    // actions.
    ActionsFixture() { selection->setProjectActions(actions); }

    // Searches the action set's children, nested ones too, by object name. The result is never
    // null: a misspelt or renamed action ends the whole program through qFatal, with its name in
    // the message.
    QAction *action(const char *name) const
    {
        auto *found = actions->findChild<QAction *>(QLatin1String(name));
        if (!found)
            qFatal("no action %s", name);
        return found;
    }
    // Of the actions a selection enables and disables, the names of those
    // enabled now.
    QStringList enabled() const
    {
        // Each name must exist in the action set, or action() ends the program. An action missing
        // from this list is not compared by enabling(), so a new action that depends on the
        // selection needs its name here as well as in the rows.
        static const char *const names[] = {"newTextAction",
                                            "newFolderAction",
                                            "addNewItemAction",
                                            "addExistingFilesAction",
                                            "importFilesAction",
                                            "addWebPageAction",
                                            "importWebPageAction",
                                            "duplicateAction",
                                            "renameAction",
                                            "deleteAction",
                                            "setTemplatesFolderAction",
                                            "openInAlternateEditorAction",
                                            "openOnAlternateCorkboardAction",
                                            "openOnEditorCorkboardAction",
                                            "openInExternalEditorAction",
                                            "openOriginalURLAction",
                                            "groupAction",
                                            "ungroupAction",
                                            "emptyTrashAction",
                                            "showSnapshotsAction",
                                            "takeSnapshotAction",
                                            "takeSnapshotWithTitleAction",
                                            "snapshotSelectedAction",
                                            "addBookmarkAction",
                                            "revealInBinderAction",
                                            "exportFilesAction",
                                            "convertAction"};
        QStringList on;
        for (const char *name : names) {
            if (action(name)->isEnabled())
                on << QLatin1String(name);
        }
        return on;
    }
};

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data fills the table for the slot without that ending, which then runs once for each row;
// cleanup() is no test of its own.
class tst_SelectionActions : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void enabling_data();
    void enabling();
    void listSelectionAddsNothing();
    void webArchiveAndEmptyTrash();
    void commandsWithoutEffectStayDisabled();
    void texts_data();
    void texts();
    void statistics();
    void menusShowTheSharedValues();
    void actionsRunCommands();
    void anotherActionSet();
};

// Qt Test calls this after each test function and each data row, also when one has failed. Without
// it a row of enabling() that turns the option on would change what later rows and tests see.
void tst_SelectionActions::cleanup()
{
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, false);
}

// The fixture's binder reads 0(10(11 12 13 14 15 16) 17) 1(20 21(22)) 2(30(31)): 0 is the Draft, 1
// the Research folder, 2 the Trash and 20 a picture. The rows pick their items from it by these
// IDs.
void tst_SelectionActions::enabling_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("pagesAsText");
    QTest::addColumn<QStringList>("enabled");

    // The lists below name actions that come and go together, so that a row can be put together
    // from them. These are missing only for the item in the Trash, where nothing new may be made.
    const QStringList add{"newTextAction", "newFolderAction", "addNewItemAction", "addExistingFilesAction",
                          "importFilesAction"};
    // Expected where a web page can be placed. The rows that select something in the Draft lack
    // them, unless pages are imported as text, as in the row for item 17.
    const QStringList pages{"addWebPageAction", "importWebPageAction"};
    // Expected only where exactly one item is selected.
    const QStringList single{"renameAction", "setTemplatesFolderAction"};
    const QStringList snapshots{"showSnapshotsAction", "takeSnapshotAction", "takeSnapshotWithTitleAction"};
    // Expected as soon as something is selected, wherever it stands; only the row without a
    // selection lacks them.
    const QStringList any{"addBookmarkAction", "revealInBinderAction", "exportFilesAction"};

    // With nothing selected, new items go to the top of the binder, so adding stays possible. The
    // snapshot of the selection is expected enabled here too, while the three snapshot actions for
    // the current item are not.
    QTest::newRow("nothing selected")
        << QList<int>{} << false << add + pages + QStringList{"emptyTrashAction", "snapshotSelectedAction"};
    QTest::newRow("the Draft folder") << QList<int>{0} << false
                                      << add + QStringList{"duplicateAction", "deleteAction"} + single +
                                             QStringList{"ungroupAction", "emptyTrashAction"} + any;
    // A text and a folder have no common type to convert to, so convertAction is missing. The
    // folder among them is enough for ungroupAction.
    QTest::newRow("two texts and a folder")
        << QList<int>{11, 12, 10} << false
        << add + QStringList{"deleteAction", "groupAction", "ungroupAction", "emptyTrashAction"} + snapshots +
               QStringList{"snapshotSelectedAction"} + any;
    QTest::newRow("a Draft text, pages as text")
        << QList<int>{17} << true
        << add + pages + QStringList{"duplicateAction", "deleteAction"} + single +
               QStringList{"emptyTrashAction"} + snapshots + QStringList{"snapshotSelectedAction"} + any +
               QStringList{"convertAction"};
    QTest::newRow("a research folder")
        << QList<int>{21} << false
        << add + pages + QStringList{"duplicateAction", "deleteAction"} + single +
               QStringList{"ungroupAction", "emptyTrashAction"} + snapshots +
               QStringList{"snapshotSelectedAction"} + any + QStringList{"convertAction"};
    QTest::newRow("a picture and a text")
        << QList<int>{20, 22} << false
        << add + pages + QStringList{"deleteAction", "groupAction", "emptyTrashAction"} + any;
    QTest::newRow("a text in the Trash")
        << QList<int>{31} << false
        << single + QStringList{"emptyTrashAction"} + snapshots + QStringList{"snapshotSelectedAction"} +
               any + QStringList{"convertAction"};
    // Root folders can't be grouped, so groupAction is missing although two items are selected.
    QTest::newRow("root folders together")
        << QList<int>{1, 0} << false
        << add + QStringList{"deleteAction", "ungroupAction", "emptyTrashAction"} + any;
}

void tst_SelectionActions::enabling()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, pagesAsText);
    QFETCH(QStringList, enabled);

    // Set before the fixture is built, so the actions are worked out with the row's value from the
    // first selection on.
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, pagesAsText);
    ActionsFixture fixture;
    fixture.select(selected);
    QStringList on = fixture.enabled();
    // Both lists are sorted, so the order of the names in the rows doesn't matter. They are joined
    // to one string so that a failure prints both sets in full, not just the first difference.
    on.sort();
    enabled.sort();
    QCOMPARE(on.join(QLatin1Char(' ')), enabled.join(QLatin1Char(' ')));
}

// A pane can show a loose list of items instead of a folder's contents. Such a list has no one
// parent that could take a new item, so the actions that add one must be disabled.
void tst_SelectionActions::listSelectionAddsNothing()
{
    ActionsFixture fixture;
    FakePane pane(fixture.model.get());
    // The two items have different parents, 10 and 21, so no folder could stand for the list.
    pane.showList({fixture.at(11), fixture.at(22)}, FOLSelectionPane::CorkboardMode);
    fixture.selection->setSelectionModel(&pane.selectionModel, &pane);
    pane.selectItems({22}, fixture.model.get());
    for (const char *name :
         {"newTextAction", "newFolderAction", "addNewItemAction", "addExistingFilesAction",
          "importFilesAction", "addWebPageAction", "importWebPageAction", "duplicateAction"})
        QVERIFY2(!fixture.action(name)->isEnabled(), name);
    // Shows that the pane's selection did reach the actions. Otherwise the checks above would also
    // pass if the action set had simply been left without a selection.
    QVERIFY(fixture.action("renameAction")->isEnabled());
}

void tst_SelectionActions::webArchiveAndEmptyTrash()
{
    ActionsFixture fixture;
    FOLProjectModel *model = fixture.model.get();
    fixture.select({20});
    // The type changes while the item is already selected, so the action has to be right without a
    // new selection being made.
    model->setType(fixture.at(20), BinderItemType::WebArchive);
    // Nothing opens a web archive's address yet: the entry stays disabled
    // rather than do nothing when chosen.
    QVERIFY(!fixture.action("openOriginalURLAction")->isEnabled());

    // Empty Trash follows the Trash's contents, whatever is selected.
    QVERIFY(fixture.action("emptyTrashAction")->isEnabled());
    QVERIFY(model->emptyTrash());
    QVERIFY(!fixture.action("emptyTrashAction")->isEnabled());
    // Item 17 isn't selected; item 20 still is. Only the Trash's contents change, and the action
    // has to follow. QTRY_VERIFY runs the event loop while it waits, so the action may follow a
    // little later.
    QVERIFY(model->moveToTrash({fixture.at(17)}));
    QTRY_VERIFY(fixture.action("emptyTrashAction")->isEnabled());
}

void tst_SelectionActions::commandsWithoutEffectStayDisabled()
{
    // Entries that nothing carries out yet never look as if they would do
    // something, whatever is selected.
    ActionsFixture fixture;
    // In turn: nothing, a root folder, a text, a folder, two texts, a picture, a text outside the
    // Draft and a text in the Trash. One fixture serves them all, so each selection replaces the
    // one before.
    const QList<QList<int>> selections{{}, {0}, {11}, {10}, {11, 12}, {20}, {22}, {31}};
    for (const QList<int> &selected : selections) {
        fixture.select(selected);
        for (const char *name :
             {"openInAlternateEditorAction", "openOnAlternateCorkboardAction", "openOnEditorCorkboardAction",
              "openInExternalEditorAction", "openOriginalURLAction", "snapshotAllAction",
              "loadPreviousSnapshotAction", "loadNextSnapshotAction"})
            QVERIFY2(!fixture.action(name)->isEnabled(), name);
    }
}

// The convert text names a target when the selected items share a type that can be converted, and
// ends in dots otherwise. The view texts depend on what is selected: texts or nothing, one folder,
// or several items with a folder among them. Qt Test stores a string literal as a QString, which
// is why the columns have that type.
void tst_SelectionActions::texts_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("convert");
    QTest::addColumn<QStringList>("views");

    const QStringList plain{"Document", "Corkboard", "Outline"};
    QTest::newRow("nothing") << QList<int>{} << "Convert to ..." << plain;
    QTest::newRow("a text") << QList<int>{17} << "Convert to Folder" << plain;
    QTest::newRow("a folder of texts")
        << QList<int>{10} << "Convert to File"
        << QStringList{"Groups as Combined Text", "Groups as Corkboard", "Groups as Outline"};
    QTest::newRow("two folders") << QList<int>{10, 30} << "Convert to File"
                                 << QStringList{"Combined Text", "Corkboard", "Outline"};
    QTest::newRow("a text and a folder")
        << QList<int>{17, 10} << "Convert to ..." << QStringList{"Combined Text", "Corkboard", "Outline"};
    QTest::newRow("a picture") << QList<int>{20} << "Convert to ..." << plain;
}

void tst_SelectionActions::texts()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, convert);
    QFETCH(QStringList, views);

    ActionsFixture fixture;
    fixture.select(selected);
    QCOMPARE(fixture.action("convertAction")->text(), convert);
    // The expected state is read off the expected text: "Convert to Folder" must be enabled,
    // "Convert to ..." must not.
    QCOMPARE(fixture.action("convertAction")->isEnabled(), !convert.endsWith("..."));
    // The extra parentheses keep the preprocessor from taking the commas inside the braces for
    // separators of the macro's arguments.
    QCOMPARE(
        (QStringList{fixture.action("textViewAction")->text(), fixture.action("corkboardViewAction")->text(),
                     fixture.action("outlineViewAction")->text()}),
        views);
}

void tst_SelectionActions::statistics()
{
    ActionsFixture fixture;
    // Makes a text with exactly the given counts, spaces included. The words after the first are
    // one letter and a space each, and the first word takes the rest: for 1000 words and 5000
    // characters it has 5000 - 2 * 999 = 3002 letters. There must be at least one word, and more
    // than 2 * (words - 1) characters.
    const auto text = [](int words, int characters) {
        QStringList list;
        for (int i = 0; i < words; ++i)
            list << QStringLiteral("a");
        list.first() = QString(characters - 2 * (words - 1), QLatin1Char('a'));
        return list.join(QLatin1Char(' '));
    };
    fixture.storeText(13, text(1000, 5000));
    fixture.storeText(14, text(200, 1400));
    fixture.select({13, 14});
    QAction *count = fixture.action("selectionCountAction");
    // The sums over both texts: 1000 + 200 words and 5000 + 1400 characters.
    QCOMPARE(count->text(), QString("Words: 1200   Chars: 6400"));
    QVERIFY(!count->isEnabled());

    // An edit of a selected text is counted with the next report of changes.
    FOLTextDocument *document = fixture.model->textDocument(fixture.at(14));
    // Adds two words and eight characters, the leading space included, which makes 1202 and 6408.
    document->setPlainText(document->toPlainText() + " and two");
    fixture.model->releaseDocument(document);
    QTRY_COMPARE(count->text(), QString("Words: 1202   Chars: 6408"));
}

void tst_SelectionActions::menusShowTheSharedValues()
{
    ActionsFixture fixture;
    FOLProjectModel *model = fixture.model.get();
    model->setLabels({Label(-1, "No Label", QColor()), Label(1, "Red", Qt::red)});
    model->setStatusItems({Status(-1, "No Status"), Status(4, "First Draft")});
    model->setTargetType(fixture.at(12), TargetType::Characters);
    // Gives the position of the checked entry in its group, or -1 when none is checked.
    const auto checked = [](QActionGroup *group) {
        QAction *action = group->checkedAction();
        return action ? group->actions().indexOf(action) : -1;
    };

    // Gives the ID stored in the checked entry. An unchecked group gives -100, since -1 is itself
    // the ID of "No Label" and "No Status".
    const auto checkedData = [](QActionGroup *group) {
        QAction *action = group->checkedAction();
        return action ? action->data().toInt() : -100;
    };
    FOLProjectActions *actions = fixture.actions;

    // The second argument makes 12 the current item. Its target type is Characters, so the second
    // entry, position 1, must be checked although 11 is selected as well.
    fixture.select({11, 12}, 12);
    QCOMPARE(actions->currentLabel(), -1);
    QCOMPARE(checked(actions->targetTypeGroup()), 1);
    // Emitting the action set's signal stands for a choice in its menu. The values are compared
    // right after it, so the way into the model and back to the menu may not wait for the event
    // loop.
    emit actions->labelSelected(1);
    emit actions->statusSelected(4);
    QCOMPARE(actions->currentLabel(), 1);
    QCOMPARE(checkedData(actions->labelGroup()), 1);
    QCOMPARE(actions->currentStatus(), 4);
    QCOMPARE(checkedData(actions->statusGroup()), 4);

    // Labels that differ check nothing new; the target type is the current item's.
    model->setLabelID(fixture.at(13), -1);
    // Item 11 still has label 1 from above and 13 has none, so there is no shared label and -1 is
    // reported. Item 13 is current, being first in the list, and counts words, which is position
    // 0.
    fixture.select({13, 11});
    QCOMPARE(actions->currentLabel(), -1);
    QCOMPARE(checked(actions->targetTypeGroup()), 0);
}

void tst_SelectionActions::actionsRunCommands()
{
    ActionsFixture fixture;
    FOLProjectModel *model = fixture.model.get();
    fixture.select({11});
    fixture.action("newTextAction")->trigger();
    // The new text takes 3, the lowest free ID, and stands right after the selected text. The
    // folder made next therefore gets 4.
    QCOMPARE(fixture.tree(fixture.at(10)), QString("11 3 12 13 14 15 16"));
    fixture.select({12, 13});
    fixture.action("groupAction")->trigger();
    QCOMPARE(model->title(fixture.at(4)), QString("New Folder"));
    fixture.select({4});
    fixture.action("convertAction")->trigger();
    // The new folder becomes a text but keeps 12 and 13 beneath it, as the Trash's tree shows
    // further down.
    QCOMPARE(model->type(fixture.at(4)), BinderItemType::Text);
    QCOMPARE(fixture.action("convertAction")->text(), QString("Convert to Folder"));
    fixture.action("deleteAction")->trigger();
    QCOMPARE(fixture.tree(fixture.at(2)), QString("30(31) 4(12 13)"));

    // The signal shares its name with a command that takes no arguments, so qOverload has to pick
    // the one with the list.
    QSignalSpy reveal(fixture.selection, qOverload<const QModelIndexList &>(&FOLSelection::revealInBinder));
    fixture.action("revealInBinderAction")->trigger();
    QCOMPARE(reveal.count(), 1);

    // The choices of the action set's menus reach the selected items.
    model->setLabels({Label(-1, "No Label", QColor()), Label(1, "Red", Qt::red)});
    // Item 11 is the current one here, so checking 17 shows that the label reached the other
    // selected item too.
    fixture.select({11, 17});
    emit fixture.actions->labelSelected(1);
    QCOMPARE(model->labelID(fixture.at(17)), 1);
    fixture.select({17});
    emit fixture.actions->targetTypeSelected(1);
    QCOMPARE(model->targetType(fixture.at(17)), TargetType::Characters);
    // Item 17 is selected, so the copy of the template lands after it: the Draft then holds 10, 17
    // and the copy, which is row 2.
    emit fixture.actions->templateDocumentSelected(fixture.at(22));
    QCOMPARE(model->title(model->index(2, 0, fixture.at(0))), QString("Cutting"));
}

// Once a second action set is joined, the first must have lost its hold on the selection. The
// first set is still used afterwards, so replacing it must not delete it.
void tst_SelectionActions::anotherActionSet()
{
    ActionsFixture fixture;
    auto *other = new FOLProjectActions(fixture.model.get());
    fixture.selection->setProjectActions(other);
    QCOMPARE(fixture.selection->projectActions(), other);
    fixture.select({11});
    const QString before = fixture.tree();
    // fixture.action() still searches the first set, so this triggers the action that was replaced
    // and the tree must stay as it was.
    fixture.action("newTextAction")->trigger();
    QCOMPARE(fixture.tree(), before);
    other->findChild<QAction *>("newTextAction")->trigger();
    QCOMPARE(fixture.tree(fixture.at(10)), QString("11 3 12 13 14 15 16"));
}

// Makes the main() that builds the application object and runs the class. The .moc file has to be
// included below because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(tst_SelectionActions)
#include "moc_selectionfixture.cpp"
#include "tst_selectionactions.moc"
