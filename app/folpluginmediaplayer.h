#ifndef FOLPLUGINMEDIAPLAYER_H
#define FOLPLUGINMEDIAPLAYER_H

#include <QUrl>

class QObject;
class QWidget;

// A player of sound and video made by the media plugin
// (FOLMediaPlugin::createMediaPlayer), and the widgets that show and steer
// it; all belong to the parent it was made with.
class FOLPluginMediaPlayer
{
public:
    virtual ~FOLPluginMediaPlayer() = default;

    // Sends the signals hasVideoChanged(bool), volumeChanged(qreal) and
    // finished() (played to the end).
    virtual QObject *notifier() = 0;
    // The video area.
    virtual QWidget *videoWidget() = 0;
    virtual QWidget *seekSlider() = 0;
    // A vertical volume slider with its mute button.
    virtual QWidget *volumeSlider() = 0;

    // An empty address plays nothing; playing does not start.
    virtual void setSource(const QUrl &url) = 0;
    virtual bool hasVideo() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Ends playing and lets go of the sound and video device; the player
    // stays ready for play(). Called before the player goes: a player
    // destroyed while it plays waits for its back-end to give up.
    virtual void stop() = 0;
    // 0 to 1.
    virtual qreal volume() const = 0;
    virtual void setVolume(qreal volume) = 0;
};

#endif // FOLPLUGINMEDIAPLAYER_H
