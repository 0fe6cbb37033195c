#pragma once
// Hand-built MPEG-2 program-stream packs for the VOB tests: navigation packs, video packets
// with optional time stamps, sound and sub-picture packets, each padded to 2048 bytes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace tamber::test {

using Pack = std::vector<std::uint8_t>;

inline Pack packHeader(std::int64_t scr) {
    Pack p = {0x00, 0x00, 0x01, 0xBA};
    p.push_back(std::uint8_t(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03)));
    p.push_back(std::uint8_t(scr >> 20));
    p.push_back(std::uint8_t(0x04 | ((scr >> 12) & 0xF8) | ((scr >> 13) & 0x03)));
    p.push_back(std::uint8_t(scr >> 5));
    p.push_back(std::uint8_t(0x04 | ((scr & 0x1F) << 3)));
    p.push_back(0x01);
    p.insert(p.end(), {0x01, 0x89, 0xC3, 0xF8});
    return p;
}

inline void packet(Pack& p, std::uint8_t id, const std::vector<std::uint8_t>& body) {
    p.insert(p.end(), {0x00, 0x00, 0x01, id, std::uint8_t(body.size() >> 8), std::uint8_t(body.size())});
    p.insert(p.end(), body.begin(), body.end());
}

// Fills the pack to 2048 bytes with a padding packet (or zero bytes when too little room).
inline Pack finish(Pack p) {
    if (p.size() + 6 <= 2048) {
        packet(p, 0xBE, std::vector<std::uint8_t>(2048 - p.size() - 6, 0xFF));
    }
    p.resize(2048, 0);
    return p;
}

// The layout ffmpeg's dvd muxer writes: system header, PCI packet, DSI packet.
inline Pack navPack(std::int64_t scr, bool systemHeader = true) {
    Pack p = packHeader(scr);
    if (systemHeader) packet(p, 0xBB, std::vector<std::uint8_t>(18, 0x80));
    std::vector<std::uint8_t> pci(980, 0xAA), dsi(1018, 0xAA);
    pci[0] = 0;
    dsi[0] = 1;
    packet(p, 0xBF, pci);
    packet(p, 0xBF, dsi);
    return finish(p);
}

inline std::vector<std::uint8_t> pesHeader(std::optional<std::int64_t> pts) {
    if (!pts) return {0x81, 0x00, 0x00};
    std::int64_t t = *pts;
    return {0x81, 0x80, 0x05, std::uint8_t(0x21 | ((t >> 29) & 0x0E)), std::uint8_t(t >> 22),
            std::uint8_t(0x01 | ((t >> 14) & 0xFE)), std::uint8_t(t >> 7), std::uint8_t(0x01 | ((t << 1) & 0xFE))};
}

inline Pack videoPack(std::int64_t scr, std::optional<std::int64_t> pts, const std::vector<std::uint8_t>& payload) {
    Pack p = packHeader(scr);
    auto body = pesHeader(pts);
    body.insert(body.end(), payload.begin(), payload.end());
    packet(p, 0xE0, body);
    return finish(p);
}

// A picture header: start code, temporal reference 0, the coding type (1 I, 2 P, 3 B).
inline std::vector<std::uint8_t> picture(int type) {
    return {0x00, 0x00, 0x01, 0x00, 0x00, std::uint8_t(type << 3), 0xFF, 0xF8};
}

inline Pack privatePack(std::int64_t scr, std::uint8_t subStream) {
    Pack p = packHeader(scr);
    auto body = pesHeader(std::nullopt);
    body.insert(body.end(), {subStream, 0x01, 0x00, 0x01});
    packet(p, 0xBD, body);
    return finish(p);
}

inline Pack mpegAudioPack(std::int64_t scr, std::uint8_t id) {
    Pack p = packHeader(scr);
    auto body = pesHeader(std::nullopt);
    body.insert(body.end(), {0xFF, 0xFD, 0x00, 0x00});
    packet(p, id, body);
    return finish(p);
}

inline Pack paddingPack(std::int64_t scr) { return finish(packHeader(scr)); }

inline void writePacks(const std::filesystem::path& path, const std::vector<Pack>& packs) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& p : packs) out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
}

} // namespace tamber::test

namespace tamber::test {

// count VOBUs of half a second each (PAL), each a NAV pack, a video pack with its time stamp
// and one AC-3 pack.
inline std::vector<Pack> halfSecondVOBUs(int count) {
    std::vector<Pack> packs;
    for (int i = 0; i < count; ++i) {
        std::int64_t t = 45000 * i;
        packs.push_back(navPack(1000 + t));
        packs.push_back(videoPack(1001 + t, 9000 + t, picture(1)));
        packs.push_back(privatePack(1002 + t, 0x80));
    }
    return packs;
}

} // namespace tamber::test
