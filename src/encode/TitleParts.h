#pragma once
// A long DVD title encoded as consecutive parts side by side when the build has fewer encodes
// than the runner has room for: where the parts begin (whole groups of output pictures, chapter
// key frames never cut off), and the video-only encode of one part. The parts are joined into
// one elementary stream before the multiplex (PartJoin.h).
#include "encode/DiscKindFacts.h"
#include "encode/EncodeJob.h"
#include "model/Project.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tamber::Encoder {

// A title as the split sees it. Only titles that may be split are given as `splittable`:
// re-encoded DVD video titles. A two-pass title's parts are each encoded in two passes at the
// title's one rate.
struct PartTitle {
    double duration = 0;          // seconds of output
    double fps = 25;              // output pictures per second
    int group = 15;               // pictures per group of the encode
    std::vector<double> chapters; // chapter starts in the title's time (0 may be among them)
    bool splittable = false;
};

// Pictures firstFrame … firstFrame + frames - 1 of a title's output.
struct Part {
    std::int64_t firstFrame = 0;
    std::int64_t frames = 0;

    bool operator==(const Part&) const = default;
};

struct PartRules {
    double shortestTitle = 120;  // seconds: a shorter title stays whole
    double shortestPart = 60;    // seconds: no part is shorter
};

// The pictures of a title's output: those that start before its end.
std::int64_t frameCount(double duration, double fps);

// The parts of each title (none: encoded whole) when `jobs` encodes share a runner `width` wide:
// the free room goes to the longest parts first, each title split only as far as its parts stay
// at least the shortest part long. Part starts lie on the group grid, or on a chapter's first
// picture when one is within two groups of it.
std::vector<std::vector<Part>> partsOf(const std::vector<PartTitle>& titles, int jobs, int width,
                                       const PartRules& rules = {});

// The video-only encode of one part into `output` (the disc's elementary picture stream), with
// the rate, buffer and picture arguments of the whole title's `whole` job: exactly the pictures
// the whole encode makes from the part's start on (the source read a second early and that
// second dropped after the picture chain), its own key frames at its start and at the chapters
// inside it. A part after the first starts with its buffer at `startingFraction`.
EncodeJob partJob(const EncodeJob& whole, const MediaItem& item, const Project& project, const DiscKindFacts& kind,
                  const Part& part, double startingFraction, const std::filesystem::path& output);

} // namespace tamber::Encoder
