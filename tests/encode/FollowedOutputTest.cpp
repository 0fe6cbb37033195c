#include "encode/FollowedOutput.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <mutex>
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
// out of the file behind it. The writer writes its next piece only once the filter has read the
// last, so the reader has caught up and waits at every pause whatever the machine's load.
TEST(FollowedOutput, FollowsASlowWriterToItsEndWithoutKeepingWhatWasRead) {
    TempDir dir;
    constexpr size_t piece = 1 << 20, pieces = 48;
    std::string expected;
    for (size_t i = 0; i < pieces * piece; ++i) expected.push_back(char(i * 131 % 251));

    std::mutex mutex;
    std::condition_variable readMore;
    std::string got;
    bool writerEnded = false;
    bool endBeforeWriter = false;
    blkcnt_t mostBlocks = 0;
    FollowedOutput followed(dir / ".out.stream", [&](ByteSource& bytes) {
        std::string buffer(300'000, '\0');  // not a divisor of the pieces
        while (const size_t n = bytes.read(buffer.data(), buffer.size())) {
            struct stat st {};
            const bool stated = ::stat((dir / ".out.stream").c_str(), &st) == 0;
            std::lock_guard hold(mutex);
            got.append(buffer, 0, n);
            if (stated) mostBlocks = std::max(mostBlocks, st.st_blocks);
            readMore.notify_all();
        }
        std::lock_guard hold(mutex);
        endBeforeWriter = !writerEnded;
    });
    const auto readUpTo = [&](size_t count) {
        std::unique_lock hold(mutex);
        return readMore.wait_for(hold, std::chrono::seconds(60), [&] { return got.size() >= count; });
    };
    {
        const int fd = ::open(followed.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (size_t i = 0; i < pieces; ++i) {
            ASSERT_EQ(::write(fd, expected.data() + i * piece, piece), ssize_t(piece));
            ASSERT_TRUE(readUpTo((i + 1) * piece)) << "the filter stopped at piece " << i;
        }
        ::close(fd);
    }
    {
        std::lock_guard hold(mutex);
        writerEnded = true;
    }
    EXPECT_EQ(followed.finish(), nullptr);
    EXPECT_FALSE(endBeforeWriter) << "the filter saw an end while the writer was still writing";
    EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size() << " bytes";
    // Where the file system punches holes the file never held all 48 MB at once.
    EXPECT_LT(mostBlocks * 512, blkcnt_t(pieces * piece));
    EXPECT_FALSE(fs::exists(dir / ".out.stream"));
}

// A filter that fails stops the writer, whether the writer is known before the failure (the
// filter's thread stops it) or only afterwards (stopWriterWith stops it at once).
TEST(FollowedOutput, AFailedFilterStopsTheWriter) {
    for (const bool knownFirst : {true, false}) {
        SCOPED_TRACE(knownFirst ? "writer known before the failure" : "writer known after the failure");
        TempDir dir;
        std::promise<void> writerKnown;
        std::shared_future<void> known = writerKnown.get_future().share();
        FollowedOutput followed(dir / ".out.stream", [&](ByteSource&) {
            if (knownFirst) known.wait();
            throw std::runtime_error("disc full");
        });
        std::atomic<std::thread::id> stoppedOn{};
        const auto stop = [&stoppedOn] { stoppedOn = std::this_thread::get_id(); };
        if (knownFirst) {
            followed.stopWriterWith(stop);
            writerKnown.set_value();
        } else {
            // Asked again until the stop runs at once on this thread: then the failure came first.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (stoppedOn.load() != std::this_thread::get_id() && std::chrono::steady_clock::now() < limit) {
                followed.stopWriterWith(stop);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        const std::exception_ptr failure = followed.finish();
        EXPECT_NE(stoppedOn.load(), std::thread::id{});
        EXPECT_EQ(stoppedOn.load() == std::this_thread::get_id(), !knownFirst);
        ASSERT_NE(failure, nullptr);
        try {
            std::rethrow_exception(failure);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "disc full");
        }
    }
}

} // namespace
} // namespace tamber
