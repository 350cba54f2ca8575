#include "earlierprojects.h"
#include "folboxrecorder.h"
#include "folfilebytes.h"
#include "folpostedevents.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

// A document whose file is cut short, read first by a reader that shows no
// text (the search index filling its rows as the project opens reads the
// text, the notes and the synopsis of each item), is told at that reading:
// the file is kept aside and the writer hears of it once, in the words a
// view's first reading uses; the view that shows it later brings no second
// box. In both programs.
class tst_BackgroundReadTold : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void toldAtTheFirstReading_data();
    void toldAtTheFirstReading();

private:
    QTemporaryDir m_dir;
    QStringList m_boxes; // the title, a line feed and the text of each box shown
};

void tst_BackgroundReadTold::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLBoxRecorder::install(&m_boxes);
}

void tst_BackgroundReadTold::cleanup()
{
    useEarlierProjects(false);
    m_boxes.clear();
}

void tst_BackgroundReadTold::toldAtTheFirstReading_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("told");

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, notes cut short", program)
            << earlier << int(FOLTextDocument::Notes)
            << QStringLiteral("The notes of \"Crossing\" could not be read whole:");
        QTest::addRow("%s, synopsis cut short", program)
            << earlier << int(FOLTextDocument::Synopsis)
            << QStringLiteral("The synopsis of \"Crossing\" could not be read whole:");
    }
}

void tst_BackgroundReadTold::toldAtTheFirstReading()
{
    QFETCH(bool, earlier);
    QFETCH(int, kind);
    QFETCH(QString, told);

    useEarlierProjects(earlier);
    static int projects = 0;
    const QString path = m_dir.filePath(QStringLiteral("Novel-%1.folia").arg(++projects));
    int ID = 0;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        const QModelIndex scene = model->index(0, 0, draft);
        QVERIFY(scene.isValid());
        model->setTitle(scene, QStringLiteral("Crossing"));
        ID = model->identity(scene);
        const QString words = QStringLiteral("The ferry left at dawn with the mail. ").repeated(20);
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(words);
        model->releaseDocument(text);
        FOLTextDocument *notes = model->notesDocument(scene);
        QTextCursor(notes).insertText(words);
        model->releaseDocument(notes);
        model->setSynopsis(scene, words);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
        FOLPostedEvents::settle();
    }
    const QString fileName = docsPathOf(path).filePath(documentFileName(ID, kind));
    const QByteArray stored = FOLFileBytes::read(fileName);
    QVERIFY2(stored.size() > 100, qPrintable(fileName));
    QVERIFY(FOLFileBytes::write(fileName, stored.left(stored.size() / 2)));
    m_boxes.clear();

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(ID);
    QVERIFY(scene.isValid());

    // The search index reads all three of the item as the project opens
    // (here, or at once below, whichever comes first); no view shows them.
    const QString read = kind == FOLTextDocument::Notes      ? model->notesText(scene)
                         : kind == FOLTextDocument::MainText ? model->plainText(scene)
                                                             : model->synopsisText(scene);
    model->plainText(scene);
    model->notesText(scene);
    model->synopsisText(scene);
    QVERIFY(!read.isEmpty());
    QVERIFY2(QFileInfo::exists(fileName + QStringLiteral(".damaged")), qPrintable(fileName));
    FOLPostedEvents::settle();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().startsWith(QStringLiteral("Document Read in Part\n")),
             qPrintable(m_boxes.first()));
    QVERIFY2(m_boxes.first().contains(told), qPrintable(m_boxes.first()));
    QVERIFY2(m_boxes.first().contains(QDir::toNativeSeparators(fileName + QStringLiteral(".damaged"))),
             qPrintable(m_boxes.first()));

    // The views that show it later, and the reader again: no second box.
    if (kind == FOLTextDocument::Notes) {
        FOLTextDocument *notes = model->notesDocument(scene);
        QVERIFY(notes);
        QVERIFY(!FOLProjectModel::readInPartMark(notes).isEmpty());
        model->releaseDocument(notes);
    } else if (kind == FOLTextDocument::MainText) {
        FOLTextDocument *text = model->textDocument(scene);
        QVERIFY(text);
        QVERIFY(!FOLProjectModel::readInPartMark(text).isEmpty());
        model->releaseDocument(text);
    } else {
        QVERIFY(!model->shownSynopsisText(scene).isEmpty());
    }
    model->plainText(scene);
    model->notesText(scene);
    model->synopsisText(scene);
    FOLPostedEvents::settle();
    QCOMPARE(m_boxes.size(), 1);
}

QTEST_MAIN(tst_BackgroundReadTold)
#include "tst_backgroundreadtold.moc"
