// The Video CD check on whole discs laid out as the author lays them out: what a player reads
// before it plays anything (the directory tree, the entry table, the play sequence) damaged the
// ways a copy goes wrong. Each damage is one that vcd-info stumbles on, and the check names it.
#include "VCDFixtures.h"
#include "VCDTestDisc.h"
#include "support/TestSupport.h"
#include "vcd/VCDDisc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace tamber {
namespace {

using namespace tamber::test;
namespace fs = std::filesystem;

// Two videos and a menu whose buttons play them.
Project twoVideosAndAMenu() {
    Project project = vcdProject(TVStandard::pal);
    MediaItem a = video("A", 1), b = video("B", 1);
    project.media = {a, b};
    project.menus = {textMenu("Main", {PlayTarget::media(a.id), PlayTarget::media(b.id)})};
    project.firstPlay = PlayTarget::firstMenu();
    return project;
}

// The 2048 bytes of user data of one Mode 2 Form 1 sector zeroed, its sync and header kept.
void zeroSector(const fs::path& bin, int lsn) {
    std::fstream f(bin, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(lsn) * 2352 + 24);
    const std::string zeros(2048, '\0');
    f.write(zeros.data(), std::streamsize(zeros.size()));
}

std::vector<std::string> problems(const fs::path& cue, std::size_t menus) {
    DiscCheck::Report report;
    DiscCheck::vcd(cue, menus, report);
    return report.problems;
}

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const auto& l : list) text += l + "\n";
    return text;
}

} // namespace

TEST(VCDCheckDisc, WhatPlayersReadFirst) {
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    TempDir dir;
    const fs::path a = dir / "avseq1.mpg", b = dir / "avseq2.mpg", longer = dir / "avseq3.mpg", still = dir / "item1.mpg";
    ASSERT_TRUE(encodeVCDStream(a, true, 1) && encodeVCDStream(b, true, 1) && encodeVCDStream(longer, true, 8) &&
                encodeVCDStream(still, true, 0.2));
    const Project project = twoVideosAndAMenu();
    fs::create_directories(dir / "good");
    const TestDisc good = writeTestDisc(project, {a, b}, {still}, dir / "good");
    ASSERT_EQ(problems(good.cue, 1), std::vector<std::string>{});

    // Another disc, longer than this one so that its bin holds every track this cue sheet
    // names: one long video and no menu.
    Project other = vcdProject(TVStandard::pal);
    other.media = {video("C", 8)};
    fs::create_directories(dir / "other");
    const TestDisc foreign = writeTestDisc(other, {longer}, {}, dir / "other");

    struct Case {
        const char* what;
        std::function<void(const fs::path& bin)> damage;
        std::size_t menus;
        std::vector<std::string> sentences;
        bool vcdInfoFails;  // vcd-info gives up on the disc, rather than showing less of it
    };
    const std::vector<Case> cases{
        {"the root directory zeroed", [](const fs::path& bin) { zeroSector(bin, 22); }, 1,
         {"The Video CD image's file system has no root directory a player can read."}, true},
        {"the MPEGAV directory zeroed", [](const fs::path& bin) { zeroSector(bin, 25); }, 1,
         {"The Video CD image's file system does not list MPEGAV/AVSEQ01.DAT and 1 more files where the disc holds "
          "them."},
         false},
        {"the list table zeroed", [](const fs::path& bin) { zeroSector(bin, 152); }, 1,
         {"The Video CD image's list table (LOT.VCD) does not lead to its play sequence (PSD.VCD), so players cannot "
          "find its menus and titles."},
         false},
        {"the play sequence zeroed", [](const fs::path& bin) { zeroSector(bin, 184); }, 1,
         {"The Video CD image's list table (LOT.VCD) does not lead to its play sequence (PSD.VCD), so players cannot "
          "find its menus and titles."},
         false},
        {"a project with a second menu", [](const fs::path&) {}, 2,
         {"The Video CD image's play sequence (PSD.VCD) holds 1 menu, but the project has 2."}, false},
        {"another disc's bin", [&](const fs::path& bin) { fs::copy_file(foreign.bin, bin, fs::copy_options::overwrite_existing); },
         1,
         {"The Video CD image's file system does not list MPEGAV/AVSEQ01.DAT and 1 more files where the disc holds "
          "them.",
          "The Video CD image's entry table (ENTRIES.VCD) does not match the tracks of its cue sheet, so players cannot "
          "start its videos (the image may belong to another disc)."},
         false},
    };
    for (const Case& c : cases) {
        const fs::path folder = dir / "damaged";
        fs::remove_all(folder);
        fs::copy(dir / "good", folder);
        c.damage(folder / "disc.bin");
        EXPECT_EQ(problems(folder / "disc.cue", c.menus), c.sentences) << c.what << ":\n"
                                                                       << joined(problems(folder / "disc.cue", c.menus));
        if (c.vcdInfoFails && haveTool("vcd-info")) {
            const auto info = run({"vcd-info", "--no-banner", "--cue-file", (folder / "disc.cue").string()});
            EXPECT_NE(info.status, 0) << c.what << ": vcd-info read the disc:\n" << info.out << info.err;
        }
    }
}

} // namespace tamber
