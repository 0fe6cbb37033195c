#include "bluray/HDMV.h"

namespace tamber::HDMV {

namespace {

// Bytes 0 to 3 (operand count and groups, immediate flags and branch option, compare option,
// set option), then the two 32-bit operands.
Bytes command(std::uint32_t head, std::int64_t operand1, std::int64_t operand2) {
    ByteWriter w;
    w.u32(head);
    w.u32(operand1);
    w.u32(operand2);
    return w.data;
}

} // namespace

Bytes move(int r, std::int64_t v) { return command(0x50400001, r, v); }

Bytes copy(int r, int from) { return command(0x50000001, r, from); }

Bytes add(int r, std::int64_t v) { return command(0x50400003, r, v); }

Bytes ifEqual(int r, std::int64_t v) { return command(0x48400200, r, v); }

Bytes ifNotEqual(int r, std::int64_t v) { return command(0x48400300, r, v); }

Bytes goTo(int n) { return command(0x20810000, n, 0); }

Bytes jumpObject(int n) { return command(0x21800000, n, 0); }

Bytes jumpTitle(int n) { return command(0x21810000, n, 0); }

Bytes playPL(int n) { return command(0x22800000, n, 0); }

Bytes playPLMark(int n, int markInGPR) { return command(0x42820000, n, markInGPR); }

Bytes linkMark(int m) { return command(0x22850000, m, 0); }

Bytes setStream(std::int64_t v) { return command(0x51C00001, v, 0); }

// The register forms name the register in the low 12 bits of the half that the flag bit opens:
// bit 31 the primary audio half, bit 15 the subtitle half with bit 14 showing the subtitles.
Bytes setStream(SoundGPR gpr) {
    const std::uint32_t r = std::uint32_t(gpr.reg);
    const std::uint32_t operand = ((r >> 8 | 0x80) & 0xFF) << 24 | (r & 0xFF) << 16;
    return command(0x51400001, operand, 0);
}

Bytes setStream(SubtitleGPR gpr) {
    const std::uint32_t r = std::uint32_t(gpr.reg);
    const std::uint32_t operand = (r >> 24 & 0xFF) << 24 | (r >> 16 & 0xFF) << 16 | ((r >> 8 | 0xC0) & 0xFF) << 8 | (r & 0xFF);
    return command(0x51400001, operand, 0);
}

} // namespace tamber::HDMV
