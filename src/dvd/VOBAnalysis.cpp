/*
 * Cuts a DVD program stream into VOBUs in one pass from front to back. analyze checks the header
 * of each 2048-byte pack and hands the pack to an Analyser, which opens a VOBU at a navigation
 * pack and credits what follows to it until the next one. Positions are counted and start codes
 * may straddle packs, so packs must come in file order without gaps. finish closes the last VOBU
 * and joins the times, so it is called once, at the end.
 */
#include "dvd/VOBAnalysis.h"

#include "dvd/MPEGPS.h"
#include "platform/StreamFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace tamber::MPEGPS {

namespace {

constexpr std::size_t chunkSize = 1 << 20;

// A 33-bit timestamp spread over five bytes; the masks and the last shift drop the marker bits.
// The bytes 21 00 05 BF 21 give 65536 + 24448 + 16 = 90000, one second.
std::int64_t readPTS(const std::uint8_t* p) {
    return (std::int64_t(p[0] & 0x0E) << 29) | (std::int64_t(p[1]) << 22) | (std::int64_t(p[2] & 0xFE) << 14) |
           (std::int64_t(p[3]) << 7) | (std::int64_t(p[4]) >> 1);
}

bool startCode(const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1; }

std::size_t packetLength(const std::uint8_t* p) { return (std::size_t(p[4]) << 8) | p[5]; }

// True when the first packet, or the one right after a system header (0xBB), is a private stream 2
// packet (0xBF) with substream byte 0. Without stuffing, a system header of length 18 starts at 14
// and puts that packet at 14 + 6 + 18 = 38.
bool isNavPack(const std::uint8_t* pack) {
    std::size_t first = 14 + (pack[13] & 7);
    auto isPCI = [&](std::size_t at) {
        return at + 7 <= packSize && startCode(pack + at) && pack[at + 3] == 0xBF && pack[at + 6] == 0;
    };
    if (first + 6 > packSize || !startCode(pack + first)) return false;
    if (pack[first + 3] == 0xBF) return isPCI(first);
    if (pack[first + 3] != 0xBB) return false;
    std::size_t next = first + 6 + packetLength(pack + first);
    return next <= 2040 && isPCI(next);
}

// Finds picture start codes and their coding types across packet and pack boundaries.
class PictureScanner {
public:
    struct Picture {
        std::int64_t pack;
        int type; // 1 I, 2 P, 3 B
    };

    void scan(const std::uint8_t* p, const std::uint8_t* end, std::int64_t pack, bool& seqEnd) {
        while (p < end) {
            if (state_ != State::outside) {
                consume(*p++, pack, seqEnd);
                continue;
            }
            // Outside a header only a 0x01 after two zeros matters, so jump from one 0x01 to the next.
            auto* one = static_cast<const std::uint8_t*>(std::memchr(p, 1, std::size_t(end - p)));
            if (!one) {
                std::size_t run = zerosBefore(end, p, 2);
                zeros_ = std::min(run == std::size_t(end - p) ? zeros_ + int(run) : int(run), 2);
                return;
            }
            std::size_t run = zerosBefore(one, p, 2);
            // The prefix may be split between packets: a payload ending in 00 followed by one
            // starting 00 01 gives 1 + 1 = 2 zeros here.
            int zeros = run == std::size_t(one - p) ? zeros_ + int(run) : int(run);
            if (zeros >= 2) state_ = State::prefixSeen;
            zeros_ = 0;
            p = one + 1;
        }
    }

    std::vector<Picture> pictures;

private:
    // The zero bytes just before `at` (not before `from`), counted up to `most`.
    static std::size_t zerosBefore(const std::uint8_t* at, const std::uint8_t* from, std::size_t most) {
        std::size_t run = 0;
        while (run < most && at - run > from && at[-1 - std::ptrdiff_t(run)] == 0) ++run;
        return run;
    }

    void consume(std::uint8_t b, std::int64_t pack, bool& seqEnd) {
        if (state_ == State::prefixSeen) {
            state_ = State::outside;
            zeros_ = 0;
            if (b == 0xB7) seqEnd = true;
            if (b == 0x00) {
                picturePack_ = pack;
                state_ = State::inHeader;
                headerBytes_ = 0;
            }
            return;
        }
        // The type sits in bits 3 to 5 of the second byte after the start code, so 0x10 gives 2, a
        // P picture. The picture is booked on the pack that held the end of its start code, even
        // if this byte comes from a later one.
        if (state_ == State::inHeader && ++headerBytes_ == 2) {
            pictures.push_back({picturePack_, (b >> 3) & 7});
            state_ = State::outside;
        }
        if (b == 0) {
            zeros_ = std::min(zeros_ + 1, 2); // two are all a start code needs
            return;
        }
        if (b == 1 && zeros_ >= 2) state_ = State::prefixSeen;
        zeros_ = 0;
    }

    enum class State { outside, prefixSeen, inHeader };
    State state_ = State::outside;
    int zeros_ = 0;
    int headerBytes_ = 0;
    std::int64_t picturePack_ = 0;
};

class Analyser {
public:
    explicit Analyser(std::int64_t frameTicks) : frameTicks_(frameTicks) {}

    // The VOBU opens first so that the navigation pack itself counts towards it, and packCount_
    // rises last because both calls use it as this pack's index.
    void pack(const std::uint8_t* pack) {
        if (isNavPack(pack)) openVOBU(pack);
        walk(pack);
        ++packCount_;
    }

    std::vector<VOBU> finish() {
        closeVOBU();
        // Each VOBU but the last is made to end where the next begins, whatever its own timestamps
        // gave; max keeps its length from going negative when times jump back.
        for (std::size_t i = 0; i + 1 < vobus_.size(); ++i)
            vobus_[i].eptm = std::max(vobus_[i].sptm, vobus_[i + 1].sptm);
        return std::move(vobus_);
    }

    std::int64_t packCount() const { return packCount_; }

private:
    void openVOBU(const std::uint8_t* nav) {
        // Closing reads the timestamps and pictures gathered so far, so it must come before they
        // are reset. The scanner loses only its list, not its state, as a start code may be under
        // way.
        closeVOBU();
        open_ = VOBU{};
        open_->pack = packCount_;
        open_->scr = std::int64_t(MPEGPS::scr(nav));
        minPTS_.reset();
        maxPTS_.reset();
        scanner_.pictures.clear();
    }

    void closeVOBU() {
        if (!open_) return;
        VOBU v = std::move(*open_);
        open_.reset();
        v.packs = packCount_ - v.pack;
        // Pictures are stored in decoding order, so the smallest timestamp, not the first, marks
        // the start. Without a video timestamp the VOBU starts where the one before it ended.
        v.sptm = minPTS_ ? *minPTS_ : (vobus_.empty() ? 0 : vobus_.back().eptm);
        v.eptm = maxPTS_ ? *maxPTS_ + frameTicks_ : v.sptm;
        v.refEnds = referenceEnds(v);
        vobus_.push_back(std::move(v));
    }

    std::vector<std::int64_t> referenceEnds(const VOBU& v) const {
        std::vector<std::int64_t> ends;
        const auto& pics = scanner_.pictures;
        for (std::size_t i = 0; i < pics.size() && ends.size() < 3; ++i) {
            if (pics[i].type != 1 && pics[i].type != 2) continue;
            std::int64_t endPack = i + 1 < pics.size() ? pics[i + 1].pack : v.pack + v.packs - 1;
            ends.push_back(std::max<std::int64_t>(endPack - v.pack, 0));
        }
        return ends;
    }

    void walk(const std::uint8_t* pack) {
        std::size_t at = 14 + (pack[13] & 7);
        while (at + 6 <= packSize && startCode(pack + at)) {
            std::uint8_t id = pack[at + 3];
            if (id == 0xB9) return;
            std::size_t length = packetLength(pack + at);
            if (id == 0xE0 || id == 0xBD || id == 0xC0) examine(pack, at, length, id);
            at += 6 + length;
        }
    }

    void examine(const std::uint8_t* pack, std::size_t at, std::size_t length, std::uint8_t id) {
        std::size_t end = std::min(at + 6 + length, packSize);
        if (end < at + 9) return;
        std::size_t payload = at + 9 + pack[at + 8];
        if (id == 0xE0) {
            if ((pack[at + 7] & 0x80) && end >= at + 14) notePTS(readPTS(pack + at + 9));
            bool seqEnd = false;
            if (payload < end) scanner_.scan(pack + payload, pack + end, packCount_, seqEnd);
            if (seqEnd && open_) open_->seqEnd = true;
            return;
        }
        if (!open_ || payload >= end) return;
        std::int64_t offset = packCount_ - open_->pack;
        if (id == 0xC0) {
            open_->audioFirst.try_emplace(0, offset);
            return;
        }
        // Substreams 0x20 to 0x3F are sub-pictures, numbered by their low five bits (0x21 is 1);
        // the rest count as sound, numbered by the low three (0x81 is 1). try_emplace leaves an
        // earlier entry alone, so the first pack stays.
        std::uint8_t sub = pack[payload];
        if (sub >= 0x20 && sub <= 0x3F)
            open_->spuFirst.try_emplace(sub & 0x1F, offset);
        else
            open_->audioFirst.try_emplace(sub & 7, offset);
    }

    void notePTS(std::int64_t pts) {
        minPTS_ = minPTS_ ? std::min(*minPTS_, pts) : pts;
        maxPTS_ = maxPTS_ ? std::max(*maxPTS_, pts) : pts;
    }

    std::int64_t frameTicks_;
    std::int64_t packCount_ = 0;
    std::vector<VOBU> vobus_;
    std::optional<VOBU> open_;
    std::optional<std::int64_t> minPTS_, maxPTS_;
    PictureScanner scanner_;
};

} // namespace

VOBStream analyze(const std::filesystem::path& file, int vobID, std::int64_t frameTicks) {
    std::string name = file.filename().string();
    StreamFile in = StreamFile::openRead(file);
    Analyser analyser(frameTicks);
    std::vector<std::uint8_t> chunk(chunkSize);
    while (std::size_t got = in.read(chunk.data(), chunk.size())) {
        if (got % packSize != 0) throw VOBError::notProgramStream(name);
        for (std::size_t at = 0; at < got; at += packSize) {
            const std::uint8_t* pack = chunk.data() + at;
            if (!startCode(pack) || pack[3] != 0xBA) throw VOBError::notProgramStream(name);
            analyser.pack(pack);
        }
    }
    VOBStream stream;
    stream.url = file;
    stream.vobID = vobID;
    stream.frameTicks = frameTicks;
    stream.totalPacks = analyser.packCount();
    stream.vobus = analyser.finish();
    if (stream.vobus.empty()) throw VOBError::noNavPacks(name);
    return stream;
}

} // namespace tamber::MPEGPS
