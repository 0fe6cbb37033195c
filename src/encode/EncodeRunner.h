#pragma once
// Runs the encodes of a build: each job's ffmpeg command line, reuse of an earlier build's result
// through the encode cache, several jobs at once with progress weighted by length, the first
// failure stopping the rest, and cancellation ending every child.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "encode/BuildContext.h"
#include "encode/EncodeJob.h"
#include "platform/PipeIO.h"

namespace tamber::Encoder {

// A job's fraction done, 0 to 1.
using Report = std::function<void(double)>;
// Called with a job's position after it has succeeded, while the other encodes go on; may throw.
using Finish = std::function<void(size_t)>;

// Runs every job, `width` at a time, longest first (or in two lanes), and returns when all jobs
// and `finish` calls are done. Throws the first failure, or BuildError::cancelled.
void runAll(const std::vector<LabelledJob>& jobs, BuildContext& ctx, int width, const std::string& what,
            const Finish& finish = {});

// Runs one job. Without `report` its progress goes to the context under the label.
// `filterThreads` above 0 gives its filter graph that many threads.
void run(const EncodeJob& job, BuildContext& ctx, const std::string& label, const Report& report = {},
         int filterThreads = 0);

// The cache entry that holds the job's result once it has run, whether or not it is there yet;
// none when the build keeps no cache or the job's result must not be cached. The job's own
// `prepare` must have run, as it may make the files the key reads.
std::optional<std::filesystem::path> cacheEntry(const EncodeJob& job, const BuildContext& ctx);

// The filter-graph threads of each of `running` encodes side by side on `cores` cores: an even
// share, at least 1, so that parallel encodes do not ask for more threads than the machine has.
int filterThreads(int cores, int running);

// The order in which the runner starts a list's jobs: longest first, jobs of equal length in
// their list order.
std::vector<size_t> startOrder(const std::vector<LabelledJob>& jobs);

// Runs ffmpeg with a complete argument list (the caller adds "-progress" "pipe:1" for progress)
// as a job of that length; progress goes to the context under the label.
void spawnTool(const std::vector<std::string>& arguments, double duration, BuildContext& ctx,
               const std::string& label);

// The pipe readers, shared with the burn step.
using tamber::readAll;
using tamber::readLines;

} // namespace tamber::Encoder
