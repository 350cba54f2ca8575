// Export Files stopped by a disk that fills up, or by a folder that may not
// be written to, part-way through: the writer is told which file failed,
// why and what fits to do about it, and nothing the export made stays
// behind to stand in the way of the next export of the same name.
#include "compileproject.h"
#include "earlierprojects.h"
#include "exportanswers.h"
#include "folexportfiles.h"
#include "folfailingcallsrun.h"
#include "folstagingfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {

const char *const ChildOption = "--export-with-failing-calls";

// The project: the folder Exp3 in the Draft, holding the scene Scene and a
// text without a title (with notes); the text Epilogue (with notes) after
// it; and the folder Research, holding the text Sources (with notes).
void describe(CompileProject &project)
{
    project.add(10, 0, BinderItemType::Folder, QStringLiteral("Exp3"),
                CompileProject::plain(QStringLiteral("The folder's own words.")));
    project.add(11, 10, BinderItemType::Text, QStringLiteral("Scene"),
                CompileProject::plain(QStringLiteral("The scene's words.")));
    project
        .add(12, 10, BinderItemType::Text, QString(),
             CompileProject::plain(QStringLiteral("Words of a text without a title.")))
        .notes = CompileProject::plain(QStringLiteral("Notes of the text without a title."));
    project
        .add(13, 0, BinderItemType::Text, QStringLiteral("Epilogue"),
             CompileProject::plain(QStringLiteral("The end.")))
        .notes = CompileProject::plain(QStringLiteral("Notes of the end."));
    project.add(14, 0, BinderItemType::Folder, QStringLiteral("Research"));
    project
        .add(15, 14, BinderItemType::Text, QStringLiteral("Sources"),
             CompileProject::plain(QStringLiteral("A list.")))
        .notes = CompileProject::plain(QStringLiteral("Notes of the list."));
}

// The child: exports the folder Exp3 (argv[3] "folder"), the text without a
// title (argv[3] "document"), or Exp3 and Epilogue under the name Book
// (argv[3] "several"), or Epilogue and Research under their own titles
// (argv[3] "scenes") into the location argv[2] in the program argv[4]
// names, with the failing-calls library armed for the export, and says
// every box it showed ("box <text> | <informative text>") and how it ended
// ("result 1" or "result 0"). With argv[5] ("yes" or "no") the notes are
// exported too and every question is answered so.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7; // the library was not preloaded
    useEarlierProjects(qstrcmp(argv[4], "earlier") == 0);
    const QString location = QString::fromLocal8Bit(argv[2]);
    const QByteArray what = argv[3];
    CompileProject project;
    describe(project);
    project.open();
    ExportAnswers answers;
    const bool withNotes = argc == 6;
    if (withNotes)
        answers.question = qstrcmp(argv[5], "no") == 0 ? QMessageBox::No : QMessageBox::Yes;
    FOLExportFiles dialog;
    ExportAnswers::whenShown(
        &dialog, location, what == "several" ? QStringLiteral("Book") : QString(),
        [withNotes](QDialog *shown) {
            shown->findChild<QCheckBox *>(QStringLiteral("exportNotes"))->setChecked(withNotes);
        });
    arm(1);
    const bool exported =
        dialog.exportItems(what == "several"  ? QModelIndexList{project.at(10), project.at(13)}
                           : what == "scenes" ? QModelIndexList{project.at(13), project.at(14)}
                           : what == "folder" ? QModelIndexList{project.at(10)}
                                              : QModelIndexList{project.at(12)});
    arm(0);
    for (const QString &box : qAsConst(answers.boxes))
        std::printf("box %s\n", qPrintable(QString(box).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
    std::printf("result %d\n", exported ? 1 : 0);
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

// The entries of which no part of the path is hidden.
QStringList visibleOf(const QStringList &entries)
{
    QStringList visible;
    for (const QString &entry : entries) {
        if (!entry.startsWith(QLatin1Char('.')) && !entry.contains(QLatin1String("/.")))
            visible << entry;
    }
    return visible;
}

// The bytes of every file under the folder, by relative path, without the
// times an RTF file says it was made or changed at.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    static const QRegularExpression times(QStringLiteral("\\{\\\\(?:creatim|revtim)[^}]*\\}"));
    QMap<QString, QByteArray> files;
    for (const QString &entry : entriesOf(folder)) {
        QFile file(QDir(folder).filePath(entry));
        if (QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly))
            files.insert(entry, QString::fromLatin1(file.readAll()).remove(times).toLatin1());
    }
    return files;
}

} // namespace

class tst_ExportFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aFailedExportLeavesNothingOfItself_data();
    void aFailedExportLeavesNothingOfItself();
    void aKilledExportLeavesNothingHalfMade_data();
    void aKilledExportLeavesNothingHalfMade();
    void anExportRepeatedEndsWholeOrChangesNothing_data();
    void anExportRepeatedEndsWholeOrChangesNothing();
    void aKillBetweenTheLastMovesIsFinishedLater_data();
    void aKillBetweenTheLastMovesIsFinishedLater();
};

void tst_ExportFailures::initTestCase()
{
    QVERIFY2(!failingCallsLibrary().isEmpty(), "the failing-calls library was not built");
}

void tst_ExportFailures::aFailedExportLeavesNothingOfItself_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("calls");    // the calls of which the last fails
    QTest::addColumn<QString>("lastFile"); // the file whose write fails
    QTest::addColumn<QStringList>("exported");
    QTest::addColumn<bool>("before"); // the document's file was there before, from an earlier export
    // The box's informative text after the reason; %1: the location, <file>: the file.
    QTest::addColumn<QString>("says");

    const QString full = QStringLiteral(
        "The disk that holds %1 is full: the export needs room there for every file it writes. Free some "
        "room on that disk, or choose a location on another disk, then export the files again.");
    const QString notWritable = QStringLiteral("Choose a location you can write to.");
    const QString removed =
        QStringLiteral("What the export had written before was removed again: nothing of it is left. / ");
    const QString kept = QStringLiteral("The earlier <file> is kept as it was. / ");
    const QStringList folder{"Exp3", "Exp3/Exp3.rtf", "Exp3/Scene.rtf", "Exp3/Untitled.rtf"};
    const QStringList several{"Book",
                              "Book/Epilogue.rtf",
                              "Book/Exp3",
                              "Book/Exp3/Exp3.rtf",
                              "Book/Exp3/Scene.rtf",
                              "Book/Exp3/Untitled.rtf"};
    const QString writes = QStringLiteral("write,pwrite");
    const QString renames = QStringLiteral("rename,renameat,renameat2");
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const bool isFull : {true, false}) {
            const char *cause = isFull ? "the disk full" : "the folder not writable";
            const QString error = QLatin1String(isFull ? "ENOSPC" : "13");
            const QString advice = isFull ? full : notWritable;
            QTest::addRow("%s, a folder, %s", program, cause)
                << earlier << "folder" << error << writes << "Untitled.rtf" << folder << false
                << removed + advice;
            QTest::addRow("%s, one document, %s", program, cause)
                << earlier << "document" << error << writes << "Untitled.rtf" << QStringList{"Untitled.rtf"}
                << false << advice;
            QTest::addRow("%s, one document over an earlier file, %s", program, cause)
                << earlier << "document" << error << writes << "Untitled.rtf" << QStringList{"Untitled.rtf"}
                << true << kept + advice;
            // The folder of the name given is the export's own too.
            QTest::addRow("%s, several items under a name, %s", program, cause)
                << earlier << "several" << error << writes << "Epilogue.rtf" << several << false
                << removed + advice;
        }
        // All of it written, the location's disk is full as the last of it
        // is to take its place there.
        QTest::addRow("%s, a folder, full as it takes its place", program)
            << earlier << "folder" << QStringLiteral("ENOSPC") << renames << "Exp3" << folder << false
            << removed + full;
        QTest::addRow("%s, one document, full as it takes its place", program)
            << earlier << "document" << QStringLiteral("ENOSPC") << renames << "Untitled.rtf"
            << QStringList{"Untitled.rtf"} << false << removed + full;
        QTest::addRow("%s, several items under a name, full as they take their place", program)
            << earlier << "several" << QStringLiteral("ENOSPC") << renames << "Book" << several << false
            << removed + full;
    }
}

// The export's last write fails as a full disk or a folder that may not be
// written to would fail it; then, the disk freed, the same export is made.
void tst_ExportFailures::aFailedExportLeavesNothingOfItself()
{
    QFETCH(bool, earlier);
    QFETCH(QString, what);
    QFETCH(QString, error);
    QFETCH(QString, calls);
    QFETCH(QString, lastFile);
    QFETCH(QStringList, exported);
    QFETCH(bool, before);
    QFETCH(QString, says);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString location = root.filePath(QStringLiteral("Exports"));
    QVERIFY(QDir().mkpath(location));
    // What was there before the export stays, whatever becomes of it.
    QFile mine(location + QStringLiteral("/mine.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    mine.close();
    const QString earlierFile = location + QStringLiteral("/Untitled.rtf");
    const QByteArray earlierBytes = "{\\rtf1 an earlier export}";
    const auto putEarlier = [&] {
        if (!before)
            return true;
        QFile file(earlierFile);
        return file.open(QIODevice::WriteOnly) && file.write(earlierBytes) == earlierBytes.size();
    };
    QVERIFY(putEarlier());
    const QStringList arguments{QString::fromLatin1(ChildOption), location, what,
                                QLatin1String(earlier ? "earlier" : "main")};
    QHash<QString, QString> settings{{QStringLiteral("FOLFAULT_UNDER"), location},
                                     {QStringLiteral("FOLFAULT_CALLS"), calls},
                                     {QStringLiteral("FOLFAULT_ERRNO"), error}};
    const QString log = QDir::temp().filePath(QStringLiteral("exportcalls-%1.log").arg(getpid()));
    const auto clear = [&] {
        for (const QString &entry : QDir(location).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry != QLatin1String("mine.txt"))
                QVERIFY(QFileInfo(location + '/' + entry).isDir()
                            ? QDir(location + '/' + entry).removeRecursively()
                            : QFile::remove(location + '/' + entry));
        }
    };

    // Counted once, whole.
    const FailingCallsRun whole = runWithFailingCalls(arguments, settings, log);
    QVERIFY2(whole.ended && whole.exitCode == 0, qPrintable(whole.lines.join('\n')));
    QVERIFY2(whole.said("result") == "1", qPrintable(whole.lines.join('\n')));
    QCOMPARE(entriesOf(location), QStringList(exported) << "mine.txt");
    QVERIFY(!whole.calls.isEmpty());
    clear();
    QVERIFY(putEarlier());

    settings.insert(QStringLiteral("FOLFAULT_FAIL"), QString::number(whole.calls.size()));
    const FailingCallsRun failed = runWithFailingCalls(arguments, settings, log);
    QFile::remove(log);
    QVERIFY2(failed.ended && failed.exitCode == 0, qPrintable(failed.lines.join('\n')));
    QCOMPARE(failed.injected(), 1);
    QCOMPARE(failed.said("result"), QStringLiteral("0"));
    // One box: the file, the system's reason, what became of the export,
    // and what fits to do. An earlier file was asked about before.
    QStringList boxes;
    int questions = 0;
    for (const QString &line : failed.lines) {
        if (line.startsWith(QLatin1String("box Could Not")))
            boxes << line.mid(4);
        else if (line.startsWith(QLatin1String("box ")))
            ++questions;
    }
    QCOMPARE(questions, before ? 1 : 0);
    QCOMPARE(boxes.size(), 1);
    const QString box = boxes.first();
    // A folder that could not take its place is named as one.
    const bool folderPlaced = calls.startsWith(QLatin1String("rename")) && what != QLatin1String("document");
    QVERIFY2(box.startsWith((folderPlaced ? QStringLiteral("Could Not Create Directory %1. | ")
                                          : QStringLiteral("Could Not Save the File %1. | "))
                                .arg(lastFile)),
             qPrintable(box));
    // Only the places the writer chose are named, never a hidden one.
    QVERIFY2(!box.contains(QLatin1String("/.")), qPrintable(box));
    QVERIFY2(box.contains(QLatin1String(error == "ENOSPC" ? "No space left on device" : "Permission denied")),
             qPrintable(box));
    says.replace(QLatin1String("<file>"), QDir::toNativeSeparators(earlierFile));
    if (says.contains(QLatin1String("%1")))
        says = says.arg(QDir::toNativeSeparators(location));
    QVERIFY2(box.endsWith(says), qPrintable(box));
    // Nothing of the export is left, hidden or not; the writer's own file
    // stays, and so does an earlier export's, as it was.
    const QStringList left = before ? QStringList{"Untitled.rtf", "mine.txt"} : QStringList{"mine.txt"};
    QCOMPARE(entriesOf(location), left);
    if (before) {
        QFile file(earlierFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlierBytes);
    }

    // Room again: the same export goes through.
    settings.remove(QStringLiteral("FOLFAULT_FAIL"));
    const FailingCallsRun again = runWithFailingCalls(arguments, settings, log);
    QFile::remove(log);
    QVERIFY2(again.ended && again.exitCode == 0, qPrintable(again.lines.join('\n')));
    QVERIFY2(again.said("result") == "1" && !again.lines.join('\n').contains(QLatin1String("box Could Not")),
             qPrintable(again.lines.join('\n')));
    QCOMPARE(entriesOf(location), QStringList(exported) << "mine.txt");
}

void tst_ExportFailures::aKilledExportLeavesNothingHalfMade_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("exported");

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, a folder", program)
            << earlier << "folder"
            << QStringList{"Exp3", "Exp3/Exp3.rtf", "Exp3/Scene.rtf", "Exp3/Untitled.rtf"};
        QTest::addRow("%s, one document", program) << earlier << "document" << QStringList{"Untitled.rtf"};
        QTest::addRow("%s, several items under a name", program) << earlier << "several"
                                                                 << QStringList{"Book",
                                                                                "Book/Epilogue.rtf",
                                                                                "Book/Exp3",
                                                                                "Book/Exp3/Exp3.rtf",
                                                                                "Book/Exp3/Scene.rtf",
                                                                                "Book/Exp3/Untitled.rtf"};
    }
}

// The program ends at once (as when killed) at calls spread over the export:
// the location then holds nothing of it that shows, or all of it, whole;
// the same export made again goes through and leaves nothing hidden behind.
void tst_ExportFailures::aKilledExportLeavesNothingHalfMade()
{
    QFETCH(bool, earlier);
    QFETCH(QString, what);
    QFETCH(QStringList, exported);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString location = root.filePath(QStringLiteral("Exports"));
    QVERIFY(QDir().mkpath(location));
    QFile mine(location + QStringLiteral("/mine.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    mine.close();
    const QStringList arguments{QString::fromLatin1(ChildOption), location, what,
                                QLatin1String(earlier ? "earlier" : "main")};
    const QHash<QString, QString> counting{{QStringLiteral("FOLFAULT_UNDER"), location}};
    const QString log = QDir::temp().filePath(QStringLiteral("exportkill-%1.log").arg(getpid()));
    const QStringList whole = QStringList(exported) << "mine.txt";
    // Takes away every entry but the writer's own, hidden ones too, or
    // (hiddenToo false) only those that show.
    const auto clear = [&](bool hiddenToo) {
        for (const QString &entry : QDir(location).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                             QDir::Hidden | QDir::System)) {
            if (entry == QLatin1String("mine.txt") || (!hiddenToo && entry.startsWith(QLatin1Char('.'))))
                continue;
            const QString path = location + QLatin1Char('/') + entry;
            QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        }
    };

    const FailingCallsRun counted = runWithFailingCalls(arguments, counting, log);
    QFile::remove(log);
    QVERIFY2(counted.ended && counted.said("result") == "1", qPrintable(counted.lines.join('\n')));
    QCOMPARE(entriesOf(location), whole);
    const QMap<QString, QByteArray> bytes = filesOf(location);
    // At every call of a short export, else at calls spread over it.
    const int calls = counted.calls.size();
    QVERIFY(calls > 0);
    QList<int> cuts;
    for (int eighth = 1; eighth <= 8; ++eighth) {
        const int at = calls <= 8 ? eighth : calls * (2 * eighth - 1) / 16 + 1;
        if (at <= calls)
            cuts << at;
    }
    clear(true);

    for (const int at : qAsConst(cuts)) {
        QHash<QString, QString> cut = counting;
        cut.insert(QStringLiteral("FOLFAULT_EXIT"), QString::number(at));
        const FailingCallsRun killed = runWithFailingCalls(arguments, cut, log);
        QFile::remove(log);
        QVERIFY(killed.ended);
        QCOMPARE(killed.exitCode, 86);
        // Nothing half-made passes for an export: none of it shows, or all
        // of it, each file whole.
        const QStringList shown = visibleOf(entriesOf(location));
        QVERIFY2(shown == QStringList{"mine.txt"} || shown == whole,
                 qPrintable(QStringLiteral("cut at %1: %2").arg(at).arg(shown.join(' '))));
        if (shown == whole) {
            for (auto file = bytes.cbegin(); file != bytes.cend(); ++file)
                QCOMPARE(filesOf(location).value(file.key()), file.value());
            clear(false);
        }

        // The same export again: made whole, and nothing of the one cut
        // short stays behind, hidden or not.
        const FailingCallsRun again = runWithFailingCalls(arguments, counting, log);
        QFile::remove(log);
        QVERIFY(again.ended);
        QVERIFY2(again.said("result") == "1" && !again.lines.join('\n').contains(QLatin1String("box ")),
                 qPrintable(QStringLiteral("cut at %1: ").arg(at) + again.lines.join('\n')));
        QCOMPARE(entriesOf(location), whole);
        clear(true);
    }
}

void tst_ExportFailures::anExportRepeatedEndsWholeOrChangesNothing_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("yes"); // every question answered Yes, else No
    QTest::addColumn<QStringList>("exported");
    QTest::addColumn<QString>("refused"); // the folder of the earlier export refused, or none
    QTest::addColumn<QString>("box");     // the box's title, when the second export stops

    const QStringList folder{"Exp3",
                             "Exp3/Exp3.rtf",
                             "Exp3/Exp3_notes.rtf",
                             "Exp3/Scene.rtf",
                             "Exp3/Scene_notes.rtf",
                             "Exp3/Untitled.rtf",
                             "Exp3/Untitled_notes.rtf"};
    const QStringList scenes{"Epilogue.rtf",
                             "Epilogue_notes.rtf",
                             "Research",
                             "Research/Research.rtf",
                             "Research/Research_notes.rtf",
                             "Research/Sources.rtf",
                             "Research/Sources_notes.rtf"};
    const QStringList document{"Untitled.rtf", "Untitled_notes.rtf"};
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const bool yes : {true, false}) {
            const char *answer = yes ? "Yes to every question" : "No at the first";
            QTest::addRow("%s, a folder, %s", program, answer)
                << earlier << "folder" << yes << folder << "Exp3"
                << "Could Not Create Directory Exp3.";
            QTest::addRow("%s, several items, %s", program, answer)
                << earlier << "scenes" << yes << scenes << "Research"
                << "Could Not Create Directory Research.";
            QTest::addRow("%s, one document, %s", program, answer)
                << earlier << "document" << yes << document << QString()
                << (yes ? QString() : QStringLiteral("Could Not Save the File Untitled.rtf."));
        }
    }
}

// The same items exported twice to the same location: the second export
// puts all of itself in place, or leaves the earlier one exactly as it was
// and says that nothing was written. A folder of the earlier export is
// refused before any file is asked about.
void tst_ExportFailures::anExportRepeatedEndsWholeOrChangesNothing()
{
    QFETCH(bool, earlier);
    QFETCH(QString, what);
    QFETCH(bool, yes);
    QFETCH(QStringList, exported);
    QFETCH(QString, refused);
    QFETCH(QString, box);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString location = root.filePath(QStringLiteral("Exports"));
    QVERIFY(QDir().mkpath(location));
    const QStringList arguments{QString::fromLatin1(ChildOption), location, what,
                                QLatin1String(earlier ? "earlier" : "main"),
                                QLatin1String(yes ? "yes" : "no")};
    const QHash<QString, QString> counting{{QStringLiteral("FOLFAULT_UNDER"), location}};
    const QString log = QDir::temp().filePath(QStringLiteral("exportrepeat-%1.log").arg(getpid()));

    const FailingCallsRun first = runWithFailingCalls(arguments, counting, log);
    QFile::remove(log);
    QVERIFY2(first.ended && first.said("result") == "1", qPrintable(first.lines.join('\n')));
    QVERIFY2(entriesOf(location) == exported, qPrintable(entriesOf(location).join(' ')));
    const QMap<QString, QByteArray> fresh = filesOf(location);
    // The earlier export, told apart from a new one by its words.
    QMap<QString, QByteArray> before;
    for (auto file = fresh.cbegin(); file != fresh.cend(); ++file) {
        const QByteArray bytes = "{\\rtf1 earlier " + file.key().toUtf8() + "}";
        QFile earlierFile(QDir(location).filePath(file.key()));
        QVERIFY(earlierFile.open(QIODevice::WriteOnly) && earlierFile.write(bytes) == bytes.size());
        before.insert(file.key(), bytes);
    }

    const FailingCallsRun second = runWithFailingCalls(arguments, counting, log);
    QFile::remove(log);
    const QString said = second.lines.join('\n');
    QVERIFY2(second.ended && second.exitCode == 0, qPrintable(said));
    QStringList stops;
    int questions = 0;
    for (const QString &line : second.lines) {
        if (line.startsWith(QLatin1String("box Could Not")))
            stops << line.mid(4);
        else if (line.startsWith(QLatin1String("box ")))
            ++questions;
    }
    // Nothing hidden is left behind, and every file is the new export's or
    // every one the earlier export's.
    QCOMPARE(entriesOf(location), exported);
    QCOMPARE(filesOf(location), box.isEmpty() ? fresh : before);
    if (box.isEmpty()) {
        QVERIFY2(second.said("result") == "1" && stops.isEmpty(), qPrintable(said));
        return;
    }
    QCOMPARE(second.said("result"), QStringLiteral("0"));
    QVERIFY2(stops.size() == 1 && stops.first().startsWith(box + QStringLiteral(" | ")), qPrintable(said));
    QVERIFY2(stops.first().endsWith(QLatin1String("Nothing was written.")), qPrintable(said));
    if (!refused.isEmpty()) {
        QCOMPARE(questions, 0);
        QVERIFY2(stops.first().contains(QDir::toNativeSeparators(QDir(location).filePath(refused)) +
                                        QStringLiteral(" already exists")),
                 qPrintable(said));
    } else {
        QCOMPARE(questions, 1);
    }
}

void tst_ExportFailures::aKillBetweenTheLastMovesIsFinishedLater_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("then"); // what finds what the export left

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, the next start", program) << earlier << "start";
        QTest::addRow("%s, the next export there", program) << earlier << "export";
    }
}

// Items exported under their own titles go into the location beside the
// writer's own files, each moved in from the hidden folder by a rename of
// its own. The program ends (as when killed) after the first of those moves:
// the next start, or the next export to the same location, puts the rest in
// place, so that what shows is the whole export, each file whole.
void tst_ExportFailures::aKillBetweenTheLastMovesIsFinishedLater()
{
    QFETCH(bool, earlier);
    QFETCH(QString, then);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString location = root.filePath(QStringLiteral("Exports"));
    QVERIFY(QDir().mkpath(location));
    QFile mine(location + QStringLiteral("/mine.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    mine.close();
    const QString program = QLatin1String(earlier ? "earlier" : "main");
    const QStringList arguments{QString::fromLatin1(ChildOption), location, QStringLiteral("scenes"),
                                program};
    const QHash<QString, QString> counting{{QStringLiteral("FOLFAULT_UNDER"), location}};
    const QString log = QDir::temp().filePath(QStringLiteral("exportmoves-%1.log").arg(getpid()));
    const QStringList whole{"Epilogue.rtf", "Research", "Research/Research.rtf", "Research/Sources.rtf",
                            "mine.txt"};

    const FailingCallsRun counted = runWithFailingCalls(arguments, counting, log);
    QFile::remove(log);
    QVERIFY2(counted.ended && counted.said("result") == "1", qPrintable(counted.lines.join('\n')));
    QCOMPARE(entriesOf(location), whole);
    const QMap<QString, QByteArray> bytes = filesOf(location);
    // The moves into the location, from the hidden folder in it.
    QList<int> moves;
    for (const FailingCall &call : counted.calls) {
        if (call.call.startsWith(QLatin1String("rename")) && call.path.contains(QLatin1String("/.")) &&
            QFileInfo(call.second).absolutePath() == QFileInfo(location).absoluteFilePath())
            moves << call.number;
    }
    QCOMPARE(moves.size(), 2);
    for (const QString &entry : entriesOf(location)) {
        if (entry != QLatin1String("mine.txt")) {
            const QString path = QDir(location).filePath(entry);
            if (QFileInfo::exists(path))
                QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        }
    }

    QHash<QString, QString> cut = counting;
    cut.insert(QStringLiteral("FOLFAULT_EXIT"), QString::number(moves.last()));
    const FailingCallsRun killed = runWithFailingCalls(arguments, cut, log);
    QFile::remove(log);
    QVERIFY(killed.ended);
    QCOMPARE(killed.exitCode, 86);
    // Part of the export shows: the first entry moved, the last not.
    const QStringList shown = visibleOf(entriesOf(location));
    QVERIFY2(shown != whole && shown != QStringList{"mine.txt"}, qPrintable(shown.join(' ')));

    QStringList expected = whole;
    if (then == QLatin1String("start")) {
        QCOMPARE(FOLStagingFolder::removeListedLeftovers(), QStringList());
    } else {
        // Another export to the same location, which goes through.
        const FailingCallsRun next = runWithFailingCalls(
            {QString::fromLatin1(ChildOption), location, QStringLiteral("document"), program}, counting, log);
        QFile::remove(log);
        QVERIFY2(next.ended && next.said("result") == "1", qPrintable(next.lines.join('\n')));
        expected << "Untitled.rtf";
        expected.sort();
    }
    // The whole export, each file whole, and nothing hidden left.
    QCOMPARE(entriesOf(location), expected);
    for (auto file = bytes.cbegin(); file != bytes.cend(); ++file)
        QCOMPARE(filesOf(location).value(file.key()), file.value());
}

int main(int argc, char **argv)
{
    if ((argc == 5 || argc == 6) && qstrcmp(argv[1], ChildOption) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    tst_ExportFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exportfailures.moc"
