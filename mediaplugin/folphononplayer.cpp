/*
 * Plays sound and video through a Phonon video player and reports back by signals of its own. The
 * sliders are tied straight to the player's media object and audio output, so moving them does not
 * pass through this class. A caller sets a source and then plays, pauses or stops it. The widgets
 * belong to the parent widget, not to this object.
 */
#include "folphononplayer.h"

#include <phonon/AudioOutput>
#include <phonon/MediaObject>
#include <phonon/MediaSource>
#include <phonon/SeekSlider>
#include <phonon/VideoPlayer>
#include <phonon/VolumeSlider>

// The sliders are built from the video player's parts, so m_videoPlayer has to stay declared
// before them.
FOLPhononPlayer::FOLPhononPlayer(QWidget *parent)
    : QObject(parent), m_videoPlayer(new Phonon::VideoPlayer(Phonon::VideoCategory, parent)),
      m_seekSlider(new Phonon::SeekSlider(m_videoPlayer->mediaObject(), parent)),
      m_volumeSlider(new Phonon::VolumeSlider(m_videoPlayer->audioOutput(), parent))
{
    m_seekSlider->setOrientation(Qt::Horizontal);
    m_volumeSlider->setOrientation(Qt::Vertical);
    m_volumeSlider->setMuteVisible(true);

    connect(m_videoPlayer->mediaObject(), &Phonon::MediaObject::hasVideoChanged, this,
            &FOLPhononPlayer::hasVideoChanged);
    connect(m_videoPlayer->mediaObject(), &Phonon::MediaObject::finished, this, &FOLPhononPlayer::finished);
    connect(m_videoPlayer->audioOutput(), &Phonon::AudioOutput::volumeChanged, this,
            &FOLPhononPlayer::volumeChanged);
}

FOLPhononPlayer::~FOLPhononPlayer()
{
    // The parent's children go in an order of their own: the video player
    // may be gone already.
    if (m_videoPlayer)
        stop();
}

QWidget *FOLPhononPlayer::videoWidget()
{
    // Null once the video player has been deleted, as the QPointer follows it.
    return m_videoPlayer;
}

QWidget *FOLPhononPlayer::seekSlider()
{
    return m_seekSlider;
}

QWidget *FOLPhononPlayer::volumeSlider()
{
    return m_volumeSlider;
}

// Only sets what is to be played; play() starts it.
void FOLPhononPlayer::setSource(const QUrl &url)
{
    m_videoPlayer->mediaObject()->setCurrentSource(Phonon::MediaSource(url));
}

bool FOLPhononPlayer::hasVideo() const
{
    return m_videoPlayer->mediaObject()->hasVideo();
}

bool FOLPhononPlayer::isPlaying() const
{
    return m_videoPlayer->isPlaying();
}

void FOLPhononPlayer::play()
{
    m_videoPlayer->play();
}

void FOLPhononPlayer::pause()
{
    m_videoPlayer->pause();
}

// Does nothing unless the media is playing, buffering or paused. The destructor relies on this
// too.
void FOLPhononPlayer::stop()
{
    Phonon::MediaObject *media = m_videoPlayer->mediaObject();
    const Phonon::State state = media->state();
    if (state == Phonon::PlayingState || state == Phonon::BufferingState || state == Phonon::PausedState)
        media->stop();
}

qreal FOLPhononPlayer::volume() const
{
    return m_videoPlayer->audioOutput()->volume();
}

// 1.0 is full volume. The value is passed on as it is, without limits.
void FOLPhononPlayer::setVolume(qreal volume)
{
    m_videoPlayer->audioOutput()->setVolume(volume);
}
