#include "encode/EncoderArgs.h"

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

} // namespace

std::string dvdKeyExpression(const std::vector<double>& chapters, double duration) {
    return keyExpression(dvdRuns(chapters, duration));
}

Args codecArgs(const Project& project, const DiscKindFacts& kind, std::int64_t rate, const CodecOptions& options) {
    const auto& [chapters, still, duration, hdr10, picture] = options;
    const EncoderSettings& encoder = kind.encoder;
    Target t = picture ? *picture : target(project);

    std::string keys = keyExpression(chapterRuns(chapters));
    bool pal = project.pictureChoice().standard == TVStandard::pal;
    std::int64_t group = pal ? 12 : 15;
    if (encoder.keyPictures == EncoderSettings::KeyPictures::chapterSpans && !still && duration > 0 &&
        std::isfinite(duration)) {
        keys = dvdKeyExpression(chapters, duration);
        // The forced key frames (at most 0.6 s apart: 15 or 18 pictures) make the groups. The
        // encoder's own limit stays three pictures beyond them: looking two B pictures ahead, it
        // would otherwise start a group two pictures before a forced key, and a chapter's cell
        // would begin at the group after its key frame.
        group = pal ? 18 : 21;
    }

    Args args = encoder.video({project, t, rate, group, still, hdr10});
    if (encoder.mux) {
        append(args, audioArgs(project, kind));
        append(args, muxArgs(project, kind));
    }

    if (!keys.empty()) append(args, {"-force_key_frames", keys});
    // Only the Blu-ray kinds code interlaced pictures.
    if (t.interlaced) append(args, {"-field_order", "tt"});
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

Args audioArgs(const Project& project, const DiscKindFacts& kind) {
    if (project.audio == AudioChoice::lpcm) return {"-c:a", kind.encoder.lpcmCodec, "-ar", "48000", "-ac", "2"};
    return {"-c:a", "ac3", "-b:a", std::to_string(project.format.audioRate()), "-ar", "48000", "-ac", "2"};
}

Args muxArgs(const Project& project, const DiscKindFacts& kind) { return kind.encoder.mux(project); }

} // namespace tamber::Encoder
