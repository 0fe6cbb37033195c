// The simulator on real libmpv players (no picture, no sound device) and Qt's timers, on a small
// generated clip with two sound streams.
#include "platform/MpvPlayer.h"
#include "preview/DiscSimulator.h"
#include "preview/QtSimulatorTime.h"
#include "preview/SimulatorProjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;
using Screen = DiscSimulator::Screen;

namespace {

struct Clips {
    TempDir dir;
    fs::path video;   // 4 s, two sound streams
    fs::path sound;   // 6 s of sound alone
    bool made = false;

    Clips() {
        video = dir / "two sounds.mkv";
        sound = dir / "dub.wav";
        const auto v = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4",
                            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4", "-f", "lavfi", "-i",
                            "sine=frequency=660:sample_rate=48000:duration=4", "-map", "0", "-map", "1", "-map", "2",
                            "-c:v", "libx264", "-preset", "ultrafast", "-g", "5", "-c:a", "aac", video.string()});
        const auto s = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "sine=frequency=330:sample_rate=48000:duration=6", sound.string()});
        made = v.status == 0 && s.status == 0;
    }
};

const Clips& clips() {
    static Clips c;
    return c;
}

// Runs the event loop until `done` holds or the seconds pass; true when it held.
template <typename Done>
bool waitFor(Done done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done()) return true;
    }
    return done();
}

void pump(double seconds) {
    waitFor([] { return false; }, seconds);
}

struct MpvRig {
    QtSimulatorTime time;
    MpvPlayer* title = nullptr;
    MpvPlayer* sound = nullptr;
    std::unique_ptr<DiscSimulator> sim;

    explicit MpvRig(Project p) {
        DiscSimulator::Players players;
        players.title = std::make_unique<MpvPlayer>(MpvPlayer::Role::title, "null");
        players.background = std::make_unique<MpvPlayer>(MpvPlayer::Role::background, "null");
        players.music = std::make_unique<MpvPlayer>(MpvPlayer::Role::music, "null");
        players.sound = std::make_unique<MpvPlayer>(MpvPlayer::Role::sound, "null");
        title = static_cast<MpvPlayer*>(players.title.get());
        sound = static_cast<MpvPlayer*>(players.sound.get());
        sim = std::make_unique<DiscSimulator>(std::move(p), std::move(players), time);
    }
};

Project clipProject() {
    Project p;
    p.media.push_back(video("Clip", 4, clips().video.string()));
    return p;
}

// When each player was seen to start or to stop, in seconds after the command.
struct Moments {
    double title = 0;
    double sound = 0;
};

bool samePosition(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Pumps for `seconds` after the players were told to play, noting when each was first seen
// moving: a position report above an earlier one since the command (the sound's first report
// after the command is its seek's).
Moments pumpWhilePlaying(MpvRig& rig, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    Moments moved{-1, -1};
    double title = rig.title->position(), sound = rig.sound->position();
    bool titleReported = false, soundReported = false;
    while (since() < seconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const double t = rig.title->position(), s = rig.sound->position();
        if (!samePosition(t, title)) {
            if (titleReported && moved.title < 0 && t > title) moved.title = since();
            titleReported = true;
            title = t;
        }
        if (!samePosition(s, sound)) {
            if (soundReported && moved.sound < 0 && s > sound) moved.sound = since();
            soundReported = true;
            sound = s;
        }
    }
    if (moved.title < 0) moved.title = seconds;
    if (moved.sound < 0) moved.sound = seconds;
    return moved;
}

// Pumps for at least `seconds` after the players were told to pause, until neither position has
// changed for 0.2 s and the simulator's clock shows the title's: both have come to rest. Notes
// when each position last changed; false when they never came to rest.
bool pumpUntilAtRest(MpvRig& rig, double trimIn, double seconds, Moments* stopped = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    Moments last;
    double title = rig.title->position(), sound = rig.sound->position();
    double changed = 0;
    while (since() < seconds + 10) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const double t = rig.title->position(), s = rig.sound->position();
        if (!samePosition(t, title)) last.title = changed = since();
        if (!samePosition(s, sound)) last.sound = changed = since();
        title = t;
        sound = s;
        const bool clockShowsTitle = std::abs(rig.sim->clock() + trimIn - title) < 1e-6;
        if (since() >= seconds && since() - changed >= 0.2 && clockShowsTitle) {
            if (stopped) *stopped = last;
            return true;
        }
    }
    return false;
}

#define NEED_CLIPS()                                                           \
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";                   \
    ASSERT_TRUE(clips().made) << "the test clips could not be made"

} // namespace

TEST(MpvPlayer, TrimmedTitleFinishesOnceWithinItsTrim) {
    NEED_CLIPS();
    Project p = clipProject();
    p.media[0].inPoint = 1.0;
    p.media[0].outPoint = 2.5;
    p.media[0].endAction = PlayTarget::stop();
    MpvRig rig(p);
    int finishedCount = 0;
    double lowest = 1e9, highest = -1e9;
    QObject::connect(rig.sim.get(), &DiscSimulator::changed, [&] {
        const DiscSimulator& s = *rig.sim;
        if (s.screen().kind == Screen::Kind::media) {
            lowest = std::min(lowest, s.clock());
            highest = std::max(highest, s.clock());
        }
    });
    // Counted at the player: the simulator hands its own end callback over.
    rig.sim->play(p.media[0].id, 0);
    auto simulatorEnd = rig.title->finished;
    rig.title->finished = [&] {
        ++finishedCount;
        simulatorEnd();
    };
    ASSERT_TRUE(waitFor([&] { return rig.sim->screen() == Screen::stopped(); }, 10));
    pump(0.5);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_GE(lowest, -0.05);
    EXPECT_LE(highest, 1.55);
    EXPECT_GE(highest, 1.0);
}

TEST(MpvPlayer, InFileSoundStreamBecomesItsTrack) {
    NEED_CLIPS();
    Project p = clipProject();
    SoundTrack second;
    second.stream = 1;
    p.media[0].soundTracks = {second};
    MpvRig rig(p);
    rig.sim->perform(PlayTarget::sound(1));
    rig.sim->play(p.media[0].id, 0);
    EXPECT_TRUE(waitFor([&] { return rig.title->property("aid") == "2"; }, 5)) << rig.title->property("aid");
    // A stream the file lacks leaves mpv's choice alone.
    rig.sim->perform(PlayTarget::sound(0));
    rig.title->setSoundStream(5);
    pump(0.3);
    EXPECT_EQ(rig.title->property("aid"), "2");
}

TEST(MpvPlayer, SeparateSoundStaysInStepAfterPause) {
    NEED_CLIPS();
    Project p = clipProject();
    p.media[0].inPoint = 1.0;
    SoundTrack dub;
    dub.path = clips().sound.string();
    p.media[0].soundTracks = {dub};
    MpvRig rig(p);
    rig.sim->perform(PlayTarget::sound(1));
    rig.sim->play(p.media[0].id, 0);
    ASSERT_TRUE(waitFor([&] { return std::isfinite(rig.sound->position()) && rig.sim->clock() > 0.3; }, 5))
        << rig.sound->position() << " " << rig.sim->clock() << " " << rig.title->position();
    rig.sim->togglePause();
    ASSERT_TRUE(pumpUntilAtRest(rig, p.media[0].trimIn(), 0.6));
    rig.sim->togglePause();
    const Moments started = pumpWhilePlaying(rig, 0.5);
    rig.sim->togglePause();
    Moments stopped;
    ASSERT_TRUE(pumpUntilAtRest(rig, p.media[0].trimIn(), 0.4, &stopped));
    // Each player starts and stops on its own threads: what one was kept from running by a loaded
    // machine shows as the difference in when the two were seen to start and to stop.
    const double late = std::abs(started.sound - started.title) + std::abs(stopped.sound - stopped.title);
    const double expected = p.media[0].trimIn() + rig.sim->clock();
    EXPECT_NEAR(rig.sound->position(), expected, 0.1 + late)
        << rig.sim->clock() << "; started " << started.title << " " << started.sound << ", stopped " << stopped.title
        << " " << stopped.sound;
    EXPECT_EQ(rig.title->property("mute"), "yes");
}

TEST(MpvPlayer, MissingOrReplacedFileNeverFinishes) {
    NEED_CLIPS();
    MpvPlayer player(MpvPlayer::Role::title, "null");
    int finished = 0;
    player.finished = [&] { ++finished; };
    player.load(Player::Load(clips().dir / "no such file.mkv"));
    pump(1.0);
    EXPECT_EQ(finished, 0);
    // A file replaced before its end does not finish either; the one that replaced it does.
    player.load(Player::Load(clips().video, 3.0));
    pump(0.2);
    Player::Load last(clips().video, 3.2);
    last.end = 3.6;
    player.load(last);
    EXPECT_TRUE(waitFor([&] { return finished > 0; }, 5));
    pump(0.3);
    EXPECT_EQ(finished, 1);
}

// Where no sound device opens (ALSA here finds no device at all), the picture plays on and the
// file's end is told as its end, as with a sound device.
TEST(MpvPlayer, AFileEndsWhereNoSoundDeviceOpens) {
    NEED_CLIPS();
    const TempDir alsa;
    writeFile(alsa / "asound.conf", "");
    setenv("ALSA_CONFIG_PATH", (alsa / "asound.conf").c_str(), 1);
    MpvPlayer player(MpvPlayer::Role::title, "alsa");
    int finished = 0;
    player.finished = [&] { ++finished; };
    player.load(Player::Load(clips().video, 3.0));
    const bool ended = waitFor([&] { return finished > 0; }, 10);
    unsetenv("ALSA_CONFIG_PATH");
    EXPECT_TRUE(ended);
}

// A slideshow after a video left part-way (Next past its last chapter): the title player still
// holds the video's paused position, but the clock is the slideshow's and only rises, and Next
// moves to the next slide.
TEST(MpvPlayer, ASlideshowAfterAVideoKeepsItsOwnClock) {
    NEED_CLIPS();
    Project p = clipProject();
    p.media.push_back(slideshow("Slides", 4, 2));
    p.media[0].endAction = PlayTarget::nextMedia();
    p.media[1].endAction = PlayTarget::stop();
    MpvRig rig(p);
    rig.sim->play(p.media[0].id, 0, 3.0);
    ASSERT_TRUE(waitFor([&] { return rig.sim->clock() > 3.2; }, 10));
    rig.sim->skip(true);
    ASSERT_EQ(rig.sim->screen(), Screen::media(p.media[1].id));
    double last = rig.sim->clock();
    EXPECT_LT(last, 0.5);
    bool onlyRises = true;
    QObject::connect(rig.sim.get(), &DiscSimulator::changed, [&] {
        const DiscSimulator& s = *rig.sim;
        if (s.screen() != Screen::media(p.media[1].id)) return;
        if (s.clock() < last - 1e-6) onlyRises = false;
        last = s.clock();
    });
    pump(0.6);
    EXPECT_TRUE(onlyRises) << "the clock went back to " << last;
    EXPECT_GT(last, 0.2);
    EXPECT_LT(last, 1.9);
    rig.sim->skip(true);
    pump(0.3);
    ASSERT_EQ(rig.sim->screen(), Screen::media(p.media[1].id)) << rig.sim->message();
    EXPECT_GE(rig.sim->clock(), 2.0);
    EXPECT_LT(rig.sim->clock(), 3.0);
    EXPECT_NE(rig.sim->message().find("chapter 2"), std::string::npos) << rig.sim->message();
}

// A viewer's player told to play while libmpv still loads ahead keeps the file, the place and the
// sound stream asked for meanwhile, and plays it once the library is there (whichever comes first
// here: the test cannot hold the load back, so both orders must end alike).
TEST(MpvPlayer, AFileLoadedWhileTheLibraryLoadsAheadPlaysOnceItHasLoaded) {
    NEED_CLIPS();
    MpvPlayer::loadLibraryAhead();
    MpvPlayer player(MpvPlayer::Role::viewer, "null");
    double heard = NAN;
    player.timeChanged = [&](double time) { heard = time; };
    Player::Load load(clips().video, 0.0);
    load.paused = true;
    player.load(load);
    EXPECT_TRUE(player.hasFile());
    player.seek(2.0);
    player.setSoundStream(1);
    player.setPaused(false);
    ASSERT_TRUE(waitFor([&] { return std::isfinite(heard) && heard > 2.2; }, 10)) << heard;
    EXPECT_EQ(player.property("aid"), "2");
    EXPECT_EQ(player.property("pause"), "no");
}

// A viewer's player started ahead has its handle once libmpv is open (at once, or after the load
// ahead: the test cannot hold the load back, so both orders must end alike) and idles without a
// file; the first file then loaded plays and draws as it would have without the start ahead.
TEST(MpvPlayer, APlayerStartedAheadIdlesUntilItsFirstFileWhichPlaysAndDraws) {
    NEED_CLIPS();
    MpvPlayer::loadLibraryAhead();
    MpvPlayer player(MpvPlayer::Role::viewer, "null", QSize(160, 120));
    EXPECT_EQ(player.property("idle-active"), "");
    player.startAhead();
    ASSERT_TRUE(waitFor([&] { return player.property("idle-active") == "yes"; }, 10));
    EXPECT_FALSE(player.hasFile());
    player.startAhead();
    QImage drawn;
    QObject::connect(&player, &MpvPlayer::picture, [&](const QImage& frame) {
        if (!frame.isNull()) drawn = frame;
    });
    double heard = NAN;
    player.timeChanged = [&](double time) { heard = time; };
    player.load(Player::Load(clips().video, 1.0));
    ASSERT_TRUE(waitFor([&] { return !drawn.isNull() && std::isfinite(heard) && heard > 1.2; }, 10)) << heard;
    EXPECT_EQ(drawn.size(), QSize(160, 120));
    EXPECT_EQ(player.property("path"), clips().video.string());
}
