// The DVD check reads VOB files through a window of a few megabytes. With windows of a few
// sectors, a small disc moves the window across every file boundary and through the middle of
// sectors, and every read must still give what reading the whole files gives.
#include "encode/BuildContext.h"
#include "dvd/DVDCheckDetail.h"
#include "DVDAuthorDisc.h"
#include "platform/FileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tamber;
using namespace tamber::DiscCheck;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Windows of one sector, of a few sectors ending inside a sector, and the check's own.
const std::vector<std::int64_t> windows{2048, 5 * 2048 + 300, 64 * 1024, VOBRun::defaultWindow};

Report checked(const fs::path& disc, std::int64_t window) {
    Project project;
    BuildContext ctx(project, disc.parent_path(), disc, [](const std::string&) {}, [](const std::string&, double) {});
    Report report;
    dvd(disc, report, ctx, std::nullopt, window);
    return report;
}

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const auto& l : list) text += l + "\n";
    return text;
}

} // namespace

TEST(DiscCheckWindow, FilesReadAsTheirWholeBytes) {
    test::TempDir dir;
    // Ragged files, an empty one and one shorter than a sector: a partial sector is still read
    // from its own file, and the next file's first sector takes its number.
    const std::vector<std::size_t> sizes{5 * 2048 + 100, 0, 7 * 2048, 700, 3 * 2048 + 5};
    std::mt19937 random(33);
    std::vector<Bytes> contents;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Bytes b(sizes[i]);
        for (auto& byte : b) byte = std::uint8_t(random());
        test::writeFile(dir / ("VOB" + std::to_string(i)), textOf(b));
        contents.push_back(std::move(b));
    }
    VOBRun whole;
    for (const Bytes& b : contents) whole.append(b);

    struct Read {
        std::int64_t s, offset, count;
    };
    std::vector<Read> reads;
    for (std::int64_t s = -1; s <= whole.sectors() + 1; ++s)
        for (std::int64_t offset : {-1, 0, 1, 0x26, 0x2C, 0x400, 0x40B, 0x4F1, 2040, 2044, 2047, 2048, 4000})
            for (std::int64_t count : {-1, 0, 1, 2, 4, 8, 9}) reads.push_back({s, offset, count});
    std::vector<Read> shuffled = reads;
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    for (std::int64_t window : windows) {
        VOBRun run(window);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            auto file = FileReader::open(dir / ("VOB" + std::to_string(i)));
            ASSERT_TRUE(file);
            run.append(std::move(*file));
        }
        EXPECT_EQ(run.sectors(), whole.sectors());
        EXPECT_EQ(run.ragged(), whole.ragged());
        for (const auto& order : {reads, shuffled})
            for (const Read& r : order)
                ASSERT_EQ(run.field(r.s, r.offset, r.count), whole.field(r.s, r.offset, r.count))
                    << "window " << window << ", sector " << r.s << ", offset " << r.offset << ", count " << r.count;
    }
}

// The dvdauthor title VOB split into three files: the first boundary inside a VOBU, the second
// at a navigation pack; each lies inside a cell. Damage next to each boundary gives the same
// sentences through every window as through the whole files' bytes.
TEST(DiscCheckWindow, TitleSetAcrossVOBFiles) {
    test::TempDir dir;
    const auto disc = test::copyOfDVDAuthorDisc(dir.path());
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const fs::path videoTS = *disc / "VIDEO_TS";
    const std::string vob = test::readFile(videoTS / "VTS_01_1.VOB");
    const std::string ifo = test::readFile(videoTS / "VTS_01_0.IFO");
    const Report before = checked(*disc, VOBRun::defaultWindow);
    ASSERT_EQ(before.problems, std::vector<std::string>{});

    VOBRun whole;
    whole.append(bytesOf(vob));
    Report ignored;
    NavPacks found = vobs(whole, "the videos", ignored);
    std::vector<std::int64_t> nav(found.begin(), found.end());
    std::ranges::sort(nav);
    ASSERT_GE(nav.size(), 6u);
    const auto table = cellTable(bytesOf(ifo), 0xE0);
    ASSERT_GE(table.size(), 2u);
    const std::int64_t first = nav[2] + 2;      // inside a VOBU
    const std::int64_t second = nav.size() > 8 ? nav[nav.size() - 3] : nav[4];  // at a navigation pack
    ASSERT_LT(first, nav[3]);
    const auto insideACell = [&](std::int64_t s) {
        return std::ranges::any_of(table, [&](const CellAddress& c) { return c.first < s && s <= c.last; });
    };
    EXPECT_TRUE(insideACell(first));
    EXPECT_TRUE(insideACell(second));

    auto split = [&](const std::string& bytes) {
        fs::remove(videoTS / "VTS_01_1.VOB");
        test::writeFile(videoTS / "VTS_01_1.VOB", bytes.substr(0, std::size_t(first) * 2048));
        test::writeFile(videoTS / "VTS_01_2.VOB",
                        bytes.substr(std::size_t(first) * 2048, std::size_t(second - first) * 2048));
        test::writeFile(videoTS / "VTS_01_3.VOB", bytes.substr(std::size_t(second) * 2048));
    };
    split(vob);
    for (std::int64_t window : windows) {
        const Report report = checked(*disc, window);
        EXPECT_EQ(report.problems, std::vector<std::string>{}) << "window " << window;
        EXPECT_EQ(report.notes, before.notes) << "window " << window;
    }

    // The last sector of the first file is no pack, and the navigation pack that begins the
    // third file names the wrong sector.
    std::string damaged = vob;
    damaged[std::size_t(first - 1) * 2048 + 3] = 0;
    damaged[std::size_t(second) * 2048 + 0x40B + 3] ^= 1;
    split(damaged);
    Report expected;
    VOBRun wholeDamaged;
    wholeDamaged.append(bytesOf(damaged));
    const NavPacks damagedNav = vobs(wholeDamaged, "the videos", expected);
    cells(bytesOf(ifo), 0xE0, wholeDamaged, damagedNav, "video", expected);
    ASSERT_EQ(expected.problems,
              (std::vector<std::string>{"1 sectors of the videos are not MPEG packs.",
                                        "1 navigation packs in the videos point to the wrong place (players would "
                                        "skip or freeze)."}));
    for (std::int64_t window : windows)
        EXPECT_EQ(checked(*disc, window).problems, expected.problems)
            << "window " << window << ":\n" << joined(checked(*disc, window).problems);
}

// A VOB cut short while the check reads it (a rebuild in another window) leaves sectors that read
// as missing: they are no packs, and the check goes on instead of failing on a mapping.
TEST(DiscCheckWindow, FileCutShortWhileRead) {
    test::TempDir dir;
    Bytes packs(8 * 2048, 0);
    for (std::size_t s = 0; s < 8; ++s) {
        packs[s * 2048 + 2] = 0x01;
        packs[s * 2048 + 3] = 0xBA;
    }
    test::writeFile(dir / "VTS_01_1.VOB", textOf(packs));
    auto file = FileReader::open(dir / "VTS_01_1.VOB");
    ASSERT_TRUE(file);
    VOBRun run(2048);
    run.append(std::move(*file));
    fs::resize_file(dir / "VTS_01_1.VOB", 3 * 2048);
    Report report;
    vobs(run, "the videos", report);
    EXPECT_EQ(report.problems, (std::vector<std::string>{"5 sectors of the videos are not MPEG packs.",
                                                         "The videos have no navigation packs."}));
}
