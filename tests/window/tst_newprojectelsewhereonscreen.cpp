// A project the writer makes in the program (from a template, or blank) that
// another program opens, adds to and saves: the writer's next save in the
// window tells of it and keeps what the other saved. Real windows on an X
// screen, driven with real keys; the screenshots stay in the build folder.
#include "binderitem.h"
#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>

class tst_NewProjectElsewhereOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void aNewProjectKeepsWhatAnotherProgramSaved_data();
    void aNewProjectKeepsWhatAnotherProgramSaved();
};

void tst_NewProjectElsewhereOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
}

void tst_NewProjectElsewhereOnScreen::cleanup()
{
    useEarlierProjects(false);
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/P3.folia"))
        .removeRecursively();
}

void tst_NewProjectElsewhereOnScreen::aNewProjectKeepsWhatAnotherProgramSaved_data()
{
    QTest::addColumn<QString>("executable");   // the program on screen, which makes the project
    QTest::addColumn<QString>("templatePath"); // the one chosen in the new-project window; empty: blank
    QTest::addColumn<bool>("otherEarlier");    // the other program is the earlier build

    const QString novel = QStringLiteral(":/StandardTemplates/Novel (Standard Manuscript Format)");
    for (const bool earlier : {false, true}) {
        for (const bool blank : {false, true}) {
            for (const bool otherEarlier : {false, true}) {
                QTest::addRow("%s, %s, other %s", earlier ? "earlier build" : "main program",
                              blank ? "blank" : "from a template", otherEarlier ? "earlier" : "main")
                    << (earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM) : QStringLiteral(FOLIANTER_PROGRAM))
                    << (blank ? QString() : novel) << otherEarlier;
            }
        }
    }
}

// The writer makes "P3" in the new-project window the program shows at its
// start, the template chosen there already; the other program opens it,
// adds a scene with words and saves; the writer saves with no edit.
void tst_NewProjectElsewhereOnScreen::aNewProjectKeepsWhatAnotherProgramSaved()
{
    QFETCH(QString, executable);
    QFETCH(QString, templatePath);
    QFETCH(bool, otherEarlier);
    const QString shot = QStringLiteral("new-project-elsewhere-") +
                         QString::fromLatin1(QTest::currentDataTag())
                             .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                             .filePath(QStringLiteral("P3.folia"));
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->setString(FOLSettings::DefaultTemplatePath, templatePath);
    applicationOptions()->sync();

    FOLRunningProgram running;
    QVERIFY(running.launch(executable, {}));
    // The new-project window, with the keyboard in its name field.
    const QString assistantTitle = QStringLiteral("^Create New Folianter Project$");
    const QRect assistant = FOLScreen::findWindow(assistantTitle);
    QVERIFY(!assistant.isEmpty());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), assistantTitle, QStringLiteral("windowfocus"),
                                QStringLiteral("--sync")}));
    QVERIFY2(running.waitForFocus(QStringLiteral("QLineEdit")), qPrintable(running.failure()));
    QVERIFY(FOLScreen::parkMouse());
    const QImage unnamed = FOLScreen::grabScreen(assistant);
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("P3")}));
    QImage named;
    QVERIFY2(running.waitForChange(assistant, unnamed, &named), qPrintable(running.failure()));
    FOLScreen::save(named, shot + QStringLiteral("-1-named"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    const QRect window = running.focusWindow(QStringLiteral("P3"));
    QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
    QVERIFY(QFileInfo(path).isDir());

    // The other program opens the project (the writer was told that it is
    // open, and opened it all the same), adds a scene and saves.
    useEarlierProjects(otherEarlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(other, qPrintable(format.lastError()));
        const QModelIndex draft = other->draftFolderIndex();
        QVERIFY(other->insertRows(other->rowCount(draft), 1, draft));
        const QModelIndex added = other->index(other->rowCount(draft) - 1, 0, draft);
        other->setTitle(added, QStringLiteral("SecondAdd"));
        FOLTextDocument *text = other->textDocument(added);
        QTextCursor(text).insertText(QStringLiteral("Their words."));
        other->releaseDocument(text);
        QVERIFY(other->save(true));
    }

    // The writer saves: the box tells of the other's save.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    const QRect box = running.focusWindow(QStringLiteral("^Project Changed by Another Program$"));
    QVERIFY2(!box.isEmpty(), qPrintable(running.failure()));
    FOLScreen::save(FOLScreen::grabScreen(window.united(box)), shot + QStringLiteral("-2-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(running.waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(running.failure()));
    // Without a window manager, the window takes the keyboard back by hand.
    QVERIFY2(!running.focusWindow(QStringLiteral("P3")).isEmpty(), qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    // Opened again, the project holds the other's scene with its words, in
    // its place, not gathered as a document found on disk.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(opened);
    QStringList titles;
    QModelIndex added;
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < opened->rowCount(parent); ++row) {
            const QModelIndex index = opened->index(row, 0, parent);
            titles << index.data().toString();
            if (titles.last() == QLatin1String("SecondAdd"))
                added = index;
            walk(index);
        }
    };
    walk(QModelIndex());
    QVERIFY2(added.isValid(), qPrintable(titles.join('|')));
    QCOMPARE(added.parent(), opened->draftFolderIndex());
    QCOMPARE(opened->plainText(added), QStringLiteral("Their words."));
    QCOMPARE(titles.filter(QStringLiteral("SecondAdd")).size(), 1);
    QVERIFY2(titles.filter(QStringLiteral("Saved by Another Program")).isEmpty(),
             qPrintable(titles.join('|')));
    // Both programs keep to one project file.
    const QStringList projectFiles = QDir(path).entryList({QStringLiteral("*.foliax")}, QDir::Files);
    QVERIFY2(projectFiles.size() == 1, qPrintable(projectFiles.join('|')));
}

QTEST_MAIN(tst_NewProjectElsewhereOnScreen)
#include "tst_newprojectelsewhereonscreen.moc"
