// A project whose project file was damaged, opened in the program from the
// copy of it that the last save zipped; another program opens it too, adds
// a scene and saves; the writer saves in the window. The usual box tells of
// the other's save, and the scene stays in the project. Real windows on an
// X screen, driven with real keys; the screenshots stay in the build folder.
#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

class tst_RecoveredElsewhereOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void aRecoveredProjectKeepsWhatAnotherProgramSaved_data();
    void aRecoveredProjectKeepsWhatAnotherProgramSaved();

private:
    QTemporaryDir m_dir;
    QStringList m_boxes;
};

namespace {

// The words of the Draft's scenes by title, one line each; a title twice
// shows twice.
QStringList scenesOf(FOLProjectModel *model)
{
    QStringList scenes;
    const QModelIndex draft = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(draft); ++row) {
        const QModelIndex index = model->index(row, 0, draft);
        scenes << index.data().toString() + QStringLiteral(": ") + model->plainText(index);
    }
    return scenes;
}

} // namespace

void tst_RecoveredElsewhereOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // The other program in this process hears of the damage as the writer
    // would; its boxes are noted here.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle();
        return QMessageBox::Ok;
    });
}

void tst_RecoveredElsewhereOnScreen::cleanup()
{
    useEarlierProjects(false);
    m_boxes.clear();
}

void tst_RecoveredElsewhereOnScreen::aRecoveredProjectKeepsWhatAnotherProgramSaved_data()
{
    QTest::addColumn<bool>("earlier");      // the program on screen is the earlier build
    QTest::addColumn<bool>("otherEarlier"); // the other program is the earlier build
    for (const bool earlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            QTest::addRow("%s, other %s", earlier ? "earlier build" : "main program",
                          otherEarlier ? "earlier" : "main")
                << earlier << otherEarlier;
        }
    }
}

void tst_RecoveredElsewhereOnScreen::aRecoveredProjectKeepsWhatAnotherProgramSaved()
{
    QFETCH(bool, earlier);
    QFETCH(bool, otherEarlier);
    const QString shot = QStringLiteral("recovered-elsewhere-") +
                         QString::fromLatin1(QTest::currentDataTag())
                             .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
    const QString path = m_dir.filePath(QStringLiteral("P4 %1%2.folia").arg(earlier).arg(otherEarlier));
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();

    // The project as the program on screen saved it, its project file then
    // broken off half-way.
    useEarlierProjects(earlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(made, qPrintable(format.lastError()));
        const QModelIndex scene = made->indexForIdentity(3);
        made->setTitle(scene, QStringLiteral("First"));
        FOLTextDocument *text = made->textDocument(scene);
        QTextCursor(text).insertText(QStringLiteral("My words."));
        made->releaseDocument(text);
        QVERIFY(made->save(true));
    }
    {
        QFile projectFile(findProjectFile(QDir(path)));
        QVERIFY(projectFile.open(QIODevice::ReadWrite));
        QVERIFY(projectFile.resize(projectFile.size() / 2));
    }

    // The writer opens it, and is told that it was recovered.
    FOLRunningProgram running;
    QVERIFY(running.launch(
        earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM) : QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QString recoveredTitle =
        QStringLiteral("^Project P4 %1%2 Was Recovered$").arg(earlier).arg(otherEarlier);
    // It shows before any project window, with the keyboard on its button.
    const QRect recovered = FOLScreen::findWindow(recoveredTitle);
    QVERIFY(!recovered.isEmpty());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), recoveredTitle, QStringLiteral("windowfocus"),
                                QStringLiteral("--sync")}));
    QVERIFY2(running.waitForFocus(QStringLiteral("QPushButton")), qPrintable(running.failure()));
    FOLScreen::save(FOLScreen::grabScreen(recovered), shot + QStringLiteral("-1-recovered"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(running.waitForNoWindow(recoveredTitle), qPrintable(running.failure()));
    const QString windowTitle = QStringLiteral("^Folianter - P4 %1%2").arg(earlier).arg(otherEarlier);
    const QRect window = running.focusWindow(windowTitle);
    QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));

    // The other program opens it from the same copy (the writer was told
    // that it is open, and opened it all the same), adds a scene and saves.
    useEarlierProjects(otherEarlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(other, qPrintable(format.lastError()));
        QCOMPARE(m_boxes,
                 QStringList{QStringLiteral("Project P4 %1%2 Was Recovered").arg(earlier).arg(otherEarlier)});
        const QModelIndex draft = other->draftFolderIndex();
        QVERIFY(other->insertRows(other->rowCount(draft), 1, draft));
        const QModelIndex added = other->index(other->rowCount(draft) - 1, 0, draft);
        other->setTitle(added, QStringLiteral("SecondAdd"));
        FOLTextDocument *text = other->textDocument(added);
        QTextCursor(text).insertText(QStringLiteral("Their words."));
        other->releaseDocument(text);
        QVERIFY(other->save(true));
    }

    // The writer saves: the usual box tells of the other's save.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    const QRect box = running.focusWindow(QStringLiteral("^Project Changed by Another Program$"));
    QVERIFY2(!box.isEmpty(), qPrintable(running.failure()));
    FOLScreen::save(FOLScreen::grabScreen(window.united(box)), shot + QStringLiteral("-2-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(running.waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(running.failure()));
    // Without a window manager, the window takes the keyboard back by hand.
    QVERIFY2(!running.focusWindow(windowTitle).isEmpty(), qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    // Opened again by either program, the project holds both scenes, each
    // once, in one project file.
    for (const bool opener : {earlier, otherEarlier}) {
        useEarlierProjects(opener);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(opened, qPrintable(format.lastError()));
        QCOMPARE(scenesOf(opened.get()), (QStringList{QStringLiteral("First: My words."),
                                                      QStringLiteral("SecondAdd: Their words.")}));
    }
    const QStringList projectFiles = QDir(path).entryList({QStringLiteral("*.foliax")}, QDir::Files);
    QVERIFY2(projectFiles.size() == 1, qPrintable(projectFiles.join('|')));
}

QTEST_MAIN(tst_RecoveredElsewhereOnScreen)
#include "tst_recoveredelsewhereonscreen.moc"
