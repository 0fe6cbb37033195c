/*
 * Checks the plain functions that turn a project and the facts of its media into the notes, texts
 * and limits the inspectors show. There are no widgets and no shared state: small helpers build
 * the values, a test passes them in and compares the result, often word for word. Many results are
 * optional, and an empty one means there is nothing to say or no range to offer. Most tests sit
 * right on a limit, so moving a threshold by the smallest amount makes one fail.
 */
#include "ui/details/MediaDetailsLogic.h"

#include "pipeline/DiscKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamber::ui {
namespace {

using namespace MediaDetailsLogic;

Project project(DiscFormat format, TVStandard standard) {
    Project p;
    p.format = format;
    p.standard = standard;
    return p;
}

// The length is a fixed 60 seconds for tests that only look at the picture; video() replaces it
// with its own.
MediaInfo facts(int width, int height, double fps) {
    MediaInfo info;
    info.width = width;
    info.height = height;
    info.fps = fps;
    info.duration = 60;
    return info;
}

// Always 1920 × 1080; a test that needs another size changes the item afterwards.
MediaItem video(const std::string& name, double fps, double length) {
    MediaItem item;
    item.name = name;
    item.path = "/videos/" + name + ".mov";
    item.info = facts(1920, 1080, fps);
    item.info.duration = length;
    return item;
}

TEST(MediaFacts, FrameRateAndScalingNotes) {
    // 24000 / 1001 is about 23.976, which the note writes with two decimals as 23.98.
    const MediaInfo hd = facts(1920, 1080, 24000.0 / 1001);
    const Project palDVD = project(DiscFormat::dvd, TVStandard::pal);
    EXPECT_EQ(frameRateNote(hd, palDVD), "This is 23.98 fps; the disc is PAL 25.00 fps, so its frame rate is converted.");
    EXPECT_EQ(scalingNote(hd, palDVD), "Scaled down to 720 × 576 for the disc.");
    const Project palBluray = project(DiscFormat::bluray, TVStandard::pal);
    EXPECT_TRUE(frameRateNote(hd, palBluray));
    // The picture already fits a Blu-ray disc, so only its frame rate is worth a note. The two
    // notes are decided independently.
    EXPECT_FALSE(scalingNote(hd, palBluray));

    struct Case {
        double fps;
        TVStandard standard;
        bool note;
    };
    // Rates are compared with some tolerance: 29.97 counts as NTSC, while 30 does not. A NaN rate
    // is unknown and gives no note, although it is unequal to every rate.
    for (const Case& c : {Case{29.97, TVStandard::ntsc, false}, Case{30.0, TVStandard::ntsc, true},
                          Case{25.0, TVStandard::pal, false}, Case{23.976, TVStandard::film, false},
                          Case{std::nan(""), TVStandard::pal, false}})
        EXPECT_EQ(bool(frameRateNote(facts(720, 576, c.fps), project(DiscFormat::dvd, c.standard))), c.note) << c.fps;

    // 1440 is exactly twice the disc's width of 720 and gets no note; one pixel more does.
    EXPECT_FALSE(scalingNote(facts(1440, 1080, 25), palDVD));
    EXPECT_TRUE(scalingNote(facts(1441, 1080, 25), palDVD));
    EXPECT_EQ(scalingNote(facts(1441, 1080, 25), project(DiscFormat::vcd, TVStandard::ntsc)),
              "Scaled down to 352 × 240 for the disc.");
}

TEST(MediaFacts, SizeRateAndDurationTexts) {
    MediaInfo info = facts(720, 576, 25);
    EXPECT_EQ(sizeText(info), "720 × 576");
    info.pixelAspect = 1.0667;
    EXPECT_EQ(sizeText(info), "720 × 576 (PAR 1.067)");
    info.interlaced = true;
    EXPECT_EQ(frameRateText(info), "25.000 fps interlaced");
    info.duration = 3723.5;
    // 3723.5 seconds are 1 hour, 2 minutes and 3.5 seconds. Half a second at 25 fps is 12.5
    // frames, of which the whole 12 are shown.
    EXPECT_EQ(durationText(info), "01:02:03:12");
    // With no usable rate the frames cannot be counted, so that part stays 00 while the time is
    // still shown.
    for (double rate : {0.0, std::nan(""), -25.0, std::numeric_limits<double>::infinity()}) {
        info.fps = rate;
        EXPECT_EQ(durationText(info), "01:02:03:00") << rate;
    }
}

// The verdict chooses the sentence. The reason text is only used in the plain "Re-encoded for the
// disc" form, so the "x" in the last two cases must not turn up.
TEST(QualityNote, TheFiveSentences) {
    MediaItem item = video("Walk", 50, 60);
    item.info.width = 1280;
    item.info.height = 720;
    struct Case {
        Verdict verdict;
        std::optional<HDPicture> picture;
        bool kept;
        const char* sentence;
    };
    const Case cases[] = {
        {{true, true, "", true, false}, {}, true, "Original picture kept: already right for the disc, so it is copied, not re-encoded."},
        {{true, false, "", true, false}, {}, true,
         "Original picture kept: already right for the disc, so it is copied, not re-encoded (only the sound is converted)."},
        {{true, true, "", false, false}, {}, false, "Re-encoded so everything fits on the disc."},
        {{false, false, "its frame rate differs", false, false}, {}, false, "Re-encoded for the disc: its frame rate differs."},
        {{false, false, "x", false, true}, {}, false, "Re-encoded as 720p50: true progressive at its own 50 frames a second."},
        {{false, false, "x", false, true}, HDPicture::i1080, false,
         "Re-encoded as 1080i50: each of its 50 frames a second becomes a field of its own, so its movement stays as smooth as it was."},
    };
    for (const Case& c : cases) {
        // The same item serves all cases, so its chosen picture is set each time, also back to
        // none.
        item.hdPicture = c.picture;
        const Quality note = qualityNote(c.verdict, item, TVStandard::pal);
        EXPECT_EQ(note.sentence, c.sentence);
        EXPECT_EQ(note.kept, c.kept) << c.sentence;
    }
    // The last case left 1080i chosen. Clearing it makes the height decide, and 1080 lines give
    // 1080i, here at the NTSC rate. The first 24 characters end just after "59.94".
    item.hdPicture.reset();
    item.info.height = 1080;
    EXPECT_EQ(qualityNote({false, false, "", false, true}, item, TVStandard::ntsc).sentence.left(24), "Re-encoded as 1080i59.94");
}

TEST(QualityNote, AutomaticHDPicture) {
    // Heights from 1 to 720 give 720p and larger ones 1080i. Height 0, where the size is not
    // known, also gives 1080i.
    for (auto [height, picture] : {std::pair{0, HDPicture::i1080}, {1, HDPicture::p720}, {720, HDPicture::p720},
                                   {721, HDPicture::i1080}, {1080, HDPicture::i1080}})
        EXPECT_EQ(automaticHDPicture(facts(1280, height, 50)), picture) << height;
    EXPECT_EQ(hdPictureName(HDPicture::p720, TVStandard::pal), "720p50");
    EXPECT_EQ(hdPictureName(HDPicture::i1080, TVStandard::ntsc), "1080i59.94");
}

TEST(TitleSet, NoteNamesTheSetOfItsOwnShape) {
    Project p = project(DiscFormat::dvd, TVStandard::pal);
    p.media = {video("A", 25, 60), video("B", 25, 60), video("C", 25, 60)};
    // With one shape for all three there is a single title set, and nothing to explain.
    EXPECT_FALSE(titleSetNote(p, 0));
    p.media[1].shape = AspectRatio::standard;
    // B now has a shape of its own and forms set 2. A and C share set 1, although B stands between
    // them in the list.
    ASSERT_TRUE(titleSetNote(p, 1));
    EXPECT_TRUE(titleSetNote(p, 1)->startsWith("In title set 2 of 2. Titles with their own picture shape"));
    EXPECT_TRUE(titleSetNote(p, 0)->startsWith("In title set 1 of 2."));
    EXPECT_TRUE(titleSetNote(p, 2)->startsWith("In title set 1 of 2."));
}

TEST(NumberFields, ClampTheirNumbers) {
    EXPECT_EQ(clampOffset(900), 600);
    EXPECT_EQ(clampOffset(-1000), -600);
    // A number within the limits comes back as it was, not rounded to a coarser step.
    EXPECT_EQ(clampOffset(1.24), 1.24);
    EXPECT_EQ(clampSlideLength(0.5), 1);
    EXPECT_EQ(clampSlideLength(0.2), 1);
    EXPECT_EQ(clampSlideLength(300), 60);
}

TEST(SubtitleEditor, TimedForTakesTheNearestFactor) {
    struct Case {
        double speed;
        const char* name;
    };
    // The result is an index into speeds(). 1.0005 lies a hair nearer to 1 than to 30 / 29.97,
    // about 1.001, so it stays "This video". Speeds beyond the ends, such as 0 and 2, take the
    // outermost factor.
    for (const Case& c : {Case{1.0005, "This video"}, Case{0.9985, "a 29.97 fps copy (this is 30)"},
                          Case{0.97, "a 23.976 fps copy (this is 25)"}, Case{2, "a 25 fps copy (this is 23.976)"},
                          Case{1, "This video"}, Case{0, "a 23.976 fps copy (this is 25)"},
                          Case{1.001001001001001, "a 30 fps copy (this is 29.97)"}})
        EXPECT_STREQ(speeds()[size_t(nearestSpeed(c.speed))].name, c.name) << c.speed;
    EXPECT_EQ(percentText(1.0), "100%");
    // 12.5 percent is rounded up to 13.
    EXPECT_EQ(percentText(0.125), "13%");
    EXPECT_EQ(percentText(0.3), "30%");
}

TEST(Slideshow, RetimeStoresTheRunningTime) {
    Project p;
    MediaItem show;
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    show.slideshow->slides = {Slide{}, Slide{}, Slide{}};
    // A deliberately wrong length, so that the check fails if retime leaves it alone.
    show.info.duration = 999;
    p.media = {show, video("V", 25, 60)};
    retime(p, 0);
    EXPECT_EQ(p.media[0].info.duration, p.media[0].slideshow->duration());
    EXPECT_GT(p.media[0].info.duration, 0);
    retime(p, 1);
    // An item without slides has no running time of its own to add up, so its length becomes 0.
    EXPECT_EQ(p.media[1].info.duration, 0);
    const Project before = p;
    // Indexes past the end or below zero are ignored, and the whole project must stay equal to the
    // copy.
    retime(p, 5);
    retime(p, -1);
    EXPECT_EQ(p, before);
}

TEST(Slideshow, SliderRangesAndZoomText) {
    // A transition may take half of the slide's length but at most 4 seconds: 5 gives 2.5, while
    // 10 would give 5 and is held to 4.
    EXPECT_DOUBLE_EQ(transitionTop(5), 2.5);
    EXPECT_DOUBLE_EQ(transitionTop(10), 4);
    EXPECT_DOUBLE_EQ(transitionTop(30), 4);
    // The percentage is cut off, not rounded. 1.2 - 1 is slightly below 0.2 in a double, so it
    // reads 19%, while 1.25 is exact.
    EXPECT_EQ(zoomText(1.2), "19%");
    EXPECT_EQ(zoomText(1.25), "25%");
    EXPECT_EQ(zoomText(1.05), "5%");
}

TEST(ProjectRules, FilmShareMustExceedHalf) {
    Project p = project(DiscFormat::bluray, TVStandard::pal);
    // Without media there is no running time to divide by, so the share is 0 and not NaN.
    EXPECT_EQ(filmShare(p), 0);
    EXPECT_FALSE(filmHint(p));
    p.media = {video("Film", 23.976, 60), video("Home", 25, 60)};
    // Shares go by running time: 60 of 120 seconds is exactly half, which is not yet enough for
    // the hint.
    EXPECT_DOUBLE_EQ(filmShare(p), 0.5);
    EXPECT_FALSE(filmHint(p));
    MediaItem show;
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    show.slideshow->slides = {Slide{}};
    show.info.duration = 500;
    p.media.push_back(show);
    // The slideshow is left out of the sum. Counted in, its 500 seconds would bring the share down
    // to 60 / 620.
    EXPECT_DOUBLE_EQ(filmShare(p), 0.5);
    p.media[1].info.duration = 59;
    // 60 of 119 seconds is about 0.504, just over half.
    EXPECT_GT(filmShare(p), 0.5);
    EXPECT_TRUE(filmHint(p));
    p.format = DiscFormat::uhdBluray;
    EXPECT_TRUE(filmHint(p));
    p.standard = TVStandard::film;
    // A project already set to film has nothing to be advised, and a DVD gets no hint whatever its
    // share.
    EXPECT_FALSE(filmHint(p));
    p.format = DiscFormat::dvd;
    p.standard = TVStandard::pal;
    EXPECT_FALSE(filmHint(p));
}

TEST(ProjectRules, BitRateSliderAndRanges) {
    // Rates go in steps of 100'000. This one is just under the half step at 5'650'000, so it takes
    // 5'600'000.
    EXPECT_EQ(sliderRate(5'649'999.9), 5'600'000);
    EXPECT_EQ(sliderRate(5'600'000), 5'600'000);
    // Turning NaN into an integer is undefined in C++, so it has to be caught before the
    // conversion.
    EXPECT_EQ(sliderRate(std::nan("")), 0);
    Project p = project(DiscFormat::uhdBluray, TVStandard::pal);
    for (auto [size, top] : {std::pair{DiscSize::bd50, 72'000'000LL}, {DiscSize::bd66, 98'000'000LL},
                             {DiscSize::bd100, 118'000'000LL}}) {
        p.discSize = size;
        // On a UHD disc the top rate depends on the disc size as well, so the size is set before
        // each look.
        EXPECT_EQ(rateRange(p)->second, top);
    }
    // Video CD has no range to offer; callers must test the result before reading its ends.
    EXPECT_FALSE(rateRange(project(DiscFormat::vcd, TVStandard::pal)));
    EXPECT_EQ(rateRange(project(DiscFormat::dvd, TVStandard::pal))->first, 1'000'000);
}

// The slider offers what the disc kind's own entry allows, so the two can never disagree.
TEST(ProjectRules, RateRangesAreTheDiscKindsOwn) {
    struct Case {
        DiscFormat format;
        std::int64_t low, high;
    } cases[] = {{DiscFormat::dvd, 1'000'000, 8'000'000},
                 {DiscFormat::hdDVD, 2'000'000, 15'000'000},
                 {DiscFormat::bluray, 4'000'000, 38'000'000}};
    for (const Case& c : cases) {
        const Project p = project(c.format, TVStandard::pal);
        const DiscKindFacts facts = kindFacts(p);
        ASSERT_TRUE(rateRange(p)) << c.format.rawValue();
        EXPECT_EQ(rateRange(p)->first, facts.floorWithRate);
        EXPECT_EQ(rateRange(p)->second, facts.videoCeiling);
        // The two checks above would still pass if the disc kind's own entry changed, so the
        // numbers are also pinned here.
        EXPECT_EQ(*rateRange(p), std::pair(c.low, c.high));
    }
}

TEST(ProjectRules, RowTexts) {
    EXPECT_EQ(connectionsText(0), "Every link goes somewhere");
    EXPECT_EQ(connectionsText(1), "1 link to look at");
    EXPECT_EQ(connectionsText(2), "2 links to look at");
    Project p;
    EXPECT_EQ(mediaText(p), "0 items, 0:00");
    EXPECT_EQ(menusText(p), "0");
    p.playlists = {Playlist{}};
    p.menus = {DiscMenu{}, DiscMenu{}};
    // The playlist part appears only when there is one, and takes its plural separately from the
    // count of menus.
    EXPECT_EQ(menusText(p), "2 · 1 playlist");
    p.playlists.push_back(Playlist{});
    EXPECT_EQ(menusText(p), "2 · 2 playlists");
    QStringList names;
    for (const auto& [size, name] : discSizes(DiscFormat::uhdBluray)) names << name;
    EXPECT_EQ(names, QStringList({"BD-50", "BD-66", "BD-100"}));
}

TEST(PlaylistRules, PlayedFrom) {
    Project p;
    Playlist list;
    list.name = "Walks";
    const PlayTarget plays = PlayTarget::playlist(list.id);
    Playlist other;
    other.name = "Rest";
    other.endAction = plays;
    p.playlists = {list, other};
    DiscMenu main;
    main.name = "Main Menu";
    MenuButton a, b;
    a.target = plays;
    b.target = plays;
    // Both buttons play the list, yet the menu is named once for them. Its time-out is a separate
    // way in and gets an entry of its own.
    main.buttons = {a, b};
    main.timeout = 10;
    main.timeoutTarget = plays;
    DiscMenu extras;
    extras.name = "Extras";
    extras.timeout = 0;
    extras.timeoutTarget = plays; // no time-out: not counted
    p.menus = {main, extras};
    MediaItem walk = video("Walk", 25, 60);
    walk.endAction = plays;
    p.media = {walk};
    p.firstPlay = plays;
    // The order is fixed: First Play, menus, media, then other playlists, whatever order the
    // project was filled in.
    EXPECT_EQ(playedFrom(list.id, p).join(", "), "First Play, Main Menu, Main Menu (time-out), after Walk, after Rest");
    // Rest leads to Walks, but nothing leads to Rest. Only links that arrive at a playlist count.
    EXPECT_TRUE(playedFrom(other.id, p).isEmpty());
}

TEST(HDNotes, SayWhatBlurayPlayersTake) {
    EXPECT_TRUE(hdPictureNote(HDPicture::p720, TVStandard::pal).contains("which Blu-ray players accept and scale to the TV"));
    Project project = Project::newProject("Notes", DiscFormat::bluray, TVStandard::pal, false);
    const auto note = pictureNote(project);
    // The note is optional, so it is tested before its text is read; the check then looks for one
    // phrase and leaves the rest of the wording free.
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->contains("(PsF), the form Blu-ray players take at this rate; ")) << note->toStdString();
}

} // namespace
} // namespace tamber::ui
