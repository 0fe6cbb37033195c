#include "bluray/BDClipInfo.h"

namespace tamber::BDFiles {

namespace {

// Each block is its 32-bit length, its body, then zeros up to a multiple of 4 of the file.
// Returns where the block starts.
size_t appendBlock(ByteWriter& w, const Bytes& body) {
    const size_t start = w.size();
    w.u32(std::int64_t(body.size()));
    w.bytes(body);
    w.align(4);
    return start;
}

Bytes clipBlock(const M2TSInfo& info, std::int64_t recordingRate) {
    ByteWriter w;
    w.u16(0);
    w.u8(1);  // audio-visual clip
    w.u8(1);  // main path of a movie
    w.u32(0);  // no ATC delta
    w.u32(recordingRate);
    w.u32(info.packets);
    w.zeros(128);
    // Transport-stream type block.
    w.u16(30);
    w.u8(0x80);
    w.ascii("HDMV", 4);
    w.zeros(25);
    return w.data;
}

// One ATC sequence holding one STC sequence, from the first packet.
Bytes sequenceBlock(const M2TSInfo& info, std::int64_t start45, std::int64_t end45) {
    ByteWriter w;
    w.u8(0);
    w.u8(1);
    w.u32(0);
    w.u8(1);
    w.u8(0);
    w.u16(info.pcrPID);
    w.u32(0);
    w.u32(start45);
    w.u32(end45);
    return w.data;
}

Bytes programmeBlock(const M2TSInfo& info, const std::vector<BDStream>& streams) {
    ByteWriter w;
    w.u8(0);
    w.u8(1);
    w.u32(0);
    w.u16(info.pmtPID);
    w.u8(std::int64_t(streams.size()));
    w.u8(0);
    for (const auto& s : streams) {
        w.u16(s.pid);
        w.bytes(s.attributes(21));
    }
    return w.data;
}

// The end-position code: how far the key frame reaches, in steps a player reads ahead.
std::uint32_t endPositionCode(std::int64_t size) {
    constexpr std::int64_t limits[] = {131072, 262144, 393216, 589824, 917504, 1310720};
    std::uint32_t code = 1;
    for (auto limit : limits) {
        if (size < limit) return code;
        ++code;
    }
    return code;
}

// The entry-point map of the video: coarse entries by 45 kHz time above bit 19 and packet
// numbers above bit 16, a fine entry for every entry point.
Bytes cpiBlock(const M2TSInfo& info) {
    struct Coarse {
        std::uint32_t fineRef;
        std::uint32_t time;
        std::int64_t spn;
    };
    std::vector<Coarse> coarse;
    std::vector<std::uint32_t> fine;
    for (const auto& e : info.entries) {
        const auto coarseTime = std::uint32_t(e.pts >> 19 & 0x3FFF);
        if (coarse.empty() || coarse.back().time != coarseTime || (e.spn ^ coarse.back().spn) > 0x1FFFF)
            coarse.push_back({std::uint32_t(fine.size()), coarseTime, e.spn});
        fine.push_back(endPositionCode(e.size) << 28 | std::uint32_t(e.pts >> 9 & 0x7FF) << 17 |
                       std::uint32_t(e.spn & 0x1FFFF));
    }

    const std::int64_t c = std::int64_t(coarse.size()), f = std::int64_t(fine.size());
    ByteWriter w;
    w.u16(0x0001);  // entry-point map
    w.u8(0);
    w.u8(1);  // one stream
    w.u16(info.videoPID);
    const std::uint64_t counts = std::uint64_t(1) << 34 | std::uint64_t(c & 0xFFFF) << 18 | std::uint64_t(f & 0x3FFFF);
    w.u16(std::int64_t(counts >> 32));
    w.u32(std::int64_t(counts & 0xFFFFFFFF));
    w.u32(14);
    w.u32(4 + 8 * c);
    for (const auto& entry : coarse) {
        w.u32(std::int64_t(entry.fineRef) << 14 | entry.time);
        w.u32(entry.spn);
    }
    for (auto entry : fine) w.u32(entry);
    return w.data;
}

} // namespace

Bytes clipInfo(const M2TSInfo& info, const std::vector<BDStream>& streams, std::int64_t start45, std::int64_t end45,
               std::int64_t recordingRate, bool uhd) {
    ByteWriter w;
    w.ascii("HDMV", 4);
    w.ascii(uhd ? "0300" : "0200", 4);
    w.zeros(5 * 4);  // start addresses, filled in last from where the blocks land
    w.zeros(12);

    appendBlock(w, clipBlock(info, recordingRate));
    const size_t sequence = appendBlock(w, sequenceBlock(info, start45, end45));
    const size_t programme = appendBlock(w, programmeBlock(info, streams));
    const size_t cpi = appendBlock(w, cpiBlock(info));
    const size_t marks = appendBlock(w, {});

    w.set32(8, std::int64_t(sequence));
    w.set32(12, std::int64_t(programme));
    w.set32(16, std::int64_t(cpi));
    w.set32(20, std::int64_t(marks));
    return w.data;
}

} // namespace tamber::BDFiles
