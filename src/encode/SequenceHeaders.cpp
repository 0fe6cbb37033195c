/*
 * Reads the start of a file and scans it for MPEG-2 sequence and group headers, keeping the
 * largest buffer size and peak rate that any header states.
 */
#include "encode/Passthrough.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace tamber::Passthrough {

namespace {

constexpr size_t scanLimit = 16 * 1024 * 1024;

} // namespace

SequenceHeaders scanSequenceHeaders(const std::uint8_t* b, size_t n) {
    SequenceHeaders found;
    std::int64_t groups = 0;
    std::int64_t headers = 0;
    size_t i = 0;
    while (i + 3 < n) {
        // A byte above 1 cannot belong to a 00 00 01 prefix, so all three positions that would
        // include it are skipped.
        if (b[i + 2] > 1) {
            i += 3;
            continue;
        }
        if (b[i] != 0 || b[i + 1] != 0 || b[i + 2] != 1) {
            i += 1;
            continue;
        }
        std::uint8_t code = b[i + 3];
        if (code == 0xB8) ++groups;
        if (code == 0xB3) {
            ++headers;
            if (i + 11 < n) {
                // Ten bits spread over two bytes: 3 and 16 give 3 × 32 + 16 = 112, or 1,835,008
                // bits.
                std::int64_t vbv = (std::int64_t(b[i + 10] & 0x1F) << 5 | b[i + 11] >> 3) * 16384;
                found.vbvBits = std::max(found.vbvBits, vbv);
            }
            if (i + 10 < n) {
                std::int64_t rate = std::int64_t(b[i + 8]) << 10 | b[i + 9] << 2 | b[i + 10] >> 6;
                // The rate is in units of 400 bit/s, so 24,500 is 9,800,000; all 18 bits set gives
                // no usable peak.
                if (rate != 0x3FFFF) found.peak = std::max(found.peak, rate * 400);
            }
        }
        i += 4;
    }
    // The last group may have been cut by the scan limit, so it may lack its header.
    found.everyGOP = groups > 0 && headers >= groups - 1;
    return found;
}

SequenceHeaders sequenceHeaders(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::vector<std::uint8_t> bytes(scanLimit);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer sets eof and fail but not bad, so it is still scanned.
    if (file.bad()) return {};
    return scanSequenceHeaders(bytes.data(), size_t(file.gcount()));
}

} // namespace tamber::Passthrough
