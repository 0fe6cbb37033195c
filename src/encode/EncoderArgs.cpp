#include "encode/EncoderArgs.h"

#include "encode/BlurayStreamIDs.h"
#include "encode/EncoderBlocks.h"
#include "model/Checked.h"
#include "model/Numbers.h"

#include <algorithm>
#include <cmath>

namespace tamber::Encoder {

namespace {

using Args = std::vector<std::string>;

void append(Args& args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
}

// A run of evenly spaced key frames: `count` of them, `step` seconds apart from `start`.
struct KeyRun {
    double start = 0;
    double step = 1;
    double count = 1;
};

// How many key times of the runs lie at or before `x`, as an ffmpeg expression.
std::string passedKeys(const std::vector<KeyRun>& runs, const std::string& x) {
    std::string sum;
    for (const KeyRun& r : runs) {
        sum += (sum.empty() ? "" : "+") + std::string("clip(floor((") + x + "-" + fixed(r.start, 6) + "+0.001)/" +
               fixed(r.step, 9) + ")+1,0," + std::to_string(std::int64_t(r.count)) + ")";
    }
    return sum;
}

// The key frames as one ffmpeg expression that forces a picture whenever a key time has passed
// since the last forced one. A list of times would grow with the title: a feature film's list is
// longer than the system allows for one argument, and ffmpeg could not even start.
std::string keyExpression(const std::vector<KeyRun>& runs) {
    if (runs.empty()) return "";
    return "expr:gt(" + passedKeys(runs, "t") + "," + passedKeys(runs, "if(isnan(prev_forced_t),-1,prev_forced_t)") +
           ")";
}

std::vector<KeyRun> chapterRuns(const std::vector<double>& chapters) {
    std::vector<KeyRun> runs;
    for (double t : chapters)
        if (t > 0 && std::isfinite(t)) runs.push_back({t, 1, 1});
    return runs;
}

// The runs of a DVD title's key frames: each chapter span split into equal steps of 0.4 to 0.6 s.
std::vector<KeyRun> dvdRuns(const std::vector<double>& chapters, double duration) {
    // The problem list refuses such lengths; a run over one would never end.
    if (!(duration > 0) || !(duration <= longestDiscSeconds)) return {};
    std::vector<double> marks = {0};
    for (double t : chapters)
        if (t > 0.05 && t < duration) marks.push_back(t);
    marks.push_back(duration);

    std::vector<KeyRun> runs;
    for (size_t i = 0; i + 1 < marks.size(); ++i) {
        double d = marks[i + 1] - marks[i];
        double n = std::max(std::floor(d / 0.4), 1.0);
        if (d / n > 0.6) n += 1;
        if (d > 0) runs.push_back({marks[i], d / n, n});
    }
    return runs;
}

Args videoCD(std::int64_t group) {
    return {"-c:v", "mpeg1video", "-b:v", "1150k", "-minrate", "1150k", "-maxrate", "1150k", "-bufsize", "327680",
            "-g", std::to_string(group), "-bf", "2", "-flags", "+cgop", "-sc_threshold", "1000000000",
            "-c:a", "mp2", "-b:a", "224k", "-ar", "44100", "-ac", "2",
            "-f", "vcd", "-muxrate", "1411200", "-packetsize", "2324", "-muxpreload", "0.44"};
}

Args dvdVideo(const Project& project, std::int64_t rate, std::int64_t group, bool still) {
    std::int64_t ceiling = project.audio == AudioChoice::lpcm ? 8'000'000 : 9'000'000;
    std::int64_t peak = std::min(ceiling, std::max(rate * 3 / 2, rate + 1'500'000));
    return {"-c:v", "mpeg2video", "-b:v", std::to_string(std::min(peak, rate)), "-maxrate", std::to_string(peak),
            "-minrate", "0", "-bufsize", "1835008", "-rc_init_occupancy", "1835008", "-g", std::to_string(group),
            "-bf", still ? "0" : "2", "-flags", "+cgop", "-sc_threshold", "1000000000", "-dc", "10", "-mbd", "rd",
            "-trellis", "1", "-cmp", "2", "-subcmp", "2",
            "-aspect", project.aspect == AspectRatio::standard ? "4:3" : "16:9"};
}

// Appends text to the value that follows an option.
void extend(Args& args, const std::string& option, const std::string& text) {
    auto found = std::find(args.begin(), args.end(), option);
    if (found != args.end() && found + 1 != args.end()) *(found + 1) += text;
}

Args highDefinitionVideo(const Project& project, const Target& t, std::int64_t rate, std::int64_t group,
                         bool interlaced, bool still, const std::optional<std::string>& hdr10) {
    std::int64_t ceiling = project.format == DiscFormat::uhdBluray ? project.format.maxMuxRate(project.discSize) - 10'000'000
                           : project.format == DiscFormat::bluray  ? 38'000'000
                                                                   : 15'000'000;
    std::int64_t maxv = std::min(rate * 3 / 2, ceiling);
    std::int64_t gop = still ? 1 : std::llround(t.fps);

    if (project.format == DiscFormat::uhdBluray) return hevc(rate, maxv, gop, hdr10);
    if (project.hdCodec == HDCodec::mpeg2) {
        // The SD group size, as the HD MPEG-2 players expect it.
        return {"-c:v", "mpeg2video", "-b:v", std::to_string(rate), "-maxrate",
                std::to_string(maxv), "-bufsize", "9781248",
                "-g", std::to_string(group), "-bf", "2", "-flags", interlaced ? "+cgop+ildct+ilme" : "+cgop",
                "-alternate_scan", interlaced ? "1" : "0", "-dc", "10", "-sc_threshold", "1000000000"};
    }
    Args args = x264(rate, maxv, std::min<std::int64_t>(maxv, 30'000'000), gop);
    if (t.weave) {
        extend(args, "-x264-params", ":tff=1");
        append(args, {"-flags", "+ildct+ilme"});
    } else if (t.psf) {
        extend(args, "-x264-params", ":fake-interlaced=1:pic-struct=1:tff=1");
    }
    return args;
}

} // namespace

std::string dvdKeyExpression(const std::vector<double>& chapters, double duration) {
    return keyExpression(dvdRuns(chapters, duration));
}

Args codecArgs(const Project& project, std::int64_t rate, const std::vector<double>& chapters, bool still,
               double duration, const std::optional<std::string>& hdr10, const std::optional<Target>& picture) {
    Target t = picture ? *picture : target(project);
    DiscFormat format = project.format;

    std::string keys = keyExpression(chapterRuns(chapters));
    bool pal = project.pictureChoice().standard == TVStandard::pal;
    std::int64_t group = pal ? 12 : 15;
    if (format == DiscFormat::dvd && !still && duration > 0 && std::isfinite(duration)) {
        keys = dvdKeyExpression(chapters, duration);
        // The forced key frames (at most 0.6 s apart: 15 or 18 pictures) make the groups. The
        // encoder's own limit stays three pictures beyond them: looking two B pictures ahead, it
        // would otherwise start a group two pictures before a forced key, and a chapter's cell
        // would begin at the group after its key frame.
        group = pal ? 18 : 21;
    }
    bool interlaced = t.interlaced && format != DiscFormat::uhdBluray;

    Args args;
    if (format == DiscFormat::vcd) {
        args = videoCD(group);
    } else {
        args = format == DiscFormat::dvd ? dvdVideo(project, rate, group, still)
                                         : highDefinitionVideo(project, t, rate, group, interlaced, still, hdr10);
        append(args, audioArgs(project));
        append(args, muxArgs(project));
    }

    if (!keys.empty()) append(args, {"-force_key_frames", keys});
    if (interlaced && format.isBluray()) append(args, {"-field_order", "tt"});
    if (hdr10) {
        append(args, {"-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc",
                      "-color_range", "tv"});
    } else {
        append(args, t.colourTags());
    }
    return args;
}

std::vector<double> dvdKeyFrames(const std::vector<double>& chapters, double duration) {
    std::vector<double> times;
    for (const KeyRun& r : dvdRuns(chapters, duration)) {
        const auto count = checkedInt<std::int64_t>(r.count, 0);
        for (std::int64_t k = 0; k < count; ++k) {
            double t = r.start + r.step * double(k);
            if (t < duration - 0.05) times.push_back(t);
        }
    }
    return times;
}

Args audioArgs(const Project& project) {
    if (project.audio == AudioChoice::lpcm)
        return {"-c:a", project.format == DiscFormat::dvd ? "pcm_s16be" : "pcm_bluray", "-ar", "48000", "-ac", "2"};
    return {"-c:a", "ac3", "-b:a", std::to_string(project.format.audioRate()), "-ar", "48000", "-ac", "2"};
}

Args muxArgs(const Project& project) {
    if (project.format == DiscFormat::dvd) return {"-f", "dvd", "-muxrate", "10080000", "-packetsize", "2048"};
    const std::string video = BlurayStreamID::text(BlurayStreamID::video);
    return {"-f", "mpegts", "-mpegts_m2ts_mode", "1", "-mpegts_pmt_start_pid", "0x100", "-mpegts_start_pid", video,
            "-streamid", "0:" + video, "-streamid", "1:" + BlurayStreamID::text(BlurayStreamID::sound(0)),
            "-mpegts_flags", "+system_b", "-pcr_period", "30", "-pat_period", "0.1", "-mpegts_copyts", "0"};
}

} // namespace tamber::Encoder
