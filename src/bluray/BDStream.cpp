#include "bluray/BDStream.h"

namespace tamber {

namespace {

constexpr int hevc = 0x24;

// Dynamic-range type and colour space: HDR10 in BT.2020, or SDR in BT.709.
std::uint8_t dynamicRange(bool hdr10) { return hdr10 ? 0x12 : 0x01; }

} // namespace

Bytes BDStream::attributes(int length) const {
    ByteWriter content;
    content.u8(codingType);
    switch (kind) {
    case Kind::video:
        content.u8(format << 4 | rate);
        content.u8(aspect << 4);
        if (hdr) content.u8(dynamicRange(hdr10));
        break;
    case Kind::audio:
        content.u8(format << 4 | rate);
        content.bytes(reinterpret_cast<const std::uint8_t*>(lang.data()), lang.size());
        break;
    case Kind::pg:
    case Kind::ig:
        content.bytes(reinterpret_cast<const std::uint8_t*>(lang.data()), lang.size());
        break;
    }
    content.pad(size_t(length));

    ByteWriter w;
    w.u8(length);
    w.bytes(content.data);
    return w.data;
}

// The stream table's video entry carries no aspect ratio, and its dynamic-range byte goes with
// HEVC whether or not the clip information writes one.
Bytes BDStream::stnAttributes() const {
    if (kind != Kind::video) return attributes(5);
    ByteWriter w;
    w.u8(5);
    w.u8(codingType);
    w.u8(format << 4 | rate);
    if (codingType == hevc) {
        w.u8(dynamicRange(hdr10));
        w.u8(0);
    }
    w.pad(6);
    return w.data;
}

} // namespace tamber
