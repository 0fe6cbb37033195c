// An image against its disc folder: the folder is what the check passed, the image is what gets
// burned, so every byte of every file must be the same in both.
#include "udf/ImageCheck.h"

#include "udf/UDFReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace tamber::UDFImage {

namespace fs = std::filesystem;

namespace {

// Long reads keep both files streaming; two buffers of this size are all the memory it takes.
constexpr std::size_t chunkBytes = std::size_t(8) << 20;
constexpr std::size_t mostSentences = 5;

class Input {
public:
    explicit Input(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~Input() {
        if (fd_ >= 0) ::close(fd_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool open() const { return fd_ >= 0; }

    // All of `into` from `offset` on, or false.
    bool read(std::int64_t offset, std::span<std::uint8_t> into) const {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t n = ::pread(fd_, into.data() + done, into.size() - done, off_t(offset) + off_t(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += std::size_t(n);
        }
        return true;
    }

private:
    int fd_;
};

// The folder's plain files by their path below it, "/" between components.
std::map<std::string, fs::path> folderFiles(const fs::path& folder) {
    std::map<std::string, fs::path> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) found.emplace(it->path().lexically_relative(folder).generic_string(), it->path());
    }
    return found;
}

// The first byte of the image's file that differs from the folder's file; none when all agree.
// A file that cannot be read differs at its first byte that cannot.
std::optional<std::int64_t> firstDifference(const Input& image, const UDFRead::File& file, const fs::path& source,
                                            std::vector<std::uint8_t>& a, std::vector<std::uint8_t>& b) {
    std::error_code ec;
    const auto size = fs::file_size(source, ec);
    if (ec || std::int64_t(size) != file.size) return 0;
    const Input folder(source);
    if (!folder.open()) return 0;
    std::int64_t at = 0;
    for (const UDFRead::Extent& extent : file.extents) {
        for (std::int64_t done = 0; done < extent.length;) {
            const std::size_t n = std::size_t(std::min<std::int64_t>(extent.length - done, std::int64_t(chunkBytes)));
            const auto x = std::span(a).first(n), y = std::span(b).first(n);
            if (!image.read(extent.offset + done, x) || !folder.read(at, y)) return at;
            if (std::memcmp(x.data(), y.data(), n) != 0) {
                const auto [p, q] = std::mismatch(x.begin(), x.end(), y.begin());
                return at + (p - x.begin());
            }
            done += std::int64_t(n);
            at += std::int64_t(n);
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> differences(const fs::path& image, const fs::path& folder) {
    const std::string name = "The disc image \"" + image.filename().string() + "\"";
    const Input in(image);
    if (!in.open()) return {name + " cannot be read."};
    const auto tree = UDFRead::files([&](std::int64_t offset, std::span<std::uint8_t> into) { return in.read(offset, into); });
    if (const auto* why = std::get_if<std::string>(&tree)) return {name + " has a file system players cannot read: " + *why + "."};

    std::vector<std::string> found;
    std::map<std::string, fs::path> left = folderFiles(folder);
    std::vector<std::uint8_t> a(chunkBytes), b(chunkBytes);
    for (const UDFRead::File& file : std::get<std::vector<UDFRead::File>>(tree)) {
        const auto source = left.find(file.path);
        if (source == left.end()) {
            found.push_back(name + " holds " + file.path + ", which the disc folder does not.");
            continue;
        }
        if (const auto at = firstDifference(in, file, source->second, a, b))
            found.push_back(name + " differs from the disc folder in " + file.path + " (first at byte " +
                            std::to_string(*at) + "), so it is not the disc that was checked.");
        left.erase(source);
    }
    for (const auto& [path, source] : left) found.push_back(name + " lacks " + path + ", which the disc folder holds.");

    if (found.size() > mostSentences + 1) {
        const std::size_t more = found.size() - mostSentences;
        found.resize(mostSentences);
        found.push_back(name + " differs from the disc folder in " + std::to_string(more) + " more files.");
    }
    return found;
}

} // namespace tamber::UDFImage
