#pragma once
// The multiplex of an encoded clip with its graphics stream, open to the tests.
#include "bluray/M2TS.h"
#include "encode/EncodeJob.h"
#include "model/Project.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tamber {
class BuildContext;
}

namespace tamber::BlurayAuthor {

// The ffmpeg job that copies the clip's streams on `pids`, in order, and the graphics (as PID
// 0x1400) into a BDAV stream, keeping every time stamp; the arrival times at the project's
// multiplex rate are given as the stream is written (writeCompacted).
EncodeJob muxJob(const std::filesystem::path& clip, const std::filesystem::path& graphics,
                 const std::filesystem::path& output, const Project& project, const std::vector<int>& pids);

// Sends a job's BDAV multiplex, written by ffmpeg at a variable rate, through M2TS::compactStream
// on its way to the disk, which gives each packet its arrival time at the multiplex rate: ffmpeg
// never makes the padding of a constant rate, and the cache keeps the stream as the disc has it.
// A menu's graphics stream is also declared as interactive graphics.
enum class Graphics { none, interactive };
void writeCompacted(EncodeJob& job, std::int64_t muxRate, Graphics graphics = Graphics::none);

// The same for a title whose pop-up menu joins it as it is written; `contents` (which goes into the
// cache key) changes whenever the pop-up's would.
void writeCompacted(EncodeJob& job, std::int64_t muxRate, std::shared_ptr<M2TS::GraphicsStream> popUp,
                    const std::string& contents);

// Runs that job through the encode runner (registered with the build, so a cancel ends it),
// compacted and with its graphics declared as interactive graphics (stream type 0x91).
void mux(const std::filesystem::path& clip, const std::filesystem::path& graphics, const std::filesystem::path& output,
         const Project& project, const std::vector<int>& pids, BuildContext& ctx, const std::string& label);

} // namespace tamber::BlurayAuthor
