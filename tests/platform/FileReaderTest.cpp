/*
 * Reads real files in a temporary folder through FileReader: a read past the end comes back short
 * or empty, and a missing file, a folder or a pipe does not open.
 */
#include "platform/FileReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

using namespace tamber;

TEST(FileReader, ReadsAtAnyOffsetAndStopsAtTheEnd) {
    test::TempDir dir;
    test::writeFile(dir / "ten", "0123456789");
    auto file = FileReader::open(dir / "ten");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 10);
    struct Case {
        std::int64_t offset;
        std::size_t length;
        std::string read;
    } cases[] = {{0, 4, "0123"}, {6, 4, "6789"}, {8, 4, "89"}, {10, 4, ""}, {12, 4, ""}, {-1, 4, ""}, {3, 0, ""}};
    // The buffer's size is the length asked for, and the return value says how much of it is
    // filled: 4 bytes at offset 8 of 10 give 2, so only "89" is compared.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> into(c.length, 'x');
        const std::size_t got = file->read(c.offset, into);
        EXPECT_EQ(std::string(into.begin(), into.begin() + std::ptrdiff_t(got)), c.read) << "offset " << c.offset;
    }
    // The open file goes along with the move, so the new object still reads the last byte, at
    // offset 9.
    FileReader moved = std::move(*file);
    std::vector<std::uint8_t> one(1);
    EXPECT_EQ(moved.read(9, one), 1u);
    EXPECT_EQ(one[0], '9');
}

TEST(FileReader, OnlyPlainFilesOpen) {
    test::TempDir dir;
    EXPECT_FALSE(FileReader::open(dir / "missing"));
    EXPECT_FALSE(FileReader::open(dir.path()));
    // A pipe without a writer would block a reader for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(FileReader::open(dir / "pipe"));
    test::writeFile(dir / "empty", "");
    auto empty = FileReader::open(dir / "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0);
}
