// The whole report: its header and the section of the disc's kind.
#include "encode/BuildContext.h"
#include "pipeline/DiscReport.h"
#include "dvd/DVDAuthorDisc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

using namespace tamber;
using namespace tamber::DiscReport;
namespace fs = std::filesystem;

namespace {

// getline drops the line ends, so a final newline adds no empty line: "a\nb\n" gives two lines.
// The line counts below rely on this.
Lines split(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// 15 December 2026, 09:32 UTC.
std::chrono::system_clock::time_point sampleDate() {
    return std::chrono::system_clock::from_time_t(1797327120);
}

// Puts the whole process on UTC for one scope, so that the "Made" line reads 09:32 on a machine in
// whatever zone. It has to exist before text() is called.
class UTC {
public:
    UTC() {
        // Copied into a string at once, since the pointer from getenv may no longer hold after
        // setenv.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ.
        tzset();
    }
    ~UTC() {
        // An unset TZ means the system's zone and an empty one does not, so a variable that was
        // missing is removed again and not set to an empty text.
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

} // namespace

TEST(DiscReport, HeaderAndDVDSection) {
    const auto disc = test::dvdauthorDisc();
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    UTC utc;
    const std::string report = text(*disc, DiscFormat::dvd, "Holiday", sampleDate());
    ASSERT_TRUE(report.ends_with("\n"));
    const Lines lines = split(report);
    // The encoded size can vary with the tools installed, so the expected line is built from a
    // measurement of the same disc; only the file count is fixed.
    const FolderSize measured = folderSize(*disc);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Tamber disc report");
    EXPECT_EQ(lines[1], "=====================");
    EXPECT_EQ(lines[2], "Disc: Holiday");
    EXPECT_EQ(lines[3], "Format: SD DVD (DVD-Video, VIDEO_TS)");
    EXPECT_EQ(lines[4], "Size: " + size(measured.bytes) + " (" + grouped(measured.bytes) + " bytes) in 6 files");
    EXPECT_EQ(lines[5], "Made: 15 December 2026, 09:32");
    // Not running as tamber itself: no version line.
    EXPECT_EQ(lines[6], "Folder: " + disc->string());
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "VIDEO MANAGER (VIDEO_TS.IFO)");
}

TEST(DiscReport, NameFallsBackToTheFolderAndUnreadableSectionsStillGetTheEmptyLine) {
    test::TempDir dir;
    fs::create_directories(dir / "My Disc");
    UTC utc;
    // Without a name the report uses the folder's last path component.
    const Lines lines = split(text(dir / "My Disc", DiscFormat::dvd, std::nullopt, sampleDate()));
    EXPECT_EQ(lines[2], "Disc: My Disc");
    EXPECT_EQ(lines[4], "Size: 0.0 KB (0 bytes) in 0 files");
    EXPECT_EQ(lines[6], "Folder: " + (dir / "My Disc").string());
    EXPECT_EQ(lines[7], "");
    // A section that cannot be read becomes a line of the report, not an exception: seven header
    // lines, the empty line and this one make nine.
    EXPECT_EQ(lines[8], "VIDEO_TS: could not read it (the folder is missing or empty).");
    EXPECT_EQ(lines.size(), 9u);
}

TEST(DiscReport, FormatLines) {
    test::TempDir dir;
    struct Case {
        // The folder is empty, which does not matter here, as only the fourth line of the header
        // is compared.
        DiscFormat format;
        const char* line;
    };
    for (auto c : {Case{DiscFormat::vcd, "Format: Video CD"}, Case{DiscFormat::hdDVD, "Format: HD DVD (BDMV)"},
                   Case{DiscFormat::bluray, "Format: HD Blu-ray (BDMV)"},
                   Case{DiscFormat::uhdBluray, "Format: 4K Blu-ray (BDMV)"}})
        EXPECT_EQ(split(text(dir.path(), c.format, "X", sampleDate()))[3], c.line);
}

TEST(DiscReport, SavedBesideTheDiscFolder) {
    test::TempDir dir;
    fs::create_directories(dir / "My Disc" / "VIDEO_TS");
    Project project;
    project.name = "My Disc";
    std::vector<std::string> log;
    BuildContext ctx(project, dir / "Work", dir / "My Disc", [&](const std::string& l) { log.push_back(l); },
                     [](const std::string&, double) {});
    DiscKind::Made made;
    made.folder = dir / "My Disc";
    // Lies at the report's own path, so saving has to replace it.
    test::writeFile(dir / "My Disc Report.txt", "an older report");

    const auto saved = save(ctx, made);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, dir / "My Disc Report.txt");
    EXPECT_TRUE(test::readFile(*saved).starts_with("Tamber disc report\n=====================\nDisc: My Disc\n"));
    EXPECT_EQ(log, (std::vector<std::string>{"Report saved: " + saved->string()}));

    // A folder where the report should go: nothing is saved, the log says why.
    fs::remove(*saved);
    // The directory is not empty, so neither a rename over it nor a plain remove can clear the
    // way.
    fs::create_directories(*saved / "in the way");
    // Cleared so that the count below covers the second attempt alone.
    log.clear();
    // A failed save gives back an empty optional and does not throw.
    EXPECT_FALSE(save(ctx, made));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("The disc's report could not be saved: ")) << log[0];
}
