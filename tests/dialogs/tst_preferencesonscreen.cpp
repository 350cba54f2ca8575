// The preferences dialog in a real window on an X screen: photographed from
// outside the program and driven with real mouse events through the window
// system. The screenshots stay in the build folder (tests/dialogs/screenshots)
// for a person to look at.
#include "folapplicationoptions.h"
#include "folformatactions.h"
#include "folformatpreview.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "folscreen.h"
#include "folstyle.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeView>

class tst_PreferencesOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterChangesAPreference();
};

void tst_PreferencesOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_PreferencesOnScreen::aWriterChangesAPreference()
{
    FOLOptions *options = applicationOptions();
    options->reset();
    FOLPreferencesDialog dialog;
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    dialog.setWindowTitle(QStringLiteral("Preferences"));
    QVERIFY(FOLScreen::showWindow(&dialog));
    // Every page fits the one size of the dialog, with every tab in sight.
    const QSize size = dialog.size();
    QVERIFY(tabs->tabBar()->width() >= tabs->tabBar()->sizeHint().width());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("preferences-general")));

    // The writer opens the Corkboard page and ticks dropping onto cards.
    QTabBar *bar = tabs->tabBar();
    QVERIFY(FOLScreen::click(bar->mapToGlobal(bar->tabRect(2).center())));
    QTRY_COMPARE(tabs->currentIndex(), 2);
    auto *drops = tabs->widget(2)->findChild<QCheckBox *>(QStringLiteral("allowDropOns"));
    QTRY_VERIFY(drops->isVisible());
    QVERIFY(FOLScreen::click(drops->mapToGlobal(QPoint(8, drops->height() / 2))));
    QTRY_VERIFY(drops->isChecked());
    QVERIFY(!options->boolValue(FOLSettings::AllowDropOn));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("preferences-corkboard")));

    // Apply stores it; the dialog stays open.
    QPushButton *apply = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply);
    QVERIFY(FOLScreen::click(apply->mapToGlobal(apply->rect().center())));
    QTRY_VERIFY(options->boolValue(FOLSettings::AllowDropOn));
    QVERIFY(dialog.isVisible());

    // On the Editor page the writer picks Picas for the ruler: stored at once.
    QVERIFY(FOLScreen::click(bar->mapToGlobal(bar->tabRect(4).center())));
    QTRY_COMPARE(tabs->currentIndex(), 4);
    QCOMPARE(dialog.size(), size);
    QWidget *editorPage = tabs->widget(4);
    auto *units = editorPage->findChild<QComboBox *>(QStringLiteral("rulerUnits"));
    QTRY_VERIFY(units->isVisible());
    units->setFocus();
    QTRY_VERIFY(units->hasFocus());
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QTRY_COMPARE(units->currentIndex(), 2);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("6pi"));

    // Then selects the attribution line of the sample and makes it bold: the
    // quotation above turns bold with it, and Apply stores the format.
    auto *sample = editorPage->findChild<FOLFormatPreview *>(QStringLiteral("defaultFormat"));
    FOLTextEdit *text = sample->textEdit();
    const QTextBlock attribution = text->document()->lastBlock();
    QTextCursor end(attribution);
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect first = text->cursorRect(QTextCursor(attribution));
    const QRect last = text->cursorRect(end);
    QVERIFY(FOLScreen::drag(text->viewport()->mapToGlobal(first.center()),
                            text->viewport()->mapToGlobal(last.center())));
    QTRY_VERIFY(text->textCursor().hasSelection());
    QWidget *bold = sample->toolBar()->widgetForAction(sample->formatActions()->boldAction());
    QVERIFY(bold);
    QVERIFY(FOLScreen::click(bold->mapToGlobal(bold->rect().center())));
    QTRY_COMPARE(FOLTextDocument::charFormatAt(text->document(), 0).fontWeight(), int(QFont::Bold));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("preferences-editor")));
    QVERIFY(FOLScreen::click(apply->mapToGlobal(apply->rect().center())));
    QTRY_COMPARE(options->charFormatValue(FOLSettings::DefaultCharFormat).fontWeight(), int(QFont::Bold));

    // The Appearance page with its colours.
    QVERIFY(FOLScreen::click(bar->mapToGlobal(bar->tabRect(1).center())));
    QTRY_COMPARE(tabs->currentIndex(), 1);
    QCOMPARE(dialog.size(), size);
    // Choosing a colour setting shows it beside the tree.
    auto *tree = tabs->widget(1)->findChild<QTreeView *>(QStringLiteral("colorTreeView"));
    const QModelIndex stamp = tree->model()->index(2, 0, tree->model()->index(0, 0));
    QVERIFY(FOLScreen::click(tree->viewport()->mapToGlobal(tree->visualRect(stamp).center())));
    auto *label = tabs->widget(1)->findChild<QLabel *>(QStringLiteral("colorLabel"));
    QTRY_COMPARE(label->text(), QStringLiteral("Index Card Status Stamp"));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("preferences-appearance")));

    // Escape closes it without writing.
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QTRY_VERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_PreferencesOnScreen)
#include "tst_preferencesonscreen.moc"
