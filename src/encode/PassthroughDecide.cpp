/*
 * Decides whether a video's picture and sound can be copied to the disc, and words the reason.
 * decide first turns away items that cannot be judged or never copy, then applies the rules in
 * common, then those of the one disc kind that applies. Each rule returns a Refusal, where an
 * empty one means no objection, and the first objection becomes the text of the Decision. Sound is
 * looked at only once the picture has passed. The order of the tests therefore settles which
 * reason is given when several apply.
 */
#include "encode/Passthrough.h"

#include "encode/EncoderTarget.h"
#include "model/Numbers.h"
#include "model/Utf8.h"

#include <cmath>

namespace tamber::Passthrough {

namespace {

using Refusal = std::optional<std::string>;

std::string capitals(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

std::string size(int width, int height) {
    return std::to_string(width) + "\u00D7" + std::to_string(height);
}

bool wideShape(const StreamFacts& f) {
    // 16:9 is 1.7778, so shapes from about 1.748 to 1.807 pass.
    return std::fabs(f.dar - 16.0 / 9) <= 0.03;
}

// Rules every disc kind shares, after the kind-independent ones.
Refusal common(const StreamFacts& f, const DiscKindFacts& kind, const Encoder::Target& t) {
    // Tight enough to tell 29.97 from 30 and 23.976 from 24, whose differences are 0.03 and 0.024,
    // yet wide enough for rounding in the probed rate.
    if (std::fabs(f.fps - t.fps) > 0.01) return fixed(f.fps, 3) + " fps (the disc needs " + fixed(t.fps, 3) + ")";
    if (!f.constantRate) return "variable frame rate (made steady for the disc)";
    // Whole turns, such as 360 or -360, count as upright.
    if (f.rotation % 360 != 0) return "recorded sideways (turned upright for the disc)";
    if (f.hdr()) {
        return kind.encoder.keepsHDR ? "HDR (encoded as HDR10 for the disc)"
                                     : "HDR (tone mapped to standard range for the disc)";
    }
    return std::nullopt;
}

Refusal highDefinition(const StreamFacts& f, const MediaItem& item, const Project& project,
                       const Encoder::Target& t, std::int64_t ceiling) {
    if (project.hdCodec == HDCodec::mpeg2) return "the disc is set to MPEG-2";
    if (f.codec != "h264") return capitals(f.codec) + " (the disc uses H.264)";
    std::string profile = lowerAscii(f.profile);
    // H.264 levels are stored times ten, so 41 is level 4.1 and the message divides by 10. A level
    // of 0, which stands for an absent one, is refused too.
    if ((profile != "high" && profile != "main") || f.level < 1 || f.level > 41)
        return "H.264 " + f.profile + " level " + shortest(f.level / 10.0) + " (needs High \u2264 4.1)";
    if (f.width != t.width || f.height != t.height)
        return size(f.width, f.height) + " (the disc is " + size(t.width, t.height) + ")";
    if (!wideShape(f)) return "picture shape is not 16:9 (non-square pixels)";
    if (t.interlaced) {
        // Only "tt" passes for an interlaced target. Progressive pictures are told apart first, so
        // that they get a message of their own rather than the one about field order.
        if (f.fieldOrder != "tt") {
            if (f.progressive) {
                std::string rate = project.standard == TVStandard::pal ? "25p" : "29.97p";
                return "progressive 1080p (the disc carries " + rate + " as 1080i, PsF)";
            }
            return "bottom field first (the disc is top field first)";
        }
        if (item.isTrimmed()) return "trimmed 1080i: re-encoded whole";
    } else if (!f.progressive) {
        return "interlaced (the disc is progressive)";
    }
    if (f.pixFmt != "yuv420p") return "colour format " + f.pixFmt;
    // A rate of 0 is what readFacts leaves when none could be found, so an unknown rate is refused
    // as well.
    if (f.videoBitRate < 1 || f.videoBitRate > ceiling) return "bit rate too high for the disc";
    // One second with 0.05 s to spare. The 99 that keyFrameGap gives when it cannot tell also
    // fails here.
    if (f.maxGOP > 1.05) return "key frames more than a second apart";
    return std::nullopt;
}

Refusal dvd(const StreamFacts& f, const MediaItem& item, const Project& project, const Encoder::Target& t,
            std::int64_t ceiling) {
    // Asked before any fact of the file, since the project's own settings already rule out a copy.
    if (project.audio == AudioChoice::lpcm && !item.soundTracks.empty())
        return "uncompressed sound tracks need room the copied picture uses";
    if (f.codec != "mpeg2video") return capitals(f.codec) + " (DVD needs MPEG-2)";
    if (f.width != 720 || f.height != t.height)
        return size(f.width, f.height) + " (DVD needs 720\u00D7" + std::to_string(t.height) + ")";
    bool wide = project.aspect == AspectRatio::wide;
    // Shape is compared apart from the pixel size, because 720 pixels across serve both 16:9 and
    // 4:3.
    if (std::fabs(f.dar - (wide ? 16.0 / 9 : 4.0 / 3)) > 0.03)
        return "picture shape differs from the disc's " + std::string(wide ? "16:9" : "4:3");
    if (f.pixFmt != "yuv420p") return "colour format " + f.pixFmt;
    // Unlike the H.264 and HEVC rules, an absent profile is let through here; only one that is
    // named and lacks "main" is refused.
    if (!f.profile.empty() && lowerAscii(f.profile).find("main") == std::string::npos)
        return "MPEG-2 " + f.profile + " profile";
    if (f.videoBitRate < 1 || f.videoBitRate > ceiling) return "bit rate too high for DVD";
    // 15 pictures at 25 fps or 18 at 30000/1001, each with 0.02 s to spare.
    double longest = project.pictureChoice().standard == TVStandard::pal ? 0.62 : 0.6206006006006006;
    if (f.maxGOP > longest) return "key frames too far apart for DVD";
    if (!f.headerEveryGOP) return "not every GOP starts with a sequence header";
    // The limit is 112 units of 16,384 bits, the unit in which scanSequenceHeaders works out
    // vbvBits. A 0 means no buffer size was read, and is refused.
    if (f.vbvBits < 1 || f.vbvBits > 1'835'008) return "made for a bigger player buffer than DVD's";
    return dvdPeakProblem(f, item, project);
}

Refusal ultraHD(const StreamFacts& f, std::int64_t ceiling) {
    if (f.codec != "hevc") return capitals(f.codec) + " (4K Blu-ray needs HEVC)";
    if (f.width != 3840 || f.height != 2160) return size(f.width, f.height) + " (needs 3840\u00D72160)";
    if (!wideShape(f)) return "picture shape is not 16:9 (non-square pixels)";
    if (!f.progressive) return "interlaced (the disc is progressive)";
    // HEVC levels are stored times thirty: 153 is level 5.1, hence the division by 30.
    if (lowerAscii(f.profile) != "main 10" || f.level < 1 || f.level > 153)
        return "HEVC " + f.profile + " level " + shortest(f.level / 30.0) + " (needs Main 10 \u2264 5.1)";
    if (f.pixFmt != "yuv420p10le") return "colour format " + f.pixFmt + " (needs 10-bit)";
    if (f.videoBitRate < 1 || f.videoBitRate > ceiling) return "bit rate too high for the disc";
    if (f.maxGOP > 1.05) return "key frames more than a second apart";
    return std::nullopt;
}

Decision refused(std::string reason) {
    return {false, false, std::move(reason), 0};
}

// Sound is copied only as 48 kHz stereo AC-3 with a known rate within the disc kind's ceiling.
// Failing this does not stop the picture from being copied; decide just reports the sound as
// converted.
bool soundCopies(const StreamFacts& f, const Project& project, const DiscKindFacts& kind) {
    if (project.audio == AudioChoice::lpcm) return false;
    if (f.audioCodec != "ac3" || f.audioRate != 48000 || f.audioChannels != 2) return false;
    return f.audioBitRate >= 1 && f.audioBitRate <= kind.encoder.copiedSoundCeiling;
}

} // namespace

Decision decide(const MediaItem& item, const Project& project, const DiscKindFacts& kind,
                const std::optional<StreamFacts>& given) {
    if (item.kind == MediaKind::slideshow) return refused("slideshow (drawn for the disc)");
    using Copy = EncoderSettings::Copy;
    if (kind.encoder.copy == Copy::never) return refused(kind.encoder.neverCopied);
    // This only looks in the cache and never probes, so prepare or facts must have run for the
    // file unless the caller hands its facts over.
    std::optional<StreamFacts> f = given ? given : cachedFacts(item.path);
    if (!f) return refused("not checked yet");

    Encoder::Target t = Encoder::target(project, item);
    Refusal refusal = common(*f, kind, t);
    if (!refusal) {
        switch (kind.encoder.copy) {
        case Copy::highDefinition: refusal = highDefinition(*f, item, project, t, kind.videoCeiling); break;
        case Copy::standardDefinition: refusal = dvd(*f, item, project, t, kind.videoCeiling); break;
        case Copy::ultraHD: refusal = ultraHD(*f, kind.videoCeiling); break;
        case Copy::never: break;
        }
    }
    if (refusal) return refused(*refusal);

    bool audio = soundCopies(*f, project, kind);
    // A trimmed item gets this text whether or not its sound copies; `audio` alone carries that
    // answer.
    std::string reason = item.isTrimmed() ? "trimmed: the picture is copied and only the cuts are encoded"
                         : audio          ? "copied as it is"
                                          : "picture copied, sound converted";
    return {true, audio, reason, f->videoBitRate};
}

std::optional<std::string> dvdPeakProblem(const StreamFacts& f, const MediaItem& item, const Project& project) {
    // Without a peak from the headers, one and a half times the average is assumed: 6,000,000
    // becomes 9,000,000. A stated peak below the average is raised to the average.
    std::int64_t peak = f.peakBitRate >= 1 ? std::max(f.peakBitRate, f.videoBitRate) : f.videoBitRate * 3 / 2;
    bool lpcm = project.audio == AudioChoice::lpcm;
    std::int64_t perTrack = lpcm ? 1'536'000 : project.format.audioRate();
    // The item's own sound may be copied or converted, so the larger of the two rates is reserved
    // for it.
    std::int64_t main = std::max(f.audioBitRate, perTrack);
    auto tracks = std::int64_t(item.soundTracks.size());
    // For example, a peak of 9,000,000 with 448,000 for the main sound and two subtitles at 40,000
    // each comes to 9,528,000 and fits; a peak of 9,300,000 would make 9,828,000 and be refused.
    std::int64_t total = peak + main + perTrack * tracks + 40'000 * std::int64_t(item.subtitles.size());
    if (total <= 9'777'600) return std::nullopt;  // 97 % of the DVD multiplex rate
    return "peaks at " + fixed(double(peak) / 1'000'000, 1) + " Mb/s, too high beside " +
           std::to_string(tracks + 1) + " sound track" + (tracks > 0 ? "s" : "") + " for DVD's 10.08 Mb/s";
}

} // namespace tamber::Passthrough
