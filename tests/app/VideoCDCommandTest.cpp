// `tamber --build` and `--check` on a Video CD project, and the check of images that were cut
// short, point at a missing bin, or were never built.
#include "app/CommandLineSupport.h"
#include "outcome/ReportText.h"
#include "model/ProjectFile.h"
#include "pipeline/VCDSample.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::test::cli;
namespace fs = std::filesystem;

namespace {

// The sample written as a project file in its folder, named as the user named it.
std::optional<fs::path> sampleFile(const fs::path& folder, const std::string& name) {
    const auto project = test::vcdSample(folder, TVStandard::pal, name);
    if (!project) return std::nullopt;
    const fs::path file = folder / "Trip.tamber";
    ProjectFile::write(*project, file);
    return file;
}

void expectCheckFails(const fs::path& project, const std::string& sentence) {
    const auto r = runTamber({"--check", project.string()});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(hasLine(r.out, "Disc check problem: " + sentence)) << r.out;
    EXPECT_NE(r.out.find("FAILED: The finished disc did not pass its check"), std::string::npos) << r.out;
}

} // namespace

TEST(VideoCDCommand, BuildThenCheckThenDamage) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    test::TempDir dir;
    // A quote and a line break in the name once made a cue sheet nobody could read.
    const auto project = sampleFile(dir / "Trip", "Our \"Big\"\nTrip");
    ASSERT_TRUE(project);

    const auto unbuilt = runTamber({"--check", project->string()});
    EXPECT_EQ(unbuilt.status, 1) << unbuilt.out;
    EXPECT_NE(unbuilt.out.find("FAILED: There is no Video CD cue sheet in "), std::string::npos) << unbuilt.out;

    const auto built = runTamber({"--build", project->string()});
    ASSERT_EQ(built.status, 0) << built.out;
    EXPECT_NE(built.out.find("\nVideo CD written: 2 tracks, 1 menus, 3 entry points, "), std::string::npos) << built.out;
    const fs::path disc = dir / "Trip" / "Build" / "Our \"Big\" Trip (Video CD)";
    const fs::path cue = disc / "Our 'Big' Trip.cue", bin = disc / "Our 'Big' Trip.bin";
    EXPECT_TRUE(hasLine(built.out, "folder: " + disc.string())) << built.out;
    EXPECT_TRUE(hasLine(built.out, "image: " + cue.string())) << built.out;
    ASSERT_TRUE(fs::exists(bin));

    const auto checked = runTamber({"--check", project->string()});
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_TRUE(hasLine(checked.out, "Disc check: Video CD: 3 tracks, " + std::to_string(fs::file_size(bin) / 2352) +
                                         " sectors"))
        << checked.out;
    EXPECT_NE(checked.out.find("Disc check: passed ("), std::string::npos) << checked.out;

    const std::string whole = test::readFile(bin);
    test::writeFile(bin, whole.substr(0, whole.size() - 100));
    expectCheckFails(*project, "The Video CD image does not end on a whole sector.");

    // Cut or padded by whole sectors: the file system's size gives it away.
    const std::size_t sectors = whole.size() / 2352;
    test::writeFile(bin, whole.substr(0, 1000 * 2352));
    expectCheckFails(*project, "The Video CD image holds 1,000 sectors, but its file system counts " +
                                   DiscReport::grouped(std::int64_t(sectors)) + ".");
    test::writeFile(bin, whole + whole.substr(0, 2 * 2352));
    expectCheckFails(*project, "The Video CD image holds " + DiscReport::grouped(std::int64_t(sectors) + 2) +
                                   " sectors, but its file system counts " + DiscReport::grouped(std::int64_t(sectors)) + ".");

    // The player's own files zeroed where a player looks for them (their sectors keep their sync
    // marks and the file system its size), and an image emptied.
    struct Zeroed {
        std::size_t sector;
        std::string sentence;
    };
    for (const Zeroed& z : {Zeroed{150, "The Video CD image has no disc information (INFO.VCD) where players look for it."},
                            Zeroed{151, "The Video CD image has no entry table (ENTRIES.VCD) where players look for it."},
                            Zeroed{16, "The Video CD image has no file system."}}) {
        std::string spoiled = whole;
        spoiled.replace(z.sector * 2352 + 24, 2048, std::string(2048, '\0'));
        test::writeFile(bin, spoiled);
        expectCheckFails(*project, z.sentence);
    }
    test::writeFile(bin, "");
    expectCheckFails(*project, "The Video CD image ends before its track 1 begins.");

    test::writeFile(bin, whole);
    fs::rename(bin, disc / "elsewhere.bin");
    expectCheckFails(*project, "The Video CD image cannot be read.");
}

// Beyond the layout's limits the build is refused before anything is encoded.
TEST(VideoCDCommand, ThirtyThreeVideosAreRefused) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    test::TempDir dir;
    auto project = test::vcdSample(dir / "Trip", TVStandard::pal);
    ASSERT_TRUE(project);
    std::vector<MediaItem> media(project->media.begin(), project->media.end());
    // Each plays the next, so every copy is on the disc.
    while (media.size() < 33) {
        MediaItem copy = media[0];
        copy.id = UUID::random();
        media.push_back(copy);
    }
    for (MediaItem& item : media) item.endAction = PlayTarget::nextMedia();
    project->media = CowList<MediaItem>(media);
    const fs::path file = dir / "Trip" / "Trip.tamber";
    ProjectFile::write(*project, file);
    const auto r = runTamber({"--build", file.string()});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(hasLine(r.out, "ERROR: A Video CD made by Tamber can hold 32 videos; this Project has 33. Join some, or "
                               "make two discs."))
        << r.out;
    EXPECT_FALSE(fs::exists(dir / "Trip" / "Build" / "Work"));
}
