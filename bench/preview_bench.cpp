// Plays one title through the disc simulator on libmpv players (no picture, no sound device)
// until it ends; bench/preview.sh times it against mpv alone on the same file.
#include "platform/MpvPlayer.h"
#include "preview/DiscSimulator.h"
#include "preview/QtSimulatorTime.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace tamber;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: preview_bench FILE SECONDS\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    Project project;
    MediaItem item;
    item.name = "Bench";
    item.path = argv[1];
    item.info.duration = std::strtod(argv[2], nullptr);
    item.endAction = PlayTarget::stop();
    project.media.push_back(item);

    QtSimulatorTime time;
    DiscSimulator::Players players;
    players.title = std::make_unique<MpvPlayer>(MpvPlayer::Role::title, "null");
    players.background = std::make_unique<MpvPlayer>(MpvPlayer::Role::background, "null");
    players.music = std::make_unique<MpvPlayer>(MpvPlayer::Role::music, "null");
    players.sound = std::make_unique<MpvPlayer>(MpvPlayer::Role::sound, "null");
    DiscSimulator sim(project, std::move(players), time);
    QObject::connect(&sim, &DiscSimulator::changed, [&] {
        if (sim.screen() == DiscSimulator::Screen::stopped()) app.quit();
    });
    // A title that never ends is a failed run, not a hung bench.
    QTimer::singleShot(int(item.info.duration * 1000) + 30'000, [&] { app.exit(1); });
    sim.perform(PlayTarget::media(project.media[0].id));
    return app.exec();
}
