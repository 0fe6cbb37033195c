/*
 * Sends image bytes to one temporary file that the constructor opens and file_ owns. The writing
 * calls take absolute offsets and leave that descriptor's position alone, so pieces may arrive in
 * any order. The source of copyFrom is different, since its own position advances. Failures become
 * UDFError with the system's message, except that copyFrom hands a refusal back to its caller.
 * finish must come last.
 */
#include "udf/ImageOutput.h"

#include "udf/UDFError.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tamber {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::system_category().message(error); }

} // namespace

ImageOutput::ImageOutput(fs::path destination) {
    std::error_code ec;
    // The link itself is examined, not its target, so a symbolic link passes even when it points
    // to a folder or device.
    auto status = fs::symlink_status(destination, ec);
    // Renaming over a device or a folder would replace it; only a plain file may be replaced.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
        throw UDFError::layout("The disc image cannot be written to " + destination.filename().string() +
                                " because something other than a file is there.");
    }
    // Random names, so two builds of one image never meet; the build folder's housekeeping finds
    // the ones a killed writer left by their ".part-".
    const AtomicFile::Options options{.temporaryName = "." + destination.filename().string() + ".part-XXXXXXXXXXXX",
                                      .mode = 0666, .flush = false, .create = true};
    try {
        file_.emplace(destination, options);
    } catch (const WriteError& e) {
        throw UDFError::write("The disc image could not be created: " + reason(e.error()) + ".");
    }
}

ImageOutput::~ImageOutput() = default;

void ImageOutput::fail(const char* what, int error) {
    throw UDFError::write(std::string("The disc image could not be ") + what + ": " + reason(error) + ".");
}

void ImageOutput::write(std::int64_t offset, const std::uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::pwrite(file_->fd(), bytes, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("written", errno);
        // A zero return sets no errno and would loop forever, so it is reported as a full disk.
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
        ssize_t n = ::copy_file_range(source, nullptr, file_->fd(), &to, count - total, 0);
        if (n < 0 && errno == EINTR) continue;
        // After a partial copy the count is returned instead of the error; the source then stands
        // just past those bytes, ready to continue at offset + total.
        if (n < 0) return total > 0 ? std::optional<size_t>(total) : std::nullopt;
        if (n == 0) break;
        total += size_t(n);
    }
    return total;
}

void ImageOutput::finish(std::int64_t length) {
    if (::ftruncate(file_->fd(), off_t(length)) != 0) fail("written", errno);
    try {
        file_->commit();
    } catch (const WriteError& e) {
        fail("saved", e.error());
    }
}

} // namespace tamber
