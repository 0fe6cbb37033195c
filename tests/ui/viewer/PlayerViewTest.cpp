// The viewer's player on real libmpv (silent): real frames reach the surface, and the player and
// the playhead follow each other without driving each other in a loop.
#include "ui/viewer/PlayerView.h"

#include "editor/MediaCommands.h"
#include "platform/MpvPlayer.h"
#include "preview/PreviewPlayers.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/viewer/PauseSignal.h"
#include "ui/widgets/VideoSurface.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// The spread of the picture's colour components (0 … 1): a flat or black picture has about none.
double colourSpread(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    double sum = 0, squares = 0;
    long long n = 0;
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2) {
            const QRgb p = rgb.pixel(x, y);
            for (int v : {qRed(p), qGreen(p), qBlue(p)}) {
                sum += v / 255.0;
                squares += (v / 255.0) * (v / 255.0);
                ++n;
            }
        }
    if (n == 0) return 0;
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

double timePos(MpvPlayer& player) {
    const std::string text = player.property("time-pos");
    return text.empty() ? NAN : std::stod(text);
}

class PlayerViewTest : public uitest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        PreviewPlayers::setAudioOutput("null");
        create("Player");
    }
    // A view with a player of its own, as each viewer has; the players outlive the test's views.
    std::unique_ptr<ui::PlayerView> player(const fs::path& clip) {
        players.push_back(PreviewPlayers::forViewer(PreviewPlayers::audioOutput(), QSize(640, 360)));
        auto view = std::make_unique<ui::PlayerView>(*model, *players.back(), clip, 0);
        view->resize(480, 390);
        uitest::showWindow(view.get());
        return view;
    }
    static MpvPlayer& mpv(ui::PlayerView& view) { return *static_cast<MpvPlayer*>(view.player()); }
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(PlayerViewTest, PlaybackDrawsMovingPicturesAndMovesThePlayhead) {
    const fs::path clip = uitest::lavfiClip(dir.path(), "clip.mp4", 4);
    auto view = player(clip);
    view->setPlaying(true);
    ASSERT_TRUE(uitest::waitUntil([&] { return model->playhead() >= 1.0; }, std::chrono::seconds(20)));
    ASSERT_TRUE(uitest::waitUntil([&] { return !view->surface()->frame().isNull(); }));
    const QImage first = view->surface()->frame().copy();
    // Each time the playhead moves, it is where the player is.
    double worst = 0;
    QObject::connect(&model->playback(), &Playback::timeChanged, view.get(), [&] {
        const double at = timePos(mpv(*view));
        if (std::isfinite(at) && at < 3.5) worst = std::max(worst, std::abs(at - model->playhead()));
    });
    ASSERT_TRUE(uitest::waitUntil([&] { return model->playhead() >= 2.0; }, std::chrono::seconds(20)));
    const QImage second = view->surface()->frame().copy();
    EXPECT_GT(colourSpread(first), 0.1);
    EXPECT_GT(colourSpread(second), 0.1);
    EXPECT_NE(first, second);
    EXPECT_LT(worst, 0.1);
    uitest::saveShot(view.get(), "viewer-player");
}

TEST_F(PlayerViewTest, SmallPlayheadMovesDoNotSeekAndLargerOnesSeekExactly) {
    const fs::path clip = uitest::lavfiClip(dir.path(), "clip.mp4", 4);
    auto view = player(clip);
    model->setPlayhead(1.0);
    ASSERT_TRUE(uitest::waitUntil([&] {
        const double at = timePos(mpv(*view));
        return std::isfinite(at) && std::abs(at - 1.0) < 0.04;
    }));
    const double reported = view->reported();
    const int seeks = mpv(*view).seeks();
    model->setPlayhead(reported + 0.05);
    QCoreApplication::processEvents();
    EXPECT_EQ(mpv(*view).seeks(), seeks);
    model->setPlayhead(reported + 0.1);
    EXPECT_EQ(mpv(*view).seeks(), seeks + 1);
    ASSERT_TRUE(uitest::waitUntil([&] {
        const double at = timePos(mpv(*view));
        return std::isfinite(at) && std::abs(at - (reported + 0.1)) < 0.04;
    }));
}

TEST_F(PlayerViewTest, ANewPlayerStartsAtThePlayhead) {
    const fs::path clip = uitest::lavfiClip(dir.path(), "long.mp4", 14, "64x48");
    model->setPlayhead(12.5);
    auto view = player(clip);
    ASSERT_TRUE(uitest::waitUntil([&] { return std::isfinite(timePos(mpv(*view))); }));
    EXPECT_NEAR(timePos(mpv(*view)), 12.5, 0.04);
    EXPECT_EQ(mpv(*view).seeks(), 0);
}

TEST_F(PlayerViewTest, AtTheEndPlayStartsAgainFromTheInPointAndSpacePlaysAndPauses) {
    const fs::path clip = uitest::lavfiClip(dir.path(), "short.mp4", 1, "64x48");
    auto view = player(clip);
    view->setObjectName(QStringLiteral("mainWindow")); // single keys belong to the editor window
    view->setInPoint(0.5);
    auto* button = view->findChild<QToolButton*>();
    const auto space = [&] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view.get(), Qt::Key_Space);
    };
    space();
    EXPECT_TRUE(view->playing());
    ASSERT_TRUE(uitest::waitUntil([&] { return !view->playing(); }, std::chrono::seconds(20)));
    EXPECT_EQ(button->accessibleName(), "Play");
    button->click();
    EXPECT_TRUE(view->playing());
    EXPECT_EQ(button->accessibleName(), "Pause");
    EXPECT_NEAR(model->playhead(), 0.5, 0.01);
    ASSERT_TRUE(uitest::waitUntil([&] {
        const double at = timePos(mpv(*view));
        return std::isfinite(at) && at >= 0.5 && at < 0.95;
    }));
    space();
    EXPECT_FALSE(view->playing());
}

// Play pressed before the GUI thread has heard that the file held at its end opened again, as on
// a busy machine: libmpv alone, with no events read meanwhile, plays from the In point rather
// than on from the end to the end again.
TEST_F(PlayerViewTest, PlayAtTheEndBeforeTheFileHasOpenedAgainPlaysFromTheInPoint) {
    const fs::path clip = uitest::lavfiClip(dir.path(), "short.mp4", 1, "64x48");
    auto view = player(clip);
    view->setInPoint(0.5);
    view->setPlaying(true);
    ASSERT_TRUE(uitest::waitUntil([&] { return !view->playing(); }, std::chrono::seconds(20)));
    view->setPlaying(true);
    // No events are read from here on: whatever libmpv does, it does on its own.
    MpvPlayer& mpv = PlayerViewTest::mpv(*view);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    double at = NAN;
    bool idle = false;
    while (std::chrono::steady_clock::now() < deadline) {
        at = timePos(mpv);
        idle = mpv.property("idle-active") == "yes";
        if (idle || (std::isfinite(at) && at < 0.7)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(idle) << "the file played on to its end";
    EXPECT_GE(at, 0.5);
    EXPECT_LT(at, 0.7);
}

TEST_F(PlayerViewTest, ThePauseSignalPausesEveryOpenPlayer) {
    const fs::path clip = uitest::lavfiClip(dir.path(), "clip.mp4", 4);
    auto one = player(clip);
    auto two = player(clip);
    one->setPlaying(true);
    two->setPlaying(true);
    ASSERT_EQ(mpv(*one).property("pause"), "no");
    ASSERT_EQ(mpv(*two).property("pause"), "no");
    emit ui::PauseSignal::shared().pauseAll();
    EXPECT_EQ(mpv(*one).property("pause"), "yes");
    EXPECT_EQ(mpv(*two).property("pause"), "yes");
    EXPECT_FALSE(one->playing());
    EXPECT_EQ(one->findChild<QToolButton*>()->accessibleName(), "Play");
}

} // namespace
} // namespace tamber
