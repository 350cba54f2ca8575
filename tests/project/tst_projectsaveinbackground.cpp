#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <csignal>
#include <sys/resource.h>

// The save Ctrl+S and the autosave make: the project file is made and
// written in the background, and the save says how it ended once it has.
class tst_ProjectSaveInBackground : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aFailedWriteInTheBackgroundIsReported_data();
    void aFailedWriteInTheBackgroundIsReported();
    void aChangeWhileWritingKeepsTheProjectModified();
    void aDocumentChangedWhileWritingIsWrittenNextTime_data();
    void aDocumentChangedWhileWritingIsWrittenNextTime();
    void aFailedDocumentWriteIsReported_data();
    void aFailedDocumentWriteIsReported();

private:
    // A project saved once, all on disk: Draft(0) > Scene(3), Research(1), Trash(2).
    std::unique_ptr<FOLProjectModel> makeProject(const QString &path);
    static QByteArray fileBytes(const QString &fileName);
    // Gives the item's document of that kind ("text" or "synopsis") the text.
    static void setDocumentText(FOLProjectModel *model, int ID, const QString &kind, const QString &text);
    static QString documentText(FOLProjectModel *model, int ID, const QString &kind);
    static QStringList hiddenEntries(const QString &folder);
    // Ctrl+S's save with a fault in place while it writes: "full" lets no
    // file grow past 2 KB, as on a disk that has filled up; "read-only"
    // takes the write permission off the folder. True once the save ended.
    bool saveInBackgroundWith(FOLProjectModel *model, QSignalSpy *finished, const QString &fault,
                              const QString &folder);

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
};

bool tst_ProjectSaveInBackground::saveInBackgroundWith(FOLProjectModel *model, QSignalSpy *finished,
                                                       const QString &fault, const QString &folder)
{
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (fault == "full") {
        struct rlimit small = old;
        small.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &small);
    } else if (fault == "read-only") {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    model->saveInBackground(true);
    const bool ended = finished->count() == 1 || finished->wait(60000);
    m_format.waitForBackgroundWrites();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return ended;
}

void tst_ProjectSaveInBackground::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_ProjectSaveInBackground::init()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 2);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
}

void tst_ProjectSaveInBackground::cleanup()
{
    QDir(m_dir.filePath("Novel.folia")).removeRecursively();
}

std::unique_ptr<FOLProjectModel> tst_ProjectSaveInBackground::makeProject(const QString &path)
{
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return model;
    model->setTitle(model->indexForIdentity(3), "Scene");
    if (!model->save())
        model.reset();
    m_format.waitForBackgroundWrites();
    return model;
}

QByteArray tst_ProjectSaveInBackground::fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void tst_ProjectSaveInBackground::setDocumentText(FOLProjectModel *model, int ID, const QString &kind,
                                                  const QString &text)
{
    const QModelIndex index = model->indexForIdentity(ID);
    if (kind == "synopsis") {
        model->setSynopsis(index, text);
        return;
    }
    FOLTextDocument *document = model->textDocument(index);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    model->releaseDocument(document);
}

QString tst_ProjectSaveInBackground::documentText(FOLProjectModel *model, int ID, const QString &kind)
{
    const QModelIndex index = model->indexForIdentity(ID);
    return kind == "synopsis" ? model->synopsisText(index) : model->plainText(index);
}

QStringList tst_ProjectSaveInBackground::hiddenEntries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
        .filter(QRegularExpression("^\\."));
}

void tst_ProjectSaveInBackground::aFailedWriteInTheBackgroundIsReported_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full") << "full";
    QTest::newRow("a folder in the project file's place") << "folder";
    QTest::newRow("read-only project folder") << "read-only";
}

// The save Ctrl+S and the autosave make leaves the project file to the
// background; when that write fails, the save says so as it ends, the
// project stays modified, and the last good project file and its copy stay.
void tst_ProjectSaveInBackground::aFailedWriteInTheBackgroundIsReported()
{
    QFETCH(QString, fault);
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    const QString projectFile = path + "/project.foliax";
    const QString copy = path + "/Files/binder.autosave";
    model->setTitle(model->indexForIdentity(3),
                    QString("A title longer than the disk can take. ").repeated(60));
    if (fault == "folder") {
        QVERIFY(QFile::remove(projectFile));
        QVERIFY(QDir().mkdir(projectFile));
    }
    const QByteArray fileBefore = fault == "folder" ? QByteArray() : fileBytes(projectFile);
    const QByteArray copyBefore = fileBytes(copy);
    QVERIFY(fault == "folder" || fileBefore.size() > 2048);

    QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
    QVERIFY(saveInBackgroundWith(model.get(), &finished, fault, path));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(model->isModified());
    const QStringList errors = model->saveErrors();
    QVERIFY2(errors.filter(projectFile).size() == 1, qPrintable(errors.join('\n')));
    if (fault != "folder")
        QCOMPARE(fileBytes(projectFile), fileBefore);
    QCOMPARE(fileBytes(copy), copyBefore);
    QVERIFY(hiddenEntries(path).isEmpty());

    // Once the fault is gone, the next save writes the project file.
    if (fault == "folder")
        QVERIFY(QDir().rmdir(projectFile));
    QVERIFY(model->save());
    QVERIFY(!model->isModified());
    QVERIFY(fileBytes(projectFile).contains("A title longer than the disk can take."));
}

// The project counts as saved only when nothing changed while its file was
// on its way to the disk: a change made meanwhile waits for the next save.
void tst_ProjectSaveInBackground::aChangeWhileWritingKeepsTheProjectModified()
{
    // No autosave in between, however long the write takes.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    const QString projectFile = path + "/project.foliax";
    model->setTitle(model->indexForIdentity(3), "Written first");
    QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
    QSignalSpy modified(model.get(), &FOLProjectModel::modifiedChanged);
    model->saveInBackground(false);
    // The outcome is taken in this thread, so the change comes before it
    // however soon the write ends.
    model->setTitle(model->indexForIdentity(3), "Written second");
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(model->isModified());
    QVERIFY(model->isAutosavePending());
    QVERIFY(modified.isEmpty());
    QVERIFY(fileBytes(projectFile).contains("Written first"));

    // The next save waits for nothing and holds the change.
    model->saveInBackground(false);
    QVERIFY(finished.count() == 2 || finished.wait(60000));
    QCOMPARE(finished.last().first().toBool(), true);
    QVERIFY(!model->isModified());
    QCOMPARE(modified.size(), 1);
    QCOMPARE(modified.first().first().toBool(), false);
    QVERIFY(fileBytes(projectFile).contains("Written second"));
    m_format.waitForBackgroundWrites();
    QByteArray copy;
    QVERIFY(FOLProjectFolderFormat::readZipFile(path + "/Files/binder.autosave", "project.foliax", &copy));
    QCOMPARE(copy, fileBytes(projectFile));
}

void tst_ProjectSaveInBackground::aDocumentChangedWhileWritingIsWrittenNextTime_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("a synopsis") << "synopsis"
                                << "3_synopsis.txt";
    QTest::newRow("a text") << "text"
                            << "3.rtf";
}

// A document's file is written in the background too: a change made while
// it is on its way keeps the project modified, and the next save writes it,
// however soon the first write ends.
void tst_ProjectSaveInBackground::aDocumentChangedWhileWritingIsWrittenNextTime()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    const QString file = path + "/Files/Docs/" + fileName;
    setDocumentText(model.get(), 3, kind, "Written first");
    QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
    QSignalSpy modified(model.get(), &FOLProjectModel::modifiedChanged);
    model->saveInBackground(false);
    setDocumentText(model.get(), 3, kind, "Written second");
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(model->isModified());
    QVERIFY(modified.isEmpty());
    QVERIFY(fileBytes(file).contains("Written first"));

    model->saveInBackground(false);
    QVERIFY(finished.count() == 2 || finished.wait(60000));
    QCOMPARE(finished.last().first().toBool(), true);
    QVERIFY(!model->isModified());
    QVERIFY(fileBytes(file).contains("Written second"));
    m_format.waitForBackgroundWrites();

    // What is on disk is what the project shows when opened again.
    model.reset();
    model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(documentText(model.get(), 3, kind), QString("Written second"));
}

void tst_ProjectSaveInBackground::aFailedDocumentWriteIsReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("fault");
    QTest::newRow("a synopsis, a folder in its file's place") << "synopsis"
                                                              << "3_synopsis.txt"
                                                              << "folder";
    QTest::newRow("a synopsis, the disk full") << "synopsis"
                                               << "3_synopsis.txt"
                                               << "full";
    QTest::newRow("a text, a read-only Docs folder") << "text"
                                                     << "3.rtf"
                                                     << "read-only";
}

// When a document's file cannot be written in the background, the save
// says so as it ends, the project stays modified, the old file stays, and
// the document keeps its text in memory until a later save gets it out.
void tst_ProjectSaveInBackground::aFailedDocumentWriteIsReported()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QString, fault);
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    const QString path = m_dir.filePath("Novel.folia");
    auto model = makeProject(path);
    QVERIFY(model);
    const QString docs = path + "/Files/Docs";
    const QString file = docs + "/" + fileName;
    setDocumentText(model.get(), 3, kind, "The old text");
    QVERIFY(model->save());
    QVERIFY(!model->isModified());
    const QByteArray before = fileBytes(file);
    QVERIFY(before.contains("The old text"));
    const QString text = QString("A text longer than the disk can take. ").repeated(80);
    setDocumentText(model.get(), 3, kind, text);
    if (fault == "folder") {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
    }

    QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
    QVERIFY(saveInBackgroundWith(model.get(), &finished, fault, docs));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(model->isModified());
    const QStringList errors = model->saveErrors();
    QVERIFY2(errors.filter(file).size() == 1, qPrintable(errors.join('\n')));
    if (fault == "folder")
        QVERIFY(QFileInfo(file).isDir());
    else
        QCOMPARE(fileBytes(file), before);
    QVERIFY(hiddenEntries(docs).isEmpty());
    QCOMPARE(documentText(model.get(), 3, kind), text);

    // Once the fault is gone, the next save writes the text.
    if (fault == "folder")
        QVERIFY(QDir().rmdir(file));
    QVERIFY(model->save());
    QVERIFY(!model->isModified());
    QVERIFY(fileBytes(file).contains("A text longer than the disk can take."));
}

QTEST_MAIN(tst_ProjectSaveInBackground)
#include "tst_projectsaveinbackground.moc"
