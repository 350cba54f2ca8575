// The Compile dialog in a real window on an X screen, driven as a writer
// drives it: open the details, pick a page, choose a custom separator and
// type it, compile to plain text, compile onto a disk that fills up. The
// screenshots stay in the build folder (tests/compile/screenshots) for a
// person to look at.
#include "compileproject.h"
#include "folcompiledraft.h"
#include "folcompileformatting.h"
#include "folcompileseparators.h"
#include "folfailingcallsrun.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "folformatpreview.h"
#include "folloadcompilesettings.h"
#include "folmessagebox.h"
#include "folsavedcompilesettings.h"
#include "folscreen.h"
#include "folstyle.h"
#include "foltextedit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

#include <dlfcn.h>

namespace {

// The form's widget of that type and name; the test stops when there is none.
template <typename T> T *child(QObject *owner, const char *name)
{
    T *found = owner->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

QPushButton *compileButtonOf(QDialog *dialog)
{
    for (QAbstractButton *button : child<QDialogButtonBox>(dialog, "buttonBox")->buttons()) {
        if (button->text() == QLatin1String("Compile"))
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

const char *const FullDiskChildOption = "--compile-onto-a-full-disk";

// The child, with the failing-calls library preloaded: compiles a scene to
// rich text as Manuscript in the folder argv[2], over the manuscript compiled
// there before, driven on the screen as a writer drives it (Yes to the
// question whether to replace it, OK to any other box, a screenshot of the
// first such box kept), with the library armed for the compile. Says each
// box ("box <text> | <informative>", line ends as " / ") and whether the
// dialog closed ("result 1" or "result 0"). With argv[3] "count" the dialog
// is accepted without the screen.
int runFullDiskChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7; // the library was not preloaded
    const QString location = QString::fromLocal8Bit(argv[2]);
    const bool onScreen = qstrcmp(argv[3], "count") != 0;
    CompileProject project;
    project.text(11, QStringLiteral("Storm"), QStringLiteral("It was a dark and stormy night."));
    project.open();
    const QString path = QDir(location).filePath(QStringLiteral("Manuscript"));
    FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) { return QStringList{path}; });

    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    child<FOLFormatComboBox>(&dialog, "compileCombo")->setCurrentIndex(FOLFormatComboBox::RichText);
    QStringList seen;
    QTimer boxes;
    QPointer<QMessageBox> answered;
    bool screenshot = false;
    bool told = false; // a box that is no question was answered
    if (onScreen) {
        boxes.setInterval(50);
        QObject::connect(&boxes, &QTimer::timeout, &dialog, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == answered || !box->isVisible() || !box->isActiveWindow())
                return;
            answered = box;
            seen << box->text() + QStringLiteral(" | ") + box->informativeText();
            QAbstractButton *yes = box->button(QMessageBox::Yes);
            if (!yes && !screenshot)
                screenshot = FOLScreen::showsWindow(box, QStringLiteral("compile-full-disk"));
            told = told || !yes;
            FOLScreen::click(centreOf(yes ? yes : box->button(QMessageBox::Ok)));
        });
        boxes.start();
    } else {
        FOLMessageBox::setAnswer([&](QMessageBox *box) {
            seen << box->text() + QStringLiteral(" | ") + box->informativeText();
            return box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    bool drove = !onScreen;
    if (onScreen)
        drove = FOLScreen::showWindow(&dialog) && FOLScreen::click(centreOf(compileButtonOf(&dialog)));
    arm(1);
    if (onScreen) {
        // The compile runs from the click, in the event loop; it ends with
        // the dialog closed, or with the box that says why told and gone.
        QDeadlineTimer deadline(60000);
        while (drove && !deadline.hasExpired() && dialog.isVisible() &&
               !(told && !QApplication::activeModalWidget()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } else {
        dialog.accept();
    }
    arm(0);
    boxes.stop();
    FOLFileDialog::setAnswer(nullptr);
    FOLMessageBox::setAnswer(nullptr);
    for (QString box : qAsConst(seen))
        std::printf("box %s\n", qPrintable(box.replace(QLatin1Char('\n'), QStringLiteral(" / "))));
    std::printf("drove %d\nscreenshot %d\nresult %d\n", drove ? 1 : 0, screenshot ? 1 : 0,
                dialog.isVisible() ? 0 : 1);
    std::fflush(stdout);
    return 0;
}

} // namespace

class tst_CompileDialogOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void aWriterCompilesWithACustomSeparator();
    void typingANameWithoutItsSuffixDoesNotReplaceAFileUnasked();
    void aChosenPresetStaysNamedWhileTheWriterLooksAround();
    void aFullDiskSaysSoAndKeepsTheEarlierManuscript();

private:
    // Does the step once a modal window of that type is active and its
    // check holds, polling from the event loop (the modal window runs its
    // own); gives up after a minute, noting what was last seen.
    template <typename T>
    void whenActive(const std::function<bool(T *)> &ready, const std::function<void(T *)> &step,
                    QString *lastSeen, QDeadlineTimer deadline = QDeadlineTimer(60000));
    static QPushButton *compileButton(QDialog *dialog) { return compileButtonOf(dialog); }
};

void tst_CompileDialogOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_CompileDialogOnScreen::cleanup()
{
    FOLFileDialog::setAnswer(nullptr);
}

template <typename T>
void tst_CompileDialogOnScreen::whenActive(const std::function<bool(T *)> &ready,
                                           const std::function<void(T *)> &step, QString *lastSeen,
                                           QDeadlineTimer deadline)
{
    QTimer::singleShot(50, this, [=]() {
        QWidget *modal = QApplication::activeModalWidget();
        auto *window = qobject_cast<T *>(modal);
        if (window && window->isActiveWindow() && ready(window)) {
            step(window);
            return;
        }
        if (deadline.hasExpired()) {
            *lastSeen =
                QStringLiteral("gave up waiting for a %1; the active modal window was %2")
                    .arg(QLatin1String(T::staticMetaObject.className()),
                         modal ? QLatin1String(modal->metaObject()->className()) : QLatin1String("none"));
            if (modal)
                modal->close();
            return;
        }
        whenActive<T>(ready, step, lastSeen, deadline);
    });
}

// A writer hand-finished "Manuscript.rtf" in a word processor and compiles
// again, typing "Manuscript" in the file dialog: the question names the file
// with its suffix, and No leaves it as it was.
void tst_CompileDialogOnScreen::typingANameWithoutItsSuffixDoesNotReplaceAFileUnasked()
{
    CompileProject project;
    project.text(11, "Storm", "It was a dark and stormy night.");
    project.open();
    // The dialogs start in the writer's documents folder.
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    QFile finished(QDir(documents).filePath(QStringLiteral("Manuscript.rtf")));
    QVERIFY(finished.open(QIODevice::WriteOnly));
    finished.write("{\\rtf1 hand-finished}");
    finished.close();

    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    child<FOLFormatComboBox>(&dialog, "compileCombo")->setCurrentIndex(FOLFormatComboBox::RichText);
    QVERIFY(FOLScreen::showWindow(&dialog));

    QString lastSeen;
    QString proposed;
    QString question;
    bool answered = false;
    whenActive<QFileDialog>(
        [](QFileDialog *files) { return files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); },
        [&](QFileDialog *files) {
            QLineEdit *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            proposed = QDir(files->directory()).filePath(name->text());
            FOLScreen::showsWindow(files, QStringLiteral("compile-save-dialog"));
            FOLScreen::key(QStringLiteral("ctrl+a"));
            FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Manuscript")});
            // The name's completion ("Manuscript.rtf") pops up; it is closed, not taken.
            whenActive<QFileDialog>(
                [name](QFileDialog *) {
                    if (name->text() != QLatin1String("Manuscript"))
                        return false;
                    if (name->completer() && name->completer()->popup()->isVisible()) {
                        FOLScreen::key(QStringLiteral("Escape"));
                        return false;
                    }
                    return true;
                },
                [](QFileDialog *) { FOLScreen::key(QStringLiteral("Return")); }, &lastSeen);
            whenActive<QMessageBox>([](QMessageBox *) { return true; },
                                    [&](QMessageBox *box) {
                                        question = box->text();
                                        FOLScreen::showsWindow(box,
                                                               QStringLiteral("compile-replace-question"));
                                        QAbstractButton *no = box->button(QMessageBox::No);
                                        FOLScreen::click(no->mapToGlobal(no->rect().center()));
                                        answered = true;
                                    },
                                    &lastSeen);
        },
        &lastSeen);
    QPushButton *compile = compileButton(&dialog);
    QVERIFY(compile);
    QVERIFY(FOLScreen::click(centreOf(compile)));
    QTRY_VERIFY2_WITH_TIMEOUT(answered || !lastSeen.isEmpty(), qPrintable(lastSeen), 60000);
    QVERIFY2(lastSeen.isEmpty(), qPrintable(lastSeen));
    QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dialog);

    QCOMPARE(proposed, QDir(documents).filePath(QStringLiteral("Novel")));
    QCOMPARE(question, QString("File Manuscript.rtf Already Exists.  Continue?"));
    QVERIFY(finished.open(QIODevice::ReadOnly));
    QCOMPARE(finished.readAll(), QByteArray("{\\rtf1 hand-finished}"));
    // The writer chooses another name next.
    QVERIFY(dialog.isVisible());
    QVERIFY(!QFile::exists(QDir(documents).filePath(QStringLiteral("Manuscript"))));
}

// The writer picks the built-in preset, opens the details, clicks into the
// Formatting page's sample and walks its paragraphs, closes the dialog and
// opens it again: "Format As:" still names the preset, since nothing changed.
void tst_CompileDialogOnScreen::aChosenPresetStaysNamedWhileTheWriterLooksAround()
{
    CompileProject project;
    project.text(11, "Storm", "It was a dark and stormy night.");
    project.open();
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    QVERIFY(FOLScreen::showWindow(&dialog));

    QComboBox *presets = child<QComboBox>(&dialog, "formatCombo");
    const QString builtIn = presets->itemText(1);
    QVERIFY(FOLScreen::click(centreOf(presets)));
    QTRY_VERIFY(presets->view()->isVisible());
    const QRect row = presets->view()->visualRect(presets->model()->index(1, 0));
    QVERIFY(FOLScreen::click(presets->view()->viewport()->mapToGlobal(row.center())));
    QTRY_COMPARE(presets->currentText(), builtIn);
    QTRY_VERIFY(!presets->view()->isVisible());

    QVERIFY(FOLScreen::click(centreOf(child<QToolButton>(&dialog, "detailsButton"))));
    QListWidget *pages = child<QListWidget>(&dialog, "categoryView");
    QTRY_VERIFY(pages->isVisible());
    QVERIFY(FOLScreen::click(pages->viewport()->mapToGlobal(pages->visualItemRect(pages->item(1)).center())));
    QTRY_COMPARE(child<QStackedWidget>(&dialog, "detailsView")->currentIndex(), 1);
    QWidget *sample = dialog.formattingPage()->preview()->textEdit()->viewport();
    QTRY_VERIFY(sample->isVisible());
    QVERIFY(FOLScreen::click(sample->mapToGlobal(QPoint(sample->width() / 2, 30))));
    QTRY_VERIFY(dialog.formattingPage()->preview()->textEdit()->hasFocus());
    QVERIFY(FOLScreen::key(QStringLiteral("Down Down Down Down Down Down Up ctrl+End")));
    QTRY_COMPARE(dialog.formattingPage()->preview()->textEdit()->textCursor().atEnd(), true);
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-preset-formatting")));
    QCOMPARE(presets->currentText(), builtIn);

    // Cancel, then open again as the project window does.
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QTRY_VERIFY(!dialog.isVisible());
    dialog.loadSettings();
    QVERIFY(FOLScreen::showWindow(&dialog));
    QCOMPARE(presets->currentText(), builtIn);
}

void tst_CompileDialogOnScreen::aWriterCompilesWithACustomSeparator()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Part One", CompileProject::plain("Part One"));
    project.text(11, "Storm", "It was a dark and stormy night.", 10);
    project.text(12, "Calm", "The sea was calm.", 10);
    project.open();

    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    QVERIFY(FOLScreen::showWindow(&dialog));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-closed")));
    QCOMPARE(child<QComboBox>(&dialog, "formatCombo")->currentText(), QString("Custom"));

    // "..." opens the details on the Contents page.
    QVERIFY(FOLScreen::click(centreOf(child<QToolButton>(&dialog, "detailsButton"))));
    QTRY_VERIFY(child<QListWidget>(&dialog, "categoryView")->isVisible());
    QTRY_VERIFY(child<QStackedWidget>(&dialog, "detailsView")->isVisible());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-contents")));

    QListWidget *pages = child<QListWidget>(&dialog, "categoryView");
    QVERIFY(FOLScreen::click(pages->viewport()->mapToGlobal(pages->visualItemRect(pages->item(1)).center())));
    QTRY_COMPARE(child<QStackedWidget>(&dialog, "detailsView")->currentIndex(), 1);
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-formatting")));

    QVERIFY(FOLScreen::click(pages->viewport()->mapToGlobal(pages->visualItemRect(pages->item(3)).center())));
    QTRY_COMPARE(child<QStackedWidget>(&dialog, "detailsView")->currentIndex(), 3);

    // Choose "Custom" for text after text with the keyboard, then type the separator.
    FOLCompileSeparators *separators = dialog.separatorsPage();
    QComboBox *combo = separators->combo(false, false);
    QLineEdit *custom = separators->lineEdit(false, false);
    QVERIFY(!custom->isEnabled());
    QVERIFY(FOLScreen::click(centreOf(combo)));
    QTRY_VERIFY(combo->view()->isVisible());
    QVERIFY(FOLScreen::key(QStringLiteral("Down Down Return")));
    QTRY_COMPARE(combo->currentIndex(), int(FOLCompileSeparators::Custom));
    QTRY_VERIFY(custom->isEnabled());
    QVERIFY(FOLScreen::click(centreOf(custom)));
    QTRY_VERIFY(custom->hasFocus());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("* * *")}));
    QTRY_COMPARE(custom->text(), QString("* * *"));
    QCOMPARE(child<QComboBox>(&dialog, "formatCombo")->currentText(), QString("Custom"));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-separators")));

    // Compile to plain text; the file dialog is answered in the writer's place.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("Novel"));
    FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) { return QStringList{path}; });
    child<FOLFormatComboBox>(&dialog, "compileCombo")->setCurrentIndex(FOLFormatComboBox::PlainText);
    QPushButton *compile = nullptr;
    for (QAbstractButton *button : child<QDialogButtonBox>(&dialog, "buttonBox")->buttons()) {
        if (button->text() == QLatin1String("Compile"))
            compile = qobject_cast<QPushButton *>(button);
    }
    QVERIFY(compile);
    QVERIFY(FOLScreen::click(centreOf(compile)));
    QTRY_VERIFY(!dialog.isVisible());
    QFile written(path + QStringLiteral(".txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
             QByteArray("Part One\n\nIt was a dark and stormy night.\n* * *\nThe sea was calm.\n"));
}

// The disk fills up as a compile replaces the manuscript compiled before: the
// box the writer sees names the file, says the earlier manuscript is kept as
// it was and does not hold this compile, and that the disk is full, to free
// room or choose another disk; the dialog stays open to compile again, and
// nothing of the compile is left beside the earlier manuscript.
void tst_CompileDialogOnScreen::aFullDiskSaysSoAndKeepsTheEarlierManuscript()
{
    QVERIFY2(!failingCallsLibrary().isEmpty(), "the failing-calls library was not built");
    QTemporaryDir root;
    const QString location = root.filePath(QStringLiteral("Manuscripts"));
    QVERIFY(QDir().mkpath(location));
    const QString target = QDir(location).filePath(QStringLiteral("Manuscript.rtf"));
    const QByteArray earlier = "{\\rtf1 the manuscript compiled before}";
    const auto writeEarlier = [&] {
        QFile file(target);
        return file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size();
    };
    QVERIFY(writeEarlier());
    QHash<QString, QString> settings{{QStringLiteral("FOLFAULT_UNDER"), location},
                                     {QStringLiteral("FOLFAULT_CALLS"), QStringLiteral("write,pwrite")},
                                     {QStringLiteral("FOLFAULT_ERRNO"), QStringLiteral("ENOSPC")}};
    const QString log = QDir::temp().filePath(QStringLiteral("compile-screen-calls.log"));
    const FailingCallsRun whole =
        runWithFailingCalls({FullDiskChildOption, location, QStringLiteral("count")}, settings, log);
    QVERIFY2(whole.ended && whole.said("result") == "1", qPrintable(whole.lines.join('\n')));
    QVERIFY(!whole.calls.isEmpty());
    QVERIFY(writeEarlier());

    settings.insert(QStringLiteral("FOLFAULT_FAIL"), QString::number(whole.calls.size()));
    const FailingCallsRun full =
        runWithFailingCalls({FullDiskChildOption, location, QStringLiteral("screen")}, settings, log);
    QFile::remove(log);
    QVERIFY2(full.ended && full.said("drove") == "1", qPrintable(full.lines.join('\n')));
    QCOMPARE(full.injected(), 1);
    QCOMPARE(full.said("result"), QStringLiteral("0"));
    QStringList boxes;
    for (const QString &line : full.lines) {
        if (line.startsWith(QLatin1String("box ")))
            boxes << line.mid(4);
    }
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes.first().startsWith(QLatin1String("File Manuscript.rtf Already Exists.  Continue? | ")),
             qPrintable(boxes.first()));
    const QString box = boxes.last();
    QVERIFY2(box.startsWith(QLatin1String("Could Not Save the File Manuscript.rtf. | ")), qPrintable(box));
    QVERIFY2(box.contains(target + QStringLiteral(": ")) &&
                 box.contains(QLatin1String("No space left on device")),
             qPrintable(box));
    QVERIFY2(
        box.endsWith(QStringLiteral(" / The earlier %1 is kept as it was: it does not hold this compile. / "
                                    "The disk that holds %2 is full: the compiled manuscript needs room "
                                    "there. Free some room on that disk, or choose a location on another "
                                    "disk, then compile again.")
                         .arg(target, location)),
        qPrintable(box));
    QCOMPARE(full.said("screenshot"), QStringLiteral("1"));
    QCOMPARE(QDir(location).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Manuscript.rtf")});
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), earlier);
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], FullDiskChildOption) == 0)
        return runFullDiskChild(argc, argv);
    QApplication app(argc, argv);
    tst_CompileDialogOnScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_compiledialogonscreen.moc"
