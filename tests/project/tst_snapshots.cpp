/*
 * Runs the project format's snapshot calls against a real temporary folder and checks both what
 * they return and which files, bytes and names they leave behind. Before a test or data row runs,
 * init() sets up an empty project and a new format object, which the test methods share through
 * m_project and m_format. Healthy folders are mostly built with addSnapshot(), damaged ones by
 * hand with writeFile(), and both are read back through snapshotList() or its short form titles().
 * The last two tests also use diskcalls: one ends a forked child after a set number of disk calls,
 * the other logs the calls and compares their order.
 */
#include "diskcalls.h"
#include "folprojectfolderformat.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"
#include "internallink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

// Snapshots of an item's text on disk: the item's folder, the dated RTF files
// and the index, the cache of the last list, and what a damaged folder does.
class tst_Snapshots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstSnapshotMakesFolderFileAndIndex();
    void snapshotsKeepOrderTitlesAndLinks();
    void secondSnapshotInTheSameSecondIsRefused();
    void removingSnapshots();
    void retitling();
    void normalisationRenamesAndRebuilds();
    void listIsCachedUntilAnIndexChanges();
    void unreadableSnapshotLeavesTheDocumentAlone_data();
    void unreadableSnapshotLeavesTheDocumentAlone();
    void damagedIndexIsKeptAsideAndWhatCouldBeReadStays_data();
    void damagedIndexIsKeptAsideAndWhatCouldBeReadStays();
    void damagedIndexThatCannotBeKeptIsNeverReplaced();
    void listUnreadableOrGoneIsNeverRebuiltUnasked_data();
    void listUnreadableOrGoneIsNeverRebuiltUnasked();
    void failedWriteLeavesNoSnapshot();
    void aChangeStoppedAnywhereLeavesWholeSnapshots_data();
    void aChangeStoppedAnywhereLeavesWholeSnapshots();
    void theIndexListsOnlyDurableFiles();

private:
    // Item 12 of a project at P has its snapshots in P/Snapshots/12.snapshots. The tests build the
    // path themselves, so a change of this layout in the format shows up as a failure.
    QString folder(int itemId) const
    {
        return m_project + QStringLiteral("/Snapshots/%1.snapshots").arg(itemId);
    }
    QString file(int itemId, const QString &name) const { return folder(itemId) + QLatin1Char('/') + name; }
    // Gives an empty array for a file that cannot be opened, just as for an empty one. Where the
    // difference matters, check that the file exists as well.
    static QByteArray contents(const QString &fileName);
    // Makes the folders on the way and replaces what the file held. The checks inside return only
    // from this helper: the test is marked as failed, but its caller runs on.
    static void writeFile(const QString &fileName, const QByteArray &bytes);
    static std::unique_ptr<FOLTextDocument> textDocument(const QString &text);
    static QDateTime utc(const QString &text);
    // Gives the titles in list order, with an empty string for an untitled snapshot.
    QStringList titles(int itemId);

    // Owns the folder on disk, which is deleted along with this object.
    std::unique_ptr<QTemporaryDir> m_temp;
    // The project folder inside m_temp; it exists once init() is through, but holds no Snapshots
    // folder yet.
    QString m_project;
    std::unique_ptr<FOLProjectFolderFormat> m_format;
};

// Qt Test calls this before each test function, and again before each row of a test that has data.
void tst_Snapshots::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_project = m_temp->path() + QStringLiteral("/Novel.folia");
    QVERIFY(QDir().mkpath(m_project));
    // A new object per test, so that a list or an error held by the last one cannot answer for
    // this one.
    m_format = std::make_unique<FOLProjectFolderFormat>();
}

// The format goes first, while the project folder it worked on is still there; resetting m_temp
// then deletes that folder.
void tst_Snapshots::cleanup()
{
    m_format.reset();
    m_temp.reset();
}

QByteArray tst_Snapshots::contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_Snapshots::writeFile(const QString &fileName, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(fileName).absolutePath()));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The document has no Qt parent, so the returned pointer is its sole owner; tests lend it to the
// format with get().
std::unique_ptr<FOLTextDocument> tst_Snapshots::textDocument(const QString &text)
{
    auto document = std::make_unique<FOLTextDocument>(nullptr);
    document->setPlainText(text);
    return document;
}

// Expects ISO text with its zone, such as 2021-03-01T10:00:00Z, and turns the result to UTC.
QDateTime tst_Snapshots::utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate).toUTC();
}

QStringList tst_Snapshots::titles(int itemId)
{
    QList<FOLSnapshotInfo> list;
    // A failed reading gets a title of its own, so that it cannot pass for an item without
    // snapshots, which gives an empty list. A list read only in part counts as failed here too.
    if (!m_format->snapshotList(m_project, itemId, list))
        return {QStringLiteral("<failed>")};
    QStringList result;
    for (const FOLSnapshotInfo &snapshot : list)
        result.append(snapshot.title());
    return result;
}

void tst_Snapshots::firstSnapshotMakesFolderFileAndIndex()
{
    const auto text = textDocument(QStringLiteral("It was a dark night."));
    // Taken at 15:03:27 in a zone one hour east of UTC.
    const QDateTime taken = QDateTime::fromString(QStringLiteral("2010-11-05T15:03:27+01:00"), Qt::ISODate);
    // 15:03:27+01:00 is 14:03:27 in UTC. The file name and the date in the index must both show
    // the UTC time, whatever zone the caller's date is in.
    QVERIFY(m_format->addSnapshot(m_project, 12, FOLSnapshotInfo(QStringLiteral("First draft"), taken),
                                  text.get()));

    // The whole listing is compared, so a temporary file left beside these two under a visible
    // name would fail the test as well. Sorted by name, the digits come before "index.xml".
    QCOMPARE(QDir(folder(12)).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("2010-11-05-14-03-27+0000.rtf"), QStringLiteral("index.xml")}));
    // Compared byte for byte, so indentation, line ends and the order of the elements are part of
    // what is fixed here. A snapshot without links adds no element for them.
    QCOMPARE(contents(file(12, QStringLiteral("index.xml"))),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<Snapshots Version=\"1.0\">\n"
                        "    <Snapshot>\n"
                        "        <Title>First draft</Title>\n"
                        "        <Date>2010-11-05 14:03:27 +0000</Date>\n"
                        "    </Snapshot>\n"
                        "</Snapshots>\n"));
    // Only the RTF signature is checked; whether the text survives is tested by reading it back in
    // the next test.
    QVERIFY(contents(file(12, QStringLiteral("2010-11-05-14-03-27+0000.rtf"))).startsWith("{\\rtf1"));
}

void tst_Snapshots::snapshotsKeepOrderTitlesAndLinks()
{
    const auto text = textDocument(QStringLiteral("See Anna here."));
    // Positions 4 to 8 of the text are "Anna", the end not included, and 9 is the value the link
    // carries. The pair (4, 8) is the key under which it is looked up below.
    setInternalLink(text.get(), 4, 8, 9);

    // Listed in the order taken, not by date.
    const QDateTime later = utc(QStringLiteral("2021-03-01T10:00:00Z"));
    const QDateTime earlier = utc(QStringLiteral("2020-01-01T10:00:00Z"));
    QVERIFY(
        m_format->addSnapshot(m_project, 3, FOLSnapshotInfo(QStringLiteral("Linked"), later), text.get()));
    // Replacing the text drops the link too, so the second snapshot, taken from the same document,
    // must come out with no links.
    text->setPlainText(QStringLiteral("Plain"));
    QVERIFY(m_format->addSnapshot(m_project, 3, FOLSnapshotInfo(QString(), earlier), text.get()));
    // A snapshot without a title must not leave an empty Title element in the index, yet it reads
    // back with an empty title.
    QVERIFY(!contents(file(3, QStringLiteral("index.xml"))).contains("<Title></Title>"));

    QList<FOLSnapshotInfo> list;
    QVERIFY(m_format->snapshotList(m_project, 3, list));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).title(), QStringLiteral("Linked"));
    QCOMPARE(list.at(0).date(), later);
    // The link has to come back with the list entry itself, before the snapshot's text has been
    // read into a document.
    QCOMPARE(list.at(0).links().links.value(qMakePair(4, 8)), 9);
    QCOMPARE(list.at(1).title(), QString());
    QCOMPARE(list.at(1).date(), earlier);
    QVERIFY(list.at(1).links().links.isEmpty());

    // Reading a snapshot gives its text back with its links.
    FOLTextDocument shown(nullptr);
    QVERIFY(m_format->readSnapshot(m_project, 3, list.at(0), &shown));
    QCOMPARE(shown.toPlainText(), QStringLiteral("See Anna here."));
    // Collected from the document this time: the link must have been put back on the text, at the
    // same positions, and not just stand in the list.
    FOLTextDocument::LinkMap links;
    FOLTextDocument::collectInternalLinks(&shown, links);
    QCOMPARE(links.value(qMakePair(4, 8)), 9);
    // The same document is used again, still holding the first snapshot, so this also shows that
    // reading replaces the old text instead of adding to it.
    QVERIFY(m_format->readSnapshot(m_project, 3, list.at(1), &shown));
    QCOMPARE(shown.toPlainText(), QStringLiteral("Plain"));
}

void tst_Snapshots::secondSnapshotInTheSameSecondIsRefused()
{
    const auto text = textDocument(QStringLiteral("One"));
    const QDateTime second = utc(QStringLiteral("2022-06-01T08:00:00Z"));
    QVERIFY(m_format->addSnapshot(m_project, 5, FOLSnapshotInfo(QStringLiteral("A"), second), text.get()));
    // Index and file are kept as bytes, to show that the refused snapshot below touched neither.
    const QByteArray index = contents(file(5, QStringLiteral("index.xml")));
    const QByteArray rtf = contents(file(5, QStringLiteral("2022-06-01-08-00-00+0000.rtf")));

    // With another text, a file written over by the second snapshot would differ from the bytes
    // kept above.
    text->setPlainText(QStringLiteral("Two"));
    // File names go down to whole seconds: 08:00:00.400 gives 2022-06-01-08-00-00+0000.rtf, the
    // name snapshot A already has. Writing it would destroy A's text, so the call must fail and
    // say why.
    QVERIFY(!m_format->addSnapshot(m_project, 5, FOLSnapshotInfo(QStringLiteral("B"), second.addMSecs(400)),
                                   text.get()));
    QVERIFY(!m_format->lastError().isEmpty());
    QCOMPARE(contents(file(5, QStringLiteral("index.xml"))), index);
    QCOMPARE(contents(file(5, QStringLiteral("2022-06-01-08-00-00+0000.rtf"))), rtf);
    QCOMPARE(titles(5), QStringList{QStringLiteral("A")});
}

void tst_Snapshots::removingSnapshots()
{
    const auto text = textDocument(QStringLiteral("Text"));
    // One second apart is the closest two snapshots of an item can be and still have file names of
    // their own.
    const FOLSnapshotInfo first(QStringLiteral("First"), utc(QStringLiteral("2022-01-01T00:00:01Z")));
    const FOLSnapshotInfo second(QStringLiteral("Second"), utc(QStringLiteral("2022-01-01T00:00:02Z")));
    QVERIFY(m_format->addSnapshot(m_project, 7, first, text.get()));
    QVERIFY(m_format->addSnapshot(m_project, 7, second, text.get()));

    // The record must match in title as well as date.
    QVERIFY(!m_format->removeSnapshot(m_project, 7, FOLSnapshotInfo(QStringLiteral("Other"), first.date())));
    QVERIFY(m_format->removeSnapshot(m_project, 7, first));
    // The file must go along with the entry; left behind, it would be a snapshot file that the
    // list does not know.
    QVERIFY(!QFileInfo::exists(file(7, QStringLiteral("2022-01-01-00-00-01+0000.rtf"))));
    QCOMPARE(titles(7), QStringList{QStringLiteral("Second")});

    // A snapshot whose file went missing can still be removed; removing the
    // last one takes the item's folder with it.
    QVERIFY(QFile::remove(file(7, QStringLiteral("2022-01-01-00-00-02+0000.rtf"))));
    QVERIFY(m_format->removeSnapshot(m_project, 7, second));
    QVERIFY(!QFileInfo::exists(folder(7)));
    // An item whose folder is gone reads as an empty list and not as a failure, which titles()
    // would show as "<failed>".
    QCOMPARE(titles(7), QStringList());
}

void tst_Snapshots::retitling()
{
    const auto text = textDocument(QStringLiteral("Text"));
    const QDateTime date = utc(QStringLiteral("2022-02-02T02:02:02Z"));
    QVERIFY(m_format->addSnapshot(m_project, 4, FOLSnapshotInfo(QStringLiteral("Old"), date), text.get()));
    const QByteArray index = contents(file(4, QStringLiteral("index.xml")));

    // Setting the title a snapshot already has succeeds and leaves the index as it was, byte for
    // byte.
    QVERIFY(m_format->setSnapshotTitle(m_project, 4, date, QStringLiteral("Old")));
    QCOMPARE(contents(file(4, QStringLiteral("index.xml"))), index);

    // The date may come in any zone.
    QVERIFY(m_format->setSnapshotTitle(m_project, 4, date.toOffsetFromUtc(-5 * 3600), QStringLiteral("New")));
    QCOMPARE(titles(4), QStringList{QStringLiteral("New")});
    // One second off matches no snapshot, so the call fails, and the title that is there stays.
    QVERIFY(!m_format->setSnapshotTitle(m_project, 4, date.addSecs(1), QStringLiteral("Nowhere")));
    QCOMPARE(titles(4), QStringList{QStringLiteral("New")});
}

void tst_Snapshots::normalisationRenamesAndRebuilds()
{
    // A file named in another offset, beside a list.
    writeFile(file(8, QStringLiteral("2010-11-05-15-03-27+0100.rtf")), "{\\rtf1 Older}");
    writeFile(file(8, QStringLiteral("2011-01-01-00-00-00+0000.rtf")), "{\\rtf1 Newer}");
    writeFile(file(8, QStringLiteral("index.xml")),
              "<?xml version=\"1.0\"?><Snapshots Version=\"1.0\">"
              "<Snapshot><Title>Older</Title><Date>2010-11-05 15:03:27 +0100</Date></Snapshot>"
              "<Snapshot><Title>Newer</Title><Date>2011-01-01 00:00:00 +0000</Date></Snapshot></Snapshots>");
    // A date in another offset is no damage: the list reads in full before anything is normalised.
    QCOMPARE(titles(8), (QStringList{QStringLiteral("Older"), QStringLiteral("Newer")}));

    // 15:03:27 +0100 becomes 14:03:27 +0000 in the file name and in the index alike. The two must
    // change together, since a snapshot's file is found by its date.
    QVERIFY(m_format->normalizeSnapshotFolder(m_project, 8));
    QVERIFY(QFileInfo::exists(file(8, QStringLiteral("2010-11-05-14-03-27+0000.rtf"))));
    QVERIFY(!QFileInfo::exists(file(8, QStringLiteral("2010-11-05-15-03-27+0100.rtf"))));
    QVERIFY(contents(file(8, QStringLiteral("index.xml"))).contains("2010-11-05 14:03:27 +0000"));
    QList<FOLSnapshotInfo> list;
    QVERIFY(m_format->snapshotList(m_project, 8, list));
    QCOMPARE(list.size(), 2);
    // The same moment as before, and still first in the list: normalising changes how a date is
    // written, not the order.
    QCOMPARE(list.at(0).date(), utc(QStringLiteral("2010-11-05T14:03:27Z")));
    FOLTextDocument shown(nullptr);
    // Reading the text shows that the entry leads to the renamed file.
    QVERIFY(m_format->readSnapshot(m_project, 8, list.at(0), &shown));
    QCOMPARE(shown.toPlainText(), QStringLiteral("Older"));

    // A folder without snapshots goes, whatever index it holds.
    writeFile(file(9, QStringLiteral("index.xml")), "<?xml version=\"1.0\"?><Snapshots Version=\"1.0\"/>");
    QVERIFY(m_format->normalizeSnapshotFolder(m_project, 9));
    QVERIFY(!QFileInfo::exists(folder(9)));
}

void tst_Snapshots::listIsCachedUntilAnIndexChanges()
{
    const auto text = textDocument(QStringLiteral("Text"));
    QVERIFY(m_format->addSnapshot(
        m_project, 2, FOLSnapshotInfo(QStringLiteral("Kept"), utc(QStringLiteral("2023-01-01T00:00:00Z"))),
        text.get()));
    // This reading fills the cache, so the next one would still say "Kept" if a change made from
    // outside went unnoticed.
    QCOMPARE(titles(2), QStringList{QStringLiteral("Kept")});

    // Written again by another program with the project open: read anew.
    QByteArray index = contents(file(2, QStringLiteral("index.xml")));
    writeFile(file(2, QStringLiteral("index.xml")), QByteArray(index).replace("Kept", "Edited"));
    QCOMPARE(titles(2), QStringList{QStringLiteral("Edited")});
    // Another item, or the same item of another project path, is read anew.
    QCOMPARE(titles(3), QStringList());
    // Item 3 has no folder and was read in between; its empty list must not be given out as the
    // list of item 2.
    QCOMPARE(titles(2), QStringList{QStringLiteral("Edited")});

    // Every write empties the cache.
    QVERIFY(m_format->addSnapshot(
        m_project, 2, FOLSnapshotInfo(QStringLiteral("Added"), utc(QStringLiteral("2023-01-01T00:00:01Z"))),
        text.get()));
    // Changed from outside right after the format's own write, with no reading in between. A list
    // remembered from that write would still say "Added".
    writeFile(file(2, QStringLiteral("index.xml")),
              contents(file(2, QStringLiteral("index.xml"))).replace("Added", "Changed"));
    QCOMPARE(titles(2), (QStringList{QStringLiteral("Edited"), QStringLiteral("Changed")}));

    // Deleting the item's files forgets its list too.
    QVERIFY(m_format->deleteItemFiles(m_project, 2));
    // The list was cached by the reading before the files were deleted, so an empty result means
    // that it was not served from memory.
    QCOMPARE(titles(2), QStringList());
}

void tst_Snapshots::unreadableSnapshotLeavesTheDocumentAlone_data()
{
    QTest::addColumn<QByteArray>("rtf"); // empty: no file

    // An empty array stands for no file at all. The picture in the next row passes its length, 16,
    // because it holds null bytes; without it the array would end at the first of them, after 8
    // bytes.
    QTest::newRow("file missing") << QByteArray();
    // Plain words are read as the text they are; a picture holds none.
    QTest::newRow("not text") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // Two groups are opened and neither is closed. The words in it could be read, but a file cut
    // short must fail as a whole and not pass for the snapshot's text.
    QTest::newRow("cut short") << QByteArray("{\\rtf1\\ansi {\\b Rolled back text");
}

void tst_Snapshots::unreadableSnapshotLeavesTheDocumentAlone()
{
    QFETCH(QByteArray, rtf);
    const auto text = textDocument(QStringLiteral("Snapshot text"));
    const FOLSnapshotInfo snapshot(QStringLiteral("Bad"), utc(QStringLiteral("2023-05-05T05:05:05Z")));
    QVERIFY(m_format->addSnapshot(m_project, 6, snapshot, text.get()));
    const QString name = file(6, QStringLiteral("2023-05-05-05-05-05+0000.rtf"));
    // addSnapshot() has written a good file and its index entry. The file is then taken away and,
    // except in the row without one, replaced by the damaged bytes, while the entry stays intact.
    QVERIFY(QFile::remove(name));
    if (!rtf.isEmpty())
        writeFile(name, rtf);

    // Stands for the document the user has open. It gets a text of its own, so that clearing or
    // filling it before the file has proved readable would show.
    const auto current = textDocument(QStringLiteral("Today's text, not to be lost"));
    QVERIFY(!m_format->readSnapshot(m_project, 6, snapshot, current.get()));
    QVERIFY(m_format->lastError().contains(name));
    QCOMPARE(current->toPlainText(), QStringLiteral("Today's text, not to be lost"));
    // The entry stays listed; nothing was thrown away.
    QCOMPARE(titles(6), QStringList{QStringLiteral("Bad")});
}

void tst_Snapshots::damagedIndexIsKeptAsideAndWhatCouldBeReadStays_data()
{
    // The index as it lies on disk. Two snapshot files, of 1 January and 2 February, lie beside it
    // in each row.
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QStringList>("titles"); // of what could be read: the index's part, then the files

    // A is complete. B breaks off inside its title and has no date, so the entry is dropped and
    // the February file is listed in its place, untitled.
    QTest::newRow("cut short") << QByteArray(
                                      "<?xml version=\"1.0\"?>\n<Snapshots Version=\"1.0\">\n"
                                      "<Snapshot><Title>A</Title><Date>2023-01-01 00:00:00 +0000</Date>"
                                      "</Snapshot>\n<Snapshot><Title>B</Ti")
                               << QStringList{"A", ""};
    // The element for B is not closed, but its title and date are whole, and that is enough to
    // keep the entry. No file is left over to be listed untitled.
    QTest::newRow("cut short after a snapshot's date")
        << QByteArray("<?xml version=\"1.0\"?>\n<Snapshots Version=\"1.0\">\n"
                      "<Snapshot><Title>A</Title><Date>2023-01-01 00:00:00 +0000</Date>"
                      "</Snapshot>\n<Snapshot><Title>B</Title><Date>2023-02-02 00:00:00 +0000</Date><Li")
        << QStringList{"A", "B"};
    // The length is given because the bytes begin with a null.
    QTest::newRow("not XML") << QByteArray("\x00\x01garbage", 9) << QStringList{"", ""};
    // This one is well-formed, but none of it may be used under another version number, so the
    // title A is not taken over and both files come out untitled.
    QTest::newRow("other version") << QByteArray(
                                          "<Snapshots Version=\"2.0\"><Snapshot><Title>A</Title>"
                                          "<Date>2023-01-01 00:00:00 +0000</Date></Snapshot></Snapshots>")
                                   << QStringList{"", ""};
    // Without a date an entry cannot be matched to a file. It is dropped with its title, and both
    // files are listed as found.
    QTest::newRow("snapshot without date")
        << QByteArray("<Snapshots Version=\"1.0\"><Snapshot><Title>A</Title></Snapshot></Snapshots>")
        << QStringList{"", ""};
}

// An index read in part is kept beside itself byte for byte as it is read,
// and reading never rewrites it. The list holds what could be read and the
// snapshot files the part read does not list; a change to the snapshots
// writes that list, and the kept copy stays, even once the last snapshot goes.
void tst_Snapshots::damagedIndexIsKeptAsideAndWhatCouldBeReadStays()
{
    QFETCH(QByteArray, index);
    QFETCH(QStringList, titles);
    const QDateTime date = utc(QStringLiteral("2023-01-01T00:00:00Z"));
    const QDateTime later = utc(QStringLiteral("2023-02-02T00:00:00Z"));
    writeFile(file(1, QStringLiteral("2023-01-01-00-00-00+0000.rtf")), "{\\rtf1 Kept}");
    writeFile(file(1, QStringLiteral("2023-02-02-00-00-00+0000.rtf")), "{\\rtf1 Later}");
    writeFile(file(1, QStringLiteral("index.xml")), index);
    const QString kept = file(1, QStringLiteral("index.xml.damaged"));

    QList<FOLSnapshotInfo> list;
    // False and a filled list go together here: the return value tells that the index was damaged,
    // the list holds what could be saved.
    QVERIFY(!m_format->snapshotList(m_project, 1, list));
    QVERIFY(m_format->lastError().contains(QStringLiteral("index.xml")));
    QStringList read;
    for (const FOLSnapshotInfo &snapshot : list)
        read << snapshot.title();
    QCOMPARE(read, titles);
    QCOMPARE(list.last().date(), later);
    const FOLProjectFolderFormat::SnapshotListDamage damage = m_format->snapshotListDamage();
    QCOMPARE(damage.fileName, file(1, QStringLiteral("index.xml")));
    QCOMPARE(damage.keptAs, kept);
    QVERIFY(!damage.problem.isEmpty());
    // Entries read from the index and files added from the folder make up the two snapshots
    // between them: 1 + 1 for the first row, 2 + 0 for the second.
    QCOMPARE(damage.listed + damage.unlisted, 2);
    QCOMPARE(contents(kept), index);

    // Shown, and read again: neither rewrites the index.
    FOLTextDocument shown(nullptr);
    // The title is left empty although some rows list this snapshot as "A": reading finds the file
    // by date and does not need the title to match, unlike removing.
    QVERIFY(m_format->readSnapshot(m_project, 1, FOLSnapshotInfo(QString(), date), &shown));
    QCOMPARE(shown.toPlainText(), QStringLiteral("Kept"));
    list.clear();
    QVERIFY(!m_format->snapshotList(m_project, 1, list));
    QCOMPARE(contents(file(1, QStringLiteral("index.xml"))), index);

    // A change writes what could be read, with the change.
    const auto text = textDocument(QStringLiteral("Text"));
    // The new snapshot is of 00:01:00, clear of both files.
    QVERIFY(m_format->addSnapshot(m_project, 1, FOLSnapshotInfo(QStringLiteral("New"), date.addSecs(60)),
                                  text.get()));
    // The local variable hides the method, hence "this". The list now reads without failure, since
    // the change has written a whole index, and the untitled entries have become ordinary ones.
    QCOMPARE(this->titles(1), titles + QStringList{"New"});
    // A second write, over an index that is sound by now, must not put a new copy in place of the
    // kept one.
    QVERIFY(m_format->setSnapshotTitle(m_project, 1, later, QStringLiteral("Retitled")));
    QCOMPARE(contents(kept), index);

    // The last snapshot gone, the kept index stays.
    list.clear();
    QVERIFY(m_format->snapshotList(m_project, 1, list));
    // The loop runs over a list read beforehand, so removing snapshots on disk does not disturb
    // it.
    for (const FOLSnapshotInfo &snapshot : list)
        QVERIFY(m_format->removeSnapshot(m_project, 1, snapshot));
    // Only the kept copy still holds the folder in place; without it, removing the last snapshot
    // would take the folder away.
    QCOMPARE(QDir(folder(1)).entryList(QDir::Files), QStringList{QStringLiteral("index.xml.damaged")});
    QCOMPARE(contents(kept), index);
    list.clear();
    // A kept copy with no index and no snapshot files beside it is not damage: the item simply has
    // no snapshots.
    QVERIFY(m_format->snapshotList(m_project, 1, list));
    QVERIFY(list.isEmpty());
}

// Where the damaged index cannot be kept aside, no change replaces it.
void tst_Snapshots::damagedIndexThatCannotBeKeptIsNeverReplaced()
{
    // Ends inside the date of A, so not even that entry can be used; the one snapshot listed below
    // comes from its file and not from the index.
    const QByteArray index("<Snapshots Version=\"1.0\"><Snapshot><Title>A</Title><Date>2023-01-01 00");
    const QDateTime date = utc(QStringLiteral("2023-01-01T00:00:00Z"));
    writeFile(file(1, QStringLiteral("2023-01-01-00-00-00+0000.rtf")), "{\\rtf1 Kept}");
    writeFile(file(1, QStringLiteral("index.xml")), index);
    // The folder takes no new name: no copy beside the index.
    QVERIFY(QFile::setPermissions(folder(1), QFile::ReadOwner | QFile::ExeOwner));
    // Write permission comes back however the test ends, also after a failed check, as the
    // temporary folder cannot be emptied without it. The permission bits do not hold back the
    // superuser, so the test needs an ordinary account.
    const auto restore = qScopeGuard(
        [this] { QFile::setPermissions(folder(1), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    QList<FOLSnapshotInfo> list;
    QVERIFY(!m_format->snapshotList(m_project, 1, list));
    QCOMPARE(list.size(), 1);
    // An empty name is how the format tells that no copy was made, and it is what must block the
    // changes below.
    QVERIFY(m_format->snapshotListDamage().keptAs.isEmpty());
    const auto text = textDocument(QStringLiteral("Text"));
    // The readings above have reported errors of their own; they are cleared so that the count
    // below covers the refused change alone.
    m_format->clearErrors();
    QVERIFY(!m_format->addSnapshot(m_project, 1, FOLSnapshotInfo(QStringLiteral("New"), date.addSecs(60)),
                                   text.get()));
    // Why, once: what was wrong with the list, and that it stays.
    QCOMPARE(m_format->errors().size(), 1);
    QVERIFY2(m_format->lastError().contains(QStringLiteral("could not be kept aside")) &&
                 m_format->lastError().contains(m_format->snapshotListDamage().problem),
             qPrintable(m_format->lastError()));
    // Retitling would rewrite the index just as adding does, so it is refused for the same reason.
    QVERIFY(!m_format->setSnapshotTitle(m_project, 1, date, QStringLiteral("Retitled")));
    QCOMPARE(contents(file(1, QStringLiteral("index.xml"))), index);
}

void tst_Snapshots::listUnreadableOrGoneIsNeverRebuiltUnasked_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("files"); // snapshot files beside the list
    QTest::addColumn<int>("kind");  // SnapshotListDamage::Kind
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("changes"); // whether a change may write a new list

    using Damage = FOLProjectFolderFormat::SnapshotListDamage;
    // The kind is passed as an int because the column is declared as one, which saves registering
    // the enum with Qt's type system.
    QTest::newRow("unreadable") << "unreadable" << 2 << int(Damage::Unreadable) << "Permission denied"
                                << false;
    // A list that cannot be opened is reported even with no snapshot file beside it, since nobody
    // can tell what it says.
    QTest::newRow("unreadable, no snapshot file")
        << "unreadable" << 0 << int(Damage::Unreadable) << "Permission denied" << false;
    QTest::newRow("gone") << "gone" << 2 << int(Damage::Gone) << "gone (deleted or lost)" << true;
    // The words in brackets are what the test writes into the note index.xml.missing; the problem
    // reported must pass them on.
    QTest::newRow("left out of a copy") << "marked" << 2 << int(Damage::Gone)
                                        << "left out when the project was "
                                           "copied (index.xml: denied)"
                                        << true;
    // The note alone is enough to report a lost list. Without it, an empty folder would look like
    // an item that has no snapshots.
    QTest::newRow("left out of a copy, no snapshot file")
        << "marked" << 0 << int(Damage::Gone) << "left out when the project was copied" << true;
}

// A list that cannot be opened, or is not there beside snapshot files (the
// program never leaves them without one), is damage as a list read in part
// is: the files are listed untitled, with why; reading, showing and
// normalising never write a list in its place. A change writes one of the
// snapshots shown where the list is gone, never over one that cannot be read.
void tst_Snapshots::listUnreadableOrGoneIsNeverRebuiltUnasked()
{
    QFETCH(QString, state);
    QFETCH(int, files);
    QFETCH(int, kind);
    QFETCH(QString, problem);
    QFETCH(bool, changes);

    const QString index = file(5, QStringLiteral("index.xml"));
    const QString mark = index + QStringLiteral(".missing");
    const QDateTime date = utc(QStringLiteral("2023-01-01T00:00:00Z"));
    // A sound list with the title A. If it were read in spite of its permissions, that title would
    // show among the snapshots, which must all be untitled.
    const QByteArray listed("<Snapshots Version=\"1.0\"><Snapshot><Title>A</Title>"
                            "<Date>2023-01-01 00:00:00 +0000</Date></Snapshot></Snapshots>");
    // One named in another offset, which normalising renames.
    if (files > 0)
        writeFile(file(5, QStringLiteral("2023-01-01-01-00-00+0100.rtf")), "{\\rtf1 Kept}");
    if (files > 1)
        writeFile(file(5, QStringLiteral("2023-02-02-00-00-00+0000.rtf")), "{\\rtf1 Later}");
    QVERIFY(QDir().mkpath(folder(5)));
    if (state == QLatin1String("unreadable")) {
        writeFile(index, listed);
        // No permissions at all: the file can be seen in the folder but not opened.
        QVERIFY(QFile::setPermissions(index, QFileDevice::Permissions()));
    } else if (state == QLatin1String("marked")) {
        writeFile(mark, "index.xml: denied");
    }
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(index, QFile::ReadOwner | QFile::WriteOwner); });
    // Taken after the set-up, so it holds the list or the note where the row has one.
    const QStringList before = QDir(folder(5)).entryList(QDir::Files, QDir::Name);

    for (int round = 0; round < 2; ++round) {
        // Read again by a new start as by the same one.
        if (round == 1)
            m_format = std::make_unique<FOLProjectFolderFormat>();
        QList<FOLSnapshotInfo> list;
        QVERIFY(!m_format->snapshotList(m_project, 5, list));
        QCOMPARE(list.size(), files);
        for (const FOLSnapshotInfo &snapshot : list)
            QVERIFY(snapshot.title().isEmpty());
        const FOLProjectFolderFormat::SnapshotListDamage damage = m_format->snapshotListDamage();
        QCOMPARE(damage.fileName, index);
        QCOMPARE(int(damage.kind), kind);
        // With no list to read, each snapshot counts as unlisted.
        QCOMPARE(damage.unlisted, files);
        QVERIFY2(damage.problem.contains(problem), qPrintable(damage.problem));
        QVERIFY(damage.keptAs.isEmpty());
        QVERIFY(m_format->lastError().contains(index));
        if (files > 0) {
            FOLTextDocument shown(nullptr);
            QVERIFY(m_format->readSnapshot(m_project, 5, list.first(), &shown));
            QCOMPARE(shown.toPlainText(), QStringLiteral("Kept"));
        }
        // Normalising does not report success while the list is damaged, even though it may rename
        // snapshot files.
        QVERIFY(!m_format->normalizeSnapshotFolder(m_project, 5));
        // Nothing written in the list's place; the snapshot files all there.
        QStringList now = QDir(folder(5)).entryList(QDir::Files, QDir::Name);
        // 01:00:00+0100 is 00:00:00+0000, so the first file may bear its UTC name by now. That
        // name is turned back before comparing, which leaves a list written or a file lost as the
        // differences that count.
        now.replaceInStrings(QStringLiteral("2023-01-01-00-00-00+0000.rtf"),
                             QStringLiteral("2023-01-01-01-00-00+0100.rtf"));
        now.sort();
        QCOMPARE(now, before);
    }

    const auto text = textDocument(QStringLiteral("Text"));
    m_format->clearErrors();
    // 90 days after 1 January 2023 is 1 April, so the name clashes with neither file.
    const bool added = m_format->addSnapshot(
        m_project, 5, FOLSnapshotInfo(QStringLiteral("New"), date.addDays(90)), text.get());
    QCOMPARE(added, changes);
    QList<FOLSnapshotInfo> list;
    if (!changes) {
        // Refused for the reason the reading gave, said once.
        const QString errors = m_format->errors().join(QLatin1Char('\n'));
        QVERIFY2(errors.count(QStringLiteral("Permission denied")) == 1 &&
                     m_format->lastError().contains(QStringLiteral("not replaced")),
                 qPrintable(errors));
        QVERIFY(!m_format->snapshotList(m_project, 5, list));
        QCOMPARE(list.size(), files);
        // The permissions must come back before comparing, as contents() gives an empty array for
        // a file it cannot open.
        QVERIFY(QFile::setPermissions(index, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(contents(index), listed);
        return;
    }
    // The list of those shown, and the new one; the note of a list left out
    // goes with it.
    QVERIFY(m_format->snapshotList(m_project, 5, list));
    // The files shown before are now entries of the new list: 2 files make 3 entries, and an empty
    // folder makes 1.
    QCOMPARE(list.size(), files + 1);
    QCOMPARE(list.last().title(), QStringLiteral("New"));
    QVERIFY(!QFileInfo::exists(mark));
}

void tst_Snapshots::failedWriteLeavesNoSnapshot()
{
    const auto text = textDocument(QStringLiteral("Text"));
    const FOLSnapshotInfo first(QStringLiteral("First"), utc(QStringLiteral("2023-01-01T00:00:00Z")));
    QVERIFY(m_format->addSnapshot(m_project, 11, first, text.get()));
    // The folder can still be read, but takes no new file and no renamed one, so the second
    // snapshot cannot be written.
    QVERIFY(QFile::setPermissions(folder(11), QFile::ReadOwner | QFile::ExeOwner));
    const FOLSnapshotInfo second(QStringLiteral("Second"), first.date().addSecs(1));
    const bool added = m_format->addSnapshot(m_project, 11, second, text.get());
    // Put back before the first check, because a failed check returns at once and would leave a
    // folder that cannot be cleaned up.
    QFile::setPermissions(folder(11), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!added);
    QVERIFY(!m_format->lastError().isEmpty());
    QCOMPARE(titles(11), QStringList{QStringLiteral("First")});
    // The file and the index of the first snapshot, with nothing left over from the second.
    QCOMPARE(QDir(folder(11)).entryList(QDir::Files).size(), 2);

    // Without Snapshots the project gets no snapshot at all.
    QTemporaryDir other;
    // Here the project folder itself is closed to writing, so not even the first folder inside it
    // can be made.
    QVERIFY(QFile::setPermissions(other.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool inReadOnly = m_format->addSnapshot(other.path(), 1, first, text.get());
    QFile::setPermissions(other.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!inReadOnly);
}

void tst_Snapshots::aChangeStoppedAnywhereLeavesWholeSnapshots_data()
{
    // Titles other than One and Two would share a date, and so a file name, with one another. Any
    // change but "add" needs at least one title here, as it works on the last.
    QTest::addColumn<QStringList>("before"); // the titles of the snapshots there first
    QTest::addColumn<QString>("change");
    QTest::newRow("the first snapshot") << QStringList() << "add";
    QTest::newRow("a third snapshot") << QStringList{"One", "Two"} << "add";
    QTest::newRow("removing one of two") << QStringList{"One", "Two"} << "remove";
    QTest::newRow("removing the only one") << QStringList{"One"} << "remove";
    QTest::newRow("retitling") << QStringList{"One", "Two"} << "retitle";
    // A list read in part was kept aside beside them: it stays when the
    // last snapshot goes.
    QTest::newRow("removing the only one, a damaged list kept") << QStringList{"One"} << "remove, kept list";
    QTest::newRow("removing one of two, a damaged list kept")
        << QStringList{"One", "Two"} << "remove, kept list";
    // Snapshots moved to another item (6), which had none before, or had
    // one already.
    QTest::newRow("moving one to an item without snapshots") << QStringList{"One", "Two"} << "move";
    QTest::newRow("moving one to an item with snapshots")
        << QStringList{"One", "Two"} << "move, other has one";
    // The item's files go with it (its removal from the Trash).
    QTest::newRow("deleting the item") << QStringList{"One", "Two"} << "delete the item";
    QTest::newRow("deleting the item, a damaged list kept")
        << QStringList{"One", "Two"} << "delete the item, kept list";
}

// A snapshot taken, removed or retitled by a process that ends before any
// one of its calls to the disk: the item's list always reads, every snapshot
// it lists has its whole file, and no snapshot but the one changed is lost.
void tst_Snapshots::aChangeStoppedAnywhereLeavesWholeSnapshots()
{
    QFETCH(QStringList, before);
    QFETCH(QString, change);
    const QDateTime first = utc(QStringLiteral("2024-03-01T10:00:00Z"));
    // One is taken at 10:00:00, Two at 10:00:01 and whatever else at 10:00:02. "Other" may share
    // its second with "New" because it belongs to item 6 and lies in another folder.
    const auto dateOf = [&](const QString &title) {
        return first.addSecs(title == "One" ? 0 : title == "Two" ? 1 : 2);
    };
    // The snapshot the change is about: a new one when adding, otherwise the last of those already
    // there.
    const FOLSnapshotInfo changed(change == "add" ? QStringLiteral("New") : before.last(),
                                  dateOf(change == "add" ? QStringLiteral("New") : before.last()));
    const bool keptList = change.endsWith(QLatin1String(", kept list"));
    const bool deleting = change.startsWith(QLatin1String("delete"));
    const bool moving = change.startsWith(QLatin1String("move"));
    const QString keptFile = QDir(folder(5)).absoluteFilePath(QStringLiteral("index.xml.damaged"));
    // Makes one change through the format it is given, so that the child can use an object of its
    // own. A change that matches none of the tests falls through to retitling.
    const std::function<bool(FOLProjectFolderFormat &)> run = [&](FOLProjectFolderFormat &format) {
        if (change == "add")
            return format.addSnapshot(m_project, 5, changed, textDocument("Text of New").get());
        if (deleting)
            return format.deleteItemFiles(m_project, 5);
        if (moving)
            return format.moveSnapshots(m_project, 5, 6, {changed.date()});
        if (change.startsWith(QLatin1String("remove")))
            return format.removeSnapshot(m_project, 5, changed);
        return format.setSnapshotTitle(m_project, 5, changed.date(), "Retitled");
    };

    bool finished = false;
    // Each round allows the child one disk call more than the last, beginning with none, until the
    // change gets through. That way it is stopped once at each of its steps.
    for (int point = 0; !finished; ++point) {
        // Keeps the test from running on for good if the child never gets to the end.
        QVERIFY(point < 200);
        // Each round starts from an empty project, so that what one stopped change left behind
        // cannot help or hinder the next.
        QVERIFY(QDir(m_project).removeRecursively() && QDir().mkpath(m_project));
        for (const QString &title : before)
            QVERIFY(m_format->addSnapshot(m_project, 5, FOLSnapshotInfo(title, dateOf(title)),
                                          textDocument("Text of " + title).get()));
        if (change == QLatin1String("move, other has one"))
            QVERIFY(m_format->addSnapshot(m_project, 6,
                                          FOLSnapshotInfo(QStringLiteral("Other"), dateOf("New")),
                                          textDocument("Text of Other").get()));
        // The file is closed at the end of this block, which puts its bytes on disk before the
        // fork.
        if (keptList) {
            QFile kept(keptFile);
            QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("<Snapshots Version=\"1.0\"><Snap") > 0);
        }
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child has its own copy of this counter, so the parent's disk calls below are not
            // limited.
            diskcalls::callsLeft = point;
            FOLProjectFolderFormat format;
            // _exit() keeps the child from returning into the test runner, and from running exit
            // handlers or writing out the output buffers it got from the parent.
            _exit(run(format) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // A crash ends the child by a signal and fails here; it must not be taken for the planned
        // stop.
        QVERIFY(WIFEXITED(status));
        // Ended is the status of a child stopped at its limit. With any other the change ran to
        // its end, and it must then be 0, as 1 means that the format reported a failure.
        finished = WEXITSTATUS(status) != diskcalls::Ended;
        if (finished)
            QCOMPARE(WEXITSTATUS(status), 0);

        const QString at = QStringLiteral("ended before call %1").arg(point);
        // A new object, as after a restart of the program: it knows nothing but what is on disk.
        FOLProjectFolderFormat format;
        QList<FOLSnapshotInfo> list;
        QVERIFY2(format.snapshotList(m_project, 5, list), qPrintable(at));
        QStringList listed;
        for (const FOLSnapshotInfo &snapshot : qAsConst(list)) {
            // Retitling leaves the text as it is, so "Retitled" still holds "Text of Two". The
            // date leads back to the title the text was made from; for snapshots that are not
            // changed, their own title serves.
            const QString title = snapshot.date() == changed.date() ? changed.title() : snapshot.title();
            QTextDocument shown;
            QVERIFY2(format.readSnapshot(m_project, 5, snapshot, &shown),
                     qPrintable(at + ": no whole file for " + snapshot.title()));
            QCOMPARE(shown.toPlainText(), "Text of " + title);
            listed << snapshot.title();
        }
        // A change that stopped half-way never shows the snapshots as lost
        // by the writer: none is missing its file, nor the list its
        // snapshots, and the list kept aside stays while the item does.
        QVERIFY2(format.snapshotListDamage().fileName.isEmpty(),
                 qPrintable(at + ": " + format.snapshotListDamage().problem));
        // Deleting the item may take the kept list with it at any step, so that case is left out.
        if (keptList && !deleting)
            QVERIFY2(QFileInfo::exists(keptFile), qPrintable(at + ": the kept list is gone"));
        // What moved is in one of the two items at every moment, whole, and
        // the other item's list reads too.
        if (moving) {
            QList<FOLSnapshotInfo> other;
            QVERIFY2(format.snapshotList(m_project, 6, other), qPrintable(at + ": " + format.lastError()));
            QVERIFY2(format.snapshotListDamage().fileName.isEmpty(),
                     qPrintable(at + ": " + format.snapshotListDamage().problem));
            QStringList titles;
            for (const FOLSnapshotInfo &snapshot : qAsConst(other)) {
                QTextDocument shown;
                QVERIFY2(format.readSnapshot(m_project, 6, snapshot, &shown),
                         qPrintable(at + ": no whole file for " + snapshot.title()));
                QCOMPARE(shown.toPlainText(), "Text of " + snapshot.title());
                titles << snapshot.title();
            }
            // Stopped half-way, the snapshot may be in both items but never in neither: either
            // item 6 lists it, or item 5 still has as many as before.
            QVERIFY2(titles.contains(changed.title()) || list.size() == before.size(),
                     qPrintable(at + ": lost " + changed.title()));
            if (finished)
                QVERIFY2(titles.contains(changed.title()), qPrintable(at + ": not moved"));
        }
        // Works out what item 5 must still list at whatever point the change stopped. The last
        // title is left out unless one is being added, as it may have been removed, moved or
        // renamed; deleting the item guarantees none.
        QStringList kept = before;
        if (deleting)
            kept.clear();
        else if (change != "add")
            kept.removeLast();
        for (const QString &title : qAsConst(kept))
            QVERIFY2(listed.contains(title), qPrintable(at + ": lost " + title));
        // The full list once the change is through. For One and Two that is One, Two, New after
        // adding, One, Retitled after retitling, and One after removing or moving.
        QStringList whenDone = kept;
        if (change == "add")
            whenDone << "New";
        else if (change == "retitle")
            whenDone << "Retitled";
        // A stopped change shows either the old list or the new one and nothing in between; a
        // finished one shows the new list only.
        if (finished)
            QCOMPARE(listed, whenDone);
        else
            QVERIFY2(listed == whenDone || listed == before, qPrintable(at + ": " + listed.join(", ")));
        // The folder has to go even where a damaged list was kept in it, unlike when the last
        // snapshot is removed.
        if (deleting && finished)
            QVERIFY2(!QFileInfo::exists(folder(5)), qPrintable(at));
    }
}

// Names reach the disk in any order unless a folder is synced between
// them: a snapshot's file and its name are made durable before the index
// that lists it takes its place, and the index that no longer lists a
// snapshot before its file goes.
void tst_Snapshots::theIndexListsOnlyDurableFiles()
{
    const auto text = textDocument(QStringLiteral("Text"));
    const FOLSnapshotInfo first(QStringLiteral("First"), utc(QStringLiteral("2024-03-01T10:00:00Z")));
    const FOLSnapshotInfo second(QStringLiteral("Second"), first.date().addSecs(1));
    // The first snapshot is added before logging starts, so the item's folder and index exist and
    // the log covers just the second one.
    QVERIFY(m_format->addSnapshot(m_project, 5, first, text.get()));
    const QString index = file(5, QStringLiteral("index.xml"));
    const QString snapshot = file(5, QStringLiteral("2024-03-01-10-00-01+0000.rtf"));

    diskcalls::log.clear();
    // Logging is on for this one call only, so that no other disk access gets into the comparison.
    diskcalls::logging = true;
    const bool added = m_format->addSnapshot(m_project, 5, second, text.get());
    diskcalls::logging = false;
    QVERIFY(added);
    const QStringList adding = diskcalls::log;
    // Finds the last call that ends in the given text, or gives -1. Matching the end is enough for
    // a rename, whose target comes after the arrow; the name it had before does not matter.
    const auto lastIndex = [](const QStringList &calls, const QString &ending) {
        for (int i = calls.size() - 1; i >= 0; --i) {
            if (calls.at(i).endsWith(ending))
                return i;
        }
        return -1;
    };
    const int fileInPlace = lastIndex(adding, " -> " + snapshot);
    const int indexInPlace = lastIndex(adding, " -> " + index);
    // The -1 for a call not found is ruled out first, so that a missing rename cannot pass for an
    // early one.
    QVERIFY2(fileInPlace >= 0 && indexInPlace > fileInPlace, qPrintable(adding.join('\n')));
    // The stretch from the renaming of the file up to that of the index. The folder must be synced
    // within it: a sync before or after would leave the two names free to reach the disk in either
    // order.
    QVERIFY2(adding.mid(fileInPlace, indexInPlace - fileInPlace).contains("fsync " + folder(5)),
             qPrintable(adding.join('\n')));

    diskcalls::log.clear();
    diskcalls::logging = true;
    const bool removed = m_format->removeSnapshot(m_project, 5, second);
    diskcalls::logging = false;
    QVERIFY(removed);
    const QStringList removing = diskcalls::log;
    const int indexRenewed = lastIndex(removing, " -> " + index);
    // Here the whole entry must match. Without such a call the result is -1, which fails the
    // comparison below.
    const int fileRemoved = removing.indexOf("unlink " + snapshot);
    QVERIFY2(indexRenewed >= 0 && fileRemoved > indexRenewed, qPrintable(removing.join('\n')));
    // The same in reverse: the folder is synced between the new index and the removal, or a crash
    // could leave the old index naming a file that is gone.
    QVERIFY2(removing.mid(indexRenewed, fileRemoved - indexRenewed).contains("fsync " + folder(5)),
             qPrintable(removing.join('\n')));
}

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(tst_Snapshots)

#include "tst_snapshots.moc"
