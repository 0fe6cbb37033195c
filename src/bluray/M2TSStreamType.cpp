#include "bluray/M2TS.h"
#include "bluray/M2TSFile.h"
#include "bluray/M2TSPackets.h"
#include "bluray/M2TSStreamTypePatch.h"
#include "outcome/BuildError.h"

#include <memory>
#include <optional>
#include <vector>

namespace tamber::M2TS {

namespace {

using namespace M2TSPackets;

// Where one piece of a section lies in the block: a packet's payload bytes.
struct Piece {
    std::uint8_t* at;
    size_t size;
};

enum class Gathered { whole, cut, pending };

// A programme map with many streams does not fit one packet: the muxer carries it on in the
// following packets of its PID. The section is gathered from its pieces, to be patched, sealed
// with a new CRC and spread back. `from` is the first packet's offset. A new table on the PID
// before the section is whole cuts it; the block's end leaves it pending.
Gathered gather(std::uint8_t* block, size_t size, size_t from, int pmt, std::vector<Piece>& pieces, Bytes& section) {
    std::uint8_t* first = block + from;
    const size_t start = sectionStart(first, payloadStart(first));
    const size_t length = 3 + sectionLength(first + start);
    pieces.assign({{first + start, std::min(packetSize - start, length)}});
    size_t have = pieces.back().size;
    for (size_t at = from + packetSize; have < length && at + packetSize <= size; at += packetSize) {
        std::uint8_t* p = block + at;
        if (!synced(p) || M2TSPackets::pid(p) != pmt) continue;
        if (unitStart(p)) return Gathered::cut;
        const size_t payload = payloadStart(p);
        if (payload == 0) continue;
        pieces.push_back({p + payload, std::min(packetSize - payload, length - have)});
        have += pieces.back().size;
    }
    if (have < length) return Gathered::pending;
    section.clear();
    for (const Piece& piece : pieces) section.insert(section.end(), piece.at, piece.at + piece.size);
    return Gathered::whole;
}

bool patchSection(Bytes& s, int pid, std::uint8_t type) {
    if (s.size() < 16 || s[0] != 0x02) return false;
    bool named = false;
    forEachPMTEntry(s.data(), 0, s.size() - 4, [&](std::uint8_t* entry) {
        if (entryPID(entry) != pid) return;
        entry[0] = type;
        named = true;
    });
    if (!named) return false;
    const std::uint32_t crc = crc32mpeg(s.data(), s.size() - 4);
    for (int i = 0; i < 4; ++i) s[s.size() - 4 + size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
    return true;
}

} // namespace

size_t StreamTypePatch::block(std::uint8_t* block, size_t size, size_t cutBefore) {
    std::vector<Piece> pieces;
    Bytes section;
    for (size_t at = 0; at + packetSize <= size; at += packetSize) {
        std::uint8_t* p = block + at;
        if (!synced(p) || !unitStart(p)) continue;
        const size_t payload = payloadStart(p);
        if (payload == 0) continue;
        const size_t start = sectionStart(p, payload);
        if (!headerInside(start)) continue;
        if (!pmtPID) {
            if (M2TSPackets::pid(p) == 0) pmtPID = patFirstPMT(p + start);
            continue;
        }
        if (M2TSPackets::pid(p) != *pmtPID || p[start] != 0x02) continue;
        const Gathered gathered = gather(block, size, at, *pmtPID, pieces, section);
        if (gathered == Gathered::pending && at >= cutBefore) return at;
        if (gathered != Gathered::whole || !patchSection(section, pid, type)) continue;
        const std::uint8_t* from = section.data();
        for (const Piece& piece : pieces) {
            std::copy(from, from + piece.size, piece.at);
            from += piece.size;
        }
        ++patched;
    }
    return size;
}

// Every block goes to the new file, patched or not, so the old clip stays whole until the swap.
// A map cut by the block's end is carried over to the front of the next block.
void setStreamType(const std::filesystem::path& file, int pid, std::uint8_t type) {
    const std::string name = file.filename().string();
    M2TSRewrite rewrite(file, "streamtype");

    const auto chunk = std::make_unique<std::uint8_t[]>(2 * chunkBytes);
    StreamTypePatch patcher{pid, type, std::nullopt};
    size_t carried = 0;
    while (true) {
        const size_t read = rewrite.read(chunk.get() + carried, chunkBytes);
        const size_t got = carried + read;
        if (got == 0) break;
        // At the stream's end nothing can follow; a map carried over once spans a whole block.
        const size_t cutBefore = read < chunkBytes ? got : carried > 0 ? 1 : 0;
        const size_t done = patcher.block(chunk.get(), got, cutBefore);
        rewrite.write(chunk.get(), done);
        carried = got - done;
        std::copy(chunk.get() + done, chunk.get() + got, chunk.get());
    }
    if (patcher.patched == 0) throw BuildError::tool("The menu stream in " + name + " has no graphics programme entry.");
    rewrite.commit();
}

} // namespace tamber::M2TS
