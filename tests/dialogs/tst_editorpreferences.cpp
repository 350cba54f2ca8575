/*
 * Checks how a preferences page moves editor settings between a store of options and its controls.
 * Most tests put values into the shared application options, let a page read them, look at or
 * change its controls, then have the page write back and compare what is stored. Reading has to
 * come before writing, since writing stores what the controls show at that moment. Two tests go
 * through the whole preferences dialog instead, to see what is stored at once and what waits for
 * Apply. As the options outlive each test, they are reset before every one.
 */
#include "folapplicationoptions.h"
#include "foleditorpreferences.h"
#include "folformatactions.h"
#include "folformatpreview.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

// The Editor page of the preferences: the default text format set by example
// in two linked sample paragraphs, the insertion point, the editor margin,
// and the ruler units and snap, which it converts between units.
class tst_EditorPreferences : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void measureSelectsRulerUnits_data();
    void measureSelectsRulerUnits();
    void snapIsShownInTheRulerUnit_data();
    void snapIsShownInTheRulerUnit();
    void snapIsStoredInTheRulerUnit_data();
    void snapIsStoredInTheRulerUnit();
    void blockInsertionPoint_data();
    void blockInsertionPoint();
    void marginIsWholePoints();
    void defaultsShowInTheSample();
    void formattingEitherParagraphFormatsBoth_data();
    void formattingEitherParagraphFormatsBoth();
    void choosingRulerUnitsStoresAtOnce();
    void writingStoresTheUnitsShown();
    void isTheDialogsEditorPage();

private:
    // Finds a control by its object name, so renaming a widget in the page breaks these tests at
    // run time and not when they are built. QVERIFY2 leaves the function around it with a bare
    // return, which a function returning a pointer cannot contain; the lambda gives it a void
    // function to leave. A name not found is recorded as a failure, and the null pointer is still
    // returned.
    template <typename T> T *control(FOLEditorPreferences &page, const char *name)
    {
        T *found = page.findChild<T *>(QLatin1String(name));
        [&] { QVERIFY2(found, name); }();
        return found;
    }
    // The writer picks an entry of the ruler units combo box.
    void chooseRulerUnits(FOLEditorPreferences &page, int index)
    {
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user. It is emitted by hand here, after the index is set, so that the page reacts
        // as it would to the writer's pick.
        auto *units = control<QComboBox>(page, "rulerUnits");
        units->setCurrentIndex(index);
        emit units->activated(index);
    }
};

// Qt Test runs this before every test function and again before each data row, so no row sees the
// options stored by the one before it. Tests that compare with defaults, such as a margin of 20 or
// Verdana at 10 points, depend on it.
void tst_EditorPreferences::init()
{
    applicationOptions()->reset();
}

// Several suffixes share one entry: millimetres and decimetres select centimetres. A unit with no
// entry of its own, such as pixels or didot points, selects inches, and so does text that is no
// length at all.
void tst_EditorPreferences::measureSelectsRulerUnits_data()
{
    QTest::addColumn<QString>("measure");
    QTest::addColumn<int>("units");

    QTest::newRow("centimetres") << "2cm" << int(FOLEditorPreferences::Centimeters);
    QTest::newRow("millimetres") << "20mm" << int(FOLEditorPreferences::Centimeters);
    QTest::newRow("decimetres") << "0.2dm" << int(FOLEditorPreferences::Centimeters);
    QTest::newRow("picas") << "6pi" << int(FOLEditorPreferences::Picas);
    QTest::newRow("points") << "100pt" << int(FOLEditorPreferences::Points);
    QTest::newRow("inches") << "1in" << int(FOLEditorPreferences::Inches);
    QTest::newRow("inches, long suffix") << "1inch" << int(FOLEditorPreferences::Inches);
    QTest::newRow("inches, display form") << "1\"" << int(FOLEditorPreferences::Inches);
    QTest::newRow("pixels") << "100px" << int(FOLEditorPreferences::Inches);
    QTest::newRow("didot points") << "12dd" << int(FOLEditorPreferences::Inches);
    QTest::newRow("not a length") << "wide" << int(FOLEditorPreferences::Inches);
}

void tst_EditorPreferences::measureSelectsRulerUnits()
{
    QFETCH(QString, measure);
    QFETCH(int, units);

    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::RulerMeasure, measure);
    FOLEditorPreferences page;
    page.readSettings(options);
    QCOMPARE(control<QComboBox>(page, "rulerUnits")->currentIndex(), units);
}

// The text compared includes the suffix and the number of decimals, which differ by unit: three
// for inches, two for picas, one for centimetres and none for points. A zero snap shows words in
// place of a number, whichever unit is chosen.
void tst_EditorPreferences::snapIsShownInTheRulerUnit_data()
{
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QString>("snap");
    QTest::addColumn<QString>("shown");

    // 1 cm is 1 / 2.54 = 0.3937 inches, shown as 0.394 with three decimals.
    QTest::newRow("a centimetre in inches") << "1in"
                                            << "1cm"
                                            << "0.394 inches";
    QTest::newRow("a centimetre in centimetres") << "2cm"
                                                 << "1cm"
                                                 << "1.0 centimeters";
    QTest::newRow("an inch in picas") << "6pi"
                                      << "1in"
                                      << "6.00 picas";
    QTest::newRow("half an inch in points") << "100pt"
                                            << "0.5in"
                                            << "36 points";
    QTest::newRow("millimetres in centimetres") << "2cm"
                                                << "5mm"
                                                << "0.5 centimeters";
    QTest::newRow("no snap in inches") << "1in"
                                       << "0in"
                                       << "No snap";
    QTest::newRow("no snap in centimetres") << "2cm"
                                            << "0in"
                                            << "No snap";
    QTest::newRow("no snap in picas") << "6pi"
                                      << "0in"
                                      << "No snap";
    QTest::newRow("no snap in points") << "100pt"
                                       << "0in"
                                       << "No snap";
    // Text that cannot be read as a length counts as a snap of zero.
    QTest::newRow("a snap that is no length") << "2cm"
                                              << "often"
                                              << "No snap";
}

void tst_EditorPreferences::snapIsShownInTheRulerUnit()
{
    QFETCH(QString, measure);
    QFETCH(QString, snap);
    QFETCH(QString, shown);

    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::RulerMeasure, measure);
    options->setString(FOLSettings::RulerSnap, snap);
    FOLEditorPreferences page;
    page.readSettings(options);
    QCOMPARE(control<QDoubleSpinBox>(page, "rulerSnap")->text(), shown);
}

void tst_EditorPreferences::snapIsStoredInTheRulerUnit_data()
{
    QTest::addColumn<QString>("measure");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("points");

    QTest::newRow("half a centimetre is not cut to 0") << "2cm" << 0.5 << 14.173;
    QTest::newRow("a quarter inch") << "1in" << 0.25 << 18.0;
    QTest::newRow("one and a half picas") << "6pi" << 1.5 << 18.0;
    QTest::newRow("points") << "100pt" << 30.0 << 30.0;
    QTest::newRow("no snap") << "1in" << 0.0 << 0.0;
}

void tst_EditorPreferences::snapIsStoredInTheRulerUnit()
{
    QFETCH(QString, measure);
    QFETCH(double, value);
    QFETCH(double, points);

    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::RulerMeasure, measure);
    FOLEditorPreferences page;
    page.readSettings(options);
    control<QDoubleSpinBox>(page, "rulerSnap")->setValue(value);
    page.writeSettings(options);

    // The stored text reads back as the same length, in the ruler's unit, so
    // that the page and the ruler show it again.
    const QString stored = options->stringValue(FOLSettings::RulerSnap);
    // Compared as a length and not as text, so the page is free in how it writes the number. The
    // tolerance of 0.01 point covers rounding, as in 14.173 for half a centimetre.
    QVERIFY2(qAbs(lengthToPoints(stored) - points) < 0.01, qPrintable(stored));
    FOLEditorPreferences again;
    // A second page reads the stored text afresh, so the value cannot merely be left over in the
    // first page's spin box. The measure must come through unchanged, because it already selects
    // the units shown.
    again.readSettings(options);
    QCOMPARE(control<QDoubleSpinBox>(again, "rulerSnap")->value(), value);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), measure);
}

// A stored width of 2 or more means a block insertion point; 1, 0 and -1 all mean the ordinary
// one. The rows for 1 and 2 hold that boundary.
void tst_EditorPreferences::blockInsertionPoint_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("block");

    QTest::newRow("the default, -1") << -1 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("12") << 12 << true;
}

void tst_EditorPreferences::blockInsertionPoint()
{
    QFETCH(int, stored);
    QFETCH(bool, block);

    FOLOptions *options = applicationOptions();
    options->setInt(FOLSettings::CursorWidth, stored);
    FOLEditorPreferences page;
    page.readSettings(options);
    auto *check = control<QCheckBox>(page, "blockInsertionPoint");
    auto *width = control<QSpinBox>(page, "blockWidth");
    QCOMPARE(check->isChecked(), block);
    QCOMPARE(width->isEnabled(), block);
    QCOMPARE(control<QLabel>(page, "blockWidthLabel")->isEnabled(), block);
    if (block)
        QCOMPARE(width->value(), stored);

    // Writing without an edit keeps a block width, so 12 stays 12, but brings every ordinary width
    // to -1: a stored 0 or 1 does not survive.
    page.writeSettings(options);
    QCOMPARE(options->intValue(FOLSettings::CursorWidth), block ? stored : -1);

    // The writer turns it over: on with width 7, or off.
    check->setChecked(!block);
    QCOMPARE(width->isEnabled(), !block);
    // The width is set in both directions, even when the spin box has just been disabled. For a
    // stored 12 the box is now unchecked, so -1 must be stored and the 7 ignored; for a stored 1
    // it is now checked, and 7 is stored.
    width->setValue(7);
    page.writeSettings(options);
    QCOMPARE(options->intValue(FOLSettings::CursorWidth), block ? -1 : 7);
}

void tst_EditorPreferences::marginIsWholePoints()
{
    FOLOptions *options = applicationOptions();
    FOLEditorPreferences page;
    page.readSettings(options);
    QCOMPARE(control<QSpinBox>(page, "editorMargins")->value(), 20);

    // The fraction is cut off and not rounded: 20.7 shows as 20, where rounding would give 21.
    // Writing the page then stores the whole number, so the fraction is lost even though nobody
    // touched the control.
    options->setReal(FOLSettings::TextMargin, 20.7);
    page.readSettings(options);
    QCOMPARE(control<QSpinBox>(page, "editorMargins")->value(), 20);
    page.writeSettings(options);
    QCOMPARE(options->realValue(FOLSettings::TextMargin), 20.0);
}

void tst_EditorPreferences::defaultsShowInTheSample()
{
    FOLOptions *options = applicationOptions();
    FOLEditorPreferences page;
    page.readSettings(options);
    FOLTextDocument *sample = page.sampleDocument();
    QCOMPARE(sample->blockCount(), 2);
    // The second paragraph is the attribution, which opens with an em dash.
    QVERIFY(sample->lastBlock().text().startsWith(QChar(0x2014)));
    for (int paragraph : {0, 1}) {
        const QTextCharFormat format = FOLTextDocument::charFormatAt(sample, paragraph);
        QCOMPARE(format.fontFamily(), QStringLiteral("Verdana"));
        QCOMPARE(format.fontPointSize(), 10.0);
        QCOMPARE(FOLTextDocument::blockFormatAt(sample, paragraph).textIndent(), 36.0);
    }

    // A stored format shows in both paragraphs and is written back unchanged.
    QTextCharFormat serif;
    // Each value differs from the defaults checked above, so a page that failed to read the stored
    // formats again would be caught. The sample pointer was fetched before this second read, which
    // therefore has to refill the same document and not replace it.
    serif.setFontFamily(QStringLiteral("DejaVu Serif"));
    serif.setFontPointSize(14);
    QTextBlockFormat indented;
    indented.setTextIndent(18);
    indented.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    options->setCharFormat(FOLSettings::DefaultCharFormat, serif);
    options->setBlockFormat(FOLSettings::DefaultBlockFormat, indented);
    page.readSettings(options);
    QCOMPARE(FOLTextDocument::charFormatAt(sample, 1).fontFamily(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(FOLTextDocument::blockFormatAt(sample, 1).lineHeight(), 150.0);
    QCOMPARE(sample->defaultFont().family(), QStringLiteral("DejaVu Serif"));
    // Clearing the store first means that the 14 points and the indent of 18 found afterwards can
    // only have come from the page.
    options->reset();
    page.writeSettings(options);
    QCOMPARE(options->charFormatValue(FOLSettings::DefaultCharFormat).fontPointSize(), 14.0);
    QCOMPARE(options->blockFormatValue(FOLSettings::DefaultBlockFormat).textIndent(), 18.0);
}

void tst_EditorPreferences::formattingEitherParagraphFormatsBoth_data()
{
    QTest::addColumn<int>("paragraph");

    QTest::newRow("the quotation") << 0;
    QTest::newRow("the attribution") << 1;
}

// Formats one paragraph through the preview's own actions and expects the other to follow, then
// checks that the result reaches the options only through writeSettings().
void tst_EditorPreferences::formattingEitherParagraphFormatsBoth()
{
    QFETCH(int, paragraph);

    FOLOptions *options = applicationOptions();
    FOLEditorPreferences page;
    page.readSettings(options);
    FOLFormatPreview *preview = page.preview();
    FOLTextEdit *editor = preview->textEdit();
    // The sample cannot be typed into, only formatted.
    QVERIFY(editor->isReadOnly());

    QTextCursor cursor(page.sampleDocument()->findBlockByNumber(paragraph));
    // Selects the paragraph's whole text, so that bold applies to characters already there and not
    // just to the cursor's position.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    preview->formatActions()->boldAction()->trigger();
    preview->formatActions()->alignCenterAction()->trigger();
    for (int each : {0, 1}) {
        // Both paragraphs are checked whichever was formatted, so the link is tested in both
        // directions. The mask drops any alignment bits that are not horizontal before the
        // comparison.
        QCOMPARE(FOLTextDocument::charFormatAt(page.sampleDocument(), each).fontWeight(), int(QFont::Bold));
        QCOMPARE(FOLTextDocument::blockFormatAt(page.sampleDocument(), each).alignment() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }
    // Nothing is stored until the dialog asks.
    QCOMPARE(options->charFormatValue(FOLSettings::DefaultCharFormat).fontWeight(), int(QFont::Normal));
    page.writeSettings(options);
    QCOMPARE(options->charFormatValue(FOLSettings::DefaultCharFormat).fontWeight(), int(QFont::Bold));
    // Turning on bold must not disturb the rest of the format: the default family is stored along
    // with the new weight.
    QCOMPARE(options->charFormatValue(FOLSettings::DefaultCharFormat).fontFamily(),
             QStringLiteral("Verdana"));
    QCOMPARE(options->blockFormatValue(FOLSettings::DefaultBlockFormat).alignment() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
}

// Unlike the page's other values, the ruler units are stored the moment they are chosen, without
// OK or Apply. The snap is then shown again from its stored text, converted to the new unit.
void tst_EditorPreferences::choosingRulerUnitsStoresAtOnce()
{
    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::RulerSnap, QStringLiteral("1in"));
    FOLPreferencesDialog dialog;
    dialog.show();
    auto *page = dialog.findChild<FOLEditorPreferences *>();
    QVERIFY(page);
    auto *snap = control<QDoubleSpinBox>(*page, "rulerSnap");
    QCOMPARE(snap->value(), 1.0);
    // An edit of the snap not yet applied gives way to the stored snap in the new unit.
    snap->setValue(2.5);

    // The stored inch becomes 6 picas. Had the unsaved 2.5 inches been converted, the box would
    // show 15.
    chooseRulerUnits(*page, FOLEditorPreferences::Picas);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("6pi"));
    QCOMPARE(snap->value(), 6.0);
    QCOMPARE(snap->suffix(), QStringLiteral(" picas"));
    QCOMPARE(snap->decimals(), 2);
    QCOMPARE(snap->singleStep(), 0.5);
    // Only the display is converted; the stored snap keeps its own unit.
    QCOMPARE(options->stringValue(FOLSettings::RulerSnap), QStringLiteral("1in"));

    // Cancel takes nothing back.
    dialog.reject();
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("6pi"));

    // The rejected dialog is only closed, and its page still exists and responds. One inch is 2.54
    // cm, shown as 2.5 with one decimal. The step to points must still give 72: converting the
    // rounded 2.5 cm would give about 71, so each change has to start from the stored snap.
    chooseRulerUnits(*page, FOLEditorPreferences::Centimeters);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("2cm"));
    QCOMPARE(snap->text(), QStringLiteral("2.5 centimeters"));
    chooseRulerUnits(*page, FOLEditorPreferences::Points);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("100pt"));
    QCOMPARE(snap->text(), QStringLiteral("72 points"));
}

// Reads the page from one store and writes it to another, with a different unit in each, so that
// the measure written shows which one it came from.
void tst_EditorPreferences::writingStoresTheUnitsShown()
{
    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("6pi"));
    // A preference file as the dialog loads it: a store of its own.
    FOLOptions file(QDir::temp().filePath(QStringLiteral("tst_editorpreferences.prefs")));
    // The file has a fixed name in the temporary folder, so anything an earlier run left there is
    // cleared before use.
    file.reset();
    file.setString(FOLSettings::RulerMeasure, QStringLiteral("2cm"));

    FOLEditorPreferences page;
    page.readSettings(&file);
    QCOMPARE(control<QComboBox>(page, "rulerUnits")->currentIndex(), int(FOLEditorPreferences::Centimeters));
    // The units shown go with the page's other values.
    page.writeSettings(options);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("2cm"));
    // A measure that already selects them keeps its own text.
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("3cm"));
    // The page still shows centimetres, and 3cm selects centimetres as well, so the text stays.
    // The 6pi above selected picas and was replaced by 2cm.
    page.writeSettings(options);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("3cm"));
}

// The page is looked up by its tab position, so adding or moving a tab before it means changing
// the index 4 here.
void tst_EditorPreferences::isTheDialogsEditorPage()
{
    FOLOptions *options = applicationOptions();
    FOLPreferencesDialog dialog;
    dialog.show();
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->tabText(4), QStringLiteral("Editor"));
    QVERIFY(tabs->isTabEnabled(4));
    auto *page = qobject_cast<FOLEditorPreferences *>(tabs->widget(4));
    QVERIFY(page);
    // Bound to no option, so not offered.
    QVERIFY(page->findChild<QCheckBox *>(QStringLiteral("smartCopyPaste"))->isHidden());
    // isHidden() is true only for a widget that was itself hidden. Testing isVisible() would prove
    // nothing, since it is also false for any control on a tab that is not the current one.
    QVERIFY(page->findChild<QCheckBox *>(QStringLiteral("typingClearsHighlights"))->isHidden());

    // The margin waits for Apply: the store still holds the default 20 after the edit, and gets 33
    // only once the button is clicked.
    control<QSpinBox>(*page, "editorMargins")->setValue(33);
    QCOMPARE(options->realValue(FOLSettings::TextMargin), 20.0);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply)->click();
    QCOMPARE(options->realValue(FOLSettings::TextMargin), 33.0);
}

QTEST_MAIN(tst_EditorPreferences)
#include "tst_editorpreferences.moc"
