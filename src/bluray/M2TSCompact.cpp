#include "bluray/M2TS.h"
#include "bluray/M2TSFile.h"
#include "bluray/M2TSPackets.h"
#include "bluray/M2TSStreamTypePatch.h"
#include "bluray/BlurayStreamIDs.h"
#include "model/AtomicFile.h"
#include "outcome/BuildError.h"

#include <algorithm>
#include <array>
#include <limits>
#include <fcntl.h>
#include <utility>
#include <sys/uio.h>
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

// Arrival times for a stream its multiplexer wrote at a variable rate, where the arrival fields
// mean nothing. Each packet goes out when a constant-rate multiplexer at the disc's rate would
// send it: on its grid of packet times, one packet after the packet before at the soonest, and a
// PES's packets no sooner than `lead` before the PES's decoding time. The clock reference of the
// video PID is rewritten to the arrival time of its packet, and where 30 ms would pass without one
// a packet carrying only the clock is put in, as the constant-rate multiplexer does. Null packets
// are dropped; the result is what compacting that multiplexer's output gives, without ever making
// its padding. A graphics stream joins on the way, each of its PES by the same rule.
class ArrivalTimes {
public:
    ArrivalTimes(std::int64_t muxRate, int pcrPID, GraphicsStream* graphics)
        : step_(arrivalStep(muxRate)), pcrPID_(pcrPID), graphics_(graphics) {}

    void take(const std::uint8_t* block, size_t size, std::vector<std::uint8_t>& out) {
        for (size_t at = 0; at < size; at += packetSize) {
            const std::uint8_t* p = block + at;
            const int id = pid(p);
            // Padding, and clock references made for an earlier timing: both are made anew.
            if (id == nullPID || (id == pcrPID_ && (p[7] & 0x30) == 0x20)) continue;
            if (graphics_ && id == pmtPID)
                collectMap(p, out);
            else
                route(p, out);
        }
    }

    // The end of the stream: what is still held (a stream without a timed PES) goes out, and the
    // rest of a display set already begun; sets not yet begun are not needed.
    void finish(std::vector<std::uint8_t>& out) {
        if (!started_) {
            started_ = true;
            const std::vector<std::uint8_t> held = std::exchange(held_, {});
            for (size_t h = 0; h < held.size(); h += packetSize) send(held.data() + h, out);
        }
        if (setBegun_)
            for (; nextGraphic_ < graphic_.size(); ++nextGraphic_)
                emit(graphic_[nextGraphic_].packet.data(), graphic_[nextGraphic_].release, false, out);
        if (graphics_ && graphicsStarted_ && !declared_)
            throw BuildError::tool("The stream has no programme map to declare its pop-up menu in.");
    }

    // The padding that completes the last aligned unit.
    std::vector<std::uint8_t> tail(std::int64_t muxRate) const {
        const std::int64_t rest = count_ % alignedUnit;
        if (rest == 0) return {};
        return padding(alignedUnit - rest, std::uint32_t(last_ & 0x3FFFFFFF), arrivalStep(muxRate));
    }

private:
    struct Graphic {
        std::array<std::uint8_t, packetSize> packet;
        std::int64_t release;
    };

    static constexpr std::int64_t unset = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t lead = 63'000;             // 0.7 s in 90 kHz, ffmpeg's own delay
    static constexpr std::int64_t clockPeriod = 810'000;     // 30 ms in 27 MHz
    static constexpr std::int64_t wrap = std::int64_t(1) << 33;
    static constexpr int pmtPID = 0x0100;
    static constexpr int graphicsPID = BlurayStreamID::buttons(0);
    static constexpr std::uint8_t graphicsType = 0x91;

    // The DTS of a PES starting in the packet, else its PTS, else -1.
    static std::int64_t decodingTime(const std::uint8_t* p) {
        const size_t payload = payloadStart(p);
        if (payload == 0) return -1;
        const std::uint8_t* pes = p + payload;
        if (packetSize - payload < 19 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1) return -1;
        if ((pes[7] & 0xC0) == 0xC0)
            return std::int64_t(pes[14] >> 1 & 0x07) << 30 | std::int64_t(pes[15]) << 22 |
                   std::int64_t(pes[16] >> 1) << 15 | std::int64_t(pes[17]) << 7 | pes[18] >> 1;
        return pesPTS(p, payload);
    }

    // 33-bit time stamps as one running count, whichever way the next one lies.
    std::int64_t unwrap(std::int64_t ts) {
        if (!stamped_) {
            stamped_ = true;
            lastStamp_ = ts;
            return ts;
        }
        std::int64_t d = ((ts - lastStamp_) % wrap + wrap) % wrap;
        if (d >= wrap / 2) d -= wrap;
        lastStamp_ += d;
        return lastStamp_;
    }

    // The first point of the packet grid after the last packet that is not before `time`.
    std::int64_t gridFrom(std::int64_t time) const {
        if (time <= last_ + step_) return last_ + step_;
        return last_ + step_ * ((time - last_ + step_ - 1) / step_);
    }

    static bool carriesClock(const std::uint8_t* p) { return (p[7] & 0x20) && p[8] >= 7 && (p[9] & 0x10); }

    static void writeClock(std::uint8_t* p, std::int64_t time) {
        const std::uint64_t base = std::uint64_t(time / 300) & (std::uint64_t(wrap) - 1), ext = std::uint64_t(time % 300);
        p[10] = std::uint8_t(base >> 25);
        p[11] = std::uint8_t(base >> 17);
        p[12] = std::uint8_t(base >> 9);
        p[13] = std::uint8_t(base >> 1);
        p[14] = std::uint8_t((base & 1) << 7 | 0x7E | ext >> 8);
        p[15] = std::uint8_t(ext);
    }

    // Declares the graphics stream in a whole programme map section: a new entry, or the type of
    // one there already; the CRC made again.
    void declareGraphics(std::vector<std::uint8_t>& map) {
        if (map.size() < 16 || map[0] != 0x02) return;
        bool found = false;
        forEachPMTEntry(map.data(), 0, map.size() - 4, [&](std::uint8_t* entry) {
            if (entryPID(entry) != graphicsPID) return;
            entry[0] = graphicsType;
            found = true;
        });
        map.resize(map.size() - 4);
        if (!found) {
            map.insert(map.end(), {graphicsType, std::uint8_t(0xE0 | graphicsPID >> 8), std::uint8_t(graphicsPID), 0xF0, 0x00});
            const size_t length = map.size() + 4 - 3;
            if (length > 1021) throw BuildError::tool("A programme map has no room for the pop-up menu.");
            map[1] = std::uint8_t((map[1] & 0xF0) | length >> 8);
            map[2] = std::uint8_t(length);
        }
        const std::uint32_t crc = crc32mpeg(map.data(), map.size());
        for (int k = 0; k < 4; ++k) map.push_back(std::uint8_t(crc >> (24 - 8 * k)));
        declared_ = true;
    }

    void startGraphics(const std::uint8_t* p) {
        graphicsStarted_ = true;
        const std::int64_t first = pesPTS(p, payloadStart(p));
        firstPicture_ = first;
        graphics_->start(first);
        loadSet();
    }

    // The next display set as transport packets: one PES per segment, as ffmpeg would write it.
    void loadSet() {
        graphic_.clear();
        nextGraphic_ = 0;
        setBegun_ = false;
        const Bytes set = graphics_->next();
        for (size_t at = 0; at < set.size();) {
            if (set.size() - at < 13 || set[at] != 'P' || set[at + 1] != 'G')
                throw BuildError::tool("The pop-up menu's graphics are not a segment stream.");
            const auto u32 = [&](size_t k) {
                return std::int64_t(set[k]) << 24 | std::int64_t(set[k + 1]) << 16 | std::int64_t(set[k + 2]) << 8 | set[k + 3];
            };
            // The records keep 32 bits of each time: the rest comes from the first picture's.
            const auto full = [&](std::int64_t low) {
                return firstPicture_ + (((low - (firstPicture_ & 0xFFFFFFFF)) % (std::int64_t(1) << 32) +
                                         (std::int64_t(1) << 32)) % (std::int64_t(1) << 32));
            };
            const std::int64_t pts = full(u32(at + 2)), dts = full(u32(at + 6));
            const size_t length = size_t(set[at + 11]) << 8 | set[at + 12];
            if (set.size() - at - 13 < length)
                throw BuildError::tool("The pop-up menu's graphics are not a segment stream.");
            packetize(set.data() + at + 10, 3 + length, pts, dts);
            at += 13 + length;
        }
    }

    static void putTime(std::uint8_t* q, std::uint8_t prefix, std::int64_t t) {
        t &= wrap - 1;
        q[0] = std::uint8_t(prefix << 4 | (t >> 29 & 0x0E) | 1);
        q[1] = std::uint8_t(t >> 22);
        q[2] = std::uint8_t((t >> 14 & 0xFE) | 1);
        q[3] = std::uint8_t(t >> 7);
        q[4] = std::uint8_t((t << 1 & 0xFE) | 1);
    }

    void packetize(const std::uint8_t* segment, size_t size, std::int64_t pts, std::int64_t dts) {
        std::vector<std::uint8_t> pes{0, 0, 1, 0xBD, 0, 0, 0x84};
        const bool both = dts != pts;
        pes.push_back(both ? 0xC0 : 0x80);
        pes.push_back(both ? 10 : 5);
        pes.resize(pes.size() + (both ? 10 : 5));
        putTime(pes.data() + 9, both ? 3 : 2, pts);
        if (both) putTime(pes.data() + 14, 1, dts);
        pes.insert(pes.end(), segment, segment + size);
        const size_t length = pes.size() - 6;
        pes[4] = std::uint8_t(length > 0xFFFF ? 0 : length >> 8);
        pes[5] = std::uint8_t(length > 0xFFFF ? 0 : length);

        const std::int64_t release = (unwrap(dts) - lead) * 300;
        for (size_t at = 0; at < pes.size();) {
            Graphic g{{}, release};
            std::uint8_t* q = g.packet.data();
            const bool first = at == 0;
            q[4] = 0x47;
            q[5] = std::uint8_t((first ? 0x40 : 0) | graphicsPID >> 8);
            q[6] = std::uint8_t(graphicsPID);
            // The first packet says it can be started from; the last is filled up by stuffing.
            const size_t header = first ? 2 : 0;
            const size_t room = 184 - header, take = std::min(room, pes.size() - at);
            const size_t stuffing = room - take;
            const size_t field = header + stuffing;  // adaptation field bytes, length byte included
            q[7] = std::uint8_t((field > 0 ? 0x30 : 0x10) | continuity_[1]);
            continuity_[1] = std::uint8_t((continuity_[1] + 1) & 0x0F);
            std::uint8_t* w = q + 8;
            if (field > 0) {
                *w++ = std::uint8_t(field - 1);
                if (field > 1) {
                    *w++ = first ? 0x40 : 0x00;
                    std::fill(w, w + (field - 2), std::uint8_t(0xFF));
                    w += field - 2;
                }
            }
            std::copy(pes.data() + at, pes.data() + at + take, w);
            at += take;
            graphic_.push_back(g);
        }
    }

    void append(const std::uint8_t* p, std::int64_t time, bool clock, std::vector<std::uint8_t>& out) {
        const size_t at = out.size();
        out.insert(out.end(), p, p + packetSize);
        std::uint8_t* q = out.data() + at;
        const std::uint32_t ats = std::uint32_t(time & 0x3FFFFFFF);
        q[0] = std::uint8_t(ats >> 24);
        q[1] = std::uint8_t(ats >> 16);
        q[2] = std::uint8_t(ats >> 8);
        q[3] = std::uint8_t(ats);
        if (clock) {
            writeClock(q, time);
            // The schedule restarts from a reference sent before it was due; one sent late (after
            // a long packet) does not push the later ones back, as in ffmpeg's own schedule.
            lastClock_ = lastClock_ == unset ? time : std::max(time - clockPeriod, std::min(time, lastClock_ + clockPeriod));
        }
        last_ = time;
        ++count_;
    }

    void route(const std::uint8_t* p, std::vector<std::uint8_t>& out) {
        const int id = pid(p);
        if (unitStart(p)) {
            if (const std::int64_t ts = decodingTime(p); ts >= 0) {
                release_[size_t(id)] = (unwrap(ts) - lead) * 300;
                if (graphics_ && !graphicsStarted_ && id == pcrPID_) startGraphics(p);
            } else {
                release_[size_t(id)] = unset;
            }
        }
        if (!started_) {
            if (release_[size_t(id)] == unset) {
                held_.insert(held_.end(), p, p + packetSize);
                return;
            }
            // What came before the first timed packet goes out just before it, with room for a
            // clock reference.
            started_ = true;
            last_ = release_[size_t(id)] - step_ * std::int64_t(held_.size() / packetSize + 2);
            const std::vector<std::uint8_t> held = std::exchange(held_, {});
            for (size_t h = 0; h < held.size(); h += packetSize) send(held.data() + h, out);
        }
        send(p, out);
    }

    // The programme map, gathered packet by packet (with many streams it spans several), is
    // given the graphics stream and sent again in as many packets as it then needs.
    void collectMap(const std::uint8_t* p, std::vector<std::uint8_t>& out) {
        const size_t payload = payloadStart(p);
        if (payload == 0) return;
        if (unitStart(p)) {
            map_.clear();
            mapHeader_.assign(p, p + 8);
            const size_t section = sectionStart(p, payload);
            if (section >= packetSize) return;
            map_.assign(p + section, p + packetSize);
        } else if (!mapHeader_.empty()) {
            map_.insert(map_.end(), p + payload, p + packetSize);
        }
        if (mapHeader_.empty() || map_.size() < 3 || map_.size() < 3 + sectionLength(map_.data())) return;
        map_.resize(3 + sectionLength(map_.data()));
        declareGraphics(map_);
        // The map again, from a packet with the unit start and a zero pointer field.
        for (size_t at = 0; at < map_.size();) {
            std::uint8_t q[packetSize];
            std::fill(q, q + packetSize, std::uint8_t(0xFF));
            std::copy(mapHeader_.begin(), mapHeader_.begin() + 4, q);
            q[4] = 0x47;
            q[5] = std::uint8_t((at == 0 ? 0x40 : 0) | pmtPID >> 8);
            q[6] = std::uint8_t(pmtPID);
            q[7] = std::uint8_t(0x10 | mapContinuity_);
            mapContinuity_ = std::uint8_t((mapContinuity_ + 1) & 0x0F);
            size_t w = 8;
            if (at == 0) q[w++] = 0;
            const size_t take = std::min(packetSize - w, map_.size() - at);
            std::copy(map_.begin() + std::ptrdiff_t(at), map_.begin() + std::ptrdiff_t(at + take), q + w);
            at += take;
            route(q, out);
        }
        mapHeader_.clear();
    }

    // One packet at its time, after the clock-only packets that fall due before it.
    void emit(const std::uint8_t* p, std::int64_t release, bool clock, std::vector<std::uint8_t>& out) {
        for (;;) {
            const std::int64_t time = gridFrom(release == unset ? last_ : release);
            const std::int64_t due = lastClock_ == unset ? unset : lastClock_ + clockPeriod;
            // A packet with its own reference serves when the reference falls due at its time.
            if (due == unset ? clock : clock ? due >= time : due > time) break;
            std::uint8_t only[packetSize] = {};
            only[4] = 0x47;
            only[5] = std::uint8_t(pcrPID_ >> 8 & 0x1F);
            only[6] = std::uint8_t(pcrPID_);
            only[7] = std::uint8_t(0x20 | continuity_[0]);
            only[8] = 183;
            only[9] = 0x10;
            std::fill(only + 16, only + packetSize, std::uint8_t(0xFF));
            append(only, gridFrom(due == unset ? last_ : due), true, out);
        }
        append(p, gridFrom(release == unset ? last_ : release), clock, out);
    }

    void send(const std::uint8_t* p, std::vector<std::uint8_t>& out) {
        const int id = pid(p);
        const std::int64_t release = release_[size_t(id)];
        // Graphics whose time has come go first, a set at a time once begun.
        while (graphics_ && nextGraphic_ < graphic_.size() &&
               graphic_[nextGraphic_].release <= gridFrom(release == unset ? last_ : release)) {
            setBegun_ = true;
            emit(graphic_[nextGraphic_].packet.data(), graphic_[nextGraphic_].release, false, out);
            if (++nextGraphic_ == graphic_.size()) loadSet();
        }
        if (id == pcrPID_ && (p[7] & 0x10)) continuity_[0] = p[7] & 0x0F;
        emit(p, release, id == pcrPID_ && carriesClock(p), out);
    }

    const std::int64_t step_;
    const int pcrPID_;
    GraphicsStream* const graphics_;
    std::vector<std::int64_t> release_ = std::vector<std::int64_t>(8192, unset);
    std::vector<std::uint8_t> held_;
    bool started_ = false;
    bool stamped_ = false;
    std::int64_t lastStamp_ = 0;
    std::int64_t last_ = 0;
    std::int64_t lastClock_ = unset;  // the clock reference's schedule
    // The video PID's last counter (a clock-only packet repeats it) and the graphics PID's next.
    std::uint8_t continuity_[2] = {15, 0};
    std::int64_t count_ = 0;
    bool graphicsStarted_ = false;
    bool declared_ = false;
    bool setBegun_ = false;
    std::int64_t firstPicture_ = 0;
    std::vector<Graphic> graphic_;  // the display set on its way
    std::vector<std::uint8_t> map_, mapHeader_;  // the programme map being gathered
    std::uint8_t mapContinuity_ = 0;
    size_t nextGraphic_ = 0;
};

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

void compactStream(ByteSource& input, const std::filesystem::path& file, std::int64_t muxRate,
                   const std::optional<std::pair<int, std::uint8_t>>& streamType, Arrival arrival,
                   GraphicsStream* graphics) {
    const std::string name = file.filename().string();
    // A new file under a name of its own, which takes the clip's name only once it is whole: never
    // written through a link an earlier build left under that name. A crash only costs a new
    // multiplex, so the file is not flushed here (the cache flushes what it keeps).
    AtomicFile written(file, {.temporaryName = "." + name + ".XXXXXX", .mode = {}, .flush = false, .create = true});
    const int out = written.fd();
    // Room for a block and a programme map carried over from the one before.
    const auto block = std::make_unique<std::uint8_t[]>(2 * chunkBytes);
    std::optional<StreamTypePatch> patcher;
    if (streamType) patcher = StreamTypePatch{streamType->first, streamType->second, std::nullopt};
    std::vector<iovec> runs;
    NullDrop drop;
    ArrivalTimes times(muxRate, BlurayStreamID::video, graphics);
    std::vector<std::uint8_t> timed;
    size_t carried = 0;
    std::int64_t sent = 0;
    for (bool ended = false; !ended;) {
        // A whole block (a pipe gives little at a time), or what is left at the end.
        size_t got = carried;
        while (got < carried + chunkBytes) {
            const size_t n = input.read(block.get() + got, carried + chunkBytes - got);
            if (n == 0) {
                ended = true;
                break;
            }
            got += n;
        }
        if (got % packetSize != 0) throw BuildError::tool(name + " is not a 192-byte packet stream.");
        const size_t whole = got - got % packetSize;
        // As setStreamType does: at the end nothing can follow, and a map carried over once spans a whole block.
        const size_t done = patcher ? patcher->block(block.get(), whole, ended ? whole : carried > 0 ? 1 : 0) : whole;
        if (arrival == Arrival::assigned) {
            timed.clear();
            times.take(block.get(), done, timed);
            if (ended) times.finish(timed);
            runs.assign(1, iovec{timed.data(), timed.size()});
        } else {
            drop.take(block.get(), done, runs);
        }
        const std::int64_t size = writePieces(out, runs, file);
        // Writeback of this block starts now, so dirty pages never pile up while ffmpeg goes on
        // and the cache's sync of the finished clip has little left to wait for.
        ::sync_file_range(out, sent, size, SYNC_FILE_RANGE_WRITE);
        sent += size;
        carried = got - done;
        if (carried > chunkBytes) throw BuildError::tool("A programme map in " + name + " never ends.");
        std::copy(block.get() + done, block.get() + got, block.get());
    }
    if (patcher && patcher->patched == 0)
        throw BuildError::tool("The menu stream in " + name + " has no graphics programme entry.");
    const auto nulls = arrival == Arrival::assigned ? times.tail(muxRate) : drop.tail(muxRate);
    if (!nulls.empty()) writePieces(out, {iovec{const_cast<std::uint8_t*>(nulls.data()), nulls.size()}}, file);
    written.commit();
}

} // namespace tamber::M2TS
