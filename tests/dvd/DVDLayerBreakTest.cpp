/*
 * Checks how a DVD-9 is divided between its two layers: which cell start becomes the layer break,
 * how far the IFO is padded to bring it onto a 16-sector boundary, and what is reported when no
 * place is found. Most tests use made-up layouts and count sectors only, so no disc is written.
 * The placing tests hand over callbacks for rewriting IFOs, rewriting the disc and measuring the
 * layout, and judge the result by the returned sector, the log lines and which callbacks ran. One
 * test measures a real folder.
 */
#include "dvd/DVDLayerBreak.h"

#include "outcome/BuildError.h"
#include "udf/UDFError.h"
#include "DVDTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::DVDLayerBreak;
using tamber::test::buildFailure;

namespace {

// A layout with only the title VOBs placed. The vector counts from 0 and title sets from 1, so
// setStarts[0] is where VTS_01_1.VOB begins.
Layout layoutOf(std::int64_t total, std::vector<std::int64_t> setStarts) {
    Layout l;
    l.totalSectors = total;
    for (std::size_t i = 0; i < setStarts.size(); ++i) l.fileStarts[titleVOBKey(i + 1)] = setStarts[i];
    return l;
}

} // namespace

// The set number is filled to two digits, and the key names the first VOB of the set.
TEST(DVDLayerBreak, Keys) {
    EXPECT_EQ(titleVOBKey(1), "VIDEO_TS/VTS_01_1.VOB");
    EXPECT_EQ(titleVOBKey(12), "VIDEO_TS/VTS_12_1.VOB");
}

TEST(DVDLayerBreak, PadsToSixteenSectors) {
    // Cell starts count from their set's VOBs: 1,000,000 + 600,003 = 1,600,003, and the next
    // multiple of 16 is 1,600,016, hence a pad of 13. `rel` keeps the start without the pad.
    auto c = best(layoutOf(3'000'000, {1'000'000}), {{600'003}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pad, 13);
    EXPECT_EQ(c->l0, 1'600'016);
    EXPECT_EQ(c->rel, 600'003);
}

TEST(DVDLayerBreak, LayerOneNeverLarger) {
    // 1,499,990 would pad by 10 to 1,500,000 on a disc of 3,000,020: layer 1 larger.
    EXPECT_FALSE(best(layoutOf(3'000'000, {0}), {{1'499'990}}));
    // 1,500,030 pads by 2 to 1,500,032; the disc grows to 3,000,004 sectors, which leaves
    // 1,499,972 for layer 1.
    auto c = best(layoutOf(3'000'000, {0}), {{1'499'990, 1'500'030}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->l0, 1'500'032);
    EXPECT_EQ(c->pad, 2);
}

TEST(DVDLayerBreak, SmallestBreakWinsAcrossSets) {
    // The starts lie at 1,800,000 and 100,100 in the first set, 1,600,000 and 1,400,160 in the
    // second. The last would leave 1,599,840 sectors for layer 1, more than layer 0 holds, so
    // 1,600,000 is the smallest that works. `v` counts sets from 0.
    auto c = best(layoutOf(3'000'000, {100'000, 1'400'000}), {{1'700'000, 100}, {200'000, 160}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->v, 1u);
    EXPECT_EQ(c->l0, 1'600'000);
    // A set missing from the layout offers nothing.
    EXPECT_FALSE(best(layoutOf(3'000'000, {}), {{1'600'000}}));
}

// Each refusal breaks one rule while keeping the layers' balance: a break below the lowest, a
// layer 0 over its capacity, and a break off the 16-sector boundary.
TEST(DVDLayerBreak, Validity) {
    EXPECT_TRUE(isValid(lowestBreak, 2 * lowestBreak));
    EXPECT_FALSE(isValid(lowestBreak - 16, 2 * lowestBreak - 32));
    EXPECT_TRUE(isValid(layerCapacity, discCapacity));
    EXPECT_FALSE(isValid(layerCapacity + 16, layerCapacity + 16));
    EXPECT_FALSE(isValid(1'600'001, 3'000'000));
}

namespace {

// Keeps the build's log lines for the tests to read. The callback holds `this`, so a Disc must
// stay where it was made; `log` is declared before `ctx` and so outlives it.
struct Disc {
    std::vector<std::string> log;
    BuildContext ctx{Project{}, "/tmp", "/tmp", [this](const std::string& line) { log.push_back(line); },
                     [](const std::string&, double) {}};
};

// Cell 1 begins its VOB, so (2, 1) stands for the start of title 2 and (2, 2) for a later cell
// inside it.
DVDCell titleCell(std::int64_t first, int vobID, int cellID) {
    DVDCell c;
    c.first = int(first);
    c.vobID = vobID;
    c.cellID = cellID;
    c.firstOfVOB = cellID == 1;
    return c;
}

// One title set whose title VOBs start at `start` plus the IFO's padding, on a disc of `total`
// sectors plus twice the padding.
Layouter growingLayout(const std::vector<IFOWriter::TitleSet>& sets, std::int64_t start, std::int64_t total) {
    // `sets` is held by reference so that each call sees the padding of that moment; a copy would
    // keep the old value and the VOBs would not move. The vector must outlive the returned
    // function.
    return [&sets, start, total] {
        std::int64_t pad = sets[0].ifoPad;
        return layoutOf(total + 2 * pad, {start + pad});
    };
}

// Stand in for steps a test expects not to happen. ADD_FAILURE marks the test failed but lets it
// run on, and unlike FAIL it may be used in a function that returns a value.
const RewriteIFOs noIFOs = [](const std::vector<IFOWriter::TitleSet>&) { ADD_FAILURE() << "IFOs rewritten"; };
const Rewrite noRewrite = [](int, std::int64_t) -> std::vector<IFOWriter::TitleSet> {
    ADD_FAILURE() << "disc rewritten";
    return {};
};

} // namespace

// The start of title 2 lies at 1,600,003 and needs 13 sectors of padding. That padding must be set
// before the IFOs are written, which the callback checks. The disc grows by 26 sectors to
// 3,000,026, leaving 1,400,010 for layer 1.
TEST(DVDLayerBreak, PlacesABreakWithPaddedIFO) {
    Disc d;
    std::vector<IFOWriter::TitleSet> sets(1);
    sets[0].titleCells = {titleCell(0, 1, 1), titleCell(600'003, 2, 1), titleCell(900'000, 2, 2)};
    int rewrites = 0;
    auto b = DVDLayerBreak::place(d.ctx, sets, [&](const auto& s) {
        ++rewrites;
        EXPECT_EQ(s[0].ifoPad, 13);
    },
                                  noRewrite, growingLayout(sets, 1'000'000, 3'000'000));
    EXPECT_EQ(b, 1'600'016);
    EXPECT_EQ(rewrites, 1);
    ASSERT_EQ(d.log.size(), 1u);
    EXPECT_EQ(d.log[0], "DVD-9 layer break at sector 1600016, the start of title 2: layer 0 1600016 sectors, layer 1 "
                        "1400010 (IFO padded by 13 sectors)");
}

// Cell 2 in the first set lies at 1,500,016, valid and lower than any title start that fits, yet
// title 3 of the second set wins at 1,600,000. Title 2, at 1,700,000, comes earlier in the list
// but later on the disc. Nothing needs padding, so no IFO may be rewritten.
TEST(DVDLayerBreak, TitleStartsComeBeforeCellStarts) {
    Disc d;
    std::vector<IFOWriter::TitleSet> sets(2);
    sets[0].titleCells = {titleCell(0, 1, 1), titleCell(1'500'000, 1, 2)};
    sets[1].titleCells = {titleCell(0, 1, 1), titleCell(400'000, 2, 1), titleCell(300'000, 3, 1)};
    auto fixed = [] { return layoutOf(3'000'000, {16, 1'300'000}); };
    EXPECT_EQ(DVDLayerBreak::place(d.ctx, sets, noIFOs, noRewrite, fixed), 1'600'000);
    EXPECT_EQ(d.log.back(), "DVD-9 layer break at sector 1600000, the start of title 3 of title set 2: layer 0 1600000 "
                            "sectors, layer 1 1400000");
}

TEST(DVDLayerBreak, SizesAtTheLimits) {
    Disc d;
    std::vector<IFOWriter::TitleSet> sets(1);
    sets[0].titleCells = {titleCell(0, 1, 1)};
    EXPECT_EQ(DVDLayerBreak::place(d.ctx, sets, noIFOs, noRewrite, [] { return layoutOf(2'085'856, {0}); }), std::nullopt);
    EXPECT_EQ(d.log.back(), "DVD-9: 2085856 sectors fit on layer 0, so there is no layer break");

    // One sector over two full layers. Both sizes round to 8.54 GB, so the sentence shows the same
    // number twice.
    EXPECT_EQ(buildFailure([&] { DVDLayerBreak::place(d.ctx, sets, noIFOs, noRewrite, [] { return layoutOf(4'171'713, {0}); }); }),
              "The DVD-9 needs 8.54 GB but holds 8.54 GB. Lower the quality (untick Fit to disc and lower the video bit "
              "rate) or choose a Blu-ray.");
    // A full disc is still attempted: a title start right at the end of layer 0 does it.
    sets[0].titleCells.push_back(titleCell(2'085'856, 2, 1));
    // Both layers are exactly full, so a single sector of padding would not fit.
    EXPECT_EQ(DVDLayerBreak::place(d.ctx, sets, noIFOs, noRewrite, [] { return layoutOf(4'171'712, {0}); }), 2'085'856);

    // The only cell left starts at sector 0 and no VOBUs are given, so there is nowhere to add a
    // cell either and the build stops.
    sets[0].titleCells.pop_back();
    EXPECT_EQ(buildFailure([&] { DVDLayerBreak::place(d.ctx, sets, noIFOs, noRewrite, [] { return layoutOf(3'000'000, {0}); }); }),
              "This DVD-9 is too full to place the layer break where players need it. Lower the quality a little "
              "(untick Fit to disc and lower the video bit rate) and build again.");
}

// The set's VOBs start at 100, so its VOBUs lie at 100, 500,100, 1,500,120 and 2,500,100. Only the
// third leaves both layers within their limits.
TEST(DVDLayerBreak, AddsACellInsideALongTitle) {
    Disc d;
    std::vector<IFOWriter::TitleSet> sets(1);
    sets[0].titleCells = {titleCell(0, 1, 1)};
    sets[0].titleVOBUs = {0, 500'000, 1'500'020, 2'500'000};
    std::vector<std::pair<int, std::int64_t>> splits;
    // Returns the sets with the new cell, as a rewritten disc would; the log can name cell 2 only
    // if placing goes on with these.
    auto rewrite = [&](int vts, std::int64_t sector) {
        splits.emplace_back(vts, sector);
        auto again = sets;
        again[0].titleCells.push_back(titleCell(sector, 1, 2));
        return again;
    };
    int ifoWrites = 0;
    auto b = DVDLayerBreak::place(d.ctx, sets, [&](const auto&) { ++ifoWrites; }, rewrite,
                                  growingLayout(sets, 100, 3'000'000));
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0], (std::pair<int, std::int64_t>{1, 1'500'020}));
    // 1,500,120 is padded by 8 to reach a multiple of 16.
    EXPECT_EQ(b, 1'500'128);
    EXPECT_EQ(ifoWrites, 1);
    ASSERT_EQ(d.log.size(), 2u);
    EXPECT_EQ(d.log[0], "DVD-9: no chapter starts near the middle of the disc, so a cell is added at sector 1500020 of "
                        "the videos for the layer break");
    EXPECT_EQ(d.log[1], "DVD-9 layer break at sector 1500128, cell 2 of title 1: layer 0 1500128 sectors, layer 1 "
                        "1499888 (IFO padded by 8 sectors)");
}

TEST(DVDLayerBreak, LayoutNotAsPlanned) {
    Disc d;
    std::vector<IFOWriter::TitleSet> sets(1);
    sets[0].titleCells = {titleCell(0, 1, 1), titleCell(1'600'003, 2, 1)};
    // The padded IFO does not move the VOBs as the break needs.
    auto stubborn = [] { return layoutOf(3'000'000, {0}); };
    // The plan is 1,600,003 plus 13, but the layout measured afterwards still has the VOBs at 0,
    // so the build must fail instead of returning the planned sector.
    EXPECT_EQ(buildFailure([&] { DVDLayerBreak::place(d.ctx, sets, [](const auto&) {}, noRewrite, stubborn); }),
              "The DVD-9 layer break could not be placed (the disc layout did not come out as planned).");
}

TEST(DVDLayerBreak, CheckOfAFinishedDisc) {
    Disc d;
    auto disc = [] { return layoutOf(3'000'000, {1000, 2'000'000}); };
    std::map<int, std::vector<std::int64_t>> starts = {{1, {0, 1'599'000, 1'699'000}}, {2, {0}}, {3, {5}}};
    // Without a given break the lowest valid cell start is taken: 1000 + 1,599,000. Set 3 has no
    // place in the layout and is passed over.
    auto found = DVDLayerBreak::check(d.ctx, starts, std::nullopt, disc);
    EXPECT_EQ(found.totalSectors, 3'000'000);
    EXPECT_EQ(found.layerBreak, 1'600'000);
    // A given break is judged by itself; if it fails, the check does not fall back to 1,600,000.
    EXPECT_EQ(DVDLayerBreak::check(d.ctx, starts, 1'700'000, disc).layerBreak, 1'700'000);
    // not a cell start
    EXPECT_EQ(DVDLayerBreak::check(d.ctx, starts, 1'650'000, disc).layerBreak, std::nullopt);
    starts[1].push_back(1'649'001); // a cell start, but not on a 16-sector boundary
    EXPECT_EQ(DVDLayerBreak::check(d.ctx, starts, 1'650'001, disc).layerBreak, std::nullopt);
    // 2,000,000 sectors fit on layer 0, so there is no break to find.
    EXPECT_EQ(DVDLayerBreak::check(d.ctx, starts, 1'650'001, [] { return layoutOf(2'000'000, {0}); }).layerBreak,
              std::nullopt);
}

TEST(DVDLayerBreak, DryRunOfTheDiscFolder) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "VIDEO_TS");
    test::writeFile(dir / "VIDEO_TS" / "VIDEO_TS.IFO", std::string(2048, 'i'));
    test::writeFile(dir / "VIDEO_TS" / "VTS_01_0.IFO", std::string(2048, 'i'));
    test::writeFile(dir / "VIDEO_TS" / "VTS_01_1.VOB", std::string(10 * 2048, 'v'));
    BuildContext ctx(Project{}, dir.path(), dir.path(), [](const std::string&) {}, [](const std::string&, double) {});
    auto l = DVDLayerBreak::layout(ctx);
    // Must come first: the [] below would add a missing key with sector 0.
    ASSERT_TRUE(l.fileStarts.count("VIDEO_TS/VTS_01_1.VOB"));
    // The IFO fills one sector and the VOB follows it directly.
    EXPECT_EQ(l.fileStarts["VIDEO_TS/VTS_01_1.VOB"], l.fileStarts["VIDEO_TS/VTS_01_0.IFO"] + 1);
    EXPECT_GT(l.totalSectors, l.fileStarts["VIDEO_TS/VTS_01_1.VOB"] + 10);
    // Without VIDEO_TS there are no files to place.
    BuildContext none(Project{}, dir.path(), dir / "missing", [](const std::string&) {}, [](const std::string&, double) {});
    EXPECT_TRUE(DVDLayerBreak::layout(none).fileStarts.empty());
}

// A dry run that fails is never an empty disc: the build stops with the writer's sentence, and
// the check of a finished DVD-9 fails with it.
TEST(DVDLayerBreak, FailedDryRunIsNeverSilent) {
    Disc d;
    std::vector<IFOWriter::TitleSet> sets(1);
    const std::string sentence = "VIDEO_TS/VTS_01_1.VOB is larger than a disc image can hold.";
    // The return type is written out because a body that only throws would give void.
    auto failing = [&]() -> Layout { throw UDFError::layout(sentence); };
    EXPECT_EQ(buildFailure([&] { DVDLayerBreak::place(d.ctx, sets, noIFOs, noRewrite, failing); }), sentence);
    // The check returns the sentence instead of throwing, so a missing break with an error can be
    // told from a disc that fits on one layer, which has no error.
    const auto found = DVDLayerBreak::check(d.ctx, {{1, {0}}}, std::nullopt, failing);
    EXPECT_EQ(found.layoutError, sentence);
    EXPECT_EQ(found.layerBreak, std::nullopt);
    EXPECT_FALSE(DVDLayerBreak::check(d.ctx, {{1, {0}}}, std::nullopt, [] { return layoutOf(2'000'000, {0}); }).layoutError);
}
