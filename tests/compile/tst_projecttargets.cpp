// The Project Targets window: the targets it shows and writes back into the
// project, the totals it counts under the Draft, its progress bars, and how
// it follows the project's changes and the session reset.
#include "../support/foltimersentinel.h"
#include "compileproject.h"
#include "earlierprojects.h"
#include "folmessagebox.h"
#include "folmissingdocuments.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojecttargets.h"
#include "formchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

// Draft: One (3 words, 13 characters), Two (2 words, 9 characters, not in
// the draft), Part (folder, 1 word) > Three (2 words, 11 characters).
void describe(CompileProject &project)
{
    project.text(10, "One", "one two three");
    project.text(11, "Two", "four five").include = false;
    project.add(12, 0, BinderItemType::Folder, "Part", CompileProject::plain("six"));
    project.text(13, "Three", "seven eight", 12);
    project.text(20, "Research", "not counted at all", 1);
}

QString bar(QObject *window, const char *name)
{
    const auto *progress = formChild<QProgressBar>(window, name);
    return QStringLiteral("%1/%2").arg(progress->value()).arg(progress->maximum());
}

void appendText(FOLProjectModel *model, const QModelIndex &index, const QString &text)
{
    FOLTextDocument *document = model->textDocument(index);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    model->releaseDocument(document);
}

} // namespace

class tst_ProjectTargets : public QObject
{
    Q_OBJECT
private slots:
    void progress_data();
    void progress();
    void showsAndStoresTheTargets();
    void targetsSurviveSavingAndReopening();
    void followsChangesWhileShown();
    void keepsTheTargetsAnotherProgramSaved();
    void resetStartsTheSessionAtZero();
    void theNoteSaysWhatBecameOfEachFile_data();
    void theNoteSaysWhatBecameOfEachFile();
    void eachDocumentNotCountedIsNamedWithItsFile_data();
    void eachDocumentNotCountedIsNamedWithItsFile();
};

void tst_ProjectTargets::progress_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("includedOnly");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("label");

    QTest::newRow("words of every draft document") << 1 << 100 << false << "8/100"
                                                   << "Target word count:";
    QTest::newRow("documents in the draft only") << 1 << 100 << true << "6/100"
                                                 << "Target word count:";
    QTest::newRow("characters") << 0 << 100 << false << "36/100"
                                << "Target character count:";
    QTest::newRow("a total above the target fills the bar exactly") << 1 << 5 << false << "5/5"
                                                                    << "Target word count:";
    // A range of 0 to 0 would show a busy indicator.
    QTest::newRow("no target shows an empty bar") << 1 << 0 << false << "0/1"
                                                  << "Target word count:";
}

void tst_ProjectTargets::progress()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(bool, includedOnly);
    QFETCH(QString, draft);
    QFETCH(QString, label);

    CompileProject project;
    describe(project);
    project.open();
    DraftTarget target;
    target.type = ProjectTargetType(type);
    target.count = count;
    target.countIncludedOnly = includedOnly;
    project.model->setDraftTarget(target);

    FOLProjectTargets window;
    window.setProjectModel(project.model.get());
    window.show();
    QCOMPARE(bar(&window, "draftProgress"), draft);
    QCOMPARE(formChild<QLabel>(&window, "draftCountLabel")->text(), label);
    // The check box applies to the session total as well; nothing was written yet.
    QCOMPARE(window.sessionWords(), 0);
    QCOMPARE(bar(&window, "sessionProgress"), QStringLiteral("0/1"));
}

void tst_ProjectTargets::showsAndStoresTheTargets()
{
    CompileProject project;
    describe(project);
    project.open();
    FOLProjectModel *model = project.model.get();
    DraftTarget draft;
    draft.count = 1000;
    draft.type = ProjectTargetType::Characters;
    draft.countIncludedOnly = true;
    draft.currentCompileGroupOnly = true;
    model->setDraftTarget(draft);
    SessionTarget session;
    session.count = 250;
    session.allowNegatives = true;
    model->setSessionTarget(session);

    FOLProjectTargets window;
    window.setProjectModel(model);
    window.show();
    QCOMPARE(formChild<QComboBox>(&window, "draftType")->currentIndex(), 1);
    QCOMPARE(formChild<QSpinBox>(&window, "draftCount")->value(), 1000);
    QVERIFY(formChild<QCheckBox>(&window, "draftCheck")->isChecked());
    QCOMPARE(formChild<QComboBox>(&window, "sessionType")->currentIndex(), 0);
    QCOMPARE(formChild<QSpinBox>(&window, "sessionCount")->value(), 250);

    // Closing unchanged is no change of the project.
    window.close();
    QVERIFY(!model->isModified());

    window.show();
    formChild<QComboBox>(&window, "draftType")->setCurrentIndex(0);
    formChild<QSpinBox>(&window, "draftCount")->setValue(50000);
    formChild<QCheckBox>(&window, "draftCheck")->setChecked(false);
    formChild<QComboBox>(&window, "sessionType")->setCurrentIndex(1);
    formChild<QSpinBox>(&window, "sessionCount")->setValue(3000);
    QCOMPARE(formChild<QLabel>(&window, "sessionCountLabel")->text(),
             QStringLiteral("Target character count:"));

    // In the project as soon as they are set, while the window stays open.
    QCOMPARE(model->draftTarget().count, 50000);
    QCOMPARE(model->draftTarget().type, ProjectTargetType::Words);
    QVERIFY(!model->draftTarget().countIncludedOnly);
    QCOMPARE(model->sessionTarget().count, 3000);
    QCOMPARE(model->sessionTarget().type, ProjectTargetType::Characters);
    // Fields the window does not show are left as they were.
    QVERIFY(model->draftTarget().currentCompileGroupOnly);
    QVERIFY(model->sessionTarget().allowNegatives);
    // New targets are a change to save.
    QVERIFY(model->isModified());

    window.close();
    window.show();
    QCOMPARE(formChild<QSpinBox>(&window, "draftCount")->value(), 50000);
}

void tst_ProjectTargets::targetsSurviveSavingAndReopening()
{
    CompileProject project;
    describe(project);
    project.open();
    {
        FOLProjectTargets window;
        window.setProjectModel(project.model.get());
        window.show();
        formChild<QSpinBox>(&window, "draftCount")->setValue(80000);
        formChild<QSpinBox>(&window, "sessionCount")->setValue(1500);
        formChild<QComboBox>(&window, "sessionType")->setCurrentIndex(1);
        // Nothing else changed: the targets alone make the project save,
        // with the window still open.
        QVERIFY(project.model->isModified());
        QVERIFY(project.model->save());
        QVERIFY(!project.model->isModified());
    }
    project.model.reset();

    std::unique_ptr<FOLProjectModel> reopened(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY2(reopened, qPrintable(project.format.lastError()));
    FOLProjectTargets window;
    window.setProjectModel(reopened.get());
    window.show();
    QCOMPARE(formChild<QSpinBox>(&window, "draftCount")->value(), 80000);
    QCOMPARE(formChild<QSpinBox>(&window, "sessionCount")->value(), 1500);
    QCOMPARE(formChild<QComboBox>(&window, "sessionType")->currentIndex(), 1);
}

void tst_ProjectTargets::followsChangesWhileShown()
{
    CompileProject project;
    describe(project);
    project.open();
    FOLProjectModel *model = project.model.get();
    FOLProjectTargets window;
    window.setProjectModel(model);
    window.show();
    QCOMPARE(window.draftWords(), 8);

    appendText(model, project.at(10), QStringLiteral(" four five"));
    QTRY_COMPARE(window.draftWords(), 10);
    QCOMPARE(window.sessionWords(), 2);

    // A hidden window does not count; it counts again when shown.
    window.hide();
    QSignalSpy announced(model, &QAbstractItemModel::dataChanged);
    appendText(model, project.at(13), QStringLiteral(" nine"));
    // The change announced, and the window's pause before a count past.
    QVERIFY(announced.wait(60000));
    QVERIFY(FOLTimerSentinel::waitPast(FOLProjectTargets::RecountDelay));
    QCOMPARE(window.draftWords(), 10);
    window.show();
    QCOMPARE(window.draftWords(), 11);

    // A new item under the Draft counts too.
    QVERIFY(model->insertRows(0, 1, model->draftFolderIndex()));
    appendText(model, model->index(0, 0, model->draftFolderIndex()), QStringLiteral("twelve"));
    QTRY_COMPARE(window.draftWords(), 12);
}

// Two programs on one project: the panel of this one stays open while the
// other saves targets of its own; a save here takes them in, the panel shows
// them, and the writer's next edit in it keeps them.
void tst_ProjectTargets::keepsTheTargetsAnotherProgramSaved()
{
    CompileProject project;
    describe(project);
    project.open();
    QVERIFY(project.model->save(true));
    project.model.reset();
    FOLProjectFolderFormat hereFormat;
    std::unique_ptr<FOLProjectModel> opened(hereFormat.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY2(opened, qPrintable(hereFormat.lastError()));
    FOLProjectModel *here = opened.get();
    FOLProjectTargets window;
    window.setProjectModel(here);
    window.show();
    QSpinBox *draftCount = formChild<QSpinBox>(&window, "draftCount");
    QSpinBox *sessionCount = formChild<QSpinBox>(&window, "sessionCount");
    QComboBox *sessionType = formChild<QComboBox>(&window, "sessionType");
    QCOMPARE(sessionCount->value(), 0);

    FOLProjectFolderFormat otherFormat;
    std::unique_ptr<FOLProjectModel> other(otherFormat.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY2(other, qPrintable(otherFormat.lastError()));
    SessionTarget theirs = other->sessionTarget();
    theirs.count = 700;
    theirs.type = ProjectTargetType::Characters;
    other->setSessionTarget(theirs);
    other->markProjectAsModified();
    QVERIFY(other->save());

    // An edit here, then the save that takes the other's session target in.
    draftCount->setValue(60000);
    QVERIFY(here->save());
    QCOMPARE(here->sessionTarget().count, 700);
    QCOMPARE(sessionCount->value(), 700);
    QCOMPARE(sessionType->currentIndex(), 1);
    QCOMPARE(draftCount->value(), 60000);

    // The next edit in the panel writes none of the old values back.
    draftCount->setValue(61000);
    QCOMPARE(here->sessionTarget().count, 700);
    QCOMPARE(here->sessionTarget().type, ProjectTargetType::Characters);
    QVERIFY(here->save());

    // Even a value taken in while the panel did not look keeps: an edit of
    // the draft target stores the draft target alone.
    theirs.count = 900;
    here->setSessionTarget(theirs);
    draftCount->setValue(62000);
    QCOMPARE(here->sessionTarget().count, 900);
    QCOMPARE(sessionCount->value(), 900);
    QVERIFY(here->save());

    opened.reset();
    other.reset();
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(read);
    QCOMPARE(read->sessionTarget().count, 900);
    QCOMPARE(read->sessionTarget().type, ProjectTargetType::Characters);
    QCOMPARE(read->draftTarget().count, 62000);
}

void tst_ProjectTargets::resetStartsTheSessionAtZero()
{
    CompileProject project;
    describe(project);
    project.open();
    FOLProjectModel *model = project.model.get();
    SessionTarget session;
    session.count = 10;
    model->setSessionTarget(session);
    FOLProjectTargets window;
    window.setProjectModel(model);
    window.show();

    appendText(model, project.at(10), QStringLiteral(" four five"));
    QTRY_COMPARE(bar(&window, "sessionProgress"), QStringLiteral("2/10"));

    formChild<QPushButton>(&window, "resetButton")->click();
    QCOMPARE(window.sessionWords(), 0);
    QCOMPARE(bar(&window, "sessionProgress"), QStringLiteral("0/10"));

    // Deleting text after the reset keeps the bar at 0.
    FOLTextDocument *document = model->textDocument(project.at(10));
    document->setPlainText(QStringLiteral("one"));
    model->releaseDocument(document);
    QTRY_VERIFY(window.sessionWords() < 0);
    QCOMPARE(bar(&window, "sessionProgress"), QStringLiteral("0/10"));
}

void tst_ProjectTargets::theNoteSaysWhatBecameOfEachFile_data()
{
    QTest::addColumn<QStringList>("damages"); // of the texts "A", "B", ... in turn
    QTest::addColumn<QString>("note");

    QTest::newRow("one gone") << QStringList{"gone"}
                              << "The text of \"A\" was not counted: its file is missing.";
    QTest::newRow("two gone") << QStringList{"gone", "gone"}
                              << "The text of \"A\" was not counted: its file is missing.\n"
                                 "The text of \"B\" was not counted: its file is missing.";
    QTest::newRow("left out of a copy")
        << QStringList{"missing"} << "The text of \"A\" was not counted: its file is missing.";
    QTest::newRow("one unreadable") << QStringList{"unreadable"}
                                    << "The text of \"A\" was not counted: its file could not be read.";
    QTest::newRow("nothing readable in it")
        << QStringList{"damaged"} << "The text of \"A\" was not counted: nothing of its file could be read.";
    QTest::newRow("each kind together with its own")
        << QStringList{"gone", "unreadable", "gone", "cut short"}
        << "The text of \"B\" was not counted: its file could not be read.\n"
           "The text of \"A\" was not counted: its file is missing.\n"
           "The text of \"C\" was not counted: its file is missing.\n"
           "The text of \"D\" was counted as far as its file could be read.";
    QTest::newRow("two cut short") << QStringList{"cut short", "cut short"}
                                   << "The text of \"A\" was counted as far as its file could be read.\n"
                                      "The text of \"B\" was counted as far as its file could be read.";
    // Notes are named in the plural.
    QTest::newRow("notes unreadable") << QStringList{"notes unreadable"}
                                      << "The notes of \"A\" were not counted: their file could not be read.";
    QTest::newRow("notes cut short") << QStringList{"notes cut short"}
                                     << "The notes of \"A\" were counted as far as their file could be read.";
}

// The note under the draft target names each text it did not count, or
// counted in part, in a sentence that says what became of its file.
void tst_ProjectTargets::theNoteSaysWhatBecameOfEachFile()
{
    QFETCH(QStringList, damages);
    QFETCH(QString, note);

    std::vector<std::unique_ptr<FOLTextDocument>> texts;
    FOLMissingDocuments missing;
    for (QString damage : damages) {
        texts.push_back(std::make_unique<FOLTextDocument>());
        FOLTextDocument *text = texts.back().get();
        if (damage.startsWith(QLatin1String("notes "))) {
            text->setKind(FOLTextDocument::Notes);
            damage.remove(0, 6);
        }
        FOLProjectFolderFormat::PartialRead read{QStringLiteral("/p/Files/Docs/%1.rtf").arg(texts.size()),
                                                 QString(), QStringLiteral("why.")};
        read.gone = damage == QLatin1String("gone");
        read.missing = read.gone || damage == QLatin1String("missing");
        read.damaged = damage == QLatin1String("damaged");
        if (damage == QLatin1String("cut short")) {
            text->setPlainText(QStringLiteral("Some words"));
            read.keptAs = read.fileName + QStringLiteral(".damaged");
        } else {
            FOLProjectFolderFormat::markDocumentUnreadable(text);
        }
        // (After its text, which would clear it.)
        text->setMetaInformation(QTextDocument::DocumentTitle, QString(QChar('A' + int(texts.size()) - 1)));
        FOLProjectFolderFormat::setPartialRead(text, read);
        missing.leavesOut(text);
    }
    QCOMPARE(missing.briefCountNote(), note);
}

void tst_ProjectTargets::eachDocumentNotCountedIsNamedWithItsFile_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage"); // of every scene, or "mixed": each scene its own
    QTest::addColumn<bool>("sameTitles");
    for (const bool earlier : {false, true}) {
        for (const char *damage : {"unreadable", "gone", "cut short", "emptied", "plain text", "mixed"}) {
            for (const bool same : {false, true})
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program", damage,
                              same ? "all untitled" : "titled")
                    << earlier << QString::fromLatin1(damage) << same;
        }
    }
}

// Scenes damaged in each way a file can be, in a binder whose order is not
// the order of their IDs, titled or all "Untitled": the window names each
// scene it did not count, or counted in part, by its title and its file
// (scenes of one title are told apart), in the order the binder shows them,
// and counts of each only what was read. A file of plain text in place of
// rich text is read whole: counted, and not named.
void tst_ProjectTargets::eachDocumentNotCountedIsNamedWithItsFile()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(bool, sameTitles);

    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    QStringList locked;
    const auto restore = qScopeGuard([&locked] {
        for (const QString &name : qAsConst(locked))
            ::chmod(QFile::encodeName(name).constData(), 0644);
        FOLMessageBox::setAnswer(nullptr);
        useEarlierProjects(false);
    });

    // In binder order: a whole scene, then the damaged ones (one within
    // another), their IDs in no order of the binder's.
    const struct
    {
        int ID;
        const char *title;
        int parentID;
    } scenes[] = {{14, "Dawn", 0}, {9, "Market", 14}, {21, "Bridge", 0}, {6, "Ashes", 0}, {33, "Cellar", 0}};
    const int count = int(std::size(scenes));
    const char *const kinds[] = {"unreadable", "gone", "cut short", "emptied", "plain text"};
    const auto damageOf = [&](int scene) { return damage == "mixed" ? QString(kinds[scene % 5]) : damage; };
    const auto isNamed = [&](int scene) { return damageOf(scene) != QLatin1String("plain text"); };
    const auto titleOf = [&](int scene) {
        return sameTitles ? QStringLiteral("Untitled") : QString::fromLatin1(scenes[scene].title);
    };
    CompileProject project;
    project.text(30, QStringLiteral("Prologue"), QStringLiteral("It begins here."));
    for (int i = 0; i < count; ++i)
        project.text(scenes[i].ID, titleOf(i), QStringLiteral("alpha beta gamma delta epsilon zeta"),
                     scenes[i].parentID);
    project.open();
    QVERIFY(project.model->save(true));
    project.format.waitForBackgroundWrites();
    project.model.reset();
    const QDir docs = docsPathOf(project.path);
    int wordsRead = 3; // of the prologue
    int named = 0;     // scenes the window names
    for (int i = 0; i < count; ++i) {
        const QString name = docs.filePath(documentFileName(scenes[i].ID, FOLTextDocument::MainText));
        if (isNamed(i))
            ++named;
        QFile file(name);
        const QString kind = damageOf(i);
        if (kind == QLatin1String("unreadable")) {
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0), 0);
            locked << name;
            QVERIFY2(!file.open(QIODevice::ReadOnly), "the test runs with rights that read any file");
        } else if (kind == QLatin1String("gone")) {
            QVERIFY(file.remove());
        } else if (kind == QLatin1String("emptied")) {
            QVERIFY(file.resize(0));
        } else if (kind == QLatin1String("plain text")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("The gulls came in with the boats.\n") > 0);
            wordsRead += 7;
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray bytes = file.readAll();
            QVERIFY(bytes.contains("gamma"));
            QVERIFY(file.resize(bytes.indexOf("gamma") + 5));
            wordsRead += 3;
        }
    }
    const std::unique_ptr<FOLProjectModel> model(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(model);

    FOLProjectTargets window;
    window.setProjectModel(model.get());
    window.show();
    QCOMPARE(window.draftWords(), wordsRead);
    const auto *label = formChild<QLabel>(&window, "missingLabel");
    QCOMPARE(label->isVisibleTo(&window), named > 0);
    const QString note = named > 0 ? label->text() : QString();

    // Each scene on a line of its own, by its title and its file, under
    // what became of it.
    QStringList lines = note.split(QLatin1Char('\n'));
    QList<int> order;
    QString heading;
    QMap<int, QString> headingOf;
    for (const QString &line : qAsConst(lines)) {
        int scene = -1;
        for (int i = 0; i < count; ++i) {
            const QString file = QDir::toNativeSeparators(
                docs.filePath(documentFileName(scenes[i].ID, FOLTextDocument::MainText)));
            if (line.contains(file)) {
                QVERIFY2(scene < 0, qPrintable(line));
                scene = i;
            }
        }
        if (scene < 0) {
            heading = line;
            continue;
        }
        QVERIFY2(line.contains(QStringLiteral("\"%1\"").arg(titleOf(scene))), qPrintable(line));
        QVERIFY2(!order.contains(scene), qPrintable(note));
        order << scene;
        headingOf.insert(scene, heading);
    }
    QVERIFY2(order.size() == named, qPrintable(note));
    for (int i = 0; i < count; ++i) {
        if (isNamed(i))
            QCOMPARE(headingOf.value(i), damageOf(i) == QLatin1String("cut short")
                                             ? QStringLiteral("Read only in part:")
                                             : QStringLiteral("Not counted:"));
    }
    // Under each heading, in binder order.
    for (int i = 1; i < order.size(); ++i) {
        if (headingOf.value(order.at(i)) == headingOf.value(order.at(i - 1)))
            QVERIFY2(order.at(i - 1) < order.at(i), qPrintable(note));
    }

    // Saved under another name while shown: the window names the copy's
    // files, which are the project's now.
    if (named == 0)
        return;
    QTemporaryDir elsewhere;
    QVERIFY(model->saveAs(QDir(elsewhere.path()).filePath(QStringLiteral("Copy.folia"))));
    const QDir copyDocs = docsPathOf(model->path());
    const auto namesTheCopy = [&] {
        for (int i = 0; i < count; ++i) {
            const QString file = QDir::toNativeSeparators(
                copyDocs.filePath(documentFileName(scenes[i].ID, FOLTextDocument::MainText)));
            if (isNamed(i) && !label->text().contains(file))
                return false;
        }
        return true;
    };
    QTRY_VERIFY2(namesTheCopy(), qPrintable(label->text()));
}

QTEST_MAIN(tst_ProjectTargets)
#include "tst_projecttargets.moc"
