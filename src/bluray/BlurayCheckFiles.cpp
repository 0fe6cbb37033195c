// Every BDMV file opens with a type indicator, a version and the start addresses of its blocks,
// each block beginning with its length. A player that finds one of these wrong refuses the file
// (or reads past its end), so the check holds each one to what a player expects.
#include "bluray/BlurayCheckDetail.h"

#include <algorithm>
#include <array>

namespace tamber::DiscCheck {

namespace {

struct Layout {
    const char* mark;
    const char* noun;  // "is not " + noun + "."
    std::vector<int> blocks;    // fields holding a block's start address
    std::vector<int> optional;  // those of them that may be 0 (no such block)
};

Layout layoutOf(BDFileKind kind) {
    switch (kind) {
    case BDFileKind::index: return {"INDX", "an index file", {8, 12}, {12}};
    case BDFileKind::movieObjects: return {"MOBJ", "a movie object file", {8}, {8}};
    case BDFileKind::playlist: return {"MPLS", "a playlist file", {8, 12, 16}, {16}};
    case BDFileKind::clipInfo: return {"HDMV", "a clip information file", {8, 12, 16, 20, 24}, {24}};
    }
    return {};
}

bool knownVersion(std::span<const std::uint8_t> bytes) {
    static const std::array<std::string, 3> versions{"0100", "0200", "0300"};
    if (bytes.size() < 8) return false;
    const std::string version(bytes.begin() + 4, bytes.begin() + 8);
    return std::find(versions.begin(), versions.end(), version) != versions.end();
}

// A block at `start` holds its length in its first four bytes.
bool blockInside(std::span<const std::uint8_t> bytes, std::int64_t start) {
    const std::int64_t length = be(bytes, start, 4);
    return start >= 40 && length >= 0 && start + 4 + length <= std::int64_t(bytes.size());
}

// The movie objects, walked one by one, end inside their block.
bool objectsInside(std::span<const std::uint8_t> bytes) {
    const std::int64_t end = 44 + be(bytes, 40, 4), count = be(bytes, 48, 2);
    std::int64_t at = 50;
    for (std::int64_t k = 0; k < count && at <= end; ++k) at += 4 + 12 * std::max<std::int64_t>(be(bytes, at + 2, 2), 0);
    return count >= 0 && at <= end;
}

} // namespace

bool wellFormed(std::span<const std::uint8_t> bytes, const std::string& name, BDFileKind kind, Report& report) {
    const Layout layout = layoutOf(kind);
    if (bytes.size() < 4 || !std::equal(bytes.begin(), bytes.begin() + 4, layout.mark)) {
        report.problems.push_back(name + " is not " + layout.noun + ".");
        return false;
    }
    if (!knownVersion(bytes)) {
        report.problems.push_back(name + " has a version players do not know.");
        return false;
    }
    bool inside = blockInside(bytes, 40);
    for (int field : layout.blocks) {
        const std::int64_t start = be(bytes, field, 4);
        const bool absent = start == 0 && std::find(layout.optional.begin(), layout.optional.end(), field) != layout.optional.end();
        if (!absent) inside = inside && blockInside(bytes, start);
    }
    if (kind == BDFileKind::movieObjects) inside = inside && objectsInside(bytes);
    if (!inside) report.problems.push_back(name + " is cut short or damaged: its tables run past its end.");
    return inside;
}

} // namespace tamber::DiscCheck
