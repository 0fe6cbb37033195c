/*
 * Decodes numbers and text from bytes held in memory. A bad range gives none from the free
 * function, while the class turns it into 0 or "" and sets a mark that stays set.
 */
#include "model/ByteReader.h"

#include "model/PlainFile.h"

namespace tamber {

std::optional<std::int64_t> readBigEndian(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                          std::int64_t count) {
    // Subtracting an offset already known to lie within the size cannot overflow, as offset +
    // count could.
    if (offset < 0 || count < 0 || count > 8 || offset > std::int64_t(bytes.size()) ||
        count > std::int64_t(bytes.size()) - offset)
        return std::nullopt;
    std::uint64_t value = 0;
    // Bytes 01 02 give (1 << 8) | 2 = 258; a count of 0 gives 0.
    for (std::int64_t i = 0; i < count; ++i) value = (value << 8) | bytes[std::size_t(offset + i)];
    return std::int64_t(value);
}

std::optional<ByteReader> ByteReader::open(const std::filesystem::path& file) {
    // The files read this way are a few kilobytes; a pipe in their place would wait for ever.
    constexpr std::size_t largest = 256 * 1024 * 1024;
    const PlainFile::Whole whole = PlainFile::read(file, largest);
    if (!whole.ok()) return std::nullopt;
    return ByteReader(std::vector<std::uint8_t>(whole.bytes.begin(), whole.bytes.end()));
}

std::int64_t ByteReader::number(std::int64_t offset, std::int64_t count) {
    // A count of 0, which readBigEndian accepts, is refused here.
    const auto value = count >= 1 ? readBigEndian(bytes_, offset, count) : std::nullopt;
    if (!value) cutShort_ = true;
    return value.value_or(0);
}

std::string ByteReader::text(std::int64_t offset, std::int64_t count) {
    if (offset < 0 || count < 1 || offset > size() || count > size() - offset) {
        cutShort_ = true;
        return "";
    }
    std::string out;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes_[std::size_t(offset + i)];
        out += b == 0 ? ' ' : (b >= 0x20 && b <= 0x7E) ? char(b) : '?';
    }
    // NUL padding is trimmed too, being spaces by now: "AB" and two NULs give "AB". All blanks
    // give "" without the mark.
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

} // namespace tamber
