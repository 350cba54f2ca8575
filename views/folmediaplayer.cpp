/*
 * Puts the media plugin's player into a two-page stack above a row of controls. The buttons drive
 * the player, and the signals of its notifier come back to switch the page, store the volume and
 * reset the play icon. Without the plugin the player is null, so the methods test it before use
 * and the constructor returns before connecting anything.
 */
#include "folmediaplayer.h"

#include "folapplicationoptions.h"
#include "folicon.h"
#include "folmediaplugin.h"
#include "folmediapluginloader.h"
#include "foloptions.h"
#include "folpluginmediaplayer.h"
#include "folprojectmodel.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The stored volume comes from a preferences file that may have been edited.
qreal storedVolume()
{
    const FOLOptions *options = applicationOptions();
    const qreal volume = options ? options->realValue(FOLSettings::DefaultVolume) : 0.5;
    // A stored 1.7 becomes 1 and -0.2 becomes 0. NaN and infinity are caught first and give 0.5,
    // since clamping means nothing for NaN.
    return std::isfinite(volume) ? qBound(qreal(0), volume, qreal(1)) : 0.5;
}

FOLPluginMediaPlayer *createPlayer(QWidget *parent)
{
    FOLMediaPlugin *plugin = FOLMediaPluginLoader::plugin();
    return plugin ? plugin->createMediaPlayer(parent) : nullptr;
}

} // namespace

FOLMediaPlayer::FOLMediaPlayer(QWidget *parent)
    : QWidget(parent), m_stack(new QStackedLayout), m_player(createPlayer(this)),
      m_volumeButton(new QToolButton(this)), m_playButton(new QToolButton(this)),
      m_playIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("MediaPlay")).icon),
      m_pauseIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("MediaPause")).icon)
{
    // The blank page must be added first: it is page 0, and the video widget then becomes page 1,
    // the numbers loadIndex() and showVideo() use.
    m_stack->addWidget(new QWidget(this));
    if (m_player)
        m_stack->addWidget(m_player->videoWidget());

    if (m_player) {
        QWidget *volumeSlider = m_player->volumeSlider();
        // As a popup the slider is a window of its own, which is why it is not added to the
        // controls and volumePopup() places it in screen coordinates.
        volumeSlider->setWindowFlags(Qt::Popup);
        volumeSlider->hide();
    }

    m_volumeButton->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("MediaSound")).icon);
    m_playButton->setIcon(m_playIcon);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_playButton);
    if (m_player)
        controls->addWidget(m_player->seekSlider());
    else
        controls->addStretch();
    controls->addWidget(m_volumeButton);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_stack);
    layout->addLayout(controls);
    setFocusPolicy(Qt::StrongFocus);

    if (!m_player) {
        m_playButton->setEnabled(false);
        m_volumeButton->setEnabled(false);
        return;
    }

    // Set before volumeChanged is connected, so applying the stored value does not run
    // saveVolume().
    m_player->setVolume(storedVolume());

    QObject *notifier = m_player->notifier();
    // The notifier is known here only as a QObject, so its signals are connected by name. A wrong
    // signature still compiles and only fails, with a warning, at run time.
    connect(notifier, SIGNAL(hasVideoChanged(bool)), this, SLOT(showVideo(bool)));
    connect(m_playButton, &QToolButton::clicked, this, &FOLMediaPlayer::togglePlay);
    connect(m_volumeButton, &QToolButton::clicked, this, &FOLMediaPlayer::volumePopup);
    connect(notifier, SIGNAL(volumeChanged(qreal)), this, SLOT(saveVolume(qreal)));
    // Played to the end, the button offers to play again.
    connect(notifier, SIGNAL(finished()), this, SLOT(showPlayIcon()));
}

FOLMediaPlayer::~FOLMediaPlayer()
{
    // stop() also touches the play button, which still exists here: QWidget deletes its children
    // after this body has run.
    stop();
}

void FOLMediaPlayer::stop()
{
    if (m_player)
        m_player->stop();
    showPlayIcon();
}

QWidget *FOLMediaPlayer::videoPlayer() const
{
    return m_player ? m_player->videoWidget() : nullptr;
}

QWidget *FOLMediaPlayer::volumeSlider() const
{
    return m_player ? m_player->volumeSlider() : nullptr;
}

bool FOLMediaPlayer::canDisplay(const QModelIndex &) const
{
    return true;
}

void FOLMediaPlayer::loadIndex(const QModelIndex &index)
{
    // An invalid index has no model, so the cast gives null and no source is set.
    if (const auto *model = qobject_cast<const FOLProjectModel *>(index.model())) {
        if (m_player) {
            m_stack->setCurrentIndex(m_player->hasVideo() ? 1 : 0);
            m_player->setSource(model->fileUrl(index));
        }
    }
    showPlayIcon();
}

int FOLMediaPlayer::currentPage() const
{
    return m_stack->currentIndex();
}

bool FOLMediaPlayer::showsPauseIcon() const
{
    // Copies of a QIcon share their cache key, so the button's key equals this one while it holds
    // the pause icon.
    return m_playButton->icon().cacheKey() == m_pauseIcon.cacheKey();
}

void FOLMediaPlayer::showVideo(bool hasVideo)
{
    // Without a player page 1 was never added, so the stack stays on 0.
    m_stack->setCurrentIndex(hasVideo && m_player ? 1 : 0);
}

void FOLMediaPlayer::volumePopup()
{
    QWidget *slider = volumeSlider();
    if (!slider)
        return;
    if (slider->isVisible()) {
        slider->hide();
        return;
    }
    const QSize size = slider->sizeHint();
    // Right above the button, as wide as it.
    const QPoint topLeft = m_volumeButton->mapToGlobal(QPoint(0, -size.height()));
    // With a size hint 120 high and a button 24 wide, the popup is 24 by 120 and starts 120 above
    // the button's top edge, so it ends where the button begins.
    slider->setGeometry(QRect(topLeft, QSize(m_volumeButton->width(), size.height())));
    slider->show();
}

void FOLMediaPlayer::togglePlay()
{
    if (!m_player)
        return;
    // The click itself sets the icon; no signal reports a start or a pause back here, only the end
    // of the media through finished().
    if (m_player->isPlaying()) {
        m_playButton->setIcon(m_playIcon);
        m_player->pause();
    } else {
        m_playButton->setIcon(m_pauseIcon);
        m_player->play();
    }
}

void FOLMediaPlayer::saveVolume(qreal volume)
{
    if (FOLOptions *options = applicationOptions())
        options->setReal(FOLSettings::DefaultVolume, volume);
}

void FOLMediaPlayer::showPlayIcon()
{
    m_playButton->setIcon(m_playIcon);
}
