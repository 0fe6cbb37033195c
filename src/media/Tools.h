#pragma once
// Finding and running the external programs (ffmpeg, ffprobe) that do every probe, frame grab
// and encode. They are never linked in.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessRegistry.h"

namespace tamber::Tools {

struct Result {
    int status = -1;   // exit status; -1 when the program could not be started
    std::string out;   // standard output, raw bytes
    std::string err;   // standard error as UTF-8, or why the program could not be started
};

// The executable of a tool by its bare name. Never fails: without a match it is the last
// candidate, whether or not a file is there (starting it then fails).
std::filesystem::path executable(const std::string& name);

// Runs the executable to completion with the arguments unchanged, feeding `stdinBytes` when
// given (otherwise the child reads the null device). Inside a build, `ctx` registers the child
// so that cancelling ends it. A non-zero status is returned for the caller to judge.
Result run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
           const std::optional<std::string>& stdinBytes = std::nullopt, ProcessRegistry* ctx = nullptr);

// How long a probe may take: far more than any probe of a plain file needs, so only a child
// stuck on something that never answers (a pipe, a dead network share) is stopped.
inline constexpr std::chrono::seconds probeLimit{120};

// `run` for a question about a file: a child still running after `limit` is stopped, and its
// run fails.
Result probe(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
             ProcessRegistry* ctx = nullptr, std::chrono::milliseconds limit = probeLimit);

} // namespace tamber::Tools
