// The pop-up menu of a title: its rows, button pictures, palette, placement on the plane and
// repeated display sets, with ffprobe and ffmpeg's graphics decoder reading the stream.
#include "bluray/GraphicsStreamSupport.h"
#include "bluray/HDMV.h"
#include "bluray/PopUpMenuDetail.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace HDMV;
using Commands = std::vector<Bytes>;
using PopUpMenu::Layout;

constexpr int L = 42;  // a last-menu object number

// Builds a 25 fps item whose chapters get random ids and empty names, so a label shows only a
// number and a time until a test sets a name.
MediaItem film(double duration, std::vector<double> chapters = {}) {
    MediaItem item;
    item.name = "Film";
    item.path = "/m/film.mov";
    item.info.duration = duration;
    item.info.fps = 25;
    for (double t : chapters) item.chapters.push_back({UUID::random(), t, ""});
    return item;
}

// The menu flag adds one disc menu, which is what makes the "Menu" entry appear. The item is title
// 0, and index 1 names no title.
Project withItem(MediaItem item, bool menu) {
    Project p;
    p.format = DiscFormat::bluray;
    p.media.push_back(std::move(item));
    if (menu) p.menus.push_back(DiscMenu{});
    return p;
}

// Flattens the rows in order, so an index counts entries across row ends: with 44 chapter entries
// ahead, "Menu" is at 44.
std::vector<std::string> labels(const PopUpMenu::Rows& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows)
        for (const auto& e : row) out.push_back(e.label);
    return out;
}

// Gives the entry count of each row, which the flattened labels lose.
std::vector<size_t> lengths(const PopUpMenu::Rows& rows) {
    std::vector<size_t> out;
    for (const auto& row : rows) out.push_back(row.size());
    return out;
}

TEST(PopUpMenu, SlideshowWithoutMenusHasNone) {
    MediaItem show;
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    show.slideshow->slides.push_back({UUID::random(), "/p/a.jpg", 4.0, {}});
    // With no menu to go back to, no tracks and no chapters there is nothing to offer, and the
    // result is an empty optional rather than an empty list of rows.
    EXPECT_FALSE(PopUpMenu::rows(withItem(show, false), 0, L));
    EXPECT_EQ(labels(*PopUpMenu::rows(withItem(show, true), 0, L)), std::vector<std::string>{"Menu"});
    EXPECT_FALSE(PopUpMenu::rows(withItem(show, true), 1, L)) << "no such title";
}

TEST(PopUpMenu, SoundAndSubtitleEntries) {
    MediaItem item = film(60);
    item.language = "fr";
    // These two tracks come on top of the item's own sound, which takes its language from the
    // item, so there are three sound entries, numbered 1 to 3.
    item.soundTracks.resize(2);
    item.soundTracks[0].language = "en";
    item.soundTracks[1].language = "en";
    item.soundTracks[1].commentary = true;
    item.subtitles.resize(1);
    item.subtitles[0].language = "de";
    const auto rows = PopUpMenu::rows(withItem(item, true), 0, L);
    ASSERT_TRUE(rows);
    EXPECT_EQ(labels(*rows), (std::vector<std::string>{"Menu", "Sound: French", "Sound: English",
                                                        "Sound: English commentary", "Subtitles Off", "Subtitles: German"}));
    // The six entries fill a row of four, and the remaining two start the next.
    EXPECT_EQ(lengths(*rows), (std::vector<size_t>{4, 2}));

    const auto& top = (*rows)[0];
    // The order matters: the pop-up closes and registers 1 and 7 are cleared before the jump,
    // because the jump leaves the title and nothing after it would run.
    EXPECT_EQ(top[0].commands, (Commands{popUpOff, move(1, 0), move(7, 0), jumpObject(L)}));
    // The commentary is the third sound, so 3 goes into register 3 first and the stream is then
    // set from that register. The subtitle choice is put back before the pop-up closes.
    Commands commentary{move(3, 3), setStream(SoundGPR{3})};
    commentary.insert(commentary.end(), PopUpMenu::restoreSubtitles().begin(), PopUpMenu::restoreSubtitles().end());
    commentary.push_back(popUpOff);
    EXPECT_EQ(top[3].commands, commentary);
    // The commands work in pairs, each comparison guarding the one after it. Register 5 at 0xFFFF
    // means subtitles are off and selects 0x8001; with another value the stream number is taken
    // from the register.
    EXPECT_EQ(PopUpMenu::restoreSubtitles(),
              (Commands{ifEqual(5, 0xFFFF), setStream(0x8001), ifNotEqual(5, 0xFFFF), setStream(SubtitleGPR{5})}));
    // Turning subtitles off stores 0xFFFF in registers 4 and 5, the very value that
    // restoreSubtitles tests for, so a later change of sound keeps them off.
    EXPECT_EQ((*rows)[1][0].commands, (Commands{move(4, 0xFFFF), move(5, 0xFFFF), setStream(0x8001), popUpOff}));
    // The first subtitle stores its number, 1, in both registers. Its stream operand differs from
    // the one for off only in bit 0x4000.
    EXPECT_EQ((*rows)[1][1].commands, (Commands{move(4, 1), move(5, 1), setStream(0xC001), popUpOff}));
}

TEST(PopUpMenu, ChapterRows) {
    // The film lasts 6030 s and its marks fall at 60 to 5940 s. Those are 99 marks, and the start
    // of the title counts as one more chapter, which makes 100 times.
    MediaItem item = film(100 * 60 + 30);
    for (int m = 1; m < 100; ++m) item.chapters.push_back({UUID::random(), 60.0 * m, ""});
    item.soundTracks.resize(2);
    item.subtitles.resize(2);
    ASSERT_EQ(item.chapterTimes().size(), 100u);
    const auto rows = PopUpMenu::rows(withItem(item, true), 0, L);
    ASSERT_TRUE(rows);
    // Seven top entries in rows of 4 and 3; the first 44 chapters in 11 rows above them.
    EXPECT_EQ(rows->size(), 13u);
    // The seven top entries are Menu, three sounds, Subtitles Off and two subtitles. The last row
    // therefore holds three.
    EXPECT_EQ(lengths(*rows).back(), 3u);
    const auto all = labels(*rows);
    EXPECT_EQ(all[0], "1  0:00");
    EXPECT_EQ(all[43], "44  43:00");
    EXPECT_EQ(all[44], "Menu");
    // Marks count from 0 while labels count from 1: the third button, "3", links to mark 2. The
    // pop-up closes before the link.
    EXPECT_EQ((*rows)[0][2].commands, (Commands{popUpOff, linkMark(2)}));
}

TEST(PopUpMenu, ChapterNames) {
    // The start of the title is chapter 1 and has no stored entry, so chapters[0] is number 2 and
    // chapters[1], at 200 s, is number 3.
    MediaItem item = film(400, {100, 200, 275});
    item.chapters[1].name = "Chapter 3";  // its own number: says nothing more
    item.chapters[2].name = "Intro";
    const auto plain = labels(*PopUpMenu::rows(withItem(item, false), 0, L));
    EXPECT_EQ(plain, (std::vector<std::string>{"1  0:00", "2  1:40", "3  3:20", "4  Intro  4:35"}));

    // A trimmed title's chapter times count from its in point; the names still find their chapters.
    item.inPoint = 50;
    // With the in point at 50 s the mark at 100 s shows as 0:50 and the one at 275 s as 3:45. A
    // name looked up by the shifted time would miss its chapter.
    item.chapters[0].name = "Finale";
    const auto trimmed = labels(*PopUpMenu::rows(withItem(item, false), 0, L));
    EXPECT_EQ(trimmed, (std::vector<std::string>{"1  0:00", "2  Finale  0:50", "3  2:30", "4  Intro  3:45"}));

    // One chapter time is no chapter row.
    EXPECT_FALSE(PopUpMenu::rows(withItem(film(400), false), 0, L));
}

TEST(PopUpMenu, PlacementAndNeighbours) {
    // Rows of four, three and one make the columns uneven, which exercises moves up and down where
    // the next row is shorter.
    const PopUpMenu::Rows rows{{{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}}, {{"e", {}}, {"f", {}}, {"g", {}}}, {{"h", {}}}};
    const auto buttons = PopUpMenu::buttons(rows, Layout::full);
    ASSERT_EQ(buttons.size(), 8u);
    // Four buttons of 400 with gaps of 12 take 1636, so the left edge is (1920 - 1636) / 2 = 142
    // and columns are 412 apart. Rows are 68 apart, the lowest at 1080 - 96 - 68 = 916. A short
    // row keeps the same left edge. A move down into a missing column lands on the row's last
    // button, as 3 goes to 6, and a move off the edge names the button itself.
    const struct {
        int x, y, up, down, left, right;
    } expected[] = {
        {142, 780, 0, 4, 0, 1}, {554, 780, 1, 5, 0, 2}, {966, 780, 2, 6, 1, 3}, {1378, 780, 3, 6, 2, 3},
        {142, 848, 0, 7, 4, 5}, {554, 848, 1, 7, 4, 6}, {966, 848, 2, 7, 5, 6}, {142, 916, 4, 7, 7, 7},
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const IGButton& b = buttons[i];
        // Ids follow reading order, which is what lets the neighbour fields name buttons by index.
        EXPECT_EQ(b.id, int(i));
        EXPECT_EQ((std::array{b.x, b.y, b.up, b.down, b.left, b.right}),
                  (std::array{expected[i].x, expected[i].y, expected[i].up, expected[i].down, expected[i].left,
                              expected[i].right}));
        EXPECT_EQ(b.selected.width, 400);
        EXPECT_EQ(b.selected.height, 56);
        ASSERT_TRUE(b.normal);
    }

    // The 720p layout: the lowest row's top at 720 − 64 − 46, rows laid out four wide.
    EXPECT_EQ(Layout::hd720, (Layout{1280, 720, 280, 38, 8, 64, 18.0, 12, 7.0}));
    EXPECT_EQ(Layout::full, (Layout{1920, 1080, 400, 56, 12, 96, 26.0, 18, 10.0}));
    const auto small = PopUpMenu::buttons({{{"one", {}}}}, Layout::hd720);
    ASSERT_EQ(small.size(), 1u);
    // A lone button still starts where a row of four would: (1280 - (4 * 280 + 3 * 8)) / 2 = 68.
    EXPECT_EQ(small[0].x, 68);
    EXPECT_EQ(small[0].y, 610);
    EXPECT_EQ(small[0].normal->width, 280);
    EXPECT_EQ(small[0].normal->height, 38);
}

// 32 sound and 32 subtitle tracks: 67 top entries. Rows of four would reach above the plane (and
// wrap round in the 16-bit positions); the chapters give way and the entries share the rows
// that fit, every button inside the plane.
TEST(PopUpMenu, ManyTracksStayOnThePlane) {
    // One menu entry, 33 sounds with the item's own, and 33 subtitle entries with Off make 67. At
    // four to a row they would need 17 rows, and on the full plane the top one would lie at 916 -
    // 16 * 68 = -172.
    MediaItem item = film(600, {60, 120, 180});
    item.soundTracks.resize(32);
    item.subtitles.resize(32);
    for (const Layout& layout : {Layout::full, Layout::hd720}) {
        SCOPED_TRACE(layout.width);
        const auto rows = PopUpMenu::rows(withItem(item, true), 0, L, layout);
        ASSERT_TRUE(rows);
        const auto all = labels(*rows);
        EXPECT_EQ(all.size(), 67u);
        EXPECT_EQ(all.front(), "Menu") << "chapter rows go first";
        // The limit comes from the layout itself, so the same check holds for both plane sizes.
        EXPECT_LE(int(rows->size()), layout.rowsThatFit());
        const auto buttons = PopUpMenu::buttons(*rows, layout);
        ASSERT_EQ(buttons.size(), 67u);
        for (const IGButton& b : buttons) {
            EXPECT_GE(b.x, 0);
            EXPECT_GE(b.y, 0);
            // The edge is measured with the button's own picture width, not the layout's, since
            // more than four buttons of full width do not fit across the plane.
            EXPECT_LE(b.x + b.selected.width, layout.width);
            EXPECT_LE(b.y + b.selected.height, layout.height);
        }
    }
}

TEST(PopUpMenu, ButtonShape) {
    const Layout& layout = Layout::full;
    const auto plain = PopUpMenu::shape("Menu", layout);
    // One value for each pixel, row by row: empty outside the rounded shape, 0 for plain fill, and
    // up to 255 for text.
    ASSERT_EQ(plain.size(), size_t(400 * 56));
    auto at = [&](const auto& values, int x, int y) { return values[size_t(y * 400 + x)]; };
    EXPECT_FALSE(at(plain, 0, 0)) << "outside the rounded corner";
    EXPECT_FALSE(at(plain, 399, 55));
    EXPECT_EQ(at(plain, 200, 1), std::optional<std::uint8_t>(0)) << "fill";
    int text = 0;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 400; ++x) text += at(plain, x, y).value_or(0) > 128;
    EXPECT_GT(text, 50);
    // The text starts 18 pixels in, so at x = 10 even the middle line is plain fill.
    EXPECT_EQ(at(plain, 10, 28), std::optional<std::uint8_t>(0)) << "left of the inset";

    // A label too long for the button is cut with an ellipsis: nothing reaches into the right inset.
    const auto long_ = PopUpMenu::shape(std::string(200, 'W'), layout);
    // The last 16 columns lie inside the 18-pixel inset. Values up to 8 of 255 are let through as
    // faint traces of a letter's edge.
    for (int y = 0; y < 56; ++y)
        for (int x = 400 - 16; x < 400; ++x) EXPECT_LE(at(long_, x, y).value_or(0), 8) << x << "," << y;
}

TEST(PopUpMenu, Palette) {
    const auto p = PopUpMenu::palette({1, 1, 0.9, 1}, {0.1, 0.1, 0.5, 0.3});
    // Entry 0 is clear, then come three ramps of 16 from fill to text: 1 to 16 normal, 17 to 32
    // selected, 33 to 48 activated.
    ASSERT_EQ(p.size(), 49u);
    for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i].id, i);
    EXPECT_EQ((std::array{p[0].y, p[0].cr, p[0].cb, p[0].t}), (std::array<std::uint8_t, 4>{16, 128, 128, 0}));
    // Normal: the dark fill at 0.82 to white text at full opacity.
    EXPECT_EQ(p[1].t, 209);
    // The brightness of 235 checked next is white in video range, where black is 16.
    EXPECT_EQ(p[16].t, 255);
    EXPECT_EQ((std::array{p[16].y, p[16].cr, p[16].cb}), (std::array<std::uint8_t, 3>{235, 128, 128}));
    // A bright highlight takes dark text; the activated colour (its opacity unused) white text.
    EXPECT_EQ(p[17].t, 242);
    // White letters would hardly show on this nearly white highlight, so the ramp ends dark.
    EXPECT_LT(p[32].y, 40);
    // 0.95 * 255 gives 242, the same as for the highlight, although the colour passed in has an
    // opacity of 0.3.
    EXPECT_EQ(p[33].t, 242);
    EXPECT_EQ(p[48].y, 235);
}

TEST(PopUpMenu, RepeatedDisplaySets) {
    const std::int64_t start = 900;
    // A set every 0.8 s, the last more than half a second before the end, so that the pop-up
    // opens within a second of wherever play starts.
    const auto sets = PopUpMenu::times(start, start + 2'250'000);
    // Times are in 90 kHz ticks, so the span is 25 s. Set 30 starts 90,000 ticks before the end
    // and is kept; set 31 would start only 18,000 before it, less than half a second, and is
    // dropped.
    ASSERT_EQ(sets.size(), 31u);
    for (size_t n = 0; n < sets.size(); ++n) EXPECT_EQ(sets[n], start + 72'000 * std::int64_t(n)) << n;
    // 117,000 is 72,000 + 45,000, so a second set would start exactly half a second before the
    // end. That is not enough; one tick more, as in the next check, brings it in.
    EXPECT_EQ(PopUpMenu::times(start, start + 117'000), (std::vector<std::int64_t>{start}));
    EXPECT_EQ(PopUpMenu::times(start, start + 117'001), (std::vector<std::int64_t>{start, start + 72'000}));
    // An empty span still gets its first set, so the menu is there at least once.
    EXPECT_EQ(PopUpMenu::times(start, start), (std::vector<std::int64_t>{start}));

    const PopUpMenu::Rows rows{{{"Menu", {popUpOff}}, {"Sound: English", {popUpOff}}}};
    const Bytes stream = PopUpMenu::graphics(rows, {1, 0, 0, 1}, {0, 0, 1, 1}, 3, start, start + 200'000, Layout::full);
    const auto segments = test::framedSegments(stream);
    // Two leading segments, three pictures for each of the two buttons and the closing segment
    // make nine. In 200,000 ticks the third set starts 56,000 before the end, so there are three
    // sets.
    const size_t perSet = 2 + 3 * 2 + 1;
    ASSERT_EQ(segments.size(), 3 * perSet);
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const auto& ics = segments[n * perSet];
        EXPECT_EQ(ics.type, 0x18);
        EXPECT_EQ(ics.dts, start + 72'000 * std::int64_t(n));
        // The set is presented one tick after its decode time for each segment it holds, here
        // nine.
        EXPECT_EQ(ics.pts, ics.dts + perSet);
        EXPECT_EQ(ics.body[7], n == 0 ? 0x80 : 0x40) << "epoch start, then acquisition points";
        EXPECT_EQ(ics.body[11] & 0x80, 0x80) << "the pop-up model";
    }
}

TEST(PopUpMenu, ReadersShowTheButtons) {
    if (!test::haveTool("ffprobe") || !test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    const RGBA highlight{0.2, 0.4, 1.0, 1};
    const PopUpMenu::Rows rows{{{"Menu", {popUpOff}}, {"Subtitles Off", {popUpOff}}}};
    const std::int64_t start = 27000;
    const Bytes stream = PopUpMenu::graphics(rows, highlight, {1, 0.85, 0.1, 1}, 3, start, start + 2'000'000, Layout::full);
    test::TempDir dir;
    test::writeFile(dir / "popup.sup", std::string(stream.begin(), stream.end()));
    std::string errors;
    const auto times = test::probedTimes(dir / "popup.sup", &errors);
    EXPECT_EQ(errors, "");
    const auto segments = test::framedSegments(stream);
    ASSERT_EQ(times.size(), segments.size());
    // The reader must report each segment at exactly the presentation time written, with no
    // tolerance.
    for (size_t s = 0; s < segments.size(); ++s) EXPECT_EQ(times[s], segments[s].pts) << s;

    // Button 0's selected picture (object 0), shown at (10, 10) of a 720-line canvas: the highlight at
    // 0.95 over black in the fill, bright letters inside.
    const Bytes shown = test::presentation(segments, 0, 10, 10, 1280, 720);
    test::writeFile(dir / "shown.sup", std::string(shown.begin(), shown.end()));
    const std::string rgb = test::shownOverBlack(dir / "shown.sup", 1280, 720, &errors);
    ASSERT_FALSE(rgb.empty()) << errors;
    // x = 390 of 400 lies in the right inset, where no letter reaches, so the pixel is plain fill.
    // Its red should be near 0.95 * 0.2 * 255 = 48.
    const auto fill = test::pixelAt(rgb, 1280, 10 + 390, 10 + 28);
    EXPECT_NEAR(fill[0], 0.95 * 0.2 * 255, 3);
    EXPECT_NEAR(fill[1], 0.95 * 0.4 * 255, 3);
    EXPECT_NEAR(fill[2], 0.95 * 1.0 * 255, 3);
    EXPECT_EQ(test::pixelAt(rgb, 1280, 10, 10), (std::array<int, 3>{0, 0, 0})) << "the rounded corner is clear";
    // The fill's red is about 48, so a red above 200 can only come from the light letters. The
    // scan starts at the left inset of 18.
    int bright = 0;
    for (int x = 10 + 18; x < 10 + 120; ++x)
        for (int y = 10 + 10; y < 10 + 46; ++y) bright += test::pixelAt(rgb, 1280, x, y)[0] > 200;
    EXPECT_GT(bright, 30) << "the label's letters";
}

} // namespace
} // namespace tamber
