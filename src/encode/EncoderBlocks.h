#pragma once
// The argument blocks of the modern video encoders (H.264 and HEVC), the software twin of a
// hardware H.264 block, and the rule that splits a job list into a hardware and a software lane.
// There is no hardware encoder here, so the software blocks are the ones chosen; the hardware
// block and the lanes are kept for lists that carry one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encode/EncodeJob.h"
#include "encode/Repeatable.h"

namespace tamber::Encoder {

// How many threads a software encoder runs: one keeps a repeatable build's bytes the same on
// every machine.
enum class Threads { many, one };
inline Threads buildThreads() { return repeatable() ? Threads::one : Threads::many; }

std::vector<std::string> vtH264(std::int64_t rate, std::int64_t maxv, std::int64_t buffer, std::int64_t gop);

std::vector<std::string> x264(std::int64_t rate, std::int64_t maxv, std::int64_t buffer, std::int64_t gop,
                              Threads threads = buildThreads());

// Always libx265: with hdr10 (the x265 HDR parameters) for HDR10 titles, BT.709 otherwise.
std::vector<std::string> hevc(std::int64_t rate, std::int64_t maxv, std::int64_t gop,
                              const std::optional<std::string>& hdr10, Threads threads = buildThreads());

// The list with its hardware H.264 block replaced by the equal libx264 block; none when it holds
// no such block.
std::optional<std::vector<std::string>> softwareVariant(const std::vector<std::string>& arguments,
                                                        Threads threads = buildThreads());

struct Lanes {
    std::vector<size_t> hardware;  // job positions, in job order
    std::vector<size_t> software;
};

// Two lanes when at least one job has a software variant and the costing gives the software lane
// a job; never for reproducible builds.
std::optional<Lanes> hybridLanes(const std::vector<LabelledJob>& jobs, bool reproducible = repeatable());

} // namespace tamber::Encoder
