// The entry of the check: the branch, the capacity test, the log and the one error.
#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "pipeline/DiscCheckDetail.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// What one run of the check left behind: log lines and progress calls in the order they came, and
// the error's text, which stays empty when the check threw nothing.
struct Outcome {
    std::vector<std::string> log;
    std::vector<std::pair<std::string, double>> progress;
    std::optional<std::string> error;
};

// The check run with a stand-in branch that finds the given problems and notes.
DiscKind branch(std::vector<std::string> problems = {}, std::vector<std::string> notes = {}) {
    DiscKind kind;
    // The lists are captured by value because the lambda outlives this function's parameters: it
    // is called only later, from DiscCheck::run.
    kind.check = [=](const DiscKind::Made&, DiscCheck::Report& r, const BuildContext&) {
        r.problems.insert(r.problems.end(), problems.begin(), problems.end());
        r.notes.insert(r.notes.end(), notes.begin(), notes.end());
    };
    return kind;
}

// Turns a throwing check into a value the tests can compare. Only BuildError is caught, and it has
// to be of the check kind; another exception leaves this function and fails the test.
Outcome runCheck(Project project, const DiscKind::Made& made, const DiscKind& kind = branch()) {
    Outcome out;
    // Both callbacks write into out by reference, so out has to be declared before ctx and outlive
    // it.
    BuildContext ctx(project, made.folder.parent_path(), made.folder,
                     [&](const std::string& line) { out.log.push_back(line); },
                     [&](const std::string& stage, double f) { out.progress.emplace_back(stage, f); });
    try {
        DiscCheck::run(ctx, made, kind);
    } catch (const BuildError& e) {
        EXPECT_EQ(e.kind(), BuildError::Kind::check);
        out.error = e.what();
    }
    return out;
}

// A file of that many bytes that takes no room on the disk.
void sparse(const fs::path& file, std::int64_t bytes) {
    fs::create_directories(file.parent_path());
    // resize_file needs a file that exists, so an empty one is created and closed first.
    std::ofstream(file).close();
    fs::resize_file(file, std::uintmax_t(bytes));
}

Project sized(DiscSize size) {
    Project project;
    project.discSize = size;
    return project;
}

} // namespace

TEST(DiscCheckRun, CapacityIsInclusive) {
    test::TempDir dir;
    DiscKind::Made made;
    made.folder = dir / "Disc";
    // 4700372992 bytes are 2295104 sectors of 2048 bytes, exactly what a DVD-5 holds. made.files
    // stays empty, so the size can only come from the folder.
    sparse(made.folder / "data", 4700372992);
    const Outcome fits = runCheck(sized(DiscSize::dvd5), made);
    EXPECT_FALSE(fits.error);
    EXPECT_EQ(fits.log, (std::vector<std::string>{"Disc check: passed (4.70 GB)"}));
    EXPECT_EQ(fits.progress, (std::vector<std::pair<std::string, double>>{{"Checking the disc", 0}, {"Checking the disc", 1}}));

    // One more sector makes 4700375040 bytes, the smallest step past the limit. Both figures still
    // round to 4.70 GB, which is why the expected sentence names the same number twice.
    sparse(made.folder / "more", 2048);
    const Outcome over = runCheck(sized(DiscSize::dvd5), made);
    const std::string problem =
        "The disc needs 4.70 GB but a DVD-5 (4.7 GB) disc holds 4.70 GB. Lower the quality or choose a larger disc.";
    EXPECT_EQ(over.log, (std::vector<std::string>{"Disc check problem: " + problem}));
    // An empty optional compares unequal to a string, so a check that wrongly passed shows up here
    // as a plain failure.
    EXPECT_EQ(over.error, "The finished disc did not pass its check, so it was not made into an image or burned:\n\u2022 " +
                              problem);
}

TEST(DiscCheckRun, FiveProblemsAreNamedAndTheRestCounted) {
    test::TempDir dir;
    DiscKind::Made made;
    made.folder = dir / "Disc";
    // The folder is empty, so the capacity test adds no problem of its own to those of the branch.
    fs::create_directories(made.folder);
    Project project;
    project.format = DiscFormat::bluray;
    project.discSize = DiscSize::bd25;

    const std::vector<std::string> five{"A.", "B.", "C.", "D.", "E."};
    {
        // Five is the most the error names in full. The log gets one line for the note and five
        // for the problems, six in all.
        const Outcome r = runCheck(project, made, branch(five, {"one note"}));
        EXPECT_EQ(r.error, "The finished disc did not pass its check, so it was not made into an image or burned:"
                           "\n\u2022 A.\n\u2022 B.\n\u2022 C.\n\u2022 D.\n\u2022 E.");
        // Notes come first, also when the check fails.
        ASSERT_EQ(r.log.size(), 6u);
        EXPECT_EQ(r.log[0], "Disc check: one note");
        EXPECT_EQ(r.log[5], "Disc check problem: E.");
    }
    {
        auto six = five;
        six.push_back("F.");
        // With six problems the error stops at E. and counts the one left over, while the log
        // still carries F.
        const Outcome r = runCheck(project, made, branch(six));
        EXPECT_TRUE(r.error->ends_with("\n\u2022 E.\n\u2022 and 1 more (see the log)")) << *r.error;
        EXPECT_EQ(r.log.back(), "Disc check problem: F.");
    }
}

// A disc that cannot be laid out is measured by its files, not passed as empty.
TEST(DiscCheckRun, FailedLayoutMeasuresTheFolder) {
    test::TempDir dir;
    DiscKind::Made made;
    made.folder = dir / "Disc";
    const fs::path vob = made.folder / "VIDEO_TS" / "VTS_01_1.VOB";
    // This one file is both too large for the image layout and, at 5000000000 bytes, over the
    // 4700372992 of a DVD-5, so the fallback note and the capacity problem both have to appear.
    sparse(vob, 5000000000);
    made.files = {ImageFile{{"VIDEO_TS", "VTS_01_1.VOB"}, vob, 5000000000}};
    const Outcome r = runCheck(sized(DiscSize::dvd5), made);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->find("The disc needs 5.00 GB but a DVD-5 (4.7 GB) disc holds 4.70 GB."), std::string::npos);
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log[0], "Disc check: the image could not be laid out (VTS_01_1.VOB is too large for a DVD image.), so "
                        "the disc folder's files were measured instead");
}

TEST(DiscCheckRun, LaidOutImageIsMeasured) {
    test::TempDir dir;
    DiscKind::Made made;
    made.folder = dir / "Disc";
    const fs::path file = made.folder / "VIDEO_TS" / "VTS_01_1.VOB";
    sparse(file, 2048 * 1000);
    // The entry gives the path inside the image, the source on disk and the size, which matches
    // the sparse file: 1000 sectors of 2048 bytes.
    made.files = {ImageFile{{"VIDEO_TS", "VTS_01_1.VOB"}, file, 2048 * 1000}};
    made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
    const Outcome r = runCheck(sized(DiscSize::cd74), made);
    EXPECT_FALSE(r.error);
    // The image is a little larger than its one file: the file system's own sectors.
    ASSERT_EQ(r.log.size(), 1u);
    // 2048000 bytes are about 0.002 GB, so only the leading digits are compared, which leaves room
    // for the file system's share.
    EXPECT_TRUE(r.log[0].starts_with("Disc check: passed (0.0")) << r.log[0];
}

// Kinds this version cannot build fail at once with the sentence that says so, never pass empty.
TEST(DiscCheckRun, KindsWithoutAnEntryFail) {
    test::TempDir dir;
    for (DiscFormat format : {DiscFormat::vcd, DiscFormat::hdDVD, DiscFormat::bluray, DiscFormat::uhdBluray}) {
        // A format whose kind has a check is skipped, so the loop tests just the formats without
        // one and runs nothing when there are none.
        if (discKind(format) && discKind(format)->check) continue;
        Project project;
        project.format = format;
        BuildContext ctx(project, dir.path(), dir / "Disc", [](const std::string&) {}, [](const std::string&, double) {});
        DiscKind::Made made;
        made.folder = dir / "Disc";
        try {
            // Unlike in runCheck no kind is handed over, so run has to settle on one itself.
            DiscCheck::run(ctx, made);
            ADD_FAILURE() << format.rawValue();
        } catch (const BuildError& e) {
            EXPECT_EQ(std::string(e.what()), notInThisVersion(format));
        }
    }
}
