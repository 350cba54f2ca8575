#ifndef FOLMEDIAPLUGIN_H
#define FOLMEDIAPLUGIN_H

#include <QtPlugin>

class FOLPluginMediaPlayer;
class FOLPluginPDFDocument;
class FOLPluginSound;
class FOLPluginWebView;
class QNetworkAccessManager;
class QObject;
class QString;
class QWidget;

// The PDF library, the web view and sound and video live in a plugin of their
// own (FOLMediaPluginLoader loads it on first use), so that a program that
// shows no PDF, web page or film never loads them: they are a large part of
// what the dynamic loader would otherwise do before the first window.
//
// The program's libraries are linked statically, so the plugin cannot share
// them: everything that crosses this interface is a Qt type or one of the
// plugin's small interfaces, all header-only. Objects made with a parent
// belong to it; the rest belong to the caller.
class FOLMediaPlugin
{
public:
    virtual ~FOLMediaPlugin() = default;

    // The PDF file opened, or null when it cannot be read or is locked with a
    // password.
    virtual FOLPluginPDFDocument *openPDF(const QString &path) = 0;
    // A web view that fetches everything through the network given and runs
    // no scripts or plug-ins.
    virtual FOLPluginWebView *createWebView(QNetworkAccessManager *network, QWidget *parent) = 0;
    // A player of sound and video, its widgets children of the parent.
    virtual FOLPluginMediaPlayer *createMediaPlayer(QWidget *parent) = 0;
    // A player of short sounds, without widgets.
    virtual FOLPluginSound *createSound(QObject *parent) = 0;
};

// Changes whenever the interface or one of its parts does, so that a plugin
// built against another version is refused rather than called wrongly.
#define FOLMediaPlugin_iid "org.folianter.MediaPlugin/1"
Q_DECLARE_INTERFACE(FOLMediaPlugin, FOLMediaPlugin_iid)

#endif // FOLMEDIAPLUGIN_H
