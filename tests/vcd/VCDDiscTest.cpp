// Our format pieces laid out as a whole disc and read by vcd-info and cd-info.
#include "VCDFixtures.h"
#include "VCDTestDisc.h"
#include "support/TestSupport.h"
#include "vcd/VCDPSD.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace tamber::test;

// A menu whose one button plays the video, one video, and First Play set to stop.
Project stopFirst() {
    // With stop as First Play, the PSD opens with the end list and list id 1 stays unused. The
    // menu, the video and the play-all list then have ids 2, 3 and 4.
    Project p = vcdProject(TVStandard::pal);
    MediaItem v = video("Only", 1);
    p.media = {v};
    p.menus = {textMenu("Main", {PlayTarget::media(v.id)})};
    p.firstPlay = PlayTarget::stop();
    return p;
}

// Members are initialised in the order they are declared, so the folder must come first, then the
// paths in it, then the flag whose initialiser runs both encodings. Creating a Streams therefore
// already needs ffmpeg.
struct Streams {
    TempDir dir;
    std::filesystem::path video = dir / "avseq1.mpg", still = dir / "item1.mpg";
    bool made = encodeVCDStream(video, true, 1) && encodeVCDStream(still, true, 0.2);
};

// The exit status is put in front and both output streams are joined, so one text search finds the
// status, the listing and any complaint wherever the tool printed it.
std::string vcdInfo(const TestDisc& disc) {
    auto r = run({"vcd-info", "--no-banner", "--cue-file", disc.cue.string(), "--show-info-all", "--show-lot",
                  "--show-psd", "--show-entries-all"});
    return "status " + std::to_string(r.status) + "\n" + r.out + r.err;
}

TEST(VCDDisc, firstPlayStopReadsWithoutAListIDComplaint) {
    // The skip has to come before Streams, which would run ffmpeg at once.
    if (!haveTool("vcd-info") || !haveTool("ffmpeg")) GTEST_SKIP() << "vcd-info or ffmpeg missing";
    Streams s;
    ASSERT_TRUE(s.made);
    Project project = stopFirst();
    // The highest id is 4 although there are only three lists.
    ASSERT_EQ(VCDAuthor::PSD(project).highestListID(), 4);

    // Each disc is read before the next is written to the same folder. The second one gets 3, the
    // number of lists, in place of the highest id.
    std::string info = vcdInfo(writeTestDisc(project, {s.video}, {s.still}, s.dir.path()));
    std::string old = vcdInfo(writeTestDisc(project, {s.video}, {s.still}, s.dir.path(), 3));
    EXPECT_NE(info.find("status 0"), std::string::npos) << info;
    EXPECT_NE(info.find("maximum lid: 4"), std::string::npos) << info;
    // The end list takes 8 bytes, the menu 24 and the video's list 16, so list 4 begins at byte
    // 48.
    EXPECT_NE(info.find("LID[4]: offset = 48"), std::string::npos) << info;
    // List 1 has no offset in the list table, and vcd-info reports that as a rejection, which is
    // expected here.
    EXPECT_NE(info.find("LID[1]: rejected"), std::string::npos) << info;
    EXPECT_EQ(info.find("greater than the maximum lid"), std::string::npos) << info;
    // The count of list ids, as declared before, leaves the last list outside the range.
    EXPECT_NE(old.find("greater than the maximum lid"), std::string::npos) << old;
}

TEST(VCDDisc, menusAndTitlesReadAsTheyWereMade) {
    if (!haveTool("vcd-info") || !haveTool("cd-info") || !haveTool("ffmpeg")) GTEST_SKIP() << "vcd-info missing";
    Streams s;
    ASSERT_TRUE(s.made);
    auto v2 = s.dir / "avseq2.mpg";
    ASSERT_TRUE(encodeVCDStream(v2, true, 1));
    Project project = vcdProject(TVStandard::pal);
    MediaItem a = video("A", 1), b = video("B", 1);
    // Targets refer to items by id, so both items must exist before the menu is made.
    a.endAction = PlayTarget::nextMedia();
    project.media = {a, b};
    project.menus = {textMenu("Main", {PlayTarget::media(a.id), PlayTarget::media(b.id), PlayTarget::playAll()})};
    TestDisc disc = writeTestDisc(project, {s.video, v2}, {s.still}, s.dir.path());

    std::string info = vcdInfo(disc);
    EXPECT_NE(info.find("status 0"), std::string::npos) << info;
    // The menu is list 1, the videos are 2 and 3, and play all is 4.
    EXPECT_NE(info.find("maximum lid: 4"), std::string::npos) << info;
    // Neither video has chapters, so each gives just the entry point at its start.
    EXPECT_NE(info.find("entries: 2"), std::string::npos) << info;
    EXPECT_NE(info.find("PSD[00] (LID[1] @0x0000): selection list descriptor"), std::string::npos) << info;
    EXPECT_NE(info.find("NOS: 3"), std::string::npos) << info;
    // Segment items are numbered from 1000 (0x03e8), so this is the first still.
    EXPECT_NE(info.find("play-item: SEGMENT[0] (0x03e8)"), std::string::npos) << info;
    // Checked apart from the status, since the tool can warn and still exit with 0.
    EXPECT_EQ(info.find("warning"), std::string::npos) << info;

    // A second reader has to recognise the same cue sheet and bin as a Video CD and find the
    // volume label.
    auto tracks = run({"cd-info", "--no-header", "--no-device-info", "--cue-file", disc.cue.string()});
    EXPECT_EQ(tracks.status, 0) << tracks.err;
    EXPECT_NE(tracks.out.find("Video CD"), std::string::npos) << tracks.out;
    EXPECT_NE(tracks.out.find("TESTDISC"), std::string::npos) << tracks.out;
}

} // namespace
} // namespace tamber
