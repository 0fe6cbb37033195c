// Drawing speed: a 1920 × 1080 menu of 12 elements each with shadow, glow, bevel and stroke
// (milliseconds per menu on one thread), and a 10 s HD slideshow (frames per second drawn, and
// frames per second of the whole encode, where drawing feeds ffmpeg).
//
//   render_bench menu <count>           prints "menu_ms <median>"
//   render_bench slideshow <folder>     prints "draw_fps <n>" and "encode_fps <n>"
#include "encode/BuildContext.h"
#include "encode/EncodeRunner.h"
#include "encode/SlideshowJob.h"
#include "pipeline/DiscKinds.h"
#include "render/MenuRenderer.h"
#include "render/SlideshowRenderer.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tamber;

namespace {

// Processor time used by the calling thread, in seconds. Just the difference of two readings means
// anything, and work done on another thread would not show in it.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Wall time on the steady clock, so a change of the system time cannot skew it. The slideshow uses
// this rather than threadSeconds() because its encode works in ffmpeg, outside this thread.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The braces fill the structs by position, so a field added or moved in LayerEffects can shift
// these values without a compile error.
LayerEffects everyStyle() {
    LayerEffects fx;
    fx.dropShadow = LayerEffects::Shadow{{0, 0, 0, 1}, 0.75, FXBlend::multiply, 120, 8, 0.1, 12};
    fx.outerGlow = LayerEffects::Glow{{1, 0.9, 0.4, 1}, 0.6, FXBlend::screen, 0.1, 16, false};
    fx.bevel = LayerEffects::Bevel{LayerEffects::BevelStyle::inner, 1, 8, 2, 120, true, {1, 1, 1, 1}, 0.75,
                                   FXBlend::screen, {0, 0, 0, 1}, 0.6, FXBlend::multiply};
    fx.stroke = LayerEffects::Stroke{{0.1, 0.1, 0.1, 1}, 1, FXBlend::normal, 3, LayerEffects::StrokePosition::outside};
    return fx;
}

int menu(int count) {
    Project project = Project::newProject("Bench", DiscFormat::bluray, TVStandard::pal, false);
    DiscMenu page;
    page.name = "Main Menu";
    for (int i = 0; i < 12; ++i) {
        MenuElement e;
        // Three columns by four rows; i / 3 is whole-number division. The last element, i = 11,
        // lands in column 2, row 3: x = 120 + 1160 = 1280, y = 140 + 660 = 800, so its right edge
        // is 1760 and its bottom edge 950.
        Rect frame{120.0 + (i % 3) * 580, 140.0 + (i / 3) * 220, 480, 150};
        // Even elements are text and odd ones shapes, six of each; with three to a row they fall
        // in a checkerboard.
        if (i % 2 == 0) {
            TextStyle style;
            style.string = "Chapter " + std::to_string(i + 1);
            style.size = 64;
            e.kind = ElementKind::text(style);
        } else {
            e.kind = ElementKind::shape({0.2, 0.45, 0.85, 1}, 24);
        }
        e.frame = frame;
        e.effects = everyStyle();
        page.elements.push_back(e);
    }
    MenuRenderer renderer(project);
    // Each call makes its own context and takes the finished picture out of it, so setting up and
    // handing over the picture count in the time as well as the drawing.
    auto draw = [&] {
        auto ctx = MenuRenderer::context(QSize(1920, 1080), project.designSize(), false);
        renderer.drawBackground(page, *ctx);
        for (const auto& e : page.elements) renderer.draw(e, *ctx);
        return ctx->take();
    };
    draw();  // fonts and caches warm
    // The median of the draws in this thread's processor time: other work on the machine
    // does not count against the drawing.
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        double start = threadSeconds();
        draw();
        times.push_back(threadSeconds() - start);
    }
    // Puts just the middle value in its sorted place, which is enough for a median. An even count
    // gives the upper of the two middle values: of 4 times, index 2, the third smallest. main()
    // asks for at least one draw, so the index exists.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    std::printf("menu_ms %.1f\n", times[times.size() / 2] * 1000);
    return 0;
}

// Three large pictures, pan and zoom, cross-fades: ten seconds.
MediaItem slideshowIn(const std::filesystem::path& folder) {
    MediaItem item;
    item.kind = MediaKind::slideshow;
    item.name = "Bench";
    Slideshow show;
    show.kenBurns = true;
    show.slideLength = 4;
    for (int i = 0; i < 3; ++i) {
        QImage picture(3000, 2000, QImage::Format_RGB32);
        QPainter p(&picture);
        // Twenty bands of 150 pixels fill the 3000 exactly. The remainder keeps the hue in the 0
        // to 359 that fromHsv accepts: band 19 of the third picture is 342 + 240 = 582, which
        // becomes 222.
        for (int band = 0; band < 20; ++band)
            p.fillRect(QRect(band * 150, 0, 150, 2000), QColor::fromHsv((band * 18 + i * 120) % 360, 160, 220));
        p.end();
        // The slide holds the path, not the picture, so the files have to stay in the folder until
        // both the drawing and the encode are done.
        std::string path = (folder / ("slide" + std::to_string(i) + ".jpg")).string();
        picture.save(QString::fromStdString(path), "jpg", 90);
        show.slides.push_back(Slide{UUID::random(), path, std::nullopt, std::nullopt});
    }
    item.slideshow = show;
    return item;
}

// Times the drawing alone first, then the whole encode of the same show, so the two rates can be
// set side by side.
int slideshow(const std::filesystem::path& folder) {
    Project project = Project::newProject("Bench", DiscFormat::bluray, TVStandard::pal, false);
    MediaItem item = slideshowIn(folder);
    // Refers into item, which must therefore outlive it and keep its slideshow unreplaced.
    const Slideshow& show = *item.slideshow;
    // Both rates divide this one count, so the 25 here, the 25 in the drawing loop and the PAL
    // project have to agree.
    const std::int64_t frames = Encoder::slideshowFrames(show.duration(), 25);

    SlideshowRenderer renderer(show, QSize(1920, 1080));
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    renderer.render(0, frame);  // pictures decoded
    auto start = std::chrono::steady_clock::now();
    // Frame i is drawn at i / 25 seconds, so frame 50 is the picture at 2 s. The same image is
    // drawn over each time, which keeps its allocation out of the rate.
    for (std::int64_t i = 0; i < frames; ++i) renderer.render(double(i) / 25, frame);
    std::printf("draw_fps %.1f\n", double(frames) / secondsSince(start));

    BuildContext ctx(project, folder, folder / "disc", [](const std::string&) {}, [](const std::string&, double) {});
    // The job is made before the clock is restarted, so that preparing it is not counted as
    // encoding.
    EncodeJob job = Encoder::slideshowJob(item, project, kindFacts(project), 20'000'000, folder / "bench.m2ts", ctx);
    start = std::chrono::steady_clock::now();
    Encoder::run(job, ctx, "Bench");
    std::printf("encode_fps %.1f\n", double(frames) / secondsSince(start));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The 0 keeps a platform already set in the environment. It has to come before the
    // QGuiApplication, which picks its platform when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::string mode = argc > 1 ? argv[1] : "";
    // atoi gives 0 for text that is not a number; raising that to 1 keeps menu() from taking the
    // median of an empty list.
    if (mode == "menu" && argc > 2) return menu(std::max(1, std::atoi(argv[2])));
    if (mode == "slideshow" && argc > 2) return slideshow(argv[2]);
    std::fprintf(stderr, "usage: render_bench menu <count> | slideshow <folder>\n");
    return 2;
}
