/*
 * The first call of plugin() walks the search folders, keeps the first library that offers the
 * interface, and remembers the outcome, failure included, in one state shared by all the static
 * methods. Later calls return that outcome until setSearchFolders clears a failure.
 */
#include "folmediapluginloader.h"

#include "folmediaplugin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {

struct LoaderState
{
    QStringList folders; // empty: the usual ones
    bool tried = false;
    FOLMediaPlugin *plugin = nullptr;
};

LoaderState &state()
{
    static LoaderState loader;
    return loader;
}

FOLMediaPlugin *load()
{
    QStringList reasons;
    for (const QString &folder : FOLMediaPluginLoader::searchFolders()) {
        const QString path = QDir(folder).filePath(FOLMediaPluginLoader::fileName());
        // A folder without the file is passed over silently; only a file that was found but
        // refused adds a reason of its own.
        if (!QFileInfo(path).isFile())
            continue;
        // Destroying a QPluginLoader does not unload its library, so the plugin returned outlives
        // this local object.
        QPluginLoader loader(path);
        QObject *instance = loader.instance();
        // The cast compares the interface id, so a library with another id gives null here
        // although it did load.
        if (auto *plugin = qobject_cast<FOLMediaPlugin *>(instance))
            return plugin;
        reasons << (instance ? QStringLiteral("%1: not a plugin of this version").arg(path)
                             : loader.errorString());
        // A plugin of another kind is of no use and may go again.
        if (instance)
            loader.unload();
    }
    if (reasons.isEmpty())
        reasons << QStringLiteral("%1 is not in %2")
                       .arg(FOLMediaPluginLoader::fileName(),
                            FOLMediaPluginLoader::searchFolders().join(QStringLiteral(", ")));
    qWarning().noquote() << "PDF files, web pages, sound and video cannot be shown:"
                         << reasons.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

FOLMediaPlugin *FOLMediaPluginLoader::plugin()
{
    LoaderState &loader = state();
    if (!loader.tried) {
        // Set before the attempt, so a failure is not retried, nor its warning repeated, at each
        // call.
        loader.tried = true;
        loader.plugin = load();
    }
    return loader.plugin;
}

bool FOLMediaPluginLoader::isLoaded()
{
    return state().plugin;
}

QStringList FOLMediaPluginLoader::searchFolders()
{
    const LoaderState &loader = state();
    if (!loader.folders.isEmpty())
        return loader.folders;
    const QString chosen = qEnvironmentVariable("FOLIANTER_PLUGIN_DIR");
    if (!chosen.isEmpty())
        return {chosen};
    QStringList folders;
    // Qt knows the program's folder only once the application object exists.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef FOLIANTER_BUILD_PLUGIN_DIR
    const QString built = QStringLiteral(FOLIANTER_BUILD_PLUGIN_DIR);
    if (!folders.contains(built))
        folders << built;
#endif
    return folders;
}

void FOLMediaPluginLoader::setSearchFolders(const QStringList &folders)
{
    LoaderState &loader = state();
    loader.folders = folders;
    // With a plugin already loaded, the new folders change what searchFolders() returns but start
    // no new search.
    if (!loader.plugin)
        loader.tried = false;
}

QString FOLMediaPluginLoader::fileName()
{
    return QStringLiteral("libfolianter-media.so");
}
