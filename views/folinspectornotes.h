#ifndef FOLINSPECTORNOTES_H
#define FOLINSPECTORNOTES_H

#include "folinspectorcomponent.h"

#include <QPointer>

class FOLNotesEdit;
class FOLSelector;
class FOLTextDocument;
class QAction;
class FOLReadNotice;
class QTextDocument;
class QTextEdit;

// The inspector's notes: a rich-text editor on the shown item's document notes or
// on the project's notes, chosen in its header. The choice stays from item to item,
// except that root folders have no document notes: they show the project notes, and
// the next item with notes shows its own again. The pane holds the item's notes
// document (one use of it) exactly while it shows it.
class FOLInspectorNotes : public FOLInspectorComponent
{
    Q_OBJECT
public:
    enum NoteType { DocumentNotes = 0, ProjectNotes = 1 };

    explicit FOLInspectorNotes(QWidget *parent = nullptr);
    ~FOLInspectorNotes() override;

    void setIndex(const QModelIndex &index) override;
    void refresh() override;
    void aboutToClose() override;

    QTextEdit *editor() const;
    FOLSelector *selector() const { return m_selector; }
    QAction *documentNotesAction() const { return m_documentNotes; }
    QAction *projectNotesAction() const { return m_projectNotes; }

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void setNoteType(int type);
    // The shown document is being destroyed (its project went away): the editor
    // lets go of it before anything touches it again.
    void shownDocumentDestroyed();
    // Says why notes whose file could not be read are read-only, with the
    // project's path as it is now (Save As moves it).
    void showUnreadable();

private:
    void show(QTextDocument *document);
    // Shows a new empty document of the editor's own.
    void showEmpty();
    // Gives back the shown document when it is an item's, after the editor showed
    // another one.
    void release(QTextDocument *document);
    void setBackground(const QColor &color);
    void retranslate();

    FOLSelector *m_selector;
    QAction *m_documentNotes;
    QAction *m_projectNotes;
    FOLNotesEdit *m_editor;
    // Over notes read in part, for as long as they are shown.
    FOLReadNotice *m_readInPart;
    // The document the editor shows, while it lives.
    QPointer<QTextDocument> m_shown;
};

#endif // FOLINSPECTORNOTES_H
