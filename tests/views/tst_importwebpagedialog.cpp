/*
 * Drives the web page import dialog against a small page server created inside each test that
 * downloads, so no test needs the outside network. The usual path is to type an address, press OK,
 * wait for the dialog's finished signal, then read the data and title back from the dialog. Some
 * tests also look at the server's own record of requests and held connections to prove what was,
 * or was not, sent. The last test goes through the dialog service instead and handles the modal
 * dialog from a timer. Child widgets are reached by object name or by type.
 */
#include "../support/folpageserver.h"
#include "folimportwebpagedialog.h"
#include "folitemdialogs.h"
#include "folmessagebox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// "Import Web Page": the address it fetches, the download, the retry after
// a failure, and Cancel in the middle of a download.
class tst_ImportWebPageDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void addressGetsAScheme_data();
    void addressGetsAScheme();
    void downloadsAndCloses_data();
    void downloadsAndCloses();
    void okWhileDownloadingStartsNothingMore();
    void cancelAbandonsTheDownload();
    void aFailedDownloadCanBeTriedAgain();
    void theItemCommandGetsPageAndTitle_data();
    void theItemCommandGetsPageAndTitle();

private:
    static QLineEdit *field(QDialog *dialog, const char *name)
    {
        // Looks the field up by its object name, so renaming the widget in the dialog makes this
        // null, and callers use the result without a check.
        return dialog->findChild<QLineEdit *>(QLatin1String(name));
    }
    static QPushButton *okButton(QDialog *dialog)
    {
        return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    }
    static QProgressBar *progress(QDialog *dialog) { return dialog->findChild<QProgressBar *>(); }
};

void tst_ImportWebPageDialog::cleanup()
{
    // Runs after each test row, also when a check failed and left the test early. The answer one
    // test installs refers to that test's local lists, so it must not stay set for the next.
    FOLMessageBox::setAnswer(nullptr);
}

void tst_ImportWebPageDialog::addressGetsAScheme_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fetched");

    QTest::newRow("a host and a path") << "example.com/novel"
                                       << "http://example.com/novel";
    QTest::newRow("a secure address keeps its scheme") << "https://example.com/a"
                                                       << "https://example.com/a";
    QTest::newRow("a host with a port") << "127.0.0.1:8080/x"
                                        << "http://127.0.0.1:8080/x";
    // An empty second column means that no valid address is expected; the test then also presses
    // OK.
    QTest::newRow("nothing typed is no address") << ""
                                                 << "";
    QTest::newRow("blanks are no address") << "   "
                                           << "";
}

void tst_ImportWebPageDialog::addressGetsAScheme()
{
    QFETCH(QString, typed);
    QFETCH(QString, fetched);

    FOLImportWebPageDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Import Web Page"));
    // Another address goes in first because setting an empty text on an already empty line edit
    // changes nothing. An address kept from earlier typing would show up as something.org in the
    // empty rows.
    field(&dialog, "addressEdit")->setText(QStringLiteral("something.org"));
    field(&dialog, "addressEdit")->setText(typed);
    QCOMPARE(dialog.url().toString(), fetched);
    QCOMPARE(dialog.url().isValid(), !fetched.isEmpty());
    if (fetched.isEmpty()) {
        // OK with no address starts nothing and keeps the dialog as it was.
        dialog.show();
        okButton(&dialog)->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(progress(&dialog)->isHidden());
        QVERIFY(okButton(&dialog)->isEnabled());
    }
}

void tst_ImportWebPageDialog::downloadsAndCloses_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("a page") << "/page" << FOLPageServer::page();
    QTest::newRow("a forwarded address gives the page it points to") << "/moved" << FOLPageServer::page();
    // Empty data goes with an accepted dialog here, so only the result code tells an empty page
    // from a download that was given up.
    QTest::newRow("an empty page is accepted with nothing") << "/empty" << QByteArray();
}

void tst_ImportWebPageDialog::downloadsAndCloses()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, data);

    FOLPageServer server;
    QVERIFY(server.isListening());
    FOLImportWebPageDialog dialog;
    // Before show() no child is visible, so isVisible() would prove nothing; isHidden() tells
    // whether the bar itself was hidden.
    QVERIFY(progress(&dialog)->isHidden());
    dialog.show();
    field(&dialog, "addressEdit")->setText(server.address(path));
    field(&dialog, "titleEdit")->setText(QStringLiteral("Research: the lighthouse"));
    // The spy exists before the click, so a finish is recorded whenever it comes.
    QSignalSpy finished(&dialog, &QDialog::finished);
    okButton(&dialog)->click();
    // The dialog stays while the page comes, the fields locked.
    QVERIFY(dialog.isVisible());
    QVERIFY(!field(&dialog, "addressEdit")->isEnabled());
    QVERIFY(!field(&dialog, "titleEdit")->isEnabled());
    QVERIFY(!okButton(&dialog)->isEnabled());
    QVERIFY(progress(&dialog)->isVisible());

    // Returns as soon as the signal arrives; the minute is only the limit for a slow machine.
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.data(), data);
    QCOMPARE(dialog.title(), QStringLiteral("Research: the lighthouse"));
}

void tst_ImportWebPageDialog::okWhileDownloadingStartsNothingMore()
{
    FOLPageServer server;
    FOLImportWebPageDialog dialog;
    dialog.show();
    field(&dialog, "addressEdit")->setText(server.address(QStringLiteral("/slow")));
    // accept() is called directly because OK is disabled during a download and a click on it would
    // do nothing; this way the repeated calls do reach the dialog.
    dialog.accept();
    QTRY_COMPARE(server.requests.size(), 1);
    dialog.accept();
    dialog.accept();
    // A reply is a child of its network manager, so a second request would show here at once. This
    // count has to come before the sentinel below, which adds a reply of its own.
    QCOMPARE(dialog.findChildren<QNetworkReply *>().size(), 1);
    QVERIFY(dialog.isVisible());
    // A request of the test's own, through the dialog's connection to the
    // network, queued behind anything the dialog sent: once the server has
    // it, it has seen everything before.
    auto *network = dialog.findChild<QNetworkAccessManager *>();
    QVERIFY(network);
    // The test owns this reply. It is declared after the dialog and so is deleted first, which
    // takes it off the manager before the manager deletes its children. The scheme is added by
    // hand because server addresses come without one.
    std::unique_ptr<QNetworkReply> sentinel(network->get(
        QNetworkRequest(QUrl(QStringLiteral("http://") + server.address(QStringLiteral("/sentinel"))))));
    QTRY_VERIFY(server.requests.contains(QStringLiteral("/sentinel")));
    QCOMPARE(server.requests, (QStringList{QStringLiteral("/slow"), QStringLiteral("/sentinel")}));
    QVERIFY(dialog.isVisible());
}

void tst_ImportWebPageDialog::cancelAbandonsTheDownload()
{
    FOLPageServer server;
    FOLImportWebPageDialog dialog;
    dialog.show();
    field(&dialog, "addressEdit")->setText(server.address(QStringLiteral("/slow")));
    okButton(&dialog)->click();
    QTRY_COMPARE(server.held.size(), 1);
    // The pointer turns null if the socket is deleted, so the last check accepts either a deleted
    // socket or one no longer connected.
    QPointer<QTcpSocket> connection = server.held.first();

    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    // No wait here: Cancel must finish the dialog within the click itself, not when the network
    // reply ends.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QVERIFY(dialog.data().isEmpty());
    // The request is dropped: the server sees the connection go.
    QTRY_VERIFY(!connection || connection->state() != QAbstractSocket::ConnectedState);
}

void tst_ImportWebPageDialog::aFailedDownloadCanBeTriedAgain()
{
    FOLPageServer server;
    QStringList shown;
    QList<QMessageBox::Icon> icons;
    // Each box adds two strings and one icon, so two strings with a single icon below mean exactly
    // one message was shown.
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        shown << box->text() << box->informativeText();
        icons << box->icon();
        return QMessageBox::Ok;
    });
    FOLImportWebPageDialog dialog;
    dialog.show();
    QSignalSpy finished(&dialog, &QDialog::finished);
    const QString missing = server.address(QStringLiteral("/missing"));
    field(&dialog, "addressEdit")->setText(missing);
    okButton(&dialog)->click();
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    QCOMPARE(shown.first(), QStringLiteral("Could not retrieve content at address."));
    QVERIFY2(shown.last().startsWith(
                 QStringLiteral("Could not retrieve the content specified by the given address http://%1\n")
                     .arg(missing)),
             qPrintable(shown.last()));
    // Still open, and ready for a corrected address.
    QVERIFY(dialog.isVisible());
    QVERIFY(finished.isEmpty());
    QVERIFY(field(&dialog, "addressEdit")->isEnabled());
    QVERIFY(field(&dialog, "titleEdit")->isEnabled());
    QVERIFY(okButton(&dialog)->isEnabled());
    QVERIFY(progress(&dialog)->isHidden());

    field(&dialog, "addressEdit")->setText(server.address(QStringLiteral("/page")));
    okButton(&dialog)->click();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(dialog.data(), FOLPageServer::page());
    // Two presses of OK gave two requests in order, so the failed one was not repeated behind the
    // writer's back.
    QCOMPARE(server.requests, (QStringList{QStringLiteral("/missing"), QStringLiteral("/page")}));
}

void tst_ImportWebPageDialog::theItemCommandGetsPageAndTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("typed"); // "cancel": the dialog is cancelled
    QTest::addColumn<QString>("title"); // "address": the page's address

    QTest::newRow("the title typed") << "/page"
                                     << "Lighthouses"
                                     << "Lighthouses";
    QTest::newRow("no title typed: the page's own") << "/page"
                                                    << ""
                                                    << "A Page";
    QTest::newRow("blanks are no title") << "/page"
                                         << "   "
                                         << "A Page";
    // The last step of the fallback: a typed title wins, then the page's own, then the address.
    QTest::newRow("no title anywhere: the address") << "/untitled"
                                                    << ""
                                                    << "address";
    QTest::newRow("cancelled") << "/page"
                               << "cancel"
                               << "";
}

void tst_ImportWebPageDialog::theItemCommandGetsPageAndTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, typed);
    QFETCH(QString, title);

    // The dialog as the item command runs it: modally, through the service.
    FOLPageServer server;
    FOLItemDialogs dialogs;
    // Queued before the call below, which blocks in the dialog's own event loop; the timer fires
    // inside that loop, when the dialog is the active modal widget. A failed check in here leaves
    // only the lambda, not the test.
    QTimer::singleShot(0, [&server, path, typed] {
        auto *dialog = qobject_cast<FOLImportWebPageDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (typed == QLatin1String("cancel")) {
            dialog->reject();
            return;
        }
        field(dialog, "addressEdit")->setText(server.address(path));
        field(dialog, "titleEdit")->setText(typed);
        okButton(dialog)->click();
    });

    QByteArray data;
    QString named;
    const bool accepted = dialogs.downloadWebPage(nullptr, &data, &named);
    if (typed == QLatin1String("cancel")) {
        QVERIFY(!accepted);
        QVERIFY(data.isEmpty());
        return;
    }
    QVERIFY(accepted);
    QVERIFY(!data.isEmpty());
    // The address is known only once this run's server exists, so the row holds a word for it and
    // the real value is put together here.
    if (title == QLatin1String("address"))
        title = QStringLiteral("http://") + server.address(path);
    QCOMPARE(named, title);
}

QTEST_MAIN(tst_ImportWebPageDialog)
#include "tst_importwebpagedialog.moc"
