#include "media/FileStamp.h"

#include <charconv>
#include <sys/stat.h>

namespace tamber::EncodeCache {

namespace {

// Never the locale's decimal comma, never an exponent: the stamp is part of cache keys.
std::string seconds(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string written(text, result.ptr);
    if (written.find('.') == std::string::npos) written += ".0";
    return written;
}

} // namespace

std::optional<std::string> fileStamp(const std::filesystem::path& path) {
    struct stat attributes {};
    if (::stat(path.c_str(), &attributes) != 0) return std::nullopt;
    const double modified = static_cast<double>(attributes.st_mtim.tv_sec) +
                            static_cast<double>(attributes.st_mtim.tv_nsec) / 1e9;
    return path.string() + "|" + std::to_string(attributes.st_size) + "|" + seconds(modified);
}

} // namespace tamber::EncodeCache
