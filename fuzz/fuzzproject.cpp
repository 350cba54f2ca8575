// Fuzzing entries for the files of a project folder.

#include "fuzzapplication.h"
#include "fuzzentries.h"

#include "folprojectfilereader.h"
#include "folprojectfilewriter.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsavejournal.h"
#include "foltextdocument.h"
#include "folxmlwriter.h"
#include "templateinfo.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Replaces what the file held. False when the file cannot be opened or takes fewer bytes than
// given. The file closes on return, so the code under test finds it complete on disk.
bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as "(missing)", which equals neither "before" nor "after".
// The comparisons in fuzzSaveRecord therefore catch a lost file without a check of their own.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Aborting is how an entry reports a failed check: libFuzzer takes the abort as a crash and keeps
// the input. Returning 0 would count the input as handled.
[[noreturn]] void brokenPromise(const char *what, const QString &name)
{
    fprintf(stderr, "%s: %s\n", what, qPrintable(name));
    abort();
}

// A project folder of its own in a temporary folder, gone with the object.
class FuzzFolder
{
public:
    // Only names the project folder; nothing is created at that path yet. The entries make it
    // through the directory helpers or by unpacking a template.
    FuzzFolder() : m_path(m_temp.filePath(QStringLiteral("Fuzz.folia"))) {}
    bool isValid() const { return m_temp.isValid(); }
    QString path() const { return m_path; }
    QString temp() const { return m_temp.path(); }

private:
    // Must stay declared before m_path: members are initialised in this order, and the constructor
    // asks m_temp for the path.
    QTemporaryDir m_temp;
    QString m_path;
};

const QByteArray SmallRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}}\\f0 Anna meets Karl in the harbour.\\par "
                            "{\\b The} storm came at night.}";

// The XML goes to a buffer in memory that is dropped at the end, so only the writing itself is
// exercised, not its result.
void writeProject(FOLProjectModel *model)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    FOLProjectFileWriter::writeProjectFile(writer, model, model->rootItem());
}

} // namespace

// Takes the input as the project file alone: the reader gets a folder that does not exist and no
// folder format. A null model means the input was refused, which is a normal end; any model that
// is returned must survive being set up and written.
int fuzzProjectFile(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    QByteArray bytes = fuzzBytes(data, size);
    // QBuffer keeps a pointer to the array and no copy, so bytes has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<FOLProjectModel> model(
        FOLProjectFileReader::readProjectModel(&buffer, QDir(QStringLiteral("/nonexistent")), nullptr));
    if (!model)
        return 0;
    model->setUpProject(); // as opening a project does
    writeProject(model.get());
    return 0;
}

// Takes the input as the links file of item 5, beside a text and a notes document with fixed
// content. No synopsis file is written, so reading also meets an absent document. The three
// documents are then written back to the same folder.
int fuzzItemLinks(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzFolder folder;
    bool ok = false;
    const QDir docs = docsDirectory(folder.path(), &ok);
    if (!folder.isValid() || !ok)
        return 0;
    writeFile(docs.filePath(QStringLiteral("5.rtf")), SmallRtf);
    writeFile(docs.filePath(QStringLiteral("5_notes.rtf")), "{\\rtf1 Check the weather of 1830.}");
    writeFile(docs.filePath(QStringLiteral("5.links")), fuzzBytes(data, size));

    FOLTextDocument text(nullptr);
    text.setKind(0);
    FOLTextDocument notes(nullptr);
    notes.setKind(1);
    FOLTextDocument synopsis(nullptr);
    synopsis.setKind(2);
    FOLProjectFolderFormat format;
    format.readItemDocuments(folder.path(), 5, &text, &notes, &synopsis);
    // What was read must be writable again as it stands.
    text.setModified(true);
    notes.setModified(true);
    format.writeItemDocuments(folder.path(), 5, &text, &notes, &synopsis);
    return 0;
}

// Takes the input as the index of item 3's snapshots. The two snapshot files are fixed, so the
// index may name them, leave them out or name others.
int fuzzSnapshotIndex(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzFolder folder;
    bool ok = false;
    filesDirectory(folder.path(), &ok); // makes the project folder, which Snapshots needs
    if (ok)
        snapshotsDirectory(folder.path(), &ok);
    const QDir snapshots(snapshotsPathOf(folder.path(), 3));
    // Item 3's own folder has to exist before the files are written, because opening a file for
    // writing does not create its parent folders.
    if (!folder.isValid() || !ok || !QDir().mkpath(snapshots.path()))
        return 0;
    writeFile(snapshots.filePath(QStringLiteral("2010-11-05-14-03-27+0000.rtf")), SmallRtf);
    writeFile(snapshots.filePath(QStringLiteral("2021-03-01-10-00-00+0100.rtf")), "{\\rtf1 Plain}");
    writeFile(snapshots.filePath(QStringLiteral("index.xml")), fuzzBytes(data, size));

    FOLProjectFolderFormat format;
    QList<FOLSnapshotInfo> list;
    // The list is read from the index as the input left it, then once more after the folder was
    // normalised. Clearing it in between keeps entries of the first reading out of the loop below.
    format.snapshotList(folder.path(), 3, list);
    format.normalizeSnapshotFolder(folder.path(), 3);
    list.clear();
    format.snapshotList(folder.path(), 3, list);
    for (const FOLSnapshotInfo &snapshot : list) {
        // A fresh document for each snapshot, so none is read into the remains of the one before.
        QTextDocument document;
        format.readSnapshot(folder.path(), 3, snapshot, &document);
    }
    return 0;
}

// Takes the input as the index of the project notes. The note files are numbered 1 and 3, so the
// index meets a gap at 2 as well as files it may not mention.
int fuzzNotesIndex(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzFolder folder;
    bool ok = false;
    const QDir notesFolder = projectNotesDirectory(folder.path(), &ok);
    if (!folder.isValid() || !ok)
        return 0;
    writeFile(notesFolder.filePath(QStringLiteral("Note-1.rtf")), SmallRtf);
    writeFile(notesFolder.filePath(QStringLiteral("Note-3.rtf")), "{\\rtf1 The harbour}");
    writeFile(notesFolder.filePath(QStringLiteral("index.xml")), fuzzBytes(data, size));

    FOLProjectFolderFormat format;
    ProjectNotes notes;
    format.readProjectNotes(folder.path(), notes);
    for (QTextDocument *note : qAsConst(notes))
        note->setModified(true);
    format.writeProjectNotes(folder.path(), notes);
    // The notes are held by bare pointers and belong to this function once read; they are freed
    // only after the writer has used them.
    qDeleteAll(notes);
    return 0;
}

// Takes the input as a whole template file and follows it from its information through unpacking
// to an opened project. An input that is refused at any step ends the run normally.
int fuzzTemplate(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzFolder folder;
    if (!folder.isValid())
        return 0;
    const QString templatePath = folder.temp() + QStringLiteral("/Fuzz.foliatemplate");
    if (!writeFile(templatePath, fuzzBytes(data, size)))
        return 0;

    FOLProjectFolderFormat format;
    TemplateInfo info;
    // The information is not looked at afterwards; reading it is the test, and unpacking goes
    // ahead whatever came out.
    format.readTemplateInfoFile(templatePath, info);
    if (!format.unpackTemplate(templatePath, folder.path()))
        return 0;
    // A template that unpacked must leave a project that opens.
    const QString projectFile = findProjectFile(QDir(folder.path()));
    QFile file(projectFile);
    if (projectFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    // Unlike in fuzzProjectFile, the reader gets the real folder and a format, so it can also
    // reach the other files that the template unpacked.
    const std::unique_ptr<FOLProjectModel> model(
        FOLProjectFileReader::readProjectModel(&file, QDir(folder.path()), &format));
    if (model)
        model->setUpProject();
    return 0;
}

// Takes the input as the record of an interrupted save and lets the journal settle it. The
// contents tell the outcome: "before" is the old file, "after" the staged one moved into place.
// The record is written last, when the files it may name are already there.
int fuzzSaveRecord(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzFolder folder;
    bool ok = false;
    const QDir docs = docsDirectory(folder.path(), &ok);
    if (!folder.isValid() || !ok)
        return 0;
    // The files of the save before, each with the new one staged beside it,
    // and a file of the writer's own outside the project, with a staged
    // file beside it that only a record pointing outside would move.
    const QString projectFile = folder.path() + QStringLiteral("/project.foliax");
    const QString text = docs.filePath(QStringLiteral("3.rtf"));
    const QString outside = folder.temp() + QStringLiteral("/outside.txt");
    const QStringList places{projectFile, text, outside};
    for (const QString &place : places) {
        writeFile(place, "before");
        writeFile(FOLSaveJournal::stagedName(place), "after");
    }
    writeFile(FOLSaveJournal::recordPath(folder.path()), fuzzBytes(data, size));

    FOLSaveJournal::holdsOthersUnfinishedSave(folder.path());
    QString error;
    const bool finished = FOLSaveJournal::finishInterrupted(folder.path(), true, &error);

    // Nothing outside the project is touched, whatever the record says.
    if (readFile(outside) != "before" || readFile(FOLSaveJournal::stagedName(outside)) != "after")
        brokenPromise("a save record moved a file outside the project", outside);
    // Every file of the project is one save's or the other's, never gone.
    for (const QString &place : {projectFile, text}) {
        // Each file is judged by itself: a project file reading "after" beside a text reading
        // "before" passes, since an arbitrary record may name just one of them.
        const QByteArray now = readFile(place);
        if (now != "before" && now != "after")
            brokenPromise("a save record lost a file", place);
    }
    if (!finished)
        brokenPromise("a save record in a writable folder was not settled", error);
    // Settled: neither the record nor a staged file stays.
    QDirIterator it(folder.path(), {QStringLiteral("save.journal"), QStringLiteral(".*.staged")},
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    if (it.hasNext())
        brokenPromise("a settled save left a file", it.next());
    return 0;
}
