/*
 * Decides how a trimmed video becomes one elementary picture stream, and runs the encode when
 * nothing can be copied. make gets a cut plan from a packet listing, probes both cut points in the
 * source, and hands a usable plan to join; a refused plan, a failed check or a tool error leads to
 * one encode of the whole kept range into the same output path. reencodeArgs builds the ffmpeg
 * arguments for that encode and for the pieces join encodes, so they share codec settings.
 * Cancellation ends the work instead of falling back.
 */
#include "encode/SmartCut.h"

#include "model/Checked.h"
#include "outcome/BuildError.h"
#include "encode/EncodeRunner.h"
#include "encode/EncoderArgs.h"
#include "encode/EncoderTarget.h"
#include "model/Numbers.h"
#include "encode/Passthrough.h"
#include "media/ToolInput.h"
#include "media/Tools.h"
#include "model/Utf8.h"

#include <algorithm>
#include <cmath>

namespace tamber::SmartCut {

namespace {

// Whether the group of pictures whose key packet is at `key` can start a copied range.
bool cleanAt(const MediaItem& item, double key, double fps, const Stream& stream) {
    auto bytes = keyPacket(item.path, key, fps, stream.format);
    if (!bytes || !cleanStart(*bytes, stream.ext)) return false;
    // A closed MPEG-2 group may hold pictures decoded after its key picture but shown before it,
    // because they do not refer to the group before. For the other streams such pictures make the
    // cut unclean.
    bool leading = stream.ext == "m2v" && closedGOP(*bytes);
    return cleanCut(item.path, key, leading);
}

void encodeWhole(const MediaItem& item, const Project& project, const DiscKindFacts& disc, std::int64_t bitRate,
                 double fps, std::int64_t total, const std::filesystem::path& out, BuildContext& ctx) {
    // A cancelled build can look like a failed probe or check and arrive here, so the flag is read
    // before a long encode starts.
    if (ctx.cancelled()) throw BuildError::cancelled();
    auto args = reencodeArgs(item, project, disc, Passthrough::cachedFacts(item.path), bitRate, fps, item.trimIn(), total, 1, out);
    Encoder::spawnTool(args, double(total) / fps, ctx, "Encoding " + item.name);
    ctx.log(item.name + ": trimmed range encoded whole (its key frames do not allow a clean copy)");
}

} // namespace

Stream stream(const Project& project) {
    const Stream mpeg2{"m2v", "mpeg2video", "mpegvideo"};
    switch (project.format.value) {
    case DiscFormat::vcd:
    case DiscFormat::dvd: return mpeg2;
    case DiscFormat::hdDVD:
    case DiscFormat::bluray: return project.hdCodec == HDCodec::h264 ? Stream{"h264", "h264", "h264"} : mpeg2;
    case DiscFormat::uhdBluray: return {"hevc", "hevc", "hevc"};
    }
    return mpeg2;
}

std::filesystem::path streamFile(const MediaItem& item, const Project& project, const std::filesystem::path& work) {
    return work / ("smart-" + item.id.text() + "." + stream(project).ext);
}

std::optional<Plan> keyFramePlan(const MediaItem& item, double fps) {
    double s = startTime(item.path);
    double a = item.trimIn();
    double b = item.trimOut();
    // The window reaches two seconds past each cut so that groups straddling a cut are listed too.
    // Packet times include the container's start time, hence the added s: with s 1.4, a 10 and b
    // 20 it runs from 9.4 to 23.4. The lower end is held at zero.
    auto run = Tools::run(Tools::executable("ffprobe"),
                          {"-v", "error", "-select_streams", "v:0", "-read_intervals",
                           shortest(std::max(s + a - 2, 0.0)) + "%" + shortest(s + b + 2), "-show_entries",
                           "packet=pts_time,flags", "-of", "csv=p=0", toolInput(item.path)});
    if (run.status != 0) return std::nullopt;
    return planFromPackets(repairUtf8(run.out), s, a, b, fps);
}

std::vector<std::string> reencodeArgs(const MediaItem& item, const Project& project, const DiscKindFacts& disc,
                                      const std::optional<StreamFacts>& facts, std::int64_t rate, double fps,
                                      double start, std::int64_t frames, double startingFraction,
                                      const std::filesystem::path& output) {
    // A double-rate source keeps its rate as 720p.
    std::optional<Encoder::Target> picture;
    // With a 25 fps standard the limit is 37.5, so a 50 fps source takes the 720p target and a 30
    // fps one does not.
    if (fps > 1.5 * project.pictureChoice().standard.fps()) picture = Encoder::target720(project);
    auto codec = videoOnly(Encoder::codecArgs(project, disc, rate, {.picture = picture}));
    codec = startingBuffer(codec, startingFraction);

    std::vector<std::string> filter;
    // Without facts the source is treated as progressive. setfield only marks the field order on
    // the frames, and its test on the first letter must agree with the one in interlaced.
    if (facts && !facts->progressive && std::find(codec.begin(), codec.end(), "mpeg2video") != codec.end()) {
        codec = interlaced(codec, facts->fieldOrder);
        filter = {"-vf", facts->fieldOrder.starts_with('b') ? "setfield=bff" : "setfield=tff"};
    }

    // The length is set by picture count, not by time, so that the pieces add up to the planned
    // total.
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-nostats", "-progress", "pipe:1", "-loglevel",
                                     "error", "-y", "-ss", fixed(start, 6), "-i", toolInput(item.path), "-map",
                                     "0:v:0", "-frames:v", std::to_string(frames), "-an", "-sn", "-pix_fmt",
                                     facts ? facts->pixFmt : "yuv420p"};
    args.insert(args.end(), filter.begin(), filter.end());
    args.insert(args.end(), codec.begin(), codec.end());
    // videoOnly has removed the disc muxer's -f, so the elementary stream's own muxer is named
    // here.
    args.insert(args.end(), {"-f", stream(project).format, toolInput(output)});
    return args;
}

void make(const MediaItem& item, const Project& project, const DiscKindFacts& disc, std::int64_t bitRate,
          BuildContext& ctx) {
    Stream kind = stream(project);
    auto out = streamFile(item, project, ctx.inputs.work);
    double fps = Encoder::target(project, item).fps;
    // At least one picture is asked for, however short the range; 10.01 seconds at 25 fps gives
    // 250.
    auto total = std::max<std::int64_t>(checkedInt<std::int64_t>(std::round(item.duration() * fps), 1), 1);

    auto plan = keyFramePlan(item, fps);
    // The order matters: the keys are read only once they are known to exist, and the source is
    // probed only when both do. The end key is tested as well, because pictures decoded after it
    // but shown before the cut would be missing from the copied part.
    bool clean = plan && plan->copyStartKey && plan->copyEndKey && cleanAt(item, *plan->copyStartKey, fps, kind) &&
                 cleanAt(item, *plan->copyEndKey, fps, kind);
    if (clean) {
        bool joined = false;
        try {
            joined = join(item, project, disc, *plan, bitRate, fps, total, out, ctx);
        } catch (const BuildError& error) {
            if (error.isCancelled()) throw;
        } catch (const std::exception&) {
            // A piece's tool run or the concatenation failed; the runner has logged the tool's
            // own words, and the whole range is encoded instead.
        }
        if (joined) {
            ctx.log(item.name + ": trimmed by smart rendering (" + std::to_string(plan->headFrames + plan->tailFrames) +
                    " frames encoded at the cuts, " + std::to_string(plan->copyFrames) + " copied)");
            return;
        }
    }
    // A join that failed its last checks has already left a file at this path; the -y argument
    // lets ffmpeg overwrite it.
    encodeWhole(item, project, disc, bitRate, fps, total, out, ctx);
}

} // namespace tamber::SmartCut
