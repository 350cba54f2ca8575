// What a writer sees of a text not read whole: the outliner's word count
// column, switched on from its header's gear menu, shows each count whole
// ("3 (read in part)", "Not read"), never cut short to "..."; and Ctrl+B, or
// Ctrl+M (script mode, on or off), in a scene whose file could not be read,
// in the real programs, leaves it as it is: the project stays unmodified,
// the file as it was, and the footer says why the text shows nothing.
#include "../support/folscreen.h"
#include "damagedscenes.h"
#include "earlierprojects.h"
#include "folmessagebox.h"
#include "foloutline.h"
#include "foloutlinepanelheader.h"
#include "folprojectactions.h"
#include "folprojectproxymodel.h"
#include "folrunningprogram.h"
#include "foltextdocument.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>

#include <sys/stat.h>

using namespace DamagedScenes;

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint InTheText(450, 450);

const QString Title = QStringLiteral("^Folianter - Novel");

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class tst_ReadOnlyMenusOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void theOutlinerShowsWholeCounts_data();
    void theOutlinerShowsWholeCounts();
    void aFormatKeyLeavesTheText_data();
    void aFormatKeyLeavesTheText();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QStringList m_locked;
};

void tst_ReadOnlyMenusOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_ReadOnlyMenusOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
    FOLMessageBox::setAnswer(nullptr);
    for (const QString &name : qAsConst(m_locked))
        ::chmod(QFile::encodeName(name).constData(), QFileInfo(name).isDir() ? 0755 : 0644);
    m_locked.clear();
}

void tst_ReadOnlyMenusOnScreen::theOutlinerShowsWholeCounts_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("count");
    for (const bool earlier : {false, true}) {
        const auto row = [earlier](const char *damage, const char *count) {
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", damage)
                << earlier << QString::fromLatin1(damage) << QString::fromLatin1(count);
        };
        row("rich text cut short", "3 (read in part)");
        row("plain text cut short", "3 (read in part)");
        row("unreadable", "Not read");
    }
}

void tst_ReadOnlyMenusOnScreen::theOutlinerShowsWholeCounts()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, count);

    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    CompileProject project;
    const std::unique_ptr<FOLProjectModel> model = damagedProject(project, damage, &m_locked);
    QVERIFY(model);

    // The outliner of the part, at its first column widths, as a pane
    // shows it in a window of a common size.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Novel"));
    window.resize(760, 360);
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setSourceRoot(QPersistentModelIndex(model->indexForIdentity(Part)));
    auto *outline = new FOLOutline(&window);
    outline->setModel(&proxy);
    auto *actions = new FOLProjectActions(model.get());
    outline->setProjectActions(actions);
    for (const int column : {0, 2, 1, 3, 4})
        outline->header()->setColumnHidden(column, false);
    // The part's total beside them, the last column, which stretches.
    for (int column = 5; column < FOLProjectProxyModel::ColumnCount; ++column)
        outline->header()->setColumnHidden(column, column != FOLProjectProxyModel::TotalWordCountColumn);
    window.setCentralWidget(outline);
    QVERIFY(FOLScreen::showWindow(&window));
    QTreeView *tree = outline->treeView();

    // The word count column, switched on from the gear menu with the mouse.
    // The menu runs a loop of its own: its entry is clicked from within.
    QAction *wordCount = outline->header()->columnAction(FOLProjectProxyModel::WordCountColumn);
    QVERIFY(wordCount);
    bool chosen = false;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || chosen || menu->actionGeometry(wordCount).isEmpty())
            return;
        chosen = true;
        poll.stop();
        FOLScreen::click(menu->mapToGlobal(menu->actionGeometry(wordCount).center()));
    });
    poll.start();
    QToolButton *gear = outline->header()->gearButton();
    QVERIFY(FOLScreen::click(gear->mapToGlobal(gear->rect().center())));
    QTRY_VERIFY(chosen);
    QTRY_VERIFY(!tree->isColumnHidden(FOLProjectProxyModel::WordCountColumn));
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // Each damaged scene's cell shows its count whole: the column is as
    // wide as the text with the margins the style draws it within.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    for (const int ID : {First, Second}) {
        const QModelIndex row = proxy.mapFromSource(model->indexForIdentity(ID));
        const QModelIndex cell = row.sibling(row.row(), FOLProjectProxyModel::WordCountColumn);
        QCOMPARE(cell.data().toString(), count);
        const int needed = tree->fontMetrics().horizontalAdvance(count) + 2 * margin;
        QTRY_VERIFY2(tree->visualRect(cell).width() >= needed,
                     qPrintable(QStringLiteral("\"%1\" needs %2 pixels, its cell has %3")
                                    .arg(count)
                                    .arg(needed)
                                    .arg(tree->visualRect(cell).width())));
    }
    QVERIFY(FOLScreen::showsWindow(&window,
                                   QStringLiteral("outliner-%1-%2")
                                       .arg(earlier ? QStringLiteral("earlier") : QStringLiteral("main"),
                                            QString(damage).replace(QLatin1Char(' '), QLatin1Char('-')))));
}

void tst_ReadOnlyMenusOnScreen::aFormatKeyLeavesTheText_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    // The key pressed in the text, and whether the scene is in script mode.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("script");

    const std::pair<const char *, QString> programs[] = {
        {"main program", QStringLiteral(FOLIANTER_PROGRAM)},
        {"earlier build", QStringLiteral(FOLIANTER_EARLY_PROGRAM)}};
    for (const auto &[program, executable] : programs) {
        const bool earlier = QByteArray(program) == "earlier build";
        for (const char *damage : {"empty file", "no right to read"}) {
            QTest::addRow("%s, %s", program, damage)
                << executable << earlier << QString::fromLatin1(damage) << QStringLiteral("ctrl+b") << false;
        }
        // Script mode switched on, or off, with its key: each program meets
        // each damage, and each way, over the rows.
        int row = earlier ? 1 : 0;
        for (const char *damage : {"empty file", "no right to read", "gone", "a picture's bytes"}) {
            const bool script = row++ % 2 == 1;
            QTest::addRow("%s, script mode switched %s, %s", program, script ? "off" : "on", damage)
                << executable << earlier << QString::fromLatin1(damage) << QStringLiteral("ctrl+m") << script;
        }
    }
}

void tst_ReadOnlyMenusOnScreen::aFormatKeyLeavesTheText()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, key);
    QFETCH(bool, script);

    const QString tag = QString(QTest::currentDataTag())
                            .replace(QLatin1String(", "), QLatin1String("-"))
                            .replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString folder = m_dir.filePath(tag);
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Novel.folia"));
    // Draft > Landing, Crossing, written the way the program writes its
    // projects; Crossing's file then damaged.
    useEarlierProjects(earlier);
    QString damaged;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const QModelIndex landing = model->index(0, 0, draft);
        const QModelIndex crossing = model->index(1, 0, draft);
        model->setTitle(landing, QStringLiteral("Landing"));
        model->setTitle(crossing, QStringLiteral("Crossing"));
        if (script)
            model->setTextMode(crossing, QStringLiteral("Script"));
        for (const auto &[index, words] :
             {std::pair{landing, "The quay was empty."}, std::pair{crossing, "The ferry left at dawn."}}) {
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(QString::fromUtf8(words));
            model->releaseDocument(text);
        }
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
        damaged =
            docsPathOf(path).filePath(QString::number(model->identity(crossing)) + QStringLiteral(".rtf"));
    }
    QVERIFY2(QFileInfo::exists(damaged), qPrintable(damaged));
    if (damage == QLatin1String("empty file"))
        QVERIFY(QFile(damaged).resize(0));
    if (damage == QLatin1String("gone"))
        QVERIFY(QFile::remove(damaged));
    if (damage == QLatin1String("a picture's bytes")) {
        // The start of a PNG file.
        const QByteArray picture = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(picture), qint64(picture.size()));
    }
    const QByteArray damagedBytes = fileBytes(damaged);
    if (damage == QLatin1String("no right to read")) {
        m_locked << damaged;
        QCOMPARE(::chmod(QFile::encodeName(damaged).constData(), 0), 0);
        // Without the rights to read any file (tests/run-isolated.sh), as a writer is.
        QVERIFY(!QFile(damaged).open(QIODevice::ReadOnly));
    }
    const QDir files(path);
    const QStringList before = files.entryList(QDir::Files | QDir::NoDotAndDotDot);

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(Title);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();

    // Crossing, the second scene, chosen in the binder: told of as it shows.
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    const QString notice = QStringLiteral("^Document Could Not Be Read$");
    QVERIFY2(!m_program->focusWindow(notice).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(Title).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(at + InTheText));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    // The project as it opened: not modified.
    QVERIFY(FOLScreen::findWindow(QStringLiteral("^Folianter - Novel\\*"), 0).isEmpty());

    // What the footer under the text says: why it shows nothing, in script
    // mode as in any other, and no element selector.
    const auto footerSays = [this] {
        const QStringList footer =
            m_program->traceLines().filter(QRegularExpression(QStringLiteral("^footer ")));
        return footer.isEmpty() ? QString() : footer.constLast();
    };
    QVERIFY2(m_program->waitUntil([&] { return footerSays() == QLatin1String("footer Not read"); },
                                  QStringLiteral("the footer saying the text was not read")),
             qPrintable(m_program->failure() + QStringLiteral(": ") + footerSays()));

    // The format key (Bold, or script mode), then Tab: the keyboard passed
    // on from the text, and the search field drawn with it, tell that the
    // key was handled and what it did drawn.
    const QRect formatBar(at + QPoint(150, 72), QSize(700, 26));
    const QRect searchField(at + QPoint(770, 34), QSize(185, 22));
    const QRect footer(at + QPoint(155, 772), QSize(585, 24));
    const QImage barBefore = FOLScreen::grabScreen(formatBar);
    const QImage searchBefore = FOLScreen::grabScreen(searchField);
    const QImage footerBefore = FOLScreen::grabScreen(footer);
    QVERIFY(FOLScreen::key(key));
    QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QStringList focus =
                         m_program->traceLines().filter(QRegularExpression(QStringLiteral("^focus ")));
                     return !focus.isEmpty() && focus.constLast() != QLatin1String("focus FOLTextEdit");
                 },
                 QStringLiteral("the keyboard passed on from the text")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForChange(searchField, searchBefore), qPrintable(m_program->failure()));
    // Looked at right after the keys: the format bar as it was (no Bold
    // shown on), the footer as it was, the title without the mark of a
    // change, the text read-only and saying why.
    const QImage barAfter = FOLScreen::grabScreen(formatBar);
    const QImage footerAfter = FOLScreen::grabScreen(footer);
    const QString keyName = QString(key).replace(QLatin1Char('+'), QLatin1Char('-'));
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-after-") + keyName);
    FOLScreen::save(barBefore, tag + QStringLiteral("-format-bar-before"));
    FOLScreen::save(barAfter, tag + QStringLiteral("-format-bar-after"));
    FOLScreen::save(footerBefore, tag + QStringLiteral("-footer-before"));
    FOLScreen::save(footerAfter, tag + QStringLiteral("-footer-after"));
    QVERIFY2(barAfter == barBefore, qPrintable(key + QStringLiteral(" changed the format bar")));
    QVERIFY2(footerAfter == footerBefore, qPrintable(key + QStringLiteral(" changed the footer")));
    QCOMPARE(footerSays(), QStringLiteral("footer Not read"));
    QVERIFY2(FOLScreen::findWindow(QStringLiteral("^Folianter - Novel\\*"), 0).isEmpty(),
             qPrintable(key + QStringLiteral(" changed the project")));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // Nothing was written over, nothing kept aside.
    for (const QString &name : qAsConst(m_locked))
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0644), 0);
    m_locked.clear();
    QCOMPARE(fileBytes(damaged), damagedBytes);
    QVERIFY(!QFileInfo::exists(damaged + QStringLiteral(".damaged")));
    QCOMPARE(files.entryList(QDir::Files | QDir::NoDotAndDotDot), before);
}

QTEST_MAIN(tst_ReadOnlyMenusOnScreen)
#include "tst_readonlymenusonscreen.moc"
