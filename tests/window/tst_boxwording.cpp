#include "earlierprojects.h"
#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folmissingdocuments.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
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
    static const QRegularExpression verbless(QStringLiteral("^The (text|notes|synopsis) of \"[^\"]*\":"));
    QStringList broken;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.at(0).isUpper() || !QStringLiteral(".?!").contains(line.at(line.size() - 1)) ||
            verbless.match(line).hasMatch())
            broken << line;
    }
    return broken;
}

} // namespace

// The boxes that name damaged files or documents speak in whole sentences,
// and of one file or document in the singular, in their title too.
class tst_BoxWording : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theQuestionNamesEachDocumentInASentence_data();
    void theQuestionNamesEachDocumentInASentence();
    void aCopyOrBackupIsTitledForOneFileOrMany_data();
    void aCopyOrBackupIsTitledForOneFileOrMany();
    void eachFileLineIsOneSentenceWithItsOwnerInside_data();
    void eachFileLineIsOneSentenceWithItsOwnerInside();

private:
    QTemporaryDir m_dir;
    QStringList m_titles;
    QStringList m_texts;
};

void tst_BoxWording::init()
{
    QVERIFY(m_dir.isValid());
    m_titles.clear();
    m_texts.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_titles << box->windowTitle();
        m_texts << box->text() + QStringLiteral("\n\n") + box->informativeText();
        return QMessageBox::Cancel;
    });
}

void tst_BoxWording::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    useEarlierProjects(false);
}

void tst_BoxWording::theQuestionNamesEachDocumentInASentence_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("kind"); // FOLTextDocument::Kind
    QTest::addColumn<int>("count");
    // What the one line of the first document says, in full.
    QTest::addColumn<QString>("line");

    const QString file = QStringLiteral("/p/Files/Docs/1.rtf");
    const struct
    {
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
            if (!line)
                continue;
            const char *kindName = kind == FOLTextDocument::MainText ? "text"
                                   : kind == FOLTextDocument::Notes  ? "notes"
                                                                     : "synopsis";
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

    std::vector<std::unique_ptr<FOLTextDocument>> documents;
    FOLMissingDocuments missing;
    for (int i = 1; i <= count; ++i) {
        documents.push_back(std::make_unique<FOLTextDocument>());
        FOLTextDocument *document = documents.back().get();
        document->setKind(FOLTextDocument::Kind(kind));
        FOLProjectFolderFormat::PartialRead read{QStringLiteral("/p/Files/Docs/%1.rtf").arg(i), QString(),
                                                 QStringLiteral("why.")};
        read.gone = damage == QLatin1String("gone");
        read.missing = read.gone || damage == QLatin1String("left out of a copy");
        read.damaged = damage == QLatin1String("nothing readable");
        read.plainText = damage == QLatin1String("plain text");
        if (damage == QLatin1String("cut short")) {
            document->setPlainText(QStringLiteral("Some words"));
            read.words = 2;
            read.lastWords = QStringLiteral("Some words");
        } else if (!read.plainText) {
            FOLProjectFolderFormat::markDocumentUnreadable(document);
        }
        document->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Scene %1").arg(i));
        FOLProjectFolderFormat::setPartialRead(document, read);
        missing.leavesOut(document);
    }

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
    QCOMPARE(m_texts.size(), 1);
    const QString text = m_texts.first();
    const QString title = m_titles.first();
    QVERIFY2(text.split(QLatin1Char('\n')).contains(line), qPrintable(text));
    QVERIFY2(brokenSentences(text).isEmpty(), qPrintable(brokenSentences(text).join(QLatin1Char('\n'))));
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

    useEarlierProjects(earlier);
    const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    const QString path = folder + QStringLiteral("/Novel.folia");
    FOLProjectFolderFormat format;
    QList<int> scenes;
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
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
    QStringList locked;
    const auto unlock = qScopeGuard([&locked] {
        for (const QString &file : qAsConst(locked))
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    for (int i = 0; i < count; ++i) {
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
            const QByteArray kept =
                damage == QLatin1String("cut short") ? whole.left(whole.indexOf("gulls")) : QByteArray();
            QCOMPARE(bytes.write(kept), qint64(kept.size()));
        }
    }

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    // Only the box of the copy counts here, not the notices of reading.
    m_titles.clear();
    m_texts.clear();
    const QString destination = folder + QStringLiteral("/copy");
    QVERIFY(QDir().mkpath(destination));
    if (copy == QLatin1String("save as")) {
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
    QCOMPARE(told, QStringList{title});
    const QString text = m_texts.at(m_titles.indexOf(title));
    for (int i = 0; i < count; ++i)
        QVERIFY2(text.contains(QStringLiteral("\"Scene %1\"").arg(i + 1)) ||
                     text.contains(documentFileName(scenes.at(i), FOLTextDocument::MainText)),
                 qPrintable(text));
}

void tst_BoxWording::eachFileLineIsOneSentenceWithItsOwnerInside_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("kind"); // FOLTextDocument::Kind

    const QStringList copies{QStringLiteral("save as"), QStringLiteral("backup")};
    for (const QString &box : copies + QStringList{QStringLiteral("duplicate")}) {
        QStringList damages{QStringLiteral("unreadable"), QStringLiteral("cut short")};
        if (copies.contains(box))
            damages << QStringLiteral("gone") << QStringLiteral("emptied") << QStringLiteral("kept copy");
        for (const QString &damage : qAsConst(damages)) {
            for (const int kind : {int(FOLTextDocument::MainText), int(FOLTextDocument::Notes)}) {
                QTest::addRow("%s, %s, %s", qPrintable(box), qPrintable(damage),
                              kind == FOLTextDocument::Notes ? "notes" : "text")
                    << box << damage << kind;
            }
        }
    }
}

// Each line that names a file in the boxes of Save As, a backup and
// Duplicate is one sentence: the file, then whose it is, then what befell
// it, and one full stop at its end with nothing after it.
void tst_BoxWording::eachFileLineIsOneSentenceWithItsOwnerInside()
{
    QFETCH(QString, box);
    QFETCH(QString, damage);
    QFETCH(int, kind);

    const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    const QString path = folder + QStringLiteral("/Novel.folia");
    FOLProjectFolderFormat format;
    int scene = -1;
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        if (model->rowCount(draft) == 0)
            QVERIFY(model->insertRows(0, 1, draft));
        const QModelIndex index = model->index(0, 0, draft);
        model->setTitle(index, QStringLiteral("Harbour"));
        for (const bool notes : {false, true}) {
            FOLTextDocument *text = notes ? model->notesDocument(index) : model->textDocument(index);
            QVERIFY(text);
            QTextCursor(text).insertText(
                QStringLiteral("The ferry left at dawn, and the gulls followed it."));
            model->releaseDocument(text);
        }
        scene = model->identity(index);
        QVERIFY(model->save());
        format.waitForBackgroundWrites();
    }
    const QString file = docsPathOf(path).filePath(documentFileName(scene, FOLTextDocument::Kind(kind)));
    const auto unlock = qScopeGuard(
        [file] { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    QFile bytes(file);
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    const QByteArray whole = bytes.readAll();
    bytes.close();
    QVERIFY2(whole.contains("gulls"), whole.constData());
    QString named = QFileInfo(file).fileName();
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(file));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    } else if (damage == QLatin1String("kept copy")) {
        named += QStringLiteral(".damaged");
        QFile kept(file + QStringLiteral(".damaged"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        QCOMPARE(kept.write(whole.left(whole.lastIndexOf("gulls"))), qint64(whole.lastIndexOf("gulls")));
    } else {
        QVERIFY(bytes.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray kept =
            damage == QLatin1String("cut short") ? whole.left(whole.lastIndexOf("gulls")) : QByteArray();
        QCOMPARE(bytes.write(kept), qint64(kept.size()));
        bytes.close();
    }

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    m_titles.clear();
    m_texts.clear();
    QString text;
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
    const QString owner = QStringLiteral(", of \"Harbour\": ");
    QVERIFY2(line.contains(QLatin1Char('/') + named + owner), qPrintable(line));
    QVERIFY2(line.endsWith(QLatin1Char('.')) && !line.endsWith(QLatin1String("..")), qPrintable(line));
    // One sentence: no second one after a stop inside it, no owner after it.
    QVERIFY2(!line.mid(line.indexOf(owner)).chopped(1).contains(QLatin1String(". ")), qPrintable(line));
    QVERIFY2(!line.contains(QLatin1String("(of ")), qPrintable(line));
}

QTEST_MAIN(tst_BoxWording)
#include "tst_boxwording.moc"
