// The pieces of the DVD check on hand-made bytes, where each fault can be placed exactly, and
// on a DVD from dvdauthor, which must pass as players accept it.
#include "dvd/DVDCheckDetail.h"
#include "DVDAuthorDisc.h"
#include "platform/MappedFile.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::DiscCheck;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `count` bytes of value, highest byte first, as DVD tables store numbers:
// 0x000001BA with count 4 becomes 00 00 01 BA. A field that ends past the buffer grows it with
// zeros instead of failing, so a wrong offset in a test can change the number of sectors.
void put(Bytes& b, std::size_t at, std::uint64_t value, int count) {
    if (b.size() < at + std::size_t(count)) b.resize(at + std::size_t(count));
    for (int i = 0; i < count; ++i) b[at + std::size_t(i)] = std::uint8_t(value >> (8 * (count - 1 - i)));
}

// A run of `sectors` MPEG packs with a navigation pack at each of `navs`, each VOBU running to
// the next navigation pack, its search entry pointing there, and its cell numbered `cell`.
Bytes packs(int sectors, const std::vector<int>& navs) {
    // Sectors not listed in navs keep only the pack start code and zeros, which is enough for them
    // to count as MPEG packs.
    Bytes b(std::size_t(sectors) * 2048, 0);
    for (int s = 0; s < sectors; ++s) put(b, std::size_t(s) * 2048, 0x000001BA, 4);
    for (std::size_t i = 0; i < navs.size(); ++i) {
        const std::size_t at = std::size_t(navs[i]) * 2048;
        // The last VOBU runs to the end of the run: packs(10, {0, 4, 7}) gives next = 4, 7 and 10.
        const int next = i + 1 < navs.size() ? navs[i + 1] : sectors;
        put(b, at + 0x26, 0x000001BF, 4);
        put(b, at + 0x400, 0x000001BF, 4);
        put(b, at + 0x40B, std::uint64_t(navs[i]), 4);
        // The VOBU's last sector, counted from its own navigation pack: the one at 4 with the next
        // at 7 stores 2.
        put(b, at + 0x40F, std::uint64_t(next - 1 - navs[i]), 4);
        // A relative distance under a top bit that marks the entry as one to compare. For the last
        // VOBU it leads one past the run, 7 + 3 = 10 of 10 sectors, and that must still pass.
        put(b, at + 0x4F1, 0x80000000u | std::uint64_t(next - navs[i]), 4);
        // Each navigation pack carries VOB 1 and cell 1, the same pair CellTables writes into its
        // table entries.
        put(b, at + 0x41F, 1, 2);
        put(b, at + 0x422, 1, 1);
    }
    return b;
}

// A title set IFO with one title chain: a cell address table listing (vob 1, cell i) for each
// cell, the chain's program map, and each cell's playback byte 0 and still time.
struct TitleChain {
    // The first cell of each program, counted from 1: {1, 3} over 3 cells makes one chapter of
    // cells 1 and 2 and another of cell 3.
    std::vector<int> programMap;
    // Goes into both the cell address table and the chain, so the two agree unless positions says
    // otherwise.
    int cells = 3;
    std::vector<std::uint8_t> cellByte0;  // by cell; 0 when not given
    std::vector<std::uint8_t> stillTime;
    std::vector<std::pair<int, int>> positions;  // (vob, cell); default 1..cells of vob 1
};

// Lays out three sectors: the pointers, the cell address table and the title chains. Fields left
// out of the chain stay 0 from the initial fill.
Bytes titleSetIFO(const TitleChain& chain) {
    Bytes ifo(3 * 2048, 0);
    put(ifo, 0xE0, 1, 4);  // cell address table at sector 1
    put(ifo, 0xCC, 2, 4);  // title chains at sector 2
    const std::size_t cat = 2048;
    // The table stores the offset of its last byte, not its length: 8 bytes of header and three
    // 12-byte entries give 43.
    put(ifo, cat + 4, std::uint64_t(8 + 12 * chain.cells - 1), 4);
    for (int i = 0; i < chain.cells; ++i) {
        const std::size_t b = cat + 8 + 12 * std::size_t(i);
        // The start and end sectors of the entry stay 0, because titleCells gets no VOBs to
        // compare them with.
        put(ifo, b, 1, 2);
        put(ifo, b + 2, std::uint64_t(i + 1), 1);
    }
    const std::size_t t = 2 * 2048;
    put(ifo, t, 1, 2);
    // The chain's offset counts from the start of the title chain table, not of the file, hence z
    // = t + 16 below.
    put(ifo, t + 8 + 4, 16, 4);
    const std::size_t z = t + 16;
    put(ifo, z + 2, chain.programMap.size(), 1);
    put(ifo, z + 3, std::uint64_t(chain.cells), 1);
    // Offsets within the chain. The gaps hold 20 programs and 21 cells (512 / 24) before one table
    // would run into the next, so a larger chain needs these moved.
    const std::size_t map = 0xEC, playback = 0x100, position = 0x300;
    put(ifo, z + 0xE6, map, 2);
    put(ifo, z + 0xE8, playback, 2);
    put(ifo, z + 0xEA, position, 2);
    for (std::size_t p = 0; p < chain.programMap.size(); ++p) put(ifo, z + map + p, std::uint64_t(chain.programMap[p]), 1);
    for (int c = 0; c < chain.cells; ++c) {
        const std::size_t e = z + playback + 24 * std::size_t(c);
        if (std::size_t(c) < chain.cellByte0.size()) put(ifo, e, chain.cellByte0[std::size_t(c)], 1);
        if (std::size_t(c) < chain.stillTime.size()) put(ifo, e + 2, chain.stillTime[std::size_t(c)], 1);
        // Without positions, cell c gets (1, c + 1), the very pair the address table lists. Only
        // given positions can therefore make the two tables disagree.
        auto [vob, cell] = std::size_t(c) < chain.positions.size() ? chain.positions[std::size_t(c)] : std::pair{1, c + 1};
        put(ifo, z + position + 4 * std::size_t(c), std::uint64_t(vob), 2);
        put(ifo, z + position + 4 * std::size_t(c) + 3, std::uint64_t(cell), 1);
    }
    return ifo;
}

TitleChain titleChain(std::vector<int> programMap, int cells = 3) {
    TitleChain chain;
    chain.programMap = std::move(programMap);
    chain.cells = cells;
    return chain;
}

// A new Report for each chain keeps the problems of one from showing up in the next.
std::vector<std::string> titleProblems(const TitleChain& chain) {
    Report report;
    titleCells(titleSetIFO(chain), report);
    return report.problems;
}

} // namespace

TEST(DiscCheck, BigEndianFields) {
    const Bytes b{1, 2, 3};
    EXPECT_EQ(field(b, 0, 2), 0x0102);
    EXPECT_EQ(field(b, 1, 2), 0x0203);
    // Bytes 2 and 3 are asked for but only byte 2 exists. A field that does not fit wholly gives
    // -1, never a part of its value.
    EXPECT_EQ(field(b, 2, 2), -1);
    EXPECT_EQ(field(b, -1, 1), -1);
    EXPECT_EQ(field(b, 0, 0), 0);
}

TEST(DiscCheck, RunsJoinFilesAtWholeSectors) {
    // 4096 and 2148 bytes make 2 + 1 whole sectors; the 100 bytes left over are sector 3, which
    // sectors() does not count.
    Bytes first(4096, 0), second(2048 + 100, 0);
    second[2048] = 7;
    VOBRun run;
    EXPECT_TRUE(run.empty());
    run.append(first);
    EXPECT_FALSE(run.ragged());
    run.append(second);
    EXPECT_EQ(run.sectors(), 3);
    EXPECT_TRUE(run.ragged());
    EXPECT_EQ(run.field(3, 0, 1), 7);    // the partial sector still reads from the last file
    EXPECT_EQ(run.field(3, 99, 2), -1);  // past that file's end
    EXPECT_EQ(run.field(-1, 0, 1), -1);
}

TEST(DiscCheck, SoundPacksPass) {
    // Three VOBUs: sectors 0-3, 4-6 and 7-9.
    const Bytes b = packs(10, {0, 4, 7});
    VOBRun run;
    run.append(b);
    Report report;
    const NavPacks nav = vobs(run, "the videos", report);
    EXPECT_EQ(nav, (NavPacks{0, 4, 7}));
    EXPECT_TRUE(report.problems.empty());
}

TEST(DiscCheck, PackFaults) {
    Bytes b = packs(10, {0, 4, 7});
    put(b, 9 * 2048, 0, 4);        // not a pack
    put(b, 4 * 2048 + 0x40B, 5, 4); // says it is sector 5
    // The 100 extra bytes make the run ragged but are not counted among the sectors that are no
    // packs, so that count stays at 1 for sector 9.
    b.resize(b.size() + 100);
    VOBRun run;
    run.append(b);
    Report report;
    vobs(run, "the videos of title set 2", report);
    // The whole list is compared, so the order of the sentences matters too.
    EXPECT_EQ(report.problems, (std::vector<std::string>{
                                   "The DVD files of the videos of title set 2 do not end on a whole sector.",
                                   "1 sectors of the videos of title set 2 are not MPEG packs.",
                                   "1 navigation packs in the videos of title set 2 point to the wrong place "
                                   "(players would skip or freeze).",
                               }));
}

TEST(DiscCheck, SearchEntryWithTopBitClearIsNotCompared) {
    Bytes b = packs(10, {0, 4});
    // The next navigation pack is 4 sectors on, so 3 is wrong, but with the top bit clear it is
    // not compared.
    put(b, 0x4F1, 0x00000003, 4);
    VOBRun run;
    run.append(b);
    Report report;
    vobs(run, "the videos", report);
    EXPECT_TRUE(report.problems.empty());
    // The same wrong distance with the top bit set. The run was appended before this change, so
    // the test also relies on it reading b in place; a put past b's end could move the bytes from
    // under it.
    put(b, 0x4F1, 0x80000003, 4);
    // The report is used again; it was still empty, so the one problem comes from this call.
    vobs(run, "the videos", report);
    EXPECT_EQ(report.problems.size(), 1u);
}

TEST(DiscCheck, RunWithoutNavigationPacks) {
    const Bytes b = packs(3, {});
    VOBRun run, none;
    run.append(b);
    Report report;
    // A run with no files is no fault, while one that has sectors but no navigation pack is.
    EXPECT_TRUE(vobs(none, "the menus", report).empty());
    EXPECT_TRUE(report.problems.empty());
    vobs(run, "the videos of title set 2", report);
    EXPECT_EQ(report.problems, (std::vector<std::string>{"The videos of title set 2 have no navigation packs."}));
}

TEST(DiscCheck, CellTables) {
    const Bytes b = packs(10, {0, 4, 7});
    VOBRun run;
    run.append(b);
    const NavPacks nav{0, 4, 7};

    // The table pointer is 0, which counts as no table.
    Bytes ifo(2 * 2048, 0);
    Report missing;
    cells(ifo, 0xE0, run, nav, "video", missing);
    EXPECT_EQ(missing.problems, (std::vector<std::string>{"The video cell table is missing."}));

    // Now the pointer leads to sector 1, but its bytes are all 0, so there is a table without a
    // usable length.
    put(ifo, 0xE0, 1, 4);
    Report unreadable;
    cells(ifo, 0xE0, run, nav, "video of title set 1", unreadable);
    EXPECT_EQ(unreadable.problems, (std::vector<std::string>{"The video of title set 1 cell table cannot be read."}));

    // Two cells: 0-3 and 4-9; then a third that starts inside a VOBU.
    put(ifo, 2048 + 4, 8 + 36 - 1, 4);
    // Sectors 0 and 4 are in nav; 5 lies in the VOBU of 4-6 and is the one counted. A cell may
    // span several VOBUs, as 4-9 does.
    for (auto [k, first, last] : {std::tuple{0, 0, 3}, std::tuple{1, 4, 9}, std::tuple{2, 5, 9}}) {
        put(ifo, 2048 + 8 + 12 * std::size_t(k), 1, 2);
        put(ifo, 2048 + 8 + 12 * std::size_t(k) + 2, 1, 1);
        put(ifo, 2048 + 8 + 12 * std::size_t(k) + 4, std::uint64_t(first), 4);
        put(ifo, 2048 + 8 + 12 * std::size_t(k) + 8, std::uint64_t(last), 4);
    }
    EXPECT_EQ(cellTable(ifo, 0xE0).size(), 3u);
    Report wrong;
    cells(ifo, 0xE0, run, nav, "video", wrong);
    EXPECT_EQ(wrong.problems, (std::vector<std::string>{"1 of the 3 video cells do not start where the DVD's tables say."}));
}

TEST(DiscCheck, TitleChains) {
    EXPECT_TRUE(titleProblems(titleChain({1, 2, 3})).empty());
    EXPECT_TRUE(titleProblems(titleChain({1, 3})).empty());

    // Cell 3 comes twice, and the map has to rise from one program to the next.
    TitleChain repeated = titleChain({1, 3, 3}, 5);
    EXPECT_EQ(titleProblems(repeated), (std::vector<std::string>{"Title 1's chapters point to cells that are not there "
                                                                 "or out of order (1, 3, 3 of 5 cells)."}));
    // The cells rise and exist, but the first program does not begin at cell 1.
    EXPECT_EQ(titleProblems(titleChain({2, 4}, 5)), (std::vector<std::string>{"Title 1's chapters point to cells that are not "
                                                                    "there or out of order (2, 4 of 5 cells)."}));
    // With no programs the sentence has no list before "of 5 cells".
    EXPECT_EQ(titleProblems(titleChain({}, 5)), (std::vector<std::string>{"Title 1's chapters point to cells that are not there "
                                                               "or out of order (of 5 cells)."}));

    TitleChain stray = titleChain({1}, 2);
    // Both tables have two cells, so the counts match; the fault is that the chain plays cell 1 of
    // VOB 2 where the address table has cell 2 of VOB 1.
    stray.positions = {{1, 1}, {2, 1}};
    EXPECT_EQ(titleProblems(stray), (std::vector<std::string>{"Title 1 plays 2 cells but the cell table lists 2 for it "
                                                             "(players could stop or jump in the wrong place)."}));
}

TEST(DiscCheck, SeamlessPlayInsideChapters) {
    // The chapters are cells 1-3 and 4-5, so cell 3, the one with a still time, is inside the
    // first.
    TitleChain pause = titleChain({1, 4}, 5);
    pause.stillTime = {0, 0, 10};
    EXPECT_EQ(titleProblems(pause), (std::vector<std::string>{
                                        "Title 1: cell 3 inside a chapter does not play on seamlessly from the "
                                        "chapter's start (a pause or a still where none should be)."}));
    TitleChain breaks = titleChain({1, 4}, 5);
    // Cells 2, 3 and 5 carry the flag and are inside a chapter; cells 1 and 4 begin one and are
    // left at 0.
    breaks.cellByte0 = {0, 0x02, 0x02, 0, 0x02};
    EXPECT_EQ(titleProblems(breaks), (std::vector<std::string>{
                                         "Title 1: cells 2, 3, 5 inside a chapter do not play on seamlessly from "
                                         "the chapter's start (a pause or a still where none should be)."}));
}

TEST(DiscCheck, TitleListMissing) {
    // One sector of zeros: the pointer at 0xCC is 0, and the check must stop at that single
    // sentence.
    Bytes ifo(2048, 0);
    Report report;
    titleCells(ifo, report);
    EXPECT_EQ(report.problems, (std::vector<std::string>{"The title list (VTS_PGCIT) is missing."}));
}

TEST(DiscCheck, DVDAuthorTitleSetPasses) {
    const auto disc = test::dvdauthorDisc();
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const auto videoTS = *disc / "VIDEO_TS";
    auto vob = MappedFile::open(videoTS / "VTS_01_1.VOB");
    auto menu = MappedFile::open(videoTS / "VTS_01_0.VOB");
    auto ifo = MappedFile::open(videoTS / "VTS_01_0.IFO");
    ASSERT_TRUE(vob && menu && ifo);
    VOBRun titles, menus;
    titles.append(vob->bytes());
    menus.append(menu->bytes());
    Report report;
    // The navigation packs found here are what the cell tables are checked against below, so each
    // VOB run has to be scanned before its table.
    const NavPacks titleNav = vobs(titles, "the videos", report);
    const NavPacks menuNav = vobs(menus, "the menus", report);
    cells(ifo->bytes(), 0xE0, titles, titleNav, "video", report);
    // The same IFO holds both tables: 0xE0 points to the cells of the titles, 0xD8 to those of the
    // menus.
    cells(ifo->bytes(), 0xD8, menus, menuNav, "menu", report);
    titleCells(ifo->bytes(), report);
    EXPECT_EQ(report.problems, std::vector<std::string>{});
    // Shows that the scans did find packs, so the empty problem list does not come from reading
    // nothing.
    EXPECT_GT(titleNav.size(), 10u);
    EXPECT_FALSE(menuNav.empty());
}

TEST(DiscCheck, EndOfCellMarkerPointsNowhere) {
    Bytes b = packs(10, {0, 4});
    // The top bit is set, so this would be compared, and the true distance is 4. The 30 low bits
    // all set mean there is no next VOBU, and the entry must be left alone.
    put(b, 0x4F1, 0xBFFFFFFF, 4);  // as dvdauthor marks a cell's last VOBU
    // The same marker with the top bit clear.
    put(b, 4 * 2048 + 0x4F1, 0x3FFFFFFF, 4);
    VOBRun run;
    run.append(b);
    Report report;
    vobs(run, "the videos", report);
    EXPECT_TRUE(report.problems.empty());
}
