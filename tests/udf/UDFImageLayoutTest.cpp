// The numbers the image format fixes, checked in the bytes of written images.
#include "ImageBytes.h"
#include "udf/UDFDescriptors.h"
#include "udf/UDFImageWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tamber;
using namespace tamber::test;

namespace {

ImageFile makeFile(const TempDir& dir, std::vector<std::string> path, std::int64_t size) {
    // The size is part of the name, so files with the same last component but different sizes get
    // sources of their own. The name is read from the path before the path is moved away.
    auto source = dir / ("src-" + std::to_string(size) + "-" + path.back());
    writeFile(source, std::string(size_t(size), char('A' + size % 26)));
    return ImageFile{std::move(path), source, size};
}

struct Row {
    const char* what;
    std::int64_t actual;
    std::int64_t expected;
};

} // namespace

TEST(UDFImageLayout, PartsNumbers) {
    TempDir dir;
    UDFDescriptors crc(UDFVersion::v102, "TAMBER", ImageTime{});
    const std::string check = "123456789";

    // A DVD of AUDIO_TS, VIDEO_TS and three files with names of 12 characters.
    std::vector<ImageFile> dvdFiles = {
        makeFile(dir, {"VIDEO_TS", "VIDEO_TS.IFO"}, 12288),
        makeFile(dir, {"VIDEO_TS", "VTS_01_0.IFO"}, 8192),
        makeFile(dir, {"VIDEO_TS", "VTS_01_1.VOB"}, 5000),
    };
    auto dvd = dir / "dvd.iso";
    UDFLayout dvdLayout = UDFImageWriter(UDFVersion::v102, "DVD")
                              .write(dvdFiles, {{"AUDIO_TS"}, {"VIDEO_TS"}}, dvd, nullptr, nullptr);
    Bytes isoPVD = readSector(dvd, 16);
    Bytes pathL = readSector(dvd, 257);
    // Blocks count from the start of the partition, sector 262 on this disc, which a row below
    // checks as well.
    auto fileEntry = [&](std::int64_t block) { return readSector(dvd, 262 + block); };

    // A BDMV-like disc with few files.
    std::vector<ImageFile> bdFiles = {
        makeFile(dir, {"BDMV", "index.bdmv"}, 120),
        makeFile(dir, {"BDMV", "MovieObject.bdmv"}, 300),
        makeFile(dir, {"BDMV", "STREAM", "00000.m2ts"}, 6144),
    };
    auto bd = dir / "bd.iso";
    UDFLayout bdLayout = UDFImageWriter(UDFVersion::v250, "BD").write(bdFiles, {{"CERTIFICATE"}}, bd, nullptr, nullptr);
    // The partition of this disc starts at sector 257, so the metadata file's entry is its block 0
    // and the mirror's is block 1.
    Bytes metadataFE = readSector(bd, 257);
    Bytes mirrorFE = readSector(bd, 258);
    Bytes bdIntegrity = readSector(bd, 64);

    // The DVD path table has 10 bytes for the root and 16 for each directory, 42 in all, which
    // puts the later records at 10 and 26. Unique IDs are 0 for the root, then run on from 16
    // through directories and files. The VIDEO_TS identifiers take 40 bytes for the parent and 52
    // for each of three files, 196. On the BD, 32 metadata blocks from block 2 end at 34, where
    // the mirror begins, and its 32 end at 66, where data begins. The image totals add each file's
    // size in whole sectors.
    Row rows[] = {
        {"CRC-16 check value of \"123456789\"", crc.crc(reinterpret_cast<const std::uint8_t*>(check.data()), 9), 0x31C3},
        {"DVD path table bytes", le32At(isoPVD, 132), 42},
        {"DVD type M path table sector", be32At(isoPVD, 148), 258},
        {"DVD root ISO extent", le32At(isoPVD, 158), 259},
        {"DVD AUDIO_TS ISO extent", le32At(pathL, 10 + 2), 260},
        {"DVD VIDEO_TS ISO extent", le32At(pathL, 26 + 2), 261},
        {"DVD partition start", le32At(readSector(dvd, 34), 188), 262},
        {"DVD root unique ID", le64At(fileEntry(2), 160), 0},
        {"DVD AUDIO_TS unique ID (block 4)", le64At(fileEntry(4), 160), 16},
        {"DVD VIDEO_TS unique ID (block 6)", le64At(fileEntry(6), 160), 17},
        {"DVD VIDEO_TS identifier bytes", le64At(fileEntry(6), 56), 196},
        {"DVD first file unique ID (block 8)", le64At(fileEntry(8), 160), 18},
        {"DVD third file unique ID (block 10)", le64At(fileEntry(10), 160), 20},
        {"DVD next unique ID", le64At(readSector(dvd, 64), 40), 21},
        {"DVD first data sector", dvdLayout.fileStarts.at("VIDEO_TS/VIDEO_TS.IFO"), 273},
        {"DVD second data sector", dvdLayout.fileStarts.at("VIDEO_TS/VTS_01_0.IFO"), 279},
        {"DVD image sectors", dvdLayout.totalSectors, 262 + 11 + 6 + 4 + 3 + 257},
        {"BD metadata blocks (integrity size table)", le32At(bdIntegrity, 80 + 8 + 4), 32},
        {"BD metadata file extent block", le32At(metadataFE, 216 + 4), 2},
        {"BD mirror extent block", le32At(mirrorFE, 216 + 4), 34},
        {"BD mirror file type", mirrorFE[16 + 11], 251},
        {"BD first data block", bdLayout.fileStarts.at("BDMV/index.bdmv") - 257, 66},
        {"BD image sectors", bdLayout.totalSectors, 257 + 66 + 1 + 1 + 3 + 257},
    };
    // Expecting rather than asserting lets one run show every wrong number.
    for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.what;
}

// A file one byte longer than the largest extent needs a second one, starting 524,287 blocks on.
TEST(UDFImageLayout, GigabyteFileInTwoExtents) {
    TempDir dir;
    // One byte more than 524,287 blocks of 2048 bytes.
    const std::int64_t size = 1'073'739'777;
    auto source = dir / "BIG.VOB";
    int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Writing only the two ends leaves a hole between them, so on a file system with sparse files
    // the source takes almost no space. Each mark lies in a different extent.
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(::pwrite(fd, "Z", 1, size - 1), 1);  // the one byte of the second extent
    ::close(fd);

    auto image = dir / "big.iso";
    UDFLayout layout = UDFImageWriter(UDFVersion::v102, "BIG")
                           .write({ImageFile{{"VIDEO_TS", "BIG.VOB"}, source, size}}, {{"VIDEO_TS"}}, image, nullptr,
                                  nullptr);
    std::int64_t start = layout.fileStarts.at("VIDEO_TS/BIG.VOB");
    Bytes entry = readSector(image, start - 1);  // the file's entry is the block before its data
    EXPECT_EQ(le32At(entry, 172), 16) << "two short allocation descriptors";
    EXPECT_EQ(le32At(entry, 176), 1'073'739'776);
    // The descriptor counts blocks from the start of the partition while the layout gives sectors
    // of the image, so the partition start, read from its descriptor in sector 34, is taken off.
    EXPECT_EQ(le32At(entry, 180), start - le32At(readSector(image, 34), 188));
    EXPECT_EQ(le32At(entry, 184), 1);
    EXPECT_EQ(le32At(entry, 188), le32At(entry, 180) + 524'287);

    // An outside reader follows both extents back to the same bytes.
    if (!haveTool("7z")) GTEST_SKIP() << "7z is not installed";
    // The data is piped straight into the comparison, so no second gigabyte is written to disk.
    // The status of a pipeline is that of its last command, here cmp, which fails on differing
    // bytes and on a shorter stream alike.
    auto same = run({"sh", "-c", "7z x -so \"$1\" VIDEO_TS/BIG.VOB | cmp - \"$2\"", "sh", image.string(), source.string()});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
}
