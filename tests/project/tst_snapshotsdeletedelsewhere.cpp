#include "earlierprojects.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsnapshotinfo.h"
#include "folsnapshottable.h"
#include "foltextdocument.h"
#include "saveleftovers.h"
#include "typingintoprojects.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Two programs with one project open: the other empties a text from the
// Trash, and its snapshots go with it, while this window has it. A snapshot
// the writer took of it here since this window read the project is a change
// of theirs to it: the text is kept, and the box names every snapshot that
// went. The Snapshots pane shows what is left of them once the box has told.
class tst_SnapshotsDeletedElsewhere : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void snapshotsTakenHereKeepTheText_data();
    void snapshotsTakenHereKeepTheText();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

void tst_SnapshotsDeletedElsewhere::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    // The folder's name is the test's: the boxes name it as the project's.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') +
                       QString(box->text()).replace(m_dir->path(), QStringLiteral("<folder>"));
        return QMessageBox::Ok;
    });
}

void tst_SnapshotsDeletedElsewhere::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLSnapshotTable::setFollowsEveryItemChange(false);
    useEarlierProjects(false);
    m_dir.reset();
}

void tst_SnapshotsDeletedElsewhere::snapshotsTakenHereKeepTheText_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<QString>("here"); // what this window did with the text since it read the project
    QTest::addColumn<bool>("kept");

    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const auto &[here, kept] : {std::pair{"had it open", false}, std::pair{"changed it", true},
                                             std::pair{"took snapshots of it", true},
                                             std::pair{"had it open and took snapshots of it", true},
                                             std::pair{"changed it and took snapshots of it", true},
                                             std::pair{"took snapshots of it while saving", true},
                                             std::pair{"took snapshots of it, then saved", false},
                                             std::pair{"took a snapshot of it and removed it", false}})
                QTest::addRow("this %s, the other %s, this one %s",
                              thisEarlier ? "earlier build" : "main program",
                              otherEarlier ? "earlier build" : "main program", here)
                    << thisEarlier << otherEarlier << QString::fromLatin1(here) << kept;
        }
    }
}

// A text with a snapshot taken before either window read the project. This
// window does something with it or not (a snapshot is taken of the text as
// read, which the window holds until its next save); the other lists its
// snapshots (as its pane does, so it deletes them knowingly), moves it to
// the Trash and empties the Trash, which deletes its text and snapshots.
// This window then saves. It keeps the text, with its words, where it
// changed it or took snapshots of it since it last wrote the project file,
// and its box names each snapshot lost, by its title and when it was taken.
// It lets the text go where it only had it open, removed the snapshot it
// took, or took snapshots before it wrote the project file that the other
// program read; silently, but for snapshots the writer took here, which are
// named with the rest that went. The pane following a text kept lists no
// snapshot that went.
void tst_SnapshotsDeletedElsewhere::snapshotsTakenHereKeepTheText()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(QString, here);
    QFETCH(bool, kept);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    const FOLSnapshotInfo before(QStringLiteral("Before"),
                                 QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    const FOLSnapshotInfo taken(QStringLiteral("Here"), QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    const FOLSnapshotInfo untitled(QString(), QDateTime(QDate(2026, 3, 2), QTime(10, 30, 15), Qt::UTC));
    int doomed = -1;
    {
        useEarlierProjects(true);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        const QModelIndex draft = made->draftFolderIndex();
        QVERIFY(made->insertRows(made->rowCount(draft), 1, draft));
        const QModelIndex item = made->index(made->rowCount(draft) - 1, 0, draft);
        made->setTitle(item, QStringLiteral("Doomed"));
        FOLTextDocument *text = made->textDocument(item);
        typeAtEnd(text, QStringLiteral("Doomed words."));
        made->releaseDocument(text);
        QVERIFY(made->addSnapshot(item, before));
        QVERIFY(made->save(true));
        doomed = made->identity(item);
    }
    const auto asThis = [&] { useEarlierProjects(thisEarlier); };
    const auto asOther = [&] { useEarlierProjects(otherEarlier); };
    const auto titlesOf = [](FOLProjectModel *model, const QModelIndex &index) {
        QStringList titles;
        for (const FOLSnapshotInfo &snapshot : model->snapshots(index))
            titles << (snapshot.title().isEmpty() ? QStringLiteral("-") : snapshot.title());
        return titles.join(QLatin1Char('|'));
    };
    asThis();
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> own(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(own);
    asOther();
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> other(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);

    // The pane of this window follows the text, as the program has it.
    asThis();
    FOLSnapshotTable::setFollowsEveryItemChange(thisEarlier);
    FOLSnapshotTable pane;
    pane.setIndex(own->indexForIdentity(doomed));
    QPointer<FOLTextDocument> shown;
    const auto letGo = qScopeGuard([&] {
        if (shown && shown->model())
            own->releaseDocument(shown);
    });
    if (here.contains(QLatin1String("open")) || here.contains(QLatin1String("changed")))
        shown = own->textDocument(own->indexForIdentity(doomed));
    if (here.contains(QLatin1String("changed")))
        typeAtEnd(shown, QStringLiteral(" Changed here."));
    if (here.endsWith(QLatin1String("while saving"))) {
        // Taken after the save took the project file's bytes, which list the
        // text as it was read: still taken since, once that save is in place.
        own->setTitle(own->indexForIdentity(3), QStringLiteral("Scene"));
        QSignalSpy ended(own.get(), &FOLProjectModel::saveFinished);
        own->saveInBackground(false);
        QVERIFY(own->isSavingInBackground());
        QVERIFY(own->addSnapshot(own->indexForIdentity(doomed), taken));
        QVERIFY(own->addSnapshot(own->indexForIdentity(doomed), untitled));
        QVERIFY(!ended.isEmpty() || ended.wait(60000));
        QCOMPARE(ended.first().first().toBool(), true);
    } else if (here.contains(QLatin1String("took snapshots"))) {
        QVERIFY(own->addSnapshot(own->indexForIdentity(doomed), taken));
        QVERIFY(own->addSnapshot(own->indexForIdentity(doomed), untitled));
        // Its project file written since, as the other program then reads it.
        if (here.endsWith(QLatin1String("then saved"))) {
            own->setTitle(own->indexForIdentity(3), QStringLiteral("Scene"));
            QVERIFY(saveToTheEnd(own.get(), false));
        }
    } else if (here == QLatin1String("took a snapshot of it and removed it")) {
        QVERIFY(own->addSnapshot(own->indexForIdentity(doomed), taken));
        QVERIFY(own->removeSnapshot(own->indexForIdentity(doomed), taken));
    }
    const QString listedHere = here.contains(QLatin1String("took snapshots"))
                                   ? QStringLiteral("Before|Here|-")
                                   : QStringLiteral("Before");
    QCOMPARE(pane.itemModel()->rowCount(), listedHere.count(QLatin1Char('|')) + 1);

    asOther();
    QCOMPARE(titlesOf(other.get(), other->indexForIdentity(doomed)), listedHere);
    QVERIFY(other->moveToTrash({other->indexForIdentity(doomed)}));
    QVERIFY(other->emptyTrash());
    QVERIFY(!other->indexForIdentity(doomed).isValid());
    QVERIFY(!itemFilesExist(path, doomed));

    asThis();
    typeInScene(own.get(), QStringLiteral(" Kept or not."));
    QVERIFY(saveToTheEnd(own.get(), false));
    const QString box = m_boxes.join(QLatin1Char('\n'));
    const QModelIndex index = own->indexForIdentity(doomed);
    QVERIFY2(index.isValid() == kept, qPrintable(box));
    // Every snapshot that went is named where the text is kept, or where
    // the writer took snapshots of it here; else nothing is said of them.
    const QString lost =
        here.contains(QLatin1String("took snapshots"))
            ? QStringLiteral(
                  "The 3 snapshots of \"Doomed\" went with the other program's deletion of it and are lost: "
                  "\"Before\" (taken 2026-03-01 09:00:00), \"Here\" (taken 2026-03-02 "
                  "09:00:00), one without a title (taken 2026-03-02 10:30:15).")
            : QStringLiteral("The snapshot of \"Doomed\" went with the other program's deletion of it and is "
                             "lost: \"Before\" "
                             "(taken 2026-03-01 09:00:00).");
    const bool named = kept || here.contains(QLatin1String("took snapshots"));
    QVERIFY2(box.contains(lost) == named, qPrintable(box));
    QVERIFY2(box.contains(QLatin1String("snapshot")) == named, qPrintable(box));
    if (!kept) {
        // Let go with the other program.
        QVERIFY2(box.contains(QStringLiteral("It deleted \"Doomed\": this window removed it too.")),
                 qPrintable(box));
        QVERIFY(!itemFilesExist(path, doomed));
    } else {
        QVERIFY2(box.contains(QStringLiteral("It deleted \"Doomed\", which this window changed since: this "
                                             "window keeps it.")),
                 qPrintable(box));
        // Its text, read here to be shown or for a snapshot, is written again.
        QVERIFY2(!box.contains(QLatin1String("did not have open")), qPrintable(box));
        // The pane lists none of them once the box has told.
        QCOMPARE(pane.followedIndex(), QModelIndex(index));
        QCOMPARE(pane.itemModel()->rowCount(), 0);
        QCOMPARE(titlesOf(own.get(), index), QString());
    }

    // Told once; and the other program takes in the text kept here.
    const int later = m_boxes.size();
    typeInScene(own.get(), QStringLiteral(" Again."));
    QVERIFY(saveToTheEnd(own.get(), false));
    asOther();
    typeInScene(other.get(), QStringLiteral(" Theirs."));
    QVERIFY(saveToTheEnd(other.get(), false));
    QCOMPARE(other->indexForIdentity(doomed).isValid(), kept);
    const QString after = m_boxes.mid(later).join(QLatin1Char('\n'));
    QVERIFY2(!after.contains(QLatin1String("snapshot")), qPrintable(after));

    // As the disk has it.
    asThis();
    if (shown)
        own->releaseDocument(shown);
    shown.clear();
    own.reset();
    other.reset();
    FOLProjectFolderFormat formatC;
    std::unique_ptr<FOLProjectModel> again(formatC.openProjectFolder(path, QString(), nullptr));
    QVERIFY(again);
    QCOMPARE(again->indexForIdentity(doomed).isValid(), kept);
    if (kept) {
        QCOMPARE(titlesOf(again.get(), again->indexForIdentity(doomed)), QString());
        FOLTextDocument *text = again->textDocument(again->indexForIdentity(doomed));
        QVERIFY(text);
        const QString words = text->toPlainText();
        again->releaseDocument(text);
        QCOMPARE(words, here.contains(QLatin1String("changed"))
                            ? QStringLiteral("Doomed words. Changed here.")
                            : QStringLiteral("Doomed words."));
    }
}

QTEST_MAIN(tst_SnapshotsDeletedElsewhere)
#include "tst_snapshotsdeletedelsewhere.moc"
