/*
 * Asks ffprobe and ffmpeg about a source or an encoded piece and turns what they print into
 * something the caller can compare or test: a time, a packet, a small picture, a count, a
 * signature or a yes/no. Nothing is kept between calls, so they can be made in any order; cleanCut
 * calls startTime itself. A failed run comes back as nullopt or false, except in startTime, which
 * falls back to 0.
 */
#include "encode/SmartCut.h"

#include "model/Numbers.h"
#include "media/ToolInput.h"
#include "media/JsonFields.h"
#include "media/Tools.h"
#include "model/Utf8.h"

#include <algorithm>

namespace tamber::SmartCut {

namespace {

// 64 × 36 grey samples: enough to tell two pictures apart, small enough to compare often.
constexpr size_t thumbnailBytes = 64 * 36;

Tools::Result ffprobe(const std::vector<std::string>& args, ProcessRegistry* ctx = nullptr) {
    return Tools::run(Tools::executable("ffprobe"), args, std::nullopt, ctx);
}

Tools::Result ffmpeg(const std::vector<std::string>& args, ProcessRegistry* ctx = nullptr) {
    return Tools::run(Tools::executable("ffmpeg"), args, std::nullopt, ctx);
}

std::optional<Bytes> thumbnail(const Tools::Result& run) {
    // The exact size matters as well as the status: ffmpeg can exit with 0 and write no picture,
    // for instance after a seek past the end.
    if (run.status != 0 || run.out.size() != thumbnailBytes) return std::nullopt;
    return Bytes(run.out.begin(), run.out.end());
}

} // namespace

double startTime(const std::string& path) {
    auto run = ffprobe({"-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", toolInput(path)});
    // The exit status is not looked at: whatever does not read as a decimal number counts as a
    // start at 0.
    return JsonFields::decimal(firstField(repairUtf8(run.out))).value_or(0);
}

std::optional<Bytes> keyPacket(const std::string& path, double t, double fps, const std::string& format) {
    // Half a picture late, so that rounding cannot put the seek just before the key frame and land
    // on an earlier one. At 25 pictures per second and t = 10 it seeks to 10.02. Copying hands
    // back the packet undecoded.
    auto run = ffmpeg({"-hide_banner", "-nostdin", "-loglevel", "error", "-ss", fixed(t + 0.5 / fps, 6), "-i",
                       toolInput(path), "-map", "0:v:0", "-frames:v", "1", "-c:v", "copy", "-f", format, "pipe:1"});
    if (run.status != 0 || run.out.size() < 9) return std::nullopt;
    return Bytes(run.out.begin(), run.out.end());
}

bool cleanCut(const std::string& path, double t, bool leadingAllowed) {
    // Packet times include the file's own start time, while t counts from its beginning. With a
    // start of 1.4 and t = 10, x is 11.4 and the packets are read from 11.39 on, for 1.5 s.
    double x = t + startTime(path);
    auto run = ffprobe({"-v", "error", "-select_streams", "v:0", "-read_intervals",
                        shortest(std::max(x - 0.01, 0.0)) + "%+1.5", "-show_entries", "packet=pts_time,flags",
                        "-of", "csv=p=0", toolInput(path)});
    if (run.status != 0) return false;
    return cutIsClean(repairUtf8(run.out), x, leadingAllowed);
}

std::optional<std::int64_t> frameCount(const std::filesystem::path& file, const std::string& demuxer,
                                       ProcessRegistry* ctx) {
    auto run = ffprobe({"-v", "error", "-f", demuxer, "-select_streams", "v:0", "-count_packets", "-show_entries",
                        "stream=nb_read_packets", "-of", "csv=p=0", toolInput(file)},
                       ctx);
    if (run.status != 0) return std::nullopt;
    return JsonFields::wholeNumber(firstField(repairUtf8(run.out)));
}

std::optional<Bytes> firstPicture(const std::filesystem::path& file, const std::string& demuxer) {
    return thumbnail(ffmpeg({"-hide_banner", "-nostdin", "-loglevel", "error", "-f", demuxer, "-i", toolInput(file),
                             "-frames:v", "1", "-vf", "scale=64:36:flags=neighbor,format=gray", "-f", "rawvideo",
                             "pipe:1"}));
}

std::optional<Bytes> sourcePicture(const std::string& path, double t, double fps) {
    // A quarter picture early keeps the picture at t and still drops the one before: at 25 per
    // second and t = 10 the seek goes to 9.99, after the picture at 9.96. Size, filter and format
    // must stay the same as in firstPicture, or the bytes no longer compare.
    return thumbnail(ffmpeg({"-hide_banner", "-nostdin", "-loglevel", "error", "-ss",
                             fixed(std::max(t - 0.25 / fps, 0.0), 6), "-i", toolInput(path), "-map", "0:v:0",
                             "-frames:v", "1", "-vf", "scale=64:36:flags=neighbor,format=gray", "-f", "rawvideo",
                             "pipe:1"}));
}

std::optional<std::string> kind(const std::filesystem::path& file, const std::string& demuxer) {
    auto run = ffprobe({"-v", "error", "-f", demuxer, "-select_streams", "v:0", "-show_entries",
                        "stream=codec_name,profile,width,height,sample_aspect_ratio,pix_fmt,field_order", "-of",
                        "csv=p=0", toolInput(file)});
    if (run.status != 0) return std::nullopt;
    return signature(repairUtf8(run.out));
}

bool decodesCleanly(const std::filesystem::path& file, const std::string& demuxer, ProcessRegistry* ctx) {
    // The whole stream is decoded and the result thrown away. -y is needed because /dev/null
    // exists and -nostdin leaves nobody to ask.
    auto run = ffmpeg({"-hide_banner", "-nostdin", "-v", "error", "-xerror", "-f", demuxer, "-i", toolInput(file),
                       "-vf", "scale=64:36,format=gray", "-f", "rawvideo", "-y", "/dev/null"},
                      ctx);
    // At this log level ffmpeg prints only errors, so text on the error output fails the check
    // even when the exit status is 0.
    return run.status == 0 && run.err.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace tamber::SmartCut
