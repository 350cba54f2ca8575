/*
 * Runs the project manager inside the test process and stands in for a second start by emitting
 * the application's messageReceived signal with an empty string. One project window, opened before
 * the first test, stays open until the end and is shared, so a test that hides it has to show it
 * again. Visibility of the windows after the signal tells which one was raised.
 */
#include "folapplicationoptions.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "folprojectfolderformat.h"
#include "folprojectmanager.h"
#include "folprojectmodel.h"
#include "folsingleapplication.h"

#include <QDir>
#include <QPointer>
#include <QTest>

#include <memory>

// A second start without a path brings forward the window the program raised
// last (a project window or the preferences), and nothing once that window
// is gone. The program's own application object receives the message.
class tst_SecondStartRaises : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void anEmptyMessageRaisesTheLastRaisedWindow();
    void aClosedWindowIsNotBroughtBack();

private:
    static QString makeProject(const QString &name);
    static void secondStartWithoutPath();
};

QString tst_SecondStartRaises::makeProject(const QString &name)
{
    const QString path = QDir::home().absoluteFilePath(name);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    // An empty result means the project could not be opened or saved. The model is destroyed on
    // return, before the manager opens the same folder.
    return model && model->save(true) ? path : QString();
}

void tst_SecondStartRaises::secondStartWithoutPath()
{
    auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance());
    // A failed check here leaves only this helper; the calling test goes on to its own checks.
    QVERIFY(application);
    emit application->messageReceived(QString());
}

void tst_SecondStartRaises::initTestCase()
{
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, false);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const QString novel = makeProject(QStringLiteral("Novel.folia"));
    QVERIFY(!novel.isEmpty());
    FOLProjectManager::instance()->start(novel);
    QCOMPARE(FOLProjectManager::instance()->mainWindows().size(), 1);
}

void tst_SecondStartRaises::cleanupTestCase()
{
    FOLProjectManager::instance()->closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Taken away last, so that a message box shown while the windows close still has its answer.
    FOLMessageBox::setAnswer(nullptr);
}

void tst_SecondStartRaises::anEmptyMessageRaisesTheLastRaisedWindow()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    FOLMainWindow *window = manager->mainWindows().first();
    window->showMinimized();
    secondStartWithoutPath();
    QVERIFY(window->isVisible());
    QVERIFY(!window->isMinimized());

    // The preferences, raised since, are the ones brought back.
    manager->editPreferences();
    // Stays null if no preferences dialog is among the top-level widgets, which the check below
    // catches before the pointer is used.
    QWidget *preferences = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<FOLPreferencesDialog *>(widget))
            preferences = widget;
    }
    QVERIFY(preferences && preferences->isVisible());
    preferences->hide();
    // With both windows hidden, whichever is visible after the message is the one it raised.
    window->hide();
    secondStartWithoutPath();
    QVERIFY(preferences->isVisible());
    QVERIFY(!window->isVisible());
    preferences->hide();
    window->show();
}

void tst_SecondStartRaises::aClosedWindowIsNotBroughtBack()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    const QString other = makeProject(QStringLiteral("Other.folia"));
    QVERIFY(manager->openProject(other));
    QPointer<FOLMainWindow> window = manager->mainWindowForProject(other);
    QVERIFY(window);
    QVERIFY(window->close());
    // Carries out a pending deleteLater() now, as no event loop runs between these lines; the
    // QPointer turns null only once the window is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);

    // Counted after the window is gone, so an equal count later shows that nothing was reopened.
    const int open = manager->mainWindows().size();
    secondStartWithoutPath();
    QCOMPARE(manager->mainWindows().size(), open);
    QVERIFY(!manager->mainWindowForProject(other));
}

int main(int argc, char **argv)
{
    FOLSingleApplication application(argc, argv);
    if (application.isRunning())
        return 1;
    tst_SecondStartRaises test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secondstartraises.moc"
