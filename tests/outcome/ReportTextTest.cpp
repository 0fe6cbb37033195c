/*
 * Pins the exact wording of the disc report's building blocks: sizes, numbers, times, language
 * names, plurals and folder listings. The formatters are compared as whole strings, so spacing and
 * rounding count. The file functions run against a temporary folder, and a missing path must give
 * an empty answer instead of an error.
 */
#include "outcome/ReportText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::DiscReport;

TEST(DiscReportFormat, Sizes) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // Units are decimal and chosen from the byte count before rounding, so 999999 bytes stay in KB
    // and print as 1000.0 KB.
    for (auto c : {Case{0, "0.0 KB"}, Case{999999, "1000.0 KB"}, Case{1000000, "1.0 MB"},
                   Case{999999999, "1000.0 MB"}, Case{1000000000, "1.00 GB"}, Case{4700000000, "4.70 GB"}})
        EXPECT_EQ(size(c.bytes), c.text) << c.bytes;
}

TEST(DiscReportFormat, GroupedNumbers) {
    EXPECT_EQ(grouped(0), "0");
    EXPECT_EQ(grouped(999), "999");
    EXPECT_EQ(grouped(1000), "1,000");
    EXPECT_EQ(grouped(1000000), "1,000,000");
    // This value does not fit in 32 bits.
    EXPECT_EQ(grouped(4700372992), "4,700,372,992");
}

TEST(DiscReportFormat, Times) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Rounding happens before the split into fields, so 59.999 carries into the minutes. 0.125
    // rounds up to .13, where printf's half-to-even would give .12. Negative times become zero,
    // and hours run past 24.
    for (auto c : {Case{0.125, "0:00:00.13"}, Case{-3, "0:00:00.00"}, Case{3725.5, "1:02:05.50"},
                   Case{90000, "25:00:00.00"}, Case{59.999, "0:01:00.00"}})
        EXPECT_EQ(time(c.seconds), c.text) << c.seconds;
}

TEST(DiscReportFormat, TimeListsFiveToALine) {
    Lines lines;
    // An empty list adds no line at all, not even the indent.
    timeList({}, "  ", lines);
    EXPECT_TRUE(lines.empty());
    // Numbering starts at 1 and carries on across lines, so the second line opens with 6.
    timeList({0, 1, 2, 3, 4, 5, 6}, "        ", lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "        1 0:00:00.00   2 0:00:01.00   3 0:00:02.00   4 0:00:03.00   5 0:00:04.00");
    EXPECT_EQ(lines[1], "        6 0:00:05.00   7 0:00:06.00");
}

TEST(DiscReportFormat, LanguageNames) {
    // Blank codes and codes with a digit count as no language; letters are matched whatever their
    // case.
    EXPECT_EQ(language("  "), "no language");
    EXPECT_EQ(language("e1"), "no language");
    EXPECT_EQ(language("EN"), "English (en)");
    EXPECT_EQ(language("deu"), "German (deu)");
    EXPECT_EQ(language("qq"), "qq");  // no name known: the bare code
}

TEST(DiscReportFormat, Plurals) {
    EXPECT_EQ(plural(0, "cell"), "0 cells");
    EXPECT_EQ(plural(1, "cell"), "1 cell");
    EXPECT_EQ(plural(2, "cell"), "2 cells");
}


TEST(DiscReportFormat, ListingsAndSizes) {
    test::TempDir dir;
    test::writeFile(dir / "b.txt", "12345");
    // Two names differing only in case need a case-sensitive file system; the capital sorts first.
    test::writeFile(dir / "B.txt", "1");
    test::writeFile(dir / ".hidden", "123");
    std::filesystem::create_directories(dir / "sub");
    test::writeFile(dir / "sub" / "c", "1234567890");
    EXPECT_EQ(list(dir.path()), (std::vector<std::string>{"B.txt", "b.txt", "sub"}));
    EXPECT_TRUE(list(dir / "missing").empty());

    // The total goes into subfolders, unlike list(): 5 + 1 + 3 + 10 = 19 bytes in four files, with
    // the folder itself not counted.
    const FolderSize total = folderSize(dir.path());
    EXPECT_EQ(total.bytes, 19);  // hidden files count too
    EXPECT_EQ(total.files, 4);
    EXPECT_EQ(folderSize(dir / "missing").files, 0);
    EXPECT_EQ(fileSize(dir / "b.txt"), 5);
    EXPECT_FALSE(fileSize(dir / "missing"));
}
