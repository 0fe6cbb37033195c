#pragma once
// Reading the fields of one 192-byte source packet and of the PSI sections it may start. Shared
// by the clip scan and the stream-type rewrite; offsets count from the packet's first byte (the
// arrival-time header), so the transport packet's sync byte is at 4.
#include <cstddef>
#include <cstdint>

namespace tamber::M2TSPackets {

constexpr std::size_t packetSize = 192;
// Clips are read and rewritten 8,192 packets at a time.
constexpr std::size_t chunkBytes = 8192 * packetSize;
constexpr int nullPID = 0x1FFF;

inline bool synced(const std::uint8_t* p) { return p[4] == 0x47; }
inline bool unitStart(const std::uint8_t* p) { return p[5] & 0x40; }
inline int pid(const std::uint8_t* p) { return (p[5] & 0x1F) << 8 | p[6]; }

// Where the payload starts, or 0 when the packet has none inside it.
inline std::size_t payloadStart(const std::uint8_t* p) {
    if (!(p[7] & 0x10)) return 0;
    std::size_t at = 8;
    if (p[7] & 0x20) at += 1 + std::size_t(p[8]);
    return at < packetSize ? at : 0;
}

// Set only by an adaptation field of non-zero length.
inline bool randomAccess(const std::uint8_t* p) { return (p[7] & 0x20) && p[8] > 0 && (p[9] & 0x40); }

// A PSI section begins after the pointer field; it may lie beyond the packet.
inline std::size_t sectionStart(const std::uint8_t* p, std::size_t payload) { return payload + 1 + p[payload]; }
inline bool headerInside(std::size_t section) { return section + 12 < packetSize; }

// The PMT's first programme, from the PAT section.
inline int patFirstPMT(const std::uint8_t* s) { return (s[10] & 0x1F) << 8 | s[11]; }

inline std::size_t sectionLength(const std::uint8_t* s) { return std::size_t(s[1] & 0x0F) << 8 | s[2]; }
inline int pmtPCRPID(const std::uint8_t* s) { return (s[8] & 0x1F) << 8 | s[9]; }

// Calls visit(entry) for each elementary-stream entry of a PMT section whose entries must end
// by `end` (a packet offset); entry points at the stream-type byte. Byte is const for readers.
template <typename Byte, typename Visit> void forEachPMTEntry(Byte* p, std::size_t section, std::size_t end, Visit visit) {
    const Byte* s = p + section;
    std::size_t at = section + 12 + (std::size_t(s[10] & 0x0F) << 8 | s[11]);
    while (at + 5 <= end) {
        Byte* entry = p + at;
        visit(entry);
        at += 5 + (std::size_t(entry[3] & 0x0F) << 8 | entry[4]);
    }
}

inline int entryPID(const std::uint8_t* e) { return (e[1] & 0x1F) << 8 | e[2]; }

inline bool isVideoType(int type) { return type == 0x01 || type == 0x02 || type == 0x1B || type == 0x24 || type == 0xEA; }

// The PTS (90 kHz) of a PES that starts at `payload`, or -1 when it carries none.
inline std::int64_t pesPTS(const std::uint8_t* p, std::size_t payload) {
    const std::uint8_t* pes = p + payload;
    if (packetSize - payload < 14 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || !(pes[7] & 0x80)) return -1;
    return std::int64_t(pes[9] >> 1 & 0x07) << 30 | std::int64_t(pes[10]) << 22 | std::int64_t(pes[11] >> 1) << 15 |
           std::int64_t(pes[12]) << 7 | pes[13] >> 1;
}

} // namespace tamber::M2TSPackets
