#pragma once
// The multiplex of an encoded clip with its graphics stream, open to the tests.
#include "encode/EncodeJob.h"
#include "model/Project.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tamber {
class BuildContext;
}

namespace tamber::BlurayAuthor {

// The ffmpeg job that copies the clip's streams on `pids`, in order, and the graphics (as PID
// 0x1400) into a BDAV stream at the project's multiplex rate, keeping every time stamp.
EncodeJob muxJob(const std::filesystem::path& clip, const std::filesystem::path& graphics,
                 const std::filesystem::path& output, const Project& project, const std::vector<int>& pids);

// Sends a job's BDAV multiplex through M2TS::compactStream on its way to the disk: the padding of
// the constant multiplex rate never gets written, and the cache keeps the stream as the disc
// has it. With `graphics`, the graphics stream is also declared as interactive graphics.
void writeCompacted(EncodeJob& job, std::int64_t muxRate, bool graphics = false);

// Runs that job through the encode runner (registered with the build, so a cancel ends it),
// compacted and with its graphics declared as interactive graphics (stream type 0x91).
void mux(const std::filesystem::path& clip, const std::filesystem::path& graphics, const std::filesystem::path& output,
         const Project& project, const std::vector<int>& pids, BuildContext& ctx, const std::string& label);

} // namespace tamber::BlurayAuthor
