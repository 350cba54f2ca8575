// The media player: what it plays follows the item it is given, the play
// button plays and pauses, sound shows no video area, and the volume is one
// preference that every player starts from and writes back.
#include "folapplicationoptions.h"
#include "folmediaplayer.h"
#include "foloptions.h"
#include "viewerproject.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <phonon/AudioOutput>
#include <phonon/MediaObject>
#include <phonon/VideoPlayer>
#include <phonon/VolumeSlider>

namespace {

QString tone()
{
    return QStringLiteral(FOLIANTER_TEST_DATA "/tone.wav");
}

Phonon::VideoPlayer *videoOf(const FOLMediaPlayer &player)
{
    auto *video = qobject_cast<Phonon::VideoPlayer *>(player.videoPlayer());
    Q_ASSERT(video);
    return video;
}

Phonon::MediaObject *mediaOf(const FOLMediaPlayer &player)
{
    return videoOf(player)->mediaObject();
}

} // namespace

class tst_MediaPlayer : public QObject
{
    Q_OBJECT
public:
    tst_MediaPlayer()
    {
        // A silent output that keeps time as a sound card does. The output
        // that plays as fast as it can reaches the end of any sound within a
        // moment, and a player stopped just as the back-end waits there for a
        // next sound waits with it, up to what is left of the sound: minutes,
        // for a long one, which is not what a writer's player meets.
        qputenv("PHONON_GST_AUDIOSINK", "fake");
    }

private slots:
    void volumeIsOnePreference_data();
    void volumeIsOnePreference();
    void sourceFollowsTheItem();
    void playAndPause();
    void volumePopup();
    void stopsBeforeItGoes();
};

void tst_MediaPlayer::volumeIsOnePreference_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("volume");

    QTest::newRow("default") << QVariant() << 0.5;
    QTest::newRow("stored") << QVariant(0.25) << 0.25;
    QTest::newRow("too loud") << QVariant(7.5) << 1.0;
    QTest::newRow("negative") << QVariant(-1.0) << 0.0;
    QTest::newRow("not a number") << QVariant(QStringLiteral("nan")) << 0.5;
}

void tst_MediaPlayer::volumeIsOnePreference()
{
    QFETCH(QVariant, stored);
    QFETCH(double, volume);

    FOLOptions *options = applicationOptions();
    const QString key = QStringLiteral("General/defaultVolume");
    if (stored.isValid())
        options->setValueAndNotify(key, stored);
    else
        options->removeAndNotify(key);

    FOLMediaPlayer first;
    QVERIFY(qAbs(videoOf(first)->audioOutput()->volume() - volume) < 0.01);

    // A change in one player is kept, and the next player starts there.
    videoOf(first)->audioOutput()->setVolume(0.75);
    QTRY_VERIFY(qAbs(options->realValue(FOLSettings::DefaultVolume) - 0.75) < 0.01);
    FOLMediaPlayer second;
    QVERIFY(qAbs(videoOf(second)->audioOutput()->volume() - 0.75) < 0.01);
}

void tst_MediaPlayer::sourceFollowsTheItem()
{
    ViewerProject project;
    const QModelIndex sound = project.addCopy(BinderItemType::Media, "wav", tone());
    const QModelIndex text = project.add(BinderItemType::Text, QString());
    FOLMediaPlayer player;
    // It takes every item.
    QVERIFY(player.canDisplay(sound));
    QVERIFY(player.canDisplay(text));
    QVERIFY(player.canDisplay(QModelIndex()));

    player.loadIndex(sound);
    QCOMPARE(mediaOf(player)->currentSource().url(), QUrl::fromLocalFile(project.filePath(sound)));
    QCOMPARE(mediaOf(player)->state() == Phonon::PlayingState, false);
    QVERIFY(!player.showsPauseIcon());

    // An item without a media file replaces the source with nothing.
    player.loadIndex(text);
    QVERIFY(mediaOf(player)->currentSource().url().isEmpty());

    // An index of another model changes nothing but the button.
    player.loadIndex(sound);
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("song.ogg")));
    player.loadIndex(other.index(0, 0));
    QCOMPARE(mediaOf(player)->currentSource().url(), QUrl::fromLocalFile(project.filePath(sound)));
}

void tst_MediaPlayer::playAndPause()
{
    ViewerProject project;
    const QModelIndex sound = project.addCopy(BinderItemType::Media, "wav", tone());
    const QModelIndex other = project.addCopy(BinderItemType::Media, "wav", tone());
    FOLMediaPlayer player;
    player.resize(400, 300);
    player.show();
    player.loadIndex(sound);
    Phonon::MediaObject *media = mediaOf(player);
    QSignalSpy states(media, &Phonon::MediaObject::stateChanged);
    QSignalSpy finished(media, &Phonon::MediaObject::finished);

    // The sound is half a second long; pausing it in time is not tested here.
    player.playButton()->click();
    QVERIFY(player.showsPauseIcon());
    QTRY_VERIFY(!finished.isEmpty());
    bool played = false;
    for (const QList<QVariant> &change : states)
        played = played || change.first().value<Phonon::State>() == Phonon::PlayingState;
    QVERIFY(played);
    // Played to the end, the button offers to play again; sound alone shows
    // the empty page above the controls.
    QVERIFY(!player.showsPauseIcon());
    QVERIFY(!media->hasVideo());
    QCOMPARE(player.currentPage(), 0);

    // Another item replaces what plays and resets the button.
    player.playButton()->click();
    QVERIFY(player.showsPauseIcon());
    player.loadIndex(other);
    QVERIFY(!player.showsPauseIcon());
    QCOMPARE(media->currentSource().url(), QUrl::fromLocalFile(project.filePath(other)));
}

void tst_MediaPlayer::volumePopup()
{
    FOLMediaPlayer player;
    player.resize(400, 300);
    player.show();
    auto *slider = qobject_cast<Phonon::VolumeSlider *>(player.volumeSlider());
    QVERIFY(slider);
    QVERIFY(!slider->isVisible());
    QVERIFY(slider->windowFlags() & Qt::Popup);
    QCOMPARE(slider->orientation(), Qt::Vertical);

    player.volumeButton()->click();
    QVERIFY(slider->isVisible());
    // Right above the button, as wide as it.
    const QPoint button = player.volumeButton()->mapToGlobal(QPoint(0, 0));
    QCOMPARE(slider->geometry().bottomLeft() + QPoint(0, 1), button);
    QCOMPARE(slider->width(), player.volumeButton()->width());

    player.volumeButton()->click();
    QVERIFY(!slider->isVisible());
}

void tst_MediaPlayer::stopsBeforeItGoes()
{
    // Ten minutes of silence, which plays to the end of the test.
    const int rate = 8000;
    const quint32 samples = 10 * 60 * rate;
    QByteArray wave("RIFF");
    const auto number = [&wave](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wave.append(char((value >> (8 * i)) & 0xff));
    };
    number(36 + samples, 4);
    wave.append("WAVEfmt ");
    number(16, 4);
    number(1, 2); // PCM
    number(1, 2); // mono
    number(rate, 4);
    number(rate, 4);
    number(1, 2);
    number(8, 2);
    wave.append("data");
    number(samples, 4);
    wave.append(QByteArray(int(samples), char(0x80)));

    ViewerProject project;
    const QModelIndex sound = project.add(BinderItemType::Media, "wav", wave);
    auto *player = new FOLMediaPlayer;
    player->show();
    player->loadIndex(sound);
    Phonon::MediaObject *media = mediaOf(*player);
    player->playButton()->click();
    QTRY_COMPARE(media->state(), Phonon::PlayingState);

    // Told to stop (as the document view does when its pane closes), the
    // back-end has stopped when the call returns: a player destroyed while it
    // plays makes the program wait for the back-end to give up, and so a
    // writer who quits while a sound plays.
    player->stop();
    QCOMPARE(media->state(), Phonon::StoppedState);
    QVERIFY(!player->showsPauseIcon());

    // Destroyed while it plays, it stops first and goes whole.
    player->playButton()->click();
    QTRY_COMPARE(media->state(), Phonon::PlayingState);
    delete player;
}

QTEST_MAIN(tst_MediaPlayer)
#include "tst_mediaplayer.moc"
