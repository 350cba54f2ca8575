/*
 * Drives file imports through a project model with a dialog service installed, and answers the
 * boxes from code so that no person is needed. The import warning is answered by a timer that
 * fires inside the box's own event loop, and message boxes by a function that records their texts
 * and returns a button. The service and the answer function are installed globally, so they are
 * set and taken back around each test. Each test builds its own temporary folder, format, window
 * and model, calls importFiles, then compares its result, the folder's row count or the recorded
 * texts.
 */
#include "folapplicationoptions.h"
#include "folimportdialogservice.h"
#include "folimportwarningbox.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

// What a writer sees around an import into a project window: the import
// warning (unless switched off), and one message for files that could not
// be imported.
class tst_ImportDialogService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void warningDecidesTheImport_data();
    void warningDecidesTheImport();
    void failedFilesAreReportedOnce();
    void refusedRtfSaysWhy_data();
    void refusedRtfSaysWhy();

private:
    FOLImportDialogService m_service;
};

void tst_ImportDialogService::init()
{
    // Options outlive a test, so a warning switched off by one would stay off for the next without
    // this.
    applicationOptions()->reset();
    FOLImportService::install(&m_service);
}

void tst_ImportDialogService::cleanup()
{
    // Runs after a failed check as well, so the installed pointer does not stay behind once a test
    // has ended.
    FOLImportService::install(nullptr);
    // The answer functions capture locals of the test by reference. Left installed, they would
    // write to variables that are gone.
    FOLMessageBox::setAnswer(nullptr);
}

void tst_ImportDialogService::warningDecidesTheImport_data()
{
    QTest::addColumn<bool>("warningOn");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("imported");

    QTest::newRow("accepted") << true << int(QDialog::Accepted) << true;
    QTest::newRow("cancelled") << true << int(QDialog::Rejected) << false;
    // The answer -1 is a filler: with the warning off no timer is started, so nothing reads it.
    QTest::newRow("switched off") << false << -1 << true;
}

void tst_ImportDialogService::warningDecidesTheImport()
{
    QFETCH(bool, warningOn);
    QFETCH(int, answer);
    QFETCH(bool, imported);
    applicationOptions()->setBool(FOLSettings::ShowImportWarning, warningOn);

    QTemporaryDir folder;
    const QString file = folder.filePath("Notes.txt");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write("Notes.") == 6);
    out.close();
    FOLProjectFolderFormat format;
    QWidget window;
    // The window owns the model. It is declared after the folder and the format, so it is
    // destroyed first and takes the model with it while both still exist.
    auto *model = new FOLProjectModel(folder.filePath("Novel.folia"), &format, &window);
    model->setUpProject();
    // A title given here, so that finding it in the box later shows that the text follows the
    // project's own folder titles.
    model->setTitle(model->researchFolderIndex(), QStringLiteral("Sources"));

    // The box comes up modal, over the project window, naming its folders.
    QString shownText;
    QWidget *shownParent = nullptr;
    int shown = 0;
    // importFiles blocks while the box is open, so the answer must be queued beforehand. The zero
    // timer waits until an event loop runs, which is the box's own. With the warning off nothing
    // is queued, and an unexpected box would have no answer.
    if (warningOn)
        QTimer::singleShot(0, model, [&] {
            // Any other modal widget, or none, leaves the count at 0, and the comparison after the
            // import then fails.
            auto *box = qobject_cast<FOLImportWarningBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++shown;
            shownParent = box->parentWidget();
            shownText = box->findChild<QLabel *>(QStringLiteral("label"))->text();
            // Closes the box with the row's result, which ends its event loop and lets importFiles
            // go on.
            box->done(answer);
        });
    // Counted beforehand because a new project may already hold items here; the checks rest on the
    // difference alone.
    const int before = model->rowCount(model->researchFolderIndex());
    // The return value tells whether the import took place: true when accepted or not asked, false
    // when cancelled.
    QCOMPARE(model->importFiles({file}, -1, model->researchFolderIndex()), imported);
    QCOMPARE(model->rowCount(model->researchFolderIndex()), before + (imported ? 1 : 0));
    QCOMPARE(shown, warningOn ? 1 : 0);
    if (warningOn) {
        QCOMPARE(shownParent, &window);
        QVERIFY(shownText.contains(QStringLiteral("Sources")));
    }
}

void tst_ImportDialogService::failedFilesAreReportedOnce()
{
    // With the warning on, the import would stop at a modal box that nothing in this test answers.
    applicationOptions()->setBool(FOLSettings::ShowImportWarning, false);
    QStringList texts;
    QList<QWidget *> parents;
    // Stands in for the writer pressing OK. The bar joins headline and explanation into one
    // string, so a check can also pin where the headline ends.
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        texts << box->text() + QLatin1Char('|') + box->informativeText();
        parents << box->parentWidget();
        return QMessageBox::Ok;
    });
    QTemporaryDir folder;
    FOLProjectFolderFormat format;
    QWidget window;
    auto *model = new FOLProjectModel(folder.filePath("Novel.folia"), &format, &window);
    model->setUpProject();
    const QString missing = folder.filePath("Gone.txt");
    // Another missing file and a folder: nothing can be made of either.
    const QString broken = folder.filePath("Also gone.pdf");
    const QString directory = folder.filePath("Chapters.txt");
    // The folder has a text file's name, so it is refused for what it is and not for its suffix or
    // for being missing.
    QVERIFY(QDir().mkpath(directory));
    const QStringList failed = {missing, broken, directory};
    // Not one of the three can be imported, so the call gives false.
    QVERIFY(!model->importFiles(failed, -1, model->researchFolderIndex()));
    // Three failures share a single box, not one box each.
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Could Not Read 3 Files.|")), qPrintable(texts.first()));
    // Every one of them is named, with why.
    QVERIFY2(texts.first().contains(
                 QStringLiteral("Could not read the file at %1: there is no file there.").arg(missing)),
             qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(
                 QStringLiteral("Could not read the file at %1: there is no file there.").arg(broken)),
             qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(
                 QStringLiteral("Could not read the file at %1: it is a folder or a device, not a file.")
                     .arg(directory)),
             qPrintable(texts.first()));
    QCOMPARE(parents.first(), &window);

    // One file: the usual box.
    texts.clear();
    // A lone failure is worded differently: the headline carries the file's name, and the reason
    // stands in a paragraph of its own.
    QVERIFY(!model->importFiles({missing}, -1, model->researchFolderIndex()));
    QCOMPARE(texts, QStringList{QStringLiteral("Could Not Read the File Gone.txt.|Could not read the file at "
                                               "%1.\n\nThere is no file there.")
                                    .arg(missing)});

    // Many: the box stays small and its details name them all.
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << folder.filePath(QStringLiteral("Lost %1.txt").arg(i));
    QString details;
    // Replaces the first answer function, since the detailed text must be read while the box still
    // exists.
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        texts << box->text() + QLatin1Char('|') + box->informativeText();
        details = box->detailedText();
        return QMessageBox::Ok;
    });
    texts.clear();
    QVERIFY(!model->importFiles(many, -1, model->researchFolderIndex()));
    QCOMPARE(texts.size(), 1);
    // The box spells out 10 of the 25 failures, which leaves the 15 that its closing sentence
    // counts.
    QCOMPARE(texts.first().count(QStringLiteral("Could not read the file at")), 10);
    QVERIFY2(texts.first().contains(QStringLiteral("And 15 more: see the details.")), qPrintable(texts.first()));
    // Each with why.
    QStringList named;
    for (const QString &path : qAsConst(many))
        named << path + QStringLiteral(": there is no file there.");
    // One line for each path, in the order given and with no newline at the end, which would add
    // an empty entry to the split.
    QCOMPARE(details.split(QLatin1Char('\n')), named);
}

void tst_ImportDialogService::refusedRtfSaysWhy_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("why");

    const QString deep = QStringLiteral(
        "The file nests its parts deeper than 4096 levels, which no text needs; it may be damaged.");
    // The outer group and 5,000 inner ones make 5,001 levels, over the limit of 4,096. The 5,001
    // closing braces balance them, so depth is the one thing wrong.
    QTest::newRow("5,000 nested groups")
        << QByteArray("{\\rtf1 ") + QByteArray(5000, '{') + "x" + QByteArray(5001, '}') << deep;
    QTest::newRow("100,000 nested groups")
        << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "x" + QByteArray(100001, '}') << deep;
    // This file is both too deep and unfinished; the depth is the reason expected, since the limit
    // is passed before the end is reached.
    QTest::newRow("20,000 groups never closed") << QByteArray("{\\rtf1 ") + QByteArray(20000, '{') << deep;
    // Two groups are open at the end, far below the depth limit, so the missing braces decide the
    // reason.
    QTest::newRow("cut short") << QByteArray("{\\rtf1 Chapter one{\\b  begins")
                               << QStringLiteral(
                                      "The file ends before its text does; it may have been cut short.");
    QTest::newRow("not RTF") << QByteArray("Dear diary,")
                             << QStringLiteral(
                                    "The file does not begin as an RTF file does; it may be damaged, or "
                                    "be of another kind.");
}

// A refused RTF file is named, and the writer told why in words of theirs.
void tst_ImportDialogService::refusedRtfSaysWhy()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, why);
    applicationOptions()->setBool(FOLSettings::ShowImportWarning, false);
    QStringList texts;
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        texts << box->text() + QLatin1Char('|') + box->informativeText();
        return QMessageBox::Ok;
    });
    QTemporaryDir folder;
    const QString path = folder.filePath("Hostile.rtf");
    QFile out(path);
    // Comparing the written size with the whole array makes sure the reader gets the full nesting
    // and not a shortened file.
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(rtf) == rtf.size());
    out.close();
    FOLProjectFolderFormat format;
    QWidget window;
    auto *model = new FOLProjectModel(folder.filePath("Novel.folia"), &format, &window);
    model->setUpProject();
    const int before = model->rowCount(model->draftFolderIndex());
    QVERIFY(!model->importFiles({path}, -1, model->draftFolderIndex()));
    // A refused file must not leave an empty item behind in the draft.
    QCOMPARE(model->rowCount(model->draftFolderIndex()), before);
    // Comparing the whole list also proves that there was exactly one box.
    QCOMPARE(texts,
             QStringList{QStringLiteral("Could Not Read the File Hostile.rtf.|Could not read the file at "
                                        "%1.\n\n%2")
                             .arg(path, why)});
}

QTEST_MAIN(tst_ImportDialogService)
#include "tst_importdialogservice.moc"
