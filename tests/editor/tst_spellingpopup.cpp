#include "folapplicationoptions.h"
#include "foleditorspellingservice.h"
#include "foloptions.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folspellchecker.h"
#include "folspellingpopup.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Shows a document of the project in the editor, as a pane does: through
// its item, with a use of its own.
void show(FOLTextEdit *edit, FOLTextDocument *document)
{
    if (document->model())
        edit->setIndex(document->itemIndex());
    else
        edit->setTextDocument(document);
}

} // namespace

// The Spelling panel walking the documents of a project in an editor.
class tst_SpellingPopup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void walksTheMisspeltWordsAndWrapsOnce();
    void changeWritesTheWordFieldAndGoesOnBehindIt();
    void changeKeepsTheWordOnItsSideOfAFootnote();
    void ignoreAndLearnTakeTheWordFromTheDocument();
    void aDocumentWithoutMisspellingsShowsNoWord();
    void followsTheEditorAndItsDocument();
    void forgetsAnEditorThatGoes();
    void aHiddenPanelLeavesTheEditorAlone();

private:
    QString word() const { return m_popup->findChild<QLineEdit *>("lineEdit")->text(); }
    QStringList guesses() const;
    QPushButton *button(const char *name) const { return m_popup->findChild<QPushButton *>(name); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // The word the panel found, as it selects it in the document.
    QString selected() const { return m_popup->cursor().selectedText(); }
    QString selectedInEditor() const { return m_editor->textCursor().selectedText(); }
    FOLTextDocument *newDocument(const QString &text);

    FOLEditorSpellingService m_service;
    QTemporaryDir m_folder;
    std::unique_ptr<FOLProjectModel> m_model;
    std::unique_ptr<FOLSpellingPopup> m_popup;
    std::unique_ptr<FOLTextEdit> m_editor;
    QList<FOLTextDocument *> m_documents;
    int m_projects = 0;
};

QStringList tst_SpellingPopup::guesses() const
{
    QStringList list;
    const QAbstractItemModel *model = m_popup->findChild<QListView *>("listView")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        list.append(model->index(row, 0).data().toString());
    return list;
}

FOLTextDocument *tst_SpellingPopup::newDocument(const QString &text)
{
    const QModelIndex draft = m_model->draftFolderIndex();
    const int row = m_model->rowCount(draft);
    if (!m_model->insertRows(row, 1, draft))
        return nullptr;
    FOLTextDocument *document = m_model->textDocument(m_model->index(row, 0, draft));
    if (document)
        document->setPlainText(text);
    m_documents.append(document);
    return document;
}

void tst_SpellingPopup::initTestCase()
{
    FOLSpellingService::install(&m_service);
}

void tst_SpellingPopup::cleanupTestCase()
{
    FOLSpellingService::install(nullptr);
}

void tst_SpellingPopup::init()
{
    m_model = std::make_unique<FOLProjectModel>(
        m_folder.filePath(QStringLiteral("P%1.folia").arg(++m_projects)), nullptr);
    m_model->setUpProject();
    m_popup = std::make_unique<FOLSpellingPopup>();
    m_popup->show();
    m_editor = std::make_unique<FOLTextEdit>();
}

void tst_SpellingPopup::cleanup()
{
    m_editor.reset();
    m_popup.reset();
    for (FOLTextDocument *document : qAsConst(m_documents))
        m_model->releaseDocument(document);
    m_documents.clear();
    m_model.reset();
}

void tst_SpellingPopup::walksTheMisspeltWordsAndWrapsOnce()
{
    QVERIFY(!m_popup->isEnabled());
    show(m_editor.get(), newDocument(QStringLiteral("Thiss is the firstt.\n\nA secnd paragraph.")));
    m_popup->setTextEdit(m_editor.get());
    QVERIFY(m_popup->isEnabled());
    // The walk starts at the top; the first guess stands in the word field.
    QCOMPARE(selected(), QStringLiteral("Thiss"));
    QCOMPARE(guesses().value(0), QStringLiteral("This"));
    QCOMPARE(word(), QStringLiteral("This"));
    QVERIFY(button("changeButton")->isEnabled() && button("ignoreButton")->isEnabled() &&
            button("learnButton")->isEnabled());

    // Following the focus does not move the writer's cursor; each word found
    // afterwards is selected in the editor.
    QVERIFY(!m_editor->textCursor().hasSelection());
    click("nextButton");
    QCOMPARE(selected(), QStringLiteral("firstt"));
    QCOMPARE(selectedInEditor(), QStringLiteral("firstt"));
    QCOMPARE(word(), guesses().value(0));
    click("nextButton");
    QCOMPARE(selected(), QStringLiteral("secnd"));
    QVERIFY(guesses().contains(QStringLiteral("second")));
    // Behind the last word the walk starts again at the top.
    click("nextButton");
    QCOMPARE(selected(), QStringLiteral("Thiss"));

    // The only misspelt word lies before the cursor: found by the wrap.
    show(m_editor.get(), newDocument(QStringLiteral("One wrongg word.")));
    QCOMPARE(selected(), QStringLiteral("wrongg"));
    click("nextButton");
    QCOMPARE(selected(), QStringLiteral("wrongg"));
    QCOMPARE(m_popup->cursor().selectionStart(), 4);
}

void tst_SpellingPopup::changeWritesTheWordFieldAndGoesOnBehindIt()
{
    FOLTextDocument *document =
        newDocument(QStringLiteral("The rainn fell on the stormmy sea, wett and cold."));
    show(m_editor.get(), document);
    m_popup->setTextEdit(m_editor.get());
    QCOMPARE(selected(), QStringLiteral("rainn"));
    QCOMPARE(word(), QStringLiteral("rain"));

    // Change at once writes the first guess; the walk goes on.
    click("changeButton");
    QCOMPARE(document->toPlainText(), QStringLiteral("The rain fell on the stormmy sea, wett and cold."));
    QCOMPARE(selected(), QStringLiteral("stormmy"));
    // The search goes on behind the replacement, so one that is itself
    // misspelt is not found again at once.
    m_popup->findChild<QLineEdit *>("lineEdit")->setText(QStringLiteral("stormyy"));
    click("changeButton");
    QCOMPARE(document->toPlainText(), QStringLiteral("The rain fell on the stormyy sea, wett and cold."));
    QCOMPARE(selected(), QStringLiteral("wett"));
    // The replacement is remembered for the next time the word is misspelt.
    QCOMPARE(m_model->spellChecker()->suggestions(QStringLiteral("rainn")).value(0), QStringLiteral("rain"));

    // Each change is one step of the document's undo.
    document->undo();
    QCOMPARE(document->toPlainText(), QStringLiteral("The rain fell on the stormmy sea, wett and cold."));

    // An empty word field deletes the word; Guess then does nothing.
    m_popup->restart();
    QCOMPARE(selected(), QStringLiteral("stormmy"));
    m_popup->findChild<QLineEdit *>("lineEdit")->clear();
    click("guessButton");
    QCOMPARE(word(), QString());
    click("changeButton");
    QCOMPARE(document->toPlainText(), QStringLiteral("The rain fell on the  sea, wett and cold."));
    QCOMPARE(selected(), QStringLiteral("wett"));
}

// The misspelt word touches a footnote's first word: the panel finds the
// body's word alone, and Change mends it in the body, the footnote as it was.
void tst_SpellingPopup::changeKeepsTheWordOnItsSideOfAFootnote()
{
    const QString text = QStringLiteral("It failed in JanurayThe mantle froze. and late.");
    FOLTextDocument *document = newDocument(text);
    QTextCursor note(document);
    note.setPosition(text.indexOf(QLatin1String("The mantle")));
    note.setPosition(text.indexOf(QLatin1String(" and late")), QTextCursor::KeepAnchor);
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    note.mergeCharFormat(footnote);
    show(m_editor.get(), document);
    m_popup->setTextEdit(m_editor.get());
    QCOMPARE(selected(), QStringLiteral("Januray"));
    QCOMPARE(word(), QStringLiteral("January"));

    click("changeButton");
    QCOMPARE(document->toPlainText(), QStringLiteral("It failed in JanuaryThe mantle froze. and late."));
    for (const auto &[words, inNote] : {std::pair<const char *, bool>{"January", false},
                                        {"The mantle froze.", true},
                                        {" and late.", false}}) {
        const int start = document->toPlainText().indexOf(QLatin1String(words));
        for (int i = start; i < start + int(qstrlen(words)); ++i) {
            QTextCursor character(document);
            character.setPosition(i + 1);
            QVERIFY2(character.charFormat().boolProperty(FootnoteProperty) == inNote,
                     qPrintable(QStringLiteral("at %1").arg(i)));
        }
    }
}

void tst_SpellingPopup::ignoreAndLearnTakeTheWordFromTheDocument()
{
    FOLTextDocument *document = newDocument(QStringLiteral("Zarvoth met Quenderhallow and Zarvoth."));
    show(m_editor.get(), document);
    m_popup->setTextEdit(m_editor.get());
    QCOMPARE(selected(), QStringLiteral("Zarvoth"));
    // Whatever the word field says, the document's word is ignored.
    m_popup->findChild<QLineEdit *>("lineEdit")->setText(QStringLiteral("Something"));
    click("ignoreButton");
    QCOMPARE(m_model->spellChecker()->sessionWords(), QStringList({"Zarvoth"}));
    QCOMPARE(m_model->projectSettings()->ignoreList(), QStringList({"Zarvoth"}));
    // The walk goes on behind it and passes the ignored word's other place.
    QCOMPARE(selected(), QStringLiteral("Quenderhallow"));
    click("learnButton");
    QVERIFY(m_model->spellChecker()->check(QStringLiteral("Quenderhallow")).isEmpty());
    QCOMPARE(document->toPlainText(), QStringLiteral("Zarvoth met Quenderhallow and Zarvoth."));

    // Nothing is left: no word is shown and nothing can be ignored or learnt.
    QCOMPARE(word(), QString());
    QVERIFY(m_popup->cursor().isNull());
    QVERIFY(!button("learnButton")->isEnabled());
    QVERIFY(!button("ignoreButton")->isEnabled());
    QVERIFY(button("guessButton")->isEnabled());
}

void tst_SpellingPopup::aDocumentWithoutMisspellingsShowsNoWord()
{
    show(m_editor.get(), newDocument(QStringLiteral("It was a dark and stormy night.")));
    m_popup->setTextEdit(m_editor.get());
    QVERIFY(m_popup->isEnabled());
    for (int press = 0; press < 2; ++press) {
        QCOMPARE(word(), QString());
        QCOMPARE(guesses(), QStringList());
        QVERIFY(!button("changeButton")->isEnabled());
        QVERIFY(!button("ignoreButton")->isEnabled());
        QVERIFY(!button("learnButton")->isEnabled());
        click("nextButton");
    }
    QVERIFY(!m_editor->textCursor().hasSelection());

    // A word typed into the field finds its guesses.
    m_popup->findChild<QLineEdit *>("lineEdit")->setText(QStringLiteral("wrongg"));
    click("guessButton");
    QCOMPARE(guesses().value(0), QStringLiteral("wrong"));
    QCOMPARE(word(), QStringLiteral("wrong"));
}

void tst_SpellingPopup::followsTheEditorAndItsDocument()
{
    FOLTextDocument *first = newDocument(QStringLiteral("A firstt one."));
    FOLTextDocument *second = newDocument(QStringLiteral("A secnd one, and a secnd again."));
    show(m_editor.get(), second);
    m_popup->setTextEdit(m_editor.get());
    QCOMPARE(m_popup->document(), second);
    QCOMPARE(m_popup->cursor().selectionStart(), 2);
    // Setting the same editor again starts no new walk.
    click("nextButton");
    const int again = second->toPlainText().lastIndexOf(QStringLiteral("secnd"));
    QCOMPARE(m_editor->textCursor().selectionStart(), again);
    m_popup->setTextEdit(m_editor.get());
    QCOMPARE(m_popup->cursor().selectionStart(), again);

    // The editor shows another document: a new walk from its top, shown in
    // the editor.
    show(m_editor.get(), first);
    QCOMPARE(m_popup->document(), first);
    QCOMPARE(selected(), QStringLiteral("firstt"));
    QCOMPARE(selectedInEditor(), QStringLiteral("firstt"));

    // Another editor; then the focus on something that is no editor.
    FOLTextEdit other;
    show(&other, second);
    m_popup->setTextEdit(&other);
    QCOMPARE(selected(), QStringLiteral("secnd"));
    QCOMPARE(m_popup->cursor().selectionStart(), 2);
    click("nextButton");
    QCOMPARE(other.textCursor().selectionStart(), again);
    m_popup->setTextEdit(nullptr);
    QVERIFY(!m_popup->isEnabled());
    QCOMPARE(m_popup->document(), nullptr);
    QCOMPARE(word(), QString());
    QCOMPARE(guesses(), QStringList());
    // The editors it left no longer reach it.
    show(&other, first);
    show(m_editor.get(), second);
    QVERIFY(!m_popup->isEnabled());

    // Documents outside a project have no spell checker: the panel is off.
    FOLTextDocument free;
    free.setPlainText(QStringLiteral("A wrongg word."));
    m_editor->setTextDocument(&free);
    m_popup->setTextEdit(m_editor.get());
    QVERIFY(!m_popup->isEnabled());
    QTextDocument plain;
    m_editor->setTextDocument(&plain);
    QVERIFY(!m_popup->isEnabled());
    show(m_editor.get(), second);
    QVERIFY(m_popup->isEnabled());
    QCOMPARE(selected(), QStringLiteral("secnd"));
}

void tst_SpellingPopup::forgetsAnEditorThatGoes()
{
    FOLTextDocument *document = newDocument(QStringLiteral("A wrongg word."));
    show(m_editor.get(), document);
    m_popup->setTextEdit(m_editor.get());
    QVERIFY(m_popup->isEnabled());
    m_editor.reset();
    QCOMPARE(m_popup->textEdit(), nullptr);
    QCOMPARE(m_popup->document(), nullptr);
    QVERIFY(!m_popup->isEnabled());
    QCOMPARE(word(), QString());

    // A document that goes while the panel walks it leaves the panel off too.
    m_editor = std::make_unique<FOLTextEdit>();
    auto *doomed = new FOLTextDocument(nullptr, m_model.get(), nullptr);
    doomed->setPlainText(QStringLiteral("Anothr wrongg."));
    m_editor->setTextDocument(doomed);
    m_popup->setTextEdit(m_editor.get());
    QCOMPARE(selected(), QStringLiteral("Anothr"));
    delete doomed;
    QCOMPARE(m_popup->document(), nullptr);
    QVERIFY(!m_popup->isEnabled());
    click("nextButton");
    QCOMPARE(word(), QString());
}

void tst_SpellingPopup::aHiddenPanelLeavesTheEditorAlone()
{
    m_popup->hide();
    FOLTextDocument *first = newDocument(QStringLiteral("A firstt one."));
    FOLTextDocument *second = newDocument(QStringLiteral("A secnd one."));
    show(m_editor.get(), first);
    QTextCursor writing(first);
    writing.setPosition(4);
    m_editor->setTextCursor(writing);
    m_popup->setTextEdit(m_editor.get());
    QVERIFY(m_popup->isEnabled());
    QCOMPARE(word(), QString());
    // The editor shows another document while the panel is hidden: the
    // writer's cursor stays where it is.
    show(m_editor.get(), second);
    QCOMPARE(m_popup->document(), second);
    QVERIFY(!m_editor->textCursor().hasSelection());
    QCOMPARE(word(), QString());

    // Shown, the panel walks the document from its top.
    m_popup->show();
    QCOMPARE(selected(), QStringLiteral("secnd"));
    QCOMPARE(word(), QStringLiteral("second"));
    QVERIFY(button("changeButton")->isEnabled());
    // "Show Spelling" also starts anew: the same word.
    m_popup->restart();
    QCOMPARE(selected(), QStringLiteral("secnd"));
}

QTEST_MAIN(tst_SpellingPopup)
#include "tst_spellingpopup.moc"
