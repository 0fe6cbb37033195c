/*
 * Turns disc menus into ffmpeg jobs and checks the result at three depths: the arguments, the
 * pixels of the PNG that menuJob draws, and the length and picture count of menus that are really
 * encoded. menuJob writes its PNG into the work folder while the job is being built, so that
 * folder has to exist before the call, and the picture can be examined without running the job.
 * Its last argument chooses between a still menu, which shows one picture for a moment, and a
 * moving one, which layers looped videos under that picture. Tests that need ffmpeg are skipped
 * where it is not installed.
 */
#include "encode/MenuJob.h"

#include "PictureJobSupport.h"
#include "outcome/BuildError.h"
#include "encode/EncodeRunner.h"
#include "pipeline/DiscKinds.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>
#include <cmath>
#include <limits>

namespace tamber {
namespace {

using namespace test;
namespace fs = std::filesystem;

MenuElement shape(Rect frame, RGBA colour = {1, 1, 1, 1}) {
    MenuElement e;
    e.kind = ElementKind::shape(colour, 0);
    e.frame = frame;
    return e;
}

// The final true asks for a moving preview, which becomes a looped video input of its own; time is
// where in the film it starts.
MenuElement animatedPreview(const UUID& media, Rect frame, double time = 2) {
    MenuElement e;
    e.kind = ElementKind::preview(media, time, true);
    e.frame = frame;
    return e;
}

MediaItem videoItem(const std::string& path) {
    MediaItem item;
    item.path = path;
    item.name = "Film";
    return item;
}

// A still menu ignores loopLength and lasts a short fixed time for its disc kind; 0.48 seconds is
// 12 pictures at 25 a second. A moving menu uses loopLength up to 30 seconds, so 45 becomes 30,
// and a length that is not a number becomes 15.
TEST(MenuJob, lengthsByDiscKind) {
    DiscMenu menu;
    menu.loopLength = 45;
    Project pal = Project::newProject("M", DiscFormat::dvd, TVStandard::pal, false);
    Project ntsc = Project::newProject("M", DiscFormat::dvd, TVStandard::ntsc, false);
    Project bluray = Project::newProject("M", DiscFormat::bluray, TVStandard::pal, false);
    EXPECT_DOUBLE_EQ(Encoder::menuLength(menu, kindFacts(pal), true), 0.48);
    EXPECT_DOUBLE_EQ(Encoder::menuLength(menu, kindFacts(ntsc), true), 0.5);
    EXPECT_DOUBLE_EQ(Encoder::menuLength(menu, kindFacts(bluray), true), 1);
    EXPECT_DOUBLE_EQ(Encoder::menuLength(menu, kindFacts(pal), false), 30);
    menu.loopLength = std::nan("");
    EXPECT_DOUBLE_EQ(Encoder::menuLength(menu, kindFacts(pal), false), 15);
}

TEST(MenuJob, stillMenuPictureAndArguments) {
    TempDir dir;
    Project project = Project::newProject("M", DiscFormat::dvd, TVStandard::pal, false);
    DiscMenu menu;
    menu.elements.push_back(shape({100, 100, 200, 80}));
    EncodeJob job = Encoder::menuJob(menu, project, kindFacts(project), 6'000'000, dir / "menu.mpg", dir.path(), true);
    // The name uses the first 8 characters of the menu's id.
    const fs::path png = dir / ("menu-" + menu.id.text().substr(0, 8) + ".png");
    ASSERT_TRUE(fs::exists(png));
    if (haveTool("pngcheck")) {
        EXPECT_EQ(run({"pngcheck", png.string()}).status, 0);
    }
    QImage picture(QString::fromStdString(png.string()));
    // The picture is drawn 1024 wide, with square pixels, and the filter squeezes it to the 720
    // stored on a DVD. The pixel tested next is the middle of the shape: 100 + 200 / 2 = 200
    // across and 100 + 80 / 2 = 140 down.
    EXPECT_EQ(picture.size(), QSize(1024, 576));
    EXPECT_EQ(picture.pixel(200, 140), qRgb(255, 255, 255));
    // One picture is repeated with -loop 1, which has no end of its own, so -t has to stop the
    // input. The pattern type "none" makes ffmpeg take the file name literally, even with a % in
    // it.
    EXPECT_EQ(job.inputs[0], (std::vector<std::string>{"-f", "image2", "-loop", "1", "-framerate", "25/1", "-pattern_type", "none",
                                                        "-t", "0.480", "-i", "file:" + png.string()}));
    EXPECT_TRUE(holds(job.inputs[1], {"-f", "lavfi"}));
    EXPECT_EQ(job.filter.rfind("[0:v]scale=720:576", 0), 0u);
    EXPECT_NE(job.filter.find(",fps=25/1"), std::string::npos);
    EXPECT_NE(job.filter.find("[1:a]aresample=48000:async=1,"), std::string::npos);
    EXPECT_NE(job.filter.find(",apad,atrim=0:0.480[a]"), std::string::npos);
    EXPECT_TRUE(holds(job.format, {"-t", "0.480"}));
    EXPECT_TRUE(holds(job.format, {"-b:v", "8000000"}));  // twice 6,000,000 is over the DVD ceiling
    // A menu gets twice the rate passed in, as long as that stays within the ceiling: 3,000,000
    // gives 6,000,000, while 6,000,000 above is held at 8,000,000.
    EXPECT_TRUE(holds(Encoder::menuJob(menu, project, kindFacts(project), 3'000'000, dir / "m.mpg", dir.path(), true).format, {"-b:v", "6000000"}));
}

// The work folder does not exist, so menuJob itself throws while writing the picture, before there
// is a job to run. The message gives the file's name without its folder, followed by the system's
// text for the error.
TEST(MenuJob, aPictureThatCannotBeWrittenFailsTheJob) {
    TempDir dir;
    Project project = Project::newProject("M", DiscFormat::dvd, TVStandard::pal, false);
    DiscMenu menu;
    try {
        Encoder::menuJob(menu, project, kindFacts(project), 6'000'000, dir / "menu.mpg", dir / "no such folder", true);
        ADD_FAILURE() << "no error";
    } catch (const BuildError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Could not write \"menu-" + menu.id.text().substr(0, 8) + ".png\": " + std::generic_category().message(ENOENT) + ".");
    }
}

// The layers from bottom to top are the background video, the moving previews and the drawn
// overlay, and each is an input in the order background, overlay, previews, silence. Elements that
// cannot be shown as video must add no input, or the numbers in the filter labels would no longer
// match.
TEST(MenuJob, movingMenuLaysPreviewsOverTheBackgroundVideo) {
    TempDir dir;
    Project project = Project::newProject("M", DiscFormat::bluray, TVStandard::pal, false);
    MediaItem film = videoItem((dir / "film.mp4").string());
    MediaItem show;
    show.kind = MediaKind::slideshow;
    project.media.push_back(film);
    project.media.push_back(show);
    DiscMenu menu;
    menu.background = MenuBackground::video((dir / "loop.mp4").string(), 1.5, 20);
    menu.elements.push_back(animatedPreview(film.id, {10.5, 20.7, 301, 171}, 4));
    menu.elements.push_back(animatedPreview(show.id, {400, 20, 300, 170}));       // a slideshow: left out
    menu.elements.push_back(animatedPreview(UUID::random(), {800, 20, 300, 170}));  // deleted: left out
    menu.elements.push_back(animatedPreview(film.id, {900, 600, 1.5, 90}));        // under 2 pixels: left out
    menu.loopLength = 12;
    EncodeJob job = Encoder::menuJob(menu, project, kindFacts(project), 10'000'000, dir / "menu.m2ts", dir.path(), false);
    ASSERT_EQ(job.inputs.size(), 4u);  // background, overlay, one preview, silence
    // -stream_loop -1 repeats the file without end, so a background shorter than the menu still
    // fills it; trim=0:12.000 in the filter then ends it at the loop length.
    EXPECT_EQ(job.inputs[0], (std::vector<std::string>{"-stream_loop", "-1", "-ss", "1.500", "-i",
                                                        "file:" + (dir / "loop.mp4").string()}));
    const fs::path overlay = dir / ("menu-" + menu.id.text().substr(0, 8) + ".overlay.png");
    EXPECT_EQ(job.inputs[1].back(), "file:" + overlay.string());
    EXPECT_EQ(job.inputs[2], (std::vector<std::string>{"-stream_loop", "-1", "-ss", "4.000", "-i",
                                                        "file:" + film.path}));
    EXPECT_NE(job.filter.find("[0:v]scale='trunc(iw*sar/2)*2':ih,setsar=1,scale=1920:1080:force_original_aspect_"
                              "ratio=increase,crop=1920:1080,fps=25/1,trim=0:12.000,setpts=PTS-STARTPTS[m0];"),
              std::string::npos);
    // 301 × 171 at scale 1 becomes 300 × 170, placed at whole pixels toward zero.
    EXPECT_NE(job.filter.find("[2:v]scale='trunc(iw*sar/2)*2':ih,setsar=1,scale=300:170:force_original_aspect_"
                              "ratio=increase,crop=300:170,fps=25/1,trim=0:12.000,setpts=PTS-STARTPTS[p2];"
                              "[m0][p2]overlay=10:20[m2];[m2][1:v]overlay=0:0:shortest=0,trim=0:12.000,"
                              "scale=1920:1080"),
              std::string::npos);
    // Silence is the last input, so its number depends on how many previews were kept: 3 with one
    // preview, where the still menu above has 1.
    EXPECT_NE(job.filter.find("[3:a]aresample="), std::string::npos);
    // The overlay leaves the video background and the inside of the moving preview clear, and
    // keeps the preview's outline, which the moving picture goes beneath.
    QImage picture(QString::fromStdString(overlay.string()));
    // The first point is inside the preview, which spans 10.5 to 311.5 across and 20.7 to 191.7
    // down; the second is outside every element and shows plain background.
    EXPECT_EQ(qAlpha(picture.pixel(100, 100)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(1500, 800)), 0);
    EXPECT_GT(qAlpha(picture.pixel(11, 100)), 200) << "the outline's left edge";
}

// ffmpeg refuses "-ss nan": start and preview times that are not numbers start at 0.
TEST(MenuJob, timesThatAreNotNumbersStartAtZero) {
    TempDir dir;
    Project project = Project::newProject("M", DiscFormat::dvd, TVStandard::pal, false);
    MediaItem film = videoItem((dir / "film.mp4").string());
    project.media.push_back(film);
    // The negative time is a number, but it is before the start of the file, so it is treated the
    // same way as the other two.
    for (double t : {std::nan(""), std::numeric_limits<double>::infinity(), -2.0}) {
        DiscMenu menu;
        menu.background = MenuBackground::video((dir / "loop.mp4").string(), t, 20);
        menu.elements.push_back(animatedPreview(film.id, {10, 20, 300, 170}, t));
        menu.loopLength = 3;
        EncodeJob job = Encoder::menuJob(menu, project, kindFacts(project), 6'000'000, dir / "menu.mpg", dir.path(), false);
        // At least background, overlay and preview must be there before inputs[2] is read below.
        // Position 3 in each list is the value after -ss.
        ASSERT_GE(job.inputs.size(), 3u);
        EXPECT_EQ(job.inputs[0][3], "0.000") << t;
        EXPECT_EQ(job.inputs[2][3], "0.000") << t;
    }
}

// Encodes a still menu for real in a folder whose name ffmpeg could take for a numbered picture
// sequence. The background picture has a % in its name as well, so both reading and drawing meet
// such a path. The 12 pictures are 0.48 seconds at 25 a second.
TEST(MenuJob, stillDVDMenuHasTwelveFramesAlsoInAFolderNamedLikeAPattern) {
    if (!haveTool("ffmpeg")) GTEST_SKIP();
    TempDir dir;
    const fs::path folder = dir / "Film %03d";
    fs::create_directories(folder / "Build" / "Work");
    Project project = Project::newProject("Film %03d", DiscFormat::dvd, TVStandard::pal, false);
    DiscMenu menu;
    menu.background = MenuBackground::image(writePicture(folder / "back %d.png", Qt::darkBlue));
    menu.elements.push_back(shape({100, 100, 300, 100}, {1, 0.8, 0, 1}));
    const fs::path work = folder / "Build" / "Work";
    auto ctx = contextFor(project, work);
    const fs::path out = work / "menu.mpg";
    Encoder::run(Encoder::menuJob(menu, project, kindFacts(project), 4'000'000, out, work, true), *ctx, "Main Menu");
    EXPECT_EQ(countedFrames(out), 12);
}

// Encodes a 3-second background under a menu that asks for 45 seconds. The video has to be
// repeated about ten times to reach the 30-second limit, which at 25 pictures a second makes 750;
// one picture more or less is accepted.
TEST(MenuJob, movingMenuWithALongLoopLastsThirtySeconds) {
    if (!haveTool("ffmpeg")) GTEST_SKIP();
    TempDir dir;
    const std::string loop = (dir / "loop.mp4").string();
    ASSERT_EQ(run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=192x144:rate=25:duration=3",
                   "-pix_fmt", "yuv420p", loop})
                  .status,
              0);
    Project project = Project::newProject("M", DiscFormat::vcd, TVStandard::pal, false);
    DiscMenu menu;
    menu.background = MenuBackground::video(loop, 0, 3);
    menu.loopLength = 45;
    menu.elements.push_back(shape({20, 20, 100, 40}));
    auto ctx = contextFor(project, dir / "Work");
    const fs::path out = dir / "menu.mpg";
    Encoder::run(Encoder::menuJob(menu, project, kindFacts(project), 1'000'000, out, dir / "Work", false), *ctx, "Moving");
    EXPECT_NEAR(probedLength(out), 30.0, 0.1);
    EXPECT_NEAR(countedFrames(out), 750, 1);
}

} // namespace
} // namespace tamber
