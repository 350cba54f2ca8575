// A compile, or an export of the annotations, whose file cannot be written:
// the disk fills up under the last write, or the folder may not be written
// to. The writer is told once which file failed, why and what fits to do;
// nothing of the write is left behind, and a file that stood there before
// is kept as it was.
#include "compileanswers.h"
#include "compileproject.h"
#include "earlierprojects.h"
#include "exportanswers.h"
#include "folcompiledraft.h"
#include "folearliercompiledraft.h"
#include "folexportannotations.h"
#include "folfailingcallsrun.h"
#include "folformatcombobox.h"
#include "foltextformat.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include <dlfcn.h>
#include <unistd.h>

namespace {

const char *const ChildOption = "--write-with-failing-calls";

// The project: a scene with an annotation in it.
void describe(CompileProject &project)
{
    project.add(10, 0, BinderItemType::Text, QStringLiteral("Storm"), [](QTextDocument *document) {
        QTextCursor cursor(document);
        cursor.insertText(QStringLiteral("The storm broke at night. "));
        QTextCharFormat annotation;
        annotation.setProperty(AnnotationProperty, true);
        cursor.insertText(QStringLiteral("check the date"), annotation);
    });
}

int formatOf(const QByteArray &what)
{
    if (what == "pdf")
        return FOLFormatComboBox::PDF;
    if (what == "txt")
        return FOLFormatComboBox::PlainText;
    if (what == "html")
        return FOLFormatComboBox::WebPage;
    if (what == "print")
        return FOLFormatComboBox::Print;
    return FOLFormatComboBox::RichText;
}

// The child: compiles the project (argv[3] the format: "pdf", "rtf", "txt",
// "html", or "print" into a PDF file chosen in the print dialog) as Novel in
// the folder argv[2], or exports its annotations there as Notes
// ("annotations"), in the program argv[4] names, with the failing-calls
// library armed for the write; every question is answered Yes. It says every
// box it showed ("box <text> | <informative text>") and whether the dialog
// ended as done ("result 1" or "result 0").
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7; // the library was not preloaded
    const bool earlier = qstrcmp(argv[4], "earlier") == 0;
    useEarlierProjects(earlier);
    const QString location = QString::fromLocal8Bit(argv[2]);
    const QByteArray what = argv[3];
    CompileProject project;
    describe(project);
    project.open();
    ExportAnswers answers;
    bool done = false;
    if (what == "annotations") {
        FOLExportAnnotations dialog;
        ExportAnswers::whenShown(&dialog, location, QStringLiteral("Notes"));
        arm(1);
        done = dialog.exportAnnotations(project.model.get(), {});
        arm(0);
    } else {
        if (earlier)
            FOLCompileDraft::setMaker(&FOLEarlierCompileDraft::make);
        const std::unique_ptr<FOLCompileDraft> dialog(FOLCompileDraft::create());
        dialog->setProjectModel(project.model.get());
        auto *output = dialog->findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"));
        output->setCurrentIndex(output->findData(formatOf(what)));
        CompileAnswers::chooseFiles(location + QStringLiteral("/Novel"),
                                    location + QStringLiteral("/Novel.pdf"));
        arm(1);
        dialog->accept();
        arm(0);
        done = dialog->result() == QDialog::Accepted;
    }
    for (const QString &box : qAsConst(answers.boxes))
        std::printf("box %s\n", qPrintable(QString(box).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
    std::printf("result %d\n", done ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

// Every file and folder under the folder, hidden ones too.
QStringList entriesOf(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_CompileFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aFailedWriteIsToldAndLeavesNothingOfItself_data();
    void aFailedWriteIsToldAndLeavesNothingOfItself();
};

void tst_CompileFailures::initTestCase()
{
    QVERIFY2(!failingCallsLibrary().isEmpty(), "the failing-calls library was not built");
}

void tst_CompileFailures::aFailedWriteIsToldAndLeavesNothingOfItself_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("cause"); // "full", "read-only" or "folder sync"
    QTest::addColumn<bool>("before");   // a file of that name was there before
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("became"); // what became of the file; %1: the file
    QTest::addColumn<QString>("advice"); // %1: the folder

    const QString compileFull = QStringLiteral(
        "The disk that holds %1 is full: the compiled manuscript needs room there. Free some room on that "
        "disk, or choose a location on another disk, then compile again.");
    const QString annotationsFull = QStringLiteral(
        "The disk that holds %1 is full: the annotations need room there. Free some room on that disk, or "
        "choose a location on another disk, then export the annotations again.");
    const QString notWritable = QStringLiteral("Choose a location you can write to.");
    const QString compileKept =
        QStringLiteral("The earlier %1 is kept as it was: it does not hold this compile.");
    const QString annotationsKept =
        QStringLiteral("The earlier %1 is kept as it was: it does not hold these annotations.");
    const QString removed =
        QStringLiteral("What had been written to %1 was removed again: nothing of it is left.");
    const QString replaced = QStringLiteral("%1 holds what was written, but the disk may not keep it so: "
                                            "after a crash the earlier file may be back.");

    const struct
    {
        const char *what;
        const char *name;
        const char *file;
    } writes[] = {{"pdf", "compile to PDF", "Novel.pdf"},
                  {"rtf", "compile to rich text", "Novel.rtf"},
                  {"txt", "compile to plain text", "Novel.txt"},
                  {"html", "compile to a web page", "Novel.html"},
                  {"print", "compile, printed into a PDF file", "Novel.pdf"},
                  {"annotations", "export annotations", "Notes.rtf"}};
    for (const bool earlier : {false, true}) {
        for (const auto &write : writes) {
            const bool annotations = qstrcmp(write.what, "annotations") == 0;
            for (const QString cause : {"full", "read-only", "folder sync"}) {
                for (const bool before : {false, true}) {
                    QString became;
                    if (cause == QLatin1String("folder sync"))
                        became = before ? replaced : removed;
                    else if (before)
                        became = annotations ? annotationsKept : compileKept;
                    QTest::addRow("%s, %s, %s%s", earlier ? "earlier build" : "main program", write.name,
                                  cause == QLatin1String("full")        ? "the disk full"
                                  : cause == QLatin1String("read-only") ? "the folder not writable"
                                                                        : "its folder not synced after",
                                  before ? ", over an earlier file" : "")
                        << earlier << write.what << cause << before << write.file << became
                        << (cause == QLatin1String("full") ? (annotations ? annotationsFull : compileFull)
                                                           : notWritable);
                }
            }
        }
    }
}

// The last write of the file fails as a full disk fails it; or the folder
// may not be written to at all; or the file is put in place, but its folder
// cannot be synced after.
void tst_CompileFailures::aFailedWriteIsToldAndLeavesNothingOfItself()
{
    QFETCH(bool, earlier);
    QFETCH(QString, what);
    QFETCH(QString, cause);
    QFETCH(bool, before);
    QFETCH(QString, file);
    QFETCH(QString, became);
    QFETCH(QString, advice);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString location = root.filePath(QStringLiteral("Manuscripts"));
    QVERIFY(QDir().mkpath(location));
    const QString target = location + QLatin1Char('/') + file;
    const QByteArray earlierBytes = "the earlier file, which must survive";
    // What was there before stays, whatever becomes of the write.
    QVERIFY(writeBytes(location + QStringLiteral("/mine.txt"), "mine"));
    const auto setUp = [&] {
        QFile::remove(target);
        return !before || writeBytes(target, earlierBytes);
    };
    QVERIFY(setUp());
    QStringList left{QStringLiteral("mine.txt")};
    if (before)
        left.prepend(file);

    const QStringList arguments{QString::fromLatin1(ChildOption), location, what,
                                QLatin1String(earlier ? "earlier" : "main")};
    QHash<QString, QString> settings{{QStringLiteral("FOLFAULT_UNDER"), location}};
    const QString log = QDir::temp().filePath(QStringLiteral("compilecalls-%1.log").arg(getpid()));
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(location,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(log);
    });

    if (cause == QLatin1String("full")) {
        settings.insert(QStringLiteral("FOLFAULT_CALLS"), QStringLiteral("write,pwrite"));
        settings.insert(QStringLiteral("FOLFAULT_ERRNO"), QStringLiteral("ENOSPC"));
        // Counted once, whole.
        const FailingCallsRun whole = runWithFailingCalls(arguments, settings, log);
        QVERIFY2(whole.ended && whole.exitCode == 0, qPrintable(whole.lines.join('\n')));
        QVERIFY2(whole.said("result") == "1", qPrintable(whole.lines.join('\n')));
        QVERIFY(QFileInfo(target).size() > 0 && contentsOf(target) != earlierBytes);
        QVERIFY(!whole.calls.isEmpty());
        QVERIFY(setUp());
        settings.insert(QStringLiteral("FOLFAULT_FAIL"), QString::number(whole.calls.size()));
    } else if (cause == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(location, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        settings.insert(QStringLiteral("FOLFAULT_CALLS"), QStringLiteral("fsync,fdatasync"));
        settings.insert(QStringLiteral("FOLFAULT_FOLDER_SYNC_ERRNO"), QStringLiteral("EIO"));
    }

    const FailingCallsRun failed = runWithFailingCalls(arguments, settings, log);
    QVERIFY2(failed.ended && failed.exitCode == 0, qPrintable(failed.lines.join('\n')));
    if (cause == QLatin1String("read-only"))
        QCOMPARE(failed.injected(), 0);
    else
        QVERIFY(failed.injected() >= 1);
    // A print ends the compile whatever became of it.
    if (what != QLatin1String("print"))
        QCOMPARE(failed.said("result"), QStringLiteral("0"));

    // One box says it failed: the file, the system's reason, what became of
    // the file, and what fits to do. A file there before was asked about
    // first (the print dialog asks in its own place).
    QStringList boxes;
    QStringList questions;
    for (const QString &line : failed.lines) {
        if (line.startsWith(QLatin1String("box Could Not Save")))
            boxes << line.mid(4);
        else if (line.startsWith(QLatin1String("box ")))
            questions << line.mid(4);
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(questions.size(), before && what != QLatin1String("print") ? 1 : 0);
    for (const QString &question : qAsConst(questions))
        QVERIFY2(question.startsWith(QStringLiteral("File %1 Already Exists.  Continue? | ").arg(file)),
                 qPrintable(question));
    const QString box = boxes.first();
    QVERIFY2(box.startsWith(QStringLiteral("Could Not Save the File %1. | ").arg(file)), qPrintable(box));
    const char *reason = cause == QLatin1String("full")        ? "No space left on device"
                         : cause == QLatin1String("read-only") ? "Permission denied"
                                                               : "Input/output error";
    QVERIFY2(box.contains(QLatin1String(reason)), qPrintable(box));
    QString ending =
        advice.contains(QLatin1String("%1")) ? advice.arg(QDir::toNativeSeparators(location)) : advice;
    if (!became.isEmpty())
        ending.prepend(became.arg(QDir::toNativeSeparators(target)) + QStringLiteral(" / "));
    QVERIFY2(box.endsWith(QStringLiteral(" / ") + ending), qPrintable(box));

    // Nothing of the write is left, hidden or not; an earlier file is as it
    // was, unless the whole new one took its place before the failure.
    QCOMPARE(entriesOf(location), left);
    if (before && cause == QLatin1String("folder sync"))
        QVERIFY(QFileInfo(target).size() > 0 && contentsOf(target) != earlierBytes);
    else if (before)
        QCOMPARE(contentsOf(target), earlierBytes);
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], ChildOption) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    tst_CompileFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_compilefailures.moc"
