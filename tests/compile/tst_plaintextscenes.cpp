#include "compileanswers.h"
#include "compileproject.h"
#include "earlierprojects.h"
#include "folcompiledraft.h"
#include "folcompilesettings.h"
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "folprojectlayout.h"
#include "folsnapshotinfo.h"
#include "plaintextfiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

// A scene's text or notes file that another program saved as plain text,
// as a text editor writes it: its lines end in LF, CRLF or CR, most often
// with one after the last line too. Each line is a paragraph; the line end
// after the last one closes it and starts no empty paragraph of its own,
// and CRLF is one line end, not two. Empty lines inside the text, or after
// it, are the writer's and stay. Whatever reads the file first (an editor,
// a compile, the search index, a snapshot, a duplicate), the paragraphs
// are the same, in both programs.
class tst_PlainTextScenes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readAsTheLinesItHolds_data();
    void readAsTheLinesItHolds();

private:
    // Draft > Scene (10), its text and notes written by the program as the
    // paragraphs given.
    void makeProject(const QStringList &paragraphs);
    // What the reader makes of the scene's text (or notes), saved as the
    // paragraphs given, then overwritten by the bytes: its paragraphs. For
    // a file nothing could be read of, nothingRead is set.
    QStringList readFile(const QStringList &saved, const QString &reader, const QByteArray &bytes,
                         bool *nothingRead);
    QString compileToPlainText(const QString &name);

    std::unique_ptr<CompileProject> m_project;
    QTemporaryDir m_out;
};

using namespace PlainTextFiles;

namespace {

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void tst_PlainTextScenes::init()
{
    QFETCH(QString, program);
    useEarlierProjects(program == QLatin1String("earlier build"));
    QVERIFY(m_out.isValid());
    // Notices of plain text, or of a file that holds nothing, are answered.
    FOLMessageBox::setAnswer([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().contains(QLatin1String("What Was Read")) ||
                button->text().contains(QLatin1String("Without"))) {
                button->click();
                return QMessageBox::NoButton;
            }
        }
        return box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
}

void tst_PlainTextScenes::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    FOLPrintDialog::setAnswer(nullptr);
    m_project.reset();
    QString failed;
    QVERIFY2(emptyFolder(m_out.path(), &failed), qPrintable(failed));
}

void tst_PlainTextScenes::makeProject(const QStringList &paragraphs)
{
    m_project = std::make_unique<CompileProject>();
    const QString text = paragraphs.join(QLatin1Char('\n'));
    CompileProject::Entry &scene =
        m_project->add(Scene, 0, BinderItemType::Text, QStringLiteral("Scene"), CompileProject::plain(text));
    scene.notes = CompileProject::plain(text);
    m_project->open();
    if (!m_project->model->forceSave())
        qFatal("not saved");
    m_project->format.waitForBackgroundWrites();
    m_project->model.reset();
}

QString tst_PlainTextScenes::compileToPlainText(const QString &name)
{
    std::unique_ptr<FOLProjectModel> model(
        m_project->format.openProjectFolder(m_project->path, QString(), nullptr));
    if (!model)
        return QStringLiteral("the project did not open");
    FOLCompileDraft dialog;
    dialog.setProjectModel(model.get());
    dialog.loadSettings();
    auto *output = dialog.findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"));
    output->setCurrentIndex(output->findData(int(FOLFormatComboBox::PlainText)));
    const QString base = m_out.filePath(name);
    CompileAnswers::chooseFiles(base, m_out.filePath(name + QStringLiteral(".pdf")));
    dialog.show();
    dialog.accept();
    QDirIterator it(m_out.path(), {name + QStringLiteral("*")}, QDir::Files);
    return it.hasNext() ? fileText(it.next()) : QStringLiteral("no file written");
}

QStringList tst_PlainTextScenes::readFile(const QStringList &saved, const QString &reader,
                                          const QByteArray &bytes, bool *nothingRead)
{
    makeProject(saved);
    const QDir docs = docsPathOf(m_project->path);
    const int kind =
        reader.startsWith(QLatin1String("notes")) ? FOLTextDocument::Notes : FOLTextDocument::MainText;
    writeBytes(docs.filePath(documentFileName(Scene, kind)), bytes);
    *nothingRead = false;
    std::unique_ptr<FOLProjectModel> model(
        m_project->format.openProjectFolder(m_project->path, QString(), nullptr));
    if (!model)
        return {QStringLiteral("the project did not open")};
    const QModelIndex scene = model->indexForIdentity(Scene);
    QStringList paragraphs;
    if (reader == QLatin1String("text as opened") || reader == QLatin1String("notes as opened")) {
        FOLTextDocument *document = reader.startsWith(QLatin1String("notes")) ? model->notesDocument(scene)
                                                                              : model->textDocument(scene);
        paragraphs = paragraphsOf(document);
        *nothingRead = FOLProjectFolderFormat::documentUnreadable(document);
        model->releaseDocument(document);
    } else if (reader == QLatin1String("search index")) {
        // What the index keeps of the text, read without an editor.
        paragraphs = model->plainText(scene).split(QLatin1Char('\n'));
    } else if (reader == QLatin1String("snapshot")) {
        if (!model->takeSnapshot(scene, QStringLiteral("Taken")) || model->snapshots(scene).isEmpty()) {
            // Why is said for the log; the refusal is what is compared.
            qInfo().noquote() << model->snapshotErrors().join(QLatin1Char('\n'));
            return {QStringLiteral("no snapshot")};
        }
        QTextDocument taken;
        model->loadSnapshot(scene, model->snapshots(scene).constLast(), &taken);
        paragraphs = paragraphsOf(&taken);
    } else if (reader == QLatin1String("duplicate")) {
        const QModelIndex draft = model->draftFolderIndex();
        if (!model->insertRows(scene.row() + 1, 1, draft) ||
            !model->duplicateItem(scene, model->index(scene.row() + 1, 0, draft), false)) {
            qInfo().noquote() << model->duplicateErrors().join(QLatin1Char('\n'));
            return {QStringLiteral("not duplicated")};
        }
        FOLTextDocument *copy = model->textDocument(model->index(scene.row() + 1, 0, draft));
        paragraphs = paragraphsOf(copy);
        *nothingRead = FOLProjectFolderFormat::documentUnreadable(copy);
        model->releaseDocument(copy);
    } else {
        qFatal("no reader %s", qPrintable(reader));
    }
    model.reset();
    m_project->format.waitForBackgroundWrites();
    return paragraphs;
}

void tst_PlainTextScenes::readAsTheLinesItHolds_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("paragraphs"); // empty: nothing to read, as of an empty file
    QTest::addColumn<QString>("reader");

    const QList<Ending> endings =
        sharedEndings() + QList<Ending>{
                              {"a byte order mark, CRLF",
                               "\xef\xbb\xbf"
                               "First line.\r\nSecond line.\r\n",
                               {"First line.", "Second line."}},
                              {"one line, LF", "Only line.\n", {"Only line."}},
                              // Blanks alone hold nothing: read as an empty file is.
                              {"only LF", "\n", {}},
                          };
    const char *readers[] = {"text as opened", "notes as opened", "compile to plain text",
                             "search index",   "snapshot",        "duplicate"};
    for (const char *program : {"main program", "earlier build"}) {
        for (const Ending &ending : endings) {
            for (const char *reader : readers)
                QTest::addRow("%s, %s, %s", program, ending.name, reader)
                    << program << ending.bytes << ending.paragraphs << reader;
        }
    }
}

void tst_PlainTextScenes::readAsTheLinesItHolds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, reader);

    // A file of blanks alone is taken as an empty one: its words were lost.
    const bool nothing = paragraphs.isEmpty();
    const QStringList saved = nothing ? QStringList{"Lost words."} : paragraphs;
    if (reader == QLatin1String("compile to plain text")) {
        // Compiled as the same paragraphs are, saved by the program; a file
        // that holds nothing leaves out as much as an empty one does.
        makeProject(saved);
        const QString text =
            docsPathOf(m_project->path).filePath(documentFileName(Scene, FOLTextDocument::MainText));
        if (nothing)
            writeBytes(text, QByteArray());
        const QString expected = compileToPlainText(QStringLiteral("Saved"));
        writeBytes(text, bytes);
        QCOMPARE(compileToPlainText(QStringLiteral("Plain")), expected);
        return;
    }
    bool nothingRead = false;
    const QStringList read = readFile(saved, reader, bytes, &nothingRead);
    if (nothing) {
        bool emptyNothingRead = false;
        const QStringList empty = readFile(saved, reader, QByteArray(), &emptyNothingRead);
        QCOMPARE(read, empty);
        QCOMPARE(nothingRead, emptyNothingRead);
        return;
    }
    QCOMPARE(read, paragraphs);
    QVERIFY(!nothingRead);
}

QTEST_MAIN(tst_PlainTextScenes)
#include "tst_plaintextscenes.moc"
