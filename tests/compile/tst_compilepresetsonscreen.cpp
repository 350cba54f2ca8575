// The compile presets in real windows on an X screen: the Load Compile
// Settings dialog and a combo box over the preset list (as the compile
// dialog's "Format As:" shows it), driven with real mouse events and
// photographed from outside the program. The screenshots stay in the build
// folder (tests/compile/screenshots) for a person to look at.
#include "folcompilepresets.h"
#include "folloadcompilesettings.h"
#include "folsavedcompilesettings.h"
#include "folscreen.h"
#include "folstyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

class tst_CompilePresetsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterChoosesAPresetToLoad();
    void theComboDrawsHeadersAndSeparators();
};

void tst_CompilePresetsOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));

    QVERIFY(QDir().mkpath(FOLCompilePresets::userFolder()));
    QFile preset(FOLCompilePresets::userFolder() + QStringLiteral("/Thriller.ini"));
    QVERIFY(preset.open(QIODevice::WriteOnly));
    QVERIFY(preset.write("[Content]\nDocumentSet=1\n") > 0);
}

void tst_CompilePresetsOnScreen::aWriterChoosesAPresetToLoad()
{
    FOLLoadCompileSettings dialog;
    QVERIFY(FOLScreen::showWindow(&dialog));
    auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
    QPushButton *remove = dialog.findChild<QPushButton *>(QStringLiteral("deleteButton"));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("load-compile-settings")));

    // The headers stand above the presets; "Custom" is not offered here.
    const FOLSavedCompileSettings *model = dialog.model();
    QVERIFY(view->visualRect(model->index(0)).isValid());
    QVERIFY(view->visualRect(model->index(model->customRow())).isEmpty());
    QVERIFY(view->visualRect(model->index(model->separatorRow())).isEmpty());

    // A click on a header chooses nothing; a click on the writer's preset chooses it.
    const auto clickRow = [&](int row) {
        return FOLScreen::click(view->viewport()->mapToGlobal(view->visualRect(model->index(row)).center()));
    };
    const QString before = dialog.currentPath();
    QVERIFY(clickRow(3));
    QVERIFY(FOLScreen::flush());
    QCOMPARE(dialog.currentPath(), before);
    QVERIFY(clickRow(4));
    QTRY_COMPARE(dialog.currentPath(), FOLCompilePresets::userFolder() + QStringLiteral("/Thriller.ini"));
    QVERIFY(remove->isEnabled());
    QVERIFY(ok->isEnabled());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("load-compile-settings-chosen")));

    // The built-in preset can be loaded but not deleted.
    QVERIFY(clickRow(1));
    QTRY_VERIFY(!remove->isEnabled());
    QVERIFY(ok->isEnabled());

    QVERIFY(FOLScreen::click(ok->mapToGlobal(ok->rect().center())));
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(FOLCompilePresets::isBuiltIn(dialog.currentPath()));
}

void tst_CompilePresetsOnScreen::theComboDrawsHeadersAndSeparators()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Format As"));
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new QComboBox;
    layout->addWidget(combo);
    layout->addStretch();
    window.resize(320, 320);
    FOLSavedCompileSettings model;
    model.rebuild();
    combo->setModel(&model);
    combo->setCurrentIndex(model.customRow());
    QVERIFY(FOLScreen::showWindow(&window));
    QCOMPARE(combo->currentText(), QStringLiteral("Custom"));

    QVERIFY(FOLScreen::click(combo->mapToGlobal(combo->rect().center())));
    QAbstractItemView *popup = combo->view();
    QTRY_VERIFY(popup->isVisible());
    // Once the screen shows the popup as it painted itself, it has opened.
    QVERIFY(FOLScreen::showsWindow(popup->window(), QStringLiteral("format-as-popup")));

    // A header row cannot be chosen from the list; a preset can.
    const auto rowCentre = [&](int row) {
        return popup->viewport()->mapToGlobal(popup->visualRect(model.index(row)).center());
    };
    QVERIFY(FOLScreen::clickHandled(popup->viewport(), popup->visualRect(model.index(0)).center()));
    QCOMPARE(combo->currentIndex(), model.customRow());
    if (!popup->isVisible()) {
        QVERIFY(FOLScreen::click(combo->mapToGlobal(combo->rect().center())));
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(FOLScreen::showsWindow(popup->window(), QStringLiteral("format-as-popup-again")));
    }
    QVERIFY(FOLScreen::click(rowCentre(1)));
    QTRY_COMPARE(combo->currentText(), QStringLiteral("Novel Standard Manuscript Format"));
}

QTEST_MAIN(tst_CompilePresetsOnScreen)
#include "tst_compilepresetsonscreen.moc"
