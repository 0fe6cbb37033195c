#include "bluray/M2TS.h"
#include "bluray/M2TSFile.h"
#include "bluray/M2TSPackets.h"
#include "encode/BuildError.h"

#include <memory>
#include <optional>

namespace tamber::M2TS {

namespace {

using namespace M2TSPackets;

// Patches every PMT of one block in place; returns the number of tables patched.
int patchBlock(std::uint8_t* block, size_t size, std::optional<int>& pmtPID, int pid, std::uint8_t type) {
    int patched = 0;
    for (size_t at = 0; at + packetSize <= size; at += packetSize) {
        std::uint8_t* p = block + at;
        if (!synced(p) || !unitStart(p)) continue;
        const size_t payload = payloadStart(p);
        if (payload == 0) continue;
        const size_t section = sectionStart(p, payload);
        if (!headerInside(section)) continue;
        std::uint8_t* s = p + section;
        if (!pmtPID) {
            if (M2TSPackets::pid(p) == 0) pmtPID = patFirstPMT(s);
            continue;
        }
        // Only a table whose CRC lies inside the packet can be patched and sealed again.
        const size_t end = section + 3 + sectionLength(s);
        if (M2TSPackets::pid(p) != *pmtPID || s[0] != 0x02 || end > packetSize) continue;
        bool named = false;
        forEachPMTEntry(p, section, end - 4, [&](std::uint8_t* entry) {
            if (entryPID(entry) != pid) return;
            entry[0] = type;
            named = true;
        });
        if (!named) continue;
        const std::uint32_t crc = crc32mpeg(s, end - 4 - section);
        for (int i = 0; i < 4; ++i) p[end - 4 + size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
        ++patched;
    }
    return patched;
}

} // namespace

// Every block goes to the new file, patched or not, so the old clip stays whole until the swap.
void setStreamType(const std::filesystem::path& file, int pid, std::uint8_t type) {
    const std::string name = file.filename().string();
    M2TSRewrite rewrite(file, "streamtype");

    const auto chunk = std::make_unique<std::uint8_t[]>(chunkBytes);
    std::optional<int> pmtPID;
    int patched = 0;
    while (const size_t got = rewrite.read(chunk.get(), chunkBytes)) {
        patched += patchBlock(chunk.get(), got, pmtPID, pid, type);
        rewrite.write(chunk.get(), got);
    }
    if (patched == 0) throw BuildError::tool("The menu stream in " + name + " has no graphics programme entry.");
    rewrite.commit();
}

} // namespace tamber::M2TS
