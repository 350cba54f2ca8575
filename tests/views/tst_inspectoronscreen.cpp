// The inspector beside an item in a real window on an X screen, used with real mouse
// and key events the way a writer uses it: the card, the general properties and the
// notes of a scene, then its snapshots. The screenshots stay in the build folder
// (tests/views/screenshots) for a person to look at.
#include "cardviewsproject.h"
#include "folicon.h"
#include "folinspector.h"
#include "folinspectorgeneral.h"
#include "folinspectornotes.h"
#include "folinspectorsnapshots.h"
#include "folinspectorsynopsis.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folreadnotice.h"
#include "folscreen.h"
#include "folsingleitemview.h"
#include "folsnapshotinfo.h"
#include "folsnapshottable.h"
#include "folstatusbar.h"
#include "folstyle.h"
#include "foltextdocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

class tst_InspectorOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void inspectAScene();
    void takeASnapshotFromTheFooter();
    void writeTheSynopsisOnTheCard();
    void rollBackKeepingTheCurrentText();
    void rollBackATextReadInPartWithoutASnapshot();
    void damagedSnapshotsAreToldAsTheyShow();

private:
    QModelIndex at(int ID) const { return m_project->at(ID); }
    QPoint centreOf(const QWidget *widget) const { return widget->mapToGlobal(widget->rect().center()); }
    QPoint centreOf(QAction *action) const
    {
        QWidget *button = m_inspector->footer()->widgetForAction(action);
        return button ? centreOf(button) : QPoint();
    }

    std::unique_ptr<CardViewsProject> m_project;
    std::unique_ptr<QWidget> m_window;
    FOLInspector *m_inspector = nullptr;
};

void tst_InspectorOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    registerBinderIcons();
}

void tst_InspectorOnScreen::init()
{
    m_project = std::make_unique<CardViewsProject>();
    FOLProjectModel *model = m_project->model();
    FOLTextDocument *text = model->textDocument(at(12));
    text->setPlainText(QStringLiteral("Anna opens the drawer. The letter is still there, under the maps."));
    FOLTextDocument *notes = model->notesDocument(at(12));
    notes->setPlainText(QStringLiteral("Check the date of the letter against chapter one."));
    model->releaseDocument(notes);
    model->releaseDocument(text);

    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Inspector"));
    auto *layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_inspector = new FOLInspector(m_window.get());
    layout->addWidget(m_inspector);
    m_inspector->setModel(model);
    m_inspector->setIndex(at(12));
    m_window->resize(300, 640);
    QVERIFY(FOLScreen::showWindow(m_window.get()));
}

void tst_InspectorOnScreen::cleanup()
{
    m_inspector->aboutToClose();
    m_window.reset();
    m_project.reset();
}

void tst_InspectorOnScreen::inspectAScene()
{
    FOLProjectModel *model = m_project->model();
    FOLInspectorGeneral *general = m_inspector->generalPane();
    QCOMPARE(general->labelSelect()->currentText(), QStringLiteral("Concept"));
    QCOMPARE(m_inspector->notesPane()->editor()->toPlainText(),
             QStringLiteral("Check the date of the letter against chapter one."));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("inspector-scene")));

    // A click on "Compile As-Is" is stored at once.
    QVERIFY(FOLScreen::click(general->preserveFormatting()->mapToGlobal(QPoint(8, 8))));
    QTRY_VERIFY(model->compileAsIs(at(12)));

    // Typing into the notes goes into the item's notes.
    QTextEdit *notes = m_inspector->notesPane()->editor();
    QVERIFY(FOLScreen::click(centreOf(notes->viewport())));
    QTRY_VERIFY(notes->hasFocus());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", " Ask Tom."}));
    QTRY_COMPARE(model->notesText(at(12)),
                 QStringLiteral("Check the date of the letter against chapter one. Ask Tom."));

    // Auto Populate fills the card from the text.
    QWidget *autoButton = nullptr;
    for (auto *bar : m_inspector->synopsisPane()->findChildren<FOLStatusBar *>())
        autoButton = bar->widgetForAction(m_inspector->synopsisPane()->autoPopulateAction());
    QVERIFY(autoButton);
    QVERIFY(FOLScreen::click(centreOf(autoButton)));
    QTRY_COMPARE(model->synopsisText(at(12)),
                 QStringLiteral("Anna opens the drawer. The letter is still there, under the maps."));

    // Folding the synopsis card away leaves more room for the notes.
    const int notesHeight = notes->height();
    QCheckBox *fold = m_inspector->synopsisPane()->expandBox();
    QVERIFY(FOLScreen::click(centreOf(fold)));
    QTRY_VERIFY(!m_inspector->isSynopsisExpanded());
    QTRY_VERIFY(notes->height() > notesHeight);
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("inspector-scene-edited")));

    // The Draft has neither card nor properties: its notes are the project's.
    m_inspector->setIndex(at(0));
    QTRY_VERIFY(!general->isVisible());
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("inspector-draft")));
}

void tst_InspectorOnScreen::takeASnapshotFromTheFooter()
{
    FOLProjectModel *model = m_project->model();
    QVERIFY(FOLScreen::click(centreOf(m_inspector->viewAction(FOLInspector::SnapshotsView))));
    QTRY_COMPARE(m_inspector->currentView(), FOLInspector::SnapshotsView);
    FOLInspectorSnapshots *pane = m_inspector->snapshotsPane();
    QTRY_VERIFY(pane->isVisible());

    QWidget *add = nullptr;
    for (auto *bar : pane->findChildren<FOLStatusBar *>())
        add = bar->widgetForAction(pane->table()->takeSnapshotAction());
    QVERIFY(add);
    QVERIFY(FOLScreen::click(centreOf(add)));
    QTRY_COMPARE(model->snapshots(at(12)).size(), 1);
    QTRY_COMPARE(pane->table()->model()->rowCount(), 1);

    // Choosing the row shows the snapshot's text below.
    FOLSnapshotTable *table = pane->table();
    const QRect row = table->visualRect(table->model()->index(0, 1));
    QVERIFY(FOLScreen::click(table->viewport()->mapToGlobal(row.center())));
    QTRY_COMPARE(pane->preview()->toPlainText(),
                 QStringLiteral("Anna opens the drawer. The letter is still there, under the maps."));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("inspector-snapshots")));
}

void tst_InspectorOnScreen::writeTheSynopsisOnTheCard()
{
    FOLProjectModel *model = m_project->model();
    FOLSingleItemView *card = m_inspector->synopsisPane()->cardView();
    // A double click on the card's body opens its synopsis, all of it chosen.
    QVERIFY(FOLScreen::click(card->viewport()->mapToGlobal(card->viewport()->rect().center()), Qt::LeftButton,
                             2));
    QPlainTextEdit *editor = nullptr;
    QTRY_VERIFY((editor = card->viewport()->findChild<QPlainTextEdit *>()) && editor->hasFocus());
    QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("Anna finds the letter."));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "Anna burns the letter."}));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("inspector-synopsis-editing")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_COMPARE(model->synopsisText(at(12)), QStringLiteral("Anna burns the letter."));
    QTRY_VERIFY(!card->viewport()->findChild<QPlainTextEdit *>() ||
                !card->viewport()->findChild<QPlainTextEdit *>()->isVisible());
}

void tst_InspectorOnScreen::rollBackKeepingTheCurrentText()
{
    FOLProjectModel *model = m_project->model();
    const QDateTime monday(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC);
    FOLTextDocument *text = model->textDocument(at(12));
    const QString today = text->toPlainText();
    text->setPlainText(QStringLiteral("Anna never finds the letter."));
    QVERIFY(model->addSnapshot(at(12), FOLSnapshotInfo(QStringLiteral("Monday"), monday)));
    text->setPlainText(today);
    model->releaseDocument(text);

    QVERIFY(FOLScreen::click(centreOf(m_inspector->viewAction(FOLInspector::SnapshotsView))));
    FOLInspectorSnapshots *pane = m_inspector->snapshotsPane();
    QTRY_VERIFY(pane->isVisible());
    FOLSnapshotTable *table = pane->table();
    QTRY_COMPARE(table->model()->rowCount(), 1);
    const QRect row = table->visualRect(table->model()->index(0, 1));
    QVERIFY(FOLScreen::click(table->viewport()->mapToGlobal(row.center())));
    QTRY_COMPARE(pane->preview()->toPlainText(), QStringLiteral("Anna never finds the letter."));

    // The question comes first; the writer keeps today's text as a snapshot.
    QString asked;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !asked.isEmpty() || !box->isVisible())
            return;
        asked = box->text();
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        FOLScreen::save(FOLScreen::grabWidgetWhen(box, [](const QImage &) { return true; }),
                        QStringLiteral("inspector-roll-back-question"));
        FOLScreen::click(yes->mapToGlobal(yes->rect().center()));
    });
    watch.start(50);
    QVERIFY(FOLScreen::click(centreOf(static_cast<QWidget *>(pane->rollBackButton()))));
    QTRY_COMPARE(asked, QStringLiteral("Take Snapshot Before Rolling Back?"));
    QTRY_COMPARE(model->plainText(at(12)), QStringLiteral("Anna never finds the letter."));
    QCOMPARE(model->snapshots(at(12)).size(), 2);
    QTextDocument kept;
    QVERIFY(model->loadSnapshot(at(12), model->snapshots(at(12)).last(), &kept));
    QCOMPARE(kept.toPlainText(), today);
    QTRY_COMPARE(table->model()->rowCount(), 2);
    // The snapshot rolled back to stays chosen, its text below.
    QCOMPARE(table->currentIndex().row(), 0);
    QCOMPARE(pane->preview()->toPlainText(), QStringLiteral("Anna never finds the letter."));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("inspector-rolled-back")));
}

namespace {

QByteArray fileBytes(const QString &fileName);
bool writeBytes(const QString &fileName, const QByteArray &bytes);

} // namespace

// The text shown is what could be read of a file cut short: the question
// says before any answer that no snapshot of it can be taken, and what No
// keeps. No rolls back; the copy kept of the file stays as it was.
void tst_InspectorOnScreen::rollBackATextReadInPartWithoutASnapshot()
{
    FOLProjectModel *model = m_project->model();
    const QDateTime monday(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC);
    FOLTextDocument *text = model->textDocument(at(12));
    text->setPlainText(QStringLiteral("Anna never finds the letter."));
    QVERIFY(model->addSnapshot(at(12), FOLSnapshotInfo(QStringLiteral("Monday"), monday)));
    // As the folder format leaves a text whose file ends before its text
    // does, with the file kept aside as it was.
    const QString file = docsPathOf(model->path()).filePath(QStringLiteral("12.rtf"));
    const QByteArray cut("{\\rtf1\\ansi Anna finds");
    QVERIFY(writeBytes(file + QStringLiteral(".damaged"), cut));
    text->setPlainText(QStringLiteral("Anna finds"));
    FOLProjectFolderFormat::setPartialRead(
        text, {file, file + QStringLiteral(".damaged"), QStringLiteral("the file ends before its text does.")});
    text->setModified(false);
    model->releaseDocument(text);

    QVERIFY(FOLScreen::click(centreOf(m_inspector->viewAction(FOLInspector::SnapshotsView))));
    FOLInspectorSnapshots *pane = m_inspector->snapshotsPane();
    QTRY_VERIFY(pane->isVisible());
    FOLSnapshotTable *table = pane->table();
    QTRY_COMPARE(table->model()->rowCount(), 1);
    const QRect row = table->visualRect(table->model()->index(0, 1));
    QVERIFY(FOLScreen::click(table->viewport()->mapToGlobal(row.center())));
    QTRY_COMPARE(pane->preview()->toPlainText(), QStringLiteral("Anna never finds the letter."));

    QStringList asked;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !asked.isEmpty())
            return;
        asked << box->text() << box->informativeText();
        QAbstractButton *no = box->button(QMessageBox::No);
        FOLScreen::save(FOLScreen::grabWidgetWhen(box, [](const QImage &) { return true; }),
                        QStringLiteral("inspector-roll-back-read-in-part"));
        FOLScreen::click(no->mapToGlobal(no->rect().center()));
    });
    watch.start(50);
    QVERIFY(FOLScreen::click(centreOf(static_cast<QWidget *>(pane->rollBackButton()))));
    QTRY_COMPARE(model->plainText(at(12)), QStringLiteral("Anna never finds the letter."));
    QCOMPARE(asked.value(0), QStringLiteral("Take Snapshot Before Rolling Back?"));
    QVERIFY2(asked.value(1).contains(QStringLiteral("No snapshot can be taken of the current text of 'Scene B': "
                                                    "it was read only in part from its file %1.")
                                         .arg(file)) &&
                 asked.value(1).contains(QStringLiteral("What could be read of the file stays in the copy "
                                                        "kept of it, %1.")
                                             .arg(file + QStringLiteral(".damaged"))),
             qPrintable(asked.value(1)));
    // No snapshot was taken; the kept copy is as it was; the text is whole.
    QCOMPARE(model->snapshots(at(12)).size(), 1);
    QCOMPARE(fileBytes(file + QStringLiteral(".damaged")), cut);
    text = model->textDocument(at(12));
    QVERIFY(FOLProjectFolderFormat::partialRead(text).fileName.isEmpty());
    model->releaseDocument(text);
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("inspector-rolled-back-read-in-part")));
}

namespace {

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The notice of that title on the screen, once it shows.
QMessageBox *shownNotice(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->windowTitle() == title)
            return box;
    }
    return nullptr;
}

} // namespace

// A snapshot list cut short after its first snapshot, and the second
// snapshot's file cut inside its text: the pane lists both snapshots, says
// as it shows them that the list was read in part and where it is kept, and
// shows what could be read of the second. Rolling back to it is refused at
// once, with nothing asked and no snapshot taken of the text. A snapshot
// taken afterwards is taken, with no word of a failed save.
void tst_InspectorOnScreen::damagedSnapshotsAreToldAsTheyShow()
{
    FOLProjectModel *model = m_project->model();
    const QDateTime monday(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC);
    FOLTextDocument *text = model->textDocument(at(12));
    const QString today = text->toPlainText();
    text->setPlainText(QStringLiteral("Anna never finds the letter."));
    QVERIFY(model->addSnapshot(at(12), FOLSnapshotInfo(QStringLiteral("Monday"), monday)));
    text->setPlainText(QStringLiteral("Anna reads the letter twice, then burns it."));
    QVERIFY(model->addSnapshot(at(12), FOLSnapshotInfo(QStringLiteral("Tuesday"), monday.addDays(1))));
    text->setPlainText(today);
    model->releaseDocument(text);

    const QDir folder(snapshotsPathOf(model->path(), 12));
    const QString index = folder.filePath(QStringLiteral("index.xml"));
    const QByteArray list = fileBytes(index);
    const QByteArray cutList = list.left(list.indexOf("</Snapshot>") + 14);
    QVERIFY(writeBytes(index, cutList));
    const QString tuesday = folder.filePath(QStringLiteral("2024-05-07-08-00-00+0000.rtf"));
    const QByteArray tuesdayBytes = fileBytes(tuesday);
    QVERIFY(writeBytes(tuesday, tuesdayBytes.left(tuesdayBytes.indexOf("then burns"))));
    // Another item's list first: the list read last is kept in memory.
    m_inspector->setIndex(at(11));
    m_inspector->setIndex(at(12));

    QStringList failures;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            failures << box->text();
            FOLScreen::save(FOLScreen::grabWidgetWhen(box, [](const QImage &) { return true; }),
                            QStringLiteral("inspector-box-%1").arg(failures.size()));
            box->reject();
        }
    });
    watch.start(50);

    QVERIFY(FOLScreen::click(centreOf(m_inspector->viewAction(FOLInspector::SnapshotsView))));
    FOLInspectorSnapshots *pane = m_inspector->snapshotsPane();
    QTRY_VERIFY(pane->isVisible());
    FOLSnapshotTable *table = pane->table();
    QTRY_COMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("Monday"));
    QCOMPARE(table->model()->index(1, 1).data().toString(), QStringLiteral("Untitled Snapshot"));
    QMessageBox *notice = nullptr;
    QTRY_VERIFY((notice = shownNotice(QStringLiteral("Snapshot Read in Part"))));
    QVERIFY2(
        notice->text().contains(QStringLiteral("The snapshot list of \"Scene B\" could not be read whole")) &&
            notice->text().contains(index + QStringLiteral(".damaged")),
        qPrintable(notice->text()));
    QCOMPARE(fileBytes(index + QStringLiteral(".damaged")), cutList);
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("inspector-snapshot-list-read-in-part"));
    notice->close();
    QTRY_VERIFY(!shownNotice(QStringLiteral("Snapshot Read in Part")));

    // Tuesday's snapshot, cut short, shows what could be read.
    const QRect row = table->visualRect(table->model()->index(1, 1));
    QVERIFY(FOLScreen::click(table->viewport()->mapToGlobal(row.center())));
    QTRY_COMPARE(pane->preview()->toPlainText().trimmed(), QStringLiteral("Anna reads the letter twice,"));
    QTRY_VERIFY((notice = shownNotice(QStringLiteral("Snapshot Read in Part"))));
    QVERIFY2(notice->text().contains(QStringLiteral("What could be read is shown")) &&
                 notice->text().contains(tuesday),
             qPrintable(notice->text()));
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("inspector-snapshot-read-in-part"));
    const QString told = notice->text();
    notice->close();
    QTRY_VERIFY(!shownNotice(QStringLiteral("Snapshot Read in Part")));
    // The line over the preview says so for as long as it is chosen.
    FOLReadNotice *line = table->previewNotice();
    QVERIFY(line);
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->text(), told);

    // Rolled back to: refused before anything is asked, and the text stays
    // as it is, with no snapshot of it left behind.
    QVERIFY(FOLScreen::click(centreOf(static_cast<QWidget *>(pane->rollBackButton()))));
    QTRY_VERIFY(!failures.isEmpty());
    QCOMPARE(failures, QStringList{QStringLiteral("Could Not Roll Back.")});
    failures.clear();
    QCOMPARE(model->plainText(at(12)), today);
    QCOMPARE(model->snapshots(at(12)).size(), 2);
    QCOMPARE(table->model()->rowCount(), 2);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), told);

    // A new snapshot is taken as usual; the kept list stays as it was.
    QWidget *add = nullptr;
    for (auto *bar : pane->findChildren<FOLStatusBar *>())
        add = bar->widgetForAction(table->takeSnapshotAction());
    QVERIFY(add);
    QVERIFY(FOLScreen::click(centreOf(add)));
    QTRY_COMPARE(table->model()->rowCount(), 3);
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("inspector-snapshot-after-read-in-part")));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY(!shownNotice(QStringLiteral("Snapshot Read in Part")));
    QCOMPARE(fileBytes(index + QStringLiteral(".damaged")), cutList);
    QCOMPARE(model->snapshots(at(12)).size(), 3);
}

QTEST_MAIN(tst_InspectorOnScreen)
#include "tst_inspectoronscreen.moc"
