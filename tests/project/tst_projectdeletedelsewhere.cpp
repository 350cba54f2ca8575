#include "earlierprojects.h"
#include "folboxrecorder.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"
#include "saveleftovers.h"
#include "typingintoprojects.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <functional>
#include <memory>

// Two programs with one project open: what one of them deleted for good
// (emptied from the Trash) the other lets go too at its next save, unless
// it changed it since; it never puts back a text the writer removed.
class tst_ProjectDeletedElsewhere : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whatTheOtherDeletedGoesUnlessChangedHere_data();
    void whatTheOtherDeletedGoesUnlessChangedHere();
    void aFolderGoesOnlyWhole_data();
    void aFolderGoesOnlyWhole();
    void whatThisOneDeletedStaysDeleted_data();
    void whatThisOneDeletedStaysDeleted();
    void aDocumentGoneSinceReadIsMissing_data();
    void aDocumentGoneSinceReadIsMissing();
    void snapshotsGoneWithAKeptTextAreNamed_data();
    void snapshotsGoneWithAKeptTextAreNamed();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

namespace {

// The titles under a parent, an item's own after it in brackets.
QString layoutOf(FOLProjectModel *model, const QModelIndex &parent)
{
    QStringList titles;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        titles << index.data().toString();
        if (model->rowCount(index) > 0)
            titles.last() += QLatin1Char('[') + layoutOf(model, index) + QLatin1Char(']');
    }
    return titles.join(QLatin1Char(','));
}

// The Draft, the Research and the Trash.
QString binderOf(FOLProjectModel *model)
{
    return layoutOf(model, model->draftFolderIndex()) + QStringLiteral(" | ") +
           layoutOf(model, model->researchFolderIndex()) + QStringLiteral(" | ") +
           layoutOf(model, model->trashFolderIndex());
}

// The values a window gives an item without touching its texts, title or
// place, by the name of a row: how it gives it, and how it reads it back.
struct ValueGiven
{
    std::function<void(FOLProjectModel *, const QModelIndex &)> give;
    std::function<QString(FOLProjectModel *, const QModelIndex &)> read;
    QString given;
};

const QHash<QString, ValueGiven> &valuesGiven()
{
    static const QHash<QString, ValueGiven> values{
        {QStringLiteral("labelled"),
         {[](FOLProjectModel *model, const QModelIndex &index) {
              for (const Label &label : model->labels()) {
                  if (label.title == QLatin1String("Concept"))
                      model->setLabelID(index, label.ID);
              }
          },
          [](FOLProjectModel *model, const QModelIndex &index) { return model->label(index).title; },
          QStringLiteral("Concept")}},
        {QStringLiteral("gave a status to"),
         {[](FOLProjectModel *model, const QModelIndex &index) {
              model->setStatusID(index, model->statusItems().value(1).ID);
          },
          [](FOLProjectModel *model, const QModelIndex &index) { return model->status(index).title; },
          QString()}},
        {QStringLiteral("took out of the compile"),
         {[](FOLProjectModel *model, const QModelIndex &index) { model->setIncludeInCompile(index, false); },
          [](FOLProjectModel *model, const QModelIndex &index) {
              return QString::fromLatin1(model->includeInCompile(index) ? "in" : "out");
          },
          QStringLiteral("out")}},
        {QStringLiteral("gave a keyword to"),
         {[](FOLProjectModel *model, const QModelIndex &index) {
              model->setKeywordTitles(index, {QStringLiteral("Harbour")});
          },
          [](FOLProjectModel *model, const QModelIndex &index) {
              return model->keywordTitles(index).join(QLatin1Char('|'));
          },
          QStringLiteral("Harbour")}},
        {QStringLiteral("filled a metadata field of"),
         {[](FOLProjectModel *model, const QModelIndex &index) {
              MetaDataField mood;
              mood.ID = QStringLiteral("Mood");
              mood.color = QColor(1, 2, 3);
              model->setMetaDataFields({mood});
              model->itemForIndex(index)->customMetaData.insert(QStringLiteral("Mood"),
                                                                QStringLiteral("Grey"));
              model->markProjectAsModified(true);
          },
          [](FOLProjectModel *model, const QModelIndex &index) {
              return model->itemForIndex(index)->customMetaData.value(QStringLiteral("Mood"));
          },
          QStringLiteral("Grey")}},
    };
    return values;
}

// The bytes of a PDF imported as "Doomed", and of the other program's
// version of it.
const QByteArray DoomedPdf("%PDF-1.4\n% doomed\n%%EOF\n");
const QByteArray TheirPdf("%PDF-1.4\n% doomed, and annotated\n%%EOF\n");

// A project at path made with a text "Doomed" at the end of the Draft, with
// its words, and with notes and a synopsis too when asked; with a snapshot
// of it, or as a PDF imported into the Research in its place, when asked:
// its ID, or -1 when it could not be made.
int makeDoomedText(const QString &path, bool notesAndSynopsis, const QString &with = QString())
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
    if (!made)
        return -1;
    if (with == QLatin1String("PDF")) {
        const QString pdf = QFileInfo(path).absoluteDir().filePath(QStringLiteral("Doomed.pdf"));
        QFile file(pdf);
        const QModelIndex research = made->researchFolderIndex();
        if (!file.open(QIODevice::WriteOnly) || file.write(DoomedPdf) != DoomedPdf.size() || !file.flush() ||
            !made->importFiles({pdf}, -1, research))
            return -1;
        const QModelIndex item = made->index(made->rowCount(research) - 1, 0, research);
        made->setTitle(item, QStringLiteral("Doomed"));
        return made->save(true) ? made->identity(item) : -1;
    }
    const QModelIndex draft = made->draftFolderIndex();
    if (!made->insertRows(made->rowCount(draft), 1, draft))
        return -1;
    const QModelIndex item = made->index(made->rowCount(draft) - 1, 0, draft);
    made->setTitle(item, QStringLiteral("Doomed"));
    FOLTextDocument *text = made->textDocument(item);
    typeAtEnd(text, QStringLiteral("Doomed words."));
    made->releaseDocument(text);
    if (notesAndSynopsis) {
        FOLTextDocument *notes = made->notesDocument(item);
        typeAtEnd(notes, QStringLiteral("Doomed notes."));
        made->releaseDocument(notes);
        made->setSynopsis(item, QStringLiteral("Doomed synopsis."));
    }
    // An hour before, so that one taken now is another.
    if (with == QLatin1String("snapshot") &&
        !made->addSnapshot(
            item, FOLSnapshotInfo(QStringLiteral("Before"), QDateTime::currentDateTime().addSecs(-3600))))
        return -1;
    return made->save(true) ? made->identity(item) : -1;
}

} // namespace

void tst_ProjectDeletedElsewhere::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    FOLBoxRecorder::install(&m_boxes, QMessageBox::Ok);
}

void tst_ProjectDeletedElsewhere::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    useEarlierProjects(false);
    m_dir.reset();
}

void tst_ProjectDeletedElsewhere::whatTheOtherDeletedGoesUnlessChangedHere_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("order"); // who saves, turn by turn: the first empties the Trash
    QTest::addColumn<QString>("here");  // what the other window did with the text meanwhile
    QTest::addColumn<bool>("kept");

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const bool inBackground : {false, true}) {
            const char *how = inBackground ? "in the background" : "at once";
            for (const char *order : {"ABAB", "BABA"}) {
                for (const auto &[here, kept] :
                     {std::pair{"never opened", false}, std::pair{"shown unedited", false},
                      std::pair{"saw it go to the Trash", false}, std::pair{"edited its text", true},
                      std::pair{"edited its notes", true}, std::pair{"edited its synopsis", true},
                      std::pair{"renamed", true}, std::pair{"moved", true},
                      std::pair{"took a snapshot", true}, std::pair{"labelled", true},
                      std::pair{"gave a status to", true}, std::pair{"took out of the compile", true},
                      std::pair{"gave a keyword to", true}, std::pair{"filled a metadata field of", true}})
                    QTest::addRow("%s, %s, the other %s it, saved %s", program, order, here, how)
                        << earlier << inBackground << order << here << kept;
            }
        }
    }
}

// A text both windows know, with a snapshot: the first of the order (the
// other) moves it to the Trash and empties the Trash; the second, which
// still has it, does something to it or not, and saves; then each saves
// again in turn. After every save, in the window that saved and opened again
// from disk: a text the second did not change since is gone from both, no
// file of it comes back, and nobody tells of it as a text the other added;
// one it changed stays with what it changed, in both windows once each has
// saved. The box of the save that lets it go, or keeps it, says so.
void tst_ProjectDeletedElsewhere::whatTheOtherDeletedGoesUnlessChangedHere()
{
    QFETCH(bool, earlier);
    QFETCH(bool, inBackground);
    QFETCH(QString, order);
    QFETCH(QString, here);
    QFETCH(bool, kept);
    useEarlierProjects(earlier);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    const QModelIndex draft = a->draftFolderIndex();
    QVERIFY(a->insertRows(a->rowCount(draft), 1, draft));
    const int doomed = a->identity(a->index(a->rowCount(draft) - 1, 0, draft));
    a->setTitle(a->indexForIdentity(doomed), QStringLiteral("Doomed"));
    FOLTextDocument *text = a->textDocument(a->indexForIdentity(doomed));
    typeAtEnd(text, QStringLiteral("Doomed words."));
    a->releaseDocument(text);
    QVERIFY(
        a->addSnapshot(a->indexForIdentity(doomed),
                       FOLSnapshotInfo(QStringLiteral("Before"), QDateTime(QDate(2026, 3, 1), QTime(9, 0)))));
    QVERIFY(a->save(true));
    QVERIFY(itemFilesExist(path, doomed));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    const QString draftBefore = layoutOf(b.get(), b->draftFolderIndex());
    QVERIFY2(draftBefore.endsWith(QLatin1String(",Doomed")), qPrintable(draftBefore));

    FOLProjectModel *other = order.at(0) == QLatin1Char('A') ? a.get() : b.get();
    FOLProjectModel *own = other == a.get() ? b.get() : a.get();
    // Shown in an editor of the window that keeps it open all along.
    QPointer<FOLTextDocument> shown;
    // (A snapshot is taken of a text read here: one this window never read,
    // whose file the other deleted, is missing, and no snapshot is made of it.)
    if (here == QLatin1String("shown unedited") || here == QLatin1String("edited its text") ||
        here == QLatin1String("took a snapshot"))
        shown = own->textDocument(own->indexForIdentity(doomed));
    const auto letGo = qScopeGuard([&] {
        if (shown && shown->model())
            own->releaseDocument(shown);
        else
            delete shown;
    });
    // The other moves it to the Trash and saves, and this one saves,
    // taking in the move, before the other empties the Trash.
    if (here == QLatin1String("saw it go to the Trash")) {
        QVERIFY(other->moveToTrash({other->indexForIdentity(doomed)}));
        QVERIFY(saveToTheEnd(other, inBackground));
        typeInScene(own, QStringLiteral(" Before."));
        QVERIFY(saveToTheEnd(own, inBackground));
        QVERIFY(own->indexForIdentity(doomed).parent() == own->trashFolderIndex());
        m_boxes.clear();
    }
    QString title = QStringLiteral("Doomed");
    QString words = QStringLiteral("Doomed words.");
    // Where the kept text stands in the window that kept it.
    QString where = QStringLiteral("Draft");
    // The value this window gave it, as it reads it.
    QString given;

    for (int turn = 0; turn < order.size(); ++turn) {
        FOLProjectModel *saver = order.at(turn) == QLatin1Char('A') ? a.get() : b.get();
        const QString when = QStringLiteral("turn %1 (%2)").arg(turn + 1).arg(order.at(turn));
        const int boxes = m_boxes.size();
        if (turn == 0) {
            if (saver->indexForIdentity(doomed).parent() != saver->trashFolderIndex())
                QVERIFY(saver->moveToTrash({saver->indexForIdentity(doomed)}));
            QVERIFY(saver->emptyTrash());
            QVERIFY(!saver->indexForIdentity(doomed).isValid());
            QVERIFY(!itemFilesExist(path, doomed));
        } else if (turn == 1) {
            const QModelIndex index = saver->indexForIdentity(doomed);
            QVERIFY(index.isValid());
            if (here == QLatin1String("edited its text")) {
                typeAtEnd(shown, QStringLiteral(" Edited here."));
                words += QStringLiteral(" Edited here.");
            } else if (here == QLatin1String("edited its notes")) {
                FOLTextDocument *notes = saver->notesDocument(index);
                typeAtEnd(notes, QStringLiteral("Notes here."));
                saver->releaseDocument(notes);
            } else if (here == QLatin1String("edited its synopsis")) {
                saver->setSynopsis(index, QStringLiteral("Synopsis here."));
            } else if (here == QLatin1String("renamed")) {
                title = QStringLiteral("Doomed, renamed");
                saver->setTitle(index, title);
            } else if (here == QLatin1String("moved")) {
                QVERIFY(saver->moveIndexes(saver->researchFolderIndex(), {index}, 0));
                where = QStringLiteral("Research");
            } else if (here == QLatin1String("took a snapshot")) {
                QVERIFY(
                    saver->addSnapshot(index, FOLSnapshotInfo(QStringLiteral("Here"),
                                                              QDateTime(QDate(2026, 3, 2), QTime(9, 0)))));
            } else if (valuesGiven().contains(here)) {
                const ValueGiven &value = valuesGiven()[here];
                QVERIFY(value.read(saver, index) != value.given || value.given.isEmpty());
                value.give(saver, index);
                given = value.read(saver, index);
                QVERIFY(!given.isEmpty());
            }
        }
        // A change of its own, so that there is a save.
        typeInScene(saver, QStringLiteral(" Turn %1.").arg(turn + 1));
        QVERIFY2(saveToTheEnd(saver, inBackground), qPrintable(when));
        QVERIFY2(!saver->isModified(), qPrintable(when));
        QVERIFY2(saveLeftovers(path).isEmpty(), qPrintable(when));

        // Whether each window has the text: the one that emptied the Trash
        // only once it takes in that the other kept it; the other from its
        // first save on only when it kept it.
        const bool stays = kept && (saver == own ? turn >= 1 : turn >= 2);
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        QCOMPARE(binderOf(read.get()), binderOf(saver));
        for (FOLProjectModel *model : {saver, read.get()}) {
            const QString at = when + (model == read.get() ? QStringLiteral(", on disk") : QString()) + ": " +
                               binderOf(model);
            const QModelIndex index = model->indexForIdentity(doomed);
            QVERIFY2(index.isValid() == stays, qPrintable(at));
            // Nothing the compile takes from the Draft is left of it.
            QVERIFY2(layoutOf(model, model->draftFolderIndex()).contains(QLatin1String("Doomed")) ==
                         (stays && where == QLatin1String("Draft")),
                     qPrintable(at));
            if (!stays)
                continue;
            QVERIFY2(index.data().toString() == title, qPrintable(at));
            QVERIFY2(index.parent() == (where == QLatin1String("Draft") ? model->draftFolderIndex()
                                                                        : model->researchFolderIndex()),
                     qPrintable(at));
            if (here == QLatin1String("edited its text"))
                QCOMPARE(model->plainText(index), words);
            if (here == QLatin1String("edited its notes")) {
                FOLTextDocument *notes = model->notesDocument(index);
                QCOMPARE(notes->toPlainText(), QStringLiteral("Notes here."));
                model->releaseDocument(notes);
            }
            if (here == QLatin1String("edited its synopsis"))
                QCOMPARE(model->synopsisText(index), QStringLiteral("Synopsis here."));
            if (here == QLatin1String("took a snapshot")) {
                QStringList titles;
                for (const FOLSnapshotInfo &snapshot : model->snapshots(index))
                    titles << snapshot.title();
                QCOMPARE(titles, QStringList{QStringLiteral("Here")});
            }
            if (valuesGiven().contains(here))
                QVERIFY2(valuesGiven()[here].read(model, index) == given, qPrintable(at));
        }
        // No file of a text let go comes back: not its text, not the
        // snapshot the other program removed with it.
        if (!kept)
            QVERIFY2(!itemFilesExist(path, doomed), qPrintable(when));
        // The window shown the text lets go of it: its editor is left with a
        // document that no longer reaches the project.
        if (shown && !kept && turn >= 1)
            QVERIFY2(!shown->model() && !shown->item(), qPrintable(when));

        // What the box said: the window that still had the text tells, at
        // its first save after the other's, that it let it go or kept it;
        // the other, that it has again what it deleted, where the first
        // kept it; no save tells of it as a text the other added.
        // (A text kept for its notes or synopsis, whose file went with the
        // other's deletion, is told missing when it is read, in a box of its own.)
        QStringList told = m_boxes.mid(boxes);
        told.erase(std::remove_if(told.begin(), told.end(),
                                  [](const QString &box) {
                                      return box.contains(QLatin1String("Could Not Be Read\n")) &&
                                             box.contains(QLatin1String("is missing from this project"));
                                  }),
                   told.end());
        QVERIFY2(told.size() == (turn == 1 || (turn == 2 && kept) ? 1 : 0) || (turn > 1 && told.size() == 1),
                 qPrintable(when + ": " + told.join('\n')));
        const QString box = told.value(0);
        const QString letItGo = QStringLiteral("It deleted \"Doomed\": this window removed it too.");
        const QString keptIt =
            QStringLiteral("It deleted \"%1\", which this window changed since: this window keeps it.")
                .arg(title);
        const QString hasItAgain =
            QStringLiteral("It kept \"%1\", which this window deleted, as it changed it "
                           "since: this window has it again, in \"%2\".")
                .arg(title, where);
        QVERIFY2(box.contains(letItGo) == (!kept && turn == 1), qPrintable(when + ": " + box));
        QVERIFY2(box.contains(keptIt) == (kept && turn == 1), qPrintable(when + ": " + box));
        // Its text went with the other's deletion, unless this window had it open.
        const QString without =
            QStringLiteral("What of \"%1\" this window did not have open (its text, notes or "
                           "synopsis) went with the other program's deletion of it.")
                .arg(title);
        QVERIFY2(box.contains(without) == (kept && !shown && turn == 1), qPrintable(when + ": " + box));
        QVERIFY2(box.count(QLatin1String("It deleted")) == (turn == 1 ? 1 : 0),
                 qPrintable(when + ": " + box));
        QVERIFY2(box.contains(hasItAgain) == (kept && turn == 2), qPrintable(when + ": " + box));
        QVERIFY2(box.count(QLatin1String("It kept")) == (kept && turn == 2 ? 1 : 0),
                 qPrintable(when + ": " + box));
        // (A keyword or a field new to the project may be told as added to
        // it, the text never.)
        for (const char *added : {"It added \"", "document it added", "documents it added"})
            QVERIFY2(!box.contains(QLatin1String(added)), qPrintable(when + ": " + box));
    }
    // Both windows end alike.
    QCOMPARE(a->indexForIdentity(doomed).isValid(), kept);
    QCOMPARE(b->indexForIdentity(doomed).isValid(), kept);
}

void tst_ProjectDeletedElsewhere::aFolderGoesOnlyWhole_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("here"); // what this window did in the folder meanwhile
    // Its binder after its save: the Draft, the Research, the Trash.
    QTest::addColumn<QString>("binder");
    QTest::addColumn<QStringList>("told"); // what the box says of it

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, nothing changed in it", program)
            << earlier << "nothing"
            << "Untitled |  | " << QStringList{"It deleted \"Folder\": this window removed it too."};
        QTest::addRow("%s, one of its texts edited", program)
            << earlier << "edited"
            << "Untitled,Folder[One] |  | "
            << QStringList{"It deleted \"Two\": this window removed it too.",
                           "It deleted \"One\", which this window changed since: this window keeps it."};
        QTest::addRow("%s, a text added to it", program)
            << earlier << "added"
            << "Untitled,Folder[New] |  | "
            << QStringList{"It deleted 2 documents (\"One\", \"Two\"): this window removed them too."};
        // Read in part, the other's list tells nothing of what it lacks.
        QTest::addRow("%s, the other's project file cut short", program)
            << earlier << "cut short"
            << "Untitled,Folder[One,Two] |  | " << QStringList();
    }
}

// The other program empties the Trash of a folder with two texts that this
// window still has. A text this window changed, or made, in it keeps the
// folder that holds it; the rest goes. The box names the outermost of what
// went, and what stays because it was changed here.
void tst_ProjectDeletedElsewhere::aFolderGoesOnlyWhole()
{
    QFETCH(bool, earlier);
    QFETCH(QString, here);
    QFETCH(QString, binder);
    QFETCH(QStringList, told);
    useEarlierProjects(earlier);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    const QModelIndex draft = a->draftFolderIndex();
    QVERIFY(a->insertRows(a->rowCount(draft), 1, draft));
    const QPersistentModelIndex folder = a->index(a->rowCount(draft) - 1, 0, draft);
    a->setTitle(folder, QStringLiteral("Folder"));
    a->setType(folder, BinderItemType::Folder);
    QVERIFY(a->insertRows(0, 2, folder));
    QList<int> texts;
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = a->index(row, 0, folder);
        texts << a->identity(index);
        a->setTitle(index, row == 0 ? QStringLiteral("One") : QStringLiteral("Two"));
        FOLTextDocument *text = a->textDocument(index);
        typeAtEnd(text, QStringLiteral("Words of %1.").arg(index.data().toString()));
        a->releaseDocument(text);
    }
    QVERIFY(a->save(true));
    const int folderID = a->identity(folder);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);

    // Shown here, and edited, while the other deletes it.
    QPointer<FOLTextDocument> edited;
    const auto letGo = qScopeGuard([&] {
        if (edited)
            b->releaseDocument(edited);
    });
    if (here == QLatin1String("edited")) {
        edited = b->textDocument(b->indexForIdentity(texts.at(0)));
        typeAtEnd(edited, QStringLiteral(" Edited here."));
    }
    QVERIFY(a->moveToTrash({a->indexForIdentity(folderID)}));
    QVERIFY(a->emptyTrash());
    if (here == QLatin1String("cut short")) {
        // Cut where its first item ends: the rest of the binder is not read.
        QFile file(
            QDir(path).filePath(earlier ? QStringLiteral("Novel.foliax") : QStringLiteral("project.foliax")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        const int cut = bytes.indexOf("</BinderItem>");
        QVERIFY(cut > 0);
        QVERIFY(file.resize(cut));
        file.close();
    }
    if (here == QLatin1String("added")) {
        const QModelIndex parent = b->indexForIdentity(folderID);
        QVERIFY(b->insertRows(b->rowCount(parent), 1, parent));
        b->setTitle(b->index(b->rowCount(parent) - 1, 0, parent), QStringLiteral("New"));
    }
    typeInScene(b.get(), QStringLiteral(" Here."));
    const int boxes = m_boxes.size();
    QVERIFY(b->save());
    QCOMPARE(binderOf(b.get()), binder);
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    QCOMPARE(binderOf(read.get()), binder);
    if (here == QLatin1String("edited"))
        QCOMPARE(read->plainText(read->indexForIdentity(texts.at(0))),
                 QStringLiteral("Words of One. Edited here."));
    // What went left nothing behind, and brought nothing back.
    for (int ID : {folderID, texts.at(0), texts.at(1)}) {
        if (!read->indexForIdentity(ID).isValid())
            QVERIFY2(!itemFilesExist(path, ID), qPrintable(QString::number(ID)));
    }
    const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    for (const QString &sentence : qAsConst(told))
        QVERIFY2(box.contains(sentence), qPrintable(box));
    QVERIFY2(box.count(QLatin1String("It deleted")) == told.size(), qPrintable(box));
}

void tst_ProjectDeletedElsewhere::whatThisOneDeletedStaysDeleted_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<QString>("there"); // what the other did with the text meanwhile
    QTest::addColumn<bool>("first");    // whether the other saved before this one emptied the Trash
    QTest::addColumn<bool>("back");     // whether it comes back here
    // What the other did with the project note meanwhile: "left alone",
    // "wrote again as it was" (its file and the notes' records, the same
    // bytes put in place anew), or "changed".
    QTest::addColumn<QString>("note");
    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const bool first : {false, true}) {
                for (const auto &[there, back] :
                     {std::pair{"nothing", false}, std::pair{"labelled", true},
                      std::pair{"wrote the same words again into", false},
                      std::pair{"wrote new words into", true}, std::pair{"wrote notes for", true},
                      std::pair{"wrote a synopsis for", true}, std::pair{"took a snapshot of", true},
                      std::pair{"took another snapshot of", true},
                      std::pair{"changed the imported file of", true},
                      std::pair{"did nothing to the snapshot of", false},
                      std::pair{"did nothing to the PDF of", false},
                      std::pair{"did nothing, after this one took a snapshot of", false}}) {
                    for (const char *note : {"left alone", "wrote again as it was", "changed"})
                        QTest::addRow("this one the %s, the other the %s, which %s it%s; the project note %s",
                                      thisEarlier ? "earlier build" : "main program",
                                      otherEarlier ? "earlier build" : "main program",
                                      there == QLatin1String("nothing") ? "did nothing to" : there,
                                      first ? ", saved before this one emptied the Trash" : "",
                                      qstrcmp(note, "left alone") == 0 ? "it left alone"
                                      : qstrcmp(note, "changed") == 0  ? "it changed"
                                                                       : "it wrote again as it was")
                            << thisEarlier << otherEarlier << QString::fromLatin1(there)
                            << first
                            // A text whose file went with its item before the
                            // other read it is shown there as deleted,
                            // read-only: no new words come into it, and no
                            // snapshot is taken of it. Nor is there a file
                            // to change then.
                            << (back && (first || (qstrcmp(there, "wrote new words into") != 0 &&
                                                   !QByteArray(there).contains("snapshot") &&
                                                   !QByteArray(there).contains("imported"))))
                            << QString::fromLatin1(note);
                }
            }
        }
    }
}

// This window empties a text from the Trash; the other program, which still
// has it, saves before this one does, or before this one empties the Trash
// (the project made by the earlier build, which both programs open). This
// window's save lets the text go: the other's project file lists it only
// from before, written in its own program's way, and its files hold what
// they held, even written again with the same bytes; unless the other gave
// it a value or new words since, which this window takes in with the text,
// and says so. Its box names the project notes only where the other
// changed one: their files or their records written again as they were
// change no note.
void tst_ProjectDeletedElsewhere::whatThisOneDeletedStaysDeleted()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(QString, there);
    QFETCH(bool, first);
    QFETCH(bool, back);
    QFETCH(QString, note);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    useEarlierProjects(true);
    const int doomed = makeDoomedText(path, false,
                                      there == QLatin1String("took another snapshot of") ||
                                              there == QLatin1String("did nothing to the snapshot of")
                                          ? QStringLiteral("snapshot")
                                      : there == QLatin1String("changed the imported file of") ||
                                              there == QLatin1String("did nothing to the PDF of")
                                          ? QStringLiteral("PDF")
                                          : QString());
    QVERIFY(doomed >= 0);
    useEarlierProjects(thisEarlier);
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    useEarlierProjects(otherEarlier);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);

    // The files of the text, by name, with their bytes.
    const QDir docs = docsPathOf(path);
    const auto filesOfDoomed = [&docs, doomed] {
        QHash<QString, QByteArray> files;
        for (const QString &name : docs.entryList(
                 {QStringLiteral("%1.*").arg(doomed), QStringLiteral("%1_*").arg(doomed)}, QDir::Files)) {
            QFile file(docs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                files.insert(name, file.readAll());
        }
        return files;
    };
    QHash<QString, QByteArray> doomedFiles;
    const auto empty = [&] {
        useEarlierProjects(thisEarlier);
        // What this window writes of the text's snapshots is its own.
        if (there == QLatin1String("did nothing, after this one took a snapshot of"))
            QVERIFY(a->takeSnapshot(a->indexForIdentity(doomed), QStringLiteral("Ours")));
        doomedFiles = filesOfDoomed();
        QVERIFY(a->moveToTrash({a->indexForIdentity(doomed)}));
        QVERIFY(a->emptyTrash());
    };
    if (!first)
        empty();
    useEarlierProjects(otherEarlier);
    if (there == QLatin1String("labelled")) {
        for (const Label &label : b->labels()) {
            if (label.title == QLatin1String("Concept"))
                b->setLabelID(b->indexForIdentity(doomed), label.ID);
        }
    } else if (there == QLatin1String("wrote new words into")) {
        FOLTextDocument *text = b->textDocument(b->indexForIdentity(doomed));
        typeAtEnd(text, QStringLiteral(" New words."));
        b->releaseDocument(text);
    } else if (there == QLatin1String("wrote notes for")) {
        FOLTextDocument *notes = b->notesDocument(b->indexForIdentity(doomed));
        typeAtEnd(notes, QStringLiteral("New notes."));
        b->releaseDocument(notes);
    } else if (there == QLatin1String("wrote a synopsis for")) {
        b->setSynopsis(b->indexForIdentity(doomed), QStringLiteral("New synopsis."));
    } else if (there.startsWith(QLatin1String("took")) && there.contains(QLatin1String("snapshot"))) {
        // Of a text whose file is gone, none is taken.
        QCOMPARE(b->takeSnapshot(b->indexForIdentity(doomed), QStringLiteral("Theirs")), first);
    } else if (there == QLatin1String("changed the imported file of") && first) {
        // Put in place anew, as a program saves a file.
        const QString fileName = docs.filePath(QStringLiteral("%1.pdf").arg(doomed));
        QFile file(fileName + QStringLiteral(".new"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(TheirPdf) == TheirPdf.size() && file.flush());
        file.close();
        QVERIFY(QFile::remove(fileName));
        QVERIFY(QFile::rename(file.fileName(), fileName));
    }
    typeInScene(b.get(), QStringLiteral(" Theirs."));
    const int noteID = b->projectNoteIDs().value(0, -1);
    QVERIFY(noteID >= 0);
    if (note == QLatin1String("changed"))
        typeAtEnd(b->projectNote(noteID), QStringLiteral(" Their note."));
    QVERIFY(b->save(true));
    // The boxes of this window's saves from here on.
    const int boxes = m_boxes.size();
    if (first)
        empty();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!doomedFiles.isEmpty());
    // The file of the note, and the records of the notes, each put in place
    // anew with the bytes it holds.
    if (note == QLatin1String("wrote again as it was")) {
        for (const QString &name : {projectNoteFileName(noteID), QStringLiteral("notes.checksum")}) {
            const QString fileName = filesEntryPath(path, QStringLiteral("ProjectNotes/") + name);
            QFile file(fileName);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(fileName));
            const QByteArray bytes = file.readAll();
            file.close();
            QFile again(fileName + QStringLiteral(".new"));
            QVERIFY(again.open(QIODevice::WriteOnly));
            QCOMPARE(again.write(bytes), bytes.size());
            QVERIFY(again.flush());
            again.close();
            QVERIFY(QFile::remove(fileName));
            QVERIFY(QFile::rename(again.fileName(), fileName));
        }
    }
    // Each file put in place anew, with the bytes it had as this window
    // deleted the text: a file of its own on the disk, of another time.
    if (there == QLatin1String("wrote the same words again into")) {
        for (auto it = doomedFiles.cbegin(); it != doomedFiles.cend(); ++it) {
            QFile file(docs.filePath(it.key() + QStringLiteral(".new")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(it.value()), it.value().size());
            QVERIFY(file.flush());
            file.close();
            QFile::remove(docs.filePath(it.key()));
            QVERIFY(QFile::rename(file.fileName(), docs.filePath(it.key())));
        }
    }
    useEarlierProjects(thisEarlier);
    typeInScene(a.get(), QStringLiteral(" Ours."));
    QVERIFY(a->save(true));
    const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    const QModelIndex index = a->indexForIdentity(doomed);
    QVERIFY2(index.isValid() == back, qPrintable(binderOf(a.get()) + "\n" + box));
    // Kept, it is told by its title: as one this window takes in again,
    // or, while its files were still there at the emptying, gathered with
    // what the other saved.
    QVERIFY2(box.contains(QLatin1String("It kept \"Doomed\", which this window deleted")) == back,
             qPrintable(box));
    QVERIFY2(box.contains(QLatin1String("this window has it again, in \"Saved by Another Program")) ==
                 (back && first),
             qPrintable(box));
    QVERIFY2(!box.contains(QLatin1String("The document it added")), qPrintable(box));
    // The note it changed is named where there is a box, and no other.
    const bool noteNamed = box.contains(QLatin1String("Project notes of the project")) ||
                           box.contains(QLatin1String("It changed the project note"));
    QVERIFY2(noteNamed == (note == QLatin1String("changed") && !box.isEmpty()), qPrintable(box));
    if (note == QLatin1String("changed"))
        QVERIFY2(a->projectNote(noteID)->toPlainText().endsWith(QLatin1String(" Their note.")),
                 qPrintable(a->projectNote(noteID)->toPlainText()));
    if (back && there == QLatin1String("labelled"))
        QCOMPARE(a->label(index).title, QStringLiteral("Concept"));
    if (back && there == QLatin1String("wrote new words into")) {
        FOLTextDocument *text = a->textDocument(index);
        QVERIFY2(text->toPlainText().endsWith(QLatin1String(" New words.")), qPrintable(text->toPlainText()));
        a->releaseDocument(text);
    }
    if (back && there == QLatin1String("wrote notes for"))
        QCOMPARE(a->notesText(index), QStringLiteral("New notes."));
    if (back && there == QLatin1String("wrote a synopsis for"))
        QCOMPARE(a->synopsisText(index), QStringLiteral("New synopsis."));
    if (back && there.contains(QLatin1String("snapshot"))) {
        QStringList titles;
        for (const FOLSnapshotInfo &snapshot : a->snapshots(index))
            titles << snapshot.title();
        QVERIFY2(titles.contains(QLatin1String("Theirs")), qPrintable(titles.join('|')));
    }
    if (back && there == QLatin1String("changed the imported file of")) {
        QFile file(docs.filePath(QStringLiteral("%1.pdf").arg(a->identity(index))));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), TheirPdf);
    }
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    QCOMPARE(read->indexForIdentity(doomed).isValid(), back);
}

void tst_ProjectDeletedElsewhere::aDocumentGoneSinceReadIsMissing_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<int>("kind");    // the document this window reads after the other's deletion
    QTest::addColumn<bool>("listed"); // whether the project file still lists the item then
    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const auto &[kind, name] : {std::pair{int(FOLTextDocument::MainText), "text"},
                                             std::pair{int(FOLTextDocument::Notes), "notes"},
                                             std::pair{int(FOLTextDocument::Synopsis), "synopsis"}}) {
                for (const bool listed : {false, true})
                    QTest::addRow("this one the %s, the other the %s, its %s, %s",
                                  thisEarlier ? "earlier build" : "main program",
                                  otherEarlier ? "earlier build" : "main program", name,
                                  listed ? "kept here by a rename and listed again" : "deleted there")
                        << thisEarlier << otherEarlier << kind << listed;
            }
        }
    }
}

// A text with its text, notes and synopsis, which this window never read:
// the other program empties it from the Trash (its save lists it no more,
// its files and their records go). Either this window has not saved since,
// or it renamed the text and saved, which keeps it, listed again without
// its files. Read now (the text in the editor, the notes in their pane, the
// synopsis on its card), the document is missing, read-only, with the
// reason told in the notice and in the editor's line: another program
// deleted it, or its file is gone. What is typed into it reaches no save:
// the next save writes no file for it, and lets go of a text the other
// deleted, as for any text it deleted and this window did not change.
void tst_ProjectDeletedElsewhere::aDocumentGoneSinceReadIsMissing()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(int, kind);
    QFETCH(bool, listed);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    useEarlierProjects(thisEarlier || otherEarlier);
    const int doomed = makeDoomedText(path, true);
    QVERIFY(doomed >= 0);
    const QString fileName = docsPathOf(path).filePath(documentFileName(doomed, kind));
    QVERIFY(QFileInfo::exists(fileName));
    useEarlierProjects(otherEarlier);
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    useEarlierProjects(thisEarlier);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    // Its search index has read what it reads as the project opens, before
    // the other program deletes anything.
    b->searchIndex()->staleProperties();

    useEarlierProjects(otherEarlier);
    QVERIFY(a->moveToTrash({a->indexForIdentity(doomed)}));
    QVERIFY(a->emptyTrash());
    QVERIFY(!itemFilesExist(path, doomed));
    useEarlierProjects(thisEarlier);
    QString title = QStringLiteral("Doomed");
    if (listed) {
        title = QStringLiteral("Doomed, renamed");
        b->setTitle(b->indexForIdentity(doomed), title);
        const int boxes = m_boxes.size();
        QVERIFY(b->save(true));
        const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
        QVERIFY2(
            box.contains(QStringLiteral("It deleted \"%1\", which this window changed since: this window "
                                        "keeps it.")
                             .arg(title)),
            qPrintable(box));
        QVERIFY(!QFileInfo::exists(fileName));
    }

    // Read as a view reads it.
    const int boxes = m_boxes.size();
    const QModelIndex index = b->indexForIdentity(doomed);
    QVERIFY(index.isValid());
    FOLTextDocument *document = nullptr;
    QString card;
    if (kind == FOLTextDocument::MainText) {
        document = b->textDocument(index);
    } else if (kind == FOLTextDocument::Notes) {
        document = b->notesDocument(index);
    } else {
        card = b->shownSynopsisText(index);
        document = b->itemForIndex(index)->synopsisDocument;
    }
    QVERIFY(document);
    const auto letGo = qScopeGuard([&] {
        if (kind != FOLTextDocument::Synopsis && document)
            b->releaseDocument(document);
    });
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    QVERIFY(FOLProjectFolderFormat::documentUnreadable(document));
    QVERIFY(read.missing && read.gone);
    QCOMPARE(read.deletedElsewhere, !listed);
    QCOMPARE(QFileInfo(read.fileName).absoluteFilePath(), QFileInfo(fileName).absoluteFilePath());
    const QString reason =
        listed ? QStringLiteral("is not there: it was deleted or lost after the project last had it.")
               : QStringLiteral("Another program deleted this document and saved the project;");
    const QString line = FOLProjectModel::unreadableDocumentText(document);
    QVERIFY2(line.contains(QLatin1String("cannot be edited: it is missing from this project")),
             qPrintable(line));
    QVERIFY2(line.contains(reason), qPrintable(line));
    if (kind == FOLTextDocument::Synopsis)
        QCOMPARE(card, line);
    QTRY_VERIFY(m_boxes.size() > boxes);
    const QString notice = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    const QString which = kind == FOLTextDocument::MainText ? QStringLiteral("The text of \"%1\" is missing")
                          : kind == FOLTextDocument::Notes
                              ? QStringLiteral("The notes of \"%1\" are missing")
                              : QStringLiteral("The synopsis of \"%1\" is missing");
    // All three of its documents are missing, and told in one box.
    QVERIFY2(notice.startsWith(QLatin1String("Documents Could Not Be Read\n")), qPrintable(notice));
    QVERIFY2(notice.contains(which.arg(title)) && notice.contains(reason), qPrintable(notice));

    // Typed into all the same: nothing of it is the document's.
    if (kind == FOLTextDocument::Synopsis)
        b->setSynopsis(index, QStringLiteral("Typed here."));
    else
        typeAtEnd(document, QStringLiteral("Typed here."));
    QVERIFY(document->unchanged());
    typeInScene(b.get(), QStringLiteral(" Here."));
    const int saved = m_boxes.size();
    QVERIFY(b->save(true));
    const QString box = m_boxes.mid(saved).join(QLatin1Char('\n'));
    QVERIFY2(!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink(), qPrintable(box));
    QCOMPARE(b->indexForIdentity(doomed).isValid(), listed);
    QVERIFY2(box.contains(QLatin1String("It deleted \"Doomed\": this window removed it too.")) == !listed,
             qPrintable(box));
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> again(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(again);
    QCOMPARE(again->indexForIdentity(doomed).isValid(), listed);
    if (!listed)
        QVERIFY(!itemFilesExist(path, doomed));
}

void tst_ProjectDeletedElsewhere::snapshotsGoneWithAKeptTextAreNamed_data()
{
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<bool>("sawTrash"); // whether this window took in the move to the Trash first
    QTest::addColumn<QString>("here");  // what this window did with the text meanwhile
    QTest::addColumn<bool>("kept");

    for (const bool thisEarlier : {false, true}) {
        for (const bool otherEarlier : {false, true}) {
            for (const bool sawTrash : {false, true}) {
                for (const auto &[here, kept] :
                     {std::pair{"never opened", false}, std::pair{"shown unedited", false},
                      std::pair{"listed the snapshots of", false}, std::pair{"edited its text", true},
                      std::pair{"renamed", true}, std::pair{"took a snapshot of", true},
                      std::pair{"removed a snapshot of, then edited", true}})
                    QTest::addRow("this %s, the other %s, %s, this one %s it",
                                  thisEarlier ? "earlier build" : "main program",
                                  otherEarlier ? "earlier build" : "main program",
                                  sawTrash ? "seen in the Trash" : "emptied at once", here)
                        << thisEarlier << otherEarlier << sawTrash << QString::fromLatin1(here) << kept;
            }
        }
    }
}

// A text both windows know, with a titled snapshot and an untitled one: the
// other program empties it from the Trash, which takes its snapshots with
// it, while this window still has it. Where this window changed it and
// keeps it, the snapshots are gone for good (this window never held their
// bytes): its box names each by its title and when it was taken, but not
// one this window removed itself, and no later box tells it again. A text
// this window lets go stays deleted with its snapshots, and no box speaks
// of them.
void tst_ProjectDeletedElsewhere::snapshotsGoneWithAKeptTextAreNamed()
{
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(bool, sawTrash);
    QFETCH(QString, here);
    QFETCH(bool, kept);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    useEarlierProjects(true);
    const int doomed = makeDoomedText(path, false);
    QVERIFY(doomed >= 0);
    const FOLSnapshotInfo before(QStringLiteral("Before"),
                                 QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    const FOLSnapshotInfo untitled(QString(), QDateTime(QDate(2026, 3, 1), QTime(10, 30, 15), Qt::UTC));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->addSnapshot(made->indexForIdentity(doomed), before));
        QVERIFY(made->addSnapshot(made->indexForIdentity(doomed), untitled));
        QVERIFY(made->save(true));
    }
    useEarlierProjects(thisEarlier);
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> own(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(own);
    // Removed here, and saved, before the other program reads the project.
    if (here.startsWith(QLatin1String("removed a snapshot of"))) {
        QVERIFY(own->removeSnapshot(own->indexForIdentity(doomed), untitled));
        typeInScene(own.get(), QStringLiteral(" Removed."));
        QVERIFY(saveToTheEnd(own.get(), false));
    }
    useEarlierProjects(otherEarlier);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> other(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const auto asThis = [&] { useEarlierProjects(thisEarlier); };
    const auto asOther = [&] { useEarlierProjects(otherEarlier); };
    const auto titlesOf = [](FOLProjectModel *model, const QModelIndex &index) {
        QStringList titles;
        for (const FOLSnapshotInfo &snapshot : model->snapshots(index))
            titles << (snapshot.title().isEmpty() ? QStringLiteral("-") : snapshot.title());
        return titles.join(QLatin1Char('|'));
    };

    asThis();
    QPointer<FOLTextDocument> shown;
    const auto letGo = qScopeGuard([&] {
        if (shown && shown->model())
            own->releaseDocument(shown);
        else
            delete shown;
    });
    // (A snapshot is taken, and an edit made, of a text read here.)
    if (here == QLatin1String("shown unedited") || here.contains(QLatin1String("edited")) ||
        here == QLatin1String("took a snapshot of"))
        shown = own->textDocument(own->indexForIdentity(doomed));
    if (here == QLatin1String("listed the snapshots of"))
        QCOMPARE(titlesOf(own.get(), own->indexForIdentity(doomed)), QStringLiteral("Before|-"));
    if (sawTrash) {
        asOther();
        QVERIFY(other->moveToTrash({other->indexForIdentity(doomed)}));
        QVERIFY(saveToTheEnd(other.get(), false));
        asThis();
        typeInScene(own.get(), QStringLiteral(" Seen."));
        QVERIFY(saveToTheEnd(own.get(), false));
        QVERIFY(own->indexForIdentity(doomed).parent() == own->trashFolderIndex());
    }
    asOther();
    if (other->indexForIdentity(doomed).parent() != other->trashFolderIndex())
        QVERIFY(other->moveToTrash({other->indexForIdentity(doomed)}));
    QVERIFY(other->emptyTrash());
    QVERIFY(!itemFilesExist(path, doomed));

    asThis();
    const int boxes = m_boxes.size();
    QString title = QStringLiteral("Doomed");
    {
        const QModelIndex index = own->indexForIdentity(doomed);
        QVERIFY(index.isValid());
        if (here == QLatin1String("edited its text") || here.endsWith(QLatin1String("then edited"))) {
            typeAtEnd(shown, QStringLiteral(" Edited here."));
        } else if (here == QLatin1String("renamed")) {
            title = QStringLiteral("Doomed, renamed");
            own->setTitle(index, title);
        } else if (here == QLatin1String("took a snapshot of")) {
            QVERIFY(
                own->addSnapshot(index, FOLSnapshotInfo(QStringLiteral("Here"),
                                                        QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC))));
        }
    }
    typeInScene(own.get(), QStringLiteral(" Kept or not."));
    QVERIFY(saveToTheEnd(own.get(), false));
    const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    const QModelIndex index = own->indexForIdentity(doomed);
    QVERIFY2(index.isValid() == kept, qPrintable(binderOf(own.get()) + "\n" + box));
    const QString lost =
        here.startsWith(QLatin1String("removed a snapshot of"))
            ? QStringLiteral("The snapshot of \"%1\" went with the other program's deletion of it and is "
                             "lost: \"Before\" (taken 2026-03-01 09:00:00).")
                  .arg(title)
            : QStringLiteral("The 2 snapshots of \"%1\" went with the other program's deletion of it and are "
                             "lost: \"Before\" (taken 2026-03-01 09:00:00), one without a title (taken "
                             "2026-03-01 10:30:15).")
                  .arg(title);
    QVERIFY2(box.contains(lost) == kept, qPrintable(box));
    QVERIFY2(box.count(QLatin1String("snapshot")) == (kept ? 1 : 0), qPrintable(box));
    if (kept) {
        QCOMPARE(titlesOf(own.get(), index),
                 here == QLatin1String("took a snapshot of") ? QStringLiteral("Here") : QString());
    } else {
        // Let go, with every snapshot it had.
        QVERIFY2(!itemFilesExist(path, doomed), qPrintable(box));
        QVERIFY(!itemSnapshotsExist(path, doomed));
    }

    // Told once: neither the next save here, nor the other's that takes in
    // what this window kept, speaks of the snapshots again.
    const int later = m_boxes.size();
    typeInScene(own.get(), QStringLiteral(" Again."));
    QVERIFY(saveToTheEnd(own.get(), false));
    asOther();
    typeInScene(other.get(), QStringLiteral(" Theirs."));
    QVERIFY(saveToTheEnd(other.get(), false));
    QCOMPARE(other->indexForIdentity(doomed).isValid(), kept);
    asThis();
    typeInScene(own.get(), QStringLiteral(" Last."));
    QVERIFY(saveToTheEnd(own.get(), false));
    const QString after = m_boxes.mid(later).join(QLatin1Char('\n'));
    QVERIFY2(!after.contains(QLatin1String("snapshot")), qPrintable(after));
}

QTEST_MAIN(tst_ProjectDeletedElsewhere)
#include "tst_projectdeletedelsewhere.moc"
