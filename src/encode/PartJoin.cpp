/*
 * Joins MPEG-2 parts into one stream and measures the pictures it joined. joinParts maps each
 * part, drops a sequence end code that would fall inside the result, moves the group time codes on
 * with shiftTimeCode, and has pictureBits size the pictures of the same trimmed bytes. It returns
 * one list per part, in the form that bufferUnderflow takes. Both stream scans walk from header to
 * header through nextStartCode.
 */
#include "encode/PartJoin.h"

#include "model/AtomicFile.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

namespace tamber::Encoder {

namespace {

constexpr std::uint8_t pictureCode = 0x00;
constexpr std::uint8_t sequenceCode = 0xB3;
constexpr std::uint8_t groupCode = 0xB8;
constexpr std::uint8_t sequenceEndCode = 0xB7;

// The position of the next 00 00 01 at or after `from`; the stream's size when there is none.
std::size_t nextStartCode(std::span<const std::uint8_t> s, std::size_t from) {
    // `i` stands where the 01 would be, so memchr can leap from one 01 byte to the next and the
    // two bytes before it are never read from ahead of `from`.
    std::size_t i = from + 2;
    while (i < s.size()) {
        const void* one = std::memchr(s.data() + i, 1, s.size() - i);
        if (!one) return s.size();
        i = std::size_t(static_cast<const std::uint8_t*>(one) - s.data());
        if (s[i - 1] == 0 && s[i - 2] == 0) return i - 2;
        ++i;
    }
    return s.size();
}

bool isSlice(std::uint8_t code) {
    return code >= 0x01 && code <= 0xAF;
}

// An `error` of 0 means the failing call left no reason, and is reported as a general I/O error.
[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throw std::system_error(error ? error : EIO, std::generic_category(), path.string());
}

} // namespace

std::vector<std::int64_t> pictureBits(std::span<const std::uint8_t> stream) {
    // A picture begins at its own header, or at the sequence or group header that leads it: the
    // first such header after the previous picture's slices.
    std::vector<std::size_t> starts;
    std::optional<std::size_t> lead;
    for (std::size_t i = nextStartCode(stream, 0); i + 3 < stream.size(); i = nextStartCode(stream, i + 3)) {
        const std::uint8_t code = stream[i + 3];
        if ((code == sequenceCode || code == groupCode) && !lead) lead = i;
        if (code == pictureCode) {
            starts.push_back(lead.value_or(i));
            lead.reset();
        } else if (isSlice(code)) {
            lead.reset();
        }
    }
    std::vector<std::int64_t> bits;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // A picture runs up to the start of the next one, or to the end of the stream, so bytes in
        // between count towards the earlier picture. Bytes before the first start count towards
        // none.
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : stream.size();
        bits.push_back(std::int64_t(end - starts[k]) * 8);
    }
    return bits;
}

std::optional<std::size_t> bufferUnderflow(const std::vector<std::int64_t>& bits, std::int64_t size,
                                           std::int64_t peak, double fps) {
    // What arrives in one picture period: 9,800,000 bit/s at 25 fps gives 392,000 bits. With a
    // size of 1,835,008, a first picture of 1,000,000 bits leaves 835,008, which refills to
    // 1,227,008; a second of 1,300,000 is then too big, and the result is index 1.
    const double fill = fps > 0 ? double(peak) / fps : 0;
    double level = double(size);
    for (std::size_t k = 0; k < bits.size(); ++k) {
        if (double(bits[k]) > level) return k;
        level = std::min(double(size), level - double(bits[k]) + fill);
    }
    return std::nullopt;
}

void shiftTimeCode(std::uint8_t* code, std::int64_t frames, int rate) {
    std::uint32_t v = std::uint32_t(code[0]) << 24 | std::uint32_t(code[1]) << 16 | std::uint32_t(code[2]) << 8 | code[3];
    if ((v >> 31) != 0 || rate <= 0 || frames <= 0) return;
    const std::int64_t hours = (v >> 26) & 31, minutes = (v >> 20) & 63, seconds = (v >> 13) & 63,
                       pictures = (v >> 7) & 63;
    // Everything is counted in pictures and split up again. At 25 per second, 00:00:59:20 moved by
    // 10 gives 1475 + 20 + 10 = 1505, which is 60 s and 5 pictures: 00:01:00:05. Hours wrap at 24.
    std::int64_t count = ((hours * 60 + minutes) * 60 + seconds) * rate + pictures + frames;
    const std::int64_t p = count % rate;
    count /= rate;
    const std::int64_t s = count % 60;
    count /= 60;
    const std::int64_t m = count % 60;
    const std::int64_t h = (count / 60) % 24;
    // Only the low 7 bits, which are not part of the time, are carried over; bit 19 is the marker
    // bit between minutes and seconds and must be 1.
    v = (v & 0x7Fu) | std::uint32_t(h) << 26 | std::uint32_t(m) << 20 | 1u << 19 | std::uint32_t(s) << 13 |
        std::uint32_t(p) << 7;
    code[0] = std::uint8_t(v >> 24);
    code[1] = std::uint8_t(v >> 16);
    code[2] = std::uint8_t(v >> 8);
    code[3] = std::uint8_t(v);
}

std::vector<std::vector<std::int64_t>> joinParts(const std::vector<std::filesystem::path>& parts,
                                    const std::vector<std::int64_t>& firstFrames, double fps,
                                    const std::filesystem::path& out) {
    // Time codes count whole pictures, so 29.97 fps is numbered at 30 per second.
    const int rate = int(std::lround(fps));
    std::vector<std::vector<std::int64_t>> bits;
    // Named only when whole. Not flushed: a join lost to a crash is simply made again.
    const AtomicFile::Options part{.temporaryName = "." + out.filename().string() + ".part", .mode = 0666,
                                   .flush = false, .create = true};
    try {
        AtomicFile file(out, part);
        const auto put = [&](const std::uint8_t* bytes, std::size_t count) {
            file.write(std::string_view(reinterpret_cast<const char*>(bytes), count));
        };
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // Cleared first, so that fail cannot report an error left over from an earlier call.
            errno = 0;
            auto mapped = MappedFile::open(parts[k]);
            if (!mapped) fail(parts[k], errno);
            std::span<const std::uint8_t> s = mapped->bytes();
            if (k + 1 < parts.size() && s.size() >= 4 && s[s.size() - 4] == 0 && s[s.size() - 3] == 0 &&
                s[s.size() - 2] == 1 && s[s.size() - 1] == sequenceEndCode)
                s = s.first(s.size() - 4);
            const std::int64_t shift = k < firstFrames.size() ? firstFrames[k] : 0;
            // Bytes of `s` before this offset are already in the output; the mapped part itself is
            // never changed, only the 4-byte copy in `code`.
            std::size_t written = 0;
            // A part with no shift skips the scan and is written in one piece. The i + 7 bound
            // ensures that all four time code bytes are there to be read.
            for (std::size_t i = nextStartCode(s, 0); shift > 0 && i + 7 < s.size(); i = nextStartCode(s, i + 3)) {
                if (s[i + 3] != groupCode) continue;
                std::uint8_t code[4];
                std::memcpy(code, s.data() + i + 4, 4);
                shiftTimeCode(code, shift, rate);
                put(s.data() + written, i + 4 - written);
                put(code, 4);
                written = i + 8;
            }
            put(s.data() + written, s.size() - written);
            // Time codes are replaced byte for byte, so the sizes measured on `s` also hold for
            // what was written.
            bits.push_back(pictureBits(s));
        }
        file.commit();
    } catch (const WriteError& e) {
        fail(out, e.error());
    }
    return bits;
}

} // namespace tamber::Encoder
