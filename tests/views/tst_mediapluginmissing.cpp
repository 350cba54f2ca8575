// Without the media plugin, or with a damaged one or one of another kind,
// nothing crashes: PDF files, web pages, sound and video show nothing, as
// for a file that cannot be read, a snapshot is taken without its sound, and
// what is missing is said once on the debug output.
#include "folmediaplayer.h"
#include "folmediapluginloader.h"
#include "folpdfrenderer.h"
#include "folpdfview.h"
#include "folselection.h"
#include "folwebarchiveview.h"
#include "viewerproject.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class tst_MediaPluginMissing : public QObject
{
    Q_OBJECT
private slots:
    void viewsShowNothing_data();
    void viewsShowNothing();
};

void tst_MediaPluginMissing::viewsShowNothing_data()
{
    QTest::addColumn<QByteArray>("contents"); // of the plugin's file; null: no file
    QTest::addColumn<QString>("copiedFrom");  // or a copy of this file

    QFile gif(QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqgif.so"));
    QTest::newRow("no plugin") << QByteArray() << QString();
    QTest::newRow("an empty file") << QByteArray("") << QString();
    QTest::newRow("not a library") << QByteArray("\x7f"
                                                 "ELF, but not a library")
                                   << QString();
    QTest::newRow("a plugin of another kind") << QByteArray() << gif.fileName();
}

void tst_MediaPluginMissing::viewsShowNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, copiedFrom);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pluginPath = QDir(folder.path()).filePath(FOLMediaPluginLoader::fileName());
    if (!copiedFrom.isEmpty()) {
        if (!QFile::exists(copiedFrom))
            QSKIP("Qt's GIF plugin is not installed");
        QVERIFY(QFile::copy(copiedFrom, pluginPath));
    } else if (!contents.isNull()) {
        QFile file(pluginPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), qint64(contents.size()));
    }
    FOLMediaPluginLoader::setSearchFolders({folder.path()});

    ViewerProject project;
    const QModelIndex pdf = project.addCopy(BinderItemType::PDF, QStringLiteral("pdf"),
                                            QStringLiteral(FOLIANTER_TEST_DATA "/twelve-pages.pdf"));
    const QModelIndex page = project.add(BinderItemType::WebArchive, QStringLiteral("html"),
                                         "<html><body><p>Found in the page</p></body></html>");
    const QModelIndex sound = project.addCopy(BinderItemType::Media, QStringLiteral("wav"),
                                              QStringLiteral(FOLIANTER_TEST_DATA "/tone.wav"));
    const QModelIndex text = project.add(BinderItemType::Text, QString());
    QVERIFY(pdf.isValid() && page.isValid() && sound.isValid() && text.isValid());

    // Said once, by the loader, and by each PDF renderer, as a PDF library
    // that could not be brought up always was.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^PDF files, web pages, sound and video cannot be shown")));
    QTest::ignoreMessage(QtWarningMsg, "was not able to load pdf renderer");
    FOLPDFView pdfView;
    QVERIFY(!FOLMediaPluginLoader::isLoaded());
    QVERIFY(!pdfView.renderer()->hasLibrary());
    QVERIFY(!pdfView.canDisplay(pdf));
    pdfView.loadIndex(pdf);
    QCOMPARE(pdfView.renderer()->pageCount(), 0);
    pdfView.resize(400, 300);
    pdfView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pdfView));

    FOLWebArchiveView webView;
    QVERIFY(!webView.webView());
    QVERIFY(webView.canDisplay(page));
    webView.loadIndex(page);
    QVERIFY(!webView.find(QStringLiteral("Found"), false, {}));
    webView.resize(400, 300);
    webView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&webView));

    FOLMediaPlayer player;
    QVERIFY(!player.videoPlayer());
    QVERIFY(!player.volumeSlider());
    player.loadIndex(sound);
    QVERIFY(!player.playButton()->isEnabled());
    QVERIFY(!player.volumeButton()->isEnabled());
    player.playButton()->click();
    QVERIFY(!player.showsPauseIcon());
    QCOMPARE(player.currentPage(), 0);

    FOLSelection selection(project.model());
    QItemSelectionModel binder(project.model());
    selection.setSelectionModel(&binder);
    binder.select(text, QItemSelectionModel::Select);
    binder.setCurrentIndex(text, QItemSelectionModel::NoUpdate);
    QVERIFY(!selection.snapshotSound());
    selection.takeSnapshot();
    QCOMPARE(project.model()->snapshots(text).size(), 1);
    // Only one attempt was made.
    QVERIFY(!FOLMediaPluginLoader::plugin());
}

QTEST_MAIN(tst_MediaPluginMissing)
#include "tst_mediapluginmissing.moc"
