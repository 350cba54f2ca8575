// The statistics dialogs on an X screen. Text Statistics: the counts of a
// selection, then the word table opened with its disclosure arrow, most
// frequent words first. Project Statistics: the draft and the selection,
// then the selection counted again with its sub-documents, chosen on the
// Options tab. The screenshots stay in the build folder
// (tests/compile/screenshots).
#include "compileproject.h"
#include "earlierprojects.h"
#include "folcompiledraft.h"
#include "folearlierdressing.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectstatistics.h"
#include "folscreen.h"
#include "folstyle.h"
#include "foltextstatistics.h"
#include "formchild.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

class tst_StatisticsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterOpensTheWordTable();
    void aWriterCountsAFolderWithItsDocuments();
    void whatWasNotCountedShowsWhole_data();
    void whatWasNotCountedShowsWhole();
    void textStatisticsShowsEveryDocumentNotCounted_data();
    void textStatisticsShowsEveryDocumentNotCounted();
    void manyDamagedScenesFitTheScreenInBinderOrder_data();
    void manyDamagedScenesFitTheScreenInBinderOrder();
    void cleanup();
};

void tst_StatisticsOnScreen::cleanup()
{
    useEarlierProjects(false);
    FOLMessageBox::setAnswer(nullptr);
}

void tst_StatisticsOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_StatisticsOnScreen::aWriterOpensTheWordTable()
{
    CompileProject project;
    project.text(10, "Storm", "The storm came in the night.\nThe sea rose, and the boats rose with it.");
    project.text(11, "Calm", "In the morning the sea was calm.");
    project.open();

    FOLTextStatistics dialog;
    dialog.setSelection({project.at(10), project.at(11)});
    QVERIFY(FOLScreen::showWindow(&dialog));
    QCOMPARE(formChild<QLabel>(&dialog, "wordCount")->text(), QStringLiteral("22"));
    QCOMPARE(formChild<QLabel>(&dialog, "paragraphCount")->text(), QStringLiteral("3"));
    auto *table = formChild<QTableView>(&dialog, "wordFrequencyView");
    QVERIFY(!table->isVisible());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("text-statistics-closed")));

    auto *toggle = formChild<QCheckBox>(&dialog, "wordFrequencyCheck");
    QVERIFY(FOLScreen::click(toggle->mapToGlobal(QPoint(8, toggle->height() / 2))));
    QTRY_VERIFY(table->isVisible());
    QVERIFY(toggle->isChecked());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("text-statistics-words")));
    // "the" leads the table, with the whole bar.
    const QModelIndex first = table->model()->index(0, 0);
    QCOMPARE(first.data().toString(), QStringLiteral("the"));
    QCOMPARE(table->model()->index(0, 1).data().toInt(), 6);
    QCOMPARE(table->model()->match(first, Qt::DisplayRole, QStringLiteral("rose")).size(), 1);
    QVERIFY(table->visualRect(first).isValid());
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 1);

    QVERIFY(FOLScreen::click(toggle->mapToGlobal(QPoint(8, toggle->height() / 2))));
    QTRY_VERIFY(!table->isVisible());
}

void tst_StatisticsOnScreen::aWriterCountsAFolderWithItsDocuments()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Part One", CompileProject::plain("Part one begins."));
    project.text(11, "Storm", "The storm came in the night.", 10);
    project.text(12, "Calm", "In the morning the sea was calm.", 10);
    project.open();
    FOLCompileDraft compileDraft;
    compileDraft.setProjectModel(project.model.get());

    FOLProjectStatistics dialog;
    dialog.setCompileDraft(&compileDraft);
    dialog.setSelection({project.at(10)});
    QVERIFY(FOLScreen::showWindow(&dialog));
    QCOMPARE(formChild<QLabel>(&dialog, "draftWordCount")->text(), QStringLiteral("16"));
    QCOMPARE(formChild<QLabel>(&dialog, "selectionWordCount")->text(), QStringLiteral("3"));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("project-statistics-folder")));

    auto *tabs = formChild<QTabWidget>(&dialog, "tabWidget");
    QVERIFY(FOLScreen::click(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(1).center())));
    QTRY_COMPARE(tabs->currentIndex(), 1);
    auto *subDocuments = formChild<QCheckBox>(&dialog, "countSubDocuments");
    QVERIFY(FOLScreen::click(subDocuments->mapToGlobal(QPoint(8, subDocuments->height() / 2))));
    QTRY_VERIFY(subDocuments->isChecked());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("project-statistics-options")));

    QVERIFY(FOLScreen::click(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(0).center())));
    QTRY_COMPARE(tabs->currentIndex(), 0);
    QCOMPARE(formChild<QLabel>(&dialog, "selectionWordCount")->text(), QStringLiteral("16"));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("project-statistics-with-documents")));
}

void tst_StatisticsOnScreen::whatWasNotCountedShowsWhole_data()
{
    QTest::addColumn<QStringList>("cut"); // the scenes whose text files are cut short

    QTest::newRow("one scene cut short") << QStringList{"Harbour"};
    QTest::newRow("three scenes cut short") << QStringList{"Harbour", "Ferry", "Lighthouse"};
}

// What the counts left out or took in part names each document, its file
// and the copy kept, at length: the dialog shows it to its last line, and
// the counts above it whole.
void tst_StatisticsOnScreen::whatWasNotCountedShowsWhole()
{
    QFETCH(QStringList, cut);

    CompileProject project;
    const QStringList titles{"Harbour", "Ferry", "Lighthouse"};
    for (int i = 0; i < titles.size(); ++i)
        project.text(10 + i, titles.at(i),
                     "Tobias mended the nets while the tide turned, and the gulls cried over the harbour.");
    project.open();
    QVERIFY(project.model->forceSave());
    project.format.waitForBackgroundWrites();
    project.model.reset();
    project.format.waitForBackgroundWrites();
    for (int i = 0; i < titles.size(); ++i) {
        if (!cut.contains(titles.at(i)))
            continue;
        QFile file(docsPathOf(project.path).filePath(documentFileName(10 + i, FOLTextDocument::MainText)));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        QVERIFY(file.resize(bytes.indexOf("while the") + 8));
    }
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const std::unique_ptr<FOLProjectModel> model(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(model);
    FOLCompileDraft compileDraft;
    compileDraft.setProjectModel(model.get());

    FOLProjectStatistics dialog;
    dialog.setCompileDraft(&compileDraft);
    dialog.setSelection({model->indexForIdentity(10)});
    QVERIFY(FOLScreen::showWindow(&dialog));
    auto *missing = formChild<QLabel>(&dialog, "missingLabel");
    QTRY_VERIFY(missing->isVisible());
    for (const QString &title : cut)
        QVERIFY2(missing->text().contains(QStringLiteral("\"%1\"").arg(title)), qPrintable(missing->text()));
    QVERIFY(missing->text().contains(QLatin1String(".damaged")));
    // Every line of the note, and every count, within what the dialog shows.
    QTRY_VERIFY2(missing->height() >= missing->heightForWidth(missing->width()),
                 qPrintable(QStringLiteral("%1 of %2")
                                .arg(missing->height())
                                .arg(missing->heightForWidth(missing->width()))));
    QWidget *page = formChild<QTabWidget>(&dialog, "tabWidget")->currentWidget();
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        const QRect shown(label->mapTo(page, QPoint()), label->size());
        QVERIFY2(page->rect().contains(shown) && label->height() >= label->minimumSizeHint().height(),
                 qPrintable(label->objectName()));
    }
    QVERIFY(FOLScreen::showsWindow(&dialog,
                                   QStringLiteral("project-statistics-read-in-part-%1").arg(cut.size())));
    FOLMessageBox::setAnswer(nullptr);
}

void tst_StatisticsOnScreen::textStatisticsShowsEveryDocumentNotCounted_data()
{
    QTest::addColumn<int>("gone"); // scenes whose text files are gone
    QTest::addColumn<int>("cut");  // scenes whose text files are cut short

    QTest::newRow("one gone") << 1 << 0;
    QTest::newRow("two gone, one cut short") << 2 << 1;
    QTest::newRow("six gone, two cut short") << 6 << 2;
    QTest::newRow("thirty gone, ten cut short") << 30 << 10;
}

// Text Statistics of several scenes, some of whose files are gone or cut
// short: what was not counted, and what was counted only in part, is there
// to its last line, in the dialog as it opens or by scrolling, and the
// dialog stays on the screen.
void tst_StatisticsOnScreen::textStatisticsShowsEveryDocumentNotCounted()
{
    QFETCH(int, gone);
    QFETCH(int, cut);

    CompileProject project;
    const int count = gone + cut + 1;
    for (int i = 0; i < count; ++i)
        project.text(10 + i, QStringLiteral("Scene %1").arg(i + 1),
                     "Tobias mended the nets while the tide turned, and the gulls cried over the harbour.");
    project.open();
    QVERIFY(project.model->forceSave());
    project.format.waitForBackgroundWrites();
    project.model.reset();
    project.format.waitForBackgroundWrites();
    const QDir docs = docsPathOf(project.path);
    for (int i = 0; i < gone + cut; ++i) {
        const QString name = docs.filePath(documentFileName(10 + i, FOLTextDocument::MainText));
        if (i < gone) {
            QVERIFY(QFile::remove(name));
            continue;
        }
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        QVERIFY(file.resize(bytes.indexOf("while the") + 8));
    }
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const std::unique_ptr<FOLProjectModel> model(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(model);
    QModelIndexList selection;
    for (int i = 0; i < count; ++i)
        selection << model->indexForIdentity(10 + i);

    FOLTextStatistics dialog;
    dialog.setSelection(selection);
    QVERIFY(FOLScreen::showWindow(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Text Statistics"));
    auto *missing = formChild<QLabel>(&dialog, "missingLabel");
    QTRY_VERIFY(missing->isVisible());
    for (int i = 0; i < gone + cut; ++i)
        QVERIFY2(missing->text().contains(QStringLiteral("\"Scene %1\"").arg(i + 1)),
                 qPrintable(missing->text()));
    // Every line of the note laid out...
    QTRY_VERIFY2(missing->height() >= missing->heightForWidth(missing->width()),
                 qPrintable(QStringLiteral("%1 of %2")
                                .arg(missing->height())
                                .arg(missing->heightForWidth(missing->width()))));
    // ...and each within reach: shown in the dialog, or scrolled to.
    const QRect inDialog(missing->mapTo(&dialog, QPoint()), missing->size());
    if (!dialog.rect().contains(inDialog) || missing->visibleRegion().boundingRect() != missing->rect()) {
        auto *area = qobject_cast<QScrollArea *>(missing->parentWidget()->parentWidget());
        QVERIFY2(area, "the note is cut off and does not scroll");
        QScrollBar *bar = area->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), missing->height() - area->viewport()->height());
    }
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(screen.contains(dialog.frameGeometry()), qPrintable(QStringLiteral("%1x%2")
                                                                     .arg(dialog.frameGeometry().width())
                                                                     .arg(dialog.frameGeometry().height())));
    QVERIFY(
        FOLScreen::showsWindow(&dialog, QStringLiteral("text-statistics-not-counted-%1").arg(gone + cut)));
    FOLMessageBox::setAnswer(nullptr);
}

void tst_StatisticsOnScreen::manyDamagedScenesFitTheScreenInBinderOrder_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("dialogName");

    for (const bool earlier : {false, true}) {
        for (const char *dialog : {"Text Statistics", "Project Statistics"})
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", dialog) << earlier << dialog;
    }
}

// Fifty scenes, forty of them damaged in every way a file can be (gone,
// unreadable for this account, cut short, emptied; some whole but plain
// text, named as read so), counted from a selection that comes in the set's
// order, not the binder's. The dialog opens over a project window as large as the screen,
// as the program opens it: it stays wholly on the screen, its button there
// to be pressed, and what it could not count is listed in the order the
// scenes stand in the binder, so that the writer finds each.
void tst_StatisticsOnScreen::manyDamagedScenesFitTheScreenInBinderOrder()
{
    QFETCH(bool, earlier);
    QFETCH(QString, dialogName);

    useEarlierProjects(earlier);
    enum Damage { Gone, Unreadable, CutShort, Emptied, Whole };
    const auto damageOf = [](int scene) {
        // Every fifth scene whole (every tenth of them plain text); the
        // damage of the others mixed along the binder.
        return scene % 5 == 4 ? Whole : Damage(scene % 4);
    };
    const int scenes = 50;
    CompileProject project;
    for (int i = 0; i < scenes; ++i)
        project.text(10 + i, QStringLiteral("Scene %1").arg(i + 1),
                     "Tobias mended the nets while the tide turned, and the gulls cried over the harbour.");
    project.open();
    QVERIFY(project.model->forceSave());
    project.format.waitForBackgroundWrites();
    project.model.reset();
    project.format.waitForBackgroundWrites();
    const QDir docs = docsPathOf(project.path);
    QStringList locked;
    for (int i = 0; i < scenes; ++i) {
        const QString name = docs.filePath(documentFileName(10 + i, FOLTextDocument::MainText));
        QFile file(name);
        switch (damageOf(i)) {
        case Gone:
            QVERIFY(file.remove());
            break;
        case Unreadable:
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0), 0);
            locked << name;
            break;
        case CutShort: {
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray bytes = file.readAll();
            QVERIFY(file.resize(bytes.indexOf("while the") + 8));
            break;
        }
        case Emptied:
            QVERIFY(file.resize(0));
            break;
        case Whole:
            if (i % 10 == 9) {
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                QVERIFY(file.write("The gulls came in with the boats.\n") > 0);
            }
            break;
        }
    }
    const auto unlock = qScopeGuard([&locked] {
        for (const QString &name : qAsConst(locked))
            ::chmod(QFile::encodeName(name).constData(), 0644);
    });
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const std::unique_ptr<FOLProjectModel> model(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(model);
    // The binder's selection, as its set of IDs hands it out: in no order
    // of the binder's.
    QModelIndexList selection;
    for (int i = 0; i < scenes; ++i)
        selection << model->indexForIdentity(10 + (i * 17) % scenes);

    // The project window, as large as the screen leaves it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Folianter - Novel"));
    window.resize(1280, 944);
    QVERIFY(FOLScreen::showWindow(&window, QPoint(0, 0)));
    std::unique_ptr<FOLEarlierDressing> dressing;
    if (earlier) {
        dressing = std::make_unique<FOLEarlierDressing>();
        qApp->installEventFilter(dressing.get());
    }

    FOLCompileDraft compileDraft;
    compileDraft.setProjectModel(model.get());
    std::unique_ptr<QDialog> dialog;
    if (dialogName == QLatin1String("Text Statistics")) {
        auto *statistics = new FOLTextStatistics(&window);
        dialog.reset(statistics);
        statistics->setSelection(selection);
    } else {
        auto *statistics = new FOLProjectStatistics(&window);
        dialog.reset(statistics);
        statistics->setCompileDraft(&compileDraft);
        statistics->setSelection(selection);
    }
    // Opened as the program opens it: over its window, where the dialog
    // places itself.
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->windowTitle(), earlier ? QStringLiteral("Dialog") : dialogName);
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog->winId())}));
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));

    // Wholly on the screen.
    const QRect screen = dialog->screen()->availableGeometry();
    const auto where = [&dialog] {
        const QRect frame = dialog->frameGeometry();
        return QStringLiteral("%1x%2 at %3,%4")
            .arg(frame.width())
            .arg(frame.height())
            .arg(frame.x())
            .arg(frame.y());
    };
    QTRY_VERIFY2(screen.contains(dialog->frameGeometry()), qPrintable(where()));
    QVERIFY(FOLScreen::showsWindow(
        dialog.get(), QStringLiteral("many-damaged-%1")
                          .arg(QString(QTest::currentDataTag()).replace(QRegularExpression("[ ,]+"), "-"))));
    QVERIFY2(screen.contains(dialog->frameGeometry()), qPrintable(where()));

    // Every damaged scene named, each list in binder order.
    auto *missing = formChild<QLabel>(dialog.get(), "missingLabel");
    QVERIFY(missing->isVisible());
    const QStringList lines = missing->text().split(QLatin1Char('\n'));
    QMap<QString, QList<int>> listed; // heading: the scenes under it, in the order named
    QString heading;
    const QRegularExpression sceneName(QStringLiteral("\"Scene (\\d+)\""));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = sceneName.match(line);
        if (!match.hasMatch())
            heading = line;
        else
            listed[heading] << match.captured(1).toInt();
    }
    QList<int> notCounted;
    QList<int> named;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        QList<int> sorted = it.value();
        std::sort(sorted.begin(), sorted.end());
        QVERIFY2(it.value() == sorted, qPrintable(it.key() + QLatin1Char('\n') + missing->text()));
        named << it.value();
    }
    for (int i = 0; i < scenes; ++i) {
        const bool damaged = damageOf(i) != Whole;
        const bool plain = damageOf(i) == Whole && i % 10 == 9;
        QVERIFY2(named.contains(i + 1) == (damaged || plain),
                 qPrintable(QStringLiteral("Scene %1").arg(i + 1)));
        if (damaged && damageOf(i) != CutShort)
            QVERIFY2(listed.value(QStringLiteral("Not counted:")).contains(i + 1),
                     qPrintable(QStringLiteral("Scene %1").arg(i + 1)));
        if (plain)
            QVERIFY2(listed.value(QStringLiteral("Read as plain text:")).contains(i + 1),
                     qPrintable(QStringLiteral("Scene %1").arg(i + 1)));
    }
    // Every line of it within reach: shown, or scrolled to.
    auto *area = formChild<QScrollArea>(dialog.get(), "missingArea");
    QVERIFY(missing->height() >= missing->heightForWidth(missing->width()));
    if (missing->height() > area->viewport()->height()) {
        QVERIFY(area->verticalScrollBar()->isVisible());
        QCOMPARE(area->verticalScrollBar()->maximum(), missing->height() - area->viewport()->height());
    }

    // The word table opened below the list takes room of its own: the
    // dialog still stands wholly on the screen.
    if (auto *toggle = dialog->findChild<QCheckBox *>(QStringLiteral("wordFrequencyCheck"))) {
        QVERIFY(FOLScreen::click(toggle->mapToGlobal(QPoint(8, toggle->height() / 2))));
        auto *table = formChild<QTableView>(dialog.get(), "wordFrequencyView");
        QTRY_VERIFY(table->isVisible());
        QTRY_VERIFY2(screen.contains(dialog->frameGeometry()), qPrintable(where()));
        QVERIFY(table->height() > 0 && area->height() > 0);
        QVERIFY(FOLScreen::showsWindow(
            dialog.get(),
            QStringLiteral("many-damaged-%1-words")
                .arg(QString(QTest::currentDataTag()).replace(QRegularExpression("[ ,]+"), "-"))));
    }

    // Its button there to be pressed, and pressing it closes the dialog.
    QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok && ok->isVisible());
    const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    QVERIFY2(screen.contains(button), qPrintable(where()));
    QVERIFY(FOLScreen::clickHandled(ok));
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

QTEST_MAIN(tst_StatisticsOnScreen)
#include "tst_statisticsonscreen.moc"
