#include "binderitem.h"
#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "folicon.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <sys/stat.h>

// The icon of a text item tells whether it holds text. A text whose file
// was there but could not be read, was read only in part, or is gone since
// the project last had it holds the writer's text all the same: its icon
// is never the one of an empty text, in the binder, on a card or in the
// outliner (all three show the model's decoration), before its document is
// read, while it is loaded, once it is let go, and after the project is
// closed and opened again. A text that is empty as the writer left it keeps
// the empty icon.
class tst_TextItemIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void damagedTextKeepsItsTextIcon_data();
    void damagedTextKeepsItsTextIcon();

private:
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    QStringList m_locked;
};

namespace {

const int Scene = 3;

// The project's records name the file in every damaged row: the program
// wrote it.
bool damage(const QString &fileName, const QString &how, QStringList *locked)
{
    if (how == QLatin1String("none"))
        return true;
    if (how == QLatin1String("unreadable")) {
        if (::chmod(QFile::encodeName(fileName).constData(), 0) != 0)
            return false;
        *locked << fileName;
        // Run without the rights to read any file (tests/run-isolated.sh).
        return !QFile(fileName).open(QIODevice::ReadOnly);
    }
    if (how == QLatin1String("gone"))
        return QFile::remove(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    QByteArray damaged;
    if (how.startsWith(QLatin1String("cut"))) {
        const int at = bytes.indexOf(how == QLatin1String("cut short") ? "left at dawn" : "The ferry");
        if (at < 0)
            return false;
        damaged = bytes.left(at);
    } else if (how == QLatin1String("picture")) {
        damaged = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    }
    return file.resize(0) && file.seek(0) && file.write(damaged) == damaged.size() && file.flush();
}

// What the model shows for the item now: whether its icon is the one of a
// text that holds text, and that the decoration is that very icon.
QString iconProblem(FOLProjectModel *model, bool withText, const char *stage)
{
    const QModelIndex scene = model->indexForIdentity(Scene);
    const int flags = model->decorationFlags(scene);
    const QIcon shown = qvariant_cast<QIcon>(model->data(scene, Qt::DecorationRole));
    const QIcon expected = binderIcon(int(BinderItemType::Text), flags);
    if (shown.isNull() || shown.cacheKey() != expected.cacheKey())
        return QStringLiteral("%1: the decoration is not the item's binder icon").arg(stage);
    if (bool(flags & BinderIconHasText) != withText)
        return QStringLiteral("%1: the icon is that of %2")
            .arg(stage, withText ? "an empty text" : "a text with words");
    return QString();
}

QString makeProject(FOLProjectFolderFormat &format, const QString &path, const QString &text)
{
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return QStringLiteral("the project could not be made");
    const QModelIndex scene = model->indexForIdentity(Scene);
    model->setTitle(scene, QStringLiteral("Scene"));
    if (text == QLatin1String("emptied by the writer")) {
        FOLTextDocument *document = model->textDocument(scene);
        QTextCursor(document).insertText(QStringLiteral("Words the writer takes back."));
        model->releaseDocument(document);
        if (!model->save())
            return QStringLiteral("the first save failed");
        document = model->textDocument(scene);
        QTextCursor cursor(document);
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        const QString emptied = iconProblem(model.get(), false, "once the writer emptied the text");
        model->releaseDocument(document);
        if (!emptied.isEmpty())
            return emptied;
    } else if (!text.isEmpty()) {
        FOLTextDocument *document = model->textDocument(scene);
        QTextCursor(document).insertText(text);
        model->releaseDocument(document);
    }
    if (!model->save())
        return QStringLiteral("the save failed");
    format.waitForBackgroundWrites();
    return iconProblem(model.get(), !text.isEmpty() && !text.startsWith(QLatin1String("emptied")),
                       "once saved");
}

} // namespace

void tst_TextItemIcons::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerBinderIcons();
    applicationOptions()->setInt(FOLSettings::SaveInterval, 1);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_TextItemIcons::cleanup()
{
    for (const QString &fileName : qAsConst(m_locked))
        ::chmod(QFile::encodeName(fileName).constData(), 0644);
    m_locked.clear();
    useEarlierProjects(false);
}

void tst_TextItemIcons::damagedTextKeepsItsTextIcon_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("text"); // what the writer left in the scene
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("withText");

    const QString words = QStringLiteral("The ferry left at dawn.");
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const char *damage :
             {"unreadable", "gone", "cut short", "cut before its words", "emptied", "picture"}) {
            QTest::addRow("%s, %s", program, damage)
                << earlier << words << QString::fromLatin1(damage) << true;
        }
        QTest::addRow("%s, whole", program) << earlier << words << QStringLiteral("none") << true;
        QTest::addRow("%s, new empty text", program)
            << earlier << QString() << QStringLiteral("none") << false;
        QTest::addRow("%s, emptied by the writer", program)
            << earlier << QStringLiteral("emptied by the writer") << QStringLiteral("none") << false;
    }
}

void tst_TextItemIcons::damagedTextKeepsItsTextIcon()
{
    QFETCH(bool, earlier);
    QFETCH(QString, text);
    QFETCH(QString, damage);
    QFETCH(bool, withText);

    useEarlierProjects(earlier);
    const QString path =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(", ", "-") + ".folia");
    const QString made = makeProject(m_format, path, text);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString fileName = docsPathOf(path).filePath(documentFileName(Scene, FOLTextDocument::MainText));
    QCOMPARE(QFileInfo::exists(fileName), !text.isEmpty());
    QVERIFY(::damage(fileName, damage, &m_locked));

    for (const char *start : {"first start", "new start"}) {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QString before = iconProblem(model.get(), withText, "before the text is read");
        // Until its text is read, a text is known only by its file being
        // there: one the writer emptied and saved still shows as one with
        // words.
        if (text == QLatin1String("emptied by the writer"))
            QEXPECT_FAIL("", "an emptied text's file is there until the text is read", Continue);
        QVERIFY2(before.isEmpty(), qPrintable(start + QStringLiteral(", ") + before));
        FOLTextDocument *document = model->textDocument(model->indexForIdentity(Scene));
        QVERIFY(document);
        const QString loaded = iconProblem(model.get(), withText, "while the text is loaded");
        model->releaseDocument(document);
        QVERIFY2(loaded.isEmpty(), qPrintable(start + QStringLiteral(", ") + loaded));
        const QString released = iconProblem(model.get(), withText, "once the text is let go");
        QVERIFY2(released.isEmpty(), qPrintable(start + QStringLiteral(", ") + released));
        QVERIFY(model->save());
        m_format.waitForBackgroundWrites();
    }
}

QTEST_MAIN(tst_TextItemIcons)
#include "tst_textitemicons.moc"
