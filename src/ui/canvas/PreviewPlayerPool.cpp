/*
 * Hands out players to previews, reusing the one given back last before making another.
 */
#include "ui/canvas/PreviewPlayerPool.h"

#include "preview/PreviewPlayers.h"

namespace tamber::ui {

PreviewPlayerPool::PreviewPlayerPool(QObject* parent) : QObject(parent) {}

PreviewPlayerPool::~PreviewPlayerPool() = default;

std::unique_ptr<Player> PreviewPlayerPool::take(QSize size) {
    if (!idle_.empty()) {
        // An idle player comes back as it is: `size` is used only for a new one.
        std::unique_ptr<Player> player = std::move(idle_.back());
        idle_.pop_back();
        return player;
    }
    std::unique_ptr<Player> player = PreviewPlayers::forMenuPreview(size);
    ++made_;
    return player;
}

void PreviewPlayerPool::give(std::unique_ptr<Player> player) {
    if (!player) return;
    player->unload();
    if (idle_.size() < kept) idle_.push_back(std::move(player));
}

} // namespace tamber::ui
