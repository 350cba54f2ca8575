#ifndef FOLMEDIAPLAYER_H
#define FOLMEDIAPLAYER_H

#include "foldocumentinterface.h"

#include <QIcon>
#include <QWidget>

class FOLPluginMediaPlayer;
class QStackedLayout;
class QToolButton;

// The research viewer of audio and video items: a video area (empty for
// sound), a play/pause button, a seek slider and a volume button that pops up
// a volume slider. It takes every item: each one it is given replaces what it
// plays (nothing, for an item without a media file), which ends the playing of
// the one before. The volume is one preference for all players, kept between
// runs. Phonon plays, from the media plugin; without the plugin nothing plays
// and the buttons are off.
class FOLMediaPlayer : public QWidget, public FOLDocumentInterface
{
    Q_OBJECT
public:
    explicit FOLMediaPlayer(QWidget *parent = nullptr);
    ~FOLMediaPlayer() override;

    bool canDisplay(const QModelIndex &index) const override;
    // Items of the project model only; playing does not start.
    void loadIndex(const QModelIndex &index) override;

    // The plugin's Phonon::VideoPlayer and Phonon::VolumeSlider; null
    // without the plugin.
    QWidget *videoPlayer() const;
    QWidget *volumeSlider() const;
    QToolButton *playButton() const { return m_playButton; }
    QToolButton *volumeButton() const { return m_volumeButton; }
    // 1 while a video shows, 0 for sound.
    int currentPage() const;
    bool showsPauseIcon() const;
    // Ends what plays; the item stays loaded, ready to play again.
    void stop();

private slots:
    void showVideo(bool hasVideo);
    void volumePopup();
    void togglePlay();
    void saveVolume(qreal volume);
    void showPlayIcon();

private:
    QStackedLayout *m_stack;
    FOLPluginMediaPlayer *m_player;
    QToolButton *m_volumeButton;
    QToolButton *m_playButton;
    QIcon m_playIcon;
    QIcon m_pauseIcon;
};

#endif // FOLMEDIAPLAYER_H
