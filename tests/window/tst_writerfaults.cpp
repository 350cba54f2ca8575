/*
 * Runs a table of file writers against three faults and checks what each leaves on disk and
 * reports. For each row faults() makes a fresh Bench, lets the writer's setUp make a good first
 * file, applies its change, reads the file's bytes as the reference, and only then brings the
 * fault in around the write. The two failing faults must leave those bytes and the list of entries
 * as they were and name a reason; the link row must succeed instead. Size limit, capabilities and
 * folder permissions belong to the whole process or thread or to the disk, so each is put back
 * before a check can leave the function. cleanup() then clears what lives outside the Bench.
 */
#include "folapplicationoptions.h"
#include "folbackupdialog.h"
#include "folcompilepresets.h"
#include "folcompilesettings.h"
#include "folexportannotations.h"
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folsavefile.h"
#include "folscratchpad.h"
#include "folscriptformat.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <csignal>
#include <functional>
#include <memory>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Larger than the size limit below, so that no writer gets its file through it.
QString longText()
{
    // 53 characters repeated 160 times make 8480, about twice the 4096 bytes that faults() allows
    // a file.
    return QStringLiteral("The keeper climbed the stairs to the lamp once more. ").repeated(160);
}

// Everything one row works on, made afresh for each row.
struct Bench
{
    // Members are destroyed in reverse order, so with the folder declared first, the model,
    // settings and widgets that may still refer to files in it are gone before it is removed.
    QTemporaryDir dir;
    // Declared before the model it opens, so it outlives it. faults() also waits on it for
    // background writes, in rows without a project too.
    FOLProjectFolderFormat format;
    // Null until openProject() has run; scene(), type() and the save helpers below use it without
    // a check.
    std::unique_ptr<FOLProjectModel> model;
    // Holds whichever kind of settings the row works on: preferences, project window settings or
    // compile settings. Rows without settings leave it null.
    std::unique_ptr<FOLSettings> settings;
    std::unique_ptr<FOLScratchPad> scratchPad;
    std::unique_ptr<FOLFormatComboBox> formats;
    QTextDocument document;
    // Filled by the answer function that faults() installs. It keeps growing over a row, so a
    // write that takes its reason from here clears it first.
    QStringList boxes; // the text of every message box shown
    // Set by the setUp of the project notes row, which needs it for the file name and again in its
    // change; 0 in the other rows.
    int note = 0;      // the project note written

    QString projectPath() const { return dir.filePath(QStringLiteral("Novel.folia")); }

    // Gives a row its project with one short text already saved, so that the files exist before a
    // setUp looks for them. A null model stops the chain before type() would use it.
    bool openProject()
    {
        model.reset(format.openProjectFolder(projectPath(), QString(), nullptr));
        return model && type(QStringLiteral("First words.")) && model->save();
    }
    // The number 3 also appears in the paths the rows look for, such as /Docs/3.rtf and
    // snapshotsPathOf(..., 3), so it has to change in all these places together.
    QModelIndex scene() const { return model->indexForIdentity(3); }
    // Puts the text in place of the whole text or notes of the scene. This changes the document in
    // memory only; the caller saves.
    bool type(const QString &text, bool notes = false)
    {
        FOLTextDocument *document = notes ? model->notesDocument(scene()) : model->textDocument(scene());
        if (!document)
            return false;
        QTextCursor cursor(document);
        // With the whole document selected, insertText() replaces what was there. Without this the
        // text would go in at the cursor's first position, ahead of the old one.
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        // Pairs with the textDocument() or notesDocument() call above; the early return has no
        // document to give back.
        model->releaseDocument(document);
        return true;
    }
    // An annotation of the text in place of the text.
    bool annotate(const QString &text)
    {
        FOLTextDocument *document = model->textDocument(scene());
        if (!document)
            return false;
        QTextCursor cursor(document);
        cursor.select(QTextCursor::Document);
        QTextCharFormat format;
        // This property on the inserted characters is what sets this method apart from type(): the
        // text goes in as an annotation, for exportAnnotations() to collect.
        format.setProperty(AnnotationProperty, true);
        cursor.insertText(text, format);
        model->releaseDocument(document);
        return true;
    }
    bool exportAnnotations(QString *reason)
    {
        // The document comes back as a raw pointer that the caller owns, hence the unique_ptr.
        const std::unique_ptr<QTextDocument> annotations(
            FOLExportAnnotations::annotationsDocument(model.get(), QModelIndexList(), false, true));
        return FOLExportAnnotations::writeFile(annotations.get(), dir.filePath(QStringLiteral("notes.rtf")),
                                               reason);
    }
    bool snapshotTaken(const FOLSnapshotInfo &snapshot, QString *reason)
    {
        // The errors are read after the call, into a variable of their own, because the result and
        // the reason are separate answers: a failure without a reason has to show up as such in
        // faults().
        const bool taken = model->addSnapshot(scene(), snapshot);
        *reason = model->snapshotErrors().join(QLatin1Char('\n'));
        return taken;
    }
    bool saveProject(QString *reason)
    {
        const bool saved = model->save();
        *reason = model->saveErrors().join(QLatin1Char('\n'));
        return saved;
    }
    // The one file under the project folder whose path ends so.
    QString projectFile(const QString &ending) const
    {
        // Gives an empty string both when nothing matches and when several files do. A setUp
        // passes that on, and faults() then stops at its first check instead of watching the wrong
        // file.
        QStringList found;
        for (QDirIterator it(projectPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString name = it.next();
            if (name.endsWith(ending))
                found << name;
        }
        return found.size() == 1 ? found.first() : QString();
    }
    // The name passed on is "out" without an ending; the format decides the file, so the rows
    // expect out.rtf, out.txt or out.pdf.
    bool writeOutput(int format, const QString &text, QString *reason)
    {
        document.setPlainText(text);
        // Boxes from the good first write must not count as the reason of the faulty one.
        boxes.clear();
        const bool written =
            formats->writeDocumentAs(&document, dir.filePath(QStringLiteral("out")), nullptr, format);
        *reason = boxes.join(QLatin1Char('\n'));
        return written;
    }
    bool syncSettings(QString *reason)
    {
        const bool written = settings->sync();
        *reason = settings->lastError();
        return written;
    }
};

// One writer of the program: what it needs and its first, small file; then
// a change that makes the next file larger than the size limit; then the
// write that is tried under each fault.
struct Writer
{
    // Forms the first half of the row's name and is also matched by writesThroughLinks(), so a
    // renamed writer must be renamed there as well.
    const char *name;
    // Returns the path of the file the write replaces.
    std::function<QString(Bench &)> setUp;
    // Runs without any fault and before the reference bytes are read, so it may itself write
    // files. Writers that get their large content in the write itself just return true.
    std::function<bool(Bench &)> change;
    // False when the write failed, with what the writer was told in reason.
    std::function<bool(Bench &, QString *reason)> write;
};

QList<int> manyNumbers()
{
    // 2000 numbers from 100000 to 101999, six digits each: 12000 digits even without separators,
    // well past the 4096 bytes.
    QList<int> numbers;
    for (int i = 0; i < 2000; ++i)
        numbers << 100000 + i;
    return numbers;
}

const QList<Writer> &writers()
{
    // Built once and kept for the whole run, so faults() can hold a reference into it. The
    // functions capture nothing and keep their state in the Bench they are handed, which lets one
    // table serve all the faults.
    static const QList<Writer> table = {
        {"project file",
         [](Bench &b) { return b.openProject() ? b.projectFile(QStringLiteral(".foliax")) : QString(); },
         [](Bench &b) {
             // A long title rather than a long text: here it is the .foliax file that has to
             // outgrow the limit.
             b.model->setTitle(b.scene(), longText());
             return true;
         },
         [](Bench &b, QString *reason) { return b.saveProject(reason); }},
        {"item text",
         [](Bench &b) { return b.openProject() ? b.projectFile(QStringLiteral("/Docs/3.rtf")) : QString(); },
         [](Bench &b) { return b.type(longText()); },
         [](Bench &b, QString *reason) { return b.saveProject(reason); }},
        {"item notes",
         [](Bench &b) {
             // openProject() has saved the text alone, so the note needs a save of its own before
             // its file can be found.
             return b.openProject() && b.type(QStringLiteral("A note."), true) && b.model->save()
                        ? b.projectFile(QStringLiteral("/Docs/3_notes.rtf"))
                        : QString();
         },
         [](Bench &b) { return b.type(longText(), true); },
         [](Bench &b, QString *reason) { return b.saveProject(reason); }},
        {"project notes",
         [](Bench &b) {
             if (!b.openProject())
                 return QString();
             // The number given to the new note becomes part of its file name: note 5 would be
             // looked for as Note-5.rtf.
             b.note = b.model->addProjectNote(QStringLiteral("Ideas"));
             b.model->projectNote(b.note)->setPlainText(QStringLiteral("Short."));
             return b.model->forceSave()
                        ? b.projectFile(QStringLiteral("/ProjectNotes/Note-%1.rtf").arg(b.note))
                        : QString();
         },
         [](Bench &b) {
             // After the new text the project is marked as modified, since the write under test is
             // a plain save(), not the forceSave() used in setUp.
             b.model->projectNote(b.note)->setPlainText(longText());
             b.model->markProjectAsModified();
             return true;
         },
         [](Bench &b, QString *reason) { return b.saveProject(reason); }},
        {"snapshot",
         [](Bench &b) {
             // Fixed times a day apart keep the two snapshots distinct without depending on the
             // clock.
             const QDateTime first(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
             return b.openProject() && b.model->addSnapshot(b.scene(), FOLSnapshotInfo("Draft", first))
                        ? snapshotsPathOf(b.projectPath(), 3) + QStringLiteral("/index.xml")
                        : QString();
         },
         [](Bench &b) { return b.type(longText()); },
         [](Bench &b, QString *reason) {
             // The title is short and the scene's text long, so it is the snapshot's text that
             // meets the limit. The file watched is still the index, which must not list a
             // snapshot that was not kept.
             const QDateTime second(QDate(2026, 1, 2), QTime(9, 0), Qt::UTC);
             return b.snapshotTaken(FOLSnapshotInfo("Second", second), reason);
         }},
        {"snapshot index",
         [](Bench &b) {
             const QDateTime first(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
             return b.openProject() && b.model->addSnapshot(b.scene(), FOLSnapshotInfo("Draft", first))
                        ? snapshotsPathOf(b.projectPath(), 3) + QStringLiteral("/index.xml")
                        : QString();
         },
         [](Bench &) { return true; },
         [](Bench &b, QString *reason) {
             // The reverse of the row before: the scene still has its two words and the title is
             // 8480 characters, so the index itself is what grows too large.
             const QDateTime second(QDate(2026, 1, 2), QTime(9, 0), Qt::UTC);
             return b.snapshotTaken(FOLSnapshotInfo(longText(), second), reason);
         }},
        {"search index",
         [](Bench &b) {
             // The index is saved directly, as in the write below, so that the good write and the
             // faulty one take the same way.
             return b.openProject() && b.model->searchIndex()->save(b.projectPath())
                        ? b.projectFile(QStringLiteral("/search.indexes"))
                        : QString();
         },
         // Not by a save, which writes the index with the documents.
         [](Bench &b) {
             b.model->searchIndex()->setProperty(b.model->identity(b.scene()), FOLSearchIndex::Title,
                                                 longText());
             return true;
         },
         [](Bench &b, QString *reason) { return b.model->searchIndex()->save(b.projectPath(), reason); }},
        {"preferences",
         [](Bench &b) {
             const QString path = b.dir.filePath(QStringLiteral("Folianter.conf"));
             // The path lies in the row's own folder, so the row does not work on the preferences
             // of whoever runs the test.
             b.settings = std::make_unique<FOLOptions>(path);
             b.settings->setString(FOLSettings::CorkboardPattern, QStringLiteral("cork"));
             return b.settings->sync() ? path : QString();
         },
         [](Bench &b) {
             b.settings->setString(FOLSettings::CorkboardPattern, longText());
             return true;
         },
         [](Bench &b, QString *reason) { return b.syncSettings(reason); }},
        {"project window settings",
         [](Bench &b) {
             if (!b.openProject())
                 return QString();
             const QString path = FOLProjectSettings::settingsFilePath(b.projectPath());
             b.settings = std::make_unique<FOLProjectSettings>(path);
             b.settings->setIntList(FOLSettings::ExpandedBinderItems, {1, 2});
             return b.settings->sync() ? path : QString();
         },
         [](Bench &b) {
             // This setting holds numbers, not text, so the size has to come from how many there
             // are.
             b.settings->setIntList(FOLSettings::ExpandedBinderItems, manyNumbers());
             return true;
         },
         [](Bench &b, QString *reason) { return b.syncSettings(reason); }},
        {"project compile settings",
         [](Bench &b) {
             if (!b.openProject())
                 return QString();
             b.settings = std::make_unique<FOLCompileSettings>(b.projectPath());
             b.settings->setString(FOLSettings::MarkEndText, QStringLiteral("#"));
             return b.settings->sync() ? FOLCompileSettings::settingsFilePath(b.projectPath()) : QString();
         },
         [](Bench &b) {
             b.settings->setString(FOLSettings::MarkEndText, longText());
             return true;
         },
         [](Bench &b, QString *reason) { return b.syncSettings(reason); }},
        {"script format",
         [](Bench &b) {
             // Only the first default element is written here; the write under test puts the whole
             // list in its place, so old and new contents differ.
             const QString path = b.dir.filePath(QStringLiteral("scriptformat.xml"));
             return FOLScriptFormat::write(path, FOLScriptFormat::defaultElements().mid(0, 1)) ? path
                                                                                               : QString();
         },
         [](Bench &) { return true; },
         [](Bench &b, QString *reason) {
             return FOLScriptFormat::write(b.dir.filePath(QStringLiteral("scriptformat.xml")),
                                           FOLScriptFormat::defaultElements(), reason);
         }},
        {"compile preset copy",
         [](Bench &b) {
             const QString path = b.dir.filePath(QStringLiteral("preset.ini"));
             // Two sets of settings in separate folders give a small preset.ini, the file to be
             // replaced, and a large.ini to copy over it. Both are written before any fault, so
             // that only the copy meets one.
             FOLCompileSettings small(b.dir.filePath(QStringLiteral("small")));
             small.setString(FOLSettings::MarkEndText, QStringLiteral("#"));
             FOLCompileSettings large(b.dir.filePath(QStringLiteral("large")));
             large.setString(FOLSettings::MarkEndText, longText());
             return small.exportToFile(path) &&
                            large.exportToFile(b.dir.filePath(QStringLiteral("large.ini")))
                        ? path
                        : QString();
         },
         [](Bench &) { return true; },
         [](Bench &b, QString *reason) {
             return FOLCompilePresets::copy(b.dir.filePath(QStringLiteral("large.ini")),
                                            b.dir.filePath(QStringLiteral("preset.ini")), reason);
         }},
        {"compile preset save",
         [](Bench &b) {
             // The preset is saved from a FOLCompileSettings while the Bench keeps a pointer to
             // the base class, so the derived pointer is used here and the Bench takes ownership
             // on the next line.
             auto *settings = new FOLCompileSettings(b.dir.filePath(QStringLiteral("project")));
             b.settings.reset(settings);
             settings->setString(FOLSettings::MarkEndText, QStringLiteral("#"));
             // save() returns the path of the preset, or an empty string when it failed, which is
             // just what setUp has to return.
             return FOLCompilePresets::save(settings, QStringLiteral("Mine"), nullptr);
         },
         [](Bench &b) {
             b.settings->setString(FOLSettings::MarkEndText, longText());
             return true;
         },
         [](Bench &b, QString *reason) {
             // The question about replacing the preset lands in the boxes as well as a failure
             // does. The filter below keeps just the failure, so that the question cannot pass for
             // a reason.
             b.boxes.clear();
             // The question before the preset is replaced is answered Yes.
             const bool saved = !FOLCompilePresets::save(static_cast<FOLCompileSettings *>(b.settings.get()),
                                                         QStringLiteral("Mine"), nullptr)
                                     .isEmpty();
             *reason = b.boxes.filter(QStringLiteral("Could Not Save")).join(QLatin1Char('\n'));
             return saved;
         }},
        {"template",
         [](Bench &b) {
             const QString path = b.dir.filePath(QStringLiteral("Novel.foliatemplate"));
             return b.openProject() && b.model->saveAsTemplate(path) ? path : QString();
         },
         [](Bench &b) { return b.type(longText()) && b.model->save(); },
         [](Bench &b, QString *reason) {
             // The project was saved with its long text in the change, before the fault, so the
             // fault strikes while the template is written.
             const bool saved =
                 b.model->saveAsTemplate(b.dir.filePath(QStringLiteral("Novel.foliatemplate")));
             *reason = b.model->saveErrors().join(QLatin1Char('\n'));
             return saved;
         }},
        {"scratch pad",
         [](Bench &b) {
             // The pad has its own fixed path outside the row's folder, which is why cleanup()
             // removes that file by itself.
             b.scratchPad = std::make_unique<FOLScratchPad>();
             b.scratchPad->textEdit()->setPlainText(QStringLiteral("A thought."));
             // Setting the editor's text leaves its document unmodified, so the flag is set by
             // hand for the save that follows.
             b.scratchPad->textEdit()->document()->setModified(true);
             return b.scratchPad->save() ? FOLScratchPad::filePath() : QString();
         },
         [](Bench &b) {
             b.scratchPad->textEdit()->setPlainText(longText());
             b.scratchPad->textEdit()->document()->setModified(true);
             return true;
         },
         [](Bench &b, QString *reason) { return b.scratchPad->save(reason); }},
        {"exported annotations",
         [](Bench &b) {
             // Needed for the call only; a failed first export shows as an empty path.
             QString reason;
             return b.openProject() && b.annotate(QStringLiteral("Check the date.")) &&
                            b.exportAnnotations(&reason)
                        ? b.dir.filePath(QStringLiteral("notes.rtf"))
                        : QString();
         },
         [](Bench &b) { return b.annotate(longText()); },
         [](Bench &b, QString *reason) { return b.exportAnnotations(reason); }},
        {"backup as ZIP",
         [](Bench &b) {
             const QString path = b.dir.filePath(QStringLiteral("Novel.zip"));
             return b.openProject() && FOLBackupDialog::writeZip(b.projectPath(), path) ? path : QString();
         },
         [](Bench &b) {
             // A picture among the research: what packs no smaller.
             QByteArray noise(8192, Qt::Uninitialized);
             // The 8192 bytes are filled as 2048 numbers of four bytes. Random bytes do not
             // compress, so the archive exceeds 4096 bytes too, where the repeated sentence of
             // longText() would shrink to little. The fixed seed gives the same bytes in each run.
             QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
             return FOLSaveFile::writeFile(b.projectPath() + QStringLiteral("/Files/Docs/9.png"), noise);
         },
         [](Bench &b, QString *reason) {
             return FOLBackupDialog::writeZip(b.projectPath(), b.dir.filePath(QStringLiteral("Novel.zip")),
                                              reason);
         }},
        {"compile output as RTF",
         [](Bench &b) {
             // Made here and kept in the Bench, since the write uses the same box again. The long
             // text goes in with the write, so the change has nothing to do.
             b.formats = std::make_unique<FOLFormatComboBox>();
             QString reason;
             return b.writeOutput(FOLFormatComboBox::RichText, QStringLiteral("Short."), &reason)
                        ? b.dir.filePath(QStringLiteral("out.rtf"))
                        : QString();
         },
         [](Bench &) { return true; },
         [](Bench &b, QString *reason) {
             return b.writeOutput(FOLFormatComboBox::RichText, longText(), reason);
         }},
        {"compile output as plain text",
         [](Bench &b) {
             b.formats = std::make_unique<FOLFormatComboBox>();
             QString reason;
             return b.writeOutput(FOLFormatComboBox::PlainText, QStringLiteral("Short."), &reason)
                        ? b.dir.filePath(QStringLiteral("out.txt"))
                        : QString();
         },
         [](Bench &) { return true; },
         [](Bench &b, QString *reason) {
             return b.writeOutput(FOLFormatComboBox::PlainText, longText(), reason);
         }},
        {"compile output as PDF",
         [](Bench &b) {
             b.formats = std::make_unique<FOLFormatComboBox>();
             QString reason;
             return b.writeOutput(FOLFormatComboBox::PDF, QStringLiteral("Short."), &reason)
                        ? b.dir.filePath(QStringLiteral("out.pdf"))
                        : QString();
         },
         [](Bench &) { return true; },
         [](Bench &b, QString *reason) { return b.writeOutput(FOLFormatComboBox::PDF, longText(), reason); }},
    };
    return table;
}

// The writer's own files outside projects keep a link in their place and
// replace the file it points at; every file of a project replaces the link.
bool writesThroughLinks(const Writer &writer)
{
    // A writer not listed here is expected to replace the link. Besides the project's files that
    // covers the template, the exported annotations, the ZIP backup and the compile outputs.
    static const QStringList names = {QStringLiteral("preferences"), QStringLiteral("script format"),
                                      QStringLiteral("compile preset copy"),
                                      QStringLiteral("compile preset save"), QStringLiteral("scratch pad")};
    return names.contains(QLatin1String(writer.name));
}

QByteArray bytesOf(const QString &path)
{
    // A file that is gone or cannot be opened gives a marker instead of an empty array, so that it
    // differs from a file cut down to nothing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file and link under the folder, to tell what a write left behind.
QStringList entriesUnder(const QString &folder)
{
    QStringList names;
    // Folders are listed as well, and hidden entries and broken links with them, so a leftover
    // temporary file shows whatever its name is.
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        names << it.next();
    // The iterator promises no order, and the lists are compared as a whole.
    names.sort();
    return names;
}

// What a failed write left behind or took away, for the failure message.
QString entriesChanged(const QStringList &before, const QStringList &after)
{
    // Compares both ways: with a and b before, a and c after, it gives "left behind: c" and "gone:
    // b".
    QStringList changes;
    for (const QString &name : after) {
        if (!before.contains(name))
            changes << QStringLiteral("left behind: ") + name;
    }
    for (const QString &name : before) {
        if (!after.contains(name))
            changes << QStringLiteral("gone: ") + name;
    }
    return changes.join(QLatin1Char('\n'));
}

// Root passes over folder permissions through two capabilities of the
// calling thread; without them it is held to the owner's permissions like
// anyone else, so the read-only rows bind under root too. Capabilities
// belong to a thread, and every writer writes from the one calling it.
bool holdToPermissions(bool held)
{
    // The 0 is the thread id and means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // The present sets are read first, because capset() replaces all of them at once; only the two
    // bits below are to change.
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // The sets are split into words of 32 bits. CAP_DAC_OVERRIDE is 1, so it sits in word 0
        // with the bit value 2.
        const quint32 bit = 1u << (capability % 32);
        // Only the effective set is changed. The permitted set stays, which is what allows the
        // bits to be raised again later; masking with it means that an unprivileged user, who has
        // neither, gets nothing added.
        if (held)
            data[capability / 32].effective &= ~bit;
        else
            data[capability / 32].effective |= data[capability / 32].permitted & bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// Whether a read-only folder stops this process from writing into it.
bool readOnlyFoldersBind()
{
    // Tries it out on a folder of its own instead of asking for the user id, since root may or may
    // not be able to drop its capabilities.
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    holdToPermissions(true);
    QFile probe(dir.filePath(QStringLiteral("probe")));
    // NewOnly demands that a file be created, and creating one needs write permission on the
    // folder.
    const bool refused = !probe.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    holdToPermissions(false);
    // The folder must be writable again before QTemporaryDir removes it at the end of the
    // function.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return refused;
}

} // namespace

// Every writer of the program against the same faults: a disk that fills up
// (the file size limit, which binds root too), a folder that may not be
// written, and a link in the file's place. A fault leaves the old file byte
// for byte and nothing beside it, and the writer is told, with the reason.
// A project's link is replaced, never written through; the writer's own
// files elsewhere are written through theirs.
class tst_WriterFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void faults_data();
    void faults();

private:
    // A member and not a local of faults(), so that cleanup() decides when it goes, also after a
    // check that failed halfway.
    std::unique_ptr<Bench> m_bench;
};

void tst_WriterFaults::initTestCase()
{
    // Past the limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set once for the whole run; cleanup() does not touch it.
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
}

void tst_WriterFaults::cleanup()
{
    // The answer function installed by faults() refers to the Bench, so it has to go before the
    // Bench does.
    FOLMessageBox::setAnswer(FOLMessageBox::Answer());
    m_bench.reset();
    // Presets and the scratch pad's file lie outside the row's folder. Left in place they would
    // carry over into the next row, where a setUp counts on making its first file.
    QDir(FOLCompilePresets::userFolder()).removeRecursively();
    QFile::remove(FOLScratchPad::filePath());
}

void tst_WriterFaults::faults_data()
{
    // Rows carry the writer's place in the table and not the writer itself, as a plain int needs
    // no registration with Qt's meta types.
    QTest::addColumn<int>("writer");
    QTest::addColumn<QString>("fault");
    for (int i = 0; i < writers().size(); ++i) {
        // faults() compares these strings: it names the first two and treats any other as the link
        // fault.
        for (const char *fault : {"disk full", "read-only folder", "link in the file's place"})
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(writers().at(i).name), QLatin1String(fault))))
                << i << QString::fromLatin1(fault);
    }
}

void tst_WriterFaults::faults()
{
    QFETCH(int, writer);
    QFETCH(QString, fault);
    // Skipped before a Bench is made, so such a row leaves nothing to clear up.
    if (fault == "read-only folder" && !readOnlyFoldersBind())
        QSKIP("Read-only folders do not stop this process (root that cannot give up its "
              "CAP_DAC_OVERRIDE): the row needs an unprivileged user");
    const Writer &w = writers().at(writer);

    m_bench = std::make_unique<Bench>();
    Bench &b = *m_bench;
    // Answers boxes in place of a user, who would otherwise have to close them, and keeps their
    // text. Yes is given wherever it is offered, so a question about replacing a file lets the
    // write go ahead to the fault.
    FOLMessageBox::setAnswer([&b](QMessageBox *box) {
        b.boxes << box->text() + QLatin1Char('\n') + box->informativeText();
        return box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });

    const QString path = w.setUp(b);
    QVERIFY2(
        !path.isEmpty() && QFileInfo(path).isFile(),
        qPrintable("the first, good write: " + path + " among " + entriesUnder(b.dir.path()).join(", ")));
    QVERIFY(w.change(b));
    // Whatever a save left to the background is on disk before the files are counted.
    b.format.waitForBackgroundWrites();
    // Read after the change, since some changes write to disk themselves, and before the fault.
    const QByteArray old = bytesOf(path);
    const QString folder = QFileInfo(path).absolutePath();
    // Project writers may touch any file of the project; the others their folder.
    const QString watched = path.startsWith(b.projectPath()) ? b.projectPath() : folder;

    QString reason;
    bool written = false;
    if (fault == "disk full") {
        const QStringList before = entriesUnder(watched);
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit limited = saved;
        // Only the soft limit is lowered. The hard one stays, so that the old value can be set
        // again without privileges.
        limited.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limited);
        written = w.write(b, &reason);
        // What the write left to the background meets the same full disk.
        b.format.waitForBackgroundWrites();
        // Put back before the checks: a failing QVERIFY2 returns at once and would leave the limit
        // on for the rows after it.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY2(!written, "a write cut short counts as a failure");
        QVERIFY2(entriesUnder(watched) == before, qPrintable(entriesChanged(before, entriesUnder(watched))));
    } else if (fault == "read-only folder") {
        const QStringList before = entriesUnder(watched);
        const QFile::Permissions permissions = QFileInfo(folder).permissions();
        // Reading and entering stay allowed, so existing files can still be opened; what fails is
        // creating, renaming or removing an entry in this folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        holdToPermissions(true);
        written = w.write(b, &reason);
        // Capabilities and permissions are both restored before the checks, which may return
        // early; the row's folder could not be removed otherwise.
        holdToPermissions(false);
        QFile::setPermissions(folder, permissions);
        QVERIFY2(!written, "a file that cannot be replaced counts as a failure");
        QVERIFY2(entriesUnder(watched) == before, qPrintable(entriesChanged(before, entriesUnder(watched))));
    } else {
        // The old file moves out of its folder, and a link to it takes its place.
        const QString outside = b.dir.filePath(QStringLiteral("outside"));
        // A rename keeps the contents, so "outside" now holds the bytes in old and shows whether
        // the write reached through the link.
        QVERIFY(QFile::rename(path, outside));
        QVERIFY(QFile::link(outside, path));
        written = w.write(b, &reason);
        QVERIFY2(written, qPrintable(reason));
        if (writesThroughLinks(w)) {
            // Written through: the link is still there with the same target, and the target's
            // contents are new.
            QCOMPARE(QFileInfo(path).symLinkTarget(), outside);
            QVERIFY(bytesOf(outside) != old);
        } else {
            // isFile() follows links and would be true for a link as well, so isSymLink() is asked
            // first. The file that moved out must still have its old bytes.
            QVERIFY(!QFileInfo(path).isSymLink());
            QVERIFY(QFileInfo(path).isFile());
            QCOMPARE(bytesOf(outside), old);
        }
        // This write was meant to succeed, so the checks below, on old bytes and a reason, apply
        // only to the two failing faults.
        return;
    }
    QCOMPARE(bytesOf(path), old);
    // The file and the system's reason, e.g. "File too large".
    QVERIFY2(reason.contains(QFileInfo(path).fileName()) || reason.contains(folder), qPrintable(reason));
    // The first letter of "Permission denied" is left out so that either case of it matches.
    QVERIFY2(reason.contains(fault == "disk full" ? QStringLiteral("File too large")
                                                  : QStringLiteral("ermission denied")),
             qPrintable(reason));
}

// The rows use widgets such as the scratch pad and the format box, so they need the application
// object this main function creates.
QTEST_MAIN(tst_WriterFaults)
#include "tst_writerfaults.moc"
