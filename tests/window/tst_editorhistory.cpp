/*
 * Fills an EditorHistory from short strings, steps through it or takes items out of the model, and
 * compares a printed form of the result. fill() turns names into persistent indexes of m_model and
 * records them; describe() goes the other way and marks the current place, so one comparison
 * covers order, content and position. The histories are local to the tests, while the model is
 * shared and built anew by init(). Names have to be recorded before their items are removed, since
 * fill() looks them up in the model.
 */
#include "editorhistory.h"

#include <QStandardItemModel>
#include <QTest>

// The history of an editor pane on its own: recording, its limit, stepping
// and the cleaning after items left the project.
class tst_EditorHistory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void recordingDiscardsTheWayForward();
    void theOldestGoBeyondTheLimit();
    void steppingStopsAtTheEnds();
    void cleaning_data();
    void cleaning();

private:
    // Places written as item names: "A", "AB" (two items); "A:2" with a mode.
    void fill(EditorHistory &history, const QString &places);
    QString describe(const EditorHistory &history) const;

    QStandardItemModel m_model;
};

// Qt Test calls this before each test function and each data row, so the items that cleaning()
// removes are back for the next one.
void tst_EditorHistory::init()
{
    m_model.clear();
    for (const char *name : {"A", "B", "C", "D", "E"})
        m_model.appendRow(new QStandardItem(QLatin1String(name)));
}

void tst_EditorHistory::fill(EditorHistory &history, const QString &places)
{
    for (const QString &place : places.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        HistoryEntry entry;
        const QStringList parts = place.split(QLatin1Char(':'));
        for (const QChar name : parts.first()) {
            // The name must be in the model, as first() needs a non-empty result.
            const QList<QStandardItem *> found = m_model.findItems(QString(name));
            entry.items << QPersistentModelIndex(found.first()->index());
        }
        // Without a colon there is no second part: value(1) gives an empty string and toInt() 0.
        // So "A" has mode 0 and "A:2" mode 2.
        entry.viewMode = parts.value(1).toInt();
        history.record(entry);
    }
}

// "A B [C]": the places in order, the current one in brackets.
QString tst_EditorHistory::describe(const EditorHistory &history) const
{
    QStringList places;
    for (int i = 0; i < history.count(); ++i) {
        QString place;
        // The index of a removed item is invalid and adds no text, but its place still shows: "A
        // B" with both items gone and no cleaning would give " []", not an empty string.
        for (const QPersistentModelIndex &item : history.at(i).items)
            place += item.data().toString();
        places << (i == history.position() ? QStringLiteral("[%1]").arg(place) : place);
    }
    return places.join(QLatin1Char(' '));
}

void tst_EditorHistory::recordingDiscardsTheWayForward()
{
    EditorHistory history;
    QCOMPARE(history.position(), -1);
    QVERIFY(!history.current());
    fill(history, QStringLiteral("A B C"));
    QVERIFY(history.previous());
    QVERIFY(history.previous());
    QCOMPARE(describe(history), QStringLiteral("[A] B C"));
    // Recorded while A is current, so B and C are dropped.
    fill(history, QStringLiteral("D"));
    QCOMPARE(describe(history), QStringLiteral("A [D]"));
    QVERIFY(!history.canGoForward());
    QVERIFY(history.canGoBack());
}

void tst_EditorHistory::theOldestGoBeyondTheLimit()
{
    EditorHistory history;
    // Starts with B and ends, at index 199, with A. The alternation makes the loss of one place
    // visible: the first then changes from B to A.
    for (int i = 0; i < EditorHistory::Limit; ++i)
        fill(history, i % 2 ? QStringLiteral("A") : QStringLiteral("B"));
    QCOMPARE(history.count(), 200);
    QCOMPARE(history.at(0).items.first().data().toString(), QStringLiteral("B"));
    // Place 201 pushes out the oldest; the position stays on the last index, 199.
    fill(history, QStringLiteral("C"));
    QCOMPARE(history.count(), 200);
    QCOMPARE(history.position(), 199);
    QCOMPARE(history.at(0).items.first().data().toString(), QStringLiteral("A"));
    QCOMPARE(history.current()->items.first().data().toString(), QStringLiteral("C"));
}

void tst_EditorHistory::steppingStopsAtTheEnds()
{
    EditorHistory history;
    QVERIFY(!history.next());
    QVERIFY(!history.previous());
    QCOMPARE(history.position(), -1);
    history.setCurrentMode(3); // nothing to change
    QVERIFY(history.isEmpty());

    fill(history, QStringLiteral("A:2 B"));
    // At the last place next() still gives a true result but does not move, unlike on the empty
    // history above.
    QVERIFY(history.next());
    QCOMPARE(history.position(), 1);
    QVERIFY(history.previous());
    QVERIFY(history.previous());
    QCOMPARE(history.position(), 0);
    QCOMPARE(history.current()->viewMode, 2);
    // Changes the mode of A alone; B keeps the 0 it was recorded with.
    history.setCurrentMode(3);
    QCOMPARE(history.at(0).viewMode, 3);
    QCOMPARE(history.at(1).viewMode, 0);
}

void tst_EditorHistory::cleaning_data()
{
    QTest::addColumn<QString>("places");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the current place's only item goes: the one before") << "A B C" << 2 << "C"
                                                                        << "A [B]";
    QTest::newRow("the first place goes while current: the one after") << "A B C" << 0 << "A"
                                                                       << "[B] C";
    QTest::newRow("a place before the current one goes") << "A B C" << 2 << "A"
                                                         << "B [C]";
    QTest::newRow("a place after the current one goes") << "A B C" << 0 << "B"
                                                        << "[A] C";
    // Without B the two A's touch and are merged, so the position goes from 2 to 0.
    QTest::newRow("neighbours that become equal are one") << "A B A" << 2 << "B"
                                                          << "[A]";
    QTest::newRow("a place keeps its remaining items") << "AB C" << 0 << "B"
                                                       << "[A] C";
    // Shrinks to "A A C" and then to "A C"; the position follows C from 2 to 1.
    QTest::newRow("places that become equal only by shrinking") << "AB A C" << 2 << "B"
                                                                << "A [C]";
    QTest::newRow("equal places apart stay apart") << "A B A" << 0 << "C"
                                                   << "[A] B A";
    QTest::newRow("every item goes") << "A B" << 1 << "AB"
                                     << "";
}

void tst_EditorHistory::cleaning()
{
    QFETCH(QString, places);
    QFETCH(int, position);
    QFETCH(QString, removed);
    QFETCH(QString, expected);

    EditorHistory history;
    fill(history, places);
    // fill() leaves the last place current, so the way is back. The wanted position must not be
    // negative: previous() stops at 0 and the loop would not end.
    while (history.position() > position)
        history.previous();
    // The row is looked up for each name because a removal moves the rows below: with "AB", B is
    // in row 0 once A is gone.
    for (const QChar name : removed)
        m_model.removeRow(m_model.findItems(QString(name)).first()->row());
    // The removals made stored indexes invalid; nothing here connects the history to the model, so
    // it has to be told to clean.
    history.clean();
    QCOMPARE(describe(history), expected);
    QCOMPARE(history.position() == -1, history.isEmpty());
}

QTEST_MAIN(tst_EditorHistory)
#include "tst_editorhistory.moc"
