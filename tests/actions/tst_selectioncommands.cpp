#include "selectionfixture.h"

#include "folapplicationoptions.h"
#include "folexportservice.h"
#include "folfiledialog.h"
#include "folitemdialogservice.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectlayout.h"
#include "folsavefile.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <phonon/MediaObject>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

// Lets the type be stored in a QVariant, which the "type" column of convert_data() needs. It has
// to stand at file scope, before that use.
Q_DECLARE_METATYPE(BinderItemType)

// Counts the snapshot sounds it plays.
class CountingSelection : public FOLSelection
{
public:
    using FOLSelection::FOLSelection;
    int sounds = 0;

protected:
    void playSnapshotSound() override
    {
        // Counts the calls and then plays as usual, so the count tells how often a sound was asked
        // for, not whether one was heard.
        ++sounds;
        FOLSelection::playSnapshotSound();
    }
};

// Answers the views' dialogs in the writer's place and notes what it was asked.
class FakeDialogs : public FOLItemDialogService
{
public:
    // The object registers itself for as long as it lives, so a test decides by where it declares
    // one from when on dialogs are answered.
    FakeDialogs() { install(this); }
    // Without this the service would go on pointing at an object that no longer exists when the
    // next test asks for a dialog.
    ~FakeDialogs() override { install(nullptr); }

    void showSnapshots(const QModelIndex &index) override { shownSnapshots << index; }
    // The title is filled in even when the answer is no, so a test can tell that a cancelled
    // dialog's values are left unused.
    bool snapshotTitle(QWidget *, QString *title) override
    {
        ++asked;
        *title = answerTitle;
        return accept;
    }
    bool downloadWebPage(QWidget *, QByteArray *data, QString *title) override
    {
        // Counted before the answer is given, so a cancelled dialog counts too. A count of 0 means
        // that the command gave up before asking.
        ++asked;
        *data = page;
        *title = answerTitle;
        return accept;
    }

    // The writer agrees unless a test says otherwise.
    bool accept = true;
    QString answerTitle;
    QByteArray page;
    int asked = 0;
    QModelIndexList shownSnapshots;
};

// Stands in for the export dialogs: it writes no file, notes the items it was handed and reports
// success.
class FakeExport : public FOLExportService
{
public:
    FakeExport() { install(this); }
    ~FakeExport() override { install(nullptr); }

    bool exportFiles(QWidget *, const QModelIndexList &indexes) override
    {
        files = indexes;
        return true;
    }
    bool exportAnnotations(QWidget *, FOLProjectModel *projectModel, const QModelIndexList &indexes) override
    {
        model = projectModel;
        annotations = indexes;
        return true;
    }

    QModelIndexList files;
    QModelIndexList annotations;
    // Stays null until annotations are exported, so the comparison with the fixture's model also
    // shows that the call was made.
    FOLProjectModel *model = nullptr;
};

// Whether the tree text (see BinderFixture::tree) names the item.
static bool names(const QString &tree, int ID)
{
    // Splitting at spaces and parentheses compares whole numbers: "11 3 12" names 3, while
    // "30(31)" gives 30 and 31 and does not.
    return tree.split(QRegularExpression("[ ()]"), Qt::SkipEmptyParts).contains(QString::number(ID));
}

// The IDs of the top-level items alone.
static QString topLevel(FOLProjectModel *model)
{
    // Used where a new item lands beside the root folders: "3 0 1 2" is enough to see its place,
    // without the contents of each folder.
    QStringList IDs;
    for (int row = 0; row < model->rowCount(); ++row)
        IDs << QString::number(model->identity(model->index(row, 0)));
    return IDs.join(QLatin1Char(' '));
}

static QSet<int> IDsOf(FOLProjectModel *model, const QModelIndexList &indexes)
{
    // A set drops the order, so the callers check which items were passed and not in what
    // sequence.
    QSet<int> IDs;
    for (const QModelIndex &index : indexes)
        IDs << model->identity(index);
    return IDs;
}

// Each test builds a project of its own, so the IDs start out the same every time and a single
// test or row can be run alone.
class tst_SelectionCommands : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void newItems_data();
    void newItems();
    void newItemFromTemplate();
    void importFilter_data();
    void importFilter();
    void importFiles_data();
    void importFiles();
    void importWebPage_data();
    void importWebPage();
    void duplicate_data();
    void duplicate();
    void failedCopiesLeaveNoItem_data();
    void failedCopiesLeaveNoItem();
    void groupAndUngroup();
    void refusedGroup();
    void move_data();
    void move();
    void moveToTrash();
    void convert_data();
    void convert();
    void labelsStatusesAndTargets();
    void currentItemRequests();
    void templatesFolder();
    void snapshots();
    void snapshotWithTitle();
    void aSnapshotNotTakenSaysWhy();
    void snapshotSoundPlays();
    void exportSelection();
};

void tst_SelectionCommands::cleanup()
{
    // The answer set by importFilter() refers to a local variable of that test, so it must not
    // outlive it. An empty answer takes it away, also after a check that failed and returned
    // early.
    FOLFileDialog::setAnswer({});
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, false);
}

// In paneShows, -1 means that the binder's own selection is used; in parent, it means the top
// level. The children column also decides what is expected: where it doesn't name 3, the command
// must refuse.
void tst_SelectionCommands::newItems_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("paneShows");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("parent");
    QTest::addColumn<QString>("children");

    // The new item is 3, the lowest free ID.
    QTest::newRow("after a text") << QList<int>{11} << -1 << false << 10 << "11 3 12 13 14 15 16";
    // Item 16 is the last child of 10, so "after it" is also the folder's end. The row with 10
    // itself selected gives the same order by the other rule: a selected folder takes the new item
    // as its last child.
    QTest::newRow("a folder after a text") << QList<int>{16} << -1 << true << 10 << "11 12 13 14 15 16 3";
    QTest::newRow("last in a folder") << QList<int>{10} << -1 << false << 10 << "11 12 13 14 15 16 3";
    QTest::newRow("last in the Draft") << QList<int>{0} << -1 << true << 0 << "10(11 12 13 14 15 16) 17 3";
    QTest::newRow("last in the folder a pane shows") << QList<int>{} << 21 << false << 21 << "22 3";
    // With no selection and no pane the new item becomes the first row, before the Draft.
    QTest::newRow("top of the binder") << QList<int>{} << -1 << false << -1 << "3 0 1 2";
    QTest::newRow("refused in the Trash") << QList<int>{31} << -1 << true << 30 << "31";
    QTest::newRow("refused in the Trash folder") << QList<int>{2} << -1 << false << 2 << "30(31)";
}

void tst_SelectionCommands::newItems()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, paneShows);
    QFETCH(bool, folder);
    QFETCH(int, parent);
    QFETCH(QString, children);

    SelectionFixture fixture;
    FakePane pane(fixture.model.get());
    // The requests go to whichever view holds the selection, so the log to be checked changes
    // along with it.
    RequestLog *log = &fixture.binder;
    if (paneShows != -1) {
        // Nothing is selected in the pane. The folder it shows decides where the new item goes.
        pane.show(fixture.at(paneShows), FOLSelectionPane::CorkboardMode);
        fixture.selection->setSelectionModel(&pane.selectionModel, &pane);
        log = &pane;
    } else {
        fixture.select(selected);
    }

    const QModelIndex made =
        folder ? fixture.selection->createNewFolder() : fixture.selection->createNewText();
    QCOMPARE(parent == -1 ? topLevel(fixture.model.get()) : fixture.tree(fixture.at(parent)), children);
    // A refused command returns an invalid index and asks nothing of the view, so no editor opens
    // on an item that was never made.
    if (!names(children, 3)) {
        QVERIFY(!made.isValid());
        QVERIFY(log->requests.isEmpty());
        return;
    }
    QCOMPARE(fixture.model->identity(made), 3);
    QCOMPARE(fixture.model->type(made), folder ? BinderItemType::Folder : BinderItemType::Text);
    // The order counts: the parent is opened first, as an item in a closed folder can't be seen,
    // then the new item is selected, and last its title is opened for editing.
    QCOMPARE(log->requests,
             (QStringList{"expand " + (parent == -1 ? QStringLiteral("root") : QString::number(parent)),
                          "select 3", "rename 3"}));
}

void tst_SelectionCommands::newItemFromTemplate()
{
    SelectionFixture fixture;
    fixture.storeText(22, "The template's text.");
    FOLProjectModel *model = fixture.model.get();
    model->setLabels({Label(-1, "No Label", QColor()), Label(1, "Red", Qt::red)});
    model->setLabelID(fixture.at(22), 1);
    fixture.select({17});

    // An invalid template is refused before anything is made or asked of the view.
    QVERIFY(!fixture.selection->createNewFromTemplate(QModelIndex()).isValid());
    QVERIFY(fixture.binder.requests.isEmpty());

    const QModelIndex made = fixture.selection->createNewFromTemplate(fixture.at(22));
    // Item 17 is current, so the copy stands after it in the Draft, although the template itself
    // is in the Research folder.
    QCOMPARE(fixture.tree(fixture.at(0)), QString("10(11 12 13 14 15 16) 17 3"));
    QCOMPARE(model->title(made), QString("Cutting"));
    QCOMPARE(model->labelID(made), 1);
    QVERIFY(model->save(true));
    // The copy has a text of its own, stored under the new ID 3, and not just a reference to item
    // 22.
    QCOMPARE(fixture.storedText(3), QString("The template's text."));
    QCOMPARE(fixture.binder.requests, (QStringList{"expand 0", "select 3", "rename 3"}));
}

// An empty filter marks the rows where files of other kinds are allowed too; importFilter() then
// checks the longer list piece by piece. The option for pages as text matters inside the Draft,
// where it adds *.html.
void tst_SelectionCommands::importFilter_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("convertHTML");
    QTest::addColumn<QString>("filter");

    QTest::newRow("into a Draft folder") << 11 << false << "Text (*.txt *.rtf)";
    QTest::newRow("into the Draft with pages as text") << 0 << true << "Text (*.txt *.rtf *.html)";
    QTest::newRow("into the Research folder") << 1 << false << "";
    QTest::newRow("into the binder's top") << -1 << true << "";
}

void tst_SelectionCommands::importFilter()
{
    QFETCH(int, current);
    QFETCH(bool, convertHTML);
    QFETCH(QString, filter);

    SelectionFixture fixture;
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, convertHTML);
    fixture.select(current == -1 ? QList<int>{} : QList<int>{current});
    // Filled by the answer below, which keeps a reference to it. The answer returns no files, as a
    // cancelled dialog does, so the test sees the question and nothing is imported.
    FOLFileDialog::Request asked;
    FOLFileDialog::setAnswer([&asked](const FOLFileDialog::Request &request) {
        asked = request;
        return QStringList();
    });
    QVERIFY(!fixture.selection->createNewFromExistingFiles().isValid());
    QVERIFY(fixture.binder.requests.isEmpty());
    QCOMPARE(asked.kind, FOLFileDialog::OpenFiles);
    QCOMPARE(asked.caption, QString("Select files to import"));
    // The Documents folder when there is one; the test's home has none.
    QCOMPARE(asked.directory, QDir::homePath());
    // The narrow filters are compared whole, and the row ends here.
    if (!filter.isEmpty()) {
        QCOMPARE(asked.filter, filter);
        return;
    }
    // Everything else: any file, texts, pictures as the running Qt reads
    // them, and sound and video by the program's own table.
    const QStringList filters = asked.filter.split(";;");
    // These four are fixed text. The last two depend on what can be read, so only their frame and
    // a few well-known extensions are checked.
    QCOMPARE(filters.mid(0, 4), (QStringList{"Any (*)", "Text (*.txt *.rtf *.html)",
                                             "Web archive (*.webarchive)", "PDF (*.pdf)"}));
    QCOMPARE(filters.size(), 6);
    QVERIFY2(filters.at(4).startsWith("Image (*.") && filters.at(4).contains(" *.png") &&
                 filters.at(4).endsWith(")"),
             qPrintable(filters.at(4)));
    // The spaces around *.mp3 make sure that a whole pattern is found and not the beginning of a
    // longer extension.
    QVERIFY2(filters.at(5).startsWith("Media (*.") && filters.at(5).contains(" *.mp3 ") &&
                 filters.at(5).contains(" *.ogg") && filters.at(5).endsWith(")"),
             qPrintable(filters.at(5)));
    // Every pattern names an extension: none lets any file pass as a picture
    // or a sound.
    QVERIFY(!filters.at(4).contains("* ") && !filters.at(5).contains("* "));
}

// The made column tells whether an index is returned, not whether items appear. Three files become
// 3, 4 and 5, yet no index comes back and no title is opened for editing, as there is no single
// new item to name.
void tst_SelectionCommands::importFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("children");
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("one file") << QStringList{"Notes.txt"} << true << "22 3"
                              << QStringList{"expand 21", "select 3", "rename 3"};
    QTest::newRow("three files") << QStringList{"a.txt", "b.txt", "c.txt"} << false << "22 3 4 5"
                                 << QStringList{"expand 21"};
    QTest::newRow("cancelled") << QStringList{} << false << "22" << QStringList{};
    QTest::newRow("a file that is not there") << QStringList{"missing.txt"} << false << "22" << QStringList{};
}

void tst_SelectionCommands::importFiles()
{
    QFETCH(QStringList, files);
    QFETCH(bool, made);
    QFETCH(QString, children);
    QFETCH(QStringList, requests);

    SelectionFixture fixture;
    QStringList paths;
    for (const QString &name : files) {
        const QString path = fixture.folder.filePath(name);
        // The missing file's path is still handed to the command, so the import meets a name with
        // nothing behind it.
        if (name != "missing.txt") {
            // The file is closed at the end of this block, so its words are on disk before the
            // import reads them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Some words.\n");
        }
        paths << path;
    }
    // The paths are captured by value, so the answer doesn't depend on this function's variables.
    FOLFileDialog::setAnswer([paths](const FOLFileDialog::Request &) { return paths; });
    fixture.select({21});

    const QModelIndex item = fixture.selection->createNewFromExistingFiles();
    QCOMPARE(item.isValid(), made);
    QCOMPARE(fixture.tree(fixture.at(21)), children);
    QCOMPARE(fixture.binder.requests, requests);
    // The title is the file's name without its extension: Notes.txt becomes "Notes".
    if (made)
        QCOMPARE(fixture.model->title(item), QString("Notes"));
}

// The asked column counts the dialogs. Inside the Draft it is 0: the place is refused before the
// writer is asked. When nothing was downloaded it is 1, as the dialog was accepted but brought no
// data.
void tst_SelectionCommands::importWebPage_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("children");

    const QByteArray page = "<html><body><p>A page.</p></body></html>";
    QTest::newRow("into the Research folder") << 22 << true << page << 1 << "22 3";
    QTest::newRow("inside the Draft") << 11 << true << page << 0 << "22";
    QTest::newRow("cancelled") << 22 << false << page << 1 << "22";
    QTest::newRow("nothing downloaded") << 22 << true << QByteArray() << 1 << "22";
}

void tst_SelectionCommands::importWebPage()
{
    QFETCH(int, current);
    QFETCH(bool, accept);
    QFETCH(QByteArray, page);
    QFETCH(int, asked);
    QFETCH(QString, children);

    SelectionFixture fixture;
    FakeDialogs dialogs;
    dialogs.accept = accept;
    dialogs.page = page;
    dialogs.answerTitle = "A Page";
    fixture.select({current});

    const QModelIndex item = fixture.selection->createNewFromWebpage();
    QCOMPARE(dialogs.asked, asked);
    QCOMPARE(fixture.tree(fixture.at(21)), children);
    // Item 22 alone means that the Research folder is as it was, which is what the three refusals
    // have in common.
    if (children == "22") {
        QVERIFY(!item.isValid());
        QVERIFY(fixture.binder.requests.isEmpty());
        return;
    }
    QCOMPARE(fixture.model->identity(item), 3);
    QCOMPARE(fixture.model->title(item), QString("A Page"));
    QCOMPARE(fixture.binder.requests, (QStringList{"expand 21", "select 3", "rename 3"}));
}

// A copy stands right after its original and takes 3, the lowest free ID. Rows whose children
// don't name 3 expect no copy and no request to the view.
void tst_SelectionCommands::duplicate_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("parent");
    QTest::addColumn<QString>("children");

    // The copy of the folder is 3 and its six texts take 4 to 9. The copy of 11 has ID 9 and that
    // of 16 has ID 4, so IDs say nothing about order; duplicate() compares the titles row by row
    // instead.
    QTest::newRow("a folder with its texts") << 10 << 0 << "10(11 12 13 14 15 16) 3(9 8 7 6 5 4) 17";
    QTest::newRow("a text") << 12 << 10 << "11 12 3 13 14 15 16";
    QTest::newRow("the Draft folder") << 0 << 0 << "10(11 12 13 14 15 16) 17";
    QTest::newRow("inside the Trash") << 31 << 30 << "31";
    // A parent of -1 gives the text of the whole tree, which shows that nothing changed anywhere.
    QTest::newRow("nothing current") << -1 << -1 << "0(10(11 12 13 14 15 16) 17) 1(20 21(22)) 2(30(31))";
}

void tst_SelectionCommands::duplicate()
{
    QFETCH(int, current);
    QFETCH(int, parent);
    QFETCH(QString, children);

    SelectionFixture fixture;
    fixture.select(current == -1 ? QList<int>{} : QList<int>{current});
    fixture.selection->duplicateCurrent();
    QCOMPARE(fixture.tree(fixture.at(parent)), children);
    if (!names(children, 3)) {
        QVERIFY(fixture.binder.requests.isEmpty());
        return;
    }
    // No "expand" comes first here, unlike for new items: the copy is a sibling of the item it was
    // made from.
    QCOMPARE(fixture.binder.requests, (QStringList{"select 3", "rename 3"}));
    QCOMPARE(fixture.model->title(fixture.at(3)), fixture.model->title(fixture.at(current)));
    if (current == 10) {
        // The copies of the scenes stand in the same order, with their texts.
        FOLProjectModel *model = fixture.model.get();
        const QModelIndex copy = fixture.at(3);
        for (int row = 0; row < 6; ++row)
            QCOMPARE(model->title(model->index(row, 0, copy)),
                     model->title(model->index(row, 0, fixture.at(10))));
        QVERIFY(model->save(true));
        // Row 0 of the copy stands for item 11, so its stored text must be that of 11.
        QCOMPARE(fixture.storedText(model->identity(model->index(0, 0, copy))), QString("Text of 11."));
    }
}

// There are two ways to fail: a place that can't take the item, and a disk that can't take its
// file. For "duplicate" the source is the selected item itself, as that command has no other.
void tst_SelectionCommands::failedCopiesLeaveNoItem_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("diskFull");

    QTest::newRow("a picture as template for the Draft") << "template" << 17 << 20 << false;
    QTest::newRow("a picture as template for a Draft folder") << "template" << 10 << 20 << false;
    QTest::newRow("a template on a full disk") << "template" << 17 << 12 << true;
    QTest::newRow("a duplicate on a full disk") << "duplicate" << 12 << 12 << true;
    // The folder's copy and its first scene's are made before the second
    // scene's fails.
    QTest::newRow("a folder duplicated on a full disk") << "duplicate" << 10 << 10 << true;
}

void tst_SelectionCommands::failedCopiesLeaveNoItem()
{
    QFETCH(QString, command);
    QFETCH(int, selected);
    QFETCH(int, source);
    QFETCH(bool, diskFull);

    SelectionFixture fixture;
    FOLProjectModel *model = fixture.model.get();
    // Scene 12's text is larger than a file may grow on the full disk below.
    fixture.storeText(12, QString(8000, QLatin1Char('x')));
    const QString before = fixture.tree();
    fixture.select({selected});
    // Saved before the command runs, so the project counts as unmodified and the check further
    // down can tell whether the failed copy left a change behind.
    QVERIFY(model->save(true));
    QStringList boxes;
    // Keeps the text of each message box and answers it at once, so the test doesn't wait for
    // someone to press a button.
    FOLMessageBox::setAnswer([&boxes](QMessageBox *box) {
        boxes << box->text() + QLatin1Char('\n') + box->informativeText();
        return QMessageBox::Ok;
    });
    // A failed QVERIFY leaves the function early. The guard takes the answer back on that way out
    // too, before the list it writes to is gone.
    const auto restore = qScopeGuard([] { FOLMessageBox::setAnswer(FOLMessageBox::Answer()); });

    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // The limit holds for the whole process, and a write beyond it raises SIGXFSZ, which ends the
    // program by default. With the signal ignored the write just fails with an error, as it would
    // on a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (diskFull) {
        // Files may not grow past 2 KB, as on a disk that has filled up.
        struct rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        small.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    QModelIndex made;
    if (command == "template")
        made = fixture.selection->createNewFromTemplate(fixture.at(source));
    else
        fixture.selection->duplicateCurrent();
    // Put back before the first check, since a failed check returns at once and would leave later
    // tests, and the test log if it is a file, under the limit. The limit goes first and the
    // signal's handling second, so that no write can meet the limit with the default handling in
    // force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!made.isValid());
    QCOMPARE(fixture.tree(), before);
    QVERIFY(fixture.binder.requests.isEmpty());
    // Nothing was made, and the project is as it was saved. A copy the
    // placement rules refuse is refused without a word; one that failed on
    // the disk is told, with the file.
    QVERIFY(!model->isModified());
    if (diskFull) {
        // One command gives one box, also for the folder with its six scenes.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(docsPathOf(fixture.path).path()), qPrintable(boxes.first()));
    } else {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    }
    // Nothing of the copies stays on disk either, and the project saves.
    QVERIFY(model->save(true));
    QStringList copies;
    // IDs 3 to 9 are those that a copy of folder 10 and its six texts would take. The dot or
    // underscore after the number keeps 3 from matching the files of 30 and 31.
    for (int ID = 3; ID <= 9; ++ID)
        copies << QStringLiteral("%1.*").arg(ID) << QStringLiteral("%1_*").arg(ID);
    const QStringList left = docsPathOf(fixture.path).entryList(copies, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));

    // The same picture is a template for the Research folder.
    if (source == 20) {
        fixture.select({21});
        made = fixture.selection->createNewFromTemplate(fixture.at(20));
        QVERIFY(made.isValid());
        // So it was the place that was refused above and not the picture.
        QCOMPARE(model->type(made), BinderItemType::Image);
        QCOMPARE(model->parent(made), fixture.at(21));
    }
}

void tst_SelectionCommands::groupAndUngroup()
{
    SelectionFixture fixture;
    FOLProjectModel *model = fixture.model.get();
    // The items are picked out of order on purpose: the group must hold them in the binder's
    // order, 11 12 13, and stand where the first of them stood.
    fixture.select({13, 11, 12});
    fixture.selection->groupSelectedIndexes();
    QCOMPARE(fixture.tree(fixture.at(10)), QString("3(11 12 13) 14 15 16"));
    QCOMPARE(model->type(fixture.at(3)), BinderItemType::Folder);
    QCOMPARE(model->title(fixture.at(3)), QString("New Folder"));
    QCOMPARE(fixture.binder.requests, (QStringList{"select 3", "rename 3"}));

    // Ungrouping puts the texts after their folder and selects all four; a
    // second group in the selection is ungrouped alike.
    fixture.binder.requests.clear();
    // Item 15 is a text. Moving 16 beneath it after the selection was made turns it into a second
    // group, so the command has to go by the children an item has when it runs.
    fixture.select({15, 3});
    QVERIFY(model->moveIndexes(fixture.at(15), {fixture.at(16)}, 0));
    fixture.selection->ungroupSelectedIndexes();
    QCOMPARE(fixture.tree(fixture.at(10)), QString("3 11 12 13 14 15 16"));
    // The IDs are in the order of their text, where 3 comes after 16, and not in the order of the
    // tree. Both former groups stay selected along with what they held.
    QCOMPARE(fixture.binder.requests, QStringList{"select 11 12 13 15 16 3"});

    // Nothing to ungroup: nothing happens.
    fixture.binder.requests.clear();
    // Item 11 has nothing beneath it.
    fixture.select({11});
    fixture.selection->ungroupSelectedIndexes();
    QVERIFY(fixture.binder.requests.isEmpty());
}

void tst_SelectionCommands::refusedGroup()
{
    SelectionFixture fixture;
    const QString before = fixture.tree();
    // Items of the Draft and of the Research folder never share a group.
    fixture.select({17, 22});
    // The tree is compared as a whole afterwards, so an empty folder left over from the attempt
    // would show.
    fixture.selection->groupSelectedIndexes();
    QCOMPARE(fixture.tree(), before);
    QVERIFY(fixture.binder.requests.isEmpty());
}

// The mode counts only in rows where a pane shows something; parent is the item whose children are
// compared. Where children equal the starting order, the move must be refused.
void tst_SelectionCommands::move_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("outlinerShows"); // -1: the binder's tree
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("parent");
    QTest::addColumn<QString>("children");

    // Held as an int because the column is one; the enumerator itself would not fit it.
    const int outline = FOLSelectionPane::OutlineMode;
    const QString chapter = "11 12 13 14 15 16";
    // The pair is picked in reverse but moves as a block in the tree's order and lands right after
    // its former parent 10.
    QTest::newRow("left follows the parent")
        << "left" << QList<int>{13, 12} << -1 << 0 << 0 << "10(11 14 15 16) 12 13 17";
    QTest::newRow("left of a top-level item")
        << "left" << QList<int>{0} << -1 << 0 << 0 << "10(" + chapter + ") 17";
    // Items 11 and 17 have different parents, 10 and 0, so there is no single place to the left
    // for both.
    QTest::newRow("left with two parents")
        << "left" << QList<int>{11, 17} << -1 << 0 << 0 << "10(" + chapter + ") 17";
    QTest::newRow("right of the first child") << "right" << QList<int>{11} << -1 << 0 << 10 << chapter;
    // Moving right puts an item beneath the sibling above it. The first child has none, so the row
    // before this one expects no change.
    QTest::newRow("right of the second child")
        << "right" << QList<int>{12} << -1 << 0 << 10 << "11(12) 13 14 15 16";
    // The sibling above the topmost selected item takes the whole block, so 12 and 13 both go
    // beneath 11 and not one beneath the other.
    QTest::newRow("right with a block")
        << "right" << QList<int>{13, 12} << -1 << 0 << 10 << "11(12 13) 14 15 16";
    // The block moves one row up from its topmost item: 13 and 14 pass 12 together.
    QTest::newRow("up, taking the topmost")
        << "up" << QList<int>{14, 13} << -1 << 0 << 10 << "11 13 14 12 15 16";
    QTest::newRow("up from row 0") << "up" << QList<int>{11, 12} << -1 << 0 << 10 << chapter;
    // The row below the block's last item, 14, changes places with the block.
    QTest::newRow("down past the block")
        << "down" << QList<int>{13, 12} << -1 << 0 << 10 << "11 14 12 13 15 16";
    QTest::newRow("down at the end") << "down" << QList<int>{16, 15} << -1 << 0 << 10 << chapter;
    // The outliner shows folder 10, so 12 is a top row there. Moving it left would take it out of
    // what the pane shows, and nothing may happen.
    QTest::newRow("outliner: left of a top row")
        << "left" << QList<int>{12} << 10 << outline << 10 << chapter;
    // The same item can move left once the outliner shows the Draft, as its new parent 0 is still
    // the folder shown.
    QTest::newRow("outliner: left of a deeper row")
        << "left" << QList<int>{12} << 0 << outline << 0 << "10(11 13 14 15 16) 12 17";
    QTest::newRow("outliner: down") << "down" << QList<int>{12} << 10 << outline << 10 << "11 13 12 14 15 16";
    QTest::newRow("corkboard: no moves")
        << "down" << QList<int>{12} << 10 << int(FOLSelectionPane::CorkboardMode) << 10 << chapter;
}

void tst_SelectionCommands::move()
{
    QFETCH(QString, direction);
    QFETCH(QList<int>, selected);
    QFETCH(int, outlinerShows);
    QFETCH(int, mode);
    QFETCH(int, parent);
    QFETCH(QString, children);

    SelectionFixture fixture;
    FakePane pane(fixture.model.get());
    RequestLog *log = &fixture.binder;
    if (outlinerShows == -1) {
        fixture.select(selected);
    } else {
        pane.show(fixture.at(outlinerShows), mode);
        // The pane takes over from the binder here, so the pane's mode and shown folder decide
        // which moves are allowed.
        fixture.selection->setSelectionModel(&pane.selectionModel, &pane);
        pane.selectItems(selected, fixture.model.get());
        log = &pane;
    }
    FOLSelection *selection = fixture.selection;
    if (direction == "left")
        selection->moveSelectedIndexesLeft();
    else if (direction == "right")
        selection->moveSelectedIndexesRight();
    else if (direction == "up")
        selection->moveSelectedIndexesUp();
    else
        selection->moveSelectedIndexesDown();
    QCOMPARE(fixture.tree(fixture.at(parent)), children);
    // Right shows the items' new parent.
    const bool movedRight = direction == "right" && children.contains("11(");
    // Only a move to the right hides items beneath a new parent, so only then is the view asked to
    // open one. A row counts as moved when its expected children have something beneath 11; the
    // refused row must leave the log empty.
    QCOMPARE(log->requests, movedRight ? QStringList{"expand 11"} : QStringList());
}

void tst_SelectionCommands::moveToTrash()
{
    SelectionFixture fixture;
    fixture.select({17, 11});
    fixture.selection->moveSelectedItemsToTrash();
    // The items go behind what the Trash already holds and keep the binder's order, 11 before 17,
    // although they were selected the other way round.
    QCOMPARE(fixture.tree(fixture.at(2)), QString("30(31) 11 17"));
    // The flags may be renewed only after the command has returned, so the event loop gets time to
    // run. The next line can then check the other flag without waiting.
    QTRY_VERIFY(fixture.selection->selectionFlags() & FOLSelection::InTrash);
    QVERIFY(!(fixture.selection->selectionFlags() & FOLSelection::InDraft));

    // Items in the Trash stay where they are.
    fixture.selection->moveSelectedItemsToTrash();
    QCOMPARE(fixture.tree(fixture.at(2)), QString("30(31) 11 17"));
}

// The selections are of one type each, and two of them reach across the Draft and the Research
// folder: converting doesn't ask for a common parent.
void tst_SelectionCommands::convert_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<BinderItemType>("type");

    QTest::newRow("two folders become texts") << QList<int>{10, 21} << BinderItemType::Text;
    QTest::newRow("a text becomes a folder") << QList<int>{11} << BinderItemType::Folder;
    QTest::newRow("two texts become folders") << QList<int>{12, 22} << BinderItemType::Folder;
}

void tst_SelectionCommands::convert()
{
    QFETCH(QList<int>, selected);
    QFETCH(BinderItemType, type);

    SelectionFixture fixture;
    fixture.select(selected);
    // Despite the singular name it converts each selected item, as the loop below checks.
    fixture.selection->convertCurrentItem();
    for (int ID : selected)
        QCOMPARE(fixture.model->type(fixture.at(ID)), type);
    // The selection's own summary must have changed by the time the command returns, with no new
    // selection made.
    QCOMPARE(fixture.selection->commonType(), type);
}

void tst_SelectionCommands::labelsStatusesAndTargets()
{
    SelectionFixture fixture;
    FOLProjectModel *model = fixture.model.get();
    model->setLabels({Label(-1, "No Label", QColor()), Label(1, "Red", Qt::red)});
    model->setStatusItems({Status(-1, "No Status"), Status(4, "First Draft")});
    FOLSelection *selection = fixture.selection;

    // One item is in the Draft and one in the Research folder; both must take the values.
    fixture.select({11, 22});
    selection->setLabelIdentity(1);
    selection->setStatusIdentity(4);
    selection->setStatusIdentity(9); // not the project's: ignored
    for (int ID : {11, 22}) {
        QCOMPARE(model->labelID(fixture.at(ID)), 1);
        QCOMPARE(model->statusID(fixture.at(ID)), 4);
    }
    // An item that isn't selected keeps its own label.
    QCOMPARE(model->labelID(fixture.at(12)), -1);
    // The summary follows at once: the label menu checks the new label.
    QCOMPARE(selection->commonLabelID(), 1);
    QCOMPARE(selection->commonStatusID(), 4);

    // A target type is set for one item alone.
    selection->setTargetType(1);
    // Two items were selected, so the choice was ignored and 11 still counts words.
    QCOMPARE(model->targetType(fixture.at(11)), TargetType::Words);
    fixture.select({11});
    selection->setTargetType(1);
    QCOMPARE(model->targetType(fixture.at(11)), TargetType::Characters);
    // There is no target type at position 7, so the earlier choice stands.
    selection->setTargetType(7);
    QCOMPARE(model->targetType(fixture.at(11)), TargetType::Characters);
}

void tst_SelectionCommands::currentItemRequests()
{
    SelectionFixture fixture;
    FOLSelection *selection = fixture.selection;
    QSignalSpy reveal(selection, qOverload<const QModelIndexList &>(&FOLSelection::revealInBinder));
    // Item 12 is current, being first in the list. Renaming concerns it alone, while revealing
    // takes both items.
    fixture.select({12, 17});
    selection->renameCurrentItem();
    selection->revealInBinder();
    QCOMPARE(fixture.binder.requests, QStringList{"rename 12"});
    QCOMPARE(reveal.count(), 1);
    // The first argument of the first recorded signal is the list of items that was passed.
    QCOMPARE(IDsOf(fixture.model.get(), reveal.first().first().value<QModelIndexList>()),
             (QSet<int>{12, 17}));

    fixture.select({});
    selection->renameCurrentItem();
    // Still the one request from before: without a current item no further one is made.
    QCOMPARE(fixture.binder.requests.size(), 1);
}

void tst_SelectionCommands::templatesFolder()
{
    SelectionFixture fixture;
    QVERIFY(fixture.model->save(true));
    // The folder stored on disk, as the next opening of the project sees it.
    const auto stored = [&fixture]() {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> read(format.openProjectFolder(fixture.path, QString(), nullptr));
        // Gives -2 if the project can't be opened, to keep a failed reading apart from -1, which
        // stands for a project without a templates folder.
        return read ? read->identity(read->templateFolderIndex()) : -2;
    };
    fixture.select({21});
    fixture.selection->setSelectedToTemplateFolder();
    QCOMPARE(fixture.model->templateFolderIndex(), fixture.at(21));
    // The choice alone is saved.
    QVERIFY(fixture.model->save(false));
    QCOMPARE(stored(), 21);
    fixture.select({});
    // With nothing selected the command keeps the earlier choice. Only clearTemplateFolder() takes
    // it away.
    fixture.selection->setSelectedToTemplateFolder();
    QCOMPARE(fixture.model->templateFolderIndex(), fixture.at(21));
    fixture.selection->clearTemplateFolder();
    QVERIFY(!fixture.model->templateFolderIndex().isValid());
    QVERIFY(fixture.model->save(false));
    QCOMPARE(stored(), -1);
}

void tst_SelectionCommands::snapshots()
{
    // SelectionFixture brings a selection of its own, so the plain binder fixture is used here and
    // joined by hand to one that counts its sounds.
    BinderFixture fixture;
    QItemSelectionModel binder(fixture.model.get());
    auto *selection = new CountingSelection(fixture.model.get());
    selection->setSelectionModel(&binder);
    FOLProjectModel *model = fixture.model.get();

    binder.select(fixture.at(11), QItemSelectionModel::Select);
    // The current item and the selected ones are separate in Qt. NoUpdate moves the current item
    // without touching the selection.
    binder.setCurrentIndex(fixture.at(11), QItemSelectionModel::NoUpdate);
    selection->takeSnapshot();
    QCOMPARE(model->snapshots(fixture.at(11)).size(), 1);
    QCOMPARE(model->snapshots(fixture.at(11)).first().title(), QString());
    QCOMPARE(selection->sounds, 1);

    // One sound for a whole selection, one snapshot of each item.
    QItemSelection several(fixture.at(12), fixture.at(13));
    // Adds the folder to the range of 12 and 13. Item 11 is still current but no longer selected,
    // which sets the two commands apart.
    several.select(fixture.at(10), fixture.at(10));
    binder.select(several, QItemSelectionModel::ClearAndSelect);
    selection->takeSnapshotOfSelection();
    QCOMPARE(selection->sounds, 2);
    // Item 11 keeps the single snapshot from before, so the command went by the selection and not
    // by the current item. The folder 10 got one as well.
    for (int ID : {10, 11, 12, 13})
        QCOMPARE(model->snapshots(fixture.at(ID)).size(), 1);

    binder.select(fixture.at(11), QItemSelectionModel::ClearAndSelect);
    binder.setCurrentIndex(fixture.at(11), QItemSelectionModel::NoUpdate);

    // The snapshots window shows the current item's; without the views'
    // dialogs nothing is shown.
    selection->showSnapshots();
    // Registered only now, so the call above ran without dialogs. The log must hold a single item
    // afterwards: that call may not be made up for later.
    FakeDialogs dialogs;
    selection->showSnapshots();
    QCOMPARE(dialogs.shownSnapshots, QModelIndexList{fixture.at(11)});
}

// A snapshot the writer asked for and did not get is no silent loss: one
// box names the step that failed, and each snapshot that failed with its file
// and why.
void tst_SelectionCommands::aSnapshotNotTakenSaysWhy()
{
    BinderFixture fixture;
    QItemSelectionModel binder(fixture.model.get());
    auto *selection = new CountingSelection(fixture.model.get());
    selection->setSelectionModel(&binder);
    QStringList boxes;
    FOLMessageBox::setAnswer([&boxes](QMessageBox *box) {
        boxes << box->text() + QLatin1Char('\n') + box->informativeText();
        return QMessageBox::Ok;
    });
    // Declared after the list, so it is destroyed before it, and the answer never outlives what it
    // refers to.
    const auto restore = qScopeGuard([] { FOLMessageBox::setAnswer(FOLMessageBox::Answer()); });
    // A file stands where the snapshots of items 11 and 12 would go.
    for (int ID : {11, 12}) {
        // The parent folder is made first so that the plain file can be written. With a file under
        // that name, no folder can be made there for the item's snapshots.
        QVERIFY(QDir().mkpath(QFileInfo(snapshotsPathOf(fixture.path, ID)).absolutePath()));
        QVERIFY(FOLSaveFile::writeFile(snapshotsPathOf(fixture.path, ID), "not a folder"));
    }

    binder.select(fixture.at(11), QItemSelectionModel::Select);
    binder.setCurrentIndex(fixture.at(11), QItemSelectionModel::NoUpdate);
    selection->takeSnapshot();
    QCOMPARE(boxes.size(), 1);
    // Named for what failed: the project itself saves as usual.
    QVERIFY2(boxes.first().startsWith(QStringLiteral(
                 "Could Not Take Snapshot.\nThe text is as it was, and the project saves as usual.")),
             qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(snapshotsPathOf(fixture.path, 11)), qPrintable(boxes.first()));

    // A whole selection: one box for every snapshot that failed; the good one is taken.
    boxes.clear();
    // The range takes in 11, 12 and 13. The first two are blocked and the third is not, so one
    // failure must not stop the rest.
    QItemSelection several(fixture.at(11), fixture.at(13));
    binder.select(several, QItemSelectionModel::ClearAndSelect);
    selection->takeSnapshotOfSelection();
    QCOMPARE(boxes.size(), 1);
    // Both paths stand in the same box, so the writer learns of each loss without a row of boxes.
    QVERIFY2(boxes.first().contains(snapshotsPathOf(fixture.path, 11)) &&
                 boxes.first().contains(snapshotsPathOf(fixture.path, 12)),
             qPrintable(boxes.first()));
    QCOMPARE(fixture.model->snapshots(fixture.at(13)).size(), 1);

    // Nothing failed, nothing shown.
    boxes.clear();
    binder.select(fixture.at(14), QItemSelectionModel::ClearAndSelect);
    binder.setCurrentIndex(fixture.at(14), QItemSelectionModel::NoUpdate);
    selection->takeSnapshot();
    QVERIFY(boxes.isEmpty());
    QCOMPARE(fixture.model->snapshots(fixture.at(14)).size(), 1);
}

void tst_SelectionCommands::snapshotWithTitle()
{
    BinderFixture fixture;
    QItemSelectionModel binder(fixture.model.get());
    auto *selection = new CountingSelection(fixture.model.get());
    selection->setSelectionModel(&binder);
    binder.select(fixture.at(12), QItemSelectionModel::Select);
    binder.setCurrentIndex(fixture.at(12), QItemSelectionModel::NoUpdate);

    FakeDialogs dialogs;
    dialogs.accept = false;
    // The dialog hands over this title and is then cancelled, so it must not turn up in a
    // snapshot.
    dialogs.answerTitle = "Never";
    selection->takeSnapshotWithTitle();
    QCOMPARE(dialogs.asked, 1);
    QVERIFY(fixture.model->snapshots(fixture.at(12)).isEmpty());
    // No snapshot, no sound: the sound tells the writer that one was taken.
    QCOMPARE(selection->sounds, 0);

    dialogs.accept = true;
    dialogs.answerTitle = "Before the rewrite";
    selection->takeSnapshotWithTitle();
    const QList<FOLSnapshotInfo> taken = fixture.model->snapshots(fixture.at(12));
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken.first().title(), QString("Before the rewrite"));
    QCOMPARE(selection->sounds, 1);
}

void tst_SelectionCommands::snapshotSoundPlays()
{
    SelectionFixture fixture;
    fixture.select({11});
    // The cast gives null for an object of another type, and the test stops there rather than
    // watch nothing.
    auto *sound = qobject_cast<Phonon::MediaObject *>(fixture.selection->snapshotSound());
    QVERIFY(sound);
    // Watches from before the snapshot is taken, so that a short sound's states aren't missed.
    QSignalSpy states(sound, &Phonon::MediaObject::stateChanged);
    fixture.selection->takeSnapshot();
    // The tests' sound output plays as fast as it can.
    QTRY_VERIFY(std::any_of(states.cbegin(), states.cend(), [](const QList<QVariant> &change) {
        // The first argument of the signal is the new state. The whole record is searched, not the
        // present state, as the sound may already have ended when the check is made.
        return change.first().value<Phonon::State>() == Phonon::PlayingState;
    }));
    // Reaching the playing state isn't enough: the sound must not have run into an error either.
    QVERIFY(sound->errorType() == Phonon::NoError);
}

void tst_SelectionCommands::exportSelection()
{
    SelectionFixture fixture;
    fixture.select({12, 17});
    // Without the export dialogs nothing happens.
    fixture.selection->exportFiles();
    fixture.selection->exportAnnotations();

    // From here on the export has someone to go to. The two calls above had to do nothing, and do
    // so without failing.
    FakeExport exporter;
    fixture.selection->exportFiles();
    fixture.selection->exportAnnotations();
    // Both selected items are passed on, not just the current one, and the same holds for the
    // annotations.
    QCOMPARE(IDsOf(fixture.model.get(), exporter.files), (QSet<int>{12, 17}));
    QCOMPARE(IDsOf(fixture.model.get(), exporter.annotations), (QSet<int>{12, 17}));
    QCOMPARE(exporter.model, fixture.model.get());
}

QTEST_MAIN(tst_SelectionCommands)
#include "moc_selectionfixture.cpp"
#include "tst_selectioncommands.moc"
