#include "vcd/VCDInfo.h"

#include "vcd/CDSector.h"

namespace tamber::VCDAuthor {

namespace {

constexpr int palFlagBytes = 13;
constexpr int lastMarkedTrack = 97;
constexpr size_t contentTableBytes = 1980;

std::uint8_t bcd(int v) { return std::uint8_t((v / 10) * 16 + v % 10); }

} // namespace

Bytes infoVCD(const Project& project, const std::string& label, const std::vector<Track>& tracks,
              const std::vector<Segment>& segments, long long psdSize, int highestListID, int segStart) {
    ByteWriter w;
    w.ascii("VIDEO_CD", 8);
    w.u8(2); // Video CD 2.0
    w.u8(0); // system profile tag
    w.ascii(label, 16, 0x20);
    w.u16(1); // volumes in the album
    w.u16(1); // this volume

    Bytes pal(palFlagBytes, 0);
    for (size_t i = 0; i < tracks.size() && i <= lastMarkedTrack; ++i)
        if (tracks[i].pal) pal[i / 8] |= std::uint8_t(1u << (i % 8));
    w.bytes(pal);

    w.u8(0); // status flags
    w.u32(psdSize);
    if (segments.empty()) {
        w.zeros(3);
    } else {
        auto msf = CDSector::msfBCD(segStart);
        w.bytes(msf.data(), msf.size());
    }
    w.u8(8); // LOT offsets count units of 8 bytes
    w.u16(highestListID);
    long long items = 0;
    for (const Segment& s : segments) items += s.count;
    w.u16(items);

    // Every still is described as motion video with stereo sound; further items of one still
    // carry the continuation bit.
    bool palDisc = project.standard == TVStandard::pal;
    std::uint8_t firstItem = palDisc ? 0x1E : 0x0E;
    std::uint8_t continued = palDisc ? 0x3E : 0x2E;
    Bytes content(contentTableBytes, 0);
    for (const Segment& s : segments) {
        if (s.count <= 0 || s.first < 0) continue;
        for (int j = 0; j < s.count; ++j) {
            size_t at = size_t(s.first) + size_t(j);
            if (at >= contentTableBytes) break;
            content[at] = j == 0 ? firstItem : continued;
        }
    }
    w.bytes(content);
    w.pad(2048); // playing times and reserved bytes
    return w.data;
}

Bytes entriesVCD(const std::vector<EntryPoint>& entries) {
    ByteWriter w;
    w.ascii("ENTRYVCD", 8);
    w.u8(2);
    w.u8(0);
    w.u16(std::int64_t(entries.size()));
    for (size_t i = 0; i < entries.size() && i < size_t(mostEntryPoints); ++i) {
        w.u8(bcd(entries[i].track));
        auto msf = CDSector::msfBCD(entries[i].lsn);
        w.bytes(msf.data(), msf.size());
    }
    w.pad(2048);
    return w.data;
}

} // namespace tamber::VCDAuthor
