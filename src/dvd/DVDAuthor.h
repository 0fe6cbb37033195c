#pragma once
// Turns the project of a build into a complete DVD-Video folder: limits checked before any
// encode, titles and menus encoded, streams analysed, chapters mapped, menu highlights added,
// title sets written and, on a dual-layer disc, the layer break placed.
#include "encode/BuildContext.h"
#include "encode/DiscKind.h"
#include "encode/TitleParts.h"
#include "dvd/DVDNavigation.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tamber::DVDAuthor {

// Builds VIDEO_TS (and an empty AUDIO_TS) in the context's output folder at the default video
// rate (bit/s) and returns that folder with its layer break (none on one layer). The limits are checked before any encode starts. Long
// titles may be encoded in parts side by side when the encodes leave room (`parts` says how long).
DiscKind::Made build(BuildContext& ctx, std::int64_t rate, const Encoder::PartRules& parts = {});

// The DVD's limits on title sets and on each video's sound and subtitle tracks. Throws
// BuildError with the sentence the user sees.
void checkLimits(const Project& project, const std::vector<std::vector<int>>& sets);

// Everything after encoding: the work folder holds "title" + N + ".vob" per title and
// "menu" + N + "-raw.vob" per menu, and the output folder holds an empty VIDEO_TS. Fills the
// navigation plan's chapter table, writes VIDEO_TS and returns the layer break of a disc that
// needs both layers.
std::optional<std::int64_t> assemble(BuildContext& ctx, const std::shared_ptr<DVDNavigation>& nav);

} // namespace tamber::DVDAuthor
