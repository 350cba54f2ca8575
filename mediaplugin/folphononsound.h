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

    void play(const QUrl &url) override;
    QObject *player() override;

private:
    Phonon::MediaObject *m_media;
    Phonon::AudioOutput *m_output;
};

#endif // FOLPHONONSOUND_H
