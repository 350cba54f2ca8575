#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "folprojectmanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

// The windows the project manager keeps for the whole run.
class tst_ProjectManager : public QObject
{
    Q_OBJECT

private slots:
    void preferencesAreOneDialogShownAgain();

private:
    static QList<FOLPreferencesDialog *> preferenceDialogs();
};

QList<FOLPreferencesDialog *> tst_ProjectManager::preferenceDialogs()
{
    QList<FOLPreferencesDialog *> dialogs;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<FOLPreferencesDialog *>(window))
            dialogs << dialog;
    }
    return dialogs;
}

void tst_ProjectManager::preferencesAreOneDialogShownAgain()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    QVERIFY(preferenceDialogs().isEmpty());
    manager->editPreferences();
    QCOMPARE(preferenceDialogs().size(), 1);
    FOLPreferencesDialog *dialog = preferenceDialogs().first();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->parent());

    // Asked again while open: the same dialog.
    manager->editPreferences();
    QCOMPARE(preferenceDialogs(), QList<FOLPreferencesDialog *>{dialog});

    // Closed and asked for again: the same dialog, showing the stored preferences.
    dialog->reject();
    QVERIFY(!dialog->isVisible());
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, true);
    manager->editPreferences();
    QCOMPARE(preferenceDialogs(), QList<FOLPreferencesDialog *>{dialog});
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("showStartPanel"))->isChecked());
}

QTEST_MAIN(tst_ProjectManager)
#include "tst_projectmanager.moc"
