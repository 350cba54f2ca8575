/*
 * Steps through the misspelt words of a document with one cursor, whose selection is the word
 * shown and whose end is where the next search begins. Change, Ignore and Learn act on that
 * selection and then search again. Each find is announced through wordSelected and fills the word
 * field and the list of guesses. The field first holds the misspelt word, then a guess or what the
 * user typed, and Change writes whatever stands there. A null cursor stands for no word shown.
 */
#include "folspellingpopup.h"
#include "ui_folspellingpopup.h"

#include "foldocumentowner.h"
#include "folspellchecker.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QEvent>
#include <QStringListModel>
#include <QTextBlock>

FOLSpellingPopup::FOLSpellingPopup(QWidget *parent) : QWidget(parent), m_ui(new Ui::FOLSpellingPopup)
{
    const QString name = objectName();
    m_ui->setupUi(this);
    if (!name.isEmpty())
        setObjectName(name);
    setEnabled(false);
    m_guesses = new QStringListModel(m_ui->listView);
    m_ui->listView->setModel(m_guesses);
    // Nothing is shown yet, so there is nothing to change, ignore or learn.
    m_ui->changeButton->setEnabled(false);
    m_ui->ignoreButton->setEnabled(false);
    m_ui->learnButton->setEnabled(false);

    // Has to follow setModel, which creates the selection model connected here.
    connect(m_ui->listView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLSpellingPopup::selectGuess);
    connect(m_ui->changeButton, &QPushButton::clicked, this, &FOLSpellingPopup::changeWord);
    connect(m_ui->nextButton, &QPushButton::clicked, this, &FOLSpellingPopup::findNextMispelling);
    connect(m_ui->learnButton, &QPushButton::clicked, this, &FOLSpellingPopup::learnWord);
    connect(m_ui->ignoreButton, &QPushButton::clicked, this, &FOLSpellingPopup::ignoreWord);
    connect(m_ui->guessButton, &QPushButton::clicked, this, &FOLSpellingPopup::updateGuesses);
}

FOLSpellingPopup::~FOLSpellingPopup() = default;

FOLTextEdit *FOLSpellingPopup::textEdit() const
{
    return m_textEdit;
}

FOLTextDocument *FOLSpellingPopup::document() const
{
    return m_document;
}

void FOLSpellingPopup::setTextEdit(FOLTextEdit *edit)
{
    if (edit == m_textEdit)
        return;
    // Left connected, the former editor would still have its cursor moved by finds in another
    // document.
    for (const QMetaObject::Connection &connection : qAsConst(m_editorConnections))
        disconnect(connection);
    m_editorConnections.clear();
    m_textEdit = edit;
    setDocument(edit ? edit->document() : nullptr);
    if (!edit)
        return;
    m_editorConnections = {
        connect(edit, &QObject::destroyed, this, &FOLSpellingPopup::editorDestroyed),
        connect(edit, &FOLTextEdit::documentChanged, this, &FOLSpellingPopup::setDocument),
        connect(this, &FOLSpellingPopup::wordSelected, edit, &FOLTextEdit::setTextCursor),
    };
}

void FOLSpellingPopup::setDocument(QTextDocument *document)
{
    auto *textDocument = qobject_cast<FOLTextDocument *>(document);
    if (textDocument && !textDocument->model())
        textDocument = nullptr;
    // Being given the same document again keeps the walk at its place.
    if (textDocument != m_document) {
        disconnect(m_documentConnection);
        m_document = textDocument;
        // The null cursor also tells showEvent that a walk is still due.
        m_cursor = QTextCursor();
        if (m_document)
            m_documentConnection =
                connect(m_document, &QObject::destroyed, this, &FOLSpellingPopup::documentDestroyed);
        // A hidden panel leaves the editor's cursor alone and walks once it is
        // shown: the writer's next keystroke must not replace a word that a
        // panel out of sight selected.
        if (m_document && isVisible())
            restart();
        else
            clearWord();
    }
    setEnabled(m_document != nullptr);
}

// Resets by hand rather than through setDocument: the QPointer is already null when destroyed is
// emitted, so setDocument(nullptr) would see no change and leave the old word on show.
void FOLSpellingPopup::documentDestroyed()
{
    m_document = nullptr;
    m_cursor = QTextCursor();
    clearWord();
    setEnabled(false);
}

void FOLSpellingPopup::editorDestroyed(QObject *object)
{
    // The QPointer has been cleared by the time destroyed arrives, so it is the null test that
    // recognises the editor.
    if (object == m_textEdit.data() || m_textEdit.isNull()) {
        m_textEdit = nullptr;
        m_editorConnections.clear();
    }
    setDocument(nullptr);
}

void FOLSpellingPopup::restart()
{
    // Without a cursor the search below begins at position 0.
    m_cursor = QTextCursor();
    clearWord();
    findNextMispelling();
}

void FOLSpellingPopup::clearWord()
{
    m_ui->lineEdit->clear();
    m_guesses->setStringList({});
    m_ui->changeButton->setEnabled(false);
    m_ui->ignoreButton->setEnabled(false);
    m_ui->learnButton->setEnabled(false);
}

FOLSpellChecker *FOLSpellingPopup::spellChecker() const
{
    return m_document && m_document->model() ? m_document->model()->spellChecker() : nullptr;
}

void FOLSpellingPopup::findNextMispelling()
{
    if (!m_document)
        return;
    if (m_cursor.isNull())
        m_cursor = QTextCursor(m_document);
    FOLSpellChecker *checker = spellChecker();
    bool found = false;
    if (checker) {
        // The walk goes on behind the current word and wraps round once,
        // over the whole document.
        int start = m_cursor.selectionEnd();
        // With the current word at 40 to 45, the first pass takes words from 45 on; the second
        // starts at 0 and covers the whole text, so a lone misspelling is found again.
        for (int walk = 0; walk < 2 && !found; ++walk, start = 0) {
            for (QTextBlock block = m_document->findBlock(start); block.isValid() && !found;
                 block = block.next()) {
                const QString text = block.text();
                for (const QStringRef &range : checker->check(text, block)) {
                    const int position = block.position() + range.position();
                    // The first paragraph may begin before start, and its earlier words come up
                    // too. In a paragraph at 30 with start at 45, a word at offset 10 has position
                    // 40 and is passed over.
                    if (position < start)
                        continue;
                    // The first call moves the anchor along, the second leaves it there, so the
                    // selection covers just the word.
                    m_cursor.setPosition(position);
                    m_cursor.setPosition(position + range.length(), QTextCursor::KeepAnchor);
                    m_ui->lineEdit->setText(range.toString());
                    found = true;
                    break;
                }
            }
        }
    }
    if (found) {
        m_ui->changeButton->setEnabled(true);
        m_ui->ignoreButton->setEnabled(true);
        m_ui->learnButton->setEnabled(true);
        emit wordSelected(m_cursor);
        // Reads the word field, which therefore has to hold the new word by now.
        updateGuesses();
    } else {
        // Nothing is shown, so nothing may be changed, ignored or learnt.
        m_cursor = QTextCursor();
        clearWord();
    }
}

void FOLSpellingPopup::updateGuesses()
{
    FOLSpellChecker *checker = spellChecker();
    // Taken from the field and not from the cursor, so the Guess button looks up what the user
    // typed.
    const QString word = m_ui->lineEdit->text();
    if (!m_document || !checker || word.isEmpty())
        return;
    const QStringList guesses = checker->suggestions(word);
    m_guesses->setStringList(guesses);
    // Making the first row current runs selectGuess, which puts that guess in the word field. From
    // then on Change writes it unless the user picks or types something else; with no guesses the
    // field keeps its word.
    if (!guesses.isEmpty())
        m_ui->listView->setCurrentIndex(m_guesses->index(0));
}

void FOLSpellingPopup::selectGuess(const QModelIndex &index)
{
    if (index.isValid())
        m_ui->lineEdit->setText(index.data(Qt::DisplayRole).toString());
}

void FOLSpellingPopup::changeWord()
{
    if (m_cursor.isNull() || !m_cursor.hasSelection())
        return;
    const QString replacement = m_ui->lineEdit->text();
    // Has to come before insertText, which removes the selection and with it the misspelt word to
    // be stored.
    if (FOLSpellChecker *checker = spellChecker())
        checker->storeReplacement(m_cursor.selectedText(), replacement);
    // Leaves the cursor behind the replacement, where the next search goes on. An empty field
    // deletes the word.
    m_cursor.insertText(replacement);
    findNextMispelling();
}

void FOLSpellingPopup::ignoreWord()
{
    FOLSpellChecker *checker = spellChecker();
    if (!checker || m_cursor.isNull() || !m_cursor.hasSelection())
        return;
    // The selection still holds the word as written in the document, while the field may already
    // show a guess.
    checker->ignoreWord(m_cursor.selectedText());
    findNextMispelling();
}

void FOLSpellingPopup::learnWord()
{
    FOLSpellChecker *checker = spellChecker();
    if (!checker || m_cursor.isNull() || !m_cursor.hasSelection())
        return;
    checker->learnWord(m_cursor.selectedText());
    findNextMispelling();
}

void FOLSpellingPopup::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The cursor is null if the document came while the panel was hidden, or if the last walk
    // found nothing; either way the search starts at the top. A word still shown is kept.
    if (m_document && m_cursor.isNull())
        restart();
}

void FOLSpellingPopup::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
