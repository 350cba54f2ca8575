#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "folformatactions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsettings.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

// Splitting a text whose file is gone, cannot be read, or was read only in
// part: the text shown is not the text as written, so no new document is
// made of it (it would be an empty one, or a fragment passed off as whole).
// Nothing changes, in the window nor on disk, and the writer hears which
// text and why, in one box. The same in both programs, for both ways to
// split. A text read whole as plain text is whole, and splits.
class tst_SplitDamaged : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aDamagedTextIsNotSplit_data();
    void aDamagedTextIsNotSplit();

private:
    bool open();
    void close();
    // Draft > "Harbour" (two sentences) and "Ferry", saved and closed.
    bool makeProject();
    QString textFile() const;
    // Every file of the project's Docs, with its bytes.
    QMap<QString, QByteArray> docs() const;

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    QString m_path;
    std::unique_ptr<FOLProjectModel> m_model;
    int m_projects = 0;
    int m_harbour = -1;
    QStringList m_boxes; // the title, text and informative text of each
};

namespace {

const QString Words = QStringLiteral("The ferry left at dawn with the morning mail. Gulls followed it out "
                                     "past the harbour wall and the old lighthouse.");

} // namespace

void tst_SplitDamaged::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                       box->informativeText();
        return QMessageBox::Ok;
    });
}

void tst_SplitDamaged::init()
{
    QFETCH(QString, program);
    useEarlierProjects(program == QLatin1String("earlier build"));
    applicationOptions()->setInt(FOLSettings::SaveInterval, 600);
    m_boxes.clear();
    QVERIFY(makeProject());
}

void tst_SplitDamaged::cleanup()
{
    close();
    if (!textFile().isEmpty())
        QFile::setPermissions(textFile(), QFile::ReadOwner | QFile::WriteOwner);
}

bool tst_SplitDamaged::open()
{
    m_model.reset(m_format.openProjectFolder(m_path, QString(), nullptr));
    m_format.waitForBackgroundWrites();
    return bool(m_model);
}

void tst_SplitDamaged::close()
{
    m_model.reset();
    m_format.waitForBackgroundWrites();
}

bool tst_SplitDamaged::makeProject()
{
    m_path = m_dir.filePath(QStringLiteral("%1/Novel.folia").arg(++m_projects));
    if (!open())
        return false;
    const QModelIndex draft = m_model->draftFolderIndex();
    if (!m_model->insertRows(0, 1, draft))
        return false;
    const QModelIndex harbour = m_model->index(0, 0, draft);
    m_model->setTitle(harbour, QStringLiteral("Harbour"));
    m_model->setTitle(m_model->index(1, 0, draft), QStringLiteral("Ferry"));
    m_harbour = m_model->identity(harbour);
    FOLTextDocument *text = m_model->textDocument(harbour);
    QTextCursor(text).insertText(Words);
    m_model->releaseDocument(text);
    const bool saved = m_model->save();
    close();
    return saved && QFileInfo::exists(textFile());
}

QString tst_SplitDamaged::textFile() const
{
    return m_harbour < 0
               ? QString()
               : docsPathOf(m_path).absoluteFilePath(documentFileName(m_harbour, FOLTextDocument::MainText));
}

QMap<QString, QByteArray> tst_SplitDamaged::docs() const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(docsPathOf(m_path).absolutePath(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(file.fileName(),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unread)"));
    }
    return files;
}

void tst_SplitDamaged::aDamagedTextIsNotSplit_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QByteArray>("command");
    // What the box says of the file, beside naming it; empty where the
    // split goes through.
    QTest::addColumn<QString>("why");

    for (const char *program : {"main program", "earlier build"}) {
        for (const char *command : {"splitAtSelection", "splitWithSelectionAsTitle"}) {
            const auto row = [&](const char *damage, const char *why) {
                QTest::addRow("%s, %s, %s", program, damage, command)
                    << QString::fromLatin1(program) << QString::fromLatin1(damage) << QByteArray(command)
                    << QString::fromLatin1(why);
            };
            row("gone", "not there");
            row("unreadable", "Permission denied");
            row("cut short", ".damaged");
            row("plain text", "");
        }
    }
}

void tst_SplitDamaged::aDamagedTextIsNotSplit()
{
    QFETCH(QString, damage);
    QFETCH(QByteArray, command);
    QFETCH(QString, why);

    const QString file = textFile();
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(file));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        QFile probe(file);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("This account reads files whatever their permissions.");
    } else {
        QFile rtf(file);
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        const QByteArray bytes = rtf.readAll();
        rtf.close();
        // Cut short in the second sentence: the first is read, and a few
        // words after it.
        const int cut = bytes.indexOf("followed");
        QVERIFY(cut > 0);
        QVERIFY(rtf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(rtf.write(damage == QLatin1String("plain text") ? Words.toUtf8() : bytes.left(cut + 4)) > 0);
        rtf.close();
    }
    QVERIFY(open());
    const QModelIndex draft = m_model->draftFolderIndex();
    const int rows = m_model->rowCount(draft);
    FOLTextEdit editor;
    editor.setIndex(m_model->indexForIdentity(m_harbour));
    QCoreApplication::processEvents(); // the notice of the read, told as the text shows
    const QString shown = editor.toPlainText();
    const QMap<QString, QByteArray> before = docs();
    const bool modified = m_model->isModified();
    m_boxes.clear();

    // "The ferry left at dawn with the morning mail. |Gulls fol", the
    // word "Gulls" selected for the title.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(qMin(46, shown.size()));
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    // Through the command, as Documents > Split and the editor's menu
    // give it.
    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&editor);
    QAction *split =
        command == "splitAtSelection" ? actions.splitAtSelectionAction() : actions.splitWithTitleAction();
    QVERIFY(split->isEnabled());
    split->trigger();
    QCoreApplication::processEvents();

    const QStringList refused = m_boxes.filter(QStringLiteral("Could Not Split."));
    if (why.isEmpty()) {
        // Read whole, as the plain text it is: split as any text is.
        QVERIFY2(refused.isEmpty(), qPrintable(m_boxes.join('\n')));
        QCOMPARE(m_model->rowCount(draft), rows + 1);
        QCOMPARE(editor.toPlainText(), shown.left(46));
        return;
    }
    // Nothing made, nothing changed: not the binder, not the text shown
    // nor, once saved, the project's files.
    QCOMPARE(m_model->rowCount(draft), rows);
    QCOMPARE(editor.toPlainText(), shown);
    QCOMPARE(m_model->isModified(), modified);
    // Told once, naming the text, its file and why.
    QVERIFY2(refused.size() == 1 && m_boxes.size() == 1, qPrintable(m_boxes.join("\n--\n")));
    const QString told = refused.first();
    // Titled for the refusal, not with the program's name alone.
    QVERIFY2(told.startsWith(QLatin1String("Could Not Split\n")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("\"Harbour\"")) && told.contains(QDir::toNativeSeparators(file)) &&
                 told.contains(why),
             qPrintable(told));
    QVERIFY2(m_model->save(true), qPrintable(m_model->saveErrors().join('\n')));
    close();
    QCOMPARE(docs(), before);
    QVERIFY(open());
    QCOMPARE(m_model->rowCount(m_model->draftFolderIndex()), rows);
}

QTEST_MAIN(tst_SplitDamaged)
#include "tst_splitdamaged.moc"
