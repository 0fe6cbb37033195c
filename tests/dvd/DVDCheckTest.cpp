// The DVD branch over whole disc folders: a dvdauthor disc passes, and each damage a player
// would stumble on gives its sentence.
#include "encode/BuildContext.h"
#include "dvd/DVDCheckDetail.h"
#include "DVDAuthorDisc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

using namespace tamber;
using namespace tamber::DiscCheck;
namespace fs = std::filesystem;

namespace {

// Progress keeps the calls in order, as stage and fraction, because the tests compare the whole
// list.
struct Checked {
    Report report;
    std::vector<std::pair<std::string, double>> progress;
};

// Runs the DVD branch alone on a disc folder and drops the log lines. The progress callback writes
// into `out`, which is therefore declared before the context that holds the callback.
Checked check(const fs::path& disc, DiscSize size = DiscSize::dvd5) {
    Project project;
    project.discSize = size;
    Checked out;
    BuildContext ctx(project, disc.parent_path(), disc, [](const std::string&) {},
                     [&](const std::string& stage, double f) { out.progress.emplace_back(stage, f); });
    dvd(disc, out.report, ctx, std::nullopt);
    return out;
}

// Matches a whole sentence, unlike the table in Damage, which compares only its start.
bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::ranges::find(list, item) != list.end();
}

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const auto& l : list) text += l + "\n";
    return text;
}

// An IFO and its backup with every byte 0, as a failed copy leaves them.
void zeroed(const fs::path& videoTS, const std::string& base) {
    // Both files change alike and keep their sizes, so the backup still equals the IFO and what is
    // reported is the lost content.
    for (const char* ext : {".IFO", ".BUP"}) {
        const fs::path f = videoTS / (base + ext);
        test::writeFile(f, std::string(fs::file_size(f), '\0'));
    }
}

// Writes bytes at an offset of an IFO and its backup alike.
void patchBoth(const fs::path& videoTS, const std::string& base, std::int64_t offset,
               const std::vector<std::uint8_t>& bytes) {
    // Patching only the IFO would also bring the sentence about a BUP that differs, and blur which
    // fault a case tests.
    for (const char* ext : {".IFO", ".BUP"}) {
        std::string data = test::readFile(videoTS / (base + ext));
        // at() throws when the offset lies outside the file, so a patch never lengthens an IFO. A
        // pointer field that could not be read (-1) gives a negative offset, which becomes a huge
        // one here and throws as well.
        for (std::size_t i = 0; i < bytes.size(); ++i) data.at(std::size_t(offset) + i) = char(bytes[i]);
        test::writeFile(videoTS / (base + ext), data);
    }
}

void patchManager(const fs::path& videoTS, std::int64_t offset, const std::vector<std::uint8_t>& bytes) {
    patchBoth(videoTS, "VIDEO_TS", offset, bytes);
}

// Sets the 4-byte sector pointer at `offset` of an IFO and its backup.
void pointTo(const fs::path& videoTS, const std::string& base, std::int64_t offset, std::uint32_t sector) {
    // Highest byte first, as the IFO stores it: sector 4000 becomes 00 00 0F A0.
    patchBoth(videoTS, base, offset,
              {std::uint8_t(sector >> 24), std::uint8_t(sector >> 16), std::uint8_t(sector >> 8), std::uint8_t(sector)});
}

// Writes bytes at an offset of the manager's title table.
void patchTitleTable(const fs::path& videoTS, std::int64_t at, const std::vector<std::uint8_t>& bytes) {
    // Finds the table through the manager's own pointer at 0xC4, since its sector is up to
    // dvdauthor. A test that also damages that pointer has to do so after this call.
    const std::string vmg = test::readFile(videoTS / "VIDEO_TS.IFO");
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(vmg.data()), vmg.size());
    patchManager(videoTS, field(all, 0xC4, 4) * 2048 + at, bytes);
}

// Writes bytes into title j's entry of the manager's title table.
void patchTitle(const fs::path& videoTS, int j, int at, const std::vector<std::uint8_t>& bytes) {
    // Titles count from 1, and their 12-byte entries follow an 8-byte header: byte 6 of title 2 is
    // byte 8 + 12 + 6 = 26 of the table. The cases below patch the chapter count at 2, the title
    // set at 6, the title's number in its set at 7 and the set's first sector at 8.
    patchTitleTable(videoTS, 8 + 12 * (j - 1) + at, bytes);
}

} // namespace

TEST(DiscCheckDVD, DVDAuthorDiscPasses) {
    const auto disc = test::dvdauthorDisc();
    // Without the tools there is no disc to check, so the test is skipped rather than failed.
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const Checked c = check(*disc);
    EXPECT_EQ(c.report.problems, std::vector<std::string>{});
    // A sound disc still gets one note, the summary with its counts, so notes are no sign of a
    // fault.
    ASSERT_EQ(c.report.notes.size(), 1u);
    EXPECT_TRUE(c.report.notes[0].starts_with("DVD: ")) << c.report.notes[0];
    EXPECT_TRUE(c.report.notes[0].ends_with(" sectors")) << c.report.notes[0];
    // With a single title set the bar goes straight from 0.2 to 0.8.
    const std::vector<std::pair<std::string, double>> progress{{"Checking the disc", 0.2}, {"Checking the disc", 0.8}};
    EXPECT_EQ(c.progress, progress);
}

TEST(DiscCheckDVD, Damage) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* problem;  // the start of the sentence
    };
    // The numbers in the sentences are the patched bytes read highest first: {0, 0, 0x7F, 0x7F} is
    // sector 32639 and {0, 9} is 9 chapters. Table offsets depend on the kind of IFO: 0xC8 is the
    // menu table in VIDEO_TS.IFO but the chapter table in VTS_01_0.IFO, and 0xD0 is the attribute
    // table in the first and the menu table in the second.
    const std::vector<Case> cases{
        {"VOB cut by 100 bytes",
         [](const fs::path& v) { fs::resize_file(v / "VTS_01_1.VOB", fs::file_size(v / "VTS_01_1.VOB") - 100); },
         "The DVD files of the videos do not end on a whole sector."},
        {"one byte of a BUP changed",
         [](const fs::path& v) {
             std::string bup = test::readFile(v / "VTS_01_0.BUP");
             // The exclusive or changes the byte whatever its value was; writing a fixed value
             // might happen to leave it the same.
             bup[100] = char(bup[100] ^ 0x55);
             test::writeFile(v / "VTS_01_0.BUP", bup);
         },
         "VTS_01_0.BUP is not the same as VTS_01_0.IFO."},
        {"VIDEO_TS.BUP deleted", [](const fs::path& v) { fs::remove(v / "VIDEO_TS.BUP"); },
         "VIDEO_TS.BUP is missing."},
        {"VTS_01_0.IFO deleted", [](const fs::path& v) { fs::remove(v / "VTS_01_0.IFO"); },
         "VTS_01_0.IFO is missing."},
        {"title VOB deleted", [](const fs::path& v) { fs::remove(v / "VTS_01_1.VOB"); }, "VTS_01_1.VOB is missing."},
        {"VIDEO_TS.IFO and its backup zeroed", [](const fs::path& v) { zeroed(v, "VIDEO_TS"); },
         "VIDEO_TS.IFO is not a DVD video manager (it does not begin with \"DVDVIDEO-VMG\"), so no player can "
         "start the disc."},
        {"VTS_01_0.IFO and its backup zeroed", [](const fs::path& v) { zeroed(v, "VTS_01_0"); },
         "VTS_01_0.IFO is not a DVD title set (it does not begin with \"DVDVIDEO-VTS\")."},
        {"title set count", [](const fs::path& v) { patchManager(v, 0x3E, {0, 2}); },
         "VIDEO_TS.IFO names 2 title sets, but the disc has 1."},
        {"title in a set the disc lacks", [](const fs::path& v) { patchTitle(v, 2, 6, {3}); },
         "Title 2 of VIDEO_TS.IFO is in title set 3, which the disc does not have."},
        {"title number beyond the set's", [](const fs::path& v) { patchTitle(v, 2, 7, {5}); },
         "Title 2 of VIDEO_TS.IFO is title 5 of title set 1, which has 2 titles."},
        {"title set start moved", [](const fs::path& v) { patchTitle(v, 1, 8, {0, 0, 0x7F, 0x7F}); },
         "Title 1 of VIDEO_TS.IFO starts title set 1 at sector 32639, but the set begins at sector "},
        {"chapter count", [](const fs::path& v) { patchTitle(v, 1, 2, {0, 9}); },
         "Title 1 of VIDEO_TS.IFO has 9 chapters, but title set 1 gives it 3."},
        {"title table pointer beyond the file", [](const fs::path& v) { patchManager(v, 0xC4, {0, 0, 0x10, 0}); },
         "VIDEO_TS.IFO has no title table a player can read."},
        {"a manager listing only the first title", [](const fs::path& v) { patchTitleTable(v, 0, {0, 1}); },
         "VIDEO_TS.IFO lists 1 of the 2 titles of title set 1, so players never reach the others."},
        {"the title set's menu VOB deleted", [](const fs::path& v) { fs::remove(v / "VTS_01_0.VOB"); },
         "VTS_01_0.VOB is missing, but VTS_01_0.IFO names it for its menus."},
        // Table pointers that libdvdread follows when a player opens the disc or its menus.
        {"the title VOBU address map's pointer zeroed", [](const fs::path& v) { pointTo(v, "VTS_01_0", 0xE4, 0); },
         "VTS_01_0.IFO has no video VOBU address map (VTS_VOBU_ADMAP) a player can read."},
        {"the title VOBU address map's pointer past the file",
         [](const fs::path& v) { pointTo(v, "VTS_01_0", 0xE4, 4000); },
         "VTS_01_0.IFO has no video VOBU address map (VTS_VOBU_ADMAP) a player can read."},
        {"the title set's menu table pointer zeroed", [](const fs::path& v) { pointTo(v, "VTS_01_0", 0xD0, 0); },
         "VTS_01_0.IFO has no menu table (VTSM_PGCI_UT) a player can read."},
        {"the title set's menu table pointer wild", [](const fs::path& v) { pointTo(v, "VTS_01_0", 0xD0, 0x7F00FF); },
         "VTS_01_0.IFO has no menu table (VTSM_PGCI_UT) a player can read."},
        {"the title set's menu table pointing at its title list",
         [](const fs::path& v) {
             const std::string ifo = test::readFile(v / "VTS_01_0.IFO");
             const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(ifo.data()), ifo.size());
             // The pointer now leads to a real table inside the file, only of the wrong kind, so a
             // check of the sector's range alone would not notice.
             pointTo(v, "VTS_01_0", 0xD0, std::uint32_t(field(all, 0xC8, 4)));
         },
         "VTS_01_0.IFO has no menu table (VTSM_PGCI_UT) a player can read."},
        {"the manager's menu table pointer at sector 5", [](const fs::path& v) { pointTo(v, "VIDEO_TS", 0xC8, 5); },
         "VIDEO_TS.IFO has no menu table (VMGM_PGCI_UT) a player can read."},
        {"the title set attribute table cut short",
         [](const fs::path& v) {
             const std::string vmg = test::readFile(v / "VIDEO_TS.IFO");
             const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(vmg.data()), vmg.size());
             // Bytes 4 to 7 of the table hold the offset of its last byte. With 100 there, the
             // attributes of the title set no longer fit in it.
             patchManager(v, field(all, 0xD0, 4) * 2048 + 4, {0, 0, 0, 100});
         },
         "VIDEO_TS.IFO has no title set attribute table (VTS_ATRT) a player can read."},
        {"the chapter table's end beyond the file",
         [](const fs::path& v) {
             const std::string ifo = test::readFile(v / "VTS_01_0.IFO");
             const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(ifo.data()), ifo.size());
             // Sets the table's last byte to 0x00100000, an offset of 1,048,576, while the pointer
             // to the table stays right.
             patchBoth(v, "VTS_01_0", field(all, 0xC8, 4) * 2048 + 4, {0, 0x10, 0, 0});
         },
         "VTS_01_0.IFO has no chapter table (VTS_PTT_SRPT) a player can read."},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // Each case damages its own copy, so faults do not add up and the order of the cases does
        // not matter.
        const auto disc = test::copyOfDVDAuthorDisc(dir.path());
        if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
        c.damage(*disc / "VIDEO_TS");
        const Report report = check(*disc).report;
        // One damage may lead to several sentences, so the expected one only has to be among them.
        // Comparing its start lets the case of the moved title set leave out the real sector,
        // which depends on the disc dvdauthor made.
        EXPECT_TRUE(std::ranges::any_of(report.problems, [&](const std::string& p) { return p.starts_with(c.problem); }))
            << c.what << ":\n" << joined(report.problems);
    }
}

TEST(DiscCheckDVD, TitleVOBsOverOneGigabyteAndGaps) {
    test::TempDir dir;
    const auto disc = test::copyOfDVDAuthorDisc(dir.path());
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const auto videoTS = *disc / "VIDEO_TS";
    // A sparse third file: the gap at 2 is skipped and its sectors follow the first file's.
    {
        // resize_file needs a file that exists, so an empty one is made first.
        std::ofstream(videoTS / "VTS_01_3.VOB").close();
        // One sector over the limit: 1073741824 / 2048 = 524288, plus 1. The added bytes read as
        // zeros, so none of these sectors is a pack, which gives the 524289 expected below.
        fs::resize_file(videoTS / "VTS_01_3.VOB", 1073741824 + 2048);
    }
    const Report report = check(*disc).report;
    EXPECT_TRUE(has(report.problems, "VTS_01_3.VOB is over 1 GB, the most a DVD player reads.")) << joined(report.problems);
    EXPECT_TRUE(has(report.problems, "524289 sectors of the videos are not MPEG packs.")) << joined(report.problems);

    // Exactly 1 GB is still allowed. The zeros go on giving other problems, so only the sentence
    // about the size is looked for.
    fs::resize_file(videoTS / "VTS_01_3.VOB", 1073741824);
    const Report exact = check(*disc).report;
    EXPECT_FALSE(std::ranges::any_of(exact.problems, [](const std::string& p) { return p.find("over 1 GB") != p.npos; }));
}

TEST(DiscCheckDVD, UnlistableFolder) {
    test::TempDir dir;
    // The folder does not exist. The check must neither throw nor stop early, but report the files
    // of a disc with one title set as missing.
    const Checked c = check(dir / "nothing");
    // VTS_01_0.VOB is not in the list: it is asked for only when an IFO names it for its menus,
    // and there is no IFO here.
    EXPECT_EQ(c.report.problems,
              (std::vector<std::string>{"VIDEO_TS.IFO is missing.", "VIDEO_TS.BUP is missing.", "VTS_01_0.IFO is missing.",
                                        "VTS_01_0.BUP is missing.", "VTS_01_1.VOB is missing."}));
    EXPECT_EQ(c.report.notes, (std::vector<std::string>{"DVD: 0 video and 0 menu navigation packs, 0 sectors"}));
}

TEST(DiscCheckDVD, TwoTitleSetsNameTheirSet) {
    test::TempDir dir;
    const auto disc = test::copyOfDVDAuthorDisc(dir.path());
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const auto videoTS = *disc / "VIDEO_TS";
    // Set 2 is a full copy of set 1, while VIDEO_TS.IFO still names one set. Other problems are
    // therefore expected too, and the test looks only for its own sentence.
    for (const char* f : {"0.IFO", "0.BUP", "0.VOB", "1.VOB"})
        fs::copy_file(videoTS / (std::string("VTS_01_") + f), videoTS / (std::string("VTS_02_") + f));
    // Only set 2 is cut, so the sentence has to name it. On a disc with one set the same sentence
    // says just "the videos".
    fs::resize_file(videoTS / "VTS_02_1.VOB", fs::file_size(videoTS / "VTS_02_1.VOB") - 100);
    const Checked c = check(*disc);
    EXPECT_TRUE(has(c.report.problems, "The DVD files of the videos of title set 2 do not end on a whole sector."))
        << joined(c.report.problems);
    ASSERT_EQ(c.report.notes.size(), 1u);
    EXPECT_TRUE(c.report.notes[0].ends_with(" in 2 title sets")) << c.report.notes[0];
    // The way from 0.2 to 0.8 is shared out among the sets, so a second one adds a stop at 0.5.
    // The fractions are compared exactly, and a different order of arithmetic in the check could
    // fail here by rounding.
    const std::vector<std::pair<std::string, double>> progress{
        {"Checking the disc", 0.2}, {"Checking the disc", 0.5}, {"Checking the disc", 0.8}};
    EXPECT_EQ(c.progress, progress);
}

TEST(DiscCheckDVD, SmallDVD9NeedsNoBreak) {
    const auto disc = test::dvdauthorDisc();
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    // The same small disc, now meant for a DVD-9: the larger size alone must bring no problem and
    // no second note.
    const Checked c = check(*disc, DiscSize::dvd9);
    EXPECT_EQ(c.report.problems, std::vector<std::string>{});
    EXPECT_EQ(c.report.notes.size(), 1u);
}

// A title VOB renamed past a gap reads on as if nothing were missing, but players stop at the gap.
TEST(DiscCheckDVD, RenamedTitleVOB) {
    test::TempDir dir;
    const auto disc = test::copyOfDVDAuthorDisc(dir.path());
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const auto videoTS = *disc / "VIDEO_TS";
    // Set 2 gets its IFO, backup and menu, so the title VOB is the only one of its files that is
    // out of place.
    for (const char* f : {"0.IFO", "0.BUP", "0.VOB"})
        fs::copy_file(videoTS / (std::string("VTS_01_") + f), videoTS / (std::string("VTS_02_") + f));
    // The only title VOB of set 2 is numbered 2, with no number 1 before it.
    fs::copy_file(videoTS / "VTS_01_1.VOB", videoTS / "VTS_02_2.VOB");
    const Checked c = check(*disc);
    EXPECT_TRUE(has(c.report.problems, "VTS_02_1.VOB is missing, so players never reach VTS_02_2.VOB."))
        << joined(c.report.problems);
    // The manager was not changed and still names one set. Set 2 counts as being on the disc
    // although its first title VOB is missing.
    EXPECT_TRUE(has(c.report.problems, "VIDEO_TS.IFO names 1 title set, but the disc has 2."))
        << joined(c.report.problems);
}
