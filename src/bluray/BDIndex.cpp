#include "bluray/BDIndex.h"

namespace tamber::BDFiles {

namespace {

constexpr size_t indexesStart = 120;

enum class Playback { movie, interactive };

// One index entry: an HDMV movie object, played as a movie title or as an interactive one.
void object(ByteWriter& w, int number, Playback playback) {
    w.u8(0x40);
    w.zeros(3);
    w.u8(playback == Playback::interactive ? 0x40 : 0x00);
    w.zeros(1);
    w.u16(number);
    w.zeros(4);
}

} // namespace

Bytes index(int firstPlayObject, std::optional<int> topMenuObject, const std::vector<int>& titleObjects, bool uhd,
            bool hdr10, int rateCode) {
    ByteWriter w;
    w.ascii("INDX", 4);
    w.ascii(uhd ? "0300" : "0200", 4);
    w.u32(indexesStart);
    w.u32(0);  // extension data: patched below for a 4K disc
    w.zeros(24);

    // Application information: a 4K disc declares its starting dynamic range and picture.
    w.u32(34);
    w.u8(uhd && hdr10 ? 1 : 0);
    w.u8(uhd ? 0x80 | (rateCode & 0x0F) : 0);
    w.pad(indexesStart);

    w.u32(26 + 12 * std::int64_t(titleObjects.size()));
    object(w, firstPlayObject, Playback::movie);
    object(w, topMenuObject.value_or(0xFFFF), Playback::interactive);
    w.u16(std::int64_t(titleObjects.size()));
    for (int title : titleObjects) object(w, title, Playback::movie);
    if (!uhd) return w.data;

    w.align(4);
    const size_t extension = w.size();
    w.set16(12, std::int64_t(extension >> 16));
    w.set16(14, std::int64_t(extension & 0xFFFF));
    w.bytes(uhdExtension(hdr10));
    return w.data;
}

Bytes uhdExtension(bool hdr10) {
    ByteWriter w;
    w.u32(32);
    w.u32(24);  // data block start
    w.zeros(3);
    w.u8(1);    // one entry
    w.u16(3);   // ID1
    w.u16(1);   // ID2
    w.u32(24);  // the entry's data start
    w.u32(12);  // and length
    w.u32(8);
    w.u8(0x51);  // disc type, 4K content
    w.zeros(1);
    w.u8(hdr10 ? 2 : 1);
    w.zeros(5);
    return w.data;
}

} // namespace tamber::BDFiles
