#ifndef FOLPLUGINSOUND_H
#define FOLPLUGINSOUND_H

#include <QUrl>

class QObject;

// A player of short sounds made by the media plugin
// (FOLMediaPlugin::createSound); it belongs to the parent it was made with.
class FOLPluginSound
{
public:
    virtual ~FOLPluginSound() = default;

    // Starts the sound (a resource's "qrc:" address too) in place of the one
    // playing; it plays on while the caller goes on.
    virtual void play(const QUrl &url) = 0;
    // What plays the sound, for a look at its state.
    virtual QObject *player() = 0;
};

#endif // FOLPLUGINSOUND_H
