#include "encode/EncoderTitleJobs.h"

#include "encode/EncoderArgs.h"
#include "encode/EncoderChains.h"
#include "encode/EncoderTarget.h"
#include "model/Numbers.h"
#include "encode/Repeatable.h"
#include "encode/SmartCut.h"
#include "media/ToolInput.h"
#include "media/FileStamp.h"

#include <cmath>

namespace tamber::Encoder {

namespace {

using Args = std::vector<std::string>;

const char* const monoToStereo = ",pan=stereo|c0=c0|c1=c0";

// A raw MPEG-2 stream's first picture is shown a picture after its decode starts, where an encode
// shows it at 0: counted from its own first time, the picture keeps its place beside the sound.
const std::vector<std::string> startAtZero{"-bsf:v", "setts=pts=PTS-STARTPTS:dts=DTS-STARTPTS"};

bool isMono(const MediaItem& item) {
    return item.info.audio.find(" mono") != std::string::npos;
}

// The title's own sound brought to stereo at the sample rate, padded and cut to its length.
std::string mainSoundChain(const MediaItem& item, const std::string& source, int rate) {
    std::string chain = "[" + source + "]aresample=" + std::to_string(rate) + ":async=1";
    if (isMono(item)) chain += monoToStereo;
    return chain + ",aformat=sample_fmts=fltp|s16:channel_layouts=stereo" + volumeFilter(item.volume.value_or(0)) +
           ",apad,atrim=0:" + fixed(item.duration(), 3) + "[a]";
}


// A job with its output and length whose input 0 is the source, seeked to the trim-in point when
// `seek` (an input option, so only the kept part is decoded); a source without sound gets a silent
// input after it. Also the label of the main sound.
struct Source {
    EncodeJob job;
    std::string sound = "0:a:0";
};

Source sourceJob(const MediaItem& item, const std::filesystem::path& output, bool seek, int sampleRate) {
    Source s;
    s.job.output = output;
    s.job.duration = item.duration();
    Args input;
    if (seek) input = {"-ss", fixed(item.trimIn(), 3)};
    input.insert(input.end(), {"-i", toolInput(item.path)});
    s.job.inputs.push_back(input);
    if (item.info.audio.empty()) {
        s.job.inputs.push_back(silence(s.job.duration, sampleRate));
        s.sound = "1:a";
    }
    return s;
}

} // namespace

EncodeJob mediaJob(const MediaItem& item, const Project& project, const DiscKindFacts& kind, std::int64_t rate,
                   const std::filesystem::path& output, const std::optional<std::filesystem::path>& work,
                   const Subtitles::StreamWriter& subtitles) {
    Target t = target(project, item);
    int sampleRate = kind.encoder.sampleRate;
    double duration = item.duration();

    auto [job, sound] = sourceJob(item, output, item.trimIn() > 0, sampleRate);
    job.pictureRate = t.fps;

    bool keepHDR = keepsHDR(item, kind);
    job.filter = videoChain(t, &item.info, hdrTransfer(item), keepHDR) + ";" + mainSoundChain(item, sound, sampleRate);

    std::optional<std::string> hdr10;
    if (keepHDR) hdr10 = hdr10Params(item.path);
    job.format = {"-t", fixed(duration, 3)};
    Args codec = codecArgs(project, kind, rate, {.chapters = item.chapterTimes(), .duration = duration, .hdr10 = hdr10, .picture = t});
    job.format.insert(job.format.end(), codec.begin(), codec.end());
    job.twoPass = kind.encoder.twoPass && project.twoPass;

    addTracks(job, item, project, kind, 48000, item.trimIn(), work, subtitles);
    return job;
}

EncodeJob joinedJob(const MediaItem& item, const Project& project, const DiscKindFacts& kind,
                    const std::filesystem::path& picture,
                    const std::filesystem::path& output, const std::optional<std::filesystem::path>& work,
                    const Subtitles::StreamWriter& subtitles) {
    double duration = item.duration();

    auto [job, sound] = sourceJob(item, output, item.trimIn() > 0, 48000);
    // The joined picture is a file of this build, so the cache key hashes its contents. A raw
    // stream gives its reordered pictures no presentation times; the multiplex needs them all.
    job.preMaps = {"-map", std::to_string(job.inputs.size()) + ":v:0"};
    job.inputs.push_back({"-fflags", "+genpts", "-f", SmartCut::stream(project).demuxer, "-framerate",
                          fixed(target(project, item).fps, 6), "-i", toolInput(picture)});
    job.filter = mainSoundChain(item, sound, 48000);

    job.format = {"-t", fixed(duration, 3), "-c:v", "copy"};
    job.format.insert(job.format.end(), startAtZero.begin(), startAtZero.end());
    Args soundArgs = audioArgs(project, kind);
    job.format.insert(job.format.end(), soundArgs.begin(), soundArgs.end());
    Args mux = muxArgs(project, kind);
    job.format.insert(job.format.end(), mux.begin(), mux.end());

    addTracks(job, item, project, kind, 48000, item.trimIn(), work, subtitles);
    return job;
}

EncodeJob copyJob(const MediaItem& item, const Project& project, const DiscKindFacts& kind,
                  const Passthrough::Decision& decision, const std::filesystem::path& output,
                  const std::filesystem::path& work, const Subtitles::StreamWriter& subtitles) {
    bool smart = item.isTrimmed();
    double duration = item.duration();

    auto [job, sound] = sourceJob(item, output, smart, 48000);
    const bool hasSound = !item.info.audio.empty();
    job.preMaps = {"-map", "0:v:0"};

    if (smart) {
        // The kept range as one elementary stream, made by the smart cut only when the cache
        // has no result, so the key describes it instead of hashing it.
        SmartCut::Stream stream = SmartCut::stream(project);
        auto file = SmartCut::streamFile(item, project, work);
        job.preMaps = {"-map", std::to_string(job.inputs.size()) + ":v:0"};
        Args input{"-f", stream.demuxer, "-framerate", fixed(target(project, item).fps, 6), "-i", toolInput(file)};
        // An MPEG-2 stream is multiplexed as the joined parts are: every picture given its time, the first at 0.
        if (stream.demuxer == "mpegvideo") input.insert(input.begin(), {"-fflags", "+genpts"});
        job.inputs.push_back(input);
        job.unhashedInput = file.string();
        // The reproducible settings change the bytes of the re-encoded head and tail.
        job.cacheExtra = "smart " + EncodeCache::fileStamp(item.path).value_or("") + " " + shortest(item.trimIn()) +
                         " " + shortest(item.trimOut()) + (repeatable() ? " repeatable" : "");
        std::int64_t rate = decision.videoBitRate;
        job.prepareOnMiss = [item, project, kind, rate](BuildContext& ctx) {
            SmartCut::make(item, project, kind, rate, ctx);
        };
    }

    Args soundArgs;
    if (!item.soundTracks.empty()) {
        job.filter = mainSoundChain(item, sound, 48000);
        soundArgs = audioArgs(project, kind);
    } else {
        job.preMaps.insert(job.preMaps.end(), {"-map", sound});
        bool unchanged = !item.volume || std::fabs(*item.volume) < 0.05;
        if (decision.audio && hasSound && unchanged && !smart) {
            soundArgs = {"-c:a", "copy"};
        } else {
            soundArgs = audioArgs(project, kind);
            std::string convert = "aresample=48000:async=1";
            if (isMono(item)) convert += monoToStereo;
            soundArgs.insert(soundArgs.end(), {"-af", convert + volumeFilter(item.volume.value_or(0)) + ",apad"});
        }
    }

    job.format = {"-c:v", "copy"};
    if (smart && SmartCut::stream(project).demuxer == "mpegvideo")
        job.format.insert(job.format.end(), startAtZero.begin(), startAtZero.end());
    job.format.insert(job.format.end(), soundArgs.begin(), soundArgs.end());
    Args mux = muxArgs(project, kind);
    job.format.insert(job.format.end(), mux.begin(), mux.end());
    job.format.insert(job.format.end(), {"-t", fixed(duration, 3)});

    addTracks(job, item, project, kind, 48000, smart ? item.trimIn() : 0, work, subtitles);
    return job;
}

} // namespace tamber::Encoder
