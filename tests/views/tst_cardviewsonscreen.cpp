// The corkboard and the outliner in real windows on an X screen, driven with
// real mouse and key events through the window system and photographed from
// outside the program. The screenshots stay in the build folder
// (tests/views/screenshots).
#include "cardviews.h"
#include "folapplicationoptions.h"
#include "folcorkboardbubblepopup.h"
#include "foloptions.h"
#include "foloutlinedelegatecombobox.h"
#include "folscreen.h"
#include "folstatusbar.h"
#include "folstyle.h"

#include <QTest>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>

namespace {

QPoint globalCentre(const QWidget *widget, const QRect &rect)
{
    return widget->mapToGlobal(rect.center());
}

// Drags with the left button from one place to another as a hand does,
// over the middle and a little past the place before settling on it.
bool realDrag(const QPoint &from, const QPoint &to)
{
    return FOLScreen::dragHandled(from, {(from + to) / 2, to + QPoint(2, 0), to});
}

// The IDs of the items in the folder, in binder order.
QString childIDs(const FOLProjectModel *model, const QModelIndex &folder)
{
    QStringList IDs;
    for (int row = 0; row < model->rowCount(folder); ++row)
        IDs << QString::number(model->identity(model->index(row, 0, folder)));
    return IDs.join(QLatin1Char(' '));
}

bool typeText(const QString &text)
{
    return FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

} // namespace

class tst_CardViewsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void corkboard();
    void tabPastTheEndOfTheCards_data();
    void tabPastTheEndOfTheCards();
    void outline();
};

void tst_CardViewsOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_CardViewsOnScreen::init()
{
    applicationOptions()->reset();
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
    QCoreApplication::processEvents();
}

void tst_CardViewsOnScreen::cleanup()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->close();
}

void tst_CardViewsOnScreen::corkboard()
{
    Board board;
    board.corkboard.setWindowTitle(QStringLiteral("Corkboard"));
    board.corkboard.resize(760, 520);
    QVERIFY(FOLScreen::showWindow(&board.corkboard));
    FOLCorkboardView *view = board.view();

    // Three cards in a row on the cork: the folder with cards stacked under it,
    // the labelled card with its corner mark and its status stamped across.
    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&board.corkboard, QStringLiteral("corkboard"), &screen));
    const QPoint origin = board.corkboard.mapToGlobal(QPoint());
    auto onScreen = [&](const QPoint &viewportPoint) {
        return screen.pixelColor(view->viewport()->mapToGlobal(viewportPoint) - origin);
    };
    const QRect chapter = board.element(10, FOLCorkDelegate::Content);
    const QRect sceneB = board.element(12, FOLCorkDelegate::Content);
    QCOMPARE(chapter.top(), sceneB.top());
    QVERIFY(chapter.right() < sceneB.left());
    QVERIFY(onScreen(QPoint(chapter.center().x(), chapter.bottom() + 5)).blue() > 150);
    const QColor mark = onScreen(board.element(12, FOLCorkDelegate::LabelMark).center() - QPoint(6, 0));
    QVERIFY2(mark.red() > 150 && mark.green() < 60, qPrintable(mark.name()));

    // A click selects a card: an 8-pixel frame in the highlight colour.
    QVERIFY(FOLScreen::click(globalCentre(view->viewport(), board.element(13, FOLCorkDelegate::Synopsis))));
    QTRY_VERIFY(board.selection.isSelected(board.project.row(13)));
    QVERIFY(FOLScreen::showsWindow(&board.corkboard, QStringLiteral("corkboard-selected"), &screen));
    const QRect loose = board.element(13, FOLCorkDelegate::Content);
    QVERIFY(FOLScreen::near(onScreen(QPoint(loose.center().x(), loose.top() - 7)),
                            view->palette().color(QPalette::Active, QPalette::Highlight), 12));

    // A double click on the title opens it in place; the writer types a new one.
    QVERIFY(FOLScreen::click(globalCentre(view->viewport(), board.element(13, FOLCorkDelegate::Title)),
                             Qt::LeftButton, 2));
    QTRY_VERIFY(qobject_cast<QLineEdit *>(board.editor(13)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(typeText(QStringLiteral("Epilogue")));
    QTRY_COMPARE(qobject_cast<QLineEdit *>(board.editor(13))->text(), QStringLiteral("Epilogue"));
    QVERIFY(FOLScreen::showsWindow(&board.corkboard, QStringLiteral("corkboard-title-editor"), &screen));
    // Tab goes on to the synopsis, typed over at once.
    QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
    QTRY_VERIFY(qobject_cast<QPlainTextEdit *>(board.editor(13)));
    QCOMPARE(board.project.model()->title(board.project.at(13)), QStringLiteral("Epilogue"));
    QVERIFY(typeText(QStringLiteral("Years later.")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY(!board.editor(13));
    QCOMPARE(board.project.model()->synopsisText(board.project.at(13)), QStringLiteral("Years later."));
    QVERIFY(FOLScreen::showsWindow(&board.corkboard, QStringLiteral("corkboard-edited"), &screen));

    // The layout button opens Corkboard Tools over the cards' bottom-right
    // corner; dragging the ratio to the end makes the cards 9 by 5.
    QAction *layoutOptions = board.corkboard.footer()->actions().last();
    QWidget *button = board.corkboard.footer()->widgetForAction(layoutOptions);
    QVERIFY(button);
    QVERIFY(FOLScreen::click(globalCentre(button, button->rect())));
    FOLCorkboardBubblePopup *popup = board.corkboard.layoutPopup();
    QTRY_VERIFY(popup->isVisible());
    const QRect toolsOnScreen = FOLScreen::findWindow(QStringLiteral("Corkboard Tools"));
    QVERIFY(!toolsOnScreen.isEmpty());
    const QRect cards(view->mapToGlobal(QPoint()), view->size());
    QVERIFY(qAbs(toolsOnScreen.right() - (cards.right() - 10)) <= 2);
    QVERIFY(qAbs(toolsOnScreen.bottom() - (cards.bottom() - 10)) <= 2);
    QSlider *ratio = popup->ratioSliderWidget();
    QStyleOptionSlider handle;
    handle.initFrom(ratio);
    handle.orientation = Qt::Horizontal;
    handle.minimum = ratio->minimum();
    handle.maximum = ratio->maximum();
    handle.sliderPosition = ratio->value();
    handle.sliderValue = ratio->value();
    const QRect knob =
        ratio->style()->subControlRect(QStyle::CC_Slider, &handle, QStyle::SC_SliderHandle, ratio);
    QVERIFY(FOLScreen::drag(ratio->mapToGlobal(knob.center()),
                            ratio->mapToGlobal(QPoint(ratio->width() + 40, 5))));
    QTRY_COMPARE(ratio->value(), 9);
    QCOMPARE(popup->ratioLabelWidget()->text(), QStringLiteral("9 x 5"));
    QCOMPARE(board.settings()->intValue(FOLSettings::CardRatio), 9);
    QTRY_COMPARE(view->visualRect(board.project.row(12)).height(), 380);
    QVERIFY(FOLScreen::showsWindow(popup, QStringLiteral("corkboard-tools"), &screen));
    popup->close();
    QVERIFY(FOLScreen::showsWindow(&board.corkboard, QStringLiteral("corkboard-tall-cards"), &screen));

    // The writer drags the last card onto the upper half of the first: it
    // moves to the front of the group (cards take no drops onto them by default).
    QCOMPARE(childIDs(board.project.model(), board.project.at(0)), QStringLiteral("10 12 13"));
    QVERIFY(realDrag(globalCentre(view->viewport(), board.element(13, FOLCorkDelegate::Synopsis)),
                     view->viewport()->mapToGlobal(board.element(10, FOLCorkDelegate::Content).topLeft() +
                                                   QPoint(40, 40))));
    QTRY_COMPARE(childIDs(board.project.model(), board.project.at(0)), QStringLiteral("13 10 12"));
    QCOMPARE(board.project.proxy()->rowCount(), 3);
    QVERIFY(FOLScreen::showsWindow(&board.corkboard, QStringLiteral("corkboard-dragged"), &screen));
}

void tst_CardViewsOnScreen::tabPastTheEndOfTheCards_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("otherPart");
    // Chapter (10) is the first card, Loose (13) the last.
    QTest::newRow("Tab from the last card's synopsis")
        << 13 << int(FOLCorkDelegate::Synopsis) << QStringLiteral("Tab") << 10 << int(FOLCorkDelegate::Title);
    QTest::newRow("Shift+Tab from the first card's title")
        << 10 << int(FOLCorkDelegate::Title) << QStringLiteral("shift+Tab") << 13
        << int(FOLCorkDelegate::Synopsis);
}

void tst_CardViewsOnScreen::tabPastTheEndOfTheCards()
{
    QFETCH(int, from);
    QFETCH(int, part);
    QFETCH(QString, keys);
    QFETCH(int, other);
    QFETCH(int, otherPart);
    const auto fromPart = FOLCorkDelegate::CardElement(part);
    const auto otherElement = FOLCorkDelegate::CardElement(otherPart);

    Board board;
    board.corkboard.setWindowTitle(QStringLiteral("Corkboard"));
    board.corkboard.resize(760, 520);
    QVERIFY(FOLScreen::showWindow(&board.corkboard));
    FOLCorkboardView *view = board.view();
    FOLProjectModel *model = board.project.model();
    const QString otherTitle = model->title(board.project.at(other));
    const QString otherSynopsis = model->synopsisText(board.project.at(other));
    const QString shot =
        QStringLiteral("tab-end-%1-").arg(from == 10 ? QStringLiteral("backtab") : QStringLiteral("tab"));
    QVERIFY(FOLScreen::showsWindow(&board.corkboard, shot + QStringLiteral("before")));
    const QRect otherArea(view->viewport()->mapToGlobal(board.element(other, otherElement).topLeft()),
                          board.element(other, otherElement).size());
    const QImage otherBefore = FOLScreen::grabScreen(otherArea);

    // The writer opens the card's title or synopsis, types, and presses Tab
    // (or Shift+Tab) at the end of the cards, then goes on typing.
    QVERIFY(
        FOLScreen::click(globalCentre(view->viewport(), board.element(from, fromPart)), Qt::LeftButton, 2));
    QTRY_VERIFY(board.editor(from));
    QVERIFY(FOLScreen::key(QStringLiteral("End")));
    QVERIFY(typeText(QStringLiteral(" More")));
    QVERIFY(FOLScreen::key(keys));
    QTRY_VERIFY(!board.editor(from));
    // The cards have the keyboard: typing looks for a card by its title
    // ("Scene B"), and no editor takes the keys.
    QVERIFY(typeText(QStringLiteral("Storm")));
    QTRY_VERIFY2(view->currentIndex() == board.project.row(12) && !board.editor(other),
                 "the keys typed after the edit went into an editor");

    // What was typed stayed where it was typed; the card at the other end
    // shows and keeps its own text, and no editor opened on it.
    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&board.corkboard, shot + QStringLiteral("after"), &screen));
    const QImage otherAfter = FOLScreen::grabScreen(otherArea);
    FOLScreen::save(otherAfter, shot + QStringLiteral("other-card"));
    QVERIFY(!board.editor(other));
    QString report;
    QVERIFY2(FOLScreen::matches(otherAfter, otherBefore, FOLScreen::windowTolerance,
                                FOLScreen::windowMaxShare, shot + QStringLiteral("other"), &report),
             qPrintable(report));
    QCOMPARE(model->title(board.project.at(other)), otherTitle);
    QCOMPARE(model->synopsisText(board.project.at(other)), otherSynopsis);
    if (fromPart == FOLCorkDelegate::Title)
        QVERIFY(model->title(board.project.at(from)).endsWith(QStringLiteral(" More")));
    else
        QVERIFY(model->synopsisText(board.project.at(from)).endsWith(QStringLiteral(" More")));
}

void tst_CardViewsOnScreen::outline()
{
    Outline o;
    o.outline.setWindowTitle(QStringLiteral("Outline"));
    o.outline.resize(900, 420);
    o.outline.restoreState(true);
    QVERIFY(FOLScreen::showWindow(&o.outline));
    QTreeView *tree = o.tree();
    tree->setColumnWidth(0, 200);
    tree->setColumnWidth(1, 60);
    tree->setColumnWidth(2, 280);

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&o.outline, QStringLiteral("outline"), &screen));

    // A click on the folder's arrow opens it.
    const QRect chapter = tree->visualRect(o.project.row(10));
    QVERIFY(FOLScreen::click(tree->viewport()->mapToGlobal(
        QPoint(chapter.left() - tree->indentation() / 2, chapter.center().y()))));
    QTRY_VERIFY(tree->isExpanded(o.project.row(10)));

    // A double click on a synopsis cell opens the roomy editor; Return keeps the text.
    const QModelIndex synopsis = o.project.row(12, 2);
    QVERIFY(FOLScreen::click(globalCentre(tree->viewport(), tree->visualRect(synopsis)), Qt::LeftButton, 2));
    QTRY_VERIFY(qobject_cast<QPlainTextEdit *>(o.editor(12, 2)));
    QVERIFY(o.editor(12, 2)->width() >= 280);
    QVERIFY(typeText(QStringLiteral("Rain at dawn")));
    QTRY_COMPARE(qobject_cast<QPlainTextEdit *>(o.editor(12, 2))->toPlainText(),
                 QStringLiteral("Rain at dawn"));
    QVERIFY(FOLScreen::showsWindow(&o.outline, QStringLiteral("outline-synopsis-editor"), &screen));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY(!o.editor(12, 2));
    QCOMPARE(o.project.model()->synopsisText(o.project.at(12)), QStringLiteral("Rain at dawn"));

    // The label cell: a double click opens the list, the writer picks "Chapter".
    const QModelIndex label = o.project.row(13, 3);
    QVERIFY(FOLScreen::click(globalCentre(tree->viewport(), tree->visualRect(label)), Qt::LeftButton, 2));
    QTRY_VERIFY(qobject_cast<FOLOutlineDelegateComboBox *>(o.editor(13, 3)));
    QVERIFY(FOLScreen::key(QStringLiteral("End Tab")));
    QTRY_COMPARE(o.project.model()->labelID(o.project.at(13)), 1);
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));

    // The gear above the scroll bar lists the columns; the writer adds "Word Count".
    // The menu runs its own event loop: its entry is clicked from a timer there.
    QToolButton *gear = o.header()->gearButton();
    QMenu *menu = o.header()->columnMenu();
    QAction *words = o.header()->columnAction(7);
    bool clicked = false;
    QTimer picker;
    connect(&picker, &QTimer::timeout, this, [&] {
        if (!menu->isVisible() || clicked)
            return;
        clicked = true;
        FOLScreen::click(globalCentre(menu, menu->actionGeometry(words)));
    });
    picker.start(100);
    QVERIFY(FOLScreen::click(globalCentre(gear, gear->rect())));
    QTRY_VERIFY(clicked);
    QTRY_VERIFY(!tree->isColumnHidden(7));
    QVERIFY(words->isChecked());
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(FOLScreen::showsWindow(&o.outline, QStringLiteral("outline-word-count"), &screen));
    const QRect header(o.header()->mapToGlobal(QPoint()), o.header()->size());
    QCOMPARE(gear->mapToGlobal(QPoint()).y(), header.top());

    // Rows take drops onto them: Scene B dragged onto Chapter goes into it.
    const QRect sceneB = tree->visualRect(o.project.row(12));
    const QRect chapterRow = tree->visualRect(o.project.row(10));
    QVERIFY(realDrag(tree->viewport()->mapToGlobal(sceneB.center()),
                     tree->viewport()->mapToGlobal(chapterRow.center())));
    QTRY_COMPARE(childIDs(o.project.model(), o.project.at(10)), QStringLiteral("11 14 12"));
    QCOMPARE(childIDs(o.project.model(), o.project.at(0)), QStringLiteral("10 13"));
    QVERIFY(FOLScreen::showsWindow(&o.outline, QStringLiteral("outline-dragged"), &screen));

    // A picture has no text to count: its count cell stays empty where a text
    // of no words shows its 0.
    o.project.proxy()->setSourceRoot(o.project.at(1));
    QTRY_VERIFY(o.project.row(20).isValid());
    QVERIFY(!tree->isColumnHidden(7));
    tree->scrollTo(o.project.row(21, 7));
    QVERIFY(tree->viewport()->rect().contains(tree->visualRect(o.project.row(21, 7))));
    QVERIFY(FOLScreen::showsWindow(&o.outline, QStringLiteral("outline-picture-count"), &screen));
    const QPoint outlineOrigin = o.outline.mapToGlobal(QPoint());
    auto inkIn = [&](const QModelIndex &cell) {
        const QRect shown = tree->visualRect(cell).adjusted(2, 2, -2, -2);
        int ink = 0;
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            for (int x = shown.left(); x <= shown.right(); ++x) {
                const QPoint at = tree->viewport()->mapToGlobal(QPoint(x, y)) - outlineOrigin;
                ink += qGray(screen.pixel(at)) < 128;
            }
        }
        return ink;
    };
    QCOMPARE(inkIn(o.project.row(20, 7)), 0);
    QVERIFY(inkIn(o.project.row(21, 7)) > 0);
    QVERIFY(inkIn(o.project.row(20, 0)) > 0);
}

QTEST_MAIN(tst_CardViewsOnScreen)
#include "tst_cardviewsonscreen.moc"
