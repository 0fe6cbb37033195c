/*
 * Reorders the media list as one undo step by passing a copy of it through the moved helper.
 */
#include "editor/ListMoves.h"
#include "editor/MediaCommands.h"

namespace tamber {

void MediaCommands::moveMedia(const std::set<int>& sources, int destination) {
    document_.edit("Move Media", [&](Project& p) {
        std::vector<MediaItem> items(p.media.begin(), p.media.end());
        p.media = moved(std::move(items), sources, destination);
    });
}

} // namespace tamber
