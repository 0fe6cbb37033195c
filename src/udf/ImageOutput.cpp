#include "udf/ImageOutput.h"

#include "udf/UDFError.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tamber {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::system_category().message(error); }

std::string randomSuffix() {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device device;
    std::string suffix;
    for (int i = 0; i < 12; ++i) suffix.push_back(hex[device() % 16]);
    return suffix;
}

} // namespace

ImageOutput::ImageOutput(fs::path destination) : destination_(std::move(destination)) {
    std::error_code ec;
    auto status = fs::symlink_status(destination_, ec);
    // Renaming over a device or a folder would replace it; only a plain file may be replaced.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
        throw UDFError::layout("The disc image cannot be written to " + destination_.filename().string() +
                                " because something other than a file is there.");
    }
    fs::path folder = destination_.parent_path().empty() ? fs::path(".") : destination_.parent_path();
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = folder / ("." + destination_.filename().string() + ".part-" + randomSuffix());
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        throw UDFError::write("The disc image could not be created: " + reason(errno) + ".");
    }
}

ImageOutput::~ImageOutput() {
    if (fd_ >= 0) ::close(fd_);
    if (!finished_) ::unlink(temporary_.c_str());
}

void ImageOutput::fail(const char* what, int error) {
    throw UDFError::write(std::string("The disc image could not be ") + what + ": " + reason(error) + ".");
}

void ImageOutput::write(std::int64_t offset, const std::uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::pwrite(fd_, bytes, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("written", errno);
        if (n == 0) fail("written", ENOSPC);
        bytes += n;
        count -= size_t(n);
        offset += n;
    }
}

std::optional<size_t> ImageOutput::copyFrom(int source, std::int64_t offset, size_t count) {
    size_t total = 0;
    while (total < count) {
        loff_t to = loff_t(offset) + loff_t(total);
        ssize_t n = ::copy_file_range(source, nullptr, fd_, &to, count - total, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return total > 0 ? std::optional<size_t>(total) : std::nullopt;
        if (n == 0) break;
        total += size_t(n);
    }
    startWriteback(offset, total);
    return total;
}

void ImageOutput::startWriteback(std::int64_t offset, size_t count) {
    // Sending the data to the disk while the next chunk is copied leaves the final sync little
    // to wait for; a refusal only costs that overlap.
    ::sync_file_range(fd_, off_t(offset), off_t(count), SYNC_FILE_RANGE_WRITE);
}

void ImageOutput::finish(std::int64_t length) {
    if (::ftruncate(fd_, off_t(length)) != 0) fail("written", errno);
    if (::fsync(fd_) != 0) fail("saved", errno);
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) fail("saved", errno);
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) fail("saved", errno);
    finished_ = true;
    // Make the rename itself durable; the image's bytes already are.
    int folder = ::open(temporary_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace tamber
