#include "folsavedelsewhere.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(FOLSavedElsewhere::Kind)

// The box that tells the writer what another program saved into the
// project, as a save or a copy of it met it: every sentence stands on its
// own, whatever came before it (what it names is where the sentence says,
// never "there too" after nothing), and the advice at its end fits where
// this window is once the save or the copy ended.
class tst_SavedElsewhereBox : public QObject
{
    Q_OBJECT

private slots:
    void everyKeptThingIsNamedWithItsPlace_data();
    void everyKeptThingIsNamedWithItsPlace();
    void whatWentWithADeletionSaysWhoseItWas_data();
    void whatWentWithADeletionSaysWhoseItWas();
    void theAdviceFitsWhereTheWindowIs_data();
    void theAdviceFitsWhereTheWindowIs();
    void theFirstSentenceFitsTheCount_data();
    void theFirstSentenceFitsTheCount();
};

namespace {

const QString ProjectFolder = QStringLiteral("/home/writer/Novel.folia");
const QString CopyFolder = QStringLiteral("/home/writer/Copies/Novel Copy.folia");
const QString Folder = QStringLiteral("Saved by Another Program 2026-03-05");

// The sentences of the box: each starts after the end of the one before.
QStringList sentencesOf(const QString &text)
{
    static const QRegularExpression end(QStringLiteral("(?<=[.])\\s+(?=[A-Z])"));
    return text.split(end);
}

QStringList titles(const QString &of, int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("%1 %2 (as another program saved it, 2026-03-05 10:0%2)").arg(of).arg(i);
    return list;
}

} // namespace

void tst_SavedElsewhereBox::everyKeptThingIsNamedWithItsPlace_data()
{
    QTest::addColumn<int>("added");         // documents it added
    QTest::addColumn<int>("versions");      // its versions of documents this window changed
    QTest::addColumn<int>("theirVersions"); // versions of this window's texts that it kept
    QTest::addColumn<bool>("named");        // those named by what they are of
    QTest::addColumn<int>("noteVersions");  // its versions of project notes this window changed
    QTest::addColumn<bool>("saved");

    for (const int added : {0, 1, 3}) {
        for (const int versions : {0, 1, 2}) {
            for (const int theirVersions : {0, 1, 2}) {
                for (const bool named : {true, false}) {
                    if (theirVersions == 0 && !named)
                        continue;
                    for (const int noteVersions : {0, 1, 2}) {
                        for (const bool saved : {true, false}) {
                            QTest::addRow("added %d, versions %d, theirs %d%s, notes %d, %s", added, versions,
                                          theirVersions, named ? "" : " unnamed", noteVersions,
                                          saved ? "saved" : "not saved")
                                << added << versions << theirVersions << named << noteVersions << saved;
                        }
                    }
                }
            }
        }
    }
}

// Whatever the other program's save left in the folder of its own, each
// sentence that says so names the folder and where it is, and every kind
// of thing kept there has such a sentence.
void tst_SavedElsewhereBox::everyKeptThingIsNamedWithItsPlace()
{
    QFETCH(int, added);
    QFETCH(int, versions);
    QFETCH(int, theirVersions);
    QFETCH(bool, named);
    QFETCH(int, noteVersions);
    QFETCH(bool, saved);

    FOLSavedElsewhere told;
    told.projectFile = ProjectFolder + QStringLiteral("/project.foliax");
    told.projectFileChanged = true;
    told.folderTitle = Folder;
    told.added = added;
    told.versions = versions;
    told.versionTitles = titles(QStringLiteral("Scene"), versions);
    told.theirVersions = theirVersions;
    if (named) {
        for (int i = 1; i <= theirVersions; ++i)
            told.theirVersionNames << QStringLiteral(
                                          "the text of the document \"Scene %1\", as \"Scene %1 (as "
                                          "another program saved it, 2026-03-05 10:0%1)\"")
                                          .arg(i);
    }
    told.noteVersions = noteVersions;
    told.noteVersionTitles = titles(QStringLiteral("General"), noteVersions);
    const QString text = told.text(saved);

    const QString inFolder = QStringLiteral("in the folder \"%1\"").arg(Folder);
    const QString placed = inFolder + QStringLiteral(" at the end of the Research");
    int naming = 0;
    for (const QString &sentence : sentencesOf(text)) {
        QVERIFY2(sentence.endsWith(QLatin1Char('.')), qPrintable(sentence));
        if (!sentence.contains(inFolder))
            continue;
        ++naming;
        QVERIFY2(sentence.contains(placed), qPrintable(QStringLiteral("%1\n\nin: %2").arg(sentence, text)));
    }
    // One sentence for each kind of thing kept there.
    QCOMPARE(naming, int(added > 0) + int(versions > 0) + int(theirVersions > 0) + int(noteVersions > 0));
    for (const QString &name : told.theirVersionNames)
        QVERIFY2(text.contains(name), qPrintable(text));
    for (const QString &title : told.versionTitles + told.noteVersionTitles)
        QVERIFY2(text.contains(QLatin1Char('"') + title + QLatin1Char('"')), qPrintable(text));
}

void tst_SavedElsewhereBox::whatWentWithADeletionSaysWhoseItWas_data()
{
    QTest::addColumn<int>("deleted");    // items it deleted that this window let go too
    QTest::addColumn<int>("kept");       // items it deleted that this window changed, and keeps
    QTest::addColumn<int>("without");    // of those, the ones whose unopened texts went
    QTest::addColumn<QString>("lostOf"); // whose snapshots went: "", "kept" or "folder"

    for (const int deleted : {0, 1, 2}) {
        for (const int kept : {0, 1, 2}) {
            if (deleted == 0 && kept == 0)
                continue;
            for (int without = 0; without <= kept; ++without) {
                for (const char *lostOf : {"", "kept", "folder"}) {
                    // A folder is kept for what it holds, which is kept.
                    if ((QByteArray(lostOf) == "kept" || QByteArray(lostOf) == "folder") && kept == 0)
                        continue;
                    QTest::addRow("deleted %d, kept %d, without %d, snapshots lost of %s", deleted, kept,
                                  without, *lostOf ? lostOf : "none")
                        << deleted << kept << without << QString::fromLatin1(lostOf);
                }
            }
        }
    }
}

// What went with the other program's deletion of an item this window
// keeps (its texts this window did not have open, its snapshots) is told
// as the other program's deletion, whether or not a sentence before named
// the item as deleted: a folder kept for a scene in it is named nowhere
// else.
void tst_SavedElsewhereBox::whatWentWithADeletionSaysWhoseItWas()
{
    QFETCH(int, deleted);
    QFETCH(int, kept);
    QFETCH(int, without);
    QFETCH(QString, lostOf);

    FOLSavedElsewhere told;
    told.projectFile = ProjectFolder + QStringLiteral("/project.foliax");
    told.projectFileChanged = true;
    told.folderTitle = Folder;
    for (int i = 1; i <= deleted; ++i)
        told.deletedToo << QStringLiteral("Gone %1").arg(i);
    for (int i = 1; i <= kept; ++i)
        told.keptChanged << QStringLiteral("Scene %1").arg(i);
    told.keptWithout = told.keptChanged.mid(0, without);
    const QList<FOLSnapshotInfo> snapshots{
        FOLSnapshotInfo(QStringLiteral("Before"), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC))};
    if (lostOf == QLatin1String("kept"))
        told.snapshotsLost << qMakePair(told.keptChanged.first(), snapshots);
    else if (lostOf == QLatin1String("folder"))
        told.snapshotsLost << qMakePair(QStringLiteral("Chapter"), snapshots);
    QVERIFY(told.worthTelling(true));
    const QString text = told.text(true);

    int went = 0;
    for (const QString &sentence : sentencesOf(text)) {
        QVERIFY2(sentence.endsWith(QLatin1Char('.')), qPrintable(sentence));
        if (!sentence.contains(QLatin1String(" went with ")))
            continue;
        ++went;
        QVERIFY2(sentence.contains(QLatin1String("went with the other program's deletion of ")),
                 qPrintable(QStringLiteral("%1\n\nin: %2").arg(sentence, text)));
    }
    QCOMPARE(went, int(without > 0) + int(!lostOf.isEmpty()));
    for (const QString &title : told.deletedToo + told.keptChanged)
        QVERIFY2(text.contains(QLatin1Char('"') + title + QLatin1Char('"')), qPrintable(text));
}

void tst_SavedElsewhereBox::theAdviceFitsWhereTheWindowIs_data()
{
    QTest::addColumn<FOLSavedElsewhere::Kind>("kind");
    QTest::addColumn<bool>("made");               // the save or the copy
    QTest::addColumn<bool>("projectFileChanged"); // else only its documents
    QTest::addColumn<bool>("keptAside");          // its project file kept beside this window's
    QTest::addColumn<bool>("onCopy");             // this window is on the copy afterwards

    const QList<QPair<FOLSavedElsewhere::Kind, const char *>> kinds{
        {FOLSavedElsewhere::Kind::Save, "save"},
        {FOLSavedElsewhere::Kind::Copy, "backup"},
        {FOLSavedElsewhere::Kind::SaveAs, "Save As"}};
    for (const auto &[kind, name] : kinds) {
        for (const bool made : {true, false}) {
            for (const bool projectFileChanged : {true, false}) {
                for (const bool keptAside : {false, true}) {
                    if (keptAside && !projectFileChanged)
                        continue;
                    QTest::addRow("%s, %s, %s%s", name, made ? "made" : "failed",
                                  projectFileChanged ? "project file" : "documents",
                                  keptAside ? ", kept aside" : "")
                        << kind << made << projectFileChanged << keptAside
                        << (kind == FOLSavedElsewhere::Kind::SaveAs && made);
                }
            }
        }
    }
}

// A window that stays on the project is told to close it in the other
// program; one that Save As moved onto the copy is told where it is now,
// and never to close what is no longer its project.
void tst_SavedElsewhereBox::theAdviceFitsWhereTheWindowIs()
{
    QFETCH(FOLSavedElsewhere::Kind, kind);
    QFETCH(bool, made);
    QFETCH(bool, projectFileChanged);
    QFETCH(bool, keptAside);
    QFETCH(bool, onCopy);

    FOLSavedElsewhere told;
    told.kind = kind;
    told.projectFile = ProjectFolder + QStringLiteral("/project.foliax");
    told.projectFileChanged = projectFileChanged;
    if (keptAside)
        told.keptAs = told.projectFile + QStringLiteral(".other");
    told.folderTitle = Folder;
    told.added = 1;
    if (kind != FOLSavedElsewhere::Kind::Save)
        told.copyFolder = CopyFolder;
    QVERIFY(told.worthTelling(made));
    const QString text = told.text(made);
    const QStringList sentences = sentencesOf(text);
    QVERIFY2(sentences.size() > 2, qPrintable(text));
    const QString closeIt =
        QStringLiteral("Close the project in the other program to work on it in one place.");
    if (onCopy) {
        QCOMPARE(sentences.last(),
                 QStringLiteral("This window now works on the copy at %1; the project at %2 is "
                                "left to the other program, and this window saves nothing "
                                "more into it.")
                     .arg(QDir::toNativeSeparators(CopyFolder), QDir::toNativeSeparators(ProjectFolder)));
        QVERIFY2(!text.contains(QLatin1String("Close the project")), qPrintable(text));
    } else {
        QCOMPARE(sentences.last(), closeIt);
        QVERIFY2(!text.contains(QLatin1String("now works on the copy")), qPrintable(text));
    }
    // What it kept of the other program's is named wherever the window is.
    if (keptAside)
        QVERIFY2(text.contains(QDir::toNativeSeparators(told.keptAs)), qPrintable(text));
}

void tst_SavedElsewhereBox::theFirstSentenceFitsTheCount_data()
{
    QTest::addColumn<int>("versions");      // its versions of documents this window changed
    QTest::addColumn<int>("added");         // documents it added
    QTest::addColumn<int>("keptThere");     // documents this window deleted that it kept
    QTest::addColumn<int>("noteVersions");  // its versions of project notes this window changed
    QTest::addColumn<int>("notesChanged");  // notes it changed, shown as it saved them
    QTest::addColumn<int>("notesAdded");    // project notes it added
    QTest::addColumn<QString>("beginning"); // of the box's first sentence

    const QString one = QStringLiteral("A document of the project %1 was changed by another program since "
                                       "Folianter read it:");
    const QString more = QStringLiteral("Documents of the project %1 were changed by another program since "
                                        "Folianter read them:");
    const QString oneNote = QStringLiteral("A project note of the project %1 was changed by another program "
                                           "since Folianter read it:");
    const QString moreNotes = QStringLiteral("Project notes of the project %1 were changed by another "
                                             "program since Folianter read them:");
    QTest::newRow("one version") << 1 << 0 << 0 << 0 << 0 << 0 << one;
    QTest::newRow("two versions") << 2 << 0 << 0 << 0 << 0 << 0 << more;
    QTest::newRow("one added") << 0 << 1 << 0 << 0 << 0 << 0 << one;
    QTest::newRow("one version, one added") << 1 << 1 << 0 << 0 << 0 << 0 << more;
    QTest::newRow("one kept that this window deleted") << 0 << 0 << 1 << 0 << 0 << 0 << one;
    QTest::newRow("one version, a note's version too") << 1 << 0 << 0 << 1 << 0 << 0 << one;
    QTest::newRow("a note's version") << 0 << 0 << 0 << 1 << 0 << 0 << oneNote;
    QTest::newRow("a note added") << 0 << 0 << 0 << 0 << 0 << 1 << oneNote;
    QTest::newRow("a note's version, another changed") << 0 << 0 << 0 << 1 << 1 << 0 << moreNotes;
    QTest::newRow("a note added, another changed") << 0 << 0 << 0 << 0 << 1 << 1 << moreNotes;
    QTest::newRow("two notes added") << 0 << 0 << 0 << 0 << 0 << 2 << moreNotes;
}

// Where the project file stayed as it was, the box begins with what did
// change: one document, or one note, is named as one.
void tst_SavedElsewhereBox::theFirstSentenceFitsTheCount()
{
    QFETCH(int, versions);
    QFETCH(int, added);
    QFETCH(int, keptThere);
    QFETCH(int, noteVersions);
    QFETCH(int, notesChanged);
    QFETCH(int, notesAdded);
    QFETCH(QString, beginning);

    FOLSavedElsewhere told;
    told.projectFile = ProjectFolder + QStringLiteral("/project.foliax");
    told.folderTitle = Folder;
    told.versions = versions;
    told.versionTitles = titles(QStringLiteral("Scene"), versions);
    told.added = added;
    for (int i = 1; i <= keptThere; ++i)
        told.keptThere << qMakePair(QStringLiteral("Gone %1").arg(i),
                                    QLatin1Char('"') + Folder + QLatin1Char('"'));
    told.noteVersions = noteVersions;
    told.noteVersionTitles = titles(QStringLiteral("General"), noteVersions);
    for (int i = 1; i <= notesChanged; ++i)
        told.notesChanged << QStringLiteral("Note %1").arg(i);
    told.notesAdded = notesAdded;
    QVERIFY(told.worthTelling(true));
    const QString text = told.text(true);
    QVERIFY2(text.startsWith(beginning.arg(QDir::toNativeSeparators(ProjectFolder))), qPrintable(text));
}

QTEST_MAIN(tst_SavedElsewhereBox)
#include "tst_savedelsewherebox.moc"
