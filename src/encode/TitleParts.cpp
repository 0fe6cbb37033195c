#include "encode/TitleParts.h"

#include "encode/EncoderArgs.h"
#include "encode/EncoderChains.h"
#include "encode/EncoderTarget.h"
#include "encode/SmartCut.h"
#include "media/ToolInput.h"
#include "model/Checked.h"
#include "model/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamber::Encoder {

namespace {

using Args = std::vector<std::string>;

bool mayTakeMoreParts(const PartTitle& t, std::int64_t parts, const PartRules& rules) {
    return t.splittable && std::isfinite(t.duration) && t.fps > 0 && t.group > 0 &&
           t.duration >= rules.shortestTitle && t.duration / double(parts + 1) >= rules.shortestPart;
}

// The part starts of `count` parts: even shares of the pictures moved onto the group grid, or
// onto a chapter's first picture nearby so that no part starts just before or after a chapter
// (whose key frame would then be crowded by the part's own first one, or lost).
std::vector<Part> cut(const PartTitle& t, std::int64_t count) {
    const std::int64_t total = frameCount(t.duration, t.fps);
    const std::int64_t group = t.group;
    std::vector<std::int64_t> chapterFrames;
    for (double c : t.chapters)
        if (c > 0 && c < t.duration) chapterFrames.push_back(frameCount(c, t.fps));

    std::vector<std::int64_t> starts = {0};
    for (std::int64_t j = 1; j < count; ++j) {
        std::int64_t start = (total * j / count + group / 2) / group * group;
        std::int64_t nearest = 2 * group;
        for (std::int64_t c : chapterFrames) {
            if (std::llabs(c - start) < nearest) {
                nearest = std::llabs(c - start);
                start = c;
            }
        }
        if (start >= starts.back() + group && start <= total - group) starts.push_back(start);
    }
    if (starts.size() < 2) return {};
    std::vector<Part> parts;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::int64_t end = k + 1 < starts.size() ? starts[k + 1] : total;
        parts.push_back({starts[k], end - starts[k]});
    }
    return parts;
}

// The picture arguments of a title job: everything but its length, sound, subtitles and multiplex.
Args pictureArgs(const Args& format) {
    Args kept;
    for (const std::string& arg : SmartCut::videoOnly(format)) kept.push_back(arg);
    for (const char* option : {"-t", "-c:s"}) {
        auto found = std::find(kept.begin(), kept.end(), option);
        if (found != kept.end()) kept.erase(found, std::min(found + 2, kept.end()));
    }
    return kept;
}

} // namespace

std::int64_t frameCount(double duration, double fps) {
    if (!(duration > 0) || !(fps > 0)) return 0;
    return checkedInt<std::int64_t>(std::ceil(duration * fps - 1e-6), 0);
}

std::vector<std::vector<Part>> partsOf(const std::vector<PartTitle>& titles, int jobs, int width,
                                       const PartRules& rules) {
    std::vector<std::vector<Part>> result(titles.size());
    std::vector<std::int64_t> counts(titles.size(), 1);
    // Each part beyond a title's first takes one place the runner would otherwise leave idle.
    for (int room = width - jobs; room > 0; --room) {
        std::optional<std::size_t> longest;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (!mayTakeMoreParts(titles[i], counts[i], rules)) continue;
            if (!longest || titles[i].duration / double(counts[i]) >
                                titles[*longest].duration / double(counts[*longest]))
                longest = i;
        }
        if (!longest) break;
        ++counts[*longest];
    }
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (counts[i] > 1) result[i] = cut(titles[i], counts[i]);
    return result;
}

EncodeJob partJob(const EncodeJob& whole, const MediaItem& item, const Project& project, const DiscKindFacts& kind,
                  const Part& part, double startingFraction, const std::filesystem::path& output) {
    const Target t = target(project, item);
    const double start = double(part.firstFrame) / t.fps;
    const double length = double(part.frames) / t.fps;

    EncodeJob job;
    job.output = output;
    job.duration = length;
    job.twoPass = whole.twoPass;  // each part's pass log is named after its own output
    // A later part starts reading a second early and drops what its chain made of that second:
    // the frame-rate step then picks the very pictures the whole title's encode picks there,
    // whatever the source's rate, and a deinterlacer has the pictures before the part's first.
    const std::int64_t preRollFrames = std::min<std::int64_t>(std::llround(t.fps), part.firstFrame);
    const double preRoll = double(preRollFrames) / t.fps;
    // The whole title's in point as its job writes it, plus the part's start.
    const double seek = std::floor((std::round(item.trimIn() * 1000) / 1000 + start - preRoll) * 1e6) / 1e6;
    Args input;
    if (seek > 0) input = {"-ss", fixed(seek, 6)};
    input.insert(input.end(), {"-i", toolInput(item.path)});
    job.inputs.push_back(input);
    job.filter = videoChain(t, &item.info, hdrTransfer(item), keepsHDR(item, kind));
    if (preRollFrames > 0 && job.filter.ends_with("[v]")) {
        // Half a picture early, so that rounding never drops the part's first picture.
        job.filter.resize(job.filter.size() - 3);
        job.filter += ",trim=start=" + fixed(preRoll - 0.5 / t.fps, 6) + ",setpts=PTS-STARTPTS[v]";
    }

    // The part's own key frames: at its start, at each chapter inside it, and never far apart.
    std::vector<double> chapters;
    for (double c : item.chapterTimes())
        if (c > start && c < start + length) chapters.push_back(c - start);
    const std::string keys = dvdKeyExpression(chapters, length);

    job.format = pictureArgs(whole.format);
    if (part.firstFrame > 0) job.format = SmartCut::startingBuffer(job.format, startingFraction);
    if (!keys.empty()) job.format.insert(job.format.end(), {"-force_key_frames", keys});
    job.format.insert(job.format.end(),
                      {"-frames:v", std::to_string(part.frames), "-f", SmartCut::stream(project).format});
    return job;
}

} // namespace tamber::Encoder
