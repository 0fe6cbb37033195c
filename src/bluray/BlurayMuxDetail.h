#pragma once
// The multiplex of an encoded clip with its graphics stream, open to the tests.
#include "encode/EncodeJob.h"
#include "model/Project.h"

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

// Runs that job through the encode runner (registered with the build, so a cancel ends it).
void mux(const std::filesystem::path& clip, const std::filesystem::path& graphics, const std::filesystem::path& output,
         const Project& project, const std::vector<int>& pids, BuildContext& ctx, const std::string& label);

} // namespace tamber::BlurayAuthor
