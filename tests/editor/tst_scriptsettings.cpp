/*
 * Drives the Script Settings dialog through its child widgets, looked up by object name, and reads
 * the outcome from the dialog's working copy, the application's element list and the file on disk.
 * Before a test runs, init() writes the built-in elements to a temporary file, loads them and
 * keeps a snapshot. The test then calls open(), which has to come before child(), choose() or
 * edited(), since these work on the dialog it creates. Text questions are answered by a polling
 * timer, file dialogs and message boxes by installed callbacks, so a modal window does not hold up
 * the run.
 */
#include "folfiledialog.h"
#include "folmessagebox.h"
#include "folscriptelements.h"
#include "folscriptformat.h"
#include "folscriptformatfile.h"
#include "folscriptmode.h"
#include "folscriptsettings.h"
#include "scriptelement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Answers the next text question (the element and phrase names) as a writer would.
void answerNextQuestion(const QString &text, bool confirm = true)
{
    // Has to be called before the click that opens the question: a modal dialog keeps the caller
    // waiting in its own event loop, and only something driven by that loop, such as this timer,
    // can answer it.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The timer is also the context object, so the connection ends with it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text, confirm] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // Until a QInputDialog is the active modal window the timer just tries again 10 ms later.
        // If none ever opens, it stays armed and would answer a later question.
        if (!dialog)
            return;
        dialog->setTextValue(text);
        confirm ? dialog->accept() : dialog->reject();
        // The lambda is running from this timer's own signal, so the timer is deleted later, from
        // the event loop, and not on the spot.
        timer->deleteLater();
    });
    timer->start();
}

// The texts come in index order, so comparing them checks the order of the items as well as their
// presence.
QStringList comboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Reads the display text of the model's rows, so rows scrolled out of sight are included.
QStringList listTexts(const QListView *view)
{
    QStringList texts;
    for (int i = 0; i < view->model()->rowCount(); ++i)
        texts.append(view->model()->index(i, 0).data().toString());
    return texts;
}

QStringList namesOf(const QList<ScriptElement> &elements)
{
    QStringList names;
    for (const ScriptElement &element : elements)
        names.append(element.name);
    return names;
}

} // namespace

// The Script Settings dialog: what it shows, what each control stores in the
// element being edited, and that only OK puts the edits in place.
class tst_ScriptSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and around each data row of
    // controlsStore(), so an edit in one row cannot reach the next.
    void init();
    void cleanup();

    void opening();
    void lookingChangesNothing();
    void controlsStore_data();
    void controlsStore();
    void okAppliesAndCancelDiscards();
    void choosingAFontKeepsTheSize();
    void keyboardChoosesTheElement();
    void addingAndRemovingElements();
    void resetLoadAndSave();
    void tabAfterTyping();
    void completions();
    void emptyList();

private:
    // Replaces a dialog left from an earlier call; pointers to the old dialog's widgets are dead
    // afterwards.
    FOLScriptSettings *open();
    template <typename T> T *child(const char *name)
    {
        T *found = m_dialog->findChild<T *>(QLatin1String(name));
        // Callers dereference the result at once, and QVERIFY cannot be used in a function that
        // returns a value, so a missing widget ends the whole run with its name.
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    // Returns a copy, so it is called again after each change. With no element left the row is -1
    // and value() gives a default-constructed element instead of reading outside the list.
    ScriptElement edited() const { return m_dialog->editedElements().value(m_dialog->editedRow()); }
    void choose(const QString &element);

    // Members are destroyed from the last to the first, so the dialog goes before the mode, the
    // element list and the folder even where cleanup() has not run.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FOLScriptElements> m_elements;
    std::unique_ptr<FOLScriptMode> m_mode;
    std::unique_ptr<FOLScriptSettings> m_dialog;
    // The application's elements as loaded by init(), against which tests check that unaccepted
    // edits have stayed in the dialog.
    QList<ScriptElement> m_stored;
};

void tst_ScriptSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("scriptformat.xml"));
    // A failure here leaves init() at once, and Qt Test then skips the test function.
    QVERIFY(FOLScriptFormat::write(path, FOLScriptFormat::defaultElements()));
    m_elements = std::make_unique<FOLScriptElements>(std::make_unique<FOLScriptFormatFile>(path));
    // The mode is given a plain pointer to the element list, which m_elements goes on owning; the
    // list therefore has to outlive the mode.
    m_mode = std::make_unique<FOLScriptMode>(nullptr, m_elements.get());
    // Read back from the file: its numbers have passed through single precision.
    m_stored = m_elements->values();
}

void tst_ScriptSettings::cleanup()
{
    // The callbacks installed by the tests capture local variables by reference. Those are gone
    // once the test function returns, so the callbacks must be taken out before another dialog
    // could call them.
    FOLFileDialog::setAnswer(nullptr);
    FOLMessageBox::setAnswer(nullptr);
    // Taken down in the reverse order of init(), users before what they use.
    m_dialog.reset();
    m_mode.reset();
    m_elements.reset();
    m_dir.reset();
}

FOLScriptSettings *tst_ScriptSettings::open()
{
    // The new dialog is constructed before the assignment destroys the old one, so for a moment
    // both exist.
    m_dialog = std::make_unique<FOLScriptSettings>();
    m_dialog->setScriptMode(m_mode.get());
    // Shown with show() and not exec(), which would block the test. The list needs its layout for
    // choose() to find a row's rectangle to click on.
    m_dialog->show();
    return m_dialog.get();
}

// Selects an element by clicking its row, so the list's own selection handling is part of what is
// tested. Where a name occurs twice, the first row is taken.
void tst_ScriptSettings::choose(const QString &element)
{
    auto *list = child<QListView>("listView");
    const int row = listTexts(list).indexOf(element);
    // QVERIFY and QCOMPARE return only from this helper: the failure is recorded, but the calling
    // test carries on.
    QVERIFY(row >= 0);
    // visualRect() is in the viewport's coordinates, which is why the click goes to the viewport
    // and not to the list itself.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(m_dialog->editedRow(), row);
}

void tst_ScriptSettings::opening()
{
    // Set before open(), because the dialog picks its first row from the mode's current element.
    m_mode->setCurrentElement(QStringLiteral("Dialogue"));
    open();
    QCOMPARE(m_dialog->objectName(), QStringLiteral("ScriptDialog"));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Script Settings"));
    QCOMPARE(m_dialog->size(), QSize(500, 380));
    auto *tabs = child<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(QStringList({tabs->tabText(0), tabs->tabText(1), tabs->tabText(2), tabs->tabText(3)}),
             QStringList({"Font", "Paragraph", "Tab/Return", "Auto-Complete"}));
    QCOMPARE(tabs->currentIndex(), 0);

    const QStringList names{"Scene Heading", "Action",     "Character", "Parenthetical",
                            "Dialogue",      "Transition", "Shot"};
    QCOMPARE(listTexts(child<QListView>("listView")), names);
    for (const char *box : {"tabOnRetComboBox", "tabELComboBox", "tabATComboBox"})
        QCOMPARE(comboTexts(child<QComboBox>(box)), names);
    // The element the writer is typing in is the one shown.
    QCOMPARE(edited().name, QStringLiteral("Dialogue"));
    // Rows count from 0, so Dialogue, the fifth name, is row 4.
    QCOMPARE(child<QListView>("listView")->currentIndex().row(), 4);
    QCOMPARE(child<QComboBox>("tabOnRetComboBox")->currentText(), QStringLiteral("Action"));
    QCOMPARE(child<QComboBox>("tabATComboBox")->currentText(), QStringLiteral("Parenthetical"));
    QVERIFY(child<QRadioButton>("tabATButton")->isChecked());
    QCOMPARE(child<QDoubleSpinBox>("paraLISpinbox")->value(), 1.5);
    QCOMPARE(child<QDoubleSpinBox>("paraRISpinbox")->value(), 5.0);
    QCOMPARE(child<QComboBox>("fontSizeComboBox")->currentText(), QStringLiteral("12"));
    QCOMPARE(child<QLineEdit>("fontShortCutChar")->text(), QStringLiteral("d"));

    auto *align = child<QComboBox>("paraAlignComboBox");
    QCOMPARE(comboTexts(align), QStringList({"Left", "Right", "Center", "Justified"}));
    // The item data are Qt alignment flags, stored in the element as numbers. Center is
    // Qt::AlignCenter, 128 + 4 = 132, which includes the vertical flag; the horizontal flag alone
    // would be 4.
    QCOMPARE(QList<int>({align->itemData(0).toInt(), align->itemData(1).toInt(), align->itemData(2).toInt(),
                         align->itemData(3).toInt()}),
             QList<int>({1, 2, 132, 8}));
    QCOMPARE(comboTexts(child<QComboBox>("paraSpacingComboBox")), QStringList({"1", "1.5", "2"}));
    QCOMPARE(comboTexts(child<QComboBox>("paraSpaceBeforeComboBox")), QStringList({"0", "1", "2", "3"}));
    QCOMPARE(comboTexts(child<QComboBox>("manageComboBox")),
             QStringList({"Manage...", "Reset to defaults", "Load from file...", "Save to file..."}));
    auto *spin = child<QDoubleSpinBox>("paraFTSpinbox");
    QCOMPARE(spin->maximum(), 9.0);
    // Two decimals are what make an indent of 100 units appear as 1.33 in lookingChangesNothing().
    QCOMPARE(spin->decimals(), 2);
    QCOMPARE(spin->singleStep(), 0.1);
    QVERIFY(!child<QRadioButton>("fontEOL")->isEnabled());

    // With no element chosen in the editor, the last is shown.
    m_dialog.reset();
    m_mode->setEnabled(true);
    open();
    QCOMPARE(edited().name, QStringLiteral("Shot"));
}

// Going through the elements, whatever they hold, changes none of them: not an
// indent between hundredths of an inch, nor a family this machine lacks, nor
// the caps ending of an element without capitals.
void tst_ScriptSettings::lookingChangesNothing()
{
    // Points at the application's own element, so the lines below change the stored data directly
    // and not through the dialog.
    ScriptElement *action = m_mode->elements().at(1);
    // The indent boxes show inches of 75 units. 100 / 75 = 1.333... is shown as 1.33, and storing
    // that again would give 99.75. 100.4 would be shown as 1.34 and come back as 100.5. Merely
    // filling the boxes must therefore not write to the element.
    action->indent = 100;
    action->firstLineIndent = 100.4;
    action->font.setFamily(QStringLiteral("No Such Family"));
    action->font.setPointSizeF(10.5);
    action->styleDelimiter = QStringLiteral("(3)");
    action->allCaps = false;
    // The fields were set through a plain pointer, so the list is told of the change explicitly
    // before it is saved.
    m_elements->markChanged();
    QVERIFY(m_elements->save());
    // Taken after the save, since the elements now differ from m_stored. The changed flag also has
    // to be down by now for the last check to mean anything.
    const QList<ScriptElement> before = m_elements->values();

    open();
    auto *list = child<QListView>("listView");
    // Down the list and then up again, so that a value carried over from the row above or from the
    // row below would show.
    for (int row = 0; row < 7; ++row)
        choose(listTexts(list).at(row));
    for (int row = 6; row >= 0; --row)
        choose(listTexts(list).at(row));
    choose(QStringLiteral("Action"));
    QCOMPARE(child<QComboBox>("fontComboBox")->currentText(), QStringLiteral("No Such Family"));
    QCOMPARE(child<QComboBox>("fontSizeComboBox")->currentText(), QStringLiteral("10.5"));
    QCOMPARE(child<QDoubleSpinBox>("paraLISpinbox")->value(), 1.33);
    // Compares all the elements, not just Action: a control that wrote to the wrong row while
    // being refilled would be found here too.
    QCOMPARE(m_dialog->editedElements(), before);

    // OK without an edit must neither alter a value nor leave the list marked as changed.
    m_dialog->accept();
    QCOMPARE(m_elements->values(), before);
    QVERIFY(!m_elements->isChanged());
}

void tst_ScriptSettings::controlsStore_data()
{
    // The control's object name, alone or with an argument. "name" is clicked, "name#2" selects
    // index 2 of a combo box, and "name=text" picks the item of that text, sets a spin box or
    // types into a line edit.
    QTest::addColumn<QString>("control");
    // Picks the member that controlsStore() reads back; a new field name needs a branch there too.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    // The number QFont::weight() gives for bold text. It is an int, so it is compared exactly.
    QTest::newRow("bold") << "fontBold"
                          << "weight" << QVariant(75);
    QTest::newRow("italic") << "fontItalic"
                            << "italic" << QVariant(true);
    QTest::newRow("underline") << "fontUnderline"
                               << "underline" << QVariant(true);
    QTest::newRow("parenthesis") << "fontParenthesis"
                                 << "parenthetical" << QVariant(true);
    QTest::newRow("all caps") << "fontAllCaps"
                              << "allCaps" << QVariant(true);
    QTest::newRow("allow tabs") << "allowTabsCheckBox"
                                << "allowTabs" << QVariant(true);
    QTest::newRow("size") << "fontSizeComboBox=20"
                          << "size" << QVariant(20.0);
    // Index 2 is Center, whose item data is 132: the data is stored, not the index.
    QTest::newRow("centred") << "paraAlignComboBox#2"
                             << "alignment" << QVariant(132);
    QTest::newRow("justified") << "paraAlignComboBox#3"
                               << "alignment" << QVariant(8);
    QTest::newRow("spacing one and a half") << "paraSpacingComboBox#1"
                                            << "spacing" << QVariant(1.5);
    QTest::newRow("three lines before") << "paraSpaceBeforeComboBox#3"
                                        << "spaceBefore" << QVariant(3.0);
    // Indents are stored in units of 1/75 inch: 1.33 * 75 = 99.75.
    QTest::newRow("first line indent") << "paraFISpinbox=1.33"
                                       << "firstLineIndent" << QVariant(99.75);
    QTest::newRow("left indent") << "paraLISpinbox=2"
                                 << "indent" << QVariant(150.0);
    // 6.1 * 75 = 457.5, though 6.1 has no exact binary form, so the comparison needs its small
    // tolerance.
    QTest::newRow("right indent") << "paraRISpinbox=6.1"
                                  << "tailIndent" << QVariant(457.5);
    // Unlike the indents, the first tab is stored as shown, 1.5, and is not multiplied by 75.
    QTest::newRow("first tab") << "paraFTSpinbox=1.5"
                               << "firstTab" << QVariant(1.5);
    // Index 6 is the seventh element name, Shot; the name is stored, not its position.
    QTest::newRow("on return") << "tabOnRetComboBox#6"
                               << "nextElement" << QVariant("Shot");
    QTest::newRow("tab on an empty line") << "tabELComboBox#0"
                                          << "nextElementOnEmptyLineTab" << QVariant("Scene Heading");
    QTest::newRow("tab after typing") << "tabATComboBox#4"
                                      << "nextElementOnTabAfterTyping" << QVariant("Dialogue");
    QTest::newRow("shortcut") << "fontShortCutChar=x"
                              << "key" << QVariant("x");
    // Nothing is typed once the old character is deleted, so the key has to become a null
    // character, which controlsStore() reads as a null string.
    QTest::newRow("no shortcut") << "fontShortCutChar="
                                 << "key" << QVariant(QString());
    // The delimiter is stored in parentheses, here around a tab character; the next row has a
    // number of characters in the same form.
    QTest::newRow("capitals to first tab") << "fontFirstTab"
                                           << "styleDelimiter" << QVariant("(\t)");
    QTest::newRow("capitals for characters") << "fontCharsNo=3"
                                             << "styleDelimiter" << QVariant("(3)");
}

// Each control stores its value in the element being edited, in the element's
// own units.
void tst_ScriptSettings::controlsStore()
{
    QFETCH(QString, control);
    QFETCH(QString, field);
    QFETCH(QVariant, value);

    m_mode->setCurrentElement(QStringLiteral("Action"));
    open();
    // Takes what stands before the first "=" or "#": "paraFISpinbox=1.33" gives "paraFISpinbox". A
    // control without an argument comes back whole.
    const QString name = control.section(QRegularExpression(QStringLiteral("[=#]")), 0, 0);
    QWidget *widget = child<QWidget>(name.toLatin1().constData());
    // Tested first, because a combo box may be driven by index or by text and the casts below
    // cannot tell the two apart.
    if (control.contains(QLatin1Char('#'))) {
        qobject_cast<QComboBox *>(widget)->setCurrentIndex(control.section(QLatin1Char('#'), 1).toInt());
    } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
        // findText() gives -1 for a text the box lacks, which would clear the selection, so a row
        // has to use one of the box's items.
        box->setCurrentIndex(box->findText(control.section(QLatin1Char('='), 1)));
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget)) {
        spin->setValue(control.section(QLatin1Char('='), 1).toDouble());
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (name == QLatin1String("fontCharsNo")) {
            // The character count takes effect only with capitals on and its radio button chosen.
            // Action starts without capitals, so one click turns them on.
            child<QCheckBox>("fontAllCaps")->click();
            child<QRadioButton>("fontChars")->click();
        }
        // The old contents are removed first, or the typed text would be added to them.
        // keyClicks() then types as a writer does, so the edit's own key handling runs.
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, control.section(QLatin1Char('='), 1));
    } else {
        // The first-tab choice needs capitals on as well; click() on a disabled button does
        // nothing.
        if (name == QLatin1String("fontFirstTab"))
            child<QCheckBox>("fontAllCaps")->click();
        // click() toggles a check box, so the rows that expect true rely on Action having that
        // setting off to begin with.
        qobject_cast<QAbstractButton *>(widget)->click();
    }

    // Read only after the control was used, since edited() returns a copy. The name is checked
    // first, to show that the edit did not move to another row.
    const ScriptElement element = edited();
    QCOMPARE(element.name, QStringLiteral("Action"));
    // Stays invalid if no branch below knows the field, so a misspelt field name fails its row
    // instead of passing unnoticed.
    QVariant actual;
    if (field == "weight")
        actual = element.font.weight();
    else if (field == "italic")
        actual = element.font.italic();
    else if (field == "underline")
        actual = element.font.underline();
    else if (field == "size")
        actual = element.font.pointSizeF();
    else if (field == "key")
        actual = element.keyEquivalent.isNull() ? QString() : QString(element.keyEquivalent);
    else if (field == "parenthetical")
        actual = element.parenthetical;
    else if (field == "allCaps")
        actual = element.allCaps;
    else if (field == "allowTabs")
        actual = element.allowTabs;
    else if (field == "alignment")
        actual = element.alignment;
    else if (field == "spacing")
        actual = element.spacing;
    else if (field == "spaceBefore")
        actual = element.spaceBefore;
    else if (field == "firstLineIndent")
        actual = element.firstLineIndent;
    else if (field == "indent")
        actual = element.indent;
    else if (field == "tailIndent")
        actual = element.tailIndent;
    else if (field == "firstTab")
        actual = element.firstTab;
    else if (field == "nextElement")
        actual = element.nextElement;
    else if (field == "nextElementOnEmptyLineTab")
        actual = element.nextElementOnEmptyLineTab;
    else if (field == "nextElementOnTabAfterTyping")
        actual = element.nextElementOnTabAfterTyping;
    else if (field == "styleDelimiter")
        actual = element.styleDelimiter;
    // Only doubles get a tolerance, for the rounding in the conversion from inches; other types
    // have to match exactly.
    if (actual.type() == QVariant::Double)
        QVERIFY2(qAbs(actual.toDouble() - value.toDouble()) < 1e-9, qPrintable(actual.toString()));
    else
        QCOMPARE(actual, value);

    // Nothing reaches the application's elements before OK.
    QCOMPARE(m_elements->values(), m_stored);
}

// Makes the same edit twice, cancelled and then confirmed, and last confirms an edit whose file
// cannot be written.
void tst_ScriptSettings::okAppliesAndCancelDiscards()
{
    const QString path = m_dir->filePath(QStringLiteral("scriptformat.xml"));
    open();
    choose(QStringLiteral("Character"));
    child<QCheckBox>("fontItalic")->click();
    m_dialog->reject();
    QCOMPARE(m_elements->values(), m_stored);
    QVERIFY(!m_elements->isChanged());

    open();
    choose(QStringLiteral("Character"));
    child<QCheckBox>("fontItalic")->click();
    // Clicks the real button instead of calling accept(), so the button box's connection is tested
    // too.
    child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_mode->elements().at(2)->font.italic());
    // The editor is in the element edited last, and the file holds the change.
    QCOMPARE(m_mode->currentElement(), m_mode->elements().at(2));
    QVERIFY(!m_elements->isChanged());
    // Reads the file afresh, independently of the list in memory, to show that OK also saved it.
    QVERIFY(FOLScriptFormat::read(path).elements.at(2).font.italic());

    // A file that cannot be written is reported.
    QVERIFY(QFile::remove(path));
    // A folder under the file's name makes writing fail even for a user whom file permissions
    // would not stop.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("scriptformat.xml")));
    QStringList told;
    // Stands in for the message box: it notes the text and returns the button as though the writer
    // had pressed it.
    FOLMessageBox::setAnswer([&told](QMessageBox *box) {
        told.append(box->text());
        return QMessageBox::Ok;
    });
    open();
    child<QCheckBox>("fontBold")->click();
    m_dialog->accept();
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().contains(QStringLiteral("scriptformat.xml")));
    // The edit is kept in memory and still counts as unsaved, so a failed write does not lose it.
    QVERIFY(m_elements->isChanged());
}

void tst_ScriptSettings::choosingAFontKeepsTheSize()
{
    open();
    choose(QStringLiteral("Action"));
    auto *fonts = child<QComboBox>("fontComboBox");
    auto *sizes = child<QComboBox>("fontSizeComboBox");
    // The test needs the DejaVu fonts installed and stops here without them.
    const int serif = fonts->findText(QStringLiteral("DejaVu Serif"));
    QVERIFY(serif >= 0);
    fonts->setCurrentIndex(serif);
    QCOMPARE(edited().font.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(edited().font.pointSizeF(), 12.0);
    QCOMPARE(sizes->currentText(), QStringLiteral("12"));
    // The size is changed between the two choices of family: after the second it must be the 14
    // just chosen, neither the 12 of the start nor a size that comes with the family.
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("14")));
    fonts->setCurrentIndex(fonts->findText(QStringLiteral("DejaVu Sans")));
    QCOMPARE(edited().font.pointSizeF(), 14.0);
}

// The element edited follows the row highlighted, however the writer got there,
// and "-" removes that element.
void tst_ScriptSettings::keyboardChoosesTheElement()
{
    // Selects with the arrow keys, which send the list no mouse click, so a dialog that listened
    // only for clicks would go on editing the old row.
    open();
    choose(QStringLiteral("Action"));
    auto *list = child<QListView>("listView");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(edited().name, QStringLiteral("Character"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(edited().name, QStringLiteral("Parenthetical"));
    QVERIFY(child<QCheckBox>("fontParenthesis")->isChecked());

    child<QToolButton>("removeElementButton")->click();
    const QStringList left{"Scene Heading", "Action", "Character", "Dialogue", "Transition", "Shot"};
    QCOMPARE(namesOf(m_dialog->editedElements()), left);
    QCOMPARE(listTexts(list), left);
    QCOMPARE(comboTexts(child<QComboBox>("tabOnRetComboBox")), left);
    // The row after it is edited next.
    QCOMPARE(edited().name, QStringLiteral("Dialogue"));
    // Parenthetical was row 3, and Dialogue has moved up from row 4 into its place.
    QCOMPARE(list->currentIndex().row(), 3);
    // The row number is 3 before and after the removal. The controls therefore have to be refilled
    // because the element changed, even though the row did not.
    QVERIFY(!child<QCheckBox>("fontParenthesis")->isChecked());
}

void tst_ScriptSettings::addingAndRemovingElements()
{
    open();
    // Armed before the click, which does not return until the question is answered.
    answerNextQuestion(QStringLiteral("Montage"));
    child<QToolButton>("addElementButton")->click();
    QCOMPARE(edited().name, QStringLiteral("Montage"));
    // The added element has to equal a freshly constructed one of that name, so nothing is carried
    // over from the element shown before.
    QVERIFY(edited() == ScriptElement(QStringLiteral("Montage")));
    for (const char *box : {"tabOnRetComboBox", "tabELComboBox", "tabATComboBox"})
        QCOMPARE(comboTexts(child<QComboBox>(box)).last(), QStringLiteral("Montage"));
    QCOMPARE(listTexts(child<QListView>("listView")).last(), QStringLiteral("Montage"));

    // A new element can go to itself.
    child<QComboBox>("tabOnRetComboBox")->setCurrentIndex(7);
    // Index 7 is the eighth item, the element just added after the seven built-in ones.
    QCOMPARE(edited().nextElement, QStringLiteral("Montage"));

    // Cancelled or empty names add nothing.
    answerNextQuestion(QStringLiteral("Flashback"), false);
    child<QToolButton>("addElementButton")->click();
    answerNextQuestion(QString());
    child<QToolButton>("addElementButton")->click();
    // The seven built-in elements and Montage; neither of the two refused names was added.
    QCOMPARE(m_dialog->editedElements().size(), 8);

    child<QToolButton>("removeElementButton")->click();
    QCOMPARE(m_dialog->editedElements().size(), 7);
    // Montage was the last row, so no row follows it and editing falls back to the one before,
    // Shot. In keyboardChoosesTheElement() the following row takes over instead.
    QCOMPARE(edited().name, QStringLiteral("Shot"));
    QVERIFY(!comboTexts(child<QComboBox>("tabELComboBox")).contains(QStringLiteral("Montage")));
}

// Reset and Load put their elements in place of the list, and every list of
// names follows; Save writes what the dialog shows.
void tst_ScriptSettings::resetLoadAndSave()
{
    const QString mine = m_dir->filePath(QStringLiteral("mine.xml"));
    ScriptElement note(QStringLiteral("Note"));
    // Goes to itself, so that the combo box can show the right name only once it has been refilled
    // with the loaded names.
    note.nextElement = QStringLiteral("Note");
    QVERIFY(FOLScriptFormat::write(mine, {ScriptElement(QStringLiteral("Lyric")), note}));
    QStringList asked;
    // Captured by reference below: assigning to it later decides which file the next dialog
    // returns, and clearing it makes the next dialog count as cancelled.
    QString answer = mine;
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &request) {
        // Caption, folder and filter are joined with "|" so that one comparison covers the whole
        // request.
        asked.append(request.caption + QLatin1Char('|') + request.directory + QLatin1Char('|') +
                     request.filter);
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    });
    QStringList told;
    FOLMessageBox::setAnswer([&told](QMessageBox *box) {
        told.append(box->text());
        return QMessageBox::Ok;
    });

    open();
    auto *manage = child<QComboBox>("manageComboBox");
    // The Manage box works as a menu: 1 resets, 2 loads and 3 saves, while 0 is its title.
    manage->setCurrentIndex(2);
    // The Documents folder when there is one; the test's home has none.
    QCOMPARE(asked.last(),
             QStringLiteral("Select an XML file|") + QDir::homePath() + QStringLiteral("|XML files (*.xml)"));
    QCOMPARE(namesOf(m_dialog->editedElements()), QStringList({"Lyric", "Note"}));
    QCOMPARE(listTexts(child<QListView>("listView")), QStringList({"Lyric", "Note"}));
    QCOMPARE(comboTexts(child<QComboBox>("tabOnRetComboBox")), QStringList({"Lyric", "Note"}));
    QCOMPARE(edited().name, QStringLiteral("Note"));
    QCOMPARE(child<QComboBox>("tabOnRetComboBox")->currentText(), QStringLiteral("Note"));
    // Back on its title, the box can be set to the same entry again. QComboBox reports only a
    // change of index, so left at 2 it would ignore the second load below.
    QCOMPARE(manage->currentIndex(), 0);

    // A file that is no element file changes nothing, and the writer hears of it.
    const QString bad = m_dir->filePath(QStringLiteral("bad.xml"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Well-formed XML with the wrong root element, so it is refused for its content and not for
    // its syntax. Closing the file writes it out before the dialog reads it.
    file.write("<html/>");
    file.close();
    answer = bad;
    manage->setCurrentIndex(2);
    QCOMPARE(told.size(), 1);
    // The elements loaded before are still there: a failed load must not empty or half replace the
    // list.
    QCOMPARE(namesOf(m_dialog->editedElements()), QStringList({"Lyric", "Note"}));

    // Save writes the list as it is in the dialog.
    answer = m_dir->filePath(QStringLiteral("saved.xml"));
    manage->setCurrentIndex(3);
    QVERIFY(asked.last().startsWith(QStringLiteral("Save File|")));
    QVERIFY(asked.last().endsWith(QStringLiteral("/scriptformat.xml|XML files (scriptformat.xml)")));
    QCOMPARE(namesOf(FOLScriptFormat::read(answer).elements), QStringList({"Lyric", "Note"}));
    // The folders do not exist, so the write fails and brings the second message, after the one
    // for the bad file.
    answer = m_dir->filePath(QStringLiteral("no/folder/saved.xml"));
    manage->setCurrentIndex(3);
    QCOMPARE(told.size(), 2);

    manage->setCurrentIndex(1);
    // Compared with the built-in elements themselves and not with m_stored, whose numbers have
    // been through the file's single precision.
    QCOMPARE(m_dialog->editedElements(), FOLScriptFormat::defaultElements());
    QCOMPARE(comboTexts(child<QComboBox>("tabATComboBox")).size(), 7);
    QCOMPARE(edited().name, QStringLiteral("Shot"));

    // Cancelling the file dialog reads nothing.
    answer.clear();
    manage->setCurrentIndex(2);
    QCOMPARE(m_dialog->editedElements().size(), 7);
    // Loading and resetting changed only the dialog's copy, as no OK was given.
    QCOMPARE(m_elements->values(), m_stored);
}

void tst_ScriptSettings::tabAfterTyping()
{
    m_mode->setCurrentElement(QStringLiteral("Scene Heading"));
    open();
    auto *goTo = child<QRadioButton>("tabATButton");
    auto *insert = child<QRadioButton>("tabATInsertButton");
    auto *text = child<QLineEdit>("tabATLineEdit");
    QVERIFY(insert->isChecked());
    QCOMPARE(text->text(), QStringLiteral(" - "));
    // The element list belongs to "Go to:", so it is disabled while "Insert:" is chosen.
    QVERIFY(!child<QComboBox>("tabATComboBox")->isEnabled());

    // "Go to:" empties the text and makes Tab start the element.
    goTo->click();
    QCOMPARE(edited().textToInsertOnTab, QString());
    QCOMPARE(edited().tabbingAfterTypingBehavior, QStringLiteral("NewElement"));
    QCOMPARE(text->text(), QString());
    // Leaving the element and coming back fills the controls again from what was stored, so the
    // next check covers the stored choice and not just the button's state.
    choose(QStringLiteral("Action"));
    choose(QStringLiteral("Scene Heading"));
    QVERIFY(goTo->isChecked());

    // "Insert:" makes Tab insert; typing and deleting leaves "()".
    insert->click();
    QCOMPARE(edited().tabbingAfterTypingBehavior, QStringLiteral("InsertText"));
    QTest::keyClicks(text, QStringLiteral("x"));
    // The text is stored inside a pair of parentheses that the writer did not type and that the
    // line edit does not show.
    QCOMPARE(edited().textToInsertOnTab, QStringLiteral("(x)"));
    QTest::keyClick(text, Qt::Key_Backspace);
    // An emptied text is stored as "()", so the element still counts as inserting on Tab when it
    // is shown again.
    QCOMPARE(edited().textToInsertOnTab, QStringLiteral("()"));
    choose(QStringLiteral("Action"));
    choose(QStringLiteral("Scene Heading"));
    QVERIFY(insert->isChecked());
    QCOMPARE(text->text(), QString());

    // A text in parentheses of its own keeps them, shown again and inserted.
    QTest::keyClicks(text, QStringLiteral("(CONT'D)"));
    // Asks for the text Tab would insert and not for the stored field, which carries the added
    // pair of parentheses. Only that outer pair may be taken off; the writer's own must stay.
    QCOMPARE(edited().insertedTabText(), QStringLiteral("(CONT'D)"));
    choose(QStringLiteral("Action"));
    choose(QStringLiteral("Scene Heading"));
    QCOMPARE(text->text(), QStringLiteral("(CONT'D)"));
    text->clear();

    // Allowing tabs greys out the Tab choices.
    child<QCheckBox>("allowTabsCheckBox")->click();
    // With tabs allowed, Tab is an ordinary character, so the choices for what else it might do
    // are disabled.
    QVERIFY(!goTo->isEnabled());
    QVERIFY(!insert->isEnabled());
    QVERIFY(!child<QComboBox>("tabELComboBox")->isEnabled());
}

void tst_ScriptSettings::completions()
{
    m_mode->setCurrentElement(QStringLiteral("Character"));
    open();
    auto *table = child<QListView>("acTable");
    auto *model = qobject_cast<QStandardItemModel *>(table->model());
    QCOMPARE(listTexts(table), QStringList({"(O.C.)", "(O.S.)", "(V.O.)", "(CONT'D)", "(SUBTITLE)"}));
    // An item's tick stands for newLineAfterAt() of the same row: whether the phrase ends the
    // line.
    QCOMPARE(model->item(0)->checkState(), Qt::Checked);

    // The same phrase as row 0, on purpose: from here on a lookup by text would find the wrong
    // row.
    answerNextQuestion(QStringLiteral("(O.C.)"));
    child<QToolButton>("acAddButton")->click();
    QCOMPARE(edited().completions().size(), 6);
    // A phrase just added does not end the line until it is ticked.
    QVERIFY(!edited().newLineAfterAt(5));
    QCOMPARE(table->currentIndex().row(), 5);
    QVERIFY(model->item(5)->isCheckable());

    // Ticked with the mouse or the keyboard, the phrase ends the line.
    child<QTabWidget>("tabWidget")->setCurrentIndex(3);
    const QRect rect = table->visualRect(model->index(5, 0));
    // Only a click on the tick box itself toggles it; elsewhere in the row it would just select.
    // The style is asked where the box lies, given the row's rectangle and the fact that it has
    // both a tick and a text.
    QStyleOptionViewItem option;
    option.rect = rect;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect check = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
    QVERIFY(edited().newLineAfterAt(5));
    // Row 0 holds the same phrase and was ticked already; a tick applied by text would have
    // toggled it off.
    QVERIFY(edited().newLineAfterAt(0));
    table->setFocus();
    table->setCurrentIndex(model->index(1, 0));
    // Space toggles the current row, so row 1, ticked at first, loses its tick. The removal below
    // relies on that.
    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(model->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!edited().newLineAfterAt(1));

    // "-" removes the phrase of the row, even where the phrase is there twice.
    table->setCurrentIndex(model->index(5, 0));
    child<QToolButton>("acRemoveButton")->click();
    QCOMPARE(edited().completions().size(), 5);
    // Tells which (O.C.) was removed. Had it been the first, row 0 would now be (O.S.), whose tick
    // was taken off above, and this would be false.
    QVERIFY(edited().newLineAfterAt(0));
    QCOMPARE(listTexts(table).size(), 5);
}

// With every element removed the controls store nothing, and the built-in
// elements come back through Manage.
void tst_ScriptSettings::emptyList()
{
    open();
    // After each removal the dialog moves to a remaining row by itself, so seven clicks empty the
    // list without choosing a row.
    for (int i = 0; i < 7; ++i)
        child<QToolButton>("removeElementButton")->click();
    QVERIFY(m_dialog->editedElements().isEmpty());
    // -1 stands for no element. The controls used next must check for it before they touch the
    // list.
    QCOMPARE(m_dialog->editedRow(), -1);
    child<QCheckBox>("fontBold")->click();
    child<QComboBox>("paraAlignComboBox")->setCurrentIndex(3);
    child<QToolButton>("removeElementButton")->click();
    // Armed so that a question, should the button ask one, cannot hold up the test.
    answerNextQuestion(QStringLiteral("DAY"));
    child<QToolButton>("acAddButton")->click();
    QVERIFY(m_dialog->editedElements().isEmpty());

    child<QComboBox>("manageComboBox")->setCurrentIndex(1);
    // Resetting has to work from the empty list as well, where there is no current row to start
    // from.
    QCOMPARE(m_dialog->editedElements(), FOLScriptFormat::defaultElements());
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_ScriptSettings)
#include "tst_scriptsettings.moc"
