#include "foldocumentrecords.h"
#include "folprojectfolderformat.h"
#include "folprojectnoterecords.h"
#include "foltextdocument.h"
#include "internallink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

#include <unistd.h>

// Project notes on disk: one RTF file per note and the index of their titles
// and links, and what reading does with missing, damaged or foreign files.
class tst_ProjectNotes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void notesAreWrittenInIdOrder();
    void notesSurviveARoundTrip();
    void removedNoteKeepsItsFileButIsNotReadAgain();
    void notesAsOnDiskKeepTheirFiles();
    void missingNoteFilesKeepTheirNotes_data();
    void missingNoteFilesKeepTheirNotes();
    void unreadableNoteIsNeverOverwritten_data();
    void unreadableNoteIsNeverOverwritten();
    void notesWithoutRecordsAreTakenAsTheyRead_data();
    void notesWithoutRecordsAreTakenAsTheyRead();
    void damagedIndexIsKeptAside_data();
    void damagedIndexIsKeptAside();
    void failedIndexWriteFailsTheSave();

private:
    QString notesFile(const QString &name) const
    {
        return m_project + QStringLiteral("/Files/ProjectNotes/") + name;
    }
    static QByteArray contents(const QString &fileName);
    void writeFile(const QString &name, const QByteArray &bytes) const;
    static QTextDocument *note(const QString &title, const QString &text);
    ProjectNotes readNotes(bool *ok = nullptr);

    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_project;
    FOLProjectFolderFormat m_format;
    QList<QTextDocument *> m_documents; // deleted after each test
};

void tst_ProjectNotes::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_project = m_temp->path() + QStringLiteral("/Novel.folia");
}

void tst_ProjectNotes::cleanup()
{
    qDeleteAll(m_documents);
    m_documents.clear();
    m_temp.reset();
}

QByteArray tst_ProjectNotes::contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_ProjectNotes::writeFile(const QString &name, const QByteArray &bytes) const
{
    QVERIFY(QDir().mkpath(m_project + QStringLiteral("/Files/ProjectNotes")));
    QFile file(notesFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QTextDocument *tst_ProjectNotes::note(const QString &title, const QString &text)
{
    auto *document = new QTextDocument;
    document->setPlainText(text);
    document->setMetaInformation(QTextDocument::DocumentTitle, title);
    return document;
}

ProjectNotes tst_ProjectNotes::readNotes(bool *ok)
{
    ProjectNotes notes;
    const bool read = m_format.readProjectNotes(m_project, notes);
    if (ok)
        *ok = read;
    m_documents.append(notes.values());
    return notes;
}

void tst_ProjectNotes::notesAreWrittenInIdOrder()
{
    ProjectNotes notes;
    notes.insert(3, note(QStringLiteral("Places"), QStringLiteral("The harbour")));
    notes.insert(1, note(QString(), QStringLiteral("Anna meets Karl")));
    m_documents.append(notes.values());
    setInternalLink(notes.value(1), 0, 4, 9);

    QVERIFY(m_format.writeProjectNotes(m_project, notes));
    QCOMPARE(QDir(m_project + QStringLiteral("/Files/ProjectNotes")).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("Note-1.rtf"), QStringLiteral("Note-3.rtf"),
                          QStringLiteral("index.xml")}));
    QCOMPARE(contents(notesFile(QStringLiteral("index.xml"))),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<ProjectNotes Version=\"1.0\">\n"
                        "    <Note ID=\"1\">\n"
                        "        <Title></Title>\n"
                        "        <Links Version=\"1.0\">\n"
                        "            <FolianterLinks>\n"
                        "                <NotesLinks>\n"
                        "                    <LinkID Range=\"0,4\">9</LinkID>\n"
                        "                </NotesLinks>\n"
                        "            </FolianterLinks>\n"
                        "        </Links>\n"
                        "    </Note>\n"
                        "    <Note ID=\"3\">\n"
                        "        <Title>Places</Title>\n"
                        "    </Note>\n"
                        "</ProjectNotes>\n"));
}

void tst_ProjectNotes::notesSurviveARoundTrip()
{
    ProjectNotes notes;
    notes.insert(10, note(QStringLiteral("Characters – Été"), QStringLiteral("Anna\nKarl")));
    notes.insert(12, note(QString(), QString()));
    m_documents.append(notes.values());
    setInternalLink(notes.value(10), 5, 9, 42);
    QVERIFY(m_format.writeProjectNotes(m_project, notes));

    bool ok = false;
    const ProjectNotes read = readNotes(&ok);
    QVERIFY(ok);
    QCOMPARE(read.keys(), (QList<int>{10, 12}));
    QCOMPARE(read.value(10)->metaInformation(QTextDocument::DocumentTitle),
             QStringLiteral("Characters – Été"));
    QCOMPARE(read.value(10)->toPlainText(), QStringLiteral("Anna\nKarl"));
    FOLTextDocument::LinkMap links;
    FOLTextDocument::collectInternalLinks(read.value(10), links);
    QCOMPARE(links, (FOLTextDocument::LinkMap{{qMakePair(5, 9), 42}}));
    QCOMPARE(read.value(12)->metaInformation(QTextDocument::DocumentTitle), QString());
    QVERIFY(read.value(12)->isEmpty());
    QVERIFY(!FOLProjectFolderFormat::documentReadFailed(read.value(10)));

    // A project without notes reads as none.
    QTemporaryDir empty;
    ProjectNotes none;
    QVERIFY(m_format.readProjectNotes(empty.path(), none));
    QVERIFY(none.isEmpty());
}

void tst_ProjectNotes::removedNoteKeepsItsFileButIsNotReadAgain()
{
    ProjectNotes notes;
    notes.insert(1, note(QStringLiteral("One"), QStringLiteral("first")));
    notes.insert(3, note(QStringLiteral("Three"), QStringLiteral("third")));
    m_documents.append(notes.values());
    QVERIFY(m_format.writeProjectNotes(m_project, notes));
    notes.remove(3);
    QVERIFY(m_format.writeProjectNotes(m_project, notes));

    QVERIFY(QFileInfo::exists(notesFile(QStringLiteral("Note-3.rtf"))));
    QCOMPARE(readNotes().keys(), QList<int>{1});
}

// A note that its file holds as it is is not written again, so that a save
// of a note nobody edited leaves its file alone even where the writer would
// date it anew; a note without a file, and an edited one, are written.
void tst_ProjectNotes::notesAsOnDiskKeepTheirFiles()
{
    ProjectNotes notes;
    notes.insert(1, note(QStringLiteral("One"), QStringLiteral("first")));
    notes.insert(2, note(QStringLiteral("Two"), QStringLiteral("second")));
    notes.insert(3, note(QStringLiteral("Three"), QStringLiteral("third")));
    m_documents.append(notes.values());
    QVERIFY(m_format.writeProjectNotes(m_project, notes));
    const QByteArray first = contents(notesFile(QStringLiteral("Note-1.rtf")));
    QVERIFY(!first.isEmpty());

    // The same note, as a writer that dates its files would write it again.
    writeFile(QStringLiteral("Note-1.rtf"), first + "\n");
    QVERIFY(QFile::remove(notesFile(QStringLiteral("Note-2.rtf"))));
    notes.value(3)->setPlainText(QStringLiteral("third, edited"));
    QVERIFY(m_format.writeProjectNotes(m_project, notes, {1, 2}));

    QCOMPARE(contents(notesFile(QStringLiteral("Note-1.rtf"))), first + "\n");
    QVERIFY(contents(notesFile(QStringLiteral("Note-2.rtf"))).contains("second"));
    QVERIFY(contents(notesFile(QStringLiteral("Note-3.rtf"))).contains("third, edited"));
}

void tst_ProjectNotes::missingNoteFilesKeepTheirNotes_data()
{
    QTest::addColumn<QStringList>("missing");

    QTest::newRow("first missing") << QStringList{QStringLiteral("Note-1.rtf")};
    QTest::newRow("second missing") << QStringList{QStringLiteral("Note-2.rtf")};
    QTest::newRow("both missing") << QStringList{QStringLiteral("Note-1.rtf"), QStringLiteral("Note-2.rtf")};
}

void tst_ProjectNotes::missingNoteFilesKeepTheirNotes()
{
    QFETCH(QStringList, missing);
    ProjectNotes notes;
    notes.insert(1, note(QStringLiteral("One"), QStringLiteral("first")));
    notes.insert(2, note(QStringLiteral("Two"), QStringLiteral("second")));
    m_documents.append(notes.values());
    QVERIFY(m_format.writeProjectNotes(m_project, notes));
    for (const QString &name : missing)
        QVERIFY(QFile::remove(notesFile(name)));

    bool ok = true;
    const ProjectNotes read = readNotes(&ok);
    QVERIFY(!ok);
    QVERIFY(m_format.lastError().contains(missing.last()));
    // Each note keeps its place and its title; only a missing text is empty.
    QCOMPARE(read.keys(), (QList<int>{1, 2}));
    QCOMPARE(read.value(1)->metaInformation(QTextDocument::DocumentTitle), QStringLiteral("One"));
    QCOMPARE(read.value(2)->metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Two"));
    QCOMPARE(read.value(1)->toPlainText(),
             missing.contains(QStringLiteral("Note-1.rtf")) ? QString() : QStringLiteral("first"));
    QCOMPARE(read.value(2)->toPlainText(),
             missing.contains(QStringLiteral("Note-2.rtf")) ? QString() : QStringLiteral("second"));
    // A note whose file is gone is missing, never an empty note: it cannot
    // be edited, the next save writes nothing in its place, and the index
    // keeps listing it, so that the next open still knows it is missing.
    for (int id : {1, 2}) {
        const bool gone = missing.contains(QStringLiteral("Note-%1.rtf").arg(id));
        QCOMPARE(FOLProjectFolderFormat::documentUnreadable(read.value(id)), gone);
        QCOMPARE(FOLProjectFolderFormat::partialRead(read.value(id)).gone, gone);
    }
    QVERIFY(m_format.writeProjectNotes(m_project, read));
    for (const QString &name : missing)
        QVERIFY(!QFileInfo::exists(notesFile(name)));
    bool readAgain = true;
    const ProjectNotes again = readNotes(&readAgain);
    QCOMPARE(again.keys(), (QList<int>{1, 2}));
    for (const QString &name : missing)
        QVERIFY(FOLProjectFolderFormat::documentUnreadable(again.value(name.mid(5, 1).toInt())));
}

void tst_ProjectNotes::unreadableNoteIsNeverOverwritten_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("readText");
    QTest::addColumn<QByteArray>("record"); // of the note's bytes as last saved, if any

    QTest::newRow("cut short") << QByteArray("{\\rtf1\\ansi A long note {\\i that was cut")
                               << "A long note that was cut" << QByteArray();
    QTest::newRow("not RTF") << QByteArray("\x89PNG\r\n\x1a\n") << "" << QByteArray();
    QTest::newRow("cut before its first word") << QByteArray("{\\rtf1\\ansi {\\i") << "" << QByteArray();
    // What is left still reads as a note: only the records tell.
    QTest::newRow("cut where its groups close")
        << QByteArray("{\\rtf1\\ansi A long note {\\i that was cut}}\n") << "A long note that was cut"
        << FOLProjectNoteRecords::recordOf("{\\rtf1\\ansi A long note {\\i that was cut short.}}\n", false)
               .toLatin1();
    QTest::newRow("plain text cut between two letters")
        << QByteArray("A long note that was cu") << "A long note that was cu"
        << FOLProjectNoteRecords::recordOf("A long note that was cut short.", true).toLatin1();
}

// A note read only in part is kept as "Note-<id>.rtf.damaged" as it is
// read; its file and its stored links stay while the writer leaves it
// alone; once edited, the save writes the note as it now is.
void tst_ProjectNotes::unreadableNoteIsNeverOverwritten()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, readText);
    QFETCH(QByteArray, record);
    writeFile(QStringLiteral("index.xml"), "<ProjectNotes Version=\"1.0\">"
                                           "<Note ID=\"10\"><Title>Damaged</Title><Links Version=\"1.0\">"
                                           "<FolianterLinks><NotesLinks><LinkID Range=\"0,1\">5</LinkID>"
                                           "</NotesLinks></FolianterLinks></Links></Note>"
                                           "<Note ID=\"11\"><Title>Fine</Title></Note></ProjectNotes>");
    writeFile(QStringLiteral("Note-10.rtf"), rtf);
    writeFile(QStringLiteral("Note-11.rtf"), "{\\rtf1 Fine text}");
    if (!record.isEmpty())
        writeFile(QStringLiteral("notes.checksum"), "Note-10.rtf=" + record + "\n");

    bool ok = true;
    ProjectNotes read = readNotes(&ok);
    QVERIFY(!ok);
    // Never put on the record as it reads now.
    if (!record.isEmpty())
        QCOMPARE(FOLProjectNoteRecords::read(m_project).value(QStringLiteral("Note-10.rtf")).toLatin1(),
                 record);
    QCOMPARE(read.keys(), (QList<int>{10, 11}));
    QVERIFY(FOLProjectFolderFormat::documentReadFailed(read.value(10)));
    QCOMPARE(read.value(10)->toPlainText(), readText);
    // Nothing of it read: shown read-only with why, never as an empty note,
    // and its file stays as it is, whatever is done to the note.
    if (readText.isEmpty()) {
        QVERIFY(FOLProjectFolderFormat::documentUnreadable(read.value(10)));
        QVERIFY(FOLProjectFolderFormat::partialRead(read.value(10)).damaged);
        QVERIFY(!QFileInfo::exists(notesFile(QStringLiteral("Note-10.rtf.damaged"))));
        QTextCursor(read.value(10)).insertText(QStringLiteral("Rewritten "));
        QVERIFY2(m_format.writeProjectNotes(m_project, read), qPrintable(m_format.lastError()));
        QCOMPARE(contents(notesFile(QStringLiteral("Note-10.rtf"))), rtf);
        QVERIFY(!QFileInfo::exists(notesFile(QStringLiteral("Note-10.rtf.damaged"))));
        return;
    }
    // Kept aside as it was read, before anything was saved.
    const QString kept = notesFile(QStringLiteral("Note-10.rtf.damaged"));
    QCOMPARE(FOLProjectFolderFormat::partialRead(read.value(10)).keptAs, kept);
    QCOMPARE(contents(kept), rtf);
    QVERIFY(FOLProjectFolderFormat::partialRead(read.value(11)).fileName.isEmpty());
    QCOMPARE(read.value(10)->metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Damaged"));
    for (QTextDocument *note : qAsConst(read))
        note->setModified(false); // as the project takes them

    // Saving keeps the damaged file and its stored links and writes the rest.
    read.value(11)->setPlainText(QStringLiteral("Edited"));
    QVERIFY2(m_format.writeProjectNotes(m_project, read), qPrintable(m_format.lastError()));
    QCOMPARE(contents(notesFile(QStringLiteral("Note-10.rtf"))), rtf);
    QCOMPARE(contents(kept), rtf);
    QVERIFY(contents(notesFile(QStringLiteral("index.xml"))).contains("<LinkID Range=\"0,1\">5</LinkID>"));
    QVERIFY(contents(notesFile(QStringLiteral("Note-11.rtf"))).contains("Edited"));
    QVERIFY(m_format.takeKeptFiles().isEmpty());

    // Edited, it replaces the file, which is kept first.
    QTextCursor(read.value(10)).insertText(QStringLiteral("Rewritten "));
    QVERIFY2(m_format.writeProjectNotes(m_project, read), qPrintable(m_format.lastError()));
    QCOMPARE(contents(notesFile(QStringLiteral("Note-10.rtf.damaged"))), rtf);
    QVERIFY(contents(notesFile(QStringLiteral("Note-10.rtf"))).contains("Rewritten "));
    QVERIFY(!contents(notesFile(QStringLiteral("index.xml"))).contains("<LinkID Range=\"0,1\">"));
    const QList<FOLProjectFolderFormat::KeptFile> keptFiles = m_format.takeKeptFiles();
    QCOMPARE(keptFiles.size(), 1);
    QCOMPARE(keptFiles.first().title, QStringLiteral("Damaged"));
    QCOMPARE(keptFiles.first().keptAs, kept);
}

void tst_ProjectNotes::notesWithoutRecordsAreTakenAsTheyRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("cut");
    QTest::addColumn<bool>("recorded");

    QTest::newRow("rich text") << QByteArray("{\\rtf1\\ansi The ferry left at dawn.}\n")
                               << QByteArray("{\\rtf1\\ansi The ferry left}\n") << true;
    QTest::newRow("plain text another program saved")
        << QByteArray("The ferry left at dawn.") << QByteArray("The ferry left") << true;
    // Read only in part: its bytes are not the note's.
    QTest::newRow("rich text cut short") << QByteArray("{\\rtf1\\ansi The ferry left at dawn.")
                                         << QByteArray("{\\rtf1\\ansi The ferry left}\n") << false;
}

// A project from before the records of the notes were kept: each note is
// taken as it reads, and a note read whole goes on the record at that
// reading, so that damage done to it later is told, whatever reads it
// first. A note read in part never does.
void tst_ProjectNotes::notesWithoutRecordsAreTakenAsTheyRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, cut);
    QFETCH(bool, recorded);
    writeFile(QStringLiteral("index.xml"),
              "<ProjectNotes Version=\"1.0\"><Note ID=\"10\"><Title>Plot</Title></Note></ProjectNotes>");
    writeFile(QStringLiteral("Note-10.rtf"), bytes);

    bool ok = false;
    ProjectNotes read = readNotes(&ok);
    QCOMPARE(ok, recorded);
    QCOMPARE(FOLProjectFolderFormat::documentReadFailed(read.value(10)), !recorded);
    const QString record = FOLProjectNoteRecords::read(m_project).value(QStringLiteral("Note-10.rtf"));
    QCOMPARE(FOLProjectNoteRecords::vouchedBy(record),
             recorded ? QStringList{FOLDocumentRecords::checksumOf(bytes)} : QStringList());

    // Read again as it is: the same, and its record stays.
    read = readNotes(&ok);
    QCOMPARE(ok, recorded);
    QCOMPARE(FOLProjectNoteRecords::read(m_project).value(QStringLiteral("Note-10.rtf")), record);

    // Cut where what is left still reads: told as damage once on the
    // record, kept aside, and its record stays as it was.
    QFile::remove(notesFile(QStringLiteral("Note-10.rtf.damaged")));
    writeFile(QStringLiteral("Note-10.rtf"), cut);
    read = readNotes(&ok);
    QCOMPARE(ok, !recorded);
    QCOMPARE(FOLProjectFolderFormat::documentReadFailed(read.value(10)), recorded);
    QCOMPARE(QFileInfo::exists(notesFile(QStringLiteral("Note-10.rtf.damaged"))), recorded);
    if (recorded) {
        QVERIFY(read.value(10)->toPlainText().startsWith(QLatin1String("The ferry left")));
        QCOMPARE(FOLProjectNoteRecords::read(m_project).value(QStringLiteral("Note-10.rtf")), record);
    }
}

void tst_ProjectNotes::damagedIndexIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QList<int>>("readIds");

    QTest::newRow("cut short")
        << QByteArray("<ProjectNotes Version=\"1.0\"><Note ID=\"10\"><Title>Kept</Title></Note>"
                      "<Note ID=\"11\"><Title>Lost tit")
        << QList<int>{10};
    QTest::newRow("not XML") << QByteArray("\x01\x02\x03 rubbish") << QList<int>();
    QTest::newRow("other version") << QByteArray("<ProjectNotes Version=\"2.0\"><Note ID=\"10\"><Title>New"
                                                 "</Title></Note></ProjectNotes>")
                                   << QList<int>();
}

void tst_ProjectNotes::damagedIndexIsKeptAside()
{
    QFETCH(QByteArray, index);
    QFETCH(QList<int>, readIds);
    writeFile(QStringLiteral("index.xml"), index);
    writeFile(QStringLiteral("Note-10.rtf"), "{\\rtf1 Ten}");
    writeFile(QStringLiteral("Note-11.rtf"), "{\\rtf1 Eleven}");

    bool ok = true;
    ProjectNotes read = readNotes(&ok);
    QVERIFY(!ok);
    QVERIFY(m_format.lastError().contains(QStringLiteral("index.xml")));
    QCOMPARE(read.keys(), readIds);

    // The next save keeps what it could not read.
    QVERIFY(m_format.writeProjectNotes(m_project, read));
    QCOMPARE(contents(notesFile(QStringLiteral("index.xml.damaged"))), index);
    QCOMPARE(contents(notesFile(QStringLiteral("Note-11.rtf"))), QByteArray("{\\rtf1 Eleven}"));
    QCOMPARE(readNotes(&ok).keys(), readIds);
    QVERIFY(ok);
}

void tst_ProjectNotes::failedIndexWriteFailsTheSave()
{
    // The index's place is taken by a folder: it cannot be replaced.
    QVERIFY(QDir().mkpath(notesFile(QStringLiteral("index.xml"))));
    ProjectNotes notes;
    notes.insert(10, note(QStringLiteral("Title"), QStringLiteral("Text")));
    m_documents.append(notes.values());
    QVERIFY(!m_format.writeProjectNotes(m_project, notes));
    QVERIFY(m_format.lastError().contains(QStringLiteral("index.xml")));

    // A project folder that cannot be made fails before anything is written.
    QTemporaryDir other;
    QFile blocker(other.filePath(QStringLiteral("Files")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!m_format.writeProjectNotes(other.path(), notes));
    QVERIFY(!m_format.lastError().isEmpty());
}

QTEST_MAIN(tst_ProjectNotes)

#include "tst_projectnotes.moc"
