// The subtitle units of a title, put into its encoded program stream after the encode. Given to
// ffmpeg's DVD muxer instead, units close together (a blank unit and a cue at the start) reach
// the VOB in one PES packet with one time stamp, and players lose the first cue.
#include "dvd/SubpictureInsert.h"

#include "dvd/MPEGPS.h"
#include "dvd/SPUEncoder.h"
#include "platform/StreamFile.h"
#include "dvd/VOBStream.h"

#include <algorithm>
#include <optional>

namespace tamber::MPEGPS {

namespace {

// A unit is in the player's hands this long before it shows, as a DVD player expects.
constexpr std::int64_t readAhead = 45000;
// How far into the source the first picture must have come.
constexpr int searchedPacks = 4096;

std::uint64_t stamp(const std::uint8_t* b) {
    return (std::uint64_t(b[0] >> 1) & 7) << 30 | std::uint64_t(b[1]) << 22 | std::uint64_t(b[2] >> 1) << 15 |
           std::uint64_t(b[3]) << 7 | std::uint64_t(b[4] >> 1);
}

// The time stamp of the first video PES packet of the pack, if it has one.
std::optional<std::uint64_t> videoStamp(const Bytes& pack) {
    if (pack.size() < 14) return std::nullopt;
    std::size_t at = 14 + (pack[13] & 7);
    while (at + 6 <= pack.size()) {
        if (pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1) return std::nullopt;
        const std::uint8_t id = pack[at + 3];
        const std::size_t length = std::size_t(pack[at + 4]) << 8 | pack[at + 5];
        if (id == 0xE0 && at + 14 <= pack.size() && (pack[at + 7] & 0x80)) return stamp(&pack[at + 9]);
        at += 6 + length;
    }
    return std::nullopt;
}

// Reads one whole pack; false at the end (a shorter tail is left in `pack`).
bool readPack(StreamFile& in, Bytes& pack) {
    pack.resize(packSize);
    const std::size_t got = in.read(pack.data(), packSize);
    pack.resize(got);
    return got == packSize;
}

std::optional<std::uint64_t> firstPicture(const std::filesystem::path& source) {
    StreamFile in = StreamFile::openRead(source);
    Bytes pack;
    for (int n = 0; n < searchedPacks && readPack(in, pack); ++n)
        if (auto pts = videoStamp(pack)) return pts;
    return std::nullopt;
}

void setClock(Bytes& pack, std::uint64_t clock27) {
    const auto header = packHeader(clock27 / 300, std::uint32_t(clock27 % 300), 0);
    std::copy(header.begin() + 4, header.begin() + 10, pack.begin() + 4);
}

} // namespace

void insertTimedUnits(const std::filesystem::path& source, const std::filesystem::path& destination,
                      std::vector<TimedUnit> units) {
    const std::string name = source.filename().string();
    const auto first = firstPicture(source);
    if (!first) throw VOBError::notProgramStream(name);
    std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.time < b.time; });

    StreamFile in = StreamFile::openRead(source);
    StreamFile out = StreamFile::create(destination);
    Bytes pack;
    if (!readPack(in, pack) || !scr27(pack, 0)) throw VOBError::notProgramStream(name);
    std::uint64_t before = *scr27(pack, 0);
    out.write(pack.data(), pack.size());

    std::size_t next = 0;
    while (readPack(in, pack)) {
        const std::uint64_t clock = scr27(pack, 0).value_or(before);
        // Every unit due by this pack's clock goes in before it, its packs spread evenly between
        // the two clocks so each stays later than the one before.
        std::vector<Bytes> due;
        for (; next < units.size(); ++next) {
            const TimedUnit& u = units[next];
            const std::int64_t pts = std::int64_t(*first) + std::max<std::int64_t>(u.time, 0);
            if ((pts - readAhead) * 300 > std::int64_t(clock)) break;
            for (Bytes& p : SPUEncoder::packs(u.unit, std::uint64_t(pts), 0, u.stream)) due.push_back(std::move(p));
        }
        const std::uint64_t gap = clock > before ? clock - before : 0;
        for (std::size_t i = 0; i < due.size(); ++i) {
            setClock(due[i], before + gap * (i + 1) / (due.size() + 1));
            out.write(due[i].data(), due[i].size());
        }
        out.write(pack.data(), pack.size());
        before = clock;
    }
    out.write(pack.data(), pack.size());  // a tail shorter than a pack, such as the end code
    out.close();
}

} // namespace tamber::MPEGPS
