// Save As over a project that the earlier build wrote, in a real project window
// on an X screen, driven with real keys through the window system and
// photographed from outside the program. The screenshots stay in the build
// folder (tests/window/screenshots) for a person to look at.
#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "folfiledialog.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlock.h"
#include "folprojectmodel.h"
#include "folsavejournal.h"
#include "folscreen.h"
#include "foltestwindowhost.h"
#include "foltextdocument.h"
#include "folwindowactionsets.h"

#include <QApplication>
#include <QDirIterator>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Types the text into the item's document, as the model holds it.
void type(FOLProjectModel *model, const QString &text)
{
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
    QTextCursor(document).insertText(text);
    model->releaseDocument(document);
}

// The window of the project Novel.folia in the folder, on the screen, with
// "Latest words." typed and not saved yet; null when it could not be shown.
FOLMainWindow *showNovel(FOLProjectFolderFormat &format, const QString &folder)
{
    auto *window = new FOLMainWindow(
        format.openProjectFolder(folder + QStringLiteral("/Novel.folia"), QString(), nullptr));
    type(window->projectModel(), QStringLiteral("Latest words."));
    window->resize(1000, 700);
    if (FOLScreen::showWindow(window, QPoint(20, 20)))
        return window;
    delete window;
    return nullptr;
}

// Answers each message box as it comes up, photographed first under the
// name given: the answer given where it offers it (Yes unless told),
// otherwise Return.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(const QString &shot, QMessageBox::StandardButton answer = QMessageBox::Yes)
        : m_shot(shot)
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_answered || !box->isVisible())
                return;
            m_answered = box;
            seen << box->text();
            informative << box->informativeText();
            if (!FOLScreen::showsWindow(box, m_shot))
                seen << QStringLiteral("no screenshot");
            if (QAbstractButton *button = box->button(answer))
                FOLScreen::click(button->mapToGlobal(button->rect().center()));
            else
                FOLScreen::key(QStringLiteral("Return"));
        });
        m_timer.start();
    }
    // Whether a box was answered and is gone.
    bool answeredAll() const { return !seen.isEmpty() && !m_answered; }

    QStringList seen;
    QStringList informative;

private:
    QString m_shot;
    QPointer<QMessageBox> m_answered;
    QTimer m_timer;
};

// This test program run again as another program that has a project open:
// it takes the project's lock as opening the project does, says so, and
// keeps it until its input closes.
int holdLock(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!writeUserLock(QString::fromLocal8Bit(argv[2])))
        return 1;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

} // namespace

class tst_SaveAsOverOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void theEarlierBuildsProjectIsReplacedAfterTheQuestion();
    void aProjectFileNamedInAProjectStandsForIt();
    void notesNotKnownToBeTheProjectsAreNamed();
    void theWritersFilesInEveryFolderAreNamedAndKept_data();
    void theWritersFilesInEveryFolderAreNamedAndKept();
    void aDeclinedSaveAsLeavesTheProjectAsItWas_data();
    void aDeclinedSaveAsLeavesTheProjectAsItWas();
    void aProjectOpenInAnotherProgramIsNeverSavedOver_data();
    void aProjectOpenInAnotherProgramIsNeverSavedOver();

private:
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<FOLTestWindowHost> m_host;
};

void tst_SaveAsOverOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    m_host = std::make_unique<FOLTestWindowHost>();
    FOLActionSetService::install(&m_actionSets);
    FOLMainWindowHost::install(m_host.get());
}

void tst_SaveAsOverOnScreen::cleanupTestCase()
{
    FOLMainWindowHost::install(nullptr);
    FOLActionSetService::install(nullptr);
    FOLFileDialog::setAnswer(nullptr);
}

// The writer saves their project over an earlier copy that the earlier build
// wrote, list of document files and all: the window asks whether to replace
// it, and on Yes the copy stands there, named as the writer chose.
void tst_SaveAsOverOnScreen::theEarlierBuildsProjectIsReplacedAfterTheQuestion()
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("EarlyMade.folia"));
    useEarlierProjects(true);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> earlier(format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(earlier);
        type(earlier.get(), QStringLiteral("Old words."));
        QVERIFY(earlier->save(true));
    }
    useEarlierProjects(false);
    QVERIFY(QFileInfo(old + QStringLiteral("/Files/Docs/docs.files")).isFile());

    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> window = showNovel(format, dir.path());
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    FOLFileDialog::setAnswer([old](const FOLFileDialog::Request &) { return QStringList{old}; });

    BoxAnswerer boxes(QStringLiteral("save-as-over-the-earlier-builds-project"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    QVERIFY(QTest::qWaitFor([&] { return model->path() == old; }, 60000));
    FOLFileDialog::setAnswer(nullptr);

    QCOMPARE(boxes.seen, QStringList{QStringLiteral("Project EarlyMade Already Exists. Continue?")});
    QCOMPARE(window->windowTitle(), QStringLiteral("Folianter - EarlyMade[*]"));
    QCOMPARE(QDir(old).entryList({QStringLiteral("*.foliax")}, QDir::Files),
             QStringList{QStringLiteral("project.foliax")});
    QVERIFY(!QFileInfo::exists(old + QStringLiteral("/Files/Docs/docs.files")));
    QVERIFY(window->close());
    QVERIFY(QTest::qWaitFor([&] { return !window; }, 60000));
    std::unique_ptr<FOLProjectModel> copy(format.openProjectFolder(old, QString(), nullptr));
    QVERIFY2(copy, qPrintable(format.lastError()));
    QCOMPARE(copy->plainText(copy->indexForIdentity(3)), QStringLiteral("Latest words."));
}

// The writer types the path of a project's own project file in Save As:
// that project is what they named, and it holds files of theirs, one named
// like a copy of a text. The window says so, naming them, and makes no
// project inside it.
void tst_SaveAsOverOnScreen::aProjectFileNamedInAProjectStandsForIt()
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("Bk1.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> project(format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(project);
        type(project.get(), QStringLiteral("Old words."));
        QVERIFY(project->save(true));
    }
    for (const QString &name : {QStringLiteral("my-notes.txt"), QStringLiteral("Files/Docs/3.rtf.bak")}) {
        QFile mine(old + QLatin1Char('/') + name);
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    }

    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> window = showNovel(format, dir.path());
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QString typed = old + QStringLiteral("/project.foliax");
    FOLFileDialog::setAnswer([typed](const FOLFileDialog::Request &) { return QStringList{typed}; });

    BoxAnswerer boxes(QStringLiteral("save-as-to-a-projects-project-file"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    // The box was seen, and is gone with the Save As it answered.
    QVERIFY(QTest::qWaitFor([&] { return boxes.answeredAll(); }, 60000));
    FOLFileDialog::setAnswer(nullptr);

    QCOMPARE(boxes.seen,
             QStringList{QStringLiteral("\"Bk1.folia\" holds files of yours and cannot be replaced")});
    const QString informative = boxes.informative.value(0);
    QVERIFY2(informative.contains(QStringLiteral("files that are not the project's: Files/Docs/3.rtf.bak, "
                                                 "my-notes.txt.")),
             qPrintable(informative));
    QCOMPARE(model->path(), dir.filePath(QStringLiteral("Novel.folia")));
    QCOMPARE(window->windowTitle(), QStringLiteral("Folianter - Novel[*]"));
    // No project inside it: its own project file alone.
    QCOMPARE(QDir(old).entryList({QStringLiteral("*.folia*")}, QDir::AllEntries | QDir::Hidden),
             QStringList{QStringLiteral("project.foliax")});
    QCOMPARE(QFileInfo(old + QStringLiteral("/my-notes.txt")).size(), 4);
    QCOMPARE(QFileInfo(old + QStringLiteral("/Files/Docs/3.rtf.bak")).size(), 4);
    std::unique_ptr<FOLProjectModel> kept(format.openProjectFolder(old, QString(), nullptr));
    QVERIFY2(kept, qPrintable(format.lastError()));
    QCOMPARE(kept->plainText(kept->indexForIdentity(3)), QStringLiteral("Old words."));
    kept.reset();
    QVERIFY(model->save(true));
    QVERIFY(window->close());
    QVERIFY(QTest::qWaitFor([&] { return !window; }, 60000));
}

// The writer saves over a project whose list of notes no longer reads, and
// which a save cut short left a new item's text staged in: the window names
// the notes' files, which may be the writer's, says why, and replaces
// nothing. Once the list reads again, the project is replaced after the
// question, the staged text with it.
void tst_SaveAsOverOnScreen::notesNotKnownToBeTheProjectsAreNamed()
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("Bk2.folia"));
    int note = 0;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> project(format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(project);
        type(project.get(), QStringLiteral("Old words."));
        note = project->addProjectNote(QStringLiteral("Plan"));
        QTextCursor(project->projectNote(note)).insertText(QStringLiteral("The plan."));
        QVERIFY(project->save(true));
    }
    const QString staged = FOLSaveJournal::stagedName(old + QStringLiteral("/Files/Docs/12.rtf"));
    QFile stagedText(staged);
    QVERIFY(stagedText.open(QIODevice::WriteOnly) && stagedText.write("{\\rtf1 New words.}") > 0);
    stagedText.close();
    QFile index(old + QStringLiteral("/Files/ProjectNotes/index.xml"));
    QVERIFY(index.open(QIODevice::ReadWrite));
    const QByteArray whole = index.readAll();
    QVERIFY(whole.contains("<Note "));
    QVERIFY(index.resize(whole.indexOf("<Note ") + 3));
    index.close();
    const QStringList notes = QDir(old + QStringLiteral("/Files/ProjectNotes"))
                                  .entryList({QStringLiteral("Note-*.rtf")}, QDir::Files, QDir::Name);
    QVERIFY(notes.contains(QStringLiteral("Note-%1.rtf").arg(note)));

    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> window = showNovel(format, dir.path());
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    FOLFileDialog::setAnswer([old](const FOLFileDialog::Request &) { return QStringList{old}; });
    {
        BoxAnswerer boxes(QStringLiteral("save-as-over-a-project-whose-notes-list-does-not-read"));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
        QVERIFY(QTest::qWaitFor([&] { return boxes.answeredAll(); }, 60000));
        QCOMPARE(boxes.seen,
                 QStringList{QStringLiteral("\"Bk2.folia\" holds files of yours and cannot be replaced")});
        QStringList named;
        for (const QString &name : notes)
            named << QStringLiteral("Files/ProjectNotes/") + name;
        const QString informative = boxes.informative.value(0);
        QVERIFY2(
            informative.contains(QStringLiteral("files that are not the project's: %1.")
                                     .arg(named.join(QStringLiteral(", ")))) &&
                informative.contains(QStringLiteral("The list of the project's notes, %1/Files/ProjectNotes/"
                                                    "index.xml, cannot be read")
                                         .arg(old)),
            qPrintable(informative));
    }
    QCOMPARE(model->path(), dir.filePath(QStringLiteral("Novel.folia")));
    for (const QString &name : notes)
        QVERIFY(QFileInfo(old + QStringLiteral("/Files/ProjectNotes/") + name).size() > 0);
    QVERIFY(QFileInfo(staged).isFile());

    QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(index.write(whole), qint64(whole.size()));
    index.close();
    {
        BoxAnswerer boxes(QStringLiteral("save-as-over-a-project-a-save-was-cut-short-in"));
        // No window manager gives the window the focus back once the box is gone.
        QVERIFY(FOLScreen::showWindow(window, QPoint(20, 20)));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
        QVERIFY2(QTest::qWaitFor([&] { return model->path() == old; }, 60000),
                 qPrintable((boxes.seen + boxes.informative).join('\n')));
        QCOMPARE(boxes.seen, QStringList{QStringLiteral("Project Bk2 Already Exists. Continue?")});
    }
    FOLFileDialog::setAnswer(nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("Folianter - Bk2[*]"));
    QVERIFY(!QFileInfo::exists(staged));
    QVERIFY(window->close());
    QVERIFY(QTest::qWaitFor([&] { return !window; }, 60000));
    std::unique_ptr<FOLProjectModel> copy(format.openProjectFolder(old, QString(), nullptr));
    QVERIFY2(copy, qPrintable(format.lastError()));
    QCOMPARE(copy->plainText(copy->indexForIdentity(3)), QStringLiteral("Latest words."));
}

void tst_SaveAsOverOnScreen::theWritersFilesInEveryFolderAreNamedAndKept_data()
{
    QTest::addColumn<bool>("madeEarlier");  // the program that wrote the project replaced
    QTest::addColumn<bool>("savedEarlier"); // the program whose Save As replaces it
    for (const bool madeEarlier : {false, true}) {
        for (const bool savedEarlier : {false, true}) {
            QTest::addRow("%s project, by %s", madeEarlier ? "the earlier build's" : "the main program's",
                          savedEarlier ? "the earlier build" : "the main program")
                << madeEarlier << savedEarlier;
        }
    }
}

// The writer saves over a closed project in which they keep files of their
// own, in its folders and beside them: the window names every one and
// replaces nothing. Once they have moved them out, the project is replaced
// after the question, and their files are where they put them.
void tst_SaveAsOverOnScreen::theWritersFilesInEveryFolderAreNamedAndKept()
{
    QFETCH(bool, madeEarlier);
    QFETCH(bool, savedEarlier);
    const auto mainProgram = qScopeGuard([] { useEarlierProjects(false); });
    QTemporaryDir dir;
    // A closed project of the same name in another folder.
    const QString old = dir.filePath(QStringLiteral("Shelf/Novel.folia"));
    useEarlierProjects(madeEarlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> project(format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(project);
        type(project.get(), QStringLiteral("Old words."));
        QVERIFY(project->save(true));
        QVERIFY(project->takeSnapshot(project->indexForIdentity(3), QStringLiteral("Kept")));
        QVERIFY(project->save(true));
    }
    useEarlierProjects(savedEarlier);
    const QStringList writers{
        QStringLiteral("Files/Docs/old-draft.doc"),          QStringLiteral("MyIdeas.txt"),
        QStringLiteral("Research-photos/beach.jpg"),         QStringLiteral("Settings/my-own.ini"),
        QStringLiteral("Snapshots/3.snapshots/my-snap.txt"), QStringLiteral("Snapshots/my-snap.txt")};
    for (const QString &name : writers) {
        QVERIFY(QDir().mkpath(QFileInfo(old + QLatin1Char('/') + name).path()));
        QFile mine(old + QLatin1Char('/') + name);
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    }

    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> window = showNovel(format, dir.path());
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    FOLFileDialog::setAnswer([old](const FOLFileDialog::Request &) { return QStringList{old}; });
    {
        BoxAnswerer boxes(QStringLiteral("save-as-over-a-project-with-the-writers-files-in-every-folder"));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
        QVERIFY(QTest::qWaitFor([&] { return boxes.answeredAll(); }, 60000));
        QCOMPARE(boxes.seen,
                 QStringList{QStringLiteral("\"Novel.folia\" holds files of yours and cannot be replaced")});
        const QString informative = boxes.informative.value(0);
        QVERIFY2(
            informative.contains(QStringLiteral(
                "files that are not the project's: Files/Docs/old-draft.doc, MyIdeas.txt, Research-photos, "
                "Settings/my-own.ini, Snapshots/3.snapshots/my-snap.txt, Snapshots/my-snap.txt.")),
            qPrintable(informative));
    }
    QCOMPARE(model->path(), dir.filePath(QStringLiteral("Novel.folia")));
    for (const QString &name : writers)
        QCOMPARE(QFileInfo(old + QLatin1Char('/') + name).size(), 4);

    // The writer moves their files out of the project (the folder of photos whole).
    const QString moved = dir.filePath(QStringLiteral("Moved"));
    for (const QString &name : writers) {
        const QString top =
            name.startsWith(QLatin1String("Research-photos/")) ? QStringLiteral("Research-photos") : name;
        QVERIFY(QDir().mkpath(QFileInfo(moved + QLatin1Char('/') + top).path()));
        QVERIFY(QDir().rename(old + QLatin1Char('/') + top, moved + QLatin1Char('/') + top));
    }
    {
        BoxAnswerer boxes(QStringLiteral("save-as-over-the-project-once-the-writers-files-are-out"));
        // No window manager gives the window the focus back once the box is gone.
        QVERIFY(FOLScreen::showWindow(window, QPoint(20, 20)));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
        QVERIFY2(QTest::qWaitFor([&] { return model->path() == old; }, 60000),
                 qPrintable((boxes.seen + boxes.informative).join('\n')));
        QCOMPARE(boxes.seen, QStringList{QStringLiteral("Project Novel Already Exists. Continue?")});
    }
    FOLFileDialog::setAnswer(nullptr);
    for (const QString &name : writers)
        QCOMPARE(QFileInfo(moved + QLatin1Char('/') + name).size(), 4);
    QVERIFY(window->close());
    QVERIFY(QTest::qWaitFor([&] { return !window; }, 60000));
    std::unique_ptr<FOLProjectModel> copy(format.openProjectFolder(old, QString(), nullptr));
    QVERIFY2(copy, qPrintable(format.lastError()));
    QCOMPARE(copy->plainText(copy->indexForIdentity(3)), QStringLiteral("Latest words."));
}

void tst_SaveAsOverOnScreen::aDeclinedSaveAsLeavesTheProjectAsItWas_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("main program") << false;
    QTest::newRow("earlier build") << true;
}

// The writer has words not saved yet, chooses Save As and a project that
// stands there, and reads the question a while before answering No: the
// project's folder holds what it held before, byte for byte (its autosave
// is due meanwhile), and the words are still the writer's to save.
void tst_SaveAsOverOnScreen::aDeclinedSaveAsLeavesTheProjectAsItWas()
{
    QFETCH(bool, earlier);
    useEarlierProjects(earlier);
    const int interval = applicationOptions()->intValue(FOLSettings::SaveInterval);
    const auto restore = qScopeGuard([interval] {
        useEarlierProjects(false);
        applicationOptions()->setInt(FOLSettings::SaveInterval, interval);
    });
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("Old.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> project(format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(project && project->save(true));
    }
    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> window = showNovel(format, dir.path());
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    QVERIFY(model->save(true));
    model->finishBackgroundSave();
    format.waitForBackgroundWrites();
    applicationOptions()->setInt(FOLSettings::SaveInterval, 10);
    const QString folder = dir.filePath(QStringLiteral("Novel.folia"));
    const auto files = [folder] {
        QMap<QString, QByteArray> found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            found.insert(it.filePath(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
        return found;
    };
    // Nothing of the window's own is on its way to disk when the folder is read.
    QVERIFY(QTest::qWaitFor([model] { return !model->isAutosavePending() && !model->isSavingInBackground(); },
                            60000));
    const QMap<QString, QByteArray> before = files();
    type(model, QStringLiteral("Pending words. "));
    QVERIFY(model->isAutosavePending());
    // The writer takes their time: whatever autosave is due runs meanwhile.
    FOLFileDialog::setAnswer([old, model](const FOLFileDialog::Request &) {
        if (!QTest::qWaitFor(
                [model] { return !model->isAutosavePending() && !model->isSavingInBackground(); }, 60000))
            qWarning("the autosave neither ran nor was held");
        return QStringList{old};
    });

    BoxAnswerer boxes(earlier ? QStringLiteral("save-as-declined-earlier-build")
                              : QStringLiteral("save-as-declined"),
                      QMessageBox::No);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    QVERIFY(
        QTest::qWaitFor([&] { return boxes.answeredAll() && !QApplication::activeModalWidget(); }, 60000));
    FOLFileDialog::setAnswer(nullptr);

    QCOMPARE(boxes.seen, QStringList{QStringLiteral("Project Old Already Exists. Continue?")});
    QCOMPARE(model->path(), folder);
    QVERIFY(model->isModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("Folianter - Novel[*]"));
    QVERIFY(window->isWindowModified());
    const QMap<QString, QByteArray> after = files();
    QCOMPARE(after.keys(), before.keys());
    for (const QString &name : before.keys())
        QVERIFY2(after.value(name) == before.value(name), qPrintable(name + QStringLiteral(" changed")));
    QVERIFY(model->save(true));
    QVERIFY(window->close());
    QVERIFY(QTest::qWaitFor([&] { return !window; }, 60000));
    std::unique_ptr<FOLProjectModel> saved(format.openProjectFolder(folder, QString(), nullptr));
    QVERIFY2(saved, qPrintable(format.lastError()));
    QCOMPARE(saved->plainText(saved->indexForIdentity(3)), QStringLiteral("Pending words. Latest words."));
}

void tst_SaveAsOverOnScreen::aProjectOpenInAnotherProgramIsNeverSavedOver_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("main program") << false;
    QTest::newRow("earlier build") << true;
}

// Another program has the project open and saved words into it. The writer
// saves another project over it, ready to say Yes: the window refuses, says
// why, and the project there keeps every file, the other's words and lock.
void tst_SaveAsOverOnScreen::aProjectOpenInAnotherProgramIsNeverSavedOver()
{
    QFETCH(bool, earlier);
    useEarlierProjects(earlier);
    const auto restore = qScopeGuard([] { useEarlierProjects(false); });
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("ZZ.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> project(format.openProjectFolder(other, QString(), nullptr));
        QVERIFY(project);
        type(project.get(), QStringLiteral("Saved by the other program."));
        QVERIFY(project->save(true));
    }
    QProcess holder;
    const auto end = qScopeGuard([&holder] {
        holder.closeWriteChannel();
        holder.waitForFinished(30000);
    });
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), other});
    QVERIFY(holder.waitForStarted(30000));
    while (!holder.canReadLine() && holder.state() == QProcess::Running)
        holder.waitForReadyRead(30000);
    QCOMPARE(holder.readLine(), QByteArray("held\n"));
    const auto files = [other] {
        QMap<QString, QByteArray> found;
        QDirIterator it(other, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            found.insert(it.filePath(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
        return found;
    };
    const QMap<QString, QByteArray> before = files();
    QVERIFY(before.contains(other + QStringLiteral("/Files/user.lock")));

    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> window = showNovel(format, dir.path());
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    FOLFileDialog::setAnswer([other](const FOLFileDialog::Request &) { return QStringList{other}; });
    BoxAnswerer boxes(earlier ? QStringLiteral("save-as-over-a-project-open-elsewhere-earlier-build")
                              : QStringLiteral("save-as-over-a-project-open-elsewhere"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    QVERIFY(
        QTest::qWaitFor([&] { return boxes.answeredAll() && !QApplication::activeModalWidget(); }, 60000));
    FOLFileDialog::setAnswer(nullptr);

    QCOMPARE(boxes.seen,
             QStringList{QStringLiteral("\"ZZ\" is open in another program and cannot be overwritten")});
    QCOMPARE(boxes.informative,
             QStringList{QStringLiteral("The project at %1 is open in another program. Close it there first: "
                                        "only then can another project be saved over it.")
                             .arg(other)});
    QCOMPARE(model->path(), dir.filePath(QStringLiteral("Novel.folia")));
    QCOMPARE(files(), before);
    QVERIFY(window->close());
    QVERIFY(QTest::qWaitFor([&] { return !window; }, 60000));
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0)
        return holdLock(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_SaveAsOverOnScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_saveasoveronscreen.moc"
