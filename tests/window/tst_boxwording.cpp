/*
 * Checks the wording of the message boxes that come up when a project's files are damaged or an
 * action is refused. Before a test row, init() installs a handler that answers a box without
 * showing it and files its title and text in two lists, and the tests compare those lists with
 * what they expect. The first test builds its documents in memory; the others save a real project
 * in a temporary folder, close it, damage its files on disk, open it again and then copy, back up,
 * duplicate or snapshot it. That order matters, as the damage has to be in place before the model
 * that is tested reads the files. Rows tagged "earlier build" run the same steps with
 * useEarlierProjects(true).
 */
#include "earlierprojects.h"
#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "folinspectorsnapshots.h"
#include "follocationcombo.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "folmissingdocuments.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folselection.h"
#include "folsnapshottable.h"
#include "foltextdocument.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Words that speak of several files or documents (notes are "them" also
// when they are the notes of one document).
const QRegularExpression Plural(
    QStringLiteral("\\b(these files|those documents|documents below|their files|files that|the files)\\b"),
    QRegularExpression::CaseInsensitiveOption);

// The paragraphs' lines that are not whole sentences: each starts with a
// capital and ends with its stop, and none names a document with no verb
// ('The text of "Quarry": its file ...').
QStringList brokenSentences(const QString &text)
{
    // Matches when the colon comes straight after the closing quote. 'The text of "Quarry": its
    // file is gone.' is caught, while 'The text of "Quarry" is missing from this project: its file
    // ...' is not, as a verb stands between the quote and the colon.
    static const QRegularExpression verbless(QStringLiteral("^The (text|notes|synopsis) of \"[^\"]*\":"));
    QStringList broken;
    // Skipping empty parts drops the blank lines between paragraphs, and it also keeps at(0) and
    // at(size() - 1) below within range, since a line that is left has at least one character.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line that opens with a quotation mark, a digit or a path counts as broken too, because
        // isUpper() holds for capital letters alone. A new box text therefore has to open its
        // lines with a word.
        if (!line.at(0).isUpper() || !QStringLiteral(".?!").contains(line.at(line.size() - 1)) ||
            verbless.match(line).hasMatch())
            broken << line;
    }
    return broken;
}

// Without a sound.
class QuietSelection : public FOLSelection
{
public:
    using FOLSelection::FOLSelection;

protected:
    // takeSnapshot() is called on this class in the tests, and the empty body keeps a test run
    // silent.
    void playSnapshotSound() override {}
};

// A project at path with a text of a sentence under each title in the
// Draft folder, saved; the items' identities, none when it failed.
QList<int> makeNovel(FOLProjectFolderFormat *format, const QString &path, const QStringList &titles)
{
    // Stays empty until the scenes are written, and the failure paths return an empty list, so a
    // caller needs no more than isEmpty() or a size check to learn that the project could not be
    // made.
    QList<int> scenes;
    std::unique_ptr<FOLProjectModel> model(format->openProjectFolder(path, QString(), nullptr));
    if (!model)
        return {};
    // Rows that the new project already has in its Draft folder are used first, and the shortfall
    // alone is inserted: with one row there and two titles, one row is added. The loop then titles
    // rows 0 to titles.size() - 1, whether they were there before or not.
    const QModelIndex draft = model->draftFolderIndex();
    if (model->rowCount(draft) < titles.size() &&
        !model->insertRows(0, int(titles.size()) - model->rowCount(draft), draft))
        return {};
    for (int row = 0; row < titles.size(); ++row) {
        const QModelIndex scene = model->index(row, 0, draft);
        model->setTitle(scene, titles.at(row));
        // The document is borrowed from the model and handed back with releaseDocument() once the
        // sentence is in. The word "gulls" in that sentence is the mark that damageFile() looks
        // for, so the two have to change together.
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn, and the gulls followed it."));
        model->releaseDocument(text);
        scenes << model->identity(scene);
    }
    if (!model->save())
        return {};
    // The callers go on to damage these files directly on disk. A write still under way at that
    // point could put the whole text back over the damage, so the function returns after the
    // writes are done.
    format->waitForBackgroundWrites();
    return scenes;
}

// Damages a file as a writer's disk may: "gone", "unreadable", or "cut
// short" before its last words.
bool damageFile(const QString &file, const QString &damage)
{
    // Returns whether the damage was really done, so that a test stops there and does not go on
    // with a sound file. A damage other than "gone" and "unreadable" is taken as a cut.
    if (damage == QLatin1String("gone"))
        return QFile::remove(file);
    // An empty set of permissions takes reading and writing away from the owner as well. The
    // callers hold a scope guard that gives them back when the row ends.
    if (damage == QLatin1String("unreadable"))
        return QFile::setPermissions(file, QFileDevice::Permissions());
    // The same QFile is opened twice, first to read the whole file and then to write the shortened
    // one, so it has to be closed in between.
    QFile bytes(file);
    if (!bytes.open(QIODevice::ReadOnly))
        return false;
    const QByteArray whole = bytes.readAll();
    bytes.close();
    // Cutting at the last "gulls" loses the end of the sentence and whatever the file holds after
    // it, so the file stops in the middle of its own format and not merely at a shorter text.
    const QByteArray kept = whole.left(whole.lastIndexOf("gulls"));
    // The search for the mark comes before the open that truncates: a file without the word is
    // left untouched and the function returns false. The flush makes a failed write show in the
    // result, which closing in the destructor would not.
    return whole.contains("gulls") && bytes.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           bytes.write(kept) == kept.size() && bytes.flush();
}

} // namespace

// The boxes that name damaged files or documents speak in whole sentences,
// and of one file or document in the singular, in their title too.
class tst_BoxWording : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each row of a data table, not once for a
    // test function, so a row starts with empty lists and the switches at their defaults.
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data, which fills its table of
    // rows. Renaming one without the other leaves the test without its columns, and QFETCH then
    // fails.
    void theQuestionNamesEachDocumentInASentence_data();
    void theQuestionNamesEachDocumentInASentence();
    void aCopyOrBackupIsTitledForOneFileOrMany_data();
    void aCopyOrBackupIsTitledForOneFileOrMany();
    void eachFileLineIsOneSentenceWithItsOwnerInside_data();
    void eachFileLineIsOneSentenceWithItsOwnerInside();
    void theSnapshotBoxSaysEachThingOnce_data();
    void theSnapshotBoxSaysEachThingOnce();
    void everyRefusalHasATitleOfItsOwn_data();
    void everyRefusalHasATitleOfItsOwn();

private:
    // One folder serves the whole run and is removed with the test object. The rows keep apart by
    // using their data tag as the name of a subfolder, so two rows that write a project must not
    // share a tag.
    QTemporaryDir m_dir;
    // Runs parallel to m_texts: entry n of both lists belongs to the nth box shown. The tests look
    // up a title's index here and read the text at that index there, so the two are filled and
    // cleared together.
    QStringList m_titles;
    QStringList m_texts;
};

void tst_BoxWording::init()
{
    // A failed check in init() makes Qt Test skip the test function for that row, so a folder that
    // could not be made is reported once here and not as a string of failed saves.
    QVERIFY(m_dir.isValid());
    m_titles.clear();
    m_texts.clear();
    // The title is stored apart from the wording, and the text and the informative text are joined
    // with a blank line. theSnapshotBoxSaysEachThingOnce() relies on that blank line to tell the
    // heading from what follows.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_titles << box->windowTitle();
        m_texts << box->text() + QStringLiteral("\n\n") + box->informativeText();
        // Cancel is the answer to whatever is asked, which is why the test of askToGoOn() expects
        // it to return false.
        return QMessageBox::Cancel;
    });
}

// Runs after a failed row as well. The handlers capture things of the row, one of them a reference
// to a local model that is gone by now, and the switch for earlier projects would carry over into
// the next row, so all three are put back here.
void tst_BoxWording::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    useEarlierProjects(false);
}

void tst_BoxWording::theQuestionNamesEachDocumentInASentence_data()
{
    // Six damages by three kinds of document make 18 cases, less the synopsis as plain text, which
    // has no wording here; with one and with three documents that gives 34 rows.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("kind"); // FOLTextDocument::Kind
    QTest::addColumn<int>("count");
    // What the one line of the first document says, in full.
    QTest::addColumn<QString>("line");

    // A made-up path that nothing opens. It is the path the test gives its first document, and it
    // takes the place of %1 in the expected lines.
    const QString file = QStringLiteral("/p/Files/Docs/1.rtf");
    const struct
    {
        // The three wordings differ in grammar as well as in the noun: notes take "are" and "their
        // file", where a text or a synopsis takes "is" and "its file". They are written out in
        // full so that a wrong verb or pronoun fails the comparison.
        const char *damage;
        const char *text;
        const char *notes;
        const char *synopsis;
    } damages[] = {
        {"gone", "The text of \"Scene 1\" is missing from this project: its file %1 is gone (why).",
         "The notes of \"Scene 1\" are missing from this project: their file %1 is gone (why).",
         "The synopsis of \"Scene 1\" is missing from this project: its file %1 is gone (why)."},
        {"left out of a copy",
         "The text of \"Scene 1\" is missing from this project: its file %1 was left out when the project "
         "was copied (why).",
         "The notes of \"Scene 1\" are missing from this project: their file %1 was left out when the "
         "project was copied (why).",
         "The synopsis of \"Scene 1\" is missing from this project: its file %1 was left out when the "
         "project was copied (why)."},
        {"unreadable", "The text of \"Scene 1\" could not be read from its file %1: why.",
         "The notes of \"Scene 1\" could not be read from their file %1: why.",
         "The synopsis of \"Scene 1\" could not be read from its file %1: why."},
        {"nothing readable", "The text of \"Scene 1\" could not be read from its file %1: why.",
         "The notes of \"Scene 1\" could not be read from their file %1: why.",
         "The synopsis of \"Scene 1\" could not be read from its file %1: why."},
        {"cut short",
         "The text of \"Scene 1\" could only be read in part: why. What could be read is taken: 2 words, "
         "up to \"Some words\". Its file %1 stays as it is.",
         "The notes of \"Scene 1\" could only be read in part: why. What could be read is taken: 2 words, "
         "up to \"Some words\". Its file %1 stays as it is.",
         "The synopsis of \"Scene 1\" could only be read in part: why. What could be read is taken: 2 "
         "words, up to \"Some words\". Its file %1 stays as it is."},
        {"plain text",
         "The text of \"Scene 1\" is plain text, not rich text: its file %1 holds no formatting, and every "
         "word of it was taken as the plain text it is.",
         "The notes of \"Scene 1\" are plain text, not rich text: their file %1 holds no formatting, and "
         "every word of them was taken as the plain text they are.",
         nullptr},
    };
    for (const auto &each : damages) {
        for (const int kind :
             {int(FOLTextDocument::MainText), int(FOLTextDocument::Notes), int(FOLTextDocument::Synopsis)}) {
            const char *line = kind == FOLTextDocument::MainText ? each.text
                               : kind == FOLTextDocument::Notes  ? each.notes
                                                                 : each.synopsis;
            // A null wording marks a pair of damage and kind that is not tested, and it has to be
            // passed over before fromUtf8() and arg() would turn it into an empty line to look
            // for.
            if (!line)
                continue;
            const char *kindName = kind == FOLTextDocument::MainText ? "text"
                                   : kind == FOLTextDocument::Notes  ? "notes"
                                                                     : "synopsis";
            // The expected line is the same for one document and for three, because it is the line
            // of "Scene 1" in both cases. What changes with the count is the title and the
            // sentences around the line.
            for (const int count : {1, 3})
                QTest::addRow("%s, %s, %s", each.damage, kindName, count == 1 ? "one" : "three")
                    << QString::fromUtf8(each.damage) << kind << count << QString::fromUtf8(line).arg(file);
        }
    }
}

// The question asked before a compile (an export, a print) goes on without
// documents that could not be read, or with what could be read of them,
// and the notice of those read as plain text: every line a whole sentence,
// for each damage and kind of document, of one or of several.
void tst_BoxWording::theQuestionNamesEachDocumentInASentence()
{
    QFETCH(QString, damage);
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(QString, line);

    // The documents are owned here and handed to the collector as plain pointers. Being declared
    // first, the vector is destroyed after the collector, so the documents outlive it.
    std::vector<std::unique_ptr<FOLTextDocument>> documents;
    FOLMissingDocuments missing;
    for (int i = 1; i <= count; ++i) {
        documents.push_back(std::make_unique<FOLTextDocument>());
        FOLTextDocument *document = documents.back().get();
        document->setKind(FOLTextDocument::Kind(kind));
        // The reason is given with its own full stop, "why.", and the expected lines show what has
        // to become of it: inside brackets the stop goes, "(why).", and at the end of a line it is
        // not doubled, "1.rtf: why.".
        FOLProjectFolderFormat::PartialRead read{QStringLiteral("/p/Files/Docs/%1.rtf").arg(i), QString(),
                                                 QStringLiteral("why.")};
        // A file that is gone is marked missing as well, while one left out of a copy is marked
        // missing alone; that difference picks "is gone" or "was left out when the project was
        // copied". For "unreadable" no flag is set, and its wording is the same as for "nothing
        // readable".
        read.gone = damage == QLatin1String("gone");
        read.missing = read.gone || damage == QLatin1String("left out of a copy");
        read.damaged = damage == QLatin1String("nothing readable");
        read.plainText = damage == QLatin1String("plain text");
        // A document cut short keeps real content, and the two words set here are the "2 words, up
        // to "Some words"" of the expected line. Plain text is neither filled nor marked, and the
        // other damages mark the document as unreadable.
        if (damage == QLatin1String("cut short")) {
            document->setPlainText(QStringLiteral("Some words"));
            read.words = 2;
            read.lastWords = QStringLiteral("Some words");
        } else if (!read.plainText) {
            FOLProjectFolderFormat::markDocumentUnreadable(document);
        }
        // The metadata title is the one place where the document gets its name, so the "Scene 1"
        // quoted in the box comes from here.
        document->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Scene %1").arg(i));
        FOLProjectFolderFormat::setPartialRead(document, read);
        missing.leavesOut(document);
    }

    // Plain text loses no words, so there is nothing to decide: the box is a notice after the
    // writing and gives no answer to check. In the other cases the question is put first, and the
    // Cancel from init() must come back as a no.
    if (damage == QLatin1String("plain text")) {
        missing.tellPlainText(nullptr, QStringLiteral("The manuscript was written to /out/Novel.rtf."));
    } else {
        QVERIFY(!missing.askToGoOn(nullptr, QStringLiteral("Documents Could Not Be Read"),
                                   count == 1
                                       ? QStringLiteral("The manuscript would be written without it.")
                                       : QStringLiteral("The manuscript would be written without them."),
                                   QStringLiteral("Compile Without"),
                                   QStringLiteral("The manuscript would be written with what could be read."),
                                   QStringLiteral("Compile What Was Read")));
    }
    // Three documents must still give one box, not three in a row.
    QCOMPARE(m_texts.size(), 1);
    const QString text = m_texts.first();
    const QString title = m_titles.first();
    // The text is split and the line looked up as a whole, so an extra word before or after the
    // expected sentence fails, which a search within the text would let pass.
    QVERIFY2(text.split(QLatin1Char('\n')).contains(line), qPrintable(text));
    QVERIFY2(brokenSentences(text).isEmpty(), qPrintable(brokenSentences(text).join(QLatin1Char('\n'))));
    // The space after "Document" is part of the check, as without it "Documents" would pass for
    // the singular. For several documents the closing quote in the search keeps "Scene 1" from
    // being counted inside a longer number.
    if (count == 1) {
        QVERIFY2(title.startsWith(QLatin1String("Document ")), qPrintable(title));
        QVERIFY2(!Plural.match(text).hasMatch(), qPrintable(Plural.match(text).captured() + ": " + text));
    } else {
        QVERIFY2(title.startsWith(QLatin1String("Documents ")), qPrintable(title));
        // Each named in a sentence of its own.
        for (int i = 1; i <= count; ++i)
            QCOMPARE(text.count(QStringLiteral("\"Scene %1\"").arg(i)), 1);
    }
}

void tst_BoxWording::aCopyOrBackupIsTitledForOneFileOrMany_data()
{
    // Two builds, two ways of copying, four damages and two counts make 32 rows. A file that is
    // gone and one that is unreadable share their titles, since neither gets into the copy; a file
    // cut short or emptied does, and the title says in what state.
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("title");

    const struct
    {
        const char *damage;
        const char *copyOne;
        const char *copyMany;
        const char *backupOne;
        const char *backupMany;
    } damages[] = {
        {"gone", "File Not Copied", "Files Not Copied", "Backup Made Without a File",
         "Backup Made Without Some Files"},
        {"unreadable", "File Not Copied", "Files Not Copied", "Backup Made Without a File",
         "Backup Made Without Some Files"},
        {"cut short", "File Read in Part", "Files Read in Part", "Backup Made of a File Read in Part",
         "Backup Made of Files Read in Part"},
        {"emptied", "File That Could Not Be Read", "Files That Could Not Be Read",
         "Backup Made of a File That Could Not Be Read", "Backup Made of Files That Could Not Be Read"},
    };
    for (const bool earlier : {false, true}) {
        for (const char *copy : {"save as", "backup"}) {
            for (const auto &each : damages) {
                for (const int count : {1, 3}) {
                    // Compares the characters, not the pointers: with a QLatin1String on one side,
                    // == looks at the content of the C string.
                    const bool backup = copy == QLatin1String("backup");
                    QTest::addRow("%s, %s, %s, %s", earlier ? "earlier build" : "main program", copy,
                                  each.damage, count == 1 ? "one" : "three")
                        << earlier << QString::fromUtf8(copy) << QString::fromUtf8(each.damage) << count
                        << QString::fromUtf8(backup ? (count == 1 ? each.backupOne : each.backupMany)
                                                    : (count == 1 ? each.copyOne : each.copyMany));
                }
            }
        }
    }
}

// Save As and a backup of a project whose files are damaged: the box that
// names them is titled for one file or for several, as the case is.
void tst_BoxWording::aCopyOrBackupIsTitledForOneFileOrMany()
{
    QFETCH(bool, earlier);
    QFETCH(QString, copy);
    QFETCH(QString, damage);
    QFETCH(int, count);
    QFETCH(QString, title);

    // Set before the project is first opened, so that it is made, read again and copied under the
    // same setting.
    useEarlierProjects(earlier);
    const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    const QString path = folder + QStringLiteral("/Novel.folia");
    FOLProjectFolderFormat format;
    // The identities outlive the model that made them. The files to damage are found through them
    // after that model is closed, when its indexes can no longer be used.
    QList<int> scenes;
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        // One scene more than will be damaged: with a count of 3 there are four scenes, and files
        // 1 to 3 are harmed. A sound scene is thus there in the singular case too, and the title
        // must follow the number of damaged files, not of scenes.
        QVERIFY(model->insertRows(0, count + 1 - model->rowCount(draft), draft));
        for (int row = 0; row <= count; ++row) {
            const QModelIndex scene = model->index(row, 0, draft);
            model->setTitle(scene, QStringLiteral("Scene %1").arg(row + 1));
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(
                QStringLiteral("The ferry left at dawn, and the gulls followed it."));
            model->releaseDocument(text);
            scenes << model->identity(scene);
        }
        QVERIFY(model->save());
        format.waitForBackgroundWrites();
    }
    // Filled in the loop below, so the guard takes it by reference. The guard is needed because a
    // failed QVERIFY returns from the function at once, and the files would stay locked.
    QStringList locked;
    const auto unlock = qScopeGuard([&locked] {
        for (const QString &file : qAsConst(locked))
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    for (int i = 0; i < count; ++i) {
        // Each turn damages one file. There is no flush or close after the write, as the QFile is
        // local to the turn and its destructor does both before the project is opened again.
        const QString file =
            docsPathOf(path).filePath(documentFileName(scenes.at(i), FOLTextDocument::MainText));
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        const QByteArray whole = bytes.readAll();
        bytes.close();
        if (damage == QLatin1String("gone")) {
            QVERIFY(QFile::remove(file));
        } else if (damage == QLatin1String("unreadable")) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
            locked << file;
        } else {
            QVERIFY(bytes.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Where the damage is "emptied" the kept part is an empty array, so the file stays in
            // place with a size of 0 bytes.
            const QByteArray kept =
                damage == QLatin1String("cut short") ? whole.left(whole.indexOf("gulls")) : QByteArray();
            QCOMPARE(bytes.write(kept), qint64(kept.size()));
        }
    }

    // Opened anew, since a model still open from before the damage could hold the sound text in
    // memory and copy that.
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    // Only the box of the copy counts here, not the notices of reading.
    m_titles.clear();
    m_texts.clear();
    const QString destination = folder + QStringLiteral("/copy");
    QVERIFY(QDir().mkpath(destination));
    if (copy == QLatin1String("save as")) {
        // The copy is expected to succeed in spite of the damaged files. The box tells what is
        // amiss with it, and saveErrors() is printed here merely to explain a failure.
        QVERIFY2(model->saveAs(destination + QStringLiteral("/Copy.folia")),
                 qPrintable(model->saveErrors().join(QLatin1Char('\n'))));
        format.waitForBackgroundWrites();
    } else {
        FOLBackupDialog dialog;
        // backupProject() is called below and returns when the dialog is finished, so the input is
        // queued beforehand and runs once events are processed inside that call. With the dialog
        // as context the lambda is dropped if the dialog goes first.
        QTimer::singleShot(0, &dialog, [&] {
            // The answer has to be in place before browse(), which asks for a folder and would
            // otherwise have no destination to take.
            FOLFileDialog::setAnswer(
                [destination](const FOLFileDialog::Request &) { return QStringList{destination}; });
            dialog.findChild<FOLLocationCombo *>()->browse();
            dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Kept"));
            dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(false);
            dialog.accept();
        });
        QVERIFY(dialog.backupProject(model.get()));
    }
    // Boxes with other titles may come up along the way and are not counted. Among those about
    // files and copies there must be exactly one, with exactly this title, so a second box about
    // the same damage fails the comparison.
    const QStringList told =
        m_titles.filter(QRegularExpression(QStringLiteral("^(Backup|File|Copy|Copies)")));
    QCOMPARE(told, QStringList{title});
    const QString text = m_texts.at(m_titles.indexOf(title));
    // Either the scene's title or its file name will do, as the point is that no damaged file goes
    // unmentioned.
    for (int i = 0; i < count; ++i)
        QVERIFY2(text.contains(QStringLiteral("\"Scene %1\"").arg(i + 1)) ||
                     text.contains(documentFileName(scenes.at(i), FOLTextDocument::MainText)),
                 qPrintable(text));
}

void tst_BoxWording::eachFileLineIsOneSentenceWithItsOwnerInside_data()
{
    // The pairs that make no sense are left out. For each build, Save As and a backup have 17 rows
    // each (five for a text, five for notes, three for a snapshot, four for a project note) and
    // Duplicate has four, which makes 76 in all.
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("owner");

    // Whose file it is, and which damage each kind of file can come to:
    // Duplicate copies an item's own documents only; a snapshot or a
    // project note is not gone from the records, nor kept aside.
    const QStringList copies{QStringLiteral("save as"), QStringLiteral("backup")};
    const QStringList owners{QStringLiteral("text"), QStringLiteral("notes"), QStringLiteral("snapshot"),
                             QStringLiteral("project note")};
    for (const bool earlier : {false, true}) {
        for (const QString &box : copies + QStringList{QStringLiteral("duplicate")}) {
            for (const QString &owner : owners) {
                const bool document = owner == QLatin1String("text") || owner == QLatin1String("notes");
                if (!copies.contains(box) && !document)
                    continue;
                // These two damages apply to every owner and box that gets this far; the others
                // are added below for the copies alone.
                QStringList damages{QStringLiteral("unreadable"), QStringLiteral("cut short")};
                if (copies.contains(box)) {
                    damages << QStringLiteral("emptied");
                    if (document)
                        damages << QStringLiteral("gone");
                    if (owner != QLatin1String("snapshot"))
                        damages << QStringLiteral("kept copy");
                }
                for (const QString &damage : qAsConst(damages)) {
                    QTest::addRow("%s, %s, %s, %s", earlier ? "earlier build" : "main program",
                                  qPrintable(box), qPrintable(damage), qPrintable(owner))
                        << earlier << box << damage << owner;
                }
            }
        }
    }
}

// Each line that names a file in the boxes of Save As, a backup and
// Duplicate is one sentence: the file, then whose it is, then what befell
// it, and one full stop at its end with nothing after it.
void tst_BoxWording::eachFileLineIsOneSentenceWithItsOwnerInside()
{
    QFETCH(bool, earlier);
    QFETCH(QString, box);
    QFETCH(QString, damage);
    QFETCH(QString, owner);

    useEarlierProjects(earlier);
    const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    const QString path = folder + QStringLiteral("/Novel.folia");
    FOLProjectFolderFormat format;
    // Left empty for a text or notes, whose path is worked out after the save. A project note sets
    // it earlier, and that is how the branches below tell the cases apart.
    QString file;
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        if (model->rowCount(draft) == 0)
            QVERIFY(model->insertRows(0, 1, draft));
        const QModelIndex index = model->index(0, 0, draft);
        model->setTitle(index, QStringLiteral("Harbour"));
        // Text and notes both get the sentence, though one file at most is damaged. The line
        // looked for later has to name the right one of the two, while the other stays sound.
        for (const bool notes : {false, true}) {
            FOLTextDocument *text = notes ? model->notesDocument(index) : model->textDocument(index);
            QVERIFY(text);
            QTextCursor(text).insertText(
                QStringLiteral("The ferry left at dawn, and the gulls followed it."));
            model->releaseDocument(text);
        }
        const int scene = model->identity(index);
        // Taken once the sentence is in the text, so that the snapshot's file holds the word
        // "gulls" that the damage below is measured from.
        if (owner == QLatin1String("snapshot"))
            QVERIFY(model->takeSnapshot(index, QStringLiteral("Morning")));
        if (owner == QLatin1String("project note")) {
            const int note = model->addProjectNote(QStringLiteral("Ideas"));
            QTextCursor(model->projectNote(note))
                .insertText(QStringLiteral("The ferry left at dawn, and the gulls followed it."));
            file =
                QFileInfo(filesEntryPath(path, QStringLiteral("ProjectNotes/") + projectNoteFileName(note)))
                    .absoluteFilePath();
        }
        QVERIFY(model->save());
        format.waitForBackgroundWrites();
        // The name of a snapshot's file is not known beforehand, so the folder is listed once the
        // writes are done. It must hold exactly one, or the damage might go to the wrong file.
        if (owner == QLatin1String("snapshot")) {
            const QFileInfoList taken =
                QDir(snapshotsPathOf(path, scene)).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files);
            QCOMPARE(taken.size(), 1);
            file = taken.first().absoluteFilePath();
        } else if (file.isEmpty()) {
            file = docsPathOf(path).filePath(documentFileName(
                scene, owner == QLatin1String("notes") ? FOLTextDocument::Notes : FOLTextDocument::MainText));
        }
    }
    // Runs for the other damages too: on a file that was removed setPermissions() just returns
    // false, and on one that was not locked it leaves the owner able to read and write.
    const auto unlock = qScopeGuard(
        [file] { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    QFile bytes(file);
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    const QByteArray whole = bytes.readAll();
    bytes.close();
    // Proves that the right file was found and that the sentence is in it, before lastIndexOf() is
    // used as a length, where a -1 would make no sense.
    QVERIFY2(whole.contains("gulls"), whole.constData());
    QString named = QFileInfo(file).fileName();
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(file));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    } else if (damage == QLatin1String("kept copy")) {
        // Here the file itself stays whole and a shortened copy is laid beside it under the same
        // name with ".damaged" added. It is the copy that the box has to name, so the name to look
        // for changes with it.
        named += QStringLiteral(".damaged");
        QFile kept(file + QStringLiteral(".damaged"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        QCOMPARE(kept.write(whole.left(whole.lastIndexOf("gulls"))), qint64(whole.lastIndexOf("gulls")));
    } else {
        QVERIFY(bytes.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray kept =
            damage == QLatin1String("cut short") ? whole.left(whole.lastIndexOf("gulls")) : QByteArray();
        QCOMPARE(bytes.write(kept), qint64(kept.size()));
        // Closed by hand, as this QFile lives to the end of the function: without it the shortened
        // content might still sit in its buffer when the project is opened below.
        bytes.close();
    }

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    m_titles.clear();
    m_texts.clear();
    QString text;
    // Duplicate is tested without a box: the model returns the lines themselves, and joining them
    // gives the same form as a box's text, so the checks below serve both ways.
    if (box == QLatin1String("duplicate")) {
        text = model->filesThatCannotBeCopied(model->index(0, 0, model->draftFolderIndex()), true)
                   .join(QLatin1Char('\n'));
    } else {
        const QString destination = folder + QStringLiteral("/copy");
        QVERIFY(QDir().mkpath(destination));
        if (box == QLatin1String("save as")) {
            QVERIFY2(model->saveAs(destination + QStringLiteral("/Copy.folia")),
                     qPrintable(model->saveErrors().join(QLatin1Char('\n'))));
            format.waitForBackgroundWrites();
        } else {
            FOLBackupDialog dialog;
            QTimer::singleShot(0, &dialog, [&] {
                FOLFileDialog::setAnswer(
                    [destination](const FOLFileDialog::Request &) { return QStringList{destination}; });
                dialog.findChild<FOLLocationCombo *>()->browse();
                dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Kept"));
                dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(false);
                dialog.accept();
            });
            QVERIFY(dialog.backupProject(model.get()));
        }
        const QStringList told =
            m_titles.filter(QRegularExpression(QStringLiteral("^(Backup|File|Copy|Copies)")));
        QVERIFY2(told.size() == 1, qPrintable(m_titles.join(QLatin1Char('\n'))));
        text = m_texts.at(m_titles.indexOf(told.first()));
    }
    // The line of the file itself, not of a copy kept of it.
    const QStringList lines =
        text.split(QLatin1Char('\n'))
            .filter(QRegularExpression(QRegularExpression::escape(QLatin1Char('/') + named) +
                                       QStringLiteral("(?!\\.\\w)")));
    QVERIFY2(lines.size() == 1, qPrintable(named + QStringLiteral(" in:\n") + text));
    const QString line = lines.first();
    // The comma in front and the colon behind fix the place of the owner: '/5.rtf, of "Harbour": '
    // and then what befell the file. An owner put at the end of the line would not match.
    const QString whose = owner == QLatin1String("snapshot") ? QStringLiteral(", a snapshot of \"Harbour\": ")
                          : owner == QLatin1String("project note")
                              ? QStringLiteral(", the project note \"Ideas\": ")
                              : QStringLiteral(", of \"Harbour\": ");
    QVERIFY2(line.contains(QLatin1Char('/') + named + whose), qPrintable(line));
    // A doubled stop arises when a reason that ends with one is put before the sentence's own. The
    // next check begins at the owner, so the path is not searched, and leaves out the last
    // character, the stop that belongs there.
    QVERIFY2(line.endsWith(QLatin1Char('.')) && !line.endsWith(QLatin1String("..")), qPrintable(line));
    // One sentence: no second one after a stop inside it, no owner after it.
    QVERIFY2(!line.mid(line.indexOf(whose)).chopped(1).contains(QLatin1String(". ")), qPrintable(line));
    // An owner in brackets is refused in its three forms, for a document, a snapshot and a project
    // note, even where the right form is there as well.
    QVERIFY2(!line.contains(QLatin1String(" (of ")) && !line.contains(QLatin1String(" (a snapshot")) &&
                 !line.contains(QLatin1String(" (the ")),
             qPrintable(line));
}

void tst_BoxWording::theSnapshotBoxSaysEachThingOnce_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");

    for (const bool earlier : {false, true}) {
        for (const char *damage : {"unreadable", "gone", "cut short"}) {
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", damage)
                << earlier << QString::fromUtf8(damage);
        }
    }
}

// Take Snapshot of a damaged text, from the menu and from the inspector:
// one box, the same in both, that says each thing once and quotes the
// title as every other box does.
void tst_BoxWording::theSnapshotBoxSaysEachThingOnce()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);

    useEarlierProjects(earlier);
    // The two builds need projects of their own, and the tag gives them, as it begins with the
    // name of the build.
    const QString path =
        m_dir.filePath(QString::fromUtf8(QTest::currentDataTag())) + QStringLiteral("/Novel.folia");
    FOLProjectFolderFormat format;
    const QList<int> scenes = makeNovel(&format, path, {QStringLiteral("Harbour")});
    QVERIFY(!scenes.isEmpty());
    const QString file =
        docsPathOf(path).filePath(documentFileName(scenes.first(), FOLTextDocument::MainText));
    const auto unlock = qScopeGuard(
        [file] { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    QVERIFY(damageFile(file, damage));

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    // The identity is looked up in the newly opened model, since an index belongs to the model
    // that made it.
    const QModelIndex scene = model->indexForIdentity(scenes.first());
    QVERIFY(scene.isValid());
    m_titles.clear();
    m_texts.clear();
    QuietSelection selection(model.get());
    QItemSelectionModel binder(model.get());
    selection.setSelectionModel(&binder);
    // The selection and the current item are set separately, as a click in the binder would do;
    // NoUpdate moves the current item without touching what was just selected.
    binder.select(scene, QItemSelectionModel::ClearAndSelect);
    binder.setCurrentIndex(scene, QItemSelectionModel::NoUpdate);
    selection.takeSnapshot();
    // The second way to the same action: the pane is given the same scene and its table's own
    // action is triggered, with no window shown.
    FOLInspectorSnapshots pane;
    pane.setIndex(scene);
    FOLSnapshotTable *table = pane.findChild<FOLSnapshotTable *>();
    QVERIFY(table);
    table->takeSnapshotAction()->trigger();
    // Both attempts must have left nothing behind, or a box that denies a snapshot would be
    // untrue.
    QVERIFY(model->snapshots(scene).isEmpty());

    // The first entry is from the menu and the last from the inspector. With exactly two, a way
    // that stays silent or shows two boxes is found before the texts are compared.
    QCOMPARE(m_titles.size(), 2);
    const QString menu = m_texts.first();
    const QString inspector = m_texts.last();
    QCOMPARE(inspector, menu);
    QCOMPARE(m_titles.last(), m_titles.first());
    // No apostrophe may stand anywhere in the text, which rules out a title in single quotes but
    // also a possessive or a contraction in any wording added later.
    QVERIFY2(!menu.contains(QLatin1Char('\'')) && menu.contains(QLatin1String("\"Harbour\"")),
             qPrintable(menu));
    // Below the heading, that no snapshot was taken, once; that the text
    // stays as it was, at most once; no sentence twice.
    const QString told = menu.section(QStringLiteral("\n\n"), 1);
    // The two wordings count together, so 'No snapshot of "Harbour" was taken.' followed by "The
    // snapshot could not be taken." makes two and fails. The class [^.:]* keeps the first form
    // within one clause.
    const QRegularExpression notTaken(
        QStringLiteral("no snapshot\\b[^.:]*\\bwas taken|snapshot could not be taken"),
        QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(told.count(notTaken) == 1, qPrintable(menu));
    // Allows for "the text", "the text shown" and 'the text of "Harbour"', followed by "is as it
    // was" or "stays as it is". Leaving the remark out is fine, giving it in two forms is not.
    const QRegularExpression textKept(
        QStringLiteral("\\btext( shown| of \"[^\"]*\")? (is as it was|stays as it is)"),
        QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(told.count(textKept) <= 1, qPrintable(menu));
    // The lookbehind splits at the space after a stop and leaves the stop with its sentence. "A.
    // B. A." gives three parts and two once duplicates are removed, so the sizes differ and the
    // test fails. The heading is included, so a sentence that repeats it is caught too.
    QStringList sentences =
        menu.split(QRegularExpression(QStringLiteral("(?<=[.!?])\\s+")), Qt::SkipEmptyParts);
    const int said = sentences.size();
    sentences.removeDuplicates();
    QVERIFY2(sentences.size() == said, qPrintable(menu));
}

void tst_BoxWording::everyRefusalHasATitleOfItsOwn_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("title");

    const struct
    {
        // Six boxes in two builds make 12 rows. The title depends on the number of items: a
        // snapshot of one is refused in the singular, of a selection in the plural.
        const char *box;
        const char *title;
    } boxes[] = {
        {"duplicate", "Could Not Duplicate"},
        {"document from template", "Could Not Create Document from Template"},
        {"snapshot from the menu", "Could Not Take Snapshot"},
        {"snapshot from the inspector", "Could Not Take Snapshot"},
        {"snapshots of a selection", "Could Not Take Snapshots"},
        {"save as over the open project", "Project Not Saved There"},
    };
    for (const bool earlier : {false, true}) {
        for (const auto &each : boxes) {
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", each.box)
                << earlier << QString::fromUtf8(each.box) << QString::fromUtf8(each.title);
        }
    }
}

// A box that tells of a refusal or a failure says so in its window title
// too, never titled with the program's name alone.
void tst_BoxWording::everyRefusalHasATitleOfItsOwn()
{
    QFETCH(bool, earlier);
    QFETCH(QString, box);
    QFETCH(QString, title);

    useEarlierProjects(earlier);
    const QString path =
        m_dir.filePath(QString::fromUtf8(QTest::currentDataTag())) + QStringLiteral("/Novel.folia");
    FOLProjectFolderFormat format;
    // Two scenes are needed for the row that takes snapshots of a selection; the other rows work
    // on the first one.
    const QList<int> scenes = makeNovel(&format, path, {QStringLiteral("Harbour"), QStringLiteral("Quarry")});
    QCOMPARE(scenes.size(), 2);
    QStringList files;
    for (const int scene : scenes)
        files << docsPathOf(path).filePath(documentFileName(scene, FOLTextDocument::MainText));
    // Takes the list by value, which works because it is complete by now. The guard stands before
    // the loop that locks the files, so a failure halfway through still unlocks those already
    // done.
    const auto unlock = qScopeGuard([files] {
        for (const QString &file : files)
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    for (const QString &file : qAsConst(files))
        QVERIFY(damageFile(file, QStringLiteral("unreadable")));

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex first = model->indexForIdentity(scenes.first());
    m_titles.clear();
    m_texts.clear();
    QuietSelection selection(model.get());
    QItemSelectionModel binder(model.get());
    selection.setSelectionModel(&binder);
    binder.select(first, QItemSelectionModel::ClearAndSelect);
    binder.setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    if (box == QLatin1String("duplicate")) {
        selection.duplicate(first);
    } else if (box == QLatin1String("document from template")) {
        // The refusal has to show in the result as well as in the box: an invalid index means that
        // no item was made.
        QVERIFY(!selection.createNewFromTemplate(first).isValid());
    } else if (box == QLatin1String("snapshot from the menu")) {
        selection.takeSnapshot();
    } else if (box == QLatin1String("snapshot from the inspector")) {
        FOLInspectorSnapshots pane;
        pane.setIndex(first);
        FOLSnapshotTable *table = pane.findChild<FOLSnapshotTable *>();
        QVERIFY(table);
        table->takeSnapshotAction()->trigger();
    } else if (box == QLatin1String("snapshots of a selection")) {
        // Select without Clear adds the second scene to the first, so that the selection holds
        // two.
        binder.select(model->indexForIdentity(scenes.last()), QItemSelectionModel::Select);
        selection.takeSnapshotOfSelection();
    } else {
        // Answering with the path of the open project itself is what brings on the refusal. The
        // model is captured by reference, which holds during the call below, and cleanup() removes
        // the handler afterwards.
        FOLFileDialog::setAnswer(
            [&model](const FOLFileDialog::Request &) { return QStringList{model->path()}; });
        QVERIFY(!FOLMainWindow::saveProjectAs(nullptr, model.get()));
    }
    // One refusal, one box: none would leave the writer without a word, and two would tell it
    // twice. On failure the texts of the boxes are printed with a rule between them.
    QVERIFY2(m_titles.size() == 1, qPrintable(m_texts.join(QStringLiteral("\n---\n"))));
    QCOMPARE(m_titles.first(), title);
    QVERIFY(m_titles.first() != QCoreApplication::applicationName());
}

// Supplies main() with the application object that the dialogs and panes above cannot do without.
// The moc output is included after it because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_MAIN(tst_BoxWording)
#include "tst_boxwording.moc"
