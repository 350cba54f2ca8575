#include "folinspectornotes.h"

#include "folnotesedit.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folreadnotice.h"
#include "folselector.h"
#include "folstatusbar.h"
#include "foltextdocument.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QVBoxLayout>

FOLInspectorNotes::FOLInspectorNotes(QWidget *parent)
    : FOLInspectorComponent(parent), m_selector(new FOLSelector), m_documentNotes(new QAction(this)),
      m_projectNotes(new QAction(this)), m_editor(new FOLNotesEdit(this)),
      m_readInPart(makeReadInPartMark(this))
{
    m_selector->addAction(m_documentNotes);
    m_selector->addAction(m_projectNotes);
    m_documentNotes->setVisible(false);

    auto *header = new FOLStatusBar(this);
    header->addWidget(m_selector);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_readInPart);
    layout->addWidget(m_editor);

    m_shown = m_editor->document();
    connect(m_selector, &FOLSelector::currentIndexChanged, this, &FOLInspectorNotes::setNoteType);
    retranslate();
    setNoteType(DocumentNotes);
}

FOLInspectorNotes::~FOLInspectorNotes()
{
    // A notes document still shown goes back to its model, which outlives the
    // window's panes only when the window was closed without aboutToClose.
    aboutToClose();
}

QTextEdit *FOLInspectorNotes::editor() const
{
    return m_editor;
}

void FOLInspectorNotes::retranslate()
{
    m_documentNotes->setText(tr("Document Notes"));
    m_projectNotes->setText(tr("Project Notes"));
}

void FOLInspectorNotes::changeEvent(QEvent *event)
{
    FOLInspectorComponent::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FOLInspectorNotes::setIndex(const QModelIndex &index)
{
    FOLInspectorComponent::setIndex(index);
    FOLProjectModel *project = model();
    if (project && FOLInspectorComponent::index().isValid() &&
        !project->isRootFolder(FOLInspectorComponent::index())) {
        if (!m_documentNotes->isVisible()) {
            m_documentNotes->setVisible(true);
            m_documentNotes->setChecked(true);
        }
    } else {
        // The selector checks the one choice left, Project Notes, by itself; the
        // refresh that follows shows them.
        m_documentNotes->setVisible(false);
    }
}

void FOLInspectorNotes::refresh()
{
    setNoteType(m_selector->currentIndex());
}

void FOLInspectorNotes::aboutToClose()
{
    QTextDocument *shown = m_shown;
    if (qobject_cast<FOLTextDocument *>(shown)) {
        showEmpty();
        release(shown);
    }
}

void FOLInspectorNotes::show(QTextDocument *document)
{
    if (m_shown)
        disconnect(m_shown, &QObject::destroyed, this, &FOLInspectorNotes::shownDocumentDestroyed);
    // The editor deletes a document it made itself when it gets another one.
    const QPointer<QTextDocument> previous = m_shown;
    m_editor->showDocument(document);
    m_shown = document;
    showUnreadable();
    // Saved elsewhere, the notes' file is the copy's; saved (in the
    // background or at once), notes read as plain text and edited since are
    // rich text in their file now.
    if (model()) {
        connect(model(), &FOLProjectModel::pathChanged, this, &FOLInspectorNotes::showUnreadable,
                Qt::UniqueConnection);
        connect(model(), &FOLProjectModel::saveFinished, this, &FOLInspectorNotes::showUnreadable,
                Qt::UniqueConnection);
        connect(model(), &FOLProjectModel::modifiedChanged, this, &FOLInspectorNotes::showUnreadable,
                Qt::UniqueConnection);
    }
    // Notes the editor does not own can go with their project before the pane.
    if (document && document->parent() != m_editor)
        connect(document, &QObject::destroyed, this, &FOLInspectorNotes::shownDocumentDestroyed);
    // An empty document of the editor's own is of no further use.
    if (previous && previous != document && previous->parent() == m_editor)
        previous->deleteLater();
}

void FOLInspectorNotes::showUnreadable()
{
    // Notes whose file could not be read are shown read-only, saying why.
    const QString unreadable = FOLProjectModel::unreadableDocumentText(m_shown);
    m_editor->setReadOnly(!unreadable.isEmpty());
    m_editor->setShowsUnreadable(!unreadable.isEmpty());
    m_editor->setPlaceholderText(unreadable);
    // Notes read in part say so as long as they are shown: briefly in the
    // narrow pane, in full (what was read, the copy kept) on the mark's tip.
    // So do notes read as the plain text their file holds, until an edit
    // saved writes them as rich text: unchanged, their file is left alone.
    QString brief = unreadable.isEmpty() ? FOLProjectModel::readInPartMark(m_shown) : QString();
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(m_shown);
    if (unreadable.isEmpty() && read.plainText && !read.fileName.isEmpty())
        brief = tr("Read as plain text: its file %1 holds plain text, not rich text. Every word of it is "
                   "shown. The file stays as it is until an edit is saved, which writes it as rich text.")
                    .arg(QFileInfo(read.fileName).fileName());
    showReadInPart(m_readInPart, brief, FOLProjectModel::partialReadText(m_shown));
}

void FOLInspectorNotes::showEmpty()
{
    show(new QTextDocument(m_editor));
}

void FOLInspectorNotes::shownDocumentDestroyed()
{
    m_shown = nullptr;
    m_editor->showDocument(new QTextDocument(m_editor));
    m_shown = m_editor->document();
}

void FOLInspectorNotes::release(QTextDocument *document)
{
    auto *notes = qobject_cast<FOLTextDocument *>(document);
    if (notes && model())
        model()->releaseDocument(notes);
}

void FOLInspectorNotes::setBackground(const QColor &color)
{
    QPalette palette = m_editor->viewport()->palette();
    palette.setBrush(QPalette::All, QPalette::Base, color);
    m_editor->viewport()->setPalette(palette);
}

void FOLInspectorNotes::setNoteType(int type)
{
    FOLProjectModel *project = model();
    if (!project)
        return;
    const QPointer<QTextDocument> shown = m_shown;

    if (type != DocumentNotes) {
        if (QTextDocument *note = project->projectNote(-1)) {
            show(note);
        } else if (qobject_cast<FOLTextDocument *>(shown)) {
            showEmpty();
        }
        release(shown);
        setBackground(Qt::white);
        return;
    }

    if (index().isValid()) {
        FOLTextDocument *notes = project->notesDocument(index());
        if (notes && notes == shown) {
            // The editor already holds it: give back the use just taken.
            project->releaseDocument(notes);
        } else if (notes) {
            show(notes);
            release(shown);
        } else if (!shown || shown->parent() != m_editor) {
            // No notes: an empty page, never another item's notes or the project's.
            showEmpty();
            release(shown);
        }
    }
    setBackground(QColor(255, 250, 240));
}
