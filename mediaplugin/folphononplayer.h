#ifndef FOLPHONONPLAYER_H
#define FOLPHONONPLAYER_H

#include "folpluginmediaplayer.h"

#include <QObject>
#include <QPointer>

namespace Phonon {
class SeekSlider;
class VideoPlayer;
class VolumeSlider;
} // namespace Phonon

// Sound and video played by Phonon: a video player with a seek slider and a
// volume slider, all children of the widget it is made for.
class FOLPhononPlayer : public QObject, public FOLPluginMediaPlayer
{
    Q_OBJECT
public:
    explicit FOLPhononPlayer(QWidget *parent);
    ~FOLPhononPlayer() override;

    QObject *notifier() override { return this; }
    QWidget *videoWidget() override;
    QWidget *seekSlider() override;
    QWidget *volumeSlider() override;

    void setSource(const QUrl &url) override;
    bool hasVideo() const override;
    bool isPlaying() const override;
    void play() override;
    void pause() override;
    void stop() override;
    qreal volume() const override;
    void setVolume(qreal volume) override;

signals:
    void hasVideoChanged(bool hasVideo);
    void volumeChanged(qreal volume);
    void finished();

private:
    QPointer<Phonon::VideoPlayer> m_videoPlayer;
    Phonon::SeekSlider *m_seekSlider;
    Phonon::VolumeSlider *m_volumeSlider;
};

#endif // FOLPHONONPLAYER_H
