#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folsavejournal.h"
#include "foltextdocument.h"
#include "saveleftovers.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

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

private:
    // Draft(0) > Scene(3) holding the text, saved; the model is closed.
    bool makeProject(const QString &path, const QString &sceneText);
    // The scene's text goes into a new item after it, titled so; the scene
    // gets the new text.
    static void moveSceneText(FOLProjectModel *model, const QString &title, const QString &newText);
    // Every Draft text, in binder order.
    static QStringList draftTexts(FOLProjectModel *model);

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

void tst_ProjectSaveWhole::moveSceneText(FOLProjectModel *model, const QString &title, const QString &newText)
{
    const QModelIndex draft = model->draftFolderIndex();
    const QModelIndex scene = model->indexForIdentity(3);
    QVERIFY(model->insertRows(scene.row() + 1, 1, draft));
    const QModelIndex moved = model->index(scene.row() + 1, 0, draft);
    model->setTitle(moved, title);
    FOLTextDocument *source = model->textDocument(scene);
    FOLTextDocument *target = model->textDocument(moved);
    QTextCursor(target).insertText(source->toPlainText());
    QTextCursor cursor(source);
    cursor.select(QTextCursor::Document);
    cursor.insertText(newText);
    model->releaseDocument(target);
    model->releaseDocument(source);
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
        moveSceneText(model.get(),
                      documentFails ? "Moved" : QString("A title longer than the disk takes. ").repeated(80),
                      "Sentence 1.");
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
    const QString newer = m_dir.filePath("Newer.folia");
    QVERIFY(makeProject(path, "Sentence 0."));
    QVERIFY(QDir().mkpath(newer));
    QVERIFY(copyDirectoryRecursively(path, newer));
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(newer, QString(), nullptr));
        QVERIFY(model);
        moveSceneText(model.get(), "Moved", "Sentence 1.");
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

QTEST_MAIN(tst_ProjectSaveWhole)
#include "tst_projectsavewhole.moc"
