/*
 * Walks a clip once, front to back, to find its tables, video stream, picture times and entry
 * points. Each packet passes through one state object: the PAT gives the PMT's PID, the PMT gives
 * the video PID, and video packets then give times and key frames. An entry stays open until the
 * next video unit shows where it ends, so the last one is closed after the loop.
 */
#include "bluray/M2TS.h"
#include "bluray/M2TSFile.h"
#include "bluray/M2TSPackets.h"
#include "outcome/BuildError.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace tamber::M2TS {

namespace {

using namespace M2TSPackets;

// The state of one pass over a clip: what the tables said and the entry point still growing.
struct Scan {
    M2TSInfo info;
    std::int64_t firstPTS = std::numeric_limits<std::int64_t>::max();
    bool pmtSeen = false;
    bool videoFound = false;
    bool entryOpen = false;  // the last entry, still growing

    void closeEntry(std::int64_t spn) {
        if (!entryOpen) return;
        auto& entry = info.entries.back();
        entry.size = (spn - entry.spn) * std::int64_t(packetSize);
        entryOpen = false;
    }

    void pat(const std::uint8_t* p, size_t section) {
        if (headerInside(section)) info.pmtPID = patFirstPMT(p + section);
    }

    void pmt(const std::uint8_t* p, size_t section) {
        const std::uint8_t* s = p + section;
        if (!headerInside(section) || s[0] != 0x02) return;
        info.pcrPID = pmtPCRPID(s);
        // The length counts from the section's fourth byte and includes the 4-byte CRC, which
        // holds no entries: a section at 13 with length 30 ends its entries at 42. The packet's
        // end caps it.
        const size_t entriesEnd = std::min(section + 3 + sectionLength(s) - 4, packetSize);
        forEachPMTEntry(p, section, entriesEnd, [&](const std::uint8_t* entry) {
            pmtSeen = true;
            if (videoFound || !isVideoType(entry[0])) return;
            info.videoPID = entryPID(entry);
            videoFound = true;
        });
    }

    void videoStart(const std::uint8_t* p, size_t payload, std::int64_t spn) {
        // Comes before the PTS check, since even a unit without a time ends the previous picture.
        // A key frame at packet 100 followed by a unit at 140 gets 40 * 192 = 7,680 bytes.
        closeEntry(spn);
        const std::int64_t pts = pesPTS(p, payload);
        if (pts < 0) return;
        firstPTS = std::min(firstPTS, pts);
        info.lastPTS = std::max(info.lastPTS, pts);
        if (!randomAccess(p)) return;
        info.entries.push_back({pts, spn, 0});
        entryOpen = true;
    }

    void packet(const std::uint8_t* p, std::int64_t spn) {
        if (!synced(p)) return;
        const size_t payload = payloadStart(p);
        if (payload == 0) return;
        const int id = pid(p);
        const bool start = unitStart(p);
        // Tables are read only until a PMT has listed a stream; later repeats change nothing.
        if (id == 0 && start && !pmtSeen) return pat(p, sectionStart(p, payload));
        if (id == info.pmtPID && start && !pmtSeen) return pmt(p, sectionStart(p, payload));
        if (id == info.videoPID && start) videoStart(p, payload, spn);
    }
};

} // namespace

M2TSInfo scan(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    auto input = StreamFile::openSequential(file);
    if (!input) throw BuildError::tool("Cannot read " + name);

    Scan scan;
    const auto chunk = std::make_unique<std::uint8_t[]>(chunkBytes);
    while (const size_t got = input->read(chunk.get(), chunkBytes)) {
        // Unsynced packets are counted too, so a packet's number times 192 stays its byte offset.
        for (size_t at = 0; at + packetSize <= got; at += packetSize) scan.packet(chunk.get() + at, scan.info.packets++);
    }
    scan.closeEntry(scan.info.packets);

    if (scan.firstPTS == std::numeric_limits<std::int64_t>::max()) throw BuildError::tool(name + " has no pictures in it.");
    if (scan.info.entries.empty()) throw BuildError::tool(name + " has no key frames marked.");
    scan.info.firstPTS = scan.firstPTS;
    return scan.info;
}

} // namespace tamber::M2TS
