#include "dvd/DVDAuthor.h"

#include "DVDTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

std::string failure(const Project& p, const std::vector<std::vector<int>>& sets) {
    return test::buildFailure([&] { DVDAuthor::checkLimits(p, sets); });
}

Project withTracks(std::size_t sounds, std::size_t subtitles, MediaKind kind = MediaKind::video) {
    Project p;
    MediaItem item;
    item.name = "Holiday";
    item.kind = kind;
    item.soundTracks.resize(sounds);
    item.subtitles.resize(subtitles);
    p.media.push_back(item);
    return p;
}

} // namespace

TEST(DVDAuthorLimits, TitleSetsAndTracks) {
    Project p = withTracks(0, 0);
    EXPECT_EQ(failure(p, std::vector<std::vector<int>>(99)), "");
    EXPECT_EQ(failure(p, std::vector<std::vector<int>>(100)), "A DVD can have 99 title sets; this one needs 100.");

    EXPECT_EQ(failure(withTracks(7, 32), {{0}}), "");
    EXPECT_EQ(failure(withTracks(8, 0), {{0}}),
              "\"Holiday\" has 9 sound tracks; a DVD can have 8. Remove some in its Sound tracks.");
    EXPECT_EQ(failure(withTracks(0, 33), {{0}}),
              "\"Holiday\" has 33 subtitle tracks; a DVD can have 32. Remove some in its Subtitles.");
    // Sound is checked for every video before subtitles.
    Project both = withTracks(0, 33);
    both.media.push_back(withTracks(8, 0).media[0]);
    EXPECT_NE(failure(both, {{0, 1}}).find("sound tracks"), std::string::npos);
    // Slideshows are never refused for their tracks.
    EXPECT_EQ(failure(withTracks(8, 33, MediaKind::slideshow), {{0}}), "");
}

// The driver refuses before it starts any encode: no ffmpeg command line is logged and the work
// folder stays empty; a hundred title sets cannot come from a project, so they are injected above.
TEST(DVDAuthorLimits, RefusedBeforeAnyEncode) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "work");
    std::vector<std::string> log;
    for (auto [sounds, subtitles] : {std::pair<std::size_t, std::size_t>{8, 0}, {0, 33}}) {
        Project p = withTracks(sounds, subtitles);
        p.media[0].path = "/nowhere/holiday.mov";
        p.media[0].info.duration = 10;
        BuildContext ctx(p, dir / "work", dir / "disc", [&](const std::string& line) { log.push_back(line); },
                         [](const std::string&, double) {});
        EXPECT_NE(test::buildFailure([&] { DVDAuthor::build(ctx, 5'000'000); }), "");
    }
    for (const auto& line : log) EXPECT_NE(line.rfind("ffmpeg", 0), 0u) << line;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "work"));
    EXPECT_TRUE(std::filesystem::exists(dir / "disc" / "VIDEO_TS"));
}
