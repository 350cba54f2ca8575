/*
 * Drives the compile dialog and its pages through their widgets and compares the result with
 * settings files, presets and compiled output on disk. Tests of a single page load and save a
 * settings store in a temporary folder; tests of the whole dialog build a small project first and
 * hand its model over before anything else. File dialogs and message boxes go through replaceable
 * answers, which init sets to refuse and record in two shared lists, and which a test replaces
 * when it needs a yes or a path. Rejecting the dialog stores its pages, so many tests reject and
 * then read the file or open a new dialog.
 */
#include "compileproject.h"
#include "folcompilecontent.h"
#include "folcompilecontentmodel.h"
#include "folcompiledraft.h"
#include "folcompileelements.h"
#include "folcompileformatting.h"
#include "folcompileoptions.h"
#include "folcompilepresets.h"
#include "folcompileseparators.h"
#include "folcompilesettingnames.h"
#include "folcompilesettings.h"
#include "folcompiletextoptions.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "folformatpreview.h"
#include "foliniformat.h"
#include "folloadcompilesettings.h"
#include "folmessagebox.h"
#include "folprojectlayout.h"
#include "folprojectsettings.h"
#include "folruler.h"
#include "folsavecompilesettings.h"
#include "folsavedcompilesettings.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "rtfdocumentreader.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

// The Compile dialog and its five pages, without a screen: what each page
// shows, stores and loads, and what the dialog does with presets and outputs.
namespace {

// The form's widget of that type and name; the test stops when there is none.
template <typename T> T *child(QObject *owner, const char *name)
{
    T *found = owner->findChild<T *>(QLatin1String(name));
    // qFatal rather than QVERIFY: the QVERIFY macro returns without a value, which a function
    // returning a pointer cannot do. It ends the whole run, not just this test, so callers may use
    // the result without a null check. The search goes down through nested children, so a widget
    // deep inside a page is found from the dialog too.
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

} // namespace

// Qt Test calls the private slots by name, in the order they are declared here. A slot ending in
// _data fills the table for the slot of the same name, which then runs once for each row. init and
// cleanup run around each of these runs, so no row sees the boxes or requests of the row before.
class tst_CompileDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void separatorsPage();
    void textOptionsPage();
    void elementsPage();
    void formattingPage();
    void contentsPageRows();
    void contentsPageAltClick();
    void cancelStoresThePagesAndShowsCustom();
    void takesWhatAnotherProgramWrote_data();
    void takesWhatAnotherProgramWrote();
    void everySettingIsNamedAsTheDialogShowsIt();
    void takesTheFormatAnotherProgramChose();
    void ownWritesAreNoOtherProgramsChanges_data();
    void ownWritesAreNoOtherProgramsChanges();
    void choosingAPresetKeepsItsName();
    void savingAPresetUnderATakenName();
    void compileWritesTheChosenFormat_data();
    void compileWritesTheChosenFormat();
    void compileWithTheDialogsSettings();
    void nothingToCompileIsSaid();
    void keptNotesStandApartFromTheSentence_data();
    void keptNotesStandApartFromTheSentence();
    void formatAsNamesThePresetAppliedLast();
    void details();

private:
    // Draft(0) > A(10, folder) > a1(11), a2(12); b(13)
    static void makeProject(CompileProject &project);
    // Writes one key into a settings file as another program does, behind
    // the back of this one's stores; the file's time moves on by a second.
    static void writeAsOtherProgram(const QString &fileName, const QString &key, const QVariant &value);
    // Answers the next modal dialog that opens with the function.
    static void whenModal(const std::function<void(QWidget *)> &answer);

    // Filled by the answer that init sets. A test that sets an answer of its own stops the
    // recording here, unless its own function appends as well.
    QList<FOLFileDialog::Request> m_requests;
    QStringList m_boxes;
};

void tst_CompileDialog::init()
{
    // Presets saved by an earlier test would add rows to the preset list, and
    // choosingAPresetKeepsItsName counts on exactly four. The folder is gone after this, so a test
    // that writes a preset file directly has to create it first.
    QDir(FOLCompilePresets::userFolder()).removeRecursively();
    m_requests.clear();
    m_boxes.clear();
    // An empty list is what a cancelled file dialog gives. A test that forgets to choose a path
    // therefore writes no output, and can still read the caption, filter and proposed path from
    // the recorded request.
    FOLFileDialog::setAnswer([this](const FOLFileDialog::Request &request) {
        m_requests << request;
        return QStringList();
    });
    // The default answer is No, so an existing file or preset is kept unless the test says
    // otherwise. The text is recorded before the answer is given, which lets a test count the
    // questions it refused.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text();
        return QMessageBox::No;
    });
}

// Both answers hold a pointer to this object, and some tests put in functions that refer to their
// own local variables. They are taken out here because Qt Test runs cleanup after a failed test as
// well, where code at the end of the test itself would be skipped.
void tst_CompileDialog::cleanup()
{
    FOLFileDialog::setAnswer(nullptr);
    FOLMessageBox::setAnswer(nullptr);
}

void tst_CompileDialog::makeProject(CompileProject &project)
{
    // Each item differs in one way the tests look for: a1 starts a new page, a2 is left out of the
    // compile, b is compiled as is. The default selection is therefore A, a1 and b, and the rows
    // of the contents page are A 0, a1 1, a2 2 and b 3. Changing the order or the flags here
    // changes the expected strings in many tests.
    project.add(10, 0, BinderItemType::Folder, "A", project.plain("Folder A."));
    project.text(11, "a1", "First.", 10).pageBreakBefore = true;
    project.text(12, "a2", "Second.", 10).include = false;
    project.text(13, "b", "Third.").asIs = true;
    project.open();
}

void tst_CompileDialog::writeAsOtherProgram(const QString &fileName, const QString &key,
                                            const QVariant &value)
{
    // A missing file is no error: the bytes stay empty and the file written below holds the one
    // key. Otherwise the other keys are parsed and composed again with their values, so that only
    // the given setting differs. A failing QVERIFY in this helper leaves the helper, not the test
    // that called it.
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    QSettings::SettingsMap values = FOLIniFormat::parse(bytes);
    values.insert(key, value);
    // Read before the file is replaced, since the new time has to be later than this one even when
    // calls follow each other quickly. A first call at second 4.0 sets the time to 5.0; a second
    // call at 4.3 takes the later of 4.3 and 5.0 and sets 6.0. With the current time alone it
    // would set 5.3, less than a full second on.
    const QDateTime before = QFileInfo(fileName).lastModified();
    // QSaveFile writes beside the target and puts the new file in its place on commit, so the
    // settings file is replaced as a whole and is not seen half written.
    QSaveFile written(fileName);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(FOLIniFormat::compose(values));
    QVERIFY(written.commit());
    // setFileTime works on an open file only, and the time must be set after the commit, which
    // brings in a new file with a time of its own. ReadWrite opens it without cutting off its
    // contents.
    QFile touched(fileName);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(std::max(QDateTime::currentDateTime(), before).addSecs(1),
                                QFileDevice::FileModificationTime));
}

// Has to be called before the step that opens the dialog, because that step blocks until the
// dialog closes. The zero timer fires inside the dialog's own event loop, where the function can
// fill and close it. If the loop turns before a modal dialog is up, the timer is set again. The
// function is copied into the lambda since this call returns long before it is used.
void tst_CompileDialog::whenModal(const std::function<void(QWidget *)> &answer)
{
    QTimer::singleShot(0, [answer]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModal(answer);
            return;
        }
        answer(modal);
    });
}

void tst_CompileDialog::separatorsPage()
{
    // A page can be tested without the dialog: it needs nothing but a settings object, here one
    // whose folder is new and empty. What the first load shows are therefore the defaults.
    FOLCompileSeparators page;
    QTemporaryDir folder;
    FOLCompileSettings settings(folder.path());
    page.loadSettings(&settings);
    // Text after text, folder after folder, folder after text, text after folder.
    QCOMPARE(page.separatorType(false, false), int(FOLCompileSeparators::EmptyLine));
    QCOMPARE(page.separatorType(true, true), int(FOLCompileSeparators::EmptyLine));
    // The first argument tells whether the following item is a folder, the second whether the one
    // before it is. So (true, false) is a folder after a text, kept under
    // Separators/FromText/toFolderType, the reverse of the order in the key. Swapping the two goes
    // unnoticed for equal pairs and breaks the mixed ones.
    QCOMPARE(page.separatorType(true, false), int(FOLCompileSeparators::PageBreak));
    QCOMPARE(page.separatorType(false, true), int(FOLCompileSeparators::EmptyLine));
    QCOMPARE(page.combo(false, false)->currentText(), QString("Empty Line"));

    // 3 is the choice of a custom text, which is what enables the line edit beside the combo box.
    // The text for folder to text is set without changing that choice, to show that a text is
    // loaded and returned even while its field is disabled.
    settings.setInt(FOLSettings::FromTextToTextType, 3);
    settings.setString(FOLSettings::FromTextToTextCustom, "* * *");
    settings.setString(FOLSettings::FromFolderToTextCustom, "kept");
    page.loadSettings(&settings);
    QLineEdit *text = page.lineEdit(false, false);
    QVERIFY(text->isEnabled());
    QCOMPARE(page.customSeparator(false, false), QString("* * *"));
    QVERIFY(!page.lineEdit(false, true)->isEnabled());
    QCOMPARE(page.customSeparator(false, true), QString("kept"));

    // Picking "Page Break" disables the text but keeps it; the user's choice is a change.
    QSignalSpy changed(&page, &FOLCompileSeparators::contentsChanged);
    // A combo box sends activated when the user picks a row, not when code sets one, so the tests
    // set the row and then send the signal themselves. The two together have to count as one
    // change of the page.
    page.combo(false, false)->setCurrentIndex(2);
    emit page.combo(false, false)->activated(2);
    QVERIFY(!text->isEnabled());
    QCOMPARE(text->text(), QString("* * *"));
    QCOMPARE(changed.count(), 1);
    page.combo(true, false)->setCurrentIndex(3);
    emit page.combo(true, false)->activated(3);
    QVERIFY(page.lineEdit(true, false)->isEnabled());
    page.lineEdit(true, false)->setText("~");

    page.saveSettings(&settings);
    // Saving writes all four transitions, not just the touched ones. Text to text holds 2, the
    // page break, and still carries its unused custom text; text to folder holds 3 with the text
    // typed above; folder to folder was left alone and holds its default, 1, the empty line.
    QCOMPARE(settings.value("Separators/FromText/toTextType").toInt(), 2);
    QCOMPARE(settings.value("Separators/FromText/toTextCustom").toString(), QString("* * *"));
    QCOMPARE(settings.value("Separators/FromText/toFolderType").toInt(), 3);
    QCOMPARE(settings.value("Separators/FromText/toFolderCustom").toString(), QString("~"));
    QCOMPARE(settings.value("Separators/FromFolder/toFolderType").toInt(), 1);
}

void tst_CompileDialog::textOptionsPage()
{
    FOLCompileTextOptions page;
    QTemporaryDir folder;
    FOLCompileSettings settings(folder.path());
    page.loadSettings(&settings);

    // Defaults: footnotes as end notes; the dependent widgets follow their check boxes.
    QVERIFY(page.includeFootnotes());
    QVERIFY(page.convertFootnotes());
    QVERIFY(child<QAbstractButton>(&page, "asEndnotesCheck")->isEnabled());
    QVERIFY(!page.includeAnnotations());
    QVERIFY(!child<QAbstractButton>(&page, "rtfCommentsCheck")->isEnabled());
    QVERIFY(!child<QLineEdit>(&page, "endOfTextEdit")->isEnabled());
    FOLCompileOptions options;
    // The flags follow from the defaults checked above: annotations are not included, which gives
    // StripAnnotations, and footnotes are included and converted, which gives EndNotes.
    page.fillOptions(options);
    QCOMPARE(options.conversionFlags(),
             int(FOLCompileOptions::StripAnnotations | FOLCompileOptions::EndNotes));

    // Unchecking "Include annotations" disables the comments box but keeps its state.
    child<QAbstractButton>(&page, "annotationsCheck")->setChecked(true);
    child<QAbstractButton>(&page, "rtfCommentsCheck")->setChecked(true);
    child<QAbstractButton>(&page, "annotationsCheck")->setChecked(false);
    QVERIFY(!child<QAbstractButton>(&page, "rtfCommentsCheck")->isEnabled());
    QVERIFY(child<QAbstractButton>(&page, "rtfCommentsCheck")->isChecked());

    // The two rich-text conversions exclude each other.
    child<QAbstractButton>(&page, "toUnderlinesCheck")->setChecked(true);
    QVERIFY(!child<QAbstractButton>(&page, "toItalicsCheck")->isEnabled());
    child<QAbstractButton>(&page, "toUnderlinesCheck")->setChecked(false);
    QVERIFY(child<QAbstractButton>(&page, "toItalicsCheck")->isEnabled());

    // A store with both conversions on shows both checked and both greyed.
    settings.setBool(FOLSettings::ItalicToUnderline, true);
    settings.setBool(FOLSettings::UnderlineToItalic, true);
    settings.setBool(FOLSettings::IncludeAnnotations, true);
    settings.setBool(FOLSettings::ConvertAnnotations, true);
    settings.setBool(FOLSettings::ConvertFootnotes, false);
    settings.setBool(FOLSettings::MarkEnd, true);
    settings.setString(FOLSettings::MarkEndText, "# # #");
    page.loadSettings(&settings);
    QVERIFY(page.italicToUnderline() && page.underlineToItalic());
    QVERIFY(!child<QAbstractButton>(&page, "toItalicsCheck")->isEnabled() &&
            !child<QAbstractButton>(&page, "toUnderlinesCheck")->isEnabled());
    QVERIFY(child<QAbstractButton>(&page, "rtfCommentsCheck")->isEnabled());
    QVERIFY(!child<QAbstractButton>(&page, "rtfCommentsCheck")->isChecked()); // stored inverted
    QVERIFY(child<QAbstractButton>(&page, "asFootnotesCheck")->isChecked());
    QVERIFY(child<QLineEdit>(&page, "endOfTextEdit")->isEnabled());
    // The same options object is filled a second time, so flags of the first fill must be cleared
    // and not only added to. Annotations are now included and converted, which gives
    // InlineAnnotations; footnotes stay footnotes, so EndNotes is gone. The two conversions
    // between italics and underlines have no part in these flags.
    page.fillOptions(options);
    QCOMPARE(options.conversionFlags(), int(FOLCompileOptions::InlineAnnotations));

    // Every change by the user counts, and is stored under its key.
    QSignalSpy changed(&page, &FOLCompileTextOptions::contentsChanged);
    // Three actions give exactly three signals. Moving footnotes from one choice to the other
    // counts once although two widgets stand for that key, and setText counts once for the whole
    // word, not for each letter.
    child<QAbstractButton>(&page, "quotesCheck")->setChecked(true);
    child<QAbstractButton>(&page, "asEndnotesCheck")->setChecked(true);
    child<QLineEdit>(&page, "endOfTextEdit")->setText("END");
    QCOMPARE(changed.count(), 3);
    page.saveSettings(&settings);
    QCOMPARE(settings.value("TextOptions/straightenQuotes").toBool(), true);
    QCOMPARE(settings.value("TextOptions/convertFootnotes").toBool(), true);
    QCOMPARE(settings.value("TextOptions/convertAnnotations").toBool(), true);
    QCOMPARE(settings.value("TextOptions/markEndText").toString(), QString("END"));
}

void tst_CompileDialog::elementsPage()
{
    FOLCompileElements page;
    QTemporaryDir folder;
    FOLCompileSettings settings(folder.path());
    page.loadSettings(&settings);
    // Goes over all fifteen boxes, five elements by three kinds. Without stored settings an item
    // contributes its text, whatever its kind, and nothing else.
    for (int element = 0; element < 5; ++element)
        for (int kind = 0; kind < 3; ++kind)
            QCOMPARE(page.isIncluded(element, kind), element == FOLCompileSettings::Text);
    // Numbers outside the grid, one past each end and one below zero, count as not included.
    // Callers can ask without checking the range first.
    QVERIFY(!page.isIncluded(5, 0));
    QVERIFY(!page.isIncluded(4, 3));
    QVERIFY(!page.isIncluded(-1, 0));

    // The type alone does not decide the kind. With the second argument true, a draft folder and a
    // text both become Group; with it false, a folder is Folder and a text is File. The three
    // kinds are the columns of the check boxes tested below.
    QCOMPARE(FOLCompileElements::kindOf(int(BinderItemType::Folder), false), FOLCompileSettings::Folder);
    QCOMPARE(FOLCompileElements::kindOf(int(BinderItemType::DraftFolder), true), FOLCompileSettings::Group);
    QCOMPARE(FOLCompileElements::kindOf(int(BinderItemType::Text), true), FOLCompileSettings::Group);
    QCOMPARE(FOLCompileElements::kindOf(int(BinderItemType::Text), false), FOLCompileSettings::File);

    QSignalSpy changed(&page, &FOLCompileElements::contentsChanged);
    page.checkBox(FOLCompileSettings::Synopsis, FOLCompileSettings::Group)->setChecked(true);
    page.checkBox(FOLCompileSettings::Text, FOLCompileSettings::Folder)->setChecked(false);
    QCOMPARE(changed.count(), 2);
    page.saveSettings(&settings);
    QCOMPARE(settings.value("Synopsis/Group/included").toBool(), true);
    QCOMPARE(settings.value("Text/Folder/included").toBool(), false);
    QCOMPARE(settings.value("Text/File/included").toBool(), true);

    // A second page loads what the first one saved. This shows that both use the same keys, which
    // checking the stored values alone would not.
    FOLCompileElements other;
    other.loadSettings(&settings);
    QVERIFY(other.isIncluded(FOLCompileSettings::Synopsis, FOLCompileSettings::Group));
    QVERIFY(!other.isIncluded(FOLCompileSettings::Text, FOLCompileSettings::Folder));
}

void tst_CompileDialog::formattingPage()
{
    FOLCompileFormatting page;
    FOLTextDocument *sample = page.sampleDocument();
    // The sample has an empty paragraph 0, then the elements in order. Elements 0 and 1 have only
    // a body, in blocks 1 and 2; elements 2, 3 and 4 each have a heading followed by a body, so
    // element 2 takes blocks 3 and 4 and element 4 takes 7 and 8. Formats are read from these
    // blocks by number, so an added or removed paragraph would shift them all.
    QCOMPARE(sample->blockCount(), 9);
    QCOMPARE(sample->findBlockByNumber(0).text(), QString());
    QCOMPARE(sample->findBlockByNumber(1).text(), QString("Title"));
    QCOMPARE(sample->findBlockByNumber(2).text(), QString("Meta-Data: Listed Here"));
    QCOMPARE(page.bodyBlocks, (QMap<int, int>{{0, 1}, {1, 2}, {2, 4}, {3, 6}, {4, 8}}));
    QCOMPARE(page.headingBlocks, (QMap<int, int>{{2, 3}, {3, 5}, {4, 7}}));
    QCOMPARE(page.preview()->ruler()->textEdit(), page.preview()->textEdit());
    QVERIFY(page.preview()->textEdit()->isReadOnly());

    // Formatting part of a paragraph counts only when it is the first run.
    QSignalSpy changed(&page, &FOLCompileFormatting::contentsChanged);
    // Block 3 is the heading of the synopsis, element 2. The whole paragraph is selected so that
    // its first run becomes bold; merging changes the weight and the alignment and leaves the
    // other properties of the paragraph as they are.
    QTextCursor cursor(sample->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    // Only the last ten characters of block 8, the body of element 4, become italic. The paragraph
    // has to be longer than that, or its first run would be italic too and the check below would
    // fail.
    QTextCursor half(sample->findBlockByNumber(8));
    half.movePosition(QTextCursor::EndOfBlock);
    half.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 10);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    half.mergeCharFormat(italic);
    QVERIFY(changed.count() > 0);
    QCOMPARE(page.titleCharFormat(FOLCompileSettings::Synopsis).fontWeight(), int(QFont::Bold));
    QCOMPARE(page.titleBlockFormat(FOLCompileSettings::Synopsis).alignment(), Qt::AlignHCenter);
    QVERIFY(!page.bodyCharFormat(FOLCompileSettings::Text).fontItalic());
    // Title has no heading of its own in the sample, so there is no block to read. The answer is
    // then an empty format, not that of some other paragraph.
    QCOMPARE(page.titleCharFormat(FOLCompileSettings::Title), QTextCharFormat());

    // The override box is stored but is no change of the sample.
    changed.clear();
    page.overrideCheck()->setChecked(true);
    QCOMPARE(changed.count(), 0);

    QTemporaryDir folder;
    FOLCompileSettings settings(folder.path());
    page.saveSettings(&settings);
    QVERIFY(settings.value("Formatting/overrideFormatting").toBool());
    QCOMPARE(settings.charFormat(FOLCompileSettings::Synopsis, true).fontWeight(), int(QFont::Bold));
    QCOMPARE(settings.blockFormat(FOLCompileSettings::Synopsis, true).alignment(), Qt::AlignHCenter);

    FOLCompileFormatting other;
    other.loadSettings(&settings);
    QVERIFY(other.overrideFormatting());
    QCOMPARE(other.titleCharFormat(FOLCompileSettings::Synopsis).fontWeight(), int(QFont::Bold));
    FOLCompileOptions options;
    other.fillOptions(options);
    QCOMPARE(options.heading[FOLCompileSettings::Synopsis].blockFormat.alignment(), Qt::AlignHCenter);

    // An empty stored format clears the sample's formatting again.
    settings.setCharFormat(FOLCompileSettings::Synopsis, true, QTextCharFormat());
    other.loadSettings(&settings);
    QVERIFY(other.titleCharFormat(FOLCompileSettings::Synopsis).fontWeight() != int(QFont::Bold));
}

void tst_CompileDialog::contentsPageRows()
{
    CompileProject project;
    makeProject(project);
    FOLCompileContent page;
    page.setProjectModel(project.model.get());
    FOLCompileContentModel *rows = page.model();
    // The tester listens to the model for the rest of this test and checks its signals, indexes
    // and row counts after each change, so a wrong insert or reset fails here even if the titles
    // come out right.
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto titles = [&]() {
        QStringList list;
        for (int row = 0; row < rows->rowCount(); ++row)
            list << rows->index(row, FOLCompileContentModel::TitleColumn).data().toString();
        return list.join(' ');
    };
    // compileItems gives indexes of the project's model, not of the rows listed on the page, so
    // their titles are asked from the project. Mixing up the two models would give wrong items
    // without any error.
    auto names = [&](const QModelIndexList &indexes) {
        QStringList list;
        for (const QModelIndex &index : indexes)
            list << project.model->title(index);
        return list.join(' ');
    };
    QCOMPARE(titles(), QString("A a1 a2 b"));
    QCOMPARE(child<QPushButton>(&page, "folderButton")->text(), QString("Draft"));
    // Column 0 is the include check, column 1 the title and column 2 the page break. The checks
    // start from the binder: a2 in row 2 is not included, a1 in row 1 has a page break before it,
    // and the title column takes no check at all.
    QCOMPARE(rows->headerData(2, Qt::Horizontal).toString(), QString("Pg Break Before"));
    QCOMPARE(rows->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(rows->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(names(page.compileItems()), QString("A a1 b"));
    QVERIFY(page.pageBreakBefore(project.at(11)));
    QVERIFY(page.compileAsIs(project.at(13)));
    QVERIFY(!page.pageBreakBefore(project.model->draftFolderIndex())); // no row
    QVERIFY(!(rows->flags(rows->index(0, 1)) & Qt::ItemIsUserCheckable));

    // The three choices of this combo box work on the include checks: 0 takes the checked rows, 1
    // the unchecked ones, which is a2 alone, and 2 takes all rows whatever their checks.
    child<QComboBox>(&page, "includeCombo")->setCurrentIndex(1);
    QCOMPARE(names(page.compileItems()), QString("a2"));
    child<QComboBox>(&page, "includeCombo")->setCurrentIndex(2);
    QCOMPARE(names(page.compileItems()), QString("A a1 a2 b"));

    // A check changes the row only, never the item.
    QVERIFY(rows->setData(rows->index(3, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!rows->setData(rows->index(3, 1), Qt::Unchecked, Qt::CheckStateRole));
    child<QComboBox>(&page, "includeCombo")->setCurrentIndex(0);
    QCOMPARE(names(page.compileItems()), QString("A a1"));
    QVERIFY(project.model->includeInCompile(project.at(13)));

    // A root picked from the folder menu is listed itself; the Draft is not.
    QMenu *menu = page.folderMenu();
    QVERIFY(menu);
    QAction *folderA = nullptr;
    // Looks through the submenus as well, since a folder may stand at any depth. Both the item's
    // number and its title have to match, and the last action that fits is the one triggered.
    const QList<QAction *> all = menu->findChildren<QAction *>();
    for (QAction *action : all) {
        if (action->data().toInt() == 10 && action->text() == QLatin1String("A"))
            folderA = action;
    }
    QVERIFY(folderA);
    folderA->trigger();
    // With A as the root, A itself comes first and then its children; b lies outside and is gone.
    // With the Draft as the root the list began with the Draft's children.
    QCOMPARE(titles(), QString("A a1 a2"));
    QCOMPARE(child<QPushButton>(&page, "folderButton")->text(), QString("A"));

    // Loading again starts from the binder and the Draft.
    page.setProjectModel(project.model.get());
    QCOMPARE(titles(), QString("A a1 a2 b"));
    QCOMPARE(names(page.compileItems()), QString("A a1 b"));

    QTemporaryDir folder;
    FOLCompileSettings settings(folder.path());
    QSignalSpy changed(&page, &FOLCompileContent::contentsChanged);
    child<QComboBox>(&page, "includeCombo")->setCurrentIndex(2);
    emit child<QComboBox>(&page, "includeCombo")->activated(2);
    QCOMPARE(changed.count(), 1);
    page.saveSettings(&settings);
    QCOMPARE(settings.value("Content/DocumentSet").toInt(), 2);
}

void tst_CompileDialog::contentsPageAltClick()
{
    CompileProject project;
    makeProject(project);
    FOLCompileContent page;
    // The clicks below aim at the middle of a cell as the view has laid it out, so the page needs
    // a real size and has to be shown and exposed before the cells have usable rectangles.
    page.resize(500, 300);
    page.setProjectModel(project.model.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *view = child<QTableView>(&page, "tableView");
    FOLCompileContentModel *rows = page.model();
    // One column as a string, one sign for each row from top to bottom. "---x" means that only b
    // in row 3 is checked.
    auto column = [&](int c) {
        QString states;
        for (int row = 0; row < rows->rowCount(); ++row)
            states += rows->isChecked(row, c) ? 'x' : '-';
        return states;
    };
    auto altClick = [&](int row, int c) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::AltModifier,
                          view->visualRect(rows->index(row, c)).center());
    };
    QCOMPARE(column(FOLCompileContentModel::AsIsColumn), QString("---x"));
    // An Alt-click gives the whole column the state that the clicked row changes to. Row 3 is
    // checked, so it goes off and takes the column with it, giving "----"; row 0 is then
    // unchecked, so the click on it turns all four on. The title column has no checks, and a click
    // there leaves the other columns as they were.
    altClick(3, FOLCompileContentModel::AsIsColumn);
    QCOMPARE(column(FOLCompileContentModel::AsIsColumn), QString("----"));
    altClick(0, FOLCompileContentModel::AsIsColumn);
    QCOMPARE(column(FOLCompileContentModel::AsIsColumn), QString("xxxx"));
    altClick(1, FOLCompileContentModel::TitleColumn);
    QCOMPARE(column(FOLCompileContentModel::IncludeColumn), QString("xx-x"));
    QCOMPARE(column(FOLCompileContentModel::AsIsColumn), QString("xxxx"));
    altClick(2, FOLCompileContentModel::IncludeColumn);
    QCOMPARE(column(FOLCompileContentModel::IncludeColumn), QString("xxxx"));
}

void tst_CompileDialog::cancelStoresThePagesAndShowsCustom()
{
    CompileProject project;
    makeProject(project);
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    QComboBox *presets = child<QComboBox>(&dialog, "formatCombo");
    FOLSavedCompileSettings *model = dialog.loadDialog()->model();
    QCOMPARE(presets->currentIndex(), model->customRow());

    // Choose the built-in preset, then change a separator as the user does.
    presets->setCurrentIndex(1);
    emit presets->activated(1);
    QCOMPARE(presets->currentIndex(), 1);
    // The preset gives the separator between texts the custom text "#", so the page break chosen
    // next is a change from the preset and not just a repeat of it. That change has to move the
    // combo box from the preset's name to the "Custom" row.
    QCOMPARE(dialog.separatorsPage()->customSeparator(false, false), QString("#"));
    QComboBox *combo = dialog.separatorsPage()->combo(false, false);
    combo->setCurrentIndex(FOLCompileSeparators::PageBreak);
    emit combo->activated(FOLCompileSeparators::PageBreak);
    QCOMPARE(presets->currentIndex(), model->customRow());

    dialog.reject();
    // A settings object of its own reads the project's file, so this checks what rejecting the
    // dialog wrote and not what the dialog still holds in memory.
    FOLCompileSettings stored(project.path);
    QCOMPARE(stored.intValue(FOLSettings::FromTextToTextType), int(FOLCompileSeparators::PageBreak));
    QVERIFY(QFile::exists(project.path + "/Settings/compile.ini"));

    dialog.loadSettings();
    QCOMPARE(dialog.separatorsPage()->separatorType(false, false), int(FOLCompileSeparators::PageBreak));
    QCOMPARE(presets->currentIndex(), model->customRow());
}

// Another program with the project open changes compile settings: this
// dialog, opened again or still open, shows them and stores them, unless the
// writer changed the same setting here since; either way the writer is told,
// each setting both changed named once, by its label as the dialog shows it.
void tst_CompileDialog::takesWhatAnotherProgramWrote_data()
{
    QTest::addColumn<bool>("whileOpen");
    QTest::addColumn<QStringList>("here");   // the settings the writer changes here
    QTest::addColumn<QStringList>("theirs"); // and those the other program changes
    QTest::addColumn<int>("textSeparator");
    QTest::addColumn<int>("folderSeparator");
    QTest::addColumn<QString>("told");

    // The three choices let each side pick a value that neither the default nor the other side
    // has. The expected separator then tells by itself whose change was kept: for text to text, a
    // page break is the other program's and custom is this window's.
    const int empty = FOLCompileSeparators::EmptyLine;
    const int pageBreak = FOLCompileSeparators::PageBreak;
    const int custom = FOLCompileSeparators::Custom;
    // Named by the dialog's label, as the one setting taken.
    const QString took = QStringLiteral("this window took its change to \"Text Separator\".");
    const QStringList text{QStringLiteral("text")};
    const QString stands =
        QStringLiteral("Another program changed the compile setting \"%1\" of this project, "
                       "which this window changed too: this window's stands.");
    // Filled with two calls of arg, which replace the lowest number left each time: first the
    // count for %1, then the list of names for %2.
    const QString standAll =
        QStringLiteral("Another program changed %1 compile settings of this project (%2), "
                       "which this window changed too: this window's stand.");
    QTest::newRow("opened again") << false << QStringList() << text << pageBreak << empty << took;
    QTest::newRow("open, nothing changed here")
        << true << QStringList() << text << pageBreak << empty << took;
    QTest::newRow("open, another setting changed here")
        << true << QStringList{"folder"} << text << pageBreak << pageBreak << took;
    QTest::newRow("open, two taken")
        << true << QStringList() << QStringList{"text", "end mark"} << pageBreak << empty
        << QStringLiteral("this window took its changes to \"Text Separator\" and \"Mark end of text with\".");
    QTest::newRow("open, the same setting changed here")
        << true << text << text << custom << empty << stands.arg("Text Separator");
    // The choice of a separator and its custom text are two keys under one label. Both were
    // changed on both sides, yet the name appears once and the message is the one for a single
    // setting.
    QTest::newRow("open, a separator's choice and text changed in both")
        << true << QStringList{"text", "text custom"} << QStringList{"text", "text custom"} << custom << empty
        << stands.arg("Text Separator");
    QTest::newRow("open, two separators and the end mark changed in both")
        << true << QStringList{"text", "folder", "end mark"} << QStringList{"text", "folder", "end mark"}
        << custom << pageBreak
        << standAll.arg(3).arg("\"Folder Separator\", \"Text Separator\", \"Mark end of text with\"");
    // (A check cannot be changed in both without both giving it one value.)
    QTest::newRow("open, a setting of each page changed in both")
        << true << QStringList{"documents", "synopsis format", "end mark", "text"}
        << QStringList{"documents", "synopsis format", "end mark", "text"} << custom << empty
        << standAll.arg(4).arg("\"Content: Compile\", \"Text Separator\", \"Formatting: Synopsis Text\", "
                               "\"Mark end of text with\"");
    // Both outcomes in a single box. The text separator was changed only by the other program and
    // is taken, so it ends as a page break; the folder separator was changed on both sides, and
    // the page break chosen here stands against the other's custom choice.
    QTest::newRow("open, one taken, one changed in both")
        << true << QStringList{"folder"} << QStringList{"text", "folder"} << pageBreak << pageBreak
        << QStringLiteral("This window took its change to \"Text Separator\"; where both changed one, "
                          "\"Folder Separator\", this window's stands.");
}

void tst_CompileDialog::takesWhatAnotherProgramWrote()
{
    QFETCH(bool, whileOpen);
    QFETCH(QStringList, here);
    QFETCH(QStringList, theirs);
    QFETCH(int, textSeparator);
    QFETCH(int, folderSeparator);
    QFETCH(QString, told);

    CompileProject project;
    makeProject(project);
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    // Opened once and closed: the pages are in the project's store.
    dialog.reject();
    const QString fileName = FOLCompileSettings::settingsFilePath(project.path);
    QVERIFY(QFile::exists(fileName));
    // Used only to ask for key names, so that the test writes the same keys the dialog reads and
    // does not spell them out again.
    FOLCompileSettings names(project.path);
    const QString textKey = names.intKeyName(FOLSettings::FromTextToTextType);
    const QString folderKey = names.intKeyName(FOLSettings::FromFolderToFolderType);
    QCOMPARE(dialog.separatorsPage()->separatorType(false, false), int(FOLCompileSeparators::EmptyLine));
    QCOMPARE(dialog.separatorsPage()->separatorType(true, true), int(FOLCompileSeparators::EmptyLine));

    // Loading starts an editing session; rows with this set to false keep the dialog closed while
    // the file changes. Those rows change nothing here, as a closed dialog has no changes of its
    // own to defend.
    if (whileOpen)
        dialog.loadSettings();
    // Each setting: how the writer changes it here, and what the other
    // program writes for it (each other than what either had).
    const auto separator = [&dialog](bool folder, int type) {
        QComboBox *combo = dialog.separatorsPage()->combo(folder, folder);
        combo->setCurrentIndex(type);
        emit combo->activated(type);
    };
    // The synopsis's paragraph of the Formatting page's sample: centred here,
    // right-aligned there.
    const auto align = [&dialog](Qt::Alignment alignment) {
        QTextBlockFormat format;
        format.setAlignment(alignment);
        QTextCursor(dialog.formattingPage()->sampleDocument()->findBlockByNumber(
                        dialog.formattingPage()->bodyBlocks.value(FOLCompileSettings::Synopsis)))
            .mergeBlockFormat(format);
    };
    // A store in another folder turns the right-aligned format into its stored form. The other
    // program can then write a value the dialog is able to read, and the project's own file is not
    // touched while it is prepared.
    QTemporaryDir scratch;
    FOLCompileSettings formats(scratch.path());
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    formats.setBlockFormat(FOLCompileSettings::Synopsis, false, right);
    const QString synopsisKey = QStringLiteral("Synopsis/Body/blockFormat");
    QVERIFY(formats.contains(synopsisKey));
    const QHash<QString, std::function<void()>> changes{
        {"text", [&]() { separator(false, FOLCompileSeparators::Custom); }},
        {"folder", [&]() { separator(true, FOLCompileSeparators::PageBreak); }},
        {"text custom", [&]() { dialog.separatorsPage()->lineEdit(false, false)->setText("~ here ~"); }},
        {"end mark",
         [&]() { child<QLineEdit>(dialog.textOptionsPage(), "endOfTextEdit")->setText("# here #"); }},
        {"documents", [&]() { child<QComboBox>(dialog.contentPage(), "includeCombo")->setCurrentIndex(2); }},
        {"synopsis format", [&]() { align(Qt::AlignHCenter); }},
    };
    const QHash<QString, QPair<QString, QVariant>> written{
        {"text", {textKey, int(FOLCompileSeparators::PageBreak)}},
        {"folder", {folderKey, int(FOLCompileSeparators::Custom)}},
        {"text custom", {names.stringKeyName(FOLSettings::FromTextToTextCustom), "~ there ~"}},
        {"end mark", {names.stringKeyName(FOLSettings::MarkEndText), "# there #"}},
        {"documents", {names.intKeyName(FOLSettings::DocumentSet), 1}},
        {"synopsis format", {synopsisKey, formats.value(synopsisKey)}},
    };
    // The changes made here come first and the other program's after them, so the dialog already
    // holds unsaved changes when the file moves on. An unknown name stops the test at the check;
    // calling the empty function that the hash gives for it would throw.
    for (const QString &setting : qAsConst(here)) {
        QVERIFY2(changes.contains(setting), qPrintable(setting));
        changes.value(setting)();
    }
    for (const QString &setting : qAsConst(theirs)) {
        QVERIFY2(written.contains(setting), qPrintable(setting));
        writeAsOtherProgram(fileName, written.value(setting).first, written.value(setting).second);
    }
    // Writing the file alone tells the writer nothing. The dialog finds the change when it next
    // loads or stores its settings, so the box comes at loadSettings for a closed dialog and at
    // reject for an open one, and in both cases just once.
    QVERIFY(m_boxes.isEmpty());
    if (!whileOpen) {
        // Opened again: it shows the other's setting, and told so.
        dialog.loadSettings();
        QCOMPARE(dialog.separatorsPage()->separatorType(false, false), textSeparator);
        QCOMPARE(m_boxes.size(), 1);
    }
    dialog.reject();

    // The pages show what the store holds, and the store's file too.
    QCOMPARE(dialog.separatorsPage()->separatorType(false, false), textSeparator);
    QCOMPARE(dialog.separatorsPage()->separatorType(true, true), folderSeparator);
    // The file is parsed directly, past any settings object that might still hold older values.
    // The folder separator falls back to the empty line, because a key that is not in the file
    // stands for the default.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QSettings::SettingsMap onDisk = FOLIniFormat::parse(file.readAll());
    QCOMPARE(onDisk.value(textKey).toInt(), textSeparator);
    QCOMPARE(onDisk.value(folderKey, int(FOLCompileSeparators::EmptyLine)).toInt(), folderSeparator);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains(told), qPrintable(m_boxes.first()));

    // Closed and opened again with nothing new: nothing more is told.
    dialog.loadSettings();
    dialog.reject();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(dialog.separatorsPage()->separatorType(false, false), textSeparator);
}

// Every setting the dialog stores is named, where the writer is told of it,
// in texts the dialog shows: the label of its control (without the colon or
// stop that closes it), with its page, row or column where the label is not
// the setting's alone; never by the store's key.
void tst_CompileDialog::everySettingIsNamedAsTheDialogShowsIt()
{
    CompileProject project;
    makeProject(project);
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    dialog.reject();
    QFile file(FOLCompileSettings::settingsFilePath(project.path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList keys = FOLIniFormat::parse(file.readAll()).keys();
    // Guards the loop below: with an empty or nearly empty file it would have little to check and
    // would pass. Rejecting the dialog stored the settings of all its pages, which gives more than
    // forty keys.
    QVERIFY2(keys.size() > 40, qPrintable(keys.join(' ')));
    // These two are added by hand to the keys found in the compile settings file. The format, for
    // one, is kept in the project's settings file, as takesTheFormatAnotherProgramChose shows.
    keys << QStringLiteral("compileFormat") << QStringLiteral("compilePreset");

    // The dialog's texts, and their parts between colons and stops.
    const QRegularExpression between(QStringLiteral("[.:]\\s+|[.:]$"));
    QSet<QString> shown;
    // A text is cut at each colon or stop that is followed by a space or ends it. "Compile For:"
    // gives "Compile For", and "Meta-Data: Listed Here" gives "Meta-Data" and "Listed Here". Both
    // labels and names are compared in such parts, without their punctuation.
    const auto add = [&](const QString &text) {
        const QStringList parts = text.trimmed().split(between, Qt::SkipEmptyParts);
        for (const QString &part : parts)
            shown.insert(part.trimmed());
    };
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        add(label->text());
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        add(button->text());
    for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
        add(group->title());
    // The page names are items of a list and the sample's paragraphs are text in a document.
    // Neither are widgets, so the searches above do not find them and they are added one by one.
    const QListWidget *pages = child<QListWidget>(&dialog, "categoryView");
    for (int row = 0; row < pages->count(); ++row)
        add(pages->item(row)->text());
    for (QTextBlock block = dialog.formattingPage()->sampleDocument()->begin(); block.isValid();
         block = block.next())
        add(block.text());

    // A name's parts: a page, a label, a column.
    const QRegularExpression joints(QStringLiteral(": | \\(|\\)$"));
    // A name is cut where its parts are joined: "Formatting: Synopsis Text" gives "Formatting" and
    // "Synopsis Text", and a part in brackets at the end is taken out of them. Each part has to
    // match a shown text exactly, so renaming a label in the dialog without renaming it for the
    // messages fails here.
    for (const QString &key : qAsConst(keys)) {
        const QString name = FOLCompileSettingNames::name(key);
        const QStringList parts = name.split(joints, Qt::SkipEmptyParts);
        QVERIFY2(!parts.isEmpty(), qPrintable(key));
        for (const QString &part : parts)
            QVERIFY2(shown.contains(part), qPrintable(key + " is named \"" + name + "\""));
    }
}

// A scene whose file is gone, compiled as a writer goes about it: compiled
// without it, asked and cancelled, closed and opened again, in any order.
// Whatever this dialog wrote itself is never taken for another program's
// change of the settings.
void tst_CompileDialog::ownWritesAreNoOtherProgramsChanges_data()
{
    // The words are read by the loop in the test. "without" goes on at the question and compiles;
    // "cancel question" and "cancel file" press Compile and stop at that point; "close" rejects
    // the dialog and "open" loads and shows it; "preset" applies the built-in one. Other words
    // pick the output format: PDF for "pdf", plain text otherwise.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("compile without it, open again") << QStringList{"without", "open"};
    QTest::newRow("cancel at the question, close, open again")
        << QStringList{"cancel question", "close", "open"};
    QTest::newRow("cancel at the question, compile without it, open again")
        << QStringList{"cancel question", "without", "open"};
    QTest::newRow("cancel at the file dialog, close, open again")
        << QStringList{"cancel file", "close", "open"};
    QTest::newRow("PDF without it, plain text without it, open again")
        << QStringList{"pdf", "without", "open", "plain text", "without", "open"};
    QTest::newRow("a preset, compile without it, open again")
        << QStringList{"preset", "without", "open", "cancel question", "close", "open"};
}

void tst_CompileDialog::ownWritesAreNoOtherProgramsChanges()
{
    QFETCH(QStringList, steps);
    CompileProject project;
    makeProject(project);
    // b's file holds a picture, nothing of it text.
    {
        // 8 bytes of picture header and 64 zero bytes make the 72 that write must report. The
        // block around it closes the file, and so puts the bytes on disk, before the dialog reads
        // the project.
        QFile picture(docsPathOf(project.path).filePath(documentFileName(13, FOLTextDocument::MainText)));
        QVERIFY(picture.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(picture.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0')) == 72);
    }
    QTemporaryDir out;
    const QString manuscript = out.filePath(QStringLiteral("Novel"));
    QString answer;
    // The answer is held by reference, so each step can change it without setting a new function.
    // The box's own button is found by its role and clicked, and NoButton is returned because the
    // click has already decided. If no button has the wanted role, Yes is returned, as for the
    // question whether to replace the file of an earlier step.
    FOLMessageBox::setAnswer([this, &answer](QMessageBox *box) {
        m_boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        for (QAbstractButton *button : box->buttons()) {
            const QMessageBox::ButtonRole role = box->buttonRole(button);
            if ((answer == QLatin1String("go on") && role == QMessageBox::AcceptRole) ||
                (answer == QLatin1String("cancel") && role == QMessageBox::RejectRole)) {
                button->click();
                return QMessageBox::NoButton;
            }
        }
        return QMessageBox::Yes;
    });
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    auto *formats = child<FOLFormatComboBox>(&dialog, "compileCombo");
    formats->setCurrentIndex(formats->findData(int(FOLFormatComboBox::PlainText)));
    dialog.show();
    for (const QString &step : qAsConst(steps)) {
        const QString path = step == QLatin1String("cancel file") ? QString() : manuscript;
        // Set anew for each step: an empty path becomes an empty list, which cancels the file
        // dialog, and otherwise the same file name is chosen each time.
        FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) {
            return path.isEmpty() ? QStringList() : QStringList{path};
        });
        if (step == QLatin1String("without") || step == QLatin1String("cancel question") ||
            step == QLatin1String("cancel file")) {
            answer = step == QLatin1String("without") ? QStringLiteral("go on") : QStringLiteral("cancel");
            // The count before Compile shows whether this step asked anything, as boxes of earlier
            // steps stay in the list. A cancelled file dialog is excused from it. Afterwards the
            // dialog may be closed only if the compile went through.
            const int asked = m_boxes.size();
            dialog.accept();
            QVERIFY2(step == QLatin1String("cancel file") || m_boxes.size() > asked, qPrintable(step));
            QCOMPARE(dialog.isVisible(), step != QLatin1String("without"));
        } else if (step == QLatin1String("close")) {
            dialog.reject();
        } else if (step == QLatin1String("open")) {
            // As the project window opens it.
            dialog.loadSettings();
            dialog.show();
        } else if (step == QLatin1String("preset")) {
            auto *presets = child<QComboBox>(&dialog, "formatCombo");
            presets->setCurrentIndex(1);
            emit presets->activated(1);
        } else {
            const int format =
                step == QLatin1String("pdf") ? FOLFormatComboBox::PDF : FOLFormatComboBox::PlainText;
            formats->setCurrentIndex(formats->findData(format));
        }
        // The event loop comes back between the writer's steps.
        QCoreApplication::processEvents();
        // Checked after each step and over all boxes so far, so the failure names the first step
        // that went wrong. The texts have the window title in front here, which does not disturb
        // the search.
        const QStringList others = m_boxes.filter(QStringLiteral("Another program"));
        QVERIFY2(others.isEmpty(), qPrintable(step + QStringLiteral(": ") + others.join(QLatin1Char('\n'))));
    }
}

// "Compile For:" as another program chose it last, shown when opened again.
void tst_CompileDialog::takesTheFormatAnotherProgramChose()
{
    CompileProject project;
    makeProject(project);
    FOLProjectSettings *settings = project.model->projectSettings();
    QVERIFY(settings);
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    auto *formats = child<FOLFormatComboBox>(&dialog, "compileCombo");
    formats->setCurrentIndex(formats->findData(int(FOLFormatComboBox::PDF)));
    dialog.reject();
    // Puts the format on disk before the other program reads the file; otherwise it would copy the
    // file without PDF in it, and the test would not show that a stored choice is replaced.
    QVERIFY(settings->sync());
    QCOMPARE(settings->compileFormat(), int(FOLFormatComboBox::PDF));

    writeAsOtherProgram(settings->fileName(), QStringLiteral("compileFormat"),
                        int(FOLFormatComboBox::PlainText));
    dialog.loadSettings();
    QCOMPARE(formats->currentFormat(), int(FOLFormatComboBox::PlainText));
    QCOMPARE(m_boxes.size(), 1);
    // Rejecting stores the format again. It must now be the one taken from the other program, so a
    // dialog that had only updated its display, or still remembered PDF, would fail at the
    // comparison below.
    dialog.reject();
    QVERIFY(settings->sync());
    QCOMPARE(settings->compileFormat(), int(FOLFormatComboBox::PlainText));
}

void tst_CompileDialog::choosingAPresetKeepsItsName()
{
    CompileProject project;
    makeProject(project);
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    QComboBox *presets = child<QComboBox>(&dialog, "formatCombo");
    // Rows: "Predefined Formats", the built-in preset, a separator, "Custom".
    QCOMPARE(presets->count(), 4);
    presets->setCurrentIndex(1);
    emit presets->activated(1);
    // Applying a preset fills all the pages, and each widget that changes may report it. Those
    // reports must not be taken for changes by the writer, or the combo box would jump to "Custom"
    // at once.
    QCOMPARE(presets->currentIndex(), 1);
    QVERIFY(dialog.textOptionsPage()->straightenQuotes());
    QCOMPARE(dialog.textOptionsPage()->markEndText(), QString("<<<<>>>>"));
    QCOMPARE(dialog.formattingPage()->bodyCharFormat(FOLCompileSettings::Title).fontWeight(),
             int(QFont::Bold));
    // A header row or "Custom" applies nothing.
    child<QAbstractButton>(dialog.textOptionsPage(), "quotesCheck")->setChecked(false);
    // The preset applied above had turned this option on, and the test turned it off by hand. If
    // choosing "Custom" applied anything, the option would not simply stay off.
    emit presets->activated(dialog.loadDialog()->model()->customRow());
    QVERIFY(!dialog.textOptionsPage()->straightenQuotes());
}

void tst_CompileDialog::savingAPresetUnderATakenName()
{
    CompileProject project;
    makeProject(project);
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    QComboBox *presets = child<QComboBox>(&dialog, "formatCombo");
    // The answer is set up first because saveCurrentSetting does not return until its dialog is
    // closed. The name is typed and accepted from inside that dialog's event loop.
    auto saveAs = [&](const QString &name) {
        whenModal([name](QWidget *modal) {
            auto *save = qobject_cast<FOLSaveCompileSettings *>(modal);
            QVERIFY(save);
            save->findChild<QLineEdit *>("lineEdit")->setText(name);
            save->accept();
        });
        dialog.saveCurrentSetting();
    };

    child<QLineEdit>(dialog.textOptionsPage(), "endOfTextEdit")->setText("First");
    saveAs("Mine");
    const QString file = FOLCompilePresets::userFolder() + "/Mine.ini";
    QVERIFY(QFile::exists(file));
    QCOMPARE(presets->currentText(), QString("Mine"));
    QVERIFY(m_boxes.isEmpty());

    // The name is taken: No keeps the old preset and the combo as it was.
    child<QLineEdit>(dialog.textOptionsPage(), "endOfTextEdit")->setText("Second");
    // Puts the combo box on "Custom" before the name is refused. Had it still shown "Mine", the
    // check after No could not tell a combo box left alone from one moved to the preset.
    presets->setCurrentIndex(dialog.loadDialog()->model()->customRow());
    saveAs("Mine");
    QCOMPARE(m_boxes, QStringList{"Compile Settings Mine Already Exists. Continue?"});
    QCOMPARE(presets->currentIndex(), dialog.loadDialog()->model()->customRow());
    QSettings kept(file, QSettings::IniFormat);
    QCOMPARE(kept.value("TextOptions/markEndText").toString(), QString("First"));

    // Replaces the recording answer, so this second question is not added to the list. The
    // settings are then written over the old preset, and the combo box moves to its name.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Yes; });
    saveAs("Mine");
    QSettings replaced(file, QSettings::IniFormat);
    QCOMPARE(replaced.value("TextOptions/markEndText").toString(), QString("Second"));
    QCOMPARE(presets->currentText(), QString("Mine"));
}

void tst_CompileDialog::compileWritesTheChosenFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("file");
    QTest::newRow("PDF") << int(FOLFormatComboBox::PDF) << "Save As PDF"
                         << "*.pdf"
                         << "Novel.pdf";
    QTest::newRow("RTF") << int(FOLFormatComboBox::RichText) << "Save As Rich Text"
                         << "*.rtf"
                         << "Novel.rtf";
    QTest::newRow("text") << int(FOLFormatComboBox::PlainText) << "Save As Plain Text"
                          << "*.txt"
                          << "Novel.txt";
    QTest::newRow("HTML") << int(FOLFormatComboBox::WebPage) << "Save As Web Page"
                          << "*.html"
                          << "Novel.html";
}

void tst_CompileDialog::compileWritesTheChosenFormat()
{
    QFETCH(int, format);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QString, file);

    CompileProject project;
    makeProject(project);
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    // Here the number of the format is used directly as the row, where other tests look the row
    // up. It relies on the combo box listing the formats in the order of their numbers, which the
    // caption and filter checked below would contradict if it did not.
    child<FOLFormatComboBox>(&dialog, "compileCombo")->setCurrentIndex(format);
    dialog.show();

    // Cancelling the file dialog leaves the dialog open and writes nothing. The
    // dialog proposes the project's title in a folder that exists (the test's
    // home has no documents folder) and leaves the overwrite question to the
    // writer, which knows the name with its suffix.
    dialog.accept();
    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().caption, title);
    QCOMPARE(m_requests.first().filter, filter);
    QCOMPARE(m_requests.first().directory, QDir::home().filePath("Novel"));
    QVERIFY(m_requests.first().options & QFileDialog::DontConfirmOverwrite);
    QVERIFY(dialog.isVisible());

    // The name is typed without its suffix over an existing file: the writer
    // asks about the file with the suffix, and No leaves it as it was and the
    // dialog open.
    QTemporaryDir out;
    // The chosen path has no suffix while the existing file has one. The question therefore has to
    // name the file with the suffix, or the old file would be replaced without asking.
    const QString path = out.filePath("Novel");
    QFile old(out.filePath(file));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) { return QStringList{path}; });
    dialog.accept();
    QCOMPARE(m_boxes, QStringList{QStringLiteral("File %1 Already Exists.  Continue?").arg(file)});
    QVERIFY(dialog.isVisible());
    QFile kept(out.filePath(file));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
    kept.close();

    // Yes replaces it and closes the dialog.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text();
        return QMessageBox::Yes;
    });
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_boxes.size(), 2);
    QFile written(out.filePath(file));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The plain text is short, 25 bytes, so the size says nothing about it and it is compared as a
    // whole. "First." follows the folder's text with no empty line, since a1 has a page break and
    // so no separator; "Third." follows after an empty line, the default between texts; a2 is not
    // included.
    QVERIFY(bytes.size() > 100 || format == FOLFormatComboBox::PlainText);
    if (format == FOLFormatComboBox::PlainText)
        QCOMPARE(bytes, QByteArray("Folder A.\nFirst.\n\nThird.\n"));
    if (format == FOLFormatComboBox::PDF)
        QVERIFY(bytes.startsWith("%PDF"));

    // The project compiles for this format again next time, in a new dialog too.
    FOLCompileDraft next;
    next.setProjectModel(project.model.get());
    QCOMPARE(child<FOLFormatComboBox>(&next, "compileCombo")->currentFormat(), format);
}

void tst_CompileDialog::compileWithTheDialogsSettings()
{
    CompileProject project;
    makeProject(project);
    FOLCompileDraft dialog;
    // Without a project "Compile" does nothing.
    dialog.accept();
    QVERIFY(m_requests.isEmpty());

    dialog.setProjectModel(project.model.get());
    // The pages, not the store, decide: a row's check changed for this compile only.
    dialog.elementsPage()->checkBox(FOLCompileSettings::Title, FOLCompileSettings::File)->setChecked(true);
    // The row is set without sending activated, so no signal says that the user made a choice. The
    // compile still has to use it, as it reads the widgets themselves.
    dialog.separatorsPage()->combo(false, false)->setCurrentIndex(FOLCompileSeparators::Custom);
    dialog.separatorsPage()->lineEdit(false, false)->setText("***");
    dialog.contentPage()->model()->setData(dialog.contentPage()->model()->index(2, 0), Qt::Checked,
                                           Qt::CheckStateRole);
    child<QAbstractButton>(dialog.textOptionsPage(), "endOfTextCheck")->setChecked(true);
    child<QLineEdit>(dialog.textOptionsPage(), "endOfTextEdit")->setText("End");

    const QModelIndexList items = dialog.compileItems();
    QCOMPARE(items.size(), 4);
    // The compile hands over a new document, which the test owns and frees. Titles were turned on
    // for the kind File only, so "Folder A." has none while a1, a2 and b do; b keeps its title
    // although it is compiled as is. The end mark comes last, without a separator before it.
    std::unique_ptr<QTextDocument> document(dialog.compile(nullptr, items, dialog.conversionFlags()));
    // a1 has a page break before it, so no separator; a2 and b follow texts.
    QCOMPARE(document->toPlainText(),
             QString("Folder A.\na1\nFirst.\n***\na2\nSecond.\n***\nb\nThird.\nEnd"));
    // Block 0 is the folder's text and block 1 the title a1. The page break belongs to the first
    // paragraph an item writes, so with a title it sits there and not on the text below it.
    QVERIFY(document->findBlockByNumber(1).blockFormat().pageBreakPolicy() &
            QTextFormat::PageBreak_AlwaysBefore);
}

void tst_CompileDialog::nothingToCompileIsSaid()
{
    CompileProject project;
    makeProject(project);
    {
        // A hand-edited file: no "Compile:" choice has the number 7.
        FOLCompileSettings settings(project.path);
        // Stored and synced before the dialog exists, inside a block so that this settings object
        // is gone by then. A number outside the three choices counts as 0, the checked rows, which
        // gives A, a1 and b.
        settings.setInt(FOLSettings::DocumentSet, 7);
        settings.sync();
        QCOMPARE(FOLCompileOptions::fromSettings(settings).documentSet, 0);
    }
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    QCOMPARE(child<QComboBox>(dialog.contentPage(), "includeCombo")->currentIndex(), 0);
    QCOMPARE(dialog.compileItems().size(), 3);
    dialog.show();

    // No row chosen: the dialog says so, asks for no file and stays open.
    FOLCompileContentModel *rows = dialog.contentPage()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        rows->setData(rows->index(row, FOLCompileContentModel::IncludeColumn), Qt::Unchecked,
                      Qt::CheckStateRole);
    dialog.accept();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().startsWith("There is nothing to compile."), qPrintable(m_boxes.first()));
    QVERIFY(m_requests.isEmpty());
    QVERIFY(dialog.isVisible());

    // Rows chosen whose items write nothing but separators: the same.
    child<QComboBox>(dialog.contentPage(), "includeCombo")->setCurrentIndex(2);
    // All four rows are selected now, whatever their checks, but no kind of item writes its text
    // and no other element is turned on. A selection that is not empty is thus not enough; the
    // dialog has to look at what the items would write.
    for (int kind = 0; kind < 3; ++kind)
        dialog.elementsPage()
            ->checkBox(FOLCompileSettings::Text, FOLCompileSettings::ItemKind(kind))
            ->setChecked(false);
    dialog.accept();
    QCOMPARE(m_boxes.size(), 2);
    QVERIFY(m_requests.isEmpty());
    QVERIFY(dialog.isVisible());
}

void tst_CompileDialog::keptNotesStandApartFromTheSentence_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    QTest::newRow("PDF") << int(FOLFormatComboBox::PDF) << "Novel.pdf";
    QTest::newRow("plain text") << int(FOLFormatComboBox::PlainText) << "Novel.txt";
    QTest::newRow("HTML") << int(FOLFormatComboBox::WebPage) << "Novel.html";
    QTest::newRow("RTF") << int(FOLFormatComboBox::RichText) << "Novel.rtf";
}

// Footnotes kept as footnotes and comments kept as comments: RTF writes them
// as notes of its own; a format without notes sets each apart as a numbered
// end note, and the sentence reads whole.
void tst_CompileDialog::keptNotesStandApartFromTheSentence()
{
    QFETCH(int, format);
    QFETCH(QString, file);

    CompileProject project;
    // The notes are runs inside the one paragraph, marked by a property of their format. The plain
    // runs pass an empty format explicitly, because text inserted without one would take on the
    // format before the cursor and become part of the note.
    project.add(10, 0, BinderItemType::Text, "Record", [](QTextDocument *document) {
        QTextCursor cursor(document);
        QTextCharFormat footnote;
        footnote.setProperty(FootnoteProperty, true);
        QTextCharFormat comment;
        comment.setProperty(AnnotationProperty, true);
        cursor.insertText("It was the longest record", QTextCharFormat());
        cursor.insertText("See Smyth 2019, p. 12.", footnote);
        cursor.insertText(". And it was written", QTextCharFormat());
        cursor.insertText("check the date", comment);
        cursor.insertText(" by hand", QTextCharFormat());
        cursor.insertText("Ibid.", footnote);
        cursor.insertText(".", QTextCharFormat());
    });
    project.open();
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    // Both kinds of notes are included and kept as they are: comments stay comments and footnotes
    // stay footnotes. The comments box is enabled only while annotations are included, so that
    // check is set before it.
    child<QAbstractButton>(dialog.textOptionsPage(), "annotationsCheck")->setChecked(true);
    child<QAbstractButton>(dialog.textOptionsPage(), "rtfCommentsCheck")->setChecked(true);
    child<QAbstractButton>(dialog.textOptionsPage(), "footnotesCheck")->setChecked(true);
    child<QAbstractButton>(dialog.textOptionsPage(), "asFootnotesCheck")->setChecked(true);
    child<FOLFormatComboBox>(&dialog, "compileCombo")->setCurrentIndex(format);
    dialog.show();

    QTemporaryDir out;
    const QString path = out.filePath(file);
    FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) { return QStringList{path}; });
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();

    if (format == FOLFormatComboBox::RichText) {
        // Real notes: the sentence holds no word of them.
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The file is read back with the project's own reader and split by run: a run with either
        // property is a note, the rest is the sentence. Runs are joined without paragraph breaks,
        // so the sentence is compared by its words and not by its lines.
        QTextDocument read;
        QVERIFY(RTFDocumentReader(&buffer).read(&read));
        QString body;
        QStringList notes;
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat runFormat = it.fragment().charFormat();
                if (runFormat.boolProperty(FootnoteProperty) || runFormat.boolProperty(AnnotationProperty))
                    notes << it.fragment().text();
                else
                    body += it.fragment().text();
            }
        }
        QCOMPARE(body, QString("It was the longest record. And it was written by hand."));
        QCOMPARE(notes, QStringList({"See Smyth 2019, p. 12.", "check the date", "Ibid."}));
        return;
    }

    QString text;
    if (format == FOLFormatComboBox::PDF) {
        // The lone dash sends the text to standard output. A tool that is not installed or does
        // not end within a minute makes waitForFinished return false, and the test fails there.
        QProcess tool;
        tool.start("pdftotext", {path, "-"});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        text = QString::fromUtf8(tool.readAllStandardOutput());
    } else if (format == FOLFormatComboBox::WebPage) {
        QTextDocument page;
        // Reading the page as a document and taking its plain text drops the markup, so a
        // superscript number ends up right behind its word, as in "record1".
        page.setHtml(QString::fromUtf8(bytes));
        text = page.toPlainText();
    } else {
        text = QString::fromUtf8(bytes);
    }
    // Each note is its number in the sentence (superscript, or bracketed in
    // plain text), and its words under that number after the text, in order.
    const QStringList lines = text.split(QRegularExpression("\\s*\\n\\s*"), Qt::SkipEmptyParts);
    // Makes sure that the four lines read below are there: the sentence and three notes. Empty
    // lines and spaces at the line ends were dropped by the split, so the formats may space them
    // differently, and whatever follows the fourth line is not compared.
    QVERIFY2(lines.size() >= 4, qPrintable(text));
    QCOMPARE(lines.at(0), format == FOLFormatComboBox::PlainText
                              ? QString("It was the longest record[1]. And it was written[2] by hand[3].")
                              : QString("It was the longest record1. And it was written2 by hand3."));
    // Footnotes and comments share one numbering in the order of the text, so the comment between
    // the two footnotes is number 2 and "Ibid." is 3.
    QCOMPARE(lines.mid(1, 3), QStringList({"1. See Smyth 2019, p. 12.", "2. check the date", "3. Ibid."}));
}

void tst_CompileDialog::formatAsNamesThePresetAppliedLast()
{
    CompileProject project;
    makeProject(project);
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    QComboBox *presets = child<QComboBox>(&dialog, "formatCombo");
    FOLSavedCompileSettings *model = dialog.loadDialog()->model();
    // The name is read from the model, so the test holds whatever the built-in preset is called.
    // It is in row 1, below the heading row.
    const QString builtIn = model->index(1, 0).data().toString();
    presets->setCurrentIndex(1);
    emit presets->activated(1);
    QCOMPARE(presets->currentText(), builtIn);

    // Closed and shown again as the window shows it, details and pages looked at.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.reject();
    dialog.loadSettings();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(child<QToolButton>(&dialog, "detailsButton"), Qt::LeftButton);
    // Opens each of the five pages and lets pending events run. Laying out or showing a page for
    // the first time must not count as a change, or the preset's name would give way to "Custom".
    for (int page = 0; page < 5; ++page) {
        child<QListWidget>(&dialog, "categoryView")->setCurrentRow(page);
        QCoreApplication::processEvents();
    }
    QCOMPARE(presets->currentText(), builtIn);

    // The project opened again in a later session: a new dialog names it too.
    dialog.reject();
    {
        FOLCompileDraft later;
        later.setProjectModel(project.model.get());
        QCOMPARE(child<QComboBox>(&later, "formatCombo")->currentText(), builtIn);
    }

    // The Load dialog imports a preset, which rebuilds the list: the name stays.
    QVERIFY(QDir().mkpath(FOLCompilePresets::userFolder()));
    QVERIFY(dialog.settings()->exportToFile(FOLCompilePresets::userFolder() + "/Alpha.ini"));
    model->rebuild();
    // Compared by name and not by row, because a rebuilt list may place the preset in another row.
    // A combo box that only kept its old number could now show something else.
    QCOMPARE(presets->currentText(), builtIn);

    // The preset shown is deleted: "Custom", not another preset.
    const QModelIndex alpha = model->rowOfPath(FOLCompilePresets::userFolder() + "/Alpha.ini");
    QVERIFY(alpha.isValid());
    presets->setCurrentIndex(alpha.row());
    emit presets->activated(alpha.row());
    QCOMPARE(presets->currentText(), QString("Alpha"));
    QVERIFY(QFile::remove(FOLCompilePresets::userFolder() + "/Alpha.ini"));
    model->rebuild();
    QCOMPARE(presets->currentIndex(), model->customRow());

    // A page changed by the writer: "Custom", now and in a later session.
    presets->setCurrentIndex(1);
    emit presets->activated(1);
    // click acts as the user does and sends the button's signals, without a separate signal as the
    // combo boxes need. The name must change at once and stay "Custom" in the second dialog, so
    // the changed state is stored along with the pages.
    child<QAbstractButton>(dialog.textOptionsPage(), "quotesCheck")->click();
    QCOMPARE(presets->currentIndex(), model->customRow());
    dialog.reject();
    FOLCompileDraft later;
    later.setProjectModel(project.model.get());
    QCOMPARE(child<QComboBox>(&later, "formatCombo")->currentText(), QString("Custom"));
}

void tst_CompileDialog::details()
{
    FOLCompileDraft dialog;
    // No project is set here: showing the dialog and opening its details must work without one. It
    // starts with the details closed, and the size taken below is the one it has to return to.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!child<QListWidget>(&dialog, "categoryView")->isVisible());
    QVERIFY(!child<QPushButton>(&dialog, "loadButton")->isVisible());
    QCOMPARE(child<QListWidget>(&dialog, "categoryView")->count(), 5);
    QCOMPARE(child<QListWidget>(&dialog, "categoryView")->item(4)->text(), QString("Text Options"));
    QCOMPARE(child<QStackedWidget>(&dialog, "detailsView")->count(), 5);
    QCOMPARE(child<QDialogButtonBox>(&dialog, "buttonBox")->buttons().size(), 2);
    const QSize closed = dialog.size();

    QTest::mouseClick(child<QToolButton>(&dialog, "detailsButton"), Qt::LeftButton);
    QVERIFY(child<QListWidget>(&dialog, "categoryView")->isVisible());
    QVERIFY(child<QStackedWidget>(&dialog, "detailsView")->isVisible());
    QVERIFY(child<QPushButton>(&dialog, "saveButton")->isVisible());
    QCOMPARE(child<QListWidget>(&dialog, "categoryView")->width(), 150);
    // The window may take its new size only after events have been handled, so the test waits for
    // it instead of comparing right after the click.
    QTRY_VERIFY(dialog.height() > closed.height());
    // On a screen of 700 pixels or less the heading makes room, and the dialog is pulled inside the screen.
    const QRect area = dialog.screen()->availableGeometry();
    // The expected result depends on the screen the test runs on. With 700 pixels or less the
    // heading is hidden and the dialog's corner has to lie on the screen; the whole dialog is only
    // required to fit if its preferred height is no more than the available height.
    const bool small = area.height() <= 700;
    QCOMPARE(child<QLabel>(&dialog, "label")->isVisible(), !small);
    if (small) {
        QTRY_VERIFY(area.contains(dialog.pos()));
        if (dialog.sizeHint().height() <= area.height())
            QVERIFY(area.contains(QRect(dialog.pos(), dialog.sizeHint())));
    }
    // The rows of the list and the pages of the stack go together by number. Row 3 is the
    // separators page, and row 4, checked above, is the text options, so a page added in the
    // middle has to be added to both.
    child<QListWidget>(&dialog, "categoryView")->setCurrentRow(3);
    QCOMPARE(child<QStackedWidget>(&dialog, "detailsView")->currentWidget(),
             static_cast<QWidget *>(dialog.separatorsPage()));

    // Closing the details undoes both effects of opening them: the dialog returns to exactly its
    // earlier size, and the heading is visible again even where a small screen had hidden it.
    QTest::mouseClick(child<QToolButton>(&dialog, "detailsButton"), Qt::LeftButton);
    QVERIFY(!child<QListWidget>(&dialog, "categoryView")->isVisible());
    QTRY_COMPARE(dialog.size(), closed);
    QVERIFY(child<QLabel>(&dialog, "label")->isVisible());
}

// Provides main with an application object for widgets, which the dialogs need, and runs the class
// above. The include after it brings in the code that moc generates for a class with Q_OBJECT
// declared in a source file; without it the test would not link.
QTEST_MAIN(tst_CompileDialog)
#include "tst_compiledialog.moc"
