// What another program with the project open saved into it: its versions
// of the documents and project notes kept beside this window's, and what
// the writer is told of it all once the save is in place or dropped.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folkeptversiontitle.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectfolders.h"
#include "folprojectlayout.h"
#include "folprojectmodelpendingsave.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "foltextdocument.h"
#include "folxmlreader.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

namespace {

// The titles of the version of a document or a project note that another
// program saved into fileName, kept beside this window's: the title, and
// when that program saved it, so that the versions of one text kept at
// several saves are told apart; to the minute, and to the second for when
// the binder holds the first already.
QStringList keptVersionTitles(const QString &title, const QString &fileName)
{
    return FOLKeptVersionTitle::titles(title.isEmpty() ? FOLProjectModel::tr("Untitled") : title,
                                       QFileInfo(fileName).lastModified(), FOLKeptVersionTitle::Whose::Other);
}

} // namespace

bool FOLProjectModel::keepDocumentsSavedElsewhere(QHash<int, QStringList> *kept)
{
    const QDir docs = docsPathOf(m_path);
    const QList<BinderItem *> loaded = m_loadedItems;
    for (BinderItem *item : loaded) {
        auto stamps = m_documentStamps.find(item->ID);
        if (stamps == m_documentStamps.end())
            continue;
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            // Only what this save writes over matters: the rest stays on disk.
            if (!document || document->unchanged() || FOLProjectFolderFormat::documentUnreadable(document))
                continue;
            const int kind = document->kind();
            const QString fileName = docs.filePath(documentFileName(item->ID, kind));
            const FOLFileStamp onDisk = FOLFileStamp::of(fileName);
            if (onDisk == (*stamps)[kind]) {
                m_wroteOverTheirs.remove({item->ID, kind});
                continue;
            }
            (*stamps)[kind] = onDisk;
            if (!onDisk.isValid())
                // Removed by the other program: nothing of it to keep.
                continue;
            const int ID = nextFreeIdentity();
            QString error;
            if (ID < 0) {
                m_saveRefusal =
                    tr("%1: changed by another program, and there is no room in the project to keep its "
                       "version")
                        .arg(QDir::toNativeSeparators(fileName));
                (*stamps)[kind] = FOLFileStamp();
                return false;
            }
            if (!FOLSaveFile::copyFile(fileName, docs.filePath(documentFileName(ID, kind)), &error)) {
                m_saveRefusal = tr("%1: changed by another program, and its version could not be kept (%2)")
                                    .arg(QDir::toNativeSeparators(fileName), error);
                // Looked at again by the next save.
                (*stamps)[kind] = FOLFileStamp();
                return false;
            }
            m_keptVersionFiles.insert(docs.filePath(documentFileName(ID, kind)),
                                      FOLFileStamp::of(docs.filePath(documentFileName(ID, kind))));
            qWarning() << "the document" << fileName << "was changed by another program; kept as item" << ID;
            m_wroteOverTheirs.insert({item->ID, kind});
            // Its titles, and the file it is a version of: that tells it
            // apart where another text has the same title.
            const QStringList titles = keptVersionTitles(item->title, fileName);
            kept->insert(ID, {titles.first(), titles.last(), fileName});
        }
    }
    return true;
}

bool FOLProjectModel::keepNotesSavedElsewhere(QHash<int, QStringList> *kept, int *added)
{
    // The notes the list on disk holds now; a damaged list gives those
    // before the damage (the save keeps the list aside as it writes its own).
    ProjectNotesIndex listed;
    {
        // Never a pipe or a device read as the list: it could hang the save.
        FOLRegularFile index(
            QFileInfo(projectNoteFilePath(0)).absoluteDir().filePath(QStringLiteral("index.xml")));
        if (index.open(QIODevice::ReadOnly)) {
            FOLXmlReader reader(&index);
            readProjectNotesIndexXml(reader, listed);
        }
    }
    // The notes this save writes over whose files are no longer the ones
    // this model read or wrote: edited here, or new here and given an ID
    // that the other program gave a new note of its own too. Those this
    // save leaves as they are, not edited here, were shown as the other
    // program saved them before (showUneditedAsSavedElsewhere). The empty
    // note this window gave the project as it opened it is shown as the
    // other's note of that ID, when that holds its writer's words.
    QList<int> changed;
    QList<int> shownAsTheirs;
    for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it) {
        const QTextDocument *note = it.value();
        if (!note || FOLProjectFolderFormat::documentUnreadable(note))
            continue;
        const FOLFileStamp onDisk = FOLFileStamp::of(projectNoteFilePath(it.key()));
        if (!onDisk.isValid() || onDisk == m_noteStamps.value(it.key()))
            continue;
        const bool edited = m_noteEdits.value(it.key()) != m_noteEditsOnDisk.value(it.key()) ||
                            (FOLProjectFolderFormat::documentReadFailed(note) && note->isModified());
        if (edited || !m_notesListed.contains(it.key()))
            changed << it.key();
    }
    QList<int> theirNew;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        if (!m_notesListed.contains(it.key()) && !m_projectNotes.contains(it.key()))
            theirNew << it.key();
    }
    if (changed.isEmpty() && theirNew.isEmpty())
        return true;

    // The notes the other program added or changed, read as it saved them
    // when first needed.
    ProjectNotes theirs;
    const auto freeTheirs = qScopeGuard([&theirs] { qDeleteAll(theirs); });
    bool theirsRead = false;
    const auto readTheirs = [this, &theirs, &theirsRead] {
        if (theirsRead)
            return;
        FOLProjectFolderFormat reader;
        reader.readProjectNotes(m_path, theirs);
        theirsRead = true;
    };
    // The note that a program gives a project without notes as it opens it,
    // empty, as nobody typed into it or named it.
    const auto untouchedDefault = [](const QTextDocument *note) {
        return note && !FOLProjectFolderFormat::documentUnreadable(note) &&
               !FOLProjectFolderFormat::documentReadFailed(note) && note->isEmpty() &&
               note->metaInformation(QTextDocument::DocumentTitle) == tr("General");
    };

    const QDir docs = docsPathOf(m_path);
    for (int ID : qAsConst(changed)) {
        const QString fileName = projectNoteFilePath(ID);
        const QString ours = m_projectNotes.value(ID)->metaInformation(QTextDocument::DocumentTitle);
        QString error;
        if (m_notesListed.contains(ID)) {
            // A note both changed: the other's version becomes a text in
            // the binder, where the writer sees it beside what else the
            // other program saved.
            // A project whose texts are all empty may have no folder for
            // them yet.
            const int keptID = nextFreeIdentity();
            if (keptID < 0 || !makePathDurable(docs.path(), &error) ||
                !FOLSaveFile::copyFile(fileName, docs.filePath(documentFileName(keptID, 0)), &error)) {
                m_saveRefusal = tr("%1: changed by another program, and its version could not be kept (%2)")
                                    .arg(QDir::toNativeSeparators(fileName), error);
                return false;
            }
            m_keptVersionFiles.insert(docs.filePath(documentFileName(keptID, 0)),
                                      FOLFileStamp::of(docs.filePath(documentFileName(keptID, 0))));
            kept->insert(keptID, keptVersionTitles(ours, fileName));
        } else {
            // The other program's is the empty note it gave the project as
            // it opened it, as this window did: no note of its writer's.
            // This window's is that note, as the disk has it; its file is
            // written again only for what the writer typed into it here.
            readTheirs();
            const QTextDocument *their = theirs.value(ID);
            if (untouchedDefault(their)) {
                m_notesListed.insert(ID);
                m_noteStamps.insert(ID, FOLFileStamp::of(fileName));
                if (untouchedDefault(m_projectNotes.value(ID)))
                    m_noteEditsOnDisk.insert(ID, m_noteEdits.value(ID));
                continue;
            }
            // This window's is that empty note, and the other's holds what
            // its writer typed or named: the other's takes its place, and
            // is told as a note it added.
            if (untouchedDefault(m_projectNotes.value(ID)) && their &&
                !FOLProjectFolderFormat::documentUnreadable(their) &&
                !FOLProjectFolderFormat::documentReadFailed(their)) {
                m_notesListed.insert(ID);
                shownAsTheirs << ID;
                ++*added;
                continue;
            }
            // A new note of this window took the ID the other program gave
            // a new note of its own: this window's takes a free ID, to be
            // written there, and the other's stays where it is, listed.
            int freeID = 10;
            while (m_projectNotes.contains(freeID) || listed.contains(freeID) ||
                   QFileInfo::exists(projectNoteFilePath(freeID)))
                ++freeID;
            emit projectNoteAboutToBeRemoved(ID);
            QTextDocument *note = m_projectNotes.take(ID);
            m_noteStamps.remove(ID);
            const quint64 edits = m_noteEdits.take(ID) + 1;
            m_noteEditsOnDisk.remove(ID);
            emit projectNoteRemoved(ID);
            emit projectNoteAboutToBeAdded(freeID);
            m_projectNotes.insert(freeID, note);
            m_noteEdits.insert(freeID, edits);
            emit projectNoteAdded(freeID);
            theirNew << ID;
            continue;
        }
        m_noteStamps.insert(ID, FOLFileStamp::of(fileName));
        qWarning() << "the project note" << fileName << "was changed by another program; kept";
    }
    if (theirNew.isEmpty() && shownAsTheirs.isEmpty())
        return true;
    readTheirs();
    for (int ID : qAsConst(shownAsTheirs)) {
        const QTextDocument *their = theirs.value(ID);
        if (!their || FOLProjectFolderFormat::documentUnreadable(their) ||
            FOLProjectFolderFormat::documentReadFailed(their))
            continue;
        QTextDocument *note = m_projectNotes.value(ID);
        QTextCursor cursor(note);
        cursor.select(QTextCursor::Document);
        cursor.insertFragment(QTextDocumentFragment(their));
        note->setMetaInformation(QTextDocument::DocumentTitle,
                                 their->metaInformation(QTextDocument::DocumentTitle));
        // No undo step brings back the empty note as the writer's.
        note->clearUndoRedoStacks();
        note->setModified(false);
        // Its file holds it as it stands now.
        m_noteEditsOnDisk.insert(ID, m_noteEdits.value(ID));
        m_noteStamps.insert(ID, FOLFileStamp::of(projectNoteFilePath(ID)));
    }
    for (int ID : qAsConst(theirNew)) {
        if (QTextDocument *note = theirs.take(ID)) {
            emit projectNoteAboutToBeAdded(ID);
            setProjectNotes({{ID, note}});
            emit projectNoteAdded(ID);
            ++*added;
        }
    }
    return true;
}

void FOLProjectModel::tellSavedElsewhere(PendingSave &pending, bool saved)
{
    if (!pending.savedElsewhere)
        return;
    const FOLSavedElsewhere told = *pending.savedElsewhere;
    pending.savedElsewhere.reset();
    if (!told.worthTelling(saved))
        return;
    // The save may end while the writer types (an autosave, or one that
    // ends in the background): the box never takes the keys meant for the text.
    FOLMessageBox::notifyAside(QMessageBox::Warning, qobject_cast<QWidget *>(QObject::parent()),
                               tr("Project Changed by Another Program"), told.text(saved));
}
