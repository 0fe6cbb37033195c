/*
 * Adds a title's extra sound and subtitles to a job whose main inputs, filter and format are
 * already set. It must run after those, because new inputs are numbered from the current input
 * count and the bit rates are edited inside the finished format. Sound is handled first, since its
 * track count fixes the subtitle stream numbers. Subtitle files are only named here; a stored
 * closure writes them later.
 */
#include "encode/EncoderTitleJobs.h"

#include "outcome/BuildError.h"
#include "encode/EncoderChains.h"
#include "encode/EncoderTarget.h"
#include "model/Numbers.h"
#include "subtitles/Subtitles.h"
#include "media/ToolInput.h"
#include "media/JsonFields.h"

#include <algorithm>

namespace tamber::Encoder {

namespace {

using Args = std::vector<std::string>;

// The integer after the first occurrence of an option, and where that value sits.
std::optional<std::pair<Args::iterator, std::int64_t>> valueOf(Args& args, const std::string& option) {
    // An option that is missing, stands last or has no whole number after it gives nothing, so
    // callers leave such a format alone. The iterator holds only until the list grows.
    auto found = std::find(args.begin(), args.end(), option);
    if (found == args.end() || found + 1 == args.end()) return std::nullopt;
    auto value = JsonFields::wholeNumber(*(found + 1));
    if (!value) return std::nullopt;
    return std::pair{found + 1, *value};
}

// Extra sound and subtitles share the multiplex (DVD's 10.08 Mb/s) with the picture: its peak
// gives way.
void givePeakRateWay(Args& format, const MediaItem& item, const Project& project, const DiscKindFacts& kind) {
    auto peak = valueOf(format, "-maxrate");
    if (!peak) return;
    std::int64_t perTrack = project.audio == AudioChoice::lpcm ? kind.lpcmRate : project.format.audioRate();
    // With a peak of 8,000,000, one track at 448,000 and one subtitle at 40,000, room is
    // 7,512,000; an average of 7,800,000 then drops to 7,212,000.
    std::int64_t room = peak->second - std::int64_t(item.soundTracks.size()) * perTrack -
                        std::int64_t(item.subtitles.size()) * kind.subtitleRate;
    *peak->first = std::to_string(std::max<std::int64_t>(room, 3'000'000));

    auto average = valueOf(format, "-b:v");
    if (average && average->second > room)
        *average->first = std::to_string(std::max<std::int64_t>(room - 300'000, 2'500'000));
}

// The frame subtitles are drawn for: a 4K disc carries 1080-line subtitles.
Subtitles::Frame subtitleFrame(const MediaItem& item, const Project& project, const EncoderSettings& encoder) {
    Target t = target(project, item);
    if (encoder.fullHDSubtitles) return {1920, 1080, 1920, rateCode(t)};
    return {t.width, t.height, t.displayWidth, rateCode(t)};
}

} // namespace

void addTracks(EncodeJob& job, const MediaItem& item, const Project& project, const DiscKindFacts& kind, int rate,
               double seek, const std::optional<std::filesystem::path>& work,
               const Subtitles::StreamWriter& subtitles) {
    const EncoderSettings& encoder = kind.encoder;
    if (item.kind == MediaKind::slideshow || !encoder.extraTracks) return;
    std::string length = fixed(item.duration(), 3);
    Args streamIDs;

    // Extra sound: output stream n + 1 (0 is the picture, 1 the main sound), its sound PID n.
    int n = 0;
    for (const SoundTrack& track : item.soundTracks) {
        ++n;
        std::string source;
        // A separate sound file gets the same seek as the title, so both start at the trim-in
        // point. Its index is read before the push, while the count still equals its future
        // position.
        if (track.path) {
            Args input;
            if (seek > 0) input = {"-ss", fixed(seek, 3)};
            input.insert(input.end(), {"-i", toolInput(*track.path)});
            source = std::to_string(job.inputs.size()) + ":a:0";
            job.inputs.push_back(input);
        } else {
            source = "0:a:" + std::to_string(track.stream);
        }
        // The separator is added only between chains; a job without a filter starts directly with
        // this one.
        if (!job.filter.empty()) job.filter += ";";
        // The padding has no end of its own, so the trim after it sets the length: a short track
        // ends in silence, a long one is cut.
        job.filter += "[" + source + "]aresample=" + std::to_string(rate) +
                      ":async=1,aformat=sample_fmts=fltp|s16:channel_layouts=stereo" +
                      volumeFilter(track.volume.value_or(0)) + ",apad,atrim=0:" + length + "[a" + std::to_string(n) + "]";
        job.maps.insert(job.maps.end(), {"-map", "[a" + std::to_string(n) + "]"});
        if (encoder.soundStream)
            streamIDs.insert(streamIDs.end(), {"-streamid", std::to_string(n + 1) + ":" + std::to_string(encoder.soundStream(n))});
    }

    if (encoder.sharedPeakRate && !item.soundTracks.empty()) givePeakRateWay(job.format, item, project, kind);

    Args front = streamIDs;
    if (!item.subtitles.empty() && subtitles.write) {
        const Subtitles::Frame frame = subtitleFrame(item, project, encoder);
        std::filesystem::path folder = work ? *work : job.output.parent_path();
        std::vector<std::filesystem::path> files;
        int j = 0;
        for (size_t t = 0; t < item.subtitles.size(); ++t) {
            ++j;
            // Output "film.mpg" gives "film.sub1" plus the writer's extension, then "film.sub2".
            auto file = folder / (job.output.stem().string() + ".sub" + std::to_string(j) + subtitles.extension);
            files.push_back(file);
            job.maps.insert(job.maps.end(), {"-map", std::to_string(job.inputs.size()) + ":s:0"});
            job.inputs.push_back({"-f", subtitles.demuxer, "-i", toolInput(file)});
            // Subtitle PIDs from the first, after the picture, the main sound and the extra sound.
            if (encoder.subtitleStream) {
                // With two extra sound tracks the first subtitle is output stream 4, while the
                // kind's numbering is asked for subtitle 0.
                int stream = 2 + n + j - 1;
                front.insert(front.end(), {"-streamid", std::to_string(stream) + ":" + std::to_string(encoder.subtitleStream(j - 1))});
            }
        }
        front.insert(front.end(), {"-c:s", "copy"});
        // Captured by value, as it runs after this function has returned. It must run before the
        // inputs naming these files are opened.
        job.prepare = [item, frame, files, write = subtitles.write] {
            for (size_t t = 0; t < item.subtitles.size(); ++t) {
                const SubtitleTrack& track = item.subtitles[t];
                // The first file error ends the loop, leaving later subtitles unwritten.
                try {
                    write(Subtitles::discCues(track, item), frame, Subtitles::Look(track), files[t]);
                } catch (const Subtitles::FileError& e) {
                    throw BuildError::tool(e.what());
                }
            }
        };
    }
    job.format.insert(job.format.begin(), front.begin(), front.end());
}

} // namespace tamber::Encoder
