// The media plugin is loaded the first time something shows a PDF, a web page
// or a film or plays a sound, not before: until then the process maps none of
// the libraries it brings. The test program links none of them either.
#include "folmediapluginloader.h"
#include "folpdfrenderer.h"
#include "folpdfview.h"
#include "viewerproject.h"

#include <QFile>
#include <QTest>

namespace {

QByteArray mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

const char *const pluginLibraries[] = {"folianter-media", "libQt5WebKit", "libpoppler", "libphonon4qt5"};

} // namespace

class tst_MediaPlugin : public QObject
{
    Q_OBJECT
private slots:
    void loadedOnFirstUse();
};

void tst_MediaPlugin::loadedOnFirstUse()
{
    // Not even a project with a PDF in it loads the plugin.
    ViewerProject project;
    const QModelIndex pdf = project.addCopy(BinderItemType::PDF, QStringLiteral("pdf"),
                                            QStringLiteral(FOLIANTER_TEST_DATA "/twelve-pages.pdf"));
    QVERIFY(pdf.isValid());
    const QByteArray before = mappedFiles();
    QVERIFY(before.contains("libQt5Widgets"));
    for (const char *library : pluginLibraries)
        QVERIFY2(!before.contains(library), library);
    QVERIFY(!FOLMediaPluginLoader::isLoaded());

    // Found in the build folder, without anything set.
    FOLPDFView view;
    QVERIFY(FOLMediaPluginLoader::isLoaded());
    QVERIFY(view.canDisplay(pdf));
    view.loadIndex(pdf);
    QCOMPARE(view.renderer()->pageCount(), 12);
    const QByteArray after = mappedFiles();
    for (const char *library : pluginLibraries)
        QVERIFY2(after.contains(library), library);
}

QTEST_MAIN(tst_MediaPlugin)
#include "tst_mediaplugin.moc"
