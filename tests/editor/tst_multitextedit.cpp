// The composite editor: which items it shows, how it lays them out, how the
// keyboard, the focus, find and replace move between them, and that each
// edit reaches its own item.
#include "binderitem.h"
#include "folapplicationoptions.h"
#include "folmultitextedit.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folruler.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "folwordcount.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <functional>

#include <memory>
#include <sys/stat.h>

// Draft(0) > Part(3, folder) > Alpha(4), Beta(5); Picture(6, image);
// Gamma(7). Research(1), Trash(2).
struct CompositeProject
{
    // Declared first and so destroyed last: the project's files remain until the model is gone.
    QTemporaryDir folder;
    QString path;
    // The model is given this object's address, so it has to stay declared before the model.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model;
    // Plain indexes, taken once: they hold as long as a test does not insert, move or remove
    // items.
    QModelIndex draft, part, alpha, beta, picture, gamma;

    CompositeProject()
    {
        path = folder.filePath(QStringLiteral("Novel.folia"));
        // A folder has a text of its own, which is why Part gets a file as Alpha, Beta and Gamma
        // do. The picture, 6, gets none.
        store(3, QStringLiteral("Part one opens."));
        store(4, QStringLiteral("Alpha has a cat.\nAnd a second line."));
        store(5, QStringLiteral("Beta has a dog."));
        store(7, QStringLiteral("Gamma has a cat and a bird."));

        model = std::make_unique<FOLProjectModel>(path, &format);
        // Each item is attached through its parent, and the calls are made in the order the tests
        // expect to see in the binder: Part, Picture, Gamma under Draft.
        auto make = [](int ID, BinderItem *parent, BinderItemType type, const QString &title) {
            auto *item = new BinderItem(ID, parent);
            item->type = type;
            item->title = title;
            return item;
        };
        BinderItem *draftItem =
            make(0, model->rootItem(), BinderItemType::DraftFolder, QStringLiteral("Draft"));
        BinderItem *partItem = make(3, draftItem, BinderItemType::Folder, QStringLiteral("Part"));
        make(4, partItem, BinderItemType::Text, QStringLiteral("Alpha"));
        make(5, partItem, BinderItemType::Text, QStringLiteral("Beta"));
        make(6, draftItem, BinderItemType::Image, QStringLiteral("Picture"));
        make(7, draftItem, BinderItemType::Text, QStringLiteral("Gamma"));
        make(1, model->rootItem(), BinderItemType::ResearchFolder, QStringLiteral("Research"));
        make(2, model->rootItem(), BinderItemType::TrashFolder, QStringLiteral("Trash"));
        model->setUpProject();
        // Building the fixture must not count as a change, since tests read isModified() to tell
        // whether their own steps altered the project.
        model->markProjectAsUnmodified();
        // Looked up after setUpProject(), once the tree is complete.
        draft = model->indexForIdentity(0);
        part = model->indexForIdentity(3);
        alpha = model->indexForIdentity(4);
        beta = model->indexForIdentity(5);
        picture = model->indexForIdentity(6);
        gamma = model->indexForIdentity(7);
    }

    void store(int ID, const QString &text)
    {
        FOLTextDocument document;
        document.setPlainText(text);
        document.setUnchanged(false);
        // The constructor cannot report a failed check to the test, and no case means anything
        // without its texts, so the whole run ends here.
        if (!format.writeDocumentFile(path, ID, &document))
            qFatal("could not store the fixture's documents");
    }
};

using Indexes = QList<QPersistentModelIndex>;

// Cases build their own project and composite editor, so the application's options and any message
// box left open are the state that could leak between them; cleanup() resets both. Those that type
// or move the focus call showActive() before focus(), because widgets in an inactive window do not
// receive the keyboard focus.
class tst_MultiTextEdit : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy stores signal arguments as QVariants, so this pointer type has to be registered
    // before focusedItemChanged can be recorded.
    void initTestCase() { qRegisterMetaType<FOLTextEdit *>(); }
    void cleanup();
    void showsTheItems_data();
    void showsTheItems();
    void sameListKeepsTheEditors();
    void stacksTheEditorsInOneColumn();
    void aReasonInPlaceOfATextShowsWhole_data();
    void aReasonInPlaceOfATextShowsWhole();
    void widensToTheViewport();
    void arrowsCrossDocumentEdges();
    void textTypedAfterCrossingIsTheBodys();
    void focusedEditorLeadsTheSelection();
    void findGoesOnIntoTheNextDocuments();
    void findInSelectionStaysInTheFocusedDocument();
    void replaceAll();
    void sumsTheCountsAndRelaysLinks();
    void countsStayExactThroughEdits_data();
    void countsStayExactThroughEdits();
    void editsReachEachItemsOwnDocument();
    void clearLeavesNothingToSearch();
    void rulerFollowsTheFocusedEditor();
    void aTextShownAnewKeepsThePlace();

private:
    // Turns the column into the IDs of its items, top to bottom, with "none" for an editor that
    // has no item. The cast requires indexes of the project model itself, not of a proxy.
    static QStringList shownIDs(const FOLMultiTextEdit &composite)
    {
        QStringList IDs;
        for (FOLTextEdit *editor : composite.editors()) {
            const QModelIndex index = editor->documentIndex();
            IDs << (index.isValid()
                        ? QString::number(
                              static_cast<const FOLProjectModel *>(index.model())->identity(index))
                        : QStringLiteral("none"));
        }
        return IDs;
    }
    static void focus(FOLMultiTextEdit &composite, int at)
    {
        FOLTextEdit *editor = composite.editors().at(at);
        editor->setFocus();
        // setFocus() alone is not enough: the test may go on once the composite has taken note of
        // the new editor.
        QTRY_COMPARE(composite.focusedEditor(), editor);
    }
    static void showActive(QWidget &widget)
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        // Activation is up to the window system and takes time; a focus set before it would not
        // show in hasFocus().
        QVERIFY(QTest::qWaitForWindowActive(&widget));
    }
};

// Another program with the project open saved a text the column shows
// unedited: as the window comes back, the text shows what that program
// saved, and the column stays as the writer left it: the cursor at the same
// place in that text, and scrolled as far down as it was.
void tst_MultiTextEdit::aTextShownAnewKeepsThePlace()
{
    CompositeProject project;
    QStringList lines;
    // Forty lines are far taller than the 200 pixel view, so there is a scroll position to lose.
    for (int n = 1; n <= 40; ++n)
        lines << QStringLiteral("Alpha line %1 as first saved.").arg(n);
    {
        FOLTextDocument *alpha = project.model->textDocument(project.alpha);
        QTextCursor cursor(alpha);
        // With the whole document selected, the insertion replaces the old text rather than adding
        // to it.
        cursor.select(QTextCursor::Document);
        cursor.insertText(lines.join(QLatin1Char('\n')));
        project.model->releaseDocument(alpha);
    }
    // Puts the long text on disk, where the second model will read it, and leaves this project
    // without unsaved edits.
    QVERIFY(project.model->save(true));

    FOLMultiTextEdit composite;
    composite.resize(500, 200);
    composite.setIndexes({project.draft});
    showActive(composite);
    const QStringList IDs = shownIDs(composite);
    // The Draft expands to 3, 4, 5, 7, so Alpha is found at 1, below the text of its folder.
    const int at = IDs.indexOf(QStringLiteral("4"));
    QVERIFY(at >= 0);
    FOLTextEdit *editor = composite.editors().at(at);
    focus(composite, at);
    // The space after 25 ends the number, and the position lies inside the text's 25th line, well
    // away from both ends.
    const int position = editor->document()->toPlainText().indexOf(QLatin1String("line 25 "));
    QVERIFY(position > 0);
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
    composite.scrollToCursor(editor);
    // 30 pixels further than the cursor needs: a view that merely scrolled back to the cursor
    // would end at another value and fail the comparison below.
    composite.verticalScrollBar()->setValue(composite.verticalScrollBar()->value() + 30);
    const int scrolled = composite.verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    // The other program adds a line at the start and saves.
    QString theirs;
    {
        FOLProjectFolderFormat format;
        // A second model on the same folder plays the other program. It is declared after its
        // format and destroyed before it.
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(project.path, QString(), nullptr));
        QVERIFY(other);
        FOLTextDocument *alpha = other->textDocument(other->indexForIdentity(4));
        // A new cursor stands at position 0, so this line goes in before everything else.
        QTextCursor(alpha).insertText(QStringLiteral("Their first line.\n"));
        theirs = alpha->toPlainText();
        other->releaseDocument(alpha);
        QVERIFY(other->save(true));
    }
    // Called directly, in place of the window coming back to the front.
    project.model->showDocumentsSavedElsewhere();
    QCOMPARE(editor->document()->toPlainText(), theirs);
    // The cursor stays by its words, after the line added before them.
    const int moved = int(QStringLiteral("Their first line.\n").size());
    QCOMPARE(editor->textCursor().position(), position + moved);
    // An anchor at the same place means that no selection was left behind by the exchange of the
    // text.
    QCOMPARE(editor->textCursor().anchor(), position + moved);
    QCOMPARE(composite.verticalScrollBar()->value(), scrolled);
    // Undo must not be able to bring back the text from before the other program's save, and
    // taking that text over is not an edit by the writer.
    QVERIFY(!editor->document()->isUndoAvailable());
    QVERIFY(!project.model->isModified());
}

void tst_MultiTextEdit::cleanup()
{
    // The option belongs to the application, not to the project, so a row that switched it off
    // would change what later cases show.
    applicationOptions()->setBool(FOLSettings::IncludeEnclosingGroup, true);
    // A notice a case brought (a text that could not be read) is closed with
    // it: shown before anyone typed, it holds the keyboard, and the next case's
    // view could not become the active window.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QMessageBox *>(window) && window->isVisible())
            window->close();
    }
}

void tst_MultiTextEdit::showsTheItems_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("enclosingGroup");
    QTest::addColumn<QStringList>("IDs");

    // IncludeEnclosingGroup decides whether a folder's own text, 3, leads the texts inside it.
    QTest::newRow("a folder with its group") << "part" << true << QStringList{"3", "4", "5"};
    QTest::newRow("a folder without its group") << "part" << false << QStringList{"4", "5"};
    QTest::newRow("the Draft: folders and texts, depth first")
        << "draft" << true << QStringList{"3", "4", "5", "7"};
    QTest::newRow("a text alone") << "gamma" << true << QStringList{"7"};
    // An image has no text: its editor stays empty.
    QTest::newRow("a list, as given, any type") << "list" << true << QStringList{"7", "none", "3"};
    QTest::newRow("an invalid index") << "invalid" << true << QStringList();
    QTest::newRow("an empty list") << "empty" << true << QStringList();
}

void tst_MultiTextEdit::showsTheItems()
{
    QFETCH(QString, shown);
    QFETCH(bool, enclosingGroup);
    QFETCH(QStringList, IDs);

    CompositeProject project;
    // Set before setIndexes(), so that the list is expanded under the row's setting.
    applicationOptions()->setBool(FOLSettings::IncludeEnclosingGroup, enclosingGroup);
    const QHash<QString, Indexes> lists{{"part", {project.part}},
                                        {"draft", {project.draft}},
                                        {"gamma", {project.gamma}},
                                        {"list", {project.gamma, project.picture, project.part}},
                                        {"invalid", {QPersistentModelIndex()}},
                                        {"empty", {}}};
    FOLMultiTextEdit composite;
    // Listens from before the list is set; the check at the end also holds for the rows that show
    // nothing.
    QSignalSpy statistics(&composite, &FOLMultiTextEdit::statisticsChanged);
    composite.setIndexes(lists.value(shown));
    QCOMPARE(shownIDs(composite), IDs);
    QVERIFY(!composite.documentIndex().isValid());
    // Showing items gives none of them the focus, so there is no current editor until the writer
    // enters one.
    QVERIFY(!composite.focusedEditor());
    for (FOLTextEdit *editor : composite.editors()) {
        // The editors lie directly in the viewport and have no scroll bars of their own: the
        // composite scrolls them as one column. 500 is the wrap width in force when none has been
        // set.
        QCOMPARE(editor->parentWidget(), composite.viewport());
        QCOMPARE(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(editor->lineWrapColumnOrWidth(), 500);
    }
    QVERIFY(statistics.count() >= 1);
}

void tst_MultiTextEdit::sameListKeepsTheEditors()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    composite.setIndexes({project.part});
    const QList<FOLTextEdit *> editors = composite.editors();
    composite.setIndexes({project.part});
    // Compares pointers: the same list must keep the very same editors, and with them their
    // cursors, instead of building equal new ones.
    QCOMPARE(composite.editors(), editors);

    composite.setIndexes({project.gamma});
    QCOMPARE(shownIDs(composite), QStringList{"7"});
    // The editors of the old list go with the next pass of the event loop.
    QPointer<FOLTextEdit> old = editors.first();
    QTRY_VERIFY(!old);
}

void tst_MultiTextEdit::aReasonInPlaceOfATextShowsWhole_data()
{
    QTest::addColumn<int>("width");

    QTest::newRow("wide") << 700;
    QTest::newRow("narrow") << 260;
    // Widths at which a line of the reason wraps one word later or sooner.
    for (int width = 300; width < 700; width += 23)
        QTest::addRow("%d wide", width) << width;
}

// A text whose file could not be read shows why, read-only, in its place:
// its editor is as high as that reason, to its last line, however narrow
// the view, and the next text starts below it.
void tst_MultiTextEdit::aReasonInPlaceOfATextShowsWhole()
{
    QFETCH(int, width);

    CompositeProject project;
    // The main text of item 5, Beta, in the project's document folder.
    const QString locked = docsPathOf(project.path).filePath(documentFileName(5, FOLTextDocument::MainText));
    QVERIFY(QFile::exists(locked));
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    QFile probe(locked);
    // Removing the permissions does not stop a user such as root, for whom the text would load and
    // no reason would appear.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("the test runs with rights that read any file");
    FOLMultiTextEdit composite;
    composite.resize(width, 300);
    composite.setIndexes({project.part});
    composite.show();
    QVERIFY(QTest::qWaitForWindowExposed(&composite));

    const QList<FOLTextEdit *> editors = composite.editors();
    QCOMPARE(editors.size(), 3);
    // With the group included, Part is 0, Alpha 1 and Beta 2.
    FOLTextEdit *beta = editors.at(2);
    QVERIFY2(beta->placeholderText().contains(QDir::toNativeSeparators(locked)),
             qPrintable(beta->placeholderText()));
    const int margin = int(beta->document()->documentMargin());
    // The reason is drawn inside the margin on every side of the viewport.
    const QRect reason = beta->viewport()->fontMetrics().boundingRect(
        QRect(0, 0, beta->viewport()->width() - 2 * margin, 1 << 20), Qt::AlignTop | Qt::TextWordWrap,
        beta->placeholderText());
    // Retried because sizes settle as the window's events are handled; on failure the message
    // gives the actual height and the one needed.
    QTRY_VERIFY2(
        beta->viewport()->height() >= reason.height() + 2 * margin,
        qPrintable(
            QStringLiteral("%1 of %2").arg(beta->viewport()->height()).arg(reason.height() + 2 * margin)));
    QVERIFY(beta->isReadOnly());
    QCOMPARE(editors.at(1)->y() + editors.at(1)->height(), beta->y());
    // The scroll range follows the height given to the reason as well; had it been left out, the
    // end of Beta could not be scrolled into view.
    QCOMPARE(composite.verticalScrollBar()->maximum(),
             qMax(0, editors.at(0)->height() + editors.at(1)->height() + beta->height() -
                         composite.viewport()->height()));
    ::chmod(QFile::encodeName(locked).constData(), 0644);
}

// Recomputes the layout from the documents alone: each editor's expected height comes from its
// document, and the running sum gives the y of the next.
void tst_MultiTextEdit::stacksTheEditorsInOneColumn()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    composite.resize(700, 200);
    composite.setIndexes({project.draft});
    composite.show();

    int y = 0;
    int total = 0;
    for (FOLTextEdit *editor : composite.editors()) {
        const QTextDocument *document = editor->document();
        // The margin is added twice, for top and bottom, and the sum is cut to whole pixels after
        // the addition, so the order of these steps matters for the comparison.
        const int height =
            int(document->documentLayout()->documentSize().height() + 2 * document->documentMargin());
        QCOMPARE(editor->height(), height);
        QCOMPARE(editor->y(), y);
        QCOMPARE(editor->x(), 0);
        y += height;
        total += height;
    }
    // The range is what does not fit: a column of 250 in a viewport of 198 scrolls by 52, and one
    // that fits by 0.
    QCOMPARE(composite.verticalScrollBar()->maximum(), qMax(0, total - composite.viewport()->height()));
    QCOMPARE(composite.verticalScrollBar()->pageStep(), composite.viewport()->height());

    // Scrolling moves the whole column.
    composite.verticalScrollBar()->setValue(10);
    // The view is only 200 high, so the range has room for 10; a shorter column would clamp the
    // value and the editor would not move this far.
    QCOMPARE(composite.editors().first()->y(), -10);
    QCOMPARE(composite.editors().at(1)->y(), composite.editors().first()->height() - 10);

    // A document that grows pushes the ones below it down.
    const int below = composite.editors().at(2)->y();
    // Four line breaks make four more paragraphs in the first document. The third editor is
    // watched, so the shift has to pass through the one between them.
    composite.editors().first()->textCursor().insertText(QStringLiteral("\n\n\n\n"));
    QTRY_VERIFY(composite.editors().at(2)->y() > below);
}

void tst_MultiTextEdit::widensToTheViewport()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    composite.setIndexes({project.part});
    composite.resize(300, 200);
    composite.show();
    // The wrap width holds the text's margins: an editor needs it and its frame.
    const int frame = composite.editors().first()->frameWidth();
    for (FOLTextEdit *editor : composite.editors())
        QCOMPARE(editor->width(), 500 + 2 * frame);
    // The surplus is scrolled sideways: with a frame of 1 and a viewport of 298, 502 - 298 = 204.
    QCOMPARE(composite.horizontalScrollBar()->maximum(), 500 + 2 * frame - composite.viewport()->width());

    composite.resize(900, 200);
    for (FOLTextEdit *editor : composite.editors())
        QTRY_COMPARE(editor->width(), composite.viewport()->width());
    QCOMPARE(composite.horizontalScrollBar()->maximum(), 0);

    // Wrapped to just fit the view, nothing scrolls sideways: neither the
    // column nor a text inside its own editor.
    composite.setLineWrapWidth(composite.viewport()->width() - 2 * frame);
    for (FOLTextEdit *editor : composite.editors()) {
        QCOMPARE(editor->width(), composite.viewport()->width());
        QCOMPARE(editor->horizontalScrollBar()->maximum(), 0);
    }
    QCOMPARE(composite.horizontalScrollBar()->maximum(), 0);

    // Now wider than the view again: the editors grow past the viewport, and still no text scrolls
    // inside its own editor.
    composite.setLineWrapWidth(1000);
    for (FOLTextEdit *editor : composite.editors()) {
        QCOMPARE(editor->lineWrapColumnOrWidth(), 1000);
        QCOMPARE(editor->width(), 1000 + 2 * frame);
        QCOMPARE(editor->horizontalScrollBar()->maximum(), 0);
    }
}

// At 700 pixels no paragraph wraps, so the number of key presses follows from the texts: Part and
// Beta have one line, Alpha two.
void tst_MultiTextEdit::arrowsCrossDocumentEdges()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    composite.resize(700, 400);
    composite.setIndexes({project.part});
    showActive(composite);
    const QList<FOLTextEdit *> editors = composite.editors();
    focus(composite, 0);

    // Down from the last line of one document: the start of the next.
    QTest::keyClick(editors.at(0), Qt::Key_Down);
    QTRY_COMPARE(composite.focusedEditor(), editors.at(1));
    QVERIFY(editors.at(1)->hasFocus());
    QCOMPARE(editors.at(1)->textCursor().position(), 0);
    // The first Down goes to Alpha's second line, the next one crosses into Beta.
    QTest::keyClick(editors.at(1), Qt::Key_Down);
    QTest::keyClick(editors.at(1), Qt::Key_Down);
    QTRY_COMPARE(composite.focusedEditor(), editors.at(2));
    QCOMPARE(editors.at(2)->textCursor().position(), 0);

    // Nothing below the last one.
    QTest::keyClick(editors.at(2), Qt::Key_Down);
    QTest::keyClick(editors.at(2), Qt::Key_Down);
    QCOMPARE(composite.focusedEditor(), editors.at(2));

    // Up from the first line: the end of the one above.
    editors.at(2)->moveCursor(QTextCursor::Start);
    QTest::keyClick(editors.at(2), Qt::Key_Up);
    QTRY_COMPARE(composite.focusedEditor(), editors.at(1));
    // characterCount() includes the separator that ends the last paragraph. Alpha has 35
    // characters and a count of 36, so its last cursor position is 35.
    QCOMPARE(editors.at(1)->textCursor().position(), editors.at(1)->document()->characterCount() - 1);
}

// Alpha ends in a footnote and Beta opens with one: an arrow key that
// crosses into either puts the cursor at the note's edge, where the words
// typed are body text.
void tst_MultiTextEdit::textTypedAfterCrossingIsTheBodys()
{
    CompositeProject project;
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    // The test holds the same documents that the editors show, so it can prepare them beforehand
    // and read the typed text from them afterwards. Each is released at the end.
    FOLTextDocument *alpha = project.model->textDocument(project.alpha);
    FOLTextDocument *beta = project.model->textDocument(project.beta);
    QTextCursor end(alpha);
    end.movePosition(QTextCursor::End);
    // The footnote is the very last text of Alpha, and the next insertion is the very first of
    // Beta, so both crossings land on the edge of a note.
    end.insertText(QStringLiteral(" Ibid."), footnote);
    QTextCursor(beta).insertText(QStringLiteral("Cf. "), footnote);

    FOLMultiTextEdit composite;
    composite.resize(700, 400);
    composite.setIndexes({project.part});
    showActive(composite);
    const QList<FOLTextEdit *> editors = composite.editors();
    // The part's own text, Alpha, Beta.
    focus(composite, 2);
    editors.at(2)->moveCursor(QTextCursor::Start);
    QTest::keyClick(editors.at(2), Qt::Key_Up);
    QTRY_COMPARE(composite.focusedEditor(), editors.at(1));
    // Typed at the end of Alpha, where a cursor would normally take over the format of the
    // character before it, here the footnote's.
    QTest::keyClicks(editors.at(1), QStringLiteral("x"));
    // The cursor is still on Alpha's last line, so Down crosses back to the start of Beta.
    QTest::keyClick(editors.at(1), Qt::Key_Down);
    QTRY_COMPARE(composite.focusedEditor(), editors.at(2));
    QTest::keyClicks(editors.at(2), QStringLiteral("y"));

    QCOMPARE(alpha->toPlainText(), QStringLiteral("Alpha has a cat.\nAnd a second line. Ibid.x"));
    QCOMPARE(beta->toPlainText(), QStringLiteral("yCf. Beta has a dog."));
    // charFormat() describes the character before the cursor, so the cursor is set one past the
    // character asked about.
    const auto isFootnote = [](QTextDocument *document, int position) {
        QTextCursor cursor(document);
        cursor.setPosition(position + 1);
        return cursor.charFormat().boolProperty(FootnoteProperty);
    };
    // The last character, the typed x, is at characterCount() - 2, and the full stop of "Ibid."
    // just before it. In Beta the typed y is at 0 and the note's C at 1.
    QVERIFY(isFootnote(alpha, alpha->characterCount() - 3));
    QVERIFY(!isFootnote(alpha, alpha->characterCount() - 2));
    QVERIFY(!isFootnote(beta, 0));
    QVERIFY(isFootnote(beta, 1));
    project.model->releaseDocument(alpha);
    project.model->releaseDocument(beta);
}

void tst_MultiTextEdit::focusedEditorLeadsTheSelection()
{
    CompositeProject project;
    // The selection works on proxy indexes while the composite is given those of the source model,
    // so the composite has to map between them. The checks below use mapFromSource() for the same
    // reason.
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(project.model.get());
    proxy.setSourceRoot(QPersistentModelIndex(project.draft));
    QItemSelectionModel selection(&proxy);

    FOLMultiTextEdit composite;
    composite.setSelectionModel(&selection);
    composite.setIndexes({project.part});
    showActive(composite);
    QSignalSpy focused(&composite, &FOLMultiTextEdit::focusedItemChanged);

    focus(composite, 1);
    QCOMPARE(focused.count(), 1);
    QCOMPARE(focused.first().first().value<FOLTextEdit *>(), composite.editors().at(1));
    QCOMPARE(selection.currentIndex(), proxy.mapFromSource(project.alpha));
    // Alpha must be the one selected item, not an addition to an earlier selection.
    QCOMPARE(selection.selectedIndexes(), QModelIndexList{proxy.mapFromSource(project.alpha)});

    // The focus coming back to the same editor changes nothing.
    QLineEdit elsewhere;
    elsewhere.setParent(&composite);
    elsewhere.show();
    elsewhere.setFocus();
    QTRY_VERIFY(elsewhere.hasFocus());
    focus(composite, 1);
    // Still 1: the signal reports a change of editor, not each arrival of the focus.
    QCOMPARE(focused.count(), 1);
}

void tst_MultiTextEdit::findGoesOnIntoTheNextDocuments()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    // Just 60 high, so that Gamma's match lies below the visible part and the search has to
    // scroll.
    composite.resize(700, 60);
    composite.setIndexes({project.draft});
    const QList<FOLTextEdit *> editors = composite.editors(); // Part, Alpha, Beta, Gamma

    // Nothing has had the focus: nothing to search.
    composite.find(QStringLiteral("cat"), false, {});
    QVERIFY(!editors.at(1)->textCursor().hasSelection());

    showActive(composite);
    focus(composite, 0);
    // Part has no "cat", so the search passes on to Alpha and finds it at 12.
    composite.find(QStringLiteral("cat"), false, {});
    QCOMPARE(composite.focusedEditor(), editors.at(1));
    QCOMPARE(editors.at(1)->textCursor().selectedText(), QStringLiteral("cat"));
    QVERIFY(editors.at(1)->hasFocus());

    // Alpha has no second match and Beta has none, so both are left behind. Gamma's match happens
    // to stand at 12 as well, which is why the focused editor is compared too.
    composite.find(QStringLiteral("cat"), false, {});
    QCOMPARE(composite.focusedEditor(), editors.at(3));
    QCOMPARE(editors.at(3)->textCursor().selectionStart(), 12);
    // The view scrolled down to the match.
    QVERIFY(composite.verticalScrollBar()->value() > 0);

    // No wrap-around: the search stops in the last document, on its match.
    composite.find(QStringLiteral("cat"), false, {});
    QCOMPARE(composite.focusedEditor(), editors.at(3));
    QCOMPARE(editors.at(3)->textCursor().selectionStart(), 12);

    // Backward, back through the documents to the first match, and on to
    // the first document.
    composite.find(QStringLiteral("cat"), false, QTextDocument::FindBackward);
    QCOMPARE(composite.focusedEditor(), editors.at(1));
    QCOMPARE(editors.at(1)->textCursor().selectionStart(), 12);
    // Nothing precedes Alpha's match, and Part has none. Unlike the forward search, which began
    // its last step in the last document, this one still has a document to move into, so it ends
    // there and Alpha's selection is dropped.
    composite.find(QStringLiteral("cat"), false, QTextDocument::FindBackward);
    QCOMPARE(composite.focusedEditor(), editors.at(0));
    QVERIFY(!editors.at(1)->textCursor().hasSelection());
}

void tst_MultiTextEdit::findInSelectionStaysInTheFocusedDocument()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    composite.resize(700, 400);
    composite.setIndexes({project.part});
    showActive(composite);
    focus(composite, 2); // Beta: no cat
    QTextCursor all = composite.editors().at(2)->textCursor();
    all.select(QTextCursor::Document);
    composite.editors().at(2)->setTextCursor(all);
    // With true the search is bound to the selection. A miss leaves both the focus and the whole
    // selection as they were, so another word can be looked for in the same stretch.
    composite.find(QStringLiteral("cat"), true, {});
    QCOMPARE(composite.focusedEditor(), composite.editors().at(2));
    QCOMPARE(composite.editors().at(2)->textCursor().selectedText(), QStringLiteral("Beta has a dog."));
}

void tst_MultiTextEdit::replaceAll()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    composite.resize(700, 400);
    composite.setIndexes({project.draft});
    showActive(composite);
    focus(composite, 3);

    // In the selection: the focused document only.
    FOLTextEdit *gamma = composite.editors().at(3);
    QTextCursor cursor = gamma->textCursor();
    cursor.setPosition(0);
    // 0 to 15 covers "Gamma has a cat". The "a" before "bird" is outside it.
    cursor.setPosition(15, QTextCursor::KeepAnchor);
    gamma->setTextCursor(cursor);
    composite.replaceAll(QStringLiteral("a"), true, QTextDocument::FindFlags(12), QStringLiteral("one"));
    // The lone "a" is replaced, while those within Gamma, has and cat stay, and so does the one
    // after the selection.
    QCOMPARE(gamma->toPlainText(), QStringLiteral("Gamma has one cat and a bird."));
    // Alpha has lone "a"s of its own, so this shows that the replacement did not leave the focused
    // document.
    QCOMPARE(project.model->plainText(project.alpha), QStringLiteral("Alpha has a cat.\nAnd a second line."));

    // Otherwise: every document.
    composite.replaceAll(QStringLiteral("has"), false, {}, QStringLiteral("holds"));
    QCOMPARE(project.model->plainText(project.alpha),
             QStringLiteral("Alpha holds a cat.\nAnd a second line."));
    QCOMPARE(project.model->plainText(project.beta), QStringLiteral("Beta holds a dog."));
    QCOMPARE(project.model->plainText(project.gamma), QStringLiteral("Gamma holds one cat and a bird."));

    // Replacing the selection acts in the focused document.
    composite.find(QStringLiteral("bird"), false, {});
    composite.replaceSelection(QStringLiteral("fish"));
    QCOMPARE(gamma->toPlainText(), QStringLiteral("Gamma holds one cat and a fish."));
}

void tst_MultiTextEdit::sumsTheCountsAndRelaysLinks()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    QSignalSpy statistics(&composite, &FOLMultiTextEdit::statisticsChanged);
    composite.setIndexes({project.part});
    // "Part one opens." 3 words 15 characters; Alpha 8 words 35; Beta 4 words 15.
    QCOMPARE(composite.wordCount(), 15);
    QCOMPARE(composite.characterCount(), 65);
    QCOMPARE(statistics.last(), (QVariantList{15, 65}));

    composite.editors().at(2)->textCursor().insertText(QStringLiteral("Big "));
    // Read without waiting: the sums are sent during the edit itself. "Big " adds one word and
    // four characters.
    QCOMPARE(statistics.last(), (QVariantList{16, 69}));

    QSignalSpy links(&composite, &FOLMultiTextEdit::internalLinkClicked);
    // The editor's signal is raised by hand, as the relay through the composite is tested here,
    // not the click on a link.
    emit composite.editors().at(1)->internalLinkClicked(project.gamma);
    QCOMPARE(links.count(), 1);
    QCOMPARE(links.first().first().value<QModelIndex>(), project.gamma);
}

using CompositeEdit = std::function<void(FOLMultiTextEdit &, CompositeProject &)>;
// Lets a QVariant carry the function, which a column of test data needs. It has to stand at file
// level, after the alias.
Q_DECLARE_METATYPE(CompositeEdit)

void tst_MultiTextEdit::countsStayExactThroughEdits_data()
{
    QTest::addColumn<CompositeEdit>("edit");
    // Each edit's counts are weighed against every document counted anew.
    QTest::newRow("keys typed into two documents")
        << CompositeEdit([](FOLMultiTextEdit &composite, CompositeProject &) {
               focus(composite, 1);
               composite.editors().at(1)->moveCursor(QTextCursor::End);
               QTest::keyClicks(composite.editors().at(1), QStringLiteral(" The cat sleeps."));
               focus(composite, 3);
               QTest::keyClicks(composite.editors().at(3), QStringLiteral("Now "));
               // Takes the space away again and joins "Now" to "Gamma": the letters stay but a
               // word is lost, so the count has to fall as well as rise.
               QTest::keyClick(composite.editors().at(3), Qt::Key_Backspace);
           });
    QTest::newRow("paragraphs pasted, then a selection across them deleted")
        << CompositeEdit([](FOLMultiTextEdit &composite, CompositeProject &) {
               FOLTextEdit *editor = composite.editors().at(2);
               QTextCursor cursor = editor->textCursor();
               cursor.movePosition(QTextCursor::End);
               cursor.insertText(QStringLiteral("\nOne more.\nAnd two more words."));
               // Moves position and anchor to the end of "Beta", so the selection made next runs
               // across all the pasted paragraphs and just those four letters remain.
               cursor.setPosition(4);
               cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
               cursor.removeSelectedText();
           });
    QTest::newRow("replace all across the documents, then undone in one")
        << CompositeEdit([](FOLMultiTextEdit &composite, CompositeProject &) {
               // The replacement contains the searched word, so each replacement has to continue
               // behind the inserted text.
               composite.replaceAll(QStringLiteral("has"), false, QTextDocument::FindFlags(),
                                    QStringLiteral("has not one"));
               // Undoes Alpha alone; Beta and Gamma keep their two added words, so the sums must
               // mix restored and changed documents.
               composite.editors().at(1)->document()->undo();
           });
    QTest::newRow("a document changed elsewhere (another view of the item)")
        << CompositeEdit([](FOLMultiTextEdit &, CompositeProject &project) {
               // The model hands out the document the composite is showing, so this edit reaches
               // the view without passing through any of its editors.
               FOLTextDocument *beta = project.model->textDocument(project.beta);
               QTextCursor(beta).insertText(QStringLiteral("Elsewhere, "));
               project.model->releaseDocument(beta);
           });
}

// Each key counts its own document again and none of the others; the sums
// are still what counting every document gives.
void tst_MultiTextEdit::countsStayExactThroughEdits()
{
    QFETCH(CompositeEdit, edit);
    CompositeProject project;
    FOLMultiTextEdit composite;
    composite.resize(700, 400);
    composite.setIndexes({project.draft});
    showActive(composite);
    // Created after the list is shown, so the signals of the first count are not taken for those
    // of the edit.
    QSignalSpy statistics(&composite, &FOLMultiTextEdit::statisticsChanged);
    edit(composite, project);
    QVERIFY(!statistics.isEmpty());
    int words = 0;
    int characters = 0;
    for (const FOLTextEdit *editor : composite.editors()) {
        words += FOLWordCount::documentWordCount(editor->document());
        // Leaves out the closing separator of each document, as the composite's own sum does.
        characters += editor->document()->characterCount() - 1;
    }
    QCOMPARE(statistics.last(), (QVariantList{words, characters}));
    QCOMPARE(composite.wordCount(), words);
    QCOMPARE(composite.characterCount(), characters);
}

void tst_MultiTextEdit::editsReachEachItemsOwnDocument()
{
    CompositeProject project;
    {
        FOLMultiTextEdit composite;
        composite.setIndexes({project.part});
        showActive(composite);
        focus(composite, 2);
        composite.editors().at(2)->moveCursor(QTextCursor::End);
        QTest::keyClicks(composite.editors().at(2), QStringLiteral(" It barks."));
        QVERIFY(project.model->isModified());
        QVERIFY(project.model->save(true));
    }
    FOLTextDocument reread;
    // Reads the file through the format, past the model, to see what was really saved. The second
    // read fills the same document anew.
    QVERIFY(project.format.readDocumentFile(project.path, 5, &reread));
    QCOMPARE(reread.toPlainText(), QStringLiteral("Beta has a dog. It barks."));
    // The neighbouring text must be unchanged on disk: saving may not mix up the items.
    QVERIFY(project.format.readDocumentFile(project.path, 4, &reread));
    QCOMPARE(reread.toPlainText(), QStringLiteral("Alpha has a cat.\nAnd a second line."));
}

void tst_MultiTextEdit::clearLeavesNothingToSearch()
{
    CompositeProject project;
    FOLMultiTextEdit composite;
    composite.setIndexes({project.part});
    showActive(composite);
    focus(composite, 1);
    QSignalSpy focused(&composite, &FOLMultiTextEdit::focusedItemChanged);
    composite.clear();
    QVERIFY(composite.editors().isEmpty());
    QVERIFY(!composite.focusedEditor());
    // With no editors left, all three calls must return without effect, and Alpha's "cat" still
    // stands in the model.
    composite.find(QStringLiteral("cat"), false, {});
    composite.replaceAll(QStringLiteral("cat"), false, {}, QStringLiteral("dog"));
    composite.replaceSelection(QStringLiteral("dog"));
    QCOMPARE(project.model->plainText(project.alpha), QStringLiteral("Alpha has a cat.\nAnd a second line."));
    QCOMPARE(composite.verticalScrollBar()->maximum(), 0);

    // The same list shows again after a clear.
    composite.setIndexes({project.part});
    QCOMPARE(composite.editors().size(), 3);
}

void tst_MultiTextEdit::rulerFollowsTheFocusedEditor()
{
    CompositeProject project;
    // Declared before the composite, so the ruler is still there while the composite is destroyed.
    FOLRuler ruler;
    FOLMultiTextEdit composite;
    composite.resize(700, 400);
    composite.setIndexes({project.part});
    composite.setRuler(&ruler);
    QVERIFY(!ruler.textEdit()); // no editor has had the focus
    showActive(composite);
    focus(composite, 1);
    QCOMPARE(ruler.textEdit(), composite.editors().at(1));
    focus(composite, 2);
    QCOMPARE(ruler.textEdit(), composite.editors().at(2));

    // Taking the ruler away must also detach it from the editor, or it would go on measuring a
    // text it no longer belongs to.
    composite.setRuler(nullptr);
    QVERIFY(!ruler.textEdit());
    composite.setRuler(&ruler);
    // A ruler set late gets the focused editor at once, without waiting for the next change of
    // focus.
    QCOMPARE(ruler.textEdit(), composite.editors().at(2));

    // The editors go away with the list, so the ruler must let go of its editor first; a ruler set
    // afterwards finds none to take.
    composite.clear();
    QVERIFY(!ruler.textEdit());
    composite.setRuler(&ruler);
    QVERIFY(!ruler.textEdit());
}

// The runner calls cleanup() after each row of a data-driven case as well, so every row starts
// with the option switched back on.
QTEST_MAIN(tst_MultiTextEdit)
#include "tst_multitextedit.moc"
