// The footer under the editor counts the words of a text as far as its file
// could be read: a text of which nothing could be read (its file unreadable
// for this account, gone, or emptied) is said to be not read, never counted
// as one of no words; a text cut short counts what was read. In both
// programs' projects, alone and among other texts shown together.
#include "../compile/compileproject.h"
#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "foldocument.h"
#include "folicon.h"
#include "folmessagebox.h"
#include "folmultitextedit.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectproxymodel.h"
#include "foltextedit.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTest>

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

private:
    FOLWindowActionSets m_actionSets;
};

void tst_UnreadableFooter::theFooterCountsOnlyWhatWasRead_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("shown"); // the scene alone, or with others together
    QTest::addColumn<int>("target");    // of words, of the scene shown alone
    for (const bool earlier : {false, true}) {
        for (const char *damage : {"unreadable", "gone", "emptied", "cut short", "none"}) {
            for (const char *shown : {"alone", "with a whole scene", "two damaged together"}) {
                for (const int target : {0, 100}) {
                    if (target != 0 && qstrcmp(shown, "alone") != 0)
                        continue;
                    QTest::addRow("%s, %s, %s%s", earlier ? "earlier build" : "main program", damage, shown,
                                  target != 0 ? ", with a target" : "")
                        << earlier << QString::fromLatin1(damage) << QString::fromLatin1(shown) << target;
                }
            }
        }
    }
}

void tst_UnreadableFooter::theFooterCountsOnlyWhatWasRead()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, shown);
    QFETCH(int, target);

    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    QStringList locked;
    const auto restore = qScopeGuard([&locked] {
        for (const QString &name : qAsConst(locked))
            ::chmod(QFile::encodeName(name).constData(), 0644);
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
    for (const int ID : {First, Second}) {
        const QString name = docs.filePath(documentFileName(ID, FOLTextDocument::MainText));
        QFile file(name);
        if (damage == QLatin1String("unreadable")) {
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0), 0);
            locked << name;
            QVERIFY2(!file.open(QIODevice::ReadOnly), "the test runs with rights that read any file");
        } else if (damage == QLatin1String("gone")) {
            QVERIFY(file.remove());
        } else if (damage == QLatin1String("emptied")) {
            QVERIFY(file.resize(0));
        } else if (damage == QLatin1String("cut short")) {
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray bytes = file.readAll();
            QVERIFY(bytes.contains("gamma"));
            QVERIFY(file.resize(bytes.indexOf("gamma") + 5));
        }
    }
    const std::unique_ptr<FOLProjectModel> model(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(model);
    if (target != 0)
        model->setTargetCount(model->indexForIdentity(First), target);

    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    FOLDocument view;
    view.resize(600, 400);
    view.setModel(&proxy);
    view.setProjectModel(model.get());
    view.show();
    if (shown == QLatin1String("alone")) {
        proxy.setSourceRoot(QPersistentModelIndex(model->indexForIdentity(First)));
    } else {
        proxy.setSourceRoot(QPersistentModelIndex(model->indexForIdentity(Part)));
        view.setComposite(true);
        if (shown == QLatin1String("two damaged together"))
            proxy.setSourceIndexes({QPersistentModelIndex(model->indexForIdentity(First)),
                                    QPersistentModelIndex(model->indexForIdentity(Second))});
    }

    // What was read of each damaged scene, in words and characters.
    const bool nothingRead = damage != QLatin1String("cut short") && damage != QLatin1String("none");
    const int damagedWords = nothingRead ? 0 : damage == QLatin1String("cut short") ? 3 : 6;
    const int damagedCharacters = nothingRead ? 0 : damage == QLatin1String("cut short") ? 16 : 35;
    QString line;
    if (shown == QLatin1String("alone")) {
        QCOMPARE(view.currentPage(), FOLDocument::TextPage);
        line = nothingRead   ? QStringLiteral("Not read")
               : target != 0 ? QStringLiteral("Words: %1/%3 Chars: %2")
                                   .arg(damagedWords)
                                   .arg(damagedCharacters)
                                   .arg(target)
                             : QStringLiteral("Words %1 Chars %2").arg(damagedWords).arg(damagedCharacters);
    } else {
        QCOMPARE(view.currentPage(), FOLDocument::CompositePage);
        const bool withWhole = shown == QLatin1String("with a whole scene");
        QCOMPARE(view.compositeEditor()->editors().size(), withWhole ? 4 : 2);
        // The texts shown together, as the composite editor counts them.
        const int words = (withWhole ? 3 : 0) + 2 * damagedWords;
        QCOMPARE(view.compositeEditor()->wordCount(), words);
        if (nothingRead && !withWhole)
            line = QStringLiteral("Not read");
        else
            line = QStringLiteral("Words %1 Chars %2%3")
                       .arg(words)
                       .arg(view.compositeEditor()->characterCount())
                       .arg(nothingRead ? QStringLiteral(" (2 not read)") : QString());
    }
    QTRY_COMPARE(view.statisticsLabel()->text(), line);
    // Nothing read makes no progress towards a target, nor any claim of how far it is.
    QCOMPARE(view.progressSlot()->isVisible(), target != 0 && !nothingRead);
    if (target != 0 && !nothingRead)
        QCOMPARE(view.progressBar()->value(), damagedWords);
    if (target != 0)
        QCOMPARE(view.targetButton()->icon().cacheKey(),
                 namedIcon(QStringLiteral("Style"), QStringLiteral("TargetNotMet")).icon.cacheKey());
}

QTEST_MAIN(tst_UnreadableFooter)
#include "tst_unreadablefooter.moc"
