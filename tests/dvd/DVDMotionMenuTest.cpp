// A moving menu on the finished disc shows what the canvas shows: its moving previews keep
// their white outlines and their captions over the moving pictures, frame after frame of the
// menu VOB, judged against the renderer's own picture of the menu.
#include "dvd/DVDAuthor.h"
#include "render/MenuRenderer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

constexpr int W = 720, H = 576;

// One picture's luma, row by row.
struct Luma {
    std::vector<std::uint8_t> y;
    int at(int x, int yy) const { return y[std::size_t(yy) * W + std::size_t(x)]; }
};

// The menu VOB's picture at `seconds`, as luma in full range.
Luma frameAt(const fs::path& vob, double seconds) {
    auto grabbed = run({"ffmpeg", "-v", "error", "-ss", std::to_string(int(seconds)), "-i", vob.string(), "-frames:v",
                        "1", "-vf", "scale=720:576:out_range=full", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    EXPECT_EQ(grabbed.status, 0) << grabbed.err;
    Luma l{std::vector<std::uint8_t>(grabbed.out.begin(), grabbed.out.end())};
    l.y.resize(std::size_t(W) * H);
    return l;
}

Luma lumaOf(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Luma l{std::vector<std::uint8_t>(std::size_t(W) * H)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) l.y[std::size_t(y) * W + std::size_t(x)] = std::uint8_t(qGray(rgb.pixel(x, y)));
    return l;
}

// How many pixels of a box are bright: the white letters of a caption.
int brightIn(const Luma& l, QRect box) {
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) n += l.at(x, y) > 160;
    return n;
}

// The brightest luma across a vertical line, averaged down its middle half: a white outline.
double lineBrightness(const Luma& l, int x, int top, int bottom) {
    double sum = 0;
    const int from = top + (bottom - top) / 4, to = bottom - (bottom - top) / 4;
    for (int y = from; y < to; ++y) sum += std::max({l.at(x - 1, y), l.at(x, y), l.at(x + 1, y)});
    return sum / (to - from);
}

} // namespace

TEST(DVDMotionMenu, MovingPreviewsKeepTheirOutlinesAndCaptions) {
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    TempDir dir;
    Project project = Project::newProject("Motion", DiscFormat::dvd, TVStandard::pal, false);
    project.aspect = AspectRatio::standard;
    project.twoPass = false;

    // A dark red clip, so that neither the white outline nor a caption can be mistaken for it.
    const auto clip = dir / "clip.mp4";
    auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x700000:s=320x240:rate=25:d=4",
                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "libx264",
                     "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    MediaItem item;
    item.name = "Clip";
    item.path = clip.string();
    item.info.codec = "h264";
    item.info.width = 320;
    item.info.height = 240;
    item.info.fps = 25;
    item.info.duration = 4;
    item.info.audio = "AAC stereo";
    project.media.push_back(item);

    DiscMenu menu;
    menu.name = "Main";
    menu.background = MenuBackground::color({0, 0, 0.3, 1});
    menu.loopLength = 10;
    const std::vector<std::pair<std::string, Rect>> previews = {{"Intro", {80, 120, 260, 160}},
                                                                 {"Walk", {420, 120, 260, 160}}};
    for (const auto& [caption, frame] : previews) {
        MenuElement element;
        element.kind = ElementKind::preview(item.id, 1, true);
        element.frame = frame;
        TextStyle words;
        words.string = caption;
        words.shadow = false;
        element.caption = words;
        menu.elements.push_back(element);
    }
    project.menus.push_back(menu);

    fs::create_directories(dir / "work");
    BuildContext ctx(project, dir / "work", dir / "disc", [](const std::string&) {}, [](const std::string&, double) {});
    ASSERT_EQ(DVDAuthor::build(ctx, 4'000'000).folder, dir / "disc");
    const fs::path vob = dir / "disc" / "VIDEO_TS" / "VTS_01_0.VOB";
    ASSERT_TRUE(fs::exists(vob));

    // The canvas's picture of the menu at the disc's size.
    const MenuRenderer renderer(project);
    auto canvas = MenuRenderer::context(QSize(W, H), project.designSize(), false);
    renderer.drawBackground(project.menus[0], *canvas);
    for (const MenuElement& element : project.menus[0].elements) renderer.draw(element, *canvas);
    const Luma drawn = lumaOf(canvas->take());

    const Size design = project.designSize();
    const double sx = W / design.width, sy = H / design.height;
    for (double seconds : {0.0, 3.0, 8.0}) {
        const Luma shown = frameAt(vob, seconds);
        for (const auto& [caption, frame] : previews) {
            SCOPED_TRACE(caption + " at " + std::to_string(int(seconds)) + " s");
            const QRect words(int(frame.minX() * sx), int((frame.maxY() + 8) * sy), int(frame.absWidth() * sx),
                              int(54 * sy));
            const int letters = brightIn(drawn, words);
            ASSERT_GT(letters, 50) << "the canvas draws the caption";
            EXPECT_GT(brightIn(shown, words), letters / 2) << "the disc shows the caption";

            const int top = int(frame.minY() * sy), bottom = int(frame.maxY() * sy);
            for (int x : {int((frame.minX() + 1) * sx), int((frame.maxX() - 1) * sx)}) {
                EXPECT_GT(lineBrightness(drawn, x, top, bottom), 200) << "the canvas draws the outline at " << x;
                EXPECT_GT(lineBrightness(shown, x, top, bottom), 150) << "the disc shows the outline at " << x;
            }
            // Inside the outline the moving picture, dark red as the canvas's frame of it.
            const int cx = int((frame.minX() + frame.absWidth() / 2) * sx), cy = int((frame.minY() + frame.absHeight() / 2) * sy);
            EXPECT_NEAR(shown.at(cx, cy), drawn.at(cx, cy), 25) << "the moving picture inside";
        }
    }
}
