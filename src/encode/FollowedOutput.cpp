#include "encode/FollowedOutput.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tamber {

namespace fs = std::filesystem;

namespace {

// Holes are punched in steps of this much read, on whole pages.
constexpr off_t punchStep = off_t(16) << 20;
constexpr off_t pageBytes = 4096;
// How long the reader sleeps when it has caught up with the writer (or until the writer ends).
constexpr auto caughtUpWait = std::chrono::milliseconds(2);

} // namespace

class FollowedOutput::Reader : public ByteSource {
public:
    Reader(FollowedOutput& owner, int fd) : owner_(owner), fd_(fd) {}

    size_t read(void* into, size_t count) override {
        for (;;) {
            // Whether the writer had ended before this read began: then a read of nothing is the end.
            bool ended;
            {
                std::lock_guard lock(owner_.mutex_);
                ended = owner_.writerDone_;
            }
            const ssize_t n = ::read(fd_, into, count);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::system_error(errno, std::generic_category(), owner_.file_.filename().string());
            if (n > 0) {
                consumed_ += n;
                punchBehind();
                return size_t(n);
            }
            if (ended) return 0;
            std::unique_lock lock(owner_.mutex_);
            owner_.changed_.wait_for(lock, caughtUpWait, [this] { return owner_.writerDone_; });
        }
    }

private:
    void punchBehind() {
        const off_t upTo = consumed_ / pageBytes * pageBytes;
        if (!canPunch_ || upTo - punched_ < punchStep) return;
        if (::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, punched_, upTo - punched_) != 0)
            canPunch_ = false;  // the file system keeps the whole file until the end; no harm
        punched_ = upTo;
    }

    FollowedOutput& owner_;
    const int fd_;
    off_t consumed_ = 0;
    off_t punched_ = 0;
    bool canPunch_ = true;
};

FollowedOutput::FollowedOutput(fs::path file, std::function<void(ByteSource&)> filter) : file_(std::move(file)) {
    ::unlink(file_.c_str());
    // Made here, so the reader can open it before the writer starts; the writer truncates an
    // empty file, which changes nothing.
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "Could not make " + file_.filename().string());
    thread_ = std::thread([this, fd, filter = std::move(filter)] {
        try {
            Reader reader(*this, fd);
            filter(reader);
        } catch (...) {
            std::function<void()> stop;
            {
                std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
                stop = stop_;
            }
            if (stop) stop();
        }
        ::close(fd);
    });
}

FollowedOutput::~FollowedOutput() { finish(); }

void FollowedOutput::stopWriterWith(std::function<void()> stop) {
    bool failed;
    {
        std::lock_guard lock(mutex_);
        stop_ = stop;
        failed = failure_ != nullptr;
    }
    if (failed && stop) stop();
}

std::exception_ptr FollowedOutput::finish() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            writerDone_ = true;
        }
        changed_.notify_all();
        thread_.join();
        ::unlink(file_.c_str());
    }
    std::lock_guard lock(mutex_);
    return failure_;
}

} // namespace tamber
