/*
 * Tests AudioLevels from the sound file to the warning shown to the user. The tests of the Tones
 * fixture let ffmpeg make files in a temporary folder, measure them with envelope() and judge the
 * result with problem(), compare it with astats, or count ffmpeg runs to see what the cache keeps.
 * The plain tests need no tools: they check the limits on envelopes filled by hand and the list of
 * sources drawn from a project.
 */
#include "analysis/AudioLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <regex>

#include "AnalysisFixtures.h"
#include "model/Numbers.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using AudioLevels::Source;

// A stereo tone of 10 s (both channels the same sine) at the volume change given, as s16 WAV.
fs::path tone(const fs::path& folder, const std::string& volume, double seconds = 10) {
    // Volume and length are part of the name, so different tones in one folder do not overwrite
    // each other.
    const fs::path file = folder / ("tone" + volume + "_" + shortest(seconds) + ".wav");
    EXPECT_TRUE(test::ffmpeg({"-f", "lavfi", "-i",
                              "sine=d=" + shortest(seconds) + ",pan=stereo|c0=c0|c1=c0,volume=" + volume,
                              "-c:a", "pcm_s16le", file.string()}));
    return file;
}

// A source that plays the whole file once: from 0, with no end and no loop. Only the gain matters
// to the warnings tested with it.
Source toneSource(const fs::path& file, double gain = 0) {
    return {"Tone", file.string(), 0, std::nullopt, gain, false, {Source::Select::Kind::media, UUID::random()}};
}

class Tones : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so machines without ffmpeg report
        // skipped tests, not failures.
        if (!test::haveFFmpeg()) GTEST_SKIP() << "ffmpeg missing";
    }
    test::TempDir dir;
};

TEST_F(Tones, WarningsOfMeasuredTones) {
    struct Case {
        std::string volume;
        double gain;
        std::optional<std::string> warning;
    };
    // ffmpeg's sine has an amplitude of 1/8: a peak of about -18 dB and an RMS of about -21 dB. So
    // -20 dB gives an average of -41, and 15 dB gives -6 with a peak of -3, loud but whole. At 20
    // dB the peak would be +2 and is cut off in the file itself; 15 dB with a gain of 6 passes
    // full level only when played.
    const std::vector<Case> cases{
        {"-20dB", 0, "\"Tone\" is much too quiet (average -41 dB). Raise its volume."},
        {"15dB", 0, "\"Tone\" is much too loud (average -6 dB). Lower its volume."},
        {"20dB", 0, "\"Tone\" will distort: its peaks go past full level. Lower its volume."},
        {"15dB", 6, "\"Tone\" will distort: its peaks go past full level with its volume raised. Lower its volume."},
        {"0dB", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const fs::path file = tone(dir.path(), c.volume);
        const auto envelope = AudioLevels::envelope(file);
        ASSERT_TRUE(envelope) << c.volume;
        // 10 s in windows of 40 ms.
        EXPECT_EQ(envelope->windows(), 250u);
        EXPECT_EQ(AudioLevels::problem(*envelope, toneSource(file, c.gain)), c.warning) << c.volume << " " << c.gain;
    }
}

TEST_F(Tones, WholeWindowsOnly) {
    // The last 30 ms do not fill a window and are dropped. A file of 30 ms therefore has no
    // envelope, the same answer as for a missing or broken file.
    const auto envelope = AudioLevels::envelope(tone(dir.path(), "0dB", 10.03));
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->windows(), 250u);
    EXPECT_FALSE(AudioLevels::envelope(tone(dir.path(), "0dB", 0.03)));
    EXPECT_FALSE(AudioLevels::envelope(dir / "missing.wav"));
    test::writeFile(dir / "broken.wav", "RIFF but not really");
    EXPECT_FALSE(AudioLevels::envelope(dir / "broken.wav"));
}

// astats' "Overall" figures (the last of each in its report).
std::pair<double, double> astatsPeakAndRms(const fs::path& file) {
    // The 640 frames in a 40 ms window mean 16,000 a second, so astats is given the same rate to
    // measure. Its report comes on the error stream.
    const auto r = test::run({"ffmpeg", "-hide_banner", "-nostdin", "-i", file.string(), "-af",
                              "aresample=16000,astats", "-f", "null", "-"});
    double peak = NAN, rms = NAN;
    // A figure of "-inf" does not match. If no line matches, the value stays NAN and the
    // comparison with it fails.
    const std::regex peakLine("Peak level dB: (-?[0-9.]+)"), rmsLine("RMS level dB: (-?[0-9.]+)");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), peakLine); it != std::sregex_iterator(); ++it)
        peak = test::decimal((*it)[1]);
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), rmsLine); it != std::sregex_iterator(); ++it)
        rms = test::decimal((*it)[1]);
    return {peak, rms};
}

TEST_F(Tones, SummaryAgreesWithAstats) {
    const fs::path noise = dir / "pink.wav";
    // The same noise on both channels: a window's level is its louder channel's, astats' the mean.
    ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.3:d=5:seed=7,pan=stereo|c0=c0|c1=c0", "-c:a",
                              "pcm_s16le", noise.string()}));
    const auto envelope = AudioLevels::envelope(noise);
    ASSERT_TRUE(envelope);
    const auto summary = envelope->summary(0, std::nullopt, 0, false);
    const auto [peak, rms] = astatsPeakAndRms(noise);
    EXPECT_TRUE(summary.audible);
    // Half a decibel of room, as the two measure separately resampled sound.
    EXPECT_NEAR(summary.peak, peak, 0.5);
    EXPECT_NEAR(summary.average, rms, 0.5);
}

TEST_F(Tones, OneMeasurementPerFileState) {
    const fs::path file = tone(dir.path(), "0dB", 2);
    test::LoggingTools tools(dir / "tools");
    EXPECT_FALSE(AudioLevels::cached(file));

    // The logging ffmpeg sleeps 0.3 s before it decodes, so the second request normally comes
    // while the first is still running. A single logged run shows that both got their answer from
    // the same measurement.
    auto first = std::async(std::launch::async, [&] { return AudioLevels::envelope(file); });
    auto second = std::async(std::launch::async, [&] { return AudioLevels::envelope(file); });
    const auto a = first.get(), b = second.get();
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(tools.runs(), 1);
    EXPECT_EQ(AudioLevels::cached(file), a);
    // Asking again after the measurement is answered from the cache, so the count below stays at
    // 1.
    EXPECT_EQ(AudioLevels::envelope(file), a);
    EXPECT_EQ(tools.runs(), 1);

    // Only the modification time changes, not the sound: the cached envelope no longer counts, a
    // second run is made, and its result equals the first.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    EXPECT_FALSE(AudioLevels::cached(file));
    EXPECT_EQ(AudioLevels::envelope(file), a);
    EXPECT_EQ(tools.runs(), 2);
}

TEST_F(Tones, AFailedRunIsNotKept) {
    const fs::path file = tone(dir.path(), "0dB", 2);
    // This ffmpeg decodes everything and then exits with 1, so the envelope is complete (2 s are
    // 50 windows) but the run counts as failed.
    test::LoggingTools failing(dir / "failing", 1);
    const auto measured = AudioLevels::envelope(file);
    ASSERT_TRUE(measured); // what it decoded still answers
    EXPECT_EQ(measured->windows(), 50u);
    EXPECT_FALSE(AudioLevels::cached(file));
    EXPECT_TRUE(AudioLevels::envelope(file));
    // Nothing was kept, so each of the two calls started ffmpeg.
    EXPECT_EQ(failing.runs(), 2);
}

// An envelope of n windows with the same RMS on both channels, peaks of 0.4 and `clipping`
// windows whose peak is 0.6.
AudioEnvelope levels(float rms, int clipping, std::size_t n = 100) {
    AudioEnvelope e;
    for (int c = 0; c < 2; ++c) {
        e.peak[c].assign(n, 0.4f);
        e.rms[c].assign(n, rms);
    }
    // The clipping windows alternate between the channels and lie 7 apart: 5 of them are windows
    // 0, 7, 14, 21 and 28. The last, (clipping - 1) * 7, must stay below n.
    for (int k = 0; k < clipping; ++k) e.peak[k % 2][std::size_t(k) * 7] = 0.6f;
    return e;
}

TEST(AudioLevels, ProblemLimits) {
    struct Case {
        const char* what;
        AudioEnvelope envelope;
        double gain;
        std::optional<std::string> warning;
    };
    // About 0.331 as an amplitude.
    const float minus96 = float(std::pow(10.0, -9.6 / 20));
    // A gain of 6 dB lifts the 0.6 peaks to about 1.2, so each such window is 1 % of the 100.
    // Exactly 1 % is still accepted. With -9.6 dB and the gain both warnings would apply, and
    // distortion wins. The silence floor gives no warning, not even that the sound is too quiet.
    const std::vector<Case> cases{
        {"2 % clip with the volume raised", levels(0.1f, 2), 6,
         "\"Music (music)\" will distort: its peaks go past full level with its volume raised. Lower its volume."},
        {"exactly 1 % clips", levels(0.1f, 1), 6, std::nullopt},
        {"-9.6 dB is written -10", levels(minus96, 0), 0,
         "\"Music (music)\" is much too loud (average -10 dB). Lower its volume."},
        {"distortion comes first", levels(minus96, 5), 6,
         "\"Music (music)\" will distort: its peaks go past full level with its volume raised. Lower its volume."},
        {"at the silence floor", levels(0.003f, 0), 0, std::nullopt},
        {"comfortable", levels(0.05f, 0), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const Source music{"Music (music)", "/m.wav", 0, std::nullopt, c.gain, true, {Source::Select::Kind::menu, UUID::random()}};
        EXPECT_EQ(AudioLevels::problem(c.envelope, music), c.warning) << c.what;
    }
}

TEST(AudioLevels, SourcesOfAProject) {
    Project project;
    MediaItem film;
    film.name = "Film";
    film.path = "/media/film.mp4";
    film.info.audio = "AAC stereo";
    film.info.duration = 60;
    film.inPoint = 5;
    film.outPoint = 50;
    film.volume = -3;
    // The copies get ids of their own, so a source made from the wrong item would not equal the
    // expected one.
    MediaItem mute = film;
    mute.id = UUID::random();
    mute.info.audio = "";
    MediaItem show;
    show.name = "Holiday";
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow();
    show.slideshow->slides = {Slide(), Slide()};
    show.slideshow->slideLength = 4;
    // Without transitions the slides do not overlap: two of 4 s make the 8 s at which the music is
    // expected to end.
    show.slideshow->transition = Transition::none;
    show.slideshow->music = "/media/song.mp3";
    MediaItem silentShow = show;
    silentShow.id = UUID::random();
    silentShow.slideshow->music.reset();
    DiscMenu menu;
    menu.name = "Main";
    menu.music = "/media/loop.m4a";
    menu.musicVolume = 2;
    DiscMenu quiet;
    quiet.name = "Quiet";
    project.media = {film, mute, show, silentShow};
    project.menus = {quiet, menu};

    using Kind = Source::Select::Kind;
    // Media come before menus. The film keeps its trim and volume, while menu music loops and has
    // no end. The film without audio, the slideshow without music and the quiet menu add nothing.
    const std::vector<Source> expected{
        {"Film", "/media/film.mp4", 5, 50.0, -3, false, {Kind::media, film.id}},
        {"Holiday (music)", "/media/song.mp3", 0, 8.0, 0, false, {Kind::media, show.id}},
        {"Main (music)", "/media/loop.m4a", 0, std::nullopt, 2, true, {Kind::menu, menu.id}},
    };
    EXPECT_EQ(AudioLevels::sources(project), expected);
}

} // namespace
} // namespace tamber
