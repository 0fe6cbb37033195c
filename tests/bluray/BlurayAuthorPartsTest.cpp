// The Blu-ray author's pieces that need no encode: the multiplex's argument list, a menu's play
// items, chapter marks on entry points, the image's file order, and the disc check's edge cases.
#include "HDClip.h"
#include "bluray/BlurayAuthor.h"
#include "bluray/BlurayCheck.h"
#include "bluray/BlurayClipDetail.h"
#include "bluray/BlurayMuxDetail.h"
#include "encode/BuildContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using namespace BlurayAuthor;

// Everything but format and size stays at the Project defaults, so the cases built from it differ
// in nothing else.
Project disc(DiscFormat format, DiscSize size) {
    Project p;
    p.format = format;
    p.discSize = size;
    return p;
}

// A space goes in once text is non-empty, so there is none at either end and a list of arguments
// can be compared with one literal.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// Each PID picks its stream from input 0 by id and is given back to the output by position, while
// the graphics from input 1 take the next position with PID 5120. With five PIDs, for instance,
// 4113 is output stream 0, 4608 is 4 and the graphics are 5.
TEST(BlurayMux, ArgumentsKeepEveryPIDAndTimeStamp) {
    const struct {
        const char* what;
        Project project;
        std::vector<int> pids;
        std::string format;
    } cases[] = {
        {"a menu on an HD Blu-ray", disc(DiscFormat::bluray, DiscSize::bd25), {4113, 4352},
         "-map 0:i:4113 -map 0:i:4352 -map 1:0 -c copy -f mpegts -mpegts_m2ts_mode 1 -mpegts_pmt_start_pid 0x100 "
         "-mpegts_start_pid 0x1011 -streamid 0:4113 -streamid 1:4352 -streamid 2:5120 -mpegts_flags "
         "+system_b -pcr_period 30 -pat_period 0.1 -mpegts_copyts 1"},
        {"a title with two sound tracks and subtitles on HD DVD", disc(DiscFormat::hdDVD, DiscSize::dvd5),
         {4113, 4352, 4353, 4354, 4608},
         "-map 0:i:4113 -map 0:i:4352 -map 0:i:4353 -map 0:i:4354 -map 0:i:4608 -map 1:0 -c copy -f mpegts "
         "-mpegts_m2ts_mode 1 -mpegts_pmt_start_pid 0x100 -mpegts_start_pid 0x1011 -streamid 0:4113 -streamid 1:4352 "
         "-streamid 2:4353 -streamid 3:4354 -streamid 4:4608 -streamid 5:5120 -mpegts_flags "
         "+system_b -pcr_period 30 -pat_period 0.1 -mpegts_copyts 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EncodeJob job = muxJob("/w/clip.m2ts", "/w/g.sup", "/d/out.m2ts", c.project, c.pids);
        EXPECT_EQ(joined(job.format), c.format);
        // The order of the inputs matters, as the -map arguments call the clip 0 and the graphics
        // 1. -copyts keeps the clip's own time stamps instead of letting ffmpeg shift them.
        EXPECT_EQ(job.inputs, (std::vector<std::vector<std::string>>{{"-copyts", "-i", "file:/w/clip.m2ts"},
                                                                     {"-i", "file:/w/g.sup"}}));
        EXPECT_EQ(job.output, fs::path("/d/out.m2ts"));
        EXPECT_DOUBLE_EQ(job.duration, 1.0);
    }
}

// A still menu is one item held by its still mode: 2 waits without end, 1 holds for stillSeconds.
// A moving menu has no still and fills its time-out by repeating the clip, so 35 s of a 10 s clip
// takes 4 items.
TEST(BlurayMenuItems, StillAndMovingMenus) {
    const struct {
        const char* what;
        // In seconds, 0 meaning no time-out. A still's time is cut to whole seconds (7.4 gives 7)
        // and held to 65535; a moving menu stops at 200 items, though 5000 s of a 10 s clip would
        // need 500.
        double timeout;
        bool moving;
        // Length of the menu's clip, which sets its out time below.
        std::int64_t seconds;
        std::size_t items;
        int still, stillSeconds;
    } cases[] = {
        {"still, waits", 0, false, 1, 1, 2, 0},
        {"still, 7.4 s", 7.4, false, 1, 1, 1, 7},
        {"still, held longest", 100000, false, 1, 1, 1, 65535},
        {"moving, no time-out", 0, true, 10, 1, 0, 0},
        {"moving 10 s, 35 s", 35, true, 10, 4, 0, 0},
        {"moving 10 s, 5000 s", 5000, true, 10, 200, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In and out times are in 45 kHz ticks: a 10 s clip runs from 900 to 450900.
        const auto items = menuItems(1001, 900, 900 + 45000 * c.seconds, c.timeout, c.moving);
        // Must stop the test on a wrong count, since items[0] is read next.
        ASSERT_EQ(items.size(), c.items);
        EXPECT_EQ(items[0].clip, 1001);
        EXPECT_EQ(items[0].still, c.still);
        EXPECT_EQ(items[0].stillSeconds, c.stillSeconds);
    }
}

TEST(BlurayChapterMarks, SnapToEntryPoints) {
    M2TSInfo info;
    // Entry points are in 90 kHz ticks and marks in 45 kHz, hence the halved values.
    for (std::int64_t s : {0, 2, 4}) info.entries.push_back({s * 90000 + 1800, 0, 0});  // 45 kHz 900, 90900, 180900
    // The clip lasts 5 s. A chapter at 3.1 s falls on 140400, which is 49500 from the entry at
    // 90900 and 40500 from the one at 180900, so it goes to the later. Two chapters that snap to
    // the same entry both keep their marks.
    const std::int64_t start = 900, end = 900 + 5 * 45000;
    auto times = [](const std::vector<BDFiles::Mark>& marks) {
        std::vector<int> t;
        for (const auto& m : marks) t.push_back(m.time);
        return t;
    };
    // 1 s is half-way between the entry points at 0 and 2 s: the earlier wins.
    EXPECT_EQ(times(chapterMarks(info, start, end, {0, 1, 3.1}, std::nullopt)), (std::vector<int>{900, 900, 180900}));
    // An end point half a second or less after the last mark, or at the clip's end, adds none.
    EXPECT_EQ(chapterMarks(info, start, end, {0, 4}, 4.2).size(), 2u);
    // Here the end point is 4 s after the last mark and 1 s before the clip's end, so it gets a
    // mark of its own.
    EXPECT_EQ(chapterMarks(info, start, end, {0}, 4.0).size(), 2u);
    // The end mark is a link point, so players list only the chapters.
    const auto withEnd = chapterMarks(info, start, end, {0}, 4.0);
    EXPECT_FALSE(withEnd.front().link);
    EXPECT_TRUE(withEnd.back().link);
    // Without entry points there is nothing to snap to, and 1.5 s stays at its exact 67500 ticks
    // after the start. The end point at 5 s is the clip's end and adds no mark.
    info.entries.clear();
    EXPECT_EQ(times(chapterMarks(info, start, end, {0, 1.5}, 5.0)), (std::vector<int>{900, 900 + 67500}));
}

// The filler is no valid disc file of any kind, which the check's test relies on; 0 bytes gives an
// empty file.
void touch(const fs::path& file, std::size_t bytes = 1) {
    fs::create_directories(file.parent_path());
    test::writeFile(file, std::string(bytes, 'x'));
}

TEST(BlurayFileOrder, NavigationFirstStreamsLastBackupsAfter) {
    test::TempDir dir;
    const fs::path b = dir / "BDMV";
    for (const char* name : {"index.bdmv", "MovieObject.bdmv", "BACKUP/index.bdmv", "BACKUP/MovieObject.bdmv"})
        touch(b / name);
    // Five files for each of four clips, with the four navigation files above, make the 24
    // expected below. Streams have no backup.
    for (const char* clip : {"00001", "00002", "00003", "01001"}) {
        touch(b / "PLAYLIST" / (std::string(clip) + ".mpls"));
        touch(b / "BACKUP/PLAYLIST" / (std::string(clip) + ".mpls"));
        touch(b / "CLIPINF" / (std::string(clip) + ".clpi"));
        touch(b / "BACKUP/CLIPINF" / (std::string(clip) + ".clpi"));
        touch(b / "STREAM" / (std::string(clip) + ".m2ts"), 6144);
    }
    // A leftover temporary file is the 25th on the disc and must stay out of the order.
    touch(b / "STREAM" / ".00001.m2ts.tmp");
    const Order order = fileOrder(dir.path());
    ASSERT_EQ(order.files.size(), 24u);
    EXPECT_EQ(order.files[0].path, (std::vector<std::string>{"BDMV", "index.bdmv"}));
    EXPECT_EQ(order.files[2].path, (std::vector<std::string>{"BDMV", "PLAYLIST", "00001.mpls"}));
    // The last stream comes directly before the first backup, so no backup file splits the main
    // files.
    EXPECT_EQ(order.files[13].path, (std::vector<std::string>{"BDMV", "STREAM", "01001.m2ts"}));
    EXPECT_EQ(order.files[13].size, 6144);
    EXPECT_EQ(order.files[14].path, (std::vector<std::string>{"BDMV", "BACKUP", "index.bdmv"}));
    EXPECT_EQ(order.files[23].path, (std::vector<std::string>{"BDMV", "BACKUP", "CLIPINF", "01001.clpi"}));
    // The folder list does not depend on what is there: the files above needed just seven folders,
    // and a root that does not exist gives the same 15.
    EXPECT_EQ(order.dirs.size(), 15u);
    EXPECT_EQ(fileOrder(dir / "nothing").dirs, order.dirs);
    EXPECT_TRUE(fileOrder(dir / "nothing").files.empty());
}

// Runs the disc check with a default project and callbacks that drop log and progress, and returns
// the problems in the order they were reported.
std::vector<std::string> checked(const fs::path& bdmv) {
    BuildContext ctx(Project{}, bdmv.parent_path() / "Work", bdmv.parent_path(), [](const std::string&) {},
                     [](const std::string&, double) {});
    DiscCheck::Report report;
    DiscCheck::bluray(bdmv, report, ctx);
    return report.problems;
}

TEST(BlurayCheck, EdgeCases) {
    test::TempDir dir;
    const fs::path b = dir / "BDMV";
    test::putEmptyNavigation(b);
    // An empty but complete disc has no problems, so those found later come from the files added
    // below.
    EXPECT_TRUE(checked(b).empty()) << ::testing::PrintToString(checked(b));

    touch(b / "STREAM/00001.m2ts", 0);
    // Temporary files are passed over: 5 bytes would otherwise be reported as a broken stream.
    touch(b / "STREAM/00001.m2ts.tmp", 5);
    touch(b / "CLIPINF/00001.clpi");
    touch(b / "CLIPINF/00002.clpi");
    // Equal backups keep clips 1 and 2 free of backup messages, while clip 3 gets none and is
    // reported as differing.
    touch(b / "BACKUP/CLIPINF/00001.clpi");
    touch(b / "BACKUP/CLIPINF/00002.clpi");
    // No message is expected for this name, although its one byte is no playlist.
    touch(b / "PLAYLIST/menu1.mpls");
    touch(b / "BACKUP/PLAYLIST/menu1.mpls");
    // One byte more than 32 packets of 192 bytes. Each whole packet has an x where the sync byte
    // 0x47 belongs, so 32 are out of step; the single byte left over is too short to reach that
    // place and is not counted.
    touch(b / "STREAM/00003.m2ts", 6145);
    touch(b / "CLIPINF/00003.clpi");
    // The order is compared too: backups first, then missing streams, clip information and the
    // streams themselves. The empty stream still counts as present for its clip information.
    EXPECT_EQ(checked(b), (std::vector<std::string>{
                              "BACKUP/CLIPINF/00003.clpi is not the same as CLIPINF/00003.clpi.",
                              "CLIPINF/00002.clpi has no STREAM/00002.m2ts.",
                              "CLIPINF/00001.clpi is not a clip information file.",
                              "CLIPINF/00002.clpi is not a clip information file.",
                              "CLIPINF/00003.clpi is not a clip information file.",
                              "STREAM/00001.m2ts is empty.",
                              "STREAM/00003.m2ts does not end on a whole 6144-byte unit.",
                              "STREAM/00003.m2ts has 32 packets out of step.",
                          }));

    // A missing navigation file ends the check at once, so the faults still on the disc are not
    // listed.
    fs::remove(b / "MovieObject.bdmv");
    EXPECT_EQ(checked(b), std::vector<std::string>{"index.bdmv or MovieObject.bdmv is missing."});
}

} // namespace
} // namespace tamber
