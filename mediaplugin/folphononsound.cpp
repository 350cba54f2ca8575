/*
 * Plays one sound at a time through a Phonon media object joined to an audio output.
 */
#include "folphononsound.h"

#include <phonon/AudioOutput>
#include <phonon/MediaObject>
#include <phonon/MediaSource>
#include <phonon/Path>

FOLPhononSound::FOLPhononSound(QObject *parent)
    : QObject(parent), m_media(new Phonon::MediaObject(this)),
      m_output(new Phonon::AudioOutput(Phonon::MusicCategory, this))
{
    // Without this path the media object would play with no output to sound from.
    Phonon::createPath(m_media, m_output);
}

FOLPhononSound::~FOLPhononSound()
{
    const Phonon::State state = m_media->state();
    if (state == Phonon::PlayingState || state == Phonon::BufferingState || state == Phonon::PausedState)
        m_media->stop();
}

void FOLPhononSound::play(const QUrl &url)
{
    // A new source replaces the one before, so sounds do not overlap.
    m_media->setCurrentSource(Phonon::MediaSource(url));
    m_media->play();
}

QObject *FOLPhononSound::player()
{
    return m_media;
}
