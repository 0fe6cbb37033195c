#include "encode/EncodeCache.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "media/Tools.h"
#include "model/AtomicFile.h"

namespace tamber::EncodeCache {

namespace fs = std::filesystem;

namespace {

class Digest {
public:
    Digest() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        // libcrypto opens on the first digest (encode/CryptoLibrary.cpp): a system without it
        // learns so here, not from a key made of nothing.
        if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 digests need libcrypto (OpenSSL 3), which is not installed.");
    }
    // Every text is followed by a zero byte, so "ab","c" and "a","bc" differ.
    void text(const std::string& value) {
        bytes(value.data(), value.size());
        bytes("", 1);
    }
    void bytes(const void* data, size_t count) { EVP_DigestUpdate(context_.get(), data, count); }
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_.get(), digest, &length);
        static const char digits[] = "0123456789abcdef";
        std::string written;
        for (unsigned int i = 0; i < length; ++i) {
            written += digits[digest[i] >> 4];
            written += digits[digest[i] & 0xF];
        }
        return written;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

// The file an input group reads: the text after its first "-i", without the "file:" that keeps
// ffmpeg from reading a path as a protocol.
std::optional<std::string> inputOf(const std::vector<std::string>& group) {
    auto found = std::find(group.begin(), group.end(), "-i");
    if (found == group.end() || found + 1 == group.end()) return std::nullopt;
    return *(found + 1);
}

std::string withoutFileScheme(const std::string& input) {
    return input.rfind("file:", 0) == 0 ? input.substr(5) : input;
}

bool isInside(const fs::path& file, const fs::path& folder) {
    const fs::path a = file.lexically_normal(), b = folder.lexically_normal();
    auto [end, _] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end() || (std::next(end) == b.end() && end->empty());  // a trailing "/" on the folder
}

bool feedContents(Digest& digest, const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size > maxHashedWorkFile) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char buffer[65536];
    std::uintmax_t read = 0;
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        digest.bytes(buffer, static_cast<size_t>(in.gcount()));
        read += static_cast<std::uintmax_t>(in.gcount());
    }
    return !in.bad() && read == size;
}

void syncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fs::filesystem_error("Cannot open the file", file, std::error_code(errno, std::generic_category()));
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) throw fs::filesystem_error("Cannot write the file", file, std::error_code(error, std::generic_category()));
}

// A copy that shares the file's blocks (reflink) where the file system can make one.
bool reflink(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool cloned = out >= 0 && ::ioctl(out, FICLONE, in) == 0;
    if (out >= 0 && ::close(out) != 0) cloned = false;
    ::close(in);
    if (!cloned) {
        if (out >= 0) ::unlink(to.c_str());
        return false;
    }
    std::error_code ignored;
    fs::last_write_time(to, fs::last_write_time(from, ignored), ignored);
    return true;
}

// `to` made the same file as `from` without copying its bytes where the file system allows:
// shared blocks, else a second name for the file. Files are never written in place once
// finished (the runner removes an output before ffmpeg writes it anew), so a shared name cannot
// change the entry behind the cache's back.
bool share(const fs::path& from, const fs::path& to) {
    if (reflink(from, to)) return true;
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    return !ec;
}

} // namespace

std::string sha256(std::string_view bytes) {
    Digest digest;
    digest.bytes(bytes.data(), bytes.size());
    return digest.hex();
}

std::optional<std::string> key(const std::vector<std::string>& arguments, const EncodeJob& job, const fs::path& work) {
    Digest digest;
    // The form of the key material.
    digest.text("v1");
    // A new ffmpeg invalidates every entry.
    digest.text(fileStamp(Tools::executable("ffmpeg")).value_or(""));
    // The argument list.
    for (const auto& argument : arguments) digest.text(argument);
    // What the arguments do not show.
    digest.text(job.cacheExtra);
    // The input files.
    const std::optional<std::string> unhashed =
        job.unhashedInput ? std::optional(withoutFileScheme(*job.unhashedInput)) : std::nullopt;
    for (const auto& group : job.inputs) {
        auto input = inputOf(group);
        if (!input || *input == "pipe:0") continue;
        const fs::path file = withoutFileScheme(*input);
        std::error_code ec;
        if (file.string() == unhashed || !fs::exists(file, ec)) continue;
        if (isInside(file, work)) {
            if (!feedContents(digest, file)) return std::nullopt;
            continue;
        }
        auto stamp = fileStamp(file);
        if (!stamp) return std::nullopt;
        digest.text(*stamp);
    }
    return digest.hex();
}

void clone(const fs::path& entry, const fs::path& destination) {
    std::error_code ignored;
    fs::remove(destination, ignored);
    if (share(entry, destination)) return;
    fs::copy_file(entry, destination);
    fs::last_write_time(destination, fs::last_write_time(entry));
}

void store(const fs::path& output, const fs::path& entry) {
    fs::create_directories(entry.parent_path());
    // On the disk before it is named an entry, so a crash never leaves a short one.
    syncFile(output);
    // The ".part" file is made here, by path: shared blocks or a second name copy no bytes.
    AtomicFile partial(entry, {.temporaryName = entry.filename().string() + ".part", .mode = {}, .flush = false,
                               .create = false});
    if (!share(output, partial.temporaryPath())) {
        fs::copy_file(output, partial.temporaryPath(), fs::copy_options::overwrite_existing);
        fs::last_write_time(partial.temporaryPath(), fs::last_write_time(output));
        syncFile(partial.temporaryPath());
    }
    std::error_code ignored;
    fs::remove(entry, ignored);
    partial.commit();
}

} // namespace tamber::EncodeCache
