#include "vcd/StreamScan.h"

#include "outcome/BuildError.h"
#include "platform/MappedFile.h"
#include "vcd/VCDLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <string>

namespace tamber::VCDAuthor {

namespace {

constexpr double chapterLead = 0.3; // without a picture time, a chapter may begin this much before its time
constexpr double halfFrame = 0.02;   // a picture within this of a chapter's time starts it
constexpr size_t packHeaderBytes = 12;

bool startCode(const std::uint8_t* p, std::uint8_t id) { return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == id; }

// A 33-bit time stamp of five bytes (PTS or DTS), in seconds.
double timeStamp(const std::uint8_t* p) {
    std::uint64_t t = std::uint64_t((p[0] >> 1) & 0x07) << 30;
    t |= std::uint64_t(p[1]) << 22;
    t |= std::uint64_t(p[2] >> 1) << 15;
    t |= std::uint64_t(p[3]) << 7;
    t |= std::uint64_t(p[4] >> 1);
    return double(t) / 90000.0;
}

// The system clock reference of an MPEG-1 pack header, in seconds: a time stamp of the same five
// bytes' layout.
double clockReference(const std::uint8_t* pack) { return timeStamp(pack + 4); }

// A group-of-pictures start code wholly inside the pack, after its header.
bool opensGroup(const std::uint8_t* pack) {
    for (size_t i = packHeaderBytes; i + 4 <= size_t(packBytes); ++i)
        if (startCode(pack + i, 0xB8)) return true;
    return false;
}

// The presentation time of the first picture that begins in the pack's video packet: the
// packet's PTS, which MPEG-1 gives the first picture starting in it. None when the packet has
// no PTS, or a picture begins in it before the group does (the PTS would then be that one's).
std::optional<double> groupTime(const std::uint8_t* pack) {
    size_t at = packHeaderBytes;
    const size_t end = size_t(packBytes);
    while (at + 6 <= end) {
        const std::uint8_t* packet = pack + at;
        if (!(packet[0] == 0 && packet[1] == 0 && packet[2] == 1)) return std::nullopt;
        const size_t next = std::min(end, at + 6 + ((size_t(packet[4]) << 8) | packet[5]));
        if ((packet[3] & 0xF0) != 0xE0) {
            at = next;
            continue;
        }
        size_t h = at + 6;
        while (h < next && pack[h] == 0xFF) ++h;                 // stuffing
        if (h < next && (pack[h] & 0xC0) == 0x40) h += 2;        // buffer scale and size
        if (h + 5 > next || (pack[h] & 0xE0) != 0x20) return std::nullopt;  // no PTS
        const double pts = timeStamp(pack + h);
        h += (pack[h] & 0xF0) == 0x30 ? 10 : 5;
        for (size_t i = h; i + 4 <= next; ++i) {
            if (startCode(pack + i, 0xB8)) return pts;
            if (startCode(pack + i, 0x00)) return std::nullopt;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

int packCount(const std::filesystem::path& mpeg) {
    std::uintmax_t size = std::filesystem::file_size(mpeg);
    if (size > 0 && size % packBytes == 0 && size / packBytes <= std::uintmax_t(INT_MAX))
        return int(size / packBytes);
    throw BuildError::tool(mpeg.filename().string() + " is not a Video CD MPEG stream (" + std::to_string(size) +
                           " bytes).");
}

std::vector<std::optional<int>> packsAt(const std::filesystem::path& mpeg, const std::vector<double>& seconds) {
    std::vector<std::optional<int>> answers(seconds.size());
    if (seconds.empty()) return answers;
    auto file = MappedFile::open(mpeg);
    if (!file) throw BuildError::tool(mpeg.filename().string() + " could not be read for its chapter points.");

    // Times in ascending order of target; a time that is not a number never finds a pack.
    std::vector<size_t> order;
    for (size_t i = 0; i < seconds.size(); ++i)
        if (!std::isnan(seconds[i])) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return seconds[a] < seconds[b]; });

    // One pass: a pack that opens a group answers every waiting target at or below its time.
    // Those are always a prefix of the sorted targets, so each time gets the first pack that
    // qualifies for it, as a walk from pack 0 per time would find. A group's time is its first
    // picture's, from the stream's first picture; a pack without one goes by its clock reference.
    const std::uint8_t* bytes = file->bytes().data();
    size_t packs = file->size() / size_t(packBytes);
    size_t waiting = 0;
    std::optional<double> base, firstPicture;
    for (size_t p = 0; p < packs && waiting < order.size(); ++p) {
        const std::uint8_t* pack = bytes + p * size_t(packBytes);
        if (!startCode(pack, 0xBA)) continue;
        const double clock = clockReference(pack);
        if (!base) base = clock;
        if (!opensGroup(pack)) continue;
        const std::optional<double> picture = groupTime(pack);
        if (picture && !firstPicture) firstPicture = picture;
        const auto reached = [&](double target) {
            if (picture && firstPicture) return target - halfFrame <= *picture - *firstPicture;
            return target - chapterLead <= clock - *base;
        };
        while (waiting < order.size() && reached(seconds[order[waiting]])) answers[order[waiting++]] = int(p);
    }
    return answers;
}

std::uint8_t streamID(std::span<const std::uint8_t> pack) {
    size_t at = packHeaderBytes;
    while (at + 6 < pack.size()) {
        const std::uint8_t* p = pack.data() + at;
        if (!(p[0] == 0 && p[1] == 0 && p[2] == 1)) return 0;
        if (p[3] != 0xBB) return p[3];
        at += 6 + ((size_t(p[4]) << 8) | p[5]);
    }
    return 0;
}

} // namespace tamber::VCDAuthor
