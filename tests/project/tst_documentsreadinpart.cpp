#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"
#include "folziparchive.h"
#include "rtfdialect.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <functional>
#include <memory>

// A document file that was not read whole (cut short anywhere, empty, not
// RTF) is kept aside as "<name>.damaged" as it is read, before any save
// can replace it, and the writer is told when the document is first shown:
// which document, what could be read and where the file was kept. A file
// read whole is never taken for damaged.
class tst_DocumentsReadInPart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyCutIsKeptAndTold_data();
    void everyCutIsKeptAndTold();
    void wholeDocumentsAreNeverDamaged_data();
    void wholeDocumentsAreNeverDamaged();
    void writerIsToldWhenTheDocumentIsFirstShown_data();
    void writerIsToldWhenTheDocumentIsFirstShown();
    void projectNoteIsToldAsTheProjectOpens();
    void aDamagedProjectNoteNamesTheCopysFileAfterSaveAs_data();
    void aDamagedProjectNoteNamesTheCopysFileAfterSaveAs();
    void eachCaseIsToldUnderItsOwnTitle_data();
    void eachCaseIsToldUnderItsOwnTitle();
    void synopsisWithBadBytesIsToldAndKeepsItsLetters_data();
    void synopsisWithBadBytesIsToldAndKeepsItsLetters();
    void whatWasReadStaysAsReadWhileTyped_data();
    void whatWasReadStaysAsReadWhileTyped();
    void onlyTheTextShownIsToldAfterAReaderNamedThem_data();
    void onlyTheTextShownIsToldAfterAReaderNamedThem();
    void documentsOfOneCaseAreToldInBinderOrder_data();
    void documentsOfOneCaseAreToldInBinderOrder();
    void aProjectMadeFromATemplateTellsWhatItsOwnWould_data();
    void aProjectMadeFromATemplateTellsWhatItsOwnWould();

private:
    // The fixture (a file under tests/rtf/data) as the program stores it:
    // read, then written by the program's own writer.
    static QByteArray storedForm(const QString &fixture);
    static QByteArray fileBytes(const QString &fileName);
    static void writeBytes(const QString &fileName, const QByteArray &bytes);
    // A project saved once: Draft(0) > Scene(3), Research(1), Trash(2).
    std::unique_ptr<FOLProjectModel> makeProject(const QString &path);

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    QStringList m_boxes; // the title, a line feed and the text of each box shown
};

void tst_DocumentsReadInPart::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text() + QLatin1Char('\n') + box->windowTitle();
        return QMessageBox::Ok;
    });
}

void tst_DocumentsReadInPart::init()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 1);
    m_boxes.clear();
}

void tst_DocumentsReadInPart::cleanup()
{
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QVERIFY(QDir(m_dir.filePath(name)).removeRecursively() || QFile::remove(m_dir.filePath(name)));
}

QByteArray tst_DocumentsReadInPart::storedForm(const QString &fixture)
{
    QFile file(QStringLiteral(FOLIANTER_SOURCE_DIR "/tests/rtf/data/") + fixture);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QTextDocument document;
    RTFDocumentReader reader(&file);
    if (!reader.read(&document))
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!RTFDialect::current().createWriter(&buffer)->write(&document))
        return QByteArray();
    return bytes;
}

QByteArray tst_DocumentsReadInPart::fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void tst_DocumentsReadInPart::writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

std::unique_ptr<FOLProjectModel> tst_DocumentsReadInPart::makeProject(const QString &path)
{
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return model;
    FOLTextDocument *text = model->textDocument(model->indexForIdentity(3));
    QTextCursor(text).insertText("First words.");
    model->releaseDocument(text);
    model->setTitle(model->indexForIdentity(3), "Scene");
    if (!model->save())
        model.reset();
    m_format.waitForBackgroundWrites();
    return model;
}

void tst_DocumentsReadInPart::eachCaseIsToldUnderItsOwnTitle_data()
{
    QTest::addColumn<QString>("first");  // the damage of the first document's file
    QTest::addColumn<QString>("second"); // ... and of the second's
    QTest::addColumn<QString>("when");   // when the second is read
    QTest::addColumn<QString>("title");

    const QStringList damages{"cut short", "plain text", "picture"};
    const QString whole = QStringLiteral("whole");
    const QString together = QStringLiteral("read together");
    const QString later = QStringLiteral("read while the notice is open");
    // Where the documents are: the text and the notes of one item, read
    // together; the texts of two items, the second read while the notice of
    // the first is open.
    // The second may be whole: the title then speaks of one document.
    for (const QString &first : damages) {
        for (const QString &second : damages + QStringList{whole}) {
            const bool one = second == whole;
            const QString title =
                first != second && !one
                    ? (first == QLatin1String("plain text") || second == QLatin1String("plain text")
                           ? QStringLiteral("Documents Not Read as Saved")
                           : QStringLiteral("Documents Not Read Whole"))
                : first == QLatin1String("plain text")
                    ? (one ? QStringLiteral("Document Read as Plain Text")
                           : QStringLiteral("Documents Read as Plain Text"))
                : first == QLatin1String("picture") ? (one ? QStringLiteral("Document Could Not Be Read")
                                                           : QStringLiteral("Documents Could Not Be Read"))
                                                    : (one ? QStringLiteral("Document Read in Part")
                                                           : QStringLiteral("Documents Read in Part"));
            for (const QString &when : {together, later})
                QTest::addRow("%s, then %s, %s", qPrintable(first), qPrintable(second), qPrintable(when))
                    << first << second << when << title;
        }
    }
}

// Documents damaged each their own way, read together or one while the
// notice of the other is open: the writer gets one box that names them
// all, each in the words of what happened to it, those of which nothing
// could be read first, and a title that fits them all. Never a box a file,
// nor boxes stacked over each other.
void tst_DocumentsReadInPart::eachCaseIsToldUnderItsOwnTitle()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, when);
    QFETCH(QString, title);
    const bool together = when == QLatin1String("read together");

    // The boxes themselves, as the writer sees them.
    FOLMessageBox::setAnswer(nullptr);
    const auto answered = qScopeGuard([this] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget))
                delete widget;
        }
        FOLMessageBox::setAnswer([this](QMessageBox *box) {
            m_boxes << box->text() + QLatin1Char('\n') + box->windowTitle();
            return QMessageBox::Ok;
        });
    });
    const auto shownBoxes = [] {
        QList<QMessageBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                boxes << box;
        }
        return boxes;
    };

    const QString path = m_dir.filePath("Novel.folia");
    int other = -1;
    {
        std::unique_ptr<FOLProjectModel> model = makeProject(path);
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
        const QModelIndex added = model->index(model->rowCount(draft) - 1, 0, draft);
        model->setTitle(added, "Harbour");
        other = model->identity(added);
        FOLTextDocument *text = model->textDocument(added);
        QTextCursor(text).insertText("Other words.");
        model->releaseDocument(text);
        QVERIFY(model->save());
        m_format.waitForBackgroundWrites();
    }
    const QString firstFile = docsPathOf(path).filePath(documentFileName(3, FOLTextDocument::MainText));
    const QString secondFile =
        docsPathOf(path).filePath(together ? documentFileName(3, FOLTextDocument::Notes)
                                           : documentFileName(other, FOLTextDocument::MainText));
    const QByteArray stored = fileBytes(firstFile);
    QVERIFY(stored.contains("words."));
    const auto damaged = [&](const QString &damage) {
        return damage == QLatin1String("plain text") ? QByteArray("Plain words, every one of them.\n")
               : damage == QLatin1String("picture")  ? QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                                     : stored.left(stored.indexOf("words."));
    };
    writeBytes(firstFile, damaged(first));
    const bool secondWhole = second == QLatin1String("whole");
    if (!secondWhole)
        writeBytes(secondFile, damaged(second));

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *firstDocument = model->textDocument(model->indexForIdentity(3));
    QVERIFY(firstDocument);
    FOLTextDocument *secondDocument = nullptr;
    if (!together) {
        QTRY_COMPARE(shownBoxes().size(), 1);
        QVERIFY(shownBoxes().first()->text().contains(firstFile));
        secondDocument = model->textDocument(model->indexForIdentity(other));
        QVERIFY(secondDocument);
    }
    // Told once the event loop comes back, in the box open then.
    if (secondWhole)
        QTRY_VERIFY(shownBoxes().size() == 1 && shownBoxes().first()->text().contains(firstFile));
    else
        QTRY_VERIFY(shownBoxes().size() == 1 && shownBoxes().first()->text().contains(secondFile));
    // Nothing else is waiting to be told.
    QCoreApplication::processEvents();
    const QList<QMessageBox *> boxes = shownBoxes();
    QCOMPARE(boxes.size(), 1);
    const QString text = boxes.first()->text();
    QCOMPARE(boxes.first()->windowTitle(), title);
    // Each file named once, in the words of its own case.
    const QStringList told = text.split(QStringLiteral("\n\n"));
    QCOMPARE(told.filter(firstFile).size(), 1);
    QCOMPARE(told.filter(secondFile).size(), secondWhole ? 0 : 1);
    const auto sentence = [&text](const QString &file) {
        const int at = text.indexOf(file);
        const int start = text.lastIndexOf(QStringLiteral("\n\n"), at);
        const int end = text.indexOf(QStringLiteral("\n\n"), at);
        return text.mid(start < 0 ? 0 : start, end < 0 ? -1 : end - start);
    };
    const auto says = [](const QString &damage) {
        return damage == QLatin1String("plain text") ? QStringLiteral("plain text")
               : damage == QLatin1String("picture")  ? QStringLiteral("Nothing of it could be read")
                                                     : QStringLiteral("could not be read whole");
    };
    QVERIFY2(sentence(firstFile).contains(says(first)), qPrintable(text));
    if (!secondWhole)
        QVERIFY2(sentence(secondFile).contains(says(second)), qPrintable(text));
    // Nothing read comes first.
    if (second == QLatin1String("picture") && first != second)
        QVERIFY2(text.indexOf(secondFile) < text.indexOf(firstFile), qPrintable(text));
    model->releaseDocument(firstDocument);
    if (secondDocument)
        model->releaseDocument(secondDocument);
}

void tst_DocumentsReadInPart::everyCutIsKeptAndTold_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("kind");

    QTest::newRow("text") << "reader/libreoffice-novel.rtf" << int(FOLTextDocument::MainText);
    QTest::newRow("comments and footnotes")
        << "notes/libreoffice-footnotes-comments-endnotes.rtf" << int(FOLTextDocument::MainText);
    QTest::newRow("comments and footnotes as notes")
        << "notes/word-footnotes-comments.rtf" << int(FOLTextDocument::Notes);
    QTest::newRow("tables") << "tables/libreoffice-tables.rtf" << int(FOLTextDocument::MainText);
    QTest::newRow("nested list") << "lists/libreoffice-nested-lists.rtf" << int(FOLTextDocument::MainText);
    QTest::newRow("pictures") << "pictures/libreoffice-pictures.rtf" << int(FOLTextDocument::MainText);
}

// The stored form of a real document of each kind, cut at every byte (every
// 16th of a long one) up to its last brace: each cut is read in part, kept
// aside byte for byte before anything is written, told, and an edit saved
// afterwards leaves the kept file as it was.
void tst_DocumentsReadInPart::everyCutIsKeptAndTold()
{
    QFETCH(QString, fixture);
    QFETCH(int, kind);

    const QByteArray stored = storedForm(fixture);
    QVERIFY2(!stored.isEmpty(), qPrintable(fixture));
    // Every cut is kept and saved, and every save waits for the disk: a
    // thousand of them take minutes on a busy machine. A file system in
    // memory, where there is one, makes that seconds; what is written and
    // kept is the same.
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    QTemporaryDir folder(memory.isDir() && memory.isWritable()
                             ? memory.filePath() + QStringLiteral("/folianter-cuts-XXXXXX")
                             : m_dir.filePath(QStringLiteral("cuts-XXXXXX")));
    QVERIFY(folder.isValid());
    const QString project = folder.filePath("Cut.folia");
    QVERIFY(QDir().mkpath(docsPathOf(project).path()));
    const QString fileName = docsPathOf(project).filePath(documentFileName(5, kind));
    const QString kept = fileName + ".damaged";

    // Whole, it reads whole and nothing is kept.
    writeBytes(fileName, stored);
    {
        FOLTextDocument document(nullptr);
        document.setKind(kind);
        QVERIFY(m_format.readDocumentFile(project, 5, &document));
        QVERIFY(FOLProjectFolderFormat::partialRead(&document).fileName.isEmpty());
        QVERIFY(FOLProjectModel::partialReadText(&document).isEmpty());
        QVERIFY(!QFileInfo::exists(kept));
    }

    const int last = stored.lastIndexOf('}');
    const int step = stored.size() > 4096 ? 16 : 1;
    int cuts = 0;
    for (int cut = 0; cut <= last; cut = cut < last ? qMin(cut + step, last) : last + 1) {
        const QString at = QStringLiteral("%1, cut at %2 of %3").arg(fixture).arg(cut).arg(stored.size());
        const QByteArray part = stored.left(cut);
        writeBytes(fileName, part);
        QFile::remove(kept);
        ++cuts;

        FOLTextDocument document(nullptr);
        document.setKind(kind);
        QVERIFY2(!m_format.readDocumentFile(project, 5, &document), qPrintable(at));
        const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(&document);
        QCOMPARE(read.fileName, fileName);
        QVERIFY2(!read.problem.isEmpty(), qPrintable(at));
        // Cut before its first word: no empty text to type into, and the
        // file stays as it is, whatever is typed.
        if (read.damaged) {
            QVERIFY2(document.isEmpty() && FOLProjectFolderFormat::documentUnreadable(&document),
                     qPrintable(at));
            const QString told = FOLProjectModel::partialReadText(&document);
            QVERIFY2(told.contains(fileName) && told.contains(read.problem), qPrintable(at + ": " + told));
            QVERIFY2(!FOLProjectModel::unreadableDocumentText(&document).isEmpty(), qPrintable(at));
            QTextCursor(&document).insertText("Typed. ");
            document.setUnchanged(false);
            QVERIFY2(m_format.writeDocumentFile(project, 5, &document), qPrintable(at));
            QVERIFY2(fileBytes(fileName) == part, qPrintable(at));
            QVERIFY2(!QFileInfo::exists(kept), qPrintable(at));
            continue;
        }
        // Read in part, it shows what was read: never a text with no word
        // in it to be typed into, as if it were a new empty one.
        QVERIFY2(!FOLProjectFolderFormat::holdsNothingRead(&document) &&
                     !document.toPlainText().trimmed().isEmpty(),
                 qPrintable(at + ": \"" + document.toPlainText() + '"'));
        // Kept as it was, before anything was written.
        QCOMPARE(read.keptAs, kept);
        QVERIFY2(fileBytes(kept) == part, qPrintable(at));
        QVERIFY2(!FOLProjectFolderFormat::documentReadFailed(&document), qPrintable(at));
        const QString told = FOLProjectModel::partialReadText(&document);
        QVERIFY2(told.contains(fileName) && told.contains(kept) && told.contains(read.problem),
                 qPrintable(at + ": " + told));

        // An edit saved: the new text in the file's place, the kept file untouched.
        QTextCursor(&document).insertText("Typed. ");
        document.setUnchanged(false);
        QVERIFY2(m_format.writeDocumentFile(project, 5, &document), qPrintable(at));
        QVERIFY2(fileBytes(kept) == part, qPrintable(at));
        QVERIFY2(!QFileInfo::exists(fileName + ".2.damaged"), qPrintable(at));
        FOLTextDocument saved(nullptr);
        saved.setKind(kind);
        QVERIFY2(m_format.readDocumentFile(project, 5, &saved), qPrintable(at));
        QVERIFY2(saved.toPlainText().startsWith("Typed. "), qPrintable(at));
    }
    QVERIFY(cuts > 100);
}

void tst_DocumentsReadInPart::wholeDocumentsAreNeverDamaged_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("asStored");

    const QDir data(QStringLiteral(FOLIANTER_SOURCE_DIR "/tests/rtf/data"));
    for (const QString &folder : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const QString &file :
             QDir(data.filePath(folder)).entryList({"*.rtf"}, QDir::Files, QDir::Name)) {
            // A font table that is damaged on purpose is still read whole.
            const QString fixture = folder + QLatin1Char('/') + file;
            QTest::newRow(qPrintable(fixture + " as another program wrote it")) << fixture << false;
            QTest::newRow(qPrintable(fixture + " as stored")) << fixture << true;
        }
    }
}

// RTF from other programs, and the program's own, opened as a document of a
// project: no notice and nothing kept.
void tst_DocumentsReadInPart::wholeDocumentsAreNeverDamaged()
{
    QFETCH(QString, fixture);
    QFETCH(bool, asStored);

    const QString path = m_dir.filePath("Whole.folia");
    QVERIFY(makeProject(path));
    const QByteArray bytes =
        asStored ? storedForm(fixture)
                 : fileBytes(QStringLiteral(FOLIANTER_SOURCE_DIR "/tests/rtf/data/") + fixture);
    QVERIFY(!bytes.isEmpty());
    const QString fileName = docsPathOf(path).filePath("3.rtf");
    writeBytes(fileName, bytes);

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *text = model->textDocument(model->indexForIdentity(3));
    QVERIFY(text);
    QVERIFY(!text->isEmpty());
    // The model tells of a text read in part from the event loop: what it
    // queued to tell is told now, and anything told is in the list.
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join("\n")));
    QVERIFY(FOLProjectFolderFormat::partialRead(text).fileName.isEmpty());
    QVERIFY(!QFileInfo::exists(fileName + ".damaged"));
    model->releaseDocument(text);
}

void tst_DocumentsReadInPart::writerIsToldWhenTheDocumentIsFirstShown_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("after"); // the cut falls this many bytes after it...
    QTest::addColumn<int>("by");           // ...and this many further
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("told");

    const int text = FOLTextDocument::MainText;
    const int notes = FOLTextDocument::Notes;
    QTest::newRow("cut inside a table row's definition")
        << "tables/libreoffice-tables.rtf" << QByteArray("\\cellx") << 3 << text << "The text of \"Scene\"";
    QTest::newRow("cut before the last brace")
        << "reader/libreoffice-novel.rtf" << QByteArray() << -1 << text << "What could be read is shown";
    QTest::newRow("cut inside a picture") << "pictures/libreoffice-pictures.rtf" << QByteArray("\\pict")
                                          << 300 << text << "The text of \"Scene\"";
    QTest::newRow("cut inside a comment of the notes")
        << "notes/word-footnotes-comments.rtf" << QByteArray("\\annotation") << 5 << notes
        << "The notes of \"Scene\"";
}

// Opened after the damage, the document is kept aside and the writer told
// as it is first shown, once. The autosave after a typed word then writes
// the new text and leaves the kept file as it was.
void tst_DocumentsReadInPart::writerIsToldWhenTheDocumentIsFirstShown()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, after);
    QFETCH(int, by);
    QFETCH(int, kind);
    QFETCH(QString, told);

    const QString path = m_dir.filePath("Novel.folia");
    QVERIFY(makeProject(path));
    QByteArray cut;
    if (!fixture.isEmpty()) {
        const QByteArray stored = storedForm(fixture);
        QVERIFY(!stored.isEmpty());
        const int at = after.isEmpty() ? stored.lastIndexOf('}') : stored.indexOf(after);
        QVERIFY(at > 0);
        cut = stored.left(after.isEmpty() ? at : at + after.size() + by);
    }
    const QString fileName = docsPathOf(path).filePath(documentFileName(3, kind));
    const QString kept = fileName + ".damaged";
    writeBytes(fileName, cut);

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(m_boxes.isEmpty());
    FOLTextDocument *text = model->textDocument(model->indexForIdentity(3));
    QVERIFY(text);
    // Told as it is shown, before any save: which document, why, what
    // could be read and where the file is kept.
    QTRY_COMPARE(m_boxes.size(), 1);
    const QString box = m_boxes.first();
    QVERIFY2(box.contains(told) && box.contains(fileName) && box.contains(kept) &&
                 box.endsWith("Document Read in Part"),
             qPrintable(box));
    QCOMPARE(fileBytes(kept), cut);

    // Shown again, it tells nothing new.
    FOLTextDocument *again = model->textDocument(model->indexForIdentity(3));
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QCOMPARE(m_boxes.size(), 1);
    model->releaseDocument(again);

    // One typed word, and the autosave writes it.
    FOLTextDocument *typedInto =
        kind == FOLTextDocument::Notes ? model->notesDocument(model->indexForIdentity(3)) : text;
    QTextCursor(typedInto).insertText("Typed ");
    QVERIFY(model->isAutosavePending());
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes(fileName).contains("Typed"), 30000);
    m_format.waitForBackgroundWrites();
    QCOMPARE(fileBytes(kept), cut);
    QVERIFY(!QFileInfo::exists(fileName + ".2.damaged"));
    QCOMPARE(m_boxes.size(), 1);
    if (typedInto != text)
        model->releaseDocument(typedInto);
    model->releaseDocument(text);

    // Now whole, the document opens without a word.
    model.reset();
    model.reset(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    text = model->textDocument(model->indexForIdentity(3));
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(fileBytes(kept), cut);
    model->releaseDocument(text);
}

// A project note is read as the project opens: cut short, it is kept aside
// then and the writer told; edited and saved, it is written without a
// second word, and the kept file stays as it was.
void tst_DocumentsReadInPart::projectNoteIsToldAsTheProjectOpens()
{
    const QString path = m_dir.filePath("Noted.folia");
    int ID = -1;
    {
        auto model = makeProject(path);
        QVERIFY(model);
        ID = model->addProjectNote("Plot");
        QTextCursor(model->projectNote(ID)).insertText("The storm comes in chapter three, then the flood.");
        QVERIFY(model->forceSave());
        m_format.waitForBackgroundWrites();
    }
    const QString fileName = path + QStringLiteral("/Files/ProjectNotes/Note-%1.rtf").arg(ID);
    const QByteArray stored = fileBytes(fileName);
    const QByteArray cut = stored.left(stored.indexOf("chapter"));
    writeBytes(fileName, cut);
    const QString kept = fileName + ".damaged";

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(fileBytes(kept), cut);
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().startsWith("The project note \"Plot\" could not be read whole") &&
                 m_boxes.first().contains(fileName) && m_boxes.first().contains(kept),
             qPrintable(m_boxes.first()));

    QTextCursor(model->projectNote(ID)).insertText("Rewritten. ");
    QVERIFY(model->save());
    m_format.waitForBackgroundWrites();
    QVERIFY(fileBytes(fileName).contains("Rewritten."));
    QCOMPARE(fileBytes(kept), cut);
    QVERIFY(!QFileInfo::exists(fileName + ".2.damaged"));
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QCOMPARE(m_boxes.size(), 1);
}

void tst_DocumentsReadInPart::aDamagedProjectNoteNamesTheCopysFileAfterSaveAs_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut short") << "cut short";
    QTest::newRow("cut before its words") << "cut before its words";
    QTest::newRow("unreadable") << "unreadable";
    QTest::newRow("gone") << "gone";
}

// After Save As the window is on the copy: what it says of a project note
// not read whole names the copy's files, never the old project's, and the
// damage it told of before is not told again.
void tst_DocumentsReadInPart::aDamagedProjectNoteNamesTheCopysFileAfterSaveAs()
{
    QFETCH(QString, damage);
    const QString path = m_dir.filePath("Noted.folia");
    int ID = -1;
    {
        auto model = makeProject(path);
        QVERIFY(model);
        ID = model->addProjectNote("Plot");
        QTextCursor(model->projectNote(ID)).insertText("The storm comes in chapter three, then the flood.");
        QVERIFY(model->forceSave());
        m_format.waitForBackgroundWrites();
    }
    const QString fileName = path + QStringLiteral("/Files/ProjectNotes/Note-%1.rtf").arg(ID);
    const QByteArray stored = fileBytes(fileName);
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(fileName));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(fileName, QFileDevice::WriteOwner));
        // Run without the rights to read any file (tests/run-isolated.sh).
        QVERIFY(!QFile(fileName).open(QIODevice::ReadOnly));
    } else {
        writeBytes(fileName, stored.left(stored.indexOf(damage == QLatin1String("cut short") ? "chapter"
                                                                                             : "The storm")));
    }
    const auto readable = qScopeGuard(
        [&] { QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QTRY_VERIFY(!m_boxes.isEmpty());
    const QTextDocument *note = model->projectNote(ID);
    QVERIFY(note);
    const auto said = [note] {
        return FOLProjectModel::unreadableDocumentText(note) + QLatin1Char('\n') +
               FOLProjectModel::partialReadText(note) + QLatin1Char('\n') +
               FOLProjectModel::readInPartMark(note);
    };
    QVERIFY2(said().contains(fileName), qPrintable(said()));

    const QString copy = m_dir.filePath("Elsewhere/Noted copy.folia");
    m_boxes.clear();
    QVERIFY2(model->saveAs(copy), qPrintable(model->saveErrors().join('\n')));
    m_format.waitForBackgroundWrites();
    const QString copyPath = QDir::cleanPath(QFileInfo(copy).absoluteFilePath());
    QCOMPARE(model->path(), copyPath);
    const QString now = said();
    // (Only as the file a note missing from the copy was to be copied from.)
    QVERIFY2(!now.contains(path + QLatin1Char('/')) ||
                 now.count(path + QLatin1Char('/')) == now.count(QStringLiteral("to be copied from")),
             qPrintable(now));
    QVERIFY2(now.contains(copyPath + QStringLiteral("/Files/ProjectNotes/Note-%1.rtf").arg(ID)),
             qPrintable(now));
    // Whatever it names as kept is there.
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(note);
    QVERIFY2(read.keptAs.isEmpty() || QFileInfo::exists(read.keptAs), qPrintable(read.keptAs));
    // Told before: no box of it again once the copy is made.
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    for (const QString &box : qAsConst(m_boxes))
        QVERIFY2(!box.startsWith(QStringLiteral("The project note")), qPrintable(box));
}

void tst_DocumentsReadInPart::synopsisWithBadBytesIsToldAndKeepsItsLetters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("told"); // how the notice goes on

    QTest::newRow("whole UTF-8") << QByteArray("Caf\xc3\xa9 cr\xc3\xa8me.")
                                 << QString::fromUtf8("Café crème.") << QString();
    QTest::newRow("one bad byte") << QByteArray("Caf\xc3\xa9 cr\xe8me.")
                                  << QString::fromUtf8("Café cr\xef\xbf\xbdme.")
                                  << QStringLiteral("one byte");
    // Cut inside its last letter: told as the cut it is.
    QTest::newRow("cut inside its last letter")
        << QByteArray("Caf\xc3\xa9 cr\xe2\x80") << QString::fromUtf8("Café cr\xef\xbf\xbd\xef\xbf\xbd")
        << QStringLiteral("the file was cut short inside a letter");
}

// A synopsis that is UTF-8 but for a bad byte shows its intact letters, is
// kept aside as it is shown and the writer told; an edit saved writes the
// intact letters. A whole one is neither told nor kept.
void tst_DocumentsReadInPart::synopsisWithBadBytesIsToldAndKeepsItsLetters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, told);
    const bool whole = !shown.contains(QChar::ReplacementCharacter);

    const QString path = m_dir.filePath("Synopsis.folia");
    QVERIFY(makeProject(path));
    const QString fileName = docsPathOf(path).filePath(documentFileName(3, FOLTextDocument::Synopsis));
    const QString kept = fileName + ".damaged";
    writeBytes(fileName, bytes);

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(3);
    FOLTextDocument *notes = model->notesDocument(scene);
    QVERIFY(notes);
    QCOMPARE(model->synopsisText(scene), shown);
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    if (whole) {
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join("\n")));
        QVERIFY(!QFileInfo::exists(kept));
    } else {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith("The synopsis of \"Scene\" could not be read whole: " + told) &&
                     m_boxes.first().contains(fileName) && m_boxes.first().contains(kept),
                 qPrintable(m_boxes.first()));
        QCOMPARE(fileBytes(kept), bytes);
    }

    model->setSynopsis(scene, shown + " Edited.");
    QVERIFY(model->save());
    m_format.waitForBackgroundWrites();
    QCOMPARE(QString::fromUtf8(fileBytes(fileName)), shown + " Edited.");
    QCOMPARE(QFileInfo::exists(kept), !whole);
    if (!whole)
        QCOMPARE(fileBytes(kept), bytes);
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QCOMPARE(m_boxes.size(), whole ? 0 : 1);
    model->releaseDocument(notes);
}

void tst_DocumentsReadInPart::whatWasReadStaysAsReadWhileTyped_data()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("text") << "text";
    QTest::newRow("notes") << "notes";
    QTest::newRow("synopsis") << "synopsis";
    QTest::newRow("project note") << "project note";
}

// What could be read is a fact of the reading: words typed into a document
// read in part, before what was read and after it, never become part of
// what its notice, its mark or a refused snapshot say was read.
void tst_DocumentsReadInPart::whatWasReadStaysAsReadWhileTyped()
{
    QFETCH(QString, document);

    const QString path = m_dir.filePath("Typed.folia");
    const QString words = QStringLiteral("Grey skies over the water. The ferry left at dawn, and the gulls "
                                         "followed it out.");
    int noteId = -1;
    {
        auto model = makeProject(path);
        QVERIFY(model);
        const QModelIndex scene = model->indexForIdentity(3);
        if (document == QLatin1String("project note")) {
            noteId = model->addProjectNote("Plot");
            QTextCursor(model->projectNote(noteId)).insertText(words);
        } else if (document == QLatin1String("synopsis")) {
            model->setSynopsis(scene, words);
        } else {
            FOLTextDocument *shown =
                document == QLatin1String("notes") ? model->notesDocument(scene) : model->textDocument(scene);
            QTextCursor cursor(shown);
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QLatin1Char(' ') + words);
            model->releaseDocument(shown);
        }
        QVERIFY(model->forceSave());
        m_format.waitForBackgroundWrites();
    }
    const QString fileName = document == QLatin1String("project note")
                                 ? path + QStringLiteral("/Files/ProjectNotes/Note-%1.rtf").arg(noteId)
                             : document == QLatin1String("synopsis")
                                 ? docsPathOf(path).filePath(documentFileName(3, FOLTextDocument::Synopsis))
                                 : docsPathOf(path).filePath(documentFileName(
                                       3, document == QLatin1String("notes") ? FOLTextDocument::Notes
                                                                             : FOLTextDocument::MainText));
    const QByteArray stored = fileBytes(fileName);
    QVERIFY(stored.contains("the gulls"));
    writeBytes(fileName, stored.left(stored.indexOf("gulls")));

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(3);
    QTextDocument *shown = nullptr;
    std::function<QString()> told;
    if (document == QLatin1String("project note")) {
        shown = model->projectNote(noteId);
        told = [&] { return FOLProjectModel::partialReadText(shown); };
    } else if (document == QLatin1String("synopsis")) {
        // The tip over the item says why it is not whole and where its file
        // is kept, above the start of the synopsis as it now stands.
        told = [&] { return model->synopsisToolTip(scene).section(QStringLiteral("\n\n"), 0, 0); };
    } else {
        shown = document == QLatin1String("notes") ? model->notesDocument(scene) : model->textDocument(scene);
        told = [&] { return FOLProjectModel::partialReadText(shown); };
    }
    const QString before = told();
    // How many words were read, and the last of them (the scene's text
    // began with two words of its own): for a synopsis, in the notice told
    // as it is first shown.
    if (document == QLatin1String("synopsis")) {
        QVERIFY2(before.startsWith(QLatin1String("The synopsis could not be read whole:")) &&
                     before.contains(QLatin1String("3_synopsis.txt.damaged")),
                 qPrintable(before));
        model->shownSynopsisText(scene);
        QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    }
    const QString counted = document == QLatin1String("synopsis") ? m_boxes.join(QLatin1Char('\n')) : before;
    const int read = document == QLatin1String("text") ? 14 : 12;
    QVERIFY2(counted.contains(QStringLiteral("%1 words, up to \"%2water. The ferry left at dawn, and the\".")
                                  .arg(read)
                                  .arg(QChar(0x2026))),
             qPrintable(counted));
    const QString mark = document == QLatin1String("synopsis") ? model->readInPartSynopsisText(scene)
                                                               : FOLProjectModel::readInPartMark(shown);
    QVERIFY(!mark.isEmpty());

    // Typed before what was read and after it.
    if (document == QLatin1String("synopsis")) {
        model->setSynopsis(scene, QStringLiteral("Storm. ") + model->synopsisText(scene) +
                                      QStringLiteral(" Typed at the end."));
        QVERIFY(model->synopsisText(scene).endsWith("Typed at the end."));
    } else {
        QTextCursor(shown).insertText(QStringLiteral("Storm. "));
        QTextCursor cursor(shown);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" Typed at the end."));
    }
    QCOMPARE(told(), before);
    QCOMPARE(document == QLatin1String("synopsis") ? model->readInPartSynopsisText(scene)
                                                   : FOLProjectModel::readInPartMark(shown),
             mark);
    // A snapshot refused names what was read, not what was typed.
    if (document == QLatin1String("text")) {
        QVERIFY(!model->takeSnapshot(scene, "Typed"));
        const QString refused = model->snapshotErrors().join('\n');
        QVERIFY2(refused.contains(before) && !refused.contains("Typed at the end"), qPrintable(refused));
    }
    if (document == QLatin1String("text") || document == QLatin1String("notes"))
        model->releaseDocument(static_cast<FOLTextDocument *>(shown));
}

void tst_DocumentsReadInPart::onlyTheTextShownIsToldAfterAReaderNamedThem_data()
{
    QTest::addColumn<QString>("count"); // what counts the draft between the reader and the showing

    QTest::newRow("words") << "words";
    QTest::newRow("characters") << "characters";
}

// A reader that names the damaged texts itself (a compile, a search, a
// count with its note) reads them without a notice. Counted afterwards (a
// selection's count, the targets, the outliner's columns), they are not
// told either. The text then shown gets its notice, and the notice names
// that text alone. Those that no reader named are told, once, when the
// search index reads them as the project opens.
void tst_DocumentsReadInPart::onlyTheTextShownIsToldAfterAReaderNamedThem()
{
    QFETCH(QString, count);

    const QString path = m_dir.filePath("Named.folia");
    const QStringList titles{"Cut", "Locked", "Gone"};
    QList<int> IDs;
    {
        auto model = makeProject(path);
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, titles.size(), draft));
        for (int i = 0; i < titles.size(); ++i) {
            const QModelIndex scene = model->index(i + 1, 0, draft);
            model->setTitle(scene, titles.at(i));
            IDs << model->identity(scene);
            FOLTextDocument *text = model->textDocument(scene);
            // Long enough that half its file ends inside the text.
            QTextCursor(text).insertText(
                QStringLiteral("The ferry left at dawn with the mail. ").repeated(40));
            model->releaseDocument(text);
        }
        QVERIFY(model->save());
        m_format.waitForBackgroundWrites();
    }
    m_format.waitForBackgroundWrites();
    const auto fileOf = [&path](int ID) { return docsPathOf(path).filePath(documentFileName(ID, 0)); };
    const QByteArray stored = fileBytes(fileOf(IDs.at(0)));
    writeBytes(fileOf(IDs.at(0)), stored.left(stored.size() / 2));
    QVERIFY(QFile::setPermissions(fileOf(IDs.at(1)), QFileDevice::Permissions()));
    QVERIFY(QFile::remove(fileOf(IDs.at(2))));

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndexList draft = model->descendants(model->draftFolderIndex());
    {
        const FOLProjectModel::QuietReading quiet(model.get());
        for (const QModelIndex &index : draft) {
            FOLTextDocument *text = model->textDocument(index);
            // Each of the three damaged as it is meant to be.
            const int at = IDs.indexOf(model->identity(index));
            const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(text);
            QCOMPARE(!read.fileName.isEmpty(), at >= 0);
            QCOMPARE(read.gone, at == 2);
            QCOMPARE(FOLProjectFolderFormat::documentUnreadable(text), at > 0);
            model->releaseDocument(text);
        }
    }
    for (const QModelIndex &index : draft)
        count == QLatin1String("words") ? model->wordCount(index) : model->characterCount(index);
    // A notice waits for the model's queued calls; the search index's
    // reading as the project opens waits for the event loop.
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join("\n--\n")));

    FOLTextDocument *shown = model->textDocument(model->indexForIdentity(IDs.at(1)));
    QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains("\"Locked\"") && !m_boxes.first().contains("\"Cut\"") &&
                 !m_boxes.first().contains("\"Gone\""),
             qPrintable(m_boxes.first()));
    model->releaseDocument(shown);

    // The search index reads them as the project opens: the two the counts
    // read without a word are told then, and the one shown not again.
    model->searchIndex()->staleProperties();
    QTRY_COMPARE(m_boxes.size(), 2);
    QVERIFY2(!m_boxes.last().contains("\"Locked\"") && m_boxes.last().contains("\"Cut\"") &&
                 m_boxes.last().contains("\"Gone\""),
             qPrintable(m_boxes.last()));
    QVERIFY(model->save());
    m_format.waitForBackgroundWrites();
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes.size(), 2);
    QFile::setPermissions(fileOf(IDs.at(1)), QFile::ReadOwner | QFile::WriteOwner);
}

void tst_DocumentsReadInPart::documentsOfOneCaseAreToldInBinderOrder_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("reversed"); // read last to first in the binder

    for (const char *damage : {"cut short", "picture", "plain text"}) {
        QTest::addRow("%s, read in the order of their IDs", damage) << QString::fromLatin1(damage) << false;
        QTest::addRow("%s, read from the binder's end", damage) << QString::fromLatin1(damage) << true;
    }
}

// However the documents of one box came to be read, the box names them as
// the binder holds them, which is neither the order of their IDs nor that
// of their reading.
void tst_DocumentsReadInPart::documentsOfOneCaseAreToldInBinderOrder()
{
    QFETCH(QString, damage);
    QFETCH(bool, reversed);

    const QString path = m_dir.filePath("Novel.folia");
    QList<int> binder; // the scenes' IDs, top to bottom
    {
        std::unique_ptr<FOLProjectModel> model = makeProject(path);
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        // Each new scene goes above the others.
        for (const char *title : {"Quarry", "Harbour"}) {
            QVERIFY(model->insertRows(0, 1, draft));
            const QModelIndex added = model->index(0, 0, draft);
            model->setTitle(added, title);
            FOLTextDocument *text = model->textDocument(added);
            QTextCursor(text).insertText("Other words.");
            model->releaseDocument(text);
        }
        for (int row = 0; row < model->rowCount(draft); ++row)
            binder << model->identity(model->index(row, 0, draft));
        QVERIFY(model->save());
        m_format.waitForBackgroundWrites();
    }
    QCOMPARE(binder.size(), 3);
    QVERIFY(binder != (QList<int>{3, 4, 5}));

    QStringList files;
    for (const int ID : qAsConst(binder)) {
        const QString file = docsPathOf(path).filePath(documentFileName(ID, FOLTextDocument::MainText));
        const QByteArray stored = fileBytes(file);
        QVERIFY(stored.contains("words."));
        writeBytes(file,
                   damage == QLatin1String("plain text") ? QByteArray("Plain words, every one of them.\n")
                   : damage == QLatin1String("picture")  ? QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                                         : stored.left(stored.indexOf("words.")));
        files << file;
    }

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QList<int> reading = binder;
    std::sort(reading.begin(), reading.end());
    if (reversed)
        std::reverse(reading.begin(), reading.end());
    m_boxes.clear();
    for (const int ID : qAsConst(reading))
        QVERIFY(model->textDocument(model->indexForIdentity(ID)));
    QTRY_COMPARE(m_boxes.size(), 1);
    const QString text = m_boxes.first();
    int last = -1;
    for (const QString &file : qAsConst(files)) {
        const int at = text.indexOf(file);
        QVERIFY2(at > last, qPrintable(text));
        last = at;
    }
}

void tst_DocumentsReadInPart::aProjectMadeFromATemplateTellsWhatItsOwnWould_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("fromTemplate");

    // A template holds its files as they were packed: one the project could
    // not read is never packed (the template is refused), the others may
    // have been damaged before or after.
    for (const bool fromTemplate : {false, true}) {
        for (const QString document : {"text", "notes", "synopsis", "project note"}) {
            for (const QString damage : {"unreadable", "cut short", "gone", "picture", "empty"}) {
                if (fromTemplate && damage == QLatin1String("unreadable"))
                    continue;
                QTest::addRow("%s %s, %s", qPrintable(document), qPrintable(damage),
                              fromTemplate ? "made from a template" : "opened")
                    << document << damage << fromTemplate;
            }
        }
    }
}

// A project whose scene "Gamma" has a damaged text, notes or synopsis, or whose
// project note "Plot" is damaged: opened as it is, or made from a template
// that holds it so. Either way the box that comes up as the project opens
// and its scenes are first shown names the document by title, with what
// became of its file: never an empty one to type into.
void tst_DocumentsReadInPart::aProjectMadeFromATemplateTellsWhatItsOwnWould()
{
    QFETCH(QString, document);
    QFETCH(QString, damage);
    QFETCH(bool, fromTemplate);

    const QString path = m_dir.filePath("Novel.folia");
    int gamma = -1;
    int note = -1;
    {
        std::unique_ptr<FOLProjectModel> model = makeProject(path);
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
        const QModelIndex added = model->index(model->rowCount(draft) - 1, 0, draft);
        model->setTitle(added, "Gamma");
        gamma = model->identity(added);
        FOLTextDocument *text = model->textDocument(added);
        QTextCursor(text).insertText("Gamma's own words.");
        model->releaseDocument(text);
        FOLTextDocument *notes = model->notesDocument(added);
        QTextCursor(notes).insertText("Notes in Gamma's own words.");
        model->releaseDocument(notes);
        model->setSynopsis(added, "A synopsis in Gamma's own words.");
        note = model->addProjectNote("Plot");
        QTextCursor(model->projectNote(note)).insertText("The plot in its own words.");
        QVERIFY(model->forceSave());
        m_format.waitForBackgroundWrites();
    }
    // Its file's name in the folder that holds it, its title as told.
    const bool projectNote = document == QLatin1String("project note");
    const QString folder = projectNote ? QStringLiteral("Files/ProjectNotes") : QStringLiteral("Files/Docs");
    const int kind = document == QLatin1String("notes")      ? FOLTextDocument::Notes
                     : document == QLatin1String("synopsis") ? FOLTextDocument::Synopsis
                                                             : FOLTextDocument::MainText;
    const QString name =
        projectNote ? QStringLiteral("Note-%1.rtf").arg(note) : documentFileName(gamma, kind);
    const QString title = projectNote                          ? QStringLiteral("The project note \"Plot\"")
                          : document == QLatin1String("notes") ? QStringLiteral("The notes of \"Gamma\"")
                          : document == QLatin1String("synopsis")
                              ? QStringLiteral("The synopsis of \"Gamma\"")
                              : QStringLiteral("The text of \"Gamma\"");
    const QString fileName = path + QLatin1Char('/') + folder + QLatin1Char('/') + name;
    const QByteArray stored = fileBytes(fileName);
    QVERIFY(stored.contains("own words."));
    // The damaged file's bytes; null for a file that is not there.
    const QByteArray damaged =
        damage == QLatin1String("cut short") ? stored.left(stored.indexOf("own words."))
        : damage == QLatin1String("picture") ? QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
        : damage == QLatin1String("empty")   ? QByteArray("")
                                             : QByteArray();

    QString opened = path;
    QString templatePath;
    if (fromTemplate) {
        // The template is packed whole, then its Gamma damaged in it.
        templatePath = m_dir.filePath("Damaged.foliatemplate");
        {
            std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
            QVERIFY(model);
            QVERIFY2(m_format.saveAsTemplate(templatePath, model.get()), qPrintable(m_format.lastError()));
        }
        QFile file(templatePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(file.readAll());
        file.close();
        const QRegularExpression hex(QStringLiteral("<ProjectZipData>([0-9A-Fa-f]*)</ProjectZipData>"));
        const QRegularExpressionMatch match = hex.match(xml);
        QVERIFY(match.hasMatch());
        QByteArray zipped = textToBytes(match.captured(1));
        QBuffer in(&zipped);
        FOLZipArchive from(&in);
        QVERIFY(from.open(FOLZipArchive::ReadOnly));
        QByteArray rezipped;
        QBuffer out(&rezipped);
        FOLZipArchive to(&out);
        QVERIFY(to.open(FOLZipArchive::WriteOnly));
        bool found = false;
        for (const FOLZipArchive::Entry &entry : from.entries()) {
            if (entry.isDirectory) {
                QVERIFY(to.addDirectory(entry.name));
                continue;
            }
            QByteArray bytes;
            QVERIFY(from.readFile(entry.name, &bytes, qint64(1) << 24));
            if (entry.name.endsWith(QLatin1Char('/') + folder + QLatin1Char('/') + name)) {
                found = true;
                if (damaged.isNull())
                    continue;
                bytes = damaged;
            }
            QVERIFY(to.addFile(entry.name, bytes));
        }
        QVERIFY(found);
        QVERIFY(to.close());
        from.close();
        xml.replace(match.capturedStart(1), match.capturedLength(1), bytesToText(rezipped));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(xml.toUtf8()) > 0);
        file.close();
        opened = m_dir.filePath("Made/Novel.folia");
    } else {
        const QString &file = fileName;
        if (damage == QLatin1String("unreadable"))
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        else if (damaged.isNull())
            QVERIFY(QFile::remove(file));
        else
            writeBytes(file, damaged);
    }
    const auto readable = qScopeGuard(
        [&] { QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });

    m_boxes.clear();
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(opened, templatePath, nullptr));
    QVERIFY2(model, qPrintable(m_format.lastError()));
    // The scenes as a view first shows them.
    const QModelIndex draft = model->draftFolderIndex();
    QList<FOLTextDocument *> shown;
    for (int row = 0; row < model->rowCount(draft); ++row)
        shown << model->textDocument(model->index(row, 0, draft));
    QTRY_VERIFY(!m_boxes.isEmpty());
    QCoreApplication::processEvents();
    const QString told = m_boxes.join(QStringLiteral("\n\n"));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(told.contains(title), qPrintable(told));
    QVERIFY2(told.contains(QLatin1Char('/') + folder + QLatin1Char('/') + name), qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("\"Scene\"")), qPrintable(told));
    FOLTextDocument *text = model->textDocument(model->indexForIdentity(gamma));
    FOLTextDocument *notes = model->notesDocument(model->indexForIdentity(gamma));
    QVERIFY(text && notes);
    const QTextDocument *found = projectNote                      ? model->projectNote(note)
                                 : kind == FOLTextDocument::Notes ? notes
                                 : kind == FOLTextDocument::Synopsis
                                     ? model->itemForIndex(model->indexForIdentity(gamma))->synopsisDocument
                                     : text;
    QVERIFY(found);
    QVERIFY(FOLProjectFolderFormat::readNotWhole(found) || FOLProjectFolderFormat::documentUnreadable(found));
    model->releaseDocument(text);
    model->releaseDocument(notes);
    for (FOLTextDocument *each : shown)
        model->releaseDocument(each);
}

QTEST_MAIN(tst_DocumentsReadInPart)
#include "tst_documentsreadinpart.moc"
