// What a writer sees of a text not read whole: the outliner's word count
// column, switched on from its header's gear menu, shows each count whole
// ("3 (read in part)", "Not read"), never cut short to "..."; and Ctrl+B in
// a scene whose file could not be read, in the real programs, leaves it as
// it is: the project stays unmodified and the file as it was.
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

    const std::pair<const char *, QString> programs[] = {
        {"main program", QStringLiteral(FOLIANTER_PROGRAM)},
        {"earlier build", QStringLiteral(FOLIANTER_EARLY_PROGRAM)}};
    for (const auto &[program, executable] : programs) {
        for (const char *damage : {"empty file", "no right to read"}) {
            QTest::addRow("%s, %s", program, damage)
                << executable << (QByteArray(program) == "earlier build") << QString::fromLatin1(damage);
        }
    }
}

void tst_ReadOnlyMenusOnScreen::aFormatKeyLeavesTheText()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);
    QFETCH(QString, damage);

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

    // Bold, with its key, then Tab: the keyboard passed on from the text,
    // and the search field drawn with it, tell that Ctrl+B was handled and
    // what it did drawn.
    const QRect formatBar(at + QPoint(150, 72), QSize(700, 26));
    const QRect searchField(at + QPoint(770, 34), QSize(185, 22));
    const QImage barBefore = FOLScreen::grabScreen(formatBar);
    const QImage searchBefore = FOLScreen::grabScreen(searchField);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+b")));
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
    // shown on), the title without the mark of a change, the text read-only
    // and saying why.
    const QImage barAfter = FOLScreen::grabScreen(formatBar);
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-after-ctrl-b"));
    FOLScreen::save(barBefore, tag + QStringLiteral("-format-bar-before"));
    FOLScreen::save(barAfter, tag + QStringLiteral("-format-bar-after"));
    QVERIFY2(barAfter == barBefore, "Ctrl+B changed the format bar");
    QVERIFY2(FOLScreen::findWindow(QStringLiteral("^Folianter - Novel\\*"), 0).isEmpty(),
             "Ctrl+B changed the project");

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
