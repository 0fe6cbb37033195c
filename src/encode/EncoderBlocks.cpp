/*
 * Builds flat ffmpeg argument lists for H.264 and HEVC, and shares jobs out between two encoders.
 * softwareVariant depends on the exact shape vtH264 gives its block: it finds the codec name,
 * reads the numbers back out of the text and passes them to x264. hybridLanes uses that same
 * conversion as its test of whether a job can move, then assigns jobs greedily by estimated time.
 * Nothing is kept between calls.
 */
#include "encode/EncoderBlocks.h"

#include <algorithm>
#include <charconv>

namespace tamber::Encoder {

namespace {

std::string number(std::int64_t value) {
    return std::to_string(value);
}

// Takes the value after the first match of the option. The whole text must be a number, so
// "8000000" is read while "8M" gives none, as does an option that ends the block.
std::optional<std::int64_t> integerAfter(const std::vector<std::string>& block, const std::string& option) {
    auto found = std::find(block.begin(), block.end(), option);
    if (found == block.end() || found + 1 == block.end()) return std::nullopt;
    const std::string& text = *(found + 1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

// softwareVariant relies on "-c:v" and the codec name staying first and adjacent, and takes its
// block length from this list's size.
std::vector<std::string> vtH264(std::int64_t rate, std::int64_t maxv, std::int64_t buffer, std::int64_t gop) {
    return {"-c:v",      "h264_videotoolbox", "-profile:v", "high",        "-level",       "4.1",
            "-b:v",      number(rate),        "-maxrate",   number(maxv),  "-bufsize",     number(buffer),
            "-g",        number(gop),         "-bf",        "2",           "-allow_sw",    "0",
            "-realtime", "0",                 "-prio_speed", "0",          "-coder",       "cabac"};
}

std::vector<std::string> x264(std::int64_t rate, std::int64_t maxv, std::int64_t buffer, std::int64_t gop,
                              Threads threads) {
    std::string params = "bluray-compat=1:b-pyramid=strict:open-gop=0:slices=4:nal-hrd=vbr:aud=1:keyint-min=1:"
                         "colorprim=bt709:transfer=bt709:colormatrix=bt709";
    if (threads == Threads::one) params += ":threads=1";
    // A group of one picture leaves no room for B-frames, so a gop below 2 turns them off.
    return {"-c:v",    "libx264",      "-preset",  "medium",     "-profile:v", "high",
            "-level",  "4.1",          "-b:v",     number(rate), "-maxrate",   number(maxv),
            "-bufsize", number(buffer), "-g",      number(gop),  "-bf",        gop < 2 ? "0" : "3",
            "-forced-idr", "1",        "-x264-params", params};
}

std::vector<std::string> hevc(std::int64_t rate, std::int64_t maxv, std::int64_t gop,
                              const std::optional<std::string>& hdr10, Threads threads) {
    // The HDR10 text is joined on as further x265 parameters, so it must be colon-separated, with
    // no colon at either end.
    const std::string colour = hdr10 ? "colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:hdr10=1:hdr10-opt=1:" + *hdr10
                                     : "colorprim=bt709:transfer=bt709:colormatrix=bt709";
    std::string params = "uhd-bd=1:keyint=" + number(gop) +
                         ":min-keyint=1:aud=1:hrd=1:repeat-headers=1:range=limited:log-level=error:" + colour;
    if (threads == Threads::one) params += ":frame-threads=1:no-wpp=1";
    // The buffer size equals the peak rate, which is one second of video at that rate.
    return {"-c:v",    "libx265",    "-preset",  "medium",     "-profile:v", "main10",     "-b:v",
            number(rate), "-maxrate", number(maxv), "-bufsize", number(maxv), "-g",         number(gop),
            "-tag:v",  "hvc1",       "-forced-idr", "1",       "-x265-params", params};
}

std::optional<std::vector<std::string>> softwareVariant(const std::vector<std::string>& arguments,
                                                        Threads threads) {
    // The hardware encoder, named right after "-c:v".
    auto codec = std::find(arguments.begin(), arguments.end(), "h264_videotoolbox");
    // The check against begin() must come before the look at the preceding entry, which would
    // otherwise lie outside the list.
    if (codec == arguments.end() || codec == arguments.begin() || *(codec - 1) != "-c:v") return std::nullopt;

    // Its block, as long as the hardware block is, cut at the end of the list.
    const auto blockStart = codec - 1;
    // Only the size of this throwaway block matters, so its zeros have no effect.
    const size_t blockLength = std::min<size_t>(vtH264(0, 0, 0, 0).size(), arguments.end() - blockStart);
    // Searching this copy keeps a "-g" or "-b:v" elsewhere in the list from being mistaken for the
    // encoder's.
    const std::vector<std::string> block(blockStart, blockStart + blockLength);

    // The rates and key-frame distance it was given.
    auto rate = integerAfter(block, "-b:v");
    auto maxv = integerAfter(block, "-maxrate");
    auto buffer = integerAfter(block, "-bufsize");
    auto gop = integerAfter(block, "-g");
    if (!rate || !maxv || !buffer || !gop) return std::nullopt;

    // The same with libx264.
    std::vector<std::string> variant(arguments.begin(), blockStart);
    auto software = x264(*rate, *maxv, *buffer, *gop, threads);
    variant.insert(variant.end(), software.begin(), software.end());
    variant.insert(variant.end(), blockStart + blockLength, arguments.end());
    return variant;
}

std::optional<Lanes> hybridLanes(const std::vector<LabelledJob>& jobs, bool reproducible) {
    // Only for a list of several jobs where some can move to the software encoder.
    if (reproducible || jobs.size() < 2) return std::nullopt;
    std::vector<bool> movable;
    // The converted list is discarded; only whether conversion succeeds counts.
    for (const auto& entry : jobs) movable.push_back(softwareVariant(entry.job.format, Threads::many).has_value());
    if (std::none_of(movable.begin(), movable.end(), [](bool m) { return m; })) return std::nullopt;

    // The software encoder costs 1 / 0.7 of the hardware encoder's time; a tie goes to hardware.
    Lanes lanes;
    double hardware = 0, software = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        // Jobs shorter than a second, or with length 0, count as one second.
        const double d = std::max(jobs[i].job.duration, 1.0);
        // Compares when each lane would finish with this job added. For two movable jobs of 100 s,
        // the first goes to hardware (142.9 against 100) and the second to software (142.9 against
        // 200).
        if (movable[i] && software + d / 0.7 < hardware + d) {
            lanes.software.push_back(i);
            software += d / 0.7;
        } else {
            lanes.hardware.push_back(i);
            hardware += d;
        }
    }

    // Lanes only when the software lane got something.
    if (lanes.software.empty()) return std::nullopt;
    return lanes;
}

} // namespace tamber::Encoder
