#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folsavejournal.h"
#include "foltextdocument.h"
#include "saveleftovers.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

// The child of killedWhileMovingTextLosesNothing: each round moves the whole
// text of the scene (item 3) into a new item after it and gives the scene
// the round's sentence, then saves, waited for or left to the background,
// and says which round is on disk.
const char *const MoveRoundsOption = "--move-rounds";

QString sentenceOfRound(int round)
{
    // Long enough that its file takes a moment to write.
    return QStringLiteral("Sentence %1. ").arg(round) +
           QStringLiteral("It goes from the scene to an item of its own. ").repeated(40);
}

int roundOfSentence(const QString &text)
{
    const QRegularExpressionMatch match = QRegularExpression("^Sentence (\\d+)\\. ").match(text);
    return match.hasMatch() && text == sentenceOfRound(match.captured(1).toInt()) ? match.captured(1).toInt()
                                                                                  : -1;
}

int runMovingChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const bool inBackground = qstrcmp(argv[3], "background") == 0;
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        const QModelIndex draft = model->draftFolderIndex();
        const QModelIndex scene = model->indexForIdentity(3);
        const int round = roundOfSentence(model->plainText(scene)) + 1;
        if (round == 0 || !model->insertRows(scene.row() + 1, 1, draft))
            return 5;
        FOLTextDocument *source = model->textDocument(scene);
        FOLTextDocument *target = model->textDocument(model->index(scene.row() + 1, 0, draft));
        QTextCursor(target).insertText(source->toPlainText());
        QTextCursor cursor(source);
        cursor.select(QTextCursor::Document);
        cursor.insertText(sentenceOfRound(round));
        model->releaseDocument(target);
        model->releaseDocument(source);
        if (!saveToTheEnd(model.get(), inBackground))
            return 4;
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}

// Every file below the folder with a digest of its bytes.
QStringList filesOf(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile file(name);
        const QByteArray digest = file.open(QIODevice::ReadOnly)
                                      ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                      : QByteArray();
        files << QDir(folder).relativeFilePath(name) + " " + digest.toHex();
    }
    files.sort();
    return files;
}

} // namespace

// A save puts all its files in place or none: text moved from one item into
// a new one is never lost between the two files, whatever fails or stops.
class tst_ProjectSaveWhole : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aFailedFileKeepsTheLastSave_data();
    void aFailedFileKeepsTheLastSave();
    void anInterruptedSaveIsFinishedOrDropped_data();
    void anInterruptedSaveIsFinishedOrDropped();
    void onlyWhatASaveStagedIsDropped();
    void aSaveThatCannotBeFinishedIsNotOpened_data();
    void aSaveThatCannotBeFinishedIsNotOpened();
    void aSaveLeavesAnotherSaveAlone_data();
    void aSaveLeavesAnotherSaveAlone();
    void onlyAProgramsOwnRecordIsItsOwn();
    void killedWhileMovingTextLosesNothing_data();
    void killedWhileMovingTextLosesNothing();
    void aCopyTakesNoUnfinishedSave_data();
    void aCopyTakesNoUnfinishedSave();

private:
    // Draft(0) > Scene(3) holding the text, saved; the model is closed.
    bool makeProject(const QString &path, const QString &sceneText);
    // Every Draft text, in binder order.
    static QStringList draftTexts(FOLProjectModel *model);
    // Leaves in the project at path, saved with the scene's "Sentence 0.",
    // what a newer save that moved the text to a new item and gave the scene
    // "Sentence 1." left when it stopped: its files staged and, unless left
    // is "no record", its record, whole ("record"), after half the moves
    // ("half moved"), cut short ("cut record") or naming a file outside the
    // project ("outside").
    void leaveUnfinishedSave(const QString &path, const QString &left);

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
};

void tst_ProjectSaveWhole::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_ProjectSaveWhole::init()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
}

void tst_ProjectSaveWhole::cleanup()
{
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        QDir(m_dir.filePath(name)).removeRecursively();
        QFile::remove(m_dir.filePath(name));
    }
}

bool tst_ProjectSaveWhole::makeProject(const QString &path, const QString &sceneText)
{
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return false;
    const QModelIndex scene = model->indexForIdentity(3);
    model->setTitle(scene, "Scene");
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor(document).insertText(sceneText);
    model->releaseDocument(document);
    return model->save();
}

QStringList tst_ProjectSaveWhole::draftTexts(FOLProjectModel *model)
{
    QStringList texts;
    const QModelIndex draft = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(draft); ++row)
        texts << model->plainText(model->index(row, 0, draft));
    return texts;
}

void tst_ProjectSaveWhole::aFailedFileKeepsTheLastSave_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("failing");
    // The project file is the largest file when the new item has a long
    // title; the moved text is when it is long.
    QTest::newRow("Ctrl+S, the project file fails") << true << "project file";
    QTest::newRow("Ctrl+S, a document fails") << true << "document";
    QTest::newRow("a save waited for, the project file fails") << false << "project file";
    QTest::newRow("a save waited for, a document fails") << false << "document";
}

// A disk that takes some files of a save and not others: the save fails as
// a whole, and a writer who then closes without saving finds the project as
// the last good save left it, the text that was to move still in its scene.
void tst_ProjectSaveWhole::aFailedFileKeepsTheLastSave()
{
    QFETCH(bool, inBackground);
    QFETCH(QString, failing);
    const QString path = m_dir.filePath("Novel.folia");
    const bool documentFails = failing == "document";
    const QString sceneText = documentFails
                                  ? QString("Sentence 0. ") + QString("Long moved text. ").repeated(6000)
                                  : QString("Sentence 0.");
    QVERIFY(makeProject(path, sceneText));
    const qint64 limit = documentFails ? 48 * 1024 : 2048;
    if (documentFails)
        QVERIFY(QFileInfo(path + "/project.foliax").size() < limit / 2);
    else
        QVERIFY(QFileInfo(path + "/Files/Docs/3.rtf").size() < limit);

    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        QVERIFY(moveSceneText(model.get(),
                              documentFails ? "Moved"
                                            : QString("A title longer than the disk takes. ").repeated(80),
                              "Sentence 1."));
        struct rlimit small = old;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        bool saved = true;
        if (inBackground) {
            QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
            model->saveInBackground(true);
            QVERIFY(finished.count() == 1 || finished.wait(60000));
            saved = finished.first().first().toBool();
        } else {
            saved = model->save();
        }
        QVERIFY(!saved);
        QVERIFY(model->isModified());
        QVERIFY(!model->saveErrors().isEmpty());
        // Closed without saving: the disk is still full when the project goes.
        model.reset();
        m_format.waitForBackgroundWrites();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(saveLeftovers(path), QStringList());

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    QCOMPARE(draftTexts(model.get()), QStringList{sceneText});
}

void tst_ProjectSaveWhole::leaveUnfinishedSave(const QString &path, const QString &left)
{
    const QString newer = m_dir.filePath("Newer.folia");
    QVERIFY(QDir(newer).removeRecursively());
    QVERIFY(QDir().mkpath(newer));
    QVERIFY(copyDirectoryRecursively(path, newer));
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(newer, QString(), nullptr));
        QVERIFY(model);
        QVERIFY(moveSceneText(model.get(), "Moved", "Sentence 1."));
        QVERIFY(model->save());
    }
    m_format.waitForBackgroundWrites();

    // The files of the newer save, staged in the older project as the save
    // would have left them.
    QStringList places;
    for (const QString &name : {QString("project.foliax"), QString("Files/Docs/3.rtf"),
                                QString("Files/Docs/4.rtf"), QString("Files/Docs/4.links")}) {
        const QString place = path + "/" + name;
        QVERIFY(QFile::copy(newer + "/" + name, FOLSaveJournal::stagedName(place)));
        places << name;
    }
    QByteArray record = "Folianter save record 1\n";
    for (const QString &name : places)
        record += name.toUtf8() + "\n";
    record += "end " + QByteArray::number(places.size()) + "\n";
    const QString outside = m_dir.filePath("outside.txt");
    if (left == "half moved") {
        for (int i = 0; i < places.size() / 2; ++i)
            QVERIFY(
                std::rename(QFile::encodeName(FOLSaveJournal::stagedName(path + "/" + places[i])).constData(),
                            QFile::encodeName(path + "/" + places[i]).constData()) == 0);
    } else if (left == "cut record") {
        record.chop(record.size() - record.lastIndexOf("end"));
    } else if (left == "outside") {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the writer's own file");
        file.close();
        QVERIFY(QFile::copy(path + "/Files/Docs/3.rtf", FOLSaveJournal::stagedName(outside)));
        record = "Folianter save record 1\n../outside.txt\nend 1\n";
    }
    if (left != "no record") {
        QFile file(FOLSaveJournal::recordPath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(record);
    }
    QVERIFY(QDir(newer).removeRecursively());
}

void tst_ProjectSaveWhole::anInterruptedSaveIsFinishedOrDropped_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("finished");
    QTest::newRow("staged files without a record") << "no record" << false;
    QTest::newRow("a whole record, nothing moved yet") << "record" << true;
    QTest::newRow("a whole record, half the files moved") << "half moved" << true;
    QTest::newRow("a record cut short") << "cut record" << false;
    QTest::newRow("a record naming a file outside the project") << "outside" << false;
}

// What a save that was killed left behind is dealt with before the project
// is read: a save whose record is whole is carried out, any other dropped,
// and the project opens as one save or the other left it, never a mix.
void tst_ProjectSaveWhole::anInterruptedSaveIsFinishedOrDropped()
{
    QFETCH(QString, left);
    QFETCH(bool, finished);
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path, "Sentence 0."));
    const QString outside = m_dir.filePath("outside.txt");
    leaveUnfinishedSave(path, left);
    if (QTest::currentTestFailed())
        return;
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    const QStringList expected =
        finished ? QStringList{"Sentence 1.", "Sentence 0."} : QStringList{"Sentence 0."};
    QCOMPARE(draftTexts(model.get()), expected);
    QCOMPARE(saveLeftovers(path), QStringList());
    if (left == "outside") {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the writer's own file"));
    }
}

// The open drops what a save cut short staged, under the names the save
// gives such files in each folder it writes to, and what a write of one
// left; a writer's file named only like one stays, and so does a copy of it
// made with the project.
void tst_ProjectSaveWhole::onlyWhatASaveStagedIsDropped()
{
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path, "Sentence 0."));
    const QStringList staged{".project.foliax.staged",
                             "Files/Docs/.3.rtf.staged",
                             "Files/Docs/.12.rtf.staged",
                             "Files/Docs/.3.rtf.staged.Qx3bZ9",
                             "Files/Docs/.3_notes.rtf.staged.qxbzmw",
                             "Files/ProjectNotes/.Note-5.rtf.staged",
                             "Files/.search.indexes.staged",
                             "Settings/.ui.ini.staged"};
    const QStringList writers{"Files/Docs/.3.rtf.staged.bak",           "Files/Docs/.3.rtf.staged-old",
                              "Files/Docs/.3.rtf.staged.Qx3bZ9.txt",    "Files/..staged",
                              "Files/ProjectNotes/.Note-5.rtf.staged~", "Settings/.ui.ini.staged.orig"};
    for (const QString &name : staged + writers) {
        QVERIFY(QDir().mkpath(QFileInfo(path + "/" + name).absolutePath()));
        QFile file(path + "/" + name);
        QVERIFY2(file.open(QIODevice::WriteOnly) && file.write("left") == 4, qPrintable(name));
    }
    QStringList expected;
    for (const QString &name : writers)
        expected << QDir::cleanPath(path + "/" + name);
    expected.sort();
    const QString copy = m_dir.filePath("Copy.folia");
    QVERIFY(QDir().mkpath(copy));
    QVERIFY2(m_format.copyProject(path, copy, false), qPrintable(m_format.lastError()));
    QStringList copied = saveLeftovers(copy);
    copied.sort();
    QCOMPARE(copied, QStringList(expected).replaceInStrings(path, copy));

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    QCOMPARE(draftTexts(model.get()), QStringList{"Sentence 0."});
    QStringList left = saveLeftovers(path);
    left.sort();
    QCOMPARE(left, expected);
}

void tst_ProjectSaveWhole::aSaveThatCannotBeFinishedIsNotOpened_data()
{
    QTest::addColumn<QStringList>("readOnly");
    QTest::addColumn<QString>("unreadable");
    // The record lists the project file first, then the files in Docs.
    QTest::newRow("the project folder is read-only") << QStringList{"", "Files", "Files/Docs"} << QString();
    QTest::newRow("a later rename fails") << QStringList{"Files/Docs"} << QString();
    QTest::newRow("the record cannot be removed") << QStringList{"Files"} << QString();
    QTest::newRow("the record cannot be read") << QStringList() << QString("Files/save.journal");
}

// A save that a crash cut short after its record was whole, and an open that
// cannot finish it: read now, the project would show the save before (the
// next save then writing the older binder over the newer files) or a mix of
// the two. It is not opened, the writer hears why, and once the folder can
// be written the next open finishes the save: nothing of it lost or mixed.
void tst_ProjectSaveWhole::aSaveThatCannotBeFinishedIsNotOpened()
{
    QFETCH(QStringList, readOnly);
    QFETCH(QString, unreadable);
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path, "Sentence 0."));
    leaveUnfinishedSave(path, "record");
    if (QTest::currentTestFailed())
        return;
    QList<QPair<QString, QFile::Permissions>> changed;
    const auto restoreAll = [&changed] {
        for (const auto &entry : qAsConst(changed))
            QFile::setPermissions(entry.first, entry.second);
        changed.clear();
    };
    const auto restore = qScopeGuard(restoreAll);
    for (const QString &folder : readOnly) {
        const QString name = folder.isEmpty() ? path : path + "/" + folder;
        changed << qMakePair(name, QFile::permissions(name));
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ExeOwner));
    }
    if (!unreadable.isEmpty()) {
        const QString name = path + "/" + unreadable;
        changed << qMakePair(name, QFile::permissions(name));
        QVERIFY(QFile::setPermissions(name, QFile::WriteOwner));
    }

    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        if (model)
            QFAIL(qPrintable("opened, showing " + draftTexts(model.get()).join(" | ")));
    }
    const QString error = m_format.lastError();
    QVERIFY2(
        error.startsWith(QString("The last save of the project at %1 was cut short, and Folianter cannot "
                                 "finish it now (")
                             .arg(path)),
        qPrintable(error));
    QVERIFY2(error.contains(": Permission denied).\n\nThe project was not opened"), qPrintable(error));
    QVERIFY2(error.endsWith("then open the project again: Folianter finishes the save first."),
             qPrintable(error));
    QVERIFY(QFile::exists(FOLSaveJournal::recordPath(path)));

    restoreAll();
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    QCOMPARE(draftTexts(model.get()), (QStringList{"Sentence 1.", "Sentence 0."}));
    QCOMPARE(model->data(model->index(1, 0, model->draftFolderIndex())).toString(), QString("Moved"));
    QCOMPARE(saveLeftovers(path), QStringList());
}

void tst_ProjectSaveWhole::aSaveLeavesAnotherSaveAlone_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("a save waited for") << false;
    QTest::newRow("Ctrl+S") << true;
}

// A save that the project as read here knows nothing of (another program's,
// cut short while both had the project open) is neither carried out under
// this one, which would put the older binder over its files, nor dropped:
// the save is refused with the reason, and the next open finishes the other.
void tst_ProjectSaveWhole::aSaveLeavesAnotherSaveAlone()
{
    QFETCH(bool, inBackground);
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path, "Sentence 0."));
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    leaveUnfinishedSave(path, "record");
    if (QTest::currentTestFailed())
        return;
    const QStringList before = filesOf(path);

    const QModelIndex scene = model->indexForIdentity(3);
    model->setTitle(scene, "Retitled");
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor(document).insertText("Typed here. ");
    model->releaseDocument(document);
    QVERIFY(!saveToTheEnd(model.get(), inBackground));
    QVERIFY(model->isModified());
    const QString errors = model->saveErrors().join("\n");
    QVERIFY2(
        errors.contains(QString("The project at %1 holds a save that was cut short, which was not made in "
                                "this window.")
                            .arg(path)),
        qPrintable(errors));
    QVERIFY2(errors.contains("Use Save As to keep your work in another place"), qPrintable(errors));
    QCOMPARE(filesOf(path), before);
    // Closed: its last save leaves the other one alone as well.
    model.reset();
    m_format.waitForBackgroundWrites();
    QCOMPARE(filesOf(path).filter(".staged"), before.filter(".staged"));

    model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    QCOMPARE(draftTexts(model.get()), (QStringList{"Sentence 1.", "Sentence 0."}));
    QCOMPARE(saveLeftovers(path), QStringList());
}

// What tells a save of this program that stopped half-way (the next save
// finishes it: it is older than what that save writes) from another's.
void tst_ProjectSaveWhole::onlyAProgramsOwnRecordIsItsOwn()
{
    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path, "Sentence 0."));
    const QString docs = path + "/Files/Docs";
    const QString record = FOLSaveJournal::recordPath(path);
    QFile projectFile(path + "/project.foliax");
    QVERIFY(projectFile.open(QIODevice::ReadOnly));
    {
        FOLSaveJournal journal(path);
        QVERIFY(FOLSaveJournal::writeFile(&journal, projectFile.fileName(), projectFile.readAll()));
        QVERIFY(FOLSaveJournal::writeFile(&journal, docs + "/3.rtf", "{\\rtf1 Sentence 1.}"));
        const QFile::Permissions permissions = QFile::permissions(docs);
        QVERIFY(QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner));
        QString error;
        const bool committed = journal.commit(&error);
        QFile::setPermissions(docs, permissions);
        QVERIFY(!committed);
        QVERIFY2(error.startsWith(docs + "/3.rtf: "), qPrintable(error));
    }
    QVERIFY(QFile::exists(record));
    QVERIFY(!FOLSaveJournal::holdsOthersUnfinishedSave(path));

    // The same record, written anew as another program writes its own.
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(file.remove());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QVERIFY(FOLSaveJournal::holdsOthersUnfinishedSave(path));

    // Settled by the open, it is nobody's any more.
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    QCOMPARE(draftTexts(model.get()), QStringList{"Sentence 1."});
    QVERIFY(!FOLSaveJournal::holdsOthersUnfinishedSave(path));
    QCOMPARE(saveLeftovers(path), QStringList());
}

void tst_ProjectSaveWhole::killedWhileMovingTextLosesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("saves waited for") << "waited";
    QTest::newRow("saves left to the background") << "background";
}

// Text moved from the scene into a new item lives in two files and the
// project file: a child that moves and saves over and over is killed at
// random moments, and every sentence a save confirmed is found on reopening,
// once, in the project as one whole save left it.
void tst_ProjectSaveWhole::killedWhileMovingTextLosesNothing()
{
    QFETCH(QString, how);
    constexpr int MovingKills = 20;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Moving.folia");
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
        QTextCursor(document).insertText(sentenceOfRound(0));
        model->releaseDocument(document);
        QVERIFY(model->save());
    }
    QRandomGenerator random(QRandomGenerator::global()->generate());
    int onDisk = 0;
    int insideSaves = 0;
    int kills = 0;
    // A kill between two saves proves nothing: on a busy machine, where the
    // saves come slowly, more kills are made until some land inside one.
    for (; kills < MovingKills || (insideSaves == 0 && kills < MovingKills * 10); ++kills) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {MoveRoundsOption, path, how});
        QByteArray output;
        while (!output.contains("ready\n")) {
            QVERIFY2(child.state() != QProcess::NotRunning, qPrintable("the child ended: " + output));
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
        // The first two saves the child confirms tell how long a round takes
        // on this machine now; the kill comes at a random moment of the next
        // two rounds.
        QElapsedTimer clock;
        while (output.count("saved ") < 2) {
            QVERIFY2(child.state() != QProcess::NotRunning, qPrintable("the child ended: " + output));
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
            if (!clock.isValid() && output.contains("saved "))
                clock.start();
        }
        const qint64 roundMilliseconds = std::max<qint64>(clock.elapsed(), 2);
        const qint64 killAt = clock.elapsed() + random.bounded(int(roundMilliseconds * 2));
        while (clock.elapsed() < killAt) {
            QVERIFY2(child.state() != QProcess::NotRunning, qPrintable("the child ended: " + output));
            child.waitForReadyRead(1);
            output += child.readAllStandardOutput();
        }
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        output += child.readAllStandardOutput();
        int confirmed = onDisk;
        const QRegularExpression saved("saved (\\d+)\\n");
        for (auto it = saved.globalMatch(QString::fromLatin1(output)); it.hasNext();)
            confirmed = it.next().captured(1).toInt();
        if (!saveLeftovers(path).isEmpty())
            ++insideSaves;

        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(model, qPrintable(m_format.lastError()));
        QCOMPARE(saveLeftovers(path), QStringList());
        // The scene holds the newest sentence, and the items after it every
        // older one, newest first, each whole.
        const QModelIndex draft = model->draftFolderIndex();
        const int newest = roundOfSentence(model->plainText(model->indexForIdentity(3)));
        QVERIFY2(newest == confirmed || newest == confirmed + 1,
                 qPrintable(QStringLiteral("the scene holds round %1 after round %2 was saved")
                                .arg(newest)
                                .arg(confirmed)));
        QCOMPARE(model->rowCount(draft), newest + 1);
        for (int row = 0; row <= newest; ++row) {
            const QString text = model->plainText(model->index(row, 0, draft));
            QVERIFY2(roundOfSentence(text) == newest - row,
                     qPrintable(QStringLiteral("item %1 of the Draft holds \"%2\" after round %3 was saved")
                                    .arg(row)
                                    .arg(text.left(40))
                                    .arg(confirmed)));
        }
        onDisk = newest;
    }
    qInfo("%d kills, %d inside a save, %d rounds on disk", kills, insideSaves, onDisk);
    QVERIFY(insideSaves > 0);
}

void tst_ProjectSaveWhole::aCopyTakesNoUnfinishedSave_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("left");
    for (const char *copy : {"Save As", "backup", "folder copy", "template", "Duplicate"}) {
        for (const char *left : {"record", "half moved", "cut record", "no record"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(copy, left))) << copy << left;
    }
}

// Every copy of a project that a save left half-way (its files staged, with
// or without a whole record of them) is whole: it holds none of the staged
// files nor the record, whose carrying out by the copy's first save would put
// older text over the copy's. A copy of the open project holds what the
// writer sees; a copy of the folder alone opens as the project would.
void tst_ProjectSaveWhole::aCopyTakesNoUnfinishedSave()
{
    QFETCH(QString, copy);
    QFETCH(QString, left);
    const QString path = m_dir.filePath("Novel.folia");
    const QString target = m_dir.filePath("Copy.folia");
    QVERIFY(makeProject(path, "Sentence 0."));
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    // As a save of the open project that stopped half-way leaves it; the
    // writer types on.
    leaveUnfinishedSave(path, left);
    if (QTest::currentTestFailed())
        return;
    const QModelIndex scene = model->indexForIdentity(3);
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText("Sentence 2.");
    model->releaseDocument(document);

    QStringList expected{"Sentence 2."};
    QString opened = target;
    // A record this model did not write is another program's save: a save of
    // the open project refuses to go over it (aSaveLeavesAnotherSaveAlone),
    // and so does every copy that saves the project first.
    const bool othersSave =
        (copy == "template" || copy == "Duplicate") && (left == "record" || left == "half moved");
    if (copy == "Save As") {
        QVERIFY2(model->saveAs(target), qPrintable(model->saveErrors().join('\n')));
        QCOMPARE(saveLeftovers(target), QStringList());
        // The copy's own first save finds nothing older to carry out.
        model->setTitle(model->indexForIdentity(3), "Scene in the copy");
        QVERIFY(model->save());
    } else if (copy == "backup") {
        QVERIFY2(model->save(target), qPrintable(model->saveErrors().join('\n')));
        QCOMPARE(saveLeftovers(target), QStringList());
    } else if (copy == "folder copy") {
        QVERIFY2(m_format.copyProject(path, target, true), qPrintable(m_format.lastError()));
        QCOMPARE(saveLeftovers(target), QStringList());
        expected = left == "record" || left == "half moved" ? QStringList{"Sentence 1.", "Sentence 0."}
                                                            : QStringList{"Sentence 0."};
    } else if (copy == "template") {
        const QString templatePath = m_dir.filePath("Novel.foliatemplate");
        if (othersSave) {
            QVERIFY(!model->saveAsTemplate(templatePath));
            QVERIFY(!QFile::exists(templatePath));
            return;
        }
        QVERIFY(model->saveAsTemplate(templatePath));
        std::unique_ptr<FOLProjectModel> made(m_format.openProjectFolder(target, templatePath, nullptr));
        QVERIFY2(made, qPrintable(m_format.lastError()));
        QCOMPARE(saveLeftovers(target), QStringList());
        QVERIFY(made->forceSave());
    } else {
        QVERIFY(model->insertRows(scene.row() + 1, 1, model->draftFolderIndex()));
        const QModelIndex duplicate = model->index(scene.row() + 1, 0, model->draftFolderIndex());
        QVERIFY(model->duplicateItem(scene, duplicate, false));
        if (othersSave) {
            QVERIFY(!model->save());
            QVERIFY(model->isModified());
            return;
        }
        QVERIFY(model->save());
        expected << "Sentence 2.";
        opened = path;
    }
    model.reset();
    m_format.waitForBackgroundWrites();

    std::unique_ptr<FOLProjectModel> reopened(m_format.openProjectFolder(opened, QString(), nullptr));
    QVERIFY2(reopened, qPrintable(m_format.lastError()));
    QCOMPARE(draftTexts(reopened.get()), expected);
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], MoveRoundsOption) == 0)
        return runMovingChild(argc, argv);
    QApplication app(argc, argv);
    tst_ProjectSaveWhole test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_projectsavewhole.moc"
