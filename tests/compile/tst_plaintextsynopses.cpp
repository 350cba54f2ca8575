#include "compileproject.h"
#include "earlierprojects.h"
#include "folmessagebox.h"
#include "folprojectlayout.h"
#include "plaintextfiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

// Plain text files another program wrote, read as the lines they hold: a
// text file imported into the binder, and a synopsis file edited by a text
// editor. Lines end in LF, CRLF or CR, most often with one after the last
// line too, which ends that line and starts no empty one; CRLF is one line
// end. Empty lines inside the text, or a second line end after it, are
// the writer's and stay. A synopsis the program wrote itself, which has no
// line end after its last line, reads back as it was written, an empty
// last line too, and the next save writes the same bytes. In both programs.
class tst_PlainTextSynopses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readAsTheLinesItHolds_data();
    void readAsTheLinesItHolds();

private:
    void makeProject();
    std::unique_ptr<FOLProjectModel> openProject();
    QStringList imported(const QByteArray &bytes);
    QStringList synopsisRead(const QByteArray &bytes, bool loaded);
    QStringList synopsisSavedAndReadBack(const QStringList &paragraphs);

    std::unique_ptr<CompileProject> m_project;
    QTemporaryDir m_out;
};

using namespace PlainTextFiles;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("no file");
}

} // namespace

void tst_PlainTextSynopses::init()
{
    QFETCH(QString, program);
    useEarlierProjects(program == QLatin1String("earlier build"));
    QVERIFY(m_out.isValid());
    FOLMessageBox::setAnswer([](QMessageBox *box) {
        return box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
}

void tst_PlainTextSynopses::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    m_project.reset();
    QString failed;
    QVERIFY2(emptyFolder(m_out.path(), &failed), qPrintable(failed));
}

// Draft > Scene (10), saved by the program; the scene has no synopsis yet.
void tst_PlainTextSynopses::makeProject()
{
    m_project = std::make_unique<CompileProject>();
    m_project->text(Scene, QStringLiteral("Scene"), QStringLiteral("Text."));
    m_project->open();
    if (!m_project->model->forceSave())
        qFatal("not saved");
    m_project->format.waitForBackgroundWrites();
    m_project->model.reset();
}

std::unique_ptr<FOLProjectModel> tst_PlainTextSynopses::openProject()
{
    return std::unique_ptr<FOLProjectModel>(
        m_project->format.openProjectFolder(m_project->path, QString(), nullptr));
}

// The paragraphs of the text a file of those bytes gives, imported last in
// the Draft.
QStringList tst_PlainTextSynopses::imported(const QByteArray &bytes)
{
    makeProject();
    const QString file = m_out.filePath(QStringLiteral("Chapter.txt"));
    writeBytes(file, bytes);
    std::unique_ptr<FOLProjectModel> model = openProject();
    if (!model)
        return {QStringLiteral("the project did not open")};
    const QModelIndex draft = model->draftFolderIndex();
    const int row = model->rowCount(draft);
    if (!model->importFiles({file}, row, draft))
        return {QStringLiteral("not imported")};
    FOLTextDocument *document = model->textDocument(model->index(row, 0, draft));
    if (!document)
        return {QStringLiteral("no text")};
    const QStringList paragraphs = paragraphsOf(document);
    model->releaseDocument(document);
    model.reset();
    m_project->format.waitForBackgroundWrites();
    return paragraphs;
}

// The lines of the synopsis, its file written by another program as the
// bytes: as a card
// or the outliner shows it before the item is read, or as its document
// holds it once read.
QStringList tst_PlainTextSynopses::synopsisRead(const QByteArray &bytes, bool loaded)
{
    makeProject();
    writeBytes(docsPathOf(m_project->path).filePath(documentFileName(Scene, FOLTextDocument::Synopsis)),
               bytes);
    std::unique_ptr<FOLProjectModel> model = openProject();
    if (!model)
        return {QStringLiteral("the project did not open")};
    const QModelIndex scene = model->indexForIdentity(Scene);
    if (loaded)
        model->loadItemDocuments(model->itemForIndex(scene));
    QStringList lines = model->synopsisText(scene).split(QLatin1Char('\n'));
    if (loaded) {
        const BinderItem *item = model->itemForIndex(scene);
        if (!item->synopsisDocument)
            return {QStringLiteral("not loaded")};
        if (paragraphsOf(item->synopsisDocument) != lines)
            lines << QStringLiteral("the document's paragraphs differ from its text");
    }
    model.reset();
    m_project->format.waitForBackgroundWrites();
    return lines;
}

// The synopsis saved by the program as the paragraphs, read back as shown
// unloaded and as loaded; each save writes the same bytes.
QStringList tst_PlainTextSynopses::synopsisSavedAndReadBack(const QStringList &paragraphs)
{
    makeProject();
    const QString file =
        docsPathOf(m_project->path).filePath(documentFileName(Scene, FOLTextDocument::Synopsis));
    std::unique_ptr<FOLProjectModel> model = openProject();
    if (!model)
        return {QStringLiteral("the project did not open")};
    model->setSynopsis(model->indexForIdentity(Scene), paragraphs.join(QLatin1Char('\n')));
    if (!model->forceSave())
        return {QStringLiteral("not saved")};
    model.reset();
    m_project->format.waitForBackgroundWrites();
    const QByteArray written = fileBytes(file);

    model = openProject();
    const QModelIndex scene = model->indexForIdentity(Scene);
    QStringList lines = model->synopsisText(scene).split(QLatin1Char('\n'));
    model->loadItemDocuments(model->itemForIndex(scene));
    const BinderItem *item = model->itemForIndex(scene);
    if (!item->synopsisDocument || paragraphsOf(item->synopsisDocument) != lines)
        lines << QStringLiteral("the loaded synopsis differs from the one shown");
    // Saved again as read: the same bytes.
    model->setSynopsis(scene, QStringLiteral("Changed."));
    model->setSynopsis(scene, lines.join(QLatin1Char('\n')));
    if (!model->forceSave())
        return {QStringLiteral("not saved again")};
    model.reset();
    m_project->format.waitForBackgroundWrites();
    if (fileBytes(file) != written)
        lines << QStringLiteral("saved again as other bytes: ") +
                     QString::fromUtf8(fileBytes(file).toPercentEncoding());
    return lines;
}

void tst_PlainTextSynopses::readAsTheLinesItHolds_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("reader");

    const QList<Ending> endings = sharedEndings() + QList<Ending>{
                                                        {"one line, CR", "Only line.\r", {"Only line."}},
                                                        {"an empty line alone, LF", "\n\n", {"", ""}},
                                                    };
    const char *readers[] = {"import", "synopsis as shown", "synopsis as loaded",
                             "synopsis saved and read back"};
    for (const char *program : {"main program", "earlier build"}) {
        for (const Ending &ending : endings) {
            for (const char *reader : readers)
                QTest::addRow("%s, %s, %s", program, ending.name, reader)
                    << program << ending.bytes << ending.paragraphs << reader;
        }
    }
}

void tst_PlainTextSynopses::readAsTheLinesItHolds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, reader);

    QStringList read;
    if (reader == QLatin1String("import"))
        read = imported(bytes);
    else if (reader == QLatin1String("synopsis as shown"))
        read = synopsisRead(bytes, false);
    else if (reader == QLatin1String("synopsis as loaded"))
        read = synopsisRead(bytes, true);
    else
        read = synopsisSavedAndReadBack(paragraphs);
    QCOMPARE(read, paragraphs);
}

QTEST_MAIN(tst_PlainTextSynopses)
#include "tst_plaintextsynopses.moc"
