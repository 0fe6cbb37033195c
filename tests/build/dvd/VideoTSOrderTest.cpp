/*
 * Checks the order in which the files of a VIDEO_TS folder are laid out, whatever order they were
 * listed in. The VIDEO_TS files come first, then each title set in turn: its IFO, its VOBs by
 * number, and its BUP last.
 */
#include "build/dvd/VideoTSOrder.h"

#include <gtest/gtest.h>

using namespace tamber;
using Names = std::vector<std::string>;

TEST(VideoTSOrder, Cases) {
    struct Case {
        const char* what;
        Names listed;
        Names order;
    };
    // Names must match exactly: a two-digit part such as VTS_01_10.VOB, lower case or a cut-off
    // name drops the file from the result without an error.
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
    for (const auto& c : cases) EXPECT_EQ(videoTSOrder(c.listed), c.order) << c.what;
}
