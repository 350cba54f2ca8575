#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folprojectmodel.h"

#include <QAbstractButton>
#include <QDir>
#include <QPointer>
#include <QTest>

namespace {

// Keeps the list of windows as the project manager does.
class Host : public FOLMainWindowHost
{
public:
    QList<FOLMainWindow *> windows;
    void windowOpened(FOLMainWindow *window) override { windows << window; }
    void windowClosed(FOLMainWindow *window) override { windows.removeAll(window); }
    FOLMainWindow *mainWindowForProject(const QString &) const override { return nullptr; }
};

} // namespace

// A project window's life: listed while open, saved as it closes.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { FOLMainWindowHost::install(&m_host); }
    void cleanup()
    {
        FOLMessageBox::setAnswer(nullptr);
        FOLMainWindowHost::install(nullptr);
    }
    void aFailedSaveAsksBeforeClosing();

private:
    Host m_host;
};

void tst_MainWindow::aFailedSaveAsksBeforeClosing()
{
    // A model without a folder format cannot save.
    auto *model = new FOLProjectModel(QDir::home().absoluteFilePath(QStringLiteral("Novel.folia")), nullptr);
    model->setUpProject();
    model->markProjectAsModified();
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    QCOMPARE(static_cast<QObject *>(model)->parent(), window.data());
    QCOMPARE(m_host.windows, QList<FOLMainWindow *>{window});
    QVERIFY(window->windowTitle().startsWith(QLatin1String("Novel")));
    window->show();

    QStringList asked;
    QString press = QStringLiteral("Cancel");
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        asked << box->text();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == press) {
                if (box->standardButton(button) == QMessageBox::NoButton)
                    button->click();
                return box->standardButton(button);
            }
        }
        return QMessageBox::NoButton;
    });
    QVERIFY(!window->close());
    QCOMPARE(asked, QStringList{QStringLiteral("Could Not Save Project Novel.")});
    QVERIFY(window->isVisible());
    QCOMPARE(m_host.windows.size(), 1);

    press = QStringLiteral("Close Without Saving");
    QVERIFY(window->close());
    QVERIFY(m_host.windows.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
