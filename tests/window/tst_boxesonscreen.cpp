#include "earlierprojects.h"
#include "folmessagebox.h"
#include "folmissingdocuments.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "folscreen.h"
#include "folselection.h"
#include "folsnapshottable.h"
#include "foltextdocument.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// What the box that came up showed, on the screen, and whether it could be
// answered there.
struct SeenBox
{
    bool shown = false;
    QString title;
    QString text; // its text and informative text
    QRect screen;
    QRect frame;
    bool buttonOnScreen = false;
    bool detailsShown = false;
    QRect frameWithDetails;
    bool answered = false; // by a real click on its button
    bool settled = false;  // it came wholly onto the screen
};

QString describe(const QRect &rect)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// The button that shows a box's details.
QAbstractButton *detailsButtonOf(QMessageBox *box)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text().contains(QLatin1String("Details")))
            return button;
    }
    return nullptr;
}

// Answers the next modal box on the screen, as the writer would: waits until
// it stands wholly on the screen, notes where it stands, shows its details
// when asked and it has some, and clicks its OK (or, for a question, its
// Cancel) with a real click. A box whose button is not on the screen cannot
// be clicked: it is closed from here, so that the test goes on to fail.
void answerOnTheScreen(SeenBox *seen, bool showDetails, const QString &shot)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text() + QLatin1Char('\n') + box->informativeText();
        seen->screen = box->screen()->availableGeometry();
        if (!QTest::qWaitForWindowExposed(box))
            qWarning("the box was not exposed");
        QAbstractButton *button = box->button(QMessageBox::Ok);
        if (!button)
            button = box->button(QMessageBox::Cancel);
        const auto buttonOnScreen = [&] {
            return button && button->isVisible() &&
                   seen->screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
        };
        // The window system takes the box's place and size a moment later
        // (where it stands, if it does not come onto the screen, is told).
        seen->settled = QTest::qWaitFor(
            [&] { return box && seen->screen.contains(box->frameGeometry()) && buttonOnScreen(); }, 60000);
        if (!box)
            return;
        seen->frame = box->frameGeometry();
        seen->buttonOnScreen = buttonOnScreen();
        FOLScreen::parkMouse();
        FOLScreen::save(FOLScreen::grabScreen(QRect()), shot);
        if (QAbstractButton *details = showDetails ? detailsButtonOf(box) : nullptr) {
            QTextEdit *detailsText = nullptr;
            for (QTextEdit *each : box->findChildren<QTextEdit *>()) {
                if (each->parentWidget() != box)
                    detailsText = each;
            }
            if (FOLScreen::clickHandled(details) &&
                QTest::qWaitFor([&] { return box && detailsText && detailsText->isVisible(); }, 60000)) {
                seen->detailsShown = true;
                seen->settled = QTest::qWaitFor(
                    [&] { return box && seen->screen.contains(box->frameGeometry()); }, 60000);
                if (!box)
                    return;
                seen->frameWithDetails = box->frameGeometry();
                seen->buttonOnScreen = seen->buttonOnScreen && buttonOnScreen();
                FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("-details"));
            }
        }
        if (seen->buttonOnScreen && FOLScreen::clickHandled(button)) {
            seen->answered = QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 60000);
        }
        if (box && box->isVisible())
            box->done(QMessageBox::Cancel);
    });
    timer->start();
}

QString shotName(const char *tag)
{
    return QStringLiteral("box-") +
           QString::fromUtf8(tag).replace(QRegularExpression(QStringLiteral("[ ,()]+")), QStringLiteral("-"));
}

// A long folder, as projects kept deep in a writer's folders have.
QString deepFolder(const QString &root)
{
    QString folder = root;
    for (int i = 0; i < 6; ++i)
        folder += QStringLiteral("/Manuscripts and Drafts of the Long Novel %1").arg(i + 1);
    return folder;
}

} // namespace

// Every box that names files or documents, however many, stands wholly on
// the screen (1280x1024 here) with its button there to be clicked: past the
// height of the screen its list scrolls. In real windows on the X screen, for
// projects of either program where the box speaks of a project.
class tst_BoxesOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void eachBoxStaysOnTheScreen_data();
    void eachBoxStaysOnTheScreen();

private:
    QTemporaryDir m_dir;
};

void tst_BoxesOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_BoxesOnScreen::cleanup()
{
    useEarlierProjects(false);
    FOLSnapshotTable::setFollowsEveryItemChange(false);
}

void tst_BoxesOnScreen::eachBoxStaysOnTheScreen_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("earlier"); // a project of the earlier build
    // How many files or documents it names; for the inspector, which takes
    // one snapshot, how long the one failure is (its item's title).
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("title");

    const struct
    {
        const char *box;
        const char *title;
        bool ofAProject;
    } boxes[] = {
        {"duplicate", "Could Not Duplicate.", true},
        {"snapshot from the menu", "Could Not Take Snapshot", true},
        {"snapshot from the inspector", "Could Not Take Snapshot.", true},
        {"files not read", "Could Not Read", false},
        {"compile question", "Could Not Be Read", false},
        {"save failure", "Could Not Save Project Novel.", false},
    };
    for (const auto &each : boxes) {
        for (const bool earlier : {false, true}) {
            if (earlier && !each.ofAProject)
                continue;
            for (const int count : {1, 40}) {
                QTest::addRow("%s, %s, %s", each.box, earlier ? "earlier build" : "main program",
                              count == 1 ? "one" : "many")
                    << QString::fromUtf8(each.box) << earlier << count << QString::fromUtf8(each.title);
            }
        }
    }
}

void tst_BoxesOnScreen::eachBoxStaysOnTheScreen()
{
    QFETCH(QString, box);
    QFETCH(bool, earlier);
    QFETCH(int, count);
    QFETCH(QString, title);

    useEarlierProjects(earlier);
    FOLSnapshotTable::setFollowsEveryItemChange(earlier);
    const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    const QString path = deepFolder(folder) + QStringLiteral("/Novel.folia");
    SeenBox seen;
    const bool details = box == QLatin1String("files not read") || box == QLatin1String("save failure");
    const QString shot = shotName(QTest::currentDataTag());

    if (box == QLatin1String("files not read")) {
        QStringList paths;
        QStringList reasons;
        for (int i = 0; i < count; ++i) {
            paths
                << deepFolder(folder) +
                       QStringLiteral("/Research/Interview with the harbour master, part %1.txt").arg(i + 1);
            reasons << QStringLiteral("it is a folder or a device, not a file.");
        }
        answerOnTheScreen(&seen, details, shot);
        FOLMessageBox::couldNotReadFiles(nullptr, paths, QMessageBox::Ok, QMessageBox::NoButton, reasons);
    } else if (box == QLatin1String("compile question")) {
        std::vector<std::unique_ptr<FOLTextDocument>> texts;
        FOLMissingDocuments missing;
        for (int i = 0; i < count; ++i) {
            texts.push_back(std::make_unique<FOLTextDocument>());
            FOLTextDocument *text = texts.back().get();
            FOLProjectFolderFormat::markDocumentUnreadable(text);
            text->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Scene %1").arg(i + 1));
            FOLProjectFolderFormat::setPartialRead(
                text, {docsPathOf(path).filePath(QStringLiteral("%1.rtf").arg(i + 1)), QString(),
                       QStringLiteral("the file could not be opened (Permission denied).")});
            missing.leavesOut(text);
        }
        answerOnTheScreen(&seen, details, shot);
        QVERIFY(!missing.askToGoOn(
            nullptr, QStringLiteral("Documents Could Not Be Read"),
            count == 1 ? QStringLiteral("The manuscript would be written without the document below.")
                       : QStringLiteral("The manuscript would be written without the documents below."),
            count == 1 ? QStringLiteral("Compile Without It") : QStringLiteral("Compile Without Them")));
    } else if (box == QLatin1String("save failure")) {
        QStringList reasons;
        for (int i = 0; i < count; ++i)
            reasons << docsPathOf(path).filePath(
                QStringLiteral("%1.rtf: No space left on device").arg(i + 1));
        answerOnTheScreen(&seen, details, shot);
        FOLMessageBox::couldNotSave(nullptr, FOLMessageBox::Project, path, reasons, QMessageBox::Ok);
    } else {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        // The scenes in a chapter, which is what is duplicated.
        QVERIFY(model->insertRows(0, 1, draft));
        const QPersistentModelIndex chapter = model->index(0, 0, draft);
        model->setTitle(chapter, QStringLiteral("Chapter One"));
        const bool inspector = box == QLatin1String("snapshot from the inspector");
        const int scenes = inspector ? 1 : count;
        QVERIFY(model->insertRows(0, scenes, chapter));
        QList<QPersistentModelIndex> made;
        for (int row = 0; row < scenes; ++row) {
            const QModelIndex scene = model->index(row, 0, chapter);
            QString sceneTitle = QStringLiteral("Scene %1").arg(row + 1);
            // One failure told at length: the title of one long scene.
            if (inspector && count > 1) {
                for (int i = 1; i < count; ++i)
                    sceneTitle += QStringLiteral(", and the ferry that left the harbour at dawn on day %1, "
                                                 "with the gulls behind it and the light on the breakwater "
                                                 "still burning in the grey")
                                      .arg(i);
            }
            model->setTitle(scene, sceneTitle);
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
            model->releaseDocument(text);
            made << scene;
        }
        QVERIFY(model->save());
        format.waitForBackgroundWrites();
        QStringList locked;
        for (const QPersistentModelIndex &scene : qAsConst(made)) {
            const int ID = model->identity(scene);
            if (box == QLatin1String("duplicate")) {
                // A text this account may not read cannot be copied.
                const QString file =
                    docsPathOf(path).filePath(documentFileName(ID, FOLTextDocument::MainText));
                QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
                locked << file;
            } else {
                // A file stands where the scene's snapshots would go.
                QVERIFY(QDir().mkpath(QFileInfo(snapshotsPathOf(path, ID)).absolutePath()));
                QVERIFY(FOLSaveFile::writeFile(snapshotsPathOf(path, ID), "not a folder"));
            }
        }
        const auto unlock = qScopeGuard([&locked] {
            for (const QString &file : qAsConst(locked))
                QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        QItemSelectionModel binder(model.get());
        FOLSelection selection(model.get());
        selection.setSelectionModel(&binder);
        answerOnTheScreen(&seen, details, shot);
        if (box == QLatin1String("duplicate")) {
            const int rows = model->rowCount(draft);
            selection.duplicate(chapter);
            // Nothing was made.
            QCOMPARE(model->rowCount(draft), rows);
        } else if (box == QLatin1String("snapshot from the menu")) {
            binder.select(QItemSelection(made.first(), made.last()), QItemSelectionModel::ClearAndSelect);
            binder.setCurrentIndex(made.first(), QItemSelectionModel::NoUpdate);
            if (count == 1)
                selection.takeSnapshot();
            else
                selection.takeSnapshotOfSelection();
        } else {
            FOLSnapshotTable table;
            table.setIndex(made.first());
            QVERIFY(table.takeSnapshotAction()->isEnabled());
            table.takeSnapshotAction()->trigger();
        }
    }

    QVERIFY2(seen.shown, "no box came up");
    QVERIFY2((seen.title + QLatin1Char('\n') + seen.text).contains(title), qPrintable(seen.text));
    // Wholly on the screen, its button with it, and answered with a click there.
    QVERIFY2(seen.screen.contains(seen.frame),
             qPrintable(describe(seen.frame) + QStringLiteral(" on ") + describe(seen.screen)));
    QVERIFY2(seen.buttonOnScreen, qPrintable(describe(seen.frame)));
    // Its details, shown, take room from the list, never from the screen.
    if (seen.detailsShown)
        QVERIFY2(seen.screen.contains(seen.frameWithDetails), qPrintable(describe(seen.frameWithDetails)));
    QVERIFY(seen.answered);
}

QTEST_MAIN(tst_BoxesOnScreen)
#include "tst_boxesonscreen.moc"
