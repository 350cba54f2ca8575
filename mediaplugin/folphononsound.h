#ifndef FOLPHONONSOUND_H
#define FOLPHONONSOUND_H

#include "folpluginsound.h"

#include <QObject>

namespace Phonon {
class AudioOutput;
class MediaObject;
} // namespace Phonon

// Short sounds played by Phonon, as music.
class FOLPhononSound : public QObject, public FOLPluginSound
{
    Q_OBJECT
public:
    explicit FOLPhononSound(QObject *parent);
    // Stops a sound still playing first: destroyed while it plays, the
    // back-end makes the program wait for it to give up.
    ~FOLPhononSound() override;

    void play(const QUrl &url) override;
    QObject *player() override;

private:
    Phonon::MediaObject *m_media;
    Phonon::AudioOutput *m_output;
};

#endif // FOLPHONONSOUND_H
