#pragma once
// The encode of one title: re-encoded to the disc's picture target, or its picture copied (smart
// cut when trimmed), finished with its added sound tracks and subtitle streams. The builders
// only compute; files the job needs are made by closures the encode runner calls.
#include "encode/DiscKindFacts.h"
#include "encode/EncodeJob.h"
#include "encode/PassthroughDecision.h"
#include "model/Project.h"
#include "subtitles/Subtitles.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tamber::Encoder {

// Re-encodes the item to the disc's picture target at `rate` bit/s. Its subtitle tracks are
// written by the disc kind's `subtitles` writer into `work`, or beside the output without one.
EncodeJob mediaJob(const MediaItem& item, const Project& project, const DiscKindFacts& kind, std::int64_t rate,
                   const std::filesystem::path& output, const std::optional<std::filesystem::path>& work,
                   const Subtitles::StreamWriter& subtitles);

// Copies the item's picture, which the decision found fit for the disc; a trimmed item's kept
// range comes from the smart cut, made in `work` only when the cache has no result. Its sound
// is copied when the decision allows and nothing changes it, otherwise converted.
EncodeJob copyJob(const MediaItem& item, const Project& project, const DiscKindFacts& kind,
                  const Passthrough::Decision& decision, const std::filesystem::path& output,
                  const std::filesystem::path& work, const Subtitles::StreamWriter& subtitles);

// The multiplex of a DVD title whose picture was encoded in parts and joined into `picture`:
// the picture copied, the sound and added tracks made as the title's mediaJob makes them.
EncodeJob joinedJob(const MediaItem& item, const Project& project, const DiscKindFacts& kind,
                    const std::filesystem::path& picture,
                    const std::filesystem::path& output, const std::optional<std::filesystem::path>& work,
                    const Subtitles::StreamWriter& subtitles);

// Appends the item's extra sound tracks and subtitle streams to a title job, keeps the video's
// peak rate within what they leave where the kind shares it, and stores the subtitle writer as
// the job's preparation.
void addTracks(EncodeJob& job, const MediaItem& item, const Project& project, const DiscKindFacts& kind, int rate,
               double seek, const std::optional<std::filesystem::path>& work,
               const Subtitles::StreamWriter& subtitles);

} // namespace tamber::Encoder
