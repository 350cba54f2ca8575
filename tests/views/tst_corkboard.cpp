/*
 * Runs the corkboard, its card delegate, its footer and its layout popup through Qt Test. Some
 * tests use a delegate alone: they ask it for rectangles or an editor, or have it paint into an
 * image and read the pixels. Others send keys and clicks to a whole board and then look at the
 * model, the selection and the signals. Items go by ID: at() gives the index in the project model,
 * row() the one in the proxy that views and delegates take. Options live in an application store,
 * reset before each test, and in a project store; both announce writes later, so waitForSettings()
 * stands between a write and a check on its announcement.
 */
#include "cardviews.h"
#include "folapplicationoptions.h"
#include "folcorkboard.h"
#include "folcorkboardbubblepopup.h"
#include "folcorkboardview.h"
#include "folcorkdelegate.h"
#include "folopeneditor.h"
#include "foloptions.h"
#include "foloutlinedelegate.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectsettings.h"
#include "folstatusbar.h"
#include "foltextdocument.h"
#include "viewstesthelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <limits>

#include <sys/stat.h>

namespace {

// As a person double-clicks: a click, then the second press.
void doubleClick(QWidget *widget, const QPoint &point)
{
    // The point is in the widget's own coordinates, and the rectangles of the cards are the
    // viewport's, so callers pass the viewport and not the view.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

// Pure red at half opacity over white gives about 255, 128, 128, the middle of these ranges. The
// white card (green 255), solid red (green 0) and dark text (low red) all fall outside, so only
// the blend counts.
bool isStampPink(QRgb pixel)
{
    // The red stamp at half opacity over a white card.
    return qRed(pixel) > 220 && qGreen(pixel) > 90 && qGreen(pixel) < 170 && qBlue(pixel) > 90 &&
           qBlue(pixel) < 170;
}

// Counts the stamp's pixels in the area. The edges are included because right() and bottom() of a
// QRect lie inside it, and the area must lie within the image. Callers compare with a threshold
// instead of zero, so a few blended edge pixels do not pass for a stamp.
int stampPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += isStampPink(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// Writes made between two calls may be announced together: settingsSignals() sets two options and
// expects one designChanged(). The passes handle events that are already due and wait for nothing,
// so a timer set for later is not covered.
void waitForSettings()
{
    // Stores announce their writes after the current pass of the event loop.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Where a writer meets the synopsis of item 13: the binder's row, the
// outliner's title and synopsis cells, the card the corkboard shows, and
// the editors that open on a synopsis (the card's, the inspector's single
// card's, the outliner's cell's).
const char *const SynopsisPlaces[] = {"binder",      "outliner title",        "outliner synopsis",   "card",
                                      "card opened", "inspector card opened", "outliner cell opened"};

// The tip over item 13's synopsis there; for an editor, the editor's own,
// with whether it takes typing and what it says in place of the synopsis.
struct SynopsisTip
{
    // The tip as one string with its own line breaks; the tests split it to measure each line.
    QString tip;
    // Stays false where no editor was asked for and also where the delegate made something other
    // than a QPlainTextEdit. The tests require it for the places ending in "opened", so a title
    // editor there is a failure and not an empty tip.
    bool editor = false;
    bool readOnly = false;
    QString placeholder;
};

// Takes the tip from the role that each view reads, or from a real editor made without a view. The
// place must be one of SynopsisPlaces: the last branch takes any other name, and treats one it
// does not know as the opened corkboard card.
SynopsisTip synopsisTipIn(const QString &where, const CardViewsProject &project)
{
    FOLProjectModel *model = project.model();
    SynopsisTip shown;
    if (where == QLatin1String("binder")) {
        // The binder is asked through the project model itself, the outliner and the cards through
        // the proxy, so a tip lost between the two models shows as a difference between places.
        shown.tip = model->data(project.at(13), Qt::ToolTipRole).toString();
    } else if (where == QLatin1String("outliner title")) {
        shown.tip = project.row(13, FOLProjectProxyModel::TitleColumn).data(Qt::ToolTipRole).toString();
    } else if (where == QLatin1String("outliner synopsis")) {
        shown.tip = project.row(13, FOLProjectProxyModel::SynopsisColumn).data(Qt::ToolTipRole).toString();
    } else if (where == QLatin1String("card")) {
        shown.tip = project.row(13).data(Qt::ToolTipRole).toString();
    } else {
        QStyleOptionViewItem option;
        option.rect = QRect(10, 10, 260, 180);
        // Declared before the editor, so it is destroyed after it. The other way round, the parent
        // would delete its child and the unique_ptr would delete it a second time.
        QWidget parent;
        std::unique_ptr<QWidget> editor;
        if (where == QLatin1String("outliner cell opened")) {
            FOLOutlineDelegate delegate;
            editor.reset(delegate.createEditor(&parent, option,
                                               project.row(13, FOLProjectProxyModel::SynopsisColumn)));
        } else {
            FOLCorkDelegate delegate;
            delegate.setProjectModel(model);
            delegate.setSingleCardMode(where == QLatin1String("inspector card opened"));
            // Asks for the synopsis instead of the title. The cast below finds only a
            // QPlainTextEdit, and a title opens in a QLineEdit.
            delegate.setEditSynopsis(true);
            editor.reset(delegate.createEditor(&parent, option, project.row(13)));
        }
        // The delegate is gone by now, having lived only in its own block. Just the editor's own
        // properties are read here, and they are copied out before the editor goes too.
        if (const auto *text = qobject_cast<QPlainTextEdit *>(editor.get())) {
            shown.editor = true;
            shown.tip = text->toolTip();
            shown.readOnly = text->isReadOnly();
            shown.placeholder = text->placeholderText();
        }
    }
    return shown;
}

} // namespace

// Qt Test calls the slot with the _data ending first and then runs the test once for each row,
// with init() before each run. The _data slots therefore run before the options are reset for
// their first row and should build plain values that depend on no option.
class tst_Corkboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void anOpenSynopsisFollowsAnotherProgramsSave_data();
    void anOpenSynopsisFollowsAnotherProgramsSave();
    void cardSize_data();
    void cardSize();
    void newProjectUsesTheDefaults();
    void spacingFromTheProject_data();
    void spacingFromTheProject();
    void settingsSignals();
    void elementRects();
    void paintsTheCardParts_data();
    void paintsTheCardParts();
    void paintsPictureAndCorners();
    void synopsisKeepsItsLines_data();
    void synopsisKeepsItsLines();
    void synopsisReadInPartKeepsItsMark_data();
    void synopsisReadInPartKeepsItsMark();
    void cutSynopsisTipIsAFewLines_data();
    void cutSynopsisTipIsAFewLines();
    void unreadableSynopsisTipIsAFewLines_data();
    void unreadableSynopsisTipIsAFewLines();
    void pins();
    void labelIndicators_data();
    void labelIndicators();
    void background();
    void editorsOpenWhereTheWriterClicks();
    void tabWalksTheCards();
    void returnInTheSynopsisEditor_data();
    void returnInTheSynopsisEditor();
    void unchangedEditsLeaveTheItemAlone();
    void escapeCancelsTheEdit_data();
    void escapeCancelsTheEdit();
    void returnKeyAsksForANewItem_data();
    void returnKeyAsksForANewItem();
    void slotsActOnlyOnShownCards();
    void openInOtherEditor();
    void footer();
    void popupWritesOnlyWhatIsMoved();
    void popupControls_data();
    void popupControls();
    void popupCardSizeCurve();
    void drops_data();
    void drops();
};

void tst_Corkboard::anOpenSynopsisFollowsAnotherProgramsSave_data()
{
    QTest::addColumn<bool>("outliner"); // the synopsis edited in the outliner, else on a card
    QTest::addColumn<bool>("typed");    // the writer typed in it
    for (const bool outliner : {false, true}) {
        for (const bool typed : {false, true})
            QTest::addRow("%s, %s", outliner ? "outliner" : "card", typed ? "typed in" : "not typed in")
                << outliner << typed;
    }
}

// A synopsis editor is open over Scene B, its cursor after the first word,
// while another program with the project open changes the synopsis and
// saves. As the window comes back, one the writer typed nothing in shows
// the other's synopsis, the cursor where it was, and closes without
// putting its old words back; one typed in keeps the writer's words, which
// are the item's from then on.
void tst_Corkboard::anOpenSynopsisFollowsAnotherProgramsSave()
{
    QFETCH(bool, outliner);
    QFETCH(bool, typed);
    Board board;
    Outline outline;
    // Board and Outline each bring a project of their own. This picks the one the row is about,
    // and the other stays idle; all that follows must go through this reference.
    CardViewsProject &project = outliner ? outline.project : board.project;
    FOLProjectModel *model = project.model();
    // The second program reads the project from the disk, so everything has to be written before
    // it opens it. The save also makes isModified() start as false, on which the last check
    // relies.
    QVERIFY(model->save(true));
    QWidget *window = outliner ? static_cast<QWidget *>(&outline.outline) : &board.corkboard;
    // The model can only ask for open edits by this signal, and here the test answers it for the
    // window. The row with typing expects the writer's words in the model while the editor is
    // still open. The window is the context object, so the connection ends with it.
    QObject::connect(model, &FOLProjectModel::openEditsCommitRequested, window,
                     [window] { FOLOpenEditor::commitAll(window); });
    QPlainTextEdit *editor = nullptr;
    if (outliner) {
        QVERIFY(outline.showWithFocus());
        // Column 2 is the synopsis. The view is told to edit directly, so the test does not depend
        // on which key or click opens a cell.
        outline.tree()->setCurrentIndex(project.row(12, 2));
        outline.tree()->edit(project.row(12, 2));
        editor = qobject_cast<QPlainTextEdit *>(outline.editor(12, 2));
    } else {
        QVERIFY(board.showWithFocus());
        board.view()->setCurrentIndex(project.row(12));
        QTest::keyClick(board.view(), Qt::Key_F2);
        editor = qobject_cast<QPlainTextEdit *>(board.editor(12));
    }
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Anna finds the letter."));
    const int position = 5;
    {
        // An editor on a synopsis opens with all its text selected, and typing would replace it.
        // Setting the position drops the selection: 5 is just after "Anna ", so the typed row
        // gives "Anna never finds the letter."
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(position);
        editor->setTextCursor(cursor);
    }
    if (typed)
        QTest::keyClicks(editor, QStringLiteral("never "));
    // Read back from the editor instead of spelled out. In the row without typing it is still the
    // old synopsis, and is not used there.
    const QString ours = editor->toPlainText();

    // Shares "Anna " with the old text and is longer, so position 5 means the same place in both
    // and the cursor can be expected to stay.
    const QString theirs = QStringLiteral("Anna burns the letter at dawn, unread.");
    {
        // The other program is a second model on the same folder. The block ends its life before
        // the first model looks at the disk again.
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(
            QDir(project.folder()).filePath(QStringLiteral("Novel.folia")), QString(), nullptr));
        QVERIFY(other);
        other->setSynopsis(other->indexForIdentity(12), theirs);
        QVERIFY(other->save(true));
    }
    // Called directly, in place of the window being activated, so the test does not depend on a
    // window manager.
    model->showDocumentsSavedElsewhere();
    if (typed) {
        QCOMPARE(editor->toPlainText(), ours);
        QCOMPARE(model->synopsisText(project.at(12)), ours);
        QVERIFY(model->isModified());
    } else {
        // Taking over the other program's words is not an edit of this one: the editor and the
        // model both change, yet the project stays unmodified and has nothing of its own to save.
        QCOMPARE(editor->toPlainText(), theirs);
        QCOMPARE(editor->textCursor().position(), position);
        QCOMPARE(model->synopsisText(project.at(12)), theirs);
        QVERIFY(!model->isModified());
    }
    // The edit ends.
    (outliner ? static_cast<QWidget *>(outline.tree()) : board.view())->setFocus();
    // A view lets go of a closed editor through the event loop, so its disappearance is waited for
    // and not checked at once.
    QTRY_VERIFY(!(outliner ? outline.editor(12, 2) : board.editor(12)));
    // Closing an editor hands its text to the model. In the row without typing this is the moment
    // when the old synopsis could overwrite the one just taken over, so both the text and the
    // modified state are checked again.
    QCOMPARE(model->synopsisText(project.at(12)), typed ? ours : theirs);
    QCOMPARE(model->isModified(), typed);
}

void tst_Corkboard::init()
{
    FOLOptions *options = applicationOptions();
    options->reset();
    // Several tests check isModified(), and a save between the edit and the check would clear it;
    // hence the long interval.
    options->setInt(FOLSettings::SaveInterval, 3600);
    options->setBool(FOLSettings::RenameUntitledOnSave, false);
    // The reset and the two writes are announced later as well. Letting that happen here keeps it
    // out of the signal counts of the test that follows.
    waitForSettings();
}

void tst_Corkboard::cardSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");

    const int minimum = FOLCorkDelegate::minimumCardWidth();
    // The height follows from the width without the 10-pixel margin on each side: (220 - 20) * 3 /
    // 5 + 20 = 140. Ratio 9 gives 200 * 9 / 5 + 20 = 380 and ratio 1 gives 60. The division is
    // between integers, so fractions are dropped.
    QTest::newRow("default") << 220 << 3 << 220 << 140;
    QTest::newRow("tall card") << 220 << 9 << 220 << 380;
    QTest::newRow("ratio 0 is 1") << 220 << 0 << 220 << 60;
    QTest::newRow("ratio 12 is 9") << 220 << 12 << 220 << 380;
    // A width of 10 would be narrower than the margins alone and give a negative content width;
    // the minimum is used for both the width and the height.
    QTest::newRow("too narrow") << 10 << 3 << minimum << (minimum - 20) * 3 / 5 + 20;
    // A settings file can hold any number; each card is painted into an image
    // of its size, so a card is never wider than the popup's widest.
    const int maximum = 10 * minimum;
    QTest::newRow("the popup's widest") << maximum << 9 << maximum << (maximum - 20) * 9 / 5 + 20;
    QTest::newRow("too wide") << 30000 << 3 << maximum << (maximum - 20) * 3 / 5 + 20;
    // The width has to be bounded before the height is worked out: the largest int times 9 would
    // overflow.
    QTest::newRow("the largest number")
        << std::numeric_limits<int>::max() << 9 << maximum << (maximum - 20) * 9 / 5 + 20;
}

void tst_Corkboard::cardSize()
{
    QFETCH(int, width);
    QFETCH(int, ratio);
    QFETCH(int, expectedWidth);
    QFETCH(int, expectedHeight);

    CardViewsProject project;
    FOLCorkDelegate delegate;
    delegate.setProjectModel(project.model());
    // Created after the project model is set, so only the two setters below are counted and
    // nothing that reading the stored options may announce.
    QSignalSpy sizes(&delegate, &FOLCorkDelegate::sizeChanged);
    delegate.setRatio(ratio);
    delegate.setCardWidth(width);
    QCOMPARE(delegate.ratio(), qBound(1, ratio, 9));
    // The option is empty on purpose: the size comes from the delegate's own width and ratio,
    // whatever rectangle or font the view would pass.
    QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), project.row(12)),
             QSize(expectedWidth, expectedHeight));
    // The width asked for is what is kept, even beyond the bounds.
    QCOMPARE(project.model()->projectSettings()->intValue(FOLSettings::CardSize), width);
    // One announcement from each setter, also in the default row, where ratio 3 and width 220 are
    // what a new project has already. Neither setter may stay silent because its value is
    // unchanged.
    QCOMPARE(sizes.count(), 2);
}

void tst_Corkboard::newProjectUsesTheDefaults()
{
    Board board;
    QCOMPARE(board.delegate()->sizeHint(QStyleOptionViewItem(), board.project.row(12)), QSize(220, 140));
    QCOMPARE(board.view()->spacing(), 0);
    // The cards are 10, 12 and 13. Items 11 and 14 lie inside 10 and are no cards of this group.
    QCOMPARE(board.project.proxy()->rowCount(), 3);
    // Before a project the view keeps 5 pixels and nothing is stored.
    FOLCorkboard bare;
    QCOMPARE(bare.view()->spacing(), 5);
    QVERIFY(bare.view()->hasFocus() == bare.hasFocus());
    // Focus given to the corkboard goes to its view, so callers can focus the whole widget and the
    // keys still reach the cards.
    QCOMPARE(bare.focusProxy(), bare.view());
}

void tst_Corkboard::spacingFromTheProject_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");

    QTest::newRow("none") << 0 << 0;
    QTest::newRow("chosen in the popup") << 15 << 15;
    QTest::newRow("the popup's widest") << FOLCorkboard::MaximumSpacing << FOLCorkboard::MaximumSpacing;
    // A damaged or hand-edited settings file: cards a screen apart, or on top
    // of one another, would all lie out of sight.
    QTest::newRow("below nothing") << -100 << 0;
    QTest::newRow("far too wide") << 2000000000 << FOLCorkboard::MaximumSpacing;
}

void tst_Corkboard::spacingFromTheProject()
{
    QFETCH(int, stored);
    QFETCH(int, shown);

    CardViewsProject project;
    // Stored before the corkboard gets its project model, so this tests the reading of a value
    // that is already there and not the following of a change.
    project.model()->projectSettings()->setInt(FOLSettings::CardSpacing, stored);
    FOLCorkboard corkboard;
    corkboard.setModel(project.proxy());
    corkboard.setProjectModel(project.model());
    QCOMPARE(corkboard.view()->spacing(), shown);
    // The cards lie on the board.
    corkboard.resize(800, 600);
    corkboard.show();
    // A view lays out its items for the size it has when shown; before that, visualRect() could
    // give an empty rectangle and the check below would say nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&corkboard));
    const QRect first = corkboard.view()->visualRect(project.proxy()->index(0, 0));
    // The spacing must not push even the first card out of the visible area, whatever number was
    // stored.
    QVERIFY(corkboard.view()->viewport()->rect().intersects(first));
}

void tst_Corkboard::settingsSignals()
{
    CardViewsProject project;
    FOLCorkDelegate delegate;
    delegate.setProjectModel(project.model());
    QSignalSpy sizes(&delegate, &FOLCorkDelegate::sizeChanged);
    QSignalSpy designs(&delegate, &FOLCorkDelegate::designChanged);
    delegate.setSmallFonts(true);
    // The second call changes nothing and must stay silent: small fonts are announced only on a
    // real change.
    delegate.setSmallFonts(true);
    QCOMPARE(sizes.count(), 1);
    QCOMPARE(delegate.titleFont().family(), QStringLiteral("Helvetica"));

    // The project's card options are followed; other groups of the same
    // store do not relay the cards.
    project.model()->projectSettings()->setIntList(FOLSettings::FirstOutlinerExpandedItems, {10});
    waitForSettings();
    // The outliner's expanded items are kept in the same project store but in another group.
    // Relaying the cards for them would make each opened folder in the outliner cost a new layout
    // here.
    QCOMPARE(designs.count(), 0);
    project.model()->projectSettings()->setBool(FOLSettings::ShowStatusStamp, false);
    project.model()->projectSettings()->setInt(FOLSettings::CardRatio, 5);
    waitForSettings();
    // The status stamp and the ratio were both written before the event loop ran, so they arrive
    // as one change.
    QCOMPARE(designs.count(), 1);
    // With ratio 5 the content is square: (220 - 20) * 5 / 5 + 20 = 220, as high as wide.
    QCOMPARE(delegate.ratio(), 5);
    // A ratio set elsewhere (the other pane's corkboard) changes these cards too.
    QCOMPARE(delegate.cardHeight(), (delegate.cardWidth() - 20) * 5 / 5 + 20);

    // The application preferences too.
    applicationOptions()->setColor(FOLSettings::BorderColor, Qt::darkGreen);
    waitForSettings();
    QCOMPARE(designs.count(), 2);

    // A second project model is refused.
    CardViewsProject other;
    // The delegate belongs to its first project for life. The second call must leave the model in
    // place, since the options and the cards have to come from the same project.
    delegate.setProjectModel(other.model());
    QCOMPARE(delegate.projectModel(), project.model());
}

void tst_Corkboard::elementRects()
{
    CardViewsProject project;
    FOLCorkDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(100, 50, 220, 140);
    // The title's height is two lines of the option's metrics, so the option must carry the
    // title's font here as it does when the card is painted. Another font would shift the title
    // and everything below it.
    option.fontMetrics = QFontMetrics(delegate.titleFont());
    const int icon = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int line = option.fontMetrics.height();

    const QModelIndex labelled = project.row(12);
    const QModelIndex plain = project.row(13);
    QCOMPARE(delegate.elementRect(FOLCorkDelegate::Card, option, plain), option.rect);
    const QRect content = delegate.elementRect(FOLCorkDelegate::Content, option, plain);
    // The card is 220 by 140 at (100, 50); 10 pixels come off each side. The content's right() is
    // 309 and its bottom() 179, and the numbers below are counted from these.
    QCOMPARE(content, QRect(110, 60, 200, 120));
    const QRect title = delegate.elementRect(FOLCorkDelegate::Title, option, plain);
    QCOMPARE(title, QRect(QPoint(110 + icon + 9, 60), QPoint(content.right() - 5, 60 + 2 * line - 1)));
    QVERIFY(delegate.elementRect(FOLCorkDelegate::LabelMark, option, plain).isNull());
    const QRect synopsis = delegate.elementRect(FOLCorkDelegate::Synopsis, option, plain);
    // Five pixels inside the content at the left, right and bottom: 110 + 5 = 115, 309 - 5 = 304
    // and 179 - 5 = 174. At the top it starts five rows after the title's last one.
    QCOMPARE(synopsis, QRect(QPoint(115, title.bottom() + 5), QPoint(304, 174)));
    const QRect iconRect = delegate.elementRect(FOLCorkDelegate::Icon, option, plain);
    QCOMPARE(iconRect.size(), QSize(icon, icon));
    QCOMPARE(iconRect.left(), 115);
    // The icon is centred on the title's height. One pixel of play allows for the rounding when an
    // odd and an even height are centred on each other.
    QVERIFY(qAbs(iconRect.center().y() - (60 + title.bottom()) / 2) <= 1);

    // A labelled card gives 21 pixels of its title to the corner mark.
    const QRect labelTitle = delegate.elementRect(FOLCorkDelegate::Title, option, labelled);
    // From 304 the title goes back to 284, while the mark covers 289 to 309, so four free columns
    // remain between the text and the mark.
    QCOMPARE(labelTitle.right(), title.right() - 20);
    QCOMPARE(delegate.elementRect(FOLCorkDelegate::LabelMark, option, labelled),
             QRect(QPoint(content.right() - 20, 60), QPoint(content.right(), title.bottom())));

    // With pins, or on the synopsis pane's single card, the mark goes.
    applicationOptions()->setLabelIndicator(FOLOptions::Pin);
    // Read at once in place of waiting for the store's announcement, since no event loop runs
    // between these checks.
    delegate.readSettings();
    QVERIFY(delegate.elementRect(FOLCorkDelegate::LabelMark, option, labelled).isNull());
    QCOMPARE(delegate.elementRect(FOLCorkDelegate::Title, option, labelled), title);
    delegate.setSingleCardMode(true);
    // The single card has no margin for a shadow or a frame: the content is the whole rectangle,
    // and the synopsis starts at its left edge without the five-pixel inset.
    QCOMPARE(delegate.elementRect(FOLCorkDelegate::Content, option, plain), option.rect);
    QCOMPARE(delegate.elementRect(FOLCorkDelegate::Synopsis, option, plain).left(), 100);
}

void tst_Corkboard::paintsTheCardParts_data()
{
    QTest::addColumn<int>("ID");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("stamp");
    QTest::addColumn<bool>("labelMark");
    QTest::addColumn<bool>("stacked");

    QTest::newRow("status and label") << 12 << false << false << true << true << false;
    QTest::newRow("selected, no edit") << 12 << true << false << true << true << false;
    // The stamp goes only while an editor is open. The selected row above it has the same
    // selection and keeps its stamp, which shows that selecting alone does not hide it.
    QTest::newRow("selected while editing") << 12 << true << true << false << true << false;
    QTest::newRow("no status, no label") << 13 << false << false << false << false << false;
    QTest::newRow("folder shows stacked cards") << 10 << false << false << false << false << true;
    // The selection's frame takes the margin in which the stacked cards would show, so the same
    // folder has no stack here.
    QTest::newRow("selected folder, no stack") << 10 << true << false << false << false << false;
}

void tst_Corkboard::paintsTheCardParts()
{
    QFETCH(int, ID);
    QFETCH(bool, selected);
    QFETCH(bool, editing);
    QFETCH(bool, stamp);
    QFETCH(bool, labelMark);
    QFETCH(bool, stacked);

    CardViewsProject project;
    FOLCorkDelegate delegate;
    delegate.setProjectModel(project.model());
    delegate.setCardWidth(220);
    QWidget parent;
    std::unique_ptr<QWidget> editor;
    // The editor is never shown or typed in. It is made only so that the delegate knows of an open
    // edit while it paints, and it must stay alive until the painting is done.
    if (editing)
        editor.reset(delegate.createEditor(&parent, QStyleOptionViewItem(), project.row(ID)));

    // Larger than the card, to leave room below it, and filled with a pure green that no part of
    // the card uses, so what was painted over can be told from the ground.
    QImage image(300, 220, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 255, 0));
    QStyleOptionViewItem option;
    option.rect = QRect(20, 20, 220, 140);
    option.palette = QApplication::palette();
    // The Active state makes the delegate take the highlight colour of the active group, the one
    // the last check compares with.
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    option.fontMetrics = QFontMetrics(delegate.titleFont());
    {
        // The block ends the painter before any pixel is read from the image.
        QPainter painter(&image);
        delegate.paint(&painter, option, project.row(ID));
    }
    const QRect content = delegate.elementRect(FOLCorkDelegate::Content, option, project.row(ID));

    // The whole content is searched, since the stamp lies across the card and not in a fixed spot.
    // Two hundred pixels is far more than stray blending gives.
    QCOMPARE(stampPixels(image, content) > 200, stamp);
    // A small square within the corner mark. The content spans x 30 to 229 and starts at y 30, so
    // the pixel read is (213, 38), clear of the card's border.
    const QRect mark = QRect(QPoint(content.right() - 18, content.top() + 6),
                             QPoint(content.right() - 14, content.top() + 10));
    const QColor markColor = image.pixelColor(mark.center());
    QCOMPARE(markColor.red() > 150 && markColor.green() < 60, labelMark);

    // Below the card: the stacked cards' edge, or the shadow over the green.
    const QColor under = image.pixelColor(content.center().x(), content.bottom() + 5);
    // Five rows below the content something must have been painted in either case: a shadow brings
    // the green under 200, and the edge of a stacked card brings in red.
    QCOMPARE(under.green() < 200 || under.red() > 100, true);
    // A dark shadow over pure green adds no red and no blue, so having both tells the stacked
    // cards from the shadow.
    QCOMPARE(under.red() > 100 && under.blue() > 100, stacked);

    // A selected card is framed in the highlight colour (beyond the shadow).
    const QColor frame = image.pixelColor(content.center().x(), content.top() - 7);
    // The pixel lies at y 30 - 7 = 23, in the margin between the card's edge at 20 and its
    // content. The colours must be equal, without tolerance, so nothing may be blended over the
    // frame there.
    QCOMPARE(frame == QApplication::palette().color(QPalette::Active, QPalette::Highlight), selected);
}

void tst_Corkboard::synopsisKeepsItsLines_data()
{
    QTest::addColumn<bool>("singleCard");
    QTest::addColumn<QString>("synopsis");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("emptyLines");

    // Each line starts with a capital and has no letter below the baseline. In the painted image
    // its rows then form one unbroken band, even past the gap under the dot of an i, and
    // neighbouring lines stay apart.
    const struct
    {
        const char *name;
        QString synopsis;
        int lines;
        int emptyLines;
    } texts[] = {
        {"line feeds", QStringLiteral("One.\nTwo.\nSix."), 3, 0},
        {"carriage returns and line feeds", QStringLiteral("One.\r\nTwo.\r\nSix."), 3, 0},
        {"carriage returns", QStringLiteral("One.\rTwo."), 2, 0},
        {"paragraph separators", QStringLiteral("One.") + QChar(QChar::ParagraphSeparator) + "Two.", 2, 0},
        {"line separators", QStringLiteral("One.") + QChar(QChar::LineSeparator) + "Two.", 2, 0},
        {"an empty line between", QStringLiteral("One.\n\nTwo."), 2, 1},
        {"one line", QStringLiteral("One. Two."), 1, 0},
    };
    for (const bool singleCard : {false, true}) {
        for (const auto &text : texts) {
            QTest::addRow("%s, %s", singleCard ? "inspector card" : "corkboard card", text.name)
                << singleCard << text.synopsis << text.lines << text.emptyLines;
        }
    }
}

void tst_Corkboard::synopsisKeepsItsLines()
{
    QFETCH(bool, singleCard);
    QFETCH(QString, synopsis);
    QFETCH(int, lines);
    QFETCH(int, emptyLines);

    CardViewsProject project;
    project.model()->setSynopsis(project.at(13), synopsis);
    FOLCorkDelegate delegate;
    delegate.setProjectModel(project.model());
    delegate.setSingleCardMode(singleCard);
    delegate.setCardWidth(260);

    QImage image(300, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    // The rectangle is higher than the delegate's own size for this width, (260 - 20) * 3 / 5 + 20
    // = 164, to give each line its room.
    option.rect = QRect(10, 10, 260, 220);
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.fontMetrics = QFontMetrics(delegate.titleFont());
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, project.row(13));
    }

    // The rows with dark (text) pixels in the synopsis, in bands: one band
    // for each line of words; the ruled lines under them are light.
    const QRect area = delegate.elementRect(FOLCorkDelegate::Synopsis, option, project.row(13));
    QList<int> bandTops;
    bool inBand = false;
    // Goes down row by row and notes where a dark row follows a light one. A row is dark as soon
    // as one pixel is, so the length of a line does not matter.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool dark = false;
        for (int x = area.left(); x <= area.right() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 110;
        if (dark && !inBand)
            bandTops << y;
        inBand = dark;
    }
    QCOMPARE(bandTops.size(), lines);
    // An empty line leaves the room of a line between its neighbours.
    const qreal spacing = QFontMetricsF(delegate.synopsisFont()).lineSpacing();
    // The distance between two band tops, in line heights, should be 1, or 2 with an empty line
    // between. Half a line of tolerance absorbs rounding and differing letter heights without
    // confusing the two. With a single line the loop does nothing.
    for (int i = 1; i < bandTops.size(); ++i) {
        const qreal steps = (bandTops.at(i) - bandTops.at(i - 1)) / spacing;
        QVERIFY2(qAbs(steps - (1 + emptyLines)) < 0.5, qPrintable(QString::number(steps)));
    }
}

void tst_Corkboard::synopsisReadInPartKeepsItsMark_data()
{
    QTest::addColumn<bool>("singleCard");
    QTest::addColumn<bool>("kept");
    QTest::newRow("corkboard card") << false << true;
    QTest::newRow("corkboard card, file not kept") << false << false;
    // The inspector's pane marks it over the card.
    QTest::newRow("inspector card") << true << true;
}

// A synopsis read only in part, long enough to fill its card, keeps the
// card's last line for its mark, in the grey of a note: what was read never
// crowds it out, and no word of it is painted there. The card is otherwise
// painted as for a synopsis read whole; the inspector's card, marked in its
// pane, is painted just so.
void tst_Corkboard::synopsisReadInPartKeepsItsMark()
{
    QFETCH(bool, singleCard);
    QFETCH(bool, kept);

    CardViewsProject project;
    QString synopsis;
    // Forty times 17 characters, 680 in all, to fill the synopsis area down to its last line; a
    // shorter text would leave that line free for the mark anyway and prove nothing.
    for (int i = 0; i < 40; ++i)
        synopsis += QStringLiteral("Alpha beta gamma ");
    project.model()->setSynopsis(project.at(13), synopsis.trimmed());
    FOLCorkDelegate delegate;
    delegate.setProjectModel(project.model());
    delegate.setSingleCardMode(singleCard);
    delegate.setCardWidth(260);
    QStyleOptionViewItem option;
    option.rect = QRect(10, 10, 260, 180);
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.fontMetrics = QFontMetrics(delegate.titleFont());
    const auto paint = [&] {
        QImage image(300, 220, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, project.row(13));
        return image;
    };
    // Painted before the document is marked. It is the picture that the marked card is compared
    // with, so everything else has to stay the same between the two.
    const QImage whole = paint();

    const QString fileName = QStringLiteral("/p/Novel.folia/Files/Docs/13_synopsis.txt");
    // The record hangs on the synopsis document and holds the file, the copy kept of it (empty if
    // none could be made) and the reason. Nothing has to exist at that path: only the text of the
    // record is used here.
    FOLProjectFolderFormat::setPartialRead(project.model()->itemForIndex(project.at(13))->synopsisDocument,
                                           {fileName,
                                            kept ? fileName + QStringLiteral(".damaged") : QString(),
                                            QStringLiteral("the file is not as the project last saved it.")});
    const QImage marked = paint();
    // Opened, it takes typing as any synopsis does, and its tip tells what
    // was read and of which file.
    QWidget parent;
    delegate.setEditSynopsis(true);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, project.row(13)));
    auto *text = qobject_cast<QPlainTextEdit *>(editor.get());
    QVERIFY(text);
    // A synopsis read in part can still be edited. This is the difference from one marked
    // unreadable, whose editors are read-only.
    QVERIFY(!text->isReadOnly());
    QVERIFY2(text->toolTip().contains(QLatin1String("could not be read whole")) &&
                 text->toolTip().contains(QFileInfo(fileName).fileName()),
             qPrintable(text->toolTip()));
    editor.reset();
    if (singleCard) {
        // Compared pixel for pixel: the single card must not show the mark a second time under the
        // one its pane gives.
        QCOMPARE(marked, whole);
        return;
    }

    const QRect area = delegate.elementRect(FOLCorkDelegate::Synopsis, option, project.row(13));
    const int line = QFontMetrics(delegate.synopsisFont()).lineSpacing();
    // bottom() is itself the last row, hence the + 1. The area ends at row 174 here, so with a
    // line height of 15 this covers rows 160 to 174.
    const QRect last(area.left(), area.bottom() + 1 - line, area.width(), line);
    // Counts either neutral mid-grey pixels, the channels between 100 and 200 and close together,
    // or nearly black ones. The smoothed edges of black letters can be grey as well, so the grey
    // count alone would not prove the mark; the caller also asks for no black at all.
    const auto count = [](const QImage &image, const QRect &rect, bool grey) {
        int pixels = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int low = qMin(c.red(), qMin(c.green(), c.blue()));
                const int high = qMax(c.red(), qMax(c.green(), c.blue()));
                if (grey ? low >= 100 && high <= 200 && high - low < 16 : high < 60)
                    ++pixels;
            }
        }
        return pixels;
    };
    // The last line: the mark in grey, and no black word.
    QVERIFY2(count(marked, last, true) > 60, qPrintable(QString::number(count(marked, last, true))));
    QCOMPARE(count(marked, last, false), 0);
    // What was read fills the lines above it, in black as before.
    const QRect above(area.left(), area.top(), area.width(), last.top() - area.top());
    QVERIFY(count(marked, above, false) > 100);
    // The line just above the mark is left out, because the text now ends there and may be broken
    // or cut differently. All the lines before it must be the same, pixel for pixel.
    QCOMPARE(marked.copy(above.adjusted(0, 0, 0, -line)), whole.copy(above.adjusted(0, 0, 0, -line)));
}

void tst_Corkboard::cutSynopsisTipIsAFewLines_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("synopsis");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("start"); // how the tip's last part starts; empty for none
    QTest::addColumn<bool>("elided");

    QString paragraph;
    // These texts stand for different ways to be too long: many words, many line breaks, and one
    // word without a place to break it, which a wrap at spaces alone would leave as one very wide
    // line.
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("Alpha beta gamma ");
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral("Line %1 of the plan.").arg(i);
    const QString word = QStringLiteral("A") + QString(300, QLatin1Char('x'));
    const struct
    {
        const char *name;
        QString text;
        QString start;
        bool elided;
    } synopses[] = {
        {"a long paragraph", paragraph.trimmed(), QStringLiteral("Alpha beta gamma Alpha"), true},
        {"many short lines", lines.join(QLatin1Char('\n')), QStringLiteral("Line 1 of the plan. Line 2"),
         true},
        {"one endless word", word, QStringLiteral("Axxx"), true},
        {"a short one", QStringLiteral("The storm breaks."), QStringLiteral("The storm breaks."), false},
        {"nothing read", QString(), QString(), false},
    };
    // Seven places, five texts and two states of the kept copy make 70 rows, so that no place can
    // word or cut its tip in a way of its own.
    for (const char *where : SynopsisPlaces) {
        for (const auto &synopsis : synopses) {
            for (const bool kept : {true, false})
                QTest::addRow("%s, %s%s", where, synopsis.name, kept ? "" : ", file not kept")
                    << where << synopsis.text << kept << synopsis.start << synopsis.elided;
        }
    }
}

// The tip over a synopsis read only in part, wherever it is hovered, is a
// few short lines that leave the rows below it in view: why it is not
// whole, the copy kept of its file (or that none could be), then how the
// synopsis starts, cut with an ellipsis where it goes on.
void tst_Corkboard::cutSynopsisTipIsAFewLines()
{
    QFETCH(QString, where);
    QFETCH(QString, synopsis);
    QFETCH(bool, kept);
    QFETCH(QString, start);
    QFETCH(bool, elided);

    CardViewsProject project;
    FOLProjectModel *model = project.model();
    model->setSynopsis(project.at(13), synopsis);
    const QString fileName = project.folder() + QStringLiteral("/Novel.folia/Files/Docs/13_synopsis.txt");
    FOLProjectFolderFormat::setPartialRead(
        model->itemForIndex(project.at(13))->synopsisDocument,
        {fileName, kept ? fileName + QStringLiteral(".damaged") : QString(),
         QStringLiteral(
             "the file is not as the project last saved it: it was cut short or changed by another "
             "program.")});

    const SynopsisTip hovered = synopsisTipIn(where, project);
    const QString tip = hovered.tip;
    // For the places without an editor the first half is already true. For the others an editor
    // must really have been made.
    QVERIFY(!where.endsWith(QLatin1String("opened")) || hovered.editor);

    const QStringList lines = tip.split(QLatin1Char('\n'));
    // The limit of eight lines counts the empty one that parts the explanation from the start of
    // the synopsis.
    QVERIFY2(lines.size() <= 8, qPrintable(tip));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 64, qPrintable(line));
    QVERIFY2(lines.first().startsWith(QLatin1String("The synopsis could not be read whole: the file is not")),
             qPrintable(tip));
    // Looked for in the tip with its line breaks still in it, so the words and the file name must
    // stay together on one line. The name comes without its folder, which would not fit the width.
    QVERIFY2(tip.contains(kept ? QStringLiteral("kept as 13_synopsis.txt.damaged.")
                               : QStringLiteral("13_synopsis.txt could not be copied aside")),
             qPrintable(tip));
    // All that follows the first empty line, or nothing if there is none. This separates the
    // synopsis from the explanation before it.
    const QString shown = tip.section(QStringLiteral("\n\n"), 1);
    // Where nothing was read, the tip ends with the explanation and has no empty part after it.
    if (start.isEmpty()) {
        QVERIFY2(shown.isEmpty(), qPrintable(tip));
        return;
    }
    QVERIFY2(shown.startsWith(start), qPrintable(tip));
    QCOMPARE(shown.endsWith(QChar(0x2026)), elided);
    // A synopsis that fits is given whole, without an ellipsis and without a line break added.
    if (!elided)
        QCOMPARE(shown, synopsis);
}

void tst_Corkboard::unreadableSynopsisTipIsAFewLines_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("start"); // how the tip starts
    QTest::addColumn<QString>("todo");  // what the writer can do, as the tip says it

    const struct
    {
        const char *name;
        const char *start;
        const char *todo;
    } damages[] = {
        {"unreadable", "The synopsis could not be read: the file could not be opened", "readable for your"},
        {"nothing read", "Nothing of the synopsis could be read: the file holds no text",
         "put a readable copy"},
        {"gone", "The synopsis is missing from this project: its file", "put the file back"},
        {"left out of a copy", "The synopsis is missing from this project: its file", "copy that file"},
    };
    // Seven places and four kinds of damage give 28 rows. The name of the damage is also the key
    // by which the test builds the record, so a name changed here has to be changed there too.
    for (const char *where : SynopsisPlaces) {
        for (const auto &damage : damages)
            QTest::addRow("%s, %s", where, damage.name)
                << where << damage.name << damage.start << damage.todo;
    }
}

// The tip over a synopsis of which nothing could be read, wherever it is
// hovered, is a few short lines as for one read only in part: why, that it
// takes no typing, and what the writer can do, naming its file by name. The
// editors that open on it say it all in their place, its path whole.
void tst_Corkboard::unreadableSynopsisTipIsAFewLines()
{
    QFETCH(QString, where);
    QFETCH(QString, damage);
    QFETCH(QString, start);
    QFETCH(QString, todo);

    CardViewsProject project;
    FOLProjectModel *model = project.model();
    model->setSynopsis(project.at(13), QStringLiteral("Gone with its file."));
    QTextDocument *synopsis = model->itemForIndex(project.at(13))->synopsisDocument;
    QVERIFY(synopsis);
    // The document is emptied directly after the item was given a text, so the item has a synopsis
    // document of which nothing is left, as when its file cannot be read.
    synopsis->setPlainText(QString());
    const QString fileName = project.folder() + QStringLiteral("/Novel.folia/Files/Docs/13_synopsis.txt");
    FOLProjectFolderFormat::PartialRead read{
        fileName, QString(), QStringLiteral("the file could not be opened (Permission denied).")};
    // The flags decide the advice the tip gives. With none set the writer is told to make the file
    // readable; damaged asks for a readable copy; missing with gone asks to put the file back;
    // missing alone, for a file that a copy left out, asks to copy that file.
    if (damage == QLatin1String("nothing read")) {
        read.damaged = true;
        read.problem =
            QStringLiteral("the file holds no text: its content is of the kind \"PNG image\" (4021 bytes).");
    } else if (damage == QLatin1String("gone")) {
        read.missing = true;
        read.gone = true;
        read.problem = QStringLiteral("the file is not there.");
    } else if (damage == QLatin1String("left out of a copy")) {
        read.missing = true;
        read.problem =
            QStringLiteral("/home/anna/Old Novel.folia/Files/Docs/13_synopsis.txt: Permission denied");
    }
    // The record alone leaves a synopsis open to typing, as for one read in part. The mark on the
    // document is what goes with read-only editors here.
    FOLProjectFolderFormat::markDocumentUnreadable(synopsis);
    FOLProjectFolderFormat::setPartialRead(synopsis, read);
    const QString inPlace = model->unreadableSynopsisText(project.at(13));
    // The text shown in place of the synopsis has room for the whole path. The tip is checked for
    // the opposite further down: the file's name without the project's folder.
    QVERIFY2(inPlace.contains(QDir::toNativeSeparators(fileName)), qPrintable(inPlace));

    const SynopsisTip hovered = synopsisTipIn(where, project);
    const QString tip = hovered.tip;
    if (where.endsWith(QLatin1String("opened"))) {
        // Read-only, saying all of it in its place.
        QVERIFY(hovered.editor);
        QVERIFY(hovered.readOnly);
        QCOMPARE(hovered.placeholder, inPlace);
    }
    if (where == QLatin1String("outliner synopsis")) {
        // The cell under the tip holds a short mark, as for a synopsis read
        // in part, never the whole explanation that would fill the view.
        const QString cell =
            project.row(13, FOLProjectProxyModel::SynopsisColumn).data(Qt::DisplayRole).toString();
        // Both kinds of missing file get the same short mark in the cell; only the tip tells them
        // apart by its advice.
        const bool gone = damage == QLatin1String("gone") || damage == QLatin1String("left out of a copy");
        QVERIFY2(cell.startsWith(gone ? QLatin1String("Missing: ") : QLatin1String("Not read: ")),
                 qPrintable(cell));
        // One line of at most 48 characters and without the file's name, so the outliner's row
        // keeps its usual height.
        QVERIFY2(!cell.contains(QLatin1Char('\n')) && cell.size() <= 48 &&
                     !cell.contains(QLatin1String("13_")),
                 qPrintable(cell));
    }

    const QStringList lines = tip.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() <= 8, qPrintable(tip));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 64, qPrintable(line));
    // The tip may wrap inside a phrase, so its lines are joined with spaces before the phrases are
    // looked for.
    const QString said = lines.join(QLatin1Char(' '));
    QVERIFY2(said.startsWith(start), qPrintable(tip));
    QVERIFY2(said.contains(QLatin1String("13_synopsis.txt")) && !said.contains(project.folder()),
             qPrintable(tip));
    QVERIFY2(said.contains(QLatin1String("cannot be edited")) && said.contains(todo), qPrintable(tip));
}

void tst_Corkboard::paintsPictureAndCorners()
{
    CardViewsProject project;
    // The group with the picture (20) and the text (21) has to be the proxy's root before row() is
    // asked for either of them.
    project.proxy()->setSourceRoot(project.at(1));
    FOLCorkDelegate delegate;
    delegate.setProjectModel(project.model());
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 220, 140);
    option.palette = QApplication::palette();
    option.fontMetrics = QFontMetrics(delegate.titleFont());

    auto paint = [&](int ID) {
        QImage image(220, 160, QImage::Format_ARGB32_Premultiplied);
        // The image is 20 rows higher than the card, and its green ground shows through wherever
        // the card leaves a place open, at its corners or below it.
        image.fill(QColor(0, 255, 0));
        QPainter painter(&image);
        delegate.paint(&painter, option, project.row(ID));
        return image;
    };

    // The picture fills the synopsis area, its centre kept: red left, blue right.
    const QImage photo = paint(20);
    const QRect synopsis = delegate.elementRect(FOLCorkDelegate::Synopsis, option, project.row(20));
    // Read five pixels in from the edge, clear of blending at the picture's border, and half way
    // down. Seeing both colours means the picture was cropped about its centre and not moved to
    // one side.
    const QColor left = photo.pixelColor(synopsis.left() + 5, synopsis.center().y());
    const QColor right = photo.pixelColor(synopsis.right() - 5, synopsis.center().y());
    QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
    QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name()));

    // Rounded corners leave the corner of the card body open (the green shows,
    // shaded); square ones fill it.
    const QRect content = delegate.elementRect(FOLCorkDelegate::Content, option, project.row(21));
    const QPoint corner = content.topLeft() + QPoint(1, 1);
    QColor open = paint(21).pixelColor(corner);
    // The shadow darkens the green but adds no red or blue, so a green above 120 with the others
    // low means that the card's body does not cover this pixel.
    QVERIFY2(open.green() > 120 && open.red() < 60 && open.blue() < 60, qPrintable(open.name()));
    applicationOptions()->setCornerStyle(FOLOptions::Square);
    delegate.readSettings();
    open = paint(21).pixelColor(corner);
    // The same pixel, one in from the corner, now belongs to the card's body or border, which has
    // red and blue in it.
    QVERIFY2(open.red() > 100 && open.blue() > 100, qPrintable(open.name()));

    // The synopsis pane's single card has neither border nor shadow.
    delegate.setSingleCardMode(true);
    const QImage single = paint(21);
    QCOMPARE(single.pixelColor(1, 1), QApplication::palette().color(QPalette::Base));
    // Row 150 is below the card, which ends at row 139. The exact ground colour there rules out
    // even a faint shadow.
    QCOMPARE(single.pixelColor(110, 150), QColor(0, 255, 0));
}

void tst_Corkboard::pins()
{
    // Converted to the format that the coloured pin is converted to below, so the alpha of the two
    // can be compared pixel by pixel.
    const QImage pin = QImage(QStringLiteral(":/Corkboard/Pin")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!pin.isNull());
    const QImage noLabel = QPixmap(QStringLiteral(":/Corkboard/NoLabelPin")).toImage();
    // An invalid colour stands for an item without a label.
    QCOMPARE(FOLCorkDelegate::pinPixmap(QColor()).toImage(), noLabel);

    // A coloured pin keeps the pin's shape and takes the label's hue.
    const QImage red =
        FOLCorkDelegate::pinPixmap(QColor(220, 0, 0)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(red.size(), pin.size());
    int reddish = 0;
    for (int y = 0; y < pin.height(); ++y) {
        for (int x = 0; x < pin.width(); ++x) {
            // The colour must not touch the outline. A difference of one allows for rounding when
            // premultiplied colours are converted back.
            QVERIFY(qAbs(qAlpha(red.pixel(x, y)) - qAlpha(pin.pixel(x, y))) <= 1);
            // Only fully opaque pixels are judged, as soft edges carry little colour. One is
            // enough: highlights and dark parts of the pin need not be red.
            if (qAlpha(pin.pixel(x, y)) == 255 && qRed(red.pixel(x, y)) > qGreen(red.pixel(x, y)) + 40)
                ++reddish;
        }
    }
    QVERIFY(reddish > 0);

    // Painted at the top centre of the card, in its margin.
    CardViewsProject project;
    FOLCorkDelegate delegate;
    delegate.setProjectModel(project.model());
    applicationOptions()->setLabelIndicator(FOLOptions::Pin);
    delegate.readSettings();
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 220, 140);
    option.palette = QApplication::palette();
    option.fontMetrics = QFontMetrics(delegate.titleFont());
    QImage image(220, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, project.row(13));
    }
    // A strip as wide as the pin around x 110, the middle of the 220-pixel card, and at most 10
    // rows high: the margin above the content, where the card's body cannot be mistaken for a pin.
    const QImage top =
        image.copy(110 - noLabel.width() / 2 - 1, 0, noLabel.width(), qMin(10, noLabel.height()));
    int opaque = 0;
    for (int y = 0; y < top.height(); ++y) {
        for (int x = 0; x < top.width(); ++x)
            opaque += qAlpha(top.pixel(x, y)) > 200 ? 1 : 0;
    }
    QVERIFY(opaque > 0);
}

void tst_Corkboard::labelIndicators_data()
{
    QTest::addColumn<bool>("noneOffered");
    QTest::addColumn<int>("indicator");
    QTest::addColumn<bool>("cornerMark");
    QTest::addColumn<bool>("pin");

    QTest::newRow("corner mark") << false << int(FOLOptions::CornerGradient) << true << false;
    QTest::newRow("pin") << false << int(FOLOptions::Pin) << false << true;
    QTest::newRow("none, where it is offered") << true << int(FOLOptions::NoIndicator) << false << false;
    QTest::newRow("none, where it is not: the corner mark")
        << false << int(FOLOptions::NoIndicator) << true << false;
}

// A labelled card shows its label by the chosen indicator, or not at all.
void tst_Corkboard::labelIndicators()
{
    QFETCH(bool, noneOffered);
    QFETCH(int, indicator);
    QFETCH(bool, cornerMark);
    QFETCH(bool, pin);

    // This is a static switch for all options objects and not a stored option, so it must not stay
    // set for later tests. The guard puts it back even when a failed check leaves the function
    // early.
    FOLOptions::setHasNoLabelIndicator(noneOffered);
    const auto restore = qScopeGuard([] { FOLOptions::setHasNoLabelIndicator(false); });
    applicationOptions()->setLabelIndicator(FOLOptions::LabelIndicator(indicator));
    CardViewsProject project;
    FOLCorkDelegate delegate;
    delegate.setProjectModel(project.model());
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 220, 140);
    option.palette = QApplication::palette();
    option.fontMetrics = QFontMetrics(delegate.titleFont());
    QImage image(220, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, project.row(12));
    }

    // The red corner mark at the title's right end, which gives way to it.
    const QRect content = delegate.elementRect(FOLCorkDelegate::Content, option, project.row(12));
    // The same spot as in paintsTheCardParts(): 16 pixels in from the content's right edge and 8
    // down, here (193, 18).
    const QColor markColor = image.pixelColor(content.right() - 16, content.top() + 8);
    QCOMPARE(markColor.red() > 150 && markColor.green() < 60, cornerMark);
    // What is painted and what elementRect() reports have to agree, since the title's width and
    // the place for the mark come from there.
    QCOMPARE(delegate.elementRect(FOLCorkDelegate::LabelMark, option, project.row(12)).isNull(), !cornerMark);
    // The pin stands in the card's top margin, in its middle, above the card's border.
    int opaque = 0;
    // The content starts at row 10, so rows 0 to 6 are searched, which stops short of the border.
    // The 40 columns lie around the middle of the card at 110.
    for (int y = 0; y < content.top() - 3; ++y) {
        for (int x = 90; x < 130; ++x)
            opaque += qAlpha(image.pixel(x, y)) > 200 ? 1 : 0;
    }
    QCOMPARE(opaque > 0, pin);
}

void tst_Corkboard::background()
{
    Board board;
    FOLOptions *options = applicationOptions();
    QBrush brush = board.view()->palette().brush(QPalette::Base);
    QVERIFY(!brush.texture().isNull());
    QCOMPARE(brush.color(), QColor(Qt::gray));

    // A pattern that cannot be read leaves the colour alone, at once.
    options->setString(FOLSettings::CorkboardPattern,
                       board.project.folder() + QStringLiteral("/missing.png"));
    // Both options are written before the event loop runs, so the board sees the missing pattern
    // and the new colour together.
    options->setColor(FOLSettings::CorkboardBackgroundColor, QColor(10, 20, 30));
    waitForSettings();
    brush = board.view()->palette().brush(QPalette::Base);
    QVERIFY(brush.texture().isNull());
    QCOMPARE(brush.color(), QColor(10, 20, 30));

    // The pattern alone is followed too.
    options->setString(FOLSettings::CorkboardPattern, QStringLiteral(":/Corkboard/CorkPattern"));
    waitForSettings();
    QVERIFY(!board.view()->palette().brush(QPalette::Base).texture().isNull());

    // A pipe named as the pattern would keep the board waiting for a writer
    // for ever, and a link to a device that never ends would fill the memory:
    // neither is read, and the colour shows.
    const QString pipe = board.project.folder() + QStringLiteral("/pattern.pipe");
    // The file system has to support pipes, or the test ends here. A program that opens such a
    // file for reading blocks until another one opens it for writing.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString endless = board.project.folder() + QStringLiteral("/pattern.png");
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), endless));
    for (const QString &path : {pipe, endless}) {
        options->setString(FOLSettings::CorkboardPattern, path);
        waitForSettings();
        brush = board.view()->palette().brush(QPalette::Base);
        QVERIFY(brush.texture().isNull());
        QCOMPARE(brush.color(), QColor(10, 20, 30));
        // The open board followed a change; a new one reads the same option while it is being
        // built. Both ways must refuse the file.
        Board another;
        QVERIFY(another.view()->palette().brush(QPalette::Base).texture().isNull());
    }

    // Other groups leave the background as it is.
    QPalette marked = board.view()->palette();
    // Yellow is a marker that no option holds. If an unrelated option made the board set its
    // background again, the marker would be gone.
    marked.setColor(QPalette::Base, Qt::yellow);
    board.view()->setPalette(marked);
    options->setBool(FOLSettings::ReturnCreatesNewItem, false);
    waitForSettings();
    QCOMPARE(board.view()->palette().color(QPalette::Base), QColor(Qt::yellow));
    options->reset();
    waitForSettings();
    // The reset is a change like any other, and it does concern the background, so the marker
    // gives way to the default colour.
    QCOMPARE(board.view()->palette().brush(QPalette::Base).color(), QColor(Qt::gray));
}

void tst_Corkboard::editorsOpenWhereTheWriterClicks()
{
    Board board;
    QVERIFY(board.showWithFocus());
    QSignalSpy current(&board.corkboard, &FOLCorkboard::showInCurrentView);

    // The title.
    doubleClick(board.view()->viewport(), board.element(12, FOLCorkDelegate::Title).center());
    auto *title = qobject_cast<QLineEdit *>(board.editor(12));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Scene B"));
    // The editor covers the title's rectangle except for its last row.
    QCOMPARE(title->geometry(), board.element(12, FOLCorkDelegate::Title).adjusted(0, 0, 0, -1));
    QTest::keyClick(title, Qt::Key_Escape);
    board.view()->setFocus();
    QTRY_VERIFY(!board.editor(12));

    // The synopsis, all of it selected for typing over.
    doubleClick(board.view()->viewport(), board.element(12, FOLCorkDelegate::Synopsis).center());
    auto *synopsis = qobject_cast<QPlainTextEdit *>(board.editor(12));
    QVERIFY(synopsis);
    // Because everything is selected, the words typed next replace the old synopsis instead of
    // being added to it.
    QCOMPARE(synopsis->textCursor().selectedText(), QStringLiteral("Anna finds the letter."));
    QCOMPARE(synopsis->geometry(), board.element(12, FOLCorkDelegate::Synopsis));
    QTest::keyClicks(synopsis, QStringLiteral("She burns it."));
    board.view()->setFocus();
    QTRY_VERIFY(!board.editor(12));
    QCOMPARE(board.project.model()->synopsisText(board.project.at(12)), QStringLiteral("She burns it."));

    // The icon opens the item in the current editor and no editor.
    doubleClick(board.view()->viewport(), board.element(13, FOLCorkDelegate::Icon).center());
    QVERIFY(!board.editor(13));
    QCOMPARE(current.count(), 1);
    // The signal carries the index of the project model and not that of the proxy, so a receiver
    // can use it without knowing the board's proxy.
    QCOMPARE(current.at(0).at(0).toModelIndex(), board.project.at(13));

    // The edit key opens the synopsis; rename opens the title.
    board.view()->setCurrentIndex(board.project.row(13));
    QTest::keyClick(board.view(), Qt::Key_F2);
    QVERIFY(qobject_cast<QPlainTextEdit *>(board.editor(13)));
    board.view()->setFocus();
    QTRY_VERIFY(!board.editor(13));
    // rename() takes an index of the project model, as setCurrent() and setSelection() do, while
    // the view's own calls need the proxy's.
    QVERIFY(board.corkboard.rename(board.project.at(13)));
    QVERIFY(qobject_cast<QLineEdit *>(board.editor(13)));
    board.view()->setFocus();
    QTRY_VERIFY(!board.editor(13));

    // A picture card edits its title, wherever it is clicked.
    board.project.proxy()->setSourceRoot(board.project.at(1));
    doubleClick(board.view()->viewport(), board.element(20, FOLCorkDelegate::Synopsis).center());
    QVERIFY(qobject_cast<QLineEdit *>(board.editor(20)));
}

void tst_Corkboard::tabWalksTheCards()
{
    Board board;
    QVERIFY(board.showWithFocus());
    // Chapter(10), Scene B(12), Loose(13).
    QVERIFY(board.corkboard.rename(board.project.at(10)));
    // Where each Tab should arrive, as the ID and whether it is the title. Starting from the title
    // of 10, the first stop is the synopsis of 10, then the title of 12, and so on to the synopsis
    // of 13.
    const QList<QPair<int, bool>> forward{{10, false}, {12, true}, {12, false}, {13, true}, {13, false}};
    for (const auto &[ID, title] : forward) {
        // The key has to go to the editor that has the focus, so the walk also fails if a new
        // editor opens without taking it.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        QWidget *next = board.editor(ID);
        QVERIFY2(next, qPrintable(QStringLiteral("no editor on %1").arg(ID)));
        QCOMPARE(bool(qobject_cast<QLineEdit *>(next)), title);
        QCOMPARE(board.view()->currentIndex(), board.project.row(ID));
        // The selection moves along with the editor: the card being edited is the only one
        // selected.
        QCOMPARE(board.view()->selectionModel()->selectedRows(), QModelIndexList{board.project.row(ID)});
    }
    // Now on the last card's synopsis: Tab ends the edit there and opens no
    // other editor; the cards keep the keyboard and the last card.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int ID : {10, 12, 13})
        QVERIFY2(!board.editor(ID), qPrintable(QStringLiteral("an editor on %1").arg(ID)));
    QCOMPARE(QApplication::focusWidget(), board.view());
    QCOMPARE(board.view()->currentIndex(), board.project.row(13));
    // Backtab walks back from the last card's synopsis to the first card's
    // title, and there ends the edit likewise.
    QVERIFY(board.corkboard.rename(board.project.at(13)));
    // rename() opens the title, and this Tab goes on to the synopsis of 13, the place from which
    // the walk back starts.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QList<QPair<int, bool>> backward{{13, true}, {12, false}, {12, true}, {10, false}, {10, true}};
    for (const auto &[ID, title] : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QWidget *previous = board.editor(ID);
        QVERIFY2(previous, qPrintable(QStringLiteral("no editor on %1").arg(ID)));
        QCOMPARE(bool(qobject_cast<QLineEdit *>(previous)), title);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    for (int ID : {10, 12, 13})
        QVERIFY2(!board.editor(ID), qPrintable(QStringLiteral("an editor on %1").arg(ID)));
    QCOMPARE(QApplication::focusWidget(), board.view());
    QCOMPARE(board.view()->currentIndex(), board.project.row(10));

    // A picture card has no synopsis to go to: Tab leaves it for the next card.
    board.project.proxy()->setSourceRoot(board.project.at(1));
    QVERIFY(board.corkboard.rename(board.project.at(20)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(qobject_cast<QLineEdit *>(board.editor(21)));
}

void tst_Corkboard::returnInTheSynopsisEditor_data()
{
    QTest::addColumn<bool>("ends");
    QTest::newRow("Return ends the edit") << true;
    QTest::newRow("Return starts a line") << false;
}

void tst_Corkboard::returnInTheSynopsisEditor()
{
    QFETCH(bool, ends);
    applicationOptions()->setBool(FOLSettings::ReturnEndsEditingSynopsis, ends);
    Board board;
    QVERIFY(board.showWithFocus());
    board.view()->setCurrentIndex(board.project.row(13));
    QTest::keyClick(board.view(), Qt::Key_F2);
    auto *synopsis = qobject_cast<QPlainTextEdit *>(board.editor(13));
    QVERIFY(synopsis);
    QTest::keyClicks(synopsis, QStringLiteral("One"));
    QTest::keyClick(synopsis, Qt::Key_Return);
    // These keys go to the same editor in both rows. Where Return has ended the edit, the view has
    // yet to let the editor go, and what is typed into it now must not reach the item, which keeps
    // "One".
    QTest::keyClicks(synopsis, QStringLiteral("Two"));
    if (ends) {
        QTRY_VERIFY(!board.editor(13));
        QCOMPARE(board.project.model()->synopsisText(board.project.at(13)), QStringLiteral("One"));
    } else {
        QCOMPARE(synopsis->toPlainText(), QStringLiteral("One\nTwo"));
        board.view()->setFocus();
        QTRY_VERIFY(!board.editor(13));
        QCOMPARE(board.project.model()->synopsisText(board.project.at(13)), QStringLiteral("One\nTwo"));
    }
}

void tst_Corkboard::unchangedEditsLeaveTheItemAlone()
{
    Board board;
    QVERIFY(board.showWithFocus());
    FOLProjectModel *model = board.project.model();
    const QDateTime modified = model->modified(board.project.at(12));
    QVERIFY(!model->isModified());
    // The two Tabs below pass from the title of 12 to its synopsis and on to the title of 13.
    // Three editors are opened and closed without typing, and none of them may store its unchanged
    // text as a change.
    QVERIFY(board.corkboard.rename(board.project.at(12)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    board.view()->setFocus();
    QTRY_VERIFY(!board.editor(13));
    // Writing back the same words would still move the item's modification time, which comparing
    // the texts alone would not show.
    QCOMPARE(model->modified(board.project.at(12)), modified);
    QVERIFY(!model->isModified());

    QVERIFY(board.corkboard.rename(board.project.at(12)));
    auto *title = qobject_cast<QLineEdit *>(board.editor(12));
    QVERIFY(title);
    // The counterpart to the checks above: a real change does reach the item and marks the project
    // as modified, so the silence before was not a broken commit.
    title->setText(QStringLiteral("Scene B, revised"));
    QTest::keyClick(title, Qt::Key_Return);
    QCOMPARE(model->title(board.project.at(12)), QStringLiteral("Scene B, revised"));
    QVERIFY(model->isModified());
}

void tst_Corkboard::escapeCancelsTheEdit_data()
{
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("title, renamed") << true << false;
    QTest::newRow("title, double-clicked") << true << true;
    QTest::newRow("synopsis, edit key") << false << false;
    QTest::newRow("synopsis, double-clicked") << false << true;
}

void tst_Corkboard::escapeCancelsTheEdit()
{
    QFETCH(bool, title);
    QFETCH(bool, byDoubleClick);
    Board board;
    QVERIFY(board.showWithFocus());
    FOLProjectModel *model = board.project.model();
    // An index of the project model. It stays good through the test because no row is added,
    // removed or moved.
    const QModelIndex item = board.project.at(12);
    if (byDoubleClick) {
        doubleClick(board.view()->viewport(),
                    board.element(12, title ? FOLCorkDelegate::Title : FOLCorkDelegate::Synopsis).center());
    } else if (title) {
        QVERIFY(board.corkboard.rename(item));
    } else {
        board.view()->setCurrentIndex(board.project.row(12));
        QTest::keyClick(board.view(), Qt::Key_F2);
    }
    QWidget *editor = board.editor(12);
    QVERIFY(editor);
    // Confirms that the way chosen opened the intended part, since an escape from the wrong editor
    // would pass the checks below for no reason.
    QCOMPARE(bool(qobject_cast<QLineEdit *>(editor)), title);
    QTest::keyClicks(editor, QStringLiteral("XX"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!board.editor(12));

    // Nothing of what was typed reaches the card, not even once the editor
    // has lost its focus.
    board.view()->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(model->title(item), QStringLiteral("Scene B"));
    QCOMPARE(model->synopsisText(item), QStringLiteral("Anna finds the letter."));
    QVERIFY(!model->isModified());
}

void tst_Corkboard::returnKeyAsksForANewItem_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("requests");
    QTest::newRow("Return") << true << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter") << true << int(Qt::Key_Enter) << 1;
    QTest::newRow("option off") << false << int(Qt::Key_Return) << 0;
    QTest::newRow("another key") << true << int(Qt::Key_Space) << 0;
}

void tst_Corkboard::returnKeyAsksForANewItem()
{
    QFETCH(bool, option);
    QFETCH(int, key);
    QFETCH(int, requests);
    applicationOptions()->setBool(FOLSettings::ReturnCreatesNewItem, option);
    Board board;
    QSignalSpy spy(&board.corkboard, &FOLCorkboard::newItemFromReturnKey);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Sent straight to the view, so no window or focus is needed, and handled before the call
    // returns, so the signal can be counted at once.
    QApplication::sendEvent(board.view(), &press);
    QCOMPARE(spy.count(), requests);
}

void tst_Corkboard::slotsActOnlyOnShownCards()
{
    Board board;
    // Without the focus nothing happens.
    QVERIFY(!board.corkboard.setCurrent(board.project.at(12)));
    QVERIFY(!board.corkboard.rename(board.project.at(12)));
    QVERIFY(!board.corkboard.setSelection({board.project.at(12)}));
    QVERIFY(!board.corkboard.expand(board.project.at(10)));

    QVERIFY(board.showWithFocus());
    // Card 13 is selected first so that setCurrent() has something to clear; afterwards only 12
    // may be selected.
    board.view()->selectionModel()->select(board.project.row(13), QItemSelectionModel::Select);
    QVERIFY(board.corkboard.setCurrent(board.project.at(12)));
    QCOMPARE(board.view()->currentIndex(), board.project.row(12));
    QCOMPARE(board.view()->selectionModel()->selectedRows(), QModelIndexList{board.project.row(12)});

    // Items that are not cards: outside the group, or below a card.
    for (int ID : {20, 11, 0}) {
        // Item 20 is in another group, 11 lies inside card 10, and 0 is the group itself. None of
        // them has a card, so the calls report that they did nothing.
        QVERIFY(!board.corkboard.setCurrent(board.project.at(ID)));
        QVERIFY(!board.corkboard.rename(board.project.at(ID)));
    }
    QVERIFY(!board.editor(11));

    QVERIFY(board.corkboard.setSelection({board.project.at(10), board.project.at(20), board.project.at(13)}));
    QModelIndexList selected = board.view()->selectionModel()->selectedRows();
    // selectedRows() promises no order, so both lists are compared in row order.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QModelIndexList{board.project.row(10), board.project.row(13)}));
    // A selection with none of the shown cards still counts as carried out: it clears the old one
    // and returns true, unlike setCurrent() with the same item.
    QVERIFY(board.corkboard.setSelection({board.project.at(20)}));
    QVERIFY(board.view()->selectionModel()->selectedRows().isEmpty());
}

void tst_Corkboard::openInOtherEditor()
{
    Board board;
    QSignalSpy other(&board.corkboard, &FOLCorkboard::showInOtherView);
    // The action is not checked yet, so this selection must not open anything in the other editor.
    board.selection.setCurrentIndex(board.project.row(12), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(other.count(), 0);
    board.openInOther->setChecked(true);
    board.selection.setCurrentIndex(board.project.row(13), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(other.count(), 1);
    QCOMPARE(other.at(0).at(0).toModelIndex(), board.project.at(13));

    // A selection model given later is followed instead of the first.
    QItemSelectionModel second(board.project.proxy());
    board.corkboard.setSelectionModel(&second);
    // The first selection model still exists and still changes. The board must have let go of it,
    // or each card would be opened twice when both are in use.
    board.selection.setCurrentIndex(board.project.row(10), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(other.count(), 1);
    second.setCurrentIndex(board.project.row(10), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(other.count(), 2);
}

void tst_Corkboard::footer()
{
    Board board;
    const QList<QAction *> actions = board.corkboard.footer()->actions();
    // New Text, New Folder, Options, Open In Other Editor, each with a
    // separator; then the spring and Layout Options at the right end.
    QCOMPARE(actions.size(), 10);
    // The order is part of the check: the actions stand at 0, 2, 4 and 6 with separators at 1, 3,
    // 5 and 7, the spring is 8 and Layout Options 9. The screen test takes the layout button as
    // the last action.
    QCOMPARE(actions.at(0), board.actions->newTextAction());
    QCOMPARE(actions.at(2), board.actions->newFolderAction());
    QCOMPARE(actions.at(4)->toolTip(), QStringLiteral("Options"));
    QCOMPARE(actions.at(6), board.actions->openInOtherEditorAction());
    for (int separator : {1, 3, 5, 7})
        QVERIFY(actions.at(separator)->isSeparator());
    QCOMPARE(actions.at(9)->toolTip(), QStringLiteral("Layout Options"));
    QCOMPARE(actions.at(4)->menu(), board.corkboard.contextMenu());
    QVERIFY(board.corkboard.contextMenu()->actions().contains(board.actions->groupAction()));
    auto *button = qobject_cast<QToolButton *>(board.corkboard.footer()->widgetForAction(actions.at(4)));
    QVERIFY(button);
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    // Set up once.
    board.corkboard.setProjectActions(board.actions);
    QCOMPARE(board.corkboard.footer()->actions().size(), actions.size());
}

void tst_Corkboard::popupWritesOnlyWhatIsMoved()
{
    Board board;
    QVERIFY(board.showWithFocus());
    QSignalSpy written(board.settings(), &FOLSettings::groupsChanged);
    QAction *layoutOptions = board.corkboard.footer()->actions().last();
    layoutOptions->trigger();
    FOLCorkboardBubblePopup *popup = board.corkboard.layoutPopup();
    QVERIFY(popup->isVisible());
    // A write would be announced only after the event loop has run; without this wait the count of
    // 0 would hold even if opening the popup stored something.
    waitForSettings();
    QCOMPARE(written.count(), 0);
    // Filled from the cards: spacing 0 shows at the slider's 5, ratio 3, 220 wide.
    QCOMPARE(popup->spacingSliderWidget()->value(), 5);
    QCOMPARE(popup->ratioSliderWidget()->value(), 3);
    QCOMPARE(popup->ratioLabelWidget()->text(), QStringLiteral("3 x 5"));
    // The slider has whole positions on a curve, so a width of 220 need not be hit exactly.
    QVERIFY(qAbs(popup->cardWidthForPosition(popup->cardSizeSliderWidget()->value()) - 220) < 15);
    QVERIFY(!popup->smallFontCheckWidget()->isChecked());
    QCOMPARE(board.view()->spacing(), 0);

    // At its size in the view's bottom-right corner, 10 pixels in.
    const QRect area(board.view()->mapToGlobal(QPoint(0, 0)), board.view()->size());
    // (The bottom-right pixel of each: right() and bottom() are inside.)
    QCOMPARE(popup->geometry().bottomRight(), area.bottomRight() - QPoint(11, 11));

    // Moving one control is to store that option alone and in a single announcement. The height
    // becomes (220 - 20) * 7 / 5 + 20 = 300, in the delegate as in the view.
    popup->ratioSliderWidget()->setValue(7);
    waitForSettings();
    QCOMPARE(written.count(), 1);
    QCOMPARE(board.settings()->intValue(FOLSettings::CardRatio), 7);
    QCOMPARE(board.delegate()->cardHeight(), (220 - 20) * 7 / 5 + 20);
    QCOMPARE(board.view()->visualRect(board.project.row(12)).height(), (220 - 20) * 7 / 5 + 20);

    popup->spacingSliderWidget()->setValue(12);
    popup->smallFontCheckWidget()->setChecked(true);
    // The far end of the slider is ten times the minimum width, the same limit that cardSize()
    // expects of the delegate.
    popup->cardSizeSliderWidget()->setValue(100);
    QCOMPARE(board.settings()->intValue(FOLSettings::CardSpacing), 12);
    QCOMPARE(board.view()->spacing(), 12);
    QVERIFY(board.settings()->boolValue(FOLSettings::SmallFont));
    QCOMPARE(board.settings()->intValue(FOLSettings::CardSize), 10 * FOLCorkDelegate::minimumCardWidth());
    QCOMPARE(board.delegate()->cardWidth(), 10 * FOLCorkDelegate::minimumCardWidth());

    // Hiding the corkboard hides the popup.
    board.corkboard.hide();
    QVERIFY(!popup->isVisible());
}

void tst_Corkboard::popupControls_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("position");
    const int minimum = FOLCorkDelegate::minimumCardWidth();
    QTest::newRow("below the minimum") << minimum - 30 << 0;
    QTest::newRow("the minimum") << minimum << 0;
    QTest::newRow("ten times") << 10 * minimum << 100;
    QTest::newRow("beyond") << 20 * minimum << 100;
    // The curve is a square: half way adds a quarter of the range, which runs over nine times the
    // minimum.
    QTest::newRow("half way") << minimum + 9 * minimum / 4 << 50;
}

void tst_Corkboard::popupControls()
{
    QFETCH(int, width);
    QFETCH(int, position);
    FOLCorkboardBubblePopup popup;
    QSignalSpy widths(&popup, &FOLCorkboardBubblePopup::cardWidthChanged);
    popup.setCardWidth(width);
    QCOMPARE(popup.cardSizeSliderWidget()->value(), position);
    // At position 0 the slider may not have moved at all, so no signal is asked for. Elsewhere the
    // signal gives the width that belongs to the position and not the one asked for: twenty times
    // the minimum comes back as ten times.
    if (position != 0) {
        QCOMPARE(widths.count(), 1);
        QCOMPARE(widths.at(0).at(0).toInt(), popup.cardWidthForPosition(position));
    }
}

void tst_Corkboard::popupCardSizeCurve()
{
    FOLCorkboardBubblePopup popup;
    const int minimum = popup.minimumCardWidth();
    QCOMPARE(minimum, FOLCorkDelegate::minimumCardWidth());
    QCOMPARE(popup.cardWidthForPosition(0), minimum);
    QCOMPARE(popup.cardWidthForPosition(100), 10 * minimum);
    // Position p adds (p / 100) squared of the range, cut to a whole number: a quarter at 50, a
    // hundredth at 10. The square gives fine steps for small cards and coarse ones for large
    // cards.
    QCOMPARE(popup.cardWidthForPosition(50), minimum + int(9 * minimum * 0.25));
    QCOMPARE(popup.cardWidthForPosition(10), minimum + int(9 * minimum * 0.01));
    // Ties go to the lower position: every width maps back to its own position
    // or an earlier one with the same width.
    for (int p = 0; p <= 100; ++p) {
        // Cutting to whole pixels can give neighbours the same width near the lower end: position
        // 1 adds only 0.0001 of the range. The way back may then land on the earlier position, but
        // never on another width.
        popup.setCardWidth(popup.cardWidthForPosition(p));
        QVERIFY(popup.cardSizeSliderWidget()->value() <= p);
        QCOMPARE(popup.cardWidthForPosition(popup.cardSizeSliderWidget()->value()),
                 popup.cardWidthForPosition(p));
    }

    QSignalSpy ratios(&popup, &FOLCorkboardBubblePopup::ratioChanged);
    QSignalSpy spacings(&popup, &FOLCorkboardBubblePopup::spacingChanged);
    popup.ratioSliderWidget()->setValue(7);
    QCOMPARE(popup.ratioLabelWidget()->text(), QStringLiteral("7 x 5"));
    QCOMPARE(ratios.count(), 1);
    QCOMPARE(ratios.at(0).at(0).toInt(), 7);
    popup.setSpacing(0);
    QCOMPARE(popup.spacingSliderWidget()->value(), 5);
    popup.spacingSliderWidget()->setValue(40);
    // One past the slider's maximum: the value stays at 40, and no spacing of 41 may be announced.
    popup.spacingSliderWidget()->setValue(41);
    QCOMPARE(spacings.last().at(0).toInt(), 40);

    QCOMPARE(popup.windowTitle(), QStringLiteral("Corkboard Tools"));
    QVERIFY(popup.windowFlags() & Qt::Tool);
    // Equal minimum and maximum sizes mean that the popup cannot be resized.
    QCOMPARE(popup.minimumSize(), popup.maximumSize());
}

void tst_Corkboard::drops_data()
{
    QTest::addColumn<bool>("allowDropOn");
    QTest::addColumn<bool>("onCard");
    QTest::addColumn<QString>("draft");
    // The expected order is written as IDs, with the children of 10 in brackets. Item 21 comes
    // from the other group; dropped on the empty area, it goes to the end of this one.
    QTest::newRow("empty area") << false << false << QStringLiteral("10(11 14) 12 13 21");
    // The card takes no drop: the item lands beside it.
    QTest::newRow("onto a card, not allowed") << false << true << QStringLiteral("10(11 14) 21 12 13");
    QTest::newRow("onto a card, allowed") << true << true << QStringLiteral("10(11 14 21) 12 13");
}

void tst_Corkboard::drops()
{
    QFETCH(bool, allowDropOn);
    QFETCH(bool, onCard);
    QFETCH(QString, draft);
    applicationOptions()->setBool(FOLSettings::AllowDropOn, allowDropOn);
    Board board;
    QVERIFY(board.showWithFocus());
    const QRect chapter = board.view()->visualRect(board.project.row(10));
    // The second point is clear of the cards whichever way they wrap: three cards of 220 by 140
    // without spacing reach at most 660 across or 420 down.
    const QPoint where = onCard ? chapter.center() : QPoint(700, 500);
    std::unique_ptr<QMimeData> data(binderDragData(board.project.model()->path(), {21}));
    QVERIFY(dropOnWidget(board.view()->viewport(), where, data.get(), Qt::MoveAction | Qt::CopyAction,
                         Qt::MoveAction));

    FOLProjectModel *model = board.project.model();
    // A std::function, because the lambda calls itself by name for the children; a plain auto
    // variable could not be used inside its own initializer.
    std::function<QString(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
        QStringList parts;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            QString part = QString::number(model->identity(child));
            // Only the children of 10 are written out, since that is the one card a drop can land
            // in here. Children of any other item stay out of the expected text.
            if (model->rowCount(child) > 0 && model->identity(child) == 10)
                part += QLatin1Char('(') + rows(child) + QLatin1Char(')');
            parts << part;
        }
        return parts.join(QLatin1Char(' '));
    };
    QCOMPARE(rows(board.project.at(0)), draft);
}

QTEST_MAIN(tst_Corkboard)
#include "tst_corkboard.moc"
