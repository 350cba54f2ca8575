/*
 * Checks the shared warnings and questions: their texts, icons, buttons and parents, and the
 * answers they give back. Most tests install an answer function with setAnswer; it receives the
 * finished box in place of the user, records what the box would show and returns a button. Tests
 * of the keyboard leave it out, let the real box run and send keys from a timer. The notice is
 * tested apart, since it does not wait for an answer and outlives the call that made it. The
 * cleanup after each test removes the answer function, so the next one starts with real boxes.
 */
#include "folmessagebox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Lets a Kind be stored in a test data column and fetched again. It has to stand at global scope,
// before the first use of such a column.
Q_DECLARE_METATYPE(FOLMessageBox::Kind)

namespace {

using Operation = std::function<FOLMessageBox::Button(QWidget *, FOLMessageBox::Kind, const QString &,
                                                      FOLMessageBox::Buttons)>;

// Turns the name in a data row into a call, so one test body can run over many functions. The
// lambdas give them one signature and leave the default button unset, so the boxes are tested with
// whatever default they choose themselves. A name that matches no branch ends at
// projectNeedsNewerVersion, so a further function needs a branch of its own.
Operation operation(const QString &name)
{
    using B = FOLMessageBox::Buttons;
    using K = FOLMessageBox::Kind;
    if (name == QLatin1String("alreadyExists"))
        return
            [](QWidget *p, K k, const QString &s, B b) { return FOLMessageBox::alreadyExists(p, k, s, b); };
    if (name == QLatin1String("confirmRemove"))
        return
            [](QWidget *p, K k, const QString &s, B b) { return FOLMessageBox::confirmRemove(p, k, s, b); };
    // A reset is asked about a kind, not a path, so the string is dropped here.
    if (name == QLatin1String("confirmReset"))
        return [](QWidget *p, K k, const QString &, B b) { return FOLMessageBox::confirmReset(p, k, b); };
    if (name == QLatin1String("couldNotCreate"))
        return
            [](QWidget *p, K k, const QString &s, B b) { return FOLMessageBox::couldNotCreate(p, k, s, b); };
    if (name == QLatin1String("couldNotSave"))
        return [](QWidget *p, K k, const QString &s, B b) { return FOLMessageBox::couldNotSave(p, k, s, b); };
    if (name == QLatin1String("couldNotRead"))
        return [](QWidget *p, K k, const QString &s, B b) { return FOLMessageBox::couldNotRead(p, k, s, b); };
    if (name == QLatin1String("couldNotRemove"))
        return
            [](QWidget *p, K k, const QString &s, B b) { return FOLMessageBox::couldNotRemove(p, k, s, b); };
    if (name == QLatin1String("projectIncompatible"))
        return [](QWidget *p, K k, const QString &s, B b) {
            return FOLMessageBox::projectIncompatible(p, k, s, b);
        };
    return [](QWidget *p, K k, const QString &s, B b) {
        return FOLMessageBox::projectNeedsNewerVersion(p, k, s, b);
    };
}

} // namespace

// The shared warnings and questions, as a test that stands in for the user
// sees them, and the file names made from titles.
class tst_MessageBox : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void textsNameWhatTheyAreAbout_data();
    void textsNameWhatTheyAreAbout();
    void kindsWithoutTextShowNothing_data();
    void kindsWithoutTextShowNothing();
    void buttonsAreThoseGiven();
    void aRefusalShowsTheCallersWords();
    void escapeAnswersNo();
    void returnKeepsWhatAYesWouldReplace_data();
    void returnKeepsWhatAYesWouldReplace();
    void aNoticeAsideLeavesTheKeyboard_data();
    void aNoticeAsideLeavesTheKeyboard();
    void failuresSayWhy_data();
    void failuresSayWhy();
};

// Qt Test runs this after each test function and each data row, also when one fails. The answer
// functions capture local variables by reference, so none may stay installed once its test has
// returned. The keyboard tests also depend on it, as they need the real box.
void tst_MessageBox::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
}

void tst_MessageBox::textsNameWhatTheyAreAbout_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<FOLMessageBox::Kind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<int>("icon");

    // Cleaned so that it has forward slashes and none at the end, because the expected texts are
    // put together by appending to it.
    const QString out = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/out"));
    const int warning = QMessageBox::Warning;
    QTest::newRow("a file is named with its suffix, two blanks before Continue")
        << "alreadyExists" << FOLMessageBox::File << out + "/book.rtf"
        << "File book.rtf Already Exists.  Continue?"
        << "The file at " + out +
               "/book.rtf already exists. If you continue this file will be overwritten. Continue?"
        << warning;
    QTest::newRow("a project is named without .folia")
        << "alreadyExists" << FOLMessageBox::Project << out + "/Novel.folia"
        << "Project Novel Already Exists. Continue?"
        << "The project at " + out +
               "/Novel.folia already exists. If you continue this project will be overwritten. Continue?"
        << warning;
    // Just the last suffix is taken off: Vol.2.folia becomes Vol.2, not Vol.
    QTest::newRow("a project keeps the dots of its name")
        << "couldNotCreate" << FOLMessageBox::Project << out + "/Vol.2.folia"
        << "Could Not Create Project Vol.2."
        << "Could not create project at " + out + "/Vol.2.folia." << warning;
    // The slash is part of the preset's name and must not be read as a folder, which would leave
    // Preset alone in the text.
    QTest::newRow("a preset name is shown as given, with no informative text")
        << "confirmRemove" << FOLMessageBox::CompileSettings << "My/Preset"
        << "Remove Compile Settings My/Preset?" << QString() << warning;
    // The expected path is built from the current directory, so the row holds wherever the test is
    // started. The heading drops the suffix while the path keeps it.
    QTest::newRow("a relative path is made absolute")
        << "couldNotSave" << FOLMessageBox::ApplicationSettings << "mine.prefs"
        << "Could Not Save Application Settings mine?"
        << "Could not save application settings at " + QDir::current().absoluteFilePath("mine.prefs") + "."
        << warning;
    // The slash at the end must not lead to an empty name: the heading says Books, and the path is
    // shown without the slash.
    QTest::newRow("a folder is named by its last part")
        << "couldNotRead" << FOLMessageBox::Directory << out + "/Books/"
        << "Could Not Read Contents of the Directory Books."
        << "Could not read contents of the directory at " + out + "/Books." << warning;
    QTest::newRow("mended: could not save the file")
        << "couldNotSave" << FOLMessageBox::File << out + "/a.txt"
        << "Could Not Save the File a.txt."
        << "Could not save the file at " + out + "/a.txt." << warning;
    QTest::newRow("mended: could not create directory")
        << "couldNotCreate" << FOLMessageBox::Directory << out << "Could Not Create Directory out."
        << "Could not create directory at " + out + "." << warning;
    // For exported settings a failed read is worded as a failed import, and the name loses its
    // suffix.
    QTest::newRow("mended: could not import compile settings")
        << "couldNotRead" << FOLMessageBox::ExportedCompileSettings << out + "/p.ini"
        << "Could Not Import Compile Settings p."
        << "Could not import compile settings at " + out + "/p.ini." << warning;
    // The one row in this table with the question icon. Its path is left empty because the reset
    // takes none.
    QTest::newRow("resetting the preferences is a question")
        << "confirmReset" << FOLMessageBox::ApplicationSettings << QString()
        << "Reset Application Settings to Defaults?"
        << "This action will reset your settings to the default values and cannot be undone. Continue?"
        << int(QMessageBox::Question);
    // The path given is the file inside the project folder, yet both the name and the shown path
    // are those of the folder.
    QTest::newRow("a newer project names the folder that holds the project file")
        << "projectNeedsNewerVersion" << FOLMessageBox::Project << out + "/Novel.folia/Novel.foliax"
        << "Folianter Requires Updating to Open Project Novel."
        << "The project at " + out +
               "/Novel.folia was created or saved using a newer version of Folianter than the one you are "
               "currently using. You will need to update Folianter to open this file.\n\nTry selecting "
               "\"Check for Updates...\" from the File menu to look for updates."
        << warning;
    // The same text as in the row above is expected from the folder itself, so going up one level
    // must depend on what was given.
    QTest::newRow("a newer project given as its folder names that folder, not the one above")
        << "projectNeedsNewerVersion" << FOLMessageBox::Project << out + "/Novel.folia"
        << "Folianter Requires Updating to Open Project Novel."
        << "The project at " + out +
               "/Novel.folia was created or saved using a newer version of Folianter than the one you are "
               "currently using. You will need to update Folianter to open this file.\n\nTry selecting "
               "\"Check for Updates...\" from the File menu to look for updates."
        << warning;
}

void tst_MessageBox::textsNameWhatTheyAreAbout()
{
    QFETCH(QString, operation);
    QFETCH(FOLMessageBox::Kind, kind);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, informative);
    QFETCH(int, icon);

    // A count rather than a flag, so a box shown twice fails as well as one not shown.
    int asked = 0;
    QString shownText;
    QString shownInformative;
    int shownIcon = -1;
    QWidget *shownParent = nullptr;
    // Called with the box in place of showing it to a user. What it returns is what the operation
    // must hand back, which the comparison with Yes below checks.
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        ++asked;
        shownText = box->text();
        shownInformative = box->informativeText();
        shownIcon = box->icon();
        shownParent = box->parentWidget();
        return QMessageBox::Yes;
    });
    QWidget parent;
    // The leading colons are needed: QFETCH has declared a local string named operation, which
    // hides the function.
    QCOMPARE(::operation(operation)(&parent, kind, path, QMessageBox::Yes | QMessageBox::No),
             QMessageBox::Yes);
    QCOMPARE(asked, 1);
    QCOMPARE(shownText, text);
    QCOMPARE(shownInformative, informative);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(shownParent, &parent);
}

// Pairs of an operation and a kind for which there is no wording. Such a call must show no box at
// all, rather than an empty one.
void tst_MessageBox::kindsWithoutTextShowNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<FOLMessageBox::Kind>("kind");

    QTest::newRow("a project cannot be unreadable") << "couldNotRead" << FOLMessageBox::Project;
    QTest::newRow("a preset is never created") << "couldNotCreate" << FOLMessageBox::CompileSettings;
    QTest::newRow("only projects are incompatible") << "projectIncompatible" << FOLMessageBox::File;
    QTest::newRow("only presets and preferences reset") << "confirmReset" << FOLMessageBox::Project;
    // A number cast to Kind, to cover a value that none of the texts is written for.
    QTest::newRow("an unknown kind") << "alreadyExists" << FOLMessageBox::Kind(17);
}

void tst_MessageBox::kindsWithoutTextShowNothing()
{
    QFETCH(QString, operation);
    QFETCH(FOLMessageBox::Kind, kind);

    bool asked = false;
    FOLMessageBox::setAnswer([&](QMessageBox *) {
        asked = true;
        return QMessageBox::Ok;
    });
    // Cancel is neither among the buttons passed nor what the answer function returns, so getting
    // it back shows that the call ended before any box came up. A caller must therefore be ready
    // for Cancel even when it offers Ok alone.
    QCOMPARE(::operation(operation)(nullptr, kind, QStringLiteral("/x/y"), QMessageBox::Ok),
             QMessageBox::Cancel);
    QVERIFY(!asked);
}

// Passes a default button, unlike the calls made through operation(), and checks that the box has
// just the buttons given.
void tst_MessageBox::buttonsAreThoseGiven()
{
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        shown = box->standardButtons();
        // The box gives its default button as a pointer; this turns it back into the enum value.
        // The variable starts as NoButton, so a box without a default cannot pass.
        shownDefault = box->standardButton(box->defaultButton());
        return QMessageBox::No;
    });
    QCOMPARE(FOLMessageBox::alreadyExists(nullptr, FOLMessageBox::File, QStringLiteral("/a/b"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
             QMessageBox::No);
    QCOMPARE(shown, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(shownDefault, QMessageBox::No);
}

// Unlike the other boxes, refuse takes its title and texts from the caller and has no kind or
// path. The icon is Critical and the one button is Ok, so there is nothing to choose.
void tst_MessageBox::aRefusalShowsTheCallersWords()
{
    int asked = 0;
    QString shownTitle;
    QString shownText;
    QString shownInformative;
    int shownIcon = -1;
    QMessageBox::StandardButtons shownButtons;
    QWidget *shownParent = nullptr;
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        ++asked;
        shownTitle = box->windowTitle();
        shownText = box->text();
        shownInformative = box->informativeText();
        shownIcon = box->icon();
        shownButtons = box->standardButtons();
        shownParent = box->parentWidget();
        return QMessageBox::Ok;
    });
    QWidget parent;
    FOLMessageBox::refuse(&parent, QStringLiteral("Project Not Saved There"),
                          QStringLiteral("\"Novel\" cannot be replaced"),
                          QStringLiteral("The project at /a/Novel.folia is open. Close it first."));
    QCOMPARE(asked, 1);
    QCOMPARE(shownTitle, QStringLiteral("Project Not Saved There"));
    QCOMPARE(shownText, QStringLiteral("\"Novel\" cannot be replaced"));
    QCOMPARE(shownInformative, QStringLiteral("The project at /a/Novel.folia is open. Close it first."));
    QCOMPARE(shownIcon, int(QMessageBox::Critical));
    QCOMPARE(shownButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(shownParent, &parent);
}

void tst_MessageBox::escapeAnswersNo()
{
    // No answer installed: the real box runs and the keyboard closes it.
    bool pressed = false;
    // The call below blocks until the box closes, so the key press has to be queued first. The
    // timer fires once the box's own event loop is running.
    QTimer::singleShot(0, this, [&pressed] {
        // If no box is up, pressed stays false and the last check reports it.
        if (QWidget *box = QApplication::activeModalWidget()) {
            pressed = true;
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    // There is no Cancel button here, and Escape must count as No, so closing a question without
    // choosing never removes anything.
    QCOMPARE(FOLMessageBox::confirmRemove(nullptr, FOLMessageBox::File, QStringLiteral("/a/b.txt"),
                                          QMessageBox::Yes | QMessageBox::No),
             QMessageBox::No);
    QVERIFY(pressed);
}

void tst_MessageBox::returnKeepsWhatAYesWouldReplace_data()
{
    QTest::addColumn<QString>("operation");
    // The kind is kept as an int so that it can also be printed in the row name; the test casts it
    // back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");

    const QList<QPair<const char *, int>> questions{{"alreadyExists", FOLMessageBox::Project},
                                                    {"alreadyExists", FOLMessageBox::Directory},
                                                    {"alreadyExists", FOLMessageBox::File},
                                                    {"alreadyExists", FOLMessageBox::CompileSettings},
                                                    {"confirmRemove", FOLMessageBox::Project},
                                                    {"confirmRemove", FOLMessageBox::File},
                                                    {"confirmReset", FOLMessageBox::CompileSettings},
                                                    {"confirmReset", FOLMessageBox::ApplicationSettings}};
    // Two rows for each question, 16 in all. Return and the Enter of the number pad are different
    // keys in Qt, and both must keep what is there.
    for (const auto &[operation, kind] : questions) {
        QTest::addRow("%s %d, Return", operation, kind)
            << QString::fromLatin1(operation) << kind << int(Qt::Key_Return);
        QTest::addRow("%s %d, Enter", operation, kind)
            << QString::fromLatin1(operation) << kind << int(Qt::Key_Enter);
    }
}

// A question asked with Yes and No and no default answer: a writer who
// presses Return or Enter at it, as at most boxes, keeps the project, file
// or settings it asks about.
void tst_MessageBox::returnKeepsWhatAYesWouldReplace()
{
    QFETCH(QString, operation);
    QFETCH(int, kind);
    QFETCH(int, key);

    // Two flags because the answer alone proves too little: pressed shows that a box came up,
    // ignored that the key did not close it.
    bool pressed = false;
    bool ignored = false;
    QTimer::singleShot(0, this, [&pressed, &ignored, key] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        pressed = true;
        // Where the keyboard is, as a writer's key goes.
        QWidget *focus = QApplication::focusWidget();
        // Return acts on the focused button, so the key goes to the widget with the focus if that
        // lies inside the box, and otherwise to the box itself.
        QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key(key));
        // A key that did nothing would leave the box up: told, and closed.
        if (box->isVisible()) {
            // Without the Escape, the box's event loop would go on and the test would hang. Escape
            // also answers No, the expected result, so the flag is what separates a key that did
            // nothing from one that chose No.
            ignored = true;
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    QCOMPARE(::operation(operation)(nullptr, FOLMessageBox::Kind(kind), QStringLiteral("/a/b"),
                                    QMessageBox::Yes | QMessageBox::No),
             QMessageBox::No);
    QVERIFY(pressed);
    QVERIFY(!ignored);
}

void tst_MessageBox::aNoticeAsideLeavesTheKeyboard_data()
{
    QTest::addColumn<bool>("overADialog"); // a modal dialog open over the window
    QTest::newRow("over the window") << false;
    QTest::newRow("over a modal dialog") << true;
}

// A notice of something the writer did not start comes up while the writer
// types: it asks for no keyboard when shown or clicked, shuts nothing out,
// and stays until its button is clicked, past the dialog it came up over.
void tst_MessageBox::aNoticeAsideLeavesTheKeyboard()
{
    QFETCH(bool, overADialog);
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The dialog deletes itself on closing, so it is held by a pointer that turns null then, which
    // the test waits for further down.
    QPointer<QDialog> dialog;
    if (overADialog) {
        dialog = new QDialog(&window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(true);
        // Shown with show() and not exec(), so that it is modal while the test goes on.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
    }
    // Returns at once, with the box still open. The guarded pointer lets the test see both that
    // the box survives the dialog and that it is gone after the click.
    const QPointer<QMessageBox> box = FOLMessageBox::notifyAside(
        QMessageBox::Warning, &window, QStringLiteral("Told"), QStringLiteral("Text"));
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // It asks the window system never to give it the keyboard (which
    // windows have it is tested on screen: this test's platform hands it
    // to every window it shows).
    QVERIFY(box->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // This covers the moment of showing, while the window flag above covers later clicks. Being
    // non-modal is what keeps the other windows usable.
    QVERIFY(box->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(box->windowModality(), Qt::NonModal);
    // Over the dialog, it belongs to it: not shut out by it.
    if (overADialog)
        QCOMPARE(box->parentWidget(), dialog.data());
    // Qt deletes children along with their parent, and the box was just seen to be a child of the
    // dialog. It must therefore have left the dialog by the time that is destroyed, or box would
    // be null here.
    if (overADialog) {
        dialog->accept();
        QTRY_VERIFY(!dialog);
        QVERIFY(box);
        // Polled, not checked once, because Qt hides a widget when its parent changes and it has
        // to be shown again.
        QTRY_VERIFY(box->isVisible());
    }
    QPushButton *ok = qobject_cast<QPushButton *>(box->button(QMessageBox::Ok));
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    // No caller owns the box, so it has to delete itself once the button is clicked. The deletion
    // may come later through the event loop, hence the wait.
    QTRY_VERIFY(!box);
}

// The reasons column is a number; the test makes up that many lines of text. The start column is
// what must stand before them in the informative text.
void tst_MessageBox::failuresSayWhy_data()
{
    QTest::addColumn<FOLMessageBox::Kind>("kind");
    QTest::addColumn<int>("reasons");
    QTest::addColumn<QString>("informativeStart");

    QTest::newRow("under the box's own text")
        << FOLMessageBox::Project << 2 << "Could not save the project at /w/Novel.folia.\n\n";
    QTest::newRow("a kind without informative text") << FOLMessageBox::CompileSettings << 1 << "";
    // Twelve reasons are over the limit of eight: the text lists the first eight and ends with
    // "... and 4 more", and the details hold all twelve.
    QTest::newRow("a long list is cut, and whole in the details")
        << FOLMessageBox::Project << 12 << "Could not save the project at ";
}

void tst_MessageBox::failuresSayWhy()
{
    QFETCH(FOLMessageBox::Kind, kind);
    QFETCH(int, reasons);
    QFETCH(QString, informativeStart);

    // The slash before each number keeps the lines distinct, so 2.rtf is not found inside 12.rtf
    // and the search for a line that was cut stays exact.
    QStringList given;
    for (int i = 1; i <= reasons; ++i)
        given << QStringLiteral("/w/Novel.folia/Files/Docs/%1.rtf: No space left on device").arg(i);
    QString informative;
    QString details;
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        informative = box->informativeText();
        details = box->detailedText();
        return QMessageBox::Ok;
    });
    // This overload takes the list of reasons between the path and the buttons.
    QCOMPARE(
        FOLMessageBox::couldNotSave(nullptr, kind, QStringLiteral("/w/Novel.folia"), given, QMessageBox::Ok),
        QMessageBox::Ok);
    QVERIFY2(informative.startsWith(informativeStart), qPrintable(informative));
    // The most reasons the box lists in its text; this number has to match the limit in the box
    // code.
    const int shown = qMin(reasons, 8);
    for (int i = 0; i < shown; ++i)
        QVERIFY2(informative.contains(given.at(i)), qPrintable(informative));
    if (reasons > shown) {
        // The last reason must be absent, so the line with the count stands in place of the rest
        // instead of following a full list.
        QVERIFY2(!informative.contains(given.last()), qPrintable(informative));
        QVERIFY2(informative.endsWith(QStringLiteral("... and %1 more").arg(reasons - shown)),
                 qPrintable(informative));
        QCOMPARE(details, given.join(QLatin1Char('\n')));
    } else {
        // With two reasons, as in the first row, the text already holds everything, so no details
        // are offered.
        QVERIFY(details.isEmpty());
    }
}

// Builds a full QApplication, which the widgets, the focus and the modal event loops used above
// need.
QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
