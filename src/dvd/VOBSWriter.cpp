/*
 * Lays analysed streams one after another into VOB files. append works out the cell addresses,
 * then reads the stream in chunks, has fillNav complete the NAV packs inside the buffer and passes
 * the chunk to write, which opens files through openNext as needed. sector_ runs on across streams
 * and files, so streams must be appended in the order they take on the disc, and close ends the
 * last file.
 */
#include "dvd/VOBSWriter.h"

#include "dvd/MPEGPS.h"
#include "dvd/NavPack.h"

#include <algorithm>
#include <stdexcept>

namespace tamber {

namespace {

using MPEGPS::packSize;
constexpr std::size_t chunkSize = 2 << 20;

// Which cell plan each VOBU belongs to; a later plan wins an overlap.
std::vector<std::size_t> cellOfVOBU(const VOBStream& stream, const std::vector<CellPlan>& cells) {
    std::size_t count = stream.vobus.size();
    if (count > 0 && cells.empty()) throw std::invalid_argument("a stream with VOBUs needs a cell plan");
    // A VOBU that no plan covers stays with the first cell.
    std::vector<std::size_t> owner(count, 0);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const auto& r = cells[c].vobuRange;
        if (r.lower >= r.upper || r.upper > count) throw std::invalid_argument("cell plan outside the stream");
        std::fill(owner.begin() + std::ptrdiff_t(r.lower), owner.begin() + std::ptrdiff_t(r.upper), c);
    }
    return owner;
}

} // namespace

VOBSWriter::VOBSWriter(std::filesystem::path folder, std::string baseName, Holds holds, bool pal)
    : folder_(std::move(folder)), baseName_(std::move(baseName)), holds_(holds), pal_(pal) {}

std::vector<VOBSWriter::CellAddress> VOBSWriter::append(const VOBStream& stream, const std::vector<CellPlan>& cells,
                                                        const std::function<void(double)>& progress) {
    // Addresses follow from the analysis alone, before any byte moves.
    std::int64_t base = sector_;
    const auto& vobus = stream.vobus;
    // This also checks the cell ranges, which the loop below uses as indexes without looking
    // again.
    auto owner = cellOfVOBU(stream, cells);
    std::vector<CellAddress> addresses;
    for (const auto& cell : cells) {
        const auto& r = cell.vobuRange;
        CellAddress a;
        // With base 1000 and a last VOBU of 25 packs at pack 40, lastVOBU is 1040 and last is 1040
        // + 25 - 1 = 1064.
        a.first = base + vobus[r.lower].pack;
        a.lastVOBU = base + vobus[r.upper - 1].pack;
        a.last = a.lastVOBU + vobus[r.upper - 1].packs - 1;
        for (std::size_t i = r.lower; i < r.upper; ++i) a.vobuSectors.push_back(base + vobus[i].pack);
        addresses.push_back(std::move(a));
    }

    // Copy in chunks, filling each NAV pack inside the chunk that holds it.
    StreamFile in = StreamFile::openRead(stream.url);
    std::vector<std::uint8_t> chunk(chunkSize);
    std::int64_t firstPack = 0;
    std::size_t next = 0;
    while (std::size_t got = in.read(chunk.data(), chunk.size())) {
        auto packs = std::int64_t(got / packSize);
        // next carries over from chunk to chunk, which relies on the VOBUs being in pack order. A
        // VOBU at pack 1030 is filled in the chunk that starts at pack 1024, six packs in. base is
        // the sector count from before the copy, since write moves sector_ on.
        for (; next < vobus.size() && vobus[next].pack < firstPack + packs; ++next) {
            std::uint8_t* nav = chunk.data() + std::size_t(vobus[next].pack - firstPack) * packSize;
            fillNav(nav, stream, next, base, cells[owner[next]], pal_);
        }
        write(chunk.data(), got);
        firstPack += packs;
        if (progress) progress(double(firstPack) / double(std::max<std::int64_t>(stream.totalPacks, 1)));
    }
    return addresses;
}

void VOBSWriter::close() {
    if (!file_) return;
    // file_ is emptied before the file is closed, so an error while closing does not leave the
    // writer holding that file.
    StreamFile file = std::move(*file_);
    file_.reset();
    file.close();
}

void VOBSWriter::openNext() {
    close();
    std::string name;
    if (baseName_ == "VIDEO_TS") {
        name = "VIDEO_TS.VOB";
    } else {
        ++fileIndex_;
        name = baseName_ + (holds_ == Holds::menus ? "0" : std::to_string(fileIndex_)) + ".VOB";
    }
    file_ = StreamFile::create(folder_ / name);
    fileSectors_ = 0;
}

void VOBSWriter::write(const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        if (!file_ || (holds_ == Holds::titles && fileSectors_ >= fileLimit)) openNext();
        auto sectors = std::int64_t(length / packSize);
        // Titles are split at the limit: with 523264 sectors in the file, a chunk of 1024 puts
        // 1023 here and the last one in the next file.
        if (holds_ == Holds::titles) sectors = std::min(sectors, fileLimit - fileSectors_);
        // A remainder shorter than one sector would otherwise keep this loop running for ever.
        if (sectors <= 0) throw VOBError::notProgramStream(baseName_);
        auto bytes = std::size_t(sectors) * packSize;
        file_->write(data, bytes);
        fileSectors_ += sectors;
        sector_ += sectors;
        data += bytes;
        length -= bytes;
    }
}

} // namespace tamber
