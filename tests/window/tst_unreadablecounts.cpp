// Every count of a text the writer reads beside the binder says, as the
// editor's line does, when it is not of the whole text: the selection's count
// line, the outliner's word and character columns and their totals. A text of
// which nothing could be read (its file unreadable for this account, gone, or
// emptied) is not read, never counted as one of no words; a text read only in
// part (its file cut short, rich or plain text) counts what was read and says
// so. In both programs' projects, alone and among other texts.
#include "damagedscenes.h"
#include "earlierprojects.h"
#include "folmessagebox.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectproxymodel.h"
#include "folselection.h"
#include "folsnapshotinfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace DamagedScenes;

class tst_UnreadableCounts : public QObject
{
    Q_OBJECT
private slots:
    void everyCountSaysWhatWasRead_data();
    void everyCountSaysWhatWasRead();
    void theNoteGoesWithTheDamage_data();
    void theNoteGoesWithTheDamage();
};

void tst_UnreadableCounts::everyCountSaysWhatWasRead_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("place");
    const char *const places[] = {"selection, the scene alone",  "selection, the two damaged scenes",
                                  "selection, the part's texts", "outliner, the scene's columns",
                                  "outliner, the part's totals", "outliner list, running totals"};
    for (const bool earlier : {false, true}) {
        for (const char *damage :
             {"rich text cut short", "plain text cut short", "unreadable", "gone", "emptied", "none"}) {
            for (const char *place : places)
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program", damage, place)
                    << earlier << QString::fromLatin1(damage) << QString::fromLatin1(place);
        }
    }
}

void tst_UnreadableCounts::everyCountSaysWhatWasRead()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, place);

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
    const std::unique_ptr<FOLProjectModel> model = damagedProject(project, damage, &locked);
    QVERIFY(model);
    const QModelIndex first = model->indexForIdentity(First);

    // What was read of each damaged scene: all of it, the words up to
    // "gamma", or nothing.
    const bool nothingRead = damage == QLatin1String("unreadable") || damage == QLatin1String("gone") ||
                             damage == QLatin1String("emptied");
    const bool inPart = !nothingRead && damage != QLatin1String("none");
    const int damagedWords = nothingRead ? 0 : inPart ? 3 : 6;
    const int damagedCharacters = nothingRead ? 0 : inPart ? 16 : 35;
    // The note after a count of several texts, two of them damaged.
    const QString twoNote = nothingRead ? QStringLiteral(" (2 not read)")
                            : inPart    ? QStringLiteral(" (2 read in part)")
                                        : QString();

    if (place.startsWith(QLatin1String("selection"))) {
        FOLSelection *selection = new FOLSelection(model.get());
        auto *actions = new FOLProjectActions(model.get());
        QItemSelectionModel binder(model.get());
        selection->setSelectionModel(&binder);
        selection->setProjectActions(actions);
        QList<int> IDs{First};
        if (place.endsWith(QLatin1String("two damaged scenes")))
            IDs << Second;
        else if (place.endsWith(QLatin1String("part's texts")))
            IDs = {Part, Whole, First, Second};
        QItemSelection items;
        for (const int ID : qAsConst(IDs))
            items.select(model->indexForIdentity(ID), model->indexForIdentity(ID));
        binder.select(items, QItemSelectionModel::ClearAndSelect);

        QString line;
        if (IDs.size() == 1) {
            line = nothingRead ? QStringLiteral("Not read")
                               : QStringLiteral("Words: %1   Chars: %2%3")
                                     .arg(damagedWords)
                                     .arg(damagedCharacters)
                                     .arg(inPart ? QStringLiteral(" (read in part)") : QString());
        } else if (IDs.size() == 2 && nothingRead) {
            line = QStringLiteral("Not read");
        } else {
            const bool withWhole = IDs.size() > 2;
            line = QStringLiteral("Words: %1   Chars: %2%3")
                       .arg((withWhole ? 3 : 0) + 2 * damagedWords)
                       .arg((withWhole ? 15 : 0) + 2 * damagedCharacters)
                       .arg(twoNote);
        }
        QCOMPARE(actions->selectionCountAction()->text(), line);
        return;
    }

    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    if (place == QLatin1String("outliner, the scene's columns")) {
        proxy.setSourceRoot(QPersistentModelIndex(model->indexForIdentity(Part)));
        const QModelIndex row = proxy.mapFromSource(first);
        QVERIFY(row.isValid());
        const QModelIndex words = row.sibling(row.row(), FOLProjectProxyModel::WordCountColumn);
        const QModelIndex characters = row.sibling(row.row(), FOLProjectProxyModel::CharacterCountColumn);
        const QString mark = inPart ? QStringLiteral(" (read in part)") : QString();
        QCOMPARE(words.data().toString(),
                 nothingRead ? QStringLiteral("Not read") : QString::number(damagedWords) + mark);
        QCOMPARE(characters.data().toString(),
                 nothingRead ? QStringLiteral("Not read") : QString::number(damagedCharacters) + mark);
        // The tip says it in full: of what, and why with its file.
        const QTextDocument *text = model->countedText(first);
        QVERIFY(text);
        const QString why = nothingRead ? FOLProjectModel::unreadableReason(text)
                            : inPart    ? FOLProjectModel::readInPartMark(text)
                                        : QString();
        QCOMPARE(why.isEmpty(), !nothingRead && !inPart);
        const QString wordsTip = nothingRead ? QStringLiteral("Not read")
                                             : QStringLiteral("%1 words%2").arg(damagedWords).arg(mark);
        const QString charactersTip =
            nothingRead ? QStringLiteral("Not read")
                        : QStringLiteral("%1 characters%2").arg(damagedCharacters).arg(mark);
        QCOMPARE(words.data(Qt::ToolTipRole).toString(),
                 why.isEmpty() ? wordsTip : wordsTip + QLatin1Char('\n') + why);
        QCOMPARE(characters.data(Qt::ToolTipRole).toString(),
                 why.isEmpty() ? charactersTip : charactersTip + QLatin1Char('\n') + why);
        // So does the tip of its progress towards a target.
        model->setTargetCount(first, 10);
        const QString progressTip = nothingRead
                                        ? QStringLiteral("Not read")
                                        : QStringLiteral("%1.00 %%2").arg(damagedWords * 10).arg(mark);
        QCOMPARE(
            row.sibling(row.row(), FOLProjectProxyModel::ProgressColumn).data(Qt::ToolTipRole).toString(),
            why.isEmpty() ? progressTip : progressTip + QLatin1Char('\n') + why);
        return;
    }

    // Totals: the part's, over its own (empty) text, the whole scene and
    // the two damaged; or the running totals of the three scenes listed, in
    // binder order: the whole one, then the damaged.
    QModelIndex row;
    if (place == QLatin1String("outliner, the part's totals")) {
        proxy.setSourceRoot(QPersistentModelIndex(model->draftFolderIndex()));
        row = proxy.mapFromSource(model->indexForIdentity(Part));
    } else {
        proxy.setSourceIndexes({QPersistentModelIndex(first),
                                QPersistentModelIndex(model->indexForIdentity(Second)),
                                QPersistentModelIndex(model->indexForIdentity(Whole))});
        QCOMPARE(proxy.rowCount(), 3);
        QCOMPARE(proxy.index(0, FOLProjectProxyModel::TotalWordCountColumn).data().toString(),
                 QStringLiteral("3"));
        // The second row's running total is the whole scene's and the first
        // damaged one's.
        QCOMPARE(proxy.index(1, FOLProjectProxyModel::TotalWordCountColumn).data().toString(),
                 QString::number(3 + damagedWords) + (nothingRead ? QStringLiteral(" (1 not read)")
                                                      : inPart    ? QStringLiteral(" (1 read in part)")
                                                                  : QString()));
        row = proxy.index(2, 0);
    }
    QVERIFY(row.isValid());
    const QModelIndex words = row.sibling(row.row(), FOLProjectProxyModel::TotalWordCountColumn);
    const QModelIndex characters = row.sibling(row.row(), FOLProjectProxyModel::TotalCharacterCountColumn);
    QCOMPARE(words.data().toString(), QString::number(3 + 2 * damagedWords) + twoNote);
    QCOMPARE(characters.data().toString(), QString::number(15 + 2 * damagedCharacters) + twoNote);
    QCOMPARE(words.data(Qt::ToolTipRole).toString(),
             twoNote.isEmpty() ? QString()
                               : QStringLiteral("%1 words%2").arg(3 + 2 * damagedWords).arg(twoNote));
    QCOMPARE(characters.data(Qt::ToolTipRole).toString(),
             twoNote.isEmpty()
                 ? QString()
                 : QStringLiteral("%1 characters%2").arg(15 + 2 * damagedCharacters).arg(twoNote));
}

void tst_UnreadableCounts::theNoteGoesWithTheDamage_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("main program") << false;
    QTest::newRow("earlier build") << true;
}

// The counts say a text was read in part for exactly as long as it is: once
// it is rolled back to a whole snapshot, the selection's line and the
// outliner's totals count it as whole, with no word of it changed.
void tst_UnreadableCounts::theNoteGoesWithTheDamage()
{
    QFETCH(bool, earlier);
    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const auto restore = qScopeGuard([] {
        FOLMessageBox::setAnswer(nullptr);
        useEarlierProjects(false);
    });
    CompileProject project;
    QStringList locked;
    const std::unique_ptr<FOLProjectModel> model =
        damagedProject(project, QStringLiteral("rich text cut short"), &locked);
    QVERIFY(model);
    const QPersistentModelIndex first(model->indexForIdentity(First));

    FOLSelection *selection = new FOLSelection(model.get());
    auto *actions = new FOLProjectActions(model.get());
    QItemSelectionModel binder(model.get());
    selection->setSelectionModel(&binder);
    selection->setProjectActions(actions);
    binder.select(first, QItemSelectionModel::ClearAndSelect);
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setSourceRoot(QPersistentModelIndex(model->draftFolderIndex()));
    const QModelIndex part = proxy.mapFromSource(model->indexForIdentity(Part));
    const QModelIndex total = part.sibling(part.row(), FOLProjectProxyModel::TotalWordCountColumn);
    QCOMPARE(actions->selectionCountAction()->text(), QStringLiteral("Words: 3   Chars: 16 (read in part)"));
    QCOMPARE(total.data().toString(), QStringLiteral("9 (2 read in part)"));

    const QList<FOLSnapshotInfo> snapshots = model->snapshots(first);
    QCOMPARE(snapshots.size(), 1);
    QVERIFY(model->rollBackToSnapshot(first, snapshots.first()));
    QTRY_COMPARE(actions->selectionCountAction()->text(), QStringLiteral("Words: 6   Chars: 35"));
    QTRY_COMPARE(total.data().toString(), QStringLiteral("12 (1 read in part)"));
}

QTEST_MAIN(tst_UnreadableCounts)
#include "tst_unreadablecounts.moc"
