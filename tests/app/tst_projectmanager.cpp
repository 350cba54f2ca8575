/*
 * Drives the one project manager through its two windows and checks that asking for a window again
 * brings back the same object, not a second one. Each test asks the manager for a window, then
 * finds it among the application's top-level widgets and compares pointers across closing and
 * reopening. The tests share the manager and the stored options, and a window made by one test
 * outlives it, so each test first checks that no window of its own kind exists yet.
 */
#include "folapplicationoptions.h"
#include "folapplicationstate.h"
#include "folfiledialog.h"
#include "folnewprojectassistant.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "folprojectmanager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

// The windows the project manager keeps for the whole run.
class tst_ProjectManager : public QObject
{
    Q_OBJECT

private slots:
    void preferencesAreOneDialogShownAgain();
    void newProjectShowsOneAssistant();

private:
    // Both lists are gathered afresh at each call, and hidden windows are in them too, so a spare
    // window that was made but not shown would still be counted.
    static QList<FOLPreferencesDialog *> preferenceDialogs();
    static QList<FOLNewProjectAssistant *> assistants();
};

QList<FOLNewProjectAssistant *> tst_ProjectManager::assistants()
{
    QList<FOLNewProjectAssistant *> list;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // The cast gives null for windows of other classes, such as a preferences dialog left by
        // the other test.
        if (auto *assistant = qobject_cast<FOLNewProjectAssistant *>(window))
            list << assistant;
    }
    return list;
}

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
    // The call has to come back with the dialog still open, since the checks below run while it is
    // visible.
    manager->editPreferences();
    QCOMPARE(preferenceDialogs().size(), 1);
    FOLPreferencesDialog *dialog = preferenceDialogs().first();
    QVERIFY(dialog->isVisible());
    // Being in the top-level list does not settle this: a dialog with a parent is listed there as
    // well.
    QVERIFY(!dialog->parent());

    // Asked again while open: the same dialog.
    manager->editPreferences();
    QCOMPARE(preferenceDialogs(), QList<FOLPreferencesDialog *>{dialog});

    // Closed and asked for again: the same dialog, showing the stored preferences.
    dialog->reject();
    QVERIFY(!dialog->isVisible());
    // Written while the dialog is hidden, so the check box below is held against a store changed
    // after the dialog was closed.
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, true);
    manager->editPreferences();
    QCOMPARE(preferenceDialogs(), QList<FOLPreferencesDialog *>{dialog});
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("showStartPanel"))->isChecked());
}

void tst_ProjectManager::newProjectShowsOneAssistant()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    // The manager itself is the host registered for new projects.
    QCOMPARE(FOLNewProjectHost::instance(), manager);
    QVERIFY(manager->projectFolderFormat());
    const QString novel = QDir::home().absoluteFilePath(QStringLiteral("Novel.folia"));
    // Only this folder is made; "Gone.folia" stays a mere entry in the list, which is why the menu
    // below has one action out of two paths.
    QVERIFY(QDir().mkpath(novel));
    manager->applicationState()->setRecentProjects(
        {novel, QDir::home().absoluteFilePath(QStringLiteral("Gone.folia"))});

    QVERIFY(assistants().isEmpty());
    manager->newProject();
    QCOMPARE(assistants().size(), 1);
    FOLNewProjectAssistant *assistant = assistants().first();
    QVERIFY(!assistant->parent());
    QVERIFY(assistant->isVisible());
    // Within the screen, less a band for the task bars, and in its middle.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(assistant->width() <= area.width());
    QVERIFY(assistant->height() <= area.height() - 100);
    // With an available area of 1920 by 1080 and an assistant of 800 by 600, the corner is 560
    // right of and 240 below the area's own corner.
    QCOMPARE(assistant->frameGeometry().topLeft(),
             QPoint(area.left() + (area.width() - assistant->width()) / 2,
                    area.top() + (area.height() - assistant->height()) / 2));
    // Its templates and recent projects were read for this showing.
    QCOMPARE(assistant->templates().size(), 8);
    QMenu *recent = assistant->findChild<QPushButton *>(QStringLiteral("openRecent"))->menu();
    QVERIFY(recent);
    QCOMPARE(recent->actions().size(), 1);
    // The entry shows the bare name, without the folder's path or its ".folia" ending.
    QCOMPARE(recent->actions().first()->text(), QStringLiteral("Novel"));
    // The application's Open and Quit keys work in it.
    QStringList shortcuts;
    for (const QAction *action : assistant->actions())
        shortcuts << action->shortcut().toString();
    QVERIFY(shortcuts.contains(QStringLiteral("Ctrl+O")));
    // The Quit key depends on the platform, so the expected text is made from the standard key.
    QVERIFY(shortcuts.contains(QKeySequence(QKeySequence::Quit).toString()));

    // "Open Existing Project..." asks for a project file.
    FOLFileDialog::Request asked;
    // Stands in for the user: it keeps the request for the checks below and answers with no file,
    // so no project is chosen.
    FOLFileDialog::setAnswer([&asked](const FOLFileDialog::Request &request) {
        asked = request;
        return QStringList();
    });
    assistant->findChild<QPushButton *>(QStringLiteral("openExisting"))->click();
    // The answer holds a reference to a local variable, so it must be taken out before this test
    // returns.
    FOLFileDialog::setAnswer(nullptr);
    QCOMPARE(asked.kind, FOLFileDialog::OpenFile);
    QCOMPARE(asked.caption, QStringLiteral("Open"));
    QCOMPARE(asked.directory, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QCOMPARE(asked.filter, QStringLiteral("Folianter Project (*.foliax *.folia);;All Files (*)"));

    // Create hands the project to the manager, which closes the window.
    assistant->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Epic"));
    assistant->findChild<QPushButton *>(QStringLiteral("createButton"))->click();
    QVERIFY(!assistant->isVisible());

    // Asked for again: the same window.
    manager->newProject();
    // Create only hid the assistant; the same object must be shown again.
    QCOMPARE(assistants(), QList<FOLNewProjectAssistant *>{assistant});
    QVERIFY(assistant->isVisible());
}

QTEST_MAIN(tst_ProjectManager)
#include "tst_projectmanager.moc"
