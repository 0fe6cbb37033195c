// Plays a clip into a 1280 × 720 VideoSurface through libmpv's software renderer (no sound
// device) and prints how many frames a second reached the surface ("fps N"); bench/viewer.sh
// runs it.
#include "platform/MpvPlayer.h"
#include "ui/widgets/VideoSurface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace tamber;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: viewer_bench FILE SECONDS\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const double seconds = std::strtod(argv[2], nullptr);

    ui::VideoSurface surface;
    surface.resize(1280, 720);
    surface.show();
    MpvPlayer player(MpvPlayer::Role::viewer, "null");
    surface.setSource(&player);
    QElapsedTimer clock;
    int first = -1;
    QObject::connect(&player, &MpvPlayer::picture, [&](const QImage& frame) {
        if (frame.isNull() || first >= 0) return;
        first = surface.framesShown();
        clock.start();
    });
    player.finished = [&] { app.quit(); };
    player.load(Player::Load(argv[1]));
    QTimer::singleShot(int(seconds * 1000) + 30'000, [&] { app.exit(1); });
    const int status = app.exec();
    const double elapsed = clock.isValid() ? clock.nsecsElapsed() / 1e9 : 0;
    const int frames = surface.framesShown() - std::max(first, 0);
    std::printf("fps %.1f\n", elapsed > 0 ? frames / elapsed : 0.0);
    return status;
}
