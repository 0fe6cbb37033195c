#include "bluray/M2TS.h"
#include "bluray/M2TSFile.h"
#include "bluray/M2TSPackets.h"
#include "encode/BuildError.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tamber::M2TS {

namespace {

using namespace M2TSPackets;

constexpr std::int64_t alignedUnit = 32;  // packets: 6,144 bytes

// 27 MHz ticks that one 188-byte packet takes at the multiplex rate.
std::int64_t arrivalStep(std::int64_t muxRate) {
    return std::max<std::int64_t>(40'608'000'000 / std::max<std::int64_t>(muxRate, 1), 1);
}

std::uint32_t arrivalTime(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]) & 0x3FFFFFFF;
}

// n null packets following on from the last arrival time, spaced one step apart.
std::vector<std::uint8_t> padding(std::int64_t n, std::uint32_t lastArrival, std::int64_t step) {
    std::vector<std::uint8_t> out;
    out.reserve(size_t(n) * packetSize);
    std::int64_t time = lastArrival;
    for (std::int64_t i = 0; i < n; ++i) {
        time += step;
        out.push_back(std::uint8_t(time >> 24 & 0x3F));
        out.push_back(std::uint8_t(time >> 16));
        out.push_back(std::uint8_t(time >> 8));
        out.push_back(std::uint8_t(time));
        for (std::uint8_t b : {0x47, 0x1F, 0xFF, 0x10}) out.push_back(b);
        out.insert(out.end(), 184, 0xFF);
        time &= 0x3FFFFFFF;
    }
    return out;
}

} // namespace

void compact(const std::filesystem::path& file, std::int64_t muxRate) {
    const std::string name = file.filename().string();
    M2TSRewrite rewrite(file, "compact");

    // The kept packets go out as runs straight from the block read, so no byte is copied twice.
    const auto chunk = std::make_unique<std::uint8_t[]>(chunkBytes);
    std::vector<iovec> runs;
    std::int64_t count = 0;
    std::uint32_t lastArrival = 0;
    while (const size_t got = rewrite.read(chunk.get(), chunkBytes)) {
        if (got % packetSize != 0) throw BuildError::tool(name + " is not a 192-byte packet stream.");
        runs.clear();
        for (size_t at = 0; at < got; at += packetSize) {
            std::uint8_t* p = chunk.get() + at;
            if (pid(p) == nullPID) continue;
            if (!runs.empty() && static_cast<std::uint8_t*>(runs.back().iov_base) + runs.back().iov_len == p)
                runs.back().iov_len += packetSize;
            else
                runs.push_back({p, packetSize});
            lastArrival = arrivalTime(p);
            ++count;
        }
        rewrite.write(runs);
    }

    if (const std::int64_t rest = count % alignedUnit) {
        const auto nulls = padding(alignedUnit - rest, lastArrival, arrivalStep(muxRate));
        rewrite.write(nulls.data(), nulls.size());
    }
    rewrite.commit();
}

} // namespace tamber::M2TS
