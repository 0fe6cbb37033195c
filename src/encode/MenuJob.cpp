#include "encode/MenuJob.h"

#include "encode/EncoderArgs.h"
#include "encode/EncoderChains.h"
#include "model/Numbers.h"
#include "media/ToolInput.h"
#include "render/MenuRenderer.h"
#include "render/MovingPreview.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tamber::Encoder {

namespace {

constexpr double longestLoop = 30;

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// A looping video scaled to cover w × h, from its start, for the menu's length.
std::string coverLoop(const std::string& input, int w, int h, const std::string& rate, double length,
                      const std::string& label) {
    const std::string size = std::to_string(w) + ":" + std::to_string(h);
    return "[" + input + "]scale='trunc(iw*sar/2)*2':ih,setsar=1,scale=" + size +
           ":force_original_aspect_ratio=increase,crop=" + size + ",fps=" + rate + ",trim=0:" + fixed(length, 3) +
           ",setpts=PTS-STARTPTS[" + label + "];";
}

// Where an animated preview goes on the canvas, in whole pixels (sizes even); none when it
// would be smaller than 2 × 2 pixels, which ffmpeg's scaler cannot make.
struct Placement {
    int x, y, w, h;
};

std::optional<Placement> place(const Rect& frame, double sx, double sy) {
    auto even = [](double v) { return int(v) / 2 * 2; };
    double w = sx * frame.absWidth(), h = sy * frame.absHeight(), x = sx * frame.minX(), y = sy * frame.minY();
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    if (w < 2 || h < 2 || w > 1e6 || h > 1e6 || std::abs(x) > 1e6 || std::abs(y) > 1e6) return std::nullopt;
    return Placement{int(x), int(y), even(w), even(h)};
}

// The video an animated preview plays; none for a slideshow or a deleted item, which stay still.
const MediaItem* movingPreviewItem(const MenuElement& element, const Project& project) {
    const auto* preview = element.kind.asPreview();
    const MediaItem* item = preview ? project.mediaItem(preview->media) : nullptr;
    return item && item->kind == MediaKind::video ? item : nullptr;
}

// A start time that is not a number, or below 0, starts at the beginning: ffmpeg refuses "-ss nan".
double seekTime(double t) {
    return std::isfinite(t) && t > 0 ? t : 0;
}

} // namespace

double menuLength(const DiscMenu& menu, const DiscKindFacts& kind, bool still) {
    if (still) return kind.encoder.stillMenuSeconds;
    double loop = std::isfinite(menu.loopLength) && menu.loopLength > 0 ? menu.loopLength : DiscMenu{}.loopLength;
    return std::min(loop, longestLoop);
}

std::filesystem::path menuPicture(const DiscMenu& menu, const std::filesystem::path& work, bool still) {
    return work / ("menu-" + menu.id.text().substr(0, 8) + (still ? ".png" : ".overlay.png"));
}

EncodeJob menuJob(const DiscMenu& menu, const Project& project, const DiscKindFacts& kind, std::int64_t rate,
                  const std::filesystem::path& output, const std::filesystem::path& work, bool still) {
    // Target, renderer, sound rate, design, length, and a canvas of the display size.
    const Target target = Encoder::target(project);
    const MenuRenderer renderer(project);
    const int sound = kind.encoder.sampleRate;
    const Size design = project.designSize();
    const double L = menuLength(menu, kind, still);
    const int W = target.displayWidth, H = target.height;
    auto canvas = MenuRenderer::context(QSize(W, H), design, false);
    const auto* video = menu.background.asVideo();

    EncodeJob job;
    job.output = output;
    job.duration = L;
    std::string picture;

    // What does not move, drawn once into the work picture in the canvas's order; where a preview
    // moves, its outline and caption stay and the inside of its frame is left clear, so that the
    // moving picture laid beneath shows there and whatever lies above it stays above it.
    std::vector<const MenuElement*> drawn;
    for (const MenuElement& element : menu.elements)
        if (!element.hidden) drawn.push_back(&element);
    const double sx = W / design.width, sy = H / design.height;
    const auto moves = [&](const MenuElement& element) {
        const auto* preview = element.kind.asPreview();
        return !still && preview && preview->animated && movingPreviewItem(element, project) &&
               place(element.frame, sx, sy);
    };
    const bool background = still || !video;
    renderer.fetchFrames(background ? &menu.background : nullptr, drawn, design);
    if (background) renderer.drawBackground(menu, *canvas);
    for (const MenuElement* element : drawn) {
        if (moves(*element)) drawAroundMovingPicture(renderer, *element, *canvas);
        else renderer.draw(*element, *canvas);
    }
    const std::filesystem::path png = menuPicture(menu, work, still);
    writePNG(canvas->take(), png);
    // The picture demuxer by name with patterns off: probing by content would pick one without
    // looping, and a folder named like "Film %03d" must stay a path.
    const std::vector<std::string> repeated = {"-f",         "image2",      "-loop",        "1",
                                               "-framerate", target.rate,   "-pattern_type", "none"};

    if (still) {
        std::vector<std::string> input = repeated;
        input.insert(input.end(), {"-t", fixed(L, 3), "-i", toolInput(png)});
        job.inputs.push_back(input);
        picture = "[0:v]" + target.toDisc(nullptr, true) + "[v]";
    } else {
        // The moving background (or the still one, which the picture itself holds), then the
        // moving previews, then the picture with its clear windows on top.
        std::string top;
        if (video) {
            job.inputs.push_back({"-stream_loop", "-1", "-ss", fixed(seekTime(video->start), 3), "-i", toolInput(video->path)});
            std::vector<std::string> overlay = repeated;
            overlay.insert(overlay.end(), {"-i", toolInput(png)});
            job.inputs.push_back(overlay);
            picture = coverLoop("0:v", W, H, target.rate, L, "m0");
            top = "1:v";
        } else {
            std::vector<std::string> overlay = repeated;
            overlay.insert(overlay.end(), {"-t", fixed(L, 3), "-i", toolInput(png)});
            job.inputs.push_back(overlay);
            picture = "[0:v]fps=" + target.rate + ",setsar=1,split[m0][top];";
            top = "top";
        }
        std::string last = "m0";
        for (const MenuElement* element : drawn) {
            if (!moves(*element)) continue;
            const Placement at = *place(element->frame, sx, sy);
            const auto& preview = *element->kind.asPreview();
            const std::string k = std::to_string(job.inputs.size());
            job.inputs.push_back({"-stream_loop", "-1", "-ss", fixed(seekTime(preview.time), 3), "-i",
                                  toolInput(movingPreviewItem(*element, project)->path)});
            picture += coverLoop(k + ":v", at.w, at.h, target.rate, L, "p" + k);
            picture += "[" + last + "][p" + k + "]overlay=" + std::to_string(at.x) + ":" + std::to_string(at.y) +
                       "[m" + k + "];";
            last = "m" + k;
        }
        picture += "[" + last + "][" + top + "]overlay=0:0:shortest=0,trim=0:" + fixed(L, 3) + "," +
                   target.toDisc(nullptr, false) + "[v]";
    }

    // The music, or silence, padded and cut to the menu's length.
    const std::string k = std::to_string(job.inputs.size());
    const bool music = menu.music && isFile(*menu.music);
    if (music) job.inputs.push_back({"-stream_loop", "-1", "-i", toolInput(*menu.music)});
    else job.inputs.push_back(silence(L, sound));
    double gain = menu.music ? menu.musicVolume.value_or(0) : 0;
    job.filter = picture + ";[" + k + ":a]aresample=" + std::to_string(sound) +
                 ":async=1,aformat=sample_fmts=fltp|s16:channel_layouts=stereo" + volumeFilter(gain) +
                 ",apad,atrim=0:" + fixed(L, 3) + "[a]";

    // Twice the author's rate within the kind's ceiling; no chapters.
    job.format = {"-t", fixed(L, 3)};
    auto codec = codecArgs(project, kind, std::min(2 * rate, kind.videoCeiling), {.still = still});
    job.format.insert(job.format.end(), codec.begin(), codec.end());
    return job;
}

} // namespace tamber::Encoder
