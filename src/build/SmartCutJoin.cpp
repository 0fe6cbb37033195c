/*
 * Joins the pieces of a cut into one output file by copying bytes, with no re-encoding. For each
 * piece in order, concatenate first asks lengthToCopy how much to keep, then append copies that
 * much through one shared buffer. Each failed system call becomes a std::system_error naming the
 * path, and any exception removes the partial output before it travels on.
 */
#include "build/SmartCut.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tamber::SmartCut {

namespace {

constexpr size_t chunk = 8 * 1024 * 1024;

// Reads errno, so call it straight after the failed call, before anything else can overwrite it.
[[noreturn]] void fail(const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), path.string());
}

// A descriptor closed on every path out.
class File {
public:
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile; the mode matters only when
    // the file is created.
    File(const std::filesystem::path& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        if (fd_ < 0) fail(path);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return fd_; }
    // Closing is where a full disk may first show; report it.
    void close(const std::filesystem::path& path) {
        int fd = fd_;
        // Cleared before closing, so that the destructor does not close the same number again when
        // fail throws.
        fd_ = -1;
        if (::close(fd) != 0) fail(path);
    }

private:
    int fd_;
};

void writeAll(int fd, const char* data, size_t count, const std::filesystem::path& path) {
    while (count > 0) {
        // write may take fewer bytes than offered, so the loop moves on by what was taken; an
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(path);
        data += n;
        count -= size_t(n);
    }
}

// Copies the first `length` bytes of one piece to the output.
void append(int out, const std::filesystem::path& outPath, const std::filesystem::path& piece, off_t length,
            std::vector<char>& buffer) {
    File in(piece, O_RDONLY);
    off_t left = length;
    while (left > 0) {
        ssize_t n = ::read(in.fd(), buffer.data(), size_t(std::min<off_t>(left, off_t(buffer.size()))));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(piece);
        if (n == 0) break;
        writeAll(out, buffer.data(), size_t(n), outPath);
        left -= n;
    }
    in.close(piece);
}

// The length to copy: an MPEG-2 piece that is not the last loses its sequence end code.
off_t lengthToCopy(const std::filesystem::path& piece, bool dropEndCode) {
    File in(piece, O_RDONLY);
    off_t length = ::lseek(in.fd(), 0, SEEK_END);
    if (length < 0) fail(piece);
    // The length test keeps the read offset below from going negative.
    if (dropEndCode && length > 3) {
        unsigned char tail[4];
        if (::pread(in.fd(), tail, 4, length - 4) != 4) fail(piece);
        // 00 00 01 B7 ends an MPEG-2 sequence; left in mid-file it would tell a decoder to stop
        // there. A 1,000-byte piece ending in it is copied as 996 bytes.
        if (tail[0] == 0 && tail[1] == 0 && tail[2] == 1 && tail[3] == 0xB7) length -= 4;
    }
    in.close(piece);
    return length;
}

} // namespace

void concatenate(const std::vector<std::filesystem::path>& files, const std::filesystem::path& out, bool mpeg2) {
    try {
        File output(out, O_WRONLY | O_CREAT | O_TRUNC);
        std::vector<char> buffer(chunk);
        for (size_t i = 0; i < files.size(); ++i) {
            off_t length = lengthToCopy(files[i], mpeg2 && i + 1 < files.size());
            append(output.fd(), out, files[i], length, buffer);
        }
        // Closed inside the try, so an error that shows only now also removes the output.
        output.close(out);
    } catch (...) {
        // The non-throwing overload keeps a failed removal from replacing the error being
        // rethrown.
        std::error_code ignored;
        std::filesystem::remove(out, ignored);
        throw;
    }
}

} // namespace tamber::SmartCut
