#pragma once
// The disc picture of a trimmed video whose picture may be copied: only the pictures between
// each cut and the nearest clean group start are encoded, whole groups in between are copied,
// and the joined stream is checked. When the key frames do not allow it, or a check fails, the
// whole kept range is encoded instead.
#include "encode/DiscKindFacts.h"
#include "encode/StreamFacts.h"
#include "model/ByteWriter.h"
#include "model/Project.h"
#include "platform/ProcessRegistry.h"

#include <cstdint>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {
class BuildContext;
}

namespace tamber::SmartCut {

// Where to cut. Times are seconds from the source's start (its container start time taken
// off); frame counts are pictures at the target frame rate.
struct Plan {
    int headFrames = 0;
    int copyFrames = 0;
    int tailFrames = 0;
    double copyStart = 0;
    double copyEnd = 0;
    std::optional<double> copyStartKey;
    std::optional<double> copyEndKey;

    bool operator==(const Plan&) const = default;
};

// The disc's elementary picture stream: file extension, output muxer and input demuxer.
struct Stream {
    std::string ext;
    std::string format;
    std::string demuxer;

    bool operator==(const Stream&) const = default;
};

// The disc's elementary picture stream kind.
Stream stream(const Project& project);

// Where the item's stream goes: "smart-" + its id + the stream's extension, in the work folder.
std::filesystem::path streamFile(const MediaItem& item, const Project& project, const std::filesystem::path& work);

// Writes the item's kept range as one elementary stream of the disc codec into the build's work
// folder: cut at the ends and copied in between when its key frames allow, otherwise encoded
// whole. Logs which. Throws BuildError (cancelled, or the whole-range encode failing).
void make(const MediaItem& item, const Project& project, const DiscKindFacts& disc, std::int64_t bitRate,
          BuildContext& ctx);

// Head, copied middle and tail joined into `out` and checked: false when a check failed (the
// log says why). Throws when a tool run fails or the build is cancelled.
bool join(const MediaItem& item, const Project& project, const DiscKindFacts& disc, const Plan& plan,
          std::int64_t bitRate, double fps, std::int64_t total, const std::filesystem::path& out, BuildContext& ctx);

// Where to cut the item's kept range; none when its key frames give no clean copy.
std::optional<Plan> keyFramePlan(const MediaItem& item, double fps);

// The arguments of a head, tail or whole-range encode: `frames` pictures from `start` at
// `rate`, the encoder's buffer starting at `startingFraction` of its size (1: unchanged).
std::vector<std::string> reencodeArgs(const MediaItem& item, const Project& project, const DiscKindFacts& disc,
                                      const std::optional<StreamFacts>& facts, std::int64_t rate, double fps,
                                      double start, std::int64_t frames, double startingFraction,
                                      const std::filesystem::path& output);

// The plan for the kept range a…b of a source whose container starts at startTime, from a
// packet listing that covers the range; none when no clean group start lies inside it.
std::optional<Plan> planFromPackets(std::string_view listing, double startTime, double a, double b, double fps);

// Whether a coded picture (with the headers the muxer puts before it) starts cleanly: an IDR
// picture with its parameter sets, an HEVC random-access picture with its parameter sets, or an
// MPEG-2 picture after a sequence header.
bool cleanStart(const Bytes& bytes, std::string_view ext);

// The closed-GOP flag of the first MPEG-2 group header.
bool closedGOP(const Bytes& bytes);

// Whether the packet listing around cut time x (start time included) holds its key packet with
// no later-decoded packet shown before it (allowed only when leadingAllowed).
bool cutIsClean(std::string_view listing, double x, bool leadingAllowed);

// The first field of a tool's CSV output, spaces trimmed.
std::string firstField(std::string_view output);

// ffprobe's stream signature with an unknown sample aspect read as square.
std::string signature(std::string_view output);

// Probes of the source and of the pieces. The ones given a registry end with a cancelled build.
double startTime(const std::string& path);
std::optional<Bytes> keyPacket(const std::string& path, double t, double fps, const std::string& format);
bool cleanCut(const std::string& path, double t, bool leadingAllowed);
std::optional<std::int64_t> frameCount(const std::filesystem::path& file, const std::string& demuxer,
                                       ProcessRegistry* ctx);
std::optional<Bytes> firstPicture(const std::filesystem::path& file, const std::string& demuxer);
std::optional<Bytes> sourcePicture(const std::string& path, double t, double fps);
std::optional<std::string> kind(const std::filesystem::path& file, const std::string& demuxer);
bool decodesCleanly(const std::filesystem::path& file, const std::string& demuxer, ProcessRegistry* ctx);

// Argument edits of the head, tail and whole-range encodes.
std::vector<std::string> videoOnly(const std::vector<std::string>& args);
std::vector<std::string> startingBuffer(std::vector<std::string> args, double fraction);
std::vector<std::string> interlaced(std::vector<std::string> args, std::string_view fieldOrder);

// Joins files into one; in MPEG-2 the sequence end code of every file but the last is dropped.
// Throws std::system_error on any file error and leaves no partial output.
void concatenate(const std::vector<std::filesystem::path>& files, const std::filesystem::path& out, bool mpeg2);

} // namespace tamber::SmartCut
