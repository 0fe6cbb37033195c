/*
 * Splices ready-made packs into a program stream held in memory: insertAfterFirstNav joins first
 * pack, new packs and the rest, retime then rewrites the clocks in the joined bytes, and only
 * after that is the destination created.
 */
#include "dvd/SubpictureInsert.h"

#include "dvd/MPEGPS.h"
#include "platform/StreamFile.h"
#include "dvd/VOBStream.h"

namespace tamber::MPEGPS {

namespace {

// One pack's time at 27 MHz as the muxer counts it.
constexpr std::uint64_t packTicks = 43875;

Bytes readAll(const std::filesystem::path& path) {
    StreamFile in = StreamFile::openRead(path);
    Bytes data(std::filesystem::file_size(path));
    data.resize(in.read(data.data(), data.size()));
    return data;
}

// Counts packs in the joined stream, so 1 to inserted are the new ones. With two inserted, packs 1
// and 2 get the first clock plus 43875 and 87750, and each later pack's own clock moves on by
// 87750. Only the six clock bytes change.
void retime(Bytes& out, std::size_t inserted) {
    auto first = scr27(out, 0);
    if (!first) return;
    for (std::size_t p = 1; p * packSize + 14 <= out.size(); ++p) {
        std::size_t at = p * packSize;
        auto own = scr27(out, at);
        if (!own) continue;
        std::uint64_t value = p <= inserted ? *first + p * packTicks : *own + inserted * packTicks;
        auto header = packHeader(value / 300, std::uint32_t(value % 300), 0);
        std::copy(header.begin() + 4, header.begin() + 10, out.begin() + std::ptrdiff_t(at) + 4);
    }
}

} // namespace

void insertAfterFirstNav(const std::filesystem::path& source, const std::filesystem::path& destination,
                         const std::vector<Bytes>& packs) {
    Bytes in = readAll(source);
    if (in.size() < packSize) throw VOBError::notProgramStream(source.filename().string());
    Bytes out(in.begin(), in.begin() + packSize);
    for (const auto& pack : packs) out.insert(out.end(), pack.begin(), pack.end());
    out.insert(out.end(), in.begin() + packSize, in.end());
    retime(out, packs.size());
    StreamFile file = StreamFile::create(destination);
    file.write(out.data(), out.size());
    file.close();
}

} // namespace tamber::MPEGPS
