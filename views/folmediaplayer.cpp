#include "folmediaplayer.h"

#include "folapplicationoptions.h"
#include "folicon.h"
#include "foloptions.h"
#include "folprojectmodel.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <phonon/AudioOutput>
#include <phonon/MediaObject>
#include <phonon/MediaSource>
#include <phonon/SeekSlider>
#include <phonon/VideoPlayer>
#include <phonon/VolumeSlider>

#include <cmath>

namespace {

// The stored volume comes from a preferences file that may have been edited.
qreal storedVolume()
{
    const FOLOptions *options = applicationOptions();
    const qreal volume = options ? options->realValue(FOLSettings::DefaultVolume) : 0.5;
    return std::isfinite(volume) ? qBound(qreal(0), volume, qreal(1)) : 0.5;
}

} // namespace

FOLMediaPlayer::FOLMediaPlayer(QWidget *parent)
    : QWidget(parent), m_stack(new QStackedLayout),
      m_videoPlayer(new Phonon::VideoPlayer(Phonon::VideoCategory, this)),
      m_seekSlider(new Phonon::SeekSlider(m_videoPlayer->mediaObject(), this)),
      m_volumeSlider(new Phonon::VolumeSlider(m_videoPlayer->audioOutput(), this)),
      m_volumeButton(new QToolButton(this)), m_playButton(new QToolButton(this)),
      m_playIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("MediaPlay")).icon),
      m_pauseIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("MediaPause")).icon)
{
    m_stack->addWidget(new QWidget(this));
    m_stack->addWidget(m_videoPlayer);

    m_seekSlider->setOrientation(Qt::Horizontal);
    m_volumeSlider->setOrientation(Qt::Vertical);
    m_volumeSlider->setMuteVisible(true);
    m_volumeSlider->setWindowFlags(Qt::Popup);
    m_volumeSlider->hide();

    m_volumeButton->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("MediaSound")).icon);
    m_playButton->setIcon(m_playIcon);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_playButton);
    controls->addWidget(m_seekSlider);
    controls->addWidget(m_volumeButton);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_stack);
    layout->addLayout(controls);
    setFocusPolicy(Qt::StrongFocus);

    m_videoPlayer->audioOutput()->setVolume(storedVolume());

    connect(m_videoPlayer->mediaObject(), &Phonon::MediaObject::hasVideoChanged, this,
            &FOLMediaPlayer::showVideo);
    connect(m_playButton, &QToolButton::clicked, this, &FOLMediaPlayer::togglePlay);
    connect(m_volumeButton, &QToolButton::clicked, this, &FOLMediaPlayer::volumePopup);
    connect(m_videoPlayer->audioOutput(), &Phonon::AudioOutput::volumeChanged, this,
            &FOLMediaPlayer::saveVolume);
    // Played to the end, the button offers to play again.
    connect(m_videoPlayer->mediaObject(), &Phonon::MediaObject::finished, this,
            [this] { m_playButton->setIcon(m_playIcon); });
}

FOLMediaPlayer::~FOLMediaPlayer() = default;

bool FOLMediaPlayer::canDisplay(const QModelIndex &) const
{
    return true;
}

void FOLMediaPlayer::loadIndex(const QModelIndex &index)
{
    if (const auto *model = qobject_cast<const FOLProjectModel *>(index.model())) {
        Phonon::MediaObject *media = m_videoPlayer->mediaObject();
        m_stack->setCurrentIndex(media->hasVideo() ? 1 : 0);
        media->setCurrentSource(Phonon::MediaSource(model->fileUrl(index)));
    }
    m_playButton->setIcon(m_playIcon);
}

int FOLMediaPlayer::currentPage() const
{
    return m_stack->currentIndex();
}

bool FOLMediaPlayer::showsPauseIcon() const
{
    return m_playButton->icon().cacheKey() == m_pauseIcon.cacheKey();
}

void FOLMediaPlayer::showVideo(bool hasVideo)
{
    m_stack->setCurrentIndex(hasVideo ? 1 : 0);
}

void FOLMediaPlayer::volumePopup()
{
    if (m_volumeSlider->isVisible()) {
        m_volumeSlider->hide();
        return;
    }
    const QSize size = m_volumeSlider->sizeHint();
    // Right above the button, as wide as it.
    const QPoint topLeft = m_volumeButton->mapToGlobal(QPoint(0, -size.height()));
    m_volumeSlider->setGeometry(QRect(topLeft, QSize(m_volumeButton->width(), size.height())));
    m_volumeSlider->show();
}

void FOLMediaPlayer::togglePlay()
{
    if (m_videoPlayer->isPlaying()) {
        m_playButton->setIcon(m_playIcon);
        m_videoPlayer->pause();
    } else {
        m_playButton->setIcon(m_pauseIcon);
        m_videoPlayer->play();
    }
}

void FOLMediaPlayer::saveVolume(qreal volume)
{
    if (FOLOptions *options = applicationOptions())
        options->setReal(FOLSettings::DefaultVolume, volume);
}
