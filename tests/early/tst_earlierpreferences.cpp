#include "folapplicationoptions.h"
#include "folearlierpreferencesdialog.h"
#include "foleditorpreferences.h"
#include "folformatactions.h"
#include "folformatpreview.h"
#include "foloptions.h"
#include "foltextedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The earlier build's preference pages store each change at once: showing
// them stores nothing, and closing the dialog has nothing left to store.
class TestEarlierPreferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showingStoresNothing();
    void eachChangeIsStoredAtOnce();
    void cancelKeepsWhatWasStored();
    void editorPageStoresAtOnce();

private:
    template <typename T> T *control(const char *name) const
    {
        T *found = m_dialog->findChild<T *>(QLatin1String(name));
        [&] { QVERIFY2(found, name); }();
        return found;
    }

    std::unique_ptr<FOLPreferencesDialog> m_dialog;
};

void TestEarlierPreferences::init()
{
    applicationOptions()->reset();
    FOLPreferencesDialog::setMaker(&FOLEarlierPreferencesDialog::make);
    m_dialog.reset(FOLPreferencesDialog::create());
    QVERIFY(qobject_cast<FOLEarlierPreferencesDialog *>(m_dialog.get()));
}

void TestEarlierPreferences::showingStoresNothing()
{
    QSignalSpy changes(applicationOptions(), &FOLSettings::groupsChanged);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    auto *tabs = m_dialog->findChild<QTabWidget *>();
    for (int tab = 0; tab < tabs->count(); ++tab)
        tabs->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 0);
}

void TestEarlierPreferences::eachChangeIsStoredAtOnce()
{
    FOLOptions *options = applicationOptions();
    auto *shadow = control<QSlider>("shadowSlider");
    for (int value = 10; value < 20; ++value) {
        shadow->setValue(value);
        QCOMPARE(options->intValue(FOLSettings::ShadowOpacity), value);
    }

    auto *indicator = control<QComboBox>("labelIndicatorCombo");
    indicator->setCurrentIndex(1);
    emit indicator->activated(1);
    QCOMPARE(options->labelIndicator(), FOLOptions::Pin);
    indicator->setCurrentIndex(0);
    emit indicator->activated(0);
    QCOMPARE(options->labelIndicator(), FOLOptions::CornerGradient);

    auto *check = control<QCheckBox>("checkSpelling");
    auto *correct = control<QCheckBox>("correctSpelling");
    check->setChecked(true);
    QVERIFY(options->boolValue(FOLSettings::CheckSpellingInNewProjects));
    check->setChecked(false);
    QVERIFY(!options->boolValue(FOLSettings::CheckSpellingInNewProjects));
    QVERIFY(!correct->isEnabled());
}

void TestEarlierPreferences::cancelKeepsWhatWasStored()
{
    m_dialog->show();
    control<QSlider>("shadowSlider")->setValue(42);
    m_dialog->reject();
    QCOMPARE(applicationOptions()->intValue(FOLSettings::ShadowOpacity), 42);
    // Shown again, the page shows what is stored.
    m_dialog->show();
    QCOMPARE(control<QSlider>("shadowSlider")->value(), 42);
}

void TestEarlierPreferences::editorPageStoresAtOnce()
{
    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::RulerSnap, QStringLiteral("1in"));
    m_dialog->show();
    QCoreApplication::processEvents();
    auto *page = m_dialog->findChild<FOLEditorPreferences *>();
    QVERIFY(page);

    // Choosing the unit stores it, and only it: the snap shown in picas is
    // not written back rounded.
    auto *units = control<QComboBox>("rulerUnits");
    units->setCurrentIndex(FOLEditorPreferences::Picas);
    emit units->activated(FOLEditorPreferences::Picas);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("6pi"));
    QCOMPARE(options->stringValue(FOLSettings::RulerSnap), QStringLiteral("1in"));
    units->setCurrentIndex(FOLEditorPreferences::Centimeters);
    emit units->activated(FOLEditorPreferences::Centimeters);
    QCOMPARE(options->stringValue(FOLSettings::RulerSnap), QStringLiteral("1in"));
    units->setCurrentIndex(FOLEditorPreferences::Picas);
    emit units->activated(FOLEditorPreferences::Picas);

    // A snap of 1.5 in picas is stored with the pica suffix at once.
    control<QDoubleSpinBox>("rulerSnap")->setValue(1.5);
    QCOMPARE(lengthToPoints(options->stringValue(FOLSettings::RulerSnap)), 18.0);
    QVERIFY(options->stringValue(FOLSettings::RulerSnap).endsWith(QLatin1String("pi")));

    control<QSpinBox>("editorMargins")->setValue(44);
    QCOMPARE(options->realValue(FOLSettings::TextMargin), 44.0);

    // Formatting the sample stores both default formats at once.
    FOLTextEdit *sample = page->preview()->textEdit();
    QTextCursor cursor(sample->document());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    sample->setTextCursor(cursor);
    page->preview()->formatActions()->italicAction()->trigger();
    page->preview()->formatActions()->alignRightAction()->trigger();
    QVERIFY(options->charFormatValue(FOLSettings::DefaultCharFormat).fontItalic());
    QCOMPARE(options->blockFormatValue(FOLSettings::DefaultBlockFormat).alignment(), Qt::AlignRight);
}

QTEST_MAIN(TestEarlierPreferences)
#include "tst_earlierpreferences.moc"
