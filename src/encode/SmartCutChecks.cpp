/*
 * Judges cut points from bytes and text that the probes have already fetched; it runs no tool and
 * keeps no state. Coded pictures are reduced to a short list of unit types, and the order of those
 * types tells whether decoding can begin there. Packet listings show whether pictures cross a cut,
 * and the last two functions tidy probe output so that it can be compared.
 */
#include "encode/SmartCut.h"

#include "encode/PacketList.h"

#include <algorithm>
#include <cmath>

namespace tamber::SmartCut {

namespace {

// The first start codes of a coded picture, each reduced to its unit type.
std::vector<int> startCodes(const Bytes& bytes, std::string_view ext) {
    std::vector<int> codes;
    size_t i = 0;
    // Only the first 24 codes are gathered, so a large picture is not scanned to its end once that
    // many are found.
    while (i + 3 < bytes.size() && codes.size() < 24) {
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1) {
            ++i;
            continue;
        }
        int c = bytes[i + 3];
        // H.264 keeps the type in the low five bits, so 0x65 gives 5; HEVC keeps it in the six
        // bits above the lowest, so 0x26 gives 19.
        if (ext == "h264") c &= 0x1F;
        else if (ext == "hevc") c = (c >> 1) & 0x3F;
        codes.push_back(c);
        i += 4;
    }
    return codes;
}

bool before(const std::vector<int>& codes, size_t end, int code) {
    return std::find(codes.begin(), codes.begin() + std::ptrdiff_t(end), code) != codes.begin() + std::ptrdiff_t(end);
}

} // namespace

bool cleanStart(const Bytes& bytes, std::string_view ext) {
    auto codes = startCodes(bytes, ext);
    auto firstWhere = [&](auto test) { return size_t(std::find_if(codes.begin(), codes.end(), test) - codes.begin()); };

    if (ext == "h264") {
        size_t slice = firstWhere([](int c) { return c >= 1 && c <= 5; });
        // An index equal to the size means no slice was found, and zero means no headers come
        // before it. Type 5 is an IDR slice; 7 and 8 are the sequence and picture parameter sets.
        if (slice == codes.size() || slice == 0 || codes[slice] != 5) return false;
        return before(codes, slice, 7) && before(codes, slice, 8);
    }
    if (ext == "hevc") {
        size_t slice = firstWhere([](int c) { return c < 22; });
        // Slice types from 16 to 21 are random-access pictures. Types 32, 33 and 34 are the video,
        // sequence and picture parameter sets, and all three must come first.
        if (slice == codes.size() || slice == 0 || codes[slice] < 16) return false;
        return before(codes, slice, 32) && before(codes, slice, 33) && before(codes, slice, 34);
    }
    size_t picture = firstWhere([](int c) { return c == 0x00; });
    if (picture == codes.size() || picture == 0) return false;
    return before(codes, picture, 0xB3);
}

bool closedGOP(const Bytes& bytes) {
    for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
        // A 25-bit time code follows the four-byte start code, filling three bytes and the top bit
        // of the fourth, so the closed flag is the next bit, 0x40.
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xB8)
            return (bytes[i + 7] & 0x40) != 0;
    }
    return false;
}

bool cutIsClean(std::string_view listing, double x, bool leadingAllowed) {
    bool found = false;
    for (const Packet& packet : readPackets(listing)) {
        if (!found) {
            // Two milliseconds absorb rounding in the printed times yet stay well below one
            // picture's length, about 16.7 ms at 60 fps.
            found = packet.flags.starts_with('K') && std::fabs(packet.time - x) < 0.002;
            continue;
        }
        // A picture decoded after the key picture but shown before the cut.
        if (packet.time < x - 0.002 && !leadingAllowed) return false;
    }
    return found;
}

std::string firstField(std::string_view output) {
    size_t start = output.find_first_not_of(",\r\n");
    if (start == std::string_view::npos) return "";
    std::string_view piece = output.substr(start);
    piece = piece.substr(0, piece.find_first_of(",\r\n"));
    size_t from = piece.find_first_not_of(" \t");
    if (from == std::string_view::npos) return "";
    size_t to = piece.find_last_not_of(" \t");
    return std::string(piece.substr(from, to - from + 1));
}

std::string signature(std::string_view output) {
    size_t from = output.find_first_not_of(" \r\n");
    size_t to = output.find_last_not_of(" \r\n");
    std::string_view text = from == std::string_view::npos ? std::string_view() : output.substr(from, to - from + 1);

    std::vector<std::string> fields;
    while (true) {
        size_t comma = text.find(',');
        fields.emplace_back(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // The sample aspect is the fifth field, so empty fields are kept above to hold its position:
    // "a,b,c,d,0:1" becomes "a,b,c,d,1:1".
    if (fields.size() > 4 && (fields[4] == "N/A" || fields[4] == "0:1")) fields[4] = "1:1";

    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) joined += (i ? "," : "") + fields[i];
    return joined;
}

} // namespace tamber::SmartCut
