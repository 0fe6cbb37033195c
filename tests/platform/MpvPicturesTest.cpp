// Pictures from libmpv's software renderer: drawn on our own thread, handed to the player's
// thread at the size asked for, never one drawn for an older size or an older file.
#include "platform/MpvPlayer.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Qt allows one application object per process, so an existing one is used and a new one is made
// only when there is none. The object is not deleted, and later calls return it again.
QCoreApplication& application() {
    static int argc = 1;
    // QCoreApplication keeps referring to argc and argv after its constructor returns, so these
    // are static to live as long as it does.
    static char name[] = "tamber_platform_tests";
    static char* argv[] = {name, nullptr};
    [[maybe_unused]] static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// Runs the calling thread's event loop until the condition holds, because work queued to this
// thread from another one is delivered only while events are processed. The condition is tested
// first, so one that already holds returns true without handling an event; false means the limit
// passed.
bool turnUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class MpvPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        clip = dir.path() / "clip.mp4";
        // Three seconds at 25 frames a second make 75 frames. A failed ASSERT in SetUp keeps the
        // test body from running, so no test goes on without its clip.
        ASSERT_EQ(test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc2=size=320x240:rate=25:duration=3", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                             clip.string()})
                      .status,
                  0);
    }
    test::TempDir dir;
    fs::path clip;
};

TEST_F(MpvPicturesTest, FramesArriveAtTheSizeAskedForAndNeverAtAnOlderOne) {
    MpvPlayer player(MpvPlayer::Role::viewer, "null", QSize(320, 240));
    std::vector<QSize> sizes;
    QObject::connect(&player, &MpvPlayer::picture, [&](const QImage& frame) {
        // Loading a file also emits a null picture, which has no drawn size to compare.
        if (!frame.isNull()) sizes.push_back(frame.size());
    });
    player.load(Player::Load(clip));
    ASSERT_TRUE(turnUntil([&] { return sizes.size() >= 5; }));
    for (const QSize& size : sizes) EXPECT_EQ(size, QSize(320, 240));

    // Everything recorded from here on must have the new size, so a late 320x240 picture would
    // fail the loop below.
    sizes.clear();
    player.setPictureSize(QSize(160, 120));
    ASSERT_TRUE(turnUntil([&] { return sizes.size() >= 5; }));
    for (const QSize& size : sizes) EXPECT_EQ(size, QSize(160, 120));

    // Wider than 1280 is drawn at 1280 with the shape kept.
    sizes.clear();
    player.setPictureSize(QSize(1920, 1080));
    ASSERT_TRUE(turnUntil([&] { return !sizes.empty(); }));
    // 1280/1920 is 2/3, and 1080 * 2/3 is 720. The shape kept is that of the size asked for; the
    // clip's own 4:3 would give 1280x960.
    EXPECT_EQ(sizes.front(), QSize(1280, 720));
}

// Qt paints 32-bit RGB by copying it, alpha byte and all: every pixel must come opaque.
TEST_F(MpvPicturesTest, FramesAreOpaqueRgbReadyToPaint) {
    MpvPlayer player(MpvPlayer::Role::viewer, "null", QSize(320, 240));
    std::vector<QImage> frames;
    QObject::connect(&player, &MpvPlayer::picture, [&](const QImage& frame) {
        if (!frame.isNull()) frames.push_back(frame);
    });
    player.load(Player::Load(clip));
    ASSERT_TRUE(turnUntil([&] { return frames.size() >= 3; }));
    for (const QImage& frame : frames) {
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        int opaque = 0, coloured = 0;
        for (int y = 0; y < frame.height(); ++y) {
            // Rows are fetched one by one because a scan line may be padded. The cast relies on
            // the format checked above, in which a pixel is one 32-bit QRgb.
            const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                opaque += qAlpha(row[x]) == 255;
                // Guards against frames that are opaque but black: at 320x240, more than 19200 of
                // the 76800 pixels need a channel above 128.
                coloured += qRed(row[x]) > 128 || qGreen(row[x]) > 128 || qBlue(row[x]) > 128;
            }
        }
        EXPECT_EQ(opaque, frame.width() * frame.height());
        EXPECT_GT(coloured, frame.width() * frame.height() / 4);
    }
}

// A size set after a file is asked for but before its first frame draws nothing: libmpv has no
// frame yet, and an empty picture would show as a blank one.
TEST_F(MpvPicturesTest, ASizeSetBeforeTheFirstFrameShowsNoEmptyPicture) {
    MpvPlayer player(MpvPlayer::Role::viewer, "null", QSize(320, 240));
    std::vector<QImage> frames;
    QObject::connect(&player, &MpvPlayer::picture, [&](const QImage& frame) {
        if (!frame.isNull()) frames.push_back(frame);
    });
    player.load(Player::Load(clip));
    // Follows load with no turn of the event loop between, so the size changes while the file is
    // still being opened.
    player.setPictureSize(QSize(160, 120));
    ASSERT_TRUE(turnUntil([&] { return !frames.empty(); }));
    const QImage& first = frames.front();
    int opaque = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) opaque += qAlpha(row[x]) == 255;
    }
    EXPECT_EQ(opaque, first.width() * first.height());
}

TEST_F(MpvPicturesTest, EveryCoreDecodes) {
    MpvPlayer player(MpvPlayer::Role::viewer, "null", QSize(320, 240));
    player.load(Player::Load(clip));
    EXPECT_EQ(player.property("vd-lavc-threads"), std::to_string(MpvPlayer::decodingThreads()));
    // In mpv a thread count of 0 means that it picks the number itself; here the count has to be
    // explicit.
    EXPECT_GE(MpvPlayer::decodingThreads(), 1);
}

TEST_F(MpvPicturesTest, ANewFileStartsWithAnEmptyPicture) {
    MpvPlayer player(MpvPlayer::Role::title, "null", QSize(320, 240));
    std::vector<bool> empty;
    QObject::connect(&player, &MpvPlayer::picture, [&](const QImage& frame) { empty.push_back(frame.isNull()); });
    player.load(Player::Load(clip));
    ASSERT_TRUE(turnUntil([&] { return empty.size() >= 3; }));
    EXPECT_TRUE(empty.front());
    empty.clear();
    player.load(Player::Load(clip, 1));
    // No events are processed between load and this check, so the empty picture must be emitted
    // inside load itself, not queued for later.
    ASSERT_FALSE(empty.empty());
    EXPECT_TRUE(empty.front());
    player.unload();
    EXPECT_TRUE(empty.back());
}

TEST_F(MpvPicturesTest, TheTimeIsToldAtMost25TimesASecondAndNeverNotANumber) {
    MpvPlayer player(MpvPlayer::Role::viewer, "null");
    std::vector<double> told;
    player.timeChanged = [&](double t) { told.push_back(t); };
    player.load(Player::Load(clip));
    const auto start = std::chrono::steady_clock::now();
    // Stops at 2 s of a 3 s clip, before playback ends. A NaN compares false here and so cannot
    // end the wait.
    ASSERT_TRUE(turnUntil([&] { return !told.empty() && told.back() >= 2.0; }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (double t : told) EXPECT_TRUE(std::isfinite(t));
    // The bound follows the measured time, so a slow machine does not fail it: 2.1 s allows 54
    // calls, from 25 * 2.1 + 2 = 54.5 cut to a whole number.
    EXPECT_LE(told.size(), std::size_t(25 * seconds + 2));
}

// mpv refuses a seek while a file opens; the player makes it once the file has loaded.
TEST_F(MpvPicturesTest, ASeekAskedForWhileTheFileOpensLandsOnceItHasLoaded) {
    MpvPlayer player(MpvPlayer::Role::viewer, "null");
    Player::Load load(clip);
    // Paused, the position stays where the seek lands; playing on would carry it out of the narrow
    // window checked below.
    load.paused = true;
    player.load(load);
    player.seek(2.0);
    // The seek counts as soon as it is asked for, before any event is processed.
    EXPECT_EQ(player.seeks(), 1);
    ASSERT_TRUE(turnUntil([&] {
        const std::string at = player.property("time-pos");
        // The empty check comes first because std::stod throws on an empty string. The tolerance
        // of 0.04 s is one frame at 25 a second.
        return !at.empty() && std::abs(std::stod(at) - 2.0) < 0.04;
    }));
}

} // namespace
} // namespace tamber
