/*
 * Checks the preset dialogs by comparing what they show with the files that two folders hold, one
 * for the presets and one for the user's documents. init() empties both folders and installs
 * default answers; a test then writes its files, may install other answers, and builds a dialog.
 * Preset files are written before the dialog is built, or rebuild() is called after, so that the
 * list has them. A click on a button runs through the dialog into the answer callbacks, which
 * record each request or box in m_requests and m_boxes and return an answer without waiting for a
 * user. The test then reads those records, the visible rows and the files.
 */
#include "folcompilepresets.h"
#include "folfiledialog.h"
#include "folloadcompilesettings.h"
#include "folmessagebox.h"
#include "folsavecompilesettings.h"
#include "folsavedcompilesettings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// A path into the Qt resources, not on the disk. It belongs to row 1 of the list, right under the
// first header.
const QString builtInPath = QStringLiteral(":/CompileSettings/Novel Standard Manuscript Format");
// The smallest content the tests use for a preset that is to be listed. Where the content itself
// is under test, other bytes are used, so that a mix-up shows.
const QByteArray aPreset = "[Content]\nDocumentSet=1\n";

// Writes the file whole, making its folder first and replacing what was there. A QVERIFY or
// QCOMPARE that fails in here marks the test as failed but returns from this helper alone: the
// calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Gives empty bytes both for an empty file and for one that cannot be opened. A test that compares
// two results of this has to check as well that one of them is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The Load Compile Settings dialog (choosing, importing, exporting and
// deleting presets) and the Save Compile Settings dialog, driven through
// their buttons, with file dialogs and questions answered in the user's place.
class tst_CompilePresetDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listShowsPresetsButNotCustom();
    void buttonsFollowTheChosenRow();

    void importingCopiesIntoThePresets();
    void importingAsksBeforeReplacing_data();
    void importingAsksBeforeReplacing();
    void importRefusesFilesThatAreNoPreset_data();
    void importRefusesFilesThatAreNoPreset();
    void cancelledFileDialogsDoNothing();

    void exportingCopiesThePresetOut_data();
    void exportingCopiesThePresetOut();
    void exportAsksBeforeReplacingAndReportsFailures();

    void deletingAsksFirst_data();
    void deletingAsksFirst();
    void failedDeleteIsReported();

    void saveDialogMakesTheNameSafe_data();
    void saveDialogMakesTheNameSafe();
    void saveDialogSaysWhereAndNeedsAName();

private:
    // The name is given with its suffix, as in "Alpha.ini".
    QString presetPath(const QString &name) const { return FOLCompilePresets::userFolder() + '/' + name; }
    // Usable once init() has set m_documents; before that the path would start at the root.
    QString documents(const QString &name) const { return m_documents + '/' + name; }
    void answerFiles(const QString &path);
    void answerBoxes(QMessageBox::StandardButton button);
    // Clicks the row as the user would; false when the row is not shown.
    bool clickRow(FOLLoadCompileSettings &dialog, int row);
    // The texts of the rows that are not hidden, from top to bottom. The separator between the
    // groups appears as an empty text.
    QStringList shownRows(FOLLoadCompileSettings &dialog);
    QPushButton *button(FOLLoadCompileSettings &dialog, const char *name);
    QPushButton *okButton(QDialog &dialog);

    // The folder that stands for the user's documents: imports are read from it and exports
    // written to it.
    QString m_documents;
    // The file dialogs asked for since init(), oldest first. Installing another answer does not
    // clear the list, so counts run on through a test.
    QList<FOLFileDialog::Request> m_requests;
    // What a test needs to know of a message box after it is gone. The texts are copied while the
    // box exists; the parent is kept just to be compared with the dialog's address.
    struct Box
    {
        QString text;
        QString informativeText;
        QWidget *parent;
    };
    // The boxes shown since init() or since the test last cleared the list, questions and failure
    // reports alike, oldest first.
    QList<Box> m_boxes;
};

// Qt Test calls this before each test function, and again for each of its data rows, so no row
// sees the files of another. Both folders are deleted with all they hold, so they must be folders
// set aside for the test run.
void tst_CompilePresetDialogs::init()
{
    m_documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir(m_documents).removeRecursively());
    QVERIFY(QDir().mkpath(m_documents));
    // Unlike the documents folder, this one is not made again: the tests start without a presets
    // folder, as importingCopiesIntoThePresets() checks.
    QVERIFY(QDir(FOLCompilePresets::userFolder()).removeRecursively());
    m_requests.clear();
    m_boxes.clear();
    // The defaults are the answers that change nothing: file dialogs are cancelled and questions
    // get No. A test that wants something to happen has to say so.
    answerFiles(QString());
    answerBoxes(QMessageBox::No);
}

// The answers are held outside this object and their lambdas capture it, so they are taken out
// after each test. Qt Test calls this after a failed test too.
void tst_CompilePresetDialogs::cleanup()
{
    FOLFileDialog::setAnswer(nullptr);
    FOLMessageBox::setAnswer(nullptr);
}

// Installs the answer for every file dialog from now on, in place of the one before. An empty path
// stands for Cancel and is returned as an empty list. The path is captured by value because the
// answer is used long after this call has returned.
void tst_CompilePresetDialogs::answerFiles(const QString &path)
{
    FOLFileDialog::setAnswer([this, path](const FOLFileDialog::Request &request) {
        m_requests << request;
        return path.isEmpty() ? QStringList() : QStringList{path};
    });
}

// Every box gets the same button until another answer is installed, whether it asks or reports. In
// failedDeleteIsReported() the Yes meant for the question also closes the report that follows it.
void tst_CompilePresetDialogs::answerBoxes(QMessageBox::StandardButton button)
{
    FOLMessageBox::setAnswer([this, button](QMessageBox *box) {
        m_boxes.append({box->text(), box->informativeText(), box->parentWidget()});
        return button;
    });
}

// True means that the click was sent, not that the row was chosen: headers and the separator are
// visible and give true as well. The test has to look at currentPath() to see what the click did.
bool tst_CompilePresetDialogs::clickRow(FOLLoadCompileSettings &dialog, int row)
{
    auto view = dialog.findChild<QListView *>("listView");
    // The rows have no dependable place until the window is on the screen, so the first click in a
    // dialog shows it and waits. Later clicks find it visible and skip this.
    if (!dialog.isVisible()) {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return false;
    }
    // The rectangle is in the coordinates of the viewport, which is why the click below goes to
    // the viewport and not to the view.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    return true;
}

// Walks all rows of the model and asks the view which are hidden, since the hiding is done in the
// view and the model keeps its full count.
QStringList tst_CompilePresetDialogs::shownRows(FOLLoadCompileSettings &dialog)
{
    auto view = dialog.findChild<QListView *>("listView");
    QStringList rows;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (!view->isRowHidden(row))
            rows << view->model()->index(row, 0).data().toString();
    }
    return rows;
}

// Finds the button by its object name, so renaming it in the dialog breaks the tests and not the
// build.
QPushButton *tst_CompilePresetDialogs::button(FOLLoadCompileSettings &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(name);
}

QPushButton *tst_CompilePresetDialogs::okButton(QDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
}

void tst_CompilePresetDialogs::listShowsPresetsButNotCustom()
{
    {
        // With no preset of the user's, two of the model's four rows are visible. The block ends
        // this dialog before Alpha.ini is written, so the next one starts with the preset in
        // place.
        FOLLoadCompileSettings dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Load Compile Settings"));
        QCOMPARE(shownRows(dialog), (QStringList{"Predefined Formats", "Novel Standard Manuscript Format"}));
        QCOMPARE(dialog.model()->rowCount(), 4); // the compile dialog's combo shows all four
    }
    writeFile(presetPath("Alpha.ini"), aPreset);
    FOLLoadCompileSettings dialog;
    QCOMPARE(shownRows(dialog), (QStringList{"Predefined Formats", "Novel Standard Manuscript Format", "",
                                             "My Formats", "Alpha"}));

    // Rows hidden again after the list is read again, at their new places.
    writeFile(presetPath("Beta.ini"), aPreset);
    dialog.model()->rebuild();
    QCOMPARE(shownRows(dialog), (QStringList{"Predefined Formats", "Novel Standard Manuscript Format", "",
                                             "My Formats", "Alpha", "Beta"}));
}

// With one preset of the user's the rows are: 0 the first header, 1 the built-in preset, 2 the
// separator, 3 the header "My Formats", 4 Alpha. The other tests that click row 4 rely on this
// order.
void tst_CompilePresetDialogs::buttonsFollowTheChosenRow()
{
    writeFile(presetPath("Alpha.ini"), aPreset);
    FOLLoadCompileSettings dialog;
    QPushButton *remove = button(dialog, "deleteButton");
    QVERIFY(!okButton(dialog)->isEnabled());
    QVERIFY(!remove->isEnabled());
    QVERIFY(dialog.currentPath().isEmpty());

    QVERIFY(clickRow(dialog, 1));
    QCOMPARE(dialog.currentPath(), builtInPath);
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(!remove->isEnabled()); // built-in presets stay

    // Row 1 was chosen just before, so an unchanged path shows that the click on the header
    // neither chose it nor cleared the choice.
    QVERIFY(clickRow(dialog, 0)); // a header cannot be chosen
    QCOMPARE(dialog.currentPath(), builtInPath);
    QVERIFY(clickRow(dialog, 2)); // nor the separator between the groups
    QCOMPARE(dialog.currentPath(), builtInPath);

    QVERIFY(clickRow(dialog, 4));
    QCOMPARE(dialog.currentPath(), presetPath("Alpha.ini"));
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(remove->isEnabled());

    // Reading the list again forgets the chosen row, and the buttons follow.
    dialog.model()->rebuild();
    QVERIFY(dialog.currentPath().isEmpty());
    QVERIFY(!okButton(dialog)->isEnabled());
    QVERIFY(!remove->isEnabled());
}

void tst_CompilePresetDialogs::importingCopiesIntoThePresets()
{
    const QByteArray bytes = "[TextOptions]\nmarkEndText=THE END\n";
    writeFile(documents("Manuscript.final.ini"), bytes);
    answerFiles(documents("Manuscript.final.ini"));
    FOLLoadCompileSettings dialog;
    // Building the dialog does not make the presets folder, so the import below has to make it.
    QVERIFY(!QFileInfo::exists(FOLCompilePresets::userFolder()));

    button(dialog, "importButton")->click();
    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().kind, FOLFileDialog::OpenFile);
    QCOMPARE(m_requests.first().caption, QStringLiteral("Import Compile Settings"));
    QCOMPARE(m_requests.first().directory, m_documents);
    QCOMPARE(m_requests.first().filter, QStringLiteral("*.ini"));
    QCOMPARE(m_requests.first().parent, &dialog);

    // The preset is named up to the first dot of the file's name.
    QCOMPARE(readAll(presetPath("Manuscript.ini")), bytes);
    // Hidden files are listed too, so that a temporary file left behind by the copying would be
    // noticed.
    QCOMPARE(QDir(FOLCompilePresets::userFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Manuscript.ini"});
    QVERIFY(shownRows(dialog).contains("Manuscript"));
    // The import also chooses the new preset, without a click on its row.
    QCOMPARE(dialog.currentPath(), presetPath("Manuscript.ini"));
    QVERIFY(m_boxes.isEmpty());
}

void tst_CompilePresetDialogs::importingAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("Yes replaces the preset") << int(QMessageBox::Yes) << true;
    QTest::newRow("No keeps it") << int(QMessageBox::No) << false;
}

void tst_CompilePresetDialogs::importingAsksBeforeReplacing()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);

    // The two presets share no key. If the import merged them instead of replacing the file,
    // DocumentSet would remain and the comparison of the bytes at the end would fail.
    const QByteArray earlier = "[Content]\nDocumentSet=2\n";
    const QByteArray imported = "[TextOptions]\nmarkEnd=true\nmarkEndText=###\n";
    writeFile(presetPath("Novel.ini"), earlier);
    writeFile(documents("Novel.ini"), imported);
    answerFiles(documents("Novel.ini"));
    answerBoxes(QMessageBox::StandardButton(answer));
    FOLLoadCompileSettings dialog;

    button(dialog, "importButton")->click();
    // One box in both rows: after Yes no second box may follow to report a failure.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QStringLiteral("Compile Settings Novel Already Exists. Continue?"));
    QCOMPARE(m_boxes.first().parent, &dialog);
    QCOMPARE(readAll(presetPath("Novel.ini")), replaced ? imported : earlier);
}

void tst_CompilePresetDialogs::importRefusesFilesThatAreNoPreset_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << "empty.ini" << QByteArray();
    // The length is given because the bytes contain zeros: without it the array would end at the
    // first zero, after 8 of the 20 bytes.
    QTest::newRow("a picture") << "picture.ini" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1", 20);
    // These bytes are never used: the test skips the writing for this file name, so that the
    // chosen file does not exist.
    QTest::newRow("missing") << "missing.ini" << QByteArray("not written");
}

void tst_CompilePresetDialogs::importRefusesFilesThatAreNoPreset()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);

    if (file != "missing.ini")
        writeFile(documents(file), bytes);
    answerFiles(documents(file));
    FOLLoadCompileSettings dialog;
    const QStringList before = shownRows(dialog);

    button(dialog, "importButton")->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, "Could Not Import Compile Settings " + QFileInfo(file).baseName() + '.');
    QVERIFY(m_boxes.first().informativeText.contains(documents(file)));
    QCOMPARE(m_boxes.first().parent, &dialog);
    // An import that fails may leave no partial copy, hidden or not. The check holds as well when
    // the presets folder was never made, since a missing folder lists no entries.
    QVERIFY(QDir(FOLCompilePresets::userFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(shownRows(dialog), before);
}

// Relies on the empty answer that init() installed, which each file dialog takes as Cancel.
void tst_CompilePresetDialogs::cancelledFileDialogsDoNothing()
{
    writeFile(presetPath("Alpha.ini"), aPreset);
    FOLLoadCompileSettings dialog;
    button(dialog, "exportButton")->click(); // no current row: not even the file dialog
    QVERIFY(m_requests.isEmpty());

    QVERIFY(clickRow(dialog, 4));
    button(dialog, "importButton")->click();
    button(dialog, "exportButton")->click();
    // One request for the import and one for the export: now that a row is chosen, the export gets
    // as far as its file dialog.
    QCOMPARE(m_requests.size(), 2);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(QDir(FOLCompilePresets::userFolder()).entryList(QDir::Files), QStringList{"Alpha.ini"});
    QVERIFY(QDir(m_documents).isEmpty());
}

void tst_CompilePresetDialogs::exportingCopiesThePresetOut_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("source");

    QTest::newRow("the built-in preset comes out of the resources") << 1 << builtInPath;
    QTest::newRow("an own preset") << 4 << "Alpha.ini";
}

void tst_CompilePresetDialogs::exportingCopiesThePresetOut()
{
    QFETCH(int, row);
    QFETCH(QString, source);

    writeFile(presetPath("Alpha.ini"), aPreset);
    // A source that starts with a colon is a resource path and is used as it stands; any other is
    // a file name in the presets folder, so "Alpha.ini" gets its full path here.
    if (!source.startsWith(':'))
        source = presetPath(source);
    answerFiles(documents("Shared.ini"));
    FOLLoadCompileSettings dialog;
    QVERIFY(clickRow(dialog, row));

    button(dialog, "exportButton")->click();
    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().kind, FOLFileDialog::SaveFile);
    QCOMPARE(m_requests.first().caption, QStringLiteral("Export Compile Settings"));
    QCOMPARE(m_requests.first().directory, m_documents);
    QCOMPARE(m_requests.first().filter, QStringLiteral("*.ini"));
    QCOMPARE(readAll(documents("Shared.ini")), readAll(source));
    // Without this, a source and a copy that both could not be read would compare as equal, empty
    // bytes.
    QVERIFY(!readAll(source).isEmpty());
    QCOMPARE(dialog.currentPath(), source);
    QVERIFY(m_boxes.isEmpty());
}

// Three exports through one dialog, with the same row chosen throughout: refused by the No from
// init(), then allowed by Yes, then sent to a folder that does not exist.
void tst_CompilePresetDialogs::exportAsksBeforeReplacingAndReportsFailures()
{
    writeFile(presetPath("Alpha.ini"), aPreset);
    writeFile(documents("Shared.ini"), "earlier");
    answerFiles(documents("Shared.ini"));
    FOLLoadCompileSettings dialog;
    QVERIFY(clickRow(dialog, 4));

    button(dialog, "exportButton")->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QStringLiteral("Compile Settings Shared Already Exists. Continue?"));
    QVERIFY(m_boxes.first().informativeText.contains(documents("Shared.ini")));
    QCOMPARE(readAll(documents("Shared.ini")), QByteArray("earlier"));

    answerBoxes(QMessageBox::Yes);
    button(dialog, "exportButton")->click();
    QCOMPARE(readAll(documents("Shared.ini")), aPreset);

    // Two questions have been recorded by now. Clearing them lets the count below show that the
    // failed export brings up its report and no question before it.
    m_boxes.clear();
    answerFiles(documents("missing/Shared.ini"));
    button(dialog, "exportButton")->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QStringLiteral("Could Not Save Compile Settings Shared."));
    QVERIFY(m_boxes.first().informativeText.contains(documents("missing/Shared.ini")));
}

void tst_CompilePresetDialogs::deletingAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("Yes deletes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No keeps the preset") << int(QMessageBox::No) << false;
}

void tst_CompilePresetDialogs::deletingAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);

    writeFile(presetPath("Alpha.ini"), aPreset);
    answerBoxes(QMessageBox::StandardButton(answer));
    FOLLoadCompileSettings dialog;
    QVERIFY(clickRow(dialog, 4));

    button(dialog, "deleteButton")->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QStringLiteral("Remove Compile Settings Alpha?"));
    // The file and the list are checked separately, so that a row that outlives its file, or the
    // reverse, is found.
    QCOMPARE(QFileInfo::exists(presetPath("Alpha.ini")), !deleted);
    QCOMPARE(shownRows(dialog).contains("Alpha"), !deleted);
}

void tst_CompilePresetDialogs::failedDeleteIsReported()
{
    writeFile(presetPath("Alpha.ini"), aPreset);
    answerBoxes(QMessageBox::Yes);
    FOLLoadCompileSettings dialog;
    // The row is chosen while the file still exists; the file is removed after that, so the dialog
    // still offers the preset for deletion.
    QVERIFY(clickRow(dialog, 4));
    QVERIFY(QFile::remove(presetPath("Alpha.ini"))); // gone behind the dialog's back

    button(dialog, "deleteButton")->click();
    // The first box is the question whether to remove the preset, the last one the report that
    // this failed.
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes.last().text, QStringLiteral("Could Not Remove Compile Settings Alpha."));
    QCOMPARE(m_boxes.last().parent, &dialog);
}

void tst_CompilePresetDialogs::saveDialogMakesTheNameSafe_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    QTest::newRow("a dot becomes an underscore") << "My.Novel"
                                                 << "My_Novel"
                                                 << "My_Novel.ini";
    // The suffix is added to the name after the dot has been replaced: "Draft.ini" becomes
    // "Draft_ini" and is saved as "Draft_ini.ini".
    QTest::newRow("a typed .ini suffix is no suffix") << "Draft.ini"
                                                      << "Draft_ini"
                                                      << "Draft_ini.ini";
    // The six characters before "escape" come out as a single underscore, not as one each.
    QTest::newRow("no climbing out of the folder") << "../../escape"
                                                   << "_escape"
                                                   << "_escape.ini";
    // The text is read as UTF-8, so this source file has to stay saved in that encoding.
    QTest::newRow("other letters stay") << "Roman № 2 — Ébauche"
                                        << "Roman № 2 — Ébauche"
                                        << "Roman № 2 — Ébauche.ini";
}

void tst_CompilePresetDialogs::saveDialogMakesTheNameSafe()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, file);

    FOLSaveCompileSettings dialog;
    dialog.findChild<QLineEdit *>("lineEdit")->insert(typed);
    QCOMPARE(dialog.name(), name);
    // Ties the dialog to the folder: the name it gives, passed to userPresetPath(), must lead to a
    // file directly in the presets folder.
    QCOMPARE(FOLCompilePresets::userPresetPath(dialog.name()), presetPath(file));
}

void tst_CompilePresetDialogs::saveDialogSaysWhereAndNeedsAName()
{
    FOLSaveCompileSettings dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Compile Settings"));
    // The name of the location comes from the same Qt call on both sides of the comparison,
    // because it differs between platforms.
    QCOMPARE(dialog.findChild<QLabel *>("detailsLabel")->text(),
             "These settings will be saved in the " +
                 QStandardPaths::displayName(QStandardPaths::AppLocalDataLocation) + " folder\nat " +
                 FOLCompilePresets::userFolder() + '.');

    auto edit = dialog.findChild<QLineEdit *>("lineEdit");
    QVERIFY(!okButton(dialog)->isEnabled());
    // Typed key by key, unlike the insert() in the test before, to show that the OK button follows
    // the typing.
    QTest::keyClicks(edit, "Novel");
    QVERIFY(okButton(dialog)->isEnabled());
    // clear() has to undo both the text and the state of the OK button, so that an emptied dialog
    // cannot be accepted through it.
    dialog.clear();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(dialog.name(), QString());
    QVERIFY(!okButton(dialog)->isEnabled());
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the code moc generates, needed here because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(tst_CompilePresetDialogs)
#include "tst_compilepresetdialogs.moc"
