#include "earlierprojects.h"
#include "folboxrecorder.h"
#include "folcollectionmetadata.h"
#include "folkeywordmodel.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folreference.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"
#include "saveleftovers.h"
#include "typingintoprojects.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

// Two programs with one project open (the second was warned that the
// project is open, and opened it all the same): the values either gives
// the binder's items and the project, saved, are never dropped unseen by
// the other's save.
class tst_ValuesSavedElsewhere : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesOfBothStay_data();
    void valuesOfBothStay();
    void aTextTheOtherAddsKeepsItsValues_data();
    void aTextTheOtherAddsKeepsItsValues();
    void aKeywordTheOtherAddsKeepsItsColour_data();
    void aKeywordTheOtherAddsKeepsItsColour();
    void projectValuesOfBothStay_data();
    void projectValuesOfBothStay();
    void referencesOfBothStay_data();
    void referencesOfBothStay();
    void aDamagedProjectFileOfTheOtherTakesNothing_data();
    void aDamagedProjectFileOfTheOtherTakesNothing();
    void theProgramsOwnCollectionsAreNoneOfTheWriters_data();
    void theProgramsOwnCollectionsAreNoneOfTheWriters();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

void tst_ValuesSavedElsewhere::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    FOLBoxRecorder::install(&m_boxes, QMessageBox::Ok);
}

void tst_ValuesSavedElsewhere::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    useEarlierProjects(false);
    m_dir.reset();
}

namespace {

// A value of an item that a writer sets, as a test sets and reads it: each
// set gives it a value of the turn's own (the name of the turn, as "A1"),
// and the box names it as given.
struct ItemValue
{
    std::function<void(FOLProjectModel *, const QModelIndex &, const QString &)> set;
    std::function<QString(FOLProjectModel *, const QModelIndex &)> get;
    // How the box names the value that get gave.
    std::function<QString(const QString &)> told;
    // For a value the box tells of in sentences of its own: the one that
    // says the other's value (theirs) was taken in place of was, and the
    // one that says this window's stands against it.
    std::function<QString(const QString &was, const QString &theirs)> taken = {};
    std::function<QString(const QString &was, const QString &theirs)> stands = {};
};

// A value kept on the item alone, without a setter of its own: set as the
// project file reader sets it, and the project marked as changed.
ItemValue directValue(const std::function<QString &(BinderItem *)> &field, const QString &prefix,
                      const QString &told)
{
    return {[field, prefix](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
                field(model->itemForIndex(index)) = prefix + name;
                model->markProjectAsModified(true);
            },
            [field](FOLProjectModel *model, const QModelIndex &index) {
                return field(model->itemForIndex(index));
            },
            [told](const QString &value) { return told.arg(value); }};
}

// A setting that is on or off, turned over at each set; the box names it
// by its name, on or off, or as on and off say.
ItemValue switchValue(const QString &name, bool (FOLProjectModel::*get)(const QModelIndex &) const,
                      void (FOLProjectModel::*set)(const QModelIndex &, bool), const QString &on = QString(),
                      const QString &off = QString())
{
    return {[get, set](FOLProjectModel *model, const QModelIndex &index, const QString &) {
                (model->*set)(index, !(model->*get)(index));
            },
            [get](FOLProjectModel *model, const QModelIndex &index) {
                return QString::fromLatin1((model->*get)(index) ? "on" : "off");
            },
            [name, on, off](const QString &value) {
                if (!on.isEmpty())
                    return value == QLatin1String("on") ? on : off;
                return QStringLiteral("\"%1\" %2").arg(name, value);
            }};
}

// The same of a flag the item alone keeps.
ItemValue directSwitch(const std::function<bool &(BinderItem *)> &field, const QString &on,
                       const QString &off)
{
    return {[field](FOLProjectModel *model, const QModelIndex &index, const QString &) {
                bool &value = field(model->itemForIndex(index));
                value = !value;
                model->markProjectAsModified(true);
            },
            [field](FOLProjectModel *model, const QModelIndex &index) {
                return QString::fromLatin1(field(model->itemForIndex(index)) ? "on" : "off");
            },
            [on, off](const QString &value) { return value == QLatin1String("on") ? on : off; }};
}

const QHash<QString, ItemValue> &itemValues()
{
    static const QHash<QString, ItemValue> values{
        // A label (status) of its own, added to the project's list by the
        // window that gives it: two programs number theirs alike.
        {QStringLiteral("label"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              QList<Label> labels = model->labels();
              int ID = 0;
              for (const Label &label : qAsConst(labels))
                  ID = std::max(ID, label.ID + 1);
              labels << Label(ID, QStringLiteral("Label ") + name, QColor(10, 20, 30));
              model->setLabels(labels);
              model->setLabelID(index, ID);
          },
          [](FOLProjectModel *model, const QModelIndex &index) { return model->label(index).title; },
          [](const QString &value) { return QStringLiteral("the label \"%1\"").arg(value); }}},
        {QStringLiteral("status"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              QList<Status> statuses = model->statusItems();
              int ID = 0;
              for (const Status &status : qAsConst(statuses))
                  ID = std::max(ID, status.ID + 1);
              statuses << Status(ID, QStringLiteral("Status ") + name);
              model->setStatusItems(statuses);
              model->setStatusID(index, ID);
          },
          [](FOLProjectModel *model, const QModelIndex &index) { return model->status(index).title; },
          [](const QString &value) { return QStringLiteral("the status \"%1\"").arg(value); }}},
        {QStringLiteral("Included in Draft"),
         switchValue(QStringLiteral("Included in Draft"), &FOLProjectModel::includeInCompile,
                     &FOLProjectModel::setIncludeInCompile)},
        {QStringLiteral("Page Break Before"),
         switchValue(QStringLiteral("Page Break Before"), &FOLProjectModel::breakBeforeParagraph,
                     &FOLProjectModel::setBreakBeforeParagraph)},
        {QStringLiteral("Compile As-Is"),
         switchValue(QStringLiteral("Compile As-Is"), &FOLProjectModel::compileAsIs,
                     &FOLProjectModel::setCompileAsIs)},
        {QStringLiteral("favorite"),
         switchValue(QStringLiteral("favorite"), &FOLProjectModel::isFavorite, &FOLProjectModel::setFavorite,
                     QStringLiteral("a place among the favorites"),
                     QStringLiteral("no place among the favorites"))},
        // Keywords, a target and references: one at the odd turns, more
        // at the even ones, so that the box names each as many.
        {QStringLiteral("keywords"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              QStringList keywords{QStringLiteral("Keyword ") + name};
              if (name.mid(1).toInt() % 2 == 0)
                  keywords << QStringLiteral("Extra ") + name;
              model->setKeywordTitles(index, keywords);
          },
          [](FOLProjectModel *model, const QModelIndex &index) {
              return model->keywordTitles(index).join(QLatin1Char('|'));
          },
          [](const QString &value) {
              const QStringList keywords = value.split(QLatin1Char('|'), Qt::SkipEmptyParts);
              return keywords.isEmpty() ? QStringLiteral("no keywords")
                     : keywords.size() == 1
                         ? QStringLiteral("the keyword \"%1\"").arg(value)
                         : QStringLiteral("the keywords \"%1\"").arg(keywords.join("\", \""));
          }}},
        {QStringLiteral("document target"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              const int turn = name.mid(1).toInt();
              model->setTargetCount(index, turn % 2 == 1 ? turn : 100 * turn);
          },
          [](FOLProjectModel *model, const QModelIndex &index) {
              return QString::number(model->itemForIndex(index)->targetCount);
          },
          [](const QString &value) {
              return (value == QLatin1String("1") ? QStringLiteral("a document target of %1 word")
                                                  : QStringLiteral("a document target of %1 words"))
                  .arg(value);
          }}},
        // One reference, renamed at every set (the item is given it
        // first): an item's references are taken one by one, and a
        // reference renamed is the same one.
        {QStringLiteral("references"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              QList<FOLReference> references = model->references(index);
              if (references.isEmpty()) {
                  references << FOLReference();
                  references.first().setUrl(QUrl(QStringLiteral("https://example.org/source")));
              }
              references.first().title = QStringLiteral("Source ") + name;
              model->setReferences(index, references);
          },
          [](FOLProjectModel *model, const QModelIndex &index) {
              QStringList titles;
              for (const FOLReference &reference : model->references(index))
                  titles << reference.title;
              return titles.join(QLatin1Char('|'));
          },
          [](const QString &value) { return QStringLiteral("the reference \"%1\"").arg(value); },
          [](const QString &was, const QString &theirs) {
              return QStringLiteral("It changed the reference \"%1\" of \"Alpha\" to \"%2\": this window "
                                    "took that.")
                  .arg(was, theirs);
          },
          [](const QString &was, const QString &) {
              return QStringLiteral("It changed the reference \"%1\" of \"Alpha\", which this window "
                                    "changed too: this window's stands.")
                  .arg(was);
          }}},
        {QStringLiteral("text mode"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              model->setTextMode(index, QStringLiteral("Mode ") + name);
          },
          [](FOLProjectModel *model, const QModelIndex &index) { return model->textMode(index); },
          [](const QString &value) { return QStringLiteral("the text mode \"%1\"").arg(value); }}},
        {QStringLiteral("metadata field"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              QList<MetaDataField> fields = model->metaDataFields();
              if (fields.isEmpty()) {
                  MetaDataField mood;
                  mood.ID = QStringLiteral("Mood");
                  mood.color = QColor(1, 2, 3);
                  model->setMetaDataFields({mood});
              }
              model->itemForIndex(index)->customMetaData.insert(QStringLiteral("Mood"),
                                                                QStringLiteral("Mood ") + name);
              model->markProjectAsModified(true);
          },
          [](FOLProjectModel *model, const QModelIndex &index) {
              return model->itemForIndex(index)->customMetaData.value(QStringLiteral("Mood"));
          },
          [](const QString &value) { return QStringLiteral("\"Mood\" \"%1\"").arg(value); }}},
        {QStringLiteral("icon"), directValue([](BinderItem *item) -> QString & { return item->iconFileName; },
                                             QStringLiteral("icon-"), QStringLiteral("the icon \"%1\""))},
        {QStringLiteral("external application"),
         directValue([](BinderItem *item) -> QString & { return item->preferredExternalApplication; },
                     QStringLiteral("app-"), QStringLiteral("the external application \"%1\""))},
        {QStringLiteral("title prefix and suffix"),
         directSwitch([](BinderItem *item) -> bool & { return item->ignoresTitlePrefixAndSuffix; },
                      QStringLiteral("\"Ignore Title Prefix and Suffix\" on"),
                      QStringLiteral("\"Ignore Title Prefix and Suffix\" off"))},
        {QStringLiteral("synopsis image"),
         directSwitch([](BinderItem *item) -> bool & { return item->showSynopsisImage; },
                      QStringLiteral("a synopsis image"), QStringLiteral("no synopsis image"))},
        // An image's: a rotation of the turn's own (the item is an image).
        {QStringLiteral("picture settings"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              model->setImageRotation(index, static_cast<ImageRotation>(1 + name.mid(1).toInt() % 3));
          },
          [](FOLProjectModel *model, const QModelIndex &index) {
              return QString::number(static_cast<int>(model->imageRotation(index)));
          },
          [](const QString &) { return QStringLiteral("other picture settings"); }}},
        // When it was changed last: an hour later at every turn, whoever
        // saves. No value the box names.
        {QStringLiteral("change time"),
         {[](FOLProjectModel *model, const QModelIndex &index, const QString &name) {
              model->itemForIndex(index)->modified =
                  QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC).addSecs(3600 * name.mid(1).toInt());
              model->markProjectAsModified(true);
          },
          [](FOLProjectModel *model, const QModelIndex &index) {
              return formatDateTime(model->modified(index));
          },
          {}}},
    };
    return values;
}

} // namespace

void tst_ValuesSavedElsewhere::valuesOfBothStay_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("order"); // who saves, turn by turn: the first is "the other"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("who"); // who changes the value at its turns

    QStringList values = itemValues().keys();
    values.sort();
    const QList<std::pair<bool, bool>> programs{{false, false}, {false, true}, {true, false}};
    for (const auto &[earlier, inBackground] : programs) {
        const char *program = earlier        ? "earlier build"
                              : inBackground ? "main program, saved in the background"
                                             : "main program";
        for (const char *order : {"ABAB", "BABA"}) {
            for (const QString &value : qAsConst(values)) {
                for (const char *who : {"the other", "both", "this one"})
                    QTest::addRow("%s, %s, %s changes the %s", program, order, who, qPrintable(value))
                        << earlier << inBackground << order << value << who;
            }
        }
    }
}

// Two programs on one project take turns; at its turns, the one that
// changes the value gives the text both know a value of the turn's own,
// and the other types into the scene. After every save, in the window that
// saved and opened again from disk: the value is the one this window gave
// it, unless only the other program changed it since this window last
// read or wrote the project, where it is the other's; the box names each
// value of the other's that was taken, and each that was not because this
// window changed it too. The change time is the later of the two.
void tst_ValuesSavedElsewhere::valuesOfBothStay()
{
    QFETCH(bool, earlier);
    QFETCH(bool, inBackground);
    QFETCH(QString, order);
    QFETCH(QString, value);
    QFETCH(QString, who);
    useEarlierProjects(earlier);
    const bool changeTime = value == QLatin1String("change time");
    const ItemValue item = itemValues().value(value);
    QVERIFY(item.set);

    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    const QModelIndex draft = a->draftFolderIndex();
    QVERIFY(a->insertRows(a->rowCount(draft), 1, draft));
    const int alpha = a->identity(a->index(a->rowCount(draft) - 1, 0, draft));
    a->setTitle(a->indexForIdentity(alpha), QStringLiteral("Alpha"));
    if (value == QLatin1String("picture settings"))
        a->setType(a->indexForIdentity(alpha), BinderItemType::Image);
    if (changeTime || value == QLatin1String("references"))
        item.set(a.get(), a->indexForIdentity(alpha), QStringLiteral("A0"));
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    FOLProjectModel *other = order.at(0) == QLatin1Char('A') ? a.get() : b.get();
    const QString initial = item.get(a.get(), a->indexForIdentity(alpha));
    QCOMPARE(item.get(b.get(), b->indexForIdentity(alpha)), initial);

    // The value each window last read or wrote, and the disk's.
    QHash<FOLProjectModel *, QString> listed{{a.get(), initial}, {b.get(), initial}};
    QString onDisk = initial;
    for (int turn = 0; turn < order.size(); ++turn) {
        FOLProjectModel *saver = order.at(turn) == QLatin1Char('A') ? a.get() : b.get();
        const QString name = QStringLiteral("%1%2").arg(order.at(turn)).arg(turn + 1);
        const QString when = QStringLiteral("turn %1 (%2)").arg(turn + 1).arg(order.at(turn));
        const QModelIndex index = saver->indexForIdentity(alpha);
        const bool changes =
            who == QLatin1String("both") || (who == QLatin1String("the other")) == (saver == other);
        if (changes)
            item.set(saver, index, name);
        else
            typeInScene(saver, QStringLiteral(" %1.").arg(name));
        const QString ours = item.get(saver, index);
        const QString was = listed.value(saver);
        const QString theirs = onDisk;
        const int boxes = m_boxes.size();
        QVERIFY2(saveToTheEnd(saver, inBackground), qPrintable(when));
        QVERIFY2(!saver->isModified(), qPrintable(when));

        // Only what the other changed alone since is taken; the time of the
        // last change is the later one.
        const bool taken = !changeTime && theirs != was && theirs != ours && ours == was;
        const bool bothChanged = !changeTime && theirs != was && theirs != ours && ours != was;
        const QString expected = changeTime ? std::max(ours, theirs) : taken ? theirs : ours;
        if (who != QLatin1String("both") || changeTime) {
            // Nothing either gave it is lost: the last value given stands.
            QVERIFY2(!bothChanged, qPrintable(when));
        }
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        for (FOLProjectModel *model : {saver, read.get()}) {
            const QString where = when + (model == read.get() ? QStringLiteral(", on disk") : QString());
            const QString now = item.get(model, model->indexForIdentity(alpha));
            QVERIFY2(now == expected, qPrintable(where + ": " + now + " in place of " + expected));
            QCOMPARE(model->indexForIdentity(alpha).data().toString(), QStringLiteral("Alpha"));
        }
        onDisk = expected;
        listed.insert(saver, expected);

        // The box: none at the first save, which met no save of the other's.
        if (turn == 0) {
            QVERIFY2(m_boxes.size() == boxes, qPrintable(when + ": " + m_boxes.join('\n')));
            continue;
        }
        const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
        if (taken)
            QVERIFY2(box.contains(item.taken ? item.taken(was, theirs)
                                             : QStringLiteral("It gave \"Alpha\" %1: this window took that.")
                                                   .arg(item.told(theirs))),
                     qPrintable(when + ": " + box));
        else if (bothChanged)
            QVERIFY2(box.contains(item.stands ? item.stands(was, theirs)
                                              : QStringLiteral("It gave \"Alpha\" %1, where this window "
                                                               "changed that too: this window's stands.")
                                                    .arg(item.told(theirs))),
                     qPrintable(when + ": " + box));
        else
            QVERIFY2(!box.contains(QLatin1String("It gave")), qPrintable(when + ": " + box));
        // A label, status, keyword or field the other added is named once,
        // as the window takes it.
        const QString listName = value == QLatin1String("label")      ? QStringLiteral("the label \"%1\"")
                                 : value == QLatin1String("status")   ? QStringLiteral("the status \"%1\"")
                                 : value == QLatin1String("keywords") ? QStringLiteral("the keyword \"%1\"")
                                                                      : QString();
        if (!listName.isEmpty() && taken) {
            // Keywords one by one, all in one list of what it added.
            for (const QString &entry : theirs.split(QLatin1Char('|')))
                QVERIFY2(box.contains(QRegularExpression(
                             QStringLiteral("It added ([^:]*, )?%1(, [^:]*)? to the project")
                                 .arg(QRegularExpression::escape(listName.arg(entry))))),
                         qPrintable(when + ": " + box));
        }
        if (!listName.isEmpty() && bothChanged && value != QLatin1String("keywords"))
            QVERIFY2(box.contains(listName.arg(theirs)), qPrintable(when + ": " + box));
    }
    // Each window's lists hold every label and status either gave.
    if (value == QLatin1String("label") || value == QLatin1String("status")) {
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        QStringList titles;
        if (value == QLatin1String("label")) {
            for (const Label &label : read->labels())
                titles << label.title;
        } else {
            for (const Status &status : read->statusItems())
                titles << status.title;
        }
        for (int turn = 0; turn < order.size(); ++turn) {
            const bool gave = who == QLatin1String("both") ||
                              (who == QLatin1String("the other")) == (order.at(turn) == order.at(0));
            const QString title = QStringLiteral("%1 %2%3")
                                      .arg(value == QLatin1String("label") ? "Label" : "Status")
                                      .arg(order.at(turn))
                                      .arg(turn + 1);
            QVERIFY2(titles.contains(title) == gave, qPrintable(title + ": " + titles.join('|')));
        }
    }
}

void tst_ValuesSavedElsewhere::aTextTheOtherAddsKeepsItsValues_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("value");
    QStringList values = itemValues().keys();
    values.sort();
    for (const bool earlier : {false, true}) {
        for (const QString &value : qAsConst(values))
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", qPrintable(value))
                << earlier << value;
    }
}

// The other program adds a text and gives it a value (a label or status of
// its own among them); this window, saving after it, takes the text in with
// that value, in the window and on disk.
void tst_ValuesSavedElsewhere::aTextTheOtherAddsKeepsItsValues()
{
    QFETCH(bool, earlier);
    QFETCH(QString, value);
    useEarlierProjects(earlier);
    const ItemValue item = itemValues().value(value);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    const QModelIndex draft = b->draftFolderIndex();
    QVERIFY(b->insertRows(b->rowCount(draft), 1, draft));
    const QModelIndex beta = b->index(b->rowCount(draft) - 1, 0, draft);
    b->setTitle(beta, QStringLiteral("Beta"));
    if (value == QLatin1String("picture settings")) {
        b->setType(beta, BinderItemType::Image);
    } else {
        FOLTextDocument *text = b->textDocument(beta);
        QTextCursor(text).insertText(QStringLiteral("Words of Beta."));
        b->releaseDocument(text);
    }
    const QString before = item.get(b.get(), beta);
    item.set(b.get(), beta, QStringLiteral("B1"));
    const QString given = item.get(b.get(), beta);
    QVERIFY(given != before);
    QVERIFY(b->save(true));
    const int ID = b->identity(beta);

    typeInScene(a.get(), QStringLiteral(" A2."));
    QVERIFY(a->save(true));
    QVERIFY2(m_boxes.join('\n').contains(QStringLiteral("It added \"Beta\" to \"Draft\"")),
             qPrintable(m_boxes.join('\n')));
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    for (FOLProjectModel *model : {a.get(), read.get()}) {
        const QModelIndex index = model->indexForIdentity(ID);
        QVERIFY(index.isValid());
        QCOMPARE(index.data().toString(), QStringLiteral("Beta"));
        QCOMPARE(item.get(model, index), given);
    }
}

void tst_ValuesSavedElsewhere::aKeywordTheOtherAddsKeepsItsColour_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("newText"); // on a text the other adds, else on one both know
    for (const bool earlier : {false, true}) {
        for (const bool newText : {false, true})
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program",
                          newText ? "a text it adds" : "a text both know")
                << earlier << newText;
    }
}

// The other program gives a text a keyword this window does not have; this
// window, taking it in, keeps the colour the other gave it, in the window
// and on disk: the next saves of both find nothing of each other's to keep
// aside for it.
void tst_ValuesSavedElsewhere::aKeywordTheOtherAddsKeepsItsColour()
{
    QFETCH(bool, earlier);
    QFETCH(bool, newText);
    useEarlierProjects(earlier);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    QModelIndex text = b->indexForIdentity(3);
    if (newText) {
        const QModelIndex draft = b->draftFolderIndex();
        QVERIFY(b->insertRows(b->rowCount(draft), 1, draft));
        text = b->index(b->rowCount(draft) - 1, 0, draft);
        b->setTitle(text, QStringLiteral("Beta"));
    }
    QVERIFY(text.isValid());
    b->setKeywordTitles(text, {QStringLiteral("Harbour")});
    const QColor given(141, 49, 226);
    QVERIFY(b->keywordModel()->setColor(b->keywordModel()->indexForTitle(QStringLiteral("Harbour")), given));
    QVERIFY(b->save(true));

    typeInScene(a.get(), QStringLiteral(" A2."));
    QVERIFY(a->save(true));
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    for (FOLProjectModel *model : {a.get(), read.get()}) {
        const QModelIndex keyword = model->keywordModel()->indexForTitle(QStringLiteral("Harbour"));
        QVERIFY(keyword.isValid());
        QCOMPARE(model->keywordModel()->color(keyword).name(), given.name());
    }
    // Saves in turn with nothing more to tell keep nothing aside.
    const QStringList keptBefore =
        QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden);
    typeInScene(b.get(), QStringLiteral(" B3."));
    QVERIFY(b->save(true));
    typeInScene(a.get(), QStringLiteral(" A4."));
    QVERIFY(a->save(true));
    QCOMPARE(QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden), keptBefore);
}

void tst_ValuesSavedElsewhere::projectValuesOfBothStay_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("order"); // who saves, turn by turn: the first is "the other"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("who"); // who changes the value at its turns

    for (const bool earlier : {false, true}) {
        for (const char *order : {"ABAB", "BABA"}) {
            for (const char *value : {"draft target", "session target", "project's reference", "collection",
                                      "completion", "title of the labels", "title of the statuses",
                                      "metadata field's colour", "label's name", "status's name"}) {
                for (const char *who : {"the other", "both", "this one"})
                    QTest::addRow("%s, %s, %s changes the %s", earlier ? "earlier build" : "main program",
                                  order, who, value)
                        << earlier << order << value << who;
            }
        }
    }
}

// The project's own values, as items' values above: a target or the title
// of the labels (statuses) are taken whole where only the other program
// changed them since, and kept where both did; a collection, a completion or
// a project's reference either adds is kept by both. After every save, in the window and on disk,
// and what the box says.
void tst_ValuesSavedElsewhere::projectValuesOfBothStay()
{
    QFETCH(bool, earlier);
    QFETCH(QString, order);
    QFETCH(QString, value);
    QFETCH(QString, who);
    useEarlierProjects(earlier);
    const bool addition = value == QLatin1String("collection") || value == QLatin1String("completion") ||
                          value == QLatin1String("project's reference");
    const auto set = [&value](FOLProjectModel *model, const QString &name) {
        const int n = name.mid(1).toInt();
        if (value == QLatin1String("draft target")) {
            DraftTarget target = model->draftTarget();
            target.count = 1000 * n;
            model->setDraftTarget(target);
        } else if (value == QLatin1String("session target")) {
            SessionTarget target = model->sessionTarget();
            target.count = 100 * n;
            model->setSessionTarget(target);
        } else if (value == QLatin1String("project's reference")) {
            FOLReference reference;
            reference.setUrl(QUrl(QStringLiteral("https://example.org/") + name));
            reference.title = QStringLiteral("Source ") + name;
            model->setProjectReferences(model->projectReferences() << reference);
        } else if (value == QLatin1String("metadata field's colour")) {
            MetaDataField mood;
            mood.ID = QStringLiteral("Mood");
            mood.color = QColor(n * 20, 0, 0);
            model->setMetaDataFields({mood});
        } else if (value == QLatin1String("label's name")) {
            QList<Label> labels = model->labels();
            labels.last().title = QStringLiteral("Label ") + name;
            model->setLabels(labels);
        } else if (value == QLatin1String("status's name")) {
            QList<Status> statuses = model->statusItems();
            statuses.last().title = QStringLiteral("Status ") + name;
            model->setStatusItems(statuses);
        } else if (value == QLatin1String("title of the labels")) {
            model->setLabelTitle(QStringLiteral("Labels ") + name);
        } else if (value == QLatin1String("title of the statuses")) {
            model->setStatusTitle(QStringLiteral("Statuses ") + name);
        } else if (value == QLatin1String("collection")) {
            QList<FOLCollectionMetaData> collections = model->collections();
            FOLCollectionMetaData collection(CollectionType::Arbitrary, QStringLiteral("C-") + name);
            collection.title = QStringLiteral("Collection ") + name;
            collections << collection;
            model->setCollections(collections);
        } else {
            model->setAutoCompleteList(model->autoCompleteList() << QStringLiteral("word") + name);
        }
        model->markProjectAsModified(true);
    };
    const auto get = [&value](FOLProjectModel *model) {
        QStringList all;
        if (value == QLatin1String("draft target"))
            return QString::number(model->draftTarget().count);
        if (value == QLatin1String("session target"))
            return QString::number(model->sessionTarget().count);
        if (value == QLatin1String("metadata field's colour")) {
            const QList<MetaDataField> fields = model->metaDataFields();
            return fields.isEmpty() ? QString() : fields.first().color.name();
        }
        if (value == QLatin1String("label's name"))
            return model->labels().last().title;
        if (value == QLatin1String("status's name"))
            return model->statusItems().last().title;
        if (value == QLatin1String("title of the labels"))
            return model->labelTitle();
        if (value == QLatin1String("title of the statuses"))
            return model->statusTitle();
        if (value == QLatin1String("project's reference")) {
            for (const FOLReference &reference : model->projectReferences())
                all << reference.title;
        } else if (value == QLatin1String("collection")) {
            for (const FOLCollectionMetaData &collection : model->collections())
                all << collection.title;
        } else {
            all = model->autoCompleteList();
        }
        all.sort();
        return all.join(QLatin1Char('|'));
    };

    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    FOLProjectModel *other = order.at(0) == QLatin1Char('A') ? a.get() : b.get();
    QHash<FOLProjectModel *, QString> listed{{a.get(), get(a.get())}, {b.get(), get(b.get())}};
    QString onDisk = get(a.get());
    QStringList addedSoFar = onDisk.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int turn = 0; turn < order.size(); ++turn) {
        FOLProjectModel *saver = order.at(turn) == QLatin1Char('A') ? a.get() : b.get();
        const QString name = QStringLiteral("%1%2").arg(order.at(turn)).arg(turn + 1);
        const QString when = QStringLiteral("turn %1 (%2)").arg(turn + 1).arg(order.at(turn));
        const bool changes =
            who == QLatin1String("both") || (who == QLatin1String("the other")) == (saver == other);
        if (changes)
            set(saver, name);
        else
            typeInScene(saver, QStringLiteral(" %1.").arg(name));
        const QString ours = get(saver);
        const QString was = listed.value(saver);
        const QString theirs = onDisk;
        const int boxes = m_boxes.size();
        QVERIFY2(saveToTheEnd(saver, false), qPrintable(when));

        const bool taken = !addition && theirs != was && theirs != ours && ours == was;
        const bool bothChanged = !addition && theirs != was && theirs != ours && ours != was;
        QString expected = taken ? theirs : ours;
        if (addition) {
            if (changes)
                addedSoFar << get(saver).split(QLatin1Char('|')).filter(name);
            addedSoFar.removeDuplicates();
            addedSoFar.sort();
            expected = addedSoFar.join(QLatin1Char('|'));
        } else if (who != QLatin1String("both")) {
            QVERIFY2(!bothChanged, qPrintable(when));
        }
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        for (FOLProjectModel *model : {saver, read.get()}) {
            const QString where = when + (model == read.get() ? QStringLiteral(", on disk") : QString());
            QVERIFY2(get(model) == expected,
                     qPrintable(where + ": " + get(model) + " in place of " + expected));
        }
        const bool theyAdded = addition && theirs != was && turn > 0;
        onDisk = expected;
        listed.insert(saver, expected);
        if (turn == 0)
            continue;
        const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
        // A field is named by its name; the other's first colour came with
        // the field it added.
        const QString named = value == QLatin1String("metadata field's colour")
                                  ? QStringLiteral("metadata field \"Mood\"")
                                  : value;
        // A label (status) is named by its name; where both renamed it, the
        // box names both new names and the one the project keeps.
        const bool entry = value.endsWith(QLatin1String("'s name"));
        const QString entryKind = value.section(QLatin1Char('\''), 0, 0);
        if (entry && taken)
            QVERIFY2(box.contains(QStringLiteral("It changed the %1 \"%2\" to \"%3\": this window took that.")
                                      .arg(entryKind, was, theirs)),
                     qPrintable(when + ": " + box));
        else if (entry && bothChanged)
            QVERIFY2(
                box.contains(QStringLiteral("It renamed the %1 \"%2\", which this window renamed too: this "
                                            "window named it \"%3\"; the other program named it \"%4\". "
                                            "The project keeps \"%3\".")
                                 .arg(entryKind, was, ours, theirs)),
                qPrintable(when + ": " + box));
        else if (entry)
            QVERIFY2(!box.contains(QLatin1String("It changed")) && !box.contains(QLatin1String("It renamed")),
                     qPrintable(when + ": " + box));
        else if (taken && was.isEmpty() && value == QLatin1String("metadata field's colour"))
            QVERIFY2(box.contains(QStringLiteral("It added the %1 to the project").arg(named)),
                     qPrintable(when + ": " + box));
        else if (taken)
            QVERIFY2(box.contains(QStringLiteral("It changed the %1: this window took that.").arg(named)),
                     qPrintable(when + ": " + box));
        else if (bothChanged)
            QVERIFY2(box.contains(QStringLiteral("It changed the %1, which this window changed too: this "
                                                 "window's stands.")
                                      .arg(named)),
                     qPrintable(when + ": " + box));
        else if (theyAdded)
            QVERIFY2(box.contains(QStringLiteral("It added the %1 \"").arg(value)),
                     qPrintable(when + ": " + box));
        else
            QVERIFY2(!box.contains(QLatin1String("It changed")) && !box.contains(QLatin1String("It added")),
                     qPrintable(when + ": " + box));
    }
}

void tst_ValuesSavedElsewhere::referencesOfBothStay_data()
{
    // Which program each window is: "main/early" is the other program
    // (the first to save) the main one, this window the earlier build.
    QTest::addColumn<QString>("programs");
    // Whose references: the project's, or the first scene's ("Untitled").
    QTest::addColumn<QString>("whose");
    // What each program does to the reference "One": "remove", "change"
    // (its address), "rename" (its title, as "One-t"), "add Two" (or
    // "add Three": a new reference), or nothing (it types into a scene).
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("ours");
    // The references afterwards, "title=address end", in their order.
    QTest::addColumn<QString>("expected");
    // What the box tells ("%1" for the scene's title).
    QTest::addColumn<QString>("told");

    // An item's references in every pair of programs; the project's, which
    // are merged alike, in each program's own.
    const QList<QPair<const char *, const char *>> pairs{{"main/main", "project"}, {"early/early", "project"},
                                                         {"main/main", "item"},    {"early/early", "item"},
                                                         {"main/early", "item"},   {"early/main", "item"}};
    const QHash<QString, QString> project{
        {"removed",
         "It removed the project's reference \"One\" from the project: this window removed it too."},
        {"took", "It changed the project's reference \"One\": this window took that."},
        {"renamed", "It changed the project's reference \"One\" to \"One-t\": this window took that."},
        {"added", "It added the project's reference \"Two\" to the project: this window has it too."},
        {"stands One", "It changed the project's reference \"One\", which this window changed too: this "
                       "window's stands."},
        {"stands Two", "It changed the project's reference \"Two\", which this window changed too: this "
                       "window's stands."}};
    const QHash<QString, QString> item{
        {"removed", "It removed the reference \"One\" from \"%1\": this window removed it too."},
        {"removed both",
         "It removed the references \"One\", \"Keep\" from \"%1\": this window removed them too."},
        {"took", "It changed the reference \"One\" of \"%1\": this window took that."},
        {"took both", "It changed the references \"One\", \"Keep\" of \"%1\": this window took that."},
        {"renamed", "It changed the reference \"One\" of \"%1\" to \"One-t\": this window took that."},
        {"added", "It gave \"%1\" the reference \"Two\": this window took that."},
        {"added both", "It gave \"%1\" the references \"Two\", \"Three\": this window took that."},
        {"stands One",
         "It changed the reference \"One\" of \"%1\", which this window changed too: this window's stands."},
        {"stands Two",
         "It changed the reference \"Two\" of \"%1\", which this window changed too: this window's stands."},
        {"stands both", "It changed the references \"One\", \"Keep\" of \"%1\", which this window changed "
                        "too: this window's stands."}};
    for (const auto &[programs, whose] : pairs) {
        const QHash<QString, QString> &sentences = qstrcmp(whose, "item") == 0 ? item : project;
        const auto row = [&, programs = programs, whose = whose](const char *theirs, const char *ours,
                                                                 const char *expected, const char *told) {
            QTest::addRow("%s, %s, the other: %s, this one: %s", programs, whose, theirs, ours)
                << programs << whose << theirs << ours << expected << sentences.value(told);
        };
        row("remove", "", "Keep=k", "removed");
        row("remove", "add Two", "Keep=k|Two=o", "removed");
        row("change", "", "One=t|Keep=k", "took");
        row("change", "add Two", "One=t|Keep=k|Two=o", "took");
        row("add Two", "", "One=1|Keep=k|Two=t", "added");
        row("add Two", "remove", "Keep=k|Two=t", "added");
        row("add Two", "add Three", "One=1|Keep=k|Two=t|Three=o", "added");
        row("rename", "", "One-t=1|Keep=k", "renamed");
        row("rename", "add Two", "One-t=1|Keep=k|Two=o", "renamed");
        row("rename", "change", "One=o|Keep=k", "stands One");
        row("change", "rename", "One-o=1|Keep=k", "stands One");
        row("rename", "rename", "One-o=1|Keep=k", "stands One");
        row("rename", "remove", "Keep=k", "stands One");
        row("remove", "rename", "One-o=1|Keep=k", "stands One");
        row("change", "change", "One=o|Keep=k", "stands One");
        row("remove", "change", "One=o|Keep=k", "stands One");
        row("change", "remove", "Keep=k", "stands One");
        row("add Two", "add Two", "One=1|Keep=k|Two=o", "stands Two");
        // Several of an item's references at once.
        if (qstrcmp(whose, "item") != 0)
            continue;
        row("add Two Three", "", "One=1|Keep=k|Two=t|Three=t", "added both");
        row("remove all", "", "", "removed both");
        row("change all", "add Two", "One=t|Keep=t|Two=o", "took both");
        row("change all", "change all", "One=o|Keep=o", "stands both");
    }
}

// The references of the project and of each item are merged one by one:
// what only the other program added, changed or removed since is taken,
// what both changed keeps this window's, and the box names each. Either
// program may be the earlier build.
void tst_ValuesSavedElsewhere::referencesOfBothStay()
{
    QFETCH(QString, programs);
    QFETCH(QString, whose);
    QFETCH(QString, theirs);
    QFETCH(QString, ours);
    QFETCH(QString, expected);
    QFETCH(QString, told);
    const bool earlier[2] = {programs.startsWith(QLatin1String("early")),
                             programs.endsWith(QLatin1String("early"))};
    const bool ofItem = whose == QLatin1String("item");
    const int scene = 3;
    const auto reference = [](const QString &title, const QString &end) {
        FOLReference made;
        made.setUrl(QUrl(QStringLiteral("https://example.org/") + end));
        made.title = title;
        return made;
    };
    const auto referencesOf = [ofItem](FOLProjectModel *model) {
        return ofItem ? model->references(model->indexForIdentity(scene)) : model->projectReferences();
    };
    const auto setReferences = [ofItem](FOLProjectModel *model, const QList<FOLReference> &references) {
        if (ofItem)
            model->setReferences(model->indexForIdentity(scene), references);
        else
            model->setProjectReferences(references);
    };
    const auto act = [&](FOLProjectModel *model, const QString &action, const QString &end) {
        QList<FOLReference> references = referencesOf(model);
        const auto one = std::find_if(references.begin(), references.end(), [](const FOLReference &each) {
            return each.title == QLatin1String("One");
        });
        if (action == QLatin1String("remove")) {
            references.erase(one);
        } else if (action == QLatin1String("change")) {
            one->setUrl(QUrl(QStringLiteral("https://example.org/") + end));
        } else if (action == QLatin1String("rename")) {
            one->title = QStringLiteral("One-") + end;
        } else if (action == QLatin1String("remove all")) {
            references.clear();
        } else if (action == QLatin1String("change all")) {
            for (FOLReference &each : references)
                each.setUrl(QUrl(QStringLiteral("https://example.org/") + end));
        } else if (action.startsWith(QLatin1String("add "))) {
            const QStringList titles = action.mid(4).split(QLatin1Char(' '));
            for (const QString &title : titles)
                references << reference(title, end);
        } else {
            typeInScene(model, QStringLiteral(" More."));
        }
        setReferences(model, references);
    };
    const auto listed = [&referencesOf](FOLProjectModel *model) {
        QStringList all;
        for (const FOLReference &each : referencesOf(model))
            all << each.title + QLatin1Char('=') + each.url.path().mid(1);
        return all.join(QLatin1Char('|'));
    };

    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    // Made by the earlier build when either is (its project file is named
    // after the folder, which the main program finds too); the main program
    // gives it the standard collections at its first save, before the two
    // open it.
    useEarlierProjects(earlier[0] || earlier[1]);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->indexForIdentity(scene).isValid());
        setReferences(made.get(), {reference(QStringLiteral("One"), QStringLiteral("1")),
                                   reference(QStringLiteral("Keep"), QStringLiteral("k"))});
        QVERIFY(made->save(true));
    }
    if (earlier[0] != earlier[1]) {
        useEarlierProjects(false);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(opened);
        QVERIFY(opened->save(true));
    }
    useEarlierProjects(earlier[0]);
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    useEarlierProjects(earlier[1]);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    QCOMPARE(listed(a.get()), QStringLiteral("One=1|Keep=k"));
    QCOMPARE(listed(b.get()), QStringLiteral("One=1|Keep=k"));
    const QString title = b->indexForIdentity(scene).data().toString();

    useEarlierProjects(earlier[0]);
    act(a.get(), theirs, QStringLiteral("t"));
    QVERIFY(saveToTheEnd(a.get(), false));
    useEarlierProjects(earlier[1]);
    act(b.get(), ours, QStringLiteral("o"));
    QSignalSpy followed(b.get(), &FOLProjectModel::referencesChanged);
    QSignalSpy itemsChanged(b.get(), &QAbstractItemModel::dataChanged);
    const int boxes = m_boxes.size();
    QVERIFY(saveToTheEnd(b.get(), false));
    QCOMPARE(listed(b.get()), expected);
    {
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        QCOMPARE(listed(read.get()), expected);
    }
    // The box names what was taken, and what this window's stands against.
    const bool stands = told.endsWith(QLatin1String("this window's stands."));
    const QString sentence = QString(told).replace(QLatin1String("%1"), title);
    const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    QVERIFY2(box.contains(sentence), qPrintable(sentence + "\n" + box));
    // Nothing else of references is told: no value taken whole.
    QVERIFY2(box.count(QLatin1String("reference")) == sentence.count(QLatin1String("reference")),
             qPrintable(box));
    // A panel that shows them hears of what was taken.
    if (ofItem) {
        const bool heard =
            std::any_of(itemsChanged.cbegin(), itemsChanged.cend(), [&](const QList<QVariant> &one) {
                return one.value(0).toModelIndex() == b->indexForIdentity(scene);
            });
        if (!stands)
            QVERIFY(heard);
        QVERIFY(followed.isEmpty());
    } else {
        QCOMPARE(followed.isEmpty(), stands);
    }
    // The other's project file is kept aside only where this window's
    // stands against something it holds (not where it only removed).
    QStringList asideFiles;
    for (QDirIterator it(path, {QStringLiteral("*.other")}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        asideFiles << it.next();
    const bool aside = stands && theirs != QLatin1String("remove");
    QVERIFY2(asideFiles.isEmpty() != aside, qPrintable(asideFiles.join(QLatin1Char(' ')) + box));
    // Both programs end with the same list, in the same order: the other,
    // which changed nothing since, takes all of it and keeps nothing of
    // its own against it.
    useEarlierProjects(earlier[0]);
    typeInScene(a.get(), QStringLiteral(" Later."));
    const int boxesBefore = m_boxes.size();
    QVERIFY(saveToTheEnd(a.get(), false));
    QCOMPARE(listed(a.get()), expected);
    const QString later = m_boxes.mid(boxesBefore).join(QLatin1Char('\n'));
    QVERIFY2(!later.contains(QLatin1String("changed too")), qPrintable(later));
}

void tst_ValuesSavedElsewhere::aDamagedProjectFileOfTheOtherTakesNothing_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const char *damage : {"cut short", "two items of one number", "not XML"})
            QTest::addRow("%s, %s", program, damage) << earlier << damage;
    }
}

// The project file the other program left cannot be read whole: the save
// takes none of its values, keeps this window's, and goes on.
void tst_ValuesSavedElsewhere::aDamagedProjectFileOfTheOtherTakesNothing()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    useEarlierProjects(earlier);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY(a);
    QVERIFY(a->save(true));
    const QModelIndex scene = a->indexForIdentity(3);
    QVERIFY(scene.isValid());
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);
    b->setIncludeInCompile(b->indexForIdentity(3), false);
    b->setTargetCount(b->indexForIdentity(3), 700);
    QVERIFY(b->save(true));
    formatB.waitForBackgroundWrites();

    const QString projectFile = findProjectFile(QDir(path));
    QFile file(projectFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    if (damage == QLatin1String("cut short")) {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == QLatin1String("two items of one number")) {
        const int first = bytes.indexOf("<BinderItem ID=\"");
        const int second = bytes.indexOf("<BinderItem ID=\"", first + 1);
        QVERIFY(first >= 0 && second > first);
        const int end = bytes.indexOf('"', second + 16);
        bytes.replace(second + 16, end - second - 16,
                      bytes.mid(first + 16, bytes.indexOf('"', first + 16) - first - 16));
    } else {
        bytes = QByteArrayLiteral("\x01\x02 not a project {{{");
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    typeInScene(a.get(), QStringLiteral(" More."));
    a->setTargetCount(a->indexForIdentity(3), 300);
    QVERIFY2(a->save(true), qPrintable(a->saveErrors().join('\n')));
    QVERIFY2(!m_boxes.join('\n').contains(QLatin1String("It gave")), qPrintable(m_boxes.join('\n')));
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    for (FOLProjectModel *model : {a.get(), read.get()}) {
        const QModelIndex index = model->indexForIdentity(3);
        QVERIFY(model->includeInCompile(index));
        QCOMPARE(model->itemForIndex(index)->targetCount, 300);
        QVERIFY(model->plainText(index).endsWith(QLatin1String(" More.")));
    }
    // What the other saved is kept beside it.
    QVERIFY(QFileInfo::exists(projectFile + QStringLiteral(".other")));
}

void tst_ValuesSavedElsewhere::theProgramsOwnCollectionsAreNoneOfTheWriters_data()
{
    QTest::addColumn<bool>("madeEarlier");  // which program made the project
    QTest::addColumn<bool>("thisEarlier");  // which program this window is
    QTest::addColumn<bool>("otherEarlier"); // and the other
    // Whether both give the scene keywords of their own before their first
    // saves: what this one's first save leaves out of the other's.
    QTest::addColumn<bool>("bothGive");
    for (const bool madeEarlier : {false, true}) {
        for (const bool thisEarlier : {false, true}) {
            for (const bool otherEarlier : {false, true}) {
                // Both give keywords where the one program's own
                // collections meet the other's file without them.
                const bool mixed = madeEarlier && !(thisEarlier && otherEarlier);
                for (const bool bothGive : mixed ? QList<bool>{false, true} : QList<bool>{false})
                    QTest::addRow("made by the %s, this one the %s, the other the %s%s",
                                  madeEarlier ? "earlier build" : "main program",
                                  thisEarlier ? "earlier build" : "main program",
                                  otherEarlier ? "earlier build" : "main program",
                                  bothGive ? ", both give the scene a keyword" : "")
                        << madeEarlier << thisEarlier << otherEarlier << bothGive;
            }
        }
    }
}

// The main program gives a project the binder's and the search results'
// collections as it opens it, each time anew where the project file has
// none; the earlier build has neither. A save that meets the other
// program's takes in the collection its writer added, and tells of it, but
// never these as collections the other added: each window, and the project
// on disk, holds at most one of each, and the earlier build none it did not
// read from the file. Nor are they anything a save leaves out of the
// other's project file: that is kept aside, and the box says so and names
// what was left out, only where the writer's own is (both gave the scene
// keywords).
void tst_ValuesSavedElsewhere::theProgramsOwnCollectionsAreNoneOfTheWriters()
{
    QFETCH(bool, madeEarlier);
    QFETCH(bool, thisEarlier);
    QFETCH(bool, otherEarlier);
    QFETCH(bool, bothGive);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    {
        useEarlierProjects(madeEarlier);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->save(true));
    }
    // Each window's turn runs with its program's ways.
    const auto as = [](bool earlier) { useEarlierProjects(earlier); };
    as(thisEarlier);
    FOLProjectFolderFormat formatA;
    std::unique_ptr<FOLProjectModel> a(formatA.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(a, qPrintable(formatA.lastError()));
    as(otherEarlier);
    FOLProjectFolderFormat formatB;
    std::unique_ptr<FOLProjectModel> b(formatB.openProjectFolder(path, QString(), nullptr));
    QVERIFY(b);

    const auto builtIn = [](FOLProjectModel *model) {
        QStringList types;
        for (const FOLCollectionMetaData &collection : model->collections()) {
            if (collection.type == CollectionType::Binder)
                types << QStringLiteral("binder");
            else if (collection.type == CollectionType::RecentSearch)
                types << QStringLiteral("search results");
        }
        types.sort();
        return types.join(QLatin1Char(','));
    };
    const QString made = madeEarlier ? QString() : QStringLiteral("binder,search results");
    const auto expected = [&made](bool earlier) {
        return earlier ? made : QStringLiteral("binder,search results");
    };
    const auto mine = [](FOLProjectModel *model) {
        QStringList titles;
        for (const FOLCollectionMetaData &collection : model->collections()) {
            if (collection.type == CollectionType::Arbitrary)
                titles << collection.title;
        }
        return titles.join(QLatin1Char(','));
    };

    // The other adds a collection of its writer's; then each saves in turn.
    as(otherEarlier);
    QList<FOLCollectionMetaData> collections = b->collections();
    FOLCollectionMetaData added(CollectionType::Arbitrary, QStringLiteral("C-mine"));
    added.title = QStringLiteral("Mine");
    collections << added;
    b->setCollections(collections);
    b->markProjectAsModified(true);
    const QModelIndex scene = b->indexForIdentity(3);
    if (bothGive)
        b->setKeywordTitles(scene, {QStringLiteral("Kb")});
    QVERIFY(saveToTheEnd(b.get(), false));
    if (bothGive) {
        as(thisEarlier);
        a->setKeywordTitles(a->indexForIdentity(3), {QStringLiteral("Ka")});
    }
    // The copies of the other's project file kept aside.
    const auto keptAside = [&path]() {
        return QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden);
    };
    for (const auto &[model, earlier, turn] :
         {std::tuple{a.get(), thisEarlier, "this one"}, std::tuple{b.get(), otherEarlier, "the other"},
          std::tuple{a.get(), thisEarlier, "this one again"}}) {
        as(earlier);
        typeInScene(model, QStringLiteral(" Words."));
        const int boxes = m_boxes.size();
        QVERIFY2(saveToTheEnd(model, false), turn);
        const QString box = m_boxes.mid(boxes).join(QLatin1Char('\n'));
        const QString when = QString::fromLatin1(turn) + ": " + box;
        for (const char *own : {"\"Binder\"", "\"Search Results\""})
            QVERIFY2(!box.contains(QLatin1String(own)), qPrintable(when));
        const bool first = qstrcmp(turn, "this one") == 0;
        if (first)
            QVERIFY2(box.contains(QRegularExpression(QStringLiteral(
                         "It added ([^:]*, )?the collection \"Mine\"(, [^:]*)? to the project"))),
                     qPrintable(when));
        // Kept aside at the first save for the other's keyword alone, and
        // said; otherwise nothing kept, nor said to be.
        QCOMPARE(keptAside().size(), bothGive ? 1 : 0);
        QVERIFY2(box.contains(QLatin1String("version was kept as")) == (bothGive && first), qPrintable(when));
        QVERIFY2(box.contains(QLatin1String("\"Kb\", where this window changed that too")) ==
                     (bothGive && first),
                 qPrintable(when));
        QCOMPARE(mine(model), QStringLiteral("Mine"));
        QVERIFY2(builtIn(model) == expected(earlier),
                 qPrintable(QString::fromLatin1(turn) + ": " + builtIn(model)));
        // As each program that opens it reads it from disk.
        for (const bool reader : madeEarlier ? QList<bool>{false, true} : QList<bool>{false}) {
            as(reader);
            FOLProjectFolderFormat readFormat;
            std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
            QVERIFY(read);
            QCOMPARE(mine(read.get()), QStringLiteral("Mine"));
            // At most one of each: none taken twice under two numbers.
            const QString onDisk = builtIn(read.get());
            QVERIFY2(onDisk.count(QLatin1String("binder")) <= 1 && onDisk.count(QLatin1String("search")) <= 1,
                     qPrintable(QString::fromLatin1(turn) + ", on disk: " + onDisk));
        }
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_ValuesSavedElsewhere test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_valuessavedelsewhere.moc"
