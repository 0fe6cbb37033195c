/*
 * Checks the rules that turn chapter times into cell starts and that decide whether a menu stands
 * still and for how long. The inputs are built in memory, with a synthetic VOBU list in place of
 * an encoded stream, so no media or outside tool takes part.
 */
#include "dvd/AuthorRules.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

// PAL VOBUs every half second.
VOBStream halfSecondVOBUs(int count) {
    VOBStream s;
    s.frameTicks = 3600;
    for (int i = 0; i < count; ++i) {
        VOBU v;
        v.pack = 10 * i;
        // 45000 ticks are half a second at 90 kHz; the first VOBU starts one 3600-tick picture in,
        // not at zero.
        v.sptm = 3600 + 45000 * i;
        s.vobus.push_back(v);
    }
    return s;
}

MediaItem video(double duration, std::vector<double> chapters) {
    MediaItem item;
    item.info.duration = duration;
    for (double t : chapters) item.chapters.push_back(Chapter{UUID::random(), t, ""});
    return item;
}

} // namespace

TEST(AuthorRules, ChapterStarts) {
    auto s = halfSecondVOBUs(120);
    // 12.3 s lies between VOBU 24 (12.0 s) and 25 (12.5 s) and takes the later one; 40 s meets
    // VOBU 80 exactly.
    EXPECT_EQ(DVDAuthor::chapterStarts(video(60, {12.3, 40}), s), (std::vector<int>{0, 25, 80}));
    // Two chapters inside one VOBU give one cell start.
    EXPECT_EQ(DVDAuthor::chapterStarts(video(60, {12.1, 12.3}), s), (std::vector<int>{0, 25}));
    EXPECT_EQ(DVDAuthor::chapterStarts(video(60, {}), s), (std::vector<int>{0}));
}

TEST(AuthorRules, StillMenusAndTheirTimes) {
    DiscMenu m;
    EXPECT_TRUE(DVDAuthor::isStill(m));
    struct Case {
        double timeout;
        int still;
    };
    // Still times are whole seconds up to 254, because 255 means no limit; 0.3 has to become 1,
    // not 0.
    for (auto c : {Case{0, 255}, Case{-3, 255}, Case{300, 254}, Case{0.3, 1}, Case{12.6, 13}}) {
        m.timeout = c.timeout;
        EXPECT_EQ(DVDAuthor::menuStillTime(m), c.still) << c.timeout;
    }
    m.music = "";
    EXPECT_TRUE(DVDAuthor::isStill(m));
    m.music = "/music.m4a";
    EXPECT_FALSE(DVDAuthor::isStill(m));
    EXPECT_EQ(DVDAuthor::menuStillTime(m), 0);

    DiscMenu hiddenPreview;
    MenuElement e;
    e.kind = ElementKind::preview(UUID::random(), 0, true);
    e.hidden = true;
    hiddenPreview.elements.push_back(e);
    EXPECT_FALSE(DVDAuthor::isStill(hiddenPreview));
    DiscMenu moving;
    moving.background = MenuBackground::video("/v.mov", 0, 10);
    EXPECT_FALSE(DVDAuthor::isStill(moving));
}
