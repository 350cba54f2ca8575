#ifndef FOLMEDIAPLUGINLOADER_H
#define FOLMEDIAPLUGINLOADER_H

#include <QString>
#include <QStringList>

class FOLMediaPlugin;

// Finds the media plugin (FOLMediaPlugin) and loads it the first time a view
// or command asks for it. It is looked for next to the program, where it is
// installed, and then in the build folder it was built in, so that the
// programs and the tests of a build find it as they are; the environment
// variable FOLIANTER_PLUGIN_DIR names the one folder to look in instead.
//
// A plugin that is missing, damaged or of another version is said once on
// the debug output; plugin() is then null and stays null, and whatever needed
// it shows nothing. The plugin is never unloaded: what it made lives as long
// as the program.
class FOLMediaPluginLoader
{
public:
    // Null when the plugin cannot be loaded.
    static FOLMediaPlugin *plugin();
    // Whether plugin() has loaded it, without loading it.
    static bool isLoaded();

    // The folders looked in, in order.
    static QStringList searchFolders();
    // In place of the folders above; an empty list restores them. A failed
    // attempt is forgotten, a loaded plugin is kept.
    static void setSearchFolders(const QStringList &folders);
    static QString fileName();
};

#endif // FOLMEDIAPLUGINLOADER_H
