#include "encode/FollowedOutput.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A writer that pauses between pieces (as an encoder does) is followed to its end: the filter gets
// every byte in order and the end only after the writer has ended, while what it has read is cut
// out of the file behind it.
TEST(FollowedOutput, FollowsASlowWriterToItsEndWithoutKeepingWhatWasRead) {
    TempDir dir;
    constexpr size_t piece = 1 << 20, pieces = 48;
    std::string expected;
    for (size_t i = 0; i < pieces * piece; ++i) expected.push_back(char(i * 131 % 251));

    std::string got;
    std::atomic<bool> writerEnded = false;
    bool endBeforeWriter = false;
    blkcnt_t mostBlocks = 0;
    FollowedOutput followed(dir / ".out.stream", [&](ByteSource& bytes) {
        std::string buffer(300'000, '\0');  // not a divisor of the pieces
        while (const size_t n = bytes.read(buffer.data(), buffer.size())) {
            got.append(buffer, 0, n);
            struct stat st {};
            if (::stat((dir / ".out.stream").c_str(), &st) == 0) mostBlocks = std::max(mostBlocks, st.st_blocks);
        }
        endBeforeWriter = !writerEnded;
    });
    {
        const int fd = ::open(followed.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (size_t i = 0; i < pieces; ++i) {
            ASSERT_EQ(::write(fd, expected.data() + i * piece, piece), ssize_t(piece));
            if (i % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the reader has caught up and waits
    writerEnded = true;
    EXPECT_EQ(followed.finish(), nullptr);
    EXPECT_FALSE(endBeforeWriter) << "the filter saw an end while the writer was still writing";
    EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size() << " bytes";
    // Where the file system punches holes the file never held all 48 MB at once.
    EXPECT_LT(mostBlocks * 512, blkcnt_t(pieces * piece));
    EXPECT_FALSE(fs::exists(dir / ".out.stream"));
}

// A filter that fails stops the writer, also when the writer is only known afterwards.
TEST(FollowedOutput, AFailedFilterStopsTheWriter) {
    TempDir dir;
    FollowedOutput followed(dir / ".out.stream", [](ByteSource&) { throw std::runtime_error("disc full"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool stopped = false;
    followed.stopWriterWith([&stopped] { stopped = true; });
    const std::exception_ptr failure = followed.finish();
    EXPECT_TRUE(stopped);
    ASSERT_NE(failure, nullptr);
    try {
        std::rethrow_exception(failure);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disc full");
    }
}

} // namespace
} // namespace tamber
