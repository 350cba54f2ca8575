// The find and replace dialog: which buttons its target allows, what each
// button sends, and how it follows its target.
#include "folfinddialog.h"
#include "folmultitextedit.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

// A search target that writes down what it is asked.
class Recorder : public QWidget
{
    Q_OBJECT
public:
    // One entry per call, in the order of arrival, so a comparison with a list checks the order
    // and the number of calls as well as their arguments.
    QStringList calls;

public slots:
    // Booleans and flags are written as numbers: a search for "cat" through the entire file with
    // flags 1 becomes "find cat 0 1".
    bool find(const QString &text, bool inSelection, QTextDocument::FindFlags flags)
    {
        calls << QStringLiteral("find %1 %2 %3").arg(text).arg(inSelection).arg(int(flags));
        return true;
    }
    void replaceSelection(const QString &replacement) { calls << QStringLiteral("replace ") + replacement; }
    void replaceAll(const QString &text, bool inSelection, QTextDocument::FindFlags flags,
                    const QString &replacement)
    {
        calls
            << QStringLiteral("all %1 %2 %3 %4").arg(text).arg(inSelection).arg(int(flags)).arg(replacement);
    }
};

// A target that can only search, as the web archive viewer.
class FOLWebArchiveView : public QWidget
{
    Q_OBJECT
public:
    int finds = 0;
public slots:
    bool find(const QString &, bool, QTextDocument::FindFlags)
    {
        ++finds;
        return false;
    }
};

// Drives the dialog through its child widgets, found by object name, and reads the outcome from a
// Recorder's list, the enabled buttons or a real editor's text. The dialog is never shown, so the
// tests rely on its buttons working while hidden.
class tst_FindDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsEmptyWithItsDefaults();
    void buttonsFollowTargetAndTexts_data();
    void buttonsFollowTargetAndTexts();
    void buttonsSendTheOptions_data();
    void buttonsSendTheOptions();
    void replaceAndFindReplacesFirst();
    void retargetingConnectsOnce();
    void editorOfACompositeEditorStandsForIt();
    void goneTargetDisablesTheButtons();
    void menuCommandsPressTheButtons();
    void searchesAndReplacesInAnEditor();

private:
    // Null when the dialog has no such child, and callers use the result unchecked: renaming a
    // widget in the dialog means renaming it here too.
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(name); }
    QLineEdit *edit(const char *name) const { return m_dialog->findChild<QLineEdit *>(name); }
    // Names come out in the fixed order of the list below, whatever the layout of the dialog, so
    // expected lists have to keep that order.
    QStringList enabledButtons() const
    {
        QStringList names;
        for (const char *name :
             {"nextButton", "previousButton", "replaceButton", "replaceAndFindButton", "replaceAllButton"}) {
            if (button(name)->isEnabled())
                names << QString::fromLatin1(name);
        }
        return names;
    }

    std::unique_ptr<FOLFindDialog> m_dialog;
};

// Qt Test calls this before each test function and again before each data row, so no text, option
// or target carries over from one row to the next.
void tst_FindDialog::init()
{
    m_dialog = std::make_unique<FOLFindDialog>();
}

// Runs after the test function has returned, when its local widgets are already destroyed. The
// dialog therefore outlives targets that are still set on it.
void tst_FindDialog::cleanup()
{
    m_dialog.reset();
}

void tst_FindDialog::startsEmptyWithItsDefaults()
{
    QCOMPARE(m_dialog->objectName(), QStringLiteral("FindDialog"));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Find"));
    QVERIFY(!m_dialog->searchTarget());
    QVERIFY(enabledButtons().isEmpty());
    QVERIFY(m_dialog->findChild<QRadioButton *>("entireFile")->isChecked());
    QVERIFY(m_dialog->findChild<QCheckBox *>("ignoreCase")->isChecked());
    auto *match = m_dialog->findChild<QComboBox *>("match");
    QCOMPARE(match->count(), 4);
    QCOMPARE(match->currentText(), QStringLiteral("Contains"));
    // The doubled ampersand shows as a single one; a lone "&" would mark a keyboard shortcut
    // instead.
    QCOMPARE(button("replaceAndFindButton")->text(), QStringLiteral("Replace && Find"));
    // Contains adds no flag, and neither does ignoring case, so the defaults give an empty set.
    QCOMPARE(m_dialog->findFlags(), QTextDocument::FindFlags());
}

void tst_FindDialog::buttonsFollowTargetAndTexts_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("enabled");

    // Same order as in enabledButtons(), since the two lists are compared element by element.
    const QStringList all{"nextButton", "previousButton", "replaceButton", "replaceAndFindButton",
                          "replaceAllButton"};
    const QStringList finding{"nextButton", "previousButton"};
    QTest::newRow("no target") << "none"
                               << "cat"
                               << "dog" << QStringList();
    QTest::newRow("empty search text") << "editor"
                                       << ""
                                       << "dog" << QStringList();
    // A single character is enough to search for, so the lower limit is one, not a whole word.
    QTest::newRow("one character") << "editor"
                                   << "c"
                                   << "" << finding;
    QTest::newRow("no replacement: no replacing with nothing") << "editor"
                                                               << "cat"
                                                               << "" << finding;
    QTest::newRow("both texts") << "editor"
                                << "cat"
                                << "dog" << all;
    // The replacement text is filled in here, so what keeps the replace buttons disabled is the
    // target, which has a find slot but none for replacing.
    QTest::newRow("a web archive finds only") << "archive"
                                              << "cat"
                                              << "dog" << finding;
    QTest::newRow("a widget without the slots") << "plain"
                                                << "cat"
                                                << "dog" << QStringList();
}

void tst_FindDialog::buttonsFollowTargetAndTexts()
{
    QFETCH(QString, target);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QStringList, enabled);

    FOLTextEdit editor;
    FOLWebArchiveView archive;
    // The row hands the dialog this child, not the archive itself, to check that the dialog climbs
    // to the parent that can search. The archive deletes it.
    auto *page = new QWidget(&archive);
    QWidget plain;
    QWidget *widget = target == QLatin1String("editor")    ? &editor
                      : target == QLatin1String("archive") ? page
                      : target == QLatin1String("plain")   ? &plain
                                                           : nullptr;
    m_dialog->setSearchTarget(widget);
    if (target == QLatin1String("archive"))
        QCOMPARE(m_dialog->searchTarget(), &archive);
    // The target is set before anything is typed, so the buttons have to follow the edits
    // themselves. An empty string sends no keys and leaves the field empty.
    QTest::keyClicks(edit("findEdit"), search);
    QTest::keyClicks(edit("replace"), replacement);
    QCOMPARE(enabledButtons(), enabled);
}

void tst_FindDialog::buttonsSendTheOptions_data()
{
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("match");
    QTest::addColumn<bool>("selectedText");
    QTest::addColumn<QStringList>("calls"); // Next, Previous, Replace All

    // The last number is the sum of the flags. Previous adds 1 to what Next sends, while Replace
    // All sends the same flags as Next.
    QTest::newRow("contains, ignoring case")
        << true << 0 << false << QStringList{"find cat 0 0", "find cat 0 1", "all cat 0 0 dog"};
    // 14 is 2 for case-sensitive, plus 4 and 8, the values that "starts with" and "ends with" send
    // on their own below: a whole word has to match at both ends. Searching backwards makes it 15.
    QTest::newRow("whole word, case-sensitive")
        << false << 2 << false << QStringList{"find cat 0 14", "find cat 0 15", "all cat 0 14 dog"};
    QTest::newRow("starts with") << true << 1 << false
                                 << QStringList{"find cat 0 4", "find cat 0 5", "all cat 0 4 dog"};
    // The 1 after "cat" is the selection option; it reaches Replace All as well as the two
    // searches.
    QTest::newRow("ends with, in the selection")
        << true << 3 << true << QStringList{"find cat 1 8", "find cat 1 9", "all cat 1 8 dog"};
}

void tst_FindDialog::buttonsSendTheOptions()
{
    QFETCH(bool, ignoreCase);
    QFETCH(int, match);
    QFETCH(bool, selectedText);
    QFETCH(QStringList, calls);

    Recorder target;
    m_dialog->setSearchTarget(&target);
    edit("findEdit")->setText(QStringLiteral("cat"));
    edit("replace")->setText(QStringLiteral("dog"));
    m_dialog->findChild<QCheckBox *>("ignoreCase")->setChecked(ignoreCase);
    m_dialog->findChild<QComboBox *>("match")->setCurrentIndex(match);
    // Checking one radio button unchecks the other, so either choice needs just one call.
    m_dialog->findChild<QRadioButton *>(selectedText ? "selectedText" : "entireFile")->setChecked(true);

    // The order of the clicks has to match the order of the entries in the calls column.
    QTest::mouseClick(button("nextButton"), Qt::LeftButton);
    QTest::mouseClick(button("previousButton"), Qt::LeftButton);
    QTest::mouseClick(button("replaceAllButton"), Qt::LeftButton);
    QCOMPARE(target.calls, calls);
}

void tst_FindDialog::replaceAndFindReplacesFirst()
{
    Recorder target;
    m_dialog->setSearchTarget(&target);
    edit("findEdit")->setText(QStringLiteral("cat"));
    edit("replace")->setText(QStringLiteral("dog"));
    m_dialog->findChild<QCheckBox *>("ignoreCase")->setChecked(false);
    QTest::mouseClick(button("replaceAndFindButton"), Qt::LeftButton);
    QTest::mouseClick(button("replaceButton"), Qt::LeftButton);
    // Replace & Find sends the first two entries, the replacement before the search, so that the
    // current match is changed before the selection moves on. Plain Replace sends the last one and
    // searches no further. The 2 comes from turning off ignoreCase.
    QCOMPARE(target.calls, (QStringList{"replace dog", "find cat 0 2", "replace dog"}));
}

void tst_FindDialog::retargetingConnectsOnce()
{
    Recorder first;
    Recorder second;
    m_dialog->setSearchTarget(&first);
    m_dialog->setSearchTarget(&second);
    // Setting the same target again must not add a second connection, which would show below as
    // two entries for one click.
    m_dialog->setSearchTarget(&second);
    edit("findEdit")->setText(QStringLiteral("cat"));
    edit("replace")->setText(QStringLiteral("dog"));
    QTest::mouseClick(button("nextButton"), Qt::LeftButton);
    QTest::mouseClick(button("replaceButton"), Qt::LeftButton);
    QTest::mouseClick(button("replaceAllButton"), Qt::LeftButton);
    // The first target heard nothing, so moving to another one also cut its connections.
    QCOMPARE(first.calls, QStringList());
    QCOMPARE(second.calls, (QStringList{"find cat 0 0", "replace dog", "all cat 0 0 dog"}));

    m_dialog->setSearchTarget(nullptr);
    QVERIFY(enabledButtons().isEmpty());
    // Both texts are still filled in, so only the missing target disables the button. A click on a
    // disabled button does nothing, and the count stays at 3.
    m_dialog->findChild<QPushButton *>("nextButton")->click();
    QCOMPARE(second.calls.size(), 3);
}

void tst_FindDialog::editorOfACompositeEditorStandsForIt()
{
    FOLMultiTextEdit composite;
    auto *editor = new FOLTextEdit;
    // The composite's viewport now owns the editor and deletes it. This also puts the editor
    // inside the composite, where the dialog can find it by climbing the parents.
    editor->setParent(composite.viewport());
    m_dialog->setSearchTarget(editor);
    QCOMPARE(m_dialog->searchTarget(), &composite);
    edit("findEdit")->setText(QStringLiteral("cat"));
    edit("replace")->setText(QStringLiteral("dog"));
    QCOMPARE(enabledButtons().size(), 5);

    // An editor on its own is its own target.
    FOLTextEdit single;
    m_dialog->setSearchTarget(&single);
    QCOMPARE(m_dialog->searchTarget(), &single);
}

void tst_FindDialog::goneTargetDisablesTheButtons()
{
    // Held by pointer so that it can be destroyed in the middle of the test, while the dialog
    // still has it as its target.
    auto target = std::make_unique<Recorder>();
    m_dialog->setSearchTarget(target.get());
    edit("findEdit")->setText(QStringLiteral("cat"));
    edit("replace")->setText(QStringLiteral("dog"));
    // Checked first so that the empty list at the end shows a change, not buttons that were never
    // enabled.
    QCOMPARE(enabledButtons().size(), 5);
    // Nothing tells the dialog about this; it has to notice the destruction by itself and forget
    // the pointer.
    target.reset();
    QVERIFY(!m_dialog->searchTarget());
    QVERIFY(enabledButtons().isEmpty());
}

void tst_FindDialog::menuCommandsPressTheButtons()
{
    QAction next;
    QAction previous;
    QAction replace;
    // Connected before there is a target, so the commands have to go by the state of the buttons
    // at the moment they are triggered.
    m_dialog->connectActions(&next, &previous, &replace);
    Recorder target;
    m_dialog->setSearchTarget(&target);

    // Disabled buttons: the commands do nothing, also on a hidden dialog, and
    // show no press. Any click that slipped through would stand before the
    // calls below.
    next.trigger();
    previous.trigger();
    replace.trigger();
    for (const char *name : {"nextButton", "previousButton", "replaceButton"})
        QVERIFY2(!button(name)->isDown(), name);
    QVERIFY(target.calls.isEmpty());

    // Enabled: each command is carried out before it returns, so that a save
    // or a quit given right after it finds it done; the button shows its
    // press for a moment.
    edit("findEdit")->setText(QStringLiteral("cat"));
    edit("replace")->setText(QStringLiteral("dog"));
    next.trigger();
    // No event loop runs between the trigger and this check, so a click delivered later by a timer
    // would fail here.
    QCOMPARE(target.calls.size(), 1);
    previous.trigger();
    QCOMPARE(target.calls.size(), 2);
    replace.trigger();
    QCOMPARE(target.calls, (QStringList{"find cat 0 0", "find cat 0 1", "replace dog"}));
    // The call is already recorded while the button still looks pressed. QTRY_VERIFY then runs the
    // event loop until it comes up again.
    QVERIFY(button("replaceButton")->isDown());
    QTRY_VERIFY(!button("replaceButton")->isDown());
    // The release must not count as another click: still three calls, not four.
    QCOMPARE(target.calls.size(), 3);
    QVERIFY(!m_dialog->isVisible());
}

void tst_FindDialog::searchesAndReplacesInAnEditor()
{
    FOLTextEdit editor;
    auto *document = new FOLTextDocument(&editor);
    // "cat" stands at 4 and 36 as a word, and at 14 as the start of "catalogue", which the
    // searches below have to pass over.
    document->setPlainText(QStringLiteral("The cat saw a catalogue and another cat."));
    editor.setTextDocument(document);
    m_dialog->setSearchTarget(&editor);
    edit("findEdit")->setText(QStringLiteral("cat"));
    // Entry 2 is the whole-word match.
    m_dialog->findChild<QComboBox *>("match")->setCurrentIndex(2);

    QTest::mouseClick(button("nextButton"), Qt::LeftButton);
    QCOMPARE(editor.textCursor().selectionStart(), 4);
    QTest::mouseClick(button("nextButton"), Qt::LeftButton);
    QCOMPARE(editor.textCursor().selectionStart(), 36);
    // The match at 36 is selected, so going back skips it and lands on 4, again passing over 14.
    QTest::mouseClick(button("previousButton"), Qt::LeftButton);
    QCOMPARE(editor.textCursor().selectionStart(), 4);

    edit("replace")->setText(QStringLiteral("dog"));
    // Replaces the match selected at 4, then finds the next one. "dog" is as long as "cat", so
    // that one is still at 36.
    QTest::mouseClick(button("replaceAndFindButton"), Qt::LeftButton);
    QCOMPARE(editor.toPlainText(), QStringLiteral("The dog saw a catalogue and another cat."));
    QCOMPARE(editor.textCursor().selectionStart(), 36);
    // Only the word at 36 is left to replace; "catalogue" stays whole because the whole-word
    // option applies here too.
    QTest::mouseClick(button("replaceAllButton"), Qt::LeftButton);
    QCOMPARE(editor.toPlainText(), QStringLiteral("The dog saw a catalogue and another dog."));
}

// The classes with Q_OBJECT are declared in this source file, so the moc output has to be included
// after them.
QTEST_MAIN(tst_FindDialog)
#include "tst_finddialog.moc"
