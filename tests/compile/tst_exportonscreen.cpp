// Export Files on an X screen, used as a writer uses it: browse to a folder,
// type a name, tick "Export notes", press OK, and find the folder of files.
// The screenshot stays in the build folder (tests/compile/screenshots).
#include "compileproject.h"
#include "folexportfiles.h"
#include "folfailingcallsrun.h"
#include "folfiledialog.h"
#include "folmessagebox.h"
#include "folscreen.h"
#include "folstyle.h"
#include "formchild.h"
#include "rtfdocumentreader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <dlfcn.h>

namespace {

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

QStringList tree(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        entries.append(it.fileInfo().isDir() ? relative + QLatin1Char('/') : relative);
    }
    entries.sort();
    return entries;
}

const char *const FullDiskChildOption = "--export-onto-a-full-disk";

// Watches for the message boxes shown over the dialog and answers each as
// the writer would, by a click on its button (No to a question), noting its
// text and informative text, and keeping a screenshot of the first that is
// not a question under the name given.
struct BoxClicker
{
    QStringList seen;
    QTimer timer;
    QPointer<QMessageBox> answered;

    BoxClicker(QWidget *dialog, const QString &screenshot)
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, dialog, [this, screenshot] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == answered || !box->isVisible())
                return;
            answered = box;
            seen << box->text() << box->informativeText();
            const bool question = box->button(QMessageBox::No) != nullptr;
            if (!question && !FOLScreen::showsWindow(box, screenshot))
                seen << QStringLiteral("no screenshot");
            FOLScreen::click(centreOf(box->button(question ? QMessageBox::No : QMessageBox::Ok)));
        });
        timer.start();
    }
};

// The child, with the failing-calls library preloaded: exports the folder
// Exp3 (its own text, the scene Scene and a text without a title) into the
// folder argv[2], driven on the screen as a writer drives it, with the
// library armed for the export; says each box ("box <text> | <informative>",
// line ends as " / ") and how it ended ("result 1" or "result 0"). With
// argv[3] "count" the dialog is filled in and accepted without the screen.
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
    project.add(10, 0, BinderItemType::Folder, "Exp3", CompileProject::plain("The part begins."));
    project.text(11, "Scene", "The storm came in the night.", 10);
    project.text(12, QString(), "In the morning the sea was calm.", 10);
    project.open();
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &) { return QStringList{location}; });

    FOLExportFiles dialog;
    BoxClicker boxes(&dialog, QStringLiteral("export-full-disk"));
    if (!onScreen)
        FOLMessageBox::setAnswer([&](QMessageBox *box) {
            boxes.seen << box->text() << box->informativeText();
            return QMessageBox::Ok;
        });
    bool drove = false;
    QTimer::singleShot(0, &dialog, [&] {
        drove = [&] {
            if (!onScreen) {
                formChild<QPushButton>(&dialog, "browseButton")->click();
                dialog.accept();
                return true;
            }
            if (!FOLScreen::showWindow(&dialog) ||
                !FOLScreen::click(centreOf(formChild<QPushButton>(&dialog, "browseButton"))))
                return false;
            auto *ok = formChild<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok);
            return FOLScreen::click(centreOf(ok));
        }();
        QTimer::singleShot(drove ? 60000 : 0, &dialog, &QDialog::reject);
    });
    arm(1);
    const bool exported = dialog.exportItems({project.at(10)});
    arm(0);
    boxes.timer.stop();
    FOLFileDialog::setAnswer(nullptr);
    FOLMessageBox::setAnswer(nullptr);
    for (int i = 0; i + 1 < boxes.seen.size(); i += 2) {
        QString box = boxes.seen.at(i) + QStringLiteral(" | ") + boxes.seen.at(i + 1);
        std::printf("box %s\n", qPrintable(box.replace(QLatin1Char('\n'), QStringLiteral(" / "))));
    }
    if (boxes.seen.size() % 2 == 1)
        std::printf("box %s\n", qPrintable(boxes.seen.last()));
    std::printf("drove %d\nresult %d\n", drove ? 1 : 0, exported ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace

class tst_ExportOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterExportsAPartWithItsNotes();
    void aDeclinedReplacementSaysTheExportStopped();
    void aFullDiskSaysSoAndLeavesNothing();
};

void tst_ExportOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_ExportOnScreen::aWriterExportsAPartWithItsNotes()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Part One", CompileProject::plain("Part one begins."));
    project.text(11, "Storm", "The storm came in the night.", 10).notes =
        CompileProject::plain(QStringLiteral("Check the tide tables."));
    project.text(12, "Calm", "In the morning the sea was calm.", 10);
    project.open();
    QTemporaryDir target;
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &) { return QStringList{target.path()}; });

    FOLExportFiles dialog;
    bool drove = false;
    QTimer::singleShot(0, &dialog, [&] {
        drove = [&] {
            if (!FOLScreen::showWindow(&dialog))
                return false;
            if (!FOLScreen::click(centreOf(formChild<QPushButton>(&dialog, "browseButton"))))
                return false;
            auto *name = formChild<QLineEdit>(&dialog, "nameEdit");
            if (!FOLScreen::click(centreOf(name)) ||
                !FOLScreen::xdotool({"type", "--delay", "20", "Book One"}))
                return false;
            auto *notes = formChild<QCheckBox>(&dialog, "exportNotes");
            if (!FOLScreen::click(notes->mapToGlobal(QPoint(8, notes->height() / 2))))
                return false;
            // Typing and ticking arrive through the X server a moment later.
            if (!QTest::qWaitFor([notes, name] { return notes->isChecked() && name->text() == "Book One"; },
                                 60000))
                return false;
            if (!FOLScreen::showsWindow(&dialog, QStringLiteral("export-files")))
                return false;
            auto *ok = formChild<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok);
            return FOLScreen::click(centreOf(ok));
        }();
        // Whatever happened, the dialog does not wait for a person: a minute
        // for the click on OK to arrive.
        QTimer::singleShot(drove ? 60000 : 0, &dialog, &QDialog::reject);
    });
    const bool exported = dialog.exportItems({project.at(10)});
    FOLFileDialog::setAnswer(nullptr);
    QVERIFY(drove);
    QVERIFY(exported);

    // One item and a name: the name stands for the part's title.
    QCOMPARE(
        tree(target.path()),
        QStringList({"Book One/", "Book One/Book One.rtf", "Book One/Book One_notes.rtf", "Book One/Calm.rtf",
                     "Book One/Calm_notes.rtf", "Book One/Storm.rtf", "Book One/Storm_notes.rtf"}));
    QFile notes(target.filePath("Book One/Storm_notes.rtf"));
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QTextDocument read;
    QVERIFY(RTFDocumentReader(&notes).read(&read));
    QCOMPARE(read.toPlainText(), QStringLiteral("Check the tide tables."));
}

// The writer says No to replacing an earlier export's notes: the text went
// out, the notes did not, and a box says so before the dialog is done.
void tst_ExportOnScreen::aDeclinedReplacementSaysTheExportStopped()
{
    CompileProject project;
    project.text(12, "Calm", "In the morning the sea was calm.").notes =
        CompileProject::plain(QStringLiteral("New notes."));
    project.open();
    QTemporaryDir target;
    QFile earlier(target.filePath("Calm_notes.rtf"));
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("mine") == 4);
    earlier.close();
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &) { return QStringList{target.path()}; });

    FOLExportFiles dialog;
    QStringList seen; // each box's text, then its informative text
    bool drove = false;
    // Each box is answered as the writer would, by a click on its button.
    QTimer boxes;
    boxes.setInterval(50);
    QPointer<QMessageBox> answered;
    connect(&boxes, &QTimer::timeout, &dialog, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == answered || !box->isVisible())
            return;
        answered = box;
        seen << box->text() << box->informativeText();
        const bool question = box->button(QMessageBox::No) != nullptr;
        if (!question && !FOLScreen::showsWindow(box, QStringLiteral("export-stopped")))
            seen << QStringLiteral("no screenshot");
        FOLScreen::click(centreOf(box->button(question ? QMessageBox::No : QMessageBox::Ok)));
    });
    boxes.start();
    QTimer::singleShot(0, &dialog, [&] {
        drove = [&] {
            if (!FOLScreen::showWindow(&dialog) ||
                !FOLScreen::click(centreOf(formChild<QPushButton>(&dialog, "browseButton"))))
                return false;
            auto *notes = formChild<QCheckBox>(&dialog, "exportNotes");
            if (!FOLScreen::click(notes->mapToGlobal(QPoint(8, notes->height() / 2))))
                return false;
            if (!QTest::qWaitFor([notes] { return notes->isChecked(); }, 60000))
                return false;
            auto *ok = formChild<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok);
            return FOLScreen::click(centreOf(ok));
        }();
        QTimer::singleShot(drove ? 60000 : 0, &dialog, &QDialog::reject);
    });
    const bool exported = dialog.exportItems({project.at(12)});
    boxes.stop();
    FOLFileDialog::setAnswer(nullptr);
    QVERIFY(drove);
    QVERIFY(!exported);

    const QString notesPath = target.filePath("Calm_notes.rtf");
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.at(2), QStringLiteral("Could Not Save the File Calm_notes.rtf."));
    QVERIFY2(seen.at(3).contains(notesPath + QStringLiteral(" was not replaced, as you chose, so the export "
                                                            "stopped there")),
             qPrintable(seen.at(3)));
    QVERIFY2(seen.at(3).endsWith(QStringLiteral("Written before it, in %1: Calm.rtf.").arg(target.path())),
             qPrintable(seen.at(3)));
    QCOMPARE(tree(target.path()), QStringList({"Calm.rtf", "Calm_notes.rtf"}));
    QFile kept(notesPath);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("mine"));
}

// The disk fills up as the last file of a folder's export is written: the
// box the writer sees names the file, says the disk is full and to free room
// or choose another disk, and that what was written before went again;
// nothing of the export is left in the folder, and the same export, once
// there is room, goes through.
void tst_ExportOnScreen::aFullDiskSaysSoAndLeavesNothing()
{
    if (failingCallsLibrary().isEmpty())
        QSKIP("The failing-calls library was not built.");
    QTemporaryDir root;
    const QString location = root.filePath("Exports");
    QVERIFY(QDir().mkpath(location));
    QHash<QString, QString> settings{
        {"FOLFAULT_UNDER", location}, {"FOLFAULT_CALLS", "write,pwrite"}, {"FOLFAULT_ERRNO", "ENOSPC"}};
    const QString log = QDir::temp().filePath("export-screen-calls.log");
    const QStringList counting{FullDiskChildOption, location, "count"};
    const FailingCallsRun whole = runWithFailingCalls(counting, settings, log);
    QVERIFY2(whole.ended && whole.said("result") == "1", qPrintable(whole.lines.join('\n')));
    QCOMPARE(tree(location), QStringList({"Exp3/", "Exp3/Exp3.rtf", "Exp3/Scene.rtf", "Exp3/Untitled.rtf"}));
    QVERIFY(QDir(location + "/Exp3").removeRecursively());

    settings.insert("FOLFAULT_FAIL", QString::number(whole.calls.size()));
    const FailingCallsRun full =
        runWithFailingCalls({FullDiskChildOption, location, "screen"}, settings, log);
    QFile::remove(log);
    QVERIFY2(full.ended && full.said("drove") == "1", qPrintable(full.lines.join('\n')));
    QCOMPARE(full.said("result"), QStringLiteral("0"));
    QCOMPARE(full.injected(), 1);
    const QString box = full.said("box");
    QVERIFY2(box.startsWith("Could Not Save the File Untitled.rtf. | "), qPrintable(full.lines.join('\n')));
    QVERIFY2(box.contains(location + "/Exp3/Untitled.rtf: ") && box.contains("No space left on device"),
             qPrintable(box));
    QVERIFY2(box.endsWith(" / What the export had written before was removed again: nothing of it is left. / "
                          "The disk that holds " +
                          location +
                          " is full: the export needs room there for every file it writes. Free some "
                          "room on that disk, or choose a location on another disk, then export the files "
                          "again."),
             qPrintable(box));
    QVERIFY2(!full.lines.contains("box no screenshot"), qPrintable(full.lines.join('\n')));
    QCOMPARE(QDir(location).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // Room again: the same export.
    settings.remove("FOLFAULT_FAIL");
    const FailingCallsRun again = runWithFailingCalls(counting, settings, log);
    QFile::remove(log);
    QVERIFY2(again.ended && again.said("result") == "1" && again.said("box").isEmpty(),
             qPrintable(again.lines.join('\n')));
    QCOMPARE(tree(location), QStringList({"Exp3/", "Exp3/Exp3.rtf", "Exp3/Scene.rtf", "Exp3/Untitled.rtf"}));
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], FullDiskChildOption) == 0)
        return runFullDiskChild(argc, argv);
    QApplication app(argc, argv);
    tst_ExportOnScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exportonscreen.moc"
