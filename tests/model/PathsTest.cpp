/*
 * Checks what a project does with its file paths and with its menu sizes. One walk visits the
 * paths of media, menus and Photoshop files and replaces each with what the callback returns.
 * Relinking finds the folder the missing files used to share and looks for them under a new one.
 * Rescaling fits menus into another picture size without distorting them.
 */
#include "model/Project.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::test;

namespace {

// Builds a project with a path in each place the walk has to reach, next to neighbours without
// one: a text element, a plain layer and a sound track with no path. A new kind of path belongs
// here and in the expected list of the test below.
Project everyPathKind() {
    Project p;
    MediaItem video;
    video.path = "/v.mov";
    // "own" has no path at all and is not visited, unlike the subtitle track, whose path is
    // present but empty.
    SoundTrack own, file;
    file.path = "/sound.wav";
    video.soundTracks = {own, file};
    SubtitleTrack subs; // empty path: still visited
    video.subtitles = {subs};
    MediaItem show;
    show.kind = MediaKind::slideshow;
    Slideshow s;
    s.slides = {Slide{UUID::random(), "/s1.png", {}, {}}};
    s.music = "/music.mp3";
    show.slideshow = s;
    p.media = {video, show};
    DiscMenu picture, moving;
    picture.background = MenuBackground::image("/bg.png");
    picture.music = "/menu.mp3";
    MenuElement image, text;
    image.kind = ElementKind::image("/logo.png");
    text.kind = ElementKind::text(TextStyle());
    picture.elements = {text, image};
    moving.background = MenuBackground::video("/loop.mov", 2, 9);
    p.menus = {picture, moving};
    PhotoshopFile psd;
    psd.path = "/d.psd";
    psd.preview = "/d.png";
    PhotoshopLayer layer;
    layer.kind = ElementKind::image("/layer.png");
    psd.layers = {layer, PhotoshopLayer()};
    p.photoshop = CowList<PhotoshopFile>{psd};
    return p;
}

} // namespace

TEST(Paths, MapPathsVisitsEveryPathInOrder) {
    Project p = everyPathKind();
    std::vector<std::string> seen;
    p.mapPaths([&](const std::string& path) {
        seen.push_back(path);
        return "/x" + path;
    });
    // The order is part of the check: each title with its sound, subtitles and slides, then each
    // menu with background, music and elements, then the Photoshop files with their layers.
    EXPECT_EQ(seen, (std::vector<std::string>{"/v.mov", "/sound.wav", "", "/s1.png", "/music.mp3", "/bg.png",
                                              "/menu.mp3", "/logo.png", "/loop.mov", "/d.psd", "/d.png", "/layer.png"}));
    EXPECT_EQ(p.menus[1].background.asVideo()->path, "/x/loop.mov");
    EXPECT_EQ(p.menus[1].background.asVideo()->start, 2);
    EXPECT_EQ(*p.menus[0].elements[1].kind.imagePath(), "/x/logo.png");

    // The map form changes exact matches only. Its key carries the "/x" that the first walk put in
    // front.
    p.mapPaths(std::unordered_map<std::string, std::string>{{"/x/v.mov", "/moved.mov"}});
    EXPECT_EQ(p.media[0].path, "/moved.mov");
    EXPECT_EQ(*p.media[0].soundTracks[1].path, "/x/sound.wav");
}

TEST(Paths, RelinkAMovedProjectFolder) {
    TempDir dir;
    auto oldRoot = (dir / "Old").string();
    auto newRoot = dir / "New";
    std::filesystem::create_directories(newRoot / "Assets/Media");
    std::filesystem::create_directories(newRoot / "Extras");
    writeFile(newRoot / "Assets/Media/clip.mov", "x");
    writeFile(newRoot / "Extras/intro.mov", "x");
    writeFile(dir / "elsewhere.mov", "x");

    Project p;
    MediaItem clip, intro, lost, elsewhere;
    clip.path = oldRoot + "/Assets/Media/clip.mov";
    intro.path = oldRoot + "/Extras/intro.mov";
    lost.path = oldRoot + "/Assets/Media/lost.mov";
    elsewhere.path = (dir / "elsewhere.mov").string();
    SoundTrack sameFile;
    sameFile.path = clip.path;
    clip.soundTracks = {sameFile};
    p.media = {clip, intro, lost, elsewhere};

    // Three paths, not three files: the clip, its sound track with the same path, and the intro,
    // which lies outside Assets but under the same old root. The slash at the end must not matter.
    EXPECT_EQ(p.relink(newRoot.string() + "/"), 3);
    EXPECT_EQ(p.media[0].path, (newRoot / "Assets/Media/clip.mov").string());
    EXPECT_EQ(*p.media[0].soundTracks[0].path, (newRoot / "Assets/Media/clip.mov").string());
    EXPECT_EQ(p.media[1].path, (newRoot / "Extras/intro.mov").string());
    EXPECT_EQ(p.media[2].path, oldRoot + "/Assets/Media/lost.mov"); // found nowhere: unchanged
    EXPECT_EQ(p.media[3].path, (dir / "elsewhere.mov").string());

    EXPECT_EQ(p.relink(newRoot), 0); // the remaining missing path's root is not the new one, but nothing exists there
}

TEST(Paths, RelinkPicksTheMostCommonRootFromTheLastAssets) {
    TempDir dir;
    auto target = dir / "Now";
    std::filesystem::create_directories(target / "Assets");
    for (const char* name : {"a", "b", "c", "d"}) writeFile(target / "Assets" / name, "x");
    // Split at the first "/Assets/", the old root would be A and the search would go to
    // Now/Assets/Inner/Assets/a, which does not exist.
    std::string rootA = (dir / "A/Assets/Inner").string(); // two "/Assets/": the last one counts
    std::string rootB = (dir / "B").string();
    Project p;
    MediaItem a, b, c, d;
    a.path = rootA + "/Assets/a";
    b.path = rootA + "/Assets/b";
    c.path = rootA + "/Assets/c";
    d.path = rootB + "/Assets/d";
    p.media = {a, b, c, d};
    // Three paths speak for root A and one for B. Only paths under the winning root move, so d
    // stays although a file of that name waits in the new folder.
    EXPECT_EQ(p.relink(target), 3);
    EXPECT_EQ(p.media[3].path, rootB + "/Assets/d");

    Project none;
    // No paths means no root to guess, which counts as nothing relinked.
    EXPECT_EQ(none.relink(target), 0);
}

TEST(Paths, RelinkWithTheFolderThePathsPointInto) {
    TempDir dir;
    Project p;
    MediaItem gone;
    gone.path = (dir / "Assets/Media/gone.mov").string();
    p.media = {gone};
    // The old root and the given folder are the same here, so there is nowhere new to look and the
    // path stays.
    EXPECT_EQ(p.relink(dir.path()), 0);
}

TEST(Paths, RescaleMenus) {
    Project p;
    DiscMenu menu;
    MenuElement e;
    e.frame = {100, 50, 200, 100};
    TextStyle style;
    style.size = 32;
    e.kind = ElementKind::text(style);
    e.caption = style;
    e.effects = LayerEffects();
    e.effects->stroke = LayerEffects::Stroke();
    e.effects->stroke->size = 2;
    MenuElement flipped;
    flipped.frame = {300, 200, -100, -50};
    flipped.kind = ElementKind::shape({0, 0, 0, 1}, 12);
    menu.elements = {e, flipped};
    p.menus = {menu};
    PhotoshopFile psd;
    PhotoshopLayer layer;
    layer.frame = {0, 0, 720, 480};
    psd.layers = {layer};
    psd.width = 720;
    p.photoshop = CowList<PhotoshopFile>{psd};

    p.rescaleMenus({720, 480}, {1920, 1080});
    const MenuElement& r = p.menus[0].elements[0];
    // The scale is the smaller of 1920 / 720 and 1080 / 480, that is 2.25. The picture becomes
    // 1620 wide, which leaves 150 on each side: x is 100 * 2.25 + 150 = 375, and y is 50 * 2.25 =
    // 112.5.
    EXPECT_EQ(r.frame, (Rect{375, 112.5, 450, 225}));
    EXPECT_EQ(r.kind.textStyle()->size, 72);
    EXPECT_EQ(r.caption->size, 72);
    EXPECT_EQ(r.captionGap, 18);
    EXPECT_EQ(r.effects->stroke->size, 4.5);
    // A frame with negative sides comes out upright: it spans 200 to 300 and 150 to 200, so x is
    // 200 * 2.25 + 150 = 600 and y is 150 * 2.25 = 337.5.
    EXPECT_EQ(p.menus[0].elements[1].frame, (Rect{600, 337.5, 225, 112.5}));
    // The corner is not scaled with the frame.
    EXPECT_EQ(p.menus[0].elements[1].kind.asShape()->corner, 12);
    EXPECT_EQ((*p.photoshop)[0].layers[0].frame, (Rect{150, 0, 1620, 1080}));
    // The width describes the Photoshop file itself, so it stays while its layers move.
    EXPECT_EQ((*p.photoshop)[0].width, 720);

    Project same = p;
    same.rescaleMenus({1920, 1080}, {1920, 1080});
    EXPECT_EQ(same, p);
    // A size with a zero side gives no usable scale, so the call must leave the project alone.
    same.rescaleMenus({0, 1080}, {720, 480});
    EXPECT_EQ(same, p);
}

TEST(Paths, TheSampleProjectRelinksToItsGeneratedMedia) {
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    RunResult made = run({"bash", (sourceDir() / "samples/make-media.sh").string(), dir.path().string()});
    ASSERT_EQ(made.status, 0) << made.err;
    Project p = Project::load(readFile(sourceDir() / "samples/Sample/Sample.tamber"));
    // Counts the paths that changed; the walk below then uses mapPaths() as a plain visitor,
    // handing each path back unchanged, to see that none is left missing.
    EXPECT_EQ(p.relink(dir.path()), 9);
    p.mapPaths([](const std::string& path) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return path;
    });
}
