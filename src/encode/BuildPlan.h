#pragma once
// What the build decides from measuring the videos, before authoring: the videos whose picture is
// copied as it is, and the video bit rates shared out by busyness.
#include <cstdint>
#include <unordered_map>

#include "encode/PassthroughDecision.h"
#include "model/Project.h"
#include "model/UUID.h"

namespace tamber {

class BuildPlan {
public:
    BuildPlan() = default;
    BuildPlan(std::unordered_map<UUID, Passthrough::Decision> copies, std::unordered_map<UUID, std::int64_t> rates)
        : copies_(std::move(copies)), rates_(std::move(rates)) {}

    // The verdict for an item whose picture is copied; none where it is encoded.
    const Passthrough::Decision* copyOf(const MediaItem& item) const {
        auto copy = copies_.find(item.id);
        return copy != copies_.end() ? &copy->second : nullptr;
    }

    // The video bit rate of the item: its own where the plan shared the budget out, otherwise
    // the disc's `planned` rate.
    std::int64_t rateOf(const MediaItem& item, std::int64_t planned) const {
        auto own = rates_.find(item.id);
        return own != rates_.end() ? own->second : planned;
    }

private:
    std::unordered_map<UUID, Passthrough::Decision> copies_;  // by media item
    std::unordered_map<UUID, std::int64_t> rates_;            // video bit/s by media item, where shared out
};

} // namespace tamber
