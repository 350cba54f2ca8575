/*
 * Drives a search field through its menu, its buttons and its keys, and checks the search record
 * it produces. Choices in the menu and text in the line edit are shared state that
 * buildCollection() turns into one FOLCollectionMetaData. A change does not search at once: it
 * starts a pause, a further change starts it over, and collectionChanged then carries a single
 * record. The tests of that delay need a shown window and running timers, while those of the menu
 * and the record work on a field that is not shown.
 */
#include "../support/foltimersentinel.h"
#include "folcollectionmetadata.h"
#include "folicononlybutton.h"
#include "folsearchedit.h"

#include <QAction>
#include <QActionGroup>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Lets the record travel in a QVariant, which is how QSignalSpy keeps signal arguments and how the
// tests read them back with value().
Q_DECLARE_METATYPE(FOLCollectionMetaData)

// The tool-bar search field: its menu of choices, the search it describes and
// when it hands that on.
class tst_SearchEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void menuOffersTheChoices();
    void collectionDescribesTheChoices_data();
    void collectionDescribesTheChoices();
    void oneSearchAfterABurstOfChanges_data();
    void oneSearchAfterABurstOfChanges();
    void clearButtonEmptiesTheField();
    void magnifierPopsTheMenuBelowIt();
    void scopeChoicesExcludeEachOther();
};

namespace {

// skip counts only entries whose text matches, because the right side of && runs for those alone.
// "All" stands under both headings: skip 0 gives the scope, skip 1 the operator. Returns null when
// there are too few matches.
QAction *choice(FOLSearchEdit &edit, const QString &text, int skip = 0)
{
    const QList<QAction *> actions = edit.searchMenu()->actions();
    for (QAction *action : actions) {
        if (action->text() == text && skip-- == 0)
            return action;
    }
    return nullptr;
}

} // namespace

void tst_SearchEdit::initTestCase()
{
    // The spy looks the argument's type up by name at run time, so it has to be registered before
    // a test creates one.
    qRegisterMetaType<FOLCollectionMetaData>();
}

void tst_SearchEdit::menuOffersTheChoices()
{
    FOLSearchEdit edit;
    // "text [data] *" for a checked choice, "(text)" for a disabled header.
    QStringList entries;
    const QList<QAction *> actions = edit.searchMenu()->actions();
    for (QAction *action : actions) {
        if (action->isSeparator()) {
            entries << QStringLiteral("---");
        } else if (!action->isEnabled()) {
            entries << QStringLiteral("(%1)").arg(action->text());
        } else {
            QString entry = action->text();
            if (action->data().isValid())
                entry += QStringLiteral(" %1").arg(action->data().toInt());
            if (action->isChecked())
                entry += QStringLiteral(" *");
            // An enabled entry that cannot be ticked would be a command, and this menu is meant to
            // hold choices only.
            QVERIFY2(action->isCheckable(), qPrintable(entry));
            entries << entry;
        }
    }
    // The number after a text is the entry's data. For the 'Included' and 'Excluded' entries it is
    // the setting that results when the entry is unticked: with 'Included' off the record says 2,
    // as the rows of collectionDescribesTheChoices_data() show.
    QCOMPARE(entries,
             QStringList({"(Search In)", "All 0 *", "Title 2", "Synopsis 4", "Notes 3", "Text 1", "---",
                          "(Operator)", "Exact Phrase 0 *", "All 1", "Any 2", "Whole Words 3", "---",
                          "(Options)", "Search Draft Only 2", "Search 'Included' Documents 2 *",
                          "Search 'Excluded' Documents 1 *", "Case Sensitive *"}));
    QVERIFY(edit.scopeGroup()->isExclusive());
    QVERIFY(edit.operatorGroup()->isExclusive());
    // Both of these entries may be ticked together, as they are at the start, so the group must
    // not force a single choice.
    QVERIFY(!edit.compileSettingGroup()->isExclusive());
    // The selection scope exists beside the draft choice but is not offered.
    QCOMPARE(edit.documentScopeGroup()->actions().size(), 2);
    QVERIFY(!actions.contains(edit.documentScopeGroup()->actions().at(1)));
    QVERIFY(!edit.lineEdit()->hasFrame());
    QCOMPARE(edit.searchButton()->sizeHint(), QSize(24, 16));
}

// Triggering toggles an entry that starts out ticked. "Case Sensitive" and the 'Included' and
// 'Excluded' entries are therefore switched off by being named here, while "Search Draft Only" is
// switched on.
void tst_SearchEdit::collectionDescribesTheChoices_data()
{
    QTest::addColumn<QStringList>("toggle"); // menu entries triggered, in order ("All#1": the second "All")
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("compile");
    QTest::addColumn<bool>("caseSensitive");

    QTest::newRow("as it starts") << QStringList() << 0 << 0 << 0 << 0 << true;
    QTest::newRow("titles, any word") << QStringList{"Title", "Any"} << 2 << 2 << 0 << 0 << true;
    QTest::newRow("notes, all words") << QStringList{"Notes", "All#1"} << 3 << 1 << 0 << 0 << true;
    QTest::newRow("whole words in the text")
        << QStringList{"Text", "Whole Words", "Case Sensitive"} << 1 << 3 << 0 << 0 << false;
    QTest::newRow("draft only") << QStringList{"Search Draft Only"} << 0 << 0 << 2 << 0 << true;
    QTest::newRow("included left out: excluded only")
        << QStringList{"Search 'Included' Documents"} << 0 << 0 << 0 << 2 << true;
    QTest::newRow("excluded left out: included only")
        << QStringList{"Search 'Excluded' Documents"} << 0 << 0 << 0 << 1 << true;
    QTest::newRow("both left out: the later wins")
        << QStringList{"Search 'Included' Documents", "Search 'Excluded' Documents"} << 0 << 0 << 0 << 1
        << true;
}

void tst_SearchEdit::collectionDescribesTheChoices()
{
    QFETCH(QStringList, toggle);
    QFETCH(int, type);
    QFETCH(int, op);
    QFETCH(int, scope);
    QFETCH(int, compile);
    QFETCH(bool, caseSensitive);

    FOLSearchEdit edit;
    edit.setText(QStringLiteral("storm at sea"));
    for (const QString &entry : toggle) {
        const QStringList parts = entry.split(QLatin1Char('#'));
        // "All#1" splits into "All" and "1", which asks for the second match. A plain "Title" has
        // no second part; value(1) is then an empty string, toInt() makes it 0, and the first
        // match is taken.
        QAction *action = choice(edit, parts.at(0), parts.value(1).toInt());
        QVERIFY2(action, qPrintable(entry));
        action->trigger();
    }
    const FOLCollectionMetaData first = edit.buildCollection();
    QCOMPARE(first.type, CollectionType::RecentSearch);
    QCOMPARE(first.searchText, QStringLiteral("storm at sea"));
    QCOMPARE(int(first.searchType), type);
    QCOMPARE(int(first.searchOperator), op);
    QCOMPARE(int(first.searchScope), scope);
    QCOMPARE(int(first.compileSetting), compile);
    QCOMPARE(first.caseSensitive, caseSensitive);
    // Each search is a record of its own.
    QVERIFY(!first.ID.isEmpty());
    QVERIFY(first.color.isValid());
    // Built again with nothing changed, the record must still get another ID, so an ID cannot
    // serve to tell whether two searches are alike.
    QVERIFY(edit.buildCollection().ID != first.ID);
}

void tst_SearchEdit::oneSearchAfterABurstOfChanges_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("typing") << "type";
    QTest::newRow("return") << "return";
    QTest::newRow("choosing the checked operator again") << "menu";
}

void tst_SearchEdit::oneSearchAfterABurstOfChanges()
{
    QFETCH(QString, change);

    FOLSearchEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy searches(&edit, &FOLSearchEdit::collectionChanged);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    // Notes when the text last changed. Return and the menu choice leave the text alone, so those
    // rows set the time themselves just before they act.
    connect(edit.lineEdit(), &QLineEdit::textChanged, this, [&] { last = clock.elapsed(); });
    // Each key, and the change after them, from a timer due before the
    // search would be: a busy machine holding the test up cannot let a search
    // in between.
    QTest::keyClick(edit.lineEdit(), 's');
    QVERIFY(FOLTimerSentinel::runAfter(50, [&] { QTest::keyClick(edit.lineEdit(), 't'); }));
    QVERIFY(FOLTimerSentinel::runAfter(50, [&] { QTest::keyClick(edit.lineEdit(), 'o'); }));
    if (change == QLatin1String("return")) {
        QVERIFY(FOLTimerSentinel::runAfter(200, [&] {
            last = clock.elapsed();
            QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
        }));
    } else if (change == QLatin1String("menu")) {
        QAction *exact = choice(edit, QStringLiteral("Exact Phrase"));
        // The entry is ticked already, and triggering it in an exclusive group leaves it so. No
        // choice changes, yet the pause must start over.
        QVERIFY(exact->isChecked());
        QVERIFY(FOLTimerSentinel::runAfter(200, [&] {
            last = clock.elapsed();
            exact->trigger();
        }));
        QVERIFY(exact->isChecked());
    }
    QVERIFY(searches.isEmpty()); // not at once
    QVERIFY(searches.wait(60000));
    // Measured from the last change, not from the first key. The limit lies 50 ms under the 500 ms
    // waited below, which leaves room for a timer that fires a little early.
    QVERIFY2(clock.elapsed() - last >= 450, qPrintable(QString::number(clock.elapsed() - last)));
    // Past the field's pause once more: no second search.
    QVERIFY(FOLTimerSentinel::waitPast(500));
    // Three keys and one more action must end in one search, and its text "sto" shows that it was
    // made after the last key.
    QCOMPARE(searches.count(), 1);
    QCOMPARE(searches.first().at(0).value<FOLCollectionMetaData>().searchText, QStringLiteral("sto"));
}

void tst_SearchEdit::clearButtonEmptiesTheField()
{
    FOLSearchEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(!edit.clearButton()->isEnabled());
    QVERIFY(!edit.clearButton()->menu());
    edit.setText(QStringLiteral("rain"));
    QVERIFY(edit.clearButton()->isEnabled());
    QSignalSpy searches(&edit, &FOLSearchEdit::collectionChanged);
    // Lets the search for "rain" go out first. Otherwise the wait after the click could be met by
    // that one instead of the one for the emptied field.
    QVERIFY(searches.wait(60000));

    QTest::mouseClick(edit.clearButton(), Qt::LeftButton);
    QCOMPARE(edit.text(), QString());
    QVERIFY(!edit.clearButton()->isEnabled());
    QVERIFY(!edit.searchMenu()->isVisible());
    QVERIFY(searches.wait(60000));
    // Emptying the field is a change like others: after the pause it hands on a search with no
    // text.
    QCOMPARE(searches.last().at(0).value<FOLCollectionMetaData>().searchText, QString());
}

void tst_SearchEdit::magnifierPopsTheMenuBelowIt()
{
    FOLSearchEdit edit;
    // Moved away from the screen's edge so that the menu has room below the button. Qt shifts a
    // popup that would not fit, and the position compared below would then differ.
    edit.move(100, 100);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    FOLIconOnlyButton *magnifier = edit.searchButton();
    QVERIFY(magnifier->x() < edit.lineEdit()->x());
    QVERIFY(edit.clearButton()->x() > edit.lineEdit()->x());
    QTest::mouseClick(magnifier, Qt::LeftButton);
    QTRY_VERIFY(edit.searchMenu()->isVisible());
    // The menu's top left corner belongs at the button's bottom left one, in screen coordinates.
    QCOMPARE(edit.searchMenu()->pos(), magnifier->mapToGlobal(QPoint(0, magnifier->height())));
    edit.searchMenu()->close();
}

void tst_SearchEdit::scopeChoicesExcludeEachOther()
{
    FOLSearchEdit edit;
    QAction *draft = edit.documentScopeGroup()->actions().at(0);
    QAction *selection = edit.documentScopeGroup()->actions().at(1);
    draft->setChecked(true);
    // Both are ticked at this point, as setChecked() does not emit triggered() and the group
    // itself does not exclude. scopeActionTriggered() is called directly to show that it does the
    // excluding.
    selection->setChecked(true);
    edit.scopeActionTriggered(selection);
    QVERIFY(!draft->isChecked());
    QVERIFY(selection->isChecked());
    // An unchecked one changes nothing; none checked is allowed.
    selection->setChecked(false);
    draft->setChecked(true);
    // The action passed in is unticked here, so the slot must leave the draft choice as it is.
    edit.scopeActionTriggered(selection);
    QVERIFY(draft->isChecked());
}

QTEST_MAIN(tst_SearchEdit)
#include "tst_searchedit.moc"
