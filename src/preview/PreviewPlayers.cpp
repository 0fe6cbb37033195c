/*
 * Builds each player as an MpvPlayer whose role tells it what it plays, handing it out as a plain
 * Player, and holds one sound output name for the whole process. Callers pass that name in
 * themselves; setting it doesn't reach players already made.
 */
#include "preview/PreviewPlayers.h"

#include "platform/MpvPlayer.h"

#include <utility>

namespace tamber::PreviewPlayers {

DiscSimulator::Players forSimulator(const std::string& audioOutput, QSize pictureSize) {
    DiscSimulator::Players players;
    players.title = std::make_unique<MpvPlayer>(MpvPlayer::Role::title, audioOutput, pictureSize);
    players.background = std::make_unique<MpvPlayer>(MpvPlayer::Role::background, audioOutput, pictureSize);
    players.music = std::make_unique<MpvPlayer>(MpvPlayer::Role::music, audioOutput);
    players.sound = std::make_unique<MpvPlayer>(MpvPlayer::Role::sound, audioOutput);
    return players;
}

std::unique_ptr<Player> forViewer(const std::string& audioOutput, QSize pictureSize) {
    return std::make_unique<MpvPlayer>(MpvPlayer::Role::viewer, audioOutput, pictureSize);
}

std::unique_ptr<Player> forMenuPreview(QSize pictureSize) {
    // Fixed to the silent output, whatever setAudioOutput chose.
    return std::make_unique<MpvPlayer>(MpvPlayer::Role::menuPreview, "null", pictureSize);
}

// Null for a null player or one that is not an MpvPlayer.
QObject* pictures(Player* player) { return dynamic_cast<MpvPlayer*>(player); }

namespace {
std::string& chosenOutput() {
    static std::string output;
    return output;
}
} // namespace

std::string audioOutput() { return chosenOutput(); }
void setAudioOutput(std::string output) { chosenOutput() = std::move(output); }

} // namespace tamber::PreviewPlayers
