/*
 * Checks the list of problems shown before a build: the wording, the order, and whether an item is
 * an error or a note. Each test fills a Fixture with a project that breaks one rule or a few, asks
 * BuildProblems for the list and looks for whole sentences in it. Limits are tried on both sides
 * where they matter, so a change to a limit or to a sentence has to be made here too. Positions
 * such as items[0] depend on the order in which the rules run.
 */
#include "pipeline/BuildProblems.h"

#include "model/Utf8.h"
#include "platform/GlyphCoverage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sys/stat.h>

using namespace tamber;

namespace {

// A project whose media files exist (in a temp folder), with helpers for the records the rules
// look at.
struct Fixture {
    test::TempDir dir;
    Project p;

    // Takes the first disc size the format offers, so the size always belongs to the format. A
    // test that changes the format later has to change the size as well.
    Fixture(DiscFormat format = DiscFormat::dvd, AspectRatio aspect = AspectRatio::standard) {
        p.name = "Trip";
        p.format = format;
        p.aspect = aspect;
        p.discSize = format.sizes().front();
    }

    // One byte is enough, since the tests need the file to exist, not to be playable. The length
    // and frame rate come from the record.
    std::string file(const std::string& name) {
        test::writeFile(dir / name, "x");
        return (dir / name).string();
    }

    // Returns a reference into p.media, and adding another video may move the vector and leave it
    // dangling. Tests that add more videos copy the identifier first.
    MediaItem& video(const std::string& name, double seconds = 60, double fps = 25) {
        MediaItem item;
        item.name = name;
        item.path = file(name + ".mov");
        item.info.duration = seconds;
        item.info.fps = fps;
        p.media.push_back(item);
        return p.media.back();
    }

    // The count includes the video's start, which is a chapter without a marker. A count of 3
    // therefore adds two markers, at 1 and 2 seconds; a count of 1 adds none.
    MediaItem& withChapters(MediaItem& item, int count) {
        for (int i = 1; i < count; ++i) item.chapters.push_back({UUID::random(), double(i), ""});
        return item;
    }

    // The new menu has no buttons and no timeout, which is a problem in itself until the test adds
    // one of them. The reference lasts only until the next menu is added.
    DiscMenu& menu(const std::string& name) {
        DiscMenu m;
        m.name = name;
        p.menus.push_back(m);
        return p.menus.back();
    }

    // A button over a shape element at the rectangle, playing the target.
    MenuButton& button(DiscMenu& m, const std::string& name, PlayTarget target, Rect frame = {200, 200, 100, 40}) {
        // The button gets its place from this element, which it refers to by identifier. The shape
        // has to be added to the same menu, or the button would have nothing in it.
        MenuElement e;
        e.name = name;
        e.kind = ElementKind::shape({1, 1, 1, 1}, 0);
        e.frame = frame;
        m.elements.push_back(e);
        MenuButton b;
        b.name = name;
        b.elementIDs = {e.id};
        b.target = target;
        m.buttons.push_back(b);
        return m.buttons.back();
    }

    std::vector<CheckItem> problems() const { return BuildProblems::problems(p); }
};

std::vector<std::string> texts(const std::vector<CheckItem>& items) {
    std::vector<std::string> all;
    for (const auto& item : items) all.push_back(item.text);
    return all;
}

bool has(const std::vector<CheckItem>& items, const std::string& text) {
    for (const auto& item : items)
        if (item.text == text) return true;
    return false;
}

// The result points into the given list, so the caller must keep that list in a variable for as
// long as it uses the item. Null means that no item has exactly this text.
const CheckItem* find(const std::vector<CheckItem>& items, const std::string& text) {
    for (const auto& item : items)
        if (item.text == text) return &item;
    return nullptr;
}

} // namespace

// The button matters here: without a menu that plays the video there would be a note. A project
// without faults still gives one item, so the list has something to show; it is no error and
// offers no fix.
TEST(BuildProblems, NothingFound) {
    Fixture f;
    MediaItem& v = f.video("Holiday");
    f.button(f.menu("Main"), "Play", PlayTarget::media(v.id));
    auto items = f.problems();
    ASSERT_EQ(items.size(), 1u) << testing::PrintToString(texts(items));
    EXPECT_FALSE(items[0].error);
    EXPECT_EQ(items[0].text, "No problems found.");
    EXPECT_FALSE(items[0].fix);
}

// A project without Media gets this one error and nothing else. The note about missing menus,
// which would also be true, is held back.
TEST(BuildProblems, NoMedia) {
    Fixture f;
    auto items = f.problems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].error);
    EXPECT_EQ(items[0].text, "There is no Media. Import at least one video or slideshow.");
}

// Up to five names are listed, and from the sixth on the rest are counted: seven videos give five
// names "and 2 more". One video takes "it", several take "them". Leaving some Media out is only a
// note, but a disc on which nothing plays is an error, and it comes right after the note.
TEST(BuildProblems, LeftOutMedia) {
    auto leftOut = [](int count) {
        Fixture f;
        f.menu("Main"); // a menu that plays nothing leaves every item out
        for (int i = 1; i <= count; ++i) f.video("V" + std::to_string(i));
        return f.problems();
    };
    auto one = leftOut(1);
    EXPECT_EQ(one[0].text, "Not on the disc, as no menu, playlist or End Action plays it: \"V1\".");
    EXPECT_FALSE(one[0].error);
    EXPECT_EQ(one[1].text, "Nothing plays any of the Media: make a button for a video, or set First Play to one.");
    EXPECT_TRUE(one[1].error);
    EXPECT_EQ(leftOut(5)[0].text,
              "Not on the disc, as no menu, playlist or End Action plays them: \"V1\", \"V2\", \"V3\", \"V4\", \"V5\".");
    EXPECT_EQ(leftOut(6)[0].text, "Not on the disc, as no menu, playlist or End Action plays them: \"V1\", \"V2\", "
                                  "\"V3\", \"V4\", \"V5\" and 1 more.");
    EXPECT_EQ(leftOut(7)[0].text, "Not on the disc, as no menu, playlist or End Action plays them: \"V1\", \"V2\", "
                                  "\"V3\", \"V4\", \"V5\" and 2 more.");
}

TEST(BuildProblems, MissingFilesOfAVideo) {
    Fixture f;
    // The length of 0 is a second fault, kept out of the list while the file is missing. It is
    // reported further down, once the path leads to a file.
    MediaItem& v = f.video("Holiday", 0);
    v.path = (f.dir / "gone.mov").string();
    SoundTrack track;
    track.path = (f.dir / "music" / "commentary.m4a").string();
    v.soundTracks.push_back(track);
    v.soundTracks.push_back(SoundTrack()); // a stream of the file itself: nothing to look for
    SubtitleTrack subtitles;
    subtitles.path = (f.dir / "en.srt").string();
    v.subtitles.push_back(subtitles);
    const UUID id = v.id;

    auto items = f.problems();
    // The order is the video file, its sound tracks, its subtitles, then the notes on the whole
    // project. The video is given with its full path, the other two by file name alone.
    std::vector<std::string> expected{
        "\"Holiday\": the file is missing (" + (f.dir / "gone.mov").string() + ").",
        "\"Holiday\": sound track commentary.m4a is missing.",
        "\"Holiday\": subtitle file en.srt is missing.",
        "There are no menus: the disc will play every item in order.",
    };
    EXPECT_EQ(texts(items), expected);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(items[size_t(i)].error);
        // The fix leads to the video that owns the file, for its sound and subtitle files too.
        EXPECT_EQ(items[size_t(i)].fix, CheckItem::Fix::media(id));
    }
    EXPECT_FALSE(items[3].fix);

    f.p.media[0].path = f.file("here.mov");
    EXPECT_EQ(f.problems()[0].text, "\"Holiday\": its length could not be read, so it cannot be put on a disc. Import "
                                    "the file again, or convert it first.");
}

// Stored lengths that are no length, or longer than any disc holds, are refused; so are files
// that are not plain files (a pipe would keep ffprobe waiting for ever).
TEST(BuildProblems, HostileLengthsAndFilesThatAreNotFiles) {
    const std::string unread = "\"Holiday\": its length could not be read, so it cannot be put on a disc. Import the "
                               "file again, or convert it first.";
    const std::string tooLong = "\"Holiday\": its stored length is longer than any disc can hold. Import the file again.";
    // Infinity and NaN count as unreadable, while finite lengths past the limit get a sentence of
    // their own. NaN needs a test of its own in the rules, because every ordered comparison with
    // it is false. The limit is 100 hours, so the last case is a single second over.
    const struct {
        double seconds;
        std::string text;
    } cases[] = {
        {std::numeric_limits<double>::infinity(), unread},
        {-std::numeric_limits<double>::infinity(), unread},
        {std::numeric_limits<double>::quiet_NaN(), unread},
        {1e308, tooLong},
        {1e14, tooLong},
        {100 * 3600 + 1, tooLong},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.video("Holiday", c.seconds);
        const auto items = f.problems();
        ASSERT_FALSE(items.empty()) << c.seconds;
        EXPECT_EQ(items[0].text, c.text) << c.seconds;
        EXPECT_TRUE(items[0].error) << c.seconds;
    }
    Fixture fine;
    fine.video("Holiday", 100 * 3600);
    // Exactly 100 hours passes the length rule. Only the first item is looked at, because a DVD
    // this full still gets an error for its size at the end of the list.
    EXPECT_FALSE(fine.problems()[0].error);

    Fixture f;
    MediaItem& v = f.video("Holiday");
    // The pipe and the device below both exist, so a check for existence alone would let them
    // through. The rule has to ask what kind of file it is.
    ASSERT_EQ(::mkfifo((f.dir / "pipe.srt").c_str(), 0600), 0);
    SubtitleTrack subtitles;
    subtitles.path = (f.dir / "pipe.srt").string();
    v.subtitles.push_back(subtitles);
    v.path = "/dev/zero";
    const auto items = f.problems();
    EXPECT_TRUE(has(items, "\"Holiday\": zero is not a file Tamber can read.")) << ::testing::PrintToString(texts(items));
    EXPECT_TRUE(has(items, "\"Holiday\": pipe.srt is not a file Tamber can read."))
        << ::testing::PrintToString(texts(items));

    Fixture shows;
    MediaItem show;
    show.name = "Album";
    show.kind = MediaKind::slideshow;
    Slideshow record;
    record.slides = {Slide{UUID::random(), shows.file("a.jpg"), 1e308, std::nullopt}};
    show.slideshow = record;
    shows.p.media.push_back(show);
    // The slide's own file is fine; it is the sum of the slide times that is refused, with a
    // sentence that speaks of slides and not of a stored length.
    EXPECT_TRUE(has(shows.problems(), "\"Album\": its slides last longer than any disc can hold. Shorten them."));
}

TEST(BuildProblems, Slideshows) {
    Fixture f;
    MediaItem show;
    show.name = "Album";
    show.kind = MediaKind::slideshow;
    f.p.media.push_back(show);
    // The item is marked as a slideshow but has no slideshow record at all, which must read the
    // same as one without slides.
    EXPECT_EQ(f.problems()[0].text, "\"Album\" has no slides.");

    Slideshow record;
    record.music = (f.dir / "song.mp3").string();
    record.slides = {Slide{UUID::random(), f.file("a.jpg"), std::nullopt, std::nullopt},
                     Slide{UUID::random(), (f.dir / "b.jpg").string(), std::nullopt, std::nullopt}};
    f.p.media[0].slideshow = record;
    auto items = f.problems();
    EXPECT_EQ(items[0].text, "\"Album\": its music song.mp3 is missing, so the slideshow is silent.");
    // Missing music leaves a silent slideshow that can still be built, so it is a note. A missing
    // picture below is an error.
    EXPECT_FALSE(items[0].error);
    EXPECT_EQ(items[1].text, "\"Album\": picture b.jpg is missing.");
    EXPECT_TRUE(items[1].error);
    EXPECT_EQ(items[1].fix, CheckItem::Fix::media(f.p.media[0].id));
}

// The numbers count the start of the video as a chapter. A DVD title passes with 98 and is refused
// with 99; on a Blu-ray the step lies between 998 and 999.
TEST(BuildProblems, ChapterLimits) {
    struct Case {
        DiscFormat format;
        int times;
        bool error;
    } cases[] = {{DiscFormat::dvd, 98, false}, {DiscFormat::dvd, 99, true},
                 {DiscFormat::bluray, 998, false}, {DiscFormat::bluray, 999, true}};
    for (const Case& c : cases) {
        Fixture f(c.format);
        f.withChapters(f.video("Long", 2000), c.times);
        // Makes sure the helper really gave that many chapters, since one marker more or less
        // would move the case across the limit.
        ASSERT_EQ(f.p.media[0].chapterTimes().size(), size_t(c.times));
        EXPECT_EQ(has(f.problems(), "\"Long\" has more chapters than the disc allows."), c.error) << c.times;
    }
}

// Small differences in frame rate are let through: 25.04 counts as PAL, 25.10 does not. A rate of
// 0 means that none is known, and no conversion is announced for it.
TEST(BuildProblems, FrameRates) {
    auto warning = [](DiscFormat format, TVStandard standard, double fps, int height = 576,
                      std::optional<HDPicture> picture = std::nullopt) {
        Fixture f(format);
        f.p.standard = standard;
        MediaItem& v = f.video("Clip", 60, fps);
        v.info.height = height;
        v.hdPicture = picture;
        // Returns the first conversion note, or an empty text when there is none, so other
        // problems of the project do not disturb the comparison.
        for (const auto& item : f.problems())
            if (item.text.find(" fps and will be converted") != std::string::npos) return item.text;
        return std::string();
    };
    EXPECT_EQ(warning(DiscFormat::dvd, TVStandard::pal, 25.04), "");
    EXPECT_EQ(warning(DiscFormat::dvd, TVStandard::pal, 25.1), "\"Clip\" is 25.10 fps and will be converted to PAL 25.00 fps.");
    EXPECT_EQ(warning(DiscFormat::dvd, TVStandard::ntsc, 25), "\"Clip\" is 25.00 fps and will be converted to NTSC 29.97 fps.");
    EXPECT_EQ(warning(DiscFormat::bluray, TVStandard::film, 25), "\"Clip\" is 25.00 fps and will be converted to Film 23.98 fps.");
    EXPECT_EQ(warning(DiscFormat::dvd, TVStandard::pal, 0), "");
    // Double-rate video on an HD disc stays as fields of 1080 lines, unless it becomes 720p.
    EXPECT_EQ(warning(DiscFormat::bluray, TVStandard::pal, 50, 1080), "");
    // A height of 0 is treated like 1080 lines here: only a picture known to be 720 lines, or set
    // to 720p, brings the note. A chosen picture size outweighs the height of the source, as the
    // last Blu-ray cases show in both directions.
    EXPECT_EQ(warning(DiscFormat::bluray, TVStandard::pal, 50, 0), "");
    EXPECT_EQ(warning(DiscFormat::bluray, TVStandard::pal, 50, 720),
              "\"Clip\" is 50.00 fps and will be converted to PAL 25.00 fps.");
    EXPECT_NE(warning(DiscFormat::bluray, TVStandard::pal, 50, 1080, HDPicture::p720), "");
    EXPECT_EQ(warning(DiscFormat::bluray, TVStandard::pal, 50, 720, HDPicture::i1080), "");
    // Fields of 1080 lines are no way out on a DVD, so 50 fps is converted there whatever the
    // height.
    EXPECT_NE(warning(DiscFormat::dvd, TVStandard::pal, 50, 1080), "");
}

// The HDR note for the first video comes after the frame rate note of the second. It is thus made
// in a later pass over the Media, not together with the item's other rules.
TEST(BuildProblems, HDRAfterEveryItemsOwnRules) {
    Fixture f(DiscFormat::bluray);
    f.video("First", 60, 30).info.hdr = true;
    f.video("Second", 60, 30);
    auto items = f.problems();
    std::vector<std::string> expected{
        "\"First\" is 30.00 fps and will be converted to PAL 25.00 fps.",
        "\"Second\" is 30.00 fps and will be converted to PAL 25.00 fps.",
        "\"First\" is HDR video; it is converted to standard range for the disc, so it may look a little different.",
        "There are no menus: the disc will play every item in order.",
    };
    EXPECT_EQ(texts(items), expected);
    EXPECT_EQ(items[2].fix, CheckItem::Fix::media(f.p.media[0].id));

    // An Ultra HD disc needs no conversion to standard range, so the note must go. The disc size
    // is changed along with the format to one that belongs to it.
    f.p.format = DiscFormat::uhdBluray;
    f.p.discSize = DiscSize::bd66;
    EXPECT_FALSE(has(f.problems(), expected[2]));
}

// Two limits apply to the number of videos, 98 tracks and 32 videos, and only one is reported at a
// time. With 99 videos the first sentence appears alone; with 33 the second does.
TEST(BuildProblems, VideoCDLimits) {
    auto vcd = [](int videos, int menus, int chapters) {
        Fixture f(DiscFormat::vcd);
        for (int i = 0; i < videos; ++i) f.withChapters(f.video("V" + std::to_string(i), 600), chapters);
        for (int i = 0; i < menus; ++i) {
            DiscMenu& m = f.menu("M" + std::to_string(i));
            f.button(m, "All", PlayTarget::playAll(), {100, 100, 50, 20});
        }
        return f.problems();
    };
    auto many = vcd(99, 0, 1);
    EXPECT_TRUE(has(many, "A Video CD can hold 98 video tracks; this Project has 99."));
    EXPECT_FALSE(has(many, "A Video CD made by Tamber can hold 32 videos; this Project has 99. Join some, or make two discs."));
    auto some = vcd(33, 0, 1);
    EXPECT_TRUE(has(some, "A Video CD made by Tamber can hold 32 videos; this Project has 33. Join some, or make two discs."));
    EXPECT_FALSE(has(some, "A Video CD can hold 98 video tracks; this Project has 33."));
    // Chapters are added up over the whole disc, with each video's start included: 2 × 251 = 502
    // is refused and 2 × 250 = 500 is accepted.
    EXPECT_TRUE(has(vcd(2, 0, 251),
                    "A Video CD can hold 500 chapters in all (counting each video's start); this Project has 502."));
    EXPECT_FALSE(has(vcd(2, 0, 250), "A Video CD can hold 500 chapters in all (counting each video's start); this Project has 500."));
    // A track under four seconds is refused before building, since no burner writes it.
    Fixture shortTrack(DiscFormat::vcd);
    shortTrack.video("Intro", 3.5);
    shortTrack.video("Film", 4);
    auto shortOnes = shortTrack.problems();
    const CheckItem* refused =
        find(shortOnes, "\"Intro\" lasts 3.5 s; a Video CD track must last at least 4 seconds to be burned. Lengthen it "
                        "or leave it out.");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->error);
    // Only one sentence about a short track may appear: 3.5 s is refused, and the film of exactly
    // 4 s is long enough.
    EXPECT_EQ(std::count_if(shortOnes.begin(), shortOnes.end(),
                            [](const CheckItem& item) { return item.text.find("lasts") != std::string::npos; }),
              1);
    auto menus = vcd(1, 32, 1);
    // One menu past the limit of 31. The general note on number keys appears beside the error, as
    // it applies to menus on a Video CD at any count.
    EXPECT_TRUE(has(menus, "A Video CD made by Tamber can hold 31 menu pages; this Project has 32."));
    EXPECT_TRUE(has(menus, "Video CD menus are still pictures chosen with the remote's number keys (1, 2, 3\u2026); "
                           "Tamber draws each button's number beside it."));
}

TEST(BuildProblems, PlaylistsAndTitleCounts) {
    Fixture f;
    MediaItem& v = f.video("Holiday");
    Playlist empty, full;
    empty.name = "Nothing";
    // The list has an entry, but it names no item of the project, so the playlist still counts as
    // empty.
    empty.items = {UUID::random()};
    full.name = "Best";
    full.items = {v.id};
    f.p.playlists = {empty, full};
    auto items = f.problems();
    EXPECT_TRUE(has(items, "Playlist \"Nothing\" is empty."));
    // This playlist is sound in itself. It is left out because the project has no menu that could
    // play it.
    EXPECT_TRUE(has(items, "Playlist \"Best\" is left out: a DVD plays playlists from its menus, and this one has none."));

    Fixture titles;
    // Without menus every video becomes a title, so 100 videos are one more than a DVD holds.
    for (int i = 0; i < 100; ++i) titles.video("V" + std::to_string(i));
    EXPECT_TRUE(has(titles.problems(), "A DVD can hold 99 titles; this Project has 100."));

    // A Blu-ray's title clips are numbered below its first menu clip (01001): a project past the
    // index's 999 titles is refused before any encode.
    for (const auto& [count, refused] : {std::pair{999, false}, std::pair{1000, true}, std::pair{1001, true}}) {
        Fixture many(DiscFormat::bluray);
        for (int i = 0; i < count; ++i) many.video("V" + std::to_string(i), 1);
        const std::string sentence = "A Blu-ray can hold 999 titles; this Project has " + std::to_string(count) + ".";
        EXPECT_EQ(has(many.problems(), sentence), refused) << count;
    }
}

// Fonts installed here ("DejaVu Sans") or drawn by a stand-in of matching metrics ("Helvetica
// Neue", every project's default) raise no note; fonts that fall to the system font do, once each.
TEST(BuildProblems, FontsOnceEachInNameOrder) {
    Fixture f;
    f.video("Holiday");
    // Builds a text element that differs only in its font; the frame is the same each time because
    // places do not matter here.
    auto text = [](const std::string& font) {
        MenuElement e;
        TextStyle style;
        style.font = font;
        e.kind = ElementKind::text(style);
        e.frame = {200, 200, 100, 40};
        return e;
    };
    DiscMenu& first = f.menu("Main");
    first.elements.push_back(text("Tamber Missing Serif"));
    first.elements.push_back(text("DejaVu Sans"));
    first.elements.push_back(text("Helvetica Neue"));
    // The same missing font in a second menu. It must not give a second note, and the note names
    // the first menu that uses it.
    f.menu("Scenes").elements.push_back(text("Tamber Missing Serif"));
    PhotoshopFile psd;
    psd.name = "Poster";
    PhotoshopLayer layer;
    TextStyle style;
    style.font = "Tamber Gone Script";
    layer.kind = ElementKind::text(style);
    psd.layers.push_back(layer);
    f.p.photoshop = std::vector<PhotoshopFile>{psd};

    auto items = f.problems();
    // The font in the Photoshop file is listed before the one in the menus: the order is that of
    // the font names, not of the places where they were found.
    std::vector<std::string> fonts;
    for (const auto& t : texts(items))
        if (t.starts_with("Font ")) fonts.push_back(t);
    std::vector<std::string> expected{
        "Font \"Tamber Gone Script\" (in \"Poster\") is not on this computer, so its words are drawn in the system "
        "font. Install it with your font manager.",
        "Font \"Tamber Missing Serif\" (in menu \"Main\") is not on this computer, so its words are drawn in the "
        "system font. Install it with your font manager.",
    };
    EXPECT_EQ(fonts, expected);
}

TEST(BuildProblems, DVDStreamCounts) {
    // The number of extra tracks comes on top of the video's own sound. Seven extra make eight and
    // pass, eight make nine and are refused. With LPCM the limit falls to 4, so three extra tracks
    // are the most.
    auto check = [](int extra, int subtitles, AudioChoice audio) {
        Fixture f;
        f.p.audio = audio;
        MediaItem& v = f.video("Concert");
        v.soundTracks.resize(size_t(extra));
        for (int i = 0; i < subtitles; ++i) {
            SubtitleTrack t;
            t.path = f.file("s" + std::to_string(i) + ".srt");
            v.subtitles.push_back(t);
        }
        std::vector<std::string> found;
        for (const auto& item : f.problems())
            if (item.text.starts_with("\"Concert\" has")) found.push_back(item.text);
        return found;
    };
    EXPECT_TRUE(check(7, 0, AudioChoice::ac3).empty());
    EXPECT_EQ(check(8, 0, AudioChoice::ac3),
              std::vector<std::string>{"\"Concert\" has 9 sound tracks; a DVD can carry 8. Remove some in the Inspector."});
    EXPECT_TRUE(check(3, 0, AudioChoice::lpcm).empty());
    EXPECT_EQ(check(4, 0, AudioChoice::lpcm),
              std::vector<std::string>{"\"Concert\" has 5 sound tracks in uncompressed (LPCM) sound; a DVD has room for "
                                       "4. Choose Dolby Digital sound in the Project settings, or remove some."});
    EXPECT_TRUE(check(0, 32, AudioChoice::ac3).empty());
    EXPECT_EQ(check(0, 33, AudioChoice::ac3),
              std::vector<std::string>{"\"Concert\" has 33 subtitle tracks; a DVD can carry 32."});
}

// A 16:9 menu on a DVD may have 36 / 2 = 18 buttons, so 19 are refused there while the same 19
// pass on a 4:3 menu.
TEST(BuildProblems, ButtonCounts) {
    auto menuWith = [](AspectRatio aspect, int buttons) {
        Fixture f(DiscFormat::dvd, aspect);
        MediaItem& v = f.video("Holiday");
        DiscMenu& m = f.menu("Main");
        // Six buttons to a row, placed 100 across and 120 down. The nineteenth, with i = 18,
        // starts the fourth row at 80, 420. Spread out like this the buttons neither touch nor
        // come too close, so the count is what is tested.
        for (int i = 0; i < buttons; ++i)
            f.button(m, "B" + std::to_string(i), PlayTarget::media(v.id),
                     {80 + double(i % 6) * 100, 60 + double(i / 6) * 120, 40, 20});
        return f.problems();
    };
    const std::string wide = "Menu \"Main\" has 19 buttons; the most a SD DVD menu can have is 18 (16:9 menus need a "
                             "second highlight for 4:3 TVs, which halves the 36).";
    EXPECT_TRUE(has(menuWith(AspectRatio::wide, 19), wide));
    EXPECT_FALSE(has(menuWith(AspectRatio::wide, 18), wide));
    for (const auto& item : menuWith(AspectRatio::standard, 19)) EXPECT_EQ(item.text.find(" buttons; the most"), std::string::npos);
}

TEST(BuildProblems, ButtonTargets) {
    Fixture f(DiscFormat::vcd);
    MediaItem& v = f.video("Holiday");
    // A button stores the identifier of what it plays, not a reference, which is why a target can
    // outlive the thing it names. Most buttons below use that.
    const UUID video = v.id;
    Playlist empty;
    empty.name = "Nothing";
    f.p.playlists.push_back(empty);
    DiscMenu& m = f.menu("Main");
    f.button(m, "Play", PlayTarget::media(video), {100, 40, 50, 20});
    f.button(m, "Gone", PlayTarget::menu(UUID::random()), {100, 80, 50, 20});
    f.button(m, "Old", PlayTarget::chapter(UUID::random(), 7), {100, 120, 50, 20});
    f.button(m, "List", PlayTarget::playlist(UUID::random()), {100, 160, 50, 20});
    f.button(m, "Empty", PlayTarget::playlist(empty.id), {200, 40, 50, 20});
    f.button(m, "Back", PlayTarget::resume(), {200, 80, 50, 20});
    // Built by hand, because the helper would put a shape under it. Its target is valid, so the
    // missing element is its only fault.
    MenuButton hollow;
    hollow.name = "Hollow";
    hollow.target = PlayTarget::media(video);
    m.buttons.push_back(hollow);
    m.timeout = 0;

    auto items = f.problems();
    auto has_ = [&](const std::string& t) { return has(items, t); };
    EXPECT_TRUE(has_("Button \"Gone\" on \"Main\" goes to a menu that was deleted."));
    EXPECT_TRUE(has_("Button \"Old\" on \"Main\" plays Media that was removed."));
    EXPECT_TRUE(has_("Button \"List\" on \"Main\" plays a playlist that was deleted."));
    EXPECT_TRUE(has_("Button \"Empty\" on \"Main\" plays Nothing, which is empty."));
    EXPECT_TRUE(has_("Button \"Back\" on \"Main\" is Resume, which a Video CD cannot do: it goes back to the menu."));
    EXPECT_TRUE(has_("Button \"Hollow\" on \"Main\" has nothing in it."));
    for (const auto& item : items) {
        // The button "Old" asks for a chapter of a video that is not there. The removed video is
        // reported and the chapter number is not, as there is nothing to compare it with.
        EXPECT_EQ(item.text.find("plays chapter"), std::string::npos) << item.text;
        EXPECT_FALSE(item.fix);
    }
    // A target that no longer exists is an error. A playlist that exists but is empty gives only a
    // note.
    EXPECT_TRUE(find(items, "Button \"Gone\" on \"Main\" goes to a menu that was deleted.")->error);
    EXPECT_FALSE(find(items, "Button \"Empty\" on \"Main\" plays Nothing, which is empty.")->error);
}

// Chapter targets count from 0 and the sentences count from 1. With three chapters the valid
// targets are 0 to 2, so target 2 is accepted and target 4 is reported as chapter 5. The target of
// -1 adds no sentence of this kind.
TEST(BuildProblems, ChapterTargets) {
    Fixture f;
    MediaItem& holiday = f.withChapters(f.video("Holiday", 600), 3);
    const UUID id = holiday.id;
    holiday.endAction = PlayTarget::chapter(id, 3);
    f.p.firstPlay = PlayTarget::chapter(id, 9);
    DiscMenu& m = f.menu("Main");
    f.button(m, "Go", PlayTarget::chapter(id, 4));
    f.button(m, "Fine", PlayTarget::chapter(id, 2), {400, 200, 100, 40});
    f.button(m, "Negative", PlayTarget::chapter(id, -1), {200, 400, 100, 40});
    m.timeout = 10;
    m.timeoutTarget = PlayTarget::chapter(id, 5);

    std::vector<std::string> chapters;
    for (const auto& item : f.problems())
        if (item.text.find(" plays chapter ") != std::string::npos) {
            EXPECT_TRUE(item.error);
            chapters.push_back(item.text);
        }
    // The order is buttons, menu timeouts, End Actions and First Play, not the order in which the
    // test set them.
    std::vector<std::string> expected{
        "Button \"Go\" on \"Main\" plays chapter 5 of \"Holiday\", which has only 3.",
        "The timeout of \"Main\" plays chapter 6 of \"Holiday\", which has only 3.",
        "The End Action of \"Holiday\" plays chapter 4 of \"Holiday\", which has only 3.",
        "First Play plays chapter 10 of \"Holiday\", which has only 3.",
    };
    EXPECT_EQ(chapters, expected);
}

// Either a button or a timeout is enough as a way out, so the menu that has only a timeout is not
// reported.
TEST(BuildProblems, MenusViewersCannotLeave) {
    Fixture f;
    f.video("Holiday");
    f.menu("Trap");
    f.menu("Timed").timeout = 5;
    auto items = f.problems();
    EXPECT_TRUE(has(items, "Menu \"Trap\" has no buttons and no timeout: viewers cannot leave it."));
    EXPECT_FALSE(has(items, "Menu \"Timed\" has no buttons and no timeout: viewers cannot leave it."));
}

TEST(BuildProblems, ButtonSpacing) {
    Fixture f; // 768 × 576 design
    MediaItem& v = f.video("Holiday");
    DiscMenu& m = f.menu("Main");
    // The first two buttons are one above the other: the upper ends at 200 + 30 = 230 and the
    // lower starts at 245, a gap of 15 pixels where 17 are wanted. The other two share the area
    // from 460 to 550 across and 210 to 230 down. The pairs stand 150 pixels apart, so they do not
    // affect each other.
    f.button(m, "One", PlayTarget::media(v.id), {200, 200, 100, 30});
    f.button(m, "Two", PlayTarget::media(v.id), {200, 245, 100, 30});
    f.button(m, "Three", PlayTarget::media(v.id), {450, 200, 100, 30});
    f.button(m, "Four", PlayTarget::media(v.id), {460, 210, 100, 30});
    auto items = f.problems();
    EXPECT_TRUE(has(items, "Buttons \"One\" and \"Two\" on \"Main\" are closer than 17 pixels; their highlights may be "
                           "hard to tell apart."));
    EXPECT_TRUE(has(items, "Buttons \"Three\" and \"Four\" on \"Main\" overlap; their highlights may show together."));
}

// Many buttons piled on one spot: within the count every close pair is a note, but a reader
// gets the first ten and one line counting the rest; over the count the menu is refused on its
// count alone, without a note per pair (10,000 buttons once took 21 GB of notes).
TEST(BuildProblems, ManyButtonsGiveFewNotes) {
    // Keeps the sentences that name the menu and also the closing line that counts the rest, which
    // names no menu.
    auto notes = [](int count) {
        Fixture f;  // a 4:3 DVD: 36 buttons at most
        MediaItem& v = f.video("Holiday");
        DiscMenu& m = f.menu("Main");
        for (int i = 0; i < count; ++i) f.button(m, "B" + std::to_string(i), PlayTarget::media(v.id), {200, 200, 100, 40});
        std::vector<std::string> menuNotes;
        for (const auto& item : f.problems())
            if (item.text.find("\"Main\"") != std::string::npos || item.text.starts_with("\u2026"))
                menuNotes.push_back(item.text);
        return menuNotes;
    };
    // 30 × 29 / 2 = 435 pairs. Ten are written out and the line after them counts the other 425,
    // which makes 11 notes.
    const auto within = notes(30);  // 435 overlapping pairs
    ASSERT_EQ(within.size(), 11u);
    EXPECT_EQ(within[0], "Buttons \"B0\" and \"B1\" on \"Main\" overlap; their highlights may show together.");
    EXPECT_EQ(within[10], "\u2026 and 425 more.");

    // These would form almost 50 million pairs, so the count has to be checked before any pair is
    // compared.
    const auto over = notes(10'000);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0], "Menu \"Main\" has 10000 buttons; the most a SD DVD menu can have is 36.");
}

// Thousands of menus each with a note of their own: fifty, then one line counting the rest.
TEST(BuildProblems, ManyMenusGiveFewNotes) {
    Fixture f;
    f.video("Holiday");
    // None of these menus gets a button or a timeout, so each one breaks the same rule: 3000 - 50
    // = 2950 are left for the last line.
    for (int i = 0; i < 3000; ++i) f.menu("M" + std::to_string(i));
    const auto items = f.problems();
    const auto trapped = std::count_if(items.begin(), items.end(), [](const CheckItem& item) {
        return item.text.ends_with("has no buttons and no timeout: viewers cannot leave it.");
    });
    EXPECT_EQ(trapped, 50);
    EXPECT_TRUE(has(items, "\u2026 and 2,950 more."));
}

// The design is 768 × 576, and the lower edge of the area, 547.2, is 95 % of the height. The same
// 5 % margin at the left is 38.4, so the button that starts at 20 lies outside.
TEST(BuildProblems, ActionSafeArea) {
    Fixture f;
    MediaItem& v = f.video("Holiday");
    DiscMenu& m = f.menu("Main");
    f.button(m, "Play", PlayTarget::media(v.id), {20, 200, 100, 30});
    MenuElement title;
    title.name = "Title";
    title.kind = ElementKind::text(TextStyle());
    // Ends at 470, well inside the area. It is there to show that text in a good place is not
    // reported.
    title.frame = {300, 450, 100, 20};
    m.elements.push_back(title);
    MenuElement captioned;
    captioned.name = "Captioned";
    captioned.kind = ElementKind::text(TextStyle());
    captioned.frame = {500, 500, 100, 20}; // its caption reaches below 547.2
    captioned.caption = TextStyle();
    captioned.caption->size = 20;
    m.elements.push_back(captioned);
    // Lies in the very corner, but is hidden and therefore never cut off. The picture after it has
    // the same frame and is visible; pictures may run to the edge, so it is not reported either.
    MenuElement hidden = title;
    hidden.name = "Hidden";
    hidden.hidden = true;
    hidden.frame = {0, 0, 10, 10};
    m.elements.push_back(hidden);
    MenuElement picture;
    picture.name = "Picture";
    picture.kind = ElementKind::image("/p.png");
    picture.frame = {0, 0, 10, 10};
    m.elements.push_back(picture);

    std::vector<std::string> unsafe;
    for (const auto& t : texts(f.problems()))
        if (t.find("action-safe") != std::string::npos) unsafe.push_back(t);
    std::vector<std::string> expected{
        "\"Play\" on \"Main\" is outside the action-safe area and may be cut off on some TVs.",
        "\"Captioned\" on \"Main\" is outside the action-safe area and may be cut off on some TVs.",
    };
    EXPECT_EQ(unsafe, expected);
}

TEST(BuildProblems, MenuFilesAndChapterMenus) {
    Fixture f;
    MediaItem& v = f.withChapters(f.video("Holiday", 300), 2);
    // The identifiers are copied at once, because each further video may move the list and end the
    // references taken before.
    const UUID id = v.id;
    MediaItem& plain = f.video("Plain", 600);
    const UUID plainID = plain.id;
    MediaItem& shortOne = f.withChapters(f.video("Short", 299), 2);
    const UUID shortID = shortOne.id;

    DiscMenu& moving = f.menu("Moving");
    moving.background = MenuBackground::video((f.dir / "loop.mov").string(), 0, 10);
    moving.music = (f.dir / "tune.mp3").string();
    f.button(moving, "Play", PlayTarget::playAll());
    DiscMenu& still = f.menu("Still");
    still.background = MenuBackground::image((f.dir / "back.png").string());
    // This identifier belongs to no item, as if the video had been removed after the menu was
    // made.
    still.chaptersOf = UUID::random();
    f.button(still, "Play", PlayTarget::playAll());
    // Three chapter menus around the two conditions. "Exact" shows a video of 300 s with chapters,
    // which is just long enough and gives no note; "None" shows a long one without chapters, and
    // "Brief" one that is a second too short.
    for (auto [name, of] : {std::pair{"Exact", id}, {"None", plainID}, {"Brief", shortID}}) {
        DiscMenu& m = f.menu(name);
        m.chaptersOf = of;
        f.button(m, "Play", PlayTarget::playAll());
    }

    // Menus are reported in their order in the project. Within a menu the chapter problem comes
    // before the background, and the background before the music.
    std::vector<std::string> expected{
        "Menu \"Moving\": its background video is missing.",
        "Menu \"Moving\": its music tune.mp3 is missing, so the menu is silent.",
        "Chapter menu \"Still\" shows a video that was removed.",
        "Menu \"Still\": its background picture is missing.",
        "Chapter menu \"None\": \"Plain\" has no chapters now. Add chapters in the Timeline, or set its menu's Chapter "
        "menus to None.",
        "Chapter menu \"Brief\": \"Short\" is under 5 minutes, too short for a chapter menu.",
    };
    EXPECT_EQ(texts(f.problems()), expected);

    f.p.menus[0].background = MenuBackground::video(f.file("loop.mov"), 0, 10);
    f.p.menus[0].music = f.file("tune.mp3");
    f.p.menus[1].background = MenuBackground::image(f.file("back.png"));
    // Once the files exist their three sentences go, and the three about chapter menus stay.
    EXPECT_EQ(f.problems().size(), 3u);
}

TEST(BuildProblems, DiscThatDoesNotFit) {
    Fixture f;
    // A rate set by the user is not lowered to make the disc fit. Four hours at this rate come to
    // about 15 GB, against 4.7 GB of room.
    f.p.videoBitrate = 8'000'000;
    f.video("Epic", 4 * 3600);
    auto items = f.problems();
    ASSERT_FALSE(items.empty());
    // The sentence on size is the last in the list, and it is the plan's own summary, checked here
    // by its ending.
    EXPECT_TRUE(items.back().error);
    EXPECT_TRUE(items.back().text.ends_with(". This does not fit: lower the bit rate, choose a bigger disc or remove Media."))
        << items.back().text;
}

TEST(BuildProblems, FreshIdentifiersAndTheMemo) {
    Fixture f;
    f.video("Holiday");
    auto a = BuildProblems::problems(f.p), b = BuildProblems::problems(f.p);
    // Each run makes new identifiers, even for the same problem. The rest of the test relies on
    // this: equal identifiers show that a stored list was returned, different ones that the rules
    // ran again.
    EXPECT_NE(a[0].id, b[0].id);

    // The time is passed in, so the test need not wait. A stored list is good for less than 3
    // seconds: it is still used at 2.9 and made anew at 3.0.
    const double t = 1000;
    auto first = BuildProblems::currentProblems(f.p, t);
    EXPECT_EQ(BuildProblems::currentProblems(f.p, t + 2.9)[0].id, first[0].id);
    auto later = BuildProblems::currentProblems(f.p, t + 3.0);
    EXPECT_NE(later[0].id, first[0].id);

    Project renamed = f.p;
    renamed.name = "Other";
    // The stored list is only 0.1 s old at this point, so the new name alone must be what makes
    // the rules run again.
    EXPECT_NE(BuildProblems::currentProblems(renamed, t + 3.1)[0].id, later[0].id);
}

TEST(BuildProblems, PhotoshopPicturesInAModeWeCannotDecode) {
    // Only the header matters: its colour mode (9 is Lab, 3 is RGB) at offset 24.
    auto psd = [](unsigned mode) {
        // The length is given because the text holds zero bytes and would otherwise end at the
        // first. The 26th byte is the literal's own closing zero; it is the low byte of the colour
        // mode and is replaced in the next line.
        std::string bytes("8BPS\0\1\0\0\0\0\0\0\0\3\0\0\0\2\0\0\0\2\0\x08\0", 26);
        bytes[25] = char(mode);
        return bytes;
    };
    Fixture f;
    MediaItem show;
    show.name = "Album";
    show.kind = MediaKind::slideshow;
    Slideshow record;
    test::writeFile(f.dir / "lab.psd", psd(9));
    test::writeFile(f.dir / "rgb.psd", psd(3));
    record.slides = {Slide{UUID::random(), (f.dir / "lab.psd").string(), std::nullopt, std::nullopt},
                     Slide{UUID::random(), (f.dir / "rgb.psd").string(), std::nullopt, std::nullopt}};
    show.slideshow = record;
    f.p.media.push_back(show);
    DiscMenu& menu = f.menu("Main");
    menu.background = MenuBackground::image((f.dir / "lab.psd").string());
    f.button(menu, "Play", PlayTarget::media(f.p.media[0].id));
    const auto items = f.problems();
    const CheckItem* slide =
        find(items, "\"Album\": picture lab.psd uses a colour mode this version cannot read (Lab colour). Save it as RGB "
                    "in Photoshop.");
    ASSERT_NE(slide, nullptr) << ::testing::PrintToString(texts(items));
    EXPECT_TRUE(slide->error);
    EXPECT_TRUE(has(items, "Menu \"Main\": its background picture lab.psd uses a colour mode this version cannot read "
                           "(Lab colour). Save it as RGB in Photoshop."))
        << ::testing::PrintToString(texts(items));
    // The RGB file is just as short, a header without any picture, and must not be mentioned. This
    // shows that the rule looks no further than the header.
    for (const auto& item : items) EXPECT_EQ(item.text.find("rgb.psd"), std::string::npos) << item.text;
}

// Texts longer than a screen shows are refused by name, counted in characters (not bytes), before
// anything is drawn; texts up to the limit pass.
TEST(BuildProblems, TextsLongerThanAScreenShows) {
    const auto repeated = [](const std::string& piece, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) text += piece;
        return text;
    };
    struct Case {
        const char* what;
        std::string text, caption, subtitleLine;
        std::string said;  // empty: no such problem
    } cases[] = {
        {"a text at the limit, in two-byte letters", repeated("é", 4000), "", "", ""},
        {"a text one past it", repeated("é", 4001), "", "",
         "Menu \"Main\": the text of \"Title\" has 4,001 characters; a menu can show at most 4,000 in one text."},
        {"a caption of a megabyte", "Play", repeated("x", 1'000'000), "",
         "Menu \"Main\": the caption of \"Title\" has 1,000,000 characters; a menu can show at most 4,000 in one text."},
        {"a subtitle line at the limit", "Play", "", repeated("ü", 4000), ""},
        {"a subtitle line one past it", "Play", "", repeated("w", 4001),
         "\"Holiday\": subtitle file Holiday.srt has a line of 4,001 characters; a subtitle can show at most 4,000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        MediaItem& v = f.video("Holiday");
        test::writeFile(f.dir / "Holiday.srt", "1\n00:00:01,000 --> 00:00:02,000\n" + c.subtitleLine + "\n");
        SubtitleTrack track;
        track.path = (f.dir / "Holiday.srt").string();
        v.subtitles.push_back(track);
        DiscMenu& m = f.menu("Main");
        f.button(m, "Play", PlayTarget::media(v.id));
        MenuElement title;
        title.name = "Title";
        TextStyle style;
        style.string = c.text;
        title.kind = ElementKind::text(style);
        // The element gets a caption only when the case has one, so the other cases test a text
        // without any.
        if (!c.caption.empty()) {
            TextStyle caption;
            caption.string = c.caption;
            title.caption = caption;
        }
        m.elements.push_back(title);
        const auto items = f.problems();
        // Matches the sentences for menus and for subtitles alike, so a case that expects none
        // fails if either kind appears.
        const bool tooLong = std::any_of(items.begin(), items.end(), [](const CheckItem& item) {
            return item.text.find(" characters; a ") != std::string::npos;
        });
        if (c.said.empty()) {
            EXPECT_FALSE(tooLong) << testing::PrintToString(texts(items));
        } else {
            const CheckItem* item = find(items, c.said);
            ASSERT_TRUE(item) << testing::PrintToString(texts(items));
            EXPECT_TRUE(item->error);
        }
    }
}

TEST(BuildProblems, SubtitleLettersNoFontHas) {
    // The private-use code points U+E000 to U+E00B, to which Unicode assigns no letters, so
    // ordinary fonts are not expected to have them.
    std::string twelve;
    for (char32_t c = 0xE000; c < 0xE00C; ++c) appendUtf8(twelve, c);
    struct Case {
        const char* what;
        std::string line;
        std::string said;  // empty: no such warning
    } cases[] = {
        {"ASCII", "Where are you going?", ""},
        {"accented Latin", "Ça va, Müller? Déjà vu.", ""},
        {"one private-use letter, twice", "Look: \uE000 and \uE000",
         "\"Holiday\": subtitle file Holiday.srt has a letter that no font on this computer has (\uE000), so it is "
         "drawn as a box. Install a font that has it with your font manager."},
        {"twelve such letters, the first ten named", twelve + twelve,
         "\"Holiday\": subtitle file Holiday.srt has 12 letters that no font on this computer has (\uE000 \uE001 "
         "\uE002 \uE003 \uE004 \uE005 \uE006 \uE007 \uE008 \uE009 \u2026), so they are drawn as boxes. Install a "
         "font that has them with your font manager."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        MediaItem& v = f.video("Holiday");
        test::writeFile(f.dir / "Holiday.srt", "1\n00:00:01,000 --> 00:00:02,000\n" + c.line + "\n");
        SubtitleTrack track;
        track.path = (f.dir / "Holiday.srt").string();
        v.subtitles.push_back(track);
        const auto items = f.problems();
        const auto noted = std::count_if(items.begin(), items.end(), [](const CheckItem& item) {
            return item.text.find("no font on this computer has") != std::string::npos;
        });
        if (c.said.empty()) {
            EXPECT_EQ(noted, 0) << testing::PrintToString(texts(items));
            continue;
        }
        // There is one note for the whole file, however many letters are missing.
        EXPECT_EQ(noted, 1) << testing::PrintToString(texts(items));
        const CheckItem* item = find(items, c.said);
        ASSERT_TRUE(item) << testing::PrintToString(texts(items));
        EXPECT_FALSE(item->error);
        ASSERT_TRUE(item->fix);
        // The words are still drawn, as boxes, so this is only a note. Its fix leads to the video
        // that carries the subtitles.
        EXPECT_EQ(item->fix->id, v.id);
    }
}

// Chinese words on a machine with no Chinese font: fontconfig's fallback finds none, so the
// warning names the file and the letters.
TEST(BuildProblems, ChineseSubtitlesWithoutAChineseFont) {
    // Asks the same glyph check for both letters first. On a computer where even one of them can
    // be drawn the expected sentence would be wrong, so the test is skipped there.
    if (GlyphCoverage::lettersNoFontHas("\u4F60\u597D").size() != 2) GTEST_SKIP() << "a Chinese font is installed";
    Fixture f;
    MediaItem& v = f.video("Holiday");
    // The Latin words in the line can be drawn, so they must not be counted: the sentence names
    // two letters.
    test::writeFile(f.dir / "Holiday.zh.srt", "1\n00:00:01,000 --> 00:00:02,000\n\u4F60\u597D, Anna!\n");
    SubtitleTrack track;
    track.path = (f.dir / "Holiday.zh.srt").string();
    v.subtitles.push_back(track);
    const auto items = f.problems();
    const CheckItem* item = find(items, "\"Holiday\": subtitle file Holiday.zh.srt has 2 letters that no font on this "
                                        "computer has (\u4F60 \u597D), so they are drawn as boxes. Install a font that "
                                        "has them with your font manager.");
    ASSERT_TRUE(item) << testing::PrintToString(texts(items));
    EXPECT_FALSE(item->error);
}
