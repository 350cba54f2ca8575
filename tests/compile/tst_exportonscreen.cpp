// Export Files on an X screen, used as a writer uses it: browse to a folder,
// type a name, tick "Export notes", press OK, and find the folder of files.
// The screenshot stays in the build folder (tests/compile/screenshots).
#include "compileproject.h"
#include "folexportfiles.h"
#include "folfiledialog.h"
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

} // namespace

class tst_ExportOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterExportsAPartWithItsNotes();
    void aDeclinedReplacementSaysTheExportStopped();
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

QTEST_MAIN(tst_ExportOnScreen)
#include "tst_exportonscreen.moc"
