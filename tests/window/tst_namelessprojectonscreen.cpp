// The new-project window of either program, shown at its start, with no name
// typed or only blanks: Return and a click on Create make no project without
// a name, and nothing new in the writer's home folder (a project of no name
// would be a hidden ".folia" folder there). Real windows on an X screen,
// driven with real keys and clicks; the screenshots stay in the build folder.
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString AssistantTitle = QStringLiteral("^Create New Folianter Project$");

// Every entry under the folder, by its path there.
QStringList entriesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Waits for a window of the program that is no project window (those trace
// their painting) and gives it the keyboard; where it lies.
QRect focusDialog(const QString &titlePattern)
{
    const QRect found = FOLScreen::findWindow(titlePattern);
    if (found.isEmpty() || !FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), titlePattern,
                                                QStringLiteral("windowfocus"), QStringLiteral("--sync")}))
        return QRect();
    return found;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

class tst_NamelessProjectOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void noProjectWithoutAName_data();
    void noProjectWithoutAName();
};

void tst_NamelessProjectOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(QDir().mkpath(documentsFolder()));
}

void tst_NamelessProjectOnScreen::cleanup()
{
    // Each row starts from a home folder that has seen no program yet.
    for (const QString &name :
         QDir::home().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QFileInfo info(QDir::home().filePath(name));
        if (info.isDir() && !info.isSymLink())
            QDir(info.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(info.absoluteFilePath());
    }
    QVERIFY(QDir().mkpath(documentsFolder()));
}

void tst_NamelessProjectOnScreen::noProjectWithoutAName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("typed");    // in the name field
    QTest::addColumn<QString>("entry");    // "Return" (keys, as xdotool names them), or "Create": a click
    QTest::addColumn<bool>("refusedOpen"); // first a project the other program made, refused

    const struct
    {
        const char *name;
        QString executable;
        bool earlier;
    } programs[] = {{"main program", QStringLiteral(FOLIANTER_PROGRAM), false},
                    {"earlier build", QStringLiteral(FOLIANTER_EARLY_PROGRAM), true}};
    for (const auto &program : programs) {
        for (const QString &typed : {QString(), QStringLiteral("   ")}) {
            const char *name = typed.isEmpty() ? "no name" : "blanks only";
            QTest::addRow("%s, %s, Return", program.name, name)
                << program.executable << program.earlier << typed << QStringLiteral("Return") << false;
            QTest::addRow("%s, %s, Create clicked", program.name, name)
                << program.executable << program.earlier << typed << QStringLiteral("Create") << false;
        }
    }
    // As a writer met it: a project of the main program refused, then Return
    // pressed again and again in the window.
    QTest::newRow("earlier build, no name, Return three times after a refused open")
        << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << true << QString()
        << QStringLiteral("Return Return Return") << true;
}

// With no name, the window stays as it was and nothing is made anywhere in
// the home folder. Blanks are a name (the folder "   .folia" in the chosen
// place); the only other thing either program leaves in the home folder is
// the main program's own file of script elements, ".folia/Settings", which
// is no project.
void tst_NamelessProjectOnScreen::noProjectWithoutAName()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(bool, refusedOpen);
    const QString shot = QStringLiteral("nameless-project-") +
                         QString::fromLatin1(QTest::currentDataTag())
                             .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
    const QString home = QDir::homePath();
    if (refusedOpen) {
        // Made by the main program, with a second project file beside its
        // own: the earlier build finds none named after the folder, cannot
        // tell which to take, and refuses it.
        FOLProjectFolderFormat format;
        const QString folder = QDir(documentsFolder()).filePath(QStringLiteral("FromTpl.folia"));
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(
            folder, QStringLiteral(":/StandardTemplates/Novel (Standard Manuscript Format)"), nullptr));
        QVERIFY(made && made->save(true));
        QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("project.foliax")),
                            QDir(folder).filePath(QStringLiteral("other.foliax"))));
    }
    const QStringList before = entriesUnder(home);
    // The earlier build keeps its script elements in its working folder.
    QTemporaryDir working;
    QVERIFY(working.isValid());

    FOLRunningProgram running;
    running.setWorkingDirectory(working.path());
    QVERIFY(running.launch(executable, {}));
    QRect assistant = focusDialog(AssistantTitle);
    QVERIFY(!assistant.isEmpty());
    QVERIFY2(running.waitForFocus(QStringLiteral("QLineEdit")), qPrintable(running.failure()));

    if (refusedOpen) {
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+o")));
        QVERIFY(!focusDialog(QStringLiteral("^Open$")).isEmpty());
        QVERIFY2(running.waitForFocus(QStringLiteral("QLineEdit")), qPrintable(running.failure()));
        QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                    QStringLiteral("FromTpl.folia/project.foliax")}));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        const QRect refused = focusDialog(QStringLiteral("^Could Not Open Project$"));
        QVERIFY(!refused.isEmpty());
        FOLScreen::save(FOLScreen::grabScreen(assistant.united(refused)),
                        shot + QStringLiteral("-0-refused"));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(running.waitForNoWindow(QStringLiteral("^Could Not Open Project$")),
                 qPrintable(running.failure()));
        // Without a window manager, the window takes the keyboard back by hand.
        assistant = focusDialog(AssistantTitle);
        QVERIFY(!assistant.isEmpty());
        QVERIFY2(running.waitForFocus(QStringLiteral("QLineEdit")), qPrintable(running.failure()));
    }

    if (!typed.isEmpty())
        QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), typed}));
    const int mark = running.traceLines().size();
    if (entry == QLatin1String("Create")) {
        // The Create button, at the window's bottom right.
        QVERIFY(FOLScreen::click(assistant.bottomRight() - QPoint(52, 24)));
    } else {
        QVERIFY(FOLScreen::key(entry));
    }

    const QString made = QDir(documentsFolder()).filePath(typed + QStringLiteral(".folia"));
    if (typed.isEmpty()) {
        // Once the keyboard has moved on, what came before it was handled.
        QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
        QVERIFY2(running.waitUntil(
                     [&] {
                         const QStringList lines = running.traceLines().mid(mark);
                         return !lines.filter(QRegularExpression(QStringLiteral("^focus "))).isEmpty();
                     },
                     QStringLiteral("the keyboard moving on")),
                 qPrintable(running.failure()));
        QVERIFY(FOLScreen::parkMouse());
        FOLScreen::save(FOLScreen::grabScreen(assistant), shot + QStringLiteral("-1-still-asked"));
        QVERIFY(!FOLScreen::findWindow(AssistantTitle, 0).isEmpty());
        QVERIFY(running.traceLines().mid(mark).filter(QRegularExpression(QStringLiteral("^new "))).isEmpty());
        QCOMPARE(entriesUnder(home), before);
        // Escape closes the window, and with it the program.
        QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    } else {
        const QRect window = running.focusWindow(QStringLiteral("^Folianter - "));
        QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
        FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-1-made"));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    }
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    QStringList added = entriesUnder(home);
    for (const QString &entry : before)
        added.removeOne(entry);
    if (typed.isEmpty()) {
        QCOMPARE(added, QStringList());
        return;
    }
    // The project of blanks, and nothing else but the main program's script elements.
    const QString madeEntry = QDir(home).relativeFilePath(made);
    QVERIFY(QFileInfo(made + QStringLiteral("/Files")).isDir());
    const QStringList projectEntries = added.filter(QRegularExpression(
        QStringLiteral("^") + QRegularExpression::escape(madeEntry) + QStringLiteral("(/|$)")));
    QVERIFY(!projectEntries.isEmpty());
    for (const QString &entry : projectEntries)
        added.removeOne(entry);
    const QStringList scriptElements =
        earlier ? QStringList()
                : QStringList{QStringLiteral(".folia"), QStringLiteral(".folia/Settings"),
                              QStringLiteral(".folia/Settings/scriptformat.xml")};
    QCOMPARE(added, scriptElements);
}

QTEST_MAIN(tst_NamelessProjectOnScreen)
#include "tst_namelessprojectonscreen.moc"
