/*
 * Checks how a shortcut is widened into the forms a keyboard may report, first on bare sequences
 * and then on the actions of a menu bar. The table in asTyped_data feeds asTyped, which compares
 * the returned sequences as text and in order. The menu test builds a small tree of menus, runs
 * the same widening over it and reads the shortcut lists left on the actions.
 */
#include "folkeysequences.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// A shortcut named with Shift and a character typed with Shift also answers
// to the key as the toolkit reports it from a real keyboard.
class tst_KeySequences : public QObject
{
    Q_OBJECT

private slots:
    void asTyped_data();
    void asTyped();
    void menusGetTheTypedForms();
};

void tst_KeySequences::asTyped_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QStringList>("expected");

    // The form as given stays first and the one without Shift follows it. Letters, digits and
    // function keys below gain no second form.
    QTest::newRow("shift and a double quote") << "Ctrl+Shift+\"" << QStringList{"Ctrl+Shift+\"", "Ctrl+\""};
    QTest::newRow("shift and an equals sign") << "Ctrl+Shift+=" << QStringList{"Ctrl+Shift+=", "Ctrl+="};
    QTest::newRow("three modifiers") << "Ctrl+Alt+Shift+?" << QStringList{"Ctrl+Alt+Shift+?", "Ctrl+Alt+?"};
    QTest::newRow("shift and a letter") << "Ctrl+Shift+M" << QStringList{"Ctrl+Shift+M"};
    QTest::newRow("shift and a digit") << "Ctrl+Shift+2" << QStringList{"Ctrl+Shift+2"};
    QTest::newRow("punctuation without shift") << "Ctrl+'" << QStringList{"Ctrl+'"};
    QTest::newRow("a function key") << "Shift+F11" << QStringList{"Shift+F11"};
    // A sequence of two chords comes back alone, although its second chord would gain a form if it
    // stood by itself.
    QTest::newRow("two chords") << "Ctrl+K, Ctrl+Shift+\"" << QStringList{"Ctrl+K, Ctrl+Shift+\""};
    QTest::newRow("none") << "" << QStringList{""};
}

void tst_KeySequences::asTyped()
{
    QFETCH(QString, shortcut);
    QFETCH(QStringList, expected);
    QStringList typed;
    for (const QKeySequence &sequence : FOLKeySequences::asTyped(QKeySequence(shortcut)))
        typed << sequence.toString();
    QCOMPARE(typed, expected);
}

void tst_KeySequences::menusGetTheTypedForms()
{
    QMenuBar bar;
    QMenu *view = bar.addMenu(QStringLiteral("&View"));
    QMenu *layout = view->addMenu(QStringLiteral("&Layout"));
    QAction *split = layout->addAction(QStringLiteral("Split Vertically"));
    split->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+\"")));
    QAction *plain = view->addAction(QStringLiteral("No Split"));
    plain->setShortcut(QKeySequence(QStringLiteral("Ctrl+'")));
    // An action in two menus, as the shared actions of several windows are.
    layout->addAction(plain);

    // The second call must change nothing: split ends with two shortcuts, not three. It sits in a
    // submenu, so the walk has to go below the top menus.
    FOLKeySequences::addTypedShortcuts(&bar);
    FOLKeySequences::addTypedShortcuts(&bar);
    const QList<QKeySequence> expected{QKeySequence(QStringLiteral("Ctrl+Shift+\"")),
                                       QKeySequence(QStringLiteral("Ctrl+\""))};
    QCOMPARE(split->shortcuts(), expected);
    // The menu shows the first.
    QCOMPARE(split->shortcut(), expected.first());
    QCOMPARE(plain->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+'"))});
}

QTEST_MAIN(tst_KeySequences)
#include "tst_keysequences.moc"
