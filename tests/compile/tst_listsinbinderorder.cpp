// Every list of documents an operation names to the writer (those it left
// out, took in part or could not take) follows the binder, in both programs:
// the writer finds each scene where it stands there, whatever order the
// selection, the item IDs, the titles or the file names would give.
#include "compileproject.h"
#include "earlierprojects.h"
#include "exportanswers.h"
#include "folexportdialogservice.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folselection.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// The scenes, in a part of the Draft (some within others), in binder order, with titles in another order,
// IDs in a third and file names ("10.rtf" before "6.rtf") in a fourth.
struct Scene
{
    int ID;
    const char *title;
    int parentID; // in the part, or in a scene of it
};
const int Part = 50; // the folder in the Draft that holds the scenes
const Scene Scenes[] = {{10, "Dawn", Part}, {9, "Market", 10},  {21, "Bridge", Part},
                        {6, "Ashes", Part}, {33, "Harbour", 6}, {7, "Cellar", Part}};
// Readable, first in the binder: what is taken beside the damaged scenes.
const Scene Whole = {40, "Prologue", 0};
// Texts that have no file yet: one new and empty, one with words never saved.
const Scene NewEmpty = {60, "Eta", 0};
const Scene NewTyped = {61, "Theta", 0};

// Where the text names the scene first: its title in quotes or one of its
// files ("/10.rtf", "/10_notes.rtf", "/10.snapshots"); -1 when it does not.
int firstMention(const QString &text, const Scene &scene)
{
    int first = -1;
    const QString ID = QString::number(scene.ID);
    const QRegularExpression file(QStringLiteral("/") + ID + QStringLiteral("[._]"));
    for (const int at : {int(text.indexOf(QLatin1Char('"') + QLatin1String(scene.title) + QLatin1Char('"'))),
                         int(text.indexOf(file))}) {
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}

// The titles of the damaged scenes in the order the text names them.
QStringList namedOrder(const QString &text)
{
    QList<QPair<int, QString>> named;
    for (const Scene &scene : Scenes) {
        const int at = firstMention(text, scene);
        if (at >= 0)
            named.append(qMakePair(at, QString::fromLatin1(scene.title)));
    }
    std::sort(named.begin(), named.end());
    QStringList titles;
    for (const auto &each : qAsConst(named))
        titles << each.second;
    return titles;
}

QStringList binderOrder()
{
    QStringList titles;
    for (const Scene &scene : Scenes)
        titles << QString::fromLatin1(scene.title);
    return titles;
}

} // namespace

class tst_ListsInBinderOrder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void documentsAreNamedInBinderOrder_data();
    void documentsAreNamedInBinderOrder();
    void snapshotsOfASelectionSayWhatWasTaken_data();
    void snapshotsOfASelectionSayWhatWasTaken();
    void eachDocumentsFilesAreNamedTextFirst_data();
    void eachDocumentsFilesAreNamedTextFirst();

private:
    // Opens the project: the whole scene, then the scenes, each damaged so.
    void makeProject(const QString &damage);
    // Selects the items in this order (the writer's clicks) and runs the
    // operation on them through the selection.
    void runOnSelection(const QString &operation, const QList<int> &IDs);

    std::unique_ptr<CompileProject> m_project;
    bool m_withNewTexts = false; // makeProject adds NewEmpty and NewTyped
    FOLSelection *m_selection = nullptr;
    std::unique_ptr<QItemSelectionModel> m_binder;
    QTemporaryDir m_out;
    ExportAnswers *m_answers = nullptr;
};

void tst_ListsInBinderOrder::init()
{
    m_answers = new ExportAnswers;
    // A question is answered No: what it lists is what is looked at.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_answers->boxes.append(box->text() + QStringLiteral(" | ") + box->informativeText());
        const QMessageBox::StandardButtons buttons = box->standardButtons();
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
               : buttons.testFlag(QMessageBox::No)   ? QMessageBox::No
                                                     : QMessageBox::Ok;
    });
}

void tst_ListsInBinderOrder::cleanup()
{
    delete m_answers;
    m_answers = nullptr;
    delete m_selection;
    m_selection = nullptr;
    m_binder.reset();
    m_project.reset();
    for (const QFileInfo &entry :
         QDir(m_out.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
    useEarlierProjects(false);
}

void tst_ListsInBinderOrder::makeProject(const QString &damage)
{
    m_project = std::make_unique<CompileProject>();
    m_project->text(Whole.ID, QString::fromLatin1(Whole.title), QStringLiteral("It begins."));
    m_project->add(Part, 0, BinderItemType::Folder, QStringLiteral("Part One"));
    if (m_withNewTexts) {
        m_project->text(NewEmpty.ID, QString::fromLatin1(NewEmpty.title), QString());
        m_project->add(NewTyped.ID, 0, BinderItemType::Text, QString::fromLatin1(NewTyped.title));
    }
    const bool notesToo = damage == QLatin1String("text cut, notes unreadable");
    for (const Scene &scene : Scenes) {
        CompileProject::Entry &entry =
            m_project->text(scene.ID, QString::fromLatin1(scene.title),
                            QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"), scene.parentID);
        if (notesToo)
            entry.notes = CompileProject::plain(QStringLiteral("Notes of %1.").arg(scene.title));
    }
    m_project->open();
    // Saved as the program saves it, then damaged and opened again.
    QVERIFY(m_project->model->save(true));
    m_project->format.waitForBackgroundWrites();
    m_project->model.reset();
    for (const Scene &scene : Scenes) {
        const QString path = docsPathOf(m_project->path).filePath(documentFileName(scene.ID, 0));
        if (notesToo) {
            const QString notes = docsPathOf(m_project->path).filePath(documentFileName(scene.ID, 1));
            QVERIFY(QFile::exists(notes));
            QVERIFY(QFile::setPermissions(notes, QFileDevice::WriteOwner | QFileDevice::WriteUser));
        }
        if (damage == QLatin1String("copies kept")) {
            // A copy kept of each file as it was when once read in part.
            QVERIFY(QFile::copy(path, path + QStringLiteral(".damaged")));
        } else if (damage == QLatin1String("unreadable")) {
            // As another account's file: this one may not read it.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner | QFileDevice::WriteUser));
        } else {
            // Cut short: read only in part.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            file.close();
            QVERIFY(bytes.contains("gamma"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write(bytes.left(bytes.indexOf("gamma") + 5)) > 0);
        }
    }
    if (m_withNewTexts) {
        for (const Scene &scene : {NewEmpty, NewTyped}) {
            const QString path = docsPathOf(m_project->path).filePath(documentFileName(scene.ID, 0));
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        }
    }
    m_project->model.reset(m_project->format.openProjectFolder(m_project->path, QString(), nullptr));
    QVERIFY(m_project->model);
    if (m_withNewTexts) {
        FOLTextDocument *typed = m_project->model->textDocument(m_project->at(NewTyped.ID));
        QVERIFY(typed);
        QTextCursor(typed).insertText(QStringLiteral("Words typed into a new text, never saved yet."));
    }
    m_binder = std::make_unique<QItemSelectionModel>(m_project->model.get());
    m_selection = new FOLSelection(m_project->model.get());
    m_selection->setSelectionModel(m_binder.get());
}

void tst_ListsInBinderOrder::runOnSelection(const QString &operation, const QList<int> &IDs)
{
    QItemSelection items;
    for (int ID : IDs)
        items.select(m_project->at(ID), m_project->at(ID));
    m_binder->select(items, QItemSelectionModel::ClearAndSelect);
    m_binder->setCurrentIndex(m_project->at(IDs.first()), QItemSelectionModel::NoUpdate);
    FOLExportDialogService service;
    FOLExportService::install(&service);
    const QString folder = m_out.path();
    if (operation != QLatin1String("take snapshot of selection")) {
        QTimer::singleShot(0, [folder] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                ExportAnswers::whenShown(dialog, folder, QStringLiteral("Out"));
        });
    }
    if (operation == QLatin1String("take snapshot of selection"))
        m_selection->takeSnapshotOfSelection();
    else if (operation == QLatin1String("export files"))
        m_selection->exportFiles();
    else if (operation == QLatin1String("export annotations"))
        m_selection->exportAnnotations();
    else if (operation == QLatin1String("duplicate the part"))
        m_selection->duplicate(m_project->at(Part));
    FOLExportService::install(nullptr);
}

void tst_ListsInBinderOrder::documentsAreNamedInBinderOrder_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("operation");
    for (const bool earlier : {false, true}) {
        for (const char *damage : {"unreadable", "cut short", "copies kept"}) {
            for (const char *operation : {"take snapshot of selection", "export files", "export annotations",
                                          "duplicate the part", "save as", "save as template"}) {
                // A template stops at the first file it cannot read.
                if (qstrcmp(damage, "unreadable") == 0 && qstrcmp(operation, "save as template") == 0)
                    continue;
                // Copies kept are named only by what copies the project.
                if (qstrcmp(damage, "copies kept") == 0 && qstrcmp(operation, "save as") != 0)
                    continue;
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program", damage, operation)
                    << earlier << QString::fromLatin1(damage) << QString::fromLatin1(operation);
            }
        }
    }
}

void tst_ListsInBinderOrder::documentsAreNamedInBinderOrder()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, operation);
    useEarlierProjects(earlier);
    makeProject(damage);
    if (QTest::currentTestFailed())
        return;
    FOLProjectModel *model = m_project->model.get();

    QStringList told; // each box, or the reasons of a refusal
    if (operation == QLatin1String("save as")) {
        QVERIFY2(model->saveAs(m_out.filePath(QStringLiteral("Copy.folia"))),
                 qPrintable(model->saveErrors().join(QLatin1Char('\n'))));
    } else if (operation == QLatin1String("save as template")) {
        // Refused, or made: what it says names the scenes either way.
        if (!model->saveAsTemplate(m_out.filePath(QStringLiteral("Novel.template"))))
            told << model->saveErrors().join(QLatin1Char('\n'));
    } else {
        // Selected from the last in the binder up, the whole scene among them.
        QList<int> IDs;
        for (const Scene &scene : Scenes)
            IDs.prepend(scene.ID);
        IDs.insert(2, Whole.ID);
        runOnSelection(operation, IDs);
    }
    told << m_answers->boxes;
    // Each list names its scenes in binder order, and every damaged scene
    // is named.
    QSet<QString> named;
    for (const QString &text : qAsConst(told)) {
        const QStringList order = namedOrder(text);
        QStringList expected = binderOrder();
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&order](const QString &title) { return !order.contains(title); }),
                       expected.end());
        QVERIFY2(order == expected,
                 qPrintable(order.join(QStringLiteral(", ")) + QStringLiteral(" in: ") + text));
        named.unite(QSet<QString>(order.cbegin(), order.cend()));
    }
    QVERIFY2(named.size() == int(std::size(Scenes)), qPrintable(told.join(QStringLiteral("\n---\n"))));
}

void tst_ListsInBinderOrder::snapshotsOfASelectionSayWhatWasTaken_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("said"); // in this order, among the box's text
    const QStringList noneSaid{
        QStringLiteral("No snapshot was taken. The texts are as they were, and the project saves as usual.")};
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, all taken", program)
            << earlier << QList<int>{Whole.ID} << QString() << QStringList();
        QTest::addRow("%s, one taken, one not", program)
            << earlier << QList<int>{21, Whole.ID} << QStringLiteral("One Snapshot Could Not Be Taken.")
            << QStringList{QStringLiteral("A snapshot was taken of \"Prologue\", whose text is "),
                           QStringLiteral("/40.rtf."),
                           QStringLiteral("No snapshot could be taken of the other document. Its text is as "
                                          "it was, and the project saves as usual."),
                           QStringLiteral("/21.rtf")};
        QTest::addRow("%s, some taken, some not", program)
            << earlier << QList<int>{21, Whole.ID, 9} << QStringLiteral("Some Snapshots Could Not Be Taken.")
            << QStringList{
                   QStringLiteral("A snapshot was taken of \"Prologue\", whose text is "),
                   QStringLiteral("/40.rtf."),
                   QStringLiteral("No snapshots could be taken of the other documents. Their texts are "
                                  "as they were, and the project saves as usual."),
                   QStringLiteral("/9.rtf"), QStringLiteral("/21.rtf")};
        QTest::addRow("%s, none taken", program)
            << earlier << QList<int>{21, 9} << QStringLiteral("Could Not Take Snapshots.")
            << (noneSaid + QStringList{QStringLiteral("/9.rtf"), QStringLiteral("/21.rtf")});
        // A text that has no file yet is told by what it holds, never by a
        // file that is not there.
        QTest::addRow("%s, texts with no file yet taken, one not", program)
            << earlier << QList<int>{NewEmpty.ID, 21, NewTyped.ID}
            << QStringLiteral("One Snapshot Could Not Be Taken.")
            << QStringList{QStringLiteral("A snapshot was taken of \"Eta\", whose text is empty."),
                           QStringLiteral("A snapshot was taken of \"Theta\", whose text, not saved yet, "
                                          "begins \"Words typed into a new text, never saved\u2026\"."),
                           QStringLiteral("No snapshot could be taken of the other document."),
                           QStringLiteral("/21.rtf")};
        QTest::addRow("%s, the one selected not taken", program)
            << earlier << QList<int>{21} << QStringLiteral("Could Not Take Snapshot.")
            << QStringList{QStringLiteral("The text is as it was, and the project saves as usual."),
                           QStringLiteral("/21.rtf")};
    }
}

// The box after snapshots of several documents says which have one now and
// which have none, and why: never that nothing was taken when some were.
void tst_ListsInBinderOrder::snapshotsOfASelectionSayWhatWasTaken()
{
    QFETCH(bool, earlier);
    QFETCH(QList<int>, selected);
    QFETCH(QString, heading);
    QFETCH(QStringList, said);
    useEarlierProjects(earlier);
    m_withNewTexts = true;
    const auto plainProjects = qScopeGuard([this] { m_withNewTexts = false; });
    makeProject(QStringLiteral("unreadable"));
    if (QTest::currentTestFailed())
        return;
    runOnSelection(QStringLiteral("take snapshot of selection"), selected);

    const bool wholeSelected = selected.contains(Whole.ID);
    QCOMPARE(m_project->model->snapshots(m_project->at(Whole.ID)).size(), wholeSelected ? 1 : 0);
    for (int ID : selected) {
        if (ID == NewEmpty.ID || ID == NewTyped.ID)
            QCOMPARE(m_project->model->snapshots(m_project->at(ID)).size(), 1);
        else if (ID != Whole.ID)
            QCOMPARE(m_project->model->snapshots(m_project->at(ID)).size(), 0);
    }
    if (heading.isEmpty()) {
        QCOMPARE(m_answers->boxes, QStringList());
        return;
    }
    QCOMPARE(m_answers->boxes.size(), 1);
    const QString box = m_answers->boxes.first();
    QVERIFY2(box.startsWith(heading + QStringLiteral(" | ")), qPrintable(box));
    int from = 0;
    for (const QString &each : said) {
        const int at = box.indexOf(each, from);
        QVERIFY2(at >= 0,
                 qPrintable(QStringLiteral("\"%1\" not after %2 in: %3").arg(each).arg(from).arg(box)));
        from = at + each.size();
    }
    // A document without a snapshot is never said to have one.
    const QString takenPart = box.left(box.indexOf(QLatin1String("No snapshot")));
    QVERIFY2(!takenPart.contains(QLatin1String("Bridge")) && !takenPart.contains(QLatin1String("Market")),
             qPrintable(box));
}

void tst_ListsInBinderOrder::eachDocumentsFilesAreNamedTextFirst_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("main program") << false;
    QTest::newRow("earlier build") << true;
}

// A document's files in a refusal are named as the binder lists them, its
// text before its notes, whichever of them could not be read at all.
void tst_ListsInBinderOrder::eachDocumentsFilesAreNamedTextFirst()
{
    QFETCH(bool, earlier);
    useEarlierProjects(earlier);
    makeProject(QStringLiteral("text cut, notes unreadable"));
    if (QTest::currentTestFailed())
        return;
    runOnSelection(QStringLiteral("duplicate the part"), {Part});
    QCOMPARE(m_answers->boxes.size(), 1);
    const QString text = m_answers->boxes.first();
    for (const Scene &scene : Scenes) {
        const int textAt = text.indexOf(QStringLiteral("/%1.rtf").arg(scene.ID));
        const int notesAt = text.indexOf(QStringLiteral("/%1_notes.rtf").arg(scene.ID));
        QVERIFY2(textAt >= 0 && notesAt >= 0, qPrintable(text));
        QVERIFY2(textAt < notesAt, qPrintable(text));
    }
    QCOMPARE(namedOrder(text), binderOrder());
}

QTEST_MAIN(tst_ListsInBinderOrder)
#include "tst_listsinbinderorder.moc"
