// Every count of a text the writer reads beside the binder says, as the
// editor's line does, when it is not of the whole text: the selection's count
// line, the outliner's word and character columns and their totals. A text of
// which nothing could be read (its file unreadable for this account, gone, or
// emptied) is not read, never counted as one of no words; a text read only in
// part (its file cut short, rich or plain text) counts what was read and says
// so. A text read whole as the plain text its file holds, in place of rich
// text, counts every word, and the outliner says what its file holds, as
// the editor does over the text; the statistics name it beside their
// counts. In both programs' projects, alone and among other
// texts.
#include "damagedscenes.h"
#include "earlierprojects.h"
#include "folcompiledraft.h"
#include "foldocument.h"
#include "folmessagebox.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectproxymodel.h"
#include "folprojectstatistics.h"
#include "folsearchedit.h"
#include "folsearchresults.h"
#include "folselection.h"
#include "folsnapshotinfo.h"
#include "foltextedit.h"
#include "foltextstatistics.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTextCursor>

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
    void everyPlaceCountsTheWordsReadAlike_data();
    void everyPlaceCountsTheWordsReadAlike();
    void thePlainTextNoteGoesWithASave_data();
    void thePlainTextNoteGoesWithASave();
    void everyCountNamesThePlainText_data();
    void everyCountNamesThePlainText();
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
        for (const char *damage : {"rich text cut short", "plain text cut short", "unreadable", "gone",
                                   "emptied", "none", "plain text"}) {
            for (const char *place : places) {
                // The selection's line says nothing of plain text.
                if (qstrcmp(damage, "plain text") == 0 && qstrncmp(place, "selection", 9) == 0)
                    continue;
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program", damage, place)
                    << earlier << QString::fromLatin1(damage) << QString::fromLatin1(place);
            }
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
    // Read whole, every word, as the plain text its file holds.
    const bool plain = damage == QLatin1String("plain text");
    const bool inPart = !nothingRead && !plain && damage != QLatin1String("none");
    const int damagedWords = nothingRead ? 0 : inPart ? 3 : 6;
    const int damagedCharacters = nothingRead ? 0 : inPart ? 16 : 35;
    // The note after a count of several texts, two of them damaged.
    const QString twoNote = nothingRead ? QStringLiteral(" (2 not read)")
                            : inPart    ? QStringLiteral(" (2 read in part)")
                            : plain     ? QStringLiteral(" (2 read as plain text)")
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
        const QString mark = inPart  ? QStringLiteral(" (read in part)")
                             : plain ? QStringLiteral(" (read as plain text)")
                                     : QString();
        QCOMPARE(words.data().toString(),
                 nothingRead ? QStringLiteral("Not read") : QString::number(damagedWords) + mark);
        QCOMPARE(characters.data().toString(),
                 nothingRead ? QStringLiteral("Not read") : QString::number(damagedCharacters) + mark);
        // The tip says it in full: of what, and why with its file.
        const QTextDocument *text = model->countedText(first);
        QVERIFY(text);
        // Of plain text, what the editor says over it: the file and what
        // it holds.
        const QString why = nothingRead ? FOLProjectModel::unreadableReason(text)
                            : inPart    ? FOLProjectModel::readInPartMark(text)
                            : plain     ? FOLProjectModel::partialReadText(text)
                                        : QString();
        QCOMPARE(why.isEmpty(), !nothingRead && !inPart && !plain);
        if (plain)
            QVERIFY2(why.contains(QStringLiteral("The text of \"Untitled\" is plain text")) &&
                         why.contains(QDir::toNativeSeparators(
                             docsPathOf(project.path)
                                 .filePath(documentFileName(First, FOLTextDocument::MainText)))),
                     qPrintable(why));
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
                                                      : plain     ? QStringLiteral(" (1 read as plain text)")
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

void tst_UnreadableCounts::everyPlaceCountsTheWordsReadAlike_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("read");  // what the cut leaves of the scene's text
    QTest::addColumn<int>("words");     // its words, by the one rule the editor counts by
    QTest::addColumn<QString>("last");  // the last of them a note shows
    QTest::addColumn<QString>("place"); // where the count is shown

    struct Text
    {
        const char *name;
        QString read;
        int words;
        QString last;
    };
    const QString dash(QChar(0x2014));
    const QString ellipsis(QChar(0x2026));
    const Text texts[] = {
        {"a dash between words", QStringLiteral("alpha %1 beta").arg(dash), 2,
         QStringLiteral("alpha %1 beta").arg(dash)},
        {"dots and a star", QStringLiteral("Wait... what * now"), 3, QStringLiteral("Wait... what * now")},
        {"hyphens, digits, an apostrophe", QStringLiteral("well-known 3rd 42 don't"), 4,
         QStringLiteral("well-known 3rd 42 don't")},
        // More words than a note shows: the last eight of them, counted
        // without the marks between, and quoted with them as they stand.
        {"marks among many words",
         QStringLiteral("one two three four five six %1 ... * seven eight nine").arg(dash), 9,
         ellipsis + QStringLiteral("two three four five six %1 ... * seven eight nine").arg(dash)},
        {"marks only", QStringLiteral("%1 ... *").arg(dash), 0, QString()},
    };
    for (const bool earlier : {false, true}) {
        for (const Text &text : texts) {
            for (const char *place : {"the document's banner and footer", "the outliner", "the search's note",
                                      "the project statistics", "the text statistics"})
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program", text.name, place)
                    << earlier << text.read << text.words << text.last << QString::fromLatin1(place);
        }
    }
}

// A text cut short shows the same count of what was read wherever it is
// counted: in the banner over it, its footer, the outliner, the note beside
// a search and the statistics. Marks such as "—", "..." or a lone "*" are no
// words there, as they are none for the editor; "well-known", "3rd" and "42"
// are one each.
void tst_UnreadableCounts::everyPlaceCountsTheWordsReadAlike()
{
    QFETCH(bool, earlier);
    QFETCH(QString, read);
    QFETCH(int, words);
    QFETCH(QString, last);
    QFETCH(QString, place);

    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const auto restore = qScopeGuard([] {
        FOLMessageBox::setAnswer(nullptr);
        useEarlierProjects(false);
    });
    CompileProject project;
    project.text(Whole, QStringLiteral("Whole"), QStringLiteral("The Harbour opens here."));
    // Cut where "Quixotic" begins: the rest of the text never comes.
    project.text(First, QStringLiteral("Damaged"), read + QStringLiteral(" Quixotic tail, never read."));
    project.open();
    FOLProjectModel *model = project.model.get();
    {
        QFile file(docsPathOf(project.path).filePath(documentFileName(First, FOLTextDocument::MainText)));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.count("Quixotic"), 1);
        QVERIFY(file.resize(bytes.indexOf("Quixotic")));
    }
    const QModelIndex damaged = project.at(First);
    // What a note says of the words read: how many, up to which; or that
    // what was read holds none.
    const auto wordsRead = [words, last](const QString &start, const QString &none) {
        return words == 0 ? none : start + QStringLiteral(" %1 words, up to \"%2\".").arg(words).arg(last);
    };

    if (place == QLatin1String("the document's banner and footer")) {
        FOLProjectProxyModel proxy;
        proxy.setSourceModel(model);
        FOLDocument view;
        view.resize(600, 400);
        view.setModel(&proxy);
        view.setProjectModel(model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        proxy.setSourceRoot(QPersistentModelIndex(damaged));
        const auto *banner = view.findChild<QLabel *>(QStringLiteral("readInPartNotice"));
        QVERIFY(banner);
        QTRY_VERIFY(!banner->isHidden());
        QVERIFY2(view.textEditor()->toPlainText().trimmed() == read.trimmed(),
                 qPrintable(view.textEditor()->toPlainText()));
        QCOMPARE(view.textEditor()->wordCount(), words);
        QVERIFY2(
            banner->text().contains(QStringLiteral("The text of \"Damaged\" could not be read whole:")) &&
                banner->text().contains(wordsRead(QStringLiteral("What could be read is shown:"),
                                                  QStringLiteral("What could be read is shown: it "
                                                                 "holds no words."))),
            qPrintable(banner->text()));
        const auto *footer = view.findChild<QLabel *>(QStringLiteral("statistics"));
        QVERIFY(footer);
        QTRY_VERIFY2(footer->text().startsWith(QStringLiteral("Words %1 Chars ").arg(words)),
                     qPrintable(footer->text()));
        return;
    }
    if (place == QLatin1String("the outliner")) {
        QCOMPARE(model->wordCount(damaged), words);
        FOLProjectProxyModel proxy;
        proxy.setSourceModel(model);
        proxy.setSourceRoot(QPersistentModelIndex(model->draftFolderIndex()));
        const QModelIndex row = proxy.mapFromSource(damaged);
        QVERIFY(row.isValid());
        QCOMPARE(row.sibling(row.row(), FOLProjectProxyModel::WordCountColumn).data().toString(),
                 QStringLiteral("%1 (read in part)").arg(words));
        return;
    }
    if (place == QLatin1String("the search's note")) {
        // As the search field describes it (case sensitive at first), for a
        // word only the whole scene holds.
        FOLSearchEdit field;
        field.setText(QStringLiteral("Harbour"));
        FOLSearchResults results;
        results.setProjectModel(model);
        results.showCollection(field.buildCollection());
        QCOMPARE(results.proxyModel()->rowCount(), 1);
        QCOMPARE(results.proxyModel()->index(0, 0).data().toString(), QStringLiteral("Whole"));
        const QString note = results.notSearchedText();
        QVERIFY2(note.contains(QStringLiteral("\"Damaged\" could only be read in part")) &&
                     note.contains(wordsRead(QStringLiteral("What could be read holds"),
                                             QStringLiteral("What could be read holds no words."))),
                 qPrintable(note));
        return;
    }
    // Both statistics count what was read, and say so beside the counts.
    FOLCompileDraft compile;
    compile.setProjectModel(model);
    FOLProjectStatistics projectStatistics;
    FOLTextStatistics textStatistics;
    QDialog *statistics = &textStatistics;
    QString counted = QStringLiteral("wordCount");
    if (place == QLatin1String("the project statistics")) {
        projectStatistics.setCompileDraft(&compile);
        projectStatistics.setSelection({damaged});
        statistics = &projectStatistics;
        counted = QStringLiteral("selectionWordCount");
    } else {
        textStatistics.setSelection({damaged});
    }
    const auto *note = statistics->findChild<QLabel *>(QStringLiteral("missingLabel"));
    QVERIFY(note);
    QVERIFY2(note->text().contains(QStringLiteral("\"Damaged\" could only be read in part")) &&
                 note->text().contains(wordsRead(QStringLiteral("What could be read is taken:"),
                                                 QStringLiteral("What could be read is taken: it holds no "
                                                                "words."))),
             qPrintable(note->text()));
    QCOMPARE(statistics->findChild<QLabel *>(counted)->text(), QString::number(words));
}

void tst_UnreadableCounts::thePlainTextNoteGoesWithASave_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("main program") << false;
    QTest::newRow("earlier build") << true;
}

// The outliner says a text was read as plain text for exactly as long as
// its file holds it: an edit saved writes the file as rich text, and the
// counts of that text say nothing of plain text any more; the other's do.
void tst_UnreadableCounts::thePlainTextNoteGoesWithASave()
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
        damagedProject(project, QStringLiteral("plain text"), &locked);
    QVERIFY(model);
    const QPersistentModelIndex first(model->indexForIdentity(First));

    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setSourceRoot(QPersistentModelIndex(model->draftFolderIndex()));
    const QModelIndex part = proxy.mapFromSource(model->indexForIdentity(Part));
    const QModelIndex total = part.sibling(part.row(), FOLProjectProxyModel::TotalWordCountColumn);
    const QModelIndex row = proxy.index(0, 0, part);
    QCOMPARE(proxy.mapToSource(proxy.index(1, 0, part)), QModelIndex(first));
    const QModelIndex words = proxy.index(1, FOLProjectProxyModel::WordCountColumn, part);
    QVERIFY(row.isValid() && words.isValid());
    QCOMPARE(words.data().toString(), QStringLiteral("6 (read as plain text)"));
    QCOMPARE(total.data().toString(), QStringLiteral("15 (2 read as plain text)"));

    FOLTextDocument *text = model->textDocument(first);
    QVERIFY(text);
    QTextCursor(text).insertText(QStringLiteral("omega "));
    model->releaseDocument(text);
    QVERIFY(model->save(true));
    project.format.waitForBackgroundWrites();
    QTRY_COMPARE(words.data().toString(), QStringLiteral("7"));
    QTRY_COMPARE(total.data().toString(), QStringLiteral("16 (1 read as plain text)"));
    QCOMPARE(proxy.index(2, FOLProjectProxyModel::WordCountColumn, part).data().toString(),
             QStringLiteral("6 (read as plain text)"));
}

void tst_UnreadableCounts::everyCountNamesThePlainText_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("place");
    for (const bool earlier : {false, true}) {
        for (const char *place : {"the project statistics", "the text statistics"})
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", place)
                << earlier << QString::fromLatin1(place);
    }
}

// A text read whole as the plain text its file holds counts every word
// wherever it is counted, and a count that names the texts it could not
// take as saved names it too, with its file.
void tst_UnreadableCounts::everyCountNamesThePlainText()
{
    QFETCH(bool, earlier);
    QFETCH(QString, place);

    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const auto restore = qScopeGuard([] {
        FOLMessageBox::setAnswer(nullptr);
        useEarlierProjects(false);
    });
    CompileProject project;
    QStringList locked;
    const std::unique_ptr<FOLProjectModel> model =
        damagedProject(project, QStringLiteral("plain text"), &locked);
    QVERIFY(model);
    const QModelIndex first = model->indexForIdentity(First);

    FOLCompileDraft compile;
    compile.setProjectModel(model.get());
    FOLProjectStatistics projectStatistics;
    FOLTextStatistics textStatistics;
    QWidget *counting = &textStatistics;
    QString count;
    if (place == QLatin1String("the project statistics")) {
        projectStatistics.setCompileDraft(&compile);
        projectStatistics.setSelection({first});
        counting = &projectStatistics;
        count = projectStatistics.findChild<QLabel *>(QStringLiteral("selectionWordCount"))->text();
    } else {
        textStatistics.setSelection({first});
        count = textStatistics.findChild<QLabel *>(QStringLiteral("wordCount"))->text();
    }
    // Every word, as the outliner counts it.
    QCOMPARE(count, QStringLiteral("6"));
    QCOMPARE(model->wordCount(first), 6);
    const auto *note = counting->findChild<QLabel *>(QStringLiteral("missingLabel"));
    QVERIFY(note);
    QVERIFY(note->isVisibleTo(counting));
    const QString file = QDir::toNativeSeparators(
        docsPathOf(project.path).filePath(documentFileName(First, FOLTextDocument::MainText)));
    QVERIFY2(
        note->text().startsWith(QStringLiteral("Read as plain text:\n")) &&
            note->text().contains(QStringLiteral("The text of \"Untitled\" is plain text, not rich text: its "
                                                 "file %1 holds no formatting, and every word of it was "
                                                 "taken as the plain text it is.")
                                      .arg(file)),
        qPrintable(note->text()));
}

QTEST_MAIN(tst_UnreadableCounts)
#include "tst_unreadablecounts.moc"
