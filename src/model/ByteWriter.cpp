/*
 * Handles fixed-width text fields and the packed DVD time code, which takes hours, minutes,
 * seconds and frames off a real number of seconds by successive remainders.
 */
#include "model/ByteWriter.h"

#include "model/Checked.h"

#include <algorithm>
#include <cmath>

namespace tamber {

void ByteWriter::ascii(std::string_view text, size_t n, std::uint8_t pad) {
    size_t take = std::min(n, text.size());
    data.insert(data.end(), text.begin(), text.begin() + std::ptrdiff_t(take));
    data.insert(data.end(), n - take, pad);
}

std::array<std::uint8_t, 4> dvdTime(double seconds, bool pal) {
    // Written as a negated comparison so that NaN, like a negative time, becomes zero.
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    auto hours = checkedInt<std::int64_t>(seconds / 3600, 0);
    double r = seconds - 3600.0 * double(hours);
    auto minutes = checkedInt<std::int64_t>(r / 60, 0);
    r -= 60.0 * double(minutes);
    auto secs = checkedInt<std::int64_t>(r, 0);
    int rate = pal ? 25 : 30;
    auto frames = std::min<std::int64_t>(checkedInt<std::int64_t>(std::floor(rate * (r - double(secs))), 0), rate - 1);
    auto bcd = [](std::int64_t v) { return std::uint8_t(((v / 10) % 10) * 16 + v % 10); };
    // For 3661.5 seconds in PAL the bytes are 01 01 01 52: frame 12 is BCD 0x12, and 0x40 is
    // added.
    return {bcd(hours), bcd(minutes), bcd(secs), std::uint8_t(bcd(frames) | (pal ? 0x40 : 0xC0))};
}

} // namespace tamber
