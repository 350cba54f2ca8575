#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "saveleftovers.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <dlfcn.h>

namespace {

// The child: opens the project, moves the scene's text into a new item and
// gives the scene a new sentence, then saves with the failing-calls library
// armed: waited for (as quitting does), left to the background (as Ctrl+S
// and the autosave do) or by closing the project. It says what the save
// reported; after a save that waited or ran in the background it waits for
// a line on its input, then saves once more without a fault.
const char *const ChildOption = "--save-with-a-failing-call";
const char *const OldText = "Sentence 0.";
const char *const NewText = "Sentence 1.";
const char *const MovedTitle = "Moved";

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
}

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString how = QString::fromLatin1(argv[3]);
    const bool inBackground = how.startsWith(QLatin1String("background"));
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7; // the library was not preloaded
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return 3;
    const QModelIndex draft = model->draftFolderIndex();
    const QModelIndex scene = model->indexForIdentity(3);
    if (how.endsWith(QLatin1String("one file"))) {
        // A save of the scene's text alone (with its records), once what
        // the open changed is saved, and the scene once before.
        if (!model->save())
            return 4;
        FOLTextDocument *document = model->textDocument(scene);
        QTextCursor edit(document);
        edit.insertText(QStringLiteral(" "));
        edit.deletePreviousChar();
        if (!model->save(true))
            return 4;
        QTextCursor cursor(document);
        cursor.select(QTextCursor::Document);
        cursor.insertText(NewText);
        model->releaseDocument(document);
    } else if (!moveSceneText(model.get(), MovedTitle, NewText)) {
        // A save of several files: the project file, the scene's text and
        // the new item's.
        return 5;
    }
    // The open's zipped copy of the project file is no part of the save.
    format.waitForBackgroundWrites();

    if (how == QLatin1String("close")) {
        QObject::connect(model.get(), &FOLProjectModel::modifiedChanged, [](bool modified) {
            if (!modified)
                say(QStringLiteral("closed as saved"));
        });
        arm(1);
        model.reset();
        arm(0);
        say(QStringLiteral("closed"));
        return 0;
    }
    arm(1);
    const bool saved = saveToTheEnd(model.get(), inBackground);
    // The zipped copy of the project file is made after the save.
    format.waitForBackgroundWrites();
    arm(0);
    say(QStringLiteral("saved %1").arg(saved));
    say(QStringLiteral("modified %1").arg(model->isModified()));
    for (const QString &error : model->saveErrors())
        say(QStringLiteral("error ") + error);
    // The text stays as the writer left it, saved or not.
    say(QStringLiteral("held %1").arg(
        model->plainText(scene) == QLatin1String(NewText) &&
        (how.endsWith(QLatin1String("one file")) ||
         model->plainText(model->index(scene.row() + 1, 0, draft)) == QLatin1String(OldText))));
    say(QStringLiteral("ready"));
    char line[16];
    if (!std::fgets(line, sizeof(line), stdin))
        return 6;
    const bool again = saveToTheEnd(model.get(), inBackground);
    format.waitForBackgroundWrites();
    say(QStringLiteral("saved again %1 modified %2").arg(again).arg(model->isModified()));
    return 0;
}

// The child of anOpenFinishesASaveDurably: opens the project, which
// finishes what a save left.
const char *const OpenOption = "--open-with-failing-calls";

int runOpeningChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(
        format.openProjectFolder(QString::fromLocal8Bit(argv[2]), QString(), nullptr));
    if (!model)
        say(QStringLiteral("not opened: ") + format.lastError());
    return model ? 0 : 3;
}

// One file-system call of a save, as the library wrote it down.
struct Call
{
    int number = 0;
    QString call;
    bool onMainThread = false;
    QString outcome; // "ok", "error" or "injected"
    int error = 0;
    QString path;
    QString second;
    QString label; // the file it served, once known (an unnamed file's final name)
};

QList<Call> readCalls(const QString &logName)
{
    QFile log(logName);
    QList<Call> calls;
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() < 6)
            continue;
        Call call;
        call.number = fields[0].toInt();
        call.call = fields[1];
        call.onMainThread = fields[2] == QLatin1String("main");
        const QStringList outcome = fields[3].split(QLatin1Char(' '));
        call.outcome = outcome.value(0);
        call.error = outcome.value(1).toInt();
        call.path = fields[4];
        call.second = fields[5];
        calls.append(call);
    }
    std::sort(calls.begin(), calls.end(), [](const Call &a, const Call &b) { return a.number < b.number; });
    // A temporary file has no name until it is linked into its folder, and
    // may be renamed after: each call on it is labelled with the name it ends
    // with, looking back from the end.
    QHash<QString, QString> finalName;
    for (int i = calls.size() - 1; i >= 0; --i) {
        Call &call = calls[i];
        if (call.call.startsWith(QLatin1String("rename"))) {
            finalName[call.path] = finalName.value(call.second, call.second);
            call.label = finalName[call.path];
        } else if (call.call == QLatin1String("linkat")) {
            finalName[call.path] = finalName.value(call.second, call.second);
            call.label = finalName[call.path];
        } else {
            call.label = finalName.value(call.path, call.path);
        }
    }
    return calls;
}

// The number of the call that made the removal of the save record durable
// (a sync of its folder after it): the end of a save, or of the open that
// finished one. 0 when there was none.
int recordRemoved(const QList<Call> &calls, const QString &path)
{
    const QString record = path + "/Files/save.journal";
    bool removed = false;
    for (const Call &call : calls) {
        if (call.call == "unlink" && call.path == record && call.outcome == "ok")
            removed = true;
        else if (removed && call.call == "fsync" && call.path == path + "/Files" && call.outcome == "ok")
            return call.number;
    }
    return 0;
}

// The file a failure names for a call labelled so: a staged file's place,
// or the folder of a file that never got a name.
QString placeOf(const QString &label)
{
    const QFileInfo info(label);
    const QString name = info.fileName();
    if (name.startsWith('#'))
        return info.path() + '/';
    if (name.startsWith('.') && name.endsWith(".staged"))
        return info.path() + '/' + name.mid(1, name.size() - 8);
    return label;
}

QString describe(const Call &call)
{
    return QStringLiteral("%1 %2 of %3").arg(call.number).arg(call.call, call.label);
}

// Copies a folder with everything in it, hidden files too: a project as a
// program that died at this moment would leave it.
bool copyWhole(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString copy = to + entry.mid(from.size());
        if (it.fileInfo().isDir() ? !QDir().mkpath(copy) : !QFile::copy(entry, copy))
            return false;
    }
    return true;
}

} // namespace

// A save that says it saved has saved: a failing disk that refuses any one
// call of a save (a write, a sync of a file or of a folder, a move, a link,
// a removal) fails the save, which says why and keeps the project modified
// with the text in memory; the project on disk is one whole save, and the
// next save writes everything.
class tst_ProjectSaveFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aFailedCallFailsTheSave_data();
    void aFailedCallFailsTheSave();
    void aFolderThatCannotBeSyncedStillSaves_data();
    void aFolderThatCannotBeSyncedStillSaves();
    void anOpenFinishesASaveDurably();
    void anOpenSyncsEveryFolderTheRecordNames();
    void anOpenRefusesWhenTheRecordsRemovalCannotBeMadeDurable();
    void aRecordNotMadeDurableGoesDurablyBeforeItsFiles();

private:
    struct Outcome
    {
        bool saved = false;
        bool modified = true;
        bool held = false;
        bool closedAsSaved = false;
        QStringList errors;
        QList<Call> calls;
    };
    // Runs the child on a fresh copy of the project with the environment
    // given; for a save that waited or ran in the background, check() runs
    // while the child waits, before its second save. False when the child
    // failed, which the QVERIFY inside reported.
    bool runSave(const QString &how, const QHash<QString, QString> &fault, Outcome *outcome,
                 const std::function<void()> &check = {});
    // Runs the opening child on the project with the library armed from the
    // start and the settings given; the child's exit code, its output in
    // said, and the calls counted.
    int runOpen(const QString &path, const QHash<QString, QString> &settings, QList<Call> *calls,
                QString *said = nullptr);
    // A copy of the project as a waited save stopped by a failing call
    // left it (the record in place): false when the save did not stop so.
    bool stoppedSave(int failing, const QString &copy, QStringList *recordedFolders = nullptr);
    // The Draft as one save or the other left it: "old", "new" (the text
    // moved), "new text" (the scene's text alone changed) or what it holds.
    QString draftState(const QString &path);

    QTemporaryDir m_dir;
    QString m_base;
    QString m_path;
    QString m_library;
    FOLProjectFolderFormat m_format;
};

void tst_ProjectSaveFailures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
    m_library = qEnvironmentVariable("FOLIANTER_FAILING_CALLS");
    if (m_library.isEmpty())
        m_library = QCoreApplication::applicationDirPath() + "/../support/libfolfailingcalls.so";
    QVERIFY2(QFileInfo(m_library).isFile(), qPrintable(m_library));
    m_library = QFileInfo(m_library).absoluteFilePath();

    m_base = m_dir.filePath("Base.folia");
    m_path = m_dir.filePath("Novel.folia");
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(m_base, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(3);
    model->setTitle(scene, "Scene");
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor(document).insertText(OldText);
    model->releaseDocument(document);
    QVERIFY(model->save());
    model.reset();
    m_format.waitForBackgroundWrites();
    QCOMPARE(draftState(m_base), QString("old"));
}

QString tst_ProjectSaveFailures::draftState(const QString &path)
{
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return "unreadable: " + m_format.lastError();
    QStringList items;
    const QModelIndex draft = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(draft); ++row) {
        const QModelIndex index = model->index(row, 0, draft);
        items << model->title(index) + ": " + model->plainText(index);
    }
    const QStringList left = saveLeftovers(path);
    model.reset();
    m_format.waitForBackgroundWrites();
    if (!left.isEmpty())
        return "left over: " + left.join(", ");
    if (items == QStringList{QString("Scene: ") + OldText})
        return "old";
    if (items == QStringList{QString("Scene: ") + NewText, QString(MovedTitle) + ": " + OldText})
        return "new";
    if (items == QStringList{QString("Scene: ") + NewText})
        return "new text";
    return items.join(" | ");
}

bool tst_ProjectSaveFailures::runSave(const QString &how, const QHash<QString, QString> &fault,
                                      Outcome *outcome, const std::function<void()> &check)
{
    [&] {
        QDir(m_path).removeRecursively();
        QVERIFY(copyWhole(m_base, m_path));
    }();
    if (QTest::currentTestFailed())
        return false;
    const QString logName = m_dir.filePath("calls.log");
    QFile::remove(logName);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", m_library);
    environment.insert("FOLFAULT_UNDER", QFileInfo(m_path).absoluteFilePath());
    // The search index and the lock are no part of a save.
    environment.insert("FOLFAULT_SKIP", "search.indexes:user.lock");
    environment.insert("FOLFAULT_LOG", logName);
    for (auto it = fault.cbegin(); it != fault.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {ChildOption, m_path, how});
    QByteArray output;
    const QByteArray waiting = how == "close" ? "closed\n" : "ready\n";
    QElapsedTimer clock;
    clock.start();
    [&] {
        while (!output.contains(waiting)) {
            QVERIFY2(child.state() != QProcess::NotRunning,
                     qPrintable(QStringLiteral("the child ended (%1) after saying: %2")
                                    .arg(child.exitCode())
                                    .arg(QString::fromUtf8(output))));
            QVERIFY2(clock.elapsed() < 120000, qPrintable("the child did not save; it said: " + output));
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
    }();
    if (QTest::currentTestFailed()) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    *outcome = Outcome();
    outcome->calls = readCalls(logName);
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith("saved "))
            outcome->saved = text == "saved 1";
        else if (text.startsWith("modified "))
            outcome->modified = text == "modified 1";
        else if (text.startsWith("held "))
            outcome->held = text == "held 1";
        else if (text == "closed as saved")
            outcome->closedAsSaved = true;
        else if (text.startsWith("error "))
            outcome->errors << text.mid(6);
    }
    if (how == "close") {
        outcome->modified = !outcome->closedAsSaved;
        child.waitForFinished(60000);
        return true;
    }
    if (check)
        check();
    child.write("again\n");
    [&] {
        QVERIFY(child.waitForFinished(120000));
        output += child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("saved again 1 modified 0"), output.constData());
    }();
    return !QTest::currentTestFailed();
}

void tst_ProjectSaveFailures::aFailedCallFailsTheSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    for (const char *how : {"waited", "background", "close", "waited one file", "background one file"}) {
        for (const char *error : {"EIO", "ENOSPC"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(how, error))) << how << error;
    }
}

// Every call of one save is made to fail in turn.
void tst_ProjectSaveFailures::aFailedCallFailsTheSave()
{
    QFETCH(QString, how);
    QFETCH(QString, error);
    const QString reason = qt_error_string(error == "EIO" ? EIO : ENOSPC);

    // The calls of the save as it goes without a fault.
    Outcome counted;
    QVERIFY(runSave(how, {}, &counted));
    const bool oneFile = how.endsWith("one file");
    const QString newState = oneFile ? "new text" : "new";
    QVERIFY(how == "close" ? !counted.modified : counted.saved);
    QCOMPARE(draftState(m_path), newState);
    const QList<Call> calls = counted.calls;
    // The record goes for good before the save counts as made: one that came
    // back after a power cut would be carried out again. What follows is no
    // part of the save: the zipped copy of the project file (which an open
    // falls back on only when the project file is unreadable), the records
    // of the document files it wrote coming to vouch for their new bytes
    // (with the search index), and, when the project closes, the index
    // again. A save of one document stages its records with it, which stop
    // vouching for the old bytes first, and makes no copy of a project file
    // it did not write.
    const int saveEnds = recordRemoved(calls, m_path);
    // The save is made on disk once its record is (its folder synced): from
    // then on an open finds the new text.
    int made = 0;
    bool recorded = false;
    for (const Call &call : calls) {
        recorded = recorded || call.label == m_path + "/Files/save.journal";
        if (made == 0 && recorded && call.call == "fsync" && call.path == m_path + "/Files")
            made = call.number;
    }
    QVERIFY(made > 0);
    QVERIFY(saveEnds > 0);
    QSet<QString> kinds;
    for (const Call &call : calls.mid(0, saveEnds))
        kinds << call.call;
    for (const char *kind : {"write", "fdatasync", "fsync", "linkat", "rename", "unlink"})
        QVERIFY2(kinds.contains(kind), qPrintable(QStringList(kinds.values()).join(", ")));
    QCOMPARE(std::any_of(calls.cbegin(), calls.cend(),
                         [&](const Call &call) { return call.label.endsWith("/binder.autosave"); }),
             !oneFile);

    int failedSaves = 0;
    for (int number = 1; number <= calls.size(); ++number) {
        Outcome outcome;
        QString onDisk;
        const bool ok = runSave(how, {{"FOLFAULT_FAIL", QString::number(number)}, {"FOLFAULT_ERRNO", error}},
                                &outcome, [&] {
                                    // As the writer finds it after closing without saving.
                                    const QString closed = m_dir.filePath("Closed.folia");
                                    QDir(closed).removeRecursively();
                                    if (copyWhole(m_path, closed))
                                        onDisk = draftState(closed);
                                });
        QVERIFY2(ok, qPrintable(QStringLiteral("failing call %1").arg(number)));
        Call failed;
        for (const Call &call : qAsConst(outcome.calls)) {
            if (call.outcome == "injected")
                failed = call;
        }
        const QString what = QStringLiteral("with %1 failing: ").arg(describe(failed));
        QVERIFY2(failed.number == number, qPrintable(what + "not the call asked for"));
        if (how == "close")
            onDisk = draftState(m_path);
        if (number > saveEnds) {
            QVERIFY2(!outcome.modified, qPrintable(what + "the save failed"));
            QVERIFY2(onDisk == newState, qPrintable(what + onDisk));
            QCOMPARE(draftState(m_path), newState);
            continue;
        }
        ++failedSaves;
        QVERIFY2(!outcome.saved && !outcome.closedAsSaved, qPrintable(what + "the save said it saved"));
        QVERIFY2(outcome.modified, qPrintable(what + "the project counts as saved"));
        // Closed without saving: one whole save or the other, nothing between.
        QVERIFY2(onDisk == (number > made ? newState : QString("old")), qPrintable(what + onDisk));
        if (how == "close")
            continue;
        QVERIFY2(outcome.held, qPrintable(what + "the text in memory changed"));
        // Which file, and why. A save waited for makes its calls in the same
        // order each time; in the background the files are written side by
        // side, and a file that never got its name is known by its folder.
        const QString file = placeOf(how.startsWith("waited")     ? calls.at(number - 1).label
                                     : failed.path.contains("/#") ? failed.path
                                                                  : failed.label);
        const QString errors = outcome.errors.join(" / ");
        QVERIFY2(errors.contains(file + (file.endsWith('/') ? "" : ": ")) && errors.contains(reason),
                 qPrintable(what + "the save reported: " + errors));
        // The save without a fault wrote everything.
        QVERIFY2(draftState(m_path) == newState,
                 qPrintable(what + "after saving again: " + draftState(m_path)));
    }
    qInfo("%d calls, %d of them failed the save", int(calls.size()), failedSaves);
}

void tst_ProjectSaveFailures::aFolderThatCannotBeSyncedStillSaves_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    for (const char *how : {"waited", "background", "close"}) {
        for (const char *error : {"EINVAL", "ENOTSUP"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(how, error))) << how << error;
    }
}

// Shared folders of virtual machines answer EINVAL to a sync of a folder,
// some FUSE file systems ENOTSUP: saving works there as it did before.
void tst_ProjectSaveFailures::aFolderThatCannotBeSyncedStillSaves()
{
    QFETCH(QString, how);
    QFETCH(QString, error);
    Outcome outcome;
    QString onDisk;
    QVERIFY(runSave(how, {{"FOLFAULT_FOLDER_SYNC_ERRNO", error}}, &outcome,
                    [&] { onDisk = draftState(m_path); }));
    int refused = 0;
    for (const Call &call : qAsConst(outcome.calls))
        refused += call.outcome == "injected";
    QVERIFY(refused > 0);
    QVERIFY2(!outcome.modified, qPrintable(outcome.errors.join(" / ")));
    if (how != "close") {
        QVERIFY2(outcome.saved, qPrintable(outcome.errors.join(" / ")));
        QCOMPARE(onDisk, QString("new"));
    }
    QCOMPARE(draftState(m_path), QString("new"));
}

// A save stopped once its record was on disk is finished by the next open,
// which removes the record for good: its folder is synced after.
void tst_ProjectSaveFailures::anOpenFinishesASaveDurably()
{
    Outcome counted;
    QVERIFY(runSave("waited", {}, &counted));
    int firstMove = 0;
    for (const Call &call : qAsConst(counted.calls)) {
        if (call.call == "rename" && firstMove == 0)
            firstMove = call.number;
    }
    QVERIFY(firstMove > 0);
    const QString stopped = m_dir.filePath("Stopped.folia");
    QDir(stopped).removeRecursively();
    Outcome outcome;
    QVERIFY(runSave("waited", {{"FOLFAULT_FAIL", QString::number(firstMove)}}, &outcome,
                    [&] { QVERIFY(copyWhole(m_path, stopped)); }));
    QVERIFY(!outcome.saved);
    QVERIFY(QFileInfo::exists(stopped + "/Files/save.journal"));

    const QString logName = m_dir.filePath("open.log");
    QFile::remove(logName);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", m_library);
    environment.insert("FOLFAULT_UNDER", QFileInfo(stopped).absoluteFilePath());
    environment.insert("FOLFAULT_SKIP", "search.indexes:user.lock");
    environment.insert("FOLFAULT_LOG", logName);
    environment.insert("FOLFAULT_ARMED", "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {OpenOption, stopped});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
    const QList<Call> calls = readCalls(logName);
    QVERIFY(recordRemoved(calls, stopped) > 0);
    QCOMPARE(draftState(stopped), QString("new"));
}

int tst_ProjectSaveFailures::runOpen(const QString &path, const QHash<QString, QString> &settings,
                                     QList<Call> *calls, QString *said)
{
    const QString logName = m_dir.filePath("open.log");
    QFile::remove(logName);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", m_library);
    environment.insert("FOLFAULT_UNDER", QFileInfo(path).absoluteFilePath());
    environment.insert("FOLFAULT_SKIP", "search.indexes:user.lock");
    environment.insert("FOLFAULT_LOG", logName);
    environment.insert("FOLFAULT_ARMED", "1");
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {OpenOption, path});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    if (said)
        *said = QString::fromUtf8(child.readAllStandardOutput());
    *calls = readCalls(logName);
    return child.exitCode();
}

bool tst_ProjectSaveFailures::stoppedSave(int failing, const QString &copy, QStringList *recordedFolders)
{
    QDir(copy).removeRecursively();
    Outcome outcome;
    if (!runSave("waited", {{"FOLFAULT_FAIL", QString::number(failing)}}, &outcome,
                 [&] { QVERIFY(copyWhole(m_path, copy)); }))
        return false;
    QFile record(copy + "/Files/save.journal");
    if (outcome.saved || !record.open(QIODevice::ReadOnly))
        return false;
    if (recordedFolders) {
        recordedFolders->clear();
        const QList<QByteArray> lines = record.readAll().split('\n');
        // Between the header and the count: one place a line.
        for (int i = 1; i + 2 < lines.size(); ++i) {
            const QString place =
                QFileInfo(copy + '/' + QString::fromUtf8(QByteArray::fromPercentEncoding(lines[i])))
                    .absolutePath();
            if (!recordedFolders->contains(place))
                recordedFolders->append(place);
        }
    }
    return true;
}

// Whichever move the save stopped before, the open that finishes it syncs
// the folder of every file the record names before the record goes: the
// moves the save made itself may not be on the disk either.
void tst_ProjectSaveFailures::anOpenSyncsEveryFolderTheRecordNames()
{
    Outcome counted;
    QVERIFY(runSave("waited", {}, &counted));
    QList<int> moves;
    bool recorded = false;
    for (const Call &call : qAsConst(counted.calls)) {
        recorded = recorded || call.label == m_path + "/Files/save.journal";
        if (recorded && call.call == "rename" && call.path.endsWith(".staged"))
            moves << call.number;
    }
    QVERIFY2(moves.size() >= 3, qPrintable(QString::number(moves.size())));
    const QString stopped = m_dir.filePath("Stopped.folia");
    for (int i = 1; i < moves.size(); ++i) {
        QStringList folders;
        QVERIFY2(stoppedSave(moves[i], stopped, &folders), qPrintable(QString::number(i)));
        QVERIFY(folders.size() >= 2);
        QList<Call> calls;
        QCOMPARE(runOpen(stopped, {}, &calls), 0);
        const int removed = recordRemoved(calls, stopped);
        QVERIFY(removed > 0);
        for (const QString &folder : qAsConst(folders)) {
            const QString place = QString(folder).replace(m_path, stopped);
            QVERIFY2(std::any_of(calls.cbegin(), calls.cend(),
                                 [&](const Call &call) {
                                     return call.number < removed && call.call == "fsync" &&
                                            call.path == place && call.outcome == "ok";
                                 }),
                     qPrintable(QStringLiteral("stopped before move %1: %2 not synced before the record went")
                                    .arg(i + 1)
                                    .arg(place)));
        }
        QCOMPARE(draftState(stopped), QString("new"));
    }
}

// The open that removed the record of a stopped save but could not make
// that removal durable opens nothing: after a power cut the record could
// come back, with the save's files no longer beside it.
void tst_ProjectSaveFailures::anOpenRefusesWhenTheRecordsRemovalCannotBeMadeDurable()
{
    Outcome counted;
    QVERIFY(runSave("waited", {}, &counted));
    int firstMove = 0;
    for (const Call &call : qAsConst(counted.calls)) {
        if (call.call == "rename" && firstMove == 0)
            firstMove = call.number;
    }
    const QString stopped = m_dir.filePath("Stopped.folia");
    const QString opened = m_dir.filePath("Opened.folia");
    QVERIFY(stoppedSave(firstMove, stopped));
    QList<Call> calls;
    QDir(opened).removeRecursively();
    QVERIFY(copyWhole(stopped, opened));
    QCOMPARE(runOpen(opened, {}, &calls), 0);
    const int removed = recordRemoved(calls, opened);
    QVERIFY(removed > 0);

    QDir(opened).removeRecursively();
    QVERIFY(copyWhole(stopped, opened));
    QString said;
    QCOMPARE(runOpen(opened, {{"FOLFAULT_FAIL", QString::number(removed)}}, &calls, &said), 3);
    QVERIFY2(said.contains("cannot finish it now") &&
                 said.contains(opened + "/Files: " + qt_error_string(EIO)),
             qPrintable(said));
    // Opened once the disk works again.
    QCOMPARE(draftState(opened), QString("new"));
}

// A save whose record could not be made durable is not made; the record
// may still reach the disk, so it goes, durably, before the staged files
// it names are dropped.
void tst_ProjectSaveFailures::aRecordNotMadeDurableGoesDurablyBeforeItsFiles()
{
    Outcome counted;
    QVERIFY(runSave("waited", {}, &counted));
    int recordSynced = 0;
    bool recorded = false;
    for (const Call &call : qAsConst(counted.calls)) {
        recorded = recorded || (call.call == "linkat" && call.second == m_path + "/Files/save.journal");
        if (recorded && call.call == "fsync" && call.path == m_path + "/Files") {
            recordSynced = call.number;
            break;
        }
    }
    QVERIFY(recordSynced > 0);
    Outcome outcome;
    QVERIFY(runSave("waited", {{"FOLFAULT_FAIL", QString::number(recordSynced)}}, &outcome));
    QVERIFY(!outcome.saved);
    int removed = 0;
    int removalSynced = 0;
    int firstStagedDropped = 0;
    for (const Call &call : qAsConst(outcome.calls)) {
        if (call.number <= recordSynced)
            continue;
        if (call.call == "unlink" && call.path == m_path + "/Files/save.journal" && call.outcome == "ok")
            removed = call.number;
        else if (removed && !removalSynced && call.call == "fsync" && call.path == m_path + "/Files" &&
                 call.outcome == "ok")
            removalSynced = call.number;
        else if (!firstStagedDropped && call.call.startsWith("unlink") && call.path.endsWith(".staged"))
            firstStagedDropped = call.number;
    }
    QVERIFY2(removed > 0 && removalSynced > removed,
             qPrintable(QStringLiteral("%1 %2").arg(removed).arg(removalSynced)));
    QVERIFY2(firstStagedDropped == 0 || firstStagedDropped > removalSynced,
             qPrintable(QStringLiteral("a staged file dropped at call %1, the removal synced at %2")
                            .arg(firstStagedDropped)
                            .arg(removalSynced)));
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], ChildOption) == 0)
        return runChild(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], OpenOption) == 0)
        return runOpeningChild(argc, argv);
    QApplication app(argc, argv);
    tst_ProjectSaveFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projectsavefailures.moc"
