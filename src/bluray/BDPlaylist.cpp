#include "bluray/BDPlaylist.h"

#include <cstdio>

namespace tamber::BDFiles {

namespace {

constexpr size_t playlistStart = 58;
constexpr std::int64_t entryMark = 1;
constexpr std::int64_t linkPoint = 2;

// Video first, then audio, subtitles and menu graphics; each kind in the given order. A
// stream's position within its kind, from 1, is the number stream selection uses.
Bytes streamTable(const std::vector<BDStream>& streams) {
    ByteWriter w;
    w.u16(0);
    for (auto kind : {BDStream::Kind::video, BDStream::Kind::audio, BDStream::Kind::pg, BDStream::Kind::ig}) {
        std::int64_t count = 0;
        for (const auto& s : streams) count += s.kind == kind;
        w.u8(count);
    }
    w.zeros(3 + 5);  // no secondary audio, secondary video or picture-in-picture subtitles
    for (auto kind : {BDStream::Kind::video, BDStream::Kind::audio, BDStream::Kind::pg, BDStream::Kind::ig})
        for (const auto& s : streams) {
            if (s.kind != kind) continue;
            w.u8(9);
            w.u8(1);  // a stream of the play item's own clip
            w.u16(s.pid);
            w.zeros(6);
            w.bytes(s.stnAttributes());
        }
    return w.data;
}

void playItem(ByteWriter& w, const PlayItem& item, const Bytes& table) {
    w.u16(34 + std::int64_t(table.size()));
    char name[16];
    std::snprintf(name, sizeof name, "%05d", item.clip);
    w.ascii(name, 5);
    w.ascii("M2TS", 4);
    w.u16(0x0001);  // connection condition 1, no angles
    w.u8(0);        // STC sequence
    w.u32(item.inTime);
    w.u32(item.outTime);
    w.zeros(8);  // nothing prohibited
    w.u8(0);     // no random-access restriction
    w.u8(item.still);
    w.u16(item.still == 1 ? item.stillSeconds : 0);
    w.u16(std::int64_t(table.size()));
    w.bytes(table);
}

} // namespace

Bytes playlist(const std::vector<PlayItem>& items, const std::vector<BDStream>& streams, const std::vector<Mark>& marks,
               bool uhd) {
    ByteWriter w;
    w.ascii("MPLS", 4);
    w.ascii(uhd ? "0300" : "0200", 4);
    w.u32(playlistStart);
    w.u32(0);  // marks block: patched once the play items are written
    w.u32(0);  // no extension data
    w.zeros(20);

    // Application information: sequential playback, nothing prohibited.
    w.u32(14);
    w.u8(0);
    w.u8(1);
    w.u16(0);
    w.zeros(8);
    w.u16(0);

    const Bytes table = streamTable(streams);
    w.u32(0);
    w.u16(0);
    w.u16(std::int64_t(items.size()));
    w.u16(0);  // no sub-paths
    for (const auto& item : items) playItem(w, item, table);
    w.set32(playlistStart, std::int64_t(w.size() - playlistStart - 4));

    const size_t marksStart = w.size();
    w.set32(12, std::int64_t(marksStart));
    w.u32(2 + 14 * std::int64_t(marks.size()));
    w.u16(std::int64_t(marks.size()));
    for (const auto& mark : marks) {
        w.u8(0);
        w.u8(mark.link ? linkPoint : entryMark);
        w.u16(mark.item);
        w.u32(mark.time);
        w.u16(0xFFFF);
        w.u32(0);
    }
    return w.data;
}

} // namespace tamber::BDFiles
