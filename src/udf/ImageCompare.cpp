// An image against its disc folder: the folder is what the check passed, the image is what gets
// burned, so every byte of every file must be the same in both.
#include "udf/ImageCheck.h"

#include "udf/UDFReader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/mman.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace tamber::UDFImage {

namespace fs = std::filesystem;

namespace {

// The comparison looks at the files' pages where the kernel keeps them, through views of this
// size: no copying, which is most of what a read costs, and one view of each file in memory at a
// time.
constexpr std::int64_t viewBytes = std::int64_t(16) << 20;
constexpr std::size_t mostSentences = 5;

class Input {
public:
    explicit Input(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
        if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~Input() {
        if (fd_ >= 0) ::close(fd_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // A plain file that could be opened.
    bool open() const { return fd_ >= 0 && size_ >= 0; }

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

    // Bytes [offset, offset + length) of the file, mapped with their pages at once; none when
    // they do not lie inside the file as it was when opened. (A file cut short after that would
    // fault; the folder and its image are the Build folder's own, which a check only reads.)
    class View {
    public:
        View(void* base, std::size_t mapped, std::size_t skip, std::size_t length)
            : base_(base), mapped_(mapped), bytes_(static_cast<const std::uint8_t*>(base) + skip, length) {}
        ~View() { ::munmap(base_, mapped_); }
        View(const View&) = delete;
        View& operator=(const View&) = delete;
        std::span<const std::uint8_t> bytes() const { return bytes_; }

    private:
        void* base_;
        std::size_t mapped_;
        std::span<const std::uint8_t> bytes_;
    };
    std::unique_ptr<View> view(std::int64_t offset, std::int64_t length) const {
        if (!open() || offset < 0 || length <= 0 || offset + length > size_) return nullptr;
        const std::int64_t page = ::sysconf(_SC_PAGESIZE), start = offset / page * page;
        const std::size_t mapped = std::size_t(offset + length - start);
        void* base = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, off_t(start));
        if (base == MAP_FAILED) return nullptr;
        return std::make_unique<View>(base, mapped, std::size_t(offset - start), std::size_t(length));
    }

private:
    int fd_;
    std::int64_t size_ = -1;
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
// A file that cannot be read differs at its first byte that cannot. Both files are read once,
// from start to end.
std::optional<std::int64_t> firstDifference(const Input& image, const UDFRead::File& file, const fs::path& source) {
    const Input folder(source);
    std::error_code ec;
    if (!folder.open() || std::int64_t(fs::file_size(source, ec)) != file.size || ec) return 0;
    std::int64_t at = 0;
    for (const UDFRead::Extent& extent : file.extents) {
        for (std::int64_t done = 0; done < extent.length;) {
            const std::int64_t n = std::min(extent.length - done, viewBytes);
            const auto x = image.view(extent.offset + done, n), y = folder.view(at, n);
            if (!x || !y) return at;
            if (std::memcmp(x->bytes().data(), y->bytes().data(), std::size_t(n)) != 0) {
                const auto [p, q] = std::ranges::mismatch(x->bytes(), y->bytes());
                return at + (p - x->bytes().begin());
            }
            done += n;
            at += n;
        }
    }
    return std::nullopt;
}

// Bytes of the image's file from `at` on into `into`, across its extents; false when the file or
// the image does not hold them all.
bool readCopy(const Input& image, const UDFRead::File& file, std::int64_t at, std::span<std::uint8_t> into) {
    std::int64_t start = 0;
    std::size_t done = 0;
    for (const UDFRead::Extent& extent : file.extents) {
        if (done == into.size()) break;
        const std::int64_t end = start + extent.length;
        if (at + std::int64_t(done) < end) {
            const std::int64_t from = at + std::int64_t(done) - start;
            const std::size_t n = std::min(into.size() - done, std::size_t(extent.length - from));
            if (!image.read(extent.offset + from, into.subspan(done, n))) return false;
            done += n;
        }
        start = end;
    }
    return done == into.size();
}

} // namespace

struct ImageCopies::Image {
    explicit Image(const fs::path& path) : in(path) {}
    Input in;
    std::map<std::string, UDFRead::File> files;
    // Where the image's bytes are read to, page-aligned as the kernel copies fastest.
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> buffer;
    std::size_t capacity = 0;
};

ImageCopies::ImageCopies(std::unique_ptr<Image> image) : image_(std::move(image)) {}
ImageCopies::~ImageCopies() = default;

std::shared_ptr<ImageCopies> ImageCopies::open(const fs::path& path) {
    auto image = std::make_unique<Image>(path);
    if (!image->in.open()) return nullptr;
    const Input& in = image->in;
    auto tree = UDFRead::files([&](std::int64_t offset, std::span<std::uint8_t> into) { return in.read(offset, into); });
    auto* files = std::get_if<std::vector<UDFRead::File>>(&tree);
    if (!files) return nullptr;
    for (UDFRead::File& file : *files) image->files.emplace(file.path, std::move(file));
    return std::shared_ptr<ImageCopies>(new ImageCopies(std::move(image)));
}

void ImageCopies::compare(const std::string& path, std::int64_t offset, std::span<const std::uint8_t> bytes) {
    const std::lock_guard guard(lock_);
    const auto file = image_->files.find(path);
    if (file == image_->files.end() || offset < 0) return;
    Progress& progress = progress_[path];
    const std::int64_t end = offset + std::int64_t(bytes.size());
    if (progress.first || offset > progress.through || end <= progress.through) return;
    const auto fresh = bytes.subspan(std::size_t(progress.through - offset));
    if (image_->capacity < fresh.size()) {
        constexpr std::size_t page = 4096;
        image_->capacity = (fresh.size() + page - 1) / page * page;
        image_->buffer.reset(static_cast<std::uint8_t*>(std::aligned_alloc(page, image_->capacity)));
        if (!image_->buffer) throw std::bad_alloc();
    }
    const std::span<std::uint8_t> copy(image_->buffer.get(), fresh.size());
    if (!readCopy(image_->in, file->second, progress.through, copy)) {
        progress.first = progress.through;
        return;
    }
    if (std::memcmp(copy.data(), fresh.data(), fresh.size()) != 0) {
        const auto [p, q] = std::ranges::mismatch(copy, fresh);
        progress.first = progress.through + (p - copy.begin());
        return;
    }
    progress.through = end;
}

std::optional<std::optional<std::int64_t>> ImageCopies::result(const std::string& path, std::int64_t size) const {
    const std::lock_guard guard(lock_);
    const auto file = image_->files.find(path);
    const auto progress = progress_.find(path);
    if (file == image_->files.end() || progress == progress_.end()) return std::nullopt;
    if (file->second.size != size) return std::optional<std::int64_t>(0);
    if (progress->second.first) return progress->second.first;
    if (progress->second.through != size) return std::nullopt;
    return std::optional<std::int64_t>();
}

std::vector<std::string> differences(const fs::path& image, const fs::path& folder, const ImageCopies* copies) {
    const std::string name = "The disc image \"" + image.filename().string() + "\"";
    const Input in(image);
    if (!in.open()) return {name + " cannot be read."};
    const auto tree = UDFRead::files([&](std::int64_t offset, std::span<std::uint8_t> into) { return in.read(offset, into); });
    if (const auto* why = std::get_if<std::string>(&tree)) return {name + " has a file system players cannot read: " + *why + "."};

    // The files both hold are compared on two threads, a file at a time each: a disc's few
    // large files then take about half as long on a machine with cores to spare.
    const auto& files = std::get<std::vector<UDFRead::File>>(tree);
    std::map<std::string, fs::path> left = folderFiles(folder);
    std::vector<std::optional<fs::path>> sources;
    for (const UDFRead::File& file : files) {
        const auto source = left.find(file.path);
        sources.push_back(source == left.end() ? std::nullopt : std::optional(source->second));
        if (source != left.end()) left.erase(source);
    }
    std::vector<std::optional<std::int64_t>> differ(files.size());
    std::atomic<std::size_t> next{0};
    const auto compare = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            if (!sources[i]) continue;
            std::error_code ec;
            const auto size = std::int64_t(fs::file_size(*sources[i], ec));
            const auto known = copies && !ec ? copies->result(files[i].path, size) : std::nullopt;
            differ[i] = known ? *known : firstDifference(in, files[i], *sources[i]);
        }
    };
    auto helper = std::async(std::launch::async, compare);
    compare();
    helper.get();

    std::vector<std::string> found;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!sources[i])
            found.push_back(name + " holds " + files[i].path + ", which the disc folder does not.");
        else if (differ[i])
            found.push_back(name + " differs from the disc folder in " + files[i].path + " (first at byte " +
                            std::to_string(*differ[i]) + "), so it is not the disc that was checked.");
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
