/*
 * Builds the ffmpeg job that encodes one title: its inputs, filter graph and output arguments. The
 * picture chain and the sound chain are joined into one graph, and further tracks are added last,
 * except for a Video CD.
 */
#include "build/EncoderTitleJobs.h"

#include "build/EncoderArgs.h"
#include "build/EncoderChains.h"
#include "build/EncoderTarget.h"
#include "build/Numbers.h"
#include "build/ToolInput.h"

namespace tamber::Encoder {

namespace {

using Args = std::vector<std::string>;

// The title's own sound brought to stereo at the sample rate, padded and cut to its length.
std::string mainSoundChain(const MediaItem& item, const std::string& source, int rate) {
    std::string chain = "[" + source + "]aresample=" + std::to_string(rate) + ":async=1";
    // A mono source has just channel c0, which is copied to both left and right.
    if (item.info.audio.find(" mono") != std::string::npos) chain += ",pan=stereo|c0=c0|c1=c0";
    // apad adds silence without end and atrim cuts it, so short sound is filled up to the title's
    // length. The two must stay in this order.
    return chain + ",aformat=sample_fmts=fltp|s16:channel_layouts=stereo" + volumeFilter(item.volume.value_or(0)) +
           ",apad,atrim=0:" + fixed(item.duration(), 3) + "[a]";
}

} // namespace

EncodeJob mediaJob(const MediaItem& item, const Project& project, std::int64_t rate,
                   const std::filesystem::path& output, const std::optional<std::filesystem::path>& work) {
    Target t = target(project, item);
    int sampleRate = project.format == DiscFormat::vcd ? 44100 : 48000;
    double duration = item.duration();

    EncodeJob job;
    job.output = output;
    job.duration = duration;

    // The seek is an input option, so only the kept part is decoded.
    Args input;
    if (item.trimIn() > 0) input = {"-ss", fixed(item.trimIn(), 3)};
    input.insert(input.end(), {"-i", toolInput(item.path)});
    job.inputs.push_back(input);

    std::string sound = "0:a:0";
    if (item.info.audio.empty()) {
        // The silence must directly follow the file in the inputs: the file is input 0, so "1:a"
        // names the silence.
        job.inputs.push_back(silence(duration, sampleRate));
        sound = "1:a";
    }

    bool keepHDR = keepsHDR(item, project);
    job.filter = videoChain(t, &item.info, hdrTransfer(item), keepHDR) + ";" + mainSoundChain(item, sound, sampleRate);

    std::optional<std::string> hdr10;
    // Reads the source file, so it is done only when HDR is kept.
    if (keepHDR) hdr10 = hdr10Params(item.path);
    job.format = {"-t", fixed(duration, 3)};
    Args codec = codecArgs(project, rate, item.chapterTimes(), false, duration, hdr10, t);
    job.format.insert(job.format.end(), codec.begin(), codec.end());
    job.twoPass = project.format == DiscFormat::dvd && project.twoPass;

    if (project.format == DiscFormat::vcd) return job;
    addTracks(job, item, project, 48000, item.trimIn(), work);
    return job;
}

} // namespace tamber::Encoder
