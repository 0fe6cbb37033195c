#pragma once
// A one-title (or few-title) DVD keeps the machine's cores busy: where the build has fewer
// encodes than the runner has room for, long re-encoded titles are encoded as parts side by
// side, then joined and multiplexed into the same title file a whole encode writes.
#include "encode/BuildContext.h"
#include "encode/EncodeJob.h"
#include "encode/TitleParts.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamber::DVDAuthor {

// A title encoded in parts.
struct PartedTitle {
    std::size_t media = 0;                    // the title's place in the project
    LabelledJob whole;                        // its whole encode, run when its parts do not join
    std::vector<Encoder::Part> parts;
    std::vector<std::filesystem::path> files; // each part's picture
    std::filesystem::path joined;             // the joined picture, until the multiplex has used it
    std::int64_t bufferSize = 0;              // bits
    std::int64_t peakRate = 0;                // bit/s
    std::vector<std::string> partKeys;        // the parts' encode-cache keys; empty when one has none
    bool reused = false;                      // its joined multiplex is in the cache: no part is made
};

// Replaces the jobs of titles worth splitting with the jobs of their parts. `titleOf` holds, for
// each job, the project title it re-encodes when it may be split. A reproducible build keeps
// every title whole. A title whose joined multiplex an earlier build cached gets no part jobs,
// and one that an earlier build had to encode whole after all stays whole.
std::vector<PartedTitle> splitTitles(std::vector<LabelledJob>& jobs, const std::vector<std::optional<std::size_t>>& titleOf,
                                     const BuildContext& ctx, const Encoder::PartRules& rules);

// The jobs that finish the split titles once their parts are made: each title's parts joined and
// multiplexed, or the title encoded whole when its joined picture would empty a player's buffer.
// The multiplex is cached under its parts' keys, so a rebuild with nothing changed reuses it.
std::vector<LabelledJob> finishTitles(const std::vector<PartedTitle>& titles, BuildContext& ctx);

} // namespace tamber::DVDAuthor
