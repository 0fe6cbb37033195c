/*
 * Tests how EnvelopeStream turns WAV bytes into windows of peak and RMS per channel, and how
 * AudioEnvelope looks up and sums up those windows. The stream tests build bytes with known levels
 * and feed them in pieces; the others fill an envelope by hand, so no run of ffmpeg is needed. A
 * window is 640 frames, or 40 ms.
 */
#include "analysis/AudioEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tamber {
namespace {

// A WAV as ffmpeg writes it to a pipe, with the frames (left, right) given.
std::string wav(const std::vector<std::pair<short, short>>& frames) {
    // Both lengths are all ones, as a writer leaves them when it cannot seek back in a pipe, so
    // they say nothing about where the samples end.
    std::string bytes = "RIFF\xff\xff\xff\xffWAVEfmt ";
    // Filler in place of the format chunk's length and its 16 bytes of fields; the tests expect
    // windows in spite of it.
    bytes.append(20, '\x01');
    bytes += "data";
    bytes.append("\xff\xff\xff\xff", 4);
    for (auto [left, right] : frames)
        for (short s : {left, right}) {
            // Low byte first. The cast to unsigned keeps the sign of a negative sample out of the
            // shift.
            bytes.push_back(char(std::uint16_t(s) & 0xFF));
            bytes.push_back(char(std::uint16_t(s) >> 8));
        }
    return bytes;
}

std::vector<std::pair<short, short>> frames(std::size_t count) {
    std::vector<std::pair<short, short>> out;
    // The left channel swings between -0.5 and 0.5, so its peak and RMS are both 0.5; the right
    // one reaches 32767 in every fourth frame.
    for (std::size_t i = 0; i < count; ++i)
        out.emplace_back(short(i % 2 ? 16384 : -16384), short(i % 4 == 0 ? 32767 : -8192));
    return out;
}

std::optional<AudioEnvelope> measure(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    EnvelopeStream stream;
    std::size_t at = 0;
    // The cuts are byte offsets in rising order; a smaller one after a larger would make the
    // unsigned length wrap.
    for (std::size_t cut : cuts) {
        stream.add(std::string_view(bytes).substr(at, cut - at));
        at = cut;
    }
    stream.add(std::string_view(bytes).substr(at));
    return std::move(stream).finish();
}

TEST(EnvelopeStream, WindowsAreTheSameHoweverThePipeCutsTheBytes) {
    // 2,020 frames make three windows, and the 100 left over are dropped.
    const std::string bytes = wav(frames(640 * 3 + 100));
    const auto whole = measure(bytes, {});
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->windows(), 3u);
    EXPECT_FLOAT_EQ(whole->peak[0][0], 0.5f);
    EXPECT_FLOAT_EQ(whole->rms[0][0], 0.5f);
    EXPECT_FLOAT_EQ(whole->peak[1][0], 32767.0f / 32768.0f);

    const std::size_t tag = bytes.find("data");
    struct Case {
        const char* what;
        std::vector<std::size_t> cuts;
    };
    // Samples start 8 bytes after the tag begins, so the odd offset 1001 falls between the two
    // bytes of a sample. The empty list stands for a cut after each byte and is filled in below.
    const std::vector<Case> cases{
        {"the tag split over two reads", {tag + 2}},
        {"the length split", {tag + 6}},
        {"a sample split", {tag + 8 + 1001}},
        {"every read one byte", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> cuts = c.cuts;
        if (cuts.empty())
            for (std::size_t k = 1; k < bytes.size(); ++k) cuts.push_back(k);
        EXPECT_EQ(measure(bytes, cuts), whole) << c.what;
    }
}

TEST(EnvelopeStream, LessThanAWindowIsNothing) {
    // One frame short of a window gives no envelope at all, not an empty one.
    EXPECT_FALSE(measure(wav(frames(639)), {}));
    EXPECT_FALSE(measure("no header at all", {}));
    EXPECT_TRUE(measure(wav(frames(640)), {}));
}

// An envelope of n windows with the same RMS on both channels and the peaks given.
AudioEnvelope flat(std::size_t n, float rms, float peak) {
    AudioEnvelope e;
    for (int c = 0; c < 2; ++c) {
        e.peak[c].assign(n, peak);
        e.rms[c].assign(n, rms);
    }
    return e;
}

TEST(AudioEnvelope, WindowAtATime) {
    AudioEnvelope e = flat(3, 0.1f, 0.2f);
    e.peak[1][2] = 0.9f;
    // 0.09 s falls in window 2 (from 0.08 s) and 0.079 s still in window 1. Times outside the
    // envelope take the nearest end window.
    EXPECT_FLOAT_EQ(e.at(0.09).peak[1], 0.9f);
    EXPECT_FLOAT_EQ(e.at(100).peak[1], 0.9f);
    EXPECT_FLOAT_EQ(e.at(-3).peak[1], 0.2f);
    EXPECT_FLOAT_EQ(e.at(0.079).peak[1], 0.2f);
    EXPECT_FLOAT_EQ(AudioEnvelope().at(1).rms[0], 0.0f);
}

TEST(AudioEnvelope, SummaryRanges) {
    AudioEnvelope e = flat(100, 0.1f, 0.5f);
    e.rms[0][99] = 0.4f; // the last window is louder
    struct Case {
        const char* what;
        double from;
        std::optional<double> to;
        bool loop;
        double average;
    };
    // Averages are taken over squared RMS: 0.1 is -20 dB and 0.4 about -8 dB. The loop has 99
    // windows of 0.01 and one of 0.16, a mean of 0.0115 or about -19.4 dB, although its range
    // covers just the first window.
    const double quiet = 10 * std::log10(double(0.1f) * double(0.1f));
    const double last = 10 * std::log10(double(0.4f) * double(0.4f));
    const std::vector<Case> cases{
        {"from beyond the end: the last window", 50, std::nullopt, false, last},
        {"to equal to from: one window", 1, 1.0, false, quiet},
        {"a loop is judged whole", 0, 0.04, true, 10 * std::log10((99 * 0.01 + 0.16) / 100)},
        {"a stretch", 0, 2.0, false, quiet},
    };
    for (const Case& c : cases) {
        const auto s = e.summary(c.from, c.to, 0, c.loop);
        EXPECT_TRUE(s.audible) << c.what;
        EXPECT_NEAR(s.average, c.average, 0.01) << c.what;
    }
    EXPECT_NEAR(e.summary(0, std::nullopt, 0, false).peak, 20 * std::log10(0.5), 1e-4);
}

TEST(AudioEnvelope, SilenceAndClipping) {
    // 0.003 is about -50.5 dB, which counts as silence: the average is then the fixed -120, not
    // the measured level.
    const auto silent = flat(10, 0.003f, 0.003f).summary(0, std::nullopt, 0, false);
    EXPECT_FALSE(silent.audible);
    EXPECT_EQ(silent.average, -120);
    EXPECT_EQ(silent.clipped, 0);
    EXPECT_EQ(AudioEnvelope().summary(0, std::nullopt, 0, false).peak, -120);

    AudioEnvelope music = flat(100, 0.1f, 0.4f);
    music.peak[0][10] = 0.6f;
    music.peak[1][20] = 0.6f;
    // 6 dB is a factor of about 1.995: 0.6 becomes 1.2 and clips while 0.4 becomes 0.8 and does
    // not. The two clipping windows are in different channels and both count, so 2 of 100 give
    // 0.02.
    EXPECT_DOUBLE_EQ(music.summary(0, std::nullopt, 6, true).clipped, 0.02);
    EXPECT_DOUBLE_EQ(music.summary(0, std::nullopt, 0, true).clipped, 0);
}

} // namespace
} // namespace tamber
