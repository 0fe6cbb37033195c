#pragma once
// Small hand-made BDAV streams for the transport-stream tools: 192-byte source packets with
// PAT, PMT, video PES starts and null packets, each field placed where a player reads it.
#include "bluray/M2TS.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::test {

using Packet = Bytes;

struct PacketFields {
    int pid = 0;
    bool unitStart = false;
    bool randomAccess = false;
    std::uint32_t arrival = 0;
    Bytes payload;  // up to 182 bytes; the adaptation field fills the rest
};

// One 192-byte source packet. A payload shorter than the packet's room is preceded by an
// adaptation field of stuffing (carrying the random-access flag when asked for).
inline Packet packet(const PacketFields& fields) {
    Packet p;
    p.push_back(std::uint8_t(fields.arrival >> 24 & 0x3F));
    p.push_back(std::uint8_t(fields.arrival >> 16));
    p.push_back(std::uint8_t(fields.arrival >> 8));
    p.push_back(std::uint8_t(fields.arrival));
    p.push_back(0x47);
    p.push_back(std::uint8_t((fields.unitStart ? 0x40 : 0) | (fields.pid >> 8 & 0x1F)));
    p.push_back(std::uint8_t(fields.pid));
    const size_t room = 184;
    if (fields.payload.size() < room || fields.randomAccess) {
        p.push_back(fields.payload.empty() ? 0x20 : 0x30);
        const size_t length = room - 1 - fields.payload.size();
        p.push_back(std::uint8_t(length));
        if (length > 0) {
            p.push_back(fields.randomAccess ? 0x40 : 0x00);
            p.insert(p.end(), length - 1, 0xFF);
        }
    } else {
        p.push_back(0x10);
    }
    p.insert(p.end(), fields.payload.begin(), fields.payload.end());
    p.resize(192, 0xFF);
    return p;
}

// A PSI section after a zero pointer field, sealed with its CRC; the rest of the payload is
// stuffing.
inline Bytes psi(Bytes section) {
    const std::uint32_t crc = M2TS::crc32mpeg(section);
    for (int shift : {24, 16, 8, 0}) section.push_back(std::uint8_t(crc >> shift));
    Bytes payload{0x00};
    payload.insert(payload.end(), section.begin(), section.end());
    payload.resize(184, 0xFF);
    return payload;
}

inline Packet pat(int pmtPID) {
    return packet({0, true, false, 0,
                   psi({0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, std::uint8_t(0xE0 | pmtPID >> 8),
                        std::uint8_t(pmtPID)})});
}

struct PMTEntry {
    int type;
    int pid;
};

inline Bytes pmtSection(int pcrPID, const std::vector<PMTEntry>& entries) {
    Bytes body{0x00, 0x01, 0xC1, 0x00, 0x00, std::uint8_t(0xE0 | pcrPID >> 8), std::uint8_t(pcrPID), 0xF0, 0x00};
    for (const auto& e : entries)
        body.insert(body.end(), {std::uint8_t(e.type), std::uint8_t(0xE0 | e.pid >> 8), std::uint8_t(e.pid), 0xF0, 0x00});
    const size_t length = body.size() + 4;
    Bytes section{0x02, std::uint8_t(0xB0 | length >> 8), std::uint8_t(length)};
    section.insert(section.end(), body.begin(), body.end());
    return section;
}

inline Packet pmt(int pmtPID, int pcrPID, const std::vector<PMTEntry>& entries) {
    return packet({pmtPID, true, false, 0, psi(pmtSection(pcrPID, entries))});
}

// The first packet of a video PES, with a PTS when one is given.
inline Packet pes(int pid, std::optional<std::int64_t> pts, bool randomAccess, std::uint32_t arrival = 0) {
    Bytes header{0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80};
    if (pts) {
        const std::uint64_t v = std::uint64_t(*pts);
        header.insert(header.end(), {0x80, 0x05, std::uint8_t(0x21 | (v >> 29 & 0x0E)), std::uint8_t(v >> 22),
                                     std::uint8_t(v >> 14 | 1), std::uint8_t(v >> 7), std::uint8_t(v << 1 | 1)});
    } else {
        header.insert(header.end(), {0x00, 0x00});
    }
    header.insert(header.end(), {0x00, 0x00, 0x01, 0x09, 0xF0});
    return packet({pid, true, randomAccess, arrival, header});
}

// A continuation packet of any stream.
inline Packet data(int pid, std::uint32_t arrival = 0) { return packet({pid, false, false, arrival, Bytes(184, 0xAB)}); }

inline Packet null(std::uint32_t arrival = 0) { return packet({0x1FFF, false, false, arrival, Bytes(184, 0xFF)}); }

inline std::string stream(const std::vector<Packet>& packets) {
    std::string out;
    for (const auto& p : packets) out.append(p.begin(), p.end());
    return out;
}

} // namespace tamber::test
