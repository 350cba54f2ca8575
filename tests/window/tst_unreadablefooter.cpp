// The footer under the editor, and the statistics line of full screen, count
// the words of a text as far as its file could be read: a text of which
// nothing could be read (its file unreadable for this account, gone, or
// emptied) is said to be not read, never counted as one of no words; a text
// read only in part (its file cut short, rich or plain text, kept aside or
// not) counts what was read and says so, never passing a fragment's count
// off as the whole text's. In both programs' projects, alone and among other
// texts shown together.
#include "../compile/compileproject.h"
#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "foldocument.h"
#include "folfullscreen.h"
#include "folicon.h"
#include "folmessagebox.h"
#include "folmultitextedit.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectproxymodel.h"
#include "folsnapshotinfo.h"
#include "foltextedit.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <sys/stat.h>

namespace {

// Draft > Part (a folder without text) > Whole, then two scenes damaged
// alike; the damaged scenes' IDs come before the whole one's.
const int Part = 30;
const int Whole = 31;
const int First = 12;
const int Second = 13;
const char *const Words = "alpha beta gamma delta epsilon zeta";

} // namespace

class tst_UnreadableFooter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FOLActionSetService::install(&m_actionSets); }
    void cleanupTestCase() { FOLActionSetService::install(nullptr); }
    void theFooterCountsOnlyWhatWasRead_data();
    void theFooterCountsOnlyWhatWasRead();
    void theMarkGoesOnlyWithTheDamage_data();
    void theMarkGoesOnlyWithTheDamage();

private:
    FOLWindowActionSets m_actionSets;
};

void tst_UnreadableFooter::theFooterCountsOnlyWhatWasRead_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("fullScreen"); // else the editor's footer
    QTest::addColumn<QString>("shown");   // the scene alone, or with others together
    QTest::addColumn<int>("target");      // of words, of the scene shown alone
    // Nothing read: "unreadable", "gone", "emptied". Read in part: rich text
    // cut short, kept aside or (its folder read-only) not; plain text the
    // program read whole before, cut between two letters; plain text cut
    // inside a letter.
    for (const bool earlier : {false, true}) {
        for (const char *damage : {"unreadable", "gone", "emptied", "cut short", "cut short, not kept aside",
                                   "plain text cut short", "plain text cut inside a letter", "none"}) {
            for (const bool fullScreen : {false, true}) {
                for (const char *shown : {"alone", "with a whole scene", "two damaged together"}) {
                    for (const int target : {0, 100}) {
                        if (target != 0 && qstrcmp(shown, "alone") != 0)
                            continue;
                        QTest::addRow("%s, %s, %s, %s%s", earlier ? "earlier build" : "main program", damage,
                                      fullScreen ? "full screen" : "editor", shown,
                                      target != 0 ? ", with a target" : "")
                            << earlier << QString::fromLatin1(damage) << fullScreen
                            << QString::fromLatin1(shown) << target;
                    }
                }
            }
        }
    }
}

void tst_UnreadableFooter::theFooterCountsOnlyWhatWasRead()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(bool, fullScreen);
    QFETCH(QString, shown);
    QFETCH(int, target);

    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    QStringList locked;
    const auto restore = qScopeGuard([&locked] {
        for (const QString &name : qAsConst(locked))
            ::chmod(QFile::encodeName(name).constData(), QFileInfo(name).isDir() ? 0755 : 0644);
        FOLMessageBox::setAnswer(nullptr);
        useEarlierProjects(false);
    });

    CompileProject project;
    project.add(Part, 0, BinderItemType::Folder, QStringLiteral("Part"));
    project.text(Whole, QStringLiteral("Whole"), QStringLiteral("It begins here."), Part);
    for (const int ID : {First, Second})
        project.text(ID, QStringLiteral("Untitled"), QString::fromLatin1(Words), Part);
    project.open();
    QVERIFY(project.model->save(true));
    project.format.waitForBackgroundWrites();
    project.model.reset();
    const QDir docs = docsPathOf(project.path);
    const auto fileOf = [&docs](int ID) {
        return docs.filePath(documentFileName(ID, FOLTextDocument::MainText));
    };
    if (damage == QLatin1String("plain text cut short")) {
        // Plain text the program read whole and saved unchanged: its
        // records know the file as that plain text.
        for (const int ID : {First, Second}) {
            QFile file(fileOf(ID));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write(QByteArray(Words) + '\n') > 0);
        }
        const std::unique_ptr<FOLProjectModel> model(
            project.format.openProjectFolder(project.path, QString(), nullptr));
        QVERIFY(model);
        for (const int ID : {First, Second}) {
            FOLTextDocument *text = model->textDocument(model->indexForIdentity(ID));
            QVERIFY(FOLProjectFolderFormat::partialRead(text).plainText);
            model->releaseDocument(text);
        }
        QVERIFY(model->save(true));
        project.format.waitForBackgroundWrites();
        QCoreApplication::processEvents();
    }
    for (const int ID : {First, Second}) {
        const QString name = fileOf(ID);
        QFile file(name);
        if (damage == QLatin1String("unreadable")) {
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0), 0);
            locked << name;
            QVERIFY2(!file.open(QIODevice::ReadOnly), "the test runs with rights that read any file");
        } else if (damage == QLatin1String("gone")) {
            QVERIFY(file.remove());
        } else if (damage == QLatin1String("emptied")) {
            QVERIFY(file.resize(0));
        } else if (damage.startsWith(QLatin1String("cut short")) ||
                   damage == QLatin1String("plain text cut short")) {
            // Cut after "gamma", what was read of it.
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray bytes = file.readAll();
            QVERIFY(bytes.contains("gamma"));
            QVERIFY(file.resize(bytes.indexOf("gamma") + 5));
        } else if (damage == QLatin1String("plain text cut inside a letter")) {
            // UTF-8 text (an accented letter tells), cut after "gamma" in
            // the first byte of a two-byte letter.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("alpha b\xc3\xa9ta gamma\xc3") > 0);
        }
    }
    if (damage == QLatin1String("cut short, not kept aside")) {
        // No copy of a file can be kept beside it.
        QCOMPARE(::chmod(QFile::encodeName(docs.absolutePath()).constData(), 0555), 0);
        locked << docs.absolutePath();
        QVERIFY2(!QFileInfo(docs.absolutePath()).isWritable(),
                 "the test runs with rights that write anywhere");
    }
    std::unique_ptr<FOLProjectModel> model(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(model);
    if (target != 0)
        model->setTargetCount(model->indexForIdentity(First), target);

    // The texts shown and the line under them.
    FOLProjectProxyModel proxy;
    FOLDocument view;
    std::unique_ptr<FOLFullScreen> full;
    QLabel *label = nullptr;
    FOLMultiTextEdit *together = nullptr;
    const FOLTextEdit *single = nullptr;
    const bool alone = shown == QLatin1String("alone");
    const bool withWhole = shown == QLatin1String("with a whole scene");
    if (fullScreen) {
        full = std::make_unique<FOLFullScreen>(nullptr);
        label = full->findChild<QLabel *>(QStringLiteral("statsLabel"));
        QVERIFY(label);
        const QPersistentModelIndex part(model->indexForIdentity(Part));
        const QPersistentModelIndex first(model->indexForIdentity(First));
        const QPersistentModelIndex second(model->indexForIdentity(Second));
        full->setIndexes(alone       ? QList<QPersistentModelIndex>{first}
                         : withWhole ? QList<QPersistentModelIndex>{part}
                                     : QList<QPersistentModelIndex>{first, second});
        full->setComposite(!alone);
        QCOMPARE(full->isComposite(), !alone);
        together = full->multiTextEdit();
        single = full->textEdit();
    } else {
        proxy.setSourceModel(model.get());
        view.resize(600, 400);
        view.setModel(&proxy);
        view.setProjectModel(model.get());
        view.show();
        if (alone) {
            proxy.setSourceRoot(QPersistentModelIndex(model->indexForIdentity(First)));
        } else {
            proxy.setSourceRoot(QPersistentModelIndex(model->indexForIdentity(Part)));
            view.setComposite(true);
            if (!withWhole)
                proxy.setSourceIndexes({QPersistentModelIndex(model->indexForIdentity(First)),
                                        QPersistentModelIndex(model->indexForIdentity(Second))});
        }
        QCOMPARE(view.currentPage(), alone ? FOLDocument::TextPage : FOLDocument::CompositePage);
        label = view.statisticsLabel();
        together = view.compositeEditor();
        single = view.textEditor();
    }

    // What was read of each damaged scene, in words and characters: all of
    // it, the words up to "gamma", or nothing.
    const bool nothingRead = damage == QLatin1String("unreadable") || damage == QLatin1String("gone") ||
                             damage == QLatin1String("emptied");
    const bool inPart = !nothingRead && damage != QLatin1String("none");
    const int damagedWords = nothingRead ? 0 : inPart ? 3 : 6;
    const int damagedCharacters = nothingRead ? 0 : inPart ? 16 : 35;
    QString line;
    if (alone) {
        QCOMPARE(single->wordCount(), damagedWords);
        line = nothingRead   ? QStringLiteral("Not read")
               : target != 0 ? QStringLiteral("Words: %1/%3 Chars: %2")
                                   .arg(damagedWords)
                                   .arg(damagedCharacters)
                                   .arg(target)
                             : QStringLiteral("Words %1 Chars %2").arg(damagedWords).arg(damagedCharacters);
        if (inPart)
            line += QStringLiteral(" (read in part)");
    } else {
        QCOMPARE(together->editors().size(), withWhole ? 4 : 2);
        // The texts shown together, as the composite editor counts them.
        const int words = (withWhole ? 3 : 0) + 2 * damagedWords;
        QCOMPARE(together->wordCount(), words);
        if (nothingRead && !withWhole)
            line = QStringLiteral("Not read");
        else
            line = QStringLiteral("Words %1 Chars %2%3%4")
                       .arg(words)
                       .arg(together->characterCount())
                       .arg(nothingRead ? QStringLiteral(" (2 not read)") : QString())
                       .arg(inPart ? QStringLiteral(" (2 read in part)") : QString());
    }
    QTRY_COMPARE(label->text(), line);
    if (fullScreen)
        return;
    // Nothing read makes no progress towards a target, nor any claim of how far it is.
    QCOMPARE(view.progressSlot()->isVisible(), target != 0 && !nothingRead);
    if (target != 0 && !nothingRead)
        QCOMPARE(view.progressBar()->value(), damagedWords);
    if (target != 0)
        QCOMPARE(view.targetButton()->icon().cacheKey(),
                 namedIcon(QStringLiteral("Style"), QStringLiteral("TargetNotMet")).icon.cacheKey());
}

void tst_UnreadableFooter::theMarkGoesOnlyWithTheDamage_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("line");

    for (const bool earlier : {false, true}) {
        for (const bool fullScreen : {false, true}) {
            const auto row = [&](const char *then, const char *line) {
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program",
                              fullScreen ? "full screen" : "editor", then)
                    << earlier << fullScreen << QString::fromLatin1(then) << QString::fromLatin1(line);
            };
            // The writer's text is in its file now, whole: it is counted
            // as it is, as it is once let go and read again, or after a new
            // start.
            row("a word typed and saved", "Words 4 Chars 21");
            // What is shown now is the whole snapshot.
            row("rolled back to a whole snapshot", "Words 6 Chars 35");
            // Let go and read again from the file the save wrote whole.
            row("saved, let go and shown again", "Words 4 Chars 21");
        }
    }
}

// The line says the count is of what was read for exactly as long as the
// mark over the text says it was read in part: a save of the writer's edit,
// a whole snapshot rolled back to or the saved file read anew takes both
// away.
void tst_UnreadableFooter::theMarkGoesOnlyWithTheDamage()
{
    QFETCH(bool, earlier);
    QFETCH(bool, fullScreen);
    QFETCH(QString, then);
    QFETCH(QString, line);

    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const auto restore = qScopeGuard([] {
        FOLMessageBox::setAnswer(nullptr);
        useEarlierProjects(false);
    });

    CompileProject project;
    project.text(Whole, QStringLiteral("Whole"), QStringLiteral("It begins here."));
    project.text(First, QStringLiteral("Untitled"), QString::fromLatin1(Words));
    project.open();
    QVERIFY(project.model->takeSnapshot(project.at(First), QStringLiteral("Whole")));
    QVERIFY(project.model->save(true));
    project.format.waitForBackgroundWrites();
    project.model.reset();
    {
        QFile file(docsPathOf(project.path).filePath(documentFileName(First, FOLTextDocument::MainText)));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        QVERIFY(file.resize(bytes.indexOf("gamma") + 5));
    }
    std::unique_ptr<FOLProjectModel> model(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(model);
    const QPersistentModelIndex first(model->indexForIdentity(First));
    const QPersistentModelIndex whole(model->indexForIdentity(Whole));

    FOLProjectProxyModel proxy;
    FOLDocument view;
    std::unique_ptr<FOLFullScreen> full;
    QLabel *label = nullptr;
    const FOLTextEdit *editor = nullptr;
    QLabel *mark = nullptr; // the editor's, over the text
    const auto show = [&](const QPersistentModelIndex &index) {
        if (fullScreen)
            full->setIndexes({index});
        else
            proxy.setSourceRoot(index);
    };
    if (fullScreen) {
        full = std::make_unique<FOLFullScreen>(nullptr);
        label = full->findChild<QLabel *>(QStringLiteral("statsLabel"));
        editor = full->textEdit();
    } else {
        proxy.setSourceModel(model.get());
        view.resize(600, 400);
        view.setModel(&proxy);
        view.setProjectModel(model.get());
        view.show();
        label = view.statisticsLabel();
        editor = view.textEditor();
        mark = view.findChild<QLabel *>(QStringLiteral("readInPartNotice"));
        QVERIFY(mark);
    }
    QVERIFY(label);
    show(first);
    QTRY_COMPARE(label->text(), QStringLiteral("Words 3 Chars 16 (read in part)"));
    if (mark)
        QVERIFY(!mark->isHidden());

    if (then == QLatin1String("rolled back to a whole snapshot")) {
        const QList<FOLSnapshotInfo> snapshots = model->snapshots(first);
        QCOMPARE(snapshots.size(), 1);
        QVERIFY(model->rollBackToSnapshot(first, snapshots.first()));
    } else {
        QTextCursor(editor->document()).insertText(QStringLiteral("Grey "));
        QVERIFY(model->save(true));
        project.format.waitForBackgroundWrites();
        QCoreApplication::processEvents();
        if (then == QLatin1String("saved, let go and shown again")) {
            show(whole);
            QVERIFY(model->save(true));
            project.format.waitForBackgroundWrites();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            show(first);
        }
    }
    const bool marked = line.endsWith(QLatin1String("(read in part)"));
    QCOMPARE(!FOLProjectModel::readInPartMark(editor->document()).isEmpty(), marked);
    QTRY_COMPARE(label->text(), line);
    if (mark)
        QTRY_COMPARE(!mark->isHidden(), marked);
}

QTEST_MAIN(tst_UnreadableFooter)
#include "tst_unreadablefooter.moc"
