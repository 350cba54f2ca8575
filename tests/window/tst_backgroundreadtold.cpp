#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "foleditorpane.h"
#include "folfilebytes.h"
#include "folmessagebox.h"
#include "folpostedevents.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "folwindowactionsets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

// A document whose file could not be read as it was saved (cut short with
// some of it readable, cut so short that nothing of it is, of another kind
// than text, gone, or not to be read by this account) is told at its first
// reading as the project opens, whichever reader that is: the search index
// filling its rows (it reads the text, the notes and the synopsis of each
// item), the editor that shows the scene again, or the outliner or the
// corkboard that shows the folder it is in. The file read in part is kept
// aside then, and the writer hears of it once; the readers after that bring
// no second box, and what shows the document still says what became of it.
// A project note is read as the project opens, whatever shows. In both
// programs.
class tst_BackgroundReadTold : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void toldAtTheFirstReading_data();
    void toldAtTheFirstReading();

private:
    FOLWindowActionSets m_actionSets;
    QTemporaryDir m_dir;
    QStringList m_boxes; // the title, a line feed and the text of each box shown
};

void tst_BackgroundReadTold::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The panes' views take their actions from the project, as in a window.
    FOLActionSetService::install(&m_actionSets);
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + box->informativeText();
        return QMessageBox::Cancel;
    });
}

void tst_BackgroundReadTold::cleanupTestCase()
{
    FOLActionSetService::install(nullptr);
}

void tst_BackgroundReadTold::cleanup()
{
    useEarlierProjects(false);
    m_boxes.clear();
}

void tst_BackgroundReadTold::toldAtTheFirstReading_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("first");

    for (const bool earlier : {false, true}) {
        for (const char *file : {"text", "notes", "synopsis", "project note"}) {
            for (const char *damage : {"cut short", "cut to nothing", "not text", "gone", "unreadable"}) {
                for (const char *first : {"search index", "editor", "outliner", "corkboard"}) {
                    QTest::addRow("%s, %s %s, first %s", earlier ? "earlier build" : "main program", file,
                                  damage, first)
                        << earlier << file << damage << first;
                }
            }
        }
    }
}

void tst_BackgroundReadTold::toldAtTheFirstReading()
{
    QFETCH(bool, earlier);
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QString, first);

    useEarlierProjects(earlier);
    static int projects = 0;
    const QString path = m_dir.filePath(QStringLiteral("Novel-%1.folia").arg(++projects));
    // Draft > Landing, Crossing (whose file is damaged); a project note.
    int ID = 0;
    int note = 0;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const QStringList titles{QStringLiteral("Landing"), QStringLiteral("Crossing")};
        for (int row = 0; row < titles.size(); ++row) {
            const QModelIndex scene = model->index(row, 0, draft);
            model->setTitle(scene, titles.at(row));
            ID = model->identity(scene);
            const QString words = QStringLiteral("The ferry left at dawn with the mail for %1. ")
                                      .arg(titles.at(row))
                                      .repeated(20);
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(words);
            model->releaseDocument(text);
            FOLTextDocument *notes = model->notesDocument(scene);
            QTextCursor(notes).insertText(words);
            model->releaseDocument(notes);
            model->setSynopsis(scene, words);
        }
        note = model->addProjectNote(QStringLiteral("Harbour"));
        QTextCursor(model->projectNote(note))
            .insertText(QStringLiteral("The harbour master keeps the tide tables. ").repeated(20));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
        FOLPostedEvents::settle();
    }
    const QString fileName =
        file == QLatin1String("project note")
            ? QFileInfo(filesEntryPath(path, QStringLiteral("ProjectNotes/") + projectNoteFileName(note)))
                  .absoluteFilePath()
            : docsPathOf(path).filePath(
                  documentFileName(ID, file == QLatin1String("text")    ? FOLTextDocument::MainText
                                       : file == QLatin1String("notes") ? FOLTextDocument::Notes
                                                                        : FOLTextDocument::Synopsis));
    const QByteArray stored = FOLFileBytes::read(fileName);
    QVERIFY2(stored.size() > 100, qPrintable(fileName));
    const auto readable =
        qScopeGuard([fileName] { QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner); });
    const bool someRead = damage == QLatin1String("cut short");
    if (someRead) {
        QVERIFY(FOLFileBytes::write(fileName, stored.left(stored.size() / 2)));
    } else if (damage == QLatin1String("cut to nothing")) {
        // Rich text cut inside its header; the synopsis before its first letter.
        QVERIFY(FOLFileBytes::write(fileName, stored.left(file == QLatin1String("synopsis") ? 0 : 12)));
    } else if (damage == QLatin1String("not text")) {
        QVERIFY(FOLFileBytes::write(fileName, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    } else if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(fileName));
    } else {
        QVERIFY(QFile::setPermissions(fileName, QFileDevice::Permissions()));
    }
    m_boxes.clear();

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(ID);
    QVERIFY(scene.isValid());
    QVERIFY(model->searchIndex());
    FOLEditorPane pane(true);
    pane.setProjectModel(model.get());
    pane.resize(900, 600);
    const auto showDraft = [&](FOLEditorPane::ViewMode mode) {
        pane.setSource({QPersistentModelIndex(model->draftFolderIndex())});
        return pane.setViewMode(mode);
    };

    // The first reading, as the project opens.
    if (first == QLatin1String("search index")) {
        // Filling its rows reads every document that changed since it saved them.
        model->searchIndex()->staleProperties();
    } else {
        if (first == QLatin1String("editor"))
            pane.setSource({QPersistentModelIndex(scene)});
        else
            QVERIFY(showDraft(first == QLatin1String("outliner") ? FOLEditorPane::OutlineMode
                                                                 : FOLEditorPane::CorkboardMode));
        // Drawn at once: the index waits for the event loop to fill its rows.
        pane.grab();
        QVERIFY(model->searchIndex()->isLoading());
    }
    FOLPostedEvents::settle();
    // The rest of what reads as the project opens.
    model->searchIndex()->staleProperties();
    FOLPostedEvents::settle();

    const QString which = file == QLatin1String("project note")
                              ? QStringLiteral("The project note \"Harbour\"")
                          : file == QLatin1String("text")  ? QStringLiteral("The text of \"Crossing\"")
                          : file == QLatin1String("notes") ? QStringLiteral("The notes of \"Crossing\"")
                                                           : QStringLiteral("The synopsis of \"Crossing\"");
    QVERIFY2(m_boxes.size() == 1, qPrintable(m_boxes.join(QStringLiteral("\n--\n"))));
    QVERIFY2(m_boxes.first().contains(which), qPrintable(m_boxes.first()));
    QVERIFY2(m_boxes.first().contains(QDir::toNativeSeparators(fileName)), qPrintable(m_boxes.first()));
    if (someRead) {
        // Kept aside as it was found, before anything could replace it.
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("Document Read in Part\n")),
                 qPrintable(m_boxes.first()));
        QVERIFY2(m_boxes.first().contains(which + QStringLiteral(" could not be read whole:")),
                 qPrintable(m_boxes.first()));
        QVERIFY2(m_boxes.first().contains(QDir::toNativeSeparators(fileName + QStringLiteral(".damaged"))),
                 qPrintable(m_boxes.first()));
        QCOMPARE(FOLFileBytes::read(fileName + QStringLiteral(".damaged")), stored.left(stored.size() / 2));
    }

    // The readers after it: the scene in the editor, the folder in the
    // outliner and on the corkboard, the notes and the synopsis, the index
    // again. No second box; what shows the document says what became of it.
    pane.setSource({QPersistentModelIndex(scene)});
    pane.grab();
    QVERIFY(showDraft(FOLEditorPane::OutlineMode));
    pane.grab();
    QVERIFY(showDraft(FOLEditorPane::CorkboardMode));
    pane.grab();
    FOLTextDocument *notes = model->notesDocument(scene);
    QVERIFY(notes);
    const QString synopsis = model->shownSynopsisText(scene);
    model->plainText(scene);
    model->notesText(scene);
    model->synopsisText(scene);
    FOLPostedEvents::settle();
    QVERIFY2(m_boxes.size() == 1, qPrintable(m_boxes.join(QStringLiteral("\n--\n"))));

    const QTextDocument *document = nullptr;
    FOLTextDocument *text = model->textDocument(scene);
    if (file == QLatin1String("text"))
        document = text;
    else if (file == QLatin1String("notes"))
        document = notes;
    else if (file == QLatin1String("project note"))
        document = model->projectNote(note);
    if (document) {
        const QString said = someRead ? FOLProjectModel::readInPartMark(document)
                                      : FOLProjectModel::unreadableDocumentText(document);
        QVERIFY2(!said.isEmpty(), qPrintable(document->toPlainText().left(80)));
    } else {
        QVERIFY2(synopsis.contains(someRead ? QStringLiteral("Read only in part")
                                            : QStringLiteral("cannot be edited")),
                 qPrintable(synopsis));
    }
    model->releaseDocument(text);
    model->releaseDocument(notes);
    pane.prepareToClose();
    FOLPostedEvents::settle();
    QCOMPARE(m_boxes.size(), 1);
}

QTEST_MAIN(tst_BackgroundReadTold)
#include "tst_backgroundreadtold.moc"
