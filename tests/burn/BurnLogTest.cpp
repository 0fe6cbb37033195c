/*
 * Checks the two text sides of a burn: reading the burning tool's output and writing the burn log.
 * burnLine sends each line either to the progress callback or to the log callback, and burnLogRow
 * builds one tab-separated row of eight fields from the request, the result and the two times.
 */
#include "burn/BurnLog.h"

#include "encode/BuildContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// Keeps what BurnLog reports through the context. The callbacks capture this, so the object must
// stay where it was built.
struct Context {
    test::TempDir dir;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, double>> progress;
    BuildContext ctx;

    explicit Context(Project p)
        : ctx(std::move(p), dir / "Work", dir / "Disc", [this](const std::string& l) { lines.push_back(l); },
              [this](const std::string& s, double f) { progress.emplace_back(s, f); }) {}
};

Project named(const std::string& name, DiscFormat format) {
    Project p;
    p.name = name;
    p.format = format;
    return p;
}

} // namespace

TEST(BurnLog, LinesOfTheBurningTool) {
    Context t(named("Trip", DiscFormat::dvd));
    for (const char* line : {"PERCENT:42.5", "PERCENT:-1.000000", "", "PERCENT:", "PERCENT:12abc", "Burning...",
                             "PERCENT:0"})
        BurnLog::burnLine(t.ctx, line);
    // 42.5 percent becomes 0.425, and 0 counts as progress. A negative or malformed percentage is
    // logged like any other line, and the empty line is dropped.
    const std::vector<std::pair<std::string, double>> progress{{"Burning the disc", 0.425}, {"Burning the disc", 0}};
    EXPECT_EQ(t.progress, progress);
    const std::vector<std::string> logged{"PERCENT:-1.000000", "PERCENT:", "PERCENT:12abc", "Burning..."};
    EXPECT_EQ(t.lines, logged);
}

TEST(BurnLog, Row) {
    Context t(named("Trip", DiscFormat::vcd));
    test::writeFile(t.dir / "Trip.cue", "FILE \"Trip.bin\" BINARY\n");
    // The size shown for a cue sheet includes its bin: the sheet alone has a few bytes, yet the
    // row says 2 MB.
    test::writeFile(t.dir / "Trip.bin", std::string(2'500'000, '\0'));
    const BurnRequest request{"Trip", DiscFormat::vcd, std::nullopt, true};
    BurnResult burned;
    const auto start = std::chrono::system_clock::now();
    std::string row = BurnLog::burnLogRow(request, burned, t.dir / "Trip.cue", start, start + std::chrono::seconds(125),
                                          "Burned and checked");
    // The start time is local; everything after it is fixed.
    const auto tab = row.find('\t');
    // "YYYY-MM-DD HH:MM:SS" is 19 characters long, so the first tab stands at index 19.
    ASSERT_EQ(tab, 19u);
    EXPECT_EQ(row[4], '-');
    EXPECT_EQ(row[13], ':');
    // No drive was used, so the blank field is empty and two tabs meet. 125 seconds are written as
    // 2 min 5 s.
    EXPECT_EQ(row.substr(tab), "\tTrip\tVideo CD\tTrip.cue (2 MB)\tno burner\t\tBurned and checked\t2 min 5 s");

    burned.burnedOn = Burner{"stdio:/x", "Writer", true, true, false, "Blank DVD+R"};
    row = BurnLog::burnLogRow(request, burned, t.dir / "Gone.iso", start, start + std::chrono::milliseconds(59'900), "Failed: x");
    // Part seconds are cut, not rounded: 59.9 s gives 59 s. An image that does not exist is
    // written as 1 MB.
    EXPECT_EQ(row.substr(row.find('\t')), "\tTrip\tVideo CD\tGone.iso (1 MB)\tWriter\tBlank DVD+R\tFailed: x\t0 min 59 s");

    // Tabs and line breaks in a name or a message stay inside their field: one row of eight.
    const BurnRequest odd{"Trip\tto\nRome\r", DiscFormat::vcd};
    row = BurnLog::burnLogRow(odd, BurnResult{}, t.dir / "Gone.iso", start, start, "Failed:\nno disc");
    EXPECT_EQ(row.find('\n'), std::string::npos);
    // Seven tabs part eight fields. Each tab or line break inside a value turns into one space,
    // which is why the name below ends in a space.
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 7);
    EXPECT_NE(row.find("\tTrip to Rome \t"), std::string::npos);
    EXPECT_NE(row.find("\tFailed: no disc\t"), std::string::npos);
}
