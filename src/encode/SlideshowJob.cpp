#include "encode/SlideshowJob.h"

#include "outcome/BuildError.h"
#include "encode/EncoderArgs.h"
#include "encode/EncoderChains.h"
#include "model/Numbers.h"
#include "media/ToolInput.h"
#include "media/FileStamp.h"
#include "model/Coding.h"
#include "model/WriteAll.h"
#include "render/SlideshowRenderer.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace tamber::Encoder {

namespace {

// Frames go to ffmpeg as "bgra"; a premultiplied ARGB32 picture has exactly those bytes in
// memory on a little-endian machine (and opaque frames are the same premultiplied or not).
static_assert(std::endian::native == std::endian::little, "slideshow frames are written as BGRA bytes");

// What the cache key must follow although the frames come through a pipe: the slideshow's
// settings, each picture file's stamp, and the frame size.
std::string describe(const Slideshow& show, int width, int height) {
    std::string text;
    try {
        text = encodeValue(show).dump();
    } catch (const std::exception&) {
        text = UUID::random().text();  // never taken from the cache
    }
    for (size_t i = 0; i < show.slides.size(); ++i) {
        if (i > 0) text += ";";
        text += EncodeCache::fileStamp(show.slides[i].path).value_or(UUID::random().text());
    }
    return text + "|" + std::to_string(width) + "x" + std::to_string(height);
}

std::vector<std::string> musicInput(const Slideshow& show, double duration, int rate) {
    std::error_code ec;
    if (show.music && std::filesystem::is_regular_file(*show.music, ec)) {
        std::vector<std::string> input;
        if (show.loopMusic) input = {"-stream_loop", "-1"};
        input.insert(input.end(), {"-i", toolInput(*show.music)});
        return input;
    }
    return silence(duration, rate);
}

} // namespace

std::int64_t slideshowFrames(double duration, double fps) {
    double frames = std::ceil(duration * fps - 1e-9);  // 10 s at 25 is 250, not 251
    if (!std::isfinite(frames) || frames <= 0) return 0;
    return std::int64_t(std::min(frames, double(std::numeric_limits<std::int32_t>::max())));
}

EncodeJob slideshowJob(const MediaItem& item, const Project& project, const DiscKindFacts& kind, std::int64_t rate,
                       const std::filesystem::path& output, BuildContext& ctx) {
    // Target, the slideshow (with values that cannot play replaced), sample rate, length.
    const Target target = Encoder::target(project);
    const Slideshow stored = item.slideshow.value_or(Slideshow{});
    const Slideshow show = SlideshowRenderer::playable(stored);
    const int sound = kind.encoder.sampleRate;
    const double D = show.duration();
    const int width = target.displayWidth, height = target.height;
    MediaItem played = item;
    played.slideshow = show;

    EncodeJob job;
    job.output = output;
    job.duration = D;
    // Raw frames on standard input, then the music or silence.
    job.inputs.push_back({"-f", "rawvideo", "-pix_fmt", "bgra", "-s",
                          std::to_string(width) + "x" + std::to_string(height), "-r", target.rate, "-i", "pipe:0"});
    job.inputs.push_back(musicInput(show, D, sound));
    // The picture to the disc's shape; the sound resampled, padded, cut and faded out.
    job.filter = "[0:v]" + target.toDisc(nullptr, false) + "[v];[1:a]aresample=" + std::to_string(sound) +
                 ",aformat=sample_fmts=fltp|s16:channel_layouts=stereo" + volumeFilter(item.volume.value_or(0)) +
                 ",apad,atrim=0:" + fixed(D, 3) + ",afade=t=out:st=" + fixed(std::max(D - 2, 0.0), 3) + ":d=2[a]";
    // Codec arguments with a chapter at every slide.
    job.format = {"-t", fixed(D, 3)};
    auto codec = codecArgs(project, kind, rate, {.chapters = played.chapterTimes(), .duration = D});
    job.format.insert(job.format.end(), codec.begin(), codec.end());
    // The cache text.
    job.cacheExtra = describe(stored, width, height);
    // The frame writer: one renderer and one buffer for the whole run.
    const std::int64_t frames = slideshowFrames(D, target.fps);
    const double fps = target.fps;
    BuildContext* context = &ctx;
    job.stdinFrames = [show, width, height, frames, fps, context](int fd) {
        SlideshowRenderer renderer(show, QSize(width, height));
        std::vector<uchar> pixels(size_t(width) * 4 * size_t(height));
        QImage frame(pixels.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
        const std::string_view bytes(reinterpret_cast<const char*>(pixels.data()), pixels.size());
        for (std::int64_t i = 0; i < frames; ++i) {
            if (context->cancelled()) throw BuildError::cancelled();
            renderer.render(double(i) / fps, frame);
            if (!writeAll(fd, bytes))
                throw BuildError::tool("The encoder stopped taking the slideshow's pictures: " +
                                       std::string(std::strerror(errno)) + ".");
        }
    };
    return job;
}

} // namespace tamber::Encoder
