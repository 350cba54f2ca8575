// "Backup To..." in a real window on an X screen, driven with real mouse and
// key events through the window system and photographed from outside the
// program. The screenshots stay in the build folder (tests/dialogs/screenshots)
// for a person to look at.
#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folscreen.h"
#include "folstyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class tst_BackupOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void whatStandsInTheBackupsPlaceIsNamed_data();
    void whatStandsInTheBackupsPlaceIsNamed();
    void theWritersHiddenFilesAreKeptOrNamed_data();
    void theWritersHiddenFilesAreKeptOrNamed();
};

namespace {

// Fills the dialog on screen as the writer does: Browse (the folder dialog
// answers for itself), the name typed over the one offered, the ZIP box
// ticked when asked for, then OK. False when a step did not take.
bool fillOnScreen(FOLBackupDialog &dialog, const QString &typed, bool zip)
{
    if (!FOLScreen::showWindow(&dialog))
        return false;
    auto *browse = dialog.findChild<QPushButton *>(QStringLiteral("browseButton"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
    auto *asZIP = dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"));
    if (asZIP->isChecked() || !FOLScreen::click(browse->mapToGlobal(browse->rect().center())) ||
        !FOLScreen::click(name->mapToGlobal(name->rect().center())) ||
        !QTest::qWaitFor([name] { return name->hasFocus(); }, 60000) ||
        !FOLScreen::key(QStringLiteral("ctrl+a BackSpace")) ||
        !QTest::qWaitFor([name] { return name->text().isEmpty(); }, 60000) ||
        !FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), typed}) ||
        !QTest::qWaitFor([name, typed] { return name->text() == typed; }, 60000))
        return false;
    // On the box itself, at the checkbox's left end: the rest of its row is
    // no part of it.
    if (zip && (!FOLScreen::click(asZIP->mapToGlobal(QPoint(8, asZIP->height() / 2))) ||
                !QTest::qWaitFor([asZIP] { return asZIP->isChecked(); }, 60000)))
        return false;
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    return FOLScreen::click(ok->mapToGlobal(ok->rect().center()));
}

} // namespace

void tst_BackupOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_BackupOnScreen::whatStandsInTheBackupsPlaceIsNamed_data()
{
    QTest::addColumn<QString>("there"); // what stands at backups/FileThere.folia (or .zip)
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("says"); // the start of the box's informative text after the path
    QTest::newRow("a file") << "file" << false
                            << " is a file. Folianter made no backup there and left the file as it was.";
    QTest::newRow("a link") << "link" << false
                            << " is a link. Folianter made no backup there and left the link, and what it "
                               "leads to, as it was.";
    // A link to a file of the writer's, where an archive would go: never
    // asked about as an archive to overwrite.
    QTest::newRow("a link to a file, as ZIP") << "link" << true
                                              << " is a link. Folianter made no backup there and left the "
                                                 "link, and what it leads to, as it was.";
}

// The writer types the name of something that stands there already: the box
// names what it is and that it was left as it was, and so it was.
void tst_BackupOnScreen::whatStandsInTheBackupsPlaceIsNamed()
{
    QFETCH(QString, there);
    QFETCH(bool, zip);
    QFETCH(QString, says);
    QTemporaryDir root;
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(
        format.openProjectFolder(root.filePath(QStringLiteral("Novel.folia")), QString(), nullptr));
    QVERIFY(model && model->save(true));
    const QString backups = root.filePath(QStringLiteral("backups"));
    const QString place =
        backups + (zip ? QStringLiteral("/FileThere.zip") : QStringLiteral("/FileThere.folia"));
    // What a link leads to: the project, or a file of the writer's.
    const QString target =
        zip ? root.filePath(QStringLiteral("important.txt")) : root.filePath(QStringLiteral("Novel.folia"));
    if (zip) {
        QFile important(target);
        QVERIFY(important.open(QIODevice::WriteOnly) && important.write("the writer's words") == 18);
    }
    QVERIFY(QDir().mkpath(backups));
    if (there == QLatin1String("file")) {
        QFile file(place);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
    } else {
        QVERIFY(QFile::link(target, place));
    }
    // The folder dialog is not what is tried here: it answers the folder.
    FOLFileDialog::setAnswer([backups](const FOLFileDialog::Request &) { return QStringList{backups}; });

    FOLBackupDialog dialog;
    QStringList seen;
    QPointer<QMessageBox> answered;
    QTimer boxes;
    boxes.setInterval(50);
    connect(&boxes, &QTimer::timeout, &dialog, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == answered || !box->isVisible())
            return;
        answered = box;
        seen << box->text() << box->informativeText();
        if (!FOLScreen::showsWindow(box, QStringLiteral("backup-onto-a-") + there +
                                             (zip ? QStringLiteral("-as-zip") : QString())))
            seen << QStringLiteral("no screenshot");
        FOLScreen::key(QStringLiteral("Return"));
    });
    boxes.start();
    bool drove = false;
    QTimer::singleShot(0, &dialog, [&] {
        drove = fillOnScreen(dialog, QStringLiteral("FileThere"), zip);
        if (!drove)
            dialog.reject();
    });
    const bool made = dialog.backupProject(model.get());
    boxes.stop();
    FOLFileDialog::setAnswer(nullptr);
    QVERIFY(drove);
    QVERIFY(!made);

    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0), zip ? QStringLiteral("Could Not Create File FileThere.zip.")
                             : QStringLiteral("Could Not Create Project FileThere."));
    QVERIFY2(seen.at(1).contains(QStringLiteral("\n\nThe backup was not made.\n") + place + says),
             qPrintable(seen.at(1)));
    QVERIFY2(seen.at(1).endsWith(QStringLiteral(" Choose another name or location, or move it away first.")),
             qPrintable(seen.at(1)));
    // What stood there stands there still.
    const QFileInfo kept(place);
    if (there == QLatin1String("file"))
        QVERIFY(kept.isFile() && !kept.isSymLink() && kept.size() == 4);
    else
        QCOMPARE(kept.symLinkTarget(), target);
    QCOMPARE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{kept.fileName()});
    if (zip) {
        QFile important(target);
        QVERIFY(important.open(QIODevice::ReadOnly));
        QCOMPARE(important.readAll(), QByteArray("the writer's words"));
    }
}

void tst_BackupOnScreen::theWritersHiddenFilesAreKeptOrNamed_data()
{
    QTest::addColumn<bool>("zip");
    QTest::newRow("as a folder") << false;
    QTest::newRow("as ZIP") << true;
}

// The writer keeps notes of their own in the project folder under hidden
// names: a backup as a folder holds them as they are; one as a ZIP file,
// which holds no hidden entries, says so in the box after it, naming each.
void tst_BackupOnScreen::theWritersHiddenFilesAreKeptOrNamed()
{
    QFETCH(bool, zip);
    QTemporaryDir root;
    const QString project = root.filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(project, QString(), nullptr));
    QVERIFY(model && model->save(true));
    const QByteArray words("the writer's own");
    for (const QString &file : {QStringLiteral(".my-notes.txt"), QStringLiteral(".ideas/idea.txt")}) {
        QVERIFY(QDir().mkpath(QFileInfo(project + QLatin1Char('/') + file).path()));
        QFile mine(project + QLatin1Char('/') + file);
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write(words) == words.size());
    }
    const QString backups = root.filePath(QStringLiteral("backups"));
    QVERIFY(QDir().mkpath(backups));
    FOLFileDialog::setAnswer([backups](const FOLFileDialog::Request &) { return QStringList{backups}; });

    FOLBackupDialog dialog;
    QStringList seen;
    QPointer<QMessageBox> answered;
    QTimer boxes;
    boxes.setInterval(50);
    connect(&boxes, &QTimer::timeout, &dialog, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == answered || !box->isVisible())
            return;
        answered = box;
        seen << box->text() + QLatin1Char('\n') + box->informativeText();
        if (!FOLScreen::showsWindow(box, QStringLiteral("backup-of-hidden-files") +
                                             (zip ? QStringLiteral("-as-zip") : QString())))
            seen << QStringLiteral("no screenshot");
        FOLScreen::key(QStringLiteral("Return"));
    });
    boxes.start();
    bool drove = false;
    QTimer::singleShot(0, &dialog, [&] {
        drove = fillOnScreen(dialog, QStringLiteral("Copy"), zip);
        if (!drove)
            dialog.reject();
    });
    const bool made = dialog.backupProject(model.get());
    boxes.stop();
    FOLFileDialog::setAnswer(nullptr);
    QVERIFY(drove);
    QVERIFY(made);

    if (!zip) {
        // Nothing to tell: no box, modal or beside the window.
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                QVERIFY2(!box->isVisible(), qPrintable(box->text()));
        }
        for (const QString &file : {QStringLiteral(".my-notes.txt"), QStringLiteral(".ideas/idea.txt")}) {
            QFile copy(backups + QStringLiteral("/Copy.folia/") + file);
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(file));
            QCOMPARE(copy.readAll(), words);
        }
        return;
    }
    // The box comes up beside the window once the backup is made, and the
    // writer reads it there.
    QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
    QPointer<QMessageBox> box;
    QVERIFY(QTest::qWaitFor(
        [&box] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *shown = qobject_cast<QMessageBox *>(widget); shown && shown->isVisible())
                    box = shown;
            }
            return !box.isNull();
        },
        60000));
    QVERIFY(FOLScreen::showsWindow(box, QStringLiteral("backup-of-hidden-files-as-zip")));
    const QString told = box->text();
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QVERIFY(ok && FOLScreen::click(ok->mapToGlobal(ok->rect().center())));
    QVERIFY(QTest::qWaitFor([&box] { return box.isNull() || !box->isVisible(); }, 60000));
    QVERIFY2(
        told.contains(QLatin1String("holds no hidden files or folders")) &&
            told.contains(QLatin1Char('\n') + project + QStringLiteral("/.my-notes.txt: a hidden file.")) &&
            told.contains(QLatin1Char('\n') + project +
                          QStringLiteral("/.ideas: a hidden folder, with all it holds.")) &&
            told.contains(QLatin1String("Backup as ZIP file")),
        qPrintable(told));
    QVERIFY(QFileInfo(backups + QStringLiteral("/Copy.zip")).isFile());
}

QTEST_MAIN(tst_BackupOnScreen)
#include "tst_backuponscreen.moc"
