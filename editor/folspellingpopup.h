#ifndef FOLSPELLINGPOPUP_H
#define FOLSPELLINGPOPUP_H

#include <QPointer>
#include <QTextCursor>
#include <QWidget>

#include <memory>

class FOLSpellChecker;
class FOLTextDocument;
class FOLTextEdit;
class QModelIndex;
class QStringListModel;
class QTextDocument;

namespace Ui {
class FOLSpellingPopup;
}

// The "Spelling" panel: walks the misspelt words of the document in the
// editor that last had the keyboard focus, one at a time, shows the current
// one with Aspell's guesses, and changes, ignores or learns it. There is one
// for the whole program, shown as a tool window.
//
// Each new document starts a walk at its top (once the panel is shown: a
// hidden panel never touches the editor); Change, Ignore and Learn go on
// behind the current word, and a walk wraps round the document once. Ignore
// and Learn take the word from the document; Change writes the word field.
// The panel is disabled while it follows no document of a project, and the
// buttons that act on a word only while a word is shown.
class FOLSpellingPopup : public QWidget
{
    Q_OBJECT
public:
    explicit FOLSpellingPopup(QWidget *parent = nullptr);
    ~FOLSpellingPopup() override;

    // Follows another editor (null: none) and starts a walk of its document.
    void setTextEdit(FOLTextEdit *edit);
    FOLTextEdit *textEdit() const;
    FOLTextDocument *document() const;
    // The selection of the word shown; null before the first find and after
    // a walk that found nothing.
    QTextCursor cursor() const { return m_cursor; }

signals:
    // A misspelt word was found; the cursor selects it.
    void wordSelected(const QTextCursor &cursor);

public slots:
    // Starts a new walk from the top of the document.
    void restart();

private slots:
    void selectGuess(const QModelIndex &index);
    void changeWord();
    void ignoreWord();
    void learnWord();
    void updateGuesses();
    void findNextMispelling();
    void setDocument(QTextDocument *document);
    void editorDestroyed(QObject *object);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    FOLSpellChecker *spellChecker() const;
    void clearWord();
    void documentDestroyed();

    std::unique_ptr<Ui::FOLSpellingPopup> m_ui;
    QPointer<FOLTextDocument> m_document;
    QPointer<FOLTextEdit> m_textEdit;
    QTextCursor m_cursor;
    QStringListModel *m_guesses = nullptr;
    QList<QMetaObject::Connection> m_editorConnections;
    QMetaObject::Connection m_documentConnection;
};

#endif // FOLSPELLINGPOPUP_H
