#include "earlierprojects.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <sys/stat.h>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes): the
// Draft's row in the binder, how far apart the rows stand, and how wide a
// strip of a row holds its icon and title, within the binder.
const QPoint DraftRow(60, 80);
const int RowStep = 20;
const int StripWidth = 140;

// The Draft's scenes, in this order: the one the program shows as it opens,
// then three that bear the same title, so that their rows differ by their
// icons alone: the damaged one, one with words, one never typed into.
enum Row { Opening = 1, Damaged, Worded, Blank };

QString makeProject(const QString &path, QString *damagedFile)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return QStringLiteral("the project could not be made");
    const QModelIndex draft = model->draftFolderIndex();
    if (!model->insertRows(1, 3, draft) || model->rowCount(draft) != 4)
        return QStringLiteral("the scenes could not be made");
    const char *words[] = {"The quay was empty.", "The ferry left at dawn.", "Gulls over the harbour.",
                           nullptr};
    for (int row = 0; row < 4; ++row) {
        const QModelIndex scene = model->index(row, 0, draft);
        model->setTitle(scene, row == 0 ? QStringLiteral("Landing") : QStringLiteral("Crossing"));
        if (!words[row])
            continue;
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(QString::fromLatin1(words[row]));
        model->releaseDocument(text);
    }
    *damagedFile = docsPathOf(path).filePath(
        documentFileName(model->identity(model->index(1, 0, draft)), FOLTextDocument::MainText));
    if (!model->save(true))
        return QStringLiteral("the project could not be saved");
    format.waitForBackgroundWrites();
    return QString();
}

} // namespace

// A scene whose text file this account may not read, that is gone since the
// project last had it, or that was emptied by damage shows in the binder
// of the real program with the icon of a text with words, as one whole
// scene does, never with that of a new empty text: as the project opens,
// once the writer chose it (and was told), and after a quit and a new start.
class tst_TextIconsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void damagedSceneShowsAsOneWithWords_data();
    void damagedSceneShowsAsOneWithWords();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QString m_locked;
};

void tst_TextIconsOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_TextIconsOnScreen::cleanup()
{
    m_program.reset();
    if (!m_locked.isEmpty())
        ::chmod(QFile::encodeName(m_locked).constData(), 0644);
    m_locked.clear();
    useEarlierProjects(false);
}

void tst_TextIconsOnScreen::damagedSceneShowsAsOneWithWords_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("damage");

    for (const bool earlier : {false, true}) {
        for (const char *damage : {"unreadable", "gone", "emptied"}) {
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", damage)
                << earlier
                << (earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM) : QStringLiteral(FOLIANTER_PROGRAM))
                << QString::fromLatin1(damage);
        }
    }
}

void tst_TextIconsOnScreen::damagedSceneShowsAsOneWithWords()
{
    QFETCH(bool, earlier);
    QFETCH(QString, executable);
    QFETCH(QString, damage);

    useEarlierProjects(earlier);
    const QString shot =
        QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-"));
    const QString path = m_dir.filePath(shot + QStringLiteral("/Novel.folia"));
    QVERIFY(QDir().mkpath(m_dir.filePath(shot)));
    QString file;
    const QString made = makeProject(path, &file);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    if (damage == QLatin1String("unreadable")) {
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0), 0);
        m_locked = file;
    } else if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(file));
    } else {
        QVERIFY(QFile::resize(file, 0));
    }

    for (const QString &start : {QStringLiteral("first"), QStringLiteral("new")}) {
        m_program = std::make_unique<FOLRunningProgram>();
        QVERIFY(m_program->launch(executable, {path}));
        const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
        QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
        const auto strip = [&](int row) {
            return QRect(window.topLeft() + QPoint(0, DraftRow.y() + row * RowStep - RowStep / 2 + 2),
                         QSize(StripWidth, RowStep - 4));
        };
        const QRect rows = strip(Damaged) | strip(Blank);
        // The damaged scene's row shows what the row with words shows, and
        // not what the blank one does.
        const auto check = [&](const QString &when) {
            FOLScreen::parkMouse();
            QImage image;
            const bool shown = m_program->waitForScreen(
                rows,
                [&](const QImage &now) {
                    const auto part = [&](int row) {
                        return now.copy(strip(row).translated(-rows.topLeft()));
                    };
                    return part(Damaged) == part(Worded) && part(Damaged) != part(Blank);
                },
                QStringLiteral("the damaged scene's icon as the one with words"), &image);
            FOLScreen::save(FOLScreen::grabScreen(window),
                            shot + QLatin1Char('-') + start + QLatin1Char('-') + when);
            return shown;
        };
        QVERIFY2(
            check(QStringLiteral("opened")),
            qPrintable(start + QStringLiteral(" start, as the project opened: ") + m_program->failure()));
        // Chosen, its document is read, and the writer is told.
        QVERIFY(FOLScreen::click(window.topLeft() + DraftRow + QPoint(40, Damaged * RowStep)));
        QVERIFY2(
            !m_program->focusWindow(QStringLiteral("^Document (Could Not Be Read|Read in Part)$")).isEmpty(),
            qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
                 qPrintable(m_program->failure()));
        // The opening scene chosen again: the damaged row no longer stands out.
        QVERIFY(FOLScreen::click(window.topLeft() + DraftRow + QPoint(40, Opening * RowStep)));
        QVERIFY2(check(QStringLiteral("read")),
                 qPrintable(start + QStringLiteral(" start, once read: ") + m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
        QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    }
}

QTEST_MAIN(tst_TextIconsOnScreen)
#include "tst_texticonsonscreen.moc"
