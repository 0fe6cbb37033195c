#include "pipeline/PreviousResults.h"

#include "pipeline/BuildFolderLock.h"
#include "pipeline/Housekeeping.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;  // path inside the build folder -> contents

// Every file under the build folder, by its path there.
Files filesIn(const fs::path& build) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(build))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), build).string()] = test::readFile(entry.path());
    return files;
}

void make(const fs::path& build, const Files& files) {
    for (const auto& [path, bytes] : files) {
        fs::create_directories((build / path).parent_path());
        test::writeFile(build / path, bytes);
    }
}

// What every build folder holds besides a disc: kept through everything.
const Files shared{{"Work/Encoded/a.vob", "cached"}, {"Burn Log.txt", "log"}};

Files with(Files files, const Files& more) {
    files.insert(more.begin(), more.end());
    return files;
}

// The last good disc of "Trip": folder, report and image.
const Files good{{"Trip/VIDEO_TS/VTS_01_1.VOB", "good title"}, {"Trip Report.txt", "good report"},
                 {"Trip.iso", "good image"}};
const Files goodAside{{".Trip.previous/VIDEO_TS/VTS_01_1.VOB", "good title"},
                      {".Trip Report.txt.previous", "good report"},
                      {".Trip.iso.previous", "good image"}};
const Files fresh{{"Trip/VIDEO_TS/VTS_01_1.VOB", "new title"}, {"Trip Report.txt", "new report"},
                  {"Trip.iso", "new image"}};

} // namespace

// What a build killed at each step leaves in the build folder, and what the next start makes of
// it: the last good disc back in place unless a finished new one had taken its name.
TEST(PreviousResults, RecoveryAfterAKillAtEachStep) {
    struct Case {
        const char* killed;
        Files left;
        Files after;
    } cases[] = {
        {"while setting aside", {{".Trip.previous/VIDEO_TS/VTS_01_1.VOB", "good title"},
                                 {"Trip Report.txt", "good report"}, {"Trip.iso", "good image"}},
         good},
        {"while encoding, the disc folder empty", goodAside, good},
        {"while authoring", with(goodAside, {{"Trip/VIDEO_TS/VTS_01_1.VOB", "half a title"}}), good},
        {"while writing the image", with(goodAside, {{"Trip/VIDEO_TS/VTS_01_1.VOB", "new title"},
                                                     {"Trip Report.txt", "new report"},
                                                     {".Trip.iso.part-1234", "half an image"}}),
         good},
        {"while writing the report", with(goodAside, {{"Trip/VIDEO_TS/VTS_01_1.VOB", "new title"},
                                                      {".Trip Report.txt.aB3xQ9", ""}}),
         good},
        {"while writing the layer break", with(goodAside, {{".Trip.dvd.Zq81Lm", "LayerBreak"}}), good},
        {"after the new disc was done, while giving up the old one",
         with(fresh, {{".Trip.dropped/VIDEO_TS/VTS_01_1.VOB", "good tit"}, {".Trip.iso.previous", "good image"}}),
         fresh},
        {"while removing the old one given up for room",
         {{".Trip.iso.dropped", "good image"}, {"Trip/VIDEO_TS/VTS_01_1.VOB", "half a title"}},
         {{"Trip/VIDEO_TS/VTS_01_1.VOB", "half a title"}}},
        {"before anything was set aside", fresh, fresh},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const fs::path build = dir / "Build";
        make(build, with(c.left, shared));
        PreviousResults::recover(build);
        EXPECT_EQ(filesIn(build), with(c.after, shared)) << c.killed;
        for (const auto& entry : fs::directory_iterator(build))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << c.killed << ": " << entry.path();
    }
}

// A set-aside under a name every build keeps (the work folder, the burn log) is no disc of ours:
// nothing is removed or replaced for it.
TEST(PreviousResults, NamesEveryBuildKeepsAreNeverReplaced) {
    test::TempDir dir;
    const fs::path build = dir / "Build";
    const Files left = with(shared, {{".Work.previous/x", "stray"}, {".burn log.txt.previous", "stray"}});
    make(build, left);
    PreviousResults::recover(build);
    EXPECT_EQ(filesIn(build), left);
}

// Giving the set-asides up renames them all before removing any, so a kill part-way through
// never leaves half a folder looking like a disc to put back.
TEST(PreviousResults, DroppingRenamesBeforeRemoving) {
    test::TempDir dir;
    const fs::path build = dir / "Build";
    make(build, with(shared, good));
    Project p;
    p.name = "Trip";
    p.format = DiscFormat::dvd;
    {
        PreviousResults previous(p, Housekeeping::discFolder(p, build), build);
        EXPECT_EQ(filesIn(build), with(shared, goodAside));
        make(build, fresh);
        previous.drop();
    }
    EXPECT_EQ(filesIn(build), with(shared, fresh));
}

// Whatever starts with a project puts its disc back only when no build holds the folder.
TEST(PreviousResults, RecoveryWaitsForARunningBuild) {
    test::TempDir dir;
    const fs::path build = dir / "Build";
    const Files running = with(shared, with(goodAside, {{"Trip/VIDEO_TS/VTS_01_1.VOB", "half a title"}}));
    make(build, running);
    {
        const BuildFolderLock held(build);
        PreviousResults::recoverIfFree(build);
        EXPECT_EQ(filesIn(build), running);
    }
    PreviousResults::recoverIfFree(build);
    EXPECT_EQ(filesIn(build), with(shared, good));
    PreviousResults::recoverIfFree(dir / "Nowhere");
    EXPECT_FALSE(fs::exists(dir / "Nowhere"));
}
