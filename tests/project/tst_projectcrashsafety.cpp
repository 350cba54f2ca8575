#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlock.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "saveleftovers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int DocumentCount = 500;
constexpr int Kills = 50;
const char *const ChildOption = "--save-rounds";

// The whole text a document holds after a round: a mixture of two rounds,
// a cut or an empty file never matches it.
QString roundText(int round, int ID)
{
    QString text = QStringLiteral("Round %1 of document %2.").arg(round).arg(ID);
    for (int paragraph = 0; paragraph < 3; ++paragraph)
        text += QStringLiteral("\nParagraph %1 of round %2, written whole or not at all. ")
                    .arg(paragraph)
                    .arg(round)
                    .repeated(4);
    return text;
}

// The child: opens the project, then saves it over and over, every document
// changed in every round, and says after each save which round is on disk.
int runSavingChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int firstRound = QString::fromLatin1(argv[3]).toInt();
    FOLProjectFolderFormat format;
    if (!writeUserLock(path) && checkUserLock(path) != SameProgram)
        return 2;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return 3;
    QList<FOLTextDocument *> documents;
    model->forEachItem([&](BinderItem *item) {
        if (item->type == BinderItemType::Text)
            documents << model->textDocument(model->indexForIdentity(item->ID));
    });
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = firstRound;; ++round) {
        for (FOLTextDocument *document : qAsConst(documents)) {
            QTextCursor cursor(document);
            cursor.select(QTextCursor::Document);
            cursor.insertText(roundText(round, model->identity(document->itemIndex())));
        }
        if (!model->save())
            return 4;
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}

// The child of killedRightAfterSaveLosesNothing: one change of the round's
// text (and, in odd rounds, of a title; in some, of the synopsis), one save,
// waited for or, as Ctrl+S and the autosave save, left to the background
// until the model says it ended; then it waits to be killed.
const char *const SaveOnceOption = "--save-once";
const char *const InBackground = "background";

QString titleOfRound(int round)
{
    return QStringLiteral("Title of round %1").arg(round);
}

// Some rounds change the synopsis as well.
bool synopsisChangesIn(int round)
{
    return round % 4 == 2;
}

QString synopsisOfRound(int round)
{
    return QStringLiteral("Synopsis of round %1").arg(round);
}

int runSaveOnceChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int round = QString::fromLatin1(argv[3]).toInt();
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return 3;
    const QModelIndex scene = model->indexForIdentity(3);
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(roundText(round, 3));
    model->releaseDocument(document);
    if (round % 2 == 1)
        model->setTitle(scene, titleOfRound(round));
    if (synopsisChangesIn(round))
        model->setSynopsis(scene, synopsisOfRound(round));
    if (!saveToTheEnd(model.get(), qstrcmp(argv[4], InBackground) == 0) || model->isModified())
        return 4;
    std::printf("saved %d\n", round);
    std::fflush(stdout);
    // Whatever the save left to the background may still be under way.
    std::getchar();
    return 0;
}

} // namespace

// A project saved by a process that is killed at any moment is never left
// half-written: it opens as it is, without falling back on a copy, and every
// document holds the whole of its old or its new text.
class tst_ProjectCrashSafety : public QObject
{
    Q_OBJECT
private slots:
    void killedWhileSavingLeavesWholeDocuments();
    void killedRightAfterSaveLosesNothing_data();
    void killedRightAfterSaveLosesNothing();

private:
    // Several projects, each saved by a child of its own, so that the kills
    // of one wait for no other: one child starts while another saves.
    struct Lane
    {
        QString path;
        std::unique_ptr<QProcess> child;
        QByteArray output;
        QElapsedTimer clock;     // since the child said it was ready
        qint64 killAt = -1;      // ms after ready; -1 while starting
        int firstRound = 1;      // the round the running child began with
        QHash<int, int> roundOf; // what each document holds now
    };
    void startChild(Lane &lane);
    // Checks the project after its child was killed; false on a failure,
    // which the QVERIFY inside has reported. insideSave tells whether the
    // kill left a save half-way (staged files or a record of them).
    bool verify(Lane &lane, bool *insideSave);

    FOLProjectFolderFormat m_format;
    int m_roundMilliseconds = 300; // learnt from the children as they report
    int m_boxes = 0;
};

void tst_ProjectCrashSafety::startChild(Lane &lane)
{
    lane.child = std::make_unique<QProcess>();
    lane.child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lane.child->start(QCoreApplication::applicationFilePath(),
                      {ChildOption, lane.path, QString::number(lane.firstRound)});
    lane.output.clear();
    lane.killAt = -1;
}

bool tst_ProjectCrashSafety::verify(Lane &lane, bool *insideSave)
{
    *insideSave = !saveLeftovers(lane.path).isEmpty();
    int confirmed = -1;
    const QRegularExpression saved("saved (\\d+)\\n");
    for (auto it = saved.globalMatch(QString::fromLatin1(lane.output)); it.hasNext();)
        confirmed = it.next().captured(1).toInt();
    if (confirmed >= lane.firstRound)
        m_roundMilliseconds = qBound(50, int(lane.clock.elapsed() / (confirmed - lane.firstRound + 1)), 5000);

    // The project opens as it is: the same program's lock, no copy.
    [&] {
        const UserLockState state = checkUserLock(lane.path);
        QFile lockFile(QDir(lane.path).filePath(QStringLiteral("Files/user.lock")));
        lockFile.open(QIODevice::ReadOnly);
        QVERIFY2(state == SameProgram,
                 qPrintable(QStringLiteral("lock state %1, machine id %3 in %4: %2")
                                .arg(state)
                                .arg(QString::fromUtf8(lockFile.readAll()))
                                .arg(machineLockId().toString(), QStandardPaths::writableLocation(
                                                                     QStandardPaths::AppLocalDataLocation))));
    }();
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(lane.path, QString(), nullptr));
    [&] {
        QVERIFY2(model, qPrintable(m_format.lastError()));
        QCOMPARE(m_boxes, 0);
        QVERIFY(!model->isModified());
        QVERIFY(model->searchIndex());
    }();
    if (QTest::currentTestFailed())
        return false;

    // Each document: whole, and of a round it could hold, the same round as
    // every other: a save is on disk whole or not at all. The index has
    // just read every document that changed on disk.
    [&] { QCOMPARE(saveLeftovers(lane.path), QStringList()); }();
    int projectRound = -1;
    for (auto it = lane.roundOf.begin(); it != lane.roundOf.end(); ++it) {
        const int ID = it.key();
        const QString text = model->searchIndex()->propertyValue(ID, FOLSearchIndex::Text);
        const QRegularExpressionMatch match = QRegularExpression("^Round (\\d+) of document").match(text);
        const int round = match.hasMatch() ? match.captured(1).toInt() : -1;
        if (projectRound < 0)
            projectRound = round;
        const bool possible =
            (confirmed >= lane.firstRound ? (round == confirmed || round == confirmed + 1)
                                          : (round == it.value() || round == lane.firstRound)) &&
            round == projectRound;
        [&] {
            QVERIFY2(possible && text == roundText(round, ID),
                     qPrintable(QStringLiteral("document %1 holds \"%2\" after round %3 was saved")
                                    .arg(ID)
                                    .arg(text.left(60))
                                    .arg(confirmed)));
        }();
        if (QTest::currentTestFailed())
            return false;
        it.value() = round;
    }
    lane.firstRound = qMax(confirmed, lane.firstRound) + 2;
    model.reset();
    return removeUserLock(lane.path);
}

void tst_ProjectCrashSafety::killedWhileSavingLeavesWholeDocuments()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FOLMessageBox::setAnswer([this](QMessageBox *) {
        ++m_boxes;
        return QMessageBox::Ok;
    });

    // Round 0 of every document, saved whole, in each lane's project.
    constexpr int LaneCount = 6;
    std::vector<Lane> lanes(LaneCount);
    lanes[0].path = dir.filePath("Crash 0.folia");
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(lanes[0].path, QString(), nullptr));
        QVERIFY(model);
        QVERIFY(model->insertRows(0, DocumentCount - 1, model->draftFolderIndex()));
        QVERIFY(model->save());
        model->forEachItem([&](BinderItem *item) {
            if (item->type == BinderItemType::Text)
                lanes[0].roundOf.insert(item->ID, 0);
        });
    }
    QCOMPARE(lanes[0].roundOf.size(), DocumentCount);
    for (auto it = lanes[0].roundOf.cbegin(); it != lanes[0].roundOf.cend(); ++it) {
        FOLTextDocument document;
        document.setKind(FOLTextDocument::MainText);
        document.setPlainText(roundText(0, it.key()));
        document.setUnchanged(false);
        QVERIFY(m_format.writeDocumentFile(lanes[0].path, it.key(), &document));
    }
    for (int i = 1; i < LaneCount; ++i) {
        lanes[i].path = dir.filePath(QStringLiteral("Crash %1.folia").arg(i));
        QVERIFY(QDir().mkpath(lanes[i].path));
        QVERIFY(copyDirectoryRecursively(lanes[0].path, lanes[i].path));
        lanes[i].roundOf = lanes[0].roundOf;
    }

    // This machine's id is made once, here: children starting together would
    // each make one of their own and lock with it.
    QVERIFY(!machineLockId().isNull());

    QRandomGenerator random(QRandomGenerator::global()->generate());
    QElapsedTimer clock;
    clock.start();
    int started = 0;
    int kills = 0;
    int killedInsideSaves = 0;
    for (Lane &lane : lanes) {
        startChild(lane);
        ++started;
    }
    while (kills < Kills) {
        // Only against a child that hangs: a busy machine makes the rounds slow.
        QVERIFY2(clock.elapsed() < 1400000, "the children took too long");
        for (Lane &lane : lanes) {
            if (!lane.child)
                continue;
            lane.output += lane.child->readAllStandardOutput();
            QVERIFY2(lane.child->state() != QProcess::NotRunning, "a child ended by itself");
            if (lane.killAt < 0 && lane.output.contains("ready\n")) {
                // Anywhere from before the first save to the middle of a later one.
                lane.clock.start();
                lane.killAt = random.bounded(m_roundMilliseconds * 2);
            }
            if (lane.killAt < 0 || lane.clock.elapsed() < lane.killAt)
                continue;
            lane.child->kill();
            QVERIFY(lane.child->waitForFinished(10000));
            QCOMPARE(lane.child->exitStatus(), QProcess::CrashExit);
            lane.output += lane.child->readAllStandardOutput();
            ++kills;
            bool insideSave = false;
            QVERIFY(verify(lane, &insideSave));
            if (insideSave)
                ++killedInsideSaves;
            lane.child.reset();
            if (started < Kills) {
                startChild(lane);
                ++started;
            }
        }
        QTest::qWait(2);
    }
    qInfo("%d kills, %d inside a save of the documents, %lld ms", kills, killedInsideSaves,
          qint64(clock.elapsed()));
    // Some kills must have come while a save was under way.
    QVERIFY(killedInsideSaves > 0);
    FOLMessageBox::setAnswer(nullptr);
}

void tst_ProjectCrashSafety::killedRightAfterSaveLosesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a save waited for") << "waited";
    QTest::newRow("a save left to the background") << InBackground;
}

// What a save said it wrote is on disk the moment it says so: a child that
// saved is killed at once, and the project it leaves opens with the text and
// the title of that save, from its own project file; the zipped copy, which
// the save leaves to the background, is still a whole copy.
void tst_ProjectCrashSafety::killedRightAfterSaveLosesNothing()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    m_boxes = 0;
    FOLMessageBox::setAnswer([this](QMessageBox *) {
        ++m_boxes;
        return QMessageBox::Ok;
    });
    const QString path = dir.filePath("Killed.folia");
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        // Enough items that the project file takes a while to zip.
        QVERIFY(model->insertRows(0, 2000, model->draftFolderIndex()));
        QVERIFY(model->save());
    }
    QString title = QStringLiteral("Scene");
    QString synopsis;
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        model->setTitle(model->indexForIdentity(3), title);
        QVERIFY(model->save());
    }
    for (int round = 1; round <= 8; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {SaveOnceOption, path, QString::number(round), how});
        QByteArray output;
        const QByteArray said = "saved " + QByteArray::number(round) + "\n";
        QElapsedTimer clock;
        clock.start();
        while (!output.contains(said)) {
            QVERIFY2(child.state() != QProcess::NotRunning,
                     qPrintable("the child ended by itself after saying: " + output));
            QVERIFY2(clock.elapsed() < 60000, qPrintable("the child did not save; it said: " + output));
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        if (round % 2 == 1)
            title = titleOfRound(round);
        if (synopsisChangesIn(round))
            synopsis = synopsisOfRound(round);

        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(model, qPrintable(m_format.lastError()));
        QCOMPARE(m_boxes, 0); // no copy was needed
        QCOMPARE(model->title(model->indexForIdentity(3)), title);
        QCOMPARE(model->synopsisText(model->indexForIdentity(3)), synopsis);
        FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
        QCOMPARE(document->toPlainText(), roundText(round, 3));
        model->releaseDocument(document);
        model.reset();
        QByteArray copy;
        QVERIFY(FOLProjectFolderFormat::readZipFile(dir.filePath("Killed.folia/Files/binder.autosave"),
                                                    "project.foliax", &copy));
        QVERIFY(copy.startsWith("<?xml") && copy.trimmed().endsWith("</FolianterProject>"));
    }
    FOLMessageBox::setAnswer(nullptr);
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], ChildOption) == 0)
        return runSavingChild(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], SaveOnceOption) == 0)
        return runSaveOnceChild(argc, argv);
    QApplication app(argc, argv);
    tst_ProjectCrashSafety test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projectcrashsafety.moc"
