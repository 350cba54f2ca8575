// The snapshots of an item in the inspector's pane and in the Snapshots window:
// the list, the preview, renaming, rolling back, deleting, and what happens when
// the item or a snapshot file goes away. The project lives in a temporary folder,
// so the snapshots are real files.
#include "cardviewsproject.h"
#include "folinspectorsnapshots.h"
#include "folitemdialogs.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folreadnotice.h"
#include "folsnapshotinfo.h"
#include "folsnapshotsdialog.h"
#include "folsnapshottable.h"
#include "folsnapshottitledialog.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextList>
#include <QTimer>

#include <functional>

class tst_SnapshotTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsTheItemsSnapshots_data();
    void listsTheItemsSnapshots();
    void previewShowsTheSelectedSnapshot();
    void previewSetsNotesApart_data();
    void previewSetsNotesApart();
    void renaming_data();
    void renaming();
    void renamingInTheCellEditor();
    void rollingBack_data();
    void rollingBack();
    void rollingBackNeverLosesTheTextUnasked_data();
    void rollingBackNeverLosesTheTextUnasked();
    void deleting_data();
    void deleting();
    void aRemovedItemIsNoLongerFollowed();
    void deletionsShowInEveryList();
    void damagedSnapshotsShowWhatCouldBeReadAndAreTold();
    void aSnapshotNoticeIsTitledByWhatHappened_data();
    void aSnapshotNoticeIsTitledByWhatHappened();
    void aDamagedSnapshotIsMarkedAsLongAsItIsChosen_data();
    void aDamagedSnapshotIsMarkedAsLongAsItIsChosen();
    void aListReadInPartIsMarkedWhileItsItemIsChosen_data();
    void aListReadInPartIsMarkedWhileItsItemIsChosen();
    void failuresNameTheirStep();
    void dialogs();
    void itemCommandAsksATitle_data();
    void itemCommandAsksATitle();
    void itemCommandShowsTheSnapshotsWindow();

private:
    // Hands the next modal dialog, once it runs, to the function (which closes it).
    void answerNextDialog(const std::function<void(QDialog *)> &answer);
    QModelIndex at(int ID) const { return m_project->at(ID); }
    FOLProjectModel *model() const { return m_project->model(); }
    void setText(int ID, const QString &text);
    QString text(int ID) { return model()->plainText(at(ID)); }
    // A snapshot of the text, taken at the date.
    void addSnapshot(int ID, const QString &text, const QString &title, const QDateTime &date);
    QStringList rows(int column) const;
    void selectRow(const QString &title);
    QString snapshotFile(int ID, const FOLSnapshotInfo &snapshot) const;

    std::unique_ptr<CardViewsProject> m_project;
    std::unique_ptr<FOLInspectorSnapshots> m_pane;
    FOLSnapshotTable *m_table = nullptr;
    // The boxes the table showed, and the answer given to each.
    QStringList m_boxes;
    QStringList m_titles; // of the same boxes
    QMessageBox::StandardButton m_answer = QMessageBox::Cancel;
};

const QDateTime FirstDate(QDate(2024, 1, 2), QTime(9, 0), Qt::UTC);
const QDateTime SecondDate(QDate(2024, 3, 4), QTime(18, 30), Qt::UTC);

void tst_SnapshotTable::init()
{
    m_project = std::make_unique<CardViewsProject>();
    addSnapshot(11, QStringLiteral("The first version."), QStringLiteral("First draft"), FirstDate);
    addSnapshot(11, QStringLiteral("The second version."), QString(), SecondDate);
    setText(11, QStringLiteral("The text as it is now."));

    m_pane = std::make_unique<FOLInspectorSnapshots>();
    m_table = m_pane->table();
    m_pane->setIndex(at(11));

    m_boxes.clear();
    m_titles.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text() + QLatin1Char('|') + box->informativeText();
        m_titles << box->windowTitle();
        return box->icon() == QMessageBox::Question ? m_answer : QMessageBox::Ok;
    });
}

void tst_SnapshotTable::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    m_pane.reset();
    m_project.reset();
}

void tst_SnapshotTable::setText(int ID, const QString &text)
{
    FOLTextDocument *document = model()->textDocument(at(ID));
    QVERIFY(document);
    document->setPlainText(text);
    model()->releaseDocument(document);
}

void tst_SnapshotTable::addSnapshot(int ID, const QString &text, const QString &title, const QDateTime &date)
{
    setText(ID, text);
    QVERIFY(model()->addSnapshot(at(ID), FOLSnapshotInfo(title, date)));
}

QStringList tst_SnapshotTable::rows(int column) const
{
    QStringList list;
    const QAbstractItemModel *items = m_table->model();
    for (int row = 0; items && row < items->rowCount(); ++row)
        list << items->index(row, column).data(Qt::DisplayRole).toString();
    return list;
}

void tst_SnapshotTable::selectRow(const QString &title)
{
    const int row = rows(1).indexOf(title);
    QVERIFY2(row >= 0, qPrintable(title));
    m_table->setCurrentIndex(m_table->model()->index(row, 1));
}

QString tst_SnapshotTable::snapshotFile(int ID, const FOLSnapshotInfo &snapshot) const
{
    return m_project->folder() +
           QStringLiteral("/Novel.folia/Snapshots/%1.snapshots/%2.rtf")
               .arg(ID)
               .arg(snapshot.date().toUTC().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) + "+0000");
}

void tst_SnapshotTable::listsTheItemsSnapshots_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("canAdd");

    QTest::newRow("a text with snapshots") << 11 << QStringList({"First draft", "Untitled Snapshot"}) << true;
    QTest::newRow("a text without any") << 12 << QStringList() << true;
    QTest::newRow("a folder") << 10 << QStringList() << true;
    QTest::newRow("an image has none") << 20 << QStringList() << false;
}

void tst_SnapshotTable::listsTheItemsSnapshots()
{
    QFETCH(int, item);
    QFETCH(QStringList, titles);
    QFETCH(bool, canAdd);

    m_pane->setIndex(at(item));
    QStandardItemModel *items = m_table->itemModel();
    QCOMPARE(items->columnCount(), 2);
    QCOMPARE(items->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
    QCOMPARE(items->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Title"));
    QCOMPARE(rows(1), titles);
    QVERIFY(m_pane->preview()->toPlainText().isEmpty());
    if (!titles.isEmpty()) {
        QCOMPARE(items->index(0, 0).data(Qt::EditRole).toDateTime(), FirstDate);
        QCOMPARE(items->index(0, 0).data(Qt::UserRole).value<FOLSnapshotInfo>().title(),
                 QStringLiteral("First draft"));
    }

    // Add takes an untitled snapshot of the text as it is now.
    m_table->takeSnapshotAction()->trigger();
    QCOMPARE(rows(1).size(), titles.size() + int(canAdd));
    if (canAdd) {
        QCOMPARE(rows(1).last(), QStringLiteral("Untitled Snapshot"));
        const auto added = model()->snapshots(at(item)).last();
        QVERIFY(qAbs(added.date().secsTo(QDateTime::currentDateTime())) < 60);
    }
}

void tst_SnapshotTable::previewShowsTheSelectedSnapshot()
{
    QTextBrowser *preview = m_pane->preview();
    selectRow(QStringLiteral("Untitled Snapshot"));
    QCOMPARE(preview->toPlainText(), QStringLiteral("The second version."));
    selectRow(QStringLiteral("First draft"));
    QCOMPARE(preview->toPlainText(), QStringLiteral("The first version."));

    // Links show as plain text.
    FOLTextDocument *document = model()->textDocument(at(12));
    document->setHtml(QStringLiteral("See <a href=\"https://example.org/map\">the map</a> first."));
    model()->releaseDocument(document);
    QVERIFY(model()->addSnapshot(at(12), FOLSnapshotInfo(QStringLiteral("Linked"), FirstDate)));
    m_pane->setIndex(at(12));
    selectRow(QStringLiteral("Linked"));
    QCOMPARE(preview->toPlainText(), QStringLiteral("See the map first."));
    for (QTextBlock block = preview->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().isAnchor());

    // A snapshot of an empty text is an empty snapshot, with no word over it.
    setText(13, QString());
    QVERIFY(model()->addSnapshot(at(13), FOLSnapshotInfo(QStringLiteral("Blank"), FirstDate)));
    m_pane->setIndex(at(13));
    selectRow(QStringLiteral("Blank"));
    QVERIFY(preview->toPlainText().isEmpty());
    QVERIFY(!m_table->previewNotice()->isVisibleTo(m_pane.get()));

    // A snapshot whose file went missing shows nothing rather than the last
    // one, and says so.
    m_pane->setIndex(at(11));
    selectRow(QStringLiteral("First draft"));
    QVERIFY(QFile::remove(snapshotFile(11, FOLSnapshotInfo(QString(), SecondDate))));
    selectRow(QStringLiteral("Untitled Snapshot"));
    QVERIFY(preview->toPlainText().isEmpty());
    QVERIFY(m_table->previewNotice()->isVisibleTo(m_pane.get()));
    QVERIFY2(m_table->previewNotice()->text().contains(QStringLiteral("is missing")),
             qPrintable(m_table->previewNotice()->text()));
    // Nothing chosen, nothing said.
    m_pane->setIndex(at(13));
    QVERIFY(!m_table->previewNotice()->isVisibleTo(m_pane.get()));
}

void tst_SnapshotTable::previewSetsNotesApart_data()
{
    // The text in a small markup: [f:...] is a footnote, [c:...] a comment.
    QTest::addColumn<QString>("marked");
    QTest::addColumn<bool>("endsInList");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a footnote in a sentence")
        << "Check the harbour[f:Port records, box 4.] before the spring." << false
        << "Check the harbour1 before the spring.\n\n1. Port records, box 4.";
    QTest::newRow("a comment in a sentence")
        << "The harbour[c:a comment] records." << false << "The harbour1 records.\n\n1. a comment";
    QTest::newRow("both, numbered in text order") << "Ibid[c:too early?] the wall[f:Ibid.] fell." << false
                                                  << "Ibid1 the wall2 fell.\n\n1. too early?\n2. Ibid.";
    QTest::newRow("a note that ends the text")
        << "It was 1821.[f:1821]" << false << "It was 1821.1\n\n1. 1821";
    QTest::newRow("a note in a list item") << "Weather[f:Smyth 2019]" << true << "Weather1\n\n1. Smyth 2019";
    QTest::newRow("no notes") << "Plain words." << false << "Plain words.";
}

void tst_SnapshotTable::previewSetsNotesApart()
{
    QFETCH(QString, marked);
    QFETCH(bool, endsInList);
    QFETCH(QString, shown);

    FOLTextDocument *document = model()->textDocument(at(12));
    QVERIFY(document);
    document->clear();
    QTextCursor cursor(document);
    if (endsInList)
        cursor.createList(QTextListFormat::ListDecimal);
    static const QRegularExpression note(QStringLiteral("\\[([fc]):([^\\]]*)\\]"));
    int done = 0;
    for (auto match = note.globalMatch(marked); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        cursor.insertText(marked.mid(done, next.capturedStart() - done), QTextCharFormat());
        QTextCharFormat format;
        format.setProperty(next.captured(1) == QLatin1String("f") ? FootnoteProperty : AnnotationProperty,
                           true);
        cursor.insertText(next.captured(2), format);
        done = next.capturedEnd();
    }
    cursor.insertText(marked.mid(done), QTextCharFormat());
    model()->releaseDocument(document);
    QVERIFY(model()->addSnapshot(at(12), FOLSnapshotInfo(QStringLiteral("Noted"), FirstDate)));
    m_pane->setIndex(at(12));
    selectRow(QStringLiteral("Noted"));

    // Each note stands in a paragraph of its own after the text, outside the
    // list the text ends in; its number stays in the sentence.
    QTextBrowser *preview = m_pane->preview();
    QCOMPARE(preview->toPlainText(), shown);
    const QStringList paragraphs = shown.split(QLatin1Char('\n'));
    QTextBlock block = preview->document()->begin();
    for (int i = 0; i < paragraphs.size(); ++i, block = block.next()) {
        QVERIFY(block.isValid());
        QCOMPARE(bool(block.textList()), endsInList && i == 0);
        // Copied from the preview, nothing is a note again.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QVERIFY(!it.fragment().charFormat().hasProperty(FootnoteProperty));
            QVERIFY(!it.fragment().charFormat().hasProperty(AnnotationProperty));
        }
    }
}

void tst_SnapshotTable::renaming_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("an untitled snapshot gets a title")
        << 1 << 1 << "Harbour scene" << QStringList({"First draft", "Harbour scene"})
        << QStringList({"First draft", "Harbour scene"});
    QTest::newRow("a cleared title is stored empty")
        << 0 << 1 << "" << QStringList({"", ""}) << QStringList({"Untitled Snapshot", "Untitled Snapshot"});
    QTest::newRow("leaving the shown title stores nothing")
        << 1 << 1 << "Untitled Snapshot" << QStringList({"First draft", ""})
        << QStringList({"First draft", "Untitled Snapshot"});
    QTest::newRow("a date edit is not stored")
        << 0 << 0 << "2020-01-01T00:00:00" << QStringList({"First draft", ""})
        << QStringList({"First draft", "Untitled Snapshot"});
}

void tst_SnapshotTable::renaming()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);

    QSignalSpy changes(model(), &FOLProjectModel::snapshotsChanged);
    QStandardItemModel *items = m_table->itemModel();
    if (column == 0)
        items->setData(items->index(row, 0), QDateTime::fromString(typed, Qt::ISODate));
    else
        items->setData(items->index(row, 1), typed);

    QStringList titles;
    for (const FOLSnapshotInfo &snapshot : model()->snapshots(at(11)))
        titles << snapshot.title();
    QCOMPARE(titles, stored);
    QCOMPARE(changes.count(), stored == QStringList({"First draft", ""}) ? 0 : 1);
    if (column == 0)
        m_pane->setIndex(at(11));
    QTRY_COMPARE(rows(1), shown);
    QCOMPARE(m_table->itemModel()->index(0, 0).data(Qt::EditRole).toDateTime(), FirstDate);
}

void tst_SnapshotTable::renamingInTheCellEditor()
{
    // The stored title makes the model rebuild the rows while the cell editor
    // still hands its text over: nothing may point at the rows it replaces.
    m_pane->resize(400, 300);
    m_pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
    const QModelIndex cell = m_table->model()->index(1, 1);
    m_table->setCurrentIndex(cell);
    m_table->edit(cell);
    auto *editor = m_table->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Storm"));
    QTest::keyClick(editor, Qt::Key_Return);

    // The delegate hands the text over once the event loop comes back.
    QTRY_COMPARE(model()->snapshots(at(11)).at(1).title(), QStringLiteral("Storm"));
    QTRY_COMPARE(rows(1), QStringList({"First draft", "Storm"}));
    // The renamed snapshot stays the chosen one.
    QCOMPARE(m_table->currentIndex().row(), 1);
    QCOMPARE(m_pane->preview()->toPlainText(), QStringLiteral("The second version."));
}

void tst_SnapshotTable::rollingBack_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("yes keeps the current text as a snapshot first")
        << int(QMessageBox::Yes) << "The first version."
        << QStringList({"First draft", "Untitled Snapshot", "Untitled Snapshot"});
    QTest::newRow("no replaces the text")
        << int(QMessageBox::No) << "The first version." << QStringList({"First draft", "Untitled Snapshot"});
    QTest::newRow("cancel changes nothing") << int(QMessageBox::Cancel) << "The text as it is now."
                                            << QStringList({"First draft", "Untitled Snapshot"});
}

void tst_SnapshotTable::rollingBack()
{
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(QStringList, titles);

    m_answer = QMessageBox::StandardButton(answer);
    selectRow(QStringLiteral("First draft"));
    m_table->rollBackAction()->trigger();

    QCOMPARE(m_boxes,
             QStringList({"Take Snapshot Before Rolling Back?|Rolling back to a different version of "
                          "the document 'Scene A' will cause the current document to be lost. Would "
                          "you like to take a snapshot of the current version before rolling back?"}));
    QCOMPARE(this->text(11), text);
    QCOMPARE(rows(1), titles);
    if (answer == QMessageBox::Yes) {
        QTextDocument kept;
        QVERIFY(model()->loadSnapshot(at(11), model()->snapshots(at(11)).last(), &kept));
        QCOMPARE(kept.toPlainText(), QStringLiteral("The text as it is now."));
    }
    QCOMPARE(model()->snapshotDate(at(11)), answer == QMessageBox::Cancel ? QDateTime() : FirstDate);
}

void tst_SnapshotTable::rollingBackNeverLosesTheTextUnasked_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("answer");

    QTest::newRow("the snapshot of the current text cannot be taken") << "taking" << int(QMessageBox::Yes);
    // A snapshot that cannot be read is refused before anything is asked or
    // taken, whatever the writer would have answered.
    for (const char *damage : {"gone", "cut short", "a picture"}) {
        for (const int answer : {int(QMessageBox::Yes), int(QMessageBox::No)})
            QTest::addRow("the chosen snapshot is %s, %s asked", damage,
                          answer == QMessageBox::Yes ? "a snapshot first" : "no snapshot")
                << damage << answer;
    }
    QTest::newRow("the text cannot be read") << "unreadable text" << int(QMessageBox::Yes);
    // Typed into, a text read only in part is still that fragment: kept as
    // a snapshot, it would stand in the list as a whole version.
    QTest::newRow("the text was read only in part, then edited")
        << "text read in part" << int(QMessageBox::Yes);
    QTest::newRow("the text was read only in part, as it was read")
        << "text read in part, unedited" << int(QMessageBox::Yes);
}

void tst_SnapshotTable::rollingBackNeverLosesTheTextUnasked()
{
    QFETCH(QString, failure);
    QFETCH(int, answer);

    const QString chosen = snapshotFile(11, FOLSnapshotInfo(QString(), FirstDate));
    if (failure == QLatin1String("taking")) {
        // One snapshot a second: with every second of the next half minute
        // taken, no snapshot can be taken now.
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = 0; second < 30; ++second)
            QVERIFY(model()->addSnapshot(at(11),
                                         FOLSnapshotInfo(QStringLiteral("Blocker"), now.addSecs(second))));
        setText(11, QStringLiteral("The text as it is now."));
    } else if (failure == QLatin1String("gone")) {
        QVERIFY(QFile::remove(chosen));
    } else if (failure == QLatin1String("cut short") || failure == QLatin1String("a picture")) {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        const QByteArray damaged = failure == QLatin1String("cut short")
                                       ? whole.left(whole.indexOf("version."))
                                       : QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(damaged), qint64(damaged.size()));
    } else if (failure.startsWith(QLatin1String("text read in part"))) {
        // As the folder format marks a text whose file ends before its text does.
        FOLTextDocument *document = model()->textDocument(at(11));
        FOLProjectFolderFormat::setPartialRead(document,
                                               {QStringLiteral("/novel/Files/Docs/11.rtf"),
                                                QStringLiteral("/novel/Files/Docs/11.rtf.damaged"),
                                                QStringLiteral("the file ends before its text does.")});
        document->setPlainText(QStringLiteral("The text as it is now."));
        document->setModified(failure == QLatin1String("text read in part"));
        model()->releaseDocument(document);
    } else {
        // As the folder format marks a text whose file this account may not read.
        FOLTextDocument *document = model()->textDocument(at(11));
        FOLProjectFolderFormat::markDocumentUnreadable(document);
        FOLProjectFolderFormat::setPartialRead(
            document, {QStringLiteral("/novel/Files/Docs/11.rtf"), QString(),
                       QStringLiteral("the file could not be opened (Permission denied)")});
        model()->releaseDocument(document);
    }
    const int count = model()->snapshots(at(11)).size();
    m_answer = QMessageBox::StandardButton(answer);
    selectRow(QStringLiteral("First draft"));
    m_table->rollBackAction()->trigger();

    QCOMPARE(text(11), QStringLiteral("The text as it is now."));
    QCOMPARE(model()->snapshots(at(11)).size(), count);
    QVERIFY(!model()->snapshotDate(at(11)).isValid());
    // The writer hears that nothing was rolled back, and why, in one box;
    // keeping the current text is asked only of a roll back that can be
    // done.
    const QString asked = QStringLiteral("Take Snapshot Before Rolling Back?");
    const QStringList questions = m_boxes.filter(asked);
    QCOMPARE(
        questions.size(),
        failure == QLatin1String("taking") || failure.startsWith(QLatin1String("text read in part")) ? 1 : 0);
    // The question itself says that Yes cannot keep a text read in part, and
    // what No keeps: the copy of the file as it was read, never the edits.
    if (failure.startsWith(QLatin1String("text read in part"))) {
        const QString question = questions.first();
        QVERIFY2(question.contains(QLatin1String("No snapshot can be taken of the current text of 'Scene A': "
                                                 "it was read only in part from its file "
                                                 "/novel/Files/Docs/11.rtf.")) &&
                     question.contains(QLatin1String("Answered No, it is rolled back without one")) &&
                     question.contains(QLatin1String("/novel/Files/Docs/11.rtf.damaged")) &&
                     question.contains(QLatin1String("without the changes made")) ==
                         (failure == QLatin1String("text read in part")),
                 qPrintable(question));
        QCOMPARE(question.count(QLatin1String("No snapshot can be taken")), 1);
    } else {
        for (const QString &question : questions)
            QVERIFY2(!question.contains(QLatin1String("No snapshot can be taken")), qPrintable(question));
    }
    const QStringList failures = m_boxes.filter(QRegularExpression(QStringLiteral("^Could Not ")));
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains(QStringLiteral("Scene A")), qPrintable(failures.first()));
    if (failure == QLatin1String("unreadable text")) {
        QVERIFY2(failures.first().startsWith(QLatin1String("Could Not Roll Back.")) &&
                     failures.first().contains(QLatin1String("/novel/Files/Docs/11.rtf")) &&
                     !failures.first().contains(QLatin1String("snapshot could not be read")),
                 qPrintable(failures.first()));
    } else if (failure.startsWith(QLatin1String("text read in part"))) {
        // Why, with what was read and the copy kept of the file.
        QVERIFY2(failures.first().startsWith(QLatin1String("Could Not Take Snapshot.")) &&
                     failures.first().contains(QLatin1String("read only in part")) &&
                     failures.first().contains(QLatin1String("/novel/Files/Docs/11.rtf.damaged")) &&
                     failures.first().contains(QLatin1String("not rolled back")),
                 qPrintable(failures.first()));
    } else if (failure != QLatin1String("taking")) {
        // The snapshot and its file are named, with what is wrong with it.
        QVERIFY2(
            failures.first().startsWith(QLatin1String("Could Not Roll Back.")) &&
                failures.first().contains(chosen) &&
                failures.first().contains(failure == QLatin1String("gone") ? "missing" : "could not be read"),
            qPrintable(failures.first()));
    }
}

void tst_SnapshotTable::deleting_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("preview");

    QTest::newRow("one of two: the first row is chosen")
        << "Untitled Snapshot" << QStringList({"First draft"}) << "The first version.";
    QTest::newRow("the last one: nothing is chosen") << "" << QStringList() << "";
}

void tst_SnapshotTable::deleting()
{
    QFETCH(QString, deleted);
    QFETCH(QStringList, left);
    QFETCH(QString, preview);

    if (deleted.isEmpty()) {
        selectRow(QStringLiteral("First draft"));
        m_pane->table()->deleteAction()->trigger();
        deleted = QStringLiteral("Untitled Snapshot");
    }
    selectRow(deleted);
    m_table->deleteAction()->trigger();

    QCOMPARE(rows(1), left);
    QCOMPARE(model()->snapshots(at(11)).size(), left.size());
    QCOMPARE(m_table->currentIndex().row(), left.isEmpty() ? -1 : 0);
    QCOMPARE(m_pane->preview()->toPlainText(), preview);
    QVERIFY(m_boxes.isEmpty());

    // Without a chosen row there is nothing to delete or roll back.
    m_table->setCurrentIndex(QModelIndex());
    m_table->deleteAction()->trigger();
    m_table->rollBackAction()->trigger();
    QCOMPARE(rows(1), left);
    QVERIFY(m_boxes.isEmpty());
}

void tst_SnapshotTable::aRemovedItemIsNoLongerFollowed()
{
    QVERIFY(model()->moveToTrash({at(11)}));
    m_pane->setIndex(at(11));
    QCOMPARE(rows(1).size(), 2);
    QVERIFY(model()->emptyTrash());

    QVERIFY(!m_table->followedIndex().isValid());
    m_table->takeSnapshotAction()->trigger();
    selectRow(QStringLiteral("First draft"));
    m_table->rollBackAction()->trigger();
    m_table->deleteAction()->trigger();
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_pane->preview()->toPlainText().isEmpty());
}

void tst_SnapshotTable::deletionsShowInEveryList()
{
    // The inspector shows the second snapshot while the Snapshots window
    // deletes it: the inspector lists what is left and previews nothing that
    // is gone. And the other way round.
    selectRow(QStringLiteral("Untitled Snapshot"));
    QCOMPARE(m_pane->preview()->toPlainText(), QStringLiteral("The second version."));
    FOLSnapshotsDialog window;
    window.setIndex(at(11));
    window.table()->setCurrentIndex(window.table()->model()->index(1, 0));
    window.deleteButton()->click();
    QCOMPARE(model()->snapshots(at(11)).size(), 1);
    QCOMPARE(rows(1), QStringList({"First draft"}));
    QVERIFY(m_pane->preview()->toPlainText().isEmpty());
    m_answer = QMessageBox::No;
    m_table->rollBackAction()->trigger();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(text(11), QStringLiteral("The text as it is now."));

    selectRow(QStringLiteral("First draft"));
    m_table->deleteAction()->trigger();
    QCOMPARE(window.table()->model()->rowCount(), 0);
    QVERIFY(window.preview()->toPlainText().isEmpty());
}

namespace {

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Damages a snapshot's file, which holds the text, as named: "cut short"
// before its last word, "cut before its first word", "empty", "a picture",
// "plain text" (the text without its formats), "gone", or else
// "unreadable" to the test's account.
void damageSnapshotFile(const QString &file, const QString &damage, const QByteArray &text)
{
    const QByteArray whole = fileBytes(file);
    QVERIFY2(whole.contains(text), whole.constData());
    if (damage == QLatin1String("cut short")) {
        writeBytes(file, whole.left(whole.indexOf(text.mid(text.lastIndexOf(' ') + 1))));
    } else if (damage == QLatin1String("cut before its first word")) {
        writeBytes(file, whole.left(whole.indexOf(text)));
    } else if (damage == QLatin1String("empty")) {
        writeBytes(file, QByteArray());
    } else if (damage == QLatin1String("a picture")) {
        writeBytes(file, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    } else if (damage == QLatin1String("plain text")) {
        writeBytes(file, text);
    } else if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(file));
    } else {
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        QFile probe(file);
        QVERIFY2(!probe.open(QIODevice::ReadOnly), "the test runs with rights that read any file");
    }
}

// A project at path whose first scene, "Crossing", has two snapshots:
// "Monday" (2024-05-06 08:00 UTC), "The ferry left at dawn.", and "Tuesday"
// a day later, "The tide turned at noon."; its text is "The text as it is
// now.". The scene's identity, -1 when the project could not be made.
int makeCrossing(const QString &path)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
    if (!made)
        return -1;
    const QDateTime monday(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC);
    const QModelIndex first = made->index(0, 0, made->draftFolderIndex());
    made->setTitle(first, QStringLiteral("Crossing"));
    FOLTextDocument *text = made->textDocument(first);
    text->setPlainText(QStringLiteral("The ferry left at dawn."));
    bool ok = made->addSnapshot(first, FOLSnapshotInfo(QStringLiteral("Monday"), monday));
    text->setPlainText(QStringLiteral("The tide turned at noon."));
    ok = made->addSnapshot(first, FOLSnapshotInfo(QStringLiteral("Tuesday"), monday.addDays(1))) && ok;
    text->setPlainText(QStringLiteral("The text as it is now."));
    made->releaseDocument(text);
    return ok && made->save(true) ? made->identity(first) : -1;
}

} // namespace

// A snapshot list cut short lists what could be read, and the snapshot file
// it no longer names, and is kept aside as it is shown; a snapshot file cut
// short shows what could be read. The writer is told of each, once; Roll
// Back is refused for the damaged snapshot, and a new snapshot is taken as
// usual, leaving the kept list as it was.
void tst_SnapshotTable::damagedSnapshotsShowWhatCouldBeReadAndAreTold()
{
    const QString index = QFileInfo(snapshotFile(11, FOLSnapshotInfo(QString(), FirstDate)))
                              .dir()
                              .filePath(QStringLiteral("index.xml"));
    const QByteArray whole = fileBytes(index);
    const QByteArray cut = whole.left(whole.indexOf("</Snapshot>") + 14);
    writeBytes(index, cut);
    const QString second = snapshotFile(11, FOLSnapshotInfo(QString(), SecondDate));
    const QByteArray secondWhole = fileBytes(second);
    writeBytes(second, secondWhole.left(secondWhole.indexOf("version.")));

    // Another item's list first: the list read last is kept in memory.
    m_pane->setIndex(at(12));
    m_pane->setIndex(at(11));
    QCOMPARE(rows(1), QStringList({"First draft", "Untitled Snapshot"}));
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().startsWith("The snapshot list of \"Scene A\" could not be read whole:") &&
                 m_boxes.first().contains("The one snapshot it lists before that is shown.") &&
                 m_boxes.first().contains("One snapshot file that the part read does not list") &&
                 m_boxes.first().contains(index + ".damaged"),
             qPrintable(m_boxes.first()));
    QCOMPARE(fileBytes(index + ".damaged"), cut);
    QCOMPARE(fileBytes(index), cut);

    selectRow(QStringLiteral("Untitled Snapshot"));
    QVERIFY2(m_pane->preview()->toPlainText().startsWith("The second") &&
                 !m_pane->preview()->toPlainText().contains("version"),
             qPrintable(m_pane->preview()->toPlainText()));
    QTRY_COMPARE(m_boxes.size(), 2);
    QVERIFY2(m_boxes.last().contains("could not be read whole") &&
                 m_boxes.last().contains("What could be read is shown") && m_boxes.last().contains(second),
             qPrintable(m_boxes.last()));
    m_answer = QMessageBox::No;
    m_table->rollBackAction()->trigger();
    QVERIFY2(m_boxes.last().startsWith("Could Not Roll Back."), qPrintable(m_boxes.last()));
    QCOMPARE(text(11), QStringLiteral("The text as it is now."));

    // Shown again, nothing new is told; a snapshot is taken as usual.
    m_boxes.clear();
    selectRow(QStringLiteral("First draft"));
    selectRow(QStringLiteral("Untitled Snapshot"));
    m_table->takeSnapshotAction()->trigger();
    QCOMPARE(rows(1), QStringList({"First draft", "Untitled Snapshot", "Untitled Snapshot"}));
    QCoreApplication::processEvents();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join("\n")));
    QCOMPARE(fileBytes(index + ".damaged"), cut);
    QVERIFY(fileBytes(index).contains("First draft"));
}

void tst_SnapshotTable::aSnapshotNoticeIsTitledByWhatHappened_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("told"); // in the notice's text

    QTest::newRow("cut short") << "cut short"
                               << "Snapshot Read in Part"
                               << "What could be read is shown";
    QTest::newRow("emptied") << "empty"
                             << "Snapshot Could Not Be Read"
                             << "Nothing of it could be read";
    QTest::newRow("a picture") << "a picture"
                               << "Snapshot Could Not Be Read"
                               << "Nothing of it could be read";
    QTest::newRow("unreadable") << "unreadable"
                                << "Snapshot Could Not Be Read"
                                << "Nothing of it could be read";
    QTest::newRow("gone") << "gone"
                          << "Snapshot Missing"
                          << "is not there";
    QTest::newRow("plain text") << "plain text"
                                << "Snapshot Read as Plain Text"
                                << "is plain text";
}

// The notice of a damaged snapshot is titled by what became of its file, as
// its text says; never "read in part" when nothing of it was read.
void tst_SnapshotTable::aSnapshotNoticeIsTitledByWhatHappened()
{
    QFETCH(QString, damage);
    QFETCH(QString, title);
    QFETCH(QString, told);

    const QString file = snapshotFile(11, FOLSnapshotInfo(QString(), SecondDate));
    damageSnapshotFile(file, damage, "The second version.");
    if (QTest::currentTestFailed())
        return;
    const auto restore =
        qScopeGuard([&file] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); });

    selectRow(QStringLiteral("Untitled Snapshot"));
    QTRY_COMPARE(m_titles.size(), 1);
    QCOMPARE(m_titles.first(), title);
    QVERIFY2(m_boxes.first().contains(told) && m_boxes.first().contains(file), qPrintable(m_boxes.first()));
    // Of which nothing was read, it is never said that it could not be read whole.
    if (title == QLatin1String("Snapshot Could Not Be Read"))
        QVERIFY2(!m_boxes.first().contains(QLatin1String("read whole")) &&
                     !m_boxes.first().contains(QLatin1String("in part")),
                 qPrintable(m_boxes.first()));
}

void tst_SnapshotTable::aDamagedSnapshotIsMarkedAsLongAsItIsChosen_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("dialog");     // the Snapshots window, else the inspector's pane
    QTest::addColumn<bool>("earlier");    // the earlier build's table
    QTest::addColumn<QString>("told");    // on the line, as in the notice
    QTest::addColumn<QString>("preview"); // what the preview shows
    QTest::addColumn<bool>("rollsBack");  // Roll Back asks first, naming it; else refuses

    struct Damage
    {
        const char *name;
        const char *told;
        const char *preview;
        bool rollsBack;
    };
    const Damage damages[] = {
        {"cut short", "What could be read is shown", "The tide turned", false},
        {"cut before its first word", "Nothing of it could be read", "", false},
        {"empty", "Nothing of it could be read", "", false},
        {"a picture", "Nothing of it could be read", "", false},
        {"unreadable", "Nothing of it could be read", "", false},
        {"gone", "is missing", "", false},
        {"plain text", "is plain text", "The tide turned at noon.", true},
    };
    for (const Damage &damage : damages) {
        for (const bool dialog : {false, true}) {
            for (const bool earlier : {false, true})
                QTest::addRow("%s, %s, %s", damage.name, dialog ? "window" : "pane",
                              earlier ? "earlier build" : "main program")
                    << damage.name << dialog << earlier << damage.told << damage.preview << damage.rollsBack;
        }
    }
}

// A snapshot whose file was cut short, holds no text, cannot be read, is
// gone, or holds plain text carries a line over its preview that says so, in
// the words of the notice told once, for as long as it is chosen: cleared
// when a whole snapshot is chosen, back when it is chosen again, kept when
// the earlier build reads the list again at a change of the text, and there
// again after a new start. One of which nothing could be read is never an
// empty snapshot without a word. Roll Back names it in the same words.
void tst_SnapshotTable::aDamagedSnapshotIsMarkedAsLongAsItIsChosen()
{
    QFETCH(QString, damage);
    QFETCH(bool, dialog);
    QFETCH(bool, earlier);
    QFETCH(QString, told);
    QFETCH(QString, preview);
    QFETCH(bool, rollsBack);

    FOLSnapshotTable::setFollowsEveryItemChange(earlier);
    const auto mainWays = qScopeGuard([] { FOLSnapshotTable::setFollowsEveryItemChange(false); });

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Crossing.folia"));
    const int scene = makeCrossing(path);
    QVERIFY(scene >= 0);
    const QString file =
        QDir(snapshotsPathOf(path, scene)).filePath(QStringLiteral("2024-05-07-08-00-00+0000.rtf"));
    damageSnapshotFile(file, damage, "The tide turned at noon.");
    if (QTest::currentTestFailed())
        return;
    const auto readable =
        qScopeGuard([&file] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); });
    const QByteArray damaged = fileBytes(file);

    for (const char *start : {"first start", "new start"}) {
        m_boxes.clear();
        m_titles.clear();
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(model, start);
        const QModelIndex item = model->indexForIdentity(scene);
        std::unique_ptr<QWidget> shown;
        FOLSnapshotTable *table = nullptr;
        QTextBrowser *browser = nullptr;
        if (dialog) {
            auto *window = new FOLSnapshotsDialog;
            shown.reset(window);
            window->setIndex(item);
            table = window->table();
            browser = window->preview();
        } else {
            auto *pane = new FOLInspectorSnapshots;
            shown.reset(pane);
            pane->setIndex(item);
            table = pane->table();
            browser = pane->preview();
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        FOLReadNotice *line = table->previewNotice();
        QVERIFY(line);
        QVERIFY(line->isVisibleTo(shown.get()) == false);
        const auto choose = [table](const QString &title) {
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                if (table->model()->index(row, 1).data().toString() == title) {
                    table->setCurrentIndex(table->model()->index(row, 1));
                    return true;
                }
            }
            return false;
        };

        QVERIFY(choose(QStringLiteral("Tuesday")));
        // Told once, by a notice; the line stays.
        QTRY_COMPARE(m_boxes.size(), 1);
        QVERIFY2(line->isVisible(), start);
        QCOMPARE(line->text() + QLatin1Char('|'), m_boxes.first());
        QVERIFY2(line->text().contains(told) && line->text().contains(file), qPrintable(line->text()));
        if (preview.isEmpty())
            QVERIFY2(browser->toPlainText().trimmed().isEmpty(), qPrintable(browser->toPlainText()));
        else
            QVERIFY2(browser->toPlainText().startsWith(preview), qPrintable(browser->toPlainText()));
        if (damage == QLatin1String("cut short"))
            QVERIFY2(!browser->toPlainText().contains(QLatin1String("noon")),
                     qPrintable(browser->toPlainText()));
        const QString marked = line->text();
        // All of it shows: the line has the height its words take at its width.
        QTRY_VERIFY2(
            line->height() >= line->heightForWidth(line->width()),
            qPrintable(
                QStringLiteral("%1 < %2").arg(line->height()).arg(line->heightForWidth(line->width()))));

        // A whole snapshot has no line; the damaged one has it back.
        QVERIFY(choose(QStringLiteral("Monday")));
        QVERIFY(!line->isVisible());
        QVERIFY(line->text().isEmpty());
        QCOMPARE(browser->toPlainText(), QStringLiteral("The ferry left at dawn."));
        QVERIFY(choose(QStringLiteral("Tuesday")));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), marked);

        // A change of the text reads the list again in the earlier build.
        FOLTextDocument *text = model->textDocument(item);
        QTextCursor(text).insertText(QStringLiteral("Later: "));
        model->releaseDocument(text);
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), marked);
        QCoreApplication::processEvents();
        QCOMPARE(m_boxes.size(), 1);

        // Roll Back names it as the line does.
        m_boxes.clear();
        m_answer = QMessageBox::Cancel;
        table->rollBackAction()->trigger();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(rollsBack ? QStringLiteral("Take Snapshot Before Rolling Back?|")
                                                      : QStringLiteral("Could Not Roll Back.|")) &&
                     m_boxes.first().contains(marked),
                 qPrintable(m_boxes.first()));
        QVERIFY2(model->plainText(item).startsWith(QLatin1String("Later: ")) &&
                     model->plainText(item).endsWith(QLatin1String("The text as it is now.")),
                 qPrintable(model->plainText(item)));
        QCOMPARE(fileBytes(file), damaged);
        QVERIFY(line->isVisible());
        QVERIFY(model->save(true));
        shown.reset();
    }
}

// A change of the snapshots that fails says which change, and why; it is no
// failed save of the project.
void tst_SnapshotTable::aListReadInPartIsMarkedWhileItsItemIsChosen_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("dialog");  // the Snapshots window, else the inspector's pane
    QTest::addColumn<bool>("earlier"); // the earlier build's table
    QTest::addColumn<QString>("told"); // how the line starts
    QTest::addColumn<QStringList>("titles");

    const QString inPart = QStringLiteral("The snapshot list could be read only in part: ");
    const QString notRead = QStringLiteral("The snapshot list could not be read: ");
    const QStringList untitled{QStringLiteral("Untitled Snapshot"), QStringLiteral("Untitled Snapshot")};
    const struct
    {
        const char *damage;
        QString told;
        QStringList titles;
    } damages[] = {
        {"cut after its first snapshot",
         inPart,
         {QStringLiteral("Monday"), QStringLiteral("Untitled Snapshot")}},
        {"cut before its first snapshot", notRead, untitled},
        {"empty", notRead, untitled},
        {"another kind of list", notRead, untitled},
        {"unreadable", notRead, untitled},
        {"gone", QStringLiteral("The snapshot list is not there: "), untitled},
    };
    for (const auto &damage : damages) {
        for (const bool dialog : {false, true}) {
            for (const bool earlier : {false, true})
                QTest::addRow("%s, %s, %s", damage.damage, dialog ? "window" : "pane",
                              earlier ? "earlier build" : "main program")
                    << damage.damage << dialog << earlier << damage.told << damage.titles;
        }
    }
}

// An item's snapshot list that could not be read whole leaves a line over
// the list, in the Snapshots pane and window alike, for as long as the item
// is chosen: that the list was read only in part, why, and where it is kept
// as it was; its tip is the notice told once. The snapshot files it no
// longer names are listed all the same, untitled. Another item has no line;
// the item chosen again has it back, without a second notice, as it does
// after a change of the text in the earlier build and after a new start. A
// snapshot taken then writes a list that names every snapshot shown, and the
// line goes with the damage; the list kept stays as it was.
void tst_SnapshotTable::aListReadInPartIsMarkedWhileItsItemIsChosen()
{
    QFETCH(QString, damage);
    QFETCH(bool, dialog);
    QFETCH(bool, earlier);
    QFETCH(QString, told);
    QFETCH(QStringList, titles);

    FOLSnapshotTable::setFollowsEveryItemChange(earlier);
    const auto mainWays = qScopeGuard([] { FOLSnapshotTable::setFollowsEveryItemChange(false); });

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Crossing.folia"));
    const int scene = makeCrossing(path);
    QVERIFY(scene >= 0);
    const QString index = QDir(snapshotsPathOf(path, scene)).filePath(QStringLiteral("index.xml"));
    const QByteArray whole = fileBytes(index);
    QVERIFY(whole.count("</Snapshot>") == 2);
    QByteArray damaged;
    if (damage == QLatin1String("cut after its first snapshot"))
        damaged = whole.left(whole.indexOf("</Snapshot>") + 14);
    else if (damage == QLatin1String("cut before its first snapshot"))
        damaged = whole.left(whole.indexOf("<Snapshot>") + 4);
    else if (damage == QLatin1String("another kind of list"))
        damaged = "<?xml version=\"1.0\"?>\n<Recipes><Recipe>Bread</Recipe></Recipes>\n";
    // One that cannot be opened or is gone is kept nowhere: it stays as it
    // is, and is never replaced while it cannot be read.
    const bool unreadable = damage == QLatin1String("unreadable");
    const bool gone = damage == QLatin1String("gone");
    if (gone) {
        QVERIFY(QFile::remove(index));
    } else if (unreadable) {
        damaged = whole;
        QVERIFY(QFile::setPermissions(index, QFileDevice::Permissions()));
    } else {
        writeBytes(index, damaged);
    }
    const auto readable =
        qScopeGuard([&] { QFile::setPermissions(index, QFile::ReadOwner | QFile::WriteOwner); });
    const auto asLeft = [&] {
        if (gone)
            return !QFileInfo::exists(index);
        QFile::setPermissions(index, QFile::ReadOwner | QFile::WriteOwner);
        const bool same = fileBytes(index) == damaged;
        if (unreadable)
            QFile::setPermissions(index, QFileDevice::Permissions());
        return same;
    };
    const QString kept = index + QStringLiteral(".damaged");

    for (const char *start : {"first start", "new start"}) {
        m_boxes.clear();
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(model, start);
        const QModelIndex item = model->indexForIdentity(scene);
        std::unique_ptr<QWidget> shown;
        FOLSnapshotTable *table = nullptr;
        if (dialog) {
            auto *window = new FOLSnapshotsDialog;
            shown.reset(window);
            table = window->table();
        } else {
            auto *pane = new FOLInspectorSnapshots;
            shown.reset(pane);
            table = pane->table();
        }
        const auto choose = [&](const QModelIndex &chosen) {
            if (dialog)
                static_cast<FOLSnapshotsDialog *>(shown.get())->setIndex(chosen);
            else
                static_cast<FOLInspectorSnapshots *>(shown.get())->setIndex(chosen);
        };
        const auto titlesShown = [table] {
            QStringList shownTitles;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                shownTitles << table->model()->index(row, 1).data().toString();
            return shownTitles;
        };
        // The Draft first, which has no snapshots; after a new start the
        // scene is chosen before the pane or window shows, as the
        // inspector follows the scene with its Snapshots pane hidden.
        const bool chosenFirst = qstrcmp(start, "new start") == 0;
        choose(chosenFirst ? item : model->draftFolderIndex());
        shown->resize(300, 500);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        FOLReadNotice *line = table->listNotice();
        QVERIFY(line);
        QCOMPARE(line->objectName(), QStringLiteral("snapshotListNotice"));
        QVERIFY2(line->isVisible() == chosenFirst, start);
        if (chosenFirst)
            QTRY_VERIFY2(qAbs(line->height() - line->heightForWidth(line->width())) <= 2,
                         qPrintable(QStringLiteral("%1 for %2")
                                        .arg(line->height())
                                        .arg(line->heightForWidth(line->width()))));

        choose(item);
        QCOMPARE(titlesShown(), titles);
        QTRY_COMPARE(m_boxes.size(), 1);
        QVERIFY2(line->isVisible(), start);
        QVERIFY2(
            line->text().startsWith(told) &&
                (unreadable ? line->text().contains(QLatin1String("Permission denied")) &&
                                  line->text().contains(QLatin1String("No change to the snapshots replaces "
                                                                      "the list while it cannot be read.")) &&
                                  line->toolTip().contains(index)
                 : gone ? line->text().contains(QLatin1String("gone (deleted or lost)")) &&
                              line->text().contains(QLatin1String("shown untitled, their titles lost")) &&
                              line->toolTip().contains(index)
                        : line->text().contains(QLatin1String("kept beside it, as index.xml.damaged.")) &&
                              line->toolTip().contains(kept) &&
                              line->text().contains(
                                  QLatin1String("Snapshots it does not list are shown untitled."))),
            qPrintable(line->text()));
        QVERIFY2(m_boxes.first().contains(line->toolTip()) &&
                     line->toolTip().startsWith(QLatin1String("The snapshot list of \"Crossing\"")),
                 qPrintable(line->toolTip() + QLatin1Char('\n') + m_boxes.first()));
        // All of it shows, and no more: the line has the height its words
        // take at its width, and the rows have the rest.
        QTRY_VERIFY2(
            qAbs(line->height() - line->heightForWidth(line->width())) <= 2,
            qPrintable(
                QStringLiteral("%1 for %2").arg(line->height()).arg(line->heightForWidth(line->width()))));
        const QString marked = line->text();

        // Another item has none; this one has it back, told once.
        choose(model->draftFolderIndex());
        QVERIFY(!line->isVisible());
        choose(item);
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), marked);
        // A change of the text reads the list again in the earlier build.
        FOLTextDocument *text = model->textDocument(item);
        QTextCursor(text).insertText(QStringLiteral("Later: "));
        model->releaseDocument(text);
        QCOMPARE(line->text(), marked);
        QVERIFY(line->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(asLeft());
        if (!unreadable && !gone)
            QCOMPARE(fileBytes(kept), damaged);

        if (qstrcmp(start, "new start") == 0 && unreadable) {
            // Refused, with why: the list stays as it is, and so does the line.
            m_boxes.clear();
            table->takeSnapshotAction()->trigger();
            QTRY_VERIFY2(m_boxes.join('\n').contains(QLatin1String("Permission denied")),
                         qPrintable(m_boxes.join('\n')));
            QCOMPARE(titlesShown().size(), titles.size());
            QVERIFY(line->isVisible());
            QVERIFY(asLeft());
        } else if (qstrcmp(start, "new start") == 0) {
            // A snapshot taken writes a list of every snapshot shown: whole
            // now, it has no line, and the list kept is as it was.
            m_boxes.clear();
            table->takeSnapshotAction()->trigger();
            QCOMPARE(titlesShown().size(), titles.size() + 1);
            QVERIFY2(!line->isVisible(), qPrintable(line->text()));
            QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
            QCOMPARE(fileBytes(index).count("<Snapshot>"), 3);
            QCOMPARE(fileBytes(index).contains("Monday"), titles.contains(QStringLiteral("Monday")));
            if (!gone)
                QCOMPARE(fileBytes(kept), damaged);
        }
        QVERIFY(model->save(true));
        shown.reset();
    }
}

void tst_SnapshotTable::failuresNameTheirStep()
{
    const QString folder = QFileInfo(snapshotFile(11, FOLSnapshotInfo(QString(), FirstDate))).absolutePath();
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const auto restore = qScopeGuard(
        [&folder] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    m_table->takeSnapshotAction()->trigger();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().startsWith(
                 "Could Not Take Snapshot.|The text is as it was, and the project saves as usual.") &&
                 m_boxes.first().contains(folder),
             qPrintable(m_boxes.first()));
    selectRow(QStringLiteral("First draft"));
    m_table->deleteAction()->trigger();
    QCOMPARE(m_boxes.size(), 2);
    QVERIFY2(m_boxes.last().startsWith("Could Not Delete Snapshot.|"), qPrintable(m_boxes.last()));
    QCOMPARE(rows(1), QStringList({"First draft", "Untitled Snapshot"}));
    // Each box titled for its failure, not with the program's name.
    QCOMPARE(m_titles, QStringList({"Could Not Take Snapshot", "Could Not Delete Snapshot"}));
}

void tst_SnapshotTable::dialogs()
{
    FOLSnapshotsDialog window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Snapshots"));
    QCOMPARE(window.rollBackButton()->text(), QStringLiteral("Roll Back"));
    QCOMPARE(window.deleteButton()->text(), QStringLiteral("Delete"));
    QCOMPARE(window.findChildren<QPushButton *>().size(), 3);
    window.setIndex(at(11));
    QCOMPARE(window.table()->model()->rowCount(), 2);
    window.table()->setCurrentIndex(window.table()->model()->index(0, 0));
    QCOMPARE(window.preview()->toPlainText(), QStringLiteral("The first version."));
    window.deleteButton()->click();
    QCOMPARE(model()->snapshots(at(11)).size(), 1);
    m_answer = QMessageBox::No;
    window.rollBackButton()->click();
    QCOMPARE(text(11), QStringLiteral("The second version."));

    FOLSnapshotTitleDialog title;
    QCOMPARE(title.windowTitle(), QStringLiteral("Snapshot"));
    QVERIFY(title.title().isEmpty());
    QTest::keyClicks(title.lineEdit(), QStringLiteral("Before the storm"));
    QCOMPARE(title.title(), QStringLiteral("Before the storm"));
}

void tst_SnapshotTable::answerNextDialog(const std::function<void(QDialog *)> &answer)
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [timer, answer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start(10);
}

void tst_SnapshotTable::itemCommandAsksATitle_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("a title") << "Before the storm" << true;
    QTest::newRow("an empty line is an untitled snapshot") << "" << true;
    QTest::newRow("cancel takes none") << "Never" << false;
}

void tst_SnapshotTable::itemCommandAsksATitle()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    // What Take Snapshot With Title runs over the active window.
    FOLItemDialogs dialogs;
    QWidget window;
    bool asked = false;
    answerNextDialog([&](QDialog *dialog) {
        auto *titleDialog = qobject_cast<FOLSnapshotTitleDialog *>(dialog);
        asked = titleDialog && titleDialog->parentWidget() == &window;
        if (titleDialog)
            QTest::keyClicks(titleDialog->lineEdit(), typed);
        accepted ? dialog->accept() : dialog->reject();
    });
    QString title = QStringLiteral("unchanged");
    QCOMPARE(dialogs.snapshotTitle(&window, &title), accepted);
    QVERIFY(asked);
    QCOMPARE(title, accepted ? typed : QStringLiteral("unchanged"));
}

void tst_SnapshotTable::itemCommandShowsTheSnapshotsWindow()
{
    FOLItemDialogs dialogs;
    QStringList seen;
    answerNextDialog([&](QDialog *dialog) {
        auto *window = qobject_cast<FOLSnapshotsDialog *>(dialog);
        if (!window) {
            dialog->reject();
            return;
        }
        seen << QString::number(window->parentWidget() == nullptr);
        for (int row = 0; row < window->table()->model()->rowCount(); ++row)
            seen << window->table()->model()->index(row, 1).data().toString();
        window->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
    });
    dialogs.showSnapshots(at(11));
    QCOMPARE(seen, QStringList({"1", "First draft", "Untitled Snapshot"}));
}

QTEST_MAIN(tst_SnapshotTable)
#include "tst_snapshottable.moc"
