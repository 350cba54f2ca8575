#include "folapplicationoptions.h"
#include "folearlierpreferencesdialog.h"
#include "foloptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QSlider>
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

QTEST_MAIN(TestEarlierPreferences)
#include "tst_earlierpreferences.moc"
