#pragma once
// The real players of the windows, on libmpv: the disc preview's four and the editor viewer's
// one. Those that show pictures draw them for a VideoSurface: `pictures` names the object that
// carries a player's frames (none for a player that draws none).
#include "preview/DiscSimulator.h"

#include <QSize>

#include <memory>
#include <string>

class QObject;

namespace tamber::PreviewPlayers {

// The title, background, music and sound players; the title and the background draw pictures of
// `pictureSize` from the start (a surface then asks for its own size). `audioOutput` names mpv's sound output ("null" plays
// silently; empty lets mpv choose). Throws std::runtime_error with a sentence when libmpv cannot
// start.
DiscSimulator::Players forSimulator(const std::string& audioOutput, QSize pictureSize);

// One player with pictures for the editor's viewer.
std::unique_ptr<Player> forViewer(const std::string& audioOutput, QSize pictureSize);

// One silent player with pictures for a moving preview on the menu canvas: its
// pictures cover the size asked for, cut to it as the built disc cuts a preview to its frame.
std::unique_ptr<Player> forMenuPreview(QSize pictureSize);

// The object whose `picture(QImage)` signal carries the player's frames, or none.
QObject* pictures(Player* player);

// mpv's sound output the windows' players use: mpv's own choice unless set (tests set "null").
std::string audioOutput();
void setAudioOutput(std::string output);

} // namespace tamber::PreviewPlayers
