#include "../project/binderfixture.h"
#include "folactionsetservice.h"
#include "folformatactions.h"
#include "folicon.h"
#include "folimageview.h"
#include "folmessagebox.h"
#include "folmultitextedit.h"
#include "folprojectproxymodel.h"
#include "folscriptaction.h"
#include "folscriptmode.h"
#include "folselector.h"
#include "folstatusbar.h"
#include "foltargetsettings.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "folwindowactionsets.h"
#include "folwordcount.h"
#include "scriptelement.h"

#include "foldocument.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folsnapshotinfo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <memory>

// The document view over a pane's proxy of a small project (see
// BinderFixture): which page shows which item, the footer's counts and
// target, the target dialog, and the script element selector.
class tst_Document : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FOLActionSetService::install(&m_actionSets); }
    void cleanupTestCase() { FOLActionSetService::install(nullptr); }
    void init();
    void cleanup();
    void theItemsTypeChoosesThePage_data();
    void theItemsTypeChoosesThePage();
    void combinedTextSwapsOnlyTheTextPages();
    void aListOfItemsGoesToTheCompositeEditor();
    void footerShowsCountsAndTarget_data();
    void footerShowsCountsAndTarget();
    void footerCountsAreExactOnceTypingPauses();
    void compositeFooterCountsAreExactOnceTypingPauses();
    void theTargetDialogStoresWhatItShows();
    void anItemGoneWhileTheTargetDialogIsOpenIsLeftAlone();
    void aTextThatCouldNotBeReadTakesNoTarget_data();
    void aTextThatCouldNotBeReadTakesNoTarget();
    void scriptModeShowsTheElements();
    void theFooterFollowsTheCursor();
    void theFooterFollowsAnUndo();
    void detachingLetsGoOfTheDocuments();
    void theMarkGoesOnceAWholeSnapshotIsRolledBackTo();
    void aTextNotReadAsRichTextIsMarkedUntilItIsSaved_data();
    void aTextNotReadAsRichTextIsMarkedUntilItIsSaved();

private:
    void showRoot(int ID) { m_proxy->setSourceRoot(QPersistentModelIndex(m_fixture->at(ID))); }
    // Shows a text in script mode in the active view, with ANNA in Character
    // and the words typed after Return in Dialogue; its editor, or null.
    FOLTextEdit *speech(const QString &words)
    {
        m_view->show();
        if (!QTest::qWaitForWindowActive(m_view.get()))
            return nullptr;
        showRoot(17);
        FOLTextEdit *editor = m_view->textEditor();
        editor->setFocus();
        editor->clear();
        editor->scriptMode()->setEnabled(true);
        editor->scriptAction()->applyElement(QStringLiteral("Character"));
        editor->insertPlainText(QStringLiteral("ANNA"));
        QTest::keyClick(editor, Qt::Key_Return);
        editor->insertPlainText(words);
        return editor;
    }
    static bool hasIcon(const QAction *action, const char *name)
    {
        return action->icon().cacheKey() ==
               namedIcon(QStringLiteral("Style"), QLatin1String(name)).icon.cacheKey();
    }

    FOLWindowActionSets m_actionSets;
    std::unique_ptr<BinderFixture> m_fixture;
    std::unique_ptr<FOLProjectProxyModel> m_proxy;
    std::unique_ptr<FOLDocument> m_view;
};

void tst_Document::init()
{
    m_fixture = std::make_unique<BinderFixture>();
    // The chapter folder has a text of its own.
    m_fixture->storeText(10, QStringLiteral("The chapter's own notes."));
    m_proxy = std::make_unique<FOLProjectProxyModel>();
    m_proxy->setSourceModel(m_fixture->model.get());
    m_view = std::make_unique<FOLDocument>();
    m_view->resize(600, 400);
    m_view->setModel(m_proxy.get());
    m_view->setProjectModel(m_fixture->model.get());
}

void tst_Document::cleanup()
{
    m_view.reset();
    m_proxy.reset();
    m_fixture.reset();
}

void tst_Document::theItemsTypeChoosesThePage_data()
{
    QTest::addColumn<int>("ID");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("page");

    QTest::newRow("text") << 11 << int(BinderItemType::Text) << int(FOLDocument::TextPage);
    QTest::newRow("a folder's own text") << 10 << int(BinderItemType::Folder) << int(FOLDocument::TextPage);
    QTest::newRow("image") << 20 << int(BinderItemType::Image) << int(FOLDocument::ImagePage);
    QTest::newRow("PDF") << 17 << int(BinderItemType::PDF) << int(FOLDocument::PDFPage);
    QTest::newRow("media") << 17 << int(BinderItemType::Media) << int(FOLDocument::MediaPage);
    QTest::newRow("web archive") << 17 << int(BinderItemType::WebArchive) << int(FOLDocument::WebPage);
    QTest::newRow("other") << 17 << int(BinderItemType::Other) << int(FOLDocument::TextPage);
}

void tst_Document::theItemsTypeChoosesThePage()
{
    QFETCH(int, ID);
    QFETCH(int, type);
    QFETCH(int, page);

    m_view->show();
    m_fixture->item(ID)->type = BinderItemType(type);
    QSignalSpy viewChanged(m_view.get(), &FOLDocument::viewChanged);
    showRoot(ID);
    QCOMPARE(int(m_view->currentPage()), page);
    const bool textPage = page == FOLDocument::TextPage;
    QCOMPARE(m_view->footer()->isVisible(), textPage);
    if (textPage) {
        QCOMPARE(m_view->currentEditor(), m_view->textEditor());
        // An item of another kind has no text to show.
        if (type == int(BinderItemType::Other)) {
            QVERIFY(!m_view->textEditor()->documentIndex().isValid());
        } else {
            QCOMPARE(m_view->textEditor()->documentIndex(), m_fixture->at(ID));
            QCOMPARE(m_view->currentTextDocument(), m_view->textEditor()->document());
        }
        if (ID == 10)
            QCOMPARE(m_view->textEditor()->toPlainText(), QStringLiteral("The chapter's own notes."));
    } else {
        QVERIFY(m_view->currentEditor() != m_view->textEditor());
        QVERIFY(!m_view->currentTextDocument());
        QCOMPARE(m_view->cursorPosition(), 0);
        QCOMPARE(viewChanged.last().first().value<QWidget *>(), m_view->currentEditor());
    }

    // A text afterwards brings back the text page and its footer.
    showRoot(12);
    QCOMPARE(m_view->currentPage(), FOLDocument::TextPage);
    QVERIFY(m_view->footer()->isVisible());
    QCOMPARE(m_view->textEditor()->toPlainText(), QStringLiteral("Text of 12."));
}

void tst_Document::combinedTextSwapsOnlyTheTextPages()
{
    showRoot(10);
    m_view->setComposite(true);
    QCOMPARE(m_view->currentPage(), FOLDocument::CompositePage);
    QCOMPARE(m_view->currentEditor(), m_view->compositeEditor());
    // The chapter and its six scenes, as one text.
    QCOMPARE(m_view->compositeEditor()->editors().size(), 7);
    QCOMPARE(m_view->statisticsLabel()->text(), QStringLiteral("Words %1 Chars %2")
                                                    .arg(m_view->compositeEditor()->wordCount())
                                                    .arg(m_view->compositeEditor()->characterCount()));
    m_view->setComposite(false);
    QCOMPARE(m_view->currentPage(), FOLDocument::TextPage);
    // Hidden, the composite editor lets go of the chapter's documents at the next item.
    showRoot(12);
    QVERIFY(m_view->compositeEditor()->editors().isEmpty());
    m_view->setComposite(true);
    QCOMPARE(m_view->compositeEditor()->editors().size(), 1);
    QCOMPARE(m_view->compositeEditor()->editors().first()->documentIndex(), m_fixture->at(12));
    m_view->setComposite(false);

    // A viewer that shows stays; the next text item opens in the composite page.
    showRoot(20);
    m_view->setComposite(true);
    QCOMPARE(m_view->currentPage(), FOLDocument::ImagePage);
    showRoot(11);
    QCOMPARE(m_view->currentPage(), FOLDocument::CompositePage);
    QCOMPARE(m_view->compositeEditor()->editors().size(), 1);
    m_view->setComposite(false);
    showRoot(20);
    m_view->setComposite(false);
    QCOMPARE(m_view->currentPage(), FOLDocument::ImagePage);
}

void tst_Document::aListOfItemsGoesToTheCompositeEditor()
{
    showRoot(11);
    m_view->setComposite(true);
    m_proxy->setSourceIndexes({m_fixture->at(12), m_fixture->at(17)});
    QCOMPARE(m_view->currentPage(), FOLDocument::CompositePage);
    QVERIFY(!m_view->textEditor()->documentIndex().isValid());
    const QList<FOLTextEdit *> editors = m_view->compositeEditor()->editors();
    QCOMPARE(editors.size(), 2);
    QCOMPARE(editors.first()->documentIndex(), m_fixture->at(12));
    QCOMPARE(editors.last()->documentIndex(), m_fixture->at(17));
}

void tst_Document::footerShowsCountsAndTarget_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("barValue");
    QTest::addColumn<QString>("icon");

    // Each word is "word " (5 characters), the last without its space.
    QTest::newRow("no target") << 3 << 0 << 0 << "Words 3 Chars 14" << -1 << "TargetUnset";
    QTest::newRow("words target passed")
        << 1200 << 1000 << 0 << "Words: 1200/1000 Chars: 5999" << 1000 << "TargetMet";
    QTest::newRow("words target reached")
        << 1000 << 1000 << 0 << "Words: 1000/1000 Chars: 4999" << 1000 << "TargetMet";
    QTest::newRow("words target short by one")
        << 999 << 1000 << 0 << "Words: 999/1000 Chars: 4994" << 999 << "TargetNotMet";
    QTest::newRow("characters target counts characters")
        << 300 << 1000 << 1 << "Words: 300 Chars: 1499/1000" << 1000 << "TargetMet";
    QTest::newRow("characters target not met by words")
        << 150 << 1000 << 1 << "Words: 150 Chars: 749/1000" << 749 << "TargetNotMet";
}

void tst_Document::footerShowsCountsAndTarget()
{
    QFETCH(int, words);
    QFETCH(int, target);
    QFETCH(int, type);
    QFETCH(QString, label);
    QFETCH(int, barValue);
    QFETCH(QString, icon);

    m_view->show();
    FOLProjectModel *model = m_fixture->model.get();
    model->setTargetCount(m_fixture->at(11), target);
    model->setTargetType(m_fixture->at(11), TargetType(type));
    showRoot(11);
    QStringList text;
    for (int i = 0; i < words; ++i)
        text << QStringLiteral("word");
    // Typed into the editor, the footer follows the change, at the latest
    // a moment later.
    m_view->textEditor()->selectAll();
    m_view->textEditor()->insertPlainText(text.join(QLatin1Char(' ')));
    QTRY_COMPARE(m_view->statisticsLabel()->text(), label);
    QVERIFY(hasIcon(m_view->targetButton(), qPrintable(icon)));
    QVERIFY(m_view->targetButton()->isVisible());
    QVERIFY(!m_view->selectorSlot()->isVisible());
    QCOMPARE(m_view->progressSlot()->isVisible(), target != 0);
    QCOMPARE(m_view->progressBar()->isEnabled(), target != 0);
    if (target != 0) {
        QCOMPARE(m_view->progressBar()->maximum(), target);
        QCOMPARE(m_view->progressBar()->value(), barValue);
    } else {
        QCOMPARE(m_view->progressBar()->maximum(), 0);
    }
}

void tst_Document::footerCountsAreExactOnceTypingPauses()
{
    m_view->show();
    showRoot(11);
    FOLTextEdit *editor = m_view->textEditor();
    QLabel *label = m_view->statisticsLabel();
    const auto counts = [editor] {
        return QStringLiteral("Words %1 Chars %2").arg(editor->wordCount()).arg(editor->characterCount());
    };
    auto *timer = m_view->findChild<QTimer *>(QStringLiteral("statisticsTimer"));
    QVERIFY(timer);

    // While keys come, the footer may lag behind them; once they pause, it
    // shows the text as it stands, and nothing shows over it later.
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" one two three, and the rest"));
    QTRY_COMPARE(label->text(), counts());
    QTRY_VERIFY(!timer->isActive());
    QCOMPARE(label->text(), QStringLiteral("Words 9 Chars 39"));

    // Counts of one item still waiting when another comes up are not shown
    // over the new item's.
    QTest::keyClicks(editor, QStringLiteral(" four five six"));
    showRoot(12);
    QCOMPARE(label->text(), counts());
    QTRY_VERIFY(!timer->isActive());
    QCOMPARE(label->text(), counts());
    QCOMPARE(editor->toPlainText(), QStringLiteral("Text of 12."));
}

// The composite text's footer sums every document shown; typed into one
// and then another, it shows their sum once the typing pauses.
void tst_Document::compositeFooterCountsAreExactOnceTypingPauses()
{
    m_view->show();
    showRoot(10);
    m_view->setComposite(true);
    FOLMultiTextEdit *composite = m_view->compositeEditor();
    QVERIFY(composite->editors().size() > 2);
    QLabel *label = m_view->statisticsLabel();
    auto *timer = m_view->findChild<QTimer *>(QStringLiteral("statisticsTimer"));
    QVERIFY(timer);
    const auto counts = [composite] {
        int words = 0;
        int characters = 0;
        for (const FOLTextEdit *editor : composite->editors()) {
            words += FOLWordCount::documentWordCount(editor->document());
            characters += editor->document()->characterCount() - 1;
        }
        return QStringLiteral("Words %1 Chars %2").arg(words).arg(characters);
    };
    const QString before = counts();
    for (int at : {1, 2}) {
        FOLTextEdit *editor = composite->editors().at(at);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral(" one two three"));
    }
    QTRY_VERIFY(!timer->isActive());
    QCOMPARE(label->text(), counts());
    QVERIFY(label->text() != before);
    m_view->setComposite(false);
}

void tst_Document::theTargetDialogStoresWhatItShows()
{
    FOLProjectModel *model = m_fixture->model.get();
    model->setTargetCount(m_fixture->at(11), 300);
    m_view->show();
    showRoot(11);
    QVERIFY(hasIcon(m_view->targetButton(), "TargetNotMet"));

    // The writer sets 2 characters and leaves with Escape: there is no cancel.
    QStringList seen;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<FOLTargetSettings *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen << dialog->windowTitle() << dialog->objectName();
        auto *count = dialog->findChild<QSpinBox *>(QStringLiteral("targetCount"));
        auto *type = dialog->findChild<QComboBox *>(QStringLiteral("targetType"));
        QCOMPARE(count->value(), 300);
        QCOMPARE(type->currentIndex(), 0);
        QCOMPARE(count->maximum(), 1000000000);
        QCOMPARE(count->singleStep(), 100);
        QCOMPARE(dialog->findChild<QDialogButtonBox *>()->buttons().size(), 1);
        count->setValue(2);
        type->setCurrentIndex(1);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_view->targetButton()->trigger();
    QCOMPARE(seen, (QStringList{QStringLiteral("Document Target"), QStringLiteral("FOLTargetSettings")}));
    QCOMPARE(model->targetCount(m_fixture->at(11)), 2);
    QCOMPARE(model->targetType(m_fixture->at(11)), TargetType::Characters);
    // The footer shows the new target at once.
    QCOMPARE(m_view->statisticsLabel()->text(), QStringLiteral("Words: 3 Chars: 11/2"));
    QVERIFY(hasIcon(m_view->targetButton(), "TargetMet"));

    // Without an item to set it on, there is no dialog.
    m_proxy->setSourceIndexes({m_fixture->at(11), m_fixture->at(12)});
    m_view->targetButton()->trigger();
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_Document::anItemGoneWhileTheTargetDialogIsOpenIsLeftAlone()
{
    FOLProjectModel *model = m_fixture->model.get();
    m_view->show();
    showRoot(11);
    bool answered = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        dialog->findChild<QSpinBox *>(QStringLiteral("targetCount"))->setValue(500);
        model->moveToTrash({m_fixture->at(11)});
        model->emptyTrash();
        QTest::keyClick(dialog, Qt::Key_Return);
        answered = true;
    });
    m_view->targetButton()->trigger();
    QVERIFY(answered);
    QVERIFY(!m_fixture->at(11).isValid());
    QVERIFY(!m_view->textEditor()->documentIndex().isValid());
}

void tst_Document::aTextThatCouldNotBeReadTakesNoTarget_data()
{
    QTest::addColumn<int>("ID");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<bool>("takes");

    QTest::newRow("a scene that could not be read") << 12 << false << 12 << false;
    QTest::newRow("a folder's own text that could not be read, combined") << 10 << true << 10 << false;
    QTest::newRow("a folder combined with a scene that could not be read") << 10 << true << 12 << true;
    QTest::newRow("a scene read whole") << 12 << false << -1 << true;
}

// The footer's target is the shown item's: on one whose text could not be
// read, and so takes no changes, it is not offered, and nothing calls up
// its dialog; the item keeps the target it had.
void tst_Document::aTextThatCouldNotBeReadTakesNoTarget()
{
    QFETCH(int, ID);
    QFETCH(bool, combined);
    QFETCH(int, unreadable);
    QFETCH(bool, takes);

    // What the damage tells is not what is looked at here.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const auto noAnswer = qScopeGuard([] { FOLMessageBox::setAnswer(nullptr); });
    FOLProjectModel *model = m_fixture->model.get();
    model->setTargetCount(m_fixture->at(ID), 300);
    const QString file = docsPathOf(m_fixture->path).filePath(QStringLiteral("%1.rtf").arg(unreadable));
    const auto restore =
        qScopeGuard([&file] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); });
    if (unreadable != -1)
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    showRoot(ID);
    m_view->setComposite(combined);
    QCOMPARE(m_view->currentPage(), combined ? FOLDocument::CompositePage : FOLDocument::TextPage);
    QTRY_VERIFY(m_view->targetButton()->isVisible());
    QCOMPARE(m_view->targetButton()->isEnabled(), takes);

    // Called up all the same (as a test may), it shows no dialog.
    bool asked = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<FOLTargetSettings *>(QApplication::activeModalWidget());
        asked = dialog;
        if (!dialog)
            return;
        dialog->findChild<QSpinBox *>(QStringLiteral("targetCount"))->setValue(500);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QMetaObject::invokeMethod(m_view.get(), "editSingleTarget");
    QCoreApplication::processEvents();
    QCOMPARE(asked, takes);
    QCOMPARE(model->targetCount(m_fixture->at(ID)), takes ? 500 : 300);
    m_view->setComposite(false);
}

void tst_Document::scriptModeShowsTheElements()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    showRoot(17);
    FOLTextEdit *editor = m_view->textEditor();
    FOLScriptMode *mode = editor->scriptMode();
    QVERIFY(mode);
    const QList<ScriptElement *> elements = mode->elements();
    QVERIFY(elements.size() >= 2);
    editor->setFocus();
    editor->clear();
    mode->setEnabled(true);
    mode->setCurrentElement(elements.at(1)->name);
    QSignalSpy applied(mode, &FOLScriptMode::update);
    editor->updateStatistics();

    // The selector: each element, then "General Text"; the target gives way.
    FOLSelector *selector = m_view->elementSelector();
    QCOMPARE(selector->count(), elements.size() + 1);
    QCOMPARE(selector->actionAt(elements.size())->text(), QStringLiteral("General Text"));
    QCOMPARE(selector->currentIndex(), 1);
    // Showing the current element applies nothing at the cursor.
    QCOMPARE(applied.count(), 0);
    QVERIFY(m_view->selectorSlot()->isVisible());
    QVERIFY(!m_view->targetButton()->isVisible());
    QVERIFY(!m_view->progressSlot()->isVisible());

    // An empty line names the element Tab would turn it into; a line with
    // text names the one Tab starts after typing.
    const ScriptElement *current = elements.at(1);
    QCOMPARE(
        m_view->statisticsLabel()->text(),
        QStringLiteral("[Tab] %1, [Enter] %2").arg(current->nextElementOnEmptyLineTab, current->nextElement));
    QTextCursor cursor = editor->textCursor();
    cursor.insertText(QStringLiteral("INT. HOUSE"));
    editor->setTextCursor(cursor);
    editor->updateStatistics();
    QCOMPARE(m_view->statisticsLabel()->text(),
             QStringLiteral("[Tab] %1, [Enter] %2")
                 .arg(current->nextElementOnTabAfterTyping, current->nextElement));

    // Choosing "General Text" leaves no element current.
    QSignalSpy update(mode, &FOLScriptMode::update);
    selector->setCurrentIndex(elements.size());
    QVERIFY(!mode->currentElement());
    QCOMPARE(update.count(), 1);
    editor->updateStatistics();
    QCOMPARE(m_view->statisticsLabel()->text(), QString());

    // An element's key picks it while the selector has the focus.
    const ScriptElement *keyed = nullptr;
    for (const ScriptElement *element : elements) {
        if (!element->keyEquivalent.isNull() && element->keyEquivalent.isLetter()) {
            keyed = element;
            break;
        }
    }
    QVERIFY(keyed);
    selector->setFocus();
    QTRY_VERIFY(selector->hasFocus());
    QTest::keyClick(selector, keyed->keyEquivalent.toLatin1());
    QVERIFY(mode->currentElement());
    QCOMPARE(mode->currentElement()->name, keyed->name);

    // The project's "Show Script Elements Menu" opens the choices.
    QAction *elementsMenu = m_fixture->model->formatActions()->elementsMenuAction();
    elementsMenu->trigger();
    auto *choices = selector->findChild<QMenu *>();
    QTRY_VERIFY(choices->isVisible());
    choices->close();

    // Script mode off: the counts and the target come back.
    mode->setEnabled(false);
    editor->updateStatistics();
    QVERIFY(!m_view->selectorSlot()->isVisible());
    QVERIFY(m_view->targetButton()->isVisible());
    QCOMPARE(m_view->statisticsLabel()->text(), QStringLiteral("Words 2 Chars 10"));
    elementsMenu->trigger();
    QVERIFY(!choices->isVisible());
}

// The footer names what the paragraph under the cursor calls for as soon as
// the cursor enters it, by an arrow key or a click.
void tst_Document::theFooterFollowsTheCursor()
{
    FOLTextEdit *editor = speech(QStringLiteral("Hello."));
    QVERIFY(editor);
    FOLScriptMode *mode = editor->scriptMode();
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Dialogue"));
    const QString character = QStringLiteral("[Tab] Parenthetical, [Enter] Dialogue");
    const QString dialogue = QStringLiteral("[Tab] Parenthetical, [Enter] Action");

    QTest::keyClick(editor, Qt::Key_Up);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Character"));
    QCOMPARE(m_view->statisticsLabel()->text(), character);
    QCOMPARE(m_view->elementSelector()->currentAction()->text(), QStringLiteral("Character"));

    QTextCursor speech(editor->document()->lastBlock());
    const QPoint inSpeech = editor->cursorRect(speech).center() + QPoint(2, 0);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, inSpeech);
    QCOMPARE(editor->textCursor().blockNumber(), 1);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Dialogue"));
    QCOMPARE(m_view->statisticsLabel()->text(), dialogue);
    QCOMPARE(m_view->elementSelector()->currentAction()->text(), QStringLiteral("Dialogue"));
}

// An undo from the Edit menu takes the writer's choice of element back with
// the text it made: the footer names the paragraph's element again, also
// when the undo leaves the cursor where it was.
void tst_Document::theFooterFollowsAnUndo()
{
    FOLTextEdit *editor = speech(QStringLiteral("(softly) Hello."));
    QVERIFY(editor);
    FOLScriptMode *mode = editor->scriptMode();
    const QString dialogue = QStringLiteral("[Tab] Parenthetical, [Enter] Action");
    QCOMPARE(m_view->statisticsLabel()->text(), dialogue);

    // The writer picks Parenthetical in the footer for the speech, which
    // has its parenthesis already: only the paragraph's format changes.
    FOLSelector *selector = m_view->elementSelector();
    QAction *parenthetical = nullptr;
    for (int i = 0; i < selector->count(); ++i) {
        if (selector->actionAt(i)->text() == QLatin1String("Parenthetical"))
            parenthetical = selector->actionAt(i);
    }
    QVERIFY(parenthetical);
    const int position = editor->textCursor().position();
    const auto indent = [editor] {
        return editor->textCursor().blockFormat().doubleProperty(LeftIndentProperty);
    };
    const qreal speechIndent = indent();
    selector->setCurrentAction(parenthetical);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Parenthetical"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("ANNA\n(softly) Hello."));
    QVERIFY(indent() != speechIndent);

    // Edit > Undo: the speech's format is back, the cursor where it was.
    editor->undo();
    QCOMPARE(editor->textCursor().position(), position);
    QCOMPARE(indent(), speechIndent);
    QTRY_COMPARE(m_view->statisticsLabel()->text(), dialogue);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Dialogue"));
    QCOMPARE(selector->currentAction()->text(), QStringLiteral("Dialogue"));
}

void tst_Document::detachingLetsGoOfTheDocuments()
{
    showRoot(11);
    QVERIFY(m_view->textEditor()->documentIndex().isValid());
    m_view->setModel(nullptr);
    QVERIFY(!m_view->textEditor()->documentIndex().isValid());
    QVERIFY(m_view->compositeEditor()->editors().isEmpty());
    // The proxy no longer drives the view.
    showRoot(12);
    QVERIFY(!m_view->textEditor()->documentIndex().isValid());
}

// The mark over a text read in part says what is shown is a fragment: once
// a roll back shows a whole snapshot in its place, the mark goes with it.
void tst_Document::theMarkGoesOnceAWholeSnapshotIsRolledBackTo()
{
    FOLProjectModel *model = m_fixture->model.get();
    const QModelIndex scene = m_fixture->at(11);
    QVERIFY(model->takeSnapshot(scene, QStringLiteral("Whole")));
    FOLTextDocument *text = model->textDocument(scene);
    const QString fileName = m_fixture->path + QStringLiteral("/Files/Docs/11.rtf");
    FOLProjectFolderFormat::setPartialRead(text, {fileName, fileName + QStringLiteral(".damaged"),
                                                  QStringLiteral("the file ends before its text does.")});
    text->setPlainText(QStringLiteral("Text"));

    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    showRoot(11);
    auto *mark = m_view->findChild<QLabel *>(QStringLiteral("readInPartNotice"));
    QVERIFY(mark);
    QTRY_VERIFY(!mark->isHidden());
    QVERIFY2(mark->text().contains(fileName + QStringLiteral(".damaged")), qPrintable(mark->text()));

    QVERIFY(model->rollBackToSnapshot(scene, model->snapshots(scene).first()));
    QCOMPARE(m_view->textEditor()->toPlainText(), QStringLiteral("Text of 11."));
    QTRY_VERIFY(mark->isHidden());
    QVERIFY(FOLProjectFolderFormat::partialRead(text).fileName.isEmpty());
    model->releaseDocument(text);
}

void tst_Document::aTextNotReadAsRichTextIsMarkedUntilItIsSaved_data()
{
    QTest::addColumn<QString>("file");
    // When a word is typed: before the save (and again before Save As),
    // only before Save As, or never.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");           // the mark's words while shown, empty for none
    QTest::addColumn<bool>("markedAfterSave");   // by a save
    QTest::addColumn<bool>("markedAfterSaveAs"); // by Save As, where the copy is saved

    const QString plain = QStringLiteral("The text of \"Scene 13\" is plain text:");
    const QString cut = QStringLiteral("The text of \"Scene 13\" could not be read whole:");
    for (const char *file : {"plain text", "rich text cut short", "plain text cut inside a letter"}) {
        const QString told = QLatin1String(file) == QLatin1String("plain text") ? plain : cut;
        QTest::addRow("%s, typed before the save", file)
            << file << "before the save" << told << false << false;
        QTest::addRow("%s, typed before Save As", file) << file << "before Save As" << told << true << false;
        QTest::addRow("%s, unchanged", file) << file << "never" << told << true << true;
    }
    QTest::newRow("rich text") << "rich text"
                               << "before the save" << QString() << false << false;
}

// A text whose file holds plain text where rich text was expected is shown
// whole, with a mark over it in the words of the notice told when it was
// first read, as for a text read in part (its file cut short, rich text or
// plain text cut inside a letter, and kept aside): a writer who closed the
// notice still sees that the file is not what the program writes. Once a
// save writes the text as it stands (as rich text) in its place, or in the
// copy a Save As makes, the mark goes: the saved text is the text. An
// unchanged text is not written, and its file is as it was found: marked
// still, in the copy too, where the mark names the copy's file.
void tst_Document::aTextNotReadAsRichTextIsMarkedUntilItIsSaved()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QFETCH(bool, markedAfterSave);
    QFETCH(bool, markedAfterSaveAs);

    FOLProjectModel *model = m_fixture->model.get();
    const QString fileName = docsPathOf(m_fixture->path).filePath(QStringLiteral("13.rtf"));
    const QByteArray words("The ferry left at dawn.\nThe tide was high at noon.\n");
    m_fixture->storeText(13, QString::fromLatin1(words).trimmed());
    QFile stored(fileName);
    QVERIFY(stored.open(QIODevice::ReadWrite));
    QByteArray bytes = stored.readAll();
    if (file == QLatin1String("plain text"))
        bytes = words;
    else if (file == QLatin1String("rich text cut short"))
        bytes = bytes.left(bytes.indexOf("high"));
    else if (file == QLatin1String("plain text cut inside a letter"))
        // UTF-8 ("é"), cut after the first byte of its last "é": without a
        // letter of UTF-8 before it, the byte is one of an older code page.
        bytes = words + "Caf\xc3\xa9 cr\xc3";
    QVERIFY(stored.resize(0) && stored.seek(0));
    QCOMPARE(stored.write(bytes), qint64(bytes.size()));
    stored.close();

    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    showRoot(13);
    auto *mark = m_view->findChild<QLabel *>(QStringLiteral("readInPartNotice"));
    QVERIFY(mark);
    const QTextDocument *document = m_view->textEditor()->document();
    QVERIFY2(document->toPlainText().startsWith(QLatin1String("The ferry left at dawn.")),
             qPrintable(document->toPlainText()));
    if (told.isEmpty()) {
        QVERIFY(mark->isHidden());
    } else {
        QVERIFY(!mark->isHidden());
        QVERIFY2(mark->text().startsWith(told), qPrintable(mark->text()));
        QCOMPARE(mark->text(), FOLProjectModel::partialReadText(document));
        QVERIFY2(mark->text().contains(QDir::toNativeSeparators(fileName)), qPrintable(mark->text()));
    }
    // Another text and back: the mark belongs to the text, not to the moment.
    showRoot(11);
    QVERIFY(mark->isHidden());
    showRoot(13);
    QCOMPARE(mark->isHidden(), told.isEmpty());

    // A word typed, or none, then the project saved.
    if (typed == QLatin1String("before the save"))
        QTextCursor(m_view->textEditor()->document()).insertText(QStringLiteral("Grey. "));
    QVERIFY(model->save(true));
    // The text's own mark says it at once; its views hear of it with the
    // next batch of changes.
    QCOMPARE(!FOLProjectModel::partialReadText(document).isEmpty(), markedAfterSave);
    QTRY_COMPARE(mark->isHidden(), !markedAfterSave);
    QFile saved(fileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();
    if (typed == QLatin1String("before the save"))
        QVERIFY2(savedBytes.startsWith("{\\rtf") && savedBytes.contains("Grey."), savedBytes.constData());
    else
        QCOMPARE(savedBytes, bytes);

    // Saved as a copy: the copy's file is the text's from now on.
    if (typed != QLatin1String("never"))
        QTextCursor(m_view->textEditor()->document()).insertText(QStringLiteral("Again. "));
    const QString copy = m_fixture->folder.filePath(QStringLiteral("Copy.folia"));
    QVERIFY(model->saveAs(copy));
    QCOMPARE(!FOLProjectModel::partialReadText(document).isEmpty(), markedAfterSaveAs);
    QTRY_COMPARE(mark->isHidden(), !markedAfterSaveAs);
    const QString copyFile = docsPathOf(copy).filePath(QStringLiteral("13.rtf"));
    if (markedAfterSaveAs) {
        QVERIFY2(mark->text().startsWith(told), qPrintable(mark->text()));
        QVERIFY2(mark->text().contains(QDir::toNativeSeparators(copyFile)), qPrintable(mark->text()));
    }
    QFile copied(copyFile);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    const QByteArray copiedBytes = copied.readAll();
    if (typed == QLatin1String("never"))
        QCOMPARE(copiedBytes, bytes);
    else
        QVERIFY2(copiedBytes.startsWith("{\\rtf") && copiedBytes.contains("Again."), copiedBytes.constData());
}

QTEST_MAIN(tst_Document)
#include "tst_document.moc"
