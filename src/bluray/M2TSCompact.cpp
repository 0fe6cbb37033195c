#include "bluray/M2TS.h"
#include "bluray/M2TSFile.h"
#include "bluray/M2TSPackets.h"
#include "bluray/M2TSStreamTypePatch.h"
#include "outcome/BuildError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <system_error>
#include <utility>
#include <sys/uio.h>
#include <unistd.h>
#include <memory>
#include <optional>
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

// The packets of a stream without its null packets, as runs straight from the block they were
// read into, and the padding that completes the last aligned unit.
class NullDrop {
public:
    void take(std::uint8_t* block, size_t got, std::vector<iovec>& runs) {
        runs.clear();
        for (size_t at = 0; at < got; at += packetSize) {
            std::uint8_t* p = block + at;
            if (pid(p) == nullPID) continue;
            if (!runs.empty() && static_cast<std::uint8_t*>(runs.back().iov_base) + runs.back().iov_len == p)
                runs.back().iov_len += packetSize;
            else
                runs.push_back({p, packetSize});
            lastArrival_ = arrivalTime(p);
            ++count_;
        }
    }
    std::vector<std::uint8_t> tail(std::int64_t muxRate) const {
        const std::int64_t rest = count_ % alignedUnit;
        if (rest == 0) return {};
        return padding(alignedUnit - rest, lastArrival_, arrivalStep(muxRate));
    }

private:
    std::int64_t count_ = 0;
    std::uint32_t lastArrival_ = 0;
};

void writeRuns(int fd, std::vector<iovec> pieces, const std::filesystem::path& file) {
    for (size_t next = 0; next < pieces.size();) {
        const int batch = int(std::min<size_t>(pieces.size() - next, IOV_MAX));
        ssize_t n = ::writev(fd, pieces.data() + next, batch);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), file.filename().string());
        for (; next < pieces.size() && size_t(n) >= pieces[next].iov_len; ++next) n -= ssize_t(pieces[next].iov_len);
        if (next < pieces.size()) {
            pieces[next].iov_base = static_cast<std::uint8_t*>(pieces[next].iov_base) + n;
            pieces[next].iov_len -= size_t(n);
        }
    }
}

} // namespace

void compact(const std::filesystem::path& file, std::int64_t muxRate) {
    const std::string name = file.filename().string();
    M2TSRewrite rewrite(file, "compact");

    // The kept packets go out as runs straight from the block read, so no byte is copied twice.
    const auto chunk = std::make_unique<std::uint8_t[]>(chunkBytes);
    std::vector<iovec> runs;
    NullDrop drop;
    while (const size_t got = rewrite.read(chunk.get(), chunkBytes)) {
        if (got % packetSize != 0) throw BuildError::tool(name + " is not a 192-byte packet stream.");
        drop.take(chunk.get(), got, runs);
        rewrite.write(runs);
    }
    const auto nulls = drop.tail(muxRate);
    if (!nulls.empty()) rewrite.write(nulls.data(), nulls.size());
    rewrite.commit();
}

void compactStream(int input, const std::filesystem::path& file, std::int64_t muxRate,
                   const std::optional<std::pair<int, std::uint8_t>>& streamType) {
    const std::string name = file.filename().string();
    // A new file, never written through a link an earlier build left under this name.
    ::unlink(file.c_str());
    int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) throw std::system_error(errno, std::generic_category(), name);
    try {
        // Room for a block and a programme map carried over from the one before.
        const auto block = std::make_unique<std::uint8_t[]>(2 * chunkBytes);
        std::optional<StreamTypePatch> patcher;
        if (streamType) patcher = StreamTypePatch{streamType->first, streamType->second, std::nullopt};
        std::vector<iovec> runs;
        NullDrop drop;
        size_t carried = 0;
        std::int64_t written = 0;
        for (bool ended = false; !ended;) {
            // A whole block (a pipe gives little at a time), or what is left at the end.
            size_t got = carried;
            while (got < carried + chunkBytes) {
                const ssize_t n = ::read(input, block.get() + got, carried + chunkBytes - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) throw std::system_error(errno, std::generic_category(), name);
                if (n == 0) {
                    ended = true;
                    break;
                }
                got += size_t(n);
            }
            if (got % packetSize != 0) throw BuildError::tool(name + " is not a 192-byte packet stream.");
            const size_t whole = got - got % packetSize;
            // As setStreamType does: at the end nothing can follow, and a map carried over once spans a whole block.
            const size_t done = patcher ? patcher->block(block.get(), whole, ended ? whole : carried > 0 ? 1 : 0) : whole;
            drop.take(block.get(), done, runs);
            writeRuns(out, runs, file);
            for (const iovec& run : runs) written += std::int64_t(run.iov_len);
            // Writeback starts now, so dirty pages never pile up while ffmpeg goes on.
            ::sync_file_range(out, 0, written, SYNC_FILE_RANGE_WRITE);
            carried = got - done;
            if (carried > chunkBytes) throw BuildError::tool("A programme map in " + name + " never ends.");
            std::copy(block.get() + done, block.get() + got, block.get());
        }
        if (patcher && patcher->patched == 0)
            throw BuildError::tool("The menu stream in " + name + " has no graphics programme entry.");
        const auto nulls = drop.tail(muxRate);
        if (!nulls.empty()) writeRuns(out, {iovec{const_cast<std::uint8_t*>(nulls.data()), nulls.size()}}, file);
        if (::close(std::exchange(out, -1)) != 0) throw std::system_error(errno, std::generic_category(), name);
    } catch (...) {
        if (out >= 0) ::close(out);
        ::unlink(file.c_str());
        throw;
    }
}

} // namespace tamber::M2TS
