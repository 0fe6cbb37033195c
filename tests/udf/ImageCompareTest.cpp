// Our images read back through their own UDF file tree (1.02, and 2.50 with its metadata
// partition) and held against the folder they were made from: a byte changed anywhere in a
// file's data, a file added to or missing from either side, and a damaged tree each fail.
#include "udf/ImageCheck.h"
#include "udf/UDFImageWriter.h"
#include "udf/UDFReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

// A disc folder of a few files (one of several megabytes, so that the comparison reads it in
// more than one run, one empty) and its image.
struct Disc {
    // Declared first because folder and image are built from it, and members are initialised in
    // the order they are declared.
    TempDir dir;
    fs::path folder = dir / "Disc";
    fs::path image = dir / "Disc.iso";
    std::vector<ImageFile> files;

    explicit Disc(UDFVersion version) {
        const std::vector<std::pair<std::string, std::string>> contents{
            {"VIDEO_TS/VIDEO_TS.IFO", std::string(6000, 'i')},
            {"VIDEO_TS/VTS_01_1.VOB", big()},
            {"VIDEO_TS/EMPTY.BUP", ""},
            {"BDMV/PLAYLIST/00001.mpls", "MPLS0200"},
        };
        for (const auto& [path, bytes] : contents) {
            fs::create_directories((folder / path).parent_path());
            writeFile(folder / path, bytes);
            const auto cut = path.find('/');
            std::vector<std::string> components{path.substr(0, cut)};
            // Splits the rest of the path at each slash: "BDMV/PLAYLIST/00001.mpls" gives BDMV,
            // then PLAYLIST, then 00001.mpls. The end marker npos is passed on as it is, since
            // npos + 1 wraps to 0 and would start the path again.
            for (std::size_t at = cut + 1, next; at != std::string::npos; at = next == std::string::npos ? next : next + 1) {
                next = path.find('/', at);
                components.push_back(path.substr(at, next == std::string::npos ? std::string::npos : next - at));
            }
            files.push_back({components, folder / path, std::int64_t(bytes.size())});
        }
        // AUDIO_TS exists only in the image, as an empty directory. The tests that expect no
        // differences therefore also show that such a directory is not reported.
        UDFImageWriter(version, "DISC").write(files, {{"AUDIO_TS"}}, image, nullptr, nullptr);
    }

    static std::string big() {
        std::string b(20 << 20, '\0');
        // Bytes step by 7 and shift by one every 4096 bytes, so neighbouring 4096-byte blocks
        // differ and data read from the wrong block of the two would show. Changes made by the
        // tests have to hit a byte with another value: at 6144000 the sum is 220 modulo 256, so
        // zeroing shows from that very byte.
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = char(i * 7 + i / 4096);
        return b;
    }

    // First sector of a file's data, computed by laying the same files out again rather than read
    // from the image. The version is fixed at 1.02, so the answer suits only a Disc made with that
    // version.
    std::int64_t start(const std::string& path) const {
        std::vector<ImageFile> same = files;
        return UDFImageWriter(UDFVersion::v102, "DISC").layout(same, {{"AUDIO_TS"}}).fileStarts.at(path);
    }
};

void overwrite(const fs::path& file, std::int64_t at, const std::string& bytes) {
    // Opening for both reading and writing keeps the rest of the file; opening for writing alone
    // would empty it first.
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<UDFRead::File> treeOf(const fs::path& image) {
    const std::string bytes = readFile(image);
    // Offsets come from the image's own structures, so a range outside the image is refused with
    // false instead of being copied.
    const auto read = [&](std::int64_t offset, std::span<std::uint8_t> into) {
        if (offset < 0 || offset + std::int64_t(into.size()) > std::int64_t(bytes.size())) return false;
        std::copy_n(bytes.begin() + offset, into.size(), into.begin());
        return true;
    };
    auto tree = UDFRead::files(read);
    // A string in the result is the reason the tree could not be read. It is recorded as a failure
    // and an empty list is returned, because taking the file list out of a variant that holds the
    // string would throw.
    if (const auto* why = std::get_if<std::string>(&tree)) ADD_FAILURE() << *why;
    return std::holds_alternative<std::string>(tree) ? std::vector<UDFRead::File>{} : std::get<0>(tree);
}

} // namespace

TEST(UDFImageRead, TreeOfBothVersions) {
    for (const UDFVersion version : {UDFVersion::v102, UDFVersion::v250}) {
        const Disc disc(version);
        const auto tree = treeOf(disc.image);
        // Keyed by path, so the order in which the tree is walked does not matter.
        std::map<std::string, std::int64_t> sizes;
        for (const auto& f : tree) sizes[f.path] = f.size;
        const std::map<std::string, std::int64_t> expected{{"BDMV/PLAYLIST/00001.mpls", 8},
                                                           {"VIDEO_TS/EMPTY.BUP", 0},
                                                           {"VIDEO_TS/VIDEO_TS.IFO", 6000},
                                                           {"VIDEO_TS/VTS_01_1.VOB", 20 << 20}};
        EXPECT_EQ(sizes, expected) << (version == UDFVersion::v102 ? "1.02" : "2.50");
        EXPECT_EQ(UDFImage::differences(disc.image, disc.folder), std::vector<std::string>{});
    }
}

TEST(UDFImageRead, DifferencesFromTheFolder) {
    struct Case {
        const char* what;
        std::function<void(const Disc&)> damage;
        std::string sentence;
    };
    const std::vector<Case> cases{
        {"1,000 sectors zeroed inside the title VOB",
         [](const Disc& d) { overwrite(d.image, (d.start("VIDEO_TS/VTS_01_1.VOB") + 3000) * 2048, std::string(1000 * 2048, '\0')); },
         "The disc image \"Disc.iso\" differs from the disc folder in VIDEO_TS/VTS_01_1.VOB (first at byte 6144000), "
         "so it is not the disc that was checked."},
        {"the last byte of the title VOB in the folder",
         [](const Disc& d) { overwrite(d.folder / "VIDEO_TS/VTS_01_1.VOB", (20 << 20) - 1, "!"); },
         "The disc image \"Disc.iso\" differs from the disc folder in VIDEO_TS/VTS_01_1.VOB (first at byte 20971519), "
         "so it is not the disc that was checked."},
        {"a file the image lacks", [](const Disc& d) { writeFile(d.folder / "VIDEO_TS/VTS_01_0.BUP", "x"); },
         "The disc image \"Disc.iso\" lacks VIDEO_TS/VTS_01_0.BUP, which the disc folder holds."},
        {"a file the folder lacks", [](const Disc& d) { fs::remove(d.folder / "VIDEO_TS/EMPTY.BUP"); },
         "The disc image \"Disc.iso\" holds VIDEO_TS/EMPTY.BUP, which the disc folder does not."},
        {"the root directory's entry zeroed",
         [](const Disc& d) {
             // The first file entry of the partition is the root's (tag 261, little-endian).
             const std::string image = readFile(d.image);
             // Tag 261 is 0x0105, stored as 05 then 01. Only the first match is zeroed, which
             // leaves the other entries whole and the root as the sole thing to report.
             for (std::int64_t s = 257; s * 2048 < std::int64_t(image.size()); ++s)
                 if (image[std::size_t(s * 2048)] == char(0x05) && image[std::size_t(s * 2048 + 1)] == char(0x01)) {
                     overwrite(d.image, s * 2048, std::string(2048, '\0'));
                     return;
                 }
         },
         "The disc image \"Disc.iso\" has a file system players cannot read: its root directory cannot be read."},
    };
    for (const Case& c : cases) {
        // A new disc for each case keeps one case's damage out of the next, so exactly one
        // sentence is expected.
        const Disc disc(UDFVersion::v102);
        c.damage(disc);
        const auto found = UDFImage::differences(disc.image, disc.folder);
        // Has to stop the test here, since the next line reads the first element.
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0], c.sentence) << c.what;
    }
}

// The folder's bytes handed over by another reader, in windows as the disc check's scan reads
// them (one read twice, one sector read out of order), give the same answer as reading both.
TEST(UDFImageRead, CopiesComparedAsTheFolderIsRead) {
    const std::string vob = "VIDEO_TS/VTS_01_1.VOB";
    // The size is exactly 80 windows of 256 KiB, so the loop below never asks for bytes past the
    // end.
    const std::int64_t size = 20 << 20, window = 256 << 10;
    const auto feed = [&](UDFImage::ImageCopies& copies, const std::string& bytes, std::int64_t upTo) {
        const auto all = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        copies.compare(vob, 5 * window, all.subspan(std::size_t(5 * window), 2048));  // a jump: not yet compared
        for (std::int64_t at = 0; at < upTo; at += window) {
            copies.compare(vob, at, all.subspan(std::size_t(at), std::size_t(window)));
            if (at == window) copies.compare(vob, at, all.subspan(std::size_t(at), std::size_t(window)));
        }
    };
    struct Case {
        const char* what;
        std::function<void(const Disc&)> damage;
        std::int64_t fed;
        // Two levels: an empty outer value means the file was not compared to its end, an empty
        // inner value means it was and no byte differs, and a number is the first differing byte.
        std::optional<std::optional<std::int64_t>> result;
    };
    const std::vector<Case> cases{
        {"the same bytes", [](const Disc&) {}, size, std::optional<std::int64_t>()},
        {"1,000 sectors zeroed in the image",
         [&](const Disc& d) { overwrite(d.image, (d.start(vob) + 3000) * 2048, std::string(1000 * 2048, '\0')); }, size,
         std::optional<std::int64_t>(6144000)},
        {"only half handed over", [](const Disc&) {}, size / 2, std::nullopt},
    };
    for (const Case& c : cases) {
        const Disc disc(UDFVersion::v102);
        c.damage(disc);
        const auto copies = UDFImage::ImageCopies::open(disc.image);
        ASSERT_TRUE(copies) << c.what;
        feed(*copies, readFile(disc.folder / vob), c.fed);
        EXPECT_EQ(copies->result(vob, size), c.result) << c.what;
        // No bytes of this file were handed over, so there is no answer for it, which is not the
        // same as finding it equal.
        EXPECT_FALSE(copies->result("VIDEO_TS/VIDEO_TS.IFO", 6000)) << c.what;
        // Whatever the copies know, from a whole file down to half of one, the sentences must
        // match those found by reading both sides.
        const auto found = UDFImage::differences(disc.image, disc.folder, copies.get());
        const auto plain = UDFImage::differences(disc.image, disc.folder);
        EXPECT_EQ(found, plain) << c.what;
    }
}
