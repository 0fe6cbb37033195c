/*
 * Pins down what sets the disc formats apart: rate limits, words for reports and folders, chapter
 * limits and how a finished disc is recognised. Projects made by disc() go through kindFacts and
 * Housekeeping::discFolder, while discKind is asked for a format's entry directly. An entry's
 * built() is run on temporary folders and answers with a variant: either a DiscKind::Made or a
 * sentence saying why there is no disc.
 */
#include "pipeline/DiscKinds.h"

#include "pipeline/Housekeeping.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <variant>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

Project disc(DiscFormat format, DiscSize size) {
    Project p;
    p.name = "Trip";
    p.format = format;
    p.discSize = size;
    return p;
}

} // namespace

TEST(DiscKinds, EveryKindHasItsRateLimits) {
    struct Case {
        DiscFormat format;
        DiscSize size;
        std::int64_t ceiling, floorWithRate, floorWithout;
        double mux;
        std::int64_t lpcm;
        bool fixed;
    };
    // In each row floorWithRate is half of floorWithout. The Video CD's ceiling equals its
    // floorWithout, 1150000, in line with its fixed rate. The two 4K rows differ in size and
    // ceiling alone, so the ceiling has to depend on the disc size and not just on the format.
    const Case cases[] = {
        {DiscFormat::vcd, DiscSize::cd80, 1'150'000, 575'000, 1'150'000, 1.0, 0, true},
        {DiscFormat::dvd, DiscSize::dvd5, 8'000'000, 1'000'000, 2'000'000, 1.035, 1'536'000, false},
        {DiscFormat::hdDVD, DiscSize::dvd9, 15'000'000, 2'000'000, 4'000'000, 1.06, 2'304'000, false},
        {DiscFormat::bluray, DiscSize::bd25, 38'000'000, 4'000'000, 8'000'000, 1.06, 2'304'000, false},
        // A 4K disc leaves 10 Mb/s of its size's multiplex rate for the sound.
        {DiscFormat::uhdBluray, DiscSize::bd66, 98'000'000, 10'000'000, 20'000'000, 1.06, 2'304'000, false},
        {DiscFormat::uhdBluray, DiscSize::bd100, 118'000'000, 10'000'000, 20'000'000, 1.06, 2'304'000, false},
    };
    for (const Case& c : cases) {
        const DiscKindFacts facts = kindFacts(disc(c.format, c.size));
        const std::string what(c.format.label());
        EXPECT_EQ(facts.videoCeiling, c.ceiling) << what;
        EXPECT_EQ(facts.floorWithRate, c.floorWithRate) << what;
        EXPECT_EQ(facts.floorWithout, c.floorWithout) << what;
        EXPECT_DOUBLE_EQ(facts.muxOverhead, c.mux) << what;
        EXPECT_EQ(facts.lpcmRate, c.lpcm) << what;
        EXPECT_EQ(facts.subtitleRate, 40'000) << what;
        EXPECT_EQ(facts.fixedVideoRate, c.fixed) << what;
    }
}

TEST(DiscKinds, ReportAndFolderWords) {
    // The text starts with a space because it directly follows the format's label in the report;
    // an empty one leaves the label alone.
    EXPECT_EQ(discKind(DiscFormat::dvd)->reportFolder, " (DVD-Video, VIDEO_TS)");
    EXPECT_EQ(discKind(DiscFormat::uhdBluray)->reportFolder, " (BDMV)");
    EXPECT_EQ(discKind(DiscFormat::vcd)->reportFolder, "");
    EXPECT_EQ(Housekeeping::discFolder(disc(DiscFormat::vcd, DiscSize::cd80), "/b"), fs::path("/b/Trip (Video CD)"));
    EXPECT_EQ(Housekeeping::discFolder(disc(DiscFormat::dvd, DiscSize::dvd5), "/b"), fs::path("/b/Trip"));
    EXPECT_EQ(discKind(DiscFormat::bluray)->mostChapters, 999u);
    EXPECT_EQ(discKind(DiscFormat::dvd)->mostChapters, 99u);
}

TEST(DiscKinds, ABuiltVideoCDIsFoundByItsCueSheet) {
    test::TempDir dir;
    const DiscKind& vcd = *discKind(DiscFormat::vcd);
    // An empty folder gives the sentence and not an exception. The alternative is asserted first
    // because std::get throws on the wrong one.
    const auto none = vcd.built(dir.path());
    ASSERT_TRUE(std::holds_alternative<std::string>(none));
    EXPECT_EQ(std::get<std::string>(none),
              "There is no Video CD cue sheet in " + dir.path().string() + ". Build the disc first.");

    // Only an exact ".cue", and the first in name order.
    test::writeFile(dir / "b.cue", "");
    // Written after b.cue so that creation order cannot pass for name order. 0.CUE would sort
    // before both if the extension were compared without regard to case.
    test::writeFile(dir / "a.cue", "");
    test::writeFile(dir / "0.CUE", "");
    const auto found = vcd.built(dir.path());
    ASSERT_TRUE(std::holds_alternative<DiscKind::Made>(found));
    const auto& made = std::get<DiscKind::Made>(found);
    EXPECT_EQ(made.image, DiscKind::Made::Image::cueSheet);
    EXPECT_EQ(made.cueSheet, dir / "a.cue");
    EXPECT_EQ(made.folder, dir.path());
}

TEST(DiscKinds, ABuiltDVDOrBlurayIsItsFolder) {
    test::TempDir dir;
    for (DiscFormat format : {DiscFormat::dvd, DiscFormat::bluray}) {
        // The folder is empty and still accepted: for these two formats built() hands the folder
        // back as the disc, to be imaged as UDF.
        const auto found = discKind(format)->built(dir.path());
        ASSERT_TRUE(std::holds_alternative<DiscKind::Made>(found));
        EXPECT_EQ(std::get<DiscKind::Made>(found).image, DiscKind::Made::Image::udf);
        EXPECT_EQ(std::get<DiscKind::Made>(found).folder, dir.path());
    }
}
