// The web archive viewer: which items it takes, a saved page shown with its
// style sheet, picture and frame from the archive alone, and a page from
// outside kept from reaching the network, the disk or running scripts. Any
// item that cannot be shown leaves a blank page, never the previous one.
#include "folwebarchivedata.h"
#include "folwebarchivenetworkaccessmanager.h"
#include "folwebarchiveview.h"
#include "plistbytes.h"
#include "viewerproject.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace {

// A file that cannot be opened gives a null QByteArray instead of an error, so a missing fixture
// shows up only later, when a check on the page's text fails.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(FOLIANTER_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the page's loads, so a test can wait until every load it caused has
// ended, the clearing one included.
class LoadWatcher : public QObject
{
public:
    // Create the watcher before the load it is to see: only signals sent after these connections
    // are counted. It needs no Q_OBJECT, since it declares no signals or slots and connects
    // lambdas.
    explicit LoadWatcher(QWebView *view)
    {
        // Passing this as the context object ends both connections with the watcher, so a view
        // that lives longer cannot call into it.
        connect(view, &QWebView::loadStarted, this, [this] { ++m_started; });
        connect(view, &QWebView::loadFinished, this, [this] { ++m_finished; });
    }
    // Waits for at least one load to start, and for all to end.
    bool waitUntilLoaded()
    {
        // Before a load begins, 0 >= 0 already holds, so m_started > 0 is what keeps the wait from
        // ending at once. With two loads started and one finished, 1 >= 2 fails and the wait goes
        // on. After ten seconds it gives up and returns false.
        const bool loaded =
            QTest::qWaitFor([this] { return m_started > 0 && m_finished >= m_started; }, 10000);
        // Reset after a timeout too, so the next wait counts afresh. A load that starts inside
        // loadIndex, before the wait is called, still counts, because the counters follow the
        // signals and not the wait.
        m_started = m_finished = 0;
        return loaded;
    }

private:
    int m_started = 0;
    int m_finished = 0;
};

// The media plugin's web view.
QWebView *webViewOf(const FOLWebArchiveView &view)
{
    // The cast gives null if the view holds some other widget. The assertion stops there only in
    // builds with assertions on, and callers use the result unchecked.
    auto *webView = qobject_cast<QWebView *>(view.webView());
    Q_ASSERT(webView);
    return webView;
}

QWebFrame *frameOf(const FOLWebArchiveView &view)
{
    return webViewOf(view)->page()->mainFrame();
}

} // namespace

// addColumn and QFETCH pass values through Qt's meta-type system, which must know the enum. The
// macro specialises a Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(BinderItemType)

class tst_WebArchiveView : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in this order. A slot ending in _data is no test itself: it
    // fills the table for the slot of the same name, which then runs once for each row.
    void canDisplay_data();
    void canDisplay();
    void showsASavedPageFromItsArchiveAlone();
    void reachesNothingOutsideTheArchive();
    void blankPages_data();
    void blankPages();
    void htmlFile();
    void htmlFileInItsOwnEncoding_data();
    void htmlFileInItsOwnEncoding();
    void findWrapsBothWays();
};

void tst_WebArchiveView::canDisplay_data()
{
    QTest::addColumn<BinderItemType>("type");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("shown");

    QTest::newRow("web archive") << BinderItemType::WebArchive << "webarchive" << true;
    QTest::newRow("html") << BinderItemType::WebArchive << "html" << true;
    QTest::newRow("htm") << BinderItemType::WebArchive << "htm" << true;
    // The suffix counts letter by letter: "html" is taken and "HTML" is not. The row "suffix in
    // capitals" in blankPages_data expects the same when such an item is loaded.
    QTest::newRow("HTML in capitals") << BinderItemType::WebArchive << "HTML" << false;
    QTest::newRow("other extension") << BinderItemType::WebArchive << "pdf" << false;
    QTest::newRow("no extension") << BinderItemType::WebArchive << "" << false;
    // In this row and the next, one half is right and the other wrong, so a check of the suffix
    // alone or of the type alone would fail.
    QTest::newRow("html of another type") << BinderItemType::Other << "html" << false;
    QTest::newRow("text item") << BinderItemType::Text << "webarchive" << false;
}

void tst_WebArchiveView::canDisplay()
{
    QFETCH(BinderItemType, type);
    QFETCH(QString, extension);
    QFETCH(bool, shown);

    ViewerProject project;
    FOLWebArchiveView view;
    QCOMPARE(view.canDisplay(project.add(type, extension)), shown);

    // The item's text ends in .html, yet its index belongs to a plain model and not to a project,
    // so a fitting name must not be enough.
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("page.html")));
    QVERIFY(!view.canDisplay(other.index(0, 0)));
    QVERIFY(!view.canDisplay(QModelIndex()));
}

void tst_WebArchiveView::showsASavedPageFromItsArchiveAlone()
{
    ViewerProject project;
    const QModelIndex item =
        project.add(BinderItemType::WebArchive, "webarchive", fixture("page.webarchive"));
    FOLWebArchiveView view;
    view.resize(800, 600);
    // The view is never shown in this test, so the page is given its layout size by hand.
    webViewOf(view)->page()->setViewportSize(QSize(800, 560));
    // The watcher and the spy both come before loadIndex, as neither can report a signal sent
    // before it existed.
    LoadWatcher loads(webViewOf(view));
    QSignalSpy refused(view.networkAccessManager(), &FOLWebArchiveNetworkAccessManager::requestRefused);

    view.loadIndex(item);
    QVERIFY(loads.waitUntilLoaded());

    QWebFrame *frame = frameOf(view);
    const QString text = frame->toPlainText();
    QVERIFY2(text.contains("Archived Heading"), qPrintable(text));
    QVERIFY(text.contains(QString::fromUtf8("Café crème")));
    // The script in the page did not run.
    QCOMPARE(frame->title(), QStringLiteral("Archive Title"));
    // The style sheet and the picture (at an address with a non-ASCII letter)
    // came from the archive.
    QCOMPARE(frame->findFirstElement("#heading").styleProperty("color", QWebElement::ComputedStyle),
             QStringLiteral("rgb(0, 128, 0)"));

    const QWebElement picture = frame->findFirstElement("#picture");
    QCOMPARE(picture.styleProperty("width", QWebElement::ComputedStyle), QStringLiteral("10px"));
    QCOMPARE(picture.styleProperty("height", QWebElement::ComputedStyle), QStringLiteral("7px"));
    // The frame shows its own archive.
    QCOMPARE(frame->childFrames().size(), 1);
    // Polled, so a frame that fills a little after the main page still passes. The size check
    // above comes first because first() needs a list that is not empty.
    QTRY_VERIFY(frame->childFrames().first()->toPlainText().contains("Framed Text"));
    // The one address outside the archive was refused.
    QList<QUrl> refusedUrls;
    // The spy keeps one argument list per signal, and the refused address is its first argument.
    for (const QList<QVariant> &call : refused)
        refusedUrls << call.first().toUrl();
    QVERIFY2(refusedUrls.contains(QUrl("https://tracker.example.net/pixel.gif")),
             qPrintable(QString::number(refusedUrls.size())));
    QVERIFY(!refusedUrls.contains(QUrl("https://example.org/articles/style.css")));
}

void tst_WebArchiveView::reachesNothingOutsideTheArchive()
{
    QTcpServer server;
    // With no port given, the system picks a free one. A real listener on this machine means a
    // request that gets out leaves a connection to find, where a dead address would leave no
    // trace.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString outside = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    QTemporaryDir dir;
    // A real picture of 9 by 9 pixels, so that size in the layout would show that the file had
    // been read.
    QFile secret(dir.filePath("secret.png"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    QImage(9, 9, QImage::Format_RGB32).save(&secret, "PNG");
    // Closing flushes the picture to disk, so the file is complete before the page asks for it.
    secret.close();

    FOLWebArchiveData archive;
    // The two-argument arg() fills both places in one pass, so a percent sign in the first address
    // is not taken for a place marker. The title starts as "Before" so that a script that runs
    // leaves a visible change.
    const QString html =
        QStringLiteral("<html><head><title>Before</title>"
                       "<link rel='stylesheet' href='%1style.css'>"
                       "<script src='%1script.js'></script>"
                       "<script>document.title = 'script ran';</script></head><body>"
                       "<p>Saved text</p><img id='remote' src='%1remote.png'>"
                       "<img id='disk' style='display: block' src='%2'>"
                       "<iframe src='%1frame.html'></iframe>"
                       "<object data='%1movie.swf' type='application/x-shockwave-flash'></object>"
                       "</body></html>")
            .arg(outside, QUrl::fromLocalFile(secret.fileName()).toString());
    // The page's own address is on example.org, so the server's and the disk's addresses are
    // foreign to it and have to be written in full.
    archive.setMainResource(html.toUtf8(), QUrl("https://example.org/saved.html"), "text/html", QString(),
                            QString());

    FOLWebArchiveView view;
    LoadWatcher loads(webViewOf(view));
    QSignalSpy refused(view.networkAccessManager(), &FOLWebArchiveNetworkAccessManager::requestRefused);
    view.setArchive(&archive);
    QVERIFY(loads.waitUntilLoaded());

    QWebFrame *frame = frameOf(view);
    QVERIFY(frame->toPlainText().contains("Saved text"));
    QCOMPARE(frame->title(), QStringLiteral("Before"));
    // A picture refused shows as a broken one, not at its own size.
    QVERIFY(frame->findFirstElement("#disk").geometry().size() != QSize(9, 9));
    QList<QUrl> refusedUrls;
    for (const QList<QVariant> &call : refused)
        refusedUrls << call.first().toUrl();
    // Only these two refusals are required by name. For the style sheet, script, frame and object,
    // the check on the server below has to speak.
    QVERIFY(refusedUrls.contains(QUrl::fromLocalFile(secret.fileName())));
    QVERIFY(refusedUrls.contains(QUrl(outside + "remote.png")));
    // The server learns of a waiting connection through the event loop, so without this turn
    // hasPendingConnections could miss one that had just arrived.
    QCoreApplication::processEvents();
    QVERIFY2(!server.hasPendingConnections(), "the page reached the network");
}

void tst_WebArchiveView::blankPages_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("contents");

    const QByteArray page = fixture("page.webarchive");
    // The string goes in first and the array refers to it as 0. What add returns for the array
    // then becomes the top object.
    PlistBytes arrayRoot;
    arrayRoot.add(PlistBytes::ascii("WebMainResource"));
    arrayRoot.topObject = arrayRoot.add(arrayRoot.array({0}));

    QTest::newRow("truncated archive") << "webarchive" << page.left(page.size() / 2);
    QTest::newRow("archive whose root is an array") << "webarchive" << arrayRoot.bytes();
    QTest::newRow("html in a web archive's name") << "webarchive" << QByteArray("<p>Not an archive</p>");
    // This row and the next differ only in that QByteArray("") is empty but not null, while
    // QByteArray() is null.
    QTest::newRow("empty archive") << "webarchive" << QByteArray("");
    QTest::newRow("no file") << "webarchive" << QByteArray();
    QTest::newRow("no extension") << "" << QByteArray();
    QTest::newRow("unknown suffix") << "txt" << QByteArray("<p>Plain text</p>");
    QTest::newRow("suffix in capitals") << "HTML" << QByteArray("<p>Shouting</p>");
}

void tst_WebArchiveView::blankPages()
{
    QFETCH(QString, extension);
    QFETCH(QByteArray, contents);

    ViewerProject project;
    const QModelIndex good =
        project.add(BinderItemType::WebArchive, "webarchive", fixture("page.webarchive"));
    const QModelIndex bad = project.add(BinderItemType::WebArchive, extension, contents);
    FOLWebArchiveView view;
    LoadWatcher loads(webViewOf(view));
    // A good page comes first, so that an empty view afterwards proves the old page was cleared
    // and not merely that nothing had ever loaded.
    view.loadIndex(good);
    QVERIFY(loads.waitUntilLoaded());
    QVERIFY(frameOf(view)->toPlainText().contains("Archived Heading"));

    view.loadIndex(bad);
    // The wait needs a load to start, so a view that ignored the bad item would time out here
    // before its text was looked at.
    QVERIFY(loads.waitUntilLoaded());
    QCOMPARE(frameOf(view)->toPlainText(), QString());
    QVERIFY(frameOf(view)->childFrames().isEmpty());

    // An index of no project model clears the page too.
    view.loadIndex(good);
    QVERIFY(loads.waitUntilLoaded());
    QStandardItemModel other;
    other.appendRow(new QStandardItem);
    view.loadIndex(other.index(0, 0));
    QVERIFY(loads.waitUntilLoaded());
    QCOMPARE(frameOf(view)->toPlainText(), QString());
}

void tst_WebArchiveView::htmlFile()
{
    ViewerProject project;
    const QModelIndex item =
        project.add(BinderItemType::WebArchive, "htm",
                    QString::fromUtf8("<html><body><p>Imported page with Umlaut ä</p>"
                                      "<img id='near' style='display: block' src='beside.png'>"
                                      "</body></html>")
                        .toUtf8());
    const QString beside = QFileInfo(project.filePath(item)).dir().filePath("beside.png");
    // Written before the page loads, so that a missing picture cannot be the reason it does not
    // show. Only its size matters, as its pixels are never set.
    QImage(5, 5, QImage::Format_RGB32).save(beside);

    FOLWebArchiveView view;
    LoadWatcher loads(webViewOf(view));
    QSignalSpy refused(view.networkAccessManager(), &FOLWebArchiveNetworkAccessManager::requestRefused);
    view.loadIndex(item);
    QVERIFY(loads.waitUntilLoaded());
    QWebFrame *frame = frameOf(view);
    QVERIFY2(frame->toPlainText().contains(QString::fromUtf8("Imported page with Umlaut ä")),
             qPrintable(frame->toPlainText()));
    // Relative addresses resolve beside the file, but files are not read.
    QCOMPARE(frame->baseUrl(), QUrl::fromLocalFile(project.filePath(item)));
    // The file exists and is 5 by 5, so any other size means its contents did not reach the page.
    QVERIFY(frame->findFirstElement("#near").geometry().size() != QSize(5, 5));
    QVERIFY(!refused.isEmpty());
    QCOMPARE(refused.last().first().toUrl(), QUrl::fromLocalFile(beside));
}

void tst_WebArchiveView::htmlFileInItsOwnEncoding_data()
{
    QTest::addColumn<QByteArray>("page");

    const QString text = QString::fromUtf8("Café crème, Grüße");
    // The markup is plain ASCII, the same bytes in all three encodings; only the text differs. The
    // letter é is the single byte E9 in ISO-8859-1 and Windows-1252 but C3 A9 in UTF-8, so a wrong
    // guess garbles it. codecForName returns null for a name it does not know, so a new row must
    // use one Qt has.
    const auto page = [&text](const char *head, const char *encoding) {
        return QByteArray("<html><head>") + head + "</head><body><p>" +
               QTextCodec::codecForName(encoding)->fromUnicode(text) + "</p></body></html>";
    };
    QTest::newRow("ISO-8859-1 named by meta charset") << page("<meta charset=\"ISO-8859-1\">", "ISO-8859-1");
    QTest::newRow("Windows-1252 named by http-equiv") << page(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">", "Windows-1252");
    QTest::newRow("UTF-8 named by meta charset") << page("<meta charset=\"utf-8\">", "UTF-8");
    QTest::newRow("UTF-8 that names no encoding") << page("", "UTF-8");
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xef\xbb\xbf") + page("", "UTF-8");
}

// A page imported from the web keeps the encoding it was written in: the view
// reads its bytes as the page says, and shows every accented letter.
void tst_WebArchiveView::htmlFileInItsOwnEncoding()
{
    QFETCH(QByteArray, page);
    ViewerProject project;
    const QModelIndex item = project.add(BinderItemType::WebArchive, "html", page);

    FOLWebArchiveView view;
    LoadWatcher loads(webViewOf(view));
    view.loadIndex(item);
    QVERIFY(loads.waitUntilLoaded());
    QWebFrame *frame = frameOf(view);
    // The whole text is compared, so one misread letter fails the row; trimming drops only white
    // space at the ends.
    QCOMPARE(frame->toPlainText().trimmed(), QString::fromUtf8("Café crème, Grüße"));
    QCOMPARE(frame->baseUrl(), QUrl::fromLocalFile(project.filePath(item)));
}

void tst_WebArchiveView::findWrapsBothWays()
{
    ViewerProject project;
    // The three matches differ in letter case or place, so the selected text and the scroll
    // position together tell which was found. The spacer of 4000 pixels puts the last one far
    // below the 360-pixel viewport.
    const QModelIndex item = project.add(BinderItemType::WebArchive, "html",
                                         "<html><body><p>Needle at the top, needle again.</p>"
                                         "<div style='height: 4000px'></div><p>NEEDLE at the end</p>"
                                         "</body></html>");
    FOLWebArchiveView view;
    view.resize(600, 400);
    webViewOf(view)->page()->setViewportSize(QSize(600, 360));
    LoadWatcher loads(webViewOf(view));
    view.loadIndex(item);
    QVERIFY(loads.waitUntilLoaded());
    QWebFrame *frame = frameOf(view);
    QWebPage *page = webViewOf(view)->page();

    // Backwards from the top wraps to the end of the page.
    QVERIFY(view.find("needle", false, QTextDocument::FindBackward));
    QCOMPARE(page->selectedText(), QStringLiteral("NEEDLE"));
    // The last match lies below the 4000-pixel spacer, so showing it in a 360-pixel viewport takes
    // a scroll of well over 2000.
    QVERIFY(frame->scrollPosition().y() > 2000);
    // Forwards from the end wraps to the top.
    QVERIFY(view.find("needle", false, {}));
    QCOMPARE(page->selectedText(), QStringLiteral("Needle"));
    QCOMPARE(frame->scrollPosition().y(), 0);
    // Whole words are not a condition; letter case is when asked for.
    QVERIFY(view.find("eedl", false, QTextDocument::FindWholeWords));
    // Matching case leaves only the word at the end, so "Needle" and "needle" at the top must be
    // passed over.
    QVERIFY(view.find("NEEDLE", false, QTextDocument::FindCaseSensitively));
    QCOMPARE(page->selectedText(), QStringLiteral("NEEDLE"));
    // Wrapping must not turn a miss into a hit: a word that is nowhere on the page gives false.
    QVERIFY(!view.find("Haystack", false, {}));
}

// The test class is declared in a source file, so its generated meta-object code has to be
// included here, after the class.
QTEST_MAIN(tst_WebArchiveView)
#include "tst_webarchiveview.moc"
