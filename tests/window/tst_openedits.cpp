/*
 * Types into an open editor of the project window, runs a command while it is still open and then
 * looks for the typed words in the project. Each pairing of a Field and a Trigger is one data row,
 * 16 x 16 = 256 in all. A row builds and saves a small project, opens it again in a window, then
 * passes three switches: the first opens the editor, the second picks a reader for what the
 * project stores, the third runs the trigger and reads. The window is a member, so cleanup() can
 * close it even after a failed check left the row early.
 */
#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "folbinder.h"
#include "folcorkboard.h"
#include "folcorkboardview.h"
#include "foleditorpane.h"
#include "folinspector.h"
#include "folinspectorkeywords.h"
#include "folinspectorkeywordslistview.h"
#include "folinspectornotes.h"
#include "folinspectorreferences.h"
#include "folinspectorreferenceslistview.h"
#include "folinspectorsnapshots.h"
#include "folinspectorsynopsis.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folopeneditor.h"
#include "foloptions.h"
#include "foloutline.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folsingleitemview.h"
#include "folsnapshotsdialog.h"
#include "folsnapshottable.h"
#include "foltestwindowhost.h"
#include "foltextdocument.h"
#include "folwindowactionsets.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

// The fields of the project window that edit the project, each with an
// editor of its own.
enum class Field {
    CardTitle,
    CardSynopsis,
    OutlinerTitle,
    OutlinerSynopsis,
    OutlinerLabel,
    OutlinerStatus,
    BinderTitle,
    PaneTitle,
    InspectorTitle,
    InspectorSynopsis,
    InspectorNotes,
    InspectorKeyword,
    InspectorReference,
    SnapshotTitle,
    SnapshotWindowTitle,
    ProjectNotes,
};

// What happens while the field's editor is open.
enum class Trigger {
    Save,
    SaveAs,
    Backup,
    SaveAsTemplate,
    Close,
    TakeSnapshot,
    Compile,
    Export,
    NewText,
    AddNewItem,
    NewFolder,
    Duplicate,
    Import,
    OtherItem,
    OtherView,
    Autosave,
};

// None of the texts put into the project beforehand contain these words, so finding them in a
// stored value shows that the edit arrived. They hold no '|' either, the mark that joins several
// titles in the readers below.
const QString Typed = QStringLiteral("Typed while open");

} // namespace

// QFETCH and addColumn need both enums known as meta types. The macro specialises a template of
// Qt's and has to stand at global scope, which is why the unnamed namespace ends above and is
// opened again further down.
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Trigger)

// What a writer has typed into any field of the project window that edits the
// project, with its editor still open, marks the project modified at once, and
// is in the project before every save of any kind, before a new item is made
// and before the window shows another item or view or closes. The saves are
// checked on what they wrote (a copy, the project after its window closed)
// or, for the save in place, on the project being saved with the words in
// it; the rest on the project itself.
class tst_OpenEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void openEditIsKept_data();
    void openEditIsKept();

private:
    // Declared first and so destroyed last: the folder is still there while the members below are
    // torn down.
    QTemporaryDir m_dir;
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<FOLTestWindowHost> m_host;
    FOLProjectFolderFormat m_format;
    // Becomes null by itself when the window is deleted. The Close rows wait for that, and
    // cleanup() then has nothing left to close.
    QPointer<FOLMainWindow> m_window;
};

void tst_OpenEdits::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_host = std::make_unique<FOLTestWindowHost>();
    // The service is handed the address of a member, so cleanupTestCase() takes it out again
    // before this object goes.
    FOLActionSetService::install(&m_actionSets);
    // The answer is Ok whatever the box asks, since nobody is there to press a button and a
    // waiting box would hold up the run.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_OpenEdits::init()
{
    // Options outlast a row, and an autosave row lowers the interval to 1. Starting from the
    // defaults with an interval of an hour keeps a stray autosave from storing the edit in place
    // of the command being tested.
    applicationOptions()->reset();
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    FOLMainWindowHost::install(m_host.get());
}

void tst_OpenEdits::cleanup()
{
    // QTest calls this after a failed check too, so a row that returned early does not leave its
    // window to the next one.
    if (m_window)
        m_window->close();
    // Deletions asked for with deleteLater() wait for an event loop, and none runs between rows.
    // Sending them here by type finishes the window off while its host is still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
}

void tst_OpenEdits::cleanupTestCase()
{
    FOLActionSetService::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
}

void tst_OpenEdits::openEditIsKept_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<Trigger>("trigger");

    const QList<QPair<Field, const char *>> fields{
        {Field::CardTitle, "card title"},
        {Field::CardSynopsis, "card synopsis"},
        {Field::OutlinerTitle, "outliner title"},
        {Field::OutlinerSynopsis, "outliner synopsis"},
        {Field::OutlinerLabel, "outliner label"},
        {Field::OutlinerStatus, "outliner status"},
        {Field::BinderTitle, "binder rename"},
        {Field::PaneTitle, "pane title"},
        {Field::InspectorTitle, "inspector title"},
        {Field::InspectorSynopsis, "inspector synopsis"},
        {Field::InspectorNotes, "inspector notes"},
        {Field::InspectorKeyword, "inspector keyword"},
        {Field::InspectorReference, "inspector reference"},
        {Field::SnapshotTitle, "snapshot title"},
        {Field::SnapshotWindowTitle, "Snapshots window title"},
        {Field::ProjectNotes, "project notes"},
    };
    const QList<QPair<Trigger, const char *>> triggers{
        {Trigger::Save, "Save"},
        {Trigger::SaveAs, "Save As"},
        {Trigger::Backup, "Backup"},
        {Trigger::SaveAsTemplate, "Save As Template"},
        {Trigger::Close, "Close"},
        {Trigger::TakeSnapshot, "Take Snapshot"},
        {Trigger::Compile, "Compile"},
        {Trigger::Export, "Export Files"},
        {Trigger::NewText, "New Text"},
        {Trigger::AddNewItem, "Add New Item"},
        {Trigger::NewFolder, "New Folder"},
        {Trigger::Duplicate, "Duplicate"},
        {Trigger::Import, "Import"},
        {Trigger::OtherItem, "another item chosen"},
        {Trigger::OtherView, "another view"},
        {Trigger::Autosave, "autosave"},
    };
    // The row's tag joins both names, as in "card title, Save". It is also the source of the
    // project's file name, so a tag has to stay unique and fit for a file name.
    for (const auto &field : fields) {
        for (const auto &trigger : triggers)
            QTest::addRow("%s, %s", field.second, trigger.second) << field.first << trigger.first;
    }
}

namespace {

// Returns the widget that really took the keys, which is the focus proxy where there is one, or
// null if no editor was given. Null is passed on rather than checked here, so that the one check
// after the first switch reports it.
QWidget *typeInto(QWidget *editor, bool replace = true)
{
    if (!editor)
        return nullptr;
    // A pop-up editor of several fields types into its first.
    if (editor->focusProxy())
        editor = editor->focusProxy();
    // With the old text selected the first key replaces it: "Crossing" becomes "Typed while open",
    // not a mix of both. An editor of another kind gets the keys wherever its cursor stands.
    if (replace) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
            plain->selectAll();
        else if (auto *rich = qobject_cast<QTextEdit *>(editor))
            rich->selectAll();
    }
    // The keys are sent straight to the widget and handled before the call returns, so the caller
    // can check their effect without waiting.
    QTest::keyClicks(editor, Typed);
    return editor;
}

// The editor a key opens on the view's current index (the synopsis on a card).
QWidget *editWithKey(QAbstractItemView *view, const QModelIndex &index)
{
    // F2 acts on the current index, so the index is set before the key is sent.
    view->setFocus();
    view->setCurrentIndex(index);
    QTest::keyClick(view, Qt::Key_F2);
    return FOLOpenEditor::of(view);
}

// The editor opened without an event (the title on a card).
QWidget *editWithoutEvent(QAbstractItemView *view, const QModelIndex &index)
{
    view->setFocus();
    view->setCurrentIndex(index);
    // This overload of edit() passes no event to the delegate, and on a card that is what picks
    // the title over the synopsis.
    view->edit(index);
    return FOLOpenEditor::of(view);
}

} // namespace

void tst_OpenEdits::openEditIsKept()
{
    QFETCH(Field, field);
    QFETCH(Trigger, trigger);

    // The tag "card title, Save" gives "card title- Save.folia". A folder for each row means that
    // no row can find words typed in another.
    const QString name =
        QStringLiteral("%1.folia").arg(QTest::currentDataTag()).replace(QLatin1Char(','), QLatin1Char('-'));
    const QString path = m_dir.filePath(name);
    // Indexes die with the model they came from. These numbers find the same two items again in
    // the window's model and in a copy read back from disk.
    int sceneID = -1;
    int otherID = -1;
    {
        // This first model only prepares the project. It ends with the block, so the folder is not
        // held by two models when the window's one is opened.
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        // The Draft comes with one item at row 0, and this adds a second at row 1. Both indexes
        // are taken only afterwards, because inserting rows can leave plain indexes stale.
        QVERIFY(model->insertRows(1, 1, draft));
        const QModelIndex scene = model->index(0, 0, draft);
        const QModelIndex other = model->index(1, 0, draft);
        model->setTitle(scene, QStringLiteral("Crossing"));
        model->setSynopsis(scene, QStringLiteral("The ferry."));
        model->setTitle(other, QStringLiteral("Harbour"));
        sceneID = model->identity(scene);
        otherID = model->identity(other);
        // A document taken from the model is handed back with releaseDocument() once it is no
        // longer used.
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
        model->releaseDocument(text);
        // Gives the two snapshot fields exactly one row to rename.
        QVERIFY(model->takeSnapshot(scene, QStringLiteral("First draft")));
        QVERIFY(model->save(true));
        // The folder is opened again just below, so the writes have to be finished first.
        m_format.waitForBackgroundWrites();
    }

    // The autosave after a pause of a second; else none while the test runs.
    if (trigger == Trigger::Autosave)
        applicationOptions()->setInt(FOLSettings::SaveInterval, 1);

    FOLProjectModel *model = m_format.openProjectFolder(path, QString(), nullptr);
    QVERIFY(model);
    // A project already modified here would make the later check for the modified mark pass
    // without any typing.
    QVERIFY(!model->isModified());
    m_window = new FOLMainWindow(model);
    m_window->resize(1000, 800);
    m_window->show();
    // setFocus() takes full effect only in an active window, and the editors below depend on it.
    // The window is therefore waited for and activated before any field is opened.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    const QModelIndex draft = model->draftFolderIndex();
    // Persistent, since several triggers insert rows: the index goes on pointing at the scene
    // while its neighbours move.
    const QPersistentModelIndex scene = model->indexForIdentity(sceneID);
    const QPersistentModelIndex other = model->indexForIdentity(otherID);
    FOLBinder *binder = m_window->binder();
    FOLEditorPane *pane = m_window->firstPane();
    FOLInspector *inspector = m_window->inspector();

    // The field's editor, open with the words typed, and what the project
    // holds of it.
    std::function<QString(FOLProjectModel *, const QModelIndex &)> stored;
    QWidget *editor = nullptr;
    // The Snapshots window, open beside the project's window.
    std::unique_ptr<FOLSnapshotsDialog> snapshotsWindow;
    // What the project holds of the field once the edit is in.
    QString expected = Typed;
    // The pane's views work on a proxy model, so an index of the project model has to be mapped
    // before a view can edit it.
    auto paneIndex = [&](const QModelIndex &item, int column) {
        return pane->proxyModel()->mapFromSource(item).siblingAtColumn(column);
    };
    switch (field) {
    case Field::CardTitle:
    case Field::CardSynopsis: {
        binder->selectProjectItem(draft);
        // The corkboard may come up some time after the selection, so the mode is waited for and
        // not just compared.
        QTRY_COMPARE(pane->viewMode(), int(FOLSelectionPane::CorkboardMode));
        FOLCorkboardView *view = pane->corkboard()->view();
        const QModelIndex card = paneIndex(scene, 0);
        editor = field == Field::CardTitle ? editWithoutEvent(view, card) : editWithKey(view, card);
        // Makes sure that the right one of the card's two editors opened: a line edit for the
        // title, something else for the synopsis. A missing synopsis editor slips through here and
        // is caught by the null check after the switch.
        QCOMPARE(bool(qobject_cast<QLineEdit *>(editor)), field == Field::CardTitle);
        typeInto(editor);
        break;
    }
    case Field::OutlinerTitle:
    case Field::OutlinerSynopsis: {
        binder->selectProjectItem(draft);
        QTRY_COMPARE(pane->viewMode(), int(FOLSelectionPane::CorkboardMode));
        // The outliner rows go through the corkboard too, since changing the mode before the
        // selection has settled could be undone by it.
        QVERIFY(pane->setViewMode(FOLSelectionPane::OutlineMode));
        QTreeView *view = pane->outliner()->treeView();
        const QModelIndex cell =
            paneIndex(scene, field == Field::OutlinerTitle ? FOLProjectProxyModel::TitleColumn
                                                           : FOLProjectProxyModel::SynopsisColumn);
        editor = editWithoutEvent(view, cell);
        typeInto(editor);
        break;
    }
    case Field::OutlinerLabel:
    case Field::OutlinerStatus: {
        binder->selectProjectItem(draft);
        QTRY_COMPARE(pane->viewMode(), int(FOLSelectionPane::CorkboardMode));
        QVERIFY(pane->setViewMode(FOLSelectionPane::OutlineMode));
        QTreeView *view = pane->outliner()->treeView();
        const QModelIndex cell =
            paneIndex(scene, field == Field::OutlinerLabel ? FOLProjectProxyModel::LabelColumn
                                                           : FOLProjectProxyModel::StatusColumn);
        editor = editWithoutEvent(view, cell);
        // A choice has no text to type, so what is expected comes from the box itself, read after
        // the key has moved it. With three entries, Down goes from 0 to 1, while the last entry,
        // 2, has none below it and goes Up to 1. With fewer than two entries nothing could change,
        // hence the count check.
        auto *choice = qobject_cast<QComboBox *>(editor);
        QVERIFY(choice);
        QVERIFY(choice->count() > 1);
        // The next choice, taken with a key as a writer takes it.
        QTest::keyClick(choice, choice->currentIndex() + 1 < choice->count() ? Qt::Key_Down : Qt::Key_Up);
        expected = choice->currentText();
        break;
    }
    case Field::BinderTitle:
        binder->selectProjectItem(scene);
        // Selecting the scene made it the current row, and taking that row from the tree gives an
        // index of the tree's own model.
        editor = typeInto(editWithoutEvent(binder->treeView(), binder->treeView()->currentIndex()));
        break;
    case Field::PaneTitle:
        binder->selectProjectItem(scene);
        // Typing waits until the field shows the scene's title, or a late update could overwrite
        // the words. The field is a lasting part of the pane and not opened by a view, so it is
        // given the focus by hand.
        QTRY_COMPARE(pane->titleField()->text(), QStringLiteral("Crossing"));
        pane->titleField()->setFocus();
        editor = typeInto(pane->titleField());
        break;
    case Field::InspectorTitle:
    case Field::InspectorSynopsis: {
        binder->selectProjectItem(scene);
        // Both sides are turned into plain indexes because QCOMPARE wants one type on both. The
        // wait keeps the words from going to the item shown before.
        QTRY_COMPARE(QModelIndex(inspector->index()), QModelIndex(scene));
        FOLSingleItemView *view = inspector->synopsisPane()->cardView();
        editor = field == Field::InspectorTitle ? editWithoutEvent(view, view->currentIndex())
                                                : editWithKey(view, view->currentIndex());
        typeInto(editor);
        break;
    }
    case Field::InspectorNotes:
    case Field::ProjectNotes: {
        binder->selectProjectItem(scene);
        QTRY_COMPARE(QModelIndex(inspector->index()), QModelIndex(scene));
        // One editor serves both fields: after projectNotesAction() it shows the notes of the
        // project in place of the scene's.
        FOLInspectorNotes *notes = inspector->notesPane();
        if (field == Field::ProjectNotes)
            notes->projectNotesAction()->trigger();
        notes->editor()->setFocus();
        editor = typeInto(notes->editor());
        break;
    }
    case Field::InspectorKeyword: {
        binder->selectProjectItem(scene);
        QTRY_COMPARE(QModelIndex(inspector->index()), QModelIndex(scene));
        inspector->viewAction(FOLInspector::KeywordsView)->trigger();
        FOLInspectorKeywordsListView *view = inspector->keywordsPane()->listView();
        // Opens the editor on the new keyword by itself, so it only has to be fetched.
        view->addNewItem();
        editor = typeInto(FOLOpenEditor::of(view));
        break;
    }
    case Field::InspectorReference: {
        binder->selectProjectItem(scene);
        QTRY_COMPARE(QModelIndex(inspector->index()), QModelIndex(scene));
        inspector->viewAction(FOLInspector::ReferencesView)->trigger();
        FOLInspectorReferences *references = inspector->referencesPane();
        references->createAction()->trigger();
        FOLInspectorReferencesListView *view = references->listView();
        // The new reference has to be in the list before index(0, 0) names anything to edit.
        QTRY_COMPARE(view->model()->rowCount(), 1);
        editor = typeInto(editWithoutEvent(view, view->model()->index(0, 0)));
        break;
    }
    case Field::SnapshotTitle: {
        binder->selectProjectItem(scene);
        QTRY_COMPARE(QModelIndex(inspector->index()), QModelIndex(scene));
        inspector->viewAction(FOLInspector::SnapshotsView)->trigger();
        FOLSnapshotTable *table = inspector->snapshotsPane()->table();
        QTRY_COMPARE(table->model()->rowCount(), 1);
        // Row 0 is the snapshot taken while the project was prepared, and column 1 holds the title
        // that is renamed.
        editor = typeInto(editWithoutEvent(table, table->model()->index(0, 1)));
        break;
    }
    case Field::SnapshotWindowTitle: {
        binder->selectProjectItem(scene);
        // Owned by this function, so it is gone before cleanup() closes the project's window, also
        // when a check fails. In the Close rows it is still open while that window closes.
        snapshotsWindow = std::make_unique<FOLSnapshotsDialog>();
        snapshotsWindow->setIndex(scene);
        snapshotsWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(snapshotsWindow.get()));
        snapshotsWindow->activateWindow();
        FOLSnapshotTable *table = snapshotsWindow->table();
        QTRY_COMPARE(table->model()->rowCount(), 1);
        editor = typeInto(editWithoutEvent(table, table->model()->index(0, 1)));
        break;
    }
    }
    QVERIFY2(editor, "no editor opened");
    // Turns null if the editor is deleted, so the last check can ask about it without touching a
    // dead widget.
    const QPointer<QWidget> openEditor = editor;
    // Shown at once in the title's mark, as for typing in a text.
    QVERIFY2(model->isModified(), "the project is not marked modified while the field is typed in");
    // Checked without a wait, since the mark has to be there as soon as the last key is handled.
    QVERIFY(m_window->isWindowModified());

    // Each reader takes the project as an argument, so the same one serves the window's model and
    // a copy read back from disk. The item's title, for instance, has one reader for all five
    // places where it can be edited.
    switch (field) {
    case Field::CardTitle:
    case Field::OutlinerTitle:
    case Field::BinderTitle:
    case Field::PaneTitle:
    case Field::InspectorTitle:
        stored = [](FOLProjectModel *project, const QModelIndex &item) { return project->title(item); };
        break;
    case Field::CardSynopsis:
    case Field::OutlinerSynopsis:
    case Field::InspectorSynopsis:
        stored = [](FOLProjectModel *project, const QModelIndex &item) {
            return project->synopsisText(item);
        };
        break;
    case Field::InspectorNotes:
        stored = [](FOLProjectModel *project, const QModelIndex &item) {
            // The text is copied out before the document is released, and an item without notes
            // reads as empty.
            FOLTextDocument *notes = project->notesDocument(item);
            const QString text = notes ? notes->toPlainText() : QString();
            if (notes)
                project->releaseDocument(notes);
            return text;
        };
        break;
    case Field::ProjectNotes:
        // The item is ignored, as this note belongs to the whole project.
        stored = [](FOLProjectModel *project, const QModelIndex &) {
            const QTextDocument *note = project->projectNote(-1);
            return note ? note->toPlainText() : QString();
        };
        break;
    case Field::InspectorKeyword:
        // Joined so that the new keyword is found wherever it stands among the item's keywords.
        stored = [](FOLProjectModel *project, const QModelIndex &item) {
            return project->keywordTitles(item).join(QLatin1Char('|'));
        };
        break;
    case Field::OutlinerLabel:
        stored = [](FOLProjectModel *project, const QModelIndex &item) {
            // The item stores only an ID, while the box showed a title, so the ID is looked up in
            // the project's list. An ID that is not in the list reads as empty.
            const QList<Label> labels = project->labels();
            for (const Label &label : labels) {
                if (label.ID == project->labelID(item))
                    return label.title;
            }
            return QString();
        };
        break;
    case Field::OutlinerStatus:
        stored = [](FOLProjectModel *project, const QModelIndex &item) {
            const QList<Status> statuses = project->statusItems();
            for (const Status &status : statuses) {
                if (status.ID == project->statusID(item))
                    return status.title;
            }
            return QString();
        };
        break;
    case Field::InspectorReference:
        stored = [](FOLProjectModel *project, const QModelIndex &item) {
            QStringList titles;
            const QList<FOLReference> references = project->references(item);
            for (const FOLReference &reference : references)
                titles << reference.title;
            return titles.join(QLatin1Char('|'));
        };
        break;
    case Field::SnapshotTitle:
    case Field::SnapshotWindowTitle:
        stored = [](FOLProjectModel *project, const QModelIndex &item) {
            const QList<FOLSnapshotInfo> snapshots = project->snapshots(item);
            // Only the first snapshot is read. In the Take Snapshot rows the renamed one therefore
            // has to stay ahead of the one just taken.
            return snapshots.isEmpty() ? QString() : snapshots.first().title();
        };
        break;
    }

    // What a project read back from its folder holds.
    auto readBack = [&](const QString &folder) {
        // Uses a format and a model of its own, so nothing held in memory by the window can stand
        // in for what is on disk. A folder that does not open gives "<not read>", which never
        // contains the expected words and shows up in the failure message.
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> copy(format.openProjectFolder(folder, QString(), nullptr));
        return copy ? stored(copy.get(), copy->indexForIdentity(sceneID)) : QStringLiteral("<not read>");
    };

    FOLProjectActions *actions = model->projectActions();
    QVERIFY(actions);
    QString now;
    // Most cases read the project straight after the command, with no turn of the event loop
    // between. The command itself has to bring the open edit in; an edit that arrived with some
    // later event would fail the row.
    switch (trigger) {
    case Trigger::Save:
        actions->saveAction()->trigger();
        // The save may still be running when the action returns, and the modified state counts
        // only once it is done.
        model->finishBackgroundSave();
        QVERIFY(!model->isModified());
        now = stored(model, scene);
        break;
    case Trigger::SaveAs: {
        const QString copy = m_dir.filePath(QStringLiteral("as-") + name);
        QVERIFY(model->saveAs(copy));
        QVERIFY(!model->isModified());
        now = stored(model, scene);
        break;
    }
    case Trigger::Backup: {
        const QString copy = m_dir.filePath(QStringLiteral("backup-") + name);
        // The path picks another overload than save(true) does. The copy is read back from disk,
        // and the project's own modified state is left unchecked.
        QVERIFY(model->save(copy));
        now = readBack(copy);
        break;
    }
    case Trigger::SaveAsTemplate:
        // For the tag "card title, Save As Template" the file is "template-card title- Save As
        // Template.folia.zip". What is checked is the open project, not the archive.
        QVERIFY(model->saveAsTemplate(
            m_dir.filePath(QStringLiteral("template-") + name + QStringLiteral(".zip"))));
        QVERIFY(!model->isModified());
        now = stored(model, scene);
        break;
    case Trigger::Close:
        QVERIFY(m_window->close());
        // The window is deleted through a posted event, which has to be sent before the pointer
        // can turn null. From here on neither the model nor its indexes are used: the result comes
        // from the folder, once the writes are finished.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!m_window);
        m_format.waitForBackgroundWrites();
        now = readBack(path);
        break;
    case Trigger::TakeSnapshot:
        // The card and outliner rows have the Draft chosen, and the snapshot is meant for the
        // scene. In those rows the change of item comes before the command and may already bring
        // the edit in.
        binder->selectProjectItem(scene);
        actions->takeSnapshotAction()->trigger();
        now = stored(model, scene);
        break;
    case Trigger::Compile:
        // The compile window closes as soon as it shows.
        QTimer::singleShot(0, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        // A modal dialog holds this call until it closes, so the timer had to be set beforehand;
        // it fires inside the dialog's own event loop.
        actions->compileAction()->trigger();
        now = stored(model, scene);
        break;
    case Trigger::Export:
        // No export service here: the command goes no further than its start.
        actions->exportFilesAction()->trigger();
        now = stored(model, scene);
        break;
    case Trigger::NewText:
        actions->newTextAction()->trigger();
        now = stored(model, scene);
        break;
    case Trigger::AddNewItem:
        actions->addNewItemAction()->trigger();
        now = stored(model, scene);
        break;
    case Trigger::NewFolder:
        actions->newFolderAction()->trigger();
        now = stored(model, scene);
        break;
    case Trigger::Duplicate:
        actions->duplicateAction()->trigger();
        now = stored(model, scene);
        break;
    case Trigger::Import: {
        // The name is the same in each Import row, and WriteOnly empties the file before it is
        // written again. It is closed before the import so that the text has left the buffer.
        const QString file = m_dir.filePath(QStringLiteral("Brought in.txt"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        QVERIFY(text.write("Brought in from outside.") > 0);
        text.close();
        // Placed after the last child: the Draft holds rows 0 and 1, so the new item goes to row
        // 2.
        QVERIFY2(model->importFiles({file}, model->rowCount(draft), draft),
                 qPrintable(model->failedImportReason(file)));
        now = stored(model, scene);
        break;
    }
    case Trigger::Autosave: {
        // Stored by the save itself: nothing is waiting once it is done.
        QSignalSpy saved(model, &FOLProjectModel::saveFinished);
        // The event loop has not run since the last key, so a save started by the timer cannot
        // have finished before the spy was listening. The interval is one second; the minute only
        // bounds a slow machine. The signal's first argument has to be true as well, as a failed
        // save ends with it too.
        QVERIFY(saved.wait(60000));
        QVERIFY(saved.first().first().toBool());
        QVERIFY(!model->isModified());
        now = stored(model, scene);
        break;
    }
    case Trigger::OtherItem:
        // The scene is read and not the item now shown, so words stored in "Harbour" by mistake
        // would fail the row.
        binder->selectProjectItem(other);
        now = stored(model, scene);
        break;
    case Trigger::OtherView:
        // Picks a mode that differs from the present one: text and outline go to the corkboard,
        // the corkboard goes to the outline. Asking for the mode already shown would leave the
        // editor undisturbed and test nothing.
        if (pane->viewMode() == FOLSelectionPane::DocumentMode)
            QVERIFY(pane->setViewMode(FOLSelectionPane::CorkboardMode));
        else
            QVERIFY(pane->setViewMode(pane->viewMode() == FOLSelectionPane::OutlineMode
                                          ? FOLSelectionPane::CorkboardMode
                                          : FOLSelectionPane::OutlineMode));
        now = stored(model, scene);
        break;
    }
    // Looks for the words inside the value, since keywords and references are read as one joined
    // string. What was found instead is printed on failure.
    QVERIFY2(now.contains(expected), qPrintable(now));
    // A save leaves the field open, for the writer to go on typing in it,
    // also once the views took in what the save announced.
    QCoreApplication::sendPostedEvents();
    // A view hides its editor before deleting it later, so a closed one is noticed in either
    // state: hidden and waiting, or already gone. The other triggers are left out, as they may
    // well close the field.
    if (trigger == Trigger::Save || trigger == Trigger::SaveAs || trigger == Trigger::Backup ||
        trigger == Trigger::SaveAsTemplate || trigger == Trigger::Autosave)
        QVERIFY2(openEditor && !openEditor->isHidden(), "the field's editor closed");
}

QTEST_MAIN(tst_OpenEdits)
#include "tst_openedits.moc"
