// Atomic writes: the new bytes or the old, never a mix; the exclusive form never replaces a file.
#include "model/AtomicWrite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

size_t entries(const fs::path& folder) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++n;
    }
    return n;
}

TEST(AtomicWrite, ReplacesAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    writeAtomically(dir / "a.txt", "one");
    writeAtomically(dir / "a.txt", "two");
    EXPECT_EQ(test::readFile(dir / "a.txt"), "two");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicWrite, NewFilesNeverReplaceOldOnes) {
    test::TempDir dir;
    EXPECT_TRUE(writeNewAtomically(dir / "a.png", "first"));
    EXPECT_FALSE(writeNewAtomically(dir / "a.png", "second"));
    EXPECT_EQ(test::readFile(dir / "a.png"), "first");
    EXPECT_EQ(entries(dir.path()), 1u);
    EXPECT_THROW(writeNewAtomically(dir / "missing" / "a.png", "x"), WriteError);
}

// A name near the 255-byte limit still gets a temporary file of a legal name.
TEST(AtomicWrite, NamesAtTheLengthLimit) {
    test::TempDir dir;
    const std::string name = std::string(251, 'n') + ".png";
    writeAtomically(dir / name, "long");
    EXPECT_EQ(test::readFile(dir / name), "long");
    EXPECT_TRUE(writeNewAtomically(dir / (std::string(250, 'm') + ".png"), "new"));
    EXPECT_EQ(entries(dir.path()), 2u);
}

} // namespace
} // namespace tamber
