#include "binderitem.h"
#include "earlierprojects.h"
#include "folbinderitems.h"
#include "folboxrecorder.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "label.h"
#include "typingintoprojects.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// A window that made its project (new, from a template, or as a copy of
// another) meets another program's save as a window that opened it does:
// its own save keeps what the other saved since, and says so.
class tst_MadeProjectSavedElsewhere : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whatTheOtherSavedStays_data();
    void whatTheOtherSavedStays();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

namespace {

const QString NovelTemplate = QStringLiteral(":/StandardTemplates/Novel (Standard Manuscript Format)");

// The binder as "ID title" lines, for the messages of failed checks.
QString binderOf(const FOLProjectModel *model)
{
    QStringList lines;
    for (const QModelIndex &index : FOLBinderItems::of(model))
        lines << QStringLiteral("%1 %2").arg(model->itemForIndex(index)->ID).arg(index.data().toString());
    return lines.join(QLatin1Char('\n'));
}

// The first text in the Draft, in binder order.
QModelIndex firstDraftText(const FOLProjectModel *model)
{
    const std::function<QModelIndex(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->itemForIndex(index)->type == BinderItemType::Text)
                return index;
            const QModelIndex inside = walk(index);
            if (inside.isValid())
                return inside;
        }
        return QModelIndex();
    };
    return walk(model->draftFolderIndex());
}

} // namespace

void tst_MadeProjectSavedElsewhere::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    FOLBoxRecorder::install(&m_boxes, QMessageBox::Ok);
}

void tst_MadeProjectSavedElsewhere::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    useEarlierProjects(false);
    m_dir.reset();
}

void tst_MadeProjectSavedElsewhere::whatTheOtherSavedStays_data()
{
    QTest::addColumn<QString>("made"); // how this window got its project
    QTest::addColumn<bool>("thisEarlier");
    QTest::addColumn<bool>("otherEarlier");
    QTest::addColumn<QString>("other"); // what the other program saved

    const struct
    {
        bool thisEarlier;
        bool otherEarlier;
        const char *name;
    } pairings[] = {{false, true, "main, other early"},
                    {true, false, "early, other main"},
                    {false, false, "main, other main"},
                    {true, true, "early, other early"}};
    // Either program opens a project of the other's making, under the
    // name its project file has.
    for (const char *made :
         {"opened", "recovered from its copy", "new blank", "new from a template", "Save As"}) {
        for (const auto &pairing : pairings) {
            for (const char *other : {"added a scene", "renamed a label", "deleted a text"}) {
                QTest::addRow("%s, %s, %s", made, pairing.name, other)
                    << made << pairing.thisEarlier << pairing.otherEarlier << other;
            }
        }
    }
}

// This window gets its project; the other program opens it (the writer
// told it that the project is open, and opened it all the same), changes
// it and saves; this window then saves with no edit of its own. Nothing of
// the other's is dropped, the writer is told, and no file is left on disk
// that the project does not list.
void tst_MadeProjectSavedElsewhere::whatTheOtherSavedStays()
{
    QFETCH(QString, made);
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(QString, other);
    const QString path = m_dir->filePath(QStringLiteral("P3.folia"));

    useEarlierProjects(thisEarlier);
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a;
    const bool recovered = made == QLatin1String("recovered from its copy");
    if (made == QLatin1String("opened") || recovered) {
        {
            // Made by the earlier build where either program is that one.
            useEarlierProjects(thisEarlier || otherEarlier);
            FOLProjectFolderFormat making;
            std::unique_ptr<FOLProjectModel> maker(making.openProjectFolder(path, NovelTemplate, nullptr));
            QVERIFY2(maker, qPrintable(making.lastError()));
            QVERIFY(maker->save(true));
        }
        if (recovered) {
            // The project file broken off half-way: both programs open the
            // project from its zipped copy.
            QFile projectFile(findProjectFile(QDir(path)));
            QVERIFY(projectFile.open(QIODevice::ReadWrite));
            QVERIFY(projectFile.resize(projectFile.size() / 2));
        }
        useEarlierProjects(thisEarlier);
        a.reset(formatA.openProjectFolder(path, QString(), nullptr));
        if (recovered) {
            QCOMPARE(m_boxes.size(), 1);
            QVERIFY2(m_boxes.takeFirst().contains(QLatin1String("Was Recovered.")),
                     qPrintable(m_boxes.join('\n')));
        }
    } else if (made == QLatin1String("new blank")) {
        a.reset(formatA.openProjectFolder(path, QString(), nullptr));
    } else if (made == QLatin1String("new from a template")) {
        a.reset(formatA.openProjectFolder(path, NovelTemplate, nullptr));
    } else {
        a.reset(formatA.openProjectFolder(m_dir->filePath(QStringLiteral("First.folia")), NovelTemplate,
                                          nullptr));
        QVERIFY(a);
        QVERIFY(a->saveAs(path));
    }
    QVERIFY2(a, qPrintable(formatA.lastError()));

    useEarlierProjects(otherEarlier);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(b, qPrintable(formatB.lastError()));
    if (recovered) {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.takeFirst().contains(QLatin1String("Was Recovered.")),
                 qPrintable(m_boxes.join('\n')));
    }
    int deleted = -1;
    if (other == QLatin1String("added a scene")) {
        const QModelIndex draft = b->draftFolderIndex();
        QVERIFY(b->insertRows(b->rowCount(draft), 1, draft));
        const QModelIndex added = b->index(b->rowCount(draft) - 1, 0, draft);
        b->setTitle(added, QStringLiteral("SecondAdd"));
        FOLTextDocument *document = b->textDocument(added);
        typeAtEnd(document, QStringLiteral("Their words."));
        b->releaseDocument(document);
    } else if (other == QLatin1String("renamed a label")) {
        QList<Label> labels = b->labels();
        const auto named =
            std::find_if(labels.begin(), labels.end(), [](const Label &label) { return label.ID >= 0; });
        QVERIFY(named != labels.end());
        named->title = QStringLiteral("Their Label");
        b->setLabels(labels);
    } else {
        const QModelIndex text = firstDraftText(b.get());
        QVERIFY(text.isValid());
        deleted = b->itemForIndex(text)->ID;
        QVERIFY(b->moveToTrash({text}));
        QVERIFY(b->emptyTrash());
    }
    QVERIFY(b->save(true));
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));

    useEarlierProjects(thisEarlier);
    QVERIFY(a->save(true));
    QVERIFY2(!m_boxes.isEmpty(), qPrintable(binderOf(a.get())));
    QVERIFY2(m_boxes.first().startsWith(QStringLiteral("Project Changed by Another Program\n")),
             qPrintable(m_boxes.join('\n')));
    // What the box tells is what the other did, and nothing it did not.
    const QString told = m_boxes.join('\n');
    if (other != QLatin1String("deleted a text"))
        QVERIFY2(!told.contains(QLatin1String("It deleted")), qPrintable(told));
    if (other != QLatin1String("added a scene"))
        QVERIFY2(!told.contains(QLatin1String("It added")), qPrintable(told));
    const int boxes = m_boxes.size();

    // The other program saves again: what this window's save wrote holds
    // all it had, and tells it of nothing it did not do.
    useEarlierProjects(otherEarlier);
    QVERIFY(!b->projectNoteIDs().isEmpty());
    typeAtEnd(b->projectNote(b->projectNoteIDs().first()), QStringLiteral(" More of theirs."));
    QVERIFY(b->save(true));
    const QString toldThere = m_boxes.mid(boxes).join('\n');
    QVERIFY2(!toldThere.contains(QLatin1String("It deleted")) &&
                 !toldThere.contains(QLatin1String("It added")),
             qPrintable(toldThere));

    // Opened again, the project holds what the other saved.
    b.reset();
    a.reset();
    useEarlierProjects(thisEarlier);
    FOLProjectFolderFormat again;
    std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(path, QString(), nullptr));
    QVERIFY(opened);
    const QString binder = binderOf(opened.get());
    QVERIFY2(!binder.contains(QLatin1String("Saved by Another Program")), qPrintable(binder));
    if (other == QLatin1String("added a scene")) {
        QModelIndex added;
        for (const QModelIndex &index : FOLBinderItems::of(opened.get())) {
            if (index.data().toString() == QLatin1String("SecondAdd")) {
                QVERIFY2(!added.isValid(), qPrintable(binder));
                added = index;
            }
        }
        QVERIFY2(added.isValid(), qPrintable(binder));
        QCOMPARE(opened->plainText(added), QStringLiteral("Their words."));
    } else if (other == QLatin1String("renamed a label")) {
        const QList<Label> labels = opened->labels();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                            [](const Label &label) { return label.title == QLatin1String("Their Label"); }));
    } else {
        QVERIFY2(!opened->indexForIdentity(deleted).isValid(), qPrintable(binder));
    }
    // Every document file on disk is one of a listed item's.
    static const QRegularExpression numbered(QStringLiteral("\\A(\\d+)[._]"));
    for (const QString &name : docsPathOf(path).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch())
            QVERIFY2(opened->indexForIdentity(match.captured(1).toInt()).isValid(),
                     qPrintable(name + QLatin1Char('\n') + binder));
    }
}

QTEST_MAIN(tst_MadeProjectSavedElsewhere)
#include "tst_madeprojectsavedelsewhere.moc"
