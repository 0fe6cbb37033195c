#pragma once
// The bit-rate plan of a project: the video rate every encoded title gets, the sound rate, the
// videos copied to the disc unchanged, per-video rates shared by how busy each video is, the
// expected size of every title and of the disc, whether it fits, and one sentence for the user.
// The build makes one with probing; views, the problem list and the estimate take the memoised
// plan of current(), which never probes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "encode/PassthroughDecision.h"
#include "model/Project.h"

namespace tamber {

class BuildContext;

struct BitratePlan {
    std::int64_t videoRate = 0;      // bit/s of every encoded title without a rate in `rates`
    std::int64_t audioRate = 0;      // bit/s of every title's sound
    std::int64_t estimatedBytes = 0; // the disc's expected content
    bool fits = false;               // the disc's capacity holds estimatedBytes
    std::string summary;
    // Videos whose picture is copied unchanged, by media item id (every entry has video set).
    std::unordered_map<UUID, Passthrough::Decision> copies;
    // Per-video rates shared by busyness; empty when no sharing applies.
    std::unordered_map<UUID, std::int64_t> rates;
    // The expected size of every media item's title.
    std::unordered_map<UUID, std::int64_t> bytes;

    // The plan from what is known of the media files now, without probing.
    explicit BitratePlan(const Project& project);
    // The plan after probing the media files and measuring busyness (blocking; the build does
    // this on its own thread, registering the test encodes with its context when there is one).
    static BitratePlan measured(const Project& project, BuildContext* ctx);

    // The plan without probing, reused while the project is equal and no new stream facts or
    // busyness values have arrived. Safe from any thread, but it may read what is known of the
    // media files: the editor makes it on a worker once per change of the project and announces
    // it (editor/PlanKeeper.h), and views draw that last known plan, never calling this.
    static std::shared_ptr<const BitratePlan> current(const Project& project);

private:
    BitratePlan() = default;
};

// A byte count as file sizes are shown: decimal units ("4.7 GB", "774 MB").
std::string fileSizeText(std::int64_t bytes);

} // namespace tamber
