/*
 * Checks which DVD files are listed and in what order. The manager's VIDEO_TS files lead, then
 * each title set follows as IFO, VOBs by number and BUP. The first test passes bare names through
 * videoTSOrder; the second lays out a disc folder and checks what dvdFileOrder returns for it.
 */
#include "dvd/VideoTSOrder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using Names = std::vector<std::string>;

TEST(VideoTSOrder, Cases) {
    struct Case {
        const char* what;
        Names listed;
        Names order;
    };
    const Case cases[] = {
        {"one set, no VIDEO_TS.VOB",
         {"VTS_01_2.VOB", "VTS_01_0.BUP", "VIDEO_TS.BUP", "VTS_01_0.VOB", "VTS_01_1.VOB", "VIDEO_TS.IFO", "VTS_01_0.IFO"},
         {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_0.BUP"}},
        {"two sets, each whole before the next",
         {"VTS_02_0.BUP", "VTS_01_0.BUP", "VTS_02_1.VOB", "VTS_01_1.VOB", "VTS_02_0.IFO", "VTS_01_0.IFO", "VIDEO_TS.VOB",
          "VIDEO_TS.IFO"},
         {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_0.BUP", "VTS_02_0.IFO", "VTS_02_1.VOB",
          "VTS_02_0.BUP"}},
        {"strangers stay out",
         {"VIDEO_TS.IFO", "VTS_01_10.VOB", ".DS_Store", "vts_01_1.vob", "VTS_01_1.VOB", "VTS_0", "notes.txt"},
         {"VIDEO_TS.IFO", "VTS_01_1.VOB"}},
        {"empty", {}, {}},
    };
    // Matching is by case and exact shape: vts_01_1.vob and the two-digit VTS_01_10.VOB both drop
    // out.
    for (const auto& c : cases) EXPECT_EQ(videoTSOrder(c.listed), c.order) << c.what;
}

TEST(VideoTSOrder, ImageFilesOfADiscFolder) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "disc" / "VIDEO_TS");
    test::writeFile(dir / "disc" / "VIDEO_TS" / "VTS_01_1.VOB", std::string(4096, 'v'));
    test::writeFile(dir / "disc" / "VIDEO_TS" / "VIDEO_TS.IFO", std::string(2048, 'i'));
    test::writeFile(dir / "disc" / "VIDEO_TS" / "notes.txt", "x");
    auto files = dvdFileOrder(dir / "disc");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, (Names{"VIDEO_TS", "VIDEO_TS.IFO"}));
    EXPECT_EQ(files[0].size, 2048);
    EXPECT_EQ(files[1].path, (Names{"VIDEO_TS", "VTS_01_1.VOB"}));
    // path holds the name's parts as seen from the disc's root, source the file on disk to read
    // from.
    EXPECT_EQ(files[1].source, dir / "disc" / "VIDEO_TS" / "VTS_01_1.VOB");
    EXPECT_EQ(files[1].size, 4096);
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(dvdFileOrder(dir / "nowhere").empty());
}
