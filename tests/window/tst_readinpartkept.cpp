#include "earlierprojects.h"
#include "folboxrecorder.h"
#include "foldocument.h"
#include "foldocumentrecords.h"
#include "folfilebytes.h"
#include "folmissingdocuments.h"
#include "folpostedevents.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

// A scene whose file was cut short (half its bytes, as a copy broken off
// leaves it, or another program's plain text cut inside a letter) is one
// case through every save and reopen: the editor shows what could be read,
// editable, under the mark that names its file and the copy kept of it; the kept copy is on disk as the file
// was found, and no further copy is made of the same cut file; a compile and a backup name the scene as taken
// in part; and the project's records never vouch for the cut bytes. So after a save, an autosave, the scene
// let go and shown again, a quit and a new start, and in the copy Save As makes. In both programs.
class tst_ReadInPartKept : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void sameAfterEverySave_data();
    void sameAfterEverySave();
    void projectNoteSameAfterEverySave_data();
    void projectNoteSameAfterEverySave();

private:
    QTemporaryDir m_dir;
    QStringList m_boxes; // the title, a line feed and the text of each box shown
};

namespace {

// A project open in a window's text view.
struct Session
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model;
    std::unique_ptr<FOLProjectProxyModel> proxy;
    std::unique_ptr<FOLDocument> view;

    bool open(const QString &path)
    {
        model.reset(format.openProjectFolder(path, QString(), nullptr));
        if (!model)
            return false;
        proxy = std::make_unique<FOLProjectProxyModel>();
        proxy->setSourceModel(model.get());
        view = std::make_unique<FOLDocument>();
        view->resize(600, 400);
        view->setModel(proxy.get());
        view->setProjectModel(model.get());
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }
    void show(int ID)
    {
        view->setComposite(false);
        proxy->setSourceRoot(QPersistentModelIndex(model->indexForIdentity(ID)));
        FOLPostedEvents::settle();
    }
    // Quit: the window goes, and the model saves what it holds.
    void close()
    {
        view.reset();
        proxy.reset();
        model.reset();
        format.waitForBackgroundWrites();
        FOLPostedEvents::settle();
    }
};

} // namespace

void tst_ReadInPartKept::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLBoxRecorder::install(&m_boxes);
}

void tst_ReadInPartKept::cleanup()
{
    useEarlierProjects(false);
    m_boxes.clear();
}

void tst_ReadInPartKept::sameAfterEverySave_data()
{
    QTest::addColumn<bool>("earlier");
    // How the scene's file was cut: half its bytes, or a file of plain text
    // (another program's) cut inside its last letter.
    QTest::addColumn<bool>("plainText");
    QTest::addColumn<QString>("steps");
    // "cut": the scene's file is still the one cut short; "saved": the
    // writer typed into what could be read and that text was saved in the
    // file's place; "typed": typed into, not saved yet.
    QTest::addColumn<QString>("state");

    const struct
    {
        const char *steps;
        const char *state;
    } sequences[] = {
        {"show", "cut"},
        {"show, save", "cut"},
        {"show, save, save", "cut"},
        {"show, autosave", "cut"},
        {"show, let go, save, show", "cut"},
        {"show, let go, autosave, show", "cut"},
        {"show, quit, reopen, show", "cut"},
        {"show, save, quit, reopen, show", "cut"},
        {"show, quit, reopen, show, save, quit, reopen, show", "cut"},
        {"show, save as, show", "cut"},
        {"show, let go, save as, show", "cut"},
        {"show, save as, save, show", "cut"},
        {"show, save as, quit, open copy, show", "cut"},
        {"compile, show", "cut"},
        {"compile, save, show", "cut"},
        {"compile, quit, reopen, show", "cut"},
        {"backup, show", "cut"},
        {"show, backup, save, show", "cut"},
        {"show, type", "typed"},
        {"show, type, backup", "typed"},
        {"show, type, save", "saved"},
        {"show, type, save, save", "saved"},
        {"show, type, autosave", "saved"},
        {"show, type, let go, save, show", "saved"},
        {"show, type, save, let go, save, show", "saved"},
        {"show, type, save, quit, reopen, show", "saved"},
        {"show, type, quit, reopen, show", "saved"},
        {"show, type, save as", "saved"},
        {"show, type, save as, quit, open copy, show", "saved"},
        {"show, type, save as, quit, reopen, show", "cut"},
        {"show, save as, quit, reopen, show", "cut"},
        {"show, backup, quit, open backup, show", "cut"},
        {"show, type, backup, quit, open backup, show", "saved"},
        {"show, type, backup, quit, reopen, show", "saved"},
        {"show, save as, type, save", "saved"},
        {"compile, type, save, show", "saved"},
    };
    for (const bool earlier : {false, true}) {
        for (const bool plainText : {false, true}) {
            for (const auto &sequence : sequences)
                QTest::addRow("%s, %s: %s", earlier ? "earlier build" : "main program",
                              plainText ? "plain text cut inside a letter" : "rich text cut short",
                              sequence.steps)
                    << earlier << plainText << sequence.steps << sequence.state;
        }
    }
}

void tst_ReadInPartKept::sameAfterEverySave()
{
    QFETCH(bool, earlier);
    QFETCH(bool, plainText);
    QFETCH(QString, steps);
    QFETCH(QString, state);

    useEarlierProjects(earlier);
    static int projects = 0;
    const QString path = m_dir.filePath(QStringLiteral("Novel-%1.folia").arg(++projects));
    const QString copy = m_dir.filePath(QStringLiteral("Novel-%1 copy.folia").arg(projects));
    // Draft > Landing, Crossing (cut short), Harbour.
    const QStringList titles{QStringLiteral("Landing"), QStringLiteral("Crossing"),
                             QStringLiteral("Harbour")};
    QList<int> IDs;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, titles.size() - 1, draft));
        for (int i = 0; i < titles.size(); ++i) {
            const QModelIndex scene = model->index(i, 0, draft);
            model->setTitle(scene, titles.at(i));
            IDs << model->identity(scene);
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(
                QStringLiteral("The ferry left at dawn with the mail. ").repeated(30));
            model->releaseDocument(text);
        }
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    const int crossing = IDs.at(1);
    const QString name = documentFileName(crossing, FOLTextDocument::MainText);
    const QString original = docsPathOf(path).filePath(name);
    // Plain text is cut after the first byte of its last "é".
    const QByteArray cut =
        plainText ? QByteArray("The ferry left at dawn with the mail, caf\xc3\xa9 and cr\xc3\xa8me. ")
                            .repeated(30) +
                        "Caf\xc3"
                  : FOLFileBytes::read(original).left(FOLFileBytes::read(original).size() / 2);
    QVERIFY(cut.contains("ferry"));
    QVERIFY(FOLFileBytes::write(original, cut));
    m_boxes.clear();

    Session session;
    QVERIFY(session.open(path));
    const QString backup = m_dir.filePath(QStringLiteral("Novel-%1 backup.folia").arg(projects));
    QStringList backupTold;
    for (const QString &step : steps.split(QStringLiteral(", "))) {
        const QString at = step + QStringLiteral(" in ") + steps;
        if (step == QLatin1String("show")) {
            session.show(crossing);
        } else if (step == QLatin1String("type")) {
            FOLTextDocument *text = session.model->textDocument(session.model->indexForIdentity(crossing));
            QTextCursor(text).insertText(QStringLiteral("Grey "));
            session.model->releaseDocument(text);
        } else if (step == QLatin1String("let go")) {
            session.show(IDs.at(2));
        } else if (step == QLatin1String("save")) {
            // As Ctrl+S saves: the files reach the disk in the background.
            QSignalSpy finished(session.model.get(), &FOLProjectModel::saveFinished);
            session.model->finishBackgroundSave();
            session.model->saveInBackground(true);
            QTRY_VERIFY2(!finished.isEmpty(), qPrintable(at));
            QVERIFY2(finished.first().first().toBool(), qPrintable(session.model->saveErrors().join('\n')));
            FOLPostedEvents::settle();
        } else if (step == QLatin1String("autosave")) {
            // A word typed in another scene: the autosave writes it.
            FOLTextDocument *text = session.model->textDocument(session.model->indexForIdentity(IDs.at(0)));
            QTextCursor(text).insertText(QStringLiteral("Grey "));
            session.model->releaseDocument(text);
            QVERIFY(session.model->isModified());
            QTRY_VERIFY2(!session.model->isModified(), qPrintable(at));
            session.format.waitForBackgroundWrites();
            FOLPostedEvents::settle();
        } else if (step == QLatin1String("quit")) {
            session.close();
        } else if (step == QLatin1String("reopen")) {
            QVERIFY2(session.open(path), qPrintable(at));
        } else if (step == QLatin1String("open copy")) {
            QVERIFY2(session.open(copy), qPrintable(at));
        } else if (step == QLatin1String("open backup")) {
            QVERIFY2(session.open(backup), qPrintable(at));
        } else if (step == QLatin1String("save as")) {
            QVERIFY2(session.model->saveAs(copy), qPrintable(session.model->saveErrors().join('\n')));
            session.format.waitForBackgroundWrites();
            FOLPostedEvents::settle();
        } else if (step == QLatin1String("compile")) {
            // As the compile reads the draft: quietly, the scene taken cut
            // named in its question.
            FOLMissingDocuments missing;
            {
                const FOLProjectModel::QuietReading quiet(session.model.get());
                for (const int ID : IDs) {
                    FOLTextDocument *text = session.model->textDocument(session.model->indexForIdentity(ID));
                    missing.leavesOut(text);
                    session.model->releaseDocument(text);
                }
            }
            QCOMPARE(missing.cutCount(), 1);
            QVERIFY(!missing.askToGoOn(nullptr, QStringLiteral("Documents Could Not Be Read"),
                                       QStringLiteral("Left out."), QStringLiteral("Compile Without Them"),
                                       QStringLiteral("Taken cut."), QStringLiteral("Compile What Was Read"),
                                       QStringLiteral("Both.")));
            FOLPostedEvents::settle();
        } else if (step == QLatin1String("backup")) {
            QVERIFY2(session.model->save(backup), qPrintable(session.model->saveErrors().join('\n')));
            session.format.waitForBackgroundWrites();
            backupTold = session.model->filesReadInPartParagraphs(true);
            FOLPostedEvents::settle();
        } else {
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
    }

    FOLProjectModel *model = session.model.get();
    const QString fileName = docsPathOf(model->path()).filePath(name);
    const QString kept = fileName + QStringLiteral(".damaged");
    const QString shownFile = QDir::toNativeSeparators(fileName);
    const QString shownKept = QDir::toNativeSeparators(kept);

    const bool cutStill = state != QLatin1String("saved");

    // The editor: the scene, to be edited; under the mark while what it
    // shows is what could be read of the cut file.
    const FOLTextEdit *editor = session.view->textEditor();
    const auto *document = qobject_cast<const FOLTextDocument *>(editor->document());
    QVERIFY(document && document->item() && document->item()->ID == crossing);
    QVERIFY(document->toPlainText().contains(QStringLiteral("The ferry left")));
    QVERIFY(!editor->isReadOnly());
    const auto *mark = session.view->findChild<QLabel *>(QStringLiteral("readInPartNotice"));
    QVERIFY(mark);
    if (cutStill) {
        QVERIFY2(!mark->isHidden(), qPrintable(steps));
        QVERIFY2(mark->text().contains(QStringLiteral("could not be read whole")) &&
                     mark->text().contains(shownFile) && mark->text().contains(shownKept),
                 qPrintable(mark->text()));
    } else {
        // Views hear of it with the next batch of changes.
        QTRY_VERIFY2(mark->isHidden(), qPrintable(mark->text()));
    }
    // So does the footer, whose counts say whether they are of a text read
    // in part.
    const QLabel *footer = session.view->statisticsLabel();
    QVERIFY(footer);
    QTRY_VERIFY2(footer->text().contains(QStringLiteral("read in part")) == cutStill,
                 qPrintable(footer->text()));

    // The file as it was found, kept once beside the file: still cut, or
    // the writer's text saved in its place.
    if (cutStill)
        QCOMPARE(FOLFileBytes::read(fileName), cut);
    else
        QVERIFY(FOLFileBytes::read(fileName).contains("Grey"));
    QCOMPARE(FOLFileBytes::read(kept), cut);
    for (const QString &folder : {path, copy, backup}) {
        const QStringList copies =
            QDir(docsPathOf(folder).path()).entryList({name + QStringLiteral(".*.damaged")}, QDir::Files);
        QVERIFY2(copies.isEmpty(), qPrintable(folder + ": " + copies.join(", ")));
    }

    // A compile takes it in part and says so, naming the file and the copy
    // kept of it; the writer's saved text it takes as it is.
    FOLMissingDocuments missing;
    {
        const FOLProjectModel::QuietReading quiet(model);
        FOLTextDocument *text = model->textDocument(model->indexForIdentity(crossing));
        missing.leavesOut(text);
        model->releaseDocument(text);
    }
    QCOMPARE(missing.cutCount(), cutStill ? 1 : 0);
    if (cutStill)
        QVERIFY2(missing.text().contains(shownFile) && missing.text().contains(shownKept),
                 qPrintable(missing.text()));

    // A backup holds the cut file as it stands, and says so; the writer's
    // text (saved, or typed and written into the backup) it holds whole.
    // Either way it names the copy kept of the file.
    if (!steps.endsWith(QLatin1String("backup"))) {
        QVERIFY(model->save(backup + QStringLiteral("-last")));
        session.format.waitForBackgroundWrites();
        backupTold = model->filesReadInPartParagraphs(true);
        FOLPostedEvents::settle();
    }
    const QString told = backupTold.join(QStringLiteral("\n\n"));
    QVERIFY2(told.contains(shownKept), qPrintable(told));
    const QString asItStands =
        QStringLiteral("could be read only in part, and is in the backup as it stands");
    QVERIFY2(told.contains(asItStands) == (state == QLatin1String("cut")), qPrintable(told));
    if (state == QLatin1String("cut"))
        QVERIFY2(told.contains(shownFile + QStringLiteral(", of \"Crossing\"")), qPrintable(told));

    // Nor do the records vouch for the cut bytes: the next open tells it
    // again. The writer's saved text they may vouch for.
    QCOMPARE(model->filesNotReadWhole().contains(name), cutStill);
    const QString folder = model->path();
    session.close();
    QVERIFY2(!FOLDocumentRecords::vouchesForBytes(folder, name) ||
                 FOLDocumentRecords::differsFromRecords(folder, name, cut),
             qPrintable(steps));
}

void tst_ReadInPartKept::projectNoteSameAfterEverySave_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("cutStill"); // else the writer's edit was saved in the file's place

    const struct
    {
        const char *steps;
        bool cutStill;
    } sequences[] = {
        {"open", true},
        {"save", true},
        {"quit, reopen", true},
        {"save as", true},
        {"type", true},
        {"type, save", false},
        {"type, save, save", false},
        {"type, save, quit, reopen", false},
        {"type, quit, reopen", false},
        {"type, save as", false},
    };
    for (const bool earlier : {false, true}) {
        for (const auto &sequence : sequences)
            QTest::addRow("%s: %s", earlier ? "earlier build" : "main program", sequence.steps)
                << earlier << sequence.steps << sequence.cutStill;
    }
}

// A project note cut short is one case with the scenes': marked, and named
// as read in part by a backup, until the writer's edit is saved in its
// file's place; then it is the note it is, as after a new start, and the
// copy kept of its file stays as it was.
void tst_ReadInPartKept::projectNoteSameAfterEverySave()
{
    QFETCH(bool, earlier);
    QFETCH(QString, steps);
    QFETCH(bool, cutStill);

    useEarlierProjects(earlier);
    static int projects = 0;
    const QString path = m_dir.filePath(QStringLiteral("Noted-%1.folia").arg(++projects));
    const QString copy = m_dir.filePath(QStringLiteral("Noted-%1 copy.folia").arg(projects));
    int ID = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        ID = model->addProjectNote(QStringLiteral("Plot"));
        QTextCursor(model->projectNote(ID))
            .insertText(QStringLiteral("The storm comes in chapter three, then the flood. ").repeated(20));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    const QString relative = QStringLiteral("/Files/ProjectNotes/Note-%1.rtf").arg(ID);
    const QByteArray stored = FOLFileBytes::read(path + relative);
    const QByteArray cut = stored.left(stored.size() / 2);
    QVERIFY(cut.contains("storm"));
    QVERIFY(FOLFileBytes::write(path + relative, cut));

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLPostedEvents::settle();
    for (const QString &step : steps.split(QStringLiteral(", "))) {
        const QString at = step + QStringLiteral(" in ") + steps;
        if (step == QLatin1String("open")) {
        } else if (step == QLatin1String("type")) {
            QTextCursor(model->projectNote(ID)).insertText(QStringLiteral("Grey "));
        } else if (step == QLatin1String("save")) {
            QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
            model->finishBackgroundSave();
            model->saveInBackground(true);
            QTRY_VERIFY2(!finished.isEmpty(), qPrintable(at));
            QVERIFY2(finished.first().first().toBool(), qPrintable(model->saveErrors().join('\n')));
            FOLPostedEvents::settle();
        } else if (step == QLatin1String("quit")) {
            model.reset();
            format.waitForBackgroundWrites();
            FOLPostedEvents::settle();
        } else if (step == QLatin1String("reopen")) {
            model.reset(format.openProjectFolder(path, QString(), nullptr));
            QVERIFY2(model, qPrintable(at));
            FOLPostedEvents::settle();
        } else if (step == QLatin1String("save as")) {
            QVERIFY2(model->saveAs(copy), qPrintable(model->saveErrors().join('\n')));
            format.waitForBackgroundWrites();
            FOLPostedEvents::settle();
        } else {
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
    }

    const QTextDocument *note = model->projectNote(ID);
    QVERIFY(note);
    QVERIFY(note->toPlainText().contains(QStringLiteral("The storm comes")));
    const QString fileName = model->path() + relative;
    const QString kept = fileName + QStringLiteral(".damaged");
    // Marked, naming its file and the copy kept of it, while it is what
    // could be read of the cut file.
    const QString mark = FOLProjectModel::partialReadText(note);
    QCOMPARE(!mark.isEmpty(), cutStill);
    QCOMPARE(FOLProjectModel::readInPart(note), cutStill);
    if (cutStill)
        QVERIFY2(mark.contains(QDir::toNativeSeparators(fileName)) &&
                     mark.contains(QDir::toNativeSeparators(kept)),
                 qPrintable(mark));
    if (cutStill && !steps.contains(QLatin1String("type")))
        QCOMPARE(FOLFileBytes::read(fileName), cut);
    if (!cutStill)
        QVERIFY(FOLFileBytes::read(fileName).contains("Grey"));
    QCOMPARE(FOLFileBytes::read(kept), cut);
    QVERIFY(QDir(QFileInfo(fileName).absolutePath())
                .entryList({QFileInfo(fileName).fileName() + QStringLiteral(".*.damaged")}, QDir::Files)
                .isEmpty());

    // A backup names the file as read in part only while it holds it as it
    // stands: an edit goes into it whole. Either way the copy kept is named.
    QVERIFY(model->save(m_dir.filePath(QStringLiteral("Noted-%1 backup.folia").arg(projects))));
    format.waitForBackgroundWrites();
    const QString told = model->filesReadInPartParagraphs(true).join(QStringLiteral("\n\n"));
    FOLPostedEvents::settle();
    QVERIFY2(told.contains(QDir::toNativeSeparators(kept)), qPrintable(told));
    const bool asItStands =
        told.contains(QStringLiteral("could be read only in part, and is in the backup as it stands"));
    QVERIFY2(asItStands == (cutStill && !steps.contains(QLatin1String("type"))), qPrintable(told));
}

QTEST_MAIN(tst_ReadInPartKept)
#include "tst_readinpartkept.moc"
