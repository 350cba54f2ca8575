// The project model's project notes.
#include "folprojectmodel.h"

#include "folprojectfolderformat.h"
#include "folprojectlayout.h"

#include <QFileInfo>
#include <QTextDocument>

void FOLProjectModel::adoptProjectNote(QTextDocument *note)
{
    note->setParent(this);
    note->setModified(false);
    // A note whose file could not be read holds none of its text: nothing
    // done to it reaches a save.
    if (FOLProjectFolderFormat::documentUnreadable(note))
        return;
    // Each edit marks the project; the note is made unmodified again at
    // once, so that its next edit is reported too.
    connect(note, &QTextDocument::modificationChanged, this, [this, note](bool modified) {
        if (!modified)
            return;
        ++m_noteEdits[m_projectNotes.key(note, -1)];
        markDocumentsModified();
        // A note read only in part stays modified once edited: only then
        // may a save replace its file, keeping the old one aside.
        if (!FOLProjectFolderFormat::documentReadFailed(note))
            note->setModified(false);
    });
}

int FOLProjectModel::addProjectNote(const QString &title)
{
    // A note file that no note of this project names (its list could not be
    // read) is the writer's text still: a new note never takes its place.
    int ID = 10;
    while (m_projectNotes.contains(ID) || (m_folderFormat && m_folderFormat->hasProjectNoteFile(m_path, ID)))
        ++ID;
    emit projectNoteAboutToBeAdded(ID);
    auto *note = new QTextDocument(this);
    if (!title.isEmpty())
        note->setMetaInformation(QTextDocument::DocumentTitle, title);
    adoptProjectNote(note);
    m_projectNotes.insert(ID, note);
    emit projectNoteAdded(ID);
    return ID;
}

QTextDocument *FOLProjectModel::projectNote(int ID) const
{
    if (ID < 10)
        return m_projectNotes.isEmpty() ? nullptr : m_projectNotes.first();
    return m_projectNotes.value(ID);
}

void FOLProjectModel::setProjectNotes(const ProjectNotes &notes)
{
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        if (!it.value())
            continue;
        if (m_projectNotes.contains(it.key())) {
            delete it.value();
            continue;
        }
        adoptProjectNote(it.value());
        m_projectNotes.insert(it.key(), it.value());
        m_noteStamps.insert(it.key(), FOLFileStamp::of(projectNoteFilePath(it.key())));
        m_notesListed.insert(it.key());
        // Project notes are read as the project opens.
        noticePartialRead(it.value());
    }
}

QString FOLProjectModel::projectNoteFilePath(int ID) const
{
    return QFileInfo(filesEntryPath(m_path, QStringLiteral("ProjectNotes/") + projectNoteFileName(ID)))
        .absoluteFilePath();
}

void FOLProjectModel::stampProjectNotes(bool listed)
{
    for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it)
        m_noteStamps.insert(it.key(), FOLFileStamp::of(projectNoteFilePath(it.key())));
    if (listed) {
        const QList<int> IDs = m_projectNotes.keys();
        m_notesListed = QSet<int>(IDs.cbegin(), IDs.cend());
    }
}
